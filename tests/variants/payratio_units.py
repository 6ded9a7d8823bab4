# Pay ratio figures read from their own units: a ratio stated as an item of a
# list whose lead-in names the year, and a disclosure table whose "$" signs
# and footnote marks stand in cells of their own.
import os
L = os.path.join(LABELED, "def14a")
J = os.path.join(L, "jpm-2026"); JD = "jpm-20260402.htm"
P = os.path.join(L, "pfe-2026"); PD = "pfe-20260312.htm"


def only(t):
    return lambda ex: [e for e in ex if e["table"] == t]


LEAD = "For the year ended December 31, 2025:"
ITEMS = ("The annual total compensation of Mr. Dimon", "The annual total compensation of our estimated median",
         "This represents a ratio")
BULLET = r'&#8226;(</span><span style="[^"]*">(?:%s))' % "|".join(ITEMS)

raw = open(os.path.join(P, PD), encoding="utf-8", errors="surrogateescape").read()
a = raw.find("<table", raw.find("CEO PAY RATIO"))
table = raw[a:raw.find("</table>", a) + 8]
MARK = "position:relative;top:-2.8pt;vertical-align:baseline"
SIGN = '<span style="color:#000000;font-family:\'Frutiger LT 45 Light\',sans-serif;font-size:8pt;font-weight:400;line-height:120%">$</span>'
MEDIAN = ('<td colspan="2" style="padding:2px 0 2px 1pt;text-align:right;vertical-align:middle"><span style="color:#000000;'
          'font-family:\'Frutiger LT 45 Light\',sans-serif;font-size:8pt;font-weight:400;line-height:120%">$99,631&#160;</span></td>')
assert table.count(MARK) == 2 and table.count(SIGN) == 1 and table.count(MEDIAN) == 1

VARIANTS = [
    dict(family="pay-ratio-list-lead-in", name="base", src=J, doc=JD, edits=[], expect=only("ceo_pay_ratio")),
    dict(family="pay-ratio-list-lead-in", name="v1-lead-in-names-the-fiscal-year", src=J, doc=JD,
         expect=only("ceo_pay_ratio"), edits=[(LEAD, "In respect of 2025:")],
         what="the list's lead-in names the year in other words"),
    dict(family="pay-ratio-list-lead-in", name="v2-numbered-items", src=J, doc=JD, expect=only("ceo_pay_ratio"),
         edits=[(BULLET, r"(a)\1", 3, "re")], what="the items lettered instead of bulleted"),
    dict(family="pay-ratio-list-lead-in", name="v3-bullets-on-lines-of-their-own", src=J, doc=JD,
         expect=only("ceo_pay_ratio"), edits=[(BULLET, r"&#8226;</span></div><div>\1", 3, "re")],
         what="each bullet on a line above its item's text"),
    dict(family="pay-ratio-table-cells", name="base", src=P, doc=PD, edits=[], expect=only("ceo_pay_ratio")),
    dict(family="pay-ratio-table-cells", name="v1-marks-as-plain-text-in-their-cells", src=P, doc=PD,
         expect=only("ceo_pay_ratio"), edits=[(table, table.replace(MARK, "vertical-align:baseline"))],
         what="the footnote marks printed plain, each in a cell of its own"),
    dict(family="pay-ratio-table-cells", name="v2-signs-moved", src=P, doc=PD, expect=only("ceo_pay_ratio"),
         edits=[(table, table.replace(SIGN, "").replace(">27,585,301<", ">$27,585,301<").replace(
             MEDIAN, '<td>$</td><td style="text-align:right">99,631</td>'))],
         what="the CEO's sign glued to the figure, the median's in a cell of its own"),
    dict(family="pay-ratio-table-cells", name="v3-label-names-the-office", src=P, doc=PD, expect=only("ceo_pay_ratio"),
         edits=[(table, table.replace(">Albert Bourla<", ">Chief Executive Officer<"))],
         what="the CEO's row labelled by office, not by name"),
    dict(family="pay-ratio-table-cells", name="v4-mark-glued-to-the-figure", src=P, doc=PD,
         expect=only("ceo_pay_ratio"),
         edits=[(table, table.replace("27,585,301</ix:nonFraction>&#160;", "27,585,301</ix:nonFraction>1").replace(
             ">(1)<", "><"))],
         what="the CEO figure's mark glued to its last group"),
]


# The disclosure table rewritten over three fiscal years: the latest year's
# figures stand in its own column (or row), beside other years' figures that
# a reader taking the first figure or ratio it meets would mix in.
def year_columns(years):
    figures = {2025: ("27,585,301", "99,631", "277:1"), 2024: ("24,319,550", "95,500", "255:1"),
               2023: ("21,600,000", "90,000", "240:1")}
    head = '<tr><td colspan="3"></td>' + "".join('<td colspan="3">%d</td>' % y for y in years) + "</tr>"
    ceo = '<tr><td colspan="3">Albert Bourla</td>' + "".join(
        "<td>$</td><td>%s</td><td>%s</td>" % (figures[y][0], "(1)" if y == 2025 else "") for y in years) + "</tr>"
    median = '<tr><td colspan="3">Median-Paid Employee</td>' + "".join(
        "<td>$</td><td>%s</td><td>%s</td>" % (figures[y][1], "(2)" if y == 2025 else "") for y in years) + "</tr>"
    ratio = '<tr><td colspan="3">Ratio</td>' + "".join(
        '<td colspan="3">%s</td>' % figures[y][2] for y in years) + "</tr>"
    return "<table>" + head + ceo + median + ratio + "</table>"


YEAR_ROWS = ('<table><tr><td>Year</td><td colspan="3">Dr. Bourla</td><td colspan="3">Median-Paid Employee</td>'
             '<td>Ratio</td></tr><tr><td>2025</td><td>$</td><td>27,585,301</td><td>(1)</td><td>$</td><td>99,631</td>'
             '<td>(2)</td><td>277:1</td></tr><tr><td>2024</td><td>$</td><td>24,319,550</td><td></td><td>$</td>'
             '<td>95,500</td><td></td><td>255:1</td></tr><tr><td>2023</td><td>$</td><td>21,600,000</td><td></td>'
             '<td>$</td><td>90,000</td><td></td><td>240:1</td></tr></table>')

VARIANTS += [
    dict(family="pay-ratio-table-of-years", name="v1-years-as-columns-latest-first", src=P, doc=PD,
         expect=only("ceo_pay_ratio"), edits=[(table, year_columns([2025, 2024, 2023]))],
         what="three years' columns, the latest first"),
    dict(family="pay-ratio-table-of-years", name="v2-years-as-columns-oldest-first", src=P, doc=PD,
         expect=only("ceo_pay_ratio"), edits=[(table, year_columns([2023, 2024, 2025]))],
         what="three years' columns, the latest last"),
    dict(family="pay-ratio-table-of-years", name="v3-years-as-rows", src=P, doc=PD, expect=only("ceo_pay_ratio"),
         edits=[(table, YEAR_ROWS)], what="one row per year, the CEO's column headed by name"),
]
