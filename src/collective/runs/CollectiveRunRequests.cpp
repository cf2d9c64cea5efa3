/*
 * Plans and writes the payment requests of one calculation. A planner points at the calculation's
 * lines, groups them by their codes and lists requests first per group, then per person, looking
 * up bank accounts and payment codes on the way. The plan is judged before anything is stored:
 * first its recipients, then its accounts and withholdings, then the budget under a hold. Only
 * then does one transaction compare the calculation again, write the requests and set `RecFin`.
 * The planner keeps references and pointers, so the header, configuration and lines must outlive
 * it.
 */
#include "collective/runs/CollectiveRunRequests.h"

#include "contracts/ConfigurationAccounts.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestWriters.h"
#include "contracts/OperationGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "requests/data/GeneratedPayees.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

using contracts::CalculationLine;
using contracts::CommitmentUse;
using contracts::PlannedRequest;
using contracts::RequestComponent;
using Lines = std::vector<const CalculationLine*>;

/// A group of lines: one budget line, payment account and payment and
/// purpose codes.
QString groupKey(const CalculationLine& l)
{
    // The separator 0x1f after each part keeps neighbouring fields apart. Without it konto "42"
    // with pek "31" and konto "423" with pek "1" would both read "4231" and fall into one group.
    QString key;
    key.reserve(96);
    for (const QString* part : {&l.konto, &l.pek, &l.izf, &l.pif, &l.sp, &l.kontoPlac, &l.paymentCode, &l.purpose,
                                &l.fk, &l.activity}) {
        key += *part;
        key += QChar(0x1f);
    }
    return key;
}

// Each line's double becomes Money before it is added, so the total is a sum of Money values and
// not a floating total converted at the end. No lines give the default Money, which the callers
// treat as nothing to pay.
core::Money sumOf(const Lines& lines, double CalculationLine::*amount)
{
    core::Money sum;
    for (const CalculationLine* l : lines)
        sum += core::Money::fromAmount(l->*amount);
    return sum;
}

/// A recipient's bank account and payment code (`zaposleni`), read once.
class CollectiveRecipients {
public:
    explicit CollectiveRecipients(db::Connection& c) : c_(c) {}
    // The result refers into the hash, and a later call may insert and move the entries. Copy
    // `.first` (bank account) or `.second` (payment code) out at once, as the callers here do.
    const std::pair<QString, QString>& of(const QString& code)
    {
        auto it = rows_.constFind(code);
        if (it == rows_.constEnd()) {
            // `Status<>'primaoc'` is 0 for a recipient's row and 1 for others, so when several
            // rows share the code a "primaoc" row wins, then the lowest `Record`. The coalesce
            // turns a null column into an empty text.
            const db::ResultSet rs =
                c_.query(u"select coalesce(ZiroRacun, ''), coalesce(strSifraPlac_Sifra, '') from zaposleni where "
                         "Sifra="_s
                         + db::sql::text(code) + u" order by Status<>'primaoc', Record limit 1"_s);
            // A code without a row is stored too, as two empty texts, so it is not queried again
            // for every group.
            it = rows_.insert(code, rs.empty() ? std::pair<QString, QString>{}
                                               : std::pair{rs.rows.front()[0].toString(),
                                                           rs.rows.front()[1].toString()});
        }
        return *it;
    }

private:
    db::Connection& c_;
    QHash<QString, std::pair<QString, QString>> rows_;
};

// Serves a single calculation: `group(lines)` first, then `plan()`, and only then `refusal()`,
// `payees()` and `requests()`. `plan()` appends to its lists without clearing them, so a second
// call would double the requests.
class CollectivePlanner {
public:
    CollectivePlanner(shell::TPodaciF& podaci, CollectiveRunKind kind, const CollectiveConfiguration& k,
                      const contracts::CalculationHeader& h, core::Edition edition)
        : podaci_(podaci), kind_(kind), k_(k), h_(h), standard_(edition == core::Edition::Standard),
          recipients_(podaci.budzet)
    {
        constants_ = contracts::ReadContractConstants(podaci.budzet);
        commitments_ = contracts::ReadCommitmentOptions(podaci);
        // For a configuration named "Plate" this gives "Plate br.: ". It is the commitment text of
        // the group requests and is also handed to the writer's context; a person's requests carry
        // the person's name instead.
        text_ = k.name + u" br.: "_s;
    }

    const QString& text() const { return text_; }

