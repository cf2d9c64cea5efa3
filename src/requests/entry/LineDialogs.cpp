/*
 * Picks the dialog for a request line from its kind and the budget edition, brings the dataset
 * into the state that dialog expects, and reports whether the line was saved. ShowLineDialog is
 * the entry point: it validates the request once, so the helpers may dereference `lines` without a
 * test. Each helper prepares the record first and builds its dialog on the stack afterwards.
 */
#include "requests/entry/LineDialogs.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "requests/entry/CancellationLineF.h"
#include "requests/entry/KindLineDialog.h"
#include "requests/entry/LineWidgets.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/entry/RequestLineF.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// The result of modalForm is ignored on purpose of saved(), which tells whether the line was
// stored, however the dialog was closed.
bool showCancellation(shell::TPodaciF& podaci, QWidget* parent, const LineDialogRequest& request)
{
    db::Dataset& lines = *request.lines;
    if (request.newLine)
        lines.append();
    TUnosStavkeOtkazF dialog(podaci, lines, parent);
    dialog.ConfigureLine();
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TUnosStavkeOtkazF"_s, [&dialog] { return dialog.exec(); });
    return dialog.saved();
}

/// The program-budget edition's own dialog of kinds 2, 3, 5, 7 and 8.
bool showKindDialog(shell::TPodaciF& podaci, QWidget* parent, const LineDialogRequest& request)
{
    db::Dataset& lines = *request.lines;
    const int kind = request.kind;
    const bool change = kind == 7 || kind == 8;
    std::optional<BudgetCodes> codes;
    if (change && request.newLine) {
        // Asked before anything is appended, so cancelling here leaves the dataset untouched.
        codes = AskBudgetLine(podaci, parent);
        if (!codes)
            return false;
    }
    // An insert or edit the opener has already begun is continued, not started again.
    if (!IsBeingEdited(lines)) {
        if (request.newLine) {
            lines.append();
            if (codes) {
                // The codes go into the record because the dialog shows these four boxes disabled
                // for kinds 7 and 8; the user could not enter them there.
                lines.field(u"strProgram_Sifra"_s).setValue(codes->program);
                lines.field(u"FK"_s).setValue(codes->fk);
                lines.field(u"PASifra"_s).setValue(codes->activity);
                lines.field(u"SP"_s).setValue(codes->project);
            }
        } else {
            lines.edit();
        }
    }
    // `existing` is true only for a current line of kind 7 or 8, which locks its number, account
    // and source.
    TfZahtevi_UnosStavke dialog(podaci, kind, lines, change && !request.newLine, parent);
    ui::centerOnScreen(&dialog);
    return ui::prompter().modalForm(u"TfZahtevi_UnosStavke"_s + QString::number(kind),
                                    [&dialog] { return dialog.exec(); })
        == QDialog::Accepted;
}

bool showRequestLine(shell::TPodaciF& podaci, QWidget* parent, const LineDialogRequest& request)
{
    db::Dataset& lines = *request.lines;
    if (request.newLine && !IsBeingEdited(lines))
        lines.append();
    TUnosStavkeF dialog(podaci, {request.kind, request.draft}, lines, parent);
    // An existing change line keeps its classification, matching the lock in the other dialog.
    if (!request.newLine && (request.kind == 7 || request.kind == 8))
        dialog.lockClassification();
    dialog.ConfigureLine();
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TUnosStavkeF"_s, [&dialog] { return dialog.exec(); });
    return dialog.saved();
}

} // namespace

bool ShowLineDialog(shell::TPodaciF& podaci, QWidget* parent, const LineDialogRequest& request)
{
    if (!request.lines || request.kind < 1 || request.kind > 8)
        throw std::invalid_argument("ShowLineDialog: a request kind 1 to 8 with its lines dataset");
    if (request.kind == 4)
        return showCancellation(podaci, parent, request);
    const bool ownDialog = request.kind == 2 || request.kind == 3 || request.kind == 5 || request.kind == 7
        || request.kind == 8;
    // Kind 5 gets its own dialog under ProgramBudget and the general one under another edition;
    // kinds 1 and 6 use the general one in both cases.
    if (ownDialog && BudgetEdition(podaci) == core::Edition::ProgramBudget)
        return showKindDialog(podaci, parent, request);
    return showRequestLine(podaci, parent, request);
}

std::optional<BudgetCodes> AskProgramClassification(shell::TPodaciF& podaci, QWidget* parent)
{
    return AskBudgetLine(podaci, parent);
}

} // namespace requests
