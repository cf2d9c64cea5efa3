#include "ledger/YearClosing.h"

#include "ledger/OpenAtYearEnd.h"

#include "ledger/ClosingLines.h"
#include "ledger/Journals.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "schema/BudgetBalances.h"
#include "schema/FirstRun.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/RowRefusals.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

const QString kClosingSource = schema::kClosingJournalKind;
const QString kOpeningSource = u"poc stanje"_s;

/// A group's balance, debit minus credit, summed exactly as decimals of the
/// stored amounts (three places).
const QString kBalance = u"sum(cast(dug as decimal(20,3)) - cast(potrazivanje as decimal(20,3)))"_s;

/// The columns every closing line is written with, in this order.
const QString kLineColumns
    = u"insert into finstavke(recgla, sifrakonta, dug, potrazivanje, kurs, sifraDir, sifraIndir, fk, pek, izf, sp, "
      "pif, vrstaKnjige, sifproj, vrstadod, recfindod, opis, VezniDokument, strProgram_Sifra, PASifra)\n"_s;

/// The firm's codes that lines of result accounts carry.
struct Firm {
    QString direct; ///< SifraDir
    QString fk;     ///< FK
};

Firm activeFirm(shell::TPodaciF& podaci)
{
    Firm f;
    podaci.konfig.ensureConnected();
    const db::ResultSet rs = podaci.konfig.query(u"select SifraDir, FK from kor where Broj="_s
                                                 + db::sql::integer(podaci.session().ActiveFirmNumber));
    if (!rs.empty()) {
        f.direct = rs.rows[0][0].toString();
        f.fk = rs.rows[0][1].toString();
    }
    return f;
}

bool hasJournal(db::Connection& c, const QString& code, const QString& book)
{
    return !c.scalar(u"select record from finglava where sifradokumenta="_s + db::sql::text(code)
                     + u" and vrstaKnjige="_s + db::sql::text(book) + u" limit 1"_s)
                .isNull();
}

void refuse(const QString& message)
{
    ui::prompter().setBusyCursor(false);
    ui::showMessage(message);
}

/// A refusal that holds when the book has (or lacks) a journal of a code.
struct Rule {
    QString code;
    bool mustExist;
    QString message;
};

/// The first rule the book breaks, null when none.
const Rule* broken(db::Connection& c, const QString& book, const std::vector<Rule>& rules)
{
    for (const Rule& r : rules)
        if (hasJournal(c, r.code, book) != r.mustExist)
            return &r;
    return nullptr;
}

/// True when the book keeps every rule; otherwise the first broken rule's
/// message is shown.
bool allowed(db::Connection& c, const QString& book, const std::vector<Rule>& rules)
{
    if (const Rule* r = broken(c, book, rules)) {
        refuse(r->message);
        return false;
    }
    return true;
}

/// The steps before a journal is written: the refusals, `check` (when
/// given), then the date dialog. nullopt when refused or not accepted.
std::optional<ClosingDate> allowedDate(const ClosingContext& ctx, const QString& book, const std::vector<Rule>& rules,
                                       bool openingBalance, const std::function<bool()>& check = {})
{
    ctx.podaci.budzet.ensureConnected();
    if (!allowed(ctx.podaci.budzet, book, rules) || (check && !check()))
        return std::nullopt;
    return ctx.askDate ? ctx.askDate(openingBalance) : std::nullopt;
}


