#pragma once

class QWidget;

namespace ui {

/// Closes the window `form` is shown in: its MDI frame when it sits in one
/// (the frame asks the form first, so a form that refuses to close keeps
/// both), else the form itself. Closing only the form inside a frame would
/// leave the frame open and empty.
///
/// @code
/// connect(BitBtn6, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
/// @endcode
void closeWindowOf(QWidget* form);

} // namespace ui
