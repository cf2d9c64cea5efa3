#pragma once

#include "ledger/LedgerCards.h"

#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// The subsidiary-ledger lines of posting order `postingNumber` as a sheet,
/// in the order they were entered: the order's number and document number,
/// every column of the line, then its transaction code (`Transakcija`), its
/// account with the analytic (`KontoAnalitika`), its description
/// (`OpisCalc`) and the analytic's name (`AnalitikaNaziv`). The code and the
/// description begin with the line's program-budget classification ("Prog:
/// ..., FK: ..., PA: ..., Projekat: ... | ") and, for a named analytic, with
/// "Analitika: <name> | ". Headed by the field names; an order without
/// subsidiary-ledger lines gives the headings only.
CardSheet JournalLinesSheet(shell::TPodaciF& podaci, qint64 postingNumber);

/// "Excel" under "Nalog za knjizenje pomocne knjige": the lines of the
/// posting order chosen in the list (`DBGrid3`) in a new workbook, opened in
/// the spreadsheet program; nothing when no order is chosen.
void ExportJournalLinesToExcel(shell::TPodaciF& podaci, const ReportRequest& request);

} // namespace ledger
