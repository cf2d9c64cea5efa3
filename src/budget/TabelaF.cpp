/*
 * One grid window that serves several tasks: entry of appropriations and quotas, account
 * re-posting, closing journals, availability reports and the tables of the request lists. Much of
 * its behaviour follows from the window title, which is tested afresh at each click, menu request
 * or print, so the title must be set before the window is used. A report goes through the
 * constructor, setDataSource and ShowAsDialog, which returns once the window is destroyed. The
 * report commands fill an AvailabilityRequest, put the computed figure in a caption and open a
 * second TTabelaF, whose caption then selects the print layout.
 */
#include "budget/TabelaF.h"
#include "requests/data/DraftSession.h"
#include "requests/lists/TableWindow.h"

#include "budget/Availability.h"
#include "budget/YearClosingList.h"
#include "admin/ComponentCatalogue.h"
#include "budget/FrameSetup.h"
#include "budget/Reposting.h"
#include "codelists/IzvSifF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/EditableDatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/FilterDialogs.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace budget {

using namespace Qt::StringLiterals;

namespace {

// These texts are compared with the window title to recognise the task, so a caption that opens
// such a window must carry the same letters. The two entry titles may continue after the text; the
// re-posting title must match as a whole.
const QString kAprEntry = u"Unos prvobitne aproprijacije"_s;
const QString kKvoteEntry = u"Unos prvobitne kvote"_s;
const QString kReposting = u"Preknjizavanje konta"_s;

} // namespace

