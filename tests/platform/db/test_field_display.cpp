// How fields show their values on screen: dates in "dd.mm.yyyy", a moment
// with its time, a moment at midnight as the date it is.

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/RawRows.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include <cstring>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Runs tables of sample values through the field formatting and decoding functions and compares
// the results exactly. Values are turned into display text and parsed back, so the two directions
// are held to each other. Texts that cannot be parsed must raise a database error with the whole
// message given. Text as the server sends it is decoded by field type, with fixed dates or Qt's
// own number parsing as the reference.
TEST(FieldDisplay, DatesAndMomentsShowAsTheUserReadsThem)
{
    // Only a time of exactly midnight is left out: one second past it is shown in full as
    // 00:00:01.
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
            // A moment shown without a time must parse back to midnight of that day, so
            // "14.12.2026" gives the DateTime value it came from. The invalid value is skipped
            // because its empty text stands for no value.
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
        {"Kragujevac", db::FieldType::DateTime,
         "'Kragujevac' nije ispravan datum i vreme. Upišite ih kao dd.mm.gggg čč:mm (na primer 15.03.2024 10:30)."},
        {"32.13.2026", db::FieldType::Date,
         "'32.13.2026' nije ispravan datum. Upišite datum kao dd.mm.gggg (na primer 15.03.2024)."},
        {"dvanaest", db::FieldType::Float,
         "'dvanaest' nije ispravan broj. Upišite broj ciframa, sa decimalnim zarezom (na primer 1.234,56)."},
        {"podne", db::FieldType::Time,
         "'podne' nije ispravno vreme. Upišite ga kao čč:mm:ss (na primer 10:30:00)."},
        {"AH-1", db::FieldType::Integer,
         "'AH-1' nije ceo broj. Upišite samo cifre (sa znakom minus ispred za negativan broj)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        try {
            db::format::parse(QString::fromUtf8(c.typed), c.type);
            // Reached only when parse() returns instead of throwing, which would otherwise let the
            // case pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(FieldDisplay, DatesAsTheServerSendsThemAndAnythingElse)
{
    const struct {
        const char* sent;
        QDate read;
    } cases[] = {
        {"2024-03-07", QDate(2024, 3, 7)},
        {"2024-12-31", QDate(2024, 12, 31)},
        {"0001-01-01", QDate(1, 1, 1)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2023-02-29", QDate()}, // no such day
        {"0000-00-00", QDate()}, // the server's zero date
        {"2024-13-01", QDate()},
        {"2024/03/07", QDate()},
        {"20a4-03-07", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const QVariant v = db::decodeValue(c.sent, static_cast<unsigned long>(qstrlen(c.sent)), db::FieldType::Date);
        // A date that cannot be read still yields a variant of type QDate, but a null one. Its
        // toDate() is the invalid date, which equals the QDate() in the table.
        EXPECT_EQ(v.metaType().id(), QMetaType::QDate);
        EXPECT_EQ(v.toDate(), c.read);
        EXPECT_EQ(v.isNull(), !c.read.isValid());
    }
    // A null pointer is how the MySQL client library hands over an SQL NULL, as distinct from the
    // empty text in the table.
    EXPECT_TRUE(db::decodeValue(nullptr, 0, db::FieldType::Date).isNull());
}

TEST(FieldDisplay, NumbersAsTheServerSendsThemReadToTheSameValueAsQtReadsThem)
{
    // Doubles and decimals as the server writes them, and forms only a
    // parser of its own would take or refuse alike.
    const char* floats[] = {"0",        "-0",     "40000",  "5706.13", "57061.34", "0.1",
                            "-1234567.89", "1e-5", "1.7976931348623157e308", "5e-324",
                            "2.2250738585072014e-308", "123456789012345678901234567890",
                            "0.30000000000000004", "123.4500", "1e400", "nan", "inf", " 12", "12 ", "1,5", "",
                            "+3", "0x10", ".5", "5."};
    for (const char* sent : floats) {
        SCOPED_TRACE(sent);
        const QVariant v = db::decodeValue(sent, static_cast<unsigned long>(qstrlen(sent)), db::FieldType::Float);
        const double qt = QByteArray(sent).toDouble();
        EXPECT_EQ(v.metaType().id(), QMetaType::Double);
        const double read = v.toDouble();
        // Compares the bits, because == would take -0 and 0 as equal and would find a NaN
        // different from itself.
        EXPECT_EQ(std::memcmp(&qt, &read, sizeof qt), 0) << read << " against " << qt;
    }
    // 2147483648 is one more than a signed 32-bit integer holds and 9223372036854775807 is the
    // largest 64-bit one, so a narrower type on the way would show. "x" is no number, and Qt reads
    // it as 0.
    for (const char* sent : {"0", "-42", "9223372036854775807", "2147483648", "x"}) {
        SCOPED_TRACE(sent);
        const QVariant v = db::decodeValue(sent, static_cast<unsigned long>(qstrlen(sent)), db::FieldType::Integer);
        EXPECT_EQ(v.toLongLong(), QByteArray(sent).toLongLong());
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
