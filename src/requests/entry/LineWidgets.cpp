/*
 * Shared building blocks for the line dialogs: editors bound to a dataset, shortcuts, cancel keys,
 * and small touches of look and input format. The helpers hand ownership to Qt by giving what they
 * create a parent, so callers delete nothing. Most work on widgets that already exist, which makes
 * the order of calls matter, above all for AddCancelKeys.
 */
#include "requests/entry/LineWidgets.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace requests {

bool IsBeingEdited(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit;
}

// An empty `name` makes the field name the object name; pass one when two editors of a dialog show
// the same field.
ui::DbLineEdit* BoundEdit(QWidget* parent, db::Dataset& ds, const QString& field, const QString& name)
{
    auto* e = new ui::DbLineEdit(parent);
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

// addAction() is what makes the shortcut work while the owner's window is active; being its child
// is not enough. With the owner as context, `run` is no longer called once the owner is gone.
QAction* AddAction(QWidget* owner, const QString& name, const QKeySequence& keys, std::function<void()> run)
{
    auto* action = new QAction(owner);
    action->setObjectName(name);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, owner, std::move(run));
    owner->addAction(action);
    return action;
}

namespace {

bool isCancelKey(const QKeyEvent* key)
{
    // The keypad flag is dropped so that it cannot spoil the match; any other extra modifier does,
    // so Shift+Escape is not a cancel key.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Escape && mods == Qt::NoModifier)
        || (key->key() == Qt::Key_E && mods == Qt::ControlModifier);
}

/// Watches a dialog and every widget in it: the cancel keys reach the
/// dialog's cancel before a text box takes Ctrl+E as its end-of-line key or
/// the dialog takes Escape as its close, which would save the line.
class CancelKeys : public QObject {
public:
    CancelKeys(QWidget* owner, std::function<void()> cancel) : QObject(owner), owner_(owner), cancel_(std::move(cancel))
    {
        // A filter sees only the object it is installed on, hence the walk through all descendants
        // present now.
        owner->installEventFilter(this);
        for (QWidget* w : owner->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        // Both event types are QKeyEvents, and the type test comes first, so the cast is valid.
        if (!key || !isCancelKey(static_cast<QKeyEvent*>(event)))
            return false;
        // The list of an open combo box is a window of its own: Escape
        // closes the list, not the dialog.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != owner_)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // delivered as a key press, which comes here
            return true;
        }
        // Returning true afterwards keeps the key from the widget, so the cancel runs in place of
        // the normal key handling.
        cancel_();
        return true;
    }

private:
    QWidget* owner_;
    std::function<void()> cancel_;
};

} // namespace

// The object is owned by `owner` and lives as long as it does. Call this after the dialog's
// widgets are built.
void AddCancelKeys(QWidget* owner, std::function<void()> cancel)
{
    new CancelKeys(owner, std::move(cancel));
}

// `show` is copied into each of three connections, so it must not be moved. One step in the
// dataset may raise more than one of these signals, so `show` should bear being run repeatedly.
void FollowRecord(QWidget* owner, db::Dataset& ds, std::function<void()> show)
{
    for (auto signal : {&db::Dataset::recordChanged, &db::Dataset::scrolled, &db::Dataset::stateChanged})
        QObject::connect(&ds, signal, owner, show);
}

void PaintBackground(QLineEdit* edit, const QColor& colour)
{
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

void ShowDayMonthFormat(QLineEdit* edit)
{
    if (!edit)
        return;
    // "20.12" fits, and "32" is stopped at its second digit. Month lengths are not known to the
    // pattern, so "31.02" passes.
    static const QRegularExpression dayMonth(QStringLiteral("(0[1-9]|[12][0-9]|3[01])\\.(0[1-9]|1[0-2])"));
    edit->setPlaceholderText(QStringLiteral("dd.mm"));
    edit->setToolTip(QStringLiteral("Dan i mesec (dd.mm), npr. 20.12"));
    edit->setValidator(new QRegularExpressionValidator(dayMonth, edit));
}

QHBoxLayout* CommandStrip(QWidget* owner, QPushButton*& accept, QPushButton*& cancel, const QString& acceptText,
                          const QString& cancelText)
{
    // The row fills both pointers through the references, so they may be null before this call and
    // are usable right after it.
    QHBoxLayout* row = ui::acceptCancelRow(owner, accept, cancel, {"Label4", "Label5", false});
    accept->setText(acceptText);
    cancel->setText(cancelText);
    return row;
}

} // namespace requests
