/*
 * Runs the window in which a request's lines are given their accounts: header fields on top, the
 * grid of lines below, and commands on keys, buttons and the context menu. The datasets come from
 * the caller in the ListContext, and the edits and the grid work directly on them. A double click
 * reads the current line afresh and hands it to AssignLine; once that reports all lines assigned,
 * the window closes. Pickers write into the header through editHeader, and those changes stay
 * pending until mayClose posts them or cancelEdits drops them.
 */
#include "requests/posting/UnosF.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/KeyHints.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/CommitmentHistory.h"
#include "requests/data/RecipientData.h"
#include "requests/posting/RequestAssignment.h"
#include "requests/data/RequestKinds.h"
#include "requests/posting/SrPlF.h"
#include "requests/lists/TableWindow.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "platform/db/SqlLiteral.h"
#include "shell/FilterDialogs.h"
#include "shell/PaymentReferences.h"
#include "shell/PostWithRecovery.h"
#include "shell/Settings.h"
#include "shell/SortOrder.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// Accepts null and closed datasets and answers false for them, so callers can ask before any post
// or cancel without testing first.
bool editing(const db::Dataset* d)
{
    return d && d->active()
           && (d->state() == db::Dataset::State::Insert || d->state() == db::Dataset::State::Edit);
}

// Starts hidden; ShowStateMarks or a successful conclude brings it up.
QLabel* mark(const QString& name, const QString& text, const QString& colours, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(colours + u" font-weight: bold; padding: 3px;"_s);
    l->hide();
    return l;
}

/// The lines' model: the title of the column they are sorted by is bold.
class LineTitles : public ui::DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // No section has the number -1, so until the first sort no title is bold.
    int boldColumn = -1;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Answers the font request for the one bold title; all other requests go to the base
        // model. The view asks again only when told, so whoever changes boldColumn has to emit
        // headerDataChanged.
        if (role == Qt::FontRole && orientation == Qt::Horizontal && section == boldColumn) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return DatasetModel::headerData(section, orientation, role);
    }
};

} // namespace

// Shared by all windows of this class and kept after they close; -1 means nothing has been sorted
// yet.
int TUnosF::LastSortedColumn = -1;

QString TUnosF::captionOf(int kind)
{
    switch (kind) {
    case 1:
        return u"Kontiranje - zahtev za placanje bez preuzete obaveze - prikaz transakcija"_s;
    case 2:
        return u"Kontiranje - zahtev za placanje sa preuzetom obavezom - prikaz transakcija"_s;
    // Takes in kind 3 and any other value, so a new kind would silently get the transfer caption.
    default:
        return u"Kontiranje - zahtev za transfer sredstava - prikaz transakcija"_s;
    }
}

