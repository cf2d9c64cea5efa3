#include "invoices/PaymentRequests.h"

#include "invoices/CommitmentStep.h"
#include "invoices/InvoiceContext.h"
#include "invoices/PaymentRequestRefusal.h"
#include "invoices/Remainders.h"
#include "invoices/RequestWriters.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/lists/CommandRows.h"
#include "requests/posting/KonPlF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

/// Whom the payment's requests pay: the supplier of its document, at the
/// account the document names.
requests::GeneratedPayee supplierOf(const PaymentRow& p)
{
    const QString document = p.advance ? u"računu za avans"_s : u"ulaznom računu"_s;
    return {p.partner, p.partnerAccount, u"dobavljač"_s, u"„Dobavljač:” na "_s + document,
            u"„Račun dobavljača:” na "_s + document};
}

/// The payments of the form's mode.
db::Dataset* paymentsOf(const InvoiceContext& context)
{
    return context.podaci.dataset(context.advances() ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
}

/// The key of the current payment; nothing without one.
std::optional<qint64> currentPayment(const InvoiceContext& context)
{
    db::Dataset* payments = paymentsOf(context);
    if (!payments || !payments->active() || payments->isEmpty())
        return std::nullopt;
    const db::Field& key = payments->field(u"Record"_s);
    return key.isNull() ? std::nullopt : std::optional<qint64>(key.asInteger());
}

bool optionSet(shell::TPodaciF& podaci, const QString& name)
{
    db::Dataset* options = podaci.MyOpcije;
    if (!options || !options->active() || options->isEmpty())
        return false;
    const db::Field* f = options->findField(name);
    return f && !f->isNull() && f->asInteger() == 1;
}

std::optional<RequestChoice> askRequest(const InvoiceContext& context, const PaymentRow& payment, bool nextYear)
{
    shell::TPodaciF& podaci = context.podaci;
    requests::TKonPlF& d = KeptChooser(podaci, context.parent, InvoiceChooser::Request);
    {
        // Everything the dialog shows is set again, and the request list is
        // read once, below, for this payment's invoice and date.
        const QSignalBlocker quietDate(d.DateTimePicker2);
        const QSignalBlocker quietYears(d.ComboBox5);
        const QSignalBlocker quietOrderYears(d.ComboBox6);
        d.NumberCheckMode = 2;
        if (nextYear) {
            FillTargetYears(podaci, *d.ComboBox5);
            FillTargetYears(podaci, *d.ComboBox6);
        } else {
            d.ComboBox5->clear();
            d.ComboBox6->clear();
        }
        d.ComboBox5->setVisible(nextYear);
        d.ComboBox6->setVisible(nextYear);
        d.DateTimePicker2->setDate(payment.date);
        d.ChooserMode = context.advances() ? u"SPOAvans"_s : u"SPORacun"_s;
        d.InvoiceKey = payment.document;
        d.setWindowTitle(u"Izbor zahteva za placanje sa preuzetom obavezom"_s);
        d.SuppressPreviewOnce = true;
        d.GroupBox2->setVisible(true);
        d.GroupBox1->setVisible(false);
        d.Label2->setVisible(false);
        d.DateTimePicker1->setVisible(false);
        d.DateTimePicker2->setEnabled(false);
        d.BitBtn2->setVisible(false);
        d.Edit3->clear();
        d.Edit3->setVisible(true);
        d.DateTimePicker2Change();
    }
    if (d.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    RequestChoice choice;
    choice.existing = d.RadioButton4->isChecked() && d.ComboBox4->count() > 0;
    if (choice.existing) {
        const QString entry = d.ComboBox4->currentText();
        choice.number = entry.section(u" @"_s, 0, 0).trimmed();
        choice.header = requests::TKonPlF::RecordOf(entry);
    }
    choice.typedNumber = d.Edit3->text();
    if (nextYear)
        choice.year = d.ComboBox5->currentText();
    return choice;
}

/// The target of rows written into the year `year` (next-year mode) or the
/// active year.
RequestTarget targetOf(shell::TPodaciF& podaci, bool nextYear, const QString& year, const QDate& commitmentDate)
{
    const bool otherYear = nextYear && !year.isEmpty();
    return RequestTarget{podaci,
                         otherYear ? FirmYearDatabase(podaci, year) : QString(),
                         nextYear,
                         requests::BudgetEdition(podaci) == core::Edition::Standard,
                         commitmentDate,
                         otherYear ? year.toInt() : 0};
}

/// The marks the command has set in `payment`, as assignments to its row
/// `p`: its request and the year whose database holds it (none: the active
/// year's), whatever year an earlier request of the payment was in.
QString marksOf(const PaymentRow& p, const QString& year)
{
    return u"p.ObavezaBroj="_s + db::sql::text(p.commitmentNumber) + u", p.ObBrojStavka="_s
        + db::sql::text(p.commitmentLine) + u", p.ZahtevBroj="_s + db::sql::text(p.requestNumber)
        + u", p.zahtevTabela='', p.god="_s + (year.isEmpty() ? u"NULL"_s : db::sql::integer(year.toLongLong()));
}

/// Whether the payment `now` is the one whose budget line was locked and
/// whose commitment line was looked for as `checked`: the same amount, dates
/// and budget codes.
bool sameForBudget(const PaymentRow& checked, const PaymentRow& now)
{
    return checked.amount == now.amount && checked.date == now.date && checked.ek == now.ek && checked.fk == now.fk
        && checked.izf == now.izf && checked.pif == now.pif && checked.pek == now.pek
        && checked.program == now.program && checked.activity == now.activity && checked.sp == now.sp;
}

/// Change notes of the request datasets whose rows the command wrote, by one statement.
void noteInserts(shell::TPodaciF& podaci, bool advances, const QStringList& datasets)
{
    std::vector<db::Dataset*> written;
    for (const QString& name : datasets)
        if (db::Dataset* d = podaci.dataset(name))
            written.push_back(d);
    podaci.WriteRefreshNotes(written, shell::ChangeNote, u"insert"_s,
                             advances ? u"racuni za date avanse"_s : u"ulazni racuni"_s, 1);
}

} // namespace

std::optional<WrittenPaymentRequest> WritePaymentRequest(shell::TPodaciF& podaci, qint64 record,
                                                         const CommitmentChoice& commitment,
                                                         const RequestChoice& request, bool nextYear,
                                                         bool singleCommitment, const PaymentRow* seen,
                                                         const CommitmentPlan* seenPlan)
{
    db::Connection& c = podaci.budzet;
    const RequestTarget commitmentTarget = targetOf(podaci, nextYear, commitment.year, commitment.date);
    const RequestTarget requestTarget = targetOf(podaci, nextYear, request.year, commitment.date);

    // The series of new numbers stay locked until the commit, the
    // commitments' always before the requests', and are given back with
    // the budget and commitment lines' in one statement. The budget line of
    // the payment as it was seen before the dialogs (or read just now) is
    // locked by the same statement, before any row: the check under the
    // payment's row lock below weighs it there. So is the commitment line
    // the payment was planned to draw on, which the transaction below would
    // otherwise lock by a statement of its own.
    requests::BudgetLineHold held(podaci);
    QList<std::pair<QString, QString>> locks;
    // An advance's payments first, as its payments and its carry-over take
    // them: a carry-over either copies this payment with its request, or
    // is seen below by the refusal of an advance carried meanwhile.
    const std::optional<PaymentRow> shown = seen ? std::optional<PaymentRow>(*seen) : ReadPaymentRow(c, record, false);
    if (!shown)
        return std::nullopt;
    if (shown->advance)
        locks.append({PaymentLockName(DocumentKind::Advance, shown->document), QString()});
    if (commitment.newCommitment && !singleCommitment)
        locks << RequestSeriesLock(commitmentTarget, u"priloggla5"_s);
    if (!request.existing)
        locks << RequestSeriesLock(requestTarget, u"priloggla"_s);
    locks.append({PaymentBudgetLineLock(podaci, *shown), commitmentTarget.database});
    if (seen && seenPlan
        && (seenPlan->kind == CommitmentPlan::Kind::Link || seenPlan->kind == CommitmentPlan::Kind::Grow))
        locks.append({requests::CommitmentLineLockName(seenPlan->number, seenPlan->lineNumber),
                      commitmentTarget.database});
    requests::HoldCommandLocks(podaci, locks);

    std::optional<PaymentRow> payment;
    std::optional<qint64> written;
    CommitmentPlan::Kind planned = CommitmentPlan::Kind::Link;
    bool changed = false;
    QString refusal;
    QString grownNote;
    c.transaction([&] {
        written.reset();
        changed = false;
        refusal.clear();
        grownNote.clear();
        // A new request's number comes with the payment, read under the
        // series' lock taken above.
        // So does the line of a chosen commitment the payment would draw on.
        std::optional<CommitmentLineOf> lineOf;
        if ((singleCommitment || !commitment.newCommitment) && !commitment.number.isEmpty())
            lineOf = CommitmentLineOf{commitmentTarget.database, commitment.number, PaymentLineCodes(*shown)};
        payment = ReadPaymentRow(c, record, true, request.existing ? QString() : requestTarget.table(u"priloggla"_s),
                                 podaci.session().RequestPrefix, lineOf);
        if (!payment) {
            refusal = kPaymentGone;
            return;
        }
        // The budget line locked above is the payment's still, or the
        // command runs again from a fresh read.
        if (!sameForBudget(*shown, *payment)) {
            changed = true;
            return;
        }
        // One payment, one request, whatever year holds it: read under the
        // payment's row lock, and for an advance under its payments' lock,
        // which the carry-over holds while it copies them.
        refusal = PaymentRequestRefusal(podaci, *payment);
        if (!refusal.isEmpty())
            return;
        // The Treasury takes no request without its recipient's account: a
        // supplier or account taken off the document since the check before
        // the dialogs refuses the command after the rollback.
        refusal = requests::MissingPayeesRefusal({supplierOf(*payment)});
        if (!refusal.isEmpty())
            return;
        std::optional<CommitmentPlan> plan = PlanCommitment(commitmentTarget, *payment, commitment, singleCommitment);
        // Another workstation drawing on the same commitment line waits
        // here until this one is committed, and then counts it.
        if (!plan || !HoldPlannedLine(commitmentTarget, *payment, *plan))
            return;
        // The budget line counts what the commitments gain, not the payment
        // request, which draws on its commitment line: a payment drawn on a
        // line as it is weighs nothing, one that grows a line what it grows
        // by, as weighed just now under the line's lock. A refusal is said
        // once the locks are given back.
        if (const core::Money gain = CommitmentGain(*plan, *payment); !gain.isNegative() && !gain.isZero()) {
            PaymentRow weighed = *payment;
            weighed.amount = gain;
            if (!PaymentFitsBudget(commitmentTarget, weighed, commitment.date))
                return;
        }
        // A grown line is written last, by the statement that stores the
        // payment's marks; the request's rows name its commitment and line.
        const bool grow = plan->kind == CommitmentPlan::Kind::Grow;
        if (grow) {
            payment->commitmentNumber = plan->number;
            payment->commitmentLine = plan->lineNumber;
        } else {
            WriteCommitment(commitmentTarget, *payment, commitment, *plan);
        }
        planned = plan->kind;
        // Unsaid when the commitment dialog said the same before it was confirmed.
        if (GrownLineNote(*plan, true) != commitment.shownNote)
            grownNote = GrownLineNote(*plan);
        if (request.existing) {
            WriteRequestLine(requestTarget, *payment, 2, request.header, payment->commitmentNumber,
                             payment->commitmentLine);
            RecomputeRequestTotal(requestTarget, 2, request.header);
            payment->requestNumber = request.number;
            written = request.header;
        } else {
            const WrittenHeader header = WriteRequestHeader(requestTarget, *payment, 2, request.typedNumber);
            WriteRequestLine(requestTarget, *payment, 2, header.record, payment->commitmentNumber,
                             payment->commitmentLine, true);
            written = header.record;
        }
        const QString marks = marksOf(*payment, nextYear ? request.year : QString());
        if (grow)
            WriteCommitment(commitmentTarget, *payment, commitment, *plan, marks);
        else
            c.exec(u"update ulplacanja p set "_s + marks + u" where p.Record="_s + db::sql::integer(payment->record));
    });
    if (changed)
        return WritePaymentRequest(podaci, record, commitment, request, nextYear, singleCommitment, nullptr);
    // Said, as every refusal under the locks, once `held` gives them back.
    if (!refusal.isEmpty())
        ui::showAfterUnit(refusal);
    if (!written)
        return std::nullopt;
    // A grown line that ends below its amount released the rest of the
    // clerk's commitment. The commitment dialog said so before it was
    // confirmed; what it did not say as it came out (the line or its
    // requests changed meanwhile, or no dialog was shown) is said once the
    // command is done.
    if (!grownNote.isEmpty())
        ui::showAfterUnit(grownNote);
    return WrittenPaymentRequest{planned, *written};
}

void GeneratePaymentRequest(const InvoiceContext& context)
{
    shell::TPodaciF& podaci = context.podaci;
    db::Dataset* payments = paymentsOf(context);
    const std::optional<qint64> record = currentPayment(context);
    if (!record)
        return;
    db::Connection& c = podaci.budzet;
    // The payment as it is now: one that has its request already is refused
    // before any dialog. The commitment step remembers in it the line of a
    // chosen commitment that matches it.
    std::optional<PaymentRow> payment = ReadPaymentRow(c, *record, false);
    if (!payment)
        return;
    if (const QString refusal = PaymentRequestRefusal(podaci, *payment); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!requests::PayeesComplete({supplierOf(*payment)}))
        return;
    const bool nextYear = optionSet(podaci, u"UlRacNY"_s);
    const bool singleCommitment = optionSet(podaci, u"POJedinstven"_s);

    const std::optional<CommitmentChoice> commitment = AskCommitment(
        podaci, context.parent, nextYear, payment->documentCommitment, [&](const CommitmentChoice& choice) {
            return GrownLineNoteOfChoice(targetOf(podaci, nextYear, choice.year, choice.date), *payment, choice,
                                         singleCommitment);
        });
    if (!commitment)
        return;
    // A payment that cannot be tied to the chosen commitment is refused
    // before the request is chosen.
    const std::optional<CommitmentPlan> plan =
        PlanCommitment(targetOf(podaci, nextYear, commitment->year, commitment->date), *payment, *commitment,
                       singleCommitment);
    if (!plan)
        return;
    const std::optional<RequestChoice> request = askRequest(context, *payment, nextYear);
    if (!request)
        return;
    const std::optional<WrittenPaymentRequest> written =
        WritePaymentRequest(podaci, *record, *commitment, *request, nextYear, singleCommitment, &*payment, &*plan);
    if (!written)
        return;
    QStringList notes{u"MyPrilogGla"_s, u"MyPrilogStavke"_s};
    if (written->kind != CommitmentPlan::Kind::Link)
        notes << u"MyPrilogGla5"_s << u"MyPrilogStavke5"_s;
    noteInserts(podaci, context.advances(), notes);
    // Only the payment's row and the request's header changed: the lists,
    // which grow with the year, are not read again.
    if (payments->active())
        payments->refreshRow(*record);
    db::Dataset* headers = podaci.dataset(u"MyPrilogGla"_s);
    if (!headers || !headers->active())
        return;
    // A request written into another year's database has a key of that year.
    if (nextYear && !request->year.isEmpty())
        podaci.RefreshKeepPosition(*headers);
    else
        headers->refreshRow(written->header);
}

} // namespace invoices
