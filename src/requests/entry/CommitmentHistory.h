#pragma once

// The commitment history of a request line (Ctrl+H of the entry form): the
// commitment line, the changes of it and the payments made from it, in the
// order of their dates.

#include <QString>

#include <optional>

class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The refusal for a line that is not valid.
inline const QString kHistoryNeedsValidLine = QStringLiteral(
    "Stavka mora da bude validna da bi mogli da pogledate istoriju obaveze.\r\nOperacija otkazana.");

/// A commitment line: the commitment's request number and the line number
/// as the lines that refer to it write it (two digits below 10: "07").
struct CommitmentLineRef {
    QString number;
    QString line;
};

/// The commitment line a line of `kind` belongs to: a commitment's own line
/// (kind 5: the header's number and the line's `RedniBroj`), or the one a
/// payment (kind 2) or a change (kind 6) names by `BrojZahteva` and `PodRB`.
/// nullopt for the other kinds.
std::optional<CommitmentLineRef> CommitmentOfLine(int kind, const db::Dataset& header, const db::Dataset& line);

/// The history query of a commitment line, its values as escaped literals.
QString CommitmentHistorySql(const CommitmentLineRef& ref);

/// Shows the history of the current line of a request of kind 2, 5 or 6
/// modally in the table window (TableWindow.h), captioned
/// "Obaveza - za zahtev [N] redni broj [R]"; a line that is not valid is
/// refused; other kinds do nothing. Database errors reach the caller.
void ShowCommitmentHistory(shell::TPodaciF& podaci, QWidget* parent, int kind, const db::Dataset& header,
                           const db::Dataset& line);

} // namespace requests