// Ignores case in the field name and answers null when no edit has that field, so callers test the
// result.
ui::DbLineEdit* TUnosF::edit(const QString& field) const
{
    for (ui::DbLineEdit* e : edits_)
        if (e->dataField().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

// Builds the controls of all kinds alike and leaves it to ConfigureForKind, at the end, to hide
// what this kind does not use. The edits have to exist before the picker buttons, which look them
// up by field.
TUnosF::TUnosF(const ListContext& list, QWidget* parent) : QWidget(parent), RequestKind(list.kind), list_(list)
{
    setObjectName(u"UnosF"_s);
    setWindowTitle(captionOf(RequestKind));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);

    auto* firmName = new QLineEdit(this);
    auto* firmCode = new QLineEdit(this);
    for (QLineEdit* e : {firmName, firmCode})
        e->setReadOnly(true);
    // Without an active firm record the two fields simply stay blank.
    if (db::Dataset* firm = list.podaci->MyAktFirma; firm && firm->active() && !firm->isEmpty()) {
        firmName->setText(firm->field(u"NazivFirme"_s).asString());
        firmCode->setText(firm->field(u"SifraDir"_s).asString());
    }
    int row = 0;
    g->addWidget(new QLabel(u"Naziv direktnog korisnika budzeta:"_s, this), row, 0);
    g->addWidget(firmName, row++, 1, 1, 3);
    g->addWidget(new QLabel(u"Sifra direktnog korisnika budzeta:"_s, this), row, 0);
    g->addWidget(firmCode, row++, 1);

    // One row of edits bound to header fields; a field the kind lacks is left out.
    const auto addRow = [&](const QString& caption, const QStringList& fields, QList<QWidget*>* group) {
        // Label and edits join the group as well, so that ConfigureForKind can switch the whole
        // row on or off. No data source is set yet.
        auto* label = new QLabel(caption, this);
        g->addWidget(label, row, 0);
        if (group)
            group->append(label);
        int col = 1;
        for (const QString& f : fields) {
            auto* e = new ui::DbLineEdit(this);
            e->setObjectName(u"DB"_s + f);
            e->setDataField(f);
            g->addWidget(e, row, col++);
            edits_.append(e);
            if (group)
                group->append(e);
        }
        ++row;
    };
    addRow(u"Ukupan iznos:"_s, {u"Iznos"_s}, nullptr);
    addRow(u"Broj zahteva:"_s, {u"BrojZahteva"_s}, nullptr);
    addRow(u"Rok za placanje:"_s, {u"DatumIsplate"_s}, nullptr);
    addRow(u"Naziv primaoca:"_s, {u"SifraKomitenta"_s, u"NazivKomitenta"_s, u"nazivPrimaoca"_s}, &recipientRows_);
    addRow(u"Broj racuna:"_s, {u"RacunKomitenta"_s}, &recipientRows_);
    addRow(u"Broj dokumenta"_s, {u"BrojDok"_s}, &recipientRows_);
    addRow(u"Poziv na broj (odobrenja)"_s, {u"Modul"_s, u"GenBroj"_s}, &recipientRows_);
    addRow(u"Priprema:"_s, {u"Priprema"_s, u"pripremaDatum"_s}, nullptr);
    addRow(u"Overava:"_s, {u"Overava"_s, u"OveravaIme"_s, u"overavaDatum"_s}, nullptr);
    addRow(u"Odobrava:"_s, {u"Odobrava"_s, u"OdobravaIme"_s, u"odobravaDatum"_s}, nullptr);
    addRow(u"Plaćanje:"_s, {u"SifraPlacanja"_s, u"SvrhaPlacanja"_s}, &paymentRows_);
    g->setColumnStretch(3, 1);
    if (ui::DbLineEdit* amount = edit(u"Iznos"_s)) {
        amount->setFieldReadOnly(true);
        amount->setStyleSheet(u"font-weight: bold; background-color: #F94250;"_s);
    }
    for (const QString& f : {u"NazivKomitenta"_s, u"OveravaIme"_s, u"OdobravaIme"_s, u"Priprema"_s})
        if (ui::DbLineEdit* e = edit(f))
            e->setFieldReadOnly(true);

    auto* marks = new QHBoxLayout;
    zakljucanMark = mark(u"ZakljucanMark"_s, u"Zakljucan nalog"_s, u"background: purple; color: yellow;"_s, this);
    iskontiranMark = mark(u"IskontiranMark"_s, u"Iskontiran nalog"_s, u"background: olive; color: yellow;"_s, this);
    marks->addWidget(zakljucanMark);
    marks->addWidget(iskontiranMark);
    marks->addStretch(1);
    layout->addLayout(marks);

    ui::RecordGridLook look;
    look.greySelection = true;
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this, look);
    // sortByColumn casts this model back to LineTitles without a check, so it has to stay of that
    // class.
    model_ = new LineTitles(list.lines, this);
    ui::showRecords(DBGrid1, model_);
    DBGrid1->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded([this, column] { sortByColumn(column); }); });
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(ui::keyHintLine(this, {{u"dvoklik"_s, u"kontiranje stavke"_s},
                                             {u"Ctrl+Del"_s, u"brisanje kontiranja stavke"_s},
                                             {u"F5"_s, u"zaključavanje kontiranja zahteva"_s},
                                             {u"F12"_s, u"osveži"_s},
                                             {u"Ctrl+E"_s, u"odustani i zatvori"_s},
                                             {u"desni klik"_s, u"ostale komande"_s}}));
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { assignCurrentLine(); }); });

    const auto action = [this](const QString& name, const QString& shortcut, const QString& text, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(shortcut));
        // Limits each key to the time when the focus is in this window or in one of its child
        // widgets.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // The slot is captured by value because it runs long after the constructor, and its local
        // variables, are gone.
        connect(a, &QAction::triggered, this, [slot] { ui::runGuarded(slot); });
        return a;
    };
    action(u"Ins"_s, u"Insert"_s, QString(), [this] {
        if (ui::DbLineEdit* e = edit(u"BrojZahteva"_s))
            e->setFocus();
    });
    action(u"Cancel"_s, u"Ctrl+E"_s, QString(), [this] { cancelEdits(); });
    action(u"Del"_s, u"Ctrl+Del"_s, QString(), [this] { removeAssignment(); });
    QAction* act = action(u"Act"_s, u"F5"_s, u"Zakljucavanje / kontiranje zahteva"_s, [this] { conclude(); });
    QAction* refresh = action(u"Refresh"_s, u"F12"_s, u"Osveži"_s, [this] { refreshLines(); });
    // The context menu of the grid consists of exactly the actions added to it. Those made by the
    // helper above also belong to the window, so one action serves both the key and the menu.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1->addAction(act);
    DBGrid1->addAction(refresh);
    EditujStavku = new QAction(u"Edituj stavku"_s, this);
    EditujStavku->setObjectName(u"EditujStavku"_s);
    connect(EditujStavku, &QAction::triggered, this, [this] { ui::runGuarded([this] { editLinesAsTable(); }); });
    DBGrid1->addAction(EditujStavku);
    DBGrid1->addAction(action(u"IstorijaObaveze"_s, u"Ctrl+H"_s, u"Prikaz istorije zahteva vezanih za obavezu"_s,
                              [this] { showCommitmentHistory(); }));
    DBGrid1->addAction(
        action(u"Order"_s, u"Ctrl+O"_s, u"Sortiranje zahteva po zeljenom polju"_s, [this] { chooseSortOrder(); }));

    // Order matters where two buttons share a field: both account pickers belong to RacunKomitenta
    // and are placed from left to right as created.
    pickerButton(u"SpeedButton1"_s, u"SifraKomitenta"_s, [this] { pickRecipient(); });
    pickerButton(u"SpeedButton6"_s, u"RacunKomitenta"_s, [this] { pickFurtherAccount(); });
    pickerButton(u"SpeedButton7"_s, u"RacunKomitenta"_s, [this] { pickBank(); });
    pickerButton(u"SpeedButton2"_s, u"Overava"_s, [this] { pickSigner(u"Overava"_s); });
    pickerButton(u"SpeedButton3"_s, u"Odobrava"_s, [this] { pickSigner(u"Odobrava"_s); });
    pickerButton(u"SpeedButton4"_s, u"SifraPlacanja"_s, [this] { pickPaymentCode(u"SifraPlacanja"_s); });
    pickerButton(u"SpeedButton5"_s, u"SvrhaPlacanja"_s, [this] { pickPaymentCode(u"SvrhaPlacanja"_s); });
    pickerButton(u"Model97"_s, u"GenBroj"_s, [this] { model97Reference(); });
    action(u"Action5"_s, u"Ctrl+I"_s, QString(), [this] { chooseRecipientAccount(); });
    // Editing counts as finished on Enter and also when the focus leaves the field, so the check
    // runs in both cases.
    if (ui::DbLineEdit* number = edit(u"BrojZahteva"_s))
        connect(number, &QLineEdit::editingFinished, this,
                [number] { shell::CheckDigitCount(number, 6, true, u"Broj naloga"_s); });

    // The names of the payment code and purpose while the mouse is over them.
    hoverName = new ui::DbLineEdit(this);
    hoverName->setObjectName(u"HoverName"_s);
    hoverName->setReadOnly(true);
    hoverName->setFrame(false);
    hoverName->setStyleSheet(u"background-color: #A6CAF0;"_s);
    hoverName->hide();
    for (const QString& f : {u"SifraPlacanja"_s, u"SvrhaPlacanja"_s})
        if (ui::DbLineEdit* e = edit(f))
            e->installEventFilter(this);
    // Without tracking, move events arrive only while a mouse button is held, and the hover name
    // would stay on the screen.
    setMouseTracking(true);

    // Has to follow the pickers, since their buttons join the row groups that are shown or hidden
    // here.
    ConfigureForKind();
    resize(900, 620);
}

