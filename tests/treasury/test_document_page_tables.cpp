// The document page's two tables: which print "Ispis" runs for a caption,
// the NIP box and the Treasury layouts option, and the search filter of the
// request pages.

#include "treasury/DocumentDispatch.h"
#include "treasury/DocumentSearch.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using treasury::DocumentPrint;
using P = treasury::RequestFormPrint;

// The two posting orders in the table below are built directly from their What value, because they
// carry no form variant.
DocumentPrint form(P p)
{
    return {DocumentPrint::What::RequestForm, p};
}

// Only two captions, payment with commitment and commitment, run through the four combinations of
// the flags. The draft commitment gets three, and the other captions get one, with flag values
// that should make no difference to their print.
TEST(DocumentDispatch, TheCaptionTheNipBoxAndTheTreasuryOptionChooseThePrint)
{
    const QString payment = u"Zahtev za placanje sa preuzetom obavezom"_s;
    const QString commitment = u"Zahtev za preuzimanje obaveze"_s;
    const QString commitmentDraft = u"Zahtev za preuzimanje obaveze (privremeni)"_s;
    // A row's print is an optional: std::nullopt states that the caption has no print. That is a
    // different result from a DocumentPrint holding some default form, so a caller can tell an
    // unknown caption from a known one.
    const struct {
        QString caption;
        bool nip, treasury;
        std::optional<DocumentPrint> print;
    } cases[] = {
        {u"Zahtev za placanje bez preuzete obaveze"_s, true, true, form(P::PaymentWithoutCommitment)},
        {u"Zahtev za placanje bez preuzete obaveze (privremeni)"_s, false, false,
         form(P::PaymentWithoutCommitmentDraft)},
        // The Treasury layouts win whatever the box says.
        {payment, false, true, form(P::PaymentWithCommitmentTreasury)},
        {payment, true, true, form(P::PaymentWithCommitmentTreasury)},
        {payment, false, false, form(P::PaymentWithCommitment)},
        {payment, true, false, form(P::PaymentWithCommitmentNip)},
        {u"Zahtev za placanje sa preuzetom obavezom (privremeni)"_s, true, true, form(P::PaymentWithCommitmentDraft)},
        {u"Nalog za knjizenje pomocne knjige"_s, true, false, DocumentPrint{DocumentPrint::What::SubsidiaryPostingOrder}},
        {u"Nalog za knjizenje glavne knjige"_s, false, true, DocumentPrint{DocumentPrint::What::GeneralPostingOrder}},
        {u"Zahtev za transfer sredstava"_s, false, false, form(P::Transfer)},
        {u"Otkazivanje zahteva za placanje i transfer sredstava"_s, false, true, form(P::Cancellation)},
        {commitment, false, false, form(P::Commitment)},
        {commitment, true, false, form(P::CommitmentNip)},
        {commitment, false, true, form(P::CommitmentTreasury)},
        {commitment, true, true, form(P::CommitmentTreasury)},
        {commitmentDraft, false, false, form(P::CommitmentDraft)},
        {commitmentDraft, true, false, form(P::CommitmentDraftNip)},
        // A draft commitment prints as a draft also under the Treasury layouts.
        {commitmentDraft, true, true, form(P::CommitmentDraft)},
        {u"Zahtev za promenu preuzete obaveze"_s, false, false, form(P::CommitmentChange)},
        {u"Zahtev za promenu u aproprijaciji"_s, false, false, form(P::AppropriationChange)},
        {u"Zahtev za promenu kvote"_s, true, true, form(P::QuotaChange)},
        // Captions compare exactly; others print nothing.
        {u"zahtev za promenu kvote"_s, false, false, std::nullopt},
        {u"Nalog za kjnizenje glavne knjige"_s, false, false, std::nullopt},
        {QString(), false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        // Several rows share a caption and differ in the flags alone, so the trace adds the flags;
        // a failure could not be matched to its row otherwise.
        SCOPED_TRACE(c.caption.toStdString() + (c.nip ? " NIP" : "") + (c.treasury ? " Treasury" : ""));
        EXPECT_EQ(treasury::DispatchDocumentPrint(c.caption, c.nip, c.treasury), c.print);
    }
    // The predicate looks at the chosen variant, not at the option. CommitmentDraft can be chosen
    // while the Treasury option is on, and it still counts as an ordinary layout.
    EXPECT_TRUE(treasury::IsTreasuryLayout(P::CommitmentTreasury));
    EXPECT_TRUE(treasury::IsTreasuryLayout(P::PaymentWithCommitmentTreasury));
    EXPECT_FALSE(treasury::IsTreasuryLayout(P::CommitmentDraft));
}

// The filter has up to two parts: the condition for the user's own documents, passed in ready
// made, and a prefix match on the column that the caption and the item index select. With both
// present they are joined by " and "; with neither the filter is empty and restricts nothing.
TEST(DocumentSearch, RequestPagesSearchTheItemsColumnFromItsBeginningWithinOwnDocuments)
{
    // The condition brings its own parentheses, so it can be joined to the search part without
    // changing how either is evaluated.
    const QString own = u"(SifraPriprema = '7')"_s;
    // The item index has meaning only together with the caption. Item 1 is SifraKomitenta on the
    // commitment page, OpisRazloga on the quota page and BrojNaloga on the commitment-change page,
    // while item 5 of the transfer page is BrojZahteva.
    const struct {
        QString caption, own;
        int item;
        QString text, filter;
    } cases[] = {
        {u"Zahtev za preuzimanje obaveze"_s, own, 0, u"12"_s, own + u" and (BrojZahteva like '12*')"_s},
        {u"Zahtev za preuzimanje obaveze"_s, {}, 0, u"12"_s, u"(BrojZahteva like '12*')"_s},
        // An empty text leaves the own documents, or every row.
        {u"Zahtev za preuzimanje obaveze"_s, own, 0, {}, own},
        {u"Zahtev za preuzimanje obaveze"_s, {}, 1, {}, {}},
        {u"Zahtev za preuzimanje obaveze"_s, {}, 1, u"P1"_s, u"(SifraKomitenta like 'P1*')"_s},
        {u"Zahtev za placanje sa preuzetom obavezom"_s, {}, 1, u"P1"_s, u"(SifraKomitenta like 'P1*')"_s},
        {u"Zahtev za promenu u aproprijaciji"_s, {}, 1, u"Reb"_s, u"(OpisRazloga like 'Reb*')"_s},
        {u"Zahtev za promenu kvote"_s, own, 1, u"Reb"_s, own + u" and (OpisRazloga like 'Reb*')"_s},
        // The commitment-change page searches what its item says: the order number.
        {u"Zahtev za promenu preuzete obaveze"_s, {}, 1, u"4"_s, u"(BrojNaloga like '4*')"_s},
        {u"Zahtev za transfer sredstava"_s, {}, 5, u"9"_s, u"(BrojZahteva like '9*')"_s},
        // A quote typed stays inside the literal.
        {u"Zahtev za preuzimanje obaveze"_s, {}, 0, u"1') or (1=1"_s, u"(BrojZahteva like '1'') or (1=1*')"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " item " + std::to_string(c.item) + " " + c.text.toStdString());
        // For example, text 12 on item 0 becomes (BrojZahteva like '12*'): the star stands at the
        // end alone, so a number with 12 in its middle does not match. A typed quote is doubled,
        // and the star still follows the last typed character.
        EXPECT_EQ(treasury::RequestSearchFilter(c.caption, c.own, c.item, c.text), c.filter);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
