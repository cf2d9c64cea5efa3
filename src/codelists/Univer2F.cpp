/*
 * Edits code lists that come in pairs, an upper master list and a lower detail list, in one form
 * that is set up from a table of lists. A caption picks the table entry; configure then refreshes
 * both datasets, binds them to the grids and field rows, and shows the rows that this list needs.
 * Text typed in the search boxes becomes a dataset filter built on a base condition. The commands
 * act on the detail dataset, whose state signals in turn lock or free the controls. Many methods
 * branch on the caption, so it has to be set before the datasets are bound.
 */
#include "codelists/Univer2F.h"
#include "codelists/CardColumns.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/CodeLists.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer1Pages.h"

#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/ui/FirstField.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScrollingPage.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

// The captions are keys as well as titles: FindUniver2List, the filters, the hints and the print
// settings compare them letter by letter. Callers have to pass exactly these texts, so the
// spelling can't be changed in one place alone.
const QString kIndirect = u"Popis indirektnih korisnika"_s;
const QString kFunctional = u"Popis funkcionalnih klasifikacija"_s;
const QString kProjects = u"Popis projekata"_s;
const QString kActivities = u"Programse aktivnosti"_s;
const QString kEconomicSub = u"Popis podsifri ekonomskih klasifikacija"_s;
const QString kSourceSub = u"Popis podsifri izvora finansiranja"_s;
const QString kPairing = u"Uparivanje konta"_s;
const QString kRevenue = u"Kontiranje prihoda"_s;
const QString kAutoPosting = u"Automatska knjizenja"_s;
const QString kFamily = u"Popis clanova porodice zaposlenih"_s;
const QString kDeductions = u"Obustave"_s;

/// The base filter of the master search by caption, empty for none.
QString masterBase(const QString& caption)
{
    // Edit2Change replaces the master's whole filter, so the condition from the list table is
    // repeated here; if the two differed, typing in the search box would bring in rows of other
    // lists that share the table.
    if (caption == kRevenue || caption == kSourceSub)
        return u"(sifrarnik='Izvori finansiranja')"_s;
    if (caption == kActivities || caption == kProjects)
        return u"(sifrarnik='Funkcionalne klasifikacije')"_s;
    if (caption == kFunctional)
        return u"(sifrarnik='Sifre programa')"_s;
    // Empty doesn't mean that the master can't be searched: the list of indirect users has no base
    // and is still filtered, which Edit2Change handles by testing its caption.
    return {};
}

} // namespace

// --- lists ------------------------------------------------------------------

const std::vector<Univer2List>& Univer2Lists()
{
    // Built on the first call and kept for the life of the program, so the pointers that
    // FindUniver2List hands out stay valid. The page text has to be one of the names that
    // buildPages creates; an empty page, as for the automatic postings, means that the list has no
    // record card.
    static const std::vector<Univer2List> lists = [] {
        const QStringList codeName = {u"Sifra"_s, u"Naziv"_s};
        const QStringList accountName = {u"Konto"_s, u"Naziv"_s};
        const QString sources = u"Sifrarnik='Izvori finansiranja'"_s;
        return std::vector<Univer2List>{
            {kIndirect, u"0"_s, u"MyDirKorisnici"_s, {}, u"MyIndirKorisnici"_s, {}, codeName, codeName, false},
            {kFunctional, u"0"_s, u"MySifrePrograma"_s, u"Sifrarnik='Sifre programa'"_s, u"MyFunkcKlas"_s,
             u"Sifrarnik='Funkcionalne klasifikacije'"_s, codeName, codeName, false},
            {kProjects, u"0"_s, u"MyFunkcKlas"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s, u"MySifreprojekta"_s,
             u"Sifrarnik='Sifre projekta'"_s, codeName, codeName, false},
            {kActivities, u"0"_s, u"MyFunkcKlas"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s, u"tabPB_PA"_s,
             u"Sifrarnik='PA'"_s, codeName, codeName, false},
            {kEconomicSub, u"1"_s, u"MyKonta"_s, {}, u"MyPodsifreEkKlas"_s, u"Sifrarnik='Podsifre ek klas'"_s, codeName,
             accountName, true},
            {kSourceSub, u"1"_s, u"MyIzvoriFinan"_s, sources, u"MyPodsifreIF"_s, u"Sifrarnik='Podsifre IF'"_s, codeName,
             codeName, true},
            {kPairing, u"1"_s, u"MyKonta"_s, {}, u"MyKontaZatv"_s, u"Vrsta='2'"_s, accountName, accountName, true},
            {kRevenue, u"1"_s, u"MyIzvoriFinan"_s, sources, u"MyKontoPrihod"_s, u"Vrsta='7'"_s, codeName, accountName,
             true},
            {kAutoPosting, {}, u"MyGlKnjDok"_s, u"Sifrarnik='Dokument glavna knjige'"_s, u"Fin_Knjizenja"_s, {},
             codeName, codeName, false},
            {kFamily, u"1"_s, u"ZaposleniStal"_s, u"status='stalno zaposlen'"_s, u"tabZap_Porodica"_s, {},
             {u"Prezime"_s, u"Ime"_s}, {u"Prezime"_s, u"Ime"_s}, false},
            {kDeductions, u"Obustave"_s, u"ZaposleniStal"_s, u"status='stalno zaposlen'"_s, u"tabDevZar_Obustave"_s, {},
             {u"Korisnicko ime"_s}, {u"Korisnicko ime"_s}, false},
        };
    }();
    return lists;
}

// Exact, case-sensitive match on the caption; null when no list has it.
const Univer2List* FindUniver2List(const QString& caption)
{
    for (const Univer2List& l : Univer2Lists())
        if (l.caption == caption)
            return &l;
    return nullptr;
}

// Joins a base condition and the typed text into one filter. Base "(a='x')", field "Naziv" and
// text "Beo" give "(a='x') and (Naziv like ...)", where the pattern is filterText's rendering of
// "Beo*", so rows are matched by how they begin. The base is joined as it stands, so one that
// contains "or" needs its own brackets.
QString SearchBoxFilter(const QString& base, const QString& field, const QString& typed)
{
    // With nothing typed the base alone is the filter, so clearing a search box brings back the
    // full list.
    if (typed.isEmpty())
        return base;
    const QString term = u"("_s + field + u" like "_s + db::filterText(typed + u'*') + u')';
    return base.isEmpty() ? u" "_s + term : base + u" and "_s + term;
}

