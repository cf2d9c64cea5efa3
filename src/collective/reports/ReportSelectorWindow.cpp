/*
 * Builds the report selector window and turns what is chosen in it into a report. Page "0" picks a
 * document with its sub-kind, status and branch lists; page "1" picks a period and rows. The show
 * and bind methods create datasets the window owns, and the search methods rewrite their filters
 * while keeping a base condition. On a print or export click, run() copies the choices into a
 * SelectorState, finds the preparation for it and hands over a preview callback. Much of the
 * behaviour depends on the window title, which is compared literally with the lists here.
 */
#include "collective/reports/ReportSelectorWindow.h"

#include "collective/reports/ReportSelectorDispatch.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Must stay in calendar order: the month is read as the list index plus 1, so "Mart" at index 2
// gives 3.
const QStringList kMonths = {u"Januar"_s, u"Februar"_s, u"Mart"_s,     u"April"_s,   u"Maj"_s,      u"Jun"_s,
                             u"Jul"_s,    u"Avgust"_s,  u"Septembar"_s, u"Oktobar"_s, u"Novembar"_s, u"Decembar"_s};

/// The eleven contract titles whose page "0" search narrows the contract list.
const QStringList kContractSearchTitles = {
    u"Zbirna rekapitulacija po autorima"_s,
    u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s,
    u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s,
    u"Rekapitulacija po autorima"_s,
    u"Rekapitulacija po licima angazovanim po ugovoru o delu"_s,
    u"Rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s,
    u"OPJ obrazac"_s,
    u"OPJ-2 obrazac"_s,
    u"Specifikacija uz poresku prijavu"_s,
    u"M-UN obrazac"_s,
    u"Specifikacija M-UN/K obrasca"_s,
};

/// The foreign-pay titles whose page "0" search narrows the calculation list.
const QStringList kForeignPaySearchTitles = {
    u"Rekapitulacija zaposlenih"_s,           u"Devizne zarade - Rekapitulacija zaposleni"_s,
    u"Devizne zarade - Rekapitulacija virmana"_s, u"Devizne zarade - Rekapitulacija knjizenja"_s,
    u"Nalozi za placanje (devizni)"_s,        u"Obrazac OD"_s,
    u"Obrazac OPJ"_s,                         u"Kreiranje XML fajlova obracuna"_s,
    u"Kreiranje access fajla obracuna"_s,
};

/// The per-employee recapitulations, whose page "1" search narrows the
/// permanent employees.
const QStringList kPerEmployeeTitles = {
    u"Rekapitulacija (sluzbeni put) - po zaposlenima"_s,
    u"Rekapitulacija (priv. automobil u sl.svrhe) - po zaposlenima"_s,
    u"Rekapitulacija (devizne dnevnice) - po zaposlenima"_s,
};

// Reads a field of the current row. A null dataset, a closed or empty one and an unknown field all
// give an invalid QVariant, so callers may pass lists that were not created for this window.
QVariant current(const db::Dataset* d, const QString& field)
{
    if (!d || !d->active() || d->isEmpty())
        return {};
    const db::Field* f = d->findField(field);
    return f ? f->value() : QVariant();
}

// Makes null and missing values an empty string, which is what the filters and titles built from
// it then contain.
QString currentText(const db::Dataset* d, const QString& field)
{
    const QVariant v = current(d, field);
    return v.isNull() ? QString() : v.toString();
}

/// A typed text as a quoted literal of the filter syntax.
QString filterText(const QString& text)
{
    // Inner quotes are doubled so that the text cannot end the literal early: O'Neil becomes
    // 'O''Neil'.
    QString t = text;
    t.replace(u'\'', u"''"_s);
    return u'\'' + t + u'\'';
}

// Empty text, "12a" and numbers beyond 64 bits all give false, and the search then shows no row.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

