// How fields show their values on screen: dates in "dd.mm.yyyy", a moment
// with its time, a moment at midnight as the date it is.

#include "platform/db/Field.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

TEST(FieldDisplay, DatesAndMomentsShowAsTheUserReadsThem)
{
    const struct {
        QVariant value;
        db::FieldType type;
        const char* shown;
    } cases[] = {
        {QDate(2026, 12, 20), db::FieldType::Date, "20.12.2026"},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), db::FieldType::DateTime, "14.12.2026"},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)), db::FieldType::DateTime, "14.12.2026 09:05:07"},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0, 1)), db::FieldType::DateTime, "14.12.2026 00:00:01"},
        {QVariant(), db::FieldType::DateTime, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString shown = db::format::displayText(c.value, c.type);
        EXPECT_EQ(shown.toStdString(), c.shown);
        // What is shown reads back as the same value.
        if (c.value.isValid()) {
            EXPECT_EQ(db::format::parse(shown, c.type), c.value);
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
