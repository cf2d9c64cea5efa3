/*
 * Creates the datasets for contract calculation headers and their lines and ties the rules to
 * their events. Insert handlers fill defaults and propose a number, before-handlers check the
 * header's flags and prepare the write, and after-handlers finish it. A line's stored amounts are
 * read before it is saved or deleted, kept in a shared LineChange, and used afterwards to move the
 * header's totals, so the before and after events must run as a pair. The number proposed on
 * insert is kept in a shared SeriesNumber, claimed before the save, and finished or released by
 * the events that follow.
 */
#include "contracts/ContractRecords.h"

#include "requests/data/RevenueProposal.h"
#include "shell/PersonNames.h"

#include "codelists/CodeListsInternal.h"
#include "contracts/LineCalculation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/DefF.h"
#include "shell/EditGuards.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

using codelists::detail::refuse;
using codelists::detail::refuseCoded;

// New headers and lines start these at 100, and lineBeforePost copies the header's values over the
// line's. The query and the copying loop there both follow this list's order.
const QStringList kPercentages = {u"NetoProc"_s, u"DoprinosPIOProc"_s, u"PorezDohodakProc"_s, u"PorezUslugeProc"_s,
                                  u"PorezFondZaradaProc"_s};
/// The line amounts the header carries as totals.
const QStringList kTotals = {u"BrutoDelo"_s,      u"PorezUsluge"_s, u"Bruto"_s,           u"IznosNormTroskova"_s,
                             u"OporeziviPrihod"_s, u"PorezDohodak"_s, u"DoprinosPIO"_s, u"PorezFondZarada"_s,
                             u"ZdrPrimaoc"_s,      u"Neto"_s};

/// The user's defaults of a kind: `prefix` ("Zaglavlje", "Stavke") and
/// "UA", "UD" or "UZ"; empty for kinds without defaults of their own.
QString defaultsCategory(const QString& prefix, const QString& kind)
{
    const QString suffix = kind == u"autor"_s ? u"UA"_s
        : kind == u"delo"_s                   ? u"UD"_s
        : kind == u"angazovanje"_s            ? u"UZ"_s
                                              : QString();
    // For example, "Stavke" with kind "delo" gives "Stavke UD", while an unknown kind gives an
    // empty string, which callers take as "fill no defaults".
    return suffix.isEmpty() ? QString() : prefix + u' ' + suffix;
}

// The tail of a select: the caller writes the columns before it, and the leading space keeps the
// two apart. The lowest Record wins if several rows match.
QString constantsWhere()
{
    return u" from sifrarnici where Sifrarnik='Konstante' and Konstante='autor' order by Record limit 1"_s;
}

/// The series of a header's number: its kind, and for work contracts its
/// sub-kind.
QString headerSeries(const db::Dataset& h)
{
    // The kind comes from the row, not from the session, so VrstaUgovora, and for "delo" also
    // SifraVrstaUgovora, must be filled before a number is asked for.
    const QString kind = h.field(u"VrstaUgovora"_s).asString();
    QString where = u"where (VrstaUgovora="_s + db::sql::text(kind) + u')';
    if (kind == u"delo"_s)
        where += u" and (SifraVrstaUgovora="_s + db::sql::text(h.field(u"SifraVrstaUgovora"_s).asString()) + u')';
    return where;
}

// Numbers run separately within each header, so the line must already carry its RecGla when this
// is called.
QString lineSeries(const db::Dataset& s)
{
    return u"where (RecGla="_s + db::sql::integer(s.field(u"RecGla"_s).asInteger()) + u')';
}

// Returns 0 where the field is missing or null, so 0 stands for a row without a key.
qint64 keyOf(const db::Dataset& ds)
{
    const db::Field* f = ds.findField(u"Record"_s);
    return f && !f->isNull() ? f->asInteger() : 0;
}

// --- headers -----------------------------------------------------------------------------

