/*
 * Runs the data-entry window for constants kept as table rows, with one page each for contracts,
 * scholarships, monthly compensations and foreign pay. The constructor builds all four pages from
 * the tables in pageGroups and remembers the controls with their column and page; Configure then
 * picks the dataset of one mode, keeps it in source_ and binds that page to it. Accept posts the
 * row of source_, cancel drops the changes, and closing is refused while the row is being edited.
 * OpenConstantsWindow wires the pickers and calls Configure, which has to happen before the window
 * is used; the menu handlers go through it.
 */
#include "codelists/KonstanteF.h"
#include "codelists/ProposedConstants.h"

#include "codelists/EditorWiring.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScrollingPage.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

// Contracts and scholarships both use this filter, so their two datasets show the same row through
// different pages.
const QString kAutorFilter = u"Sifrarnik='Konstante' and konstante='autor'"_s;
const QString kNaknadeFilter = u"Sifrarnik='Konstante' and konstante='naknade'"_s;
const QString kDevZarFilter = u"strVrsta='DevZarKonst'"_s;

// These values are also the indexes in Notebook1, whose pages the constructor adds from 0 to 3,
// and the page number stored with each control. Renumbering one means keeping all these uses in
// step.
enum Page { ContractsPage = 0, ScholarshipsPage = 1, CompensationsPage = 2, ForeignPayPage = 3 };

// A null dataset counts as not being edited, so callers need no null check of their own.
bool editing(const db::Dataset* ds)
{
    return ds
        && (ds->state() == db::Dataset::State::Edit || ds->state() == db::Dataset::State::Insert);
}

/// A table dataset on the firm-year connection registered under `name`,
/// with the commit convention and the given defaults of a new row; the one
/// the data module has already is returned as it is.
db::Dataset& ensure(shell::TPodaciF& podaci, const QString& name, const QString& table,
                    const std::vector<std::pair<QString, QVariant>>& defaults)
{
    // The defaults are attached to a dataset created here. One registered earlier under this name
    // comes back untouched, even if the caller passes other defaults.
    if (db::Dataset* ds = podaci.dataset(name))
        return *ds;
    auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, name, table);
    podaci.InstallCommitConvention(*ds);
    if (!defaults.empty()) {
        // The handler keeps its own copy of the defaults, because it runs at later inserts, when
        // the caller's list is gone.
        ds->afterInsert = [defaults](db::Dataset& d) {
            for (const auto& [column, value] : defaults)
                d.field(column).setValue(value);
        };
    }
    return *ds;
}

// The list starts at January, so position plus one is the month number: Mart at index 2 is month
// 3. chosenMonth relies on this order.
const QStringList& monthNames()
{
    static const QStringList names = {u"Januar"_s, u"Februar"_s, u"Mart"_s,      u"April"_s,
                                      u"Maj"_s,    u"Jun"_s,     u"Jul"_s,       u"Avgust"_s,
                                      u"Septembar"_s, u"Oktobar"_s, u"Novembar"_s, u"Decembar"_s};
    return names;
}

// The columns the copy of a month carries, in the order of the statement.
const QString kCopiedColumns =
    u"racun1,stipendijepd,stipendijeniuc,stipendijenist,stipendijenisp,naknadeni4,naknadeni5,konto1,konto2,"
    "konto3,konto4,konto5,cenakilometar,konto6,konto7,konto8,bankaZahtev,racun5,racun6,racun2,racun3,racun4,"
    "racun7,racun8,racun9,curKRDod,strRacunKR,strPozivBrojKR,strKontoKR,strOVPNaknade,strOVPPrevoz"_s;

} // namespace

// OpenConstantsWindow hands this text to OpenMdiChild and Configure sets it as the window title,
// so both have the same wording.
QString ConstantsCaption(ConstantsMode mode)
{
    switch (mode) {
    case ConstantsMode::Contracts:
        return u"Konstante za obracun autorskih honorara"_s;
    case ConstantsMode::Scholarships:
        return u"Konstante potrebne za obracun stipendija"_s;
    case ConstantsMode::Compensations:
        return u"Konstante za naknade troskova"_s;
    case ConstantsMode::ForeignPay:
        return u"Konstante (devizne zarade)"_s;
    }
    // Reached for a mode value that has no case above; the caption is then empty.
    return {};
}

// For month 3 the filter ends in (Mesec=3). The number goes in as given, without a range check.
QString MonthFilter(int month)
{
    return u"(Sifrarnik='Konstante') and (Konstante='naknade') and (Mesec="_s + QString::number(month) + u')';
}

// A new row gets its two key columns and zero amounts, but no month. ComboBox1Change or
// BitBtn7Click writes Mesec before the row is posted; without it MonthFilter would not find the
// row again.
db::Dataset& CompensationConstants(shell::TPodaciF& podaci)
{
    return ensure(podaci, u"KonstNaknade"_s, u"sifrarnici"_s,
                  {{u"Sifrarnik"_s, u"Konstante"_s},
                   {u"Konstante"_s, u"naknade"_s},
                   {u"StipendijePD"_s, 0},
                   {u"StipendijeNIUc"_s, 0},
                   {u"StipendijeNISt"_s, 0},
                   {u"StipendijeNISp"_s, 0},
                   {u"NaknadeNI4"_s, 0},
                   {u"NaknadeNI5"_s, 0}});
}

// Can run each time a window is configured, since ensure returns what is already registered.
// Configure calls it before it looks the datasets up by name and uses them without a null check.
// The foreign-pay dataset is tested for beforehand so that its save hook is attached once.
void EnsureConstantsDatasets(shell::TPodaciF& podaci)
{
    ensure(podaci, u"KonstAutori"_s, u"sifrarnici"_s,
           {{u"Sifrarnik"_s, u"Konstante"_s}, {u"Konstante"_s, u"autor"_s}, {u"Auto"_s, 0}});
    // The scholarship view of the same row; a post of it is settled like
    // any other (left open, the next rollback of the connection would drop it).
    ensure(podaci, u"StipendijeKonst"_s, u"sifrarnici"_s, {});
    CompensationConstants(podaci);
    // Foreign pay's general constants: a save of the row is the user's
    // confirmation of the values the year started with.
    if (!podaci.dataset(u"tabPlate_KonstOpste"_s))
        ConfirmProposalOnSave(
            ensure(podaci, u"tabPlate_KonstOpste"_s, u"devplate_konst"_s, {{u"strVrsta"_s, u"DevZarKonst"_s}}));
    ensure(podaci, u"Knjizenja"_s, u"knjizenja"_s, {});
}