TTabelaF::TTabelaF(shell::TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"TTabelaF"_s);
    // ShowAsDialog waits for the window's destroyed signal, and closing leads to that signal only
    // because of this attribute. Without it the nested loop would go on after the window had
    // disappeared.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(787, 530);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    outer->addWidget(Panel1);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(u"Panel2"_s);
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(2, 2, 2, 2);
    Button1 = new QPushButton(u"Kreiraj"_s, Panel2);
    Button1->setObjectName(u"Button1"_s);
    Button2 = new QPushButton(u"Obriši"_s, Panel2);
    Button2->setObjectName(u"Button2"_s);
    Button3 = new QPushButton(u"Ispis"_s, Panel2);
    Button3->setObjectName(u"Button3"_s);
    ButtonPovratak = new QPushButton(u"Povratak"_s, Panel2);
    ButtonPovratak->setObjectName(u"ButtonPovratak"_s);
    connect(ButtonPovratak, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    CheckBox1 = new QCheckBox(u"po programskim aktivnostima"_s, Panel2);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    Label1 = new QLabel(u"Status:"_s, Panel2);
    Label1->setObjectName(u"Label1"_s);
    EditButtons = new QWidget(Panel2);
    auto* edits = new QHBoxLayout(EditButtons);
    edits->setContentsMargins(0, 0, 0, 0);
    // Builds one edit button whose action runs on the dataset current at the time of the click;
    // with no dataset the click only resets the cursor. The connection copies act, because the
    // parameter is gone when this helper returns.
    auto editButton = [&](const QString& name, const QString& text, std::function<void(db::Dataset&)> act) {
        auto* b = new QPushButton(text, EditButtons);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, act] {
            unsetCursor();
            ui::runGuarded([&] {
                if (dataset_)
                    act(*dataset_);
            });
        });
        edits->addWidget(b);
    };
    // With a Catalogue the new row comes from its insert, and the drag cursor set afterwards stays
    // until the next click on one of the edit buttons, which begins by clearing it. Otherwise an
    // empty row is appended to the dataset itself.
    editButton(u"NovaStavka"_s, u"Nova stavka"_s, [this](db::Dataset& d) {
        if (Catalogue) {
            // A component of the module chosen above.
            Catalogue->insert();
            setCursor(Qt::DragMoveCursor);
        } else {
            d.append();
        }
    });
    // Outside an edit there is nothing to post, so a click in the Browse state does nothing;
    // Odustani follows the same rule for cancelling.
    editButton(u"Prihvati"_s, u"Prihvati"_s, [](db::Dataset& d) {
        if (d.state() != db::Dataset::State::Browse)
            d.post();
    });
    editButton(u"Odustani"_s, u"Odustani"_s, [](db::Dataset& d) {
        if (d.state() != db::Dataset::State::Browse)
            d.cancel();
    });
    editButton(u"ObrisiStavku"_s, u"Obriši stavku"_s, [](db::Dataset& d) {
        if (!d.isEmpty())
            d.remove();
    });
    // The navigator gets a function instead of a pointer: no dataset is set yet at this point, and
    // setDataSource may exchange it later. Asking at each use gives it the current one.
    DBNavigator1 = new ui::DbNavigator(u"DBNavigator1"_s, Panel2, [this] { return dataset_.data(); }, ui::runGuarded);
    // These controls start hidden, and so does Panel2 below. To bring one into view both must be
    // shown, since a child stays invisible while its parent is hidden.
    for (QWidget* w : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3),
                       static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(ComboBox1),
                       static_cast<QWidget*>(Label1), EditButtons}) {
        bar->addWidget(w);
        w->hide();
    }
    bar->addStretch();
    bar->addWidget(DBNavigator1);
    bar->addWidget(ButtonPovratak);
    ButtonPovratak->hide();
    Panel2->hide();
    LabelHint = new QLabel(Panel1);
    LabelHint->setObjectName(u"LabelHint"_s);
    LabelHint->setWordWrap(true);
    LabelHint->setContentsMargins(4, 4, 4, 0);
    LabelHint->hide();
    layout->addWidget(LabelHint);
    layout->addWidget(Panel2);

    DBGrid1 = new QTableView(Panel1);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setFont(QFont(u"Verdana"_s, 8));
    layout->addWidget(DBGrid1);

    connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button2Click(); }); });
    // The tooltip names the account of the current row. The field is read only in the two entry
    // windows, which show a Konto column, and only when there is a row to read.
    connect(DBGrid1, &QTableView::clicked, this, [this] {
        if ((isAppropriationEntry() || isQuotaEntry()) && dataset_ && dataset_->active() && !dataset_->isEmpty())
            DBGrid1->setToolTip(u"Konto: "_s + dataset_->field(u"Konto"_s).asString());
    });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(u"PopupMenu2"_s);
    auto* kvSvi = PopupMenu2->addAction(u"Raspoloziva kvota (svi validni zahtevi)"_s);
    kvSvi->setObjectName(u"KvSviZahtevi"_s);
    connect(kvSvi, &QAction::triggered, this, [this] { ui::runGuarded([this] { KvSviZahteviExecute(); }); });
    auto* kvOdobreni = PopupMenu2->addAction(u"Raspoloziva kvota (samo odobreni zahtevi)"_s);
    kvOdobreni->setObjectName(u"KvOdobreniZahtevi"_s);
    connect(kvOdobreni, &QAction::triggered, this, [this] { ui::runGuarded([this] { KvOdobreniZahteviExecute(); }); });
    auto* istorija = PopupMenu2->addAction(u"Zahtevi Istorija (svi zahtevi)"_s);
    istorija->setObjectName(u"KvIzvrsenjeZaht"_s);
    connect(istorija, &QAction::triggered, this, [this] { ui::runGuarded([this] { KvIzvrsenjeZahtExecute(); }); });
    PopupMenu2->addSeparator();
    auto* zbirno = PopupMenu2->addAction(u"Zbirni pregled raspolozivih kvota"_s);
    zbirno->setObjectName(u"RaspolKvotaZbirno"_s);
    connect(zbirno, &QAction::triggered, this, [this] { ui::runGuarded([this] { RaspolKvotaZbirnoExecute(); }); });
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(u"PopupMenu3"_s);
    auto* aprSvi = PopupMenu3->addAction(u"Raspoloziva aproprijacija (svi validni zahtevi)"_s);
    aprSvi->setObjectName(u"AprSviZahtevi"_s);
    connect(aprSvi, &QAction::triggered, this, [this] { ui::runGuarded([this] { AprSviZahteviExecute(); }); });
    // The view emits customContextMenuRequested only under this policy. The menu is picked when it
    // is asked for, not here, because the title that decides it is set after construction; a
    // window that is no entry window gets no menu.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = isQuotaEntry() ? PopupMenu2 : isAppropriationEntry() ? PopupMenu3 : nullptr;
        if (menu)
            menu->popup(DBGrid1->viewport()->mapToGlobal(at));
    });

    Ispis = new QAction(u"Ispis"_s, this);
    Ispis->setObjectName(u"Ispis"_s);
    Ispis->setShortcut(QKeySequence(Qt::Key_F10));
    connect(Ispis, &QAction::triggered, this, [this] { ui::runGuarded([this] { IspisExecute(); }); });
    // The F10 shortcut works only for an action that belongs to a widget; being a child of the
    // window is not enough.
    addAction(Ispis);
    installModes();
}

