// The export options of the Treasury exports in the generation parameters
// dialog: which fields each export shows and starts from, and what it reads.

#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "testutil/PodaciWorld.h"
#include "testutil/WidgetApp.h"
#include "treasury/ExportOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using requests::TfrmBrenvik_HelpPregled;
using treasury::ExportOptionsUse;

namespace {

// Drives the generation parameters dialog from inside its own modal run. ask() schedules an
// answer, lets AskExportOptions open the dialog, and returns the options read from it, or an empty
// optional after a cancel. What was typed can survive from one ask() to the next within a test, so
// the order of the calls matters: later calls check what earlier ones left behind.
class ExportOptions : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget exists, so this comes before the
        // world and the login.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        w = &login(1, u"admin"_s, u"Ana Admin"_s);
    }

    /// Runs the dialog for `use`; `answer` sees it as prepared, fills it and
    /// closes it (accepting unless it says otherwise).
    std::optional<treasury::ExportOptions> ask(ExportOptionsUse use, core::Edition edition,
                                               const std::function<bool(TfrmBrenvik_HelpPregled&)>& answer)
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        TfrmBrenvik_HelpPregled& d = TfrmBrenvik_HelpPregled::of(**w);
        // The zero timer fires once an event loop turns, which here is the modal run that
        // AskExportOptions starts below. Capturing by reference works because ask() is still on
        // the stack at that moment.
        QTimer::singleShot(0, &d, [&] {
            // Copied while the dialog is open, so that a test can check the prepared mode after
            // the run has ended.
            mode = d.HelpPregledMode;
            if (answer(d))
                d.Label4->click();
            else
                d.Label5->click();
        });
        return treasury::AskExportOptions(**w, use, edition);
    }

    podacitest::Workstation* w = nullptr;
    QString mode;
};

TEST_F(ExportOptions, TheCommitmentsFormatStartsFromPO07AndReadsEveryField)
{
    const auto options = ask(ExportOptionsUse::SpiriCommitments, core::Edition::ProgramBudget, [](auto& d) {
        EXPECT_FALSE(d.Panel4->isHidden());
        EXPECT_TRUE(d.Panel1->isHidden());
        EXPECT_EQ(d.Label18->text(), u"Dodatne informacije"_s);
        EXPECT_EQ(d.cxCheckBox1->text(), u"Čekirajte ovo polje ukoliko je status obaveze HITAN"_s);
        EXPECT_EQ(d.cxComboBox3->currentText(), u"PO07"_s);
        EXPECT_FALSE(d.cxComboBox3->isHidden());
        EXPECT_FALSE(d.cxTextEdit10->isHidden());
        EXPECT_TRUE(d.cxDateEdit3->isHidden());
        d.cxCheckBox1->setChecked(true);
        // The date field is hidden until this box is ticked, so the tick has to come before the
        // date is filled in.
        d.cxCheckBox3->setChecked(true);
        EXPECT_FALSE(d.cxDateEdit3->isHidden()) << "ticking shows the date";
        d.cxDateEdit3->setDate(QDate(2024, 5, 6));
        d.cxComboBox3->setEditText(u"PO05"_s);
        d.cxTextEdit10->setText(u"97"_s);
        d.cxTextEdit6->setText(u"12-345"_s);
        return true;
    });
    EXPECT_EQ(mode, u"EksportZaht"_s);
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->urgent);
    EXPECT_EQ(options->changedDate, QDate(2024, 5, 6));
    EXPECT_EQ(options->reasonCode, u"PO05"_s);
    EXPECT_EQ(options->model, u"97"_s);
    EXPECT_EQ(options->reference, u"12-345"_s);
    EXPECT_FALSE(options->withoutSubCodes);

    // Payments keep the reference the dialog was left with, and start unticked.
    const auto payments = ask(ExportOptionsUse::Payments, core::Edition::ProgramBudget, [](auto& d) {
        EXPECT_EQ(d.cxCheckBox1->text(), u"Čekirajte ovo polje ukoliko je status zahteva za plaćanje HITAN"_s);
        EXPECT_EQ(d.cxCheckBox3->text(), u"Promenite datum isplate"_s);
        EXPECT_FALSE(d.cxCheckBox1->isChecked());
        EXPECT_FALSE(d.cxCheckBox3->isChecked());
        EXPECT_TRUE(d.cxComboBox3->isHidden());
        return true;
    });
    ASSERT_TRUE(payments.has_value());
    EXPECT_EQ(payments->reference, u"12-345"_s);
    // 6 May 2024 was entered in the run before, but without the tick no date is handed over.
    EXPECT_FALSE(payments->changedDate.has_value());
    // PO05 was typed in the run before; with the combo box hidden the result carries the starting
    // code instead.
    EXPECT_EQ(payments->reasonCode, u"PO07"_s) << "payments have no reason code";
}

TEST_F(ExportOptions, TheStandardBatchAsksOnlyWhatItWrites)
{
    const auto options = ask(ExportOptionsUse::BatchCommitments, core::Edition::Standard, [](auto& d) {
        EXPECT_EQ(d.cxCheckBox8->text(), u"Ne eksportovati podšifre"_s);
        EXPECT_TRUE(d.cxLookupComboBox8->isHidden());
        EXPECT_TRUE(d.cxTextEdit6->isHidden());
        EXPECT_TRUE(d.cxComboBox3->isHidden());
        d.cxCheckBox8->setChecked(true);
        // Written into a hidden field on purpose: if reading ignored visibility, this text would
        // come back as the reference.
        d.cxTextEdit6->setText(u"left over"_s);
        return true;
    });
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->withoutSubCodes);
    EXPECT_EQ(options->reference, QString()) << "a hidden field is not read";

    // Restitution hides the sub-code box and starts from empty fields.
    const auto restitution = ask(ExportOptionsUse::Restitution, core::Edition::ProgramBudget, [](auto& d) {
        EXPECT_TRUE(d.cxCheckBox8->isHidden());
        // The run before left text in this field, so an empty one shows that Restitution clears it
        // while Payments keeps it.
        EXPECT_TRUE(d.cxTextEdit6->text().isEmpty());
        return true;
    });
    ASSERT_TRUE(restitution.has_value());
    // The box was ticked in the run before, and being hidden now it must not count.
    EXPECT_FALSE(restitution->withoutSubCodes);

    // Returning false makes ask() click Label5 instead of Label4, and the optional comes back
    // empty.
    EXPECT_FALSE(ask(ExportOptionsUse::Payments, core::Edition::ProgramBudget, [](auto&) { return false; })
                     .has_value())
        << "cancelled";
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