void headerAfterInsert(shell::TPodaciF& podaci, db::Dataset& h)
{
    const QString kind = podaci.session().ContractKind;
    const QString category = defaultsCategory(u"Zaglavlje"_s, kind);
    if (!category.isEmpty()) {
        const std::optional<QStringList> def = shell::ReadDefaultValues(podaci, category);
        // Without stored defaults the list is empty, and the loop below then blanks the five
        // fields.
        const QStringList f = def.value_or(QStringList());
        // The defaults are matched by position, so this order must stay that of the stored list.
        // With three stored values, VrstaObracuna, IK and FK are filled and the last two become
        // empty.
        const QString fields[] = {u"VrstaObracuna"_s, u"IK"_s, u"FK"_s, u"overava"_s, u"odobrava"_s};
        for (int i = 0; i < 5; ++i)
            h.field(fields[i]).setValue(i < f.size() ? f.at(i) : QString());
        // Picks the column of the constants row to read. The last branch can only mean
        // "angazovanje", since other kinds have no category and do not get here.
        const QString ovp = kind == u"autor"_s ? u"strOVPAutor"_s
            : kind == u"delo"_s                ? u"strOVPDelo"_s
                                               : u"strOVPAngazovanje"_s;
        h.field(u"strPPP_OVP"_s).setValue(podaci.budzet.scalar(u"select "_s + ovp + constantsWhere()).toString());
    }
    // The sub-kind is taken from the current row of UgVrste, or left empty if that list is absent,
    // closed or empty. It has to be set before the number, whose series depends on it.
    if (kind == u"delo"_s) {
        const db::Dataset* subKinds = podaci.dataset(u"UgVrste"_s);
        h.field(u"SifraVrstaUgovora"_s)
            .setValue(subKinds && subKinds->active() && !subKinds->isEmpty()
                          ? subKinds->field(u"Sifra"_s).asString()
                          : QString());
    }
    h.field(u"VrstaUgovora"_s).setValue(kind);
    if (kind == u"delo"_s || kind == u"angazovanje"_s)
        h.field(u"ProcNormTroskova"_s).setValue(20);
    // Must come after the defaults loop, which has just written the user's VrstaObracuna into the
    // same field.
    if (kind == u"angazovanje"_s)
        h.field(u"VrstaObracuna"_s).setValue(kNormedCosts);
    // Taken only now because headerSeries reads the kind and sub-kind set above. It is a proposal
    // that headerBeforePost claims when the row is saved.
    h.field(u"BrojObracuna"_s).setValue(shell::NextNumber(h, u"BrojObracuna"_s, headerSeries(h)));
    for (const QString& p : kPercentages)
        h.field(p).setValue(100);
    // The zeros are needed: RefuseChangeOfFlaggedHeader counts a null RecFin or RecFin3 as set and
    // would refuse a change of the new header.
    for (const QString& f : {u"RecFin"_s, u"RecFin2"_s, u"RecFin3"_s})
        h.field(f).setValue(0);
}

void headerBeforeEdit(shell::TPodaciF& podaci, db::Dataset& h)
{
    if (shell::TakeSkipEditGuards(podaci, kHeaderTable, keyOf(h)))
        return;
    podaci.budzet.setAutoCommit(false);
    // A plain read: the user's edit may take minutes, and its save is
    // checked again by nothing but this (the flags' writers set them under
    // the row lock, and a posted header edited meanwhile keeps its flags).
    RefuseChangeOfFlaggedHeader(podaci.budzet, keyOf(h), PostedCalculationRefusal(), false);
}

void headerBeforePost(shell::TPodaciF& podaci, shell::SeriesNumber& number, db::Dataset& h)
{
    // An empty payment date takes DatumIsplate before the month is derived from it. With
    // DatumIsplate on 5 April and no payment date, the row is saved with 5 April and month 4.
    db::Field& paid = h.field(u"dtDatumPlacanja"_s);
    if (paid.isNull())
        paid.setAsDate(h.field(u"DatumIsplate"_s).asDate());
    const QDate d = paid.asDate();
    // A date that is not valid stores a null month instead of 0.
    h.field(u"intMesePlacanja"_s).setValue(d.isValid() ? QVariant(d.month()) : QVariant());
    // The series is worked out again from the row as it is being saved, so the claim fits its
    // present kind and sub-kind.
    number.claim(h, headerSeries(h));
    podaci.ConventionBeforePost(h);
}

/// The header with its lines, whole or not at all; the dataset's own delete
/// that follows finds the row gone.
void headerBeforeDelete(shell::TPodaciF& podaci, db::Dataset& h)
{
    const qint64 key = keyOf(h);
    if (shell::TakeSkipEditGuards(podaci, kHeaderTable, key))
        return;
    db::Connection& c = podaci.budzet;
    c.setAutoCommit(false);
    db::Transaction unit(c);
    // Runs first inside the transaction: the check locks the header row, so its flags cannot
    // change between here and the two deletes. A refusal leaves by exception, before anything is
    // deleted.
    RefuseChangeOfFlaggedHeader(c, key, PostedCalculationRefusal());
    // Lines go before their header, so that no line is ever left pointing to a header already
    // removed.
    c.exec(u"delete from ugovoristavke where recgla="_s + db::sql::integer(key));
    c.exec(u"delete from ugovorigl where record="_s + db::sql::integer(key));
    unit.commit();
}


// --- lines -------------------------------------------------------------------------------

