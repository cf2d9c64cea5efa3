#include "compensations/CompensationRequestRows.h"
#include "compensations/CompensationRequests.h"

#include "contracts/ContractRequestGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

#include <QHash>

#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

const QString kCommutingLong = u"Naknada troskova javnog prevoza br: "_s;
const QString kCommutingShort = u"Nakn.jav.prev. br: "_s;

/// The budget line of a group: account, sub-account, source, its sub-code,
/// project, payment account, program, functional classification, program
/// activity (the standard edition: the header's classification, no activity).
using ClassKey = QStringList;

/// One group of the calculation's lines and what it adds up to.
struct CommutingGroup {
    ClassKey key;
    QString costKind; ///< `vrsta`
    QString payee;    ///< the municipality or the employee
    core::Money amount;
    QString document, account, reference; ///< a net group's: the first line's `Brojugovora`, the employee's
    bool operator==(const CommutingGroup&) const = default;
};

/// The groups of a calculation; `refusal` names a line that cannot be paid.
struct CommutingPlan {
    int lines = 0;
    std::vector<CommutingGroup> budget, tax, net;
    /// Each taxed line's employee and the municipality its tax is paid to.
    std::vector<std::pair<QString, QString>> taxedLines;
    QString refusal;
    bool operator==(const CommutingPlan&) const = default;

    bool taxed() const
    {
        for (const CommutingGroup& g : tax)
            if (g.amount > core::Money())
                return true;
        return false;
    }
};

/// The group of `key` in `groups`, added when first met (the groups keep
/// that order).
CommutingGroup& groupOf(std::vector<CommutingGroup>& groups, QHash<QString, size_t>& index, const QString& key)
{
    auto it = index.constFind(key);
    if (it == index.constEnd()) {
        it = index.insert(key, groups.size());
        groups.push_back({});
    }
    return groups[*it];
}

CommutingPlan planOf(db::Connection& c, const RequestSource& source, bool standard)
{
    const db::ResultSet rows = c.query(
        u"select s.SifraZaposlenog, s.Neto, coalesce(s.PorezDohodak, 0) - coalesce(s.PrethodniIznosPD, 0), s.Konto, "
        "s.PEK, s.IzF, s.PIF, s.SP, s.KontoPlac, coalesce(s.strProgram_Sifra, ''), s.FK, coalesce(s.strPASifra, ''), "
        "coalesce(s.Vrsta, ''), s.Brojugovora, k.Konto, z.Sifra, coalesce(z.Tekuciracun, ''), "
        "coalesce(z.Partija, ''), o.Sifra "
        "from naknadestavke s left join konta k on k.Konto=s.Konto "
        "left join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen' "
        "left join zaposleni o on o.Sifra=z.SifraOpstine and o.Status='Opstine' "
        "where s.RecGla="_s
        + db::sql::integer(source.header.record) + u" and s.vrstaNaknade='prevoz' order by s.Record"_s);
    CommutingPlan plan;
    QHash<QString, size_t> budget, tax, net;
    for (const auto& r : rows.rows) {
        ++plan.lines;
        const QString employee = r[0].toString();
        const core::Money netAmount = core::Money::fromAmount(r[1].toDouble());
        const core::Money taxAmount = core::Money::fromAmount(r[2].toDouble());
        // A line that would drop out of the requests would leave its employee
        // or the tax unpaid: the whole calculation waits for it to be mended.
        if (r[14].isNull()) {
            plan.refusal = u"Konto ["_s + r[3].toString() + u"] zaposlenog ["_s + employee
                           + u"] ne postoji u kontnom planu.\r\nOperacija otkazana."_s;
            return plan;
        }
        if (r[15].isNull()) {
            plan.refusal = u"Zaposleni sa šifrom ["_s + employee
                           + u"] ne postoji među stalno zaposlenima.\r\nOperacija otkazana."_s;
            return plan;
        }
        if (taxAmount > core::Money())
            plan.taxedLines.emplace_back(employee, r[18].toString());
        ClassKey key;
        key.reserve(9);
        for (int i = 3; i <= 9; ++i)
            key << r[i].toString();
        key << (standard ? source.header.fk : r[10].toString()) << (standard ? QString() : r[11].toString());
        const QString costKind = r[12].toString();
        const QString municipality = r[18].toString();
        // The key's parts one after another, each closed by a separator no
        // code holds.
        QString budgetKey;
        budgetKey.reserve(96);
        for (const QString& part : key)
            budgetKey += part, budgetKey += QChar(0x1f);
        const QString kindKey = budgetKey + costKind + QChar(0x1f);

        CommutingGroup& b = groupOf(plan.budget, budget, budgetKey);
        b.key = key;
        b.amount += netAmount + taxAmount;

        CommutingGroup& t = groupOf(plan.tax, tax, kindKey + municipality);
        t.key = key, t.costKind = costKind, t.payee = municipality;
        t.amount += taxAmount;

        CommutingGroup& n = groupOf(plan.net, net, kindKey + employee);
        if (n.payee.isEmpty())
            n.key = key, n.costKind = costKind, n.payee = employee, n.document = r[13].toString(),
            n.account = r[16].toString(), n.reference = r[17].toString();
        n.amount += netAmount;
    }
    return plan;
}

