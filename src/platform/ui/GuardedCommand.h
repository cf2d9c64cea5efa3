#pragma once

#include <functional>

namespace ui {

/// Runs a command of a window (a button, a menu item, a grid's selection):
/// a silent db::Abort ends it quietly, any other failure turns the busy
/// cursor off and is shown as a plain message through the prompt seam.
/// Nothing escapes into the event loop.
///
/// @code
/// connect(button, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { logic_.Novi(); }); });
/// @endcode
void runGuarded(const std::function<void()>& command);

/// The same command wrapped for later: calling the result runs `command`
/// through runGuarded.
std::function<void()> guarded(std::function<void()> command);

} // namespace ui