// Only three captions have settings of their own; another caption gets a result with all its texts
// empty.
Univer2Print Univer2PrintSettings(const QString& caption)
{
    if (caption == kIndirect)
        return {u"Direktni korisnik:"_s, u"KomNaz"_s, {}, {}, kIndirect};
    if (caption == kRevenue)
        return {u"Izvor finansirawa:"_s, u"KomNaz"_s, u"konto"_s, u"konto naziv"_s, u"Popis iskontiranih prihoda"_s};
    if (caption == kPairing)
        return {u"Ekonomska klasifikacija:"_s, u"KomNaz"_s, u"konto"_s, u"konto naziv"_s, u"Popis uparenih konta"_s};
    return {};
}

// Tells the user where the upper rows come from and how to enter a lower one. Empty for lists
// without a hint, which showListEditors takes as the sign to hide the label.
QString Univer2ListHint(const QString& caption)
{
    const QString program = u"Šifarnici → Sifarnici → Programi"_s;
    const QString classes = u"Šifarnici → Sifarnici → Popis funkcionalnih klasifikacija"_s;
    if (caption == kFunctional)
        return u"Gore su programi (unose se u "_s + program
               + u"), dole funkcionalne klasifikacije programa na kome ste gore. Klasifikacija se unosi pod svojim "
                 "programom: izaberite program gore, pa „Novi”, pa klasifikaciju sa liste „Klasifikacija:” (šifra i "
                 "naziv dolaze iz popisa). Samo klasifikacije unete ovde nude se pri plaćanju i u programskim "
                 "aktivnostima i projektima tog programa."_s;
    // The lists of activities and of projects hang on the same classifications, so they share one
    // text; the caller supplies the plural for the rows and the singular for the one being
    // entered.
    const auto under = [&](const QString& rows, const QString& row) {
        return u"Gore su funkcionalne klasifikacije izabranog programa, dole "_s + rows
               + u" klasifikacije na kojoj ste gore. "_s + row
               + u" se unosi pod svojom klasifikacijom: izaberite je gore, pa „Novi”. Ako je gornja lista prazna, "
                 "dodajte klasifikaciju programu u "_s + classes + u'.';
    };
    if (caption == kActivities)
        return under(u"programske aktivnosti"_s, u"Aktivnost"_s);
    if (caption == kProjects)
        return under(u"projekti"_s, u"Projekat"_s);
    return {};
}

// The list is looked up before a window is opened, so an unknown caption throws without leaving an
// empty window behind. The editor is configured on each call, after the window has been obtained.
TUniver2F* OpenUniver2List(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption)
{
    const Univer2List* list = FindUniver2List(caption);
    if (!list)
        throw std::invalid_argument("no master-detail list " + caption.toStdString());
    ui::BusyCursor busy;
    QMdiSubWindow* child = window.OpenMdiChild(caption, [&podaci] { return new TUniver2F(podaci); });
    // A missing child and a child of another class both end as null here and are reported by the
    // same exception.
    auto* editor = child ? qobject_cast<TUniver2F*>(child->widget()) : nullptr;
    if (!editor)
        throw std::invalid_argument("the window " + caption.toStdString() + " is not a master-detail editor");
    editor->configure(*list);
    return editor;
}

// --- the form ---------------------------------------------------------------

TUniver2F::TUniver2F(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(u"Univer2F"_s);
    move(0, 0); // the top left corner

    auto* root = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    // The buttons get a function instead of a dataset because detail_ is still null here;
    // setDataSources fills it later and may change it again.
    ui::recordButtons(this, bar, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn8},
                      [this] { return detail_.data(); });
    DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, this, [this] { return detail_.data(); }, ui::runGuarded);
    bar->addWidget(DBNavigator1);
    bar->addStretch();
    root->addLayout(bar);
    EmptyHint = new QLabel(this);
    EmptyHint->setObjectName(u"EmptyHint"_s);
    EmptyHint->setWordWrap(true);
    EmptyHint->setVisible(false);
    root->addWidget(EmptyHint);
    ListHint = new QLabel(this);
    ListHint->setObjectName(u"ListHint"_s);
    ListHint->setWordWrap(true);
    ListHint->setVisible(false);
    root->addWidget(ListHint);

    // The master with its search.
    Panel4 = new QWidget(this);
    Panel4->setObjectName(u"Panel4"_s);
    auto* masterSearch = new QHBoxLayout(Panel4);
    masterSearch->setContentsMargins(0, 0, 0, 0);
    MasterLabel = new QLabel(u"Direktni korisnik:"_s, Panel4);
    MasterLabel->setObjectName(u"Label1"_s);
    ComboBox2 = new QComboBox(Panel4);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    Edit2 = new QLineEdit(Panel4);
    Edit2->setObjectName(u"Edit2"_s);
    masterSearch->addWidget(MasterLabel);
    masterSearch->addWidget(ComboBox2);
    masterSearch->addWidget(Edit2);
    root->addWidget(Panel4);
    DBGrid2 = makeGrid(u"DBGrid2"_s);
    root->addWidget(DBGrid2);

    // The detail with its search, as a grid or as one record.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* detailSearch = new QHBoxLayout(Panel3);
    detailSearch->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(u"Edit1"_s);
    FilterLabel = new QLabel(Panel3);
    FilterLabel->setObjectName(u"FilterLabel"_s);
    detailSearch->addWidget(ComboBox1);
    detailSearch->addWidget(Edit1);
    detailSearch->addWidget(FilterLabel);
    root->addWidget(Panel3);

    // The tab order matters: index 0 is the grid and index 1 the single record. Novi, Izmeni and
    // setRecordTabVisible use these numbers.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    auto* table = new QWidget;
    table->setObjectName(u"TabSheet1"_s);
    auto* tableLayout = new QVBoxLayout(table);
    DBGrid1 = makeGrid(u"DBGrid1"_s);
    tableLayout->addWidget(DBGrid1);
    PageControl1->addTab(table, u"Tabelarni prikaz"_s);
    auto* single = new QWidget;
    single->setObjectName(u"TabSheet2"_s);
    auto* singleLayout = new QVBoxLayout(single);
    Notebook1 = new QStackedWidget(single);
    Notebook1->setObjectName(u"Notebook1"_s);
    // A page with a grid under its fields scrolls in a low window.
    singleLayout->addWidget(new ui::ScrollingPage(Notebook1, single));
    PageControl1->addTab(single, u"Pojedinacni prikaz"_s);
    root->addWidget(PageControl1);
    // The pages have to exist before syncControls runs at the end of the constructor, as it looks
    // up their editors.
    buildPages();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(u"Nova stavka"_s, this, [this] { ui::runGuarded([this] { InsertRow(); }); });
    PopupMenu1->addAction(u"Obrisi stavku"_s, this, [this] { ui::runGuarded([this] { Obrisi(); }); });
    PopupMenu1->addAction(u"Prihvati promenu"_s, this, [this] { ui::runGuarded([this] { Prihvati(); }); });
    PopupMenu1->addAction(u"Odustani od promene"_s, this, [this] { ui::runGuarded([this] { Odustani(); }); });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Novi(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Izmeni(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // A value still being typed goes into the record first.
        if (QWidget* f = focusWidget())
            f->clearFocus();
        ui::runGuarded([this] { Prihvati(); });
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Obrisi(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Odustani(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Prenos(); }); });

    // Commands by key. Insert adds the row through InsertRow and so stays on the current tab,
    // unlike the Novi button, which turns to the record card.
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_Insert), [this] { InsertRow(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Prihvati(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { Obrisi(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_E), [this] { Odustani(); }},
        {QKeySequence(Qt::Key_F10), [this] { Print(); }},
        {QKeySequence(Qt::Key_F5), [this] { RefreshLists(); }},
        {QKeySequence(Qt::Key_F12), [this] { RefreshPositions(); }},
    };
    for (const auto& [key, command] : keys) {
        auto* s = new QShortcut(key, this);
        // The lambda takes its own copy of the command, since the keys array is gone when the
        // constructor returns.
        connect(s, &QShortcut::activated, this, [command] { ui::runGuarded(command); });
    }

    // textChanged also fires when code clears a box that holds text, so Edit1->clear() and
    // Edit2->clear() are enough to reset the filters. Clearing an empty box emits nothing and
    // leaves the filter alone.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { Edit2Change(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { Edit1Change(); }); });
    // Text typed for one column makes no sense for another, so choosing a column empties the box,
    // and with it the search.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { Edit2->clear(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        auto* model = qobject_cast<ui::DatasetModel*>(DBGrid1->model());
        if (const db::Field* f = model ? model->fieldOfColumn(index.column()) : nullptr)
            ui::runGuarded([this, name = f->name()] { DetailDoubleClick(name); });
    });

    FilterLabel->clear();
    PageControl1->setCurrentIndex(0);
    // No dataset is bound yet, so this sets the idle state: the grids and search panels are
    // enabled, and the code fields are read-only because no row is being inserted.
    syncControls();
}

