#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace schema {

/// What MakeYearTablesTransactional() did, table by table
/// ("kor1god2024.prilogstavke").
struct YearEngineConversion {
    QStringList converted;
    /// The tables the server would not convert, each with its reason.
    QStringList refused;
};

/// Converts every table of the template `praznagodina` and of every
/// firm-year database ("kor<firm>god<year>") that is not of the schema's
/// engine (kYearTableEngine) to it: on MyISAM or Aria a rolled-back
/// transaction leaves its rows written, and a restart of the server empties
/// a MEMORY table, while the year's kept tables and every document assume
/// that what a transaction writes lands whole or not at all.
///
/// One query finds such tables, so a server where all are InnoDB pays one
/// statement. A year whose kept table (KeptTables()) or one of its sources
/// is among them loses that table's mark first (ForgetTable()): what was
/// kept over a table without transactions is not to be trusted, and the
/// start counts it again. Each table is converted by its own "alter table
/// … engine=InnoDB", which waits at most `lockWaitSeconds` for the table: a
/// table another workstation holds open is left for the next start. A
/// table the server refuses to convert is reported in `refused`, for the
/// caller to say which. Errors of the query throw db::DbError.
YearEngineConversion MakeYearTablesTransactional(db::Connection& mysql, int lockWaitSeconds = 1);

/// The message of the tables MakeYearTablesTransactional() could not
/// convert, in Serbian.
QString YearEnginesRefusedMessage(const QStringList& refused);

} // namespace schema
