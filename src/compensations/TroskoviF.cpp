/*
 * Edits the cost items of a compensation document in a dialog over two datasets: the master, read
 * for its currency, and the child, whose rows are the items. setSources has to bind the controls
 * before items can be edited. Novi or Izmeni puts the child into insert or edit, Prihvati checks
 * and saves it, and Odustani drops the changes. The child's state signal drives which controls are
 * enabled, and its scroll signal what is shown for the current item.
 */
#include "compensations/TroskoviF.h"

#include "codelists/Currencies.h"
#include "codelists/KursListaF.h"
#include "compensations/RuleHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/EntryLookupBox.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Object name and data field are the same text, so an edit can be found by its column; the dataset
// comes later, from setSources.
ui::DbLineEdit* itemEdit(const QString& field, QWidget* parent)
{
    auto* e = new ui::DbLineEdit(parent);
    e->setObjectName(field);
    e->setDataField(field);
    return e;
}

QWidget* panel(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

/// A row of a panel: its label and edit, with the rate's picker button where
/// given.
QLabel* addRow(QFormLayout* form, const QString& caption, QWidget* edit, QPushButton* picker = nullptr)
{
    auto* label = new QLabel(caption);
    if (!picker) {
        form->addRow(label, edit);
        return label;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(picker);
    form->addRow(label, row);
    return label;
}

} // namespace

// Builds the dialog without data: the edits know their columns but have no dataset yet, and which
// controls are enabled is settled by the first browseControls, called from setSources or
// setViewOnly.
TTroskoviF::TTroskoviF(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent)
    : QDialog(parent), podaci_(podaci), edition_(edition)
{
    setObjectName(u"TTroskoviF"_s);
    setWindowTitle(u"Troškovi vezani za naknade"_s);
    auto* layout = new QVBoxLayout(this);

    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this);
    layout->addWidget(DBGrid1, 1);
    // The navigator gets a function instead of a dataset, because child_ is set only later by
    // setSources.
    DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, this, [this] { return child_.data(); }, ui::runGuarded);
    layout->addWidget(DBNavigator1);

    auto* kindRow = new QFormLayout;
    DBLookupComboBox1 = new requests::EntryLookupBox(this);
    DBLookupComboBox1->setObjectName(u"DBLookupComboBox1"_s);
    kindRow->addRow(new QLabel(u"Vrsta naknade:"_s), DBLookupComboBox1);
    layout->addLayout(kindRow);
    KindHint = new QLabel(this);
    KindHint->setObjectName(u"KindHint"_s);
    KindHint->setWordWrap(true);
    KindHint->hide();
    layout->addWidget(KindHint);

    PanelAkont = panel(u"PanelAkont"_s, this);
    auto* advance = new QFormLayout(PanelAkont);
    advance->addRow(new QLabel(u"Akontacija:"_s));
    KolicinaAkont = itemEdit(u"KolicinaAkont"_s, PanelAkont);
    KolicinaAkont->setFieldReadOnly(true);
    KolicinaAkont->setVisible(false);
    Akont = itemEdit(u"Akont"_s, PanelAkont);
    addRow(advance, u"Ukupan iznos:"_s, Akont);
    layout->addWidget(PanelAkont);

    PanelOstvareno = panel(u"PanelOstvareno"_s, this);
    auto* spent = new QFormLayout(PanelOstvareno);
    spent->addRow(new QLabel(u"Ostvareno:"_s));
    KolicinaIznos = itemEdit(u"KolicinaIznos"_s, PanelOstvareno);
    LabelKolicina = addRow(spent, u"Broj dana:"_s, KolicinaIznos);
    Iznos = itemEdit(u"Iznos"_s, PanelOstvareno);
    LabelIznos = addRow(spent, u"Iznos po danu:"_s, Iznos);
    IznosUk = itemEdit(u"IznosUk"_s, PanelOstvareno);
    IznosUk->setFieldReadOnly(true);
    addRow(spent, u"Ukupan iznos:"_s, IznosUk);
    layout->addWidget(PanelOstvareno);

    PanelPut = panel(u"PanelPut"_s, this);
    auto* trip = new QFormLayout(PanelPut);
    DatumOdl = itemEdit(u"DatumOdl"_s, PanelPut);
    DatumDol = itemEdit(u"DatumDol"_s, PanelPut);
    MestoOdl = itemEdit(u"MestoOdl"_s, PanelPut);
    MestoDol = itemEdit(u"MestoDol"_s, PanelPut);
    addRow(trip, u"Odlazak:"_s, DatumOdl);
    addRow(trip, u"Dolazak:"_s, DatumDol);
    addRow(trip, u"Mesto odlaska:"_s, MestoOdl);
    addRow(trip, u"Mesto dolaska:"_s, MestoDol);
    layout->addWidget(PanelPut);

    PanelKurs = panel(u"PanelKurs"_s, this);
    auto* rates = new QFormLayout(PanelKurs);
    Kurs1Akont = itemEdit(u"Kurs1Akont"_s, PanelKurs);
    Kurs2Akont = itemEdit(u"Kurs2Akont"_s, PanelKurs);
    Kurs1Zatv = itemEdit(u"Kurs1Zatv"_s, PanelKurs);
    Kurs2Zatv = itemEdit(u"Kurs2Zatv"_s, PanelKurs);
    SpeedButton1 = ui::formButton(u"SpeedButton1"_s, u"..."_s, PanelKurs);
    SpeedButton2 = ui::formButton(u"SpeedButton2"_s, u"..."_s, PanelKurs);
    SpeedButton3 = ui::formButton(u"SpeedButton3"_s, u"..."_s, PanelKurs);
    SpeedButton4 = ui::formButton(u"SpeedButton4"_s, u"..."_s, PanelKurs);
    rates->addRow(new QLabel(u"Akontacija:"_s));
    addRow(rates, u"Srednji kurs:"_s, Kurs1Akont, SpeedButton1);
    addRow(rates, u"Prodajni kurs:"_s, Kurs2Akont, SpeedButton2);
    rates->addRow(new QLabel(u"Ostvareno:"_s));
    addRow(rates, u"Srednji kurs:"_s, Kurs1Zatv, SpeedButton3);
    addRow(rates, u"Prodajni kurs:"_s, Kurs2Zatv, SpeedButton4);
    layout->addWidget(PanelKurs);

    PanelObracunata = panel(u"PanelObracunata"_s, this);
    (new QHBoxLayout(PanelObracunata))->addWidget(new QLabel(u"Naknada je obračunata"_s));
    PanelObracunata->setVisible(false);
    layout->addWidget(PanelObracunata);

    PanelDatum = panel(u"PanelDatum"_s, this);
    auto* date = new QHBoxLayout(PanelDatum);
    date->addWidget(new QLabel(u"Izaberite datum obračuna:"_s));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), PanelDatum);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    date->addWidget(DateTimePicker1);
    layout->addWidget(PanelDatum);

    auto* buttons = new QHBoxLayout;
    buttonNovi = ui::formButton(u"buttonNovi"_s, u"Novi"_s, this);
    buttonIzmeni = ui::formButton(u"buttonIzmeni"_s, u"Izmeni"_s, this);
    buttonObrisi = ui::formButton(u"buttonObrisi"_s, u"Obriši"_s, this);
    buttonPrihvati = ui::formButton(u"buttonPrihvati"_s, u"Prihvati"_s, this);
    buttonOdustani = ui::formButton(u"buttonOdustani"_s, u"Odustani"_s, this);
    buttonObracunaj = ui::formButton(u"buttonObracunaj"_s, u"Obračunaj"_s, this);
    for (QPushButton* b : {buttonNovi, buttonIzmeni, buttonObrisi, buttonPrihvati, buttonOdustani, buttonObracunaj})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(buttonNovi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Novi(); }); });
    connect(buttonIzmeni, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Izmeni(); }); });
    connect(buttonObrisi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Obrisi(); }); });
    connect(buttonPrihvati, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Prihvati(); }); });
    connect(buttonOdustani, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Odustani(); }); });
    // Closes the dialog with Accepted. browseControls disables this button while an item is being
    // edited, so it can't be clicked over unsaved values.
    connect(buttonObracunaj, &QPushButton::clicked, this, &QDialog::accept);
    const std::pair<QPushButton*, QString> pickers[] = {{SpeedButton1, u"Kurs1Akont"_s},
                                                        {SpeedButton2, u"Kurs2Akont"_s},
                                                        {SpeedButton3, u"Kurs1Zatv"_s},
                                                        {SpeedButton4, u"Kurs2Zatv"_s}};
    // Each button fills one rate column: a click on SpeedButton3, for example, ends in
    // PickRate("Kurs1Zatv").
    for (const auto& [button, field] : pickers) {
        const QString f = field;
        connect(button, &QPushButton::clicked, this, [this, f] { ui::runGuarded([this, f] { PickRate(f); }); });
    }
}