TTabelaF::~TTabelaF() = default;

// Puts a dataset under the grid and replaces the model of the previous one. The window does not
// take ownership: the report commands make the dataset a child of the report window, while a
// request table brings one that lives elsewhere. A null dataset is accepted, and then the row
// titles and the status connections are left out.
void TTabelaF::setDataSource(db::Dataset* dataset, bool editable)
{
    dataset_ = dataset;
    ui::updateDatasetButtons(this);
    delete model_;
    model_ = editable ? new ui::EditableDatasetModel(dataset, this) : new ui::DatasetModel(dataset, this);
    // The editable branch sets up the view step by step, as it needs the edit triggers: a double
    // click, the edit key or simply typing opens a cell. The other branch leaves the whole setup
    // to showRecords.
    if (editable) {
        DBGrid1->setModel(model_);
        ui::offerSelectAllWhileRows(DBGrid1);
        ui::hideInternalColumns(DBGrid1, model_);
        DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
        ui::fitColumns(DBGrid1);
        ui::followSelection(DBGrid1, model_, ui::runGuarded);
    } else {
        ui::showRecords(DBGrid1, model_, ui::runGuarded);
    }
    // The appropriations and quotas run over a year of month columns: each
    // row keeps its account in the row header, in view however far across.
    if (dataset && (dataset->componentName() == u"Kvote"_s || dataset->componentName() == u"Apr"_s)
        && dataset->findField(u"Konto"_s)) {
        model_->setRowTitleField(u"Konto"_s);
        DBGrid1->verticalHeader()->setVisible(true);
    }
    // A move to another row or a change of state may come with a changed re-posting status. The
    // connections are made for every dataset, because the title may still be unset here;
    // ShowRepostingStatus returns at once in other windows.
    if (dataset) {
        connect(dataset, &db::Dataset::scrolled, this, [this] { ShowRepostingStatus(); });
        connect(dataset, &db::Dataset::stateChanged, this, [this] { ShowRepostingStatus(); });
    }
}

db::Dataset* TTabelaF::dataSource() const
{
    return dataset_.data();
}

bool TTabelaF::isAppropriationEntry() const
{
    // 28 is the length of kAprEntry, so a title such as the text followed by a classification
    // still matches. If the text changes, this number must change with it, or the comparison can
    // never succeed.
    return windowTitle().left(28) == kAprEntry;
}

bool TTabelaF::isReposting() const
{
    return windowTitle() == kReposting;
}

bool TTabelaF::isQuotaEntry() const
{
    // 20 is the length of kKvoteEntry and has to follow that text, just as the 28 above follows
    // its own.
    return windowTitle().left(20) == kKvoteEntry;
}

