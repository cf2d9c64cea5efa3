#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace contracts {

enum class ContractWindow;
class TUnosAutoriF;

// The commands of a contract calculation's window besides its entry: the
// list's popup menu, the contract search (Ctrl+F), the copy of a person's
// contract number into the line (Ctrl+U) and the two changes of a
// calculation that pass its guard once (payment date, OVP code).

/// Writes `value` into `field` of the current calculation of the data
/// module's header table and saves it, letting this one edit pass the guard
/// of a calculation with requests or a posting (the next edit is refused
/// again). "Morate izabrati neki ugovor." for an empty list. A header that
/// is being edited already takes the value into that edit. False when
/// nothing was saved (a failed save leaves the header in edit, its error
/// shown).
bool ChangeCurrentCalculation(shell::TPodaciF& podaci, const QString& field, const QVariant& value);
/// "Promena datuma placanja": the date chosen in the data module's date
/// dialog (TfrmBrenvik_Izbor, "OPJ Datum:", preset to now) into
/// `dtDatumPlacanja`; a cancelled dialog changes nothing.
void ChangePaymentDate(shell::TPodaciF& podaci);
/// "Promena sifre OVP": the code typed ("Unesite sifru OVP"), into
/// `strPPP_OVP`; an empty answer changes nothing.
void ChangeOvpCode(shell::TPodaciF& podaci);

/// The contract search's statement: every line of the calculations of
/// `kind` (of sub-kind `subKind` for work contracts) with its person of
/// status "autor", the calculation's `record` first (by which a row is
/// taken). Codes are literals.
QString ContractSearchSql(const QString& kind, const QString& subKind);
/// Ctrl+F: the contract search ("Pretraga ugovora") of `window`'s kind; a
/// double click on a row makes its calculation the current one. Only the
/// three entered kinds search.
void FindContract(shell::TPodaciF& podaci, QWidget* parent, ContractWindow window, const QString& subKind);

/// The contract number (`Brojugovora`) of the last line of person `code`,
/// empty when the person has none.
QString LastContractNumberOf(shell::TPodaciF& podaci, const QString& code);
/// Ctrl+U: the person's last contract number into the current line, which
/// must be in edit (the data layer's error otherwise); without a person
/// code "Morate da fokusirate pravo polje, ili nije popunjeno vazno polje za
/// prenos".
void CopyContractNumber(shell::TPodaciF& podaci, db::Dataset& lines);

/// The picker of the contract page beside `field`: a code list shown
/// modally, the row taken with "Prenos" written into the calculation header
/// (`IK`, `overava`, `odobrava`, the standard edition's functional
/// classification `FK`) or the current line, put into edit first
/// when browsed. A new account clears the line's economic sub-code and takes
/// the account's kind of analytics; a new source of financing clears the
/// revenue account and the source sub-code; the revenue account needs a
/// source ("Morate da izaberete izvor finansiranja").
void PickForContractPage(TUnosAutoriF& form, const QString& field);

/// The main window's command (its component name) that an item of the
/// list's popup menu runs in `window`; empty for other windows and items.
QString ContractReportCommand(ContractWindow window, const QString& item);
/// The list's popup menu `PopupMenu1` of a contract window, attached to its
/// master grid: refresh, sort order, the six report items, the payment-date
/// and OVP changes.
QMenu* CreateContractListMenu(TUnosAutoriF& form, ContractWindow window);

} // namespace contracts
