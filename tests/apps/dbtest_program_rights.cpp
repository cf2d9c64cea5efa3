// Rights through the program as it runs: every component name that the
// catalogue and the default prohibitions store is a button or menu item of
// the built windows; a guest created in the users list cannot use account
// assignment or posting after the real login; the prohibitions editor
// reaches every seeded menu item.

#include "program_fixture.h"

#include "admin/PromSifreF.h"
#include "admin/Prohibitions.h"
#include "admin/SqlTools.h"
#include "codelists/Univer1F.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/AdministratorRole.h"
#include "shell/SessionTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using programtest::ProgramWorld;

class ProgramRights : public ProgramWorld {
protected:
    /// Name and kind of every row of the component catalogue.
    std::vector<std::pair<QString, QString>> catalogue()
    {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& row : admin.query(QStringLiteral("select Name, Tip from kompon order by Record")).rows)
            out.emplace_back(row[0].toString(), row[1].toString());
        return out;
    }
    /// Makes a user the way the administrator does: "Novi" in the users list
    /// of "Administracija korisnika programa", the role `role` (empty: the
    /// list's default, a guest), then "Promena šifre" with `password`, which
    /// saves the user. Answers the user's record.
    qint64 userFromUsersList(const QString& name, const QString& role, const QString& password)
    {
        // The administrator's "Administracija korisnika programa" of the service menu.
        QAction* users = nullptr;
        for (const edition::MenuItem& m : policy.menuItems())
            if (m.caption == QStringLiteral("Administracija korisnika programa"))
                users = item(m.name);
        EXPECT_NE(users, nullptr);
        if (!users)
            return 0;
        users->trigger();
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        EXPECT_NE(child, nullptr);
        auto* editor = child ? qobject_cast<codelists::TUniver1F*>(child->widget()) : nullptr;
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return 0;

        editor->BitBtn1->click(); // "Novi": a guest unless another role is chosen
        db::Dataset& list = *podaci->MyKorisnici;
        EXPECT_EQ(list.state(), db::Dataset::State::Insert);
        EXPECT_EQ(list.field(QStringLiteral("Rola")).asString(), QStringLiteral("gost"));
        if (!role.isEmpty())
            list.field(QStringLiteral("Rola")).setValue(role);
        list.field(QStringLiteral("KorisnickoIme")).setValue(name);
        list.field(QStringLiteral("ImeIPrezimeKorisnika")).setValue(name + QStringLiteral(" Korisnik"));
        list.field(QStringLiteral("PoslednjiDatumLogovanja")).setValue(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        {
            // "Promena šifre" gives the new user a password and saves the user.
            ui::ScriptedPrompter p;
            p.expectModalRun();
            p.expectMessage(); // 1009, the password is changed
            QTimer::singleShot(0, [password] {
                auto* dialog = qobject_cast<admin::TPromSifreF*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialog->Edit3->setText(password);
                dialog->Edit4->setText(password);
                dialog->BitBtn1->click();
            });
            QPushButton* change = editor->findChild<QPushButton*>(QStringLiteral("Button2"));
            EXPECT_NE(change, nullptr);
            if (change)
                change->click();
            EXPECT_EQ(p.problems(), "");
        }
        child->close();
        return admin.scalar(QStringLiteral("select Record from korisnici where KorisnickoIme=") + db::sql::text(name))
            .toLongLong();
    }
};

TEST_P(ProgramRights, StoredComponentNamesAreButtonsAndItemsOfTheBuiltWindows)
{
    // The window of each edition as the program builds it.
    shell::Session otherSession;
    const edition::Policy pb(core::Edition::ProgramBudget), standard(core::Edition::Standard);
    shell::TGlavnaF pbWindow(pb, otherSession, *settings), standardWindow(standard, otherSession, *settings);
    auto isComponent = [](const shell::TGlavnaF& w, const QString& tip, const QString& name) {
        if (tip == QStringLiteral("TBitBtn"))
            return w.button(name) != nullptr;
        return tip == QStringLiteral("TMenuItem") && w.menuItem(name) != nullptr;
    };
    const auto rows = catalogue();
    ASSERT_GT(rows.size(), 80u);
    for (const auto& [name, tip] : rows)
        EXPECT_TRUE(isComponent(pbWindow, tip, name) || isComponent(standardWindow, tip, name))
            << tip.toStdString() << " " << name.toStdString() << " of the catalogue is in neither edition";

    // The default prohibitions of every role name items of both editions.
    static const QRegularExpression named(QStringLiteral("'(TMenuItem|TBitBtn)','(\\w+)'"));
    for (const QString& role : {QStringLiteral("gost"), QStringLiteral("unos"), QStringLiteral("sravnjivanje")})
        for (const QString& statement : shell::DefaultProhibitionStatements(role, 7)) {
            const QRegularExpressionMatch m = named.match(statement);
            ASSERT_TRUE(m.hasMatch()) << statement.toStdString();
            for (const shell::TGlavnaF* w : {&pbWindow, &standardWindow})
                EXPECT_TRUE(isComponent(*w, m.captured(1), m.captured(2)))
                    << m.captured(2).toStdString() << " of the role " << role.toStdString() << " is missing in "
                    << w->policy().versionText().toStdString();
        }
}

