/*
 * Lets the user keep payout batches and the lines of each batch, on two datasets that the main
 * data form holds and this window only looks up by name. Novi or Izmeni opens the batch header and
 * locks the lines; accepting the header posts it, and only a completed post unlocks the lines. The
 * chosen basis code is translated for the edition before it is stored, and the stored code then
 * decides which person column the lines show. Opening the window needs both datasets to exist
 * already, and refreshes them before the widget is built.
 */
#include "collective/files/PayoutWindow.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/EditableDatasetModel.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Throws instead of returning null, so the handlers can use the reference without checking it.
// They look the dataset up again on each call and keep no pointer of their own.
db::Dataset& payoutDataset(shell::TPodaciF& podaci, const QString& name)
{
    db::Dataset* ds = podaci.dataset(name);
    if (!ds)
        throw std::logic_error("the payout datasets are not created: " + name.toStdString());
    return *ds;
}

// A new row and a changed one both count as open. Accepting uses this after the post to learn
// whether it went through, cancelling to learn whether there is anything to undo.
bool editing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

} // namespace

// Codes that are already stored pass through unchanged, because "03" and "04" are not mapped
// further. Applying it twice therefore gives the same result as once.
QString StoredPayoutBasis(const QString& chosen, core::Edition edition)
{
    if (edition == core::Edition::ProgramBudget) {
        if (chosen == u"01"_s)
            return u"03"_s;
        if (chosen == u"02"_s)
            return u"04"_s;
    }
    return chosen;
}

// Expects the stored code, not the one picked. In the program-budget edition a picked "01" arrives
// here as "03" and still counts as outside employment; in the standard edition "03" does not.
bool PayoutBasisOutsideEmployment(const QString& basis, core::Edition edition)
{
    return basis == u"01"_s || (edition == core::Edition::ProgramBudget && basis == u"03"_s);
}