// Replaces the compensation row of the given month with a copy of the month before it. It returns
// false, with a message already shown, when there is nothing to copy.
bool CopyPreviousMonth(shell::TPodaciF& podaci, int month)
{
    ui::BusyCursor busy;
    // January has no earlier month on the same firm-year connection, so 1 is refused along with
    // numbers outside the calendar.
    if (month < 2 || month > 12) {
        // The wait cursor is turned off by hand, because the message waits for the user while busy
        // is still in scope.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(u"Ne postoji prethodni mesec u ovoj godini.\r\nOperacija otkazana."_s);
        return false;
    }
    const QString previous = db::sql::integer(month - 1);
    // The clause ends at mesec= so that the same text serves the previous month and the chosen
    // one; the number is appended at each use.
    const QString rowsOf = u" where sifrarnik=\"Konstante\" and konstante=\"naknade\" and mesec="_s;
    // Without a row to copy the chosen month keeps its own.
    if (podaci.budzet.scalar(u"select count(*) from sifrarnici"_s + rowsOf + previous).toLongLong() == 0) {
        ui::prompter().setBusyCursor(false);
        shell::ShowCodedMessage(2061, u"Greska"_s, shell::CodedOk);
        return false;
    }
    // The script object belongs to the data module, so statements left from an earlier use must
    // not run along with these.
    podaci.Uvoz.clear();
    // For month 5 the script deletes the rows with mesec=5, then selects those with mesec=4 and
    // stores them with mesec+1 = 5. Deleting first keeps the month from ending up with two rows.
    podaci.Uvoz.add(u"delete from sifrarnici"_s + rowsOf + db::sql::integer(month) + u';');
    // The insert is one statement built from two pieces, so no semicolon ends this one.
    // kCopiedColumns names both the target and the selected columns, which keeps them aligned; a
    // column that is not in that list does not get its value copied.
    podaci.Uvoz.add(u"insert into sifrarnici(sifrarnik,konstante,mesec,"_s + kCopiedColumns + u')');
    podaci.Uvoz.add(u"select sifrarnik,konstante,mesec+1,"_s + kCopiedColumns + u" from sifrarnici"_s + rowsOf
                    + previous + u';');
    // One transaction covers both statements, so that a failed insert does not leave the month
    // deleted.
    podaci.Uvoz.executeInTransaction();
    return true;
}

// --- the window -------------------------------------------------------------------

TKonstanteF::TKonstanteF(shell::TPodaciF& podaci, QWidget* parent) : QWidget(parent), pickers(podaci), podaci_(podaci)
{
    // The constructor lays out the controls but binds none of them to data; that comes with
    // Configure.
    setObjectName(u"KonstanteF"_s);
    auto* root = new QVBoxLayout(this);

    // The top panel: heading and buttons.
    auto* top = new QWidget(this);
    top->setObjectName(u"Panel1"_s);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(u"Konstante neophodne za obračun ličnih dohodaka i poreza na dohodak građana:"_s, top);
    Label1->setObjectName(u"Label1"_s);
    topLayout->addWidget(Label1);
    topLayout->addStretch();
    // The word that "Prihvati" saved, until the next change.
    LabelSaved = new QLabel(top);
    LabelSaved->setObjectName(u"LabelSaved"_s);
    LabelSaved->setStyleSheet(u"color: #006400"_s);
    LabelSaved->hide();
    topLayout->addWidget(LabelSaved);
    // Each entry pairs the member that will hold a button with its object name and caption. The
    // captions contain letters such as š and are read as UTF-8, the object names as Latin-1.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> buttons[] = {
        {&BitBtn7, {"BitBtn7", "Prihvati"}},
        {&BitBtn8, {"BitBtn8", "Obriši"}},
        {&BitBtn9, {"BitBtn9", "Odustani"}},
        {&BitBtn10, {"BitBtn10", "Povratak"}},
    };
    for (const auto& [slot, names] : buttons) {
        auto* b = ui::formButton(QString::fromLatin1(names.first), QString::fromUtf8(names.second), top);
        topLayout->addWidget(b);
        *slot = b;
    }
    root->addWidget(top);

    ProposedPanel = new QWidget(this);
    ProposedPanel->setObjectName(u"ProposedPanel"_s);
    auto* proposedLayout = new QHBoxLayout(ProposedPanel);
    proposedLayout->setContentsMargins(0, 0, 0, 0);
    ProposedNotice = new QLabel(ProposedPanel);
    ProposedNotice->setObjectName(u"LabelPredlozeneVrednosti"_s);
    ProposedNotice->setWordWrap(true);
    ProposedNotice->setStyleSheet(u"color: #b00000;"_s);
    proposedLayout->addWidget(ProposedNotice, 1);
    ConfirmProposed = ui::formButton(u"BitBtnPotvrdi"_s, kConfirmProposalCaption, ProposedPanel);
    proposedLayout->addWidget(ConfirmProposed, 0, Qt::AlignTop);
    // Stays hidden until showProposals has a notice to display.
    ProposedPanel->hide();
    root->addWidget(ProposedPanel);
    connect(ConfirmProposed, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ConfirmProposedClick(); }); });

    // The copy panel and the month panel.
    auto* months = new QHBoxLayout;
    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    auto* copyLayout = new QHBoxLayout(Panel2);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    BitBtn1 = ui::formButton(u"BitBtn1"_s, u"Prepis iz prethodnog meseca"_s, Panel2);
    copyLayout->addWidget(BitBtn1);
    months->addWidget(Panel2);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* monthLayout = new QHBoxLayout(Panel3);
    monthLayout->setContentsMargins(0, 0, 0, 0);
    monthLayout->addWidget(new QLabel(u"za mesec:"_s, Panel3));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems(monthNames());
    monthLayout->addWidget(ComboBox1);
    months->addWidget(Panel3);
    months->addStretch();
    root->addLayout(months);

    // One tab holding the notebook of the four pages.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    auto* single = new QWidget;
    single->setObjectName(u"TabSheet1"_s);
    auto* singleLayout = new QVBoxLayout(single);
    Notebook1 = new QStackedWidget(single);
    Notebook1->setObjectName(u"Notebook1"_s);
    // All pages are built up front, so bindings_ and lookups_ hold entries of all four, and a
    // search in them has to compare the page as well as the column.
    for (int page = 0; page < 4; ++page)
        Notebook1->addWidget(buildPage(page));
    // The pages scroll: the contract page's groups are taller than a
    // 1366×768 screen, and a lower window squeezed its rates and codes.
    singleLayout->addWidget(new ui::ScrollingPage(Notebook1, single));
    PageControl1->addTab(single, u"Pojedinacni prikaz"_s);
    root->addWidget(PageControl1);

    // Only a row being edited has something to accept or cancel; constants
    // rows are not deleted here, so "Obriši" stays off.
    for (QPushButton* b : {BitBtn7, BitBtn9})
        ui::enableWhile(b, ui::DatasetNeed::Edit, [this] { return source_; });
    BitBtn8->setEnabled(false);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn7Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn9Click(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // preselecting the month below loads nothing. Configure calls ComboBox1Change itself once the
    // dataset is known.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ui::runGuarded([this] { ComboBox1Change(); }); });

    // FormCreate: the first tab, the month of today.
    PageControl1->setCurrentIndex(0);
    // QDate counts months from 1 and the combo box from 0: in March month() is 3, and index 2
    // selects Mart.
    ComboBox1->setCurrentIndex(QDate::currentDate().month() - 1);
}

