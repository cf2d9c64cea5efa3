#pragma once

namespace shell {
class TPodaciF;
}

class QVariant;

namespace collective {

/// The scholarship reports' check: a month prints only when its `Obr` is
/// exactly "Da"; otherwise "Stipendija nije obračunata.\r\nOperacija
/// otkazana." is shown and false returned.
bool ScholarshipMonthCalculated(const QVariant& obr);

/// The same for the current row of the scholarship months
/// (`StipendijeGla`); false, with the message, when there is none.
bool ScholarshipMonthCalculated(shell::TPodaciF& podaci);

} // namespace collective
