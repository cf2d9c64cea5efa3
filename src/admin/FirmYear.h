#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace shell {
class TPodaciF;
}

namespace admin {

/// The rules of firms and business years, without the form: opening a year
/// (its database from the template `praznagodina` and, for the code lists,
/// from the previous year), switching the session to another firm and year,
/// deleting a year or a firm. TFirIGodF calls them; tests drive them with a
/// data module and ui::ScriptedPrompter.
///
/// Firms are rows of `kor` (MyAktFirma), years rows of `godine` (MyAktGodina,
/// detail of the firm); the database of a firm and a year is "Kor" + firm
/// number + "God" + year. Database names are built from checked numbers only.
///
/// Messages and questions go through the prompt seam. Database errors reach
/// the caller as db::DbError unless a routine says otherwise.

/// Reports the progress of a year's creation: the number of tables copied
/// so far and the number of tables of the template. Called with (0, n) before
/// the first table and once after each; not set: nothing is reported.
using YearProgress = std::function<void(int done, int total)>;

/// The year "Nova godina" proposes for the firm with `kor.Record` =
/// `firmRecord`: one more than its highest year, or `calendarYear` when the
/// firm has no year yet.
int ProposedYear(shell::TPodaciF& podaci, qint64 firmRecord, int calendarYear);

/// CreateYearDatabase: creates the database of `firmNumber` and `year`
/// (schema::BuildYearDatabase on the server connection `MySql`) and
/// registers the year for the current firm of MyAktFirma (a `godine` row
/// posted through PostWithRecovery).
///
/// Every table of the template is created with the template's structure; its
/// rows come from the template, except what schema::TakenFromPreviousYear
/// names: the code lists, which come from the previous year's database when
/// that year is registered, and `konta` and `kontazatv`, which come from
/// there only when the user answers Yes to schema::kChartQuestion (asked
/// before the build starts).
///
/// A year exists when its `godine` row does. When the row exists: the
/// message "Godina <year> je vec kreirana!\r\nOperacija otkazana." and
/// false; nothing is created. When only the database exists (a creation cut
/// short before the row was written), the user is asked whether to drop it
/// and open the year again; No answers false and leaves it. A previous
/// year's database without its row is not taken as a source.
/// When a statement fails part-way, or the year cannot be registered, the new
/// database is dropped again (so that the year can be opened once the cause
/// is removed), the message names the year and the server's reason, and the
/// answer is false. True when the year was created and registered.
///
/// Throws std::invalid_argument for a year outside 1..9999 or a firm number
/// that is not positive, before anything is sent.
bool CreateYearDatabase(shell::TPodaciF& podaci, int year, int firmNumber, const YearProgress& progress = {});

/// "Nova godina" outside the first run: refused for a user without the
/// administrator role ("Samo korisnik sa rolom <administrator> moze da otvori
/// novu godinu"); otherwise asks for the year with `askYear` (given the
/// ProposedYear of the current firm; nullopt cancels), runs
/// CreateYearDatabase for the current firm and then SwitchActiveFirmYear to
/// the year row current afterwards (the new one, or, when the year was
/// refused, the one current before). True when a year was created.
bool OpenNewYear(shell::TPodaciF& podaci, const std::function<std::optional<int>(int proposed)>& askYear,
                 const YearProgress& progress = {}, const std::function<void()>& loadSortOrder = {});

/// SwitchActiveFirmYear: makes `firmNumber` and `year` the session's active
/// firm and year. Connects the firm-year connection `budzet` to their
/// database first; only when that worked are the session fields
/// (ActiveYear, ActiveFirmNumber, ActiveFirmName), the user's row
/// (TrenAktGod, TrenAktFirm, TrenAktFirmNaziv) and the firm and year tables
/// switched, the saved sort orders applied (`loadSortOrder`, when set) and
/// MyAktFirma and MyAktGodina positioned on the new firm and year. When the
/// connection fails, the message "Neuspesna promena aktivne firme ili
/// godine" follows the connection's own, `budzet` is connected to the
/// previous firm and year again and nothing else changes; false.
bool SwitchActiveFirmYear(shell::TPodaciF& podaci, int firmNumber, int year,
                          const std::function<void()>& loadSortOrder = {});

/// "Obriši godinu" for the current row of MyAktGodina (of the current firm):
/// refused for a user without the administrator role and for the session's
/// active year (message 2003); otherwise after question 1006 drops the
/// year's database (where it exists) and deletes the row. True when the year
/// was deleted.
bool DeleteYear(shell::TPodaciF& podaci);

/// "Obriši korisnika" for the current row of MyAktFirma: refused while the
/// firm has years ("Obrišite prvo godine koje pripadaju izabranom
/// korisniku.\r\nOperacija otkazana.") and for the session's active firm
/// (message 2004); otherwise after question 1006 deletes the row. True when
/// the firm was deleted.
bool DeleteFirm(shell::TPodaciF& podaci);

/// Positions MyAktFirma on the session's active firm and MyAktGodina on its
/// active year (where they are open), as the form leaves them when it closes.
void PositionOnActiveFirmYear(shell::TPodaciF& podaci);

/// After the firm `firmNumber` was saved under `name`: the users who last
/// worked in it (TrenAktFirmNaziv, what the login and the main window's
/// status line show) and, when it is the active firm, the session read the
/// name it has now. Committed at once; the users' table is read again.
void FollowFirmName(shell::TPodaciF& podaci, int firmNumber, const QString& name);

} // namespace admin