QLabel* label(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // An unnamed label cannot be reached through findChild; pass a name when code must find it
    // later.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// Passes the extra arguments before the parent, as Qt constructors expect: a text given for a
// QCheckBox leads to QCheckBox(text, parent). The object names matter beyond styling, since pages
// and one label are looked up by them.
template <class W, class... Args>
W* named(const QString& name, QWidget* parent, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

} // namespace

// Both pages must be built before buildOpjControls, which connects to the date fields, boxes and
// month list that buildPeriodPage creates. No list is opened here; the entry does that afterwards
// through the show and bind methods.
TIzvestajMavoF::TIzvestajMavoF(shell::TPodaciF& podaci, shell::TGlavnaF* main, const QString& title, QWidget* parent)
    : QWidget(parent), podaci_(&podaci), main_(main), title_(title)
{
    setObjectName(u"IzvestajMavoF"_s);
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    Notebook1 = named<QStackedWidget>(u"Notebook1"_s, this);
    root->addWidget(Notebook1, 1);
    buildDocumentPage();
    buildPeriodPage();
    CheckBox1 = named<QCheckBox>(u"CheckBox1"_s, this, u"OPJ podeljen po statusu osiguranika na PIO"_s);
    CheckBox1->setVisible(false);
    root->addWidget(CheckBox1);
    auto* bottom = new QHBoxLayout;
    BitBtn6 = named<QPushButton>(u"BitBtn6"_s, this, u"Povratak"_s);
    bottom->addStretch();
    bottom->addWidget(BitBtn6);
    root->addLayout(bottom);
    // Inside the MDI area the frame is the parent and has to be closed itself, as closing just the
    // inner widget would leave the frame. Without such a parent the window closes on its own.
    connect(BitBtn6, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Comes last so that the initial ticks set in buildPeriodPage do not run the period handlers
    // during construction.
    buildOpjControls();
    resize(416, 419);
}

TIzvestajMavoF::~TIzvestajMavoF() = default;

// Page "0": search line, document grid, a side panel for up to three more lists, and the title
// with the print button.
void TIzvestajMavoF::buildDocumentPage()
{
    auto* page = new QWidget(Notebook1);
    // showPage and currentPage identify a page by this object name, not by its position in the
    // stack.
    page->setObjectName(u"0"_s);
    auto* v = new QVBoxLayout(page);

    Panel6 = named<QWidget>(u"Panel6"_s, page);
    auto* search = new QHBoxLayout(Panel6);
    search->addWidget(label(u"Trazi:"_s, {}, Panel6));
    ComboBox2 = named<QComboBox>(u"ComboBox2"_s, Panel6);
    ComboBox2->setToolTip(u"Polje po kojem se pretrazuje baza podataka"_s);
    Edit4 = named<QLineEdit>(u"Edit4"_s, Panel6);
    search->addWidget(ComboBox2);
    search->addWidget(Edit4, 1);
    v->addWidget(Panel6);

    auto* lists = new QHBoxLayout;
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, page, {.greySelection = true});
    lists->addWidget(DBGrid1, 1);
    Panel8 = named<QWidget>(u"Panel8"_s, page);
    auto* side = new QVBoxLayout(Panel8);
    DBGrid2 = ui::recordGrid(u"DBGrid2"_s, Panel8, {.greySelection = true});
    side->addWidget(DBGrid2, 1);
    Panel10 = named<QWidget>(u"Panel10"_s, Panel8);
    (new QVBoxLayout(Panel10))->addWidget(DBGrid5 = ui::recordGrid(u"DBGrid5"_s, Panel10, {.greySelection = true}));
    Panel11 = named<QWidget>(u"Panel11"_s, Panel8);
    (new QVBoxLayout(Panel11))->addWidget(DBGrid6 = ui::recordGrid(u"DBGrid6"_s, Panel11, {.greySelection = true}));
    side->addWidget(Panel10);
    side->addWidget(Panel11);
    // The side panel and its lists start hidden. The show methods reveal what an entry needs, and
    // state() reads status and branch just while their panels are shown.
    Panel8->setVisible(false);
    DBGrid2->setVisible(false);
    Panel10->setVisible(false);
    Panel11->setVisible(false);
    lists->addWidget(Panel8, 1);
    v->addLayout(lists, 1);

    auto* panel9 = named<QWidget>(u"Panel9"_s, page);
    auto* bottom = new QHBoxLayout(panel9);
    bottom->addWidget(label(u"Naslov:"_s, {}, panel9));
    Edit1 = named<QLineEdit>(u"Edit1"_s, panel9);
    bottom->addWidget(Edit1, 1);
    CheckBox2 = named<QCheckBox>(u"CheckBox2"_s, panel9, u"Broj naloga"_s);
    Edit2 = named<QLineEdit>(u"Edit2"_s, panel9);
    CheckBox2->setVisible(false);
    Edit2->setVisible(false);
    bottom->addWidget(CheckBox2);
    bottom->addWidget(Edit2);
    BitBtn1 = named<QPushButton>(u"BitBtn1"_s, panel9, u"Ispis"_s);
    Button3 = named<QPushButton>(u"Button3"_s, panel9, u"Ispis svih zaposlenih"_s);
    // "Ispis svih zaposlenih" prints nothing on any window: not offered.
    Button3->setVisible(false);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(Button3);
    v->addWidget(panel9);
    Notebook1->addWidget(page);

    // Runs on each change of the text, also when code clears it, unless the signals are blocked as
    // in UpdateContractReportTitle.
    connect(Edit4, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { applySearch(); }); });
    // A text typed for one field means nothing for the other. Clearing it fires textChanged if
    // there was text, and that removes the old condition from the list.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { Edit4->clear(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { run(SelectorAction::PrintDocument); }); });
}

