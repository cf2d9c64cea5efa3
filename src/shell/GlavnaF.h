#pragma once

#include "shell/Login.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QWidget;

namespace edition {
class Policy;
}

namespace shell {

struct Session;
class Settings;
class TPodaciF;
class ModuleChoice;
class TFilterF;
class TIstorijaF;

/// The program's main window: an MDI parent with the module buttons on a
/// panel at its right edge, one menu per module (a button installs its
/// module's menu), the firm and year label, the tips and the session.
///
/// Every component carries the system's component name as its objectName
/// (buttons "BitBtn1".."BitBtn18", menus "Unos", "Sifr", ..., menu items by
/// their names), because rights address them by name.
///
/// The window never closes by itself: its close box and the button "Izlaz iz
/// programa" show the exit dialog (through the prompt seam, form "TIzlazF").
///
/// Ownership: the window keeps references to the policy, session and
/// settings (they outlive it); the data module is set with setPodaci() and
/// not owned. MDI children are owned by the window.
///
/// @code
///   shell::TGlavnaF w(policy, session, settings);
///   w.setPodaci(&podaci);
///   w.OpenMdiChild("Predodredjene vrednosti", [&] { return new TDefF(...); });
/// @endcode
class TGlavnaF : public QMainWindow, public LoginTarget {
    Q_OBJECT
public:
    TGlavnaF(const edition::Policy& policy, Session& session, const Settings& settings, QWidget* parent = nullptr);
    ~TGlavnaF() override;

    const edition::Policy& policy() const { return *policy_; }
    Session& session() const { return *session_; }
    const Settings& settings() const { return *settings_; }
    void setPodaci(TPodaciF* podaci);
    TPodaciF* podaci() const { return podaci_; }

    // --- components -------------------------------------------------------
    QMdiArea* mdiArea() const { return mdi_; }
    QPushButton* button(const QString& name) const;
    /// A module menu by name ("Aproprijacije"); null when the edition has none.
    QMenuBar* menu(const QString& name) const;
    /// A menu item by component name, at any depth (a submenu is its menu's
    /// action; rights enable and hide it like any item).
    QAction* menuItem(const QString& name) const;
    /// Runs `handler` when the menu item with this component name is chosen;
    /// nothing when the edition has no such item. Subsystems call it from
    /// their InstallCommands.
    void onMenuItem(const QString& name, std::function<void()> handler);
    /// The menu installed now; null when none.
    QMenuBar* activeMenu() const { return activeMenu_; }
    /// Whether the button panel is shown (not only visible on screen).
    bool panelShown() const;
    bool panelButtonShown(const QString& name) const;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;  ///< firm and year
    QLabel* Label2 = nullptr;  ///< tips
    QLabel* DBText1 = nullptr; ///< the status label: firm, year and the user
    QListWidget* ListBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Saveti = nullptr;
    QAction* LogAction = nullptr;       ///< "Log", Ctrl+L
    QAction* IstorijaAction = nullptr;  ///< "Istorija", Ctrl+I
    QAction* PromenaAktFirmGodAction = nullptr; ///< Ctrl+G
    QAction* RefreshEmptyAction = nullptr;
    /// The column filter dialog that every list window shares (owned).
    TFilterF* FilterF = nullptr;

    /// The colour of the active module's button (40138: red 202, green 156, blue 0).
    static QColor activeButtonColour() { return QColor(202, 156, 0); }
    /// The text colour of a button as the window set it.
    QColor buttonColour(const QString& name) const;

    // --- modules ------------------------------------------------------------
    /// Colours every button normally, installs `menu` (none when null) and
    /// colours `button` (when given) as the active module.
    void SwitchModule(QPushButton* button, QMenuBar* menu);
    /// "Glavni meni": removes the menu and shows the button panel again.
    void ShowMainPanel();
    /// Hides the panel (modules whose menu replaces the buttons).
    void HidePanel();
    /// The click of a module button; a disabled or hidden button does nothing.
    void clickButton(const QString& name);
    ModuleChoice& moduleChoice() const { return *choice_; }

    // --- activation and tips ------------------------------------------------
    void FormActivate();
    /// Draws a tip into Label2.
    void SavetiTimer();
    /// The six tips.
    static const QStringList& tips();
    /// Draws a number 0..n-1; tests replace it.
    std::function<int(int)> random;

