#pragma once

namespace db {
class Dataset;
class DbError;
} // namespace db

namespace shell {

/// Saves the record being edited or inserted, as the entry forms do instead
/// of posting themselves: posts under the hourglass and turns the errors
/// users cause most often into catalogue messages (HandlePostError).
///
/// Returns true when the record was saved. False when the dataset is not in
/// edit or insert state (nothing is shown or posted), when a BeforePost
/// handler aborted (db::Abort: the handler has shown its own message), or
/// when the post failed; the record then stays in its state with the user's
/// values so that the user can correct it. Nothing is rolled back here.
/// The hourglass is off again when it returns.
///
/// @code
///   if (shell::PostWithRecovery(dm.valute()))
///       close();
/// @endcode
///
/// Errors: only an exception of the after-insert handler called by the
/// duplicate-key recovery, and exceptions that are not database errors
/// (program faults), reach the caller.
bool PostWithRecovery(db::Dataset& dataset);

/// The error branch of PostWithRecovery, on the server's wording:
///  - "Duplicate entry": asks catalogue question 1021 ("Upozoranje", Yes/No);
///    on Yes calls the dataset's afterInsert handler again (which gives a
///    code-list row the next free code) and posts once more: true when that
///    post succeeds, else message 2000 ("Greska") and false. On No: false.
///  - "cannot be null", "doesn't have a default value" (a required column
///    left empty; this layer omits columns the user never set) or "You have
///    an error" (a statement the server could not parse): message 2015
///    ("Greska"), false.
///  - anything else: the error's own text in a plain message box under the
///    application title, false, so that a failed save is never silent.
bool HandlePostError(const db::DbError& error, db::Dataset& dataset);

} // namespace shell
