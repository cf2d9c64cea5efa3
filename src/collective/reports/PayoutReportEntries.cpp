/*
 * Connects menu items of the payout reports to selector windows, and the windows' print commands
 * to the report printers. The tables say which items exist and how their windows differ;
 * `InstallPayoutReportCommands` registers the items, and `OpenPayoutReport` finds the entry and
 * prepares lists, dates and boxes. Later a `Run...` function receives the state of the window,
 * checks that the needed choice was made, directs the preview to the window and calls the printer.
 * Window titles matter beyond display, because the kind of compensation is read back from them
 * when printing.
 */
#include "collective/reports/PayoutReportEntries.h"

#include "collective/reports/CompensationOpj1.h"
#include "collective/reports/CompensationReports.h"
#include "collective/files/PppFiles.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "collective/reports/StandardCertificate.h"
#include "collective/reports/TaxCertificate.h"
#include "collective/reports/TreasuryRecap.h"
#include "collective/files/TripWorkbook.h"
#include "edition/EditionPolicy.h"
#include "payroll/IzvZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

const QString kPppTitle = u"PPP obrazac"_s;
const QString kCertificateTitle = u"Potvrda o placenom porezu po odbitku"_s;

/// The cost-compensation windows of page "1": their kind and what they print.
enum class PeriodFamily { Recap, PerEmployee, Treasury };

// `item` must equal the menu item's name exactly. `kind` goes into the list's filter, but printing
// derives the kind again from the title in the state through `kindOfTitle`, so a reworded `title`
// must still contain the word for its `kind`.
struct CompensationEntry {
    const char16_t* item;
    const char16_t* kind;
    const char16_t* title;
    PeriodFamily family;
    // Offers the workbook button; set for the three plain recapitulations and left false for the
    // others.
    bool excel = false;
};

// Built once on first use. The entries are handed out by reference, which stays valid because the
// table is static and never changed.
const std::vector<CompensationEntry>& compensationEntries()
{
    static const std::vector<CompensationEntry> rows = {
        {u"Rekapitulacijasluzbeniput1", u"put", u"Rekapitulacija (sluzbeni put)", PeriodFamily::Recap, true},
        {u"Rekapitulacijasluzbeniput2", u"automobil", u"Rekapitulacija (priv. automobil u sl.svrhe)",
         PeriodFamily::Recap, true},
        {u"Rekapitulacijasluzbeniput3", u"devizne", u"Rekapitulacija (devizne dnevnice)", PeriodFamily::Recap, true},
        {u"Rekapitulacijasluzbeniputpozaposlenima1", u"put", u"Rekapitulacija (sluzbeni put) - po zaposlenima",
         PeriodFamily::PerEmployee},
        {u"Rekapitulacijasluzbeniputpozaposlenima2", u"automobil",
         u"Rekapitulacija (priv. automobil u sl.svrhe) - po zaposlenima", PeriodFamily::PerEmployee},
        {u"Rekapitulacijasluzbeniputpozaposlenima3", u"devizne", u"Rekapitulacija (devizne dnevnice) - po zaposlenima",
         PeriodFamily::PerEmployee},
        {u"Rekapitulacijasluzbeniputtrezor1", u"put", u"Rekapitulacija (sluzbeni put) - trezor",
         PeriodFamily::Treasury},
        {u"Rekapitulacijasluzbeniputtrezor2", u"automobil", u"Rekapitulacija (priv. automobil u sl.svrhe) - trezor",
         PeriodFamily::Treasury},
        {u"Rekapitulacijasluzbeniputtrezor3", u"devizne", u"Rekapitulacija (devizne dnevnice) - trezor",
         PeriodFamily::Treasury},
    };
    return rows;
}

/// The public-transport windows of page "0" (the calculations listed).
struct TransportEntry {
    const char16_t* item;
    const char16_t* title;
    const char16_t* reportTitle;
};