// Builds the widgets first, then the connections, and sets the locked starting state last. Lambdas
// hold both datasets by reference, so these must outlive the window.
TMDF::TMDF(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent)
    : QWidget(parent), podaci_(podaci), edition_(edition)
{
    setObjectName(u"TMDF"_s);
    db::Dataset& batches = payoutDataset(podaci, u"PPPGla"_s);
    db::Dataset& lines = payoutDataset(podaci, u"PPPStavke"_s);
    auto* layout = new QVBoxLayout(this);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(u"Panel1"_s);
    auto* bar = new QHBoxLayout(panel1);
    buttonNovi = ui::formButton(u"buttonNovi"_s, u"Novi"_s, panel1);
    auto* navigator = new ui::DbNavigator(u"navigator"_s, panel1, [&batches] { return &batches; }, ui::runGuarded);
    buttonObrisi = ui::formButton(u"buttonObrisi"_s, u"Obriši"_s, panel1);
    buttonIzmeni = ui::formButton(u"buttonIzmeni"_s, u"Izmeni"_s, panel1);
    buttonPovratak = ui::formButton(u"buttonPovratak"_s, u"Povratak"_s, panel1);
    bar->addWidget(buttonNovi);
    bar->addWidget(navigator);
    bar->addWidget(buttonObrisi);
    bar->addWidget(buttonIzmeni);
    bar->addStretch();
    bar->addWidget(buttonPovratak);
    layout->addWidget(panel1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    auto* tab1 = new QWidget;
    tab1->setObjectName(u"TabSheet1"_s);
    auto* tab1Layout = new QVBoxLayout(tab1);
    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, tab1);
    batchesModel_ = new ui::DatasetModel(&batches, this);
    ui::showRecords(DBGrid1, batchesModel_, ui::runGuarded);
    tab1Layout->addWidget(DBGrid1);
    PageControl1->addTab(tab1, u"Tabelarni prikaz"_s);

    auto* tab2 = new QWidget;
    tab2->setObjectName(u"TabSheet2"_s);
    auto* tab2Layout = new QVBoxLayout(tab2);
    auto* frame = new QWidget(tab2);
    frame->setObjectName(u"Frame131"_s);
    auto* form = new QFormLayout;
    // Binds an edit to one field of the current batch, so the header follows the dataset and no
    // handler copies values between them.
    auto edit = [&](const char* name, const QString& field) {
        auto* e = new ui::DbLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(&batches);
        e->setDataField(field);
        return e;
    };
    DBEdit1 = edit("DBEdit1", u"BrojObracuna"_s);
    DBEdit2 = edit("DBEdit2", u"DatumIsplate"_s);
    DBEdit3 = edit("DBEdit3", u"SifraPromene"_s);
    DBEdit4 = edit("DBEdit4", u"NazivPromene"_s);
    // Read-only is separate from enabled: unlocking the header enables this edit, yet the basis
    // name still cannot be typed. It matters because accepting the batch tests this very field.
    DBEdit4->setFieldReadOnly(true);
    DBEdit5 = edit("DBEdit5", u"BrojPromene"_s);
    DBEdit5->setFieldReadOnly(true);
    DBEdit6 = edit("DBEdit6", u"Opis"_s);
    SpeedButton1 = ui::formButton(u"SpeedButton1"_s, u"..."_s, frame);
    auto* basisRow = new QHBoxLayout;
    basisRow->addWidget(DBEdit3);
    basisRow->addWidget(SpeedButton1);
    basisRow->addWidget(DBEdit4, 1);
    form->addRow(u"Broj obracuna:"_s, DBEdit1);
    form->addRow(u"Datum isplate:"_s, DBEdit2);
    form->addRow(u"Osnov isplate:"_s, basisRow);
    form->addRow(u"Broj promene:"_s, DBEdit5);
    form->addRow(u"Opis:"_s, DBEdit6);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(form);
    auto* answers = new QHBoxLayout;
    buttonPrihvati = ui::formButton(u"buttonPrihvati"_s, u"Prihvati"_s, frame);
    buttonOdustani = ui::formButton(u"buttonOdustani"_s, u"Odustani"_s, frame);
    answers->addStretch();
    answers->addWidget(buttonPrihvati);
    answers->addWidget(buttonOdustani);
    frameLayout->addLayout(answers);
    auto* linesBar = new QHBoxLayout;
    auto* label3 = new QLabel(u"Stavke"_s, frame);
    label3->setObjectName(u"Label3"_s);
    Frame131DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, frame, [&lines] { return &lines; }, ui::runGuarded);
    linesBar->addWidget(label3);
    linesBar->addWidget(Frame131DBNavigator1);
    linesBar->addStretch();
    frameLayout->addLayout(linesBar);
    Frame131DBGrid1 = new QTableView(frame);
    Frame131DBGrid1->setObjectName(u"DBGrid1"_s);
    linesModel_ = new ui::EditableDatasetModel(&lines, this);
    Frame131DBGrid1->setModel(linesModel_);
    ui::followSelection(Frame131DBGrid1, linesModel_, ui::runGuarded);
    frameLayout->addWidget(Frame131DBGrid1, 1);
    tab2Layout->addWidget(frame, 1);
    auto* sortButton = ui::formButton(u"buttonOdustani"_s, u"Sortiraj lica po prezimenu"_s, tab2);
    tab2Layout->addWidget(sortButton);
    PageControl1->addTab(tab2, u"Pojedinacni prikaz"_s);
    layout->addWidget(PageControl1, 1);

    connect(buttonNovi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { buttonNoviClick(); }); });
    connect(buttonIzmeni, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { buttonIzmeniClick(); }); });
    connect(buttonObrisi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { buttonObrisiClick(); }); });
    // Inside an MDI area the surrounding subwindow is closed, so frame and content go together;
    // without one the widget closes itself.
    connect(buttonPovratak, &QPushButton::clicked, this, [this] {
        if (QWidget* w = parentWidget(); qobject_cast<QMdiSubWindow*>(w))
            w->close();
        else
            close();
    });
    connect(buttonPrihvati, &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { Frame131buttonPrihvatiClick(); }); });
    connect(buttonOdustani, &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { Frame131buttonOdustaniClick(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { Frame131SpeedButton1Click(); }); });
    connect(sortButton, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // Sorts the two person lists, not the batch lines themselves. A list that has not been
            // created is skipped.
            for (const QString& list : {u"ZaposleniAutori"_s, u"ZaposleniStal"_s})
                if (db::Dataset* ds = podaci_.dataset(list))
                    ds->setSortFields(u"prezime"_s);
        });
    });
    // Moving to another batch or reloading the rows can change the current basis, so both
    // recompute the visible person column.
    connect(&batches, &db::Dataset::scrolled, this, [this] { GoreSDataChange(); });
    connect(&batches, &db::Dataset::rowsReset, this, [this] { GoreSDataChange(); });
    // The batch number can be typed only while the batch is new; in every other state it is
    // read-only, even with the header unlocked.
    connect(&batches, &db::Dataset::stateChanged, this, [this, &batches] {
        DBEdit1->setFieldReadOnly(batches.state() != db::Dataset::State::Insert);
    });

    PageControl1->setCurrentIndex(0);
    EnablePayoutHeaderEditing(false);
    EnablePayoutGrid(false);
}

