/*
 * Decides from the stored flags and lines of a calculation whether a step on it may go ahead, and
 * tells the user why not. The operation name is checked first, then the presence of a calculation,
 * then its row is read once and the checks of that operation run on it.
 */
#include "payroll/ForeignPayOperationGuard.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"

namespace payroll {

namespace {

using namespace Qt::StringLiterals;

/// Shows the refusal `text` with the closing line of these checks.
bool refuseForeignPayStep(const QString& text)
{
    // The constant false lets a caller show the message and record the refusal in one assignment.
    ui::showMessage(text + u"\r\nOperacija otkazana!"_s);
    return false;
}

} // namespace

bool CheckForeignPayOperationAllowed(db::Connection& budzet, std::optional<qint64> header, const QString& operation)
{
    const bool known = operation == u"generisanje"_s || operation == u"placanje"_s || operation == u"knjizenje"_s
                       || operation == u"brisanje"_s;
    // Stands before the test of `header`, so an operation not listed is allowed even without a
    // calculation.
    if (!known) return true;
    if (!header) return false;
    const QString record = db::sql::integer(*header);
    const db::ResultSet flags = budzet.query(
        u"select blnZahtevi, blnKnjPlac, blnKnjObr from devzar_zagl where Record = %1"_s.arg(record));
    // A calculation deleted in the meantime is refused silently.
    if (flags.empty()) return false;
    const bool requests = flags.rows[0][0].toInt() == 1;
    const bool paymentPosted = flags.rows[0][1].toInt() == 1;
    const bool posted = flags.rows[0][2].toInt() == 1;

    // The checks below only ever set this to false, so a later check that passes cannot undo an
    // earlier refusal.
    bool allowed = true;
    if (operation == u"generisanje"_s) {
        if (requests) allowed = refuseForeignPayStep(u"Na osnovu ovog obračuna vec su napravljeni zahtevi."_s);
        if (budzet.query(u"select Record from devzar_stavke where RecGla = %1 limit 1"_s.arg(record)).empty())
            allowed = refuseForeignPayStep(u"Obračun nema nijednu stavku."_s);
    } else if (operation == u"knjizenje"_s) {
        if (posted) allowed = refuseForeignPayStep(u"Obracun izabrane devizne zarade je proknjizen."_s);
    } else {
        // Covers "placanje" and "brisanje", which differ just in the wording. With the payment
        // posted and no requests, both messages appear.
        if (paymentPosted)
            allowed = refuseForeignPayStep(operation == u"placanje"_s
                                               ? u"Izabrani obračun je proknjizen."_s
                                               : u"Izabrana devizna zarada je proknjizena, nije dozvoljeno brisanje zahteva."_s);
        if (!requests) allowed = refuseForeignPayStep(u"Na osnovu ovog obračuna nisu napravljeni zahtevi."_s);
    }
    return allowed;
}

} // namespace payroll
