#pragma once

#include <QString>

#include <vector>

namespace schema {

struct KeptTable;

/// A column of a kept table's source that the kept table's own statements
/// name (its triggers, what puts the sources in form, its count), as the
/// program's schema (`godina.sql`, built into the program) defines the
/// source. The readers that sum a year without the kept table's mark sum
/// what the kept table counts, by the same columns.
struct NamedColumn {
    QString table;      ///< the source, as the kept table names it
    QString column;     ///< as the schema spells it
    QString definition; ///< as the schema defines it ("varchar(20) DEFAULT NULL")
};

/// The columns of `kept`'s sources that its statements name, in the order
/// of its sources and of the schema. Derived once per program from the
/// kept table's definition, the schema and the upgrade steps (listed
/// without a server), so that a trigger written later has its columns
/// here too.
///
/// @code
///   for (const NamedColumn& c : NamedSourceColumns(DrawnAmountsTable()))
///       qDebug() << c.table << c.column << ProgramAddsColumn(c.table, c.column);
/// @endcode
///
/// Throws db::DbError when the program's schema cannot be read.
const std::vector<NamedColumn>& NamedSourceColumns(const KeptTable& kept);

/// Whether the program gives `column` of the year table `table` to a year
/// of an earlier layout that lacks it: an upgrade step adds it where it is
/// missing (each step's script listed without a server, as the
/// program-budget edition runs them, its introduction included), or the
/// start does (LateYearAddedColumns(), those without a fill). A column a
/// step adds unguarded is not: added before that step runs, it would make
/// the step fail; nor is a late column with a fill, whose rows get their
/// values only where the start adds it. A year
/// without a column the program never adds is no layout the program wrote.
bool ProgramAddsColumn(const QString& table, const QString& column);

} // namespace schema
