#include "requests/data/RequestWrites.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "requests/data/BudgetChecks.h"
#include "schema/BudgetLimits.h"
#include "schema/KeptRowsFirst.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// The kind (1, 3, 5 or 6) of a line table whose lines use a budget line
/// (schema/BudgetBalances.h counts them), nothing for any other table.
std::optional<int> budgetKind(const QString& table)
{
    static const QRegularExpression lines(u"^prilogstavke([1356])$"_s, QRegularExpression::CaseInsensitiveOption);
    QString name = table.section(u'.', -1);
    name.remove(u'`');
    const QRegularExpressionMatch m = lines.match(name.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

/// The header table of line table `table`, qualified as it is.
QString headerTableOf(const QString& table, int kind)
{
    const qsizetype dot = table.lastIndexOf(u'.');
    return (dot < 0 ? QString() : table.left(dot + 1)) + u"priloggla"_s + QString::number(kind);
}

/// One line as the budget check reads it.
struct WrittenLine {
    QString ek, source;
    BudgetCodes codes;
    core::Money amount;
    QDate date;
    bool counted = true; ///< a commitment line marked changed uses nothing
};

/// The values the rows' literals stand for, as the server reads them (a
/// literal may be any expression a writer gives), and each line's date:
/// its own (commitments and their changes) or its header's.
std::vector<WrittenLine> writtenLines(shell::TPodaciF& podaci, const QString& table, int kind, const RowBatch& rows)
{
    const bool lineDated = kind == 5 || kind == 6;
    struct Column {
        QString name, absent;
    };
    const std::vector<Column> columns{{u"EK"_s, u"''"_s},
                                      {u"IzF"_s, u"''"_s},
                                      {u"FK"_s, u"''"_s},
                                      {u"strProgram_Sifra"_s, u"''"_s},
                                      {u"PASifra"_s, u"''"_s},
                                      {u"SP"_s, u"''"_s},
                                      {u"Iznos"_s, u"0"_s},
                                      {lineDated ? u"DatPl"_s : u"RecFin"_s, u"NULL"_s},
                                      {u"promena"_s, u"0"_s}};
    std::vector<QStringList> literals;
    for (const Column& c : columns)
        literals.push_back(kind == 5 || c.name != u"promena"_s ? rows.literals(c.name)
                                                                : QStringList(rows.size(), QString()));
    QStringList tuples;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList values;
        for (size_t c = 0; c < columns.size(); ++c) {
            const QString& literal = literals[c].at(r);
            values << (literal.isNull() ? columns[c].absent : literal);
        }
        tuples << u'(' + values.join(u',') + u')';
    }
    db::Connection& c = podaci.budzet;
    const db::ResultSet values = c.query(u"values "_s + tuples.join(u','));
    QHash<qint64, QDate> headerDates;
    if (!lineDated) {
        QStringList keys;
        for (const auto& v : values.rows)
            if (!v[7].isNull())
                keys << db::sql::integer(v[7].toLongLong());
        if (!keys.isEmpty())
            for (const auto& h : c.query(u"select Record, DatumIsplate from "_s
                                         + db::sql::tableName(headerTableOf(table, kind)) + u" where Record in ("_s
                                         + keys.join(u',') + u')')
                                     .rows)
                headerDates.insert(h[0].toLongLong(), h[1].toDate());
    }
    std::vector<WrittenLine> out;
    for (const auto& v : values.rows) {
        const auto text = [&](size_t i) { return v[i].isNull() ? QString() : v[i].toString(); };
        WrittenLine l;
        l.ek = text(0);
        l.source = text(1);
        l.codes = {text(2), text(3), text(4), text(5)};
        l.amount = core::Money::fromAmount(v[6].toDouble());
        l.date = lineDated ? v[7].toDate() : headerDates.value(v[7].toLongLong());
        l.counted = v[8].toInt() == 0;
        out.push_back(l);
    }
    return out;
}

/// The three-digit account a check keys line `ek` by (a transfer's as
/// GroupsFitBudget reads it).
QString checkedAccount(const QString& ek, bool transfer)
{
    return (transfer && !ek.isEmpty() ? ek.right(4) + u"11"_s : ek).left(3);
}

/// The year whose budget the lines of `table` use: that of the database
/// that qualifies it ("Kor1God2025.prilogstavke5", next-year mode), empty
/// for the active year's.
BudgetYear budgetYearOf(shell::TPodaciF& podaci, const QString& table)
{
    static const QRegularExpression yearOf(u"God(\\d{4})$"_s, QRegularExpression::CaseInsensitiveOption);
    QString database = table.section(u'.', 0, -2);
    database.remove(u'`');
    database = database.trimmed();
    if (database.isEmpty() || database.compare(podaci.budzet.database(), Qt::CaseInsensitive) == 0)
        return {};
    const QRegularExpressionMatch m = yearOf.match(database);
    if (!m.hasMatch())
        throw std::logic_error("request lines of a database that is no business year: " + table.toStdString());
    return {database, m.captured(1).toInt()};
}

/// Checks what the command's own checks did not cover of `lines`, written
/// into `table`, against the budget of the year whose database holds them;
/// false after the check's refusal.
bool linesFitBudget(shell::TPodaciF& podaci, const QString& table, const std::vector<WrittenLine>& lines,
                    bool transfer)
{
    const BudgetYear year = budgetYearOf(podaci, table);
    // What is left to check, by the month that bounds it (a line without a
    // date counts through December).
    std::map<QDate, db::ResultSet> unchecked;
    for (const WrittenLine& l : lines) {
        if (!l.counted || !(l.amount > core::Money()))
            continue;
        const QDate date =
            l.date.isValid() ? l.date : QDate(year.year != 0 ? year.year : podaci.session().ActiveYear, 12, 31);
        const core::Money rest = l.amount
            - TakeCheckedAmount(podaci, checkedAccount(l.ek, transfer), l.source, l.codes, l.amount, date,
                                year.database);
        if (!(rest > core::Money()))
            continue;
        unchecked[date].rows.push_back(
            {rest.toDouble(), l.ek, l.source, l.codes.fk, l.codes.program, l.codes.activity, l.codes.project});
    }
    for (const auto& [date, groups] : unchecked) {
        if (!GroupsFitBudget(podaci, groups, date, transfer, year))
            return false;
        // What this check let through is these lines' own: none of it is
        // left for another line.
        for (const auto& g : groups.rows)
            TakeCheckedAmount(podaci, checkedAccount(g[1].toString(), transfer), g[2].toString(),
                              {g[3].toString(), g[4].toString(), g[5].toString(), g[6].toString()},
                              core::Money::fromAmount(g[0].toDouble()), date, year.database);
    }
    return true;
}

/// `write`, whose refusal by the rows (a closed year, a payment on a
/// commitment line that is gone) is said once the command's unit and locks
/// are given back, as the budget check's is: the command stops silently and
/// its unit rolls back what it wrote.
template <typename Write>
auto unlessRefused(Write&& write) -> decltype(write())
{
    try {
        return write();
    } catch (const db::RowRefused& refused) {
        ui::showAfterUnit(refused.message());
        throw db::Abort();
    }
}

/// Takes the locks of the budget lines that `lines` use, in the order of
/// their names and in one statement, before the check takes any of them
/// line by line: two commands whose lines name the same budget lines in
/// opposite orders wait for each other at the first, instead of each
/// holding one the other waits for. One budget line needs nothing here.
void holdBudgetLinesInOrder(shell::TPodaciF& podaci, const QString& table, const std::vector<WrittenLine>& lines,
                            bool transfer)
{
    QStringList names;
    for (const WrittenLine& l : lines)
        names << BudgetLineLockName(podaci, checkedAccount(l.ek, transfer), l.codes);
    names.sort();
    names.removeDuplicates();
    if (names.size() < 2)
        return;
    const QString database = budgetYearOf(podaci, table).database;
    QList<std::pair<QString, QString>> locks;
    for (const QString& n : names)
        locks.append({n, database});
    HoldCommandLocks(podaci, locks);
}

} // namespace

