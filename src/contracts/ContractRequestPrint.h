#pragma once

// The prints of the calculation window's page "Zahtevi i knjizenja": a
// request generated from the calculation and the journals of its postings.

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace contracts {

/// The request kinds of the calculation's request list (its `vrsta`).
inline const QString kWithoutCommitmentRow = QStringLiteral("bez preuzete obaveze");
inline const QString kWithCommitmentRow = QStringLiteral("sa preuzetom obavezom");
inline const QString kCommitmentRow = QStringLiteral("zahtev za preuzimanje obaveze");

/// "Ispis zahteva" (and a double click on a row of the request list): the
/// print window of the request's kind, standing on request `number` of the
/// list row's kind `vrsta`. A user restricted to own documents sees only
/// own requests: another user's is refused with its message rather than
/// printing whatever row the window stood on. Any other kind, or a request
/// that is gone, does nothing. Answers true when the print window was
/// given the request.
bool PrintGeneratedRequest(shell::TPodaciF& podaci, shell::TGlavnaF* window, const QString& vrsta,
                           const QString& number);

/// "Ispis naloga za knjizenje": the print window of the subsidiary ledger's
/// journal `order` (its `brojknjizenja`); nothing for 0.
void PrintContractJournal(shell::TPodaciF& podaci, shell::TGlavnaF* window, qint64 order);

} // namespace contracts
