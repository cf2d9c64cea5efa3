#pragma once

// The request windows show some datasets in the general table window of the
// budget frame (budget::TTabelaF): the commitment history and the lines of
// a request as a table. The budget library, which builds on this one,
// installs the opener at start-up.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// What to show: the window's caption (which also chooses what the window
/// does with its rows and prints), the dataset, the window's size, the
/// columns (empty: every visible field) and their font size (0: the
/// window's own); an editable grid keeps `readOnlyFields` read-only while
/// the window is open.
struct TableWindowRequest {
    QString caption;
    db::Dataset* dataset = nullptr;
    int width = 800;
    int height = 500;
    QStringList columns;
    int fontPointSize = 0;
    bool editable = false;
    QStringList readOnlyFields;
};

/// Shows the request modally and returns when the window is closed.
using TableWindowOpener = std::function<void(shell::TPodaciF& podaci, QWidget* parent, const TableWindowRequest&)>;

/// Installs the opener (empty: none); answers the previous one.
TableWindowOpener SetTableWindowOpener(TableWindowOpener opener);

/// Shows `request` through the installed opener; false, showing nothing,
/// when none is installed.
bool ShowTableWindow(shell::TPodaciF& podaci, QWidget* parent, const TableWindowRequest& request);

/// The display fields of a history query (a budget line's or a commitment
/// line's): `vrsta2` ("Vrsta"; " STORNO" added to a cancelled row),
/// `iznosPlus` ("Plus") and `iznosMinus` ("Minus"). Levels "1", "2" and "7"
/// go to Plus, the others to Minus; a request history (`requestHistory`)
/// counts everything as use in Minus, a ledger row (level "7") negative.
void DeclareHistoryFields(db::Dataset& history, bool requestHistory);

} // namespace requests
