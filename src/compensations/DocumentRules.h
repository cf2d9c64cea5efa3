#pragma once

#include "compensations/RuleHelpers.h"

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// The rules of a per-employee document (business trip, private car,
/// foreign per diems) in the advance view `NaknTr`, and of its cost items
/// there (`NaknVrednosti`):
/// - a new document takes the user's defaults of its kind ("Stavke SP",
///   "Stavke PA", "Stavke DD"), today's date and the next calculation number
///   of its kind; its date gives its month and its number among the
///   employee's documents of the kind and month (renumbered when the date
///   moves to another month) and the amounts of those other documents;
///   both numbers are made good under their series' named locks;
/// - a document with requests (`RecFin`) or a final calculation (`obr`) is
///   not deleted; otherwise it goes with its cost items in one unit;
/// - a document holds one item per category; an item saved or deleted and
///   the document's advance (`Akontacija`) and its exchange difference
///   (`KursnaRazlikaAkont`), exact in cents, commit together; an item added
///   at the closing is not deleted here.
void InstallDocumentRules(shell::TPodaciF& podaci, db::Dataset& documents, db::Dataset& items,
                          const CompensationEdition& edition);

/// The rules of the cost items in the closing view (`NaknVrednostiZatv` of
/// `NaknTrZatv`): an item added there takes the rates of the document's
/// foreign per diem; a per-diem item's quantity is counted from its trip and
/// the month's rules as last narrowed (PerDiemCount), another's is 1, and a
/// private car's unit amount is the month's price per kilometre; an item of
/// another category keeps advance rates of 1; one item per category; the
/// item, the document's realised amount (`IznosUk`), its exchange difference
/// (`KursnaRazlikaZatv`) and the trip of its domestic per diem commit
/// together; a per diem entered with the advance is not deleted here.
/// The refusal of a change to the cost items of a calculated document (in
/// the `closing` view) or of one calculated or requested (in the advance
/// view).
QString FrozenCostsMessage(bool closing);

void InstallClosingItemRules(shell::TPodaciF& podaci, db::Dataset& documents, db::Dataset& items,
                             const CompensationEdition& edition);

} // namespace compensations