// The kind is not a column here, since all of these windows work on "prevoz"; every `title` must
// therefore contain "javni prevoz" or "javnog prevoza" for `kindOfTitle` to recognise it.
const std::vector<TransportEntry>& transportEntries()
{
    static const std::vector<TransportEntry> rows = {
        {u"OPJ1Obraazac1", u"OPJ-1 obrazac (javni prevoz)", u"OPJ-1 Obrazac"},
        {u"SpecifikacijaOPJ1obrasca1", u"Specifikacija OPJ-1 obrasca (javni prevoz)", u"Specifikacija OPJ-1 Obrasca"},
        {u"Rekapitulacijapostalnozaposlenima2", u"Rekapitulacija obracunatih troskova po zaposlenom (javni prevoz)",
         u"Rekapitulacija obracunatih troskova po zaposlenom"},
        {u"Spisakisplacenihtroskovajavnogprevoza1", u"Spisak isplacenih troskova javnog prevoza",
         u"Spisak isplacenih troskova javnog prevoza"},
    };
    return rows;
}

/// The OPJ-1 windows of page "1": the return or its specifikacija of the
/// month or day, and whether "OPJ ručno" is offered (the private car's
/// lines have no OPJ date of their own).
struct OpjEntry {
    const char16_t* item;
    const char16_t* kind;
    const char16_t* title;
    bool manual;
};

// Each kind has a specification and a form. Only the two entries for "automobil" turn `manual`
// off.
const std::vector<OpjEntry>& opjEntries()
{
    static const std::vector<OpjEntry> rows = {
        {u"SpecifikacijaOPJ1obrasca2", u"put", u"Specifikacija OPJ-1 obrasca (sluzbeni put)", true},
        {u"OPJ1ObrazacIspis1", u"put", u"OPJ-1 obrazac (sluzbeni put) - ispis", true},
        {u"SpecifikacijaOPJ1obrasca3", u"automobil", u"Specifikacija OPJ-1 obrasca (privatni automobil)", false},
        {u"OPJ1Obrazac4", u"automobil", u"OPJ-1 obrazac (priv. automobil u sl.svrhe) - ispis", false},
        {u"MenuItem178", u"devizne", u"Specifikacija OPJ-1 obrasca (devizne dnevnice)", true},
        {u"OPJ1Obrazac5", u"devizne", u"OPJ-1 obrazac (devizne dnevnice) - ispis", true},
    };
    return rows;
}

/// The kind a compensation window's title names.
QString kindOfTitle(const QString& title)
{
    if (title.contains(u"automobil"_s))
        return u"automobil"_s;
    if (title.contains(u"devizne"_s))
        return u"devizne"_s;
    // Both grammatical forms are needed: "Spisak isplacenih troskova javnog prevoza" has the
    // genitive, the other transport titles have "(javni prevoz)".
    if (title.contains(u"javni prevoz"_s) || title.contains(u"javnog prevoza"_s))
        return u"prevoz"_s;
    // Any title without a known word counts as a business trip, so a new kind needs its own test
    // above this line.
    return u"put"_s;
}

// Translates the window's state for the compensation printers. The employee fields stay at their
// defaults; `RunCompensationEmployeesRecap` fills them in afterwards.
CompensationReportState compensationState(const SelectorState& s)
{
    CompensationReportState c;
    c.kind = kindOfTitle(s.title);
    c.calculation = s.documentKey;
    c.period = {s.from, s.to, s.advances, s.calculations};
    c.title = s.reportTitle;
    c.footer = s.footer;
    return c;
}

const QString kNoBasis = u"Nije odabran osnov isplate.\r\nOperacija otkazana."_s;

/// A basis is chosen in the list; otherwise the user is told.
bool basisChosen(const QString& code)
{
    if (!code.isEmpty())
        return true;
    ui::showMessage(kNoBasis);
    return false;
}

/// Sends the layout form's preview to the selector window.
payroll::PreviewRedirect toWindow(SelectorRun& run)
{
    return payroll::PreviewRedirect(
        [&run](const report::PageDocument& document) { run.preview(document, u"TIzvZaradeF"_s); });
}

void openPeriodPage(TIzvestajMavoF& w, const QString& reportTitle)
{
    w.showPage(u"1"_s);
    w.Edit3->setText(reportTitle);
}

