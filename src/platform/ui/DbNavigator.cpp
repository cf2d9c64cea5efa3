/*
 * Builds a row of four buttons that move a dataset to its first, prior, next or last record. One
 * table gives each button its text, hint, move and the need passed to enableWhile(); a click asks
 * target() for the dataset and makes the move, through run when there is one.
 */
#include "platform/ui/DbNavigator.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetButtons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

DbNavigator::DbNavigator(const QString& name, QWidget* parent, std::function<db::Dataset*()> target,
                         GridCommandRunner run)
    : QWidget(parent)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    struct Move {
        const char* text;
        const char* hint;
        void (db::Dataset::*move)();
        DatasetNeed need;
    };
    static const Move moves[] = {
        {"|<", "Prvi", &db::Dataset::first, DatasetNeed::Earlier},
        {"<", "Predhodni", &db::Dataset::prior, DatasetNeed::Earlier},
        {">", "Sledeci", &db::Dataset::next, DatasetNeed::Later},
        {">|", "Poslednji", &db::Dataset::last, DatasetNeed::Later},
    };
    for (const Move& m : moves) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(m.text));
        button->setToolTip(QString::fromLatin1(m.hint));
        enableWhile(button, m.need, target);
        connect(button, &QToolButton::clicked, this, [target, run, move = m.move] {
            const auto command = [&] {
                // Asked anew at each click, so the dataset may change or be null between clicks.
                db::Dataset* d = target();
                if (d && d->active())
                    (d->*move)();
            };
            // command refers to this lambda's captures, so run has to call it before the click
            // handler returns.
            if (run)
                run(command);
            else
                command();
        });
        row->addWidget(button);
    }
}

} // namespace ui
