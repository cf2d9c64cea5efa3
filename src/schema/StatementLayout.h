#pragma once

#include "platform/core/Edition.h"

#include <QString>

namespace db {
class Connection;
}

namespace schema {

/// The edition whose layouts the functions below give; the start-up sets it
/// (the program-budget edition until then).
void SetStatementLayoutEdition(core::Edition edition);

/// The file name of the budget-execution statement layout script of a year:
/// "obrazac5-2015.sql" from 2015 in the program-budget edition,
/// "obrazac5-2007.sql" from 2007 (in the standard edition also from 2015: its
/// workbooks are all of the 2007 layout and find their lines by the layout's
/// codes), else "obrazac5-2006.sql". The build makes these scripts beside
/// both programs from the statement's line list.
QString StatementLayoutScriptName(int year);

/// Where the layout script of `year` is looked for: beside the program when
/// it is there, else where the build wrote it.
QString StatementLayoutScriptPath(int year);

/// Gives the statement layout table `obrazac5stavkeprazan` of `database` the
/// layout of `year` when it holds fewer lines than the layout (a year given
/// only the template year's few lines); a table that holds the layout, or a
/// longer one the administrator loaded, stays as it is. Runs on `server` as
/// one transaction, committed. False when the script is not found
/// (nothing changes); a statement the server refuses throws db::DbError.
bool LoadStatementLayout(db::Connection& server, const QString& database, int year);

} // namespace schema
