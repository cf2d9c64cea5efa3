/*
 * Builds one dialog that lists, searches, edits and picks rows of a code list; the window title,
 * compared as exact text in many methods, decides which rules apply. The constructor creates the
 * widgets, then configure chooses a page, attaches a dataset through setList and prepares the
 * search. From then on the dataset's signals drive stateChanged and dataChanged, which lock, fill
 * and relabel the controls, while button clicks run their commands through runSafely. runLookup
 * opens a second window of the same class as a picker, which hands its choice back through
 * ChosenKey and the other Chosen members. The last kind and filter of the analytics list live in
 * the EditorContext, outside the window.
 */
#include "codelists/Univer1F.h"
#include "codelists/CardColumns.h"
#include "codelists/CodeLists.h"
#include "codelists/EditorContext.h"
#include "codelists/PersonChecks.h"
#include "codelists/Univer1Pages.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FirstField.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/RequiredCaption.h"
#include "platform/ui/ScrollingPage.h"
#include "shell/ColumnFilter.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"
#include "shell/SortOrder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

// The box is bound to a field name only; its dataset arrives later, when setList goes through the
// pages. An empty field name is allowed and leaves the binding to applyExtras.
ui::DbLineEdit* dbEdit(const QString& name, const QString& field, QWidget* parent)
{
    auto* edit = new ui::DbLineEdit(parent);
    edit->setObjectName(name);
    edit->setDataField(field);
    return edit;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Insert and Edit both count as editing. A null dataset counts as not editing, so callers may pass
// list_ before a list is attached.
bool isEditing(const db::Dataset* ds)
{
    if (!ds)
        return false;
    const auto s = ds->state();
    return s == db::Dataset::State::Insert || s == db::Dataset::State::Edit;
}

// BitBtn3Click compares the window title with these texts letter by letter, so a title changed
// elsewhere has to be changed here too, or the person checks no longer run for it.
const QString kScholarTitles[] = {u"Popis stipendista (ucenici)"_s, u"Popis stipendista (studenti)"_s,
                                  u"Popis stipendista (sportisti)"_s};

} // namespace

// The build steps depend on each other: buildGrid adds its tabs to PageControl1 and creates
// Notebook1, and buildPages fills Notebook1, so this order has to stay. No list is attached yet;
// list_ is still null during the whole constructor.
TUniver1F::TUniver1F(shell::TPodaciF& podaci, const edition::Policy& policy, const QString& title, QWidget* parent)
    : QDialog(parent), podaci_(podaci), edition_(policy)
{
    setObjectName(u"Univer1F"_s);
    setWindowTitle(title);
    QFont f(u"Verdana"_s);
    f.setPointSize(8);
    setFont(f);
    resize(436, 353);
    move(0, 100);

    // A pointer into the shared context, not a copy: what Edit1Change and afterClose write here is
    // what showAnalyticsView reads in a window opened later.
    analytics = &EditorContext::of(podaci_).analytics;
    // Default way from a module and a dataset name to a dataset. A name given without a module
    // arrives with an empty module, which also differs from "PodaciF", so the window's own list is
    // tried first and podaci_ second.
    findDataset = [this](const QString& module, const QString& name) -> db::Dataset* {
        // Another data module's list is the one this window shows when the
        // names agree (the employees of the payroll module, the advances).
        if (module != u"PodaciF"_s && list_ && list_->componentName().compare(name, Qt::CaseInsensitive) == 0)
            return list_.data();
        return podaci_.dataset(name);
    };
    // The picker factory keeps this pointer and follows it when a lookup button is pressed, so the
    // policy has to live as long as the window.
    const edition::Policy* p = &policy;
    // The new window gets its title at once because its constructor and configure already choose
    // by it. It has no parent; the unique_ptr in runLookup owns it.
    createPicker = [this, p](const QString& pickerTitle) {
        return std::make_unique<TUniver1F>(podaci_, *p, pickerTitle);
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    buildSearchBar();
    root->addWidget(Panel3);
    buildButtons();
    root->addWidget(Panel1);
    EmptyHint = label(u"EmptyHint"_s, {}, this);
    EmptyHint->setWordWrap(true);
    EmptyHint->setVisible(false);
    root->addWidget(EmptyHint);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    auto* p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    auto* topRight = new QHBoxLayout;
    Label16 = label(u"Label16"_s, {}, Panel2);
    Label16->setVisible(false);
    topRight->addWidget(Label16);
    topRight->addStretch();
    CheckBox1 = new QCheckBox(u"Prikaz samo analitickih konta"_s, Panel2);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    // Checked even while hidden: Edit1Change passes this state to BuildSearchFilter whether or not
    // the box can be seen.
    CheckBox1->setChecked(true);
    CheckBox1->setVisible(false);
    topRight->addWidget(CheckBox1);
    ElEdit1 = new QLineEdit(Panel2);
    ElEdit1->setObjectName(u"ElEdit1"_s);
    ElEdit1->setReadOnly(true);
    ElEdit1->setVisible(false);
    topRight->addWidget(ElEdit1);
    p2->addLayout(topRight);
    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(u"PageControl1"_s);
    p2->addWidget(PageControl1);
    root->addWidget(Panel2, 1);
    buildGrid();
    buildPages();
    buildActions();

    // clicked comes from the user's click and not from setChecked, so setting the box in code
    // starts no search.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Edit1Change(); });
    PageControl1->setCurrentIndex(0);
    // With no list editing() is false, so this puts the controls into their browsing state before
    // the first dataset signal.
    stateChanged();
}

TUniver1F::~TUniver1F() = default;

// --- building -----------------------------------------------------------------------------

void TUniver1F::buildSearchBar()
{
    // The search bar holds two inputs in the same place: Edit1 for typed text and ComboBox2 for
    // the kind of analytics. ComboBox1Change and ComboBox2Change swap them, so normally one of the
    // two is visible.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* h = new QHBoxLayout(Panel3);
    h->setContentsMargins(0, 0, 0, 0);
    Label1 = label(u"Label1"_s, u"Traži:"_s, Panel3);
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setToolTip(u"Polje po kojem se pretrazuje baza podataka"_s);
    // A first entry that stays until setSearchColumns replaces the whole list.
    ComboBox1->addItem(u"Korisnicko ime"_s);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"U oznacenom polju trazi se ovde ukucani tekst"_s);
    ComboBox2 = new QComboBox(Panel3);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->addItems(AnalyticsKindCaptions());
    ComboBox2->setVisible(false);
    h->addWidget(Label1);
    h->addWidget(ComboBox1);
    h->addWidget(Edit1, 1);
    h->addWidget(ComboBox2, 1);
    // textChanged is also sent when code changes the text. BitBtn1Click, ComboBox1Change and
    // afterClose use this: clearing a filled box runs the search again with empty text. Clearing a
    // box that is already empty sends nothing.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { runSafely([this] { Edit1Change(); }); });
    // activated reports the user's choice and not setCurrentIndex, so the handlers below may set
    // either combo box without calling themselves again.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runSafely([this] { ComboBox1Change(); }); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { runSafely([this] { ComboBox2Change(); }); });
}

void TUniver1F::buildButtons()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    // The buttons get a function instead of a dataset, because setList may replace list_ after
    // they are built.
    ui::recordButtons(Panel1, bar, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn8},
                      [this] { return list_.data(); });
    BitBtn8->setToolTip(u"Prenos trenutnog zapisa u odgovarajuce polje"_s);
    DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, Panel1, [this] { return list_.data(); },
                                       [this](const std::function<void()>& move) { runSafely(move); });
    bar->addWidget(DBNavigator1);
    bar->addStretch();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runSafely([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runSafely([this] { BitBtn2Click(); }); });
    // A line edit that loses the focus sends editingFinished, so for DBEdit1 codeFieldExit runs
    // before the save and can still affect the record being stored.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // A value still being typed goes into the record first.
        if (QWidget* w = focusWidget())
            w->clearFocus();
        runSafely([this] { BitBtn3Click(); });
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runSafely([this] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runSafely([this] { BitBtn5Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    // The result comes out of the lambda through known. If the transfer throws, runSafely shows
    // the error, known stays false and the window stays open with its selection.
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        bool known = false;
        runSafely([&] { known = BitBtn8Click(); });
        if (known)
            accept();
    });
}

// The tabs are addressed by position elsewhere: 0 is the table and 1 the single record.
// BitBtn1Click and BitBtn2Click switch to 1 and showAnalyticsView hides 1, so a tab added before
// them would break these calls.
void TUniver1F::buildGrid()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* l1 = new QVBoxLayout(TabSheet1);
    l1->setContentsMargins(0, 0, 0, 0);
    // The selected cell: background EAEAEA, black text.
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, TabSheet1,
                             {.rowIndicator = false, .stretchLastColumn = false, .greySelection = true});
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    l1->addWidget(DBGrid1);
    PageControl1->addTab(TabSheet1, u"Tabelarni prikaz"_s);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runSafely([&] { DBGrid1TitleClick(column); }); });
    // PopupMenu1 does not exist yet at this point. The lambda reads the member at the moment of
    // the click, after buildActions has created the menu.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    auto* l2 = new QVBoxLayout(TabSheet2);
    l2->setContentsMargins(0, 0, 0, 0);
    Notebook1 = new QStackedWidget(TabSheet2);
    Notebook1->setObjectName(u"Notebook1"_s);
    // A page with a grid under its fields scrolls in a low window.
    l2->addWidget(new ui::ScrollingPage(Notebook1, TabSheet2));
    PageControl1->addTab(TabSheet2, u"Pojedinacni prikaz"_s);
}

