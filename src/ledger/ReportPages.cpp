/*
 * Builds the six pages of the report window from Qt widgets and wires what they do among
 * themselves. BuildReportPage picks a page function by name; that function makes a PageBuilder on
 * the stack, adds rows and panels in display order and returns the page widget, which has no
 * parent yet. Openers, searches and printing find the controls by object name, so renaming one
 * here breaks code elsewhere without a compile error. Controls for particular reports are built
 * hidden and shown by the opener that needs them. Printing, searching, picking a user and
 * exporting are passed on to the window.
 */
#include "ledger/ReportPages.h"

#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/CodeListBox.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

using requests::CodeList;
using requests::CodeListBox;

/// Lays the controls of one page out row by row: a caption on the left,
/// the controls on the right.
class PageBuilder {
public:
    PageBuilder(TIzvestajF& window, const QString& name) : window_(window)
    {
        // The page is created without a parent and the builder does not delete it, so whoever
        // receives it has to take it over.
        page_ = new QWidget;
        page_->setObjectName(name);
        outer_ = new QVBoxLayout(page_);
        grid_ = new QGridLayout;
        // The grid comes before the stretch, so rows added later still gather at the top, while
        // printButton appends its line after the stretch and lands at the bottom.
        outer_->addLayout(grid_);
        outer_->addStretch(1);
    }

    QWidget* page() const { return page_; }
    bool programBudget() const { return window_.edition() == core::Edition::ProgramBudget; }

    /// A row: a label named `labelName` (or unnamed) and the widgets.
    QLabel* row(const QString& caption, std::initializer_list<QWidget*> widgets, const QString& labelName = {},
                QWidget* into = nullptr)
    {
        // `into` must be a widget with a grid layout, such as panel() makes; the cast is not
        // checked.
        QGridLayout* g = into ? static_cast<QGridLayout*>(into->layout()) : grid_;
        // rowCount is the next free row. QGridLayout counts one row even when empty, so the first
        // line goes to row 1.
        const int r = g->rowCount();
        QLabel* label = nullptr;
        // An empty caption gives no label and a null result, so callers that hide or show the
        // label must pass a caption.
        if (!caption.isEmpty()) {
            label = new QLabel(caption);
            if (!labelName.isEmpty())
                label->setObjectName(labelName);
            g->addWidget(label, r, 0);
        }
        // The controls get a box layout of their own inside column 1. The openers depend on this
        // nesting: showRow looks for the line that holds a control and then for the caption in
        // column 0 of the same row.
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        // The stretch takes up the spare width, so the controls stay together on the left.
        line->addStretch(1);
        g->addLayout(line, r, 1);
        return label;
    }
    /// A panel of rows (for groups the openers show or hide together).
    QWidget* panel(const QString& name, const QString& title = {})
    {
        QWidget* p = title.isEmpty() ? new QWidget : new QGroupBox(title);
        p->setObjectName(name);
        // Constructing the layout with the panel as parent installs it, which is how row() and
        // add() later find it through layout().
        new QGridLayout(p);
        grid_->addWidget(p, grid_->rowCount(), 0, 1, 2);
        return p;
    }