// Page "1": dates or month, search line, an employee grid and a line grid, and the title with the
// print and export buttons.
void TIzvestajMavoF::buildPeriodPage()
{
    auto* page = new QWidget(Notebook1);
    page->setObjectName(u"1"_s);
    auto* v = new QVBoxLayout(page);

    Panel1 = named<QWidget>(u"Panel1"_s, page);
    auto* dates = new QHBoxLayout(Panel1);
    Label4 = label(u"..od"_s, u"Label4"_s, Panel1);
    DateTimePicker1 = named<QDateEdit>(u"DateTimePicker1"_s, Panel1);
    Label5 = label(u"zaključno sa (uklj. i ovaj datum):"_s, u"Label5"_s, Panel1);
    DateTimePicker2 = named<QDateEdit>(u"DateTimePicker2"_s, Panel1);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
        d->setCalendarPopup(true);
    }
    Label7 = label(u"za mesec:"_s, u"Label7"_s, Panel1);
    ComboBox1 = named<QComboBox>(u"ComboBox1"_s, Panel1);
    ComboBox1->addItems(kMonths);
    Label7->setVisible(false);
    ComboBox1->setVisible(false);
    CheckBox3 = named<QCheckBox>(u"CheckBox3"_s, Panel1, u"akontacije"_s);
    CheckBox4 = named<QCheckBox>(u"CheckBox4"_s, Panel1, u"obračuni"_s);
    CheckBox6 = named<QCheckBox>(u"CheckBox6"_s, Panel1, u"OPJ ručno"_s);
    // Advances and calculations both start ticked. The handlers are connected later, in
    // buildOpjControls, so these two calls change nothing but the boxes.
    CheckBox3->setChecked(true);
    CheckBox4->setChecked(true);
    // Hidden boxes keep their ticks, and state() reads them regardless of visibility.
    for (QCheckBox* c : {CheckBox3, CheckBox4, CheckBox6})
        c->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, DateTimePicker1, Label5, DateTimePicker2, Label7, ComboBox1,
                                                      CheckBox3, CheckBox4, CheckBox6})
        dates->addWidget(w);
    v->addWidget(Panel1);

    Panel5 = named<QWidget>(u"Panel5"_s, page);
    auto* filter = new QHBoxLayout(Panel5);
    filter->addWidget(label(u"Trazi:"_s, u"staticFilter"_s, Panel5));
    comboFilter = named<QComboBox>(u"comboFilter"_s, Panel5);
    editFilter = named<QLineEdit>(u"editFilter"_s, Panel5);
    CheckBox5 = named<QCheckBox>(u"CheckBox5"_s, Panel5, u"svi zaposleni"_s);
    filter->addWidget(comboFilter);
    filter->addWidget(editFilter, 1);
    filter->addWidget(CheckBox5);
    Panel5->setVisible(false);
    v->addWidget(Panel5);

    DBGrid4 = ui::recordGrid(u"DBGrid4"_s, page, {.greySelection = true});
    DBGrid4->setVisible(false);
    v->addWidget(DBGrid4, 1);
    // Several rows can be selected here, unlike in the other grids. state() collects their keys as
    // chosenRows, which the OPJ marking and the preparations work on.
    DBGrid3 = ui::recordGrid(u"DBGrid3"_s, page, {.singleSelection = false, .greySelection = true});
    v->addWidget(DBGrid3, 1);

    auto* panel3 = named<QWidget>(u"Panel3"_s, page);
    auto* bottom = new QHBoxLayout(panel3);
    bottom->addWidget(label(u"Naslov:"_s, {}, panel3));
    Edit3 = named<QLineEdit>(u"Edit3"_s, panel3);
    bottom->addWidget(Edit3, 1);
    Button1 = named<QPushButton>(u"Button1"_s, panel3, u"Ispis"_s);
    Button2 = named<QPushButton>(u"Button2"_s, panel3, u"CSV fajl"_s);
    Button2->setVisible(false);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    v->addWidget(panel3);
    Notebook1->addWidget(page);

    connect(editFilter, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { applyPeriodSearch(); }); });
    connect(comboFilter, &QComboBox::currentIndexChanged, this, [this] { editFilter->clear(); });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { run(SelectorAction::PrintPeriod); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { run(SelectorAction::Export); }); });
    // With all employees chosen, a single row or a search has no effect, so the grids are disabled
    // and the search line is hidden. The label is found by its object name because no member keeps
    // it.
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool all) {
        DBGrid3->setEnabled(!all);
        DBGrid4->setEnabled(!all);
        for (QWidget* w : std::initializer_list<QWidget*>{findChild<QLabel*>(u"staticFilter"_s), comboFilter, editFilter})
            w->setVisible(!all);
    });
}

