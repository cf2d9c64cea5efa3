/*
 * Builds and runs the dialog that enters one line of a payment, transfer, commitment,
 * appropriation or quota request. The request kind decides which field rows exist, what their
 * captions say and which checks colour them. The edits are bound to the caller's lines dataset, so
 * typed and picked codes meet there, and the read-only name boxes are filled from it.
 * ConfigureLine paints doubtful values but does not stop a save. Both closing commands end in
 * reject(), which posts a pending line unless CloseWithoutPost is set, and saved_ decides whether
 * the caller gets Accepted.
 */
#include "requests/entry/RequestLineF.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/data/BudgetChecks.h"
#include "requests/entry/CodeListBox.h"
#include "requests/data/LineValidators.h"
#include "requests/entry/LineWidgets.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace requests {

// The widgets of one field's row. name and picker stay null for a row added without them, so they
// are tested before use. The struct does not own the widgets; the label, name and picker are
// children of the dialog and live as long as it does.
struct TUnosStavkeF::Row {
    QLabel* label = nullptr;
    ui::DbLineEdit* edit = nullptr;
    QLineEdit* name = nullptr;
    QToolButton* picker = nullptr;
};

namespace {

/// The classification that kinds 2 and 6 take from the commitment.
const QStringList kCommitmentCodes = {u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"SP"_s};

// The table lists only the fields that some kinds lack; a field without an entry is shown for
// every kind. For kind 1, IK is listed with 1 and shown, DK is listed with 2, 3 and 7 and left
// out, and FK has no entry and is shown.
bool shownFor(const QString& field, int kind)
{
    static const std::map<QString, QList<int>> rows = {
        {u"BrojZahteva"_s, {2, 6}}, {u"PodRB"_s, {2, 6}},          {u"DK"_s, {2, 3, 7}},
        {u"IK"_s, {1, 2, 3, 6}},     {u"PEK"_s, {1, 2, 3, 5, 6}},  {u"PIF"_s, {1, 2, 3, 5, 6}},
        {u"DatumPlacanja"_s, {5, 6}}, {u"plus"_s, {7, 8}},         {u"minus"_s, {7, 8}},
        {u"rez"_s, {7, 8}},          {u"Mesec"_s, {8}},
    };
    const auto it = rows.find(field);
    return it == rows.end() || it->second.contains(kind);
}

} // namespace

QString TUnosStavkeF::captionOf(int kind)
{
    switch (kind) {
    case 1:
        return u"Zahtev za placanje bez preuzete obaveze - unos transakcije"_s;
    case 2:
        return u"Zahtev za placanje sa preuzetom obavezom - unos transakcije"_s;
    case 3:
        return u"Zahtev za transfer sredstava - unos transakcije"_s;
    case 5:
        return u"Zahtev za preuzimanje obaveze - unos transakcije"_s;
    case 6:
        return u"Zahtev za promenu preuzete obaveze - unos transakcije"_s;
    case 7:
        return u"Zahtev za promenu u aproprijaciji - unos transakcije"_s;
    // Kind 8 has no case of its own: it and any number not listed above, 4 included, get the quota
    // caption.
    default:
        return u"Zahtev za promenu kvote - unos transakcije"_s;
    }
}

