/*
 * Runs the opening, switching and deletion of a firm's business years as sequences of catalogue
 * queries, user questions and database statements. Opening proposes a year, builds its database,
 * writes the `godine` row that makes it count, and then switches the session. Two server
 * connections take part: `konfig` for the catalogue, with autocommit turned off while a year is
 * created or deleted, and `MySql` for building and dropping during creation. The routines share
 * the current rows of MyAktFirma and MyAktGodina and the session's active firm and year, so these
 * must stand on the intended records before a call.
 */
#include "admin/FirmYear.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "schema/FirstRun.h"
#include "schema/YearDatabase.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QDate>
#include <QStringList>

#include <stdexcept>

namespace admin {

namespace {

QString yearExistsText(int year)
{
    return QStringLiteral("Godina ") + QString::number(year) + QStringLiteral(" je vec kreirana!\r\nOperacija otkazana.");
}

/// The question about a year database whose `godine` row is missing: its
/// creation was cut short after the tables were in place.
QString interruptedText(int year, const QString& database)
{
    return QStringLiteral("Baza ") + database + QStringLiteral(" godine ") + QString::number(year)
        + QStringLiteral(" postoji, ali godina nije upisana u spisak godina: njeno otvaranje je bilo prekinuto.\r\n"
                         "Da li želite da se ta baza obriše i godina otvori ponovo?");
}

/// True when the catalogue lists `year` for the firm numbered `firmNumber`.
bool yearRegistered(shell::TPodaciF& podaci, int firmNumber, int year)
{
    // `godine` refers to its firm by the record key, not by the firm number, so the count has to
    // go through `kor` to match `broj`.
    return podaci.konfig
               .scalar(QStringLiteral("select count(*) from godine g, kor k where k.record=g.rec_fir and k.broj=")
                       + db::sql::integer(firmNumber) + QStringLiteral(" and g.godina=") + db::sql::integer(year))
               .toLongLong()
        > 0;
}

/// Drops a half-built year database; a failure here is reported with the
/// original one, never instead of it.
QString dropHalfBuilt(shell::TPodaciF& podaci, const QString& database)
{
    try {
        // The failure may have come before the database was created at all, hence `if exists`. The
        // empty return on success lets the caller append the result to its message
        // unconditionally.
        podaci.MySql.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(database));
        return {};
    } catch (const db::DbError& e) {
        return QStringLiteral("\r\nBaza ") + database + QStringLiteral(" nije obrisana: ") + e.message();
    }
}

QString errorText(const std::exception& e)
{
    // A DbError carries its text in message(); other exceptions only offer what(), which is read
    // as UTF-8.
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e))
        return dbe->message();
    return QString::fromUtf8(e.what());
}

bool isAdministrator(shell::TPodaciF& podaci)
{
    return podaci.session().IsAdministrator;
}

} // namespace

// NextNumber answers 1 when the firm has no year to count from, and that 1 is what selects the
// calendar year. With 2023 as the highest year it answers 2024, which is returned as it is; with
// no years and a calendar year of 2025 the result is 2025.
int ProposedYear(shell::TPodaciF& podaci, qint64 firmRecord, int calendarYear)
{
    const qint64 next = shell::NextNumber(*podaci.MyAktGodina, QStringLiteral("Godina"),
                                          QStringLiteral("where T.Rec_Fir=") + db::sql::integer(firmRecord));
    return next == 1 ? calendarYear : static_cast<int>(next);
}