// The main window decides through OpenMdiChild whether the factory runs. The lambda keeps a
// reference to main, which the new window also stores as a pointer. Null comes back when there is
// no sub-window or its widget is of another class.
TIzvestajMavoF* TIzvestajMavoF::Open(shell::TGlavnaF& main, const QString& title)
{
    QMdiSubWindow* sub = main.OpenMdiChild(title, [&main, title]() -> QWidget* {
        return new TIzvestajMavoF(*main.podaci(), &main, title);
    });
    return sub ? qobject_cast<TIzvestajMavoF*>(sub->widget()) : nullptr;
}

// A name no page carries leaves the current page as it is.
void TIzvestajMavoF::showPage(const QString& name)
{
    for (int i = 0; i < Notebook1->count(); ++i)
        if (Notebook1->widget(i)->objectName() == name)
            Notebook1->setCurrentIndex(i);
}

QString TIzvestajMavoF::currentPage() const
{
    return Notebook1->currentWidget() ? Notebook1->currentWidget()->objectName() : QString();
}

// Datasets stay in lists_ until the window is destroyed, even after a member such as subKinds_ has
// been reset. The returned pointer remains valid when lists_ grows, since just the unique_ptr
// moves and not the dataset.
db::Dataset* TIzvestajMavoF::own(std::unique_ptr<db::Dataset> list)
{
    lists_.push_back(std::move(list));
    return lists_.back().get();
}

// The model belongs to the grid and reads from the dataset, which must already be owned by the
// window. An empty column list leaves the columns as they are.
void TIzvestajMavoF::show(QTableView* grid, db::Dataset* list, const QStringList& columns)
{
    auto* model = new ui::DatasetModel(list, grid);
    ui::showRecords(grid, model);
    ui::keepSelectionOnRecord(grid, model);
    if (!columns.isEmpty())
        ui::showOnlyColumns(grid, model, columns);
}

// Opens a table with filter and sort order already set, then takes ownership and shows it. Unlike
// bindList it records no base filter, so callers keep the returned pointer and build later filters
// themselves.
db::Dataset* TIzvestajMavoF::ownList(const QString& name, const QString& table, const QString& filter,
                                     const QString& sort, QTableView* grid, const QStringList& columns)
{
    auto list = std::make_unique<db::TableDataset>(podaci_->budzet, name, table);
    list->setFilter(filter);
    list->setSortFields(sort);
    list->open();
    db::Dataset* d = own(std::move(list));
    show(grid, d, columns);
    return d;
}

// Takes over a list prepared elsewhere. The filter it arrives with is remembered as its base, to
// which applyPeriodSearch adds the typed text, so it must be set before this call. The grid
// decides the role of the list: documents, period lines or employees.
void TIzvestajMavoF::bindList(QTableView* grid, std::unique_ptr<db::Dataset> list, const QStringList& columns)
{
    db::Dataset* d = own(std::move(list));
    baseFilters_.emplace_back(d, d->filter());
    if (grid == DBGrid1)
        documents_ = d;
    else if (grid == DBGrid3)
        periodList_ = d;
    else if (grid == DBGrid4)
        employees_ = d;
    show(grid, d, columns);
}

