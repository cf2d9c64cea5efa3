/*
 * Builds the widgets for all eight request kinds once, then binds and shows only what the current
 * kind needs. bind() must come before any command: it stores the datasets in `sources_`, refreshes
 * the lookup lists, attaches the fields and sets up the layout and the line grid. Button, shortcut
 * and grid commands pass through run(), and the real work on recipients, lines and locking is
 * handed to free functions. Closing leads to closeEvent(), which saves pending edits unless
 * `closing_` says that the request was already locked or abandoned.
 */
#include "requests/entry/RequestEntryForm.h"

#include "codelists/EditorContext.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/CommitmentHistory.h"
#include "requests/entry/EntryHeaderRules.h"
#include "requests/entry/EntryLineCommands.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/data/RecipientData.h"
#include "requests/data/RequestLock.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Settings.h"
#include "shell/SortOrder.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// The lines as the form's grid shows them: the ten columns of a line,
/// titled in words.
class LinesModel : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;

    // Pairs of field name and heading. The order of this list is the order on screen, and a field
    // that is not in it is hidden by showLines(), so adding a column to the grid means adding a
    // pair here.
    static const QList<std::pair<QString, QString>>& columns()
    {
        static const QList<std::pair<QString, QString>> c{
            {u"Validate"_s, u"Ispravna"_s},
            {u"RedniBroj"_s, u"Redni broj"_s},
            {u"Opis"_s, u"Opis"_s},
            {u"FK"_s, u"Funkc. klasifikacija"_s},
            {u"EK"_s, u"Ekonomska klasifikacija"_s},
            {u"PEK"_s, u"Podšifra ek. klasifikacije"_s},
            {u"IzF"_s, u"Izvor finansiranja"_s},
            {u"PIF"_s, u"Podizvor"_s},
            {u"SP"_s, u"Projekat"_s},
            {u"Iznos"_s, u"Iznos"_s},
        };
        return c;
    }
    // An empty answer doubles as "not a column of this grid": showLines() hides on it and
    // headerData() falls back on it. Case does not matter, so "iznos" finds the heading "Iznos".
    static QString title(const QString& field)
    {
        for (const auto& [name, label] : columns())
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                return label;
        return {};
    }

    // Only the displayed text of horizontal headings is replaced; other roles, row headings and
    // fields without a title keep the base model's answer.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            if (const db::Field* f = fieldOfColumn(section); f && !title(f->name()).isEmpty())
                return title(f->name());
        return ui::DatasetModel::headerData(section, orientation, role);
    }
};

// Null counts as not editing, which lets CancelExecute() and closeEvent() pass the datasets
// without a check of their own.
bool editing(const db::Dataset* ds)
{
    return ds && (ds->state() == db::Dataset::State::Insert || ds->state() == db::Dataset::State::Edit);
}

ui::DbLineEdit* lineEdit(const QString& name, QWidget* parent, bool readOnly = false)
{
    auto* e = new ui::DbLineEdit(parent);
    e->setObjectName(name);
    if (readOnly)
        e->setFieldReadOnly(true);
    return e;
}

EntryLookupBox* lookupBox(const QString& name, QWidget* parent)
{
    auto* b = new EntryLookupBox(parent);
    b->setObjectName(name);
    b->setMinimumWidth(220);
    return b;
}

QToolButton* dotsButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(u"..."_s);
    return b;
}

/// A label and its editors on one line, hidden and shown together.
QWidget* row(QWidget* parent, QLabel* label, std::initializer_list<QWidget*> editors)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // The common minimum width lines up the editors of separate rows, as each row has a layout of
    // its own.
    if (label) {
        label->setMinimumWidth(150);
        h->addWidget(label);
    }
    // Adding an editor to the layout also makes it a child of `w`, which is why hiding the row
    // hides its editors. Buttons get stretch 0 and keep their size; the other editors share the
    // remaining width.
    for (QWidget* e : editors)
        h->addWidget(e, e->inherits("QToolButton") ? 0 : 1);
    return w;
}

QLabel* label(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The field name is set before the dataset, so the edit already knows its field when the source
// arrives. bind() passes null for edits that the current kind does not use.
void setBound(ui::DbLineEdit* e, db::Dataset* ds, const QString& field)
{
    e->setDataField(field);
    e->setDataSource(ds);
}

} // namespace

// Kinds count from 1 and the list from 0, so kind 3 reads entry 2, the transfer request. A kind
// outside 1 to 8, such as 0 or 9, gives an empty string instead of reading past the list.
QString EntryCaption(int kind)
{
    static const QStringList captions{
        u"Zahtev za placanje bez preuzete obaveze - prikaz transakcija"_s,
        u"Zahtev za placanje sa preuzetom obavezom - prikaz transakcija"_s,
        u"Zahtev za transfer sredstava - prikaz transakcija"_s,
        u"Otkazivanje zahteva za placanje i transfer sredstava - prikaz transakcija"_s,
        u"Zahtev za preuzimanje obaveze - prikaz transakcija"_s,
        u"Zahtev za promenu preuzete obaveze - prikaz transakcija"_s,
        u"Zahtev za promenu u aproprijaciji - prikaz transakcija"_s,
        u"Zahtev za promenu kvote - prikaz transakcija"_s,
    };
    return kind >= 1 && kind <= 8 ? captions[kind - 1] : QString();
}

