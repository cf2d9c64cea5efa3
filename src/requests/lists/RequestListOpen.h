#pragma once

#include <QSize>
#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace requests {

class TPregledF;

/// The size a request list's window opens at (within the main window's area).
inline constexpr QSize kOpenedListSize{900, 500};

/// Opens the request list captioned `caption` (one of RequestListViews())
/// or brings it forward and configures it again: positions the direct users
/// on the firm's own, closes the other lists of the same kind that share its
/// headers, makes the kind's datasets current (the headers of a user who
/// sees only his own documents restricted to them), binds the list, sets its
/// state columns, name column and popup items, filters it by its caption and
/// shows its legend; a list not open yet opens at kOpenedListSize. `fromDraftMenu`: the draft module's menu opens it (its
/// popup offers the transfer of drafts). Answers the list; throws
/// std::invalid_argument for an unknown caption.
TPregledF* OpenRequestList(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                           bool fromDraftMenu = false);

} // namespace requests
