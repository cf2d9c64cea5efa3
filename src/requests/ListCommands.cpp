/*
 * Entry points for list commands that take a list context and return at once, so calling one
 * changes no data and shows the user nothing.
 */
#include "requests/ListCommands.h"

namespace requests {

// Placeholders until the list commands are built.
void CreatePaymentFromCommitment(const ListContext&) {}
void DeletePaymentOfCommitment(const ListContext&) {}
void CloneRequest(const ListContext&) {}
void MarkDraftForTransfer(const ListContext&) {}
void TransferMarkedDrafts(const ListContext&) {}
void PrintRequest(const ListContext&) {}
void PrintCommitmentPostingOrder(const ListContext&) {}
void PrintPaymentPostingOrder(const ListContext&) {}

} // namespace requests
