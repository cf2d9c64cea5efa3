/*
 * Turns the dates and boxes of a recapitulation into SQL fragments and restores a box when both
 * are cleared. ApplyCompensationPeriodBoxes belongs before the other two, so that they start from
 * a real choice.
 */
#include "collective/reports/CompensationPeriod.h"

#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"

using namespace Qt::StringLiterals;

namespace collective {

QString CompensationPeriodCondition(const CompensationPeriod& period, const QString& prefix)
{
    const QString from = db::sql::date(period.from);
    const QString to = db::sql::date(period.to);
    if (period.advances && period.calculations)
        return u" and (("_s + prefix + u"DatumIsplate>="_s + from + u") or ("_s + prefix + u"DatumObracuna>="_s + from
            + u")) and (("_s + prefix + u"DatumIsplate<="_s + to + u") or ("_s + prefix + u"DatumObracuna<="_s + to
            + u"))"_s;
    // With neither box set this falls to the calculation date, in step with "obr=1" in
    // CompensationRowFilter.
    const QString column = prefix + (period.advances ? u"DatumIsplate"_s : u"DatumObracuna"_s);
    return u" and "_s + column + u">="_s + from + u" and "_s + column + u"<="_s + to;
}

QString CompensationRowFilter(const CompensationPeriod& period)
{
    if (period.advances && period.calculations)
        return {};
    return period.advances ? u"obr=0"_s : u"obr=1"_s;
}

bool ApplyCompensationPeriodBoxes(CompensationPeriod& period)
{
    if (period.advances || period.calculations)
        return false;
    ui::prompter().message(u"Morate čekirati barem jednu od mogućnosti(akontacije ili obračun ili oba dve)."_s,
                           ui::kApplicationTitle);
    // The period is changed in place, so the caller's own object holds the restored box.
    period.calculations = true;
    return true;
}

} // namespace collective
