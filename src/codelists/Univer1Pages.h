#pragma once

// The record pages of the universal code-list editor, built from tables of
// their controls. Internal to TUniver1F.

#include "codelists/Univer1.h"

#include <QString>

#include <functional>

class QComboBox;
class QWidget;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace codelists::univer1 {

/// Property names that the page builders put on their controls.
inline constexpr char kDataField[] = "dataField";   ///< combo boxes: the field they edit
inline constexpr char kListSource[] = "listSource"; ///< lookup boxes: the list dataset they offer
inline constexpr char kHandler[] = "handler";       ///< lookup buttons: the handler they run

/// Builds the frame page `caption` ("0", "1", "4", "5", "6", "VrsteUgovora",
/// "Nepokretnosti", "DevZarKonst", "Plate"); null for another caption.
/// Lookup buttons call `lookup` with their handler name.
QWidget* buildFramePage(const QString& caption, const Univer1Edition& edition,
                        const std::function<void(const QString&)>& lookup);

/// Shows the value of a combo's field (kDataField) of `list`'s current row;
/// a lookup box (kListSource) first offers the rows of its list.
void showComboValue(QComboBox* combo, db::Dataset* list, shell::TPodaciF& podaci);
/// The user chose an item: the record goes into edit state (unless it is
/// being inserted or edited) and takes the item's value.
void storeComboValue(QComboBox* combo, db::Dataset* list);

} // namespace codelists::univer1