// Creates one page for each caption the edition names and registers it in pages_. A page the
// edition lacks is simply absent there, which is why code that reaches for "PB" or "3" tests its
// result for null.
void TUniver1F::buildPages()
{
    const auto lookup = [this](const QString& handler) { runSafely([&] { runLookup(handler); }); };
    for (const QString& caption : edition_.pages()) {
        QWidget* page = nullptr;
        if (caption == u"2"_s)
            page = buildPage2();
        else if (caption == u"3"_s)
            page = buildPage3();
        else if (caption == u"PB"_s)
            page = buildPlanPage();
        else
            page = univer1::buildFramePage(caption, edition_, lookup);
        page->setObjectName(caption);
        Notebook1->addWidget(page);
        pages_.insert(caption, page);
        // Combo boxes without a data field property do not belong to the record and are left out.
        // For the others the user's choice is stored into list_ as it is at that moment; values
        // set by showComboValue do not come back here, since they send no activated.
        for (QComboBox* combo : page->findChildren<QComboBox*>()) {
            if (combo->property(univer1::kDataField).isNull())
                continue;
            connect(combo, &QComboBox::activated, this,
                    [this, combo] { runSafely([&] { univer1::storeComboValue(combo, list_); }); });
        }
    }
    // The starting page. list_ is still null, so setPage shows it without calling dataChanged.
    setPage(u"2"_s);
}

// The general page, shared by many lists. It creates more boxes than one list needs; applyExtras
// then hides, relabels and rebinds them, so the field names given here are starting values. Object
// names have to stay as they are, because applyExtras, dataChanged and BitBtn1Click find the boxes
// by them.
QWidget* TUniver1F::buildPage2()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* codes = new QHBoxLayout;
    auto* e1 = dbEdit(u"DBEdit1"_s, u"SifraGla"_s, page);
    auto* e2 = dbEdit(u"DBEdit2"_s, u"SifraSuf"_s, page);
    auto* e3 = dbEdit(u"DBEdit3"_s, u"Sifra"_s, page);
    // The whole code is shown but not typed: the user enters it in SifraGla and SifraSuf, which
    // syncCodeEdits unlocks for a new record.
    e3->setFieldReadOnly(true);
    e3->setProperty("infoColour", true);
    codes->addWidget(e1);
    codes->addWidget(e2);
    codes->addWidget(e3);
    form->addRow(label(u"Label2"_s, u"Šifra:"_s, page), codes);
    form->addRow(label(u"Label4"_s, u"Naziv:"_s, page), dbEdit(u"DBEdit4"_s, u"Naziv"_s, page));
    // Beside DBEdit5 and DBEdit10, the name of what a page shows in them as
    // a code (hidden where they hold no code).
    auto nameBeside = [&](const QString& name) {
        auto* e = dbEdit(name, QString(), page);
        e->setFieldReadOnly(true);
        e->setProperty("infoColour", true);
        e->setVisible(false);
        return e;
    };
    auto* extra5 = new QHBoxLayout;
    extra5->addWidget(dbEdit(u"DBEdit5"_s, u"SrkNaziv"_s, page));
    extra5->addWidget(nameBeside(u"DBEdit5Naziv"_s), 1);
    form->addRow(label(u"Label11"_s, u"Skraceni naziv:"_s, page), extra5);
    auto* extra10 = new QHBoxLayout;
    // This box and DBEdit11 start without a field; they mean nothing until applyExtras binds them
    // for the list in question.
    extra10->addWidget(dbEdit(u"DBEdit10"_s, {}, page));
    extra10->addWidget(nameBeside(u"DBEdit10Naziv"_s), 1);
    auto* speed1 = new QToolButton(page);
    speed1->setObjectName(u"SpeedButton1"_s);
    speed1->setText(u"..."_s);
    // The handler name is the key runLookup uses, together with the window title, to find what the
    // button picks. The same button can therefore open different lists in different windows.
    speed1->setProperty(univer1::kHandler, u"SpeedButton1Click"_s);
    extra10->addWidget(speed1);
    form->addRow(label(u"Label12"_s, {}, page), extra10);
    form->addRow(label(u"Label13"_s, {}, page), dbEdit(u"DBEdit11"_s, {}, page));
    auto* payment = new QComboBox(page);
    payment->setObjectName(u"cxDBLookupComboBox1"_s);
    payment->setProperty(univer1::kDataField, u"strSifraPlac_Sifra"_s);
    payment->setProperty(univer1::kListSource, u"SifPl_LookUp"_s);
    form->addRow(label(u"Label20"_s, u"Šifra plaćanja:"_s, page), payment);
    // The hook is tested when the signal comes, not here, so it may be assigned after the window
    // is built.
    connect(e1, &ui::DbLineEdit::editingFinished, this, [this] {
        if (codeFieldExit)
            runSafely([this] { codeFieldExit(*this); });
    });
    connect(speed1, &QToolButton::clicked, this, [this] { runSafely([this] { runLookup(u"SpeedButton1Click"_s); }); });

    // Panel4: the VAT accounts of the cost categories and the purposes.
    auto* panel4 = new QGroupBox(page);
    panel4->setObjectName(u"Panel4"_s);
    auto* p4 = new QFormLayout(panel4);
    auto* konto1Row = new QHBoxLayout;
    konto1Row->addWidget(dbEdit(u"Konto1"_s, u"Konto1"_s, panel4));
    // The account's name, where a page shows an account in Konto1.
    auto* konto1Name = dbEdit(u"Konto1Naziv"_s, QString(), panel4);
    konto1Name->setFieldReadOnly(true);
    konto1Name->setVisible(false);
    konto1Row->addWidget(konto1Name, 1);
    auto* speed2 = new QToolButton(panel4);
    speed2->setObjectName(u"SpeedButton2"_s);
    speed2->setText(u"..."_s);
    speed2->setProperty(univer1::kHandler, u"SpeedButton2Click"_s);
    konto1Row->addWidget(speed2);
    connect(speed2, &QToolButton::clicked, this, [this] { runSafely([this] { runLookup(u"SpeedButton2Click"_s); }); });
    p4->addRow(label(u"LabelKonto1"_s, u"Konto PDV (opšta stopa):"_s, panel4), konto1Row);
    p4->addRow(label(u"LabelKonto2"_s, u"Konto PDV (posebna stopa):"_s, panel4), dbEdit(u"Konto2"_s, u"Konto2"_s, panel4));
    p4->addRow(label(u"LabelKonto3"_s, u"Konto PDV (nadoknade):"_s, panel4), dbEdit(u"Konto3"_s, u"Konto3"_s, panel4));
    auto* prekidac = new ui::TJRDBCheckBoxMySQL(panel4);
    prekidac->setObjectName(u"JRDBCheckBoxMySQL2"_s);
    prekidac->setText(u"Konta za PDV"_s);
    prekidac->setDataField(u"Prekidac"_s);
    p4->addRow(prekidac);
    // What the cost categories' "Porez" means for the calculation.
    auto* taxHint = new QLabel(panel4);
    taxHint->setObjectName(u"LabelPorezHint"_s);
    taxHint->setWordWrap(true);
    taxHint->setVisible(false);
    p4->addRow(taxHint);
    // For the cost categories this box is the tax switch and Konto2 is bound to the non-taxable
    // amount M1. Switching the tax off hides the amount and also empties it, so that a hidden
    // value is not saved with the record. The title is tested at the click because other lists use
    // the same box for something else.
    connect(prekidac, &QCheckBox::clicked, this, [this, prekidac] {
        if (title() != u"Popis kategorija naknada troskova"_s)
            return;
        auto* konto2 = control<ui::DbLineEdit>(u"2"_s, u"Konto2"_s);
        pageLabel(u"LabelKonto2"_s)->setVisible(prekidac->isChecked());
        konto2->setVisible(prekidac->isChecked());
        showCategoryTaxHint(prekidac->isChecked());
        if (!prekidac->isChecked()) {
            konto2->clear();
            // The box was emptied above, but the field is cleared only during an insert or edit,
            // when the record may be changed.
            if (db::Field* f = konto2->field(); f && isEditing(list_))
                f->clear();
        }
    });
    auto* kategorija = new QComboBox(panel4);
    kategorija->setObjectName(u"Kategorija"_s);
    kategorija->setProperty(univer1::kDataField, u"kategorija"_s);
    // dataChanged and showCategoryTaxHint compare the kategorija field with "devizne dnevnice" and
    // "privatni automobil", so these texts work as values and not just as captions.
    kategorija->addItems({u"javni prevoz"_s, u"sl. put u zemlji"_s, u"privatni automobil"_s, u"devizne dnevnice"_s});
    p4->addRow(label(u"LabelKategorija"_s, u"Kategorija:"_s, panel4), kategorija);
    // In other editions this check box is never created; applyExtras therefore tests for null
    // before showing it.
    if (edition_.programBudget()) {
        auto* upl = new ui::TJRDBCheckBoxMySQL(panel4);
        upl->setObjectName(u"JRDBCheckBoxMySQL4"_s);
        upl->setText(u"Uplata na racun lica"_s);
        upl->setDataField(u"blnUplVrsta"_s);
        upl->setVisible(false);
        p4->addRow(upl);
    }
    form->addRow(panel4);
    if (edition_.programBudget()) {
        // Panel5: the period of a plan kept in a generic list.
        auto* panel5 = new QWidget(page);
        panel5->setObjectName(u"Panel5"_s);
        auto* p5 = new QHBoxLayout(panel5);
        p5->addWidget(label(u"LabelPeriod"_s, u"za period od"_s, panel5));
        p5->addWidget(dbEdit(u"cxDBSpinEdit1"_s, u"intPeriodPocetak"_s, panel5));
        p5->addWidget(label(u"LabelDo"_s, u"do"_s, panel5));
        p5->addWidget(dbEdit(u"cxDBSpinEdit2"_s, u"intPeriodKraj"_s, panel5));
        panel5->setVisible(false);
        form->addRow(panel5);
    }
    return page;
}