// Cuts the dataset connections before the members and child widgets go, so that a signal sent
// during the teardown can't reach a half-destroyed form.
TUniver2F::~TUniver2F()
{
    for (const QMetaObject::Connection& c : links_)
        disconnect(c);
}

// Creates the union of the fields that the lists need, once; showListEditors later hides and shows
// rows for each list. The order of the calls is the order on the card and, through
// showCardColumns, the order of the lower grid's columns.
void TUniver2F::buildPages()
{
    // A page has to be registered before rows are added to it, because addEditor and addChoiceRow
    // look it up by name and use its layout without a null check.
    const auto page = [this](const QString& name) {
        auto* w = new QWidget;
        w->setObjectName(u"Page"_s + name);
        new QVBoxLayout(w);
        Notebook1->addWidget(w);
        pages_.insert(name, w);
    };
    page(u"0"_s);
    page(u"1"_s);
    page(u"Obustave"_s);

    addEditor(u"0"_s, u"SifraGla"_s, u"Šifra:"_s);
    addEditor(u"0"_s, u"SifraSuf"_s, u"Sufiks:"_s);
    addEditor(u"0"_s, u"Sifra"_s, u"Kompletna šifra:"_s, true);
    addEditor(u"0"_s, u"Naziv"_s, u"Naziv:"_s);
    addEditor(u"0"_s, u"SrkNaziv"_s, u"Skraceni naziv:"_s);
    addEditor(u"0"_s, u"Adresa"_s, u"Adresa:"_s);
    addEditor(u"0"_s, u"Telefoni"_s, u"Telefoni:"_s);
    addEditor(u"0"_s, u"MaticniBroj"_s, u"Matični broj:"_s);
    addEditor(u"0"_s, u"SifraDelatnosti"_s, u"Šifra delatnosti:"_s);
    addEditor(u"0"_s, u"PIB"_s, u"PIB:"_s);
    addEditor(u"0"_s, u"racun"_s, u"Račun:"_s);
    addEditor(u"0"_s, u"strSifraOrg"_s, u"Šifra organizacije:"_s);
    for (const char* hidden : {"SrkNaziv", "Adresa", "Telefoni", "MaticniBroj", "SifraDelatnosti", "PIB", "racun"})
        setEditorShown(u"0"_s, QString::fromLatin1(hidden), false);
    // The length of the code is checked when the field loses focus, which eventFilter picks up.
    editor(u"0"_s, u"SifraGla"_s)->installEventFilter(this);
    // First on the page: the classification is chosen before anything else.
    PublicClass = addChoiceRow(u"0"_s, u"PublicClassRow"_s, u"Klasifikacija:"_s, u"PublicClass"_s, 0);
    // activated is sent only when the user chooses an item, so showRelation can move the box to
    // the current record without writing anything back.
    connect(PublicClass, &QComboBox::activated, this,
            [this](int index) { ui::runGuarded([this, index] { storePublicClass(index); }); });

    addEditor(u"1"_s, u"SifraGla"_s, u"Šifra:"_s);
    addEditor(u"1"_s, u"Konto"_s, u"Konto:"_s, false, true);
    addEditor(u"1"_s, u"Konto naziv"_s, u"Naziv konta:"_s, true);
    addEditor(u"1"_s, u"Opis"_s, u"Opis:"_s);
    addEditor(u"1"_s, u"Broj"_s, u"Redni broj:"_s);
    addEditor(u"1"_s, u"SifraVrstaAnalitike"_s, u"Vrsta analitike:"_s, false, true);
    addEditor(u"1"_s, u"NazivVrstaAnalitike"_s, {}, true);
    addEditor(u"1"_s, u"SifraAnalitike"_s, u"Analitika:"_s, false, true);
    addEditor(u"1"_s, u"NazivAnalitika"_s, {}, true);
    addEditor(u"1"_s, u"SifraSuf"_s, u"Sufiks:"_s);
    addEditor(u"1"_s, u"Sifra"_s, u"Kompletna šifra:"_s, true);
    addEditor(u"1"_s, u"Naziv"_s, u"Naziv:"_s);
    addEditor(u"1"_s, u"Konto3Dug"_s, u"Konto klase 3 (duguje):"_s, true, true);
    addEditor(u"1"_s, u"Konto3Dug_Naziv"_s, {}, true);
    addEditor(u"1"_s, u"Konto3Potr"_s, u"Konto klase 3 (potr):"_s, true, true);
    addEditor(u"1"_s, u"Konto3Potr_Naziv"_s, {}, true);
    for (const char* hidden : {"SifraGla", "SifraVrstaAnalitike", "NazivVrstaAnalitike", "SifraAnalitike",
                               "NazivAnalitika", "SifraSuf", "Sifra", "Naziv", "Konto3Dug", "Konto3Dug_Naziv",
                               "Konto3Potr", "Konto3Potr_Naziv"})
        setEditorShown(u"1"_s, QString::fromLatin1(hidden), false);
    DBComboBox1 = addChoiceRow(u"1"_s, u"RelationRow"_s, u"Svojstvo:"_s, u"DBComboBox1"_s);
    // showRelation, storeRelation and showCardColumns name strOdnos themselves, so another field
    // name would have to be changed there as well as in this property.
    DBComboBox1->setProperty(univer1::kDataField, u"strOdnos"_s);
    // These texts are what the record stores, and showRelation finds them by their text. If one
    // were reworded, records saved with the old word would show an empty box.
    DBComboBox1->addItems({u"suprug/a"_s, u"dete"_s});
    connect(DBComboBox1, &QComboBox::activated, this,
            [this](int index) { ui::runGuarded([this, index] { storeRelation(DBComboBox1->itemText(index)); }); });
    // These three rows were added with a button; a field without one would give a null button
    // here.
    for (const QString& target : {u"Konto"_s, u"Konto3Dug"_s, u"Konto3Potr"_s})
        connect(row(u"1"_s, target)->button, &QToolButton::clicked, this,
                [this, target] { ui::runGuarded([this, target] { PickAccountInto(target); }); });

    addEditor(u"Obustave"_s, u"strVrstaDuga"_s, u"Vrsta duga:"_s);
    addEditor(u"Obustave"_s, u"strValuta"_s, u"Valuta:"_s);
    addEditor(u"Obustave"_s, u"dblUkupanDug"_s, u"Ukupan dug:"_s);
    addEditor(u"Obustave"_s, u"inBrojRata"_s, u"Broj rata:"_s);
    addEditor(u"Obustave"_s, u"inBrojRataOstalo"_s, u"Preostalo rata:"_s, true);
    addEditor(u"Obustave"_s, u"dblMesecnaRata"_s, u"Mesecna rata:"_s, true);
    addEditor(u"Obustave"_s, u"datPocetakObustave"_s, u"Pocetak obustave:"_s);
    // The stretch comes last so that the rows stay together at the top; a row appended after this
    // would end up below the gap.
    for (QWidget* p : pages_)
        static_cast<QVBoxLayout*>(p->layout())->addStretch();
}

