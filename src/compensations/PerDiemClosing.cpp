/*
 * Calculates a foreign per diem header with its employee lines. CalculatePerDiemClosing hands the
 * header row to RunClosingStep, whose callback checks the header, reads the month's tax rate and
 * the lines, and calculates and writes them one after another with CalculatePerDiemClosingLine;
 * the sums then go to the header together with its mark. A line can be refused after earlier ones
 * were updated, so the work depends on the step undoing the whole unit. The line arithmetic itself
 * touches no database.
 */
#include "compensations/PerDiemClosing.h"

#include "compensations/ClosingLineRules.h"
#include "compensations/ClosingStep.h"
#include "compensations/FinalCalculation.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

core::Money wholeDinars(double amount)
{
    return core::Money::fromAmount(core::RoundToWhole(amount));
}

double units(core::Money m)
{
    return static_cast<double>(m.cents()) / 100;
}

const char* const kTaxRateLabel = "Stopa poreza na dohodak";

} // namespace

PerDiemClosingResult CalculatePerDiemClosingLine(const PerDiemCosts& c, double taxPercent)
{
    CheckIncomeTaxRate(taxPercent);
    using core::Money;
    // The per diem above half the state's rate for the days abroad.
    Money excess = c.perDiem - Money::fromAmount(c.stateRate / 2 * c.rate * c.days);
    // A state rate of 50 at rate 117 for 4 days allows 25 * 117 * 4 = 11700, so a per diem of
    // 20000 has an excess of 8300. One below the limit has none, and must not lower the tax on the
    // lodging.
    if (excess.isNegative())
        excess = Money();
    const Money total = c.transport + c.perDiem + c.lodgingWithReceipt + c.lodgingWithout;
    const Money nonTaxable = c.perDiem - excess + c.lodgingWithReceipt + c.transport;
    // Works out as the excess plus the lodging without receipt: with 1700 of the latter, 8300 +
    // 1700 = 10000.
    const Money taxable = total - nonTaxable;

    PerDiemClosingResult r;
    if (taxable.isNegative()) {
        r.net = total;
        r.nonTaxableNet = total;
        r.untaxed = true;
        return r;
    }
    // At 20 percent a taxable 10000 gives a gross of 12500. The total gross and the tax start from
    // this rounded figure, so the stored amounts agree among themselves.
    r.gross = wholeDinars(units(taxable) * 100 / (100 - taxPercent));
    r.totalGross = wholeDinars(units(nonTaxable + r.gross));
    r.tax = wholeDinars(taxPercent * units(r.gross) / 100);
    // Taken by subtraction, not rounded on its own, so tax and net add up to the total gross.
    r.net = r.totalGross - r.tax;
    r.taxableNet = taxable;
    r.nonTaxableNet = nonTaxable;
    // The per diem's share of what is taxed: excess / (lodging without
    // receipt + excess); the lodging takes the rest, so the two add up.
    if (const Money shareBase = c.lodgingWithout + excess; shareBase > Money())
        r.perDiemTax = Money::fromAmount(units(r.tax) * static_cast<double>(excess.cents())
                                         / static_cast<double>(shareBase.cents()));
    // Of a tax of 2500 the per diem bears 2500 * 8300 / 10000 = 2075 and the lodging 425. With
    // nothing taxable the share is skipped, which avoids dividing by zero, and both parts are 0.
    r.lodgingTax = r.tax - r.perDiemTax;
    return r;
}

