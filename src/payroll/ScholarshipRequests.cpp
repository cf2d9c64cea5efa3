#include "payroll/ScholarshipRequests.h"

#include "compensations/RuleHelpers.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestWriters.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipPosting.h"
#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "requests/data/GeneratedPayees.h"
#include "shell/PodaciF.h"

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

/// One budget group of the month: the lines of one budget line and payment
/// account, with the nets by bank and the taxes by municipality.
struct ScholarshipGroup {
    QString konto, pek, izf, pif, sp, kontoPlac, program, fk, activity;
    bool withCommitment = false; ///< the account's `SaPO`
    core::Money gross;
    struct Payee {
        core::Money amount;
        QString document; ///< a bank's: `BrojUgovora` of its first line
        QString account;  ///< a bank's: its account in the list of banks
        bool operator==(const Payee&) const = default;
    };
    std::map<QString, Payee> banks, municipalities;
    bool operator==(const ScholarshipGroup&) const = default;
};

/// What a month's requests are written from: its budget groups and every
/// taxed holder with the municipality the tax is paid to.
struct ScholarshipPlan {
    std::vector<ScholarshipGroup> groups;
    std::vector<std::pair<QString, QString>> taxed;
    bool operator==(const ScholarshipPlan&) const = default;
};

QString holderRefusal(const QString& holder, const QString& what)
{
    return u"Stipendista ["_s + holder + u"] "_s + what + u"\r\nOperacija otkazana."_s;
}

std::optional<contracts::CalculationHeader> readScholarshipHeader(db::Connection& c, qint64 record, bool forUpdate)
{
    const QString kind = c.scalar(u"select VrstaUgovora from ugovorigl where Record="_s + db::sql::integer(record))
                             .toString();
    contracts::CalculationRef ref;
    ref.record = record;
    ref.kind = kind;
    std::optional<contracts::CalculationHeader> h = contracts::ReadCalculationHeader(c, ref, forUpdate);
    if (h)
        h->paymentDate = h->date; // a month is paid on its payment date, with or without a commitment
    return h;
}

/// The month's budget groups in the order of their codes, and each taxed
/// holder as a refusal names him ("Stipendista [0001 Ana Anic]") with the
/// municipality his tax is paid to; `standard` groups without the program
/// codes of the lines.
ScholarshipPlan readPlan(db::Connection& c, const contracts::CalculationHeader& h, bool standard)
{
    ScholarshipPlan plan;
    auto& taxed = plan.taxed;
    const db::ResultSet lines = c.query(
        u"select s.SifraZaposlenog, s.Neto, s.PorezDohodak, s.Konto, coalesce(s.PEK, ''), coalesce(s.IzF, ''), "
        "coalesce(s.PIF, ''), coalesce(s.SP, ''), s.KontoPlac, coalesce(s.strProgram_Sifra, ''), "
        "coalesce(s.strFK, ''), s.PASifra, coalesce(k.SaPO, 0), z.Sifra, z.Ime, z.Prezime, b.Sifra, o.Sifra, "
        "coalesce(s.BrojUgovora, ''), coalesce(b.ZiroRacun, ''), "
        "coalesce(s.Konto, ''), k.Konto from ugovoristavke s left join konta k on k.Konto=s.Konto "
        "left join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stipendista' and z.Kategorija="_s
        + db::sql::text(h.kind)
        + u" left join zaposleni b on b.Sifra=z.SifraBanke and b.Status='banke' "
          "left join zaposleni o on o.Sifra=z.SifraOpstine and o.Status='Opstine' "
          "where s.RecGla="_s
        + db::sql::integer(h.record) + u" and s.VrstaUgovora="_s + db::sql::text(h.kind) + u" order by s.Record"_s);
    std::map<QStringList, ScholarshipGroup> groups;
    for (const auto& r : lines.rows) {
        const core::Money net = core::Money::fromAmount(core::RoundToWhole(r[1].toDouble()));
        const core::Money tax = core::Money::fromAmount(core::RoundToWhole(r[2].toDouble()));
        const QString holder = r[0].toString() + u' ' + r[14].toString() + u' ' + r[15].toString();
        // A holder who would drop out of the requests would leave the month partly unpaid.
        if (r[13].isNull())
            throw PayrollRefused(u"Stipendista sa šifrom ["_s + r[0].toString()
                                 + u"] ne postoji među stipendistima ove vrste.\r\nOperacija otkazana."_s);
        // Nor would a line whose account is not in the chart.
        if (r[21].isNull())
            throw PayrollRefused(u"Konto ["_s + r[20].toString() + u"] stipendiste ["_s + holder
                                 + u"] ne postoji u kontnom planu.\r\nOperacija otkazana."_s);
        if ((net > core::Money()) && r[16].isNull())
            throw PayrollRefused(holderRefusal(holder, u"nema banku."_s));
        if (tax > core::Money())
            taxed.emplace_back(u"Stipendista ["_s + holder + u']', r[17].toString());
        QStringList key;
        for (int i = 3; i <= 8; ++i)
            key << r[i].toString();
        if (!standard)
            key << r[9].toString() << r[10].toString() << r[11].toString();
        ScholarshipGroup& g = groups[key];
        if (g.konto.isEmpty()) {
            g.konto = key[0], g.pek = key[1], g.izf = key[2], g.pif = key[3], g.sp = key[4], g.kontoPlac = key[5];
            if (!standard)
                g.program = key[6], g.fk = key[7], g.activity = key[8];
            else
                g.fk = h.fk;
            g.withCommitment = r[12].toInt() == 1;
        }
        g.gross += net + tax;
        if (!net.isZero()) {
            ScholarshipGroup::Payee& bank = g.banks[r[16].toString()];
            bank.amount += net;
            if (bank.document.isEmpty())
                bank.document = r[18].toString();
            bank.account = r[19].toString();
        }
        if (!tax.isZero())
            g.municipalities[r[17].toString()].amount += tax;
    }
    for (auto& [key, g] : groups)
        plan.groups.push_back(std::move(g));
    return plan;
}

