#include "compensations/ClosingCalculationRequests.h"

#include "compensations/ClosingStep.h"
#include "compensations/CompensationRequestRows.h"
#include "compensations/ConstantsCheck.h"
#include "contracts/ContractRequestGeneration.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

const QString kNothingOwed = u"Izabrana naknada nema oporezivi prihod i nema razlike izmedju akontacija i utrošenih "
                             "sredstava.\r\noperacija otkazna."_s;

const QString kCommutingRequestedRefusal =
    u"Na osnovu ovog obračuna su već napravljeni zahtevi, a zatvaranje bi ga platilo još jednom.\r\n"
    "Operacija otkazana!"_s;

/// The closing state of calculation `header`: its kind, `obr`, `RecFinZatv`,
/// `forsOb` and whether it has a line; its row locked when `forUpdate`.
struct CalculationClosingState {
    QString kind;
    int calculated = 0, generated = 0, forced = 0;
    bool hasLines = false;
    int ownRequests = 0; ///< `RecFin`: a commuting calculation's own requests
};

std::optional<CalculationClosingState> readCalculationState(db::Connection& c, qint64 header, bool forUpdate)
{
    const std::optional<std::vector<QVariant>> stored = ReadClosingRow(
        c,
        {u"naknadegla"_s, header,
         u"coalesce(Vrsta, ''), coalesce(obr, 0), coalesce(RecFinZatv, 0), coalesce(forsOb, 0), "
         "exists(select 1 from naknadestavke s where s.RecGla=naknadegla.Record), coalesce(RecFin, 0)"_s},
        forUpdate);
    if (!stored)
        return std::nullopt;
    const auto& r = *stored;
    return CalculationClosingState{r[0].toString(), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt() == 1,
                                   r[5].toInt()};
}

QString calculationRefusal(const CalculationClosingState& s)
{
    if (s.calculated == 0)
        return u"Ova naknada nije obračunata.\r\nOperacija otkazana!"_s;
    if (s.generated == 1)
        return u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    if (!s.hasLines)
        return u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s;
    // A commuting calculation is paid by the requests made from it; the
    // closing's would pay its net and tax once more.
    if (s.kind == u"prevoz"_s && s.ownRequests != 0)
        return kCommutingRequestedRefusal;
    return {};
}

// The lines of the calculation (with `%2`, joins of the caller).
const QString kHeaderLines =
    u"from naknadegla g join naknadestavke s on s.RecGla=g.Record %2 where g.Record=%1"_s;

/// A budget group of the calculation: account, sub-account, source, its
/// sub-code, project, payment account (then program, functional
/// classification, program activity: the program-budget edition's).
struct CalculationGroup {
    QStringList key;
    bool withCommitment = false; ///< `saPO` of the account
    bool foreign = false; ///< a group of foreign per diems, without its account
    core::Money gross, tax;      ///< business trips and cars
    core::Money accommodation, transport, perDiem, perDiemTax, accommodationTax; ///< foreign per diems
    QString program, fk, activity;

    /// The condition of the group's lines.
    QString condition() const
    {
        static const char* const columns[] = {"Konto", "PEK", "IzF", "PIF", "SP", "KontoPlac"};
        QString sql;
        // Foreign per diems are grouped without the account.
        for (int i = foreign ? 1 : 0; i < 6; ++i)
            sql += u" and s."_s + QString::fromLatin1(columns[i]) + u'=' + db::sql::text(key[i]);
        if (!program.isNull())
            sql += u" and coalesce(s.strProgram_Sifra, '')="_s + db::sql::text(program) + u" and s.FK="_s
                   + db::sql::text(fk) + u" and coalesce(s.strPASifra, '')="_s + db::sql::text(activity);
        return sql;
    }
};

