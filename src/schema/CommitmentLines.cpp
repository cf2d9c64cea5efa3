#include "schema/CommitmentLines.h"

#include "platform/db/SqlLiteral.h"

#include <QRegularExpression>

#include <algorithm>

namespace schema {

namespace {

/// Digits with blanks around them: what names a line. (The server's regexp
/// below says the same.)
const QRegularExpression& lineNumberText()
{
    static const QRegularExpression digits(QStringLiteral("^ *([0-9]+) *$"));
    return digits;
}

} // namespace

std::optional<qint64> CommitmentLineNumber(const QString& podRb)
{
    const QRegularExpressionMatch m = lineNumberText().match(podRb);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString CommitmentLineText(qint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString CommitmentLineKey(const QString& podRb)
{
    const std::optional<qint64> n = CommitmentLineNumber(podRb);
    return n ? CommitmentLineText(*n) : podRb;
}

QString CommitmentLineKeySql(const QString& podRb)
{
    return QStringLiteral("if(%1 regexp '^ *[0-9]+ *$', concat(if(cast(trim(%1) as unsigned) < 10, '0', ''), "
                          "cast(trim(%1) as unsigned)), %1)")
        .arg(podRb);
}

namespace {

QString lockedRead(bool locking)
{
    return locking ? QStringLiteral(" lock in share mode") : QString();
}

/// The change lines a locked read goes through: those of one commitment
/// line, by its index. A read that went by the records instead ("saved
/// after it") would lock, and wait for, every other workstation's new line;
/// so would a range over the index's records, which reads (and locks) the
/// first record past the line's before it stops: the record's number is
/// compared as an expression ("+ 0"), never as a range of the index.
QString changesOf(const QString& changes, bool locking)
{
    return locking ? changes + QStringLiteral(" force index (`BrojZahteva_PodRB`)") : changes;
}

} // namespace

QString NamesCommitmentLineSql(const QString& change)
{
    return QStringLiteral("(%1.`BrojZahteva` <> '' and %1.`PodRB` is not null)").arg(change);
}

namespace {

/// The condition that the change line `change` (as a statement names it)
/// names line `line` of commitment `header`.
QString namesLineOf(const QString& change, const QString& line, const QString& header)
{
    return QStringLiteral("%1.`BrojZahteva` <> '' and %1.`BrojZahteva` = %2.`BrojZahteva` and %1.`PodRB` = ")
               .arg(change, header)
        + CommitmentLineKeySql(QStringLiteral("cast(") + line + QStringLiteral(".`RedniBroj` as char)"));
}

} // namespace

QString CommitmentLineUnchangedSql(const QString& line, const QString& header, const QString& changes,
                                   bool locking)
{
    return QStringLiteral("not exists (select 1 from ") + changesOf(changes, locking) + QStringLiteral(" where ")
        + namesLineOf(QStringLiteral("`prilogstavke6`"), line, header) + lockedRead(locking) + u')';
}

QString CommitmentLineNotChangedSql(const QString& line)
{
    return line
        + QStringLiteral(".`Record` not in (select cl.`Record` from `prilogstavke6` cc join `priloggla5` cg join "
                         "`prilogstavke5` cl on cl.`RecFin` = cg.`Record` where ")
        + namesLineOf(QStringLiteral("cc"), QStringLiteral("cl"), QStringLiteral("cg")) + u')';
}

QString ChangesOfCommitmentsSql(const QStringList& numbers)
{
    // Numbers of one length and digits alone (a series') sort alike in any
    // collation: their range is read at once, not each of them (3 ms for 500
    // numbers). Another number in the range answers a row too, which only
    // sends the caller the longer way.
    const auto digits = [&](const QString& n) {
        return !n.isEmpty() && n.size() == numbers.front().size()
            && std::all_of(n.cbegin(), n.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    };
    QString where;
    if (!numbers.isEmpty() && std::all_of(numbers.cbegin(), numbers.cend(), digits)) {
        const auto [low, high] = std::minmax_element(numbers.cbegin(), numbers.cend());
        where = QStringLiteral(" between ") + db::sql::text(*low) + QStringLiteral(" and ") + db::sql::text(*high);
    } else {
        QStringList texts;
        for (const QString& n : numbers)
            texts << db::sql::text(n);
        where = QStringLiteral(" in (") + texts.join(u',') + u')';
    }
    return QStringLiteral("select 1 from ") + changesOf(QStringLiteral("`prilogstavke6`"), true)
        + QStringLiteral(" where `prilogstavke6`.`BrojZahteva` <> '' and `prilogstavke6`.`BrojZahteva`") + where
        + QStringLiteral(" limit 1") + lockedRead(true);
}

UnchangedJoin CommitmentLineUnchangedJoin(const QString& line, const QString& header, const QString& alias)
{
    return {QStringLiteral(" left join `prilogstavke6` %1 force index (`BrojZahteva_PodRB`) on ").arg(alias)
                + namesLineOf(alias, line, header),
            alias + QStringLiteral(".`Record` is null")};
}

QString LatestCommitmentChangeSql(const QString& change, const QString& changes, bool locking)
{
    return QStringLiteral("not (") + NamesCommitmentLineSql(change) + QStringLiteral(" and exists (select 1 from ")
        + changesOf(changes, locking) + QStringLiteral(" where `prilogstavke6`.`BrojZahteva` = %1.`BrojZahteva` and "
                                   "`prilogstavke6`.`PodRB` = %1.`PodRB` and `prilogstavke6`.`Record` + 0 > %1.`Record`")
                        .arg(change)
        + lockedRead(locking) + QStringLiteral("))");
}

QString ChangesWithLatestSql(const QString& database)
{
    // Lines that name no commitment line are each a group of their own.
    const QString named = NamesCommitmentLineSql(QStringLiteral("`prilogstavke6`"));
    return QStringLiteral("(select `prilogstavke6`.*, `Record` = max(`Record`) over (partition by if(") + named
        + QStringLiteral(", `BrojZahteva`, concat('#', `Record`)), if(") + named
        + QStringLiteral(", `PodRB`, '')) as `Najnovija` from ")
        + db::sql::tableName(database + QStringLiteral(".prilogstavke6")) + QStringLiteral(") as `prilogstavke6`");
}

} // namespace schema
