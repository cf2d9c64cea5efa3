/*
 * Opens the program-budget windows and copies last year's projects into the active year.
 * InstallProgramBudgetCommands connects the menu items to the Open functions and to
 * TransferOldProjects, after it has created the datasets they require. The Open functions first
 * refresh and position the datasets of the data module, then open or configure a window over them.
 * The chosen plan travels through the session: its BudgetPlanRecord tells OpenPlanBrowser which
 * plan to show, and the plan's years are written back there.
 */
#include "budget/ProgramCommands.h"

#include "budget/PlanLinesChooser.h"

#include "budget/PlanBrowserF.h"
#include "budget/PlanExecution.h"
#include "budget/ProgramDatasets.h"
#include "codelists/CodeListCommands.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer1.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"
#include "edition/EditionPolicy.h"
#include "platform/core/Edition.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace budget {

namespace {

// The cast answers null when RunCodeListCommand gives back no window or one that is not a
// TUniver1F.
codelists::TUniver1F* simpleList(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& title,
                                 const char* dataset, const QString& filter)
{
    codelists::CodeListCommand c;
    c.title = title;
    c.dataset = QString::fromLatin1(dataset);
    c.filter = filter;
    return qobject_cast<codelists::TUniver1F*>(codelists::RunCodeListCommand(podaci, window, c));
}

// Lets the user pick a program, places MySifrePrograma on it and labels the window with its code.
// The flag only selects the title under which the list is opened; the rest is the same for
// projects and activities.
codelists::TUniver2F* programChildren(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool projects)
{
    db::Dataset& programs = podaci.requiredDataset(u"MySifrePrograma_LookUp"_s);
    podaci.RefreshIfChanged(programs, u"Sifrarnik='Sifre programa'"_s);
    // The first choice is none, as in the program box of the parameter dialog.
    QStringList items{QString()}, codes{QString()};
    // Both lists grow together, so the index of the chosen text is also the index of its code;
    // index 0 is the empty choice in both. The loop moves the cursor of the lookup dataset and
    // leaves it on the last row.
    for (int i = 0; i < programs.recordCount(); ++i) {
        programs.setRecNo(i);
        items << programs.field(u"KomNaz"_s).asString();
        codes << programs.field(u"Sifra"_s).asString();
    }
    // A cancelled dialog ends silently, while accepting the preselected empty choice brings the
    // message below.
    const std::optional<int> chosen = ui::prompter().choose(u"Izaberite program"_s, u"Program:"_s, items, 0);
    if (!chosen)
        return nullptr;
    if (*chosen < 0 || *chosen >= codes.size() || codes[*chosen].isEmpty()) {
        ui::showMessage(u"Morate izabrati program"_s);
        return nullptr;
    }
    const QString program = codes[*chosen];
    codelists::TUniver2F* f =
        codelists::OpenUniver2List(podaci, window, projects ? u"Popis projekata"_s : u"Programse aktivnosti"_s);
    codelists::WireUniver2(*f, window.policy());
    db::Dataset& own = podaci.requiredDataset(u"MySifrePrograma"_s);
    podaci.RefreshIfChanged(own, u"Sifrarnik='Sifre programa'"_s);
    // OpenUniver2List is not given the program; the choice is carried by the row on which
    // MySifrePrograma stands.
    own.locate(u"Sifra"_s, program);
    f->MasterLabel->setText(u"Funkc. klasififikacije:"_s);
    // The label is made once and found again by its object name, so a window that already has it
    // only gets the new program's text instead of a second label.
    auto* programLabel = f->findChild<QLabel*>(u"Label22"_s);
    if (!programLabel) {
        programLabel = new QLabel(f->Panel4);
        programLabel->setObjectName(u"Label22"_s);
        if (auto* row = qobject_cast<QHBoxLayout*>(f->Panel4->layout()))
            row->insertWidget(0, programLabel);
    }
    programLabel->setText(u"Program: "_s + program);
    programLabel->setVisible(true);
    return f;
}

} // namespace

codelists::TUniver1F* OpenProgramCodes(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    return simpleList(podaci, window, u"Popis sifri programa"_s, "MySifrePrograma", u"Sifrarnik='Sifre programa'"_s);
}

