// Hand-written ownership documents shared by the Form 3/4/5 tests and the
// reader's randomized pass.
#pragma once

#include <string>
#include <string_view>

namespace form4_fixtures {

// A Form 4 with a non-derivative table (two sales, one holding), a derivative
// table and footnotes; the first sale's price is in cents and its footnote
// gives the range, the second's is in range.
inline constexpr std::string_view FORM4 = R"(<?xml version="1.0"?>
<ownershipDocument>
    <schemaVersion>X0508</schemaVersion>
    <documentType>4</documentType>
    <periodOfReport>2024-03-15</periodOfReport>
    <notSubjectToSection16>0</notSubjectToSection16>
    <issuer>
        <issuerCik>0000123456</issuerCik>
        <issuerName>Acme Widgets &amp; Co</issuerName>
        <issuerTradingSymbol>ACME</issuerTradingSymbol>
    </issuer>
    <reportingOwner>
        <reportingOwnerId>
            <rptOwnerCik>0001000001</rptOwnerCik>
            <rptOwnerName>Doe Jane</rptOwnerName>
        </reportingOwnerId>
        <reportingOwnerAddress>
            <rptOwnerStreet1>1 Main Street</rptOwnerStreet1>
            <rptOwnerCity>SPRINGFIELD</rptOwnerCity>
        </reportingOwnerAddress>
        <reportingOwnerRelationship>
            <isDirector>0</isDirector>
            <isOfficer>1</isOfficer>
            <isTenPercentOwner>false</isTenPercentOwner>
            <isOther>0</isOther>
            <officerTitle>Chief Financial Officer</officerTitle>
        </reportingOwnerRelationship>
    </reportingOwner>
    <aff10b5One>1</aff10b5One>
    <nonDerivativeTable>
        <nonDerivativeTransaction>
            <securityTitle>
                <value>Common Stock</value>
            </securityTitle>
            <transactionDate>
                <value>2024-03-15</value>
            </transactionDate>
            <transactionCoding>
                <transactionFormType>4</transactionFormType>
                <transactionCode>S</transactionCode>
                <equitySwapInvolved>0</equitySwapInvolved>
            </transactionCoding>
            <transactionAmounts>
                <transactionShares>
                    <value>1500</value>
                </transactionShares>
                <transactionPricePerShare>
                    <value>0.01</value>
                    <footnoteId id="F1"/>
                </transactionPricePerShare>
                <transactionAcquiredDisposedCode>
                    <value>D</value>
                </transactionAcquiredDisposedCode>
            </transactionAmounts>
            <postTransactionAmounts>
                <sharesOwnedFollowingTransaction>
                    <value>20000</value>
                </sharesOwnedFollowingTransaction>
            </postTransactionAmounts>
            <ownershipNature>
                <directOrIndirectOwnership>
                    <value>D</value>
                </directOrIndirectOwnership>
            </ownershipNature>
        </nonDerivativeTransaction>
        <nonDerivativeTransaction>
            <securityTitle>
                <value>Common Stock</value>
            </securityTitle>
            <transactionDate>
                <value>2024-03-15</value>
            </transactionDate>
            <transactionCoding>
                <transactionFormType>4</transactionFormType>
                <transactionCode>S</transactionCode>
                <equitySwapInvolved>0</equitySwapInvolved>
            </transactionCoding>
            <transactionAmounts>
                <transactionShares>
                    <value>500</value>
                </transactionShares>
                <transactionPricePerShare>
                    <value>12.25</value>
                    <footnoteId id="F1"/>
                </transactionPricePerShare>
                <transactionAcquiredDisposedCode>
                    <value>D</value>
                </transactionAcquiredDisposedCode>
            </transactionAmounts>
            <postTransactionAmounts>
                <sharesOwnedFollowingTransaction>
                    <value>19500</value>
                </sharesOwnedFollowingTransaction>
            </postTransactionAmounts>
            <ownershipNature>
                <directOrIndirectOwnership>
                    <value>D</value>
                </directOrIndirectOwnership>
            </ownershipNature>
        </nonDerivativeTransaction>
        <nonDerivativeHolding>
            <securityTitle>
                <value>Common Stock</value>
            </securityTitle>
            <postTransactionAmounts>
                <sharesOwnedFollowingTransaction>
                    <value>3000</value>
                    <footnoteId id="F2"/>
                </sharesOwnedFollowingTransaction>
            </postTransactionAmounts>
            <ownershipNature>
                <directOrIndirectOwnership>
                    <value>I</value>
                </directOrIndirectOwnership>
                <natureOfOwnership>
                    <value>By trust</value>
                </natureOfOwnership>
            </ownershipNature>
        </nonDerivativeHolding>
    </nonDerivativeTable>
    <derivativeTable>
        <derivativeTransaction>
            <securityTitle>
                <value>Stock Option (right to buy)</value>
            </securityTitle>
            <conversionOrExercisePrice>
                <value>10.00</value>
            </conversionOrExercisePrice>
            <transactionDate>
                <value>2024-03-14</value>
            </transactionDate>
            <transactionCoding>
                <transactionFormType>4</transactionFormType>
                <transactionCode>M</transactionCode>
                <equitySwapInvolved>0</equitySwapInvolved>
            </transactionCoding>
            <transactionAmounts>
                <transactionShares>
                    <value>2000</value>
                </transactionShares>
                <transactionPricePerShare>
                    <value>0</value>
                </transactionPricePerShare>
                <transactionAcquiredDisposedCode>
                    <value>D</value>
                </transactionAcquiredDisposedCode>
            </transactionAmounts>
            <exerciseDate>
                <footnoteId id="F3"/>
            </exerciseDate>
            <expirationDate>
                <value>2031-02-01</value>
            </expirationDate>
            <underlyingSecurity>
                <underlyingSecurityTitle>
                    <value>Common Stock</value>
                </underlyingSecurityTitle>
                <underlyingSecurityShares>
                    <value>2000</value>
                </underlyingSecurityShares>
            </underlyingSecurity>
            <postTransactionAmounts>
                <sharesOwnedFollowingTransaction>
                    <value>8000</value>
                </sharesOwnedFollowingTransaction>
            </postTransactionAmounts>
            <ownershipNature>
                <directOrIndirectOwnership>
                    <value>D</value>
                </directOrIndirectOwnership>
            </ownershipNature>
        </derivativeTransaction>
    </derivativeTable>
    <footnotes>
        <footnote id="F1">The price reported is a weighted average price. These shares were sold in multiple
            transactions at prices ranging from $12.10 to $12.50, inclusive.</footnote>
        <footnote id="F2">Held by the Doe Family Trust.</footnote>
        <footnote id="F3">The option vested in four equal annual installments.</footnote>
    </footnotes>
    <remarks>Exhibit 24 - Power of Attorney</remarks>
    <ownerSignature>
        <signatureName>/s/ John Roe, attorney-in-fact for Jane Doe</signatureName>
        <signatureDate>2024-03-18</signatureDate>
    </ownerSignature>
</ownershipDocument>
)";