namespace {

using L = TKonstanteF::Lookup;

// One control of a page. With check set it becomes a check box and lookup is ignored; otherwise
// lookup decides whether the box gets a picker button and a name beside it.
struct ConstantItem {
    const char* label;
    const char* column;
    bool check = false;
    L lookup = L::None;
};

// An empty item list on the contracts page marks the place where buildPage inserts the deduction
// fields, so a second empty group there would build them twice.
struct ConstantGroup {
    const char* caption;
    std::vector<ConstantItem> items;
};

/// The groups of fields of a page of the notebook, as the window lays
/// them out; `name` gets the page's component name.
std::vector<ConstantGroup> pageGroups(int page, const char** name)
{
    // The table serves both buildPage and ConstantsFieldLabel, so a caption changed here changes
    // on the screen and in the label lookup alike. The same column may be on two pages, as
    // StipendijePD is on scholarships and compensations, so a column name alone does not identify
    // a control.
    std::vector<ConstantGroup> groups;
    switch (page) {
    case ContractsPage:
        *name = "0";
        groups = {
            {"Ostala podešavanja", {{"MUN-K po regijama", "blnMUN_Regije", true}}},
            {"Knjizenje u glavnu knjigu",
             {{"Obracun se deli na 2 racuna", "Auto", true}, {"MUN po filijalama", "bankaZahtev", true}}},
            {"Mere Vlade RS u javnom sektoru", {}}, // built below
            {"Stope poreza i doprinosa potrebne za obracun ",
             {{"Stopa poreza na dohodak:", "AutoriPD"},
              {"Stopa poreza na usluge:", "KorektivniFaktor"},
              {"Stopa doprinosa na PIO:", "AutoriPIO"},
              {"Stopa dopr za zdravstvo:", "Porodiljsko"}}},
            {"Sifre osnova primanja ",
             {{"Autorski honorar:", "strOPAutor"},
              {"Ugovor o delu:", "strOPDelo"},
              {"Ugovor o angazovanju:", "strOPAngazovanje"}}},
            {"PPP_PD Vrste prihoda OVP",
             {{"Autorski honorar:", "strOVPAutor"},
              {"Ugovor o delu:", "strOVPDelo"},
              {"Ugovor o angazovanju:", "strOVPAngazovanje"}}},
            {"Spisak racuna", {{"Porezi i doprinosi:", "Racun1", false, L::RecipientAccount}}},
        };
        break;
    case ScholarshipsPage:
        *name = "1";
        groups = {
            {"Stope potrebne za obračun stipendija ",
             {{"Stopa poreza na dohodak:", "StipendijePD"},
              {"Porez na dohodak:", "Racun9", false, L::RecipientName},
              {"Stopa normiranih troškova:", "StipendijeNT"},
              {"Neoporezivi iznos stipendije za učenike:", "StipendijeNIUc"},
              {"Neoporezivi iznos stipendije za studente:", "StipendijeNISt"},
              {"Neoporezivi iznos stipendije za sportiste:", "StipendijeNISp"}}},
            {"Knjiženja stipendija",
             {{"Konto rashoda (učenici):", "Konto1", false, L::AccountName},
              {"Konto rashoda (studenti):", "Konto2", false, L::AccountName},
              {"Konto rashoda (sportisti):", "Konto3", false, L::AccountName}}},
        };
        break;
    case CompensationsPage:
        *name = "2";
        // The hour rules in the last group are spelled Konto3, konto7 and konto8. showRuleForm
        // compares these names exactly, so a change of letter case here would drop its hints.
        groups = {
            {"PPP_PD Vrste prihoda OVP",
             {{"OVP Sl.put i dv.dnevnice:", "strOVPNaknade"}, {"OVP Prevoz:", "strOVPPrevoz"}}},
            {"Stope potrebne za obracun naknada ",
             {{"Stopa poreza na dohodak:", "StipendijePD"}, {"Porez i dopr.(Racun):", "Racun1", false, L::RecipientName}}},
            {"Prevoz",
             {{"Konto '4' (zaht javni prevoz):", "Konto1", false, L::AccountName},
              {"Neoporezivi iznos (javni prevoz):", "StipendijeNIUc"}}},
            {"Službeni put u zemlji", {{"Konto '4' (zahtevi Služ. put):", "Konto2", false, L::AccountName}}},
            {"Devizne dnevnice",
             {{"Generisanje zahteva po banci", "BankaZahtev", true},
              {"Konto '4' (zahtevi dev. dnev.):", "Konto6", false, L::AccountName},
              {"Banka (Neto) - akontacija:", "Racun5", false, L::BankName},
              {"Banka (Kurs razlika) - akont:", "Racun6", false, L::BankName},
              {"Banka (Neto) - obracun:", "Racun8", false, L::BankName},
              {"Poziv na broj Akont Neto:", "Racun2"},
              {"Poziv na broj Akont Kurs.Razl.:", "Racun3"},
              {"Poziv na broj Obracun Neto:", "Racun4"},
              {"Iznos koji se dodaje umesto Kursne razlike:", "curKRDod"},
              {"Banka (provizija):", "strRacunKR", false, L::BankName},
              {"Poziv na broj (provizija):", "strPozivBrojKR"},
              {"Konto (provizija):", "strKontoKR", false, L::AccountName}}},
            {"Informacije vezane za broj casova koji se broje preko celih dnevnica:",
             {{"'0' dnevnica:", "Konto3"}, {"'1/2' dnevnice:", "konto7"}, {"'1' dnevnica:", "konto8"}}},
        };
        break;
    // Whatever is not one of the three pages above gets the foreign-pay fields.
    default:
        *name = "DevZarKonstOpste";
        groups = {
            {"",
             {{"Bruto cena rada:", "dblBrutoCenaRada"},
              {"Neto cena rada:", "dblNetoCenaRada"},
              {"Neoporezivi iznos:", "dblNeoporeziviIznos"},
              {"Minuli rad (procenat):", "dblMRProcenat"},
              {"Iznos provizije:", "dblProvizija"},
              {"NBS:", "strNBS_Sifra", false, L::BankNameAccount},
              {"NBS (Poziv na broj):", "strNBC_PozivNaBroj"}}},
            {"Knjiženje", {{"Konto klase 1:", "strKonto1", false, L::AccountName}}},
        };
        break;
    }

    return groups;
}

} // namespace

