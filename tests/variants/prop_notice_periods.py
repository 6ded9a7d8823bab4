# A proposal's description taken from the notice's numbered item when the
# section's heading gives no title: a period inside the item (a firm's legal
# form written "Co.") ends no sentence, so the item is read whole.
import os
L = os.path.join(LABELED, "def14a")
X = os.path.join(L, "expe-2020"); XD = "expe2020proxystatement.htm"

AUD_BODY = "RATIFICATION OF APPOINTMENT OF INDEPENDENT REGISTERED PUBLIC ACCOUNTING FIRM </font>"
AUD_TOC = "PROPOSAL 4: RATIFICATION OF APPOINTMENT OF INDEPENDENT REGISTERED PUBLIC ACCOUNTING FIRM</font>"
AUD_NOTICE = "To ratify the appointment of Ernst&#160;&amp; Young LLP as Expedia Group&#8217;s"


def proposals(ex):
    return [e for e in ex if e["table"] == "proposal"]


def described(number, pattern):
    def f(ex):
        out = []
        for e in proposals(ex):
            if e["match"].get("proposal_number") == "^%d$" % number:
                e = dict(e, values=dict(e["values"], description={"re": pattern}))
            out.append(e)
        return out
    return f


VARIANTS = [
    dict(family="proposal-notice-item-periods", name="base", src=X, doc=XD, edits=[], expect=proposals),
    dict(family="proposal-notice-item-periods", name="v1-legal-form-with-a-period", src=X, doc=XD,
         expect=described(4, "^To ratify the appointment of Harbor Audit & Co\\. as Expedia Group.s independent"),
         edits=[(AUD_BODY, "</font>"), (AUD_TOC, "PROPOSAL 4</font>"),
                (AUD_NOTICE, "To ratify the appointment of Harbor Audit &amp; Co. as Expedia Group&#8217;s")],
         what="the heading's title dropped, the notice's item naming a firm whose legal form ends in a period"),
]