/// The groups of calculation `header`; `perDiem` reads the differences and
/// taxes of foreign per diems (their account is the constants'), else the
/// gross and tax of each account.
std::vector<CalculationGroup> calculationGroups(db::Connection& c, qint64 header, bool perDiem, bool standard)
{
    const QString keys = perDiem ? u"'', s.PEK, s.IzF, s.PIF, s.SP, s.KontoPlac"_s
                                 : u"s.Konto, s.PEK, s.IzF, s.PIF, s.SP, s.KontoPlac"_s;
    const QString programKeys = standard ? QString()
                                         : u", coalesce(s.strProgram_Sifra, ''), s.FK, coalesce(s.strPASifra, '')"_s;
    const QString sums =
        perDiem ? u"sum(coalesce(s.SmestajRacunUk, 0)-coalesce(s.SmestajRacunAkont, 0)+coalesce(s.SmestajBezRacunaUk, "
                  "0)-coalesce(s.SmestajBezRacunaAkont, 0)), sum(coalesce(s.PrevozUk, 0)-coalesce(s.PrevozAkont, 0)), "
                  "sum(coalesce(s.DnevnicaUk, 0)-coalesce(s.DnevnicaAkont, 0)), sum(coalesce(s.pdDnevnica, 0)), "
                  "sum(coalesce(s.pdSmestaj, 0)), 0"_s
                : u"sum(coalesce(s.PorezDohodak, 0)+coalesce(s.Neto, 0)-coalesce(s.NetoAkont, 0)), "
                  "sum(coalesce(s.PorezDohodak, 0)), 0, 0, 0, 0"_s;
    const QString grouping = (perDiem ? keys.mid(4) : keys) + programKeys;
    // The account's `saPO` with its group (`konta` has one row per account).
    const QString withCommitment =
        perDiem ? u", 0"_s : u", (select coalesce(max(a.SaPO), 0) from konta a where a.Konto=s.Konto)"_s;
    const db::ResultSet rs = c.query(u"select "_s + sums + u", "_s + keys + programKeys + withCommitment + u" "_s
                                     + kHeaderLines.arg(db::sql::integer(header), QString()) + u" group by "_s
                                     + grouping + u" order by "_s + grouping);
    std::vector<CalculationGroup> groups;
    for (const auto& r : rs.rows) {
        CalculationGroup g;
        g.foreign = perDiem;
        for (int i = 6; i < 12; ++i)
            g.key << r[i].toString();
        if (!standard)
            g.program = r[12].toString(), g.fk = r[13].toString(), g.activity = r[14].toString();
        g.withCommitment = r[standard ? 12 : 15].toInt() == 1;
        const auto money = [&](int i) { return core::Money::fromAmount(r[i].toDouble()); };
        if (perDiem) {
            g.accommodation = money(0), g.transport = money(1), g.perDiem = money(2);
            g.perDiemTax = money(3), g.accommodationTax = money(4);
        } else {
            g.gross = money(0), g.tax = money(1);
        }
        groups.push_back(g);
    }
    return groups;
}

/// Whether two readings of a calculation's groups owe the same.
bool sameGroups(const std::vector<CalculationGroup>& a, const std::vector<CalculationGroup>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].gross != b[i].gross || a[i].tax != b[i].tax
            || a[i].accommodation != b[i].accommodation || a[i].transport != b[i].transport
            || a[i].perDiem != b[i].perDiem || a[i].perDiemTax != b[i].perDiemTax
            || a[i].accommodationTax != b[i].accommodationTax)
            return false;
    return true;
}

/// The month's constants of a calculation's closing.
struct CalculationClosingConstants {
    QString taxRecipient, taxAccount, taxPaymentCode; ///< `Racun1` and its row
    QString perDiemAccount; ///< `Konto6`
    QString bank, bankReference; ///< `Racun8`, `Racun4`
};