// Adds a labelled combo box to a page at layout position `at`, where 0 is the top. The box's
// parent is its row, so callers show or hide the label and box together through parentWidget().
// The row starts hidden until showListEditors asks for it.
QComboBox* TUniver2F::addChoiceRow(const QString& page, const QString& rowName, const QString& caption,
                                   const QString& boxName, int at)
{
    auto* row = new QWidget(pages_.value(page));
    row->setObjectName(rowName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setMinimumWidth(160);
    auto* box = new QComboBox(row);
    box->setObjectName(boxName);
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box, 1);
    static_cast<QVBoxLayout*>(pages_.value(page)->layout())->insertWidget(at, row);
    row->setVisible(false);
    return box;
}

// Adds one field row at the end of a page and registers it under "page/field", for example
// "1/Konto". The same field name can therefore stand on several pages, but adding it twice to one
// page would replace the first entry.
TUniver2F::EditorRow& TUniver2F::addEditor(const QString& page, const QString& field, const QString& label,
                                           bool readOnly, bool withButton)
{
    QWidget* host = pages_.value(page);
    EditorRow r;
    r.row = new QWidget(host);
    auto* layout = new QHBoxLayout(r.row);
    layout->setContentsMargins(0, 0, 0, 0);
    r.label = new QLabel(label, r.row);
    r.label->setMinimumWidth(160);
    r.edit = new ui::DbLineEdit(r.row);
    r.label->setBuddy(r.edit);
    r.edit->setObjectName(field);
    r.edit->setDataField(field);
    r.edit->setFieldReadOnly(readOnly);
    r.dataField = field;
    layout->addWidget(r.label);
    layout->addWidget(r.edit);
    if (withButton) {
        r.button = new QToolButton(r.row);
        r.button->setObjectName(field + u"Button"_s);
        r.button->setText(u"..."_s);
        layout->addWidget(r.button);
    }
    host->layout()->addWidget(r.row);
    return editors_[page + u'/' + field] = r;
}

// Looks up a row by the key it was created with; null when the page has no such field, which lets
// the callers run one list of names over several pages.
const TUniver2F::EditorRow* TUniver2F::row(const QString& page, const QString& field) const
{
    auto it = editors_.constFind(page + u'/' + field);
    return it == editors_.constEnd() ? nullptr : &*it;
}

ui::DbLineEdit* TUniver2F::editor(const QString& page, const QString& field) const
{
    const EditorRow* r = row(page, field);
    return r ? r->edit : nullptr;
}

// Points a row at another field of the dataset while its key stays as created: after "1/Opis" is
// bound to strPrezimeIIme, it is still found as "Opis". The dataField copy is updated too because
// showCardColumns takes the grid column from it.
void TUniver2F::bindEditor(const QString& page, const QString& field, const QString& dataField)
{
    auto it = editors_.find(page + u'/' + field);
    if (it == editors_.end())
        return;
    it->dataField = dataField;
    it->edit->setDataField(dataField);
}

void TUniver2F::setEditorShown(const QString& page, const QString& field, bool shown)
{
    if (const EditorRow* r = row(page, field))
        r->row->setVisible(shown);
}

// Asks for the row's own hidden flag and not for isVisible, which would be false for each row
// while the window is closed or another tab is in front.
bool TUniver2F::editorShown(const QString& page, const QString& field) const
{
    const EditorRow* r = row(page, field);
    return r && !r->row->isHidden();
}

void TUniver2F::setEditorLabel(const QString& page, const QString& field, const QString& label)
{
    if (const EditorRow* r = row(page, field))
        r->label->setText(label);
}

void TUniver2F::setMasterLabel(const QString& text)
{
    MasterLabel->setText(text);
}

// An unknown page name leaves the current page as it is.
void TUniver2F::setPage(const QString& page)
{
    if (QWidget* p = pages_.value(page))
        Notebook1->setCurrentWidget(p);
}

QString TUniver2F::page() const
{
    return pages_.key(Notebook1->currentWidget());
}

void TUniver2F::setRecordTabVisible(bool visible)
{
    PageControl1->setTabVisible(1, visible);
}