codelists::TUniver1F* OpenOldProjectsList(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    return simpleList(podaci, window, u"Popis starih projekata"_s, "tabStariProjekti",
                      u"Sifrarnik='Stari projekti'"_s);
}

// Shows the plans in the single-list editor with the page "PB". It changes the visibility and
// labels of the fields of the shared tabPB_Periodi dataset itself, not of a copy made for this
// window.
codelists::TUniver1F* OpenBudgetPlansList(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    db::Dataset& plans = podaci.requiredDataset(u"tabPB_Periodi"_s);
    podaci.RefreshIfChanged(plans, u"Sifrarnik='pb_period'"_s);
    podaci.RefreshIfChanged(podaci.requiredDataset(u"tabPB_Sifarnik"_s), u"blnAktivan=1"_s);
    // The list shows the plan's code, name, years and expenditure level.
    for (db::Field* field : plans.fields())
        field->visible = QStringList{u"Sifra"_s, u"Naziv"_s, u"intPeriodPocetak"_s, u"intPeriodKraj"_s,
                                     u"intRashodiNivo"_s}
                             .contains(field->name(), Qt::CaseInsensitive);
    plans.field(u"intPeriodPocetak"_s).setDisplayLabel(u"Od godine"_s);
    plans.field(u"intPeriodKraj"_s).setDisplayLabel(u"Do godine"_s);
    plans.field(u"intRashodiNivo"_s).setDisplayLabel(u"Nivo rashoda"_s);
    codelists::TUniver1F* f = codelists::OpenUniver1Editor(window, podaci, codelists::kProgramBudgetPlans);
    if (!f)
        throw std::invalid_argument("the plans' window is not a code-list editor");
    codelists::WireUniver1(*f);
    codelists::Univer1Setup s;
    s.page = u"PB"_s;
    s.dataset = &plans;
    // The plans were refreshed at the top of this method, so the editor is told not to do it
    // again.
    s.refresh = false;
    s.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    f->configure(s);
    // Only the height of the surrounding frame is set; its width stays as it was.
    if (QWidget* frame = f->parentWidget())
        frame->resize(frame->width(), 600);
    return f;
}

codelists::TUniver2F* OpenProgramProjects(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    return programChildren(podaci, window, true);
}

codelists::TUniver2F* OpenProgramActivities(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    return programChildren(podaci, window, false);
}

