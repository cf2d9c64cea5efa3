#pragma once

class QCoreApplication;
class QMdiSubWindow;
class QWidget;

namespace ui {

/// Keeps a window of the main window's area inside that area: no wider or
/// taller than its room and moved back in where it would run out, so that
/// no part of a form lies under the module buttons or past the screen's
/// edge; a window smaller than its fields need grows to their size as far
/// as the room allows. A maximised or minimised window is left as it is.
void keepInsideArea(QMdiSubWindow* child);

/// The same for a top-level window (a dialog) and the available area of
/// its screen: a dialog taller than a 768-pixel screen is cut to it and
/// its buttons stay in reach.
void keepOnScreen(QWidget* window);

/// Applies both whenever a dialog or another top-level window (not a popup)
/// is shown and whenever a window of the main window's area is shown or
/// resized (also by the form that opened it); keeps the column titles of
/// every grid shown whole (keepColumnTitlesWhole). Installed once on the
/// application.
void installScreenFit(QCoreApplication& app);

} // namespace ui
