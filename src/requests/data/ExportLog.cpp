/*
 * Sets up the logs of exported commitments and payments, each a dataset of files with a dependent
 * dataset of lines, and the read-only query of the payment plan. Event handlers number the rows: a
 * number is given when a row is inserted, claimed before it is saved, and its locks are let go
 * only after the commit. The handlers of one dataset share a RowNumbers object for this.
 * EmptyExportFile takes an export back, on its own or as part of deleting a file row, and
 * FindExportRecipient supplies the recipient's data for the plan.
 */
#include "requests/data/ExportLog.h"
#include "requests/data/RequestQueries.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// The first four are database names, `link` being the column by which a line points to its file;
// the last three are names of datasets.
struct LogTables {
    QString file, lines, link, requests, fileName, linesName, requestsName;
};

LogTables tables(ExportLogKind kind)
{
    if (kind == ExportLogKind::Commitments)
        return {u"export_obaveza"_s, u"export_obavezastavke"_s, u"intEksport_Obaveza_ID"_s, u"priloggla5"_s,
                u"tabEksport_Obaveza"_s, u"tabEksport_ObavezaStavke"_s, u"MyPrilogGla5"_s};
    return {u"export_placanje"_s, u"export_placanjestavke"_s, u"intEksport_Placanje_ID"_s, u"priloggla"_s,
            u"tabEksport_Placanje"_s, u"tabEksport_PlacanjeStavke"_s, u"MyPrilogGla"_s};
}

/// The numbers of one file or line row being saved: the running number of
/// the table and, for files, the counter of the creation day.
struct RowNumbers {
    shell::SeriesNumber running{u"intRB"_s};
    bool dayGiven = false; ///< the day counter was (re)computed since the last save
    std::unique_ptr<db::NamedLock> dayLock;

    // For a row that is finished, saved or cancelled: the next row starts with no day counter
    // given.
    void finish()
    {
        running.finish();
        dayGiven = false;
        dayLock.reset();
    }
    // For a save that failed: the locks go back so that others can continue, but `dayGiven` stays
    // set, so the next attempt claims the counter again.
    void release()
    {
        running.release();
        dayLock.reset();
    }
};

// The same text selects the rows of the day and names its lock, so two workstations saving files
// of one day compete for the same lock.
QString dayWhere(const db::Dataset& file)
{
    return u"where dattimCreated="_s + db::sql::date(file.field(u"dattimCreated"_s).asDate());
}

/// Before a file row is saved: when its day counter was given, takes the
/// day's lock and, when another row of that day holds the counter by now,
/// gives the row the next one. The lock is held until the row is committed.
void claimDayCounter(db::Dataset& file, RowNumbers& numbers)
{
    // A row whose creation day was not set since the last save keeps its counter without a lock or
    // a query.
    if (!numbers.dayGiven)
        return;
    const QString where = dayWhere(file);
    // A lock from an earlier attempt may belong to another day, so it is let go before the new one
    // is requested.
    numbers.dayLock.reset();
    auto lock = std::make_unique<db::NamedLock>(file.connection(),
                                                shell::SeriesNumber::lockName(file.tableName(), where));
    // The key is null while the row is not stored. For a stored row it is excluded below, because
    // the row would otherwise count itself as the holder of its counter.
    const QVariant own = file.field(u"record"_s).value();
    const qint64 counter = file.field(u"intRBDan"_s).asInteger();
    const QString taken = u"select count(*) from "_s + file.tableName() + u" T "_s + where + u" and intRBDan="_s
        + db::sql::integer(counter) + (own.isNull() ? QString() : u" and T.record<>"_s + db::sql::value(own));
    // The counter was given when the day was set, possibly long before the save. If two
    // workstations were both given 3, the first to save keeps it, and the second finds it taken
    // here and asks for a fresh one.
    if (file.connection().scalar(taken).toLongLong() > 0)
        file.field(u"intRBDan"_s).setValue(shell::NextNumber(file, u"intRBDan"_s, where));
    // Handed over only at the end: if a query above throws, the local pointer lets the lock go.
    numbers.dayLock = std::move(lock);
}