// Does nothing when no edit has the field. Otherwise the button joins the group of its edit, so
// both appear and disappear together.
void TUnosF::pickerButton(const QString& name, const QString& field, const std::function<void()>& run)
{
    ui::DbLineEdit* e = edit(field);
    if (!e)
        return;
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(name == u"Model97"_s ? u"97"_s : u"..."_s);
    // Relies on the grid being the first item of the window's layout; anything inserted above it
    // would break this cast.
    auto* grid = static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    int row = 0, col = 0, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(e), &row, &col, &rs, &cs);
    // Column 0 holds the label and columns 1 to 3 the edits, so buttons start at 4. The first
    // picker of RacunKomitenta takes column 4, the second finds it occupied and takes 5.
    int free = 4;
    while (grid->itemAtPosition(row, free))
        ++free;
    grid->addWidget(b, row, free);
    connect(b, &QToolButton::clicked, this, [run] { ui::runGuarded(run); });
    if (recipientRows_.contains(e))
        recipientRows_.append(b);
    if (paymentRows_.contains(e))
        paymentRows_.append(b);
}

// Keeps an insert or edit already under way and starts one otherwise. The header is dereferenced
// unchecked, so it must not be null.
db::Dataset& TUnosF::editHeader()
{
    db::Dataset& h = *list_.header;
    if (!editing(&h))
        h.edit();
    return h;
}

