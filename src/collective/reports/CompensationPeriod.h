#pragma once

#include <QDate>
#include <QString>

namespace collective {

/// The period controls of the compensation recapitulations: the two dates
/// (both inclusive) and the boxes "akontacije" and "obračuni".
struct CompensationPeriod {
    QDate from;
    QDate to;
    bool advances = true;     ///< "akontacije"
    bool calculations = true; ///< "obračuni"
};

/// The period condition of the lines (with "and " in front): with both
/// boxes a line whose advance date or calculation date lies in the period;
/// with only "akontacije" the advance date (`DatumIsplate`); otherwise the
/// calculation date (`DatumObracuna`). `prefix` qualifies the columns
/// ("s."). Dates are bound as literals.
QString CompensationPeriodCondition(const CompensationPeriod& period, const QString& prefix = {});

/// The row filter the boxes choose: both → none, only "akontacije" →
/// "obr=0", only "obračuni" → "obr=1".
QString CompensationRowFilter(const CompensationPeriod& period);

/// What a click on either box leaves: with both boxes cleared the user is
/// told "Morate čekirati barem jednu od mogućnosti(akontacije ili obračun
/// ili oba dve)." and "obračuni" is checked again. Returns true when the
/// message was shown.
bool ApplyCompensationPeriodBoxes(CompensationPeriod& period);

} // namespace collective
