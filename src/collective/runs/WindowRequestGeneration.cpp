/*
 * Turns a contract calculation into payment requests, with commitments where they are due, and
 * writes them as one unit. GenerateWindowRequests gathers lines, posting scheme, persons and
 * recipients into a WindowRequestInput, and PlanWindowRequests works out the requests from that
 * input alone. Payees, scheme accounts and budget are checked before anything is written. The
 * calculation is then checked again under its mark and lock, and the requests are stored in the
 * same transaction that sets RecFin, so a calculation is never marked without its requests.
 */
#include "collective/runs/WindowRequestGeneration.h"

#include "contracts/ContractRequestGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "contracts/OperationGuard.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

using contracts::CalculationLine;
using contracts::PlannedRequest;
using contracts::RequestComponent;
using WindowLines = contracts::CalculationLines;

/// The sum of one component over the lines, rounded once to cents: the
/// calculation's journal books each component in cents, and its payment
/// clears what the requests pay.
core::Money centsSum(const WindowLines& lines, RequestComponent component)
{
    // Adds the unrounded amounts and rounds at the end. Three lines of 0.334 give 1.002 and so
    // 1.00; rounding each line first would give 0.99.
    double sum = 0;
    for (const CalculationLine* l : lines)
        sum += contracts::RequestedAmount(*l, component);
    return core::Money::fromAmount(sum);
}

// Every kind other than "autor" gets the second text.
QString windowOpjText(const QString& kind)
{
    return kind == u"autor"_s ? u"PP OPJ-2"_s : u"PP OPJ-6"_s;
}

/// A request of the group's classification with one line of `amount`.
PlannedRequest groupRequest(const WindowLines& g, RequestComponent component, core::Money amount,
                            const QString& linkAccount)
{
    // The group must not be empty: the classification is taken from its first line.
    const CalculationLine& k = *g.front();
    PlannedRequest r;
    r.component = component;
    r.linkAccount = linkAccount;
    r.program = k.program;
    r.fk = k.fk;
    r.activity = k.activity;
    r.lines.push_back({k.konto, k.pek, k.izf, k.pif, k.sp, k.kontoPlac, k.ek2, amount});
    return r;
}

// The datasets named to NoteContractChange once the requests are stored.
const QStringList kWindowRequestDatasets = {u"MyPrilogGla"_s,     u"MyPrilogStavke"_s,  u"MyPrilogVezaEk"_s,
                                            u"MyPrilogVezaIF"_s,  u"MyPrilogGla1"_s,    u"MyPrilogStavke1"_s,
                                            u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s, u"MyPrilogGla5"_s,
                                            u"MyPrilogStavke5"_s};

// Quotes each value and joins them for an "in (...)" list. An empty list would give "in ()", which
// is not valid SQL, so callers test for that first.
QString textList(const QStringList& values)
{
    QStringList literals;
    for (const QString& v : values)
        literals << db::sql::text(v);
    return literals.join(u',');
}

} // namespace

// The scheme rows PlanWindowRequests takes accounts from: 2 for net pay and deductions, 3 for
// pension, 4 for income tax and 5 for the fund or health contribution. For "delo" row 5 serves the
// services tax and health moves to 6. A row used there must be listed here, or its absence is not
// noticed before planning.
std::vector<int> WindowSchemeRows(const QString& kind)
{
    if (kind == u"delo"_s)
        return {2, 3, 4, 5, 6};
    return {2, 3, 4, 5};
}

