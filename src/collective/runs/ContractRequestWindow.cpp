/*
 * Lists the calculations of one contract kind and runs the commands of one mode on the current
 * row. A menu command passes only a mode; the opener adds the session's kind, looks up the caption
 * for the pair and filters the shared UgovoriGlTable before the window is built. From then on the
 * window keeps just the caption and looks mode and kind up again in the caption table at each
 * command. Generation and posting end by showing what was made in a modal list, which reuses two
 * queries that must be installed in the data module beforehand.
 */
#include "collective/runs/ContractRequestWindow.h"

#include "collective/runs/ContractRequestPreOrder.h"
#include "collective/runs/WindowRequestGeneration.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPostingLists.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/OperationGuard.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

const QString kWindowClass = u"TUgovoriTemF"_s;
const QString kRequestsQuery = u"ZahtevGen"_s;
const QString kPaymentsQuery = u"PlacanjeGen"_s;

// The generation and posting modes share these columns; the pre-order mode shows Knji in place of
// the srav and plac pair.
const QStringList kGridColumns = {u"srav"_s, u"plac"_s, u"BrojObracuna"_s, u"DatumIsplate"_s};
const QStringList kPreOrderColumns = {u"Knji"_s, u"BrojObracuna"_s, u"DatumIsplate"_s};

// Kept as two entries because ShowContractRequestList replaces the second one, the condition, by
// its index. The condition given here only makes the query complete until then.
QStringList paymentsSql()
{
    return {u"select brojknjizenja, datum, opis, vrstadod from finglava"_s,
            u"where vrstadod='autor' and recfindod=1"_s};
}

// Links by the calculation's number together with its kind, not by its Record. For kind "delo" and
// number 12 the result is " where vrstadod='delo' and recfindod=12"; the leading blank lets it
// follow other SQL text directly.
QString calculationCondition(const QString& kind, qint64 number)
{
    return u" where vrstadod="_s + db::sql::text(kind) + u" and recfindod="_s + db::sql::integer(number);
}

// A field the query does not deliver is passed over, so a caption can be set without first
// checking the columns.
void label(db::Dataset& d, const QString& field, const QString& caption)
{
    if (db::Field* f = d.findField(field))
        f->setDisplayLabel(caption);
}

/// The current calculation's `BrojObracuna`; nothing without one.
std::optional<qint64> currentNumber(shell::TPodaciF& podaci)
{
    // A missing, closed or empty list and a null number all give the same answer, so callers have
    // one case to test.
    const db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s);
    if (!h || !h->active() || h->isEmpty())
        return std::nullopt;
    const db::Field& n = h->field(u"BrojObracuna"_s);
    return n.isNull() ? std::nullopt : std::optional<qint64>(n.asInteger());
}

// The model is a child of the grid and goes with it, while the dataset belongs to the data module
// and outlives both. An empty column list leaves the model's columns as they are.
void bindGrid(QTableView* grid, db::Dataset* rows, const QStringList& columns)
{
    auto* model = new ui::DatasetModel(rows, grid);
    ui::showRecords(grid, model, ui::runGuarded);
    if (!columns.isEmpty())
        ui::showOnlyColumns(grid, model, columns);
}

} // namespace