CalculationClosingConstants readCalculationConstants(db::Connection& c, int month)
{
    const db::ResultSet rs = c.query(
        u"select coalesce(k.Racun1, ''), coalesce(z.ZiroRacun, ''), coalesce(z.strSifraPlac_Sifra, ''), "
        "coalesce(k.Konto6, ''), coalesce(k.Racun8, ''), "
        "coalesce(k.Racun4, '') from sifrarnici k left join zaposleni z on z.Record=(select min(x.Record) from "
        "zaposleni x where x.Sifra=k.Racun1) where k.Sifrarnik='Konstante' and k.Konstante='naknade' and k.Mesec="_s
        + db::sql::integer(month) + u" order by k.Record limit 1"_s);
    if (rs.empty())
        return {};
    const auto& r = rs.rows.front();
    return {r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString()};
}

/// An employee of a group and what the closing still owes him.
struct OwedEmployee {
    QString code, name, account, reference, contract;
    core::Money net, accommodation, transport, perDiem;
    /// Foreign per diems: the closing's currency amounts ("Dnevnica Nova",
    /// "Prevoz Novi", "Smestaj Rac.Novi", "Smestaj Bez Rac.Novi") valued at
    /// "Kurs 2" against "Kurs 1"; requested only when above zero.
    core::Money exchange;
};

std::vector<OwedEmployee> owedEmployees(db::Connection& c, qint64 header, const CalculationGroup& g, bool perDiem)
{
    const db::ResultSet rs = c.query(
        u"select s.SifraZaposlenog, concat(coalesce(max(z.Prezime), ''), ' ', coalesce(max(z.Ime), '')), "
        "coalesce(max(z.Tekuciracun), ''), coalesce(max(z.Partija), ''), coalesce(max(s.Brojugovora), ''), "
        "sum(coalesce(s.Neto, 0)-coalesce(s.NetoAkont, 0)), "
        "sum(coalesce(s.SmestajRacunUk, 0)-coalesce(s.SmestajRacunAkont, 0)+coalesce(s.SmestajBezRacunaUk, 0)-"
        "coalesce(s.SmestajBezRacunaAkont, 0)), sum(coalesce(s.PrevozUk, 0)-coalesce(s.PrevozAkont, 0)), "
        "sum(coalesce(s.DnevnicaUk, 0)-coalesce(s.DnevnicaAkont, 0)), "
        "sum((coalesce(s.DnevnicaUkDev, 0)+coalesce(s.PrevozUkDev, 0)+coalesce(s.SmestajRacunUkDev, 0)+"
        "coalesce(s.SmestajBezRacunaUkDev, 0))*(coalesce(s.kurs4, 0)-coalesce(s.kurs3, 0))) "_s
        + kHeaderLines.arg(db::sql::integer(header),
                           u"left join zaposleni z on z.Record=(select min(x.Record) from zaposleni x where "
                           "x.Sifra=s.SifraZaposlenog and x.Status='stalno zaposlen')"_s)
        + g.condition() + u" group by s.SifraZaposlenog order by s.SifraZaposlenog"_s);
    std::vector<OwedEmployee> out;
    for (const auto& r : rs.rows) {
        OwedEmployee e;
        e.code = r[0].toString(), e.name = r[1].toString(), e.account = r[2].toString();
        e.reference = r[3].toString(), e.contract = r[4].toString();
        e.net = core::Money::fromAmount(r[5].toDouble());
        e.accommodation = core::Money::fromAmount(r[6].toDouble());
        e.transport = core::Money::fromAmount(r[7].toDouble());
        e.perDiem = core::Money::fromAmount(r[8].toDouble());
        if (perDiem) {
            e.net = e.accommodation + e.transport + e.perDiem;
            e.exchange = core::Money::fromAmount(r[9].toDouble());
        }
        out.push_back(e);
    }
    return out;
}

} // namespace

