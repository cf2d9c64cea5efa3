#pragma once

#include "schema/KeptTable.h"

#include <QString>

namespace db {
class Connection;
}

namespace schema {

/// The budget frame's current values, kept by the year's triggers: every
/// row of `kvote` holds in `m1TK` … `m12TK` its initial quota of the month
/// (`m1` … `m12`) plus the quota changes (`prilogstavke8`) of that month
/// which name it, and every row of `aproprijacije` holds in `I1TA` …
/// `I12TA`, `i13TA` … `i15TA` its initial appropriation of the source plus
/// the appropriation changes (`prilogstavke7`) of that source (`i56TA` has
/// no changes). Six triggers on the two change tables add a change line's
/// `plus` − `minus` to the rows its new key names and take it from those
/// its old key named, in the writer's own transaction: a line retyped to
/// another month, source, account or budget line moves its amount, and no
/// writer recomputes anything.
///
/// Which changes name a row follows from the row itself: a row with a
/// program is a budget line of the program budget, named by the lines of
/// its account, FK, program, activity and project; a row without one is a
/// line of its functional classification (the standard edition's frame),
/// named by every line of its account and FK, whose revenue and class-3
/// appropriations (accounts 7.. and 3..) a change moves the other way
/// (`minus` − `plus`). A change of a quota names the account followed by
/// "0" ("4230" for "423"); a month or a source counts only written with two
/// digits ("03", "12"). Codes compare as the budget checks compare them: an
/// empty code matches an empty or NULL one.
///
/// The current values are exact only while the triggers are there: the row
/// of `okvirtekuci` (the mark, its only row) says so (KeptTable.h). A count
/// computes every row's current values anew from its initial values and
/// the change lines, before the triggers and the mark are made. A reader
/// without the mark computes them the same way (CurrentQuotaSql(),
/// CurrentAppropriationSql()).
inline const QString kCurrentFrameTable = QStringLiteral("okvirtekuci");

/// The kept table of the current values: the mark's table, the frame and
/// change tables as its sources, the triggers and the count (see
/// KeptTable.h for how a year keeps it).
const KeptTable& CurrentFrameTable();

/// The current quota of month `month` (1 … 12) of the `kvote` row `row`
/// (a name of the row in the statement), computed from its initial quota
/// and the change lines of `changes` (how the statement names
/// `prilogstavke8`; its rows are named by the table's name), as an exact
/// decimal.
QString CurrentQuotaSql(int month, const QString& row, const QString& changes);

/// The current appropriation of source `source` (1 … 15) of the
/// `aproprijacije` row `row`, from the changes of `changes` (how the
/// statement names `prilogstavke7`).
QString CurrentAppropriationSql(int source, const QString& row, const QString& changes);

/// Whether the year of `c` (its current database) keeps the current values
/// exactly (its mark is there). Throws db::DbError.
bool CurrentFrameKept(db::Connection& c);

} // namespace schema
