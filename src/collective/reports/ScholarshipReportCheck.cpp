/*
 * Decides whether a scholarship month may print: the dataset overload reduces the current row to
 * one value and leaves verdict and message to the value overload.
 */
#include "collective/reports/ScholarshipReportCheck.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace collective {

bool ScholarshipMonthCalculated(const QVariant& obr)
{
    // The match is case-sensitive, so "da" is refused just like null.
    if (!obr.isNull() && obr.toString() == u"Da"_s)
        return true;
    ui::showMessage(u"Stipendija nije obračunata.\r\nOperacija otkazana."_s);
    return false;
}

bool ScholarshipMonthCalculated(shell::TPodaciF& podaci)
{
    db::Dataset* months = podaci.dataset(u"StipendijeGla"_s);
    if (!months || !months->active() || months->isEmpty())
        return ScholarshipMonthCalculated(QVariant());
    // Without the field a null goes on, which is refused too.
    const db::Field* obr = months->findField(u"Obr"_s);
    return ScholarshipMonthCalculated(obr ? obr->value() : QVariant());
}

} // namespace collective
