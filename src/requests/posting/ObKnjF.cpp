/*
 * Builds and runs the modal form on which the user settles how a commitment is posted: into which
 * order, on which accounts, or approved without posting. The caller sets PostingMode,
 * PostingAllowed and the two picker functions, fills the lines through setRows, runs
 * DateTimePicker1Change and CheckBox1Click once by hand, and then calls ShowModal. From there the
 * signals joined in the constructor keep the controls in step, and accepting goes through the
 * checks in BitBtn1Click. The answers stay in the controls, where the caller reads them after the
 * form has closed.
 */
#include "requests/posting/ObKnjF.h"

#include "platform/prompt/Prompter.h"
#include "platform/ui/FormButton.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/PostingDialogParts.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// The component names of row n (1-based): the five rows of the form keep
/// theirs (Edit1..5, Edit6..10, Edit11..15, SpeedButton1..5).
QString rowName(const QString& part, int n)
{
    // Row 3 gives Edit3, Edit8, Edit13 and SpeedButton3, with "pick" falling through to the last
    // return. From row 6 on the part itself is the prefix, as in "counter6", because Edit6 already
    // names the counter account of row 1 and Edit16 the class-1 account.
    if (n <= 5) {
        if (part == u"ek"_s)
            return u"Edit"_s + QString::number(n);
        if (part == u"counter"_s)
            return u"Edit"_s + QString::number(n + 5);
        if (part == u"amount"_s)
            return u"Edit"_s + QString::number(n + 10);
        return u"SpeedButton"_s + QString::number(n);
    }
    return part + QString::number(n);
}

} // namespace

TObKnjF::TObKnjF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(u"ObKnjF"_s);
    setWindowTitle(u"ObKnjF"_s);
    auto* root = new QVBoxLayout(this);

    GroupBox1 = Named(new QGroupBox(u"KREIRANJE NALOGA ZA KNJIZENJE OBRACUNA"_s, this), u"GroupBox1"_s);
    auto* grid = new QGridLayout(GroupBox1);
    Label2 = Named(new QLabel(u"Datum obračuna:"_s, GroupBox1), u"Label2"_s);
    DateTimePicker1 = PostingDateEdit(u"DateTimePicker1"_s, Today(podaci), GroupBox1);
    Label1 = Named(new QLabel(u"Vrsta promene:"_s, GroupBox1), u"Label1"_s);
    ComboBox3 = Named(new QComboBox(GroupBox1), u"ComboBox3"_s);
    ComboBox3->setMinimumContentsLength(30);
    RadioButton1 = Named(new QRadioButton(u"u novi nalog"_s, GroupBox1), u"RadioButton1"_s);
    RadioButton2 = Named(new QRadioButton(u"u postojeći nalog"_s, GroupBox1), u"RadioButton2"_s);
    ComboBox2 = Named(new QComboBox(GroupBox1), u"ComboBox2"_s);
    ComboBox2->setMinimumContentsLength(16);
    CheckBox1 = Named(new QCheckBox(u"Odobrenje bez knjiženja"_s, GroupBox1), u"CheckBox1"_s);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(CheckBox1, 0, 2, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(ComboBox3, 1, 1, 1, 3);
    grid->addWidget(RadioButton1, 2, 0);
    grid->addWidget(RadioButton2, 2, 1);
    grid->addWidget(ComboBox2, 2, 2, 1, 2);
    RadioButton1->setChecked(true);
    root->addWidget(GroupBox1);

    Panel1 = Named(new QFrame(this), u"Panel1"_s);
    auto* panel = new QVBoxLayout(Panel1);
    auto* scroll = new QScrollArea(Panel1);
    scroll->setWidgetResizable(true);
    // The rows sit on a widget of their own inside the scroll area, so setRows can replace them
    // without touching the rest of the form.
    rowsHost_ = new QWidget(scroll);
    auto* rowsGrid = new QGridLayout(rowsHost_);
    rowsGrid->addWidget(new QLabel(u"Konto"_s, rowsHost_), 0, 0);
    rowsGrid->addWidget(new QLabel(u"Konto klase '2'"_s, rowsHost_), 0, 1);
    rowsGrid->addWidget(new QLabel(u"Iznos"_s, rowsHost_), 0, 3);
    scroll->setWidget(rowsHost_);
    scroll->setMinimumHeight(170);
    panel->addWidget(scroll);
    auto* accountRow = new QHBoxLayout;
    Label5 = Named(new QLabel(u"Klasa '1'"_s, Panel1), u"Label5"_s);
    Edit16 = Named(new QLineEdit(Panel1), u"Edit16"_s);
    Edit16->setReadOnly(true);
    SpeedButton6 = Named(new QToolButton(Panel1), u"SpeedButton6"_s);
    SpeedButton6->setText(u"..."_s);
    accountRow->addWidget(Label5);
    accountRow->addWidget(Edit16);
    accountRow->addWidget(SpeedButton6);
    accountRow->addStretch();
    panel->addLayout(accountRow);
    root->addWidget(Panel1);

    // BitBtn1 and BitBtn2 are null until this call supplies them, so their connections have to
    // come after it.
    root->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &TObKnjF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TObKnjF::BitBtn2Click);
    // Connected only once the controls exist and hold their first values, so the constructor does
    // not refresh the list of orders; the caller does that after setting PostingMode.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { DateTimePicker1Change(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, &TObKnjF::SpeedButton6Click);
}

