#pragma once

// What a collective run reads: the configuration row it runs (a salary
// configuration or a bonus kind, rows of `zaposleni`) and the persons
// linked to it. Read from the database on the connection given, never from
// the row a list stands on.

#include "collective/runs/CollectiveRunCalculation.h"

#include "platform/core/Edition.h"
#include "platform/core/Money.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace collective {

/// The kinds of collective run that write their lines themselves.
enum class CollectiveRunKind { SalaryPrinciple, Bonuses };

/// The calculation kind of a run: "plate" or "stimulacije".
QString CalculationKindOf(CollectiveRunKind kind);

/// A salary configuration (Status "PlateKonf") or a bonus kind (Status
/// "StimulacijaKonf").
struct CollectiveConfiguration {
    qint64 record = 0;
    QString code, name; ///< `Sifra`, `Naziv`
    CollectiveRates rates;       ///< an empty rate counts as 0
    bool ratesComplete = false;  ///< all seven are filled in
    double highestBase = 0;
    bool reduction = false;
    // the lines' codes
    QString ik, verifier, approver, pppOvp, ek, pek, izf, pif, sp, program, fk, activity, paymentAccount,
        paymentCode, purpose, contractNumber;
    core::Money defaultNet;
    // the requests
    QString taxRecipient; ///< `strRacunPorez`
    QString pensionEmployeeRecipient, unemploymentEmployeeRecipient, pensionEmployerRecipient,
        unemploymentEmployerRecipient, healthEmployeeRecipient, healthEmployerRecipient, deductionRecipient;
    QString taxAccount, pensionEmployeeAccount, healthEmployeeAccount, unemploymentEmployeeAccount,
        pensionEmployerAccount, healthEmployerAccount, unemploymentEmployerAccount, netAccount;
    QString deductionAccount; ///< `strKontoOdbitak`: the reduction and the deduction
};

/// The configuration `code` of the run's kind; nothing when there is none.
/// Throws db::DbError.
std::optional<CollectiveConfiguration> ReadCollectiveConfiguration(db::Connection& c, CollectiveRunKind kind,
                                                                   const QString& code);

/// A person of a run.
struct CollectivePerson {
    QString code, name;
    core::Money agreedNet;   ///< 0: the configuration's
    QString contractNumber;  ///< empty: the configuration's
    QString konto, pek;      ///< the person's own account and sub-code
    core::Money deduction;
    bool pensioner = false;
};

/// The persons of the configuration: persons under contract linked to a
/// salary configuration, or the employees assigned to a bonus kind, in the
/// order of their codes (assignments in the order they were made).
std::vector<CollectivePerson> ReadCollectivePersons(db::Connection& c, CollectiveRunKind kind,
                                                    const CollectiveConfiguration& configuration);

/// Whether the run may start: the income tax rate is set (the standard
/// edition wants all seven rates of the chosen configuration), a bonus
/// kind's contribution rates are 0 (a bonus pays its tax and its net, no
/// contribution), and, in the program-budget edition, exactly one of
/// project and program activity. Shows the refusal (message 2062,
/// `BonusContributionsRefusal`, or the two lines about the project) and
/// answers false otherwise.
bool CollectiveRunAllowed(CollectiveRunKind kind, const CollectiveConfiguration& configuration,
                          core::Edition edition);

/// The refusal of a bonus kind whose contribution rates are not all 0,
/// naming each rate that is not.
QString BonusContributionsRefusal(const CollectiveConfiguration& configuration);

/// The refusal when both or neither of project and program activity are set.
QString ProjectOrActivityRefusal();

} // namespace collective
