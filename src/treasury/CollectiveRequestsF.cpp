/*
 * Shows collective payment requests and generates or deletes batches of them.
 * OpenCollectiveRequests lets only administrators through, brings the datasets up to date and
 * opens the window, whose two grids show tabZPZbirni_Gla and tabZPZbirni_Stavke.
 * GenerateCollectiveRequests runs two dialogs in turn, first the shared one for dates and codes,
 * then the chooser of configuration lines, and hands both results to GenerateCollectiveBatch. The
 * chooser keeps its ticks in its table items and is filled anew for each generation. Window,
 * chooser and generation meet in the datasets they look up by name in podaci.
 */
#include "treasury/CollectiveRequestsF.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/entry/ModuleDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/CollectiveConfig.h"
#include "treasury/CollectiveDatasets.h"
#include "treasury/CollectiveGeneration.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

const QString kCaption = u"Zbirni zahtevi za placanje"_s;
const QString kEmptyConfiguration = u"Nije unesen konfiguracijski fajl za zbirne zahteve.\r\nOperacija otkazana."_s;
const QString kDone = u"Operacija uspešno okončana."_s;

void current(shell::TPodaciF& podaci, const QString& name, const QString& filter = {})
{
    if (db::Dataset* ds = podaci.dataset(name))
        podaci.RefreshIfChanged(*ds, filter);
}

// The cast holds because the factory given for this name makes that very type; the name must not
// be used for a dialog of another class.
TfrmBrenvik_ZPZbirni_Konfig_Izbor& chooser(shell::TPodaciF& podaci)
{
    return static_cast<TfrmBrenvik_ZPZbirni_Konfig_Izbor&>(
        requests::ModuleDialog(podaci, u"frmBrenvik_ZPZbirni_Konfig_Izbor"_s, [&podaci] {
            return std::make_unique<TfrmBrenvik_ZPZbirni_Konfig_Izbor>(podaci);
        }));
}

// Labels are set by field name, and a missing dataset or field is skipped without an error.
void titleBatchColumns(shell::TPodaciF& podaci)
{
    const auto title = [](db::Dataset* ds, const QString& field, const QString& label) {
        if (ds)
            if (db::Field* f = ds->findField(field))
                f->setDisplayLabel(label);
    };
    db::Dataset* gla = podaci.dataset(u"tabZPZbirni_Gla"_s);
    title(gla, u"datObaveza"_s, u"Datum obaveza"_s);
    title(gla, u"datPlacanje"_s, u"Datum plaćanje"_s);
    title(gla, u"KnjizenjeObaveza"_s, u"Knjiženje obaveza"_s);
    title(gla, u"KnjizenjePlacanje"_s, u"Knjiženje plaćanje"_s);
    db::Dataset* stavke = podaci.dataset(u"tabZPZbirni_Stavke"_s);
    title(stavke, u"intRB"_s, u"RB"_s);
    title(stavke, u"strBrojZahtevaO"_s, u"Obaveza"_s);
    title(stavke, u"strBrojZahtevaP"_s, u"Plaćanje"_s);
    title(stavke, u"strPrimaoc_Naziv"_s, u"Primalac"_s);
    title(stavke, u"curIznos"_s, u"Iznos"_s);
    title(stavke, u"strBrDok"_s, u"Broj dokumenta"_s);
}

} // namespace

// --- the chooser -------------------------------------------------------------------------

