#pragma once

// The outputs of a foreign-currency pay calculation's salary: per calculated
// line the foreign payment order (devzar_izv_70), the dinar payment orders of
// the net pay and of the seven taxes and contributions (devzar_izv_virmani)
// and their posting pairs (devzar_izv_nalozi), all of cost kind "001TDZ".

#include "contracts/ContractCalculationData.h"

#include <QString>

namespace db {
class Connection;
}

namespace payroll {

inline const QString kForeignPaySalaryKind = QStringLiteral("001TDZ");

/// The code of tax or contribution constant `n` (1 to 7): "001KDZ" … "007KDZ".
inline QString TaxConstantCode(int n)
{
    return QStringLiteral("00%1KDZ").arg(n);
}

/// What the outputs take besides the calculation's rows.
struct ForeignPayOutputContext {
    int year = 0;                  ///< the active business year (the month text "03.2025.")
    contracts::FirmCodes firm;     ///< the firm's municipality and tax number (references)
    bool standardEdition = false;  ///< header's functional classification, no program codes
};

/// Rebuilds the salary outputs of calculation `calculation` from its
/// calculated lines (blnDevZar = 1): the rows of kind "001TDZ" are replaced
/// whole, the rows of other cost kinds stay. So a line posted again, or
/// deleted, never leaves an order, posting line or request of its old
/// amounts. Runs in the caller's transaction (the line's save or delete),
/// after locking the header's row, so two workstations rebuild one after the
/// other. Missing defaults, banks, currencies or constants leave their
/// columns empty; orders of 0 are written.
void RebuildForeignPaySalaryOutputs(db::Connection& budzet, qint64 calculation, const ForeignPayOutputContext& context);

/// Where an account of cost kind `code` is entered: „Popis vrsta troskova” –
/// „<its name>” – „Konto klase 2:” (its liability, `liability`) or „Konto
/// klase 4:” (its expense).
QString ForeignPayCostKindAccountWhere(db::Connection& budzet, const QString& code, bool liability);

/// Brings the payee of calculation `calculation`'s orders that requests pay
/// (the net pay and the cost kinds: blnPorIDopr 0) to the general constants
/// as they stand: the bank of "NBS:" with its account in the list of banks,
/// and "NBS (Poziv na broj):"; and fills the accounts of their cost kind
/// ("Konto klase 2:", "Konto klase 4:") where the orders and their posting
/// pairs were calculated without them. So a bank or an account entered after
/// the lines were calculated reaches the requests without the lines being
/// saved again. Leaves a calculation that has its requests (blnZahtevi 1) as
/// it is, and the orders as they are when there are no general constants.
/// Runs in the caller's transaction.
void RefreshForeignPayOrderSettings(db::Connection& budzet, qint64 calculation);

/// Brings the payee of calculation `calculation`'s tax and contribution
/// orders (the ones its files pay) to the lists as they stand when a file is
/// made: the payee the order's constant names in „Konstante (porezi i
/// doprinosi)” (strJR_Sifra) where the public-sector accounts' list has it,
/// with that payee's account and payment code; for the payee the order
/// already has, the account and the payment code the list holds where it
/// holds one (a value cleared in the list leaves the order's). So an account
/// entered, or a payee chosen, after the lines were calculated (and their
/// requests made) reaches the file without the lines being saved again. An
/// order made before orders kept their constant's code keeps its own payee.
/// Amounts, accounts and references stay as calculated. Locks the
/// calculation's header first, as the rebuild of its outputs does; runs in
/// the caller's transaction.
void RefreshForeignPayTaxPayees(db::Connection& budzet, qint64 calculation);

/// The refusal of a file of calculation `calculation`'s tax and contribution
/// orders when some of them lack the payee's account or the payment code
/// (their constant names no payee of the public-sector accounts' list, or
/// the payee has none): names the orders, where the payee is chosen and its
/// account entered, and that the file takes them when it is made again.
/// Empty when every order has both. Reads the orders as they stand: the
/// caller refreshes them first (RefreshForeignPayTaxPayees).
QString OrdersWithoutPayeeRefusal(db::Connection& budzet, qint64 calculation);

} // namespace payroll