TEST_P(ProgramRights, GuestCreatedInTheUsersListCannotAssignAccountsNorPost)
{
    ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    const qint64 guest = userFromUsersList(QStringLiteral("gost1"), QString(), QStringLiteral("g1"));
    ASSERT_GT(guest, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from korisnici1 where RecGla=") + db::sql::integer(guest)), 3);

    // The guest logs in.
    ASSERT_EQ(logIn(guest, QStringLiteral("g1")), shell::Login::Result::LoggedIn);
    for (const char* name : {"Unos1", "Sravnjivanje1", "Placanje1"}) {
        QAction* a = item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isEnabled()) << name << " is open to a guest";
    }
    // The payment module itself stays open to a guest.
    EXPECT_TRUE(window->button(QStringLiteral("BitBtn1"))->isEnabled());
}

TEST_P(ProgramRights, AnOrdinaryUserFindsRestoreAndTheChartScriptImportRefused)
{
    ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    const qint64 clerk = userFromUsersList(QStringLiteral("unos1"), QStringLiteral("unos"), QStringLiteral("u1"));
    ASSERT_GT(clerk, 0);
    admin.commit();
    ASSERT_EQ(logIn(clerk, QStringLiteral("u1")), shell::Login::Result::LoggedIn);
    ASSERT_FALSE(session.IsAdministrator);

    for (const QString& caption : {QStringLiteral("Raspakivanje podataka"), QStringLiteral("Novi kontni plan"),
                                  QStringLiteral("Promena obrasca broj 5")}) {
        SCOPED_TRACE(caption.toStdString());
        QAction* command = nullptr;
        for (const edition::MenuItem& m : policy.menuItems())
            if (m.caption == caption)
                command = item(m.name);
        ASSERT_NE(command, nullptr);
        const int windows = static_cast<int>(window->mdiArea()->subWindowList().size());
        ui::ScriptedPrompter p;
        p.expectMessage();
        command->setEnabled(true); // refused by the command itself, not only by a switched-off item
        command->trigger();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, shell::kAdministratorOnly);
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), windows) << "no window opened";
    }
}

TEST_P(ProgramRights, CtrlIShowsTheHistoryAndNoTableToEditWithoutTheMasterPassword)
{
    ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    const qint64 clerk = userFromUsersList(QStringLiteral("unos2"), QStringLiteral("unos"), QStringLiteral("u2"));
    ASSERT_GT(clerk, 0);
    admin.commit();
    ASSERT_EQ(logIn(clerk, QStringLiteral("u2")), shell::Login::Result::LoggedIn);

    // Ctrl+I opens the table window as the change history (mode 2): nothing
    // in it opens or edits a table without the master password.
    window->IstorijaAction->trigger();
    QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    auto* history = qobject_cast<admin::TBazaF*>(child->widget());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->AccessMode, 2);
    EXPECT_EQ(history->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(history->Tabela->active());
    for (int i = 0; i < history->ComboBox1->count(); ++i) {
        history->ComboBox1->setCurrentIndex(i);
        EXPECT_FALSE(history->Tabela->active()) << history->ComboBox1->itemText(i).toStdString();
    }
    history->CheckBox1->click();
    EXPECT_FALSE(history->Tabela->active());
    EXPECT_EQ(history->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QAbstractItemModel* shown = history->DBGrid1->model();
    ASSERT_NE(shown, nullptr);
    if (shown->rowCount() > 0) {
        EXPECT_FALSE(shown->flags(shown->index(0, 0)) & Qt::ItemIsEditable);
    }
    child->close();
}

TEST_P(ProgramRights, ProhibitionsEditorReachesAndForbidsEverySeededMenuItem)
{
    ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    const qint64 pera = addUser(QStringLiteral("pera"), QStringLiteral("p"), QStringLiteral("operativa"));
    admin.commit();
    podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    ASSERT_TRUE(podaci->MyKorisnici->locate(QStringLiteral("Record"), pera));

    admin::Prohibitions work(*podaci);
    work.start();
    work.setCategory(admin::Prohibitions::kMenus);
    for (const QString& module : work.modules()) {
        work.setModule(module);
        work.forbidAll();
    }
    work.finish();
    const qint64 seeded = count(QStringLiteral("select count(*) from kompon where Tip='TMenuItem'"));
    EXPECT_GT(seeded, 60);
    EXPECT_EQ(count(QStringLiteral("select count(*) from korisnici1 k1 join kompon k on k.Name=k1.Name "
                                   "where k.Tip='TMenuItem' and k1.RecGla=")
                    + db::sql::integer(pera)),
              seeded);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramRights,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