    /// Groups the lines by their budget classification.
    void group(const std::vector<CalculationLine>& lines)
    {
        Lines all;
        all.reserve(lines.size());
        // Only the addresses of the lines are stored, so the caller's vector must neither be
        // destroyed nor grow while the planner is used.
        for (const CalculationLine& l : lines)
            all.push_back(&l);
        for (auto& [key, g] : contracts::SplitLinesBy(all, groupKey))
            groups_.push_back(std::move(g));
    }

    /// The groups checked against the budget; false after a refusal.
    bool checkBudget()
    {
        db::ResultSet budget;
        // One row per group, its values given by position without column names, so their order has
        // to stay as `requests::GroupsFitBudget` reads it.
        for (const Lines& g : groups_) {
            core::Money gross;
            // The reduction and the deduction are left out because they are withheld from the net
            // and already counted in it. A net of 50,000 with a reduction of 5,000 burdens the
            // budget with 50,000, not 55,000.
            for (double CalculationLine::*part :
                 {&CalculationLine::servicesTax, &CalculationLine::incomeTax, &CalculationLine::pension,
                  &CalculationLine::net, &CalculationLine::health, &CalculationLine::unemploymentEmployee,
                  &CalculationLine::pensionEmployer, &CalculationLine::healthEmployer,
                  &CalculationLine::unemploymentEmployer})
                gross += sumOf(g, part);
            // The grouping key makes konto, izf, fk, activity and sp equal within a group, so its
            // first line can speak for the others.
            const CalculationLine& f = *g.front();
            budget.rows.push_back({gross.toDouble(), f.konto, f.izf, f.fk, f.program, f.activity, f.sp});
        }
        return requests::GroupsFitBudget(podaci_, budget, h_.date);
    }

    void plan()
    {
        // The loops run one after another over all the groups, which fixes the order of the
        // requests: pension and unemployment, income tax, health, and last the persons. A bonus
        // skips both contribution blocks. In the standard edition each contribution names its own
        // recipient, but only for the payment code; `group` pays the tax recipient either way.
        const bool bonus = kind_ == CollectiveRunKind::Bonuses;
        if (!bonus) {
            for (const Lines& g : groups_) {
                // The employee's pension up to the limit is requested without
                // a commitment, as every other generator requests such an
                // amount: the calculation's journal owes it all the same.
                const core::Money pension = sumOf(g, &CalculationLine::pension);
                group(g, RequestComponent::Pension, pension, u"237511"_s, kPensionEmployee,
                      standard_ ? k_.pensionEmployeeRecipient : k_.taxRecipient,
                      commitments_.commits(pension) ? CommitmentUse::New : CommitmentUse::None);
                group(g, RequestComponent::Pension, sumOf(g, &CalculationLine::unemploymentEmployee), u"237711"_s,
                      kUnemploymentEmployee, standard_ ? k_.unemploymentEmployeeRecipient : k_.taxRecipient);
                group(g, RequestComponent::Pension, sumOf(g, &CalculationLine::pensionEmployer), u"237511"_s,
                      kPensionEmployer, standard_ ? k_.pensionEmployerRecipient : k_.taxRecipient);
                group(g, RequestComponent::Pension, sumOf(g, &CalculationLine::unemploymentEmployer), u"237711"_s,
                      kUnemploymentEmployer, standard_ ? k_.unemploymentEmployerRecipient : k_.taxRecipient);
            }
        }
        for (const Lines& g : groups_)
            group(g, RequestComponent::IncomeTax, sumOf(g, &CalculationLine::incomeTax), u"237411"_s, kTax,
                  k_.taxRecipient);
        if (!bonus) {
            for (const Lines& g : groups_) {
                group(g, RequestComponent::Health, sumOf(g, &CalculationLine::health), u"237611"_s, kHealthEmployee,
                      standard_ ? k_.healthEmployeeRecipient : k_.taxRecipient);
                group(g, RequestComponent::Health, sumOf(g, &CalculationLine::healthEmployer), u"237611"_s,
                      kHealthEmployer, standard_ ? k_.healthEmployerRecipient : k_.taxRecipient);
            }
        }
        QStringList codes;
        for (const Lines& g : groups_)
            for (const CalculationLine* l : g)
                codes << l->person;
        // A person can have lines in several groups, yet one row per code is enough for the lookup
        // below.
        codes.removeDuplicates();
        // A bonus goes to employees: their names and accounts come from the
        // employees' rows, never from the list of persons under contract.
        persons_ = contracts::ReadContractPersons(podaci_.budzet, codes,
                                                  bonus ? u"stalno zaposlen"_s : u"autor"_s);
        // The split by person happens inside each group, because a request carries the codes of
        // one group. A person with 30,000 in one group and 20,000 in another gets two net
        // requests, and the commitment limit is tested on each amount separately.
        for (const Lines& g : groups_)
            for (const auto& [code, lines] : contracts::SplitLinesBy(g, [](const CalculationLine& l) { return l.person; }))
                person(lines);
    }

