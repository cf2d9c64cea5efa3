/*
 * Builds and runs the application's main window: module buttons and menu bars come from the
 * edition policy, forms open as MDI children, and the program keys, tips and exit are handled
 * here. A button press goes through clickButton() to SwitchModule(), which swaps the visible menu
 * bar, or to ModuleChoice or the exit dialog. The data module arrives later through setPodaci(),
 * so code that needs it checks podaci_ first. Window activation refreshes the firm label and the
 * tips. Leaving the program has one path, ExitProgram(), which sets exiting_; until then
 * closeEvent() turns closing down.
 */
#include "shell/GlavnaF.h"

#include "shell/AdministratorRole.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/ListsShown.h"
#include "platform/prompt/Prompter.h"
#include "shell/IstorijaF.h"
#include "shell/DefF.h"
#include "shell/IzlazF.h"
#include "shell/FilterDialogs.h"
#include "shell/ModuleChoice.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "shell/SkraceniceF.h"
#include "shell/SortOrder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

// Changes the default for the whole process, so the constructor calls it before it creates the
// child widgets.
void SetupLocale()
{
    // Widgets that format dates and numbers themselves (date editors, spin
    // boxes) follow the default locale; the program's own conversions go
    // through the db layer's format helpers, never through the locale.
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
}

// Keeps plain pointers to the policy, session and settings, so the caller must let them outlive
// the window. Podaci is not there yet: the lambdas connected here look it up when they run.
TGlavnaF::TGlavnaF(const edition::Policy& policy, Session& session, const Settings& settings, QWidget* parent)
    : QMainWindow(parent), policy_(&policy), session_(&session), settings_(&settings)
{
    setObjectName(QStringLiteral("GlavnaF"));
    SetupLocale();
    // Must return a number from 0 to n - 1, since SavetiTimer() uses it as an index; with the six
    // tips that is 0 to 5. It is a replaceable function, as is quitApplication.
    random = [](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); };
    quitApplication = [] { QCoreApplication::quit(); };

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The menu of the active module stands at the top; every module menu is
    // a menu bar of its own and only the installed one is shown.
    menuHost_ = new QWidget(central);
    auto* menuLayout = new QVBoxLayout(menuHost_);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(0);
    outer->addWidget(menuHost_);

    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(17);
    auto* strip = new QHBoxLayout(Panel2);
    strip->setContentsMargins(4, 0, 4, 0);
    DBText1 = new QLabel(Panel2);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    strip->addWidget(DBText1);
    strip->addStretch();
    strip->addWidget(Label1);
    outer->addWidget(Panel2);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    // A window the user comes back to shows what the others saved meanwhile.
    ui::rereadListsOnActivation(*mdi_, [this](db::Dataset& list) {
        if (podaci_ && podaci_->konfig.isConnected())
            podaci_->RefreshIfStale(list);
    });
    body->addWidget(mdi_, 1);
    // Creates Panel1 with the window as its parent; the next line gives it its place to the right
    // of the MDI area.
    buildPanel();
    body->addWidget(Panel1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();

    Saveti = new QTimer(this);
    Saveti->setObjectName(QStringLiteral("Saveti"));
    // Ten seconds per tip. The timer is not started here: FormActivate() starts or stops it by the
    // user's option.
    Saveti->setInterval(10000);
    connect(Saveti, &QTimer::timeout, this, [this] { SavetiTimer(); });

    // The menus come first, because onMenuItem() below looks the item up by name and silently
    // connects nothing when it does not exist yet. ModuleChoice comes last and gets a window with
    // its panel, menus and actions in place.
    buildMenus();
    buildActions();
    FilterF = new TFilterF(this);
    onMenuItem(QStringLiteral("Predodredjenevrednosti1"), [this] { Predodredjenevrednosti1Click(); });
    choice_ = std::make_unique<ModuleChoice>(*this);
    resize(1024, 740);
}

