/*
 * Shows how an indirect user's reported statement for one period agrees with the transfers booked
 * for it, and exports, imports, deletes and prints that statement. OpenConsolidationForm first
 * refreshes, filters and opens the datasets of TPodaciF, then creates the window, whose grids are
 * bound to them. The commands act on the current row of `MyIndirKorisnici`; after an import or a
 * deletion, refreshStatement reloads the data and the status. In the sector variant the list is
 * hidden: a picker chooses the user, and SectorRows supplies the compared rows. The datasets are
 * shared with other windows, so filters and positions set here reach beyond this one.
 */
#include "statements/KonsolidacijaF.h"

#include "statements/ConsolidationReports.h"
#include "statements/StatementOutputs.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/Univer2F.h"
#include "ledger/IzvestajF.h"
#include "statements/StatementCommands.h"
#include "statements/StatementDatasets.h"
#include "platform/db/Dataset.h"
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Workbook.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "shell/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

const QString kCaption = u"Konsolidacija"_s;
const QString kSectorCaption = u"Konsolidacija Tesmara"_s;
const QString kNothingImported = u"Izbrani indirektni korisnik nema uvezen obrazac broj 5 za izabrani period."
                                 "\r\nOperacija otkazana"_s;
// Shown only the rows whose reported amount differs from the transfers.
const QString kUnreconciled = u" and razlika<>0"_s;

db::Dataset* dataset(shell::TPodaciF& podaci, const QString& name)
{
    return podaci.dataset(name);
}

// Reloads a dataset only when it exists and is open; a closed one stays closed.
void refreshKeeping(shell::TPodaciF& podaci, const QString& name)
{
    if (db::Dataset* d = podaci.dataset(name); d && d->active())
        podaci.RefreshKeepPosition(*d);
}

// Gives an empty string for a missing, closed or empty dataset, an unknown field and a null value
// alike, so callers can read a field without checking first. Blanks at both ends are cut.
QString text(const db::Dataset* d, const QString& field)
{
    if (!d || !d->active() || d->isEmpty() || !d->findField(field))
        return {};
    const QVariant v = d->field(field).value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

/// A search text as a literal of the list's filter: quotes doubled.
QString filterText(const QString& typed)
{
    // Without the doubling, an apostrophe in the typed text would end the literal early and break
    // the filter: d'or goes in as d''or.
    return QString(typed).replace(u'\'', u"''"_s);
}

} // namespace

