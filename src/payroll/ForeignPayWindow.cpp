/*
 * Drives the window where foreign-currency pay calculations are listed, entered, changed and
 * deleted. CreateForeignPayDatasets registers the calculation headers and, hung on the current
 * header, the entry lines, requests, postings and read-only details. The TfraBK_DevZarStavke page
 * holds the editors, and ForeignPayMode translates the shared form's commands into steps on page
 * and datasets. Accepting an entry first looks up the names behind its codes, turns blanks and
 * unknown codes into marked gaps, and posts once there are none. A posted line then passes through
 * dataset handlers that keep its row and its calculation in one transaction.
 */
#include "payroll/ForeignPayWindow.h"

#include "platform/ui/KeyHints.h"

#include "shell/PersonNames.h"

#include "codelists/CodeListCommands.h"
#include "codelists/ForeignPayInputs.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/ContractPostingLists.h"
#include "contracts/PostingTabs.h"
#include "edition/EditionPolicy.h"
#include "payroll/ForeignPayDeletion.h"
#include "payroll/ForeignPayLine.h"
#include "payroll/ForeignPayLineSave.h"
#include "payroll/ForeignPayProposedRates.h"
#include "payroll/NumberedRows.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/data/LineValidators.h"
#include "requests/entry/EntryLookupBox.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <tuple>
#include <memory>

namespace payroll {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;

namespace {

// Names the datasets are registered under in podaci. The presence of kHeaders is what
// createDatasets takes as proof that the whole set exists, so the others have to be created in the
// same call.
const QString kHeaders = u"tabDevZarZagl"_s;
const QString kLines = u"tabDevZarStavke"_s;
const QString kRequests = u"qDevZarZahtevi"_s;
const QString kCalculationPostings = u"qDevZarKnjObr"_s;
const QString kPaymentPostings = u"qDevZarKnjPl"_s;

/// A gap for each text of `checks` that is empty (or " () ", the name of a
/// code of no list), named by its caption and marking its field.
void emptyFieldGaps(ui::FieldGaps& gaps,
                    std::initializer_list<std::tuple<const QString*, const char*, const char*>> checks)
{
    // The tuples hold pointers to the caller's own strings, so those must live through the call.
    // Captions are decoded as UTF-8 because some contain letters such as Š; the field names are
    // plain Latin-1.
    for (const auto& [text, caption, field] : checks)
        if (text->trimmed().isEmpty() || text->trimmed() == u"()"_s)
            gaps.field(QString::fromUtf8(caption), {QString::fromLatin1(field)});
}

// Built anew for each save and each deletion of a line rather than kept, so the year and the
// firm's codes are those of the session at that moment, not those from when the window was opened.
ForeignPayOutputContext outputContext(shell::TPodaciF& podaci, bool standard)
{
    ForeignPayOutputContext c;
    c.year = podaci.session().ActiveYear;
    c.firm = contracts::ReadFirmCodes(podaci);
    c.standardEdition = standard;
    return c;
}

// Reads the key through its text, so a value that is no whole number gives 0.
qint64 recordOf(const db::Dataset& d)
{
    return d.field(u"Record"_s).asString().toLongLong();
}

const QString kLinesShown = u"qDevZarVirmani_Displ"_s;
const QString kCostsShown = u"qDevZarTr_Displ"_s;

// The position is the stored value of intMesec: 0 is januar and 11 is decembar. The page's month
// box is filled from this list and its index goes into the field unchanged, so reordering the
// names would change the meaning of saved calculations.
const QStringList kMonthNames = {u"januar"_s, u"februar"_s, u"mart"_s,     u"april"_s,   u"maj"_s,      u"jun"_s,
                                 u"jul"_s,    u"avgust"_s,  u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s};

/// Shows the fields of `shown` with their captions (and widths, 0 for the
/// grid's own), in the list's order, and hides the rest of `d`.
void showFields(db::Dataset& d, const QList<std::tuple<QString, QString, int>>& shown)
{
    // Everything is hidden before the listed fields are shown, so a column later added to a table
    // or to a "s.*" query stays out of the grids until it is listed.
    for (db::Field* f : d.fields())
        f->visible = false;
    // A listed name that the dataset lacks is passed over without an error.
    for (const auto& [name, caption, width] : shown)
        if (db::Field* f = d.findField(name)) {
            f->visible = true;
            f->setDisplayLabel(caption);
            f->displayWidth = width;
        }
}

/// The name of an employee as the lists show it: surname, the father's name
/// in brackets when there is one, first name.
QString employeeNameColumn(const QString& alias)
{
    // Gives an SQL expression, not a value: with alias "z" it is built on z.Prezime, z.Imeoca and
    // z.Ime, so the query using it must join zaposleni under that alias.
    return shell::NameWithFatherSql(alias + u".Prezime"_s, alias + u".Imeoca"_s, alias + u".Ime"_s);
}

/// The calculated lines and the other costs of the current calculation, as
/// the list shows them under it.
void createShownLists(shell::TPodaciF& podaci, db::Dataset& headers)
{
    // A left join, so a line or cost whose code belongs to no permanent employee still appears in
    // its list. Both queries below share it and must therefore call their detail table s.
    const QString employee = u"left join zaposleni z on z.Status = 'stalno zaposlen' and z.Sifra = s.strZap_Sifra"_s;
    // The list is narrowed to blnDevZar=1, while a new line starts with 0, so a line appears here
    // once its flag has been raised. The :record parameter is the Record of the current header,
    // given by setMaster below.
    auto& lines = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, kLinesShown,
        QStringList{u"select "_s + employeeNameColumn(u"z"_s) + u" as strZap_Displ, s.*"_s,
                    u"from devzar_zagl g join devzar_stavke s on g.record=s.recgla "_s + employee,
                    u"where s.recgla=:record"_s, u"and s.blnDevZar=1"_s, u"order by s.Record"_s});
    lines.afterOpen = [](db::Dataset& d) {
        showFields(d, {{u"strZap_Displ"_s, u"Zaposleni"_s, 0},
                       {u"dblKurs"_s, u"Kurs"_s, 0},
                       {u"dblNetoMinusObustave"_s, u"Dev.plata"_s, 0},
                       {u"dblPorezDin"_s, u"Porez Z"_s, 0},
                       {u"dblPIODin_Z"_s, u"PIO Z"_s, 0},
                       {u"dblZODin_Z"_s, u"ZO"_s, 0},
                       {u"dblNezDin_Z"_s, u"Nez Z"_s, 0},
                       {u"dblPIODin_P"_s, u"PIO P"_s, 0},
                       {u"dblZODin_P"_s, u"ZO P"_s, 0},
                       {u"dblNezDin_P"_s, u"Nez P"_s, 0}});
    };
    // The kinds of cost are kept in zaposleni too, under the status 'devzar vrste'. That is why
    // the table is joined twice: as z for the employee and as k for the name of the cost.
    auto& costs = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, kCostsShown,
        QStringList{u"select k.Naziv as strVrstaTr_Displ, "_s + employeeNameColumn(u"z"_s)
                        + u" as strZap_Displ, s.*"_s,
                    u"from devzar_zagl g join devzar_vrstetr s on g.record=s.recgla "_s + employee,
                    u"left join zaposleni k on k.Status = 'devzar vrste' and k.Sifra = s.strVrstaTr_Sifra"_s,
                    u"where s.recgla=:record"_s, u"order by s.Record"_s});
    costs.afterOpen = [](db::Dataset& d) {
        showFields(d, {{u"strVrstaTr_Displ"_s, u"Trošak"_s, 0},
                       {u"strZap_Displ"_s, u"Zaposleni"_s, 0},
                       {u"strValuta"_s, u"Valuta"_s, 0},
                       {u"dblIznos"_s, u"Vrednost"_s, 0},
                       {u"dblKurs"_s, u"Kurs"_s, 0}});
    };
    // Both lists are for viewing under the grid of calculations; following the headers as their
    // master makes them change with the selected calculation.
    for (db::QueryDataset* q : {&lines, &costs}) {
        q->readOnly = true;
        q->setMaster(&headers);
    }
}

