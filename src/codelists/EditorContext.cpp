/*
 * Looks for the context among the data module's direct children by type, not by object name, and
 * parents a new one there when none is found.
 */
#include "codelists/EditorContext.h"

#include "shell/PodaciF.h"

namespace codelists {

EditorContext::EditorContext(shell::TPodaciF& podaci) : QObject(&podaci)
{
    setObjectName(QStringLiteral("EditorContext"));
}

EditorContext& EditorContext::of(shell::TPodaciF& podaci)
{
    if (auto* context = podaci.findChild<EditorContext*>(QString(), Qt::FindDirectChildrenOnly))
        return *context;
    return *new EditorContext(podaci);
}

} // namespace codelists
