/*
 * Connects the main window's menu items for the year-closing lists, the opening balance and the
 * access administration to the code that opens their windows, and supplies the journal chooser.
 * One handler is made per row of the item table; a click runs it with its own copy of the list
 * description, and OpenYearClosingList does the rest.
 */
#include "budget/TableCommands.h"

#include "budget/AccessAdministration.h"
#include "budget/TabelaF.h"
#include "budget/YearClosingList.h"
#include "edition/EditionPolicy.h"
#include "contracts/UnosAutoriF.h"
#include "ledger/JournalPage.h"
#include "ledger/YearClosing.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace budget {

using namespace Qt::StringLiterals;

namespace {

struct ClosingItem {
    const char* item;
    const char* code;
    const char* caption;
    bool subsidiary;
};

} // namespace

void InstallTableWindowCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handlers outlive this call and keep these plain pointers, so both objects must exist for
    // as long as an item can be clicked.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // The journal chooser of the lines-only journal view: every journal, a
    // double click chooses one.
    ledger::JournalMode::chooseJournal = [](contracts::TUnosAutoriF& form, const QString& caption) {
        auto* chooser = new TTabelaF(form.podaci(), &form);
        chooser->PickKind = 1;
        chooser->setDataSource(form.podaci().dataset(u"QFinGla"_s));
        ShowAsDialog(chooser, caption, 800, 500);
    };
    // Codes and captions come twice, once per ledger, and `subsidiary` tells the pairs apart:
    // Zatvaranjeklasa4i71 opens 101X3 of Pomocna, Zatvaranjeklasa4i72 the same code of Glavna.
    static const ClosingItem items[] = {
        {"Zatvaranjeklasa4i71", "101X3", "Zatvaranje konta klase 4,7", true},
        {"Zatvaranjeklasa56891", "102X3", "Zatvaranje konta klase 5,6,8,9", true},
        {"Zatvaranjeklasa01231", "103X3", "Zatvaranje konta klase 0,1,2,3", true},
        {"Pocetnostanje1", "110X3", "Pocetno stanje", true},
        {"Zatvaranjeklasa4i72", "101X3", "Zatvaranje konta klase 4,7", false},
        {"Zatvaranjeklasa56892", "102X3", "Zatvaranje konta klase 5,6,8,9", false},
        {"Zatvaranjeklasa01232", "103X3", "Zatvaranje konta klase 0,1,2,3", false},
        {"Pocetnostanje2", "110X3", "Pocetno stanje", false},
    };
    for (const ClosingItem& i : items) {
        ClosingList list;
        list.code = QString::fromLatin1(i.code);
        list.book = i.subsidiary ? u"Pomocna"_s : u"Glavna"_s;
        list.caption = QString::fromLatin1(i.caption);
        // Only the program-budget edition's subsidiary ledger closes by
        // program classification.
        list.byProgramOffered = i.subsidiary && window.policy().isProgramBudget();
        // `list` is copied into the handler, so each item keeps its own code and book after the
        // loop has moved on. byProgramOffered is settled now, at installation, while the edition
        // is read at the click.
        window.onMenuItem(QString::fromLatin1(i.item), ui::guarded([p, w, list] {
                              // The opening balance reads the previous year.
                              if (list.code == u"110X3"_s && !ledger::ConnectPreviousYear(*p))
                                  return;
                              OpenYearClosingList(*p, w, w->policy().edition(), list);
                          }));
    }
    window.onMenuItem(u"Pristupiadministrator1"_s, ui::guarded([p, w] { OpenAccessAdministration(*p, *w); }));
}

} // namespace budget
