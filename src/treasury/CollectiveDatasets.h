#pragma once

namespace shell {
class TPodaciF;
}

namespace treasury {

/// Creates the datasets of collective payment requests in the central data
/// module, on the firm-year connection:
///
/// - `tabZPZbirni_Konfig` over `zpzbirni_konfig`, sorted on `intRB`; a post
///   commits (an insert writes a change note), a cancel rolls back, a delete
///   commits and writes a change note;
/// - `tabZPZbirni_Gla` over `zpzbirni_gla`, the batch headers, with the same
///   rules; deleting a header removes the whole batch (DeleteCollectiveBatch)
///   and refreshes the request and journal lists that showed it;
/// - `tabZPZbirni_Stavke` over `zpzbirni_stavke`, the lines of the current
///   header (`RecGla`), filled in on insert.
///
/// The recipient's name is the lookup field `strPrimalac_Naziv` of the
/// configuration and `strPrimaoc_Naziv` of the batch lines (from
/// `SviPrimaoci`). Call once per data module, after the code lists.
void CreateCollectiveDatasets(shell::TPodaciF& podaci);

/// Shows a batch written or removed: the open batch lines, request and
/// journal lists are read again, each keeping its current row (the batch
/// headers are the caller's).
void RefreshCollectiveLists(shell::TPodaciF& podaci);

} // namespace treasury