void TUnosF::pickRecipient()
{
    if (!pick)
        return;
    const auto r = pick(u"Popis analitika"_s, u"SviPrimaoci"_s,
                        {u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta"_s},
                        u"primaoci u zahtev"_s);
    if (!r)
        return;
    // The header is put into edit state only after a choice, so a cancelled pick leaves the record
    // untouched.
    db::Dataset& h = editHeader();
    h.field(u"SifraKomitenta"_s).setValue(r->code);
    // Uses value2 as the account and falls back to value3 when that is empty. The reference below
    // differs: an empty value4 keeps the GenBroj already entered.
    h.field(u"RacunKomitenta"_s).setValue(r->value2.isEmpty() ? r->value3 : r->value2);
    if (!r->value4.isEmpty())
        h.field(u"GenBroj"_s).setValue(r->value4);
    h.field(u"nazivPrimaoca"_s).setValue(r->name);
}

// Serves both signature fields, which draw on the same list; just the code is written.
void TUnosF::pickSigner(const QString& field)
{
    if (!pick)
        return;
    if (const auto r = pick(u"popis ovlascenih lica"_s, u"OvlLica"_s, {u"Sifra"_s, u"Naziv"_s}, u"ovllica u unos"_s))
        editHeader().field(field).setValue(r->code);
}

void TUnosF::pickPaymentCode(const QString& field)
{
    if (!pick)
        return;
    // Any field other than SifraPlacanja is treated as the purpose, so a third caller would get
    // the purpose list.
    const bool code = field == u"SifraPlacanja"_s;
    if (const auto r = pick(code ? u"Popis sifri placanja"_s : u"Popis svrha placanja"_s,
                            code ? u"SifrePlacanja"_s : u"SvrhePlacanja"_s, {u"Sifra"_s, u"Naziv"_s},
                            code ? u"sifreplacanja u unos"_s : u"svrheplacanja u unos"_s))
        editHeader().field(field).setValue(r->code);
}

void TUnosF::chooseRecipientAccount()
{
    ui::DbLineEdit* code = edit(u"SifraKomitenta"_s);
    if (!code || code->text().trimmed().isEmpty() || RequestKind == 3)
        return;
    const auto rs = list_.podaci->budzet.query(u"select ZiroRacun, Racun2, Racun3 from zaposleni where Sifra="_s
                                               + db::sql::text(code->text().trimmed()));
    if (rs.empty())
        return;
    shell::TIzborComboF dialog(this);
    dialog.Label1->setText(u"Racuni:"_s);
    dialog.ComboBox1->clear();
    // The three accounts are columns of one row, so this loop runs over columns and turns each
    // into an entry, blank ones included.
    for (const QVariant& v : rs.rows.front())
        dialog.ComboBox1->addItem(v.toString());
    dialog.ComboBox1->setCurrentIndex(0);
    if (ui::prompter().modalForm(u"TIzborComboF"_s, [&] { return dialog.exec(); }) != QDialog::Accepted)
        return;
    editHeader().field(u"RacunKomitenta"_s).setValue(dialog.ComboBox1->currentText());
}

void TUnosF::model97Reference()
{
    // Puts the header into edit state first, so that GenerateReference receives a record it can
    // write to.
    GenerateReference(editHeader());
}

void TUnosF::ConfigureForKind()
{
    const bool payment = RequestKind == 1 || RequestKind == 2;
    for (ui::DbLineEdit* e : edits_) {
        const bool bound = list_.header && list_.header->findField(e->dataField());
        // Payment kinds 1 and 2 use all the edits. For the rest, the recipient and payment rows
        // lose their data source, even where the header has such a field.
        const bool kindHasIt = payment || (!recipientRows_.contains(e) && !paymentRows_.contains(e));
        e->setDataSource(bound && kindHasIt ? list_.header : nullptr);
        if (!bound)
            e->hide();
    }
    // Has to come after the loop above: an edit is shown only if it was given a data source there.
    // Testing payment alone would bring back edits whose field the header lacks. Labels and
    // buttons depend on payment only.
    for (QWidget* w : recipientRows_ + paymentRows_)
        w->setVisible(payment && (!qobject_cast<ui::DbLineEdit*>(w) || qobject_cast<ui::DbLineEdit*>(w)->dataSource()));
    DBGrid1->setMinimumHeight(payment ? 200 : 320);
    EditujStavku->setVisible(RequestKind == 1);
}

void TUnosF::editLinesAsTable()
{
    const requests::RequestKind& k = Kind(RequestKind);
    // Asks the database and not the loaded header, so a lock set on another workstation in the
    // meantime is noticed.
    if (list_.podaci->budzet
            .scalar(u"select zaklj from "_s + k.headerTable + u" where record="_s + db::sql::integer(headerRecord()))
            .toInt()
        == 1) {
        shell::ShowCodedMessage(2072, u"Greska"_s, shell::CodedOk);
        return;
    }
    TableWindowRequest table;
    table.caption = u"@ "_s + windowTitle();
    // The table works on the same dataset as the grid, so what is edited there is edited here too.
    table.dataset = list_.lines;
    table.width = 1000;
    table.columns = {u"RedniBroj"_s, u"Opis"_s, u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s,
                     u"IzF"_s,       u"PIF"_s,  u"SP"_s, u"Iznos"_s};
    table.fontPointSize = 7;
    table.editable = true;
    table.readOnlyFields = {u"RedniBroj"_s};
    ShowTableWindow(*list_.podaci, this, table);
}

void TUnosF::showCommitmentHistory()
{
    // Kind 2 is the one paid against a commitment; for other kinds the key does nothing.
    if (RequestKind == 2 && list_.header && list_.lines)
        ShowCommitmentHistory(*list_.podaci, this, RequestKind, *list_.header, *list_.lines);
}

void TUnosF::chooseSortOrder()
{
    if (!list_.lines)
        return;
    shell::Settings settings(list_.podaci->settings());
    shell::OrderExecute(*list_.lines, settings);
}

// Sorts upwards each time; a second click on the same title does not reverse the order. A column
// without a field is ignored.
void TUnosF::sortByColumn(int column)
{
    db::Field* field = model_->fieldOfColumn(column);
    if (!field || !list_.lines)
        return;
    list_.lines->setSortFields(field->name() + u" ASC"_s);
    auto* titles = static_cast<LineTitles*>(model_);
    titles->boldColumn = column;
    // Clicking column 5 after column 2 stores 5 and returns 2, and both titles are then redrawn,
    // one losing the bold font and one gaining it. The range check skips the initial -1 and a
    // column number left by a window with more columns.
    const int previous = std::exchange(LastSortedColumn, column);
    for (int c : {previous, column})
        if (c >= 0 && c < model_->columnCount())
            Q_EMIT model_->headerDataChanged(Qt::Horizontal, c, c);
}

void TUnosF::pickFurtherAccount()
{
    if (list_.header)
        FurtherAccountOfRecipient(*list_.podaci, *list_.header, univer1);
}

void TUnosF::pickBank()
{
    if (list_.header)
        BankOfPersonRecipient(*list_.podaci, *list_.header, univer1);
}

// Binds the hover name to the field called after the edit plus "Naziv", so SifraPlacanja shows
// SifraPlacanjaNaziv. The event is passed on to the base class, and the edit still receives it.
bool TUnosF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && list_.header) {
        if (auto* e = qobject_cast<ui::DbLineEdit*>(watched)) {
            hoverName->setDataField(e->dataField() + u"Naziv"_s);
            hoverName->setDataSource(list_.header);
            hoverName->setFieldReadOnly(true);
            // Placed right below the edit, three times as wide but at least 300: an edit of 80
            // gives 300, one of 150 gives 450.
            hoverName->setGeometry(e->x(), e->y() + e->height(), std::max(e->width() * 3, 300), e->height());
            hoverName->raise();
            hoverName->show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reached when the mouse moves over the window's own surface, which means it has left the edit.
void TUnosF::mouseMoveEvent(QMouseEvent* event)
{
    hoverName->hide();
    QWidget::mouseMoveEvent(event);
}

// Answers 0 when there is no current header record; conclude takes that as nothing to do.
qint64 TUnosF::headerRecord() const
{
    return list_.header && list_.header->active() && !list_.header->isEmpty()
               ? list_.header->field(u"Record"_s).asInteger()
               : 0;
}

void TUnosF::ShowStateMarks()
{
    // Shown without a test, so the caller has to know that the request is locked; the second mark
    // depends on Sravnjen.
    zakljucanMark->show();
    if (list_.header && list_.header->active() && !list_.header->isEmpty()
        && list_.header->field(u"Sravnjen"_s).asInteger() == 1)
        iskontiranMark->show();
}

// Judges the text in the edits and not the stored fields, so it sees what the user sees. Blanks
// count as empty.
bool TUnosF::HeaderComplete() const
{
    for (const QString& f : {u"Overava"_s, u"Odobrava"_s, u"DatumIsplate"_s}) {
        const ui::DbLineEdit* e = edit(f);
        if (!e || e->text().trimmed().isEmpty())
            return false;
    }
    return true;
}

void TUnosF::assignCurrentLine()
{
    if (ui::DbLineEdit* e = edit(u"BrojZahteva"_s))
        e->setFocus();
    db::Dataset* lines = list_.lines;
    if (!lines || !lines->active() || lines->isEmpty())
        return;
    // Brings the account lists up to date first, so that accounts changed elsewhere can be chosen
    // in the dialog.
    for (const QString& name : {u"MyKonta"_s, u"MyKontaZatv"_s, u"MyKontoPrihod"_s})
        if (db::Dataset* d = list_.podaci->dataset(name))
            list_.podaci->RefreshIfChanged(*d);
    // Reads the line from its record number and does not take the grid's values; if nothing comes
    // back, no dialog opens.
    const auto line = ReadAssignedLine(*list_.podaci, RequestKind, headerRecord(), lines->field(u"Record"_s).asInteger());
    if (!line)
        return;
    if (AssignLine(*list_.podaci, *line, this, pickEconomicAccount))
        closeWindow();
}

void TUnosF::removeAssignment()
{
    db::Dataset* lines = list_.lines;
    if (!lines || !lines->active() || lines->isEmpty())
        return;
    RemoveLineAssignment(*list_.podaci, RequestKind, headerRecord(), lines->field(u"Record"_s).asInteger());
}

// Holds the bound controls still while the assignment is concluded. Both datasets may be null, and
// the controls are enabled again on each way out, since a missed call would leave the grid frozen.
void TUnosF::conclude()
{
    db::Dataset* h = list_.header;
    db::Dataset* lines = list_.lines;
    if (h)
        h->disableControls();
    if (lines)
        lines->disableControls();
    bool done = false;
    try {
        done = headerRecord() != 0 && ConcludeAssignment(*list_.podaci, RequestKind, headerRecord());
    } catch (...) {
        if (h)
            h->enableControls();
        if (lines)
            lines->enableControls();
        // Rethrown so that the guard around the command still gets the error.
        throw;
    }
    if (h)
        h->enableControls();
    if (lines)
        lines->enableControls();
    if (!done)
        return;
    iskontiranMark->show();
    closeWindow();
}

void TUnosF::refreshLines()
{
    if (list_.lines && list_.lines->active())
        list_.podaci->RefreshKeepPosition(*list_.lines);
}

void TUnosF::cancelEdits()
{
    // Dropping the pending edits before closing leaves mayClose nothing to post and nothing to
    // object to.
    for (db::Dataset* d : {list_.header, list_.lines})
        if (editing(d))
            d->cancel();
    closeWindow();
}

// Posts what is pending and answers whether the window may go. A header that is not being edited
// is not checked for completeness.
bool TUnosF::mayClose()
{
    bool keep = false;
    if (editing(list_.header)) {
        if (!HeaderComplete()) {
            shell::ShowCodedMessage(2015, u"Greska"_s, shell::CodedOk);
            keep = true;
        } else if (!shell::PostWithRecovery(*list_.header)) {
            keep = true;
        }
    }
    // Runs even when the header has already refused, so valid line changes are stored although the
    // window stays open.
    if (editing(list_.lines) && !shell::PostWithRecovery(*list_.lines))
        keep = true;
    return !keep;
}

void TUnosF::closeEvent(QCloseEvent* event)
{
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

void TUnosF::closeWindow()
{
    ui::closeWindowOf(this);
}

} // namespace requests
