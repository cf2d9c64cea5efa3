#include "compensations/ClosingPostings.h"

#include "compensations/ClosingRequestYears.h"
#include "compensations/ClosingRequests.h"
#include "compensations/ClosingStep.h"
#include "compensations/ConstantsCheck.h"
#include "compensations/CompensationJournal.h"
#include "compensations/CompensationPostings.h"
#include "compensations/FinalCalculation.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPostings.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/DocumentIdentity.h"
#include "requests/lists/CommandRows.h"
#include "requests/posting/JournalSeries.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/RowRefusals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// A closing item as its postings read it.
struct PostedItem {
    qint64 record = 0, number = 0;
    QString request, ik, fk, pek, izf, sp, pif, program, evidence, activity, kontoPlac, employee;
    QString netRequest, taxRequest;
    QDate calculated, paid;
    int month = 0, obr = 0, paidFlag = 0;
    bool nextYear = false; ///< `blnPlacSledecaGodina`: the payment is posted in the next year's database
    QString kind;
};

std::optional<PostedItem> readPostedItem(db::Connection& c, qint64 record, bool forUpdate)
{
    const std::optional<std::vector<QVariant>> stored = ReadClosingRow(
        c,
        {u"naknadestavke"_s, record,
         u"Record, coalesce(BrojObracuna, 0), coalesce(BrojZahteva, ''), IK, FK, PEK, IzF, SP, PIF, "
         "coalesce(strProgram_Sifra, ''), coalesce(strEvidRacSifra, ''), coalesce(strPASifra, ''), KontoPlac, "
         "SifraZaposlenog, coalesce(BrojZahtevaNetoObr, ''), coalesce(BrojZahtevaPDObr, ''), DatumObracuna, "
         "DatumIsplate, coalesce(mesecObr, 0), coalesce(obr, 0), coalesce(RecFinObrPl, 0), "
         "coalesce(vrstaNaknade, ''), coalesce(blnPlacSledecaGodina, 0)"_s},
        forUpdate);
    if (!stored)
        return std::nullopt;
    const auto& r = *stored;
    PostedItem i;
    i.record = r[0].toLongLong();
    i.number = r[1].toLongLong();
    i.request = r[2].toString(), i.ik = r[3].toString(), i.fk = r[4].toString(), i.pek = r[5].toString();
    i.izf = r[6].toString(), i.sp = r[7].toString(), i.pif = r[8].toString(), i.program = r[9].toString();
    i.evidence = r[10].toString(), i.activity = r[11].toString(), i.kontoPlac = r[12].toString();
    i.employee = r[13].toString(), i.netRequest = r[14].toString(), i.taxRequest = r[15].toString();
    i.calculated = r[16].toDate();
    i.paid = r[17].toDate();
    i.month = r[18].toInt(), i.obr = r[19].toInt(), i.paidFlag = r[20].toInt();
    i.kind = r[21].toString();
    i.nextYear = r[22].toInt() == 1;
    return i;
}

const QString kNoItem = u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s;
const QString kNotCalculated = u"Ova naknada nije obračunata.\r\nOperacija otkazana"_s;
const QString kPaid = u"Ovaj obračun je plaćen, prvo obrišite nalog za knjiženje plaćanja.\r\nOperacija otkazana."_s;
const QString kPaymentNotPosted = u"Plaćanje izabrane naknade nije proknjizena.\r\nOperacija otkazana"_s;

QString linePrefix(const QString& kind)
{
    static const QHash<QString, QString> prefixes{
        {u"put"_s, u"Sl.put. br: "_s}, {u"automobil"_s, u"Aut.priv.svrhe. br: "_s}, {u"devizne"_s, u"Dev.dn. br: "_s}};
    return prefixes.value(kind);
}

/// One journal line of a closing posting.
struct ClosingJournalLine {
    QString account;
    core::Money debit, credit;
    QString project = {}, text = {}, konto4 = {};
};

/// Debit `debit` and credit `credit` with one amount.
void addPair(std::vector<ClosingJournalLine>& lines, const QString& debit, const QString& debitProject,
             const QString& credit, const QString& creditProject, double amount, const QString& text = {},
             const QString& konto4 = {})
{
    const core::Money m = core::Money::fromAmount(amount);
    if (m.isZero())
        return;
    lines.push_back({debit, m, {}, debitProject, text, konto4});
    lines.push_back({credit, {}, m, creditProject, text, konto4});
}

/// The closing's identity as the rows of its postings carry it: the link,
/// the item's number, the active year, whose database holds the item.
requests::DocumentIdentity closingIdentity(shell::TPodaciF& podaci, const PostedItem& item, const QString& link)
{
    return {link, item.number, podaci.session().ActiveYear};
}

