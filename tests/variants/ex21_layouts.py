# Exhibit 21 lists laid out the ways other filers lay them out: the header
# setting the place before the name, the names grouped under place headings,
# names and places stacked in one cell each, the registrant's name on a line
# of the title, and lists of lines naming the place after the name.
import html
import re

SRC = LABELED + "10k/aapl-fy2024-10k-ex21"
DOC = "a10-kexhibit21109282024.htm"


def read():
    return open(SRC + "/" + DOC, encoding="utf-8").read()


def cell_text(cell):
    return html.unescape(re.sub(r"<[^>]+>", " ", cell)).split()


def table_and_rows():
    text = read()
    begin = text.index("<table")
    end = text.index("</table>", begin) + len("</table>")
    table = text[begin:end]
    rows = []
    for row in re.findall(r"<tr>(.*?)</tr>", table, re.S):
        cells = [" ".join(cell_text(c)) for c in re.findall(r"<td[^>]*>(.*?)</td>", row, re.S)]
        cells = [c for c in cells if c]
        if len(cells) == 2 and not cells[0].lower().startswith("jurisdiction"):
            rows.append((cells[0], cells[1]))
    return table, rows


TABLE, ROWS = table_and_rows()


def esc(s):
    return html.escape(s, quote=False)


def subsidiaries(ex):
    return [x for x in ex if x["table"] == "subsidiary"]


def new_table(body):
    return "<table>" + body + "</table>"


def place_first():
    body = "<tr><td><b>Jurisdiction of Incorporation</b></td><td><b>Name of Subsidiary</b></td></tr>"
    body += "".join("<tr><td>%s</td><td>%s</td></tr>" % (esc(p), esc(n)) for n, p in ROWS)
    return new_table(body)


def place_first_with_spacers():
    body = ("<tr><td><b>State or Other Jurisdiction</b></td><td>&#160;</td><td><b>Ownership</b></td><td>&#160;</td>"
            "<td><b>Entity</b></td></tr>")
    body += "".join("<tr><td>%s</td><td>&#160;</td><td>100%%</td><td>&#160;</td><td>%s</td></tr>" % (esc(p), esc(n))
                    for n, p in ROWS)
    return new_table(body)


def grouped(spread):
    places = []
    for _, p in ROWS:
        if p not in places:
            places.append(p)
    body = "<tr><td><b>Name</b></td><td><b>Percent Owned</b></td></tr>"
    for place in places:
        if spread:
            body += '<tr><td colspan="2"><b>%s</b></td></tr>' % esc(place)
        else:
            body += "<tr><td><u>%s:</u></td><td></td></tr>" % esc(place)
        body += "".join("<tr><td>%s</td><td>100%%</td></tr>" % esc(n) for n, p in ROWS if p == place)
    return new_table(body)


def stacked():
    names = "<br>".join(esc(n) for n, _ in ROWS)
    places = "<br>".join(esc(p) for _, p in ROWS)
    return new_table("<tr><td>Name</td><td>Jurisdiction</td></tr><tr><td>%s</td><td>%s</td></tr>" % (names, places))


def lines(form):
    return "".join("<p>%s</p>" % esc(form % (n, p)) for n, p in ROWS)


VARIANTS = [
    dict(family="ex21-columns", name="place-before-name", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, place_first())],
         what="the header names the place's column before the name's"),
    dict(family="ex21-columns", name="place-percent-name-with-spacers", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, place_first_with_spacers())],
         what="place, an ownership column and the name, with spacer cells between"),
    dict(family="ex21-place-headings", name="spread-heading-rows", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, grouped(True))],
         what="each place a heading row spread over the table, the names under it without a place"),
    dict(family="ex21-place-headings", name="heading-in-the-name-column", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, grouped(False))],
         what="each place a heading in the name column ending in a colon"),
    dict(family="ex21-stacked", name="names-and-places-stacked", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, stacked())],
         what="every name in one cell and every place in the next, one per line"),
    dict(family="ex21-registrant", name="title-and-registrant-over-a-list-of-lines", src=SRC, doc=DOC,
         expect=subsidiaries, complete=["subsidiary"], edits=[(TABLE, lines("%s, %s"))],
         what="the list as lines under the title's two lines, the second the registrant's name"),
    dict(family="ex21-registrant", name="registrant-row-marked", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"],
         edits=[(TABLE, new_table("<tr><td>Apple Inc. (Registrant)</td><td>California, U.S.</td></tr>") +
                 TABLE)],
         what="the registrant listed first, marked as such, above the table"),
    dict(family="ex21-lines", name="organized-under-the-laws-of", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, lines("%s, organized under the laws of %s"))],
         what="each line names the law the entity is organised under"),
    dict(family="ex21-lines", name="place-in-parentheses", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, lines("%s (%s)"))],
         what="each line gives the place in parentheses after the name"),
    dict(family="ex21-lines", name="place-after-a-dash", src=SRC, doc=DOC, expect=subsidiaries,
         complete=["subsidiary"], edits=[(TABLE, lines("%s \u2014 %s"))],
         what="each line gives the place after a dash"),
]