void TMDF::EnablePayoutHeaderEditing(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, SpeedButton1,
                                                      buttonPrihvati, buttonOdustani})
        w->setEnabled(on);
}

void TMDF::EnablePayoutGrid(bool on)
{
    Frame131DBNavigator1->setEnabled(on);
    Frame131DBGrid1->setEnabled(on);
}

void TMDF::buttonNoviClick()
{
    ui::BusyCursor busy;
    // Inserting comes before the focus change because the number edit becomes writable through the
    // dataset's change to the insert state.
    payoutDataset(podaci_, u"PPPGla"_s).insert();
    EnablePayoutHeaderEditing(true);
    EnablePayoutGrid(false);
    PageControl1->setCurrentIndex(1);
    DBEdit1->setFocus();
}

void TMDF::buttonIzmeniClick()
{
    EnablePayoutHeaderEditing(true);
    EnablePayoutGrid(false);
    PageControl1->setCurrentIndex(1);
    // Focus goes to the payment date, since the batch number is read-only for a batch that already
    // exists.
    DBEdit2->setFocus();
    db::Dataset& batches = payoutDataset(podaci_, u"PPPGla"_s);
    if (!batches.isEmpty())
        batches.edit();
}

void TMDF::buttonObrisiClick()
{
    ui::BusyCursor busy;
    db::Dataset& batches = payoutDataset(podaci_, u"PPPGla"_s);
    // Checked before the question, so an empty list never asks for a confirmation.
    if (batches.isEmpty())
        return;
    // Only the result 6 goes on to the delete; every other answer leaves the batch as it is.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    batches.remove();
}

void TMDF::Frame131buttonPrihvatiClick()
{
    db::Dataset& batches = payoutDataset(podaci_, u"PPPGla"_s);
    // Tests the name rather than the code, so a code that brought no name is refused as well. The
    // batch stays open and the header unlocked, ready for correction.
    if (batches.field(u"NazivPromene"_s).asString().isEmpty()) {
        ui::showMessage(u"Nije pravilno popunjeno polje [Osnovi isplate].\r\nOperacija otkazana."_s);
        return;
    }
    ui::BusyCursor busy;
    // Missing or closed lines are tolerated here, unlike in payoutDataset, which would throw.
    if (db::Dataset* lines = podaci_.dataset(u"PPPStavke"_s); lines && lines->active())
        lines->first();
    shell::PostWithRecovery(batches);
    // The post can return with the row still open, so the dataset's state decides. If it is still
    // being edited, the header stays unlocked and the lines stay locked.
    if (!editing(batches)) {
        EnablePayoutHeaderEditing(false);
        EnablePayoutGrid(true);
        Frame131DBGrid1->setFocus();
    }
}