/// The lines of a closing posting into `journal` of the database of
/// business year `holdingYear` (`database`, empty for the active year's).
void writeClosingLines(shell::TPodaciF& podaci, qint64 journal, const PostedItem& item, const QString& link,
                       const std::vector<ClosingJournalLine>& lines, const QString& directUser, bool standard,
                       const QString& database, int holdingYear)
{
    const requests::DocumentIdentity identity = closingIdentity(podaci, item, link);
    QList<requests::RowValues> rows;
    for (const ClosingJournalLine& l : lines) {
        requests::RowValues row = requests::SubsidiaryLineColumns(journal, l.account, l.debit, l.credit);
        row << requests::RowValues{
            {u"sifraDir"_s, db::sql::text(directUser)},
            {u"SifraIndir"_s, db::sql::text(item.ik)},
            {u"FK"_s, db::sql::text(item.fk)},
            {u"PEK"_s, db::sql::text(item.pek)},
            {u"IzF"_s, db::sql::text(item.izf)},
            {u"SP"_s, db::sql::text(item.sp)},
            {u"PIF"_s, db::sql::text(item.pif)},
            {u"st"_s, u"1"_s},
            {u"prilog"_s, u"1"_s},
            {u"prilogBr"_s, db::sql::text(item.request)},
            {u"konto4"_s, db::sql::text(l.konto4)},
            {u"SifProj"_s, db::sql::text(l.project)},
            {u"VrstaDod"_s, db::sql::text(link)},
            {u"RecFinDod"_s, db::sql::integer(item.number)},
            {u"Opis"_s, db::sql::text(l.text.left(250))},
            {u"strProgram_Sifra"_s, db::sql::text(item.program)},
            {u"strEvidRacSifra"_s, db::sql::text(item.evidence)},
            {u"PASifra"_s, standard ? u"null"_s : db::sql::text(item.activity)},
        };
        // Another year's database: the lines name the item's year, whose
        // own items of the same number are others.
        if (holdingYear != identity.year)
            row.append({u"GodinaDod"_s, identity.yearIn(holdingYear)});
        rows << row;
    }
    requests::InsertRows(podaci.budzet, database.isEmpty() ? u"finstavke"_s : database + u".finstavke"_s, rows);
}

/// The posting's journal and its lines, inside the caller's unit: none
/// for no lines (a journal without lines would never be taken back),
/// else the chosen one or a new one of `code` (always a new one in another
/// year's `database`, of business year `year`), its totals summed again.
/// False when the chosen journal is gone (shown).
bool writeClosingJournal(shell::TPodaciF& podaci, const JournalChoice& choice, const QString& code,
                         const PostedItem& item, const QString& link, const std::vector<ClosingJournalLine>& lines,
                         bool standard, const QString& database = {}, int year = 0)
{
    const int holdingYear = database.isEmpty() ? podaci.session().ActiveYear : year;
    if (lines.empty())
        return true;
    db::Connection& c = podaci.budzet;
    const QString kind = link.endsWith(u"Obr"_s) ? link.chopped(3) : link.chopped(4);
    requests::NewJournal header{choice.date, code, CompensationJournalText(kind), item.paid, item.request, link,
                                item.number};
    const requests::DocumentIdentity identity = closingIdentity(podaci, item, link);
    if (holdingYear != identity.year)
        header.sourceYear = identity.year;
    std::optional<qint64> journal;
    if (database.isEmpty())
        journal = OpenCompensationJournal(c, choice, header);
    else
        journal = requests::InsertSubsidiaryJournal(c, header, database).first;
    if (!journal)
        return false;
    writeClosingLines(podaci, *journal, item, link, lines, contracts::ReadFirmCodes(podaci).directUser, standard,
                      database, holdingYear);
    requests::UpdateJournalSums(c, *journal, database);
    return true;
}

/// The firm's database of business year `year`, empty (after the message)
/// when the server has none.
QString yearDatabase(shell::TPodaciF& podaci, int year)
{
    const QString name = u"Kor"_s + QString::number(podaci.session().ActiveFirmNumber) + u"God"_s
                         + QString::number(year);
    const db::ResultSet rs = podaci.budzet.query(u"select schema_name from information_schema.schemata where "
                                                 "schema_name="_s
                                                 + db::sql::text(name));
    if (rs.empty()) {
        ui::showMessage(u"Ne postoji baza podataka za "_s + QString::number(year) + u". godinu ["_s + name
                        + u"].\r\nOperacija otkazana."_s);
        return {};
    }
    return rs.rows[0][0].toString();
}

/// The firm's database of the year after the active one, empty when the
/// server has none.
QString nextYearDatabase(shell::TPodaciF& podaci)
{
    const shell::Session& s = podaci.session();
    for (const auto& [year, database] : requests::FirmYearDatabases(podaci.budzet, s.ActiveFirmNumber))
        if (year == s.ActiveYear + 1)
            return database;
    return {};
}

/// What a closing posting asks first, then holds: the journal chosen, the
/// book open in the posting's database and its series' locks.
struct ClosingPostingStart {
    JournalChoice choice;
    std::vector<std::unique_ptr<db::NamedLock>> locks;
};

std::optional<ClosingPostingStart> startClosingPosting(shell::TPodaciF& podaci, const JournalChooser& chooser,
                                                       const JournalQuestion& question, const QString& code,
                                                       const QString& database = {})
{
    // The journals offered are those the posting can write into.
    JournalQuestion asked = question;
    asked.code = code;
    const std::optional<JournalChoice> choice = chooser ? chooser(asked) : std::nullopt;
    if (!choice)
        return std::nullopt;
    db::Connection& c = podaci.budzet;
    if (requests::SubsidiaryLedgerIsClosed(c, database)) {
        ui::showMessage(requests::kLedgerClosedMessage);
        return std::nullopt;
    }
    ClosingPostingStart start{*choice, {}};
    start.locks = database.isEmpty() ? LockCompensationJournal(c, *choice, code)
                                     : requests::LockSubsidiarySeries(c, {code}, database);
    return start;
}

/// The month's commission constants of foreign per diems.
struct CommissionConstants {
    double amount = 0;   ///< `curKRDod`
    QString bank, account; ///< `strRacunKR`, `strKontoKR`
};

