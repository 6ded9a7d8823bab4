# A related-party investment stated by its cap, the amount invested in the
# next sentence: the cap is no amount, and its sentence names the matter.
import os
L = os.path.join(LABELED, "def14a")
F = os.path.join(L, "ford-2025"); FD = "Ford_2025_DEF14A.html"
CAP = "approved an investment of up to $10&#160;million in Fontinalis"

# Family members' pay as clauses of one sentence parted by ';', each naming
# its own person with its own amount: one transaction per clause.
LUV = os.path.join(L, "luv-2026"); LUVD = "d121727ddef14a.htm"
LUV_P = '<p style="margin-top:6pt; margin-bottom:0pt; text-indent:4%; font-size:10pt; font-family:arial">'
LUV_NW = '<span style="white-space:nowrap"><span style="white-space:nowrap">son-in-law,</span></span>'
LUV_TWO = ("during 2025, Mr.&#160;Watson&#8217;s compensation was $463,144. </p> " + LUV_P + "Mr.&#160;Fornaro&#8217;s "
           + LUV_NW + " Eric Hall, is a Director level Employee of the Company. For 2025, Mr.&#160;Hall&#8217;s total "
           "compensation was $352,891, which included")
NVDA = os.path.join(L, "nvda-2026"); NVDAD = "nvda-20260512.htm"
NVDA_PAY = ("The total compensation for Fiscal 2026 of the daughter and son of Mr. Huang was approximately $1,232,000 "
            "and $1,320,000, respectively.  The total compensation for Fiscal 2026 of the son of Dr. Shah was "
            "approximately $265,000.")


def only(ex):
    return [x for x in ex if x["table"] == "related_party_transaction"]


VARIANTS = [
    dict(family="related-party-cap", name="base", src=F, doc=FD, edits=[], expect=only),
    dict(family="related-party-cap", name="v1-capped-at", src=F, doc=FD, expect=only,
         edits=[(CAP, "approved an investment, capped at $10&#160;million, in Fontinalis")],
         what="the cap written \"capped at\""),
    dict(family="related-party-cap", name="v2-not-to-exceed", src=F, doc=FD, expect=only,
         edits=[(CAP, "approved an investment not to exceed $10&#160;million in Fontinalis")],
         what="the cap written \"not to exceed\""),
    dict(family="related-party-cap", name="v3-maximum", src=F, doc=FD, expect=only,
         edits=[(CAP, "approved a maximum commitment of $10&#160;million to Fontinalis")],
         what="the cap written as a maximum commitment"),
    dict(family="related-party-clauses", name="base", src=LUV, doc=LUVD, edits=[], expect=only,
         complete=["related_party_transaction"]),
    dict(family="related-party-clauses", name="v1-husband-and-son-in-law", src=LUV, doc=LUVD, expect=only,
         complete=["related_party_transaction"],
         edits=[(LUV_TWO, "during 2025, Mr.&#160;Watson&#8217;s compensation was $463,144; and Mr.&#160;Fornaro&#8217;s "
                 + LUV_NW + " Eric Hall, is a Director level Employee of the Company whose total compensation for "
                 "2025 was $352,891. That compensation included")],
         what="two relatives' pay in one sentence, parted by a semicolon"),
    dict(family="related-party-clauses", name="v2-daughter-son-and-a-directors-son", src=NVDA, doc=NVDAD, expect=only,
         edits=[(NVDA_PAY, "For Fiscal 2026, Mr. Huang&#8217;s daughter received total compensation of approximately "
                 "$1,232,000; his son received approximately $1,320,000; and the son of Dr. Shah received "
                 "approximately $265,000.")],
         what="three relatives' pay as three clauses of one sentence"),
]
