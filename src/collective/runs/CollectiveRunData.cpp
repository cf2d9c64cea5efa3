/*
 * Loads what a collective run needs from the database and decides whether the run may start.
 * ReadCollectiveConfiguration turns one row of `zaposleni` into a CollectiveConfiguration, which
 * ReadCollectivePersons uses to select the persons: by its code on the salary principle, by its
 * record for bonuses. CollectiveRunAllowed checks such a configuration and tells the user of the
 * first obstacle. Rows are read by position, so the column lists and the code that takes them must
 * stay in one order.
 */
#include "collective/runs/CollectiveRunData.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace collective {

QString CalculationKindOf(CollectiveRunKind kind)
{
    return kind == CollectiveRunKind::SalaryPrinciple ? u"plate"_s : u"stimulacije"_s;
}

namespace {

// The same two statuses as ConfigurationStatus gives for SalaryConfigs and Bonuses; both name the
// same rows, so they must change together.
QString configurationStatus(CollectiveRunKind kind)
{
    return kind == CollectiveRunKind::SalaryPrinciple ? u"PlateKonf"_s : u"StimulacijaKonf"_s;
}

/// The columns of a configuration row, in the order the reader takes them.
const QStringList kTextColumns = {
    u"Sifra"_s, u"Naziv"_s, u"strUgVrste_IKSifra"_s, u"strUgVrste_OveravaSifra"_s, u"strUgVrste_OdobravaSifra"_s,
    u"strPPP_OVP"_s, u"strUgVrste_EKSifra"_s, u"strUgVrste_PEKSifra"_s, u"strUgVrste_IzFSifra"_s,
    u"strUgVrste_PIFSifra"_s, u"strUgVrste_SPSifra"_s, u"strUgVrste_ProgramSifra"_s, u"strUgVrste_FKSifra"_s,
    u"strPASifra"_s, u"strUgVrste_EK7Sifra"_s, u"strUgVrste_SifPlSifra"_s, u"strUgVrste_SvrhaPlSifra"_s,
    u"strUgVrste_BrUgovora"_s, u"strRacunPorez"_s, u"strRacunPIOZap"_s, u"strRacunNezapZap"_s,
    u"strRacunPIOPosl"_s, u"strRacunNezapPosl"_s, u"strRacunZdrZap"_s, u"strRacunZdrPosl"_s,
    u"strRacunOdbitak"_s, u"strKontoPorez"_s, u"strKontoPIOZap"_s, u"strKontoZdrZap"_s, u"strKontoNezapZap"_s,
    u"strKontoPIOPosl"_s, u"strKontoZdrPosl"_s, u"strKontoNezapPosl"_s, u"strKontoNeto"_s, u"strKontoOdbitak"_s};
// The order is that of the members of CollectiveRates, which is filled from these by position.
const QStringList kRateColumns = {u"dblStopaPorez"_s,   u"dblStopaPIOZap"_s,  u"dblStopaZdrZap"_s,
                                  u"dblStopaNezapZap"_s, u"dblStopaPIOPosl"_s, u"dblStopaZdrPosl"_s,
                                  u"dblStopaNezapPosl"_s};

} // namespace

// Answers nothing when no row has the code; among rows sharing one, the lowest Record is taken.
std::optional<CollectiveConfiguration> ReadCollectiveConfiguration(db::Connection& c, CollectiveRunKind kind,
                                                                   const QString& code)
{
    QStringList columns;
    for (const QString& t : kTextColumns)
        columns << u"coalesce("_s + t + u", '')"_s;
    // The rates are selected without coalesce, unlike the texts, so that a missing rate can be
    // told from a rate of 0.
    columns << kRateColumns << u"Record"_s << u"coalesce(dblNajvisaOsn, 0)"_s
            << u"coalesce(blnPlateMereVlade, 0)"_s << u"coalesce(curUgVrste_Iznos, 0)"_s;
    const db::ResultSet rs = c.query(u"select "_s + columns.join(u", "_s) + u" from zaposleni where Status="_s
                                     + db::sql::text(configurationStatus(kind)) + u" and Sifra="_s
                                     + db::sql::text(code) + u" order by Record limit 1"_s);
    if (rs.empty())
        return std::nullopt;
    const std::vector<QVariant>& r = rs.rows.front();
    // One running index over the whole row: 0 to 34 are the texts, 35 to 41 the rates, and 42 to
    // 45 the Record, highest base, reduction flag and default net. A column added to the select
    // must be taken at the same place here.
    int i = 0;
    const auto next = [&r, &i] { return r[i++].toString(); };
    CollectiveConfiguration k;
    // Follows kTextColumns entry by entry. Among the recipients health comes after both
    // unemployment entries, while among the accounts it stands between pension and unemployment;
    // since all are strings, a swap would compile and fill the wrong field.
    for (QString* field :
         {&k.code, &k.name, &k.ik, &k.verifier, &k.approver, &k.pppOvp, &k.ek, &k.pek, &k.izf, &k.pif, &k.sp,
          &k.program, &k.fk, &k.activity, &k.paymentAccount, &k.paymentCode, &k.purpose, &k.contractNumber,
          &k.taxRecipient, &k.pensionEmployeeRecipient, &k.unemploymentEmployeeRecipient,
          &k.pensionEmployerRecipient, &k.unemploymentEmployerRecipient, &k.healthEmployeeRecipient,
          &k.healthEmployerRecipient, &k.deductionRecipient, &k.taxAccount, &k.pensionEmployeeAccount,
          &k.healthEmployeeAccount, &k.unemploymentEmployeeAccount, &k.pensionEmployerAccount,
          &k.healthEmployerAccount, &k.unemploymentEmployerAccount, &k.netAccount, &k.deductionAccount})
        *field = next();
    std::vector<double> rates;
    bool complete = true;
    for (qsizetype n = 0; n < kRateColumns.size(); ++n, ++i) {
        // One null rate makes the set incomplete. It is still stored as 0, so afterwards
        // ratesComplete alone tells that it was missing.
        complete = complete && !r[i].isNull();
        rates.push_back(r[i].toDouble());
    }
    k.ratesComplete = complete;
    k.rates = CollectiveRates{rates[0], rates[1], rates[2], rates[3], rates[4], rates[5], rates[6]};
    k.record = r[i++].toLongLong();
    k.highestBase = r[i++].toDouble();
    k.reduction = r[i++].toInt() == 1;
    k.defaultNet = core::Money::fromAmount(r[i++].toDouble());
    return k;
}