CommissionConstants readCommission(db::Connection& c, int month)
{
    const db::ResultSet rs = c.query(u"select coalesce(curKRDod, 0), coalesce(strRacunKR, ''), coalesce(strKontoKR, '') "
                                     "from sifrarnici where Sifrarnik='Konstante' and Konstante='naknade' and Mesec="_s
                                     + db::sql::integer(month) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {};
    return {rs.rows[0][0].toDouble(), rs.rows[0][1].toString(), rs.rows[0][2].toString()};
}

/// A cost row joined to its category.
struct CostRow {
    QString category, account, name;
    double amount = 0, quantity = 0, advance = 0, advanceQuantity = 0;
    double advanceMiddle = 1, advanceSelling = 1, middle = 1, selling = 1, tax = 0;
    double spent() const { return amount * quantity; }
    double advanced() const { return advance * advanceQuantity; }
};

std::vector<CostRow> readCostRows(db::Connection& c, qint64 record)
{
    const db::ResultSet rs = c.query(
        u"select t.SifraNaknade, coalesce(k.Konto1, ''), coalesce(k.Naziv, ''), coalesce(t.Iznos, 0), "
        "coalesce(t.KolicinaIznos, 0), coalesce(t.Akont, 0), coalesce(t.KolicinaAkont, 0), "
        "coalesce(t.Kurs1Akont, 1), coalesce(t.Kurs2Akont, 1), coalesce(t.Kurs1Zatv, 1), coalesce(t.Kurs2Zatv, 1), "
        "coalesce(t.pd, 0) from naknadetroskovi t join zaposleni k on k.Sifra=t.SifraNaknade and "
        "k.Status='NaknadeKategorije' and k.Record=(select min(x.Record) from zaposleni x where "
        "x.Sifra=t.SifraNaknade and x.Status='NaknadeKategorije') where t.RecGla="_s
        + db::sql::integer(record) + u" order by t.Record"_s);
    std::vector<CostRow> rows;
    for (const auto& r : rs.rows)
        rows.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toDouble(), r[4].toDouble(),
                        r[5].toDouble(), r[6].toDouble(), r[7].toDouble(), r[8].toDouble(), r[9].toDouble(),
                        r[10].toDouble(), r[11].toDouble()});
    return rows;
}

/// The advance rate of a foreign per diem: the selling rate of its "06NK"
/// row, 1 when there is none or it is 0.
double perDiemAdvanceRate(const std::vector<CostRow>& rows)
{
    for (const CostRow& r : rows)
        if (r.category == u"06NK"_s)
            return r.advanceSelling != 0 ? r.advanceSelling : 1;
    return 1;
}

/// The closing value of foreign per diems: per category the currency still
/// covered by the remaining advance at the advance rate, the rest at the
/// category's closing rate.
double remainingValue(const std::vector<CostRow>& rows, double advance, double rate)
{
    std::vector<std::pair<QString, std::pair<double, double>>> groups;
    for (const CostRow& r : rows) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.category; });
        if (it == groups.end())
            it = groups.insert(groups.end(), {r.category, {0, 0}});
        it->second.first += r.spent();
        it->second.second += r.selling;
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double value = 0, rest = advance;
    for (const auto& [category, g] : groups) {
        const auto [o, z] = g;
        if (rest >= o)
            value += o * rate;
        else if (rest > 0)
            value += rest * rate + (o - rest) * z;
        else
            value += o * z;
        rest -= o;
    }
    return value;
}

/// What the advance calculation postings of item `number` of `kind` took
/// off the advance account 122141.
double advanceSettled(db::Connection& c, const QString& kind, qint64 number)
{
    const QString code = AdvanceCalculationJournalCode(kind);
    if (code.isEmpty())
        return 0;
    return c.scalar(u"select coalesce(sum(s.Potrazivanje-s.Dug), 0) from finstavke s join finglava g on "
                    "g.Record=s.RecGla where s.VrstaDod="_s
                    + db::sql::text(kind + u"Obr"_s) + u" and s.RecFinDod="_s + db::sql::integer(number)
                    + u" and s.VrstaKnjige='Pomocna' and s.SifraKonta='122141' and g.SifraDokumenta="_s
                    + db::sql::text(code))
        .toDouble();
}