// Connects the dialog to its datasets. With a null child the grid gets no model, the lookup and
// the edits are given no dataset, and the item commands return without effect.
void TTroskoviF::setSources(db::Dataset* master, db::Dataset* child)
{
    master_ = master;
    child_ = child;
    if (child) {
        auto* model = new ui::DatasetModel(child, DBGrid1);
        ui::showRecords(DBGrid1, model, ui::runGuarded);
        ui::keepSelectionOnRecord(DBGrid1, model);
        // The child's state can also change without the buttons here, so the controls follow its
        // signal as well.
        connect(child, &db::Dataset::stateChanged, this, [this] { browseControls(); });
        connect(child, &db::Dataset::scrolled, this, [this] { currentItemChanged(); });
    }
    DBLookupComboBox1->setList(podaci_.dataset(u"NaknadeKategorije"_s));
    DBLookupComboBox1->bind(child, u"SifraNaknade"_s);
    // findChildren searches inside the panels too, so an edit added to one of them is bound
    // without a change here.
    for (ui::DbLineEdit* e : findChildren<ui::DbLineEdit*>())
        e->setDataSource(child);
    // The signals report only later changes, so the present state and row are applied once by
    // hand.
    browseControls();
    currentItemChanged();
}

// A missing child counts as not editing, so a true result also proves that child_ can be used.
bool TTroskoviF::editing() const
{
    return child_ && (child_->state() == db::Dataset::State::Insert || child_->state() == db::Dataset::State::Edit);
}

