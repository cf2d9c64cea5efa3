#pragma once

// "Pravljenje prednaloga" of an author fee: one payment request without
// commitment made from the sums of the calculation, for the user to complete
// and send like any request of the kind.

namespace contracts {
struct CalculationRef;
}
namespace shell {
class TPodaciF;
}

namespace collective {

/// The pre-order of the author-fee calculation `ref`: a new request of the
/// data module's `MyPrilogGla1` on the calculation's payment date, with one
/// line per account and budget classification (`IK` and `FK` of the
/// calculation, the gross plus the wage-fund tax as its amount, text
/// "Autorski honorar br.: " and the number) through the request's own
/// checks; the calculation's `RecFin` then holds the request's key. Refused
/// before anything is written when the calculation has requests or a
/// pre-order already (message 2064) or its posting ("Na osnovu ovog ugovora
/// je napravljen nalog …"); a line its checks refuse takes the request away
/// again, so that nothing of it is left. Answers true when made.
/// Throws db::DbError.
bool MakeAuthorFeePreOrder(shell::TPodaciF& podaci, const contracts::CalculationRef& ref);

} // namespace collective
