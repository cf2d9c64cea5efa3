/*
 * Builds the journal entry page and drives its work. TFrame3 lays out the header, line and totals
 * boxes and ties their fields to two datasets; JournalMode picks those datasets for the general or
 * the subsidiary book and answers the buttons. Control moves between two stages: accepting a
 * header closes the search and the form's buttons and opens the line box, and leaving the lines
 * reverses this. Which controls are enabled is itself the record of the stage, so several handlers
 * read it back and the order of the enabling calls matters.
 */
#include "ledger/JournalPage.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "ledger/JournalChecks.h"
#include "ledger/JournalPrint.h"
#include "ledger/JournalSearch.h"
#include "ledger/Journals.h"
#include "ledger/OpenItems.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStackedWidget>
#include <QTableView>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

using contracts::TUnosAutoriF;

/// The headers' grid: a journal out of balance (credit and debit differing
/// in cents) on red.
class BalanceDelegate : public QStyledItemDelegate {
public:
    explicit BalanceDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast gives null when the view holds another kind of model; the cell is then painted
        // in the ordinary way.
        const auto* model = qobject_cast<const ui::DatasetModel*>(index.model());
        db::Dataset* d = model ? model->dataset() : nullptr;
        if (d && d->active() && JournalOutOfBalance(*d, index.row())) {
            painter->fillRect(option.rect, QColor(Qt::red));
            // The option arrives const and belongs to the view, so the colours are changed on a
            // copy that serves this one cell.
            QStyleOptionViewItem o = option;
            o.palette.setColor(QPalette::Text, Qt::black);
            o.backgroundBrush = QBrush(Qt::red);
            QStyledItemDelegate::paint(painter, o, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

};

QPushButton* pickerButton(const QString& field, QWidget* parent)
{
    return contracts::CodePickerButton(u"picker_"_s + field, parent);
}

bool busyDataset(const db::Dataset* d)
{
    return TUnosAutoriF::editing(d);
}

/// The titles of the grids' columns.
void labelColumns(db::Dataset& header, db::Dataset& lines)
{
    const std::pair<const char16_t*, const char16_t*> headerLabels[] = {
        {u"BrojKnjizenja", u"Broj knjiženja"}, {u"Broj", u"Broj promene"}, {u"SifraDokumenta", u"Promena"},
        {u"Naziv dokumenta", u"Naziv promene"}, {u"dug", u"Duguje"},      {u"potrazuje", u"Potražuje"},
        {u"razlika", u"Razlika"}};
    const std::pair<const char16_t*, const char16_t*> lineLabels[] = {
        {u"SifraIndir", u"Indirektni korisnik"}, {u"PEK", u"Podekonomska"},     {u"IzF", u"Izvor"},
        {u"PIF", u"Podizvor"},                   {u"FK", u"Funkcionalna"},      {u"SP", u"Projekat"},
        {u"Dug", u"Duguje"},                     {u"Potrazivanje", u"Potražuje"}};
    // Names a dataset does not have are skipped, which lets one table of titles serve header and
    // line datasets with different columns.
    for (const auto& [name, label] : headerLabels)
        if (db::Field* f = header.findField(QString::fromUtf16(name)))
            f->setDisplayLabel(QString::fromUtf16(label));
    for (const auto& [name, label] : lineLabels)
        if (db::Field* f = lines.findField(QString::fromUtf16(name)))
            f->setDisplayLabel(QString::fromUtf16(label));
}

// Reads a switch from the current record of `MyOpcije`. A missing or closed dataset, an empty one,
// an unknown field and a NULL all give 0, so callers that compare with 1 see the option as off.
int option(shell::TPodaciF& podaci, const QString& name)
{
    db::Dataset* o = podaci.MyOpcije;
    if (!o || !o->active() || o->isEmpty())
        return 0;
    const db::Field* f = o->findField(name);
    return f && !f->isNull() ? static_cast<int>(f->asInteger()) : 0;
}

// Opens the code lists the line and header fields look up. A list that is already active is left
// as it is, and a name without a dataset is passed over.
void refreshLookupLists(shell::TPodaciF& podaci)
{
    for (const QString& list : {u"MyGlKnjDok"_s, u"MyKonta"_s, u"PEK_LookUp"_s, u"IzF_LookUp"_s, u"PIF_LookUp"_s,
                                u"SP_LookUp"_s, u"FK_LookUp"_s, u"MyIndirKorisnici"_s, u"SviPrimaoci"_s,
                                u"EvidencioniRacuni_LookUp"_s})
        if (db::Dataset* d = podaci.dataset(list); d && !d->active())
            podaci.RefreshIfChanged(*d);
}

} // namespace

// Finds the two amounts by column name, ignoring case, and compares them as Money instead of as
// raw doubles. A dataset without either column, a negative row and a row not fetched yet all count
// as balanced, so the grid paints them plainly.
bool JournalOutOfBalance(const db::Dataset& d, int row)
{
    int debit = -1, credit = -1;
    for (int i = 0; i < d.fieldCount(); ++i) {
        const QString name = d.fieldAt(i)->name();
        if (name.compare(u"dug"_s, Qt::CaseInsensitive) == 0)
            debit = i;
        else if (name.compare(u"potrazuje"_s, Qt::CaseInsensitive) == 0)
            credit = i;
    }
    if (debit < 0 || credit < 0 || row < 0 || row >= d.fetchedCount())
        return false;
    return core::Money::fromAmount(d.valueAt(row, debit).toDouble())
        != core::Money::fromAmount(d.valueAt(row, credit).toDouble());
}

// --- the page ---------------------------------------------------------------------------

TFrame3::TFrame3(core::Edition edition, QWidget* parent) : QWidget(parent), edition_(edition)
{
    setObjectName(u"Frame31"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // The header.
    headerPanel = new QGroupBox(u"Nalog"_s, this);
    headerPanel->setObjectName(u"headerPanel"_s);
    auto* hg = new QGridLayout(headerPanel);
    // Each field takes four columns: caption, code, picker, name; two fields a row.
    addEdit(hg, 0, 0, u"Datum:"_s, u"Datum"_s, true);
    addEdit(hg, 0, 4, u"Broj knjiženja:"_s, u"BrojKnjizenja"_s, true);
    addEdit(hg, 1, 0, u"Promena:"_s, u"SifraDokumenta"_s, true, u"Naziv dokumenta"_s);
    addEdit(hg, 1, 4, u"Broj prom.:"_s, u"Broj"_s, true);
    addEdit(hg, 2, 0, u"Datum dospeća:"_s, u"DatumValute"_s, true);
    auto* hb = new QHBoxLayout;
    headerAccept = ui::formButton(u"headerAccept"_s, u"Prihvati"_s, headerPanel);
    headerCancel = ui::formButton(u"headerCancel"_s, u"Odustani"_s, headerPanel);
    changeAccount = ui::formButton(u"changeAccount"_s, u"Promeni konto"_s, headerPanel);
    // Stays hidden until the configure step decides, from the book, the edition and an option,
    // whether it is offered.
    changeAccount->hide();
    hb->addWidget(headerAccept);
    hb->addWidget(headerCancel);
    hb->addWidget(changeAccount);
    hb->addStretch(1);
    hg->addLayout(hb, 3, 0, 1, 8);
    headerControls_ << headerAccept << headerCancel << changeAccount;
    layout->addWidget(headerPanel);

    // The line.
    linePanel = new QGroupBox(u"Stavka naloga"_s, this);
    linePanel->setObjectName(u"linePanel"_s);
    auto* lg = new QGridLayout(linePanel);
    // `name` is the field shown beside the code; it is empty where the value has no name to show.
    struct LineField {
        QString caption, field, name;
    };
    std::vector<LineField> fields = {
        {u"Direktni korisnik:"_s, u"sifraDir"_s, u"NazivDir"_s},
        {u"Indirektni korisnik:"_s, u"SifraIndir"_s, u"NazivIK2"_s},
        {u"Ekonomska klasifikacija:"_s, u"SifraKonta"_s, u"Naziv konta"_s},
        {u"Podekonomska klasifikacija:"_s, u"PEK"_s, u"NazivPEK"_s},
        {u"Šifra izvora finansiranja:"_s, u"IzF"_s, u"NazivIzF"_s},
        {u"Podšifra izvora finansiranja:"_s, u"PIF"_s, u"NazivPIF"_s},
        {u"Šifra programa:"_s, u"strProgram_Sifra"_s, {}},
    };
    // Both editions have the functional classification and the project, with another caption for
    // the project; the program-budget edition puts the program activity between them.
    if (edition_ == core::Edition::ProgramBudget)
        fields.insert(fields.end(), {{u"Funkcionalna klasifikacija:"_s, u"FK"_s, u"NazivFK"_s},
                                     {u"Programska aktivnost:"_s, u"PASifra"_s, {}},
                                     {u"Projekat:"_s, u"SP"_s, u"NazivSP"_s}});
    else
        fields.insert(fields.end(), {{u"Funkcionalna klasifikacija:"_s, u"FK"_s, u"NazivFK"_s},
                                     {u"Šifra projekta:"_s, u"SP"_s, u"NazivSP"_s}});
    fields.insert(fields.end(), {{u"Duguje:"_s, u"Dug"_s, {}},
                                 {u"Potražuje:"_s, u"Potrazivanje"_s, {}},
                                 {u"Opis:"_s, u"Opis"_s, {}},
                                 {u"Analitika:"_s, u"SifProj"_s, u"NazivAnalitike"_s},
                                 {u"Evidencioni racun::"_s, u"strEvidRacSifra"_s, u"strEvidRacDispl"_s}});
    if (edition_ == core::Edition::ProgramBudget)
        fields.insert(fields.end(), {{u"Dodatna analitka:"_s, u"strAnalitika2"_s, {}},
                                     {u"Stari projekat"_s, u"strStariProjekatSifra"_s, {}}});
    fields.push_back({u"\"Vezni\" dokument:"_s, u"VezniDokument"_s, {}});
    // Rounded up so that an odd count leaves the spare place on the right. The standard edition
    // has 15 fields, so half is 8: fields 0 to 7 go to rows 0 to 7 on the left, and field 8 starts
    // again at row 0, column 4. The program-budget edition has 18, which gives 9 and 9.
    const int half = static_cast<int>(fields.size() + 1) / 2;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        addEdit(lg, i % half, i < half ? 0 : 4, fields[i].caption, fields[i].field, false, fields[i].name);
    // The first row below both halves; the line's buttons go there.
    const int r = half;
    for (const QString& field : {u"SifraIndir"_s, u"SifraKonta"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"SifProj"_s,
                                 u"strEvidRacSifra"_s, u"FK"_s, u"SP"_s, u"VezniDokument"_s})
        if (ui::DbLineEdit* e = edit(field)) {
            auto* grid = lg;
            const int index = grid->indexOf(e);
            int row = 0, column = 0, rs = 0, cs = 0;
            // The code box's place is read back from the layout, so the picker lands in the next
            // column wherever the split into halves has put the field.
            grid->getItemPosition(index, &row, &column, &rs, &cs);
            QPushButton* b = pickerButton(field, linePanel);
            grid->addWidget(b, row, column + 1);
            pickers_.insert(field, b);
            // Being among the line controls, the picker is enabled and disabled together with the
            // fields it fills.
            lineControls_ << b;
        }
    if (ui::DbLineEdit* e = edit(u"SifraDokumenta"_s)) {
        const int index = hg->indexOf(e);
        int row = 0, column = 0, rs = 0, cs = 0;
        hg->getItemPosition(index, &row, &column, &rs, &cs);
        QPushButton* b = pickerButton(u"SifraDokumenta"_s, headerPanel);
        hg->addWidget(b, row, column + 1);
        pickers_.insert(u"SifraDokumenta"_s, b);
        headerControls_ << b;
    }
    auto* lb = new QHBoxLayout;
    lineNew = ui::formButton(u"lineNew"_s, u"Novi"_s, linePanel);
    lineDelete = ui::formButton(u"lineDelete"_s, u"Obriši"_s, linePanel);
    lineAccept = ui::formButton(u"lineAccept"_s, u"Prihvati"_s, linePanel);
    lineCancel = ui::formButton(u"lineCancel"_s, u"Odustani"_s, linePanel);
    lineBack = ui::formButton(u"lineBack"_s, u"Povratak"_s, linePanel);
    for (QPushButton* b : {lineNew, lineDelete, lineAccept, lineCancel, lineBack}) {
        lb->addWidget(b);
        lineControls_ << b;
    }
    // The navigator gets a function that reads `lines_` when it is run, so it follows the page
    // when bind() switches to another dataset.
    lineNavigator = new ui::DbNavigator(u"lineNavigator"_s, linePanel, [this] { return lines_; }, ui::runGuarded);
    lb->addWidget(lineNavigator);
    lb->addStretch(1);
    lg->addLayout(lb, r, 0, 1, 8);
    layout->addWidget(linePanel);

    // The totals of the whole journal.
    totalsPanel = new QGroupBox(u"Ukupno za ceo nalog:"_s, this);
    totalsPanel->setObjectName(u"totalsPanel"_s);
    auto* tg = new QGridLayout(totalsPanel);
    // The totals are added as header fields: they are columns of the header dataset, are bound
    // with it, and are switched by the header's enabling as well as by that of their own panel.
    addEdit(tg, 0, 0, u"Dug:"_s, u"dug"_s, true);
    addEdit(tg, 0, 4, u"Potrazivanje:"_s, u"potrazuje"_s, true);
    addEdit(tg, 0, 8, u"Razlika:"_s, u"razlika"_s, true);
    // This finds the totals and not the line's `Dug` because edit() ignores case and looks through
    // the header edits first.
    for (const QString& f : {u"dug"_s, u"potrazuje"_s, u"razlika"_s})
        edit(f)->setFieldReadOnly(true);
    layout->addWidget(totalsPanel);

    // With their height fixed, the three boxes leave the spare vertical room to the lines grid,
    // which is added with a stretch of 1.
    for (QWidget* panel : {headerPanel, linePanel, totalsPanel})
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    linesGrid = ui::recordGrid(u"linesGrid"_s, this);
    linesGrid->setMinimumHeight(140);
    layout->addWidget(linesGrid, 1);
}

// Puts one captioned field on a grid and files it under the header or the line. The lists of edits
// decide which dataset a box is bound to, the lists of controls what the enabling calls switch.
ui::DbLineEdit* TFrame3::addEdit(QGridLayout* grid, int row, int column, const QString& caption,
                                 const QString& field, bool header, const QString& nameField)
{
    const auto [e, name] = contracts::AddFieldEdit(grid, row, column, caption, field, nameField, 3, u"edit_"_s);
    (header ? headerEdits_ : lineEdits_) << e;
    (header ? headerControls_ : lineControls_) << e;
    // The name box is bound and can be found by edit(), but it is not among the controls, so
    // enabling the header or the line leaves it alone.
    if (name)
        (header ? headerEdits_ : lineEdits_) << name;
    return e;
}

// Returns the first edit on the field, ignoring case, header edits before line edits. Both "dug"
// and "Dug" therefore give the totals box and not the line's debit. Null when no box shows the
// field, as with `PASifra` in the standard edition.
ui::DbLineEdit* TFrame3::edit(const QString& field) const
{
    for (ui::DbLineEdit* e : headerEdits_ + lineEdits_)
        if (e->dataField().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

QPushButton* TFrame3::picker(const QString& field) const
{
    return pickers_.value(field);
}

// The fields that identify a journal; HeaderStateChanged lets them be typed only while a new
// header is inserted. An entry is null if its box is missing, so callers test each one.
QList<ui::DbLineEdit*> TFrame3::numberEdits() const
{
    return {edit(u"Datum"_s), edit(u"BrojKnjizenja"_s), edit(u"Broj"_s)};
}

// Points the boxes at the two datasets; it may be called again each time the page is configured.
// The edits are rebound every time, but the grid's model is rebuilt only when the lines dataset is
// another one.
void TFrame3::bind(db::Dataset* header, db::Dataset* lines)
{
    for (ui::DbLineEdit* e : headerEdits_)
        e->setDataSource(header);
    for (ui::DbLineEdit* e : lineEdits_)
        e->setDataSource(lines);
    if (lines_ == lines && linesModel_)
        return;
    lines_ = lines;
    // The selection link belongs to the old model, so it is cut before that model is deleted and a
    // new link is made for the next one.
    QObject::disconnect(linesSelection_);
    delete linesModel_;
    linesModel_ = new ui::DatasetModel(lines, linesGrid);
    ui::showRecords(linesGrid, linesModel_, ui::runGuarded);
    linesSelection_ = ui::keepSelectionOnRecord(linesGrid, linesModel_);
    ui::updateDatasetButtons(linePanel);
    ui::showOnlyColumns(linesGrid, linesModel_,
                        {u"SifraIndir"_s, u"KomNaz"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"FK"_s, u"SP"_s, u"Dug"_s,
                         u"Potrazivanje"_s, u"Opis1"_s});
}

void TFrame3::markRed(QPushButton* a, QPushButton* b, bool red)
{
    contracts::MarkRed(a, b, red);
}

// --- the mode -----------------------------------------------------------------------------

QString JournalMode::book() const
{
    // Every view other than General works on the subsidiary book.
    return view_ == JournalView::General ? kGeneralBook : kSubsidiaryBook;
}

// Builds the frame inside its scroll area and connects it. The frame has to exist before wire(),
// which connects the frame's own buttons.
QWidget* JournalMode::createPage(TUnosAutoriF& form)
{
    // On a small screen the page scrolls; its boxes never shrink below
    // their own height.
    auto* scroll = new QScrollArea(form.NotebookPolja);
    scroll->setObjectName(u"Frame31Scroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget() below gives the frame to the scroll area, which then owns
    // it.
    frame_ = new TFrame3(edition_);
    scroll->setWidget(frame_);
    form.gridMaster->setItemDelegate(new BalanceDelegate(form.gridMaster));
    wire(form);
    return scroll;
}

void JournalMode::wire(TUnosAutoriF& form)
{
    contracts::TUnosAutoriF* f = &form;
    wireEntryButtons(form, *frame_);
    // The form is the context object, so the connections end with it. The handlers also keep
    // `this`, so the mode has to live as long as the form can send clicks.
    auto on = [f](QPushButton* b, std::function<void()> run) {
        QObject::connect(b, &QPushButton::clicked, f, [run = std::move(run)] { ui::runGuarded(run); });
    };
    for (const QString& field : {u"SifraDokumenta"_s, u"SifraIndir"_s, u"SifraKonta"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s,
                                 u"SifProj"_s, u"strEvidRacSifra"_s, u"FK"_s, u"SP"_s, u"VezniDokument"_s})
        if (QPushButton* b = frame_->picker(field))
            on(b, [this, f, field] { Pick(*f, field); });
    on(frame_->changeAccount, [this, f] {
        // Both accounts come from the analytic accounts of the chart.
        const db::ResultSet accounts = AnalyticAccounts(f->podaci());
        QStringList items;
        // The items keep the order of the account rows, so the index chosen from the list is also
        // the row of the account.
        for (const auto& row : accounts.rows)
            items << row[0].toString() + u" - "_s + row[1].toString();
        const std::optional<int> from = ui::prompter().choose(kChangeAccountCaption, u"Stari konto:"_s, items);
        // No value means that the choice was given up; nothing is changed then, and likewise for
        // the second question.
        if (!from || *from < 0 || *from >= items.size())
            return;
        const std::optional<int> to = ui::prompter().choose(kChangeAccountCaption, u"Novi konto:"_s, items);
        if (!to || *to < 0 || *to >= items.size())
            return;
        ChangeAccount(*f, accounts.rows[static_cast<size_t>(*from)][0].toString(),
                      accounts.rows[static_cast<size_t>(*to)][0].toString());
    });
}

// Sets the page up for the current view: positions the direct-user list, decides the layout,
// refreshes and binds the book's datasets, fills the search row and applies the filter. It ends
// with both the header and the line closed to typing, so entry has to be started by a button.
void JournalMode::configure(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    ui::BusyCursor busy;
    // The indirect-user picker lists the active firm's direct user's.
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        const QString code = podaci.konfig.isConnected()
            ? podaci.konfig
                  .scalar(u"select SifraDir from kor where Broj="_s
                          + QString::number(podaci.session().ActiveFirmNumber))
                  .toString()
            : QString();
        direct->locate(u"Sifra"_s, code);
    }
    // Set before showLayout() is reached on either path, since that call reads it. The general
    // book ignores the option.
    linesOnly_ = view_ == JournalView::Subsidiary && option(podaci, u"SamoStavke"_s) == 1;
    if (linesOnly_) {
        configureLinesOnly(form);
        return;
    }
    showLayout(form);
    const bool general = view_ == JournalView::General;
    db::Dataset* header = podaci.dataset(general ? u"MyFinDokumGlavna"_s : u"MyFinDokum"_s);
    db::Dataset* lines = podaci.dataset(general ? u"myFinStavkeGlavna"_s : u"MyFinStavke"_s);
    const QString filter = u"VrstaKnjige="_s + (general ? u"'Glavna'"_s : u"'Pomocna'"_s);
    refreshLookupLists(podaci);
    // Header and lines get the same book filter, so the lines grid cannot show lines of the other
    // book.
    podaci.RefreshIfChanged(*header, filter);
    podaci.RefreshIfChanged(*lines, filter);
    labelColumns(*header, *lines);
    form.setHeaderSource(header);
    form.setLineSource(lines);
    frame_->bind(header, lines);
    ui::showOnlyColumns(form.gridMaster, qobject_cast<ui::DatasetModel*>(form.gridMaster->model()),
                        {u"BrojKnjizenja"_s, u"Broj"_s, u"Datum"_s, u"SifraDokumenta"_s, u"Naziv dokumenta"_s,
                         u"dug"_s, u"potrazuje"_s, u"razlika"_s});
    if (general) {
        form.gridChild->show();
        ui::showOnlyColumns(form.gridChild, qobject_cast<ui::DatasetModel*>(form.gridChild->model()),
                            {u"SifraIndir"_s, u"KomNaz"_s, u"IzF"_s, u"FK"_s, u"Dug"_s, u"Potrazivanje"_s,
                             u"Opis1"_s});
    }
    // The evidence account is the subsidiary ledger's only.
    for (const QString& f : {u"strEvidRacSifra"_s, u"strEvidRacDispl"_s})
        if (ui::DbLineEdit* e = frame_->edit(f))
            e->setVisible(!general);
    if (QPushButton* b = frame_->picker(u"strEvidRacSifra"_s))
        b->setVisible(!general);
    frame_->changeAccount->setVisible(!general && edition_ == core::Edition::ProgramBudget
                                      && option(podaci, u"blnPKChangeKonto"_s) == 1);

    // The filter is built from the texts of the search row, so the row has to be filled first. The
    // null source stands for no particular control: FilterChanged then skips its reactions to a
    // choice and just sets the filter and opens the header.
    fillSearchRow(form);
    FilterChanged(form, nullptr);

    EnableHeaderEditing(form, false);
    EnableItemEditing(form, false);
}

// The subsidiary book without a list of journals: one journal is shown at a time, with its number
// above it and a button to choose another.
void JournalMode::configureLinesOnly(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    refreshLookupLists(podaci);
    // Every journal, the lines of the current one.
    db::Dataset* header = podaci.dataset(u"QFinGla"_s);
    db::Dataset* lines = podaci.dataset(u"QFinStavke"_s);
    // Closing first makes the open run the query again, so journals stored since the last visit
    // are found.
    header->close();
    header->open();
    ShowLinesOfCurrentJournal(podaci);
    labelColumns(*header, *lines);
    form.setHeaderSource(header);
    form.setLineSource(lines);
    frame_->bind(header, lines);
    // The number row is built on the first call only, with `DBEdit4` as the sign that it exists; a
    // later call just rebinds it. Building it again would put a second layout on `Panel9`.
    if (!DBEdit4) {
        auto* row = new QHBoxLayout(form.Panel9);
        row->setContentsMargins(4, 2, 4, 2);
        row->addWidget(new QLabel(u"Broj knjiženja:"_s, form.Panel9));
        DBEdit4 = new ui::DbLineEdit(form.Panel9);
        DBEdit4->setObjectName(u"DBEdit4"_s);
        row->addWidget(DBEdit4);
        SpeedButton1 = ui::formButton(u"SpeedButton1"_s, u"..."_s, form.Panel9);
        SpeedButton1->setToolTip(u"Izbor naloga"_s);
        row->addWidget(SpeedButton1);
        row->addStretch();
        TUnosAutoriF* f = &form;
        QObject::connect(SpeedButton1, &QPushButton::clicked, f,
                         [this, f] { ui::runGuarded([this, f] { SpeedButton1Click(*f); }); });
    }
    DBEdit4->setDataSource(header);
    DBEdit4->setDataField(u"BrojKnjizenja"_s);
    DBEdit4->setFieldReadOnly(true);
    frame_->linesGrid->setMinimumHeight(140);
    frame_->linesGrid->show();
    // The book is not tested here because configure() comes this way only for the subsidiary view.
    frame_->changeAccount->setVisible(edition_ == core::Edition::ProgramBudget
                                      && option(podaci, u"blnPKChangeKonto"_s) == 1);
    // The search row stays hidden; its lists are filled all the same.
    fillSearchRow(form);
    showLayout(form);
    form.showEntryTab();
    // The shown journal's header "Prihvati" leads to its lines.
    EnableHeaderEditing(form, true);
    EnableItemEditing(form, false);
}

void JournalMode::fillSearchRow(TUnosAutoriF& form)
{
    // The search kinds, the journal kinds, the kind shown.
    form.comboFilter->clear();
    form.comboFilter->addItems(JournalSearchKinds(book()));
    form.comboFilter->setCurrentIndex(0);
    // The search starts with the text box; the journal-kind list waits hidden until its search
    // kind is chosen, while `ElEdit1` shows the kind that applies.
    form.editFilter->show();
    form.ComboBox2->hide();
    FillJournalKindCombo(form.podaci(), *form.ComboBox2, QString(), JournalKindIndex);
    form.ElEdit1->show();
    form.ElEdit1->setText(form.ComboBox2->currentText());
}

// Switches between the list-and-entry layout and the lines-only one. `Panel2` and `Panel9` take
// turns, so exactly one of them is meant to show.
void JournalMode::showLayout(TUnosAutoriF& form)
{
    const bool one = linesOnly_;
    form.navigator->setVisible(!one);
    form.navigator->setEnabled(!one);
    form.buttonIzmeni->setVisible(!one);
    form.buttonIzmeni->setEnabled(!one);
    form.Panel2->setVisible(!one);
    form.Panel9->setVisible(one);
    form.setListTabVisible(!one);
    // The lines-only layout shows no due date, linking document or evidence account.
    for (const QString& field : {u"DatumValute"_s, u"VezniDokument"_s, u"strEvidRacSifra"_s, u"strEvidRacDispl"_s})
        if (ui::DbLineEdit* e = frame_->edit(field))
            e->setVisible(!one);
    for (const QString& field : {u"VezniDokument"_s, u"strEvidRacSifra"_s})
        if (QPushButton* b = frame_->picker(field))
            b->setVisible(!one);
    // Novi may have hidden the line box in the lines-only layout, so the full layout brings it
    // back.
    if (!one)
        frame_->linePanel->show();
}

void JournalMode::SpeedButton1Click(TUnosAutoriF& form)
{
    // Another journal cannot be chosen while a header or a line is still being edited, since
    // moving the header would leave that entry behind. Nothing happens either when no chooser has
    // been set.
    if (busyDataset(form.goreS()) || busyDataset(form.UniverDS()) || !chooseJournal)
        return;
    chooseJournal(form, u"& "_s + form.caption());
    // QFinGla stands on the chosen journal: its lines.
    ShowLinesOfCurrentJournal(form.podaci());
    frame_->linesGrid->show();
}

// Starts a new journal. The header is put into the Insert state, the one in which
// HeaderStateChanged makes the date and both numbers writable; the form's buttons are then closed
// and the header box opened.
void JournalMode::Novi(TUnosAutoriF& form)
{
    ui::BusyCursor busy;
    form.goreS()->insert();
    EnableBrowseControls(form, false);
    EnableHeaderEditing(form, true);
    if (linesOnly_) {
        // The new journal has no lines until its header is stored.
        frame_->linePanel->hide();
        frame_->linesGrid->hide();
    } else {
        EnableItemEditing(form, false);
    }
    form.showEntryTab();
    if (ui::DbLineEdit* e = frame_->edit(u"Datum"_s))
        e->setFocus();
}

void JournalMode::Obrisi(TUnosAutoriF& form)
{
    db::Dataset* header = form.goreS();
    // In the general book a journal that carries a request number in `BrZahteva` is refused with a
    // message, before the question about deleting is asked. The subsidiary book does not make this
    // test.
    if (view_ == JournalView::General && header && header->active() && !header->isEmpty()
        && !header->field(u"BrZahteva"_s).asString().isEmpty()) {
        shell::ShowCodedMessage(2086, u"Greska"_s, shell::CodedOk);
        return;
    }
    contracts::DeleteAfterQuestion(header);
    // Deleting may leave the header on another journal, so the lines are loaded for whichever one
    // is current now. This also runs when the question was answered with no.
    if (linesOnly_)
        ShowLinesOfCurrentJournal(form.podaci());
}

void JournalMode::Print(TUnosAutoriF& form)
{
    if (!printJournal)
        return;
    db::Dataset* header = form.goreS();
    // Stays without a value when there is no current journal; the print handler is still called
    // and receives the empty number.
    std::optional<qint64> number;
    if (header && header->active() && !header->isEmpty())
        number = header->field(u"BrojKnjizenja"_s).asInteger();
    printJournal(form, book(), number);
}

// Answers a change in the search row, then builds the filter from all of it. Choosing "Vrsta
// promene" swaps the text box for the kind list. Choosing a kind there remembers its index,
// reports it, shows its text in `ElEdit1`, brings the text box back and returns the search kind to
// the first entry.
void JournalMode::FilterChanged(TUnosAutoriF& form, QObject* source)
{
    db::Dataset* header = form.goreS();
    if (!header)
        return;
    if (source == form.comboFilter) {
        // "Vrsta promene": the journal-kind list takes the place of the search text.
        const bool byKind = form.comboFilter->currentText() == kSearchByJournalKind;
        form.editFilter->setVisible(!byKind);
        form.ComboBox2->setVisible(byKind);
    }
    if (source == form.ComboBox2) {
        JournalKindIndex = form.ComboBox2->currentIndex();
        if (kindChosen)
            kindChosen(JournalKindIndex);
        form.ElEdit1->setText(form.ComboBox2->currentText());
        form.ComboBox2->hide();
        form.editFilter->show();
        // The first entry is selected again so that the list of search kinds agrees with the text
        // box that has just come back.
        form.comboFilter->setCurrentIndex(0);
    }
    JournalSearch s;
    s.book = book();
    // Read from the kind list even while it is hidden, so a kind chosen earlier keeps narrowing
    // the journals together with the text typed afterwards.
    s.kindCode = JournalKindCode(form.ComboBox2->currentText());
    s.searchKind = form.comboFilter->currentText();
    s.text = form.editFilter->text();
    header->setFilter(JournalFilter(form.podaci().budzet, s));
    if (!header->active())
        header->open();
}

void JournalMode::PictureClicked(TUnosAutoriF& form)
{
    form.mainWindow().SkraceniceExecute();
}

void JournalMode::EnableBrowseControls(TUnosAutoriF& form, bool flag)
{
    // The form's buttons wait while a journal is entered, so that a second
    // "Novi" never stores a header that was not checked.
    form.Panel1->setEnabled(flag);
}

// The header controls include the three totals boxes, the document picker and the change-account
// button, so these open and close with the header fields.
void JournalMode::EnableHeaderEditing(TUnosAutoriF&, bool flag)
{
    for (QWidget* w : frame_->headerControls())
        w->setEnabled(flag);
}

// Opens or closes line entry as a whole, buttons included. Other handlers read `lineAccept` and
// `lineBack` being enabled as the sign that the lines are being entered, so this is the call that
// starts and ends that stage.
void JournalMode::EnableItemEditing(TUnosAutoriF&, bool flag)
{
    for (QWidget* w : frame_->lineControls())
        w->setEnabled(flag);
    frame_->totalsPanel->setEnabled(flag);
}

void JournalMode::HeaderStateChanged(TUnosAutoriF& form, bool)
{
    keepSearchClosedInLines(form);
    // The date and the two numbers can be typed only for a journal not stored yet; once the header
    // has left the Insert state they are read-only.
    const bool inserting = form.goreS() && form.goreS()->state() == db::Dataset::State::Insert;
    for (ui::DbLineEdit* e : frame_->numberEdits())
        if (e)
            e->setFieldReadOnly(!inserting);
    frame_->lineNavigator->setEnabled(!busyDataset(form.UniverDS()));
}

void JournalMode::LineStateChanged(TUnosAutoriF& form, bool free)
{
    keepSearchClosedInLines(form);
    // A free dataset is not enough: `lineAccept` is enabled only in the line stage, so this keeps
    // "Novi" closed while the header is still being entered.
    frame_->lineNew->setEnabled(free && frame_->lineAccept->isEnabled());
    // The grid and the navigator are closed during an edit so that the current record cannot be
    // moved from under a half-entered line.
    frame_->linesGrid->setEnabled(free);
    frame_->lineNavigator->setEnabled(free);
}

void JournalMode::keepSearchClosedInLines(TUnosAutoriF& form)
{
    // While the lines of a journal are entered the list stays on it.
    if (frame_->lineBack->isEnabled()) {
        form.Panel2->setEnabled(false);
        form.Panel1->setEnabled(false);
    }
}

// Paints the accept and cancel buttons of the unfinished part red, to show which of the two still
// needs a decision.
void JournalMode::MarkUnfinished(TUnosAutoriF&, bool header)
{
    if (header)
        TFrame3::markRed(frame_->headerAccept, frame_->headerCancel, true);
    else
        TFrame3::markRed(frame_->lineAccept, frame_->lineCancel, true);
}

void JournalMode::Closing(TUnosAutoriF& form)
{
    form.ComboBox2->setCurrentIndex(0);
}

void JournalMode::resetColours()
{
    TFrame3::markRed(frame_->headerAccept, frame_->headerCancel, false);
    TFrame3::markRed(frame_->lineAccept, frame_->lineCancel, false);
}

// --- the page's buttons ----------------------------------------------------------------------

void JournalMode::HeaderAccept(TUnosAutoriF& form)
{
    // The header is checked, stored if it is being edited, and then the page moves on to the
    // lines. A refused check or a failed post returns before any panel is switched, so the header
    // stays open for correction.
    db::Dataset* header = form.goreS();
    if (!header)
        return;
    // The check also runs for a stored header that is not being edited. Such a journal skips the
    // post below and goes straight to its lines, which is how more lines are added to it.
    if (!CheckJournalHeader(HeaderEntryOf(*header), form.podaci().session().ActiveYear))
        return;
    {
        // The inner block ends the busy cursor before the page is switched over.
        ui::BusyCursor busy;
        resetColours();
        if (busyDataset(header) && !shell::PostWithRecovery(*header))
            return;
    }
    // The state is looked at once more after the post: a header still being edited must not lead
    // to the line stage.
    if (busyDataset(header))
        return;
    if (linesOnly_) {
        // The stored journal's lines.
        ShowLinesOfCurrentJournal(form.podaci());
        frame_->linesGrid->show();
    }
    // The search and the form's buttons wait until the lines are left.
    form.Panel2->setEnabled(false);
    form.Panel1->setEnabled(false);
    // The lines-only layout leaves the header box enabled, as configureLinesOnly() set it, because
    // there is no list from which to open it again.
    if (!linesOnly_) {
        EnableBrowseControls(form, false);
        EnableHeaderEditing(form, false);
    }
    EnableItemEditing(form, true);
    frame_->linePanel->show();
    // Focus is given last, since a disabled or hidden button cannot take it.
    frame_->lineNew->setFocus();
}

// Drops an unfinished header and opens the form's buttons again. With nothing being edited, only
// the colours and the enabling change.
void JournalMode::HeaderCancel(TUnosAutoriF& form)
{
    resetColours();
    db::Dataset* header = form.goreS();
    if (busyDataset(header)) {
        header->cancel();
        // Novi hides the line box and the grid in the lines-only layout; once the new header is
        // dropped, the earlier journal's lines can be seen again.
        frame_->linePanel->show();
        if (linesOnly_)
            frame_->linesGrid->show();
    }
    EnableBrowseControls(form, true);
    if (!linesOnly_)
        EnableHeaderEditing(form, false);
}

void JournalMode::LineNew(TUnosAutoriF& form)
{
    form.UniverDS()->insert();
    if (ui::DbLineEdit* e = frame_->edit(u"SifraIndir"_s))
        e->setFocus();
}

void JournalMode::LineDelete(TUnosAutoriF& form)
{
    contracts::DeleteAfterQuestion(form.UniverDS());
}

void JournalMode::LineAccept(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    // With no line in entry there is nothing to store, so the checks and their messages are
    // skipped.
    if (!lines || !busyDataset(lines))
        return;
    if (!CheckJournalLine(LineEntryOf(form.podaci(), *lines), book(), edition_))
        return;
    // A refused check or post leaves the line as typed and keeps any red marks, so that it can be
    // corrected and accepted again.
    if (!shell::PostWithRecovery(*lines))
        return;
    TFrame3::markRed(frame_->lineAccept, frame_->lineCancel, false);
    // Puts the user on "Novi", ready to enter the next line from the keyboard.
    frame_->lineNew->setFocus();
}

void JournalMode::LineCancel(TUnosAutoriF& form)
{
    TFrame3::markRed(frame_->lineAccept, frame_->lineCancel, false);
    if (db::Dataset* lines = form.UniverDS(); busyDataset(lines))
        lines->cancel();
}

// Ends the line stage and gives the search and the form's buttons back. The line entry is closed
// before the panels are opened for good, because keepSearchClosedInLines() shuts them again for as
// long as `lineBack` is enabled.
void JournalMode::LineBack(TUnosAutoriF& form)
{
    // An unfinished line has to be accepted or cancelled first; its two buttons turn red and the
    // page stays in the line stage.
    if (busyDataset(form.UniverDS())) {
        TFrame3::markRed(frame_->lineAccept, frame_->lineCancel, true);
        return;
    }
    EnableBrowseControls(form, true);
    EnableItemEditing(form, false);
    resetColours();
    form.Panel2->setEnabled(true);
    form.Panel1->setEnabled(true);
}

// Opens the code list that belongs to the field and lets the choice go into the current header or
// line. The pickers are built for each press and wired with the main window's edition policy.
// `SifraDokumenta` is the one field here that belongs to the header.
void JournalMode::Pick(TUnosAutoriF& form, const QString& field)
{
    shell::TPodaciF& podaci = form.podaci();
    codelists::ClassificationPickers pickers(podaci);
    codelists::WireClassificationPickers(pickers, podaci, form.mainWindow().policy());
    db::Dataset* lines = form.UniverDS();
    db::Dataset* header = form.goreS();
    if (!lines || !header)
        return;
    if (field == u"SifraDokumenta"_s) {
        pickers.pickSingle(*header,
                           codelists::CodeListPickRequest(u"Vrste promena u glavnoj knjizi"_s, u"MyGlKnjDok"_s,
                                                          u"promena u finan"_s),
                           u"Sifrarnik='Dokument glavna knjige'"_s, field);
    } else if (field == u"SifraIndir"_s) {
        pickers.pickMasterDetail(*lines, u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s, field,
                                 u"sifraDir"_s);
    } else if (field == u"SifraKonta"_s) {
        // The economic sub-code belongs to an account, so a newly chosen account empties it. If
        // nothing was picked, the old pair stays as it was.
        if (pickers.pickSingle(*lines, codelists::AccountPickRequest(u"konta u UnosAut"_s), {}, field))
            lines->field(u"PEK"_s).setValue(QString());
    } else if (field == u"PEK"_s) {
        pickers.pickMasterDetail(*lines, u"Popis podsifri ekonomskih klasifikacija"_s, u"PEK u stavke"_s, field,
                                 u"SifraKonta"_s);
    } else if (field == u"IzF"_s) {
        // The sub-source depends on the source in the same way: a new source empties `PIF`, which
        // then has to be picked from that source's own list.
        if (pickers.pickSingle(
                *lines, codelists::CodeListPickRequest(u"Popis izvora finansiranja"_s, u"MyIzvoriFinan"_s, u"IF u stavke"_s),
                u"Sifrarnik='Izvori finansiranja'"_s, field))
            lines->field(u"PIF"_s).setValue(QString());
    } else if (field == u"PIF"_s) {
        pickers.pickMasterDetail(*lines, u"Popis podsifri izvora finansiranja"_s, u"PIF u stavke"_s, field, u"IzF"_s);
    } else if (field == u"SifProj"_s) {
        pickers.PickAnalytics(*lines, field);
    } else if (field == u"strEvidRacSifra"_s) {
        pickers.pickSingle(*lines,
                           codelists::CodeListPickRequest(u"Popis evidencionih racuna"_s, u"EvidencioniRacuni"_s,
                                                          u"evidRac u finan"_s),
                           u"Sifrarnik='Evidencioni racuni'"_s, field);
    } else if (field == u"VezniDokument"_s) {
        const QString account = lines->field(u"SifraKonta"_s).asString();
        const QString analytics = lines->field(u"SifProj"_s).asString();
        // Open items are looked up by account and analytic together, so without either of them
        // there is no list to offer.
        if (account.isEmpty() || analytics.isEmpty()) {
            ui::showMessage(u"Morate uneti sifru ekonomske klasifikacije i analitiku."_s);
            return;
        }
        // Prepared before the list is shown, since `qOtvoreneStavke` has to hold the items of this
        // book, account and analytic by then.
        PrepareOpenItems(podaci, book(), account, analytics);
        codelists::Univer1PickRequest r
            = codelists::CodeListPickRequest(u"Popis otvorenih stavki"_s, u"qOtvoreneStavke"_s, u"otv stavke u fin"_s);
        r.searchColumns.clear();
        // After a pick the open item's details are taken over from the list dataset into the line,
        // beyond the one field the picker fills; giving up the list leaves the line unchanged.
        if (pickers.pickSingle(*lines, r, {}, field))
            TakeOpenItem(*lines, *podaci.dataset(u"qOtvoreneStavke"_s));
    } else if (field == u"FK"_s) {
        pickers.PickFunctionalClass(*lines);
    } else if (field == u"SP"_s) {
        pickers.PickProjectCode(*lines);
    }
}

db::ResultSet AnalyticAccounts(shell::TPodaciF& podaci)
{
    podaci.budzet.ensureConnected();
    // Callers read the columns by position, code first and name second, and show the rows in this
    // order, so the select list and the sort are part of what they rely on.
    return podaci.budzet.query(u"select konto, naziv from konta where TipKonta='analiticki' order by konto"_s);
}

// Moves the lines of the shown journal from one account to another. With 411100 as `from` and
// 411200 as `to`, lines on 411100, 421000 and 411100 end as 411200, 421000 and 411200. The
// comparison is on the whole code, so an account that merely begins with the same digits is left
// alone.
void JournalMode::ChangeAccount(TUnosAutoriF& form, const QString& from, const QString& to)
{
    db::Dataset* lines = form.UniverDS();
    if (!lines || !lines->active())
        return;
    // A line on an account the chart does not hold would lose its account:
    // refused before any line is touched.
    shell::TPodaciF& podaci = form.podaci();
    podaci.budzet.ensureConnected();
    if (podaci.budzet
            .scalar(u"select count(*) from konta where TipKonta='analiticki' and konto="_s + db::sql::text(to))
            .toLongLong()
        == 0) {
        ui::showMessage(kUnknownAnalyticAccount.arg(to));
        return;
    }
    for (lines->first(); !lines->eof(); lines->next()) {
        if (lines->field(u"SifraKonta"_s).asString() != from)
            continue;
        // Each line is edited and posted on its own before the walk moves on. A failed post stops
        // it there: lines already posted keep the new account and the remaining ones keep the old.
        lines->edit();
        lines->field(u"SifraKonta"_s).setValue(to);
        if (!shell::PostWithRecovery(*lines))
            return;
    }
}

} // namespace ledger
