# A relative's pay given for two years, "$X and $Y in <year> and <year>,
# respectively": one transaction per amount, each of its own year.
import os
L = os.path.join(LABELED, "def14a")
N = os.path.join(L, "nvda-2026"); ND = "nvda-20260512.htm"
SHAH = "The total compensation for Fiscal 2026 of the son of Dr. Shah was approximately $265,000."


def with_prior_year(amount, year):
    def f(ex):
        out = [x for x in ex if x["table"] == "related_party_transaction"]
        return out + [{"table": "related_party_transaction",
                       "match": {"amount_usd": "^%d(\\.0+)?$" % amount},
                       "values": {"amount_usd": amount, "year": year}}]
    return f


VARIANTS = [
    dict(family="related-party-respectively-years", name="base", src=N, doc=ND, edits=[],
         expect=lambda ex: [x for x in ex if x["table"] == "related_party_transaction"]),
    dict(family="related-party-respectively-years", name="v1-years-after-the-amounts", src=N, doc=ND,
         expect=with_prior_year(248000, "2025"),
         edits=[(SHAH, "The son of Dr. Shah received total compensation of approximately $265,000 and $248,000 in "
                 "Fiscal 2026 and Fiscal 2025, respectively.")],
         what="the son's pay for two fiscal years, each year with its own word"),
    dict(family="related-party-respectively-years", name="v2-earlier-year-first", src=N, doc=ND,
         expect=with_prior_year(251000, "2025"),
         edits=[(SHAH, "The son of Dr. Shah received approximately $251,000 and $265,000 in fiscal years 2025 and "
                 "2026, respectively.")],
         what="the earlier year's amount first, the years after \"fiscal years\""),
]