std::vector<ClosingJournalLine> calculationLines(db::Connection& c, const PostedItem& item, const QString& kind,
                                                 bool standard)
{
    std::vector<ClosingJournalLine> lines;
    const std::vector<CostRow> rows = readCostRows(c, item.record);
    const QString employee = item.employee;
    double spentCurrency = 0, advancedCurrency = 0;
    for (const CostRow& r : rows)
        spentCurrency += r.spent(), advancedCurrency += r.advanced();
    if (kind == u"put"_s || kind == u"automobil"_s) {
        double spent = 0, advanced = 0;
        for (const CostRow& r : rows)
            spent += r.spent() * r.middle, advanced += r.advanced() * r.advanceMiddle;
        // The advance is settled up to the cost, a private car's as a trip's.
        // An advance whose calculation was posted on its own (the standard
        // edition's "037X3" and "038X3") is settled there already, in full:
        // only what that posting left is settled here, and what it settled
        // beyond the cost goes back onto the advance account, owed by the
        // employee, as the closing alone would have left it.
        const core::Money covered = core::Money::fromAmount(std::min(spent, advanced))
                                    - core::Money::fromAmount(advanceSettled(c, kind, item.number));
        if (advanced > 0 && covered > core::Money())
            addPair(lines, u"291221"_s, {}, u"122141"_s, employee, covered.toDouble());
        else if (covered.isNegative())
            addPair(lines, u"122141"_s, employee, u"291221"_s, {}, (-covered).toDouble());
        // A trip accrues what it owes: the standard edition what the advance
        // did not cover, the program-budget edition the whole cost. A private
        // car's net is neither accrued nor posted at its payment.
        const double owed = standard ? spent - advanced : spent;
        if (kind == u"put"_s && owed > 0)
            addPair(lines, u"131211"_s, {}, u"237111"_s, employee, owed);
    } else if (kind == u"devizne"_s) {
        if (standard) {
            double o = 0, a = 0, ca = 0, rates = 0;
            for (const CostRow& r : rows)
                o += r.spent() * r.selling, a += r.advanced() * r.advanceSelling, ca += r.spent() * r.advanceSelling,
                    rates += r.selling;
            const double average = rows.empty() ? 0 : rates / static_cast<double>(rows.size());
            const bool short_ = advancedCurrency < spentCurrency;
            if (advancedCurrency > 0)
                addPair(lines, u"291221"_s, {}, u"122142"_s, employee, short_ ? a : ca);
            if (short_)
                addPair(lines, u"131211"_s, {}, u"237112"_s, employee, (spentCurrency - advancedCurrency) * average);
            (void)o;
        } else {
            const double rate = perDiemAdvanceRate(rows);
            const db::ResultSet all = c.query(u"select coalesce(sum(Akont*KolicinaAkont), 0) from naknadetroskovi "
                                              "where RecGla="_s
                                              + db::sql::integer(item.record));
            const double advanceAll = all.rows[0][0].toDouble();
            if (advanceAll > 0) {
                if (advancedCurrency > spentCurrency) {
                    const double m = spentCurrency * rate;
                    addPair(lines, u"237112"_s, employee, u"122142"_s, employee, m);
                    addPair(lines, u"291221"_s, {}, u"131211"_s, {}, m);
                } else {
                    addPair(lines, u"291221"_s, {}, u"122142"_s, employee, advancedCurrency * rate);
                }
            }
            // What the advance did not cover; an advance below the cost
            // leaves its accrual to the payment (the pair would cancel out).
            if (advancedCurrency == 0 || advancedCurrency > spentCurrency)
                addPair(lines, u"131211"_s, {}, u"237112"_s, employee, remainingValue(rows, advanceAll, rate));
        }
    }
    const QString prefix = linePrefix(kind) + QString::number(item.number);
    for (const CostRow& r : rows)
        if (r.tax > 0)
            addPair(lines, u"131211"_s, {}, u"237211"_s, {}, r.tax,
                    prefix + u" | Porez na dohodak | Br zaht: "_s + item.taxRequest);
    if (kind == u"devizne"_s) {
        const CommissionConstants k = readCommission(c, item.month);
        if (k.amount > 0 && advancedCurrency < spentCurrency)
            addPair(lines, u"131211"_s, {}, u"252111"_s, k.bank, k.amount,
                    prefix + u" | Provizija | Br zaht: "_s + item.taxRequest);
    }
    return lines;
}

/// The standard edition's payment of foreign per diems, one pass over the
/// cost lines: the net still to spend (the other categories' costs, less
/// what the per diem's advance left over) and the per diem's advance still
/// to spend are used up line by line, each line's net valued at the advance
/// rate while the advance lasts, at the closing rate after. Nothing when a
/// line needs more than what is left to spend.
std::optional<std::vector<ClosingJournalLine>> standardPerDiemPaymentLines(db::Connection& c, const PostedItem& item,
                                                                           const std::vector<CostRow>& rows,
                                                                           const QString& prefix)
{
    std::vector<ClosingJournalLine> lines;
    double spent = 0, advanced = 0, others = 0;
    for (const CostRow& r : rows)
        spent += r.spent(), advanced += r.advanced(), others += r.category == u"06NK"_s ? 0 : r.spent();
    // The per diem's own line: its cost, advance and rates.
    double perDiem = 0, perDiemAdvance = 0, advanceRate = 0, closingRate = 0;
    for (const CostRow& r : rows)
        if (r.category == u"06NK"_s) {
            perDiem = r.spent(), perDiemAdvance = r.advanced(), advanceRate = r.advanceSelling;
            closingRate = r.selling;
            break;
        }
    double left = advanced > spent || perDiem > perDiemAdvance ? others
                  : perDiemAdvance > others                    ? spent - advanced + others
                                                               : perDiem + others;
    double advanceLeft = std::min(left, perDiemAdvance);
    const double owed = (spent - advanced) * closingRate;
    if (owed > 0)
        addPair(lines, u"237112"_s, item.employee, u"131211"_s, {}, owed);
    const QString taxText = prefix + u" | Porez na dohodak | Br zaht: "_s + item.taxRequest;
    for (const CostRow& r : rows) {
        const double d = r.spent() - r.advanced();
        double net = 0;
        if (r.category == u"06NK"_s) {
            if (perDiemAdvance > perDiem) {
                net = -(perDiemAdvance - perDiem) * advanceRate;
                advanceLeft = perDiemAdvance - perDiem;
            } else {
                net = d * closingRate;
            }
        } else {
            if (d - left >= 0.001)
                return std::nullopt;
            if (perDiemAdvance > perDiem && advanceLeft > 0) {
                if (d > advanceLeft) {
                    net = (d - advanceLeft) * closingRate + advanceLeft * advanceRate;
                    advanceLeft = 0;
                } else if (std::abs(d - advanceLeft) < 0.001) {
                    net = d * closingRate;
                } else {
                    net = d * advanceRate;
                    advanceLeft -= d;
                }
            } else {
                net = d * closingRate;
            }
            left -= d;
        }
        addPair(lines, r.account, {}, item.kontoPlac, {}, net,
                prefix + u" | Neto | "_s + r.name + u" | Br zaht: "_s + item.netRequest, r.account);
        if (r.tax > 0) {
            addPair(lines, r.account, {}, u"131211"_s, {}, r.tax, taxText, r.account);
            addPair(lines, u"237211"_s, {}, item.kontoPlac, {}, r.tax, taxText, r.account);
        }
    }
    const CommissionConstants k = readCommission(c, item.month);
    if (k.amount > 0 && owed > 0) {
        const QString text = prefix + u" | Provizija | Br zaht: "_s + item.taxRequest;
        addPair(lines, k.account, {}, u"131211"_s, {}, k.amount, text);
        addPair(lines, u"252111"_s, k.bank, item.kontoPlac, {}, k.amount, text);
    }
    return lines;
}

