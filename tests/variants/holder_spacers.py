# Holder tables whose lines are parted by spacer rows (one-point rows of empty
# cells), as many filers set them: a holder's name line, spacer rows, then its
# nameless second-class line. The table must read as it does without them.
import re

DEF = LABELED + "def14a/"
PARA, PARA_DOC = DEF + "para-2025", "ny20047871x1_def14a.htm"
_para = open(PARA + "/" + PARA_DOC, encoding="utf-8", errors="surrogateescape").read()
_t = _para.find("Title of Security")
TABLE = _para[_para.rfind("<table", 0, _t):_para.find("</table>", _t)]
assert _para.count(TABLE) == 1
_WIDTH = 12  # grid columns of the table


def holders(ex):
    # A person id keeps a name's letters and drops the hyphens within a name.
    out = []
    for x in ex:
        if x["table"] != "holding":
            continue
        if "person_nid" in x["match"]:
            x = dict(x, match=dict(x["match"], person_nid=x["match"]["person_nid"].replace("-", "-?")))
        out.append(x)
    return out


def spacer(cells):
    return ('<tr style="height:1pt">' +
            '<td style="font-size:1pt"><div style="font-size: 1pt;">&#8194;</div></td>' * cells + "</tr>")


def spaced(table, spacers, keep_rowspan, after_every_line=False):
    # Each holder's two lines: the name line (its first three cells spanning
    # both by rowspan) and the class line below it.
    rows = re.findall(r"<tr.*?</tr>", table, re.S)
    out = table
    for i, row in enumerate(rows):
        if 'rowspan="2"' not in row or i + 1 >= len(rows):
            continue
        second = rows[i + 1]
        if keep_rowspan:
            # The name cells span the spacer rows too; those rows hold the
            # cells left of them.
            first = row.replace('rowspan="2"', 'rowspan="%d"' % (2 + spacers))
            between = spacer(_WIDTH - 3) * spacers
        else:
            first = row.replace(' rowspan="2"', "")
            second = second.replace("<tr>", "<tr>" + "<td><div>&#8194;</div></td>" * 3, 1)
            between = spacer(_WIDTH) * spacers
        after = spacer(_WIDTH) * spacers if after_every_line else ""
        out = out.replace(row + rows[i + 1], first + between + second + after, 1)
    return out


V = dict(src=PARA, doc=PARA_DOC, expect=holders, complete=["holding"])
VARIANTS = [
    dict(V, family="holder-spacers", name="base", edits=[]),
    dict(V, family="holder-spacers", name="v1-spacers-under-a-spanning-name", edits=[(TABLE, spaced(TABLE, 2, True))],
         what="two spacer rows between each holder's lines, the name cell spanning them"),
    dict(V, family="holder-spacers", name="v2-spacers-no-rowspan", edits=[(TABLE, spaced(TABLE, 1, False))],
         what="the name in the first line only, a spacer row, then the nameless class line"),
    dict(V, family="holder-spacers", name="v3-spacers-after-every-line",
         edits=[(TABLE, spaced(TABLE, 3, False, after_every_line=True))],
         what="three spacer rows after every line, the class lines nameless"),
]
