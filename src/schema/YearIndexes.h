#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
}

namespace schema {

/// An index of a year table that the fresh schema has and that years made by
/// earlier versions lack. It serves searches only (no step of the upgrade
/// names it and no program version records it), so it is added wherever it
/// is missing, whatever the database's version.
struct YearIndex {
    QString table;
    QString name;
    QStringList columns;
};

/// The indexes of `godina.sql` that older years may lack: the name index of
/// `zaposleni`, which the partner searches use.
const std::vector<YearIndex>& LateYearIndexes();

/// Adds each of LateYearIndexes() to the template `praznagodina` and every
/// firm-year database ("kor<firm>god<year>") on the server that lacks it.
/// One query finds what is missing, so a server where nothing is missing
/// costs one statement whatever the number of years. Each index is added by
/// its own "alter table ... add index if not exists", which waits at most
/// `lockWaitSeconds` for the table: a year that another workstation holds
/// open in a transaction is left for the next start (its searches stay
/// exact, only slower). The wait is short because the other workstations'
/// new reads of that table queue behind it. Returns the databases whose index was added; other
/// errors of the server throw db::DbError.
QStringList AddMissingYearIndexes(db::Connection& mysql, int lockWaitSeconds = 1);

} // namespace schema
