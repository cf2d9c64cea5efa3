#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TOdDoF;
class TPodaciF;
} // namespace shell

namespace compensations {

/// The trip of the current closing document (`NaknTrZatv`) typed in the
/// shared date-range dialog: its range hidden, its trip panels shown (and the
/// kilometres of a private car), captioned "Datum putovanja" and bound to the
/// document, which is put into edit. A business trip and foreign per diems
/// must have both moments and both places, the return not before the
/// departure ("Prihvati" keeps the dialog open until they do). On OK the
/// document is saved; on cancel, or when the save is refused, its changes
/// are dropped. The dialog is given back as it was. True when saved.
bool EditDocumentTrip(shell::TPodaciF& podaci, shell::TOdDoF& dialog, db::Dataset& document);
/// The same for a document of compensation kind `kind` (a closing view
/// keeps its own kind whatever the main window's is).
bool EditDocumentTrip(shell::TPodaciF& podaci, shell::TOdDoF& dialog, db::Dataset& document, const QString& kind);

} // namespace compensations
