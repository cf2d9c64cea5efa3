#pragma once

#include <QString>

namespace shell {

/// A person's name with the father's name between the two parts, as the
/// program prints persons: "Ana (Petar) Anić"; without a father's name
/// "Ana Anić". `first` and `last` may be given the other way round (a list
/// by surname).
inline QString NameWithFather(const QString& first, const QString& father, const QString& last)
{
    const QString middle = father.trimmed();
    return middle.isEmpty() ? first + u' ' + last : first + QStringLiteral(" (") + middle + QStringLiteral(") ") + last;
}

/// The same in SQL, of three column expressions ("z.Ime", "z.Imeoca",
/// "z.Prezime"); a NULL part reads as empty.
inline QString NameWithFatherSql(const QString& first, const QString& father, const QString& last)
{
    return QStringLiteral("trim(concat(coalesce(%1, ''), if(trim(coalesce(%2, '')) <> '', concat(' (', trim(%2), ') '), "
                          "' '), coalesce(%3, '')))")
        .arg(first, father, last);
}

} // namespace shell
