# Summary compensation tables whose salary cell prints two amounts (an amount,
# a footnote mark, a second amount), with and without a Total column; and an
# investment company's directors' pay table ("Aggregate Compensation from the
# Company" ... "Total Compensation from Fund Complex") where a summary
# compensation table would stand.
import re

D = LABELED + "def14a/pfe-2026"
DOC = "pfe-20260312.htm"
raw = open(D + "/" + DOC, encoding="utf-8").read()

_at = raw.find(">SUMMARY COMPENSATION TABLE <")
_a = raw.find("<table", _at)
SCT = raw[_a:raw.find("</table>", _a) + len("</table>")]
assert raw.count(SCT) == 1
ROWS = re.findall(r"<tr.*?</tr>", SCT, re.S)
HEADER = next(r for r in ROWS if "Name and" in r)
TOTAL_CELL = re.compile(r'<td colspan="2"[^>]*><span[^>]*>(?:(?!</td>).)*</span></td><td[^>]*/></tr>', re.S)
# The chief executive's first year row and its salary figure.
FIRST = next(r for r in ROWS if ">2025<" in r)
SALARY = ">1,800,000&#160;</span>"
assert FIRST.count(SALARY) == 1


def no_total(t):
    # The Total column gone: its header cell and each row's last figure.
    t = t.replace('<td colspan="3"' + HEADER.rsplit('<td colspan="3"', 1)[1], "</tr>")
    return TOTAL_CELL.sub("</tr>", t)


def salary_cell(t, text):
    return t.replace(FIRST, FIRST.replace(SALARY, ">" + text + "&#160;</span>"), 1)


def comp(ex):
    # A printed 0 is written as an empty amount, like a dash.
    return [dict(x, values={k: [0, None] if v == 0 else v for k, v in x["values"].items()})
            for x in ex if x["table"] == "compensation"]


def comp_without_total(ex):
    return [dict(x, values=dict(x["values"], total=None)) for x in comp(ex)]


# A fund's directors' pay in place of the summary compensation table, under a
# caption stating the year; benefits columns stated, none of the six
# components of the record.
FUND_TABLE = (
    "<table><tr><td><span>Name of Director</span></td><td><span>Aggregate Compensation from the Company"
    "</span></td><td><span>Pension or Retirement Benefits Accrued as Part of Company Expenses</span></td>"
    "<td><span>Estimated Annual Benefits Upon Retirement</span></td><td><span>Total Compensation from the "
    "Company and Fund Complex Paid to Directors<sup>(1)</sup></span></td></tr>"
    "<tr><td colspan=\"5\"><span>Independent Directors</span></td></tr>"
    "<tr><td><span>Harriet L. Quill</span></td><td><span>$&#160;36,400</span></td><td><span>None</span></td>"
    "<td><span>None</span></td><td><span>$&#160;214,000</span></td></tr>"
    "<tr><td><span>Osmund T. Varga</span></td><td><span>$&#160;33,150</span></td><td><span>None</span></td>"
    "<td><span>None</span></td><td><span>$&#160;198,500</span></td></tr>"
    "<tr><td colspan=\"5\"><span>Interested Director</span></td></tr>"
    "<tr><td><span>Leopold Brandt</span></td><td><span>None</span></td><td><span>None</span></td>"
    "<td><span>None</span></td><td><span>None</span></td></tr></table>")
FUND_CAPTION = "<div><span>Compensation paid to each director for the fiscal year ended June 30, 2025:</span></div>"


def fund_rows(ex):
    def row(last, full, company, total):
        return {"table": "compensation", "match": {"person_name": last, "fiscal_year": "^2025$"},
                "values": {"person_name": full, "salary": [0, None] if company == 0 else company,
                           "total": [0, None] if total == 0 else total, "bonus": None, "stock_awards": None,
                           "option_awards": None, "non_equity_incentive": None, "pension_change": None,
                           "other_compensation": None}}
    return [row("Quill", "Harriet L. Quill", 36400, 214000), row("Varga", "Osmund T. Varga", 33150, 198500),
            row("Brandt", "Leopold Brandt", 0, 0)]


# Another fund's layout: the complex's total before the company's own pay, a
# year column, trustees, the name on a line above its figures, spacer rows.
FUND_TABLE_2 = (
    "<table><tr><td rowspan=\"2\"><span>Trustee</span></td><td rowspan=\"2\"><span>Fiscal Year</span></td>"
    "<td colspan=\"2\"><span>Compensation ($)</span></td></tr><tr><td><span>Total Compensation from the Trust and "
    "Fund Complex</span></td><td><span>Aggregate Compensation from the Trust</span></td></tr>"
    "<tr><td><span>Harriet L. Quill</span></td><td></td><td></td><td></td></tr>"
    "<tr style=\"height:1pt\"><td>&#160;</td><td>&#160;</td><td>&#160;</td><td>&#160;</td></tr>"
    "<tr><td></td><td><span>2025</span></td><td><span>214,000</span></td><td><span>36,400</span></td></tr>"
    "<tr><td><span>Osmund T. Varga</span></td><td><span>2025</span></td><td><span>198,500</span></td>"
    "<td><span>33,150</span></td></tr><tr><td><span>Leopold Brandt</span></td><td><span>2025</span></td>"
    "<td><span>&#8212;</span></td><td><span>&#8212;</span></td></tr></table>")


def fund_in_place(t):
    # The summary compensation table's title and table both gone.
    return FUND_CAPTION + FUND_TABLE


V = dict(src=D, doc=DOC, expect=comp, complete=["compensation"])
VARIANTS = [
    dict(V, family="sct-two-amounts", name="base", edits=[]),
    dict(V, family="sct-two-amounts", name="v1-no-total-raised-mark", expect=comp_without_total,
         edits=[(SCT, salary_cell(no_total(SCT), "1,800,000<sup>(1)</sup><br/>150,000"))],
         what="no Total column; the salary cell an amount, a raised mark, a second amount below: the first"),
    dict(V, family="sct-two-amounts", name="v2-no-total-star-mark", expect=comp_without_total,
         edits=[(SCT, salary_cell(no_total(SCT), "$1,800,000* $1,650,000"))],
         what="no Total column; the salary cell two amounts parted by a plain star: the first"),
    dict(V, family="sct-two-amounts", name="v3-total-tells-the-second",
         edits=[(SCT, salary_cell(SCT, "2,100,000 (1) 1,800,000"))],
         what="with a Total column; of two amounts only the second adds up to the row's total"),
    dict(V, family="sct-fund-directors", name="v1-aggregate-compensation-table", expect=fund_rows,
         edits=[(raw[raw.rfind("<div", 0, _at):_a] + SCT, fund_in_place(SCT))],
         what="a fund's directors' pay table (aggregate from the company, benefits, total from the fund complex)"),
    dict(V, family="sct-fund-directors", name="v2-total-first-year-column", expect=fund_rows,
         edits=[(raw[raw.rfind("<div", 0, _at):_a] + SCT, "<div><span>Trustee Compensation</span></div>" + FUND_TABLE_2)],
         what="the complex's total first, a year column, the name a line above its figures past a spacer row"),
]
