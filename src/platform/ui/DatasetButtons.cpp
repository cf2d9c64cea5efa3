/*
 * Keeps buttons enabled in step with what their datasets can do. Each button gets a link object as
 * its child, which asks a function for the current dataset, follows that dataset's signals and
 * sets the button anew at each change. The out-of-service mark is a property on the button itself,
 * so it holds whichever dataset is bound. Links are found again by searching a button's children;
 * they declare no Q_OBJECT, hence the dynamic_cast.
 */
#include "platform/ui/DatasetButtons.h"

#include "platform/db/Dataset.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QEvent>
#include <QPointer>
#include <QTableView>

namespace ui {

namespace {

// A button that never had this property reads as false, that is, in service.
const char* const kOutOfService = "outOfService";

/// The link of one button to its dataset (see enableWhile).
class DatasetButtonLink : public QObject {
public:
    DatasetButtonLink(QAbstractButton* button, DatasetNeed need, std::function<db::Dataset*()> target)
        : QObject(button), button_(button), need_(need), target_(std::move(target))
    {
        button->installEventFilter(this);
        update();
    }

    void update()
    {
        // Asked on every update, since the form may have bound another dataset meanwhile.
        db::Dataset* d = target_ ? target_() : nullptr;
        // Reconnects only on a change of dataset; otherwise each update would add another set of
        // connections.
        if (d != watched_) {
            if (watched_)
                disconnect(watched_, nullptr, this, nullptr);
            watched_ = d;
            if (d) {
                for (auto signal : {&db::Dataset::stateChanged, &db::Dataset::rowsReset, &db::Dataset::scrolled,
                                    &db::Dataset::rowsFetched})
                    connect(d, signal, this, &DatasetButtonLink::update);
                // A dataset that goes is not asked again: the function that
                // named it may still answer it while it is being destroyed.
                connect(d, &QObject::destroyed, this, [this] { button_->setEnabled(false); });
            }
        }
        button_->setEnabled(!button_->property(kOutOfService).toBool() && datasetOffers(watched_, need_));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == button_ && (event->type() == QEvent::Show || event->type() == QEvent::Enter))
            update();
        // The event is only observed; true would keep it from the button.
        return false;
    }

private:
    QAbstractButton* button_;
    DatasetNeed need_;
    std::function<db::Dataset*()> target_;
    QPointer<db::Dataset> watched_;
};

} // namespace

bool datasetOffers(const db::Dataset* d, DatasetNeed need)
{
    if (!d || !d->active())
        return false;
    const auto state = d->state();
    switch (need) {
    case DatasetNeed::Earlier:
        return d->recNo() > 0;
    case DatasetNeed::Later:
        // Row numbers start at 0: with 5 rows fetched, row 3 has a later one (3 < 4) and row 4 has
        // none, unless more are still to come.
        return d->fetching() || d->moreScreens() || (d->recNo() >= 0 && d->recNo() < d->fetchedCount() - 1);
    case DatasetNeed::Row:
        return state == db::Dataset::State::Browse && !d->isEmpty();
    case DatasetNeed::Edit:
        return state == db::Dataset::State::Edit || state == db::Dataset::State::Insert;
    }
    return false;
}

void enableWhile(QAbstractButton* button, DatasetNeed need, std::function<db::Dataset*()> target)
{
    new DatasetButtonLink(button, need, std::move(target));
}

void setOutOfService(QAbstractButton* button, bool out)
{
    // Set before the links update, because update() reads it.
    button->setProperty(kOutOfService, out);
    if (out)
        button->setEnabled(false);
    else
        for (QObject* child : button->children())
            if (auto* link = dynamic_cast<DatasetButtonLink*>(child))
                link->update();
}

void updateDatasetButtons(QWidget* root)
{
    // Searches all levels below root, but not root itself.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        for (QObject* child : b->children())
            if (auto* link = dynamic_cast<DatasetButtonLink*>(child))
                link->update();
}

void offerSelectAllWhileRows(QTableView* view)
{
    // Reads the view's model at each call, so a signal from a replaced model still judges the
    // present one.
    const auto offer = [view] {
        const QAbstractItemModel* m = view->model();
        view->setCornerButtonEnabled(view->selectionMode() != QAbstractItemView::SingleSelection
                                     && view->selectionMode() != QAbstractItemView::NoSelection && m
                                     && m->rowCount() > 0);
    };
    offer();
    if (QAbstractItemModel* m = view->model()) {
        QObject::connect(m, &QAbstractItemModel::modelReset, view, offer);
        QObject::connect(m, &QAbstractItemModel::rowsInserted, view, offer);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, view, offer);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, view, offer);
    }
}

} // namespace ui
