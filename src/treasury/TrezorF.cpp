/*
 * Runs the window in which requests are gathered into an export document and written to a Treasury
 * file. The upper grid lists the export documents, the middle shows either the requests of the
 * current document or a tree of requests to tick, and the lower pane shows the text of the
 * exported file. One link drives the work, and its caption is the window's state: choose, then
 * export, or empty for a document that already has a file. OpenTreasuryExchange checks access and
 * creates the window, whose kind, commitments or payments, stays fixed and selects datasets,
 * tables, tree and export routine.
 */
#include "treasury/TrezorF.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "edition/EditionPolicy.h"
#include "requests/data/DraftSession.h"
#include "requests/data/ExportLog.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/CommitmentExport.h"
#include "treasury/ExportOptionsDialog.h"
#include "treasury/PaymentExport.h"
#include "treasury/RequestForms.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// A flat push button with a hand cursor, so it looks like a link but keeps the button's clicked
// signal. The parent owns it; the caller connects it.
QPushButton* link(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

/// The titles of the columns a grid shows of a log dataset.
void titleColumns(db::Dataset& dataset, std::initializer_list<std::pair<QString, QString>> titles)
{
    for (const auto& [field, title] : titles)
        if (db::Field* f = dataset.findField(field))
            f->setDisplayLabel(title);
}

// Formats amounts for the request tree on screen. It goes through core::Money::fromAmount and not
// through TreasuryAmount, which holds the rounding rule of the files.
QString money(double amount)
{
    return core::Money::fromAmount(amount).text();
}

} // namespace

