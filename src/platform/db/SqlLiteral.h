#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

/// The one place where values become SQL text. Every value that reaches a
/// statement goes through these functions (or a bound parameter).
///
/// The connection's character set is latin1, a single-byte set, so escaping
/// byte by byte is exactly what mysql_real_escape_string does for it; the
/// output is Unicode and the connection turns it into code page 1250 bytes.
namespace sql {

/// The text escaped for use inside a quoted literal (no quotes added):
/// NUL, \n, \r, \, ', " and Ctrl-Z get a backslash.
QString escape(const QString& text);

/// The same for bytes as the server sends and takes them (code page 1250 on
/// the program's latin1 sessions): appends `data` escaped to `out`.
void appendEscaped(QByteArray& out, const char* data, qsizetype length);

/// A quoted text literal, e.g. 'O\'Brien', escaped through escape().
QString text(const QString& value);
/// The same literal appended to `out` (for statements built in one buffer).
void appendText(QString& out, QStringView value);

/// A text literal in code page 1250 under the Serbian Latin case-insensitive
/// collation, for comparisons with cp1250Column().
QString textCp1250(const QString& value);

/// A column expression that compares its latin1-stored bytes as code page
/// 1250 Serbian Latin, case-insensitively ('Č' differs from 'E').
QString cp1250Column(const QString& columnExpression);

/// A number literal with a decimal point; non-finite values become 0.
QString number(double value);
QString integer(qint64 value);

/// 'yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss'; an invalid date is NULL.
QString date(const QDate& value);
QString dateTime(const QDateTime& value);

/// Any value: null -> NULL, numbers bare, dates quoted, everything else text().
QString value(const QVariant& v);

/// A LIKE pattern from the platform's filter syntax: '*' matches any run of
/// characters; %, _ and \ of the text itself are matched literally.
QString likePattern(const QString& filterPattern);

/// Text matched literally by LIKE: %, _ and \ get LIKE's escape, so a
/// typed or stored prefix ("10%") never widens a search; append '%' for a
/// prefix search. Quote the result with text().
QString likeLiteral(const QString& text);

/// True for a plain identifier ([A-Za-z_][A-Za-z0-9_]*), the only kind of
/// table or column name the program builds into statements from names.
bool isIdentifier(const QString& name);

/// The identifier in backticks; throws std::invalid_argument for anything
/// that is not a plain identifier.
QString identifier(const QString& name);

/// A table name, plain ("priloggla") or qualified with its database
/// ("Kor1God2025.priloggla"), each part through identifier(); throws
/// std::invalid_argument for anything else.
QString tableName(const QString& name);

} // namespace sql
} // namespace db