TGlavnaF::~TGlavnaF()
{
    // Focus moves while the children are taken down: the program keys are
    // not looked at again once the window is going.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Nor are the lists of the windows that come to the front as the others go.
    disconnect(mdi_, &QMdiArea::subWindowActivated, nullptr, nullptr);
    // The MDI children go first, while the window is whole: the handlers of
    // their closing (the service menu and the panel come back) use it.
    qDeleteAll(mdi_->subWindowList());
    // Released by hand before the sweep below. That sweep reaches children at any depth and cuts
    // just the connections whose receiver is the window, lambdas with `this` as their context
    // included.
    choice_.reset();
    // What is left goes with the window's children, after the menus: none of
    // their signals may reach the window any more.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// An edition without this menu item is no error: the handler is then dropped. Calls for the same
// item add up, and its handlers run in the order they were connected.
void TGlavnaF::onMenuItem(const QString& name, std::function<void()> handler)
{
    if (QAction* action = menuItem(name))
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// The status text is written by the next of the three dataset signals, not by this call. The
// connections add up, so calling this again with the same module would run the update twice for
// each signal.
void TGlavnaF::setPodaci(TPodaciF* podaci)
{
    podaci_ = podaci;
    auto updateStatus = [this] {
        // The signals also come when the dataset has been closed or emptied, where there is no row
        // to read the name from.
        if (!podaci_ || !podaci_->MyKorisnici || !podaci_->MyKorisnici->active() || podaci_->MyKorisnici->isEmpty()) {
            DBText1->clear();
            return;
        }
        DBText1->setText(podaci_->MyKorisnici->field(QStringLiteral("KomNazAktKor")).asString());
    };
    if (podaci_ && podaci_->MyKorisnici) {
        connect(podaci_->MyKorisnici, &db::Dataset::recordChanged, this, updateStatus);
        connect(podaci_->MyKorisnici, &db::Dataset::scrolled, this, updateStatus);
        connect(podaci_->MyKorisnici, &db::Dataset::rowsReset, this, updateStatus);
    }
}

// Each button carries its policy name as object name, and that name is the key used everywhere
// else: in button(), clickButton(), setUnavailable() and setComponentVisible().
void TGlavnaF::buildPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(167);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(5, 5, 5, 5);
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QVBoxLayout(Panel3);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (const edition::ModuleButton& b : policy_->moduleButtons()) {
        auto* button = new QPushButton(b.caption, Panel3);
        button->setObjectName(b.name);
        button->setFixedSize(156, 23);
        button->setCursor(Qt::PointingHandCursor);
        // A button hidden at the start still exists and can be found by name, so
        // setComponentVisible() or, for BitBtn18, FormActivate() can show it later.
        button->setVisible(!b.hiddenAtStart);
        buttons->addWidget(button);
        const QString name = b.name;
        connect(button, &QPushButton::clicked, this, [this, name] { clickButton(name); });
    }
    layout->addWidget(Panel3);
    Panel4 = new QWidget(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* tipsLayout = new QVBoxLayout(Panel4);
    tipsLayout->setContentsMargins(0, 8, 0, 0);
    Label2 = new QLabel(Panel4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->hide();
    // A QLabel has no click signal; eventFilter() catches the double click that brings another
    // tip.
    Label2->installEventFilter(this);
    tipsLayout->addWidget(Label2);
    tipsLayout->addStretch();
    layout->addWidget(Panel4, 1);
}

// Works in three passes: one hidden bar for each menu, then an index of the items by their parent,
// then the top-level items, each filled downwards from the index. Items keep the order in which
// the policy lists them.
void TGlavnaF::buildMenus()
{
    auto* hostLayout = static_cast<QVBoxLayout*>(menuHost_->layout());
    QHash<QString, QMenuBar*> bars;
    for (const edition::ModuleMenu& m : policy_->menus()) {
        auto* bar = new QMenuBar(menuHost_);
        bar->setObjectName(m.name);
        bar->setNativeMenuBar(false);
        bar->hide();
        hostLayout->addWidget(bar);
        bars.insert(m.name, bar);
    }
    // The items of each submenu by menu and parent name; an item that has
    // items of its own becomes a submenu, at any depth.
    QHash<QString, QList<const edition::MenuItem*>> children;
    for (const edition::MenuItem& item : policy_->menuItems()) {
        // The menu name is part of the key, so equally named parents in two menus keep their items
        // apart: parent "A" of menu "M" gives "M|A".
        if (!item.parent.isEmpty())
            children[item.menu + u'|' + item.parent].append(&item);
    }
    auto finish = [](QAction* action, const edition::MenuItem& item) {
        // The name goes on the action, also for a submenu through its menuAction(), because
        // menuItem() searches for actions. Hiding that action hides the submenu's entry.
        action->setObjectName(item.name);
        action->setVisible(!item.hidden);
    };
    // Held in a std::function because it calls itself for submenus. Names have to be unique along
    // a branch: an item with the name of its own parent would find itself among its children and
    // recurse without end.
    std::function<void(QMenu*, const edition::MenuItem&)> fill = [&](QMenu* menu, const edition::MenuItem& parent) {
        for (const edition::MenuItem* item : children.value(parent.menu + u'|' + parent.name)) {
            QAction* action = nullptr;
            // Tested first, so a separator never turns into a submenu.
            if (item->caption == QStringLiteral("-")) {
                action = menu->addSeparator();
            } else if (children.contains(item->menu + u'|' + item->name)) {
                QMenu* sub = menu->addMenu(item->caption);
                sub->setObjectName(item->name);
                action = sub->menuAction();
                fill(sub, *item);
            } else {
                action = menu->addAction(item->caption);
            }
            finish(action, *item);
        }
    };
    // Starts from the items without a parent; the others are reached through fill(). An item whose
    // menu the policy does not list is left out.
    for (const edition::MenuItem& item : policy_->menuItems()) {
        QMenuBar* bar = bars.value(item.menu);
        if (!bar || !item.parent.isEmpty())
            continue;
        if (item.caption == QStringLiteral("Glavni meni")) {
            // "Glavni meni" is a command of the menu bar itself.
            QAction* action = bar->addAction(item.caption);
            connect(action, &QAction::triggered, this, [this] { ShowMainPanel(); });
            finish(action, item);
            continue;
        }
        QMenu* sub = bar->addMenu(item.caption);
        sub->setObjectName(item.name);
        finish(sub->menuAction(), item);
        fill(sub, item);
    }
    // The place of the menus is kept while none is installed, so that the
    // module buttons stay where the user clicked them. The height is that
    // of a bar of one line (a module's own bar is not laid out here: that
    // would move its items into its overflow menu).
    QMenuBar probe;
    probe.setNativeMenuBar(false);
    probe.addMenu(QStringLiteral("Glavni meni"));
    menuHost_->setMinimumHeight(probe.sizeHint().height());
}

void TGlavnaF::buildActions()
{
    LogAction = new QAction(QStringLiteral("Administracija ulogovanih korisnika (samo sa rolom <Administrator>)"), this);
    LogAction->setObjectName(QStringLiteral("Log"));
    LogAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    connect(LogAction, &QAction::triggered, this, [this] { LogExecute(); });

    IstorijaAction = new QAction(QStringLiteral("Istorija"), this);
    IstorijaAction->setObjectName(QStringLiteral("Istorija"));
    IstorijaAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(IstorijaAction, &QAction::triggered, this, [this] { IstorijaExecute(); });

    PromenaAktFirmGodAction = new QAction(QStringLiteral("Promena aktivnog korisnika i poslovne godine"), this);
    PromenaAktFirmGodAction->setObjectName(QStringLiteral("PromenaAktFirmGod"));
    PromenaAktFirmGodAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    // The change of firm and year is supplied from outside; while no callback is set, the key and
    // the menu entry do nothing.
    connect(PromenaAktFirmGodAction, &QAction::triggered, this, [this] {
        if (changeFirmYear)
            changeFirmYear();
    });

    RefreshEmptyAction = new QAction(QStringLiteral("Praznjenje refresh tabela (samo sa rolom <Administrator>)"), this);
    RefreshEmptyAction->setObjectName(QStringLiteral("RefreshEmpty"));

    for (QAction* a : {LogAction, IstorijaAction, PromenaAktFirmGodAction}) {
        a->setShortcutContext(Qt::ApplicationShortcut);
        // Remembers the key apart from the shortcut, since yieldProgramKeys() clears the shortcut
        // and later has to put it back.
        a->setProperty("programKey", a->shortcut());
        // A shortcut works only for an action that belongs to a widget; a place in the popup menu
        // alone would not cover the Istorija action, which is not in it.
        addAction(a);
    }
    // These keys work in every window, except where the focus lies in a
    // window or widget with an enabled key of its own: two active keys
    // alike would make Qt report an ambiguous shortcut and run neither.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { yieldProgramKeys(now); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(PromenaAktFirmGodAction);
    PopupMenu1->addAction(LogAction);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(RefreshEmptyAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

// --- components -------------------------------------------------------------------

QPushButton* TGlavnaF::button(const QString& name) const
{
    // Gives null for an unknown name and before the panel is built; callers test for it, since
    // editions differ in their buttons.
    return Panel3 ? Panel3->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

QMenuBar* TGlavnaF::menu(const QString& name) const
{
    return menuHost_->findChild<QMenuBar*>(name, Qt::FindDirectChildrenOnly);
}

QAction* TGlavnaF::menuItem(const QString& name) const
{
    // An empty name must not reach findChild(), which could then return an action nobody asked
    // for.
    if (name.isEmpty())
        return nullptr;
    // Searches all menu bars at any depth and returns one match, so an item name used in two menus
    // cannot be told apart here.
    return menuHost_->findChild<QAction*>(name);
}

bool TGlavnaF::panelShown() const
{
    // Kept as a flag of its own, because the widget's isVisible() would also be false while the
    // main window itself is not shown.
    return panelShown_;
}

bool TGlavnaF::panelButtonShown(const QString& name) const
{
    QPushButton* b = button(name);
    // isHidden() looks at the button's own state, so a button counts as shown even while the whole
    // panel is hidden.
    return b && !b->isHidden();
}

QColor TGlavnaF::buttonColour(const QString& name) const
{
    QPushButton* b = button(name);
    return b ? b->palette().color(QPalette::ButtonText) : QColor();
}

// Walks from the focused widget up to this window, looking for an enabled action with the same
// key. If a form has its own Ctrl+I, Istorija loses its key while the focus is in that form and
// gets it back when the focus leaves. With no focus widget the loop does not run and all three
// keys are restored.
void TGlavnaF::yieldProgramKeys(QWidget* focus)
{
    for (QAction* program : {LogAction, IstorijaAction, PromenaAktFirmGodAction}) {
        const auto key = program->property("programKey").value<QKeySequence>();
        bool taken = false;
        // Stops before the main window, so actions added to the window itself do not count as
        // takers of the key.
        for (QWidget* w = focus; w && !taken && w != this; w = w->parentWidget()) {
            for (QAction* a : w->actions())
                if (a != program && a->isEnabled() && a->shortcut() == key
                    && (a->shortcutContext() != Qt::WidgetShortcut || w == focus)) {
                    taken = true;
                    break;
                }
        }
        program->setShortcut(taken ? QKeySequence() : key);
    }
}

void TGlavnaF::setUnavailable(const QStringList& names)
{
    // Replaces the earlier set. A name that drops out is not enabled here; that takes a later
    // setComponentEnabled().
    unavailable_ = QSet<QString>(names.begin(), names.end());
    for (const QString& name : names) {
        if (QPushButton* b = button(name))
            b->setEnabled(false);
        else if (QAction* a = menuItem(name))
            a->setEnabled(false);
    }
}

// The type text decides where the name is looked up. False means that the type is neither of the
// two or that this edition has no such component.
bool TGlavnaF::setComponentEnabled(const QString& tip, const QString& name, bool enabled)
{
    // Being unavailable outranks the request: enabling such a name leaves it disabled, yet the
    // call still returns true when the component exists.
    enabled = enabled && !unavailable_.contains(name);
    if (tip == QStringLiteral("TBitBtn")) {
        QPushButton* b = button(name);
        if (!b)
            return false;
        b->setEnabled(enabled);
        return true;
    }
    if (tip == QStringLiteral("TMenuItem")) {
        QAction* a = menuItem(name);
        if (!a)
            return false;
        a->setEnabled(enabled);
        return true;
    }
    return false;
}

void TGlavnaF::setComponentVisible(const QString& name, bool visible)
{
    // A button is tried before a menu item, so where both share a name only the button changes.
    // Unlike enabling, this does not look at unavailable_.
    if (QPushButton* b = button(name))
        b->setVisible(visible);
    else if (QAction* a = menuItem(name))
        a->setVisible(visible);
}

void TGlavnaF::loadSortOrder()
{
    if (podaci_)
        LoadSortOrder(*podaci_, *settings_);
}

void TGlavnaF::setYearDateRange()
{
    // The range ends today and not with the active year: with 2025 active on 3 March 2026 it runs
    // from 01.01.2025 to 03.03.2026.
    periodFrom = QDate(session_->ActiveYear, 1, 1);
    periodTo = QDate::currentDate();
}

// --- modules ---------------------------------------------------------------------------

namespace {

/// The caption colour of a module button while it can be pressed; a disabled
/// button (a prohibited one) keeps the style's greyed caption.
void setCaptionColour(QPushButton* b, const QColor& colour)
{
    QPalette p = b->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, colour);
    p.setColor(QPalette::Disabled, QPalette::ButtonText,
               QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    b->setPalette(p);
}

} // namespace

// Resets every caption before it colours the pressed one, so at most one button stands out. Null
// for `pressed` highlights none, and null for `menuBar` leaves no menu on screen; the minimum
// height of menuHost_ then keeps the space.
void TGlavnaF::SwitchModule(QPushButton* pressed, QMenuBar* menuBar)
{
    for (QPushButton* b : Panel3->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        setCaptionColour(b, QApplication::palette().color(QPalette::WindowText));
    // Hidden before the new bar is shown, so two bars never stand above each other. Choosing the
    // active module again hides and shows the same bar.
    if (activeMenu_)
        activeMenu_->hide();
    activeMenu_ = menuBar;
    if (activeMenu_)
        activeMenu_->show();
    if (pressed)
        setCaptionColour(pressed, activeButtonColour());
}

// Leaves the module's menu but not its colour: the button pressed last keeps its highlight until
// the next SwitchModule().
void TGlavnaF::ShowMainPanel()
{
    if (activeMenu_)
        activeMenu_->hide();
    activeMenu_ = nullptr;
    panelShown_ = true;
    Panel1->show();
}

void TGlavnaF::HidePanel()
{
    panelShown_ = false;
    Panel1->hide();
}

void TGlavnaF::clickButton(const QString& name)
{
    QPushButton* b = button(name);
    // Checked here as well as by Qt, because the method can be called with a name and no mouse
    // click. A button inside a hidden panel still passes, as isHidden() asks about the button
    // alone.
    if (!b || !b->isEnabled() || b->isHidden())
        return;
    // Buttons with work of their own are handled by name and return early. The rest follow the
    // policy's table: switch to the menu named there, then hide the panel if the entry says so.
    ui::runGuarded([&] {
        if (name == QStringLiteral("BitBtn5")) {
            ExitProgram();
            return;
        }
        if (name == QStringLiteral("BitBtn10")) {
            choice_->BitBtn10Click();
            return;
        }
        if (name == QStringLiteral("BitBtn8")) {
            choice_->BitBtn8Click();
            return;
        }
        if (name == QStringLiteral("BitBtn17")) {
            choice_->BitBtn17Click();
            return;
        }
        if (name == QStringLiteral("BitBtn16")) {
            choice_->BitBtn16Click();
            return;
        }
        for (const edition::ModuleButton& mb : policy_->moduleButtons()) {
            if (mb.name != name)
                continue;
            if (name == QStringLiteral("BitBtn18")) {
                // The busy cursor lasts for this block, that is, for the switch alone.
                ui::BusyCursor busy;
                SwitchModule(b, menu(mb.menu));
            } else {
                SwitchModule(b, menu(mb.menu));
            }
            if (mb.hidesPanel)
                HidePanel();
            return;
        }
    });
}

// --- activation and tips -----------------------------------------------------------------

const QStringList& TGlavnaF::tips()
{
    // Built at the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList t = {
        QStringLiteral("Tasterom F12 vrši se Obnavljanje(Refresh) podataka"),
        QStringLiteral("Desnim klikom misa na tabele dobijate specifični meni"),
        QStringLiteral("Ne zaboravite da redovno arhivirate Vaše podatke. To je jedini nacin da obezbedite integritet "
                       "Vaših podataka."),
        QStringLiteral("Tasterom <Ins> vrši se insertovanje novog zahteva odnosno stavke zahteva."),
        QStringLiteral("Kombinacijom tastera <CTRL>+<E>, vrši se odustajanje(Cancel)."),
        QStringLiteral("Kombinacijom tastera <CTRL>+<Delete>, vrši se brisanje zahteva odnosno stavke zahteva."),
    };
    return t;
}

void TGlavnaF::SavetiTimer()
{
    const int i = random(static_cast<int>(tips().size()));
    // value() gives an empty text for an index outside the list, so a replaced random function
    // with a wrong range cannot read past the end.
    Label2->setText(QStringLiteral("Savet:\n\r") + tips().value(i));
}

// Brings the window in line with the session: firm label, tips, the row of the active firm and the
// restitution button. It lets database errors through to changeEvent(), which decides whether to
// show them.
void TGlavnaF::FormActivate()
{
    TPodaciF* p = podaci_;
    if (!session_->TerminateRequested && p) {
        {
            // The inner block ends the busy cursor as soon as the label is read. For firm "A" in
            // "B" and the year 2026 the label becomes "A, B - 2026. godina".
            ui::BusyCursor busy;
            const QVariant text = p->konfig.scalar(
                QStringLiteral("select CONCAT(NazivFirme, ', ', MestoSedista, ' - ', ")
                + db::sql::text(QString::number(session_->ActiveYear))
                + QStringLiteral(", '. godina') from kor where Broj=") + db::sql::integer(session_->ActiveFirmNumber));
            Label1->setText(text.toString());
        }
        // Each test protects the next: the dataset must exist, be open and have a row before its
        // field is read. If one of them fails, the tips are off.
        const bool tipsOn = p->MyOpcije && p->MyOpcije->active() && !p->MyOpcije->isEmpty()
            && p->MyOpcije->field(QStringLiteral("KratkiSaveti")).asInteger() == 1;
        if (tipsOn) {
            // Shows a tip at once; the timer's first one would come ten seconds later. start()
            // begins the interval anew, so each activation gives the current tip its full time.
            SavetiTimer();
            Saveti->start();
            Label2->show();
        } else {
            Label2->hide();
            Saveti->stop();
        }
        if (p->MyAktFirma && p->MyAktFirma->active())
            p->MyAktFirma->locate(QStringLiteral("Broj"), session_->ActiveFirmNumber);
    }
    // Stands outside the test of TerminateRequested. It can only show the button, never hide it
    // again. findField() is used because the column may be absent, in which case the button stays
    // as it was.
    if (policy_->hasRestitution() && p && p->MyOpcije && p->MyOpcije->active() && !p->MyOpcije->isEmpty()) {
        const db::Field* f = p->MyOpcije->findField(QStringLiteral("blnRestitucija"));
        if (f && f->asInteger() == 1) {
            if (QPushButton* b = button(QStringLiteral("BitBtn18")))
                b->show();
        }
    }
}

void TGlavnaF::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends ActivationChange for losing the focus as well as for gaining it; isActiveWindow()
    // lets only the gain through.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible() || !podaci_
        || !podaci_->konfig.isConnected())
        return;
    // An activation that cannot read the firm keeps the label as it was and
    // says why. The box itself takes the activation away and gives it back:
    // the same failure is shown once, until an activation succeeds again.
    if (activating_)
        return;
    activating_ = true;
    QString failure;
    ui::runGuarded([this, &failure] {
        try {
            FormActivate();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            // Say an activation fails with "X": it differs from the stored text, is thrown on and
            // shown. The activation after the box closes fails with "X" again and is swallowed. A
            // success stores an empty text, so a later "X" is shown once more.
            if (failure != lastActivationFailure_)
                throw;
        }
    });
    // Relies on runGuarded() returning normally after the throw above; otherwise activating_ would
    // stay set and no later activation would be handled.
    lastActivationFailure_ = failure;
    activating_ = false;
}

// --- MDI children --------------------------------------------------------------------------

// The form class a child was opened for (empty: opened by caption alone).
static const char* const kFormClassProperty = "brenvikFormClass";

// The caption is the identity of a child: if one is open with it, that child comes to the front
// and `create` is not called. An empty formClass matches a child opened for any class; a given one
// must be equal.
QMdiSubWindow* TGlavnaF::openChild(const QString& caption, const QString& formClass,
                                   const std::function<QWidget*()>& create, bool place)
{
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::StackingOrder);
    // The stacking order lists the topmost child last: the first match from
    // the end is the topmost child of that caption (and class, when given).
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->windowTitle() == caption
            && (formClass.isEmpty() || (*it)->property(kFormClassProperty).toString() == formClass)) {
            (*it)->show();
            mdi_->setActiveSubWindow(*it);
            return *it;
        }
    }
    QWidget* form = create();
    // Read before addSubWindow(), which puts the form into a frame; from then on its position is
    // relative to that frame.
    const QPoint declared = form->pos();
    QMdiSubWindow* child = mdi_->addSubWindow(form);
    // Closing destroys the frame together with its form, so a pointer kept to either is dead
    // afterwards. IstorijaExecute() builds on this with the form's destroyed signal.
    child->setAttribute(Qt::WA_DeleteOnClose);
    ui::closeFrameWithForm(*child);
    child->setProperty(kFormClassProperty, formClass);
    // The frame's title is what openChild(), CloseMdiChild() and childCaptions() compare and
    // return, so it is set along with the form's own.
    child->setWindowTitle(caption);
    form->setWindowTitle(caption);
    if (place)
        child->move(0, 18);
    else
        child->move(declared);
    child->show();
    mdi_->setActiveSubWindow(child);
    return child;
}

QMdiSubWindow* TGlavnaF::OpenMdiChild(const QString& caption, const std::function<QWidget*()>& create)
{
    return openChild(caption, {}, create, true);
}

QMdiSubWindow* TGlavnaF::OpenMdiChild(const QString& caption, const QString& formClass,
                                      const std::function<QWidget*()>& create)
{
    return openChild(caption, formClass, create, true);
}

// Leaves the new child at the position its form was created with, where OpenMdiChild() moves it to
// the fixed corner. Both find an open child in the same way.
QMdiSubWindow* TGlavnaF::OpenMdiChildPlain(const QString& caption, const std::function<QWidget*()>& create)
{
    return openChild(caption, {}, create, false);
}

// Closes every child with this caption, topmost first. The loop runs over its own copy of the
// list, and Qt deletes a closed child later from the event loop, so the pointers hold to the end.
void TGlavnaF::CloseMdiChild(const QString& caption)
{
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->windowTitle() == caption)
            (*it)->close();
    }
}

