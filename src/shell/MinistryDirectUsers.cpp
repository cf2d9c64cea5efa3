/*
 * Splits the setting at commas, trims each part and keeps only a complete pair.
 */
#include "shell/MinistryDirectUsers.h"

#include "shell/Settings.h"

using namespace Qt::StringLiterals;

namespace shell {

QStringList MinistryDirectUsers(const Settings& settings)
{
    const QStringList builtIn = {u"01027"_s, u"01028"_s};
    QStringList codes = settings.value(u"import"_s, u"ministry_direct_users"_s, builtIn.join(u',')).split(u',');
    for (QString& c : codes)
        c = c.trimmed();
    // Three parts, or "01027,", give the built-in pair, never a mix.
    if (codes.size() != 2 || codes[0].isEmpty() || codes[1].isEmpty())
        return builtIn;
    return codes;
}

} // namespace shell
