#pragma once

class QWidget;

namespace ui {

/// Puts the focus on the first box of `area` in its tab order that takes a
/// value (an editable line, a combo or spin box), so that a form whose
/// "Novi" or "Izmeni" was clicked is typed into, not left on a button where
/// Enter acts. False when `area` has none.
bool focusFirstField(QWidget* area);

} // namespace ui
