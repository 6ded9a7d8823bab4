# Schedule 13D/13G cover rows as other filers set them: a row's value read
# only from its own row. A blank value (an empty cell or paragraph, "&nbsp;",
# "None") stays empty beside the next row's number, wherever that number
# stands; a footnote mark glued to a count's last group is cut.
import os

L = LABELED
P = '<P STYLE="font-size:12px;margin-top:0px;margin-bottom:0px">&nbsp;</P> <P STYLE="margin-top:0px;margin-bottom:1px">'
F = '<FONT STYLE="font-family:Times New Roman" SIZE="3">'

# A 13D: the row number in a cell of its own, caption and value in the next
# cell as paragraphs; its front matter speaks of Schedule 13G.
SOLAR = L + "sc13d/solarcity-musk-2012"
SOLAR_DOC = "d457434dsc13d.htm"
SOLAR_SD = 'SOLE DISPOSITIVE POWER</FONT></P>\n' + P + F + '20,724,991 shares</FONT>'
SOLAR_SHD = 'SHARED DISPOSITIVE POWER</FONT></P>\n' + P + F + '0 shares</FONT>'
SOLAR_AGG = ('AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</FONT></P> '
             '<P STYLE="font-size:12px;margin-top:0px;margin-bottom:0px">&nbsp;</P>\n'
             '<P STYLE="margin-top:0px;margin-bottom:1px">' + F + '20,724,991 shares</FONT>')
SOLAR_CIT = 'ORGANIZATION</FONT></P> ' + P + F + 'United States</FONT>'

# A 13G: numbers written "6." in cells of their own, the value a paragraph
# under the caption.
YELP = L + "sc13g/yelp-levchin-2013"
YELP_DOC = "d487108dsc13g.htm"
YELP_SHV = 'Shared Voting Power</FONT></P>\n' + P + F + 'Not applicable.</FONT>'
YELP_SHD = 'Shared Dispositive Power</FONT></P>\n' + P + F + 'Not applicable.</FONT>'
YELP_SD = ('Sole Dispositive Power</FONT></P>\n' + P + F + '6,527,090 shares</FONT><FONT STYLE="font-family:Times New '
           'Roman" SIZE="1"><SUP\nSTYLE="vertical-align:baseline; position:relative; bottom:.8ex">(1)</SUP></FONT>')

# A 13G whose numbers stand bare in cells of their own and whose value
# follows the caption after two line breaks in one cell (three persons).
LIVENT = L + "sc13g/livent-millennium-2024"
LIVENT_DOC = "sc13g-document.html"
LIVENT_SHV = '&nbsp;SHARED VOTING POWER<BR><BR>&nbsp;-0- (See Item 4(a))'

# A 13G set as preformatted text: "(6) Shared voting power", the value two
# lines below.
TRINITY = L + "sc13g/trinity-blackrock-2024-a3"
TRINITY_DOC = "sc13g-with-text.html"
TRINITY_SHV = "(6) Shared voting power\n\n 0\n"

# A 13G whose counts carry a note in words after them.
TESLA = L + "sc13g/tesla-musk-2011"
TESLA_DOC = "dsc13g.htm"
TESLA_SHV = '&nbsp;&nbsp;&nbsp;&nbsp;28,356,418 (See Item 4(a) below)</FONT></P></TD></TR>\n<TR>\n<TD VALIGN="bottom" STYLE="BORDER-LEFT:1px solid #000000; BORDER-BOTTOM:1px solid #000000"><FONT SIZE="1">&nbsp;&nbsp;</FONT></TD>\n<TD VALIGN="top" STYLE="BORDER-BOTTOM:1px solid #000000"><FONT STYLE="font-family:Times New Roman" SIZE="2">7.'

COUNTS = ("aggregate_amount", "sole_voting_power", "shared_voting_power", "sole_dispositive_power",
          "shared_dispositive_power", "percent_of_class", "citizenship")


def rows(**over):
    """The cover rows of the folder's persons, with `over` in each."""
    def f(ex):
        out = []
        for e in ex:
            if e["table"] != "activist_filing":
                continue
            v = {k: x for k, x in e["values"].items() if k in COUNTS}
            v.update(over)
            out.append(dict(e, values=v))
        return out
    return f


BLANK = [None, 0]

# The same covers with their row numbers taken out: a count alone in its
# cell or paragraph is its row's value even when it equals the number of the
# row after it in the form's numbering.
LIVENT_NO_NUMBERS = (r'<B><FONT size=2>\d+</FONT></B>', '', 48, 're')
LIVENT_SV = '&nbsp;SOLE VOTING POWER<BR><BR>&nbsp;-0-'
LIVENT_SD = '&nbsp;SOLE DISPOSITIVE POWER<BR><BR>&nbsp;-0-'
LIVENT_AGG = 'PERSON<BR><BR>&nbsp;-0- (See Item 4(a))'
YELP_NO_NUMBERS = (r'(?<=SIZE="2">)(?:&nbsp;)*\d{1,2}\.(?=(?:&nbsp;)*</FONT></TD>)', '', 12, 're')

