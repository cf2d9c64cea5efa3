// The world of the walks through the program's menus: an administrator
// logged in to an empty year, a prompter that answers every question with
// its most cautious answer, and the means to open every window a module
// button or a menu item opens, to press its buttons and to tell whether
// pressing did anything.

#pragma once

#include "program_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "ledger/IzvestajF.h"
#include "platform/office/OpenFile.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "testutil/TestPaths.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <set>

namespace menuwalk {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

/// Answers whatever the program asks with its most cautious answer (Cancel,
/// No, an empty file name) and counts the prompts; modal forms are answered
/// without being shown.
class CautiousPrompter : public ui::Prompter {
public:
    CautiousPrompter() : previous_(ui::installPrompter(this)) {}
    ~CautiousPrompter() override { ui::installPrompter(previous_); }

    int count = 0;    ///< windows, questions and dialogs: what shows that the command works
    int boxes = 0;    ///< plain message boxes: an error or a refusal, not a working command
    QStringList seen;
    QStringList messages; ///< the texts of the plain message boxes

    ui::Button message(const QString& text, const QString&, ui::Buttons buttons, ui::Icon) override
    {
        switch (buttons) {
        case ui::Buttons::Ok:
            ++boxes;
            messages << text;
            seen << QStringLiteral("message: ") + text;
            return ui::Button::Ok;
        case ui::Buttons::YesNo:
            note(QStringLiteral("question: ") + text);
            return ui::Button::No;
        case ui::Buttons::OkCancel:
        case ui::Buttons::YesNoCancel:
            note(QStringLiteral("question: ") + text);
            return ui::Button::Cancel;
        }
        return ui::Button::Cancel;
    }
    std::optional<QString> input(const QString& caption, const QString&, const QString&) override
    {
        note(QStringLiteral("input: ") + caption);
        return std::nullopt;
    }
    std::optional<QString> password(const QString& caption, const QString&) override
    {
        note(QStringLiteral("password: ") + caption);
        return std::nullopt;
    }
    QString openFile(const QString& caption, const QString&, const QString&) override
    {
        note(QStringLiteral("open: ") + caption);
        return {};
    }
    QString saveFile(const QString& caption, const QString&, const QString&) override
    {
        note(QStringLiteral("save: ") + caption);
        return {};
    }
    QString chooseFolder(const QString& caption, const QString&) override
    {
        note(QStringLiteral("folder: ") + caption);
        return {};
    }
    std::optional<int> choose(const QString& caption, const QString&, const QStringList&, int) override
    {
        note(QStringLiteral("choice: ") + caption);
        return std::nullopt;
    }
    int modalForm(const QString& formName, const std::function<int()>&) override
    {
        note(QStringLiteral("form: ") + formName);
        return QDialog::Rejected;
    }
    void setBusyCursor(bool busy) override { busy_ = busy; }
    bool busyCursor() const override { return busy_; }

private:
    void note(const QString& what)
    {
        ++count;
        seen << what;
    }
    ui::Prompter* previous_;
    bool busy_ = false;
};

class MenuWalk : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Files the commands write go to a folder of the test's own.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The options that show the three buttons hidden at start.
        admin.exec(QStringLiteral("update opcije set privremeniZahtevi=1, blnDevZar=1")
                   + (policy.hasRestitution() ? QStringLiteral(", blnRestitucija=1") : QString()));
        admin.commit();
        podaci->RefreshKeepPosition(*podaci->MyOpcije);
        // A workbook made for viewing counts as a written file; it is not
        // shown, and goes again.
        previousOpener = office::setFileOpener([this](const QString& path) {
            ++viewed;
            QFile::remove(path);
            return true;
        });
        ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    }

    void TearDown() override
    {
        office::setFileOpener(previousOpener);
        QDir::setCurrent(previousFolder);
        ProgramWorld::TearDown();
    }

    QString previousFolder;
    office::FileOpener previousOpener;
    int viewed = 0; ///< workbooks handed to the viewing program

    /// What the window shows now: its children, its menu, the panel, the
    /// visible windows outside it.
    struct State {
        QList<QMdiSubWindow*> children;
        QMdiSubWindow* active = nullptr;
        QMenuBar* menu = nullptr;
        bool panel = true;
        QSet<QWidget*> windows;
        QStringList files; ///< files of the program's and the current folder, with their times
        int viewed = 0;
        bool operator==(const State&) const = default;
    };
    State state() const
    {
        State s;
        s.children = window->mdiArea()->subWindowList();
        s.active = window->mdiArea()->activeSubWindow();
        s.menu = window->activeMenu();
        s.panel = window->panelShown();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get())
                s.windows.insert(w);
        // Commands that write a file and show nothing (the chart export,
        // the missing posting numbers) leave it in one of these folders.
        for (const QString& folder : {QDir::currentPath(), QCoreApplication::applicationDirPath()})
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
                s.files << f.absoluteFilePath() + u'@' + f.lastModified().toString(Qt::ISODateWithMs);
        s.viewed = viewed;
        return s;
    }

    /// Back to the window as the login left it; a window that asks
    /// whether to keep its edits hears No.
    void settle()
    {
        CautiousPrompter quiet;
        // A list left in insert or edit keeps its window open: the edit is
        // cancelled, as "Odustani" would.
        QList<db::Dataset*> lists = podaci->datasets();
        for (QWidget* w : QApplication::topLevelWidgets())
            lists += w->findChildren<db::Dataset*>();
        for (db::Dataset* d : lists)
            if (d->state() != db::Dataset::State::Browse)
                d->cancel();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get())
                w->close();
        window->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->ShowMainPanel();
    }

    /// Runs `command` with `menu` installed (none: the button panel) and
    /// answers whether anything opened or ran.
    /// A window that `watched` names counts as an answer when it shows
    /// something else afterwards (or is gone).
    bool opens(const std::function<void()>& command, const QString& menu, const QString& component, QString& what,
               bool fromTheMainWindow = true, QWidget* watched = nullptr, QStringList* shown = nullptr)
    {
        if (fromTheMainWindow)
            settle();
        if (!menu.isEmpty())
            window->SwitchModule(nullptr, window->menu(menu));
        const State before = state();
        const QPointer<QWidget> target(watched);
        const QStringList lookBefore = watched ? look(watched) : QStringList();
        CautiousPrompter p;
        // A modal window shown past the prompt seam is closed (and counts).
        bool modal = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modal = true;
                m->close();
            }
        });
        closer.start(20);
        // A failure that escapes the command would leave the program.
        bool escaped = false;
        try {
            command();
            QCoreApplication::processEvents();
        } catch (const std::exception& e) {
            escaped = true;
            p.seen << QStringLiteral("escaped: ") + QString::fromUtf8(e.what());
        }
        closer.stop();
        const State after = state();
        what = p.seen.join(QStringLiteral("; "));
        if (shown)
            *shown = shownBetween(before, after, p);
        // Files a command wrote are removed again: only those that were not
        // there before (the program's folder is the folder of every test
        // binary, which another test or a build may change meanwhile).
        QSet<QString> existed;
        for (const QString& f : before.files)
            existed.insert(f.section(u'@', 0, 0));
        for (const QString& f : after.files)
            if (!existed.contains(f.section(u'@', 0, 0)))
                QFile::remove(f.section(u'@', 0, 0));
        // A message box alone is no proof, unless it is the refusal named
        // for the component.
        bool refused = false;
        for (const QString& m : p.messages)
            refused = refused || isExpectedRefusal(component, m);
        const bool changed = watched && (!target || look(target) != lookBefore);
        return !escaped && (p.count > 0 || modal || !(before == after) || refused || changed);
    }

    /// What a command showed: the windows it opened or brought to the
    /// front ("class: title"), the module menu it installed, the prompts and
    /// message boxes it showed, the files it wrote.
    QStringList shownBetween(const State& before, const State& after, const CautiousPrompter& p) const
    {
        QStringList out;
        const auto windowText = [](QWidget* w) {
            return QString::fromLatin1(w->metaObject()->className()) + u": "_s + w->windowTitle();
        };
        for (QMdiSubWindow* sub : after.children)
            if (sub->widget() && (!before.children.contains(sub) || sub == after.active))
                out << windowText(sub->widget());
        for (QWidget* w : after.windows)
            if (!before.windows.contains(w))
                out << windowText(w);
        if (after.menu != before.menu && after.menu)
            out << u"menu: "_s + after.menu->objectName();
        if ((after.panel && !before.panel) || (before.menu && !after.menu))
            out << u"panel"_s;
        out << p.seen;
        for (const QString& f : after.files)
            if (!before.files.contains(f))
                out << u"file: "_s + QFileInfo(f.section(u'@', 0, 0)).fileName();
        if (after.viewed != before.viewed)
            out << u"workbook"_s;
        return out;
    }

    /// Commands whose answer in the walk's world (an administrator, an empty
    /// year, every question answered with No) is a refusal, with its text.
    static bool isExpectedRefusal(const QString& component, const QString& message)
    {
        static const QList<std::pair<QString, QString>> refusals = {
            // No plan, no previous year, not the client it was made for.
            {u"PredlogbudzetaFinansijskogplana1"_s, u"Nije odabran nijedan programski period"_s},
            {u"Brisanjeprogramaprojekatafukcionalnihklasifikacija2"_s, u"Mozete brisati samo u 2015. godini"_s},
            {u"Pocetnostanje1"_s, u"Nije moguće otvaranje početnog stanja"_s},
            {u"Prenosnezatvorenihavansaizprethodnegodine1"_s, u"Ne postoji prethodna godina"_s},
            {u"Prenosprojekataizprethodnegodine1"_s, u"Ne postoji prethodna godina"_s},
            {u"Uvoz1"_s, u"Uvoz je dozvoljen samo"_s},
            // The previous year's database is missing.
            {u"Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1"_s,
             u"Baza podataka poslovne godine [2023] ne postoji."_s},
            // An empty year has no codes to choose a budget line from: the
            // refusal names the code lists to fill.
            {u"Unosprvobitneaproprijacije1"_s, u"Budžetska linija se bira iz šifarnika koji su prazni"_s},
            {u"Unosprvobitnekvote1"_s, u"Budžetska linija se bira iz šifarnika koji su prazni"_s},
            {u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s,
             u"Budžetska linija se bira iz šifarnika koji su prazni"_s},
            {u"Popunjavanjeprogramaprogramskihaktivnostiiprojekata1"_s,
             u"Budžetska linija se bira iz šifarnika koji su prazni"_s},
            // Repairs and deletions that ran and say so.
            {u"IspravkaPopunjavanjepraznihstavkikodknjizenjaobracunaugovoraifakturaizvorfinasfunkcklaspodekonmklaspodizvorfinans1"_s,
             u"Operacija uspešno okončana"_s},
            {u"Ispravkakvotadupliranjekoddnevnica1"_s, u"Operacija uspešno okončana"_s},
            {u"Popravkaaproprijacija1"_s, u"Operacija uspešno okončana"_s},
            {u"IspravkaBrisanjeanalitikaizugovora01U02U03Ui04U1"_s, u"Operacija uspesno zavrsena"_s},
            {u"Brisanjenezatvorenihavansaizprethodnegodine1"_s, u"Brisanje prebacenih avansa"_s},
            // The tax-form fills that ran and say so.
            {u"Inicijalnopunjenjepodatakapreizvestaja1"_s, u"Operacija uspresno zavrsena"_s},
            {u"Automatskopopunjvanjesvihnaknadatroskova1"_s, u"Operacija uspesno zavrsena."_s},
            {u"Inicijalnopopunjavanjedatumaplacanjakodugovora1"_s, u"Datum placanja je popunjen"_s},
            // The workbook is written to the temporary folder.
            {u"Dnevnikpomocneknjigeeksel1"_s, u"Dnevnik pomoćne knjige je zapisan u fajl"_s},
            // The statement's workbooks: no program-budget plan, and no
            // empty workbook beside the walk's program.
            {u"Excel1/Izvestaj o izvrsenju budzeta - izvoz u excel/BitBtn1"_s,
             u"Morate uneti plan aproprijacija na 4-om nivou"_s},
            {u"Excel1/Izvestaj o izvrsenju budzeta - izvoz u excel/BitBtn1"_s,
             u"Operacija nije uspela. Obratite se sluzbi za podrsku."_s},
            {u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1/Izvestaj o izvrsenju budzeta - izvoz u excel "
             u"(glavna knjiga)/BitBtn1"_s,
             u"Operacija nije uspela. Obratite se sluzbi za podrsku."_s},
            // An empty year has no contract kinds, salary configurations
            // or bonus kinds to add persons to.
            {u"Administracijazbirnogobracuna1/Konfigutracija zbirnog zahteva za plaćanje/Label2"_s,
             u"Morate izabrati vrstu ugovora."_s},
            {u"MenuItem214/Konfigutracija zbirnog zahteva za plaćanje/Label2"_s, u"Morate izabrati vrstu ugovora."_s},
            {u"MenuItem274/Konfigutracija zbirnog zahteva za plaćanje/Label2"_s, u"Morate izabrati vrstu ugovora."_s},
            {u"Administracijadeviznihzarada1/Konfigutracija deviznih zarada/Label2"_s,
             u"Morate izabrati vrstu ugovora."_s},
            // The collective foreign-currency pay without its month.
            {u"Kreirajtezbirniobracun2/Status obračuna/Label11"_s, u"Nije popunjeno polje [Mesec]."_s},
            // The source's sub-code picker before a source is chosen.
            {u"Kreirajtezbirniobracun2/Status obračuna/SpeedButton8"_s, u"Morate da izaberete izvor finansiranja"_s},
            // The configuration is written and says so.
            {u"Konfiguracija1/Restitucija (Konfiguracija)/Label1"_s, u"Podaci uspesno snimljeni."_s},
            // The transfers of an indirect user in a year without ledger lines.
            {u"Izvestajotransferimapoindirektnimkorisnicima1/Izvestaj o transferima po indirektnim korisnicima "
             "(iz pomocne knjige)/BitBtn3"_s,
             u"Izabrani indirektni korisnik nema nijedan proknjizen transfer u pomocnu knjigu."_s},
        };
        for (const auto& [name, text] : refusals)
            if (name == component && message.startsWith(text))
                return true;
        // Refusals of any window's button in an empty year.
        static const QStringList anywhere = {
            u"Morate da izaberete barem jednu grupu"_s,
            // "Obračunaj" of a closing view without items.
            u"Ne postoji nijedna naknada."_s,
            u"Nema podataka za izveštaj: "_s,
            // "Obriši" of an empty list.
            u"Ne mozete da brisete podatke iz prazne baze podataka."_s,
            // "Prepis iz prethodnog meseca" of a year without constants.
            u"Konstante za obracun lickih dohodaka, za prosli mesec, nisu unete."_s,
            // A new collective request before its configuration is set.
            u"Nije unesen konfiguracijski fajl za zbirne zahteve."_s,
            // "Novi" of a contract calculation in a year without its month's rates.
            u"Za izabrani mesec, nisu unete konstante za obracun licnih dohodaka."_s,
            // "Obračunaj" of a scholarship view without holders.
            u"Nije kreiran nijedan stipendista."_s,
            // The standard edition's payroll posting without the user's defaults.
            u"Prvo morate popuniti predodredjene vrednosti za kontiranje "_s,
            // "Novi" of an advance view in a year without permanent employees.
            u"Niste uneli nijedno lice koje je stalno zaposleno."_s,
            // A contract report of a year without calculations.
            u"Ne postoji nijedan ugovor."_s,
            // The PPP form without a payment basis, the certificate of a
            // person without lines, a compensation report without calculations.
            u"Nije odabran osnov isplate."_s,
            u"Odabrano lice nema nijednu stavku."_s,
            // The standard edition's certificate with no person listed.
            u"Nije odabrano nijedno lice."_s,
            u"Ne postoji nijedan obračun."_s,
            u"Nije odabran nijedan zaposleni."_s,
        };
        for (const QString& text : anywhere)
            if (message.startsWith(text))
                return true;
        return false;
    }

    /// What a window shows: each control's visibility, state and text, each
    /// list's rows and current cell, each stack's page.
    static QStringList look(QWidget* root)
    {
        QStringList out{root->windowTitle()};
        for (QWidget* w : root->findChildren<QWidget*>()) {
            QString line = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
                + (w->isVisibleTo(root) ? u'v' : u'-') + (w->isEnabled() ? u'e' : u'-');
            if (auto* l = qobject_cast<QLabel*>(w))
                line += l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                line += b->text() + (b->isChecked() ? u'x' : u'o');
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                line += e->text() + (e->isReadOnly() ? u'r' : u'w');
            else if (auto* c = qobject_cast<QComboBox*>(w))
                line += c->currentText() + u'#' + QString::number(c->count());
            else if (auto* v = qobject_cast<QAbstractItemView*>(w))
                line += v->model() ? QString::number(v->model()->rowCount()) + u'/'
                        + QString::number(v->currentIndex().row()) + u'/'
                        + QString::number(v->currentIndex().column())
                                   : QString();
            else if (auto* st = qobject_cast<QStackedWidget*>(w))
                line += QString::number(st->currentIndex());
            else if (auto* t = qobject_cast<QTabWidget*>(w))
                line += QString::number(t->currentIndex());
            out << line;
        }
        return out;
    }

    /// The controls of `root` a user presses: buttons (not boxes to tick or
    /// the inner buttons of tab bars and spin boxes) and text links.
    static QList<QWidget*> pressables(QWidget* root)
    {
        QList<QWidget*> out;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root) || !w->isEnabled() || w->objectName().startsWith(u"qt_"_s))
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)
                    || qobject_cast<QTabBar*>(b->parentWidget()) || qobject_cast<QAbstractSpinBox*>(b->parentWidget()))
                    continue;
                out << b;
            } else if (auto* l = qobject_cast<QLabel*>(w); l && l->text().contains(u"<a href"_s)) {
                out << l;
            }
        }
        return out;
    }

    /// One column a grid of a window shows, with the label the window's
    /// form gives the column's field: the label of a box bound to the grid's
    /// own rows (its form row's label, a label named after it, or a check
    /// box's text), without its colon; empty when the form has no such box.
    struct ShownColumn {
        QString grid;
        const db::Field* field = nullptr;
        QString header;
        QString label;
        bool card = false; ///< the window shows boxes of the grid's rows: the grid lists what a card edits
    };
    static std::vector<ShownColumn> shownColumns(QWidget* root)
    {
        // A box on a tab not chosen counts; one on a page of a notebook that
        // its tab does not show does not.
        const auto shownOnItsPage = [root](QWidget* box) {
            for (QWidget* w = box; w && w != root; w = w->parentWidget())
                if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
                    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
                    if (tabs)
                        return tabs->isTabVisible(tabs->indexOf(w)) && box->isVisibleTo(w);
                }
            return box->isVisibleTo(root);
        };
        const std::function<bool(QLayoutItem*, QWidget*)> holds = [&holds](QLayoutItem* item, QWidget* box) {
            if (!item)
                return false;
            if (QWidget* w = item->widget())
                return w == box || w->isAncestorOf(box);
            if (QLayout* l = item->layout())
                for (int i = 0; i < l->count(); ++i)
                    if (holds(l->itemAt(i), box))
                        return true;
            return false;
        };
        const auto labelOf = [&](QWidget* box) -> QString {
            if (auto* check = qobject_cast<QCheckBox*>(box))
                return check->text();
            for (QFormLayout* form : root->findChildren<QFormLayout*>())
                for (int row = 0; row < form->rowCount(); ++row) {
                    QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
                    auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
                    if (label && holds(form->itemAt(row, QFormLayout::FieldRole), box))
                        return label->text();
                }
            for (QLabel* label : root->findChildren<QLabel*>(u"Label_"_s + box->objectName()))
                if (shownOnItsPage(label))
                    return label->text();
            for (QLabel* label : root->findChildren<QLabel*>())
                if (label->buddy() == box)
                    return label->text();
            return {};
        };
        // The shown boxes of each dataset, by field (lower case); a combo box
        // that names only its field (a code list's card) edits the rows of
        // every list of its window.
        QHash<const db::Dataset*, QHash<QString, QWidget*>> boxes;
        QHash<QString, QWidget*> anyList;
        const auto add = [&](const db::Dataset* d, const QString& field, QWidget* box) {
            if (d && !field.isEmpty() && shownOnItsPage(box))
                boxes[d].insert(field.toLower(), box);
        };
        for (auto* e : root->findChildren<ui::DbLineEdit*>())
            add(e->dataSource(), e->dataField(), e);
        for (auto* c : root->findChildren<ui::TJRDBCheckBoxMySQL*>())
            add(c->dataSource(), c->dataField(), c);
        for (auto* c : root->findChildren<ui::DbComboBox*>())
            add(c->dataSource(), c->dataField(), c);
        for (auto* c : root->findChildren<QComboBox*>())
            if (const QString field = c->property("dataField").toString(); !field.isEmpty() && shownOnItsPage(c))
                anyList.insert(field.toLower(), c);
        std::vector<ShownColumn> out;
        for (QTableView* grid : root->findChildren<QTableView*>()) {
            auto* model = qobject_cast<ui::DatasetModel*>(grid->model());
            if (!model || !model->dataset())
                continue;
            QHash<QString, QWidget*> own = anyList;
            own.insert(boxes.value(model->dataset()));
            for (int c = 0; c < model->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                ShownColumn col;
                col.grid = pathOf(root, grid);
                col.field = model->fieldOfColumn(c);
                col.header = model->headerData(c, Qt::Horizontal).toString();
                col.card = boxes.contains(model->dataset());
                if (col.field)
                    if (QWidget* box = own.value(col.field->name().toLower()))
                        col.label = labelOf(box).trimmed().remove(QRegularExpression(u"\\s*:$"_s));
                out.push_back(col);
            }
        }
        return out;
    }

    static void press(QWidget* control)
    {
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            b->click();
        else if (auto* l = qobject_cast<QLabel*>(control))
            Q_EMIT l->linkActivated(u"#"_s);
    }

    /// Where `w` lies under `root`: the names (or classes) of its ancestors
    /// with the place among siblings of the same name, so that a window
    /// opened again yields the same control.
    static QString pathOf(QWidget* root, QWidget* w)
    {
        QStringList parts;
        for (QObject* o = w; o && o != root; o = o->parent()) {
            const QString key = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                          : o->objectName();
            int index = 0;
            if (QObject* parent = o->parent())
                for (QObject* sibling : parent->children()) {
                    if (sibling == o)
                        break;
                    const QString k = sibling->objectName().isEmpty()
                        ? QString::fromLatin1(sibling->metaObject()->className())
                        : sibling->objectName();
                    if (k == key)
                        ++index;
                }
            parts.prepend(key + u'#' + QString::number(index));
        }
        return parts.join(u'/');
    }

    static QWidget* find(QWidget* root, const QString& path)
    {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (pathOf(root, w) == path)
                return w;
        return nullptr;
    }

    /// The windows a command opened: MDI children and visible top-level
    /// windows that were not there before. The walk's cautious prompter
    /// answers the command, unless `ownPrompter` is false (the caller's
    /// prompter, installed already, answers then).
    QList<QWidget*> windowsOpenedBy(const std::function<void()>& command, bool ownPrompter = true)
    {
        const State before = state();
        {
            std::optional<CautiousPrompter> quiet;
            if (ownPrompter)
                quiet.emplace();
            try {
                command();
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
        }
        QList<QWidget*> out;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (!before.children.contains(sub) && sub->widget())
                out << sub->widget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get() && !before.windows.contains(w))
                out << w;
        return out;
    }

    /// A module button or a menu item of a built module, and how to press it.
    struct Opener {
        QString name, menu;
        std::function<void()> open;
    };
    std::vector<Opener> openers() const
    {
        std::vector<Opener> out;
        for (const edition::ModuleButton& b : policy.moduleButtons())
            if (!app::IsNotYetBuilt(b.name, policy.edition()) && window->button(b.name)->isEnabled())
                out.push_back({b.name, QString(), [this, name = b.name] { window->clickButton(name); }});
        for (const edition::MenuItem* m : leaves())
            if (!app::IsNotYetBuilt(m->name, policy.edition()))
                out.push_back({m->name, m->menu, [this, name = m->name] { item(name)->trigger(); }});
        return out;
    }
    /// The openers of one slice of a walk cut into `slices` tests: every
    /// `slices`-th opener, from the `slice`-th (counted from 0) on.
    std::vector<Opener> openers(int slice, int slices) const
    {
        std::vector<Opener> all = openers(), out;
        for (size_t n = static_cast<size_t>(slice); n < all.size(); n += static_cast<size_t>(slices))
            out.push_back(std::move(all[n]));
        return out;
    }
    /// The windows `o` opens, from the window as the login left it.
    QList<QWidget*> reopen(const Opener& o)
    {
        settle();
        if (!o.menu.isEmpty())
            window->SwitchModule(nullptr, window->menu(o.menu));
        return windowsOpenedBy(o.open);
    }

    /// The menu items a user sees and can choose: leaves of visible menus,
    /// no separators.
    std::vector<const edition::MenuItem*> leaves() const
    {
        std::set<QString> parents;
        for (const edition::MenuItem& m : policy.menuItems())
            if (!m.parent.isEmpty())
                parents.insert(m.menu + u'|' + m.parent);
        std::vector<const edition::MenuItem*> out;
        for (const edition::MenuItem& m : policy.menuItems()) {
            if (m.caption == QStringLiteral("-") || parents.count(m.menu + u'|' + m.name))
                continue;
            if (!shownWithItsParents(m))
                continue;
            out.push_back(&m);
        }
        return out;
    }

    bool shownWithItsParents(const edition::MenuItem& m) const
    {
        return visibleWithItsParents(m, true);
    }

    /// Whether a user sees `m` in its menu: the item and every submenu it
    /// lies in are visible (and, with `enabled`, can be chosen).
    bool visibleWithItsParents(const edition::MenuItem& m, bool enabled = false) const
    {
        QAction* a = item(m.name);
        if (!a || !a->isVisible() || (enabled && !a->isEnabled()))
            return false;
        if (m.parent.isEmpty())
            return true;
        for (const edition::MenuItem& p : policy.menuItems())
            if (p.menu == m.menu && p.name == m.parent)
                return visibleWithItsParents(p, enabled);
        return false;
    }
};

} // namespace menuwalk