void TObKnjF::setRows(const std::vector<std::pair<QString, core::Money>>& lines, const QString& counter)
{
    // The widgets belong to rowsHost_, so clearing the vector alone would leave them on the form.
    // Deleting them also takes them out of the grid and drops their click connections, while the
    // headings in grid row 0 stay.
    for (Row& r : rows) {
        delete r.ek;
        delete r.counter;
        delete r.amount;
        delete r.pick;
    }
    rows.clear();
    auto* grid = static_cast<QGridLayout*>(rowsHost_->layout());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        Row r;
        r.ek = Named(new QLineEdit(lines[i].first, rowsHost_), rowName(u"ek"_s, n));
        // Only the first row's account can be typed over; the pairing picker uses the text as it
        // stands at the click.
        r.ek->setReadOnly(n != 1);
        r.counter = Named(new QLineEdit(counter, rowsHost_), rowName(u"counter"_s, n));
        r.counter->setReadOnly(true);
        r.pick = Named(new QToolButton(rowsHost_), rowName(u"pick"_s, n));
        r.pick->setText(u"..."_s);
        r.amount = Named(new QLineEdit(lines[i].second.text(), rowsHost_), rowName(u"amount"_s, n));
        r.amount->setReadOnly(true);
        r.amount->setAlignment(Qt::AlignRight);
        grid->addWidget(r.ek, n, 0);
        grid->addWidget(r.counter, n, 1);
        grid->addWidget(r.pick, n, 2);
        grid->addWidget(r.amount, n, 3);
        // The index is captured by value and equals the position the row takes in the vector just
        // below, so each button finds its own row.
        connect(r.pick, &QToolButton::clicked, this, [this, i] { PickPairingAccount(i); });
        rows.push_back(r);
    }
}

std::vector<QString> TObKnjF::counterAccounts() const
{
    std::vector<QString> accounts;
    // Keeps the order of the lines given to setRows and includes empty texts, so position i
    // belongs to line i and the size equals the number of rows.
    for (const Row& r : rows)
        accounts.push_back(r.counter->text());
    return accounts;
}

void TObKnjF::DateTimePicker1Change()
{
    // Both the date and the document code go into the refresh, which is why their two signals end
    // here.
    RefreshExistingOrders(podaci_.budzet, PostingMode, DateTimePicker1, ComboBox3, RadioButton1, RadioButton2,
                          ComboBox2);
}

void TObKnjF::CheckBox1Click()
{
    // Without permission to post, the tick cannot be removed. Setting it again emits toggled, and
    // that nested call hides the posting controls, so this one has nothing left to do.
    if (!PostingAllowed && !CheckBox1->isChecked()) {
        CheckBox1->setChecked(true); // runs this again
        return;
    }
    const bool posting = PostingAllowed && !CheckBox1->isChecked();
    // The date is not among the hidden controls, because an approval without posting needs it too.
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                       static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3)})
        w->setVisible(posting);
}

void TObKnjF::resetColours()
{
    for (const Row& r : rows)
        PaintRed(r.counter, false);
    PaintRed(Edit16, false);
}

void TObKnjF::BitBtn1Click()
{
    // With the box ticked the account fields are hidden and nothing is posted, so they are not
    // checked.
    if (!CheckBox1->isChecked()) {
        if (Edit16->text().isEmpty()) {
            ui::showMessage(u"Morate da izberete konto klase [1].\r\nOperacija otkazana."_s);
            PaintRed(Edit16, true);
            Edit16->setFocus();
            return;
        }
        // A row without an account of its own may lack a counter account. The first row that has
        // one but no counterpart stops the acceptance and gets the focus.
        for (const Row& r : rows)
            if (!r.ek->text().isEmpty() && r.counter->text().isEmpty()) {
                ui::showMessage(u"Morate da izberete konto klase [2].\r\nOperacija otkazana."_s);
                PaintRed(r.counter, true);
                r.counter->setFocus();
                return;
            }
    }
    resetColours();
    accept();
}

void TObKnjF::BitBtn2Click()
{
    resetColours();
    reject();
}

void TObKnjF::SpeedButton6Click()
{
    PickInto(pickAccount, Edit16);
}

void TObKnjF::PickPairingAccount(size_t row)
{
    // An unset picker or an index beyond the rows is ignored, and a pick given up by the user
    // keeps the account already in the row.
    if (row >= rows.size() || !pickPairingAccount)
        return;
    if (const std::optional<QString> account = pickPairingAccount(rows[row].ek->text()))
        rows[row].counter->setText(*account);
}

int TObKnjF::ShowModal()
{
    return ui::prompter().modalForm(u"TObKnjF"_s, [this] { return exec(); });
}

} // namespace requests
