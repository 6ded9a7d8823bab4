# Officer changes read in each person's own clause: the date, the title and
# the kind of change written another way in the same passage of a labelled
# current report (see score_variants.py for the form).
L = LABELED + "8k/"


def only(person):
    return lambda ex: [e for e in ex if e["table"] == "officer_change" and e["match"].get("person_name") == person]


def oc(ex):
    return [e for e in ex if e["table"] == "officer_change"]


COO = L + "jpm-2025-502-coo-succession"; COOD = "d919473d8k.htm"
RELINQUISH = "Mr. Pinto will relinquish his responsibilities as President and Chief Operating Officer as of June 30, 2025."
NAMED = "has been named as a Chief Operating Officer of the Firm, effective immediately."
PAO = L + "luv-2025-502c-pao-handover"; PAOD = "luv-20250328.htm"
ASSUME = "to assume the responsibilities of the Company&#8217;s principal accounting officer, effective April 1, 2025, at which time Tammy Romo will step down from that role."
PAY = L + "jpm-2025-502e-ceo-pay"; PAYD = "jpm-20250121.htm"
CEO = "Mr. James Dimon, CEO,"
SEAT = L + "mar-2025-502-director-elected"; SEATD = "d890503d8k.htm"
ELECTED = "elected Sean Tresvant to the Board, effective February&#160;12, 2025."
RET = L + "luv-2025-502-directors-retire"; RETD = "luv-20250204.htm"
EFF = "and will retire from the Board effective immediately following the 2025 Annual Meeting."

VARIANTS = [
    # The person's own clause dates the change; the paragraph's opening date
    # is the announcement's, and "effective immediately" takes no other
    # sentence's date.
    dict(family="oc-own-clause-date", name="base", src=COO, doc=COOD, edits=[], expect=oc),
    dict(family="oc-own-clause-date", name="v1-effective-date", src=COO, doc=COOD, expect=oc,
         what="the own clause dates the change with 'effective' instead of 'as of'",
         edits=[(RELINQUISH, "Mr. Pinto will step down as President and Chief Operating Officer effective June 30, 2025.")]),
    dict(family="oc-own-clause-date", name="v2-cease-to-serve-on", src=COO, doc=COOD, expect=oc,
         what="'will cease to serve as ... on <date>'",
         edits=[(RELINQUISH, "Mr. Pinto will cease to serve as President and Chief Operating Officer on June 30, 2025.")]),
    dict(family="oc-own-clause-date", name="v3-dated-sentence-after", src=COO, doc=COOD, expect=oc,
         what="a dated sentence right after the one 'effective immediately' must not lend its date",
         edits=[(NAMED, NAMED + " The Operating Committee met on January 10, 2025.")]),
    dict(family="oc-own-clause-date", name="v4-employment-ends-later", src=COO, doc=COOD, expect=oc,
         what="the date employment ends, beside the date the post changes hands",
         edits=[(RELINQUISH, "Mr. Pinto will relinquish his responsibilities as President and Chief Operating Officer as of June 30, 2025, and will remain employed by the Firm as a senior advisor through December 31, 2026.")]),
    # A role in lower case is the title of the one who takes it and of the one
    # who leaves "that role".
    dict(family="oc-lower-case-title", name="base", src=PAO, doc=PAOD, edits=[], expect=oc),
    dict(family="oc-lower-case-title", name="v1-serve-as", src=PAO, doc=PAOD, expect=oc,
         what="'to serve as the Company's principal accounting officer'",
         edits=[(ASSUME, "to serve as the Company&#8217;s principal accounting officer, effective April 1, 2025, at which time Tammy Romo will step down from that role.")]),
    dict(family="oc-lower-case-title", name="v2-cease-in-that-capacity", src=PAO, doc=PAOD, expect=oc,
         what="the one leaving 'will cease to serve in that role'",
         edits=[(ASSUME, "to assume the responsibilities of the Company&#8217;s principal accounting officer, effective April 1, 2025, at which time Tammy Romo will cease to serve in that role.")]),
    dict(family="oc-lower-case-title", name="v3-capitalised", src=PAO, doc=PAOD, expect=oc,
         what="the role written with capitals",
         edits=[(ASSUME, "to assume the responsibilities of the Company&#8217;s Principal Accounting Officer, effective April 1, 2025, at which time Tammy Romo will step down from that role.")]),
    # A title by its initials beside the name.
    dict(family="oc-initials-title", name="base", src=PAY, doc=PAYD, edits=[], expect=only("Dimon")),
    dict(family="oc-initials-title", name="v1-our-ceo", src=PAY, doc=PAYD, expect=only("Dimon"),
         what="'Mr. James Dimon, our CEO,'", edits=[(CEO, "Mr. James Dimon, our CEO,")]),
    dict(family="oc-initials-title", name="v2-chairman-and-ceo", src=PAY, doc=PAYD, expect=only("Dimon"),
         what="'Mr. James Dimon, Chairman and CEO,'", edits=[(CEO, "Mr. James Dimon, Chairman and CEO,")]),
    # A seat on the board is a director's post.
    dict(family="oc-board-seat", name="base", src=SEAT, doc=SEATD, edits=[], expect=only("Tresvant")),
    dict(family="oc-board-seat", name="v1-as-a-director", src=SEAT, doc=SEATD, expect=only("Tresvant"),
         what="'elected Sean Tresvant as a director'",
         edits=[(ELECTED, "elected Sean Tresvant as a director, effective February&#160;12, 2025.")]),
    dict(family="oc-board-seat", name="v2-to-the-board-of-directors", src=SEAT, doc=SEATD, expect=only("Tresvant"),
         what="'appointed Sean Tresvant to the Company's Board of Directors'",
         edits=[(ELECTED, "appointed Sean Tresvant to the Company&#8217;s Board of Directors, effective February&#160;12, 2025.")]),
    dict(family="oc-board-seat", name="v3-member-of-the-board", src=SEAT, doc=SEATD, expect=only("Tresvant"),
         what="'elected Sean Tresvant a member of the Board'",
         edits=[(ELECTED, "elected Sean Tresvant a member of the Board, effective February&#160;12, 2025.")]),
    # A change that waits for an event has no date.
    dict(family="oc-event-dates", name="base", src=RET, doc=RETD, edits=[], expect=oc),
    dict(family="oc-event-dates", name="v1-at-the-close", src=RET, doc=RETD, expect=oc,
         what="'effective at the close of the 2025 Annual Meeting'",
         edits=[(EFF, "and will retire from the Board effective at the close of the 2025 Annual Meeting.")]),
    dict(family="oc-event-dates", name="v2-expiration-of-terms", src=RET, doc=RETD, expect=oc,
         what="'upon the expiration of their current terms'",
         edits=[(EFF, "and will retire from the Board upon the expiration of their current terms at the 2025 Annual Meeting.")]),
    dict(family="oc-event-dates", name="v3-following-the-meeting", src=RET, doc=RETD, expect=oc,
         what="'following the Company's 2025 Annual Meeting'",
         edits=[(EFF, "and will retire from the Board following the Company&#8217;s 2025 Annual Meeting.")]),
]
