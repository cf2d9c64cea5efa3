/*
 * Runs the payroll window that several kinds of view share: calculations above, their lines below,
 * and the buttons that create, delete, post and unpost. The window title decides which view it is,
 * so a click handler first asks for a scholarship or closing view and passes the work on, and only
 * then treats the title as a payroll kind. The datasets arrive after construction through setGoreS
 * and setDoleS, which is why buttons and navigator ask for the header through a function. Posting
 * collects its classification and choices, checks the budget, writes through PostCalculation and
 * then refreshes the lists.
 */
#include "payroll/ZaradeF.h"

#include "contracts/PostingTabs.h"
#include "payroll/ClosingView.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipView.h"
#include "payroll/ZaradeDM.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/EditableDatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScrollingPage.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/KonPlF.h"
#include "requests/posting/PostingDialogParts.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/lists/RequestPrinting.h"
#include "requests/posting/ZahtKnjF.h"
#include "shell/DefF.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

// Pairs a header column with its caption. The position in the list below gives the number in the
// widget names, the place in the grid and the red colour, so inserting an entry in the middle
// shifts all three for those after it.
struct TotalEdit {
    const char* field;
    const char* label;
};

const TotalEdit kTotals[] = {
    {"BrutoZarada", "Bruto zarada:"},
    {"DoprinosiBruto", "Dopinosi:"},
    {"NetoZarada", "Neto zarada:"},
    {"ObavezeISindikat", "Obaveze i sindikat:"},
    {"DoprinosiZaposleni", "Doprinosi na teret zaposlenih:"},
    {"DoprinosiPoslodavac", "Doprinosi na teret poslodavca:"},
    {"Porez", "Porez na zarade:"},
    {"UkupnaBrutoZarada", "Uk bruto zar (kl 4):"},
    {"UkupnaBrutoZarada2", "Ukupna bruto zarada (klasa 2):"},
    {"UkupnaNetoZarada", "Ukupna NETO zarada:"},
    {"Broj", "Redni broj:"},
    {"Datum", "Datum:"},
};

/// The posting dialog's caption and group caption per kind.
std::pair<QString, QString> postingCaptions(const PayrollKind& kind)
{
    // The kinds are told apart by name, and one that matches none of the three gets the
    // separate-living captions at the end.
    if (kind.kind == u"zarade"_s)
        return {u"Knjiženje naloga iz obračuna zarada"_s, u"KREIRANJE NALOGA IZ OBRAČUNA ZARADA"_s};
    if (kind.kind == u"porodiljsko"_s)
        return {u"Knjiženje naloga iz obračuna naknade porodiljskog odsustva"_s,
                u"KREIRANJE NALOGA IZ OBRAČUNA NAKNADE PORODILJSKOG ODSUSTVA"_s};
    if (kind.kind == u"bolPreko30Dana"_s)
        return {u"Knjiženje naloga iz obračuna naknade za godišnji odmor preko 30 dana"_s,
                u"KREIRANJE NALOGA IZ OBRAČUNA NAKNADE ZA GODIŠNJI ODMOR PREKO 30 DANA"_s};
    return {u"Knjiženje naloga iz obračuna naknade za odvojeni zivot"_s,
            u"KREIRANJE NALOGA IZ OBRAČUNA NAKNADE ZA ODVOJENI ZIVOT OD PORODICE"_s};
}

/// The read-only edit `DBEdit<number>` of a total and its label `Label<number>`,
/// made on the grid's panel; the caller places them.
std::pair<QLabel*, ui::DbLineEdit*> addTotal(QGridLayout& grid, int number, const char* field, const char* text,
                                             bool red)
{
    // The grid must already be installed on its panel, otherwise there is no parent for the label
    // and the edit.
    QWidget* panel = grid.parentWidget();
    auto* label = new QLabel(QString::fromUtf8(text), panel);
    label->setObjectName(u"Label"_s + QString::number(number));
    auto* edit = new ui::DbLineEdit(panel);
    edit->setObjectName(u"DBEdit"_s + QString::number(number));
    edit->setDataField(QString::fromLatin1(field));
    edit->setFieldReadOnly(true);
    if (red)
        edit->setStyleSheet(u"color: red"_s);
    return {label, edit};
}