// build() has to run before buildActions(), which attaches the context menu to the grid made
// there. No request is attached yet; that is left to bind().
TfrmBrenvik_Unos::TfrmBrenvik_Unos(shell::TPodaciF& podaci, const edition::Policy& policy, QWidget* parent)
    : QWidget(parent), podaci_(podaci), policy_(policy)
{
    setObjectName(u"frmBrenvik_Unos"_s);
    univer1 = codelists::MakeUniver1Picker(podaci, policy);
    build();
    buildActions();
}

TfrmBrenvik_Unos::~TfrmBrenvik_Unos() = default;

// The kind is still unknown here, so the parts of every kind are created and layOut() later hides
// those that do not apply.
void TfrmBrenvik_Unos::build()
{
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Label18 = label(u"Unos zahteva za plaćanje"_s, this, u"Label18"_s);
    QFont titleFont = Label18->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    Label18->setFont(titleFont);
    Izlaz = label(u"| Izlaz"_s, this, u"Izlaz"_s);
    Izlaz->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter() watches it and treats a released mouse button
    // as the command to close.
    Izlaz->installEventFilter(this);
    top->addWidget(Label18, 1);
    top->addWidget(Izlaz);
    main->addLayout(top);

    // The request and the firm.
    auto* request = new QGroupBox(u"Zahtev"_s, this);
    request->setObjectName(u"GroupZahtev"_s);
    auto* requestLayout = new QVBoxLayout(request);
    BrojZahteva = lineEdit(u"BrojZahteva"_s, request);
    strBrojZahtevaSuf = lineEdit(u"strBrojZahtevaSuf"_s, request, true);
    strBrojZahtevaSuf->setMaximumWidth(50);
    strBrojZahtevaSuf->setStyleSheet(u"background-color: #FFFFC0"_s);
    requestLayout->addWidget(row(request, label(u"Broj zahteva:"_s, request), {BrojZahteva, strBrojZahtevaSuf}));
    NazivFirme = label(QString(), request, u"NazivFirme"_s);
    SifraDir = label(QString(), request, u"SifraDir"_s);
    requestLayout->addWidget(row(request, label(u"Direktni korisnik:"_s, request), {SifraDir, NazivFirme}));

    Panel4 = new QWidget(request);
    Panel4->setObjectName(u"Panel4"_s);
    auto* p4 = new QHBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    cxDBTextEdit3 = lineEdit(u"cxDBTextEdit3"_s, Panel4, true);
    cxDBTextEdit3->setAlignment(Qt::AlignRight);
    cxDBDateEdit1 = lineEdit(u"cxDBDateEdit1"_s, Panel4);
    LabelRok = label(u"Rok za placanje:"_s, Panel4, u"LabelRok"_s);
    p4->addWidget(row(Panel4, label(u"Ukupan iznos:"_s, Panel4), {cxDBTextEdit3}));
    auto* rok = row(Panel4, LabelRok, {cxDBDateEdit1});
    // layOut() finds this row by its object name and uses the result without a null check, so the
    // name must stay the same in both places. The same goes for `RowDatumDokumenta`, `RowSvrha`,
    // `RowNaziv` and `RowRacun`.
    rok->setObjectName(u"RowRok"_s);
    p4->addWidget(rok);
    requestLayout->addWidget(Panel4);

    LabelDatumDokumenta = label(u"Datum dokumenta:"_s, request, u"LabelDatumDokumenta"_s);
    cxDBDateEdit5 = lineEdit(u"cxDBDateEdit5"_s, request);
    auto* created = row(request, LabelDatumDokumenta, {cxDBDateEdit5});
    created->setObjectName(u"RowDatumDokumenta"_s);
    requestLayout->addWidget(created);
    LabelSvrha = label(u"Svrha:"_s, request, u"LabelSvrha"_s);
    cxDBTextEdit12 = lineEdit(u"cxDBTextEdit12"_s, request);
    auto* purpose = row(request, LabelSvrha, {cxDBTextEdit12});
    purpose->setObjectName(u"RowSvrha"_s);
    requestLayout->addWidget(purpose);

    // The panels of one kind each: a label and its editor per line.
    const auto panel = [&](const QString& name, QList<std::pair<QLabel*, QWidget*>> lines) {
        auto* p = new QWidget(request);
        p->setObjectName(name);
        auto* layout = new QVBoxLayout(p);
        layout->setContentsMargins(0, 0, 0, 0);
        for (const auto& [text, editor] : lines) {
            // Label and editor were made as children of the request box. They move to the panel
            // here and then into the row made for them, so hiding the panel hides them too.
            editor->setParent(p);
            text->setParent(p);
            layout->addWidget(row(p, text, {editor}));
        }
        requestLayout->addWidget(p);
        return p;
    };
    cxDBTextEdit14 = lineEdit(u"cxDBTextEdit14"_s, request);
    // The wording of this label depends on the edition, so it is asked from the policy instead of
    // being written here.
    Label26 = label(policy_.requestDueDateLabel(), request, u"Label26"_s);
    cxDBDateEdit6 = lineEdit(u"cxDBDateEdit6"_s, request);
    Panel7 = panel(u"Panel7"_s, {{label(u"Opis:"_s, request), cxDBTextEdit14}, {Label26, cxDBDateEdit6}});
    cxDBLookupComboBox7 = lookupBox(u"cxDBLookupComboBox7"_s, request);
    cxDBTextEdit13 = lineEdit(u"cxDBTextEdit13"_s, request);
    Panel6 = panel(u"Panel6"_s, {{label(u"Razlog:"_s, request), cxDBLookupComboBox7},
                                 {label(u"Opis razloga:"_s, request), cxDBTextEdit13}});
    cxDBTextEdit7 = lineEdit(u"cxDBTextEdit7"_s, request);
    cxDBTextEdit11 = lineEdit(u"cxDBTextEdit11"_s, request);
    Panel5 = panel(u"Panel5"_s, {{label(u"Broj zaheva za promenu u aproprijaciji:"_s, request), cxDBTextEdit7},
                                 {label(u"Opis razloga:"_s, request), cxDBTextEdit11}});

    // The recipient and the indirect user.
    GroupPrimalac = new QGroupBox(u"Podaci o primaocu"_s, this);
    GroupPrimalac->setObjectName(u"GroupPrimalac"_s);
    auto* recipient = new QVBoxLayout(GroupPrimalac);
    cxDBLookupComboBox6 = lookupBox(u"cxDBLookupComboBox6"_s, GroupPrimalac);
    SpeedButton1 = dotsButton(u"SpeedButton1"_s, GroupPrimalac);
    SpeedButton1->setToolTip(u"Primalac iz popisa analitika"_s);
    recipient->addWidget(row(GroupPrimalac, label(u"Primalac:"_s, GroupPrimalac), {cxDBLookupComboBox6, SpeedButton1}));
    cxDBButtonEdit1 = lineEdit(u"cxDBButtonEdit1"_s, GroupPrimalac);
    NazivPrimaocaButton = dotsButton(u"NazivPrimaocaButton"_s, GroupPrimalac);
    NazivPrimaocaButton->setToolTip(u"Banka primaoca"_s);
    auto* name = row(GroupPrimalac, label(u"Naziv:"_s, GroupPrimalac), {cxDBButtonEdit1, NazivPrimaocaButton});
    name->setObjectName(u"RowNaziv"_s);
    recipient->addWidget(name);
    cxDBButtonEdit2 = lineEdit(u"cxDBButtonEdit2"_s, GroupPrimalac);
    RacunKomitentaButton = dotsButton(u"RacunKomitentaButton"_s, GroupPrimalac);
    RacunKomitentaButton->setToolTip(u"Dodatni računi primaoca"_s);
    auto* account = row(GroupPrimalac, label(u"Broj racuna:"_s, GroupPrimalac), {cxDBButtonEdit2, RacunKomitentaButton});
    account->setObjectName(u"RowRacun"_s);
    recipient->addWidget(account);

    // This box sits inside the recipient box, so it disappears with it whatever its own
    // visibility. layOut() can also hide it alone, as for kind 6, which shows a recipient but no
    // indirect user.
    GroupIndirektni = new QGroupBox(u"Indirektni korisnik"_s, GroupPrimalac);
    GroupIndirektni->setObjectName(u"GroupIndirektni"_s);
    auto* indirect = new QHBoxLayout(GroupIndirektni);
    cxDBLookupComboBox8 = lookupBox(u"cxDBLookupComboBox8"_s, GroupIndirektni);
    SpeedButton2 = dotsButton(u"SpeedButton2"_s, GroupIndirektni);
    SpeedButton2->setToolTip(u"Popis indirektnih korisnika"_s);
    // Set once for the life of the form, since the policy does not depend on the request kind;
    // layOut() only switches the box around the button.
    SpeedButton2->setVisible(policy_.indirectUserPickerInRequests());
    indirect->addWidget(cxDBLookupComboBox8, 1);
    indirect->addWidget(SpeedButton2);
    recipient->addWidget(GroupIndirektni);

    // The payment.
    GroupPlacanje = new QGroupBox(u"Podaci o plaćanju"_s, this);
    GroupPlacanje->setObjectName(u"GroupPlacanje"_s);
    auto* payment = new QVBoxLayout(GroupPlacanje);
    cxDBTextEdit8 = lineEdit(u"cxDBTextEdit8"_s, GroupPlacanje);
    cxDBTextEdit10 = lineEdit(u"cxDBTextEdit10"_s, GroupPlacanje);
    cxDBTextEdit10->setMaximumWidth(50);
    cxDBButtonEdit3 = lineEdit(u"cxDBButtonEdit3"_s, GroupPlacanje);
    GenBrojButton = dotsButton(u"GenBrojButton"_s, GroupPlacanje);
    GenBrojButton->setToolTip(u"Poziv na broj po modelu 97"_s);
    payment->addWidget(row(GroupPlacanje, label(u"Broj dokumenta"_s, GroupPlacanje), {cxDBTextEdit8}));
    payment->addWidget(row(GroupPlacanje, label(u"Poziv na broj:"_s, GroupPlacanje),
                           {cxDBTextEdit10, cxDBButtonEdit3, GenBrojButton}));
    cxDBLookupComboBox1 = lookupBox(u"cxDBLookupComboBox1"_s, GroupPlacanje);
    cxDBTextEdit9 = lineEdit(u"cxDBTextEdit9"_s, GroupPlacanje);
    payment->addWidget(row(GroupPlacanje, label(u"Vrsta rač. fin. dok.:"_s, GroupPlacanje),
                           {cxDBLookupComboBox1, cxDBTextEdit9}));
    cxDBCheckBox1 = new ui::TJRDBCheckBoxMySQL(GroupPlacanje);
    cxDBCheckBox1->setObjectName(u"cxDBCheckBox1"_s);
    cxDBCheckBox1->setText(u"konačni rač. fin. dokument"_s);
    cxDBCheckBox1->setReadOnly(true);
    // The empty label takes up the label column, so the check box starts where the editors above
    // it start.
    payment->addWidget(row(GroupPlacanje, label(QString(), GroupPlacanje), {cxDBCheckBox1}));
    cxDBLookupComboBox4 = lookupBox(u"cxDBLookupComboBox4"_s, GroupPlacanje);
    payment->addWidget(row(GroupPlacanje, label(u"Svrha plaćanja:"_s, GroupPlacanje), {cxDBLookupComboBox4}));
    cxDBLookupComboBox5 = lookupBox(u"cxDBLookupComboBox5"_s, GroupPlacanje);
    payment->addWidget(row(GroupPlacanje, label(u"Šifra plaćanja:"_s, GroupPlacanje), {cxDBLookupComboBox5}));

    // The people who sign.
    GroupOvlascenja = new QGroupBox(u"Ovlašćena lica"_s, this);
    GroupOvlascenja->setObjectName(u"GroupOvlascenja"_s);
    auto* signatures = new QVBoxLayout(GroupOvlascenja);
    Priprema = lineEdit(u"Priprema"_s, GroupOvlascenja);
    pripremaDatum = lineEdit(u"pripremaDatum"_s, GroupOvlascenja);
    Overava = lookupBox(u"Overava"_s, GroupOvlascenja);
    overavaDatum = lineEdit(u"overavaDatum"_s, GroupOvlascenja);
    Odobrava = lookupBox(u"Odobrava"_s, GroupOvlascenja);
    odobravaDatum = lineEdit(u"odobravaDatum"_s, GroupOvlascenja);
    // Wide enough for the whole date, whatever the screen's font.
    for (ui::DbLineEdit* d : {pripremaDatum, overavaDatum, odobravaDatum, cxDBDateEdit1, cxDBDateEdit5, cxDBDateEdit6}) {
        // The sample has one digit more than a date such as 31.12.2024, and 16 pixels are added
        // for the frame and margins.
        const int width = d->fontMetrics().horizontalAdvance(u"00.00.00000"_s) + 16;
        d->setMinimumWidth(width);
        // Only the dates beside a signature are capped, to leave the width to the names. The cap
        // never drops below the minimum: a width of 86 gives a cap of 110, while a width of 136
        // gives 136.
        if (d == pripremaDatum || d == overavaDatum || d == odobravaDatum)
            d->setMaximumWidth(std::max(width, 110));
    }
    signatures->addWidget(row(GroupOvlascenja, label(u"Pripremio:"_s, GroupOvlascenja), {Priprema, pripremaDatum}));
    signatures->addWidget(row(GroupOvlascenja, label(u"Overava:"_s, GroupOvlascenja), {Overava, overavaDatum}));
    signatures->addWidget(row(GroupOvlascenja, label(u"Odobrava:"_s, GroupOvlascenja), {Odobrava, odobravaDatum}));

    // Two columns of equal width. The stretch at the bottom of each takes up the space left by
    // hidden groups, so the visible ones stay at the top.
    auto* columnsLayout = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(request);
    left->addWidget(GroupOvlascenja);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(GroupPrimalac);
    right->addWidget(GroupPlacanje);
    right->addStretch(1);
    columnsLayout->addLayout(left, 1);
    columnsLayout->addLayout(right, 1);
    main->addLayout(columnsLayout);

    cxGrid1 = ui::recordGrid(u"cxGrid1"_s, this, {.rowIndicator = false});
    main->addWidget(cxGrid1, 1);
    // Mouse events of a table view arrive at its viewport, so the filter has to be installed there
    // and not on the view itself.
    cxGrid1->viewport()->installEventFilter(this);

    // Choices that fill other fields.
    cxDBLookupComboBox6->chosen = [this](const QString& code) {
        run([this, code] { RecipientChosen(podaci_, *sources_.header, code); });
    };
    cxDBLookupComboBox8->chosen = [this](const QString& code) {
        run([this, code] { IndirectUserChosen(podaci_, sources_.kind, *sources_.header, code); });
    };
    // The chosen code is not used: documentTypeChanged() reads the type back from the header
    // record, so the box must have stored it there before this call.
    cxDBLookupComboBox1->chosen = [this](const QString&) { documentTypeChanged(); };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { run([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { run([this] { SpeedButton2Click(); }); });
    connect(NazivPrimaocaButton, &QToolButton::clicked, this, [this] { run([this] { NazivPrimaocaButtonClick(); }); });
    connect(RacunKomitentaButton, &QToolButton::clicked, this,
            [this] { run([this] { RacunKomitentaButtonClick(); }); });
    connect(GenBrojButton, &QToolButton::clicked, this, [this] { run([this] { GenBrojButtonClick(); }); });
}

// Each command is one QAction shared by the form and the context menu, so enabling or disabling it
// in layOut() affects the key and the menu entry together. The order of the calls below is the
// order of the menu.
void TfrmBrenvik_Unos::buildActions()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto action = [this](const QString& name, const QString& text, const QKeySequence& key,
                               void (TfrmBrenvik_Unos::*slot)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(key);
        // The key works while the form or one of its children has the focus, so a request window
        // that is not in use does not react. For this the action must also be added to the form,
        // not only to the menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, slot] { run([this, slot] { (this->*slot)(); }); });
        addAction(a);
        PopupMenu1->addAction(a);
        return a;
    };
    Ins = action(u"Ins"_s, u"Nova stavka"_s, QKeySequence(Qt::Key_Insert), &TfrmBrenvik_Unos::InsExecute);
    Del = action(u"Del"_s, u"Brisanje stavke"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                 &TfrmBrenvik_Unos::DelExecute);
    Act = action(u"Act"_s, u"Zakljucavanje / kontiranje zahteva"_s, QKeySequence(Qt::Key_F5),
                 &TfrmBrenvik_Unos::ActExecute);
    Action5 = action(u"Action5"_s, u"Izbor računa primaoca"_s, QKeySequence(Qt::CTRL | Qt::Key_I),
                     &TfrmBrenvik_Unos::Action5Execute);
    Refresh = action(u"Refresh"_s, u"Osveži"_s, QKeySequence(Qt::Key_F12), &TfrmBrenvik_Unos::RefreshExecute);
    IstorijaObaveze = action(u"IstorijaObaveze"_s, u"Prikaz istorije zahteva vezanih za obavezu"_s,
                             QKeySequence(Qt::CTRL | Qt::Key_H), &TfrmBrenvik_Unos::IstorijaObavezeExecute);
    Order = action(u"Order"_s, u"Sortiranje zahteva po zeljenom polju"_s, QKeySequence(Qt::CTRL | Qt::Key_O),
                   &TfrmBrenvik_Unos::OrderExecute);
    Cancel = action(u"Cancel"_s, u"Odustani i zatvori"_s, QKeySequence(Qt::CTRL | Qt::Key_E),
                    &TfrmBrenvik_Unos::CancelExecute);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the reported position is relative to the viewport, so the viewport must do
    // the mapping; the view would be off by the height of the heading.
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1->viewport()->mapToGlobal(at)); });
}

