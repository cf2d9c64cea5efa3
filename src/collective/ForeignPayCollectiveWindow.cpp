/*
 * Takes the header of a collective foreign-pay calculation from a form, checks it in stages and
 * has one calculation written for the whole foreign payroll. A click reads the fields into one
 * input struct, then runs the header check, the data check, the choice of cost kinds and the
 * exchange-rate check; the first stage that fails ends the run before anything is written. Two
 * grids share the space under the button: defects while a check fails, the employees of the new
 * calculation after a success. The edition given at construction decides which fields are visible
 * and which are read, so the constructor and input() must agree on it.
 */
#include "collective/ForeignPayCollectiveWindow.h"

#include "collective/CollectiveRunWindow.h"
#include "collective/ForeignPayCollective.h"
#include "contracts/ContractCalculationData.h"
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

// Builds an empty read-only list owned by `parent`; rows come later through appendRow. The last
// section stretches, so the single column fills the width of the grid.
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
    // Taken before the insert, the count is the index of the new last row: a grid of 2 rows gets
    // its text at index 2. The grid owns the cell from setItem on and deletes it when the row is
    // removed.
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
    // This stops typing into cells but not the check boxes, which follow the item flags that
    // setKinds gives the first column.
    cxGridDBTableView5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(cxGridDBTableView5);
    auto* buttons = new QHBoxLayout;
    Label4 = new QPushButton(u"| Prihvati"_s, this);
    Label5 = new QPushButton(u"| Odustani"_s, this);
    buttons->addWidget(Label4);
    buttons->addWidget(Label5);
    layout->addLayout(buttons);
    // Both buttons only end exec() with a result. The marks stay in the grid after closing, so the
    // caller can read marked() once the dialog has returned.
    connect(Label4, &QPushButton::clicked, this, &QDialog::accept);
    connect(Label5, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds the list for each run, so marks left from an earlier opening are gone. The rows keep
// the order of `kinds`, and marked() returns its codes in that same order.
void TfrmBrenvik_DevZarTrIzbor::setKinds(const QList<std::pair<QString, QString>>& kinds)
{
    cxGridDBTableView5->setRowCount(0);
    for (const auto& [code, name] : kinds) {
        const int row = cxGridDBTableView5->rowCount();
        cxGridDBTableView5->insertRow(row);
        auto* mark = new QTableWidgetItem;
        // The flags leave out selecting and editing; a mark can only be switched on or off.
        mark->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        mark->setCheckState(Qt::Unchecked);
        cxGridDBTableView5->setItem(row, 0, mark);
        cxGridDBTableView5->setItem(row, 1, new QTableWidgetItem(code + u' ' + name));
        // The code stands alone in the third column so that marked() can return it without cutting
        // it out of the combined text of the second.
        cxGridDBTableView5->setItem(row, 2, new QTableWidgetItem(code));
    }
}

QStringList TfrmBrenvik_DevZarTrIzbor::marked() const
{
    // setKinds fills all three cells of each row, which is why the cells are used here without a
    // null test. No mark gives an empty list, which the caller treats as nothing chosen.
    QStringList codes;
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
    // `pb` steers the visible fields: the payment date and the four lookup fields belong to the
    // program-budget edition, cxTextEdit3 and cxTextEdit13 to the standard one. input() repeats
    // the same choice when it reads them.
    setObjectName(u"frmBrenvik_DevZarZbirniObrac"_s);
    const bool pb = edition == core::Edition::ProgramBudget;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Zbirni obračun deviznih zarada"_s, this));
    auto* form = new QFormLayout;
    // A field the edition doesn't use is still created, only hidden and left out of the layout.
    // Its pointer is therefore valid in both editions, and input() reads cxDateEdit2 without
    // asking for the edition.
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
    // Starts with no month chosen, so that January isn't taken by default; input() turns -1 into
    // an empty month.
    cxComboBox1->setCurrentIndex(-1);
    form->addRow(u"Mesec:"_s, cxComboBox1);
    cxTextEdit1 = edit(u"cxTextEdit1"_s, u"Sifra indirektnog korisnika budzeta:"_s);
    cxTextEdit3 = edit(u"cxTextEdit3"_s, u"Sifra funkcionalne klasifikacije:"_s, !pb);
    cxTextEdit5 = edit(u"cxTextEdit5"_s, u"Overava:"_s);
    cxTextEdit7 = edit(u"cxTextEdit7"_s, u"Odobrava:"_s);
    cxTextEdit9 = edit(u"cxTextEdit9"_s, u"Sifra izvora finansiranja:"_s);
    cxTextEdit11 = edit(u"cxTextEdit11"_s, u"Podsifra izvora finansiranja:"_s);
    cxTextEdit13 = edit(u"cxTextEdit13"_s, u"Sifra projekta:"_s, !pb);
    cxTextEdit15 = edit(u"cxTextEdit15"_s, u"Šifra plaćanja:"_s);
    cxTextEdit17 = edit(u"cxTextEdit17"_s, u"Konto klase 7:"_s);
    cxLookupComboBox3 = edit(u"cxLookupComboBox3"_s, u"Šifra programa:"_s, pb);
    cxLookupComboBox4 = edit(u"cxLookupComboBox4"_s, u"Funkcionalna  klasiifikacija:"_s, pb);
    cxLookupComboBox5 = edit(u"cxLookupComboBox5"_s, u"Programska aktivnost:"_s, pb);
    cxLookupComboBox6 = edit(u"cxLookupComboBox6"_s, u"Projekat:"_s, pb);
    layout->addLayout(form);
    Label11 = new QPushButton(u"| Generiši obračun"_s, this);
    Label11->setObjectName(u"Label11"_s);
    layout->addWidget(Label11);
    cxGrid4TableView1 = oneColumnGrid(u"cxGrid4TableView1"_s, u"Opis greške"_s, this);
    cxGrid4TableView2 = oneColumnGrid(u"cxGrid4TableView2"_s, u"Zaposleni"_s, this);
    // The employee grid appears only after a calculation was written; showErrors hides it again
    // when the next run reaches its checks.
    cxGrid4TableView2->hide();
    layout->addWidget(cxGrid4TableView1);
    layout->addWidget(cxGrid4TableView2);
    chooser = new TfrmBrenvik_DevZarTrIzbor(this);
    // Label11Click may throw, for one when the write refuses, so the slot runs it through
    // runGuarded. Its bool result is dropped here.
    connect(Label11, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Label11Click(); }); });
}

