/*
 * Opens the employee and cost-category lists from several menu items that share one editor setup
 * per list. Installation attaches a handler to each listed item the main window has. On a click,
 * the handler has the item name turned into a command description and passes that to the code-list
 * runner.
 */
#include "compensations/CompensationListCommands.h"

#include "codelists/CodeListCommands.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace compensations {

QStringList EmployeeListItems()
{
    return {u"Popisstalnozaposlenih1"_s, u"Popisstalnozaposlenih2"_s, u"Popisstalnozaposlenih3"_s, u"MenuItem35"_s};
}

QStringList CategoryListItems()
{
    return {u"popiskategorijanaknadatroskova1"_s, u"Prevozujavnomsaobracaju1"_s, u"Prevozujavnomsaobracaju2"_s,
            u"MenuItem171"_s};
}

bool CompensationListCommand(const QString& item, codelists::CodeListCommand& c)
{
    // Clears whatever the caller's command held, so settings one list leaves out, such as the page
    // for categories, stay at their defaults. An unknown item leaves just its name set.
    c = {};
    c.item = item;
    if (EmployeeListItems().contains(item)) {
        c.title = u"Stalno zaposleni"_s;
        c.page = u"5"_s;
        c.dataset = u"ZaposleniStal"_s;
        c.filter = u"status='stalno zaposlen'"_s;
        c.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s};
        c.searchIndex = 2;
        c.sizeable = true;
        return true;
    }
    if (CategoryListItems().contains(item)) {
        c.title = u"Popis kategorija naknada troskova"_s;
        c.dataset = u"NaknadeKategorije"_s;
        c.filter = u"Status='NaknadeKategorije'"_s;
        c.searchColumns = {u"Sifra"_s, u"Naziv"_s};
        c.helpContext = 90;
        c.extras = u"categories"_s;
        return true;
    }
    return false;
}

void InstallCompensationListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const QString& item : EmployeeListItems() + CategoryListItems()) {
        // Items the window does not have are skipped.
        if (!window.menuItem(item))
            continue;
        // The item name is captured by value because the handler runs long after the loop has
        // ended.
        window.onMenuItem(item, ui::guarded([p, w, item] {
            codelists::CodeListCommand c;
            if (CompensationListCommand(item, c))
                codelists::RunCodeListCommand(*p, *w, c);
        }));
    }
}

} // namespace compensations
