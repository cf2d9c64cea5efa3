#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace budget {

/// Account re-posting of the active firm-year: the pairs old account -> new
/// account of `preknjizavanja` (the data module's dataset
/// `tabPreknjizavanje`) replace the old accounts in every line table of the
/// year, each line keeping its previous account in its saved column so that
/// the run can be undone.
///
/// The year is re-posted while any of its lines carries a saved account: the
/// state belongs to the firm-year whose lines were changed, not to the
/// installation. The undo gives back the saved account of exactly those
/// lines and clears it; lines written after the run (no saved account) keep
/// theirs.
///
/// Each run is one transaction on the firm-year connection: a failure leaves
/// every line as it was. Runs and undos of one year take turns: each reads
/// the year's state and writes under one lock held past its commit, so a
/// second "Preknjiži" started meanwhile finds the year re-posted and changes
/// nothing. Errors reach the caller as db::DbError (db::LockConflict when
/// the other run holds the lock too long).

/// Creates `tabPreknjizavanje` (commit after post and delete, rollback after
/// cancel, change notes for inserts and deletes).
void CreateRepostingDataset(shell::TPodaciF& podaci);

/// Whether the active year is re-posted now.
bool IsReposted(shell::TPodaciF& podaci);

/// "Preknjiži": refused ("Prvo morate prihvatiti promene.") while the pair
/// list is being edited, and ("Preknjižavanje obavljeno.") when the year is
/// re-posted already. Shows "Preknjiženje uspešno obavljeno" when done and
/// answers true. Every message is shown after the run's lock is released.
bool Repost(shell::TPodaciF& podaci);
/// "Obriši preknjiživanje": the same refusal; shows "Brisanje preknjiženja
/// uspešno obavljeno" when done.
bool UndoRepost(shell::TPodaciF& podaci);

} // namespace budget
