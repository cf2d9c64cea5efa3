/*
 * Shows the program's users in a grid and connects the administration commands to the main
 * window's menu. A menu item is found by its menu and caption in the edition's policy, and its
 * handler then opens an editor, an import or a report. The users command first checks the role and
 * refreshes the shared `MyKorisnici` dataset, and only then opens a window on it.
 * InstallUsersAndRightsCommands also fills the hooks through which the code-list editor reaches
 * the prohibitions and password dialogs.
 */
#include "admin/KorisniciF.h"

#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "edition/EditionPolicy.h"
#include "admin/CopyCodeLists.h"
#include "admin/PromSifreF.h"
#include "codelists/EditorWiring.h"
#include "admin/Prohibitions.h"
#include "admin/ScriptImport.h"
#include "admin/SqlTools.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

TKorisniciF::TKorisniciF(shell::TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("KorisniciF"));
    db::Dataset* users = podaci_.MyKorisnici;
    // The stored password (a hash) is never shown: only the calculated Sifra1.
    static const QStringList shown{
        QStringLiteral("ImeIPrezimeKorisnika"), QStringLiteral("KorisnickoIme"), QStringLiteral("Sifra1"),
        QStringLiteral("PoslednjiDatumLogovanja"), QStringLiteral("BrZaht"), QStringLiteral("Rola"),
        QStringLiteral("SamoSvoje"), QStringLiteral("blnSuperAdministrator"),
    };
    // The flag sits on the dataset's own fields, not on this grid. It works as a list of permitted
    // columns: a column added to the table later stays hidden until its name is entered above.
    // Case is ignored, so a different spelling of a column name still matches.
    for (db::Field* f : users->fields())
        f->visible = shown.contains(f->name(), Qt::CaseInsensitive);

    auto* layout = new QVBoxLayout(this);
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this);
    model_ = new ui::DatasetModel(users, this);
    ui::showRecords(DBGrid1, model_);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Prava pristupa"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { ShowProhibitions(podaci_); });
    resize(780, 420);
}

void OpenUsersAdministration(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                             const std::function<QWidget*()>& createEditor)
{
    if (!RequireAdministrator(podaci.session()))
        return;
    ui::BusyCursor busy;
    try {
        // Refreshing before the window is opened means that a database error ends in a message and
        // no window with outdated rows appears.
        podaci.RefreshIfChanged(*podaci.MyKorisnici);
    } catch (const db::DbError& e) {
        ShowErrorBox(e.message());
        return;
    }
    // The factory captures by reference, `createEditor` included, so it must be run before this
    // function returns and must not be stored.
    window.OpenMdiChild(QStringLiteral("Administracija korisnika programa"), [&]() -> QWidget* {
        if (createEditor)
            return createEditor();
        return new TKorisniciF(podaci);
    });
}

namespace {

/// The component name of the item `caption` of `menu` (any submenu); empty
/// when the edition has none.
QString itemName(const shell::TGlavnaF& window, const QString& menu, const QString& caption)
{
    // Menu and caption must equal the policy's text exactly, diacritics and case included; the
    // first match wins. A caption changed in the policy alone therefore yields an empty name here.
    for (const edition::MenuItem& item : window.policy().menuItems())
        if (item.menu == menu && item.caption == caption)
            return item.name;
    return {};
}

} // namespace

void InstallUsersAndRightsCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const QString servis = QStringLiteral("Servis");
    const QString ledger = QStringLiteral("PomocnaKnjiga");
    // The handlers run long after this function has returned, so they copy these pointers. The
    // data module and the main window must both outlive the menu connections.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // The users page of the code-list editor is the users administration;
    // its buttons open the prohibitions editor and the password dialog.
    codelists::EditorServices& services = codelists::EditorContext::of(podaci).services;
    // The hook uses the module its caller passes in, so it needs no pointer captured here.
    services.showProhibitions = [](shell::TPodaciF& module) { ShowProhibitions(module); };
    services.passwordDialog = AskPasswordChange;
    window.onMenuItem(itemName(window, servis, QStringLiteral("Administracija korisnika programa")), [p, w] {
        // Passing this factory makes the menu command open the code-list editor's users page;
        // TKorisniciF is used only when a caller gives no factory.
        OpenUsersAdministration(*p, *w, [p, w] { return codelists::CreateUsersEditor(*p, w->policy()); });
    });
    // "Pristupi administrator" opens the table window's access administration
    // (budget::OpenAccessAdministration).
    window.onMenuItem(itemName(window, servis, QStringLiteral("Prenos šifarnika iz jednog korisnika u drugog korisnika")),
                      [p] { OpenCopyCodeLists(*p); });
    // The chart import and the form change below share one dialog; the mode decides which of the
    // two it performs.
    window.onMenuItem(itemName(window, ledger, QStringLiteral("Novi kontni plan")), [p] {
        OpenScriptImport(*p, TUvozKPF::kChartMode, QStringLiteral("Uvoz kontnog plana"));
    });
    window.onMenuItem(itemName(window, ledger, QStringLiteral("Promena obrasca broj 5")), [p] {
        OpenScriptImport(*p, TUvozKPF::kStatementMode, QStringLiteral("Promena obrasca broj 5"));
    });
    window.onMenuItem(itemName(window, ledger, QStringLiteral("Brojevi knjizenja koji nedostaju")), [p] {
        // DbError comes first because its message() is already a QString, while the text of
        // another runtime_error has to be converted. Exceptions of other kinds are not caught
        // here.
        try {
            WriteMissingPostingNumbers(*p);
        } catch (const db::DbError& e) {
            ShowErrorBox(e.message());
        } catch (const std::runtime_error& e) {
            ShowErrorBox(QString::fromStdString(e.what()));
        }
    });
}

} // namespace admin
