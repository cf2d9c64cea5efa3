/*
 * Runs the four windows that calculate compensation advances, with one mode class serving two
 * shapes of data. Public transport keeps a calculation as a header with employee lines under it;
 * the other kinds list employees above and keep each calculation in a single advance row below.
 * Almost every handler branches on publicTransport() to pick the row it works on. A menu command
 * opens the window, createPage builds and wires the page, and configure attaches the datasets and
 * then lays out and binds the page. Accepting an entry runs the checks before posting, and dataset
 * signals keep the displayed names in step.
 */
#include "compensations/AdvanceWindows.h"

#include "compensations/AdvancePage.h"
#include "compensations/CommutingRules.h"
#include "compensations/ConstantsCheck.h"
#include "compensations/DocumentRules.h"
#include "compensations/RuleHelpers.h"
#include "compensations/TroskoviF.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/PostingTabs.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/EntryLookupBox.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;

namespace compensations {

namespace {

// Ties a view to what differs by kind outside the code paths: window caption, menu item name, page
// kind and opening height. Texts are plain UTF-16 literals so the table can be constexpr; they
// become QString on use.
struct AdvanceRow {
    AdvanceView view;
    const char16_t* caption;
    const char16_t* item;
    int pageKind;
    int height;
};

// The caption is a key as well as a title: AdvanceViewOf finds the view by comparing it exactly.
// Captions therefore have to stay distinct, and the item texts have to match the names the main
// window knows its menu items by.
constexpr std::array<AdvanceRow, 4> kAdvanceRows = {{
    {AdvanceView::PublicTransport, u"Obracun akontacije troskova javnog prevoza",
     u"Obracuntroskovaprevozaujavnomsektoru1", kPublicTransportPage, 580},
    {AdvanceView::BusinessTrip, u"Obracun akontacije troskova sluzbenog puta", u"Obracunakontacijetroskovasluzbenogputa2",
     kBusinessTripPage, 800},
    {AdvanceView::PrivateCar, u"Obracun akontacije troskova koriscenja automobila u sl. svrhe",
     u"Obracunakontacijetroskovakoriscenjaprivautomobilauslsvrhe21", kPrivateCarPage, 660},
    {AdvanceView::ForeignPerDiem, u"Obracun akontacije troskova deviznih dnevnica", u"objectMenuItem174TMenuItem1",
     kForeignPerDiemPage, 800},
}};

// A linear search over the table. A view without a row gets the first one, so it would take public
// transport's caption, page kind and height.
const AdvanceRow& advanceRowOf(AdvanceView view)
{
    for (const AdvanceRow& r : kAdvanceRows)
        if (r.view == view)
            return r;
    return kAdvanceRows.front();
}

void refreshList(shell::TPodaciF& podaci, const QString& name, const QString& filter = {})
{
    // A name the data module doesn't know is skipped, so a list missing there leaves the rest of
    // the setup running.
    if (db::Dataset* d = podaci.dataset(name))
        podaci.RefreshIfChanged(*d, filter);
}

bool rowsIn(const db::Dataset* d)
{
    // Null, closed and empty datasets all count as having no rows, so callers can test a dataset
    // with this before reading or editing its current record.
    return d && d->active() && !d->isEmpty();
}

QString chosenKind(TUnosAutoriF& form)
{
    // The kind comes from the session, not from the mode's view_. It picks the rules and filters
    // by its text, such as "prevoz", "put", "devizne" or "automobil", while view_ decides the
    // page's shape.
    return form.podaci().session().CompensationKind;
}

/// The calculations another commuting one may copy, as a plain list: a
/// double click answers the row's `record`.
std::optional<qint64> listedCalculation(TUnosAutoriF& form, db::Dataset& calculations)
{
    // The dialog lives on the stack while the layout, grid and model are its descendants, so they
    // go with it when the function returns.
    QDialog dialog(&form);
    dialog.setObjectName(u"TTabelaF"_s);
    dialog.setWindowTitle(u"Prikaz obracuna naknada troskova za javni prevoz"_s);
    dialog.setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(&dialog);
    QTableView* grid = ui::recordGrid(u"DBGrid1"_s, &dialog);
    layout->addWidget(grid);
    auto* model = new ui::DatasetModel(&calculations, grid);
    ui::showRecords(grid, model, ui::runGuarded);
    std::optional<qint64> chosen;
    QObject::connect(grid, &QTableView::doubleClicked, &dialog, [&] {
        // The value is read from the dataset's current record, not from the clicked index. With an
        // empty list the dialog closes with nothing chosen.
        if (!calculations.isEmpty())
            chosen = calculations.field(u"record"_s).asInteger();
        dialog.accept();
    });
    dialog.resize(600, 400);
    ui::centerOnScreen(&dialog);
    // The dialog's result code isn't looked at: closing it without a double click leaves `chosen`
    // empty, which the caller takes as a cancel.
    ui::prompter().modalForm(u"TTabelaF"_s, [&dialog] { return dialog.exec(); });
    return chosen;
}

} // namespace

QString AdvanceCaption(AdvanceView view)
{
    return QString::fromUtf16(advanceRowOf(view).caption);
}

// The inverse of AdvanceCaption. The comparison is exact and case-sensitive, and a caption that
// belongs to none of the four windows gives nullopt.
std::optional<AdvanceView> AdvanceViewOf(const QString& caption)
{
    for (const AdvanceRow& r : kAdvanceRows)
        if (caption == QString::fromUtf16(r.caption))
            return r.view;
    return std::nullopt;
}

int AdvancePageKindOf(AdvanceView view)
{
    return advanceRowOf(view).pageKind;
}

QString AdvanceMenuItem(AdvanceView view)
{
    return QString::fromUtf16(advanceRowOf(view).item);
}

AdvanceMode::AdvanceMode(AdvanceView view, core::Edition edition) : view_(view), edition_(edition) {}

// Gives null when the form runs under another kind of mode, so the result has to be checked before
// use.
AdvanceMode* AdvanceModeOf(TUnosAutoriF& form)
{
    return dynamic_cast<AdvanceMode*>(&form.mode());
}

// Answers the row that carries the calculation itself: the header for public transport, the
// advance row for the other kinds.
db::Dataset* AdvanceMode::calculationRow(TUnosAutoriF& form) const
{
    return publicTransport() ? form.goreS() : form.UniverDS();
}

QWidget* AdvanceMode::createPage(TUnosAutoriF& form)
{
    // The frame has to exist before wire, which connects its widgets, and before configure, which
    // shows, binds and enables them.
    frame_ = new TFrame11(edition_);
    QWidget* page = contracts::ScrolledEntryPage(form, u"Frame111Scroll"_s, frame_, frame_->lineButtons);
    wire(form);
    return page;
}

// Connections use the form as their context, so Qt drops them when it is destroyed. The handlers
// also hold a raw pointer to this mode, which therefore has to live as long as they can fire.
void AdvanceMode::wire(TUnosAutoriF& form)
{
    TUnosAutoriF* f = &form;
    wireEntryButtons(form, *frame_);
    // Turns a member command into a click handler. Everything is captured by value because the
    // handler runs long after this function has returned, and runGuarded wraps the call.
    const auto run = [this, f](void (AdvanceMode::*command)(TUnosAutoriF&)) {
        return [this, f, command] { ui::runGuarded([this, f, command] { (this->*command)(*f); }); };
    };
    QObject::connect(frame_->BitBtn1, &QPushButton::clicked, f, run(&AdvanceMode::CopyCalculation));
    QObject::connect(frame_->BitBtn2, &QPushButton::clicked, f, run(&AdvanceMode::CostLines));
    if (ui::DbLineEdit* date = frame_->edit(u"DatumIsplate"_s))
        QObject::connect(date, &QLineEdit::editingFinished, f, run(&AdvanceMode::PaymentDateLeft));
    // `activated` fires when the user picks an entry, not when code sets the index, so showing a
    // month in the list doesn't write it back to the record.
    QObject::connect(frame_->ComboBox1, &QComboBox::activated, f,
                     [this, f](int index) { ui::runGuarded([this, f, index] { MonthChosen(*f, index); }); });
    // The field name is copied into its handler, since the loop variable is gone by the time a
    // picker is clicked.
    for (const QString& field : frame_->pickerFields())
        QObject::connect(frame_->picker(field), &QPushButton::clicked, f,
                         [this, f, field] { ui::runGuarded([this, f, field] { Pick(*f, field); }); });
}

void AdvanceMode::layOut(TUnosAutoriF& form)
{
    // Two shapes come out of one frame: public transport shows the month list, copy button and
    // header accept and cancel; the others show the trip panel and the cost button. Panel1 is for
    // foreign per diems alone.
    const bool pt = publicTransport();
    const bool perDiems = view_ == AdvanceView::ForeignPerDiem;
    TFrame11& p = *frame_;
    p.Panel10->hide();
    p.Panel3->setVisible(false);
    p.Panel1->setVisible(perDiems);
    p.Panel5->setVisible(pt);
    p.Panel11->setVisible(!pt);
    p.BitBtn2->setVisible(!pt);
    p.TripPanel->setVisible(!pt);
    p.monthLabel->setVisible(pt);
    p.ComboBox1->setVisible(pt);
    p.BitBtn1->setVisible(pt);
    p.headerAccept->setVisible(pt);
    p.headerCancel->setVisible(pt);
    if (pt) {
        for (const QString& field : {u"kolicina"_s, u"Akontacija"_s, u"DatumDokumenta"_s})
            p.showField(field, false);
        p.showField(u"PrethodniIznos"_s, true);
        p.showField(u"Iznos"_s, true);
        p.Panel4->setFixedHeight(30 * 2);
    } else {
        // These visibilities mirror the other branch field by field, so the result doesn't depend
        // on what the page showed before.
        for (const QString& field : {u"PrethodniIznos"_s, u"kolicina"_s, u"Iznos"_s})
            p.showField(field, false);
        p.showField(u"Akontacija"_s, true);
        p.showField(u"DatumDokumenta"_s, true);
        // A fixed height sets both limits at once, so both are set here to let the panel grow from
        // 50 upwards.
        p.Panel4->setMinimumHeight(50);
        p.Panel4->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // One height per kind, as the window is opened; the standard edition's
    // page is lower by its missing look-ups (not the private car's).
    int height = advanceRowOf(view_).height;
    // In the standard edition public transport opens at 480 instead of 580, and the business trip
    // and foreign per diem windows at 720 instead of 800. The private car keeps its 660.
    if (edition_ == core::Edition::Standard && view_ != AdvanceView::PrivateCar)
        height = pt ? 480 : 720;
    // The height belongs to the window around the form, so the parent is resized and its width
    // kept.
    if (QWidget* sub = form.parentWidget())
        sub->resize(sub->width(), height);
}

void AdvanceMode::bindPage(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    const bool pt = publicTransport();
    db::Dataset* lines = form.UniverDS();
    // For an advance the same dataset is passed as header and as line, so header fields and line
    // fields edit one row. For public transport they are two separate datasets.
    frame_->bind(pt ? form.goreS() : lines, lines, pt ? nullptr : podaci.dataset(u"NaknVrednosti"_s));
    // Every view binds the look-ups its checks read: an advance row is
    // accepted only with its classification, activity or project and
    // payment code filled, whatever the kind.
    for (const auto& [field, list] : frame_->lookupLists())
        if (requests::EntryLookupBox* box = frame_->lookup(field))
            box->setList(podaci.dataset(list));
    // The departure and arrival, moments and places, belong to the advances.
    for (const QString& field : {u"datumOdl"_s, u"datumDol"_s, u"MestoOdl"_s, u"MestoDol"_s})
        frame_->bindField(field, pt ? nullptr : lines);
    // Follows the layout: the document date is an advance's field, while the employee's code is
    // typed in for public transport and filled by LineNew for an advance. Passing null detaches
    // the field.
    frame_->bindField(u"DatumDokumenta"_s, pt ? nullptr : lines);
    frame_->bindField(u"SifraZaposlenog"_s, pt ? lines : nullptr);
    // The mark on the form keeps a second bindPage from connecting the signals again, which would
    // run ShowNames several times for one change.
    if (!form.property("advanceNamesFollow").toBool()) {
        form.setProperty("advanceNamesFollow", true);
        TUnosAutoriF* f = &form;
        for (db::Dataset* d : {form.goreS(), lines}) {
            if (!d)
                continue;
            // The names depend on the current row and its codes, so moving to another row,
            // changing a field and reloading the rows each have to refresh them.
            for (auto signal : {&db::Dataset::scrolled, &db::Dataset::recordChanged, &db::Dataset::rowsReset})
                QObject::connect(d, signal, f, [this, f] { ui::runGuarded([this, f] { ShowNames(*f); }); });
        }
    }
    // Fills the names for the row that is already current, without waiting for a signal.
    ShowNames(form);
}

// Prepares a window for its view. The datasets are opened and set as the form's sources before
// layOut and bindPage, because bindPage takes them back from the form through goreS and UniverDS.
void AdvanceMode::configure(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    const bool pt = publicTransport();
    // lineChecked later hands this value to the check of a commuting line, so it has to match the
    // view this window was opened for.
    CompensationPageKind = AdvancePageKindOf(view_);
    form.NotebookPolja->setCurrentWidget(form.page());

    // The code lists the page offers, then its own lists.
    refreshList(podaci, u"MySifrePrograma_LookUp"_s, u"Sifrarnik='Sifre programa'"_s);
    if (!pt) {
        refreshList(podaci, u"Zap"_s, u"status='stalno zaposlen'"_s);
        refreshList(podaci, u"NaknadeKategorije"_s, u"Status='NaknadeKategorije'"_s);
        refreshList(podaci, u"NaknVrednosti"_s);
    }
    refreshList(podaci, u"SifPl_LookUp"_s, u"Sifrarnik='Sifre placanja'"_s);
    if (!pt)
        refreshList(podaci, u"EvidencioniRacuni_LookUp"_s, u"Sifrarnik='Evidencioni racuni'"_s);
    refreshList(podaci, u"FK_LookUp"_s, u"Sifrarnik='Funkcionalne klasifikacije'"_s);
    refreshList(podaci, u"tabPB_PA_LookUp"_s, u"Sifrarnik='PA'"_s);
    refreshList(podaci, u"SP_LookUp"_s, u"Sifrarnik='Sifre projekta'"_s);

    // "Headers" means two things here: calculations for public transport, employees for the
    // advances. Code that takes goreS() as a calculation therefore has to check publicTransport()
    // first.
    db::Dataset* headers = podaci.dataset(pt ? u"NaknadeGla"_s : u"Zap"_s);
    db::Dataset* lines = podaci.dataset(pt ? u"NaknadeStavke"_s : u"NaknTr"_s);
    // Fields are touched further down, so both datasets are opened here. One that is already open
    // is left as it is.
    for (db::Dataset* d : {headers, lines})
        if (d && !d->active())
            d->open();
    // An employee is known by code and name here.
    if (!pt && headers && headers->active())
        for (db::Field* f : headers->fields())
            f->visible = QStringList{u"Sifra"_s, u"Ime"_s, u"Prezime"_s}.contains(f->name(), Qt::CaseInsensitive);
    form.setHeaderSource(headers);
    form.setLineSource(lines);
    if (pt) {
        form.showLinesGrid(nullptr);
        form.gridChild->show();
    } else {
        // The employees above, the current one's advances in the list tab.
        form.showLinesGrid(headers);
        form.gridMaster->hide();
        form.gridChild->show();
    }

    // What was made from the calculation or advance: requests and postings.
    contracts::ShowPostingTabs(form, podaci.dataset(pt ? u"NaknadeZaht"_s : u"NakntrZaht"_s),
                               podaci.dataset(pt ? u"NaknadePlacKnj"_s : u"NakntrPlacKnj"_s),
                               podaci.dataset(pt ? u"NaknadeKnj"_s : u"NaknTrKnj"_s));
    form.Frame71->BitBtnGenerisanje->setText(u"Generisanje zahteva na osnovu naknade"_s);
    form.Frame71->BitBtn7->setText(u"Knjiženje plaćanja naknade"_s);
    form.Frame71->BitBtn8->setText(u"Otknjižavanje plaćanja naknade"_s);
    // A window that posts its calculation or advance says so in the
    // compensation's words, not the contract's.
    if (postsCalculation()) {
        form.CalculationPostings->BitBtnKnjizenje->setText(u"Knjiženje naknade"_s);
        form.CalculationPostings->BitBtnOtknjizavanje->setText(u"Otknjižavanje naknade"_s);
    }
    // Comes after the employee columns were narrowed, so a status column found in the header
    // dataset is shown in either shape.
    if (headers)
        for (const QString& status : {u"plac"_s, u"srav"_s})
            if (db::Field* f = headers->findField(status))
                f->visible = true;

    layOut(form);
    bindPage(form);

    // Cleared first so that configuring again doesn't repeat the entries.
    form.comboFilter->clear();
    if (pt) {
        // Just a label: FilterChanged uses the column BrojObracuna for public transport whatever
        // this text says.
        form.comboFilter->addItem(u"Broj obracuna"_s);
        form.comboFilter->setCurrentIndex(0);
    } else {
        // These texts are column names as well as labels, because FilterChanged puts the chosen
        // one straight into the filter. Rewording or translating them would break the search.
        // Index 2 starts it on the surname.
        form.comboFilter->addItems({u"Sifra"_s, u"Ime"_s, u"Prezime"_s});
        form.comboFilter->setCurrentIndex(2);
    }
    form.Panel7->hide();

    const int requestsTab = form.PageControl1->indexOf(form.TabSheet3);
    const int postingTab = form.PageControl1->indexOf(form.TabSheet4);
    if (pt) {
        form.EnableHeaderEditing(false);
        form.EnableItemEditing(false);
        form.PageControl1->setTabText(requestsTab, u"Zahtevi i plaćanja"_s);
        form.PageControl1->setTabText(postingTab, u"Knjiženje naknade"_s);
    } else {
        form.EnableHeaderEditing(false);
        form.EnableItemEditing(false);
        form.PageControl1->setTabText(requestsTab, u"Zahtevi i knjizenja"_s);
        form.PageControl1->setTabText(postingTab, u"Knjiženje naknade"_s);
        // An advance window has this tab only when it posts its own calculation; the two state
        // handlers below hide it again when the form's state changes.
        form.PageControl1->setTabVisible(postingTab, postsCalculation());
    }
    form.showListTab();
}

void AdvanceMode::HeaderStateChanged(TUnosAutoriF& form, bool)
{
    // The program-budget edition's advances have no calculation posting of
    // their own (their closing posts it).
    if (!postsCalculation())
        form.PageControl1->setTabVisible(form.PageControl1->indexOf(form.TabSheet4), false);
}

void AdvanceMode::LineStateChanged(TUnosAutoriF& form, bool free)
{
    // This can hide the tab but doesn't show it, so a window that does post keeps the state the
    // form gave it.
    if (!postsCalculation())
        form.PageControl1->setTabVisible(form.PageControl1->indexOf(form.TabSheet4), false);
    // While a line is being entered the list is disabled, which keeps the user from moving off the
    // row through the grid.
    form.dbGrid1->setEnabled(free);
}

void AdvanceMode::MarkUnfinished(TUnosAutoriF&, bool header)
{
    // An advance window hides the header's accept and cancel buttons, so an unfinished header
    // there is marked on the line's buttons.
    if (header && publicTransport())
        contracts::MarkRed(frame_->headerAccept, frame_->headerCancel, true);
    else
        contracts::MarkRed(frame_->lineAccept, frame_->lineCancel, true);
}

void AdvanceMode::EnableBrowseControls(TUnosAutoriF& form, bool flag)
{
    form.Panel1->setEnabled(flag);
    form.comboFilter->setEnabled(flag);
    form.editFilter->setEnabled(flag);
}

void AdvanceMode::EnableHeaderEditing(TUnosAutoriF&, bool flag)
{
    for (QWidget* w : frame_->headerControls())
        w->setEnabled(flag);
}

void AdvanceMode::EnableItemEditing(TUnosAutoriF&, bool flag)
{
    // For an advance the header controls follow the same flag, so this call overrides an earlier
    // EnableHeaderEditing.
    for (QWidget* w : frame_->lineControls())
        w->setEnabled(flag);
    // An advance row carries the calculation's fields itself.
    if (!publicTransport())
        for (QWidget* w : frame_->headerControls())
            w->setEnabled(flag);
}

void AdvanceMode::Novi(TUnosAutoriF& form)
{
    // A new advance is a new line under the current employee, so without employees nothing is
    // unlocked and LineNew only shows its refusal.
    if (!publicTransport()) {
        if (!rowsIn(form.goreS())) {
            LineNew(form); // refused there, with its message
            return;
        }
        form.EnableBrowseControls(false);
        form.EnableItemEditing(true);
        form.showEntryTab();
        LineNew(form);
        return;
    }
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    // The controls are enabled before the focus is set, since a disabled widget can't take it. The
    // line controls stay locked while the header is being entered.
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(true);
    form.EnableItemEditing(false);
    form.showEntryTab();
    if (ui::DbLineEdit* date = frame_->edit(u"DatumIsplate"_s))
        date->setFocus();
    headers->insert();
    // If the inserted header already has a payment date, the month list is set from it at once;
    // without a date the call does nothing.
    PaymentDateLeft(form);
}

void AdvanceMode::Izmeni(TUnosAutoriF& form)
{
    // Public transport is edited at its header here. An advance has no header of its own, so its
    // line is the record to edit.
    if (publicTransport()) {
        if (db::Dataset* header = form.goreS(); rowsIn(header))
            header->edit();
        return;
    }
    form.EnableItemEditing(true);
    if (db::Dataset* item = form.UniverDS(); rowsIn(item))
        item->edit();
}

void AdvanceMode::Obrisi(TUnosAutoriF& form)
{
    // The same split as for editing: the whole calculation for public transport, the single
    // advance row for the others, so an employee isn't deleted from here.
    contracts::DeleteAfterQuestion(publicTransport() ? form.goreS() : form.UniverDS());
}

void AdvanceMode::FilterChanged(TUnosAutoriF& form, QObject* source)
{
    // Changing the search column brings back the plain text box in place of the form's other two
    // filter inputs.
    if (source == form.comboFilter) {
        form.editFilter->show();
        form.ComboBox2->hide();
        form.ElEdit1->hide();
    }
    db::Dataset* list = form.goreS();
    if (!list)
        return;
    const QString text = form.editFilter->text().trimmed();
    if (publicTransport()) {
        // The kind is part of the filter even with no search text, because all kinds of
        // calculation would otherwise share the list.
        QString filter = u"Vrsta="_s + db::filterText(chosenKind(form));
        // A number is whole: any other text finds nothing.
        bool number = false;
        // "15" adds BrojObracuna=15. "15a", "0", a negative number or one too large for 64 bits
        // adds BrojObracuna=-1 instead.
        const qint64 n = text.toLongLong(&number);
        if (!text.isEmpty())
            filter += u" and BrojObracuna="_s + (number && n > 0 ? QString::number(n) : u"-1"_s);
        list->setFilter(filter);
        return;
    }
    // setFilter replaces the filter set in configure, so the permanent-employee condition has to
    // be repeated here or the list would widen to everyone.
    QString filter = u"Status= 'stalno zaposlen'"_s;
    // The trailing star makes it a search by beginning: "Pet" under Prezime looks for surnames
    // that start with Pet.
    if (!text.isEmpty())
        filter += u" and "_s + form.comboFilter->currentText() + u"="_s + db::filterText(text + u'*');
    list->setFilter(filter);
}

// --- the page's buttons ------------------------------------------------------------

void AdvanceMode::HeaderAccept(TUnosAutoriF& form)
{
    db::Dataset* header = form.goreS();
    if (!header)
        return;
    // The check runs before anything is posted, so a refused header stays open with its values and
    // the user can complete it.
    if (const QString refused = AdvanceHeaderRefusal(form.podaci(), *header, form.caption(), edition_);
        !refused.isEmpty()) {
        ui::showMessage(refused);
        return;
    }
    // A header that wasn't accepted ends here, and the panels for working on lines stay as they
    // were.
    if (!contracts::AcceptHeaderEntry(form, contracts::EntryButtons::of(*frame_)))
        return;
    form.dbGrid1->setMinimumHeight(212);
    form.Panel2->show();
    form.Panel1->show();
}

void AdvanceMode::HeaderCancel(TUnosAutoriF& form)
{
    contracts::CancelHeaderEntry(form, contracts::EntryButtons::of(*frame_));
}

void AdvanceMode::LineNew(TUnosAutoriF& form)
{
    // An employee saved in another window since this one read its list counts.
    if (!publicTransport() && form.goreS() && form.goreS()->active())
        form.podaci().RefreshIfStale(*form.goreS());
    // Tested after the refresh above, so an employee just added elsewhere is enough to go on. The
    // message names the window where employees are entered.
    if (!publicTransport() && !rowsIn(form.goreS())) {
        ui::showMessage(u"Niste uneli nijedno lice koje je stalno zaposleno.\r\nStalno zaposleni se unose u "_s
                        + CompensationWindowPlace(form.podaci(), chosenKind(form), CompensationWindow::Employees)
                        + u".\r\nOperacija otkazana."_s);
        return;
    }
    // Disabled before the insert so that a second click can't start another line while this one is
    // open.
    frame_->lineNew->setEnabled(false);
    if (ui::DbLineEdit* e = frame_->edit(publicTransport() ? u"SifraZaposlenog"_s : u"BrojObracuna"_s))
        e->setFocus();
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return;
    // The insert has to come before the employee's code is written, since the value goes into the
    // new row. The code is the current employee's Sifra.
    lines->insert();
    // An advance is the current employee's, whatever the user's defaults say.
    if (!publicTransport())
        lines->field(u"SifraZaposlenog"_s).setValue(db::currentFieldText(form.goreS(), u"Sifra"_s));
}

void AdvanceMode::LineDelete(TUnosAutoriF& form)
{
    contracts::DeleteAfterQuestion(form.UniverDS());
}

// Shared by LineAccept and CostLines. It gathers every gap into one message and answers true when
// there is none. With forCostLines set, the row is checked by the item rules even when the kind is
// commuting.
bool AdvanceMode::lineChecked(TUnosAutoriF& form, bool forCostLines)
{
    shell::TPodaciF& podaci = form.podaci();
    const QString kind = chosenKind(form);
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return false;
    const bool commuting = kind == u"prevoz"_s && !forCostLines;
    // The month is read from the header for commuting, where MonthChosen stores it, and from the
    // row itself otherwise.
    MonthConstants(podaci, IntegerIn(commuting && form.goreS() ? *form.goreS() : *lines, u"mesec"_s));
    // The settings and the row's own fields, all named in one refusal.
    QStringList gaps = commuting ? AdvanceLineGaps(podaci, *lines, CompensationPageKind, edition_)
                                 : AdvanceItemGaps(podaci, *lines, kind, edition_);
    // The employee's municipality, which the closing's tax is paid to, is
    // asked now rather than at the end of the closing.
    if (const QString gap = EmployeeMunicipalityGap(podaci, TextIn(lines, u"SifraZaposlenog"_s), kind); !gap.isEmpty())
        gaps << gap;
    // An empty answer means there is nothing to refuse; otherwise the text covers the settings,
    // the row's fields and the municipality together.
    const QString refused = CompensationSettingsRefusal(podaci, podaci.session().CompensationKind, gaps);
    if (!refused.isEmpty()) {
        // The busy cursor is switched off first, so the message doesn't appear under it.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(refused);
        return false;
    }
    return true;
}

void AdvanceMode::LineAccept(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    // Posting is reached only with a line that passed the checks; a refused one stays in editing.
    if (!lines || !lineChecked(form, false))
        return;
    contracts::PostLineEntry(form, contracts::EntryButtons::of(*frame_));
}

void AdvanceMode::LineCancel(TUnosAutoriF& form)
{
    contracts::CancelLineEntry(form, contracts::EntryButtons::of(*frame_));
    // An employee's advance is its own document: dropped, the window browses
    // again (another employee, "Novi", the search) instead of waiting for
    // "Povratak", which closes it.
    if (!publicTransport()) {
        form.EnableItemEditing(false);
        form.EnableBrowseControls(true);
    }
}

void AdvanceMode::LineBack(TUnosAutoriF& form)
{
    // When the entry can't be left, for whatever reason LeaveLineEntry gives, the window stays as
    // it is.
    if (!contracts::LeaveLineEntry(form, contracts::EntryButtons::of(*frame_)))
        return;
    form.Panel2->show();
    // An employee's advances are left with their window.
    if (!publicTransport()) {
        // The return matters: the panel and the resizing below belong to public transport, which
        // goes back to its list instead of closing.
        ui::closeWindowOf(&form);
        return;
    }
    form.Panel1->show();
    if (QWidget* sub = form.parentWidget())
        sub->resize(sub->width(), 480);
}

void AdvanceMode::CopyCalculation(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    db::Dataset* header = form.goreS();
    if (!publicTransport() || !rowsIn(header))
        return;
    // The target's key is taken before the other list is opened, as the query needs it to leave
    // this calculation out.
    const qint64 target = IntegerIn(*header, u"Record"_s);
    // The list is created on first use and then found again by name, so repeated copying reuses
    // one dataset.
    auto* list = dynamic_cast<db::QueryDataset*>(podaci.dataset(u"PrevozObr"_s));
    if (!list)
        list = &podaci.createDataset<db::QueryDataset>(podaci.budzet, u"PrevozObr"_s);
    // Closed before its SQL is replaced, because the text differs with each target record.
    list->close();
    // The target's own record is excluded, so a calculation can't be chosen as its own source.
    list->setSql(QStringList{u"select record,brojobracuna,datumisplate,mesec"_s, u"from naknadegla"_s,
                             u"where vrsta='prevoz'"_s, u"and record<>"_s + db::sql::integer(target)});
    list->open();
    // When chooseCalculation is set it answers in place of the dialog; either way an empty answer
    // cancels the copy.
    const std::optional<qint64> source
        = chooseCalculation ? chooseCalculation(form, *list) : listedCalculation(form, *list);
    if (!source)
        return;
    // The page is locked while lines are copied. The scope guard unlocks it on every way out,
    // including an exception from the copy.
    frame_->setEnabled(false);
    const auto restore = qScopeGuard([this] { frame_->setEnabled(true); });
    ui::BusyCursor busy;
    CopyCommutingLines(podaci, target, *source);
}

// The 02NK named here is the code CostLines offers for "put"; the two have to change together or
// the hint would contradict the list.
const QString kTripAdvancePaysPerDiem =
    u"U akontaciji službenog puta isplaćuje se samo dnevnica (02NK). Prevoz, smeštaj i ostali troškovi puta "
    "unose se u konačnom obračunu, posle putovanja."_s;

// Opens the cost lines of the current advance. The row is checked and posted first, because the
// costs are looked up by its record key, and then the dialog is fitted to the kind and to the
// row's state.
void AdvanceMode::CostLines(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    db::Dataset* item = form.UniverDS();
    if (publicTransport() || !item || !lineChecked(form, true))
        return;
    // A row that isn't being edited needs no posting. If posting fails the dialog isn't opened and
    // the row stays for correction.
    if (TUnosAutoriF::editing(item) && !shell::PostWithRecovery(*item))
        return;
    // The row is saved by now, so the red mark for an unfinished entry is taken off its buttons.
    contracts::MarkRed(frame_->lineAccept, frame_->lineCancel, false);
    if (!rowsIn(item))
        return;

    TTroskoviF dialog(podaci, edition_, &form);
    dialog.setWindowTitle(u"Troškovi vezani za naknade"_s);
    dialog.setSizeGripEnabled(true);
    dialog.TroskoviMode = 0;
    dialog.PanelDatum->hide();
    refreshList(podaci, u"NaknadeKategorije"_s, u"Status='NaknadeKategorije'"_s);
    db::Dataset* costs = podaci.dataset(u"NaknVrednosti"_s);
    if (costs) {
        // An open dataset is refreshed rather than reopened, so the dialog starts from current
        // rows in both cases.
        if (costs->active())
            costs->refresh();
        else
            costs->open();
    }
    dialog.setSources(item, costs);
    // The kind list offers what an advance's item takes: the per diem (the
    // foreign one, in the program-budget edition also a category marked for
    // payment to the person), a private car's own categories.
    if (db::Dataset* categories = podaci.dataset(u"NaknadeKategorije"_s); rowsIn(categories)) {
        const QString kind = chosenKind(form);
        // Column positions are looked up once, before the loop. A missing column gives -1, which
        // `at` turns into an empty value: text "" and number 0, so it matches none of the rules
        // below.
        const auto column = [categories](const QString& name) {
            const db::Field* f = categories->findField(name);
            return f ? f->index() : -1;
        };
        const int code = column(u"Sifra"_s), group = column(u"kategorija"_s), toPerson = column(u"blnUplVrsta"_s);
        const auto at = [categories](int row, int index) {
            return index < 0 ? QVariant() : categories->valueAt(row, index);
        };
        QStringList offered;
        for (int row = 0; row < categories->recordCount(); ++row) {
            const QString c = at(row, code).toString();
            // "put" takes 02NK alone. "devizne" takes 06NK and, in the program-budget edition, a
            // category whose blnUplVrsta isn't 0. "automobil" goes by the category's group instead
            // of its code, and any other kind takes them all.
            const bool takes = kind == u"put"_s ? c == u"02NK"_s
                : kind == u"devizne"_s
                ? c == u"06NK"_s || (edition_ == core::Edition::ProgramBudget && at(row, toPerson).toInt() != 0)
                : kind == u"automobil"_s ? at(row, group).toString() == u"privatni automobil"_s
                                        : true;
            if (takes)
                offered << c;
        }
        dialog.DBLookupComboBox1->setOnly(u"Sifra"_s, offered);
        // A trip's advance pays its per diem alone: the list says why it
        // offers one kind.
        if (kind == u"put"_s) {
            dialog.KindHint->setText(kTripAdvancePaysPerDiem);
            dialog.KindHint->show();
        }
    }
    dialog.buttonObracunaj->setText(u"Povratak"_s);
    if (const db::Field* paid = item->findField(u"DatumIsplate"_s); paid && !paid->isNull())
        dialog.DateTimePicker1->setDate(paid->asDateTime().date());
    // These inputs don't belong to an advance's costs. The null check covers controls the dialog
    // may not have created.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.KolicinaIznos, dialog.Iznos, dialog.IznosUk,
                                                      dialog.LabelKolicina, dialog.LabelIznos, dialog.Kurs1Zatv,
                                                      dialog.Kurs2Zatv, dialog.SpeedButton3, dialog.SpeedButton4})
        if (w)
            w->hide();
    podaci.budzet.ensureConnected();
    // The state is read from the table itself, not from the loaded row, so a change made there
    // since the list was read is seen.
    const db::ResultSet state = podaci.budzet.query(u"select obr, recfin from naknadestavke where record="_s
                                                    + db::sql::integer(IntegerIn(*item, u"Record"_s)));
    // A missing row, a null and any value other than 1 all count as not set.
    const auto isOne = [&state](int column) {
        return !state.rows.empty() && !state.rows[0][column].isNull() && state.rows[0][column].toLongLong() == 1;
    };
    // Either mark is enough to freeze the costs: with obr 0 and recfin 1 the dialog still opens,
    // but for viewing.
    const bool readOnly = isOne(0) || isOne(1);
    if (readOnly)
        ui::showMessage(FrozenCostsMessage(false));
    dialog.setViewOnly(readOnly);
    dialog.resize(dialog.width(), readOnly ? 490 : 463);
    dialog.PanelKurs->setVisible(chosenKind(form) == u"devizne"_s);
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TTroskoviF"_s, [&dialog] { return dialog.exec(); });
}

