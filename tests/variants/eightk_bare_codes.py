# Item headings whose cell or block gives the code without the word "Item"
# (a cell holding the code beside the title's cell): still the item's
# heading, and the officers' item read under it. LABELED is set by the scorer
# before this runs.
L = LABELED + "8k/"
SO = L + "southern-2007-q4-earnings"; SOD = "form8kearnings8k.htm"
SEAT = L + "mar-2025-502-director-elected"; SEATD = "d890503d8k.htm"
SEAT_HEAD = '<span style="font-weight:bold">Item&#8201;5.02.</span></td>'


def events(ex):
    return [e for e in ex if e["table"] == "corporate_event"]


def events_and_changes(ex):
    return [e for e in ex if e["table"] in ("corporate_event", "officer_change")]


VARIANTS = [
    dict(family="8k-heading-without-item", name="base", src=SO, doc=SOD, edits=[], expect=events,
         complete=["corporate_event"]),
    dict(family="8k-heading-without-item", name="v1-code-cell", src=SO, doc=SOD, expect=events,
         complete=["corporate_event"], what="a cell holding '2.02' beside the title's cell",
         edits=[("<font size=2>Item 2.02</font>", "<font size=2>2.02</font>")]),
    dict(family="8k-heading-without-item", name="v2-officers-item-code-cell", src=SEAT, doc=SEATD,
         expect=events_and_changes, complete=["corporate_event", "officer_change"],
         what="a cell holding '5.02.' beside the title's cell; the officer change read under it",
         edits=[(SEAT_HEAD, '<span style="font-weight:bold">5.02.</span></td>')]),
]