void TUniver2F::setDetailPopup(bool on)
{
    DBGrid1->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // The old connection is dropped first, so that switching the popup on twice doesn't open the
    // menu twice for one click.
    disconnect(DBGrid1, &QWidget::customContextMenuRequested, this, nullptr);
    if (on)
        connect(DBGrid1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

QTableView* TUniver2F::makeGrid(const QString& name)
{
    // The selected cell: light grey with black text.
    return ui::recordGrid(name, this, {.rowIndicator = false, .greySelection = true});
}

// Gives a grid a new model on the dataset, or none when the dataset is null. It adds to links_, so
// setDataSources has to clear the old links before calling it.
void TUniver2F::bindGrid(QTableView* view, db::Dataset* dataset)
{
    QAbstractItemModel* old = view->model();
    // The view lets go of the old model before the model is deleted, so it holds no pointer to a
    // dead object in between.
    view->setModel(nullptr);
    delete old;
    if (!dataset)
        return;
    auto* model = new ui::DatasetModel(dataset, view);
    // The current row is the dataset's, both ways.
    ui::showRecords(view, model, ui::runGuarded);
    links_ << ui::keepSelectionOnRecord(view, model);
}

// Binds both lists to the form; either may be null. The links to the previous datasets are cut
// first, otherwise their signals would go on driving this form. The closing calls then bring the
// controls into line with the current rows, since no signal has told of them yet.
void TUniver2F::setDataSources(db::Dataset* master, db::Dataset* detail)
{
    for (const QMetaObject::Connection& c : links_)
        disconnect(c);
    links_.clear();
    master_ = master;
    detail_ = detail;
    // A starting value for Edit1Change; configure replaces it with the filter from the list table.
    detailOwnFilter_ = detail ? detail->filter() : QString();
    bindGrid(DBGrid2, master);
    bindGrid(DBGrid1, detail);
    for (EditorRow& r : editors_)
        r.edit->setDataSource(detail);
    if (detail) {
        links_ << connect(detail, &db::Dataset::stateChanged, this, &TUniver2F::syncControls);
        // Moving to another row, changing the record and reloading the rows can each change the
        // value behind the combo boxes and whether the list is empty, so all three signals refresh
        // both.
        for (auto signal : {&db::Dataset::recordChanged, &db::Dataset::scrolled, &db::Dataset::rowsReset})
            links_ << connect(detail, signal, this, &TUniver2F::showRelation)
                   << connect(detail, signal, this, &TUniver2F::showEmptyHint);
    }
    if (master)
        links_ << connect(master, &db::Dataset::scrolled, this, &TUniver2F::masterChanged)
               << connect(master, &db::Dataset::rowsReset, this, &TUniver2F::masterChanged);
    syncControls();
    masterChanged();
    showEmptyHint();
    ui::updateDatasetButtons(this);
}

// The visibility of BitBtn8, which makePicker switches on, serves as the sign of picker mode.
// isVisibleTo answers correctly even before the window itself is shown.
void TUniver2F::showEmptyHint()
{
    ShowEmptyPickerHint(EmptyHint, BitBtn8->isVisibleTo(this), detail_.data(), caption());
}

void TUniver2F::setSearchColumns(const QStringList& master, const QStringList& detail)
{
    // Filling the boxes would emit currentIndexChanged, which clears the search texts and so
    // refilters the lists in the middle of the setup.
    const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItems(master);
    // -1 leaves the box without a choice when the list has no search columns.
    ComboBox2->setCurrentIndex(master.isEmpty() ? -1 : 0);
    ComboBox1->clear();
    ComboBox1->addItems(detail);
    ComboBox1->setCurrentIndex(detail.isEmpty() ? -1 : 0);
}

void TUniver2F::configure(const Univer2List& list)
{
    db::Dataset& master = podaci_.requiredDataset(list.master);
    db::Dataset& detail = podaci_.requiredDataset(list.detail);
    configure(list, &master, &detail);
}

// Sets the form up for one list; null datasets are allowed. The order counts: the caption first,
// as the methods called below branch on it; then fresh data; then the binding, which creates the
// grid models that showListEditors needs for its columns; and the master search last, since it
// reads the search columns.
void TUniver2F::configure(const Univer2List& list, db::Dataset* master, db::Dataset* detail)
{
    setCaption(list.caption);
    if (!list.page.isEmpty())
        setPage(list.page);
    if (master) {
        podaci_.RefreshIfStale(*master, list.masterFilter);
        // The indirect users open on the direct user to whom the current firm belongs. The checks
        // come first because SifraDir can be read only from an open dataset that has a row.
        if (list.caption == kIndirect && podaci_.MyAktFirma && podaci_.MyAktFirma->active()
            && !podaci_.MyAktFirma->isEmpty())
            master->locate(u"Sifra"_s, podaci_.MyAktFirma->field(u"SifraDir"_s).asString());
    }
    if (detail) {
        // The postings are closed and opened again on each setup, so their rows are loaded afresh;
        // they have no filter to apply.
        if (list.caption == kAutoPosting) {
            detail->close();
            detail->open();
        } else {
            podaci_.RefreshIfStale(*detail, list.detailFilter);
        }
    }
    setDataSources(master, detail);
    // Replaces what setDataSources read from the dataset, so that Edit1Change builds on the filter
    // of this list even if the dataset was carrying another one.
    detailOwnFilter_ = list.detailFilter;
    showListEditors(list);
    setSearchColumns(list.masterColumns, list.detailColumns);
    // With an empty search box this puts the base filter on the master, for example only analytic
    // accounts for the pairing list, before the user types anything.
    if (list.applyMasterSearch)
        Edit2Change();
}

// Fits the shared pages to one list by showing, hiding and relabelling rows. It works on the
// caption and the bound datasets, so it runs after setDataSources.
void TUniver2F::showListEditors(const Univer2List& list)
{
    const QString& c = list.caption;
    setRecordTabVisible(!list.page.isEmpty());
    setDetailPopup(c == kAutoPosting);
    const bool addressData = c == kIndirect;
    for (const char* f : {"Adresa", "Telefoni", "MaticniBroj", "SifraDelatnosti", "PIB", "racun"})
        setEditorShown(u"0"_s, QString::fromLatin1(f), addressData);
    setEditorShown(u"0"_s, u"strSifraOrg"_s, addressData);
    setEditorShown(u"0"_s, u"SrkNaziv"_s, false);
    ListHint->setText(Univer2ListHint(c));
    ListHint->setVisible(!ListHint->text().isEmpty());
    if (c == kFunctional)
        setMasterLabel(u"Program:"_s);
    else if (c == kPairing || c == kRevenue || c == kEconomicSub)
        setMasterLabel(u"Konto:"_s);
    else if (c == kSourceSub)
        setMasterLabel(u"Izvor finansiranja:"_s);
    // A program's classification is picked from the public list: its code
    // and name come from there, so a name typed here never renames the
    // classification every program shares.
    const bool picked = c == kFunctional;
    PublicClass->parentWidget()->setVisible(picked);
    if (picked) {
        // The first item is blank and stands for no classification; each other item shows the code
        // and name, "070 Naziv" for instance, and carries the code as its data. storePublicClass
        // relies on this layout when it cuts the name out of the text.
        const QSignalBlocker block(PublicClass);
        PublicClass->clear();
        PublicClass->addItem(QString(), QString());
        for (const auto& [code, name] : PublicFunctionalClasses(podaci_.budzet))
            PublicClass->addItem(code + u' ' + name, code);
    }
    // With a picked classification the code parts are filled by storePublicClass, so they aren't
    // offered for typing, and the name is shown read-only.
    for (const char* f : {"SifraGla", "SifraSuf"})
        setEditorShown(u"0"_s, QString::fromLatin1(f), !picked);
    editor(u"0"_s, u"Naziv"_s)->setFieldReadOnly(picked);

    // Page "1" serves two kinds of list: sub-codes use the code and name rows, and the others use
    // the account, description and number rows. The two sets are switched in opposite directions.
    const bool subCodes = c == kEconomicSub || c == kSourceSub;
    for (const char* f : {"SifraGla", "SifraSuf", "Sifra", "Naziv"})
        setEditorShown(u"1"_s, QString::fromLatin1(f), subCodes);
    for (const char* f : {"Konto", "Konto naziv", "Opis", "Broj"})
        setEditorShown(u"1"_s, QString::fromLatin1(f), !subCodes);
    if (c == kFamily) {
        // The description holds the member's name; the account is not used.
        setEditorShown(u"1"_s, u"Konto"_s, false);
        setEditorShown(u"1"_s, u"Konto naziv"_s, false);
        setEditorShown(u"1"_s, u"Broj"_s, false);
        bindEditor(u"1"_s, u"Opis"_s, u"strPrezimeIIme"_s);
        setEditorLabel(u"1"_s, u"Opis"_s, u"Prezime i ime:"_s);
    }
    DBComboBox1->parentWidget()->setVisible(c == kFamily);
    // Runs after the classification list has been filled, so that the current record's code can be
    // found in it.
    showRelation();
    // Has to follow the showing and hiding above, because the grid's columns are taken from the
    // rows that are visible on the card.
    showCardColumns(!list.page.isEmpty());
    masterChanged();
}

// Turns the editor into a picker by offering BitBtn8, which runs Prenos. The height is also fixed
// because the layout may set the geometry anew.
void TUniver2F::makePicker()
{
    BitBtn6->setGeometry(BitBtn6->x(), BitBtn4->y(), BitBtn6->width(), BitBtn4->height());
    BitBtn6->setFixedHeight(BitBtn4->height());
    BitBtn8->setVisible(true);
    showEmptyHint();
}

void TUniver2F::showCardColumns(bool card)
{
    // The lower list shows what its card shows, headed as the card labels
    // it; the upper list its rows' code and name (persons: and their
    // names), not the other columns of the tables the two lists share.
    auto* lower = qobject_cast<ui::DatasetModel*>(DBGrid1->model());
    QWidget* page = Notebook1->currentWidget();
    if (card && detail_ && lower && page && page->layout()) {
        std::vector<CardColumn> columns;
        // Walks the layout, not the editors_ map, so that the columns come in the order of the
        // card. The stretch at the end has no widget and is skipped.
        for (int i = 0; i < page->layout()->count(); ++i) {
            QWidget* w = page->layout()->itemAt(i)->widget();
            if (!w || !w->isVisibleTo(page))
                continue;
            // A row without a label, such as the name that belongs to the analytics code above it,
            // gets no column.
            for (const EditorRow& r : std::as_const(editors_))
                if (r.row == w && !r.label->text().isEmpty())
                    columns.push_back({r.dataField, CardCaption(r.label->text())});
            if (w == DBComboBox1->parentWidget())
                columns.push_back({u"strOdnos"_s, u"Svojstvo"_s});
        }
        ShowCardColumns(DBGrid1, lower, *detail_, columns);
    }
    auto* upper = qobject_cast<ui::DatasetModel*>(DBGrid2->model());
    if (master_ && upper) {
        QStringList own;
        // Only the fields that the master really has are kept, so the same five names serve
        // accounts, code lists and persons. If none fits, the grid's columns stay as they are.
        for (const QString& f : {u"Sifra"_s, u"Naziv"_s, u"Ime"_s, u"Prezime"_s, u"Konto"_s})
            if (master_->findField(f))
                own << f;
        if (!own.isEmpty())
            ui::showOnlyColumns(DBGrid2, upper, own);
    }
}

void TUniver2F::showRelation()
{
    if (caption() == kFunctional) {
        const QSignalBlocker block(PublicClass);
        // A code that isn't in the public list gives -1 from findData, and max turns it into 0,
        // the blank item. A new row without a code shows blank in the same way.
        PublicClass->setCurrentIndex(std::max(0, PublicClass->findData(db::currentFieldText(detail_, u"Sifra"_s))));
        return;
    }
    if (caption() != kFamily)
        return;
    const QSignalBlocker block(DBComboBox1);
    // An unknown or empty value gives -1, so the box shows no choice instead of a wrong one.
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(db::currentFieldText(detail_, u"strOdnos"_s)));
}

// Writes the chosen relation to the current row. A row that is already being inserted or edited
// keeps its state; otherwise it goes into edit first.
void TUniver2F::storeRelation(const QString& relation)
{
    if (!detail_ || !detail_->active())
        return;
    if (!editing())
        detail_->edit();
    detail_->field(u"strOdnos"_s).setValue(relation);
}

// Fills the code and name of the current row from the chosen classification. The blank item at
// index 0 is ignored, so a classification can be replaced here but not removed.
void TUniver2F::storePublicClass(int index)
{
    if (!detail_ || !detail_->active() || index <= 0)
        return;
    if (!editing())
        detail_->edit();
    // The number gives the code (with its leading zeros); the name is the list's.
    const QString code = PublicClass->itemData(index).toString();
    detail_->field(u"SifraSuf"_s).setValue(QString());
    // toInt drops leading zeros, so code "070" is stored in SifraGla as 70. That is why Sifra is
    // compared with the full text afterwards and written only if it doesn't already read "070".
    detail_->field(u"SifraGla"_s).setValue(code.toInt());
    if (detail_->field(u"Sifra"_s).asString() != code)
        detail_->field(u"Sifra"_s).setValue(code);
    // The text is the code, one space and the name: for "070 Naziv" the code has 3 characters, so
    // the name starts at position 4.
    detail_->field(u"Naziv"_s).setValue(PublicClass->itemText(index).mid(code.size() + 1));
}

// --- state ------------------------------------------------------------------

bool TUniver2F::editing() const
{
    return detail_ && (detail_->state() == db::Dataset::State::Edit || detail_->state() == db::Dataset::State::Insert);
}

// Locks the form while a record is open: the grids, the searches, the navigator and BitBtn1 could
// otherwise move off the unsaved row. It runs on each state change of the detail.
void TUniver2F::syncControls()
{
    // The automatic postings have no card and are worked on in the grid itself, so the grid has to
    // stay enabled during an edit.
    if (caption() == kAutoPosting)
        return;
    const bool free = !editing();
    for (QWidget* w : std::initializer_list<QWidget*>{Panel3, Panel4, DBNavigator1, BitBtn1, DBGrid1, DBGrid2})
        w->setEnabled(free);
    // The red captions set by canClose are a reminder of an open record and go once it has been
    // accepted or cancelled.
    if (free && captionsRed_) {
        captionsRed_ = false;
        paintCaptions();
    }
    // Codes are given to new rows only.
    const bool inserting = detail_ && detail_->state() == db::Dataset::State::Insert;
    for (const QString& p : {u"0"_s, u"1"_s})
        for (const char* f : {"SifraGla", "SifraSuf", "Broj"})
            if (ui::DbLineEdit* e = editor(p, QString::fromLatin1(f)))
                e->setFieldReadOnly(!inserting);
}

// Paints BitBtn3 and BitBtn5, accept and cancel, according to captionsRed_; the flag has to be set
// before the call.
void TUniver2F::paintCaptions()
{
    for (QPushButton* b : {BitBtn3, BitBtn5}) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, captionsRed_ ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        b->setPalette(pal);
    }
}