void lineAfterInsert(shell::TPodaciF& podaci, core::Edition edition, db::Dataset& s)
{
    const QString category = defaultsCategory(u"Stavke"_s, podaci.session().ContractKind);
    if (!category.isEmpty()) {
        const QStringList f = shell::ReadDefaultValues(podaci, category).value_or(QStringList());
        // Counts from 1, as positions in the stored list do, and gives an empty string past its
        // end. With six stored values, value(6) is the last one and value(8) is empty.
        const auto value = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };
        s.field(u"SifraZaposlenog"_s).setValue(value(1));
        s.field(u"Konto"_s).setValue(value(2));
        s.field(u"KontoPlac"_s).setValue(value(3));
        s.field(u"PEK"_s).setValue(value(4));
        s.field(u"IzF"_s).setValue(value(5));
        s.field(u"PIF"_s).setValue(value(6));
        // The standard edition keeps the project among the line defaults.
        if (edition == core::Edition::Standard)
            s.field(u"SP"_s).setValue(value(7));
        // Stays the eighth value in every edition: where SP is not filled, the seventh is passed
        // over and the later one does not move up.
        s.field(u"Vrstaisplate"_s).setValue(value(8));
    }
    // Midnight of today, so the field holds a plain date with no time of day.
    s.field(u"Datum"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The number and kind are copied from the header row on screen. Without an open, non-empty
    // master they are left as they are.
    if (const db::Dataset* h = s.master(); h && h->active() && !h->isEmpty()) {
        s.field(u"BrojObracuna"_s).setValue(h->field(u"BrojObracuna"_s).value());
        s.field(u"VrstaUgovora"_s).setValue(h->field(u"VrstaUgovora"_s).value());
    }
    s.field(u"BrojDokumenta"_s).setValue(shell::NextNumber(s, u"BrojDokumenta"_s, lineSeries(s)));
    s.field(u"PIOFond"_s).setValue(1);
    s.field(u"Usluge"_s).setValue(1);
    s.field(u"Zdravstveno"_s).setValue(0);
    // Troskovi is not in this list. A null there means that the line has no costs, which
    // moveHeaderTotals treats differently from zero.
    for (const QString& f : {u"Iznos"_s, u"DoprinosPIO"_s, u"Neto"_s, u"PorezDohodak"_s, u"PorezUsluge"_s,
                             u"PorezFondZarada"_s})
        s.field(f).setValue(0);
    // Only a starting value, since lineBeforePost replaces it with the header's percentages when
    // the header is found.
    for (const QString& p : kPercentages)
        s.field(p).setValue(100);
}

// Copies the row into a plain struct, so that CalculateLine can work on a copy and the dataset
// stays untouched if it refuses. The field names here must match those in storeAmounts.
LineAmounts amountsOf(const db::Dataset& s)
{
    LineAmounts l;
    const auto money = [&s](const QString& f) { return s.field(f).asMoney(); };
    l.Iznos = s.field(u"Iznos"_s).asFloat();
    l.Vrstaisplate = s.field(u"Vrstaisplate"_s).asString();
    l.Troskovi = money(u"Troskovi"_s);
    // Only the value 1 switches this on, and any other number counts as off. The two flags below
    // work the same way.
    l.PIOFond = s.field(u"PIOFond"_s).asInteger() == 1;
    l.Zdravstveno = s.field(u"Zdravstveno"_s).asInteger() == 1;
    l.Usluge = s.field(u"Usluge"_s).asInteger() == 1;
    l.dblOdbitak2 = money(u"dblOdbitak2"_s);
    l.BrutoDelo = money(u"BrutoDelo"_s);
    l.PorezUsluge = money(u"PorezUsluge"_s);
    l.Bruto = money(u"Bruto"_s);
    l.IznosNormTroskova = money(u"IznosNormTroskova"_s);
    l.OporeziviPrihod = money(u"OporeziviPrihod"_s);
    l.PorezDohodak = money(u"PorezDohodak"_s);
    l.DoprinosPIO = money(u"DoprinosPIO"_s);
    l.PorezFondZarada = money(u"PorezFondZarada"_s);
    l.ZdrPrimaoc = money(u"ZdrPrimaoc"_s);
    l.Neto = money(u"Neto"_s);
    l.dblOdbitak = money(u"dblOdbitak"_s);
    return l;
}

/// Writes back only what the calculation changed, so that a line of a kind
/// that is not calculated keeps its nulls.
void storeAmounts(db::Dataset& s, const LineAmounts& before, const LineAmounts& l)
{
    // Compares the two snapshots, not the field itself, so `was` must have been taken before the
    // calculation ran.
    const auto put = [&s](const QString& f, core::Money was, core::Money now) {
        if (was != now)
            s.field(f).setAsMoney(now);
    };
    // An exact comparison of floating values is enough here: an amount the calculation did not
    // touch is a copy of the same number.
    if (before.Iznos != l.Iznos)
        s.field(u"Iznos"_s).setAsFloat(l.Iznos);
    // Troskovi, Vrstaisplate, dblOdbitak2 and the three switches are not written back, so a
    // calculation that changed one of them would lose that change here.
    put(u"BrutoDelo"_s, before.BrutoDelo, l.BrutoDelo);
    put(u"PorezUsluge"_s, before.PorezUsluge, l.PorezUsluge);
    put(u"Bruto"_s, before.Bruto, l.Bruto);
    put(u"IznosNormTroskova"_s, before.IznosNormTroskova, l.IznosNormTroskova);
    put(u"OporeziviPrihod"_s, before.OporeziviPrihod, l.OporeziviPrihod);
    put(u"PorezDohodak"_s, before.PorezDohodak, l.PorezDohodak);
    put(u"DoprinosPIO"_s, before.DoprinosPIO, l.DoprinosPIO);
    put(u"PorezFondZarada"_s, before.PorezFondZarada, l.PorezFondZarada);
    put(u"ZdrPrimaoc"_s, before.ZdrPrimaoc, l.ZdrPrimaoc);
    put(u"Neto"_s, before.Neto, l.Neto);
    put(u"dblOdbitak"_s, before.dblOdbitak, l.dblOdbitak);
}

