/*
 * Builds the window that collects the header values of a collective foreign-currency pay run, lets
 * the user mark the cost kinds and starts the writing. The constructor creates the edits of both
 * editions and hides those the current one does not use, so input() can read them without null
 * tests. Label11Click() drives the run: it takes the values from input(), passes one check after
 * another, asks the chooser for the kinds and then calls WriteForeignPayCollective. The two tables
 * share one place: showErrors() brings up the defects, a finished run the employees. The chooser
 * is filled anew before it is shown, and its marks are read after it is accepted.
 */
#include "collective/runs/ForeignPayCollectiveWindow.h"

#include "collective/runs/CollectiveRunWindow.h"
#include "collective/runs/ForeignPayCollective.h"
#include "collective/runs/ForeignPayCostOutputs.h"
#include "contracts/ContractCalculationData.h"
#include "payroll/ForeignPayProposedRates.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collective {

using namespace Qt::StringLiterals;

namespace {

// The grid starts without rows and belongs to `parent`, which deletes it.
QTableWidget* oneColumnGrid(const QString& name, const QString& caption, QWidget* parent)
{
    auto* grid = new QTableWidget(0, 1, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({caption});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: no corner button that selects it all.
    grid->setCornerButtonEnabled(false);
    return grid;
}

void appendRow(QTableWidget* grid, const QString& text)
{
    // The row count before the insert is the index of the new last row: with two rows, 0 and 1,
    // the text goes into row 2. The grid takes ownership of the item.
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(text));
}

} // namespace

// --- the chooser -------------------------------------------------------------------