    QLineEdit* edit(const QString& name, int width = 0, const QString& text = {})
    {
        auto* e = new QLineEdit(text);
        e->setObjectName(name);
        // A width of 0 leaves the edit free to grow with the row.
        if (width)
            e->setFixedWidth(width);
        return e;
    }
    QDateEdit* date(const QString& name)
    {
        auto* d = new QDateEdit(QDate::currentDate());
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
        return d;
    }
    QCheckBox* check(const QString& name, const QString& caption, bool checked = false)
    {
        auto* c = new QCheckBox(caption);
        c->setObjectName(name);
        c->setChecked(checked);
        return c;
    }
    QComboBox* combo(const QString& name, const QStringList& items)
    {
        auto* c = new QComboBox;
        c->setObjectName(name);
        c->addItems(items);
        return c;
    }
    QSpinBox* digits(const QString& name, int value)
    {
        auto* s = new QSpinBox;
        s->setObjectName(name);
        // The range is set before the value, since a spin box starts at 0 to 99 and clamps to
        // whatever range it has.
        s->setRange(1, 11);
        s->setValue(value);
        return s;
    }
    QPushButton* button(const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        return b;
    }
    CodeListBox* lookup(const QString& name, CodeList list)
    {
        auto* b = new CodeListBox;
        b->setObjectName(name);
        b->setMinimumWidth(220);
        // The failure is caught here so that one unreadable list does not stop the rest of the
        // page from being built.
        try {
            b->fill(window_.podaci(), list);
        } catch (const std::exception& e) {
            // The list stays empty (no condition), and the user learns why.
            listUnread(e);
        }
        return b;
    }
    /// A list of the page that cannot be read: said once per page, with
    /// the server's words.
    void listUnread(const std::exception& e)
    {
        // When the server is unreachable, the lists of a page fail one after another, and the flag
        // keeps that to a single message. It belongs to the builder, so the next page built can
        // report again.
        if (listErrorShown_)
            return;
        listErrorShown_ = true;
        // Openers build pages under a busy cursor, which is taken off before a message that waits
        // for the user.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(u"Lista za izbor nije učitana: "_s + QString::fromUtf8(e.what()));
    }
    /// The old projects ("Stari projekti") by code and name.
    CodeListBox* oldProjects(const QString& name)
    {
        auto* b = new CodeListBox;
        b->setObjectName(name);
        b->setMinimumWidth(220);
        // The blank first entry, with an empty code, stands for no project chosen.
        b->addItem(QString(), QString());
        try {
            const db::ResultSet rows = window_.podaci().budzet.query(
                u"select Sifra, Naziv from sifrarnicistalni where Sifrarnik='Stari projekti' order by Sifra"_s);
            // The list shows code and name together but stores the code alone: code 12 with the
            // name Most is shown as "12 Most" and has the value "12".
            for (const auto& r : rows.rows)
                b->addItem(r[0].toString() + u' ' + r[1].toString(), r[0].toString());
        } catch (const std::exception& e) {
            // No old project to choose, and the user learns why.
            listUnread(e);
        }
        return b;
    }
    /// A grid over a shared list of the data module; `key` is the field
    /// whose value of the current row the print hands over. With `columns`,
    /// only those fields are shown.
    QTableView* grid(const QString& name, const QString& dataset, const QString& key,
                     const QStringList& columns = {})
    {
        QTableView* view = ui::recordGrid(name, nullptr, {.greySelection = true});
        view->setProperty("keyField", key);
        view->setMinimumHeight(110);
        // With an unknown dataset the grid is still returned, empty and without a model, so its
        // name can be found and its visibility set as usual.
        if (db::Dataset* ds = window_.podaci().dataset(dataset)) {
            auto* model = new ui::DatasetModel(ds, view);
            ui::showRecords(view, model);
            if (!columns.isEmpty())
                ui::showOnlyColumns(view, model, columns);
            // Called after the model is attached, since the selection belongs to the model the
            // view has at that moment.
            ui::keepSelectionOnRecord(view, model);
        }
        return view;
    }
    void add(QWidget* w, QWidget* into = nullptr)
    {
        QGridLayout* g = into ? static_cast<QGridLayout*>(into->layout()) : grid_;
        // Unlike row(), this spans both columns, so the widget has no caption and showRow does not
        // find it.
        g->addWidget(w, g->rowCount(), 0, 1, 2);
    }
    /// The page's print button, at the bottom.
    QPushButton* printButton(const QString& name)
    {
        QPushButton* b = button(name, u"Ispis"_s);
        // Offered only under a caption whose report is built (TIzvestajF::showPage).
        b->setProperty("printsReport", true);
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(b);
        outer_->addLayout(line);
        // The name and the window are captured instead of the builder, which is gone by the time
        // the button is clicked.
        const QString pageName = page_->objectName();
        TIzvestajF* w = &window_;
        QObject::connect(b, &QPushButton::clicked, b, [w, pageName] { w->print(pageName); });
        return b;
    }

    /// A search edit with its combo: typing applies the window's rule,
    /// changing the combo empties the edit (unless `keepOnChange`).
    QLineEdit* search(const QString& comboName, const QStringList& items, const QString& editName,
                      bool emptyOnChange = true, QWidget* into = nullptr)
    {
        QComboBox* c = combo(comboName, items);
        QLineEdit* e = edit(editName, 160);
        row(u"Pretraga:"_s, {c, e}, {}, into);
        TIzvestajF* w = &window_;
        QObject::connect(e, &QLineEdit::textChanged, e, [w, e] { w->searchChanged(e); });
        // Clearing an edit that has text emits textChanged, so searchChanged runs again with an
        // empty text and the old term is not applied to the newly chosen field.
        if (emptyOnChange)
            QObject::connect(c, &QComboBox::currentIndexChanged, e, [e] { e->clear(); });
        return e;
    }

    /// The indirect-user list with "svi korisnici" (ticked, never shown)
    /// and its search; hidden until an opener shows it.
    void indirectUsers(const QString& gridName, const QString& checkName, const QString& comboName,
                       const QString& editName, const QString& panelName, const QString& labelName)
    {
        QWidget* p = panel(panelName);
        QLabel* l = row(u"Indirektni korisnik:"_s, {}, labelName, p);
        // ComboBox5 is the exception: changing its field keeps the typed text.
        search(comboName, {u"Sifra"_s, u"Naziv"_s}, editName, comboName != u"ComboBox5"_s, p);
        QTableView* g = grid(gridName, u"MyIndirKorisnici"_s, u"Sifra"_s);
        add(g, p);
        QCheckBox* all = check(checkName, u"svi korisnici"_s, true);
        // The box goes into the grid of the page, not into the panel, so an opener can show it
        // while the list itself is hidden.
        add(all);
        all->hide();
        p->hide();
        TIzvestajF* w = &window_;
        // Ticked means no particular user, so the list is hidden; clearing the box brings it up.
        // The panel is the context object, which is what lets OpenDailyTurnover remove this
        // handler by naming Panel3.
        QObject::connect(all, &QCheckBox::toggled, p, [w, p, l](bool on) {
            // The daily turnover's box is "Sve promene": cleared, a change
            // kind is chosen with the picker instead.
            if (w->caption() == u"Dnevni izvestaj finansijskog prometa"_s && p->objectName() == u"Panel3"_s) {
                // These are the picker button and the two edits that userChooser builds hidden on
                // page 1. They appear in place of the user list, which stays as it was.
                for (const QString& n : {u"SpeedButton9"_s, u"Edit27"_s, u"Edit29"_s})
                    if (auto* x = w->findChild<QWidget*>(n))
                        x->setVisible(!on);
                return;
            }
            // The label lies inside the panel but can also have been hidden by name, so showing
            // the panel alone might not bring it back.
            p->setVisible(!on);
            if (l)
                l->setVisible(!on);
        });
    }

