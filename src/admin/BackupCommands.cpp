/*
 * Ties the captions of the service menu to the code they start: the archive window in its two
 * modes, the SQL tools and the data repairs. installBackupCommands runs once per window and opens
 * nothing itself; it hands over handlers that work later, at each click. The handlers share the
 * data module and the main window, and read session, settings and date only when they run, so a
 * change of firm or year counts at the next click.
 */
#include "admin/BackupCommands.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/AdministratorRole.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "admin/BackUpF.h"
#include "admin/Repairs.h"
#include "admin/SqlTools.h"

#include <QAction>
#include <QDate>
#include <QDir>

namespace admin {

namespace {

/// Runs `handler` for the service menu's item with this caption.
void onServiceItem(shell::TGlavnaF& window, const QString& caption, std::function<void()> handler)
{
    // The first item with this caption wins. When the policy has no such item the handler is
    // dropped silently, so a caption here must equal the policy's text to the letter.
    for (const edition::MenuItem& item : window.policy().menuItems()) {
        if (item.menu == QLatin1String("Servis") && item.caption == caption) {
            window.onMenuItem(item.name, handler);
            return;
        }
    }
}

} // namespace

void installBackupCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handlers run after this function has returned, so they copy these pointers; both objects
    // must live as long as the menu can be used.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;

    onServiceItem(window, QStringLiteral("Pakovanje podataka"), [p, w] {
        w->OpenMdiChild(QStringLiteral("Pakovanje podataka"), [p] { return new TBackUpF(*p, false); });
    });
    // The role is asked at each click, before the window is built, so a refusal leaves no restore
    // window open.
    onServiceItem(window, QStringLiteral("Raspakivanje podataka"), [p, w] {
        // A restore replaces whole years: the administrator's work.
        if (!shell::RequireAdministrator(p->session()))
            return;
        w->OpenMdiChild(QStringLiteral("Raspakivanje podataka"), [p] { return new TBackUpF(*p, true); });
    });

    onServiceItem(window, QStringLiteral("Direktan pristup bazama podataka"), [p, w] { OpenDirectAccess(*p, *w); });
    // The history (Ctrl+I) opens in the same window as the table access.
    window.createDatabaseWindow = [p] { return new TBazaF(*p); };
    onServiceItem(window, QStringLiteral("Uvoz SQL upita"), [p, w] {
        RunSqlFile(p->session(), p->UvozMySQL, w->policy().isProgramBudget());
    });
    onServiceItem(window, QStringLiteral("sql upit"), [p] {
        ui::BusyCursor busy;
        try {
            p->budzet.ensureConnected();
            ChartInitializerDump(p->budzet, p->settings().exportFolder(), QDate::currentDate(), p->session().ActiveFirmNumber,
                                 p->session().ActiveYear);
        } catch (const std::exception& e) {
            // The busy cursor's object lives until the handler ends, which is after the error box
            // closes, so the cursor is switched off by hand first.
            ui::prompter().setBusyCursor(false);
            ShowErrorBox(ErrorText(e));
        }
    });
    // The action may be null, and then there is nothing to connect. With the window as context,
    // the connection ends when the window is destroyed.
    if (window.RefreshEmptyAction) {
        QObject::connect(window.RefreshEmptyAction, &QAction::triggered, &window,
                         [p] { EmptyChangeNotes(p->session(), p->UvozKonfig); });
    }

    // Adjacent literals join into one caption, which is compared whole. Here and below each click
    // builds a Repairs object that lives for that one call.
    onServiceItem(window,
                  QStringLiteral("Ispravka - Popunjavanje praznih stavki kod knjizenja obracuna ugovora i faktura "
                                 "(izvor finas, funkc klas., podekonm.klas., podizvor finans ...)"),
                  [p] { Repairs(*p).FillEmptyClassifications(); });
    onServiceItem(window, QStringLiteral("Ispravka kvota (dupliranje kod dnevnica)"),
                  [p] { Repairs(*p).MarkPerDiemPostings(); });
    onServiceItem(window, QStringLiteral("Ispravka devizne zarade knjizenje"),
                  [p] { Repairs(*p).FillForeignPayPostings(); });
    onServiceItem(window, QStringLiteral("Brisanje programa, projekata, fukcionalnih klasifikacija"),
                  [p] { Repairs(*p).DeleteProgramCodeLists(); });
    onServiceItem(window, QStringLiteral("Ispravka - Brisanje analitika iz ugovora (01U,02U,03U i 04U)"),
                  [p] { Repairs(*p).RemoveContractAnalytics(); });
    onServiceItem(window, QStringLiteral("Devizne dnevnice koje imaju veci iznos akontacije od konacnog obr"),
                  [p] { Repairs(*p).ListLargerAdvances(); });
}

} // namespace admin
