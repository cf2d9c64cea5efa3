/*
 * Asks before an existing path is replaced, naming the file without its folder; a directory of
 * that name counts as existing and asks too.
 */
#include "platform/prompt/ReplaceFile.h"

#include "platform/prompt/Prompter.h"

#include <QFileInfo>

namespace ui {

bool MayReplaceFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    return prompter().message(QStringLiteral("Fajl ") + file.fileName()
                                  + QStringLiteral(" već postoji.\r\nDa li želite da ga zamenite?"),
                              kApplicationTitle, Buttons::YesNo, Icon::Question)
        == Button::Yes;
}

} // namespace ui