ClosingOwed ClosingCalculationOwed(db::Connection& c, qint64 header, const QString& kind, bool standard)
{
    const bool perDiem = kind == u"devizne"_s;
    ClosingOwed owed;
    std::map<QString, size_t> at;
    const auto owe = [&](const OwedEmployee& e, core::Money amount) {
        auto [it, added] = at.try_emplace(e.code, owed.employees.size());
        if (added)
            owed.employees.push_back({e.code, e.name, {}});
        owed.employees[it->second].net += amount;
    };
    for (const CalculationGroup& g : calculationGroups(c, header, perDiem, standard)) {
        if (perDiem) {
            for (const OwedEmployee& e : owedEmployees(c, header, g, true))
                owe(e, e.net + (e.exchange > core::Money() ? e.exchange : core::Money()));
            owed.tax += g.perDiemTax + g.accommodationTax;
            continue;
        }
        if (g.gross > core::Money())
            for (const OwedEmployee& e : owedEmployees(c, header, g, false))
                owe(e, e.net);
        owed.tax += g.tax;
    }
    return owed;
}

QString ClosingCalculationRequestRefusal(shell::TPodaciF& podaci, qint64 header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::optional<CalculationClosingState> s = readCalculationState(c, header, false);
    return s ? calculationRefusal(*s) : u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s;
}

