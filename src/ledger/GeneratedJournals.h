#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace ledger {

/// Why subsidiary journal `journal` may not be deleted by hand from the
/// journal list, or an empty text when it may. A journal that something
/// else depends on goes only with what made it, so that a document's posted
/// state and its journal never disagree:
///  - lines generated from requests (`prilog`): the requests are posted;
///  - a posting of a calculation or a document: its header or a line
///    carries the `VrstaDod` the posting wrote, which no window edits; its
///    own command undoes it and clears the document's posted mark;
///  - the posting of restitution items, whose `brojKnjizenjaBK` names its
///    number until their posting status is reset.
/// Reads on `budzet`; throws db::DbError.
QString GeneratedJournalRefusal(db::Connection& budzet, qint64 journal);

} // namespace ledger