    std::vector<PlannedRequest>& requests() { return requests_; }

    /// The refusal of a plan that would leave part of the calculation owed:
    /// a request paid from an account the configuration leaves empty (its
    /// payment would write a line without an account), or a person whose
    /// reduction and deduction exceed the net they are withheld from. Empty
    /// when the plan pays everything.
    QString refusal() const
    {
        // The persons with too little net come first, then the missing accounts. The first kind
        // has no request behind it, so a plan without requests can still have a refusal.
        QStringList lines = overdrawn_;
        for (size_t i = 0; i < requests_.size(); ++i) {
            // An account of spaces counts as empty. `accountColumns_[i]` belongs to
            // `requests_[i]`, and it is what lets the message name the field to fill in.
            if (!requests_[i].linkAccount.trimmed().isEmpty())
                continue;
            const QString line =
                u"Nije uneto konto: "_s + contracts::ConfigurationAccountWhere(k_.name, accountColumns_[i]) + u'.';
            // Many requests share an account: with the net account empty, thirty persons still
            // give one line.
            if (!lines.contains(line))
                lines << line;
        }
        if (lines.isEmpty())
            return {};
        return u"Zahtevi nisu napravljeni:\r\n"_s + lines.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s;
    }

    /// Whom the planned requests pay, for the check that none lacks its
    /// recipient or the recipient's account.
    std::vector<requests::GeneratedPayee> payees() const
    {
        const QString configuration = u"„"_s + k_.name + u"” – „Racuni”"_s;
        const QString constants = u"„Konstante potrebne za obracun”"_s;
        const QString taxWhere = configuration + u" – „Porez:”"_s;
        std::vector<requests::GeneratedPayee> out;
        out.reserve(requests_.size());
        for (const PlannedRequest& r : requests_) {
            // Starts as a tax or contribution payee; the branches below replace the role and the
            // places to look for persons and withholdings.
            requests::GeneratedPayee p{r.recipient, r.recipientAccount, u"primalac poreza i doprinosa"_s, taxWhere,
                                       u"„Popis racuna iz javnog sektora”"_s};
            if (r.component == RequestComponent::Net) {
                const bool bonus = kind_ == CollectiveRunKind::Bonuses;
                p.role = bonus ? u"zaposleni"_s : u"lice po ugovoru"_s;
                p.where = p.accountWhere = bonus ? u"„Zaposleni”, tekući račun"_s
                                                 : u"„Sifrarnik angazovanih lica po ugovoru”, tekući račun"_s;
            } else if (r.component == RequestComponent::Deduction || r.component == RequestComponent::Deduction2) {
                const bool second = r.component == RequestComponent::Deduction2;
                p.role = second ? u"primalac drugog umanjenja (Mere Vlade RS)"_s
                                : u"primalac umanjenja (Mere Vlade RS)"_s;
                // The place named has to follow the choice of recipient in `person`: the
                // configuration in the standard edition, the calculation constants in the others.
                // If one changes without the other, the user is sent to the wrong field.
                p.where = standard_ ? configuration + u" – „Odbitak:”"_s
                                    : constants + (second ? u" – „Racun (mobilni ...):”"_s
                                                          : u" – „Racun (Mere umanjenje):”"_s);
            }
            out.push_back(std::move(p));
        }
        return out;
    }

private:
    // The configuration's accounts the requests are paid from, by their
    // columns: the accounts its calculation's journal credits.
    static constexpr char16_t kTax[] = u"strKontoPorez", kPensionEmployee[] = u"strKontoPIOZap",
                              kHealthEmployee[] = u"strKontoZdrZap", kUnemploymentEmployee[] = u"strKontoNezapZap",
                              kPensionEmployer[] = u"strKontoPIOPosl", kHealthEmployer[] = u"strKontoZdrPosl",
                              kUnemploymentEmployer[] = u"strKontoNezapPosl", kNet[] = u"strKontoNeto",
                              kDeduction[] = u"strKontoOdbitak";

