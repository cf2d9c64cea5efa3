#include "requests/RequestEntry.h"

namespace requests {

// Placeholder until the entry form is built.
QMdiSubWindow* OpenRequestEntry(shell::TPodaciF&, shell::TGlavnaF&, const EntrySources&)
{
    return nullptr;
}

} // namespace requests
