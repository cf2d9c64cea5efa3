/*
 * Turns an account column of a configuration into the place where the user enters it, and builds
 * the refusal text that names such a place.
 */
#include "contracts/ConfigurationAccounts.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace contracts {

QString ConfigurationAccountCaption(const QString& column)
{
    static const std::array<std::pair<QStringView, QStringView>, 9> captions{{
        {u"strKontoPorez", u"Porez:"},
        {u"strKontoPIOZap", u"Doprinos PIO (zaposl.):"},
        {u"strKontoZdrZap", u"Doprinos zdravstvo (zaposl.):"},
        {u"strKontoNezapZap", u"Doprinos Nezaposleni (zaposl.):"},
        {u"strKontoPIOPosl", u"Doprinos PIO (poslod.):"},
        {u"strKontoZdrPosl", u"Doprinos Zdravstvo (poslod.):"},
        {u"strKontoNezapPosl", u"Doprinos Nezaposleni (poslod.):"},
        {u"strKontoNeto", u"Neto:"},
        {u"strKontoOdbitak", u"Odbitak:"},
    }};
    // The column is matched whatever its case: "STRKONTONETO" also gives "Neto:".
    for (const auto& [name, caption] : captions)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return caption.toString();
    return column;
}

QString ConfigurationAccountWhere(const QString& name, const QString& column)
{
    // For the name "Plata" and the column "strKontoNeto" this gives „Plata” – „Konta” – „Neto:”;
    // the caption keeps its colon.
    return u"„"_s + name + u"” – „Konta” – „"_s + ConfigurationAccountCaption(column) + u"”"_s;
}

QString MissingAccountRefusal(const QString& where)
{
    return u"Stavka naloga za knjiženje nema konto: "_s + where + u".\r\nOperacija otkazana."_s;
}

} // namespace contracts