// The page for user accounts. Its three buttons hand over to hooks given from outside; a button
// whose hook is not set does nothing when pressed.
QWidget* TUniver1F::buildPage3()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(u"Ime i prezime:"_s, dbEdit(u"ImeIprezimeKorisnika"_s, u"ImeIprezimeKorisnika"_s, page));
    form->addRow(u"Korisničko ime:"_s, dbEdit(u"KorisnickoIme"_s, u"KorisnickoIme"_s, page));
    auto* sifra1 = dbEdit(u"Sifra1"_s, u"Sifra1"_s, page);
    sifra1->setFieldReadOnly(true);
    sifra1->setProperty("infoColour", true);
    form->addRow(u"Šifra:"_s, sifra1);
    form->addRow(u"Poslednje logovanje:"_s, dbEdit(u"PoslednjiDatumLogovanja"_s, u"PoslednjiDatumLogovanja"_s, page));
    auto* rola = new QComboBox(page);
    rola->setObjectName(u"Rola"_s);
    rola->setProperty(univer1::kDataField, u"Rola"_s);
    rola->addItems({u"administrator"_s, u"operativa"_s, u"gost"_s});
    form->addRow(u"Rola:"_s, rola);
    form->addRow(u"Prefiks kod broja zahteva:"_s, dbEdit(u"BrZaht"_s, u"BrZaht"_s, page));
    auto* own = new ui::TJRDBCheckBoxMySQL(page);
    own->setObjectName(u"SamoSvoje"_s);
    own->setText(u"Samo svoje"_s);
    own->setDataField(u"SamoSvoje"_s);
    form->addRow(own);
    if (edition_.programBudget()) {
        auto* super = new ui::TJRDBCheckBoxMySQL(page);
        super->setObjectName(u"JRDBCheckBoxMySQL3"_s);
        super->setText(u"super administrator"_s);
        super->setDataField(u"blnSuperAdministrator"_s);
        form->addRow(super);
    }
    auto* buttons = new QHBoxLayout;
    auto* b1 = ui::formButton(u"Button1"_s, u"Prava pristupa"_s, page);
    auto* b2 = ui::formButton(u"Button2"_s, u"Promena šifre"_s, page);
    auto* b7 = ui::formButton(u"BitBtn7"_s, u"Definisi dozvole po roli"_s, page);
    for (QPushButton* b : {b1, b2, b7}) {
        // Disabled from the start. stateChanged enables them when the record is being edited and
        // the session belongs to an administrator, and disables them again after saving or
        // cancelling.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    form->addRow(buttons);
    connect(b1, &QPushButton::clicked, this, [this] { if (userRights) runSafely([this] { userRights(*this); }); });
    connect(b2, &QPushButton::clicked, this,
            [this] { if (changePassword) runSafely([this] { changePassword(*this); }); });
    connect(b7, &QPushButton::clicked, this, [this] { if (roleRights) runSafely([this] { roleRights(*this); }); });
    return page;
}

// The page for program budget plans: the plan's own fields above, its lines in a grid below. The
// fields belong to list_, while the grid shows another dataset, so setList rebinds the boxes but
// leaves the grid alone.
QWidget* TUniver1F::buildPlanPage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* header = new QFormLayout;
    auto* codes = new QHBoxLayout;
    codes->addWidget(dbEdit(u"cxDBTextEdit1"_s, u"SifraGla"_s, page));
    codes->addWidget(dbEdit(u"cxDBTextEdit2"_s, u"SifraSuf"_s, page));
    auto* composed = dbEdit(u"cxDBTextEdit3"_s, u"Sifra"_s, page);
    composed->setFieldReadOnly(true);
    composed->setStyleSheet(u"QLineEdit:disabled, QLineEdit[readOnly=\"true\"] { background: #A6CAF0; }"_s);
    codes->addWidget(composed);
    header->addRow(u"Sifra:"_s, codes);
    header->addRow(u"Naziv:"_s, dbEdit(u"cxDBTextEdit4"_s, u"Naziv"_s, page));
    auto* period = new QHBoxLayout;
    auto* from = dbEdit(u"cxDBSpinEdit3"_s, u"intPeriodPocetak"_s, page);
    auto* to = dbEdit(u"cxDBSpinEdit4"_s, u"intPeriodKraj"_s, page);
    from->setProperty("range", u"2014-2024"_s);
    to->setProperty("range", u"2014-2024"_s);
    period->addWidget(from);
    period->addWidget(new QLabel(u"do"_s, page));
    period->addWidget(to);
    header->addRow(u"za period od "_s, period);
    auto* level = new QHBoxLayout;
    auto* nivo = dbEdit(u"cxDBSpinEdit5"_s, u"intRashodiNivo"_s, page);
    nivo->setProperty("range", u"4-6"_s);
    level->addWidget(nivo);
    level->addWidget(new QLabel(u"-ocifrenom nivou"_s, page));
    header->addRow(u"Rashodi se unose na "_s, level);
    v->addLayout(header);
    auto* buttons = new QHBoxLayout;
    auto* b1 = ui::formButton(u"cxButton1"_s, u"Odaberi programske aktivnosti i projekte"_s, page);
    auto* b2 = ui::formButton(u"cxButton2"_s, u"Dodaj programsku aktivnost ili projekat"_s, page);
    buttons->addWidget(b1);
    buttons->addWidget(b2);
    v->addLayout(buttons);
    connect(b1, &QPushButton::clicked, this, [this] { runSafely([this] { cxButton1Click(); }); });
    connect(b2, &QPushButton::clicked, this, [this] { runSafely([this] { cxButton2Click(); }); });
    auto* panel6 = new QWidget(page);
    // BitBtn1Click hides this panel by name for a new plan, and planLines shows it again once the
    // plan is stored.
    panel6->setObjectName(u"Panel6"_s);
    auto* p6 = new QVBoxLayout(panel6);
    p6->setContentsMargins(0, 0, 0, 0);
    QTableView* grid = ui::recordGrid(u"cxGrid1"_s, panel6, {.singleSelection = false, .rowIndicator = false});
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // When this dataset is not there, the grid stays empty without a model. Otherwise the model
    // belongs to the grid and is deleted with it.
    if (db::Dataset* lines = podaci_.dataset(u"tabPB_Sifarnik"_s)) {
        auto* model = new ui::DatasetModel(lines, grid);
        grid->setModel(model);
        ui::fitColumns(grid);
        ui::showOnlyColumns(grid, model, {u"Program"_s, u"FK"_s, u"PA"_s, u"PR"_s});
    }
    p6->addWidget(grid);
    v->addWidget(panel6, 1);
    return page;
}

void TUniver1F::buildActions()
{
    // Creates an action and stores it in the given member. The shortcut works while the focus is
    // inside this window, so several open lists can use the same keys side by side. addAction is
    // needed as well: a shortcut is heard only through a widget that carries the action. The
    // command is copied into the connection, as the argument is gone after the call.
    auto action = [this](QAction*& a, const QString& name, const QString& text, const QKeySequence& key,
                         const std::function<void()>& run) {
        a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, run] { runSafely(run); });
        addAction(a);
    };
    action(refresh, u"refresh"_s, u"Osveži"_s, QKeySequence(Qt::Key_F12), [this] { refreshExecute(); });
    action(Order, u"Order"_s, u"Sortiranje zahteva po zeljenom polju"_s, QKeySequence(Qt::CTRL | Qt::Key_O),
           [this] { OrderExecute(); });
    action(shema, u"shema"_s, u"Shema (vezana za kontni plan)"_s, QKeySequence(Qt::CTRL | Qt::Key_S),
           [this] { shemaExecute(); });
    action(ispis, u"ispis"_s, u"Ispis sifarnika"_s, QKeySequence(Qt::Key_F10),
           [this] { if (printList) printList(*this); });
    action(ExpExcel, u"ExpExcel"_s, u"Izvoz u Excel"_s, QKeySequence(Qt::CTRL | Qt::Key_E),
           [this] { if (exportExcel) exportExcel(*this); });
    action(Action1, u"Action1"_s, u"IzvUg"_s, QKeySequence(Qt::CTRL | Qt::Key_I),
           [this] { if (personContractPayments) personContractPayments(*this); });
    // Offered by the persons under contract only, so that the program's
    // Ctrl+I (the history) works in every other list.
    Action1->setEnabled(title() == u"Sifrarnik angazovanih lica po ugovoru"_s);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(ispis);
    PopupMenu1->addAction(refresh);
    PopupMenu1->addAction(Order);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(shema);
}

// --- configuration -------------------------------------------------------------------------

QWidget* TUniver1F::notebookPage(const QString& caption) const
{
    // An unknown caption gives null and no error; the lists and editions differ in the pages they
    // have.
    return pages_.value(caption, nullptr);
}

// Boxes exist on page "2" for the numbers 1 to 5, 10 and 11. The number becomes part of the object
// name: 5 looks for "DBEdit5".
ui::DbLineEdit* TUniver1F::DBEdit(int n) const
{
    return control<ui::DbLineEdit>(u"2"_s, u"DBEdit%1"_s.arg(n));
}

QLabel* TUniver1F::pageLabel(const QString& name) const
{
    return control<QLabel>(u"2"_s, name);
}

// An unknown caption changes nothing and returns false, so the page shown before stays. page_ has
// to be set before dataChanged, which fills the combo boxes of that page alone.
bool TUniver1F::setPage(const QString& caption)
{
    QWidget* p = notebookPage(caption);
    if (!p)
        return false;
    Notebook1->setCurrentWidget(p);
    page_ = caption;
    if (list_)
        dataChanged();
    return true;
}