const std::vector<ContractRequestCaption>& ContractRequestCaptions()
{
    using M = ContractRequestMode;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Captions must stay unique, because ContractRequestCaptionOf takes the first match, and so
    // must each pair of mode and kind for the reverse lookup.
    static const std::vector<ContractRequestCaption> rows = {
        {u"Generisanje zahteva - autorski honorari"_s, u"autor"_s, M::Generation, u"Generisani autorski honorari"_s},
        {u"Generisanje zahteva - ugovori o delu"_s, u"delo"_s, M::Generation, u"Generisani ugovori o delu"_s},
        {u"Generisanje zahteva - ugovori o angazovanju"_s, u"angazovanje"_s, M::Generation,
         u"Generisani ugovori o angazovanju"_s},
        {u"Knjizenje zahteva - autorski honorari"_s, u"autor"_s, M::Posting, u"Generisani autorski honorari"_s},
        {u"Knjizenje zahteva - ugovori o delu"_s, u"delo"_s, M::Posting, u"Generisani ugovori o delu"_s},
        {u"Knjizenje zahteva - ugovori o angazovanju"_s, u"angazovanje"_s, M::Posting,
         u"Generisani ugovori o angazovanju"_s},
        {u"Pravljenje prednaloga - autorski honorari"_s, u"autor"_s, M::PreOrder, u"Isplaceni autorski honorari"_s},
        {u"Pravljenje prednaloga - ugovori o delu"_s, u"delo"_s, M::PreOrder, u"Isplaceni ugovori o delu"_s},
        {u"Pravljenje prednaloga - ugovori o angazovanju"_s, u"angazovanje"_s, M::PreOrder,
         u"Isplaceni ugovori o angazovanju"_s},
    };
    return rows;
}

std::optional<ContractRequestCaption> ContractRequestCaptionOf(const QString& caption)
{
    // The comparison is exact, including case and blanks, so a caption must be passed on just as
    // the table spells it.
    for (const ContractRequestCaption& c : ContractRequestCaptions())
        if (c.caption == caption)
            return c;
    return std::nullopt;
}

// The reverse of ContractRequestCaptionOf. The empty answer for an unknown pair is what stops
// OpenContractRequestWindow from opening anything.
QString ContractRequestCaptionFor(ContractRequestMode mode, const QString& kind)
{
    for (const ContractRequestCaption& c : ContractRequestCaptions())
        if (c.mode == mode && c.kind == kind)
            return c.caption;
    return {};
}

// Builds the same widgets for each mode and adapts them at the end. A caption outside the table
// still gives a window, but with an untitled page, no rows in the grid and the default button
// texts; its two action buttons then do nothing.
TUgovoriTemF::TUgovoriTemF(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                           QWidget* parent)
    : QWidget(parent), podaci_(podaci), window_(window), caption_(caption)
{
    setObjectName(kWindowClass);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* page = new QVBoxLayout(TabSheet1);
    DBGrid37 = ui::recordGrid(u"DBGrid37"_s, TabSheet1);
    page->addWidget(DBGrid37);
    const std::optional<ContractRequestCaption> mode = ContractRequestCaptionOf(caption);
    PageControl1->addTab(TabSheet1, mode ? mode->tab : QString());
    layout->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    auto* second = new QHBoxLayout(Panel3);
    second->setContentsMargins(0, 0, 0, 0);
    BitBtn1 = ui::formButton(u"BitBtn1"_s, u"Brisanje virmana"_s, Panel3);
    second->addWidget(BitBtn1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* first = new QHBoxLayout(Panel1);
    first->setContentsMargins(0, 0, 0, 0);
    BitBtn8 = ui::formButton(u"BitBtn8"_s, u"Pravljenje prednaloga"_s, Panel1);
    BitBtn6 = ui::formButton(u"BitBtn6"_s, u"Povratak"_s, Panel1);
    BitBtn6->setShortcut(QKeySequence(Qt::Key_Escape));
    first->addWidget(BitBtn8);
    first->addWidget(BitBtn6);
    buttons->addWidget(Panel3);
    buttons->addStretch(1);
    buttons->addWidget(Panel1);
    layout->addLayout(buttons);

    const auto action = [this](const QString& name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(key);
        // The keys work only while the focus is in this window or one of its children, so other
        // open windows can use F12, Ctrl+Z and Ctrl+P for themselves.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    Refresh = action(u"Refresh"_s, u"Osveži"_s, QKeySequence(Qt::Key_F12));
    PrikazZahteva = action(u"PrikazZahteva"_s, u"Prikaz zahteva"_s, QKeySequence(Qt::CTRL | Qt::Key_Z));
    PrikazKnjizenja = action(u"PrikazKnjizenja"_s, u"Prikaz knjizenja"_s, QKeySequence(Qt::CTRL | Qt::Key_P));

    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn8Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    // Inside the MDI area the frame has to be closed, since closing only this widget would leave
    // an empty frame behind. Without such a parent the widget closes itself.
    connect(BitBtn6, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(Refresh, &QAction::triggered, this, [this] { ui::runGuarded([this] { RefreshExecute(); }); });
    connect(PrikazZahteva, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { ShowContractRequestList(u"zahtev"_s); }); });
    connect(PrikazKnjizenja, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { ShowContractRequestList(u"placanje"_s); }); });

    // The signals are connected by now, so Povratak works even for an unknown caption.
    if (!mode)
        return;
    db::Dataset* list = podaci.dataset(u"UgovoriGlTable"_s);
    switch (mode->mode) {
    case ContractRequestMode::Generation:
        BitBtn8->setText(u"Generisanje zahteva"_s);
        BitBtn1->setText(u"Brisanje zahteva"_s);
        bindGrid(DBGrid37, list, kGridColumns);
        break;
    case ContractRequestMode::Posting:
        BitBtn8->setText(u"Knjizenje ugovora"_s);
        BitBtn1->setText(u"Odknjizavanje"_s);
        bindGrid(DBGrid37, list, kGridColumns);
        break;
    case ContractRequestMode::PreOrder:
        BitBtn8->setText(u"Pravljenje prednaloga"_s);
        // Hides the second button with its panel, as BitBtn1Click has no action for this mode.
        Panel3->hide();
        bindGrid(DBGrid37, list, kPreOrderColumns);
        break;
    }
}

