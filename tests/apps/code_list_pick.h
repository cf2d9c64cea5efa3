#pragma once

// Pressing a picker button of an entry form and transferring a row from the
// code list it opens, as the user does; what the messages said instead.

#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include "program_fixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace programtest {

/// Presses `button` and, in the list it opens (TUniver1F, or TUniver2F with
/// `twoLevel`), transfers the row of `code` (none found: leaves the list);
/// with `opens` false a message is expected in place of the list. The
/// messages shown.
inline QStringList PickFromList(QPushButton* button, const QString& code, bool twoLevel = false, bool opens = true)
{
    ui::ScriptedPrompter p;
    if (opens) {
        p.expectModalRun();
        QTimer::singleShot(0, [code, twoLevel] {
            QWidget* shown = QApplication::activeModalWidget();
            auto* one = qobject_cast<codelists::TUniver1F*>(shown);
            auto* two = qobject_cast<codelists::TUniver2F*>(shown);
            ASSERT_TRUE(twoLevel ? two != nullptr : one != nullptr);
            db::Dataset* list = twoLevel ? two->UniverSource() : one->list();
            QPushButton* transfer = twoLevel ? two->BitBtn8 : one->BitBtn8;
            if (!code.isEmpty() && list->locate(QStringLiteral("Sifra"), QVariantList{code}))
                transfer->click();
            else
                shown->close();
        });
    } else {
        p.expectMessage();
    }
    button->click();
    return messagesShown(p);
}

/// The captions of the columns the list `button` opens shows, the list
/// left without a choice.
inline QStringList PickerColumns(QPushButton* button)
{
    QStringList columns;
    ui::ScriptedPrompter p;
    p.expectModalRun();
    QTimer::singleShot(0, [&columns] {
        auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
        if (!picker) {
            ADD_FAILURE() << "no list opened";
            if (QWidget* shown = QApplication::activeModalWidget())
                shown->close();
            return;
        }
        QAbstractItemModel* m = picker->DBGrid1->model();
        for (int c = 0; m && c < m->columnCount(); ++c)
            if (!picker->DBGrid1->isColumnHidden(c))
                columns << m->headerData(c, Qt::Horizontal).toString();
        picker->reject();
    });
    button->click();
    EXPECT_EQ(p.problems(), "");
    return columns;
}

} // namespace programtest
