/*
 * Runs the entry window for one planned appropriation or expenditure. The Open functions refresh
 * the data and the account list, then openEntry puts the plan dataset into insert or edit state
 * and loads its row into the window. The widgets are not bound to the dataset: loadRow copies
 * values out, and checkAndPost validates them, copies them back and posts. Until then the pending
 * row lives in the shared dataset, so leaving without saving has to cancel it.
 */
#include "budget/PlanEntry.h"

#include "budget/PlanWidgets.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace budget {

namespace {

const QString kPlanCancelled = u"\r\nOperacija otkazana."_s;

// For "Izvor finansiranja" this gives "Nije pravilno popunjeno polje <Izvor finansiranja>."
// followed on the next line by "Operacija otkazana."
QString refusal(const QString& label)
{
    return u"Nije pravilno popunjeno polje <"_s + label + u">."_s + kPlanCancelled;
}

void reopen(db::Dataset& d)
{
    d.close();
    d.open();
}

// Edit and Insert are the states in which the dataset holds an unposted row.
bool editing(const db::Dataset& d)
{
    return d.state() == db::Dataset::State::Edit || d.state() == db::Dataset::State::Insert;
}

const QString kAmountFields[3] = {u"strGodina1"_s, u"strGodina2"_s, u"strGodina3"_s};

} // namespace

// With firstYear 2024 an expenditure gets "Rashodi za 2024. godinu:", then 2025 and 2026; the
// years are counted on from the first one.
std::array<QString, 3> PlanAmountLabels(PlanEntryKind kind, int firstYear)
{
    const QString head = kind == PlanEntryKind::Appropriation ? u"Iznos aproprijacije za "_s : u"Rashodi za "_s;
    std::array<QString, 3> out;
    for (int i = 0; i < 3; ++i)
        out[static_cast<size_t>(i)] = head + QString::number(firstYear + i) + u". godinu:"_s;
    return out;
}

// Returns the message for the first field that fails, in the order of the form, or an empty string
// when the row may be posted. Only presence is checked: an amount of blanks counts as missing, and
// the source matters for expenditures alone.
QString ValidatePlannedRow(PlanEntryKind kind, const QString& account, const QString& source,
                           const std::array<QString, 3>& amountTexts, const std::array<QString, 3>& labels)
{
    if (account.isEmpty())
        return refusal(u"Ekonomska klasifikacija"_s);
    if (kind == PlanEntryKind::Expenditure && source.isEmpty())
        return refusal(u"Izvor finansiranja"_s);
    for (size_t i = 0; i < 3; ++i)
        if (amountTexts[i].trimmed().isEmpty())
            return refusal(labels[i]);
    return {};
}

