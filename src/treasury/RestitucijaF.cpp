/*
 * Shows the restitution items in a searchable grid and takes them through two stages: export to an
 * ISIB file, then posting. An item's stage is read from two columns: without brojZahtevaBK it
 * waits for export, and with it but without brojKnjizenjaBK it waits for posting. The view, its
 * filters and the persons file share one items dataset, which outlives any window. The datasets
 * must be created before a view or the configuration form is opened. The form edits the single
 * configuration row, from which the view takes its default source and sub-source.
 */
#include "treasury/RestitucijaF.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "treasury/ExportFiles.h"
#include "treasury/ExportOptionsDialog.h"
#include "treasury/RestitutionExport.h"
#include "treasury/RestitutionPersons.h"
#include "treasury/RestitutionPosting.h"

#include <QAction>
#include <QDir>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

const QString kItems = u"tabRestitucijaStavke"_s;
const QString kConfig = u"tabRestitucijaKonfig"_s;
const QString kDone = u"Operacija uspesno zavrsena."_s;

/// The search entries with their columns.
const std::pair<QString, QString> kSearches[] = {{u"Jmbg"_s, u"jmbg"_s},
                                                 {u"Broj racuna"_s, u"BrojRacunaRsd"_s},
                                                 {u"Broj zahteva"_s, u"brojZahtevaBK"_s},
                                                 {u"Broj knjizenja"_s, u"brojKnjizenjaBK"_s}};

QDateEdit* dateEdit(QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(u"dd.MM.yyyy"_s);
    return e;
}

/// The code shown by a list: `KomNaz` where the list has it, else its name.
QString shownField(const db::Dataset& list)
{
    // The first name found wins, so a list with both columns shows KomNaz. With neither, the empty
    // result makes fillList show the key itself.
    for (const QString& name : {u"KomNaz"_s, u"Naziv"_s})
        if (list.findField(name))
            return name;
    return {};
}

/// Fills a list box from a code list made current with `filter`.
void fillList(shell::TPodaciF& podaci, QComboBox* box, const QString& list, const QString& filter, const QString& key)
{
    db::Dataset* ds = podaci.dataset(list);
    // The box is emptied even when the list does not exist, so no entries of an earlier fill
    // remain selectable.
    box->clear();
    if (!ds)
        return;
    podaci.RefreshIfChanged(*ds, filter);
    // The filter is set only when it differs from the one in force. It stays on the shared list
    // afterwards; nothing here puts the former one back.
    if (ds->filter() != filter)
        ds->setFilter(filter);
    const QString shown = shownField(*ds);
    requests::TfrmBrenvik_HelpPregled::fillLookup(box, *ds, key, shown.isEmpty() ? key : shown);
}

void selectKey(QComboBox* box, const QString& key)
{
    // findData returns -1 for a key the list does not have, so an unknown key leaves the box
    // without a choice, just as an empty one does.
    box->setCurrentIndex(key.isEmpty() ? -1 : box->findData(key));
}

/// Delete empties a list box.
void clearOnDelete(QComboBox* box)
{
    auto* clear = new QAction(box);
    clear->setShortcut(QKeySequence(Qt::Key_Delete));
    // The shortcut works only while its own box has the focus. With the default window-wide
    // context the Delete keys of several boxes in one window would be ambiguous, and Qt would
    // trigger none of them.
    clear->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(clear, &QAction::triggered, box, [box] { box->setCurrentIndex(-1); });
    box->addAction(clear);
}

/// A typed search text as a literal of the filter syntax: quotes doubled,
/// so that the text stays a value and cannot change the filter.
QString filterLiteral(const QString& text)
{
    // Works on a copy because replace changes the string in place: a'b becomes a''b.
    return QString(text).replace(u'\'', u"''"_s);
}

} // namespace

// --- datasets -----------------------------------------------------------------