bool hasRows(const db::Dataset* d)
{
    // Accepts null, a closed dataset and an empty one alike, so the handlers can pass GoreS()
    // without a check of their own.
    return d && d->active() && d->recordCount() > 0;
}

qint64 currentRecord(const db::Dataset& d)
{
    // Needs a current row; the callers ask hasRows first.
    return d.field(u"Record"_s).asInteger();
}

} // namespace

TZaradeF::TZaradeF(shell::TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"TZaradeF"_s);
    // Closing the window deletes the form, so a pointer to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 600);
    // The lists, totals and pages scroll together in a window lower than
    // they are (a scholarship month's payments on a 1366×768 screen).
    auto* body = new QWidget(this);
    body->setObjectName(u"Body"_s);
    // This layout belongs to the inner body, not to the form; widgets created below with the form
    // as parent move to the body when they are added to it.
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new ui::ScrollingPage(body, this));

    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runGuarded([this] { DBGrid1DblClick(); }); });
    outer->addWidget(DBGrid1, 2);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    // Makes a button of the bar and runs the given member function under runGuarded, so an
    // exception from a handler is dealt with there and does not pass through Qt's signal delivery.
    // The buttons stand in the bar in the order of these calls.
    auto button = [&](const QString& name, const QString& text, void (TZaradeF::*slot)()) {
        auto* b = new QPushButton(text, Panel1);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, slot] { ui::runGuarded([this, slot] { (this->*slot)(); }); });
        bar->addWidget(b);
        return b;
    };
    buttonNovi = button(u"buttonNovi"_s, u"Novi"_s, &TZaradeF::buttonNoviClick);
    // The navigator gets a function and not a dataset, because the header is still unset here and
    // can be replaced later by setGoreS.
    navigator = new ui::DbNavigator(u"navigator"_s, Panel1, [this] { return GoreS(); }, ui::runGuarded);
    bar->addWidget(navigator);
    buttonObrisi = button(u"buttonObrisi"_s, u"Obriši"_s, &TZaradeF::buttonObrisiClick);
    buttonPovratak = button(u"buttonPovratak"_s, u"Povratak"_s, &TZaradeF::buttonPovratakClick);
    BitBtn1 = button(u"BitBtn1"_s, u"Knjiženje"_s, &TZaradeF::BitBtn1Click);
    BitBtn2 = button(u"BitBtn2"_s, u"Odknjižavanje"_s, &TZaradeF::BitBtn2Click);
    // Deleting and unposting need a calculation to work on.
    for (QPushButton* b : {buttonObrisi, BitBtn2})
        ui::enableWhile(b, ui::DatasetNeed::Row, [this] { return GoreS(); });
    bar->addStretch();
    outer->addWidget(Panel1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    auto* grid = new QGridLayout(Panel2);
    int i = 0;
    for (const TotalEdit& t : kTotals) {
        // Totals fill columns of six rows, label and edit side by side. The eighth entry (i = 7)
        // becomes Label8 and DBEdit8 in row 1, grid columns 2 and 3; it and the ninth, the two
        // gross totals, are red.
        const auto [label, edit] = addTotal(*grid, i + 1, t.field, t.label, i == 7 || i == 8);
        grid->addWidget(label, i % 6, (i / 6) * 2);
        grid->addWidget(edit, i % 6, (i / 6) * 2 + 1);
        labels << label;
        edits << edit;
        ++i;
    }
    outer->addWidget(Panel2);

    // The scholarship views' totals and copy button, hidden elsewhere.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* totals = new QGridLayout(Panel3);
    const std::pair<const char*, const char*> scholarshipTotals[] = {
        {"Mesec", "Mesec:"},
        {"Iznos", "Iznos koji se isplacuje (neto):"},
        {"NeoporPrihodNeto", "Neoporezivi iznos primanja:"},
        {"OporPrihodNeto", "Iznos primanja koja se oporezuju:"},
        {"Bruto", "Primanja sa uracunatim porezom:"},
        {"IznosNormTroskova", "Normirani troškovi:"},
        {"OporeziviPrihod", "Oporezivi iznos primanja:"},
        {"PorezDohodak", "Porez na dohodak:"},
        {"Neto", "Iznos za isplatu:"},
    };
    int n = 0;
    for (const auto& [field, text] : scholarshipTotals) {
        // DBEdit14 is not used here.
        const auto [label, edit] = addTotal(*totals, n == 0 ? 13 : n + 14, field, text, n == 1 || n == 8);
        totals->addWidget(label, n % 5, (n / 5) * 2);
        totals->addWidget(edit, n % 5, (n / 5) * 2 + 1);
        scholarshipLabels << label;
        scholarshipEdits << edit;
        ++n;
    }
    {
        // Takes the number left free above but is renamed at once, so no widget keeps the name
        // DBEdit14. Row 4 of the second column pair is the first place after the nine totals: the
        // last of them, n = 8, stands in row 3. It starts hidden.
        const auto [label, edit] = addTotal(*totals, 14, "Iznos", "Ukupno ostvareno (neto):", false);
        label->setObjectName(u"LabelSpent"_s);
        edit->setObjectName(u"DBEditSpent"_s);
        totals->addWidget(label, 4, 2);
        totals->addWidget(edit, 4, 3);
        LabelSpent = label;
        DBEditSpent = edit;
        label->setVisible(false);
        edit->setVisible(false);
    }
    Panel3->setVisible(false);
    outer->addWidget(Panel3);
    Panel4 = new QWidget(this);
    Panel4->setObjectName(u"Panel4"_s);
    auto* copyBar = new QHBoxLayout(Panel4);
    copyBar->setContentsMargins(0, 0, 0, 0);
    BitBtn3 = new QPushButton(u"Prepis iznosa stipendija iz prethodnog meseca"_s, Panel4);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
    copyBar->addWidget(BitBtn3);
    copyBar->addStretch();
    Panel4->setVisible(false);
    outer->addWidget(Panel4);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* first = new QVBoxLayout(TabSheet1);
    DBGrid2 = new QTableView(TabSheet1);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    first->addWidget(DBGrid2);
    PageControl1->addTab(TabSheet1, u"Iznosi stipendista za izabrani mesec"_s);
    // The pages are found again by position further down: 0 is TabSheet1, 1 is TabSheet2 with the
    // payment frame, 2 is TabSheet3 with the journals. Changing the order here would put those
    // contents on the wrong pages.
    for (const auto& [name, caption] : {std::pair{"TabSheet2", "Placanja"}, std::pair{"TabSheet3", "Knjizenje"},
                                        std::pair{"TabSheet4", "Knjizenje razlika naknade"}}) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(page, QString::fromLatin1(caption));
    }
    // The requests and the payment of a scholarship month, in the frame the contracts use.
    Frame71 = new contracts::TFrame7(PageControl1->widget(1));
    (new QVBoxLayout(PageControl1->widget(1)))->addWidget(Frame71);
    // Second names for widgets the frame owns; the form must not delete them.
    Frame71DBGrid1 = Frame71->DBGrid1;
    Frame71DBGrid2 = Frame71->DBGrid2;
    Frame71BitBtn5 = Frame71->BitBtnGenerisanje;
    Frame71BitBtn6 = Frame71->BitBtnBrisanje;
    Frame71BitBtn7 = Frame71->BitBtn7;
    Frame71BitBtn8 = Frame71->BitBtn8;
    Frame71BitBtn5->setText(u"Generisanje zahteva na osnovu stipendije"_s);
    Frame71BitBtn7->setText(u"Knjizenje placanja stipendije"_s);
    Frame71BitBtn8->setText(u"Otknjizavanje placanja stipendije"_s);
    using contracts::TFrame7;
    // The frame only reports what was asked for; the form does the work, under runGuarded like its
    // own buttons.
    connect(Frame71, &TFrame7::generateRequestsClicked, this, [this] { ui::runGuarded([this] { Frame71BitBtn5Click(); }); });
    connect(Frame71, &TFrame7::deleteRequestsClicked, this, [this] { ui::runGuarded([this] { Frame71BitBtn6Click(); }); });
    connect(Frame71, &TFrame7::postPaymentClicked, this, [this] { ui::runGuarded([this] { Frame71BitBtn7Click(); }); });
    connect(Frame71, &TFrame7::unpostPaymentClicked, this, [this] { ui::runGuarded([this] { Frame71BitBtn8Click(); }); });
    connect(Frame71, &TFrame7::printRequestRequested, this,
            [this] { ui::runGuarded([this] { Frame71DBGrid1DblClick(); }); });
    connect(Frame71, &TFrame7::printPaymentOrderRequested, this,
            [this] { ui::runGuarded([this] { Frame71DBGrid2DblClick(); }); });
    TabSheet3 = PageControl1->widget(2);
    auto* journalPage = new QVBoxLayout(TabSheet3);
    DBGrid3 = ui::recordGrid(u"DBGrid3"_s, TabSheet3);
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runGuarded([this] { DBGrid3DblClick(); }); });
    journalPage->addWidget(DBGrid3);
    // The menu entry and the double click lead to the same handler, so both print the journal of
    // the current row.
    auto* printJournalAction = new QAction(u"Ispis naloga za knjizenje"_s, DBGrid3);
    printJournalAction->setObjectName(u"IspisNalogaZaKnjizenje"_s);
    connect(printJournalAction, &QAction::triggered, this, [this] { ui::runGuarded([this] { DBGrid3DblClick(); }); });
    DBGrid3->addAction(printJournalAction);
    DBGrid3->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* postingBar = new QHBoxLayout;
    journalPage->addLayout(postingBar);
    BitBtn7 = new QPushButton(u"Knjiženje stipendija"_s, TabSheet3);
    BitBtn7->setObjectName(u"BitBtn7"_s);
    BitBtn8 = new QPushButton(u"Otknjižavanje stipendija"_s, TabSheet3);
    BitBtn8->setObjectName(u"BitBtn8"_s);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn7Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn8Click(); }); });
    postingBar->addWidget(BitBtn7);
    postingBar->addWidget(BitBtn8);
    postingBar->addStretch();
    // The copy and the scholarship postings work on a month.
    for (QPushButton* b : {BitBtn3, BitBtn7, BitBtn8, Frame71BitBtn5, Frame71BitBtn6, Frame71BitBtn7, Frame71BitBtn8})
        ui::enableWhile(b, ui::DatasetNeed::Row, [this] { return GoreS(); });
    PageControl1->setCurrentIndex(0);
    outer->addWidget(PageControl1, 3);
    // Comes last, when the panels, pages and buttons made above exist.
    buildClosingControls();
}

