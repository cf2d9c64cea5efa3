/*
 * Turns a parsed XML opening balance into paid requests and posted ledger orders.
 * RunOpeningBalanceXmlImport gathers the options from a dialog and hands them to
 * ImportOpeningBalanceXml, which reads the chosen file into date groups and calls
 * WriteOpeningBalance inside one import unit. There the wipes run first, then the starting numbers
 * are read once and counted in memory, so the order of those steps matters. A written row yields a
 * commitment request, a payment request and six ledger lines, which are collected per date into
 * two orders. Datasets are refreshed only after the unit succeeds.
 */
#include "statements/OpeningBalanceImport.h"

#include "admin/ExcelImports.h"
#include "ledger/ImportPartners.h"
#include "ledger/ImportProgress.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/RequestWrites.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "schema/RowRefusals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

const QString kDocumentCode = u"013X3"_s;
const QString kDescription = u"Uvoz podataka"_s;
const QString kSubsidiary = u"where (VrstaKnjige='Pomocna')"_s;
// 256 MiB, or 268,435,456 bytes; a file of exactly this size is still read.
constexpr qint64 kLargestFile = 256LL * 1024 * 1024;

QString q(const QString& text) { return db::sql::text(text); }

/// The wipes the options ask for, before anything is written.
void wipe(db::Connection& c, const OpeningBalanceOptions& o, int year)
{
    // The client variant deletes nothing, whatever the other options hold.
    if (o.variant == OpeningBalanceOptions::Variant::Client)
        return;
    // Headers and lines are emptied together, for the ledger and for the four request table pairs
    // (no suffix, 1, 3 and 5), so no line is left pointing at a deleted header.
    if (o.wipeAll)
        for (const QString& table : {u"finglava"_s, u"finstavke"_s, u"priloggla"_s, u"prilogstavke"_s, u"priloggla1"_s,
                                     u"prilogstavke1"_s, u"priloggla3"_s, u"prilogstavke3"_s, u"priloggla5"_s,
                                     u"prilogstavke5"_s})
            c.exec(u"delete from "_s + table);
    if (o.wipePartners)
        c.exec(u"delete from zaposleni where status='komitent'"_s);
    // A month outside 1 to 12 means no month wipe; the dialog passes -1 when its box is not
    // ticked. A year of 0 or less also turns it off.
    if (o.month >= 1 && o.month <= 12 && year > 0) {
        const QDate from(year, o.month, 1);
        // Half-open range, which needs no month length and rolls over the year: month 12 of 2023
        // gives from 2023-12-01 up to but not including 2024-01-01. The %1 left in the text is the
        // date column, named again for the upper bound by each statement below.
        const QString range = u" >= "_s + db::sql::date(from) + u" and %1 < "_s + db::sql::date(from.addMonths(1));
        c.exec(u"delete g, s from finglava g, finstavke s where g.record=s.recgla and g.datum"_s
               + range.arg(u"g.datum"_s));
        // The empty kind stands for the unsuffixed pair priloggla and prilogstavke. The arg call
        // fills both %1 marks of the statement with the same suffix, so a header table is always
        // joined to its own line table.
        for (const QString& kind : {QString(), u"1"_s, u"3"_s, u"5"_s})
            c.exec(u"delete g, s from priloggla%1 g, prilogstavke%1 s where g.record=s.recfin and g.DatumIsplate"_s.arg(
                       kind)
                   + range.arg(u"g.DatumIsplate"_s));
    }
}

/// The budget-line codes a row's lines carry besides FK.
struct RowCodes {
    QString program;
    QString activity;
    QString project;
};

