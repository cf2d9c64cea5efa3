#include "compensations/ClosingRequests.h"
#include "shell/PersonNames.h"

#include "compensations/CompensationRequestRows.h"
#include "compensations/FinalCalculation.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestWriters.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"
#include "schema/CommitmentLines.h"

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// A rate that is not filled in counts as 1; a selling rate that is not
// filled in as the middle rate.
const QString kDiff = u"(t.KolicinaIznos*t.Iznos-t.KolicinaAkont*t.Akont)"_s;
const QString kMiddle = u"coalesce(nullif(t.Kurs1Zatv, 0), 1)"_s;
const QString kSelling = u"coalesce(nullif(t.Kurs2Zatv, 0), nullif(t.Kurs1Zatv, 0), 1)"_s;
const QString kAdvanceSelling = u"coalesce(nullif(t.Kurs2Akont, 0), nullif(t.Kurs1Akont, 0), 1)"_s;

/// A closing item as its requests read it.
struct ClosingItem {
    qint64 record = 0, number = 0;
    QDate calculated, paid;
    QString approver, verifier, ik, contract, paymentCode;
    QString konto;
    RequestCodes codes;
    int month = 0;
    core::Money tax; ///< `PorezDohodak`
    QString employee, employeeAccount, partija, municipality, employeeName, employeeBank;
    bool hasBank = false;
};

std::optional<ClosingItem> readClosingItem(db::Connection& c, qint64 record)
{
    const db::ResultSet rs = c.query(
        u"select s.Record, coalesce(s.BrojObracuna, 0), s.DatumObracuna, s.DatumIsplate, coalesce(s.Odobrava, ''), "
        "coalesce(s.Overava, ''), s.IK, s.FK, coalesce(s.Brojugovora, ''), coalesce(s.strPlacanje_Sifra, ''), "
        "s.Konto, s.PEK, s.IzF, s.PIF, s.SP, s.KontoPlac, coalesce(s.strProgram_Sifra, ''), "
        "coalesce(s.strPASifra, ''), coalesce(s.mesecObr, 0), coalesce(s.PorezDohodak, 0), s.SifraZaposlenog, "
        "coalesce(z.Tekuciracun, ''), coalesce(z.Partija, ''), coalesce(z.SifraOpstine, ''), "_s
        + shell::NameWithFatherSql(u"z.Prezime"_s, u"z.Imeoca"_s, u"z.Ime"_s)
        + u", b.Naziv "
        "from naknadestavke s "
        "left join zaposleni z on z.Record=(select min(e.Record) from zaposleni e where e.Sifra=s.SifraZaposlenog "
        "and e.Status='stalno zaposlen') "
        "left join zaposleni b on b.Record=(select min(x.Record) from zaposleni x where x.Sifra=z.SifraBanke "
        "and x.Status='Banke') where s.Record="_s
        + db::sql::integer(record));
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    ClosingItem i;
    i.record = r[0].toLongLong();
    i.number = r[1].toLongLong();
    i.calculated = r[2].toDate();
    i.paid = r[3].toDate();
    i.approver = r[4].toString(), i.verifier = r[5].toString(), i.ik = r[6].toString();
    i.contract = r[8].toString(), i.paymentCode = r[9].toString();
    i.konto = r[10].toString();
    i.codes = {r[11].toString(), r[12].toString(), r[13].toString(), r[14].toString(),
               r[15].toString(), r[16].toString(), r[7].toString(), r[17].toString()};
    i.month = r[18].toInt();
    i.tax = core::Money::fromAmount(r[19].toDouble());
    i.employee = r[20].toString(), i.employeeAccount = r[21].toString(), i.partija = r[22].toString();
    i.municipality = r[23].toString(), i.employeeName = r[24].toString();
    i.hasBank = !r[25].isNull();
    i.employeeBank = r[25].toString();
    return i;
}

/// The month's constants of a closing's requests.
struct ClosingConstants {
    QString taxRecipient; ///< `Racun1`
    QString netBank, netRef; ///< `Racun8`, `Racun4`
    QString differenceBank, differenceRef; ///< `Racun9`, `Racun7`
    QString commissionBank, commissionRef, commissionAccount; ///< `strRacunKR`, `strPozivBrojKR`, `strKontoKR`
    core::Money commission; ///< `curKRDod`
};

