/*
 * Runs the invoice form's commands for posting and unposting payments and documents and for
 * removing a payment's request, putting the dialogs around the units that do the database work. A
 * command takes the record number of the form's current row, stops on a refusal, collects the
 * user's consent or choices, and only then calls its unit through `run`. When the unit succeeds,
 * change notes are written for the affected datasets and the form's datasets are read again; after
 * a refusal, a cancel or an error neither happens. `InvoiceContext` carries the shared state, and
 * its `advances()` switches datasets, texts and chooser modes between invoices and advances.
 */
#include "invoices/InvoicePostings.h"

#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/InvoicePostingUnits.h"
#include "invoices/Remainders.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/KonPlF.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestKinds.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

/// The current row's dataset: the payments or the documents of the form's mode.
db::Dataset* payments(const InvoiceContext& c)
{
    return c.podaci.dataset(c.advances() ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
}

// Picks by the same mode switch as `payments`, so a payment and its document come from the
// matching pair of datasets.
db::Dataset* documents(const InvoiceContext& c)
{
    return c.podaci.dataset(c.advances() ? u"UlPredracun"_s : u"UlRacun"_s);
}

// A missing, closed or empty dataset all count as having no row, so callers can test once before
// they read fields.
bool hasRow(const db::Dataset* ds)
{
    return ds && ds->active() && !ds->isEmpty();
}

// Gives 0 when there is no current row; `PostDocument` passes that on as the payment number of a
// document without payments.
qint64 recordOf(const db::Dataset* ds)
{
    return hasRow(ds) ? db::currentFieldText(ds, u"Record"_s).toLongLong() : 0;
}

void changeNote(shell::TPodaciF& podaci, const QString& dataset, const QString& operation, const QString& about)
{
    // A dataset that is not there is skipped silently: the note is left out, and the command goes
    // on.
    if (db::Dataset* ds = podaci.dataset(dataset))
        podaci.WriteRefreshNote(*ds, shell::ChangeNote, operation, about, 1);
}

/// Runs a unit of work and shows what stopped it; true when it ran.
template <typename Work>
bool run(Work&& work)
{
    // Only these two exception types end here; anything else passes through to the caller. Both
    // give false, which makes the commands return before their notes and refresh.
    try {
        work();
        return true;
    } catch (const InvoicePostingRefused& e) {
        ui::showMessage(e.text);
    } catch (const db::DbError& e) {
        ui::prompter().message(e.message(), ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
    }
    return false;
}

// True means that the command must stop, the reason having been shown. Callers write `refused(...)
// || !confirmed()`, so the short circuit keeps the question from appearing after a refusal.
bool refused(const QString& refusal)
{
    if (refusal.isEmpty())
        return false;
    ui::showMessage(refusal);
    return true;
}

/// A payment posted before its document closes what the document's own
/// posting has not yet booked (an invoice's accrued expense, an advance's
/// claim): said, and posted only when the user still wants it. The extended
/// scheme's advance has no posting of its own: its payment books it.
bool documentPostedOrAccepted(const InvoiceContext& c)
{
    if (c.advances() && ReadInvoicePostingOptions(c.podaci).extended)
        return true;
    // The mark is read from the table, not from the loaded row, so a posting made since the form
    // was loaded is taken into account. `ifnull` turns a document never posted into 0, the same as
    // an explicit 0; any other number counts as posted and skips the question.
    const qint64 document = recordOf(documents(c));
    c.podaci.budzet.ensureConnected();
    const bool posted = c.podaci.budzet
                            .scalar(u"select ifnull(FinBroj, 0) from "_s
                                    + DocumentTable(c.advances() ? DocumentKind::Advance : DocumentKind::Invoice)
                                    + u" where Record="_s + db::sql::integer(document))
                            .toLongLong()
        != 0;
    if (posted)
        return true;
    const QString what = c.advances() ? u"Račun za dati avans"_s : u"Račun"_s;
    // The button and its page, as the form names them.
    const QString command = c.advances() ? u"\"Knjiženje avansa\" na strani \"Knjiženje avansa\""_s
                                         : u"\"Knjiženje racuna\" na strani \"Knjizenje racuna\""_s;
    // Only an explicit Yes lets the payment through; every other answer ends the command before
    // the order chooser opens.
    return ui::prompter().message(what + u" ovog plaćanja još nije proknjižen ("_s + command
                                      + u"). Plaćanje proknjiženo pre njega "
                                        "zatvara ono što on tek treba da proknjiži (konto 131211 za račun), pa to "
                                        "ostaje u minusu dok se i on ne proknjiži.\r\nDa li ipak želite da "
                                        "proknjižite plaćanje?"_s,
                                  ui::kApplicationTitle, ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Button::Yes;
}

bool confirmed()
{
    // 6 is the code of the Yes answer; any other result cancels the command.
    return shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) == 6;
}

/// The form's datasets after a unit changed their rows behind them: the
/// current document again from the database, the current payment (a
/// payment's command) or the document's payments (a document's), the
/// remainders, and the postings view of the current row (closed and opened).
void refreshAfter(const InvoiceContext& c, const QString& postingsView, bool paymentCommand)
{
    // The current rows are re-read because the units write to the tables directly and the open
    // datasets still hold the old values. The `active()` test leaves closed datasets closed.
    if (db::Dataset* ds = documents(c); ds && ds->active())
        RefreshCurrentDocument(c.podaci, *ds);
    if (db::Dataset* ds = payments(c); ds && ds->active()) {
        // A payment's command changes one payment, so re-reading that row is enough. A document's
        // command reloads the whole payment list and keeps the position.
        if (paymentCommand)
            RefreshCurrentDocument(c.podaci, *ds);
        else
            c.podaci.RefreshKeepPosition(*ds);
    }
    if (c.advances())
        RecomputeAdvanceBalance(c.podaci);
    else
        RecomputeInvoiceBalance(c.podaci);
    // Reopening runs the view's query again, which brings in lines that were added or drops those
    // removed. A view that was not open stays closed.
    if (db::Dataset* view = c.podaci.dataset(postingsView); view && view->active()) {
        view->close();
        view->open();
    }
}

QString paymentsPostingsView(const InvoiceContext& c)
{
    return c.advances() ? u"KnjPlacanjeAv"_s : u"KnjPlacanjeRac"_s;
}

QString noteText(const InvoiceContext& c)
{
    return c.advances() ? u"racuni za date avanse"_s : u"ulazni racuni"_s;
}

/// The change notes of a payment's posting or its undo: the journals
/// (`operation`) and the payment's request headers ("edit", `requestText`).
void paymentNotes(const InvoiceContext& c, const db::Dataset& payment, const QString& operation,
                  const QString& requestText)
{
    changeNote(c.podaci, u"MyFinDokum"_s, operation, noteText(c));
    changeNote(c.podaci, u"MyFinStavke"_s, operation, noteText(c));
    // The request table is chosen by the payment's own mark: "1" after trimming means
    // `MyPrilogGla1`, and any other value, empty included, means `MyPrilogGla`.
    const bool withoutCommitment = db::currentFieldText(&payment, u"zahtevTabela"_s).trimmed() == u"1"_s;
    changeNote(c.podaci, withoutCommitment ? u"MyPrilogGla1"_s : u"MyPrilogGla"_s, u"edit"_s, requestText);
}

/// The chooser's answer: a new order of its date, or the chosen one.
OrderChoice choiceOf(const requests::TKonPlF& chooser)
{
    // The date is always filled in. With the second radio button on but nothing in its list,
    // `existing` stays empty and the result is a new order of that date.
    OrderChoice choice{chooser.DateTimePicker1->date(), std::nullopt};
    if (chooser.RadioButton2->isChecked() && !chooser.ComboBox2->currentText().isEmpty())
        choice.existing = requests::TKonPlF::OrderNumberOf(chooser.ComboBox2->currentText());
    return choice;
}

/// Offers the sources of financing in the chooser's list (option
/// `knjObrSifre`): their codes in the list's order, the first chosen.
void offerSources(shell::TPodaciF& podaci, requests::TKonPlF& chooser)
{
    // Cleared first so that the list holds only source codes, whatever the chooser had put there.
    chooser.ComboBox7->clear();
    if (db::Dataset* sources = podaci.dataset(u"MyIzvoriFinan"_s)) {
        podaci.RefreshIfChanged(*sources, u"Sifrarnik='Izvori finansiranja'"_s);
        // The loop moves the dataset's own cursor and leaves it past the last row.
        for (sources->first(); !sources->eof(); sources->next())
            chooser.ComboBox7->addItem(sources->field(u"Sifra"_s).asString());
    } else {
        // Without the dataset the same codes come straight from the table, ordered by `Record`.
        podaci.budzet.ensureConnected();
        for (const auto& row : podaci.budzet
                                   .query(u"select Sifra from sifrarnicistalni where Sifrarnik='Izvori finansiranja' "
                                          "order by Record"_s)
                                   .rows)
            chooser.ComboBox7->addItem(row[0].toString());
    }
    // With no codes there is nothing to select, so the text read later is empty and the posting
    // gets an empty source.
    if (chooser.ComboBox7->count() > 0)
        chooser.ComboBox7->setCurrentIndex(0);
    chooser.Label1->setText(u"Izv.fin.:"_s);
    chooser.Label1->setVisible(true);
    chooser.ComboBox7->setVisible(true);
}

/// The program-budget edition's classification dialog, started from the
/// invoice's current payment; nullopt when the user cancelled.
std::optional<requests::PostingParameters> askClassification(const InvoiceContext& c)
{
    // The current payment only supplies starting values; without one the dialog opens with the
    // defaults of `PostingParameters`.
    requests::PostingParameters start;
    const db::Dataset* p = payments(c);
    if (hasRow(p)) {
        const auto text = [p](const QString& f) { return db::currentFieldText(p, f); };
        start.indirectUser = text(u"IK"_s);
        start.source = text(u"IzF"_s);
        start.subSource = text(u"PIF"_s);
        start.subAccount = text(u"PEK"_s);
        // These four values are matched by position, so their order has to follow the member order
        // of `codes`.
        start.codes = {text(u"FK"_s), text(u"strProgram_Sifra"_s), text(u"strPASifra"_s), text(u"SP"_s)};
    }
    return requests::AskPostingParameters(c.podaci, c.parent, requests::kInvoicePostingMode, start);
}

} // namespace

void RefreshCurrentDocument(shell::TPodaciF& podaci, db::Dataset& documents)
{
    // Without a row or a key field a single row cannot be addressed, so the whole dataset is
    // refreshed instead. Otherwise only the row with the current key is read again. Despite its
    // name it also serves the payments dataset.
    if (documents.isEmpty() || documents.keyField().isEmpty()) {
        podaci.RefreshKeepPosition(documents);
        return;
    }
    documents.refreshRow(documents.field(documents.keyField()).value());
}

void PostPaymentRequests(const InvoiceContext& c)
{
    db::Dataset* ds = payments(c);
    if (!hasRow(ds))
        return;
    // Taken before any dialog opens, so the checks, the choice and the unit all concern the same
    // payment.
    const qint64 record = recordOf(ds);
    if (refused(PaymentPostingRefusal(c.podaci, record)))
        return;
    if (!documentPostedOrAccepted(c))
        return;
    requests::TKonPlF chooser(c.podaci, c.parent);
    const QString year = db::currentFieldText(ds, u"god"_s);
    // An empty or "0" year falls back to the active one: `god` 2025 offers "2025", while `god` 0
    // in active year 2024 offers "2024".
    if (ReadInvoicePostingOptions(c.podaci).nextYear) {
        // The posting goes into the year recorded on the payment.
        const QString target = year.isEmpty() || year == u"0"_s ? QString::number(c.podaci.session().ActiveYear)
                                                                : year;
        chooser.ComboBox6->addItem(target);
        chooser.InvoicePaymentYear = target;
    }
    chooser.InvoiceKey = recordOf(documents(c));
    chooser.DateTimePicker1->setDate(requests::Today(c.podaci));
    chooser.ChooserMode = c.advances() ? u"avans"_s : u"racun"_s;
    // Called by hand after the year, key, date and mode are set, so the chooser's date handler
    // runs with all of them in place before the dialog is shown.
    chooser.DateTimePicker1Change();
    if (chooser.ShowModal() != QDialog::Accepted)
        return;
    const OrderChoice choice = choiceOf(chooser);
    if (!run([&] { PostPayment(c.podaci, record, choice); }))
        return;
    paymentNotes(c, *ds, u"insert"_s, noteText(c));
    refreshAfter(c, paymentsPostingsView(c), true);
}

void UnpostPaymentRequests(const InvoiceContext& c)
{
    db::Dataset* ds = payments(c);
    if (!hasRow(ds))
        return;
    const qint64 record = recordOf(ds);
    if (refused(PaymentUnpostingRefusal(c.podaci, record)) || !confirmed())
        return;
    if (!run([&] { UnpostPayment(c.podaci, record); }))
        return;
    paymentNotes(c, *ds, u"delete"_s, u"racuni za date avanse"_s);
    refreshAfter(c, paymentsPostingsView(c), true);
}

void DeletePaymentRequest(const InvoiceContext& c)
{
    db::Dataset* ds = payments(c);
    if (!hasRow(ds))
        return;
    const qint64 record = recordOf(ds);
    if (refused(RequestRemovalRefusal(c.podaci, record)) || !confirmed())
        return;
    // Both facts are read before the unit runs, because removing the request clears the payment's
    // links, and they decide afterwards which datasets get notes.
    const bool withoutCommitment = db::currentFieldText(ds, u"zahtevTabela"_s).trimmed() == u"1"_s;
    // With a single shared commitment the unit leaves the commitment alone, so no note is due for
    // it; the same holds when the payment has no commitment number.
    const bool commitment = !ReadInvoicePostingOptions(c.podaci).singleCommitment
        && !db::currentFieldText(ds, u"ObavezaBroj"_s).trimmed().isEmpty();
    if (!run([&] { RemovePaymentRequest(c.podaci, record); }))
        return;
    // Kind 1 is the request without a commitment and kind 2 the one with it; kind 5 below is the
    // commitment itself.
    const requests::RequestKind& kind = requests::Kind(withoutCommitment ? 1 : 2);
    changeNote(c.podaci, kind.headerDataset, u"delete"_s, u"racuni za date avanse"_s);
    changeNote(c.podaci, kind.lineDataset, u"delete"_s, u"racuni za date avanse"_s);
    if (commitment) {
        changeNote(c.podaci, requests::Kind(5).headerDataset, u"delete"_s, u"racuni za date avanse"_s);
        changeNote(c.podaci, requests::Kind(5).lineDataset, u"delete"_s, u"racuni za date avanse"_s);
    }
    refreshAfter(c, paymentsPostingsView(c), true);
}

void PostDocument(const InvoiceContext& c)
{
    db::Dataset* ds = documents(c);
    if (!hasRow(ds))
        return;
    const bool advance = c.advances();
    const qint64 record = recordOf(ds);
    if (refused(DocumentPostingRefusal(c.podaci, advance, record)))
        return;
    const InvoicePostingOptions options = ReadInvoicePostingOptions(c.podaci);
    const bool standardEdition = requests::RequestEditionOf(c.podaci) == core::Edition::Standard;
    // Filled in one of three ways: an invoice outside the standard edition takes the codes from
    // the dialog, a standard one takes the firm's codes with fixed zeros, and an advance keeps
    // `full` false and carries at most a source.
    DocumentClassification classification;
    if (!advance && !standardEdition) {
        // Asked before the order chooser, so cancelling here ends the command with nothing
        // written.
        const std::optional<requests::PostingParameters> chosen = askClassification(c);
        if (!chosen)
            return;
        classification.full = true;
        classification.directUser = db::currentFieldText(c.podaci.MyAktFirma, u"SifraDir"_s);
        classification.indirectUser = chosen->indirectUser;
        classification.source = chosen->source;
        classification.subSource = chosen->subSource;
        classification.subAccount = chosen->subAccount;
        classification.fk = chosen->codes.fk;
        classification.program = chosen->codes.program;
        classification.activity = chosen->codes.activity;
        classification.project = chosen->codes.project;
        classification.realEstate = db::currentFieldText(payments(c), u"strNepokr_Sifra"_s);
    } else if (!advance) {
        // The standard edition books an invoice under the firm's codes.
        classification.full = true;
        classification.directUser = db::currentFieldText(c.podaci.MyAktFirma, u"SifraDir"_s);
        classification.indirectUser = u"0000"_s;
        classification.fk = db::currentFieldText(c.podaci.MyAktFirma, u"FK"_s);
        classification.subAccount = u"00"_s;
        classification.project = u"000000"_s;
        classification.subSource = u"00"_s;
    }
    requests::TKonPlF chooser(c.podaci, c.parent);
    chooser.DateTimePicker1->setDate(requests::Today(c.podaci));
    chooser.ChooserMode = advance ? u"ulavans"_s : u"ulracun"_s;
    chooser.Label2->setText(u"Datum obaveze:"_s);
    chooser.DateTimePicker1Change();
    // An invoice outside the standard edition already has its source from the classification
    // dialog, so the list is not offered for it even when the option is on.
    const bool sourceInChooser = options.sourceOnPosting && (advance || standardEdition);
    if (sourceInChooser)
        offerSources(c.podaci, chooser);
    if (chooser.ShowModal() != QDialog::Accepted)
        return;
    // The condition protects the source chosen in the classification dialog from being
    // overwritten. For the other cases the source is the listed code, or empty when the option is
    // off.
    if (advance || standardEdition)
        classification.source = sourceInChooser ? chooser.ComboBox7->currentText() : QString();
    const OrderChoice choice = choiceOf(chooser);
    const qint64 payment = recordOf(payments(c));
    // The unit shares its name with this function; the longer argument list selects it.
    if (!run([&] { invoices::PostDocument(c.podaci, advance, record, choice, classification, payment); }))
        return;
    changeNote(c.podaci, u"MyFinDokum"_s, u"insert"_s, u"ulazni racuni"_s);
    changeNote(c.podaci, u"MyFinStavke"_s, u"insert"_s, u"ulazni racuni"_s);
    // The last argument is false because a document was posted, so all its payments are reloaded,
    // not just the current one.
    refreshAfter(c, advance ? u"knjAvans"_s : u"KnjRacun"_s, false);
}

void UnpostDocument(const InvoiceContext& c)
{
    db::Dataset* ds = documents(c);
    if (!hasRow(ds))
        return;
    const bool advance = c.advances();
    const qint64 record = recordOf(ds);
    // The refusal is checked before the question, and the unit checks the stored row again under
    // its lock, so a change made while the question is open is still caught.
    if (refused(DocumentUnpostingRefusal(c.podaci, advance, record)) || !confirmed())
        return;
    if (!run([&] { invoices::UnpostDocument(c.podaci, advance, record); }))
        return;
    const QString about = advance ? u"ulazni avansi"_s : u"ulazni racuni"_s;
    changeNote(c.podaci, u"MyFinDokum"_s, u"delete"_s, about);
    changeNote(c.podaci, u"MyFinStavke"_s, u"delete"_s, about);
    refreshAfter(c, advance ? u"knjAvans"_s : u"KnjRacun"_s, false);
}

} // namespace invoices
