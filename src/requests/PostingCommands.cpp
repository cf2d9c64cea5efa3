/*
 * The commands on list rows do nothing, while the date question runs a modal form.
 */
#include "requests/PostingCommands.h"

#include "platform/prompt/Prompter.h"

#include <QStringLiteral>

namespace requests {

// Placeholders until posting from the lists is built.
void ActivateListRow(const ListContext&) {}
void UndoAccountAssignment(const ListContext&) {}
void UndoPosting(const ListContext&) {}

std::optional<QDate> AskDateWithOrderChooser(shell::TPodaciF&, QWidget*, const QString&, const QString&)
{
    // A result other than 1 returns no date; 1 returns the current day.
    if (ui::prompter().modalForm(QStringLiteral("TKonPlF"), [] { return 1; }) != 1)
        return std::nullopt;
    return QDate::currentDate();
}

} // namespace requests