// The field rows are added first, in display order, because each takes the next free grid row and
// the later steps look them up through edit(). The code boxes and the check box go below them,
// then the signals are connected.
TUnosStavkeF::TUnosStavkeF(shell::TPodaciF& podaci, ReferenceKind kind, db::Dataset& lines, QWidget* parent)
    : QDialog(parent), podaci_(podaci), kind_(kind), lines_(lines),
      policy_(std::make_unique<edition::Policy>(BudgetEdition(podaci))),
      pickers_(std::make_unique<codelists::ClassificationPickers>(podaci))
{
    setObjectName(u"UnosStavkeF"_s);
    setWindowTitle(captionOf(kind.kind));
    codelists::WireClassificationPickers(*pickers_, podaci, *policy_);
    const int k = kind.kind;
    const bool standard = !policy_->isProgramBudget();

    auto* layout = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    layout->addLayout(grid_);
    QGridLayout* grid = grid_;

    addRow(u"RedniBroj"_s, u"Redni broj:"_s, false, false);
    // RedniBroj is shown for every kind, so its edit can be used here without a null test.
    edit(u"RedniBroj"_s)->setFieldReadOnly(true);
    if (k == 6)
        addRow(u"Razlog"_s, u"Razlog:"_s, false, false);
    else
        addRow(u"Opis"_s, u"Opis:"_s, false, false);
    addRow(u"BrojZahteva"_s, u"Broj zahteva za preuzimanje obaveze:"_s, false, false);
    addRow(u"PodRB"_s, u"Pod rednim brojem:"_s, false, false);
    addRow(u"DK"_s, u"Šifra direktnog korisnika budžeta:"_s, true, true);
    addRow(u"IK"_s, u"Šifra indirektnog korisnika budžeta:"_s, true, true);
    addRow(u"FK"_s, u"Šifra funkcionalne klasifikacije:"_s, true, standard);
    addRow(u"EK"_s, u"Šifra ekonomske klasifikacije:"_s, true, true);
    addRow(u"PEK"_s, u"Podšifra ekonomske klasifikacije:"_s, true, true);
    addRow(u"IzF"_s, u"Šifra izvora finansiranja:"_s, true, true);
    addRow(u"PIF"_s, u"Podšifra izvora finansiranja:"_s, true, true);
    addRow(u"SP"_s, u"Šifra projekta:"_s, true, standard);
    addRow(u"Iznos"_s,
           k == 7   ? u"Tekuci iznos aproprijacije:"_s
           : k == 8 ? u"Tekuca kvota:"_s
                    : u"Iznos:"_s,
           false, false);
    addRow(u"DatumPlacanja"_s, u"Ocekivani datum placanja (dd.mm):"_s, false, false);
    ShowDayMonthFormat(edit(u"DatumPlacanja"_s));
    addRow(u"plus"_s, k == 8 ? u"Promena (+):"_s : u"Promena - u korist:"_s, false, false);
    addRow(u"minus"_s, k == 8 ? u"Promena (-):"_s : u"Promena - na teret:"_s, false, false);
    addRow(u"rez"_s, k == 8 ? u"Promenjen iznos kvote:"_s : u"Promenjeni iznos aproprijacije:"_s, false, false);
    if (ui::DbLineEdit* rez = edit(u"rez"_s))
        rez->setFieldReadOnly(true);
    addRow(u"Mesec"_s, u"Mesec:"_s, false, false);

    // The first free row below the fields. Both lambdas capture it by reference, so the increment
    // for the activity box also moves the check box down. If 11 is free and kind 1 asks for
    // program and activity, they take 11 and 12 and the check box goes to 13.
    int row = grid->rowCount();
    const auto codeBox = [&](QLabel*& label, CodeListBox*& box, const QString& caption, const QString& name,
                             CodeList list, const QString& field) {
        label = new QLabel(caption, this);
        box = new CodeListBox(this);
        box->setObjectName(name);
        box->fill(podaci, list);
        box->bind(&lines, field);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1, 1, 2);
    };
    // A payment without commitment of the program-budget edition is checked
    // against the budget line of its program and activity: it asks for both.
    const bool programLine = k == 1 && !standard;
    if (k == 2 || k == 5 || programLine)
        codeBox(ProgramLabel, Program, u"Šifra programa:"_s, u"cxDBLookupComboBox5"_s, CodeList::Program,
                u"strProgram_Sifra"_s);
    if (programLine) {
        ++row;
        codeBox(ActivityLabel, Activity, u"Programska aktivnost:"_s, u"PASifra"_s, CodeList::Activity, u"PASifra"_s);
    }
    const auto check = [&](const QString& field, const QString& text, int column) {
        ui::TJRDBCheckBoxMySQL* box = BoundCheckBox(this, lines, field, text);
        grid->addWidget(box, row + 1, column);
        return box;
    };
    if (k == 2)
        Obavezaizmirenja = check(u"Obavezaizmirenja"_s, u"Obaveza izmirena"_s, 1);
    if (k == 1)
        Hitno = check(u"hitno"_s, u"Hitno"_s, 1);

    // These two rows exist only for kinds 2 and 6; for the others edit() returns null and nothing
    // is connected.
    if (ui::DbLineEdit* number = edit(u"BrojZahteva"_s))
        connect(number, &QLineEdit::editingFinished, this, [this] { leaveCommitmentNumber(); });
    if (ui::DbLineEdit* line = edit(u"PodRB"_s))
        connect(line, &QLineEdit::editingFinished, this, [this] { leaveCommitmentLine(); });
    FollowRecord(this, lines, [this] { showNames(); });
    AddAction(this, u"Ins"_s, Qt::Key_Insert, [this] { insertLine(); });
    AddAction(this, u"Cancel"_s, QKeySequence(Qt::CTRL | Qt::Key_E), [this] { cancelLine(); });
    layout->addLayout(CommandStrip(this, Snimi, Odustani, u"| Snimi"_s, u"| Odustani"_s));
    Snimi->setToolTip(u"Snima stavku i zatvara prozor"_s);
    Odustani->setToolTip(u"Odustaje od stavke (Esc, Ctrl+E)"_s);
    // Saving goes through reject(), which here posts the pending line before it closes. Closing
    // the window from its frame takes the same path, because QDialog calls reject() for it, so
    // that saves the line as well.
    connect(Snimi, &QPushButton::clicked, this, [this] { reject(); });
    connect(Odustani, &QPushButton::clicked, this, [this] { cancelLine(); });
    AddCancelKeys(this, [this] { cancelLine(); });
    // Fills the name boxes for the record that is already current when the dialog is built.
    showNames();
}

