/*
 * Clears old requests, postings and partners from the firm-year database ahead of an import, and
 * tells whether a sheet item is already in the ledger. The Wipe functions only run statements and
 * leave the transaction to their caller; the Delete and Prepare functions connect, open one
 * transaction and call them inside it.
 */
#include "requests/data/RequestImportPreparation.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "schema/RowRefusals.h"

using namespace Qt::StringLiterals;

namespace requests {

void WipeRequestsAndPostings(db::Connection& firmYear)
{
    // The requests' postings go with them.
    const schema::RowWriterMark rowWriter(firmYear, schema::RowWriter::Posting);
    firmYear.exec(u"delete g,s from finglava g, finstavke s where g.record=s.recgla"_s);
    // The empty suffix is kind 2, whose tables carry no number. Requests of kinds 4 and 6 are left
    // in place.
    for (const QString& kind : {QString(), u"1"_s, u"3"_s, u"5"_s}) {
        firmYear.exec(u"delete from priloggla"_s + kind);
        firmYear.exec(u"delete from prilogstavke"_s + kind);
    }
}

void WipePartners(db::Connection& firmYear)
{
    firmYear.exec(u"delete from zaposleni where status='komitent'"_s);
}

void WipeForRequestImport(db::Connection& firmYear, const ImportOptions& options)
{
    if (options.deleteRequests)
        WipeRequestsAndPostings(firmYear);
    if (options.deletePartners)
        WipePartners(firmYear);
}

void DeleteRequestsAndPostings(db::Connection& firmYear)
{
    firmYear.ensureConnected();
    firmYear.transaction([&] {
        WipeRequestsAndPostings(firmYear);
    });
}

void DeletePartners(db::Connection& firmYear)
{
    firmYear.ensureConnected();
    firmYear.transaction([&] {
        WipePartners(firmYear);
    });
}

void PrepareRequestImport(db::Connection& firmYear, const ImportOptions& options)
{
    firmYear.ensureConnected();
    firmYear.transaction([&] {
        WipeForRequestImport(firmYear, options);
    });
}

bool ItemAlreadyImported(db::Connection& firmYear, qint64 item)
{
    firmYear.ensureConnected();
    return firmYear.scalar(u"select count(*) from finstavke where uvozstavka="_s + db::sql::integer(item)).toLongLong()
        > 0;
}

} // namespace requests
