/*
 * Produces the two workbooks around the PPP-PD return: the return itself, filled into a template,
 * and the payment lists that show source rows. The return takes its lines from `ppp_pd`, so
 * FillPppPd must have run for that kind first; the lists query the contract and compensation
 * tables directly and need no fill. PppPdWorkbookPath sets the folder layout that
 * WritePppPdWorkbook relies on when it restricts permissions. In both workbooks query columns
 * reach sheet columns by position, so a select must change together with its headings or column
 * table.
 */
#include "statements/taxforms/PppPdWorkbook.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace taxforms {

namespace {

using namespace Qt::StringLiterals;
namespace sql = db::sql;

/// An amount as the return writes it: two decimals and a point.
QString returnAmount(const QVariant& v)
{
    return core::Money::fromAmount(v.toDouble()).plainText();
}

/// The columns B to AE of a return line: true for a number, false for an
/// amount text (B and I to K and Z to AC are numbers).
constexpr bool kNumberColumn[] = {
    true,                                                 // B kind of identifier
    false, false, false, false, false, false,             // C..H texts (D unused)
    true,  true,  true,                                   // I J K
    false, false, false, false, false, false, false, false, // L..S amounts
    false, false, false, false, false, false,             // T..Y MFP 1-6
    true,  true,  true,  true,                            // Z..AC MFP 7-10
    false, false,                                         // AD AE MFP 11-12
};

/// A value of a list as the screen shows it.
QString listText(const QVariant& v)
{
    // Tested before the type, because a null amount would otherwise convert to zero; a null leaves
    // the cell empty instead.
    if (v.isNull())
        return {};
    // The type delivered by the query decides the form: a double becomes an amount, 2024-05-31
    // becomes 31.05.2024 with any time dropped, and codes, integers and texts pass through as they
    // are.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return core::Money::fromAmount(v.toDouble()).text();
    case QMetaType::QDate:
        return v.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QDateTime:
        return v.toDateTime().date().toString(u"dd.MM.yyyy"_s);
    default:
        return v.toString();
    }
}

// Extends a where clause that already holds a condition, hence the leading "and": ofMonth(5) on
// g.mesec adds "and g.mesec=5". No year is compared, since the connection belongs to one
// firm-year. `all` is not looked at, so the period must hold a month or a payment date.
QString listPeriod(const PppPdPeriod& p, const QString& monthColumn, const QString& dateColumn)
{
    if (p.byMonth)
        return u" and "_s + monthColumn + u'=' + QString::number(p.month);
    return u" and "_s + dateColumn + u'=' + sql::date(p.paymentDate);
}

// The selected columns stand in the order of listHeadings for the same list: 7 for contracts, 11
// for compensations, 9 for transport. DatumIsplate changes its role between them: it is the
// calculation date of a contract but the payment date of transport.
QString listQuery(PaymentList list, const PppPdPeriod& p)
{
    switch (list) {
    case PaymentList::Contracts:
    case PaymentList::SalaryPrinciple:
        // Both contract lists share this text and differ only in the operator, so no contract can
        // appear in both. Each ugovoristavke row gives a line of its own, repeating the contract's
        // number and dates.
        return u"select g.VrstaUgovora, g.BrojObracuna, s.Neto, g.DatumIsplate, g.dtDatumPlacanja, "
               "g.intMesePlacanja, g.strPPP_OVP from ugovorigl g join ugovoristavke s on g.Record=s.RecGla "
               "where g.VrstaUgovora"_s
            + (list == PaymentList::Contracts ? u"<>"_s : u"="_s) + u"'plate'"_s
            + listPeriod(p, u"g.intMesePlacanja"_s, u"g.dtDatumPlacanja"_s)
            + u" order by g.VrstaUgovora, g.BrojObracuna, s.Record"_s;
    case PaymentList::Compensations:
        // PersonJoin supplies the alias `z` used for the names and the order, so it has to stand
        // between the from and the where.
        return u"select s.SifraZaposlenog, z.Prezime, z.Ime, s.vrstaNaknade, s.BrojDokumenta, s.Brojugovora, "
               "s.Akontacija, s.Iznos, s.Datum, s.DatumOPJ, s.MescOPJ from naknadestavke s"_s
            + PersonJoin(u"stalno zaposlen"_s, u"s.SifraZaposlenog"_s) + u" where s.PorezDohodak>0"_s
            + listPeriod(p, u"s.MescOPJ"_s, u"s.DatumOPJ"_s) + u" order by z.Prezime, z.Ime, s.Record"_s;
    case PaymentList::Transport:
        // Month and payment date come from the document `g`, not from its line `s` as for
        // compensations. date() strips a time of day, which would keep DatumIsplate from equalling
        // a plain date.
        return u"select s.SifraZaposlenog, z.Prezime, z.Ime, s.Brojugovora, s.Iznos, s.PorezDohodak, s.Datum, "
               "g.DatumIsplate, g.mesec from naknadegla g join naknadestavke s on g.Record=s.RecGla"_s
            + PersonJoin(u"stalno zaposlen"_s, u"s.SifraZaposlenog"_s)
            + u" where s.vrstaNaknade='prevoz' and s.PorezDohodak>0"_s
            + listPeriod(p, u"g.mesec"_s, u"date(g.DatumIsplate)"_s) + u" order by z.Prezime, z.Ime, s.Record"_s;
    }
    return {};
}

