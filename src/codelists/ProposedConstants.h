#pragma once

// Values a year starts with that are the program's proposal, not the law of
// that year: foreign pay's tax and contribution rates and its general
// constants (the dinar prices of work, the untaxed amount, the service
// bonus). Their rows carry `devplate_konst.blnPredlog` 1 until a user saves
// them; until then their windows say so, and so does the year's first
// calculation.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Dataset;
}

namespace codelists {

/// Makes a save of a row through `constants` the user's confirmation of it
/// (`blnPredlog` 0), whether a value changed or not.
void ConfirmProposalOnSave(db::Dataset& constants);

/// Ends the read's transaction of `budzet` when no unit is open, so that
/// no message waits holding the tables a proposal was read from.
void EndProposalReads(db::Connection& budzet);

/// Foreign pay's general constants („Konstante (opste)”, the first row of
/// kind "DevZarKonst") while they are the program's proposal, each with its
/// caption and value ("Bruto cena rada 3.203,38", …, in the window's order);
/// empty once a user has saved them.
QStringList ProposedForeignPayConstants(db::Connection& budzet);

/// What the window of the general constants says while `proposed` is not
/// empty: that they are proposals, how they are confirmed, which they are.
QString ProposedConstantsNotice(const QStringList& proposed);

/// The button that confirms the proposed values as they stand.
inline const QString kConfirmProposalCaption = QStringLiteral("Vrednosti su tačne");

} // namespace codelists
