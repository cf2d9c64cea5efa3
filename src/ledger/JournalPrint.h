#pragma once

#include "platform/report/PageDocument.h"

#include <QString>

namespace shell {
class TPodaciF;
}

namespace ledger {

/// The posting order of journal `key` of `book`: the firm, the title
/// "Nalog za knjiženje" with the book, the journal's numbers, date and
/// document code, one row per line (number, transaction codes, account and
/// its name, description, debit, credit) and the totals, summed exactly in
/// cents. Reads the journal from the firm-year database.
report::PageDocument LayOutJournal(shell::TPodaciF& podaci, const QString& book, qint64 key);

/// Lays out the posting order of journal `key` and shows its preview
/// (modal form "TIzvFinF" of the prompt seam).
void PrintJournal(shell::TPodaciF& podaci, const QString& book, qint64 key);

/// How the posting order of the report window's document page prints.
struct PostingOrderOptions {
    QString title;                 ///< the report title (the page's title edit)
    bool lineNumbers = false;      ///< "R.br:" column; amounts of 0 are left blank
    bool transactionCodes = false; ///< the line's transaction code instead of its description
};

/// The posting order `NalKnji` of journal `key` of `book`: the firm's
/// letterhead and print time, the title, "Broj knjiženja:", "Promena:" with
/// the document's name, "Broj dokumenta:" and "Datum:"; per line the account
/// with its analytics, the transaction text and the amounts; "Ukupno:" with
/// both totals summed in cents, "Odgovorno lice", and the footer text of the
/// options on every page.
report::PageDocument LayOutPostingOrder(shell::TPodaciF& podaci, const QString& book, qint64 key,
                                        const PostingOrderOptions& options);

/// Lays out LayOutPostingOrder and shows its preview (modal form "TIzvFinF").
void PrintPostingOrder(shell::TPodaciF& podaci, const QString& book, qint64 key, const PostingOrderOptions& options);

} // namespace ledger
