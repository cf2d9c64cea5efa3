#pragma once

// The real program on the test server: the start-up of one edition with the
// program's own hooks (app::ProgramHooks), the first run on an empty server,
// the login through the login form, and the test's body in place of the
// message loop, with the data module and the main window the start-up built.

#include "admin/FirIGodF.h"
#include "apps/common/ProgramHooks.h"
#include "platform/core/Edition.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/FirstRun.h"
#include "shell/GlavnaF.h"
#include "shell/PasswordHash.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "testutil/ServerSettings.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace apptest {

/// The name of an edition in the names of parameterised tests.
inline std::string editionName(const ::testing::TestParamInfo<core::Edition>& info)
{
    return info.param == core::Edition::ProgramBudget ? "ProgramBudget" : "Standard";
}

/// The year the first run opens: the one the year dialog proposes.
inline int firstYear()
{
    return QDate::currentDate().year();
}

/// The program user the logged-in tests work as: an administrator with a
/// password of its own.
inline const QString kTester = QStringLiteral("tester");
inline const QString kTesterPassword = QStringLiteral("tajna-1");

/// The count of program runs ended so far: a hook queued during one run
/// does nothing once that run is over.
inline int& endedRuns()
{
    static int ended = 0;
    return ended;
}

/// Runs `work` on the modal dialog of class Dialog as soon as it runs (the
/// start-up turns the event loop before, for its splash); a failed
/// expectation inside `work` is reported, and the dialog is closed if `work`
/// left it open, so that the test goes on. Once the test has failed fatally
/// the hook only closes the dialog, and once the run it was queued in has
/// ended (ProgramRun::start returned) it touches nothing at all: what `work`
/// refers to may be gone.
///
/// The hook looks for the dialog at each turn of the event loop for its first
/// `quickLooks` looks (a dialog that opens at once), then every few
/// milliseconds until the run ends: it waits for the dialog however long the
/// program takes to open it, and it never keeps the processor busy meanwhile
/// (a hook that looked at every turn took the processor from the server the
/// program waited for).
template <class Dialog>
void whenModal(std::function<void(Dialog&)> work, int quickLooks = 100)
{
    const int run = endedRuns();
    QTimer::singleShot(quickLooks > 0 ? 0 : 5, [work, quickLooks, run] {
        if (run != endedRuns())
            return;
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenModal<Dialog>(work, quickLooks - 1);
            return;
        }
        if (!::testing::Test::HasFatalFailure()) {
            try {
                work(*dialog);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        ASSERT_TRUE(dir.isValid());
        admin.setAutoCommit(true);
        admin.setParams(testutil::serverParams());
        admin.connect();
        dropAll();
        settings = podacitest::serverSettings(dir.path());
    }

    void TearDown() override { dropAll(); }

    /// Drops the catalogue, the template and every firm-year database.
    void dropAll()
    {
        static const QRegularExpression firmYear(QStringLiteral("^kor\\d+god\\d+$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const db::ResultSet rs = admin.query(QStringLiteral("show databases"));
        for (const auto& row : rs.rows) {
            const QString name = row[0].toString();
            if (name.compare(QStringLiteral("konfiguracija"), Qt::CaseInsensitive) == 0
                || name.compare(QStringLiteral("praznagodina"), Qt::CaseInsensitive) == 0 || firmYear.match(name).hasMatch())
                admin.exec(QStringLiteral("drop database ") + db::sql::identifier(name));
        }
    }

    /// Starts the program; `loop` runs in place of the message loop.
    int start(core::Edition edition, const shell::MainLoop& loop)
    {
        // Also when the run ends by an exception.
        struct Ended {
            ~Ended() { ++endedRuns(); }
        } ended;
        return shell::StartProgram(edition, *settings, app::ProgramHooks(), loop);
    }

    /// The first start on the empty server: the first-run form, whose "Nova
    /// godina" creates the catalogue and the proposed year; the login that
    /// follows is left unanswered. With `firmName` the year dialog runs and
    /// the name is typed into it, as a user does; without, the dialog is
    /// answered unseen and the firm stays without a name.
    void firstStart(core::Edition edition, const QString& firmName = QString())
    {
        ui::ScriptedPrompter p;
        p.expectModalRun(); // the first-run form
        if (firmName.isEmpty())
            p.expectModal(QDialog::Accepted); // its year dialog, the year proposed
        else
            p.expectModalRun();
        p.expectModal(QDialog::Rejected); // the login
        whenModal<admin::TFirIGodF>([firmName](admin::TFirIGodF& form) {
            if (!firmName.isEmpty())
                whenModal<admin::TOtvaranjeGodineF>([firmName](admin::TOtvaranjeGodineF& dialog) {
                    EXPECT_EQ(dialog.Edit1->text(), QString::number(firstYear()));
                    dialog.DBEdit1->setText(firmName);
                    dialog.BitBtn1->click();
                });
            form.newYear();
        });
        start(edition, [](shell::TPodaciF&, shell::TGlavnaF&) { return 0; });
        ASSERT_EQ(p.problems(), "");
        ASSERT_EQ(admin.scalar(QStringLiteral("select count(*) from konfiguracija.godine where godina=")
                               + db::sql::integer(firstYear()))
                      .toInt(),
                  1);
    }

    /// Adds the administrator kTester, last at work in the first run's firm and year.
    void addTester()
    {
        admin.exec(QStringLiteral("insert into konfiguracija.korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, "
                                  "Rola, Administrator, SamoSvoje, TrenAktGod, TrenAktFirm, TrenAktFirmNaziv) "
                                  "select ")
                   + db::sql::text(kTester) + u',' + db::sql::text(shell::HashPassword(kTesterPassword))
                   + QStringLiteral(", 'Test Testic', 'administrator', 1, 0, g.godina, k.broj, k.nazivfirme "
                                    "from konfiguracija.kor k, konfiguracija.godine g where k.record=g.rec_fir"));
    }

    /// Starts the program; `body` runs in place of the message loop, once the
    /// login queued by expectLoginAs() (and whatever the body expects after it)
    /// reached the main window.
    void runLoggedIn(core::Edition edition, const std::function<void(shell::TPodaciF&, shell::TGlavnaF&)>& body)
    {
        bool ran = false;
        start(edition, [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
            ran = true;
            if (podaci.session().UserName != kTester) {
                ADD_FAILURE() << "the login did not succeed";
                return 0;
            }
            body(podaci, window);
            return 0;
        });
        EXPECT_TRUE(ran) << "the start-up did not reach the main window";
    }

    QTemporaryDir dir;
    std::unique_ptr<shell::Settings> settings;
    db::Connection admin;
};

/// Queues the login on `p`: the login form runs and kTester logs in with
/// `password`.
inline void expectLoginAs(ui::ScriptedPrompter& p, const QString& password)
{
    p.expectModalRun();
    whenModal<shell::TIdentifikacijaF>([password](shell::TIdentifikacijaF& form) {
        auto* window = qobject_cast<shell::TGlavnaF*>(form.parentWidget());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->podaci()->MyKorisnici->locate(QStringLiteral("KorisnickoIme"), kTester));
        // The password box is labelled for the user.
        const auto* label = form.findChild<QLabel*>(QStringLiteral("LabelSifra"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Šifra:"));
        EXPECT_EQ(label->buddy(), form.MaskEdit1);
        form.MaskEdit1->setText(password);
        form.accept_();
    });
}

} // namespace apptest