    /// The program-budget group of four lookups, chained.
    void programGroup(const QString& name, const QString& program, const QString& fk, const QString& activity,
                      const QString& project)
    {
        // In the other edition the group and its lookups do not exist at all. Openers that hide or
        // empty them by name then find nothing and go on.
        if (!programBudget())
            return;
        QWidget* g = panel(name, u"Programski budzet"_s);
        CodeListBox* p = lookup(program, CodeList::Program);
        CodeListBox* f = lookup(fk, CodeList::FunctionalClass);
        CodeListBox* a = lookup(activity, CodeList::Activity);
        CodeListBox* s = lookup(project, CodeList::Project);
        row(u"Šifra programa:"_s, {p}, {}, g);
        row(u"Funkcionalna klasifikacija:"_s, {f}, {}, g);
        row(u"Programska aktivnost:"_s, {a}, {}, g);
        row(u"Projekat:"_s, {s}, {}, g);
        // The chain is made last because it needs the four lookups, in the order program,
        // functional class, activity, project.
        requests::ChainProgramCodes(p, f, a, s);
    }

    /// The direct and indirect user chosen with a picker button.
    void userChooser(const QString& button, const QString& caption, const QString& direct, const QString& indirect,
                     const QString& name, const QString& labelName, bool hidden, QWidget* into = nullptr)
    {
        // The parameter `button` hides the method of that name, hence the explicit this.
        QPushButton* b = this->button(button, u"..."_s);
        b->setFixedWidth(28);
        QLineEdit* d = edit(direct, 60);
        QLineEdit* i = edit(indirect, 60);
        QLineEdit* n = edit(name, 200);
        n->setReadOnly(true);
        QLabel* l = row(caption, {b, d, i, n}, labelName, into);
        TIzvestajF* w = &window_;
        // The window is told the name of the button, which is how it can tell the choosers of the
        // different pages apart.
        QObject::connect(b, &QPushButton::clicked, b, [w, button] { w->pickUser(button); });
        // The label is hidden with the rest, so a hidden chooser needs a non-empty caption;
        // otherwise the label would be null here.
        if (hidden) {
            for (QWidget* x : std::initializer_list<QWidget*>{b, d, i, n, l})
                x->hide();
        }
    }

    /// Three "Konto od:" / "do" pairs in a panel; `captions` names the
    /// captions of the rows.
    QWidget* accountRanges(const QString& panelName, const QStringList& from, const QStringList& to,
                           const QStringList& captions = {})
    {
        QWidget* p = panel(panelName);
        // `to` must have at least as many names as `from`. `captions` may be shorter or empty:
        // value() then gives an empty string and the label stays unnamed.
        for (int i = 0; i < from.size(); ++i)
            row(u"Konto od:"_s, {edit(from[i], 90), new QLabel(u"do"_s), edit(to[i], 90)}, captions.value(i), p);
        p->hide();
        return p;
    }

    /// The pair of group-key lists with their four buttons.
    /// The group keys offered (`available`) and chosen (`chosen`), with the
    /// four move buttons between them and, when given, a caption above each
    /// list (label name, text). Answers the panel that holds them all
    /// (named `available` + "Panel").
    QWidget* groupKeys(const QString& available, const QString& chosen, const QStringList& keys,
                       const std::array<QString, 4>& buttons,
                       const std::array<std::pair<QString, QString>, 2>& listCaptions = {})
    {
        // Both lists allow dragging with a move as the default action, so items can change lists
        // or order without the buttons.
        auto list = [](const QString& name) {
            auto* l = new QListWidget;
            l->setObjectName(name);
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
            l->setDragDropMode(QAbstractItemView::DragDrop);
            l->setDefaultDropAction(Qt::MoveAction);
            l->setMaximumHeight(170);
            return l;
        };
        QListWidget* a = list(available);
        QListWidget* c = list(chosen);
        // Every key starts on the available side; the chosen list begins empty.
        a->addItems(keys);
        auto* strip = new QWidget;
        auto* v = new QVBoxLayout(strip);
        // The order is fixed: `buttons` names the controls for all to chosen, selected to chosen,
        // selected back, and all back, and the four connections below rely on the same indexes.
        const QStringList captions = {u">>"_s, u">"_s, u"<"_s, u"<<"_s};
        QPushButton* b[4];
        for (int i = 0; i < 4; ++i) {
            b[i] = button(buttons[static_cast<size_t>(i)], captions[i]);
            b[i]->setFixedWidth(34);
            v->addWidget(b[i]);
        }
        const auto move = [](QListWidget* from, QListWidget* to, bool all) {
            // A first chosen item whose caption begins with a blank is a
            // placeholder and goes first.
            if (to->count() > 0 && to->item(0)->text().startsWith(u' '))
                delete to->takeItem(0);
            // The index advances only past an item that stays, because taking one moves the next
            // into its row. With A and C selected out of A, B, C: A goes at row 0, B is kept and r
            // becomes 1, then C goes at row 1.
            for (int r = 0; r < from->count();) {
                if (all || from->item(r)->isSelected())
                    to->addItem(from->takeItem(r)->text());
                else
                    ++r;
            }
        };
        QObject::connect(b[0], &QPushButton::clicked, a, [=] { move(a, c, true); });
        QObject::connect(b[1], &QPushButton::clicked, a, [=] { move(a, c, false); });
        QObject::connect(b[2], &QPushButton::clicked, a, [=] { move(c, a, false); });
        QObject::connect(b[3], &QPushButton::clicked, a, [=] { move(c, a, true); });
        // A button is offered while its list has something to move.
        const auto offer = [=] {
            b[0]->setEnabled(a->count() > 0);
            b[1]->setEnabled(!a->selectedItems().isEmpty());
            b[2]->setEnabled(!c->selectedItems().isEmpty());
            b[3]->setEnabled(c->count() > 0);
        };
        // The models are watched, not just the buttons, because a drag changes the lists too.
        // Without this a button could stay disabled beside a list that has just received items.
        for (QListWidget* l : {a, c}) {
            QObject::connect(l, &QListWidget::itemSelectionChanged, a, offer);
            QObject::connect(l->model(), &QAbstractItemModel::rowsInserted, a, offer);
            QObject::connect(l->model(), &QAbstractItemModel::rowsRemoved, a, offer);
        }
        // Sets the first state: with keys available, nothing selected and nothing chosen, ">>"
        // alone is enabled.
        offer();
        auto* line = new QWidget;
        line->setObjectName(available + u"Panel"_s);
        auto* h = new QGridLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        // The name of the first caption decides for both. When present, the labels take row 0 in
        // columns 0 and 2, above the lists, and the lists move down to row 1; column 1 belongs to
        // the buttons.
        const bool captioned = !listCaptions[0].first.isEmpty();
        for (int i = 0; captioned && i < 2; ++i) {
            auto* label = new QLabel(listCaptions[static_cast<size_t>(i)].second);
            label->setObjectName(listCaptions[static_cast<size_t>(i)].first);
            h->addWidget(label, 0, i * 2);
        }
        const int row = captioned ? 1 : 0;
        h->addWidget(a, row, 0);
        h->addWidget(strip, row, 1);
        h->addWidget(c, row, 2);
        add(line);
        return line;
    }

private:
    TIzvestajF& window_;
    bool listErrorShown_ = false;
    QWidget* page_;
    QVBoxLayout* outer_;
    QGridLayout* grid_;
};