// The command methods contain no error handling of their own and depend on being called through
// here. A new command should be connected the same way.
void TfrmBrenvik_Unos::run(const std::function<void()>& command)
{
    ui::runGuarded(command);
}

void TfrmBrenvik_Unos::loadLists()
{
    // Fetches a dataset of the data module by name and refreshes it if it changed, under the given
    // filter. A name the module does not know gives null, which is passed on to setList() as it
    // is.
    const auto current = [this](const QString& name, const QString& filter = {}) -> db::Dataset* {
        db::Dataset* ds = podaci_.dataset(name);
        if (ds)
            podaci_.RefreshIfChanged(*ds, filter);
        return ds;
    };
    ui::BusyCursor busy;
    if (current(u"MyDirKorisnici"_s)) {
        db::Dataset* direct = podaci_.dataset(u"MyDirKorisnici"_s);
        // Places the list of direct users on the one that the active firm belongs to. The firm's
        // dataset must be open and have a record before its field can be read; otherwise the
        // position is left alone.
        if (podaci_.MyAktFirma && podaci_.MyAktFirma->active() && !podaci_.MyAktFirma->isEmpty())
            direct->locate(u"Sifra"_s, podaci_.MyAktFirma->field(u"SifraDir"_s).asString());
    }
    cxDBLookupComboBox8->setList(current(u"MyIndirKorisnici_LookUp"_s));
    cxDBLookupComboBox1->setList(current(u"RacDok"_s, u"Sifrarnik='RacDok'"_s));
    cxDBLookupComboBox5->setList(current(u"SifrePlacanja"_s, u"Sifrarnik='Sifre placanja'"_s));
    cxDBLookupComboBox4->setList(current(u"SvrhePlacanja"_s, u"Sifrarnik='Svrhe placanja'"_s));
    cxDBLookupComboBox7->setList(current(u"Razlozi"_s, u"Sifrarnik='Razlozi'"_s));
    current(u"banke"_s, u"Status='Banke'"_s); // the bank names of person recipients
    cxDBLookupComboBox6->setList(current(u"SviPrimaoci"_s));
    // The recipients a user chooses here are partners; the other rows of the
    // same table (advance kinds, PPP-PD recipient kinds, payment bases...)
    // are no recipients, and persons come through the analytics button.
    cxDBLookupComboBox6->setOnly(u"Status"_s, {u"komitent"_s});
    // Both signature boxes offer the same people, so the list is refreshed once and shared.
    db::Dataset* signers = current(u"OvlLica"_s, u"Sifrarnik='Ovlascena lica'"_s);
    Overava->setList(signers);
    Odobrava->setList(signers);
}