void CreateRestitutionDatasets(shell::TPodaciF& podaci)
{
    auto& items = podaci.createDataset<db::TableDataset>(podaci.budzet, kItems, u"restitucijastavke"_s);
    auto& config = podaci.createDataset<db::TableDataset>(podaci.budzet, kConfig, u"restitucijakonfig"_s);
    podaci.InstallCommitConvention(items);
    podaci.InstallCommitConvention(config);
    // Titles and hidden columns are applied from the open hook, so they do not depend on which
    // window opens the table. Columns that the table does not have are skipped.
    items.afterOpen = [](db::Dataset& d) {
        static const std::pair<const char16_t*, const char16_t*> titles[] = {
            {u"BrojZahteva", u"Broj zahteva"},
            {u"DatumPrijema", u"Datum Prijema"},
            {u"BrojResenja", u"Broj Resenja"},
            {u"DatumResenja", u"Datum Resenja"},
            {u"Zakljucak", u"Zakljucak"},
            {u"DatumPravosnaznosti", u"Datum Pravosnaznosti"},
            {u"IznosObestecenja", u"Iznos Obestecenja"},
            {u"IznosAkontacije", u"Iznos Akontacije"},
            {u"IznosObestecenjaObveznice", u"Iznos Obestecenja Obveznice"},
            {u"BrojRacunaRsd", u"Broj Racuna Rsd"},
            {u"BankaRsd", u"Banka Rsd"},
            {u"BrojRacunaEuro", u"Broj Racuna Euro"},
            {u"BankaEuro", u"Banka Euro"},
            {u"BrojRacunaHOV", u"Broj Racuna HOV"},
            {u"BrojRata", u"Broj Rata"},
            {u"StatusZahteva", u"Status Zahteva"},
            {u"brojZahtevaBK", u"Broj zahteva u Brenvik-u"},
            {u"brojKnjizenjaBK", u"Broj knjizenja u Brenvik-u"},
            {u"fileIsib", u"File Isib"}};
        for (const auto& [name, title] : titles)
            if (db::Field* f = d.findField(QString::fromUtf16(name)))
                f->setDisplayLabel(QString::fromUtf16(title));
        for (const QString& hidden : {u"Record"_s, u"RecGla"_s, u"Isplaceno"_s})
            if (db::Field* f = d.findField(hidden))
                f->visible = false;
    };
}

// --- the view -------------------------------------------------------------------