// The kind decides the dataset, the titles and whether there is a source box; the other methods
// test source_ for null to tell the two forms apart. Qt::Window makes it a separate window even
// with a parent.
TPB_fEntry::TPB_fEntry(shell::TPodaciF& podaci, PlanEntryKind kind, int firstYear, const QString& accountList,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), podaci_(podaci), kind_(kind),
      dataset_(&podaci.requiredDataset(kind == PlanEntryKind::Appropriation ? u"tabPB_Aproprijacije"_s
                                                                         : u"tabPB_RashodiPlan"_s))
{
    const bool appropriation = kind == PlanEntryKind::Appropriation;
    setObjectName(appropriation ? u"TPB_fApr"_s : u"TPB_fIzvrsenje"_s);
    // Closing destroys the window, so a pointer returned by the Open functions must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(appropriation ? u"Planirana aproprijacija"_s : u"Planirano izvrsenje"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = nullptr;
    QHBoxLayout* strip = nullptr;
    layout->addWidget(titleStrip(this, heading, strip));
    heading->setText(appropriation ? u"Planirana aproprijacija - STAVKA"_s : u"Planirano izvrenje - STAVKA"_s);

    auto* form = new QFormLayout;
    form->setContentsMargins(12, 8, 12, 8);
    account_ = new QComboBox(this);
    account_->setObjectName(u"cxDBLookupComboBox1"_s);
    account_->setMinimumWidth(380);
    form->addRow(u"Ekonomska klasifikacija:"_s, account_);
    // The list dataset has to be open by now, otherwise the box holds just its blank entry.
    fillList(account_, accountList, u"Konto"_s);
    if (!appropriation) {
        source_ = new QComboBox(this);
        source_->setObjectName(u"cxDBLookupComboBox2"_s);
        form->addRow(u"Izvor finansiranja:"_s, source_);
        fillList(source_, u"IzF_LookUp"_s, u"Sifra"_s);
    }
    const std::array<QString, 3> texts = PlanAmountLabels(kind, firstYear);
    for (size_t i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(texts[i], this);
        amounts_[i] = new QLineEdit(this);
        amounts_[i]->setObjectName(u"cxDBTextEdit"_s + QString::number(i + 1));
        form->addRow(labels_[i], amounts_[i]);
    }
    // The statement takes the plan's amounts as they stand in its columns
    // kept in thousands: an amount typed in dinars would be a thousand
    // times too large.
    auto* unit = new QLabel(u"Iznosi se unose u hiljadama dinara."_s, this);
    unit->setObjectName(u"AmountUnit"_s);
    form->addRow(QString(), unit);
    layout->addLayout(form);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addStretch();
    auto* barWidget = new QWidget(this);
    barWidget->setObjectName(u"PanelBottom"_s);
    barWidget->setStyleSheet(u"#PanelBottom { background-color: #2f5f8f; }"_s);
    barWidget->setLayout(bar);
    bar->addWidget(textCommand(u"Label6"_s, u"| Odustani"_s, barWidget, [this] { abandon(); }));
    bar->addWidget(textCommand(u"Label3"_s, u"| Snimi i unesi sledeci"_s, barWidget, [this] { saveAndNext(); }));
    bar->addWidget(textCommand(u"Label5"_s, u"| Snimi"_s, barWidget, [this] { save(); }));
    layout->addWidget(barWidget);
}

// Copies a lookup dataset into the box, showing KomNaz and keeping the key as item data. This
// walks the dataset's own cursor, so the current record is noted first and put back afterwards.
void TPB_fEntry::fillList(QComboBox* box, const QString& dataset, const QString& key)
{
    box->clear();
    // The blank first entry stands for no choice; its empty key is what ValidatePlannedRow
    // refuses.
    box->addItem(QString(), QString());
    db::Dataset* list = podaci_.dataset(dataset);
    if (!list || !list->active())
        return;
    const int keep = list->recNo();
    for (int i = 0; i < list->recordCount(); ++i) {
        list->setRecNo(i);
        box->addItem(list->field(u"KomNaz"_s).asString(), list->field(key).asString());
    }
    if (keep >= 0 && keep < list->recordCount())
        list->setRecNo(keep);
}

