# Summary compensation tables of a large proxy written the ways other filers write
# them: the table's title also over another table of pay, header words and the
# name cell's blocks joined or apart, dashes, the executive's cell spanning its
# years or not; and the table without a Total column.
import re

D = LABELED + "def14a/pfe-2026"
DOC = "pfe-20260312.htm"
raw = open(D + "/" + DOC, encoding="utf-8").read()

# The pay table under its heading, and the pay-year table that sets the same
# title over two of its columns.
_at = raw.find(">SUMMARY COMPENSATION TABLE <")
_a = raw.find("<table", _at)
SCT = raw[_a:raw.find("</table>", _a) + len("</table>")]
_py = raw.find(">Performance-Year Compensation<")
PAY_YEAR_TABLE_START = raw[raw.rfind("<table", 0, _py):_py]
assert raw.count(SCT) == 1 and raw.count(PAY_YEAR_TABLE_START) == 1

ROWS = re.findall(r"<tr.*?</tr>", SCT, re.S)
HEADER = next(r for r in ROWS if "Name and" in r)
BLOCK_BREAK = re.compile(r"</span></div><div[^>]*><span[^>]*>")
NAME_CELL = re.compile(r'<td colspan="3" rowspan="\d"[^>]*>.*?</td>', re.S)
DASH_CELL = re.compile(r'<td colspan="2"[^>]*><span[^>]*>&#8212;&#160;</span></td><td[^>]*/>')
TOTAL_CELL = re.compile(r'<td colspan="2"[^>]*><span[^>]*>(?:(?!</td>).)*</span></td><td[^>]*/></tr>', re.S)


def joined_header(t):
    # Each header's words in one block, broken by <br/>.
    return t.replace(HEADER, BLOCK_BREAK.sub("<br/>", HEADER))


def name_blocks_joined(t):
    # The name and the title in one block, a line break between them.
    return NAME_CELL.sub(lambda m: BLOCK_BREAK.sub("<br/>", m.group(0)), t)


def no_rowspan(t):
    # The name cell in the executive's first row only; the rows below open
    # with an empty cell of their own.
    out, pending = [], 0
    for part in re.split(r"(<tr[^>]*>)", t):
        if pending and part.startswith("<tr"):
            out.append(part + '<td colspan="3"/>')
            pending -= 1
            continue
        m = re.search(r'<td colspan="3" rowspan="(\d)"', part)
        if m:
            pending = int(m.group(1)) - 1
            part = part.replace(' rowspan="%s"' % m.group(1), "", 1)
        out.append(part)
    return "".join(out)


def no_total(t):
    # The Total column gone: its header cell and each row's last figure.
    t = t.replace('<td colspan="3"' + HEADER.rsplit('<td colspan="3"', 1)[1], "</tr>")
    return TOTAL_CELL.sub("</tr>", t)


def comp(ex):
    # A printed 0 is written as an empty amount, like a dash.
    return [dict(x, values={k: [0, None] if v == 0 else v for k, v in x["values"].items()})
            for x in ex if x["table"] == "compensation"]


def comp_without_total(ex):
    return [dict(x, values=dict(x["values"], total=None)) for x in comp(ex)]


def none(ex):
    return []


V = dict(src=D, doc=DOC, expect=comp, complete=["compensation"])
VARIANTS = [
    dict(V, family="sct-title-elsewhere", name="base", edits=[]),
    dict(V, family="sct-title-elsewhere", name="v1-title-heading-over-pay-year-table",
         edits=[(PAY_YEAR_TABLE_START, "<div><span>Summary Compensation Table</span></div>" + PAY_YEAR_TABLE_START)],
         what="the title also heads the pay-year table above, which has no row per year"),
    dict(V, family="sct-title-elsewhere", name="v2-header-words-one-block", edits=[(SCT, joined_header(SCT))],
         what="each header's words in one block, broken by <br/>"),
    dict(V, family="sct-title-elsewhere", name="v3-name-and-title-one-block", edits=[(SCT, name_blocks_joined(SCT))],
         what="name and title in one block of the spanning cell, broken by <br/>"),
    dict(V, family="sct-title-elsewhere", name="v4-en-dashes", edits=[(SCT, SCT.replace("&#8212;", "&#8211;"))],
         what="an en dash for none"),
    dict(V, family="sct-title-elsewhere", name="v5-name-cell-without-rowspan", edits=[(SCT, no_rowspan(SCT))],
         what="the name cell in the first year row only, empty cells below"),
    dict(V, family="sct-no-total", name="v1-no-total-column", edits=[(SCT, no_total(SCT))], expect=comp_without_total,
         what="no Total column: each row fills every other column, so the rows are read without a total"),
    dict(V, family="sct-no-total", name="v2-no-total-a-row-short", expect=none,
         edits=[(SCT, DASH_CELL.sub("", no_total(SCT), 1))],
         what="no Total column and one row a cell short: no sum can tell its columns, so the table gives no rows"),
]
