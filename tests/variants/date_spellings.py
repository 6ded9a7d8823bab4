# Officer changes dated in the other spellings filers use (an abbreviated
# month, an ordinal day, the day before the month), and dated in words no date
# is read from, which leave the date empty rather than take another date of
# the passage. LABELED is set by the scorer before this runs.
import copy

L = LABELED + "8k/"
SEAT = L + "mar-2025-502-director-elected"; SEATD = "d890503d8k.htm"
ELECTED = "elected Sean Tresvant to the Board, effective February&#160;12, 2025."
CFO = L + "f-2025-502-cfo-appointment"; CFOD = "f-20250205.htm"
APPOINTED = "approved the appointment of Sherry House as Chief Financial Officer of the Company, effective February 6, 2025."


def dated(dates):
    """The officer changes expected, the people of `dates` dated anew (None: empty)."""
    def pick(ex):
        out = []
        for e in ex:
            if e["table"] != "officer_change":
                continue
            e = copy.deepcopy(e)
            who = e["match"].get("person_name")
            if who in dates:
                e["values"]["effective_date"] = dates[who]
            out.append(e)
        return out
    return pick


def seat(date):
    return (ELECTED, "elected Sean Tresvant to the Board, effective " + date + ".")


VARIANTS = [
    dict(family="date-spellings", name="base", src=SEAT, doc=SEATD, edits=[], expect=dated({}),
         complete=["officer_change"]),
    dict(family="date-spellings", name="v1-abbreviated-month", src=SEAT, doc=SEATD, complete=["officer_change"],
         what="'effective Feb. 12, 2025'", edits=[seat("Feb.&#160;12, 2025")],
         expect=dated({"Tresvant": "Feb. 12, 2025"})),
    dict(family="date-spellings", name="v2-day-of-month", src=SEAT, doc=SEATD, complete=["officer_change"],
         what="'effective the 12th day of February, 2025'", edits=[seat("the 12th day of February, 2025")],
         expect=dated({"Tresvant": "12th day of February, 2025"})),
    dict(family="date-spellings", name="v3-ordinal-day", src=SEAT, doc=SEATD, complete=["officer_change"],
         what="'effective February 12th, 2025'", edits=[seat("February&#160;12th, 2025")],
         expect=dated({"Tresvant": "February 12th, 2025"})),
    dict(family="date-spellings", name="v4-day-before-month", src=SEAT, doc=SEATD, complete=["officer_change"],
         what="'effective 12 February 2025'", edits=[seat("12 February 2025")],
         expect=dated({"Tresvant": "12 February 2025"})),
    dict(family="date-spellings", name="v5-abbreviation-without-period", src=CFO, doc=CFOD, complete=["officer_change"],
         what="'effective Feb 6, 2025': the one succeeded leaves that day too",
         edits=[(APPOINTED, APPOINTED.replace("February 6, 2025", "Feb 6, 2025"))],
         expect=dated({"House": "Feb 6, 2025", "Lawler": "Feb 6, 2025"})),
    dict(family="date-spellings", name="v6-sept-abbreviation", src=CFO, doc=CFOD, complete=["officer_change"],
         what="'effective Sept. 2, 2025'",
         edits=[(APPOINTED, APPOINTED.replace("February 6, 2025", "Sept. 2, 2025"))],
         expect=dated({"House": "Sept. 2, 2025", "Lawler": "Sept. 2, 2025"})),
    dict(family="date-spellings", name="v7-in-figures", src=SEAT, doc=SEATD, complete=["officer_change"],
         what="'effective 2/12/2025'", edits=[seat("2/12/2025")], expect=dated({"Tresvant": "2/12/2025"})),
    # The change's own date in words no date is read from: none, never the
    # board's action or the notice's.
    dict(family="date-unread-stays-empty", name="base", src=CFO, doc=CFOD, edits=[], expect=dated({}),
         complete=["officer_change"]),
    dict(family="date-unread-stays-empty", name="v1-ordinal-words", src=CFO, doc=CFOD, complete=["officer_change"],
         what="'effective the sixth day of February' (no year)",
         edits=[(APPOINTED, APPOINTED.replace("February 6, 2025", "the sixth day of February"))],
         expect=dated({"House": None, "Lawler": None})),
    dict(family="date-unread-stays-empty", name="v2-month-and-day-only", src=SEAT, doc=SEATD,
         complete=["officer_change"], what="'effective February 12' (no year)", edits=[seat("February&#160;12")],
         expect=dated({"Tresvant": None})),
]