// Null when the title is no payroll kind's caption, as in a scholarship view; the handlers then do
// nothing for the kind. The title is read anew on each call, so changing it changes what the
// buttons do.
const PayrollKind* TZaradeF::kind() const
{
    return PayrollKindOfCaption(windowTitle());
}

const ScholarshipView* TZaradeF::scholarship() const
{
    return ScholarshipViewOfCaption(windowTitle());
}

void TZaradeF::setGoreS(db::Dataset* header)
{
    // Giving the same header again must stop here, or its signals would be connected a second time
    // and one scroll would run GoreSDataChange twice.
    if (gore_ == header)
        return;
    gore_ = header;
    delete goreModel_;
    goreModel_ = new ui::DatasetModel(header, this);
    ui::showRecords(DBGrid1, goreModel_, ui::runGuarded);
    ui::keepSelectionOnRecord(DBGrid1, goreModel_);
    // The buttons depend on the header through the functions given to enableWhile, so their state
    // is worked out again once the header has changed.
    ui::updateDatasetButtons(this);
    // Moving to another row, reloading and a change of state lead to the same handler, which
    // brings the rest of the form in line with the header.
    if (header)
        for (auto signal : {&db::Dataset::scrolled, &db::Dataset::rowsReset, &db::Dataset::stateChanged})
            connect(header, signal, this, [this] { GoreSDataChange(); });
}