// Gathers the form without judging it: missing or unreadable values go on as empty or invalid
// ones, and ForeignPayCollectiveHeaderProblem turns them into a message.
ForeignPayCollectiveInput TfrmBrenvik_DevZarZbirniObrac::input() const
{
    const bool pb = edition_ == core::Edition::ProgramBudget;
    ForeignPayCollectiveInput in;
    // The index is the month itself, counted from 0: `mart` gives 2. With nothing chosen the
    // optional stays empty, which keeps that case apart from January's 0.
    if (cxComboBox1->currentIndex() >= 0)
        in.month = cxComboBox1->currentIndex();
    // Text that doesn't match the pattern gives an invalid QDate, the same as an empty field.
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
    // The standard edition has no program or activity, so both go on empty whatever the hidden
    // fields hold.
    in.program = pb ? cxLookupComboBox3->text().trimmed() : QString();
    // Each edition has its own field for the functional class and for the project; picking the
    // wrong pointer would read a hidden field.
    in.functionalClass = (pb ? cxLookupComboBox4 : cxTextEdit3)->text().trimmed();
    in.activity = pb ? cxLookupComboBox5->text().trimmed() : QString();
    in.project = (pb ? cxLookupComboBox6 : cxTextEdit13)->text().trimmed();
    return in;
}

// Replaces the list of defects as a whole. It is called with an empty list too, which clears the
// rows of an earlier failed run and takes the earlier employees off the screen.
void TfrmBrenvik_DevZarZbirniObrac::showErrors(const QStringList& rows)
{
    cxGrid4TableView1->setRowCount(0);
    for (const QString& row : rows)
        appendRow(cxGrid4TableView1, row);
    cxGrid4TableView2->hide();
    cxGrid4TableView1->show();
}

