#pragma once

#include "platform/core/Edition.h"

#include <QDateTime>
#include <QString>

namespace db {
class Dataset;
}

namespace compensations {

/// Which entry of a document's cost items: the advance (category and one
/// total) or the closing (realised quantity, unit amount and the trip).
enum class CostItemMode { Advance = 0, Closing = 1 };

/// What the check of a cost item reads: the item as entered (a value that
/// is absent is "empty", as an edit that shows no text) and the category
/// chosen for it.
struct CostItemEntry {
    QString kind;          ///< the compensation kind ("put", "automobil", "devizne")
    QString category;      ///< `SifraNaknade`
    QString categoryGroup; ///< the category's `Kategorija`
    bool otherAdvance = false; ///< the category's `blnUplVrsta`
    bool hasAdvanceQuantity = false, hasAdvance = false;       ///< `KolicinaAkont`, `Akont`
    bool hasQuantity = false, hasUnitAmount = false;            ///< `KolicinaIznos`, `Iznos`
    QDateTime departure, arrival;                               ///< `DatumOdl`, `DatumDol`
};

/// The first fault of an item entered in `mode`, as the message shown for
/// it; empty when the item may be saved. The standard edition takes no
/// foreign per-diem advance item but "06NK".
QString CheckCostItem(const CostItemEntry& item, CostItemMode mode, core::Edition edition);

/// The entry of the current item of `items`, with the fields of its category
/// from `categories` (the category list, positioned on it when found).
CostItemEntry CostItemEntryOf(const db::Dataset& items, db::Dataset* categories, const QString& kind);

} // namespace compensations