// The order matters: the datasets are found and refreshed first, then build makes the widgets on
// top of them, and the signals are connected last. dsGlaDataChange uses Label2, Stack and
// WebBrowser1, so it must not run before build has finished.
TfrmBrenvik_Trezor::TfrmBrenvik_Trezor(shell::TPodaciF& podaci, core::Edition edition, ExportLog kind,
                                       QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
    , edition_(edition)
    , kind_(kind)
{
    setObjectName(u"frmBrenvik_Trezor"_s);
    ExportKind = kind == ExportLog::Commitments ? u"Obaveza"_s : u"Placanje"_s;
    const bool commitments = kind == ExportLog::Commitments;
    header_ = &podaci.requiredDataset(commitments ? u"tabEksport_Obaveza"_s : u"tabEksport_Placanje"_s);
    items_ = &podaci.requiredDataset(commitments ? u"tabEksport_ObavezaStavke"_s : u"tabEksport_PlacanjeStavke"_s);
    podaci.RefreshIfChanged(*header_);
    podaci.RefreshIfChanged(*items_);
    build();
    // Moving to another row, reloading the rows and changing the record all lead to the same
    // update of link and file text. Passing this as context ends the connections with the window,
    // since the datasets come from the data module and are not deleted here.
    connect(header_, &db::Dataset::scrolled, this, [this] { dsGlaDataChange(); });
    connect(header_, &db::Dataset::rowsReset, this, [this] { dsGlaDataChange(); });
    connect(header_, &db::Dataset::recordChanged, this, [this] { dsGlaDataChange(); });
    dsGlaDataChange();
}

TfrmBrenvik_Trezor::~TfrmBrenvik_Trezor() = default;

// Makes one request tree with multiple selection and the shared context menu. pmRequests is read
// when the menu is asked for, not when the tree is made, so the menu only has to exist by the
// first right click. The position arrives in viewport coordinates and is mapped from there.
QTreeWidget* TfrmBrenvik_Trezor::requestTree(const QString& name, const QStringList& titles)
{
    auto* tree = new QTreeWidget(this);
    tree->setObjectName(name);
    tree->setColumnCount(static_cast<int>(titles.size()));
    tree->setHeaderLabels(titles);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setRootIsDecorated(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { pmRequests->popup(tree->viewport()->mapToGlobal(at)); });
    return tree;
}

// Builds the window from top to bottom: title row, export documents, link bar, the stack of
// request views and the file text. It runs once, from the constructor, after kind_, header_ and
// items_ are set, because titles, columns and object names depend on them.
void TfrmBrenvik_Trezor::build()
{
    const bool commitments = kind_ == ExportLog::Commitments;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* title = new QWidget(this);
    title->setObjectName(u"Panel3"_s);
    auto* titleRow = new QHBoxLayout(title);
    Label18 = new QLabel(u"Elektronska razmena podataka"_s, title);
    Label18->setObjectName(u"Label18"_s);
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    Label19 = link(u"Label19"_s, u"| Izlaz"_s, title);
    Button1 = new QPushButton(title);
    Button1->setObjectName(u"Button1"_s);
    Button1->setVisible(false);
    titleRow->addWidget(Label18);
    titleRow->addStretch();
    titleRow->addWidget(Label19);
    root->addWidget(title);
    connect(Label19, &QPushButton::clicked, this, [this] { Label19Click(); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* p1 = new QVBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    titleColumns(*header_, {{u"intRB"_s, u"Redni broj"_s},
                            {u"dattimCreated"_s, u"Datum kreiranja"_s},
                            {u"dattimDocument"_s, u"Datum dokumenta"_s},
                            {u"strDir"_s, u"Folder"_s},
                            {u"strFileName"_s, u"Naziv fajla"_s},
                            {u"intRBDan"_s, u"Redni broj u toku dana"_s}});
    cxGrid2 = ui::recordGrid(u"cxGrid2"_s, Panel1);
    headerModel_ = new ui::DatasetModel(header_, this);
    ui::showRecords(cxGrid2, headerModel_, ui::runGuarded);
    ui::keepSelectionOnRecord(cxGrid2, headerModel_);
    ui::showOnlyColumns(cxGrid2, headerModel_,
                        {u"intRB"_s, u"dattimCreated"_s, u"dattimDocument"_s, u"strDir"_s, u"strFileName"_s,
                         u"intRBDan"_s});
    NewItemRow = link(u"NewItemRow"_s, u"Kliknite ovde da unesete novi dokument za eksport"_s, Panel1);
    auto* nav = new ui::DbNavigator(u"Navigator"_s, Panel1, [this] { return header_; }, ui::runGuarded);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(NewItemRow);
    navRow->addStretch();
    navRow->addWidget(nav);
    p1->addWidget(cxGrid2);
    p1->addLayout(navRow);
    root->addWidget(Panel1, 2);
    connect(NewItemRow, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { NewExportClick(); }); });

    auto* bar = new QWidget(this);
    bar->setObjectName(u"Panel2"_s);
    auto* barRow = new QHBoxLayout(bar);
    Label1 = new QLabel(u"Zahtevi koji su u okviru ovog dokumenta"_s, bar);
    Label1->setFont(bold);
    // The caption is compared as text in Label2Click and dsGlaDataChange, so it must always be one
    // of the three caption functions; with any other text a click would do nothing.
    Label2 = link(u"Label2"_s, chooseCaption(), bar);
    Label3 = link(u"Label3"_s, u"| Obrišite zahteve"_s, bar);
    Label3->setVisible(false);
    barRow->addWidget(Label1);
    barRow->addStretch();
    barRow->addWidget(Label2);
    barRow->addWidget(Label3);
    root->addWidget(bar);
    connect(Label2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Label2Click(); }); });

    Stack = new QStackedWidget(this);
    Panel4 = new QWidget(Stack);
    Panel4->setObjectName(u"Panel4"_s);
    auto* p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    titleColumns(*items_, {{u"intRB"_s, u"Redni broj"_s},
                           {u"strSifraZahteva"_s, u"Broj zahteva"_s},
                           {u"blnHitno"_s, u"Hitno"_s},
                           {u"dattimCreated"_s, u"Datum kreiranja"_s},
                           {u"dattimDokument"_s, u"Datum dospeca"_s}});
    cxGrid3 = ui::recordGrid(u"cxGrid3"_s, Panel4);
    itemModel_ = new ui::DatasetModel(items_, this);
    ui::showRecords(cxGrid3, itemModel_, ui::runGuarded);
    ui::showOnlyColumns(cxGrid3, itemModel_,
                        commitments ? QStringList{u"intRB"_s, u"strSifraZahteva"_s, u"blnHitno"_s,
                                                  u"dattimCreated"_s, u"dattimDokument"_s}
                                    : QStringList{u"intRB"_s, u"strSifraZahteva"_s});
    p4->addWidget(cxGrid3);
    pmTrezorStavke = new QMenu(this);
    pmTrezorStavke->setObjectName(u"pmTrezorStavke"_s);
    Ispisobrasca1 = pmTrezorStavke->addAction(u"Ispis obrasca"_s);
    Ispisobrasca1->setObjectName(u"Ispisobrasca1"_s);
    Ispisobrasca1->setShortcut(QKeySequence(Qt::Key_F10));
    // With this context F10 works only while the grid or one of its children has the focus, and
    // adding the action to the grid is what ties the shortcut to it.
    Ispisobrasca1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    cxGrid3->addAction(Ispisobrasca1);
    cxGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid3, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTrezorStavke->popup(cxGrid3->viewport()->mapToGlobal(at)); });
    connect(Ispisobrasca1, &QAction::triggered, this, [this] { ui::runGuarded([this] { Ispisobrasca1Click(); }); });

    pmRequests = new QMenu(this);
    // The menu and its three actions do the same for both kinds; only the object names differ.
    pmRequests->setObjectName(commitments ? u"pmObaveze"_s : u"pmPlac"_s);
    QAction* tick = pmRequests->addAction(u"Cekiraj selektovane zahteve"_s);
    tick->setObjectName(commitments ? u"ekirajselektovanezahteve1"_s : u"MenuItem1"_s);
    QAction* all = pmRequests->addAction(u"Dodeli status svim zahtevima [CEKIRAN]"_s);
    all->setObjectName(commitments ? u"DodelistatussvimzahtevimaEKIRAN1"_s : u"DodelistatussvimzahtevimaEKIRAN2"_s);
    QAction* none = pmRequests->addAction(u"Dodeli status svim zahtevima [NIJE CEKIRAN]"_s);
    none->setObjectName(commitments ? u"Dodelistatussvimzahtevimanijeekiran1"_s : u"MenuItem2"_s);
    connect(tick, &QAction::triggered, this, [this] { TickSelected(); });
    connect(all, &QAction::triggered, this, [this] { TickAll(true); });
    connect(none, &QAction::triggered, this, [this] { TickAll(false); });

    // Column n of each tree takes column n of the matching query in ReloadRequests, with the check
    // box in place of the record key in column 0. The two trees order their columns differently,
    // but the amount is column 6 in both. A column moved here must move in the query too.
    cxGrid1 = requestTree(u"cxGrid1"_s, {u"Izaberi"_s, u"Broj zahteva"_s, u"Primalac"_s, u"Broj dokumenta"_s,
                                         u"Tip dokumenta"_s, u"Podtip dokumenta"_s, u"Iznos"_s, u"Račun"_s,
                                         u"PIB"_s});
    cxGrid4 = requestTree(u"cxGrid4"_s, {u"Izaberi"_s, u"Komitent"_s, u"Broj zahteva"_s, u"Broj dokumenta"_s,
                                         u"Tip dokumenta"_s, u"Podtip dokumenta"_s, u"Iznos"_s,
                                         u"Račun komitenta"_s, u"Mali iznosi"_s});
    // The first page added to a stacked widget becomes the current one, so the window opens on the
    // document's requests. Both trees are added for either kind, and requests() picks the one in
    // use.
    Stack->addWidget(Panel4);
    Stack->addWidget(cxGrid1);
    Stack->addWidget(cxGrid4);
    root->addWidget(Stack, 3);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(u"Panel5"_s);
    auto* p5 = new QVBoxLayout(bottom);
    p5->setContentsMargins(0, 0, 0, 0);
    Label4 = new QLabel(u"Eksportovani XML fajl"_s, bottom);
    Label4->setFont(bold);
    WebBrowser1 = new QPlainTextEdit(bottom);
    WebBrowser1->setObjectName(u"WebBrowser1"_s);
    WebBrowser1->setReadOnly(true);
    WebBrowser1->setLineWrapMode(QPlainTextEdit::NoWrap);
    p5->addWidget(Label4);
    p5->addWidget(WebBrowser1);
    root->addWidget(bottom, 3);
}

