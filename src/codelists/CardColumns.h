#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTableView;
class QWidget;

namespace db {
class Dataset;
}
namespace ui {
class DatasetModel;
}

namespace codelists {

/// One column of a code list: a field its card shows and the card's label
/// of it (without the colon).
struct CardColumn {
    QString field;
    QString caption;
};

/// A card's label as a column's caption: without its colon.
QString CardCaption(const QString& label);

/// The columns a code list's card shows, in the card's order: one per shown
/// row of its forms (the box of the row; of a code the composed code, not
/// its parts), and each shown check box, captioned by its text. A box
/// beside another in one row (a name shown beside a code) is the row's second
/// and is left out. `page` is the card (a notebook page of the editor).
std::vector<CardColumn> CardColumns(QWidget* page);

/// Shows in `grid` the columns of `columns` only (those of `only` when that
/// is not empty), headed by the card's captions: a list shows the columns
/// and captions of its own kind, not those of the other lists of its table.
/// The captions become the fields' display labels of `list`.
void ShowCardColumns(QTableView* grid, ui::DatasetModel* model, db::Dataset& list,
                     const std::vector<CardColumn>& columns, const QStringList& only = {});

} // namespace codelists
