#pragma once

// Routines of the code lists shared between their source files.

#include "codelists/CodeLists.h"

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace codelists::detail {

/// The closing line of the system's literal refusals.
inline const QString kCancelled = QStringLiteral("\r\nOperacija otkazana.");

/// Shows a literal refusal, sets the default cursor and aborts silently.
[[noreturn]] void refuse(const QString& text);
/// Shows a numbered refusal under `title`, sets the default cursor and aborts silently.
[[noreturn]] void refuseCoded(int code, const QString& title);

/// Refuses (refuse) a row of the detail list `ds` that would hang under no
/// row of its master: the row being inserted or edited names none in its
/// link column `link`, or (before an insert) the master list shows none.
void requireParent(db::Dataset& ds, const QString& link, const QString& refusal);

/// The refusals of a program-budget activity and project without the
/// functional classification of its program.
extern const QString kNoClassificationForActivity;
extern const QString kNoClassificationForProject;

/// A functional classification saved under a program is one of the public
/// list, with its name: the row's name is taken from it, and a code the
/// list lacks is refused (refuse). A name typed under a program never
/// renames the classification that every program shares.
void takePublicClassification(db::Dataset& ds);

/// Fills the display fields of the current row.
void calcDisplay(Display display, db::Dataset& ds);
/// Declares the display fields a list or twin of that kind needs.
void declareDisplay(shell::TPodaciF& podaci, Display display, db::Dataset& ds, const QString& title);

/// BeforeDelete of a list: the refusal checks of its rule.
void beforeDelete(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds);

/// The chart of accounts: MyKonta and MyKonta2 (before the lists, whose
/// sub-codes hang under accounts) and the pair datasets (after them).
void createAccounts(shell::TPodaciF& podaci);
void createAccountDetails(shell::TPodaciF& podaci);

/// Currencies: the handlers MyValute, MyVrsKurs and MyKursnaLista add to the
/// common rules.
void installCurrencyHandlers(shell::TPodaciF& podaci);
void rateAfterInsert(shell::TPodaciF& podaci, db::Dataset& rates);

} // namespace codelists::detail
