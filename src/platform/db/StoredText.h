#pragma once

#include <QString>

namespace db::sql {

/// Conditions on a text column as it is stored, which an index on the column
/// can serve, for comparisons that are made exactly as code page 1250
/// (cp1250Column()).
///
/// The stored columns are latin1 under their default collation
/// latin1_swedish_ci, and that collation groups the bytes differently from
/// cp1250_croatian_ci: 'š' (0x9A) and 'Š' (0x8A) are one letter in code page
/// 1250 but two in latin1, and code page 1250 puts 'Ö' with 'O' where latin1
/// does not. A plain `col = 'Šabac'` would therefore lose "šabac". These
/// conditions name, for every letter, each latin1 group that holds one of its
/// code-page-1250 equals, so they keep every row that the exact comparison
/// keeps (and perhaps a few more, which the exact comparison then drops).
/// The number of spellings is kept small by comparing only a beginning of
/// the text where a longer one would need more than a few.
///
/// @code
///   where = sql::storedEquals("`Status`", "Opstine") + " AND " + cp1250Column("`Status`") + " = " + ...;
///   // (`Status` LIKE 'Ops%' OR `Status` LIKE 'Öps%' ...)
/// @endcode
///
/// Both return an empty string when they have nothing to narrow.
QString storedEquals(const QString& columnExpression, const QString& value);
/// The same for the texts that begin with `prefix` (LIKE 'prefix%').
QString storedStartsWith(const QString& columnExpression, const QString& prefix);

/// The bytes that equal `byte` as code page 1250 Serbian Latin, one for each
/// latin1 group among them, `byte` itself first. For tests.
QByteArray storedSpellings(unsigned char byte);

} // namespace db::sql
