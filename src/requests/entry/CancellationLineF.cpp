/*
 * Builds the dialog for one line of a cancellation request and keeps its boxes in step with the
 * line dataset it is given. Most boxes are bound to fields directly; the request kind and the
 * direct user's name are not, so showLine copies them from the record whenever it changes.
 * Handlers that run on leaving a box only show messages, while insertLine and reject do the
 * posting. The flag saved_ remembers whether a post has succeeded since the dialog was created and
 * decides the result code on closing.
 */
#include "requests/entry/CancellationLineF.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/data/BudgetChecks.h"
#include "requests/entry/CommitmentLookup.h"
#include "requests/data/LineValidators.h"
#include "requests/entry/LineWidgets.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// The position in this list serves as the radio button's id and as the index CancelledRequestTable
// compares with, and the text itself is what gets stored in the line. Reordering the entries or
// changing a text would break the match with stored lines or the table lookup.
const QStringList kKinds = {u"Sa preuzetom obavezom"_s, u"Bez preuzete obaveze"_s, u"Transfer sredstava"_s};
const QString kWarning = u"Upozorenje"_s;

} // namespace

// Any text other than the second and third kind, an empty one included, falls through to
// priloggla. For example, "Transfer sredstava" is kKinds[2] and gives priloggla3.
QString CancelledRequestTable(const QString& vrstaZahteva)
{
    if (vrstaZahteva == kKinds[1])
        return u"priloggla1"_s;
    if (vrstaZahteva == kKinds[2])
        return u"priloggla3"_s;
    return u"priloggla"_s;
}

bool CancelledRequestExists(shell::TPodaciF& podaci, const QString& vrstaZahteva, const QString& number)
{
    podaci.budzet.ensureConnected();
    // Only the presence of a row matters, so one record is enough. The number is compared as a
    // text literal.
    return !podaci.budzet
                .query(u"select record from "_s + CancelledRequestTable(vrstaZahteva) + u" where brojzahteva="_s
                       + db::sql::text(number) + u" limit 1"_s)
                .rows.empty();
}

