#pragma once

#include "platform/core/Edition.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace edition {

/// A module button of the main window's panel, top to bottom.
struct ModuleButton {
    QString name;        ///< component name, "BitBtn9"
    QString caption;     ///< "Aproprijacije"
    QString menu;        ///< the module menu it installs; empty when the button asks first or exits
    bool hidesPanel = false; ///< the panel is hidden once the menu is installed
    bool hiddenAtStart = false; ///< shown only by an option (privremeniZahtevi, blnDevZar, blnRestitucija)
    QString rightsCaption; ///< the caption the rights catalogue shows (usually `caption`)
};

/// One item of a module menu. Top-level items have an empty `parent`; an item
/// that other items name as their parent is a submenu (at any depth).
struct MenuItem {
    QString menu;     ///< the module menu, "Unos"
    QString name;     ///< component name, "Finansijskiizvestaji1"
    QString caption;  ///< "Finansijski izvestaji"; "-" is a separator
    bool hidden = false; ///< declared hidden in the window
    QString parent;   ///< component name of the item (submenu) it belongs to; empty for a top-level item
};

/// A module menu and the module it serves in the rights catalogue.
struct ModuleMenu {
    QString name;       ///< "Aproprijacije"
    QString moduleCaption; ///< the module as the rights catalogue names it; empty for menus no button installs
};

/// What differs between the two editions built from one source: window
/// captions, the version counters of the catalogue, the program version the
/// upgrade compares, the module buttons and menus, and a few texts.
///
/// The program's entry point chooses the edition and creates the policy; it is
/// never read from settings or the database. Everything else asks the policy
/// instead of testing the edition itself.
///
/// @code
///   const edition::Policy policy(core::Edition::Standard);
///   window.setWindowTitle(policy.mainCaption(versionText, {2, 6, 8, 1}));
///   for (const auto& b : policy.moduleButtons()) ...
/// @endcode
class Policy {
public:
    explicit Policy(core::Edition edition);

    core::Edition edition() const { return edition_; }
    bool isProgramBudget() const { return edition_ == core::Edition::ProgramBudget; }

    /// The program version the upgrade compares with the database
    /// ("2.8.1.6" for the program-budget edition, "2.6.8.1" for the standard one).
    QString programVersion() const;
    /// The last version both editions share, the standard edition's program
    /// version ("2.6.8.1"): the program-budget edition brings its own
    /// counters in at it, and the standard edition runs no step above it.
    static QString sharedVersion();
    /// The splash's version label, copied into the session's VersionText:
    /// "verzija: 2.8.1.6", or for the standard edition "verzija: 2.6.8.1" and
    /// the edition suffix.
    QString versionText() const;
    /// The suffix that names the standard edition after its version; empty
    /// for the program-budget edition.
    QString versionSuffix() const;

    /// The four columns of `opcije` holding this edition's database version.
    QStringList versionColumns() const;
    /// The four columns of the other edition, which this one must not read as its own.
    QStringList otherVersionColumns() const;

    /// The main window's caption after start-up:
    /// "<title>[: Programski budzet] (aplikacija <versionText>, Baza podataka verzija: a.b.c.d)".
    QString mainCaption(const QString& versionText, const QString& databaseVersion) const;


    /// Users have the flag blnSuperAdministrator (program-budget edition only).
    bool hasSuperAdministrator() const { return isProgramBudget(); }
    /// The restitution button is shown by the option blnRestitucija.
    bool hasRestitution() const { return isProgramBudget(); }

    /// The request entry form: the standard edition enters the lines of
    /// every kind but cancellations in its one line dialog (so a change line
    /// asks for no program classification first), offers a picker button
    /// for the indirect user, and labels the due date of commitments
    /// "Datum dospeća:" ("Datum dospeca:" in the program-budget edition).
    bool requestLinesInOneDialog() const { return !isProgramBudget(); }
    bool indirectUserPickerInRequests() const { return !isProgramBudget(); }
    QString requestDueDateLabel() const
    {
        return isProgramBudget() ? QStringLiteral("Datum dospeca:") : QStringLiteral("Datum dospeća:");
    }

    /// The panel's buttons, top to bottom.
    const std::vector<ModuleButton>& moduleButtons() const { return buttons_; }
    /// The module menus of the window.
    const std::vector<ModuleMenu>& menus() const { return menus_; }
    /// The items of every menu; the items of one submenu are in menu order and
    /// a submenu comes before its items.
    const std::vector<MenuItem>& menuItems() const { return items_; }

private:
    core::Edition edition_;
    std::vector<ModuleButton> buttons_;
    std::vector<ModuleMenu> menus_;
    std::vector<MenuItem> items_;
};

/// The application title; also the caption of every plain message box.
inline const QString kApplicationTitle = QStringLiteral("Softver za direktne budzetske korisnike");

} // namespace edition