/// The standard edition's payment of a business trip: what the advance did
/// not cover owed to the employee, then per cost line its net, in the order
/// the lines were entered. The per diem ("02NK") pays its cost less its
/// advance, or gives back as one negative pair what its advance exceeded;
/// the other categories share the net still to spend (their costs, less
/// what the per diem's advance left over), the lines after it is spent get
/// no net pair. Every line keeps its tax lines. Amounts in cents.
std::vector<ClosingJournalLine> standardTripPaymentLines(const PostedItem& item, const std::vector<CostRow>& rows,
                                                         const QString& prefix)
{
    using core::Money;
    const auto money = [](double amount) { return Money::fromAmount(amount); };
    Money spent, advanced, perDiem, perDiemAdvance, others;
    for (const CostRow& r : rows) {
        spent += money(r.spent()), advanced += money(r.advanced());
        if (r.category == u"02NK"_s)
            perDiem += money(r.spent()), perDiemAdvance += money(r.advanced());
        else if (r.category != u"06NK"_s)
            others += money(r.spent());
    }
    Money left = advanced > spent || perDiem > perDiemAdvance ? others
                 : perDiemAdvance > others                    ? spent - advanced + others
                                                              : perDiem + others;
    std::vector<ClosingJournalLine> lines;
    if (spent > advanced)
        addPair(lines, u"237111"_s, item.employee, u"131211"_s, {}, (spent - advanced).toDouble());
    const QString taxText = prefix + u" | Porez na dohodak | Br zaht: "_s + item.taxRequest;
    for (const CostRow& r : rows) {
        const Money d = money(r.spent()) - money(r.advanced());
        Money net;
        if (r.category == u"02NK"_s) {
            net = perDiemAdvance > perDiem ? perDiem - perDiemAdvance : d;
        } else if (d > left) {
            net = left;
            left = Money();
        } else {
            net = d;
            left -= d;
        }
        addPair(lines, r.account, {}, item.kontoPlac, {}, net.toDouble(),
                prefix + u" | Neto | "_s + r.name + u" | Br zaht: "_s + item.netRequest, r.account);
        if (r.tax > 0) {
            addPair(lines, r.account, {}, u"131211"_s, {}, r.tax, taxText, r.account);
            addPair(lines, u"237211"_s, {}, item.kontoPlac, {}, r.tax, taxText, r.account);
        }
    }
    return lines;
}

