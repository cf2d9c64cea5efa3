#pragma once

#include <QString>

class QWidget;

namespace shell {
class TPodaciF;
}

namespace treasury {

/// The print procedures of the document print page: one per layout variant
/// of the official request forms.
enum class RequestFormPrint {
    PaymentWithoutCommitment,
    PaymentWithoutCommitmentDraft,
    PaymentWithCommitment,
    PaymentWithCommitmentNip,
    PaymentWithCommitmentTreasury,
    PaymentWithCommitmentDraft,
    Transfer,
    Cancellation,
    Commitment,
    CommitmentNip,
    CommitmentDraft,
    CommitmentDraftNip,
    CommitmentTreasury,
    CommitmentChange,
    AppropriationChange,
    QuotaChange,
};

/// One print of a request on its official form.
struct RequestFormJob {
    RequestFormPrint print = RequestFormPrint::PaymentWithoutCommitment;
    /// The title of the printout (`Edit7` of the print page).
    QString title;
    // The Treasury layouts only: what the request dialog answered.
    /// Print the request's own number (and the lines' commitment numbers).
    bool ownNumber = false;
    QString treasuryNumber;
    QString commitmentNumber;
};

/// Prepares the current request of the print's header dataset (the data
/// module's, or the draft module's for a draft) on its official form and
/// shows the preview. An empty header dataset prints nothing.
void PrintRequestForm(shell::TPodaciF& podaci, QWidget* parent, const RequestFormJob& job);

} // namespace treasury
