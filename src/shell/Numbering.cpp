#include "shell/Numbering.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace shell {

namespace {

/// A table name as it goes into a statement: a plain identifier, or a
/// database and a table joined by a dot, each plain.
QString tableSql(const QString& name)
{
    return db::sql::tableName(name);
}

QString withWhere(const QString& select, const QString& where)
{
    return where.trimmed().isEmpty() ? select : select + u'\n' + where;
}

/// A value of MAX(...)+1 read by `sql`: null for an empty series, else an
/// integer.
std::optional<qint64> numberOf(const QVariant& v, const QString& sql)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    qint64 n = 0;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        ok = std::isfinite(d) && std::fabs(d) < 9.0e18;
        n = ok ? qRound64(d) : 0;
    } else {
        n = v.toLongLong(&ok);
    }
    if (!ok)
        throw db::DbError(QStringLiteral("'%1' nije ispravan ceo broj").arg(v.toString()), 0, QString(), sql);
    return n;
}

/// The result of MAX(...)+1: null for an empty series, else an integer.
std::optional<qint64> maxPlusOne(db::Connection& c, const QString& sql)
{
    c.ensureConnected();
    return numberOf(c.scalar(sql), sql);
}

QString nextNumberSql(const QString& table, const QString& column, const QString& where)
{
    return withWhere(QStringLiteral("SELECT MAX(") + db::sql::identifier(column) + QStringLiteral(")+1 FROM ")
                         + tableSql(table) + QStringLiteral(" T"),
                     where);
}

qint64 nextNumber(db::Connection& c, const QString& table, const QString& column, const QString& where)
{
    return maxPlusOne(c, nextNumberSql(table, column, where)).value_or(1);
}

/// The numbers a request number of the series `prefix` can have, as a
/// condition on `BrojZahtevaBroj`: a text of L digits that begins with the
/// prefix's digits lies between prefix*10^(L-len) and (prefix+1)*10^(L-len)-1.
/// The program writes six digits and a series may go on in seven, so those
/// lengths and five have a range each; the rare shorter texts (up to four
/// digits) share one range, and so do the longer (eight to fifteen): each
/// range is a look-up the server weighs before it reads, and fifteen of them
/// cost more than the read. A shared range also holds numbers of other
/// series, so the texts must begin with the prefix (a text that does, with no
/// leading zero, is a number of one of its lengths' ranges); the beginning is
/// a condition beside the ranges, not inside the shared ones, where the
/// server would weigh reading them through a second index.
QString seriesRanges(const QString& prefix)
{
    if (prefix.isEmpty())
        return QStringLiteral("T.BrojZahtevaBroj is not null");
    const qint64 value = prefix.toLongLong();
    const qsizetype first = prefix.size();
    auto low = [&](qsizetype digits) {
        qint64 n = value;
        for (qsizetype d = first; d < digits; ++d)
            n *= 10;
        return n;
    };
    auto high = [&](qsizetype digits) {
        qint64 n = value + 1;
        for (qsizetype d = first; d < digits; ++d)
            n *= 10;
        return n - 1;
    };
    const QString begins = QStringLiteral("T.BrojZahteva like ") + db::sql::text(db::sql::likeLiteral(prefix) + u'%');
    auto range = [](qint64 from, qint64 to) {
        return QStringLiteral("T.BrojZahtevaBroj between %1 and %2").arg(from).arg(to);
    };
    constexpr qsizetype kShortest = 5;   // one range per length from here ...
    constexpr qsizetype kLongest = 7;    // ... to here
    constexpr qsizetype kMostDigits = 15; // the width of BrojZahteva
    QStringList ranges;
    if (first < kShortest)
        ranges << range(low(first), high(kShortest - 1));
    for (qsizetype digits = std::max(first, kShortest); digits <= kLongest; ++digits)
        ranges << range(low(digits), high(digits));
    ranges << range(low(std::max(first, kLongest + 1)), high(kMostDigits));
    return u'(' + begins + QStringLiteral(" and (") + ranges.join(QStringLiteral(" or ")) + QStringLiteral("))");
}

/// The highest number of a request series plus one, read backwards from the
/// index of the numbers: one row whatever the size of the year. The series'
/// condition (`where`) still decides which rows count.
QString indexedRequestNumberSql(const QString& table, const QString& where, const QString& prefix)
{
    const QString series = where.trimmed().isEmpty()
        ? QStringLiteral("where T.BrojZahtevaBroj is not null")
        : where + QStringLiteral(" and ") + seriesRanges(prefix);
    return QStringLiteral("SELECT T.BrojZahtevaBroj+1 FROM ") + tableSql(table) + QStringLiteral(" T\n") + series
        + QStringLiteral("\nORDER BY T.BrojZahtevaBroj DESC LIMIT 1");
}

