#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace ui {

/// A push button of a form: `name` is its component name (objectName),
/// `caption` its text. It is never an auto-default button, so that Enter in
/// an edit of the form does not press it. The parent owns it.
QPushButton* formButton(const QString& name, const QString& caption, QWidget* parent);

} // namespace ui