// Shows the class 3 rows only while the master stands on an account that begins with 6: "6111"
// shows them, "4211" hides them. Masters that aren't the table of accounts are left alone, and so
// are the economic sub-codes, although their master is the accounts.
void TUniver2F::masterChanged()
{
    // Accounts of class 6 are paired with class-3 accounts.
    if (caption() == kEconomicSub || !master_ || master_->isQuery()
        || master_->tableName().compare(u"konta"_s, Qt::CaseInsensitive) != 0)
        return;
    const bool class6 = db::currentFieldText(master_, u"Konto"_s).startsWith(u'6');
    for (const char* f : {"Konto3Dug", "Konto3Dug_Naziv", "Konto3Potr", "Konto3Potr_Naziv"})
        setEditorShown(u"1"_s, QString::fromLatin1(f), class6);
}

// --- commands ---------------------------------------------------------------

void TUniver2F::Novi()
{
    // Cleared before the insert, because a changed search text refilters the detail and jumps to
    // its first row, which would leave the new one.
    Edit1->clear();
    PageControl1->setCurrentIndex(1);
    if (detail_)
        detail_->insert();
    // The field typed first; never a button, where Enter would act.
    if (caption() == kIndirect)
        editor(u"0"_s, u"Naziv"_s)->setFocus();
    else if (caption() == kRevenue || caption() == kPairing)
        editor(u"1"_s, u"Konto"_s)->setFocus();
    else
        ui::focusFirstField(PageControl1->currentWidget());
}

