#pragma once

#include "collective/reports/CompensationPeriod.h"
#include "payroll/TripCostRecap.h"

#include <QString>

namespace db {
class Connection;
}

namespace shell {
class TPodaciF;
}

namespace collective {

/// The choices of a compensation report window: the kind, the chosen
/// calculation (page "0"), the period and its boxes (page "1"), the chosen
/// employee, the title (`Edit3`) and the footer.
struct CompensationReportState {
    QString kind = QStringLiteral("put"); ///< "prevoz", "put", "automobil" or "devizne"
    qint64 calculation = 0;               ///< `Record` of `naknadegla`
    CompensationPeriod period;
    qint64 employee = 0;                  ///< `Record` of the employee
    QString employeeName;
    QString title;
    QString footer;
};

/// The check before a calculation's forms and recapitulations: a
/// calculation with only an advance (kinds other than public transport) is
/// refused with "Ova naknada nije obračunata, napravljena je samo
/// akontacija.\r\nOperacija otkazana.". Returns whether it may print.
bool CompensationCalculationReady(db::Connection& year, qint64 calculation);

/// "sve akontacije i svi obračuni naknada troškova", "samo obračunate
/// naknade troškova" or "samo akontacije naknada troškova".
QString CompensationSelectionCaption(const CompensationPeriod& period);

/// The title of a calculation's recapitulation per employee, by kind.
QString CompensationEmployeeRecapTitle(const QString& kind);

/// The lines of the kind in the period (of one employee when `oneEmployee`)
/// with their cost items under each (`NaknTrRekap`), previewed. Lines and
/// items are read by one statement each.
void PrintCompensationPeriodRecap(shell::TPodaciF& podaci, const CompensationReportState& state, bool oneEmployee);

/// The sums per employee of the kind in the period, advances and
/// calculations alike (`NaknTrRekapZapSum`), previewed.
void PrintCompensationAllEmployeesRecap(shell::TPodaciF& podaci, const CompensationReportState& state);

/// The chosen calculation's lines per employee (`RekapitulacijaZaposleni`)
/// after the check, previewed. Returns whether it printed.
bool PrintCompensationEmployeeRecap(shell::TPodaciF& podaci, const CompensationReportState& state);

/// The chosen public-transport calculation's payout list (`RekapPrevoz`),
/// previewed.
void PrintPublicTransportPayoutList(shell::TPodaciF& podaci, const CompensationReportState& state);

} // namespace collective

namespace collective {

// The cost recapitulation of a closing item is the payroll form's own.
using payroll::PrintTripCostRecap;

} // namespace collective

namespace collective {

/// The month or day of the OPJ-1 windows: `monthly` ("OPJ-1 obrazac na
/// mesečnom nivou") takes `month`, otherwise `day`; `manual` ("OPJ ručno")
/// reads the OPJ month or date the lines were marked with instead of their
/// calculation month or date.
struct OpjPeriod {
    bool monthly = false;
    int month = 1;
    QDate day;
    bool manual = false;
};

/// The condition of the lines (alias `s.`, with "and " in front) of an
/// OPJ-1 month or day: the OPJ month or date with `manual`, else the
/// calculation month or date.
QString OpjPeriodCondition(const OpjPeriod& period);

/// The specifikacija by municipality of one calculation's income tax
/// (`SpecOPJ`, "PP OPJ-1"), after the calculation's check. Returns whether
/// it printed.
bool PrintCompensationOpj1Specification(shell::TPodaciF& podaci, const CompensationReportState& state);

/// The specifikacija by municipality of the tax of the kind's cost items
/// (per diems, lodging and travel of trips; the private car; foreign per
/// diems) on the finally calculated lines of the month or day, each
/// municipality's tax in whole dinars.
void PrintCompensationOpj1SpecificationForPeriod(shell::TPodaciF& podaci, const CompensationReportState& state,
                                                 const OpjPeriod& period);

} // namespace collective
