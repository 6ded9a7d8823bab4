# Several people after one verb, each with a title beside the name: a row
# each, with that title. LABELED is set by the scorer before this runs.
import copy

L = LABELED + "8k/"
CFO = L + "f-2025-502-cfo-appointment"; CFOD = "f-20250205.htm"
APPOINTED = "approved the appointment of Sherry House as Chief Financial Officer of the Company, effective February 6, 2025."


def plus(rows):
    """The officer changes expected and the rows of `rows`: (name, change type, title, date)."""
    def pick(ex):
        out = [copy.deepcopy(e) for e in ex if e["table"] == "officer_change"]
        for name, kind, title, date in rows:
            out.append({"table": "officer_change", "match": {"person_name": name},
                        "values": {"person_name": name, "change_type": kind, "position_title": title,
                                   "effective_date": date}})
        return out
    return pick


OFFICE = plus([("Ann Vale", "appointment", "Treasurer", "February 6, 2025"),
               ("Ben Ross", "appointment", "Controller", "February 6, 2025")])

VARIANTS = [
    dict(family="oc-list-with-titles", name="base", src=CFO, doc=CFOD, edits=[], expect=plus([]),
         complete=["officer_change"]),
    dict(family="oc-list-with-titles", name="v1-office-consisting-of", src=CFO, doc=CFOD, expect=OFFICE,
         complete=["officer_change"], what="'established an Office of ..., consisting of A, title; B, title; and C, title'",
         edits=[(APPOINTED, "established an Office of the Chief Financial Officer, consisting of Sherry House, Chief "
                            "Financial Officer; Ann Vale, Treasurer; and Ben Ross, Controller, effective February 6, 2025.")]),
    dict(family="oc-list-with-titles", name="v2-appointed-following-officers", src=CFO, doc=CFOD, expect=OFFICE,
         complete=["officer_change"], what="'appointed the following officers, effective <date>: A, title; B, title; and C, title'",
         edits=[(APPOINTED, "appointed the following officers, effective February 6, 2025: Sherry House, Chief Financial "
                            "Officer; Ann Vale, Treasurer; and Ben Ross, Controller.")]),
    dict(family="oc-list-with-titles", name="v3-extended-agreements-with-each-of", src=CFO, doc=CFOD,
         complete=["officer_change"],
         what="'extended the employment agreements with each of A, title, B, title and C, title'",
         edits=[(APPOINTED, APPOINTED + " The Company also extended the employment agreements with each of Ann Vale, "
                                        "Treasurer, Ben Ross, Controller and Cora Lind, General Counsel.")],
         expect=plus([("Ann Vale", "compensation", "Treasurer", None), ("Ben Ross", "compensation", "Controller", None),
                      ("Cora Lind", "compensation", "General Counsel", None)])),
]
