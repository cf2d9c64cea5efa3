#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace ledger {

/// The search kinds of a journal view: the subsidiary ledger's ten, the
/// general ledger's three; "Vrsta promene" (the last) switches the search
/// text to the journal-kind list.
QStringList JournalSearchKinds(const QString& book);
inline const QString kSearchByJournalKind = QStringLiteral("Vrsta promene");

/// What a journal view searches by.
struct JournalSearch {
    QString book;     ///< kSubsidiaryBook or kGeneralBook
    QString kindCode; ///< the chosen journal kind's code; empty: every journal
    QString searchKind;
    QString text;     ///< the search text as typed
};

/// The header filter of a journal view, in the datasets' filter syntax: the
/// book, the journal kind (document codes beginning with its code) and the
/// search kind's condition on the journal. Numbers are taken from the text
/// only when it is a whole number (otherwise no journal matches); a request
/// number is looked up in `budzet` as a bound value and gives the posting
/// number of the first journal, of either book, that has a matching line
/// (0 when none, so that the list is empty).
QString JournalFilter(db::Connection& budzet, const JournalSearch& search);

/// The posting number of the first journal, of either book, with a line of
/// request `request` of a request-number search kind: 0 "Broj zahteva - OB",
/// 1 "... - OB SPO", 2 "... - Pl SPO", 3 "... - OB BPO", 4 "... - Pl BPO",
/// 5 "... - OB Transferi", 6 "... - Pl Transferi" (the line's request kind,
/// and for all but the first the class of its account with a debit not 0).
/// 0 when there is none or the kind is out of range. The number is a bound
/// value.
qint64 JournalOfRequest(db::Connection& budzet, int requestKind, const QString& request);

/// The journal kinds of the list "Dokument glavna knjige": an empty first
/// entry, then "code name" per document code in the list's order. Selects
/// the entry of `code` (the empty one when none has it), or, when `code` is
/// null, the entry at `index`.
void FillJournalKindCombo(shell::TPodaciF& podaci, QComboBox& combo, const QString& code, int index);

/// The code of a journal-kind entry: its text up to the first blank.
QString JournalKindCode(const QString& entry);

} // namespace ledger
