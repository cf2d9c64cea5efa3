#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {

/// How a filter names a column: its SQL expression and type, or nullopt when the column is unknown.
/// The resolver throws DbError itself for columns that exist but cannot be filtered (calculated, lookup).
struct FilterColumn {
    QString sqlExpression;
    FieldType type;
    /// The column's sort key (SortKeys.h), whose index narrows a search on
    /// the text's beginning; empty when it has none.
    QString sortKey = {};
    /// The column's equality key (SortKeys.h), whose index narrows an
    /// equality with a text; empty when it has none.
    QString equalityKey = {};
};
using FilterColumnResolver = std::function<std::optional<FilterColumn>(const QString& name)>;

/// A filter text that cannot be turned into SQL: a syntax error (the message
/// gives the 1-based position) or an unknown column (the message names it).
class FilterError : public DbError {
public:
    using DbError::DbError;
};

/// Turns a dataset filter in the platform's syntax into an SQL condition
/// (without the word WHERE); an empty or blank filter gives an empty string.
///
/// The syntax:
///   comparison  column op value | value op column | column op column
///               op is =, <>, <, >, <=, >= or like ('*' matches any run of
///               characters); "not like" is accepted too. With = and <> a
///               text that ends in '*' ('Beo*') compares only the beginning
///               of a text field.
///   null tests  column is null, column is not null, column = null, column <> null
///   logic       not, and, or (in that order of binding) and parentheses
///   values      'text' ('' is one quote), "text" ("" is one double quote),
///               numbers (12, -3, 4.50), null
///   columns     plain names (letters, digits, _) or [names with spaces]
/// Keywords are case-insensitive.
///
/// Every value reaches the SQL through the db::sql helpers, and columns only
/// as the resolver's sqlExpression. Text columns compare as code page 1250
/// Serbian Latin, case-insensitively (db::sql::cp1250Column), so 'E*' does
/// not find "Čačak". A text literal against a number column must be a number
/// (a decimal point or comma), against a date column a date ("dd.mm.yyyy",
/// "yyyy-mm-dd" or "yyyy.mm.dd").
///
/// The result may contain OR at its top level: a caller that adds more
/// conditions puts it in parentheses.
///
/// @code
///   const QString where = db::filterToSql("Sifrarnik='Valute' and konto like '12*'", resolver);
/// @endcode
///
/// Throws FilterError on a syntax error, an unknown column or a value that
/// does not fit its column; lets the resolver's own DbError through.
QString filterToSql(const QString& filter, const FilterColumnResolver& resolve);

/// The condition of filterToSql() for a dataset's WHERE clause: the exact
/// comparisons, preceded by conditions on the stored columns that an index can
/// serve (db::sql::storedEquals, storedStartsWith). They are made for the text
/// comparisons that the whole filter requires (=, a beginning with 'Ko*' or
/// like 'Ko*', joined by AND at its top, not under OR or NOT) and never drop a
/// row that the exact comparison keeps. Throws as filterToSql() does.
///
/// @code
///   // "Status='Opstine'" gives
///   //   (`Status` LIKE 'Ops%' OR ...) AND (CONVERT(BINARY `Status` USING cp1250) ... = _cp1250'Opstine' ...)
///   const QString where = db::filterToIndexedSql(filter, resolver);
/// @endcode
QString filterToIndexedSql(const QString& filter, const FilterColumnResolver& resolve);

/// `value` as a text literal of the filter syntax: O'Brien gives 'O''Brien'.
///
/// @code
///   dataset.setFilter("(Modul = " + db::filterText(module) + ')');
/// @endcode
QString filterText(const QString& value);

} // namespace db