QStringList listHeadings(PaymentList list)
{
    switch (list) {
    case PaymentList::Contracts:
    case PaymentList::SalaryPrinciple:
        return {u"Vrsta ugovora"_s, u"Broj obracuna"_s, u"Neto"_s, u"Datum obracuna"_s, u"Datum placanja"_s,
                u"Mesec placanja"_s, u"PPP_PD OVP"_s};
    case PaymentList::Compensations:
        return {u"Sifra zaposlenog"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta naknade"_s, u"Broj dokumenta"_s,
                u"Broj ugovora"_s, u"Akontacija"_s, u"Iznos"_s, u"Datum obracuna"_s, u"Datum placanja"_s,
                u"Mesec placanja"_s};
    case PaymentList::Transport:
        return {u"Sifra zaposlenog"_s, u"Prezime"_s, u"Ime"_s, u"Broj ugovora"_s, u"Iznos"_s, u"Porez"_s,
                u"Datum obracuna"_s, u"Datum placanja"_s, u"Mesec placanja"_s};
    }
    return {};
}

} // namespace

FirmFields ReadFirmFields(db::Connection& konfig, int number)
{
    const db::ResultSet r = konfig.query(u"select PIB, MaticniBroj, NazivFirme, SifraOpstine, Telefoni, "
                                          "AdresaSedista, Email, SifraDir from kor where Broj="_s
                                          + sql::integer(number));
    FirmFields f;
    // An unknown firm number is no error here: the caller gets the fields as default-constructed.
    if (r.empty())
        return f;
    const auto& row = r.rows[0];
    f.pib = row[0].toString();
    f.registrationNumber = row[1].toString();
    f.name = row[2].toString();
    f.municipality = row[3].toString();
    f.phones = row[4].toString();
    f.address = row[5].toString();
    f.email = row[6].toString();
    f.directUser = row[7].toString();
    return f;
}

// For May, kind 3, on 31 May 2024 this gives PPP_PD/20240531/za_mesec_05_3_20240531.xlsx under the
// export folder. Repeating the export on the same day gives the same path.
QString PppPdWorkbookPath(const QString& exportFolder, int kind, const PppPdPeriod& period, const QDate& today)
{
    const QString day = today.toString(u"yyyyMMdd"_s);
    const QString name = period.byMonth
        ? u"za_mesec_"_s + QStringLiteral("%1").arg(period.month, 2, 10, QLatin1Char('0'))
        : u"za_datum_placanja_"_s + period.paymentDate.toString(u"dd-MM-yyyy"_s);
    return QDir(exportFolder)
        .filePath(u"PPP_PD/"_s + day + u'/' + name + u'_' + QString::number(kind) + u'_' + day + u".xlsx"_s);
}

