/*
 * Runs the window that shows, creates, deletes and prints one year-closing or opening-balance
 * journal. OpenYearClosingList writes the document code, book and edition into the TTabelaF form,
 * and the button actions read them back from there instead of taking a ClosingList. The lines come
 * from one of two shared queries, pointed at the code and book before each opening. After a
 * successful create or delete the book's ledger datasets are refreshed and the list is reopened,
 * so both show the new state.
 */
#include "budget/YearClosingList.h"

#include "budget/TabelaF.h"
#include "ledger/ClosingLines.h"
#include "ledger/YearClosing.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/posting/PostingCommands.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "treasury/DocumentPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace budget {

using namespace Qt::StringLiterals;

namespace {

// The opening balance 110X3 has a query of its own; the other codes share QZatv, so what that
// query shows depends on the code and book last given to it.
db::QueryDataset& linesOf(shell::TPodaciF& podaci, const QString& code)
{
    auto* q = qobject_cast<db::QueryDataset*>(
        podaci.dataset(code == u"110X3"_s ? u"QPocStanje"_s : u"QZatv"_s));
    return *q;
}

void reopen(shell::TPodaciF& podaci, const QString& code, const QString& book)
{
    // SetClosingLines has to come before open: the query is shared, and without it the lines of
    // the journal chosen earlier could appear.
    db::QueryDataset& q = linesOf(podaci, code);
    ledger::SetClosingLines(q, code, book);
    q.open();
}

// The journals of the book as the ledger windows show them.
void refreshBook(shell::TPodaciF& podaci, const QString& book)
{
    const bool general = book == u"Glavna"_s;
    for (const QString& name : general ? QStringList{u"MyFinDokumGlavna"_s, u"myFinStavkeGlavna"_s}
                                       : QStringList{u"MyFinDokum"_s, u"MyFinStavke"_s}) {
        // Datasets that are not active are skipped, so a refresh never opens a journal that no
        // window has asked for.
        db::Dataset* d = podaci.dataset(name);
        if (d && d->active())
            podaci.RefreshKeepPosition(*d);
    }
}

} // namespace

QString ClosingListHint(const ClosingList& list)
{
    // The genitive form fits each sentence below: 103X3 of Glavna reads "zatvaranja godine glavne
    // knjige (103X3)". A code outside the four leaves `what` empty, and only the general closing
    // sentence remains.
    const QString book = list.book == u"Glavna"_s ? u"glavne knjige"_s : u"pomoćne knjige"_s;
    QString what;
    if (list.code == u"101X3"_s)
        what = u"\"Kreiraj\" pravi prvi nalog zatvaranja godine "_s + book
            + u" (101X3): salda konta klasa 4, 5, 7 i 8 zatvara na račun rezultata 321111, a njega na 321121 (višak "
              "prihoda) ili 321122 (manjak prihoda). Pravi se kada su sva knjiženja godine završena; posle njega "
              "slede \"Zatvaranje konta klase 5,6,8,9\", pa \"Zatvaranje konta klase 0,1,2,3\"."_s;
    else if (list.code == u"102X3"_s)
        what = u"\"Kreiraj\" pravi drugi nalog zatvaranja godine "_s + book
            + u" (102X3): zatvara salda konta klasa 6 i 9. Pravi se posle \"Zatvaranje konta klase 4,7\"."_s;
    else if (list.code == u"103X3"_s)
        what = u"\"Kreiraj\" pravi poslednji nalog zatvaranja godine "_s + book
            + u" (103X3): zatvara salda konta klasa 0, 1, 2 i 3, iz kojih sledeća godina otvara početno stanje; "
              "posle njega se knjiga ove godine više ne menja. Pravi se posle \"Zatvaranje konta klase "
              "5,6,8,9\"."_s;
    else if (list.code == u"110X3"_s)
        what = u"\"Kreiraj\" pravi nalog početnog stanja "_s + book
            + u" ove godine (110X3) iz naloga zatvaranja klasa 0, 1, 2 i 3 prethodne godine."_s;
    return what + u" Lista prikazuje stavke napravljenog naloga; \"Obriši\" ga briše, \"Ispis\" otvara njegove "
                  "naloge za štampu, \"Povratak\" (ili Esc) zatvara prozor."_s;
}