/// A stored line as its header's totals count it: the amounts of kTotals
/// and its costs (null where empty), read before the line changes or goes.
struct StoredLine {
    qint64 key = 0;
    // The header the line belongs to in the database, which may differ from the RecGla now in the
    // edited row.
    qint64 header = 0;
    // One entry for each name in kTotals and in the same order. moveHeaderTotals pairs them by
    // index.
    std::vector<QVariant> amounts;
    QVariant costs;
};

/// The stored line `key`, locked until the commit so that no other
/// workstation changes it between this read and the totals' move.
std::optional<StoredLine> readStoredLine(db::Connection& c, qint64 key)
{
    // The column order matters: RecGla first, then the totals, then Troskovi last. The slicing
    // below relies on it.
    const db::ResultSet rs = c.query(u"select RecGla, "_s + kTotals.join(u", "_s)
                                     + u", Troskovi from ugovoristavke where record="_s + db::sql::integer(key)
                                     + u" for update"_s);
    // The row is no longer in the table, so there are no old amounts to take out of any header.
    if (rs.rows.empty())
        return std::nullopt;
    const auto& row = rs.rows.front();
    // With ten totals, column 0 is the header, columns 1 to 10 are the amounts and column 11 holds
    // the costs.
    StoredLine l{key, row.at(0).toLongLong(), {row.begin() + 1, row.begin() + 1 + kTotals.size()}, row.back()};
    return l;
}

/// Moves the totals of `header` by one line's change: its stored amounts
/// before (`was`, none for a new line) out, those of line `now` as stored
/// by this transaction in (0 for a line deleted). One row is written,
/// whatever the number of lines, and each total stays the exact sum of its
/// lines: the amounts are added as decimals and other workstations' moves
/// wait for the header's row. Costs follow the rule of the full sum: the
/// header keeps its own while no line has any.
void moveHeaderTotals(db::Connection& c, qint64 header, const StoredLine* was, qint64 now, bool costsNowEmpty)
{
    // Each %1 becomes a column name. Null counts as 0, and the cast keeps the sum in decimals with
    // three places.
    const QString g = u"cast(coalesce(g.%1,0) as decimal(18,3))"_s;
    const QString in = now ? u"cast(coalesce(s.%1,0) as decimal(18,3))"_s : u"0"_s;
    // The old amount goes into the statement as a literal, because the line's row has by now been
    // overwritten or deleted. A null amount, or a new line, subtracts nothing.
    const auto out = [was](const QVariant& v) {
        return was && !v.isNull() ? u" - "_s + db::sql::number(v.toDouble()) : QString();
    };
    QStringList sets;
    for (qsizetype i = 0; i < kTotals.size(); ++i) {
        const QString& t = kTotals.at(i);
        // With a header total of 1000 and a line going from 300 to 450, this sets 1000 + 450 - 300
        // = 1150. Deleting that line instead gives 1000 + 0 - 300 = 700.
        sets << u"g."_s + t + u'=' + g.arg(t) + u" + "_s + in.arg(t)
                    + out(was ? was->amounts.at(static_cast<size_t>(i)) : QVariant());
    }
    const bool costsWereEmpty = !was || was->costs.isNull();
    // A line without costs both before and after cannot affect the header's costs, so the column
    // is left out of the update.
    if (!costsWereEmpty || !costsNowEmpty) {
        // While another line has costs the header holds their sum; else it
        // takes this line's, or keeps its own when this one has none now.
        const QString line = db::sql::integer(now ? now : was->key);
        // Say the header holds 50 and this line goes from no costs to 20. If another line has
        // costs, 50 is their sum and the result is 70. If none has, 50 was the header's own value
        // and 20 replaces it. Emptying the line again then leaves the 20.
        sets << u"g.Troskovi=case when exists(select 1 from ugovoristavke o where o.RecGla="_s
                    + db::sql::integer(header) + u" and o.Troskovi is not null and o.record<>"_s + line + u") then "_s
                    + g.arg(u"Troskovi"_s) + u" + "_s + (costsNowEmpty ? u"0"_s : in.arg(u"Troskovi"_s))
                    + out(was ? was->costs : QVariant()) + u" else "_s
                    + (costsNowEmpty ? u"g.Troskovi"_s : u"s.Troskovi"_s) + u" end"_s;
    }
    // The new amounts are read from the line's row in the table, so the line must already be
    // written on this connection. For a deletion there is no row to join and the header is updated
    // alone.
    const QString from = now ? u"ugovorigl g join ugovoristavke s on s.record="_s + db::sql::integer(now)
                             : u"ugovorigl g"_s;
    c.exec(u"update "_s + from + u" set "_s + sets.join(u", "_s) + u" where g.record="_s
           + db::sql::integer(header));
}

