/*
 * Reads the clone settings and copies one stored statement to the indirect users of a direct user.
 * Marks and headers are inserted user by user, because each new header's id has to be read back,
 * and the ids collect in a pending list. The statement rows are then multiplied over that whole
 * list by a single insert-select. The transaction opens after the source has been checked and
 * commits after the last, possibly partial, list has been flushed.
 */
#include "statements/ConsolidationClone.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/Settings.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

const QString kCloneSection = u"konsolidacija"_s;

// The columns of a stored row that the copy carries over.
const QString kCopiedColumns = u"oznakaOP, konto, tekst, kolona4, kolona5, kolona6, kolona7, kolona8, kolona9, "
                               u"kolona10, naziv, kons, razlog, razlika, razlogTrezor"_s;

} // namespace

CloneSettings ReadCloneSettings(const shell::Settings& settings, const QString& ownDirectUser)
{
    CloneSettings s;
    auto value = [&](const char16_t* key) { return settings.value(kCloneSection, QString::fromUtf16(key)).trimmed(); };
    bool ok = false;
    if (const qint64 source = value(u"klon_izvor").toLongLong(&ok); ok && source > 0)
        s.sourceHeader = source;
    // A number replaces the default only when it parses and passes the range test: a period of 5
    // leaves 2 in place.
    if (const int period = value(u"klon_period").toInt(&ok); ok && period >= 1 && period <= 4)
        s.period = period;
    // Each key is paired with a pointer to its field, so an absent or unreadable date leaves that
    // field's default untouched.
    for (const auto& [key, date] : {std::pair{u"klon_od", &s.from}, std::pair{u"klon_do", &s.to}})
        if (const QDate d = QDate::fromString(value(key), u"yyyy.MM.dd"_s); d.isValid())
            *date = d;
    s.directUser = value(u"klon_direktni");
    if (s.directUser.isEmpty())
        s.directUser = ownDirectUser;
    // This may stay empty here; the copy then takes the `IK` of the source header.
    s.skippedUser = value(u"klon_preskoci");
    return s;
}

CloneResult CloneStatementToIndirectUsers(db::Connection& budzet, qint64 directRecord, const CloneSettings& settings,
                                          const std::function<void(int, const QString&)>& progress)
{
    const QString source = db::sql::integer(settings.sourceHeader);
    if (budzet.scalar(u"select count(*) from obrazac5stavke where RecGla="_s + source).toLongLong() == 0)
        throw std::runtime_error(
            (u"Obrazac broj 5 <%1> od kojeg se klonira nema nijednu stavku.\r\nOperacija otkazana."_s.arg(
                 settings.sourceHeader))
                .toStdString());
    QString skipped = settings.skippedUser;
    if (skipped.isEmpty())
        skipped = budzet.scalar(u"select IK from obrazac5gla where Record="_s + source).toString().trimmed();

    CloneResult result;
    db::Transaction work(budzet);
    const db::ResultSet users =
        budzet.query(u"select Record, Sifra, Adresa, MaticniBroj, SifraDelatnosti, PIB, Racun from myindirkorisnici "
                     u"where RecGla="_s
                     + db::sql::integer(directRecord) + u" order by Sifra, Record"_s);
    QStringList pending; // headers whose rows are not copied yet
    // Called when the list reaches the batch size and once after the loop: 250 users at 100 per
    // batch give batches of 100, 100 and 50.
    auto copyRows = [&] {
        if (pending.isEmpty())
            return;
        // The join has no condition between `s` and `g`, so every source row is paired with every
        // pending header.
        budzet.exec(u"insert into obrazac5stavke ("_s + kCopiedColumns + u", RecGla) select "_s + kCopiedColumns
                    + u", g.Record from obrazac5stavke s join obrazac5gla g on g.Record in ("_s
                    + pending.join(u',') + u") where s.RecGla="_s + source + u" order by g.Record, s.record"_s);
        result.batches.push_back(static_cast<int>(pending.size()));
        pending.clear();
    };
    const int batch = std::max(1, settings.batchUsers);
    for (const auto& u : users.rows) {
        const QString code = u[1].toString().trimmed();
        if (code == skipped)
            continue;
        if (progress)
            progress(static_cast<int>(pending.size()) + 1, code);
        const QString record = db::sql::integer(u[0].toLongLong());
        // `recGla` here and `RecGla` in the header both hold the indirect user's record, whereas
        // `RecGla` of a statement row holds the header's record. The mark goes in before the
        // header so that the header is the last insert when its id is read.
        budzet.exec(u"insert into obr5gen (period, recGla, konsolidovan) values ("_s
                    + db::sql::integer(settings.period) + u", "_s + record + u", 0)"_s);
        budzet.exec(u"insert into obrazac5gla (IK, DK, Sediste, MaticniBroj, SifraDelatnosti, PIB, Racun, RecGla, od, "
                    u"do, period) values ("_s
                    + QStringList{db::sql::text(code), db::sql::text(settings.directUser), db::sql::text(u[2].toString()),
                                  db::sql::text(u[3].toString()), db::sql::text(u[4].toString()),
                                  db::sql::text(u[5].toString()), db::sql::text(u[6].toString()), record,
                                  db::sql::date(settings.from), db::sql::date(settings.to),
                                  db::sql::integer(settings.period)}
                          .join(u", "_s)
                    + u')');
        pending << QString::number(budzet.lastInsertId());
        ++result.users;
        if (pending.size() >= batch)
            copyRows();
    }
    // Copies the remainder; with exactly 200 users the list is already empty and no statement is
    // sent.
    copyRows();
    work.commit();
    return result;
}

} // namespace statements