bool GenerateClosingCalculationRequests(shell::TPodaciF& podaci, qint64 header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const core::Edition edition = requests::BudgetEdition(podaci);
    const bool standard = edition == core::Edition::Standard;
    const std::optional<RequestSource> read = ReadCommutingSource(c, header, false);
    if (!read)
        return false;
    RequestSource source = *read;
    const QString kind = source.header.kind;
    const bool perDiem = kind == u"devizne"_s;
    ui::BusyCursor busy;
    // A line on an account the chart does not know would drop out of the
    // groups and its employee go unpaid: the calculation waits for it.
    if (!perDiem) {
        const db::ResultSet unknown = c.query(u"select s.Konto, s.SifraZaposlenog "_s
                                              + kHeaderLines.arg(db::sql::integer(header), QString())
                                              + u" and not exists (select 1 from konta k where k.Konto=s.Konto) "
                                                "limit 1"_s);
        if (!unknown.empty()) {
            ui::showMessage(u"Konto ["_s + unknown.rows[0][0].toString() + u"] zaposlenog ["_s
                            + unknown.rows[0][1].toString() + u"] ne postoji u kontnom planu.\r\nOperacija otkazana."_s);
            return false;
        }
    }
    const std::vector<CalculationGroup> groups = calculationGroups(c, header, perDiem, standard);
    // The first group decides whether anything is owed at all.
    const auto owedOf = [perDiem](const CalculationGroup& g) {
        return perDiem ? g.accommodation + g.transport + g.perDiem + g.perDiemTax + g.accommodationTax : g.gross;
    };
    const bool nothing = groups.empty()
                         || (perDiem ? groups.front().accommodation.isZero() && groups.front().transport.isZero()
                                           && groups.front().perDiem.isZero() && groups.front().perDiemTax.isZero()
                                           && groups.front().accommodationTax.isZero()
                                     : groups.front().gross.isZero());
    if (nothing) {
        ui::showMessage(kNothingOwed);
        return false;
    }
    const CalculationClosingConstants k = readCalculationConstants(c, source.month);
    // Requests on no account, or tax paid to no account, are refused before
    // anything is weighed.
    if (perDiem && k.perDiemAccount.isEmpty()) {
        ui::showMessage(MissingConstantRefusal(podaci, u"devizne"_s, u"Konto6"_s));
        return false;
    }
    // The tax goes to the month's recipient with the firm's municipality in
    // its reference; trips and cars pay each employee still owed on his
    // current account.
    const contracts::FirmCodes firm = contracts::ReadFirmCodes(podaci);
    std::vector<requests::GeneratedPayee> payees;
    for (const CalculationGroup& g : groups)
        if ((g.tax + g.perDiemTax + g.accommodationTax) > core::Money())
            payees.push_back(TaxRecipientPayee({k.taxRecipient, k.taxAccount, k.taxPaymentCode}, source.month,
                                               requests::FirmTaxed(), firm.municipality));
    if (!perDiem)
        for (const CalculationGroup& g : groups)
            if (g.gross > core::Money())
                for (const OwedEmployee& e : owedEmployees(c, header, g, false))
                    if (e.net > core::Money())
                        payees.push_back(EmployeePayee(e.code, e.account));
    // Foreign per diems are paid through the bank of the constants.
    if (perDiem && std::ranges::any_of(groups, [](const CalculationGroup& g) { return g.gross > core::Money(); }))
        payees.push_back(ConstantBankPayee(c, k.bank, u"Banka (Neto) - obracun:"_s));
    if (!requests::PayeesComplete(payees))
        return false;
    const auto fkOf = [&](const CalculationGroup& g) { return standard ? source.header.fk : g.fk; };
    const auto accountOf = [&](const CalculationGroup& g) { return perDiem ? k.perDiemAccount : g.key[0]; };
    // The exchange differences a group's employees are paid.
    const auto exchangeOf = [](const std::vector<OwedEmployee>& employees) {
        core::Money sum;
        for (const OwedEmployee& e : employees)
            if (e.exchange > core::Money())
                sum += e.exchange;
        return sum;
    };

    // Every group is weighed before anything is written, its exchange
    // differences with it; the budget lines stay held to the commit.
    requests::BudgetLineHold hold(podaci);
    db::ResultSet budget;
    std::vector<core::Money> exchanges;
    for (const CalculationGroup& g : groups) {
        exchanges.push_back(perDiem ? exchangeOf(owedEmployees(c, header, g, true)) : core::Money());
        budget.rows.push_back({(owedOf(g) + exchanges.back()).toDouble(), accountOf(g), g.key[2], fkOf(g), g.program,
                               g.activity, g.key[4]});
    }
    if (!requests::GroupsFitBudget(podaci, budget, source.header.date))
        return false;

    const contracts::CommitmentOptions commitments = contracts::ReadCommitmentOptions(podaci);
    const RequestTexts texts = CompensationRequestTexts(kind, source.header.number, RequestStage::FinalCalculation);
    const QString& longText = texts.longText;
    const QString& shortText = texts.shortText;
    source.header.kind = kind + u"Zatv"_s;
    const QDate today = requests::Today(podaci);
    const contracts::RequestWriteContext context = RequestContextOf(podaci, source, edition, today, today);
    bool written = false;
    contracts::WriteRequestsInUnit(context, [&](db::Transaction& unit, contracts::RequestWriter& writer) {
        const std::optional<CalculationClosingState> state = readCalculationState(c, header, true);
        // A refusal lets the calculation's row and the budget lines go before
        // it is shown (the hold says it at its end).
        const auto refuse = [&](const QString& message) {
            unit.rollback();
            ui::showAfterUnit(message);
        };
        if (!state)
            return refuse(DeletedCompensationRefusal());
        if (const QString refusal = calculationRefusal(*state); !refusal.isEmpty())
            return refuse(refusal);
        const auto sameExchanges = [&] {
            for (size_t i = 0; perDiem && i < groups.size(); ++i)
                if (exchangeOf(owedEmployees(c, header, groups[i], true)) != exchanges[i])
                    return false;
            return true;
        };
        if (!sameGroups(calculationGroups(c, header, perDiem, standard), groups) || !sameExchanges())
            return refuse(u"Stavke naknade su izmenjene u međuvremenu. Pokrenite generisanje ponovo.\r\n"
                          "Operacija otkazana."_s);

        const auto requestOf = [&](const CalculationGroup& g, std::vector<std::pair<QString, core::Money>> lines) {
            std::erase_if(lines, [](const auto& line) { return line.second.isZero(); });
            contracts::PlannedRequest r = CompensationRequest(
                {g.key[1], g.key[2], g.key[3], g.key[4], g.key[5], g.program, fkOf(g), g.activity}, accountOf(g), lines);
            r.longText = longText;
            r.lineText = shortText;
            r.commitmentText = shortText;
            return r;
        };
        const auto taxRequest = [&](const CalculationGroup& g, std::vector<std::pair<QString, core::Money>> lines,
                                    const contracts::PlannedRequest* commitment) {
            contracts::PlannedRequest r = requestOf(g, std::move(lines));
            r.component = contracts::RequestComponent::IncomeTax;
            r.recipient = k.taxRecipient;
            r.recipientAccount = k.taxAccount;
            r.reference = contracts::MunicipalityReference(firm.municipality, firm.taxNumber);
            r.model97 = true;
            r.documentNumber = u"PPP PD"_s;
            r.paymentKind = u"PorezNaknada"_s;
            if (commitment) {
                r.drawOn(*commitment);
                r.paymentCode = k.taxPaymentCode;
            }
            writer.write(r);
        };

        for (const CalculationGroup& g : groups) {
            const std::vector<OwedEmployee> employees = owedEmployees(c, header, g, perDiem);
            if (perDiem) {
                // Forced: a commitment of the group's differences, each
                // employee's request drawing on it. Everything goes on the
                // account of the per diems' requests.
                contracts::PlannedRequest commitment =
                    requestOf(g, {{k.perDiemAccount, g.accommodation + g.transport + g.perDiem}});
                const bool forced = state->forced == 1 && commitment.amount() > core::Money();
                if (forced)
                    writer.writeCommitment(commitment);
                const auto toBank = [&](const OwedEmployee& e, core::Money amount) {
                    contracts::PlannedRequest r = requestOf(g, {{k.perDiemAccount, amount}});
                    ToBank(r, e.code, ForeignBank(c, k.bank, e.name), k.bankReference);
                    r.documentNumber = e.contract;
                    return r;
                };
                for (const OwedEmployee& e : employees) {
                    contracts::PlannedRequest r = toBank(e, e.net);
                    if (forced) {
                        r.drawOn(commitment);
                        r.paymentCode = (g.perDiemTax + g.accommodationTax) > core::Money() ? u"240"_s : u"241"_s;
                    }
                    writer.write(r);
                }
                taxRequest(g, {{k.perDiemAccount, g.perDiemTax + g.accommodationTax}}, nullptr);
                // The exchange differences, each employee's on its own, without
                // commitment.
                for (const OwedEmployee& e : employees)
                    if (e.exchange > core::Money()) {
                        contracts::PlannedRequest r = toBank(e, e.exchange);
                        writer.write(r);
                    }
                continue;
            }
            // Business trips and cars: above the limit on an account kept under
            // commitments, one commitment of the group's gross (or of its tax
            // when nothing else is owed) with the requests under it.
            const bool positive = g.gross > core::Money();
            const bool committed = commitments.commits(positive ? g.gross : g.tax, g.withCommitment);
            contracts::PlannedRequest commitment = requestOf(g, {{g.key[0], positive ? g.gross : g.tax}});
            if (committed)
                writer.writeCommitment(commitment);
            if (positive)
                for (const OwedEmployee& e : employees) {
                    contracts::PlannedRequest r = requestOf(g, {{g.key[0], e.net}});
                    ToEmployee(r, {e.code, e.account, true, {}, e.reference, e.contract});
                    if (committed) {
                        r.drawOn(commitment);
                        r.paymentCode = g.tax > core::Money() ? u"240"_s : u"241"_s;
                    }
                    writer.write(r);
                }
            taxRequest(g, {{g.key[0], g.tax}}, committed ? &commitment : nullptr);
        }
        writer.flush();
        c.exec(u"update naknadegla set RecFinZatv=1 where Record="_s + db::sql::integer(header));
        unit.commit();
        written = true;
    });
    if (!written)
        return false;
    NoteCompensationRequestChange(podaci, u"insert"_s);
    return true;
}

} // namespace compensations