// An ownership document around `body`, with the given type and CIKs (an empty
// text leaves the element out).
inline std::string ownership(std::string_view body, std::string_view type = "4",
                             std::string_view issuer_cik = "0000123456", std::string_view owner_cik = "0001000001") {
    // Starts with the XML declaration and opens the ownershipDocument root. Every part below goes
    // inside it, in a fixed order: documentType, issuer, reportingOwner, then the body.
    std::string doc = "<?xml version=\"1.0\"?>\n<ownershipDocument>\n";
    // An empty type drops the documentType element entirely, so a test can build a document that
    // declares no form type. The default 4 matches the FORM4 fixture.
    if (!type.empty()) doc += "<documentType>" + std::string(type) + "</documentType>\n";
    // The issuer element is always written; only its CIK is optional, and its issuerName is fixed.
    doc += "<issuer>";
    // The default issuer CIK is the one FORM4 uses, so documents from both sources name the same
    // issuer unless a test passes another.
    if (!issuer_cik.empty()) doc += "<issuerCik>" + std::string(issuer_cik) + "</issuerCik>";
    doc += "<issuerName>Acme</issuerName></issuer>\n<reportingOwner><reportingOwnerId>";
    // An empty owner_cik leaves rptOwnerCik out while reportingOwnerId and the owner name stay.
    // For example, ownership("", "4", "", "") gives an issuer with only issuerName and an owner
    // with only rptOwnerName.
    if (!owner_cik.empty()) doc += "<rptOwnerCik>" + std::string(owner_cik) + "</rptOwnerCik>";
    doc += "<rptOwnerName>Doe Jane</rptOwnerName></reportingOwnerId></reportingOwner>\n";
    // The body is appended verbatim, with no escaping, after reportingOwner. It must already be
    // markup: a bare & or < in it makes the whole document malformed.
    doc += body;
    // Closes the root so the result is one complete document, whatever the body holds.
    doc += "\n</ownershipDocument>\n";
    return doc;
}

}  // namespace form4_fixtures
