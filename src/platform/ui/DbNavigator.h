#pragma once

#include "platform/ui/RecordGrid.h"

#include <QWidget>

#include <functional>

namespace db {
class Dataset;
}

namespace ui {

/// The record navigator of a form: four buttons, "|<" first, "<" prior, ">"
/// next, ">|" last, that move a dataset. The dataset is asked for at each
/// click, so a form that rebinds its lists passes a function that answers
/// the current one; nothing moves while there is none or it is closed. A
/// button is enabled only while there is a row to move to (enableWhile). Each
/// move runs through `run` (the window's guard, so that an error is shown
/// the way its other commands show one).
///
/// @code
/// DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, Panel1, [this] { return list_.data(); }, ui::runGuarded);
/// bar->addWidget(DBNavigator1);
/// @endcode
///
/// `parent` owns the navigator.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(const QString& name, QWidget* parent, std::function<db::Dataset*()> target,
                GridCommandRunner run = {});
};

} // namespace ui