/// The lines of a calculation while they are entered: the employee's code, the
/// pay for work and sick leave together (`dblPlataDevCalc`), seniority, the
/// rate, the net after the deduction and the sick leave.
void describeLines(shell::TPodaciF& podaci, db::Dataset& lines, bool standard)
{
    codelists::EnsurePermanentEmployees(podaci);
    lines.addCalculatedField(u"dblPlataDevCalc"_s, db::FieldType::Float);
    // The sum exists for display and has no column in devzar_stavke. With dblPlataDev 1200.40 and
    // dblBolovanjeDev 99.60 it shows 1300.00; rounding removes the tiny remainders that adding
    // binary fractions can leave.
    lines.onCalcFields = [](db::Dataset& d) {
        d.field(u"dblPlataDevCalc"_s)
            .setValue(core::RoundTo2(d.field(u"dblPlataDev"_s).asFloat() + d.field(u"dblBolovanjeDev"_s).asFloat()));
    };
    lines.afterOpen = [standard](db::Dataset& d) {
        showFields(d, {{u"strZap_Sifra"_s, u"Sifra"_s, 0},
                       // Headed as the employee's card labels it.
                       {u"dblKoefDev2"_s, QString::fromUtf16(codelists::kPointValueCaption), 0},
                       {u"intMRGod"_s, u"God. staža"_s, 0},
                       {u"dblMRKoef"_s, u"Minuli rad (%)"_s, 0},
                       {u"dblPlataDevCalc"_s, u"Plata"_s, 0},
                       {u"dblBolovanjeBrSati"_s, u"Bolovanje (sati)"_s, 0},
                       {u"dblBolovanjeKoef"_s, u"Bolovanje (udeo)"_s, 0},
                       {u"dblNetoMinusObustave"_s, u"Dev.plata"_s, 0},
                       {u"dblKurs"_s, u"Kurs"_s, 0},
                       {u"strProgram_Sifra"_s, u"Program"_s, 0},
                       {u"strFK"_s, u"FK"_s, 0},
                       {u"strPASifra"_s, u"PA"_s, 0}});
        // The standard edition's lines have no budget line of their own:
        // they take the calculation's classification.
        if (standard)
            for (const char* field : {"strProgram_Sifra", "strFK", "strPASifra"})
                d.field(QLatin1StringView(field)).visible = false;
        // The pay in the list and the tax and contributions under it read as
        // amounts ("1.234,56").
        for (const char* amount : {"dblPlataDevCalc", "dblNetoMinusObustave", "dblPorezDin", "dblPIODin_Z",
                                   "dblZODin_Z", "dblNezDin_Z", "dblPIODin_P", "dblZODin_P", "dblNezDin_P"})
            if (db::Field* f = d.findField(QString::fromLatin1(amount)))
                f->displayFormat = db::format::kAmount;
    };
}

// The line's save: the statement and the line's calculation with the
// calculation's outputs are one unit, begun before the statement (the
// calculation's row locked, its flags checked, the constants read and their
// rates checked, the employee's coefficients and rate checked, so that a line
// that cannot be calculated is never written)
// and committed after it.
struct LineSave {
    // Holds a transaction from a successful beforePost until afterPost takes it over, or until
    // postError or afterCancel drops it. Outside that span it is null, so an open transaction here
    // means that a save is in progress.
    std::unique_ptr<db::Transaction> unit;
    // Taken in beforePost, while the dataset's state still tells a new line from a changed one;
    // afterPost passes it on to the line's calculation.
    bool inserting = false;
    // The constants checked before the statement are handed to the calculation after it, so the
    // line is calculated with the very rates that passed the check.
    ForeignPayConstants constants;
};

void createDatasets(shell::TPodaciF& podaci, bool standard)
{
    // The datasets outlive the window, so a later opening finds them and leaves at once. This
    // keeps the handlers and master links from being installed twice; it also means that the
    // edition of the first call is the one the handlers captured.
    if (podaci.dataset(kHeaders))
        return;
    // The handlers run long after this function returns, so they capture this pointer by value
    // rather than the reference parameter.
    shell::TPodaciF* p = &podaci;
    auto& headers = podaci.createDataset<db::TableDataset>(podaci.budzet, kHeaders, u"devzar_zagl"_s);
    podaci.InstallCommitConvention(headers);
    DescribeForeignPayHeaders(podaci, headers);
    // Defaults of a new calculation, next to its number. The four flags are written as 0 instead
    // of being left null, so that the calculation plainly counts as having no requests, payment
    // order or postings yet.
    NumberNewRows(podaci, headers, u"intBrojObracuna"_s, QString(), [p](db::Dataset& d) {
        d.field(u"strPriprema"_s).setValue(p->session().UserFullName);
        d.field(u"strDK"_s).setValue(contracts::ReadFirmCodes(*p).directUser);
        for (const char* flag : {"blnZahtevi", "blnNalogZaPlacanje", "blnKnjObr", "blnKnjPlac"})
            d.field(QLatin1StringView(flag)).setValue(0);
    });

    auto& lines = podaci.createDataset<db::TableDataset>(podaci.budzet, kLines, u"devzar_stavke"_s);
    lines.setMaster(&headers, u"RecGla"_s, u"Record"_s);
    // The handlers assigned below come after the convention is installed, and beforePost and
    // afterCancel call its steps themselves. Keep both those calls and this order when changing
    // the handlers, or lines would stop following the convention.
    podaci.InstallCommitConvention(lines);
    describeLines(podaci, lines, standard);
    // A new line of the program budget starts on the calculation's
    // functional classification ("FK u stavke").
    lines.afterInsert = [&headers, standard](db::Dataset& d) {
        // Keeps the new line out of the list of calculated lines, which selects blnDevZar=1.
        d.field(u"blnDevZar"_s).setValue(0);
        // The header must be open and have a row before its classification can be copied. The
        // standard edition gets no value here, since its lines use the calculation's
        // classification directly.
        if (!standard && headers.active() && !headers.isEmpty())
            d.field(u"strFK"_s).setValue(headers.field(u"strFK"_s).value());
    };
    // One state shared by the four handlers below and kept alive by them. It can be shared because
    // the dataset has one current row and saves one line at a time.
    auto save = std::make_shared<LineSave>();
    lines.beforePost = [p, save, standard](db::Dataset& d) {
        // Ends whatever an earlier attempt may have left behind before a new transaction is begun
        // on the same connection.
        save->unit.reset();
        save->inserting = d.state() == db::Dataset::State::Insert;
        p->ConventionBeforePost(d);
        // The transaction stays in a local variable until every check below has passed. If one of
        // them throws, the local is destroyed on the way out, the row lock goes with it, and
        // save->unit stays empty.
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        LockOpenForeignPayCalculation(p->budzet, d.field(u"RecGla"_s).asString().toLongLong(), "Operacija otkazana.");
        save->constants = ReadForeignPayConstants(p->budzet);
        CheckForeignPayRates(save->constants, ForeignPayTaxBaseOf(standard));
        // Coefficients can be checked only for an employee who is found. An unknown code gives no
        // value here; on the page LineAccept stops it earlier, because the employee's name is then
        // " () ".
        if (const std::optional<ForeignPayEmployee> e =
                ReadForeignPayEmployee(p->budzet, d.field(u"strZap_Sifra"_s).asString()))
            CheckForeignPayEmployee(*e);
        // Handed over last: from here on the transaction must survive until the row's statement
        // has run, and afterPost, postError or afterCancel is responsible for ending it.
        save->unit = std::move(unit);
    };
    // When the statement itself fails, afterPost does not get to finish the transaction. Without
    // this the lock on the calculation's row would be held until the next save or cancel.
    lines.postError = [save](db::Dataset&) { save->unit.reset(); };
    lines.afterPost = [p, save, standard](db::Dataset& d) {
        // Moved into a local first, so that an exception from the calculation below destroys the
        // transaction uncommitted: the line's row then goes back together with the outputs, and
        // nothing is left over for the next save.
        std::unique_ptr<db::Transaction> unit = std::move(save->unit);
        const qint64 line = recordOf(d);
        // Works on the database by the line's key, not on the dataset, and has to run before the
        // commit so that row and results become visible to others together.
        CalculateForeignPayLineRow(p->budzet, line, save->inserting, outputContext(*p, standard), &save->constants);
        if (unit)
            unit->commit();
        else
            p->budzet.commit();
        // The tax, the contributions and the net pay were written behind the dataset's back, so
        // the row in memory is stale until it is read again. Done after the commit, it shows the
        // values as finally stored.
        d.refreshRow(line);
    };
    // A cancel can follow a failed save, so the transaction is dropped before the convention's own
    // cancel step runs.
    lines.afterCancel = [p, save](db::Dataset& d) {
        save->unit.reset();
        p->ConventionAfterCancel(d);
    };
    // Runs while the row is still current, because its Record has to be read before the dataset
    // lets go of it. An exception from here comes ahead of the dataset's own removal of the row.
    lines.beforeDelete = [p, standard](db::Dataset& d) {
        DeleteForeignPayLine(p->budzet, recordOf(d), outputContext(*p, standard));
    };

    // The %1 stands directly before "s.sifrakonta". An empty argument gives "g.broj,
    // s.sifrakonta"; the payment's query passes "g.opis as opisG, " and gets "g.broj, g.opis as
    // opisG, s.sifrakonta". The argument must therefore end in a comma and a space.
    const QString columns = u"select g.brojknjizenja, g.datum, g.broj, %1s.sifrakonta, s.dug, s.potrazivanje, s.opis,"
                            " s.sifproj, g.recfindod"_s;
    // Requests and journals are tied to a calculation by its number, intBrojObracuna, not by its
    // Record, and vrstadod tells them apart: 'devzar' for requests, 'devzarObr' for the
    // calculation's journal and 'devzarPl' for the payment's. Code that creates or removes them
    // has to use the same pairs.
    db::QueryDataset* made[] = {
        &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, kRequests,
            contracts::RequestListSql(u" where vrstadod='devzar' and recfindod=:intBrojObracuna"_s)),
        &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, kCalculationPostings,
            QStringList{columns.arg(QString()), u"from finglava g, finstavke s"_s, u"where g.record=s.recgla"_s,
                        u"and g.vrstadod='devzarObr' and g.recfindod=:intBrojObracuna"_s, u"order by s.sifrakonta"_s}),
        &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, kPaymentPostings,
            QStringList{columns.arg(u"g.opis as opisG, "_s), u"from finglava g, finstavke s"_s,
                        u"where g.record=s.recgla"_s, u"and g.vrstadod='devzarPl' and g.recfindod=:intBrojObracuna"_s,
                        u"order by g.brojknjizenja, s.record"_s}),
    };
    // These rows are made and removed by other commands directly in the database. Here they are
    // only shown, and configure reopens them to pick up such changes.
    for (db::QueryDataset* q : made) {
        q->readOnly = true;
        q->setMaster(&headers);
    }
    createShownLists(podaci, headers);
}

} // namespace