// Attaches the form to a request and may be called again with other sources. The lists are loaded
// before the boxes are bound, and `sources_` is set first because the methods called at the end
// read it.
void TfrmBrenvik_Unos::bind(const EntrySources& sources)
{
    sources_ = sources;
    // A form that is bound again must save on closing once more, even if an earlier lock or cancel
    // had switched that off.
    closing_ = false;
    loadLists();
    db::Dataset* h = sources.header;
    const int k = sources.kind;
    // Group A is the kinds with an amount, a recipient and payment data; group B is those that
    // show a document date. Kind 6 is in neither, which is why the recipient box names it
    // separately below.
    const bool groupA = k == 1 || k == 2 || k == 3 || k == 5;
    const bool groupB = k == 2 || k == 5;
    // Gives the header when the condition holds and null otherwise. For kind 5, `cxDBTextEdit14`
    // gets the header while `cxDBTextEdit12`, meant for kind 2, gets null.
    const auto when = [h](bool on) { return on ? h : nullptr; };

    setBound(BrojZahteva, h, u"BrojZahteva"_s);
    setBound(strBrojZahtevaSuf, h, u"strBrojZahtevaSuf"_s);
    setBound(Priprema, h, u"Priprema"_s);
    setBound(pripremaDatum, h, u"pripremaDatum"_s);
    setBound(overavaDatum, h, u"overavaDatum"_s);
    setBound(odobravaDatum, h, u"odobravaDatum"_s);
    Overava->bind(h, u"Overava"_s);
    Odobrava->bind(h, u"Odobrava"_s);

    setBound(cxDBTextEdit3, when(groupA), u"Iznos"_s);
    setBound(cxDBDateEdit1, when(groupA), u"DatumIsplate"_s);
    cxDBLookupComboBox6->bind(when(groupA || k == 6), u"SifraKomitenta"_s);
    setBound(cxDBButtonEdit1, when(groupA), u"NazivPrimaoca"_s);
    setBound(cxDBButtonEdit2, when(groupA), u"RacunKomitenta"_s);
    setBound(cxDBTextEdit8, when(groupA), u"BrojDok"_s);
    setBound(cxDBTextEdit10, when(groupA), u"Modul"_s);
    setBound(cxDBButtonEdit3, when(groupA), u"GenBroj"_s);
    cxDBLookupComboBox1->bind(when(groupA), u"strDocType"_s);
    setBound(cxDBTextEdit9, when(groupA), u"strDocSubType"_s);
    cxDBCheckBox1->setDataField(u"blnKonDok"_s);
    cxDBCheckBox1->setDataSource(when(groupA));
    cxDBLookupComboBox4->bind(when(groupA), u"SvrhaPlacanja"_s);
    cxDBLookupComboBox5->bind(when(groupA), u"SifraPlacanja"_s);
    cxDBLookupComboBox8->bind(when(groupA), u"IK"_s);
    setBound(cxDBDateEdit5, when(groupB), u"dattimCreated"_s);
    setBound(cxDBTextEdit12, when(k == 2), u"strSvrha"_s);
    setBound(cxDBTextEdit14, when(k == 5), u"strOpis"_s);
    setBound(cxDBDateEdit6, when(k == 5), u"dattimDokument"_s);
    cxDBLookupComboBox7->bind(when(k == 7), u"Sifrarazloga"_s);
    // The field `razlog` has two editors, this one for kind 7 and `cxDBTextEdit11` for kind 8,
    // each in its own panel. The conditions exclude each other, so at most one is bound to it.
    setBound(cxDBTextEdit13, when(k == 7), u"razlog"_s);
    setBound(cxDBTextEdit7, when(k == 8), u"BrojZahtevaApr"_s);
    setBound(cxDBTextEdit11, when(k == 8), u"razlog"_s);

    // Without an open firm record both labels keep the text they had.
    if (podaci_.MyAktFirma && podaci_.MyAktFirma->active() && !podaci_.MyAktFirma->isEmpty()) {
        NazivFirme->setText(podaci_.MyAktFirma->field(u"NazivFirme"_s).asString());
        SifraDir->setText(podaci_.MyAktFirma->field(u"SifraDir"_s).asString());
    }
    const QString caption = sources.caption.isEmpty() ? EntryCaption(k) : sources.caption;
    setWindowTitle(caption);
    Label18->setText(caption);
    layOut();
    showLines();
    // Called here as well as on a choice, so that a request opened with its type already filled in
    // shows or hides the subtype correctly from the start.
    documentTypeChanged();
}