/// The common code filters of the card pages.
struct FilterEdits {
    // These are object names of edits, except projectLabel, which names a label. The pages fill
    // them by position, so a new or moved field changes the meaning of both lists of names.
    QString source, subSource, project, projectLabel, subAccount, fk, evidence;
};

void codeFilters(PageBuilder& b, const FilterEdits& e, const QString& evidenceCaption, QWidget* into = nullptr)
{
    b.row(u"Izvor finansiranja:"_s, {b.edit(e.source, 60), b.edit(e.subSource, 40)}, {}, into);
    QLineEdit* project = b.edit(e.project, 80);
    QLabel* projectLabel = b.row(u"Sifra projekta:"_s, {project}, e.projectLabel, into);
    // The program budget chooses its project from the lookup of its group.
    if (b.programBudget()) {
        // Hidden instead of left out, so the edit still exists under its name and an opener can
        // bring the row back, as OpenOpenItems does.
        project->hide();
        projectLabel->hide();
    }
    b.row(u"Podek klasifikacija:"_s, {b.edit(e.subAccount, 60)}, {}, into);
    b.row(u"Funkc klasifikacija:"_s, {b.edit(e.fk, 60)}, {}, into);
    b.row(evidenceCaption, {b.edit(e.evidence, 80)}, {}, into);
}

QWidget* page0(TIzvestajF& w)
{
    PageBuilder b(w, u"0"_s);
    b.row(u"Izveštaj: Kartica pomocne knjige (sa analitikama)"_s, {}, u"Label170"_s);
    // The searches on this page each stand directly above the grid they belong to: Edit53 for the
    // accounts, Edit54 for their analytics.
    b.search(u"ComboBox12"_s, {u"Konto"_s, u"Naziv"_s}, u"Edit53"_s);
    b.add(b.grid(u"DBGrid35"_s, u"MyKonta"_s, u"Konto"_s, {u"Konto"_s, u"Naziv"_s}));
    b.search(u"ComboBox14"_s, {u"Sifra"_s, u"Naziv"_s, u"Prezime"_s, u"Ime"_s}, u"Edit54"_s);
    b.add(b.grid(u"DBGrid36"_s, u"KartAn"_s, u"SifProj"_s));
    b.row(u"...od:"_s, {b.date(u"DateTimePicker38"_s)}, u"Label171"_s);
    // The program-budget edition counts the end date in, the other does not, and the caption says
    // which. OpenOpenItems replaces it with a text of its own.
    b.row(EndDateCaption(u"0"_s, b.programBudget()), {b.date(u"DateTimePicker37"_s)}, u"Label172"_s);
    b.row(u"Naslov:"_s, {b.edit(u"Edit52"_s, 300, u"Kartica pomocne knjige"_s)});
    QCheckBox* exclude = b.programBudget() ? b.check(u"CheckBox21"_s, u"isklj zaklj k"_s) : nullptr;
    QCheckBox* codes = b.check(u"CheckBox19"_s, u"Šifra trans."_s);
    // row() adds whatever it is given to the layout, so the absent check box must not be passed as
    // null; hence two calls.
    if (exclude)
        b.row({}, {b.check(u"CheckBox9"_s, u"Zbirno"_s), codes, exclude});
    else
        b.row({}, {b.check(u"CheckBox9"_s, u"Zbirno"_s), codes});
    codeFilters(b, {u"Edit5"_s, u"Edit19"_s, u"Edit6"_s, u"Label13"_s, u"Edit17"_s, u"Edit18"_s, u"Edit46"_s},
                u"Evidencioni racun:"_s);
    // Built hidden, so the user chooser appears only when it is asked for by name.
    b.userChooser(u"SpeedButton10"_s, u"Ind.kor.:"_s, u"Edit38"_s, u"Edit39"_s, u"Edit40"_s, u"Label174"_s, true);
    b.programGroup(u"GroupBox3"_s, u"cxLookupComboBox9"_s, u"cxLookupComboBox10"_s, u"cxLookupComboBox11"_s,
                   u"cxLookupComboBox12"_s);
    if (b.programBudget()) {
        QLabel* l = b.row(u"Stari projekat:"_s, {b.oldProjects(u"cxLookupComboBox14"_s)}, u"Label77"_s);
        l->hide();
        // The box was passed straight into the row, so it is fetched back by name. This works
        // because adding the line to the page's grid has made the box a child of the page.
        b.page()->findChild<QWidget*>(u"cxLookupComboBox14"_s)->hide();
    }
    b.indirectUsers(u"DBGrid1"_s, u"CheckBox1"_s, u"ComboBox1"_s, u"Edit1"_s, u"Panel2"_s, {});
    b.printButton(u"BitBtn47"_s);
    return b.page();
}