void CreateForeignPayDatasets(shell::TPodaciF& podaci, core::Edition edition)
{
    // Every edition other than Standard gets the program budget's behaviour, with a program,
    // classification and activity on each line.
    createDatasets(podaci, edition == core::Edition::Standard);
}

void DescribeForeignPayHeaders(shell::TPodaciF& podaci, db::Dataset& headers)
{
    for (const QString& flag : {u"blnZahtevi_Displ"_s, u"blnKnjObr_Displ"_s, u"blnKnjPlac_Displ"_s})
        headers.addCalculatedField(flag);
    headers.addCalculatedField(u"strMesec"_s);
    // Each entry gives the new field, the registered list it looks in, the header's key field and
    // the list's column to show. The key is matched against the list's Sifra.
    const std::tuple<const char16_t*, const char16_t*, const char16_t*, const char16_t*> lookups[] = {
        {u"strIK_Displ", u"MyIndirKorisnici", u"strIK", u"Naziv"},
        {u"strFK_Displ", u"MyFunkcKlas", u"strFK", u"Naziv"},
        {u"strOverava_Displ", u"OvlLica", u"strOveravaSifra", u"Naziv"},
        {u"strOdobrava_Displ", u"OvlLica", u"strOdobravaSifra", u"Naziv"}};
    // A list that is not registered in podaci is skipped, and the header then has no such field.
    // The code lists must therefore be registered before the headers are described.
    for (const auto& [name, list, key, result] : lookups)
        if (db::Dataset* source = podaci.dataset(QString::fromUtf16(list)))
            headers.addLookupField(QString::fromUtf16(name),
                                   {source, QString::fromUtf16(key), u"Sifra"_s, QString::fromUtf16(result)});
    headers.onCalcFields = [](db::Dataset& d) {
        // Exactly "1", after trimming, reads as "Da"; whatever else the flag holds, an empty value
        // included, reads as "Ne".
        const auto yesNo = [&d](const QString& flag) {
            return d.field(flag).asString().trimmed() == u"1"_s ? u"Da"_s : u"Ne"_s;
        };
        d.field(u"blnZahtevi_Displ"_s).setValue(yesNo(u"blnZahtevi"_s));
        d.field(u"blnKnjObr_Displ"_s).setValue(yesNo(u"blnKnjObr"_s));
        d.field(u"blnKnjPlac_Displ"_s).setValue(yesNo(u"blnKnjPlac"_s));
        const db::Field& month = d.field(u"intMesec"_s);
        // Null is turned into -1 because 0 is a real month. A calculation without a month thus
        // shows an empty text instead of januar, and a stored 12 or more is blank as well.
        const qint64 m = month.isNull() ? -1 : month.asInteger();
        d.field(u"strMesec"_s).setValue(m >= 0 && m < 12 ? kMonthNames.at(static_cast<int>(m)) : QString());
    };
    headers.afterOpen = [](db::Dataset& d) {
        showFields(d, {{u"blnZahtevi_Displ"_s, u"Zaht"_s, 5},
                       {u"blnKnjObr_Displ"_s, u"Knj obr"_s, 5},
                       {u"blnKnjPlac_Displ"_s, u"Knj plac"_s, 5},
                       {u"intBrojObracuna"_s, u"Broj obracuna"_s, 0},
                       {u"strParam"_s, u"Param"_s, 0},
                       {u"strMesec"_s, u"Mesec"_s, 0},
                       {u"datDatum"_s, u"Datum"_s, 0},
                       {u"datDatumIsplate"_s, u"Datum isplate"_s, 0}});
    };
}


// For the four codes the caller passes the names found for them, not the codes typed. An unknown
// code has an empty name and so is refused in the same way as a missing one.
ui::FieldGaps ForeignPayHeaderGaps(const QString& param, const QString& date, const QString& month,
                                   const QString& indirectUser, const QString& functionalClass,
                                   const QString& verifier, const QString& approver)
{
    ui::FieldGaps gaps;
    // Accepts digits with an optional leading minus: "12" and "-3" pass, while "1.5", "12a" and an
    // empty text do not.
    static const QRegularExpression whole(u"^-?[0-9]+$"_s);
    // Also true for an empty text, which is why emptiness is tested first below. "" gives the gap
    // for a missing field, "12a" gives the rule that it must be a number, and both add the hint at
    // the end; "12" adds nothing.
    const bool paramGap = !whole.match(param.trimmed()).hasMatch();
    if (param.trimmed().isEmpty())
        gaps.field(u"Param"_s, {u"strParam"_s});
    else if (paramGap)
        gaps.rule(u"Polje [Param] mora biti broj."_s, {u"strParam"_s});
    emptyFieldGaps(gaps, {{&date, "Datum", "datDatum"},
                          {&month, "Mesec", "intMesec"},
                          {&indirectUser, "Sifra indirektnog korisnika", "strIK"},
                          {&functionalClass, "Sifra funkcionalne klasifikacije", "strFK"},
                          {&verifier, "Overava", "strOveravaSifra"},
                          {&approver, "Odobrava", "strOdobravaSifra"}});
    // Added after the other gaps, and without a field, since strParam is already marked by one of
    // the two branches above.
    if (paramGap)
        gaps.rule(kParamHint);
    return gaps;
}