/// Carries a line's stored state from its check to its write.
struct LineChange {
    std::optional<StoredLine> was;
};

void lineBeforePost(shell::TPodaciF& podaci, shell::SeriesNumber& number, LineChange& change, db::Dataset& s)
{
    db::Connection& c = podaci.budzet;
    // From here until lineAfterPost commits, the flag check, the line's write and the header's
    // totals share one transaction.
    c.setAutoCommit(false);
    const qint64 header = s.field(u"RecGla"_s).asInteger();
    // The pass is looked up by the header's key, not the line's, because the flags belong to the
    // header.
    if (!shell::TakeSkipEditGuards(podaci, kHeaderTable, header))
        RefuseChangeOfFlaggedHeader(c, header, PostedCalculationRefusal());
    // Clears what an earlier save that failed may have left, since the post error handler does not
    // reset it.
    change.was.reset();
    // Only an edited line has amounts already counted in a header. A new one is added in full.
    if (s.state() == db::Dataset::State::Edit)
        change.was = readStoredLine(c, keyOf(s));
    // Read from the database and not from the header on screen, so the line is calculated with the
    // values as saved.
    const db::ResultSet h = c.query(u"select VrstaUgovora, VrstaObracuna, ProcNormTroskova, "_s
                                    + kPercentages.join(u", "_s) + u" from ugovorigl where record="_s
                                    + db::sql::integer(header));
    // If the header is not found, the line keeps its own percentages and amounts and is not
    // calculated.
    if (!h.rows.empty()) {
        const auto& row = h.rows.front();
        // The first three columns are the kind, calculation type and normed cost percentage, so
        // NetoProc is column 3 and PorezFondZaradaProc column 7.
        for (int i = 0; i < kPercentages.size(); ++i)
            s.field(kPercentages.at(i)).setValue(row.at(3 + i));
        const QString kind = row.at(0).toString();
        // Lines of other kinds keep the amounts entered in them, which still count in the header's
        // totals.
        if (IsCalculatedKind(kind)) {
            const LineHeader lh{row.at(1).toString() == kNormedCosts, row.at(2).toInt()};
            ContractRates rates;
            const db::ResultSet k = c.query(u"select AutoriPD, AutoriPIO, Porodiljsko, KorektivniFaktor, blnMV"_s
                                            + constantsWhere());
            // Without a constants row the rates keep their initial values and the calculation
            // still runs.
            if (!k.rows.empty()) {
                const auto& r = k.rows.front();
                // Filled by position, so the select's column order and the order of the members in
                // ContractRates must agree.
                rates = {r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble(),
                         r.at(4).toInt() == 1};
            }
            const LineAmounts before = amountsOf(s);
            LineAmounts l = before;
            // CalculateLine changes `l` in place and returns a text only when it refuses. The
            // rollback comes first because refuse does not return, and it frees the header row
            // locked above.
            if (const std::optional<QString> refusal = CalculateLine(kind, l, lh, rates)) {
                c.rollback();
                refuse(*refusal);
            }
            storeAmounts(s, before, l);
        }
    }
    // Claimed after the calculation, so a refused line does not take a number.
    number.claim(s, lineSeries(s));
    podaci.ConventionBeforePost(s);
}

/// Shows the header's new totals in its row on screen when it is the
/// current one: the row alone is read again, so its lines stay where they
/// are.
void showHeaderTotals(shell::TPodaciF& podaci, qint64 header)
{
    // A header being edited or inserted is not read again, which would disturb the values being
    // typed. One that is not the current row is skipped as well.
    db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s);
    if (!h || !h->active() || h->state() != db::Dataset::State::Browse || keyOf(*h) != header)
        return;
    h->refreshRow(header);
}

