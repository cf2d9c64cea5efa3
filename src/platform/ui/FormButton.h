#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ui {

/// A push button of a form: `name` is its component name (objectName),
/// `caption` its text. It is never an auto-default button, so that Enter in
/// an edit of the form does not press it. The parent owns it.
QPushButton* formButton(const QString& name, const QString& caption, QWidget* parent);

/// The answer buttons of a small dialog in a row of their own, on the right:
/// `BitBtn1` "Prihvati", the default button, and `BitBtn2` "Odustani". The
/// dialog owns them; the caller puts the row into its layout.
///
/// @code
/// layout->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
/// @endcode
QHBoxLayout* acceptCancelRow(QDialog* dialog, QPushButton*& accept, QPushButton*& cancel);

} // namespace ui
