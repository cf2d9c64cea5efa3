/*
 * Opens the account assignment form for a list of kind 1 to 3 and connects it to the code list
 * pickers. The form is configured first and then given callbacks, which refresh a code list if it
 * changed, let the user choose, and return the choice or an empty result when nothing was chosen.
 */
#include "requests/posting/AccountAssignment.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorContext.h"
#include "codelists/EditorWiring.h"
#include "platform/db/Dataset.h"
#include "requests/posting/UnosF.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace requests {

QMdiSubWindow* OpenAccountAssignment(const ListContext& list)
{
    // The header must be open with a current row, while the lines dataset only has to exist.
    if (!list.podaci || !list.window || list.kind < 1 || list.kind > 3 || !list.header || !list.lines
        || !list.header->active() || list.header->isEmpty())
        return nullptr;
    const QString caption = TUnosF::captionOf(list.kind);
    QMdiSubWindow* sub = list.window->OpenMdiChild(caption, [&]() -> QWidget* { return new TUnosF(list); });
    auto* f = sub ? qobject_cast<TUnosF*>(sub->widget()) : nullptr;
    // Covers a window that was not opened and a child holding another widget; either is returned
    // without being configured.
    if (!f)
        return sub;
    f->RequestKind = list.kind;
    f->ViewMode = 2;
    f->ConfigureForKind();
    f->ShowStateMarks();
    shell::TPodaciF* p = list.podaci;
    codelists::Univer1Picker picker = codelists::MakeUniver1Picker(*p, list.window->policy());
    f->univer1 = picker;
    // The callbacks run after this function has returned, so they copy the picker and the pointer.
    // The data module must therefore outlive the form.
    f->pickEconomicAccount = [p, picker]() -> QString {
        if (db::Dataset* konta = p->dataset(u"MyKonta"_s))
            p->RefreshIfChanged(*konta);
        const auto chosen = picker(codelists::AccountPickRequest(u"konta u UnosAut"_s));
        return chosen ? chosen->code : QString();
    };
    f->pick = [p, picker](const QString& title, const QString& listName, const QStringList& columns,
                          const QString& mode) -> std::optional<TUnosF::Pick> {
        if (db::Dataset* d = p->dataset(listName))
            p->RefreshIfChanged(*d);
        codelists::Univer1PickRequest r;
        r.caption = title;
        r.page = u"2"_s;
        r.dataset = listName;
        r.searchColumns = columns;
        r.pickMode = mode;
        // Only the recipients' list is shown by analytics, with the kind index read at the time of
        // picking.
        if (listName == u"SviPrimaoci"_s) {
            r.analyticsView = true;
            r.analyticsKindIndex = codelists::EditorContext::of(*p).analytics.AnalyticsKindIndex;
        }
        const auto chosen = picker(r);
        if (!chosen)
            return std::nullopt;
        return TUnosF::Pick{chosen->code, chosen->value2, chosen->value3, chosen->value4, chosen->name};
    };
    return sub;
}

} // namespace requests
