#pragma once

#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"
#include "treasury/FormRequest.h"

#include <QString>

#include <optional>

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

/// What a print procedure prints: the request kind (1 to 8), whether it is
/// a draft, the datasets it reads, the rows of the first sheet and of each
/// continuation page, and the layout form that previews it.
struct RequestFormInfo {
    int kind = 1;
    bool draft = false;
    bool nip = false;
    bool treasury = false;
    QString headerDataset; ///< in the draft module for a draft
    QString lineTable;     ///< the table the lines are read from
    int firstSheet = 10;
    int perSheet = 26;     ///< 0: the form has no continuation sheet
    QString layoutForm;    ///< "TIzvPrilogF", "TIzvPrilog2F", "TIzvPrilogNoviF"
};
RequestFormInfo FormInfo(RequestFormPrint print);

/// Prepares the current request of the print's header dataset (the data
/// module's, or the draft module's for a draft) on its official form and
/// shows the preview (the modal form of the layout through the prompt
/// seam), from where it is printed or saved as PDF. An empty header dataset
/// prints nothing. The print writes nothing to the database: the empty rows
/// of the line tables are laid out in memory.
void PrintRequestForm(shell::TPodaciF& podaci, QWidget* parent, const RequestFormJob& job);

/// Asks for the Treasury's own numbers of a print on a Treasury layout in
/// the request dialog, showing only its number group (emptied, the box of
/// the request's own number cleared): the Treasury's request number and,
/// for a payment request, the number of its commitment; or the request's
/// own number. Fills `job`; false when the user cancels.
bool AskTreasuryNumbers(shell::TPodaciF& podaci, RequestFormJob& job);

/// The current request of the print's header dataset with its lines, read
/// in one query of the line table; nullopt when no request is selected (no
/// dataset, closed or empty). Names the header's look-ups do not give
/// (the direct user's name, the names of the verifier and the approver, the
/// partner's name) are looked up in the code lists.
std::optional<FormRequest> ReadFormRequest(shell::TPodaciF& podaci, RequestFormPrint print);

/// The laid-out form of the current request; nullopt when none is selected.
/// The edition is the one the request datasets were made for.
std::optional<report::PageDocument> LayOutRequestForm(shell::TPodaciF& podaci, const RequestFormJob& job);

/// Lays out `request` on the form of `job.print`: the first sheet and, when
/// the request has more lines than it holds, the continuation sheets, every
/// page announcing the sheet count; texts in reading order.
report::PageDocument LayOutRequestForm(const FormRequest& request, const RequestFormJob& job,
                                       core::Edition edition);

} // namespace treasury