void TZaradeF::setDoleS(db::Dataset* lines)
{
    // Keeps the present model, and with it the grid's state, when the lines are the same.
    if (dole_ == lines)
        return;
    dole_ = lines;
    delete doleModel_;
    // The lower grid gets an editable model, unlike the headers' grid: amounts are typed into it,
    // and the dataset's own handlers check and save them.
    doleModel_ = new ui::EditableDatasetModel(lines, this);
    DBGrid2->setModel(doleModel_);
    ui::hideInternalColumns(DBGrid2, doleModel_);
    ui::offerSelectAllWhileRows(DBGrid2);
    ui::followSelection(DBGrid2, doleModel_, ui::runGuarded);
}

void TZaradeF::buttonNoviClick()
{
    // Scholarship and closing views are sent on before the payroll kind is looked up, since this
    // button has another meaning there.
    if (const ScholarshipView* view = scholarship()) {
        scholarshipNew(*view);
        return;
    }
    if (closing()) {
        closingPay();
        return;
    }
    const PayrollKind* k = kind();
    if (!k || !GoreS())
        return;
    requests::TKonPlF chooser(podaci_, this);
    chooser.setWindowTitle(u"Izbor datuma obračuna:"_s);
    chooser.Label2->setText(u"Datum obračuna:"_s);
    chooser.DateTimePicker1->setDate(requests::Today(podaci_));
    // The dialog is borrowed for its date alone, so its group box is hidden while it is shown.
    chooser.GroupBox1->setVisible(false);
    const int result = chooser.ShowModal();
    chooser.GroupBox1->setVisible(true);
    if (result != QDialog::Accepted)
        return;
    ui::BusyCursor busy;
    const qint64 key = NewCalculation(podaci_, *k, chooser.DateTimePicker1->date());
    // The order matters: the other workstations are told of the insert, the list is read again so
    // that it contains the new row, and only then can the row be found by its key. The lines
    // follow last, for the header that is now current.
    podaci_.WriteRefreshNote(*GoreS(), shell::ChangeNote, u"insert"_s, QString(), 0);
    podaci_.RefreshKeepPosition(*GoreS());
    GoreS()->locate(u"Record"_s, key);
    if (DoleS())
        podaci_.RefreshKeepPosition(*DoleS());
}

