/*
 * Decides whether a cost item may be saved, and words the first fault found. `CostItemEntryOf`
 * copies the current row and its category into a plain `CostItemEntry`, and `CheckCostItem` judges
 * that entry without touching a dataset. The order of the tests matters, because only the first
 * failing one is reported.
 */
#include "compensations/CostItemCheck.h"

#include "compensations/RuleHelpers.h"
#include "platform/db/Dataset.h"

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Begins with a line break, so it can be appended straight to a message.
const QString kItemRefused = u"\r\nOperacija otkazana."_s;

// The hint stands between the fault and the closing line and must bring its own line break.
QString unfilled(const QString& what, const QString& hint = {})
{
    return u"Nije pravilno popunjeno polje <"_s + what + u">."_s + hint + kItemRefused;
}

/// The group of categories a kind's items must belong to, with the refusal.
std::pair<QString, QString> groupOfKind(const QString& kind)
{
    // The first text is compared with the category's group, the second is shown when they differ.
    // Any other kind gets an empty pair, which turns the group test off.
    if (kind == u"put"_s)
        return {u"sl. put u zemlji"_s, u"Vrsta naknade mora biti vezana za sluzbeni put."_s + kItemRefused};
    if (kind == u"automobil"_s)
        return {u"privatni automobil"_s,
                u"Vrsta naknade mora biti vezana za korišćenje privatnog automobila u sl.svrhe."_s + kItemRefused};
    if (kind == u"devizne"_s)
        return {u"devizne dnevnice"_s, u"Vrsta naknade mora biti vezana za deviznu dnevnicu."_s + kItemRefused};
    return {};
}

bool hasValue(const db::Dataset& d, const QString& column)
{
    // A column the dataset lacks counts as empty, like a null.
    const db::Field* f = d.findField(column);
    return f && !f->isNull() && !f->asString().isEmpty();
}

} // namespace

QString CheckCostItem(const CostItemEntry& item, CostItemMode mode, core::Edition edition)
{
    if (item.category.isEmpty())
        return unfilled(u"Vrste naknada"_s);
    const auto [group, wrongGroup] = groupOfKind(item.kind);
    const bool inGroup = group.isEmpty() || item.categoryGroup == group;
    const QString notPerDiem = u"Vrsta naknade u akontaciji mora biti dnevnica."_s + kItemRefused;
    if (mode == CostItemMode::Advance) {
        if (!item.hasAdvanceQuantity)
            return unfilled(u"Akontacija -> Broj dana"_s);
        if (!item.hasAdvance)
            return unfilled(u"Akontacija -> Iznos po danu"_s);
        if (item.kind == u"put"_s && item.category != u"02NK"_s)
            return notPerDiem;
        // Outside the standard edition a category marked `blnUplVrsta` may stand in for the per
        // diem: "07NK" with the mark passes, but in the standard edition it is refused. It must
        // still belong to the group tested below.
        if (item.kind == u"devizne"_s && item.category != u"06NK"_s
            && (edition == core::Edition::Standard || !item.otherAdvance))
            return notPerDiem;
        return inGroup ? QString() : wrongGroup;
    }
    // Tested only when both ends are entered. Times count too: leaving at 10:00 and arriving at
    // 08:00 on the same day is refused, while equal moments pass.
    if (item.departure.isValid() && item.arrival.isValid() && item.arrival < item.departure)
        return u"Ne može biti [Odlazak] novijeg datuma od [Dolaska]."_s + kItemRefused;
    if (!inGroup)
        return wrongGroup;
    const bool hasTotal = item.hasQuantity && item.hasUnitAmount;
    // A per diem names the exact field that is missing; other categories get one message about the
    // total.
    if (item.category == u"02NK"_s) {
        if (!item.hasQuantity)
            return unfilled(u"Ostvareno -> Broj dana"_s, u"\r\nMoguće da niste uneli parametre vezane za datum i vreme."_s);
        if (!item.hasUnitAmount)
            return unfilled(u"Ostvareno -> Iznos po danu"_s);
    }
    return hasTotal ? QString() : unfilled(u"Ostvareno -> Ukupan iznos"_s);
}

CostItemEntry CostItemEntryOf(const db::Dataset& items, db::Dataset* categories, const QString& kind)
{
    CostItemEntry e;
    e.kind = kind;
    e.category = hasValue(items, u"SifraNaknade"_s) ? items.field(u"SifraNaknade"_s).asString() : QString();
    e.hasAdvanceQuantity = hasValue(items, u"KolicinaAkont"_s);
    e.hasAdvance = hasValue(items, u"Akont"_s);
    e.hasQuantity = hasValue(items, u"KolicinaIznos"_s);
    e.hasUnitAmount = hasValue(items, u"Iznos"_s);
    for (auto [column, to] : {std::pair{u"DatumOdl"_s, &e.departure}, std::pair{u"DatumDol"_s, &e.arrival}})
        if (hasValue(items, column))
            *to = items.field(column).asDateTime();
    // Moves the category list to the row found. When none is found the group stays empty, so a
    // kind with a group refuses the item.
    if (categories && !e.category.isEmpty() && categories->active()
        && categories->locate(u"Sifra"_s, e.category)) {
        e.categoryGroup = TextIn(categories, u"Kategorija"_s);
        e.otherAdvance = IntegerIn(*categories, u"blnUplVrsta"_s) != 0;
    }
    return e;
}

} // namespace compensations
