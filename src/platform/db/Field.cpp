/*
 * Converts between stored values and the text a user sees or types, and gives typed access to one
 * column of a dataset's record. A Field keeps no value of its own: reads and writes go to the
 * owning dataset, so what a getter returns follows the dataset's record. The getters turn null
 * into an empty or zero result and put text through the same parsing rules as typed input.
 * Malformed text throws DbError with a message for the user.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QLocale>

namespace db {

namespace format {

QString displayText(const QVariant& v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Float: {
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0,3. From 1e15
        // upwards the text switches to exponent form.
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(u'.', u',');
        return s;
    }
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::DateTime: {
        // A moment at midnight is a date, shown without its time.
        const QDateTime moment = v.toDateTime();
        return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("dd.MM.yyyy"))
                                            : moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Text:
    case FieldType::Blob:
        break;
    }
    return v.toString();
}

QString displayText(const QVariant& v, const Field& field)
{
    // The amount format needs the field, not just its type, so asString(), which passes only the
    // type, gives the plain number instead.
    if (field.type() == FieldType::Float && field.displayFormat == kAmount && v.isValid() && !v.isNull())
        return core::Money::fromAmount(v.toDouble()).text();
    return displayText(v, field.type());
}

namespace {

QDate parseDate(const QString& s)
{
    // The first pattern that yields a real date wins. 5.3.2024 matches the first one as 5 March;
    // 31.02.2024 matches none and comes back as an invalid date, which the callers check.
    for (const char* f : {"d.M.yyyy", "dd.MM.yyyy", "yyyy-MM-dd", "yyyy.MM.dd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

QString notWhole(const QString& text)
{
    return u'\'' + text
        + QStringLiteral("' nije ceo broj. Upišite samo cifre (sa znakom minus ispred za negativan broj).");
}

QVariant parse(const QString& text, FieldType type)
{
    // Only numbers, dates and times use the trimmed copy; text is returned with its spaces as
    // typed.
    const QString s = text.trimmed();
    switch (type) {
    case FieldType::Text:
    case FieldType::Blob:
        return text;
    case FieldType::Integer: {
        // Blank input means null here, not zero and not an error; the float, date and time cases
        // do the same.
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (!ok)
            throw DbError(notWhole(text));
        return v;
    }
    case FieldType::Float: {
        if (s.isEmpty())
            return QVariant();
        // With a comma present, 1.234,56 becomes 1234.56. Without one the point stays, so 1.234 is
        // read as a little over one, not as a thousand. The points must go before the comma is
        // replaced, or the new decimal point would be removed too.
        QString t = s;
        // Screen format: thousands point, decimal comma. A text with only a
        // point and no comma is taken as a decimal point (typed by code).
        if (t.contains(u','))
            t.remove(u'.').replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw DbError(u'\'' + text
                          + QStringLiteral("' nije ispravan broj. Upišite broj ciframa, sa decimalnim zarezom "
                                           "(na primer 1.234,56)."));
        return v;
    }
    case FieldType::Date: {
        if (s.isEmpty())
            return QVariant();
        const QDate d = parseDate(s);
        if (!d.isValid())
            throw DbError(u'\'' + text + QStringLiteral("' nije ispravan datum. Upišite datum kao dd.mm.gggg "
                                                         "(na primer 15.03.2024)."));
        return d;
    }
    case FieldType::DateTime: {
        if (s.isEmpty())
            return QVariant();
        // Splits at the first space: 15.03.2024 10:30 gives the date and 10:30, which fails the
        // pattern with seconds and is then read by the shorter one. A date alone gets midnight,
        // which displayText() shows as a date again.
        const QString datePart = s.section(u' ', 0, 0);
        const QString timePart = s.section(u' ', 1);
        const QDate d = parseDate(datePart);
        QTime t = timePart.isEmpty() ? QTime(0, 0) : QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!d.isValid() || !t.isValid())
            throw DbError(u'\'' + text + QStringLiteral("' nije ispravan datum i vreme. Upišite ih kao dd.mm.gggg "
                                                         "čč:mm (na primer 15.03.2024 10:30)."));
        return QDateTime(d, t);
    }
    case FieldType::Time: {
        if (s.isEmpty())
            return QVariant();
        // Seconds are required here, unlike in the date-and-time case: 10:30:00 is accepted, 10:30
        // throws.
        const QTime t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
        if (!t.isValid())
            throw DbError(u'\'' + text + QStringLiteral("' nije ispravno vreme. Upišite ga kao čč:mm:ss (na primer "
                                                         "10:30:00)."));
        return t;
    }
    }
    return text;
}

} // namespace format

Field::Field(Dataset* owner, QString name, FieldType type, FieldKind kind)
    : owner_(owner)
    , name_(std::move(name))
    , type_(type)
    , kind_(kind)
{
}

QVariant Field::value() const
{
    return owner_->fieldValue(*this);
}

bool Field::isNull() const
{
    // Fetched once and tested for both forms of no value: an invalid variant and a typed null.
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return format::displayText(value(), type_);
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    // Text is parsed here because QVariant's own conversion would quietly turn a malformed number
    // into 0; this throws instead, and only blank text counts as 0.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 r = s.toLongLong(&ok);
        if (!ok)
            throw DbError(format::notWhole(s));
        return r;
    }
    // The cast cuts the fraction off, so 2.7 gives 2; QVariant's toLongLong() would round it to 3.
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(v.toDouble());
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        // Goes through parse() so that text in screen format works: 1.234,56 gives 1234.56. Blank
        // text parses to null and becomes 0.0.
        const QVariant p = format::parse(v.toString(), FieldType::Float);
        return p.isNull() ? 0.0 : p.toDouble();
    }
    return v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // QVariant would expect ISO text; parse() also takes the screen form, such as 15.03.2024.
    // Blank text gives an invalid date, malformed text throws.
    if (v.typeId() == QMetaType::QString) {
        const QVariant p = format::parse(v.toString(), FieldType::Date);
        return p.toDate();
    }
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    // A plain date becomes midnight of that day.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString)
        return format::parse(v.toString(), FieldType::DateTime).toDateTime();
    return v.toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return false;
    // Only "true", in any letter case, and "1" count as true; other text, even "2", is false
    // without an error. Values that are not text are true when their whole number is not zero.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("1");
    }
    return v.toLongLong() != 0;
}

void Field::setValue(const QVariant& v)
{
    owner_->setFieldValue(*this, v);
}

void Field::setAsString(const QString& text)
{
    // Parsing comes first, so malformed text throws before the dataset is touched. Blank text sets
    // a number or date field to null, but a text field to the text as given.
    setValue(format::parse(text, type_));
}

} // namespace db
