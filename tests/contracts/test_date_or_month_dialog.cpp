// The date or month chooser: what a date use and a month use show, the
// month a user accepts without ticking "mesecni", and the uses that follow
// one another on the one dialog.

#include "contracts/DateOrMonthDialog.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/WidgetApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using contracts::TfrmBrenvik_Izbor;

namespace {

// Googletest builds a new fixture, and so a new dialog, for each test. Within one test the same
// dialog is prepared and run several times, which is what lets a state left by one use show up in
// the next.
class DateOrMonthDialog : public ::testing::Test {
protected:
    // The application first, then the dialog.
    DateOrMonthDialog() : app_(testutil::widgetApp()), dialog() {}

    /// Shows the dialog; `work` acts on it while it runs, then "Prihvati".
    int accept(const std::function<void()>& work)
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        // Queued before showModal() because that call blocks: the zero timer fires once the
        // dialog's event loop runs, and a timer set after the call would come too late to close
        // it.
        QTimer::singleShot(0, [&] {
            work();
            dialog.BitBtn1->click();
        });
        const int result = dialog.showModal();
        EXPECT_EQ(p.problems(), "");
        return result;
    }

    // Members are built in the order declared here, whatever the initializer list says, and Qt
    // needs its QApplication before any widget exists.
    QApplication& app_;
    TfrmBrenvik_Izbor dialog;
};

TEST_F(DateOrMonthDialog, AMonthAcceptedWithoutMesecniIsThePreselectedCurrentMonth)
{
    struct Case {
        const char* what;
        bool tick;
        int chosen; ///< list position chosen while ticked, -1 none
        int month;
    };
    // List positions count from 0, so position 1 is February, month 2. The third case follows it
    // on the same dialog and expects 9 again, so prepareMonth() has to reselect the month of its
    // date.
    const Case cases[] = {
        {"not ticked: the list stays hidden", false, -1, 9},
        {"ticked, another month chosen", true, 1, 2},
        {"ticked again, nothing chosen: the preselection", true, -1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box keeps its tick between uses and click() toggles it, so without this the third
        // case would start ticked and its click would untick it.
        dialog.CheckBox1->setChecked(false);
        dialog.prepareMonth(QDate(2026, 9, 14));
        EXPECT_EQ(accept([&] {
                      EXPECT_FALSE(dialog.Panel1->isVisible()) << "no date in a month use";
                      EXPECT_TRUE(dialog.Panel3->isVisible());
                      EXPECT_FALSE(dialog.ComboBox1->isVisible());
                      if (c.tick)
                          dialog.CheckBox1->click();
                      EXPECT_EQ(dialog.ComboBox1->isVisible(), c.tick);
                      EXPECT_EQ(dialog.Label2->isVisible(), c.tick);
                      if (c.chosen >= 0)
                          dialog.ComboBox1->setCurrentIndex(c.chosen);
                  }),
                  QDialog::Accepted);
        EXPECT_EQ(dialog.chosenMonth(), c.month);
        EXPECT_EQ(dialog.monthly(), c.tick);
    }
}

TEST_F(DateOrMonthDialog, ADateUseAfterAMonthUseShowsItsDateAndTheBoxKeepsItsState)
{
    dialog.prepareMonth(QDate(2026, 3, 1));
    accept([&] { dialog.CheckBox1->click(); });
    dialog.prepareDate(u"Datum placanja:"_s, QDateTime(QDate(2026, 5, 20), QTime(10, 30)));
    accept([&] {
        EXPECT_TRUE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Panel3->isVisible());
        EXPECT_EQ(dialog.Label1->text(), u"Datum placanja:"_s);
    });
    EXPECT_EQ(dialog.chosenDate(), QDate(2026, 5, 20));
    dialog.prepareMonth(QDate(2026, 3, 1));
    EXPECT_TRUE(dialog.CheckBox1->isChecked()) << "\"mesecni\" keeps its state between uses";

    // accept() presses BitBtn1 in every run, so leaving through the other button needs a prompter
    // and timer of its own.
    ui::ScriptedPrompter p;
    p.expectModalRun();
    QTimer::singleShot(0, [&] { dialog.BitBtn2->click(); });
    EXPECT_EQ(dialog.showModal(), QDialog::Rejected);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