// Defined here because the map of rows holds unique_ptrs to Row, which is a complete type only in
// this source file.
TUnosStavkeF::~TUnosStavkeF() = default;

// Adds the row of a field, or nothing when the kind does not show it. The constructor can
// therefore list all fields unconditionally, while edit(), name() and picker() return null for a
// field left out.
void TUnosStavkeF::addRow(const QString& field, const QString& label, bool withName, bool withPicker)
{
    if (!shownFor(field, kind_.kind))
        return;
    QGridLayout* grid = grid_;
    const int r = grid->rowCount();
    auto row = std::make_unique<Row>();
    row->label = new QLabel(label, this);
    row->edit = BoundEdit(this, lines_, field);
    grid->addWidget(row->label, r, 0);
    grid->addWidget(row->edit, r, 1);
    if (withName) {
        row->name = new QLineEdit(this);
        row->name->setObjectName(field + u"Naziv"_s);
        row->name->setReadOnly(true);
        // Keeps Tab moving between the fields that can be typed in.
        row->name->setFocusPolicy(Qt::NoFocus);
        row->name->setMinimumWidth(280);
        grid->addWidget(row->name, r, 2);
    }
    if (withPicker) {
        row->picker = new QToolButton(this);
        row->picker->setObjectName(field + u"Picker"_s);
        row->picker->setText(u"..."_s);
        // The field name is captured by value, since the reference parameter is gone by the time
        // the button is clicked.
        connect(row->picker, &QToolButton::clicked, this, [this, field] { pick(field); });
        grid->addWidget(row->picker, r, 3);
    }
    rows_[field] = std::move(row);
}

// Null when the kind does not show the field, so callers test the result unless the kind
// guarantees the row.
ui::DbLineEdit* TUnosStavkeF::edit(const QString& field) const
{
    const auto it = rows_.find(field);
    return it == rows_.end() ? nullptr : it->second->edit;
}

QLineEdit* TUnosStavkeF::name(const QString& field) const
{
    const auto it = rows_.find(field);
    return it == rows_.end() ? nullptr : it->second->name;
}

QToolButton* TUnosStavkeF::picker(const QString& field) const
{
    const auto it = rows_.find(field);
    return it == rows_.end() ? nullptr : it->second->picker;
}

