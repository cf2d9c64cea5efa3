/*
 * Chooses the printout for a window caption, given the NIP box and the Treasury layouts option. A
 * constant table pairs captions and conditions with prints, and the lookup walks it from the top.
 * No state is kept between calls, so the answer depends on the arguments alone.
 */
#include "treasury/DocumentDispatch.h"

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// Any leaves the NIP box out of the decision; the other two values demand one state of it.
enum class Nip { Any, Unchecked, Checked };
enum class Layouts { Any, Treasury, Ordinary };

// Rows that share a caption exclude each other through nip and layouts. A new row for a known
// caption has to keep that split, or the earlier row hides it.
struct Row {
    const char16_t* caption;
    Nip nip;
    Layouts layouts;
    DocumentPrint print;
};

// Lets request rows name just their form. The posting-order rows set only what, so their form
// stays at its default and means nothing.
constexpr DocumentPrint form(RequestFormPrint p)
{
    return {DocumentPrint::What::RequestForm, p};
}

using P = RequestFormPrint;

// Tried in this order; the first row that matches prints.
const Row kRows[] = {
    {u"Zahtev za placanje bez preuzete obaveze", Nip::Any, Layouts::Any, form(P::PaymentWithoutCommitment)},
    {u"Zahtev za placanje bez preuzete obaveze (privremeni)", Nip::Any, Layouts::Any,
     form(P::PaymentWithoutCommitmentDraft)},
    {u"Zahtev za placanje sa preuzetom obavezom", Nip::Any, Layouts::Treasury, form(P::PaymentWithCommitmentTreasury)},
    {u"Zahtev za placanje sa preuzetom obavezom", Nip::Unchecked, Layouts::Ordinary, form(P::PaymentWithCommitment)},
    {u"Zahtev za placanje sa preuzetom obavezom", Nip::Checked, Layouts::Ordinary, form(P::PaymentWithCommitmentNip)},
    {u"Zahtev za placanje sa preuzetom obavezom (privremeni)", Nip::Any, Layouts::Any,
     form(P::PaymentWithCommitmentDraft)},
    {u"Nalog za knjizenje pomocne knjige", Nip::Any, Layouts::Any, {DocumentPrint::What::SubsidiaryPostingOrder}},
    {u"Nalog za knjizenje glavne knjige", Nip::Any, Layouts::Any, {DocumentPrint::What::GeneralPostingOrder}},
    {u"Zahtev za transfer sredstava", Nip::Any, Layouts::Any, form(P::Transfer)},
    {u"Otkazivanje zahteva za placanje i transfer sredstava", Nip::Any, Layouts::Any, form(P::Cancellation)},
    {u"Zahtev za preuzimanje obaveze", Nip::Unchecked, Layouts::Ordinary, form(P::Commitment)},
    {u"Zahtev za preuzimanje obaveze", Nip::Checked, Layouts::Ordinary, form(P::CommitmentNip)},
    {u"Zahtev za preuzimanje obaveze (privremeni)", Nip::Unchecked, Layouts::Ordinary, form(P::CommitmentDraft)},
    {u"Zahtev za preuzimanje obaveze (privremeni)", Nip::Checked, Layouts::Ordinary, form(P::CommitmentDraftNip)},
    {u"Zahtev za preuzimanje obaveze", Nip::Any, Layouts::Treasury, form(P::CommitmentTreasury)},
    {u"Zahtev za preuzimanje obaveze (privremeni)", Nip::Any, Layouts::Treasury, form(P::CommitmentDraft)},
    {u"Zahtev za promenu preuzete obaveze", Nip::Any, Layouts::Any, form(P::CommitmentChange)},
    {u"Zahtev za promenu u aproprijaciji", Nip::Any, Layouts::Any, form(P::AppropriationChange)},
    {u"Zahtev za promenu kvote", Nip::Any, Layouts::Any, form(P::QuotaChange)},
};

} // namespace

std::optional<DocumentPrint> DispatchDocumentPrint(const QString& caption, bool nipChecked, bool treasuryLayouts)
{
    for (const Row& r : kRows) {
        // The whole text is compared, case included, so a caption ending in "(privremeni)" does
        // not fall to the row without it.
        if (QString::fromUtf16(r.caption) != caption)
            continue;
        // Only a contradiction rejects a row. For "Zahtev za preuzimanje obaveze" with the box
        // ticked and Treasury layouts off, the Unchecked row fails here and the Checked row gives
        // CommitmentNip.
        if ((r.nip == Nip::Checked && !nipChecked) || (r.nip == Nip::Unchecked && nipChecked))
            continue;
        if ((r.layouts == Layouts::Treasury && !treasuryLayouts) || (r.layouts == Layouts::Ordinary && treasuryLayouts))
            continue;
        return r.print;
    }
    return std::nullopt;
}

bool IsTreasuryLayout(RequestFormPrint print)
{
    // CommitmentDraft is not counted, although a Treasury row of the table leads to it, so drafts
    // print without the question for numbers.
    return print == RequestFormPrint::PaymentWithCommitmentTreasury || print == RequestFormPrint::CommitmentTreasury;
}

} // namespace treasury