// Creating is possible only while the year is not re-posted, undoing only while it is; the pair
// list is locked in between, so that the pairs shown stay those of the run. The title is tested
// first because IsReposted queries all the line tables, a cost other windows should not pay on
// every scroll.
void TTabelaF::ShowRepostingStatus()
{
    if (windowTitle() != kReposting)
        return;
    const bool reposted = IsReposted(podaci_);
    Label1->setText(reposted ? u"Status: Preknjižavanje obavljeno"_s : u"Status: Preknjižavanje nije obavljeno"_s);
    Button1->setEnabled(!reposted);
    Button2->setEnabled(reposted);
    DBGrid1->setEnabled(!reposted);
    DBNavigator1->setEnabled(!reposted);
    EditButtons->setEnabled(!reposted);
}

// A closing document code takes precedence over the title, so a closing window never reaches the
// re-posting branch. The status is read again whatever Repost answers: a refusal may mean that
// another workstation has re-posted the year, and the buttons must then change too.
void TTabelaF::Button1Click()
{
    if (!ClosingDocumentCode.isEmpty()) {
        CreateClosingJournal(*this);
        return;
    }
    if (windowTitle() == kReposting) {
        ui::BusyCursor busy;
        Repost(podaci_);
        ShowRepostingStatus();
    }
}

// The counterpart of Button1Click, tested in the same order, with one more task: under WindowTask
// "brisanje_aproprijacije" the four codes of the current row name the budget line to delete.
// Without an active dataset and a row nothing happens.
void TTabelaF::Button2Click()
{
    if (!ClosingDocumentCode.isEmpty()) {
        DeleteClosingJournal(*this);
        return;
    }
    if (windowTitle() == kReposting) {
        ui::BusyCursor busy;
        UndoRepost(podaci_);
        ShowRepostingStatus();
        return;
    }
    if (WindowTask == u"brisanje_aproprijacije"_s && dataset_ && dataset_->active() && !dataset_->isEmpty()) {
        const requests::BudgetCodes line{dataset_->field(u"fk"_s).asString(),
                                         dataset_->field(u"strProgram"_s).asString(),
                                         dataset_->field(u"strPA"_s).asString(), dataset_->field(u"strSP"_s).asString()};
        DeleteBudgetLine(podaci_, line);
    }
}

namespace {

// Gives the first day of the month after the given one, for the captions. Month 3 of 2024 becomes
// 01.4.2024, the month without a leading zero; month 12 rolls over to 01.01.2025.
QString titleDate(int month, int year)
{
    if (month >= 12)
        return u"01.01."_s + QString::number(year + 1);
    return u"01."_s + QString::number(month + 1) + u'.' + QString::number(year);
}

// A month typed for the quota reports: 1 to 12, or nothing after the message.
std::optional<int> askMonth()
{
    // A cancelled prompt turns into an empty text, which is no number, so it ends in the same
    // message as a wrong month. Blanks around the number are accepted: " 7 " gives 7.
    const QString typed = ui::prompter().input(u"Upisite mesec"_s, u"Zakljucno sa mesecom:"_s, QString()).value_or(QString());
    bool ok = false;
    const int month = typed.trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12) {
        ui::prompter().message(u"Mesec nije pravilno unesen.\r\nOperacija otkazana."_s, {});
        return std::nullopt;
    }
    return month;
}

} // namespace

// Fills what all the reports share; period, source and approval are added by the caller, which
// must have checked that dataset_ is set. An empty dataset gives an empty account. One of program,
// activity or project being filled is enough to make it a program-budget request.
AvailabilityRequest TTabelaF::requestOf(AvailabilityRequest::Kind kind) const
{
    AvailabilityRequest r;
    r.kind = kind;
    r.account = dataset_->isEmpty() ? QString() : dataset_->field(u"Konto"_s).asString();
    r.line = BudgetLine;
    r.programBudget = !BudgetLine.program.isEmpty() || !BudgetLine.activity.isEmpty() || !BudgetLine.project.isEmpty();
    return r;
}

void TTabelaF::KvSviZahteviExecute()
{
    quotaReport(false);
}

