// The program after a real login: the direct table access opened with the
// master password, the change history and the table access as one window,
// the main window's activation after Ctrl+G and after a changed option, and
// the firm page's look-ups and required fields.

#include "program_run_fixture.h"

#include "admin/SqlTools.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "shell/IstorijaF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
namespace BRENVIK_UNITY_ID {

using apptest::expectLoginAs;
using apptest::ProgramRun;

namespace {

using Body = std::function<void(shell::TPodaciF&, shell::TGlavnaF&)>;

// ProgramRun brings no parameter of its own, so the edition comes in through WithParamInterface. A
// test queues its expected prompts first and then calls runLoggedIn, since the login dialog
// already needs an answer before the body runs.
class ProgramSession : public ProgramRun, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        // A failed ASSERT in a called function returns from that function alone. The flag is
        // therefore checked after each step, so that a later one does not run on a half-made
        // fixture.
        ASSERT_FALSE(HasFatalFailure());
        firstStart(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        addTester();
    }

    QString yearDatabase() const { return schema::FirmYearDatabaseName(1, apptest::firstYear()); }

    /// The direct access window now open (at most one).
    static shell::TIstorijaF* databaseWindow(shell::TGlavnaF& window)
    {
        // History and table access share one caption, so the search goes by title and the caller
        // tells them apart by class; TBazaF is a TIstorijaF too. The result is null when no such
        // window is open. A second one fails the test through EXPECT_LE, and the last one found is
        // still returned.
        shell::TIstorijaF* found = nullptr;
        int open = 0;
        for (QMdiSubWindow* c : window.mdiArea()->subWindowList()) {
            if (c->windowTitle() != shell::kHistoryCaption)
                continue;
            ++open;
            found = qobject_cast<shell::TIstorijaF*>(c->widget());
        }
        EXPECT_LE(open, 1);
        return found;
    }

    /// The captions of the grid's shown columns, left to right.
    static QStringList shownCaptions(const QTableView& grid)
    {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.isColumnHidden(c))
                out << grid.model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    int testerRecord()
    {
        return admin.scalar(QStringLiteral("select record from konfiguracija.korisnici where korisnickoime=")
                            + db::sql::text(apptest::kTester))
            .toInt();
    }

    /// A change note of kind 1 by a user, at a time, on a dataset.
    void addNote(int user, const QString& userName, const QString& dataset, const QString& time, const QString& what)
    {
        // `what` lands in the column sifra, which the history test reads back as the note's
        // document. The user number is written as quoted text. Whether `dataset` is empty decides
        // if the note is listed without the "sve tabele" box.
        admin.exec(QStringLiteral("insert into konfiguracija.refreshTable (tableName, tableOpis, userSifra, user, vreme, "
                                  "vrsta, tip, sifra) values ('t', ")
                   + db::sql::text(dataset) + u',' + db::sql::text(QString::number(user)) + u','
                   + db::sql::text(userName) + u',' + db::sql::text(time) + QStringLiteral(", 1, 'insert', ")
                   + db::sql::text(what) + u')');
    }

    /// Waits, without a time limit of its own, until `window` is the active
    /// window (the platform activates it from its event queue).
    static void waitActive(QWidget& window)
    {
        // processEvents works for up to 50 ms and returns sooner when nothing is pending, so the
        // loop keeps asking. It ends on activation alone: the window has to be shown beforehand,
        // or the test hangs here.
        while (!window.isActiveWindow())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(window.isActiveWindow());
    }

    static void activate(QWidget& window)
    {
        window.activateWindow();
        waitActive(window);
    }

