#pragma once

#include <QString>

namespace ledger {

/// The fields of a journal line that its transaction code is made of.
struct LineCodes {
    int kind = 0;                ///< `st`: 1, 2, 3 or 5 for lines of a request; anything else: description only
    QString requestNumber;       ///< `BrZahteva` of the line (commitment of a kind-2 payment)
    QString subLine;             ///< `PodRB`
    QString headerRequestNumber; ///< `BrZahteva` of the line's journal (general ledger)
    QString directUser;          ///< `sifraDir`
    QString indirectUser;        ///< `SifraIndir`
    QString fk;                  ///< `FK`
    QString account;             ///< `SifraKonta`
    QString budgetAccount;       ///< `konto4`: shown in place of the account when filled
    QString pek;                 ///< `PEK`
    QString source;              ///< `IzF`
    QString subSource;           ///< `PIF`
    QString project;             ///< `SP`
    QString program;             ///< `strProgram_Sifra`
    QString activity;            ///< `PASifra`
    QString request;             ///< `prilogBr`: the request the line was posted from
    QString description;         ///< `Opis`
};

/// Which list shows the code, which decides its layout.
enum class CodeLayout {
    /// Subsidiary-ledger lines: codes, request and description.
    Subsidiary,
    /// The same followed by the program-budget classification (the subsidiary
    /// journal of the program-budget edition).
    SubsidiaryWithProgram,
    /// General-ledger lines: the journal's request number before the codes,
    /// nothing after them.
    General,
    /// Lines under the groups of a breakdown: the request number of the
    /// document, " | " and the codes; empty for kinds other than 1, 2 and 3
    /// (a request line passes its request kind, its direct user and its
    /// economic classification as the account).
    Breakdown,
};

/// The transaction code of a journal line, e.g. for a kind-2 subsidiary line
/// "2  120003-01-12345-130-423111-00-0100-0003 | 120007 | Zakup": the kind,
/// two blanks, the codes joined by "-" (source and its sub-code written
/// together), then " | " before the request and again before the description.
QString TransactionCode(const LineCodes& line, CodeLayout layout);

} // namespace ledger
