#pragma once

#include "platform/core/Edition.h"
#include "treasury/CommitmentExport.h"

#include <optional>

namespace shell {
class TPodaciF;
}

namespace treasury {

/// Which export asks for its options: each shows its own fields of the
/// "Dodatne informacije" group.
enum class ExportOptionsUse {
    BatchCommitments, ///< urgency and the changed date; the sub-code box as the dialog was left
    SpiriCommitments, ///< also the evidence account, the reference and the cumulative reason code
    Payments,         ///< urgency, the changed payment date, the sub-code box, the evidence account, the reference
    Restitution,      ///< the commitments format of restitution: no sub-code box
    ForeignPay,       ///< the commitments format of a foreign-pay calculation: as restitution
};

/// Prepares the generation parameters dialog in its mode "EksportZaht" for
/// `use` (the evidence accounts made current with their code list, the
/// fields the use starts from set), shows it and answers its options; no
/// value when it was cancelled. The standard edition has no reason-code
/// list and no model field, and captions the sub-code box "Ne eksportovati
/// podšifre".
std::optional<ExportOptions> AskExportOptions(shell::TPodaciF& podaci, ExportOptionsUse use, core::Edition edition);

} // namespace treasury