// Returns true only after the calculation was written and the screen brought up to date. A failed
// check or a declined choice shows its message, if it has one, and returns false; an exception
// from the database or the write leaves the method.
bool TfrmBrenvik_DevZarZbirniObrac::Label11Click()
{
    db::Connection& budzet = podaci_.budzet;
    // Read once, so the values checked here are the same ones written at the end, whatever happens
    // in the form during the dialogs.
    const ForeignPayCollectiveInput in = input();
    if (const QString problem = ForeignPayCollectiveHeaderProblem(in, edition_); !problem.isEmpty()) {
        ui::showMessage(problem);
        return false;
    }
    // Comes before the chooser, so the user isn't asked for cost kinds while the constants or
    // employees still have defects.
    const QStringList defects = ForeignPayCollectiveDataProblems(budzet, edition_);
    showErrors(defects);
    if (!defects.isEmpty()) {
        ui::showMessage(u"Neke vrednosti u opštim konstantama, konstantama poreza i doprinosa ili vrednosti kod"
                        " zaposlenog nisu pravilno popunjene.\r\nU tabeli je spisak grešaka."_s);
        return false;
    }
    // Read again on each click, so the chooser offers the kinds as they stand now. The pairs are
    // code first, then name, the order setKinds unpacks.
    QList<std::pair<QString, QString>> kinds;
    for (const auto& r : budzet.query(u"select Sifra, Naziv from zaposleni where Status = 'devzar vrste'"
                                      " order by Sifra"_s)
                             .rows)
        kinds.append({r[0].toString(), r[1].toString()});
    chooser->setKinds(kinds);
    // Closing the dialog any way other than by accepting ends the run without a message.
    if (ui::prompter().modalForm(u"TfrmBrenvik_DevZarTrIzbor"_s, [this] { return chooser->exec(); })
        != QDialog::Accepted)
        return false;
    const QStringList chosen = chooser->marked();
    if (chosen.isEmpty()) {
        ui::showMessage(u"Nije izabrana nijedna vrsta obračuna. Ništa nije urađeno."_s);
        return false;
    }
    // The whole list is compared: the salary kind must be marked and nothing else. The salary kind
    // together with a second one is refused, as is a single other kind.
    if (chosen != QStringList{payroll::kForeignPaySalaryKind}) {
        // The cost kinds' rows and outputs are not written by this window yet.
        ui::showMessage(u"Zbirni obračun za sada obračunava samo devizne zarade (001TDZ). Ništa nije urađeno."_s);
        return false;
    }
    const QStringList rates = ForeignPayCollectiveRateProblems(budzet);
    showErrors(rates);
    if (!rates.isEmpty()) {
        ui::showMessage(u"Neke vrednosti u popisu zaposlenih nisu popunjene (Kurs).\r\nU tabeli je spisak grešaka."_s);
        return false;
    }
    // Firm codes, year and edition are what the salary outputs need beyond the form; they are
    // filled before the write begins.
    payroll::ForeignPayOutputContext context;
    context.year = podaci_.session().ActiveYear;
    context.firm = contracts::ReadFirmCodes(podaci_);
    context.standardEdition = edition_ == core::Edition::Standard;
    // Runs the checks again by itself before writing and throws if one fails. Past this line the
    // calculation exists, and what follows only shows it.
    const qint64 header = WriteForeignPayCollective(budzet, in, edition_, context, podaci_.session().UserFullName);
    cxGrid4TableView1->hide();
    cxGrid4TableView2->setRowCount(0);
    cxGrid4TableView2->show();
    // Lists the employees from the stored lines of the new header, in the order they were written,
    // so the grid shows what was saved and not what was planned.
    for (const auto& r : budzet.query(u"select concat(z.Sifra, ' ', coalesce(z.Ime, ''), ' ', coalesce(z.Prezime, ''))"
                                      " from devzar_stavke s join zaposleni z on z.Status = 'stalno zaposlen'"
                                      " and z.Sifra = s.strZap_Sifra where s.RecGla = %1 order by s.Record"_s.arg(header))
                             .rows)
        appendRow(cxGrid4TableView2, r[0].toString());
    // Only lists that exist and are open are refreshed; a closed one isn't opened for this.
    if (db::Dataset* lines = podaci_.dataset(u"tabDevZarStavke"_s); lines && lines->active())
        lines->refresh();
    if (db::Dataset* headers = podaci_.dataset(u"tabDevZarZagl"_s); headers && headers->active())
        headers->refresh();
    ui::showMessage(u"Operacija uspešno okončana."_s);
    return true;
}

// The factory runs inside OpenMdiChild, so the form is built only when that call asks for it.
// Returns null when there is no subwindow or when it holds a widget of another type.
TfrmBrenvik_DevZarZbirniObrac* OpenForeignPayCollectiveWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const core::Edition edition = window.policy().edition();
    QMdiSubWindow* sub = window.OpenMdiChild(kCollectiveRunCaption, u"TfrmBrenvik_DevZarZbirniObrac"_s,
                                             [&] { return new TfrmBrenvik_DevZarZbirniObrac(podaci, edition); });
    return sub ? dynamic_cast<TfrmBrenvik_DevZarZbirniObrac*>(sub->widget()) : nullptr;
}

void InstallForeignPayCollective(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handler outlives this call, so it captures pointers by value instead of the reference
    // parameters. Both objects must live as long as the menu can be used.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // A menu without this item is left alone and no handler is registered.
    if (window.menuItem(u"Kreirajtezbirniobracun2"_s))
        window.onMenuItem(u"Kreirajtezbirniobracun2"_s, ui::guarded([p, w] { OpenForeignPayCollectiveWindow(*p, *w); }));
}

} // namespace collective