QWidget* page1(TIzvestajF& w)
{
    PageBuilder b(w, u"1"_s);
    b.row(u"Izveštaj: Kartica pomocne knjige"_s, {}, u"Label30"_s);
    QWidget* panel1 = b.panel(u"Panel1"_s);
    b.row(u"Konto:"_s, {}, u"Label32"_s, panel1);
    // The automatic clearing is turned off here, because this page connects its own handler to
    // ComboBox9, which clears the edit in one case and swaps controls in the other.
    QLineEdit* e28 = b.search(u"ComboBox9"_s, {u"Konto"_s, u"Naziv"_s}, u"Edit28"_s, false, panel1);
    QComboBox* kinds = b.combo(u"ComboBox6"_s,
                               {QString(), u"Imenik pravnih lica"_s, u"Popis racuna iz javnog sektora"_s,
                                u"Popis banaka"_s, u"Popis opstina"_s, u"Spisak angazovanih lica po ugovoru"_s,
                                u"Spisak stalno zaposlenih"_s, u"Vrste ulaznog prometa"_s, u"Popis namena"_s,
                                u"Mesta troskova"_s, u"Popis drzava"_s, u"Ugovori analitike"_s});
    QLineEdit* e25 = b.edit(u"Edit25"_s, 160);
    b.row({}, {kinds, e25}, {}, panel1);
    kinds->hide();
    e25->hide();
    b.add(b.grid(u"DBGrid6"_s, u"MyKonta"_s, u"Konto"_s, {u"Konto"_s, u"Naziv"_s}), panel1);
    TIzvestajF* win = &w;
    // search() returns the edit alone, so its combo is looked up by name.
    QComboBox* c9 = b.page()->findChild<QComboBox*>(u"ComboBox9"_s);
    QObject::connect(c9, &QComboBox::currentIndexChanged, c9, [win, c9, e28, kinds, e25] {
        // The caption is read when the field changes, not when the page is built. For other
        // reports the handler does what search() normally does, which is to clear the edit.
        if (win->caption() != u"Pregled placenih i neplacenih zahteva po primaocima"_s) {
            e28->clear();
            return;
        }
        // The combo is built with Konto and Naziv, so this becomes true only once an entry "Vrsta"
        // has been added to it. The list of kinds then takes the place of the search edit.
        const bool kind = c9->currentText() == u"Vrsta"_s;
        e28->setVisible(!kind);
        kinds->setVisible(kind);
        e25->show();
        // The last kind is kept as a property of the main window, so it survives this page. An
        // unset property converts to 0, the blank entry. This call does not emit activated, so the
        // handler below is not triggered.
        kinds->setCurrentIndex(win->mainWindow() ? win->mainWindow()->property("AnalyticsKindIndex").toInt() : 0);
        e25->setText(kinds->currentText());
    });
    // activated is emitted for a choice by the user, not for setCurrentIndex, which keeps the two
    // handlers from calling each other in a circle.
    QObject::connect(kinds, &QComboBox::activated, kinds, [win, c9, e28, kinds, e25] {
        e28->show();
        kinds->hide();
        e25->setText(kinds->currentText());
        // Stored before ComboBox9 is changed below, because its handler reads this property to set
        // the list and Edit25; the other way round, it would put the former kind back.
        if (win->mainWindow())
            win->mainWindow()->setProperty("AnalyticsKindIndex", kinds->currentIndex());
        // Leaves "Vrsta" for the second search field, which runs the handler above and shows the
        // edit again. The text of the edit has not changed, so the search is then started by hand.
        c9->setCurrentIndex(1);
        win->searchChanged(e28);
    });

    b.row(u"...od:"_s, {b.date(u"DateTimePicker8"_s)}, u"Label34"_s);
    b.row(EndDateCaption(u"1"_s, b.programBudget()), {b.date(u"DateTimePicker9"_s)}, u"Label33"_s);
    b.row(u"Naslov:"_s, {b.edit(u"Edit9"_s, 300, u"Kartica pomocne knjige"_s)});
    // These three are built hidden and serve several reports: the openers give them captions and
    // ticks. The daily turnover turns the first into "Redni broj" and the second into its class 4
    // filter.
    QCheckBox* noAnalytics = b.check(u"CheckBox15"_s, u"Bez analitika"_s);
    QCheckBox* byPayment = b.check(u"CheckBox8"_s, u"po datumu plaaanja"_s);
    QCheckBox* codes = b.check(u"CheckBox18"_s, u"Šifra trans."_s);
    noAnalytics->hide();
    byPayment->hide();
    codes->hide();
    if (b.programBudget())
        b.row({}, {noAnalytics, byPayment, codes, b.check(u"CheckBox20"_s, u"isklj zaklj knj"_s)});
    else
        b.row({}, {noAnalytics, byPayment, codes});
    codeFilters(b, {u"Edit8"_s, u"Edit14"_s, u"Edit11"_s, u"Label15"_s, u"Edit15"_s, u"Edit16"_s, u"Edit45"_s},
                u"Evid.racun:"_s);
    // A hidden chooser whose button and last two edits the daily turnover shows by name when "Sve
    // promene" is cleared.
    b.userChooser(u"SpeedButton9"_s, u"Ind.Kor.:"_s, u"Edit37"_s, u"Edit27"_s, u"Edit29"_s, u"Label35"_s, true);
    b.indirectUsers(u"DBGrid2"_s, u"CheckBox2"_s, u"ComboBox2"_s, u"Edit2"_s, u"Panel3"_s, u"Label4"_s);
    b.accountRanges(u"Panel12"_s, {u"Edit33"_s, u"Edit31"_s, u"Edit30"_s}, {u"Edit36"_s, u"Edit35"_s, u"Edit34"_s});
    b.programGroup(u"GroupBox2"_s, u"cxLookupComboBox1"_s, u"cxLookupComboBox2"_s, u"cxLookupComboBox7"_s,
                   u"cxLookupComboBox8"_s);
    if (b.programBudget()) {
        QLabel* l = b.row(u"Stari projekat:"_s, {b.oldProjects(u"cxLookupComboBox13"_s)}, u"Label76"_s);
        l->hide();
        b.page()->findChild<QWidget*>(u"cxLookupComboBox13"_s)->hide();
        QPushButton* journal = b.button(u"Button3"_s, u"Dnevnik pomocne knjige"_s);
        // It has no work on this page (the journal's workbook is a menu
        // command of its own): shown, but not offered.
        journal->setEnabled(false);
        b.row({}, {journal});
    }
    QPushButton* excel = b.button(u"Button2"_s, u"Excel"_s);
    // Not every report on this page has an export, so the button waits for an opener to show it.
    excel->hide();
    // The export registered for the caption, with this page's values.
    QObject::connect(excel, &QPushButton::clicked, excel, [win] { win->exportToExcel(); });
    b.row({}, {excel});
    b.printButton(u"BitBtn10"_s);
    return b.page();
}

