#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace shell {
class TPodaciF;
}

namespace collective {

/// The compensation workbooks: business trips in the country, foreign per
/// diems and private cars (whose kilometres are their transport).
enum class TripWorkbookKind { BusinessTrips, ForeignPerDiems, PrivateCars };

/// The choices of the "Excel" button: the kind and the period of advance
/// dates (both inclusive; the check boxes of the window do not apply).
struct TripWorkbookState {
    TripWorkbookKind kind = TripWorkbookKind::BusinessTrips;
    QDate from;
    QDate to;
    QString firmName;
};

/// Writes the workbook to `path` (whole, under a temporary name, then
/// renamed): A1 the firm, A3 the heading ("Službeni put u zemlji",
/// "Devizne dnevnice" or "Privatni automobil u sl.svrhe"), A4 and A5 the period, the headings "Broj obračuna"
/// .. "Prevoz" in row 11, one row per compensation line of the kind whose
/// advance date lies in the period from row 12 (the per-diem, lodging and
/// transport columns sum every cost item of their codes), panes frozen at
/// A12 and an autofilter from A11. Everything in 8 points. The lines are
/// read in one statement. Returns the number of lines written.
int WriteTripWorkbook(db::Connection& year, const TripWorkbookState& state, const QString& path);

/// The "Excel" button: writes the workbook into the viewing folder and
/// opens it in the spreadsheet program. Returns the path written.
QString ExportTripWorkbook(shell::TPodaciF& podaci, TripWorkbookKind kind, const QDate& from, const QDate& to);

} // namespace collective