/// The compensation period windows are 750 wide.
void widenCompensationWindow(TIzvestajMavoF& w)
{
    // Inside the MDI area the window sits in a QMdiSubWindow, whose size is the one that counts; a
    // window without such a frame is resized directly. The height is kept in both cases.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget()))
        sub->resize(750, sub->height());
    else
        w.resize(750, w.height());
}

// Returns null when no window could be opened, as the other open functions here do. The window
// gets the list of payout bases and uses its second button for the CSV file.
TIzvestajMavoF* openPpp(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, kPppTitle);
    if (!w)
        return nullptr;
    openPeriodPage(*w, kPppTitle);
    w->Panel1->setVisible(false);
    // The payout bases are rows of the table `zaposleni`, told apart from the persons by their
    // `Status`, so dropping the filter would list persons among them.
    auto bases = std::make_unique<db::TableDataset>(podaci.budzet, u"OsnoviIsplate"_s, u"zaposleni"_s);
    bases->setFilter(u"Status='OsnoviIsplate'"_s);
    bases->setSortFields(u"Sifra"_s);
    bases->open();
    w->bindList(w->DBGrid3, std::move(bases));
    w->Button2->setText(u"CSV fajl"_s);
    w->Button2->setVisible(true);
    return w;
}

// Both editions share the window but not the meaning of the list's code: `Sifra` is the person's
// own code in the standard edition and an alias for `JMBG` in the other.
TIzvestajMavoF* openCertificate(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, kCertificateTitle);
    if (!w)
        return nullptr;
    openPeriodPage(*w, u"Potvrda o placenom porez po odbitku"_s);
    w->Panel1->setVisible(false);
    // The persons offered. The program-budget edition's certificate reads
    // the PPP-PD rows of a personal number (the list's code); the standard
    // edition's reads its own sums of one person outside employment or one
    // employee, so its list offers each person under either status with
    // the person's own code.
    const bool standard = main.policy().edition() == core::Edition::Standard;
    const QString personsFilter = u"where Status in ('autor', 'stalno zaposlen') and (coalesce(Prezime, '')<>'' or "
                                  "coalesce(Ime, '')<>'')"_s;
    // Grouping folds repeated records of one person into a single row, and `min(Record)` gives
    // that row one definite key. The standard query also groups by `Status`, so a person held
    // under both statuses appears twice, once for each basis.
    auto persons = std::make_unique<db::QueryDataset>(
        podaci.budzet, u"FizLicaSva"_s,
        standard ? QStringList{u"select min(Record) as Record, Sifra, Prezime, Ime, JMBG, Status from zaposleni"_s,
                               personsFilter, u"group by Status, Sifra, Prezime, Ime, JMBG order by Prezime, Ime, Status"_s}
                 : QStringList{u"select min(Record) as Record, JMBG as Sifra, Prezime, Ime from zaposleni"_s,
                               personsFilter, u"group by JMBG, Prezime, Ime order by Prezime, Ime"_s});
    persons->open();
    // The pointer is taken before the dataset is moved into the window, because the filter below
    // still needs to reach it.
    db::Dataset* personList = persons.get();
    w->bindList(w->DBGrid3, std::move(persons));
    w->Panel5->setVisible(true);
    w->CheckBox5->setVisible(false);
    w->comboFilter->clear();
    w->comboFilter->addItems({u"Prezime"_s, u"Ime"_s});
    if (standard) {
        // The standard edition's basis decides whose certificate: "01" a
        // person outside employment, "02" an employee; the persons listed
        // are those of the basis chosen above them.
        auto bases = std::make_unique<db::TableDataset>(podaci.budzet, u"OsnoviIsplate"_s, u"zaposleni"_s);
        bases->setFilter(u"Status='OsnoviIsplate'"_s);
        bases->setSortFields(u"Sifra"_s);
        bases->open();
        db::Dataset* basis = bases.get();
        w->bindList(w->DBGrid4, std::move(bases), {u"Sifra"_s, u"Naziv"_s});
        w->DBGrid4->setVisible(true);
        // With no basis, or one other than "01" and "02", the filter asks for the status '-',
        // which the query never returns, so the list is empty instead of showing persons who do
        // not fit. The pointers are captured by value, as the lambda outlives this function.
        const auto follow = [w, basis, personList] {
            const QString code = basis->active() && !basis->isEmpty() ? basis->field(u"Sifra"_s).asString() : QString();
            w->narrowList(personList, code == u"01"_s   ? u"Status='autor'"_s
                                      : code == u"02"_s ? u"Status='stalno zaposlen'"_s
                                                        : u"Status='-'"_s);
        };
        // With `w` as the context object, Qt drops the connection when the window is destroyed, so
        // the lambda cannot run on a dead window.
        QObject::connect(basis, &db::Dataset::scrolled, w, [follow] { ui::runGuarded(follow); });
        // Called once by hand, because the signal reports later moves and the list must already
        // fit the basis selected at opening.
        follow();
    }
    w->CheckBox1->setText(standard ? u"Ispis za sve zaposlene"_s : u"Ispis za sva lica"_s);
    w->CheckBox1->setChecked(false);
    w->CheckBox1->setVisible(true);
    return w;
}