// Replaces the list behind the whole window: it first detaches the signals and the model of the
// old list, then attaches the new one to the grid and the pages. A null dataset is allowed and
// leaves an empty window.
void TUniver1F::setList(db::Dataset* dataset)
{
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    // The connection made by keepSelectionOnRecord is kept apart and has to be cut separately.
    disconnect(listScrolled_);
    list_ = dataset;
    // A Qt view makes a new selection model for each model and does not delete the previous one.
    // It is remembered here, released by setModel and deleted afterwards; deleting it first would
    // leave the grid with a dangling pointer.
    QItemSelectionModel* oldSelection = DBGrid1->selectionModel();
    DBGrid1->setModel(nullptr);
    delete oldSelection;
    delete model_;
    model_ = nullptr;
    if (dataset) {
        model_ = new ui::DatasetModel(dataset, DBGrid1);
        DBGrid1->setModel(model_);
        ui::hideInternalColumns(DBGrid1, model_);
        ui::fitColumns(DBGrid1);
        // The current row is the dataset's, both ways.
        ui::followSelection(DBGrid1, model_, [this](const std::function<void()>& command) { runSafely(command); });
        // A change of state locks or unlocks controls, while a changed, scrolled or reloaded
        // record changes what is displayed. stateChanged and dataChanged are kept apart for that
        // reason.
        connect(dataset, &db::Dataset::stateChanged, this, [this] { stateChanged(); });
        connect(dataset, &db::Dataset::recordChanged, this, [this] { dataChanged(); });
        connect(dataset, &db::Dataset::scrolled, this, [this] { dataChanged(); });
        connect(dataset, &db::Dataset::rowsReset, this, [this] { dataChanged(); });
        listScrolled_ = ui::keepSelectionOnRecord(DBGrid1, model_);
    }
    // The boxes of the hidden pages are bound too, so setPage can switch pages later without
    // attaching the list again.
    for (QWidget* page : std::as_const(pages_)) {
        for (ui::DbLineEdit* e : page->findChildren<ui::DbLineEdit*>())
            e->setDataSource(dataset);
        for (ui::TJRDBCheckBoxMySQL* c : page->findChildren<ui::TJRDBCheckBoxMySQL*>())
            c->setDataSource(dataset);
    }
    // These calls bring the controls into line with the state the dataset already has when it is
    // attached, without waiting for its next signal.
    stateChanged();
    dataChanged();
    ui::updateDatasetButtons(this);
}

// With no columns the index is -1, and Edit1Change then passes an empty column name to the search.
void TUniver1F::setSearchColumns(const QStringList& columns, int selected)
{
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(columns);
    ComboBox1->setCurrentIndex(columns.isEmpty() ? -1 : selected);
}

// Fits page "2" to one kind of list. It first hides the optional boxes, then the branch for the
// given name shows and binds those it needs; an unknown or empty name leaves them hidden. The
// start resets visibility but not texts, fields or the parts hidden inside Panel4, so a window
// should keep one name for its lifetime.
void TUniver1F::applyExtras(const QString& extras)
{
    struct Slot {
        QString label, edit, labelText, field;
        bool readOnly = false;
    };
    // Binds a box again and shows it with its label. readOnly is set each time, also to false, so
    // that an earlier use of the same box does not keep it locked.
    auto show = [this](const Slot& s) {
        QLabel* l = pageLabel(s.label);
        auto* e = control<ui::DbLineEdit>(u"2"_s, s.edit);
        l->setText(s.labelText);
        l->setVisible(true);
        e->setDataField(s.field);
        e->setFieldReadOnly(s.readOnly);
        e->setVisible(true);
    };
    for (const auto& [l, e] : {std::pair{u"Label11"_s, u"DBEdit5"_s}, {u"Label12"_s, u"DBEdit10"_s},
                               {u"Label13"_s, u"DBEdit11"_s}, {u"Label20"_s, u"cxDBLookupComboBox1"_s}}) {
        pageLabel(l)->setVisible(false);
        control(u"2"_s, e)->setVisible(false);
    }
    control(u"2"_s, u"SpeedButton1"_s)->setVisible(false);
    for (const QString& name : {u"Konto1Naziv"_s, u"DBEdit5Naziv"_s, u"DBEdit10Naziv"_s})
        control(u"2"_s, name)->setVisible(false);
    control(u"2"_s, u"Panel4"_s)->setVisible(false);
    if (extras == u"short"_s) {
        show({u"Label11"_s, u"DBEdit5"_s, u"Skraceni naziv:"_s, u"SrkNaziv"_s});
    } else if (extras == u"bank"_s) {
        show({u"Label11"_s, u"DBEdit5"_s, u"Račun:"_s, u"ZiroRacun"_s});
        show({u"Label12"_s, u"DBEdit10"_s, u"Matični broj:"_s, u"MaticniBroj"_s});
        show({u"Label13"_s, u"DBEdit11"_s, u"PIB"_s, u"PIB"_s});
    } else if (extras == u"payee"_s) {
        show({u"Label11"_s, u"DBEdit5"_s, u"Račun:"_s, u"ZiroRacun"_s});
        // Konto1 is here the name of a field. The box that shows it is DBEdit10, not the box
        // called Konto1 inside Panel4, which stays hidden for payees.
        show({u"Label12"_s, u"DBEdit10"_s, u"Konto:"_s, u"Konto1"_s});
        show({u"Label13"_s, u"DBEdit11"_s, u"PIB:"_s, u"PIB"_s});
        pageLabel(u"Label20"_s)->setVisible(true);
        control(u"2"_s, u"cxDBLookupComboBox1"_s)->setVisible(true);
    } else if (extras == u"payeeAccount"_s) {
        show({u"Label11"_s, u"DBEdit5"_s, u"Račun:"_s, u"ZiroRacun"_s});
    } else if (extras == u"accounts"_s) {
        show({u"Label11"_s, u"DBEdit5"_s, u"Račun:"_s, u"Racun"_s});
        show({u"Label12"_s, u"DBEdit10"_s, u"Banka:"_s, u"SifraBanke"_s});
        // The last argument makes the box read-only: the user enters the bank's code and the name
        // is only displayed beside it.
        show({u"Label13"_s, u"DBEdit11"_s, u"Naziv banke:"_s, u"NazivBanka"_s, true});
        control(u"2"_s, u"SpeedButton1"_s)->setVisible(true);
    } else if (extras == u"pio"_s) {
        show({u"Label11"_s, u"DBEdit5"_s, u"Skraceni naziv:"_s, u"SrkNaziv"_s});
        show({u"Label12"_s, u"DBEdit10"_s, u"Osnovni račun:"_s, u"Racun1"_s, true});
        show({u"Label13"_s, u"DBEdit11"_s, u"Šifra računa:"_s, u"Racun7"_s});
        control(u"2"_s, u"SpeedButton1"_s)->setVisible(true);
    } else if (extras == u"state"_s) {
        control(u"2"_s, u"Panel4"_s)->setVisible(true);
        pageLabel(u"LabelKonto1"_s)->setText(u"Šifra valute:"_s);
        auto* konto1 = control<ui::DbLineEdit>(u"2"_s, u"Konto1"_s);
        konto1->setDataField(u"konto1"_s);
        konto1->setFieldReadOnly(true);
        // Disabled as well as read-only, so it cannot even take the focus.
        konto1->setEnabled(false);
        pageLabel(u"LabelKonto2"_s)->setText(u"Troškovi života (devizne zarade):"_s);
        control<ui::DbLineEdit>(u"2"_s, u"Konto2"_s)->setDataField(u"dblDrzavaTroskovi"_s);
        for (const QString& hidden : {u"LabelKonto3"_s, u"LabelKategorija"_s})
            pageLabel(hidden)->setVisible(false);
        for (const QString& hidden : {u"Konto3"_s, u"Kategorija"_s, u"JRDBCheckBoxMySQL2"_s, u"SpeedButton2"_s})
            control(u"2"_s, hidden)->setVisible(false);
        control(u"2"_s, u"SpeedButton1"_s)->setVisible(true);
    } else if (extras == u"categories"_s) {
        // The cost categories: their account of class 4, the non-taxable
        // amount (shown while taxed), the income basis, the tax switch, the
        // group and, where the edition has it, the payment to the person.
        show({u"Label11"_s, u"DBEdit5"_s, u"Skraceni naziv:"_s, u"WebPrezentacija"_s});
        control(u"2"_s, u"Panel4"_s)->setVisible(true);
        const std::pair<QString, QString> rows[] = {{u"Konto (klasa 4):"_s, u"konto1"_s},
                                                    {u"Neoporezivi iznos:"_s, u"M1"_s},
                                                    {u"Šifra osnova primanja"_s, u"strSifraOsnovaPrimanja"_s}};
        // Row i goes to the controls numbered i + 1: for i = 1 LabelKonto2 gets "Neoporezivi
        // iznos:" and Konto2 the field M1. The order of rows is therefore the order of the boxes
        // on the panel.
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            pageLabel(u"LabelKonto"_s + n)->setText(rows[i].first);
            control<ui::DbLineEdit>(u"2"_s, u"Konto"_s + n)->setDataField(rows[i].second);
        }
        if (db::Dataset* accounts = podaci_.dataset(u"MyKonta"_s))
            podaci_.RefreshIfChanged(*accounts);
        auto* accountName = control<ui::DbLineEdit>(u"2"_s, u"Konto1Naziv"_s);
        accountName->setDataField(u"konto1Naziv"_s);
        accountName->setVisible(true);
        auto* tax = control<ui::TJRDBCheckBoxMySQL>(u"2"_s, u"JRDBCheckBoxMySQL2"_s);
        tax->setText(u"Porez"_s);
        tax->setDataField(u"prekidac"_s);
        control(u"2"_s, u"LabelPorezHint"_s)->setVisible(true);
        pageLabel(u"LabelKategorija"_s)->setText(u"Vrsta naknade:"_s);
        if (QWidget* toPerson = control(u"2"_s, u"JRDBCheckBoxMySQL4"_s))
            toPerson->setVisible(true);
    } else if (extras == u"costKinds"_s) {
        // A foreign-pay cost kind's liability and expense accounts.
        show({u"Label11"_s, u"DBEdit5"_s, u"Konto klase 2:"_s, u"konto1"_s});
        show({u"Label12"_s, u"DBEdit10"_s, u"Konto klase 4:"_s, u"konto2"_s});
        if (db::Dataset* accounts = podaci_.dataset(u"MyKonta"_s))
            podaci_.RefreshIfChanged(*accounts);
        for (const auto& [edit, field] : {std::pair{u"DBEdit5Naziv"_s, u"konto1Naziv"_s},
                                          std::pair{u"DBEdit10Naziv"_s, u"konto2Naziv"_s}}) {
            auto* name = control<ui::DbLineEdit>(u"2"_s, edit);
            name->setDataField(field);
            name->setVisible(true);
        }
    } else if (extras == u"evidence"_s) {
        pageLabel(u"Label4"_s)->setText(u"Račun:"_s);
        show({u"Label11"_s, u"DBEdit5"_s, u"Naziv računa:"_s, u"SrkNaziv"_s});
    }
    // Comes last because dataChanged puts the texts that depend on the title and the record over
    // the general ones set above. For a category of the kind "devizne dnevnice" it replaces
    // "Neoporezivi iznos:" with the caption for a percentage.
    dataChanged();
}