TRestitucijaF::TRestitucijaF(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
    , edition_(edition)
{
    setObjectName(u"RestitucijaF"_s);
    // The dataset has to be known before build(), which hands it to the grid model; offerShowAll()
    // in turn needs the button and panels that build() creates.
    items_ = &podaci.requiredDataset(kItems);
    build();
    offerShowAll();
}

TRestitucijaF::~TRestitucijaF() = default;

// Creates the widgets and wires the commands through runGuarded. Both panels start hidden, and the
// stage buttons show one at a time. Lists, dates and defaults are not filled here; that is left to
// resetParameters().
void TRestitucijaF::build()
{
    auto* root = new QVBoxLayout(this);

    auto* search = new QHBoxLayout;
    comboFilter = new QComboBox(this);
    comboFilter->setObjectName(u"comboFilter"_s);
    comboFilter->setToolTip(u"Polje po kojem se pretrazuje baza podataka"_s);
    editFilter = new QLineEdit(this);
    editFilter->setObjectName(u"editFilter"_s);
    search->addWidget(new QLabel(u"Trazi:"_s, this));
    search->addWidget(comboFilter);
    search->addWidget(editFilter, 1);
    root->addLayout(search);
    connect(editFilter, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { editFilterChange(); }); });
    connect(comboFilter, &QComboBox::currentIndexChanged, this,
            [this] { ui::runGuarded([this] { comboFilterChange(); }); });

    auto* middle = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    BitBtn5 = button(u"BitBtn5"_s, u"Prikazi stavke za koje nisu eksportovane u trezor"_s);
    BitBtn4 = button(u"BitBtn4"_s, u"Prikazi stavke koje nisu proknjizene"_s);
    BitBtn2 = button(u"BitBtn2"_s, u"Prikazi sve stavke"_s);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    middle->addLayout(buttons);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn5Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn4Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn2Click(); }); });

    PanelKnjizenje = new QWidget(this);
    PanelKnjizenje->setObjectName(u"PanelKnjizenje"_s);
    auto* posting = new QVBoxLayout(PanelKnjizenje);
    BitBtn7 = new QPushButton(u"Proknjizi"_s, PanelKnjizenje);
    BitBtn7->setObjectName(u"BitBtn7"_s);
    posting->addWidget(BitBtn7);
    posting->addStretch();
    PanelKnjizenje->setVisible(false);
    middle->addWidget(PanelKnjizenje);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn7Click(); }); });

    PanelEksport = new QWidget(this);
    PanelEksport->setObjectName(u"PanelEksport"_s);
    auto* form = new QFormLayout(PanelEksport);
    cxMaskEdit1 = new QLineEdit(PanelEksport);
    // At most four digits can be typed, so the number always fits an int. An empty field is
    // accepted and later counts as 1.
    cxMaskEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), cxMaskEdit1));
    cxDateEdit1 = dateEdit(PanelEksport);
    cxDateEdit2 = dateEdit(PanelEksport);
    cxDateEdit3 = dateEdit(PanelEksport);
    cxLookupComboBox3 = new QComboBox(PanelEksport);
    cxLookupComboBox4 = new QComboBox(PanelEksport);
    clearOnDelete(cxLookupComboBox3);
    clearOnDelete(cxLookupComboBox4);
    BitBtn1 = new QPushButton(u"Kreiraj XML fajl za ISIB"_s, PanelEksport);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    form->addRow(u"Redni broj fajla u toku dana:"_s, cxMaskEdit1);
    form->addRow(u"INVOICE_DATE:"_s, cxDateEdit1);
    form->addRow(u"DOC_DUE_DATE:"_s, cxDateEdit2);
    form->addRow(u"EXPECTED_DATE:"_s, cxDateEdit3);
    form->addRow(u"Izvor finansiranja:"_s, cxLookupComboBox3);
    form->addRow(u"Podizvor finansiranja:"_s, cxLookupComboBox4);
    form->addRow(BitBtn1);
    PanelEksport->setVisible(false);
    middle->addWidget(PanelEksport);
    middle->addStretch();
    root->addLayout(middle);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    // Fires on changes made by code as well as by the user, which is why resetParameters() selects
    // the sub-source last.
    connect(cxLookupComboBox3, &QComboBox::currentIndexChanged, this, [this] { fillSubSources(); });

    auto* title = new QLabel(u"Stavke"_s, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* gridBar = new QHBoxLayout;
    gridBar->addWidget(title);
    gridBar->addStretch();
    gridBar->addWidget(new ui::DbNavigator(u"DBNavigator1"_s, this, [this] { return items_; }, ui::runGuarded));
    root->addLayout(gridBar);
    cxGrid1 = ui::recordGrid(u"cxGrid1"_s, this);
    model_ = new ui::DatasetModel(items_, this);
    ui::showRecords(cxGrid1, model_, ui::runGuarded);
    ui::keepSelectionOnRecord(cxGrid1, model_);
    root->addWidget(cxGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // The position of an entry is the number ResetCommand() receives, so reordering the texts
    // without its switch would attach a question to the wrong update.
    const QString entries[] = {u"Resetuj status eksporta u ISIB za ovu stavku"_s,
                               u"Resetuj status knjizenja za ovu stavku"_s,
                               u"Resetuj status eksporta u ISIB za sve stavke iz eksportovanog ISIB fajla"_s,
                               u"Resetuj status knjizenja za sve stavke iz knjizenja"_s,
                               u"Resetuj stavke knjizenja za sve stavke"_s,
                               u"Pogledaj naziv ISIB fajla"_s};
    for (int i = 0; i < 6; ++i) {
        QAction* a = PopupMenu1->addAction(entries[i]);
        connect(a, &QAction::triggered, this, [this, i] { ui::runGuarded([this, i] { ResetCommand(i); }); });
        // Separators close the groups after the single-item resets, after the resets by file or
        // posting number, and after the reset of all items.
        if (i == 1 || i == 3 || i == 4)
            PopupMenu1->addSeparator();
    }
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid1->viewport()->mapToGlobal(at)); });
}