// Expects the datasets to be filtered and open already, as OpenConsolidationForm leaves them. It
// builds the widgets, binds them to the datasets, connects the commands and last of all hides what
// the sector variant does not show yet. `period` counts from 1 and stays fixed for the life of the
// window.
TKonsolidacijaF::TKonsolidacijaF(shell::TPodaciF& podaci, shell::TGlavnaF& window, int period, bool sector,
                                 QWidget* parent)
    : QWidget(parent), podaci_(podaci), window_(window), period_(period), sector_(sector)
{
    setObjectName(u"TKonsolidacijaF"_s);
    setWindowTitle(sector ? kSectorCaption : kCaption);
    // The window is destroyed on closing, so closeEvent is the place where the shared list gets
    // its own filter back.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 640);
    auto* outer = new QVBoxLayout(this);

    const QStringList periods = statements::StatementPeriods();
    // Periods count from 1 and the list from 0, so period 1 takes entry 0. QStringList::value
    // gives an empty text for an index outside the list.
    Label2 = new QLabel(u"Period: "_s + periods.value(period_ - 1), this);
    Label2->setObjectName(u"Label2"_s);
    outer->addWidget(Label2);

    // Sector variant: the indirect user by its code.
    CodePanel = new QWidget(this);
    CodePanel->setObjectName(u"CodePanel"_s);
    auto* codeRow = new QHBoxLayout(CodePanel);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->addWidget(new QLabel(u"Indirektni korisnik:"_s, CodePanel));
    Edit2 = new QLineEdit(CodePanel);
    Edit2->setObjectName(u"Edit2"_s);
    // Read-only, so the code changes only through the picker; SectorRows and the sector prints
    // take their user from this field.
    Edit2->setReadOnly(true);
    Edit2->setMaximumWidth(90);
    codeRow->addWidget(Edit2);
    Edit3 = new QLineEdit(CodePanel);
    Edit3->setObjectName(u"Edit3"_s);
    Edit3->setReadOnly(true);
    codeRow->addWidget(Edit3, 1);
    SpeedButton1 = new QPushButton(u"..."_s, CodePanel);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setMaximumWidth(30);
    codeRow->addWidget(SpeedButton1);
    outer->addWidget(CodePanel);

    auto* top = new QHBoxLayout;
    outer->addLayout(top, 2);
    ListPanel = new QWidget(this);
    ListPanel->setObjectName(u"ListPanel"_s);
    auto* listPanel = new QVBoxLayout(ListPanel);
    listPanel->setContentsMargins(0, 0, 0, 0);
    top->addWidget(ListPanel, 3);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(u"Traži:"_s, this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // These entries are field names of the list as well as captions: Edit1Change puts the chosen
    // one straight into the filter, so a translated caption would break the search.
    ComboBox1->addItems({u"Sifra"_s, u"Naziv"_s});
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    search->addWidget(Edit1, 1);
    listPanel->addLayout(search);
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this, {.greySelection = true});
    listPanel->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(u"Izvoz u excel"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn1 = new QPushButton(u"Uvoz iz excel-a"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"Brisanje"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    for (QPushButton* b : {BitBtn3, BitBtn1, BitBtn2})
        buttons->addWidget(b);
    buttons->addStretch();
    listPanel->addLayout(buttons);
    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    listPanel->addWidget(Label3);

    // The stored header of the current indirect user.
    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(u"HeaderPanel"_s);
    auto* headerPanel = new QFormLayout(HeaderPanel);
    headerPanel->setContentsMargins(0, 0, 0, 0);
    top->addWidget(HeaderPanel, 2);
    db::Dataset* headers = dataset(podaci_, u"Obrazac5Gla"_s);
    const std::pair<const char*, const char16_t*> headerFields[] = {
        {"Sediste", u"Sedište:"},           {"MaticniBroj", u"Matični broj:"}, {"SifraDelatnosti", u"Šifra delatnosti:"},
        {"PIB", u"PIB:"},                   {"Racun", u"Račun:"}};
    for (const auto& [field, label] : headerFields) {
        auto* edit = new ui::DbLineEdit(this);
        edit->setObjectName(u"DBEdit"_s + QString::fromLatin1(field));
        edit->setDataSource(headers);
        edit->setDataField(QString::fromLatin1(field));
        // The stored header is only shown here; it changes through import and deletion.
        edit->setFieldReadOnly(true);
        headerPanel->addRow(QString::fromUtf16(label), edit);
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    outer->addWidget(PageControl1, 3);
    auto* consolidationPage = new QWidget(PageControl1);
    auto* cl = new QVBoxLayout(consolidationPage);
    DBGrid2 = ui::recordGrid(u"DBGrid2"_s, consolidationPage, {.greySelection = true});
    cl->addWidget(DBGrid2);
    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(new QLabel(u"Razlog neslaganja sa transferima:"_s, consolidationPage));
    auto* reason = new ui::DbLineEdit(consolidationPage);
    reason->setObjectName(u"DBEditRazlog"_s);
    reason->setMaxLength(200);
    reason->setDataSource(dataset(podaci_, u"Konsolidacija"_s));
    reason->setDataField(u"razlog"_s);
    reasonRow->addWidget(reason, 1);
    cl->addLayout(reasonRow);
    PageControl1->addTab(consolidationPage, u"Konsolidacija"_s);
    auto* statementPage = new QWidget(PageControl1);
    auto* sl = new QVBoxLayout(statementPage);
    DBGrid3 = ui::recordGrid(u"DBGrid3"_s, statementPage, {.greySelection = true});
    sl->addWidget(DBGrid3);
    PageControl1->addTab(statementPage, u"Obrazac br 5"_s);

    CheckBox1 = new QCheckBox(u"prikaz nesravnjenih stavki"_s, this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    outer->addWidget(CheckBox1);

    // The lists.
    db::Dataset* indirect = dataset(podaci_, u"MyIndirKorisnici"_s);
    // The list is shared with every other window: its own filter is the
    // data module's, never what a search left on it.
    if (const codelists::CodeListDef* def = codelists::FindCodeList(u"MyIndirKorisnici"_s))
        baseFilter_ = codelists::DiscriminatorFilter(*def);
    indirectModel_ = new ui::DatasetModel(indirect, this);
    ui::showRecords(DBGrid1, indirectModel_, [](const std::function<void()>& f) { ui::runGuarded(f); });
    ui::showOnlyColumns(DBGrid1, indirectModel_, {u"Sifra"_s, u"Naziv"_s});
    db::Dataset* rows = dataset(podaci_, u"Konsolidacija"_s);
    if (rows) {
        const std::pair<const char*, const char16_t*> titles[] = {
            {"OznakaOP", u"Oznaka OP"},         {"Konto", u"Konto"},     {"kolona6", u"Iznos Obrazac 5"},
            {"kons", u"Iznos transfer"},        {"razlika", u"Razlika"}, {"kolona11", u"Kolona 11"}};
        // A field the dataset lacks is passed over, so a missing column costs only its title.
        for (const auto& [field, title] : titles)
            if (db::Field* f = rows->findField(QString::fromLatin1(field)))
                f->setDisplayLabel(QString::fromUtf16(title));
    }
    db::Dataset* sectorRows = dataset(podaci_, u"QKonsolidacija"_s);
    // The compared rows come from `QKonsolidacija` in the sector variant, where SectorRows fills
    // them, and otherwise from `Konsolidacija`, which is narrowed by its filter. CheckBox1Click
    // has the same two branches and must stay in step with this choice.
    rowsModel_ = new ui::DatasetModel(sector_ ? sectorRows : rows, this);
    ui::showRecords(DBGrid2, rowsModel_, [](const std::function<void()>& f) { ui::runGuarded(f); });
    ui::showOnlyColumns(DBGrid2, rowsModel_,
                        {u"OznakaOP"_s, u"Konto"_s, u"kolona6"_s, u"kons"_s, u"razlika"_s, u"kolona11"_s});
    allRowsModel_ = new ui::DatasetModel(dataset(podaci_, u"Obrazac5Stavke"_s), this);
    ui::showRecords(DBGrid3, allRowsModel_, [](const std::function<void()>& f) { ui::runGuarded(f); });
    ui::showOnlyColumns(DBGrid3, allRowsModel_,
                        {u"OznakaOP"_s, u"Konto"_s, u"Naziv"_s, u"kolona4"_s, u"kolona5"_s, u"kolona6"_s,
                         u"kolona7"_s, u"kolona8"_s, u"kolona9"_s, u"kolona10"_s, u"kolona11"_s});

    // Turns a member function into a slot that runs under ui::runGuarded. The inner lambda takes
    // no arguments, so it fits signals that carry some, such as textChanged. It holds copies of
    // `this` and the handler and therefore outlives the constructor's local variables.
    auto run = [this](void (TKonsolidacijaF::*handler)()) {
        return [this, handler] { ui::runGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(BitBtn3, &QPushButton::clicked, this, run(&TKonsolidacijaF::BitBtn3Click));
    connect(BitBtn1, &QPushButton::clicked, this, run(&TKonsolidacijaF::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, run(&TKonsolidacijaF::BitBtn2Click));
    // The clicked signal comes from the user alone; setChecked in code does not send it.
    // Action1Execute therefore calls CheckBox1Click itself after ticking the box.
    connect(CheckBox1, &QCheckBox::clicked, this, run(&TKonsolidacijaF::CheckBox1Click));
    connect(Edit1, &QLineEdit::textChanged, this, run(&TKonsolidacijaF::Edit1Change));
    // Clearing the text sends textChanged, so Edit1Change drops the search on the former column.
    // If the text was already empty, no signal comes and none is needed, as no search is set.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(SpeedButton1, &QPushButton::clicked, this, run(&TKonsolidacijaF::SpeedButton1Click));
    for (QPushButton* b : {BitBtn3, BitBtn1, BitBtn2})
        ui::enableWhile(b, ui::DatasetNeed::Row, [this] { return dataset(podaci_, u"MyIndirKorisnici"_s); });
    // With `this` as the context, Qt removes the connection when the window is destroyed, while
    // the shared dataset lives on.
    if (indirect)
        connect(indirect, &db::Dataset::scrolled, this, run(&TKonsolidacijaF::IndSourceDataChange));

    auto* print = new QAction(this);
    print->setObjectName(u"Action1"_s);
    print->setShortcut(QKeySequence(Qt::Key_F10));
    // F10 and F12 work only while the focus is inside this window, so several open windows can
    // each have their own.
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(print, &QAction::triggered, this, run(&TKonsolidacijaF::Action1Execute));
    addAction(print);
    auto* refresh = new QAction(this);
    refresh->setObjectName(u"Action2"_s);
    refresh->setShortcut(QKeySequence(Qt::Key_F12));
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QAction::triggered, this, run(&TKonsolidacijaF::Action2Execute));
    addAction(refresh);

    // A row whose reported amount differs from the transfers is red.
    rowsModel_->setRowColour([](const db::Dataset& d, int row) {
        const db::Field* difference = d.findField(u"razlika"_s);
        // The difference is compared as money and not as a raw double, so the colour follows the
        // amount rather than the floating-point remainder. Without the field the row keeps its
        // default colour, which an invalid QColor stands for.
        return difference && core::Money::fromAmount(d.valueAt(row, difference->index()).toDouble()) != core::Money()
                   ? QColor(Qt::red)
                   : QColor();
    });

    CodePanel->setVisible(sector_);
    // SpeedButton1Click later shows the header and the pages; the list panel stays hidden for good
    // in this variant.
    if (sector_) {
        // Only the code panel until an indirect user is picked.
        for (QWidget* w : {ListPanel, HeaderPanel, static_cast<QWidget*>(PageControl1)})
            w->hide();
    }
    // The row that is current at opening sends no scrolled signal, so the first status has to be
    // set here.
    IndSourceDataChange();
}

// Copies the current row of the list into a value of its own, so a refresh or a move in the list
// during a command does not change the user it works on. Without a current row `record` stays 0,
// and the commands take that as "nobody chosen" and return.
IndirectUser TKonsolidacijaF::currentIndirectUser() const
{
    const db::Dataset* d = podaci_.dataset(u"MyIndirKorisnici"_s);
    IndirectUser u;
    if (!d || !d->active() || d->isEmpty())
        return u;
    u.record = d->field(u"Record"_s).value().toLongLong();
    u.code = text(d, u"Sifra"_s);
    u.name = text(d, u"Naziv"_s);
    u.address = text(d, u"Adresa"_s);
    u.registration = text(d, u"MaticniBroj"_s);
    u.activity = text(d, u"SifraDelatnosti"_s);
    u.pib = text(d, u"PIB"_s);
    u.account = text(d, u"Racun"_s);
    return u;
}

// Reads the code of the active firm from the configuration database on each call, nothing being
// kept in the window. A null value gives an empty string.
QString TKonsolidacijaF::directUser() const
{
    return podaci_.konfig
        .scalar(u"select SifraDir from kor where Broj="_s + QString::number(podaci_.session().ActiveFirmNumber))
        .toString()
        .trimmed();
}

// Asks the database again on every move in the list, so the label follows imports and deletions
// too. The test for record 0 comes first and saves the query when there is no current user.
void TKonsolidacijaF::IndSourceDataChange()
{
    const IndirectUser u = currentIndirectUser();
    Label3->setText(u.record != 0 && ConsolidationImported(podaci_.budzet, u.record, period_) ? kConsolidatedStatus
                                                                                              : kNotConsolidatedStatus);
}

// Takes the search off the shared list before the window goes, or other windows would go on
// showing only the rows found. Clearing Edit1 normally does this through Edit1Change; the
// comparison with `baseFilter_` covers the case where the text was already empty. The sector
// variant has no visible search and skips this.
void TKonsolidacijaF::closeEvent(QCloseEvent* event)
{
    if (!sector_) {
        Edit1->clear();
        if (db::Dataset* list = dataset(podaci_, u"MyIndirKorisnici"_s); list && list->filter() != baseFilter_)
            list->setFilter(baseFilter_);
        DBGrid1->setFocus();
    }
    QWidget::closeEvent(event);
}

// Builds the filter anew from `baseFilter_` at every keystroke, so searches never pile up. With
// base filter B, column Naziv and the text vrt it becomes "(B) and (Naziv like 'vrt*')", which
// finds names beginning with vrt. The brackets keep an "or" inside B from mixing with the search.
// An empty text leaves the base filter alone.
void TKonsolidacijaF::Edit1Change()
{
    db::Dataset* list = dataset(podaci_, u"MyIndirKorisnici"_s);
    if (!list)
        return;
    QString filter = baseFilter_;
    if (!Edit1->text().isEmpty()) {
        const QString search = u" ("_s + ComboBox1->currentText() + u" like '"_s + filterText(Edit1->text()) + u"*')"_s;
        filter = filter.isEmpty() ? search : u'(' + filter + u") and"_s + search;
    }
    list->setFilter(filter);
    // Makes the first match the current user, which is the one the buttons then work on.
    if (list->active())
        list->first();
}

void TKonsolidacijaF::BitBtn3Click()
{
    const IndirectUser u = currentIndirectUser();
    if (u.record == 0)
        return;
    const QString exportFolder = podaci_.settings().exportFolder();
    WorkbookResult result;
    {
        // The block ends the busy cursor before the result is shown.
        ui::BusyCursor busy;
        result = ExportConsolidationWorkbook(podaci_.budzet, ProgramFolder(podaci_), exportFolder, directUser(), u,
                                             podaci_.session().ActiveYear, period_);
    }
    ui::showMessage(result.message());
}

// Imports in stages that each may stop it: the period must not be imported yet, the file must open
// as a workbook, and the checks must find no fault. Only then is anything written to the database.
void TKonsolidacijaF::BitBtn1Click()
{
    const IndirectUser u = currentIndirectUser();
    if (u.record == 0)
        return;
    // An early answer that spares the user choosing a file. ImportConsolidationWorkbook refuses as
    // well, for the case that another workstation imports the period in the meantime.
    if (ConsolidationImported(podaci_.budzet, u.record, period_)) {
        ui::showMessage(u"Obrazac broj 5 indirektnog korisnika <"_s + u.code
                        + u"> je vec uvezen\r\nOperacija je otkazana."_s);
        return;
    }
    const QString path = ui::prompter().openFile(u"Uvoz iz excel-a"_s, ProgramFolder(podaci_),
                                                 u"Excel files (*.xlsx *.xls)"_s);
    if (path.isEmpty()) {
        ui::showMessage(kNotAWorkbookMessage);
        return;
    }
    // The optional lets the workbook be opened inside the try block and still be used after it,
    // for the check and the import.
    std::optional<office::Workbook> book;
    try {
        ui::BusyCursor busy;
        book.emplace(office::Workbook::open(path));
    } catch (const office::OfficeError&) {
        ui::showMessage(kNotAWorkbookMessage);
        return;
    }
    const QStringList faults = CheckConsolidationWorkbook(*book, u.code, directUser(), period_);
    // Every fault is shown in a message of its own, so the user can correct them all before trying
    // again.
    for (const QString& fault : faults)
        ui::showMessage(fault);
    if (!faults.isEmpty())
        return;
    bool identified = false;
    try {
        ui::BusyCursor busy;
        identified = ImportConsolidationWorkbook(podaci_.budzet, *book, directUser(), u,
                                                 podaci_.session().ActiveYear, period_);
    } catch (const std::runtime_error& refused) {
        // A DbError is caught here as a runtime_error too, so it is told apart and thrown on to
        // the guard around the command. What remains is a refusal by the import, shown as its own
        // text.
        if (dynamic_cast<const db::DbError*>(&refused))
            throw;
        ui::showMessage(QString::fromStdString(refused.what()));
        return;
    }
    // True only when the import filled in the user's empty identification fields; otherwise the
    // list has not changed and needs no refresh.
    if (identified) {
        // The indirect user's identification came from the workbook: its
        // list and look-ups are read again, here and on the other
        // workstations.
        if (db::Dataset* users = dataset(podaci_, u"MyIndirKorisnici"_s)) {
            podaci_.WriteRefreshNote(*users, shell::ChangeNote, u"update"_s, QString(), 0);
            refreshKeeping(podaci_, u"MyIndirKorisnici"_s);
        }
        if (const codelists::CodeListDef* def = codelists::FindCodeList(u"MyIndirKorisnici"_s))
            codelists::RefreshTwins(podaci_, def->twins);
    }
    refreshStatement(u"insert"_s);
}

// Deletes the stored statement of the current user for this period. The role is tested before the
// question, so a user without the right is not asked to confirm something that will be refused.
void TKonsolidacijaF::BitBtn2Click()
{
    const IndirectUser u = currentIndirectUser();
    if (u.record == 0)
        return;
    if (!podaci_.session().IsAdministrator) {
        ui::showMessage(u"Samo user sa rolom [Administrator] moze da pristupi ovom meniju"_s);
        return;
    }
    if (ui::prompter().message(u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"_s,
                               u"Upozorenje"_s, ui::Buttons::YesNo)
        != ui::Button::Yes)
        return;
    {
        ui::BusyCursor busy;
        DeleteConsolidation(podaci_.budzet, u.record, period_);
    }
    refreshStatement(u"delete"_s);
}

// Called after an import or a deletion, with the kind of change as `operation`. `Konsolidacija` is
// reloaded here but gets no note of its own. The status label comes last, when the data behind it
// is up to date.
void TKonsolidacijaF::refreshStatement(const QString& operation)
{
    // The other workstations read the statements again too.
    for (const QString& name : {u"Obr5Gen"_s, u"Obrazac5Gla"_s, u"Obrazac5Stavke"_s})
        if (db::Dataset* d = podaci_.dataset(name))
            podaci_.WriteRefreshNote(*d, shell::ChangeNote, operation, QString(), 0);
    for (const QString& name : {u"Obr5Gen"_s, u"Obrazac5Gla"_s, u"Obrazac5Stavke"_s, u"Konsolidacija"_s})
        refreshKeeping(podaci_, name);
    IndSourceDataChange();
}

// Lets the user pick an indirect user, makes it the current row of the shared list and loads its
// compared rows. The list is refreshed and the direct user positioned before the picker opens, so
// that it offers current data.
void TKonsolidacijaF::SpeedButton1Click()
{
    const codelists::Univer2List* list = codelists::FindUniver2List(u"Popis indirektnih korisnika"_s);
    db::Dataset* users = dataset(podaci_, u"MyIndirKorisnici"_s);
    if (list && users) {
        codelists::TUniver2F picker(podaci_);
        {
            ui::BusyCursor busy;
            podaci_.RefreshIfChanged(*users);
            codelists::PositionOnOwnDirectUser(podaci_);
            picker.hide();
            picker.configure(*list);
            picker.PickMode = u"IndirKor u stavke"_s;
            picker.makePicker();
        }
        if (ui::prompter().modalForm(u"TUniver2F"_s, [&picker] { return picker.exec(); }) == QDialog::Accepted
            && !picker.PickedCode.isEmpty()) {
            Edit2->setText(picker.PickedCode);
            Edit3->setText(picker.PickedName);
            // The move is made by record key, not by code. It also brings the status label up to
            // date through the scrolled signal.
            users->locate(u"Record"_s, picker.PickedExtra.toLongLong());
        }
    }
    // This part runs after a cancelled picker too: Edit2 then keeps its earlier code, and the rows
    // are read again for it.
    ui::BusyCursor busy;
    statements::SectorRows(podaci_, Edit2->text(), period_, CheckBox1->isChecked());
    for (QWidget* w : {HeaderPanel, static_cast<QWidget*>(PageControl1)})
        w->show();
}

// Shows all rows or only the unreconciled ones. The sector variant loads its rows again with the
// box as a parameter, while the other changes the filter of the shared dataset.
void TKonsolidacijaF::CheckBox1Click()
{
    if (sector_) {
        ui::BusyCursor busy;
        statements::SectorRows(podaci_, Edit2->text(), period_, CheckBox1->isChecked());
        return;
    }
    db::Dataset* rows = dataset(podaci_, u"Konsolidacija"_s);
    if (!rows)
        return;
    QString filter = rows->filter();
    // The condition is removed before it may be added, so it never stands there twice: from "F and
    // razlika<>0" the text goes back to "F". As it begins with "and", a condition must come before
    // it; OpenConsolidationForm sets one.
    filter.remove(kUnreconciled);
    if (CheckBox1->isChecked())
        filter += kUnreconciled;
    rows->setFilter(filter);
    if (rows->active())
        podaci_.RefreshKeepPosition(*rows);
}

// Prints what the visible page shows: the differences from the first page, the whole statement
// from the second. Printing the differences ticks the box first, so the window and the paper hold
// the same rows.
void TKonsolidacijaF::Action1Execute()
{
    if (sector_) {
        // Hidden pages mean that no indirect user has been picked yet, so there is nothing to
        // print.
        if (PageControl1->isHidden())
            return;
        if (PageControl1->currentIndex() == 0) {
            if (!CheckBox1->isChecked()) {
                CheckBox1->setChecked(true);
                CheckBox1Click();
            }
            PrintSectorDifferences(podaci_, {}, Edit2->text(), period_);
        } else {
            PrintSectorIndirectStatement(podaci_, {}, Edit2->text(), period_);
        }
        return;
    }
    if (PageControl1->currentIndex() == 0) {
        db::Dataset* rows = dataset(podaci_, u"Konsolidacija"_s);
        if (!rows || !rows->active() || rows->isEmpty()) {
            ui::showMessage(kNothingImported);
            return;
        }
        // Printed with the unreconciled rows alone, which stay shown.
        if (!CheckBox1->isChecked()) {
            CheckBox1->setChecked(true);
            CheckBox1Click();
        }
        PrintConsolidationDifferences(podaci_, {});
        return;
    }
    db::Dataset* rows = dataset(podaci_, u"Obrazac5Stavke"_s);
    if (!rows || !rows->active() || rows->isEmpty()) {
        ui::showMessage(kNothingImported);
        return;
    }
    PrintIndirectUserStatement(podaci_, {}, period_);
}

// Reads again only the datasets that have changed, then the status. The sector rows are loaded
// separately, and only once the pages have been shown. isHidden tells whether the widget itself
// was hidden, whereas isVisible would also depend on its parents.
void TKonsolidacijaF::Action2Execute()
{
    ui::BusyCursor busy;
    for (const QString& name : {u"MyIndirKorisnici"_s, u"Obrazac5Gla"_s, u"Obrazac5Stavke"_s, u"Konsolidacija"_s})
        if (db::Dataset* d = podaci_.dataset(name))
            podaci_.RefreshIfChanged(*d);
    IndSourceDataChange();
    if (sector_ && !PageControl1->isHidden())
        statements::SectorRows(podaci_, Edit2->text(), period_, CheckBox1->isChecked());
}

// Prepares the shared datasets and opens the window on them. The order matters: the lists are
// refreshed first, then the own direct user is made current and the period filter set, and only
// then are the statement datasets loaded. Returns null when no child window was opened or it holds
// another kind of widget.
TKonsolidacijaF* OpenConsolidationForm(shell::TGlavnaF& window, int period, bool sector)
{
    shell::TPodaciF& podaci = *window.podaci();
    {
        ui::BusyCursor busy;
        for (const QString& name : {u"Obr5Gen"_s, u"MyDirKorisnici"_s, u"MyIndirKorisnici"_s})
            if (db::Dataset* d = podaci.dataset(name))
                podaci.RefreshIfChanged(*d);
        codelists::PositionOnOwnDirectUser(podaci);
        statements::FilterStatementsByPeriod(podaci, period);
        for (const auto& [name, filter] : {std::pair{u"Obrazac5Gla"_s, QString()},
                                           std::pair{u"Obrazac5Stavke"_s, QString()},
                                           std::pair{u"Konsolidacija"_s, statements::kConsolidationRows}})
            if (db::Dataset* d = podaci.dataset(name)) {
                // Replaces any filter an earlier window left, with its condition for unreconciled
                // rows, so the rows match the unticked box of the new window. An empty entry in
                // the table means that the dataset's filter is left alone.
                if (!filter.isEmpty())
                    d->setFilter(filter);
                // An open dataset is read again at its present row; a closed one is opened and so
                // read for the first time.
                if (d->active())
                    podaci.RefreshKeepPosition(*d);
                else
                    d->open();
            }
    }
    QMdiSubWindow* sub = window.OpenMdiChild(sector ? kSectorCaption : kCaption,
                                             [&] { return new TKonsolidacijaF(podaci, window, period, sector); });
    return sub ? qobject_cast<TKonsolidacijaF*>(sub->widget()) : nullptr;
}

// Connects the two menu items, one for each variant of the window. StatementPeriod is read only
// after ChooseStatementPeriod has succeeded, so a cancelled choice opens nothing. The handlers
// keep a pointer to the main window, which must live as long as its menu.
void InstallConsolidationForm(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    InstallConsolidationReports(podaci, window);
    shell::TGlavnaF* w = &window;
    window.onMenuItem(u"Uvozizexcela1"_s, ui::guarded([w] {
                          if (statements::ChooseStatementPeriod(*w))
                              OpenConsolidationForm(*w, statements::StatementPeriod(*w));
                      }));
    window.onMenuItem(u"KonsolidacijaTesmara1"_s, ui::guarded([w] {
                          if (statements::ChooseStatementPeriod(*w))
                              OpenConsolidationForm(*w, statements::StatementPeriod(*w), true);
                      }));
}

} // namespace statements
