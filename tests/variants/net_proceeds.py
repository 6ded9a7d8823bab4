# Net proceeds as other filers state them: the amount a sentence states as
# the proceeds, never another amount of the sentence (the offering's
# expenses, debt raised beside the offering, an assumed price) in its place.
L = LABELED
ENSYSCE = L + "424b/ensysce-2025-registered-direct"
ENSYSCE_DOC = "form424b5.htm"
SUMMARY = ("We expect to receive net\n    proceeds from this offering of approximately $0.9 million after deducting the "
           "placement agent fees and other offering expenses payable\n    by us.")
BODY = ("We\nexpect to receive net proceeds from the sale of common stock and Pre-funded Warrants in this offering of "
        "approximately $0.9 million,\nafter deducting the placement agent fees and offering expenses payable by us,")
UNICYCIVE = L + "s1/unicycive-2021-ipo-s1a"
UNICYCIVE_DOC = "ea143554-s1a3_unicycivethera.htm"
IPO = ("We estimate that the\n    net proceeds from this offering will be approximately $22,593,000, or approximately "
       "$26,084,000 if the underwriters exercise their\n    over-allotment option in full, at an assumed initial public "
       "offering price of $5.50 per Unit,")


def net(ex):
    return [dict(x, values={"net_proceeds": x["values"]["net_proceeds"]}) for x in ex if x["table"] == "offering"]


VARIANTS = [
    dict(family="net-proceeds-own-phrase", name="expenses-in-an-aside-before-the-verb", src=ENSYSCE, doc=ENSYSCE_DOC,
         expect=net, edits=[(SUMMARY, "We expect that the net proceeds from this offering, after deducting placement "
                             "agent fees of approximately $0.1 million and other offering expenses of approximately "
                             "$0.1 million payable by us, will be approximately $0.9 million.")]),
    dict(family="net-proceeds-own-phrase", name="expenses-in-parentheses", src=ENSYSCE, doc=ENSYSCE_DOC,
         expect=net, edits=[(SUMMARY, "We expect the net proceeds from this offering (after deducting placement agent "
                             "fees of $0.08 million and offering expenses of $0.1 million payable by us) to be "
                             "approximately $0.9 million.")]),
    dict(family="net-proceeds-own-phrase", name="debt-drawn-beside-the-offering", src=ENSYSCE, doc=ENSYSCE_DOC,
         expect=net, edits=[(SUMMARY, "We expect to use the net proceeds from this offering and approximately $2.0 "
                             "million of advances we expect to draw under our loan facility to fund our clinical "
                             "programs.")]),
    dict(family="net-proceeds-own-phrase", name="proceeds-of-notes-joined-to-the-estimate", src=ENSYSCE,
         doc=ENSYSCE_DOC, expect=net,
         edits=[(SUMMARY, "We expect that the net proceeds from this offering and the proceeds of $1.5 million of "
                 "convertible notes we expect to issue to our lender will be approximately $2.4 million."),
                (BODY, "We\nexpect that the net proceeds from the sale of common stock and Pre-funded Warrants in this "
                 "offering together with $1.5 million of term loans will be approximately $2.4 million,\nafter "
                 "deducting the placement agent fees and offering expenses payable by us,")]),
    dict(family="net-proceeds-own-phrase", name="assumed-price-in-the-estimate", src=UNICYCIVE, doc=UNICYCIVE_DOC,
         expect=net,
         edits=[(IPO, "We estimate that the\n    net proceeds from the sale of Units in this offering at an assumed "
                 "initial public offering price of $5.50 per Unit will be approximately $22,593,000, or approximately "
                 "$26,084,000 if the underwriters exercise their\n    over-allotment option in full,")]),
    dict(family="net-proceeds-own-phrase", name="assumed-price-in-the-estimate-then-expenses", src=UNICYCIVE,
         doc=UNICYCIVE_DOC, expect=net,
         edits=[(IPO, "We estimate that the\n    net proceeds to us from this offering based on an assumed initial "
                 "public offering price of $5.50 per Unit and after deducting the underwriting discounts and "
                 "commissions and estimated offering expenses payable by us will be approximately $22,593,000, or "
                 "approximately $26,084,000 if the underwriters exercise their\n    over-allotment option in full,")]),
    dict(family="net-proceeds-own-phrase", name="assumed-price-in-an-aside", src=UNICYCIVE, doc=UNICYCIVE_DOC,
         expect=net,
         edits=[(IPO, "We estimate that the\n    net proceeds to us from this offering, at an assumed initial public "
                 "offering price of $5.50 per Unit, will be approximately $22,593,000, or approximately $26,084,000 if "
                 "the underwriters exercise their\n    over-allotment option in full,")]),
    dict(family="net-proceeds-own-phrase", name="per-share-amount-where-the-proceeds-stand", src=ENSYSCE,
         doc=ENSYSCE_DOC, expect=net,
         edits=[(SUMMARY, "We expect that the net proceeds from this offering, after deducting the placement agent "
                 "fees and other offering expenses payable by us, will be approximately $0.46 per share.")]),
    dict(family="net-proceeds-own-phrase", name="borrowings-in-an-aside", src=UNICYCIVE, doc=UNICYCIVE_DOC,
         expect=net,
         edits=[(IPO, "We estimate that the\n    net proceeds from this offering, together with approximately $3.0 "
                 "million we expect to draw under our venture debt facility, will be approximately $22,593,000, or "
                 "approximately $26,084,000 if the underwriters exercise their\n    over-allotment option in full, at an "
                 "assumed initial public offering price of $5.50 per Unit,")]),
]