// Finds the on-screen caption of a column in the given mode. Letter case is ignored, so KONTO6 and
// Konto6 give the same caption.
QString ConstantsFieldLabel(ConstantsMode mode, const QString& column)
{
    const int page = mode == ConstantsMode::Contracts      ? ContractsPage
                     : mode == ConstantsMode::Scholarships ? ScholarshipsPage
                     : mode == ConstantsMode::Compensations ? CompensationsPage
                                                            : ForeignPayPage;
    // pageGroups writes the page name through this pointer, so it has to be passed although the
    // name is not used here.
    const char* name = "";
    for (const ConstantGroup& g : pageGroups(page, &name))
        for (const ConstantItem& item : g.items)
            if (column.compare(QString::fromLatin1(item.column), Qt::CaseInsensitive) == 0) {
                // Outer spaces are trimmed before the colon is looked for, so "Konto (provizija):"
                // comes back as "Konto (provizija)".
                QString label = QString::fromUtf8(item.label).trimmed();
                if (label.endsWith(u':'))
                    label.chop(1);
                return label;
            }
    // Empty text means that the table has no such column for the mode. That includes the deduction
    // fields such as blnMV, which buildPage adds directly.
    return {};
}

// Makes one page: a group box for each entry of the table, filled through addCheck and addEdit,
// which also register the controls for bindPage. The contracts page gets two parts that the table
// does not describe, the deduction fields and the posting scheme.
QWidget* TKonstanteF::buildPage(int page)
{
    const char* name = "";
    const std::vector<ConstantGroup> groups = pageGroups(page, &name);

    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(widget);
    for (const ConstantGroup& g : groups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.caption), widget);
        auto* form = new QFormLayout(box);
        if (page == ContractsPage && g.items.empty()) {
            // "Mere Vlade RS" with the deduction fields it shows and hides.
            addCheck(widget, form, page, u"Mere Vlade RS"_s, u"blnMV"_s, &MereVlade);
            // The three fields sit in a container of their own, so that one setVisible shows or
            // hides them together.
            MereVladeFields = new QWidget(box);
            MereVladeFields->setObjectName(u"MereVladeFields"_s);
            auto* inner = new QFormLayout(MereVladeFields);
            inner->setContentsMargins(0, 0, 0, 0);
            addEdit(widget, inner, page, u"Racun (Mere umanjenje):"_s, u"strRacunMV_Sifra"_s, L::AnyRowAccount);
            addEdit(widget, inner, page, u"Racun (mobilni ...):"_s, u"strRacunMV2_Sifra"_s, L::AnyRowAccount);
            addEdit(widget, inner, page, u"Poziv na broj (mobilni ...):"_s, u"strPNBMobilni"_s);
            form->addRow(MereVladeFields);
            // Hidden until the check box has a value from the record; Configure then sets the
            // visibility from it.
            MereVladeFields->setVisible(false);
            // MereVlade is already set here, since addCheck stored the new box through its last
            // argument. The clicked signal covers the user's clicks but not changes made from
            // code.
            connect(MereVlade, &QCheckBox::clicked, this, [this] { MereVladeClick(); });
        }
        for (const ConstantItem& item : g.items) {
            if (item.check)
                addCheck(widget, form, page, QString::fromUtf8(item.label), QString::fromLatin1(item.column));
            else
                addEdit(widget, form, page, QString::fromUtf8(item.label), QString::fromLatin1(item.column),
                        item.lookup);
        }
        layout->addWidget(box);
    }
    if (page == ContractsPage) {
        // "Kontiranje": the posting scheme of the contract kind; only its
        // accounts are changed here.
        auto* box = new QGroupBox(u"Kontiranje"_s, widget);
        auto* boxLayout = new QVBoxLayout(box);
        SchemeTitle = new QLabel(box);
        SchemeTitle->setObjectName(u"SchemeTitle"_s);
        boxLayout->addWidget(SchemeTitle);
        SchemeGrid = new QWidget(box);
        SchemeGrid->setObjectName(u"DBCtrlGrid1"_s);
        // A layout made with a parent installs itself on it. It stays empty until buildScheme adds
        // the grid and the account boxes.
        new QVBoxLayout(SchemeGrid);
        boxLayout->addWidget(SchemeGrid);
        layout->addWidget(box);
    }
    layout->addStretch();
    return widget;
}

