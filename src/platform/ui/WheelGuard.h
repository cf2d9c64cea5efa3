#pragma once

class QCoreApplication;

namespace ui {

/// Keeps the mouse wheel from changing a combo box, a spin box or a date box
/// the user has not given focus to: turning the wheel over a form scrolls the
/// scroll area that holds the box (the next one out where it is at its end),
/// and a value changes by the wheel only where the user clicked or tabbed
/// first. Such boxes never take the focus from the wheel itself. Installed
/// once on the application.
void installWheelGuard(QCoreApplication& app);

} // namespace ui
