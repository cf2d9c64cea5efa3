/*
 * Calculates a run in memory, then stores it as one header row with numbered line rows.
 * CalculateCollectiveLines touches no database; its result goes to WriteCollectiveRun, which needs
 * the same kind, configuration and edition for the stored codes to match the amounts. Rows are
 * pairs of a column name and a finished SQL literal, so a value has to be quoted or formatted
 * before it enters a row. The edition decides which columns a row carries and how its months and
 * dates are stored. The header is inserted first because the lines need its key, and its totals
 * are filled last from the stored lines.
 */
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
        // An agreed net of zero counts as not agreed. With a default net of 30000, a person with 0
        // is calculated from 30000 and one with 42000 from 42000.
        CollectiveRunLine line{p, p.agreedNet.isZero() ? k.defaultNet : p.agreedNet, {}};
        if (kind == CollectiveRunKind::Bonuses) {
            line.amounts = BonusAmounts(line.agreedNet, k.rates, p.deduction);
        } else {
            // The standard edition hands over an empty optional instead of a zero, so a missing
            // highest base stays distinct from a base of 0. Bonuses use neither this base nor the
            // pensioner mark nor the reduction.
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

// The text goes into the statement as it stands, without quotes, so it has to remain a bare
// decimal number.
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
    // Starting values: sumHeader replaces seven of them with the sums of the lines, while RecFin,
    // RecFin2, RecFin3 and Iznos keep the 0 given here. The four dblPlate totals are not preset
    // and get their value from sumHeader alone.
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
    // In other editions this code travels on each line instead, as strFK in lineRow.
    if (standard)
        row << std::pair{u"FK"_s, db::sql::text(k.fk)};
    // For month 3 a salary run stores 2 in the standard edition and 3 otherwise, while
    // intMesePlacanja below gets 3 in both cases. A bonus run dated 15 March stores 3 in either
    // edition, and 0 when its date is invalid, so a 0 here does not by itself mean January.
    int month = choice.month;
    if (!salary)
        month = choice.date.isValid() ? choice.date.month() : 0;
    if (standard && salary)
        month = choice.month - 1; // the standard edition counts the months from 0
    row << std::pair{u"intMesec"_s, db::sql::integer(month)};
    // The returns select a run by its payment month or date, in both
    // editions: the standard edition's dialog asks no payment date, so the
    // run is paid on its date.
    if (salary)
        row << RowValues{{u"dtDatumPlacanja"_s, contracts::SqlDate(standard ? choice.date : choice.paymentDate)},
                         {u"intMesePlacanja"_s, db::sql::integer(choice.month)}};
    return row;
}

/// What every line of a run takes from its configuration and header, as
/// SQL literals formed once for all its lines.
struct SharedLineValues {
    // The day arrives as a finished SQL literal and is kept untouched; quoting it again would
    // break the statement.
    SharedLineValues(CollectiveRunKind runKind, const CollectiveConfiguration& k, core::Edition edition,
                     qint64 record, qint64 calculation, const QString& day)
        : standard(edition == core::Edition::Standard), ownAccount(k.ek.isEmpty()), date(day),
          number(db::sql::integer(calculation)), header(db::sql::integer(record)),
          kind(db::sql::text(CalculationKindOf(runKind))), contract(db::sql::text(k.contractNumber)),
          ek(db::sql::text(k.ek)), pek(db::sql::text(k.pek)), izf(db::sql::text(k.izf)), pif(db::sql::text(k.pif)),
          sp(db::sql::text(k.sp)), paymentAccount(db::sql::text(k.paymentAccount)),
          paymentCode(db::sql::text(k.paymentCode)), purpose(db::sql::text(k.purpose)),
          program(db::sql::text(k.program)), fk(db::sql::text(k.fk)), activity(db::sql::text(k.activity))
    {
    }
    // ownAccount is set when the configuration has no ek. lineRow then takes both Konto and PEK
    // from the person, even if the configuration does have a pek.
    bool standard, ownAccount;
    QString date, number, header, kind, contract, ek, pek, izf, pif, sp, paymentAccount, paymentCode, purpose,
        program, fk, activity;
};