// LineAccept passes names for most of these texts but the account itself for `revenueAccount`, so
// an account has to be entered but is not looked up here. The purpose of payment is not among the
// required texts and may stay blank.
ui::FieldGaps ForeignPayLineGaps(const QString& employeeName, const QString& source, const QString& revenueAccount,
                                 const QString& subCode, const QString& project, const QString& paymentCode)
{
    ui::FieldGaps gaps;
    emptyFieldGaps(gaps, {{&employeeName, "Ime i prezime", "strZap_Sifra"},
                          {&source, "Sifra izora finansiranja", "strIzF"},
                          {&revenueAccount, "Konto prihoda", "strKonto7"},
                          {&subCode, "Podsifra izvora finansiranja", "strPIF"},
                          {&project, "Sifra projekta", "strSP"},
                          {&paymentCode, "Šifra plaćanja", "strSifraPlacanja"}});
    return gaps;
}

void AddForeignPayBudgetLineGaps(ui::FieldGaps& gaps, const QString& program, const QString& functionalClass,
                                 const QString& activityCode, const QString& activity, const QString& projectCode)
{
    // The "line." prefix in the field names keeps the line's own strFK apart from the header's, so
    // that markMissing colours the right box.
    for (const auto& [name, caption, field] :
         {std::tuple{&program, kProgramCaption, "line.strProgram_Sifra"},
          std::tuple{&functionalClass, kLineClassificationCaption, "line.strFK"}})
        if (name->trimmed().isEmpty())
            gaps.field(QString::fromUtf16(caption), {QString::fromLatin1(field)});
    // Exactly one of activity and project must be given. Comparing the two "is empty" answers
    // catches both wrong cases: both blank gives true == true, both filled gives false == false.
    // Activity "A" with no project gives false == true and goes on to the check of the activity's
    // name.
    if (activityCode.trimmed().isEmpty() == projectCode.trimmed().isEmpty())
        gaps.rule(kActivityOrProject, {u"line.strPASifra"_s, u"strSP"_s});
    else if (!activityCode.trimmed().isEmpty() && activity.trimmed().isEmpty())
        gaps.field(QString::fromUtf16(kActivityCaption), {u"line.strPASifra"_s});
}

QHash<QString, QString> ForeignPayCodeNames(shell::TPodaciF& podaci, const db::Dataset* header,
                                            const db::Dataset* line)
{
    // Trimmed, so a code typed with stray spaces is looked up like the same code without them.
    const auto text = [](const db::Dataset* d, const QString& field) {
        return db::currentFieldText(d, field).trimmed();
    };
    db::Connection& budzet = podaci.budzet;
    // An empty code gets an empty name without a query, which spares a round trip for each blank
    // field whenever the current row changes.
    const auto inList = [&budzet](const QString& list, const QString& code) {
        return code.isEmpty() ? QString()
                              : shell::FindCodeListName(budzet, u"sifrarnicistalni"_s, list, code).trimmed();
    };
    const requests::CodeNames codes(podaci);
    QHash<QString, QString> names;
    // Either dataset may be null, closed or empty; its keys are then missing from the result, and
    // looking them up gives an empty name. LineAccept makes use of this by passing no header.
    if (header && header->active() && !header->isEmpty()) {
        // The name of an indirect user depends on the direct user as well, so strDK goes along
        // with strIK. For the same reason the mode's showCodeNames counts strDK among the codes it
        // compares.
        names.insert(u"strIK"_s, codes.indirectUser(text(header, u"strIK"_s), text(header, u"strDK"_s)).trimmed());
        names.insert(u"strFK"_s, inList(u"Funkcionalne klasifikacije"_s, text(header, u"strFK"_s)));
        names.insert(u"strOveravaSifra"_s, inList(u"Ovlascena lica"_s, text(header, u"strOveravaSifra"_s)));
        names.insert(u"strOdobravaSifra"_s, inList(u"Ovlascena lica"_s, text(header, u"strOdobravaSifra"_s)));
    }
    if (line && line->active() && !line->isEmpty()) {
        const QString source = text(line, u"strIzF"_s);
        const QString subCode = text(line, u"strPIF"_s);
        names.insert(u"strIzF"_s, inList(u"Izvori finansiranja"_s, source));
        // The revenue account's name, as the chart has it.
        if (const QString account = text(line, u"strKonto7"_s); !account.isEmpty()) {
            budzet.ensureConnected();
            names.insert(u"strKonto7"_s,
                         budzet.scalar(u"select Naziv from konta where Konto="_s + db::sql::text(account) + u" limit 1"_s)
                             .toString()
                             .trimmed());
        }
        // A sub-code belongs to its source.
        if (!subCode.isEmpty()) {
            budzet.ensureConnected();
            // The inner select limits the search to the sub-codes under the line's own source, as
            // one Sifra may stand under several. If the source is changed and the old sub-code is
            // not among the new one's, the name comes back empty and LineAccept refuses the line.
            names.insert(u"strPIF"_s,
                         budzet
                             .scalar(u"select Naziv from sifrarnicistalni where Sifrarnik='Podsifre IF' and Sifra=%1"
                                     " and RecGla in (select Record from sifrarnicistalni where"
                                     " Sifrarnik='Izvori finansiranja' and Sifra=%2) limit 1"_s
                                         .arg(db::sql::text(subCode), db::sql::text(source)))
                             .toString()
                             .trimmed());
        }
        names.insert(u"strSP"_s, inList(u"Sifre projekta"_s, text(line, u"strSP"_s)));
        // The program budget's line of the line, in the lists its boxes show.
        for (const auto& [field, list] : TfraBK_DevZarStavke::BudgetLineLists())
            names.insert(u"line."_s + field, inList(list, text(line, field)));
        names.insert(u"strSifraPlacanja"_s, inList(u"Sifre placanja"_s, text(line, u"strSifraPlacanja"_s)));
        names.insert(u"strSvrhaPlacanja"_s, inList(u"Svrhe placanja"_s, text(line, u"strSvrhaPlacanja"_s)));
    }
    return names;
}

// --- the page ------------------------------------------------------------------------

