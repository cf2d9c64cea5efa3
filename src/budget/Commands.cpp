/*
 * Connects the budget frame's menu items to their actions and builds the windows those actions
 * open. InstallCommands runs first: it creates the datasets, then registers the handlers that
 * later look them up by name. The program-budget edition identifies a line by four codes from a
 * chooser, the standard edition by a typed functional classification, and most handlers branch on
 * that. First entry, line lists and re-posting all show the same grid window class, set up
 * differently for each task. The first-entry windows share one dataset per table, so opening
 * another line moves that dataset's filter.
 */
#include "budget/Commands.h"

#include "budget/FrameDatasets.h"
#include "budget/FrameSetup.h"
#include "budget/PrintByNumberCommands.h"
#include "budget/Reposting.h"
#include "budget/RequestListCommands.h"
#include "budget/TabelaF.h"
#include "budget/TableCommands.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/posting/PostingParametersF.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>

namespace budget {

using namespace Qt::StringLiterals;

namespace {

void openLineList(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool deletion)
{
    // Only one of the two list datasets is created, depending on the edition, so the name chosen
    // here has to agree with the choice made in CreateBudgetFrameDatasets.
    const bool pb = window.policy().isProgramBudget();
    db::Dataset* open = podaci.dataset(pb ? u"qAprOtvorene"_s : u"qAprFK"_s);
    // Closing before opening runs the query again, so lines opened or deleted since the last
    // showing are reflected even if the dataset was still active.
    open->close();
    open->open();
    auto* form = new TTabelaF(podaci, &window);
    form->setDataSource(open);
    // Deletion uses the same list with the panel and its button shown and the navigator hidden.
    // The task name stored on the form distinguishes this use from the plain display.
    if (deletion) {
        form->WindowTask = u"brisanje_aproprijacije"_s;
        form->Panel2->show();
        form->Button2->show();
        form->DBNavigator1->hide();
    }
    if (pb)
        ShowAsDialog(form, deletion ? u"Brisanje aproprijacije"_s : u"Otvorene aproprijacije"_s, 600, 400);
    else
        ShowAsDialog(form, u"Funkcionalne klasifikacije na kojima su otvorene aproprijacije"_s, 400, 200);
}

void openReposting(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    db::Dataset* pairs = podaci.dataset(u"tabPreknjizavanje"_s);
    podaci.OpenTableChecked(*pairs);
    // The shared grid window is turned into the re-posting tool here: both buttons get captions
    // for this task, and the label and edit buttons, which the line lists do not show, are made
    // visible.
    auto* form = new TTabelaF(podaci, &window);
    form->setWindowTitle(u"Preknjizavanje konta"_s);
    form->setDataSource(pairs, true);
    form->Panel2->show();
    form->Button1->setText(u"Preknjiži"_s);
    form->Button1->show();
    form->Button2->setText(u"Obriši preknjiživanje"_s);
    form->Button2->show();
    form->Label1->show();
    form->EditButtons->show();
    form->ShowRepostingStatus();
    ShowAsDialog(form, u"Preknjizavanje konta"_s, 800, 500);
}

} // namespace

TTabelaF* OpenFirstEntry(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool quotas)
{
    ui::BusyCursor busy;
    const bool pb = window.policy().isProgramBudget();
    requests::BudgetCodes line;
    QString filter;
    QString caption = quotas ? u"Unos prvobitne kvote"_s : u"Unos prvobitne aproprijacije"_s;
    // The short caption is kept apart because the window is opened under it, while the longer one
    // naming the chosen codes is set once the form is ready.
    const QString entryCaption = caption;
    if (pb) {
        const std::optional<requests::BudgetCodes> chosen = requests::AskBudgetLine(podaci, &window);
        if (!chosen)
            return nullptr;
        line = *chosen;
        // All four codes go into the filter, including the empty one: a complete line has either
        // an activity or a project, so the condition on the other column matches its empty text.
        filter = u"FK="_s + db::filterText(line.fk) + u" and strProgram="_s + db::filterText(line.program)
            + u"  and strPA="_s + db::filterText(line.activity) + u" and strSP="_s + db::filterText(line.project);
        caption += u" - Program: "_s + line.program + u", Funkcionalna klas.: "_s + line.fk
            + u", Programska aktivnost: "_s + line.activity + u", Sifra projekta: "_s + line.project;
    } else {
        line.fk = ui::prompter()
                      .input(u"Upisite funkcionalnu klasifikaciju"_s, u"Funkcionalna klasifikacija:"_s, QString())
                      .value_or(QString());
        filter = u"FK="_s + db::filterText(line.fk);
        caption += u" - za funkcionalnu klasifikaciju "_s + line.fk;
    }
    db::Dataset& table = quotas ? KvoteDataset(podaci) : AprDataset(podaci);
    // A new window each time: the caption of the last one no longer matches.
    QMdiSubWindow* child = window.OpenMdiChild(entryCaption, [&podaci] { return new TTabelaF(podaci); });
    auto* form = qobject_cast<TTabelaF*>(child->widget());
    podaci.RefreshIfChanged(table, filter);
    // The dataset may still hold an unfinished edit from an earlier first-entry window. It is
    // cancelled before the filter moves, so that a half-typed amount is not carried over to
    // another line.
    if (table.state() != db::Dataset::State::Browse && table.state() != db::Dataset::State::Inactive)
        table.cancel();
    table.setFilter(filter);
    child->move(0, 0);
    child->resize(787, 530);
    // The form keeps the codes of its line. In the standard edition only the functional
    // classification is filled and the other three stay empty.
    form->BudgetLine = line;
    form->setDataSource(&table, true);
    if (!quotas && table.isEmpty()) {
        // The rows of a line are opened elsewhere; the empty grid says where.
        const QAction* opening = window.menuItem(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s);
        // The menu item's own text is quoted so that the hint follows the menu if it is renamed.
        // The ampersand that marks the keyboard shortcut is removed, and a menu item that is not
        // found leaves the quoted name empty.
        form->Label1->setText(u"Za ovu liniju nema redova aproprijacija. Redovi se otvaraju u meniju \"Konfiguracija "
                              "aproprijacija\" → \""_s
                              + (opening ? opening->text().remove(u'&') : QString()) + u"\", a ovde se upisuju iznosi."_s);
        form->Label1->setWordWrap(true);
        form->Label1->show();
        form->Panel2->show();
    }
    child->setWindowTitle(caption);
    form->setWindowTitle(caption);
    form->BaseCaption = caption;
    return form;
}

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const bool pb = window.policy().isProgramBudget();
    // The datasets have to exist before a command can run: AprDataset and KvoteDataset throw when
    // their dataset has not been created.
    CreateBudgetFrameDatasets(podaci, window.policy().edition());
    CreateRepostingDataset(podaci);
    TTabelaF::InstallAsRequestTableWindow();

