/*
 * Asks the user how an import from a sheet should run and hands the answers back as one
 * ImportOptions value. The same dialog object serves call after call, so both ask methods first
 * put it back into its starting state through designedState() and then adjust what differs. show()
 * runs it modally and turns the widgets into options, or into nullopt when the user backs out.
 * Visibility matters as much as the ticks: a hidden box counts as unticked.
 */
#include "requests/entry/ImportOptionsDialog.h"

#include "platform/prompt/Prompter.h"
#include "requests/entry/ModuleDialogs.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace requests {

TUvozF& TUvozF::of(shell::TPodaciF& podaci)
{
    // The downcast holds because the factory passed here builds a TUvozF for this name; the name
    // and the type must stay paired.
    return static_cast<TUvozF&>(ModuleDialog(podaci, u"UvozF"_s, [] { return std::make_unique<TUvozF>(); }));
}

TUvozF::TUvozF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"UvozF"_s);
    setWindowTitle(u"Uvoz podataka"_s);
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(u"Uvoz zahteva vezanih za plate (izkljucuje uvoz drugih zahteva)"_s, this);
    CheckBox2 = new QCheckBox(u"Brisanje starih zahteva"_s, this);
    CheckBox3 = new QCheckBox(u"Brisanje starih komitenata"_s, this);
    CheckBox4 = new QCheckBox(u"Knjizenje zahteva bez generisanja zahteva"_s, this);
    CheckBox5 = new QCheckBox(u"Provera da li stavka postoji u sistemu"_s, this);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(CheckBox1),
                       static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox3),
                       static_cast<QWidget*>(CheckBox4), static_cast<QWidget*>(CheckBox5)})
        root->addWidget(w);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"Prihvati"_s, this);
    BitBtn2 = new QPushButton(u"Odustani"_s, this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    designedState();
}

TUvozF::~TUvozF() = default;

// Sets text, tick and visibility of each option widget outright, because the previous use may have
// changed them. Whatever an ask method alters must be set here too, or it carries over into the
// next import.
void TUvozF::designedState()
{
    Label1->setText(u"Konto sedmice [7] za izvor finansiranja [04]:"_s);
    Edit1->setText(u"791111"_s);
    CheckBox1->setChecked(false);
    CheckBox1->setVisible(false);
    CheckBox2->setChecked(false);
    CheckBox2->setVisible(true);
    CheckBox3->setChecked(false);
    CheckBox3->setVisible(true);
    CheckBox4->setChecked(false);
    CheckBox4->setVisible(false);
    CheckBox5->setChecked(true);
    CheckBox5->setVisible(true);
}

std::optional<ImportOptions> TUvozF::askForRequests()
{
    designedState();
    return show();
}

std::optional<ImportOptions> TUvozF::askForCommitmentPayments()
{
    designedState();
    Label1->setText(u"Unesite br. zahteva za pr.obaveze:"_s);
    Edit1->clear();
    // Hiding the boxes also switches their options off, since show() reads a hidden box as false.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        box->setVisible(false);
    return show();
}

std::optional<ImportOptions> TUvozF::show()
{
    if (ui::prompter().modalForm(u"TUvozF"_s, [this] { return exec(); }) != QDialog::Accepted)
        return std::nullopt;
    ImportOptions o;
    // Taken exactly as typed, neither trimmed nor checked, so an empty text can reach the caller.
    o.edit = Edit1->text();
    // Boxes that are not shown are never ticked for the importer.
    const auto ticked = [](const QCheckBox* box) { return !box->isHidden() && box->isChecked(); };
    // The test is isHidden() and not isVisible(): the dialog is already closed here, so
    // isVisible() would be false for every box, while isHidden() still tells which ones were
    // hidden on their own.
    o.salaryRequests = ticked(CheckBox1);
    o.deleteRequests = ticked(CheckBox2);
    o.deletePartners = ticked(CheckBox3);
    o.postWithoutGenerating = ticked(CheckBox4);
    o.checkExisting = ticked(CheckBox5);
    return o;
}

} // namespace requests