// Brings the export fields to their defaults: today's date three times, file number 1, and the
// source and sub-source from the configuration. It expects the widgets of build() and is called
// each time the view is opened through the menu command.
void TRestitucijaF::resetParameters()
{
    const QDate today = requests::Today(podaci_);
    cxDateEdit1->setDate(today);
    cxDateEdit2->setDate(today);
    cxDateEdit3->setDate(today);
    cxMaskEdit1->setText(u"1"_s);
    fillList(podaci_, cxLookupComboBox3, u"IzF_LookUp"_s, u"Sifrarnik='Izvori finansiranja'"_s, u"Sifra"_s);
    const RestitutionConfig config = ReadRestitutionConfig(podaci_.budzet);
    selectKey(cxLookupComboBox3, config.izf);
    // Needed when selecting the source changed no index, for example with no configured source,
    // because the signal then does not fire. The sub-source must be selected after this call, as
    // refilling its box drops the choice.
    fillSubSources();
    selectKey(cxLookupComboBox4, config.pif);
    // Clearing and refilling the box changes its index, which would otherwise run
    // comboFilterChange() and wipe the typed search text. The block lasts until the function
    // returns.
    const QSignalBlocker quiet(comboFilter);
    comboFilter->clear();
    for (const auto& s : kSearches)
        comboFilter->addItem(s.first);
    comboFilter->setCurrentIndex(0);
}

void TRestitucijaF::fillSubSources()
{
    // A new source empties the sub-source.
    fillList(podaci_, cxLookupComboBox4, u"PIF_LookUp"_s, u"Sifrarnik='Podsifre IF'"_s, u"Sifra"_s);
}

// The new filter replaces the old one rather than narrowing it, so a search and a stage button
// cancel each other out.
void TRestitucijaF::setItemsFilter(const QString& filter)
{
    podaci_.RefreshIfChanged(*items_);
    items_->setFilter(filter);
}

void TRestitucijaF::BitBtn5Click()
{
    // Null and the empty string both count as not yet exported; a reset writes null.
    setItemsFilter(u"brojZahtevaBK is null or brojZahtevaBK = ''"_s);
    PanelEksport->setVisible(true);
    PanelKnjizenje->setVisible(false);
    offerShowAll();
}

void TRestitucijaF::BitBtn4Click()
{
    // An item has to be exported before it can be posted, so one without a request number does not
    // appear here even if its posting number is empty as well.
    setItemsFilter(u"(brojZahtevaBK is not null and brojZahtevaBK <> '') and (brojKnjizenjaBK is null or "
                   "brojKnjizenjaBK = '')"_s);
    PanelEksport->setVisible(false);
    PanelKnjizenje->setVisible(true);
    offerShowAll();
}

void TRestitucijaF::BitBtn2Click()
{
    setItemsFilter(QString());
    PanelEksport->setVisible(false);
    PanelKnjizenje->setVisible(false);
    offerShowAll();
}

void TRestitucijaF::offerShowAll()
{
    // Nothing to show again while every item is shown.
    BitBtn2->setEnabled(!items_->filter().isEmpty() || !PanelEksport->isHidden() || !PanelKnjizenje->isHidden());
}

void TRestitucijaF::editFilterChange()
{
    const int entry = comboFilter->currentIndex();
    if (entry < 0 || entry >= 4)
        return;
    // The trailing * makes this a search by beginning: 123 under the first entry gives (jmbg like
    // '123*'). An emptied box still sets a filter, (jmbg like '*'), so the button that shows all
    // items stays enabled.
    setItemsFilter(u"("_s + kSearches[entry].second + u" like '"_s + filterLiteral(editFilter->text()) + u"*')"_s);
    PanelEksport->setVisible(false);
    PanelKnjizenje->setVisible(false);
    offerShowAll();
}

void TRestitucijaF::comboFilterChange()
{
    // With no text there is nothing to clear and the filter in force stays, including that of a
    // stage button.
    if (!editFilter->text().isEmpty())
        editFilter->clear(); // applies the empty search of the new entry
}

QString TRestitucijaF::currentText(const QString& field) const
{
    // An empty string stands for no current item, which spares the callers a check of their own.
    return items_->active() && !items_->isEmpty() ? items_->field(field).asString() : QString();
}

