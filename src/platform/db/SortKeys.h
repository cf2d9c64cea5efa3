#pragma once

#include <QString>

namespace db {

/// The sort keys of text columns: a generated column of the same table that
/// holds the column's text weighed as code page 1250 in Croatian order
/// (cp1250_croatian_ci), with an index. A table dataset sorts such a column
/// by its key and narrows searches on it through the key's index; the rows
/// and their order are the ones the exact comparison as code page 1250 gives.
///
/// The keys are named once per program (the schema knows them); a database
/// that turns out to lack a table's keys (a year the start could not add
/// them to yet) is remembered, and its datasets compare the texts as before.

/// Names `key` as the sort key of `column` in every table named `table`
/// (names without regard to ASCII case).
void registerSortKey(const QString& table, const QString& column, const QString& key);

/// The sort key of `column` of `table` in `database`, or empty.
QString sortKeyOf(const QString& database, const QString& table, const QString& column);

/// Names `key` as the equality key of `column` in every table named
/// `table`: the weights of the text without its trailing blanks, which do
/// not count in an equality (a sort key keeps them for its ranges of
/// beginnings). A filter comparing the column with a text is narrowed by one
/// look-up of the key's index, whose further columns can give the list's
/// order.
void registerEqualityKey(const QString& table, const QString& column, const QString& key);

/// The equality key of `column` of `table` in `database`, or empty.
QString equalityKeyOf(const QString& database, const QString& table, const QString& column);

/// True when `table` of `database` has sort keys not known to be missing.
bool hasSortKeys(const QString& database, const QString& table);

/// Remembers that `table` of `database` has no sort keys.
void sortKeysMissing(const QString& database, const QString& table);

namespace sql {

/// "<key> between W and W+0xFF…": the rows whose text begins with `prefix`
/// as code page 1250 without regard to case, W being the prefix's weight.
/// Empty when `key` or `prefix` is empty.
QString sortKeyStartsWith(const QString& key, const QString& prefix);

/// "<key> = W": the rows whose text equals `value` as code page 1250
/// without regard to case or trailing blanks, `key` an equality key.
QString equalityKeyEquals(const QString& key, const QString& value);

} // namespace sql

} // namespace db