QWidget* page3(TIzvestajF& w)
{
    PageBuilder b(w, u"3"_s);
    b.row(u"Izveštaj: Bruto bilans"_s, {}, u"Label36"_s);
    // A balance is normally asked for up to one day, so the start date and its caption are hidden
    // until a report over a period shows them.
    QDateEdit* from = b.date(u"DateTimePicker7"_s);
    QLabel* fromLabel = b.row(u"...od:"_s, {from}, u"Label37"_s);
    from->hide();
    fromLabel->hide();
    b.row(u"...do (ukljucujuci i ovaj dan):"_s, {b.date(u"DateTimePicker10"_s)}, u"Label39"_s);
    b.row(u"Naslov:"_s, {b.edit(u"Edit10"_s, 300)}, u"Label40"_s);
    auto* digitsCaption = new QLabel(u"-cifrenim kontima"_s);
    digitsCaption->setObjectName(u"Label115"_s);
    // The caption and the text after the spin box form one sentence around the number: "Zakljucno
    // sa 6 -cifrenim kontima" by default.
    b.row(u"Zakljucno sa"_s, {b.digits(u"Edit32"_s, 6), digitsCaption}, u"Label41"_s);
    QWidget* sums = b.panel(u"Panel13"_s);
    b.row(u"Suma na"_s, {b.digits(u"Edit63"_s, 1), new QLabel(u"-cifrenim kontima"_s)}, u"Label42"_s, sums);
    b.row({}, {b.check(u"CheckBox11"_s, u"sa analitikama"_s), b.check(u"CheckBox12"_s, u"saldo (dug - potr)"_s)}, {},
          sums);
    sums->hide();
    b.accountRanges(u"Panel14"_s, {u"Edit65"_s, u"Edit66"_s, u"Edit67"_s}, {u"Edit68"_s, u"Edit69"_s, u"Edit70"_s},
                    {u"Label219"_s, u"Label220"_s, u"Label221"_s});
    QWidget* filters = b.panel(u"Panel10"_s);
    b.row(u"Izvor finansiranja:"_s, {b.edit(u"Edit20"_s, 60), b.edit(u"Edit21"_s, 40)}, {}, filters);
    QLineEdit* project = b.edit(u"Edit22"_s, 80);
    QLabel* projectLabel = b.row(u"Šifra projekta:"_s, {project}, u"Label49"_s, filters);
    // As in codeFilters, the edition with the program budget takes the project from the lookup
    // group below, and the edit is kept under its name.
    if (b.programBudget()) {
        project->hide();
        projectLabel->hide();
    }
    b.row(u"Podekonomska klasifikacija:"_s, {b.edit(u"Edit23"_s, 60)}, {}, filters);
    b.row(u"Funkcionalna klasifikacija:"_s, {b.edit(u"Edit24"_s, 60)}, {}, filters);
    b.row(u"Evidencioni racun:"_s, {b.edit(u"Edit44"_s, 80)}, {}, filters);
    if (b.programBudget()) {
        QLineEdit* old = b.edit(u"Edit47"_s, 80);
        QLabel* l = b.row(u"Stari proj.:"_s, {old}, u"Label78"_s, filters);
        old->hide();
        l->hide();
    }
    // The chooser is not hidden by itself here, because the whole panel is hidden below; showing
    // Panel10 brings it up with the other filters.
    b.userChooser(u"SpeedButton11"_s, u"Dir. i indir. kor.:"_s, u"Edit41"_s, u"Edit42"_s, u"Edit43"_s, u"Label50"_s,
                  false, filters);
    filters->hide();
    // An empty holder, kept under its name so that content can be placed in it and shown later.
    QWidget* progress = b.panel(u"Panel11"_s);
    progress->hide();
    QCheckBox* both = b.check(u"CheckBox10"_s, u"Zbirno pomocna i glavna knjiga"_s);
    QCheckBox* consolidated = b.check(u"CheckBox16"_s, u"Izvršena konsolidacija"_s);
    b.row({}, {both, consolidated});
    both->hide();
    consolidated->hide();
    // Which entry of the budget a statement's plan column is read from,
    // where the statement's opener says it.
    auto* planSource = new QLabel;
    planSource->setObjectName(u"PlanSource"_s);
    planSource->setWordWrap(true);
    b.row({}, {planSource});
    planSource->hide();
    b.indirectUsers(u"DBGrid4"_s, u"CheckBox3"_s, u"ComboBox3"_s, u"Edit3"_s, u"Panel4"_s, u"Label6"_s);
    b.programGroup(u"GroupBox1"_s, u"cxLookupComboBox3"_s, u"cxLookupComboBox4"_s, u"cxLookupComboBox5"_s,
                   u"cxLookupComboBox6"_s);
    if (b.programBudget())
        b.row({}, {b.check(u"CheckBox22"_s, u"isklj zaklj knj"_s)});
    b.printButton(u"BitBtn1"_s);
    return b.page();
}