void installFileEvents(shell::TPodaciF& podaci, db::TableDataset& file, ExportLogKind kind,
                       const std::shared_ptr<RowNumbers>& numbers)
{
    file.afterInsert = [&podaci, numbers](db::Dataset& d) {
        d.field(u"intRB"_s).setValue(shell::NextNumber(d, u"intRB"_s));
        numbers->running.given(d);
        const QDate today = Today(podaci);
        // Setting this date fires the change handler installed on opening, which also gives the
        // row its day counter.
        d.field(u"dattimCreated"_s).setAsDate(today);
        d.field(u"dattimDocument"_s).setAsDate(today);
    };
    file.afterOpen = [kind, numbers](db::Dataset& d) {
        // The counter runs within one day, so a change of the creation day asks for a new one: a
        // file moved from 3 to 4 March is numbered among the files of 4 March.
        d.field(u"dattimCreated"_s).onChange = [kind, numbers](db::Field& f) {
            db::Dataset& row = f.dataset();
            row.field(u"intRBDan"_s).setValue(shell::NextNumber(row, u"intRBDan"_s, dayWhere(row)));
            numbers->dayGiven = true;
            // For commitments the document date follows the creation date; for payments it keeps
            // its own value.
            if (kind == ExportLogKind::Commitments)
                row.field(u"dattimDocument"_s).setValue(f.value());
        };
    };
    file.beforePost = [&podaci, numbers](db::Dataset& d) {
        podaci.ConventionBeforePost(d);
        // Only a new row claims a running number; an edited one keeps what it was stored with.
        if (d.state() == db::Dataset::State::Insert)
            numbers->running.claim(d, {});
        claimDayCounter(d, *numbers);
    };
    file.afterPost = [numbers](db::Dataset& d) {
        // The commit must come before the locks are let go. Otherwise another workstation could
        // look for used numbers while this row is still invisible to it, and take the same ones.
        d.connection().commit();
        numbers->finish();
    };
    file.postError = [numbers](db::Dataset&) { numbers->release(); };
    file.afterCancel = [&podaci, numbers](db::Dataset& d) {
        podaci.ConventionAfterCancel(d);
        numbers->finish();
    };
    file.beforeDelete = [&podaci, kind](db::Dataset& d) {
        // Asks the user, then releases the requests and removes the lines together with the file
        // row. A refusal, from the rights check or the question, aborts the deletion.
        if (!EmptyExportFile(podaci.budzet, podaci.session(), kind, d.field(u"record"_s).asInteger(), true,
                             EmptiedFileRow::Deleted))
            throw db::Abort();
        // The request lists show the requests exportable again.
        if (db::Dataset* requests = podaci.dataset(tables(kind).requestsName))
            podaci.RefreshKeepPosition(*requests);
    };
    file.afterDelete = [&podaci](db::Dataset& d) { podaci.ConventionAfterDelete(d); };
}

void installLineEvents(shell::TPodaciF& podaci, db::TableDataset& lines, const std::shared_ptr<RowNumbers>& numbers)
{
    lines.afterInsert = [numbers](db::Dataset& d) {
        d.field(u"intRB"_s).setValue(shell::NextNumber(d, u"intRB"_s));
        numbers->running.given(d);
    };
    lines.beforePost = [&podaci, numbers](db::Dataset& d) {
        podaci.ConventionBeforePost(d);
        // The line's running number goes through the same steps as a file's: given on insert,
        // claimed here, finished after the commit.
        numbers->running.claim(d, {});
    };
    lines.afterPost = [numbers](db::Dataset& d) {
        d.connection().commit();
        numbers->finish();
    };
    lines.postError = [numbers](db::Dataset&) { numbers->release(); };
    lines.afterCancel = [&podaci, numbers](db::Dataset& d) {
        podaci.ConventionAfterCancel(d);
        numbers->finish();
    };
    lines.afterDelete = [&podaci](db::Dataset& d) { podaci.ConventionAfterDelete(d); };
}