void lineAfterPost(shell::TPodaciF& podaci, shell::SeriesNumber& number, LineChange& change, db::Dataset& s)
{
    // Its destructor runs on every way out, exceptions included, so the number is finished and the
    // stored state dropped even if moving the totals fails. On success that happens after the
    // commit.
    struct Finish {
        shell::SeriesNumber& n;
        LineChange& c;
        ~Finish()
        {
            n.finish();
            c.was.reset();
        }
    } finish{number, change};
    const qint64 header = s.field(u"RecGla"_s).asInteger();
    const qint64 key = keyOf(s);
    // Tells moveHeaderTotals whether the costs of this line are null, which the amounts alone
    // would not show, because null is added as 0.
    const bool costsEmpty = s.field(u"Troskovi"_s).isNull();
    // The line and its header's totals are committed together.
    db::Connection& c = podaci.budzet;
    // The line was moved to another header. One that held 300 under the old header and is saved
    // with 450 takes 300 out of the old total and adds 450 to the new one, where it counts as a
    // new line.
    if (change.was && change.was->header != header) {
        moveHeaderTotals(c, change.was->header, &*change.was, 0, true);
        moveHeaderTotals(c, header, nullptr, key, costsEmpty);
    } else {
        moveHeaderTotals(c, header, change.was ? &*change.was : nullptr, key, costsEmpty);
    }
    // Also releases the row locks taken in lineBeforePost. The screen is refreshed only
    // afterwards, from committed totals.
    c.commit();
    showHeaderTotals(podaci, header);
}

void lineBeforeDelete(shell::TPodaciF& podaci, LineChange& change, db::Dataset& s)
{
    const qint64 header = s.field(u"RecGla"_s).asInteger();
    podaci.budzet.setAutoCommit(false);
    if (!shell::TakeSkipEditGuards(podaci, kHeaderTable, header))
        RefuseChangeOfFlaggedHeader(podaci.budzet, header, PostedCalculationRefusal());
    // Must be read here, because the amounts can no longer be read from the table once the row is
    // deleted.
    change.was = readStoredLine(podaci.budzet, keyOf(s));
}

void lineAfterDelete(shell::TPodaciF& podaci, LineChange& change, db::Dataset& s)
{
    // Takes the stored line and empties the shared slot in one step, so the same amounts cannot be
    // subtracted twice.
    const std::optional<StoredLine> was = std::exchange(change.was, std::nullopt);
    // Done before ConventionAfterDelete and without a commit of its own, so the totals belong to
    // the same transaction as the delete.
    if (was)
        moveHeaderTotals(podaci.budzet, was->header, &*was, 0, true);
    podaci.ConventionAfterDelete(s);
    // The header's key comes from the stored line, since the dataset has moved off the deleted row
    // by now.
    if (was)
        showHeaderTotals(podaci, was->header);
}

void lineCalcFields(db::Dataset& s)
{
    // The name lookups are declared only if the ZaposleniAutori dataset exists, so a missing field
    // counts as an empty text.
    const auto t = [&s](const QString& f) {
        const db::Field* x = s.findField(f);
        return x ? x->asString() : QString();
    };
    s.field(u"Zaposleni"_s)
        .setValue(shell::NameWithFather(t(u"ZaposleniIme"_s), t(u"ZaposleniImeOca"_s), t(u"ZaposleniPrezime"_s)));
}

void declareLineLookups(shell::TPodaciF& podaci, core::Edition edition, db::Dataset& s, bool lookUpTwin)
{
    // Lookups are added only for datasets that already exist. One created later would not be
    // picked up.
    if (db::Dataset* persons = podaci.dataset(u"ZaposleniAutori"_s)) {
        s.addLookupField(u"ZaposleniIme"_s, {persons, u"SifraZaposlenog"_s, u"Sifra"_s, u"Ime"_s});
        s.addLookupField(u"ZaposleniImeOca"_s, {persons, u"SifraZaposlenog"_s, u"Sifra"_s, u"Imeoca"_s});
        s.addLookupField(u"ZaposleniPrezime"_s, {persons, u"SifraZaposlenog"_s, u"Sifra"_s, u"Prezime"_s});
    }
    if (edition == core::Edition::ProgramBudget)
        if (db::Dataset* staff = podaci.dataset(u"ZaposleniStal"_s); staff && staff->findField(u"KomNaz"_s))
            s.addLookupField(u"zap"_s, {staff, u"SifraZaposlenog"_s, u"Sifra"_s, u"KomNaz"_s});
    s.addCalculatedField(u"Zaposleni"_s);
    s.addCalculatedField(u"NazivAnalitike"_s);
    // The twin has the same calculated fields but no handler, so Zaposleni is not filled in it.
    if (!lookUpTwin)
        s.onCalcFields = lineCalcFields;
}

} // namespace

QString PostedCalculationRefusal()
{
    return u"Na osnovu ovog ugovora je napravljen nalog za knjizenje obracuna ugovora.\r\nOperacija otkazana."_s;
}

void RefuseChangeOfFlaggedHeader(db::Connection& c, qint64 header, const QString& postedRefusal, bool lockRow)
{
    const db::ResultSet rs = c.query(u"select recfin, recfin3 from ugovorigl where record="_s
                                     + db::sql::integer(header) + (lockRow ? u" for update"_s : QString()));
    // A header that is not in the table, such as one not yet saved, has no flags and is not
    // refused.
    if (rs.rows.empty())
        return;
    // An empty flag counts as set: only "0" is an open calculation.
    const auto set = [](const QVariant& v) { return v.isNull() || v.toString() != u"0"_s; };
    // RecFin is tested first, so a header with both flags set gives message 2064 and not the
    // posted refusal.
    if (set(rs.rows.front().at(0))) {
        // Must come before the refusal, which leaves by exception and would otherwise keep the row
        // locked. It also undoes whatever else is uncommitted on this connection.
        c.rollback();
        refuseCoded(2064, u"Greska"_s);
    }
    if (set(rs.rows.front().at(1))) {
        c.rollback();
        refuse(postedRefusal);
    }
}