// Finds the session's plan, hands its years and expenditure level on, and only then opens the
// window and builds its tree. The datasets are refreshed before BuildPlanTree, so that the tree is
// not built on rows read earlier.
TPB_SifarnikF* OpenPlanBrowser(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    shell::Session& s = podaci.session();
    db::Dataset& plans = podaci.requiredDataset(u"tabPB_Periodi"_s);
    podaci.RefreshIfChanged(plans, u"Sifrarnik='pb_period'"_s);
    // A plan saved by another workstation may be missing from a list opened earlier.
    const auto found = [&] { return s.BudgetPlanRecord != 0 && plans.locate(u"Record"_s, s.BudgetPlanRecord); };
    bool chosen = found();
    if (!chosen && s.BudgetPlanRecord != 0) {
        // The plan is looked for a second time only after a full refresh; if it is still missing
        // it counts as not chosen.
        podaci.RefreshKeepPosition(plans);
        chosen = found();
    }
    if (!chosen) {
        ui::showMessage(u"Nije odabran nijedan programski period"_s);
        return nullptr;
    }
    // Only the first year is read from the plan and the other two follow from it: a plan starting
    // in 2025 gives 2025, 2026 and 2027.
    s.PlanYear1 = static_cast<int>(plans.field(u"intPeriodPocetak"_s).asInteger());
    s.PlanYear2 = s.PlanYear1 + 1;
    s.PlanYear3 = s.PlanYear2 + 1;
    int level = static_cast<int>(plans.field(u"intRashodiNivo"_s).asInteger());
    // The level is the number of leading account digits to sum by. A plan that holds 0 or 7, say,
    // is shown at level 4.
    if (level < 4 || level > 6)
        level = 4;
    // The cast yields an object because CreateProgramBudgetDatasets makes qPB_RashodiEK a
    // QueryDataset; keep it one.
    WriteExpenditureLevel(*qobject_cast<db::QueryDataset*>(&podaci.requiredDataset(u"qPB_RashodiEK"_s)), level);
    const QString title = u"Programski budzet - "_s + plans.field(u"Naziv"_s).asString().toUpper();

    QMdiSubWindow* child = window.OpenMdiChild(u"PB"_s, [&podaci] { return new TPB_SifarnikF(podaci); });
    // The child is checked for its type, since a window of another class under the name "PB" could
    // not be used as the browser.
    auto* browser = child ? qobject_cast<TPB_SifarnikF*>(child->widget()) : nullptr;
    if (!browser)
        throw std::invalid_argument("the window PB is not the plan browser");
    browser->title()->setText(title);

    podaci.RefreshIfChanged(podaci.requiredDataset(u"EKAnSin_LookUp"_s));
    podaci.RefreshIfChanged(podaci.requiredDataset(u"IzF_LookUp"_s), u"Sifrarnik='Izvori finansiranja'"_s);
    podaci.RefreshIfChanged(podaci.requiredDataset(u"tabPB_Sifarnik"_s), u"blnAktivan=1"_s);
    podaci.RefreshIfChanged(podaci.requiredDataset(u"tabPB_Aproprijacije"_s));
    podaci.RefreshIfChanged(podaci.requiredDataset(u"tabPB_RashodiPlan"_s));
    db::Dataset& sums = podaci.requiredDataset(u"qPB_RashodiPlanIZF"_s);
    // This query sums the rows of tabPB_RashodiPlan, so it is run again after that table was
    // refreshed.
    sums.close();
    sums.open();

    browser->BuildPlanTree();
    browser->setView(0);
    browser->captionYears();
    return browser;
}

// For firm 3 and year 2025 the name must begin with "KOR3GOD" and end with "2024": "kor3god2024"
// fits and is returned in its own case, "KOR31GOD2024" does not, because "GOD" must follow the
// firm number directly.
QString PreviousYearDatabase(const QStringList& databases, int firm, int year)
{
    const QString prefix = u"KOR"_s + QString::number(firm) + u"GOD"_s;
    const QString previous = QString::number(year - 1);
    for (const QString& name : databases) {
        const QString upper = name.toUpper();
        if (upper.startsWith(prefix) && upper.size() >= prefix.size() + 4 && upper.right(4) == previous)
            return name;
    }
    return {};
}

