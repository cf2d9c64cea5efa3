/*
 * Moves accounts between a proposed and a chosen grid while a line's amount is divided over them.
 * `division_` holds the actual state; the right grid and the amount edit are views that are filled
 * again from it after a move. `proposed_` is copied once at construction and never reordered, so a
 * row number of the left grid is also an index into it.
 */
#include "requests/entry/PrilogVezaF.h"

#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/posting/LineAssignment.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

QTableWidget* accountGrid(const QString& name, const QStringList& heads, QWidget* parent)
{
    auto* g = new QTableWidget(0, static_cast<int>(heads.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(heads);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The row must exist already, because the table ignores items set outside its row count; callers
// therefore call setRowCount() first. The table owns the items and deletes the ones it replaces.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

} // namespace

// The amount edit starts with the whole remaining amount, so pressing ">" without typing offers
// all of it to the first proposed account.
TPrilogVezaF::TPrilogVezaF(shell::TPodaciF& podaci, const AssignedLine& line, const SplitRequest& request,
                           QWidget* parent)
    : QDialog(parent), division_(podaci, line, request.vrsta), proposed_(request.proposed)
{
    setObjectName(u"PrilogVezaF"_s);
    setWindowTitle(request.caption);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(u"Predložena konta:"_s, this), 0, 0);
    grid->addWidget(new QLabel(u"Izabrana konta:"_s, this), 0, 2);
    DBGrid1 = accountGrid(u"DBGrid1"_s, {u"Konto"_s, u"Opis"_s}, this);
    DBGrid2 = accountGrid(u"DBGrid2"_s, {u"Konto"_s, u"Opis"_s, u"Iznos"_s}, this);
    DBGrid1->setRowCount(static_cast<int>(proposed_.size()));
    for (size_t i = 0; i < proposed_.size(); ++i)
        setRow(DBGrid1, static_cast<int>(i), {proposed_[i].konto, proposed_[i].opis});
    if (!proposed_.empty())
        DBGrid1->setCurrentCell(0, 0);
    grid->addWidget(DBGrid1, 1, 0, 4, 1);
    grid->addWidget(DBGrid2, 1, 2, 4, 1);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setAlignment(Qt::AlignRight);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setText(u">"_s);
    SpeedButton2->setToolTip(u"Dodaj konto"_s);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"<"_s);
    SpeedButton1->setToolTip(u"Ukloni konto"_s);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(SpeedButton2, 2, 1);
    grid->addWidget(SpeedButton1, 3, 1);
    grid->setRowStretch(4, 1);
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this] { addCurrent(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this] { removeCurrent(); }));

    Edit1->setText(PlainAmountText(division_.remaining()));
    showChosen();
    resize(760, 360);
}

// Rebuilds the grid from the division instead of patching rows, which puts the selection back on
// the first row each time.
void TPrilogVezaF::showChosen()
{
    const auto rows = division_.chosen();
    DBGrid2->setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        setRow(DBGrid2, static_cast<int>(i), {rows[i].sifraKonta, rows[i].opis, rows[i].iznos.text()});
    if (!rows.empty())
        DBGrid2->setCurrentCell(0, 0);
}

void TPrilogVezaF::addCurrent()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(proposed_.size()))
        return;
    // add() reports an unusable amount by throwing and a declined one by answering false. Both
    // leave the typed text in place for correction.
    try {
        if (!division_.add(proposed_[static_cast<size_t>(row)], Edit1->text()))
            return;
    } catch (const std::invalid_argument&) {
        ui::showMessage(u"'"_s + Edit1->text() + u"' nije ispravan iznos."_s);
        return;
    }
    Edit1->setText(PlainAmountText(division_.remaining()));
    showChosen();
}

void TPrilogVezaF::removeCurrent()
{
    const int row = DBGrid2->currentRow();
    // No row is selected (-1) when the grid is empty, and a cell without an item yields null.
    if (row < 0 || !DBGrid2->item(row, 0))
        return;
    // The account code in column 0 is the key for the removal, so the column order of this grid
    // matters here. The grid is refilled even when nothing was removed.
    if (division_.remove(DBGrid2->item(row, 0)->text()))
        Edit1->setText(PlainAmountText(division_.remaining()));
    showChosen();
}

void ShowSplitDialog(shell::TPodaciF& podaci, const AssignedLine& line, const SplitRequest& request,
                     QWidget* parent)
{
    // The dialog lives on the stack, so it and its division end with this call.
    TPrilogVezaF dialog(podaci, line, request, parent);
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TPrilogVezaF"_s, [&] { return dialog.exec(); });
}

} // namespace requests
