#include "payroll/ForeignPayPosting.h"

#include "contracts/ConfigurationAccounts.h"

#include "payroll/ForeignPayOperationGuard.h"
#include "payroll/ForeignPayOutputs.h"
#include "payroll/PayrollPosting.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "requests/posting/JournalSeries.h"
#include "schema/CodeForms.h"
#include "schema/RowRefusals.h"

#include <memory>

namespace payroll {

namespace {

using namespace Qt::StringLiterals;
using db::sql::text;

const QStringList kMonthNames{u"januar"_s, u"februar"_s, u"mart"_s,      u"april"_s,   u"maj"_s,      u"jun"_s,
                              u"jul"_s,    u"avgust"_s,  u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s};

// One group of the calculation's posting lines.
struct PostingGroup {
    QString dk, fk, ek, izf, analytics, pek, pif, sp, ik, opis, ek4, ek7, program, activity;
    core::Money debit, credit;
    QString costKind;    ///< `strVrsteTr_Sifra`
    bool taxes = false; ///< a tax or contribution of the salary
};

std::vector<PostingGroup> postingGroups(db::Connection& budzet, const QString& record, bool salary, bool payment)
{
    const QString accounts = payment ? u", n.strEK4, n.strEK7"_s : u", null, null"_s;
    const QString byAccounts = payment ? u", n.strEK4, n.strEK7"_s : QString();
    const db::ResultSet rs = budzet.query(
        u"select n.strDK, n.strFK, n.strEK, n.strIzF, n.strAnalitika, n.strPEK, n.strPIF, n.strSP, n.strIK, n.strOpis"
        "%1, n.strProgram_Sifra, n.strPASifra, sum(cast(n.curDug as decimal(18,3))), sum(cast(n.curPotr as decimal(18,3))),"
        " n.strVrsteTr_Sifra, coalesce(n.blnPorIDopr, 0)"
        " from devzar_izv_nalozi n where n.RecGla = %2 and n.strVrsteTr_Sifra %3 '001TDZ'"
        " group by n.strParam, n.strDK, n.strFK, n.strEK, n.strIzF, n.datDatumObr, n.strAnalitika, n.strPEK, n.strPIF,"
        " n.strSP, n.strIK, n.strOpis, n.strProgram_Sifra, n.strPASifra, n.strVrsteTr_Sifra, n.blnPorIDopr%4"
        " order by n.strEK"_s.arg(accounts, record, salary ? u"="_s : u"<>"_s, byAccounts));
    std::vector<PostingGroup> groups;
    for (const auto& r : rs.rows) {
        const auto s = [&](int i) { return r[size_t(i)].isNull() ? QString() : r[size_t(i)].toString(); };
        groups.push_back({s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9), s(10), s(11), s(12), s(13),
                          core::Money::fromAmount(r[14].toDouble()), core::Money::fromAmount(r[15].toDouble()), s(16),
                          r[17].toInt() == 1});
    }
    return groups;
}

/// Where the account of a posting line is entered: the general constants'
/// class-1 account, a tax or contribution constant's accounts, a cost
/// kind's accounts, or the calculation line's revenue account.
QString accountWhere(db::Connection& budzet, const PostingGroup& g, const QString& column)
{
    if (column == u"strKonto1"_s)
        return u"„Konstante (devizne zarade)” – „Konto klase 1:”"_s;
    if (column == u"strEK7"_s)
        return u"„Obracun deviznih zarada” – „Konto prihoda”"_s;
    const bool liability = column == u"strEK"_s;
    if (g.taxes)
        return u"„Konstante (porezi i doprinosi)” – „"_s + g.opis + u"” – „"_s
               + (liability ? u"Konto (klasa 2):"_s : u"Konto (klasa 4):"_s) + u"”"_s;
    return ForeignPayCostKindAccountWhere(budzet, g.costKind, liability);
}

/// What the calculation's requests paid beyond its orders (the commission
/// each request adds to its order), by the order's expense and revenue
/// accounts and codes: the payment books it too, on the order's expense.
std::vector<PostingGroup> commissions(db::Connection& budzet, const QString& record, int number)
{
    const db::ResultSet rs = budzet.query(
        u"select o.strDK, o.strFK, o.strIzF, o.strPEK, o.strPIF, o.strSP, o.strIK, o.strEK4, o.strKonto7,"
        " o.strProgram_Sifra, o.strPASifra, o.strVrsteTr_Sifra, coalesce(r.paid, 0) - o.ordered from (select strDK,"
        " strFK, strIzF, strPEK, strPIF, strSP, strIK, strEK4, strKonto7, strProgram_Sifra, strPASifra,"
        " min(strVrsteTr_Sifra) strVrsteTr_Sifra, sum(cast(curIznos as decimal(18,3))) ordered from devzar_izv_virmani"
        " where RecGla = %1 and coalesce(blnPorIDopr, 0) = 0 and curIznos > 0 group by strDK, strFK, strIzF, strPEK,"
        " strPIF, strSP, strIK, strEK4, strKonto7, strProgram_Sifra, strPASifra) o left join (select s.EK, s.IzF,"
        " v.SifraKonta, sum(cast(s.Iznos as decimal(18,3))) paid from priloggla g join prilogstavke s on s.RecFin ="
        " g.Record join prilogveza v on v.RecGla = s.Record and v.Vrsta = 'IF' where g.vrstaDod = 'devzar' and"
        " g.RecFinDod = %2 group by s.EK, s.IzF, v.SifraKonta) r on r.EK = o.strEK4 and r.IzF = %3 and"
        " r.SifraKonta = o.strKonto7"_s.arg(record, QString::number(number),
                                            // the request lines' source in its stored form
                                            schema::CodeFormSql(schema::CodeKind::TwoDigit, u"o.strIzF"_s)));
    std::vector<PostingGroup> out;
    for (const auto& r : rs.rows) {
        const auto s = [&](int i) { return r[size_t(i)].isNull() ? QString() : r[size_t(i)].toString(); };
        const core::Money beyond = core::Money::fromAmount(r[12].toDouble());
        if (beyond > core::Money())
            out.push_back({s(0), s(1), QString(), s(2), QString(), s(3), s(4), s(5), s(6),
                           u"Provizija"_s, s(7), s(8), s(9), s(10), beyond, beyond, s(11), false});
    }
    return out;
}

/// A payment request of the calculation, with the commitment line it
/// draws on, and the order it pays: its expense account and codes.
struct PaidRequest {
    QString number, commitment, commitmentLine;
    QString ek, izf, fk, program, activity, sp;
};

/// The calculation's payment requests (number `number`), in the order
/// written.
std::vector<PaidRequest> paidRequests(db::Connection& budzet, int number)
{
    const db::ResultSet rs = budzet.query(
        u"select g.BrojZahteva, coalesce(s.BrojZahteva, ''), coalesce(s.PodRB, ''), coalesce(s.EK, ''),"
        " coalesce(s.IzF, ''), coalesce(s.FK, ''), coalesce(s.strProgram_Sifra, ''), coalesce(s.PASifra, ''),"
        " coalesce(s.SP, '') from priloggla g join prilogstavke s on s.RecFin = g.Record where g.vrstaDod = 'devzar'"
        " and g.RecFinDod = %1 order by g.Record, s.Record"_s.arg(number));
    std::vector<PaidRequest> out;
    for (const auto& r : rs.rows)
        out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                       r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString()});
    return out;
}