TfrmBrenvik_DevZarTrIzbor::TfrmBrenvik_DevZarTrIzbor(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmBrenvik_DevZarTrIzbor"_s);
    setWindowTitle(u"Izaberi vrste obračuna"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Izaberite lica"_s, this));
    cxGridDBTableView5 = new QTableWidget(0, 3, this);
    cxGridDBTableView5->setObjectName(u"cxGridDBTableView5"_s);
    cxGridDBTableView5->setHorizontalHeaderLabels({u"Izaberi"_s, u"Vrsta troška"_s, u"Sifra"_s});
    cxGridDBTableView5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(cxGridDBTableView5);
    auto* buttons = new QHBoxLayout;
    Label4 = new QPushButton(u"Prihvati"_s, this);
    Label5 = new QPushButton(u"Odustani"_s, this);
    buttons->addWidget(Label4);
    buttons->addWidget(Label5);
    layout->addLayout(buttons);
    // accept and reject set the result that exec() returns, and Label11Click() goes on only with
    // Accepted.
    connect(Label4, &QPushButton::clicked, this, &QDialog::accept);
    connect(Label5, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBrenvik_DevZarTrIzbor::setKinds(const QList<std::pair<QString, QString>>& kinds)
{
    // The same dialog serves every run of the window, so the old rows go first, and with them the
    // marks of the run before.
    cxGridDBTableView5->setRowCount(0);
    for (const auto& [code, name] : kinds) {
        const int row = cxGridDBTableView5->rowCount();
        cxGridDBTableView5->insertRow(row);
        auto* mark = new QTableWidgetItem;
        // The check box answers clicks through these flags even though the grid has its edit
        // triggers switched off; the item can be neither edited nor selected.
        mark->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        mark->setCheckState(Qt::Unchecked);
        cxGridDBTableView5->setItem(row, 0, mark);
        cxGridDBTableView5->setItem(row, 1, new QTableWidgetItem(code + u' ' + name));
        // The bare code has a column of its own so that marked() need not cut it out of the joined
        // text in column 1.
        cxGridDBTableView5->setItem(row, 2, new QTableWidgetItem(code));
    }
}

QStringList TfrmBrenvik_DevZarTrIzbor::marked() const
{
    QStringList codes;
    // Each row has its items in columns 0 and 2 because setKinds() is what adds rows; a row added
    // without them would make item() return null here.
    for (int row = 0; row < cxGridDBTableView5->rowCount(); ++row)
        if (cxGridDBTableView5->item(row, 0)->checkState() == Qt::Checked)
            codes << cxGridDBTableView5->item(row, 2)->text();
    return codes;
}

// --- the form --------------------------------------------------------------------------

TfrmBrenvik_DevZarZbirniObrac::TfrmBrenvik_DevZarZbirniObrac(shell::TPodaciF& podaci, core::Edition edition,
                                                             QWidget* parent)
    : QWidget(parent), podaci_(podaci), edition_(edition)
{
    setObjectName(u"frmBrenvik_DevZarZbirniObrac"_s);
    const bool pb = edition == core::Edition::ProgramBudget;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Zbirni obračun deviznih zarada"_s, this));
    auto* form = new QFormLayout;
    // An edit that is not shown is still created with the window as its parent, but stays out of
    // the form layout, so its caption does not appear either.
    const auto edit = [&](const QString& name, const QString& caption, bool shown = true) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (shown)
            form->addRow(caption, e);
        else
            e->hide();
        return e;
    };
    cxDateEdit1 = edit(u"cxDateEdit1"_s, u"Datum obračuna:"_s);
    cxDateEdit2 = edit(u"cxDateEdit2"_s, u"Datum isplate:"_s, pb);
    cxTextEdit19 = edit(u"cxTextEdit19"_s, u"Param:"_s);
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(u"cxComboBox1"_s);
    cxComboBox1->addItems({u"januar"_s, u"februar"_s, u"mart"_s, u"april"_s, u"maj"_s, u"jun"_s, u"jul"_s,
                           u"avgust"_s, u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s});
    // Without this the combo box would stand on januar; -1 makes the month a deliberate choice,
    // and input() leaves it empty until then.
    cxComboBox1->setCurrentIndex(-1);
    form->addRow(u"Mesec:"_s, cxComboBox1);
    // A code with its name beside it and the picker of its list; the code is
    // chosen, not typed.
    const auto code = [&](int n, const QString& caption, const QString& picker, bool shown = true) {
        // Code, name and button sit in one row widget, so hiding the row hides all three together.
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(row);
        // A code takes number n and its name n + 1: code(5, ...) makes cxTextEdit5 and
        // cxTextEdit6. The calls below therefore step by two, from 1 to 17, which leaves 19 free
        // for Param.
        e->setObjectName(u"cxTextEdit"_s + QString::number(n));
        e->setReadOnly(true);
        auto* name = new QLineEdit(row);
        name->setObjectName(u"cxTextEdit"_s + QString::number(n + 1));
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        // setCode() finds the name edit through this pair.
        names_.insert(e, name);
        h->addWidget(e, 1);
        h->addWidget(name, 3);
        if (!picker.isEmpty()) {
            auto* b = new QPushButton(u"..."_s, row);
            b->setObjectName(picker);
            b->setFixedWidth(26);
            pickers_.insert(picker, b);
            h->addWidget(b);
            // `picker` is captured by value because the connection outlives both this lambda call
            // and the constructor.
            connect(b, &QPushButton::clicked, this, [this, picker] { ui::runGuarded([this, picker] { pick(picker); }); });
        }
        if (shown)
            form->addRow(caption, row);
        else
            row->hide();
        return e;
    };
    cxTextEdit1 = code(1, u"Sifra indirektnog korisnika budzeta:"_s, u"SpeedButton1"_s);
    // The classification and project rows appear in the standard edition; the program-budget
    // edition shows cxLookupComboBox4 and cxLookupComboBox6 for the same two values.
    cxTextEdit3 = code(3, u"Sifra funkcionalne klasifikacije:"_s, u"SpeedButton3"_s, !pb);
    cxTextEdit5 = code(5, u"Overava:"_s, u"SpeedButton2"_s);
    cxTextEdit7 = code(7, u"Odobrava:"_s, u"SpeedButton4"_s);
    cxTextEdit9 = code(9, u"Sifra izvora finansiranja:"_s, u"SpeedButton5"_s);
    // There is no button here, as SpeedButton5 fills the sub-code together with its source.
    cxTextEdit11 = code(11, u"Podsifra izvora finansiranja:"_s, {});
    cxTextEdit13 = code(13, u"Sifra projekta:"_s, u"SpeedButton6"_s, !pb);
    cxTextEdit15 = code(15, u"Šifra plaćanja:"_s, u"SpeedButton7"_s);
    cxTextEdit17 = code(17, u"Konto klase 7:"_s, u"SpeedButton8"_s);
    // These four are plain edits in which the code is typed; they have no name beside them and no
    // entry in names_.
    cxLookupComboBox3 = edit(u"cxLookupComboBox3"_s, u"Šifra programa:"_s, pb);
    cxLookupComboBox4 = edit(u"cxLookupComboBox4"_s, u"Funkcionalna klasifikacija:"_s, pb);
    cxLookupComboBox5 = edit(u"cxLookupComboBox5"_s, u"Programska aktivnost:"_s, pb);
    cxLookupComboBox6 = edit(u"cxLookupComboBox6"_s, u"Projekat:"_s, pb);
    layout->addLayout(form);
    Label11 = new QPushButton(u"| Generiši obračun"_s, this);
    Label11->setObjectName(u"Label11"_s);
    layout->addWidget(Label11);
    cxGrid4TableView1 = oneColumnGrid(u"cxGrid4TableView1"_s, u"Opis greške"_s, this);
    cxGrid4TableView2 = oneColumnGrid(u"cxGrid4TableView2"_s, u"Zaposleni"_s, this);
    cxGrid4TableView2->hide();
    layout->addWidget(cxGrid4TableView1);
    layout->addWidget(cxGrid4TableView2);
    // The chooser is a child of the window and lives as long as it does.
    chooser = new TfrmBrenvik_DevZarTrIzbor(this);
    connect(Label11, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Label11Click(); }); });
}