TfrmBrenvik_ZPZbirni_Konfig_Izbor::TfrmBrenvik_ZPZbirni_Konfig_Izbor(shell::TPodaciF& podaci, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , podaci_(podaci)
{
    setObjectName(u"frmBrenvik_ZPZbirni_Konfig_Izbor"_s);
    resize(790, 590);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(CollectiveTitleStrip(this, u"Izaberite predefinisane zahteve"_s));
    cxGrid1 = new QTableWidget(this);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Selection and ticks are separate: only the ticks count as the choice, and the menu below
    // turns a selection into ticks.
    cxGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One tick column plus the eight texts that fill() puts in columns 1 to 8; headings and texts
    // must stay in the same order.
    cxGrid1->setColumnCount(9);
    cxGrid1->setHorizontalHeaderLabels(
        {u"Izaberi"_s, u"Primalac"_s, u"EK"_s, u"PEK"_s, u"FK"_s, u"IzF"_s, u"PIF"_s, u"SP"_s, u"Iznos"_s});
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(cxGrid1, 1);

    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->addAction(u"Čekiraj selektovane zahteve"_s, this, [this] { tickSelected(); });
    popup->addAction(u"Dodeli status svim zahtevima [ČEKIRAN]"_s, this, [this] { tickAll(true); });
    popup->addAction(u"Dodeli status svim zahtevima [NIJE ČEKIRAN]"_s, this, [this] { tickAll(false); });
    // The signal of a scroll area gives the point in viewport coordinates, so it is mapped from
    // the viewport and not from the table, whose headers would shift the menu.
    connect(cxGrid1, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint& at) { popup->popup(cxGrid1->viewport()->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    Label1 = new QPushButton(u"| Odustani"_s, this);
    Label2 = new QPushButton(u"| Prihvati"_s, this);
    Label1->setFlat(true);
    Label2->setFlat(true);
    buttons->addWidget(Label1);
    buttons->addStretch();
    buttons->addWidget(Label2);
    root->addLayout(buttons);
    connect(Label1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Label2, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmBrenvik_ZPZbirni_Konfig_Izbor::fill()
{
    db::Dataset& ds = podaci_.requiredDataset(u"tabZPZbirni_Konfig"_s);
    // Clearing comes before the test below, so a closed dataset leaves an empty list and not the
    // rows and ticks of the last time.
    cxGrid1->setRowCount(0);
    if (!ds.active())
        return;
    // The loop moves the dataset's current record, which other users of the dataset share; the
    // bookmark puts it back at the end.
    const db::Dataset::Bookmark place = ds.bookmark();
    int row = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++row) {
        cxGrid1->insertRow(row);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        // The key travels with the item, so chosenRecords needs neither the row number nor the
        // dataset's position.
        tick->setData(Qt::UserRole, ds.field(u"Record"_s).asInteger());
        cxGrid1->setItem(row, 0, tick);
        // The name field may be missing from the dataset; then the partner's code is shown in its
        // place. A field that exists but is blank stays blank.
        const db::Field* name = ds.findField(u"strPrimalac_Naziv"_s);
        const QStringList texts{name ? name->asString() : ds.field(u"strPrimalac_Sifra"_s).asString(),
                                ds.field(u"strEK_Sifra"_s).asString(),
                                ds.field(u"strPEK_Sifra"_s).asString(),
                                ds.field(u"strFK_Sifra"_s).asString(),
                                ds.field(u"strIzF_Sifra"_s).asString(),
                                ds.field(u"strPIF_Sifra"_s).asString(),
                                ds.field(u"strSP_Sifra"_s).asString(),
                                ds.field(u"curIznos"_s).asMoney().text()};
        // Column 0 holds the tick, hence c + 1: texts[0] goes to column 1, Primalac, and texts[7]
        // to column 8, Iznos.
        for (int c = 0; c < texts.size(); ++c)
            cxGrid1->setItem(row, c + 1, new QTableWidgetItem(texts[c]));
    }
    ds.gotoBookmark(place);
}

void TfrmBrenvik_ZPZbirni_Konfig_Izbor::setTicked(int row, bool ticked)
{
    if (QTableWidgetItem* tick = cxGrid1->item(row, 0))
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Only adds ticks: with rows 1 and 2 ticked and row 4 selected, rows 1, 2 and 4 are ticked
// afterwards.
void TfrmBrenvik_ZPZbirni_Konfig_Izbor::tickSelected()
{
    ui::BusyCursor busy;
    for (const QModelIndex& index : cxGrid1->selectionModel()->selectedRows())
        setTicked(index.row(), true);
}

void TfrmBrenvik_ZPZbirni_Konfig_Izbor::tickAll(bool ticked)
{
    ui::BusyCursor busy;
    for (int row = 0; row < cxGrid1->rowCount(); ++row)
        setTicked(row, ticked);
}

// Goes from the top row down, so ticking row 3 and then row 0 still gives row 0's record first. No
// tick gives an empty list.
QList<qint64> TfrmBrenvik_ZPZbirni_Konfig_Izbor::chosenRecords() const
{
    QList<qint64> records;
    for (int row = 0; row < cxGrid1->rowCount(); ++row)
        if (const QTableWidgetItem* tick = cxGrid1->item(row, 0); tick && tick->checkState() == Qt::Checked)
            records << tick->data(Qt::UserRole).toLongLong();
    return records;
}

// --- the window --------------------------------------------------------------------------

TfrmBrenvik_ZPZbirni::TfrmBrenvik_ZPZbirni(shell::TPodaciF& podaci, shell::TGlavnaF& window, QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
    , window_(window)
{
    setObjectName(u"frmBrenvik_ZPZbirni"_s);
    setWindowTitle(kCaption);
    // Closing destroys the widget, so a pointer to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Izlaz = new QPushButton(u"| Izlaz"_s);
    root->addWidget(CollectiveTitleStrip(this, u"Zbirni zahtevi za plaćanje - zaglavlje dokumenta"_s, Izlaz));
    connect(Izlaz, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });

    // The button handlers and models keep these pointers, so the datasets must live longer than
    // the window.
    db::Dataset* gla = &podaci.requiredDataset(u"tabZPZbirni_Gla"_s);
    db::Dataset* stavke = &podaci.requiredDataset(u"tabZPZbirni_Stavke"_s);
    NewItemRow = new QPushButton(u"Kliknite ovde da kreirate novi zbirni zahtev"_s, this);
    NewItemRow->setObjectName(u"NewItemRow"_s);
    NewItemRow->setFlat(true);
    root->addWidget(NewItemRow);
    connect(NewItemRow, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { NoviZbirniZahtev(); }); });

    titleBatchColumns(podaci);
    cxGrid1 = ui::recordGrid(u"cxGrid1"_s, this);
    auto* headers = new ui::DatasetModel(gla, this);
    ui::showRecords(cxGrid1, headers, ui::runGuarded);
    ui::showOnlyColumns(cxGrid1, headers,
                        {u"datObaveza"_s, u"datPlacanje"_s, u"KnjizenjeObaveza"_s, u"KnjizenjePlacanje"_s});
    root->addWidget(cxGrid1, 1);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->addAction(u"Popuni automatski polje Opis"_s); // bound to no action
    connect(cxGrid1, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint& at) { popup->popup(cxGrid1->viewport()->mapToGlobal(at)); });

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(new ui::DbNavigator(u"DBNavigator1"_s, this, [gla] { return gla; }, ui::runGuarded));
    Obrisi = new QPushButton(u"Obriši"_s, this);
    Osvezi = new QPushButton(u"Osveži"_s, this);
    navigation->addWidget(Obrisi);
    navigation->addWidget(Osvezi);
    navigation->addStretch();
    root->addLayout(navigation);
    connect(Obrisi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ObrisiZbirniZahtev(); }); });
    // The button follows whether there is a row, but ObrisiZbirniZahtev tests again, since it is
    // public and can be called without the button.
    ui::enableWhile(Obrisi, ui::DatasetNeed::Row, [gla] { return gla; });
    connect(Osvezi, &QPushButton::clicked, this, [this, gla] {
        ui::runGuarded([this, gla] { podaci_.RefreshKeepPosition(*gla); });
    });

    root->addWidget(CollectiveTitleStrip(this, u"Zbirni zahtevi za plaćanje - stavke dokumenta"_s));
    cxGrid2 = ui::recordGrid(u"cxGrid2"_s, this);
    auto* lines = new ui::DatasetModel(stavke, this);
    ui::showRecords(cxGrid2, lines, ui::runGuarded);
    ui::showOnlyColumns(cxGrid2, lines,
                        {u"intRB"_s, u"strBrojZahtevaO"_s, u"strBrojZahtevaP"_s, u"strPrimaoc_Naziv"_s,
                         u"curIznos"_s, u"strBrDok"_s});
    root->addWidget(cxGrid2, 1);
}

