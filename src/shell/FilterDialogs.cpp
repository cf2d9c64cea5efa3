/*
 * Builds four dialogs in code and holds the logic behind their buttons and edits: a live column
 * filter, a date range with optional trip data, a choice from an editable list, and a two-list
 * sort order. The filter dialog has no accept step: changes in its controls go through recompute()
 * straight into the bound dataset, with quiet_ holding back the handlers while the code itself
 * changes the controls. The range dialog closes through accept_(), which in one mode checks the
 * trip before it lets the dialog go. The sort dialog moves texts between two lists, and the caller
 * reads the result from the right one. The dialogs keep their widgets and values between uses, so
 * a caller sets them up again before showing them.
 */
#include "shell/FilterDialogs.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"
#include "platform/prompt/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

// --- TFilterF ------------------------------------------------------------------

TFilterF::TFilterF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FilterF"));
    setWindowTitle(QStringLiteral("Filter"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Kolona:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Filled before the signals are connected: adding entries to an empty box moves its index from
    // -1 to 0, which would otherwise run the handlers in a half-built dialog.
    ComboBox1->addItems(ColumnFilterOperators());
    ComboBox2->addItems(ColumnFilterOperators());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    RadioButton1 = new QRadioButton(QStringLiteral("i"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("ili"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // The default connective. reset() does not touch the two radio buttons, so a choice of "ili"
    // carries over to the next column.
    RadioButton1->setChecked(true);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(ComboBox1, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    auto* connective = new QHBoxLayout;
    connective->addWidget(RadioButton1);
    connective->addWidget(RadioButton2);
    grid->addLayout(connective, 2, 0, 1, 2);
    grid->addWidget(ComboBox2, 3, 0);
    grid->addWidget(Edit2, 3, 1);

    // textChanged also fires when the code changes a text, so recompute() has to look at quiet_.
    // The radio buttons use clicked, which a setChecked() from code does not send.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { recompute(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { recompute(); });
    // A new operator does not build a filter by itself. The first one drops back to the base
    // filter. The second clears Edit2, and that runs recompute() just when there was a text to
    // clear; with an empty Edit2 the operator waits for the next typed value.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { firstOperatorChanged(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_)
            Edit2->clear();
    });
}

// The order matters: reset() changes the controls silently, so firstOperatorChanged() is called by
// hand at the end, and it needs the new BaseFilter in place because it applies it to the dataset.
void TFilterF::prepare(db::Dataset* dataset, const QString& baseFilter, const QString& column, bool dateColumn,
                       const QString& label)
{
    reset(dataset);
    BaseFilter = baseFilter;
    Label1->setText(label);
    FilterColumn = column;
    // recompute() compares this text with "date"; any other value makes the column an ordinary
    // one.
    FilterColumnKind = dateColumn ? QStringLiteral("date") : QStringLiteral("ostalo");
    firstOperatorChanged();
}

void TFilterF::reset(db::Dataset* dataset)
{
    // Clearing the edits and boxes sends their change signals. Without this flag recompute() would
    // filter the new dataset with the base filter and column of the previous one, which are still
    // set at this point.
    quiet_ = true;
    DataS = dataset;
    setWindowTitle(QStringLiteral("Filter"));
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    quiet_ = false;
}

// Takes both conditions off the dataset until the user types again. The text in Edit2 stays where
// it is and comes back into the filter at the next recompute().
void TFilterF::firstOperatorChanged()
{
    if (quiet_)
        return;
    // Edit1's textChanged would run recompute() and apply a filter that the base filter replaces a
    // moment later.
    quiet_ = true;
    Edit1->clear();
    quiet_ = false;
    if (DataS) {
        DataS->setFilter(BaseFilter);
        if (DataS->active())
            DataS->first();
    }
    setWindowTitle(QStringLiteral("Filter"));
}

// Builds the whole filter anew from the base filter and the controls at each change, so conditions
// never pile up on the filter applied before. DataS is a QPointer and turns null when the dataset
// is deleted, which ends the work here.
void TFilterF::recompute()
{
    if (quiet_ || !DataS)
        return;
    ColumnFilterInput in;
    in.baseFilter = BaseFilter;
    in.column = FilterColumn;
    in.dateColumn = FilterColumnKind == QStringLiteral("date");
    in.label = Label1->text();
    // The operators travel as positions in the list of ColumnFilterOperators(), which filled both
    // boxes; adding other entries to a box would shift their meaning.
    in.operator1 = ComboBox1->currentIndex();
    in.operator2 = ComboBox2->currentIndex();
    in.value1 = Edit1->text();
    in.value2 = Edit2->text();
    in.orConnective = RadioButton2->isChecked();
    const ColumnFilterOutput out = BuildColumnFilter(in);
    setWindowTitle(out.caption);
    DataS->setFilter(out.filter);
    if (DataS->active())
        DataS->first();
}

// --- TOdDoF ----------------------------------------------------------------------

TOdDoF::TOdDoF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OdDoF"));
    setWindowTitle(QStringLiteral("Izaberite opseg"));
    auto* layout = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* form = new QFormLayout(Panel1);
    Label32 = new QLabel(QStringLiteral("...od:"), Panel1);
    Label32->setObjectName(QStringLiteral("Label32"));
    Label33 = new QLabel(QStringLiteral("...do (ukljucujuci i ovaj dan):"), Panel1);
    Label33->setObjectName(QStringLiteral("Label33"));
    // Both pickers start on the day the dialog is built. Nothing in the class moves them later, so
    // a dialog kept open over days shows the old date until a caller sets it.
    DateTimePicker1 = new QDateTimeEdit(QDate::currentDate(), Panel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateTimeEdit(QDate::currentDate(), Panel1);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateTimeEdit* e : {DateTimePicker1, DateTimePicker2}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("samo odobreni zahtevi"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    form->addRow(Label32, DateTimePicker1);
    form->addRow(Label33, DateTimePicker2);
    form->addRow(CheckBox1);
    layout->addWidget(Panel1);

    // The trip-data panels: the compensation module binds their edits.
    Panel13 = new QWidget(this);
    Panel13->setObjectName(QStringLiteral("Panel13"));
    // The class never shows this panel or Panel3 itself; a caller that wants the trip data makes
    // them visible.
    Panel13->hide();
    auto* tripForm = new QFormLayout(Panel13);
    // One name serves as the object name and as the dataset column, so renaming an edit here also
    // changes the column it reads and writes.
    const auto tripEdit = [](const char* field, QWidget* panel) {
        auto* e = new ui::DbLineEdit(panel);
        e->setObjectName(QString::fromLatin1(field));
        e->setDataField(QString::fromLatin1(field));
        return e;
    };
    DatumOdl = tripEdit("DatumOdl", Panel13);
    DatumDol = tripEdit("DatumDol", Panel13);
    // A date with its time shows whole ("10.12.2026 07:00:00").
    for (ui::DbLineEdit* e : {DatumOdl, DatumDol})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16);
    MestoOdl = tripEdit("MestoOdl", Panel13);
    MestoDol = tripEdit("MestoDol", Panel13);
    tripForm->addRow(new QLabel(QStringLiteral("Odlazak:"), Panel13), DatumOdl);
    tripForm->addRow(new QLabel(QStringLiteral("Dolazak:"), Panel13), DatumDol);
    tripForm->addRow(new QLabel(QStringLiteral("Mesto odlaska:"), Panel13), MestoOdl);
    tripForm->addRow(new QLabel(QStringLiteral("Mesto dolaska:"), Panel13), MestoDol);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->hide();
    Kolicina = tripEdit("Kolicina", Panel3);
    (new QFormLayout(Panel3))->addRow(new QLabel(QStringLiteral("Broj kilometara:"), Panel3), Kolicina);
    layout->addWidget(Panel13);
    layout->addWidget(Panel3);

    // Creates the two buttons and stores them in BitBtn1 and BitBtn2, which are null until then;
    // the tooltips and connections have to follow it.
    layout->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
    BitBtn1->setToolTip(QStringLiteral("Prihvatanje izmena"));
    BitBtn2->setToolTip(QStringLiteral("Odbijanje izmena"));
    // Goes through accept_() and not straight to accept(), so that a failed trip check can keep
    // the dialog open.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept_(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Tests the fields in their order on the panel and stops at the first failure, so the user sees
// one message at a time. Both dates are known to be valid when they are compared.
QString TOdDoF::CheckTrip(const Trip& t)
{
    if (!t.departure.isValid())
        return QStringLiteral("Niste popunili polje <Odlazak>.\r\nOperacija otkazana.");
    if (!t.arrival.isValid())
        return QStringLiteral("Niste popunili polje <Dolazak>.\r\nOperacija otkazana.");
    if (t.from.isEmpty())
        return QStringLiteral("Niste popunili polje <Mesto odlaska>.\r\nOperacija otkazana.");
    if (t.to.isEmpty())
        return QStringLiteral("Niste popunili polje <Mesto dolaska>.\r\nOperacija otkazana.");
    // Only the days are compared. Leaving on 10.12. and arriving on 10.12. passes whatever the
    // times are; arriving on 09.12. fails.
    if (t.arrival.date() < t.departure.date())
        return QStringLiteral("Ne može biti [Odlazak] novijeg datuma od [Dolaska].\r\nOperacija otkazana.");
    return {};
}

// The edits and the fallback reader in accept_() must look at the same row, so both are set here.
// The dialog does not own the dataset; childS_ turns null when it is deleted.
void TOdDoF::setChildS(db::Dataset* child)
{
    childS_ = child;
    for (ui::DbLineEdit* e : {DatumOdl, DatumDol, MestoOdl, MestoDol, Kolicina})
        e->setDataSource(child);
}

// Outside mode "nakn" this closes the dialog at once. In that mode the order is: finish the edit,
// check the trip, run the callback, close; a failed check leaves before the callback, so nothing
// is recalculated from incomplete data.
bool TOdDoF::accept_()
{
    if (DialogMode == QStringLiteral("nakn")) {
        // A value still being typed goes into the row first.
        if (QWidget* f = focusWidget())
            f->clearFocus();
        // Without the callback the kind is empty, which skips the trip checks but still runs
        // tripAccepted below.
        const QString kind = compensationKind ? compensationKind() : QString();
        // Reads the trip from the bound row. A missing or closed dataset, an unknown column and a
        // null value all leave the member at its default, an invalid date or an empty text, which
        // CheckTrip() then reports as a field not filled in.
        const auto boundTrip = [this] {
            Trip t;
            const db::Dataset* d = childS_.data();
            const auto value = [d](const char* field) -> const db::Field* {
                const db::Field* f = d && d->active() ? d->findField(QString::fromLatin1(field)) : nullptr;
                return f && !f->isNull() ? f : nullptr;
            };
            if (const db::Field* f = value("DatumOdl"))
                t.departure = f->asDateTime();
            if (const db::Field* f = value("DatumDol"))
                t.arrival = f->asDateTime();
            if (const db::Field* f = value("MestoOdl"))
                t.from = f->asString();
            if (const db::Field* f = value("MestoDol"))
                t.to = f->asString();
            return t;
        };
        if (kind == QStringLiteral("put") || kind == QStringLiteral("devizne")) {
            // A caller's trip callback takes the place of the bound row.
            const QString problem = CheckTrip(trip ? trip() : boundTrip());
            if (!problem.isEmpty()) {
                ui::showMessage(problem);
                return false;
            }
        }
        // Runs for every kind in this mode, also those without trip checks, and before accept(),
        // while the dialog is still open.
        if (tripAccepted)
            tripAccepted();
    }
    accept();
    return true;
}

// --- TIzborComboF ----------------------------------------------------------------

TIzborComboF::TIzborComboF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IzborComboF"));
    setWindowTitle(QStringLiteral("Izbor"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Vrsta ugovora:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The user may type a text that is not in the list, so the current text is the answer and the
    // index may not match it.
    ComboBox1->setEditable(true);
    // The box's size follows the entries it holds now: its callers fill it
    // with other lists in turn.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->addItems({QStringLiteral("Autorski honorar"), QStringLiteral("Ugovor o delu"),
                         QStringLiteral("Ugovor o angazovanju")});
    ComboBox1->setCurrentText(QStringLiteral("Autorski honorar"));
    row->addWidget(Label1);
    row->addWidget(ComboBox1, 1);
    layout->addLayout(row);
    layout->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
    BitBtn1->setToolTip(QStringLiteral("Prihvatanje izmena"));
    BitBtn2->setToolTip(QStringLiteral("Odbijanje izmena"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// --- TOrderF ---------------------------------------------------------------------

TOrderF::TOrderF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrderF"));
    setWindowTitle(QStringLiteral("Izaberite po kojim poljima ce biti rasporedjeni podaci"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Moguca polja za raspored:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Izbarana polja za raspored:"), this), 0, 2);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView2 = new QListWidget(this);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    for (QListWidget* l : {ListView1, ListView2}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Dragging only reorders items inside one list; passing from one list to the other is left
        // to the arrow buttons. In the right list this is how the user changes the sort order.
        l->setDragDropMode(QAbstractItemView::InternalMove);
    }
    auto* arrows = new QVBoxLayout;
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setArrowType(Qt::LeftArrow);
    arrows->addStretch();
    arrows->addWidget(SpeedButton2);
    arrows->addWidget(SpeedButton3);
    arrows->addStretch();
    grid->addWidget(ListView1, 1, 0);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(ListView2, 1, 2);
    grid->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2), 2, 0, 1, 3);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { moveToChosen(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { moveBack(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces both lists as given. A field named in both would stand on both sides, so the caller has
// to leave the chosen fields out of the available ones.
void TOrderF::setLists(const QStringList& available, const QStringList& chosen)
{
    ListView1->clear();
    ListView2->clear();
    ListView1->addItems(available);
    ListView2->addItems(chosen);
}

namespace {

// Reads from top to bottom, so for the chosen list the result is in sort order, with the user's
// dragging included.
QStringList texts(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

QStringList TOrderF::chosen() const
{
    return texts(ListView2);
}

QStringList TOrderF::available() const
{
    return texts(ListView1);
}

void TOrderF::moveToChosen()
{
    if (ListView2->count() > 0 && ListView2->item(0)->text().startsWith(u' '))
        delete ListView2->takeItem(0);
    // The selection is collected before anything is taken out, because removing an item shifts the
    // rows below it and a loop by index would skip the next one.
    QList<QListWidgetItem*> selected;
    for (int i = 0; i < ListView1->count(); ++i) {
        if (ListView1->item(i)->isSelected())
            selected << ListView1->item(i);
    }
    for (QListWidgetItem* item : selected) {
        if (!item->text().startsWith(u' '))
            ListView2->addItem(item->text());
        delete ListView1->takeItem(ListView1->row(item));
    }
}

// A returned field goes to the end of the left list and not to its former place. Just the text
// crosses over, in a new item; other data set on the old one would be lost.
void TOrderF::moveBack()
{
    QList<QListWidgetItem*> selected;
    for (int i = 0; i < ListView2->count(); ++i) {
        if (ListView2->item(i)->isSelected())
            selected << ListView2->item(i);
    }
    for (QListWidgetItem* item : selected) {
        ListView1->addItem(item->text());
        // takeItem() hands the item to the caller, hence the delete. The row is looked up anew
        // each time: with rows 0 and 2 selected, the second item stands at row 1 once the first is
        // gone.
        delete ListView2->takeItem(ListView2->row(item));
    }
}

} // namespace shell
