#pragma once

// The opening-balance import: the open obligations of an XML file become,
// per row, a commitment request and a paid payment request with their lines,
// and per date two posting orders "013X3" of the subsidiary ledger.

#include "platform/core/Edition.h"
#include "statements/OpeningBalanceXml.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
}
namespace ledger {
class TIzvestajF;
}
namespace shell {
class TPodaciF;
}

namespace statements {

using ledger::TIzvestajF;

inline const QString kOpeningBalanceXmlCaption = QStringLiteral("Uvoz podataka za pocetno stanje - XML");
/// The hidden command's caption: the plain import, whose dialog offers the
/// classification.
inline const QString kOpeningBalanceXmlByFkCaption =
    QStringLiteral("Uvoz podataka za pocetno stanje - XML (po funkcionalnoj klasifikaciji)");
inline const QString kOpeningBalanceXmlClientCaption =
    QStringLiteral("Velmarski Sud - Uvoz podataka za pocetno stanje - XML");
/// The client variant's list of bank accounts no partner held, in the
/// user's export folder (shell::Settings::exportFolder).
inline const QString kMissingAccountsFile = QStringLiteral("Velmarski_sud_ne_postoji_racun.txt");

struct OpeningBalanceOptions {
    enum class Variant { Plain, ByFk, Client };
    Variant variant = Variant::Plain;
    QString fk;                ///< ByFk: only rows of this functional classification
    bool wipeAll = false;      ///< "Obriši sve zahteve u aktuelnoj godini"
    int month = -1;            ///< "Obriši zahteve u mesecu": 1 to 12; anything else wipes no month
    bool wipePartners = false; ///< "Obriši sve komitente u aktuelnoj godini"
};

/// What the writer needs of the session.
struct OpeningBalanceContext {
    QString directUser;    ///< SifraDir of the active firm
    QString requestPrefix; ///< the session's request prefix
    int year = 0;          ///< the active business year (the month wipe)
    /// The program-budget edition carries a row's program and activity or
    /// project in every variant; the standard edition in the client's only.
    core::Edition edition = core::Edition::ProgramBudget;
};

struct OpeningBalanceResult {
    int rows = 0;              ///< rows written
    int partnersAdded = 0;
    QStringList newAccounts;   ///< bank accounts no partner held, in order of first use
};

/// Writes the checked groups on `budzet`; the caller holds the transaction,
/// so the wipes, the partners, the documents and the totals land together or
/// not at all. Request numbers (under the prefix), posting numbers and
/// partner codes are taken under their series' locks. Posting orders are
/// written only for groups that have rows (their numbers are counted all the
/// same); the totals of the headers written are set from their lines.
/// Throws db::DbError.
OpeningBalanceResult WriteOpeningBalance(db::Connection& budzet, const std::vector<OpeningBalanceGroup>& groups,
                                         const OpeningBalanceOptions& options, const OpeningBalanceContext& context);

/// Asks for the file, reads and checks it whole, then writes it in one unit
/// and shows the state on the page's progress panel ("Uvoz podataka je
/// uspesno zavrsen!"). A refused file changes nothing.
void ImportOpeningBalanceXml(shell::TPodaciF& podaci, TIzvestajF* window, const OpeningBalanceOptions& options);

/// The page's "Uvoz" under the XML captions: the settings dialog, then the
/// variant its values choose (the client's caption: its own variant unless a
/// classification is still chosen).
void RunOpeningBalanceXmlImport(shell::TPodaciF& podaci, TIzvestajF* window);

} // namespace statements
