// The options window against the real server: what "Prihvati", "Odustani"
// and closing keep of the options row and the user's backup folder, the
// folder chooser, the administrators-only commands of the service menu, and
// an option taking effect at the main window's next activation.

#include "testutil/PodaciWorld.h"

#include "edition/EditionPolicy.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "admin/Commands.h"
#include "admin/FirIGodF.h"
#include "admin/OpcijeF.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::Workstation;

// QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for a user's own typing.
// The signal is therefore emitted by hand, and after the text is set, so that a slot reading the
// edit finds the new value.
void type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

// The helpers build on one another: administrator() logs a workstation in and opens its tables,
// mainWindow() builds the window on that workstation, and openedOptions() looks inside that
// window. The window is given the workstation's session and its Podaci pointer, so it has to go
// before the workstation does.
class OptionsTest : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed, so it is made
        // ahead of everything else.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme, MestoSedista) values (84, 1, "
                                  "'Dom zdravlja', 'Beograd')"));
        admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, "
                                  "Administrator, BackupPath, PoslednjiDatumLogovanja) values (1, 'admin', '', "
                                  "'Administrator', 'administrator', 1, '/arhiva', '2024-03-01')"));
        // The tips start at 0, so a single click on their check box turns them to 1.
        admin.exec(QStringLiteral("update opcije set KratkiSaveti=0, blnRestitucija=0"));
    }

    void TearDown() override
    {
        // The window still points into the workstation's data, so it is destroyed before the base
        // class tears its world down.
        window.reset();
        PodaciWorld::TearDown();
    }

    // The user's row has Administrator=1 in either case; the argument overwrites only the
    // session's flag after the login. The checks are EXPECT because ASSERT can return only from a
    // void function.
    Workstation& administrator(bool isAdministrator = true)
    {
        Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
        w.session.IsAdministrator = isAdministrator;
        EXPECT_TRUE(w->OpenSessionTables());
        EXPECT_TRUE(w->OpenFirmYearTables());
        return w;
    }

    /// The main window with the administration commands installed.
    shell::TGlavnaF& mainWindow(Workstation& w)
    {
        window = std::make_unique<shell::TGlavnaF>(policy, w.session, *settings);
        window->setPodaci(w.podaci.get());
        admin::InstallCommands(*w, *window);
        return *window;
    }

    // Null when no child window is active or the active one holds another form. mainWindow() must
    // have run first, as the window is used without a check.
    admin::TOpcijeF* openedOptions()
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<admin::TOpcijeF*>(child->widget()) : nullptr;
    }

    // Reads the server through the fixture's own connection, not the form's datasets, so an edit
    // not yet posted does not show here.
    QString stored(const QString& sql) { return admin.scalar(sql).toString(); }

    // Declared before the window, so it is destroyed after it.
    edition::Policy policy{core::Edition::ProgramBudget};
    std::unique_ptr<shell::TGlavnaF> window;
};

TEST_F(OptionsTest, ServiceCommandsAreForAdministratorsOnly)
{
    Workstation& w = administrator(false);
    shell::TGlavnaF& main = mainWindow(w);
    for (const char* item : {"Administracijadirektnihkorisnikaiposlovnihgodina1", "Opcije1"}) {
        SCOPED_TRACE(item);
        QAction* action = main.menuItem(QLatin1String(item));
        ASSERT_NE(action, nullptr);
        ui::ScriptedPrompter p;
        p.expectMessage();
        action->trigger();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom "
                                                     "meniju.\r\nOperacija otkazana."));
        EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    }
}