void AdvanceMode::PaymentDateLeft(TUnosAutoriF& form)
{
    // Both the session's kind and the window's view have to be commuting, as only that page has a
    // month list.
    if (chosenKind(form) != u"prevoz"_s || !publicTransport())
        return;
    const db::Dataset* header = form.goreS();
    const db::Field* date = header && header->active() ? header->findField(u"DatumIsplate"_s) : nullptr;
    if (!date || date->isNull())
        return;
    // Signals are blocked because this only displays the month.
    const QSignalBlocker quiet(frame_->ComboBox1);
    // List positions start at 0 and months at 1, so a payment date in March selects index 2.
    frame_->ComboBox1->setCurrentIndex(date->asDateTime().date().month() - 1);
}

// Writes the month picked in the list to the header. Index 0 is January, so picking index 6 stores
// mesec 7; a negative index means nothing is selected and is ignored.
void AdvanceMode::MonthChosen(TUnosAutoriF& form, int index)
{
    db::Dataset* header = form.goreS();
    if (!publicTransport() || !header || !header->active() || index < 0)
        return;
    // A header that is only being browsed has to be put into editing before a field can be set;
    // one already being edited or inserted is left alone.
    if (!TUnosAutoriF::editing(header))
        header->edit();
    header->field(u"mesec"_s).setValue(index + 1);
}

