#include "collective/runs/CollectiveRunWriter.h"

#include "contracts/ContractCalculationData.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "requests/lists/CommandRows.h"
#include "shell/Numbering.h"

using namespace Qt::StringLiterals;

namespace collective {

using requests::RowValues;

std::vector<CollectiveRunLine> CalculateCollectiveLines(CollectiveRunKind kind,
                                                        const CollectiveConfiguration& k,
                                                        const std::vector<CollectivePerson>& persons,
                                                        core::Edition edition)
{
    std::vector<CollectiveRunLine> out;
    out.reserve(persons.size());
    for (const CollectivePerson& p : persons) {
        CollectiveRunLine line{p, p.agreedNet.isZero() ? k.defaultNet : p.agreedNet, {}};
        if (kind == CollectiveRunKind::Bonuses) {
            line.amounts = BonusAmounts(line.agreedNet, k.rates, p.deduction);
        } else {
            const std::optional<double> base =
                edition == core::Edition::Standard ? std::nullopt : std::optional<double>(k.highestBase);
            line.amounts = SalaryPrincipleAmounts(line.agreedNet, p.pensioner, k.rates, base, k.reduction,
                                                  p.deduction);
        }
        out.push_back(std::move(line));
    }
    return out;
}

namespace {

QString amountOf(core::Money m)
{
    return m.plainText();
}

RowValues headerRow(CollectiveRunKind kind, const CollectiveConfiguration& k,
                    const contracts::CollectiveChoice& choice, core::Edition edition, qint64 number)
{
    const bool standard = edition == core::Edition::Standard;
    const bool salary = kind == CollectiveRunKind::SalaryPrinciple;
    RowValues row{
        {u"BrojObracuna"_s, db::sql::integer(number)},
        {u"VrstaUgovora"_s, db::sql::text(CalculationKindOf(kind))},
        {u"DatumIsplate"_s, contracts::SqlDate(choice.date)},
    };
    for (const char16_t* total : {u"BrutoDelo", u"Bruto", u"OporeziviPrihod", u"PorezDohodak", u"DoprinosPIO",
                                  u"Neto", u"RecFin", u"RecFin2", u"RecFin3", u"Iznos", u"ZdrPrimaoc"})
        row << std::pair{QString::fromUtf16(total), u"0"_s};
    row << RowValues{
        {u"IK"_s, db::sql::text(k.ik)},
        {u"Overava"_s, db::sql::text(k.verifier)},
        {u"Odobrava"_s, db::sql::text(k.approver)},
        {u"SifraVrstaUgovora"_s, db::sql::text(k.code)},
        {u"strPPP_OVP"_s, db::sql::text(k.pppOvp)},
    };
    if (standard)
        row << std::pair{u"FK"_s, db::sql::text(k.fk)};
    int month = choice.month;
    if (!salary)
        month = choice.date.isValid() ? choice.date.month() : 0;
    if (standard && salary)
        month = choice.month - 1; // the standard edition counts the months from 0
    row << std::pair{u"intMesec"_s, db::sql::integer(month)};
    if (salary && !standard)
        row << RowValues{{u"dtDatumPlacanja"_s, contracts::SqlDate(choice.paymentDate)},
                         {u"intMesePlacanja"_s, db::sql::integer(choice.month)}};
    return row;
}

RowValues lineRow(CollectiveRunKind kind, const CollectiveConfiguration& k, const CollectiveRunLine& l,
                  core::Edition edition, qint64 header, qint64 number, int document, const QString& date)
{
    const bool standard = edition == core::Edition::Standard;
    const CollectiveLineAmounts& a = l.amounts;
    const bool ownAccount = k.ek.isEmpty();
    RowValues row{
        {u"BrojDokumenta"_s, db::sql::integer(document)},
        {u"Datum"_s, date},
        {u"SifraZaposlenog"_s, db::sql::text(l.person.code)},
        {u"Brojugovora"_s, db::sql::text(l.person.contractNumber.isEmpty() ? k.contractNumber
                                                                            : l.person.contractNumber)},
        {u"Iznos"_s, amountOf(a.gross)},
        {u"BrojObracuna"_s, db::sql::integer(number)},
        {u"BrutoDelo"_s, amountOf(a.gross)},
        {u"Bruto"_s, amountOf(a.gross)},
        {u"OporeziviPrihod"_s, amountOf(a.gross)},
        {u"PorezDohodak"_s, amountOf(a.tax)},
        {u"DoprinosPIO"_s, amountOf(a.pensionEmployee)},
        {u"Neto"_s, amountOf(a.net)},
        {u"Konto"_s, db::sql::text(ownAccount ? l.person.konto : k.ek)},
        {u"VrstaUgovora"_s, db::sql::text(CalculationKindOf(kind))},
        {u"RecGla"_s, db::sql::integer(header)},
        {u"PEK"_s, db::sql::text(ownAccount ? l.person.pek : k.pek)},
        {u"IzF"_s, db::sql::text(k.izf)},
        {u"PIF"_s, db::sql::text(k.pif)},
        {u"SP"_s, db::sql::text(k.sp)},
        {u"KontoPlac"_s, db::sql::text(k.paymentAccount)},
        {u"ZdrPrimaoc"_s, amountOf(a.healthEmployee)},
        {u"strPlacanje_Sifra"_s, db::sql::text(k.paymentCode)},
        {u"strPlacanjeSvrha_Sifra"_s, db::sql::text(k.purpose)},
        {u"strProgram_Sifra"_s, db::sql::text(k.program)},
        {u"dblPlateNezapZap"_s, amountOf(a.unemploymentEmployee)},
        {u"dblPlatePIOPosl"_s, amountOf(a.pensionEmployer)},
        {u"dblPlateZdrPosl"_s, amountOf(a.healthEmployer)},
        {u"dblPlateNezapPosl"_s, amountOf(a.unemploymentEmployer)},
        {u"PorezUsluge"_s, u"0"_s},
        {u"dblOdbitak"_s, amountOf(a.reduction)},
        {u"dblOdbitak2"_s, amountOf(a.deduction)},
        {u"dblPlateNetoSaOdbitkom"_s, amountOf(a.toPay)},
    };
    if (!standard)
        row << RowValues{{u"strFK"_s, db::sql::text(k.fk)}, {u"strPASifra"_s, db::sql::text(k.activity)}};
    return row;
}

/// The header's eleven totals from its lines, in one statement.
void sumHeader(db::Connection& c, qint64 header)
{
    QStringList sets;
    const QString key = db::sql::integer(header);
    for (const char16_t* column :
         {u"BrutoDelo", u"Bruto", u"OporeziviPrihod", u"PorezDohodak", u"DoprinosPIO", u"Neto", u"ZdrPrimaoc",
          u"dblPlateNezapZap", u"dblPlatePIOPosl", u"dblPlateZdrPosl", u"dblPlateNezapPosl"}) {
        const QString name = QString::fromUtf16(column);
        sets << name + u"=(select sum("_s + name + u") from ugovoristavke where RecGla="_s + key + u')';
    }
    c.exec(u"update ugovorigl set "_s + sets.join(u", "_s) + u" where Record="_s + key);
}

} // namespace

CollectiveRunHeader WriteCollectiveRun(db::Connection& c, CollectiveRunKind kind, const CollectiveConfiguration& k,
                                       const contracts::CollectiveChoice& choice,
                                       const std::vector<CollectiveRunLine>& lines, core::Edition edition)
{
    const bool linesOnPaymentDate = kind == CollectiveRunKind::SalaryPrinciple && edition != core::Edition::Standard;
    const QString date = contracts::SqlDate(linesOnPaymentDate ? choice.paymentDate : choice.date);
    // The series of the header list's own numbering, so that a header saved
    // in the window meanwhile waits for the same lock.
    const QString series = u"where (VrstaUgovora="_s + db::sql::text(CalculationKindOf(kind)) + u')';
    CollectiveRunHeader written;
    c.transaction([&] {
        written.number = shell::NextNumberInTable(c, u"ugovorigl"_s, u"BrojObracuna"_s, series);
        written.record =
            requests::InsertRow(c, u"ugovorigl"_s, headerRow(kind, k, choice, edition, written.number));
        constexpr size_t batch = 250;
        for (size_t from = 0; from < lines.size(); from += batch) {
            QList<RowValues> rows;
            for (size_t i = from; i < std::min(lines.size(), from + batch); ++i)
                rows << lineRow(kind, k, lines[i], edition, written.record, written.number, int(i) + 1, date);
            requests::InsertRows(c, u"ugovoristavke"_s, rows);
        }
        sumHeader(c, written.record);
    });
    return written;
}

} // namespace collective