// Prepares one window for three families. The per-employee family adds a second list and a search,
// and the treasury family narrows the lines and hides two boxes. The dates and boxes are set
// before the closing call to `DateTimePicker1Change`, which works from them.
TIzvestajMavoF* openCompensation(shell::TPodaciF& podaci, shell::TGlavnaF& main, const CompensationEntry& e)
{
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, QString::fromUtf16(e.title));
    if (!w)
        return nullptr;
    openPeriodPage(*w, QString::fromUtf16(e.title));
    w->CompensationKind = QString::fromUtf16(e.kind);
    const QDate today = QDate::currentDate();
    // An active year of 0 means none is set, and the current year is used. With 2023 active the
    // period runs from 1 January 2023 up to today, not to the end of that year.
    w->DateTimePicker1->setDate(QDate(podaci.session().ActiveYear ? podaci.session().ActiveYear : today.year(), 1, 1));
    w->DateTimePicker2->setDate(today);
    auto lines = std::make_unique<db::TableDataset>(podaci.budzet, u"NaknTrPeriod"_s, u"naknadestavke"_s);
    // The treasury list is limited to lines with `obr=1`; the other families also see lines
    // without that mark.
    lines->setFilter(u"vrstaNaknade="_s + db::sql::text(QString::fromUtf16(e.kind))
                     + (e.family == PeriodFamily::Treasury ? u" and obr=1"_s : QString()));
    lines->setSortFields(u"DatumObracuna,BrojObracuna"_s);
    lines->open();
    w->bindList(w->DBGrid3, std::move(lines));
    if (e.family == PeriodFamily::PerEmployee) {
        // The employees beside the lines; "svi zaposleni" prints their sums.
        auto employees = std::make_unique<db::TableDataset>(podaci.budzet, u"Zap"_s, u"zaposleni"_s);
        employees->setFilter(u"Status= 'stalno zaposlen'"_s);
        employees->setSortFields(u"Prezime,Ime"_s);
        employees->open();
        w->bindList(w->DBGrid4, std::move(employees));
        w->DBGrid4->setVisible(true);
        w->Panel5->setVisible(true);
        w->CheckBox5->setVisible(true);
        w->comboFilter->clear();
        w->comboFilter->addItems({u"Sifra"_s, u"Ime"_s, u"Prezime"_s});
        // Index 2 is `Prezime`, the field by which the employees are sorted above.
        w->comboFilter->setCurrentIndex(2);
    }
    // The treasury window hides both boxes, yet they are ticked for every family, so no leftover
    // setting can hide behind an invisible box.
    const bool boxes = e.family != PeriodFamily::Treasury;
    w->CheckBox3->setVisible(boxes);
    w->CheckBox4->setVisible(boxes);
    w->CheckBox3->setChecked(true);
    w->CheckBox4->setChecked(true);
    w->Button2->setText(u"Excel"_s);
    w->Button2->setVisible(e.excel);
    widenCompensationWindow(*w);
    // The lines of the period.
    w->DateTimePicker1Change();
    return w;
}