ForeignPayCollectiveInput TfrmBrenvik_DevZarZbirniObrac::input() const
{
    const bool pb = edition_ == core::Edition::ProgramBudget;
    ForeignPayCollectiveInput in;
    // The index is the month counted from 0, so mart gives 2. With nothing chosen the index is -1
    // and the optional stays empty.
    if (cxComboBox1->currentIndex() >= 0)
        in.month = cxComboBox1->currentIndex();
    // Text that is no date in this form, such as 31.02.2024 or an empty edit, gives an invalid
    // QDate and no exception, so the refusal is left to the header check.
    in.date = QDate::fromString(cxDateEdit1->text().trimmed(), u"dd.MM.yyyy"_s);
    in.paymentDate = QDate::fromString(cxDateEdit2->text().trimmed(), u"dd.MM.yyyy"_s);
    in.param = cxTextEdit19->text();
    in.indirectUser = cxTextEdit1->text().trimmed();
    in.verifier = cxTextEdit5->text().trimmed();
    in.approver = cxTextEdit7->text().trimmed();
    in.source = cxTextEdit9->text().trimmed();
    in.subSource = cxTextEdit11->text().trimmed();
    in.paymentCode = cxTextEdit15->text().trimmed();
    in.revenueAccount = cxTextEdit17->text().trimmed();
    // Outside the program-budget edition program and activity are passed empty, whatever the
    // hidden edits hold.
    in.program = pb ? cxLookupComboBox3->text().trimmed() : QString();
    // Both editions fill the same field, each from the edit it shows; the project below works
    // alike.
    in.functionalClass = (pb ? cxLookupComboBox4 : cxTextEdit3)->text().trimmed();
    in.activity = pb ? cxLookupComboBox5->text().trimmed() : QString();
    in.project = (pb ? cxLookupComboBox6 : cxTextEdit13)->text().trimmed();
    return in;
}

void TfrmBrenvik_DevZarZbirniObrac::showErrors(const QStringList& rows)
{
    // The rows are replaced, so an empty list clears the defects of an earlier attempt. The swap
    // below is needed because a finished run leaves the employee table in front.
    cxGrid4TableView1->setRowCount(0);
    for (const QString& row : rows)
        appendRow(cxGrid4TableView1, row);
    cxGrid4TableView2->hide();
    cxGrid4TableView1->show();
}

