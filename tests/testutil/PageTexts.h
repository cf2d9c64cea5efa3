#pragma once

// The texts a laid-out document prints under an item's name, page by page.

#include "platform/report/PageDocument.h"

#include <QStringList>

namespace testutil {

/// The texts of every item named `name`, in page and print order.
inline QStringList namedTexts(const report::PageDocument& document, const QString& name)
{
    QStringList out;
    for (int i = 0; i < document.pageCount(); ++i)
        for (const report::PagePrimitive* t : document.page(i).named(name))
            out << t->text;
    return out;
}

} // namespace testutil
