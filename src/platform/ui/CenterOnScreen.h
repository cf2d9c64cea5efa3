#pragma once

class QWidget;

namespace ui {

/// Places a top-level window in the middle of its screen's available area
/// (the primary screen when it has none yet).
void centerOnScreen(QWidget* window);

} // namespace ui