/// A request of a group; the caller sets its recipient.
contracts::PlannedRequest requestOf(const CommutingGroup& g, const QString& ek2)
{
    contracts::PlannedRequest r = CompensationRequest(
        {g.key[1], g.key[2], g.key[3], g.key[4], g.key[5], g.key[6], g.key[7], g.key[8]}, g.key[0],
        {{g.key[0], g.amount}});
    r.commitmentEk2 = ek2;
    return r;
}

/// Whether the older closing view requested calculation `record` already
/// (`RecFinZatv`): its requests pay the same net and tax.
bool requestedByClosing(db::Connection& c, qint64 record)
{
    return c.scalar(u"select coalesce(RecFinZatv, 0) from naknadegla where Record="_s + db::sql::integer(record))
               .toInt()
           != 0;
}

const QString kRequestedByClosing =
    u"Na osnovu ove naknade već su napravljeni zahtevi zatvaranja akontacija.\r\nOperacija otkazana!"_s;

} // namespace

bool GenerateCommutingRequests(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const core::Edition edition = requests::BudgetEdition(podaci);
    const bool standard = edition == core::Edition::Standard;
    const std::optional<RequestSource> source = ReadCommutingSource(c, record, false);
    if (!source || source->header.kind != u"prevoz"_s)
        return false;
    if (source->header.recFin != 0) {
        ui::showMessage(RequestsExistRefusal());
        return false;
    }
    if (requestedByClosing(c, record)) {
        ui::showMessage(kRequestedByClosing);
        return false;
    }
    ui::BusyCursor busy;
    const CommutingPlan plan = planOf(c, *source, standard);
    if (!plan.refusal.isEmpty()) {
        ui::showMessage(plan.refusal);
        return false;
    }
    if (plan.lines == 0) {
        ui::showMessage(u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s);
        return false;
    }
    const RequestConstants constants = ReadRequestConstants(c, source->month);
    const TaxRecipient recipient = ReadTaxRecipient(c, constants.taxRecipient);
    // The tax goes to the month's recipient with the municipality of each
    // taxed employee in its reference; the nets to the employees.
    std::vector<requests::GeneratedPayee> payees;
    for (const auto& [employee, municipality] : plan.taxedLines)
        payees.push_back(TaxRecipientPayee(recipient, source->month, EmployeeTaxed(employee), municipality));
    for (const CommutingGroup& g : plan.net)
        if (g.amount > core::Money())
            payees.push_back(EmployeePayee(g.payee, g.account));
    if (!requests::PayeesComplete(payees))
        return false;

    // Every budget line is weighed for what the calculation pays from it:
    // the tax and the nets of its lines.
    requests::BudgetLineHold hold(podaci);
    db::ResultSet budget;
    for (const CommutingGroup& g : plan.budget)
        budget.rows.push_back({g.amount.toDouble(), g.key[0], g.key[2], g.key[7], g.key[6], g.key[8], g.key[4]});
    if (!requests::GroupsFitBudget(podaci, budget, source->header.date))
        return false;

    const contracts::CommitmentOptions commitments = contracts::ReadCommitmentOptions(podaci);
    const contracts::FirmCodes firm = contracts::ReadFirmCodes(podaci);
    const QDate today = requests::Today(podaci);
    const contracts::RequestWriteContext context = RequestContextOf(podaci, *source, edition, today, today);
    bool written = false;
    contracts::WriteRequestsInUnit(context, [&](db::Transaction& unit, contracts::RequestWriter& writer) {
        // Refusals read under the locks wait for the budget lines' hold to end.
        const std::optional<RequestSource> locked = ReadCommutingSource(c, record, true);
        if (!locked || locked->header.recFin != 0) {
            ui::showAfterUnit(locked ? RequestsExistRefusal() : DeletedCompensationRefusal());
            return;
        }
        if (requestedByClosing(c, record)) {
            ui::showAfterUnit(kRequestedByClosing);
            return;
        }
        if (planOf(c, *locked, standard) != plan) {
            ui::showAfterUnit(u"Stavke naknade su izmenjene u međuvremenu. Pokrenite generisanje ponovo.\r\n"
                            "Operacija otkazana."_s);
            return;
        }
        const QString number = QString::number(source->header.number);
        const QString longText = kCommutingLong + number;
        const QString shortText = kCommutingShort + number;
        // One amount decides whether a group needs a commitment and is requested
        // (and committed) in full.
        for (const CommutingGroup& g : plan.tax) {
            if (!(g.amount > core::Money()))
                continue;
            const bool committed = commitments.commits(g.amount);
            contracts::PlannedRequest r = requestOf(g, standard ? QString() : u"232211"_s);
            r.component = contracts::RequestComponent::IncomeTax;
            r.recipient = recipient.code;
            r.recipientAccount = recipient.account;
            r.reference = contracts::MunicipalityReference(g.payee, firm.taxNumber);
            r.model97 = true;
            r.longText = longText;
            if (committed) {
                r.commitment = contracts::CommitmentUse::New;
                r.documentNumber = u"PPP PD"_s;
                r.paymentCode = recipient.paymentCode;
                r.paymentKind = u"NetoNaknada"_s;
                r.lineText = shortText;
            } else {
                r.documentNumber = u"PP OPJ-8"_s;
                r.paymentKind = u"PorezNaknada"_s;
                r.lineText = CostKindLineText(g.costKind, kCommutingShort, source->header.number);
                r.lines.front().costKind = g.costKind;
            }
            writer.write(r);
        }
        const bool taxed = plan.taxed();
        for (const CommutingGroup& g : plan.net) {
            if (!(g.amount > core::Money()))
                continue;
            const bool committed = commitments.commits(g.amount);
            contracts::PlannedRequest r = requestOf(g, standard ? QString() : u"232111"_s);
            ToEmployee(r, {g.payee, g.account, true, {}, g.reference, g.document});
            r.longText = longText;
            r.lines.front().costKind = g.costKind;
            if (committed) {
                r.commitment = contracts::CommitmentUse::New;
                r.paymentCode = taxed ? u"240"_s : u"241"_s;
                r.commitmentText = shortText;
                r.lineText = CostKindLineText(g.costKind, kCommutingShort, source->header.number);
            } else {
                r.lineText = shortText;
            }
            writer.write(r);
        }
        writer.flush();
        c.exec(u"update naknadegla set RecFin=1 where Record="_s + db::sql::integer(record));
        unit.commit();
        written = true;
    });
    if (!written)
        return false;
    NoteCompensationRequestChange(podaci, u"insert"_s);
    return true;
}

bool DeleteCommutingRequests(shell::TPodaciF& podaci, qint64 record, const std::function<bool()>& confirm)
{
    return DeleteSourceRequests(podaci, record, confirm, RequestSourceKind::Commuting);
}

} // namespace compensations
