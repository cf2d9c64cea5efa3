#pragma once

#include <functional>

#include <QString>

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace ledger {

class TIzvestajF;

/// "Dnevni izvestaj" of `book`: the report window on page "1" asking for one
/// day, the document code ("Sve promene" ticked), class 4, the code filters
/// and "Redni broj"; the subsidiary book also offers "Šifra trans." (ticked).
TIzvestajF* OpenDailyTurnover(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& book);

/// "Popis otvorenih stavki" of `book`: the report window on page "0" with
/// the analytic accounts, their analytics, the period from 1 January of the
/// active year to today, "sva konta" ticked and the project code.
TIzvestajF* OpenOpenItems(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& book);

/// "Spisak naloga u neravnotezi": page "4" with only the title.
TIzvestajF* OpenUnbalancedOrders(shell::TGlavnaF& window);

/// "Specifikacija finansijskog prometa" of `book`: page "5" with the period
/// from 1 January of the active year to today.
TIzvestajF* OpenTurnoverBreakdown(shell::TGlavnaF& window, const QString& book);

/// The request lists ("Spisak nesravnjenih zahteva", "Spisak neplacenih
/// zahteva", "Spisak nezakljucanih zahteva", "Spisak nevalidnih zahteva")
/// and "Specifikacija po pojedinacnim zahtevima": page "4" with the period
/// from 1 January of the active year to today; the lists with their title,
/// the breakdown with the request kind (the first chosen), the group
/// lists and the status instead.
TIzvestajF* OpenRequestReport(shell::TGlavnaF& window, const QString& caption);

/// "Tabelarni prikaz korespodentnih konta (rashodi)" or, with `revenues`,
/// "(prihodi)": "Shema - rashodi" or "Shema - prihodi" on page "4" without
/// the dates and the title, under its heading.
TIzvestajF* OpenAccountScheme(shell::TGlavnaF& window, bool revenues);

/// The contract recapitulations over a period: page "4" of the window
/// `caption` from 1 January of the active year to tomorrow (the end date is
/// not included, so today is; on 31 December the whole year), with its
/// `heading` and `title`. With `kinds` ("UgVrste", the work-contract
/// sub-kinds, or "tabPlateKonf", the salary-principle configurations) the
/// list `DBGrid8` shows them with "Zbirno" (`CheckBox5`, unticked) beside
/// it; `retitle` gives the title for the list's current row, run now and
/// whenever the row changes.
TIzvestajF* OpenContractPeriodReport(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                                     const QString& heading, const QString& title, const QString& kinds,
                                     const std::function<QString(const QString& name)>& retitle = {});

/// The specifikacija of the persons under contract over the whole year:
/// page "3" of the window `caption` dated today, with `heading` and
/// `title`, without the account depth, the indirect users and the
/// program-budget group (the page's "Ispis" prints it by the caption).
TIzvestajF* OpenContractYearReport(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                                   const QString& heading, const QString& title);

/// Connects the openers to their items of the two ledger menus and of the
/// payment module's request reports.
void InstallReportOpeners(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace ledger
