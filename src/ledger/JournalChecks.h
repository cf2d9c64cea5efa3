#pragma once

#include "platform/core/Edition.h"

#include <QString>

namespace db {
class Dataset;
}

namespace shell {
class TPodaciF;
}

namespace ledger {

/// What the journal page shows of a header when "Prihvati" is pressed.
struct HeaderEntry {
    QString dateText;      ///< the date as shown, "dd.mm.yyyy", or empty
    QString postingNumber; ///< `BrojKnjizenja`
    QString changeNumber;  ///< `Broj`
    QString documentCode;  ///< `SifraDokumenta`
};

/// The header as the page shows it.
HeaderEntry HeaderEntryOf(const db::Dataset& header);

/// The checks of a journal header before it is saved: a ten-character date
/// of the active year ("Nije ispravan datum.", "Nije ispravna godina u
/// datumu."), then the date, the two numbers and the document code filled.
/// Shows each refusal through the prompt seam; true when the header may be
/// saved.
bool CheckJournalHeader(const HeaderEntry& header, int activeYear);

/// What the journal page shows of a line: each code with the name its list
/// gives it (empty when the list does not have the code).
struct LineEntry {
    QString account, accountName;
    QString program, programName;
    QString fk, fkName;
    QString activity, activityName;
    QString project, projectName;
    QString indirectUser;
    QString pek;
    QString source, sourceName;
    QString subSource, subSourceName;
    QString debit, credit; ///< as typed; empty when not filled
};

/// The line as the page shows it, the names read from the code lists of the
/// firm-year database.
LineEntry LineEntryOf(shell::TPodaciF& podaci, const db::Dataset& line);

/// The checks of a journal line before it is saved, in the view of `book`
/// ("Pomocna" or "Glavna"). The program-budget edition requires on
/// subsidiary lines of accounts outside classes 0 to 3 a program, a
/// functional classification and exactly one of program activity and
/// project ("Morate popuniti ili programsku aktivnost ili projekat ..."),
/// then on every line the indirect user, the account, the economic sub-code,
/// the source and its sub-code and both amounts; the standard edition
/// requires on every line the indirect user, the functional classification,
/// the account, the sub-code, the source and its sub-code, the project and
/// both amounts. Shows each refusal; true when the line may be saved.
bool CheckJournalLine(const LineEntry& line, const QString& book, core::Edition edition);

} // namespace ledger
