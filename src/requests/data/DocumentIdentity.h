#pragma once

// A document's identity across business years: what ties the requests,
// commitments and postings a document causes to it, whichever year's
// database holds them.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace requests {

/// A document (an invoice payment, a compensation item, a calculation) as
/// the rows it causes name it: its kind (`VrstaDod`), its key in its own
/// year (`RecFinDod`) and that year. A firm-year database holds the rows of
/// its own documents with `GodinaDod` empty; a row that a document of
/// another year causes there (an invoice payment's request, commitment or
/// posting in next-year mode, a closing's payment posted into the next year)
/// carries the document's year in `GodinaDod`. Every find and every undo of
/// such rows goes by the three, so that a document never takes another
/// year's rows of the same kind and key for its own.
///
/// @code
///   const requests::DocumentIdentity payment{u"racun"_s, record, session.ActiveYear};
///   // its requests in the next year's database
///   c.query(u"select Record from Kor1God2025.priloggla g where "_s + payment.rowsIn(2025, u"g."_s));
///   // a row it writes there
///   row.append({u"GodinaDod"_s, payment.yearIn(2025)});
/// @endcode
struct DocumentIdentity {
    QString kind;
    qint64 key = 0;
    /// Its business year; 0 with a holding year of 0 stands for a document
    /// of the database read, whatever its year.
    int year = 0;

    /// The condition that selects the document's rows among those of the
    /// database of business year `holdingYear`; `alias` ("g.") qualifies
    /// the columns.
    QString rowsIn(int holdingYear, const QString& alias = {}) const;
    /// `GodinaDod` of a row the document causes in the database of
    /// `holdingYear`, as SQL: NULL in its own year, its year in another.
    QString yearIn(int holdingYear) const;
};

/// A row that a document caused, as RowsCausedBy finds it.
struct CausedRow {
    int year = 0;   ///< of the database that holds it
    QString table;  ///< "priloggla", "priloggla1", "priloggla5" or "finstavke"
    QString number; ///< the request's `BrojZahteva`, the posting order's `BrojKnjizenja`
    qint64 key = 0; ///< the document's key (`RecFinDod`)
};

/// The rows that `documents` caused in `tables` (of "priloggla",
/// "priloggla1", "priloggla5", "finstavke"), read by one statement in the
/// databases of firm `firm` from each document's own year on: the years to
/// which next-year mode writes. A year whose tables do not keep `GodinaDod`
/// yet (held open at the start that adds it) is asked for its own
/// documents' rows only. Each row of a request or an order once, in the
/// order of the years. Throws db::DbError.
std::vector<CausedRow> RowsCausedBy(db::Connection& c, int firm, const std::vector<DocumentIdentity>& documents,
                                    const QStringList& tables);

/// The firm's year databases on the server, by year, as the server names
/// them. Throws db::DbError.
std::vector<std::pair<int, QString>> FirmYearDatabases(db::Connection& c, int firm);

} // namespace requests
