/*
 * Sets up the report selector for making the files of a foreign-pay calculation and supplies the
 * two actions that make them. The edition decides the title, and with it whether the window stands
 * for the XML files or the Access file. Both actions take the calculation from the selector's
 * state, where key 0 means that none is chosen.
 */
#include "collective/files/ForeignPayFileExport.h"

#include "collective/files/ForeignPayTreasuryFiles.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "edition/EditionPolicy.h"
#include "payroll/ForeignPayAccessExport.h"
#include "payroll/ForeignPayWindow.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/DraftSession.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

using namespace Qt::StringLiterals;

namespace collective {

// Can be called again on a window that is already set up: texts and page are set anew, while the
// list and the search entry are kept if present. Returns null when the selector can't be opened.
TIzvestajMavoF* OpenForeignPayFileExport(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    ui::BusyCursor busy;
    const QString title =
        main.policy().edition() == core::Edition::ProgramBudget ? kForeignPayXmlTitle : kForeignPayAccessTitle;
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, title);
    if (!w)
        return nullptr;
    if (main.Label1)
        main.Label1->setText(u"Izveštaj: "_s + title);
    w->Edit1->setText(title);
    w->BitBtn1->setText(u"Kreiraj"_s);
    w->showPage(u"0"_s);
    if (w->documents()) {
        w->documents()->refresh();
    } else {
        // Sorting and column descriptions are set before the list is opened. bindList then takes
        // over the ownership, so `list` must not be used after the move.
        auto list = std::make_unique<db::TableDataset>(podaci.budzet, u"tabDevZarZagl"_s, u"devzar_zagl"_s);
        list->setSortFields(u"intBrojObracuna"_s);
        // Shown as the calculations' own list shows them.
        payroll::DescribeForeignPayHeaders(podaci, *list);
        list->open();
        w->bindList(w->DBGrid1, std::move(list));
    }
    // Without this test each further opening would add the same search entry again.
    if (w->ComboBox2->count() == 0)
        w->ComboBox2->addItem(u"Broj obracuna"_s);
    return w;
}

// No test for a missing choice is needed here, because CreateForeignPayXmlFiles answers key 0 with
// its own message.
void RunForeignPayXmlFiles(SelectorRun& run)
{
    CreateForeignPayXmlFiles(run.podaci, run.state.edition, run.state.documentKey);
}

void RunForeignPayAccessExport(SelectorRun& run)
{
    // Stops before the settings and folders are read, since there is no calculation to export.
    if (run.state.documentKey == 0) {
        ui::showMessage(kNoCalculationChosen);
        return;
    }
    const shell::Settings& settings = run.podaci.settings();
    payroll::ExportForeignPayAccessFile(run.podaci.budzet, run.state.documentKey, settings.programFolder(),
                                        settings.exportFolder(), requests::Today(run.podaci));
}

void InstallForeignPayFileExport(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    // Pointers are captured by value because the handler runs long after the reference parameters
    // are gone.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* m = &main;
    main.onMenuItem(u"Kreirajaccessfajlobracuna1"_s, ui::guarded([p, m] { OpenForeignPayFileExport(*p, *m); }));
}

} // namespace collective
