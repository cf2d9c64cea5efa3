#include "invoices/CommitmentStep.h"

#include "invoices/RequestWriters.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/KonPlF.h"
#include "schema/DrawnAmounts.h"
#include "shell/PodaciF.h"
#include "schema/CommitmentLines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

#include <array>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kNoMatchingLine =
    u"Niste izabrali zahtev ili\r\nU izabranom zahtevu za preuzimanje obaveze ne slaže se neki podatak(ekonom "
    u"klas,podek.klas, izvor fin,podizvor fin,šifra projekta).\r\nOperacija otkazana."_s;

/// The first line of commitment `number` in `target` whose budget codes are
/// the payment's: as read with the payment or by an earlier call for the
/// same commitment, else read now and remembered in `p` (the commitment
/// dialog's note and the plan after it read it once).
std::optional<PaymentRow::MatchedLine> matchingLine(const RequestTarget& target, PaymentRow& p, const QString& number)
{
    if (!p.matchedCommitment.isEmpty() && p.matchedCommitment == number && p.matchedDatabase == target.database)
        return p.matchedLine;
    db::Connection& c = target.podaci.budzet;
    c.ensureConnected();
    const db::ResultSet lines =
        c.query(u"select s.Record, s.RedniBroj, g.Record"_s
                + CommitmentLinesMatching(target.database, number, PaymentLineCodes(p))
                + u" limit 1"_s);
    p.matchedCommitment = number;
    p.matchedDatabase = target.database;
    p.matchedLine = lines.empty() ? std::nullopt
                                  : std::optional<PaymentRow::MatchedLine>(PaymentRow::MatchedLine{
                                        lines.rows[0][0].toLongLong(), lines.rows[0][1].toLongLong(),
                                        lines.rows[0][2].toLongLong()});
    return p.matchedLine;
}

/// The kept choosers of one data module, a child of it. A chooser shown over
/// a window is that window's child and goes with it; one without a window
/// goes with the data module.
class KeptChoosers : public QObject {
public:
    static constexpr const char* kName = "invoiceRequestChoosers";

    explicit KeptChoosers(shell::TPodaciF& podaci) : QObject(&podaci), podaci_(podaci)
    {
        setObjectName(QString::fromLatin1(kName));
    }
    ~KeptChoosers() override
    {
        for (const QPointer<requests::TKonPlF>& d : dialogs_)
            if (d && !d->parent())
                delete d.data();
    }

    requests::TKonPlF& get(QWidget* parent, InvoiceChooser which)
    {
        QPointer<requests::TKonPlF>& d = dialogs_.at(static_cast<size_t>(which));
        if (d && d->parentWidget() != parent)
            delete d.data(); // made for another window
        if (!d)
            d = new requests::TKonPlF(podaci_, parent);
        // The first control takes the focus, as in a new dialog.
        if (QWidget* focused = d->focusWidget())
            focused->clearFocus();
        return *d;
    }

private:
    shell::TPodaciF& podaci_;
    std::array<QPointer<requests::TKonPlF>, 2> dialogs_;
};

} // namespace

requests::TKonPlF& KeptChooser(shell::TPodaciF& podaci, QWidget* parent, InvoiceChooser which)
{
    auto* kept = dynamic_cast<KeptChoosers*>(
        podaci.findChild<QObject*>(QString::fromLatin1(KeptChoosers::kName), Qt::FindDirectChildrenOnly));
    if (!kept)
        kept = new KeptChoosers(podaci);
    return kept->get(parent, which);
}