// The policy is created before the pickers that are wired with it and, as members are destroyed in
// reverse order, outlives them.
TUnosStavkeOtkazF::TUnosStavkeOtkazF(shell::TPodaciF& podaci, db::Dataset& lines, QWidget* parent)
    : QDialog(parent), podaci_(podaci), lines_(lines),
      policy_(std::make_unique<edition::Policy>(BudgetEdition(podaci))),
      pickers_(std::make_unique<codelists::ClassificationPickers>(podaci))
{
    setObjectName(u"UnosStavkeOtkazF"_s);
    setWindowTitle(u"Otkazivanje zahteva za placanje i transfer sredstava - unos transakcije"_s);
    codelists::WireClassificationPickers(*pickers_, podaci, *policy_);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto edit = [&](const QString& name, const QString& field) { return BoundEdit(this, lines, field, name); };
    DBEdit1 = edit(u"DBEdit1"_s, u"RedniBroj"_s);
    DBEdit1->setFieldReadOnly(true);
    form->addRow(u"Redni broj:"_s, DBEdit1);

    auto* kinds = new QGroupBox(u"Vrsta zahteva"_s, this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    DBRadioGroup1 = new QButtonGroup(this);
    for (int i = 0; i < kKinds.size(); ++i) {
        auto* b = new QRadioButton(kKinds[i], kinds);
        DBRadioGroup1->addButton(b, i);
        kindsLayout->addWidget(b);
    }
    // idClicked comes only from a click, not from setChecked, so showLine can check a button
    // without writing back into the record. A browsed line is put into edit state before its field
    // is set.
    connect(DBRadioGroup1, &QButtonGroup::idClicked, this, [this](int id) {
        if (!IsBeingEdited(lines_))
            lines_.edit();
        lines_.field(u"VrstaZahteva"_s).setValue(kKinds.value(id));
    });
    form->addRow(kinds);

    DBEdit17 = edit(u"DBEdit17"_s, u"DK"_s);
    // This box is not bound to a field: showLine fills it with the name looked up for the code in
    // DK, and the user can neither type in it nor tab to it.
    DBEdit18 = new QLineEdit(this);
    DBEdit18->setObjectName(u"DBEdit18"_s);
    DBEdit18->setReadOnly(true);
    DBEdit18->setFocusPolicy(Qt::NoFocus);
    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(u"SpeedButton7"_s);
    SpeedButton7->setText(u"..."_s);
    auto* user = new QHBoxLayout;
    user->addWidget(DBEdit17);
    user->addWidget(DBEdit18, 1);
    user->addWidget(SpeedButton7);
    form->addRow(u"Šifra direktnog korisnika budžeta:"_s, user);
    DBEdit3 = edit(u"DBEdit3"_s, u"BrojZahteva"_s);
    form->addRow(u"Broj zahteva za preuzimanje obaveze:"_s, DBEdit3);
    JRDBCheckBoxMySQL1 = BoundCheckBox(this, lines, u"NedovrseniDok"_s, u"Nedovršeni dokument"_s,
                                       u"JRDBCheckBoxMySQL1"_s);
    form->addRow(QString(), JRDBCheckBoxMySQL1);
    DBEdit2 = edit(u"DBEdit2"_s, u"RokZaPlacanje"_s);
    form->addRow(u"Očekivani rok za plaćanje (dd.mm):"_s, DBEdit2);
    DBEdit12 = edit(u"DBEdit12"_s, u"Iznos"_s);
    form->addRow(u"Iznos:"_s, DBEdit12);
    DBMemo1 = edit(u"DBMemo1"_s, u"Razlog"_s);
    form->addRow(u"Razlog otkazivanja:"_s, DBMemo1);

    connect(DBEdit3, &QLineEdit::editingFinished, this, [this] { leaveNumber(); });
    connect(DBEdit17, &QLineEdit::editingFinished, this, [this] { leaveDirectUser(); });
    connect(DBEdit2, &QLineEdit::editingFinished, this, [this] { leaveTerm(); });
    connect(DBMemo1, &QLineEdit::editingFinished, this, [this] { leaveReason(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { pickDirectUser(); });
    FollowRecord(this, lines, [this] { showLine(); });
    AddAction(this, u"Ins"_s, Qt::Key_Insert, [this] { insertLine(); });
    layout->addLayout(CommandStrip(this, Snimi, Odustani, u"| Snimi"_s, u"| Odustani"_s));
    connect(Snimi, &QPushButton::clicked, this, [this] { reject(); });
    connect(Odustani, &QPushButton::clicked, this, [this] { cancelLine(); });
    AddCancelKeys(this, [this] { cancelLine(); });
    showLine();
    DBEdit17->setFocus();
}

// Defined here because the header only forward-declares the policy and the pickers, and unique_ptr
// needs the complete types to delete them.
TUnosStavkeOtkazF::~TUnosStavkeOtkazF() = default;

void TUnosStavkeOtkazF::showLine()
{
    if (!lines_.active())
        return;
    // A kind not in the list gives index -1, for which the group has no button, so the selection
    // is left as it is.
    const int index = kKinds.indexOf(lines_.field(u"VrstaZahteva"_s).asString());
    if (QAbstractButton* b = DBRadioGroup1->button(index))
        b->setChecked(true);
    const QString dk = lines_.field(u"DK"_s).asString();
    const QString name = dk.isEmpty() ? QString() : CodeNames(podaci_).directUser(dk);
    if (DBEdit18->text() != name)
        DBEdit18->setText(name);
}

// A line still being inserted is left unmarked, since its empty boxes are not yet omissions.
void TUnosStavkeOtkazF::ConfigureLine()
{
    if (lines_.state() == db::Dataset::State::Insert)
        return;
    // Refreshes the name box first, because the check of the direct user below reads it: an empty
    // name means that the code is empty or was not found.
    showLine();
    if (DBEdit2->text().isEmpty())
        shell::MarkRed(DBEdit2);
    if (DBMemo1->text().isEmpty())
        shell::MarkRed(DBMemo1);
    if (!CancelledRequestExists(podaci_, lines_.field(u"VrstaZahteva"_s).asString(), DBEdit3->text()))
        PaintBackground(DBEdit3, kReferenceNotFound);
    shell::MarkIfNotDigits(DBEdit17, 5);
    if (DBEdit18->text().isEmpty())
        shell::MarkRed(DBEdit17);
    shell::MarkIfNotDigits(DBEdit3, 6);
}

// The kind comes from the record but the number from the box. Both checks run, so an unknown
// number still gets its check for six digits.
void TUnosStavkeOtkazF::leaveNumber()
{
    if (!CancelledRequestExists(podaci_, lines_.field(u"VrstaZahteva"_s).asString(), DBEdit3->text()))
        ui::showMessage(kCommitmentNumberUnknown);
    shell::CheckDigitCount(DBEdit3, 6, true, u"Broj zahteva za preuzimanje obaveze"_s);
}

void TUnosStavkeOtkazF::leaveDirectUser()
{
    // Looks the name up again before it is tested. The check for five digits is made only for a
    // code that has a name.
    showLine();
    if (DBEdit18->text().isEmpty())
        ui::prompter().message(u"U bazi ne postoji uneta sifra direktnog korisnika"_s, kWarning);
    else
        shell::CheckDigitCount(DBEdit17, 5, true, u"Sifra direktnog korisnika"_s);
}

void TUnosStavkeOtkazF::leaveTerm()
{
    if (DBEdit2->text().isEmpty())
        ui::prompter().message(u"Polje <ocekivani datum placanja> ne sme biti prazno."_s, kWarning);
}

void TUnosStavkeOtkazF::leaveReason()
{
    if (DBMemo1->text().isEmpty())
        ui::prompter().message(u"Polje <razlog otkazivanje> ne sme biti prazno."_s, kWarning);
}

void TUnosStavkeOtkazF::pickDirectUser()
{
    pickers_->PickDirectUser(lines_);
    // The picker works on the dataset, so the unbound name box has to be refreshed after it.
    showLine();
}

void TUnosStavkeOtkazF::insertLine()
{
    if (IsBeingEdited(lines_)) {
        // A refused post returns before append, so the user stays on the line that needs
        // correcting.
        if (!shell::PostWithRecovery(lines_))
            return;
        saved_ = true;
    }
    lines_.append();
    DBEdit17->setFocus();
}

void TUnosStavkeOtkazF::cancelLine()
{
    if (IsBeingEdited(lines_))
        lines_.cancel();
    // Lines posted earlier through insertLine still count: after one saved line and a second one
    // cancelled, the dialog closes as Accepted.
    QDialog::done(saved_ ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog also calls this when the window is closed, which is why the posting sits here. Despite
// the name, the result is Accepted once a line has been saved; a line that is not being edited
// closes without a post.
void TUnosStavkeOtkazF::reject()
{
    if (IsBeingEdited(lines_)) {
        // A refused post keeps the dialog open on the line.
        if (!shell::PostWithRecovery(lines_))
            return;
        saved_ = true;
    }
    QDialog::done(saved_ ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace requests
