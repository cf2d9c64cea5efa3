#pragma once

#include "requests/lists/ListContext.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace requests {

/// The double click on a request of a list: entry lists open it in the
/// entry form, account-assignment lists in the account-assignment window,
/// posting lists post it, approval lists approve it.
void ActivateListRow(const ListContext& list);
/// Ctrl+Del in an account-assignment list: undoes the assignment.
void UndoAccountAssignment(const ListContext& list);
/// Ctrl+Del in a posting or approval list: undoes the posting or approval.
void UndoPosting(const ListContext& list);

/// The posting-order chooser shown as a date dialog (modal form "TKonPlF"
/// of the prompt seam): today preset, the given caption and date label,
/// the order group hidden. Answers the chosen date; nullopt when cancelled.
std::optional<QDate> AskDateWithOrderChooser(shell::TPodaciF& podaci, QWidget* parent, const QString& caption,
                                             const QString& dateLabel);

/// The same for the opening balance ("Datum knjiženja"), with the chooser's
/// box "po izvorima finans." shown and ticked: answers the date and whether
/// the box stayed ticked; nullopt when cancelled.
std::optional<std::pair<QDate, bool>> AskOpeningBalanceDate(shell::TPodaciF& podaci, QWidget* parent);

} // namespace requests
