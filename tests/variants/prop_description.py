# A proposal's description where its heading gives no title: the number
# stands alone over a sub-heading or over the section's first sentence, so
# the notice's numbered item (its number alone in a cell beside the item's
# text) is the description, without the page reference the notice adds.
import os
L = os.path.join(LABELED, "def14a")
X = os.path.join(L, "expe-2020"); XD = "expe2020proxystatement.htm"

SAY_BODY = "ADVISORY VOTE ON EXPEDIA GROUP, INC.&#8217;S EXECUTIVE COMPENSATION "
SAY_TOC = "PROPOSAL 2: ADVISORY VOTE ON EXPEDIA GROUP, INC.'S EXECUTIVE COMPENSATION"
SAY_NOTICE = "To hold an advisory vote on Expedia Group&#8217;s executive compensation;"
AUD_BODY = "RATIFICATION OF APPOINTMENT OF INDEPENDENT REGISTERED PUBLIC ACCOUNTING FIRM </font>"
AUD_TOC = "PROPOSAL 4: RATIFICATION OF APPOINTMENT OF INDEPENDENT REGISTERED PUBLIC ACCOUNTING FIRM</font>"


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
    dict(family="proposal-description-from-notice", name="base", src=X, doc=XD, edits=[], expect=proposals),
    dict(family="proposal-description-from-notice", name="v1-number-over-a-sub-heading", src=X, doc=XD,
         expect=described(2, "^To hold an advisory vote on Expedia Group.s executive compensation$"),
         edits=[(SAY_BODY, ""), (SAY_TOC, "PROPOSAL 2"),
                (SAY_NOTICE, "To hold an advisory vote on Expedia Group&#8217;s executive compensation (see page 44);")],
         what="the heading's title dropped (\"Overview\" below it), the notice's item with a page reference"),
    dict(family="proposal-description-from-notice", name="v2-number-over-the-first-sentence", src=X, doc=XD,
         expect=described(4, "^To ratify the appointment of Ernst & Young LLP as Expedia Group.s independent"),
         edits=[(AUD_BODY, "</font>"), (AUD_TOC, "PROPOSAL 4</font>")],
         what="the heading's title dropped, the section's first sentence below the number"),
]
