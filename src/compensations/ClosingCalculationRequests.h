#pragma once

// The requests of the closing of a whole compensation calculation (a
// `naknadegla` header of a business trip, a private car or foreign per
// diems with its lines per employee): what is still owed on each budget
// group, checked against the budget before anything is written, then
// requested with or without a commitment, in one unit with the header's
// row locked and `RecFinZatv` set.

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace compensations {

/// The refusal of generating the closing's requests of calculation
/// `header` read afresh (not calculated, generated already, without
/// lines); empty when it may run.
QString ClosingCalculationRequestRefusal(shell::TPodaciF& podaci, qint64 header);

/// What the closing's requests of calculation `header` of `kind` pay, as
/// its generation writes them: each employee's net (trips and cars: what
/// the final calculation leaves above the advance, in the groups that owe
/// anything; foreign per diems: the differences of the lines with the
/// exchange differences above zero), and the taxes. The closing's
/// calculation posting owes exactly these, and their payment's posting
/// clears them.
struct ClosingOwed {
    struct Employee {
        QString code, name;
        core::Money net;
    };
    std::vector<Employee> employees; ///< by code
    core::Money tax;
};
ClosingOwed ClosingCalculationOwed(db::Connection& c, qint64 header, const QString& kind, bool standard);

/// "Generisanje zahteva" of the older closing view: the requests of
/// calculation `header` (back-link its kind + "Zatv" and its number).
/// Nothing owed: "Izabrana naknada nema oporezivi prihod…", nothing
/// written; a budget refusal writes nothing. Answers true when written.
bool GenerateClosingCalculationRequests(shell::TPodaciF& podaci, qint64 header);

} // namespace compensations
