#pragma once

#include <QString>

namespace shell {
class TPodaciF;
}

namespace statements {

/// The filter of `Konsolidacija`: the rows of the current statement header
/// that are not "bold" rows (rows without a `tekst` included).
inline const QString kConsolidationRows = QStringLiteral("(tekst<>'bold' or tekst is null)");

/// Gives the data module the datasets of the budget-execution statements:
/// `Obrazac5Gla` (statement headers, "DK is not null", under the indirect
/// users), `Obrazac5Stavke` (their rows; posting a row makes `kolona5` the
/// sum of `kolona6` to `kolona10`, exact in cents), `Obr5Gen` (generated
/// statements, new ones not consolidated), `Konsolidacija` (the rows of the
/// current header without "bold" rows, by their code), and the consolidation's queries
/// `NekonsInd` and `KonsRazlikeZbirno` (their texts are set by their users)
/// with their names and differences, and `QKonsolidacija` (the stored rows
/// of indirect user `:ik` in period `:period`, see SectorRows). Posts and deletes of the statements
/// and of the generated statements are committed, a cancel rolls back.
void CreateStatementDatasets(shell::TPodaciF& podaci);

/// Opens `QKonsolidacija` again on the stored rows of indirect user `code`
/// in `period`, only those with a difference when `unreconciled`. False
/// when the data module has no such query.
bool SectorRows(shell::TPodaciF& podaci, const QString& code, int period, bool unreconciled);

} // namespace statements
