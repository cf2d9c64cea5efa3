/*
 * Builds the dialog that asks how a request is to be posted and keeps its answers in its own
 * widgets, where the caller reads them after ShowModal() returns. Two groups of the same make hold
 * the calculation order and the payment order; in each, a new date or document code runs a handler
 * that refreshes the group's existing orders through RefreshExistingOrders(). The cash-principle
 * box hides the calculation side without clearing it. The chosen document-code positions outlive
 * the dialog in two static fields.
 */
#include "requests/posting/ZahtKnjF.h"

#include "platform/prompt/Prompter.h"
#include "platform/ui/FormButton.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/PostingDialogParts.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

// A position in ComboBox3, not a document code: 0 is the first entry, so it means the same choice
// only while the list keeps its order.
int TZahtKnjF::LastCalcJournalIndex = 0;
// Until the user chooses, each dialog proposes its own kind of posting.
int TZahtKnjF::LastPaymentJournalIndex = -1;

namespace {

/// One order group: date, document code, new or existing order.
QGroupBox* orderGroup(QWidget* parent, const QString& caption, const QString& name, const QString& dateLabel,
                      QDateEdit*& date, QComboBox*& code, QRadioButton*& fresh, QRadioButton*& existing,
                      QComboBox*& orders, const QStringList& names, const QDate& today)
{
    // The pointer parameters are references to the dialog's members, set here. `names` needs five
    // entries, in the order date, code, new, existing, orders.
    auto* box = Named(new QGroupBox(caption, parent), name);
    auto* grid = new QGridLayout(box);
    date = PostingDateEdit(names[0], today, box);
    code = Named(new QComboBox(box), names[1]);
    code->setMinimumContentsLength(30);
    fresh = Named(new QRadioButton(u"u novi nalog"_s, box), names[2]);
    existing = Named(new QRadioButton(u"u postojeći nalog"_s, box), names[3]);
    orders = Named(new QComboBox(box), names[4]);
    orders->setMinimumContentsLength(16);
    grid->addWidget(new QLabel(dateLabel, box), 0, 0);
    grid->addWidget(date, 0, 1);
    grid->addWidget(new QLabel(u"Vrsta promene:"_s, box), 1, 0);
    grid->addWidget(code, 1, 1, 1, 3);
    grid->addWidget(fresh, 2, 0);
    grid->addWidget(existing, 2, 1);
    grid->addWidget(orders, 2, 2, 1, 2);
    // Radio buttons exclude each other within one parent, so this choice is independent of the
    // other group's.
    fresh->setChecked(true);
    return box;
}

} // namespace

// Keeps a reference to `podaci`, which must outlive the dialog.
TZahtKnjF::TZahtKnjF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(u"ZahtKnjF"_s);
    setWindowTitle(u"Knjizenje naloga iz zahteva za placanje i transfer sredstava"_s);
    // The title bar is left without a close button, so the user leaves by the two buttons or with
    // Escape.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QVBoxLayout(this);
    const QDate today = Today(podaci);
    GroupBox1 = orderGroup(this, u"KREIRANJE NALOGA ZA KNJIZENJE OBRACUNA"_s, u"GroupBox1"_s, u"Datum obračuna:"_s,
                           DateTimePicker1, ComboBox3, RadioButton1, RadioButton2, ComboBox2,
                           {u"DateTimePicker1"_s, u"ComboBox3"_s, u"RadioButton1"_s, u"RadioButton2"_s,
                            u"ComboBox2"_s},
                           today);
    // The numbering crosses over: the payment group's existing orders are in ComboBox1, the
    // calculation group's in ComboBox2.
    GroupBox2 = orderGroup(this, u"KREIRANJE NALOGA ZA KNJIZENJE PLACANJA"_s, u"GroupBox2"_s, u"Datum plaćanja:"_s,
                           DateTimePicker2, ComboBox4, RadioButton3, RadioButton4, ComboBox1,
                           {u"DateTimePicker2"_s, u"ComboBox4"_s, u"RadioButton3"_s, u"RadioButton4"_s,
                            u"ComboBox1"_s},
                           today);
    root->addWidget(GroupBox1);
    root->addWidget(GroupBox2);

    auto* accountRow = new QHBoxLayout;
    Label5 = Named(new QLabel(u"Klasa '1'"_s, this), u"Label5"_s);
    Edit16 = Named(new QLineEdit(this), u"Edit16"_s);
    // Typing is blocked, so the user can fill the account only through the picker.
    Edit16->setReadOnly(true);
    SpeedButton6 = Named(new QToolButton(this), u"SpeedButton6"_s);
    SpeedButton6->setText(u"..."_s);
    CheckBox1 = Named(new QCheckBox(u"GOTOVINSKI PRINCIP"_s, this), u"CheckBox1"_s);
    accountRow->addWidget(Label5);
    accountRow->addWidget(Edit16);
    accountRow->addWidget(SpeedButton6);
    accountRow->addStretch();
    accountRow->addWidget(CheckBox1);
    root->addLayout(accountRow);

    CheckBox2 = Named(new QCheckBox(u"samo 4 i 7"_s, this), u"CheckBox2"_s);
    Label6 = Named(new QLabel(u"Sifra projekta:"_s, this), u"Label6"_s);
    Edit1 = Named(new QLineEdit(this), u"Edit1"_s);
    // These three are in no layout; shown, they would lie over each other in the dialog's corner.
    for (QWidget* w : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Edit1)})
        w->setVisible(false);

    root->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only once the widgets are built, so setting the initial dates refreshes nothing.
    // Filling an empty code box later does, as its index goes from -1 to 0.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] { DateTimePicker2Change(); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { DateTimePicker2Change(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, &TZahtKnjF::SpeedButton6Click);
}

void TZahtKnjF::DateTimePicker1Change()
{
    // PostingMode is read at each call. Setting that field refreshes nothing by itself, so set it
    // before the dates and codes, or call this handler afterwards.
    RefreshExistingOrders(podaci_.budzet, PostingMode, DateTimePicker1, ComboBox3, RadioButton1, RadioButton2,
                          ComboBox2);
}

void TZahtKnjF::DateTimePicker2Change()
{
    RefreshExistingOrders(podaci_.budzet, PostingMode, DateTimePicker2, ComboBox4, RadioButton3, RadioButton4,
                          ComboBox1);
}

void TZahtKnjF::CheckBox1Click()
{
    // The hidden account and calculation group keep their values, so a caller must look at
    // CheckBox1 before using them.
    const bool cash = CheckBox1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(SpeedButton6),
                       static_cast<QWidget*>(Edit16), static_cast<QWidget*>(Label5)})
        w->setVisible(!cash);
}

void TZahtKnjF::SpeedButton6Click()
{
    PickInto(pickAccount, Edit16);
}

int TZahtKnjF::ShowModal()
{
    const int result = ui::prompter().modalForm(u"TZahtKnjF"_s, [this] { return exec(); });
    // Stored whatever the result, so a cancelled dialog also changes them; an empty box stores -1.
    LastCalcJournalIndex = ComboBox3->currentIndex();
    LastPaymentJournalIndex = ComboBox4->currentIndex();
    return result;
}

} // namespace requests