void TTabelaF::KvOdobreniZahteviExecute()
{
    quotaReport(true);
}

// Both quota commands end here and differ only in the kind of request. The figure in the caption
// and the rows of the report come from the same request, so they cover the same account, line and
// month.
void TTabelaF::quotaReport(bool approvedOnly)
{
    if (!isQuotaEntry() || !dataset_ || !dataset_->active())
        return;
    const std::optional<int> month = askMonth();
    if (!month)
        return;
    AvailabilityRequest r = requestOf(approvedOnly ? AvailabilityRequest::Kind::QuotaApprovedOnly
                                                     : AvailabilityRequest::Kind::QuotaAllValid);
    r.month = *month;
    // The period ends in today's year: looking back at an earlier working
    // year, every request of that year counts.
    r.year = requests::Today(podaci_).year();
    QString caption;
    {
        // The block ends the busy cursor before the report opens; otherwise the hourglass would
        // stay for as long as the user reads the modal window.
        ui::BusyCursor busy;
        const Availability a = ComputeAvailability(podaci_, r);
        caption = u"Kvote - FK ["_s + r.line.fk + u"] za konto ["_s + r.account + u"] PRORACUNATA KVOTA ["_s
            + a.available.text() + u"], zakljucno sa datumom ["_s + titleDate(r.month, r.year) + u"] - "_s
            + (approvedOnly ? u"samo odobreni zahtevi"_s : u"svi validni zahtevi"_s);
    }
    showReport(HistorySql(r), caption, u"TekKvotaIstorija"_s);
}

void TTabelaF::AprSviZahteviExecute()
{
    if (!isAppropriationEntry() || !dataset_ || !dataset_->active())
        return;
    const QString typed
        = ui::prompter().input(u"Upisite izvor finansiranja"_s, u"Izvor finansiranja"_s, QString()).value_or(QString());
    bool ok = false;
    const int source = typed.trimmed().toInt(&ok);
    // Sources run from 1 to 15; an empty or cancelled input fails the conversion and is refused
    // with the same message as 0 or 16.
    if (!ok || source < 1 || source > 15) {
        ui::prompter().message(u"Izvor finansiranja nije pravilno unesen.\r\noperacija otkazana."_s, {});
        return;
    }
    AvailabilityRequest r = requestOf(AvailabilityRequest::Kind::Appropriation);
    r.source = typed;
    QString caption;
    {
        ui::BusyCursor busy;
        const Availability a = ComputeAvailability(podaci_, r);
        const QDate today = QDate::currentDate();
        caption = u"Aproprijacije - FK ["_s + r.line.fk + u"] za konto ["_s + r.account + u"] Izv fin ["_s + typed
            + u"] PRORACUNATA APR ["_s + a.available.text() + u"], zaklj sa dat ["_s
            + titleDate(today.month(), today.year()) + u"]"_s;
    }
    showReport(HistorySql(r), caption, u"TekAprIstorija"_s);
}

// Here the user gives a range of dates instead of a month, and the dialog's check box limits the
// rows to approved requests. The caption has to begin with "Istorija zahteva", since Printout
// finds the layout by that prefix.
void TTabelaF::KvIzvrsenjeZahtExecute()
{
    if (!isQuotaEntry() || !dataset_ || !dataset_->active())
        return;
    shell::TOdDoF& range = dateRangeDialog();
    // Leaving the dialog other than by accepting it ends the command without a message. The dates
    // are read after exec has returned, which works because the dialog object stays alive.
    if (ui::prompter().modalForm(u"TOdDoF"_s, [&range] { return range.exec(); }) != QDialog::Accepted)
        return;
    AvailabilityRequest r = requestOf(AvailabilityRequest::Kind::RequestHistory);
    r.from = range.DateTimePicker1->date();
    r.to = range.DateTimePicker2->date();
    r.approvedOnly = range.CheckBox1->isChecked();
    QString caption;
    {
        ui::BusyCursor busy;
        const Availability a = ComputeAvailability(podaci_, r);
        caption = u"Istorija zahteva (svi zahtevi) - FK ["_s + r.line.fk + u"] za konto ["_s + r.account
            + u"] UKUPNO ["_s + a.available.text() + u"], od ["_s + r.from.toString(u"dd.MM.yyyy"_s) + u"] - do ["_s
            + r.to.toString(u"dd.MM.yyyy"_s) + u"]"_s
            + (r.approvedOnly ? u" - samo odobreni zahtevi"_s : u" - svi validni zahtevi"_s);
    }
    showReport(HistorySql(r), caption, u"ZahteviIstorija"_s, true);
}