// Picks a question and an update by the number of the menu entry, and runs the update only after a
// Yes. Entries 0 and 1 act on the current item, 2 and 3 on the items sharing its file or posting
// number, 4 on the whole table whatever the grid shows. Entry 5 only displays the file name.
void TRestitucijaF::ResetCommand(int which)
{
    if (which == 5) {
        ui::showMessage(currentText(u"fileIsib"_s));
        return;
    }
    const bool current = items_->active() && !items_->isEmpty();
    if (which <= 1 && !current)
        return;
    // The key may stay empty because only cases 0 and 1 use it, and both have already returned
    // when there is no current item.
    const QString key = current ? db::sql::integer(items_->field(u"Record"_s).asInteger()) : QString();
    QString question, sql;
    switch (which) {
    case 0:
        question = u"Da li ste sigurni da zelite da resetujete ISIB za ovu stavku?"_s;
        // Number and file name are cleared together: the number decides whether the item waits for
        // export again, and the file name ties it to the group that entry 2 resets.
        sql = u"update restitucijaStavke set brojZahtevaBK=null, fileIsib=null where record="_s + key;
        break;
    case 1:
        question = u"Da li ste sigurni da zelite da resetujete status knjizenja za ovu stavku?"_s;
        sql = u"update restitucijaStavke set brojKnjizenjaBK=null where record="_s + key;
        break;
    case 2:
        question = u"Da li ste sigurni da zelite da resetujete sve stavke koje se odnose na isib fajlove:\r\n"_s
            + currentText(u"fileIsib"_s);
        sql = u"update restitucijaStavke set brojZahtevaBK=null, fileIsib=null where fileIsib="_s
            + db::sql::text(currentText(u"fileIsib"_s));
        break;
    case 3:
        question = u"Da li ste sigurni da zelite da resetujete sve stavke koje se odnose na knjizenje broj: "_s
            + currentText(u"brojKnjizenjaBK"_s)
            + u"\r\nNakon ove opearicije morate rucno izbrisati nalog za knjizenje"_s;
        // Only the link from the items is removed. The journal entry itself remains, which is why
        // the question tells the user to delete it by hand.
        sql = u"update restitucijaStavke set brojKnjizenjaBK=null where brojKnjizenjaBK="_s
            + db::sql::text(currentText(u"brojKnjizenjaBK"_s));
        break;
    default:
        question = u"Da li ste sigurni da zelite da resetujete sve stavke knjizenje. \r\nNakon ove opearicije morate "
                   "rucno izbrisati nalog za knjizenje"_s;
        sql = u"update restitucijaStavke set brojKnjizenjaBK=null"_s;
        break;
    }
    if (ui::prompter().message(question, u"Potvrda"_s, ui::Buttons::YesNo, ui::Icon::Question) != ui::Button::Yes)
        return;
    podaci_.budzet.ensureConnected();
    // The update goes past the dataset straight to the database, so the grid has to be reloaded
    // afterwards to show it.
    podaci_.budzet.transaction([&] { podaci_.budzet.exec(sql); });
    podaci_.RefreshKeepPosition(*items_);
    ui::showMessage(kDone);
}

void TRestitucijaF::BitBtn1Click()
{
    // The grid serves only as a check that there is something to export. ExportRestitution()
    // receives the connection and the input fields, not the filtered dataset.
    if (!items_->active() || items_->isEmpty()) {
        ui::showMessage(u"Nema nijedne stavke za prenos u ISIB"_s);
        return;
    }
    const ExportContext context = ReadExportContext(podaci_, edition_);
    if (RefuseWithoutDirectUserCode(context))
        return;
    std::optional<ExportOptions> options;
    // Only a SPIRI context asks for options, and cancelling there ends the export before anything
    // is written. Otherwise `options` stays empty.
    if (context.spiri) {
        options = AskExportOptions(podaci_, ExportOptionsUse::Restitution, edition_);
        if (!options)
            return;
    }
    RestitutionExportInput input;
    input.fileNumber = cxMaskEdit1->text().isEmpty() ? 1 : cxMaskEdit1->text().toInt();
    input.invoiceDate = cxDateEdit1->date();
    input.dueDate = cxDateEdit2->date();
    input.expectedDate = cxDateEdit3->date();
    input.source = requests::TfrmBrenvik_HelpPregled::lookupKey(cxLookupComboBox3);
    input.subSource = requests::TfrmBrenvik_HelpPregled::lookupKey(cxLookupComboBox4);
    RestitutionExportOutcome outcome;
    {
        const ui::BusyCursor busy;
        outcome = ExportRestitution(podaci_.budzet, context, input, options);
    }
    // Any outcome other than a written file ends here without the success message and without a
    // reload.
    if (outcome.status != ExportStatus::Written)
        return;
    podaci_.RefreshKeepPosition(*items_);
    ui::showMessage(kDone);
}