VARIANTS = [
    # Blank values before each kind of next row.
    dict(family="cover-row-own-value", name="13d-sole-dispositive-nbsp-before-10", src=SOLAR, doc=SOLAR_DOC,
         expect=rows(sole_dispositive_power=BLANK), edits=[(SOLAR_SD, SOLAR_SD.replace("20,724,991 shares", "&nbsp;"))]),
    dict(family="cover-row-own-value", name="13d-shared-dispositive-none-before-11", src=SOLAR, doc=SOLAR_DOC,
         expect=rows(), edits=[(SOLAR_SHD, SOLAR_SHD.replace("0 shares", "None"))]),
    dict(family="cover-row-own-value", name="13d-aggregate-empty-before-12", src=SOLAR, doc=SOLAR_DOC,
         expect=rows(aggregate_amount=BLANK), edits=[(SOLAR_AGG, SOLAR_AGG.replace("20,724,991 shares", ""))]),
    dict(family="cover-row-own-value", name="13d-citizenship-blank-before-side-caption", src=SOLAR, doc=SOLAR_DOC,
         expect=rows(citizenship=None), edits=[(SOLAR_CIT, SOLAR_CIT.replace("United States", "&nbsp;"))]),
    dict(family="cover-row-own-value", name="13g-shared-voting-nbsp-before-7", src=YELP, doc=YELP_DOC,
         expect=rows(shared_voting_power=BLANK), edits=[(YELP_SHV, YELP_SHV.replace("Not applicable.", "&nbsp;"))]),
    dict(family="cover-row-own-value", name="13g-shared-dispositive-none-before-9", src=YELP, doc=YELP_DOC,
         expect=rows(shared_dispositive_power=BLANK), edits=[(YELP_SHD, YELP_SHD.replace("Not applicable.", "None"))]),
    dict(family="cover-row-own-value", name="13g-bare-numbers-shared-voting-blank", src=LIVENT, doc=LIVENT_DOC,
         expect=rows(shared_voting_power=BLANK),
         edits=[(LIVENT_SHV, '&nbsp;SHARED VOTING POWER<BR><BR>&nbsp;', 4)]),
    dict(family="cover-row-own-value", name="13g-text-shared-voting-blank-line", src=TRINITY, doc=TRINITY_DOC,
         expect=rows(shared_voting_power=BLANK), edits=[(TRINITY_SHV, "(6) Shared voting power\n\n \n")]),
    # Covers that print no row numbers.
    dict(family="cover-row-unnumbered", name="13g-cells-no-numbers", src=LIVENT, doc=LIVENT_DOC,
         expect=rows(), edits=[LIVENT_NO_NUMBERS]),
    dict(family="cover-row-unnumbered", name="13g-cells-counts-equal-to-next-row-numbers", src=LIVENT, doc=LIVENT_DOC,
         expect=rows(sole_voting_power=6, sole_dispositive_power=8, aggregate_amount=10),
         edits=[LIVENT_NO_NUMBERS, (LIVENT_SV, LIVENT_SV.replace("-0-", "6"), 4),
                (LIVENT_SD, LIVENT_SD.replace("-0-", "8"), 4), (LIVENT_AGG, LIVENT_AGG.replace("-0-", "10"), 4)]),
    dict(family="cover-row-unnumbered", name="13g-paragraphs-counts-equal-to-next-row-numbers", src=YELP, doc=YELP_DOC,
         expect=rows(shared_voting_power=7, shared_dispositive_power=9),
         edits=[YELP_NO_NUMBERS, (YELP_SHV, YELP_SHV.replace("Not applicable.", "7")),
                (YELP_SHD, YELP_SHD.replace("Not applicable.", "9"))]),
    # Marks glued to a count's last group.
    dict(family="cover-row-glued-mark", name="13d-aggregate-two-digit-mark", src=SOLAR, doc=SOLAR_DOC,
         expect=rows(), edits=[(SOLAR_AGG, SOLAR_AGG.replace("20,724,991 shares", "20,724,99112 shares"))]),
    dict(family="cover-row-glued-mark", name="13d-sole-dispositive-mark", src=SOLAR, doc=SOLAR_DOC,
         expect=rows(), edits=[(SOLAR_SD, SOLAR_SD.replace("20,724,991 shares", "20,724,9912 shares"))]),
    dict(family="cover-row-glued-mark", name="13g-sole-dispositive-mark-for-raised-note", src=YELP, doc=YELP_DOC,
         expect=rows(), edits=[(YELP_SD, F.join([YELP_SD.split(F)[0], "6,527,0901 shares</FONT>"]))]),
    dict(family="cover-row-glued-mark", name="13g-shared-voting-mark-before-words", src=TESLA, doc=TESLA_DOC,
         expect=rows(), edits=[(TESLA_SHV, TESLA_SHV.replace("28,356,418 (See", "28,356,4181 (See"))]),
]