void TZaradeF::buttonObrisiClick()
{
    db::Dataset* header = GoreS();
    // A closing view's upper list is the employees: never deleted here; the
    // button takes back the current item's payment.
    if (closing()) {
        closingDeletePayment();
        return;
    }
    if (!hasRows(header))
        return;
    // Any answer other than 6 leaves the calculation untouched.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    // Runs the header's beforeDelete handler, which refuses a posted calculation and otherwise
    // deletes the lines together with the header. The lines are read again afterwards because they
    // were deleted behind their dataset's back.
    header->remove();
    if (DoleS())
        podaci_.RefreshKeepPosition(*DoleS());
}

void TZaradeF::buttonPovratakClick()
{
    ui::closeWindowOf(this);
}

// Posts the current calculation to the ledger. The steps go from cheap to binding: classification,
// a row to work on, the refusal check, the dialog, the budget check and last the posting itself. A
// missing default, a cancelled dialog or a refusal before the posting leaves through an early
// return with nothing posted.
void TZaradeF::BitBtn1Click()
{
    if (scholarship()) {
        scholarshipCalculate();
        return;
    }
    // Asked before closing(), so a view that answers both questions takes this branch.
    if (calculationClosing()) {
        calculationClosingCalculate();
        return;
    }
    if (closing()) {
        closingCalculate();
        return;
    }
    const PayrollKind* k = kind();
    db::Dataset* header = GoreS();
    if (!k || !header)
        return;
    // The budget classification: the standard edition's from the user's
    // defaults (asked for before anything else), the program-budget
    // edition's from its dialog.
    const bool standard = requests::BudgetEdition(podaci_) == core::Edition::Standard;
    QStringList defaults;
    std::optional<requests::PostingParameters> params;
    if (standard) {
        defaults = shell::ReadDefaultValues(podaci_, k->defaultsCategory).value_or(QStringList());
        // The six defaults are read by position later on, so each must be present and not blank. A
        // list of five stops at i = 5 and an absent category, read as an empty list, at i = 0;
        // this check is what makes defaults.at(0) to defaults.at(5) valid below.
        for (int i = 0; i < 6; ++i)
            if (i >= defaults.size() || defaults.at(i).trimmed().isEmpty()) {
                ui::showMessage(k->missingDefaults);
                return;
            }
    } else {
        params = requests::AskPostingParameters(podaci_, this, requests::kSalaryPostingMode);
        if (!params)
            return;
    }
    if (!hasRows(header))
        return;
    const qint64 record = currentRecord(*header);
    // Asked before the dialog, so the user does not fill it in for a calculation that cannot be
    // posted. PostCalculation can still refuse later, because the calculation may change while the
    // dialog is open.
    if (const QString refusal = PostingRefusal(podaci_, *k, record); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }

    requests::TZahtKnjF dialog(podaci_, this);
    const auto [caption, group] = postingCaptions(*k);
    dialog.setWindowTitle(caption);
    dialog.GroupBox2->setTitle(group);
    const QList<QWidget*> unused{dialog.GroupBox1, dialog.SpeedButton6, dialog.Edit16, dialog.CheckBox1,
                                 dialog.Label5};
    for (QWidget* w : unused)
        w->setVisible(false);
    // The standard edition types the project in the dialog.
    dialog.Label6->setVisible(standard);
    dialog.Edit1->setVisible(standard);
    dialog.DateTimePicker2->setDate(requests::Today(podaci_));
    dialog.PostingMode = u"prilog"_s;
    requests::FillDocumentCodeCombo(podaci_.budzet, dialog.ComboBox4, requests::TZahtKnjF::LastPaymentJournalIndex);
    // The date was set from code, so the dialog's date handler is run by hand once the date, the
    // mode and the code list are in place.
    dialog.DateTimePicker2Change();
    if (dialog.ShowModal() != QDialog::Accepted)
        return;

    PayrollPostingChoice choice;
    choice.date = dialog.DateTimePicker2->date();
    choice.code = requests::CodeOfEntry(dialog.ComboBox4->currentText());
    // An existing order is used only when its radio button is chosen and the list has an entry;
    // otherwise choice.existing keeps its initial value.
    if (dialog.RadioButton4->isChecked() && !dialog.ComboBox1->currentText().isEmpty())
        choice.existing = requests::TKonPlF::OrderNumberOf(dialog.ComboBox1->currentText());
    choice.directUser = requests::ActiveDirectUser(podaci_);
    if (standard) {
        // The typed source is checked against the default, which is both the prompt's suggestion
        // and the fallback. When the input was replaced, the user is told which value was assigned
        // and the posting goes on with it.
        const SourceOfFinancing source = StandardSourceOfFinancing(
            ui::prompter().input(u"Unos"_s, u"Unesite izvor finansiranja:"_s, defaults.at(3)), defaults.at(3));
        if (source.replaced)
            ui::showMessage(u"Format izvora finansiranja nije ispravan.\r\nDodeljena vrednost: "_s + defaults.at(3));
        const QString project = dialog.Edit1->text().trimmed();
        choice.indirectUser = defaults.at(0);
        choice.codes.fk = defaults.at(1);
        choice.subAccount = defaults.at(2);
        choice.source = source.source;
        choice.subSource = defaults.at(4);
        // A blank project falls back to the default for the classification, while the payment code
        // takes the typed text only. Typing 0701 puts 0701 in both; leaving the field blank gives
        // defaults.at(5) here and an empty payment code.
        choice.codes.project = project.isEmpty() ? defaults.at(5) : project;
        choice.paymentCode = project;
    } else {
        // params is set here, because the branch above that skips asking for it is the standard
        // edition's, and a cancelled dialog has already returned.
        choice.indirectUser = params->indirectUser;
        choice.source = params->source;
        choice.subSource = params->subSource;
        choice.subAccount = params->subAccount;
        choice.codes = params->codes;
    }

    ui::BusyCursor busy;
    // A failed check ends the posting, and the budget lines are given back before leaving.
    if (!CheckCalculationBudget(podaci_, record, choice)) {
        requests::ReleaseBudgetLines(podaci_);
        return;
    }
    try {
        PostCalculation(podaci_, *k, record, choice);
    } catch (const PayrollRefused& refused) {
        // busy lives until the end of the function, so the cursor is switched off by hand before
        // the message is shown.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(refused.text);
    }
    // Reached after a refusal too, since the refusal may come from a change made elsewhere; the
    // lists then show what is stored now.
    afterLedgerChange(u"insert"_s);
}

