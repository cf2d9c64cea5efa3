#pragma once

// Pieces the request line dialogs share: editors bound to a line field, the
// colours of their marks and the command strip.

#include <QColor>
#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
}
namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace requests {

/// The light blue of a commitment or request reference that is not found.
inline const QColor kReferenceNotFound = QColor(166, 202, 240);
/// The colour of codes shown for information only.
inline const QColor kInformationColour = QColor(255, 255, 225);

/// Whether the dataset's current record is being inserted or edited.
bool IsBeingEdited(const db::Dataset& ds);

/// An edit of `field` of the current record of `ds`, named `name` (the
/// field's name when empty).
ui::DbLineEdit* BoundEdit(QWidget* parent, db::Dataset& ds, const QString& field, const QString& name = {});
/// A check box of the flag `field`, named `name` (the field's name when empty).
ui::TJRDBCheckBoxMySQL* BoundCheckBox(QWidget* parent, db::Dataset& ds, const QString& field, const QString& text,
                                      const QString& name = {});

/// An action of the dialog `owner` named `name` that runs `run` on `keys`.
QAction* AddAction(QWidget* owner, const QString& name, const QKeySequence& keys, std::function<void()> run);
/// Escape and Ctrl+E run `cancel` from whichever field of `owner` has the
/// focus; call it once the dialog's widgets are made.
void AddCancelKeys(QWidget* owner, std::function<void()> cancel);
/// Calls `show` whenever the current record of `ds` changes or another one
/// becomes current; ends with `owner`.
void FollowRecord(QWidget* owner, db::Dataset& ds, std::function<void()> show);

/// Colours the background of an edit (nothing for null).
void PaintBackground(QLineEdit* edit, const QColor& colour);

/// An expected payment day typed as day and month ("20.12"): the box shows
/// the format while empty and takes nothing beyond it, so that a full date
/// typed there is not cut down to a day and month without a word.
void ShowDayMonthFormat(QLineEdit* edit);

/// The two command labels of a dialog ("| Snimi" and "| Odustani", named
/// `Label4` and `Label5`) on the right of a row of their own.
QHBoxLayout* CommandStrip(QWidget* owner, QPushButton*& accept, QPushButton*& cancel, const QString& acceptText,
                          const QString& cancelText);

} // namespace requests