void OpenYearClosingList(shell::TPodaciF& podaci, QWidget* parent, core::Edition edition, const ClosingList& list)
{
    auto* form = new TTabelaF(podaci, parent);
    // The create, delete and print actions work from these form fields, so they are set before the
    // window is shown.
    form->ClosingDocumentCode = list.code;
    form->ClosingBook = list.book;
    form->Edition = edition;
    form->Panel2->show();
    form->ComboBox1->hide();
    form->DBNavigator1->hide();
    form->Button1->show();
    form->Button2->show();
    form->Button3->show();
    form->CheckBox1->setVisible(list.byProgramOffered);
    form->CheckBox1->setChecked(false);
    form->ButtonPovratak->show();
    form->LabelHint->setText(ClosingListHint(list));
    form->LabelHint->show();
    reopen(podaci, list.code, list.book);
    form->setDataSource(&linesOf(podaci, list.code));
    ShowAsDialog(form, list.caption, 517, 500);
}

void CreateClosingJournal(TTabelaF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    const QString code = form.ClosingDocumentCode;
    const QString book = form.ClosingBook;
    // A hidden box counts as unticked, so a list that does not offer the program choice never asks
    // for it.
    const bool byProgram = form.CheckBox1->isVisible() && form.CheckBox1->isChecked();
    // The ledger routines get the posting date through this callback, and an empty result tells
    // them that no date was given. For an opening balance the second member of the result comes
    // from the user's answer; for the closing journals it is fixed to true. Both questions have
    // the list window as their parent.
    const ledger::ClosingContext ctx{
        podaci, form.Edition, [&podaci, &form](bool openingBalance) -> std::optional<ledger::ClosingDate> {
            if (openingBalance) {
                const auto answer = requests::AskOpeningBalanceDate(podaci, &form);
                if (!answer)
                    return std::nullopt;
                return ledger::ClosingDate{answer->first, answer->second};
            }
            const std::optional<QDate> date
                = requests::AskDateWithOrderChooser(podaci, &form, u"Datum knjiženja"_s, u"Datum knjiženja"_s);
            if (!date)
                return std::nullopt;
            return ledger::ClosingDate{*date, true};
        }};
    bool created = false;
    QString done;
    {
        // This block ends before the success message, so the busy cursor is gone by the time the
        // user has to answer it.
        ui::BusyCursor busy;
        if (code == u"101X3"_s) {
            created = ledger::CloseYearClasses4578(ctx, book, byProgram);
            done = u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 4,5,7 i 8 - uspešno kreirani."_s;
        } else if (code == u"102X3"_s) {
            created = ledger::CloseYearClasses69(ctx, book, byProgram);
            done = u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 6,9 - uspešno kreirani."_s;
        } else if (code == u"103X3"_s) {
            created = ledger::CloseYearClasses0123(ctx, book, byProgram);
            done = u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 0,1,2,3 - uspešno kreirani."_s;
        } else if (code == u"110X3"_s) {
            created = ledger::CreateOpeningBalanceEntry(ctx, book);
            done = u"Nalog za POČETNO STANJE - uspešno kreiran."_s;
        }
        // When nothing was created, the datasets stay as they are and no success message follows.
        if (created) {
            refreshBook(podaci, book);
            reopen(podaci, code, book);
        }
    }
    if (created)
        ui::showMessage(done);
}

void PrintClosingJournal(TTabelaF& form)
{
    // The posting orders open only when the window has a code and its parent is the main window;
    // the close at the end runs in either case.
    if (!form.ClosingDocumentCode.isEmpty())
        if (auto* main = qobject_cast<shell::TGlavnaF*>(form.parentWidget())) {
            treasury::PostingOrderList list;
            list.book = form.ClosingBook;
            list.documentCode = form.ClosingDocumentCode;
            list.tickOptions = form.ClosingBook == u"Pomocna"_s;
            treasury::OpenPostingOrders(*main, list);
        }
    form.close();
}

void DeleteClosingJournal(TTabelaF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    const QString code = form.ClosingDocumentCode;
    const QString book = form.ClosingBook;
    if (code.isEmpty())
        return;
    QString refusal;
    try {
        // An empty result means the journal was deleted; any other text is the reason for a
        // refusal and is shown as it stands. Refusal and exception both leave early, so the
        // datasets are refreshed only after an actual deletion.
        refusal = ledger::DeleteClosingJournal(podaci, code, book);
    } catch (const std::exception& e) {
        // The server's own words say what stood in the way.
        ui::showMessage(u"Greška pri brisanju naloga: "_s + QString::fromUtf8(e.what())
                        + u"\r\nOperacija otkazana."_s);
        return;
    }
    if (!refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    refreshBook(podaci, book);
    reopen(podaci, code, book);
    ui::showMessage(code == u"110X3"_s ? u"Nalog vezan za početno stanje uspešno obrisan."_s
                                       : u"Nalozi vezani za zatvaranje godine uspešno obrisani."_s);
}

} // namespace budget