QString changedMonthRefusal()
{
    return u"Obračun stipendije je izmenjen u međuvremenu. Pokrenite generisanje ponovo.\r\nOperacija otkazana."_s;
}

const QStringList kScholarshipRequestDatasets
    = {u"MyPrilogGla"_s,      u"MyPrilogStavke"_s,  u"MyPrilogVezaEk"_s,  u"MyPrilogVezaIF"_s, u"MyPrilogGla1"_s,
       u"MyPrilogStavke1"_s,  u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s, u"MyPrilogGla5"_s,   u"MyPrilogStavke5"_s};

} // namespace

void NoteScholarshipRequestChange(shell::TPodaciF& podaci, const QString& operation)
{
    for (const QString& name : kScholarshipRequestDatasets)
        if (db::Dataset* d = podaci.dataset(name))
            podaci.WriteRefreshNote(*d, shell::ChangeNote, operation, QString(), 0);
}

QString ScholarshipRequestText(int month)
{
    return u"Stipendija mes: "_s + compensations::MonthNameOf(month);
}

bool GenerateScholarshipRequests(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const bool standard = requests::BudgetEdition(podaci) == core::Edition::Standard;
    // Whatever the generation finds is said once the month's mark, its row
    // and the budget lines are given back.
    ui::MessagesAfterUnit messages;
    ScholarshipMonthMark mark(podaci, record);
    std::optional<contracts::CalculationHeader> h = readScholarshipHeader(c, record, false);
    if (!h)
        return false;
    const ScholarshipPlan plan = readPlan(c, *h, standard);
    const std::vector<ScholarshipGroup>& groups = plan.groups;

    const contracts::FirmCodes firm = contracts::ReadFirmCodes(podaci);
    const contracts::CommitmentOptions commitments = contracts::ReadCommitmentOptions(podaci);
    const QString taxRecipient
        = c.scalar(u"select coalesce(Racun9, '') from sifrarnici where Sifrarnik='Konstante' and Konstante='autor' "
                   "order by Record limit 1"_s)
              .toString();
    const QString taxAccount
        = c.scalar(u"select coalesce(ZiroRacun, '') from zaposleni where Sifra="_s + db::sql::text(taxRecipient)
                   + u" order by Record limit 1"_s)
              .toString();
    const int month = c.scalar(u"select mesec from ugovorigl where Record="_s + db::sql::integer(record)).toInt();
    // The holders' income tax is paid to the recipient of the constants, on
    // its account, with each holder's municipality in its reference.
    std::vector<requests::GeneratedPayee> payees;
    for (const auto& [holder, municipality] : plan.taxed)
        payees.push_back({taxRecipient, taxAccount, u"primalac poreza na dohodak stipendija"_s,
                          u"„Konstante potrebne za obracun” – „Porez na dohodak:”"_s,
                          u"„Popis racuna iz javnog sektora”"_s, {}, holder, municipality});
    // The nets are paid to the holders' banks, at their accounts.
    for (const ScholarshipGroup& g : groups)
        for (const auto& [bank, payee] : g.banks)
            payees.push_back({bank, payee.account, u"banka stipendista"_s, u"„Popis stipendista” – banka"_s,
                              u"„Popis banaka”"_s});
    if (!requests::PayeesComplete(payees))
        return false;

    // The payees are checked first: a refusal takes no budget line.
    requests::BudgetLineHold hold(podaci);
    db::ResultSet budget;
    for (const ScholarshipGroup& g : groups)
        budget.rows.push_back({g.gross.toDouble(), g.konto, g.izf, g.fk, g.program, g.activity, g.sp});
    if (!requests::GroupsFitBudget(podaci, budget, h->date))
        return false;

    const contracts::RequestWriteContext context{
        podaci, *h, standard ? core::Edition::Standard : core::Edition::ProgramBudget, QString(), firm,
        requests::Today(podaci), ScholarshipRequestText(month)};
    contracts::WriteRequestsInUnit(context, [&](db::Transaction& unit, contracts::RequestWriter& writer) {
        const std::optional<contracts::CalculationHeader> locked = readScholarshipHeader(c, record, true);
        if (!locked)
            throw PayrollRefused(contracts::DeletedCalculationRefusal());
        if (locked->recFin != 0)
            throw PayrollRefused(u"Na osnovu ove stipendije vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s);
        // The month's lines, their holders' banks and municipalities as they are
        // under the header's lock (the month's own commands take its mark and
        // its row lock; the holders' list may have changed meanwhile): what the
        // requests were planned from, or nothing is written.
        if (readPlan(c, *locked, standard) != plan)
            throw PayrollRefused(changedMonthRefusal());
        for (const ScholarshipGroup& g : groups) {
            if (!(g.gross > core::Money()))
                continue;
            const auto request = [&g](core::Money amount) {
                contracts::PlannedRequest r;
                r.program = g.program;
                r.fk = g.fk;
                r.activity = g.activity;
                r.linkAccount = g.konto;
                r.lines.push_back({g.konto, g.pek, g.izf, g.pif, g.sp, g.kontoPlac, {}, amount});
                return r;
            };
            contracts::PlannedRequest commitment = request(g.gross);
            const bool withCommitment = commitments.commits(g.gross, g.withCommitment);
            if (withCommitment)
                writer.writeCommitment(commitment);
            const auto write = [&](contracts::PlannedRequest r) {
                if (withCommitment)
                    r.drawOn(commitment);
                writer.write(r);
            };
            for (const auto& [bank, payee] : g.banks) {
                contracts::PlannedRequest r = request(payee.amount);
                r.recipient = bank;
                r.recipientAccount = payee.account;
                r.documentNumber = payee.document;
                write(r);
            }
            for (const auto& [municipality, payee] : g.municipalities) {
                contracts::PlannedRequest r = request(payee.amount);
                r.component = contracts::RequestComponent::IncomeTax;
                r.recipient = taxRecipient;
                r.recipientAccount = taxAccount;
                r.reference = contracts::MunicipalityReference(municipality, firm.taxNumber);
                r.model97 = true;
                r.documentNumber = u"PP OPJ-8"_s;
                write(r);
            }
        }
        writer.flush();
        c.exec(u"update ugovorigl set RecFin=1 where Record="_s + db::sql::integer(record));
        unit.commit();
    });
    NoteScholarshipRequestChange(podaci, u"insert"_s);
    return true;
}

bool DeleteScholarshipRequests(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // The own-documents refusal waits for the month's mark and row to be
    // given back.
    ui::MessagesAfterUnit messages;
    ScholarshipMonthMark mark(podaci, record);
    {
        bool deleted = false;
        c.transaction([&](db::Transaction& unit) {
            const std::optional<contracts::CalculationHeader> h = readScholarshipHeader(c, record, true);
            if (!h || h->recFin == 0)
                throw PayrollRefused(u"Na osnovu ove stipendije nisu generisani zahtevi.\r\nOperacija otkazana"_s);
            if (h->recFin2 == 1)
                throw PayrollRefused(
                    u"Izabrana stipendija je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
            if (!contracts::OwnRequestsOnly(podaci, *h))
                return;
            contracts::DeleteGeneratedRequests(c, *h);
            c.exec(u"update ugovorigl set RecFin=0 where Record="_s + db::sql::integer(record));
            unit.commit();
            deleted = true;
        });
        if (!deleted)
            return false;
    }
    NoteScholarshipRequestChange(podaci, u"delete"_s);
    return true;
}

} // namespace payroll
