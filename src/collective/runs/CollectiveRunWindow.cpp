/*
 * Runs a collective calculation from a window and shows its result, one row per person. `Run`
 * clears the grid and picks the path by kind: work contracts are calculated elsewhere and only
 * shown, while salary and bonus runs are read, checked, calculated, written, shown and then given
 * their payment requests. Each cell keeps its raw value beside the shown text, and the exports
 * read those raw values. The functions at the end open the window and connect the menu commands,
 * including the one that generates requests a run did not write.
 */
#include "collective/runs/CollectiveRunWindow.h"

#include "collective/runs/CollectiveRunRequests.h"
#include "collective/runs/CollectiveRunWriter.h"
#include "collective/runs/CollectiveWorkContracts.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/ContractWindows.h"
#include "contracts/UnosAutoriF.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Runs parallel to `kGridCaptions`: 11 entries each, matched by index. Column 0 is the name, and
// the 10 amounts given to `showRow` fill columns 1 to 10, so a new column has to be added in both
// lists and in both callers of `showRow`.
const QStringList kGridColumns = {
    u"cxGrid3TableView1strLice"_s,          u"cxGrid3TableView1curIznos"_s,  u"cxGrid3TableView1curBruto"_s,
    u"cxGrid3TableView1curNormTr"_s,         u"cxGrid3TableView1curOporeziviPrihod"_s,
    u"cxGrid3TableView1curPorez"_s,          u"cxGrid3TableView1curPIO"_s,    u"cxGrid3TableView1curZdr"_s,
    u"cxGrid3TableView1curNeto"_s,           u"cxGrid3TableView1curOdbitak"_s,
    u"cxGrid3TableView1curNetoBezOdbitka"_s};
const QStringList kGridCaptions = {u"Prezime i ime"_s,    u"Ugovorena neto naknada"_s, u"Bruto"_s,
                                   u"Normirani troškovi"_s, u"Oporezivi prihod"_s,     u"Porez"_s,
                                   u"PIO"_s,              u"Zdr"_s,                    u"Neto"_s,
                                   u"Odbitak"_s,          u"Za ispl"_s};

// Keeps the amount as a number for the export; a null QVariant, by contrast, stands for a blank
// cell.
QVariant amount(core::Money m)
{
    return m.toDouble();
}

// The "#" target only makes the text a link, so that QLabel emits `linkActivated`. The text is
// escaped because the label would otherwise read it as HTML.
QLabel* commandLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(u"<a href=\"#\">"_s + text.toHtmlEscaped() + u"</a>"_s, parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

TfrmBrenvik_UgZbirni::TfrmBrenvik_UgZbirni(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent)
    : QWidget(parent), podaci_(podaci), edition_(edition)
{
    setObjectName(u"TfrmBrenvik_UgZbirni"_s);
    setWindowTitle(kCollectiveRunCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName(u"Panel3"_s);
    auto* top = new QHBoxLayout(panel3);
    Label18 = new QLabel(u"Status obracuna"_s, panel3);
    Label18->setObjectName(u"Label18"_s);
    Label19 = commandLabel(u"Label19"_s, u"| Izlaz"_s, panel3);
    connect(Label19, &QLabel::linkActivated, this, [this] { Label19Click(); });
    top->addWidget(Label18);
    top->addStretch(1);
    top->addWidget(Label19);
    layout->addWidget(panel3);

    cxGrid3 = new QTableWidget(0, int(kGridCaptions.size()), this);
    cxGrid3->setObjectName(u"cxGrid3"_s);
    cxGrid3->setHorizontalHeaderLabels(kGridCaptions);
    cxGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid3->verticalHeader()->setVisible(false);
    // The header items exist only because `setHorizontalHeaderLabels` made them above; before that
    // call `horizontalHeaderItem` would return null.
    for (int c = 0; c < kGridColumns.size(); ++c)
        cxGrid3->horizontalHeaderItem(c)->setData(Qt::UserRole, kGridColumns[c]);
    layout->addWidget(cxGrid3, 1);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(u"Panel1"_s);
    auto* bottom = new QHBoxLayout(panel1);
    Label1 = new QLabel(u"Broj lica za obracun: "_s, panel1);
    Label1->setObjectName(u"Label1"_s);
    bottom->addWidget(Label1);
    bottom->addStretch(1);
    layout->addWidget(panel1);

    // The grid's exports.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto item = [this](const QString& name, const QString& text, GridFileFormat format) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(name);
        // An export can throw, for instance when the file cannot be written, and Qt does not
        // support exceptions leaving a slot, so they end here as a message.
        connect(a, &QAction::triggered, this, [this, format] {
            try {
                ExportGrid(format);
            } catch (const std::exception& e) {
                ui::showMessage(QString::fromUtf8(e.what()));
            }
        });
        return a;
    };
    IzvozuMicrosoftExcelxls1 =
        item(u"IzvozuMicrosoftExcelxls1"_s, u"Izvoz u Microsoft Excel (*.xlsx)"_s, GridFileFormat::Xlsx);
    IzvozuXMLxml1 = item(u"IzvozuXMLxml1"_s, u"Izvoz u XML (*.xml)"_s, GridFileFormat::Xml);
    IzvozuHTMLfajlhtm1 = item(u"IzvozuHTMLfajlhtm1"_s, u"Izvoz u HTML fajl (*.html)"_s, GridFileFormat::Html);
    Izvozutextfajltxt1 = item(u"Izvozutextfajltxt1"_s, u"Izvoz u text fajl (*.txt)"_s, GridFileFormat::Text);
    // For a scroll area such as this table the requested point is in viewport coordinates, hence
    // the mapping through `viewport()` and not the table itself.
    cxGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(cxGrid3->viewport()->mapToGlobal(at)); });
}