// Switches visibility only; the bindings are made in bind(), and the conditions in both places
// must agree. Kind 5, for example, shows `Panel7`, the recipient and the payment, while kind 7
// shows `Panel6` and neither of those groups.
void TfrmBrenvik_Unos::layOut()
{
    const int k = sources_.kind;
    const bool groupA = k == 1 || k == 2 || k == 3 || k == 5;
    const bool changeRequest = k == 7 || k == 8;
    Panel4->setVisible(!changeRequest);
    // Kind 5 is left out although it belongs to group A, because its date is entered in `Panel7`.
    // For kinds 7 and 8 the row is already hidden along with `Panel4`.
    findChild<QWidget*>(u"RowRok"_s)->setVisible(groupA && k != 5);
    findChild<QWidget*>(u"RowDatumDokumenta"_s)->setVisible(k == 2 || k == 5);
    findChild<QWidget*>(u"RowSvrha"_s)->setVisible(k == 2);
    Panel7->setVisible(k == 5);
    Panel6->setVisible(k == 7);
    Panel5->setVisible(k == 8);
    GroupPrimalac->setVisible(groupA || k == 6);
    findChild<QWidget*>(u"RowNaziv"_s)->setVisible(groupA);
    findChild<QWidget*>(u"RowRacun"_s)->setVisible(groupA);
    GroupIndirektni->setVisible(groupA);
    GroupPlacanje->setVisible(groupA);
    Action5->setEnabled(groupA || k == 6);
    IstorijaObaveze->setEnabled(k == 2 || k == 5 || k == 6);
}