    /// Another window takes the focus and gives it back, as after a dialog.
    static void reactivate(QWidget& window)
    {
        // The main window gets an activation change only if it has really lost the focus. Hence
        // both waits: `other` must be active before it is hidden, and the main window active again
        // before the caller reads its labels.
        QDialog other;
        other.show();
        other.activateWindow();
        waitActive(other);
        other.hide();
        activate(window);
    }
};

// The same user picks the same menu item in two runs, and the password given at login is the one
// difference. The ordinary password ends in a message and no window, the master password in the
// tables with AccessMode 1.
TEST_P(ProgramSession, TheMasterPasswordOfTheLoginOpensTheDirectTableAccess)
{
    // As the installation's administrator sets it.
    settings->setMasterPassword(testutil::RandomSecret());
    for (const bool master : {false, true}) {
        SCOPED_TRACE(master);
        ui::ScriptedPrompter p;
        expectLoginAs(p, master ? settings->masterPassword() : apptest::kTesterPassword);
        if (!master)
            p.expectMessage(); // the refusal
        runLoggedIn(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
            QAction* item = window.menuItem(QStringLiteral("Direktanpristupbazamapodataka1"));
            ASSERT_NE(item, nullptr);
            item->trigger();
            shell::TIstorijaF* form = databaseWindow(window);
            if (!master) {
                EXPECT_EQ(form, nullptr);
                // The login is prompt 0 and the refusal prompt 1, hence a size of 2.
                ASSERT_EQ(p.prompts.size(), 2u);
                EXPECT_EQ(p.prompts[1].text, admin::kDirectAccessRefused);
                return;
            }
            auto* tables = qobject_cast<admin::TBazaF*>(form);
            ASSERT_NE(tables, nullptr);
            EXPECT_EQ(tables->AccessMode, 1);
            EXPECT_TRUE(tables->Tabela->active());
            EXPECT_GT(tables->ComboBox1->count(), 10);
        });
        EXPECT_EQ(p.problems(), "");
        // The next start finds no login row of the user.
        admin.exec(QStringLiteral("delete from konfiguracija.log"));
    }
}

// One window switches between AccessMode 1, the tables, and 2, the history. Three notes tell the
// filters apart: A1 and B1 have no dataset name and differ in user, A2 is the tester's and has
// one. No filter gives A1 and B1, the tester gives A1, and all tables give A1 and A2 but not B1.
TEST_P(ProgramSession, HistoryAndTableAccessAreOneWindowWithTheUserFilterAndAllTables)
{
    const int tester = testerRecord();
    addNote(tester, apptest::kTester, QString(), QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("A1"));
    addNote(tester + 100, QStringLiteral("drugi"), QString(), QStringLiteral("2024-03-01 09:05:00"), QStringLiteral("B1"));
    addNote(tester, apptest::kTester, QStringLiteral("MyFinDokum"), QStringLiteral("2024-03-01 09:10:00"),
            QStringLiteral("A2"));

    settings->setMasterPassword(testutil::RandomSecret());
    ui::ScriptedPrompter p;
    expectLoginAs(p, settings->masterPassword());
    runLoggedIn(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        // The table access first, then the history: the same window.
        window.menuItem(QStringLiteral("Direktanpristupbazamapodataka1"))->trigger();
        ASSERT_NE(qobject_cast<admin::TBazaF*>(databaseWindow(window)), nullptr);
        window.IstorijaAction->trigger();
        shell::TIstorijaF* form = databaseWindow(window);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->AccessMode, 2);
        EXPECT_EQ(form->CheckBox1->text(), QStringLiteral("sve tabele"));
        ASSERT_GE(form->ComboBox1->count(), 2);
        EXPECT_EQ(form->ComboBox1->itemText(0), QStringLiteral("svi korisnici"));

        auto documents = [form] {
            QStringList out;
            for (form->Istorija->first(); !form->Istorija->eof(); form->Istorija->next())
                out << form->Istorija->field(QStringLiteral("sifra")).asString();
            return out;
        };
        // Every user's notes without a dataset name (no other window is open).
        EXPECT_EQ(documents(), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
        EXPECT_EQ(shownCaptions(*form->DBGrid1), (QStringList{QStringLiteral("Naslov"), QStringLiteral("Korisnik"),
                                                              QStringLiteral("Vreme promene"), QStringLiteral("Promena"),
                                                              QStringLiteral("Dokument")}));
        // One user.
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QString::number(tester) + QStringLiteral(" - ")
                                                                   + apptest::kTester));
        EXPECT_EQ(documents(), QStringList{QStringLiteral("A1")});
        // Every table of that user, with the column "Tabela".
        form->CheckBox1->click();
        const QStringList all = documents();
        EXPECT_TRUE(all.contains(QStringLiteral("A1")) && all.contains(QStringLiteral("A2")));
        EXPECT_FALSE(all.contains(QStringLiteral("B1")));
        // The size is compared with a count from the table and not with 2, because the program's
        // own work under this user may have added notes of kind 1.
        EXPECT_EQ(all.size(), admin.scalar(QStringLiteral("select count(*) from konfiguracija.refreshtable where "
                                                          "vrsta=1 and usersifra=")
                                           + db::sql::text(QString::number(tester)))
                                  .toInt());
        EXPECT_TRUE(shownCaptions(*form->DBGrid1).contains(QStringLiteral("Tabela")));
        EXPECT_FALSE(shownCaptions(*form->DBGrid1).contains(QStringLiteral("Naslov")));

        // And back to the table access in the same window.
        window.menuItem(QStringLiteral("Direktanpristupbazamapodataka1"))->trigger();
        auto* tables = qobject_cast<admin::TBazaF*>(databaseWindow(window));
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(tables->AccessMode, 1);
        // The grid must show Tabela again and no longer Istorija. The static_cast is unchecked, so
        // it holds as long as the grid's model is a DatasetModel.
        EXPECT_EQ(static_cast<ui::DatasetModel*>(tables->DBGrid1->model())->dataset(), tables->Tabela);
    });
    EXPECT_EQ(p.problems(), "");
}

