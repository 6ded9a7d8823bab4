# A change followed by the person's biography, whose past posts carry change
# words and dates of their own: the change keeps the post and date its own
# clause gives. LABELED is set by the scorer before this runs.
L = LABELED + "8k/"
CFO = L + "f-2025-502-cfo-appointment"; CFOD = "f-20250205.htm"
APPOINTED = "approved the appointment of Sherry House as Chief Financial Officer of the Company, effective February 6, 2025."
SEAT = L + "mar-2025-502-director-elected"; SEATD = "d890503d8k.htm"
ELECTED = "elected Sean Tresvant to the Board, effective February&#160;12, 2025."


def oc(ex):
    return [e for e in ex if e["table"] == "officer_change"]


VARIANTS = [
    dict(family="oc-biography-after", name="base", src=CFO, doc=CFOD, edits=[], expect=oc, complete=["officer_change"]),
    dict(family="oc-biography-after", name="v1-past-appointment-next-paragraph", src=CFO, doc=CFOD, expect=oc,
         complete=["officer_change"],
         what="a paragraph after the appointment: 'Ms. House previously served as ... and was appointed <title> of that company on <date>'",
         edits=[(APPOINTED, APPOINTED + "</span></div><div><span>Ms. House previously served as the Chief Financial "
                                        "Officer of another manufacturer from May 2018 to April 2021, and was "
                                        "appointed Treasurer of that company on March 3, 2015.")]),
    dict(family="oc-biography-after", name="v2-previously-served-same-sentence-run", src=SEAT, doc=SEATD, expect=oc,
         complete=["officer_change"],
         what="'Mr. Tresvant previously served as ...' right after the election, with a past election dated",
         edits=[(ELECTED, ELECTED + " Mr. Tresvant previously served as a director of another company, to whose board "
                                    "he was elected on June 1, 2016.")]),
]
