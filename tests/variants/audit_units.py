# A fee table whose "Audit fees" row labels its parts above their subtotal,
# checked against the table's Total through that subtotal.
import os
L = os.path.join(LABELED, "def14a")
J = os.path.join(L, "jpm-2026"); JD = "jpm-20260402.htm"

raw = open(os.path.join(J, JD), encoding="utf-8", errors="surrogateescape").read()
at = raw.find(">91.0&#160;<")
row = raw[raw.rfind("<tr>", 0, at):raw.find("</tr>", at) + 5]
assert row.count(">Audit<") == 1


def only(ex):
    return [x for x in ex if x["table"] == "audit_fees"]


def figure_row(label, y2025, y2024, sign=False):
    s = "<td>$</td>" if sign else "<td></td>"
    return ('<tr><td colspan="3">%s</td><td colspan="3"></td>%s<td style="text-align:right">%s</td><td></td>'
            '<td colspan="3"></td>%s<td style="text-align:right">%s</td><td></td></tr>' % (label, s, y2025, s, y2024))


LABEL = '<tr><td colspan="3">Audit fees:</td><td colspan="12"></td></tr>'
PARTS = (figure_row("Integrated audit and quarterly reviews", "54.0", "52.2", True) +
         figure_row("Statutory and subsidiary audits, attestation reports and comfort letters", "37.0", "26.3"))

VARIANTS = [
    dict(family="audit-fees-parts-above-total", name="base", src=J, doc=JD, edits=[], expect=only),
    dict(family="audit-fees-parts-above-total", name="v1-total-audit-fees-under-the-parts", src=J, doc=JD,
         expect=only, edits=[(row, LABEL + PARTS + figure_row("Total audit fees", "91.0", "78.5"))],
         what="the audit row labels its two parts, their subtotal labelled"),
    dict(family="audit-fees-parts-above-total", name="v2-unlabelled-subtotal", src=J, doc=JD, expect=only,
         edits=[(row, LABEL + PARTS + figure_row("", "91.0", "78.5", True))],
         what="the audit row labels its two parts, their subtotal on an unlabelled line"),
]
