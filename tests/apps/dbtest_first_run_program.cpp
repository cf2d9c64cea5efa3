// The first start on an empty server through the program's own first-run
// hook: the firm and year window leads the way (its guide shown, "Nova
// godina" the default button, every button captioned, the buttons of the
// first-run row disabled), "Novi korisnik" leads into the same set-up
// instead of failing on the missing catalogue, and the year dialog wants
// the first firm's name, which the firm row and every user's current firm
// then carry.

#include "apps/common/ProgramHooks.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/FirstRun.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "admin/FirIGodF.h"
#include "requests/posting/PostingDialogParts.h"
#include "requests/posting/ZahtKnjF.h"
#include "testutil/ServerSettings.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const int kYear = QDate::currentDate().year();
const QString kFirm = QStringLiteral("Ministarstvo za primer „Južni Banat”");

class FirstRunProgram : public ::testing::TestWithParam<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        admin.setAutoCommit(true);
        admin.setParams(testutil::serverParams());
        admin.connect();
        dropAll();
        ASSERT_TRUE(dir.isValid());
        settings = podacitest::serverSettings(dir.path());
        session.ServerName = testutil::serverParams().host;
        policy = std::make_unique<edition::Policy>(GetParam());
        podaci = std::make_unique<shell::TPodaciF>(session, *settings);
        window = std::make_unique<shell::TGlavnaF>(*policy, session, *settings);
        window->setPodaci(podaci.get());
        ASSERT_TRUE(podaci->ConnectServer(QStringLiteral("root"), session.ServerName));
    }

    void TearDown() override
    {
        window.reset();
        podaci.reset();
        dropAll();
    }

    void dropAll()
    {
        for (const QString& d : {QStringLiteral("konfiguracija"), QStringLiteral("praznagodina"),
                                 schema::FirmYearDatabaseName(1, kYear), schema::FirmYearDatabaseName(1, kYear - 1)})
            admin.exec(QStringLiteral("drop database if exists ") + db::sql::identifier(d));
    }

    db::Connection admin;
    QTemporaryDir dir;
    std::unique_ptr<shell::Settings> settings;
    shell::Session session;
    std::unique_ptr<edition::Policy> policy;
    std::unique_ptr<shell::TPodaciF> podaci;
    std::unique_ptr<shell::TGlavnaF> window;
};

TEST_P(FirstRunProgram, NewFirmLeadsThroughTheSetUpAndTheFirmGetsItsName)
{
    const shell::StartupHooks hooks = app::ProgramHooks();
    ASSERT_TRUE(hooks.firstRun);

    bool yearDialogStayedWithoutName = false;
    QTimer::singleShot(0, window.get(), [&] {
        auto* form = window->findChild<admin::TFirIGodF*>();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->FirstRunHint->isVisible());
        EXPECT_TRUE(form->FirstRunHint->text().contains(QStringLiteral("„Nova godina”")));
        EXPECT_TRUE(form->BitBtn2->isDefault());
        for (QPushButton* b : form->findChildren<QPushButton*>())
            EXPECT_FALSE(b->text().trimmed().isEmpty()) << b->objectName().toStdString();
        for (QPushButton* b : {form->BitBtn8, form->BitBtn3, form->BitBtn9, form->BitBtn5, form->BitBtn6, form->BitBtn4})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(form->BitBtn1->isEnabled());
        EXPECT_TRUE(form->BitBtn2->isEnabled());
        // The window fits a 1366x768 screen with its task bar.
        EXPECT_LE(form->height(), 700);
        EXPECT_LE(form->minimumSizeHint().height(), 700);
        EXPECT_LE(form->width(), 1366);

        admin::TOtvaranjeGodineF* year = form->OtvaranjeGodine;
        QTimer::singleShot(0, year, [&, year] {
            EXPECT_FALSE(year->DBEdit1->isReadOnly());
            EXPECT_EQ(year->Edit1->text(), QString::number(kYear));
            year->BitBtn1->click(); // no name yet: the dialog stays
            yearDialogStayedWithoutName = year->isVisible();
            year->DBEdit1->setText(kFirm);
            year->BitBtn1->click();
        });
        form->BitBtn1->click(); // "Novi korisnik"
    });
    ui::ScriptedPrompter p;
    p.expectModalRun(); // the firm and year window
    p.expectModalRun(); // the year dialog
    hooks.firstRun(*podaci, *window);
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(yearDialogStayedWithoutName);
    EXPECT_FALSE(session.TerminateRequested);

    db::Connection& c = admin;
    EXPECT_EQ(c.scalar(QStringLiteral("select NazivFirme from konfiguracija.kor where Record=84")).toString(), kFirm);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from konfiguracija.korisnici where TrenAktFirmNaziv<>")
                       + db::sql::text(kFirm))
                  .toInt(),
              0);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from konfiguracija.godine where rec_fir=84 and godina=")
                       + db::sql::integer(kYear))
                  .toInt(),
              1);

    // The program goes on to the catalogue and the login: the users' current
    // firm is named.
    ASSERT_TRUE(podaci->ConnectConfig(QStringLiteral("root"), session.ServerName));
    ASSERT_TRUE(podaci->OpenSessionTables());
    ASSERT_FALSE(podaci->MyKorisnici->isEmpty());
    EXPECT_EQ(podaci->MyKorisnici->field(QStringLiteral("TrenAktFirmNaziv")).asString(), kFirm);

    // The new year's posting dialog offers the change types of the postings,
    // the calculation and the payment of requests first.
    db::Connection year;
    year.setAutoCommit(true);
    year.setParams(testutil::serverParams(schema::FirmYearDatabaseName(1, kYear)));
    year.connect();
    requests::TZahtKnjF dialog(*podaci, window.get());
    requests::FillDocumentCodeCombo(year, dialog.ComboBox3, 0);
    requests::FillDocumentCodeCombo(year, dialog.ComboBox4, 1);
    EXPECT_EQ(dialog.ComboBox3->currentText(), QStringLiteral("001X3 Obračun rashoda po zahtevima"));
    EXPECT_EQ(dialog.ComboBox4->currentText(), QStringLiteral("002X3 Plaćanje po zahtevima"));
    for (const char* code : {"003X3", "004X3", "014X3", "015X3", "016X3", "017X3", "055X3", "056X3"})
        EXPECT_GE(dialog.ComboBox3->findText(QLatin1String(code), Qt::MatchStartsWith), 0) << code;
    // Before the user has chosen, the payments and the commitments each
    // propose their own kind of posting.
    requests::FillDocumentCodeCombo(year, dialog.ComboBox4, requests::TZahtKnjF::LastPaymentJournalIndex,
                                    QStringLiteral("002X3"));
    EXPECT_EQ(dialog.ComboBox4->currentText(), QStringLiteral("002X3 Plaćanje po zahtevima"));
    requests::FillDocumentCodeCombo(year, dialog.ComboBox4, -1, QStringLiteral("003X3"));
    EXPECT_EQ(dialog.ComboBox4->currentText(), QStringLiteral("003X3 Preuzete obaveze"));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, FirstRunProgram,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const auto& param) {
                             return param.param == core::Edition::ProgramBudget ? std::string("ProgramBudget")
                                                                               : std::string("Standard");
                         });

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
