# A stockholder proposal on which the Board makes no recommendation: its
# verdict stays empty, whatever the sentences about the other proposals say,
# and a sentence naming it ("... no recommendation on Proposal 7, for the
# reasons ...") is no heading of it.
import os
L = os.path.join(LABELED, "def14a")
N = os.path.join(L, "nvda-2026"); ND = "nvda-20260512.htm"

# Each of the four verdicts on Proposal 7: the summary's, the proponent
# section's, the Board's statement and its closing recommendation.
VERDICT_7 = (r'(?:recommends that you vote |recommends a vote )</span><span[^>]*>AGAINST</span><span([^>]*)>'
             r'(\s*Proposal(?:&#160;|\s)7)')


def seven_without_verdict(ex):
    out = []
    for e in ex:
        if e["table"] != "proposal":
            continue
        if e["match"].get("proposal_number") == "^7$":
            e = dict(e, values=dict(e["values"], board_recommendation=None))
        out.append(e)
    return out


VARIANTS = [
    dict(family="proposal-no-recommendation", name="base", src=N, doc=ND, edits=[],
         expect=lambda ex: [e for e in ex if e["table"] == "proposal"]),
    dict(family="proposal-no-recommendation", name="v1-makes-no-recommendation", src=N, doc=ND,
         expect=seven_without_verdict,
         edits=[(VERDICT_7, r'makes no recommendation on</span><span\1>\2', 4, "re")],
         what="every verdict on Proposal 7 becomes \"makes no recommendation on Proposal 7\""),
    dict(family="proposal-no-recommendation", name="v2-not-making-a-recommendation-broken-line", src=N, doc=ND,
         expect=seven_without_verdict,
         edits=[(VERDICT_7, r'is not making a recommendation on</span></div><div><span\1>\2, for the reasons given '
                 r'in its statement', 4, "re")],
         what="\"is not making a recommendation on\", the proposal's number opening the next block"),
]
