# The fee section in prose, each kind of fee given for two years with the
# year after each amount, in either order: the fiscal year's amount is read,
# whichever stands first.
import os
L = os.path.join(LABELED, "def14a")
E = os.path.join(L, "enph-2026"); ED = "enph-20260401.htm"

raw = open(os.path.join(E, ED), encoding="utf-8", errors="surrogateescape").read()
at = raw.find("$2,830")
TABLE = raw[raw.rfind("<table", 0, at):raw.find("</table>", at) + 8]
assert TABLE.count("Audit fees") == 1


def only(ex):
    return [x for x in ex if x["table"] == "audit_fees"]


def tax(value):
    def f(ex):
        return [dict(x, values=dict(x["values"], tax_fees=value)) for x in only(ex)]
    return f


VARIANTS = [
    dict(family="audit-fees-prose-two-years", name="base", src=E, doc=ED, edits=[], expect=only),
    dict(family="audit-fees-prose-two-years", name="v1-earlier-year-first", src=E, doc=ED, expect=only,
         edits=[(TABLE, "<p>Audit Fees. Audit fees were $2,606,000 in 2024 and $2,830,000 in 2025.</p>"
                 "<p>Tax Fees. Tax fees were $452,000 in 2024 and $272,000 in 2025.</p>"
                 "<p>No fees of any other kind were billed in either year.</p>")],
         what="the fee table written as prose, the earlier year's amount first"),
    dict(family="audit-fees-prose-two-years", name="v2-later-year-first-millions", src=E, doc=ED, expect=tax(270000),
         edits=[(TABLE, "<p>Audit fees billed by Deloitte totaled $2.83 million for fiscal 2025 and $2.61 million "
                 "for fiscal 2024, and tax fees were $0.45 million for fiscal 2024 and $0.27 million for fiscal "
                 "2025.</p><p>No fees of any other kind were billed in either year.</p>")],
         what="one sentence for both kinds, in millions, the later year first for the audit fee only"),
]
