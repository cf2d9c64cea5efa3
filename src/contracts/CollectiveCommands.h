#pragma once

// "Kreirajte zbirni obracun" of the work-contract, salary-principle and bonus
// menus: the collective calculation's parameters asked in the generation
// parameters dialog (its panel `Panel5`), then the run of that kind.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace contracts {

/// The three collective calculations.
enum class CollectiveKind {
    WorkContracts,   ///< mode "VrstaUgovora": a contract sub-kind
    SalaryPrinciple, ///< mode "Plate": a salary-principle configuration and a month
    Bonuses,         ///< mode "Stimulacije": a bonus configuration
};

/// What the dialog gave on OK.
struct CollectiveChoice {
    QString kind;       ///< the chosen sub-kind's or configuration's `Sifra`
    QDate date;         ///< `cxDateEdit2` ("Datum obracuna:"; the standard edition's "Datum isplate:")
    QDate paymentDate;  ///< `cxDateEdit9` (salary principle of the program-budget edition)
    int month = 0;      ///< 1 to 12 (salary principle), else 0
};

/// Runs the calculation of a kind with the choice (the "Status obračuna"
/// window of the collective calculations).
using CollectiveRun = std::function<void(CollectiveKind, const CollectiveChoice&)>;

/// Asks for the collective calculation of `kind`: prepares the kind list
/// and the dialog, shows it, and puts the dialog back afterwards whatever the
/// answer. The dialog closes with OK only when its mode's checks pass. On OK
/// the working table of a configuration stands on the chosen row; answers
/// the choice; nothing on Cancel.
std::optional<CollectiveChoice> AskCollectiveCalculation(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                         CollectiveKind kind);

/// The command: AskCollectiveCalculation, then `run` on OK.
void CreateCollectiveCalculation(shell::TPodaciF& podaci, shell::TGlavnaF& window, CollectiveKind kind,
                                 const CollectiveRun& run);

/// Connects "Kreirajte zbirni obracun" of the three menus (the bonus item
/// only where the edition has it) to CreateCollectiveCalculation with the
/// run of the collective calculations.
void InstallCollectiveCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window, CollectiveRun run);

} // namespace contracts