    // The views are compared by their text, not by address. The last branch takes whatever did not
    // match, so a new column needs a branch of its own or it would be paid from the deduction
    // account.
    const QString& accountOf(const char16_t* column) const
    {
        const QStringView c(column);
        return c == kTax               ? k_.taxAccount
               : c == kPensionEmployee ? k_.pensionEmployeeAccount
               : c == kHealthEmployee  ? k_.healthEmployeeAccount
               : c == kUnemploymentEmployee ? k_.unemploymentEmployeeAccount
               : c == kPensionEmployer ? k_.pensionEmployerAccount
               : c == kHealthEmployer  ? k_.healthEmployerAccount
               : c == kUnemploymentEmployer ? k_.unemploymentEmployerAccount
               : c == kNet             ? k_.netAccount
                                       : k_.deductionAccount;
    }

    /// A request of the group's codes paid from the configuration's account
    /// `column`. A bonus's commitment and lines name that account as their
    /// obligation account too: the one its calculation's journal credits.
    PlannedRequest base(const Lines& g, RequestComponent component, core::Money amount, const QString& obligation,
                        const char16_t* column, const QString& commitmentText, CommitmentUse use) const
    {
        // The codes come from the first line alone, which is why the lines given must belong to
        // one group; `g` must not be empty.
        const CalculationLine& f = *g.front();
        const bool bonus = kind_ == CollectiveRunKind::Bonuses;
        const QString& linkAccount = accountOf(column);
        PlannedRequest r;
        r.component = component;
        r.commitment = use;
        r.linkAccount = linkAccount;
        // The tax of a salary run is committed on the obligation passed in, 237411, while a
        // bonus's tax is committed on `k_.taxAccount`. The request line repeats the bonus's
        // account only outside the standard edition and is otherwise left empty there.
        r.commitmentEk2 = bonus ? linkAccount : obligation;
        r.commitmentText = commitmentText;
        r.purpose = f.purpose;
        r.program = f.program;
        r.fk = f.fk;
        r.activity = f.activity;
        r.lines.push_back(
            {f.konto, f.pek, f.izf, f.pif, f.sp, f.kontoPlac, bonus && !standard_ ? linkAccount : QString(), amount});
        return r;
    }

    // The only place that adds a request, so that `requests_` and `accountColumns_` keep the same
    // length and order. `refusal` reads both with one index.
    void push(PlannedRequest r, const char16_t* column)
    {
        requests_.push_back(std::move(r));
        accountColumns_.push_back(QString::fromUtf16(column));
    }

    /// A contribution, the tax or a health contribution of a group, paid to
    /// the tax recipient under the payment code of `codeRecipient`.
    void group(const Lines& g, RequestComponent component, core::Money amount, const QString& obligation,
               const char16_t* column, const QString& codeRecipient, CommitmentUse use = CommitmentUse::New)
    {
        // A zero or negative sum makes no request and so needs no account: a configuration without
        // unemployment contributions may leave that account empty and is not refused for it.
        if (amount <= core::Money())
            return;
        PlannedRequest r = base(g, component, amount, obligation, column, text_, use);
        r.recipient = k_.taxRecipient;
        r.recipientAccount = recipients_.of(k_.taxRecipient).first;
        // The money goes to `k_.taxRecipient`, but the payment code is read from the row of
        // `codeRecipient`. Outside the standard edition both are the same recipient.
        r.paymentCode = recipients_.of(codeRecipient).second;
        r.documentNumber = u"PPP PD"_s;
        r.model97 = true;
        push(std::move(r), column);
    }

