# Variants of labelled current reports whose item headings are laid out or
# referred to as other filers do; LABELED is set by the scorer before this runs.
L = LABELED + "8k/"

CAT = L + "cat-2022-q1-earnings"; CATD = "cat-20220428.htm"
CAT_REF = "A copy of the press release is attached hereto as Exhibit 99.1 and incorporated into this Item 2.02 by reference."
F = L + "f-2025-502-cfo-appointment"; FD = "f-20250205.htm"
F_START = "approved the appointment of Sherry House as Chief Financial Officer of the Company, effective February 6, 2025."
CRM = L + "crm-2025-507-votes-502-plan"; CRMD = "crm-20250605.htm"
CRM_END = "(the &#8220;Proxy Statement&#8221;), and the final voting results are set forth below:"
M = L + "m-2025-502-separation-agreement"; MD = "n-20251208.htm"
SP = '<span style="color:#000000;font-family:\'Times New Roman\',serif;font-size:11pt;font-weight:700;line-height:112%">'
M_HEAD = ("Item 5.02.         Departure of Directors or Certain Officers; Election of Directors; Appointment </span></div><div>" + SP +
          "                         of Certain Officers; Compensatory Arrangements of Certain Officers.</span>")
JPM = L + "jpm-2025-502-coo-succession"; JPMD = "d919473d8k.htm"
CAT_NEXT = ("Item 2.02 by reference.</span></div><div><span style=\"color:#000000;font-family:'Arial Narrow',sans-serif;"
            "font-size:11pt;font-weight:700;line-height:120%\">Item 7.01. Regulation FD Disclosure")
SO = L + "so-2005-q4-earnings-text"; SOD = "yearend048k.txt"
SO_COPY = "A copy of this release is being furnished as Exhibit 99.01 to this Current\nReport on Form 8-K."
SO_BEHALF = "Accordingly, this report is also being furnished on behalf of each such\nregistrant."


def events(ex):
    return [x for x in ex if x["table"] == "corporate_event"]


