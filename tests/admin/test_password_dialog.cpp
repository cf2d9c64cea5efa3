// The password dialog accepts only a new password typed the same twice and
// never shows a password.

#include "platform/prompt/ScriptedPrompter.h"
#include "admin/PromSifreF.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// The dialog only compares the two new entries, with case counting: "Šifra" and "šifra" differ,
// while two empty ones are equal. It hands the current password on without judging it.
TEST(PasswordDialog, AcceptsOnlyEqualNewPasswordsWithoutAMessage)
{
    testutil::widgetApp();
    struct Case {
        QString current, fresh, confirm;
        bool accepted;
    };
    const Case cases[] = {
        {"staro", "novo1", "novo1", true},
        {"staro", "novo1", "novo2", false},
        {"staro", "novo1", "", false},
        {"staro", "Šifra", "šifra", false},
        {"", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresh.toStdString() + " / " + c.confirm.toStdString());
        // Nothing is expected of it, so a message on a mismatch would show up in its prompts.
        ui::ScriptedPrompter p;
        admin::TPromSifreF dialog;
        dialog.Edit1->setText(QStringLiteral("pera"));
        // Showing empties the password fields, so they are filled only afterwards. show() also
        // returns at once, which lets the test type and click without a modal loop.
        dialog.show();
        dialog.Edit2->setText(c.current);
        dialog.Edit3->setText(c.fresh);
        dialog.Edit4->setText(c.confirm);
        dialog.BitBtn1->click();
        // A mismatch leaves the dialog open and says nothing.
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.currentPassword(), c.current);
            EXPECT_EQ(dialog.newPassword(), c.fresh);
        }
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(p.prompts.empty());
    }
}

TEST(PasswordDialog, ShowingEmptiesThePasswordsWhichStayMaskedAndCancelRejects)
{
    testutil::widgetApp();
    admin::TPromSifreF dialog;
    dialog.Edit1->setText(QStringLiteral("pera"));
    dialog.show();
    dialog.Edit2->setText(QStringLiteral("a"));
    dialog.Edit3->setText(QStringLiteral("b"));
    dialog.Edit4->setText(QStringLiteral("c"));
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    // Shown again after Cancel, the same dialog must not bring back the three entries typed
    // before.
    dialog.show();
    for (QLineEdit* e : {dialog.Edit2, dialog.Edit3, dialog.Edit4}) {
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
        EXPECT_FALSE(e->styleSheet().contains(QStringLiteral("password-character"))) << e->objectName().toStdString();
    }
    // The user name survives the second showing, unlike the passwords, and cannot be edited.
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("pera"));
    EXPECT_TRUE(dialog.Edit1->isReadOnly());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