TfraBK_DevZarStavke::TfraBK_DevZarStavke(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"fraBK_DevZarStavke1"_s);
    auto* layout = new QVBoxLayout(this);
    auto* headerGroup = new QGroupBox(this);
    headerBox = headerGroup;
    auto* h = new QGridLayout(headerGroup);
    const QString prefix = u"fraBK_DevZarStavke1_"_s;
    const std::pair<const char*, const char*> headerFields[] = {
        {"Broj obracuna:", "intBrojObracuna"}, {"Datum obracuna:", "datDatum"},
        {"Sifra indirektnog korisnika budzeta:", "strIK"}, {"Sifra funkcionalne klasifikacije:", "strFK"},
        {"Overava:", "strOveravaSifra"}, {"Odobrava:", "strOdobravaSifra"}, {"Param:", "strParam"}};
    int row = 0;
    // Each field takes one grid row. addNameBox and addPicker decide from their own lists whether
    // it also gets a name or a button, so calling them for every field is harmless: strIK gets
    // both, strIzF a name but no button, and strParam neither.
    for (const auto& [caption, field] : headerFields) {
        headerEdits_ << contracts::AddFieldEdit(h, row, 0, QString::fromUtf8(caption), QString::fromLatin1(field),
                                                {}, 0, prefix)
                            .first;
        addNameBox(h, row, QString::fromLatin1(field));
        addPicker(h, row++, QString::fromLatin1(field));
    }
    // The number is given by NumberNewRows when a calculation is created, so it is shown here but
    // not typed.
    edit(u"intBrojObracuna"_s)->setFieldReadOnly(true);
    // What Param is, where the user types it.
    edit(u"strParam"_s)->setToolTip(kParamHint);
    edit(u"strParam"_s)->setPlaceholderText(u"ceo broj, npr. 1"_s);
    h->addWidget(new QLabel(u"Mesec:"_s, headerGroup), row, 0);
    // The month box is not bound to the dataset as the editors are. showMonth copies the field
    // into it, and the handler in configure and HeaderAccept copy the choice back.
    ComboBox1 = new QComboBox(headerGroup);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems(kMonthNames);
    h->addWidget(ComboBox1, row++, 1);
    headerAccept = new QPushButton(u"Prihvati"_s, headerGroup);
    headerCancel = new QPushButton(u"Odustani"_s, headerGroup);
    h->addWidget(headerAccept, row, 0);
    h->addWidget(headerCancel, row, 1);
    layout->addWidget(headerGroup);

    auto* lineGroup = new QGroupBox(this);
    lineBox = lineGroup;
    auto* l = new QGridLayout(lineGroup);
    row = 0;
    lineEdits_ << contracts::AddFieldEdit(l, row, 0, u"Ime i prezime:"_s, u"strZap_Sifra"_s, {}, 0, prefix).first;
    addPicker(l, row, u"strZap_Sifra"_s);
    editZaposleni = contracts::CodeNameBox(u"editZaposleni"_s, lineGroup);
    l->addWidget(editZaposleni, row++, 2);
    // The employee's own inputs of the calculation are not on this page.
    auto* inputsHint = new QLabel(kEmployeeInputsHint, lineGroup);
    inputsHint->setObjectName(u"LabelUlazniPodaci"_s);
    l->addWidget(inputsHint, row++, 0, 1, 3);
    const std::pair<const char*, const char*> lineFields[] = {
        {"Sifra izvora finansiranja:", "strIzF"}, {"Konto prihoda:", "strKonto7"},
        {"Podsifra izvora finansiranja:", "strPIF"}, {"Sifra projekta:", "strSP"},
        {"Šifra plaćanja:", "strSifraPlacanja"}, {"Svrha plaćanja:", "strSvrhaPlacanja"},
        {"Opis obračuna:", "strBrojUgovora"}};
    for (const auto& [caption, field] : lineFields) {
        lineEdits_ << contracts::AddFieldEdit(l, row, 0, QString::fromUtf8(caption), QString::fromLatin1(field), {},
                                              0, prefix)
                          .first;
        addNameBox(l, row, QString::fromLatin1(field));
        addPicker(l, row++, QString::fromLatin1(field));
    }
    // The program budget's line of the line: program, classification and
    // activity, each chosen from its list.
    for (const auto& [field, caption] : {std::pair{u"strProgram_Sifra"_s, kProgramCaption},
                                         std::pair{u"strFK"_s, kLineClassificationCaption},
                                         std::pair{u"strPASifra"_s, kActivityCaption}}) {
        auto* label = new QLabel(QString::fromUtf16(caption) + u':', lineGroup);
        auto* box = new requests::EntryLookupBox(lineGroup);
        box->setObjectName(u"lookup_"_s + field);
        l->addWidget(label, row, 0);
        l->addWidget(box, row++, 1, 1, 2);
        // The box is found again by its field name when lists are set or gaps are marked, and the
        // label is kept with it so that showBudgetLine can hide the whole row for the standard
        // edition.
        budgetLine_.insert(field, box);
        budgetLineRow_ << label << box;
    }
    // The line's tax and contributions, read-only in red: the tax, then the
    // employee's and the employer's three contributions under "PIO", "ZO"
    // and "Nez".
    const auto amount = [&](QGridLayout* grid, int r, int column, const char* field) {
        // These amounts come from the line's calculation, so the boxes are read-only and skipped
        // by the keyboard. They still join lineEdits_, because bind() must connect them for the
        // refreshed row to show after a save.
        auto* e = new ui::DbLineEdit(lineGroup);
        e->setObjectName(prefix + QString::fromLatin1(field));
        e->setDataField(QString::fromLatin1(field));
        e->setFieldReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(u"color: rgb(255, 0, 0);"_s);
        grid->addWidget(e, r, column);
        lineEdits_ << e;
    };
    l->addWidget(new QLabel(u"Porez:"_s, lineGroup), row, 0);
    amount(l, row++, 1, "dblPorezDin");
    auto* contributions = new QGridLayout;
    const QString heads[] = {u"PIO"_s, u"ZO"_s, u"Nez"_s};
    for (int c = 0; c < 3; ++c) {
        auto* head = new QLabel(heads[c], lineGroup);
        head->setAlignment(Qt::AlignCenter);
        contributions->addWidget(head, 0, c);
    }
    const std::pair<const char*, std::array<const char*, 3>> payers[] = {
        {"Doprinosi (zaposleni):", {"dblPIODin_Z", "dblZODin_Z", "dblNezDin_Z"}},
        {"Doprinosi (poslodavac):", {"dblPIODin_P", "dblZODin_P", "dblNezDin_P"}}};
    // The captions stand in the outer grid and the amounts in a nested one that spans three outer
    // rows. Its row 0 holds the heads, so the payers' captions start one row lower: with row at 12
    // they go to 13 and 14, beside the nested rows 1 and 2, and the buttons follow at 15.
    for (int r = 0; r < 2; ++r) {
        l->addWidget(new QLabel(QString::fromUtf8(payers[r].first), lineGroup), row + 1 + r, 0);
        for (int c = 0; c < 3; ++c)
            amount(contributions, r + 1, c, payers[r].second[c]);
    }
    l->addLayout(contributions, row, 1, 3, 2);
    row += 3;
    auto* buttons = new QHBoxLayout;
    lineNew = new QPushButton(u"Novi"_s, lineGroup);
    lineDelete = new QPushButton(u"Obrisi"_s, lineGroup);
    lineAccept = new QPushButton(u"Prihvati"_s, lineGroup);
    lineCancel = new QPushButton(u"Odustani"_s, lineGroup);
    lineBack = new QPushButton(u"Povratak"_s, lineGroup);
    for (QPushButton* b : {lineNew, lineDelete, lineAccept, lineCancel, lineBack})
        buttons->addWidget(b);
    l->addLayout(buttons, row, 0, 1, 3);
    layout->addWidget(lineGroup);
    layout->addStretch();
}

// createPage connects the picker of every field listed here, so each must also be passed to
// addPicker in the constructor, or there would be no button to connect.
const QList<std::pair<QString, QString>>& TfraBK_DevZarStavke::PickerButtons()
{
    static const QList<std::pair<QString, QString>> buttons = {
        {u"strIK"_s, u"SpeedButton1"_s},           {u"strFK"_s, u"SpeedButton2"_s},
        {u"strOveravaSifra"_s, u"SpeedButton7"_s}, {u"strOdobravaSifra"_s, u"SpeedButton8"_s},
        {u"strZap_Sifra"_s, u"buttonZaposleni"_s}, {u"strPIF"_s, u"SpeedButton5"_s},
        {u"strKonto7"_s, u"SpeedButton9"_s},       {u"strSP"_s, u"SpeedButton6"_s},
        {u"strSifraPlacanja"_s, u"SpeedButton10"_s}, {u"strSvrhaPlacanja"_s, u"SpeedButton11"_s}};
    return buttons;
}

// Tells from which dataset a field of NamedCodes is read. strFK exists on both, and the plain name
// means the header's; the line's own is handled under "line.strFK" and has no name box.
bool TfraBK_DevZarStavke::OnHeader(const QString& field)
{
    return field == u"strIK"_s || field == u"strFK"_s || field == u"strOveravaSifra"_s
           || field == u"strOdobravaSifra"_s;
}

// The first text must equal the key under which ForeignPayCodeNames returns the name, because
// showCodeNames matches them by it. The second one merely completes the object name of the box.
const QList<std::pair<QString, QString>>& TfraBK_DevZarStavke::NamedCodes()
{
    static const QList<std::pair<QString, QString>> names = {
        {u"strIK"_s, u"strIK_Displ"_s},
        {u"strFK"_s, u"strFK_Displ"_s},
        {u"strOveravaSifra"_s, u"strOverava_Displ"_s},
        {u"strOdobravaSifra"_s, u"strOdobrava_Displ"_s},
        {u"strIzF"_s, u"strIzF_Displ"_s},
        {u"strKonto7"_s, u"strKonto7_Displ"_s},
        {u"strPIF"_s, u"strPIF_Displ"_s},
        {u"strSP"_s, u"strSP_Displ"_s},
        {u"strSifraPlacanja"_s, u"strSifPlac_Displ"_s},
        {u"strSvrhaPlacanja"_s, u"strSvrhePlac_Displ"_s}};
    return names;
}

