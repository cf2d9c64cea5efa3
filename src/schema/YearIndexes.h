#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace schema {

/// An index of a year table that the fresh schema has and that years made by
/// earlier versions lack. It serves searches only (no step of the upgrade
/// names it and no program version records it), so it is added wherever it
/// is missing, whatever the database's version. An index over a key the
/// server computes brings that column with it (`generated`: its name and
/// definition, an invisible generated column that `select *` and the files
/// peers read do not show).
struct YearIndex {
    QString table;
    QString name;
    QStringList columns;
    std::pair<QString, QString> generated = {};
    /// The stored column a generated one is computed from: a table without
    /// it (a table of the same name made by something else) is left alone.
    QString source = {};
    /// A unique index: rows that repeat its key are dropped as it is added,
    /// all but the first.
    bool unique = false;
    /// An index over the same columns that the new one takes the place of,
    /// dropped with its adding (where there is one). Where it is the new
    /// index's own name, the new one widens it: a table whose index of that
    /// name lacks the later columns has it dropped and added again.
    QString replaces = {};
};

/// The indexes of `godina.sql` that older years may lack, the last steps of
/// a year's schema: the name index of `zaposleni`, which the partner
/// searches use; the request numbers as numbers (`BrojZahtevaBroj`) of every
/// request header table, from which the next number of a series is read;
/// the line numbers of a contract calculation (`ugovoristavke` by `RecGla`
/// and `BrojDokumenta`); the ledger lines of a posting order by their order and
/// what a budget line counts them by (`finstavke`'s `recgla`, widened); the one mark per document of `locktable` (unique on `tablename` and
/// `record`, in place of the plain index over both); and the sort keys of the names and codes the large lists sort and search
/// by, as code page 1250 in Croatian order (`NazivKljuc` and `SifraKljuc` of
/// `zaposleni`, the latter indexed with the name after it for the partner
/// list's order, `PrimalacKljuc` of the request headers); the status of `zaposleni` as an equality key
/// (`StatusKljuc`, indexed with the code's and the name's keys after it, so that the partner list's screens are
/// read in order from one range); the payments of an invoice with
/// requests (`ulplacanja` by `RecGla` and `zahtevTabela`); a document's payments in order with their
/// commitments (`ulplacanja`'s `idx_ulplacanja_doc`, widened by `Record` and `ObavezaBroj`); the amounts drawn on a
/// commitment line (`prilogstavke` by `BrojZahteva`, `PodRB` and `Iznos`, in place of
/// the index over the first two); the rows of one PPP-PD source (`ppp_pd` by
/// `IntVrsta`); the rows of one budget line that the budget check sums
/// (`finstavke` by book, request mark, source, codes and account; the
/// payment, transfer, commitment and commitment-change lines by source,
/// codes and account; each in both editions' forms), each with the columns
/// the sums read.
const std::vector<YearIndex>& LateYearIndexes();

/// The request header tables whose numbers are kept as numbers too.
const QStringList& NumberedRequestTables();

/// Names the sort keys of LateYearIndexes() to the datasets (db/SortKeys.h).
void RegisterYearSortKeys();

/// Adds each of LateYearIndexes() to the template `praznagodina` and every
/// firm-year database ("kor<firm>god<year>") on the server that lacks it.
/// One query finds what is missing, so a server where nothing is missing
/// costs one statement whatever the number of years. Each index is added by
/// its own "alter table ... add index if not exists", which waits at most
/// `lockWaitSeconds` for the table: a year that another workstation holds
/// open in a transaction is left for the next start (its searches stay
/// exact, only slower). The wait is short because the other workstations'
/// new reads of that table queue behind it. Returns the databases whose index was added; other
/// errors of the server throw db::DbError.
QStringList AddMissingYearIndexes(db::Connection& mysql, int lockWaitSeconds = 1);

} // namespace schema
