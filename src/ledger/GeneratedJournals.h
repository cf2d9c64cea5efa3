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

/// The same rule for one line, `line`, deleted by hand from a journal's
/// lines: refused when it is a line its source wrote (`prilog`, or its own
/// `VrstaDod`), or when its whole journal is the source's (the header's
/// `VrstaDod`, posted restitution items). A line typed by hand into a
/// journal whose other lines a posting wrote goes as any typed line does.
QString GeneratedLineRefusal(db::Connection& budzet, qint64 line);

} // namespace ledger
