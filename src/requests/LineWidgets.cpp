/*
 * Builds and wires the controls of a form over a dataset: inputs bound to a field, shortcut
 * actions, a refresh that follows the record, and a button row. New widgets and actions get a
 * parent or owner, which deletes them with itself.
 */
#include "requests/LineWidgets.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace requests {

bool IsBeingEdited(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit;
}

ui::DbLineEdit* BoundEdit(QWidget* parent, db::Dataset& ds, const QString& field, const QString& name)
{
    auto* e = new ui::DbLineEdit(parent);
    // With an empty name the field name serves, so field "Iznos" gives an object named "Iznos".
    e->setObjectName(name.isEmpty() ? field : name);
    e->setDataField(field);
    e->setDataSource(&ds);
    return e;
}

ui::TJRDBCheckBoxMySQL* BoundCheckBox(QWidget* parent, db::Dataset& ds, const QString& field, const QString& text,
                                      const QString& name)
{
    auto* box = new ui::TJRDBCheckBoxMySQL(parent);
    box->setObjectName(name.isEmpty() ? field : name);
    box->setText(text);
    box->setDataField(field);
    box->setDataSource(&ds);
    return box;
}

QAction* AddAction(QWidget* owner, const QString& name, const QKeySequence& keys, std::function<void()> run)
{
    auto* action = new QAction(owner);
    action->setObjectName(name);
    action->setShortcut(keys);
    // The owner is the connection's context, so the callback is not run once the owner is
    // destroyed.
    QObject::connect(action, &QAction::triggered, owner, std::move(run));
    owner->addAction(action);
    return action;
}

void FollowRecord(QWidget* owner, db::Dataset& ds, std::function<void()> show)
{
    // Each signal gets its own copy of the callback, which must tolerate running several times for
    // one change.
    for (auto signal : {&db::Dataset::recordChanged, &db::Dataset::scrolled, &db::Dataset::stateChanged})
        QObject::connect(&ds, signal, owner, show);
}

void PaintBackground(QLineEdit* edit, const QColor& colour)
{
    if (!edit)
        return;
    // Changing a copy of the edit's palette keeps its other colours.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

QHBoxLayout* CommandStrip(QWidget* owner, QPushButton*& accept, QPushButton*& cancel, const QString& acceptText,
                          const QString& cancelText)
{
    QHBoxLayout* row = ui::acceptCancelRow(owner, accept, cancel, {"Label4", "Label5", false});
    // Both button pointers must be set by the row call before this.
    accept->setText(acceptText);
    cancel->setText(cancelText);
    return row;
}

} // namespace requests