void TfraBK_DevZarStavke::addNameBox(QGridLayout* grid, int row, const QString& field)
{
    for (const auto& [f, name] : NamedCodes()) {
        if (f != field)
            continue;
        // The parent comes from the grid, so the grid must already be set on its group box, as it
        // is when constructed with that box.
        QLineEdit* box = contracts::CodeNameBox(u"fraBK_DevZarStavke1_"_s + name, grid->parentWidget());
        grid->addWidget(box, row, 2);
        nameBoxes_.insert(field, box);
    }
}

// The list names must agree with the filters configure sets on the lookup datasets. If they
// differed, a code picked from a box would be searched for in another list, find no name and be
// refused on accept.
const QList<std::pair<QString, QString>>& TfraBK_DevZarStavke::BudgetLineLists()
{
    static const QList<std::pair<QString, QString>> lists = {{u"strProgram_Sifra"_s, u"Sifre programa"_s},
                                                             {u"strFK"_s, u"Funkcionalne klasifikacije"_s},
                                                             {u"strPASifra"_s, u"PA"_s}};
    return lists;
}

// Null `lines` means the standard edition: the rows are hidden and the boxes are bound to nothing.
// Otherwise each box gets its list before it is bound, so the list is there when the current code
// is shown.
void TfraBK_DevZarStavke::showBudgetLine(db::Dataset* lines, const QHash<QString, db::Dataset*>& lists)
{
    for (QWidget* w : budgetLineRow_)
        w->setVisible(lines != nullptr);
    for (auto it = budgetLine_.cbegin(); it != budgetLine_.cend(); ++it) {
        if (lines)
            it.value()->setList(lists.value(it.key()));
        it.value()->bind(lines, it.key());
    }
}

void TfraBK_DevZarStavke::showCodeNames(const QHash<QString, QString>& names)
{
    // Goes over the boxes rather than the names, so a box whose key is missing is cleared. No name
    // of the previous row can remain when there is no current header or line.
    for (auto it = nameBoxes_.cbegin(); it != nameBoxes_.cend(); ++it)
        it.value()->setText(names.value(it.key()));
}

void TfraBK_DevZarStavke::markMissing(const QStringList& fields)
{
    // The month box has no data field, so it is entered by hand under intMesec, the name
    // ForeignPayHeaderGaps reports. An empty `fields` removes every mark, which is what the cancel
    // commands use.
    QList<std::pair<QWidget*, QString>> boxes{{ComboBox1, u"intMesec"_s}};
    for (const QList<ui::DbLineEdit*>* list : {&headerEdits_, &lineEdits_})
        for (ui::DbLineEdit* e : *list)
            boxes.append({e, e->dataField()});
    for (auto it = budgetLine_.cbegin(); it != budgetLine_.cend(); ++it)
        boxes.append({it.value(), u"line."_s + it.key()});
    for (const auto& [box, field] : boxes) {
        const bool missing = fields.contains(field);
        // Boxes whose state has not changed are left alone. Besides sparing restyling, this
        // protects the red text of the tax and contribution boxes: they are not reported as
        // missing, and resetting their style sheet would wipe that colour.
        if (missing == box->property("missingMarked").toBool())
            continue;
        box->setProperty("missingMarked", missing);
        box->setStyleSheet(missing ? u"background-color: #FFD5D5;"_s : QString());
    }
}

void TfraBK_DevZarStavke::addPicker(QGridLayout* grid, int row, const QString& field)
{
    for (const auto& [f, name] : PickerButtons()) {
        if (f != field)
            continue;
        QPushButton* b = contracts::CodePickerButton(name, grid->parentWidget());
        grid->addWidget(b, row, 3);
        pickers_.insert(field, b);
    }
}

// Searches the header's editors, then the line's, and returns null for a field without one. The
// callers use the result unchecked, so they must name a field built in the constructor. The budget
// line's lookup boxes are not found here: "strFK" gives the header's editor.
ui::DbLineEdit* TfraBK_DevZarStavke::edit(const QString& field) const
{
    for (const QList<ui::DbLineEdit*>* list : {&headerEdits_, &lineEdits_})
        for (ui::DbLineEdit* e : *list)
            if (e->dataField() == field)
                return e;
    return nullptr;
}

// Covers the plain editors; the budget line's boxes are bound separately in showBudgetLine, as
// they need their lists too.
void TfraBK_DevZarStavke::bind(db::Dataset* header, db::Dataset* lines)
{
    for (ui::DbLineEdit* e : headerEdits_)
        e->setDataSource(header);
    for (ui::DbLineEdit* e : lineEdits_)
        e->setDataSource(lines);
}

void TfraBK_DevZarStavke::showEmployeeName(const QString& name)
{
    editZaposleni->setText(name);
}

// --- the mode ------------------------------------------------------------------------

QWidget* ForeignPayMode::createPage(TUnosAutoriF& form)
{
    frame_ = new TfraBK_DevZarStavke;
    wireEntryButtons(form, *frame_);
    // Under the list of calculations: the current one's calculated lines and,
    // on the right, its other costs.
    auto* details = new QHBoxLayout;
    linesShown_ = ui::recordGrid(u"gridDevZarVirmani"_s, form.TabSheet1);
    costsShown_ = ui::recordGrid(u"gridDevZarTr"_s, form.TabSheet1);
    costsShown_->setFixedWidth(225);
    details->addWidget(linesShown_, 1);
    details->addWidget(costsShown_);
    // The new lists take the spare height: they get stretch 3, while the first item gets 0 and the
    // grid of calculations a fixed 125 pixels. The cast guards against a tab whose layout is not a
    // box layout.
    if (auto* list = qobject_cast<QBoxLayout*>(form.TabSheet1->layout())) {
        list->addLayout(details, 3);
        list->setStretch(0, 0);
        form.gridMaster->setFixedHeight(125);
    }
    TUnosAutoriF* f = &form;
    for (const auto& button : TfraBK_DevZarStavke::PickerButtons()) {
        const QString field = button.first;
        // The form is the context of the connection, so Qt drops it when the form is destroyed.
        // runGuarded wraps the pick so that an error is dealt with there and does not escape into
        // Qt's event loop.
        QObject::connect(frame_->picker(field), &QPushButton::clicked, f,
                         [this, f, field] { ui::runGuarded([this, f, field] { Pick(*f, field); }); });
    }
    // On a small screen the page scrolls; its editors keep their height.
    return contracts::ScrolledEntryPage(form, u"FrameDevZarScroll"_s, frame_);
}