    /// A person's net, reduction and deduction, each above 0: under new
    /// commitments when the net is above `GranicaObaveza`, else without
    /// one, as every other generator requests an amount up to the limit.
    void person(const Lines& lines)
    {
        const CalculationLine& f = *lines.front();
        const core::Money net = sumOf(lines, &CalculationLine::net);
        const core::Money reduction = sumOf(lines, &CalculationLine::deduction);
        const core::Money deduction = sumOf(lines, &CalculationLine::deduction2);
        // The net is split, not increased. From a net of 100,000 with a reduction of 10,000 and a
        // deduction of 5,000 the person is paid 85,000, and the three requests add up to 100,000
        // again.
        const core::Money paid = net - reduction - deduction;
        const auto found = persons_.constFind(f.person);
        // A code without a row uses the empty `noPerson_`, a member, so the reference stays valid;
        // the name then falls back to the code.
        const contracts::ContractPerson& p = found == persons_.constEnd() ? noPerson_ : *found;
        QString name = p.name();
        if (name.isEmpty())
            name = f.person;
        // Only a negative rest is refused. Withholdings equal to the net leave 0: the net request
        // is dropped, while the withheld amounts are still requested.
        if (paid < core::Money()) {
            overdrawn_ << u"Umanjenje i odbitak lica „"_s + name + u"” ["_s + f.person
                              + u"] veći su od njegovog neta ("_s + net.text() + u")."_s;
            return;
        }
        // Decided once on the whole net, before withholding, so a person's three requests are all
        // committed or all not. With a limit of 90,000 the net of 100,000 above gets commitments
        // for its parts of 85,000, 10,000 and 5,000 alike.
        const CommitmentUse use = commitments_.commits(net) ? CommitmentUse::New : CommitmentUse::None;
        const auto add = [&](RequestComponent component, core::Money amount, const QString& recipient) {
            // The reduction and the deduction share one account of the configuration; only the net
            // has its own.
            const char16_t* column = component == RequestComponent::Net ? kNet : kDeduction;
            PlannedRequest r = base(lines, component, amount, u"237311"_s, column, name, use);
            r.documentNumber = f.contractNumber;
            r.paymentCode = f.paymentCode;
            r.recipient = recipient;
            if (component == RequestComponent::Net) {
                r.recipientAccount = p.currentAccount;
                r.reference = p.batch;
            } else {
                r.recipientAccount = recipients_.of(recipient).first;
                // The check digits are computed over "601" and the jmbg joined without the dash;
                // the dash is put in only when the reference is assembled. The second deduction
                // takes its reference ready from the constants.
                r.model97 = true;
                // Model 97 wants its check digits in front of the reference.
                r.reference = component == RequestComponent::Deduction
                    ? shell::ReferenceCheckDigits(u"601"_s + p.jmbg) + u"-601"_s + p.jmbg
                    : constants_.measure2Reference;
                // The liability is the person's, withheld from the person's pay.
                r.owedTo = f.person;
            }
            push(std::move(r), column);
        };
        if (paid > core::Money())
            add(RequestComponent::Net, paid, f.person);
        if (reduction > core::Money())
            add(RequestComponent::Deduction, reduction,
                standard_ ? k_.deductionRecipient : constants_.measureRecipient);
        if (deduction > core::Money())
            add(RequestComponent::Deduction2, deduction,
                standard_ ? k_.deductionRecipient : constants_.measure2Recipient);
    }

    shell::TPodaciF& podaci_;
    CollectiveRunKind kind_;
    const CollectiveConfiguration& k_;
    const contracts::CalculationHeader& h_;
    bool standard_;
    CollectiveRecipients recipients_;
    contracts::ContractConstants constants_;
    contracts::CommitmentOptions commitments_;
    QString text_;
    // Holds addresses of the caller's lines, not copies.
    std::vector<Lines> groups_;
    QHash<QString, contracts::ContractPerson> persons_;
    // Stands in for a person whose code has no row.
    const contracts::ContractPerson noPerson_;
    std::vector<PlannedRequest> requests_;
    QStringList accountColumns_; ///< per request: the configuration's column of its account
    QStringList overdrawn_;      ///< the persons whose withholdings exceed their nets
};

// The dataset names handed to `contracts::NoteContractChange` after a successful commit.
const QStringList kCollectiveRequestDatasets = {
    u"MyPrilogGla"_s,     u"MyPrilogStavke"_s,  u"MyPrilogVezaEk"_s, u"MyPrilogVezaIF"_s, u"MyPrilogGla1"_s,
    u"MyPrilogStavke1"_s, u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s};

} // namespace

