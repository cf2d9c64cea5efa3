#pragma once

// The posting accounts of a salary-principle configuration or a bonus kind,
// as the group "Konta" of its page names them, and the refusals that name an
// account left empty there: a journal line is never written without its
// account, and no request is generated whose payment would have to write one.

#include <QString>

namespace contracts {

/// The caption of the account `column` (`strKontoNeto`, `strKontoOdbitak`,
/// …) in the group "Konta" of a configuration's page ("Neto:",
/// "Odbitak:", …); the column itself for a column the page does not show.
QString ConfigurationAccountCaption(const QString& column);

/// Where the account `column` of configuration `name` is entered:
/// „<name>” – „Konta” – „<caption>”.
QString ConfigurationAccountWhere(const QString& name, const QString& column);

/// The refusal of a journal whose line would have no account, `where` the
/// place its account is entered: "Stavka naloga za knjiženje nema konto:
/// <where>.\r\nOperacija otkazana."
QString MissingAccountRefusal(const QString& where);

} // namespace contracts
