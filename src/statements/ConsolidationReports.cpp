/*
 * Registers a builder for each consolidation report under its caption, and the cloning command
 * under one more. A builder looks up the direct and indirect user, gathers rows by SQL or from a
 * page dataset, and hands them with a one-row header to a `TIzvSifF` form, whose definition is
 * laid out and previewed. The stored statement takes another path, through `LayOutStatementForm`.
 * Reports on the chosen indirect user depend on the current row of `MyIndirKorisnici`, so they
 * must run while that dataset stands on the wanted user.
 */
#include "statements/ConsolidationReports.h"

#include "statements/ConsolidationClone.h"
#include "statements/StatementOutputs.h"

#include "codelists/IzvSifF.h"
#include "ledger/ImportProgress.h"
#include "statements/StatementDatasets.h"
#include "platform/db/DbError.h"
#include "ledger/IzvestajF.h"
#include "statements/StatementCommands.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// These captions are the keys under which the builders are registered at the end of the file, so
// two reports may not share one; the sector variants differ from the plain ones only by the
// trailing "2".
const QString kDifferencesCaption = u"Razlike posle konsolidacije indirektnih korisnika"_s;
const QString kStatementCaption = u"Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici"_s;
const QString kRequestTransfersCaption = u"Izvestaj o transferima po indirektnim korisnicima"_s;
const QString kLedgerTransfersCaption = u"Izvestaj o transferima po indirektnim korisnicima (iz pomocne knjige)"_s;
const QString kCorrectionCaption = u"Zahtev za korekciju transfera - preknjizavanje"_s;
const QString kNotConsolidatedCaption = u"Spisak indirektnih korisnika koji nisu konsolidovani"_s;
const QString kSectorDifferencesCaption = u"Razlike posle konsolidacije indirektnih korisnika2"_s;
const QString kSectorStatementCaption = u"Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici2"_s;
const QString kCloneCaption = u"Klon Obr5"_s;
const QString kNotImported = u"Izabrani indirektni korisnik nema uvezen obrazac broj 5 za izabrani period."_s;
// Starts with " and " because it is appended to a filter that already holds a condition; the same
// text is used to find and remove an earlier copy of itself.
const QString kUnreconciledRows = u" and razlika<>0"_s;

// `directRecord` stays 0 and `directName` empty when the firm's direct user code is not found in
// `mydirkorisnici`.
struct Users {
    QString directCode;
    QString directName;
    qint64 directRecord = 0;
    QString indirectCode;
    QString indirectName;
};

