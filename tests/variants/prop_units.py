# A proposal's recommendation read in its own section (a heading in words, a
# verdict in quotes or under a label, a plan's verdict pages after its
# heading), and a shareholder's proposal known by its proponent or by the
# notice's list when its heading does not say so.
import os
L = os.path.join(LABELED, "def14a")
C = os.path.join(L, "crm-2026"); CD = "crm-20260416.htm"
J = os.path.join(L, "jpm-2026"); JD = "jpm-20260402.htm"
P = os.path.join(L, "pfe-2026"); PD = "pfe-20260312.htm"


def proposals(ex):
    return [e for e in ex if e["table"] == "proposal"]


def number(n):
    return lambda ex: [e for e in proposals(ex) if e["match"].get("proposal_number", "").find(str(n)) >= 0]


SPAN = '<span style="color:#0d9dda;font-family:\'ITC Avant Garde Pro Md\',sans-serif;font-size:10pt;font-weight:700;line-height:120%">'
AGAINST_SIX = SPAN + "AGAINST</span>"
TAIL = '<span style="color:#023248;font-family:\'ITC Avant Garde Pro Md\',sans-serif;font-size:10pt;font-weight:700;line-height:120%">'
SIX_TAIL, SIX_TAIL_2 = TAIL + " Proposal Six: ", TAIL + " Proposal 6."
PLAN_VERDICT = ("recommends a vote </span>" + SPAN + "FOR</span>")
raw = open(os.path.join(C, CD), encoding="utf-8", errors="surrogateescape").read()
plan_at = raw.find("the amendment and restatement of the 2013 Equity Incentive Plan to increase the number of shares reserved")
plan_verdict = raw[raw.rfind("recommends a vote </span>", 0, plan_at):plan_at]
assert plan_verdict.startswith(PLAN_VERDICT)
PLAN = "the amendment and restatement of the 2013 Equity Incentive Plan to increase"

JSPAN = '<span style="color:#8f5a39;font-family:\'Sons Semibold\',sans-serif;font-size:9pt;font-weight:700;line-height:133%">'
JVOTE = ('<span style="color:#000000;font-family:\'Sons\',sans-serif;font-size:9pt;font-weight:400;line-height:133%">Vote </span>'
         + JSPAN + 'FOR</span><span style="color:#000000;font-family:\'Sons\',sans-serif;font-size:9pt;font-weight:400;'
         'line-height:133%"> all nominees</span>')

PRESENT = "has notified Pfizer that he will present the following proposal at the 2026 Annual Meeting:"
NOTICE = "To consider one shareholder proposal, if properly presented at the Annual&#160;Meeting."

VARIANTS = [
    dict(family="proposal-verdict-own-section", name="base", src=C, doc=CD, edits=[], expect=proposals),
    dict(family="proposal-verdict-own-section", name="v1-verdicts-in-quotes", src=C, doc=CD, expect=proposals,
         edits=[(AGAINST_SIX + SIX_TAIL, SPAN + "&#8220;AGAINST&#8221;</span>" + SIX_TAIL),
                (AGAINST_SIX + SIX_TAIL_2, SPAN + "&#8220;AGAINST&#8221;</span>" + SIX_TAIL_2)],
         what="the Board's verdict on the stockholder proposal in quotes"),
    dict(family="proposal-verdict-own-section", name="v2-heading-in-digits-verdict-on-this-proposal", src=C, doc=CD,
         expect=proposals, edits=[(">Proposal Six<", ">Proposal 6<"), (" Proposal Six: ", " this proposal: ")],
         what="the heading's number in digits, the verdict naming no number"),
    dict(family="proposal-verdict-own-section", name="v3-plan-verdict-by-name-quoted", src=C, doc=CD,
         expect=proposals,
         edits=[(plan_verdict + PLAN, "unanimously recommends that stockholders vote </span>" + SPAN +
                 "&#8220;FOR&#8221;</span>" + plan_verdict[len(PLAN_VERDICT):] +
                 PLAN.replace("the amendment and restatement of", "approval of the amended and restated"))],
         what="the plan's verdict, pages after its heading, in quotes and by the plan's name"),
    dict(family="proposal-verdict-label", name="base", src=J, doc=JD, edits=[], expect=number(1)),
    dict(family="proposal-verdict-label", name="v1-quoted-for-by-name", src=J, doc=JD, expect=number(1),
         edits=[(JVOTE, '<span>The Board recommends a vote &#8220;FOR&#8221; the election of each director nominee</span>')],
         what="the verdict under the label a sentence with a quoted FOR"),
    dict(family="proposal-verdict-label", name="v2-verdict-without-label", src=J, doc=JD, expect=number(1),
         edits=[(JVOTE, '<span>The Board of Directors unanimously recommends that shareholders vote FOR each of the '
                 '11 nominees</span>')],
         what="the verdict a sentence of its own"),
    dict(family="proposal-shareholder-proponent", name="base", src=P, doc=PD, edits=[], expect=number(5)),
    dict(family="proposal-shareholder-proponent", name="v1-notice-only", src=P, doc=PD, expect=number(5),
         edits=[(PRESENT, "has notified Pfizer of a resolution to be voted upon at the 2026 Annual Meeting:")],
         what="the proponent's statement reworded; the notice's item calls it a shareholder proposal"),
    dict(family="proposal-shareholder-proponent", name="v2-proponent-only", src=P, doc=PD, expect=number(5),
         edits=[(NOTICE, "To consider one further item, if properly presented at the Annual&#160;Meeting.")],
         what="the notice's item reworded; the proponent will present the following proposal"),
    dict(family="proposal-shareholder-proponent", name="v3-proponent-submitted", src=P, doc=PD, expect=number(5),
         edits=[(NOTICE, "To consider one further item, if properly presented at the Annual&#160;Meeting."),
                (PRESENT, "has submitted the following proposal for consideration at the 2026 Annual Meeting:")],
         what="the proponent has submitted the following proposal"),
]