// Safe to call repeatedly: it makes a new model only when the dataset is a different one, and
// otherwise just applies the column setup again. It also runs after each reset of the model, since
// a reset can bring other columns.
void TfrmBrenvik_Unos::showLines()
{
    if (!linesModel_ || linesModel_->dataset() != sources_.lines) {
        // This may run from the old model's own reset: it goes once the
        // reset is over.
        if (linesModel_) {
            // The old model lives on until the event loop deletes it, and a reset in that time
            // must not call back into this form.
            disconnect(linesModel_, nullptr, this, nullptr);
            linesModel_->deleteLater();
        }
        linesModel_ = new LinesModel(sources_.lines, this);
        ui::showRecords(cxGrid1, linesModel_, [this](const std::function<void()>& c) { run(c); });
        connect(linesModel_, &QAbstractItemModel::modelReset, this, [this] { showLines(); });
    }
    QHeaderView* header = cxGrid1->horizontalHeader();
    for (int column = 0; column < linesModel_->columnCount(); ++column) {
        const db::Field* f = linesModel_->fieldOfColumn(column);
        // Columns without a field, and fields that have no heading in the list, are hidden rather
        // than removed, so column numbers still match the model.
        cxGrid1->setColumnHidden(column, !f || LinesModel::title(f->name()).isEmpty());
    }
    // The ten columns in their own order, whatever the table's.
    int visual = 0;
    for (const auto& [name, title] : LinesModel::columns()) {
        for (int column = 0; column < linesModel_->columnCount(); ++column) {
            const db::Field* f = linesModel_->fieldOfColumn(column);
            if (f && f->name().compare(name, Qt::CaseInsensitive) == 0) {
                // moveSection() works with positions on screen, and earlier moves shift them, so
                // the position is looked up each time. From Iznos, Opis, Validate the first move
                // gives Validate, Iznos, Opis; Opis then goes from 2 to 1 and Iznos ends at 2. A
                // listed field that the table lacks does not advance `visual`, so it leaves no
                // gap.
                header->moveSection(header->visualIndex(column), visual++);
                break;
            }
        }
    }
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
}