namespace {

/// The per diems' own rules of "Obračunaj" on calculation `header`, whose
/// locked row `h` holds its month, `obr` and kind: each line calculated and
/// written, then the header's sums and `obr` 1. Throws ClosingRefused.
void calculatePerDiemLines(db::Connection& c, qint64 header, const std::vector<QVariant>& h)
{
    using core::Money;
    const QString key = db::sql::integer(header);
    // The values in h come in the order of the column list in CalculatePerDiemClosing (month, obr,
    // kind); the two must change together.
    if (h[2].toString() != u"devizne"_s)
        throw ClosingRefused(u"Izabrana naknada nije vrste koja se zatvara u ovom prozoru.\r\nOperacija otkazana."_s);
    if (h[1].toInt() != 0)
        throw ClosingRefused(u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);
    const qint64 month = h[0].toLongLong();
    const db::ResultSet konst = c.query(
        u"select StipendijePD from sifrarnici where Sifrarnik='Konstante' and Konstante='naknade' and Mesec="_s
        + db::sql::integer(month) + u" order by Record limit 1"_s);
    // A null rate would read as 0 percent, so it is refused like a missing row.
    if (konst.empty() || konst.rows[0][0].isNull())
        throw ClosingRefused(u"Nije popunjeno polje ["_s + QString::fromLatin1(kTaxRateLabel) + u"] u konstantama za mesec ["_s
                             + QString::number(month) + u"].\r\nOperacija otkazana."_s);
    const double taxPercent = konst.rows[0][0].toDouble();

    // These columns follow three fixed ones in the select, hence the offset 3 wherever they are
    // read. The coalesce makes an unfilled amount 0.
    QStringList typed;
    for (const ClosingLineColumn& col : ClosingLineColumns())
        typed << u"coalesce("_s + QString::fromLatin1(col.name) + u", 0)"_s;
    const db::ResultSet lines = c.query(u"select Record, coalesce(SifraZaposlenog, ''), coalesce(PrethodniIznos, 0), "_s
                                        + typed.join(u", "_s) + u" from naknadestavke where RecGla="_s + key
                                        + u" order by Record"_s);
    if (lines.empty())
        throw ClosingRefused(u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s);
    // Finds a value by column name. A name missing from ClosingLineColumns reads as 0 without an
    // error, and the comparison is case sensitive, so the names used below must match that list
    // exactly.
    const auto column = [&](const auto& row, const char* name) {
        const auto& all = ClosingLineColumns();
        for (size_t i = 0; i < all.size(); ++i)
            if (qstrcmp(all[i].name, name) == 0)
                return row[3 + static_cast<int>(i)].toDouble();
        return 0.0;
    };
    Money totalGross, gross, tax, net, spent, taxableNet, nonTaxableNet, previous;
    for (const auto& l : lines.rows) {
        const QString employee = l[1].toString();
        // Stored by the earlier program, a line may hold what no save here
        // lets through.
        for (size_t i = 0; i < ClosingLineColumns().size(); ++i)
            if (Money::fromAmount(l[3 + static_cast<int>(i)].toDouble()).isNegative())
                throw ClosingRefused(u"Zaposleni ["_s + employee + u"]: polje ["_s
                                     + QString::fromUtf8(ClosingLineColumns()[i].label)
                                     + u"] ne može biti manje od nule.\r\nOperacija otkazana."_s);
        // Positional initialisation: the order here has to follow the fields of PerDiemCosts, or
        // amounts would change places without a compile error.
        const PerDiemCosts costs{Money::fromAmount(column(l, "DnevnicaUk")), Money::fromAmount(column(l, "PrevozUk")),
                                 Money::fromAmount(column(l, "SmestajRacunUk")),
                                 Money::fromAmount(column(l, "SmestajBezRacunaUk")), column(l, "dnevnicaDrzava"),
                                 column(l, "Kurs"), column(l, "Kolicina")};
        // A per diem without the state's rate, the rate or the days would
        // be taxed whole.
        if (costs.perDiem > Money())
            for (const char* needed : {"dnevnicaDrzava", "Kurs", "Kolicina"})
                if (column(l, needed) <= 0) {
                    QString label;
                    for (const ClosingLineColumn& col : ClosingLineColumns())
                        if (qstrcmp(col.name, needed) == 0)
                            label = QString::fromUtf8(col.label);
                    throw ClosingRefused(u"Zaposleni ["_s + employee + u"]: polje ["_s + label
                                         + u"] nije popunjeno, a dnevnica jeste.\r\nOperacija otkazana."_s);
                }
        const PerDiemClosingResult r = CalculatePerDiemClosingLine(costs, taxPercent);
        c.exec(u"update naknadestavke set BrutoUk="_s + r.totalGross.plainText() + u", Bruto="_s + r.gross.plainText()
               + u", OporPrihodNeto="_s + r.taxableNet.plainText() + u", OporeziviPrihod="_s + r.gross.plainText()
               + u", PorezDohodak="_s + r.tax.plainText() + u", pdDnevnica="_s + r.perDiemTax.plainText()
               + u", pdSmestaj="_s + r.lodgingTax.plainText() + u", Neto="_s + r.net.plainText()
               + u", NeoporPrihodNeto="_s + r.nonTaxableNet.plainText() + u", Neopor="_s
               + (r.untaxed ? u"1"_s : u"0"_s) + u" where Record="_s + db::sql::integer(l[0].toLongLong()));
        // The header gets the sums of the already rounded line results, not a calculation of its
        // own, so it matches its lines to the cent.
        totalGross += r.totalGross;
        gross += r.gross;
        tax += r.tax;
        net += r.net;
        taxableNet += r.taxableNet;
        nonTaxableNet += r.nonTaxableNet;
        // Summed from the stored IznosUk, not from the total that CalculatePerDiemClosingLine
        // forms from the four costs.
        spent += Money::fromAmount(column(l, "IznosUk"));
        previous += Money::fromAmount(l[2].toDouble());
    }
    // Comes after the loop, once the last line has passed its checks; the same sum goes to Bruto
    // and OporeziviPrihod.
    c.exec(u"update naknadegla set obr=1, BrutoUk="_s + totalGross.plainText() + u", Bruto="_s + gross.plainText()
           + u", OporeziviPrihod="_s + gross.plainText() + u", PorezDohodak="_s + tax.plainText() + u", Neto="_s
           + net.plainText() + u", Iznos="_s + spent.plainText() + u", OporPrihodNeto="_s + taxableNet.plainText()
           + u", NeoporPrihodNeto="_s + nonTaxableNet.plainText() + u", PrethodniIznos="_s + previous.plainText()
           + u" where Record="_s + key);
}

} // namespace

bool CalculatePerDiemClosing(shell::TPodaciF& podaci, qint64 header)
{
    const ClosingRow calculation{u"naknadegla"_s, header, u"coalesce(mesec, 0), coalesce(obr, 0), coalesce(Vrsta, '')"_s,
                                 u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s};
    return RunClosingStep(podaci, calculation, [header](db::Connection& c, const std::vector<QVariant>& h) {
        calculatePerDiemLines(c, header, h);
        return true;
    });
}

} // namespace compensations
