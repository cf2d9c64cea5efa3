#pragma once

#include <QString>

class QMdiSubWindow;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace requests {

/// The datasets a request list hands to the request entry form.
struct EntrySources {
    int kind = 0;                   ///< request kind 1 to 8
    bool draft = false;             ///< a draft of kind 1, 2 or 5
    QString caption;                ///< the form's caption, e.g. "Zahtev za transfer sredstava - prikaz transakcija"
    db::Dataset* header = nullptr;  ///< on the request to edit (a new request is already inserted)
    db::Dataset* lines = nullptr;
    db::Dataset* splitIF = nullptr; ///< kinds 1 to 3 only
    db::Dataset* splitEK = nullptr;
};

/// Opens the request entry form (one window per caption) on the header's
/// current request, in entry mode, laid out for the kind. Answers the
/// window; null when it could not be opened.
QMdiSubWindow* OpenRequestEntry(shell::TPodaciF& podaci, shell::TGlavnaF& window, const EntrySources& sources);

} // namespace requests