// Fills each name box from the code in the dataset, not from the text of the edit. The last code
// looked up is kept in the box's "code" property, which keeps repeated calls cheap while the
// record stays the same.
void TUnosStavkeF::showNames()
{
    if (!lines_.active())
        return;
    const CodeNames names(podaci_);
    const auto text = [this](const QString& f) {
        const db::Field* field = lines_.findField(f);
        return field ? field->asString() : QString();
    };
    const std::pair<QString, std::function<QString(const QString&)>> lists[] = {
        {u"DK"_s, [&](const QString& c) { return names.directUser(c); }},
        {u"IK"_s, [&](const QString& c) { return names.indirectUser(c, text(u"DK"_s)); }},
        {u"FK"_s, [&](const QString& c) { return names.functionalClass(c); }},
        {u"EK"_s, [&](const QString& c) { return names.account(c); }},
        {u"PEK"_s, [&](const QString& c) { return names.subAccount(c); }},
        {u"IzF"_s, [&](const QString& c) { return names.source(c); }},
        {u"PIF"_s, [&](const QString& c) { return names.subSource(c); }},
        {u"SP"_s, [&](const QString& c) { return names.project(c); }},
    };
    for (const auto& [field, nameOf] : lists)
        if (QLineEdit* box = name(field)) {
            // Looked up again only when the code changed.
            const QString code = text(field);
            // A property never set also reads as an empty string, so isValid() tells a box not yet
            // filled from one that was filled for an empty code.
            if (box->property("code").toString() == code && box->property("code").isValid())
                continue;
            box->setProperty("code", code);
            box->setText(code.isEmpty() ? QString() : nameOf(code));
            box->setCursorPosition(0); // a long name shows its beginning
        }
}

