#pragma once

// What no generated payment request may lack: its recipient and the
// recipient's account. Every request generator (contracts, collective runs,
// commuting, advances, closings, scholarships, foreign pay) states whom each
// of its requests pays, and where the user enters that recipient and its
// account; the generation is refused before anything is written when one
// of them is empty, naming every gap at once.

#include <QString>
#include <QStringList>

#include <vector>

namespace requests {

/// Whom one generated request pays, as its generator states it.
struct GeneratedPayee {
    QString recipient;    ///< the recipient's code (empty: not entered)
    QString account;      ///< the account the request names (empty: none)
    QString role;         ///< what the recipient is ("primalac poreza i doprinosa")
    QString where;        ///< where its code is entered ("„Konstante ...” – „Porezi i doprinosi:”")
    QString accountWhere; ///< where its account is entered
    /// The generator's own refusal of this payee's gap (its code or its
    /// account missing), shown as it stands; empty: the composed lines.
    QString gap = {};
};

/// The lines naming what the payees lack, each once, in the order met:
/// "Nije unesen <role>: <where>." for a missing code, "<Role> [<code>]
/// nema račun: <accountWhere>." for a missing account. Empty when none
/// lacks anything.
QStringList MissingPayees(const std::vector<GeneratedPayee>& payees);

/// The refusal of a generation whose payees lack something; empty when
/// nothing is missing. The first payee lacking something that has its
/// generator's own refusal (`gap`) is refused with that text alone.
QString MissingPayeesRefusal(const std::vector<GeneratedPayee>& payees);

/// Shows MissingPayeesRefusal and answers false when something is missing;
/// true otherwise.
bool PayeesComplete(const std::vector<GeneratedPayee>& payees);

} // namespace requests