ClosingConstants readClosingConstants(db::Connection& c, int month)
{
    const db::ResultSet rs = c.query(
        u"select coalesce(Racun1, ''), coalesce(Racun8, ''), coalesce(Racun4, ''), coalesce(Racun9, ''), "
        "coalesce(Racun7, ''), coalesce(strRacunKR, ''), coalesce(strPozivBrojKR, ''), coalesce(strKontoKR, ''), "
        "coalesce(curKRDod, 0) from sifrarnici where Sifrarnik='Konstante' and Konstante='naknade' and Mesec="_s
        + db::sql::integer(month) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {};
    const auto& r = rs.rows.front();
    return {r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
            r[5].toString(),  r[6].toString(), r[7].toString(), core::Money::fromAmount(r[8].toDouble())};
}

/// One line of a request: its account, amount and text.
struct ClosingLine {
    QString account;
    core::Money amount;
    QString text;
    bool ownPayment = false; ///< a category paid by category (`blnUplVrsta`)
};

/// The lines of what is owed: with an advance one line on the item's
/// account, without one a line per category on its `konto1`, every line
/// that is not 0. `amount` is the SQL of a line's amount, `rate` multiplies
/// it. `netSelection` (the program-budget edition's net under a
/// commitment) keeps lines above 0 and puts the categories paid by category
/// (`blnUplVrsta`) after the others, each on its own line and not converted
/// by the rate.
std::vector<ClosingLine> owedLines(db::Connection& c, const ClosingItem& item, const QString& amount, double rate,
                                   bool advancePaid, bool netSelection, const QString& shortText,
                                   const QString& categoryPrefix)
{
    const QString own = netSelection ? u"(coalesce(z.blnUplVrsta, 0)=1)"_s : u"(1=0)"_s;
    const QString grouped =
        advancePaid ? u", if("_s + own + u", t.SifraNaknade, '')"_s : u", t.SifraNaknade"_s;
    const db::ResultSet rs = c.query(
        u"select sum("_s + amount + u"), coalesce(max(z.Konto1), ''), coalesce(max(z.WebPrezentacija), ''), "_s + own
        + u" as own from naknadetroskovi t join zaposleni z on z.Sifra=t.SifraNaknade "
          "and z.Status='NaknadeKategorije' and z.Record=(select min(k.Record) from zaposleni k where "
          "k.Sifra=t.SifraNaknade and k.Status='NaknadeKategorije') where t.RecGla="_s
        + db::sql::integer(item.record) + u" group by "_s + own + grouped + u" order by "_s + own + grouped);
    std::vector<ClosingLine> lines;
    for (const auto& r : rs.rows) {
        const bool ownPayment = r[3].toInt() == 1;
        const core::Money sum = core::Money::fromAmount(r[0].toDouble() * (ownPayment ? 1.0 : rate));
        if (netSelection ? !(sum > core::Money()) : sum.isZero())
            continue;
        if (advancePaid && !ownPayment)
            lines.push_back({item.konto, sum, shortText, false});
        else
            // A category without a short name takes the item's text.
            lines.push_back({r[1].toString(), sum,
                             r[2].toString().isEmpty() ? shortText : categoryPrefix + r[2].toString(), ownPayment});
    }
    return lines;
}

/// A request of the item with `lines` on their accounts.
contracts::PlannedRequest requestOf(const ClosingItem& item, const std::vector<ClosingLine>& lines,
                                    const QString& ek2)
{
    std::vector<std::pair<QString, core::Money>> amounts;
    for (const ClosingLine& l : lines)
        amounts.emplace_back(l.account, l.amount);
    return CompensationRequest(item.codes, item.konto, amounts, ek2);
}

/// The item's employee on his current account.
PaidEmployee employeeOf(const ClosingItem& item)
{
    return {item.employee, item.employeeAccount, item.hasBank, item.employeeBank + u" - "_s + item.employeeName,
            item.partija, item.contract};
}

/// Gives every line of request `r` of back-link `link` its own text (the
/// writer writes one text on every line).
void relabelLines(db::Connection& c, const QString& link, const contracts::PlannedRequest& r,
                  const std::vector<ClosingLine>& lines)
{
    if (r.writtenNumber.isEmpty())
        return;
    const QString suffix = r.commitment != contracts::CommitmentUse::None ? QString() : u"1"_s;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text != r.lineText)
            c.exec(u"update prilogstavke"_s + suffix + u" s join priloggla"_s + suffix
                   + u" g on g.Record=s.RecFin set s.Opis="_s + db::sql::text(lines[i].text.left(200))
                   + u" where g.BrojZahteva="_s + db::sql::text(r.writtenNumber) + u" and g.vrstaDod="_s
                   + db::sql::text(link) + u" and s.RedniBroj="_s + db::sql::integer(static_cast<qint64>(i) + 1));
}

