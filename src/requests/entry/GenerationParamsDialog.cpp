/*
 * Builds and runs one modal dialog that several generating and printing commands share. The
 * constructor stacks all the parameter panels in a column; a caller narrows them to the one it
 * needs, sets the mode and calls showModal. The accept button asks refusal(), which picks its
 * checks by the mode, and the dialog closes only when no message comes back. Because the instance
 * is reused, field values outlive a use, while the mode is cleared after each showing.
 */
#include "requests/entry/GenerationParamsDialog.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/ModuleDialogs.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kFieldMissing = u"Neko od polja nije popunjeno."_s;

bool empty(const QLineEdit* edit)
{
    return edit->text().isEmpty();
}

} // namespace

// The cast relies on this form name being used only with a factory that makes this type.
TfrmBrenvik_HelpPregled& TfrmBrenvik_HelpPregled::of(shell::TPodaciF& podaci)
{
    return static_cast<TfrmBrenvik_HelpPregled&>(ModuleDialog(podaci, u"frmBrenvik_HelpPregled"_s, [&podaci] {
        return std::make_unique<TfrmBrenvik_HelpPregled>(podaci);
    }));
}

// The window has no frame and so no title bar, which is why Label18 carries the title inside the
// dialog.
TfrmBrenvik_HelpPregled::TfrmBrenvik_HelpPregled(shell::TPodaciF& podaci, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , podaci_(podaci)
{
    setObjectName(u"frmBrenvik_HelpPregled"_s);
    // The width never changes; only the height follows the panel shown.
    setFixedWidth(473);
    QFont f(u"Tahoma"_s);
    f.setPointSize(8);
    setFont(f);

    auto* root = new QVBoxLayout(this);
    Label18 = new QLabel(u"Unos zahteva za plaćanje"_s, this);
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    root->addWidget(Label18);

    Panel1 = new QWidget(this);
    auto* p1 = new QFormLayout(Panel1);
    cxDateEdit1 = newDateEdit(Panel1);
    cxTextEdit1 = new QLineEdit(Panel1);
    cxLookupComboBox1 = new QComboBox(Panel1);
    cxCheckBox2 = new QCheckBox(u"Automatsko dodeljivanje sledećeg broja zahteva"_s, Panel1);
    cxTextEdit2 = new QLineEdit(Panel1);
    cxTextEdit2->setMaxLength(6);
    p1->addRow(u"Očekivani datum isplate:"_s, cxDateEdit1);
    p1->addRow(u"Svrha:"_s, cxTextEdit1);
    p1->addRow(u"Šifra plaćanja:"_s, cxLookupComboBox1);
    p1->addRow(cxCheckBox2);
    p1->addRow(cxTextEdit2);
    cxTextEdit2->setVisible(false);
    // The hand-typed number is needed only while automatic numbering is off. Showing or hiding it
    // changes the height the panel needs, so a height set by fitHeight is worked out again; 0
    // means none is in force.
    connect(cxCheckBox2, &QCheckBox::toggled, this, [this](bool ticked) {
        cxTextEdit2->setVisible(!ticked);
        if (designedHeight_ > 0)
            fitHeight(designedHeight_);
    });

    Panel13 = new QWidget(this);
    auto* p13 = new QFormLayout(Panel13);
    cxDateEdit8 = newDateEdit(Panel13);
    cxTextEdit7 = new QLineEdit(Panel13);
    cxTextEdit8 = new QLineEdit(Panel13);
    p13->addRow(u"Datum:"_s, cxDateEdit8);
    p13->addRow(u"Broj:"_s, cxTextEdit7);
    p13->addRow(u"Potpis:"_s, cxTextEdit8);

    buildExportOptions();

    Panel15 = new QWidget(this);
    auto* p15 = new QFormLayout(Panel15);
    cxTextEdit9 = new QLineEdit(Panel15);
    p15->addRow(u"Poziv na broj:"_s, cxTextEdit9);

    Panel8 = new QWidget(this);
    auto* p8 = new QFormLayout(Panel8);
    Label19 = new QLabel(u"Broj zahteva (trezor):"_s, Panel8);
    cxTextEdit4 = new QLineEdit(Panel8);
    Label20 = new QLabel(u"Broj preuzete obaveze (u zaht za plac):"_s, Panel8);
    cxTextEdit5 = new QLineEdit(Panel8);
    cxCheckBox4 = new QCheckBox(u"Broj zahteva (Brenvik)"_s, Panel8);
    p8->addRow(Label19, cxTextEdit4);
    p8->addRow(Label20, cxTextEdit5);
    p8->addRow(cxCheckBox4);
    connect(cxCheckBox4, &QCheckBox::toggled, this, [this] { showTreasuryNumbers(); });
    // Finishing the first number overwrites the second, even while the second is hidden. The
    // second can be changed afterwards without affecting the first.
    connect(cxTextEdit4, &QLineEdit::editingFinished, this, [this] { cxTextEdit5->setText(cxTextEdit4->text()); });

    PanelZbirni = new QWidget(this);
    auto* pz = new QFormLayout(PanelZbirni);
    ZbirniDatumObaveze = newDateEdit(PanelZbirni);
    ZbirniDatumPlacanja = newDateEdit(PanelZbirni);
    ZbirniOverava = new QComboBox(PanelZbirni);
    ZbirniOdobrava = new QComboBox(PanelZbirni);
    ZbirniPromenaObaveza = new QComboBox(PanelZbirni);
    ZbirniPromenaPlacanje = new QComboBox(PanelZbirni);
    ZbirniDatumObavezeNalog = newDateEdit(PanelZbirni);
    ZbirniDatumPlacanjaNalog = newDateEdit(PanelZbirni);
    pz->addRow(u"Datum obaveze:"_s, ZbirniDatumObaveze);
    pz->addRow(u"Datum plaćanja:"_s, ZbirniDatumPlacanja);
    pz->addRow(u"Overava:"_s, ZbirniOverava);
    pz->addRow(u"Odobrava:"_s, ZbirniOdobrava);
    pz->addRow(new QLabel(u"Podaci vezani za knjiženje"_s, PanelZbirni));
    pz->addRow(u"Promena obaveza:"_s, ZbirniPromenaObaveza);
    pz->addRow(u"Promena plaćanje:"_s, ZbirniPromenaPlacanje);
    pz->addRow(u"Datum obaveze:"_s, ZbirniDatumObavezeNalog);
    pz->addRow(u"Datum plaćanja:"_s, ZbirniDatumPlacanjaNalog);
    // Changes made by code count as well: clearing the first date clears the other three, since an
    // empty date is just the minimum date. The three can be changed on their own, but the next
    // change of the first overwrites them.
    connect(ZbirniDatumObaveze, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        for (QDateEdit* other : {ZbirniDatumPlacanja, ZbirniDatumObavezeNalog, ZbirniDatumPlacanjaNalog})
            other->setDate(date);
    });

    PanelSifraSvrha = new QWidget(this);
    auto* ps = new QFormLayout(PanelSifraSvrha);
    SifraSvrhaSifra = new QComboBox(PanelSifraSvrha);
    SifraSvrhaSvrha = new QLineEdit(PanelSifraSvrha);
    ps->addRow(u"Šifra plaćanja:"_s, SifraSvrhaSifra);
    ps->addRow(u"Svrha:"_s, SifraSvrhaSvrha);

    buildCollectivePanel();
    buildXmlImportPanel();

    Panel10 = new QWidget(this);
    Panel10->setObjectName(u"Panel10"_s);
    auto* p10 = new QFormLayout(Panel10);
    cxLookupComboBox10 = new QComboBox(Panel10);
    cxLookupComboBox10->setObjectName(u"cxLookupComboBox10"_s);
    p10->addRow(u"Regija:"_s, cxLookupComboBox10);
    // Shown only by the region choice of the contract reports.
    Panel10->setVisible(false);

    // The list copies the pointers, so every panel must have been built by this point. The order
    // here is the order from top to bottom, and a panel missing from the list would be neither
    // laid out nor hidden by showOnly.
    panels_ = {Panel1, Panel4, Panel5, Panel13, Panel15, Panel8, PanelZbirni, PanelSifraSvrha, Panel9, Panel10};
    for (QWidget* panel : panels_)
        root->addWidget(panel);
    // Takes up the spare room when the fixed height is more than the panel needs, so the fields
    // stay at the top and the buttons at the bottom.
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    Label4 = new QPushButton(u"Prihvati"_s, this);
    Label5 = new QPushButton(u"Odustani"_s, this);
    Label4->setFlat(true);
    Label5->setFlat(true);
    buttons->addStretch();
    buttons->addWidget(Label4);
    buttons->addWidget(Label5);
    root->addLayout(buttons);
    connect(Label4, &QPushButton::clicked, this, [this] { Label4Click(); });
    connect(Label5, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBrenvik_HelpPregled::~TfrmBrenvik_HelpPregled() = default;

// Fills Panel4 and must run before the constructor collects panels_. The grid has three columns
// because the reference row holds a label, a narrow model and the number; the other rows span
// columns to fit.
void TfrmBrenvik_HelpPregled::buildExportOptions()
{
    Panel4 = new QWidget(this);
    Panel4->setObjectName(u"Panel4"_s);
    auto* p4 = new QGridLayout(Panel4);
    cxCheckBox1 = new QCheckBox(u"Čekirajte ovo polje ukoliko je status obaveze HITAN"_s, Panel4);
    cxCheckBox3 = new QCheckBox(u"Promenite očekivani datum isplate"_s, Panel4);
    cxDateEdit3 = newDateEdit(Panel4);
    cxDateEdit3->setVisible(false);
    cxCheckBox8 = new QCheckBox(u"Evidencioni racun (PIF)"_s, Panel4);
    Label25 = new QLabel(u"Evidencioni račun:"_s, Panel4);
    cxLookupComboBox8 = new QComboBox(Panel4);
    Label26 = new QLabel(u"Poziv na broj:"_s, Panel4);
    cxTextEdit10 = new QLineEdit(Panel4);
    cxTextEdit10->setMaximumWidth(40);
    cxTextEdit6 = new QLineEdit(Panel4);
    Label27 = new QLabel(u"Cumulative Reason Code:"_s, Panel4);
    cxComboBox3 = new QComboBox(Panel4);
    // Editable, so a code outside the three listed can be typed.
    cxComboBox3->setEditable(true);
    cxComboBox3->addItems({u"PO07"_s, u"PO05"_s, u"PO08"_s});
    p4->addWidget(cxCheckBox1, 0, 0, 1, 3);
    p4->addWidget(cxCheckBox3, 1, 0, 1, 2);
    p4->addWidget(cxDateEdit3, 1, 2);
    p4->addWidget(cxCheckBox8, 2, 0, 1, 3);
    p4->addWidget(Label25, 3, 0);
    p4->addWidget(cxLookupComboBox8, 3, 1, 1, 2);
    p4->addWidget(Label26, 4, 0);
    p4->addWidget(cxTextEdit10, 4, 1);
    p4->addWidget(cxTextEdit6, 4, 2);
    p4->addWidget(Label27, 5, 0);
    p4->addWidget(cxComboBox3, 5, 1, 1, 2);
    // Ticking shows the date, set to today; clearing hides it again.
    connect(cxCheckBox3, &QCheckBox::toggled, this, [this](bool ticked) {
        cxDateEdit3->setVisible(ticked);
        // Each tick starts again from today, so a date entered before the box was cleared does not
        // come back.
        if (ticked)
            cxDateEdit3->setDate(Today(podaci_));
    });
    // Delete clears the evidence account.
    auto* clear = new QAction(cxLookupComboBox8);
    clear->setShortcut(QKeySequence(Qt::Key_Delete));
    // Limits the shortcut to this box having the focus; with a wider context Delete would be taken
    // from the text fields too.
    clear->setShortcutContext(Qt::WidgetShortcut);
    connect(clear, &QAction::triggered, cxLookupComboBox8, [this] { cxLookupComboBox8->setCurrentIndex(-1); });
    cxLookupComboBox8->addAction(clear);
}

// A null panel, or one that is not in panels_, hides them all. The height is not touched, so the
// caller has to fit it afterwards.
void TfrmBrenvik_HelpPregled::showOnly(QWidget* panel)
{
    for (QWidget* p : panels_)
        p->setVisible(p == panel);
}

void TfrmBrenvik_HelpPregled::fitHeight(int designed)
{
    // Kept so that a later change of visible fields can repeat the fit with the same value.
    designedHeight_ = designed;
    // Releases the height fixed by the previous call before the layout is measured again.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (QLayout* l = layout()) {
        // Drops the size cached before panels were shown or hidden and lays out at once, so that
        // sizeHint() below reflects the fields now visible.
        l->invalidate();
        l->activate();
    }
    // With a designed height of 200 and a need of 230 the dialog gets 230; with a designed height
    // of 300 it stays at 300.
    setFixedHeight(std::max(designed, sizeHint().height()));
}

// Walking the rows moves the list's current record, so its place is bookmarked and restored for
// whoever else uses the dataset. An inactive list just leaves the box empty.
void TfrmBrenvik_HelpPregled::fillLookup(QComboBox* box, db::Dataset& list, const QString& key, const QString& shown)
{
    box->clear();
    if (list.active()) {
        const db::Dataset::Bookmark place = list.bookmark();
        for (list.first(); !list.eof(); list.next())
            box->addItem(list.field(shown).asString(), list.field(key).asString());
        list.gotoBookmark(place);
    }
    // A combo box selects its first item by itself when items are added to an empty one; this
    // undoes that, so the user has to choose.
    box->setCurrentIndex(-1);
}

QString TfrmBrenvik_HelpPregled::lookupKey(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

QDateEdit* TfrmBrenvik_HelpPregled::newDateEdit(QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    // The minimum date stands for "empty" throughout the dialog, so 01.01.1900 cannot be used as a
    // real date.
    edit->setMinimumDate(QDate(1900, 1, 1));
    // Shown in place of the minimum date. It must be a space, because an empty text would switch
    // the special display off and the date would appear.
    edit->setSpecialValueText(u" "_s);
    clearDate(edit);
    return edit;
}

void TfrmBrenvik_HelpPregled::clearDate(QDateEdit* edit)
{
    edit->setDate(edit->minimumDate());
}

void TfrmBrenvik_HelpPregled::prepareTreasuryNumbers(bool withCommitment)
{
    showOnly(Panel8);
    // Must be set before showTreasuryNumbers() reads it below.
    treasuryCommitment_ = withCommitment;
    cxTextEdit4->clear();
    cxTextEdit5->clear();
    cxCheckBox4->setChecked(false);
    // Called directly because clearing the box signals only when it was ticked; otherwise a
    // changed withCommitment would not reach the fields.
    showTreasuryNumbers();
    // As high as the shown fields need (one number or two).
    designedHeight_ = 0;
    // Undoes a height fixed by an earlier fitHeight, which would keep adjustSize from resizing the
    // dialog.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    adjustSize();
}

// The typed numbers count only while the request's own number is not chosen.
void TfrmBrenvik_HelpPregled::showTreasuryNumbers()
{
    // Hiding the numbers does not clear them, so a reader has to look at cxCheckBox4 and not only
    // at the texts.
    const bool typed = !cxCheckBox4->isChecked();
    Label19->setVisible(typed);
    cxTextEdit4->setVisible(typed);
    Label20->setVisible(typed && treasuryCommitment_);
    cxTextEdit5->setVisible(typed && treasuryCommitment_);
}

bool TfrmBrenvik_HelpPregled::dateEmpty(const QDateEdit* edit)
{
    return edit->date() == edit->minimumDate();
}

int TfrmBrenvik_HelpPregled::showModal()
{
    const int result = ui::prompter().modalForm(u"TfrmBrenvik_HelpPregled"_s, [this] { return exec(); });
    // Cleared only after the dialog closes, because the accept button reads it while the dialog is
    // open. This happens on cancel too, so a caller that shows the dialog again must set the mode
    // again.
    HelpPregledMode.clear();
    return result;
}

// The cheap checks come first, so the database is asked only about a well-formed number. "00123"
// fails on length, "00123a" on its last character, and "000123" goes on to the search for a
// duplicate in priloggla.
QString TfrmBrenvik_HelpPregled::requestNumberRefusal() const
{
    const QString number = cxTextEdit2->text();
    if (number.size() != 6)
        return u"Dužina broja zahteva mora biti 6 karaktera."_s;
    // Compared with '0' to '9' directly, since QChar::isDigit would also accept digits of other
    // scripts.
    for (const QChar c : number)
        if (c < u'0' || c > u'9')
            return u"Broj zahteva ne sme u sebi da sadrži karaktere koji nisu brojevi."_s;
    if (podaci_.budzet.scalar(u"select count(*) from priloggla where brojzahteva="_s + db::sql::text(number))
            .toLongLong() > 0)
        return u"Uneseni broj zahteva za plaćanje već postoji."_s;
    return {};
}

// Returns the first refusal found, so the user sees one message at a time.
QString TfrmBrenvik_HelpPregled::refusal() const
{
    if (HelpPregledMode == u"KreiranjePlac"_s) {
        // With automatic numbering ticked, whatever is left in the hidden number field is ignored.
        if (!cxCheckBox2->isChecked())
            if (const QString r = requestNumberRefusal(); !r.isEmpty())
                return r;
        if (dateEmpty(cxDateEdit1) || empty(cxTextEdit1) || lookupKey(cxLookupComboBox1).isEmpty())
            return kFieldMissing;
    } else if (HelpPregledMode == u"ZbirniZahtevi"_s) {
        // All four dates are checked before the four lists, though both give the same message.
        for (const QDateEdit* date : {ZbirniDatumObaveze, ZbirniDatumPlacanja, ZbirniDatumObavezeNalog,
                                      ZbirniDatumPlacanjaNalog})
            if (dateEmpty(date))
                return kFieldMissing;
        for (const QComboBox* box : {ZbirniOverava, ZbirniOdobrava, ZbirniPromenaObaveza, ZbirniPromenaPlacanje})
            if (lookupKey(box).isEmpty())
                return kFieldMissing;
    } else if (const QString r = collectiveRefusal(); !r.isEmpty()) {
        // collectiveRefusal() is asked for every mode not matched above. It returns empty for
        // modes that are not collective, and only then do the tests below get their turn.
        return r;
    } else if (HelpPregledMode == u"DevZarPozivNaBroj"_s) {
        // The reference goes into the payments file: digits only.
        const QString reference = cxTextEdit9->text();
        // The test for empty is needed because all_of is true for an empty range.
        if (reference.isEmpty()
            || !std::all_of(reference.begin(), reference.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return kForeignPayReferenceRefused;
    } else if (HelpPregledMode == u"ppp"_s) {
        // Only the date and the number are required; the signature in cxTextEdit8 may stay empty.
        if (dateEmpty(cxDateEdit8))
            return u"Morate odabrati datum."_s;
        if (empty(cxTextEdit7))
            return u"Morate uneti broj."_s;
    }
    // Reached when the checks of the mode have passed, and also by modes that have none, such as
    // "EksportZaht".
    return {};
}

void TfrmBrenvik_HelpPregled::Label4Click()
{
    if (const QString r = refusal(); !r.isEmpty()) {
        // The dialog stays open with its entries and mode intact, so the user can correct them and
        // press the button again.
        ui::showMessage(r);
        return;
    }
    accept();
}

} // namespace requests
