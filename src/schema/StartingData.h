#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace schema {

/// The file of the starting data of a year (`src/schema`): the chart of
/// accounts of the budget system, the functional classification, the sources
/// of financing with their default sub-codes, the payment codes, the kinds of
/// incoming turnover, the purposes of incoming invoices, the revenue
/// account of each source, the account
/// pairings, the change types of the ledger with their posting templates,
/// the posting schemes of the contract calculations, the cost categories
/// of compensations and the public-revenue payees of the foreign-pay tax
/// constants. It is built into the
/// program, and the build puts it into StartDB.sql after the other rows of
/// the template year.
inline const QString kStartingDataFile = QStringLiteral("godina-pocetni-podaci.sql");

/// The statements of the starting data, as the program carries them. Every
/// statement adds only the rows the current database lacks, so the script
/// runs on a new and on an existing year alike.
QString StartingDataScript();

/// True when year database `database` lacks the starting data: it has no
/// account 791111 (the revenue every payment closes with), no change type
/// 002X3 (the payments of requests), no purpose of incoming invoices
/// ("Namene", which came later), no rate of VAT ("Stope PDV", later still)
/// or not the compensation's rate of 2014,
/// no cost category of compensations (a year whose firm entered some keeps
/// its own), or when a foreign-pay tax constant names a public-revenue payee
/// of the starting data that its list lacks. Throws db::DbError.
bool LacksStartingData(db::Connection& server, const QString& database);

/// True when `database` has every table the starting data writes (a year
/// assembled from a reduced template may not).
bool HoldsStartingDataTables(db::Connection& server, const QString& database);

/// Adds to year database `database` the rows of the starting data it lacks,
/// as one transaction (a failure or a killed program leaves the year as it
/// was). Two workstations wait for each other (a named lock of the year).
/// The connection's default database is restored afterwards. Throws
/// db::DbError; a name that is not a plain identifier throws
/// std::invalid_argument.
void AddStartingData(db::Connection& server, const QString& database);

/// Gives the starting data to the template `praznagodina` and to every
/// firm-year database ("kor<firm>god<year>") that lacks it; the years made
/// before the data existed get it at the next start of either edition,
/// whatever their version. Returns the databases that got it.
QStringList AddMissingStartingData(db::Connection& mysql);

} // namespace schema
