# Proposals printed with their numbers only in the summary table of the
# matters (number | title | Board recommends | reasons | page): the body's
# headings carry no number, so each proposal is read from its row, its
# title the cell's first line with any bullet lines under it left out.
import os
L = os.path.join(LABELED, "def14a")
M = os.path.join(L, "mar-2026"); MD = "ny20062722x771_def14a.htm"

HEADINGS = (r'(<a id="tITEM(\d)"><!--Anchor--></a>)Item \d', r'\1Voting Matter')
TITLE_1 = "Election of Directors</div></td>"
BULLETS = ("Election of Directors</div><div>&#8226; Twelve nominees, eleven of them independent</div>"
           "<div>&#8226; Annual election by majority vote</div></td>")


def proposals(ex):
    return [e for e in ex if e["table"] == "proposal"]


VARIANTS = [
    dict(family="proposal-summary-table-only", name="base", src=M, doc=MD, edits=[], expect=proposals),
    dict(family="proposal-summary-table-only", name="v1-body-headings-unnumbered", src=M, doc=MD, expect=proposals,
         edits=[(HEADINGS[0], HEADINGS[1], 3, "re")],
         what="the body's item headings carry no number; the summary table's rows give the proposals"),
    dict(family="proposal-summary-table-only", name="v2-bullets-under-the-title", src=M, doc=MD, expect=proposals,
         edits=[(HEADINGS[0], HEADINGS[1], 3, "re"), (TITLE_1, BULLETS)],
         what="as v1, with bullet lines under the first row's title in its cell"),
]
