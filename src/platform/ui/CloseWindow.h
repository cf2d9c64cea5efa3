#pragma once

class QMdiSubWindow;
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

/// Makes `frame` close with the form it shows: a form that closes itself
/// ("Povratak", "Izlaz" or Escape calling its own close()) closes its frame
/// too, instead of leaving the frame open and empty. A form that refuses to
/// close keeps both. Installed on every window of the main window's area.
void closeFrameWithForm(QMdiSubWindow& frame);

} // namespace ui
