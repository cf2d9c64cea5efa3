/*
 * Collects the contract rates, the codes of the chosen sub-kind, the user's default values and the
 * linked persons, calculates a line for each person in memory, and then writes the whole run in
 * one transaction. A refusal during the first part therefore leaves the database untouched. Query
 * results are read by column position, so each select list and the indexes used further down must
 * change together. The calculated lines keep the order of the person rows, and the writing step
 * pairs the two by index.
 */
#include "collective/runs/CollectiveWorkContracts.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRecords.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "shell/DefF.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

using requests::RowValues;

// Columns set to 100 on the header and again on each line of the run.
const QStringList kWorkContractPercentages = {u"NetoProc"_s, u"DoprinosPIOProc"_s, u"PorezDohodakProc"_s,
                                              u"PorezUslugeProc"_s, u"PorezFondZaradaProc"_s};

/// The contract constants; nothing when the rates are not all set.
std::optional<contracts::ContractRates> workContractRates(db::Connection& c)
{
    // The lowest Record wins if there are several rows. A null KorektivniFaktor or blnMV is read
    // as 0 and does not refuse the run, unlike a null in the first three columns.
    const db::ResultSet k = c.query(
        u"select AutoriPD, AutoriPIO, Porodiljsko, coalesce(KorektivniFaktor, 0), coalesce(blnMV, 0) from sifrarnici "
        "where Sifrarnik='Konstante' and Konstante='autor' order by Record limit 1"_s);
    if (k.empty())
        return std::nullopt;
    const auto& r = k.rows.front();
    if (r[0].isNull() || r[1].isNull() || r[2].isNull())
        return std::nullopt;
    // The values are matched to the fields of ContractRates by position, so their order matters.
    // The last flag is true for a stored 1 and for no other number.
    return contracts::ContractRates{r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble(),
                                    r[4].toInt() == 1};
}

QString money(core::Money m)
{
    return m.plainText();
}

} // namespace