// Looks up the mode and the current calculation anew on each click, so the action follows the row
// that is selected now. A reference with record 0 means that there is no calculation to work on,
// and each mode then does nothing.
void TUgovoriTemF::BitBtn8Click()
{
    const std::optional<ContractRequestCaption> mode = ContractRequestCaptionOf(caption_);
    if (!mode)
        return;
    const core::Edition edition = window_.policy().edition();
    const contracts::CalculationRef ref = contracts::CurrentCalculation(podaci_, edition, mode->kind);
    switch (mode->mode) {
    case ContractRequestMode::Generation:
        // The record is tested first, so the operation check is asked only about an existing
        // calculation. A refusal ends here without opening the list.
        if (ref.record == 0 || !contracts::CheckContractOperationAllowed(podaci_, u"generisanje"_s, ref.record))
            return;
        // The lines' percentages apply when the constants say so (`Auto` 1).
        GenerateWindowRequests(podaci_, ref, contracts::ReadContractConstants(podaci_.budzet).applyShares);
        ShowContractRequestList(u"zahtev"_s);
        return;
    case ContractRequestMode::Posting:
        if (ref.record == 0 || !contracts::CheckContractOperationAllowed(podaci_, u"placanje"_s, ref.record))
            return;
        contracts::PostContractPayment(podaci_, ref, contracts::DialogPostingDate(podaci_, {}, this));
        // Opened whenever the posting call returns, without looking at its outcome; only an
        // exception skips it.
        ShowContractRequestList(u"placanje"_s);
        return;
    case ContractRequestMode::PreOrder:
        // Work and engagement contracts make no pre-order.
        if (mode->kind == u"autor"_s && ref.record != 0)
            MakeAuthorFeePreOrder(podaci_, ref);
        return;
    }
}

// Undoes what BitBtn8Click made for the current calculation: requests in generation mode, the
// payment posting in posting mode. The pre-order mode matches neither branch. No list is shown
// afterwards.
void TUgovoriTemF::BitBtn1Click()
{
    const std::optional<ContractRequestCaption> mode = ContractRequestCaptionOf(caption_);
    if (!mode)
        return;
    const contracts::CalculationRef ref =
        contracts::CurrentCalculation(podaci_, window_.policy().edition(), mode->kind);
    if (ref.record == 0)
        return;
    if (mode->mode == ContractRequestMode::Generation)
        contracts::DeleteContractRequests(podaci_, ref);
    else if (mode->mode == ContractRequestMode::Posting)
        contracts::UnpostContractPayment(podaci_, ref);
}