// Transport reports work on one listed calculation instead of a period, hence page "0" and a list
// of calculation heads.
TIzvestajMavoF* openTransport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const TransportEntry& e)
{
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, QString::fromUtf16(e.title));
    if (!w)
        return nullptr;
    w->showPage(u"0"_s);
    w->Edit1->setText(QString::fromUtf16(e.reportTitle));
    w->CompensationKind = u"prevoz"_s;
    if (main.Label1)
        main.Label1->setText(u"Izveštaj: "_s + QString::fromUtf16(e.reportTitle));
    auto calculations = std::make_unique<db::TableDataset>(podaci.budzet, u"NaknadeGla"_s, u"naknadegla"_s);
    calculations->setFilter(u"Vrsta='prevoz'"_s);
    calculations->setSortFields(u"BrojObracuna"_s);
    calculations->open();
    // The list is sorted by number, so moving to the end before binding puts the cursor on the
    // calculation with the highest `BrojObracuna`.
    calculations->last();
    w->bindList(w->DBGrid1, std::move(calculations));
    return w;
}

// Takes the current date from the data module's clock when there is one, unlike the compensation
// windows, which ask the system. The order of the last steps matters: list, dates and month must
// be in place before the switch to the day.
TIzvestajMavoF* openOpj(shell::TPodaciF& podaci, shell::TGlavnaF& main, const OpjEntry& e)
{
    const QString title = QString::fromUtf16(e.title);
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, title);
    if (!w)
        return nullptr;
    openPeriodPage(*w, title);
    w->CompensationKind = QString::fromUtf16(e.kind);
    const QDate today = podaci.clock ? podaci.clock().date() : QDate::currentDate();
    w->DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    w->DateTimePicker2->setDate(today);
    // A window that already has a period list keeps it, so the dataset is not bound a second time.
    if (!w->periodList()) {
        auto lines = std::make_unique<db::TableDataset>(podaci.budzet, u"NaknTrOPJObr"_s, u"naknadestavke"_s);
        // `Record` is the key of a line, so asking for a null one opens the list with its columns
        // but without lines until a day or month is applied.
        lines->setFilter(u"vrstaNaknade="_s + db::sql::text(w->CompensationKind) + u" and obr=1 and Record is null"_s);
        lines->setSortFields(u"DatumObracuna,BrojObracuna"_s);
        lines->open();
        w->bindList(w->DBGrid3, std::move(lines),
                    {u"OPJ"_s, u"DatumOPJ"_s, u"BrojObracuna"_s, u"DatumObracuna"_s, u"mesecObr"_s, u"MescOPJ"_s,
                     u"Brojugovora"_s, u"MestoOdl"_s, u"MestoDol"_s, u"Akontacija"_s, u"Neto"_s, u"Odobrava"_s});
    }
    widenCompensationWindow(*w);
    for (QWidget* c : std::initializer_list<QWidget*>{w->Label4, w->DateTimePicker1, w->Label5, w->DateTimePicker2})
        c->setVisible(false);
    // The combo box counts from 0 and months from 1, so July, month 7, is index 6.
    w->ComboBox1->setCurrentIndex(today.month() - 1);
    w->Label7->setVisible(true);
    w->ComboBox1->setVisible(true);
    w->CheckBox4->setText(u"OPJ-1 obrazac na mesečnom nivou"_s);
    w->CheckBox4->setVisible(true);
    // The window opens on the day. Clearing the box switches to it; a
    // window already on the day is switched again, so that its controls and
    // its list agree.
    const bool monthly = w->CheckBox4->isChecked();
    w->CheckBox4->setChecked(false);
    if (!monthly)
        w->CheckBox3Click();
    w->CheckBox6->setVisible(e.manual);
    // Hiding the box does not clear it, so a tick is removed here and cannot stay in force where
    // the user cannot see it.
    if (!e.manual)
        w->CheckBox6->setChecked(false);
    w->attachOpjMenu();
    return w;
}

} // namespace

