#pragma once

#include <functional>
#include <vector>

class QMdiArea;
class QWidget;

namespace db {
class Dataset;
}

namespace ui {

// The lists a window shows or picks from are read again when the window is
// activated: a window left open while another one saved a row (an employee
// entered in its own list while the trip's window waits) shows the row when
// the user comes back to it, not only after it is closed and opened again.
//
// @code
//   ui::rereadListsOnActivation(*mdiArea, [podaci](db::Dataset& list) { podaci->RefreshIfStale(list); });
// @endcode

/// Marks `control` as showing the rows of `list` (a look-up box offering a
/// list's codes), so that its window reads the list again when activated.
/// The mark goes with the list: a destroyed list is no longer named.
void markListShown(QWidget* control, db::Dataset* list);

/// The open datasets the lists of `window` show: the dataset of every item
/// view over a ui::DatasetModel and every list marked with markListShown,
/// each once, in the order met.
std::vector<db::Dataset*> ListsShownIn(const QWidget& window);

/// Whenever a window of `area` is activated, gives each list it shows
/// (ListsShownIn) to `reread`. A database error of a list leaves that list
/// as it was and the others are still read: an activation shows no message.
void rereadListsOnActivation(QMdiArea& area, std::function<void(db::Dataset&)> reread);

} // namespace ui
