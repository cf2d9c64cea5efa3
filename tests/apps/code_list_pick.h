#pragma once

// Pressing a picker button of an entry form and transferring a row from the
// code list it opens, as the user does; what the messages said instead.

#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include "program_fixture.h"

#include <QApplication>
#include <QPushButton>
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

} // namespace programtest