/// The start picker's date is the end picker's earliest, the end's the
/// start's latest.
void coupleDates(QDateEdit* from, QDateEdit* to)
{
    // Moving the start past the end pushes the end along, since setMinimumDate raises a date that
    // is too early. That in turn moves the start's maximum, and the exchange stops because an
    // unchanged date emits no signal. In the other direction the start is held back: with the end
    // on 20 May it cannot go to 25 May until the end moves.
    QObject::connect(from, &QDateEdit::dateChanged, to, [to](QDate d) { to->setMinimumDate(d); });
    QObject::connect(to, &QDateEdit::dateChanged, from, [from](QDate d) { from->setMaximumDate(d); });
}

QWidget* page4(TIzvestajF& w)
{
    PageBuilder b(w, u"4"_s);
    b.row(u"Izveštaj:"_s, {}, u"Label1"_s);
    QDateEdit* from = b.date(u"DateTimePicker1"_s);
    QDateEdit* to = b.date(u"DateTimePicker2"_s);
    b.row(u"...od:"_s, {from}, u"Label2"_s);
    b.row(u"...do:"_s, {to}, u"Label3"_s);
    // Coupled after both pickers have today's date, so neither has a limit until one of them
    // changes.
    coupleDates(from, to);
    b.row(u"Naslov:"_s, {b.edit(u"Edit4"_s, 300)});
    // The list a report chooses from, with its prompt (shown by the openers that use it).
    auto* choicePrompt = new QLabel;
    choicePrompt->setObjectName(u"Label11"_s);
    choicePrompt->hide();
    b.add(choicePrompt);
    // UgVrste is the list it starts with; OpenContractPeriodReport puts in another model when a
    // report chooses from a different dataset.
    QTableView* kinds = b.grid(u"DBGrid8"_s, u"UgVrste"_s, u"Sifra"_s);
    kinds->hide();
    b.add(kinds);
    auto* kindsPrompt = new QLabel(u"Izaberite vrstu zahteva:"_s);
    kindsPrompt->setObjectName(u"Label24"_s);
    kindsPrompt->hide();
    b.add(kindsPrompt);
    auto* requestKinds = new QListWidget;
    requestKinds->setObjectName(u"ListView3"_s);
    requestKinds->setProperty("chooses", true);
    requestKinds->addItems({u"Zahtev za placanje bez preuzete obaveze"_s, u"Zahtev za placanje sa preuzetom obavezom"_s,
                            u"Zahtev za transfer sredstava"_s,
                            u"Otkazivanje zahteva za placanje i transfer sredstava"_s});
    requestKinds->setMaximumHeight(80);
    requestKinds->hide();
    b.add(requestKinds);
    b.groupKeys(u"ListView4"_s, u"ListView5"_s,
                {u"po indirektnom korisniku"_s, u"po ekonomskoj klasifikaciji"_s, u"po dokumentu"_s,
                 u"po dobavljacu"_s, u"po izvoru finan"_s, u"po podekonomskoj klas"_s, u"po podizvoru finan"_s,
                 u"po sifri projekta"_s, u"po ocekivanom datumu"_s, u"po datumu isplate"_s},
                {u"SpeedButton5"_s, u"SpeedButton6"_s, u"SpeedButton7"_s, u"SpeedButton8"_s},
                {std::pair{u"Label27"_s, u"Izaberite grupe za sumiranje:"_s},
                 std::pair{u"Label28"_s, u"Izabrane grupe:"_s}})
        ->hide();
    // Ticked here to agree with the fill(true) below; the toggled signal is connected after that
    // and would not report a difference.
    QCheckBox* unpaid = b.check(u"CheckBox7"_s, u"neplaceni"_s, true);
    auto* status = new QGroupBox(u"Status"_s);
    status->setObjectName(u"RadioGroup1"_s);
    auto* statusLayout = new QVBoxLayout(status);
    // The statuses offered depend on "neplaceni"; "zakljucani" is chosen.
    const auto fill = [status, statusLayout](bool unpaidOnly) {
        // Deleted at once, not with deleteLater, so that the old buttons are gone from the group
        // before the new ones come in and a reader does not find two sets.
        for (QRadioButton* r : status->findChildren<QRadioButton*>())
            delete r;
        // With "neplaceni" ticked there are four statuses; cleared, "placeni" comes first and
        // makes five. "zakljucani" thus moves from position 1 to 2, so the status has to be
        // identified by its text.
        QStringList items = {u"sravnjeni"_s, u"zakljucani"_s, u"validni"_s, u"nevalidni"_s};
        if (!unpaidOnly)
            items.prepend(u"placeni"_s);
        for (const QString& t : items) {
            auto* r = new QRadioButton(t, status);
            // Each refill selects "zakljucani" again, so toggling the box drops the status the
            // user had chosen.
            r->setChecked(t == u"zakljucani"_s);
            statusLayout->addWidget(r);
        }
    };
    fill(true);
    QObject::connect(unpaid, &QCheckBox::toggled, status, fill);
    // Named as in the request breakdown; the contract reports rename it "Zbirno" and clear it.
    QCheckBox* lines = b.check(u"CheckBox5"_s, u"sa transakcijama"_s, true);
    b.row({}, {status, unpaid, lines});
    status->hide();
    unpaid->hide();
    lines->hide();
    b.printButton(u"BitBtn2"_s);
    return b.page();
}

