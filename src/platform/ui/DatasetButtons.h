#pragma once

#include <functional>

class QAbstractButton;
class QTableView;
class QWidget;

namespace db {
class Dataset;
}

namespace ui {

/// What a button of a form needs of the dataset it acts on before pressing
/// it can do anything.
enum class DatasetNeed {
    Earlier, ///< a row before the current one ("|<", "<")
    Later,   ///< a row after the current one, or rows still arriving (">", ">|")
    Row,     ///< a current row while browsing ("Izmeni")
    Edit,    ///< a record being inserted or edited ("Prihvati", "Odustani")
};

/// Whether `dataset` (null: none) offers what `need` asks; a closed dataset
/// offers nothing.
bool datasetOffers(const db::Dataset* dataset, DatasetNeed need);

/// Keeps `button` enabled exactly while the dataset that `target` answers
/// offers `need`, as users expect of a data-aware navigator: nothing to
/// move to, nothing being edited, no row to change -> the button is off.
/// `target` is asked again whenever the dataset it answered reports a
/// change (scroll, state, rows), when the button is shown and when the
/// mouse comes over it, so a form that binds another dataset later needs
/// no call of its own; updateDatasetButtons() asks at once. The link is a
/// child of the button and ends with it.
///
/// @code
/// ui::enableWhile(BitBtn2, ui::DatasetNeed::Row, [this] { return list_.data(); });
/// @endcode
void enableWhile(QAbstractButton* button, DatasetNeed need, std::function<db::Dataset*()> target);

/// Takes `button` out of service (or back into it): while out, it stays
/// disabled whatever its dataset offers. A form whose list may not be
/// changed uses it for its record buttons.
void setOutOfService(QAbstractButton* button, bool out);

/// Asks the targets of every button under `root` that enableWhile() links
/// again, and sets the buttons accordingly.
void updateDatasetButtons(QWidget* root);

/// The corner button of `view` (select all) is offered only while the grid
/// selects several rows at a time and its model has rows; call it after
/// each setModel (showRecords does).
void offerSelectAllWhileRows(QTableView* view);

} // namespace ui