// Can run again on an open window for another entry of the same title. It then reuses the document
// list with a new filter and replaces the sub-kind list just when the kind of list changes. A key
// of 0 leaves the position alone.
void TIzvestajMavoF::showContractList(const QString& kind, SubKindList subKinds, qint64 key)
{
    ContractKind = kind;
    // Another entry of the same title may list other sub-kinds.
    if (subKinds != subKindList_)
        subKinds_ = nullptr;
    subKindList_ = subKinds;
    // The sub-kinds must be open before the documents, because contractFilter reads the current
    // sub-kind's code. All three lists come from the table zaposleni and differ by Status;
    // SalaryPrinciple, for instance, gives Status='PlateKonf'.
    if (subKinds != SubKindList::None && !subKinds_) {
        const QString status = subKinds == SubKindList::WorkContracts     ? u"UgVrste"_s
                               : subKinds == SubKindList::SalaryPrinciple ? u"PlateKonf"_s
                                                                          : u"StimulacijaKonf"_s;
        subKinds_ = ownList(u"UgVrsteS"_s, u"zaposleni"_s, u"Status="_s + filterText(status), u"Sifra"_s, DBGrid2,
                            {u"Sifra"_s, u"Naziv"_s});
        // Moving to another sub-kind refilters the documents and rewrites the report title.
        connect(subKinds_, &db::Dataset::scrolled, this, [this] { ui::runGuarded([this] { UpdateContractReportTitle(); }); });
    }
    Panel8->setVisible(subKinds != SubKindList::None);
    DBGrid2->setVisible(subKinds != SubKindList::None);
    // A status list from an earlier entry is hidden here, so showStatusList has to be called after
    // this method.
    Panel10->setVisible(false);
    Panel11->setVisible(false);
    if (!documents_) {
        documents_ = ownList(u"UgovoriIzbor"_s, u"ugovorigl"_s, contractFilter(), u"BrojObracuna"_s, DBGrid1,
                             {u"BrojObracuna"_s, u"VrstaUgovora"_s, u"SifraVrstaUgovora"_s, u"DatumIsplate"_s,
                              u"ProcNormTroskova"_s, u"Bruto"_s, u"Neto"_s});
    } else {
        documents_->setFilter(contractFilter());
    }
    if (key != 0)
        documents_->locate(u"Record"_s, key);
    // Filled once, so a second entry does not double the items. The order is fixed: applySearch
    // takes index 1 as ProcNormTroskova and anything else as BrojObracuna.
    if (ComboBox2->count() == 0)
        ComboBox2->addItems({u"Broj obracuna"_s, u"Proc norm troskova"_s});
}

// Lists the foreign-pay calculations and, when lines is set, the lines of the current one beside
// them.
void TIzvestajMavoF::showForeignPayList(bool lines, qint64 key)
{
    if (!documents_)
        documents_ = ownList(u"tabDevZarZagl"_s, u"devzar_zagl"_s, {}, u"intBrojObracuna"_s, DBGrid1,
                             {u"intBrojObracuna"_s, u"strParam"_s, u"datDatum"_s, u"datDatumIsplate"_s, u"strOpis"_s});
    if (lines && !foreignPayLines_) {
        auto list = std::make_unique<db::TableDataset>(podaci_->budzet, u"tabDevZarStavke"_s, u"devzar_stavke"_s);
        list->setSortFields(u"Record"_s);
        // Ties RecGla of the lines to Record of the calculation, so documents_ must exist first.
        // The link is set before the lines are opened.
        list->setMaster(documents_, u"RecGla"_s, u"Record"_s);
        list->open();
        foreignPayLines_ = own(std::move(list));
        show(DBGrid2, foreignPayLines_,
             {u"strZap_Sifra"_s, u"dblKoefDev"_s, u"dblNetoDev"_s, u"dblNetoMinusObustave"_s, u"dblBrutoDin"_s});
    }
    Panel8->setVisible(lines);
    DBGrid2->setVisible(lines);
    Panel10->setVisible(false);
    Panel11->setVisible(false);
    if (key != 0)
        documents_->locate(u"Record"_s, key);
    if (ComboBox2->count() == 0)
        ComboBox2->addItem(u"Broj obracuna"_s);
}

// Scholarships live in the same table as contracts but are filtered by their own kind.
// ContractKind is not set here, so contractFilter must not be used for this list. The search line
// is hidden, as the page offers no search for it.
void TIzvestajMavoF::showScholarshipList(const QString& kind)
{
    ScholarshipKind = kind;
    const QString filter = u"VrstaUgovora="_s + filterText(kind);
    if (!documents_)
        documents_ = ownList(u"StipendijeGla"_s, u"ugovorigl"_s, filter, u"BrojObracuna"_s, DBGrid1,
                             {u"BrojObracuna"_s, u"mesec"_s, u"DatumIsplate"_s, u"Iznos"_s, u"Neto"_s});
    else
        documents_->setFilter(filter);
    Panel6->setVisible(false);
    Panel8->setVisible(false);
    DBGrid2->setVisible(false);
}

