#pragma once

#include <QMetaObject>
#include <QStringList>

#include <functional>

class QTableView;
class QWidget;

namespace ui {

class DatasetModel;

/// How a list of records looks. The defaults are the common list: one row
/// selected at a time, the row indicator on the left, the last column taking
/// the rest of the width, the platform's selection colour.
struct RecordGridLook {
    bool singleSelection = true;
    bool rowIndicator = true;     ///< the vertical header
    bool stretchLastColumn = true;
    bool greySelection = false;   ///< selected rows light grey (EAEAEA) with black text
};

/// The one set-up of a grid that lists records: whole rows are selected,
/// nothing is edited in the grid, and `look` decides the rest. Grids that
/// edit in place (direct table access) are not record grids.
void setUpRecordGrid(QTableView* view, const RecordGridLook& look = {});

/// A new record grid named `name` (its component name), set up with `look`;
/// `parent` owns it.
///
/// @code
/// DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this, {.rowIndicator = false});
/// ui::showRecords(DBGrid1, new ui::DatasetModel(podaci_.MyKorisnici, DBGrid1));
/// @endcode
QTableView* recordGrid(const QString& name, QWidget* parent, const RecordGridLook& look = {});

/// Runs a command for a grid; a window passes its own guard (such as
/// ui::runGuarded) so that a failure is shown the way its other commands
/// show one. Empty: the command runs as it is.
using GridCommandRunner = std::function<void(const std::function<void()>&)>;

/// Shows `model` in a record grid (see recordGrid): the internal columns
/// hidden (hideInternalColumns), the columns fit their content and the last
/// takes the rest of the width (fitColumns), and
/// selecting a row makes it the current record of the model's dataset
/// (through `run`, see followSelection). The view does not take ownership of
/// the model.
///
/// @code
/// model_ = new ui::DatasetModel(podaci_.MyKorisnici, this);
/// ui::showRecords(DBGrid1, model_);
/// @endcode
void showRecords(QTableView* view, DatasetModel* model, const GridCommandRunner& run = {});

/// Selecting a row of `view` makes it the current record of the model's
/// dataset (DatasetModel::setCurrentRow, run through `run` when given).
/// `view` must show `model` already.
void followSelection(QTableView* view, DatasetModel* model, const GridCommandRunner& run = {});

/// The other way round: the selected row of `view` stays on the current
/// record of the model's dataset when the dataset scrolls or the model is
/// reset, and is put there now. Returns the connection to the dataset's
/// `scrolled` signal, for a caller that binds the view to another dataset
/// later; the view ends the others.
QMetaObject::Connection keepSelectionOnRecord(QTableView* view, DatasetModel* model);

/// The columns of `view` take the width of their content (titles included,
/// at most a third of the view's width each, but never less than their
/// title) whenever its model is reset, and the last column takes the rest of
/// the width. `view` must show its
/// model already.
void fitColumns(QTableView* view);

/// Widens every shown column of `view` narrower than its title to the
/// title, now and whenever the grid's columns or model change: a title is
/// never cut ("roj zahteva"), whatever width a form gave its column.
/// Connects once per view; the program applies it to every grid it shows
/// (installScreenFit).
void keepColumnTitlesWhole(QTableView* view);

/// Shows only the columns of the fields named in `columns` (case
/// insensitive) and hides the rest, again whenever the model rebuilds its
/// columns.
void showOnlyColumns(QTableView* view, DatasetModel* model, const QStringList& columns);

/// Whether a field is one of the program's internal columns that a user's
/// list never shows: keys and links (`Record`, `RecGla`, `RecFin`,
/// `Rec_Fir`), the name of the shared code-list table's list (`Sifrarnik`)
/// and of its row kind (`SrkNaziv`), and `Status` where `filter` fixes it
/// (a generic list of one kind, such as "Status='Namene'").
bool isInternalColumn(const QString& field, const QString& filter = {});

/// Hides the internal columns (isInternalColumn, with the dataset's filter)
/// of `view`, again whenever the model rebuilds its columns. A setting of
/// the grid: the lists a user works in call it (showRecords does), while the
/// administrator's direct table access keeps every column. A grid that
/// names its columns (showOnlyColumns, called after this) shows what it names.
void hideInternalColumns(QTableView* view, DatasetModel* model);

} // namespace ui
