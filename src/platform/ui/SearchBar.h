#pragma once

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace ui {

/// The search bar of a list window laid out on `panel`: "Trazi:", the list
/// of field names `comboFilter` (hint "Polje po kojem se pretrazuje baza
/// podataka") and the search text `editFilter`; the window fills the list
/// and connects both. `row` takes what the window adds after them.
struct SearchBar {
    QComboBox* comboFilter = nullptr;
    QLineEdit* editFilter = nullptr;
    QHBoxLayout* row = nullptr;
};
SearchBar AddSearchBar(QWidget* panel);

} // namespace ui