void TRestitucijaF::BitBtn7Click()
{
    if (!items_->active() || items_->isEmpty()) {
        ui::showMessage(u"Nema nijedne stavke za knjizenje"_s);
        return;
    }
    {
        const ui::BusyCursor busy;
        // The source and sub-source come from the boxes on the export panel, which is hidden while
        // posting. They hold the configured defaults or whatever was last chosen there, so a
        // change made for an export also affects the next posting.
        PostRestitutionAdvances(podaci_.budzet, requests::ActiveDirectUser(podaci_),
                                requests::TfrmBrenvik_HelpPregled::lookupKey(cxLookupComboBox3),
                                requests::TfrmBrenvik_HelpPregled::lookupKey(cxLookupComboBox4),
                                requests::Today(podaci_));
    }
    // These two datasets may not exist, in which case they are skipped; otherwise they are
    // reloaded at the same position so that other windows using them show the new posting.
    for (const QString& name : {u"MyFinDokum"_s, u"MyFinStavke"_s})
        if (db::Dataset* d = podaci_.dataset(name))
            podaci_.RefreshKeepPosition(*d);
    podaci_.RefreshKeepPosition(*items_);
    ui::showMessage(kDone);
}

void TRestitucijaF::closeEvent(QCloseEvent* event)
{
    // Clearing the text runs editFilterChange(), so the shared dataset does not keep the typed
    // search after the window is gone. A filter set by a stage button is not touched here.
    if (!editFilter->text().isEmpty())
        ui::runGuarded([this] { editFilter->clear(); });
    QWidget::closeEvent(event);
}

// --- the configuration form -----------------------------------------------------------

struct TRestitucijaKonfigF::Control {
    QString column, label, list, filter, key;
    QWidget* widget = nullptr;
    bool isList() const { return !list.isEmpty(); }
};