// Yields an empty text for a missing, closed or empty dataset, for an unknown field and for null,
// so callers need no checks of their own.
QString fieldText(const db::Dataset* d, const QString& field)
{
    if (!d || !d->active() || d->isEmpty() || !d->findField(field))
        return {};
    const QVariant v = d->field(field).value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

/// The active firm's direct user and the chosen indirect user.
Users usersOf(shell::TPodaciF& podaci)
{
    Users u;
    // The firm's direct user code is stored in the catalogue database, while the record and name
    // belonging to it are read from the budget database.
    u.directCode = podaci.konfig
                       .scalar(u"select SifraDir from kor where Broj="_s
                               + db::sql::integer(podaci.session().ActiveFirmNumber))
                       .toString()
                       .trimmed();
    // Should a code occur twice, the lowest `Record` wins, which keeps the choice the same from
    // one run to the next.
    const db::ResultSet direct = podaci.budzet.query(u"select Record, Naziv from mydirkorisnici where Sifra="_s
                                                     + db::sql::text(u.directCode) + u" order by Record limit 1"_s);
    if (!direct.empty()) {
        u.directRecord = direct.rows[0][0].toLongLong();
        u.directName = direct.rows[0][1].toString();
    }
    // The indirect user is whatever row the dataset stands on at this moment; nothing is queried,
    // and without a row both texts are empty.
    const db::Dataset* indirect = podaci.dataset(u"MyIndirKorisnici"_s);
    u.indirectCode = fieldText(indirect, u"Sifra"_s);
    u.indirectName = fieldText(indirect, u"Naziv"_s);
    return u;
}

QString shortDate(const QDate& d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

/// The period row the layouts print under their title ("od ... do ...").
std::unique_ptr<report::MemoryDataSource> periodRow(const QDate& from, const QDate& to)
{
    auto header = std::make_unique<report::MemoryDataSource>(QStringList{u"od"_s, u"do"_s});
    header->addRow({from, to});
    return header;
}

// The last day of the quarter, with a period outside 1 to 4 pulled to the nearest end. Period 2 of
// 2005 gives month 6 and so 30.06.2005; period 0 counts as 1 and gives 31.03.2005.
QDate periodEnd(int year, int period)
{
    const int month = 3 * std::clamp(period, 1, 4);
    return QDate(year, month, QDate(year, month, 1).daysInMonth());
}

/// The rows of `sql` as a source with the columns `names`.
std::unique_ptr<report::MemoryDataSource> rowsOf(db::Connection& budzet, const QString& sql, const QStringList& names)
{
    // Columns are matched by position and not by the names in the SQL, so `names` must follow the
    // order of the select list.
    auto out = std::make_unique<report::MemoryDataSource>(names);
    for (const auto& r : budzet.query(sql).rows)
        out->addRow(QVariantList(r.begin(), r.end()));
    return out;
}

void preview(const ledger::ReportRequest& request, report::ReportDefinition& def)
{
    // The document is declared outside the block so that it outlives the busy cursor: the cursor
    // is restored once the layout is done, before the preview opens.
    std::optional<report::PageDocument> document;
    {
        ui::BusyCursor busy;
        document = report::ReportLayoutEngine().run(def);
    }
    ledger::PreviewReport(request, *document);
}

/// "Kloniraj": the administrator's, asked first; the state on the page's
/// progress panel.
void runClone(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    if (!podaci.session().IsAdministrator)
        return ui::showMessage(statements::kImportAdministratorOnly);
    const Users u = usersOf(podaci);
    // The firm's own direct user code is passed as the fallback for an empty `klon_direktni`,
    // while the users to receive a copy are found through `u.directRecord`.
    const CloneSettings settings = ReadCloneSettings(podaci.settings(), u.directCode);
    if (ui::prompter().message(u"Svaki indirektni korisnik dobija kopiju obrasca broj 5 <%1> kao obrazac za period "
                               u"%2.\r\nDa li zelite da nastavite?"_s.arg(settings.sourceHeader)
                                   .arg(settings.period),
                               u"Upozorenje"_s, ui::Buttons::YesNo)
        != ui::Button::Yes)
        return;
    // Created only after the question has been answered with yes, so a refusal leaves the progress
    // panel alone.
    ledger::ImportProgress progress(request.window);
    CloneResult result;
    try {
        ui::BusyCursor busy;
        result = CloneStatementToIndirectUsers(podaci.budzet, u.directRecord, settings,
                                               [&progress](int place, const QString& code) {
                                                   progress.state(u"Indirektni korisnik br. "_s
                                                                  + QString::number(place) + u", Sifra: "_s + code);
                                               });
    } catch (const db::DbError&) {
        // Database errors go on to the caller unchanged. This handler stands before the
        // `std::runtime_error` one so that they cannot be shown as if they were the refusal of an
        // empty source statement.
        throw;
    } catch (const std::runtime_error& refused) {
        // The refusal carries its text as UTF-8, which `fromStdString` turns back into the
        // original message. Returning here also skips the refresh notes, since nothing was
        // written.
        return ui::showMessage(QString::fromStdString(refused.what()));
    }
    progress.state(u"Klonirano indirektnih korisnika: "_s + QString::number(result.users));
    // The other workstations read the statements again.
    for (const QString& name : {u"Obr5Gen"_s, u"Obrazac5Gla"_s, u"Obrazac5Stavke"_s})
        if (db::Dataset* d = podaci.dataset(name))
            podaci.WriteRefreshNote(*d, shell::ChangeNote, u"insert"_s, QString(), 0);
}

/// Report A: the differences of every stored statement summed per header.
void printDifferenceSummary(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    const Users u = usersOf(podaci);
    auto lines = std::make_unique<report::MemoryDataSource>(
        QStringList{u"KomNaz"_s, u"Obr5"_s, u"transferi"_s, u"razlika"_s});
    // Grouping by `g.Record` gives a line per stored header, so a user with statements for two
    // periods appears twice. The `coalesce` is needed because comparing a null `tekst` with 'bold'
    // yields null, which would drop those rows from the sums.
    const db::ResultSet rows = podaci.budzet.query(
        u"select i.Sifra, i.Naziv, sum(s.kolona6), sum(s.kons) from obrazac5gla g join obrazac5stavke s on "
        u"s.RecGla=g.Record join myindirkorisnici i on i.Sifra=g.IK and i.RecGla="_s
        + db::sql::integer(u.directRecord) + u" where g.DK="_s + db::sql::text(u.directCode)
        + u" and left(s.Konto, 1) in ('4', '5', '6') and coalesce(s.tekst, '')<>'bold' group by g.Record, i.Sifra, "
          u"i.Naziv order by i.Sifra, g.Record"_s);
    for (const auto& r : rows.rows) {
        // The difference is taken between `Money` values and not raw doubles, so it agrees with
        // the two amounts printed beside it. A sum that is null reads as 0.
        const core::Money statement = core::Money::fromAmount(r[2].toDouble());
        const core::Money transfers = core::Money::fromAmount(r[3].toDouble());
        lines->addRow({r[0].toString() + u' ' + r[1].toString(), statement.toDouble(), transfers.toDouble(),
                       (statement - transfers).toDouble()});
    }
    // The query has no period condition, so the header names the whole active year.
    const int year = podaci.session().ActiveYear;
    auto header = periodRow(QDate(year, 1, 1), QDate(year, 12, 31));
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def = form.KonsRazlikeZbirno(*header, *lines);
    def.title = u"Razlike posle konsolidacije (zbirno)"_s;
    preview(request, def);
}

/// Reports B and C: the transfers to the chosen indirect user between the
/// page's two dates, per account.
void printTransfers(shell::TPodaciF& podaci, const ledger::ReportRequest& request, bool fromLedger)
{
    // Both variants deliver account, account name and sum in the same order, which lets one layout
    // serve them. Only the tables and the date tested differ.
    const Users u = usersOf(podaci);
    const QDate from = request.values.value(u"DateTimePicker5"_s).toDate();
    const QDate to = request.values.value(u"DateTimePicker6"_s).toDate();
    // SQL `between` includes both ends, so transfers dated on the first or the last chosen day are
    // counted.
    const QString range = u" between "_s + db::sql::date(from) + u" and "_s + db::sql::date(to);
    // The account name comes from a subselect with `limit 1`; a join to `konta` would multiply the
    // summed amounts if an account were listed there more than once. The ledger variant sums `Dug`
    // on accounts beginning with 49 by document date, the other sums `Iznos` of requests marked
    // paid by their payment date.
    const QString sql =
        fromLedger
            ? u"select s.SifraKonta, (select k.Naziv from konta k where k.Konto=s.SifraKonta limit 1), sum(s.Dug) "
              u"from finstavke s join finglava d on d.Record=s.RecGla where s.SifraKonta like '49%' and d.Datum"_s
                  + range + u" and s.SifraIndir="_s + db::sql::text(u.indirectCode) + u" and s.SifraDir="_s
                  + db::sql::text(u.directCode) + u" group by s.SifraIndir, s.SifraKonta order by s.SifraKonta"_s
            : u"select s.EK, (select k.Naziv from konta k where k.Konto=s.EK limit 1), sum(s.Iznos) from "
              u"prilogstavke3 s join priloggla3 d on d.Record=s.RecFin where d.Placen=1 and d.DatumPlacanja"_s
                  + range + u" and s.IK="_s + db::sql::text(u.indirectCode) + u" and s.DK="_s
                  + db::sql::text(u.directCode) + u" group by s.IK, s.EK order by s.EK"_s;
    auto lines = rowsOf(podaci.budzet, sql, {u"EK"_s, u"nazivEK"_s, u"iznos"_s});
    if (lines->rowCount() == 0) {
        ui::showMessage(fromLedger ? u"Izabrani indirektni korisnik nema nijedan proknjizen transfer u pomocnu "
                                     "knjigu.\r\nOperacija otkazana"_s
                                   : u"Izabrani indirektni korisnik nema nijedan placen transfer za izabrani "
                                     "period\r\nOperacija otkazana"_s);
        return;
    }
    auto header = periodRow(from, to);
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    // `TransferiIndKor` serves four reports in this file; the mode, set before each call, is what
    // tells them apart along with the title and the columns supplied.
    form.TransfersMode = fromLedger ? u"transferiPK"_s : u"transferi"_s;
    report::ReportDefinition def = form.TransferiIndKor(
        *header, *lines, u"Izveštaj o transferima sredstava - "_s + u.indirectCode + u' ' + u.indirectName);
    def.title = u"Izveštaj o transferima sredstava"_s;
    preview(request, def);
}

/// Report D: every stored statement row of the period with a difference,
/// per indirect user and account.
void printCorrectionRequest(shell::TPodaciF& podaci, const ledger::ReportRequest& request, int period)
{
    const Users u = usersOf(podaci);
    // The left join keeps a statement whose indirect user is no longer in the list: its `IK` code
    // is then printed in place of the name. Rows carrying a `tekst` are left out, as are those
    // with a null `razlika`, for which `<>0` does not hold.
    auto lines = rowsOf(
        podaci.budzet,
        u"select coalesce(i.Naziv, d.IK), s.Konto, s.razlika, s.razlogTrezor, s.razlog from obrazac5gla d join "
        u"obrazac5stavke s on s.RecGla=d.Record left join myindirkorisnici i on i.Record=d.RecGla where "
        u"s.razlika<>0 and d.period="_s
            + db::sql::integer(period) + u" and d.DK is not null and s.tekst is null order by d.IK, s.Konto"_s,
        {u"nazivIK"_s, u"EK"_s, u"razlika"_s, u"razlogTrezor"_s, u"razlog"_s});
    if (lines->rowCount() == 0) {
        ui::showMessage(u"Zahtev je prazan.\r\nOperacija otkazana!"_s);
        return;
    }
    const int year = podaci.session().ActiveYear;
    // The range is cumulative from 1 January, so period 3 is printed as 01.01. to 30.09. of the
    // active year.
    auto header = periodRow(QDate(year, 1, 1), periodEnd(year, period));
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    form.TransfersMode = u"korekcija"_s;
    report::ReportDefinition def = form.TransferiIndKor(
        *header, *lines, u"Zahtev za korekciju transfera - preknjižavanje, za direktnog korisnika: "_s + u.directName);
    def.title = u"Zahtev za korekciju transfera - preknjižavanje"_s;
    preview(request, def);
}

/// Report E: the direct user's indirect users without a statement of the period.
void printNotConsolidated(shell::TPodaciF& podaci, const ledger::ReportRequest& request, int period)
{
    const Users u = usersOf(podaci);
    // The period test belongs in the join condition: in the where clause it would discard exactly
    // the users without a mark, whom `o.record is null` is meant to find. The presence of a mark
    // alone decides, whatever its `konsolidovan` value, so users who received a clone are off the
    // list for that period. The inner `coalesce` keeps the code visible when the name is null,
    // since `concat` with a null gives null.
    auto lines = rowsOf(podaci.budzet,
                        u"select concat(i.Sifra, ' ', coalesce(i.Naziv, '')) from myindirkorisnici i left join "
                        u"obr5gen o on o.recGla=i.Record and o.period="_s
                            + db::sql::integer(period) + u" where i.RecGla="_s + db::sql::integer(u.directRecord)
                            + u" and o.record is null order by i.Sifra"_s,
                        {u"KomNaz"_s});
    if (lines->rowCount() == 0) {
        ui::showMessage(u"Svi indirektni korisnici su konsolidovani\r\nOperacija otkazana!"_s);
        return;
    }
    const int year = podaci.session().ActiveYear;
    auto header = periodRow(QDate(year, 1, 1), periodEnd(year, period));
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    // An empty mode sets this list apart from the transfer and correction layouts; its only column
    // is `KomNaz`.
    form.TransfersMode.clear();
    report::ReportDefinition def = form.TransferiIndKor(
        *header, *lines, u"Spisak indirektnih korisnika koji nisu konsolidovani, za direktnog korisnika: "_s
                             + u.directName);
    def.title = kNotConsolidatedCaption;
    preview(request, def);
}

} // namespace

// Works on the page's own dataset by narrowing its filter for the duration of the report. Preview
// and messages run while the narrowed filter is in force, and the page gets its former filter back
// on leaving.
void PrintConsolidationDifferences(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    db::Dataset* rows = podaci.dataset(u"Konsolidacija"_s);
    db::Dataset* all = podaci.dataset(u"Obrazac5Stavke"_s);
    db::Dataset* headers = podaci.dataset(u"Obrazac5Gla"_s);
    if (!rows || !all || !headers)
        return;
    const QString filter = rows->filter();
    // A destructor does the restoring so that the early return for an empty result and an
    // exception are covered as well. It is declared before the form and the sources, so it runs
    // after they are gone.
    struct Restore {
        shell::TPodaciF& podaci;
        db::Dataset& rows;
        QString filter;
        ~Restore()
        {
            rows.setFilter(filter);
            if (rows.active())
                podaci.RefreshKeepPosition(rows);
        }
    } restore{podaci, *rows, filter};
    // Removing the condition first keeps it from appearing twice when the page already shows only
    // differences: "A and razlika<>0" becomes "A" and then "A and razlika<>0" again.
    rows->setFilter(QString(filter).remove(kUnreconciledRows) + kUnreconciledRows);
    // A changed filter needs the rows read again: an active dataset is refreshed, a closed one
    // opened. One that was opened here stays open afterwards, because the destructor refreshes but
    // never closes.
    if (rows->active())
        podaci.RefreshKeepPosition(*rows);
    else
        rows->open();
    if (rows->isEmpty()) {
        // An empty result has two causes, told apart by the unfiltered statement rows: if those
        // exist, the statement is there and has no differences; if not, none was imported.
        const bool imported = all->active() && !all->isEmpty();
        ui::showMessage(imported ? u"Izabrani indirektni korisnik nema razlike izmedju transfera i obrasca broj "
                                   "5.\r\nOperacija otkazana!"_s
                                 : kNotImported + u"\r\nOperacija otkazana!"_s);
        return;
    }
    const Users u = usersOf(podaci);
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::DatasetSource header(*headers);
    report::DatasetSource lines(*rows);
    report::ReportDefinition def = form.Konsolidacija(header, lines, lines, u.indirectCode + u' ' + u.indirectName);
    preview(request, def);
}

namespace {

/// The stored statement of the headers `which` selects ("and ..." of
/// `obrazac5gla`), in its three parts under the period of `from` and `to`.
void printStoredStatement(shell::TPodaciF& podaci, const ledger::ReportRequest& request, const QString& which,
                          report::ReportDataSource& header, const QDate& from, const QDate& to, const Users& u)
{
    // The period text is built from the two dates handed in, while `which` alone selects the rows,
    // so the caller must pass dates that belong to the same statement.
    codelists::StatementSetup setup;
    setup.period = u"U periodu od "_s + shortDate(from) + u" do "_s + shortDate(to);
    setup.budgetUser = u.indirectName;
    setup.directUser = u.directName;
    std::optional<report::PageDocument> document;
    {
        ui::BusyCursor busy;
        document = LayOutStatementForm(podaci, which, header, setup);
    }
    ledger::PreviewReport(request, *document);
}

/// The stored header of indirect user `code` in `period` (any direct user),
/// as a source of one row; null when there is none.
std::unique_ptr<report::MemoryDataSource> sectorHeader(db::Connection& budzet, const QString& code, int period)
{
    // The columns are taken from the result itself, so the memory source offers each field of
    // `obrazac5gla` under its table name. With several matching headers the lowest `Record` is
    // used.
    const db::ResultSet r = budzet.query(u"select * from obrazac5gla where IK="_s + db::sql::text(code)
                                         + u" and period="_s + db::sql::integer(period)
                                         + u" and DK is not null order by Record limit 1"_s);
    if (r.empty())
        return nullptr;
    QStringList names;
    for (const db::ColumnInfo& c : r.columns)
        names << c.name;
    auto header = std::make_unique<report::MemoryDataSource>(names);
    header->addRow(QVariantList(r.rows[0].begin(), r.rows[0].end()));
    return header;
}

/// The active firm's direct user and indirect user `code`.
Users sectorUsers(shell::TPodaciF& podaci, const QString& code)
{
    // Only the direct user is kept from the page's selection. The name is looked up by code
    // without regard to the direct user, as the indirect user may belong to another one.
    Users u = usersOf(podaci);
    u.indirectCode = code;
    u.indirectName = podaci.budzet
                         .scalar(u"select Naziv from myindirkorisnici where Sifra="_s + db::sql::text(code)
                                 + u" order by Record limit 1"_s)
                         .toString();
    return u;
}

QDate headerDate(report::MemoryDataSource& header, const QString& field)
{
    // The source has to be placed on its single row before a value can be read, which is why the
    // parameter is not const.
    header.first();
    return header.value(field).toDate();
}

} // namespace

void PrintIndirectUserStatement(shell::TPodaciF& podaci, const ledger::ReportRequest& request, int period)
{
    db::Dataset* all = podaci.dataset(u"Obrazac5Stavke"_s);
    db::Dataset* headers = podaci.dataset(u"Obrazac5Gla"_s);
    // Both datasets must be open and hold rows; this also guards the later reads of `od` and `do`
    // from the current header row.
    if (!all || !headers || !all->active() || all->isEmpty() || !headers->active() || headers->isEmpty()) {
        ui::showMessage(kNotImported + u"\r\nOperacija otkazana"_s);
        return;
    }
    const Users u = usersOf(podaci);
    report::DatasetSource header(*headers);
    // The dates come from the row `Obrazac5Gla` stands on, whereas the statement is selected
    // afresh by codes and period. The two agree only while that dataset stands on the header of
    // the same user and period.
    printStoredStatement(podaci, request,
                         u" and ik="_s + db::sql::text(u.indirectCode) + u" and dk="_s + db::sql::text(u.directCode)
                             + u" and period="_s + db::sql::integer(period),
                         header, headers->field(u"od"_s).asDate(), headers->field(u"do"_s).asDate(), u);
}

void PrintSectorDifferences(shell::TPodaciF& podaci, const ledger::ReportRequest& request, const QString& code,
                            int period)
{
    const std::unique_ptr<report::MemoryDataSource> stored = sectorHeader(podaci.budzet, code, period);
    // Without a stored header `SectorRows` is not called at all. `QKonsolidacija` is dereferenced
    // below only after `SectorRows` has returned true.
    if (!stored || !statements::SectorRows(podaci, code, period, true))
        return ui::showMessage(kNotImported + u"\r\nOperacija otkazana!"_s);
    db::Dataset& rows = *podaci.dataset(u"QKonsolidacija"_s);
    if (rows.isEmpty())
        return ui::showMessage(
            u"Izabrani indirektni korisnik nema razlike izmedju transfera i obrasca broj 5.\r\nOperacija otkazana!"_s);
    const Users u = sectorUsers(podaci, code);
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    // Set because the rows come from `QKonsolidacija` and not from the page's `Konsolidacija`
    // dataset; it has to precede the call that builds the definition.
    form.ConsolidationFromQuery = 1;
    report::DatasetSource lines(rows);
    report::ReportDefinition def = form.Konsolidacija(*stored, lines, lines, u.indirectCode + u' ' + u.indirectName);
    preview(request, def);
}

void PrintSectorIndirectStatement(shell::TPodaciF& podaci, const ledger::ReportRequest& request, const QString& code,
                                  int period)
{
    const std::unique_ptr<report::MemoryDataSource> stored = sectorHeader(podaci.budzet, code, period);
    if (!stored)
        return ui::showMessage(kNotImported + u"\r\nOperacija otkazana"_s);
    const Users u = sectorUsers(podaci, code);
    // Repeats the conditions of `sectorHeader`: user, period and a direct user that is not null.
    // Change them together, or the printed header and rows could come from different statements.
    printStoredStatement(podaci, request,
                         u" and ik="_s + db::sql::text(code) + u" and dk is not null and period="_s
                             + db::sql::integer(period),
                         *stored, headerDate(*stored, u"od"_s), headerDate(*stored, u"do"_s), u);
}

void InstallConsolidationReports(shell::TPodaciF&, shell::TGlavnaF& window)
{
    using ledger::ReportRequest;
    // The builders run long after this function has returned, so they hold the window by pointer
    // and the window must outlive them. They ask it for the period on each run, and thus follow
    // the user's current choice.
    shell::TGlavnaF* w = &window;
    ledger::RegisterReportBuilder(kDifferencesCaption, [](shell::TPodaciF& p, const ReportRequest& r) {
        if (r.checked(u"CheckBox13"_s))
            printDifferenceSummary(p, r);
        else
            PrintConsolidationDifferences(p, r);
    });
    ledger::RegisterReportBuilder(kStatementCaption, [w](shell::TPodaciF& p, const ReportRequest& r) {
        PrintIndirectUserStatement(p, r, statements::StatementPeriod(*w));
    });
    ledger::RegisterReportBuilder(kRequestTransfersCaption,
                                  [](shell::TPodaciF& p, const ReportRequest& r) { printTransfers(p, r, false); });
    ledger::RegisterReportBuilder(kLedgerTransfersCaption,
                                  [](shell::TPodaciF& p, const ReportRequest& r) { printTransfers(p, r, true); });
    ledger::RegisterReportBuilder(kCorrectionCaption, [w](shell::TPodaciF& p, const ReportRequest& r) {
        printCorrectionRequest(p, r, statements::StatementPeriod(*w));
    });
    ledger::RegisterReportBuilder(kNotConsolidatedCaption, [w](shell::TPodaciF& p, const ReportRequest& r) {
        printNotConsolidated(p, r, statements::StatementPeriod(*w));
    });
    // The sector's: the indirect user of the page's list, its statements
    // whatever direct user they name.
    ledger::RegisterReportBuilder(kSectorDifferencesCaption, [w](shell::TPodaciF& p, const ReportRequest& r) {
        // The summary is the same as for the plain report: it covers the active firm's direct user
        // and ignores the chosen indirect user and period.
        if (r.checked(u"CheckBox13"_s))
            printDifferenceSummary(p, r);
        else
            PrintSectorDifferences(p, r, usersOf(p).indirectCode, statements::StatementPeriod(*w));
    });
    // The code is read when the report runs, from the row `MyIndirKorisnici` then stands on.
    ledger::RegisterReportBuilder(kSectorStatementCaption, [w](shell::TPodaciF& p, const ReportRequest& r) {
        PrintSectorIndirectStatement(p, r, usersOf(p).indirectCode, statements::StatementPeriod(*w));
    });
    ledger::RegisterReportBuilder(kCloneCaption, [](shell::TPodaciF& p, const ReportRequest& r) { runClone(p, r); });
}

} // namespace statements
