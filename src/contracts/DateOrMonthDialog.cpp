/*
 * Builds one dialog holding two alternative rows, a date row and a month row, and reads the answer
 * straight back from its widgets. A caller gets the shared instance, calls one of the prepare
 * methods to pick and preset a row, runs it modally, then reads the matching getter. Because the
 * widgets keep their contents between runs, preparing comes before each showing.
 */
#include "contracts/DateOrMonthDialog.h"

#include "platform/prompt/Prompter.h"
#include "requests/entry/ModuleDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace contracts {

TfrmBrenvik_Izbor& TfrmBrenvik_Izbor::of(shell::TPodaciF& podaci)
{
    // The downcast relies on the factory given for this name creating this very class.
    return static_cast<TfrmBrenvik_Izbor&>(
        requests::ModuleDialog(podaci, u"frmBrenvik_Izbor"_s, [] { return std::make_unique<TfrmBrenvik_Izbor>(); }));
}

TfrmBrenvik_Izbor::TfrmBrenvik_Izbor(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmBrenvik_Izbor"_s);
    auto* root = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    auto* dateRow = new QHBoxLayout(Panel1);
    Label1 = new QLabel(u"OPJ Datum:"_s, Panel1);
    DateTimePicker1 = new QDateTimeEdit(Panel1);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"dd.MM.yyyy"_s);
    dateRow->addWidget(Label1);
    dateRow->addWidget(DateTimePicker1, 1);
    root->addWidget(Panel1);

    Panel3 = new QWidget(this);
    auto* monthRow = new QHBoxLayout(Panel3);
    CheckBox1 = new QCheckBox(u"mesecni"_s, Panel3);
    Label2 = new QLabel(u"Mesec:"_s, Panel3);
    ComboBox1 = new QComboBox(Panel3);
    // The order matters: an entry's index is its month number minus one, which prepareMonth and
    // chosenMonth both rely on.
    ComboBox1->addItems({u"januar"_s, u"februar"_s, u"mart"_s, u"april"_s, u"maj"_s, u"jun"_s, u"jul"_s,
                         u"avgust"_s, u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s});
    monthRow->addWidget(CheckBox1);
    monthRow->addWidget(Label2);
    monthRow->addWidget(ComboBox1, 1);
    // These match the box's initial unticked state, since toggled fires on a change and not at
    // construction.
    Label2->setVisible(false);
    ComboBox1->setVisible(false);
    Panel3->setVisible(false);
    root->addWidget(Panel3);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool ticked) {
        Label2->setVisible(ticked);
        ComboBox1->setVisible(ticked);
    });

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"Prihvati"_s, this);
    BitBtn2 = new QPushButton(u"Odustani"_s, this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBrenvik_Izbor::prepareDate(const QString& label, const QDateTime& preset)
{
    Label1->setText(label);
    DateTimePicker1->setDateTime(preset);
    Panel1->setVisible(true);
    Panel3->setVisible(false);
}

void TfrmBrenvik_Izbor::prepareMonth(const QDate& today)
{
    // March, month 3, selects index 2, and chosenMonth turns it back into 3. An invalid date has
    // month 0, which clears the selection, and chosenMonth then returns 0.
    ComboBox1->setCurrentIndex(today.month() - 1);
    Panel1->setVisible(false);
    Panel3->setVisible(true);
}

int TfrmBrenvik_Izbor::showModal()
{
    return ui::prompter().modalForm(u"TfrmBrenvik_Izbor"_s, [this] { return exec(); });
}

QDate TfrmBrenvik_Izbor::chosenDate() const
{
    // Drops the preset's time of day, which the display format does not show.
    return DateTimePicker1->date();
}

int TfrmBrenvik_Izbor::chosenMonth() const
{
    return ComboBox1->currentIndex() + 1;
}

bool TfrmBrenvik_Izbor::monthly() const
{
    return CheckBox1->isChecked();
}

} // namespace contracts