namespace {

/// The choice as dialog `d` stands.
CommitmentChoice choiceOf(const requests::TKonPlF& d, bool nextYear)
{
    CommitmentChoice choice;
    choice.date = d.DateTimePicker1->date();
    choice.newCommitment = d.RadioButton1->isChecked();
    choice.number = requests::TKonPlF::CommitmentNumberOf(d.ComboBox2->currentText());
    choice.typedNumber = d.Edit4->text();
    if (nextYear)
        choice.year = d.ComboBox6->currentText();
    return choice;
}

/// The plan that grows `line` of commitment `number`, before it is weighed.
CommitmentPlan grownPlan(const QString& number, const PaymentRow::MatchedLine& line)
{
    CommitmentPlan plan;
    plan.kind = CommitmentPlan::Kind::Grow;
    plan.number = number;
    plan.line = line.line;
    plan.lineNumber = schema::CommitmentLineText(line.lineNumber);
    plan.header = line.header;
    return plan;
}

/// A grown line's new amount and its header's: what the requests already
/// made against the line need, plus this payment (the line's earlier amount
/// does not count), and the header's other lines. The caller holds the line
/// and its header when it writes what this reads.
void weighGrownLine(const RequestTarget& target, const PaymentRow& payment, CommitmentPlan& plan)
{
    db::Connection& c = target.podaci.budzet;
    const std::vector<std::pair<QString, QString>> parts = {
        {db::sql::tableName(target.table(u"prilogstavke5"_s)),
         u"RecFin="_s + db::sql::integer(plan.header) + u" and Record<>"_s + db::sql::integer(plan.line)},
        {db::sql::tableName(target.table(u"prilogstavke5"_s)), u"Record="_s + db::sql::integer(plan.line)}};
    // What the requests draw is read by the line's key where the year keeps
    // it, by the same statement as the commitment's lines; else it is summed.
    std::vector<core::Money> sums;
    std::optional<qint64> kept;
    bool read = false;
    if (!plan.number.trimmed().isEmpty()) {
        try {
            std::pair<QVariant, QVariant> keptRow;
            sums = SumsOfAmounts(c, parts,
                                 u"select y.amount, y.marked from ("_s
                                     + schema::KeptDrawnOnLineSelect(target.database, plan.number, plan.lineNumber)
                                     + u") y"_s,
                                 &keptRow);
            kept = schema::KeptDrawnOf(keptRow.second, keptRow.first);
            read = true;
        } catch (const db::DbError& e) {
            if (e.serverErrno() != 1146) // a year the program has not yet reached keeps none
                throw;
        }
    }
    if (!read)
        sums = SumsOfAmounts(c, parts);
    const core::Money drawn = kept ? core::Money::fromCents(*kept)
                                   : SumOfAmounts(c, db::sql::tableName(target.table(u"prilogstavke"_s)),
                                                  u"BrojZahteva="_s + db::sql::text(plan.number) + u" and PodRB="_s
                                                      + db::sql::text(plan.lineNumber));
    plan.previousLine = sums[1];
    plan.grownLine = payment.amount + drawn;
    plan.grownHeader = sums[0] + plan.grownLine;
}

} // namespace

