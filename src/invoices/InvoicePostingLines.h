#pragma once

// The accounts, sides and amounts of the ledger lines that an invoice
// payment and an invoice or advance invoice are posted with, in the basic
// scheme and in the extended one (option `AvansiNovi` = 1). Plain rules over
// what the posting read; InvoicePostingUnits.h reads, writes and marks.

#include "platform/core/Money.h"
#include "requests/posting/PostingJournal.h"

#include <QString>

#include <vector>

namespace invoices {

/// The purpose ("Namena") of fixed assets, posted through "131212" and the
/// account of the list "Avansi OS".
inline const QString kFixedAssetPurpose = QStringLiteral("004N");
/// The kind of a plain invoice; any other kind of `ulracuni` is a final
/// invoice that consumes advance invoices.
inline const QString kNewInvoiceKind = QStringLiteral("Novi racun");

/// What the lines of a payment's posting depend on.
struct PaymentScheme {
    bool advance = false;       ///< a payment of an advance invoice
    bool extended = false;      ///< option `AvansiNovi` = 1
    bool classZeroPair = true;  ///< the extended invoice scheme may write its class-0 pair
    bool newInvoice = true;     ///< the document is an invoice of kind "Novi racun"
    core::Money amount;         ///< `IznosSaPDV` of the payment
    QString ek;                 ///< `EK`
    QString costCentre;         ///< `MestoTroska`
    QString closingAccount;     ///< `KontoZatv`
    QString classZero;          ///< `Konto0`
    QString pairedClassThree;   ///< the class-3 account paired with `Konto0`
    QString purpose;            ///< the document's `Namena`
    QString purposeDebit;       ///< `konto1` of the purpose
    QString purposeCredit;      ///< `konto2` of the purpose
    QString assetAccount;       ///< `konto1` of the document's "Avansi OS" kind
    QString partner;            ///< `sifraKomitenta` of the request
};

/// True when the payment cannot be posted without the class-0 pair: an
/// invoice payment of the extended scheme outside economic class 4, of an
/// invoice of kind "Novi racun", where the pair is allowed.
bool PaymentNeedsClassZeroPair(const PaymentScheme& scheme);
/// True when the payment's lines carry the pair: where it is needed, and on
/// other invoices' payments of that kind that name a class-0 account.
bool PaymentWritesClassZeroPair(const PaymentScheme& scheme);

/// The lines of one request of the payment, in order; the analytic code is
/// JournalLine::partner (`sifProj`).
std::vector<requests::JournalLine> PaymentLines(const PaymentScheme& scheme);

/// What the lines of an invoice's or advance invoice's posting depend on.
struct DocumentScheme {
    bool advance = false;       ///< an advance invoice
    bool extended = false;      ///< option `AvansiNovi` = 1
    bool finalInvoice = false;  ///< an invoice of another kind than "Novi racun"
    core::Money amount;         ///< `IznosSaPDV`
    /// Final invoice: the extended scheme's advance part (the linked advance
    /// invoices' totals, at most the amount); the basic scheme's remainder
    /// after the advance invoices closed into it.
    core::Money advances;
    QString purpose;            ///< `Namena`
    QString purposeDebit;       ///< `konto1` of the purpose
    QString purposeCredit;      ///< `konto2` of the purpose
    QString assetAccount;       ///< `konto1` of the "Avansi OS" kind
    QString classZero;          ///< class-0 account of the first linked advance's payments
    QString pairedClassThree;   ///< the class-3 account paired with it
    QString partner;            ///< `SifraPartnera`
};

/// The lines of the document's posting, in order.
std::vector<requests::JournalLine> DocumentLines(const DocumentScheme& scheme);

/// The refusal of lines that cannot be written as they are: a line without
/// an account, or debits and credits that differ in cents. Empty when the
/// lines can be written.
QString LinesRefusal(const std::vector<requests::JournalLine>& lines);

/// The rule a payment's closing account `closing` breaks when it is the
/// account the payment's posting pairs it with (the supplier's 252111, or
/// the payment's own economic account `ek`): that pair would debit and
/// credit one account by the same amount. Empty when it breaks none.
QString ClosingAccountRefusal(const QString& closing, const QString& ek);

} // namespace invoices