void TfrmBrenvik_UgZbirni::Label19Click()
{
    // Inside the main window the widget sits in an MDI subwindow, and it is that frame which must
    // close; standing alone it closes itself.
    if (auto* sub = dynamic_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Has to run before `showRow`, since `setItem` needs the row to exist. `repaint` draws the label
// at once, because the event loop does not run while the rows are filled.
void TfrmBrenvik_UgZbirni::showCount(int count)
{
    Label1->setText(u"Broj lica za obračun: "_s + QString::number(count));
    Label1->repaint();
    cxGrid3->setRowCount(count);
}

// Each cell gets two values: the text to read and, under `Qt::UserRole`, the raw value for
// `Table`. A null amount shows as blank but still gets its cell. The grid owns the items. For row
// 2 of 10 the label reads "Obradjeno 3 / 10", as rows count from 0.
void TfrmBrenvik_UgZbirni::showRow(int row, const QString& name, const std::vector<QVariant>& amounts, int count)
{
    auto* nameItem = new QTableWidgetItem(name);
    nameItem->setData(Qt::UserRole, name);
    cxGrid3->setItem(row, 0, nameItem);
    for (size_t c = 0; c < amounts.size(); ++c) {
        const QVariant& v = amounts[c];
        auto* cell = new QTableWidgetItem(v.isNull() ? QString() : core::Money::fromAmount(v.toDouble()).text());
        cell->setData(Qt::UserRole, v);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cxGrid3->setItem(row, int(c) + 1, cell);
    }
    Label1->setText(u"Obradjeno "_s + QString::number(row + 1) + u" / "_s + QString::number(count));
}

bool TfrmBrenvik_UgZbirni::Run(contracts::CollectiveKind kind, const contracts::CollectiveChoice& choice)
{
    // Drops the rows of an earlier run first, so a refused run leaves an empty grid and not old
    // results.
    cxGrid3->setRowCount(0);
    switch (kind) {
    case contracts::CollectiveKind::WorkContracts:
        return runWorkContracts(choice);
    case contracts::CollectiveKind::SalaryPrinciple:
        return runWritten(CollectiveRunKind::SalaryPrinciple, choice);
    // Bonuses leave the switch for the last return, which gives the function an answer on every
    // path.
    case contracts::CollectiveKind::Bonuses:
        break;
    }
    return runWritten(CollectiveRunKind::Bonuses, choice);
}

bool TfrmBrenvik_UgZbirni::runWorkContracts(const contracts::CollectiveChoice& choice)
{
    const std::optional<WorkContractRun> run = RunWorkContracts(podaci_, choice, edition_);
    if (!run)
        return false;
    const int count = int(run->lines.size());
    showCount(count);
    for (int i = 0; i < count; ++i) {
        const contracts::LineAmounts& l = run->lines[size_t(i)].amounts;
        // The two trailing empty values leave the deduction and payout columns blank for work
        // contracts.
        showRow(i, run->lines[size_t(i)].name,
                {l.Iznos, amount(l.Bruto), amount(l.IznosNormTroskova), amount(l.OporeziviPrihod),
                 amount(l.PorezDohodak), amount(l.DoprinosPIO), amount(l.PorezFondZarada), amount(l.Neto), {}, {}},
                count);
    }
    // Only lists that are open are read again, at the row the user stood on, so that the new
    // calculation appears in them.
    for (const char16_t* name : {u"UgovoriGlTable", u"UgovoriStavkeTable"})
        if (db::Dataset* d = podaci_.dataset(QString::fromUtf16(name)); d && d->active())
            podaci_.RefreshKeepPosition(*d);
    return true;
}

bool TfrmBrenvik_UgZbirni::runWritten(CollectiveRunKind kind, const contracts::CollectiveChoice& choice)
{
    db::Connection& c = podaci_.budzet;
    const std::optional<CollectiveConfiguration> k = ReadCollectiveConfiguration(c, kind, choice.kind);
    // Nothing has been written up to here: a missing configuration or a refused run ends before
    // the persons are even read.
    if (!k || !CollectiveRunAllowed(kind, *k, edition_))
        return false;
    const std::vector<CollectiveRunLine> lines =
        CalculateCollectiveLines(kind, *k, ReadCollectivePersons(c, kind, *k), edition_);
    // The calculation is stored before it is shown, and its `header.record` is what the requests
    // are generated for at the end.
    const CollectiveRunHeader header = WriteCollectiveRun(c, kind, *k, choice, lines, edition_);
    const int count = int(lines.size());
    showCount(count);
    for (int i = 0; i < count; ++i) {
        const CollectiveRunLine& l = lines[size_t(i)];
        const CollectiveLineAmounts& a = l.amounts;
        showRow(i, l.person.name,
                {amount(a.gross), amount(a.gross), {}, amount(a.gross), amount(a.tax), amount(a.pensionEmployee),
                 amount(a.healthEmployee), amount(a.net), amount(a.reduction), amount(a.toPay)},
                count);
    }
    for (const char16_t* name : {u"UgovoriGlTable", u"UgovoriStavkeTable"})
        if (db::Dataset* d = podaci_.dataset(QString::fromUtf16(name)); d && d->active())
            podaci_.RefreshKeepPosition(*d);
    // Comes last and its answer is not used: the calculation is already stored, so the run counts
    // as done even when the requests are refused. They can be generated later through
    // `GenerateMissingCollectiveRequests`.
    GenerateCollectiveRequests(podaci_, kind, *k, header.record, edition_);
    return true;
}

// Reads the raw values, not the shown texts, so amounts reach the export as numbers without the
// screen's formatting. A cell never filled gives a null value.
GridTable TfrmBrenvik_UgZbirni::Table() const
{
    GridTable t;
    t.captions = kGridCaptions;
    for (int r = 0; r < cxGrid3->rowCount(); ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < cxGrid3->columnCount(); ++c) {
            const QTableWidgetItem* item = cxGrid3->item(r, c);
            row.push_back(item ? item->data(Qt::UserRole) : QVariant());
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

void TfrmBrenvik_UgZbirni::ExportGrid(GridFileFormat format)
{
    // Proposed in the user's export folder, where every export goes.
    const QString proposed =
        QDir(podaci_.settings().exportFolder()).filePath(windowTitle() + GridFileSuffix(format));
    // An empty path means the user cancelled. The busy cursor starts only after the dialog, and a
    // failure while writing passes up to the menu action, which shows it.
    const QString path = ui::prompter().saveFile(u"Snimi"_s, proposed, GridFileFilter(format));
    if (path.isEmpty())
        return;
    ui::BusyCursor busy;
    WriteGridFile(Table(), path, format);
}

void RunCollectiveCalculation(shell::TPodaciF& podaci, shell::TGlavnaF& window, contracts::CollectiveKind kind,
                              const contracts::CollectiveChoice& choice)
{
    const core::Edition edition = window.policy().edition();
    QMdiSubWindow* sub = window.OpenMdiChild(kCollectiveRunCaption, u"TfrmBrenvik_UgZbirni"_s,
                                             [&] { return new TfrmBrenvik_UgZbirni(podaci, edition); });
    // No subwindow, or one holding another widget, ends quietly here. The answer of `Run` is
    // dropped.
    if (auto* form = sub ? dynamic_cast<TfrmBrenvik_UgZbirni*>(sub->widget()) : nullptr)
        form->Run(kind, choice);
}

void InstallCollectiveRuns(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The callback is kept after this function returns, so it carries plain pointers; both objects
    // must live as long as the command can be used.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    contracts::InstallCollectiveCommands(podaci, window,
                                         [p, w](contracts::CollectiveKind kind, const contracts::CollectiveChoice& c) {
                                             RunCollectiveCalculation(*p, *w, kind, c);
                                         });
    // This hook captures nothing and takes everything from the form that calls it, so it works for
    // whichever window is in front.
    contracts::SetPageCommandHook(contracts::PageArea::CollectiveCalculation, contracts::PageCommand::GenerateRequests,
                                  [](contracts::TUnosAutoriF& form) {
                                      const std::optional<contracts::ContractWindow> shown =
                                          contracts::ContractWindowOf(form.caption());
                                      if (!shown)
                                          return;
                                      // Called for each window the caption matches; kinds other
                                      // than "plate" and "stimulacije" are turned away inside.
                                      GenerateMissingCollectiveRequests(
                                          form.podaci(),
                                          contracts::CurrentCalculation(form.podaci(),
                                                                        form.mainWindow().policy().edition(),
                                                                        contracts::ContractKindOf(*shown)));
                                  });
}

} // namespace collective
