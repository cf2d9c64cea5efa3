/*
 * Replaces rows of `ppp_pd` with the income of one source at a time. A builder per source
 * describes its rows as pieces of SQL (a SourceQuery); replaceRows then tests them for missing
 * payment kinds and overlong texts, deletes the rows carrying the source's `IntVrsta` number and
 * inserts the new ones, in one transaction. FillPppPd does this for a chosen source and period,
 * FillPppPdInitial for the six sources in turn, collecting refusals instead of stopping. The
 * number from PppPdKind decides which stored rows a fill owns.
 */
#include "statements/taxforms/PppPdFill.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"

#include <iterator>
#include <stdexcept>
#include <vector>

namespace taxforms {

namespace {

using namespace Qt::StringLiterals;
namespace sql = db::sql;

/// An amount column read exactly (a missing value counts 0).
QString dec(const QString& column)
{
    // The cast keeps sums and differences in exact decimal arithmetic, and the `ifnull` keeps one
    // missing part from turning a whole sum into NULL.
    return u"cast(ifnull("_s + column + u",0) as decimal(18,3))"_s;
}

/// The recipient-kind part of a payment-kind code: the person's, or "01".
const QString kRecipientOr01 =
    u"if(ifnull(z.strPPP_VrstaPrimaocaSifra,'')='','01',z.strPPP_VrstaPrimaocaSifra)"_s;

/// The amounts of one source, as SQL expressions; an empty one is written
/// NULL.
struct Amounts {
    // These seven go into the select as they stand, so a builder has to give each an expression,
    // "0" at least; an empty text here would break the SQL.
    QString bruto, osnPorez, porez, osnDopr, pio, zdr, zapo;
    // Only these four pass through orNull and may be left empty.
    QString pioPosl, zdrPosl, zapoPosl, olaksice;
};

/// A payment kind taken from a constant that is empty: the condition on a
/// source row that takes it, and the refusal naming the constant.
struct EmptyKind {
    // Written against the aliases of the source's `from` and joined to its `where` in parentheses,
    // so it may contain an `or`.
    QString condition;
    QString refusal;
    /// An expression of the first such row put for "%1" in the refusal
    /// (the code of the row that lacks it), or empty.
    QString named = {};
};

/// One source's statement: what it selects from, its condition, its
/// payment-kind code and its amounts; the rows whose code would lack its
/// payment kind.
struct SourceQuery {
    // Must bring in the person under the alias `z`, which PersonJoin does, because selectOf reads
    // the identifier, names and municipality from there.
    QString from;
    // Without the word `where`, and never empty, since selectOf puts that word in front
    // unconditionally.
    QString where;
    // An SQL expression giving the complete code for each row, not a ready value.
    QString svp;
    Amounts a;
    std::vector<EmptyKind> emptyKinds = {};
};

/// The refusal of a return whose payment-kind codes would lack the payment
/// kind of constant `field` of the constants `list`.
QString emptyKindRefusal(const QString& list, const QString& field)
{
    // With a list name ending in " %1" the result is a pattern: replaceRows puts the code of the
    // offending row there.
    return u"U „"_s + list + u"” nije popunjena vrsta prihoda za PPP-PD: „"_s + field
        + u"”. Bez nje šifra vrste prihoda nije potpuna.\r\nOperacija otkazana."_s;
}

const QString kContractConstants = u"Konstante za obracun autorskih honorara"_s;
const QString kContractSubKinds = u"Vrste ugovora"_s;
const QString kSalaryConfigurations = u"Konfiguracije"_s;
const QString kCompensationConstants = u"Konstante za naknade troskova"_s;

// Matched by position with the values of selectOf and used as the insert list too; a column added
// here needs its value at the same place there. The names are split at commas, so no blanks may be
// added.
const QString kColumns =
    u"IntVrstaIdentifikatora,StrIdentifikacijaLica,StrPrezime,StrIme,StrPrebivaliste,StrSifraVrstaPrimanja,"
    "IntBrojDana,IntBrojSati,IntFondSati,DblBruto,DblOsnPorez,DblPorez,DblOsnDopr,DblPIO,DblZdr,DblZapo,"
    "DblPIOBenef,Mfp01,Mfp02,Mfp03,Mfp04,Mfp05,Mfp06,Mfp07,Mfp08,Mfp09,Mfp10,Mfp11,Mfp12,IntNajnizaOsnovica,"
    "IntVrsta,DblPIOPosl,DblZdrPosl,DblZapoPosl,DblPorOlaksice"_s;

// NULL and 0 are kept distinct in the table: a source that does not work out an amount leaves
// NULL, one that knows it to be nothing writes "0".
QString orNull(const QString& e)
{
    return e.isEmpty() ? u"NULL"_s : e;
}

// `kind` lands in `IntVrsta`, by which the next fill finds and deletes these rows. The run of
// zeros after the amounts covers `DblPIOBenef`, the twelve `Mfp` columns and `IntNajnizaOsnovica`.
QString selectOf(const SourceQuery& q, int kind)
{
    const Amounts& a = q.a;
    const QStringList values = {
        u"if(ifnull(z.IntVrstaIdentifikatora,0)=0,1,z.IntVrstaIdentifikatora)"_s,
        u"ifnull(z.JMBG,'')"_s,
        u"ifnull(z.Prezime,'')"_s,
        u"ifnull(z.Ime,'')"_s,
        u"ifnull(z.SifraOpstine,'')"_s,
        q.svp,
        u"0"_s, u"0"_s, u"0"_s,
        a.bruto, a.osnPorez, a.porez, a.osnDopr, a.pio, a.zdr, a.zapo,
        u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
        u"0"_s,
        QString::number(kind),
        orNull(a.pioPosl), orNull(a.zdrPosl), orNull(a.zapoPosl), orNull(a.olaksice)};
    const QStringList names = kColumns.split(u',');
    QStringList out;
    // The aliases are needed by refuseTooLong, which wraps this select and names its columns.
    for (qsizetype i = 0; i < names.size(); ++i)
        out << values.at(i) + u" as "_s + names.at(i);
    return u"select "_s + out.join(u", "_s) + u" from "_s + q.from + u" where "_s + q.where;
}

/// The period condition on a month column and a date column.
QString periodCondition(const PppPdPeriod& p, const QString& monthColumn, const QString& dateColumn)
{
    // Every other result starts with " and ", so the caller must already have a condition before
    // it.
    if (p.all)
        return {};
    if (p.byMonth)
        return u" and "_s + monthColumn + u'=' + QString::number(p.month);
    // An equality, so a date column that holds a time of day has to be wrapped in `date()` by the
    // caller, as transportQuery does.
    return u" and "_s + dateColumn + u'=' + sql::date(p.paymentDate);
}

/// A text constant of the first row of a code list (empty when none).
QString constant(db::Connection& c, const QString& sqlText)
{
    const QVariant v = c.scalar(sqlText);
    return v.isNull() ? QString() : v.toString();
}

struct ContractConstants {
    QString autor, delo, angazovanje;
};

ContractConstants contractConstants(db::Connection& c)
{
    const db::ResultSet r = c.query(u"select strOVPAutor, strOVPDelo, strOVPAngazovanje from sifrarnici"
                                     " where Sifrarnik='Konstante' and Konstante='autor' order by Record limit 1"_s);
    // No row counts as three empty constants, which contractsQuery turns into refusals for the
    // contracts that depend on them.
    if (r.empty())
        return {};
    return {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
}

/// The compensation constants of `month` (the first row when the month has
/// none): their payment kinds of compensations and of transport.
std::pair<QString, QString> compensationKinds(db::Connection& c, int month)
{
    // The comparison yields 1 for rows of the wanted month and 0 for the rest, so descending order
    // puts them first. For month 4 a row with `Mesec` 4 wins over an earlier `Record`; when no row
    // has it, all tie at 0 and the lowest `Record` is taken.
    const db::ResultSet r =
        c.query(u"select strOVPNaknade, strOVPPrevoz from sifrarnici where Sifrarnik='Konstante' and "
                "Konstante='naknade' order by (ifnull(Mesec,0)="_s
                + QString::number(month) + u") desc, Record limit 1"_s);
    if (r.empty())
        return {};
    return {r.rows[0][0].toString(), r.rows[0][1].toString()};
}

/// The month whose compensation constants a period reads: the chosen month,
/// the payment date's, or January for every period.
int constantsMonth(const PppPdPeriod& p)
{
    if (p.all)
        return 1;
    return p.byMonth ? p.month : p.paymentDate.month();
}

// Joins the parts in the code's fixed order: recipient '01' and payment kind '150' give '1' + '01'
// + '150' + '00' + '0' = '101150000'. An empty payment kind would give just '101000', which is why
// the builders add EmptyKind tests.
QString svpOf(const QString& recipient, const QString& ovp)
{
    return u"concat('1',"_s + recipient + u',' + ovp + u",'00','0')"_s;
}

SourceQuery contractsQuery(db::Connection& c, bool pb, const PppPdPeriod& p)
{
    // In the program-budget edition a line whose `Bruto` is not above 0 takes `BrutoDelo` instead:
    // 0 and 50000 give 50000. The same expression serves as the gross amount, the test for lines
    // worth reporting and the base of the relief.
    const ContractConstants k = contractConstants(c);
    const QString gross = pb ? u"if(ifnull(s.Bruto,0)>0,"_s + dec(u"s.Bruto"_s) + u',' + dec(u"s.BrutoDelo"_s) + u')'
                             : dec(u"s.Bruto"_s);
    // An unknown sub-kind gives an empty text rather than NULL; the test for empty sub-kinds below
    // compares with '' and would miss a NULL.
    const QString subKindOvp = u"ifnull((select u.strPPP_OVP from zaposleni u where u.Status='UgVrste' and "
                               "u.Sifra=g.SifraVrstaUgovora order by u.Record limit 1),'')"_s;
    // The header's own `strPPP_OVP` wins over everything. Next, a 'delo' contract naming a
    // sub-kind takes the sub-kind's code and does not fall back to the constant when that is
    // empty; without a sub-kind it takes the constant.
    const QString ovp = u"if(ifnull(g.strPPP_OVP,'')<>'',g.strPPP_OVP,case g.VrstaUgovora when 'autor' then "_s
        + sql::text(k.autor) + u" when 'delo' then if(ifnull(g.SifraVrstaUgovora,'')<>'',"_s + subKindOvp + u","_s
        + sql::text(k.delo) + u") when 'angazovanje' then "_s + sql::text(k.angazovanje) + u" else '' end)"_s;
    SourceQuery q;
    q.from = u"ugovorigl g join ugovoristavke s on g.Record=s.RecGla and g.VrstaUgovora=s.VrstaUgovora"_s
        + PersonJoin(u"autor"_s, u"s.SifraZaposlenog"_s);
    // Contracts of the kind 'plate' are left to salaryQuery; taking them here as well would report
    // them twice. Lines without a gross amount are dropped.
    q.where = u"g.VrstaUgovora<>'plate'"_s + periodCondition(p, u"g.intMesePlacanja"_s, u"g.dtDatumPlacanja"_s)
        + u" and "_s + gross + u"<>0"_s;
    q.svp = svpOf(u"ifnull(z.strPPP_VrstaPrimaocaSifra,'')"_s, ovp);
    // A contract without a payment kind of its own takes the constant of its
    // kind (a work contract of a sub-kind takes the sub-kind's).
    const QString own = u"ifnull(g.strPPP_OVP,'')='' and "_s;
    // The test is added just when the constant is empty, and its condition picks the contracts
    // that would use it. An unfilled constant that no contract of the period needs refuses
    // nothing.
    if (k.autor.isEmpty())
        q.emptyKinds.push_back({own + u"g.VrstaUgovora='autor'"_s,
                                emptyKindRefusal(kContractConstants, u"Autorski honorar:"_s)});
    if (k.delo.isEmpty())
        q.emptyKinds.push_back({own + u"g.VrstaUgovora='delo' and ifnull(g.SifraVrstaUgovora,'')=''"_s,
                                emptyKindRefusal(kContractConstants, u"Ugovor o delu:"_s)});
    // A sub-kind without a payment kind (or one no longer in its list) gives
    // none either, whatever the constants hold.
    q.emptyKinds.push_back({own + u"g.VrstaUgovora='delo' and ifnull(g.SifraVrstaUgovora,'')<>'' and "_s
                                + subKindOvp + u"=''"_s,
                            emptyKindRefusal(kContractSubKinds + u" %1"_s, u"PPP_PD OVP:"_s),
                            u"g.SifraVrstaUgovora"_s});
    // As for the other two kinds, a header with its own payment kind is not held back by the empty
    // constant.
    if (k.angazovanje.isEmpty())
        q.emptyKinds.push_back({own + u"g.VrstaUgovora='angazovanje'"_s,
                                emptyKindRefusal(kContractConstants, u"Ugovor o angazovanju:"_s)});
    // The health contribution the calculation computed and the requests
    // paid: an author fee's is kept in PorezFondZarada, a work or
    // engagement contract's in ZdrPrimaoc (with the services tax).
    q.a = {gross,
           dec(u"s.OporeziviPrihod"_s),
           dec(u"s.PorezDohodak"_s),
           dec(u"s.OporeziviPrihod"_s),
           dec(u"s.DoprinosPIO"_s),
           dec(u"s.PorezUsluge"_s) + u'+' + dec(u"s.ZdrPrimaoc"_s) + u"+if(g.VrstaUgovora='autor',"_s
               + dec(u"s.PorezFondZarada"_s) + u",0)"_s,
           u"0"_s,
           {}, {}, {}, {}};
    // This edition states the employer columns as 0 instead of NULL and shows the untaxed part as
    // relief: a gross of 100000 with 80000 taxable gives 20000.
    if (pb) {
        q.a.pioPosl = q.a.zdrPosl = q.a.zapoPosl = u"0"_s;
        q.a.olaksice = gross + u'-' + dec(u"s.OporeziviPrihod"_s);
    }
    return q;
}

// `initial` selects a different layout of the same contracts: a fixed code and the contribution
// pairs in separate columns, against a code looked up per configuration and the pairs added
// together.
SourceQuery salaryQuery(db::Connection& c, const PppPdPeriod& p, bool initial)
{
    SourceQuery q;
    q.from = u"ugovorigl g join ugovoristavke s on g.Record=s.RecGla and g.BrojObracuna=s.BrojObracuna and "
             "g.VrstaUgovora=s.VrstaUgovora"_s
        + PersonJoin(u"autor"_s, u"s.SifraZaposlenog"_s);
    // The fallback to `BrutoDelo` belongs to the initial fill; a period fill reads `Bruto` alone
    // and so passes over lines that have only `BrutoDelo`.
    const QString gross = initial
        ? u"if(ifnull(s.Bruto,0)>0,"_s + dec(u"s.Bruto"_s) + u',' + dec(u"s.BrutoDelo"_s) + u')'
        : dec(u"s.Bruto"_s);
    q.where = u"g.VrstaUgovora='plate'"_s + periodCondition(p, u"g.intMesePlacanja"_s, u"g.dtDatumPlacanja"_s)
        + u" and "_s + gross + u"<>0"_s;
    if (initial) {
        // A complete code, so this branch looks up no configuration and returns without any
        // EmptyKind test.
        q.svp = u"'101150000'"_s;
        q.a = {gross,
               dec(u"s.OporeziviPrihod"_s),
               dec(u"s.PorezDohodak"_s),
               dec(u"s.OporeziviPrihod"_s),
               dec(u"s.DoprinosPIO"_s),
               dec(u"s.ZdrPrimaoc"_s),
               dec(u"s.dblPlateNezapZap"_s),
               dec(u"s.dblPlatePIOPosl"_s),
               dec(u"s.dblPlateZdrPosl"_s),
               dec(u"s.dblPlateNezapPosl"_s),
               gross + u'-' + dec(u"s.OporeziviPrihod"_s)};
        return q;
    }
    // The payment kind of the calculation's salary configuration (the first
    // configuration's when the header names none).
    const QString first = constant(
        c, u"select strPPP_OVP from zaposleni where Status='PlateKonf' order by Record limit 1"_s);
    // `ifnull` replaces a missing configuration or a NULL payment kind by the first
    // configuration's. An empty text is not NULL and stays empty, and the test below then refuses
    // the row, naming its configuration.
    const QString ovp = u"ifnull((select k.strPPP_OVP from zaposleni k where k.Status='PlateKonf' and "
                        "k.Sifra=g.SifraVrstaUgovora order by k.Record limit 1),"_s
        + sql::text(first) + u')';
    // The recipient kind is fixed at '01' here, whatever the person's record holds.
    q.svp = svpOf(u"'01'"_s, ovp);
    q.emptyKinds.push_back({u"ifnull("_s + ovp + u",'')=''"_s,
                            emptyKindRefusal(kSalaryConfigurations + u" %1"_s, u"PPP_PD OVP:"_s),
                            u"ifnull(g.SifraVrstaUgovora,'')"_s});
    // Each contribution is the sum of its two parts: with `DoprinosPIO` 1400 and `dblPlatePIOPosl`
    // 1000, `DblPIO` gets 2400 and `DblPIOPosl` stays NULL. The initial fill writes 1400 and 1000
    // apart.
    q.a = {gross,
           dec(u"s.OporeziviPrihod"_s),
           dec(u"s.PorezDohodak"_s),
           dec(u"s.OporeziviPrihod"_s),
           dec(u"s.DoprinosPIO"_s) + u'+' + dec(u"s.dblPlatePIOPosl"_s),
           dec(u"s.ZdrPrimaoc"_s) + u'+' + dec(u"s.dblPlateZdrPosl"_s),
           dec(u"s.dblPlateNezapZap"_s) + u'+' + dec(u"s.dblPlateNezapPosl"_s),
           {}, {}, {}, {}};
    return q;
}

// Takes no period: the whole content of the payout tables under the chosen codes is summed,
// whichever month or date the caller asked for.
SourceQuery payoutsQuery(bool employees)
{
    SourceQuery q;
    // The two lists share no code, so a payout belongs to one of the two sources at most.
    const QString codes = employees ? u"('02','04')"_s : u"('01','03')"_s;
    // Summed per person and payment-kind code before the person is joined: payouts of 1000 and
    // 2000 under one code become a row of 3000, and a second code gives the person a second row.
    q.from = u"(select s.SifraFizLica as code, s.SVP as svp, sum("_s + dec(u"s.Bruto"_s) + u") as bruto, sum("_s
        + dec(u"s.PriznatiTroskovi"_s) + u") as troskovi, sum("_s + dec(u"s.OporezivaOsnovica"_s)
        + u") as osnovica, sum("_s + dec(u"s.PD"_s) + u") as pd, sum("_s + dec(u"s.PIO"_s) + u") as pio, sum("_s
        + dec(u"s.Zdravstvo"_s) + u") as zdr, sum("_s + dec(u"s.Nezaposlenost"_s) + u") as nez, sum("_s
        + dec(u"s.PIOPosl"_s) + u") as pioPosl, sum("_s + dec(u"s.ZdravstvoPosl"_s) + u") as zdrPosl, sum("_s
        + dec(u"s.NezaposlenostPosl"_s)
        + u") as nezPosl from ppp_gla g join ppp_stavke s on g.Record=s.RecGla where g.SifraPromene in "_s + codes
        + u" group by s.SifraFizLica, s.SVP) s"_s
        + PersonJoin(employees ? u"stalno zaposlen"_s : u"autor"_s, u"s.code"_s);
    // Tests the sum, not the single payouts, so amounts of 500 and -500 that cancel out leave no
    // row.
    q.where = u"s.bruto<>0"_s;
    // The stored code is already complete and is not assembled with svpOf, hence no payment-kind
    // constant to test.
    q.svp = u"ifnull(s.svp,'')"_s;
    // Plain names suffice because the inner select has already cast and summed them. `osnovica`
    // serves as the base of both the tax and the contributions, and `troskovi` goes to the relief.
    q.a = {u"s.bruto"_s,   u"s.osnovica"_s, u"s.pd"_s,      u"s.osnovica"_s, u"s.pio"_s,     u"s.zdr"_s,
           u"s.nez"_s,     u"s.pioPosl"_s,  u"s.zdrPosl"_s, u"s.nezPosl"_s,  u"s.troskovi"_s};
    return q;
}

SourceQuery compensationsQuery(db::Connection& c, bool pb, const PppPdPeriod& p)
{
    SourceQuery q;
    q.from = u"naknadestavke s"_s + PersonJoin(u"stalno zaposlen"_s, u"s.SifraZaposlenog"_s);
    // Only lines that bear tax are reported, and transport is kept out because it has a source of
    // its own.
    q.where = u"s.vrstaNaknade<>'prevoz' and s.PorezDohodak>0"_s
        + periodCondition(p, u"s.MescOPJ"_s, u"s.DatumOPJ"_s);
    const QString kind = compensationKinds(c, constantsMonth(p)).first;
    q.svp = svpOf(kRecipientOr01, sql::text(kind));
    // The constant applies to every row of this source, so the condition is always true. The
    // refusal still needs a row to be found: with no taxed compensation in the period, the empty
    // constant does no harm.
    if (kind.isEmpty())
        q.emptyKinds.push_back({u"1=1"_s, emptyKindRefusal(kCompensationConstants, u"OVP Sl.put i dv.dnevnice:"_s)});
    // Over all periods the gross is the full `BrutoUk`; for a single month or date it is the
    // taxable part, equal to the base.
    q.a = {p.all ? dec(u"s.BrutoUk"_s) : dec(u"s.OporeziviPrihod"_s),
           dec(u"s.OporeziviPrihod"_s),
           dec(u"s.PorezDohodak"_s),
           u"0"_s, u"0"_s, u"0"_s, u"0"_s,
           {}, {}, {}, {}};
    if (pb) {
        q.a.pioPosl = q.a.zdrPosl = q.a.zapoPosl = u"0"_s;
        // The part of the compensation above the taxable amount: 5000 in `BrutoUk` with 2000
        // taxable gives 3000.
        q.a.olaksice = dec(u"s.BrutoUk"_s) + u'-' + dec(u"s.OporeziviPrihod"_s);
    }
    return q;
}

SourceQuery transportQuery(db::Connection& c, bool pb, const PppPdPeriod& p)
{
    SourceQuery q;
    // The header is joined for its month and payment date, which the period condition reads;
    // compensationsQuery finds both on the line itself.
    q.from = u"naknadegla g join naknadestavke s on g.Record=s.RecGla"_s
        + PersonJoin(u"stalno zaposlen"_s, u"s.SifraZaposlenog"_s);
    q.where = u"s.vrstaNaknade='prevoz' and s.PorezDohodak>0"_s
        + periodCondition(p, u"g.mesec"_s, u"date(g.DatumIsplate)"_s);
    // The second of the pair is the transport kind; the first belongs to compensationsQuery.
    const QString kind = compensationKinds(c, constantsMonth(p)).second;
    q.svp = svpOf(kRecipientOr01, sql::text(kind));
    if (kind.isEmpty())
        q.emptyKinds.push_back({u"1=1"_s, emptyKindRefusal(kCompensationConstants, u"OVP Prevoz:"_s)});
    // Gross and tax base are the same amount, so there is no untaxed part and the relief below is
    // 0.
    q.a = {dec(u"s.OporeziviPrihod"_s), dec(u"s.OporeziviPrihod"_s), dec(u"s.PorezDohodak"_s), u"0"_s, u"0"_s,
           u"0"_s, u"0"_s, {}, {}, {}, {}};
    if (pb)
        q.a.pioPosl = q.a.zdrPosl = q.a.zapoPosl = q.a.olaksice = u"0"_s;
    return q;
}

/// The columns whose texts may not fit, with their widths and names.
struct TextLimit {
    const char* column;
    int width;
    const char* what;
};
// The refusal reads the person from the first three results, so JMBG, prezime and ime must stay in
// front and in this order.
constexpr TextLimit kTextLimits[] = {
    {"StrIdentifikacijaLica", 30, "JMBG"},
    {"StrPrezime", 30, "prezime"},
    {"StrIme", 30, "ime"},
    {"StrPrebivaliste", 10, "sifra opstine"},
    {"StrSifraVrstaPrimanja", 10, "sifra vrste prihoda"},
};

/// Refuses the fill when a text of its rows does not fit its column,
/// naming the first such person.
void refuseTooLong(db::Connection& c, const QString& select)
{
    // The whole select is run as a derived table, so the lengths tested are those of the finished
    // values, the assembled payment-kind code included.
    QStringList tests;
    for (const TextLimit& l : kTextLimits)
        tests << u"char_length(x."_s + QLatin1String(l.column) + u")>"_s + QString::number(l.width);
    QStringList columns;
    for (const TextLimit& l : kTextLimits)
        columns << u"x."_s + QLatin1String(l.column);
    const db::ResultSet r = c.query(u"select "_s + columns.join(u',') + u" from ("_s + select + u") x where "_s
                                     + tests.join(u" or "_s) + u" limit 1"_s);
    if (r.empty())
        return;
    const auto& row = r.rows[0];
    for (size_t i = 0; i < std::size(kTextLimits); ++i) {
        const TextLimit& l = kTextLimits[i];
        const QString value = row[i].toString();
        // The first overlong text in the table's order is the one named, even if the row has
        // several.
        if (value.size() <= l.width)
            continue;
        throw TaxFormRefusal(u"Lice "_s + row[1].toString() + u' ' + row[2].toString() + u" (JMBG "_s
                           + row[0].toString() + u"): "_s + QLatin1String(l.what) + u" \""_s + value
                           + u"\" ima vise od "_s + QString::number(l.width)
                           + u" znakova, koliko prima PPP-PD.\r\nOperacija otkazana."_s);
    }
}

// `initial` changes the salary source alone; the other builders are not told of it.
SourceQuery queryOf(db::Connection& c, core::Edition edition, PppPdSource source, const PppPdPeriod& p,
                    bool initial)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    switch (source) {
    case PppPdSource::OtherPayouts:
        return payoutsQuery(false);
    case PppPdSource::EmployeePayouts:
        return payoutsQuery(true);
    case PppPdSource::Contracts:
        return contractsQuery(c, pb, p);
    case PppPdSource::Compensations:
        return compensationsQuery(c, pb, p);
    case PppPdSource::Transport:
        return transportQuery(c, pb, p);
    case PppPdSource::SalaryPrinciple:
        return salaryQuery(c, p, initial);
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    throw std::invalid_argument("unknown PPP-PD source");
}

int replaceRows(db::Connection& c, core::Edition edition, PppPdSource source, const PppPdPeriod& p, bool initial)
{
    // 0 means the edition lacks this source. It is refused before the transaction, as a
    // programming error and not as a TaxFormRefusal to show the user.
    const int kind = PppPdKind(edition, source);
    if (kind == 0)
        throw std::invalid_argument("the standard edition has no PPP-PD payout sources");
    int rows = 0;
    c.transaction([&] {
        // Built inside the transaction because the builders read the constants from the database;
        // constants, tests and insert thus belong to the same unit of work.
        const SourceQuery q = queryOf(c, edition, source, p, initial);
        // A code without its payment kind is shorter than the return takes:
        // refused, naming the constant to fill.
        for (const EmptyKind& e : q.emptyKinds) {
            // Repeats the source's own `from` and `where`, so only rows about to be inserted can
            // cause a refusal. The select returns the code to name in the message, or just 1 when
            // there is none to name.
            const db::ResultSet found = c.query(u"select "_s + (e.named.isEmpty() ? u"1"_s : e.named) + u" from "_s
                                                + q.from + u" where "_s + q.where + u" and ("_s + e.condition
                                                + u") limit 1"_s);
            if (!found.empty())
                throw TaxFormRefusal(e.named.isEmpty() ? e.refusal : e.refusal.arg(found.scalar().toString()));
        }
        const QString select = selectOf(q, kind);
        // Like the payment-kind tests, this has to come before the delete: a refusal then finds
        // the earlier rows of this kind untouched.
        refuseTooLong(c, select);
        // Deletes by kind without regard to the period, so a fill for April also removes what a
        // fill for March left under the same number.
        c.exec(u"delete from ppp_pd where IntVrsta="_s + QString::number(kind));
        rows = static_cast<int>(c.exec(u"insert into ppp_pd ("_s + kColumns + u") "_s + select));
    });
    return rows;
}

} // namespace

// The text is kept twice: as a standard string for code that catches std::exception, and as a
// QString for callers that show or join it.
TaxFormRefusal::TaxFormRefusal(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// The numbers depend on the edition: 2 is other payouts in the program budget but contracts in the
// standard edition. There, compensations and transport share 3, so filling one replaces the rows
// of the other.
int PppPdKind(core::Edition edition, PppPdSource source)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    switch (source) {
    case PppPdSource::OtherPayouts:
        return pb ? 2 : 0;
    case PppPdSource::Contracts:
        return pb ? 3 : 2;
    case PppPdSource::EmployeePayouts:
        return pb ? 6 : 0;
    case PppPdSource::Compensations:
        return pb ? 7 : 3;
    case PppPdSource::Transport:
        return pb ? 8 : 3;
    case PppPdSource::SalaryPrinciple:
        return pb ? 9 : 4;
    }
    return 0;
}

// `min(p.Record)` picks a single person when several share a status and code: records 40 and 95
// give 40. A direct join on the code would repeat the income row for each of them. `status` is
// quoted here, while `code` is inserted as SQL and must be a column or expression.
QString PersonJoin(const QString& status, const QString& code)
{
    // A person missing gives empty texts and identifier kind 1.
    return u" left join zaposleni z on z.Record=(select min(p.Record) from zaposleni p where p.Status="_s
        + sql::text(status) + u" and p.Sifra="_s + code + u')';
}

QString PppPdSourceName(PppPdSource source)
{
    switch (source) {
    case PppPdSource::OtherPayouts:
        return u"Isplate lica van radnog odnosa"_s;
    case PppPdSource::Contracts:
        return u"Ugovori"_s;
    case PppPdSource::EmployeePayouts:
        return u"Isplate zaposlenima"_s;
    case PppPdSource::Compensations:
        return u"Naknade"_s;
    case PppPdSource::Transport:
        return u"Prevoz"_s;
    case PppPdSource::SalaryPrinciple:
        return u"Ugovori po principu obracuna plate"_s;
    }
    return {};
}

// The ordinary fill, in which the salary source takes its configured codes and summed
// contributions.
int FillPppPd(db::Connection& budzet, core::Edition edition, PppPdSource source, const PppPdPeriod& period)
{
    return replaceRows(budzet, edition, source, period, false);
}

// Several calculations may share a payment date; the latest `DatumIsplate` among them is returned,
// and an invalid QDate when there is none.
QDate SalaryPrincipleCalculationDate(db::Connection& budzet, const QDate& paymentDate)
{
    const QVariant v = budzet.scalar(u"select max(g.DatumIsplate) from ugovorigl g where g.VrstaUgovora='plate' and "
                                     "g.dtDatumPlacanja="_s
                                     + sql::date(paymentDate));
    return v.isNull() ? QDate() : v.toDateTime().date();
}

QStringList FillPppPdInitial(db::Connection& budzet)
{
    const core::Edition pb = core::Edition::ProgramBudget;
    QStringList failed;
    // Rows of other kinds (a standard-edition fill, rows of no source) go
    // first, so that the table ends with the six sources' rows only.
    budzet.transaction([&] {
        // Committed by itself, so this removal stands even if each of the sources is refused
        // afterwards. The numbers listed are those PppPdKind gives for the program budget and must
        // change with them. NULL is named separately because `not in` does not match it.
        budzet.exec(u"delete from ppp_pd where IntVrsta is null or IntVrsta not in (2,3,6,7,8,9)"_s);
    });
    const PppPdSource order[] = {PppPdSource::EmployeePayouts, PppPdSource::OtherPayouts, PppPdSource::Compensations,
                                 PppPdSource::SalaryPrinciple,  PppPdSource::Transport,    PppPdSource::Contracts};
    for (PppPdSource s : order) {
        try {
            // Each source has its own transaction, so a refused one keeps its earlier rows while
            // the others are still replaced.
            replaceRows(budzet, pb, s, PppPdPeriod::every(), true);
        } catch (const TaxFormRefusal& e) {
            failed << PppPdSourceName(s) + u": "_s + e.message();
        } catch (const db::DbError& e) {
            // Database errors are collected like refusals; an exception of another type ends the
            // run, with the sources done so far already committed.
            failed << PppPdSourceName(s) + u": "_s + e.message();
        }
    }
    // Empty when all six were filled; otherwise one text per source that failed, headed by its
    // name.
    return failed;
}

} // namespace taxforms
