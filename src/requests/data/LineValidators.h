#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

// Completeness of request lines. A line whose check fails is still saved,
// with `Validate` 0, and makes its request invalid; nothing is shown.
//
// A code is known when its code list holds it with a name. The code lists
// are asked on `budzet` by code (an index read each), not through the
// lookup lists of the data module, whose sub-code lists follow the current
// account or source and would call a valid sub-code unknown.

/// True when `text` is exactly `count` characters, each one of "0123456789".
bool HasDigits(const QString& text, int count);
/// True for "dd.mm": five characters, "." third, digits elsewhere.
bool IsDayMonth(const QString& text);

/// The names of the codes of a line in their code lists; empty when the
/// code is not there. Throws db::DbError.
struct CodeNames {
    explicit CodeNames(shell::TPodaciF& podaci) : podaci_(podaci) {}
    /// Direct budget user by `Sifra`.
    QString directUser(const QString& dk) const;
    /// Indirect user under the direct user `dk` (the active firm's when empty).
    QString indirectUser(const QString& ik, const QString& dk = {}) const;
    QString functionalClass(const QString& fk) const;
    QString account(const QString& ek) const;
    QString source(const QString& izf) const;
    QString subSource(const QString& pif) const;
    QString subAccount(const QString& pek) const;
    /// Project and program activity (`PASifra`, the program-budget
    /// edition's) by the form a line stores them in (schema/CodeForms.h):
    /// no code is named by the list's code of zeros, where it has one.
    QString project(const QString& sp) const;
    QString activity(const QString& pa) const;

private:
    QString listName(const QString& list, const QString& code) const;
    QString lineCodeName(const QString& list, const QString& code) const;
    shell::TPodaciF& podaci_;
};

/// The flags of an account in the chart: payments on it need a commitment
/// (`SaPO`), or may go without one (`BezPO`).
struct AccountFlags {
    bool withCommitment = false;
    bool withoutCommitment = false;
};
AccountFlags AccountCommitmentFlags(shell::TPodaciF& podaci, const QString& ek);

/// Whether the current line of `line` (of request kind `kind`: 1, 4 to 8)
/// is complete by its kind's rules. Kinds 2 and 3 have none (true).
bool IsLineValid(shell::TPodaciF& podaci, int kind, db::Dataset& line);

/// What keeps the current line of `line` from being complete, the first
/// rule it breaks in the words of the form, with the code list where a
/// missing code is entered; empty for a complete line.
QString LineFault(shell::TPodaciF& podaci, int kind, db::Dataset& line);

/// The standard edition's check of a transfer line (kind 3): direct user
/// with its name, indirect user, functional classification, an account of
/// the groups 494 to 496, source and sub-source, project.
bool IsTransferLineValid(shell::TPodaciF& podaci, db::Dataset& line);

} // namespace requests
