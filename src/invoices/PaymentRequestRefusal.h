#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace invoices {

struct PaymentRow;

/// The refusal of a new payment request for `payment` because it, or the
/// payment it is a carried copy of, holds one already in any year; empty
/// when it may be requested:
/// - its own request number ("Zahtev za placanje je vec generisan.");
/// - an advance invoice carried into the next year is paid there only
///   (CarriedAdvanceRefusal);
/// - a payment carried over from the previous year (`PrenetRecord`), and so
///   on back through the years it was carried through, whose payment there
///   holds a request: "Zahtev za placanje je vec generisan u <year>. godini
///   (zahtev <number>)."
/// A generator asks it under the payment's row lock and, for an advance,
/// under the advance's payment lock (PaymentLockName), which the carry-over
/// holds while it copies the advance's payments. Throws db::DbError.
QString PaymentRequestRefusal(shell::TPodaciF& podaci, const PaymentRow& payment);

/// The refusal of this year's "Knjizenje zahteva", "Otknjizavanje zahteva"
/// or "Brisanje zahteva" of payment `record` when it was carried over from
/// the previous year with the request its origin holds (the same number in
/// the same year's database, the old year's own or, in next-year mode, this
/// one): that request and its posting are the old year's payment's, and
/// this year's request of the same number is another payment's. "Zahtev za
/// ovo placanje je napravljen u <year>. godini; u njoj se knjizi,
/// otknjizava i brise."; empty otherwise. Throws db::DbError.
QString CarriedRequestRefusal(shell::TPodaciF& podaci, qint64 record);

} // namespace invoices