/// Field 6 names a program activity or a project; a line carries it in the
/// one column of what it is, or the budget check would look for it on a line
/// nobody checks. An activity is a "PA" row under a functional classification
/// under a program; a code that is not one but is in the project list is a
/// project; any other code is taken for an activity, as the client variant
/// always took it.
RowCodes rowCodes(db::Connection& c, const OpeningBalanceRow& row, QHash<QString, RowCodes>& cache)
{
    // The separator keeps different pairs apart: without it, "12" with "3" and "1" with "23" would
    // share the key "123" and the second pair would get the first one's codes.
    const QString key = row.program + u'\x1f' + row.project;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    RowCodes codes;
    // A lone dash means no program and is stored as an empty code.
    codes.program = row.program == u"-"_s ? QString() : row.program;
    const bool activity = !c.scalar(u"select a.sifra from sifrarnicistalni a, sifrarnicistalni f, sifrarnicistalni p "
                                    "where a.Sifrarnik='PA' and a.sifra="_s
                                    + q(row.project)
                                    + u" and f.record=a.recgla and f.Sifrarnik='Funkcionalne klasifikacije' and "
                                      "p.record=f.recgla and p.Sifrarnik='Sifre programa' limit 1"_s)
                               .isNull();
    // The project list is asked only when the activity lookup found nothing, so a code present in
    // both counts as an activity.
    const bool project = !activity
        && !c.scalar(u"select sifra from sifrarnicistalni where Sifrarnik='Sifre projekta' and sifra="_s
                     + q(row.project) + u" limit 1"_s)
                .isNull();
    (project ? codes.project : codes.activity) = row.project;
    cache.insert(key, codes);
    return codes;
}

/// One posting order being gathered: its lines as value tuples.
struct Order {
    // Each entry is a complete parenthesised tuple that refers to @order, because the order header
    // and its key do not exist yet while the rows are gathered.
    QStringList lines;
    core::Money debit;
    core::Money credit;
};

} // namespace

