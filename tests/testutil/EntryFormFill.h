#pragma once

// Fills the request entry form as a user who wants it saved does: what the
// form shows of the header and is still empty.

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/entry/RequestEntryForm.h"

#include <QDate>
#include <QTest>

#include <gtest/gtest.h>

namespace testutil {

/// Every empty editor of the header that `form` shows and lets the user
/// change gets a value typed or chosen: a list's first entry, `date` in a
/// date, 97 in a number and "1" in a text.
inline void FillShownHeader(requests::TfrmBrenvik_Unos& form, const QDate& date)
{
    for (requests::EntryLookupBox* box : form.findChildren<requests::EntryLookupBox*>()) {
        if (!box->isVisibleTo(&form) || !box->isEnabled() || !box->dataSource() || !box->code().isEmpty())
            continue;
        for (int i = 0; i < box->count(); ++i)
            if (const QString code = box->itemData(i).toString(); !code.isEmpty()) {
                box->choose(code);
                break;
            }
    }
    for (ui::DbLineEdit* edit : form.findChildren<ui::DbLineEdit*>()) {
        if (!edit->isVisibleTo(&form) || edit->isReadOnly() || edit->isFieldReadOnly() || !edit->dataSource()
            || !edit->text().trimmed().isEmpty())
            continue;
        const db::Field* f = edit->dataSource()->findField(edit->dataField());
        ASSERT_NE(f, nullptr) << edit->objectName().toStdString();
        const bool isDate = f->type() == db::FieldType::Date || f->type() == db::FieldType::DateTime;
        const bool isNumber = f->type() == db::FieldType::Integer || f->type() == db::FieldType::Float;
        edit->setFocus();
        QTest::keyClicks(edit, isDate ? date.toString(QStringLiteral("dd.MM.yyyy"))
                               : isNumber ? QStringLiteral("97")
                                          : QStringLiteral("1"));
    }
}

} // namespace testutil
