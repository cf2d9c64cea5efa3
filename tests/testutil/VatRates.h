#pragma once

// The rates of VAT as a new year starts with them. Header-only.

#include "schema/StartingData.h"

#include <QString>

namespace testutil {

/// The statement of the year's starting data that writes the rates of VAT
/// ("Stope PDV"), to run on the year's database; empty when the starting
/// data has none.
inline QString VatRatesStatement()
{
    const QString script = schema::StartingDataScript();
    const qsizetype rates = script.indexOf(QStringLiteral("'Stope PDV' AS"));
    if (rates < 0)
        return {};
    const qsizetype from = script.lastIndexOf(QStringLiteral("INSERT INTO"), rates);
    const qsizetype to = script.indexOf(u';', rates);
    return from >= 0 && to > rates ? script.mid(from, to - from) : QString();
}

} // namespace testutil
