#pragma once

#include "platform/core/Edition.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace shell {
class TPodaciF;
}

namespace ledger {

// The year closing of a book ("Pomocna" or "Glavna") writes three journals in
// this order: "101X3" closes the classes 4, 5, 7 and 8 against the result
// account 321111 and closes that against 321121 (credit result) or 321122
// (debit result); "102X3" closes the classes 6 and 9; "103X3" moves the
// debit totals of 311611 and 311612 to 321122 and closes the classes 0 to 3.
// The next year opens with "110X3", the previous year's "103X3" reversed.
//
// Each journal is written whole or not at all: the clean-up, the header, all
// its lines (set-based statements over the book's lines, amounts as exact
// sums of the stored decimals) and its totals are one transaction, and the
// journals of one book are written one at a time (a named lock of the book,
// under which the refusals are checked again). Every value reaches the
// statements as a literal of db::sql.

/// The date of a closing journal, and for the opening balance whether it
/// keeps the sources of financing ("po izvorima finans.").
struct ClosingDate {
    QDate date;
    bool bySources = true;
};

/// Asks the posting date (the posting dialog as a bare date dialog; with
/// the box "po izvorima finans." for the opening balance). nullopt when the
/// user did not accept it.
using AskClosingDate = std::function<std::optional<ClosingDate>(bool openingBalance)>;

/// What a closing needs: the data module (the active firm-year on `budzet`,
/// the previous year on `PY`), the edition and the date dialog.
struct ClosingContext {
    shell::TPodaciF& podaci;
    core::Edition edition;
    AskClosingDate askDate;
};

/// "101X3". `byProgram` (program-budget edition only) keeps program and
/// program activity on the lines. Refuses a book that has the journal
/// already; then says what the year still holds open and asks whether to go
/// on (ConfirmClosingWithOpenItems), before the date dialog. True when the journal was written; refusals are shown through
/// the prompt seam, a database error reaches the caller with nothing written.
bool CloseYearClasses4578(const ClosingContext& ctx, const QString& book, bool byProgram = false);
/// "102X3": needs "101X3"; groups whose balance is 0 in cents get no line.
/// The standard edition first checks the control accounts of classes 6 and 9.
bool CloseYearClasses69(const ClosingContext& ctx, const QString& book, bool byProgram = false);
/// "103X3": needs "102X3".
bool CloseYearClasses0123(const ClosingContext& ctx, const QString& book, bool byProgram = false);

/// Standard edition: whether the control account of class `digit` (the digit
/// and "99999") carries exactly the opposite of the class's other accounts in
/// the book; otherwise shows "Konto 699999 nije u ravnoteži sa klasom 6
/// (900,00 : 1.000,00).\r\nOperacija otkazana." and answers false.
bool CheckClassControlAccount(shell::TPodaciF& podaci, const QString& book, QChar digit);

/// Connects `PY` to the previous year of the active firm (the program's
/// server account); when that fails shows "Nije moguće otvaranje početnog
/// stanja, pošto u bazi ne postoji prethodna godina [Godina 2023].\r\n
/// Početno stanje morate otvoriti ručno." and answers false.
bool ConnectPreviousYear(shell::TPodaciF& podaci);

/// "110X3" of the active year from the previous year's "103X3" (read on
/// `PY`, which ConnectPreviousYear connected). Refuses a book that has its
/// opening balance already, and an active year whose book is closed.
bool CreateOpeningBalanceEntry(const ClosingContext& ctx, const QString& book);

} // namespace ledger