void AdvanceMode::ShowNames(TUnosAutoriF& form)
{
    // Dataset signals call this too, so it has to allow for there being no page.
    if (!frame_)
        return;
    // A row being entered counts even when the dataset has no rows yet. Without any row the result
    // is empty, which clears the name boxes instead of leaving the previous row's names.
    const auto namesOf = [&](db::Dataset* d) {
        if (!rowsIn(d) && !(d && TUnosAutoriF::editing(d)))
            return QHash<QString, QString>();
        return AdvanceCodeNames(form.podaci(), *d, edition_);
    };
    // An advance row carries the calculation's codes itself.
    QHash<QString, QString> names = namesOf(form.UniverDS());
    // For public transport the header's codes sit in the header row, so its names replace the
    // line's. A name missing there becomes an empty text, not the line's value.
    if (publicTransport()) {
        const QHash<QString, QString> header = namesOf(form.goreS());
        for (const QString& field : TFrame11::HeaderFields())
            names.insert(field, header.value(field));
    }
    for (const QString& field : frame_->namedFields())
        frame_->nameBox(field)->setText(names.value(field));
    // The month list shows the current calculation's month.
    if (publicTransport()) {
        const qint64 month = rowsIn(form.goreS()) || TUnosAutoriF::editing(form.goreS())
            ? IntegerIn(*form.goreS(), u"mesec"_s)
            : 0;
        const QSignalBlocker quiet(frame_->ComboBox1);
        // Month 7 selects index 6. Anything outside 1 to 12, including the 0 used when there is no
        // header row, leaves the list without a selection.
        frame_->ComboBox1->setCurrentIndex(month >= 1 && month <= 12 ? static_cast<int>(month) - 1 : -1);
    }
}

// --- the commands -----------------------------------------------------------------

TUnosAutoriF* OpenAdvanceWindow(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow, AdvanceView view)
{
    // The edition is read once and captured by value with the view, so the factory doesn't depend
    // on this function's variables.
    const core::Edition edition = mainWindow.policy().edition();
    return contracts::OpenDocumentForm(podaci, mainWindow, AdvanceCaption(view),
                                       [view, edition] { return std::make_unique<AdvanceMode>(view, edition); });
}

void InstallAdvanceCommands(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow)
{
    // The menu handlers run long after this function returns, so they keep plain pointers; both
    // objects have to outlive the menu commands.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &mainWindow;
    for (const AdvanceRow& r : kAdvanceRows) {
        const AdvanceView view = r.view;
        const QString item = QString::fromUtf16(r.item);
        // A menu without one of the items is accepted: that window just gets no command.
        if (mainWindow.menuItem(item))
            mainWindow.onMenuItem(item, ui::guarded([p, w, view] { OpenAdvanceWindow(*p, *w, view); }));
    }
}

} // namespace compensations