shell::TOdDoF& TTabelaF::dateRangeDialog()
{
    // The program creates the dialog once with the main window; a window
    // opened without it gets one that stays with its main window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<shell::TOdDoF*>(w))
            return *dialog;
    }
    return *new shell::TOdDoF(window());
}

void TTabelaF::RaspolKvotaZbirnoExecute()
{
    if (!isQuotaEntry())
        return;
    const QString typed = ui::prompter()
                              .input(u"Upišite mesec"_s, u"Upišite mesec: (broj) - [1 - januar, 2 - februar ...]"_s,
                                     QString())
                              .value_or(QString());
    bool ok = false;
    const int month = typed.trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12) {
        ui::prompter().message(u"Mesec nije pravilno unesen.\r\nOperacija otkazana."_s, {});
        return;
    }
    auto* report = new TTabelaF(podaci_, this);
    // The report window is the parent of the dataset, so closing the window, which deletes it,
    // frees the query as well.
    auto* rows = new db::QueryDataset(
        podaci_.budzet, u"RaspKvote"_s,
        QStringList{MonthlySummarySql(BudgetLine.fk, month, podaci_.session().ActiveYear)}, report);
    // The column shown as Konto joins code and name: account 4211 named "Struja" would read "4211
    // Struja". It is computed for each row in onCalcFields, so both handler and field must be in
    // place before the dataset opens.
    rows->addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Konto"_s);
    rows->onCalcFields = [](db::Dataset& d) {
        d.field(u"KomNaz"_s).setAsString(d.field(u"konto"_s).asString() + u' ' + d.field(u"kontoNaziv"_s).asString());
    };
    rows->afterOpen = [](db::Dataset& d) {
        const std::pair<const char*, const char*> labels[] = {{"TK", "Tekuca kvota"},
                                                              {"PM", "Prenos - pret.mesec"},
                                                              {"OZP", "Odobr.zaht. za pl."},
                                                              {"RK", "Raspoloziva kvota"}};
        for (const auto& [name, label] : labels)
            d.field(QString::fromLatin1(name)).setDisplayLabel(QString::fromLatin1(label));
    };
    {
        ui::BusyCursor busy;
        rows->open();
    }
    report->setDataSource(rows);
    ui::showOnlyColumns(report->DBGrid1, report->model_, {u"KomNaz"_s, u"TK"_s, u"PM"_s, u"OZP"_s, u"RK"_s});
    // Month numbers start at 1 and the list at 0, hence month - 1 below: month 3 takes " mart".
    // The check above keeps the index within the twelve names.
    static const QStringList names = {u" januar"_s, u" februar"_s, u" mart"_s,    u" april"_s,
                                      u" maj"_s,    u" jun"_s,     u" jul"_s,     u" avgust"_s,
                                      u" septembar"_s, u" oktobar"_s, u" novembar"_s, u" decembar"_s};
    ReportWindow = report;
    ShowAsDialog(report,
                 u"Zbirni prikaz raspoloživih kvota - FK ["_s + BudgetLine.fk + u"], za mesec ["_s
                     + names.at(month - 1) + u"]"_s,
                 800, 500);
}

