#pragma once

#include "requests/lists/ListContext.h"

class QMdiSubWindow;

namespace requests {

/// Opens the account-assignment window of kinds 1 to 3 on the list's
/// current request. Answers the window; null when it was not opened.
QMdiSubWindow* OpenAccountAssignment(const ListContext& list);

} // namespace requests