std::vector<CollectivePerson> ReadCollectivePersons(db::Connection& c, CollectiveRunKind kind,
                                                    const CollectiveConfiguration& configuration)
{
    // Both queries return the same 8 columns in the order of the CollectivePerson initialiser
    // below. Bonuses have a constant 0 in the last place, so none of their persons is marked as a
    // pensioner.
    const QString sql = kind == CollectiveRunKind::SalaryPrinciple
        ? u"select Sifra, trim(concat(coalesce(Prezime, ''), ' ', coalesce(Ime, ''))), coalesce(curUgVrste_Iznos, 0), "
          "coalesce(strUgVrste_BrUg, ''), coalesce(strKonto4, ''), coalesce(strPEK4, ''), coalesce(dblOdbitak, 0), "
          "coalesce(blnPenzioner, 0) from zaposleni where Status='autor' and strPlate_Sifra="_s
              + db::sql::text(configuration.code) + u" order by Sifra, Record"_s
        : u"select z.Sifra, trim(concat(coalesce(z.Prezime, ''), ' ', coalesce(z.Ime, ''))), coalesce(s.iznos, 0), "
          "coalesce(s.ugovor, ''), coalesce(s.konto, ''), coalesce(s.pek, ''), coalesce(s.odbitak, 0), 0 "
          "from stimulacija_zap s join zaposleni z on z.Record=s.idZaposleni where s.idStimulacijaVrsta="_s
              + db::sql::integer(configuration.record) + u" order by s.Record"_s;
    const db::ResultSet rs = c.query(sql);
    std::vector<CollectivePerson> out;
    out.reserve(rs.rows.size());
    for (const auto& r : rs.rows)
        out.push_back({r[0].toString(), r[1].toString(), core::Money::fromAmount(r[2].toDouble()), r[3].toString(),
                       r[4].toString(), r[5].toString(), core::Money::fromAmount(r[6].toDouble()),
                       r[7].toInt() == 1});
    return out;
}

QString ProjectOrActivityRefusal()
{
    return u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja "
           "prazna).\r\nOperacija otkazana. Proverite u Konfiguraciji"_s;
}

// Empty when the six contribution rates are all 0, otherwise a message that lists the others.
// Employee rates of 14 for pension and 5.15 for health appear as "Doprinos PIO (zaposl.): 14,
// Doprinos zdravstvo (zaposl.): 5,15". The tax rate is not looked at.
QString BonusContributionsRefusal(const CollectiveConfiguration& k)
{
    const CollectiveRates& r = k.rates;
    const std::pair<const char16_t*, double> rates[] = {{u"Doprinos PIO (zaposl.):", r.pensionEmployee},
                                                        {u"Doprinos zdravstvo (zaposl.):", r.healthEmployee},
                                                        {u"Doprinos Nezaposleni (zaposl.):", r.unemploymentEmployee},
                                                        {u"Doprinos PIO (poslod.):", r.pensionEmployer},
                                                        {u"Doprinos Zdravstvo (poslod.):", r.healthEmployer},
                                                        {u"Doprinos Nezaposleni (poslod.):", r.unemploymentEmployer}};
    QStringList set;
    for (const auto& [label, rate] : rates)
        if (rate != 0)
            set << QString::fromUtf16(label) + u' ' + QString::number(rate).replace(u'.', u',');
    if (set.isEmpty())
        return {};
    return u"Stimulacija „"_s + k.name + u"” se isplaćuje bez doprinosa: njene stope doprinosa moraju biti 0 ("_s
           + set.join(u", "_s) + u").\r\nOperacija otkazana. Proverite u Konfiguraciji"_s;
}

bool CollectiveRunAllowed(CollectiveRunKind kind, const CollectiveConfiguration& k, core::Edition edition)
{
    const bool standard = edition == core::Edition::Standard;
    // A tax rate of 0 stops the run in any edition, and so does a null one, as it was read as 0.
    // Other missing rates stop it in the standard edition alone.
    if (k.rates.tax == 0 || (standard && !k.ratesComplete)) {
        shell::ShowCodedMessage(2062, u"Greska"_s, shell::CodedOk);
        return false;
    }
    // The bonus's requests and journal pay its tax and its net alone: a
    // contribution taken from its gross would be withheld and never paid.
    if (kind == CollectiveRunKind::Bonuses) {
        // An empty refusal means there is no objection, so the run goes on to the next check.
        if (const QString refusal = BonusContributionsRefusal(k); !refusal.isEmpty()) {
            ui::showMessage(refusal);
            return false;
        }
    }
    // Equal emptiness means both filled or both blank, and either is refused: exactly one of the
    // two must be set. The standard edition skips this check.
    if (!standard && k.sp.isEmpty() == k.activity.isEmpty()) {
        ui::showMessage(ProjectOrActivityRefusal());
        return false;
    }
    return true;
}

} // namespace collective