void TZaradeF::BitBtn2Click()
{
    if (scholarship()) {
        scholarshipDeleteCalculation();
        return;
    }
    if (calculationClosing()) {
        calculationClosingReset();
        return;
    }
    if (closing()) {
        closingDeleteCalculation();
        return;
    }
    const PayrollKind* k = kind();
    db::Dataset* header = GoreS();
    if (!k || !hasRows(header))
        return;
    const qint64 record = currentRecord(*header);
    // Asks the database and not the loaded row, as another workstation may have posted or unposted
    // the calculation since the list was read.
    if (!CalculationPosted(podaci_.budzet, record)) {
        ui::showMessage(u"Obračun nije proknjižen.\r\nOperacija otkazana."_s);
        return;
    }
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    // A refusal only shows its message; the refresh below runs in either case and brings the list
    // back in line with the stored state.
    try {
        UnpostCalculation(podaci_, *k, record);
    } catch (const PayrollRefused& refused) {
        ui::showMessage(refused.text);
    }
    afterLedgerChange(u"delete"_s);
}

void TZaradeF::DBGrid1DblClick()
{
    const PayrollKind* k = kind();
    db::Dataset* header = GoreS();
    // The separate-living view prints nothing, as it never has.
    if (!k || k->kind == u"odvojenZivot"_s || !hasRows(header))
        return;
    bool numeric = false;
    // Only a FinBroj that is a whole number other than zero names an order to print: 125 prints
    // order 125, while an empty, blank or lettered one does nothing.
    const qint64 order = header->field(u"FinBroj"_s).asString().trimmed().toLongLong(&numeric);
    if (!numeric || order == 0)
        return;
    requests::ListContext list;
    list.podaci = &podaci_;
    list.window = qobject_cast<shell::TGlavnaF*>(window());
    list.parent = this;
    requests::HandPrintJob(list, requests::PostingOrderPrintJob(order));
}

// Brings the form and the journals up to date after a posting or unposting; operation is the word
// written into the notes, insert or delete. The header is refreshed first, as its FinBroj may have
// changed.
void TZaradeF::afterLedgerChange(const QString& operation)
{
    if (GoreS())
        podaci_.RefreshKeepPosition(*GoreS());
    // The journals of the subsidiary book learn of the change.
    for (const QString& name : {u"MyFinDokum"_s, u"MyFinStavke"_s})
        if (db::Dataset* d = podaci_.dataset(name)) {
            // The note is written even when the journal is closed here, since other workstations
            // may have it open; only an open one is read again.
            podaci_.WriteRefreshNote(*d, shell::ChangeNote, operation, QString(), 0);
            if (d->active())
                podaci_.RefreshKeepPosition(*d);
        }
}

} // namespace payroll
