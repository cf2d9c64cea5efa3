#pragma once

// The collective foreign-currency pay of a month: the header's values
// checked, the constants, cost kinds and every employee of the foreign
// payroll checked, then one calculation with a calculated line per employee
// written as one unit.

#include "payroll/ForeignPayOutputs.h"
#include "platform/core/Edition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace collective {

/// The values of the collective form: the header's and those every line takes.
struct ForeignPayCollectiveInput {
    std::optional<int> month;   ///< 0 for January; none chosen
    QDate date;                 ///< datDatum, the calculation date
    QDate paymentDate;          ///< datDatumIsplate (program-budget edition)
    QString param;              ///< strParam, a whole number
    QString indirectUser;       ///< strIK
    QString verifier;           ///< strOveravaSifra
    QString approver;           ///< strOdobravaSifra
    QString source;             ///< strIzF
    QString subSource;          ///< strPIF and strPEK
    QString paymentCode;        ///< strSifraPlacanja
    QString revenueAccount;     ///< strKonto7
    QString program;            ///< strProgram_Sifra (program-budget edition)
    QString functionalClass;    ///< strFK: the lines' (program-budget), the header's (standard)
    QString activity;           ///< strPASifra (program-budget edition)
    QString project;            ///< strSP
};

/// The message of the first missing or wrong header value, none when all are
/// there; the standard edition asks no payment date, program or activity and
/// wants a project.
QString ForeignPayCollectiveHeaderProblem(const ForeignPayCollectiveInput& input, core::Edition edition);

/// One row per defect of the general constants, the tax and contribution
/// constants, the cost kinds' accounts and the employees of the foreign
/// payroll (Status "stalno zaposlen", blnDevZar 1), in that order. The
/// program-budget edition lets the employer's unemployment contribution
/// ("007KDZ") stand at 0 %.
QStringList ForeignPayCollectiveDataProblems(db::Connection& budzet, core::Edition edition);

/// One row per employee of the foreign payroll without an exchange rate.
QStringList ForeignPayCollectiveRateProblems(db::Connection& budzet);

/// Writes the calculation of the net pay: the header, a line per employee
/// of the foreign payroll, each calculated with the constants read once, and
/// the salary outputs built once at the end, all in one db::Transaction.
/// Every check above runs first; the first that finds anything throws
/// std::runtime_error with its message (and the rows after it) and nothing
/// is written. Returns the new header's Record.
qint64 WriteForeignPayCollective(db::Connection& budzet, const ForeignPayCollectiveInput& input,
                                 core::Edition edition, const payroll::ForeignPayOutputContext& context,
                                 const QString& preparer);

} // namespace collective