// Reads all projects of the previous year into memory, closes that connection, and then replaces
// the earlier copy in the active year. A previous year without projects still counts as copied and
// leaves an empty copy.
bool TransferOldProjects(shell::TPodaciF& podaci)
{
    ui::BusyCursor busy;
    const shell::Session& s = podaci.session();
    QStringList databases;
    for (const auto& row : podaci.budzet.query(u"show databases"_s).rows)
        databases << row[0].toString();
    const QString previous = PreviousYearDatabase(databases, s.ActiveFirmNumber, s.ActiveYear);
    if (previous.isEmpty()) {
        ui::showMessage(u"Ne postoji prethodna godina"_s);
        return false;
    }
    // The previous year is read on the configured account.
    if (!podaci.ConnectPrevYear(podaci.budzet.params().host, previous)) {
        ui::showMessage(u"Ne postoji prethodna godina"_s);
        return false;
    }
    const db::ResultSet projects = podaci.PY.query(
        u"select sifra,naziv,record,auto,sifragla,sifrasuf, srkNaziv from sifrarnicistalni where Sifrarnik="_s
        + db::sql::text(u"Sifre projekta"_s));
    podaci.PY.disconnect();

    // An empty text is stored as NULL, the same as a missing one.
    const auto textOrNull = [](const QVariant& v) {
        return v.isNull() || v.toString().isEmpty() ? u"NULL"_s : db::sql::text(v.toString());
    };
    // An empty value becomes NULL, but a 0 is kept as 0, since its text is not empty.
    const auto numberOrNull = [](const QVariant& v) {
        return v.isNull() || v.toString().isEmpty() ? u"NULL"_s : db::sql::integer(v.toLongLong());
    };
    // What it says waits for the copy's lock to be given back.
    ui::MessagesAfterUnit messages;
    // One copy at a time: the earlier copy goes and the new one comes in one
    // transaction, so a broken run leaves the earlier copy whole.
    db::NamedLock lock(podaci.budzet, u"StariProjekti.prenos"_s);
    // The order of the declarations matters: locals are destroyed in reverse, so the transaction
    // ends first, then the lock goes, and the collected messages come last.
    db::Transaction t(podaci.budzet);
    // Only rows marked "prebaceno" are deleted, so old projects that users entered themselves stay
    // in the list.
    podaci.budzet.exec(u"delete from sifrarnicistalni where Sifrarnik="_s + db::sql::text(u"Stari projekti"_s)
                       + u" and tekst="_s + db::sql::text(u"prebaceno"_s));
    for (const auto& r : projects.rows) {
        // The indexes follow the column order of the select above. Index 2, the record, is left
        // out on purpose of the insert: it is the row's key in the other database, and the new row
        // gets none from there.
        podaci.budzet.exec(u"insert into sifrarnicistalni(sifra,naziv,auto,sifragla,sifrasuf,srkNaziv,Sifrarnik,tekst) "
                           "values ("_s
                           + textOrNull(r[0]) + u',' + textOrNull(r[1]) + u',' + numberOrNull(r[3]) + u','
                           + numberOrNull(r[4]) + u',' + textOrNull(r[5]) + u',' + textOrNull(r[6]) + u','
                           + db::sql::text(u"Stari projekti"_s) + u',' + db::sql::text(u"prebaceno"_s) + u')');
    }
    t.commit();
    // The list is refreshed only after the commit, keeping its position; without the dataset there
    // is nothing to refresh.
    if (db::Dataset* old = podaci.dataset(u"tabStariProjekti"_s))
        podaci.RefreshKeepPosition(*old);
    ui::showAfterUnit(u"Prebacivanje starih projekata uspesno zavrsneoo."_s);
    return true;
}

// Both editions get the code rules and the first menu item; the rest follows only in the
// program-budget edition. The handlers keep pointers to both objects, which must therefore outlive
// the menu.
void InstallProgramBudgetCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    InstallProgramCodeRules(podaci);
    window.onMenuItem(u"Popissifriprograma1"_s, ui::guarded([p, w] { OpenProgramCodes(*p, *w); }));
    if (window.policy().edition() != core::Edition::ProgramBudget)
        return;

    // The datasets come before the commands because the Open functions ask for them with
    // requiredDataset.
    CreateProgramBudgetDatasets(podaci);
    // The plan page's "Odaberi ..." and "Dodaj ..." of the plans' code list.
    InstallPlanLinesChooser(podaci);
    // Connects several items to one command. The helper refers to the window only during this
    // call, while each item keeps its own copy of the command.
    const auto on = [&window](const QStringList& items, std::function<void()> command) {
        for (const QString& item : items)
            window.onMenuItem(item, ui::guarded(command));
    };
    on({u"Programi1"_s}, [p, w] { OpenProgramCodes(*p, *w); });
    on({u"Funkcionalneklasifikacije1"_s}, [p, w] { codelists::OpenProgramFunctionalClasses(*p, *w); });
    on({u"Programskeaktivnosti1"_s, u"Programskeaktivnosti2"_s}, [p, w] { OpenProgramActivities(*p, *w); });
    on({u"Sifarnikprojekata1"_s, u"Projekti1"_s}, [p, w] { OpenProgramProjects(*p, *w); });
    on({u"Programskiperiod1"_s, u"Programskiperiod2"_s}, [p, w] { OpenBudgetPlansList(*p, *w); });
    on({u"PredlogbudzetaFinansijskogplana1"_s}, [p, w] { OpenPlanBrowser(*p, *w); });
    on({u"Popissiftistarihprojekata1"_s}, [p, w] { OpenOldProjectsList(*p, *w); });
    on({u"Prenosprojekataizprethodnegodine1"_s}, [p] { TransferOldProjects(*p); });
}

} // namespace budget
