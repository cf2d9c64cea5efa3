// The firm and year form in first-run mode on a server without a catalogue:
// "Nova godina" loads the installation's schema, asks for the year in the
// year dialog and creates the first year; a cancelled dialog keeps the form
// open in first-run mode.

#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/FirstRun.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "admin/FirIGodF.h"

#include <QTimer>
#include "testutil/ServerSettings.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Read once for the whole program, so the databases dropped, the year expected in the dialog and
// the row looked up all mean the same year.
const int kYear = QDate::currentDate().year();

// Gives each test a server without catalogue or template and a connected podaci on which the test
// builds its own form. A second connection, admin, prepares the server and checks what the form
// wrote.
class FirstRunForm : public ::testing::Test {
protected:
    // The order matters: admin must be connected before dropAll can use it, and the databases must
    // be gone before ConnectServer, or a catalogue left by an earlier run would make this no first
    // run.
    void SetUp() override
    {
        testutil::widgetApp();
        testutil::connectAdmin(admin);
        dropAll();
        ASSERT_TRUE(dir.isValid());
        settings = podacitest::serverSettings(dir.path());
        const QString server = testutil::serverParams().host;
        session.ServerName = server;
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
        ASSERT_TRUE(podaci->ConnectServer(QStringLiteral("root"), server));
    }

    void TearDown() override
    {
        // Goes first, so that nothing of the program under test outlives the databases it worked
        // on.
        podaci.reset();
        dropAll();
    }

    // Runs before and after each test; "if exists" lets it pass over databases that a cancelled or
    // refused attempt never created.
    void dropAll()
    {
        for (const QString& d : {QStringLiteral("konfiguracija"), QStringLiteral("praznagodina"),
                                 schema::FirmYearDatabaseName(1, kYear), schema::FirmYearDatabaseName(1, kYear - 1)})
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    qint64 count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    // Members are destroyed in reverse order, so podaci must stay last: it is built from session
    // and settings, and settings from the path of dir.
    db::Connection admin;
    QTemporaryDir dir;
    std::unique_ptr<shell::Settings> settings;
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
};

TEST_F(FirstRunForm, NewYearCreatesTheCatalogueAndTheFirstYearOrWaitsWhenCancelled)
{
    admin::TFirIGodF form(*podaci);
    form.prepare(admin::TFirIGodF::Mode::FirstRun);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sorvane Telvanor 3 - Promena korisnika i poslovne godine"));
    for (QPushButton* b : {form.BitBtn8, form.BitBtn3, form.BitBtn9, form.BitBtn5, form.BitBtn6})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(form.BitBtn2->isEnabled());

    {
        // The block ends this prompter before the next one is made, so each attempt is checked
        // against its own script.
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        form.newYear();
        EXPECT_EQ(p.problems(), "");
        // Zero is both QDialog::Rejected and the result of a dialog nobody has closed, so the mode
        // is checked as well.
        EXPECT_EQ(form.result(), 0);
        EXPECT_EQ(form.mode(), admin::TFirIGodF::Mode::FirstRun);
        // The query needs the catalogue's table to exist, so it shows that the schema was loaded
        // although no year was written.
        EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
    }

    // The catalogue the first attempt loaded stays; the second attempt goes
    // on from the year dialog.
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    form.newYear();
    EXPECT_EQ(p.problems(), "");
    // Fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("TOtvaranjeGodineF"));
    EXPECT_EQ(form.OtvaranjeGodine->Edit1->text(), QString::number(kYear)) << "the calendar year is proposed";
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(podaci->konfig.isConnected());
    EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine where rec_fir=84 and godina=")
                    + db::sql::integer(kYear)),
              1);
    // Compared with the template's own count, so the check holds when the schema gains or loses
    // tables.
    EXPECT_EQ(count(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                    + db::sql::text(schema::FirmYearDatabaseName(1, kYear))),
              count(QStringLiteral("select count(*) from information_schema.tables where table_schema='praznagodina'")));
}

TEST_F(FirstRunForm, TheFirmNameIsStoredInLatinAndACharacterOutsideTheCodePageIsRefusedWithNothingWritten)
{
    admin::TFirIGodF form(*podaci);
    form.prepare(admin::TFirIGodF::Mode::FirstRun);
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted);
        p.expectMessage();
        // Typed before newYear because the scripted modal is only answered, never run. The
        // Cyrillic letters have Latin counterparts; the Omega is what must be refused.
        form.OtvaranjeGodine->DBEdit1->setText(QStringLiteral("Skola Ђорђе Ω"));
        form.newYear();
        EXPECT_EQ(p.problems(), "");
        // The dialog comes first and the refusal second, so entry 1 is the message.
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, core::OutsideCodePageMessage(QStringLiteral("Naziv firme"), QStringLiteral("Ω")));
        EXPECT_EQ(form.mode(), admin::TFirIGodF::Mode::FirstRun) << "the form waits for another name";
        EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
        // In LIKE the question mark is an ordinary character; it is what a failed conversion to
        // the code page typically leaves in place of a letter.
        EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.kor where NazivFirme like '%?%'")), 0);
    }
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    form.OtvaranjeGodine->DBEdit1->setText(QStringLiteral("Škola Ђорђе Јовановић"));
    form.newYear();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Š stays as typed while the Cyrillic is transliterated, so Ђорђе becomes Đorđe. Without a
    // where clause, the query relies on the firm being the only one.
    EXPECT_EQ(admin.scalar(QStringLiteral("select NazivFirme from konfiguracija.kor")).toString(),
              QStringLiteral("Škola Đorđe Jovanović"));
}

TEST_F(FirstRunForm, TheDirectUserCodeTypedWithTheYearBecomesTheFirmsDirectUserUnderTheFirmsName)
{
    admin::TFirIGodF form(*podaci);
    form.prepare(admin::TFirIGodF::Mode::FirstRun);
    {
        // A code that is not five digits is refused in the dialog (run for real).
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage();
        admin::TOtvaranjeGodineF* dialog = form.OtvaranjeGodine;
        // Queued before newYear, which blocks while the dialog runs; the dialog's own event loop
        // then fires the timer. Three digits must bring the expected message and leave the dialog
        // open, so reject() is needed to let newYear return.
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->DBEdit1->setText(QStringLiteral("Dom zdravlja"));
            dialog->Edit2->setText(QStringLiteral("123"));
            dialog->BitBtn1->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->Edit2->isVisible());
            dialog->reject();
        });
        form.newYear();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(count(QStringLiteral("select count(*) from konfiguracija.godine")), 0);
    }
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    form.OtvaranjeGodine->DBEdit1->setText(QStringLiteral("Dom zdravlja"));
    // The leading zero shows that the code is kept as text: stored as a number it would come back
    // as 1234.
    form.OtvaranjeGodine->Edit2->setText(QStringLiteral("01234"));
    form.newYear();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(admin.scalar(QStringLiteral("select SifraDir from konfiguracija.kor")).toString(), QStringLiteral("01234"));
    // Joins three columns into one value, so a single comparison checks the code, the firm's name
    // as the user's name, and the group. A NULL in any of them would make the whole result NULL
    // and fail.
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(Sifra, '|', Naziv, '|', Sifrarnik) from ")
                           + schema::FirmYearDatabaseName(1, kYear) + QStringLiteral(".mydirkorisnici"))
                  .toString(),
              QStringLiteral("01234|Dom zdravlja|Direktni korisnici"));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