// Works in the order checks, questions, build, registration, commit. Questions come before the
// build, so nobody is asked anything while a database is half made. `firmNumber` must belong to
// the current row of MyAktFirma: the number names the database, but the inserted year row gets its
// firm from that current row.
bool CreateYearDatabase(shell::TPodaciF& podaci, int year, int firmNumber, const YearProgress& progress)
{
    // Both numbers become part of database names, so the range is checked before a name is built
    // or a statement is sent.
    if (year < 1 || year > 9999 || firmNumber < 1)
        throw std::invalid_argument("a year database needs a year of 1..9999 and a positive firm number");
    ui::BusyCursor busy;
    db::Connection& konfig = podaci.konfig;
    konfig.setAutoCommit(false);
    // For firm 5 and year 2024 these are Kor5God2024 and, as the possible source of code lists,
    // Kor5God2023.
    const QString target = schema::FirmYearDatabaseName(firmNumber, year);
    const QString previous = schema::FirmYearDatabaseName(firmNumber, year - 1);

    bool targetExists = false;
    bool previousExists = false;
    // One pass over the server's list answers both questions. Names are compared in upper case
    // because a server may report them in another case than they were created with: kor5god2024
    // still counts as Kor5God2024.
    for (const auto& row : konfig.query(QStringLiteral("show databases")).rows) {
        const QString name = row.at(0).toString().toUpper();
        targetExists = targetExists || name == target.toUpper();
        previousExists = previousExists || name == previous.toUpper();
    }
    // A year exists when its row does; its database alone is what an
    // interrupted creation left, and so is a previous year without its row,
    // which is no source for the new one.
    previousExists = previousExists && yearRegistered(podaci, firmNumber, year - 1);
    if (targetExists) {
        const bool registered = yearRegistered(podaci, firmNumber, year);
        // With autocommit off the reads above may hold a transaction open; it ends here, before
        // the program waits for the user.
        konfig.commit();
        // The hourglass is taken away while a message or question is on screen and put back only
        // on the path that goes on working.
        ui::prompter().setBusyCursor(false);
        if (registered) {
            ui::showMessage(yearExistsText(year));
            return false;
        }
        if (ui::prompter().message(interruptedText(year, target), ui::kApplicationTitle, ui::Buttons::YesNo,
                                   ui::Icon::Question)
            != ui::Button::Yes)
            return false;
        ui::prompter().setBusyCursor(true);
        // This runs outside the try block below, so a failing drop reaches the caller as an
        // exception and the old database is not reported as a failed creation. After it, the
        // routine continues as if the target had never existed.
        podaci.MySql.exec(QStringLiteral("drop database ") + db::sql::identifier(target));
    }

    // Stays false when there is no registered previous year, so the chart can't be requested from
    // a database that is not used as a source.
    bool chartFromPrevious = false;
    if (previousExists) {
        ui::prompter().setBusyCursor(false);
        chartFromPrevious = ui::prompter().message(schema::kChartQuestion, ui::kApplicationTitle, ui::Buttons::YesNo,
                                                   ui::Icon::Question)
            == ui::Button::Yes;
        ui::prompter().setBusyCursor(true);
    }
    konfig.commit();

    // The database appears whole (schema::BuildYearDatabase); the year
    // exists once its row is committed. A failure in between removes the
    // database again, so that the year can be opened once the cause is gone.
    QString failure;
    try {
        // An empty previous name tells TakenFromPreviousYear that there is no earlier year to take
        // lists from.
        schema::BuildYearDatabase(podaci.MySql, target,
                                  schema::TakenFromPreviousYear(previousExists ? previous : QString(), chartFromPrevious),
                                  progress);
        db::Dataset& years = *podaci.MyAktGodina;
        // The insert below needs an open dataset; it may still be closed at this point.
        if (!years.active())
            podaci.OpenTableChecked(years);
        years.insert();
        years.field(QStringLiteral("Godina")).setValue(year);
        // A refused post is reported by the return value and not by an exception, so it sets
        // `failure` itself. The pending row is cancelled first, otherwise the dataset would stay
        // in insert state for its next user.
        if (!shell::PostWithRecovery(years)) {
            if (years.state() != db::Dataset::State::Browse)
                years.cancel();
            failure = QStringLiteral("godina nije upisana u spisak godina korisnika.");
        }
    } catch (const std::exception& e) {
        failure = errorText(e);
        // The exception may have come from the build, before any insert, so the row is cancelled
        // only when the dataset really is in insert state.
        if (db::Dataset* years = podaci.MyAktGodina; years && years->state() == db::Dataset::State::Insert)
            years->cancel();
    }
    // Both ways of failing meet here: the refused post and the caught exception. The note from
    // dropHalfBuilt goes after the original cause, so the user sees both when the cleanup fails
    // too.
    if (!failure.isEmpty()) {
        const QString dropNote = dropHalfBuilt(podaci, target);
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QStringLiteral("Godina ") + QString::number(year)
                        + QStringLiteral(" nije kreirana, baza ") + target
                        + QStringLiteral(" je uklonjena.\r\nUzrok: ") + failure + dropNote);
        return false;
    }
    // Only this commit makes the year exist for others; the database was already complete before
    // the row was written.
    konfig.commit();
    return true;
}