std::optional<std::vector<ClosingJournalLine>> paymentLines(db::Connection& c, const PostedItem& item,
                                                            const QString& kind, bool standard, int year)
{
    std::vector<ClosingJournalLine> lines;
    const std::vector<CostRow> rows = readCostRows(c, item.record);
    const QString prefix = QString::number(year) + u" godina | "_s + linePrefix(kind) + QString::number(item.number);
    const auto netText = [&](const CostRow& r) {
        return prefix + u" | Neto | "_s + r.name + u" | Br zaht: "_s + item.netRequest;
    };
    const QString taxText = prefix + u" | Porez na dohodak | Br zaht: "_s + item.taxRequest;
    const auto taxLines = [&](const CostRow& r) {
        if (r.tax <= 0)
            return;
        addPair(lines, r.account, {}, u"131211"_s, {}, r.tax, taxText, r.account);
        addPair(lines, u"237211"_s, {}, item.kontoPlac, {}, r.tax, taxText, r.account);
    };
    // A private car's payment pays the tax its calculation accrued on
    // 131211 and 237211, in both editions: its lines are its tax lines
    // alone.
    if (kind == u"automobil"_s) {
        for (const CostRow& r : rows)
            taxLines(r);
        return lines;
    }
    double spentCurrency = 0, advancedCurrency = 0;
    for (const CostRow& r : rows)
        spentCurrency += r.spent(), advancedCurrency += r.advanced();
    if (kind == u"put"_s && standard)
        return standardTripPaymentLines(item, rows, prefix);
    if (kind == u"put"_s) {
        const double owed = spentCurrency;
        if (owed > 0)
            addPair(lines, u"237111"_s, item.employee, u"131211"_s, {}, owed);
        for (const CostRow& r : rows) {
            addPair(lines, r.account, {}, item.kontoPlac, {}, -(r.advanced() * r.advanceSelling), netText(r), r.account);
            addPair(lines, r.account, {}, item.kontoPlac, {}, r.spent() * r.selling, netText(r), r.account);
            taxLines(r);
        }
        return lines;
    }
    // Foreign per diems.
    if (standard)
        return standardPerDiemPaymentLines(c, item, rows, prefix);
    const double rate = perDiemAdvanceRate(rows);
    if (advancedCurrency == 0)
        addPair(lines, u"237112"_s, item.employee, u"131211"_s, {}, remainingValue(rows, advancedCurrency, rate));
    double p06 = 0, q06 = 0, others = 0;
    for (const CostRow& r : rows) {
        if (r.category == u"06NK"_s)
            p06 += r.advanced(), q06 += r.spent();
        else
            others += r.spent();
    }
    const double u = q06 >= p06 ? 0 : std::min(p06 - q06, others);
    double rest = 0, spentAll = 0;
    {
        const db::ResultSet all = c.query(u"select coalesce(sum(Akont*KolicinaAkont), 0), coalesce(sum(Iznos*KolicinaIznos), 0) "
                                          "from naknadetroskovi where RecGla="_s
                                          + db::sql::integer(item.record));
        rest = all.rows[0][0].toDouble();
        spentAll = all.rows[0][1].toDouble();
    }
    const double advanceAll = rest;
    double q = 1;
    bool first = true;
    for (const CostRow& r : rows) {
        const double o = r.spent(), b = r.advanced(), z = r.selling;
        if (b > 0)
            q = r.advanceSelling;
        double p = 0;
        if (r.category == u"06NK"_s && q06 >= p06) {
            p = (q06 - p06) * z;
            rest = 0;
        } else {
            if (rest >= o)
                p = o * rate;
            else if (rest > 0)
                p = rest * rate + (o - rest) * z;
            else
                p = o * z;
            rest -= o;
        }
        if (first && u > 0)
            addPair(lines, r.account, {}, item.kontoPlac, {}, -(u * q), netText(r), r.account);
        else
            addPair(lines, r.account, {}, item.kontoPlac, {}, p, netText(r), r.account);
        first = false;
        taxLines(r);
    }
    // The commission, when the last category was not covered by the advance.
    double lastDifference = 0;
    if (!rows.empty()) {
        const QString last = std::max_element(rows.begin(), rows.end(), [](const CostRow& a, const CostRow& b) {
                                 return a.category < b.category;
                             })->category;
        for (const CostRow& r : rows)
            if (r.category == last)
                lastDifference += r.spent() - r.advanced();
    }
    const CommissionConstants k = readCommission(c, item.month);
    if (spentAll > advanceAll && k.amount > 0 && lastDifference > 0) {
        const QString text = prefix + u" | Provizija | Br zaht: "_s + item.taxRequest;
        addPair(lines, k.account, {}, u"131211"_s, {}, k.amount, text);
        addPair(lines, u"252111"_s, k.bank, item.kontoPlac, {}, k.amount, text);
    }
    return lines;
}

bool ownRequests(shell::TPodaciF& podaci, const QString& kind, qint64 number)
{
    contracts::CalculationHeader h;
    h.kind = kind + u"Zatv"_s;
    h.number = number;
    return contracts::OwnRequestsOnly(podaci, h);
}

bool closingKind(const QString& kind)
{
    return !ClosingCalculationJournalCode(kind).isEmpty();
}

/// An undo of a closing step, in one unit under the book's lock: the item
/// read afresh and locked (another workstation may have taken the step
/// back or gone on meanwhile), `refusal` of it shown when not empty, the
/// own-documents rule, then `work`.
bool undoClosingStep(shell::TPodaciF& podaci, qint64 record, const QString& kind,
                     const std::function<QString(const PostedItem&)>& refusal,
                     const std::function<void(db::Connection&, const PostedItem&)>& work, const QString& view,
                     const QString& database = {})
{
    if (!closingKind(kind))
        return false;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    ui::BusyCursor busy;
    if (requests::SubsidiaryLedgerIsClosed(c, database)) {
        ui::showMessage(requests::kLedgerClosedMessage);
        return false;
    }
    // A refusal found under the book's lock waits for its end.
    ui::MessagesAfterUnit messages;
    const auto book = requests::LockSubsidiaryBook(c, database);
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        const std::optional<PostedItem> item = readPostedItem(c, record, true);
        if (!item)
            return;
        if (const QString text = refusal(*item); !text.isEmpty()) {
            ui::showAfterUnit(text);
            return;
        }
        if (!ownRequests(podaci, kind, item->number))
            return;
        work(c, *item);
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    NoteCompensationPosting(podaci, u"delete"_s, true, u"NaknTrZatv"_s, view);
    return true;
}

} // namespace

QString ClosingCalculationJournalCode(const QString& kind)
{
    static const QHash<QString, QString> codes{
        {u"put"_s, u"042X3"_s}, {u"automobil"_s, u"043X3"_s}, {u"devizne"_s, u"047X3"_s}};
    return codes.value(kind);
}

QString ClosingPaymentJournalCode(const QString& kind)
{
    static const QHash<QString, QString> codes{
        {u"put"_s, u"044X3"_s}, {u"automobil"_s, u"045X3"_s}, {u"devizne"_s, u"048X3"_s}};
    return codes.value(kind);
}