void createLog(shell::TPodaciF& podaci, ExportLogKind kind)
{
    const LogTables t = tables(kind);
    auto& file = podaci.createDataset<db::TableDataset>(podaci.budzet, t.fileName, t.file);
    auto& lines = podaci.createDataset<db::TableDataset>(podaci.budzet, t.linesName, t.lines);
    // Makes the line dataset follow the current file through the link column.
    lines.setMaster(&file, t.link, u"record"_s);
    // Files and lines are numbered separately, so each dataset has its own object. The handlers'
    // shared pointers keep it alive after this function returns.
    installFileEvents(podaci, file, kind, std::make_shared<RowNumbers>());
    installLineEvents(podaci, lines, std::make_shared<RowNumbers>());
}

void createPaymentPlanQuery(shell::TPodaciF& podaci)
{
    // Gives one row for each commitment line, joined with the data of its header, in the order of
    // request number and date.
    auto& q = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"qFin_EksportPlac"_s,
        QStringList{
            u"select u.status,u.SifraKomitenta,u.brojzahteva,u.datpl,u.brojdok,u.iznos,"_s,
            u"u.RB, u.Opis,  u.IK, u.FK, u.EK, u.PEK, u.IzF, u.PIF, u.SP, u.SifraKorisnika, u.strDocType, u.dattimCreated from"_s,
            u"("_s,
            u"select g.blnPlacanje as status,g.SifraKomitenta,g.brojzahteva,s.datpl,g.brojdok,s.iznos as iznos,"_s,
            u"s.REdniBroj as RB, s.Opis, g.IK, s.FK, s.EK, s.PEK, s.IzF, s.PIF, s.SP, g.SifraKorisnika, g.strDocType, g.dattimCreated from priloggla5 g, prilogstavke5 s where g.record=s.recfin"_s,
            QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
            u") u"_s, u"order by u.brojzahteva,u.datpl"_s});
    q.readOnly = true;
    // These columns are not in the query; the handler at the end of this function fills them for
    // each row.
    const struct {
        const char16_t* name;
        const char16_t* label;
    } calculated[] = {
        {u"strEKNivo3", u"Ek nivo 3"},
        {u"strKnj", u"Proknjiženo"},
        {u"strPrimaoc", u"Naziv primaoca"},
        {u"strPrimaoc_Oznaka", u"PIB / Maticni broj / IK identifikacijski broj"},
        {u"strPrimaoc_Racun", u"Racun primaoca"},
    };
    for (const auto& c : calculated) {
        db::Field& f = q.addCalculatedField(QString::fromUtf16(c.name));
        f.setDisplayLabel(QString::fromUtf16(c.label));
        f.tag = 1;
    }
    OfferFieldsForExport(q, {{u"brojzahteva"_s, u"Broj zahteva"_s},
                             {u"iznos"_s, u"Iznos"_s},
                             {u"EK"_s, u"Ekonomska klasifikacija"_s},
                             {u"datpl"_s, u"Ocekivani datum"_s},
                             {u"brojdok"_s, u"Broj dokumenta"_s},
                             {u"strDocType"_s, u"Tip dokumenta"_s},
                             {u"dattimCreated"_s, u"Datum kreiranja"_s},
                             {u"RB"_s, u"Redni broj u zahtevu"_s},
                             {u"Opis"_s, u"Opis"_s},
                             {u"FK"_s, u"Funkcionalna klasifikacija"_s},
                             {u"PEK"_s, u"Podšifra ekonomske klasifikacije"_s},
                             {u"IzF"_s, u"Izvor finansiranja"_s},
                             {u"PIF"_s, u"Podšifra izvora finansiranja"_s},
                             {u"SP"_s, u"Šifra placanja"_s},
                             {u"SifraKorisnika"_s, u"Organizaciona šifra"_s}});
    q.onCalcFields = [&podaci](db::Dataset& d) {
        // The first three characters of the account: "423111" gives "423".
        d.field(u"strEKNivo3"_s).setValue(d.field(u"EK"_s).asString().left(3));
        d.field(u"strKnj"_s).setValue(d.field(u"status"_s).asString() == u"1"_s ? u"Da"_s : u"Ne"_s);
        // Looked up anew for each row calculated, at a cost of up to two queries.
        const ExportRecipient r = FindExportRecipient(podaci.budzet, d.field(u"SifraKomitenta"_s).asString(),
                                                      d.field(u"IK"_s).asString(),
                                                      d.field(u"SifraKorisnika"_s).asString());
        d.field(u"strPrimaoc"_s).setValue(r.name);
        d.field(u"strPrimaoc_Oznaka"_s).setValue(r.mark);
        d.field(u"strPrimaoc_Racun"_s).setValue(r.account);
    };
}

} // namespace