void FillFlagTexts(db::Dataset& h)
{
    // A null flag shows as "Ne" here, while RefuseChangeOfFlaggedHeader counts it as set, so the
    // text on screen does not decide whether a change is allowed.
    const auto yesNo = [&h](const QString& flag) {
        const db::Field& f = h.field(flag);
        return !f.isNull() && f.asInteger() != 0 ? u"Da"_s : u"Ne"_s;
    };
    h.field(u"srav"_s).setValue(yesNo(u"RecFin"_s));
    h.field(u"plac"_s).setValue(yesNo(u"RecFin2"_s));
    h.field(u"Knj"_s).setValue(yesNo(u"RecFin3"_s));
}

void StoreHeaderTotals(db::Connection& budzet, qint64 header)
{
    // Summed exactly (as decimals) over the lines of this header alone, all
    // totals in one pass over its lines.
    const QString key = db::sql::integer(header);
    // Built in parallel: each sum in the inner select is named after its column, and the matching
    // assignment picks it up by that name.
    QStringList sums, sets;
    for (const QString& t : kTotals) {
        sums << u"sum(cast("_s + t + u" as decimal(18,3))) "_s + t;
        sets << u"g."_s + t + u"=coalesce(s."_s + t + u",0)"_s;
    }
    sums << u"sum(cast(Troskovi as decimal(18,3))) Troskovi"_s;
    // Costs stay as they were while no line has any.
    sets << u"g.Troskovi=coalesce(s.Troskovi,g.Troskovi)"_s;
    // The inner select has no group by, so it returns one row even for a header without lines. Its
    // sums are then null, the totals become 0 and Troskovi keeps its value.
    budzet.exec(u"update ugovorigl g join (select "_s + sums.join(u", "_s) + u" from ugovoristavke where RecGla="_s
                + key + u") s set "_s + sets.join(u", "_s) + u" where g.record="_s + key);
}