QString ClosingOperationRefusal(shell::TPodaciF& podaci, qint64 record, const QString& operation)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::optional<PostedItem> item = readPostedItem(c, record, false);
    if (!item)
        return kNoItem;
    if (operation == u"generisanje obracuna"_s)
        return ClosingCalculationRefusal(podaci, record);
    if (operation == u"brisanje obracuna"_s) {
        if (item->obr == 0)
            return u"Ovaj obračun nije generisan.\r\nOperacija otkazana."_s;
        if (item->paidFlag == 1)
            return kPaid;
    } else if (operation == u"placanje"_s) {
        if (item->obr == 0)
            return u"Ova naknada nije obračunata.\r\nOperacija otkazana."_s;
        if (item->paidFlag == 1)
            return u"Ovaj obračun je već plaćen.\r\nOperacija otkazana."_s;
    } else if (operation == u"brisanje placanja"_s) {
        if (item->paidFlag == 0)
            return u"Ovaj obračun nije plaćen.\r\nOperacija otkazana."_s;
    }
    return {};
}

bool CloseAdvanceItem(shell::TPodaciF& podaci, qint64 record, const QString& kind, core::Edition edition,
                      const JournalChooser& chooser, const QDate& calculated)
{
    if (!closingKind(kind))
        return false;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::optional<PostedItem> shown = readPostedItem(c, record, false);
    if (!shown)
        throw ClosingRefused(kNoItem);
    if (const QString refusal = ClosingCalculationRefusal(podaci, record); !refusal.isEmpty())
        throw ClosingRefused(refusal);
    // The closing's requests and journal go on the cost categories' accounts.
    if (const QString refusal = CostCategoryAccountRefusal(podaci, kind, record); !refusal.isEmpty())
        throw ClosingRefused(refusal);
    const QString code = ClosingCalculationJournalCode(kind);
    // What the budget checks and the refusals find under the locks is said after them.
    ui::MessagesAfterUnit messages;
    const std::optional<ClosingPostingStart> start =
        startClosingPosting(podaci, chooser,
                            {kind + u"Obr"_s, calculated.isValid() ? calculated : shown->calculated, true, true, false},
                            code);
    if (!start)
        return false;
    const JournalChoice* choice = &start->choice;
    ui::BusyCursor busy;
    const bool standard = edition == core::Edition::Standard;
    requests::BudgetLineHold hold(podaci);
    std::shared_ptr<void> numbersHeld; // released after the commit
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        if (calculated.isValid())
            c.exec(u"update naknadestavke set DatumObracuna="_s + db::sql::date(calculated) + u", mesecObr="_s
                   + db::sql::integer(calculated.month()) + u", DatumOPJ="_s + db::sql::date(calculated) + u", MescOPJ="_s
                   + db::sql::integer(calculated.month()) + u" where Record="_s + db::sql::integer(record));
        CalculateClosingItemInUnit(podaci, record, kind);
        if (!WriteClosingRequests(podaci, record, kind, edition, numbersHeld))
            return;
        const std::optional<PostedItem> item = readPostedItem(c, record, true);
        if (!item)
            return;
        const std::vector<ClosingJournalLine> lines = calculationLines(c, *item, kind, standard);
        if (!writeClosingJournal(podaci, *choice, code, *item, kind + u"Obr"_s, lines, standard))
            return;
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    NoteCompensationPosting(podaci, u"insert"_s, true, u"NaknTrZatv"_s, u"NaknTrZatvKnj"_s);
    return true;
}

bool DeleteClosingCalculation(shell::TPodaciF& podaci, qint64 record, const QString& kind)
{
    const bool done = undoClosingStep(
        podaci, record, kind,
        [](const PostedItem& item) {
            return item.obr == 0 ? kNotCalculated : item.paidFlag == 1 ? kPaid : QString();
        },
        [&](db::Connection& c, const PostedItem& item) {
            // The advance's own calculation posting shares the link: only
            // the closing's journals go.
            RemoveCompensationLines(c, {kind + u"Obr"_s, item.number}, 0, {}, ClosingCalculationJournalCode(kind));
            // Requests moved into the next year by a payment taken back
            // since go from there.
            if (const QString next = nextYearDatabase(podaci); !next.isEmpty())
                DeleteClosingRequestsIn(c, closingIdentity(podaci, item, kind + u"Zatv"_s),
                                        RequestYear{next, podaci.session().ActiveYear + 1});
            DeleteClosingRequestRows(c, record, kind);
            c.exec(u"update naknadestavke set DatumOPJ=null, MescOPJ=null, Iznos=0, IznosUk=0, obr=0, Bruto=0, "
                   "BrutoUk=0, OporeziviPrihod=0, PorezDohodak=0, Neto=0, OporPrihodNeto=0, NeoporPrihodNeto=0, "
                   "DatumObracuna=null where Record="_s
                   + db::sql::integer(record));
        },
        u"NaknTrZatvKnj"_s);
    if (db::Dataset* advance = podaci.dataset(u"NaknTr"_s); done && advance && advance->active())
        podaci.RefreshKeepPosition(*advance);
    return done;
}

