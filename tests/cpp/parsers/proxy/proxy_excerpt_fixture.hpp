// A short proxy statement written for the tests: a beneficial-ownership table,
// a summary compensation table, a pay-ratio paragraph, four proposals and the
// auditor's fees, marked up the way filing agents do.
#pragma once

#include <string_view>

namespace test_fixtures {

// A raw string with the HTML delimiter, so the quotes, parentheses and entities inside (&nbsp;,
// &#8212;, &#8220;) need no escaping and reach the parsers undecoded. Being inline constexpr,
// every including file shares one definition, and the view points at static storage for the whole
// run. The Summary Compensation Table puts "$" in cells of their own, so a data row has 12 cells
// against a header of 10. Its rows still add up, e.g. 900,000 + 2,500,000 + 1,200,000 + 45,000 =
// 4,645,000, and that total over the median's 61,250 is about 75.8, printed as 76 to 1.
inline constexpr std::string_view PROXY_EXCERPT = R"HTML(<html><head><title>Northwind Example Corporation - Proxy Statement</title></head>
<body>
<p style="text-align:center"><b>NORTHWIND EXAMPLE CORPORATION</b></p>
<p style="text-align:center">NOTICE OF 2024 ANNUAL MEETING OF STOCKHOLDERS</p>
<p>The meeting will consider the four items of business described in this proxy statement.</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 1 — ELECTION OF DIRECTORS</h2>
<p>Our Board of Directors currently consists of nine members, each elected for a one-year term. The nominees have
consented to serve if elected, and the Board has no reason to believe that any of them will be unable to serve.</p>
<p><b>The Board of Directors recommends a vote FOR each of the nominees named below.</b></p>
<p>Information about each nominee, including the experience, qualifications, attributes and skills that led the
Nominating and Governance Committee to conclude that the nominee should serve as a director, appears on the following
pages of this proxy statement together with a description of the committees on which each nominee serves today.</p>
<hr style="page-break-after:always">
<p><b>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</b></p>
<p>The following table sets forth information regarding beneficial ownership of our common stock as of March&nbsp;1, 2024.</p>
<table>
<tr><td><b>Name of Beneficial Owner</b></td><td><b>Shares Beneficially Owned</b></td><td><b>Percent of Class</b></td></tr>
<tr><td>Example Capital Group, Inc.<sup>(1)</sup></td><td>12,345,678</td><td>9.8%</td></tr>
<tr><td>Harbor Light Asset Management LLC<sup>(2)</sup></td><td>8,765,432</td><td>6.9%</td></tr>
<tr><td>Jane Doe<sup>(3)</sup></td><td>1,234,567</td><td>1.0%</td></tr>
<tr><td>John Roe</td><td>45,000</td><td>*</td></tr>
<tr><td>María Núñez</td><td>8,200</td><td>*</td></tr>
<tr><td>All directors and executive officers as a group (9&nbsp;persons)</td><td>1,402,767</td><td>1.1%</td></tr>
</table>
<p>* Less than 1%.</p>
<p>(1) Based solely on a Schedule 13G/A filed with the SEC on February 13, 2024 by Example Capital Group, Inc., 100 Harbor Way, Springfield, PA 19355.</p>
<hr style="page-break-after:always">
<p><b>EXECUTIVE COMPENSATION</b></p>
<p><b>Summary Compensation Table</b></p>
<p>The following table shows the compensation of our named executive officers for the fiscal years shown.</p>
<table>
<tr><td>Name and Principal Position</td><td>Year</td><td>Salary<br>($)</td><td>Bonus<br>($)</td><td>Stock Awards<br>($)(1)</td>
<td>Option Awards<br>($)</td><td>Non-Equity Incentive Plan Compensation<br>($)</td><td>Change in Pension Value<br>($)</td>
<td>All Other Compensation<br>($)(2)</td><td>Total<br>($)</td></tr>
<tr><td>Jane Doe, Chief Executive Officer</td><td>2023</td><td>$</td><td>900,000</td><td>&#8212;</td><td>2,500,000</td><td>&#8212;</td>
<td>1,200,000</td><td>&#8212;</td><td>45,000</td><td>$</td><td>4,645,000</td></tr>
<tr><td></td><td>2022</td><td>$</td><td>850,000</td><td>100,000</td><td>2,000,000</td><td>&#8212;</td>
<td>1,000,000</td><td>&#8212;</td><td>40,000</td><td>$</td><td>3,990,000</td></tr>
<tr><td>John Roe, Chief Financial Officer<sup>(3)</sup></td><td>2023</td><td>$</td><td>520,000</td><td>&#8212;</td><td>800,000</td>
<td>&#8212;</td><td>400,000</td><td>12,500</td><td>18,000</td><td>$</td><td>1,750,500</td></tr>
</table>
<p>(1) Amounts reflect the grant-date fair value of awards.</p>
<p><b>CEO Pay Ratio</b></p>
<p>We identified our median employee using base pay as of December&nbsp;31, 2023. The annual total compensation of our
median employee was $61,250. The annual total compensation of our CEO, as reported in the Summary Compensation Table, was
$4,645,000. The ratio of the annual total compensation of our CEO to that of our median employee was 76&nbsp;to&nbsp;1.</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 2 — ADVISORY VOTE TO APPROVE EXECUTIVE COMPENSATION</h2>
<p>As required by Section 14A of the Exchange Act, we ask stockholders to approve, on an advisory basis, the compensation
of our named executive officers as disclosed in this proxy statement. The vote is advisory and not binding on the Board,
but the Compensation Committee will consider the outcome when it makes future decisions on executive pay programs.</p>
<p><b>The Board recommends that you vote FOR this proposal.</b></p>
<hr style="page-break-after:always">
<h2>PROPOSAL 3 — RATIFICATION OF THE APPOINTMENT OF KPMG LLP</h2>
<p>The Audit Committee has appointed KPMG LLP as our independent registered public accounting firm for the current fiscal year.
<b>The Board recommends a vote FOR ratification.</b></p>
<p>The following table presents the fees billed by KPMG LLP for the fiscal years ended December 31, 2023 and 2022.</p>
<table>
<tr><td></td><td>Fiscal 2023</td><td>Fiscal 2022</td></tr>
<tr><td>Audit Fees</td><td>$</td><td>2,150,000</td><td>$</td><td>1,980,000</td></tr>
<tr><td>Audit-Related Fees</td><td>$</td><td>145,000</td><td>$</td><td>120,000</td></tr>
<tr><td>Tax Fees</td><td>$</td><td>62,500</td><td>$</td><td>58,000</td></tr>
<tr><td>All Other Fees</td><td>$</td><td>3,000</td><td>$</td><td>3,000</td></tr>
</table>
<p>The Audit Committee pre-approved all of the services described above in accordance with its pre-approval policy,
which requires that every engagement of the independent auditor for audit and permitted non-audit services be approved
in advance by the committee or by its chair acting under delegated authority between regularly scheduled meetings.</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 4 — STOCKHOLDER PROPOSAL REGARDING AN INDEPENDENT BOARD CHAIR</h2>
<p>A stockholder has submitted the following proposal for consideration at the meeting.</p>
<p><b>The Board recommends that you vote &#8220;AGAINST&#8221; this proposal.</b></p>
</body></html>
)HTML";

}  // namespace test_fixtures