std::optional<CommitmentChoice> AskCommitment(shell::TPodaciF& podaci, QWidget* parent, bool nextYear,
                                              const QString& own, std::function<QString(const CommitmentChoice&)> note)
{
    requests::TKonPlF& d = KeptChooser(podaci, parent, InvoiceChooser::Commitment);
    // The kept dialog asks this command's note only while this command shows it.
    d.ChoiceNote = {};
    struct ForgetNote {
        requests::TKonPlF& d;
        ~ForgetNote() { d.ChoiceNote = {}; }
    } forget{d};
    {
        // Everything the dialog shows is set again; filling the lists is
        // not a choice of the user: no preview of the first commitment's
        // lines, and the list is read once, below.
        const QSignalBlocker quietDate(d.DateTimePicker1);
        const QSignalBlocker quietYears(d.ComboBox6);
        const QSignalBlocker quietList(d.ComboBox2);
        if (nextYear)
            FillTargetYears(podaci, *d.ComboBox6);
        else
            d.ComboBox6->clear();
        d.ComboBox5->setVisible(nextYear);
        d.ComboBox6->setVisible(nextYear);
        d.DateTimePicker1->setDate(requests::Today(podaci));
        d.ChooserMode = u"obaveza"_s;
        d.NumberCheckMode = 1;
        d.Label2->setText(u"Datum obaveze"_s);
        d.GroupBox1->setTitle(u"Kreiranje zahteva"_s);
        d.RadioButton1->setText(u"u novi zahtev"_s);
        d.RadioButton2->setText(requests::BudgetEdition(podaci) == core::Edition::Standard
                                    ? u"u postojeći zahtev"_s
                                    : u"u postojeci zahtev"_s);
        d.setWindowTitle(u"Izbor zahteva za preuzimanje obaveze"_s);
        d.Edit4->clear();
        d.Edit4->setVisible(true);
        d.DateTimePicker1Change();
        if (!own.isEmpty())
            d.ChooseCommitment(own);
    }
    if (note)
        d.ChoiceNote = [&d, nextYear, note] { return note(choiceOf(d, nextYear)); };
    d.ShowChoiceNote();
    if (d.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    CommitmentChoice choice = choiceOf(d, nextYear);
    choice.shownNote = d.Label6->text();
    return choice;
}

std::optional<CommitmentPlan> PlanCommitment(const RequestTarget& target, PaymentRow& payment,
                                             const CommitmentChoice& choice, bool singleCommitment)
{
    CommitmentPlan plan;
    if (!singleCommitment && choice.newCommitment) {
        plan.kind = CommitmentPlan::Kind::Create;
        return plan;
    }
    plan.number = choice.number;
    const std::optional<PaymentRow::MatchedLine> line =
        choice.number.isEmpty() ? std::nullopt : matchingLine(target, payment, choice.number);
    if (!line) {
        if (singleCommitment) {
            ui::showAfterUnit(kNoMatchingLine);
            return std::nullopt;
        }
        plan.kind = CommitmentPlan::Kind::AddLine;
        db::Connection& c = target.podaci.budzet;
        plan.header = c.scalar(u"select Record from "_s + db::sql::tableName(target.table(u"priloggla5"_s))
                               + u" where BrojZahteva="_s + db::sql::text(choice.number) + u" limit 1"_s)
                          .toLongLong();
        if (plan.header == 0) {
            // The chosen commitment is gone since the list was read.
            ui::showAfterUnit(kNoMatchingLine);
            return std::nullopt;
        }
        return plan;
    }
    plan = grownPlan(choice.number, *line);
    if (singleCommitment)
        plan.kind = CommitmentPlan::Kind::Link;
    return plan;
}

bool HoldPlannedLine(const RequestTarget& target, const PaymentRow& payment, CommitmentPlan& plan)
{
    if (plan.kind != CommitmentPlan::Kind::Link && plan.kind != CommitmentPlan::Kind::Grow)
        return true;
    requests::HoldCommitmentLine(target.podaci, plan.number, plan.lineNumber, target.database);
    if (plan.kind == CommitmentPlan::Kind::Grow) {
        // The line becomes what the requests already made against it need,
        // plus this payment: its earlier amount does not count. The header's
        // other lines are summed by the same statement; the header's total
        // is theirs and the line's new amount. The header is held first:
        // another workstation growing or adding a line of the same
        // commitment waits, or is waited for and counted.
        HoldRequestHeader(target, 5, plan.header);
        weighGrownLine(target, payment, plan);
        return true;
    }
    const requests::CommitmentRest rest = requests::PaymentCommitmentRest(
        target.podaci.budzet, {plan.number, plan.lineNumber, 0, payment.amount, target.database});
    if (rest.exceeded()) {
        // Read under the line's lock: said once it is given back.
        ui::showAfterUnit(requests::kCommitmentExceeded);
        return false;
    }
    return true;
}

QString GrownLineNote(const CommitmentPlan& plan, bool before)
{
    if (plan.kind != CommitmentPlan::Kind::Grow || !(plan.grownLine < plan.previousLine))
        return {};
    const QString text = before
        ? u"Stavka %1 preuzete obaveze %2 biće smanjena sa %4 na %3: koliko zahtevi za plaćanje po njoj i ovo "
          "plaćanje traže. Razlika od %5 više neće biti preuzeta obaveza."_s
        : u"Stavka %1 preuzete obaveze %2 sada iznosi %3 umesto %4: koliko zahtevi za plaćanje po njoj i ovo "
          "plaćanje traže. Razlika od %5 više nije preuzeta obaveza."_s;
    return text.arg(plan.lineNumber, plan.number, plan.grownLine.text(), plan.previousLine.text(),
                    (plan.previousLine - plan.grownLine).text());
}

QString GrownLineNoteOfChoice(const RequestTarget& target, PaymentRow& payment, const CommitmentChoice& choice,
                              bool singleCommitment)
{
    if (singleCommitment || choice.newCommitment || choice.number.isEmpty())
        return {};
    const std::optional<PaymentRow::MatchedLine> line = matchingLine(target, payment, choice.number);
    if (!line)
        return {};
    CommitmentPlan plan = grownPlan(choice.number, *line);
    weighGrownLine(target, payment, plan);
    return GrownLineNote(plan, true);
}

core::Money CommitmentGain(const CommitmentPlan& plan, const PaymentRow& payment)
{
    switch (plan.kind) {
    case CommitmentPlan::Kind::Create:
    case CommitmentPlan::Kind::AddLine:
        return payment.amount;
    case CommitmentPlan::Kind::Link:
        return {};
    case CommitmentPlan::Kind::Grow:
        return plan.previousLine < plan.grownLine ? plan.grownLine - plan.previousLine : core::Money{};
    }
    return payment.amount;
}

void WriteCommitment(const RequestTarget& target, PaymentRow& payment, const CommitmentChoice& choice,
                     const CommitmentPlan& plan, const QString& paymentMarks)
{
    db::Connection& c = target.podaci.budzet;
    switch (plan.kind) {
    case CommitmentPlan::Kind::Link:
        payment.commitmentNumber = plan.number;
        payment.commitmentLine = plan.lineNumber;
        return;
    case CommitmentPlan::Kind::Create: {
        const WrittenHeader header = WriteRequestHeader(target, payment, 5, choice.typedNumber);
        WriteRequestLine(target, payment, 5, header.record, std::nullopt, std::nullopt, true);
        return;
    }
    case CommitmentPlan::Kind::AddLine:
        WriteRequestLine(target, payment, 5, plan.header, plan.number, std::nullopt);
        RecomputeRequestTotal(target, 5, plan.header);
        payment.commitmentNumber = plan.number;
        return;
    case CommitmentPlan::Kind::Grow: {
        // The amounts weighed under the line's lock, written together.
        const bool marks = !paymentMarks.isEmpty();
        c.exec(u"update "_s + db::sql::tableName(target.table(u"prilogstavke5"_s)) + u" s, "_s
               + db::sql::tableName(target.table(u"priloggla5"_s)) + u" g"_s
               + (marks ? u", ulplacanja p"_s : QString()) + u" set s.Iznos="_s + plan.grownLine.plainText()
               + u", g.Iznos="_s + plan.grownHeader.plainText() + (marks ? u", "_s + paymentMarks : QString())
               + u" where s.Record="_s + db::sql::integer(plan.line) + u" and g.Record="_s
               + db::sql::integer(plan.header)
               + (marks ? u" and p.Record="_s + db::sql::integer(payment.record) : QString()));
        payment.commitmentNumber = plan.number;
        payment.commitmentLine = plan.lineNumber;
        return;
    }
    }
}

namespace {

/// The codes of the payment's budget line. The standard edition keys a
/// budget line by account and FK alone; the checks leave the other codes
/// aside there.
requests::BudgetCodes budgetCodes(shell::TPodaciF& podaci, const PaymentRow& p)
{
    const bool standard = requests::BudgetEdition(podaci) == core::Edition::Standard;
    return standard ? requests::BudgetCodes{p.fk, {}, {}, {}}
                    : requests::BudgetCodes{p.fk, p.program, p.activity, p.sp};
}

} // namespace

QString PaymentBudgetLineLock(shell::TPodaciF& podaci, const PaymentRow& p)
{
    return requests::BudgetLineLockName(podaci, p.ek.left(3), budgetCodes(podaci, p));
}

bool PaymentFitsBudget(const RequestTarget& target, const PaymentRow& p, const QDate& date)
{
    shell::TPodaciF& podaci = target.podaci;
    const requests::BudgetCodes codes = budgetCodes(podaci, p);
    // The budget of the year whose database the rows go to: next-year mode
    // writes the commitment and the request into that year's tables.
    const requests::BudgetYear year{target.database, target.year};
    if (p.izf == u"01"_s)
        return requests::CheckQuotaAvailableIn(podaci, year, p.ek, date, p.amount, codes);
    return requests::CheckAppropriationAvailableIn(podaci, year, p.ek, p.amount, p.izf, codes);
}

} // namespace invoices