qint64 WriteRequestHeader(shell::TPodaciF& podaci, const QString& table, const RowValues& row)
{
    const RequestTablesOpen open;
    return unlessRefused([&] { return InsertRow(podaci.budzet, table, row); });
}

db::ResultSet WriteRequestHeaders(shell::TPodaciF& podaci, const QString& table, const RowBatch& rows,
                                  const QString& returning)
{
    const RequestTablesOpen open;
    return unlessRefused([&] { return rows.insertReturning(podaci.budzet, table, returning); });
}

qint64 WriteRequestLines(shell::TPodaciF& podaci, const QString& table, const RowBatch& rows)
{
    if (rows.isEmpty())
        return 0;
    if (const std::optional<int> kind = budgetKind(table)) {
        const std::vector<WrittenLine> lines = writtenLines(podaci, table, *kind, rows);
        holdBudgetLinesInOrder(podaci, table, lines, *kind == 3);
        if (!linesFitBudget(podaci, table, lines, *kind == 3))
            throw db::Abort();
        // Their balance rows in one order, before the first of them is
        // written (schema/KeptRowsFirst.h).
        std::vector<schema::BalanceLine> balances;
        for (const WrittenLine& l : lines)
            balances.push_back({l.ek, l.source, l.codes.fk, l.codes.program, l.codes.activity, l.codes.project,
                                l.date, l.amount});
        schema::TakeKeptRows(podaci.budzet, table, balances);
    }
    const RequestTablesOpen open;
    return unlessRefused([&] { return rows.insert(podaci.budzet, table); });
}

db::ResultSet WritePaidRequestRows(db::Connection& connection, const QString& table, const QString& columns,
                                   const QStringList& tuples, const QString& returning)
{
    if (!IsRequestTable(table))
        throw std::logic_error("not a request table: " + table.toStdString());
    if (tuples.isEmpty())
        return {};
    // Paid already: counted by the budget line, never refused.
    const RequestTablesOpen open;
    const schema::OverrunsNotRefused facts(connection);
    const QString sql = u"insert into "_s + db::sql::tableName(table) + u" ("_s + columns + u") values "_s
        + tuples.join(u", "_s);
    if (!returning.isEmpty())
        return connection.query(sql + u" returning "_s + returning);
    connection.exec(sql);
    db::ResultSet key;
    key.rows.push_back({QVariant(static_cast<qint64>(connection.lastInsertId()))});
    return key;
}

qint64 WriteRequestLines(shell::TPodaciF& podaci, const QString& table, const QList<RowValues>& rows)
{
    return WriteRequestLines(podaci, table, RowBatch::of(rows));
}

} // namespace requests