// May run more than once on the same form, so every step must be repeatable. The two that are not
// are guarded: the grid models by linesModel_ and the signal connections by the foreignPayFollows
// property.
void ForeignPayMode::configure(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    CreateForeignPayDatasets(podaci, standard_ ? core::Edition::Standard : core::Edition::ProgramBudget);
    db::Dataset* headers = podaci.dataset(kHeaders);
    db::Dataset* lines = podaci.dataset(kLines);
    podaci.RefreshIfChanged(*headers);
    podaci.RefreshIfChanged(*lines);
    form.NotebookPolja->setCurrentWidget(form.page());
    form.setHeaderSource(headers);
    form.setLineSource(lines);
    frame_->bind(headers, lines);

    db::Dataset* requests = podaci.dataset(kRequests);
    db::Dataset* payments = podaci.dataset(kPaymentPostings);
    db::Dataset* postings = podaci.dataset(kCalculationPostings);
    db::Dataset* linesShown = podaci.dataset(kLinesShown);
    db::Dataset* costsShown = podaci.dataset(kCostsShown);
    for (db::Dataset* d : {requests, payments, postings, linesShown, costsShown}) {
        // Closing first makes the open run the query again, so requests and postings made since
        // the last opening are shown.
        if (d->active())
            d->close();
        d->open();
    }
    // The program budget's line of a line, chosen from its lists.
    QHash<QString, db::Dataset*> budgetLists;
    if (!standard_)
        for (const auto& [field, list, filter] :
             {std::tuple{u"strProgram_Sifra"_s, u"MySifrePrograma_LookUp"_s, u"Sifrarnik='Sifre programa'"_s},
              std::tuple{u"strFK"_s, u"FK_LookUp"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s},
              std::tuple{u"strPASifra"_s, u"tabPB_PA_LookUp"_s, u"Sifrarnik='PA'"_s}}) {
            // The filter narrows the dataset to one code list. requiredDataset is used because the
            // boxes could not work without it, unlike the header's lookup fields, which are left
            // out when their list is absent.
            db::Dataset& d = podaci.requiredDataset(list);
            podaci.RefreshIfChanged(d, filter);
            budgetLists.insert(field, &d);
        }
    frame_->showBudgetLine(standard_ ? nullptr : lines, budgetLists);
    // The lists the names of the calculations' codes are looked up in.
    podaci.RefreshIfChanged(podaci.requiredDataset(u"MyFunkcKlas"_s), u"Sifrarnik='Funkcionalne klasifikacije'"_s);
    podaci.RefreshIfChanged(podaci.requiredDataset(u"OvlLica"_s), u"Sifrarnik='Ovlascena lica'"_s);
    if (!linesModel_) {
        linesModel_ = new ui::DatasetModel(linesShown, linesShown_);
        ui::showRecords(linesShown_, linesModel_);
        costsModel_ = new ui::DatasetModel(costsShown, costsShown_);
        ui::showRecords(costsShown_, costsModel_);
    }
    contracts::ShowPostingTabs(form, requests, payments, postings);
    form.CalculationPostings->BitBtnKnjizenje->setText(u"Knjiženje zarade"_s);
    form.CalculationPostings->BitBtnOtknjizavanje->setText(u"Otknjižavanje zarade"_s);
    form.Frame71->BitBtnGenerisanje->setText(u"Generisanje zahteva na osnovu zarade"_s);
    form.Frame71->BitBtn7->setText(u"Knjiženje plaćanja zarade"_s);
    form.Frame71->BitBtn8->setText(u"Otknjižavanje plaćanja zarade"_s);
    form.PageControl1->setTabText(form.PageControl1->indexOf(form.TabSheet4), u"Obračun zarade"_s);

    // Connecting again on a second run would make each change of row repeat the same queries, so
    // the form carries a mark that the handlers are in place.
    if (!form.property("foreignPayFollows").toBool()) {
        form.setProperty("foreignPayFollows", true);
        TUnosAutoriF* f = &form;
        // The month chosen is the header's at once, so that showing the
        // header again (a code picked after it) keeps it.
        QObject::connect(frame_->ComboBox1, &QComboBox::activated, f, [f](int index) {
            db::Dataset* header = f->goreS();
            if (header && TUnosAutoriF::editing(header))
                header->field(u"intMesec"_s).setValue(index);
        });
        // Moving to another row, changing the current one and reloading all of them arrive as
        // separate signals, and the boxes filled by hand would go stale after any of the three.
        for (auto signal : {&db::Dataset::scrolled, &db::Dataset::recordChanged, &db::Dataset::rowsReset}) {
            // showMonth reads the row in memory, whereas the names may need the database, so that
            // part is guarded. Lines get a handler of their own because they also have an employee
            // to show.
            QObject::connect(headers, signal, f, [this, f] {
                showMonth(*f);
                ui::runGuarded([this, f] { showCodeNames(*f); });
            });
            QObject::connect(lines, signal, f, [this, f] {
                ui::runGuarded([this, f] {
                    showEmployee(*f);
                    showCodeNames(*f);
                });
            });
        }
    }
    // The datasets may have been opened before the handlers were connected, so the first row is
    // shown explicitly. The names are forced because a code list may have changed while the codes
    // stayed the same.
    showMonth(form);
    showEmployee(form);
    showCodeNames(form, true);

    form.comboFilter->clear();
    form.comboFilter->addItem(u"Broj obracuna"_s);
    form.comboFilter->setCurrentIndex(0);
    // The window starts in browsing: both groups of editors stay disabled until Novi or Izmeni
    // enables the header's.
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
    // New calculations come by the Insert key or the collective calculation:
    // the disabled "Novi" says so, and so does the line under the buttons.
    form.buttonNovi->setEnabled(false);
    form.buttonNovi->setToolTip(kNewCalculationHint);
    ui::setKeyHints(form.KeyHints, {{u"Ins"_s, u"novi obračun"_s},
                                    {u"Obracun → Kreirajte zbirni obracun"_s, u"obračun svih zaposlenih"_s}});
    form.buttonIzmeni->setEnabled(false);
    form.showListTab();
}

void ForeignPayMode::showMonth(TUnosAutoriF& form)
{
    const db::Dataset* headers = form.goreS();
    if (!headers || !headers->active() || headers->isEmpty())
        return;
    // A header without a month (a new one) shows none, not January.
    const db::Field& field = headers->field(u"intMesec"_s);
    const int month = field.isNull() ? -1 : field.asString().toInt();
    // Index -1 leaves the box without a text, and that empty text is what HeaderAccept passes to
    // ForeignPayHeaderGaps, so a month nobody chose is reported as missing.
    frame_->ComboBox1->setCurrentIndex(month >= 0 && month < 12 ? month : -1);
}

void ForeignPayMode::showEmployee(TUnosAutoriF& form)
{
    const db::Dataset* lines = form.UniverDS();
    // No current line, or one without a code yet, clears the name and saves the query.
    const QString code = lines && lines->active() && !lines->isEmpty() ? lines->field(u"strZap_Sifra"_s).asString()
                                                                        : QString();
    if (code.isEmpty()) {
        frame_->showEmployeeName({});
        return;
    }
    // Takes surname and first name, or Naziv when both are blank: 'A' and 'B' give 'A B', 'A' with
    // a null first name gives 'A' after trimming, and two nulls become null through nullif, so
    // that Naziv is next. If several rows share the code, the one with the lowest Record is used.
    const db::ResultSet rs = form.podaci().budzet.query(
        u"select coalesce(nullif(trim(concat(coalesce(Prezime, ''), ' ', coalesce(Ime, ''))), ''), Naziv, '')"
        " from zaposleni where status = 'stalno zaposlen' and Sifra = %1 order by Record limit 1"_s.arg(
            db::sql::text(code)));
    // A code of no employee shows " () ", which the line's check refuses.
    frame_->showEmployeeName(rs.empty() ? u" () "_s : rs.rows[0][0].toString());
}

void ForeignPayMode::showCodeNames(TUnosAutoriF& form, bool force)
{
    const db::Dataset* headers = form.goreS();
    const db::Dataset* lines = form.UniverDS();
    QString codes;
    // Joins all the codes into one key, so that scrolling between rows with the same codes costs
    // no lookups. The separator keeps fields apart: without it "1" and "23" would make the same
    // key as "12" and "3".
    for (const auto& [field, box] : TfraBK_DevZarStavke::NamedCodes()) {
        codes += db::currentFieldText(TfraBK_DevZarStavke::OnHeader(field) ? headers : lines, field).trimmed()
                 + u'\x1f';
    }
    codes += db::currentFieldText(headers, u"strDK"_s);
    // `force` skips the comparison, for when the lists behind unchanged codes may have been
    // edited. Both accept commands use it, as they decide by these names.
    if (!force && codes == namesShownFor_)
        return;
    namesShownFor_ = codes;
    frame_->showCodeNames(ForeignPayCodeNames(form.podaci(), headers, lines));
}

void ForeignPayMode::Novi(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    // The controls are switched before the row is added. The header group must be enabled by the
    // time the date gets the focus, since Qt gives none to a disabled widget.
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(true);
    form.EnableItemEditing(false);
    form.showEntryTab();
    headers->append();
    frame_->edit(u"datDatum"_s)->setFocus();
}

void ForeignPayMode::Izmeni(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers || headers->isEmpty())
        return;
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(true);
    form.EnableItemEditing(false);
    form.showEntryTab();
    headers->edit();
}