// The single place that maps the kind to its tree; loading, ticking and reading the ticks go
// through it and so work on the same one.
QTreeWidget* TfrmBrenvik_Trezor::requests() const
{
    return kind_ == ExportLog::Commitments ? cxGrid1 : cxGrid4;
}

void TfrmBrenvik_Trezor::Label19Click()
{
    // When the window sits directly in an MDI frame the frame is closed; otherwise the widget
    // closes itself.
    if (QWidget* w = parentWidget(); w && qobject_cast<QMdiSubWindow*>(w))
        w->close();
    else
        close();
}

void TfrmBrenvik_Trezor::NewExportClick()
{
    // Panel1 is disabled while requests are being chosen, and a new document must not replace the
    // current one during that time.
    if (!Panel1->isEnabled())
        return;
    // The new row is only in insert state here. Label2Click posts it when the user goes on to
    // choose requests.
    header_->append();
    dsGlaDataChange();
}

// Brings the link and the file text in line with the current export document. A document with a
// file name shows its file and offers to empty it; one without a name offers to choose requests.
void TfrmBrenvik_Trezor::dsGlaDataChange()
{
    // Without this return a dataset signal during the choice would put back the choose caption,
    // and the next click would reload the tree and lose the ticks. browse() gets past the test
    // because it changes the page and the caption first.
    if (Label2->text() == exportCaption() && Stack->currentWidget() != Panel4)
        return; // choosing requests: the link stays until the export has run
    // An insert can be under way while the dataset still counts as empty, so the state is tested
    // as well.
    Label2->setVisible(!header_->isEmpty() || header_->state() == db::Dataset::State::Insert);
    // The field is read only when there is a current row; otherwise the empty name leads to the
    // branch without a file.
    const QString name = header_->active() && !header_->isEmpty() ? header_->field(u"strFileName"_s).asString()
                                                                   : QString();
    if (!name.isEmpty()) {
        // Folder and name are joined as they are, so strDir must end with a separator: "C:\Izvoz\"
        // and "a.xml" give C:/Izvoz/a.xml on Windows.
        const QString path = QDir::fromNativeSeparators(header_->field(u"strDir"_s).asString() + name);
        QFile file(path);
        // The bytes are decoded as code page 1250. A file that cannot be opened leaves the pane
        // blank, but the link still offers emptying because the row has a name.
        WebBrowser1->setPlainText(file.open(QIODevice::ReadOnly) ? core::fromCp1250(file.readAll()) : QString());
        Label2->setText(emptyCaption());
    } else {
        WebBrowser1->clear();
        Label2->setText(chooseCaption());
    }
}

