// The trip of a closing document typed in the shared date-range dialog: a
// business trip keeps the dialog open until both moments and places are
// there in order, OK saves the document, cancel drops what was typed, and
// the dialog is given back as it was.

#include "compensations/CompensationDatasets.h"
#include "compensations/TripDialog.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"
#include "testutil/PodaciWorld.h"
#include "testutil/WidgetApp.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Runs the modal trip dialog against a real closing document and checks both the stored row and
// the state the dialog is left in. SetUp inserts the document by SQL, opens the datasets and
// stands on that document, because the dialog edits the current row. EditDocumentTrip blocks until
// the dialog closes, so each test first announces the expected prompts, then queues its typing and
// clicks on a zero timer, and only then makes the call.
class TripDialog : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, and both tests
        // construct a dialog.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const qint64 ana = addPartnerQuietly(u"Ana"_s, u"stalno zaposlen"_s);
        // Inserted before any dataset is opened, so the view finds the row at its first open and
        // needs no refresh.
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
                   "BrojDokumenta, Brojugovora, Konto, PEK, IzF, PIF, SP, DatumIsplate, mesec) values ("_s
                   + db::sql::integer(ana) + u", 'Z1', 'put', 1, 1, '1', '', '', '', '', '', '2024-04-05', 4)"_s);
        // Must be read before another insert on this connection replaces the value.
        document = static_cast<qint64>(admin.lastInsertId());
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.CompensationKind = u"put"_s;
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        ds(u"Zap"_s).open();
        // The employee is made current before the documents are opened, since the document is
        // looked up under him.
        ASSERT_TRUE(ds(u"Zap"_s).locate(u"Record"_s, ana));
        ds(u"NaknTrZatv"_s).setFilter(u"vrstaNaknade='put'"_s);
        ds(u"NaknTrZatv"_s).open();
        ASSERT_TRUE(ds(u"NaknTrZatv"_s).locate(u"Record"_s, document));
    }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }
    qint64 document = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(TripDialog, ABusinessTripIsSavedOnlyWithBothMomentsAndPlacesInOrder)
{
    shell::TOdDoF dialog;
    db::Dataset& doc = ds(u"NaknTrZatv"_s);
    ui::ScriptedPrompter p;
    // The run of the dialog takes the first place in the script, so the two messages are prompts 1
    // and 2 below.
    p.expectModalRun();
    p.expectMessage();
    p.expectMessage();
    QStringList shown;
    // Runs inside the dialog's own event loop. The captured locals live until the call returns,
    // and with the dialog as context the timer cannot fire after it is gone.
    QTimer::singleShot(0, &dialog, [&] {
        // Noted while the dialog is open and compared afterwards, because a child of a closed
        // dialog is never visible.
        shown = {dialog.windowTitle(), dialog.Panel1->isVisible() ? u"range"_s : QString(),
                 dialog.Panel13->isVisible() ? u"trip"_s : QString(), dialog.Panel3->isVisible() ? u"km"_s : QString()};
        doc.field(u"DatumOdl"_s).setValue(QDateTime(QDate(2024, 4, 12), QTime(7, 0)));
        doc.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(19, 0)));
        // The dates are already in the wrong order, the 12th to the 10th, but the first message is
        // about the place: empty fields are checked before the order.
        dialog.BitBtn1->click(); // no places
        doc.field(u"MestoOdl"_s).setValue(u"Beograd"_s);
        doc.field(u"MestoDol"_s).setValue(u"Nis"_s);
        dialog.BitBtn1->click(); // back before leaving
        doc.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 14), QTime(19, 0)));
        // The third click succeeds: a refused OK keeps the dialog open with everything typed so
        // far, so one corrected date is enough.
        dialog.BitBtn1->click();
    });
    EXPECT_TRUE(compensations::EditDocumentTrip(**w, dialog, doc));
    EXPECT_EQ(shown, (QStringList{u"Datum putovanja"_s, {}, u"trip"_s, {}}));
    ASSERT_EQ(p.prompts.size(), 3u);
    EXPECT_EQ(p.prompts[1].text, u"Niste popunili polje <Mesto odlaska>.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.prompts[2].text, u"Ne može biti [Odlazak] novijeg datuma od [Dolaska].\r\nOperacija otkazana."_s);
    EXPECT_EQ(admin.scalar(u"select concat_ws(' ', datumOdl, datumDol, MestoOdl, MestoDol) from "
                           "Kor1God2024.naknadestavke where Record="_s
                           + db::sql::integer(document))
                  .toString(),
              u"2024-04-12 07:00:00 2024-04-14 19:00:00 Beograd Nis"_s);
    // OK posted the row, so no edit is left pending on the dataset.
    EXPECT_EQ(doc.state(), db::Dataset::State::Browse);
    EXPECT_EQ(dialog.windowTitle(), u"Izaberite opseg"_s) << "given back as it was";
    EXPECT_TRUE(dialog.DialogMode.isEmpty());
    EXPECT_EQ(dialog.ChildS(), nullptr);
    // isHidden tells the panel's own setting; isVisible would be false for both panels now that
    // the dialog is closed.
    EXPECT_FALSE(dialog.Panel1->isHidden());
    EXPECT_TRUE(dialog.Panel13->isHidden());
}

TEST_F(TripDialog, CancelDropsWhatWasTypedAndAPrivateCarShowsItsKilometres)
{
    // The panels follow the session's kind, not the document's: the row itself was inserted as
    // put.
    w->session.CompensationKind = u"automobil"_s;
    shell::TOdDoF dialog;
    db::Dataset& doc = ds(u"NaknTrZatv"_s);
    ui::ScriptedPrompter p;
    p.expectModalRun();
    bool kilometres = false;
    QTimer::singleShot(0, &dialog, [&] {
        kilometres = dialog.Panel3->isVisible();
        doc.field(u"MestoOdl"_s).setValue(u"Beograd"_s);
        // Cancel is clicked with one place typed and no dates; no message was announced, so
        // leaving must not trigger the checks of OK.
        dialog.BitBtn2->click();
    });
    EXPECT_FALSE(compensations::EditDocumentTrip(**w, dialog, doc));
    EXPECT_TRUE(kilometres);
    EXPECT_EQ(doc.state(), db::Dataset::State::Browse);
    // The typed value was in the dataset's row, not just in the dialog, so the cancel has to reach
    // the dataset as well.
    EXPECT_TRUE(doc.field(u"MestoOdl"_s).asString().isEmpty()) << "nothing typed stays";
    EXPECT_TRUE(dialog.Panel3->isHidden());
    EXPECT_EQ(p.problems(), "");
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
