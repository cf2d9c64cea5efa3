// Every number field of every window a module button or a menu item opens,
// in both editions, refuses a letter as it is typed.

#include "menu_walk_fixture.h"

#include "platform/db/Field.h"
#include "platform/ui/DbLineEdit.h"
#include "testutil/QtPrinters.h"

#include <QTest>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

class NumberFieldWalk : public menuwalk::MenuWalk {};

// A letter typed into a number field (a slip of the hand on the contract
// line's amounts) is refused at once, with no message and no English text,
// and the digit typed after it goes in; the field is left without a word.
TEST_P(NumberFieldWalk, ALetterTypedIntoANumberFieldIsRefusedAndTheNextKeyGoesIn)
{
    int walked = 0;
    for (const Opener& o : openers()) {
        for (QWidget* target : reopen(o)) {
            for (ui::DbLineEdit* edit : target->findChildren<ui::DbLineEdit*>()) {
                const db::Field* f = edit->field();
                if (!f || (f->type() != db::FieldType::Integer && f->type() != db::FieldType::Float)
                    || !edit->isEnabled() || edit->isReadOnly())
                    continue;
                const QString name = o.name + u'/' + target->windowTitle() + u'/' + edit->objectName() + u'/'
                    + edit->dataField();
                SCOPED_TRACE(name.toStdString());
                ++walked;
                menuwalk::CautiousPrompter prompter;
                edit->end(false);
                const QString before = edit->text();
                QTest::keyClicks(edit, u"A"_s);
                EXPECT_EQ(edit->text(), before) << "the letter went in";
                QTest::keyClicks(edit, u"5"_s);
                EXPECT_EQ(edit->text(), before + u'5') << "the key after the letter was lost";
                // Leaving the field may bring the form's own word on the
                // number (a code of the wrong length); never one on the letter.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit, &out);
                for (const QString& m : prompter.messages) {
                    EXPECT_FALSE(m.contains(before + u'A')) << m.toStdString();
                    EXPECT_FALSE(m.contains(u"valid"_s) || m.contains(u"integer"_s)) << m.toStdString();
                }
            }
        }
    }
    EXPECT_GT(walked, 500) << "the walk reached the number fields";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, NumberFieldWalk,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