// Opens the rows of one history query in a window of their own and returns when the user has
// closed it. The caption also steers printing: one that starts with no prefix known to Printout
// gives a window that cannot be printed.
void TTabelaF::showReport(const QString& sql, const QString& caption, const QString& name, bool requestHistory)
{
    auto* report = new TTabelaF(podaci_, this);
    auto* history = new db::QueryDataset(podaci_.budzet, name, QStringList{sql}, report);
    requests::DeclareHistoryFields(*history, requestHistory);
    // Set before open, because the labels and hidden fields are applied by the opening itself. The
    // dataset is open before setDataSource, so the grid meets fields that already have their
    // labels.
    history->afterOpen = [](db::Dataset& d) {
        const std::pair<const char*, const char*> labels[] = {
            {"datum", "Datum"}, {"pl", "Datum placanja"}, {"BrojZahteva", "Broj zahteva"}, {"RB", "RB"}, {"Konto", "Konto"}};
        for (const auto& [fieldName, label] : labels)
            d.field(QString::fromLatin1(fieldName)).setDisplayLabel(QString::fromLatin1(label));
        for (const char* hidden : {"vrsta", "iznos", "nivo", "dat", "storno"})
            d.field(QString::fromLatin1(hidden)).visible = false;
    };
    history->open();
    report->setDataSource(history);
    ui::showOnlyColumns(report->DBGrid1, report->model_,
                        {u"vrsta2"_s, u"iznosPlus"_s, u"iznosMinus"_s, u"datum"_s, u"pl"_s, u"BrojZahteva"_s, u"RB"_s,
                         u"Konto"_s});
    ReportWindow = report;
    ShowAsDialog(report, caption, 800, 500);
}

// Registers the function by which the request lists open their tables, so that they need not know
// this class. An empty column list leaves the columns as setDataSource made them, and a font size
// of 0 keeps the grid's own font.
void TTabelaF::InstallAsRequestTableWindow()
{
    requests::SetTableWindowOpener([](shell::TPodaciF& podaci, QWidget* parent,
                                      const requests::TableWindowRequest& r) {
        auto* form = new TTabelaF(podaci, parent);
        form->setDataSource(r.dataset, r.editable);
        if (!r.columns.isEmpty())
            ui::showOnlyColumns(form->DBGrid1, form->model_, r.columns);
        if (r.fontPointSize > 0) {
            QFont font = form->DBGrid1->font();
            font.setPointSize(r.fontPointSize);
            form->DBGrid1->setFont(font);
            form->DBGrid1->horizontalHeader()->setFont(font);
        }
        // Read-only while the window is open, as they were afterwards.
        std::vector<std::pair<db::Field*, bool>> locked;
        // Each field's earlier flag is stored next to it, so that one which was read-only before
        // the window opened stays so after it. Names the dataset does not have are passed over.
        for (const QString& name : r.readOnlyFields)
            if (db::Field* f = r.dataset ? r.dataset->findField(name) : nullptr) {
                locked.emplace_back(f, f->readOnly);
                f->readOnly = true;
            }
        // ShowAsDialog comes back only after the window has been closed, and the dataset may have
        // been destroyed by then. The stored field pointers would be dangling in that case, so
        // they are used only while this pointer is still set.
        const QPointer<db::Dataset> dataset = r.dataset;
        ShowAsDialog(form, r.caption, r.width, r.height);
        if (dataset)
            for (const auto& [field, was] : locked)
                field->readOnly = was;
    });
}

// Shows the window and blocks the caller until it is destroyed; form must not be used after the
// return. Flags and modality are set before show, since a change of modality has no effect on a
// visible window.
void ShowAsDialog(TTabelaF* form, const QString& caption, int width, int height)
{
    form->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint);
    form->setWindowModality(Qt::ApplicationModal);
    form->setWindowTitle(caption);
    form->BaseCaption = caption;
    form->resize(width, height);
    ui::centerOnScreen(form);
    ui::prompter().modalForm(u"TTabelaF"_s, [form] {
        form->show();
        // A plain widget has no exec as a dialog has, so a local loop keeps the caller waiting
        // while events are handled. It ends with destroyed, not with the close request, which
        // closeEvent may turn down.
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        return 1;
    });
}