// Writes all groups on the given connection and returns the row count with the partner results. It
// opens no transaction itself, yet takes a lock held for the transaction, so call it inside one,
// as ImportOpeningBalanceXml does through ImportAsOneUnit. The counters n, m and r run across all
// groups; restarting them per group would repeat numbers already used.
OpeningBalanceResult WriteOpeningBalance(db::Connection& c, const std::vector<OpeningBalanceGroup>& groups,
                                         const OpeningBalanceOptions& o, const OpeningBalanceContext& context)
{
    const bool client = o.variant == OpeningBalanceOptions::Variant::Client;
    OpeningBalanceResult result;
    c.ensureConnected();
    // The import writes (and its wipes delete) posted journals.
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    wipe(c, o, context.year);

    // Numbers are read after the wipes, under their series' locks, and then
    // counted here.
    qint64 n = shell::NextNumberInTable(c, u"finglava"_s, u"BrojKnjizenja"_s, kSubsidiary);
    qint64 m = shell::NextNumberInTable(c, u"finglava"_s, u"BrojKnjizenja"_s,
                                        kSubsidiary + u" and (SifraDokumenta="_s + q(kDocumentCode) + u')');
    // The request numbers under the lock every writer of the table takes.
    db::NamedLock::holdForTransaction(c, requests::RequestNumber::lockName(u"priloggla5"_s));
    qint64 r = requests::RequestNumber::next(c, u"priloggla5"_s, context.requestPrefix);

    // One object serves the whole import, since its added count and new accounts are read at the
    // end.
    ledger::ImportPartners partners(c, client);
    // The program-budget edition's budget line is keyed by the program and
    // the activity or project: every variant carries the row's codes there.
    const bool withProgram = client || context.edition == core::Edition::ProgramBudget;
    QHash<QString, RowCodes> known;
    const QString f = q(context.directUser);
    // The order of these three columns must match the order in which the codes are joined for each
    // row: project, program, activity.
    const QString lineColumns = u"sp, strProgram_Sifra, PASifra"_s;
    const QString ledgerColumns =
        u"recgla, brzahteva, prilogbr, podrb, st, kurs, sifraDir, sifraIndir, fk, pek, izf, sp, pif, "
        "strProgram_Sifra, PASifra, vrstaKnjige, konto4, uvozstavka, sifrakonta, dug, potrazivanje, SifProj, prilog"_s;

    for (const OpeningBalanceGroup& group : groups) {
        const QString d = db::sql::date(group.date);
        const QString shortDate = group.date.toString(u"dd.MM"_s);
        Order commitments;
        Order payments;
        // Stored on the payment request header to name both ledger orders of the date: with n at
        // 40 it is "40,41".
        const QString finbroj = q(QString::number(n) + u',' + QString::number(n + 1));
        for (const OpeningBalanceRow& row : group.rows) {
            // Rows filtered out here or just below use no request number, look up no partner and
            // are not counted in the result.
            if (o.variant == OpeningBalanceOptions::Variant::ByFk && row.fk != o.fk)
                continue;
            // Only the client variant drops these rows; the others import them, with a dash
            // program stored as empty.
            if (client && (row.ek == u"414419"_s || row.program == u"-"_s))
                continue;
            const RowCodes rc = withProgram ? rowCodes(c, row, known) : RowCodes{};
            const QString partner = partners.code(row.account, row.partnerName);
            const QString number = requests::RequestNumberText(requests::CheckRequestNumber(r, context.requestPrefix));
            // Goes into the SQL unquoted as a number, for the requests and the ledger lines alike.
            const QString amount = row.amount.plainText();
            const QString codes = q(rc.project) + u", "_s + q(rc.program) + u", "_s + q(rc.activity);

            const QString header = u"brojnaloga, brojzahteva, datumPlacanja, datumIsplate, sifraKomitenta, "
                                   "racunKomitenta, validate, zaklj, sravnjen, placen, sifraKorisnika, iznos"_s;
            // Values follow the header columns above position by position; the four ones are
            // validate, zaklj, sravnjen and placen. The date serves as both datumPlacanja and
            // datumIsplate.
            const QString headerValues = db::sql::integer(r) + u", "_s + q(number) + u", "_s + d + u", "_s + d
                + u", "_s + q(partner) + u", "_s + q(row.account) + u", 1, 1, 1, 1, "_s + f + u", "_s + amount;
            // The opening balance's commitments and payments were paid
            // already: written as paid, counted and never refused. A line
            // of each takes the codes and the amount of the row; `rest` the
            // values of the columns after `opis`.
            const auto request = [&](const QString& kind, const QString& headerColumns, const QString& headerRow,
                                     const QString& restColumns, const QString& rest) {
                // The header must be written first: the scalar it returns becomes recFin of the
                // line below.
                const QString key = requests::WritePaidRequestRows(c, u"priloggla"_s + kind, headerColumns,
                                                                   {u'(' + headerRow + u')'})
                                        .scalar()
                                        .toString();
                requests::WritePaidRequestRows(
                    c, u"prilogstavke"_s + kind,
                    u"recFin, redniBroj, ik, fk, ek, pek, izF, pif, "_s + lineColumns
                        + u", iznos, opis, validate, zaklj, sravnjeno, obavezaIzmirenja, brojZahteva, podRB, "
                          "datumplacanja, datpl"_s + restColumns,
                    {u'(' + key + u", 1, '0000', "_s + q(row.fk) + u", "_s + q(row.ek) + u", '00', "_s
                     + q(row.source) + u", '00', "_s + codes + u", "_s + amount + u", "_s + q(kDescription)
                     + u", 1, 1, 1, "_s + rest + u')'});
            };
            // Commitment: its own line names no request, so brojZahteva and podRB stay empty, and
            // the date is given both as dd.MM text and as a full date.
            request(u"5"_s, header, headerValues, u", promena"_s,
                    u"0, '', '', "_s + q(shortDate) + u", "_s + d + u", 0"_s);
            // Payment: it shares the request number with the commitment, and its line refers back
            // to it through brojZahteva and podRB '01'.
            request(QString(), header + u", finbroj"_s, headerValues + u", "_s + finbroj, QString(),
                    u"1, "_s + q(number) + u", '01', '', null"_s);

            // The ek prefix picks the supplier account: 491111 would give 254112, while 421211
            // gives 252111.
            const QString supplier = row.ek.startsWith(u"49"_s) ? u"254112"_s : u"252111"_s;
            const QString funding = client && row.source == u"04"_s ? u"742271"_s : u"791111"_s;
            // These values fill ledgerColumns from brzahteva through uvozstavka; the line lambda
            // puts @order before them and adds the last five. A column added in one place needs
            // its value in the other.
            const QString common = q(number) + u", "_s + q(number) + u", '01', 5, 1, "_s + f + u", '0000', "_s
                + q(row.fk) + u", '00', "_s + q(row.source) + u", "_s + q(rc.project) + u", '00', "_s + q(rc.program)
                + u", "_s + q(rc.activity) + u", 'Pomocna', "_s + q(row.ek) + u", 0, "_s;
            // Adds one ledger line and its share of the order's total in the same step, so the
            // header's sums match its lines. The amount goes to one side and 0 to the other.
            const auto line = [&](Order& order, const QString& account, bool debit, const QString& project,
                                  int kind) {
                order.lines << u"(@order, "_s + common + q(account) + u", "_s + (debit ? amount : u"0"_s) + u", "_s
                        + (debit ? u"0"_s : amount) + u", "_s + q(project) + u", "_s + QString::number(kind) + u')';
                (debit ? order.debit : order.credit) += row.amount;
            };
            // Both orders balance. A row of 100 adds 100 to each side of the commitments order and
            // 200 to each side of the payments order: supplier and ek on debit, 131211 and funding
            // on credit. Over the two orders, 131211 and the supplier account cancel out.
            line(commitments, u"131211"_s, true, QString(), 5);
            line(commitments, supplier, false, partner, 5);
            line(payments, u"131211"_s, false, QString(), 2);
            line(payments, supplier, true, partner, 2);
            line(payments, row.ek, true, QString(), 2);
            line(payments, funding, false, QString(), 2);
            ++r;
            ++result.rows;
        }
        // A date without rows leaves no posting order; its numbers stay used.
        const std::pair<Order*, qint64> orders[] = {{&commitments, 0}, {&payments, 1}};
        // The offset gives the payments order the second number of each pair: with n at 40 and m
        // at 7, commitments get 40 and 7, payments 41 and 8, and the next date starts at 42 and 9.
        for (const auto& [order, offset] : orders) {
            if (order->lines.isEmpty())
                continue;
            c.exec(u"insert into finglava(datum, datumvalute, brojknjizenja, broj, sifradokumenta, opis, vrstaKnjige, "
                   "dug, potrazuje) values("_s
                   + d + u", "_s + d + u", "_s + db::sql::integer(n + offset) + u", "_s + db::sql::integer(m + offset)
                   + u", "_s + q(kDocumentCode) + u", "_s + q(kDescription) + u", 'Pomocna', "_s
                   + order->debit.plainText() + u", "_s + order->credit.plainText() + u')');
            // Must run between the two inserts on this same connection: the gathered tuples take
            // their recgla from this session variable, and a later insert would change the last
            // id.
            c.exec(u"set @order="_s + QString::number(c.lastInsertId()));
            c.exec(u"insert into finstavke("_s + ledgerColumns + u") values"_s + order->lines.join(u", "_s));
        }
        n += 2;
        m += 2;
    }
    result.partnersAdded = partners.added();
    result.newAccounts = partners.newAccounts();
    return result;
}

