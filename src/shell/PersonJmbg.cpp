/*
 * Stops a save that would give two people of one list the same JMBG. RefuseTakenJmbg first lets
 * through rows that need no check, then takes a lock and has TakenJmbgRefusal search for another
 * holder; a refusal text ends the save with an exception.
 */
#include "shell/PersonJmbg.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"

using namespace Qt::StringLiterals;

namespace shell {

namespace {

/// Who else holds the JMBG, as the list's refusal names the person.
QString takenText(const QString& status)
{
    if (status == u"autor"_s)
        return u"Već postoji lice pod ugovorom sa izabranim JMBG."_s;
    if (status == u"stipendista"_s)
        return u"Već postoji stipendista sa izabranim JMBG."_s;
    if (status == u"stalno zaposlen"_s)
        return u"Već postoji zaposleno lice sa izabranim JMBG."_s;
    // The empty text also tells both callers that this status has no uniqueness rule.
    return {};
}

// A field the dataset lacks reads as empty, which RefuseTakenJmbg treats as nothing to check.
QString textOf(const db::Dataset& row, const QString& name)
{
    const db::Field* f = row.findField(name);
    return f ? f->asString() : QString();
}

} // namespace

QString TakenJmbgRefusal(db::Connection& budzet, const QString& status, const QString& jmbg, qint64 ownRecord)
{
    const QString taken = takenText(status);
    if (taken.isEmpty() || jmbg.isEmpty())
        return {};
    // This query takes no lock itself, so its answer holds until the save only if the caller
    // already has kJmbgLock.
    const db::ResultSet rs = budzet.query(u"select record from zaposleni where (status="_s + db::sql::text(status)
                                          + u") and (jmbg="_s + db::sql::text(jmbg) + u") and (record<>"_s
                                          + db::sql::integer(ownRecord) + u") limit 1"_s);
    return rs.rows.empty() ? QString() : taken + u"\r\nOperacija otkazana."_s;
}

void RefuseTakenJmbg(db::Dataset& row)
{
    if (row.tableName().compare(u"zaposleni"_s, Qt::CaseInsensitive) != 0)
        return;
    const QString status = textOf(row, u"Status"_s), jmbg = textOf(row, u"JMBG"_s);
    if (takenText(status).isEmpty() || jmbg.isEmpty())
        return;
    const bool inserting = row.state() == db::Dataset::State::Insert;
    const qint64 own = inserting || !row.findField(u"Record"_s) ? 0 : row.field(u"Record"_s).asInteger();
    db::Connection& c = row.connection();
    // The stored row is compared before locking, so an unchanged save never waits for another
    // workstation.
    if (!inserting) {
        const db::ResultSet stored =
            c.query(u"select coalesce(Status, ''), coalesce(JMBG, '') from zaposleni where Record="_s
                    + db::sql::integer(own));
        if (!stored.rows.empty() && stored.rows[0][0].toString() == status && stored.rows[0][1].toString() == jmbg)
            return;
    }
    // The lock must precede the search; otherwise two saves could both find the JMBG free.
    db::NamedLock::holdForTransaction(c, kJmbgLock);
    if (const QString refusal = TakenJmbgRefusal(c, status, jmbg, own); !refusal.isEmpty()) {
        ui::prompter().setBusyCursor(false);
        // The text is handed over before the throw and shown later, so the lock is not held while
        // the user reads it.
        ui::showAfterUnit(refusal);
        throw db::Abort();
    }
}

} // namespace shell
