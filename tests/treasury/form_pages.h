#pragma once

// Reading the laid-out pages of the official request forms in tests.

#include "platform/report/PageDocument.h"
#include "platform/report/SevenBitCode.h"

#include <QString>
#include <QStringList>

namespace formtest {

/// A caption as the form prints it (stored in the 7-bit Cyrillic code).
inline QString cyr(const QString& stored)
{
    return report::sevenBitCyrillicToUnicode(stored);
}

/// The texts of the items of `name` on a page, in reading order.
inline QStringList named(const report::Page& page, const QString& name)
{
    QStringList out;
    for (const report::PagePrimitive* p : page.texts())
        if (p->name == name)
            out << p->text;
    return out;
}

} // namespace formtest