void TfrmBrenvik_ZPZbirni::NoviZbirniZahtev()
{
    GenerateCollectiveRequests(podaci_, window_);
}

void TfrmBrenvik_ZPZbirni::ObrisiZbirniZahtev()
{
    db::Dataset& gla = podaci_.requiredDataset(u"tabZPZbirni_Gla"_s);
    if (!gla.active() || gla.isEmpty())
        return;
    // Any answer but 6 leaves the batch in place. The test above comes first so that the question
    // is not asked when there is nothing to delete.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    gla.remove();
}

void GenerateCollectiveRequests(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    db::Dataset& gla = podaci.requiredDataset(u"tabZPZbirni_Gla"_s);
    // A header row begun but not posted is dropped, so it is not still pending when the headers
    // are refreshed and the last one is made current.
    if (gla.state() == db::Dataset::State::Insert)
        gla.cancel();
    // The chooser lists the configuration as it is stored now.
    db::Dataset& konfig = podaci.requiredDataset(u"tabZPZbirni_Konfig"_s);
    // An open dataset is reread and keeps its place; a closed one is opened. The test that follows
    // asks active() again, so a dataset still closed is treated like an empty one.
    if (konfig.active())
        podaci.RefreshKeepPosition(konfig);
    else
        podaci.OpenTableChecked(konfig);
    if (!konfig.active() || konfig.isEmpty()) {
        ui::showMessage(kEmptyConfiguration);
        return;
    }
    // Refreshed before the dialog is filled: the first list feeds ZbirniOverava and
    // ZbirniOdobrava, the second ZbirniPromenaObaveza and ZbirniPromenaPlacanje.
    current(podaci, u"OvllLica_LookUp"_s, u"Sifrarnik='Ovlascena lica'"_s);
    current(podaci, u"MyGlKnjDok"_s, u"Sifrarnik='Dokument glavna knjige'"_s);
    current(podaci, u"MyFinDokum"_s, u"VrstaKnjige='Pomocna'"_s);
    current(podaci, u"MyFinStavke"_s, u"VrstaKnjige='Pomocna'"_s);

    requests::TfrmBrenvik_HelpPregled& d = requests::TfrmBrenvik_HelpPregled::of(podaci);
    // The dialog's collective panel goes again however the generation ends.
    struct HidePanel {
        requests::TfrmBrenvik_HelpPregled& d;
        ~HidePanel() { d.PanelZbirni->hide(); }
    } hidePanel{d};
    d.showOnly(d.PanelZbirni);
    d.fitHeight(205);
    d.Label18->setText(u"Unesite datum obaveze i plaćanja"_s);
    const QDate today = requests::Today(podaci);
    d.ZbirniDatumObaveze->setDate(today);
    for (QDateEdit* other : {d.ZbirniDatumPlacanja, d.ZbirniDatumObavezeNalog, d.ZbirniDatumPlacanjaNalog})
        other->setDate(today);
    if (db::Dataset* signers = podaci.dataset(u"OvllLica_LookUp"_s)) {
        requests::TfrmBrenvik_HelpPregled::fillLookup(d.ZbirniOverava, *signers, u"Sifra"_s, u"KomNaz"_s);
        requests::TfrmBrenvik_HelpPregled::fillLookup(d.ZbirniOdobrava, *signers, u"Sifra"_s, u"KomNaz"_s);
    }
    if (db::Dataset* codes = podaci.dataset(u"MyGlKnjDok"_s)) {
        requests::TfrmBrenvik_HelpPregled::fillLookup(d.ZbirniPromenaObaveza, *codes, u"Sifra"_s, u"KomNaz"_s);
        requests::TfrmBrenvik_HelpPregled::fillLookup(d.ZbirniPromenaPlacanje, *codes, u"Sifra"_s, u"KomNaz"_s);
    }
    d.HelpPregledMode = u"ZbirniZahtevi"_s;
    if (d.showModal() != QDialog::Accepted)
        return;
    // Read as soon as the dialog is accepted: the import of the configuration uses the same dialog
    // class, so its fields are not a place to keep values.
    CollectiveParams params;
    params.commitmentDate = d.ZbirniDatumObaveze->date();
    params.paymentDate = d.ZbirniDatumPlacanja->date();
    params.certifies = requests::TfrmBrenvik_HelpPregled::lookupKey(d.ZbirniOverava);
    params.approves = requests::TfrmBrenvik_HelpPregled::lookupKey(d.ZbirniOdobrava);
    params.commitmentCode = requests::TfrmBrenvik_HelpPregled::lookupKey(d.ZbirniPromenaObaveza);
    params.paymentCode = requests::TfrmBrenvik_HelpPregled::lookupKey(d.ZbirniPromenaPlacanje);
    params.commitmentOrderDate = d.ZbirniDatumObavezeNalog->date();
    params.paymentOrderDate = d.ZbirniDatumPlacanjaNalog->date();

    TfrmBrenvik_ZPZbirni_Konfig_Izbor& choice = chooser(podaci);
    // Must come before the dialog is shown: it lists the configuration refreshed above and clears
    // the ticks of an earlier run.
    choice.fill();
    const int chosen = ui::prompter().modalForm(u"TfrmBrenvik_ZPZbirni_Konfig_Izbor"_s, [&choice] {
        return choice.exec();
    });
    if (chosen != QDialog::Accepted)
        return;

    // db::Abort ends the generation without a message from here and skips the refresh and the
    // closing message; other exceptions go on to the caller.
    try {
        // The ticks are read after the chooser has closed, which works because accepting hides a
        // dialog and does not destroy it; the list may be empty.
        GenerateCollectiveBatch(podaci, params, choice.chosenRecords(), window.policy().isProgramBudget());
    } catch (const db::Abort&) {
        return;
    }
    // The refresh keeps the old current row, so last() is needed afterwards to move to the last
    // header; in the other order the new header would not be loaded yet.
    podaci.RefreshKeepPosition(gla);
    RefreshCollectiveLists(podaci);
    gla.last();
    ui::showMessage(kDone);
}