namespace {

const QStringList& refreshedDatasets()
{
    static const QStringList names = {u"MyPrilogGla"_s, u"MyPrilogStavke"_s, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s,
                                      u"MyFinDokum"_s,  u"MyFinStavke"_s,    u"MyImeFirme"_s};
    return names;
}

} // namespace

// Asks for the file, imports it as one unit, then refreshes the open datasets. The file is parsed
// before anything is deleted or written, so a refused file leaves the database as it was.
void ImportOpeningBalanceXml(shell::TPodaciF& podaci, TIzvestajF* window, const OpeningBalanceOptions& options)
{
    const QString path = ui::prompter().openFile(QString(), QString(), u"XML files (*.xml)|*.XML"_s);
    const ui::BusyCursor busy;
    ledger::ImportProgress progress(window);
    QFile file(path);
    QByteArray bytes;
    // A cancelled choice, an oversized file and one that cannot be opened all leave bytes empty,
    // and the reader's answer to empty input decides what happens next.
    if (!path.isEmpty() && file.size() <= kLargestFile && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QString error;
    const std::optional<std::vector<OpeningBalanceGroup>> groups = ReadOpeningBalanceXml(bytes, &error);
    if (!groups) {
        ui::showMessage(error);
        return;
    }
    // The client variant's list goes into the export folder, made ready
    // before the import, so a folder that cannot take it stops nothing half way.
    const bool client = options.variant == OpeningBalanceOptions::Variant::Client;
    const QString folder = client ? podaci.settings().exportFolder() : QString();
    OpeningBalanceContext context;
    context.directUser = requests::ActiveDirectUser(podaci);
    context.requestPrefix = podaci.session().RequestPrefix;
    context.year = podaci.session().ActiveYear;
    context.edition = requests::BudgetEdition(podaci);
    std::vector<db::Dataset*> datasets;
    for (const QString& name : refreshedDatasets())
        if (db::Dataset* d = podaci.dataset(name))
            datasets.push_back(d);
    OpeningBalanceResult result;
    // On failure nothing below runs: no refresh, no account list and no final row count.
    if (!admin::ImportAsOneUnit(podaci, datasets, [&] { result = WriteOpeningBalance(podaci.budzet, *groups, options, context); }))
        return;
    for (db::Dataset* d : datasets)
        if (d->active())
            podaci.RefreshKeepPosition(*d);
    if (client) {
        // The rows are already imported at this point, so a failed write only shows a message and
        // the row count is still reported.
        if (!admin::WriteCp1250Lines(QDir(folder).filePath(kMissingAccountsFile), result.newAccounts))
            ui::showMessage(u"Greska: spisak racuna nije moguce upisati u folder "_s + QDir::toNativeSeparators(folder));
    }
    progress.done(result.rows);
}

// The window's caption selects the client mode; without a window the import is not a client one.
// The dialog is prepared for that mode before it is shown.
void RunOpeningBalanceXmlImport(shell::TPodaciF& podaci, TIzvestajF* window)
{
    const bool client = window && window->caption() == kOpeningBalanceXmlClientCaption;
    requests::TfrmBrenvik_HelpPregled& d = requests::TfrmBrenvik_HelpPregled::of(podaci);
    d.prepareXmlImport(client);
    const int answer = d.showModal();
    // Hidden before the answer is checked, so a cancelled dialog does not keep the panel visible
    // either.
    d.Panel9->hide();
    if (answer != QDialog::Accepted)
        return;
    OpeningBalanceOptions o;
    o.fk = requests::TfrmBrenvik_HelpPregled::lookupKey(d.cxLookupComboBox9);
    // A chosen fk wins over the client caption: the import then runs as ByFk, and the wipe options
    // below are read too.
    if (!o.fk.isEmpty()) {
        o.variant = OpeningBalanceOptions::Variant::ByFk;
    } else if (client) {
        o.variant = OpeningBalanceOptions::Variant::Client;
    }
    if (o.variant != OpeningBalanceOptions::Variant::Client) {
        o.wipeAll = d.cxCheckBox5->isChecked();
        o.wipePartners = d.cxCheckBox7->isChecked();
        // The list index starts at 0, so the first entry becomes month 1. With nothing selected
        // the index is -1 and the month 0, which wipe ignores.
        o.month = d.cxCheckBox6->isChecked() ? d.cxComboBox1->currentIndex() + 1 : -1;
    }
    ImportOpeningBalanceXml(podaci, window, o);
}

} // namespace statements
