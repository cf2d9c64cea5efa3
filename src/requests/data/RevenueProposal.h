#pragma once

#include <QString>

namespace db {
class Dataset;
}

namespace requests {

/// The revenue account the settings propose for source of financing
/// `source`: the one account of class 7 configured for it ("Kontiranje
/// prihoda" of "Popis izvora finansiranja"); empty when it has none or
/// several. Reads through the dataset's own connection.
QString ProposedRevenueAccount(db::Dataset& row, const QString& source);

/// Proposes the closing account of a row from its source: whenever
/// `sourceField` of a row being entered changes while `accountField` (the
/// payment's "Konto zatvaranja", an advance's "Konto plaćanja") is empty,
/// that account gets the source's one configured revenue account. An
/// account the row holds stays. Call from the dataset's afterOpen (the
/// fields exist then).
void ProposeRevenueAccountFromSource(db::Dataset& d, const QString& sourceField, const QString& accountField);

/// Proposes the sub-codes "00" of the row's economic account (`PEK`) and
/// source of financing (`PIF`) where they are empty: every account and every
/// source has that sub-code from the year's starting data.
void ProposeZeroSubCodes(db::Dataset& row);

/// The tooltip of a closing account's box: what it holds and where it comes
/// from.
QString RevenueAccountHint();
/// The short grey text an empty closing account's box shows.
QString RevenueAccountPlaceholder();

} // namespace requests
