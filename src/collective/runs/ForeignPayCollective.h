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
#include <vector>

namespace db {
class Connection;
}

namespace collective {

// The refusals of a run: the message box's two lines (the error table lists
// the rows), and the run without a kind.
inline const QString kForeignPayDataRefusal =
    QStringLiteral("Neke vrednosti u opštim konstantama, konstantama poreza i doprinosa ili vrednosti kod zaposlenog"
                   " nisu pravilno popunjene.\r\nU tabeli je spisak grešaka.");
inline const QString kForeignPayCostRefusal =
    QStringLiteral("Neke vrednosti u administraciji troškova nisu popunjeni.\r\nU tabeli je spisak grešaka.");
inline const QString kForeignPayRateRefusal =
    QStringLiteral("Neke vrednosti u popisu zaposlenih nisu popunjene (Kurs).\r\nU tabeli je spisak grešaka.");
inline const QString kForeignPayNoKindRefusal =
    QStringLiteral("Nije izabrana nijedna vrsta obračuna. Ništa nije urađeno.");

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
    /// The cost kinds marked in the chooser: the net salary kind ("001TDZ")
    /// and other kinds of "devzar vrste".
    QStringList kinds{payroll::kForeignPaySalaryKind};
};

/// The calculations a run wrote, in the order written.
struct ForeignPayCollectiveResult {
    std::vector<qint64> calculations;
    qint64 salaryCalculation = 0; ///< the one of the net salary kind, 0 when it was not marked
};

/// The message naming every missing or wrong header value, a line each in
/// the window's order (a gap of Param adds what Param is), none when all are
/// there; the standard edition asks no payment date, program or activity and
/// wants a project.
QString ForeignPayCollectiveHeaderProblem(const ForeignPayCollectiveInput& input, core::Edition edition);

/// One row per defect of the general constants, the tax and contribution
/// constants, the cost kinds' accounts and the employees of the foreign
/// payroll (Status "stalno zaposlen", blnDevZar 1), in that order. The
/// program-budget edition lets the employer's unemployment contribution
/// ("007KDZ") stand at 0 %.
QStringList ForeignPayCollectiveDataProblems(db::Connection& budzet, core::Edition edition);

/// One row per employee of the foreign payroll without an exchange rate or
/// with one below zero.
QStringList ForeignPayCollectiveRateProblems(db::Connection& budzet);

/// Writes the calculations of the marked kinds, in the order of their codes,
/// all in one db::Transaction: the net salary kind makes a calculation with
/// a line per employee of the foreign payroll, each calculated with the
/// constants read once, and the salary outputs built once at its end; every
/// other kind adds its cost rows and outputs to that calculation when the
/// salary kind came before it, otherwise it makes a calculation of its own
/// with one uncalculated line (the first employee of the payroll) that
/// carries the classification. Every check runs first (the header, the
/// data, the marked kinds' assignments and, with the salary kind marked,
/// every employee's rate); the first that finds anything throws
/// std::runtime_error with its message (and the rows after it) and nothing
/// is written; so does a run with no kind marked.
ForeignPayCollectiveResult WriteForeignPayCollective(db::Connection& budzet, const ForeignPayCollectiveInput& input,
                                                     core::Edition edition,
                                                     const payroll::ForeignPayOutputContext& context,
                                                     const QString& preparer);

} // namespace collective