// The switch at the end doesn't depend on the creation succeeding: it follows whichever year row
// is current, so a refused year leads back to an existing one.
bool OpenNewYear(shell::TPodaciF& podaci, const std::function<std::optional<int>(int proposed)>& askYear,
                 const YearProgress& progress, const std::function<void()>& loadSortOrder)
{
    if (!isAdministrator(podaci)) {
        ui::showMessage(QStringLiteral("Samo korisnik sa rolom <administrator> moze da otvori novu godinu"));
        return false;
    }
    db::Dataset& firms = *podaci.MyAktFirma;
    // Without a current firm there is neither a record to propose a year for nor a number to name
    // the database with.
    if (!firms.active() || firms.isEmpty())
        return false;
    const int proposed =
        ProposedYear(podaci, firms.field(QStringLiteral("Record")).asInteger(), QDate::currentDate().year());
    const std::optional<int> year = askYear(proposed);
    if (!year)
        return false;
    const bool created =
        CreateYearDatabase(podaci, *year, static_cast<int>(firms.field(QStringLiteral("Broj")).asInteger()), progress);
    db::Dataset& years = *podaci.MyAktGodina;
    // Firm number and year are read into plain integers before the call, which matters because the
    // switch closes both datasets they come from.
    if (years.active() && !years.isEmpty())
        SwitchActiveFirmYear(podaci, static_cast<int>(firms.field(QStringLiteral("Broj")).asInteger()),
                             static_cast<int>(years.field(QStringLiteral("Godina")).asInteger()), loadSortOrder);
    return created;
}

// Connects first, then changes the session, the user's row and the tables in that order. The last
// steps depend on the earlier ones: PositionOnActiveFirmYear reads the session fields and needs
// the reopened tables.
bool SwitchActiveFirmYear(shell::TPodaciF& podaci, int firmNumber, int year, const std::function<void()>& loadSortOrder)
{
    if (year < 1 || year > 9999 || firmNumber < 1)
        throw std::invalid_argument("a firm and year to switch to need positive numbers");
    ui::BusyCursor busy;
    shell::Session& session = podaci.session();
    db::Dataset& users = *podaci.MyKorisnici;
    QString role;
    // The role is needed for the connection. If the user's row can't be found it stays empty and
    // the connection is attempted with that.
    if (users.active() && users.locate(QStringLiteral("record"), session.UserId))
        role = users.field(QStringLiteral("Rola")).asString();

    // The new database first: the session keeps its firm and year until the
    // connection to the new one has worked.
    const QString previousDatabase =
        session.ActiveFirmNumber > 0 && session.ActiveYear > 0 ? session.firmYearDatabase() : QString();
    if (!podaci.ConnectFirmYear(role, session.ServerName, schema::FirmYearDatabaseName(firmNumber, year))) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QStringLiteral("Neuspesna promena aktivne firme ili godine"));
        if (!previousDatabase.isEmpty())
            podaci.ConnectFirmYear(role, session.ServerName, previousDatabase);
        return false;
    }

    const QString firmName = podaci.konfig
                                 .scalar(QStringLiteral("select nazivfirme from kor where broj=")
                                         + db::sql::integer(firmNumber))
                                 .toString();
    session.ActiveYear = year;
    session.ActiveFirmNumber = firmNumber;
    session.ActiveFirmName = firmName;

    // Located again because edit() works on the current row, which must be the logged-in user's
    // and not another one.
    if (users.active() && users.locate(QStringLiteral("record"), session.UserId)) {
        users.edit();
        users.field(QStringLiteral("TrenAktGod")).setValue(year);
        users.field(QStringLiteral("TrenAktFirm")).setValue(firmNumber);
        users.field(QStringLiteral("TrenAktFirmNaziv")).setValue(firmName);
        users.post();
    }

    // These datasets are closed so that OpenFirmYearTables opens them anew for the firm and year
    // just connected.
    for (const char* name : {"MyAktFirma", "MyAktGodina", "Knjizenja"}) {
        if (db::Dataset* d = podaci.dataset(QString::fromLatin1(name)))
            d->close();
    }
    podaci.OpenFirmYearTables();
    if (loadSortOrder)
        loadSortOrder();
    PositionOnActiveFirmYear(podaci);
    return true;
}