void ForeignPayMode::Obrisi(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    // An empty list is answered with a message here, because "Obrisi" can be pressed with nothing
    // selected.
    if (!headers || !headers->active() || headers->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    if (!contracts::ConfirmDeletion())
        return;
    // The deletion works directly in the database, so the dataset has to be reloaded to lose the
    // row. When it returns false, nothing is reloaded.
    if (DeleteForeignPayCalculation(form.podaci().budzet, recordOf(*headers)))
        headers->refresh();
}

void ForeignPayMode::FilterChanged(TUnosAutoriF& form, QObject*)
{
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    const QString text = form.editFilter->text().trimmed();
    // Numbers are whole: a text that is none finds nothing.
    static const QRegularExpression number(u"^[0-9]{1,9}$"_s);
    // "12" gives (intBrojObracuna=12), "12a" gives (intBrojObracuna=-1), and an empty text removes
    // the filter. At most nine digits are accepted, so the largest value, 999999999, still fits a
    // 32-bit integer.
    headers->setFilter(text.isEmpty() ? QString()
                                      : u"(intBrojObracuna="_s + (number.match(text).hasMatch() ? text : u"-1"_s)
                                            + u')');
}

// Switched off by Novi and Izmeni: with the grid and the navigator disabled the user cannot move
// to another calculation while one is being entered, nor delete it.
void ForeignPayMode::EnableBrowseControls(TUnosAutoriF& form, bool flag)
{
    form.gridMaster->setEnabled(flag);
    form.buttonObrisi->setEnabled(flag);
    form.navigator->setEnabled(flag);
}

void ForeignPayMode::EnableHeaderEditing(TUnosAutoriF&, bool flag)
{
    frame_->headerBox->setEnabled(flag);
}

void ForeignPayMode::EnableItemEditing(TUnosAutoriF&, bool flag)
{
    frame_->lineBox->setEnabled(flag);
}

void ForeignPayMode::MarkUnfinished(TUnosAutoriF&, bool header)
{
    if (header)
        contracts::MarkRed(frame_->headerAccept, frame_->headerCancel, true);
    else
        contracts::MarkRed(frame_->lineAccept, frame_->lineCancel, true);
}

void ForeignPayMode::HeaderAccept(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    // The codes are checked by their names: a code of no list has none.
    showCodeNames(form, true);
    const auto text = [this](const char* field) { return frame_->edit(QString::fromLatin1(field))->text(); };
    const auto name = [this](const char* field) { return frame_->nameBox(QString::fromLatin1(field))->text(); };
    const ui::FieldGaps gaps =
        ForeignPayHeaderGaps(text("strParam"), text("datDatum"), frame_->ComboBox1->currentText(), name("strIK"),
                             name("strFK"), name("strOveravaSifra"), name("strOdobravaSifra"));
    QStringList missing;
    // The fields to mark are collected by the same call that reports the gaps. The marks are then
    // updated on success too, so a box corrected since the last attempt loses its colour.
    const bool complete = gaps.refuse(&missing);
    frame_->markMissing(missing);
    if (!complete || !TUnosAutoriF::editing(headers))
        return;
    // The index is valid here, since an empty month would have been refused above. It is written
    // even if the user did not touch the box.
    headers->field(u"intMesec"_s).setValue(frame_->ComboBox1->currentIndex());
    if (contracts::AcceptHeaderEntry(form, contracts::EntryButtons::of(*frame_)))
        contracts::EnableSearchAndButtons(form, false);
}

void ForeignPayMode::HeaderCancel(TUnosAutoriF& form)
{
    // The red background belongs to the abandoned attempt and would otherwise still be there when
    // the next calculation is entered.
    frame_->markMissing({});
    contracts::CancelHeaderEntry(form, contracts::EntryButtons::of(*frame_));
}

void ForeignPayMode::LineNew(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return;
    // Disabled so that a second line cannot be started while this one is unfinished.
    frame_->lineNew->setEnabled(false);
    frame_->edit(u"strZap_Sifra"_s)->setFocus();
    // Triggers the dataset's afterInsert, which fills in the line's starting flag and, in the
    // program budget, its classification.
    lines->append();
}

void ForeignPayMode::LineDelete(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    // A line still being entered is left alone; it has to be accepted or cancelled first. remove()
    // passes through beforeDelete, where the line is deleted together with its effect on the
    // calculation.
    if (lines && lines->active() && !lines->isEmpty() && !TUnosAutoriF::editing(lines))
        lines->remove();
}

void ForeignPayMode::LineAccept(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return;
    showEmployee(form);
    showCodeNames(form, true);
    const auto name = [this](const char* field) { return frame_->nameBox(QString::fromLatin1(field))->text(); };
    // The program budget checks, requests and files a line on its own
    // budget line: its program, its classification and one of an activity
    // and a project (so the project is not asked for on its own there).
    const QString project = frame_->edit(u"strSP"_s)->text().trimmed();
    // In the program budget an empty project is replaced by "-", which counts as filled, so that
    // ForeignPayLineGaps does not demand it from a line that has an activity instead. A project
    // that was typed is still checked by its name, and the standard edition checks it in every
    // case.
    ui::FieldGaps gaps = ForeignPayLineGaps(frame_->editZaposleni->text(), name("strIzF"),
                                            frame_->edit(u"strKonto7"_s)->text(), name("strPIF"),
                                            !standard_ && project.isEmpty() ? u"-"_s : name("strSP"),
                                            name("strSifraPlacanja"));
    if (!standard_) {
        // The names are fetched again here because the boxes of the budget line have no name boxes
        // to read from. Without a header only the line's lookups are run.
        const QHash<QString, QString> names = ForeignPayCodeNames(form.podaci(), nullptr, lines);
        AddForeignPayBudgetLineGaps(gaps, names.value(u"line.strProgram_Sifra"_s), names.value(u"line.strFK"_s),
                                    db::currentFieldText(lines, u"strPASifra"_s), names.value(u"line.strPASifra"_s),
                                    project);
    }
    QStringList missing;
    const bool complete = gaps.refuse(&missing);
    frame_->markMissing(missing);
    if (!complete)
        return;
    // Must be read before posting. Afterwards Browse means that the save went through, while a
    // refused line is still in Insert or Edit and gets no note.
    const bool inserting = lines->state() == db::Dataset::State::Insert;
    contracts::PostLineEntry(form, contracts::EntryButtons::of(*frame_));
    // Saved and committed: the first line of the year says once that its
    // rates are the program's proposal.
    if (inserting && lines->state() == db::Dataset::State::Browse)
        if (const QString note = FirstCalculationRatesNote(form.podaci().budzet, 1); !note.isEmpty())
            ui::showMessage(note);
}

void ForeignPayMode::LineCancel(TUnosAutoriF& form)
{
    frame_->markMissing({});
    contracts::CancelLineEntry(form, contracts::EntryButtons::of(*frame_));
}

void ForeignPayMode::LineBack(TUnosAutoriF& form)
{
    // The search and the buttons come back only if the form really left the entry of lines;
    // otherwise the entry simply continues.
    if (contracts::LeaveLineEntry(form, contracts::EntryButtons::of(*frame_)))
        contracts::EnableSearchAndButtons(form, true);
}

// --- the command ---------------------------------------------------------------------

TUnosAutoriF* OpenForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    codelists::PositionOnOwnDirectUser(podaci);
    const bool standard = window.policy().edition() == core::Edition::Standard;
    // The function creates the form with its mode, and the form owns that mode from then on. The
    // caption is the same for each call.
    QMdiSubWindow* sub = window.OpenMdiChild(contracts::ForeignPayCaption(), [&] {
        return new TUnosAutoriF(podaci, window, std::make_unique<ForeignPayMode>(standard));
    });
    // Covers both a window that was not opened and one holding another kind of widget; either way
    // the caller gets null.
    auto* form = sub ? qobject_cast<TUnosAutoriF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    // Done here and not in the mode's constructor, because it needs the finished form with the
    // page from createPage. It also brings a form that is already open up to date.
    form->mode().configure(*form);
    return form;
}

void InstallForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // A menu without this item gets no command. The handler keeps plain pointers to podaci and the
    // main window, so both must live as long as the menu can be used.
    if (window.menuItem(u"Generisanjeobracunadeviznihzarada1"_s))
        window.onMenuItem(u"Generisanjeobracunadeviznihzarada1"_s, ui::guarded([p, w] { OpenForeignPayWindow(*p, *w); }));
}

} // namespace payroll