// Sets the window up for one list, and the order matters. The data is refreshed before setList
// fits the grid columns, applyExtras rebinds boxes that already have their dataset, and
// wireLookupWriters needs both the field names and the dataset to recognise lookup fields. The
// search runs at the end, when the columns and the initial text are known.
void TUniver1F::configure(const Univer1Setup& s)
{
    setPage(s.page);
    // The captions of the boxes a save refuses empty (message 2085).
    for (const QString& box : RequiredPersonBoxes(title()))
        ui::markRequiredCaption(control(s.page, u"Label_"_s + box));
    // A dataset given directly wins over a name. If neither leads to a dataset, setList receives
    // null and the window stays empty.
    db::Dataset* ds = s.dataset ? s.dataset : podaci_.dataset(s.list);
    if (ds && s.refresh)
        podaci_.RefreshIfStale(*ds, s.filter);
    setList(ds);
    if (s.page == u"2"_s)
        applyExtras(s.extras);
    showCardColumns();
    wireLookupWriters(s.page);
    if (!s.searchColumns.isEmpty())
        setSearchColumns(s.searchColumns, s.searchIndex);
    CheckBox1->setVisible(s.analyticOnlyBox);
    // An empty text does not overwrite InitialSearchText. runLookup relies on this: it sets the
    // member on the picker before calling configure and leaves the setup's own text empty.
    if (!s.initialSearchText.isEmpty())
        InitialSearchText = s.initialSearchText;
    if (s.sizeable)
        setSizeGripEnabled(true);
    if (s.helpContext)
        setProperty("helpContext", s.helpContext);
    // With an empty box and the title kKontniPlan2 this call also puts InitialSearchText into
    // Edit1, so the picker opens already filtered.
    if (s.applySearch)
        Edit1Change();
}

void TUniver1F::showCardColumns()
{
    if (!list_ || !model_)
        return;
    // Page "4" or "5" alone is not enough: without a Prezime field the list does not hold natural
    // persons, and this stays empty.
    QStringList only;
    // Natural persons (under contract, permanent employees) are known by
    // their code, names and personal number.
    if ((page_ == u"4"_s || page_ == u"5"_s) && list_->findField(u"Prezime"_s))
        only = {u"Sifra"_s, u"SifraUk"_s, u"Ime"_s, u"Prezime"_s, u"JMBG"_s};
    ShowCardColumns(DBGrid1, model_, *list_, CardColumns(notebookPage(page_)), only);
}

// The general text tells the user to add a row, accept it and transfer it; two titles get a
// further passage about the row that stands for "none". The text quotes the captions of the
// buttons, so renaming a button means changing it here too.
QString EmptyPickerHint(const QString& listTitle)
{
    QString hint = u"Lista \"%1\" je prazna. Novi red unesite ovde: dugme \"Novi\" (ili taster Insert), zatim "
                   "\"Prihvati\", pa ga dugmetom \"Prenos\" prenesite u obrazac."_s.arg(listTitle);
    // A direct user without indirect users or projects still fills the
    // code: the one row that stands for "none", as the Treasury writes it.
    if (listTitle == u"Popis indirektnih korisnika"_s)
        hint += u" Direktni korisnik koji nema indirektnih korisnika unosi ovde, pod svojim direktnim korisnikom, "
                "jedan red za sebe: u polje \"Šifra:\" upiše 0 (puna šifra biće 00000, šifra bez indirektnog "
                "korisnika) i naziv svoje ustanove, i njega bira u svakom zahtevu."_s;
    else if (listTitle == u"Popis sifri projekata"_s)
        hint += u" Korisnik koji nema projekata unosi ovde jedan red: u polje \"Šifra:\" upiše 0 umesto predloženog "
                "broja (puna šifra biće 0000, koju Trezor čita kao 000000) i naziv \"bez projekta\", i njega bira u "
                "svakom zahtevu."_s;
    return hint;
}

// A list that is not open counts as empty, and isEmpty is not asked in that case. With no list at
// all, or in a window that is not a picker, the label is hidden and its old text stays unseen.
void ShowEmptyPickerHint(QLabel* hint, bool picker, const db::Dataset* list, const QString& listTitle)
{
    if (!hint)
        return;
    const bool empty = picker && list && (!list->active() || list->isEmpty());
    if (empty)
        hint->setText(EmptyPickerHint(listTitle));
    hint->setVisible(empty);
}

// Turns the window into a picker. A non-empty mode is what dataChanged later takes as the sign for
// the hint, and the visible BitBtn8 is what makes a double click transfer the row instead of
// editing it. The mode name is looked up by BitBtn8Click.
void TUniver1F::setTransferMode(const QString& mode)
{
    TransferMode = mode;
    ShowEmptyPickerHint(EmptyHint, true, list_.data(), title());
    // "Povratak" takes the place of "Obriši"'s height; "Prenos" stands beside it.
    BitBtn6->setFixedHeight(BitBtn4->sizeHint().height());
    BitBtn8->setVisible(true);
}

void TUniver1F::disableEditing()
{
    // stateChanged enables BitBtn1 again after each change of state; this flag stops it from doing
    // so.
    editingDisabled_ = true;
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        ui::setOutOfService(b, true);
}

// Opens the analytics list for viewing, with the kind and filter left by the last window. The list
// has to be attached before this call, otherwise the remembered filter is not applied. The
// single-record tab is hidden because nothing can be edited here.
void TUniver1F::showAnalyticsView()
{
    disableEditing();
    ComboBox2->setCurrentIndex(analytics->AnalyticsKindIndex);
    ElEdit1->setText(ComboBox2->currentText());
    ElEdit1->setVisible(true);
    if (list_)
        applyFilter(*list_, analytics->AnalyticsListFilter);
    PageControl1->setTabVisible(1, false);
}

// Runs the window modally and returns the dialog result, which runLookup compares with
// QDialog::Accepted. FormActivate is called by hand first, so that the initial search text is in
// place before the event loop starts.
int TUniver1F::execPicker()
{
    setWindowModality(Qt::ApplicationModal);
    return ui::prompter().modalForm(u"TUniver1F"_s, [this] {
        FormActivate();
        return exec();
    });
}

// --- state -------------------------------------------------------------------------------------

bool TUniver1F::editing() const
{
    return isEditing(list_);
}