// Adds a row without turning to the card, for the popup menu and the Insert key. The search is
// cleared before the insert for the same reason as in Novi.
void TUniver2F::InsertRow()
{
    Edit1->clear();
    if (detail_)
        detail_->insert();
}

// Without a current row there is nothing to edit, so the command does nothing and the tab doesn't
// change.
void TUniver2F::Izmeni()
{
    if (!detail_ || !detail_->active() || detail_->isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    detail_->edit();
    ui::focusFirstField(PageControl1->currentWidget());
}

void TUniver2F::Prihvati()
{
    if (detail_)
        shell::PostWithRecovery(*detail_);
}

// Deletes the current detail row after a question. An empty or closed list gives a message
// instead, and any answer other than 6 leaves the row in place.
void TUniver2F::Obrisi()
{
    if (!detail_)
        return;
    if (!detail_->active() || detail_->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) == 6)
        detail_->remove();
}

void TUniver2F::Odustani()
{
    if (editing())
        detail_->cancel();
}

// Copies the chosen rows into the Picked fields and closes the dialog as accepted; PickMode says
// which pair of lists is meant. An unknown mode returns false and leaves the window open. The
// modes don't fill the same fields, and the ones that a mode skips keep their earlier value, so a
// caller should read only those of its own mode.
bool TUniver2F::Prenos()
{
    const auto from = [this](const char* name) { return podaci_.dataset(QString::fromLatin1(name)); };
    if (PickMode == u"IndirKor u stavke"_s) {
        db::Dataset* indirect = from("MyIndirKorisnici");
        db::Dataset* direct = from("MyDirKorisnici");
        PickedCode = db::currentFieldText(indirect, u"Sifra"_s);
        PickedMasterCode = db::currentFieldText(direct, u"Sifra"_s);
        PickedName = db::currentFieldText(indirect, u"Naziv"_s);
        PickedMasterName = db::currentFieldText(direct, u"Naziv"_s);
        PickedExtra = db::currentFieldText(indirect, u"Record"_s);
    } else if (PickMode == u"PEK u stavke"_s) {
        db::Dataset* sub = from("MyPodsifreEkKlas");
        db::Dataset* account = from("MyKonta");
        PickedCode = db::currentFieldText(sub, u"Sifra"_s);
        PickedMasterCode = db::currentFieldText(account, u"Konto"_s);
        PickedName = db::currentFieldText(sub, u"Naziv"_s);
        // In this mode and in "PIF u stavke" the master's name goes into PickedExtra, and
        // PickedMasterName isn't set.
        PickedExtra = db::currentFieldText(account, u"Naziv"_s);
    } else if (PickMode == u"FK u stavke"_s) {
        // A classification under its program (the program-budget list).
        PickedCode = db::currentFieldText(detail_.data(), u"Sifra"_s);
        PickedMasterCode = db::currentFieldText(master_.data(), u"Sifra"_s);
        PickedName = db::currentFieldText(detail_.data(), u"Naziv"_s);
        PickedMasterName = db::currentFieldText(master_.data(), u"Naziv"_s);
    } else if (PickMode == u"PIF u stavke"_s) {
        db::Dataset* sub = from("MyPodsifreIF");
        db::Dataset* source = from("MyIzvoriFinan");
        PickedCode = db::currentFieldText(sub, u"Sifra"_s);
        PickedMasterCode = db::currentFieldText(source, u"Sifra"_s);
        PickedName = db::currentFieldText(sub, u"Naziv"_s);
        PickedExtra = db::currentFieldText(source, u"Naziv"_s);
    } else {
        return false;
    }
    done(QDialog::Accepted);
    return true;
}

