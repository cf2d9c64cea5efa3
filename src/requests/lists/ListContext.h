#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace requests {

/// What a command started from a request list needs of that list: the
/// kind and view it shows, its datasets (positioned on the row acted on)
/// and the rows the user selected.
struct ListContext {
    shell::TPodaciF* podaci = nullptr;
    shell::TGlavnaF* window = nullptr;  ///< null when run without a main window
    QWidget* parent = nullptr;          ///< the list window, parent of dialogs
    QString caption;                    ///< the list's caption (its view)
    int kind = 0;                       ///< request kind 1 to 8
    bool draft = false;                 ///< a draft list (kinds 1, 2 and 5)
    int listView = 1;                   ///< 1 entry, 2 account assignment, 3 posting or approval
    db::Dataset* header = nullptr;      ///< request headers, on the current row
    db::Dataset* lines = nullptr;       ///< lines of the current header
    db::Dataset* splitIF = nullptr;     ///< split rows "IF" (kinds 1 to 3)
    db::Dataset* splitEK = nullptr;     ///< split rows "EK" (kinds 1 to 3)
    QList<qint64> selectedRecords;      ///< `record` of the selected rows, in selection order
};

} // namespace requests