// Splits the lines by classification and plans each group's requests: net pay and deductions per
// person, pension per status, income tax per municipality, and the remaining contributions for the
// whole group. Groups with nothing to pay are left out.
std::vector<WindowRequestGroup> PlanWindowRequests(const WindowRequestInput& in)
{
    // Pointers into in.lines, which must stay unchanged while the planning runs; the planned
    // requests hold values of their own.
    std::vector<const CalculationLine*> all;
    for (const CalculationLine& l : in.lines)
        all.push_back(&l);
    // A request is paid off the account the calculation's journal credits.
    const auto schemeAccount = [&](int row) { return in.scheme.value(row).credit; };
    // A code without an entry gives an empty account here, and the caller's payee check deals with
    // it before writing.
    const auto recipientAccount = [&](const QString& code) { return in.recipientAccounts.value(code); };
    const QString firmReference = contracts::MunicipalityReference(in.firm.municipality, in.firm.taxNumber);
    const QString opj = windowOpjText(in.kind);
    // Decides whether the two deductions get requests of their own below.
    const std::vector<RequestComponent> components =
        contracts::RequestedComponents(in.kind, in.constants.measureRequests);
    const auto payeeOf = [&](const QString& code) { return in.payees.value(code); };

    std::vector<WindowRequestGroup> out;
    // The separator keeps different classifications apart: without it "12" and "3" would give the
    // same key as "1" and "23".
    const auto groups = contracts::SplitLinesBy(all, [](const CalculationLine& l) {
        return QStringList{l.konto, l.pek, l.izf, l.pif, l.sp, l.kontoPlac}.join(QChar(0x1f));
    });
    for (const auto& [key, g] : groups) {
        WindowRequestGroup group;
        const CalculationLine& k = *g.front();
        // Drops requests of zero or less, so the planning below need not test each amount.
        const auto add = [&](PlannedRequest r) {
            if (r.amount() > core::Money())
                group.requests.push_back(std::move(r));
        };

        // Net pay: one request per person under contract, then each of the
        // person's deductions to its recipient.
        WindowLines authors;
        // Net pay, deductions and pension cover only persons found in in.authors; income tax and
        // the group's contributions below take all lines.
        for (const CalculationLine* l : g)
            if (in.authors.contains(l->person))
                authors.push_back(l);
        for (const auto& [code, lines] : contracts::SplitLinesBy(authors, [](const CalculationLine& l) { return l.person; })) {
            const contracts::ContractPerson& p = in.authors[code];
            // One request sums all of the person's lines in this group. Contract number, payment
            // code and purpose come from the first of them.
            PlannedRequest r = groupRequest(lines, RequestComponent::Net, centsSum(lines, RequestComponent::Net),
                                            schemeAccount(2));
            r.recipient = code;
            r.recipientAccount = p.currentAccount;
            r.reference = p.batch;
            r.documentNumber = lines.front()->contractNumber;
            r.paymentCode = lines.front()->paymentCode;
            r.purpose = lines.front()->purpose;
            add(std::move(r));
            // A deduction that is not among the requested components is skipped, even when its
            // amount is above zero.
            for (RequestComponent deduction : {RequestComponent::Deduction, RequestComponent::Deduction2}) {
                if (std::find(components.begin(), components.end(), deduction) == components.end())
                    continue;
                // Starts without a link account; AddressDeductionRequest is handed the account of
                // row 2, the same one net pay uses.
                PlannedRequest d = groupRequest(lines, deduction, centsSum(lines, deduction), {});
                contracts::AddressDeductionRequest(d, p, lines.front()->contractNumber, in.constants, payeeOf,
                                                   schemeAccount(2));
                d.purpose = lines.front()->purpose;
                add(std::move(d));
            }
        }
        // Pension contribution: one request per pension status.
        for (const auto& [status, lines] : contracts::SplitLinesBy(
                 authors, [&](const CalculationLine& l) { return in.authors[l.person].pensionStatus; })) {
            PlannedRequest r = groupRequest(lines, RequestComponent::Pension,
                                            centsSum(lines, RequestComponent::Pension), schemeAccount(3));
            // Recipient and account come as a pair for the status. An unknown status leaves both
            // empty.
            std::tie(r.recipient, r.recipientAccount) = in.pensionStatuses.value(status);
            r.reference = firmReference;
            r.model97 = true;
            r.documentNumber = opj;
            add(std::move(r));
        }
        // Income tax: one request per municipality of residence, persons of
        // any status.
        for (const auto& [municipality, lines] :
             contracts::SplitLinesBy(g, [&](const CalculationLine& l) { return in.municipalities.value(l.person); })) {
            PlannedRequest r = groupRequest(lines, RequestComponent::IncomeTax,
                                            centsSum(lines, RequestComponent::IncomeTax), schemeAccount(4));
            // There is no request for this part. A positive amount is noted in group.left, which
            // makes GenerateWindowRequests refuse the whole calculation; a zero amount is passed
            // over.
            if (municipality.isEmpty()) {
                // No municipality, no reference to pay it under.
                if (r.amount() > core::Money())
                    group.left << u"Porez na dohodak lica bez šifre opštine: "_s + r.amount().text();
                continue;
            }
            r.recipient = in.incomeTaxRecipient;
            r.recipientAccount = recipientAccount(r.recipient);
            // Built from the person's municipality, whereas pension and the contributions below
            // use the firm's own reference.
            r.reference = contracts::MunicipalityReference(municipality, in.firm.taxNumber);
            r.model97 = true;
            r.documentNumber = opj;
            add(std::move(r));
        }
        // The fund contribution of author fees or the recipient's health
        // contribution of work and engagement contracts, to the wage-fund
        // tax recipient of the kind, and the services tax of work contracts.
        const auto tax = [&](RequestComponent component, const QString& recipient, int row) {
            // Sums over the whole group g, so persons outside in.authors are included.
            PlannedRequest r = groupRequest(g, component, centsSum(g, component), schemeAccount(row));
            r.recipient = recipient;
            r.recipientAccount = recipientAccount(recipient);
            r.reference = firmReference;
            r.model97 = true;
            r.documentNumber = opj;
            add(std::move(r));
        };
        // Author fees pay the fund contribution, other kinds the health contribution. "delo" takes
        // row 6 because its row 5 belongs to the services tax booked next.
        tax(in.kind == u"autor"_s ? RequestComponent::Fund : RequestComponent::Health, in.fundTaxRecipient,
            in.kind == u"delo"_s ? 6 : 5);
        if (in.kind == u"delo"_s)
            tax(RequestComponent::ServicesTax, in.servicesTaxRecipient, 5);
        // The group's amount is what its requests pay: its commitment is
        // drawn on to the cent.
        for (const PlannedRequest& r : group.requests)
            group.amount += r.amount();
        // add() keeps only positive amounts, so this drops exactly the groups left without a
        // request.
        if (group.amount <= core::Money())
            continue;
        // An account missing from commitmentAccounts reads as false, meaning it is not marked for
        // commitments.
        group.withCommitment = in.commitments.commits(group.amount, in.commitmentAccounts.value(k.konto));
        // The commitment covers the full sum of the group's requests, not just net pay; it carries
        // no link account.
        if (group.withCommitment)
            group.commitment = groupRequest(g, RequestComponent::Net, group.amount, {});
        out.push_back(std::move(group));
    }
    return out;
}