TRestitucijaKonfigF::TRestitucijaKonfigF(shell::TPodaciF& podaci, QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
{
    setObjectName(u"RestitucijaKonfigF"_s);
    build();
}

TRestitucijaKonfigF::~TRestitucijaKonfigF()
{
    // Only the descriptions are deleted here; the widgets are children of the form and Qt deletes
    // them with it.
    for (Control* c : controls_)
        delete c;
}

void TRestitucijaKonfigF::build()
{
    // Each row drives the whole life of a field: its editor, its list and filter, and the column
    // it is loaded from and saved to. A new setting needs only a row here, provided the
    // configuration table has the column.
    const struct {
        const char16_t *label, *column, *list, *filter, *key;
    } rows[] = {
        {u"Prefiks zahteva za resstituciju:", u"ZahteviPrefiks", u"", u"", u""},
        {u"Broj stavki u XML fajlu:", u"BrZahtevaUFajlu", u"", u"", u""},
        {u"Indirektni korisnik:", u"ik", u"IK_LookUp", u"", u"Sifra"},
        {u"Konto (klasa 4):", u"Ek", u"EK_LookUp", u"TipKonta='analiticki'", u"Konto"},
        {u"Podekonomska klasifikacija:", u"Pek", u"PEK_LookUp", u"Sifrarnik='Podsifre ek klas'", u"Sifra"},
        {u"Izvor finansiranja:", u"IzF", u"IzF_LookUp", u"Sifrarnik='Izvori finansiranja'", u"Sifra"},
        {u"Podizvor finansiranja:", u"Pif", u"PIF_LookUp", u"Sifrarnik='Podsifre IF'", u"Sifra"},
        {u"Sifra placanja:", u"SifraPlacanja", u"SifPl_LookUp", u"Sifrarnik='Sifre placanja'", u"Sifra"},
        {u"Konto (klasa 2):", u"Konto2", u"EK_LookUp", u"TipKonta='analiticki'", u"Konto"},
        {u"Konto (klasa 3):", u"Konto7", u"EK_LookUp", u"TipKonta='analiticki'", u"Konto"},
        {u"Šifra programa:", u"Program", u"MySifrePrograma_LookUp", u"Sifrarnik='Sifre programa'", u"Sifra"},
        {u"Funkcionalna klasifikacija:", u"Fk", u"FK_LookUp", u"Sifrarnik='Funkcionalne klasifikacije'", u"Sifra"},
        {u"Programska aktivnost:", u"Pa", u"tabPB_PA_LookUp", u"Sifrarnik='PA'", u"Sifra"},
        {u"Projekat:", u"Projekat", u"SP_LookUp", u"Sifrarnik='Sifre projekta'", u"Sifra"},
        {u"Dokument pomocne knjige:", u"promenaFin", u"tabFinPromene_Lookup", u"Sifrarnik='Dokument glavna knjige'",
         u"Sifra"},
        {u"Konto (klasa 1):", u"Konto1", u"EK_LookUp", u"TipKonta='analiticki'", u"Konto"},
    };
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    for (const auto& r : rows) {
        auto* c = new Control{QString::fromUtf16(r.column), QString::fromUtf16(r.label), QString::fromUtf16(r.list),
                              QString::fromUtf16(r.filter), QString::fromUtf16(r.key)};
        if (c->isList()) {
            auto* box = new QComboBox(this);
            clearOnDelete(box);
            c->widget = box;
        } else {
            auto* edit = new QLineEdit(this);
            // Nine digits at most keep the number below 999,999,999 + 1, within a 32-bit integer.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), edit));
            c->widget = edit;
        }
        c->widget->setObjectName(c->column);
        form->addRow(c->label, c->widget);
        controls_.push_back(c);
    }
    // A new account clears the sub-code; a new source its sub-source.
    for (const QString& account : {u"Ek"_s, u"SifraPlacanja"_s, u"Konto2"_s, u"Konto7"_s, u"Konto1"_s})
        connect(static_cast<QComboBox*>(control(account)), &QComboBox::activated, this,
                [this] { static_cast<QComboBox*>(control(u"Pek"_s))->setCurrentIndex(-1); });
    // `activated` comes only from a choice by the user, not from setCurrentIndex(). With
    // currentIndexChanged, load() would fill Pek and lose it again on reaching Konto2, which comes
    // later in the rows.
    connect(static_cast<QComboBox*>(control(u"IzF"_s)), &QComboBox::activated, this,
            [this] { static_cast<QComboBox*>(control(u"Pif"_s))->setCurrentIndex(-1); });

    auto* bottom = new QHBoxLayout;
    Snimi = new QPushButton(u"| Snimi"_s, this);
    Snimi->setObjectName(u"Label1"_s);
    Snimi->setFlat(true);
    Snimi->setCursor(Qt::PointingHandCursor);
    bottom->addStretch();
    bottom->addWidget(Snimi);
    root->addLayout(bottom);
    connect(Snimi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SnimiClick(); }); });
}

// Finds an editor by column name, ignoring case. An unknown name gives null, and the callers cast
// and use the result unchecked, so the names they pass must exist among the rows of build().
QWidget* TRestitucijaKonfigF::control(const QString& column) const
{
    for (const Control* c : controls_)
        if (c->column.compare(column, Qt::CaseInsensitive) == 0)
            return c->widget;
    return nullptr;
}

QString TRestitucijaKonfigF::valueOf(const Control& c) const
{
    // A list yields the key of the chosen entry, not the text it shows.
    if (c.isList())
        return requests::TfrmBrenvik_HelpPregled::lookupKey(static_cast<QComboBox*>(c.widget));
    return static_cast<QLineEdit*>(c.widget)->text();
}

void TRestitucijaKonfigF::setValueOf(const Control& c, const QString& value)
{
    if (c.isList())
        selectKey(static_cast<QComboBox*>(c.widget), value);
    else
        static_cast<QLineEdit*>(c.widget)->setText(value);
}

// Must run after construction, since build() leaves the lists empty. Without a configuration row
// every field is blanked.
void TRestitucijaKonfigF::load()
{
    db::Dataset& config = podaci_.requiredDataset(kConfig);
    podaci_.RefreshIfChanged(config);
    config.first();
    for (Control* c : controls_) {
        // The list is filled before the value is set, because selectKey() can only find a key
        // among entries already in the box.
        if (c->isList())
            fillList(podaci_, static_cast<QComboBox*>(c->widget), c->list, c->filter, c->key);
        setValueOf(*c, config.isEmpty() ? QString() : config.field(c->column).asString());
    }
}