// Gives 22 names: three fixed ones, nine compensation, four transport and six OPJ items. The fixed
// names are repeated in `OpenPayoutReport`, and the two places must be changed together, or an
// item is registered that opens nothing.
std::vector<QString> PayoutReportItems()
{
    std::vector<QString> items = {u"PPPobrazac1"_s, u"PotvrdaoplacenomporezupoodbitkuPONOVOM1"_s,
                                  u"Potvrdaoplacenomporezupoodbitku1"_s};
    for (const CompensationEntry& e : compensationEntries())
        items.push_back(QString::fromUtf16(e.item));
    for (const TransportEntry& e : transportEntries())
        items.push_back(QString::fromUtf16(e.item));
    for (const OpjEntry& e : opjEntries())
        items.push_back(QString::fromUtf16(e.item));
    return items;
}

// Tries the fixed names first and then the tables. Null means either an unknown item or a window
// that could not be opened; the menu command ignores the result.
TIzvestajMavoF* OpenPayoutReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item)
{
    if (item == u"PPPobrazac1"_s)
        return openPpp(podaci, main);
    if (item == u"PotvrdaoplacenomporezupoodbitkuPONOVOM1"_s || item == u"Potvrdaoplacenomporezupoodbitku1"_s)
        return openCertificate(podaci, main);
    for (const CompensationEntry& e : compensationEntries())
        if (item == QString::fromUtf16(e.item))
            return openCompensation(podaci, main, e);
    for (const TransportEntry& e : transportEntries())
        if (item == QString::fromUtf16(e.item))
            return openTransport(podaci, main, e);
    for (const OpjEntry& e : opjEntries())
        if (item == QString::fromUtf16(e.item))
            return openOpj(podaci, main, e);
    return nullptr;
}

// Key 0 stands for no calculation. Commands that print one calculation ask here first, and the
// message has already been shown when false comes back.
bool CalculationChosen(const SelectorState& s)
{
    if (s.documentKey != 0)
        return true;
    ui::showMessage(kNoCalculationChosen);
    return false;
}

void InstallPayoutReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* m = &main;
    // Items that the main menu does not contain are skipped, so a menu may carry a part of them.
    // The commands hold plain pointers to both objects, which must therefore live as long as the
    // menu can be used; the item name is copied.
    for (const QString& item : PayoutReportItems())
        if (main.menuItem(item))
            main.onMenuItem(item, ui::guarded([p, m, item] { OpenPayoutReport(*p, *m, item); }));
}

void RunPppForm(SelectorRun& run)
{
    // The check stands before the redirect, so a refused command does not touch the preview.
    if (!basisChosen(run.state.chosenCode))
        return;
    const auto redirect = toWindow(run);
    PrintPppFormForBasis(run.podaci, run.state.edition, run.state.chosenCode);
}

// Writes a file and shows no preview, hence no redirect.
void RunPppCsv(SelectorRun& run)
{
    if (!basisChosen(run.state.chosenCode))
        return;
    WritePppCsvForBasis(run.podaci, run.state.edition, run.state.chosenCode);
}

// The edition splits the work: the standard one needs a valid basis and, unless all are wanted, a
// person, while the other looks the person up by personal number.
void RunWithholdingCertificate(SelectorRun& run)
{
    const auto redirect = toWindow(run);
    if (run.state.edition == core::Edition::Standard) {
        // The standard edition prints from its own sums, by the payout basis
        // chosen: "01" a person outside employment, "02" an employee (the
        // one chosen in the list of the basis, or with "Ispis za sve
        // zaposlene" every one); any other basis prints nothing.
        const QString basis = run.state.chosenBasis;
        if (basis != u"01"_s && basis != u"02"_s)
            return;
        // A missing choice matters only for a single certificate; with the box ticked the list's
        // selection is not required.
        if (!run.state.checkBox1 && run.state.chosenCode.isEmpty()) {
            ui::showMessage(u"Nije odabrano nijedno lice.\r\nOperacija otkazana."_s);
            return;
        }
        PrintStandardCertificate(run.podaci, basis, run.state.chosenCode, run.state.checkBox1);
        return;
    }
    CertificateState c;
    c.allPersons = run.state.checkBox1;
    // For all persons the `person` field is left at its default and no lookup is made.
    if (!c.allPersons)
        c.person = CertificatePersonOf(run.podaci.budzet, run.state.chosenCode);
    PrintWithholdingTaxCertificate(run.podaci, c);
}

