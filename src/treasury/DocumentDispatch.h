#pragma once

#include "treasury/RequestForms.h"

#include <QString>

#include <optional>

namespace treasury {

/// What "Ispis" of the document page prints.
struct DocumentPrint {
    enum class What { RequestForm, SubsidiaryPostingOrder, GeneralPostingOrder };
    What what = What::RequestForm;
    RequestFormPrint form = RequestFormPrint::PaymentWithoutCommitment; ///< RequestForm only
    bool operator==(const DocumentPrint&) const = default;
};

/// The print of a window caption: the first row of the page's dispatch
/// table that matches the caption, the NIP box ("Projekat NIP-a") and the
/// Treasury layouts option (`blnObrasciTrezor` is 1); nullopt for a caption
/// the page does not print.
std::optional<DocumentPrint> DispatchDocumentPrint(const QString& caption, bool nipChecked, bool treasuryLayouts);

/// Whether a request form print is one of the Treasury layouts (they ask
/// for the Treasury's request number first).
bool IsTreasuryLayout(RequestFormPrint print);

} // namespace treasury
