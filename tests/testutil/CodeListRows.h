#pragma once

// A row added to a code list through the list's own dataset, as its editor
// saves it: the list gives it its number, suffix and code. Header-only; its
// users link the code lists.

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace testutil {

/// Adds a row of `values` to the code list `list` of `podaci` (its dataset
/// opened as the list's window opens it) and answers the row's code.
inline QString AddCodeListRow(shell::TPodaciF& podaci, const QString& list,
                              const std::vector<std::pair<QString, QVariant>>& values)
{
    db::Dataset& ds = codelists::OpenCodeList(podaci, list);
    ds.append();
    for (const auto& [field, value] : values)
        ds.field(field).setValue(value);
    ds.post();
    return ds.field(QStringLiteral("Sifra")).asString();
}

} // namespace testutil
