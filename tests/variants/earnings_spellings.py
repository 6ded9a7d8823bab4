# Earnings releases whose result is written in another per-share wording
# ("a share", cents, "per diluted share" with no "per share" anywhere) or with
# an aside about the earlier period standing before the current figures.
import os
L = os.path.join(LABELED, "8k")
S = os.path.join(L, "southern-2007-q4-earnings"); SD = "x9901.htm"
T = os.path.join(L, "so-2005-q4-earnings-text"); TD = "x9901.txt"

S_Q = "reported solid fourth quarter earnings of $188.4 million, or 25 cents a share."
S_FY = ("reported full-year 2006 earnings of $1.57 billion, or $2.12 a share. Reported earnings for 2005 were "
        "$1.59 billion, or $2.14 per share.")
S_R = ("Fourth quarter revenues were $3.15 billion, compared with $3.29 billion in the same period a year earlier, "
       "a decrease of 4.2 percent.")
T_Q = ("reported fourth quarter earnings of $204.5\nmillion, or 27 cents a share, compared with $125.0 million, "
       "or 17 cents a share,\nin the fourth quarter of 2003.")
T_R = ("Revenues for the fourth quarter were $2.72 billion, compared with $2.52 billion\nin the same period a "
       "year ago, an increase of 8.0 percent.")


def only(ex):
    return [e for e in ex if e["table"] == "earnings_release"]


def without(*cols):
    def f(ex):
        out = []
        for e in only(ex):
            e = dict(e)
            e["values"] = {k: (None if k in cols else v) for k, v in e["values"].items()}
            out.append(e)
        return out
    return f


VARIANTS = [
    dict(family="earnings-per-share-wording", name="base", src=S, doc=SD, edits=[], expect=only),
    dict(family="earnings-per-share-wording", name="v1-a-share-only", src=S, doc=SD, expect=only,
         edits=[("per share", "a share", 4)], what="every per-share figure written 'a share', none 'per share'"),
    dict(family="earnings-per-share-wording", name="v2-cents-per-diluted-share", src=S, doc=SD,
         expect=without("eps_basic"),
         edits=[("per share", "per diluted share", 4), ("25 cents a share", "25 cents per diluted share"),
                ("$2.12 a share", "$2.12 per diluted share")],
         what="the results stated per diluted share only, in cents and in dollars"),
    dict(family="earnings-per-share-wording", name="v3-text-cents-per-diluted-share", src=T, doc=TD,
         expect=without("eps_basic"),
         edits=[("per share", "per diluted share", 6), ("cents a share", "cents per diluted share", 5),
                ("cents per\nshare", "cents per diluted\nshare")],
         what="a plain-text release with every per-share figure 'per diluted share'"),
    dict(family="earnings-earlier-period-aside", name="base", src=T, doc=TD, edits=[], expect=only),
    dict(family="earnings-earlier-period-aside", name="v1-text-year-aside", src=T, doc=TD, expect=only,
         edits=[(T_Q, "reported fourth quarter earnings (2003: $125.0 million,\nor 17 cents a share) of $204.5 "
                      "million, or 27 cents a share."),
                (T_R, "Revenues for the fourth quarter (2003: $2.52 billion) were $2.72 billion,\nan increase of 8.0 "
                      "percent.")],
         what="the prior year's figures in a parenthesis between the label and the current figures"),
    dict(family="earnings-earlier-period-aside", name="v2-html-year-aside", src=S, doc=SD, expect=only,
         edits=[(S_FY, "reported full-year 2006 earnings (2005: $1.59 billion, or $2.14 per share) of $1.57 "
                       "billion, or $2.12 a share."),
                (S_Q, "reported solid fourth quarter earnings (2005: $158.9 million, or 21 cents a share) of "
                      "$188.4 million, or 25 cents a share."),
                (S_R, "Fourth quarter revenues (prior year: $3.29 billion) were $3.15 billion, a decrease of 4.2 "
                      "percent.")],
         what="the prior year's figures in a parenthesis before the current ones, in the quarter and the year"),
]