// The status list is created once per window, so the first collectiveReturn decides its filter.
// That holds for the contract entries because those sharing a title also share this choice. The
// branch panel, in contrast, follows the argument on every call.
void TIzvestajMavoF::showStatusList(bool collectiveReturn, bool branches)
{
    // The collective return narrows the statuses to those with Racun8='DUN'.
    if (!statuses_) {
        statuses_ = ownList(u"StatusS"_s, u"sifrarnicistalni"_s,
                            collectiveReturn ? u"(Sifrarnik='Status PIO') and (Racun8='DUN')"_s
                                             : u"(Sifrarnik='Status PIO')"_s,
                            u"Sifra"_s, DBGrid5, {u"Sifra"_s, u"Naziv"_s});
    }
    if (branches && !branches_) {
        branches_ = ownList(u"FilijaleS"_s, u"zaposleni"_s, u"Status='Filijale'"_s, u"Sifra"_s, DBGrid6,
                            {u"Sifra"_s, u"Naziv"_s});
    }
    // The side panel is shown here even when the entry has no sub-kinds, since the status and
    // branch panels lie inside it.
    Panel8->setVisible(true);
    Panel10->setVisible(true);
    Panel11->setVisible(branches);
}

// The base condition of the contract list, empty while no kind is set. For "delo", "plate" and
// "stimulacije" the current sub-kind is part of it: kind "delo" with sub-kind code 03 gives
// (VrstaUgovora='delo') and (sifraVrstaUgovora='03'). It has to be applied again whenever the
// sub-kind changes.
QString TIzvestajMavoF::contractFilter() const
{
    const QString kind = ContractKind;
    if (kind.isEmpty())
        return {};
    QString filter = u"(VrstaUgovora="_s + filterText(kind) + u')';
    if (kind == u"delo"_s || kind == u"plate"_s || kind == u"stimulacije"_s)
        filter += u" and (sifraVrstaUgovora="_s + filterText(currentText(subKinds_, u"Sifra"_s)) + u')';
    return filter;
}

// Rebuilds the document filter from the search text. Titles in neither search list leave the
// filter untouched, which is why UpdateContractReportTitle sets it directly for some of them.
void TIzvestajMavoF::applySearch()
{
    if (!documents_)
        return;
    if (kForeignPaySearchTitles.contains(title_)) {
        // Foreign-pay calculations by their number alone.
        const QString text = Edit4->text();
        setUpdatesEnabled(false);
        // Empty text lists everything, a whole number asks for equality, and any other text gets a
        // condition that no keyed record meets.
        documents_->setFilter(text.isEmpty()         ? QString()
                              : isWholeNumber(text) ? u"(intBrojObracuna="_s + filterText(text) + u')'
                                                    : u"(Record is null)"_s);
        setUpdatesEnabled(true);
        return;
    }
    if (!kContractSearchTitles.contains(title_))
        return;
    const QString base = contractFilter();
    const QString text = Edit4->text();
    // The kind and sub-kind condition is kept while searching. For "autor" and the text 125 by
    // number the result is (VrstaUgovora='autor') and (BrojObracuna='125'); clearing the text
    // brings back the base alone.
    QString filter = base;
    if (!text.isEmpty()) {
        const QString field = ComboBox2->currentIndex() == 1 ? u"ProcNormTroskova"_s : u"BrojObracuna"_s;
        // Both fields are whole numbers: any other text equals none of them.
        const QString condition = isWholeNumber(text) ? u'(' + field + u'=' + filterText(text) + u')'
                                                      : u"(Record is null)"_s;
        filter = base.isEmpty() ? condition : base + u" and "_s + condition;
    }
    // Painting is held back while the filter changes, so the grid does not flicker through
    // intermediate states.
    setUpdatesEnabled(false);
    documents_->setFilter(filter);
    setUpdatesEnabled(true);
}