void TUgovoriTemF::RefreshExecute()
{
    // The dataset is taken from the grid's own model, so the refresh reaches exactly what is on
    // show. A window with an unknown caption has no model and is left alone.
    const auto* model = qobject_cast<ui::DatasetModel*>(DBGrid37->model());
    if (!model || !model->dataset())
        return;
    podaci_.RefreshKeepPosition(*model->dataset());
}

// Points one of the two shared queries at the current calculation, reads it and shows the result.
// The query is closed before its SQL is changed and opened before the dialog is built, because the
// dialog chooses its columns from the fields it finds. Without a current number nothing is opened.
void TUgovoriTemF::ShowContractRequestList(const QString& what)
{
    const std::optional<ContractRequestCaption> mode = ContractRequestCaptionOf(caption_);
    const std::optional<qint64> number = currentNumber(podaci_);
    if (!mode || !number)
        return;
    // Declared outside the block so that it survives it: the busy cursor ends with the block,
    // before the modal dialog starts to wait for the user.
    std::optional<TContractRequestList> dialog;
    {
        ui::BusyCursor busy;
        const QString condition = calculationCondition(mode->kind, *number);
        if (what == u"zahtev"_s) {
            auto& rows = podaci_.requiredDataset(kRequestsQuery);
            // The cast is unchecked and relies on InstallContractRequestWindowCommands having
            // created this dataset as a db::QueryDataset; the same holds for the payments query
            // below.
            auto& q = static_cast<db::QueryDataset&>(rows);
            q.close();
            q.setSql(contracts::RequestListSql(condition));
            q.open();
            label(q, u"brojzahteva"_s, u"Broj zahteva"_s);
            label(q, u"datumisplate"_s, u"Datum isplate"_s);
            label(q, u"iznos"_s, u"Iznos"_s);
            label(q, u"vrsta"_s, u"Vrsta"_s);
            dialog.emplace(q, kGeneratedRequestsCaption, u"Spisak generisanih zahteva"_s, this);
        } else {
            auto& q = static_cast<db::QueryDataset&>(podaci_.requiredDataset(kPaymentsQuery));
            q.close();
            QStringList sql = paymentsSql();
            // Swaps the initial condition for that of the current calculation and keeps the select
            // part in front of it.
            sql[1] = condition;
            q.setSql(sql);
            q.open();
            label(q, u"brojknjizenja"_s, u"Broj knjizenja"_s);
            label(q, u"datum"_s, u"Datum"_s);
            label(q, u"vrstadod"_s, u"Vrsta"_s);
            dialog.emplace(q, kPaidRequestsCaption, u"Spisak placenih zahteva"_s, this);
        }
    }
    ui::prompter().modalForm(kWindowClass, [&] { return dialog->exec(); });
}

// Serves both lists with one layout. The rows are borrowed, so the dataset must stay open and
// alive while the dialog is shown.
TContractRequestList::TContractRequestList(db::Dataset& rows, const QString& caption, const QString& tab,
                                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(kWindowClass);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(u"PageControl1"_s);
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(u"TabSheet1"_s);
    auto* page = new QVBoxLayout(sheet);
    DBGrid37 = ui::recordGrid(u"DBGrid37"_s, sheet);
    page->addWidget(DBGrid37);
    pages->addTab(sheet, tab);
    layout->addWidget(pages, 1);
    BitBtn6 = ui::formButton(u"BitBtn6"_s, u"Povratak"_s, this);
    BitBtn6->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(BitBtn6);
    layout->addLayout(row);
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
    auto* model = new ui::DatasetModel(&rows, DBGrid37);
    ui::showRecords(DBGrid37, model, ui::runGuarded);
    // The presence of brojknjizenja tells the payment journals from the requests, so that field
    // must not be added to the request query without changing this test.
    ui::showOnlyColumns(DBGrid37, model,
                        rows.findField(u"brojknjizenja"_s)
                            ? QStringList{u"brojknjizenja"_s, u"datum"_s, u"vrstadod"_s}
                            : QStringList{u"brojzahteva"_s, u"datumisplate"_s, u"iznos"_s, u"vrsta"_s});
    resize(600, 400);
}