bool PostClosingPayment(shell::TPodaciF& podaci, qint64 record, const QString& kind, core::Edition edition,
                        const JournalChooser& chooser)
{
    if (!closingKind(kind))
        return false;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    if (const QString refusal = ClosingOperationRefusal(podaci, record, u"placanje"_s); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    if (const QString refusal = CostCategoryAccountRefusal(podaci, kind, record); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    const std::optional<PostedItem> shown = readPostedItem(c, record, false);
    if (!shown)
        return false;
    const QString code = ClosingPaymentJournalCode(kind);
    const int activeYear = podaci.session().ActiveYear;
    // The year is asked with the journal; the next year's journal goes into
    // that year's database, the marks stay here, in one unit.
    const JournalQuestion question{kind + u"ObrZatv"_s, shown->calculated, true, false, false, true, code};
    std::optional<JournalChoice> asked = chooser ? chooser(question) : std::nullopt;
    if (!asked)
        return false;
    QString database;
    if (asked->year != 0 && asked->year != activeYear) {
        if (asked->year != activeYear + 1) {
            ui::showMessage(u"Plaćanje se knjiži u tekuću ili u sledeću godinu.\r\nOperacija otkazana."_s);
            return false;
        }
        database = yearDatabase(podaci, asked->year);
        if (database.isEmpty())
            return false;
        asked->existing.reset();
    }
    // What is refused under the posting's locks is said after them.
    ui::MessagesAfterUnit messages;
    const std::optional<ClosingPostingStart> start =
        startClosingPosting(podaci, [&asked](const JournalQuestion&) { return asked; }, question, code, database);
    if (!start)
        return false;
    ui::BusyCursor busy;
    const bool standard = edition == core::Edition::Standard;
    // The year the payment is posted into pays the requests: they are
    // moved there (and checked on its budget line) from the other year.
    const RequestYear paying = database.isEmpty() ? RequestYear{{}, activeYear} : RequestYear{database, asked->year};
    std::optional<RequestYear> other;
    if (!database.isEmpty())
        other = RequestYear{{}, activeYear};
    else if (const QString next = nextYearDatabase(podaci); !next.isEmpty())
        other = RequestYear{next, activeYear + 1};
    // The budget lines the moved requests use stay locked to the commit.
    requests::BudgetLineHold hold(podaci);
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    try {
        c.transaction([&](db::Transaction& unit) {
            const std::optional<PostedItem> item = readPostedItem(c, record, true);
            if (!item)
                return;
            if (item->obr == 0 || item->paidFlag == 1) {
                ui::showAfterUnit(item->obr == 0 ? u"Ova naknada nije obračunata.\r\nOperacija otkazana."_s
                                                 : u"Ovaj obračun je već plaćen.\r\nOperacija otkazana."_s);
                return;
            }
            if (!ownRequests(podaci, kind, item->number))
                return;
            const std::optional<std::vector<ClosingJournalLine>> lines =
                paymentLines(c, *item, kind, standard, activeYear);
            if (!lines) {
                // The item's row and the posting's locks are let go before the
                // refusal is shown.
                ui::showAfterUnit(u"Greska"_s);
                return;
            }
            const QString link = kind + u"Zatv"_s;
            const requests::DocumentIdentity requested = closingIdentity(podaci, *item, link);
            if (other && HasClosingRequests(c, requested, *other))
                MoveClosingRequests(podaci, requested, *other, paying, start->choice.date);
            if (!writeClosingJournal(podaci, start->choice, code, *item, link, *lines, standard, database,
                                     asked->year))
                return;
            MarkClosingRequests(c, requested, paying, start->choice.date);
            c.exec(u"update naknadestavke set RecFinObrPl=1, blnPlacSledecaGodina="_s
                   + (database.isEmpty() ? u"0"_s : u"1"_s) + u" where Record="_s + db::sql::integer(record));
            unit.commit();
            done = true;
        });
    } catch (const db::Abort&) {
        return false; // a budget line refused the requests, and says why
    }
    if (!done)
        return false;
    NoteCompensationPosting(podaci, u"insert"_s, true, u"NaknTrZatv"_s, u"NaknTrZatvPlacKnj"_s);
    return true;
}

bool DeleteClosingPayment(shell::TPodaciF& podaci, qint64 record, const QString& kind)
{
    // A payment posted into the next year is taken back there: the lines
    // that carry this item's year, not those of the next year's own item of
    // the same number.
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::optional<PostedItem> shown = readPostedItem(c, record, false);
    const int activeYear = podaci.session().ActiveYear;
    QString database;
    int holdingYear = activeYear;
    if (shown && shown->paidFlag == 1 && shown->nextYear) {
        holdingYear = activeYear + 1;
        database = yearDatabase(podaci, holdingYear);
        if (database.isEmpty())
            return false;
    }
    const QString link = kind + u"Zatv"_s;
    return undoClosingStep(
        podaci, record, kind,
        [&](const PostedItem& item) {
            if (item.paidFlag == 0)
                return kPaymentNotPosted;
            // Paid again elsewhere meanwhile, into the other database.
            if (item.nextYear != !database.isEmpty())
                return u"Naknada je u međuvremenu izmenjena. Pokrenite brisanje ponovo.\r\nOperacija otkazana."_s;
            return QString();
        },
        [&](db::Connection& unitConnection, const PostedItem& item) {
            RemoveCompensationLines(unitConnection, closingIdentity(podaci, item, link), holdingYear, database,
                                    ClosingPaymentJournalCode(kind));
            // The item's receipts are kept in its own year's table: the
            // next year's rows of the same key are its own items'.
            unitConnection.exec(u"delete from primanja_trezor where strVrstaPrimanja='naknObr' and recGla="_s
                                + db::sql::integer(record));
            // The requests stay in the year that was to pay them, unpaid.
            MarkClosingRequests(unitConnection, closingIdentity(podaci, item, link),
                                RequestYear{database, holdingYear}, std::nullopt);
            unitConnection.exec(u"update naknadestavke set RecFinObrPl=0, blnPlacSledecaGodina=0 where Record="_s
                                + db::sql::integer(record));
        },
        u"NaknTrZatvPlacKnj"_s, database);
}

} // namespace compensations
