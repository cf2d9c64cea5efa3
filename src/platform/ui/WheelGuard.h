#pragma once

class QCoreApplication;

namespace ui {

/// Keeps the mouse wheel from changing a combo box or a spin box the user
/// has not given focus to: turning the wheel over a form scrolls the form,
/// and a value changes by the wheel only where the user clicked or tabbed
/// first. Installed once on the application.
void installWheelGuard(QCoreApplication& app);

} // namespace ui
