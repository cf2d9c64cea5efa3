// How fields show their values on screen: dates in "dd.mm.yyyy", a moment
// with its time, a moment at midnight as the date it is.

#include "platform/db/DbError.h"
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

TEST(FieldDisplay, ATextThatIsNoValueIsRefusedInSerbian)
{
    const struct {
        const char* typed;
        db::FieldType type;
        const char* message;
    } cases[] = {
        {"Kragujevac", db::FieldType::DateTime, "'Kragujevac' nije ispravan datum i vreme (dd.mm.gggg čč:mm)."},
        {"32.13.2026", db::FieldType::Date, "'32.13.2026' nije ispravan datum (dd.mm.gggg)."},
        {"dvanaest", db::FieldType::Float, "'dvanaest' nije ispravan broj."},
        {"podne", db::FieldType::Time, "'podne' nije ispravno vreme (čč:mm:ss)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        try {
            db::format::parse(QString::fromUtf8(c.typed), c.type);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