/// The texts of a closing's requests and the liability its employees are
/// paid from.
struct ClosingTexts : RequestTexts {
    QString liability;
};

ClosingTexts closingTexts(const QString& kind, qint64 number)
{
    return {CompensationRequestTexts(kind, number, RequestStage::Closing),
            kind == u"put"_s || kind == u"automobil"_s ? u"237111"_s : u"237112"_s};
}

} // namespace

std::optional<ClosingRequestNumbers> WriteClosingRequests(shell::TPodaciF& podaci, qint64 record, const QString& kind,
                                                          core::Edition edition, std::shared_ptr<void>& numbersHeld)
{
    db::Connection& c = podaci.budzet;
    const bool standard = edition == core::Edition::Standard;
    const bool foreign = kind == u"devizne"_s;
    const std::optional<ClosingItem> found = readClosingItem(c, record);
    if (!found)
        return std::nullopt;
    const ClosingItem& item = *found;
    const QString key = db::sql::integer(record);

    // The selling rate of the foreign per diem scales the program-budget
    // edition's net; the standard edition values each line at its own rate.
    double rate = 1;
    if (foreign && !standard) {
        const db::ResultSet r06 = c.query(u"select t.Kurs2Zatv from naknadetroskovi t where t.SifraNaknade='06NK' "
                                          "and t.RecGla="_s
                                          + key + u" order by t.Record limit 1"_s);
        if (!r06.rows.empty() && r06.rows[0][0].toDouble() != 0)
            rate = r06.rows[0][0].toDouble();
    }
    const db::ResultSet sums = c.query(u"select sum("_s + kDiff + u"), sum("_s + kDiff + u"*"_s + kSelling
                                       + u"), sum("_s + kDiff + u"*("_s + kSelling + u"-"_s + kMiddle
                                       + u")), sum(t.KolicinaAkont*t.Akont*"_s + kAdvanceSelling
                                       + u") from naknadetroskovi t where t.RecGla="_s + key);
    const auto& s = sums.rows.front();
    const core::Money net = core::Money::fromAmount(standard ? s[1].toDouble() : s[0].toDouble() * rate);
    const core::Money tax = item.tax;
    const core::Money difference = core::Money::fromAmount(s[2].toDouble());
    const bool advancePaid = !core::Money::fromAmount(s[3].toDouble()).isZero();

    // Income tax paid to no account, or with no municipality for its
    // reference, is refused before anything is weighed or written.
    // Foreign per diems are paid through the banks of the constants: the
    // net's, the commission's and, without a commission, the difference's
    // when it is requested on its own (no commitment).
    const ClosingConstants k = readClosingConstants(c, item.month);
    const contracts::CommitmentOptions commitments = contracts::ReadCommitmentOptions(podaci);
    const core::Money commission = foreign ? k.commission : core::Money();
    const TaxRecipient taxPayee = ReadTaxRecipient(c, k.taxRecipient);
    const QString& taxAccount = taxPayee.account;
    const QString& taxPaymentCode = taxPayee.paymentCode;
    std::vector<requests::GeneratedPayee> payees;
    if (!foreign && net > core::Money())
        payees.push_back(EmployeePayee(item.employee, item.employeeAccount));
    if (foreign && net > core::Money())
        payees.push_back(ConstantBankPayee(c, k.netBank, u"Banka (Neto) - obracun:"_s));
    if (foreign && commission.isZero() && difference > core::Money() && !commitments.commits(net)
        && !commitments.commits(tax))
        payees.push_back(ConstantBankPayee(c, k.differenceBank, u"Racun9"_s));
    if (foreign && !commission.isZero() && net > core::Money())
        payees.push_back(ConstantBankPayee(c, k.commissionBank, u"Banka (provizija):"_s));
    if (tax > core::Money())
        payees.push_back(TaxRecipientPayee(taxPayee, item.month, EmployeeTaxed(item.employee), item.municipality));
    // The caller's unit is open: the refusal is shown once it is rolled back.
    if (const QString refusal = requests::MissingPayeesRefusal(payees); !refusal.isEmpty())
        throw ClosingRefused(refusal);

    // Everything owed is checked against the item's budget line first.
    const core::Money owed = net + tax + difference;
    if (owed > core::Money()) {
        db::ResultSet budget;
        budget.rows.push_back({owed.toDouble(), item.konto, item.codes.izf, item.codes.fk, item.codes.program,
                                item.codes.activity, item.codes.sp});
        if (!requests::GroupsFitBudget(podaci, budget, item.paid))
            return std::nullopt;
    }

    const ClosingTexts texts = closingTexts(kind, item.number);
    const QString commissionText = u"Dev. dnevnice(provizija) br: "_s + QString::number(item.number);

    // The writer keeps its series' locks until the caller's unit is
    // committed: another workstation numbering meanwhile would not see this
    // unit's numbers yet.
    struct Held {
        RequestSource source;
        std::optional<contracts::RequestWriteContext> context;
        std::optional<contracts::RequestWriter> writer;
    };
    auto held = std::make_shared<Held>();
    numbersHeld = held;
    RequestSource& source = held->source;
    contracts::CalculationHeader& h = source.header;
    h.record = record;
    h.number = item.number;
    h.kind = kind + u"Zatv"_s;
    h.date = h.paymentDate = item.calculated;
    h.ik = item.ik;
    h.fk = item.codes.fk;
    h.approver = item.approver;
    h.verifier = item.verifier;
    const QDate today = requests::Today(podaci);
    const contracts::RequestWriteContext& context =
        held->context.emplace(RequestContextOf(podaci, source, edition, today, today));
    contracts::RequestWriter& writer = held->writer.emplace(context);
    ClosingRequestNumbers numbers;

    const auto write = [&](contracts::PlannedRequest& r, const std::vector<ClosingLine>& lines) {
        writer.write(r);
        writer.flush(); // the lines are relabelled where they are stored
        relabelLines(c, h.kind, r, lines);
    };
    const auto netPayee = [&](contracts::PlannedRequest& r) {
        if (foreign) {
            ToBank(r, item.employee, ForeignBank(c, k.netBank, item.employeeName), k.netRef);
            r.documentNumber = item.contract;
        } else {
            ToEmployee(r, employeeOf(item));
        }
    };
    const auto taxRequest = [&](bool committed) {
        const std::vector<ClosingLine> lines{
            {item.konto, tax, u"Dnev. sl.put br: "_s + QString::number(item.number), false}};
        contracts::PlannedRequest r = requestOf(item, lines, standard ? QString() : u"237211"_s);
        r.component = contracts::RequestComponent::IncomeTax;
        r.recipient = k.taxRecipient;
        r.recipientAccount = taxAccount;
        r.reference = contracts::MunicipalityReference(item.municipality, context.firm.taxNumber);
        r.model97 = true;
        r.documentNumber = u"PPP PD"_s;
        r.lineText = lines.front().text;
        r.longText = texts.longText;
        if (committed) {
            r.commitment = contracts::CommitmentUse::New;
            r.commitmentEk2 = standard ? QString() : u"237211"_s;
            r.commitmentText = texts.shortText;
            r.paymentCode = taxPaymentCode;
        }
        write(r, lines);
        numbers.tax = r.writtenNumber;
    };

    if (net + difference > core::Money() || tax > core::Money()) {
        if (commitments.commits(net) || commitments.commits(tax)) {
            if (net > core::Money()) {
                // The standard edition keeps negative categories on their
                // lines; the program-budget edition writes positive ones,
                // categories paid by category after the others.
                const std::vector<ClosingLine> lines =
                    standard ? owedLines(c, item, kDiff + u"*"_s + kSelling, 1, advancePaid, false, texts.shortText, {})
                             : owedLines(c, item, kDiff, rate, advancePaid, true, texts.shortText, {});
                // One commitment of a line per category (one on the item's
                // account when an advance was paid), the request's line k
                // drawing on its line k; categories paid by category carry
                // the commission's obligation account in the program-budget
                // edition.
                if (!lines.empty()) {
                    contracts::PlannedRequest r = requestOf(item, lines, standard ? QString() : texts.liability);
                    for (size_t i = 0; i < lines.size(); ++i)
                        if (!standard && lines[i].ownPayment)
                            r.lines[i].ek2 = u"252111"_s;
                    r.commitment = contracts::CommitmentUse::New;
                    r.commitmentPerLine = true;
                    r.commitmentText = texts.shortText;
                    r.longText = texts.longText;
                    r.lineText = texts.shortText;
                    r.paymentCode = tax > core::Money() ? u"240"_s : foreign && !standard ? u"286"_s : u"241"_s;
                    netPayee(r);
                    write(r, lines);
                    if (!r.writtenNumber.isEmpty()) {
                        numbers.net = r.writtenNumber;
                        numbers.netLine = schema::CommitmentLineText(static_cast<qint64>(lines.size()));
                    }
                }
            }
            if (tax > core::Money())
                taxRequest(true);
        } else {
            if (net > core::Money()) {
                const std::vector<ClosingLine> lines =
                    owedLines(c, item, kDiff + u"*"_s + kMiddle, 1, advancePaid, false, texts.shortText, {});
                contracts::PlannedRequest r = requestOf(item, lines, {});
                r.longText = texts.longText;
                r.lineText = texts.shortText;
                netPayee(r);
                write(r, lines);
                numbers.net = r.writtenNumber;
                numbers.netLine = schema::CommitmentLineText(static_cast<qint64>(lines.size()));
            }
            if (commission.isZero() && difference > core::Money()) {
                const std::vector<ClosingLine> lines = owedLines(c, item, kDiff + u"*("_s + kSelling + u"-"_s + kMiddle + u")"_s,
                                                                 1, advancePaid, false, commissionText, u"kr "_s);
                contracts::PlannedRequest r = requestOf(item, lines, {});
                r.longText = texts.longText;
                r.lineText = commissionText;
                if (foreign) {
                    ToBank(r, item.employee, ForeignBank(c, k.differenceBank, item.employeeName), k.differenceRef);
                } else {
                    ToEmployee(r, {item.employee, item.employeeAccount, false});
                }
                write(r, lines);
                numbers.commission = r.writtenNumber;
            }
            if (tax > core::Money())
                taxRequest(false);
        }
    }
    // The bank's fixed commission on foreign per diems, whatever the path.
    if (foreign && !commission.isZero() && net > core::Money()) {
        const std::vector<ClosingLine> lines{
            {k.commissionAccount, commission, u"Provizija (devizne dnevnice)"_s, false}};
        contracts::PlannedRequest r = requestOf(item, lines, standard ? QString() : u"252111"_s);
        r.commitment = contracts::CommitmentUse::New;
        r.commitmentEk2 = standard ? QString() : u"252111"_s;
        r.commitmentText = commissionText;
        r.longText = commissionText;
        r.lineText = lines.front().text;
        r.paymentCode = item.paymentCode;
        ToBank(r, item.employee, ForeignBank(c, k.commissionBank, item.employeeName), k.commissionRef);
        r.documentNumber = item.contract;
        write(r, lines);
        numbers.commission = r.writtenNumber;
    }
    writer.flush();
    c.exec(u"update naknadestavke set obr=1, RBZahtevObr="_s + db::sql::text(numbers.netLine)
           + u", BrojZahtevaNetoObr="_s + db::sql::text(numbers.net) + u", BrojZahtevaPDObr="_s
           + db::sql::text(numbers.tax) + u", BrojZahtevaKRObr="_s + db::sql::text(numbers.commission)
           + u" where Record="_s + key);
    return numbers;
}

void DeleteClosingRequestRows(db::Connection& c, qint64 item, const QString& kind)
{
    const db::ResultSet rs =
        c.query(u"select coalesce(BrojObracuna, 0) from naknadestavke where Record="_s + db::sql::integer(item));
    if (rs.empty())
        return;
    contracts::CalculationHeader h;
    h.kind = kind + u"Zatv"_s;
    h.number = rs.rows[0][0].toLongLong();
    contracts::DeleteGeneratedRequests(c, h);
    c.exec(u"update naknadestavke set BrojZahtevaObr=null, RBZahtevObr=null, BrojZahtevaNetoObr=null, "
           "BrojZahtevaPDObr=null, BrojZahtevaKRObr=null where Record="_s
           + db::sql::integer(item));
}

} // namespace compensations