std::optional<WorkContractRun> RunWorkContracts(shell::TPodaciF& podaci, const contracts::CollectiveChoice& choice,
                                                core::Edition edition)
{
    db::Connection& c = podaci.budzet;
    const bool standard = edition == core::Edition::Standard;
    const std::optional<contracts::ContractRates> rates = workContractRates(c);
    if (!rates) {
        shell::ShowCodedMessage(2062, u"Greska"_s, shell::CodedOk);
        return std::nullopt;
    }
    // Sub-kinds and persons share the table zaposleni and are told apart by Status. The twenty
    // columns are addressed below as 0 to 19, so a new one belongs at the end; placed earlier, it
    // would shift the codes after it into wrong columns.
    const db::ResultSet kinds = c.query(
        u"select coalesce(strUgVrste_IKSifra, ''), coalesce(strUgVrste_OveravaSifra, ''), "
        "coalesce(strUgVrste_OdobravaSifra, ''), coalesce(strPPP_OVP, ''), coalesce(strUgVrste_FKSifra, ''), "
        "coalesce(blnUgVrste_PIO, 0), coalesce(prekidac, 0), coalesce(strUgVrste_EKSifra, ''), "
        "coalesce(strUgVrste_PEKSifra, ''), coalesce(strUgVrste_IzFSifra, ''), coalesce(strUgVrste_PIFSifra, ''), "
        "coalesce(strUgVrste_SPSifra, ''), coalesce(strUgVrste_ProgramSifra, ''), coalesce(strPASifra, ''), "
        "coalesce(strUgVrste_VrstaIspl, ''), coalesce(curUgVrste_Iznos, 0), coalesce(strUgVrste_BrUgovora, ''), "
        "coalesce(strUgVrste_EK7Sifra, ''), coalesce(strUgVrste_SifPlSifra, ''), "
        "coalesce(strUgVrste_SvrhaPlSifra, '') from zaposleni where Status='UgVrste' and Sifra="_s
        + db::sql::text(choice.kind) + u" order by Record limit 1"_s);
    // An unknown sub-kind ends the run without a message, unlike missing rates.
    if (kinds.empty())
        return std::nullopt;
    const std::vector<QVariant>& k = kinds.rows.front();
    const auto text = [&k](int i) { return k[size_t(i)].toString(); };

    // The user's defaults of work-contract headers and lines.
    const QStringList headerDefaults =
        shell::ReadDefaultValues(podaci, u"Zaglavlje UD"_s).value_or(QStringList());
    const QStringList lineDefaults = shell::ReadDefaultValues(podaci, u"Stavke UD"_s).value_or(QStringList());
    // Counts from 1, so lineDefault(8) reads the entry at index 7. A shorter list gives an empty
    // text instead of an out-of-range access.
    const auto lineDefault = [&lineDefaults](int n) {
        return n <= lineDefaults.size() ? lineDefaults.at(n - 1) : QString();
    };

    // The sort order decides both the document numbers and the order of the returned lines. The
    // trim removes the stray space when a surname or first name is missing.
    const db::ResultSet persons = c.query(
        u"select Sifra, trim(concat(coalesce(Prezime, ''), ' ', coalesce(Ime, ''))), coalesce(curUgVrste_Iznos, 0), "
        "coalesce(strUgVrste_BrUg, ''), coalesce(dblOdbitak, 0) from zaposleni where Status='autor' and "
        "strUgVrste_Sifra="_s
        + db::sql::text(choice.kind) + u" order by Sifra, Record"_s);

    // Every line is calculated before anything is written.
    WorkContractRun run;
    // The 20 is the same figure the header stores as ProcNormTroskova; changing one without the
    // other would make the stored percentage disagree with the calculated amounts.
    const contracts::LineHeader lineHeader{true, 20};
    for (const auto& p : persons.rows) {
        contracts::LineAmounts l;
        // A person's amount of 0 or null means none of their own: with 25000 on the sub-kind, a
        // person with 0 is calculated from 25000 and one with 18000 from 18000.
        const double own = p[2].toDouble();
        l.Iznos = own != 0 ? own : k[15].toDouble();
        // The sub-kind's payment type comes first, then the user's eighth line default, which may
        // itself be empty.
        l.Vrstaisplate = text(14).isEmpty() ? lineDefault(8) : text(14);
        l.PIOFond = k[5].toInt() == 1;
        l.Zdravstveno = k[6].toInt() == 1;
        l.dblOdbitak = core::Money::fromAmount(p[4].toDouble());
        // The call fills the remaining amounts of l in place, so its inputs must be set before
        // this point. The first refusal stops the whole run, including persons already calculated.
        if (const std::optional<QString> refusal =
                contracts::CalculateWorkContractLine(l, lineHeader, *rates)) {
            ui::showMessage(*refusal);
            return std::nullopt;
        }
        run.lines.push_back({p[1].toString(), l});
    }

    // Numbers are counted per sub-kind, so runs of two sub-kinds may carry the same BrojObracuna.
    const QString series = u"where (VrstaUgovora='delo') and (SifraVrstaUgovora="_s + db::sql::text(choice.kind)
                           + u')';
    // The body may run again after a deadlock. It builds its header and rows afresh, only reads
    // the calculated lines and overwrites run.record, so a repeat adds nothing twice to the
    // result.
    c.transaction([&] {
        const qint64 number = shell::NextNumberInTable(c, u"ugovorigl"_s, u"BrojObracuna"_s, series);
        // Values are finished SQL literals, hence the inner quotes around delo. FK is the
        // sub-kind's in the standard edition and otherwise the third of the user's header
        // defaults, empty when the list is shorter.
        RowValues header{
            {u"BrojObracuna"_s, db::sql::integer(number)},
            {u"VrstaUgovora"_s, u"'delo'"_s},
            {u"DatumIsplate"_s, contracts::SqlDate(choice.date)},
            {u"VrstaObracuna"_s, db::sql::text(contracts::kNormedCosts)},
            {u"SifraVrstaUgovora"_s, db::sql::text(choice.kind)},
            {u"IK"_s, db::sql::text(text(0))},
            {u"FK"_s, db::sql::text(standard ? text(4) : headerDefaults.value(2))},
            {u"overava"_s, db::sql::text(text(1))},
            {u"odobrava"_s, db::sql::text(text(2))},
            {u"strPPP_OVP"_s, db::sql::text(text(3))},
            {u"ProcNormTroskova"_s, u"20"_s},
            {u"RecFin"_s, u"0"_s},
            {u"RecFin2"_s, u"0"_s},
            {u"RecFin3"_s, u"0"_s},
        };
        for (const QString& p : kWorkContractPercentages)
            header << std::pair{p, u"100"_s};
        // The key is needed before any line can be built, as each one refers to it through RecGla.
        run.record = requests::InsertRow(c, u"ugovorigl"_s, header);
        QList<RowValues> rows;
        for (size_t i = 0; i < run.lines.size(); ++i) {
            const auto& p = persons.rows[i];
            const contracts::LineAmounts& l = run.lines[i].amounts;
            // The contract number falls back to the sub-kind's when the person has none, and SP
            // stays empty outside the standard edition. Iznos is the amount the line was
            // calculated from; the figures from BrutoDelo to Neto come from the calculation.
            RowValues line{
                {u"RecGla"_s, db::sql::integer(run.record)},
                {u"BrojObracuna"_s, db::sql::integer(number)},
                {u"VrstaUgovora"_s, u"'delo'"_s},
                {u"BrojDokumenta"_s, db::sql::integer(qint64(i) + 1)},
                {u"Datum"_s, contracts::SqlDate(choice.date)},
                {u"SifraZaposlenog"_s, db::sql::text(p[0].toString())},
                {u"Brojugovora"_s, db::sql::text(p[3].toString().isEmpty() ? text(16) : p[3].toString())},
                {u"PIOFond"_s, l.PIOFond ? u"1"_s : u"0"_s},
                {u"Zdravstveno"_s, l.Zdravstveno ? u"1"_s : u"0"_s},
                {u"Usluge"_s, u"1"_s},
                {u"Vrstaisplate"_s, db::sql::text(l.Vrstaisplate)},
                {u"Konto"_s, db::sql::text(text(7))},
                {u"PEK"_s, db::sql::text(text(8))},
                {u"IzF"_s, db::sql::text(text(9))},
                {u"PIF"_s, db::sql::text(text(10))},
                {u"SP"_s, db::sql::text(standard ? text(11) : QString())},
                {u"strProgram_Sifra"_s, db::sql::text(text(12))},
                {u"KontoPlac"_s, db::sql::text(text(17))},
                {u"strPlacanje_Sifra"_s, db::sql::text(text(18))},
                {u"strPlacanjeSvrha_Sifra"_s, db::sql::text(text(19))},
                {u"Iznos"_s, db::sql::number(l.Iznos)},
                {u"BrutoDelo"_s, money(l.BrutoDelo)},
                {u"PorezUsluge"_s, money(l.PorezUsluge)},
                {u"Bruto"_s, money(l.Bruto)},
                {u"IznosNormTroskova"_s, money(l.IznosNormTroskova)},
                {u"OporeziviPrihod"_s, money(l.OporeziviPrihod)},
                {u"PorezDohodak"_s, money(l.PorezDohodak)},
                {u"DoprinosPIO"_s, money(l.DoprinosPIO)},
                {u"PorezFondZarada"_s, money(l.PorezFondZarada)},
                {u"ZdrPrimaoc"_s, money(l.ZdrPrimaoc)},
                {u"Neto"_s, money(l.Neto)},
                {u"dblOdbitak"_s, money(l.dblOdbitak)},
            };
            // Here the sub-kind's own FK code goes on the lines, while the header took its FK from
            // the user's defaults.
            if (!standard)
                line << RowValues{{u"strFK"_s, db::sql::text(text(4))}, {u"strPASifra"_s, db::sql::text(text(13))}};
            for (const QString& pc : kWorkContractPercentages)
                line << std::pair{pc, u"100"_s};
            rows << line;
        }
        requests::InsertRows(c, u"ugovoristavke"_s, rows);
        // Gets only the header's key, so the lines have to be stored before it is called.
        contracts::StoreHeaderTotals(c, run.record);
    });
    return run;
}

} // namespace collective