/// Inserts the header of a closing journal under the locks of the book's
/// number series and answers its key (read in the same transaction).
qint64 insertHeader(db::Connection& c, const QDate& date, const QString& code, const QString& description,
                    const QString& book, const QString& source, std::optional<std::pair<qint64, qint64>> fixed)
{
    qint64 posting = 0;
    qint64 change = 0;
    if (fixed) {
        posting = fixed->first;
        change = fixed->second;
    } else {
        // The same series (and locks) as a header saved through the journal
        // datasets; the locks go with the transaction's end, which the
        // caller commits while it holds the closing lock.
        const QString bookSeries = BookSeries(book);
        const QString codeSeries = bookSeries + u" and (T.SifraDokumenta="_s + db::sql::text(code) + u')';
        posting = shell::NextNumberInTable(c, u"finglava"_s, u"BrojKnjizenja"_s, bookSeries);
        change = shell::NextNumberInTable(c, u"finglava"_s, u"Broj"_s, codeSeries);
    }
    c.exec(u"insert into finglava(datum, brojknjizenja, broj, sifradokumenta, opis, vrstaKnjige, VrstaDod, recFinDod) "
           "values ("_s
           + QStringList{db::sql::date(date), db::sql::integer(posting), db::sql::integer(change), db::sql::text(code),
                         db::sql::text(description), db::sql::text(book), db::sql::text(source), u"0"_s}
                 .join(u", "_s)
           + u')');
    return c.scalar(u"select LAST_INSERT_ID()"_s).toLongLong();
}

/// The locks a closing journal is written under, held past its unit's
/// commit: the book's closing lock and the locks of its number series.
class ClosingLocks {
public:
    ClosingLocks(shell::TPodaciF& podaci, const QString& book)
        : closing_(podaci.budzet, ClosingLockName(book)),
          posting_(podaci.budzet, shell::SeriesNumber::lockName(u"finglava"_s, BookSeries(book)))
    {
    }

private:
    ui::BusyCursor busy_;
    db::NamedLock closing_;
    db::NamedLock posting_;
};

/// The steps before a journal is written: the refusals (and `check`), the
/// date, then the book's locks. nullopt (and no locks) when refused or not
/// accepted.
std::optional<ClosingDate> begin(const ClosingContext& ctx, const QString& book, const std::vector<Rule>& rules,
                                 bool openingBalance, std::optional<ClosingLocks>& locks,
                                 const std::function<bool()>& check = {})
{
    std::optional<ClosingDate> date = allowedDate(ctx, book, rules, openingBalance, check);
    if (!date)
        return std::nullopt;
    locks.emplace(ctx.podaci, book);
    return date;
}

/// Writes the journal (`write`) in the book's unit, under which the
/// refusals are read again and hold still; a unit met by another
/// workstation is written again whole. False when refused.
bool writeClosing(const ClosingContext& ctx, const QString& book, const std::vector<Rule>& rules,
                  const std::function<void()>& write)
{
    bool written = false;
    const schema::RowWriterMark rowWriter(ctx.podaci.budzet, schema::RowWriter::YearClosing);
    ctx.podaci.budzet.transaction([&](db::Transaction& unit) {
        if (!allowed(ctx.podaci.budzet, book, rules))
            return;
        write();
        unit.commit();
        written = true;
    });
    return written;
}

QString lit(const QString& s)
{
    return db::sql::text(s);
}

/// "where vrstaknjige=<book> and (sifrakonta like 'c%' or ...)" for the classes given.
QString bookClasses(const QString& book, const QString& classes, const QString& alias = {})
{
    QStringList likes;
    for (const QChar c : classes)
        likes << alias + u"sifrakonta like '"_s + c + u"%'"_s;
    return alias + u"vrstaknjige="_s + lit(book) + u" and ("_s + likes.join(u" or "_s) + u')';
}

/// The balances of the book's lines of `classes` by `groupColumns`, as a
/// derived table with the balance `s`.
QString groupedBalances(const QString& book, const QString& classes, const QString& groupColumns)
{
    return u"(select "_s + groupColumns + u", "_s + kBalance + u" as s from finstavke where "_s
        + bookClasses(book, classes) + u" group by "_s + groupColumns + u')';
}

