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

} // namespace ledger
