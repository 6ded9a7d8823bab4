# Officer changes told through a pronoun: a sentence opened by "She" or "He"
# speaks of the person the sentence before it (same paragraph) names last, as
# the one who succeeds, the one succeeded, or the one who also takes a seat
# on the board. LABELED is set by the scorer before this runs.
import copy

L = LABELED + "8k/"
CFO = L + "f-2025-502-cfo-appointment"; CFOD = "f-20250205.htm"
APPOINTED = "approved the appointment of Sherry House as Chief Financial Officer of the Company, effective February 6, 2025."
NO_ACTION = "in connection with her appointment as Chief Financial Officer."
SUCCEEDS = "Ms. House succeeds John Lawler as Chief Financial Officer.  "
SEAT = L + "mar-2025-502-director-elected"; SEATD = "d890503d8k.htm"
ELECTED = "elected Sean Tresvant to the Board, effective February&#160;12, 2025."


def oc(ex):
    return [e for e in ex if e["table"] == "officer_change"]


def with_seat(person, office, date):
    """The changes expected, `person`'s appointment to `office` and a seat on the board besides."""
    def pick(ex):
        out = []
        for e in oc(ex):
            e = copy.deepcopy(e)
            if e["match"].get("person_name") == person:
                seat = copy.deepcopy(e)
                # The office and the seat are told apart by their titles; either
                # may be called an appointment or an election.
                e["match"]["position_title"] = "^" + office + "$"
                e["values"].update(change_type=["appointment", "election"], position_title=office, effective_date=date)
                seat["match"]["position_title"] = "^Director$"
                seat["values"].update(change_type=["election", "appointment"], position_title="Director",
                                      effective_date=date)
                out.append(seat)
            out.append(e)
        return out
    return pick


VARIANTS = [
    dict(family="oc-pronoun-succession", name="base", src=CFO, doc=CFOD, edits=[], expect=oc,
         complete=["officer_change"]),
    dict(family="oc-pronoun-succession", name="v1-she-succeeds", src=CFO, doc=CFOD, expect=oc,
         complete=["officer_change"], what="'She succeeds John Lawler as ...' after the sentence naming her",
         edits=[(NO_ACTION, NO_ACTION + " She succeeds John Lawler as Chief Financial Officer."), (SUCCEEDS, "")]),
    dict(family="oc-pronoun-succession", name="v2-he-will-be-succeeded-by", src=CFO, doc=CFOD, expect=oc,
         complete=["officer_change"],
         what="'John Lawler has served as ... He will be succeeded by Ms. House.'",
         edits=[(SUCCEEDS, "John Lawler has served as Chief Financial Officer since 2021. He will be succeeded by "
                           "Ms. House.  ")]),
    dict(family="oc-pronoun-board-seat", name="base", src=SEAT, doc=SEATD, edits=[], expect=oc,
         complete=["officer_change"]),
    dict(family="oc-pronoun-board-seat", name="v1-he-also-elected", src=SEAT, doc=SEATD,
         complete=["officer_change"], what="an office, then 'He was also elected to the Board' in the next sentence",
         edits=[(ELECTED, "appointed Sean Tresvant as Executive Vice President, effective February&#160;12, 2025. He "
                          "was also elected to the Board, effective February&#160;12, 2025.")],
         expect=with_seat("Tresvant", "Executive Vice President", "February 12, 2025")),
    dict(family="oc-pronoun-board-seat", name="v2-she-also-elected", src=CFO, doc=CFOD,
         complete=["officer_change"], what="'She was also elected to the Board of Directors' after her appointment",
         edits=[(APPOINTED, APPOINTED + " She was also elected to the Board of Directors, effective February 6, 2025.")],
         expect=with_seat("House", "Chief Financial Officer", "February 6, 2025")),
]