// The labels are expected to follow a change at the next activation, so the window is reactivated
// once after the firm switch and once after the option. KratkiSaveti is set to 0 before the start,
// which gives Label2 a hidden state to change from.
TEST_P(ProgramSession, TheWindowShowsTheNewFirmAndTheChangedTipsWhenItIsActiveAgain)
{
    // A second firm with a year of its own.
    admin.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, NazivFirme, MestoSedista) values "
                              "(2, '99902', 'Druga ustanova', 'Niš')"));
    // The firm's `record` is not given in the insert above, so it is selected from kor by number;
    // the firm row has to be there first.
    admin.exec(QStringLiteral("insert into konfiguracija.godine (Godina, Rec_Fir) select ")
               + db::sql::integer(apptest::firstYear()) + QStringLiteral(", record from konfiguracija.kor where broj=2"));
    testutil::ScratchDatabases second;
    second.create(schema::FirmYearDatabaseName(2, apptest::firstYear()), QStringLiteral("godina.sql"));
    admin.exec(QStringLiteral("update konfiguracija.opcije set KratkiSaveti=0"));

    ui::ScriptedPrompter p;
    expectLoginAs(p, apptest::kTesterPassword);
    p.expectModalRun(); // Ctrl+G
    runLoggedIn(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        window.show();
        activate(window);
        EXPECT_FALSE(window.Label1->text().contains(QStringLiteral("Druga ustanova")));
        // isVisibleTo asks whether the label would show if the window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(window.Label2->isVisibleTo(&window));

        // The trigger below blocks in the modal form, so the handler is registered first. locate
        // puts the firm dataset on number 2 before the button makes the current firm the active
        // one.
        apptest::whenModal<admin::TFirIGodF>([&podaci](admin::TFirIGodF& form) {
            ASSERT_TRUE(podaci.MyAktFirma->locate(QStringLiteral("Broj"), 2));
            form.BitBtn10->click(); // "Promena korisnika / posl. godine"
            form.BitBtn11->click(); // "Povratak"
        });
        window.PromenaAktFirmGodAction->trigger();
        EXPECT_EQ(podaci.session().ActiveFirmNumber, 2);
        reactivate(window);
        EXPECT_EQ(window.Label1->text(),
                  QStringLiteral("Druga ustanova, Niš - %1. godina").arg(apptest::firstYear()));

        // The tips switched on (as the options window does): shown at the
        // next activation, without a new login.
        podaci.MyOpcije->edit();
        podaci.MyOpcije->field(QStringLiteral("KratkiSaveti")).setAsInteger(1);
        podaci.MyOpcije->post();
        reactivate(window);
        EXPECT_TRUE(window.Label2->isVisibleTo(&window));
        window.hide();
    });
    EXPECT_EQ(p.problems(), "");
}

