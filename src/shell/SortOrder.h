#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace shell {

class Settings;
class TPodaciF;

/// Saved sort orders: section `order` of konfiguracija.ini, one key per
/// dataset (its component name), the value its sort fields joined by ","
/// ("sifra,naziv"; empty: the natural order).
inline const QString kOrderSection = QStringLiteral("order");

/// Applies every saved order to the data module's dataset of that name: the
/// value becomes its sort fields; a value the dataset rejects (a field it no
/// longer has) clears its sort instead. Keys naming no dataset are skipped.
void LoadSortOrder(TPodaciF& podaci, const Settings& settings);

/// The lists of the sort dialog for one dataset: the stored order split at
/// every "," (a trailing comma gives an empty last item; a missing key gives
/// none), and the dataset's fields with tag 1 that are not chosen (names
/// compared without regard to case), in field order.
struct SortChoice {
    QStringList available;
    QStringList chosen;
};
SortChoice PrepareSortChoice(const db::Dataset& dataset, const Settings& settings);

/// After an OK of the dialog: writes the chosen fields joined by "," under
/// the dataset's name and sets them as its sort fields at once.
void StoreSortChoice(db::Dataset& dataset, Settings& settings, const QStringList& chosen);

/// The action `Order` (Ctrl+O) of a list form: fills the dialog `TOrderF`,
/// shows it (through the prompt seam) and stores the choice on OK; cancel
/// changes nothing.
void OrderExecute(db::Dataset& dataset, Settings& settings);

} // namespace shell
