# Holder tables of large proxies written the ways other filers write them: a
# heading over the count and the units, the group's line and its mark, columns
# per share class, a line per class, a name cell wrapping onto an address.
import re

DEF = LABELED + "def14a/"


def read(folder, doc):
    return open(DEF + folder + "/" + doc, encoding="utf-8", errors="surrogateescape").read()


def holders(ex):
    # A person id keeps a name's letters and drops the hyphens within a name
    # ("Desmond-Hellmann" gives "desmondhellmann"): a dash of a label's
    # pattern may be no dash of the id.
    out = []
    for x in ex:
        if x["table"] != "holding":
            continue
        if "person_nid" in x["match"]:
            x = dict(x, match=dict(x["match"], person_nid=x["match"]["person_nid"].replace("-", "-?")))
        out.append(x)
    return out


def with_holder(nid, **values):
    def f(ex):
        out = []
        for x in holders(ex):
            if x["match"].get("person_nid") == nid:
                x = dict(x, values=dict(x["values"], **values))
            out.append(x)
        return out
    return f


# The directors' table: "Number of Shares or Units" over "Common Stock" and
# "Stock Units", each footnote mark raised in a cell of its own.
PFE, PFE_DOC = DEF + "pfe-2026", "pfe-20260312.htm"
_pfe = read("pfe-2026", PFE_DOC)
_u = _pfe.find(">Number of Shares or Units<")
UNITS = _pfe[_pfe.rfind("<table", 0, _u):_pfe.find("</table>", _u) + len("</table>")]
assert _pfe.count(UNITS) == 1
_SPAN_ROW = re.search(r'<tr><td colspan="3"[^>]*/><td colspan="15".*?</tr>', UNITS, re.S).group(0)
RAISED = re.compile(r"position:relative;top:-[\d.]+pt;vertical-align:baseline")
MARK_CELL = re.compile(r'&#160;</span></td>(<td[^>]*/>)<td colspan="3"([^>]*)><div[^>]*><span[^>]*>(\(\d+\))(?:&#160;)?'
                       r'</span></div></td>')
U = dict(src=PFE, doc=PFE_DOC, expect=holders)

# The group's line with its raised mark.
JPM, JPM_DOC = DEF + "jpm-2026", "jpm-20260402.htm"
_jpm = read("jpm-2026", JPM_DOC)
_g = _jpm.find("as a group (21 persons)</span><span")
GROUP = _jpm[_g:_jpm.find("</span>", _jpm.find("<span", _g + 10)) + len("</span>")]
assert _jpm.count(GROUP) == 1 and GROUP.endswith(">3</span>")
G = dict(src=JPM, doc=JPM_DOC, expect=holders, complete=["holding"])

# Columns per class: Common Stock Shares | % | Class B Shares | %.
EXPE, EXPE_DOC = DEF + "expe-2020", "expe2020proxystatement.htm"
_expe = read("expe-2020", EXPE_DOC)
_d = _expe.find("12,799,999")
DILLER = _expe[_expe.rfind("<tr", 0, _d):_expe.find("</tr>", _d) + len("</tr>")]
assert _expe.count(DILLER) == 1
_cells = re.findall(r"<td.*?</td>", DILLER, re.S)


def diller_common(new_count, new_percent):
    row = DILLER.replace(_cells[1], re.sub(r"523,595", new_count, _cells[1]))
    return row.replace(_cells[2], re.sub(r"\*", new_percent, _cells[2]))


C = dict(src=EXPE, doc=EXPE_DOC, complete=["holding"])

# A line per class, the name spanning them.
PARA, PARA_DOC = DEF + "para-2025", "ny20047871x1_def14a.htm"
_para = read("para-2025", PARA_DOC)
_n = _para.find("846 University")
NAT = _para[_para.rfind("<tr", 0, _n):_para.find("</tr>", _para.find("</tr>", _n) + 5) + len("</tr>")]
assert _para.count(NAT) == 1
_m = _para.find(">Judith A. McHale<", _para.find("Title of Security"))
MCHALE = _para[_para.rfind("<tr", 0, _m):_para.find("</tr>", _m) + len("</tr>")]
assert _para.count(MCHALE) == 1