// A value missing from the list falls back to the blank entry. An account 421 that the list lacks
// therefore shows as unchosen, and saving is refused until one is picked.
void TPB_fEntry::choose(QComboBox* box, const QString& value)
{
    const int i = box->findData(value);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

void TPB_fEntry::loadRow()
{
    choose(account_, dataset_->field(u"EK"_s).asString());
    if (source_)
        choose(source_, dataset_->field(u"IzF"_s).asString());
    for (size_t i = 0; i < 3; ++i)
        amounts_[i]->setText(dataset_->field(kAmountFields[i]).asString());
}

// Returns false after showing the refusal, with the dataset still in its edit or insert state, so
// the user can correct the row and try again.
bool TPB_fEntry::checkAndPost()
{
    const QString account = account_->currentData().toString();
    const QString source = source_ ? source_->currentData().toString() : QString();
    std::array<QString, 3> texts, labels;
    for (size_t i = 0; i < 3; ++i) {
        texts[i] = amounts_[i]->text();
        // Taken from the form, so the refusal names the field exactly as the user sees it.
        labels[i] = labels_[i]->text();
    }
    if (const QString refused = ValidatePlannedRow(kind_, account, source, texts, labels); !refused.isEmpty()) {
        ui::showMessage(refused);
        return false;
    }
    // With no pending row there is nothing to write, and the caller carries on as after a
    // successful post.
    if (!editing(*dataset_))
        return true;
    dataset_->field(u"EK"_s).setValue(account);
    if (source_)
        dataset_->field(u"IzF"_s).setValue(source);
    for (size_t i = 0; i < 3; ++i)
        dataset_->field(kAmountFields[i]).setAsString(texts[i].trimmed());
    dataset_->post();
    return true;
}

bool TPB_fEntry::save()
{
    if (!checkAndPost())
        return false;
    // Reached only after a successful check and post; an exception from post leaves the window
    // open with what was typed.
    close();
    return true;
}

bool TPB_fEntry::saveAndNext()
{
    if (!checkAndPost())
        return false;
    // The previous row is posted by now, so a fresh one can be started; loadRow then replaces the
    // old entries with the new row's values.
    dataset_->insert();
    loadRow();
    return true;
}

// Cancels the pending row before closing, since the dataset outlives the window and would
// otherwise stay in edit or insert state.
void TPB_fEntry::abandon()
{
    if (editing(*dataset_))
        dataset_->cancel();
    close();
}

namespace {

TPB_fEntry* openEntry(shell::TPodaciF& podaci, PlanEntryKind kind, bool newRow, const QString& accountList)
{
    ui::BusyCursor busy;
    auto* f = new TPB_fEntry(podaci, kind, podaci.session().PlanYear1, accountList);
    db::Dataset& ds = f->dataset();
    // A dataset that already has a pending row is taken up as it stands, and newRow is then not
    // consulted. Starting another insert or edit would disturb that row.
    if (!editing(ds)) {
        if (newRow) {
            ds.insert();
        } else if (ds.isEmpty()) {
            // There is no row to edit. The window has not been shown, so it is deleted directly,
            // and the caller gets null.
            delete f;
            return nullptr;
        } else {
            ds.edit();
        }
    }
    f->loadRow();
    f->show();
    ui::centerOnScreen(f);
    return f;
}

} // namespace

// The account list is reopened to read it afresh, and before openEntry, because the window copies
// it while being constructed.
TPB_fEntry* OpenPlannedAppropriationEntry(shell::TPodaciF& podaci, bool newRow)
{
    podaci.RefreshIfChanged(podaci.requiredDataset(u"tabPB_Aproprijacije"_s));
    reopen(podaci.requiredDataset(u"qKonta3_LookUp"_s));
    return openEntry(podaci, PlanEntryKind::Appropriation, newRow, u"qKonta3_LookUp"_s);
}

TPB_fEntry* OpenPlannedExpenditureEntry(shell::TPodaciF& podaci, bool newRow)
{
    podaci.RefreshIfChanged(podaci.requiredDataset(u"tabPB_RashodiPlan"_s));
    podaci.RefreshIfChanged(podaci.requiredDataset(u"IzF_LookUp"_s), u"Sifrarnik='Izvori finansiranja'"_s);
    db::Dataset& plans = podaci.requiredDataset(u"tabPB_Periodi"_s);
    podaci.RefreshIfChanged(plans, u"Sifrarnik='pb_period'"_s);
    // The chosen plan sets how detailed the accounts are. Level 5 or 6 picks the list of that
    // number; any other level, or a plan that is not found, uses qKonta4_LookUp.
    int level = 4;
    if (plans.locate(u"Record"_s, podaci.session().BudgetPlanRecord))
        level = static_cast<int>(plans.field(u"intRashodiNivo"_s).asInteger());
    QString list = u"qKonta4_LookUp"_s;
    if (level == 5)
        list = u"qKonta5_LookUp"_s;
    else if (level == 6)
        list = u"qKonta6_LookUp"_s;
    reopen(podaci.requiredDataset(list));
    return openEntry(podaci, PlanEntryKind::Expenditure, newRow, list);
}

} // namespace budget