// The list is turned round, so the topmost child comes first.
QStringList TGlavnaF::childCaptions() const
{
    QStringList out;
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        out << (*it)->windowTitle();
    return out;
}

// --- exit ------------------------------------------------------------------------------------

void TGlavnaF::ExitProgram()
{
    // Any answer but Yes, closing the dialog included, leaves the program running with nothing
    // released.
    const int result = ui::prompter().modalForm(QStringLiteral("TIzlazF"), [this] {
        TIzlazF dialog(this, returnToLogin);
        return dialog.exec();
    });
    if (result != static_cast<int>(ui::Button::Yes))
        return;
    // The user's locks and refresh notes are removed while the connections are still up, each part
    // only if its own connection is. Since exiting_ is set after this, an error thrown here leaves
    // the window open and the user can try again.
    if (podaci_) {
        if (podaci_->budzet.isConnected())
            podaci_->ReleaseUserLocks();
        if (podaci_->konfig.isConnected())
            podaci_->ClearRefreshNotes();
    }
    // Has to be set before quitting: the close event that follows would otherwise open the exit
    // dialog a second time.
    exiting_ = true;
    if (quitApplication)
        quitApplication();
}

bool TGlavnaF::eventFilter(QObject* watched, QEvent* event)
{
    // The event is watched and not consumed; it goes on to the base class in either case.
    if (watched == Label2 && event->type() == QEvent::MouseButtonDblClick)
        SavetiTimer();
    return QMainWindow::eventFilter(watched, event);
}