// Fills the tree anew with the requests whose blnTrezor is 0, each with its lines as children.
// Clearing the tree drops earlier ticks, so every choice starts with nothing ticked.
void TfrmBrenvik_Trezor::ReloadRequests()
{
    const bool commitments = kind_ == ExportLog::Commitments;
    QTreeWidget* tree = requests();
    tree->clear();
    // For commitments the recipient is Naziv, or first and last name when Naziv is null or empty:
    // null, "Ana" and null give "Ana" after trimming. The subquery joins only the lowest Record
    // among the rows that share a code. Both queries order by the request's Record.
    const QString heads = commitments
        ? u"select g.Record, g.BrojZahteva, coalesce(nullif(z.Naziv, ''), trim(concat(coalesce(z.Ime, ''), ' ', "
          "coalesce(z.Prezime, '')))), g.BrojDok, g.strDocType, g.strDocSubType, g.Iznos, g.RacunKomitenta, z.PIB "
          "from priloggla5 g left join zaposleni z on z.Sifra=g.SifraKomitenta and z.Record=(select min(Record) from "
          "zaposleni where Sifra=g.SifraKomitenta) where g.blnTrezor=0 order by g.Record"_s
        : u"select g.Record, g.SifraKomitenta, g.BrojZahteva, g.BrojDok, g.strDocType, g.strDocSubType, g.Iznos, "
          "g.RacunKomitenta, if(g.blnDocPettyCash=1, 'Da', 'Ne') from priloggla g where g.blnTrezor=0 "
          "order by g.Record"_s;
    const db::ResultSet rs = podaci_.budzet.query(heads);
    const QString lineTable = commitments ? u"prilogstavke5"_s : u"prilogstavke"_s;
    for (size_t r = 0; r < rs.rows.size(); ++r) {
        auto* item = new QTreeWidgetItem(tree);
        // The record key is kept behind the check box column; tickedRequests reads it back from
        // the same role.
        item->setData(0, Qt::UserRole, rs.rows[r][0]);
        item->setCheckState(0, Qt::Unchecked);
        // Starts at 1 because column 0 holds the key. Column 6 is the amount and is formatted as
        // money; the rest are shown as text.
        for (int c = 1; c < static_cast<int>(rs.rows[r].size()); ++c)
            item->setText(c, c == 6 ? money(rs.rows[r][c].toDouble()) : CellText(rs, r, c));
        for (const RequestLine& l : ReadRequestLines(podaci_.budzet, lineTable, rs.rows[r][0].toLongLong())) {
            // Lines get no check state and so no check box; a request is exported whole. Payment
            // lines leave column 2 empty, and the classification codes share column 3 with their
            // order given in the tooltip.
            auto* line = new QTreeWidgetItem(item);
            line->setText(1, l.ordinal);
            line->setText(2, commitments ? l.paymentDay : QString());
            line->setText(3, QStringList{l.ek, l.pek, l.fk, l.izf, l.pif, l.sp}.join(u" / "_s));
            line->setText(6, money(l.amount));
            line->setToolTip(3, u"EK / PEK / FK / IzF / PIF / SP"_s);
        }
    }
    for (int c = 0; c < tree->columnCount(); ++c)
        tree->resizeColumnToContents(c);
}