namespace {

/// The per-diem hour rules of the compensations page show the form they are
/// typed in: an example in the empty box, the whole rule in its tip.
void showRuleForm(ui::DbLineEdit* edit, int pageIndex, const QString& column)
{
    if (pageIndex != CompensationsPage)
        return;
    // The three examples split the hours without gap or overlap: 7 falls under the first, 8 to 11
    // under the second, 12 and more under the third.
    static const std::pair<const char*, const char*> examples[] = {
        {"Konto3", "d<8"}, {"konto7", "8<=d<12"}, {"konto8", "d>=12"}};
    for (const auto& [name, example] : examples)
        if (column == QString::fromLatin1(name)) {
            edit->setPlaceholderText(u"npr. "_s + QString::fromLatin1(example));
            edit->setToolTip(u"d su sati putovanja preko celih dnevnica. Pravilo se piše celim satima manjim od 24, "
                             "bez minuta i razmaka, sa <, <=, > ili >= (npr. "_s
                             + QString::fromLatin1(example)
                             + u"); tri pravila zajedno pokrivaju vreme od 0:00 do 23:59."_s);
        }
}

/// What a rate does that its caption does not say: shown under its box and
/// as its tip, with what its empty box takes.
struct FieldNote {
    // Page and column together select a note, because the same column can be on more than one
    // page.
    int page;
    const char16_t* column;
    const char16_t* placeholder;
    const char16_t* note;
};

// Another note needs just another entry here. addEdit looks in this list for boxes without a
// lookup; the branch with a picker does not consult it.
const FieldNote kFieldNotes[] = {
    {ContractsPage, u"KorektivniFaktor", u"0 = bez poreza na usluge",
     u"Porez na usluge plaća se samo za ugovore o delu: iz bruto iznosa stavke izdvaja se porez = bruto × stopa / "
     u"120 i plaća posebnim zahtevom, a porez na dohodak i doprinosi računaju se od bruto iznosa bez tog poreza; "
     u"neto iznos se preračunava u bruto uvećan za taj porez. Npr. stopa 20: bruto 50.000,00 = porez na usluge "
     u"8.333,33 + bruto 41.666,67. Stavka ugovora o delu pokazuje oba iznosa. Ako se ovaj porez ne plaća, unesite 0."},
};

// The pointer leads into the static array, so the caller does not own it; null means that the
// field has no note.
const FieldNote* fieldNote(int pageIndex, const QString& column)
{
    for (const FieldNote& n : kFieldNotes)
        if (n.page == pageIndex && column == QString::fromUtf16(n.column))
            return &n;
    return nullptr;
}

} // namespace

// Creates one edit box and lays it out. Without a lookup the box is a plain form row, with a note
// beneath if there is one; with a lookup it shares its row with a picker button and a label for
// the name behind the code.
void TKonstanteF::addEdit(QWidget* page, QFormLayout* form, int pageIndex, const QString& label, const QString& column,
                          Lookup lookup)
{
    auto* e = new ui::DbLineEdit(page);
    e->setObjectName(u"DBEdit_"_s + column);
    showRuleForm(e, pageIndex, column);
    // No dataset is known yet, so the box is remembered with its column and page, and bindPage
    // connects it later.
    bindings_.push_back({e, column, pageIndex});
    if (lookup == Lookup::None) {
        form->addRow(label, e);
        if (const FieldNote* n = fieldNote(pageIndex, column)) {
            e->setPlaceholderText(QString::fromUtf16(n->placeholder));
            e->setToolTip(QString::fromUtf16(n->note));
            auto* note = new QLabel(QString::fromUtf16(n->note), page);
            note->setObjectName(u"Note_"_s + column);
            note->setWordWrap(true);
            note->setStyleSheet(u"color: #303060;"_s);
            form->addRow(note);
        }
        return;
    }
    auto* row = new QWidget(page);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(e);
    auto* pick = new QPushButton(u"..."_s, row);
    pick->setObjectName(u"SpeedButton_"_s + column);
    pick->setFixedWidth(28);
    pick->setToolTip(label);
    // The handler passes just the column; PickCode adds the current page, so Racun1 leads to the
    // right control on contracts and on compensations.
    connect(pick, &QPushButton::clicked, this, [this, column] { ui::runGuarded([this, column] { PickCode(column); }); });
    rowLayout->addWidget(pick);
    auto* name = new QLabel(row);
    name->setObjectName(u"Displ_"_s + column);
    name->setMinimumWidth(200);
    rowLayout->addWidget(name, 1);
    form->addRow(label, row);
    // UpdateLookups fills the label through this entry, and PickCode learns from it which list to
    // open.
    lookups_.push_back({name, column, pageIndex, lookup, pick});
}

// Searches the page now showing, so the result depends on Configure having selected it. Null means
// that the column has no picker there.
QPushButton* TKonstanteF::pickerButton(const QString& column) const
{
    for (const LookupBinding& l : lookups_)
        if (l.page == Notebook1->currentIndex() && l.column.compare(column, Qt::CaseInsensitive) == 0)
            return l.picker;
    return nullptr;
}

// Lets the user choose a code from a list and writes it into the record without posting, so the
// row stays in editing until it is accepted or cancelled. Returns false when the column has no
// picker on this page, no dataset is set or nothing was chosen.
bool TKonstanteF::PickCode(const QString& column)
{
    const LookupBinding* binding = nullptr;
    for (const LookupBinding& l : lookups_)
        if (l.page == Notebook1->currentIndex() && l.column.compare(column, Qt::CaseInsensitive) == 0)
            binding = &l;
    if (!binding || !source_)
        return false;
    Univer1PickRequest r;
    r.page = u"2"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    // Stays empty for accounts, the one kind of list opened here without a filter.
    QString filter;
    switch (binding->kind) {
    case Lookup::None:
        return false;
    case Lookup::RecipientAccount:
    case Lookup::RecipientName:
    case Lookup::AnyRowAccount:
        // The three recipient kinds open the same list; they differ in what lookupText shows
        // beside the code afterwards.
        r.caption = u"Popis racuna iz javnog sektora"_s;
        r.dataset = u"MyPrimaoci"_s;
        filter = u"status='primaoc'"_s;
        r.pickMode = u"primaoc u konst"_s;
        // The taxes' recipient shows its booking account, tax number and
        // payment code too.
        r.extras = binding->page == ContractsPage && binding->column == u"Racun1"_s ? u"payee"_s : u"payeeAccount"_s;
        // The payment codes shown with the taxes' recipient are brought up to date before the
        // picker opens. If that dataset is not registered, the picker opens all the same.
        if (r.extras == u"payee"_s)
            if (db::Dataset* codes = podaci_.dataset(u"SifPl_LookUp"_s))
                podaci_.RefreshIfChanged(*codes, u"Sifrarnik='Sifre placanja'"_s);
        break;
    case Lookup::BankName:
    case Lookup::BankNameAccount:
        r.caption = u"Popis banaka"_s;
        r.dataset = u"banke"_s;
        filter = u"Status='Banke'"_s;
        r.pickMode = u"banka u aut"_s;
        r.extras = u"bank"_s;
        break;
    case Lookup::AccountName:
        // This replaces the whole request, including the page and search columns set above.
        r = AccountPickRequest(u"Konto u stavke"_s);
        break;
    }
    // When nothing is chosen the record is left untouched, which is why editing starts only after
    // this point.
    const std::optional<Univer1Pick> picked = pickers.chooseSingle(r, filter);
    if (!picked)
        return false;
    // A row already in edit or insert keeps its state and whatever was typed into it.
    if (!editing(source_))
        source_->edit();
    source_->field(binding->column).setValue(picked->code);
    UpdateLookups();
    return true;
}

