/*
 * Shows one modal dialog for several tasks and returns the codes picked in it. ParametersMode
 * decides which fields must be filled: accept() runs the matching check and closes the window only
 * when that check returns an empty text, so the mode has to be set before the dialog is shown.
 * AskBudgetLine hides the upper panel and starts from the line remembered in the session, while
 * AskPostingParameters shows all fields with the caller's start values. Both answer nullopt when
 * the dialog is not accepted.
 */
#include "requests/posting/PostingParametersF.h"

#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetSql.h"
#include "requests/entry/CodeListBox.h"
#include "requests/entry/LineWidgets.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kFullHeading = u"Potrebne informacije za knjizenje"_s;
const QString kShortHeading = u"Odaberite programsku aktivnost ili projekat"_s;
const QString kIncomplete = u"Neko od polja nije popunjeno"_s;
const QString kActivityOrProject = u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja "
                                   "popunjena ili oba polja prazna)"_s;

} // namespace

TfHelper_KontiranjeZar::TfHelper_KontiranjeZar(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"fHelper_KontiranjeZar"_s);
    setWindowTitle(u"Parametri knjiženja"_s);
    auto* layout = new QVBoxLayout(this);
    Label18 = new QLabel(kFullHeading, this);
    Label18->setObjectName(u"Label18"_s);
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    layout->addWidget(Label18);

    const auto box = [&podaci](QWidget* owner, QFormLayout* form, const QString& name, const QString& label,
                               CodeList list) {
        auto* b = new CodeListBox(owner);
        b->setObjectName(name);
        b->setMinimumWidth(360);
        b->fill(podaci, list);
        form->addRow(label, b);
        return b;
    };
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* first = new QFormLayout(Panel1);
    first->setContentsMargins(0, 0, 0, 0);
    IK = box(Panel1, first, u"cxLookupComboBox1"_s, u"Indikrektni korisnik:"_s, CodeList::IndirectUser);
    IzF = box(Panel1, first, u"cxLookupComboBox2"_s, u"Izvor finansiranja:"_s, CodeList::Source);
    PIF = box(Panel1, first, u"cxLookupComboBox7"_s, u"Podizvor finansiranja:"_s, CodeList::SubSource);
    PEK = new QLineEdit(u"00"_s, Panel1);
    PEK->setObjectName(u"cxTextEdit1"_s);
    first->addRow(u"Podekonomska klas.:"_s, PEK);
    layout->addWidget(Panel1);

    GroupBox1 = new QGroupBox(u"Programski budzet"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto* group = new QFormLayout(GroupBox1);
    Program = box(GroupBox1, group, u"cxLookupComboBox3"_s, u"Šifra programa:"_s, CodeList::Program);
    FK = box(GroupBox1, group, u"cxLookupComboBox4"_s, u"Funkcionalna klasifikacija:"_s, CodeList::FunctionalClass);
    PA = box(GroupBox1, group, u"cxLookupComboBox5"_s, u"Programska aktivnost:"_s, CodeList::Activity);
    SP = box(GroupBox1, group, u"cxLookupComboBox6"_s, u"Projekat:"_s, CodeList::Project);
    layout->addWidget(GroupBox1);
    ChainProgramCodes(Program, FK, PA, SP);

    layout->addLayout(CommandStrip(this, Label4, Label5, u"| Prihvati"_s, u"| Odustani"_s));
    connect(Label4, &QPushButton::clicked, this, &TfHelper_KontiranjeZar::accept);
    connect(Label5, &QPushButton::clicked, this, &TfHelper_KontiranjeZar::reject);
}

void TfHelper_KontiranjeZar::clearChoices()
{
    for (CodeListBox* b : {IK, IzF, PIF, Program, FK, PA, SP})
        b->setCode(QString());
    PEK->setText(u"00"_s);
}

// Hiding the panel leaves its values in place. They play no part in the budget-line mode, because
// chosen() and CheckBudgetLineParameters use only the four codes of the group below. adjustSize
// takes back the freed height.
void TfHelper_KontiranjeZar::setShortMode(bool on)
{
    Panel1->setVisible(!on);
    Label18->setText(on ? kShortHeading : kFullHeading);
    adjustSize();
}

BudgetCodes TfHelper_KontiranjeZar::chosen() const
{
    // Filled by position, with the functional class before the programme. The session's
    // LastBudgetLine puts the programme first, so the two orders must not be mixed up.
    return {FK->code(), Program->code(), PA->code(), SP->code()};
}

PostingParameters TfHelper_KontiranjeZar::parameters() const
{
    return {IK->code(), IzF->code(), PIF->code(), PEK->text(), chosen()};
}

QString TfHelper_KontiranjeZar::CheckPostingParameters(const PostingParameters& p)
{
    if (p.indirectUser.isEmpty() || p.source.isEmpty() || p.codes.program.isEmpty() || p.codes.fk.isEmpty()
        || p.subSource.isEmpty() || p.subAccount.isEmpty())
        return kIncomplete;
    // Equal emptiness means both are filled or both are blank, and either case is refused; an
    // activity "0001" without a project passes. This comes after the completeness test, so a form
    // with both mistakes reports the missing fields first.
    if (p.codes.activity.isEmpty() == p.codes.project.isEmpty())
        return kActivityOrProject;
    return {};
}

QString TfHelper_KontiranjeZar::CheckBudgetLineParameters(const BudgetCodes& codes)
{
    if (codes.program.isEmpty() || codes.fk.isEmpty())
        return kIncomplete;
    if (codes.activity.isEmpty() == codes.project.isEmpty())
        return kActivityOrProject;
    return {};
}