qint64 nextRequestNumber(db::Connection& c, const QString& table, const QString& where, const QString& prefix)
{
    // Checked first, so that a bad prefix fails the same way whether the
    // series is empty or not.
    const qint64 first = FirstRequestNumber(prefix);
    const QString indexed = indexedRequestNumberSql(table, where, prefix);
    try {
        return maxPlusOne(c, indexed).value_or(first);
    } catch (const db::DbError& e) {
        // A year whose number column the start could not add yet (another
        // workstation held the table): the whole series is read.
        constexpr unsigned int kUnknownColumn = 1054;
        if (e.serverErrno() != kUnknownColumn)
            throw;
    }
    const QString sql = withWhere(QStringLiteral("SELECT MAX(cast(T.brojzahteva as signed))+1 FROM ")
                                      + tableSql(table) + QStringLiteral(" T"),
                                  where);
    return maxPlusOne(c, sql).value_or(first);
}

} // namespace

qint64 NextNumber(db::Dataset& table, const QString& column, const QString& where)
{
    return nextNumber(table.connection(), table.tableName(), column, where);
}

qint64 NextNumberNextYear(db::Connection& ny, const QString& tableName, const QString& column, const QString& where)
{
    return nextNumber(ny, tableName, column, where);
}

namespace {

/// The series' lock, held until the caller's transaction ends: a second
/// workstation reads the series only once the row with its number is
/// committed. A table of another year locks that year's series.
void holdSeries(db::Connection& budzet, const QString& tableName, const QString& where)
{
    const qsizetype dot = tableName.indexOf(u'.');
    const QString database = dot < 0 ? QString() : tableName.left(dot);
    db::NamedLock::holdForTransaction(budzet, SeriesNumber::lockName(tableName.mid(dot + 1), where), database);
}

} // namespace

qint64 NextNumberInTable(db::Connection& budzet, const QString& tableName, const QString& column,
                         const QString& where)
{
    const QString sql = nextNumberSql(tableName, column, where); // refuses bad names before anything is sent
    holdSeries(budzet, tableName, where);
    return maxPlusOne(budzet, sql).value_or(1);
}

QString NextNumberColumn(const QString& tableName, const QString& column, const QString& where)
{
    return u'(' + nextNumberSql(tableName, column, where) + u')';
}

qint64 NextNumberOfColumn(const QVariant& value, const QString& sql)
{
    return numberOf(value, sql).value_or(1);
}

std::vector<qint64> NextNumbersInTable(db::Connection& budzet, const QString& tableName,
                                       const std::vector<std::pair<QString, QString>>& series)
{
    QStringList each;
    for (const auto& [column, where] : series)
        each << NextNumberColumn(tableName, column, where);
    const QString sql = QStringLiteral("SELECT ") + each.join(QStringLiteral(", "));
    budzet.ensureConnected();
    for (const auto& [column, where] : series)
        holdSeries(budzet, tableName, where);
    const db::ResultSet rs = budzet.query(sql);
    std::vector<qint64> numbers;
    for (size_t i = 0; i < series.size(); ++i)
        numbers.push_back(NextNumberOfColumn(rs.rows.empty() ? QVariant() : rs.rows[0][i], sql));
    return numbers;
}

QString NextRequestNumberColumn(const QString& tableName, const QString& where, const QString& requestPrefix)
{
    FirstRequestNumber(requestPrefix); // refuses a bad prefix before anything is sent
    return u'(' + indexedRequestNumberSql(tableName, where, requestPrefix) + u')';
}

qint64 NextRequestNumberOfColumn(const QVariant& value, const QString& requestPrefix, const QString& sql)
{
    return numberOf(value, sql).value_or(FirstRequestNumber(requestPrefix));
}

qint64 FirstRequestNumber(const QString& requestPrefix)
{
    if (requestPrefix.isEmpty())
        return 1;
    if (requestPrefix.size() > 5)
        throw std::invalid_argument("request prefix too long: " + requestPrefix.toStdString());
    qint64 scale = 1000000;
    qint64 value = 0;
    for (const QChar c : requestPrefix) {
        if (!IsDigitChar(c))
            throw std::invalid_argument("request prefix is not a number: " + requestPrefix.toStdString());
        value = value * 10 + (c.unicode() - u'0');
        scale /= 10;
    }
    return value * scale + 1;
}

qint64 NextRequestNumber(db::Dataset& table, const QString& column, const QString& where,
                         const QString& requestPrefix)
{
    (void)column;
    return nextRequestNumber(table.connection(), table.tableName(), where, requestPrefix);
}

qint64 NextRequestNumberNextYear(db::Connection& ny, const QString& tableName, const QString& column,
                                 const QString& where, const QString& requestPrefix)
{
    (void)column;
    return nextRequestNumber(ny, tableName, where, requestPrefix);
}

