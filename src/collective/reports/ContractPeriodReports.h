#pragma once

#include "platform/report/PageDocument.h"

#include <QDate>
#include <QString>

namespace shell {
class TPodaciF;
}

namespace collective {

/// What the period page of a contract recapitulation asks for.
struct PeriodRecapRequest {
    /// "Zbirna rekapitulacija po autorima za period", "... po licima
    /// angazovanim po ugovoru o delu za period", "... o angazovanju za
    /// period" or "Zbirna rekapitulacija po angazovanim licima (za odredjeni
    /// period)".
    QString reportName;
    QString contractKind;
    QString subKind;    ///< the sub-kind or configuration chosen in the list
    bool all = false;   ///< "Zbirno": every sub-kind or configuration
    QDate from;
    QDate to;           ///< not included
    QString title;
};

/// The recapitulation per person of the calculations of the kind paid in
/// the period (one grouped query): `RekapitulacijaZaposleni` for author
/// fees (without the health columns) and engagements, `RekapitulacijaDelo`
/// for work contracts, `RekapZbirno` for the salary principle.
report::PageDocument LayOutContractPeriodRecap(shell::TPodaciF& podaci, const PeriodRecapRequest& request);

} // namespace collective