void TUniver2F::RefreshLists()
{
    if (master_)
        podaci_.RefreshIfChanged(*master_);
    if (detail_)
        podaci_.RefreshIfChanged(*detail_);
}

void TUniver2F::RefreshPositions()
{
    if (master_)
        podaci_.RefreshKeepPosition(*master_);
    if (detail_)
        podaci_.RefreshKeepPosition(*detail_);
}

// The printing is supplied from outside as a function; until one is set, the key does nothing.
void TUniver2F::Print()
{
    if (print)
        print(*this);
}

// Turns the text of the upper search box into the master's filter. The dataset's filter is
// replaced as a whole, so the base condition goes in each time. Captions without a branch here
// leave the master unfiltered by this box.
void TUniver2F::Edit2Change()
{
    const QString c = caption();
    const QString base = masterBase(c);
    const QString typed = Edit2->text();
    db::Dataset* target = nullptr;
    QString filter;
    // The indirect users are named explicitly because their base is empty and the second test
    // alone would miss them.
    if (c == kIndirect || !base.isEmpty()) {
        target = master_;
        filter = SearchBoxFilter(base, ComboBox2->currentText(), typed);
    } else if (c == kPairing || c == kEconomicSub) {
        // The master of these lists is the chart of accounts, analytic accounts only.
        target = podaci_.dataset(u"MyKonta"_s);
        filter = typed.isEmpty() ? u" tipKonta='analiticki'"_s
                                 : SearchBoxFilter(u" (tipKonta='analiticki')"_s, ComboBox1->currentText(), typed);
    }
    if (!target)
        return;
    // Bound controls stay quiet while the filter and the position change. They are enabled again
    // on the error path too, otherwise a filter that fails to apply would leave them frozen.
    target->disableControls();
    try {
        target->setFilter(filter);
        if (target->active())
            target->first();
    } catch (...) {
        target->enableControls();
        throw;
    }
    target->enableControls();
}

// Turns the text of the lower search box into the detail's filter and goes to the first match.
// Lists that aren't named below return early and keep their filter.
void TUniver2F::Edit1Change()
{
    if (!detail_)
        return;
    const QString c = caption();
    const QString typed = Edit1->text();
    QString filter;
    if (c == kActivities || c == kProjects || c == kFunctional) {
        // These repeat the detail filters of the list table in brackets, as the new filter takes
        // the place of the old one.
        const QString base = c == kActivities ? u"(sifrarnik='PA')"_s
                             : c == kProjects ? u"(sifrarnik='Sifre projekta')"_s
                                              : u"(sifrarnik='Funkcionalne klasifikacije')"_s;
        filter = SearchBoxFilter(base, ComboBox2->currentText(), typed);
    } else if (c == kIndirect || c == kPairing || c == kRevenue) {
        // The list's own filter ("Vrsta='2'") stays: pairs and revenue
        // accounts share one table.
        const QString own = detailOwnFilter_.isEmpty() ? QString() : u'(' + detailOwnFilter_ + u')';
        filter = SearchBoxFilter(own, ComboBox1->currentText(), typed);
    } else {
        return;
    }
    detail_->setFilter(filter);
    if (detail_->active())
        detail_->first();
}

// Checks the length of an indirect user's code: "12345" passes, while "123456" brings up the
// message, puts the focus back and returns false. Other lists pass without a check.
bool TUniver2F::SifraGlaExit()
{
    if (caption() != kIndirect || editor(u"0"_s, u"SifraGla"_s)->text().size() <= 5)
        return true;
    ui::showMessage(u"Sifra indirektnog korisnika mora biti manja od 6 cifara"_s);
    editor(u"0"_s, u"SifraGla"_s)->setFocus();
    return false;
}

// Lets the user pick an account for one of the three account fields. The record goes into edit
// only after a choice was made, so cancelling the picker leaves it untouched.
void TUniver2F::PickAccountInto(const QString& target)
{
    if (!accountPicker || !detail_)
        return;
    const std::optional<std::pair<QString, QString>> picked = accountPicker();
    if (!picked)
        return;
    if (!editing())
        detail_->edit();
    detail_->field(target).setValue(picked->first);
    // The second value of the pick belongs to the main account only; the class 3 accounts take
    // just the account itself.
    if (target == u"Konto"_s)
        detail_->field(u"SifraVrstaAnalitike"_s).setValue(picked->second);
}

// Opens a picker for the account and analytics columns; a double click on another column does
// nothing. The analytics column shows Analitika_KonNaz, but the picker is given the field
// Analitika.
void TUniver2F::DetailDoubleClick(const QString& field)
{
    if (!pickers || !detail_)
        return;
    if (field == u"Konto_Dug"_s || field == u"Konto_Potr"_s)
        pickers->PickAccount(*detail_, field);
    else if (field == u"Analitika_KonNaz"_s)
        pickers->PickAnalytics(*detail_, u"Analitika"_s);
}

// --- closing ----------------------------------------------------------------

bool TUniver2F::canClose()
{
    if (!editing())
        return true;
    captionsRed_ = true;
    paintCaptions();
    return false;
}

// Clearing the boxes runs their change handlers, so a search typed here doesn't stay behind as a
// filter on datasets that belong to podaci_ and not to this form.
void TUniver2F::leave()
{
    Edit1->clear();
    Edit2->clear();
}

// Also the way out by Esc, which QDialog sends here without a close event, so the open-record
// check has to be made here as well.
void TUniver2F::reject()
{
    if (!canClose())
        return;
    leave();
    QDialog::reject();
    closeFrame();
}

void TUniver2F::closeFrame()
{
    // Inside the main window the frame goes too.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

// The event is ignored while a record is open, which keeps the window on the screen. The frame is
// closed only if the base class has accepted the event.
void TUniver2F::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    leave();
    QDialog::closeEvent(event);
    if (event->isAccepted())
        closeFrame();
}

bool TUniver2F::eventFilter(QObject* watched, QEvent* event)
{
    // The result isn't needed, as SifraGlaExit itself shows the message and returns the focus. The
    // event is passed on either way, so the editor still handles its own loss of focus.
    if (event->type() == QEvent::FocusOut && watched == editor(u"0"_s, u"SifraGla"_s))
        SifraGlaExit();
    return QDialog::eventFilter(watched, event);
}

} // namespace codelists