RowValues lineRow(const SharedLineValues& v, const CollectiveRunLine& l, int document)
{
    const CollectiveLineAmounts& a = l.amounts;
    // The gross fills Iznos, BrutoDelo, Bruto and OporeziviPrihod alike. The agreed net the line
    // started from is not stored.
    const QString gross = amountOf(a.gross);
    RowValues row;
    row.reserve(34);
    // The person's own contract number wins over the configuration's, which serves only when the
    // person has none.
    row << std::pair{u"BrojDokumenta"_s, db::sql::integer(document)} << std::pair{u"Datum"_s, v.date}
        << std::pair{u"SifraZaposlenog"_s, db::sql::text(l.person.code)}
        << std::pair{u"Brojugovora"_s,
                     l.person.contractNumber.isEmpty() ? v.contract : db::sql::text(l.person.contractNumber)}
        << std::pair{u"Iznos"_s, gross} << std::pair{u"BrojObracuna"_s, v.number}
        << std::pair{u"BrutoDelo"_s, gross} << std::pair{u"Bruto"_s, gross}
        << std::pair{u"OporeziviPrihod"_s, gross} << std::pair{u"PorezDohodak"_s, amountOf(a.tax)}
        << std::pair{u"DoprinosPIO"_s, amountOf(a.pensionEmployee)} << std::pair{u"Neto"_s, amountOf(a.net)}
        << std::pair{u"Konto"_s, v.ownAccount ? db::sql::text(l.person.konto) : v.ek}
        << std::pair{u"VrstaUgovora"_s, v.kind} << std::pair{u"RecGla"_s, v.header}
        << std::pair{u"PEK"_s, v.ownAccount ? db::sql::text(l.person.pek) : v.pek} << std::pair{u"IzF"_s, v.izf}
        << std::pair{u"PIF"_s, v.pif} << std::pair{u"SP"_s, v.sp} << std::pair{u"KontoPlac"_s, v.paymentAccount}
        << std::pair{u"ZdrPrimaoc"_s, amountOf(a.healthEmployee)}
        << std::pair{u"strPlacanje_Sifra"_s, v.paymentCode} << std::pair{u"strPlacanjeSvrha_Sifra"_s, v.purpose}
        << std::pair{u"strProgram_Sifra"_s, v.program}
        << std::pair{u"dblPlateNezapZap"_s, amountOf(a.unemploymentEmployee)}
        << std::pair{u"dblPlatePIOPosl"_s, amountOf(a.pensionEmployer)}
        << std::pair{u"dblPlateZdrPosl"_s, amountOf(a.healthEmployer)}
        << std::pair{u"dblPlateNezapPosl"_s, amountOf(a.unemploymentEmployer)} << std::pair{u"PorezUsluge"_s, u"0"_s}
        << std::pair{u"dblOdbitak"_s, amountOf(a.reduction)} << std::pair{u"dblOdbitak2"_s, amountOf(a.deduction)}
        << std::pair{u"dblPlateNetoSaOdbitkom"_s, amountOf(a.toPay)};
    if (!v.standard)
        row << std::pair{u"strFK"_s, v.fk} << std::pair{u"strPASifra"_s, v.activity};
    return row;
}

/// The header's eleven totals from its lines, summed in one pass over them.
void sumHeader(db::Connection& c, qint64 header)
{
    QStringList sums, sets;
    for (const char16_t* column :
         {u"BrutoDelo", u"Bruto", u"OporeziviPrihod", u"PorezDohodak", u"DoprinosPIO", u"Neto", u"ZdrPrimaoc",
          u"dblPlateNezapZap", u"dblPlatePIOPosl", u"dblPlateZdrPosl", u"dblPlateNezapPosl"}) {
        // The same name serves the line column, its alias and the header column: Neto gives
        // "sum(Neto) Neto" and "h.Neto=s.Neto". A total added to this list must therefore exist
        // under one name in both tables.
        const QString name = QString::fromUtf16(column);
        sums << u"sum("_s + name + u") "_s + name;
        sets << u"h."_s + name + u"=s."_s + name;
    }
    const QString key = db::sql::integer(header);
    c.exec(u"update ugovorigl h join (select "_s + sums.join(u", "_s) + u" from ugovoristavke where RecGla="_s + key
           + u") s set "_s + sets.join(u", "_s) + u" where h.Record="_s + key);
}

} // namespace

CollectiveRunHeader WriteCollectiveRun(db::Connection& c, CollectiveRunKind kind, const CollectiveConfiguration& k,
                                       const contracts::CollectiveChoice& choice,
                                       const std::vector<CollectiveRunLine>& lines, core::Edition edition)
{
    // Outside the standard edition the lines of a salary run carry the payment date, while the
    // header's DatumIsplate still holds the choice's date. In the other cases both use the
    // choice's date.
    const bool linesOnPaymentDate = kind == CollectiveRunKind::SalaryPrinciple && edition != core::Edition::Standard;
    const QString date = contracts::SqlDate(linesOnPaymentDate ? choice.paymentDate : choice.date);
    // The series of the header list's own numbering, so that a header saved
    // in the window meanwhile waits for the same lock.
    const QString series = u"where (VrstaUgovora="_s + db::sql::text(CalculationKindOf(kind)) + u')';
    CollectiveRunHeader written;
    c.transaction([&] {
        // The number has to be taken inside the transaction, before the header that carries it is
        // inserted. A repeated attempt overwrites both fields of the result, so the caller gets
        // the values of the attempt that was committed.
        written.number = shell::NextNumberInTable(c, u"ugovorigl"_s, u"BrojObracuna"_s, series);
        written.record =
            requests::InsertRow(c, u"ugovorigl"_s, headerRow(kind, k, choice, edition, written.number));
        const SharedLineValues shared(kind, k, edition, written.record, written.number, date);
        constexpr size_t batch = 1000;
        for (size_t from = 0; from < lines.size(); from += batch) {
            QList<RowValues> rows;
            rows.reserve(qsizetype(std::min(batch, lines.size() - from)));
            // The document number comes from the index in the whole run, not in the batch: 2500
            // lines go out as 1000, 1000 and 500 rows, numbered 1 to 2500 without a restart.
            for (size_t i = from; i < std::min(lines.size(), from + batch); ++i)
                rows << lineRow(shared, lines[i], int(i) + 1);
            requests::InsertRows(c, u"ugovoristavke"_s, rows);
        }
        // Must follow the last batch, since it sums the rows found in the table and not the lines
        // in memory.
        sumHeader(c, written.record);
    });
    return written;
}

} // namespace collective
