#pragma once

#include "collective/reports/IzvAutoriF.h"

namespace collective {

/// The salary-principle layout form: the recapitulation of a
/// salary-principle or bonus calculation (`RekapZbirno`), the settlement per
/// person (`RekapPoj`) and the PP OPJ return (`OPJstr1`).
class TIzvPlateF {
public:
    explicit TIzvPlateF(LayoutFrame frame) : frame_(std::move(frame)) {}

    /// Per person: `zaposleni`, `Brojugovora`, `Bruto`, `OP`, `Porez`,
    /// `PIOZap`, `ZdrZap`, `NezapZap`, `Neto`, `Odbitak`, `Odbitak2`,
    /// `NetoSaOdbitkom`, `PIOPosl`, `ZdrPosl`, `NezapPosl`, with the sums.
    report::PageDocument RekapZbirno(report::ReportDataSource& rows, const RecapSetup& setup) const;
    /// One settlement page per person, printed twice.
    report::PageDocument RekapPoj(report::ReportDataSource& rows, const RecapSetup& setup) const;
    /// PP OPJ of a salary-principle calculation: the month, the number of
    /// persons, the taxable income and the tax (`sumOP`, `sumPD`).
    report::PageDocument OPJstr1(const QString& month, qint64 persons, const QVariant& taxable,
                                 const QVariant& tax) const;

private:
    LayoutFrame frame_;
};

} // namespace collective