bool DeleteYear(shell::TPodaciF& podaci)
{
    if (!isAdministrator(podaci)) {
        ui::showMessage(QStringLiteral("Samo korisnik sa rolom <administrator> moze da obrise godinu"));
        return false;
    }
    ui::BusyCursor busy;
    db::Dataset& firms = *podaci.MyAktFirma;
    db::Dataset& years = *podaci.MyAktGodina;
    if (!firms.active() || firms.isEmpty() || !years.active() || years.isEmpty())
        return false;
    const shell::Session& session = podaci.session();
    const qint64 firmNumber = firms.field(QStringLiteral("Broj")).asInteger();
    const qint64 year = years.field(QStringLiteral("Godina")).asInteger();
    // Both parts must match: with firm 3 and year 2024 active, the year 2024 of firm 5 can still
    // be deleted.
    if (year == session.ActiveYear && firmNumber == session.ActiveFirmNumber) {
        shell::ShowCodedMessage(2003, QStringLiteral("Greska"), shell::CodedOk);
        return false;
    }
    if (shell::ShowCodedMessage(1006, QStringLiteral("Upozorenje"), shell::CodedYesNo) != 6)
        return false;
    // Checked ahead of the casts and the drop, so a damaged row can't lead to a statement with a
    // wrong database name.
    if (firmNumber < 1 || year < 1 || year > 9999)
        throw std::invalid_argument("the year row names no year database");
    ui::prompter().setBusyCursor(true);
    podaci.konfig.setAutoCommit(false);
    // The database goes first: a deletion cut short leaves the year listed,
    // and deleting it again finishes the work (a database already gone is no
    // obstacle).
    podaci.konfig.exec(QStringLiteral("drop database if exists ")
                       + schema::FirmYearDatabaseName(static_cast<int>(firmNumber), static_cast<int>(year)));
    years.remove();
    podaci.konfig.commit();
    return true;
}

bool DeleteFirm(shell::TPodaciF& podaci)
{
    db::Dataset& firms = *podaci.MyAktFirma;
    if (!firms.active() || firms.isEmpty())
        return false;
    const qint64 firmNumber = firms.field(QStringLiteral("Broj")).asInteger();
    // Counted on the server and not in MyAktGodina, so the answer doesn't depend on what that
    // dataset has loaded.
    const qint64 years =
        podaci.konfig
            .scalar(QStringLiteral("select count(*) from godine g, kor k where k.record=g.rec_fir and k.broj=")
                    + db::sql::integer(firmNumber))
            .toLongLong();
    if (years != 0) {
        ui::showMessage(QStringLiteral("Obrišite prvo godine koje pripadaju izabranom korisniku.\r\nOperacija otkazana."));
        return false;
    }
    if (firmNumber == podaci.session().ActiveFirmNumber) {
        shell::ShowCodedMessage(2004, QStringLiteral("Greska"), shell::CodedOk);
        return false;
    }
    if (shell::ShowCodedMessage(1006, QStringLiteral("Upozorenje"), shell::CodedYesNo) != 6)
        return false;
    firms.remove();
    return true;
}

void FollowFirmName(shell::TPodaciF& podaci, int firmNumber, const QString& name)
{
    {
        db::Transaction t(podaci.konfig);
        podaci.konfig.exec(QStringLiteral("update korisnici set TrenAktFirmNaziv=") + db::sql::text(name)
                           + QStringLiteral(" where TrenAktFirm=") + db::sql::integer(firmNumber));
        t.commit();
    }
    shell::Session& session = podaci.session();
    if (session.ActiveFirmNumber == firmNumber)
        session.ActiveFirmName = name;
    if (podaci.MyKorisnici && podaci.MyKorisnici->active())
        podaci.RefreshKeepPosition(*podaci.MyKorisnici);
}

void PositionOnActiveFirmYear(shell::TPodaciF& podaci)
{
    const shell::Session& session = podaci.session();
    // The firm goes first: MyAktGodina holds the years of the current firm, so the same year
    // number would otherwise be looked up under another firm.
    if (podaci.MyAktFirma && podaci.MyAktFirma->active())
        podaci.MyAktFirma->locate(QStringLiteral("Broj"), session.ActiveFirmNumber);
    if (podaci.MyAktGodina && podaci.MyAktGodina->active())
        podaci.MyAktGodina->locate(QStringLiteral("Godina"), session.ActiveYear);
}

} // namespace admin