    // The handlers run long after this function has returned, so they capture these pointers by
    // value. Both objects must outlive the menu connections.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    window.onMenuItem(u"Unosprvobitneaproprijacije1"_s, ui::guarded([p, w] { OpenFirstEntry(*p, *w, false); }));
    window.onMenuItem(u"Unosprvobitnekvote1"_s, ui::guarded([p, w] { OpenFirstEntry(*p, *w, true); }));
    // The edition flag is captured when the commands are installed. With a program budget the line
    // comes from the chooser, and cancelling it opens nothing; otherwise OpenFunctionalClass asks
    // for the classification itself.
    window.onMenuItem(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s, ui::guarded([p, w, pb] {
                          if (!pb) {
                              OpenFunctionalClass(*p);
                              return;
                          }
                          if (const auto line = requests::AskBudgetLine(*p, w))
                              OpenBudgetLine(*p, *line);
                      }));
    // The program-budget edition shows the list of open lines, from which the deletion is started;
    // the standard edition asks for a classification and deletes directly.
    window.onMenuItem(u"Brisanjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s, ui::guarded([p, w, pb] {
                          if (pb)
                              openLineList(*p, *w, true);
                          else
                              DeleteFunctionalClass(*p);
                      }));
    window.onMenuItem(u"Dodavanjeibrisanjekontaaproprijacije1"_s,
                      ui::guarded([p, pb] { AddAppropriationAccount(*p, pb); }));
    window.onMenuItem(u"Brisanjekontaaproprijacije1"_s, ui::guarded([p] { RemoveAppropriationAccount(*p); }));
    window.onMenuItem(u"Prikazfunkcionalnihklasifikacijanakojimasuotvoreneaproprijacije1"_s,
                      ui::guarded([p, w] { openLineList(*p, *w, false); }));
    window.onMenuItem(u"Popravkaaproprijacija1"_s, ui::guarded([p] { RepairAppropriations(*p); }));
    window.onMenuItem(u"Preknjizavanje1"_s, ui::guarded([p, w] { openReposting(*p, *w); }));
    InstallRequestListCommands(podaci, window);
    InstallPrintByNumberCommands(podaci, window);
    InstallTableWindowCommands(podaci, window);
}

} // namespace budget