VARIANTS = [
 # Another item's sentence names an item before that item's own heading.
 dict(family="8k-item-cross-reference", name="base", src=CAT, doc=CATD, edits=[], expect=events, complete=["corporate_event"]),
 dict(family="8k-item-cross-reference", name="v1-described-below-ends-sentence", src=CAT, doc=CATD, expect=events,
      complete=["corporate_event"], what="'described below in Item 9.01.' then a capitalised sentence",
      edits=[(CAT_REF, "A copy of the press release is attached hereto as Exhibit 99.1, described below in Item 9.01. It is incorporated into this Item 2.02 by reference.")]),
 dict(family="8k-item-cross-reference", name="v2-see-item-with-title", src=F, doc=FD, expect=events,
      complete=["corporate_event"], what="'(see Item 7.01 Regulation FD Disclosure and ...)' in the 5.02 text",
      edits=[(F_START, F_START + " The Company announced the appointment in a news release (see Item 7.01 Regulation FD Disclosure and Exhibit 99).")]),
 dict(family="8k-item-cross-reference", name="v3-under-item-before-heading", src=CRM, doc=CRMD, expect=events,
      complete=["corporate_event"], what="'described under Item 5.02 Compensatory Arrangements, which follows' in the 5.07 text",
      edits=[(CRM_END, "(the &#8220;Proxy Statement&#8221;); the amended plan the stockholders approved is described under Item 5.02 Compensatory Arrangements, which follows. The final voting results are set forth below:")]),
 # A plain-text report whose sentence wraps so that a reference opens a line.
 dict(family="8k-item-reference-wrapped", name="base", src=SO, doc=SOD, edits=[], expect=events,
      complete=["corporate_event"]),
 dict(family="8k-item-reference-wrapped", name="v1-under-then-item-with-title", src=SO, doc=SOD, expect=events,
      complete=["corporate_event"], what="'... listed under' / 'Item 9.01 Financial Statements and Exhibits, to ...'",
      edits=[(SO_COPY, "A copy of this release is being furnished as Exhibit 99.01, listed under\n"
              "Item 9.01 Financial Statements and Exhibits, to this Current Report on Form 8-K.")]),
 dict(family="8k-item-reference-wrapped", name="v2-described-in-then-item-ending-sentence", src=SO, doc=SOD,
      expect=events, complete=["corporate_event"], what="'... as described in' / 'Item 7.01. The exhibits ...'",
      edits=[(SO_BEHALF, "Accordingly, this report is also being furnished on behalf of each such\n"
              "registrant, as the Company's outlook for 2005 is furnished as described in\n"
              "Item 7.01. The exhibits are furnished, not filed.")]),
 dict(family="8k-item-reference-wrapped", name="v3-see-item-opening-a-sentence", src=SO, doc=SOD, expect=events,
      complete=["corporate_event"], what="'See Item 9.01.' after a sentence, then another",
      edits=[(SO_BEHALF, SO_BEHALF + " See Item 9.01. The exhibits are furnished, not filed.")]),
 # A sentence broken by <br> inside its block so that a reference opens the
 # line; a heading after a <br> that ends a sentence is still one.
 dict(family="8k-item-reference-after-a-line-break", name="base", src=CAT, doc=CATD, edits=[], expect=events,
      complete=["corporate_event"]),
 dict(family="8k-item-reference-after-a-line-break", name="v1-under-then-item-with-title", src=CAT, doc=CATD,
      expect=events, complete=["corporate_event"], what="'... furnished under<br/>Item 8.01 Other Events on ...'",
      edits=[(CAT_REF, CAT_REF + " The dividend declared with these results is described in the report the "
              "Company furnished under<br/>Item 8.01 Other Events on April 13, 2022.")]),
 dict(family="8k-item-reference-after-a-line-break", name="v2-running-word-then-item-with-title", src=F, doc=FD,
      expect=events, complete=["corporate_event"], what="'... as contemplated by<br/>Item 8.01 Other Events and ...'",
      edits=[(F_START, F_START + " The Company will describe her compensation arrangements in an amendment to this "
              "report, as contemplated by<br/>Item 8.01 Other Events and the instructions to the form.")]),
 dict(family="8k-item-reference-after-a-line-break", name="v3-heading-after-a-sentence-and-a-break", src=CAT,
      doc=CATD, expect=events, complete=["corporate_event"],
      what="the 7.01 heading after '... by reference.<br/>' in the 2.02 text's block",
      edits=[(CAT_NEXT, CAT_NEXT.replace("</span></div><div><span", "<br/></span><span"))]),
 # A heading wrapped over three blocks, as other filer agents break it.
 dict(family="8k-item-heading-three-blocks", name="base", src=M, doc=MD, edits=[], expect=events),
 dict(family="8k-item-heading-three-blocks", name="v1-lower-case-then-semicolon", src=M, doc=MD, expect=events,
      what="'... Appointment' / 'of Certain Officers;' / 'Compensatory Arrangements ...'",
      edits=[(M_HEAD, "Item 5.02.         Departure of Directors or Certain Officers; Election of Directors; Appointment </span></div><div>" + SP +
              "of Certain Officers; </span></div><div>" + SP + "Compensatory Arrangements of Certain Officers.</span>")]),
 dict(family="8k-item-heading-three-blocks", name="v2-official-title-in-three-breaks", src=M, doc=MD, expect=events,
      what="the official title broken mid-phrase twice, with line breaks",
      edits=[(M_HEAD, "Item 5.02.         Departure of Directors or Certain Officers; Election</span></div><div>" + SP +
              "of Directors; Appointment of Certain Officers; Compensatory<br/>Arrangements of Certain Officers.</span>")]),
 dict(family="8k-item-heading-three-blocks", name="v3-title-cell-in-three-paragraphs", src=JPM, doc=JPMD, expect=events,
      what="the title in its own cell, written as three paragraphs",
      edits=[("Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain Officers; Compensatory Arrangements of Certain Officers",
              "Departure of Directors or Certain Officers;</p><p>Election of Directors; Appointment of Certain Officers;</p><p>Compensatory Arrangements of Certain Officers", 1)]),
]