// Colours the edits of the current line by the rules of its kind. The helper lambdas do nothing
// for a field without a row, so the common checks can name fields that only some kinds show.
void TUnosStavkeF::ConfigureLine()
{
    const int k = kind_.kind;
    const auto named = [this](const QString& field) { return name(field) && !name(field)->text().isEmpty(); };
    const auto text = [this](const QString& field) { return edit(field) ? edit(field)->text() : QString(); };
    const auto digits = [this](const QString& field, int count) {
        if (ui::DbLineEdit* e = edit(field))
            shell::MarkIfNotDigits(e, count);
    };
    const auto redUnless = [this](const QString& field, bool fine) {
        if (!fine && edit(field))
            shell::MarkRed(edit(field));
    };
    // Has to come first: named() treats a code as known when its name box holds text, so stale
    // boxes would give wrong marks.
    showNames();

    // A line still being inserted skips these general checks, but the rules by kind in the switch
    // below apply to it too.
    if (lines_.state() != db::Dataset::State::Insert) {
        if (k == 2 || k == 6) {
            const ReferenceMarks marks =
                MarkCommitmentReference(podaci_, kind_, text(u"BrojZahteva"_s), text(u"PodRB"_s));
            if (marks.number)
                PaintBackground(edit(u"BrojZahteva"_s), kReferenceNotFound);
            if (marks.lineNumber)
                PaintBackground(edit(u"PodRB"_s), kReferenceNotFound);
        }
        digits(u"BrojZahteva"_s, 6);
        digits(u"PodRB"_s, 2);
        digits(u"IK"_s, 4);
        digits(u"FK"_s, 3);
        redUnless(u"FK"_s, named(u"FK"_s));
        // The expected length of the account depends on the kind: three digits for 7, four for 8
        // and six for the rest.
        digits(u"EK"_s, k == 7 ? 3 : k == 8 ? 4 : 6);
        redUnless(u"EK"_s, named(u"EK"_s));
        digits(u"PEK"_s, 2);
        digits(u"IzF"_s, 2);
        redUnless(u"IzF"_s, named(u"IzF"_s));
        digits(u"PIF"_s, 2);
        const QString izf = text(u"IzF"_s);
        // A source above 15 is marked even if it has a name: 15 passes, 16 turns red. Text that is
        // not a number converts to 0 and passes here, which leaves it to the name test above.
        redUnless(u"IzF"_s, izf.isEmpty() || izf.toInt() <= 15);
        redUnless(u"PEK"_s, named(u"PEK"_s));
        redUnless(u"PIF"_s, named(u"PIF"_s));
        redUnless(u"SP"_s, named(u"SP"_s));
    }

    const QString ek = text(u"EK"_s);
    switch (k) {
    case 1: {
        // An account that needs a commitment, above the amount that needs one.
        const AccountFlags flags = AccountCommitmentFlags(podaci_, ek);
        if (!flags.withoutCommitment) {
            // Red when the account is not allowed with a commitment either, or when the amount is
            // over the limit in the options. With a limit of 1000, an amount of 1000 passes and
            // 1000.01 is marked. A line flagged hitno skips the limit, as does every line while
            // the options dataset is not open.
            bool red = !flags.withCommitment;
            const bool urgent = lines_.field(u"hitno"_s).asInteger() == 1;
            if (!urgent && podaci_.MyOpcije && podaci_.MyOpcije->active()) {
                const core::Money limit = podaci_.MyOpcije->field(u"GranicaObaveza"_s).asMoney();
                red = red || lines_.field(u"Iznos"_s).asMoney() > limit;
            }
            redUnless(u"EK"_s, !red);
        }
        break;
    }
    case 2:
    case 6:
        // The classification belongs to the commitment, so its edits and all pickers are disabled
        // and cannot drift from it.
        for (const QString& f : kCommitmentCodes) {
            if (ui::DbLineEdit* e = edit(f)) {
                PaintBackground(e, kInformationColour);
                e->setEnabled(false);
            }
        }
        for (const auto& [field, row] : rows_)
            if (row->picker)
                row->picker->setEnabled(false);
        // Must follow the loop above, which has just given IK the information colour; for kind 2,
        // white or red for a known or unknown user replaces it.
        if (k == 2)
            for (const QString& f : {u"IK"_s, u"DK"_s})
                PaintBackground(edit(f), named(f) ? QColor(Qt::white) : QColor(Qt::red));
        break;
    case 3:
        for (const QString& f : {u"IK"_s, u"DK"_s})
            PaintBackground(edit(f), named(f) ? QColor(Qt::white) : QColor(Qt::red));
        // A transfer accepts only accounts of these three groups: 494100 passes, 463100 is marked.
        redUnless(u"EK"_s, ek.startsWith(u"494"_s) || ek.startsWith(u"495"_s) || ek.startsWith(u"496"_s));
        break;
    case 5:
        if (ui::DbLineEdit* e = edit(u"DatumPlacanja"_s))
            shell::MarkIfNotDottedCode(e, 5);
        break;
    case 7:
        digits(u"DK"_s, 5);
        redUnless(u"DK"_s, named(u"DK"_s));
        // The empty test comes first because ek[0] must not be read from an empty string. The
        // first digit may be 3 to 9 here, and only 4 to 6 for kind 8.
        redUnless(u"EK"_s, !ek.isEmpty() && ek[0] >= u'3' && ek[0] <= u'9');
        break;
    case 8:
        redUnless(u"EK"_s, !ek.isEmpty() && ek[0] >= u'4' && ek[0] <= u'6');
        digits(u"Mesec"_s, 2);
        break;
    }
    // Kind 6 shares its case with kind 2, which has no payment date, so its date check stands
    // outside the switch.
    if (k == 6)
        if (ui::DbLineEdit* e = edit(u"DatumPlacanja"_s))
            shell::MarkIfNotDottedCode(e, 5);
}