void TGlavnaF::closeEvent(QCloseEvent* event)
{
    // The window never closes by itself: the exit dialog decides. Ending the
    // application closes its windows, this one included, once more.
    if (exiting_) {
        event->accept();
        return;
    }
    // Refused first, so a "no" in the dialog needs no further step; after a "yes" the event is
    // accepted below.
    event->ignore();
    ExitProgram();
    if (exiting_)
        event->accept();
}

// --- commands -------------------------------------------------------------------------------

void TGlavnaF::LogExecute()
{
    // The role is checked at each call, because the Ctrl+L key reaches this point in any window.
    if (!RequireAdministrator(*session_))
        return;
    if (!podaci_)
        return;
    ui::prompter().modalForm(QStringLiteral("TLogF"), [this] {
        TLogF form(*podaci_, this);
        return form.exec();
    });
}

// Shows the history of another open window. The menu and the panel are put away first, and the
// handler connected at the end brings them back when the history closes.
void TGlavnaF::IstorijaExecute()
{
    SwitchModule(nullptr, nullptr);
    HidePanel();
    ui::BusyCursor busy;
    // The child behind all others (with one child open, that child); with no
    // child open the history is that of the notes without a dataset name.
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::StackingOrder);
    QString caption;
    // The stacking order starts with the lowest child, so the first match is the one furthest
    // back. The history window is passed over; otherwise pressing the key again would ask for the
    // history of the history.
    for (QMdiSubWindow* c : children) {
        if (c->windowTitle() != kHistoryCaption) {
            caption = c->windowTitle();
            break;
        }
    }
    if (!podaci_)
        return;
    QMdiSubWindow* child = OpenMdiChild(kHistoryCaption, [this]() -> QWidget* {
        return createDatabaseWindow ? createDatabaseWindow() : new TIstorijaF(*podaci_);
    });
    // createDatabaseWindow may supply a widget of another class; such a window stays open, but the
    // history settings below do not apply to it.
    auto* form = qobject_cast<TIstorijaF*>(child->widget());
    if (!form)
        return;
    form->AccessMode = 2;
    form->HistoryTitle = caption;
    form->HistoryDataset = HistoryDatasetFor(caption);
    // Comes after the title and the dataset are set, and runs for a reused window too, which then
    // switches to the caption found this time.
    form->showHistory();
    // OpenMdiChild() returns the same form as long as it is open. The property marks it as
    // connected, so the handler below runs once per form however often the key is pressed.
    if (!form->property("historyWatched").toBool()) {
        form->setProperty("historyWatched", true);
        // Closing the history installs the service menu and shows the panel.
        connect(form, &QObject::destroyed, this, [this] {
            panelShown_ = true;
            Panel1->show();
            SwitchModule(nullptr, menu(QStringLiteral("Servis")));
        });
    }
}

void TGlavnaF::Predodredjenevrednosti1Click()
{
    if (!podaci_)
        return;
    ui::BusyCursor busy;
    // Found by its caption, so a second call brings the open window forward and creates no new
    // one.
    OpenMdiChild(QStringLiteral("Predodredjene vrednosti"), [this] { return new TDefF(*podaci_); });
}

void TGlavnaF::SkraceniceExecute()
{
    ShowSkracenice(this);
}

} // namespace shell