// Plans, checks and writes the requests of one calculation. Each check that fails returns false
// before anything is committed; true comes only after the commit. The order matters: the cheap
// checks run without the mark, while budget and unchanged data are checked with it held.
bool GenerateWindowRequests(shell::TPodaciF& podaci, const contracts::CalculationRef& ref, bool shares)
{
    // Names of the columns of the constants row that hold each kind's recipients; a null services
    // means the kind has no such tax.
    struct KindRecipients {
        const char* income;
        const char* fund;
        const char* services;
    };
    static const QHash<QString, KindRecipients> kinds{{u"autor"_s, {"Racun1", "Racun8", nullptr}},
                                                      {u"delo"_s, {"Racun3", "Racun5", "Racun4"}},
                                                      {u"angazovanje"_s, {"Racun6", "Racun7", nullptr}}};
    // An unknown kind or a calculation without a record ends here without a message.
    const auto kind = kinds.constFind(ref.kind);
    if (kind == kinds.constEnd() || ref.record == 0)
        return false;
    // The requests are planned with no mark held; what they were planned
    // from is read again under the calculation's mark and row lock.
    db::Connection& c = podaci.budzet;
    const std::optional<contracts::CalculationHeader> h = contracts::ReadCalculationHeader(c, ref, false);
    if (!h)
        return false;
    ui::BusyCursor busy;

    if (const QString refusal = contracts::LineOutsideChartRefusal(c, *h); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    WindowRequestInput in;
    in.kind = ref.kind;
    in.lines = contracts::ReadCalculationLines(c, *h, shares, ref.edition);
    in.scheme = contracts::ReadPostingScheme(c, contracts::SchemeKindOf(ref.kind));
    // PlanWindowRequests reads a missing row as an empty account, so each row it may use is
    // required beforehand. The first one missing stops the operation.
    for (int row : WindowSchemeRows(ref.kind)) {
        if (!in.scheme.contains(row)) {
            ui::showMessage(u"U šemi knjiženja "_s + contracts::SchemeKindOf(ref.kind) + u" nema reda broj "_s
                            + QString::number(row) + u".\r\nOperacija otkazana."_s);
            return false;
        }
    }
    QStringList persons, accounts;
    for (const CalculationLine& l : in.lines) {
        persons << l.person;
        accounts << l.konto;
    }
    // A person or account occurs on many lines but is needed only once in the queries.
    persons.removeDuplicates();
    accounts.removeDuplicates();
    in.authors = contracts::ReadContractPersons(c, persons);
    // Rows with Status 'autor' sort first, then by Record, and only the first row of a code is
    // kept. A person with a staff row 12 and an author row 40 gets the municipality of row 40.
    if (!persons.isEmpty()) {
        // The municipality of a person of another status: its first row.
        for (const auto& r : c.query(u"select Sifra, coalesce(SifraOpstine, '') from zaposleni where Sifra in ("_s
                                     + textList(persons) + u") order by (Status='autor') desc, Record"_s)
                                 .rows)
            if (!in.municipalities.contains(r[0].toString()))
                in.municipalities.insert(r[0].toString(), r[1].toString());
    }
    // Only accounts with SaPO=1 are entered; for others the planning reads false.
    if (!accounts.isEmpty())
        for (const auto& r : c.query(u"select Konto from konta where SaPO=1 and Konto in ("_s + textList(accounts)
                                     + u")"_s)
                                 .rows)
            in.commitmentAccounts.insert(r[0].toString(), true);
    in.commitments = contracts::ReadCommitmentOptions(podaci);
    in.constants = contracts::ReadContractConstants(c);
    // The two measure recipients may be the same or unset, so each code is read at most once and
    // an empty one not at all.
    for (const QString& code : {in.constants.measureRecipient, in.constants.measure2Recipient})
        if (!code.isEmpty() && !in.payees.contains(code))
            in.payees.insert(code, contracts::ReadPayee(c, code));
    in.firm = contracts::ReadFirmCodes(podaci);
    // The column names come from the fixed table above and are put into the text as they are. A
    // kind without a services recipient selects '' in its place, so the row always has three
    // values.
    const db::ResultSet constants = c.query(
        u"select coalesce("_s + QString::fromLatin1(kind->income) + u", ''), coalesce("_s
        + QString::fromLatin1(kind->fund) + u", ''), "_s
        + (kind->services ? u"coalesce("_s + QString::fromLatin1(kind->services) + u", '')"_s : u"''"_s)
        + u" from sifrarnici where Sifrarnik='Konstante' and Konstante='autor' order by Record limit 1"_s);
    // Without a constants row the three recipients stay empty and the common tax recipient below
    // takes their place.
    if (!constants.empty()) {
        in.incomeTaxRecipient = constants.rows.front()[0].toString();
        in.fundTaxRecipient = constants.rows.front()[1].toString();
        in.servicesTaxRecipient = constants.rows.front()[2].toString();
    }
    // The constants window offers one recipient of the taxes and
    // contributions ("Porezi i doprinosi:"): it takes what a kind has none of.
    for (QString* code : {&in.incomeTaxRecipient, &in.fundTaxRecipient, &in.servicesTaxRecipient})
        if (code->isEmpty())
            *code = in.constants.taxRecipient;
    // Runs after the common recipient has been filled in, so that its account is read too. A code
    // can occur up to three times but is queried once; when several persons have it, the lowest
    // Record counts.
    for (const QString& code : {in.incomeTaxRecipient, in.fundTaxRecipient, in.servicesTaxRecipient})
        if (!code.isEmpty() && !in.recipientAccounts.contains(code))
            in.recipientAccounts.insert(code, c.scalar(u"select coalesce(ZiroRacun, '') from zaposleni where Sifra="_s
                                                       + db::sql::text(code) + u" order by Record limit 1"_s)
                                                  .toString());
    // One query per pension status: Racun7 is the recipient and Racun1 the account. A status
    // without a row is stored as an empty pair, so it is not asked for again.
    for (const contracts::ContractPerson& p : std::as_const(in.authors))
        if (!in.pensionStatuses.contains(p.pensionStatus)) {
            const db::ResultSet rs = c.query(u"select coalesce(Racun7, ''), coalesce(Racun1, '') from "
                                             "sifrarnicistalni where Sifrarnik='Status PIO' and Sifra="_s
                                             + db::sql::text(p.pensionStatus) + u" order by Record limit 1"_s);
            in.pensionStatuses.insert(p.pensionStatus, rs.empty() ? std::pair<QString, QString>{}
                                                                  : std::pair{rs.rows.front()[0].toString(),
                                                                              rs.rows.front()[1].toString()});
        }

    std::vector<WindowRequestGroup> groups = PlanWindowRequests(in);
    // A request pays someone, to an account: none is written while one of
    // them would name no recipient or no account.
    std::vector<requests::GeneratedPayee> payees;
    // Only requests are listed; commitments are left out of this check.
    for (const WindowRequestGroup& g : groups)
        for (const PlannedRequest& r : g.requests)
            payees.push_back(contracts::ContractPayeeOf(r, in.constants, in.firm));
    if (!requests::PayeesComplete(payees))
        return false;
    // Nothing is written, and the calculation not marked, while part of it
    // could not be requested or a request could not be paid off its
    // liability.
    {
        std::vector<PlannedRequest> all;
        QStringList left;
        for (const WindowRequestGroup& g : groups) {
            all.insert(all.end(), g.requests.begin(), g.requests.end());
            left << g.left;
        }
        // Missing accounts and amounts that could not be requested go into one message, so the
        // user sees all the reasons at once.
        const QStringList refused = contracts::MissingSchemeAccounts(ref.kind, all) + left;
        if (!refused.isEmpty()) {
            ui::showMessage(u"Zahtevi nisu napravljeni:\r\n"_s + refused.join(u"\r\n"_s)
                            + u"\r\nOperacija otkazana."_s);
            return false;
        }
    }
    // A refusal found under the mark and the locks is shown once the unit is
    // rolled back and they are given back.
    ui::MessagesAfterUnit messages;
    // Declared after messages and therefore destroyed before it: the mark is given back first. It
    // is held to the end of the function.
    const contracts::CalculationMark mark(podaci, ref.record);
    if (!mark.held())
        return false;
    // Lives outside the unit's function, so the reason is still known after the write has ended.
    QString refusal;
    {
        // Held from the budget check until the writing is done; the block ends before a refusal is
        // handed on for showing.
        requests::BudgetLineHold hold(podaci);
        // One row per group in the column order built below: amount, account, izf, fk, program,
        // activity, sp. The amount is the whole group's, not that of the single request which
        // supplies the classification.
        db::ResultSet budget;
        for (const WindowRequestGroup& g : groups) {
            const PlannedRequest& k = g.requests.empty() ? g.commitment : g.requests.front();
            if (k.lines.empty())
                continue;
            const contracts::PlannedLine& l = k.lines.front();
            budget.rows.push_back({g.amount.toDouble(), l.konto, l.izf, k.fk, k.program, k.activity, l.sp});
        }
        // With no rows there is nothing to compare and the check is skipped.
        if (!budget.rows.empty() && !requests::GroupsFitBudget(podaci, budget, h->date))
            return false;

        const QString text = contracts::PurposePrefixOf(ref.kind) + QString::number(h->number);
        const contracts::RequestWriteContext context{podaci,          *h, ref.edition, contracts::PurposePrefixOf(ref.kind),
                                                     in.firm,         requests::Today(podaci), text};
        contracts::WriteRequestsInUnit(context, [&](db::Transaction& unit, contracts::RequestWriter& writer) {
            // Compares with the lines the plan was made from. On a refusal the function returns
            // without a commit and before any request is written.
            refusal = contracts::GenerationRefusalUnderLock(c, ref, shares, ref.edition, in.lines);
            if (!refusal.isEmpty())
                return;
            contracts::WriteGeneratedRequests(c, *h, false, [&] {
                for (WindowRequestGroup& g : groups) {
                    // The commitment is written before its requests, because each of them draws on
                    // it.
                    if (g.withCommitment)
                        writer.writeCommitment(g.commitment);
                    for (PlannedRequest& r : g.requests) {
                        // Must come before write(), so that the request is stored with its link to
                        // the commitment.
                        if (g.withCommitment)
                            r.drawOn(g.commitment);
                        writer.write(r);
                    }
                }
                // Hands over what the writer still holds before the calculation is marked.
                writer.flush();
            });
            // In the same transaction as the requests: a failure before the commit leaves neither
            // requests nor mark behind.
            c.exec(u"update ugovorigl set RecFin=1 where Record="_s + db::sql::integer(h->record));
            unit.commit();
        });
    }
    if (!refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return false;
    }
    // Reached only after a successful write, so no change is announced for a refused calculation.
    contracts::NoteContractChange(podaci, kWindowRequestDatasets, u"insert"_s);
    return true;
}

} // namespace collective