// Search of page "1". The tax certificate narrows the period list, the per-employee
// recapitulations narrow the employees, and other titles have nothing to search.
void TIzvestajMavoF::applyPeriodSearch()
{
    const bool certificate = title_ == u"Potvrda o placenom porezu po odbitku"_s;
    db::Dataset* list = certificate ? periodList_ : kPerEmployeeTitles.contains(title_) ? employees_ : nullptr;
    if (!list)
        return;
    // A default that a non-empty filter remembered by bindList or narrowList replaces. An empty
    // remembered filter leaves the default in force.
    QString base = certificate ? QString() : u"Status= 'stalno zaposlen'"_s;
    for (const auto& [bound, filter] : baseFilters_)
        if (bound == list && !filter.isEmpty())
            base = filter;
    const QString text = editFilter->text();
    const QString field = comboFilter->currentText();
    QString filter = base;
    // The column is one of the window's own choices; the text a literal.
    if (!text.isEmpty() && !field.isEmpty()) {
        const QString condition = u'(' + field + u" like "_s + filterText(text + u'*') + u')';
        // The parentheses keep a base containing "or" from mixing with the search. With the column
        // Sifra and the text 12, the default base gives (Status= 'stalno zaposlen') and (Sifra
        // like '12*').
        filter = base.isEmpty() ? condition : u'(' + base + u") and "_s + condition;
    }
    setUpdatesEnabled(false);
    list->setFilter(filter);
    list->first();
    setUpdatesEnabled(true);
}

// Replaces the remembered base and applies it together with the text already typed. Just lists
// passed to bindList have a base to replace, and the refilter happens on the titles
// applyPeriodSearch handles.
void TIzvestajMavoF::narrowList(const db::Dataset* list, const QString& filter)
{
    for (auto& [bound, base] : baseFilters_)
        if (bound == list)
            base = filter;
    applyPeriodSearch();
}

// Runs when an entry with sub-kinds opens and whenever another sub-kind becomes current. It drops
// the search text, refilters the contracts to the sub-kind and writes its name into the report
// title, replacing what the user typed there. Other titles return early and keep both.
void TIzvestajMavoF::UpdateContractReportTitle()
{
    static const QStringList titles = {
        u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s,
        u"Rekapitulacija po licima angazovanim po ugovoru o delu"_s,
        u"OPJ obrazac"_s,
        u"Specifikacija uz poresku prijavu"_s,
        u"M-UN obrazac"_s,
        u"Specifikacija M-UN/K obrasca"_s,
        u"Zbirna rekapitulacija po angazovanim licima"_s,
        u"Zbirna rekapitulacija stimulacija po licima"_s,
    };
    if (!documents_ || !titles.contains(title_))
        return;
    {
        // Blocked so that clearing the text does not start a search of its own; applySearch is
        // called once below, also when the text was already empty.
        const QSignalBlocker quiet(Edit4);
        Edit4->clear();
    }
    applySearch();
    // Two titles, the collective recapitulations of engaged persons and of bonuses, are absent
    // from the search list, so applySearch has done nothing for them and the filter is set here.
    if (!kContractSearchTitles.contains(title_))
        documents_->setFilter(contractFilter());
    // Read after the refilter; without a current sub-kind the name is empty. "M-UN obrazac" has no
    // case below and keeps its text. "OPJ obrazac" changes just for "delo": code "08" gives "OPJ-8
    // Obrazac", any other code, or none, "OPJ-6 Obrazac".
    const QString name = currentText(subKinds_, u"Naziv"_s);
    if (title_ == u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s)
        Edit1->setText(u"Rekapitulacija obračuna ugovora ("_s + name + u')');
    else if (title_ == u"Rekapitulacija po licima angazovanim po ugovoru o delu"_s)
        Edit1->setText(u"Izveštaj o obračunatom i uplaćenom honoraru ("_s + name + u')');
    else if (title_ == u"Specifikacija uz poresku prijavu"_s)
        Edit1->setText(u"Specifikacija uz poresku prijavu ("_s + name + u')');
    else if (title_ == u"Specifikacija M-UN/K obrasca"_s)
        Edit1->setText(u"Specifikacija M-UN/K obrasca ("_s + name + u')');
    else if (title_ == u"Zbirna rekapitulacija po angazovanim licima"_s
             || title_ == u"Zbirna rekapitulacija stimulacija po licima"_s)
        Edit1->setText(u"Rekapitulacija obračuna ("_s + name + u')');
    // The work contracts' OPJ form follows the sub-kind's OPJ code.
    if (title_ == u"OPJ obrazac"_s && ContractKind == u"delo"_s)
        Edit1->setText(currentText(subKinds_, u"strUgVrste_OPJSifra"_s) == u"08"_s ? u"OPJ-8 Obrazac"_s
                                                                                   : u"OPJ-6 Obrazac"_s);
}

