# Schedule 13D/13G cover rows written as other filers write them: the percent
# of the class with the word for its sign or none, a count cell holding only a
# reference to an item or row, a blank aggregate beside a percent above 0.
import os
S = os.path.join(LABELED, "sc13d", "solarcity-musk-2012"); SD = "d457434dsc13d.htm"
Y = os.path.join(LABELED, "sc13g", "yelp-levchin-2013"); YD = "d487108dsc13g.htm"
V = os.path.join(LABELED, "sc13g", "livent-millennium-2024"); VD = "sc13g-document.html"

COUNTS = ("aggregate_amount", "sole_voting_power", "shared_voting_power", "sole_dispositive_power",
          "shared_dispositive_power", "percent_of_class")


def exp(**over):
    """The cover's counts and percent as labelled, with `over` in their place."""
    def f(ex):
        out = []
        for e in ex:
            if e["table"] != "activist_filing":
                continue
            e = dict(e)
            v = {k: x for k, x in e["values"].items() if k in COUNTS}
            v.update(over)
            e["values"] = v
            out.append(e)
        return out
    return f


# The value paragraph under a caption in the solarcity and yelp covers.
def value_after(caption, value):
    return (caption + '</FONT></P>\n<P STYLE="font-size:12px;margin-top:0px;margin-bottom:0px">&nbsp;</P> '
            '<P STYLE="margin-top:0px;margin-bottom:1px"><FONT STYLE="font-family:Times New Roman" SIZE="3">' + value)


S_PCT = 'SIZE="3">28.34%</FONT><FONT\nSTYLE'
Y_PCT = 'SIZE="3">24.2%</FONT><FONT\nSTYLE'
S_SOLE = value_after("SOLE VOTING POWER", "20,724,991 shares")
Y_SOLE = value_after("Sole Voting Power", "6,527,090 shares")
Y_DISP = value_after("Sole Dispositive Power", "6,527,090 shares")
S_AGG = ('AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</FONT></P> <P STYLE="font-size:12px;'
         'margin-top:0px;margin-bottom:0px">&nbsp;</P>\n<P STYLE="margin-top:0px;margin-bottom:1px"><FONT '
         'STYLE="font-family:Times New Roman" SIZE="3">20,724,991 shares')
Y_AGG = ('Aggregate Amount Beneficially Owned by Each Reporting Person</FONT></P> <P STYLE="font-size:12px;'
         'margin-top:0px;margin-bottom:0px">&nbsp;</P>\n<P STYLE="margin-top:0px;margin-bottom:1px"><FONT '
         'STYLE="font-family:Times New Roman" SIZE="3">6,527,090\nshares')

VARIANTS = [
    dict(family="cover-percent-in-words", name="base", src=S, doc=SD, edits=[], expect=exp()),
    dict(family="cover-percent-in-words", name="v1-13d-word-percent", src=S, doc=SD, expect=exp(),
         edits=[(S_PCT, S_PCT.replace("28.34%", "28.34 percent"))], what="the 13D cover's percent as '<n> percent'"),
    dict(family="cover-percent-in-words", name="v2-13g-word-per-cent", src=Y, doc=YD, expect=exp(),
         edits=[(Y_PCT, Y_PCT.replace("24.2%", "24.2 per cent"))], what="the 13G cover's percent as '<n> per cent'"),
    dict(family="cover-percent-in-words", name="v3-13g-capitalised-word", src=V, doc=VD, expect=exp(),
         edits=[("(9)<BR><BR>&nbsp;0.0%", "(9)<BR><BR>&nbsp;0.0 Percent", 4)],
         what="four covers' percents as '<n> Percent'"),
    dict(family="cover-percent-in-words", name="v4-13g-bare-figure", src=Y, doc=YD, expect=exp(),
         edits=[(Y_PCT, Y_PCT.replace("24.2%", "24.2"))], what="the 13G cover's percent as a bare figure in its cell"),
    dict(family="cover-count-a-reference", name="base", src=Y, doc=YD, edits=[], expect=exp()),
    dict(family="cover-count-a-reference", name="v1-13d-sole-voting-see-item", src=S, doc=SD,
         expect=exp(sole_voting_power=None), edits=[(S_SOLE, S_SOLE.replace("20,724,991 shares", "See Item 5"))],
         what="a power cell holding only a reference to an item"),
    dict(family="cover-count-a-reference", name="v2-13g-sole-dispositive-see-item", src=Y, doc=YD,
         expect=exp(sole_dispositive_power=None),
         edits=[(Y_DISP, Y_DISP.replace("6,527,090 shares", "See Item 4(a)"))],
         what="a power cell holding only a reference to an item part"),
    dict(family="cover-blank-aggregate", name="base", src=S, doc=SD, edits=[], expect=exp()),
    dict(family="cover-blank-aggregate", name="v1-13d-blank-aggregate", src=S, doc=SD,
         expect=exp(aggregate_amount=None), edits=[(S_AGG, S_AGG.replace("20,724,991 shares", "&nbsp;"))],
         what="the aggregate cell blank, the powers stated"),
    dict(family="cover-blank-aggregate", name="v2-13g-powers-referenced-aggregate-blank", src=Y, doc=YD,
         expect=exp(aggregate_amount=None, sole_voting_power=None, sole_dispositive_power=None),
         edits=[(Y_AGG, Y_AGG.replace("6,527,090\nshares", "&nbsp;")),
                (Y_SOLE, Y_SOLE.replace("6,527,090 shares", "See Item 4")),
                (Y_DISP, Y_DISP.replace("6,527,090 shares", "See Item 4"))],
         what="the aggregate cell blank beside a percent above 0, the powers given by reference"),
]