def address_in_row_below(rows):
    # The name cell spans one row: its address lines move to a name cell of
    # their own in the class line below.
    first, second = rows.split("</tr>", 1)
    name_cell = re.search(r'<td rowspan="2"[^>]*><div class="BRDSX_fpara".*?</td>', first, re.S).group(0)
    only_name = re.sub(r"<br/></div><div.*</div></td>$", "</div></td>", name_cell, flags=re.S)
    first = first.replace(name_cell, only_name).replace(' rowspan="2"', "")
    below = ('<td><div>&#8194;</div></td><td><div class="BRDSX_fpara">846 University Avenue, Norwood, MA 02062'
             "</div></td><td><div>&#8194;</div></td>")
    return first + "</tr>" + second.replace("<tr>", "<tr>" + below, 1)


P = dict(src=PARA, doc=PARA_DOC, expect=holders, complete=["holding"])

VARIANTS = [
    dict(U, family="holder-units", name="base", edits=[]),
    dict(U, family="holder-units", name="v1-marks-glued-to-counts",
         edits=[(UNITS, MARK_CELL.sub(r"\3</span></td>\1<td colspan=\"3\"\2/>", UNITS))],
         what="each mark glued after its count as plain text, its own cell left empty"),
    dict(U, family="holder-units", name="v2-marks-plain-in-own-cells", edits=[(UNITS, RAISED.sub("", UNITS))],
         what="the marks in cells of their own, not raised"),
    dict(U, family="holder-units", name="v3-no-heading-over-the-columns", edits=[(_SPAN_ROW, "")],
         what="no \"Number of Shares or Units\" row over the two columns"),
    dict(U, family="holder-units", name="v4-heading-reworded",
         edits=[(">Number of Shares or Units<", ">Shares and Stock Units Beneficially Owned<")],
         what="the heading over both columns names units and beneficial ownership"),
    dict(G, family="holder-group", name="base", edits=[]),
    dict(G, family="holder-group", name="v1-mark-glued-plain", edits=[(GROUP, "as a group (21 persons)3</span>")],
         what="the group's mark a plain digit glued to its closing parenthesis"),
    dict(G, family="holder-group", name="v2-mark-in-parentheses", edits=[(GROUP, "as a group (21 persons)(3)</span>")],
         what="the group's mark in parentheses, glued"),
    dict(G, family="holder-group", name="v3-line-at-length",
         edits=[("All directors, nominees and current executive officers as a group (21 persons)",
                 "All current directors, director nominees and current executive officers of the Firm, taken "
                 "together as a group (21 persons)")],
         what="the group's line written at length, over 100 characters"),
    dict(C, family="holder-classes", name="base", edits=[], expect=holders),
    dict(C, family="holder-classes", name="v1-class-b-only-dashes", edits=[(DILLER, diller_common("&#8212;", "&#8212;"))],
         expect=with_holder("diller", shares=12799999, percent_of_class=100.0),
         what="a holder printing dashes for Class A: its Class B count and percent, never 0"),
    dict(C, family="holder-classes", name="v2-class-b-only-empty", edits=[(DILLER, diller_common("", ""))],
         expect=with_holder("diller", shares=12799999, percent_of_class=100.0),
         what="a holder leaving its Class A cells empty: its Class B count and percent"),
    dict(P, family="holder-class-lines", name="base", edits=[]),
    dict(P, family="holder-class-lines", name="v1-address-on-the-class-line", edits=[(NAT, address_in_row_below(NAT))],
         what="the name cell spans one line; the Class B line names the address: no holder named after it"),
    dict(P, family="holder-class-lines", name="v2-class-a-dash", expect=with_holder("mchale", shares=46372),
         edits=[(MCHALE, MCHALE.replace("3,017<sup>(5)</sup>", "&#8212;").replace(">*<", ">&#8212;<"))],
         what="a holder printing a dash for Class A: its Class B count"),
]
