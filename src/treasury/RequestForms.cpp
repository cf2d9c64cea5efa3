#include "treasury/RequestForms.h"

namespace treasury {

// Replaced by the forms themselves.
void PrintRequestForm(shell::TPodaciF&, QWidget*, const RequestFormJob&) {}

} // namespace treasury
