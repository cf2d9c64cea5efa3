#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace db {
class Connection;
}

namespace shell {
class TPodaciF;
}

namespace collective {

/// The choices of a treasury recapitulation window ("Rekapitulacija ...
/// - trezor"): the compensation kind, the period of calculation dates and
/// the title and footer to print.
struct TreasuryRecapState {
    QString kind = QStringLiteral("put"); ///< "put", "automobil" or "devizne"
    QDate from;
    QDate to;
    QString title;
    QString footer;
};

/// One row of the recapitulation: a finally calculated line of the kind.
struct TreasuryRecapRow {
    int recZap = 0;
    QString person;   ///< the employee's name
    QString approver; ///< the name of who approved the trip
    QString orderNumber;
    QString placeFrom, placeTo;
    QDateTime departure, arrival;
    double advance = 0, lodging = 0, transport = 0, perDiem = 0, paid = 0, returned = 0, tax = 0;
    /// What is to be returned, when positive; 0 when more was paid out.
    double returnedPrinted() const { return returned > 0 ? returned : 0; }
};

/// Writes the recapitulation's rows into `hr_sp_rekap` and reads them back:
/// one row per finally calculated line (`obr` = 1) of the kind with a
/// calculation date in the period, in the order of calculation date and
/// number, with the lodging ("03NK", "07NK"), transport ("04NK", "08NK")
/// and per-diem ("02NK", "06NK") sums of all its cost items (amount ×
/// quantity × rate), `Vrac` = advance − paid out. The rows belong to `user`
/// and this run: the user's earlier rows are replaced, other users' rows
/// stay, and the rows are filled by one statement and read in the same
/// transaction.
std::vector<TreasuryRecapRow> FillTreasuryRecap(db::Connection& year, const QString& user,
                                                const TreasuryRecapState& state);

/// "Ispis" of a treasury recapitulation window: fills the rows, lays out
/// the recapitulation and previews it.
void PrintTreasuryRecapitulation(shell::TPodaciF& podaci, const TreasuryRecapState& state);

} // namespace collective
