#include "payroll/ForeignPayPosting.h"

#include "payroll/ForeignPayOperationGuard.h"
#include "payroll/PayrollPosting.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "requests/posting/JournalSeries.h"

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
};

std::vector<PostingGroup> postingGroups(db::Connection& budzet, const QString& record, bool salary, bool payment)
{
    const QString accounts = payment ? u", n.strEK4, n.strEK7"_s : u", null, null"_s;
    const QString byAccounts = payment ? u", n.strEK4, n.strEK7"_s : QString();
    const db::ResultSet rs = budzet.query(
        u"select n.strDK, n.strFK, n.strEK, n.strIzF, n.strAnalitika, n.strPEK, n.strPIF, n.strSP, n.strIK, n.strOpis"
        "%1, n.strProgram_Sifra, n.strPASifra, sum(cast(n.curDug as decimal(18,3))), sum(cast(n.curPotr as decimal(18,3)))"
        " from devzar_izv_nalozi n where n.RecGla = %2 and n.strVrsteTr_Sifra %3 '001TDZ'"
        " group by n.strParam, n.strDK, n.strFK, n.strEK, n.strIzF, n.datDatumObr, n.strAnalitika, n.strPEK, n.strPIF,"
        " n.strSP, n.strIK, n.strOpis, n.strProgram_Sifra, n.strPASifra%4 order by n.strEK"_s
            .arg(accounts, record, salary ? u"="_s : u"<>"_s, byAccounts));
    std::vector<PostingGroup> groups;
    for (const auto& r : rs.rows) {
        const auto s = [&](int i) { return r[size_t(i)].isNull() ? QString() : r[size_t(i)].toString(); };
        groups.push_back({s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9), s(10), s(11), s(12), s(13),
                          core::Money::fromAmount(r[14].toDouble()), core::Money::fromAmount(r[15].toDouble())});
    }
    return groups;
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
        // The journal's lines: the liabilities (four lines each for the
        // payment), then the calculation's balancing debit of their total.
        struct Entry {
            const PostingGroup* group;
            QString account;
            core::Money debit, credit;
            QString analytics;
        };
        std::vector<Entry> entries;
        core::Money total;
        for (const PostingGroup& g : groups) {
            if (g.credit <= core::Money()) continue;
            if (!payment) {
                entries.push_back({&g, g.ek, g.debit, g.credit, g.analytics});
                total += g.credit;
            } else {
                entries.push_back({&g, g.ek, g.credit, g.debit, g.analytics});
                entries.push_back({&g, classOne, g.debit, g.credit, {}});
                entries.push_back({&g, g.ek4, g.credit, g.debit, {}});
                entries.push_back({&g, g.ek7, g.debit, g.credit, {}});
            }
        }
        if (entries.empty()) throw PayrollRefused(u"Obračun nema obaveza za knjiženje.\r\nOperacija otkazana."_s);
        if (!payment) entries.push_back({&groups.back(), classOne, total, core::Money(), groups.back().analytics});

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
            rows << u"(%1, %2, %3, %4, 1, 'Pomocna', %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17)"_s.arg(
                QString::number(key), text(e.account), e.debit.plainText(), e.credit.plainText(), text(e.analytics),
                text(u"Devizna zarada za mesec %1, Broj obračuna: %2 | %3"_s.arg(month).arg(broj).arg(g.opis)),
                text(kind), QString::number(broj), text(g.izf), text(g.ik), text(g.fk), text(g.pek), text(g.pif),
                text(g.sp), text(g.dk), text(g.program), text(g.activity));
        }
        budzet.exec(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, VrstaKnjige, SifProj, Opis,"
                    " VrstaDod, RecFinDod, IzF, SifraIndir, FK, PEK, PIF, SP, sifraDir, strProgram_Sifra, PASifra) values "_s
                    + rows.join(u", "_s));
        requests::UpdateJournalSums(budzet, key);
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
