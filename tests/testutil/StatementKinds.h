#pragma once

// The points at which a test stops, kills or meets a unit of many statements:
// one per kind of statement, not one per statement. A swap that drops thirty
// triggers stops before the first drop of a trigger, not before each: the
// thirty leave the others the same kind of state, and each stop costs a
// whole run of the unit.
//
// @code
//   const QList<QByteArray> swap = statementsOfTheSwap();
//   for (const int k : testutil::PointsByKind(swap))
//       killBefore(k);
// @endcode

#include <QByteArray>
#include <QList>
#include <QSet>

namespace testutil {

/// The kind of a statement: its leading words, up to the first name,
/// text or list it names (lower case). "drop trigger if exists `a`.`b`"
/// is "drop trigger if exists", "set session sql_mode='…'" is "set session
/// sql_mode=".
inline QByteArray StatementKind(const QByteArray& statement)
{
    QByteArray kind;
    int words = 0;
    for (const char ch : statement.trimmed()) {
        if (ch == '`' || ch == '\'' || ch == '"' || ch == '(' || ch == '\n' || words == 5)
            break;
        if (ch == ' ')
            ++words;
        kind += ch;
    }
    return kind.trimmed().toLower();
}

/// Whether a statement only reads or sets its own session (a SELECT that
/// takes or gives back no named lock, SHOW, SET SESSION): stopped before
/// it, a unit leaves the others what it left them after the statement
/// before.
inline bool OnlyReadsOrSetsItsSession(const QByteArray& statement)
{
    const QByteArray s = statement.trimmed().toLower();
    return s.startsWith("show ") || s.startsWith("set session ")
        || (s.startsWith("select ") && !s.contains("_lock("));
}

/// The indexes of `statements` from `from` on at which a statement of a
/// kind not met before begins, leaving out statements that only read or
/// set their session. A statement that begins with `phase` (a RENAME
/// TABLE, say) starts a new phase, in which every kind counts anew: the
/// same statements before and after a unit's turning point leave different
/// states.
inline QList<int> PointsByKind(const QList<QByteArray>& statements, int from = 0,
                               const QByteArray& phase = QByteArrayLiteral("rename table"))
{
    QList<int> points;
    QSet<QByteArray> seen;
    for (int k = from; k < statements.size(); ++k) {
        const QByteArray kind = StatementKind(statements[k]);
        if (!phase.isEmpty() && kind.startsWith(phase))
            seen.clear();
        if (seen.contains(kind) || OnlyReadsOrSetsItsSession(statements[k]))
            continue;
        seen.insert(kind);
        points << k;
    }
    return points;
}

} // namespace testutil
