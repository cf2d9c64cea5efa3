#pragma once

#include "platform/core/Edition.h"

namespace db {
class Dataset;
}
namespace edition {
class Policy;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// What the request records of kinds 1 to 6 do differently in the two
/// editions.
struct RequestEditionRules {
    /// A new line of kinds 1, 3 and 5 takes the project `SP` from the user's
    /// defaults row (the slot after the sub-source), as well as the other codes.
    bool projectFromDefaults = false;
    /// A transfer line (kind 3) is valid only when complete
    /// (IsTransferLineValid); otherwise every transfer line is valid.
    bool checkTransferLines = false;
    /// Changing the program, functional classification, project or program
    /// activity of a line of kinds 2 and 5 clears the codes below it.
    bool clearDependentCodes = false;
};
RequestEditionRules RequestRulesOf(const edition::Policy& policy);
/// The rules the request datasets of `podaci` were created with
/// (CreateRequestDatasets); those of the program-budget edition before.
RequestEditionRules RequestRulesOf(const shell::TPodaciF& podaci);
/// The edition the request datasets of `podaci` were created for; the
/// program-budget edition before.
core::Edition RequestEditionOf(const shell::TPodaciF& podaci);

/// Creates the request datasets of kinds 1 to 6 in the central data module,
/// under the component names every request window looks for, with the rules
/// of their events:
///
/// - headers `MyPrilogGla1`, `MyPrilogGla`, `MyPrilogGla3`, `MyPrilogGla4`,
///   `MyPrilogGla5`, `MyprilogGla6`: a new request takes its number in the
///   user's prefix series (made good when saved, RequestNumber), its
///   defaults and initial flags; every post sets the direct user; a delete
///   removes the request with its lines and split rows in one transaction
///   (kind 6 also frees the commitment lines it changed);
/// - lines `MyPrilogStavke1`, `MyPrilogStavke`, `MyPrilogStavke3`,
///   `MyPrilogStavke4`, `MyPrilogStavke5`, `MyPrilogStavke6`, details of
///   their headers by `RecFin`: numbering and line limits, the budget checks
///   (BudgetChecks.h), the commitment checks (CommitmentChecks.h), the
///   validity of the line, the request's total and validity after every post
///   and delete, the refusal to delete a locked line;
/// - the totals `MyPrilog1Sum`, `MyPrilogSum`, ... and the invalid-lines
///   queries `MyPrilogStavke1Val`, ...;
/// - the split rows `MyPrilogVezaEk`, `MyPrilogVezaIF` (kind 2),
///   `MyPrilogVezaEk1`, `MyPrilogVezaIF1`, `MyPrilogVezaEk3`,
///   `MyPrilogVezaIF3`, details of their lines by `RecGla`, and their sums
///   `MyPrilogVezaSum`, `MyPrilogVezaSum1`, `MyPrilogVezaSum3`.
///
/// Call once per data module, after the code lists (the display look-ups
/// read them). The data module owns the datasets. Throws
/// std::invalid_argument when a name is taken already.
void CreateRequestDatasets(shell::TPodaciF& podaci, const edition::Policy& policy);

/// Gives the stored fields of a request header (`header`) or line dataset
/// of `kind` (1 to 6) the captions the lists show, each time it opens:
/// "Ocek datum isplate" (`DatumIsplate`), "Datum isplate" (`DatumPlacanja`
/// of kinds 1 to 3; "Datum dokumenta" of kinds 5 and 6), "Br knj"
/// (`finbroj`), "Trezor" (`blnTrezor`), "Plac." (`blnPlacanje`), "Zaht za
/// plac" (`strZahtevZaPlacanje`) and, on lines, "Izmireno"
/// (`Obavezaizmirenja`). The drafts' datasets carry the same captions.
void LabelRequestFields(db::Dataset& ds, int kind, bool header);

} // namespace requests
