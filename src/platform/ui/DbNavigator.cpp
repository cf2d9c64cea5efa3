#include "platform/ui/DbNavigator.h"

#include "platform/db/Dataset.h"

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
    };
    static const Move moves[] = {
        {"|<", "Prvi", &db::Dataset::first},
        {"<", "Predhodni", &db::Dataset::prior},
        {">", "Sledeci", &db::Dataset::next},
        {">|", "Poslednji", &db::Dataset::last},
    };
    for (const Move& m : moves) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(m.text));
        button->setToolTip(QString::fromLatin1(m.hint));
        connect(button, &QToolButton::clicked, this, [target, run, move = m.move] {
            const auto command = [&] {
                db::Dataset* d = target();
                if (d && d->active())
                    (d->*move)();
            };
            if (run)
                run(command);
            else
                command();
        });
        row->addWidget(button);
    }
}

} // namespace ui