QWidget* page5(TIzvestajF& w)
{
    PageBuilder b(w, u"5"_s);
    b.row(u"Izveštaj: Specifikacija finansijskog prometa"_s, {}, u"Label20"_s);
    // The numbers run against the order on the page: DateTimePicker4 is the start and
    // DateTimePicker3 the end. Unlike on page 4, the two do not limit each other.
    QDateEdit* from = b.date(u"DateTimePicker4"_s);
    QDateEdit* to = b.date(u"DateTimePicker3"_s);
    b.row(u"...od:"_s, {from}, u"Label21"_s);
    b.row(u"...na dan (ukljucujuci i ovaj dan):"_s, {to}, u"Label22"_s);
    // No list captions are given, so the lists stand in the first row of their holder, which gets
    // the name "ListView1Panel".
    b.groupKeys(u"ListView1"_s, u"ListView2"_s,
                {u"Ekonomska klasifikacija"_s, u"Funkcionalna klasifikacija"_s, u"Izvor finansiranja"_s,
                 u"Sifra projekta"_s, u"Podekonomska klasifikacija"_s, u"Podizvor finansiranja"_s,
                 u"Indirektni korisnik"_s, u"Datum"_s, u"Broj zahteva"_s},
                {u"SpeedButton1"_s, u"SpeedButton2"_s, u"SpeedButton3"_s, u"SpeedButton4"_s});
    b.row({}, {b.check(u"CheckBox6"_s, u"sa transakcijama"_s, true)});
    // The combo here is ComboBox5, the name for which indirectUsers keeps the typed search when
    // the field changes.
    b.indirectUsers(u"DBGrid5"_s, u"CheckBox4"_s, u"ComboBox5"_s, u"Edit12"_s, u"Panel5"_s, u"Label19"_s);
    b.printButton(u"Button1"_s);
    return b.page();
}

QWidget* page6(TIzvestajF& w)
{
    PageBuilder b(w, u"6"_s);
    b.row(u"Izveštaj: Razlike posle konsolidacije"_s, {}, u"Label60"_s);
    // The list of users stands directly on the page here, with no panel, search or "svi korisnici"
    // box as on the other pages.
    b.add(b.grid(u"DBGrid7"_s, u"MyIndirKorisnici"_s, u"Sifra"_s));
    QDateEdit* from = b.date(u"DateTimePicker5"_s);
    QDateEdit* to = b.date(u"DateTimePicker6"_s);
    QLabel* l1 = b.row(u"od.."_s, {from}, u"Label61"_s);
    QLabel* l2 = b.row(u"...do (ukljucujuci i ovaj dan):"_s, {to}, u"Label62"_s);
    // Both rows were given captions, so the two labels are not null and can be hidden with their
    // pickers.
    for (QWidget* x : std::initializer_list<QWidget*>{from, to, l1, l2})
        x->hide();
    b.panel(u"Panel9"_s)->hide();
    QCheckBox* summary = b.check(u"CheckBox13"_s, u"zbirno"_s);
    b.row({}, {summary});
    summary->hide();
    b.printButton(u"BitBtn3"_s);
    return b.page();
}

} // namespace

// This chooses wording only. Pages 0 and 1 pass programBudget() as `inclusive`, so the caption has
// to agree with how the reports of that edition treat the end date.
QString EndDateCaption(const QString& page, bool inclusive)
{
    if (page == u"0"_s)
        return inclusive ? u"...do (ukljueujuai i ovaj dan):"_s : u"...do (neukljueujuai i ovaj dan):"_s;
    return inclusive ? u"...do (ukljucujuci i ovaj dan):"_s : u"...do (neukljucujuci i ovaj dan):"_s;
}

QWidget* BuildReportPage(TIzvestajF& window, const QString& name)
{
    if (name == u"0"_s)
        return page0(window);
    if (name == u"1"_s)
        return page1(window);
    if (name == u"3"_s)
        return page3(window);
    if (name == u"4"_s)
        return page4(window);
    if (name == u"5"_s)
        return page5(window);
    if (name == u"6"_s)
        return page6(window);
    // There is no page "2"; that or another unknown name gives null, which the caller has to
    // handle.
    return nullptr;
}

} // namespace ledger
