// The request generation parameters dialog and the import options dialog:
// the checks of "| Prihvati" by mode, and the designed state of the import
// options after the other use.

#include "list_commands_world.h"

#include "requests/entry/GenerationParamsDialog.h"
#include "requests/entry/ImportOptionsDialog.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The dialogs tested here are kept per data module, so what one use leaves in them is what the
// next use finds. The tests below rely on that and run two uses in a row on the same dialog.
class RequestDialogs : public requesttest::ListCommandsWorld {
protected:
    void SetUp() override
    {
        // The dialogs are widgets, and Qt needs its application object before a widget is made, so
        // this comes before the rest of the set-up.
        testutil::widgetApp();
        ListCommandsWorld::SetUp();
    }
};

TEST_F(RequestDialogs, PaymentParametersAreCheckedForLengthDigitsAndExistenceInThatOrder)
{
    // This request is what makes 123456 a taken number in the cases below. Without it that case
    // would be accepted like 123457.
    addHeader(2, u"123456"_s);
    requests::TfrmBrenvik_HelpPregled& d = requests::TfrmBrenvik_HelpPregled::of(**w);
    // Asking twice for the same data module gives the same dialog object, not a fresh one.
    EXPECT_EQ(&d, &requests::TfrmBrenvik_HelpPregled::of(**w));
    d.cxLookupComboBox1->clear();
    d.cxLookupComboBox1->addItem(u"Uplata"_s, u"253"_s);
    d.HelpPregledMode = u"KreiranjePlac"_s;
    d.cxDateEdit1->setDate(QDate(2024, 3, 1));
    d.cxTextEdit1->setText(u"Zakup"_s);
    d.cxLookupComboBox1->setCurrentIndex(0);
    d.cxCheckBox2->setChecked(true);
    EXPECT_EQ(d.refusal(), u""_s);

    // With the box checked the dialog accepted without a number being entered here. Unchecked, the
    // number in cxTextEdit2 is checked as well.
    d.cxCheckBox2->setChecked(false);
    const struct {
        QString number;
        QString refusal;
    } cases[] = {
        {u"12345"_s, u"Dužina broja zahteva mora biti 6 karaktera."_s},
        {u"12345A"_s, u"Broj zahteva ne sme u sebi da sadrži karaktere koji nisu brojevi."_s},
        {u"123456"_s, u"Uneseni broj zahteva za plaćanje već postoji."_s},
        {u"123457"_s, u""_s},
    };
    // The order shows in the cases: 12345 fails on length alone, 12345A has six characters and so
    // gets as far as the digits check, and 123456 passes both and fails on existence.
    for (const auto& c : cases) {
        d.cxTextEdit2->setText(c.number);
        EXPECT_EQ(d.refusal(), c.refusal) << c.number.toStdString();
    }
    // The number left from the loop is the accepted 123457, so this refusal can come from the
    // emptied text alone.
    d.cxTextEdit1->clear();
    EXPECT_EQ(d.refusal(), u"Neko od polja nije popunjeno."_s);
}

TEST_F(RequestDialogs, AUseWithoutAModeAcceptsAtOnceAfterAPaymentUse)
{
    requests::TfrmBrenvik_HelpPregled& d = requests::TfrmBrenvik_HelpPregled::of(**w);
    d.HelpPregledMode = u"KreiranjePlac"_s;
    d.cxTextEdit1->clear();
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        EXPECT_EQ(d.showModal(), QDialog::Rejected);
    }
    // showModal empties the mode even when the dialog is rejected. Otherwise the next use, which
    // sets no mode, would still be refused for the empty cxTextEdit1.
    EXPECT_EQ(d.HelpPregledMode, u""_s);
    EXPECT_EQ(d.refusal(), u""_s);

    d.HelpPregledMode = u"ppp"_s;
    requests::TfrmBrenvik_HelpPregled::clearDate(d.cxDateEdit8);
    EXPECT_EQ(d.refusal(), u"Morate odabrati datum."_s);
    d.cxDateEdit8->setDate(QDate(2024, 3, 1));
    d.cxTextEdit7->clear();
    EXPECT_EQ(d.refusal(), u"Morate uneti broj."_s);
}

TEST_F(RequestDialogs, ImportOptionsAreAsDesignedAgainAfterTheCommitmentUse)
{
    requests::TUvozF& d = requests::TUvozF::of(**w);
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted);
        d.Edit1->setText(u"ignored"_s); // the use sets the field itself
        const std::optional<requests::ImportOptions> o = d.askForCommitmentPayments();
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(d.Label1->text(), u"Unesite br. zahteva za pr.obaveze:"_s);
        // The dialog is accepted at once, so the options hold what the use itself put in the
        // fields; the text set above is gone.
        EXPECT_EQ(o->edit, u""_s);
        EXPECT_TRUE(d.CheckBox2->isHidden());
    }
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted);
        const std::optional<requests::ImportOptions> o = d.askForRequests();
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(d.Label1->text(), u"Konto sedmice [7] za izvor finansiranja [04]:"_s);
        EXPECT_EQ(o->edit, u"791111"_s);
        EXPECT_TRUE(o->checkExisting);
        EXPECT_FALSE(o->deleteRequests || o->deletePartners || o->salaryRequests || o->postWithoutGenerating);
        // The commitment use hid this box on the shared dialog, so the ordinary use has to show it
        // again.
        EXPECT_FALSE(d.CheckBox2->isHidden());
        EXPECT_FALSE(d.CheckBox3->isHidden());
    }
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Rejected);
    EXPECT_FALSE(d.askForRequests().has_value());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