bool GenerateCollectiveRequests(shell::TPodaciF& podaci, CollectiveRunKind kind,
                                const CollectiveConfiguration& configuration, qint64 header, core::Edition edition)
{
    const contracts::CalculationRef ref{header, CalculationKindOf(kind), configuration.code, {}, edition};
    // Whatever the generation finds is said once the calculation's mark, its
    // row and the budget lines are given back.
    ui::MessagesAfterUnit messages;
    // Declared after `messages` on purpose: locals are destroyed in reverse order, so the mark is
    // given back first and the messages appear afterwards.
    const contracts::CalculationMark mark(podaci, header);
    if (!mark.held())
        return false;
    std::optional<contracts::CalculationHeader> h = contracts::ReadCalculationHeader(podaci.budzet, ref, false);
    // A calculation that already has its requests ends here without a message, before any
    // planning. `RecFin` is set to 1 further down, so a second call stops at this test.
    if (!h || h->recFin != 0)
        return false;
    // A bonus run has one date: its requests are paid on it.
    if (kind == CollectiveRunKind::Bonuses)
        h->paymentDate = h->date;
    if (const QString refusal = contracts::LineOutsideChartRefusal(podaci.budzet, *h); !refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return false;
    }
    // Used twice: the planner points into this vector, and the check under the lock compares the
    // stored lines with it. It therefore stays unchanged until the end.
    const std::vector<CalculationLine> lines = contracts::ReadCalculationLines(podaci.budzet, *h, false, edition);
    CollectivePlanner planner(podaci, kind, configuration, *h, edition);
    planner.group(lines);
    planner.plan();
    // No requests and no refusal means nothing is due. With a refusal the function goes on, so
    // that a plan consisting only of overdrawn persons still tells the user why.
    if (planner.requests().empty() && planner.refusal().isEmpty())
        return false;
    // Whom each request pays and the account it is paid from are checked
    // before any budget line is taken.
    if (!requests::PayeesComplete(planner.payees()))
        return false;
    if (const QString refusal = planner.refusal(); !refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return false;
    }
    // Lives outside the block below so that the text survives the budget hold and is shown only
    // after the hold has ended.
    QString refusal;
    {
        // Held across both the check and the write, so the budget lines judged are still held when
        // the requests are stored.
        requests::BudgetLineHold hold(podaci);
        if (!planner.checkBudget())
            return false;
        const contracts::RequestWriteContext context{podaci,
                                                     *h,
                                                     edition,
                                                     planner.text(),
                                                     contracts::ReadFirmCodes(podaci),
                                                     requests::Today(podaci),
                                                     {},
                                                     true};
        contracts::WriteRequestsInUnit(context, [&](db::Transaction& unit, contracts::RequestWriter& writer) {
            // Planning ran before the row lock, so the calculation is compared again here.
            // Returning without `commit` leaves nothing written.
            refusal = contracts::GenerationRefusalUnderLock(podaci.budzet, ref, false, edition, lines);
            if (!refusal.isEmpty())
                return;
            contracts::WriteGeneratedRequests(podaci.budzet, *h, false, [&] {
                for (PlannedRequest& r : planner.requests())
                    writer.write(r);
                writer.flush();
            });
            // In the same transaction as the requests: either both are stored or neither is, so a
            // failure cannot leave a calculation flagged without its requests.
            podaci.budzet.exec(u"update ugovorigl set RecFin=1 where Record="_s + db::sql::integer(header));
            unit.commit();
        });
    }
    if (!refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return false;
    }
    contracts::NoteContractChange(podaci, kCollectiveRequestDatasets, u"insert"_s);
    return true;
}

bool GenerateMissingCollectiveRequests(shell::TPodaciF& podaci, const contracts::CalculationRef& ref)
{
    // Other kinds of calculation are turned away without a message, so the command can be called
    // for whichever calculation is current.
    if (ref.record == 0 || (ref.kind != u"plate"_s && ref.kind != u"stimulacije"_s))
        return false;
    if (!contracts::CheckContractOperationAllowed(podaci, u"generisanje"_s, ref.record))
        return false;
    const CollectiveRunKind kind =
        ref.kind == u"plate"_s ? CollectiveRunKind::SalaryPrinciple : CollectiveRunKind::Bonuses;
    // The configuration's code is taken from the calculation's own row, not from a current choice,
    // so the accounts and recipients are those of the configuration it was calculated with.
    const QString code =
        podaci.budzet.scalar(u"select SifraVrstaUgovora from ugovorigl where Record="_s + db::sql::integer(ref.record))
            .toString();
    const std::optional<CollectiveConfiguration> k = ReadCollectiveConfiguration(podaci.budzet, kind, code);
    if (!k)
        return false;
    ui::BusyCursor busy;
    const bool written = GenerateCollectiveRequests(podaci, kind, *k, ref.record, ref.edition);
    // The list is closed and opened again to show the new rows, even when nothing was written; a
    // list that is not open is left alone.
    if (db::Dataset* list = podaci.dataset(u"UgZaht"_s); list && list->active()) {
        list->close();
        list->open();
    }
    return written;
}

} // namespace collective