// Switches two groups of controls against each other by the child's state. After Novi the state is
// Insert, so the fields, Prihvati and Odustani open while Novi, the navigator and the grid lock.
// This keeps the user on the row being edited until it is saved or cancelled.
void TTroskoviF::browseControls()
{
    const bool browsing = !editing();
    for (QWidget* w : {static_cast<QWidget*>(buttonIzmeni), static_cast<QWidget*>(buttonObracunaj),
                       static_cast<QWidget*>(buttonNovi), static_cast<QWidget*>(buttonObrisi), DBNavigator1,
                       static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(browsing);
    // An item's fields take values only while one is new or changed: typed
    // without "Novi" or "Izmeni" they would be kept by no "Prihvati".
    for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox1), PanelAkont, PanelOstvareno, PanelPut, PanelKurs,
                       static_cast<QWidget*>(buttonPrihvati), static_cast<QWidget*>(buttonOdustani)})
        w->setEnabled(!browsing && !viewOnly_);
    // While browsing, the first loop has enabled Novi, Izmeni and Obrisi, so view-only mode
    // switches them off again. The grid, the navigator and buttonObracunaj keep the state set
    // above.
    if (viewOnly_)
        for (QWidget* w : {buttonNovi, buttonIzmeni, buttonObrisi, buttonPrihvati, buttonOdustani})
            w->setEnabled(false);
}

void TTroskoviF::setViewOnly(bool on)
{
    viewOnly_ = on;
    PanelObracunata->setVisible(on);
    PanelDatum->setEnabled(!on);
    // Must follow the change of viewOnly_, which it reads. Novi, Izmeni and Obrisi test the flag
    // themselves too, so they do not depend on disabled buttons.
    browseControls();
}

// Red marks an item refused by the check and stays until a save succeeds or Odustani is chosen. An
// empty style sheet gives the buttons their default look back.
void TTroskoviF::paintAnswers(bool red)
{
    const QString style = red ? u"color: red"_s : QString();
    buttonPrihvati->setStyleSheet(style);
    buttonOdustani->setStyleSheet(style);
}

// Works in mode 1 only; otherwise, or with the child closed, the panels stay as they were.
// Category "05NK" shows the trip panel and a white quantity, "02NK" and "06NK" show the panel and
// a pale yellow quantity, and any other category hides the panel.
void TTroskoviF::currentItemChanged()
{
    if (TroskoviMode != 1 || !child_ || !child_->active())
        return;
    const QString category = TextIn(child_, u"SifraNaknade"_s);
    const bool trip = category == u"02NK"_s || category == u"06NK"_s || category == u"05NK"_s;
    PanelPut->setVisible(trip);
    KolicinaIznos->setFieldReadOnly(false);
    // Kilometres of a private car are typed; the other quantities are mostly
    // counted, and shown as such.
    KolicinaIznos->setStyleSheet(category == u"05NK"_s ? u"background: white"_s : u"background: #FFFFE1"_s);
}

