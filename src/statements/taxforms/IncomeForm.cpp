/*
 * Turns posted compensations and paid contracts into lines of `primanja_trezor` and writes one
 * Treasury month of them into a workbook. The fill composes one select per posting kind and per
 * contract amount, joins them into a single union, checks its texts and puts the result in place
 * of the stored lines within one transaction. The workbook writer reads nothing but that table, so
 * the fill has to run before it. Setting the payment dates of contract headers is a separate step
 * that touches neither the table nor the workbook.
 */
#include "statements/taxforms/IncomeForm.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/XlsxTemplate.h"
#include "statements/taxforms/PppPdFill.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>
#include <tuple>

namespace taxforms {

namespace {

using namespace Qt::StringLiterals;
namespace sql = db::sql;

// The order here is a contract: the insert list, the aliases in incomeSelect and the column
// numbers of kIncomeTextLimits all count positions in this text. A new column needs a value at the
// same place in both incomeSelect calls. No blanks may follow the commas, since the pieces of the
// split are used as names unchanged.
const QString kIncomeColumns = u"strVrstaPrimanja,recGla,strJBKJS,strFK,strIdentifikacija,strIme,strPrezime,strIF,"
                               "strOP,dblIznos,strMesecObr,strGodObr,strMesecTrezor,strGodTrezor"_s;

/// The month and year a compensation or contract was paid for, from a date
/// column: two digits and four.
QString paidMonth(const QString& dateColumn)
{
    // Padded because the writer looks the month up as two-digit text: a date in April gives '04',
    // where a bare '4' would match nothing.
    return u"lpad(month("_s + dateColumn + u"),2,'0')"_s;
}
QString paidYear(const QString& dateColumn)
{
    return u"cast(year("_s + dateColumn + u") as char)"_s;
}

/// A select of income lines: the values in the order of kIncomeColumns,
/// each named as its column.
QString incomeSelect(const QStringList& values, const QString& rest)
{
    // Values pair with names by position alone. The aliases matter beyond the insert: the length
    // check wraps the union and addresses its columns as x.<name>.
    const QStringList names = kIncomeColumns.split(u',');
    QStringList out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out << values.at(i) + u" as "_s + names.at(i);
    return u"select "_s + out.join(u", "_s) + u" from "_s + rest;
}

/// The postings of one kind ("put", "putZatv", ...) of the business-trip or
/// per-diem lines `compensation`, on accounts of class 4.
QString compensationPostings(const QString& jbkjs, const QString& compensation, const QString& postingKind,
                             bool closing)
{
    // The join is an inner one, so a compensation line gives one income line for each matching
    // posting and none when it has not been posted. Both kinds of posting date the income by the
    // line's own `DatumIsplate`.
    const QString month = paidMonth(u"s.DatumIsplate"_s);
    const QString year = paidYear(u"s.DatumIsplate"_s);
    // The closing payment's Treasury month is its OPJ month once it is posted.
    // The lines are this year's items' own: a payment another year posted
    // into this year's database names that year's item of the same number.
    const QString treasuryMonth = closing
        ? u"if(ifnull(s.RecFinObrPl,0)<>0 and ifnull(s.MescOPJ,0)<>0,lpad(s.MescOPJ,2,'0'),"_s + month + u')'
        : month;
    // The amount is the posting's `Potrazivanje` unless that is 0 or NULL, then its `Dug`. The
    // basis comes from the first 'NaknadeKategorije' row with the posting's account; without one
    // it is an empty text and the line is still kept.
    return incomeSelect(
        {u"'automatskoNaknade'"_s, u"s.Record"_s, sql::text(jbkjs), u"ifnull(f.FK,'')"_s, u"ifnull(z.JMBG,'')"_s,
         u"ifnull(z.Ime,'')"_s, u"ifnull(z.Prezime,'')"_s, u"ifnull(f.IzF,'')"_s,
         u"ifnull((select k.strSifraOsnovaPrimanja from zaposleni k where k.Status='NaknadeKategorije' and "
         "k.konto1=f.SifraKonta order by k.Record limit 1),'')"_s,
         u"if(ifnull(f.Potrazivanje,0)<>0,cast(f.Potrazivanje as decimal(18,3)),cast(ifnull(f.Dug,0) as "
         "decimal(18,3)))"_s,
         month, year, treasuryMonth, year},
        u"naknadestavke s join finstavke f on f.VrstaDod="_s + sql::text(postingKind)
            + u" and f.RecFinDod=s.BrojObracuna and f.GodinaDod is null and f.SifraKonta like '4%'"_s
            + PersonJoin(u"stalno zaposlen"_s, u"s.SifraZaposlenog"_s)
            + u" where s.RecGla is not null and s.vrstaNaknade="_s + sql::text(compensation));
}

/// One amount column of the paid contract lines.
QString contractAmounts(const QString& jbkjs, const QString& amount, const QString& basis)
{
    // Called once per amount column, so a contract line with a net of 30000, an income tax of 6000
    // and the other two at 0 yields two income lines sharing the same `recGla`. The Treasury month
    // is the header's `intMesePlacanja` when that is set, otherwise the month of `DatumIsplate`.
    const QString month = paidMonth(u"g.DatumIsplate"_s);
    const QString year = paidYear(u"g.DatumIsplate"_s);
    return incomeSelect(
        {u"'automatskoNaknade'"_s, u"g.Record"_s, sql::text(jbkjs), u"g.FK"_s, u"ifnull(z.JMBG,'')"_s,
         u"ifnull(z.Ime,'')"_s, u"ifnull(z.Prezime,'')"_s, u"s.IzF"_s, basis,
         u"cast(s."_s + amount + u" as decimal(18,3))"_s, month, year,
         u"if(ifnull(g.intMesePlacanja,0)=0,"_s + month + u",lpad(g.intMesePlacanja,2,'0'))"_s, year},
        u"ugovorigl g join ugovoristavke s on g.Record=s.RecGla and g.VrstaUgovora=s.VrstaUgovora"_s
            + PersonJoin(u"autor"_s, u"s.SifraZaposlenog"_s)
            + u" where g.RecFin2 is not null and g.VrstaUgovora in ('autor','delo','angazovanje') and ifnull(s."_s
            + amount + u",0)<>0"_s);
}

struct IncomeTextLimit {
    int column; ///< 0-based in kIncomeColumns
    int width;
    const char* what;
};
// The order of the entries is fixed by the refusal's text, which takes the person from results 2,
// 3 and 4 (JMBG, ime, prezime). Append new entries at the end.
constexpr IncomeTextLimit kIncomeTextLimits[] = {
    {2, 20, "JBKJS"}, {3, 20, "funkcionalna klasifikacija"}, {4, 20, "JMBG"}, {5, 20, "ime"},
    {6, 20, "prezime"}, {7, 20, "izvor finansiranja"},       {8, 20, "sifra osnova"},
};

/// Refuses the lines when a text does not fit its column, naming the person.
void refuseTooLongIncomeText(db::Connection& c, const QString& union_)
{
    const QStringList names = kIncomeColumns.split(u',');
    QStringList tests, columns;
    for (const IncomeTextLimit& l : kIncomeTextLimits) {
        tests << u"char_length(x."_s + names.at(l.column) + u")>"_s + QString::number(l.width);
        columns << u"x."_s + names.at(l.column);
    }
    // One offending row is enough to refuse the fill. A NULL text passes, since its length
    // compares as NULL.
    const db::ResultSet r = c.query(u"select "_s + columns.join(u',') + u" from ("_s + union_ + u") x where "_s
                                     + tests.join(u" or "_s) + u" limit 1"_s);
    if (r.empty())
        return;
    const auto& row = r.rows[0];
    for (size_t i = 0; i < std::size(kIncomeTextLimits); ++i) {
        const IncomeTextLimit& l = kIncomeTextLimits[i];
        const QString value = row[i].toString();
        // The query tells only that some text of the row is too long; this walk finds which one.
        // `size()` counts UTF-16 units and so is never below the server's character count, hence a
        // row found above has at least one text that fails here.
        if (value.size() <= l.width)
            continue;
        throw TaxFormRefusal(u"Lice "_s + row[4].toString() + u' ' + row[3].toString() + u" (JMBG "_s
                             + row[2].toString() + u"): "_s + QLatin1String(l.what) + u" \""_s + value
                             + u"\" ima vise od "_s + QString::number(l.width)
                             + u" znakova, koliko prima obrazac.\r\nOperacija otkazana."_s);
    }
}

} // namespace

int FillIncomeFormData(db::Connection& budzet, const QString& jbkjs)
{
    const db::ResultSet k = budzet.query(u"select strOPAutor, strOPDelo, strOPAngazovanje from sifrarnici where "
                                          "Sifrarnik='Konstante' and Konstante='autor' order by Record limit 1"_s);
    // Without a constants row, each basis is an empty text and the lines are filled all the same.
    const auto basisOf = [&k](int i) { return k.empty() ? QString() : k.rows[0][static_cast<size_t>(i)].toString(); };
    // The last branch needs no test of its own: contractAmounts admits just the three kinds, so
    // what is left is 'angazovanje'.
    const QString basis = u"case g.VrstaUgovora when 'autor' then "_s + sql::text(basisOf(0)) + u" when 'delo' then "_s
        + sql::text(basisOf(1)) + u" else "_s + sql::text(basisOf(2)) + u" end"_s;
    QStringList parts;
    for (const auto& [compensation, advance, closing] :
         {std::tuple{u"put"_s, u"put"_s, u"putZatv"_s}, std::tuple{u"devizne"_s, u"devizne"_s, u"devizneZatv"_s}}) {
        // The advance takes the month of payment as its Treasury month. The closing, once posted,
        // takes `MescOPJ`: paid in March with `MescOPJ` 4, it is income of '03' reported in '04'.
        parts << compensationPostings(jbkjs, compensation, advance, false);
        parts << compensationPostings(jbkjs, compensation, closing, true);
    }
    for (const QString& amount : {u"Neto"_s, u"PorezDohodak"_s, u"DoprinosPIO"_s, u"PorezUsluge"_s})
        parts << contractAmounts(jbkjs, amount, basis);
    // `union all` keeps equal lines apart; a plain union would merge two lines of one contract
    // that agree in person and amount and lose money.
    const QString union_ = parts.join(u" union all "_s);
    int lines = 0;
    budzet.transaction([&] {
        // Runs before the delete, so a refusal leaves the previously stored lines in place.
        refuseTooLongIncomeText(budzet, union_);
        budzet.exec(u"delete from primanja_trezor"_s);
        lines = static_cast<int>(
            budzet.exec(u"insert into primanja_trezor ("_s + kIncomeColumns + u") "_s + union_));
    });
    return lines;
}

void WriteIncomeForm(db::Connection& budzet, const QString& templatePath, const QString& outPath, int month,
                     int year, const QString& jbkjs, bool summed)
{
    office::XlsxTemplate t = office::XlsxTemplate::open(templatePath);
    QString sheet = u"FinansijskiPodaci"_s;
    // A template whose sheet bears another name is filled on its first sheet.
    if (!t.sheetNames().contains(sheet, Qt::CaseInsensitive))
        sheet = t.sheetNames().value(0);
    t.setCell(sheet, u"D5"_s, jbkjs);
    t.setCell(sheet, u"D6"_s, QString::number(month));
    t.setCell(sheet, u"D7"_s, year);
    // The month is padded to match the stored text: 4 becomes '04'.
    const QString where = u" from primanja_trezor where strMesecTrezor="_s
        + sql::text(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))) + u" and strGodTrezor="_s
        + sql::text(QString::number(year));
    const QString head = u"select strJBKJS, strFK, strIdentifikacija, strIme, strPrezime, strIF, strOP, "_s;
    // Both forms of the query return amount, month and year as results 7, 8 and 9, so one loop
    // writes either. Summing leaves out `recGla`, and thus a contract's net of 30000 and tax of
    // 6000 with the same basis become one line of 36000.
    const db::ResultSet rows = budzet.query(
        summed ? head + u"sum(cast(dblIznos as decimal(18,3))), strMesecObr, strGodObr"_s + where
                + u" group by strJBKJS, strFK, strIdentifikacija, strIme, strPrezime, strIF, strOP, strMesecObr, "
                  "strGodObr order by strOP, strPrezime, strIme"_s
               : head + u"dblIznos, strMesecObr, strGodObr"_s + where + u" order by Record"_s);
    // The sheet's own row number, counted from 1; the numeric setCell below counts from 0, hence
    // `line - 1`.
    int line = 13;
    for (const auto& r : rows.rows) {
        // 0-based: row `line`, columns B to K.
        for (int c = 0; c < 7; ++c)
            t.setCell(sheet, line - 1, c + 1, r[static_cast<size_t>(c)].toString());
        t.setCell(sheet, line - 1, 8, core::Money::fromAmount(r[7].toDouble()).toDouble());
        // The month is stored as text, so '04' reaches the cell as the number 4.
        t.setCell(sheet, line - 1, 9, r[8].toString().toInt());
        t.setCell(sheet, line - 1, 10, r[9].toString().toInt());
        ++line;
    }
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    t.saveAs(outPath);
}

int InitContractPaymentDates(db::Connection& budzet)
{
    int changed = 0;
    budzet.transaction([&] {
        // `date()` drops the time of day, so that the PPP-PD fill can find the contract by
        // comparing with a plain payment date. Dates already set are kept, and a second run
        // changes nothing more.
        changed = static_cast<int>(budzet.exec(u"update ugovorigl set dtDatumPlacanja=date(DatumIsplate) where "
                                               "dtDatumPlacanja is null and DatumIsplate is not null"_s));
    });
    return changed;
}

} // namespace taxforms