QLabel* TKonstanteF::lookupLabel(const QString& column) const
{
    for (const LookupBinding& l : lookups_) {
        if (l.page == Notebook1->currentIndex() && l.column.compare(column, Qt::CaseInsensitive) == 0)
            return l.label;
    }
    return nullptr;
}

// Turns a stored code into the text shown beside it, with one query on the firm-year connection.
// An empty code, a kind without a lookup and a code that has no row all give empty text.
QString TKonstanteF::lookupText(Lookup kind, const QString& code) const
{
    if (code.isEmpty())
        return {};
    const QString sifra = db::sql::text(code);
    QString sql;
    switch (kind) {
    case Lookup::None:
        return {};
    case Lookup::RecipientAccount:
        sql = u"select ZiroRacun from zaposleni where Status='primaoc' and Sifra="_s + sifra;
        break;
    case Lookup::RecipientName:
        sql = u"select Naziv from zaposleni where Status='primaoc' and Sifra="_s + sifra;
        break;
    case Lookup::AnyRowAccount:
        // Unlike RecipientAccount, this kind does not ask for the status primaoc, so a code from a
        // row with another status finds its account too.
        sql = u"select ZiroRacun from zaposleni where Sifra="_s + sifra;
        break;
    case Lookup::BankName:
        sql = u"select Naziv from zaposleni where Status='Banke' and Sifra="_s + sifra;
        break;
    case Lookup::BankNameAccount:
        // A missing name or account becomes an empty string, so that the other part still shows.
        // For a bank without a name, the two joining spaces at the front are removed by the trim
        // below.
        sql = u"select concat(ifnull(Naziv, ''), '  ', ifnull(ZiroRacun, '')) from zaposleni "
              "where Status='Banke' and Sifra="_s
            + sifra;
        break;
    case Lookup::AccountName:
        sql = u"select Naziv from konta where Konto="_s + sifra;
        break;
    }
    // Should several rows share a code, ordering by Record makes the lowest one win, so the same
    // name shows at each reading.
    const QVariant v = podaci_.budzet.scalar(sql + u" order by Record limit 1"_s);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Rewrites the name labels of the current page. Configure connects it to the record, scroll and
// reset signals of source_, so it can run at times when the dataset is closed; that, like a column
// the dataset lacks, gives an empty label.
void TKonstanteF::UpdateLookups()
{
    const int page = Notebook1->currentIndex();
    for (const LookupBinding& l : lookups_) {
        if (l.page != page)
            continue;
        const db::Field* f = source_ && source_->active() ? source_->findField(l.column) : nullptr;
        QString text;
        // The try is inside the loop, so one failed query empties its own label and the others are
        // still filled.
        try {
            text = f ? lookupText(l.kind, f->asString()) : QString();
        } catch (const db::DbError&) {
            // A name that cannot be read is not shown; the code stays.
        }
        l.label->setText(text);
    }
}

// The last argument receives the new box when the caller needs it later, as buildPage does with
// MereVlade; it is skipped when null.
void TKonstanteF::addCheck(QWidget* page, QFormLayout* form, int pageIndex, const QString& label,
                           const QString& column, ui::TJRDBCheckBoxMySQL** out)
{
    auto* c = new ui::TJRDBCheckBoxMySQL(page);
    c->setObjectName(u"DBCheck_"_s + column);
    c->setText(label);
    form->addRow(c);
    bindings_.push_back({c, column, pageIndex});
    if (out)
        *out = c;
}

// Finds the edit box of a column on the current page. A column shown as a check box gives null as
// well, because the cast fails.
ui::DbLineEdit* TKonstanteF::edit(const QString& column) const
{
    for (const Binding& b : bindings_) {
        if (b.page == Notebook1->currentIndex() && b.column.compare(column, Qt::CaseInsensitive) == 0)
            return qobject_cast<ui::DbLineEdit*>(b.control);
    }
    return nullptr;
}

// Walks the controls of all pages, not just the given one. The others get a null dataset, so that
// a column such as StipendijePD, which has a box on two pages, is not tied to the record twice.
void TKonstanteF::bindPage(int page, db::Dataset* dataset)
{
    for (const Binding& b : bindings_) {
        db::Dataset* ds = b.page == page ? dataset : nullptr;
        if (auto* e = qobject_cast<ui::DbLineEdit*>(b.control)) {
            e->setDataSource(ds);
            e->setDataField(b.column);
        } else if (auto* c = qobject_cast<ui::TJRDBCheckBoxMySQL*>(b.control)) {
            c->setDataSource(ds);
            c->setDataField(b.column);
        }
    }
}

// Shows the posting scheme rows that the filter selects. The grid and its two account boxes are
// built at the first call; later calls change the filter and leave the controls alone.
void TKonstanteF::buildScheme(const QString& filter)
{
    db::Dataset* scheme = podaci_.dataset(u"Knjizenja"_s);
    if (!scheme)
        return;
    scheme->setFilter(filter);
    // An open dataset takes the new filter from setFilter, while a closed one still has to be
    // opened with it.
    if (!scheme->active())
        podaci_.OpenTableChecked(*scheme, filter);
    // An existing grid tells that the controls are there. Without this test a second Configure
    // would stack another grid and another pair of boxes.
    if (SchemeGrid->findChild<QTableView*>())
        return;

    // The rows of the scheme, and the two accounts of the current row.
    QTableView* view = ui::recordGrid(u"SchemeRows"_s, SchemeGrid, {.rowIndicator = false, .stretchLastColumn = false});
    auto* model = new ui::DatasetModel(scheme, view);
    view->setModel(model);
    ui::fitColumns(view);
    ui::showOnlyColumns(view, model, {u"KontoDug"_s, u"DugNaziv"_s, u"KontoPotr"_s, u"PotrNaziv"_s});
    ui::followSelection(view, model, ui::runGuarded);
    // With rows of 30 pixels the grid grows to 210 at most, header included, and scrolls beyond
    // that, which leaves room for the boxes below.
    view->setMaximumHeight(view->verticalHeader()->defaultSectionSize() * 7);
    SchemeGrid->layout()->addWidget(view);

    auto* accounts = new QWidget(SchemeGrid);
    auto* form = new QFormLayout(accounts);
    struct AccountEdit {
        const char* name;
        const char* column;
        const char* label;
    };
    const AccountEdit edits[] = {{"Frame211DBEdit18", "KontoDug", "Duguje"},
                                 {"Frame211DBEdit19", "KontoPotr", "Potrazuje"}};
    for (const auto& [name, column, label] : edits) {
        // The rows above head the two accounts as the boxes below name them.
        if (db::Field* f = scheme->findField(QString::fromLatin1(column)))
            f->setDisplayLabel(QString::fromLatin1(label));
        auto* e = new ui::DbLineEdit(accounts);
        e->setObjectName(QString::fromLatin1(name));
        // These boxes are bound straight to the scheme and are not in bindings_. The accept and
        // cancel buttons work on source_, so they neither post nor cancel a change made here.
        e->setDataSource(scheme);
        e->setDataField(QString::fromLatin1(column));
        // Leaving an account posts the scheme row.
        connect(e, &QLineEdit::editingFinished, this, [this, scheme] {
            // The editingFinished signal also comes when the user leaves a box unchanged, so the
            // post is made only if the scheme is really in editing.
            ui::runGuarded([this, scheme] {
                if (editing(scheme))
                    shell::PostWithRecovery(*scheme);
            });
        });
        form->addRow(QString::fromLatin1(label), e);
    }
    SchemeGrid->layout()->addWidget(accounts);
}

// Turns the built window into one of its four modes. The order matters: mode_ and the datasets
// come first, then source_, then the page and its binding, and at the end the steps that read all
// of these.
void TKonstanteF::Configure(ConstantsMode mode)
{
    mode_ = mode;
    setWindowTitle(ConstantsCaption(mode));
    EnsureConstantsDatasets(podaci_);
    int page = ContractsPage;
    switch (mode) {
    case ConstantsMode::Contracts: {
        page = ContractsPage;
        source_ = podaci_.dataset(u"KonstAutori"_s);
        podaci_.RefreshIfChanged(*source_, kAutorFilter);
        // The contract kind of the session selects the scheme: delo gives 003X3, angazovanje gives
        // 004X3, and any other value gives the author fee scheme 001X3. For delo the filter below
        // reads SifVrsteKnji='003X3'.
        const QString kind = podaci_.session().ContractKind;
        QString title = u"Shema knjizenja - autorski honorari"_s;
        QString code = u"001X3"_s;
        if (kind == u"delo"_s) {
            title = u"Shema knjizenja - ug. o delu"_s;
            code = u"003X3"_s;
        } else if (kind == u"angazovanje"_s) {
            title = u"Shema knjizenja - ug. o angažovanju"_s;
            code = u"004X3"_s;
        }
        SchemeTitle->setText(title);
        buildScheme(u"SifVrsteKnji='"_s + code + u'\'');
        break;
    }
    case ConstantsMode::Scholarships:
        page = ScholarshipsPage;
        source_ = podaci_.dataset(u"StipendijeKonst"_s);
        podaci_.RefreshIfChanged(*source_, kAutorFilter);
        break;
    case ConstantsMode::Compensations:
        page = CompensationsPage;
        // Not opened here, unlike the other sources: its filter needs a month, which
        // ComboBox1Change supplies further down.
        source_ = podaci_.dataset(u"KonstNaknade"_s);
        break;
    case ConstantsMode::ForeignPay:
        page = ForeignPayPage;
        // The picker of the NBS field lists this dataset, so it is refreshed before the user can
        // open it.
        if (db::Dataset* banke = podaci_.dataset(u"banke"_s))
            podaci_.RefreshIfChanged(*banke, u"Status='Banke'"_s);
        source_ = podaci_.dataset(u"tabPlate_KonstOpste"_s);
        podaci_.RefreshIfChanged(*source_, kDevZarFilter);
        Label1->setText(u"Konstante potrebne za obračun deviznih zarada"_s);
        break;
    }
    // The accept and cancel buttons read source_ through a lambda, so their state has to be worked
    // out again now that source_ is set.
    ui::updateDatasetButtons(this);
    // The copy button and the month choice belong to the constants that are kept per month, and
    // are hidden in the other modes.
    const bool months = mode == ConstantsMode::Compensations;
    Panel2->setVisible(months);
    Panel3->setVisible(months);
    // This must come before the calls that update the page: UpdateLookups, edit and the picker
    // functions all take the current index as the page to work on.
    Notebook1->setCurrentIndex(page);
    bindPage(page, source_);
    // With UniqueConnection a repeated Configure does not attach the same slot again, which would
    // run it several times for one change.
    connect(source_, &db::Dataset::stateChanged, this, &TKonstanteF::sourceStateChanged, Qt::UniqueConnection);
    for (auto signal : {&db::Dataset::recordChanged, &db::Dataset::scrolled, &db::Dataset::rowsReset})
        connect(source_, signal, this, &TKonstanteF::UpdateLookups, Qt::UniqueConnection);
    if (months)
        ComboBox1Change();
    UpdateLookups();
    // The box is bound by now and shows the record's value. That raised no click, so the
    // visibility has to be set here.
    if (MereVlade && page == ContractsPage)
        MereVladeFields->setVisible(MereVlade->isChecked());
    showProposals();
}

// Foreign pay is the one mode with proposed values. In the others the notice is empty, and an
// empty notice hides the whole panel with its button.
void TKonstanteF::showProposals()
{
    const QString notice = mode_ == ConstantsMode::ForeignPay
        ? ProposedConstantsNotice(ProposedForeignPayConstants(podaci_.budzet))
        : QString();
    ProposedNotice->setText(notice);
    ProposedPanel->setVisible(!notice.isEmpty());
}

// Confirms the proposed values by saving the row as it stands, since ConfirmProposalOnSave ties
// the confirmation to a save. Without an open dataset that has a row, the click does nothing.
void TKonstanteF::ConfirmProposedClick()
{
    if (!source_ || !source_->active() || source_->isEmpty())
        return;
    {
        ui::BusyCursor busy;
        // The row is put into editing even though the user changed nothing, because otherwise
        // there would be nothing to post.
        if (!editing(source_))
            source_->edit();
        shell::PostWithRecovery(*source_);
    }
    // Runs after a failed post as well. The notice is read anew from the database, so it shows
    // what is still unconfirmed and not what the click intended.
    showProposals();
}

int TKonstanteF::chosenMonth() const
{
    return ComboBox1->currentIndex() + 1;
}

// Moves the window to the month in the combo box. It runs on the user's choice, from Configure for
// the first load and from BitBtn1Click after a copy.
void TKonstanteF::ComboBox1Change()
{
    if (mode_ != ConstantsMode::Compensations || !source_)
        return;
    LabelSaved->hide(); // another month's row
    // Another filter posts a changed row first: it belongs to the month it
    // was typed for, not to none.
    if (shownMonth_ > 0 && editing(source_) && source_->modified())
        source_->field(u"mesec"_s).setAsInteger(shownMonth_);
    // If March was showing and April is chosen, a changed row carries mesec=3 by this point, while
    // the filter built here already asks for 4.
    const QString filter = MonthFilter(chosenMonth());
    if (source_->active())
        source_->setFilter(filter);
    else
        podaci_.OpenTableChecked(*source_, filter);
    // Set last, because the lines above need the month that was on screen until now. If changing
    // the filter throws, the old month stays recorded.
    shownMonth_ = chosenMonth();
}

// Accepts the row. It ends without the saved notice when nothing is being edited or when
// PostWithRecovery returns false.
void TKonstanteF::BitBtn7Click()
{
    if (!source_)
        return;
    {
        ui::BusyCursor busy;
        // A value still being typed goes into the record first.
        if (QWidget* f = focusWidget())
            f->clearFocus();
        // A newly inserted row has no month among its defaults, so it gets the chosen one here,
        // before the post.
        if (mode_ == ConstantsMode::Compensations && editing(source_))
            source_->field(u"mesec"_s).setAsInteger(chosenMonth());
        if (!editing(source_) || !shell::PostWithRecovery(*source_))
            return;
    }
    // An earlier attempt to close the window may have painted the buttons red.
    paintButtons(false);
    // What was saved, until the row changes again.
    LabelSaved->setText(mode_ == ConstantsMode::Compensations
                            ? u"Sačuvano (za mesec "_s + ComboBox1->currentText().toLower() + u")."_s
                            : u"Sačuvano."_s);
    // For month 3 the text reads "Sačuvano (za mesec mart)." It is shown after the post and stays
    // until sourceStateChanged or a change of month hides it.
    LabelSaved->show();
}

// Drops what was changed since the row entered editing. A row that is not being edited is left
// alone, and just the button colour is reset.
void TKonstanteF::BitBtn9Click()
{
    if (source_ && editing(source_))
        source_->cancel();
    paintButtons(false);
}

void TKonstanteF::BitBtn1Click()
{
    if (mode_ != ConstantsMode::Compensations)
        return;
    // On false the user has already been told why, and the row on screen needs no reload.
    if (!CopyPreviousMonth(podaci_, chosenMonth()))
        return;
    ui::BusyCursor busy;
    // The copy was written to the table by SQL, past the dataset, which holds the old rows until
    // it is read again.
    podaci_.RefreshKeepPosition(*source_);
    ComboBox1Change();
}

void TKonstanteF::MereVladeClick()
{
    if (MereVladeFields && MereVlade)
        MereVladeFields->setVisible(MereVlade->isChecked());
}

// Follows the state of source_ itself, so it reacts in the same way whether a change came from
// typing, from a picker or from a button.
void TKonstanteF::sourceStateChanged()
{
    // A row that enters editing shows both buttons normally again, and is no
    // longer what "Prihvati" saved; a saved one may have confirmed what was
    // proposed.
    if (editing(source_)) {
        paintButtons(false);
        LabelSaved->hide();
    } else if (source_ && source_->state() == db::Dataset::State::Browse) {
        showProposals();
    }
}

// Red points out the two buttons that end the editing, after closeEvent has refused to close the
// window.
void TKonstanteF::paintButtons(bool red)
{
    red_ = red;
    for (QPushButton* b : {BitBtn7, BitBtn9}) {
        QPalette pal = b->palette();
        // The normal colour comes from the window's palette and not from the button's, which may
        // be red at this point.
        pal.setColor(QPalette::ButtonText, red ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
        b->setPalette(pal);
    }
}

// Closing is refused while the row is in editing, so that typed values are not lost without a
// decision. Once the user accepts or cancels and the row has left editing, the next close goes
// through.
void TKonstanteF::closeEvent(QCloseEvent* event)
{
    if (editing(source_)) {
        paintButtons(true);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Opens the window for a mode and returns its form, or null when there is no child window or it
// holds a widget of another type.
TKonstanteF* OpenConstantsWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window, ConstantsMode mode)
{
    ui::BusyCursor busy;
    QMdiSubWindow* child = window.OpenMdiChild(ConstantsCaption(mode), [&podaci] { return new TKonstanteF(podaci); });
    auto* form = child ? qobject_cast<TKonstanteF*>(child->widget()) : nullptr;
    if (!form)
        return nullptr;
    // Sizeable, with the system menu, minimise and maximise buttons.
    child->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // Pickers are wired once for a form. One that has them already goes straight on to Configure.
    if (!form->pickers.univer1)
        WireClassificationPickers(form->pickers, podaci, window.policy());
    form->Configure(mode);
    return form;
}

// The handlers run after this function has returned, so they keep pointers to podaci and window,
// and both objects must outlive the menu items.
void installMonthlyConstantsCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const std::pair<const char*, ConstantsMode> items[] = {
        // "Konstante potrebne za obracun" of the three contract menus
        {"KOnstantepotrebnezaobracun1", ConstantsMode::Contracts},
        {"MenuItem8", ConstantsMode::Contracts},
        {"MenuItem22", ConstantsMode::Contracts},
        // "Konstante potrebne za obracun stipendija" of the scholarship menu
        {"Konstantepotrebnezaobracunstipendija1", ConstantsMode::Scholarships},
        // "Konstante potrebne za naknade troskova" of the four compensation menus
        {"Konstantepotrebneyanaknadetroskova1", ConstantsMode::Compensations},
        {"Konstantepotrebnezanaknadetroskova1", ConstantsMode::Compensations},
        {"Konstantepotrebnezanaknadetroskova2", ConstantsMode::Compensations},
        {"MenuItem170", ConstantsMode::Compensations},
        // "Konstante (opste)" of the foreign-pay code lists
        {"Konstanteopste1", ConstantsMode::ForeignPay},
    };
    // Several menu items lead to the same mode, three of them to contracts. Each handler holds its
    // own copy of the mode, independent of the local table.
    for (const auto& [name, mode] : items) {
        const ConstantsMode m = mode;
        window.onMenuItem(QString::fromLatin1(name), ui::guarded([p, w, m] { OpenConstantsWindow(*p, *w, m); }));
    }
}

} // namespace codelists
