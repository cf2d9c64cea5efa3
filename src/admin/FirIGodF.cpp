/*
 * Manages the catalogue of firms and their business years in one modal window with four modes:
 * administration, change of the active firm and year, the choice at login, and the first run on a
 * server without a database. The show methods call prepare() for their mode before running the
 * window, and the buttons then act on the current rows of the bound datasets. The grids stand on
 * QFirme and QGodine in the login choice, otherwise on MyAktFirma and MyAktGodina. Button actions
 * that reach the database run inside guarded(), which turns exceptions into messages. A second,
 * smaller dialog asks for the year to open.
 */
#include "admin/FirIGodF.h"

#include "platform/ui/CenterOnScreen.h"
#include "codelists/CodeLists.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer1F.h"
#include "shell/AdministratorRole.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/RequiredCaption.h"
#include "platform/ui/FormButton.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "schema/FirstRun.h"
#include "schema/KeptTable.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"
#include "shell/SortOrder.h"
#include "shell/Startup.h"
#include "admin/FirmYear.h"
#include "admin/OpcijeF.h"

#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace admin {

namespace {

/// The fields of the firm page: field, caption, required.
struct FirmField {
    const char* field;
    // Empty for a field that continues the one above it; build() then reuses the previous caption
    // when a refusal has to name the field.
    const char* caption;
    // The edit goes into the list that acceptFirm() checks before posting. build() can add to this
    // by edition, so false here is not the last word.
    bool required;
};

// The order is the order of the rows on the page, and it matters for empty captions too: such an
// entry must directly follow the field whose caption it shares.
const FirmField kFirmFields[] = {
    {"SifraDir", "Šifra direktnog korisnika:", true},
    {"NazivDir", "Naziv:", true},
    {"AdresaSedista", "Adresa:", false},
    {"SifraOpstine", "Opština:", true},
    {"Naziv opstine", "", true},
    {"PttBrojSedista", "Mesto:", false},
    {"MestoSedista", "", false},
    {"Telefoni", "Telefoni:", false},
    {"MaticniBroj", "Matični broj:", true},
    {"RegBroj", "Regist. broj:", false},
    {"SifraDelatnosti", "Šifra delatnosti:", true},
    {"ZiroRacun", "Žiro račun:", true},
    {"Email", "e-mail:", false},
    {"WebStrana", "Web strana:", false},
    {"PIB", "PIB:", true},
    {"FK", "Funkc klas:", false},
    {"FKNaziv", "", false},
    {"strProgram", "Program:", false},
    {"strSufiksEksport", "Sufiks kod eksporta u trezor:", false},
};

/// The pickers of the look-up buttons.
FirmListPick directUsers()
{
    // The values are, in order, title, dataset, filter, search columns, extras and transfer mode.
    // An empty filter or extras is handed to the picker as it is.
    return {QStringLiteral("Popis direktnih korisnika"), QStringLiteral("MyDirKorisnici"), QString(),
            {QStringLiteral("Sifra"), QStringLiteral("Naziv")}, QString(), QStringLiteral("dirKor u kor")};
}

FirmListPick municipalities()
{
    return {QStringLiteral("Popis opstina"), QStringLiteral("MyOpstina"), QStringLiteral("Status='Opstine'"),
            {QStringLiteral("Sifra"), QStringLiteral("Naziv")}, QString(), QStringLiteral("op u zap")};
}

FirmListPick functionalClasses()
{
    return {QStringLiteral("Popis funkcionalnih klasifikacija"), QStringLiteral("MyFunkcKlas"),
            QStringLiteral("Sifrarnik='Funkcionalne klasifikacije'"),
            {QStringLiteral("Sifra"), QStringLiteral("Naziv")}, QString(), QStringLiteral("FK u stavke")};
}

FirmListPick otherAccounts()
{
    return {QStringLiteral("Racuni aktivnog korisnika"), QStringLiteral("RacuniAktFirma"),
            QStringLiteral("Vrsta='aktfirma'"),
            {QStringLiteral("Sifra"), QStringLiteral("Racun"), QStringLiteral("Naziv")}, QStringLiteral("accounts"),
            QStringLiteral("racun u fakt")};
}

} // namespace

// Runs the picker modally and answers the chosen key, or nothing when it was not accepted. The
// picker is a local object, so the key is copied out before it is destroyed.
std::optional<QString> ShowFirmListPicker(shell::TPodaciF& podaci, const edition::Policy& policy,
                                          const FirmListPick& request)
{
    codelists::TUniver1F picker(podaci, policy, request.title);
    codelists::WireUniver1(picker);
    codelists::Univer1Setup s;
    s.list = request.dataset;
    s.filter = request.filter;
    s.searchColumns = request.searchColumns;
    s.extras = request.extras;
    picker.configure(s);
    picker.setTransferMode(request.mode);
    ui::centerOnScreen(&picker);
    if (picker.execPicker() != QDialog::Accepted)
        return std::nullopt;
    return picker.ChosenKey;
}

// --- TOtvaranjeGodineF --------------------------------------------------------

