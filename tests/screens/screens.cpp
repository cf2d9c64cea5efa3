// Pictures of the program's windows for docs/screenshots, taken under Xvfb
// by scripts/screenshot.sh: the program's start-up pieces (its application
// set-up, data module, main window, the program's hooks and the real login),
// then windows opened through the main window's own menu items, each grabbed
// with the main window around it.
//
//   brenvik_screens <pb|standard> <konfiguracija.ini> <output folder> <user> <password>
//
// Writes <folder>/partner-page-<edition>.png, options-<edition>.png,
// default-values-group-<edition>.png, default-values-category-<edition>.png,
// payment-order-configuration-<edition>.png, statement-workbook-page-<edition>.png,
// users-<edition>.png, user-page-<edition>.png, the budget frame's
// appropriations-entry-, quotas-entry-, reposting- and open-lines-<edition>.png,
// the journal views' subsidiary-journals-, journal-page- and
// general-journals-<edition>.png, F10's posting-order page journal-print-<edition>.png, the invoice form's incoming-invoice- and
// advance-invoice-payments-<edition>.png,
// and in the program-budget edition the plan list and the page of its first
// plan with the plan's lines, the plan browser's three views and the planned
// appropriation's window (plans-pb.png, plan-page-pb.png, plan-browser-pb.png,
// plan-execution-pb.png, plan-comparison-pb.png, planned-appropriation-pb.png), the account-assignment window and its
// line dialog (account-assignment-, line-assignment-<edition>.png); exits non-zero when the login or a window
// fails.