// Lays out the window's rows as pages, or answers nothing when the title belongs to no printable
// task or no dataset is open. The prefixes are those the report commands write into their
// captions; changing one there without changing it here makes printing do nothing.
std::optional<report::PageDocument> TTabelaF::Printout()
{
    // The window prints what it shows; its caption tells which page.
    const QString caption = windowTitle();
    const bool quotas = isQuotaEntry();
    const bool appropriations = !quotas && isAppropriationEntry();
    QString mode;
    if (quotas)
        mode = u"kvoteP"_s;
    else if (appropriations)
        mode = u"aprP"_s;
    else if (caption.startsWith(u"Kvote"_s))
        mode = u"kvote"_s;
    else if (caption.startsWith(u"Istorija zahteva"_s))
        mode = u"zahtevi"_s;
    else if (caption.startsWith(u"Aproprijacije"_s))
        mode = u"apr"_s;
    else if (caption.startsWith(u"Obaveza"_s))
        mode = u"obaveza"_s;
    else if (caption.startsWith(u"Zbirni prikaz"_s))
        mode = u"zbirno"_s;
    if (mode.isEmpty() || !dataset_ || !dataset_->active())
        return std::nullopt;
    ui::BusyCursor busy;
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci_));
    form.LayoutMode = mode;
    // The definition is built over these rows, so they must exist until the layout engine has run
    // at the end of this method; the caller receives the finished document.
    report::DatasetSource rows(*dataset_);
    report::ReportDefinition def;
    if (quotas || appropriations) {
        def = form.AprKvote(rows);
        def.title = (quotas ? u"Prvobitne i tekuće kvote za funkcionalnu klasifikaciju ["_s
                            : u"Prvobitne i tekuće aproprijacije za funkcionalnu klasifikaciju ["_s)
            + BudgetLine.fk + u']';
    } else {
        def = mode == u"zbirno"_s ? form.RaspKvotaZbirno(rows) : form.Istorija(rows);
        def.title = caption;
    }
    // The title under the letterhead, across the landscape page.
    def.titleBand.addLabel({0, 21, 277, 6}, def.title).bold().align(Qt::AlignHCenter).named(u"title"_s);
    // The title label starts at 21 and is 6 high, so it ends at 27; a minimum height of 28 keeps
    // it inside the band, and a band that is already higher keeps its height.
    def.titleBand.height = std::max(def.titleBand.height, 28.0);
    return report::ReportLayoutEngine().run(def);
}

// Without a document the command ends silently, so F10 has no effect in a window that has no print
// layout.
void TTabelaF::IspisExecute()
{
    const std::optional<report::PageDocument> document = Printout();
    if (!document)
        return;
    ui::prompter().modalForm(u"TIzvSifF"_s, [this, &document] {
        report::previewDocument(*document, this);
        return 1;
    });
}

// The isWindow test limits this to a window of its own: embedded in another one, the form passes
// Escape on like other keys. Closing goes through closeEvent, so a refusal there holds for Escape
// too.
void TTabelaF::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the window shown as a dialog, as it leaves a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isWindow()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// closeMode can keep the window open by answering false, and then nothing below is touched: the
// edit and the filter stay as they were.
void TTabelaF::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    ui::runGuarded([&] { mayClose = closeMode(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The entry windows leave their dataset as others expect it: an unfinished edit is dropped
    // first, then the filter is cleared so that all rows are visible again. Cancelling is skipped
    // in the Browse and Inactive states, where no edit is open.
    if ((isAppropriationEntry() || isQuotaEntry()) && dataset_) {
        ui::runGuarded([this] {
            if (dataset_->state() != db::Dataset::State::Browse && dataset_->state() != db::Dataset::State::Inactive)
                dataset_->cancel();
            dataset_->setFilter(QString());
        });
    }
    event->accept();
}

} // namespace budget
