#pragma once

// The header rules of the request entry form: which fields a request of
// each kind must have before its lines are entered or the form saves it.

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The text the document-type box shows for "other" documents, whose
/// subtype must then be given too.
inline const QString kOtherDocumentType = QStringLiteral("99 Drugo");

/// The refusal of a line command on an incomplete header.
inline const QString kIncompleteHeader =
    QStringLiteral("Neko od neophodnih polja je ostalo nepopunjeno.\r\nOperacija otkazana.");

/// The refusal of a line command on a header whose field `caption` is
/// empty: kIncompleteHeader with a line that names the field.
QString IncompleteHeaderMessage(const QString& caption);

/// The words the entry windows show beside a field of a request's header
/// or line; the field's name when they show none.
QString RequestFieldCaption(const QString& field);

/// The header fields that must not be empty for a request of `kind` (1 to 8).
QStringList RequiredHeaderFields(int kind);
/// Whether the kind needs `strDocSubType` when the document type is "99 Drugo"
/// (kinds 1, 2, 3 and 5).
bool KindNeedsDocumentSubtype(int kind);

/// How the document-type box shows the code `code` of the list `RacDok`:
/// code and name ("99 Drugo"); the code alone when the list lacks it; empty
/// for an empty code.
QString DocumentTypeText(shell::TPodaciF& podaci, const QString& code);

/// Whether the current header of a request of `kind` is complete: every
/// required field holds a value (blanks alone count as empty) and, for the
/// kinds that need it, a document type shown as "99 Drugo" has its subtype.
bool IsHeaderComplete(int kind, const db::Dataset& header, const QString& documentTypeText);

/// The caption of the first field that keeps the header incomplete; empty
/// when the header is complete.
QString MissingHeaderField(int kind, const db::Dataset& header, const QString& documentTypeText);
/// MissingHeaderField, and when the field is chosen from a code list that
/// holds no entry, a second line that names the list to fill first.
QString MissingHeaderFieldExplained(shell::TPodaciF& podaci, int kind, const db::Dataset& header,
                                    const QString& documentTypeText);

} // namespace requests