/// The request that pays group `g` of the payment: the first whose line
/// carries the group's expense account and codes (the standard edition's
/// lines carry no program codes); none for a tax or
/// contribution of the net pay, which no request pays.
const PaidRequest* paidRequestOf(const std::vector<PaidRequest>& requests, const PostingGroup& g)
{
    if (g.taxes && g.costKind == u"001TDZ"_s)
        return nullptr;
    // The request lines hold their codes in the year's one form; the
    // calculation's orders as they were written.
    using schema::CodeForm;
    using schema::CodeKind;
    const QString izf = CodeForm(CodeKind::TwoDigit, g.izf), sp = CodeForm(CodeKind::LineCode, g.sp);
    const QString program = CodeForm(CodeKind::LineCode, g.program);
    const QString activity = CodeForm(CodeKind::LineCode, g.activity);
    for (const PaidRequest& r : requests)
        if (r.ek == g.ek4 && r.izf == izf && r.fk == g.fk && r.sp == sp
            && (r.program.isEmpty() || r.program == program) && (r.activity.isEmpty() || r.activity == activity))
            return &r;
    return nullptr;
}

qint64 postForeignPay(db::Connection& budzet, qint64 calculation, const QDate& date, bool payment)
{
    const QString code = payment ? u"056X3"_s : u"055X3"_s;
    const QString kind = payment ? u"devzarPl"_s : u"devzarObr"_s;
    const QString record = db::sql::integer(calculation);
    // The guard speaks before any lock is taken; under the locks the flags
    // are read again, in case another workstation posted meanwhile.
    if (!CheckForeignPayOperationAllowed(budzet, calculation, payment ? u"placanje"_s : u"knjizenje"_s)) return 0;
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    qint64 number = 0;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        locks = requests::LockSubsidiarySeries(budzet, {code});
        const db::ResultSet header = budzet.query(
            u"select intBrojObracuna, intMesec, blnKnjObr, blnKnjPlac, blnZahtevi from devzar_zagl where Record = %1"
            " for update"_s.arg(record));
        if (header.empty() || header.rows[0][payment ? 3 : 2].toInt() == 1
            || (payment && header.rows[0][4].toInt() != 1))
            throw PayrollRefused(u"Obračun je u međuvremenu promenjen.\r\nOperacija otkazana."_s);
        if (requests::SubsidiaryLedgerIsClosed(budzet)) throw PayrollRefused(requests::kLedgerClosedMessage);
        const int broj = header.rows[0][0].toInt();
        const QString month = kMonthNames.value(header.rows[0][1].toInt());
        const db::ResultSet konst = budzet.query(
            u"select strKonto1 from devplate_konst where strVrsta = 'DevZarKonst' order by Record limit 1"_s);
        const QString classOne = konst.empty() ? QString() : konst.rows[0][0].toString();

        std::vector<PostingGroup> groups = postingGroups(budzet, record, true, payment);
        for (PostingGroup& g : postingGroups(budzet, record, false, payment)) groups.push_back(std::move(g));
        const std::vector<PostingGroup> paidBeyond =
            payment ? commissions(budzet, record, broj) : std::vector<PostingGroup>();
        // The journal's lines: the liabilities (four lines each for the
        // payment), then the calculation's balancing debit of their total.
        struct Entry {
            const PostingGroup* group;
            QString account;
            core::Money debit, credit;
            QString analytics;
            QString column; ///< where the account comes from
            const PaidRequest* paid = nullptr; ///< the request the line pays, if any
        };
        const std::vector<PaidRequest> payments = payment ? paidRequests(budzet, broj) : std::vector<PaidRequest>();
        std::vector<Entry> entries;
        core::Money total;
        for (const PostingGroup& g : groups) {
            if (g.credit <= core::Money()) continue;
            if (!payment) {
                entries.push_back({&g, g.ek, g.debit, g.credit, g.analytics, u"strEK"_s});
                total += g.credit;
            } else {
                const PaidRequest* paid = paidRequestOf(payments, g);
                entries.push_back({&g, g.ek, g.credit, g.debit, g.analytics, u"strEK"_s, paid});
                entries.push_back({&g, classOne, g.debit, g.credit, {}, u"strKonto1"_s, paid});
                entries.push_back({&g, g.ek4, g.credit, g.debit, {}, u"strEK4"_s, paid});
                entries.push_back({&g, g.ek7, g.debit, g.credit, {}, u"strEK7"_s, paid});
            }
        }
        if (entries.empty()) throw PayrollRefused(u"Obračun nema obaveza za knjiženje.\r\nOperacija otkazana."_s);
        // The class-1 account is balanced as a whole, on no card: the
        // payment relieves it so, whatever the liability its lines sort last.
        if (!payment) entries.push_back({&groups.back(), classOne, total, core::Money(), {}, u"strKonto1"_s});
        // What the requests paid beyond the orders is an expense of the
        // order paid from its source, as the Treasury paid it.
        for (const PostingGroup& g : paidBeyond) {
            const PaidRequest* paid = paidRequestOf(payments, g);
            entries.push_back({&g, g.ek4, g.credit, core::Money(), {}, u"strEK4"_s, paid});
            entries.push_back({&g, g.ek7, core::Money(), g.credit, {}, u"strEK7"_s, paid});
        }
        // No line is written without its account: the place it is entered is named.
        for (const Entry& e : entries)
            if (e.account.trimmed().isEmpty())
                throw PayrollRefused(contracts::MissingAccountRefusal(accountWhere(budzet, *e.group, e.column)));

        qint64 key = 0;
        std::tie(key, number) = requests::InsertSubsidiaryJournal(
            budzet, {date,
                     code,
                     u"Knjizenje %1 deviznih zarada na osnovu obračuna br.: %2 za mesec %3"_s.arg(
                         payment ? u"plaćanja"_s : u"obračuna"_s, QString::number(broj), month),
                     {},
                     {},
                     kind,
                     broj});
        QStringList rows;
        for (const Entry& e : entries) {
            const PostingGroup& g = *e.group;
            // A line that pays a request names it, as every request's
            // payment does: its expense is the request's, which the budget
            // line counts already.
            const QString paid = e.paid ? u"2, 2, %1, %2, %3"_s.arg(text(e.paid->number), text(e.paid->commitment),
                                                                     text(e.paid->commitmentLine))
                                        : u"null, null, null, null, null"_s;
            rows << u"(%1, %2, %3, %4, 1, 'Pomocna', %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18)"_s
                        .arg(QString::number(key), text(e.account), e.debit.plainText(), e.credit.plainText(),
                             text(e.analytics),
                             text(u"Devizna zarada za mesec %1, Broj obračuna: %2 | %3"_s.arg(month).arg(broj).arg(g.opis)),
                             text(kind), QString::number(broj), text(g.izf), text(g.ik), text(g.fk), text(g.pek),
                             text(g.pif), text(g.sp), text(g.dk), text(g.program), text(g.activity), paid);
        }
        budzet.exec(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, VrstaKnjige, SifProj, Opis,"
                    " VrstaDod, RecFinDod, IzF, SifraIndir, FK, PEK, PIF, SP, sifraDir, strProgram_Sifra, PASifra,"
                    " prilog, st, prilogBr, BrZahteva, PodRB) values "_s
                    + rows.join(u", "_s));
        requests::UpdateJournalSums(budzet, key);
        // The requests the payment pays are paid, on its date.
        if (payment)
            for (const QString& n : {u""_s, u"5"_s})
                budzet.exec(u"update priloggla%1 set Placen = 1, DatumPlacanja = %2 where vrstaDod = 'devzar' and"
                            " RecFinDod = %3"_s.arg(n, db::sql::date(date), QString::number(broj)));
        budzet.exec(u"update devzar_zagl set %1 = 1 where Record = %2"_s.arg(payment ? u"blnKnjPlac"_s : u"blnKnjObr"_s,
                                                                          record));
    });
    return number;
}

} // namespace

qint64 PostForeignPayCalculation(db::Connection& budzet, qint64 calculation, const QDate& date)
{
    return postForeignPay(budzet, calculation, date, false);
}

qint64 PostForeignPayPayment(db::Connection& budzet, qint64 calculation, const QDate& date)
{
    return postForeignPay(budzet, calculation, date, true);
}

} // namespace payroll
