#include "requests/LineDialogs.h"

namespace requests {

// Placeholders until the line dialogs are built.
bool ShowLineDialog(shell::TPodaciF&, QWidget*, const LineDialogRequest&)
{
    return false;
}

std::optional<BudgetCodes> AskProgramClassification(shell::TPodaciF&, QWidget*)
{
    return std::nullopt;
}

} // namespace requests