// Ticks the selected requests and leaves existing ticks alone. A selected line has a parent and is
// skipped, so selecting a line does not tick its request.
void TfrmBrenvik_Trezor::TickSelected()
{
    for (QTreeWidgetItem* item : requests()->selectedItems())
        if (!item->parent())
            item->setCheckState(0, Qt::Checked);
}

void TfrmBrenvik_Trezor::TickAll(bool ticked)
{
    QTreeWidget* tree = requests();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Collects the keys of the ticked requests in tree order, which is the order of the query. The
// list is empty when nothing is ticked.
QList<qint64> TfrmBrenvik_Trezor::tickedRequests() const
{
    QList<qint64> out;
    QTreeWidget* tree = requests();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << tree->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    return out;
}

// Leaves the choosing state, whether the export ran, was refused or was cancelled. Page and
// caption are set before the call to dsGlaDataChange, whose first test would otherwise return
// early; that call then picks the caption that fits the current document.
void TfrmBrenvik_Trezor::browse()
{
    Stack->setCurrentWidget(Panel4);
    Label19->setEnabled(true);
    Panel1->setEnabled(true);
    Label2->setText(chooseCaption());
    dsGlaDataChange();
}

// Carries out the step named by the link's caption. Choosing opens the tree, exporting runs the
// export, and emptying clears the file of a finished document.
void TfrmBrenvik_Trezor::Label2Click()
{
    const QString caption = Label2->text();
    if (caption == chooseCaption()) {
        // A document still being inserted or edited is posted first, so that it is stored before
        // requests are chosen for it. If no document exists after that, there is nothing to export
        // into.
        if (header_->state() != db::Dataset::State::Browse)
            header_->post();
        if (header_->isEmpty())
            return;
        ReloadRequests();
        Stack->setCurrentWidget(requests());
        // Leaving the window and moving to another document are blocked during the choice.
        // runExport reads the current document only later, so the row must stay the same until
        // then; browse() enables both again.
        Label19->setEnabled(false);
        Panel1->setEnabled(false);
        Label2->setText(exportCaption());
    } else if (caption == exportCaption()) {
        runExport();
    } else if (caption == emptyCaption()) {
        const auto kind = kind_ == ExportLog::Commitments ? requests::ExportLogKind::Commitments
                                                          : requests::ExportLogKind::Payments;
        // The datasets are reread only when the call reports success, while the link and the file
        // text are updated in either case.
        if (requests::EmptyExportFile(podaci_.budzet, podaci_.session(), kind,
                                      header_->field(u"record"_s).asInteger(), true,
                                      requests::EmptiedFileRow::Kept)) {
            podaci_.RefreshKeepPosition(*header_);
            podaci_.RefreshKeepPosition(*items_);
        }
        dsGlaDataChange();
    }
}

// Checks the user code, asks for the options and hands the ticked requests to the export routine
// of the kind. Each way out that returns normally ends in browse().
void TfrmBrenvik_Trezor::runExport()
{
    const ExportContext context = ReadExportContext(podaci_, edition_);
    // Refused before the additional data are asked for.
    if (RefuseWithoutDirectUserCode(context)) {
        browse();
        return;
    }
    const bool commitments = kind_ == ExportLog::Commitments;
    // The SPIRI setting changes only the commitment export; payments always take the batch
    // routine.
    const bool spiri = commitments && context.spiri;
    const ExportOptionsUse use = !commitments ? ExportOptionsUse::Payments
        : spiri                              ? ExportOptionsUse::SpiriCommitments
                                             : ExportOptionsUse::BatchCommitments;
    const std::optional<ExportOptions> options = AskExportOptions(podaci_, use, edition_);
    // No options means the question was not completed, so nothing is written. The ticks are gone
    // too, because the next choice reloads the tree.
    if (!options) {
        browse();
        return;
    }
    const qint64 row = header_->field(u"record"_s).asInteger();
    const QList<qint64> ticked = tickedRequests();
    {
        // The block limits the busy cursor to the export itself. If an export throws, the
        // refreshes and browse() below are skipped, so the window stays on the tree with the ticks
        // in place.
        const ui::BusyCursor busy;
        if (!commitments)
            ExportBatchPayments(podaci_.budzet, context, row, ticked, *options);
        else if (spiri)
            ExportSpiriCommitments(podaci_.budzet, context, row, ticked, *options);
        else
            ExportBatchCommitments(podaci_.budzet, context, row, ticked, *options);
    }
    podaci_.RefreshKeepPosition(*header_);
    podaci_.RefreshKeepPosition(*items_);
    // The request list is refreshed only if it exists and is open; the two log datasets are always
    // refreshed.
    if (db::Dataset* list = podaci_.dataset(commitments ? u"MyPrilogGla5"_s : u"MyPrilogGla"_s); list && list->active())
        podaci_.RefreshKeepPosition(*list);
    browse();
}

// Prints the form of the request selected in the document's list. That list gives only the request
// number, so the request itself is looked up in the main list by BrojZahteva.
void TfrmBrenvik_Trezor::Ispisobrasca1Click()
{
    const bool commitments = kind_ == ExportLog::Commitments;
    db::Dataset& list = podaci_.requiredDataset(commitments ? u"MyPrilogGla5"_s : u"MyPrilogGla"_s);
    podaci_.RefreshIfChanged(list);
    const QString number = items_->active() && !items_->isEmpty() ? items_->field(u"strSifraZahteva"_s).asString()
                                                                  : QString();
    // locate also moves the main list to the request found, and no key is put into the job here.
    // An empty number is caught first, so it is never searched for.
    if (number.isEmpty() || !list.locate(u"BrojZahteva"_s, number)) {
        ui::showMessage(u"Ne postoji izabrani zahtev"_s);
        return;
    }
    RequestFormJob job;
    job.print = commitments ? RequestFormPrint::CommitmentTreasury : RequestFormPrint::PaymentWithCommitmentTreasury;
    // A false result ends the command without printing and without a further message.
    if (!AskTreasuryNumbers(podaci_, job))
        return;
    PrintRequestForm(podaci_, this, job);
}

// Entry point for both exchange windows. Access and the SPIRI rule are checked before any open
// window is closed, so a refusal leaves the screen as it was.
void OpenTreasuryExchange(shell::TPodaciF& podaci, shell::TGlavnaF& window, ExportLog kind)
{
    if (!podaci.session().IsAdministrator) {
        ui::showMessage(u"Samo korisnik sa rolom <administrator> može da pristupi ovom meniju."_s);
        return;
    }
    const core::Edition edition = window.policy().edition();
    // The export settings are read here only for payments, since commitments can be exported with
    // SPIRI on or off.
    if (kind == ExportLog::Payments && ReadExportContext(podaci, edition).spiri) {
        ui::showMessage(u"Ukoliko koristite SPIRI koristite preuzimanje obaveza za eksportovanje zahteva. Operacija "
                        "otkazana."_s);
        return;
    }
    const ui::BusyCursor busy;
    // This list may be absent. When it is there, it is placed on the active direct user before the
    // window is created.
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        direct->locate(u"Sifra"_s, requests::ActiveDirectUser(podaci));
    }
    // An open commitment window is closed whichever kind is requested, so opening commitments
    // always starts with a new one.
    window.CloseMdiChild(kCommitmentExchangeCaption);
    const QString caption = kind == ExportLog::Commitments ? kCommitmentExchangeCaption : kPaymentExchangeCaption;
    QMdiSubWindow* child = window.OpenMdiChildPlain(
        caption, [&podaci, edition, kind] { return new TfrmBrenvik_Trezor(podaci, edition, kind); });
    // Without a child window there is nothing to size or show.
    if (!child)
        return;
    // Changing window flags hides a widget in Qt, so show() has to come after it. The size follows
    // the main window with a lower limit: 1200 by 800 gives 1150 by 700, while a width of 420
    // gives 400 instead of 370.
    child->setWindowFlags(child->windowFlags() & ~(Qt::WindowMinMaxButtonsHint));
    child->setGeometry(0, 0, std::max(400, window.width() - 50), std::max(300, window.height() - 100));
    child->show();
}

} // namespace treasury
