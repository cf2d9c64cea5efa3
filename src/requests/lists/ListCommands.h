#pragma once

#include "requests/lists/ListContext.h"

namespace requests {

// Commands of the request lists that act on the current or the selected
// requests. Each shows its own refusals and questions through the prompt
// seam and refreshes the list's datasets when it changed them.

/// "Kreiraj zahtev za placanje sa preuzetom obavezom" (commitment lists).
void CreatePaymentFromCommitment(const ListContext& list);
/// "Obrisi zahtev za placanje" (commitment lists).
void DeletePaymentOfCommitment(const ListContext& list);
/// "Klon".
void CloneRequest(const ListContext& list);
/// F2: marks or unmarks the current draft for the transfer.
void MarkDraftForTransfer(const ListContext& list);
/// F11: transfers the marked drafts into requests.
void TransferMarkedDrafts(const ListContext& list);
/// F10 "Ispis zahteva".
void PrintRequest(const ListContext& list);
/// Ctrl+P: the posting order of the commitment.
void PrintCommitmentPostingOrder(const ListContext& list);
/// Ctrl+Z: the posting order of the payment.
void PrintPaymentPostingOrder(const ListContext& list);

} // namespace requests
