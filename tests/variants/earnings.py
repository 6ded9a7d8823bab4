# Variants of labelled earnings reports: the result stated in other words, and
# old-form reports whose items do or do not announce results; LABELED is set
# by the scorer before this runs.
L = LABELED + "8k/"

S = L + "southern-2007-q4-earnings"; SD = "x9901.htm"
Q = "Southern Company also reported solid fourth quarter earnings of $188.4 million, or 25 cents a share."
FY = "Southern Company today reported full-year 2006 earnings of $1.57 billion, or $2.12 a share."
SO = L + "so-2005-q4-earnings-text"; SOD = "x9901.txt"
SO_Q = "ATLANTA - Southern Company today reported fourth quarter earnings of $204.5\nmillion, or 27 cents a share,"
SO_FY = "For the full year, Southern Company reported earnings of $1.53 billion, or $2.07\nper share,"
A = L + "aapl-2004-q3-earnings"; AD = "a04-7804_18k.htm"
A_ITEM = "Item\n12.&#160;&#160;&#160;&#160;&#160;&#160;&#160;&#160;&#160;&#160; Results of Operations and\nFinancial Condition"
SE = L + "sears-2004-q2-earnings"; SED = "e18506_8k.txt"


def releases(ex):
    return [x for x in ex if x["table"] == "earnings_release"]


def none(ex):
    return []


VARIANTS = [
 # A release that never labels its net income states its result in its own words.
 dict(family="earnings-result-stated", name="base", src=S, doc=SD, edits=[], expect=releases),
 dict(family="earnings-result-stated", name="v1-posted-net-profit", src=S, doc=SD, expect=releases,
      what="'posted a fourth quarter net profit of $X, or Y cents a share'",
      edits=[(Q, "Southern Company also posted a fourth quarter net profit of $188.4 million, or 25 cents a share."),
             (FY, "Southern Company today posted a full-year 2006 net profit of $1.57 billion, or $2.12 a share.")]),
 dict(family="earnings-result-stated", name="v2-period-after-the-figure", src=S, doc=SD, expect=releases,
      what="'reported earnings of $X, or Y cents a share, for the fourth quarter'",
      edits=[(Q, "Southern Company also reported earnings of $188.4 million, or 25 cents a share, for the fourth quarter."),
             (FY, "Southern Company today reported earnings of $1.57 billion, or $2.12 a share, for full-year 2006.")]),
 dict(family="earnings-result-stated", name="v3-plain-text-earned-wrapped", src=SO, doc=SOD, expect=releases,
      what="plain text: 'earned $X,\\nor Y cents a share, in the fourth\\nquarter'",
      edits=[(SO_Q, "ATLANTA - Southern Company today said it earned $204.5 million,\nor 27 cents a share, in the fourth quarter,"),
             (SO_FY, "For the full year, Southern Company earned $1.53 billion, or $2.07\nper share,")]),
 dict(family="earnings-result-stated", name="v4-plain-text-profit", src=SO, doc=SOD, expect=releases,
      what="plain text: 'a fourth quarter profit of $X\\nmillion, or Y cents a share'",
      edits=[(SO_Q, "ATLANTA - Southern Company today reported a fourth quarter profit of $204.5\nmillion, or 27 cents a share,")]),
 # Old-form reports: the results item, under any number, gives the row; a report of other items none.
 dict(family="earnings-old-form-item", name="base", src=A, doc=AD, edits=[], expect=releases),
 dict(family="earnings-old-form-item", name="v1-furnished-under-item-9", src=A, doc=AD, expect=releases,
      what="results furnished under Item 9, named by the later item's title",
      edits=[(A_ITEM, "Item\n9.&#160;&#160;&#160; Regulation FD Disclosure (Information furnished under Item 12, Results of Operations and\nFinancial Condition)")]),
 dict(family="earnings-old-form-item", name="v2-acquisition-report", src=A, doc=AD, expect=none, complete=["earnings_release"],
      what="the same exhibit filed under Item 2 (an acquisition): no item announces results",
      edits=[(A_ITEM, "Item\n2.&#160;&#160;&#160; Acquisition or Disposition of Assets")]),
 dict(family="earnings-old-form-item", name="v3-plain-text-other-events", src=SE, doc=SED, expect=none, complete=["earnings_release"],
      what="plain text: the release filed under Item 5, Other Events",
      edits=[("pursuant to Item 12\n\nItem 12. Results of Operations and Financial Condition.",
              "pursuant to Item 5\n\nItem 5. Other Events.")]),
]