void type(QLineEdit* edit, const QString& text)
{
    // The ASSERT returns from this helper and not from the test, so a missing field leaves a
    // failure and the caller goes on.
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    // setText emits textChanged but not textEdited, which Qt keeps for typing. The signal is sent
    // by hand so that whatever is connected to it, such as a look-up, runs as for a user.
    Q_EMIT edit->textEdited(text);
}

// The editions differ in one step. In Standard RegBroj is left empty at first: acceptFirm refuses
// with 2085 and stores no firm, and a second call with '777' succeeds. In ProgramBudget it is
// filled beforehand and the first call goes through. The names to look up are placed in the first
// firm's year database.
TEST_P(ProgramSession, TheFirmPageLooksUpItsNamesAndChecksEveryRequiredField)
{
    const QString year = yearDatabase();
    admin.exec(QStringLiteral("insert into ") + year
               + QStringLiteral(".mydirkorisnici (Sifra, Naziv, Sifrarnik) values ('99901', 'Dom zdravlja Zvezdara', "
                                "'Direktni korisnici')"));
    admin.exec(QStringLiteral("insert into ") + year
               + QStringLiteral(".zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values ('Opstine', '99016', "
                                "99016, '', 'Zvezdara')"));
    const bool standard = GetParam() == core::Edition::Standard;

    ui::ScriptedPrompter p;
    expectLoginAs(p, apptest::kTesterPassword);
    // The queue follows the order of appearance: login, administration form, in Standard the
    // message, then the year dialog. Rejecting that dialog leaves the new firm stored, as the
    // later query for NazivFirme shows.
    p.expectModalRun(); // the firm and year administration
    if (standard)
        p.expectMessage(); // 2085: the registration number is missing
    p.expectModal(QDialog::Rejected); // the year dialog of the new firm
    runLoggedIn(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        apptest::whenModal<admin::TFirIGodF>([&](admin::TFirIGodF& form) {
            form.newFirm();
            type(form.editOf(QStringLiteral("SifraDir")), QStringLiteral("99901"));
            type(form.editOf(QStringLiteral("SifraOpstine")), QStringLiteral("99016"));
            ASSERT_NE(form.editOf(QStringLiteral("NazivDir")), nullptr);
            ASSERT_NE(form.editOf(QStringLiteral("Naziv opstine")), nullptr);
            EXPECT_EQ(form.editOf(QStringLiteral("NazivDir"))->text(), QStringLiteral("Dom zdravlja Zvezdara"));
            EXPECT_EQ(form.editOf(QStringLiteral("Naziv opstine"))->text(), QStringLiteral("Zvezdara"));
            // The required fields, and the columns the firm table requires.
            for (const char* field : {"MaticniBroj", "SifraDelatnosti", "ZiroRacun", "PIB", "Telefoni", "Email"})
                type(form.editOf(QLatin1String(field)), QStringLiteral("12345"));
            if (!standard)
                type(form.editOf(QStringLiteral("RegBroj")), QStringLiteral("777"));
            form.acceptFirm();
            if (standard) {
                // Login, administration form and message make three prompts, so the message has
                // index 2; the year dialog has not come up yet.
                ASSERT_EQ(p.prompts.size(), 3u);
                EXPECT_EQ(p.prompts[2].caption, QStringLiteral("Greska (kod: 2085)"));
                EXPECT_EQ(admin.scalar(QStringLiteral("select count(*) from konfiguracija.kor where SifraDir='99901'"))
                              .toInt(),
                          0);
                type(form.editOf(QStringLiteral("RegBroj")), QStringLiteral("777"));
                form.acceptFirm();
            }
            // The firm takes the direct user's name.
            EXPECT_EQ(admin.scalar(QStringLiteral("select NazivFirme from konfiguracija.kor where SifraDir='99901'"))
                          .toString(),
                      QStringLiteral("Dom zdravlja Zvezdara"));
            // Leaving the form ends its modal loop, and with it the trigger that opened it
            // returns.
            form.goBack();
        });
        window.menuItem(QStringLiteral("Administracijadirektnihkorisnikaiposlovnihgodina1"))->trigger();
    });
    EXPECT_EQ(p.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Editions, ProgramSession,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