/// Lines on the accounts of the groups (`source`: a table or derived table
/// of `groupColumns` and their balance `s`), one per group whose balance
/// passes `keep`; `debit` and `credit` are expressions of `s` and `sifrakonta`.
void closeGroups(db::Connection& c, qint64 key, const QString& book, const QString& source,
                 const QString& groupColumns, const QString& keep, const QString& debit, const QString& credit,
                 const QString& description, const QString& linkExpr, bool withProgram, const QString& orderPrefix = {})
{
    c.exec(kLineColumns + u"select "_s + db::sql::integer(key) + u", sifrakonta, "_s + debit + u", "_s + credit
           + u", 1, sifradir, sifraindir, fk, pek, izf, sp, pif, "_s + lit(book) + u", sifproj, "_s
           + lit(kClosingSource) + u", 0, "_s + lit(description) + u", "_s + linkExpr + u", "_s
           + (withProgram ? u"strProgram_Sifra, PASifra"_s : u"NULL, NULL"_s) + u"\nfrom "_s + source
           + u" g\nwhere "_s + keep + u"\norder by "_s + orderPrefix + groupColumns);
}

void journalTotals(db::Connection& c, qint64 key)
{
    UpdateJournalTotals(c, key);
}

QString withProgram(const QString& columns, bool byProgram)
{
    return byProgram ? columns + u", strProgram_Sifra, PASifra"_s : columns;
}

} // namespace