// The period is not a filter here: every `ppp_pd` row of `kind` is written, whatever period it was
// filled for. `accountingPeriod` and `paymentDate` only go into the header, so they must match the
// last fill.
void WritePppPdWorkbook(db::Connection& budzet, const QString& templatePath, const QString& outPath, int kind,
                        const QString& accountingPeriod, const QDate& paymentDate, const FirmFields& firm)
{
    office::XlsxTemplate t = office::XlsxTemplate::open(templatePath);
    const QString sheet = t.sheetNames().value(0);
    const std::pair<const char*, QString> header[] = {
        {"A4", u"1"_s},       {"C4", accountingPeriod}, {"F4", paymentDate.toString(u"yyyy-MM-dd"_s)},
        {"E9", u"2"_s},       {"H9", firm.pib},         {"E11", firm.registrationNumber},
        {"H11", firm.name},   {"O11", firm.municipality}, {"E12", firm.phones},
        {"H12", firm.address}, {"O12", firm.email},
    };
    for (const auto& [cell, value] : header)
        t.setCell(sheet, QString::fromLatin1(cell), value);

    // Sums of the amounts taken exactly; MFP 7 to 10 and the days and hours
    // are whole numbers.
    QStringList sums;
    for (const char* c : {"IntBrojDana", "IntBrojSati", "IntFondSati", "DblBruto", "DblOsnPorez", "DblPorez",
                          "DblOsnDopr", "DblPIO", "DblZdr", "DblZapo", "DblPIOBenef", "Mfp01", "Mfp02", "Mfp03",
                          "Mfp04", "Mfp05", "Mfp06", "Mfp07", "Mfp08", "Mfp09", "Mfp10", "Mfp11", "Mfp12"})
        sums << u"sum(cast(ifnull("_s + QLatin1String(c) + u",0) as decimal(18,3)))"_s;
    // Rows that agree in person, residence and payment kind merge into one line, so gross amounts
    // of 1000.00 and 500.50 give 1500.50. A difference in any grouped text, such as the residence,
    // keeps lines apart.
    const db::ResultSet rows = budzet.query(
        u"select IntVrstaIdentifikatora, StrIdentifikacijaLica, StrPrezime, StrIme, StrPrebivaliste, "
        "StrSifraVrstaPrimanja, "_s
        + sums.join(u", "_s) + u" from ppp_pd where IntVrsta="_s + QString::number(kind)
        + u" group by IntVrstaIdentifikatora, StrIdentifikacijaLica, StrPrezime, StrIme, StrPrebivaliste, "
          "StrSifraVrstaPrimanja order by StrPrezime, StrIme, StrSifraVrstaPrimanja"_s);
    // Counted from 1 as in the sheet; with no rows only the header cells are filled.
    int line = 17;
    for (const auto& r : rows.rows) {
        // Columns B to AE (2 to 31) from the query's columns, D left empty.
        const QVariant byColumn[] = {r[0], r[1], QVariant(), r[2], r[3], r[4], r[5]};
        for (int c = 0; c < 30; ++c) {
            const QVariant v = c < 7 ? byColumn[c] : r[static_cast<size_t>(c - 1)];
            if (c == 2)
                continue;
            QVariant out;
            if (c >= 7)
                out = kNumberColumn[c] ? QVariant(qRound64(v.toDouble())) : QVariant(returnAmount(v));
            else
                out = kNumberColumn[c] ? QVariant(v.toLongLong()) : QVariant(v.toString());
            t.setCell(sheet, line - 1, c + 1, out); // 0-based: row `line`, column B on
        }
        ++line;
    }
    // The return holds persons' numbers and incomes: its folders and the
    // file are the owner's only.
    const QString dayFolder = QFileInfo(outPath).absolutePath();
    // The folders must exist before their permissions can be set, and they are restricted before
    // the file is written into them. The day folder's parent is restricted too; with a path from
    // PppPdWorkbookPath that is PPP_PD, but a flatter path would restrict a folder further up.
    QDir().mkpath(dayFolder);
    for (const QString& f : {QFileInfo(dayFolder).absolutePath(), dayFolder})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    t.saveAs(outPath);
    QFile::setPermissions(outPath, QFile::ReadOwner | QFile::WriteOwner);
}

// Both payout sources reach Contracts through the default, as would any source added later without
// a case.
PaymentList PaymentListOf(PppPdSource source)
{
    switch (source) {
    case PppPdSource::SalaryPrinciple:
        return PaymentList::SalaryPrinciple;
    case PppPdSource::Compensations:
        return PaymentList::Compensations;
    case PppPdSource::Transport:
        return PaymentList::Transport;
    default:
        return PaymentList::Contracts;
    }
}

// Gives, for example, "Popis prevoza za mesec 05, 2024" or "Popis prevoza za datum 31.05.2024";
// `year` matters only in the month form.
QString PaymentListTitle(PaymentList list, const PppPdPeriod& period, int year)
{
    QString byMonth, byDate;
    switch (list) {
    case PaymentList::Contracts:
        byMonth = byDate = u"Popis ugovora za placanje za "_s;
        break;
    case PaymentList::SalaryPrinciple:
        byMonth = u"Popis ugovora po principu obracuna plate za placanje za "_s;
        byDate = u"Popis ugovora po principu obracuna plate  za placanje za "_s;
        break;
    case PaymentList::Compensations:
        byMonth = byDate = u"Popis naknada za placanje za "_s;
        break;
    case PaymentList::Transport:
        byMonth = byDate = u"Popis prevoza za "_s;
        break;
    }
    if (period.byMonth)
        return byMonth + u"mesec "_s + QStringLiteral("%1").arg(period.month, 2, 10, QLatin1Char('0')) + u", "_s
            + QString::number(year);
    return byDate + u"datum "_s + period.paymentDate.toString(u"dd.MM.yyyy"_s);
}

void WritePaymentList(db::Connection& budzet, PaymentList list, const PppPdPeriod& period, int year,
                      const QString& path)
{
    const QStringList headings = listHeadings(list);
    // Queried before the workbook is created, so a query that throws leaves no book begun.
    const db::ResultSet rows = budzet.query(listQuery(list, period));
    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    office::CellFormat text;
    // "@" is the spreadsheet's text format: the cells hold ready-made strings, which are not to be
    // reinterpreted as numbers or dates.
    text.numberFormat = u"@"_s;
    office::CellFormat title = text;
    title.bold = true;
    office::CellFormat framed = text;
    framed.border = true;
    sheet.write(0, 0, PaymentListTitle(list, period, year), title);
    for (int c = 0; c < headings.size(); ++c) {
        sheet.setColumnWidth(c, 20);
        sheet.write(2, c, headings.at(c), framed);
    }
    // Rows count from 0 here: title in sheet row 1, headings in row 3, data from row 5.
    int line = 4;
    for (const auto& r : rows.rows) {
        for (int c = 0; c < headings.size(); ++c)
            sheet.write(line, c, listText(r[static_cast<size_t>(c)]), framed);
        ++line;
    }
    book.save();
}

} // namespace taxforms
