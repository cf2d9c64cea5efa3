#pragma once

#include <QString>
#include <QStringList>

namespace edition {
class Policy;
}

namespace shell {

/// The way a user takes to the menu item `item` (its component name,
/// "Konstantepotrebnezanaknadetroskova1"), in the words the window shows:
/// the module button's caption, the entry its dialog asks for when the
/// button asks for a kind, then the captions of the menus down to the
/// item's own. Empty when the edition has no such item.
///
/// @code
///   shell::MenuPath(policy, "Prevozujavnomsaobracaju1")
///   // {"Naknade troškova", "Naknada troskova sluzbenog putovanja", "Sluzbeni put",
///   //  "Popis kategorija naknada troskova"}
/// @endcode
QStringList MenuPath(const edition::Policy& policy, const QString& item);

/// MenuPath written as refusals name a place: each step in double quotes,
/// joined by " → " ("\"Naknade troškova\" → … → \"Popis kategorija naknada
/// troskova\""). Empty when the edition has no such item.
QString MenuPlace(const edition::Policy& policy, const QString& item);

/// The component name of the item captioned `caption` in module menu
/// `menu` (at any depth); empty when it has none.
QString MenuItemCaptioned(const edition::Policy& policy, const QString& menu, const QString& caption);

} // namespace shell
