#pragma once

// The posting journal of requests: which lines of the subsidiary ledger a
// payment, transfer or commitment request turns into. The rules work on the
// request as read from its tables (RequestForPosting) and give the orders
// to write (OrderPlan); RequestPosting.h reads, writes and marks.

#include "platform/core/Money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace requests {

/// One account split row of a request line, as its posting reads it.
struct PostingSplit {
    QString account;
    core::Money amount;
    int broj = 0; ///< side of a variant-3 row: 2 credit, anything else debit
};

/// A request line with what its posting needs.
struct LineForPosting {
    qint64 record = 0;
    QString ik, fk, pek, izf, pif, sp, ek, brojZahteva, podRb, dk, kontoNip, program, paSifra;
    core::Money amount;
    /// Split rows by kind ("EK" or "IF") and variant (1 to 3).
    std::vector<PostingSplit> ek1, ek2, ek3, if1, if2;

    /// `KontoNIP` when set and different from `EK`, otherwise `EK`.
    QString postingAccount() const;
    /// The first character of the posting account.
    QChar accountClass() const;
};

/// A request of kind 1, 2, 3 or 5 with its lines, in the server's order.
struct RequestForPosting {
    int kind = 0;
    qint64 record = 0;
    QString number;     ///< BrojZahteva
    QString partner;    ///< SifraKomitenta
    QString userCode;   ///< SifraKorisnika (commitments)
    QDate dueDate;      ///< DatumIsplate
    std::vector<LineForPosting> lines;
};

/// One line of an order: `line` indexes the request line it comes from.
struct JournalLine {
    int line = 0;
    QString account;
    core::Money debit;
    core::Money credit;
    QString partner; ///< `sifProj`
};

/// An order to write: a new one (no existing number) or lines added to an
/// existing order of the subsidiary book.
struct OrderPlan {
    QDate date;
    QString code;                  ///< document code
    QString description;           ///< `opis` of a new order
    std::optional<qint64> existing;///< `brojknjizenja` of the existing order
    bool withProgramActivity = false; ///< writes the lines' `PASifra`
    bool userFromHeader = false;      ///< `sifraDir` from the header (commitments)
    std::vector<JournalLine> lines;
};

inline const QString kCashOrderText = QStringLiteral("Zahtevi generisani na osnovu zahteva za plaćanje");
inline const QString kCalculationOrderText
    = QStringLiteral("Knjiženje obračuna generisanog na osnovu zahteva za plaćanje");
inline const QString kPaymentOrderText = QStringLiteral("Knjiženje plaćanja generisanih na osnovu zahteva za plaćanje");

/// Where an order goes: its date, document code and, when chosen, the
/// existing order.
struct OrderChoice {
    QDate date;
    QString code;
    std::optional<qint64> existing;
};

/// The class-3 account paired with a class-0 account (first of its pairing
/// rows beginning with "3"); empty when there is none.
using PairingLookup = std::function<QString(const QString& account)>;

/// Cash-principle posting of a request of kinds 1 to 3: one payment order.
OrderPlan CashPrincipleOrder(const RequestForPosting& request, const OrderChoice& payment);

/// Accrual posting of a request of kinds 1 to 3: the calculation order
/// (when `calculation` is given) and the payment order, in this order.
std::vector<OrderPlan> AccrualOrders(const RequestForPosting& request, const std::optional<OrderChoice>& calculation,
                                     const OrderChoice& payment, const QString& classOneAccount,
                                     const PairingLookup& pairing);

/// Posting of a commitment: every line debits the class-1 account and
/// credits its own counter account (`counterAccounts[i]` for line i; class-5
/// lines credit "252111") with the partner.
OrderPlan CommitmentOrder(const RequestForPosting& request, const OrderChoice& order, const QString& classOneAccount,
                          const std::vector<QString>& counterAccounts);

/// Debits minus credits of a plan (zero when it balances).
core::Money Imbalance(const OrderPlan& plan);
/// The debits and the credits of `lines`, each summed in cents.
std::pair<core::Money, core::Money> Totals(const std::vector<JournalLine>& lines);

} // namespace requests
