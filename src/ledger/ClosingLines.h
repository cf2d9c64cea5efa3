#pragma once

#include <QString>

namespace db {
class QueryDataset;
}
namespace shell {
class TPodaciF;
}

namespace ledger {

/// The name of the named lock under which a book's closing journals are
/// written and deleted, one workstation at a time.
QString ClosingLockName(const QString& book);

/// Creates the data module's queries of the lines of a closing journal,
/// `QZatv` (the closing journals) and `QPocStanje` (the opening balance):
/// account with its name ("Konto"), "Duguje", "Potražuje".
void CreateClosingLineQueries(shell::TPodaciF& podaci);

/// Points `query` at the lines of the journals of document code `code` in
/// `book` ("Pomocna" or "Glavna"); the caller opens it. Values are literals
/// of db::sql.
void SetClosingLines(db::QueryDataset& query, const QString& code, const QString& book);

/// Deletes the journals of `code` in `book` with their lines, in one
/// transaction under the book's closing lock. A closing journal is refused
/// while the next one of the book exists ("101X3" while "102X3", "102X3"
/// while "103X3"): the answer is then the refusal's text and nothing is
/// deleted; empty when deleted (also when there was nothing to delete).
/// Database errors reach the caller with nothing deleted.
QString DeleteClosingJournal(shell::TPodaciF& podaci, const QString& code, const QString& book);

} // namespace ledger
