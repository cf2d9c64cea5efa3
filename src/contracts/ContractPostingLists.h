#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class TPodaciF;
}

namespace contracts {

// What was made from the current calculation, shown on the tabs "Zahtevi i
// knjizenja" and "Obracun ugovora" of its window: the data module's queries
// `UgZaht` (the requests generated from it: three selects joined by union,
// one per request table `priloggla`, `priloggla1`, `priloggla5`, whose
// lines 1, 4 and 7 hold the table and its kind condition), `ugKnj` (the
// lines of its payment's posting orders, line 3 the kind condition) and
// `KnjUgObr` (the lines of the calculation's own posting order, line 3 the
// kind condition "<kind>Obr"). Each follows the calculation header table's
// current row by its number (`:brojObracuna` against `recfindod`). The
// contract-kind chooser and the sub-kind list rewrite the numbered lines,
// always with literals.

/// The query of the requests made from one calculation: per request table
/// (`priloggla` "sa preuzetom obavezom", `priloggla1` "bez preuzete
/// obaveze", `priloggla5` "zahtev za preuzimanje obaveze") a select of the
/// request's number, payment date and amount and that kind (`vrsta`),
/// joined by `join`. Lines 1, 4 and 7 are RequestListLine() of each table.
QStringList RequestListSql(const QString& where, const QString& join = QStringLiteral("union"));
/// Line 1 + 3 × `table` of RequestListSql(): the request table (0 to 2)
/// followed by `where` (" where vrstadod=... and recfindod=...").
QString RequestListLine(int table, const QString& where);

/// Creates the three queries (closed) in the data module.
void CreateContractPostingLists(shell::TPodaciF& podaci);

/// The names of one set of such queries and the calculation they follow.
struct PostingListNames {
    QString requests;    ///< as `UgZaht`; empty: none
    QString payments;    ///< as `ugKnj`
    QString calculation; ///< as `KnjUgObr`; empty: none
    QString master;      ///< the dataset whose current row's `BrojObracuna` they follow
};

/// Creates one set of the three queries (closed) of the same shape for the
/// calculations of `kind` (the compensations' lists of their views).
void CreatePostingLists(shell::TPodaciF& podaci, const PostingListNames& names, const QString& kind);

/// Lines 1, 4, 7 of `UgZaht` and line 3 of `ugKnj` and `KnjUgObr` for the
/// calculations of `kind`, narrowed to sub-kind or configuration `code`
/// when given; the queries are opened again where they were open.
void NarrowContractPostingLists(shell::TPodaciF& podaci, const QString& kind, const QString& code = {});

} // namespace contracts