void OpenCollectiveRequests(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!podaci.session().IsAdministrator) {
        ui::showMessage(kCollectiveAdministratorOnly);
        return;
    }
    ui::BusyCursor busy;
    // Moves MyDirKorisnici to the record whose Sifra equals the active firm's SifraDir; without a
    // firm record no move is made.
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        if (podaci.MyAktFirma && podaci.MyAktFirma->active() && !podaci.MyAktFirma->isEmpty())
            direct->locate(u"Sifra"_s, podaci.MyAktFirma->field(u"SifraDir"_s).asString());
    }
    current(podaci, u"MyImeFirme"_s, u"status='komitent'"_s);
    current(podaci, u"MyFinDokum_LookUp"_s, u"VrstaKnjige='Pomocna'"_s);
    current(podaci, u"SviPrimaoci"_s);
    for (const QString& name : {u"tabZPZbirni_Konfig"_s, u"tabZPZbirni_Gla"_s, u"tabZPZbirni_Stavke"_s,
                                u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s, u"MyPrilogGla"_s, u"MyPrilogStavke"_s,
                                u"MyPrimaoci"_s})
        current(podaci, name);
    QMdiSubWindow* child = window.OpenMdiChildPlain(kCaption, [&podaci, &window] {
        return new TfrmBrenvik_ZPZbirni(podaci, window);
    });
    titleBatchColumns(podaci);
    // Leaves 20 by 70 pixels of the main window free but keeps at least 200 each way: a 1000 by
    // 700 window gives 980 by 630, and one 150 wide gives 200.
    child->resize(std::max(200, window.width() - 20), std::max(200, window.height() - 70));
}

} // namespace treasury
