# A related-party investment stated by its cap, the amount invested in the
# next sentence: the cap is no amount, and its sentence names the matter.
import os
L = os.path.join(LABELED, "def14a")
F = os.path.join(L, "ford-2025"); FD = "Ford_2025_DEF14A.html"
CAP = "approved an investment of up to $10&#160;million in Fontinalis"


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
]