// While a record is being edited, the search bar, navigator and grid are locked so that the user
// cannot move to another row with unsaved changes. After saving or cancelling they open again.
void TUniver1F::stateChanged()
{
    const bool edit = editing();
    for (QWidget* w : {Panel3, DBNavigator1, static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(!edit);
    BitBtn1->setEnabled(!edit && !editingDisabled_);
    const bool admin = edit && podaci_.session().IsAdministrator;
    for (const QString& name : {u"Button1"_s, u"Button2"_s, u"BitBtn7"_s})
        if (QWidget* b = control(u"3"_s, name))
            b->setEnabled(admin);
    // The red captions last as long as the edit that refused to close; leaving the edit state
    // clears the flag and the loop below restores the normal colour.
    if (!edit)
        captionsRed_ = false;
    for (QPushButton* b : {BitBtn3, BitBtn5}) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, captionsRed_ ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        b->setPalette(pal);
    }
    syncCodeEdits();
}

// The parts of a code can be typed for a new record only; in an existing record, or without a
// list, they are read-only. Boxes missing in this edition are skipped.
void TUniver1F::syncCodeEdits()
{
    const bool inserting = list_ && list_->state() == db::Dataset::State::Insert;
    const std::pair<QString, QStringList> codes[] = {
        {u"0"_s, {u"SifraGla"_s, u"SifraSuf"_s}}, {u"1"_s, {u"Konto"_s}},
        {u"5"_s, {u"SifraGla"_s}},                {u"2"_s, {u"DBEdit1"_s, u"DBEdit2"_s}},
        {u"4"_s, {u"SifraGla"_s, u"SifraSuf"_s}},
    };
    for (const auto& [page, names] : codes)
        for (const QString& name : names)
            if (auto* e = control<ui::DbLineEdit>(page, name))
                e->setFieldReadOnly(!inserting);
}

// Refreshes what depends on the current record beyond the plain bound boxes: captions, hidden
// boxes, hints and combo boxes. It is called often, also with a null, closed or empty list, so
// each value is read through the guarded lambda below.
void TUniver1F::dataChanged()
{
    const bool hasRow = list_ && list_->active() && !list_->isEmpty();
    ShowEmptyPickerHint(EmptyHint, !TransferMode.isEmpty(), list_.data(), title());
    // Gives an empty string for a missing field or when there is no row. Its toInt is 0, so
    // without a row a category counts as not taxed and the amount is hidden.
    auto value = [&](const QString& field) {
        const db::Field* f = hasRow ? list_->findField(field) : nullptr;
        return f ? f->asString() : QString();
    };
    if (title() == u"Popis kategorija naknada troskova"_s) {
        // The same box holds a percentage for the kind "devizne dnevnice" and an amount for the
        // other kinds; the caption is the user's only sign of which one is meant.
        pageLabel(u"LabelKonto2"_s)->setText(value(u"kategorija"_s) == u"devizne dnevnice"_s
                                                 ? u"Procenat neoporezivog iznosa:"_s
                                                 : u"Neoporezivi iznos:"_s);
        // The non-taxable amount only of a taxed category.
        const bool taxed = value(u"prekidac"_s).toInt() != 0;
        pageLabel(u"LabelKonto2"_s)->setVisible(taxed);
        control(u"2"_s, u"Konto2"_s)->setVisible(taxed);
        showCategoryTaxHint(taxed);
    } else if (title() == u"Popis namena"_s) {
        // For this one code the advance account is not kept in the row. The box disappears and the
        // label tells the user in which list to enter the account.
        const bool fixedAssets = value(u"Sifra"_s) == u"004N"_s;
        control(u"2"_s, u"Konto1"_s)->setVisible(!fixedAssets);
        pageLabel(u"LabelKonto1"_s)
            ->setText(fixedAssets ? u"Konto(kl.0) za osn. sreds. popuniti u [Popis avansa ulaznih racuna]."_s
                                  : u"Konto avansa [klasa 1]"_s);
    }
    // Only the page shown: the others show their values when they are chosen.
    if (QWidget* page = notebookPage(page_))
        for (QComboBox* combo : page->findChildren<QComboBox*>())
            if (!combo->property(univer1::kDataField).isNull())
                univer1::showComboValue(combo, list_, podaci_);
}

// Chooses one of four explanations. Not taxed comes first, whatever the kind; then a percentage
// limit for "devizne dnevnice", a limit on the total for "privatni automobil", and a limit per day
// for the remaining kinds. dataChanged calls it for the stored value and the tax switch for the
// value just clicked.
void TUniver1F::showCategoryTaxHint(bool taxed)
{
    auto* hint = qobject_cast<QLabel*>(control(u"2"_s, u"LabelPorezHint"_s));
    if (!hint)
        return;
    const QString kind = list_ && list_->active() && !list_->isEmpty() && list_->findField(u"kategorija"_s)
        ? list_->field(u"kategorija"_s).asString()
        : QString();
    hint->setText(!taxed ? u"Bez oznake \"Porez\" oporezuje se ceo iznos troška: neoporezivi iznos je 0. Trošak koji "
                           "se ne oporezuje (smeštaj i prevoz plaćeni po računu) ostaje označen, s neoporezivim iznosom "
                           "koji ga ceo pokriva."_s
                  : kind == u"devizne dnevnice"_s
                      ? u"Porez se obračunava na deo iznosa iznad navedenog procenta dnevnice države (popis država); trošak "
                        "koji se ne oporezuje (smeštaj i prevoz plaćeni po računu) ima procenat koji ga ceo pokriva."_s
                  : kind == u"privatni automobil"_s
                      ? u"Porez se obračunava na deo ukupnog iznosa troška iznad neoporezivog iznosa."_s
                      : u"Porez se obračunava na deo iznosa po danu iznad neoporezivog iznosa; trošak koji se ne "
                        "oporezuje (smeštaj i prevoz plaćeni po računu) ima neoporezivi iznos koji ga ceo pokriva."_s);
}

void TUniver1F::setBusy(bool busy)
{
    ui::prompter().setBusyCursor(busy);
}

// The border between the commands and Qt: an exception must not escape from a slot into the event
// loop. Abort ends a command without a message, other errors are shown. The busy cursor is reset
// in both cases, because commands that call setBusy(true) do not reach their setBusy(false) after
// a throw.
void TUniver1F::runSafely(const std::function<void()>& command)
{
    try {
        command();
    } catch (const db::Abort&) {
        setBusy(false);
    } catch (const std::exception& e) {
        setBusy(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
}

// --- the buttons ------------------------------------------------------------------------------

void TUniver1F::BitBtn1Click()
{
    // Starts a new record. The search is cleared first, so that a filter left from it does not
    // hide the new row, and the tab is switched before the focus is set on it.
    if (!list_)
        return;
    setBusy(true);
    Edit1->clear();
    PageControl1->setCurrentIndex(1);
    // A new plan has no lines yet, and planLines shows the panel again after it has stored the
    // plan.
    if (title() == kProgramBudgetPlans && edition_.hasTitle(title()))
        if (QWidget* lines = control(u"PB"_s, u"Panel6"_s))
            lines->setVisible(false);
    // In these lists typing starts with the name in DBEdit4. Titles that are neither here nor in
    // the branches below go to focusFirstField.
    static const QStringList nameFocus = {
        u"Popis direktnih korisnika"_s, u"Popis izvora finansiranja"_s, u"Popis funkcionalnih klasifikacija"_s,
        u"Popis sifri projekata"_s, u"Popis racuna iz javnog sektora"_s, u"Popis opstina"_s, u"Popis banaka"_s,
        u"Popis ovlascenih lica"_s, u"Popis razloga"_s, u"Vrste kurseva"_s, kPopisAnalitika, u"Vrste analitika"_s,
        u"Vrste promena u glavnoj knjizi"_s, u"Status osiguranika na PIO"_s};
    QWidget* first = nullptr;
    if (title() == kImenikPravnihLica)
        first = control(u"0"_s, u"Naziv"_s);
    else if (title() == kKontniPlan)
        first = control(u"1"_s, u"Konto"_s);
    else if (title() == u"Sifrarnik angazovanih lica po ugovoru"_s)
        first = control(u"4"_s, u"Ime"_s);
    else if (nameFocus.contains(title()))
        first = DBEdit(4);
    podaci_.EditMode = u"insert"_s;
    podaci_.RefreshIfChanged(*list_);
    // The focus is set after this call, since the change to the insert state is what makes the
    // code boxes writable through syncCodeEdits.
    list_->insert();
    // The field typed first; never a button, where Enter would act.
    if (first)
        first->setFocus();
    else
        focusFirstField();
    setBusy(false);
}

void TUniver1F::focusFirstField()
{
    ui::focusFirstField(PageControl1->currentWidget());
}

void TUniver1F::BitBtn2Click()
{
    // Unlike BitBtn1Click this leaves the search text alone. Clearing it would run applyFilter,
    // which moves to the first row, and the edit would then open a different record from the one
    // the user chose.
    setBusy(true);
    if (list_ && list_->active() && !list_->isEmpty()) {
        PageControl1->setCurrentIndex(1);
        podaci_.EditMode = u"edit"_s;
        list_->edit();
        focusFirstField();
    }
    setBusy(false);
}

// Saves the current record and returns true when it was stored. The title picks the branch, and
// each branch does its checks before calling post, so a refused record stays in the editor as
// typed.
bool TUniver1F::BitBtn3Click()
{
    if (!list_)
        return false;
    // A value still being typed goes where it belongs first.
    for (ui::DbLineEdit* e : findChildren<ui::DbLineEdit*>())
        e->storePending();
    const ui::BusyCursor busy;
    // The single way to the database for the branches below. Auto-commit is switched off before
    // each post.
    auto post = [this] {
        podaci_.budzet.setAutoCommit(false);
        return shell::PostWithRecovery(*list_);
    };
    // Returns true for a bad number and has then already told the user, so callers just stop. The
    // account is checked as typed, before anything is posted.
    auto badAccount = [](const QString& account) {
        if (CheckAccountNumberFormat(account))
            return false;
        shell::ShowCodedMessage(2087, u"Greska"_s, shell::CodedOk);
        return true;
    };
    // Without a hook the record counts as valid.
    auto validate = [this] { return !validatePersonRecord || validatePersonRecord(*this); };
    auto fieldText = [this](const QString& field) {
        const db::Field* f = list_->active() && !list_->isEmpty() ? list_->findField(field) : nullptr;
        return f ? f->asString() : QString();
    };
    const QString t = title();
    if (t == kImenikPravnihLica) {
        if (badAccount(fieldText(u"ZiroRacun"_s)))
            return false;
        // The order of the conditions matters: outside an edit nothing is validated or posted, and
        // a record that validate refuses is not posted.
        return editing() && validate() && post();
    }
    // Matches the beginning of the title, so it covers several lists. "Popis racuna iz javnog
    // sektora" does not start this way and goes to the general branch at the end.
    if (t.left(6) == u"Racuni"_s) {
        if (badAccount(DBEdit(5)->text()))
            return false;
        return post();
    }
    const bool employee = t == u"Stalno zaposleni"_s;
    if (employee || t == u"Sifrarnik angazovanih lica po ugovoru"_s
        || std::ranges::find(kScholarTitles, t) != std::end(kScholarTitles)) {
        // A permanent employee's boxes and JMBG are checked as the other
        // persons' are; its account keeps the form it is typed in.
        const bool person = t == u"Sifrarnik angazovanih lica po ugovoru"_s;
        // Persons under contract have their account box on page "4", the scholarship lists on page
        // "6", with a different first letter in its name. If the box is missing, an empty text is
        // checked instead.
        auto* account = control<ui::DbLineEdit>(person ? u"4"_s : u"6"_s, person ? u"Tekuciracun"_s : u"tekuciracun"_s);
        if (!employee && badAccount(account ? account->text() : QString()))
            return false;
        if (!editing())
            return false;
        bool refused = false;
        // The checks and the post are handed over together as functions. refused tells a record
        // turned down by the check from a post that failed, and only the first case moves the
        // focus below.
        const bool saved = SaveCheckedPerson(
            podaci_.budzet, [this] { return personRefusal ? personRefusal(*this) : PersonRefusal{}; }, post, refused);
        if (refused) {
            // The first box the refusal means takes the focus; for a name
            // shown beside a code, the code's box before it.
            const QStringList& boxes = RequiredPersonBoxes(t);
            // Finds the first required box that is still blank. A read-only box cannot be filled
            // by hand, so the one before it in the list takes the focus: a blank read-only name at
            // position 3 sends the user to position 2. This relies on the order in
            // RequiredPersonBoxes. If none is blank, the focus stays where it was.
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                auto* edit = control<ui::DbLineEdit>(page(), boxes[i]);
                if (!edit || !edit->text().trimmed().isEmpty())
                    continue;
                if (edit->isFieldReadOnly() && i > 0)
                    if (auto* code = control<ui::DbLineEdit>(page(), boxes[i - 1]))
                        edit = code;
                edit->setFocus();
                break;
            }
        }
        return saved;
    }
    if (t == u"Popis banaka"_s) {
        if (badAccount(DBEdit(5)->text()))
            return false;
        return editing() && post();
    }
    if (!editing())
        return false;
    if (!validate()) {
        shell::ShowCodedMessage(2085, u"Greska"_s, shell::CodedOk);
        return false;
    }
    const bool posted = post();
    // The chart of accounts is loaded again after a successful save, with the position kept. If
    // the record is still being edited the reload is skipped, as it would disturb the unsaved
    // changes.
    if (t == kKontniPlan && !editing())
        podaci_.RefreshKeepPosition(*list_);
    return posted;
}

void TUniver1F::BitBtn4Click()
{
    const ui::BusyCursor busy;
    if (!list_ || !list_->active() || list_->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    // Rows of this table marked Auto cannot be deleted from here. A list without such a field, or
    // a row where it is not set, goes on to the question below.
    if (list_->tableName().compare(u"sifrarnicistalni"_s, Qt::CaseInsensitive) == 0) {
        const db::Field* automatic = list_->findField(u"Auto"_s);
        if (automatic && automatic->asBoolean()) {
            shell::ShowCodedMessage(1010, u"Upozorenje"_s, shell::CodedOk);
            return;
        }
    }
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) == static_cast<int>(ui::Button::Yes))
        list_->remove();
}

void TUniver1F::BitBtn5Click()
{
    const ui::BusyCursor busy;
    if (editing()) {
        podaci_.budzet.setAutoCommit(false);
        list_->cancel();
    }
}

// Splits a name such as "PodaciF.MyKonta" at its first dot, position 7, into "PodaciF" and
// "MyKonta". Without a dot indexOf gives -1, the module is empty and mid(0) keeps the whole name.
// When nothing is found the window's own list is used, so the result is null only without a list.
db::Dataset* TUniver1F::datasetOf(const QString& qualified)
{
    const int dot = qualified.indexOf(u'.');
    const QString module = dot < 0 ? QString() : qualified.left(dot);
    const QString name = qualified.mid(dot + 1);
    db::Dataset* ds = findDataset ? findDataset(module, name) : nullptr;
    return ds ? ds : list_.data();
}

// Copies the chosen row into the public Chosen members, where the caller reads them after the
// window has closed. An unknown mode returns false and touches nothing; the callers then leave the
// window open.
bool TUniver1F::BitBtn8Click()
{
    const codelists::TransferMode* mode = FindTransferMode(TransferMode, edition_);
    if (!mode)
        return false;
    const TransferResult r = ReadTransfer(*mode, datasetOf(mode->dataset));
    ChosenKey = r.ChosenKey;
    ChosenValue2 = r.ChosenValue2;
    ChosenValue3 = r.ChosenValue3;
    ChosenValue4 = r.ChosenValue4;
    ChosenValue5 = r.ChosenValue5;
    ChosenAmount1 = r.ChosenAmount1;
    ChosenAmount2 = r.ChosenAmount2;
    ChosenAmount3 = r.ChosenAmount3;
    ChosenFlag = r.ChosenFlag;
    return true;
}

void TUniver1F::DBGrid1DblClick()
{
    if (!list_ || !list_->active() || list_->isEmpty())
        return;
    // isHidden asks about the button itself, which setTransferMode shows in a picker. There a
    // double click picks the row; in an ordinary list it starts an edit, unless the edit button is
    // disabled.
    if (!BitBtn8->isHidden()) {
        bool known = false;
        runSafely([&] { known = BitBtn8Click(); });
        if (known)
            accept();
    } else if (BitBtn2->isEnabled()) {
        runSafely([this] { BitBtn2Click(); });
    }
}

// --- closing -----------------------------------------------------------------------------------

void TUniver1F::reject()
{
    // An unsaved record keeps the window open; the captions of the save and cancel buttons turn
    // red to show what is missing. Otherwise afterClose runs here, and QDialog::reject goes on to
    // call done with Rejected.
    if (editing()) {
        captionsRed_ = true;
        stateChanged();
        return;
    }
    afterClose();
    QDialog::reject();
}

void TUniver1F::done(int result)
{
    if (editing()) {
        captionsRed_ = true;
        stateChanged();
        return;
    }
    // Only for Accepted: a rejected dialog comes here from reject, which has already called
    // afterClose, and it must not run twice.
    if (result == QDialog::Accepted)
        afterClose();
    QDialog::done(result);
}

void TUniver1F::closeEvent(QCloseEvent* event)
{
    if (editing()) {
        captionsRed_ = true;
        stateChanged();
        event->ignore();
        return;
    }
    // For a visible dialog QDialog::closeEvent calls reject, which does the clean-up. A dialog
    // that is not visible does not take that way, so the clean-up is done here.
    if (!isVisible())
        afterClose();
    QDialog::closeEvent(event);
}

void TUniver1F::afterClose()
{
    // Wrapped in runSafely so that an error while resetting filters is shown but does not stop the
    // window from closing.
    runSafely([this] {
        // Done before the filter is remembered below, because clearing a filled box runs the
        // search again and can change that filter.
        Edit1->clear();
        if (title() == kPopisAnalitika && list_) {
            analytics->AnalyticsListFilter = list_->filter();
            // The dataset outlives this window, so the filter is taken off it; showAnalyticsView
            // puts the remembered one back.
            list_->setFilter({});
        }
        if (filterDialog)
            shell::ResetColumnFilterDialog(*filterDialog, list_);
    });
}

void TUniver1F::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event comes both when the window gains and when it loses activation; isActiveWindow
    // keeps the first case.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Brings the search text of the chart of accounts back to InitialSearchText, which shemaExecute
// sets when the user goes to the scheme. Setting the text runs the search through textChanged.
void TUniver1F::FormActivate()
{
    if (title() == kKontniPlan && Edit1->text() != InitialSearchText)
        Edit1->setText(InitialSearchText);
}

// --- search ---------------------------------------------------------------------------------------

void TUniver1F::applyFilter(db::Dataset& ds, const QString& filter)
{
    // For tables the attached controls are paused, so that they do not follow the filter and the
    // move to the first row separately. Errors are caught here and not left to runSafely, so that
    // enableControls still follows disableControls.
    const bool table = !ds.isQuery();
    if (table)
        ds.disableControls();
    try {
        ds.setFilter(filter);
        if (ds.active())
            ds.first();
    } catch (const std::exception& e) {
        // The list keeps its rows; the error text is shown in a plain message box.
        ui::showMessage(QString::fromUtf8(e.what()));
    }
    if (table)
        ds.enableControls();
}

// The one place where a search starts. It gathers the inputs, lets BuildSearchFilter turn them
// into a filter and applies that to the right dataset. No result means that the present filter
// stays as it is.
void TUniver1F::Edit1Change()
{
    // In this list the box does not stay empty. With InitialSearchText "4", deleting the 4 brings
    // it back with the cursor behind it. The return matters: setText has already run the search
    // through the nested call.
    if (title() == kKontniPlan2 && Edit1->text().isEmpty() && !InitialSearchText.isEmpty()) {
        Edit1->setText(InitialSearchText); // re-enters through textChanged
        Edit1->setCursorPosition(1);
        return;
    }
    SearchInput in;
    in.title = title();
    in.column = ComboBox1->currentText();
    in.columnIndex = ComboBox1->currentIndex();
    in.text = Edit1->text();
    in.analyticOnly = CheckBox1->isChecked();
    // A combo box without a selection gives -1, which becomes 0, the first kind.
    in.analyticsKind = std::max(0, ComboBox2->currentIndex());
    if (in.title == kPopisAnalitika) {
        ElEdit1->setText(ComboBox2->currentText());
        analytics->AnalyticsKindIndex = in.analyticsKind;
    }
    const std::optional<SearchFilter> search = BuildSearchFilter(in, edition_);
    if (!search)
        return;
    // Some searches filter another dataset than the one attached. If the named one cannot be
    // found, the window's own list is filtered.
    db::Dataset* target = search->dataset.isEmpty() ? list_.data() : podaci_.dataset(search->dataset);
    if (!target)
        target = list_.data();
    if (target)
        applyFilter(*target, search->filter);
}

void TUniver1F::ComboBox1Change()
{
    if (title() != kPopisAnalitika) {
        Edit1->setVisible(true);
        ComboBox2->setVisible(false);
        ElEdit1->setVisible(false);
    } else {
        // For the analytics list the column "Vrsta" is searched by choosing a kind and not by
        // typing, so ComboBox2 takes the place of the text box. ElEdit1 keeps showing the chosen
        // kind after the text box returns.
        const bool kind = ComboBox1->currentText() == u"Vrsta"_s;
        Edit1->setVisible(!kind);
        ComboBox2->setVisible(kind);
        ComboBox2->setCurrentIndex(analytics->AnalyticsKindIndex);
        ElEdit1->setText(ComboBox2->currentText());
        ElEdit1->setVisible(true);
    }
    Edit1->clear();
}

// After a kind is chosen the text box comes back and the first column is selected, so the user can
// go on typing within that kind. Edit1Change is called directly because the text itself may not
// have changed, and then textChanged would not be sent.
void TUniver1F::ComboBox2Change()
{
    Edit1->setVisible(true);
    ComboBox2->setVisible(false);
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    Edit1Change();
}

// --- actions ---------------------------------------------------------------------------------------

void TUniver1F::refreshExecute()
{
    if (list_)
        podaci_.RefreshKeepPosition(*list_);
}

void TUniver1F::OrderExecute()
{
    if (list_ && settings)
        shell::OrderExecute(*list_, *settings);
}

void TUniver1F::shemaExecute()
{
    if (title() != kKontniPlan || !list_ || !list_->active() || list_->isEmpty())
        return;
    // Remembered so that FormActivate can restore the same search when the user returns from the
    // scheme.
    InitialSearchText = Edit1->text();
    if (showScheme)
        showScheme(list_->field(u"Konto"_s).asString(), list_->field(u"Naziv"_s).asString());
}

void TUniver1F::DBGrid1TitleClick(int column)
{
    if (!filterDialog || !list_ || !model_)
        return;
    db::Field* field = model_->fieldOfColumn(column);
    if (!field)
        return;
    // The list's own rows stay the base of the column filter.
    QString base = BaseFilter;
    if (base.isEmpty())
        base = ListBaseFilter(title(), edition_);
    if (base.isEmpty())
        if (const CodeListDef* def = FindCodeList(list_->componentName()))
            base = DiscriminatorFilter(*def);
    const QString caption = BaseCaption.isEmpty() ? title() : BaseCaption;
    const QString shown = shell::ColumnFilterDialog(*filterDialog, *field, *list_, base, caption);
    // The caption stays the list title, on which every command depends.
    Label16->setText(shown == caption ? QString() : shown);
    Label16->setVisible(!Label16->text().isEmpty());
}

// --- lookup buttons -----------------------------------------------------------------------------------

bool TUniver1F::runLookup(const QString& handler)
{
    // Carries out a lookup button: opens the list it stands for as a picker and writes the choice
    // into the current record. False means that there is no list, or no button of this name for
    // this title; a picker that was closed without a choice still returns true.
    const LookupButton* def = FindLookupButton(handler, title());
    if (!def || !list_)
        return false;
    setBusy(true);
    std::unique_ptr<TUniver1F> picker = createPicker(def->title);
    Univer1Setup s;
    s.page = def->pickerPage;
    s.list = def->dataset;
    s.refresh = def->refresh;
    s.filter = def->filter;
    s.extras = def->extras;
    // Page "1" shows accounts, which open already filtered: applySearch makes configure run the
    // search, and InitialSearchText is set on the picker before that.
    if (def->pickerPage == u"1"_s) {
        s.searchColumns = {u"Konto"_s, u"Naziv"_s};
        s.analyticOnlyBox = true;
        s.applySearch = true;
        picker->InitialSearchText = def->initialSearch;
    } else if (def->extras == u"accounts"_s) {
        s.searchColumns = {u"Sifra"_s, u"Racun"_s, u"Naziv"_s};
    } else {
        s.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    }
    if (def->extras == u"payee"_s)
        if (db::Dataset* codes = podaci_.dataset(u"SifrePlacanja"_s))
            podaci_.RefreshIfChanged(*codes, u"Sifrarnik='Sifre placanja'"_s);
    picker->configure(s);
    picker->setTransferMode(def->mode);
    setBusy(false);
    if (picker->execPicker() != QDialog::Accepted || def->targets.isEmpty())
        return true;
    // The record goes into the edit state only after a choice was made, so leaving the picker
    // without one does not touch it.
    if (!editing()) {
        // This button goes through BitBtn2Click, which also shows the single-record tab, and then
        // puts the focus on the name.
        if (handler == u"Frame21SpeedButton1Click"_s) {
            BitBtn2Click();
            control(u"1"_s, u"Naziv"_s)->setFocus();
        } else {
            list_->edit();
        }
    }
    writeTarget(def->targets[0], picker->ChosenKey);
    if (def->targets.size() > 1)
        writeTarget(def->targets[1], picker->ChosenValue2);
    return true;
}

// Lets the user type into boxes that show a lookup value and that a button on this page can also
// fill. Boxes with an ordinary field, or with a lookup no button writes to, are left as they are.
// It needs the list attached and the boxes bound, since it looks at their fields.
void TUniver1F::wireLookupWriters(const QString& page)
{
    QWidget* shown = notebookPage(page);
    if (!shown || !list_)
        return;
    for (ui::DbLineEdit* e : shown->findChildren<ui::DbLineEdit*>()) {
        const db::Field* f = e->field();
        if (!f || f->kind() != db::FieldKind::Lookup)
            continue;
        bool picked = false;
        for (const LookupButton& b : LookupButtons())
            picked = picked || (b.page == page && b.targets.contains(e->dataField(), Qt::CaseInsensitive));
        if (!picked)
            continue;
        // What is typed goes where the picker writes it.
        const QString target = e->dataField();
        // The field name is copied into the writer, which runs long after this loop. If one of the
        // key fields is empty, there is no row in the other list to write to, so the user is asked
        // to choose that row first and the typed value is not stored.
        e->setLookupWriter([this, target](const QString& typed) {
            const db::Field& field = list_->field(target);
            for (const QString& k : field.lookup.keyFields.split(u';'))
                if (list_->field(k.trimmed()).asString().isEmpty()) {
                    ui::showMessage(u"Vrednost pripada redu druge liste (šifra plaćanja primaoca): prvo "
                                    "izaberite taj red (račun primaoca)."_s);
                    return;
                }
            if (!editing())
                list_->edit();
            writeTarget(target, typed);
        });
    }
}

// Writes a value where it really belongs. An ordinary field takes it directly. A lookup field only
// mirrors a row of another dataset, so that row is found by its keys, changed and posted right
// here, apart from the save of this window's own record.
void TUniver1F::writeTarget(const QString& target, const QString& value)
{
    db::Field& field = list_->field(target);
    if (field.kind() != db::FieldKind::Lookup) {
        field.setValue(value);
        return;
    }
    // A box that shows a value of another list's row (the payment code of a
    // constant's recipient): the value goes into that row.
    const db::LookupSpec& link = field.lookup;
    if (!link.dataset)
        return;
    // One key value for each name between the semicolons, in the same order: "A;B" gives the
    // values of A and B, to match the fields named in lookupKeyFields.
    QVariantList keys;
    for (const QString& k : link.keyFields.split(u';'))
        keys << list_->field(k.trimmed()).value();
    db::Dataset& owner = *link.dataset;
    if (!owner.active())
        owner.open();
    // Moves the other dataset to the row that was found. If there is none, nothing is written.
    if (!owner.locate(link.lookupKeyFields, keys))
        return;
    owner.edit();
    owner.field(link.resultField).setValue(value);
    owner.post();
    // The box shows the new value at once.
    Q_EMIT list_->recordChanged();
}

// --- plan page ------------------------------------------------------------------------------------------

bool TUniver1F::planFieldsFilled()
{
    // No open list, no row, a missing field or an empty one all count as not filled. A 0 counts as
    // filled, because the text is tested and not the number.
    if (!list_ || !list_->active() || list_->isEmpty())
        return false;
    for (const QString& name : {u"Sifra"_s, u"Naziv"_s, u"intPeriodPocetak"_s, u"intPeriodKraj"_s,
                                u"intRashodiNivo"_s}) {
        const db::Field* f = list_->findField(name);
        if (!f || f->asString().isEmpty())
            return false;
    }
    return true;
}

// Common path of both plan buttons: false chooses the plan's lines, true adds to them. The plan is
// checked and stored first, as its lines refer to it by its record number, then the choice is
// offered and the grid of lines is reloaded.
void TUniver1F::planLines(bool add)
{
    if (!planFieldsFilled()) {
        ui::showMessage(u"Neko od polja je ostalo nepopunjeno."_s);
        return;
    }
    if (editing() && !shell::PostWithRecovery(*list_))
        return;
    // Read after the post, so that a plan entered just now is already stored when its number is
    // used.
    const qint64 plan = list_->field(u"Record"_s).asInteger();
    bool readOnly = false;
    if (!add) {
        // Counts the active lines of this plan. If there are some, the choice is still shown but
        // marked read-only; adding is not limited this way.
        const QVariant lines = podaci_.konfig.scalar(u"select count(*) from pb_sifarnik where recgla="_s
                                                     + db::sql::integer(plan) + u" and blnAktivan=1"_s);
        if (lines.toLongLong() > 0) {
            shell::ShowCodedMessage(1035, u"Upozoranje"_s, shell::CodedOk);
            readOnly = true;
        }
    }
    if (QWidget* lines = control(u"PB"_s, u"Panel6"_s))
        lines->setVisible(true);
    const ui::BusyCursor busy;
    // Filled only when adding, where PlanHasLine tells which lines the plan already has. When
    // choosing, an empty function is passed on.
    std::function<bool(const PlanLineChoice&)> exists;
    if (add)
        exists = [this, plan](const PlanLineChoice& c) { return PlanHasLine(podaci_.konfig, plan, c); };
    const std::vector<PlanLineChoice> rows = PlanLineChoices(podaci_.budzet, exists);
    // A hook set on this window goes before the service of the shared context. If neither is set,
    // nothing is offered, but the grid is still refreshed.
    if (choosePlanLines)
        choosePlanLines(rows, readOnly, plan);
    else if (const auto& choose = EditorContext::of(podaci_).services.choosePlanLines)
        choose(this, rows, readOnly, plan);
    if (db::Dataset* planLines = podaci_.dataset(u"tabPB_Sifarnik"_s))
        podaci_.RefreshKeepPosition(*planLines);
}

void TUniver1F::cxButton1Click()
{
    planLines(false);
}

void TUniver1F::cxButton2Click()
{
    planLines(true);
}

// --- opening ------------------------------------------------------------------------------------------------

TUniver1F* OpenUniver1Editor(shell::TGlavnaF& window, shell::TPodaciF& podaci, const QString& title)
{
    // Becomes true inside the factory, so it tells a new window from one that was already open.
    // Without it the activation signal would be connected again at each call and FormActivate
    // would run several times.
    bool created = false;
    QMdiSubWindow* child = window.OpenMdiChild(title, [&] {
        created = true;
        return new TUniver1F(podaci, window.policy(), title);
    });
    // Null when no child window came back or when it holds another kind of form. The editor
    // returned here has no list from this function; the caller gets it as it was built or last
    // configured.
    auto* form = child ? qobject_cast<TUniver1F*>(child->widget()) : nullptr;
    // An MDI child is activated within the main window, not as a window of its own.
    if (form && created)
        QObject::connect(child, &QMdiSubWindow::aboutToActivate, form, [form] { form->FormActivate(); });
    return form;
}

} // namespace codelists