// Closes the classification to typing and picking, whatever the kind. IK is not in the list and
// keeps its state.
void TUnosStavkeF::lockClassification()
{
    for (const QString& f : {u"DK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"SP"_s})
        if (ui::DbLineEdit* e = edit(f)) {
            e->setEnabled(false);
            PaintBackground(e, kInformationColour);
            if (QToolButton* b = picker(f))
                b->setEnabled(false);
        }
}

// Connected for kind 6 too, but checks only kind 2. An unknown number brings a message and the
// digit count is still checked afterwards.
void TUnosStavkeF::leaveCommitmentNumber()
{
    if (kind_.kind != 2)
        return;
    ui::DbLineEdit* e = edit(u"BrojZahteva"_s);
    if (!CommitmentNumberExists(podaci_, kind_, e->text()))
        ui::showMessage(kCommitmentNumberUnknown);
    shell::CheckDigitCount(e, 6, true, u"Broj zahteva za preuzimanje obaveze"_s);
}

void TUnosStavkeF::leaveCommitmentLine()
{
    // Merely passing through the field of a line that is not being edited checks nothing.
    if (!IsBeingEdited(lines_))
        return;
    const CommitmentLineCheck check = CheckCommitmentLine(podaci_, kind_, lines_);
    switch (check.outcome) {
    case CommitmentLineCheck::Outcome::Nothing:
        return;
    case CommitmentLineCheck::Outcome::Cancel:
        ui::showMessage(check.message);
        CloseWithoutPost = true;
        cancelLine();
        // cancelLine() has dropped the line and closed the dialog, so the digit check below must
        // not run.
        return;
    case CommitmentLineCheck::Outcome::LineUnknown:
    case CommitmentLineCheck::Outcome::Proposed:
        ui::showMessage(check.message);
        showNames();
        break;
    }
    shell::CheckDigitCount(edit(u"PodRB"_s), 2, true, u"Pod rednim brojem"_s);
}

// Posts the line being entered before appending the next one, so several lines can be entered
// without closing. A failed post leaves the user on the same line.
void TUnosStavkeF::insertLine()
{
    if (IsBeingEdited(lines_)) {
        if (!shell::PostWithRecovery(lines_))
            return;
        // Remembers the post for the whole dialog: if the first line is saved by Ins and the
        // second is cancelled, the caller still gets Accepted.
        saved_ = true;
    }
    lines_.append();
    // Kind 6 has a Razlog row in place of Opis.
    if (ui::DbLineEdit* e = edit(kind_.kind == 6 ? u"Razlog"_s : u"Opis"_s))
        e->setFocus();
}

// The dataset is cancelled first, then the flag makes reject() close without posting. Lines posted
// earlier by insertLine() stay.
void TUnosStavkeF::cancelLine()
{
    if (IsBeingEdited(lines_))
        lines_.cancel();
    CloseWithoutPost = true;
    reject();
}

void TUnosStavkeF::reject()
{
    if (CloseWithoutPost || !IsBeingEdited(lines_)) {
        // The flag holds for one close only; left set, it would make a later close of the same
        // dialog drop its line without posting.
        CloseWithoutPost = false;
        QDialog::done(saved_ ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    // The lines of kinds 2 and 6 check their commitment again on this post.
    podaci_.PostOnClose = true;
    const bool posted = shell::PostWithRecovery(lines_);
    // Reset before the result is looked at, so that a failed post does not leave it set for posts
    // made while the dialog stays open.
    podaci_.PostOnClose = false;
    // The dialog stays open with the line still pending, so it can be corrected or cancelled.
    if (!posted)
        return;
    saved_ = true;
    QDialog::done(QDialog::Accepted);
}

// The pickers get the dataset itself and the bound edits follow it. Where a new main code is
// picked, its old subcode is emptied, because it belonged to the previous code.
void TUnosStavkeF::pick(const QString& field)
{
    codelists::ClassificationPickers& p = *pickers_;
    const int k = kind_.kind;
    if (field == u"IzF"_s) {
        // Only a completed pick clears PIF; backing out of the list keeps both codes.
        if (p.PickSourceOfFinancing(lines_))
            lines_.field(u"PIF"_s).setValue(QString());
    } else if (field == u"IK"_s) {
        p.PickIndirectUser(lines_);
    } else if (field == u"DK"_s) {
        p.PickDirectUser(lines_);
    } else if (field == u"EK"_s) {
        if (k == 7 || k == 8) {
            if (p.PickAccountLevel3(lines_, u"EK"_s, k == 8 ? u"0"_s : QString()))
                lines_.field(u"PEK"_s).setValue(QString());
        } else {
            p.PickAccount(lines_, u"EK"_s);
        }
    } else if (field == u"PEK"_s) {
        p.PickEconomicSubcode(lines_);
    } else if (field == u"PIF"_s) {
        p.PickSourceSubcode(lines_);
    } else if (field == u"FK"_s) {
        p.PickFunctionalClass(lines_);
    } else if (field == u"SP"_s) {
        p.PickProjectCode(lines_);
    }
    // Runs after every pick, even one that was abandoned; boxes whose code did not change are
    // skipped.
    showNames();
}

} // namespace requests