    // --- MDI children -----------------------------------------------------------
    /// Shows the child with exactly this caption (the topmost when several
    /// have it), or creates one with `create`, gives it the caption and places
    /// it at top 18, left 0 of the MDI area. Returns the child now active.
    /// An exception of `create` reaches the caller; nothing is added then.
    QMdiSubWindow* OpenMdiChild(const QString& caption, const std::function<QWidget*()>& create);
    /// The same, keyed by caption and form class: two forms that carry one
    /// caption ("Status obračuna") are two windows. A child opened by caption
    /// alone is found by caption alone, whatever its class.
    QMdiSubWindow* OpenMdiChild(const QString& caption, const QString& formClass,
                                const std::function<QWidget*()>& create);
    /// The same, without placing a new child (it keeps its declared position).
    QMdiSubWindow* OpenMdiChildPlain(const QString& caption, const std::function<QWidget*()>& create);
    /// Closes every child with exactly this caption (each may refuse).
    void CloseMdiChild(const QString& caption);
    /// The captions of the children, topmost first.
    QStringList childCaptions() const;

    // --- exit -------------------------------------------------------------------
    /// The exit dialog; on "Izlaz iz programa" releases the user's marks and
    /// login row and refresh notes and ends the application.
    void ExitProgram();
    /// Runs the login again (the exit dialog's "Povratak na identifikaciju");
    /// set by the start-up.
    std::function<void()> returnToLogin;
    /// Ends the application; QApplication::quit() unless replaced (tests).
    std::function<void()> quitApplication;

    // --- commands -----------------------------------------------------------
    /// Ctrl+L: the logged-in users (administrators only).
    void LogExecute();
    /// Ctrl+I: the change history of the list in the MDI area.
    void IstorijaExecute();
    /// Creates the direct database access window that the history opens in
    /// (caption kHistoryCaption). The administrator's commands set it to
    /// their table access window, so that the history and the table access
    /// are one window whichever opens first; unset: the history window alone.
    std::function<TIstorijaF*()> createDatabaseWindow;
    /// Ctrl+G: the change of firm and year; set by the firm and year form.
    std::function<void()> changeFirmYear;
    /// "Predodredjene vrednosti" of the service menu: the per-user default
    /// values (TDefF) as an MDI child, under the busy cursor.
    void Predodredjenevrednosti1Click();
    /// The keyboard shortcut card, shown modally; the journal windows call
    /// it when their picture is clicked.
    void SkraceniceExecute();

    // --- LoginTarget ---------------------------------------------------------
    bool setComponentEnabled(const QString& tip, const QString& name, bool enabled) override;
    /// Module buttons and menu items (by component name) whose commands are
    /// not built yet: disabled now and kept disabled whatever the rights say.
    void setUnavailable(const QStringList& names);
    /// Takes the program's keys (Ctrl+L, Ctrl+I, Ctrl+G) off while `focus`
    /// lies in a widget or window that has an enabled key alike; called on
    /// every change of the focus.
    void yieldProgramKeys(QWidget* focus);
    bool isUnavailable(const QString& name) const { return unavailable_.contains(name); }
    void setComponentVisible(const QString& name, bool visible) override;
    void loadSortOrder() override;
    void activate() override { FormActivate(); }
    void setYearDateRange() override;

    /// The period dialog's range set by SetYearDateRange.
    QDate periodFrom, periodTo;

protected:
    void closeEvent(class QCloseEvent* event) override;
    /// The window becoming active again (after a dialog, the firm and year
    /// change, the options) runs FormActivate, as the login does.
    void changeEvent(class QEvent* event) override;
    /// Label2DblClick: a double click on the tips draws another tip.
    bool eventFilter(QObject* watched, class QEvent* event) override;

private:
    void buildPanel();
    void buildMenus();
    void buildActions();
    QMdiSubWindow* openChild(const QString& caption, const QString& formClass, const std::function<QWidget*()>& create,
                             bool place);

    const edition::Policy* policy_;
    Session* session_;
    const Settings* settings_;
    TPodaciF* podaci_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QWidget* menuHost_ = nullptr;
    QMenuBar* activeMenu_ = nullptr;
    std::unique_ptr<ModuleChoice> choice_; // made last in the constructor, freed before the children
    bool panelShown_ = true;
    QSet<QString> unavailable_;      ///< setUnavailable
    bool activating_ = false;        ///< the activation handler runs (its error box re-activates)
    QString lastActivationFailure_;  ///< the failure last shown by the activation, empty after a success
    /// "Izlaz iz programa" was chosen: the close that ending the
    /// application sends to the window goes through without asking again.
    bool exiting_ = false;
};

/// Process-wide formats of the window (FormCreate): Serbian Latin, dates
/// "dd.mm.yyyy", decimal comma, thousands point.
void SetupLocale();

} // namespace shell
