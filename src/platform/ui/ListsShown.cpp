/*
 * Finds the lists a window shows and reads them again when the window is activated.
 * markListShown() leaves a dynamic property on a control, ListsShownIn() collects those marks
 * together with the datasets of the item views' models, and the handler connected by
 * rereadListsOnActivation() passes the result to its callback.
 */
#include "platform/ui/ListsShown.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"

#include <QAbstractItemView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace ui {

namespace {

const char* const kListShown = "brenvikListShown";

} // namespace

void markListShown(QWidget* control, db::Dataset* list)
{
    // The QPointer turns null when the list is destroyed, so a stale mark yields nothing in
    // ListsShownIn().
    if (control)
        control->setProperty(kListShown, QVariant::fromValue(QPointer<QObject>(list)));
}

std::vector<db::Dataset*> ListsShownIn(const QWidget& window)
{
    std::vector<db::Dataset*> lists;
    const auto add = [&lists](db::Dataset* d) {
        // A list shown by both a grid and a look-up box is taken once; a closed one is left out.
        if (d && d->active() && std::find(lists.cbegin(), lists.cend(), d) == lists.cend())
            lists.push_back(d);
    };
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        if (const auto* model = qobject_cast<const DatasetModel*>(view->model()))
            add(model->dataset());
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QVariant mark = control->property(kListShown);
        if (mark.isValid())
            add(qobject_cast<db::Dataset*>(mark.value<QPointer<QObject>>().data()));
    }
    return lists;
}

void rereadListsOnActivation(QMdiArea& area, std::function<void(db::Dataset&)> reread)
{
    QObject::connect(&area, &QMdiArea::subWindowActivated, &area,
                     [reread = std::move(reread)](QMdiSubWindow* child) {
                         // Qt also sends this signal with null, when no window is active any more.
                         if (!child || !child->widget())
                             return;
                         // Guarded pointers, since reading one list may run code that closes or
                         // destroys a later one.
                         std::vector<QPointer<db::Dataset>> lists;
                         for (db::Dataset* list : ListsShownIn(*child->widget()))
                             lists.emplace_back(list);
                         for (const QPointer<db::Dataset>& list : lists) {
                             // A list that reading another one closed (a
                             // detail of its master) is not opened here.
                             if (!list || !list->active())
                                 continue;
                             try {
                                 reread(*list);
                             } catch (const db::DbError&) {
                                 // The rows held stay; the next activation tries again.
                             }
                         }
                     });
}

} // namespace ui