void RunCompensationPeriodRecap(SelectorRun& run)
{
    const auto redirect = toWindow(run);
    PrintCompensationPeriodRecap(run.podaci, compensationState(run.state), false);
}

void RunCompensationEmployeesRecap(SelectorRun& run)
{
    const auto redirect = toWindow(run);
    CompensationReportState c = compensationState(run.state);
    // The box for all employees wins over a selected person, and the state then goes on without an
    // employee.
    if (run.state.allEmployees) {
        PrintCompensationAllEmployeesRecap(run.podaci, c);
        return;
    }
    // `toLongLong` gives 0 for an empty or non-numeric text, so one test covers both a missing and
    // an unreadable choice.
    c.employee = run.state.chosenPerson.toLongLong();
    if (c.employee == 0) {
        ui::showMessage(u"Nije odabran nijedan zaposleni.\r\nOperacija otkazana."_s);
        return;
    }
    // `concat_ws` skips null parts, so a person without a first name still gets the surname,
    // without a stray space.
    c.employeeName = run.podaci.budzet
                         .scalar(u"select concat_ws(' ', Ime, Prezime) from zaposleni where Record="_s
                                 + db::sql::integer(c.employee))
                         .toString();
    PrintCompensationPeriodRecap(run.podaci, c, true);
}

void RunTreasuryRecap(SelectorRun& run)
{
    const auto redirect = toWindow(run);
    const CompensationReportState c = compensationState(run.state);
    // Only kind, dates, title and footer are passed on; the choices for advances and calculations
    // have no place here, matching the hidden boxes of the treasury window.
    PrintTreasuryRecapitulation(run.podaci, {c.kind, c.period.from, c.period.to, c.title, c.footer});
}

void RunTripWorkbook(SelectorRun& run)
{
    // The kind again comes from the title, and whatever is neither "devizne" nor "automobil" is
    // exported as business trips.
    const QString kind = kindOfTitle(run.state.title);
    ExportTripWorkbook(run.podaci,
                       kind == u"devizne"_s     ? TripWorkbookKind::ForeignPerDiems
                       : kind == u"automobil"_s ? TripWorkbookKind::PrivateCars
                                                : TripWorkbookKind::BusinessTrips,
                       run.state.from, run.state.to);
}

void RunCompensationEmployeeRecap(SelectorRun& run)
{
    if (!CalculationChosen(run.state))
        return;
    const auto redirect = toWindow(run);
    PrintCompensationEmployeeRecap(run.podaci, compensationState(run.state));
}

void RunTransportPayoutList(SelectorRun& run)
{
    if (!CalculationChosen(run.state))
        return;
    const auto redirect = toWindow(run);
    PrintPublicTransportPayoutList(run.podaci, compensationState(run.state));
}

void RunCompensationOpj1Specification(SelectorRun& run)
{
    if (!CalculationChosen(run.state))
        return;
    const auto redirect = toWindow(run);
    PrintCompensationOpj1Specification(run.podaci, compensationState(run.state));
}

} // namespace collective

namespace collective {

namespace {

// The OPJ reports use the state's `to` as their day and ignore `from`. Month and day are both
// handed over, with `monthly` saying which one applies.
OpjPeriod opjPeriodOf(const SelectorState& s)
{
    return {s.monthly, s.month, s.to, s.opjManual};
}

} // namespace

// Prints the form for one chosen calculation, whereas the period variants below skip that check
// because their lines are picked by month or day.
void RunCompensationOpj1Form(SelectorRun& run)
{
    if (!CalculationChosen(run.state))
        return;
    const auto redirect = toWindow(run);
    PrintCompensationOpj1Form(run.podaci, compensationState(run.state));
}

void RunCompensationOpj1FormForPeriod(SelectorRun& run)
{
    const auto redirect = toWindow(run);
    PrintCompensationOpj1FormForPeriod(run.podaci, compensationState(run.state), opjPeriodOf(run.state));
}

void RunCompensationOpj1SpecificationForPeriod(SelectorRun& run)
{
    const auto redirect = toWindow(run);
    PrintCompensationOpj1SpecificationForPeriod(run.podaci, compensationState(run.state), opjPeriodOf(run.state));
}

} // namespace collective