void CreateExportLogDatasets(shell::TPodaciF& podaci)
{
    createLog(podaci, ExportLogKind::Commitments);
    createLog(podaci, ExportLogKind::Payments);
    createPaymentPlanQuery(podaci);
}

// False means that nothing was changed: the user is no administrator or did not answer yes. Rights
// are checked first, so a user without them is not asked the question at all.
bool EmptyExportFile(db::Connection& budzet, const shell::Session& session, ExportLogKind kind, qint64 fileRecord,
                     bool ask, EmptiedFileRow row)
{
    if (!session.IsAdministrator) {
        ui::showMessage(kAdministratorOnlyOperation);
        return false;
    }
    if (ask && shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != static_cast<int>(ui::Button::Yes))
        return false;
    const LogTables t = tables(kind);
    const QString file = db::sql::integer(fileRecord);
    budzet.ensureConnected();
    // Every request of the file, not only those from a current line on; the
    // columns' collation compares the numbers without regard to case.
    budzet.transaction([&] {
        // Has to run before the lines are deleted, because the join finds the file's requests
        // through them.
        budzet.exec(u"update "_s + t.requests + u" g join "_s + t.lines + u" s on g.BrojZahteva=s.strSifraZahteva"_s
                    + u" set g.blnTrezor=0 where s."_s + t.link + u'=' + file);
        budzet.exec(u"delete from "_s + t.lines + u" where "_s + t.link + u'=' + file);
        // Depending on the caller, the file row goes too or stays in the log with its directory
        // and file name cleared.
        if (row == EmptiedFileRow::Deleted)
            budzet.exec(u"delete from "_s + t.file + u" where record="_s + file);
        else
            budzet.exec(u"update "_s + t.file + u" set strDir='', strFileName='' where record="_s + file);
    });
    return true;
}

ExportRecipient FindExportRecipient(db::Connection& budzet, const QString& partnerCode, const QString& ik,
                                    const QString& directUser)
{
    ExportRecipient r;
    // A partner code takes precedence: when it is given, `ik` and the direct user are not looked
    // at, even if the partner is not found.
    if (!partnerCode.isEmpty()) {
        const QString code = db::sql::text(partnerCode);
        const db::ResultSet firm = budzet.query(u"select pib, naziv, ziroRacun from zaposleni where Sifra="_s + code);
        // A filled `pib` marks the partner as a firm. The row's columns are put in the order name,
        // mark, account, which differs from the order of the select.
        if (!firm.empty() && !firm.rows.front()[0].toString().isEmpty()) {
            const auto& row = firm.rows.front();
            return {row[1].toString(), row[0].toString(), row[2].toString()};
        }
        // Firms and persons share one table, so a row without a `pib` is read again for its
        // personal columns.
        const db::ResultSet person
            = budzet.query(u"select JMBG, prezime, ime, tekuciRacun from zaposleni where Sifra="_s + code);
        if (!person.empty()) {
            const auto& row = person.rows.front();
            r.mark = row[0].toString();
            r.name = row[1].toString() + u' ' + row[2].toString();
            r.account = row[3].toString();
        }
        // Without an identifying number the partner's code stands in for the name. This covers a
        // code that has no row and also a person found without a `JMBG`, whose account is still
        // returned.
        if (r.mark.isEmpty())
            r.name = partnerCode;
        return r;
    }
    if (ik.isEmpty())
        return r;
    // The code is matched together with the direct user's, so an indirect user of another direct
    // user is not taken. If no row matches, the recipient stays empty.
    const db::ResultSet user = budzet.query(u"select sifra, naziv, racun from myindirkorisnici where Sifra="_s
                                            + db::sql::text(ik) + u" and sifraDK="_s + db::sql::text(directUser));
    if (!user.empty()) {
        const auto& row = user.rows.front();
        r = {row[1].toString(), row[0].toString(), row[2].toString()};
    }
    return r;
}

} // namespace requests
