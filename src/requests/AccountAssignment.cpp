#include "requests/AccountAssignment.h"

namespace requests {

// Placeholder until the account-assignment window is built.
QMdiSubWindow* OpenAccountAssignment(const ListContext&)
{
    return nullptr;
}

} // namespace requests