// A mode other than the three named here returns without closing the dialog or showing a message.
void TfHelper_KontiranjeZar::accept()
{
    QString error;
    if (ParametersMode == kSalaryPostingMode || ParametersMode == kInvoicePostingMode)
        error = CheckPostingParameters(parameters());
    else if (ParametersMode == kBudgetLineMode)
        error = CheckBudgetLineParameters(chosen());
    else
        return;
    if (!error.isEmpty()) {
        ui::showMessage(error);
        return;
    }
    QDialog::accept();
}

namespace {

/// A budget line cannot be chosen from an empty code list: the refusal that
/// names the lists to fill first, as their menu items read, and where they
/// are; empty when every list offers a code.
QString emptyBudgetLineList(const TfHelper_KontiranjeZar& d)
{
    // A box with one entry counts as empty too, so a list needs at least two entries to pass; a
    // null box is not reported.
    const auto empty = [](const CodeListBox* box) { return box && box->count() <= 1; };
    QStringList lists;
    if (empty(d.Program))
        lists << u"„Programi”"_s;
    if (empty(d.FK))
        lists << u"„Funkcionalne klasifikacije”"_s;
    // Reported only when both are empty, since a budget line needs one of the two and not both.
    if (empty(d.PA) && empty(d.SP))
        lists << u"„Programske aktivnosti” ili „Projekti”"_s;
    if (lists.isEmpty())
        return {};
    return u"Budžetska linija se bira iz šifarnika koji su prazni: "_s + lists.join(u", "_s)
        + u".\r\nUnose se u meniju „Programski budzet” → „Sifarnici”, redom: program, funkcionalna klasifikacija "
          "pod programom, pa aktivnost ili projekat pod klasifikacijom.\r\nOperacija otkazana."_s;
}

} // namespace

std::optional<BudgetCodes> AskBudgetLine(shell::TPodaciF& podaci, QWidget* parent)
{
    TfHelper_KontiranjeZar dialog(podaci, parent);
    dialog.ParametersMode = kBudgetLineMode;
    dialog.clearChoices();
    dialog.setShortMode(true);
    // Runs on the lists as the constructor and clearChoices left them, before NarrowProgramCodes
    // and fillUnder are called, so that a list narrowed to nothing is not mistaken for one that
    // was never filled.
    if (const QString empty = emptyBudgetLineList(dialog); !empty.isEmpty()) {
        ui::showMessage(empty);
        return std::nullopt;
    }
    // Each list offers what stands under the choice above it, and the line
    // chosen last (in this window or another) is proposed as far as its
    // codes still stand.
    NarrowProgramCodes(podaci, dialog.Program, dialog.FK, dialog.PA, dialog.SP);
    const QStringList last = podaci.session().LastBudgetLine;
    // Each level is filled under the codes already accepted before its own code is proposed. The
    // first programme or functional class that is refused ends the chain and leaves the levels
    // below it unproposed. The size test also covers a session that remembers no line yet.
    if (last.size() == 4 && dialog.Program->propose(last[0])) {
        dialog.FK->fillUnder(podaci, CodeList::FunctionalClass, last[0]);
        if (dialog.FK->propose(last[1])) {
            dialog.PA->fillUnder(podaci, CodeList::Activity, last[0], last[1]);
            dialog.SP->fillUnder(podaci, CodeList::Project, last[0], last[1]);
            // The project is tried only when the activity was not taken, because the check refuses
            // a line with both.
            if (!dialog.PA->propose(last[2]))
                dialog.SP->propose(last[3]);
        }
    }
    if (ui::prompter().modalForm(u"TfHelper_KontiranjeZar"_s, [&dialog] { return dialog.exec(); })
        != QDialog::Accepted)
        return std::nullopt;
    const BudgetCodes chosen = dialog.chosen();
    // Stored in the order read back above: programme, functional class, activity, project. These
    // are the codes as the boxes give them, not the StoredCodes form the caller receives, because
    // the next call proposes them to the boxes again. A cancelled dialog returns earlier and
    // leaves the remembered line as it was.
    podaci.session().LastBudgetLine = {chosen.program, chosen.fk, chosen.activity, chosen.project};
    // As the year stores it: the frame's rows and the lines are found by it.
    return StoredCodes(chosen);
}

std::optional<PostingParameters> AskPostingParameters(shell::TPodaciF& podaci, QWidget* parent, const QString& mode,
                                                      const PostingParameters& start)
{
    TfHelper_KontiranjeZar dialog(podaci, parent);
    dialog.ParametersMode = mode;
    dialog.IK->setCode(start.indirectUser);
    dialog.IzF->setCode(start.source);
    dialog.PIF->setCode(start.subSource);
    // Replaces the "00" set by the constructor. An empty start value leaves the field empty, and
    // the posting check then refuses the form until something is entered.
    dialog.PEK->setText(start.subAccount);
    dialog.Program->setCode(start.codes.program);
    dialog.FK->setCode(start.codes.fk);
    dialog.PA->setCode(start.codes.activity);
    dialog.SP->setCode(start.codes.project);
    if (ui::prompter().modalForm(u"TfHelper_KontiranjeZar"_s, [&dialog] { return dialog.exec(); })
        != QDialog::Accepted)
        return std::nullopt;
    return dialog.parameters();
}

} // namespace requests