// Prepares the shared calculation list first and opens the window last, because the window works
// on whatever row that list has current. The filter is on the list itself, so opening the window
// for another kind changes the rows for everything bound to that list.
TUgovoriTemF* OpenContractRequestWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window, ContractRequestMode mode)
{
    const QString kind = podaci.session().ContractKind;
    const QString caption = ContractRequestCaptionFor(mode, kind);
    if (caption.isEmpty())
        return nullptr;
    ui::BusyCursor busy;
    db::Dataset& list = podaci.requiredDataset(u"UgovoriGlTable"_s);
    const QString filter = u"VrstaUgovora="_s + db::sql::text(kind);
    if (list.active())
        list.setFilter(filter);
    // Generation and posting also bring the list and, where it exists, the lines table up to date.
    // The pre-order mode relies on the filter or the opening alone.
    if (mode != ContractRequestMode::PreOrder) {
        podaci.RefreshIfChanged(list, filter);
        if (db::Dataset* lines = podaci.dataset(u"UgovoriStavkeTable"_s))
            podaci.RefreshIfChanged(*lines);
    }
    // A list still closed at this point gets its filter before it opens, so its first read is
    // already limited to the kind.
    if (!list.active()) {
        list.setFilter(filter);
        list.open();
    }
    // The factory builds the window with the same caption that OpenMdiChild receives, and the
    // constructor derives the mode from it.
    QMdiSubWindow* sub = window.OpenMdiChild(caption, kWindowClass,
                                             [&] { return new TUgovoriTemF(podaci, window, caption); });
    return sub ? qobject_cast<TUgovoriTemF*>(sub->widget()) : nullptr;
}

// Must run before the first list is shown, since ShowContractRequestList requires both queries.
// Existing datasets of these names are kept, and the conditions given here are replaced at each
// display.
void InstallContractRequestWindowCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!podaci.dataset(kRequestsQuery))
        podaci
            .createDataset<db::QueryDataset>(podaci.budzet, kRequestsQuery,
                                             contracts::RequestListSql(u" where vrstadod='autor' and recfindod=1"_s))
            .readOnly = true;
    if (!podaci.dataset(kPaymentsQuery))
        podaci.createDataset<db::QueryDataset>(podaci.budzet, kPaymentsQuery, paymentsSql()).readOnly = true;
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // Each handler holds copies of the two pointers, so the data module must live as long as the
    // main window's commands. The contract kind is not bound here: it is read from the session
    // when the command runs, which lets three menu items share one mode.
    const auto opener = [p, w](ContractRequestMode mode) {
        return [p, w, mode] { ui::runGuarded([p, w, mode] { OpenContractRequestWindow(*p, *w, mode); }); };
    };
    for (const char* name : {"Sravnjivanje2", "Generisanjezahteva1", "Generisanjezahteva2"})
        window.onMenuItem(QString::fromLatin1(name), opener(ContractRequestMode::Generation));
    for (const char* name : {"Placanje2", "Placanje3", "Placanje4"})
        window.onMenuItem(QString::fromLatin1(name), opener(ContractRequestMode::Posting));
    // The pre-order commands sit on no menu: actions of the main window.
    for (const char* name : {"Pravljenjeprednalogaautorskihonorari1"}) {
        // An action already present under this name is left alone, so a repeated call does not
        // connect the command twice.
        if (window.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
            continue;
        auto* a = new QAction(&window);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, &window, opener(ContractRequestMode::PreOrder));
    }
}

} // namespace collective