#include "apps/common/ProgramHooks.h"
#include "budget/PlanBrowserF.h"
#include "budget/PlanEntry.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer1F.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/InsertGuard.h"
#include "platform/ui/QtPrompter.h"
#include "requests/entry/CodeListBox.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/posting/AccountAssignment.h"
#include "requests/posting/LineAssignment.h"
#include "requests/data/RequestKinds.h"
#include "requests/posting/SrPlF.h"
#include "shell/DefF.h"
#include "shell/GlavnaF.h"
#include "shell/Login.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "update/UpdateForm.h"
#include "../testutil/BudgetLineCodes.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMdiArea>
#include <QTreeWidget>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Runs a menu item, shows tab `tab` of the window it opened (-1: as it
/// opened), sizes it and takes the main window as <file>-<suffix>.png;
/// answers the failures (0 or 1).
int shootTab(shell::TGlavnaF& window, const QDir& out, const QString& suffix, const char* item, const char* file,
             int tab)
{
    window.menuItem(QString::fromLatin1(item))->trigger();
    settle(500);
    QMdiSubWindow* child = window.mdiArea()->activeSubWindow();
    if (!child) {
        std::fprintf(stderr, "screens: %s opened no window\n", item);
        return 1;
    }
    if (tab >= 0)
        if (auto* tabs = child->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
            tabs->setCurrentIndex(tab);
    child->resize(1100, 780);
    settle(300);
    const QString path = out.filePath(QString::fromLatin1(file) + u'-' + suffix + QStringLiteral(".png"));
    const bool saved = window.grab().save(path);
    window.mdiArea()->closeAllSubWindows();
    settle(100);
    return saved ? 0 : 1;
}

/// The invoice form in both modes over a few documents: the header page of
/// an incoming invoice and the payment page of an advance invoice.
int shootInvoices(shell::TGlavnaF& window, shell::TPodaciF& podaci, const QDir& out, const QString& suffix)
{
    podaci.budzet.exec(QStringLiteral(
        "insert into zaposleni (Status, Sifra, Naziv) values ('UlPromet', '001', 'Promet dobara i usluga'), "
        "('Namene', '001', 'Kancelarijski materijal'), ('komitent', '00123', 'Papirnica Beograd')"));
    const QString columns = QStringLiteral(
        " (BrojRacuna, BrojPromene, VezBroj, BrojDok, vrsta, DatumKnj, DatumPrijema, DatumIzdavanja, DatumDPO, "
        "DatumPDV, VrstaUlPr, Namena, SifraPartnera, RacunDob, Rac, Modul, Poziv, Opis, IznosSaPDV, IznosBezPDV, "
        "IznosPDV, odb1, OsnovicaOdb1, Osnovica1, PlacenoOstatak) values ");
    podaci.budzet.exec(QStringLiteral("insert into ulracuni") + columns + QStringLiteral(
        "(1, 1, 'F-2024-118', 'F-2024-118', 'Novi racun', '2024-03-04', '2024-03-04', '2024-03-01', '2024-03-01', "
        "'2024-03-01', '001', '001', '00123', '160-12345-67', '840-1234-11', 97, '02-F-2024-118', "
        "'Papir i toneri', 11800, 10000, 1800, 1800, 10000, 10000, 11800), "
        "(2, 2, 'F-2024-131', 'F-2024-131', 'Novi racun', '2024-03-11', '2024-03-11', '2024-03-10', '2024-03-10', "
        "'2024-03-10', '001', '001', '00123', '160-12345-67', '840-1234-11', 97, '41-F-2024-131', "
        "'Registratori', 2360, 2000, 360, 360, 2000, 2000, 2360)"));
    podaci.budzet.exec(QStringLiteral("insert into ulavansi") + columns + QStringLiteral(
        "(1, 1, 'A-7', 'A-7', 'Racuni za date avanse', '2024-02-12', '2024-02-12', '2024-02-10', '2024-02-10', "
        "'2024-02-10', '001', '001', '00123', '160-12345-67', '840-1234-11', 97, '17-A-7', 'Avans za opremu', "
        "6000, 5000, 1000, 1000, 5000, 5000, 2000)"));
    podaci.budzet.exec(QStringLiteral(
        "insert into ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, IK, FK, EK, PEK, IzF, PIF, strProgram_Sifra, "
        "strPASifra, ZahtevBroj, Priprema, KontoZatv, strPlac_Sifra) values "
        "(1, 'avans', '2024-02-15', 4000, '00001', '130', '423911', '00', '01', '00', '0101', '0001', '120001', "
        "'SEF', '131211', '253')"));
    podaci.budzet.commit();
    int failures = 0;
    const auto shoot = [&](const char* item, const char* file, int page) {
        failures += shootTab(window, out, suffix, item, file, page);
    };
    shoot("Ulazniracuni1", "incoming-invoice", 1);
    shoot("Racunizadateavanse1", "advance-invoice-payments", 2);
    return failures;
}

/// The program budget's windows over the seeded plan (the first plan of the
/// catalogue, as the module button would choose it).
int shootProgramBudget(shell::TGlavnaF& window, shell::TPodaciF& podaci, const QDir& out)
{
    int failures = 0;
    const auto save = [&](QWidget& w, const char* file) {
        const QString path = out.filePath(QString::fromLatin1(file) + QStringLiteral("-pb.png"));
        if (!w.grab().save(path)) {
            std::fprintf(stderr, "screens: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    };
    window.session().BudgetPlanRecord =
        podaci.konfig.scalar(QStringLiteral("select min(Record) from sifarnici where Sifrarnik='pb_period'")).toInt();
    window.menuItem(QStringLiteral("Programskiperiod1"))->trigger();
    settle(300);
    if (QMdiSubWindow* child = window.mdiArea()->activeSubWindow()) {
        child->resize(1100, 600);
        settle(200);
        save(window, "plans");
        // The plan's own page, with the activities and projects it holds.
        if (auto* tabs = child->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) {
            tabs->setCurrentIndex(1);
            settle(300);
            save(window, "plan-page");
        }
    }
    window.mdiArea()->closeAllSubWindows();
    settle(100);
    window.menuItem(QStringLiteral("PredlogbudzetaFinansijskogplana1"))->trigger();
    settle(300);
    QMdiSubWindow* child = window.mdiArea()->activeSubWindow();
    auto* browser = child ? qobject_cast<budget::TPB_SifarnikF*>(child->widget()) : nullptr;
    if (!browser) {
        std::fprintf(stderr, "screens: the plan browser did not open\n");
        return failures + 1;
    }
    child->resize(window.mdiArea()->width(), window.mdiArea()->height() - 20);
    // The first activity of the plan.
    for (size_t i = 0; i < browser->nodes().size(); ++i)
        if (browser->nodes()[i].kind == QStringLiteral("PA")) {
            browser->selectNode(static_cast<int>(i));
            break;
        }
    settle(300);
    save(window, "plan-browser");
    browser->setView(1);
    settle(300);
    save(window, "plan-execution");
    browser->setView(2);
    settle(300);
    save(window, "plan-comparison");
    browser->setView(0);
    settle(200);
    if (budget::TPB_fEntry* entry = budget::OpenPlannedAppropriationEntry(podaci, false)) {
        settle(300);
        save(*entry, "planned-appropriation");
        entry->abandon();
    }
    window.mdiArea()->closeAllSubWindows();
    settle(100);
    return failures;
}
// Answers the budget frame's questions without a person: every message box
// with OK, every input box with the functional classification 912, the
// budget-line chooser with program 2001, classification 912 and activity
// 0001; a table window shown modally is grabbed into `modalShot` and closed.
class FramePrompter : public ui::QtPrompter {
public:
    QString modalShot;
    ui::Button message(const QString&, const QString&, ui::Buttons, ui::Icon) override { return ui::Button::Ok; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("912");
    }
    int modalForm(const QString& name, const std::function<int()>& show) override
    {
        QTimer::singleShot(400, [this, name] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == name)
                        w = top;
            }
            if (!w)
                return;
            if (auto* chooser = qobject_cast<requests::TfHelper_KontiranjeZar*>(w)) {
                chooser->Program->setCurrentIndex(chooser->Program->findData(QStringLiteral("2001")));
                chooser->FK->setCurrentIndex(chooser->FK->findData(QStringLiteral("912")));
                chooser->PA->setCurrentIndex(chooser->PA->findData(QStringLiteral("0001")));
                chooser->accept();
                return;
            }
            if (!modalShot.isEmpty())
                w->grab().save(modalShot);
            w->close();
        });
        return show();
    }
};

/// The journal views of both books over a few journals: the subsidiary
/// ledger's list, its journal page, and the general ledger's list.
int shootJournals(shell::TGlavnaF& window, shell::TPodaciF& podaci, const QDir& out, const QString& suffix)
{
    podaci.budzet.exec(QStringLiteral(
        "insert into konta (Konto, Naziv, TipKonta) values ('121112','Žiro račun','analiticki'), "
        "('423911','Ostale opšte usluge','analiticki'), ('252111','Dobavljači u zemlji','analiticki')"));
    podaci.budzet.exec(QStringLiteral(
        "insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Dokument glavna knjige','016X3','Ulazni računi'), "
        "('Dokument glavna knjige','014X3','Plaćanja')"));
    podaci.budzet.exec(QStringLiteral(
        "insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, dug, potrazuje, Opis) values "
        "('Pomocna', 1, 1, '016X3', '2024-03-04', 12000, 12000, ''), "
        "('Pomocna', 2, 2, '014X3', '2024-03-11', 12000, 9000, ''), "
        "('Glavna', 1, 1, '016X3', '2024-03-31', 12000, 12000, '')"));
    const QString first = podaci.budzet.scalar(QStringLiteral(
        "select Record from finglava where VrstaKnjige='Pomocna' and BrojKnjizenja=1")).toString();
    podaci.budzet.exec(QStringLiteral("insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, "
                                      "IzF, PIF, PEK, FK, SP, Opis) values (")
                       + first + QStringLiteral(", 'Pomocna', '423911', 12000, 0, '01', '00', '00', '130', '', "
                                                "'Usluge održavanja'), (")
                       + first + QStringLiteral(", 'Pomocna', '252111', 0, 12000, '01', '00', '00', '130', '', "
                                                "'Obaveza prema dobavljaču')"));
    podaci.budzet.commit();
    int failures = 0;
    const auto shoot = [&](const char* item, const char* file, bool page) {
        failures += shootTab(window, out, suffix, item, file, page ? 1 : -1);
    };
    shoot("Pomocnaknjiga4", "subsidiary-journals", false);
    shoot("Pomocnaknjiga4", "journal-page", true);
    shoot("MenuItem59", "general-journals", false);
    // F10 of the subsidiary view: the posting-order page on the journal shown.
    window.menuItem(QStringLiteral("Pomocnaknjiga4"))->trigger();
    settle(300);
    if (QMdiSubWindow* view = window.mdiArea()->activeSubWindow()) {
        if (auto* print = view->widget()->findChild<QAction*>(QStringLiteral("StampaLaser")))
            print->trigger();
        settle(500);
    }
    QMdiSubWindow* orders = window.mdiArea()->activeSubWindow();
    if (orders && orders->windowTitle() == QStringLiteral("Nalog za knjizenje pomocne knjige")) {
        orders->resize(1000, 650);
        settle(300);
        if (!window.grab().save(out.filePath(QStringLiteral("journal-print-") + suffix + QStringLiteral(".png"))))
            ++failures;
    } else {
        std::fprintf(stderr, "screens: F10 of the subsidiary journals opened no posting-order page\n");
        ++failures;
    }
    window.mdiArea()->closeAllSubWindows();
    settle(100);
    return failures;
}

/// The account-assignment window of a locked payment request with two
/// lines, and the assignment dialog of its first line with a pairing and a
/// revenue account chosen (account-assignment-<edition>.png,
/// line-assignment-<edition>.png).
int shootAccountAssignment(shell::TGlavnaF& window, shell::TPodaciF& podaci, const QDir& out, const QString& suffix)
{
    db::Connection& c = podaci.budzet;
    c.exec(QStringLiteral("insert into konta (Konto, Naziv, tipkonta) values ('463111','Tekuci transferi','analiticki'), "
                          "('252111','Obaveze prema dobavljacima','analiticki'), "
                          "('791111','Prihodi iz budzeta','analiticki')"));
    c.exec(QStringLiteral("insert into kontazatv (Vrsta, RecGla, Konto, Opis) select '2', Record, '252111', "
                          "'Obaveze prema dobavljacima' from konta where Konto='463111'"));
    c.exec(QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) select 'Izvori finansiranja', "
                          "'01', 'Opsti prihodi i primanja budzeta' from dual where not exists (select 1 from "
                          "sifrarnicistalni where Sifrarnik='Izvori finansiranja' and Sifra='01')"));
    c.exec(QStringLiteral("insert into kontazatv (Vrsta, RecGla, Konto, Opis) select '7', Record, '791111', "
                          "'Prihodi iz budzeta' from sifrarnicistalni where Sifrarnik='Izvori finansiranja' and "
                          "Sifra='01'"));
    // The pictures' request is seeded as stored rows, past the request writers' guard.
    std::optional<db::GuardedInsertsOpen> seeded(std::in_place);
    c.exec(QStringLiteral("insert into priloggla1 (BrojNaloga, BrojZahteva, DatumIsplate, Iznos, Zaklj, Validate, "
                          "Overava, Odobrava, Priprema, BrojDok, PratecaDokumentacija) values (120011, '120011', "
                          "'2024-03-15', 185000, 1, 1, '01', '02', 'Ana Anic', 'R-17/24', 'Racun')"));
    const qint64 header = c.scalar(QStringLiteral("select LAST_INSERT_ID()")).toLongLong();
    c.exec(QStringLiteral("insert into prilogstavke1 (RecFin, RedniBroj, Opis, FK, EK, IzF, Iznos, Zaklj, Validate) "
                          "values (%1, 1, 'Tekuci transfer domu zdravlja', '760', '463111', '01', 120000, 1, 1), "
                          "(%1, 2, 'Tekuci transfer ambulanti', '760', '463111', '01', 65000, 1, 1)")
               .arg(header));
    c.commit();
    seeded.reset();

    // Nothing may wait for a person here.
    FramePrompter quiet;
    ui::Prompter* previous = ui::installPrompter(&quiet);
    const requests::RequestKind& kind = requests::Kind(1);
    requests::ListContext list;
    list.podaci = &podaci;
    list.window = &window;
    list.kind = 1;
    list.listView = 2;
    list.header = podaci.dataset(kind.headerDataset);
    list.lines = podaci.dataset(kind.lineDataset);
    list.splitEK = podaci.dataset(QStringLiteral("MyPrilogVezaEk1"));
    list.splitIF = podaci.dataset(QStringLiteral("MyPrilogVezaIF1"));
    podaci.RefreshIfChanged(*list.header);
    list.header->setFilter(QString()); // whatever the request lists left on it
    list.header->refresh();
    podaci.RefreshIfChanged(*list.lines);
    if (!list.header->locate(QStringLiteral("Record"), header) || !requests::OpenAccountAssignment(list)) {
        std::fprintf(stderr, "screens: the account-assignment window did not open\n");
        ui::installPrompter(previous);
        return 1;
    }
    int failures = 0;
    if (QMdiSubWindow* child = window.mdiArea()->activeSubWindow())
        child->resize(1100, 700);
    settle(300);
    if (!window.grab().save(out.filePath(QStringLiteral("account-assignment-") + suffix + QStringLiteral(".png"))))
        ++failures;
    const auto line = requests::ReadAssignedLine(podaci, 1, header, list.lines->field(QStringLiteral("Record")).asInteger());
    if (line) {
        requests::TSrPlF dialog(podaci, *line);
        dialog.assignment().pickAccount = [](const std::vector<requests::ConfiguredAccount>& accounts) {
            return std::optional(accounts.front());
        };
        dialog.assignment().choosePairing1();
        dialog.assignment().chooseRevenue1();
        dialog.showState();
        dialog.show();
        settle(300);
        if (!dialog.grab().save(out.filePath(QStringLiteral("line-assignment-") + suffix + QStringLiteral(".png"))))
            ++failures;
        dialog.assignment().close();
    }
    window.mdiArea()->closeAllSubWindows();
    settle(100);
    ui::installPrompter(previous);
    return failures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: brenvik_screens <pb|standard> <ini> <folder> <user> <password>\n");
        return 2;
    }
    QApplication app(argc, argv);
    shell::SetupApplication(app);
    ui::QtPrompter prompter;
    ui::installPrompter(&prompter);

    const bool pb = QString::fromLocal8Bit(argv[1]) == QStringLiteral("pb");
    const QString suffix = pb ? QStringLiteral("pb") : QStringLiteral("standard");
    const QDir out(QString::fromLocal8Bit(argv[3]));
    const edition::Policy policy(pb ? core::Edition::ProgramBudget : core::Edition::Standard);
    shell::Session session;
    shell::Settings settings(QString::fromLocal8Bit(argv[2]));
    shell::TGlavnaF window(policy, session, settings);
    session.VersionText = policy.versionText();
    shell::TPodaciF podaci(session, settings);
    window.setPodaci(&podaci);
    const shell::StartupHooks hooks = app::ProgramHooks();
    hooks.installCommands(podaci, window);

    session.ServerName = settings.serverName();
    if (!podaci.ConnectServer(QStringLiteral("root"), session.ServerName)
        || !podaci.ConnectConfig(QStringLiteral("root"), session.ServerName) || !podaci.OpenSessionTables()) {
        std::fprintf(stderr, "screens: no connection\n");
        return 1;
    }
    shell::Login login(podaci, session, settings, policy, window);
    shell::ConnectLoginHooks(login, hooks, podaci, window);
    if (!podaci.MyKorisnici->locate(QStringLiteral("KorisnickoIme"), QString::fromLocal8Bit(argv[4]))) {
        std::fprintf(stderr, "screens: no such user\n");
        return 1;
    }
    const int record = static_cast<int>(podaci.MyKorisnici->field(QStringLiteral("Record")).asInteger());
    if (login.accept(record, QString::fromLocal8Bit(argv[5])) != shell::Login::Result::LoggedIn) {
        std::fprintf(stderr, "screens: the login failed\n");
        return 1;
    }
    window.setWindowTitle(policy.mainCaption(session.VersionText, shell::DatabaseVersionText(podaci.konfig, policy)));
    window.setGeometry(0, 0, 1366, 768);
    window.show();
    settle(300);

    struct Shot {
        const char* item;
        const char* file;
        bool recordPage;
    };
    const Shot shots[] = {{"MenuItem197", "partner-page", true},
                          {"Opcije1", "options", false},
                          {"Administracijakorisnikaprograma1", "users", false},
                          {"Administracijakorisnikaprograma1", "user-page", true}};
    int failures = 0;
    for (const Shot& shot : shots) {
        QAction* item = window.menuItem(QString::fromLatin1(shot.item));
        if (!item) {
            std::fprintf(stderr, "screens: no menu item %s\n", shot.item);
            ++failures;
            continue;
        }
        item->trigger();
        settle(300);
        QMdiSubWindow* child = window.mdiArea()->activeSubWindow();
        if (!child) {
            std::fprintf(stderr, "screens: %s opened no window\n", shot.item);
            ++failures;
            continue;
        }
        if (auto* editor = child->findChild<codelists::TUniver1F*>(); editor && shot.recordPage)
            editor->PageControl1->setCurrentIndex(1);
        child->resize(std::max(child->width(), 1100), 780);
        settle(300);
        const QString path = out.filePath(QString::fromLatin1(shot.file) + u'-' + suffix + QStringLiteral(".png"));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "screens: cannot write %s\n", qPrintable(path));
            ++failures;
        }
        window.mdiArea()->closeAllSubWindows();
        settle(100);
    }
    // The standard edition's project picker while the firm has no project
    // yet: what a user without projects enters (left without a pick).
    if (!pb) {
        FramePrompter pickerPrompter;
        pickerPrompter.modalShot = out.filePath(QStringLiteral("project-picker-empty-standard.png"));
        ui::installPrompter(&pickerPrompter);
        codelists::ClassificationPickers pickers(podaci);
        codelists::WireClassificationPickers(pickers, podaci, policy);
        if (db::Dataset* projects = podaci.dataset(QStringLiteral("MySifreprojekta")))
            pickers.PickProjectCode(*projects);
        else
            ++failures;
        settle(200);
        ui::installPrompter(&prompter);
    }
    // Windows that caption every box and open at their size on 1366×768:
    // the default values on a group and on a category, the payment order's
    // configuration, the statement workbook's page (its plan's source).
    {
        const auto grabAs = [&](const char* file) {
            settle(300);
            const QString path = out.filePath(QString::fromLatin1(file) + u'-' + suffix + QStringLiteral(".png"));
            if (!window.grab().save(path))
                ++failures;
        };
        window.menuItem(QStringLiteral("Predodredjenevrednosti1"))->trigger();
        settle(300);
        grabAs("default-values-group");
        if (auto* defaults = window.findChild<shell::TDefF*>()) {
            defaults->selectNode(QStringLiteral("Stavke BPO"));
            defaults->TreeView1->expandAll();
            grabAs("default-values-category");
        }
        window.mdiArea()->closeAllSubWindows();
        settle(100);
        for (const auto& [itemName, file] :
             {std::pair{"Nalogzaplacanjekonfiguracija1", "payment-order-configuration"},
              std::pair{"Excel1", "statement-workbook-page"}})
            if (QAction* item = window.menuItem(QString::fromLatin1(itemName))) {
                item->trigger();
                grabAs(file);
                window.mdiArea()->closeAllSubWindows();
                settle(100);
            }
    }
    if (pb)
        failures += shootProgramBudget(window, podaci, out);
    // Request lists: payments without a commitment (open, locked, invalid,
    // generated by another module) in the entry and the posting list, and
    // commitments.
    // The lists' requests are seeded as stored rows, past the request writers' guard.
    std::optional<db::GuardedInsertsOpen> seeded(std::in_place);
    podaci.budzet.exec(QStringLiteral(
        "insert into priloggla1 (BrojNaloga, BrojZahteva, strBrojZahtevaSuf, Iznos, DatumIsplate, SifraKomitenta, "
        "SifraPriprema, Zaklj, Sravnjen, Placen, Validate, RecFinDod, vrstaDod) values "
        "(120001, '120001', '24', 15400, '2024-03-04', '', 1, 0, 0, 0, 1, 0, null), "
        "(120002, '120002', '24', 238250.5, '2024-03-05', '', 1, 1, 1, 1, 1, 0, null), "
        "(120003, '120003', '24', 980, '2024-03-06', '', 1, 0, 0, 0, 0, 0, null), "
        "(120004, '120004', '24', 41200, '2024-03-07', '', 1, 1, 1, 0, 1, 12, 'ugovori')"));
    podaci.budzet.exec(QStringLiteral(
        "insert into priloggla5 (BrojNaloga, BrojZahteva, strBrojZahtevaSuf, strBrojZahtevaDispl, Iznos, DatumIsplate, "
        "SifraPriprema, Zaklj, Validate, blnPlacanje, blnTrezor) values "
        "(120001, '120001', '24', '120001-24', 120000, '2024-02-01', 1, 1, 1, 1, 1), "
        "(120002, '120002', '24', '120002-24', 56000, '2024-02-11', 1, 0, 1, 0, 0)"));
    podaci.budzet.commit();
    seeded.reset();
    // Runs a menu item, sizes the window it opened and takes the main window.
    const auto shootItem = [&](const char* itemName, const char* file, QSize size, int wait) {
        window.menuItem(QString::fromLatin1(itemName))->trigger();
        settle(wait);
        if (QMdiSubWindow* child = window.mdiArea()->activeSubWindow())
            child->resize(size);
        settle(300);
        const QString path = out.filePath(QString::fromLatin1(file) + u'-' + suffix + QStringLiteral(".png"));
        if (!window.grab().save(path))
            ++failures;
        window.mdiArea()->closeAllSubWindows();
        settle(100);
    };
    for (const auto& [itemName, file] : {std::pair{"Prilog11", "request-list"},
                                         std::pair{"Prilog13", "request-posting-list"},
                                         std::pair{"MenuItem6", "commitment-list"}})
        shootItem(itemName, file, QSize(1200, 500), 300);
    // The report window's pages, the Treasury exchange, the restitution import
    // and the payroll posting.
    for (const auto& [itemName, file] : {std::pair{"MenuItem212", "document-page"},
                                         std::pair{"Karticaglavneknjige1", "ledger-card"},
                                         std::pair{"Dnevniizvestaj1", "daily-turnover"},
                                         std::pair{"Elektronskizahtevizapreuzimanjeobaveze1", "treasury-exchange"},
                                         std::pair{"Uvozpodataka3", "restitution-import"},
                                         std::pair{"Kontiranjezarada1", "payroll-posting"}})
        if (window.menuItem(QString::fromLatin1(itemName)))
            shootItem(itemName, file, QSize(1000, 650), 500);
    // The supplier overview with a paid, posted invoice.
    podaci.budzet.exec(QStringLiteral("insert into zaposleni (Status, Sifra, Naziv, KucnaAdresa, Grad) values "
                                      "('komitent', 'D1', 'Kancelarijski materijal d.o.o.', 'Bulevar 12', 'Beograd')"));
    podaci.budzet.exec(QStringLiteral("insert into ulracuni (BrojRacuna, BrojPromene, VezBroj, DatumKnj, "
                                      "DatumIzdavanja, SifraPartnera, IznosSaPDV, PlacenoOstatak, PlacOst2, vrsta) "
                                      "values (1, 1, 'F-118/24', '2024-02-05', '2024-02-03', 'D1', 11800, 0, 0, "
                                      "'Novi racun')"));
    podaci.budzet.exec(QStringLiteral("insert into ulplacanja (RecGla, vrsta, Datum, DatumPlacanja, IznosSaPDV, "
                                      "ZahtevBroj, finBroj, Placen) values (")
                       + QString::number(podaci.budzet.lastInsertId())
                       + QStringLiteral(", 'racun', '2024-02-10', '2024-02-12', 11800, '120005', 14, 1)"));
    podaci.budzet.commit();
    shootItem("Pregledprometapoulaznimracunimaivezanimavansima1", "supplier-overview", QSize(1100, 700), 500);
    // The cost categories of the compensation menus, a taxed one current.
    podaci.budzet.exec(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija, "
                                      "prekidac, M1, konto1) values ('NaknadeKategorije', '02NK', 2, 'NK', "
                                      "'Dnevnica za sluzbeni put u zemlji', 'sl. put u zemlji', 1, 2300, '422111'), "
                                      "('NaknadeKategorije', '03NK', 3, 'NK', 'Smestaj na sluzbenom putu', "
                                      "'sl. put u zemlji', 0, 0, '422121')"));
    podaci.budzet.commit();
    shootItem("Prevozujavnomsaobracaju1", "compensation-categories", QSize(900, 600), 500);
    // The kinds of work contracts: their own columns, not the partners' of
    // the table they share.
    podaci.budzet.exec(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Naziv, strUgVrste_EKSifra, "
                                      "strUgVrste_VrstaIspl, curUgVrste_Iznos, strUgVrste_BrUgovora) values "
                                      "('UgVrste', 'U01', 1, 'Predavanja', '423591', 'u bruto iznosu', 50000, "
                                      "'U-1/24')"));
    podaci.budzet.commit();
    shootItem("Popisugovora1", "contract-kinds", QSize(900, 600), 500);
    // The business-trip advance view: two permanent employees, the first
    // one's advance with its per diem.
    podaci.budzet.exec(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                                      "('stalno zaposlen', '0001', 1, 'Ana', 'Anic'), "
                                      "('stalno zaposlen', '0002', 2, 'Bora', 'Boric')"));
    podaci.budzet.exec(QStringLiteral("insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
                                      "BrojDokumenta, Brojugovora, DatumIsplate, mesec, IK, Overava, Odobrava, PEK, "
                                      "IzF, PIF, KontoPlac, Akontacija, OpisTransakcije) select Record, '0001', 'put', "
                                      "1, 1, 'SP-1/24', '2024-04-05', 4, '', '', '', '00', '01', '00', '791111', "
                                      "4600, 'Seminar, Novi Sad' from zaposleni where Sifra='0001' and "
                                      "Status='stalno zaposlen'"));
    podaci.budzet.exec(QStringLiteral("insert into naknadetroskovi (RecGla, SifraNaknade, KolicinaAkont, Akont) select "
                                      "Record, '02NK', 2, 2300 from naknadestavke where Brojugovora='SP-1/24'"));
    podaci.budzet.commit();
    shootItem("Obracunakontacijetroskovasluzbenogputa2", "trip-advance", QSize(1000, 800), 500);
    // A commuting calculation of March, its requests made: the list shows
    // the month by name and the states in words.
    podaci.budzet.exec(QStringLiteral("insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, Iznos, Neto, "
                                      "RecFin) values (1, 'prevoz', '2024-03-29', 3, 5400, 5400, 1)"));
    podaci.budzet.commit();
    shootItem("Obracuntroskovaprevozaujavnomsektoru1", "commuting-list", QSize(1000, 600), 500);
    // A foreign-pay calculation of January, its requests made.
    podaci.budzet.exec(QStringLiteral("insert into devzar_zagl (intBrojObracuna, datDatum, intMesec, strParam, "
                                      "datDatumIsplate, blnZahtevi, blnKnjObr, blnKnjPlac) values (1, '2024-01-31', 0, "
                                      "'12', '2024-02-05', 1, 0, 0)"));
    // Its line: Ana's pay on the budget line of primary health care, the
    // program budget's program, classification and activity, the standard
    // edition's project.
    for (const QString& row : testutil::BudgetLineCodeRows(
             QString(), {QStringLiteral("2001"), QStringLiteral("Osnovno obrazovanje"), QStringLiteral("912"),
                         QStringLiteral("Osnovno obrazovanje"), QStringLiteral("0001"),
                         QStringLiteral("Realizacija nastave"), QStringLiteral("5001"),
                         QStringLiteral("Opremanje škola")}))
        podaci.budzet.exec(row);
    podaci.budzet.exec(
        QStringLiteral("insert into devzar_stavke (RecGla, strZap_Sifra, strIzF, strPIF, strKonto7, strSifraPlacanja, "
                       "strSP, strProgram_Sifra, strFK, strPASifra, blnDevZar, dblKurs, dblPlataDev, dblNetoDev, "
                       "dblNetoMinusObustave, dblBrutoDin, dblPorezDin, dblPIODin_Z, dblZODin_Z, dblNezDin_Z, "
                       "dblPIODin_P, dblZODin_P) select Record, '0001', '01', '00', '791111', '240', ")
        + (pb ? QStringLiteral("'', '1801', '721', '0001'") : QStringLiteral("'5001', '', '', ''"))
        + QStringLiteral(", 1, 117.25, 2400, 2400, 2400, 311520, 25430, 43612.80, 16043.28, 2336.40, 31152, 16043.28 "
                         "from devzar_zagl where intBrojObracuna=1"));
    podaci.budzet.commit();
    // The lists of the budget line read again with the codes just written.
    for (const char* list : {"MySifrePrograma_LookUp", "FK_LookUp", "tabPB_PA_LookUp"})
        if (db::Dataset* d = podaci.dataset(QString::fromLatin1(list)); d && d->active())
            d->close();
    // A foreign per diems' calculation the earlier program left, its lines
    // typed and calculated: Ana's two days abroad with lodging without
    // receipt (taxed), Bora's within half the state's rate.
    podaci.budzet.exec(QStringLiteral("insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, obr, Iznos, "
                                      "BrutoUk, Bruto, PorezDohodak, Neto) values (7, 'devizne', '2024-04-05', 4, 1, "
                                      "210, 220, 100, 10, 210)"));
    podaci.budzet.exec(QStringLiteral(
        "insert into naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, BrojObracuna, BrojDokumenta, Brojugovora, "
        "IznosUk, DnevnicaUk, PrevozUk, SmestajRacunUk, SmestajBezRacunaUk, dnevnicaDrzava, Kurs, Kolicina, BrutoUk, "
        "Bruto, NeoporPrihodNeto, PorezDohodak, pdDnevnica, pdSmestaj, Neto) select max(Record), 'devizne', '0001', 7, "
        "7, 'DD-7', 130, 100, 0, 0, 30, 40, 1, 2, 140, 100, 40, 10, 6.67, 3.33, 130 from naknadegla union all select "
        "max(Record), 'devizne', '0002', 7, 7, 'DD-7', 80, 40, 15, 25, 0, 40, 1, 2, 80, 0, 80, 0, 0, 0, 80 from "
        "naknadegla"));
    podaci.budzet.commit();
    // The commuting calculation's lines, calculated: what each employee
    // spent on tickets, untaxed.
    podaci.budzet.exec(QStringLiteral(
        "insert into naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, BrojObracuna, BrojDokumenta, Brojugovora, "
        "Iznos, Kurs, Akontacija, IznosUk, BrutoUk, NeoporPrihodNeto, Neto) select Record, 'prevoz', '0001', 1, 1, '1', "
        "2600, 1, 2600, 2600, 2600, 2600, 2600 from naknadegla where Vrsta='prevoz' union all select Record, 'prevoz', "
        "'0002', 1, 1, '1', 2800, 1, 2800, 2800, 2800, 2800, 2800 from naknadegla where Vrsta='prevoz'"));
    podaci.budzet.exec(QStringLiteral("update naknadegla set obr=1, BrutoUk=5400, NeoporPrihodNeto=5400 where "
                                      "Vrsta='prevoz'"));
    podaci.budzet.commit();
    // The closing of business-trip advances, the older closing views of
    // whole calculations, the foreign-currency pay, the persons of the
    // collective runs, the report selector, the OPJ-1 window of business
    // trips and the payouts.
    for (const auto& [itemName, file] : {std::pair{"Zatvaranjeakontacija21", "trip-closing"},
                                         std::pair{"Zatvaranjeakontacijastaro1", "trip-closing-calculations"},
                                         std::pair{"Zatvaranjeakontacijastaro3", "per-diem-closing-calculations"},
                                         std::pair{"Zatvaranjeakontacijastaro4", "commuting-closing-calculations"},
                                         std::pair{"Generisanjeobracunadeviznihzarada1", "foreign-pay"},
                                         std::pair{"Administracijazbirnogobracuna1", "collective-persons"},
                                         std::pair{"ObrazacMUNiliMUNKnovi1", "report-selector"},
                                         std::pair{"OPJ1ObrazacIspis1", "opj1-window"},
                                         std::pair{"Unospodatakaoisplatamanisuobuhvaceneugovorima1", "payouts"}})
        if (window.menuItem(QString::fromLatin1(itemName)))
            shootItem(itemName, file, QSize(1000, 700), 500);
    // A page of a window other than its first, arranged before it is taken.
    const auto shootPage = [&](const char* itemName, const char* file, int page,
                               const std::function<void(QMdiSubWindow&)>& arrange) {
        QAction* item = window.menuItem(QString::fromLatin1(itemName));
        if (!item)
            return;
        item->trigger();
        settle(500);
        if (QMdiSubWindow* child = window.mdiArea()->activeSubWindow()) {
            child->resize(QSize(1000, 700));
            if (auto* pages = child->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
                pages->setCurrentIndex(page);
            settle(300);
            if (arrange)
                arrange(*child);
        }
        settle(300);
        if (!window.grab().save(out.filePath(QString::fromLatin1(file) + u'-' + suffix + QStringLiteral(".png"))))
            ++failures;
        window.mdiArea()->closeAllSubWindows();
        settle(100);
    };
    // The foreign-pay calculation's page, its names beside the codes,
    // scrolled down to the line's budget line (the program budget's program,
    // classification and activity; the standard's project).
    shootPage("Generisanjeobracunadeviznihzarada1", "foreign-pay-page", 1, [](QMdiSubWindow& child) {
        auto* page = child.findChild<QScrollArea*>(QStringLiteral("FrameDevZarScroll"));
        if (page && page->verticalScrollBar())
            page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    });
    // The older closing view of foreign per diems: the requests with the
    // calculation's posting, and the payment's posting.
    shootPage("Zatvaranjeakontacijastaro3", "per-diem-closing-requests", 1, {});
    shootPage("Zatvaranjeakontacijastaro3", "per-diem-closing-payment", 3, {});
    failures += shootJournals(window, podaci, out, suffix);
    failures += shootInvoices(window, podaci, out, suffix);
    // The budget frame: a budget line with four accounts and its first
    // entry of appropriations and quotas, and the account re-posting.
    // The accounts of the appropriations, where the chart lacks them (a
    // code twice in the chart would show every line on it twice).
    podaci.budzet.exec(QStringLiteral("insert into konta (Konto, Naziv) select k, n from (select '411' k, 'Plate' n "
                                      "union all select '423', 'Usluge po ugovoru' union all select '511', 'Zgrade' "
                                      "union all select '621', 'Nabavka finansijske imovine') x where not exists "
                                      "(select 1 from konta c where c.Konto=x.k)"));
    podaci.budzet.commit();
    FramePrompter framePrompter;
    ui::installPrompter(&framePrompter);
    window.menuItem(QStringLiteral("Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"))->trigger();
    settle(300);
    for (const auto& [itemName, file] : {std::pair{"Unosprvobitneaproprijacije1", "appropriations-entry"},
                                         std::pair{"Unosprvobitnekvote1", "quotas-entry"}})
        shootItem(itemName, file, QSize(1250, 700), 700);
    framePrompter.modalShot = out.filePath(QStringLiteral("reposting-") + suffix + QStringLiteral(".png"));
    window.menuItem(QStringLiteral("Preknjizavanje1"))->trigger();
    settle(200);
    framePrompter.modalShot = out.filePath(QStringLiteral("open-lines-") + suffix + QStringLiteral(".png"));
    window.menuItem(QStringLiteral("Prikazfunkcionalnihklasifikacijanakojimasuotvoreneaproprijacije1"))->trigger();
    settle(200);
    // The year-closing list of the subsidiary ledger and the access
    // administration, with a closing journal and a module's components.
    podaci.budzet.exec(QStringLiteral("insert into finglava (Record, VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                                      "Datum, Opis) values (900, 'Pomocna', 9, 1, '101X3', '2024-12-31', "
                                      "'Zatvaranje klasa 4, 5, 7 i 8')"));
    podaci.budzet.exec(QStringLiteral("insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje) "
                                      "values (900, 'Pomocna', '411', 0, 1250000), (900, 'Pomocna', '423', 0, 84300.5), "
                                      "(900, 'Pomocna', '511', 0, 600000)"));
    podaci.budzet.commit();
    podaci.konfig.exec(QStringLiteral("insert into kompon (Caption, Tip, Name, Modul, broj) values "
                                      "('Unos', 'TMenuItem', 'Unos1', 'Placanje', 1), "
                                      "('Kontiranje', 'TMenuItem', 'Sravnjivanje1', 'Placanje', 2), "
                                      "('Knjizenje', 'TMenuItem', 'Placanje1', 'Placanje', 3)"));
    podaci.konfig.commit();
    framePrompter.modalShot = out.filePath(QStringLiteral("year-closing-") + suffix + QStringLiteral(".png"));
    window.menuItem(QStringLiteral("Zatvaranjeklasa4i71"))->trigger();
    settle(200);
    // The PPP-PD return's month dialog (cancelled: nothing is written).
    if (QAction* ppp = window.menuItem(QStringLiteral("PPPPDUgovori1"))) {
        framePrompter.modalShot = out.filePath(QStringLiteral("ppp-pd-month-") + suffix + QStringLiteral(".png"));
        ppp->trigger();
        settle(200);
    }
    window.menuItem(QStringLiteral("Pristupiadministrator1"))->trigger();
    settle(500);
    if (!window.grab().save(out.filePath(QStringLiteral("access-admin-") + suffix + QStringLiteral(".png"))))
        ++failures;
    window.mdiArea()->closeAllSubWindows();
    settle(100);
    ui::installPrompter(&prompter);
    failures += shootAccountAssignment(window, podaci, out, suffix);
    // The update program's form (a program of its own, the same in both runs).
    {
        update::TfrmUpdate form(QString{});
        form.show();
        settle(100);
        if (!form.grab().save(out.filePath(QStringLiteral("update.png"))))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
