#pragma once

// The cost kinds of a collective foreign-currency pay other than the net
// salary (rent and the like): the amounts of the employees assigned to a
// kind copied into the calculation, and their outputs, one entry per
// employee: a dinar payment order to the central bank, which buys the
// currency; a posting pair, credit on the kind's class-2 account and debit
// on its class-4 account; and a foreign payment order (form 70) in the
// employee's currency.

#include "platform/core/Edition.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace payroll {
struct ForeignPayOutputContext;
}

namespace collective {

struct ForeignPayCollectiveInput;

/// One row per assignment of the marked `kinds` (the net salary kind has
/// none) to an employee of the foreign payroll without an amount or a rate,
/// in kind and employee order.
QStringList ForeignPayCostAssignmentProblems(db::Connection& budzet, const QStringList& kinds);

/// What every cost kind of a run reads once: the central bank's code,
/// account and reference of the general constants, and the saved defaults
/// of the foreign payment order.
struct ForeignPayCostConstants {
    QString centralBank;          ///< `strNBS_Sifra`
    QString centralBankAccount;   ///< its account
    QString centralBankReference; ///< `strNBC_PozivNaBroj`
    QStringList orderDefaults;    ///< strNalogodavac, strNaziv, strMaticniBroj, strVrstaBroj1, strVrstaBroj2,
                                  ///< strBankaNaziv, strBankaMaticniBroj (empty texts when none are saved)
};
ForeignPayCostConstants ReadForeignPayCostConstants(db::Connection& budzet);

/// Copies the assignments of cost kind `kind` to the employees of the
/// foreign payroll into calculation `header`
/// (`devzar_vrstetr`) and writes their payment orders, posting pairs and
/// foreign payment orders, all of that kind and not taxes
/// (`blnPorIDopr` 0), classified by the run's values. The dinar amount is
/// the amount at the assignment's rate, rounded to cents. Runs in the
/// caller's transaction; a kind without assignments writes nothing.
void WriteForeignPayCostKind(db::Connection& budzet, qint64 header, const QString& kind,
                             const ForeignPayCollectiveInput& input, core::Edition edition,
                             const payroll::ForeignPayOutputContext& context, const ForeignPayCostConstants& constants);

} // namespace collective
