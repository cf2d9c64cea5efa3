#pragma once

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

// What the line dialog does while the user types the commitment reference of
// a payment line (kind 2, also a draft) or of a change line (kind 6): the
// commitment's number (`BrojZahteva`) and the number of its line (`PodRB`,
// the commitment line's `RedniBroj`). The binding check of the amount is
// the lines' own (CommitmentChecks.h) when the line is posted.

/// The messages, word for word.
inline const QString kCommitmentNumberUnknown =
    QStringLiteral("Upisani broj zahteva ne postoji u bazi.\r\nProverite zahtev koji ste upisali.");
inline const QString kCommitmentLineUnknown =
    QStringLiteral("Polje <Pod rednim brojem> se ne slaze sa brojem zahteva bez preuzete obaveze.\r\nProverite "
                   "zahtev koji ste upisali.");
inline const QString kCommitmentSettled = QStringLiteral("Preuzeta obaveza je izmirena.\r\nOperacija otkazana.");
inline const QString kCommitmentLineChanged =
    QStringLiteral("Broj zahteva i redni broj stavke su vec iskorisceni u promeni preuzete obaveze.\r\nProverite "
                   "istoriju zahteva za preuzetu obavezu.");

/// Which line a reference belongs to: a payment (2), a draft payment (2 and
/// `draft`) or a change of a commitment (6); other kinds have no reference.
struct ReferenceKind {
    int kind = 0;
    bool draft = false;
};

/// Whether the commitment numbered `number` exists (payments and draft
/// payments; true for every other kind, which does not look). Throws db::DbError.
bool CommitmentNumberExists(shell::TPodaciF& podaci, ReferenceKind kind, const QString& number);

/// The outcome of the commitment line check.
struct CommitmentLineCheck {
    enum class Outcome {
        Nothing,     ///< the commitment does not exist: nothing shown
        LineUnknown, ///< kCommitmentLineUnknown
        Cancel,      ///< `message` shown, then the line is cancelled and the dialog closed
        Proposed,    ///< codes and remaining amount written into the line, `message` shown
    };
    Outcome outcome = Outcome::Nothing;
    QString message;
};

/// Looks up the commitment line that `line` (its current record, being
/// inserted or edited) names by `BrojZahteva` and `PodRB`, copies its seven
/// classification codes into the line and proposes as its `Iznos` what
/// remains of it: for a payment, the commitment line's amount (or that of
/// its first change, counting only the payments due on or after the
/// change's day) less the other payments drawing on it; for a change, the
/// commitment line's amount less every payment. A payment on a used-up line
/// and a second change of one line are to be cancelled. Amounts are
/// compared in cents. Throws db::DbError.
CommitmentLineCheck CheckCommitmentLine(shell::TPodaciF& podaci, ReferenceKind kind, db::Dataset& line);

/// For an existing line when its dialog opens: which reference fields to
/// mark as not found.
struct ReferenceMarks {
    bool number = false;
    bool lineNumber = false;
};
ReferenceMarks MarkCommitmentReference(shell::TPodaciF& podaci, ReferenceKind kind, const QString& number,
                                       const QString& podRb);

/// In the program-budget edition a payment line (kind 2) and a change line
/// (kind 6) belong to the budget line of the commitment line they name: its
/// program (`strProgram_Sifra`), functional classification (`FK`), program
/// activity (`PASifra`) and project (`SP`) are written into `line`, with the project left out where an
/// activity is given and the edition clears the codes below a changed one
/// (as a payment made from the commitment has them). Nothing changes in the
/// standard edition or when the commitment line does not exist (its own
/// check refuses that). Throws db::DbError.
void TakeCommitmentLineProgram(shell::TPodaciF& podaci, db::Dataset& line);

} // namespace requests
