/*
 * Decides by exclusion: each test can only refuse a column, and a name that passes them all counts
 * as an amount.
 */
#include "platform/db/AmountFields.h"

#include <QStringList>

namespace db {

bool IsAmountColumn(const QString& table, const QString& name)
{
    if (table.compare(QLatin1String("sifrarnici"), Qt::CaseInsensitive) == 0)
        return false;
    // Lowered once, since the parts below are lower-case and match anywhere in the name:
    // "BrojSati" is refused for "sati".
    const QString n = name.toLower();
    static const QStringList notAmounts = {
        QStringLiteral("stopa"),    QStringLiteral("proc"),  QStringLiteral("koef"),  QStringLiteral("faktor"),
        QStringLiteral("kolicina"), QStringLiteral("sati"),  QStringLiteral("staz"),  QStringLiteral("godina"),
    };
    for (const QString& part : notAmounts)
        if (n.contains(part))
            return false;
    if (n.contains(QLatin1String("kurs")) && !n.contains(QLatin1String("razlika")))
        return false;
    return n != QLatin1String("record") && n != QLatin1String("dblbrrs");
}

} // namespace db