void TRestitucijaKonfigF::SnimiClick()
{
    const auto chosen = [this](const QString& column) {
        return !requests::TfrmBrenvik_HelpPregled::lookupKey(static_cast<QComboBox*>(control(column))).isEmpty();
    };
    // A programme activity and a project exclude each other. The check comes before the dataset is
    // touched, so a refusal leaves no edit open.
    if (chosen(u"Pa"_s) && chosen(u"Projekat"_s)) {
        ui::showMessage(u"Ne mozete izabrati programsku aktivnost i projekat u isto vreme."_s);
        return;
    }
    db::Dataset& config = podaci_.requiredDataset(kConfig);
    podaci_.RefreshIfChanged(config);
    // A dataset already in edit or insert state is carried on with as it is. From browse state the
    // first row is edited, or one is appended to an empty table, which keeps the configuration to
    // a single row.
    if (config.state() == db::Dataset::State::Browse) {
        if (config.isEmpty())
            config.append();
        else {
            config.first();
            config.edit();
        }
    }
    for (const Control* c : controls_) {
        // An empty number field is stored as null, so it differs from a typed 0. A list without a
        // choice is stored as the value its key lookup returns.
        const QString v = valueOf(*c);
        if (c->isList())
            config.field(c->column).setValue(v);
        else if (v.isEmpty())
            config.field(c->column).clear();
        else
            config.field(c->column).setAsInteger(v.toLongLong());
    }
    config.post();
    ui::showMessage(u"Podaci uspesno snimljeni."_s);
}

// --- the menu's commands ----------------------------------------------------------------

void LocateActiveDirectUser(shell::TPodaciF& podaci)
{
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        direct->locate(u"Sifra"_s, requests::ActiveDirectUser(podaci));
    }
}

void OpenRestitutionView(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const ui::BusyCursor busy;
    LocateActiveDirectUser(podaci);
    const core::Edition edition = window.policy().edition();
    QMdiSubWindow* child = window.OpenMdiChild(
        u"Restitucija pregled"_s, [&podaci, edition] { return new TRestitucijaF(podaci, edition); });
    // The window may be missing or hold another widget, so the cast decides whether there is a
    // view to prepare.
    auto* view = child ? qobject_cast<TRestitucijaF*>(child->widget()) : nullptr;
    if (!view)
        return;
    child->resize(1080, child->height());
    for (const QString& name : {u"MyFinDokum"_s, u"MyFinStavke"_s})
        if (db::Dataset* d = podaci.dataset(name))
            podaci.RefreshIfChanged(*d);
    podaci.RefreshIfChanged(podaci.requiredDataset(kConfig));
    // The items are brought up to date before resetParameters(), which fills the fields but does
    // not load the grid's data.
    podaci.RefreshIfChanged(podaci.requiredDataset(kItems));
    view->resetParameters();
}

void OpenRestitutionConfig(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const ui::BusyCursor busy;
    LocateActiveDirectUser(podaci);
    QMdiSubWindow* child = window.OpenMdiChild(u"Restitucija (Konfiguracija)"_s,
                                               [&podaci] { return new TRestitucijaKonfigF(podaci); });
    auto* form = child ? qobject_cast<TRestitucijaKonfigF*>(child->widget()) : nullptr;
    if (!form)
        return;
    child->resize(1080, child->height());
    // Loading on every call makes the form show the stored values again, not unsaved input.
    form->load();
}

void WriteIsibPersonsFile(shell::TPodaciF& podaci)
{
    QByteArray bytes;
    {
        // The content is built before the path is asked for, so a failure there comes before any
        // dialog, and the busy cursor is gone when the dialog opens.
        const ui::BusyCursor busy;
        LocateActiveDirectUser(podaci);
        // This is the same dataset that the view filters, and its filter is not changed here.
        db::Dataset& items = podaci.requiredDataset(kItems);
        podaci.RefreshIfChanged(items);
        bytes = IsibPersonsCsv(requests::ActiveDirectUser(podaci), items);
    }
    const QString path = ui::prompter().saveFile(
        QString(), QDir(podaci.settings().exportFolder()).filePath(u"fizickaLicaBrenvik.csv"_s), QString());
    // An empty path means the user cancelled; nothing is written and no message appears.
    if (path.isEmpty())
        return;
    WriteExportFile(path, bytes);
    ui::showMessage(u"Operacija uspesno okoncana."_s);
}

} // namespace treasury