// The checks run from the cheapest to the most specific: the header needs no database, the
// assignments need the marked kinds, and the rates matter just for the salary kind. Each refusal
// returns false before the write is reached. WriteForeignPayCollective repeats the checks and
// throws, so a change made in the database meanwhile still meets them.
bool TfrmBrenvik_DevZarZbirniObrac::Label11Click()
{
    db::Connection& budzet = podaci_.budzet;
    ForeignPayCollectiveInput in = input();
    if (const QString problem = ForeignPayCollectiveHeaderProblem(in, edition_); !problem.isEmpty()) {
        ui::showMessage(problem);
        return false;
    }
    const QStringList defects = ForeignPayCollectiveDataProblems(budzet, edition_);
    // Called before the test on purpose: with no defects it empties the table of what the last
    // attempt left there.
    showErrors(defects);
    if (!defects.isEmpty()) {
        ui::showMessage(kForeignPayDataRefusal);
        return false;
    }
    // The order by Sifra carries through the chooser's rows to marked(), and so to in.kinds.
    QList<std::pair<QString, QString>> kinds;
    for (const auto& r : budzet.query(u"select Sifra, Naziv from zaposleni where Status = 'devzar vrste'"
                                      " order by Sifra"_s)
                             .rows)
        kinds.append({r[0].toString(), r[1].toString()});
    chooser->setKinds(kinds);
    // Leaving the chooser ends the run quietly, with no message and nothing written.
    if (ui::prompter().modalForm(u"TfrmBrenvik_DevZarTrIzbor"_s, [this] { return chooser->exec(); })
        != QDialog::Accepted)
        return false;
    // This replaces the salary kind that the input holds by default, so an unmarked salary kind is
    // really left out.
    in.kinds = chooser->marked();
    if (in.kinds.isEmpty()) {
        ui::showMessage(kForeignPayNoKindRefusal);
        return false;
    }
    // Every check before anything is written: the costs' amounts and rates,
    // then with the net salary every employee's rate.
    const QStringList costs = ForeignPayCostAssignmentProblems(budzet, in.kinds);
    showErrors(costs);
    if (!costs.isEmpty()) {
        ui::showMessage(kForeignPayCostRefusal);
        return false;
    }
    // A missing rate does not stop a run that pays other kinds alone.
    if (in.kinds.contains(payroll::kForeignPaySalaryKind)) {
        const QStringList rates = ForeignPayCollectiveRateProblems(budzet);
        showErrors(rates);
        if (!rates.isEmpty()) {
            ui::showMessage(kForeignPayRateRefusal);
            return false;
        }
    }
    payroll::ForeignPayOutputContext context;
    context.year = podaci_.session().ActiveYear;
    context.firm = contracts::ReadFirmCodes(podaci_);
    context.standardEdition = edition_ == core::Edition::Standard;
    // The window follows the salary kind's calculation alone. The number is 0 when that kind was
    // not marked, and the rates note below is then skipped.
    const qint64 header =
        WriteForeignPayCollective(budzet, in, edition_, context, podaci_.session().UserFullName).salaryCalculation;
    cxGrid4TableView1->hide();
    cxGrid4TableView2->setRowCount(0);
    cxGrid4TableView2->show();
    // The names are read back from the lines written, in the order of their records. coalesce
    // turns a missing first or last name into empty text, so the employee's code still shows. The
    // join keeps to permanent employees, the status the foreign payroll is drawn from.
    for (const auto& r : budzet.query(u"select concat(z.Sifra, ' ', coalesce(z.Ime, ''), ' ', coalesce(z.Prezime, ''))"
                                      " from devzar_stavke s join zaposleni z on z.Status = 'stalno zaposlen'"
                                      " and z.Sifra = s.strZap_Sifra where s.RecGla = %1 order by s.Record"_s.arg(header))
                             .rows)
        appendRow(cxGrid4TableView2, r[0].toString());
    // The run wrote through the connection and not through these datasets, so those already open
    // are refreshed to show the new rows. One that is absent or closed is passed over.
    if (db::Dataset* lines = podaci_.dataset(u"tabDevZarStavke"_s); lines && lines->active())
        lines->refresh();
    if (db::Dataset* headers = podaci_.dataset(u"tabDevZarZagl"_s); headers && headers->active())
        headers->refresh();
    // The first calculation of the year says that its rates are proposals.
    const QString note =
        header > 0 ? payroll::FirstCalculationRatesNote(
                         budzet, budzet.scalar(u"select count(*) from devzar_stavke where RecGla = %1 and blnDevZar = 1"_s
                                                   .arg(header))
                                     .toInt())
                   : QString();
    ui::showMessage(u"Operacija uspešno okončana."_s + (note.isEmpty() ? QString() : u"\r\n"_s + note));
    // True also for a run without the salary kind, where `header` is 0.
    return true;
}

TfrmBrenvik_DevZarZbirniObrac* OpenForeignPayCollectiveWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const core::Edition edition = window.policy().edition();
    // The lambda is the factory for the form and takes its references from this call, so it is
    // meant to be used before OpenMdiChild returns.
    QMdiSubWindow* sub = window.OpenMdiChild(kCollectiveRunCaption, u"TfrmBrenvik_DevZarZbirniObrac"_s,
                                             [&] { return new TfrmBrenvik_DevZarZbirniObrac(podaci, edition); });
    // Null comes back when no subwindow was opened, and also when the subwindow holds a widget of
    // another type; callers have to test for it.
    return sub ? dynamic_cast<TfrmBrenvik_DevZarZbirniObrac*>(sub->widget()) : nullptr;
}

void InstallForeignPayCollective(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handler stays with the menu after this function returns, so it holds pointers to the two
    // objects, and both must live as long as the menu item can be clicked.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    if (window.menuItem(u"Kreirajtezbirniobracun2"_s))
        window.onMenuItem(u"Kreirajtezbirniobracun2"_s, ui::guarded([p, w] { OpenForeignPayCollectiveWindow(*p, *w); }));
}

} // namespace collective
