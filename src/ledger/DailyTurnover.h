#pragma once

#include "platform/report/PageDocument.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// "Dnevni izvestaj finansijskog prometa" of `book` from page "1" of the
/// report window: every line of the book posted on `DateTimePicker9`, with
/// "Sve promene" (`CheckBox2`) cleared only those of the document code in
/// `Edit27`, with `CheckBox8` only accounts of class 4, narrowed by the
/// beginnings typed for the source of financing (`Edit8`), project
/// (`Edit11`), source sub-code (`Edit14`), economic sub-code (`Edit15`) and
/// functional classification (`Edit16`). Each line shows its account with
/// analytics and, with "Šifra trans." (`CheckBox18`), its transaction code,
/// else its description; "Redni broj" (`CheckBox15`) numbers the lines and
/// prints only amounts that are not zero. Totals in cents. The title is
/// `Edit9`'s, with " (glavna knjiga)" for the general book.
report::PageDocument LayOutDailyTurnover(shell::TPodaciF& podaci, const ReportRequest& request,
                                         const QString& book);

} // namespace ledger