void TMDF::Frame131buttonOdustaniClick()
{
    db::Dataset& batches = payoutDataset(podaci_, u"PPPGla"_s);
    if (editing(batches))
        batches.cancel();
    EnablePayoutHeaderEditing(false);
}

void TMDF::Frame131SpeedButton1Click()
{
    codelists::Univer1PickRequest request;
    request.caption = u"Popis osnova isplata"_s;
    request.page = u"2"_s;
    request.dataset = u"ZaradeDM.OsnoviIsplate"_s;
    request.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    request.pickMode = u"osnIspl u ispl"_s;
    const std::optional<codelists::Univer1Pick> pick =
        codelists::MakeUniver1Picker(podaci_, edition::Policy(edition_))(request);
    // Leaving the picker without a choice changes nothing. The code is passed on as picked;
    // ChooseBasis does the translation.
    if (pick)
        ChooseBasis(pick->code);
}

void TMDF::ChooseBasis(const QString& chosen)
{
    db::Dataset& batches = payoutDataset(podaci_, u"PPPGla"_s);
    // A batch that is already new or being changed keeps its state; only a browsed one has to be
    // opened before its field can be set.
    if (batches.state() == db::Dataset::State::Browse)
        batches.edit();
    batches.field(u"SifraPromene"_s).setValue(StoredPayoutBasis(chosen, edition_));
    // Called directly because the constructor ties this update to scrolling and row resets, not to
    // a changed field value.
    GoreSDataChange();
}

// Shows exactly one of the two person columns. With a stored "03" in the program-budget edition,
// FizLiceUgKomNaz is visible and FizLiceZapKomNaz hidden; with "04" it is the reverse.
void TMDF::GoreSDataChange()
{
    db::Dataset& batches = payoutDataset(podaci_, u"PPPGla"_s);
    if (!linesModel_ || !batches.active())
        return;
    // The empty test comes first so that no field is read without a current row; an empty list
    // counts as not outside employment.
    const bool outside = !batches.isEmpty()
        && PayoutBasisOutsideEmployment(batches.field(u"SifraPromene"_s).asString(), edition_);
    for (int column = 0; column < linesModel_->columnCount(); ++column) {
        const db::Field* f = linesModel_->fieldOfColumn(column);
        // A column without a field behind it is left as it is.
        if (!f)
            continue;
        if (f->name().compare(u"FizLiceUgKomNaz"_s, Qt::CaseInsensitive) == 0)
            Frame131DBGrid1->setColumnHidden(column, !outside);
        else if (f->name().compare(u"FizLiceZapKomNaz"_s, Qt::CaseInsensitive) == 0)
            Frame131DBGrid1->setColumnHidden(column, outside);
    }
}

TMDF* OpenPayoutWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The bases name the batches' basis; the batches and their lines as
    // they are now.
    podaci.RefreshIfChanged(payoutDataset(podaci, u"OsnoviIsplate"_s), u"Status='OsnoviIsplate'"_s);
    // Refreshed before the window is made, so that it starts on current rows.
    for (const QString& name : {u"PPPGla"_s, u"PPPStavke"_s})
        podaci.RefreshIfChanged(payoutDataset(podaci, name));
    const core::Edition edition = window.policy().edition();
    QMdiSubWindow* sub = window.OpenMdiChild(kPayoutWindowCaption, [&] { return new TMDF(podaci, edition); });
    auto* form = sub ? qobject_cast<TMDF*>(sub->widget()) : nullptr;
    // The refresh above ran before a new window had connected to the batches, so its person column
    // has to be set once by hand. Null is returned when no subwindow or no TMDF came back.
    if (form)
        form->GoreSDataChange();
    return form;
}

void InstallPayoutCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The menu handler runs long after this function has returned, so it copies plain pointers;
    // both objects must live as long as the menu item can be used.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const QString item = u"Unospodatakaoisplatamanisuobuhvaceneugovorima1"_s;
    // Without this item in the menu nothing is wired and no error is raised.
    if (window.menuItem(item))
        window.onMenuItem(item, ui::guarded([p, w] { OpenPayoutWindow(*p, *w); }));
}

} // namespace collective
