#pragma once

// The consolidation of an indirect user's budget-execution statement for
// one period: the workbook the direct user sends it (with the transfers
// booked for it), the check and the import of the filled workbook as the
// indirect user's stored statement, and the deletion of that statement.

#include "statements/StatementWorkbook.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace office {
class Workbook;
}

namespace statements {

inline const QString kConsolidatedStatus = QStringLiteral("Generisan obrazac broj 5");
inline const QString kNotConsolidatedStatus = QStringLiteral("Nije generisan obrazac broj 5");

/// The indirect user a consolidation works on (a row of `myindirkorisnici`).
struct IndirectUser {
    qint64 record = 0;
    QString code; ///< `Sifra`
    QString name;
    QString address;      ///< `Adresa`
    QString registration; ///< `MaticniBroj`
    QString activity;     ///< `SifraDelatnosti`
    QString pib;          ///< `PIB`
    QString account;      ///< `Racun`
};

/// The statement period `period` (1 to 4) of `year`: from 1 January to 31
/// March, 30 June, 30 September or 31 December.
struct StatementPeriodDates {
    QDate from;
    QDate to;
};
StatementPeriodDates ConsolidationPeriodDates(int year, int period);

/// The empty consolidation workbook beside the program: "Obr.5 2005 -
/// Prazan Konsolidacija.xlsx" before 2007, "Obr.5 2005 - Prazan
/// Konsolidacija - 2007.xlsx" from 2007.
QString ConsolidationTemplateName(int year);

/// "Obrazac5-Izvoz/Godina<year>/Period<period>" below the export folder.
QString ConsolidationFolder(const QString& exportFolder, int year, int period);

/// "Obrazac5Dir<direct>Indir<indirect>God<year>Per<period>.xlsx" (the codes
/// reduced to what a file name may hold).
QString ConsolidationFileName(const QString& directUser, const QString& indirectUser, int year, int period);

/// The direct user's transfers to `indirect` in the period, in whole
/// thousands per statement line code (`OznakaOP` of the year's layout):
/// each ledger account's debits of the period booked for the indirect user,
/// rounded to the thousand, go to the line of the account's third to sixth
/// digits followed by "00" (494211 to 421100); several accounts meeting on
/// one line are added. `total` receives the sum over every account, those
/// without a line included. Only accounts beginning with `accountPrefix`
/// count (empty: all).
QHash<QString, double> ConsolidationTransfers(db::Connection& budzet, const QString& directUser,
                                              const QString& indirectUser, const StatementPeriodDates& dates,
                                              const QString& accountPrefix, double* total);

/// Writes the workbook of `indirect` for the period: a copy of the year's
/// consolidation template with the transfers in "Transferi" of each line,
/// their total on the line of account 791100, and on the header sheet the
/// indirect and direct user's codes, the period's dates and its number. The
/// file is new in the period folder ("_1", "_2", ... when the name is
/// taken), written whole under a temporary name, then renamed.
WorkbookResult ExportConsolidationWorkbook(db::Connection& budzet, const QString& programFolder,
                                           const QString& exportFolder, const QString& directUser, const IndirectUser& indirect, int year,
                                           int period);

/// The checks of a filled workbook before anything is imported: the
/// messages of every check that fails (empty when it may be imported): the
/// users' codes, the identification fields, the period's dates and number,
/// the period against `period`, a missing sheet, and an amount of the lines
/// sheet that is not a number (its row and column named).
QStringList CheckConsolidationWorkbook(const office::Workbook& book, const QString& indirectUser,
                                       const QString& directUser, int period);

/// True when the indirect user's statement of `period` is imported.
bool ConsolidationImported(db::Connection& budzet, qint64 indirectRecord, int period);

/// Imports a checked workbook as the indirect user's statement of the
/// period, in one transaction: the user's empty identification fields
/// filled from the header sheet, the header, the lines of the year's
/// layout with the transfers (`kons`) and the reported amounts, `razlika`
/// the reported Republic column less the transfers, the transfers' total
/// on the line of account 791100, and the period's mark in `obr5gen`.
/// Throws std::runtime_error when the period is imported meanwhile (by
/// another workstation), db::DbError; nothing is written then. True when
/// the indirect user's identification was filled in.
bool ImportConsolidationWorkbook(db::Connection& budzet, const office::Workbook& book, const QString& directUser,
                                 const IndirectUser& indirect, int year, int period);

/// Deletes the indirect user's stored statement of the period (header and
/// lines) and its mark in `obr5gen`, in one transaction.
void DeleteConsolidation(db::Connection& budzet, qint64 indirectRecord, int period);

} // namespace statements