TOtvaranjeGodineF::TOtvaranjeGodineF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OtvaranjeGodineF"));
    setWindowTitle(QStringLiteral("Sorvane Telvanor 3 - Otvaranje godine"));
    auto* form = new QFormLayout;
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setMinimumWidth(320);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The mask demands four digits and shows an underscore for each one not typed yet. text()
    // leaves those blanks out, so a half-filled year reads as a shorter string.
    Edit1->setInputMask(QStringLiteral("9999;_"));
    form->addRow(QStringLiteral("Naziv firme:"), DBEdit1);
    form->addRow(QStringLiteral("Godina koju želite da otvorite:"), Edit1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The validator only keeps out letters and a sixth digit; it has to let shorter codes through
    // while the user types. acceptYear() checks the full length.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), Edit2));
    Edit2->setPlaceholderText(QStringLiteral("pet cifara"));
    form->addRow(QStringLiteral("Šifra direktnog korisnika:"), Edit2);
    // Only askFirst() shows this row, and it hides the row again afterwards. The layout is kept in
    // directUserRow_ because the visibility of a row is set through it.
    form->setRowVisible(Edit2, false);
    directUserRow_ = form;
    QHBoxLayout* buttons = ui::acceptCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { acceptYear(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Answers the year only for exactly four digits: "2024" gives 2024, while "202" or an empty edit
// gives no value.
std::optional<int> TOtvaranjeGodineF::year() const
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    const QString text = Edit1->text().trimmed();
    if (!fourDigits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// Refusals leave the dialog open: a missing name or a code of the wrong length moves the focus to
// its edit, and an incomplete year clears the year. The name and code are looked at only while
// nameRequired_ is set, that is, during askFirst().
void TOtvaranjeGodineF::acceptYear()
{
    if (nameRequired_ && DBEdit1->text().trimmed().isEmpty()) {
        DBEdit1->setFocus();
        return;
    }
    // The code is optional, so an empty edit passes; once something is typed it must be five
    // digits, and "123" is refused.
    if (nameRequired_ && !Edit2->text().isEmpty() && Edit2->text().size() != 5) {
        ui::showMessage(QStringLiteral("Šifra direktnog korisnika ima pet cifara."));
        Edit2->setFocus();
        return;
    }
    // The test asks whether the optional holds a value, not whether the number differs from zero.
    if (year())
        accept();
    else
        Edit1->clear();
}

// Turns the year dialog into the first-run form for one showing and puts it back afterwards,
// whether it was accepted or not, because ask() uses the same instance. The typed name and code
// stay in their edits: runFirstRunSetup() reads them from there after this method has returned.
std::optional<int> TOtvaranjeGodineF::askFirst(int proposed)
{
    nameRequired_ = true;
    DBEdit1->setReadOnly(false);
    DBEdit1->setPlaceholderText(QStringLiteral("naziv direktnog korisnika (obavezno)"));
    Edit1->setText(QString::number(proposed));
    directUserRow_->setRowVisible(Edit2, true);
    DBEdit1->setFocus();
    const int result = ui::prompter().modalForm(QStringLiteral("TOtvaranjeGodineF"), [this] { return exec(); });
    directUserRow_->setRowVisible(Edit2, false);
    nameRequired_ = false;
    DBEdit1->setReadOnly(true);
    DBEdit1->setPlaceholderText(QString());
    if (result != QDialog::Accepted)
        return std::nullopt;
    return year();
}

// The name is only shown here, as the edit is read-only outside askFirst(), and the year is the
// single thing to enter. A cancelled dialog answers no value.
std::optional<int> TOtvaranjeGodineF::ask(const QString& firmName, int proposed)
{
    DBEdit1->setText(firmName);
    Edit1->setText(QString::number(proposed));
    const int result = ui::prompter().modalForm(QStringLiteral("TOtvaranjeGodineF"), [this] { return exec(); });
    if (result != QDialog::Accepted)
        return std::nullopt;
    return year();
}

// --- TFirIGodF ----------------------------------------------------------------

TFirIGodF::TFirIGodF(shell::TPodaciF& podaci, shell::TGlavnaF* window, QWidget* parent)
    : QDialog(parent), podaci_(podaci), window_(window)
{
    setObjectName(QStringLiteral("FirIGodF"));
    setWindowTitle(QStringLiteral("Sorvane Telvanor 3 - Promena korisnika i poslovne godine"));
    // CustomizeWindowHint switches the default title-bar decorations off, so only the title asked
    // for here remains.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // One instance serves ask() and askFirst(). As a child of this form it is destroyed with it.
    OtvaranjeGodine = new TOtvaranjeGodineF(this);
    // Must run before the connection below: colourCaptions() uses BitBtn8 and BitBtn9, which
    // build() creates.
    build();
    // Kept as a replaceable function, through which pickInto() gets its key. Without a main window
    // there is no edition policy to give the picker, so the answer is the same as for a cancelled
    // choice.
    pickList = [this](const FirmListPick& request) -> std::optional<QString> {
        if (!window_)
            return std::nullopt;
        return ShowFirmListPicker(podaci_, window_->policy(), request);
    };
    connect(podaci_.MyAktFirma, &db::Dataset::stateChanged, this, [this] { colourCaptions(); });
}

// Creates the widgets and their connections but attaches no data: models and data sources come
// from bindGrids(), which prepare() calls at each showing.
void TFirIGodF::build()
{
    auto* layout = new QVBoxLayout(this);
    FirstRunHint = new QLabel(
        QStringLiteral("Program se prvi put pokreće na ovom serveru: baza podataka još ne postoji.\n"
                       "Izaberite „Nova godina”, upišite naziv direktnog korisnika i godinu, i program će napraviti "
                       "bazu podataka i prvu poslovnu godinu."),
        this);
    FirstRunHint->setObjectName(QStringLiteral("FirstRunHint"));
    FirstRunHint->setWordWrap(true);
    FirstRunHint->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; padding: 6px; }"));
    FirstRunHint->hide();
    layout->addWidget(FirstRunHint);
    SummedYearsNote = new QLabel(this);
    SummedYearsNote->setObjectName(QStringLiteral("SummedYearsNote"));
    SummedYearsNote->setWordWrap(true);
    SummedYearsNote->setStyleSheet(QStringLiteral("QLabel { color: #a00000; padding: 6px; }"));
    SummedYearsNote->hide();
    layout->addWidget(SummedYearsNote);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // The grids.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* gridsLayout = new QHBoxLayout(TabSheet1);
    const ui::RecordGridLook look{.stretchLastColumn = false, .greySelection = true};
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), TabSheet1, look);
    DBGrid2 = ui::recordGrid(QStringLiteral("DBGrid2"), TabSheet1, look);
    gridsLayout->addWidget(DBGrid1, 3);
    gridsLayout->addWidget(DBGrid2, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Tabelarni prikaz"));
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (podaci_.MyAktFirma->active() && !podaci_.MyAktFirma->isEmpty())
            switchFirmYear();
    });

    // The firm's fields.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* form = new QFormLayout(TabSheet2);
    // Carried from one pass to the next, so that a field with an empty caption is recorded under
    // the last caption that was not empty.
    QString caption;
    for (const FirmField& f : kFirmFields) {
        auto* edit = new ui::DbLineEdit(TabSheet2);
        const QString field = QString::fromUtf8(f.field);
        // Blanks are dropped from the object name only: "Naziv opstine" gives DBEditNazivopstine,
        // while the data field keeps its blank.
        edit->setObjectName(QStringLiteral("DBEdit") + QString(field).remove(u' '));
        edit->setDataField(field);
        // These two show names that belong to a code in another field, so they change through that
        // code and not by typing.
        if (field == QStringLiteral("Naziv opstine") || field == QStringLiteral("FKNaziv"))
            edit->setFieldReadOnly(true);
        if (field == QStringLiteral("strSufiksEksport"))
            edit->setMaxLength(10);
        // The standard edition requires the registration number too.
        const bool isRequired = f.required
            || (field == QStringLiteral("RegBroj") && window_ && !window_->policy().isProgramBudget());
        auto* label = new QLabel(QString::fromUtf8(f.caption), TabSheet2);
        if (isRequired || field == QStringLiteral("FK"))
            ui::markRequiredCaption(label);
        // Picks the member that will hold the look-up button of this field, or null when the field
        // has none. The address is needed because the button is created further down and stored
        // through it.
        QToolButton** button = field == QStringLiteral("SifraDir")       ? &SpeedButton1
                               : field == QStringLiteral("FK")           ? &SpeedButton2
                               : field == QStringLiteral("SifraOpstine") ? &SpeedButton3
                                                                         : nullptr;
        if (button) {
            auto* row = new QHBoxLayout;
            row->addWidget(edit);
            *button = lookupButton(button == &SpeedButton1   ? QStringLiteral("SpeedButton1")
                                   : button == &SpeedButton2 ? QStringLiteral("SpeedButton2")
                                                             : QStringLiteral("SpeedButton3"));
            row->addWidget(*button);
            form->addRow(label, row);
        } else {
            form->addRow(label, edit);
        }
        // The other accounts get a row of their own directly under the account. The button has no
        // edit beside it, since showOtherAccounts() stores nothing in the firm.
        if (field == QStringLiteral("ZiroRacun")) {
            SpeedButton4 = lookupButton(QStringLiteral("SpeedButton4"));
            form->addRow(QStringLiteral("Ostali racuni:"), SpeedButton4);
        }
        edits << edit;
        if (isRequired)
            required << edit;
        // Removes the closing colon, so "PIB:" is recorded as "PIB" for the refusal message.
        if (*f.caption)
            caption = QString::fromUtf8(f.caption).chopped(1);
        captions.insert(edit, caption);
    }
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { pickDirectUser(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { pickFunctionalClass(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { pickMunicipality(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { showOtherAccounts(); });
    // A second edit on the Email field. It joins the edits list so that bindGrids() gives it the
    // data source, but it has no entry in captions and is not among the required ones.
    auto* email2 = new ui::DbLineEdit(TabSheet2);
    email2->setObjectName(QStringLiteral("DBEditEmail2"));
    email2->setDataField(QStringLiteral("Email"));
    form->addRow(QStringLiteral("Email:"), email2);
    edits << email2;
    PDV = new ui::TJRDBCheckBoxMySQL(TabSheet2);
    PDV->setObjectName(QStringLiteral("DBCheckBoxPDV"));
    PDV->setText(QStringLiteral("Obveznik PDV-a"));
    PDV->setDataField(QStringLiteral("PDV"));
    form->addRow(QString(), PDV);
    // The firm's many fields scroll, so that the window fits a 1366x768 screen.
    auto* firmScroll = new QScrollArea;
    firmScroll->setObjectName(QStringLiteral("TabSheet2Scroll"));
    firmScroll->setWidgetResizable(true);
    firmScroll->setFrameShape(QFrame::NoFrame);
    firmScroll->setWidget(TabSheet2);
    // Added second, which makes it tab 1, the index that prepare() enables for administration and
    // disables in the other modes.
    PageControl1->addTab(firmScroll, QStringLiteral("Pojedinacni prikaz"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);

    // The administration buttons.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    BitBtn1 = ui::formButton(QStringLiteral("BitBtn1"), QStringLiteral("Novi korisnik"), Panel2);
    BitBtn2 = ui::formButton(QStringLiteral("BitBtn2"), QStringLiteral("Nova godina"), Panel2);
    BitBtn3 = ui::formButton(QStringLiteral("BitBtn3"), QStringLiteral("Promena korisnika / posl. godine"), Panel2);
    BitBtn3->setToolTip(QStringLiteral("Promena trenutno aktivne firme i godine"));
    BitBtn4 = ui::formButton(QStringLiteral("BitBtn4"), QStringLiteral("Obriši korisnika"), Panel2);
    BitBtn5 = ui::formButton(QStringLiteral("BitBtn5"), QStringLiteral("Obriši godinu"), Panel2);
    BitBtn8 = ui::formButton(QStringLiteral("BitBtn8"), QStringLiteral("Prihvati"), Panel2);
    BitBtn9 = ui::formButton(QStringLiteral("BitBtn9"), QStringLiteral("Odustani"), Panel2);
    BitBtn6 = ui::formButton(QStringLiteral("BitBtn6"), QStringLiteral("Povratak"), Panel2);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn8, BitBtn9, BitBtn6})
        p2->addWidget(b);
    layout->addWidget(Panel2);

    // The change of firm and year.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p3 = new QHBoxLayout(Panel3);
    BitBtn10 = ui::formButton(QStringLiteral("BitBtn10"), QStringLiteral("Promena korisnika / posl. godine"), Panel3);
    BitBtn11 = ui::formButton(QStringLiteral("BitBtn11"), QStringLiteral("Povratak"), Panel3);
    p3->addWidget(BitBtn10);
    p3->addWidget(BitBtn11);
    // Placed at the top of the window, while Panel2 stands at the bottom; prepare() shows one of
    // the two and hides the other.
    layout->insertWidget(0, Panel3);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { newFirm(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { newYear(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { switchFirmYear(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { switchFirmYear(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { deleteFirm(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { deleteYear(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { acceptFirm(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { cancelFirm(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { goBack(); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { goBack(); });
}

// The button is a child of TabSheet2, so that page must exist before the first call.
QToolButton* TFirIGodF::lookupButton(const QString& name)
{
    auto* button = new QToolButton(TabSheet2);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    return button;
}

// Points the grids at the login queries or at the catalogue datasets. A model is replaced only
// when its dataset changes, so showing the form again in a similar mode keeps the existing one.
// The edits of the firm page are bound to MyAktFirma in both cases.
void TFirIGodF::bindGrids(bool loginQueries)
{
    // The casts bring both branches to the common base type, which the conditional expression
    // needs.
    db::Dataset* firms = loginQueries ? static_cast<db::Dataset*>(podaci_.QFirme) : podaci_.MyAktFirma;
    db::Dataset* years = loginQueries ? static_cast<db::Dataset*>(podaci_.QGodine) : podaci_.MyAktGodina;
    if (!firmModel_ || firmModel_->dataset() != firms) {
        delete firmModel_;
        firmModel_ = new ui::DatasetModel(firms, this);
        ui::showRecords(DBGrid1, firmModel_);
    }
    if (!yearModel_ || yearModel_->dataset() != years) {
        delete yearModel_;
        yearModel_ = new ui::DatasetModel(years, this);
        ui::showRecords(DBGrid2, yearModel_);
        ui::showOnlyColumns(DBGrid2, yearModel_, {QStringLiteral("Godina")});
    }
    // Without the direct users' look-up (added with the firm-year code
    // lists) the firm's name is typed into the name edit itself.
    if (ui::DbLineEdit* name = editOf(QStringLiteral("NazivDir")) ? editOf(QStringLiteral("NazivDir"))
                                                                    : editOf(QStringLiteral("NazivFirme"))) {
        // The edit was searched under both names because an earlier call may have switched its
        // field. The look-up counts as present only when the dataset is open and has the field
        // NazivDir.
        const bool lookup = podaci_.MyAktFirma->active() && podaci_.MyAktFirma->findField(QStringLiteral("NazivDir"));
        // A closed dataset cannot tell which fields it has, so the edit stays on NazivDir then;
        // only an open one without that field moves it to NazivFirme.
        name->setDataField(lookup || !podaci_.MyAktFirma->active() ? QStringLiteral("NazivDir")
                                                                   : QStringLiteral("NazivFirme"));
        // The looked-up name follows the direct user's code.
        name->setFieldReadOnly(lookup);
    }
    // Comes after the field name has been settled above, so the name edit is attached with the
    // right field.
    for (ui::DbLineEdit* e : edits)
        e->setDataSource(podaci_.MyAktFirma);
    PDV->setDataSource(podaci_.MyAktFirma);
}

void TFirIGodF::openLookups()
{
    // The names of the firm page come from the code lists of the firm-year
    // database; without a connection to one they stay empty.
    if (!podaci_.budzet.isConnected())
        return;
    // A code list that fails to open is reported by guarded(), and the form remains usable without
    // the names.
    guarded([this] {
        for (const QString& name : {QStringLiteral("NazivDir"), QStringLiteral("Naziv opstine"), QStringLiteral("FKNaziv")}) {
            // The field may be absent or may not be a look-up, so the kind and the look-up dataset
            // are both checked before the list is opened by its component name.
            const db::Field* f = podaci_.MyAktFirma->findField(name);
            if (f && f->kind() == db::FieldKind::Lookup && f->lookup.dataset)
                codelists::OpenCodeList(podaci_, f->lookup.dataset->componentName());
        }
        // The edits read their values again, since the looked-up names may have become available
        // only with the lists opened above.
        for (ui::DbLineEdit* e : edits)
            e->DataChange();
    });
}

// Brings the form into the state of one mode and has to run before each showing, because the same
// window is reused and widgets keep what the previous mode left. The general enabling comes first
// and the switch then narrows it.
void TFirIGodF::prepare(Mode mode)
{
    mode_ = mode;
    // Cleared at each showing, so that showLoginChoice() does not answer with a choice made
    // earlier.
    switched_ = false;
    PageControl1->setCurrentIndex(0);
    const bool firstRun = mode == Mode::FirstRun;
    bindGrids(mode == Mode::LoginChoice);
    openLookups();
    for (QPushButton* b : {BitBtn8, BitBtn3, BitBtn9, BitBtn5, BitBtn6, BitBtn10, BitBtn11})
        b->setEnabled(!firstRun);
    // In the first run there is no catalogue yet: nothing to delete, no
    // firm to show; "Novi korisnik" and "Nova godina" both lead into the
    // set-up, which asks for the first firm's name and year.
    BitBtn4->setEnabled(!firstRun);
    FirstRunHint->setVisible(firstRun);
    BitBtn2->setDefault(firstRun);
    if (firstRun)
        BitBtn2->setFocus();
    switch (mode) {
    case Mode::Administration:
        resize(width(), 600);
        setWindowTitle(QStringLiteral("Administracija direktnih korisnika i poslovnih godina"));
        PageControl1->setTabEnabled(1, true);
        Panel2->show();
        Panel3->hide();
        break;
    case Mode::ChangeFirmYear:
    case Mode::LoginChoice:
        resize(width(), 600);
        setWindowTitle(QStringLiteral("Promena aktivnog korisnika i poslovne godine"));
        PageControl1->setTabEnabled(1, false);
        Panel2->hide();
        Panel3->show();
        // Overrides the enabling done above. At login there is nothing to return to, so the form
        // is left through the choice of a firm and year.
        BitBtn11->setEnabled(mode != Mode::LoginChoice);
        break;
    case Mode::FirstRun:
        setWindowTitle(QStringLiteral("Sorvane Telvanor 3 - Promena korisnika i poslovne godine"));
        PageControl1->setTabEnabled(1, false);
        Panel2->show();
        Panel3->hide();
        break;
    }
    colourCaptions();
}

// Does nothing for a session that RequireAdministrator() refuses. The tables are counted before
// the window runs, so the note stands there from the start. Afterwards the datasets are placed on
// the active firm and year again, since browsing the grids may have left them on other rows.
void TFirIGodF::showAdministration()
{
    if (!shell::RequireAdministrator(podaci_.session()))
        return;
    prepare(Mode::Administration);
    countKeptTables();
    ui::prompter().modalForm(QStringLiteral("TFirIGodF"), [this] { return exec(); });
    PositionOnActiveFirmYear(podaci_);
}

void TFirIGodF::countKeptTables()
{
    // Filled by the call below. If it stays empty, the note is hidden instead of showing an empty
    // frame.
    std::vector<schema::SummedYear> summed;
    guarded([&] {
        try {
            schema::KeepTablesEverywhere(podaci_.MySql, 1, &summed);
        } catch (const db::ConnectionLost&) {
            // No server connection to count with (the start made none):
            // the start counts, and names what it cannot.
        }
    });
    SummedYearsNote->setText(schema::SummedYearsMessage(summed));
    SummedYearsNote->setVisible(!summed.empty());
}

void TFirIGodF::showChangeFirmYear()
{
    prepare(Mode::ChangeFirmYear);
    ui::prompter().modalForm(QStringLiteral("TFirIGodF"), [this] { return exec(); });
    PositionOnActiveFirmYear(podaci_);
}

// Answers whether switchFirmYear() got as far as a chosen firm and year. The two queries are
// closed and opened again, so the lists are read afresh for this login.
bool TFirIGodF::showLoginChoice()
{
    prepare(Mode::LoginChoice);
    guarded([this] {
        podaci_.QFirme->close();
        podaci_.QFirme->open();
        podaci_.QGodine->close();
        podaci_.QGodine->open();
    });
    ui::prompter().modalForm(QStringLiteral("TFirIGodF"), [this] { return exec(); });
    // The login choice ends: the form is the administration's again.
    BitBtn11->setEnabled(true);
    // Takes the grids off the login queries and back to the catalogue datasets, which the other
    // modes work on.
    bindGrids(false);
    mode_ = Mode::Administration;
    return switched_;
}

// Undoes what prepare() set for the first run, so the buttons, the hint and the default button are
// normal again. True means that the set-up ran to its end, as runFirstRunSetup() closes the form
// with Accepted.
bool TFirIGodF::showFirstRun()
{
    prepare(Mode::FirstRun);
    const int result = ui::prompter().modalForm(QStringLiteral("TFirIGodF"), [this] { return exec(); });
    mode_ = Mode::Administration;
    for (QPushButton* b : {BitBtn8, BitBtn3, BitBtn9, BitBtn5, BitBtn6, BitBtn10, BitBtn11, BitBtn4})
        b->setEnabled(true);
    FirstRunHint->hide();
    BitBtn2->setDefault(false);
    return result == QDialog::Accepted;
}

// Runs the work and shows a failure as a message, first hiding the progress bar and clearing the
// busy cursor that the interrupted work may have left. Nothing is thrown on, so code after a
// guarded() call runs after a failure as well; a caller that must know the difference keeps a
// flag, as runFirstRunSetup() does.
void TFirIGodF::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const db::DbError& e) {
        ProgressBar1->hide();
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
    } catch (const std::exception& e) {
        ProgressBar1->hide();
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
}

// True both for a changed firm and for a new one not yet posted. cancelFirm(), goBack(),
// closeEvent() and pickInto() all decide by it.
bool TFirIGodF::firmEditing() const
{
    const db::Dataset* firms = podaci_.MyAktFirma;
    return firms->state() == db::Dataset::State::Edit || firms->state() == db::Dataset::State::Insert;
}

void TFirIGodF::colourCaptions()
{
    // Red only while enabled: a disabled button keeps its grey caption.
    const bool red = firmEditing();
    for (QPushButton* b : {BitBtn8, BitBtn9}) {
        // Starts from the form's own palette each time, so the red disappears by itself once
        // editing ends.
        QPalette p = palette();
        if (red) {
            p.setColor(QPalette::Active, QPalette::ButtonText, QColor(Qt::red));
            p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(Qt::red));
        }
        b->setPalette(p);
    }
}

// Reads the colour of the button's current state, so a disabled button answers false even while
// the firm is being edited.
bool TFirIGodF::acceptCaptionsRed() const
{
    return BitBtn8->palette().color(QPalette::ButtonText) == QColor(Qt::red);
}

// Finds an edit by its data field, ignoring case, and answers null when there is none. The first
// match wins: for Email, which has two edits, that is the one from the field table.
ui::DbLineEdit* TFirIGodF::editOf(const QString& field) const
{
    for (ui::DbLineEdit* e : edits) {
        if (e->dataField().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

void TFirIGodF::newFirm()
{
    if (mode_ == Mode::FirstRun) {
        runFirstRunSetup();
        return;
    }
    guarded([this] {
        db::Dataset& firms = *podaci_.MyAktFirma;
        // A new firm is being entered already; inserting again would disturb what has been typed,
        // so only the captions are refreshed.
        if (firms.state() == db::Dataset::State::Insert) {
            colourCaptions();
            return;
        }
        // The firm's page scrolls: the tab is the scroll area around it.
        PageControl1->setCurrentWidget(PageControl1->findChild<QWidget*>(QStringLiteral("TabSheet2Scroll")));
        if (ui::DbLineEdit* name = editOf(QStringLiteral("NazivDir")))
            name->setFocus();
        firms.insert();
    });
}

// Checks the required fields, posts the firm, and then continues by case: a new firm goes on to
// open its first year, while a changed one passes its number and name to FollowFirmName(). Nothing
// is posted while a required field is empty.
void TFirIGodF::acceptFirm()
{
    guarded([this] {
        ui::BusyCursor busy;
        // Every required field of the firm, the looked-up names included;
        // only a look-up that the code lists have not declared (they are not
        // installed) cannot be filled and is left out.
        QStringList missing;
        ui::DbLineEdit* first = nullptr;
        for (ui::DbLineEdit* e : required) {
            if (!e->field() || !e->text().trimmed().isEmpty())
                continue;
            if (!first)
                first = e;
            // Fields that share a caption are named once: with both SifraOpstine and "Naziv
            // opstine" empty, the message lists "Opština" a single time.
            const QString named = QLatin1Char('"') + captions.value(e) + QLatin1Char('"');
            if (!missing.contains(named))
                missing << named;
        }
        if (first) {
            // The first field the refusal means is brought into sight, its
            // page scrolled to it, and takes the focus; the refusal names
            // every field still empty.
            auto* scroll = PageControl1->findChild<QScrollArea*>(QStringLiteral("TabSheet2Scroll"));
            if (scroll) {
                PageControl1->setCurrentWidget(scroll);
                scroll->ensureWidgetVisible(first);
            }
            first->setFocus();
            shell::ShowCodedMessage(2085, QStringLiteral("Greska"), shell::CodedOk, missing);
            return;
        }
        db::Dataset& firm = *podaci_.MyAktFirma;
        // Has to be read before the post, because a successful post ends the Insert state.
        const bool wasInsert = firm.state() == db::Dataset::State::Insert;
        // When the post does not succeed, neither the new year nor the change of name may follow.
        if (!shell::PostWithRecovery(firm))
            return;
        if (wasInsert)
            newYear();
        else
            FollowFirmName(podaci_, static_cast<int>(firm.field(QStringLiteral("Broj")).asInteger()),
                           firm.field(QStringLiteral("NazivFirme")).asString());
    });
}

void TFirIGodF::cancelFirm()
{
    guarded([this] {
        if (firmEditing())
            podaci_.MyAktFirma->cancel();
    });
}

// Opens a further year for the firm on the current row. OpenNewYear() does the work and calls back
// for the year, the progress and the sort order; in the first run the set-up takes its place.
void TFirIGodF::newYear()
{
    if (mode_ == Mode::FirstRun) {
        runFirstRunSetup();
        return;
    }
    guarded([this] {
        db::Dataset& firms = *podaci_.MyAktFirma;
        // Copied before the work starts and captured by value, so the dialog does not depend on
        // the dataset's row at the time it is shown. It is empty when there is no firm.
        const QString firmName =
            firms.active() && !firms.isEmpty() ? firms.field(QStringLiteral("NazivFirme")).asString() : QString();
        OpenNewYear(
            podaci_, [this, firmName](int proposed) { return OtvaranjeGodine->ask(firmName, proposed); },
            [this](int done, int total) {
                // The maximum comes first because QProgressBar ignores a value outside its range.
                // The bar shows at 3 of 10 and disappears at 10 of 10.
                ProgressBar1->setMaximum(total);
                ProgressBar1->setValue(done);
                ProgressBar1->setVisible(done < total);
            },
            [this] {
                if (window_)
                    window_->loadSortOrder();
            });
        // Covers a run that ends before the last step was reported and so leaves the bar visible.
        ProgressBar1->hide();
    });
}

// Hands schema::FirstRunSetup() what it needs as callbacks and closes the form when the set-up has
// finished. After a failure or a cancelled dialog the form stays open, so the user can try again.
void TFirIGodF::runFirstRunSetup()
{
    schema::FirstRunOptions options;
    options.connectConfig = [this] {
        return podaci_.ConnectConfig(QStringLiteral("root"), podaci_.session().ServerName);
    };
    options.askYear = [this](int proposed) { return OtvaranjeGodine->askFirst(proposed); };
    // This and the direct user's code are read from the edits of the year dialog, so they are
    // valid once askYear has run.
    options.firmName = [this] { return OtvaranjeGodine->DBEdit1->text().trimmed(); };
    options.directUserCode = [this] { return OtvaranjeGodine->Edit2->text().trimmed(); };
    schema::FirstRunResult result = schema::FirstRunResult::Cancelled;
    // Starts as true and is cleared on the last line of the guarded work, so an exception at any
    // earlier step leaves it set.
    bool failed = true;
    guarded([&] {
        // After a cancelled year dialog the catalogue exists already: the
        // schema script, which creates it, is not run a second time.
        const QString script = shell::CatalogueExists(podaci_.MySql)
                                   ? QString()
                                   : schema::ReadStartScript(schema::StartScriptPath());
        result = schema::FirstRunSetup(podaci_.MySql, script, options);
        failed = false;
    });
    if (failed || result == schema::FirstRunResult::Cancelled)
        return;
    // The form closes in this case too; the flag in the session is what asks the program to end.
    if (result == schema::FirstRunResult::NotConnected)
        podaci_.session().TerminateRequested = true;
    ui::prompter().setBusyCursor(false);
    done(QDialog::Accepted);
}

// Makes the firm and year on the current rows the active ones, taking them from the datasets that
// the grids show in this mode. It does nothing when either list is closed or empty, and nothing in
// the first run.
void TFirIGodF::switchFirmYear()
{
    if (mode_ == Mode::FirstRun)
        return;
    guarded([this] {
        const bool login = mode_ == Mode::LoginChoice;
        db::Dataset& firms = login ? static_cast<db::Dataset&>(*podaci_.QFirme) : *podaci_.MyAktFirma;
        db::Dataset& years = login ? static_cast<db::Dataset&>(*podaci_.QGodine) : *podaci_.MyAktGodina;
        if (!firms.active() || firms.isEmpty() || !years.active() || years.isEmpty())
            return;
        const int firm = static_cast<int>(firms.field(QStringLiteral("Broj")).asInteger());
        const int year = static_cast<int>(years.field(QStringLiteral("Godina")).asInteger());
        switched_ = true;
        // The callback reloads the main window's sort order as part of the switch; without a
        // window there is nothing to reload.
        SwitchActiveFirmYear(podaci_, firm, year, [this] {
            if (window_)
                window_->loadSortOrder();
        });
    });
    // Only the login choice ends here; in the other modes this method leaves the window open. With
    // empty lists the login form closes as well, and showLoginChoice() then answers false.
    if (mode_ == Mode::LoginChoice)
        done(QDialog::Accepted);
}

void TFirIGodF::deleteFirm()
{
    guarded([this] { DeleteFirm(podaci_); });
}

void TFirIGodF::deleteYear()
{
    guarded([this] { DeleteYear(podaci_); });
}

// Lets the user pick a key and writes it into the given field of the firm. An empty field name
// means that the picker is shown for its own sake and the key is dropped.
void TFirIGodF::pickInto(const FirmListPick& request, const QString& field)
{
    guarded([&] {
        if (!pickList)
            return;
        const std::optional<QString> key = pickList(request);
        if (!key || field.isEmpty())
            return;
        // The user may have added the chosen row in the picker, and the
        // lists do not refresh the look-up of the firm's name after their
        // own posts: it is read again here.
        for (const db::Field* f : podaci_.MyAktFirma->fields())
            if (f->kind() == db::FieldKind::Lookup && f->lookup.dataset
                && f->lookup.keyFields.compare(field, Qt::CaseInsensitive) == 0)
                podaci_.RefreshKeepPosition(*f->lookup.dataset);
        db::Dataset& firms = *podaci_.MyAktFirma;
        // A firm already being edited or inserted keeps its state and what was typed; otherwise
        // the pick itself starts the editing, and the user still has to accept or cancel it.
        if (!firmEditing())
            firms.edit();
        firms.field(field).setValue(*key);
    });
    // Runs after a cancelled or failed pick too, so the names shown follow the code lists and the
    // firm's codes in each case.
    openLookups();
}

void TFirIGodF::pickDirectUser()
{
    pickInto(directUsers(), QStringLiteral("SifraDir"));
}

void TFirIGodF::pickFunctionalClass()
{
    pickInto(functionalClasses(), QStringLiteral("FK"));
}

void TFirIGodF::pickMunicipality()
{
    pickInto(municipalities(), QStringLiteral("SifraOpstine"));
}

void TFirIGodF::showOtherAccounts()
{
    pickInto(otherAccounts(), QString());
}

// Refuses to leave while a firm is being edited; it has to be accepted or cancelled first.
// Otherwise the form closes with Accepted.
void TFirIGodF::goBack()
{
    if (firmEditing()) {
        colourCaptions();
        return;
    }
    done(QDialog::Accepted);
}

// Closing by other means is held to the same rule as goBack(), and the login choice cannot be
// closed this way at all.
void TFirIGodF::closeEvent(QCloseEvent* event)
{
    // The form has no title-bar buttons: it closes through "Povratak" only.
    if (firmEditing() || mode_ == Mode::LoginChoice) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFirIGodF::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the form on Escape, which would pass by the check for an edited firm in
    // goBack().
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- commands -------------------------------------------------------------------

void installFirmYearCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The form lives as long as the window, as it is created once per run.
    auto* form = new TFirIGodF(podaci, &window, &window);
    // The commands hold a plain pointer to the form, which is valid while the window that owns it
    // exists. The references captured below likewise need podaci and window to outlive the menu
    // items.
    window.onMenuItem(QStringLiteral("Administracijadirektnihkorisnikaiposlovnihgodina1"),
                      [form] { form->showAdministration(); });
    window.changeFirmYear = [form] { form->showChangeFirmYear(); };
    window.onMenuItem(QStringLiteral("Opcije1"), [&podaci, &window] { OpenOptions(podaci, window); });
}

void RunFirstRunForm(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // A separate form for this one run, destroyed on return; it is not the one that
    // installFirmYearCommands() creates. The answer of showFirstRun() is not passed on, so a
    // set-up that ended without a connection shows in the session's TerminateRequested.
    TFirIGodF form(podaci, &window, &window);
    form.showFirstRun();
}

} // namespace admin