// Copies the choices of both pages at the moment of the call. Lists the window never created read
// as null, empty or 0, so no case needs to know which entry opened the window.
SelectorState TIzvestajMavoF::state() const
{
    SelectorState s;
    s.title = title_;
    s.reportName = ContractReportName;
    s.contractKind = ContractKind;
    s.compensationKind = CompensationKind;
    s.scholarshipKind = ScholarshipKind;
    s.activeYear = podaci_->session().ActiveYear;
    // Without a main window the edition keeps its default from SelectorState.
    if (main_)
        s.edition = main_->policy().edition();
    s.checkBox1 = CheckBox1->isChecked();
    // Each page has its own title field, so the page now shown decides which one counts.
    s.reportTitle = currentPage() == u"1"_s ? Edit3->text() : Edit1->text();
    // Null converts to 0, the value that stands for no chosen document.
    s.documentKey = current(documents_, u"Record"_s).toLongLong();
    s.documentNumber = current(documents_, u"BrojObracuna"_s);
    s.paymentDate = current(documents_, u"DatumIsplate"_s);
    s.documentMonth = currentText(documents_, u"strMesec"_s);
    s.costRate = current(documents_, u"ProcNormTroskova"_s);
    if (subKindList_ != SubKindList::None) {
        s.subKind = currentText(subKinds_, u"Sifra"_s);
        s.subKindName = currentText(subKinds_, u"Naziv"_s);
        s.subKindBasis = currentText(subKinds_, u"konto1"_s);
        s.subKindOpjCode = currentText(subKinds_, u"strUgVrste_OPJSifra"_s);
    }
    // Asked relative to this window, so the answer does not depend on the window itself being on
    // screen. A hidden side panel or a page that is not current also counts as hidden and leaves
    // the status empty.
    if (Panel10->isVisibleTo(this)) {
        s.statusCode = currentText(statuses_, u"Sifra"_s);
        s.statusName = currentText(statuses_, u"Naziv"_s);
    }
    s.branchesShown = Panel11->isVisibleTo(this);
    if (s.branchesShown)
        s.branchCode = currentText(branches_, u"Sifra"_s);
    s.from = DateTimePicker1->date();
    s.to = DateTimePicker2->date();
    // Index 0 is January, hence the plus 1; with the list hidden the month is 0, even though the
    // list still has a current item.
    s.month = ComboBox1->isVisibleTo(this) ? ComboBox1->currentIndex() + 1 : 0;
    // CheckBox4 has two meanings: on the OPJ-1 windows it switches to months, elsewhere it stands
    // for calculations. Both fields are filled from it, so a preparation must read the one that
    // fits its title.
    s.monthly = opjWindow() && CheckBox4->isChecked();
    s.advances = CheckBox3->isChecked();
    s.calculations = CheckBox4->isChecked();
    s.opjManual = CheckBox6->isChecked();
    s.allEmployees = CheckBox5->isChecked();
    s.chosenCode = currentText(periodList_, u"Sifra"_s);
    s.chosenStatus = currentText(periodList_, u"Status"_s);
    s.chosenPerson = current(employees_, u"Record"_s);
    if (title_ == u"Potvrda o placenom porezu po odbitku"_s)
        s.chosenBasis = currentText(employees_, u"Sifra"_s);
    if (periodList_ && DBGrid3->selectionModel()) {
        const db::Field* key = periodList_->findField(u"Record"_s);
        // Without a Record field the chosen rows stay empty, which the marking commands treat as
        // nothing to do.
        if (key)
            for (const QModelIndex& row : DBGrid3->selectionModel()->selectedRows())
                s.chosenRows << periodList_->valueAt(row.row(), key->index()).toLongLong();
    }
    if (db::Dataset* d = podaci_->MyOpcije; d && d->active() && !d->isEmpty())
        s.footer = currentText(d, u"footer"_s);
    return s;
}

// Shared end of the three print and export buttons; they differ just by the action passed in.
void TIzvestajMavoF::run(SelectorAction action)
{
    // Taken once, so the lookup and the preparation see the same choices. It must live until
    // prepare returns, because SelectorRun holds a reference to it.
    const SelectorState s = state();
    const Preparation prepare = FindPreparation(action, s);
    // A title and action without a preparation make the click do nothing, with no message.
    if (!prepare)
        return;
    SelectorRun r{*podaci_, s, [this](const report::PageDocument& document, const QString& form) {
                      // Kept as a copy, since the preparation's document is passed by reference
                      // and may be gone after the call.
                      lastPreview_ = document;
                      ui::prompter().modalForm(form, [&document] {
                          report::previewDocument(document);
                          return 1;
                      });
                  }};
    // The preparation decides whether and how often to call the preview; its refusals return
    // without one.
    prepare(r);
}

} // namespace collective