bool CloseYearClasses4578(const ClosingContext& ctx, const QString& book, bool byProgram)
{
    shell::TPodaciF& podaci = ctx.podaci;
    db::Connection& c = podaci.budzet;
    byProgram = byProgram && ctx.edition == core::Edition::ProgramBudget;
    const std::vector<Rule> rules
        = {{u"101X3"_s, false, u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 4,5,7,8 - su već kreirani."_s}};
    std::optional<ClosingLocks> locks;
    // What the year still holds open is said before the first closing
    // journal, and before any lock.
    const std::optional<ClosingDate> date
        = begin(ctx, book, rules, false, locks, [&podaci] { return ConfirmClosingWithOpenItems(podaci); });
    if (!date)
        return false;
    return writeClosing(ctx, book, rules, [&] {
        const Firm firm = activeFirm(podaci);
        // Lines whose journal is gone, in both books, found by a plain read
        // first: the delete, which locks what it scans, runs only when needed.
        // The lines' codes are left as they are: the closing groups by them, and
        // a code filled in here would move a line off the budget line its year
        // was checked on.
        const db::ResultSet orphans = c.query(
            u"select distinct s.recgla from finstavke s left join finglava g on g.record = s.recgla "
            "where s.recgla is not null and g.record is null"_s);
        QStringList orphanKeys;
        for (const auto& row : orphans.rows)
            orphanKeys << db::sql::integer(row[0].toLongLong());
        if (!orphanKeys.isEmpty())
            c.exec(u"delete from finstavke where recgla in ("_s + orphanKeys.join(u',') + u')');

        const QString description = u"Zatvaranje klasa 4, 5, 7 i 8"_s;
        const qint64 key = insertHeader(c, date->date, u"101X3"_s, description, book, kClosingSource, std::nullopt);
        const QString k = db::sql::integer(key);

        // Every account group of the classes against itself: expenses are
        // credited, revenues debited.
        const QString groups
            = withProgram(u"sifrakonta, sifproj, izf, pif, pek, fk, sp, sifradir, sifraindir, VezniDokument"_s, byProgram);
        // The groups are read once: their lines and the class totals come from them.
        c.exec(u"drop temporary table if exists zatvaranje_grupe"_s);
        c.exec(u"create temporary table zatvaranje_grupe as select * from "_s + groupedBalances(book, u"4578"_s, groups)
               + u" g"_s);
        closeGroups(c, key, book, u"zatvaranje_grupe"_s, groups, u"abs(s) > 0.001"_s,
                    u"case when left(sifrakonta,1) in ('7','8') then -s else 0 end"_s,
                    u"case when left(sifrakonta,1) in ('4','5') then s else 0 end"_s, description, u"VezniDokument"_s,
                    byProgram);

        // The lines of result accounts carry the firm's direct user and neutral
        // codes; the standard edition takes the classification of the last
        // account line written.
        const bool standard = ctx.edition == core::Edition::Standard;
        const QString lastFk = u"coalesce((select fk from finstavke where recgla="_s + k
            + u" order by record desc limit 1), "_s + lit(firm.fk) + u')';
        const QString fixedCodes = lit(firm.direct) + u", '0000', "_s;

        // The class totals on 321111.
        QString classGroup = u"fk"_s;
        QString fkOut = u"fk"_s, spOut = u"''"_s, programOut = u"NULL, NULL"_s;
        if (byProgram) {
            classGroup = u"strProgram_Sifra, PASifra, fk, sp"_s;
            spOut = u"sp"_s;
            programOut = u"strProgram_Sifra, PASifra"_s;
        } else if (standard) {
            classGroup.clear();
            fkOut = lastFk;
        }
        const QString classSelect = classGroup.isEmpty() ? QString() : classGroup + u", "_s;
        c.exec(kLineColumns + u"select "_s + k
               + u", '321111', case when cls in ('4','5') then s else 0 end, case when cls in ('7','8') then -s else 0 end, "
                 "1, "_s
               + fixedCodes + fkOut + u", '00', '01', "_s + spOut + u", '00', "_s + lit(book) + u", '', "_s
               + lit(kClosingSource) + u", 0, concat('Zatvaranje klase ', cls), NULL, "_s + programOut
               + u"\nfrom (select "_s + classSelect + u"left(sifrakonta,1) as cls, sum(s) as s from zatvaranje_grupe group by "_s
               + classSelect + u"left(sifrakonta,1)) t\nwhere abs(s) > 0.001\norder by "_s + classSelect + u"cls"_s);
        c.exec(u"drop temporary table zatvaranje_grupe"_s);

        // The result: 321111 closed against 321122 (debit) or 321121 (credit).
        QString resultGroup = byProgram ? u"strProgram_Sifra, PASifra, fk, sp"_s : standard ? QString() : u"fk"_s;
        const QString resultSelect = resultGroup.isEmpty() ? QString() : resultGroup + u", "_s;
        c.exec(kLineColumns + u"select "_s + k
               + u", case when n=1 then '321111' when s>0 then '321122' else '321121' end, "
                 "case when n=1 then (case when s>0 then 0 else -s end) else (case when s>0 then s else 0 end) end, "
                 "case when n=1 then (case when s>0 then s else 0 end) else (case when s>0 then 0 else -s end) end, 1, "_s
               + fixedCodes + fkOut + u", '00', '01', "_s + spOut + u", '00', "_s + lit(book) + u", '', "_s
               + lit(kClosingSource) + u", 0, 'Utvrdjivanje rezultata', NULL, "_s + programOut + u"\nfrom (select "_s
               + resultSelect + kBalance + u" as s from finstavke where vrstaknjige="_s + lit(book)
               + u" and sifrakonta='321111'"_s + (resultGroup.isEmpty() ? QString() : u" group by "_s + resultGroup)
               + u") r\njoin (select 1 as n union all select 2) two\nwhere abs(s) > 0.001\norder by "_s + resultSelect
               + u"n"_s);

        journalTotals(c, key);
    });
}

bool CheckClassControlAccount(shell::TPodaciF& podaci, const QString& book, QChar digit)
{
    db::Connection& c = podaci.budzet;
    const QString control = QString(digit) + u"99999"_s;
    const core::Money a = core::Money::fromAmount(
        c.scalar(u"select sum(cast(potrazivanje as decimal(20,3)) - cast(dug as decimal(20,3))) from finstavke "
                 "where sifrakonta="_s
                 + lit(control) + u" and vrstaknjige="_s + lit(book))
            .toDouble());
    const core::Money d = core::Money::fromAmount(
        c.scalar(u"select "_s + kBalance + u" from finstavke where sifrakonta like "_s + lit(QString(digit) + u'%')
                 + u" and sifrakonta<>"_s + lit(control) + u" and vrstaknjige="_s + lit(book))
            .toDouble());
    if (a == d)
        return true;
    refuse(u"Konto "_s + control + u" nije u ravnoteži sa klasom "_s + digit + u" ("_s + a.text() + u" : "_s + d.text()
           + u").\r\nOperacija otkazana."_s);
    return false;
}

bool CloseYearClasses69(const ClosingContext& ctx, const QString& book, bool byProgram)
{
    shell::TPodaciF& podaci = ctx.podaci;
    db::Connection& c = podaci.budzet;
    byProgram = byProgram && ctx.edition == core::Edition::ProgramBudget;
    const std::vector<Rule> rules
        = {{u"102X3"_s, false, u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 6,9 - su već kreirani."_s},
           {u"101X3"_s, true, u"Prvo morate zatvoriti konta klase 4, 5, 7 i 8."_s}};
    // The standard edition first proves the control accounts of both classes.
    const auto controls = [&] {
        return ctx.edition != core::Edition::Standard
            || (CheckClassControlAccount(podaci, book, u'6') && CheckClassControlAccount(podaci, book, u'9'));
    };
    std::optional<ClosingLocks> locks;
    const std::optional<ClosingDate> date = begin(ctx, book, rules, false, locks, controls);
    if (!date)
        return false;
    return writeClosing(ctx, book, rules, [&] {
        const QString description = u"Zatvaranje klasa 6,9"_s;
        const qint64 key = insertHeader(c, date->date, u"102X3"_s, description, book, kClosingSource, std::nullopt);
        // Each account against itself; the control accounts 599999/699999 and
        // 899999/999999 on the other side than their class. A group whose
        // balance is 0 in cents gets no line: of the three-place sums, those
        // below half a cent (core::RoundTo2 takes a stored 0.005 to 0.01).
        const QString groups
            = withProgram(u"sifrakonta, sifproj, izf, pif, pek, fk, sp, sifradir, sifraindir, VezniDokument"_s, byProgram);
        closeGroups(c, key, book, groupedBalances(book, u"69"_s, groups), groups, u"abs(s) >= 0.005"_s,
                    u"case when sifrakonta in ('899999','999999') then 0 when sifrakonta in ('599999','699999') then -s "
                    "when left(sifrakonta,1) in ('5','6') then 0 else -s end"_s,
                    u"case when sifrakonta in ('899999','999999') then s when sifrakonta in ('599999','699999') then 0 "
                    "when left(sifrakonta,1) in ('5','6') then s else 0 end"_s,
                    description, u"VezniDokument"_s, byProgram, u"left(sifrakonta,1), "_s);
        journalTotals(c, key);
    });
}

bool CloseYearClasses0123(const ClosingContext& ctx, const QString& book, bool byProgram)
{
    shell::TPodaciF& podaci = ctx.podaci;
    db::Connection& c = podaci.budzet;
    byProgram = byProgram && ctx.edition == core::Edition::ProgramBudget;
    const bool standard = ctx.edition == core::Edition::Standard;
    const std::vector<Rule> rules
        = {{u"103X3"_s, false, u"Nalozi vezani za zatvaranje godine - KONTA KLASE 0,1,2,3 - su već kreirani."_s},
           {u"102X3"_s, true, u"Prvo morate zatvoriti konta klase 6,9."_s}};
    std::optional<ClosingLocks> locks;
    const std::optional<ClosingDate> date = begin(ctx, book, rules, false, locks);
    if (!date)
        return false;
    return writeClosing(ctx, book, rules, [&] {
        const Firm firm = activeFirm(podaci);
        const QString description = u"Zatvaranje klasa 0,1,2,3"_s;
        const qint64 key = insertHeader(c, date->date, u"103X3"_s, description, book, kClosingSource, std::nullopt);
        const QString k = db::sql::integer(key);

        // For every 321122 line with a credit: the debit totals of 311611 and
        // 311612 (of its classification) move to 321122.
        QString match = u" and x.fk = r.fk"_s;
        QString fkOut = u"fk"_s, spOut = u"''"_s, programOut = u"NULL, NULL"_s;
        QString carried = u"r.fk"_s;
        if (byProgram) {
            match += u" and coalesce(x.strProgram_Sifra,'') = coalesce(r.strProgram_Sifra,'') and coalesce(x.PASifra,'') = "
                     "coalesce(r.PASifra,'') and coalesce(x.sp,'') = coalesce(r.sp,'')"_s;
            carried += u", r.strProgram_Sifra, r.PASifra, r.sp"_s;
            spOut = u"sp"_s;
            programOut = u"strProgram_Sifra, PASifra"_s;
        } else if (standard) {
            match.clear();
            fkOut = lit(firm.fk);
        }
        c.exec(kLineColumns + u"select "_s + k
               + u", case when n=1 then acc else '321122' end, case when n=1 then 0 else s end, "
                 "case when n=1 then s else 0 end, 1, "_s
               + lit(firm.direct) + u", '0000', "_s + fkOut + u", '00', '01', "_s + spOut + u", '00', "_s + lit(book)
               + u", '', "_s + lit(kClosingSource) + u", 0, "_s + lit(description) + u", NULL, "_s + programOut
               + u"\nfrom (select r.record as rr, "_s + carried
               + u", a.acc, a.o, (select sum(cast(x.dug as decimal(20,3))) from finstavke x where x.vrstaknjige="_s
               + lit(book) + u" and x.sifrakonta=a.acc"_s + match
               + u") as s from finstavke r join (select '311611' as acc, 1 as o union all select '311612', 2) a "
                 "where r.vrstaknjige="_s
               + lit(book)
               + u" and r.sifrakonta='321122' and r.potrazivanje <> 0) t\n"
                 "join (select 1 as n union all select 2) two\nwhere s is not null\norder by rr, o, n"_s);

        // Every balance of the classes 0 to 3, the transfers included, closed:
        // each group whose balance is a cent or more once rounded (from half a
        // cent up, as the classes 6 and 9), so that no cent of a balance is left
        // out of the journal or of the next year's opening.
        QString groups = withProgram(u"sifrakonta, sifproj, izf, pif, pek, fk, sp, sifradir, sifraindir"_s, byProgram);
        if (standard)
            groups += u", VezniDokument"_s;
        closeGroups(c, key, book, groupedBalances(book, u"0123"_s, groups), groups, u"s is not null and abs(s) >= 0.005"_s,
                    u"case when s > 0 then 0 else -s end"_s, u"case when s > 0 then s else 0 end"_s, description,
                    standard ? u"VezniDokument"_s : u"''"_s, byProgram);
        journalTotals(c, key);
    });
}

bool ConnectPreviousYear(shell::TPodaciF& podaci)
{
    const shell::Session& s = podaci.session();
    const int previous = s.ActiveYear - 1;
    if (podaci.ConnectPrevYear(s.ServerName, schema::FirmYearDatabaseName(s.ActiveFirmNumber, previous)))
        return true;
    refuse(u"Nije moguće otvaranje početnog stanja, pošto u bazi ne postoji prethodna godina [Godina "_s
           + QString::number(previous) + u"].\r\nPočetno stanje morate otvoriti ručno."_s);
    return false;
}

bool CreateOpeningBalanceEntry(const ClosingContext& ctx, const QString& book)
{
    shell::TPodaciF& podaci = ctx.podaci;
    db::Connection& c = podaci.budzet;
    const bool standard = ctx.edition == core::Edition::Standard;
    if (!podaci.PY.isConnected() || !hasJournal(podaci.PY, u"103X3"_s, book)) {
        refuse(u"Niste napravili naloge za zatvaranje godine u prethodnoj godini."_s);
        return false;
    }
    const QString year = QString::number(podaci.session().ActiveYear);
    const std::vector<Rule> rules
        = {{u"103X3"_s, false, u"Godina [Godina "_s + year + u"] je već zatvorena.\r\nOperacija otkazana."_s},
           {u"110X3"_s, false, u"Nalog za POČETNO STANJE je već kreiran.\r\nOperacija otkazana."_s}};
    std::optional<ClosingLocks> locks;
    const std::optional<ClosingDate> date = begin(ctx, book, rules, true, locks);
    if (!date)
        return false;
    return writeClosing(ctx, book, rules, [&] {
        const Firm firm = activeFirm(podaci);
        // The previous year's closing groups, read with the program's account on PY.
        const QString sum = u"sum(cast(s.dug as decimal(20,3)) - cast(s.potrazivanje as decimal(20,3)))"_s;
        QString groups;
        if (date->bySources)
            groups = u"s.sifrakonta, s.sifproj, s.izf, s.pif, s.pek, s.fk, s.sp, s.sifradir, s.sifraindir, s.VezniDokument"_s
                + (standard ? QString() : u", s.strProgram_Sifra, s.PASifra"_s);
        else
            groups = standard ? u"s.sifrakonta, s.sifproj, s.fk, s.VezniDokument"_s
                              : u"s.sifrakonta, s.sifproj, s.fk, s.VezniDokument, s.strProgram_Sifra, s.PASifra, s.sp"_s;
        const db::ResultSet rs = podaci.PY.query(
            u"select "_s + groups + u", "_s + sum + u" as bal from finglava g, finstavke s where g.record=s.recgla "
                                                     "and g.sifradokumenta='103X3' and g.vrstaKnjige="_s
            + lit(book) + u" group by "_s + groups + u" having abs(bal) >= 0.001 order by "_s + groups);

        const QString description = u"Početno stanje"_s;
        const qint64 key = insertHeader(c, date->date, u"110X3"_s, description, book, kOpeningSource,
                                        std::make_pair(qint64(0), qint64(1)));
        const QString k = db::sql::integer(key);
        auto col = [&rs](const std::vector<QVariant>& row, const char* name) -> QString {
            const int i = rs.columnIndex(QString::fromLatin1(name));
            return i < 0 ? QString() : db::sql::value(row[static_cast<size_t>(i)]);
        };
        QStringList values;
        auto flush = [&] {
            if (values.isEmpty())
                return;
            c.exec(kLineColumns + u"values "_s + values.join(u",\n"_s));
            values.clear();
        };
        for (const auto& row : rs.rows) {
            const double balance = row[static_cast<size_t>(rs.columnIndex(u"bal"_s))].toDouble();
            // The closing credited what is opened on the debit side, and the reverse.
            const QString debit = db::sql::number(balance < 0 ? -balance : 0.0);
            const QString credit = db::sql::number(balance > 0 ? balance : 0.0);
            QStringList v{k, col(row, "sifrakonta"), debit, credit, u"1"_s};
            if (date->bySources)
                v << col(row, "sifradir") << col(row, "sifraindir") << col(row, "fk") << col(row, "pek") << col(row, "izf")
                  << col(row, "sp") << col(row, "pif");
            else
                v << lit(firm.direct) << lit(u"00000"_s) << col(row, "fk") << lit(u"00"_s) << lit(u"01"_s)
                  << (standard ? lit(u""_s) : col(row, "sp")) << lit(u"00"_s);
            v << lit(book) << col(row, "sifproj") << lit(kOpeningSource) << u"0"_s << lit(description)
              << col(row, "VezniDokument");
            if (standard)
                v << u"NULL"_s << u"NULL"_s;
            else
                v << col(row, "strProgram_Sifra") << col(row, "PASifra");
            values << u'(' + v.join(u", "_s) + u')';
            if (values.size() >= 500)
                flush();
        }
        flush();
        journalTotals(c, key);
    });
}

} // namespace ledger