TEST_F(OptionsTest, AcceptStoresBothRowsCancelAndClosingKeepTheOptionsUnchanged)
{
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so each converts to this plain function pointer.
        void (*finish)(admin::TOpcijeF&);
        QString tipsAfter;
        QString folderAfter;
    };
    const Case cases[] = {
        {"Prihvati", [](admin::TOpcijeF& f) { f.BitBtn2->click(); }, QStringLiteral("1"), QStringLiteral("/nova")},
        {"Odustani", [](admin::TOpcijeF& f) { f.BitBtn3->click(); }, QStringLiteral("0"), QStringLiteral("/arhiva")},
        // Closing otherwise drops the options' change only; the user's row
        // keeps its edit, which the next post of that row saves.
        {"closed", [](admin::TOpcijeF& f) { f.parentWidget()->close(); }, QStringLiteral("0"), QStringLiteral("/arhiva")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        admin.exec(QStringLiteral("update opcije set KratkiSaveti=0"));
        admin.exec(QStringLiteral("update korisnici set BackupPath='/arhiva'"));
        // Each case starts afresh: the rows are reset first, then the window goes before the
        // workstation it was built on, and the new login opens its tables on the reset values.
        window.reset();
        stations.clear();
        Workstation& w = administrator();
        shell::TGlavnaF& main = mainWindow(w);
        ui::ScriptedPrompter p;
        main.menuItem(QStringLiteral("Opcije1"))->trigger();
        admin::TOpcijeF* form = openedOptions();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(main.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Opcije..."));
        EXPECT_EQ(form->BackupPath->text(), QStringLiteral("/arhiva"));
        // With the row reset to 0, this click makes the value 1 in the form; only "Prihvati" is
        // expected to bring that 1 to the server.
        form->checkBoxOf(QStringLiteral("KratkiSaveti"))->click();
        type(form->BackupPath, QStringLiteral("/nova"));
        c.finish(*form);
        // No event loop runs here to carry out deleteLater(), so pending deletions are delivered
        // by hand before the list of child windows is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(stored(QStringLiteral("select KratkiSaveti from opcije")), c.tipsAfter);
        EXPECT_EQ(stored(QStringLiteral("select BackupPath from korisnici where Record=1")), c.folderAfter);
        // Browse means that no edit of the options row is left pending, however the window was
        // left.
        EXPECT_EQ(w->MyOpcije->state(), db::Dataset::State::Browse);
    }
}

TEST_F(OptionsTest, EveryControlOfTheWindowIsBoundToAColumnOfItsRow)
{
    Workstation& w = administrator();
    admin::TOpcijeF form(*w);
    // The fixed count catches a check box missing from the list, which the loop below would pass
    // over in silence.
    EXPECT_EQ(form.checkBoxes.size(), 16);
    for (ui::TJRDBCheckBoxMySQL* box : form.checkBoxes)
        EXPECT_NE(box->field(), nullptr) << box->dataField().toStdString();
    for (ui::DbLineEdit* edit : {form.GranicaObaveza, form.Server, form.WebUpdate, form.BackupPath})
        EXPECT_NE(edit->field(), nullptr) << edit->dataField().toStdString();
    // The form is never shown, so isVisible() would be false for every control; isHidden() tells
    // which ones were hidden explicitly.
    EXPECT_TRUE(form.checkBoxOf(QStringLiteral("SamoStavke"))->isHidden());
    EXPECT_TRUE(form.BitBtn1->isHidden());
}

TEST_F(OptionsTest, SearchClickedTwiceStoresTheFolderShownInTheList)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Written before the login below, so that the tables it opens already hold the temporary
    // folder.
    admin.exec(QStringLiteral("update korisnici set BackupPath=") + db::sql::text(folder.path()));
    Workstation& w = administrator();
    // The form is built directly, without the menu command, so the test itself puts the users'
    // table on the row it later reads back.
    ASSERT_TRUE(w->MyKorisnici->locate(QStringLiteral("record"), 1));
    admin::TOpcijeF form(*w);
    form.BitBtn4->click();
    EXPECT_EQ(form.BitBtn4->text(), QStringLiteral("Prihvati"));
    EXPECT_FALSE(form.DirectoryListBox1->isHidden());
    form.BitBtn4->click();
    EXPECT_EQ(form.BitBtn4->text(), QStringLiteral("Trazi"));
    EXPECT_TRUE(form.DirectoryListBox1->isHidden());
    // Canonical paths make two spellings of one folder equal, for instance through a symbolic
    // link. A stored path that does not exist gives an empty one and fails the comparison.
    EXPECT_EQ(QDir(stored(QStringLiteral("select BackupPath from korisnici where Record=1"))).canonicalPath(),
              QDir(folder.path()).canonicalPath());
}

TEST_F(OptionsTest, ShortTipsTakeEffectAtTheNextActivation)
{
    Workstation& w = administrator();
    w.session.ActiveFirmNumber = 1;
    shell::TGlavnaF& main = mainWindow(w);
    // The activation is called directly, once before the change and once after it, so the label is
    // compared across exactly one accepted edit.
    main.FormActivate();
    EXPECT_TRUE(main.Label2->isHidden());
    ui::ScriptedPrompter p;
    main.menuItem(QStringLiteral("Opcije1"))->trigger();
    admin::TOpcijeF* form = openedOptions();
    ASSERT_NE(form, nullptr);
    form->checkBoxOf(QStringLiteral("KratkiSaveti"))->click();
    form->BitBtn2->click();
    main.FormActivate();
    EXPECT_FALSE(main.Label2->isHidden());
    EXPECT_TRUE(main.Label2->text().startsWith(QStringLiteral("Savet:")));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(OptionsTest, TheFirmAndYearFormOpensModallyFromItsCommandAndCtrlG)
{
    // A second firm gives the loop a row to move the firm table to, away from active firm 1.
    admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (85, 2, 'Osnovna skola')"));
    Workstation& w = administrator();
    w.session.ActiveFirmNumber = 1;
    shell::TGlavnaF& main = mainWindow(w);
    const std::pair<QAction*, QString> commands[] = {
        {main.menuItem(QStringLiteral("Administracijadirektnihkorisnikaiposlovnihgodina1")),
         QStringLiteral("Administracija direktnih korisnika i poslovnih godina")},
        {main.PromenaAktFirmGodAction, QStringLiteral("Promena aktivnog korisnika i poslovne godine")},
    };
    for (const auto& [action, caption] : commands) {
        SCOPED_TRACE(caption.toStdString());
        ASSERT_NE(action, nullptr);
        // The form leaves the firm table on the active firm.
        ASSERT_TRUE(w->MyAktFirma->locate(QStringLiteral("Broj"), 2));
        ui::ScriptedPrompter p;
        // The prompter answers the modal form with Accepted, so trigger() returns without a user;
        // the prompt it records carries the form's class name.
        p.expectModal(QDialog::Accepted);
        action->trigger();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("TFirIGodF"));
        // findChild returns the first match, so on the second pass the caption check also fails if
        // a form still titled by the first command is found.
        auto* form = main.findChild<admin::TFirIGodF*>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), caption);
        // The table was put on firm 2 before the command, so reading 1 here shows that it was
        // moved back to the session's active firm.
        EXPECT_EQ(w->MyAktFirma->field(QStringLiteral("Broj")).asInteger(), 1);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