// Turns the stored type code into its text. A missing or closed header and a table without the
// field all give an empty string, so callers need no checks of their own.
QString TfrmBrenvik_Unos::documentTypeText() const
{
    if (!sources_.header || !sources_.header->active())
        return {};
    const db::Field* f = sources_.header->findField(u"strDocType"_s);
    return f ? DocumentTypeText(podaci_, f->asString()) : QString();
}

// Keeps the subtype in step with the type: its edit is visible only for the "other" document type
// of group A kinds, and a subtype left over from that type is emptied when another one is chosen.
void TfrmBrenvik_Unos::documentTypeChanged()
{
    const bool groupA = sources_.kind == 1 || sources_.kind == 2 || sources_.kind == 3 || sources_.kind == 5;
    const bool other = groupA && documentTypeText() == kOtherDocumentType;
    // The subtype is cleared only in a record that is already being edited, so merely opening a
    // request does not change it. The check for an empty value avoids a needless write.
    if (!other && groupA && sources_.header && editing(sources_.header)) {
        if (db::Field* sub = sources_.header->findField(u"strDocSubType"_s); sub && !sub->asString().isEmpty())
            sub->setValue(QString());
    }
    cxDBTextEdit9->setVisible(other);
}

// Without a header the answer is false, so an unbound form never counts as complete.
bool TfrmBrenvik_Unos::headerComplete() const
{
    return sources_.header && IsHeaderComplete(sources_.kind, *sources_.header, documentTypeText());
}

// Gathers what the line commands need. It is made anew for each command, so the sources and the
// document type text are those of that moment and must not be kept for later.
struct TfrmBrenvik_Unos::LineContext {
    static EntryLineContext of(TfrmBrenvik_Unos& f)
    {
        EntryLineContext c;
        c.podaci = &f.podaci_;
        c.policy = &f.policy_;
        c.parent = &f;
        c.sources = f.sources_;
        c.documentTypeText = f.documentTypeText();
        return c;
    }
};

void TfrmBrenvik_Unos::InsExecute()
{
    // Takes the focus away from the field being typed in before the context is built, so a field
    // that stores its text on losing the focus has done so by then.
    BrojZahteva->setFocus();
    NewRequestLine(LineContext::of(*this));
}

// Reached by a double click on a line in eventFilter(); it has no action, and therefore no key or
// menu entry.
void TfrmBrenvik_Unos::EditLine()
{
    BrojZahteva->setFocus();
    EditRequestLine(LineContext::of(*this));
}

