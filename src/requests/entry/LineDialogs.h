#pragma once

#include "requests/data/BudgetChecks.h"

#include <optional>

class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The request whose line a line dialog edits.
struct LineDialogRequest {
    int kind = 0;                   ///< request kind 1 to 8 (4: the cancellation dialog)
    bool draft = false;             ///< a draft of kind 1, 2 or 5
    bool newLine = false;           ///< true: insert a new line; false: edit the current one
    db::Dataset* header = nullptr;  ///< on the request
    db::Dataset* lines = nullptr;   ///< on the line to edit
    db::Dataset* splitIF = nullptr; ///< kinds 1 to 3 only
    db::Dataset* splitEK = nullptr;
};

/// Shows the line dialog of the request's kind modally over a new or the
/// current line; answers true when a line was saved.
bool ShowLineDialog(shell::TPodaciF& podaci, QWidget* parent, const LineDialogRequest& request);

/// The posting parameters dialog in its short mode (program-budget group
/// only), as the entry form asks for the program classification of a whole
/// request; nullopt when the user cancelled.
std::optional<BudgetCodes> AskProgramClassification(shell::TPodaciF& podaci, QWidget* parent);

} // namespace requests
