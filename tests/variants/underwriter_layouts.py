# Syndicate tables, selling-stockholder tables and gross proceeds written the
# ways other filers write them: the underwriters stacked in one cell, one per
# line (their counts stacked beside them, or left blank), a tagline under a
# firm's name, a one-holder table under a grouped header whose percentage
# column prints no percent sign, gross proceeds stated once in a sentence
# that links them to their amount through a clause.
import re

L = LABELED
UNICYCIVE = L + "s1/unicycive-2021-ipo-s1a"
UNICYCIVE_DOC = "ea143554-s1a3_unicycivethera.htm"
FPS = L + "424b/fps-2026-followon-b4"
FPS_DOC = "olympus_iv_-_form_424b4.htm"
NGNE = L + "424b/ngne-2026-followon-prefunded"
NGNE_DOC = "ngne-june2026cmpoxfinalpro.htm"


def read(src, doc):
    return open(src + "/" + doc, encoding="utf-8", errors="surrogateescape").read()


def syndicate_table():
    text = read(UNICYCIVE, UNICYCIVE_DOC)
    at = text.index("<B>Underwriters</B>")
    begin = text.rindex("<TABLE", 0, at)
    end = text.index("</TABLE>", at) + len("</TABLE>")
    return text[begin:end]


SYNDICATE = syndicate_table()
ROTH = "Roth Capital Partners, LLC"
HUTTON = "EF Hutton, division of Benchmark Investments, LLC"


def syndicate(names, counts):
    return ("<TABLE><TR><TD><B>Underwriters</B></TD><TD>&nbsp;</TD><TD><B>Number of Units</B></TD></TR>"
            "<TR><TD>%s</TD><TD>&nbsp;</TD><TD>%s</TD></TR></TABLE>" % (names, counts))


def underwriters(ex):
    return [x for x in ex if x["table"] == "underwriter"]


def offering_with(**values):
    # Without the pricing table no price is stated: the only "per share" figure
    # left is the sum a pre-funded warrant's price is set below the share's.
    values = dict(values, price_per_share=None)

    def f(ex):
        return [dict(x, values=values) for x in ex if x["table"] == "offering"]
    return f


def selling_holders(ex):
    return [{"table": "selling_stockholder", "match": {"holder_name": "Meridian Harbor"},
             "values": {"holder_name": "Meridian Harbor Holdings, L.P.", "shares_before": 14555925,
                        "shares_offered": 14555925, "shares_after": None}}]



ONE_HOLDER = (
    "<p>SELLING STOCKHOLDER</p><table>"
    "<tr><td></td><td colspan=\"2\">Shares Beneficially Owned Prior to this Offering</td>"
    "<td>Number of Shares Being Offered</td><td colspan=\"2\">Shares Beneficially Owned After this Offering</td></tr>"
    "<tr><td>Name of Selling Stockholder</td><td>Number</td><td>Percent</td><td></td><td>Number</td><td>Percent</td></tr>"
    "<tr><td>Meridian Harbor Holdings, L.P.<sup>(1)</sup></td><td>14,555,925</td><td>100</td><td>14,555,925</td>"
    "<td>&#8212;</td><td>&#8212;</td></tr></table>")

NGNE_TEXT = read(NGNE, NGNE_DOC)
NGNE_SENTENCE = ("We are also offering the shares of our common stock that are issuable from time to time upon exercise "
                 "of the pre-funded warrants.")
NGNE_TABLE = re.escape(NGNE_TEXT[NGNE_TEXT.rindex("<table", 0, NGNE_TEXT.index("Public Offering Price")):
                                 NGNE_TEXT.index("</table>", NGNE_TEXT.index("Public Offering Price")) + 8])

VARIANTS = [
    dict(family="underwriters-stacked", name="names-stacked-counts-left-blank", src=UNICYCIVE, doc=UNICYCIVE_DOC,
         expect=underwriters, complete=["underwriter"],
         edits=[(SYNDICATE, syndicate("<P>%s</P><P>%s</P><P>Total</P>" % (ROTH, HUTTON), "&nbsp;"))],
         what="both firms and the total in one cell, one per paragraph, the counts left blank"),
    dict(family="underwriters-stacked", name="names-and-counts-stacked", src=UNICYCIVE, doc=UNICYCIVE_DOC,
         expect=underwriters, complete=["underwriter"],
         edits=[(SYNDICATE, syndicate("%s<BR>%s<BR>Total" % (ROTH, HUTTON), "2,730,000<BR>1,820,000<BR>4,550,000"))],
         what="the firms stacked in one cell beside their counts stacked in the next"),
    dict(family="underwriters-tagline", name="tagline-under-a-firm", src=UNICYCIVE, doc=UNICYCIVE_DOC,
         expect=underwriters, complete=["underwriter"],
         edits=[(SYNDICATE, syndicate("<P>%s</P><P><I>A Benchmark Company</I></P><P>%s</P><P>Total</P>"
                                      % (HUTTON, ROTH), "&nbsp;"))],
         what="a tagline printed under a firm's name in the stack"),
    dict(family="selling-holder-grouped", name="one-holder-percent-without-sign", src=FPS, doc=FPS_DOC,
         expect=selling_holders, complete=["selling_stockholder"],
         edits=[(r"\Z", ONE_HOLDER.replace("\\", "\\\\"), 1, "re")],
         what="a one-holder table under a grouped header, its percentage column printed without a sign"),
    dict(family="gross-proceeds-once", name="stated-in-a-relative-clause", src=NGNE, doc=NGNE_DOC,
         expect=offering_with(gross_proceeds=125000000, net_proceeds=None),
         edits=[(NGNE_TABLE, "", 1, "re"),
                (NGNE_SENTENCE, NGNE_SENTENCE + " The gross proceeds to us from this offering, which we expect to be "
                 "approximately $125.0 million, will fund our clinical programs.")],
         what="no pricing table; the gross proceeds stated once, through a relative clause"),
    dict(family="gross-proceeds-once", name="a-cap-on-expenses-is-no-proceeds", src=NGNE, doc=NGNE_DOC,
         expect=offering_with(gross_proceeds=None, net_proceeds=None),
         edits=[(NGNE_TABLE, "", 1, "re"),
                (NGNE_SENTENCE, NGNE_SENTENCE + " We expect to reimburse the underwriters for their expenses out of "
                 "the gross proceeds of this offering in an amount up to $150,000.")],
         what="no pricing table; the only amount after the gross proceeds is a cap on expenses"),
]