SeriesNumber::SeriesNumber(QString column)
    : column_(std::move(column))
{
}

SeriesNumber::~SeriesNumber() = default;

void SeriesNumber::given(const db::Dataset& row)
{
    const db::Field* f = row.findField(column_);
    given_ = f && !f->isNull() ? std::optional<qint64>(f->asInteger()) : std::nullopt;
}

QString SeriesNumber::lockName(const QString& table, const QString& where)
{
    // Lock names are limited to 64 characters: the where text goes in as a digest.
    const QByteArray digest = QCryptographicHash::hash(where.trimmed().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("broj.") + table.toLower() + u'.' + QString::fromLatin1(digest.left(12));
}

void SeriesNumber::claim(db::Dataset& row, const QString& where)
{
    if (row.state() != db::Dataset::State::Insert)
        return;
    lock_.reset();
    std::unique_ptr<db::NamedLock> lock;
    // A post inside a caller's unit (an import writing many rows) is
    // committed by that unit, after the dataset's own after-post, which
    // the unit may hold back: the lock then goes with the unit's commit or
    // rollback, not with a handler that may never run.
    if (row.connection().unitOpen() && !row.connection().autoCommit())
        db::NamedLock::holdForTransaction(row.connection(), lockName(row.tableName(), where));
    else
        lock = std::make_unique<db::NamedLock>(row.connection(), lockName(row.tableName(), where));
    db::Field& number = row.field(column_);
    if (given_ && !number.isNull() && number.asInteger() == *given_) {
        const QString taken = QStringLiteral("select count(*) from ") + tableSql(row.tableName()) + QStringLiteral(" T\n")
            + (where.trimmed().isEmpty() ? QStringLiteral("where ") : where + QStringLiteral(" and "))
            + u'(' + db::sql::identifier(column_) + u'=' + db::sql::integer(*given_) + u')';
        if (row.connection().scalar(taken).toLongLong() > 0) {
            const qint64 next = NextNumber(row, column_, where);
            renumberedFrom_ = *given_;
            number.setValue(next);
            given_ = next;
        }
    }
    lock_ = std::move(lock);
}

void SeriesNumber::release()
{
    lock_.reset();
}

void SeriesNumber::finish()
{
    lock_.reset();
    given_.reset();
    renumberedFrom_.reset();
}

QString LeftPadZeros(const QString& text, int width)
{
    return text.rightJustified(width, u'0');
}

void ComposeCode(db::Dataset& table, int width)
{
    const QString main = table.field(QStringLiteral("SifraGla")).asString();
    const QString suffix = table.field(QStringLiteral("SifraSuf")).asString();
    table.field(QStringLiteral("Sifra")).setValue(LeftPadZeros(main, width) + suffix);
}

void ComposeCodeOfField(db::Field& field, int width)
{
    ComposeCode(field.dataset(), width);
}

QString FindCodeListName(db::Connection& budzet, const QString& table, const QString& kind, const QString& code,
                         bool* found)
{
    if (!db::sql::isIdentifier(table))
        throw db::DbError(QStringLiteral("'%1' nije tabela šifarnika").arg(table));
    QString sql = QStringLiteral("select naziv from ") + db::sql::identifier(table) + QStringLiteral(" s where ");
    if (!kind.isEmpty())
        sql += QStringLiteral("sifrarnik=") + db::sql::text(kind) + QStringLiteral(" and ");
    sql += QStringLiteral("sifra=") + db::sql::text(code);
    budzet.ensureConnected();
    const db::ResultSet rs = budzet.query(sql);
    if (found)
        *found = !rs.empty();
    return rs.empty() ? QString() : rs.scalar().toString();
}

void LookupCodeListName(db::Connection& budzet, const db::Field& tableNameField, const db::Field& kindField,
                        db::Field& nameField, db::Field& codeAndNameField, const db::Field& codeField)
{
    const QString table = tableNameField.asString();
    if (table.isEmpty() || table.compare(QLatin1String("zaposleni"), Qt::CaseInsensitive) == 0)
        return;
    const QString code = codeField.asString();
    bool found = false;
    const QString name = FindCodeListName(budzet, table, kindField.asString(), code, &found);
    if (found) {
        nameField.setValue(name);
        codeAndNameField.setValue(code + u' ' + name);
    } else {
        nameField.clear();
        codeAndNameField.clear();
    }
}

QString AddTrailingBackslash(const QString& path)
{
    const QChar separator = QDir::separator();
    if (path.endsWith(separator) || path.endsWith(u'/'))
        return path;
    return path + separator;
}

QString TempFolderPath()
{
    return AddTrailingBackslash(QDir::toNativeSeparators(QDir::tempPath()));
}

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace shell
