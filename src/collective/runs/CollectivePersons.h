#pragma once

// The persons of the collective calculations: which persons belong to a
// contract sub-kind, a salary-principle configuration, a foreign-pay cost
// kind or a bonus kind, with the amounts stored with that link. The
// administration window edits them; every collective run reads them as they
// stand when it runs.

#include "platform/core/Money.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace collective {

/// The four kinds of configuration a person can be linked to (the values
/// are the window's `ConfigKind`).
enum class PersonConfigKind {
    ContractKinds = 0,   ///< "UgVrste": persons "autor" by `strUgVrste_Sifra`
    ForeignPayCosts = 1, ///< "devzar vrste": employees by `blnDevZar` or `devzar_obr_vrstetr`
    SalaryConfigs = 2,   ///< "PlateKonf": persons "autor" by `strPlate_Sifra`
    Bonuses = 11,        ///< "StimulacijaKonf": employees by `stimulacija_zap`
};

/// The foreign-pay cost kind that stands for the salary itself: its
/// membership is the employee's `blnDevZar`, not a row with an amount.
inline const QString kNetSalaryCostKind = QStringLiteral("001TDZ");

/// The `Status` of the configuration rows of a kind in `zaposleni`.
QString ConfigurationStatus(PersonConfigKind kind);
/// The `Status` of the persons a kind links ("autor" or "stalno zaposlen").
QString LinkedPersonStatus(PersonConfigKind kind);

/// One configuration row (a row of `zaposleni` of the kind's status).
struct ConfigurationRow {
    qint64 record = 0;
    QString code; ///< `Sifra`
    QString name; ///< `Naziv`
};

/// The configuration rows of a kind in the order of their keys.
/// Throws db::DbError.
std::vector<ConfigurationRow> ReadConfigurationRows(db::Connection& c, PersonConfigKind kind);

/// The configuration row of a kind with this name; nothing when none has it.
std::optional<ConfigurationRow> FindConfigurationRow(db::Connection& c, PersonConfigKind kind, const QString& name);

/// A person linked to a configuration, with what the link stores.
struct LinkedPerson {
    qint64 record = 0;  ///< the person's `zaposleni` row
    qint64 link = 0;    ///< the `stimulacija_zap` or `devzar_obr_vrstetr` row (0 for the others)
    QString code, lastName, firstName;
    QString contractNumber; ///< `strUgVrste_BrUg` / `ugovor`
    core::Money amount;     ///< `curUgVrste_Iznos` / `iznos` / `dblIznos`
    core::Money deduction;  ///< `dblOdbitak` / `odbitak`
    QString account, subCode; ///< class-4 account and its sub-code (salary principle and bonuses)
    double rate = 0;        ///< the exchange rate (foreign pay)
};

/// The persons linked to `config`, ordered by surname, then name (kinds 0,
/// 1 and 2) or by the link (bonuses). Throws db::DbError.
std::vector<LinkedPerson> ReadLinkedPersons(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config);

/// A person the selection dialog offers, and whether it is ticked.
struct SelectablePerson {
    qint64 record = 0;
    QString code, lastName, firstName;
    bool marked = false;
};

/// What "Dodaj nova lica" offers for `config`: contract kinds and salary
/// configurations the persons "autor" not linked to it (one linked
/// elsewhere moves on save); foreign-pay cost kinds every employee, ticked
/// when a member; bonuses the employees without a link to it. Ordered by
/// surname, then name (bonuses by name, then surname). Throws db::DbError.
std::vector<SelectablePerson> ReadSelectablePersons(db::Connection& c, PersonConfigKind kind,
                                                    const ConfigurationRow& config);

/// "| Snimi" of the selection dialog: links every ticked person to `config`;
/// for foreign-pay cost kinds the ticks are the whole membership, so an
/// unticked member is removed. A person is never linked twice to one cost
/// or bonus kind, also when two workstations save at once. One transaction,
/// committed; answers how many links were made or removed.
/// Throws db::DbError.
int SavePersonSelection(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config,
                        const std::vector<SelectablePerson>& persons);

/// The row link "Obriši": person `record` (for bonuses the link row
/// `record`) no longer linked to `config`. Committed. Throws db::DbError.
void UnlinkPerson(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config, qint64 record);

/// "Obriši vezu svih lica sa izabranom vrstom ugovora" (or "… troška"): no
/// person linked to `config` any more. Bonus kinds have no such command:
/// nothing happens. Committed. Throws db::DbError.
void UnlinkAllPersons(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config);

} // namespace collective