void TTroskoviF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        // The key obeys the button's state, so Insert can't start another item during editing or
        // in view-only mode. It is accepted even then and does not reach the base class.
        if (buttonNovi->isEnabled())
            ui::runGuarded([this] { Novi(); });
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Qt sends ShortcutOverride before it treats a key as a shortcut. Accepting it has Insert
// delivered as an ordinary key press, which keyPressEvent turns into Novi, so both must test the
// same key and modifiers.
bool TTroskoviF::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void TTroskoviF::Novi()
{
    if (!child_ || viewOnly_)
        return;
    child_->insert();
    // The lookup has to be enabled before setFocus, since a disabled widget can't take the focus.
    browseControls();
    DBLookupComboBox1->setFocus();
}

void TTroskoviF::Izmeni()
{
    if (!child_ || viewOnly_ || !child_->active() || child_->isEmpty())
        return;
    child_->edit();
    browseControls();
    DBLookupComboBox1->setFocus();
}

void TTroskoviF::Obrisi()
{
    if (!child_ || viewOnly_)
        return;
    if (!child_->active() || child_->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    // Only db::Abort is absorbed here; other errors pass on to the caller.
    try {
        child_->remove();
    } catch (const db::Abort&) {
        // the item's rules have shown why it stays
    }
}

// Returns true only after a save. The order matters: focus is cleared, then the entry is read,
// checked and posted; reading it earlier would miss a value still being typed. A failed check
// leaves the child in edit with its values, so they can be corrected.
bool TTroskoviF::Prihvati()
{
    if (!editing())
        return false;
    // A value still being typed goes into the item first.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    const CostItemEntry entry =
        CostItemEntryOf(*child_, podaci_.dataset(u"NaknadeKategorije"_s), podaci_.session().CompensationKind);
    const QString fault =
        CheckCostItem(entry, TroskoviMode == 1 ? CostItemMode::Closing : CostItemMode::Advance, edition_);
    if (!fault.isEmpty()) {
        ui::showMessage(fault);
        paintAnswers(true);
        return false;
    }
    if (!shell::PostWithRecovery(*child_))
        return false;
    paintAnswers(false);
    browseControls();
    return true;
}

// The red colour is removed even when there is nothing to cancel.
void TTroskoviF::Odustani()
{
    if (child_ && editing())
        child_->cancel();
    paintAnswers(false);
    browseControls();
}

// Lets the user choose a rate for the master's currency and puts it into `field` of the current
// item. Nothing is saved here: the item is left in edit for Prihvati or Odustani to settle.
void TTroskoviF::PickRate(const QString& field)
{
    if (!child_ || !child_->active())
        return;
    db::Dataset* currencies = podaci_.dataset(u"MyValute"_s);
    // Tells a cancelled picker apart from a chosen rate of 0.
    bool picked = false;
    double rate = 0;
    {
        // The enclosing block ends the busy cursor before the picker opens.
        ui::BusyCursor busy;
        const std::pair<const char*, const char*> lists[] = {{"MyValute", "Sifrarnik='Valute'"},
                                                             {"MyVrsKurs", "Sifrarnik='Vrste kurseva'"},
                                                             {"MyKursnaLista", "Sifrarnik='Kursna lista'"}};
        for (const auto& [name, filter] : lists)
            if (db::Dataset* d = podaci_.dataset(QString::fromLatin1(name)))
                podaci_.RefreshIfChanged(*d, QString::fromLatin1(filter));
    }
    if (currencies)
        currencies->setFilter(u"Sifrarnik='Valute' and Sifra="_s
                              + db::filterText(TextIn(master_, u"SifraValute"_s)));
    codelists::MyValuteAfterScroll(podaci_);
    {
        codelists::TKursListaF picker(podaci_, this);
        picker.setWindowTitle(u"Kursna lista"_s);
        picker.setTransferMode(codelists::kRateIntoCompensation);
        const int result = ui::prompter().modalForm(u"TKursListaF"_s, [&picker] { return picker.exec(); });
        if (result == QDialog::Accepted) {
            picked = true;
            rate = picker.ChosenAmount1();
        }
    }
    // Done before `picked` is tested, so a cancelled picker also gives back the full currency
    // list.
    if (currencies)
        currencies->setFilter(u"Sifrarnik='Valute'"_s);
    if (!picked)
        return;
    // The item may only be browsed at this point, so it is put into edit before its field changes.
    if (!editing())
        child_->edit();
    child_->field(field).setValue(rate);
}

// Closing counts as accepting: an item still open is checked and saved first. If the check refuses
// it, editing() stays true, the close is ignored and the dialog remains open with the entered
// values.
void TTroskoviF::closeEvent(QCloseEvent* event)
{
    bool stays = false;
    ui::runGuarded([this, &stays] {
        if (editing())
            Prihvati();
        stays = editing();
    });
    if (stays) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace compensations
