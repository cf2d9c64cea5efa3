/*
 * Works out where a menu item is found, from the module button down to the item's own caption, and
 * finds items by caption. MenuPath() climbs the parents in the edition's item list, and
 * MenuPlace() turns its steps into text.
 */
#include "shell/MenuPlace.h"

#include "edition/EditionPolicy.h"
#include "shell/ModuleChoice.h"

#include <algorithm>

namespace shell {

namespace {

const edition::MenuItem* itemNamed(const edition::Policy& policy, const QString& name)
{
    const auto& items = policy.menuItems();
    const auto at = std::find_if(items.begin(), items.end(), [&name](const edition::MenuItem& m) {
        return m.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return at == items.end() ? nullptr : &*at;
}

} // namespace

QStringList MenuPath(const edition::Policy& policy, const QString& item)
{
    const edition::MenuItem* at = itemNamed(policy, item);
    if (!at)
        return {};
    // Kept now, because the loop below leaves `at` null.
    const QString menu = at->menu;
    QStringList path;
    for (; at; at = at->parent.isEmpty() ? nullptr : itemNamed(policy, at->parent))
        path.prepend(at->caption);
    const std::optional<ModuleKindChoice> choice = ModuleChoice::KindChoiceOfMenu(menu);
    if (choice)
        path.prepend(choice->entry);
    const QString button = choice ? choice->button : QString();
    // With a kind choice the button is found by name, otherwise by its menu.
    for (const edition::ModuleButton& b : policy.moduleButtons())
        if (choice ? b.name == button : b.menu == menu) {
            path.prepend(b.caption);
            return path;
        }
    // Without a button the captions gathered so far are dropped, so callers get a full path or
    // none.
    return {};
}

QString MenuPlace(const edition::Policy& policy, const QString& item)
{
    QStringList steps = MenuPath(policy, item);
    for (QString& s : steps)
        s = u'"' + s + u'"';
    // The steps A and B become "A" → "B"; an empty path gives an empty text.
    return steps.join(QStringLiteral(" → "));
}

QString MenuItemCaptioned(const edition::Policy& policy, const QString& menu, const QString& caption)
{
    for (const edition::MenuItem& m : policy.menuItems())
        if (m.menu == menu && m.caption == caption)
            return m.name;
    return {};
}

} // namespace shell