void TfrmBrenvik_Unos::DelExecute()
{
    DeleteRequestLine(LineContext::of(*this));
}

// When the lock does not succeed the window stays open for corrections. After a successful one
// `closing_` is set before closing, so closeEvent() does not check and save the header again.
void TfrmBrenvik_Unos::ActExecute()
{
    if (!LockRequest(podaci_, sources_.kind, *sources_.header, *sources_.lines))
        return;
    closing_ = true;
    closeWindow();
}

void TfrmBrenvik_Unos::Action5Execute()
{
    ChooseRecipientAccount(podaci_, *sources_.header);
}

void TfrmBrenvik_Unos::RefreshExecute()
{
    // The cursor object lasts until the end of the method, so it covers the whole refresh.
    ui::BusyCursor busy;
    podaci_.RefreshKeepPosition(*sources_.lines);
}

void TfrmBrenvik_Unos::IstorijaObavezeExecute()
{
    ShowCommitmentHistory(podaci_, this, sources_.kind, *sources_.header, *sources_.lines);
}

void TfrmBrenvik_Unos::OrderExecute()
{
    shell::Settings settings(podaci_.settings());
    // The namespace is needed: the bare name would mean this method itself.
    shell::OrderExecute(*sources_.lines, settings);
}

// Drops the edit of the line first and then that of its header. Setting `closing_` lets the window
// close without the completeness check, which an abandoned request would often fail.
void TfrmBrenvik_Unos::CancelExecute()
{
    if (editing(sources_.lines))
        sources_.lines->cancel();
    if (editing(sources_.header))
        sources_.header->cancel();
    closing_ = true;
    closeWindow();
}

void TfrmBrenvik_Unos::SpeedButton1Click()
{
    // The analytics kind and filter come from the editor context shared through the data module
    // and are read at each click, so the picker gets their present values.
    const codelists::AnalyticsMemory& memory = codelists::EditorContext::of(podaci_).analytics;
    RecipientFromAnalytics(podaci_, *sources_.header, univer1,
                           {memory.AnalyticsKindIndex, memory.AnalyticsListFilter});
}

void TfrmBrenvik_Unos::SpeedButton2Click()
{
    PickRequestIndirectUser(podaci_, sources_.kind, *sources_.header);
}

void TfrmBrenvik_Unos::NazivPrimaocaButtonClick()
{
    BankOfPersonRecipient(podaci_, *sources_.header, univer1);
}

void TfrmBrenvik_Unos::RacunKomitentaButtonClick()
{
    FurtherAccountOfRecipient(podaci_, *sources_.header, univer1);
}

void TfrmBrenvik_Unos::GenBrojButtonClick()
{
    GenerateReference(*sources_.header);
}

void TfrmBrenvik_Unos::closeWindow()
{
    ui::closeWindowOf(this);
}

// Handles the two widgets that build() registered: the exit label and the viewport of the grid.
// Answering true stops the event there; everything else goes on to the base class.
bool TfrmBrenvik_Unos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Izlaz && event->type() == QEvent::MouseButtonRelease) {
        closeWindow();
        return true;
    }
    if (watched == cxGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event's position is relative to the viewport, which is what indexAt() expects. A
        // double click on the empty area below the lines gives an invalid index and opens nothing,
        // though the event is still consumed.
        if (cxGrid1->indexAt(mouse->position().toPoint()).isValid())
            run([this] { EditLine(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

bool isAccountChoiceKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_I && key->modifiers() == Qt::ControlModifier;
}

} // namespace

bool TfrmBrenvik_Unos::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isAccountChoiceKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TfrmBrenvik_Unos::keyPressEvent(QKeyEvent* event)
{
    if (isAccountChoiceKey(event) && Action5->isEnabled()) {
        run([this] { Action5Execute(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

// Saves pending edits before the window goes, the header first and then the line. A header that is
// not being edited is not checked at all, so a request that was only looked at closes at once.
void TfrmBrenvik_Unos::closeEvent(QCloseEvent* event)
{
    // Nothing is left to save after a lock or a cancel, and a form that was never bound has no
    // datasets to save.
    if (closing_ || !sources_.header) {
        event->accept();
        return;
    }
    bool keepOpen = false;
    ui::runGuarded([&] {
        db::Dataset& header = *sources_.header;
        if (editing(&header)) {
            // An incomplete header keeps the window open and ends the block at once, so a line
            // being edited is not saved before its header.
            if (!headerComplete()) {
                shell::ShowCodedMessage(2015, u"Greska"_s, shell::CodedOk,
                                        MissingHeaderFieldExplained(podaci_, sources_.kind, header, documentTypeText()));
                keepOpen = true;
                return;
            }
            // A failed save was reported; the window closes all the same,
            // leaving no half-saved header behind in the list.
            if (!shell::PostWithRecovery(header) && editing(&header))
                header.cancel();
        }
        // Unlike the header, a line that could not be saved keeps the window open, so what was
        // typed is not lost.
        if (editing(sources_.lines) && !shell::PostWithRecovery(*sources_.lines))
            keepOpen = true;
    });
    // An ignored close event tells Qt to leave the window open.
    if (keepOpen)
        event->ignore();
    else
        event->accept();
}

} // namespace requests