void CreateContractRecords(shell::TPodaciF& podaci, core::Edition edition)
{
    // The handlers below capture this plain pointer, so the data module must outlive the datasets'
    // events.
    shell::TPodaciF* p = &podaci;

    auto& h = podaci.createDataset<db::TableDataset>(podaci.budzet, u"UgovoriGlTable"_s, kHeaderTable);
    // A year may hold a hundred thousand calculations: the list reads the
    // screen it shows, and the lines of the current one follow at once.
    h.setScreenRows(db::kScreenRows);
    h.addCalculatedField(u"srav"_s).setDisplayLabel(u"Zahtev"_s);
    h.addCalculatedField(u"plac"_s).setDisplayLabel(u"KnjPlac"_s);
    // `strMesec` is a column of the year's table (the collective
    // calculations store the month's name there), not calculated here.
    for (const QString& f : {u"Knj"_s, u"Knji"_s, u"knji2"_s})
        h.addCalculatedField(f);
    if (db::Dataset* subKinds = podaci.dataset(u"UgVrste_LookUp"_s)) {
        h.addLookupField(u"NazivVrstaUgovora"_s, {subKinds, u"SifraVrstaUgovora"_s, u"Sifra"_s, u"Naziv"_s});
    }
    if (db::Dataset* subKinds = podaci.dataset(u"UgVrste"_s))
        h.addLookupField(u"UgVrstaZdr"_s, {subKinds, u"SifraVrstaUgovora"_s, u"Sifra"_s, u"prekidac"_s});
    // Each row gives the new field, the list it reads and the header column holding the code. The
    // two person names share one list, and a list that does not exist is skipped.
    const struct {
        QString field, twin, key;
    } names[] = {{u"NazivFK"_s, u"FK_LookUp"_s, u"FK"_s},
                 {u"odobravaIme"_s, u"OvllLica_LookUp"_s, u"odobrava"_s},
                 {u"overavaIme"_s, u"OvllLica_LookUp"_s, u"overava"_s},
                 {u"IKNaziv"_s, u"IK_LookUp"_s, u"IK"_s}};
    for (const auto& n : names)
        if (db::Dataset* twin = podaci.dataset(n.twin))
            h.addLookupField(n.field, {twin, n.key, u"Sifra"_s, u"Naziv"_s});
    h.onCalcFields = FillFlagTexts;
    // Shared by the handlers below, which keep it alive and pass the proposed number from insert
    // to save or cancel.
    auto headerNumber = std::make_shared<shell::SeriesNumber>(u"BrojObracuna"_s);
    h.afterInsert = [p, headerNumber](db::Dataset& x) {
        headerAfterInsert(*p, x);
        headerNumber->given(x);
    };
    // A new work contract whose sub-kind changes takes its number from that
    // sub-kind's series.
    h.afterOpen = [headerNumber](db::Dataset& x) {
        if (db::Field* subKind = x.findField(u"SifraVrstaUgovora"_s))
            subKind->onChange = [headerNumber](db::Field& f) {
                db::Dataset& d = f.dataset();
                // A saved header keeps its number when its sub-kind changes. While
                // headerAfterInsert fills a new row, the sub-kind is set before the kind, so the
                // number is normally not taken twice.
                if (d.state() != db::Dataset::State::Insert || d.field(u"VrstaUgovora"_s).asString() != u"delo"_s)
                    return;
                d.field(u"BrojObracuna"_s).setValue(shell::NextNumber(d, u"BrojObracuna"_s, headerSeries(d)));
                headerNumber->given(d);
            };
    };
    h.beforeEdit = [p](db::Dataset& x) { headerBeforeEdit(*p, x); };
    h.beforePost = [p, headerNumber](db::Dataset& x) { headerBeforePost(*p, *headerNumber, x); };
    h.afterPost = [p, headerNumber](db::Dataset& x) {
        p->ConventionAfterPost(x);
        headerNumber->finish();
    };
    // The row can be posted again after a failure, and headerBeforePost then claims the number
    // anew.
    h.postError = [headerNumber](db::Dataset&) { headerNumber->release(); };
    h.afterCancel = [p, headerNumber](db::Dataset& x) {
        p->ConventionAfterCancel(x);
        headerNumber->finish();
    };
    h.beforeDelete = [p](db::Dataset& x) { headerBeforeDelete(*p, x); };
    h.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };

    auto& s = podaci.createDataset<db::TableDataset>(podaci.budzet, u"UgovoriStavkeTable"_s, kLineTable);
    s.setMaster(&h, u"RecGla"_s, u"Record"_s);
    declareLineLookups(podaci, edition, s, false);
    auto lineNumber = std::make_shared<shell::SeriesNumber>(u"BrojDokumenta"_s);
    // One slot for the whole dataset, not one per row, which is enough because a before-event is
    // followed by its own after-event before the next row is saved.
    auto change = std::make_shared<LineChange>();
    s.afterInsert = [p, edition, lineNumber](db::Dataset& x) {
        lineAfterInsert(*p, edition, x);
        lineNumber->given(x);
    };
    // The revenue account of the line's source is proposed with the source.
    s.afterOpen = [](db::Dataset& x) { requests::ProposeRevenueAccountFromSource(x, u"IzF"_s, u"KontoPlac"_s); };
    s.beforePost = [p, lineNumber, change](db::Dataset& x) { lineBeforePost(*p, *lineNumber, *change, x); };
    s.afterPost = [p, lineNumber, change](db::Dataset& x) { lineAfterPost(*p, *lineNumber, *change, x); };
    s.postError = [lineNumber](db::Dataset&) { lineNumber->release(); };
    s.afterCancel = [p, lineNumber](db::Dataset& x) {
        p->ConventionAfterCancel(x);
        lineNumber->finish();
    };
    s.beforeDelete = [p, change](db::Dataset& x) { lineBeforeDelete(*p, *change, x); };
    s.afterDelete = [p, change](db::Dataset& x) { lineAfterDelete(*p, *change, x); };

    if (edition == core::Edition::ProgramBudget) {
        // None of the events of the main line dataset are attached here, so a change made through
        // it would not be checked, calculated, numbered or added to the header's totals.
        auto& twin = podaci.createDataset<db::TableDataset>(podaci.budzet, u"UgovoriStavkeTable_LookUp"_s, kLineTable);
        twin.setMaster(&h, u"RecGla"_s, u"Record"_s);
        declareLineLookups(podaci, edition, twin, true);
    }

    // Grouping by number and kind as well gives more than one row if lines of the same header
    // carry different values there. The RecGla parameter must be set before it is opened.
    auto& sum = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"UgStavkeSum"_s,
        QStringList{u"select RecGla, BrojObracuna, VrstaUgovora, sum(Bruto) sumBruto, sum(Neto) sumNeto,"_s,
                    u" sum(IznosNormTroskova) sumINT, sum(OporeziviPrihod) sumOP, sum(PorezDohodak) sumPD,"_s,
                    u" sum(PorezFondZarada) sumPFZ, sum(DoprinosPIO) sumPIO, sum(Troskovi) sumTroskovi,"_s,
                    u" sum(BrutoDelo) sumBrutoDelo, sum(PorezUsluge) sumPorezUsluge, sum(ZdrPrimaoc) sumZdrPrimaoc"_s,
                    u"from ugovoristavke where RecGla=:RecGla group by RecGla, BrojObracuna, VrstaUgovora"_s});
    sum.readOnly = true;
}

} // namespace contracts
