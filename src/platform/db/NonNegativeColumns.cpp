#include "platform/db/NonNegativeColumns.h"

#include <QHash>

#include <vector>

using namespace Qt::StringLiterals;

namespace db {

namespace {

/// A column of a list that holds no value below zero; `list` is the value
/// of the table's list column (empty: the table holds one list).
struct NonNegative {
    const char16_t* table;
    const char16_t* list;
    const char16_t* column;
    const char16_t* caption;
};

// The captions are those of the boxes and grid columns the clerk types the
// value into. Not here, each for its reason: a value that is a correction
// and may be below zero (the amount added instead of an exchange
// difference, `curKRDod`); the documents' own amounts (a calculation's
// lines, a compensation's items), which their calculations check; the
// coefficients and rates refused at or below zero where they are typed,
// which are here too so that no other window stores one below zero.
constexpr NonNegative kColumns[] = {
    // The permanent employee's card: foreign pay's inputs.
    {u"zaposleni", u"stalno zaposlen", u"dblKoef", u"Devizni koeficijent"},
    {u"zaposleni", u"stalno zaposlen", u"dblKoefDev2", u"Devizni koeficijent 2"},
    {u"zaposleni", u"stalno zaposlen", u"dblKoefDin", u"Dinarski koeficijent"},
    {u"zaposleni", u"stalno zaposlen", u"dblKurs", u"Kurs"},
    {u"zaposleni", u"stalno zaposlen", u"dblKlimatskiDodatak", u"Klimatski dodatak"},
    {u"zaposleni", u"stalno zaposlen", u"dblRatniDodatak", u"Ratni dodatak"},
    {u"zaposleni", u"stalno zaposlen", u"intRSGod_Preth", u"Radni staž godina prethodni"},
    {u"zaposleni", u"stalno zaposlen", u"intRSMes_Preth", u"Radni staž meseci prethodni"},
    {u"zaposleni", u"stalno zaposlen", u"intRSDan_Preth", u"Radni staž dana prethodni"},
    {u"zaposleni", u"stalno zaposlen", u"dblBRSatiKojeJeRadio", u"Broj sati koje je radio"},
    {u"zaposleni", u"stalno zaposlen", u"dblBolovanje", u"Br.sati Bolovanje"},
    // A person under contract: the amount of the collective runs and the
    // deduction the salary-principle run takes off the net.
    {u"zaposleni", u"autor", u"curUgVrste_Iznos", u"Iznos"},
    {u"zaposleni", u"autor", u"dblOdbitak", u"Odbitak"},
    // A contract kind's and a salary or bonus configuration's amount, bases
    // and rates.
    {u"zaposleni", u"UgVrste", u"curUgVrste_Iznos", u"Iznos"},
    {u"zaposleni", u"PlateKonf", u"curUgVrste_Iznos", u"Iznos"},
    {u"zaposleni", u"StimulacijaKonf", u"curUgVrste_Iznos", u"Iznos"},
    {u"zaposleni", u"PlateKonf", u"dblNajnizaOsn", u"Najniža osn."},
    {u"zaposleni", u"StimulacijaKonf", u"dblNajnizaOsn", u"Najniža osn."},
    {u"zaposleni", u"PlateKonf", u"dblNajvisaOsn", u"Najviša osn."},
    {u"zaposleni", u"StimulacijaKonf", u"dblNajvisaOsn", u"Najviša osn."},
    {u"zaposleni", u"PlateKonf", u"dblStopaPorez", u"Stopa porez"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaPorez", u"Stopa porez"},
    {u"zaposleni", u"PlateKonf", u"dblStopaPIOZap", u"Stopa PIO zaposleni"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaPIOZap", u"Stopa PIO zaposleni"},
    {u"zaposleni", u"PlateKonf", u"dblStopaZdrZap", u"Stopa zdravstvo zaposleni"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaZdrZap", u"Stopa zdravstvo zaposleni"},
    {u"zaposleni", u"PlateKonf", u"dblStopaNezapZap", u"Stopa nezaposlenost zaposleni"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaNezapZap", u"Stopa nezaposlenost zaposleni"},
    {u"zaposleni", u"PlateKonf", u"dblStopaPIOPosl", u"Stopa PIO poslodavac"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaPIOPosl", u"Stopa PIO poslodavac"},
    {u"zaposleni", u"PlateKonf", u"dblStopaZdrPosl", u"Stopa zdravstvo poslodavac"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaZdrPosl", u"Stopa zdravstvo poslodavac"},
    {u"zaposleni", u"PlateKonf", u"dblStopaNezapPosl", u"Stopa nezaposlenost poslodavac"},
    {u"zaposleni", u"StimulacijaKonf", u"dblStopaNezapPosl", u"Stopa nezaposlenost poslodavac"},
    // A scholarship holder's monthly amounts.
    {u"zaposleni", u"stipendista", u"m1", u"Januar"},
    {u"zaposleni", u"stipendista", u"m2", u"Februar"},
    {u"zaposleni", u"stipendista", u"m3", u"Mart"},
    {u"zaposleni", u"stipendista", u"m4", u"April"},
    {u"zaposleni", u"stipendista", u"m5", u"Maj"},
    {u"zaposleni", u"stipendista", u"m6", u"Jun"},
    {u"zaposleni", u"stipendista", u"m7", u"Jul"},
    {u"zaposleni", u"stipendista", u"m8", u"Avgust"},
    {u"zaposleni", u"stipendista", u"m9", u"Septembar"},
    {u"zaposleni", u"stipendista", u"m10", u"Oktobar"},
    {u"zaposleni", u"stipendista", u"m11", u"Novembar"},
    {u"zaposleni", u"stipendista", u"m12", u"Decembar"},
    // A compensation category's non-taxable amount (a percentage of the
    // country's per diem for foreign per diems), a country's per diem and
    // living costs.
    {u"zaposleni", u"NaknadeKategorije", u"m1", u"Neoporezivi iznos"},
    {u"zaposleni", u"Drzave", u"m1", u"Dnevnica"},
    {u"zaposleni", u"Drzave", u"dblDrzavaTroskovi", u"Troškovi života (devizne zarade)"},
    // The contract, scholarship and compensation constants.
    {u"sifrarnici", u"autor", u"AutoriPD", u"Stopa poreza na dohodak"},
    {u"sifrarnici", u"autor", u"KorektivniFaktor", u"Stopa poreza na usluge"},
    {u"sifrarnici", u"autor", u"AutoriPIO", u"Stopa doprinosa na PIO"},
    {u"sifrarnici", u"autor", u"Porodiljsko", u"Stopa dopr za zdravstvo"},
    {u"sifrarnici", u"autor", u"StipendijePD", u"Stopa poreza na dohodak"},
    {u"sifrarnici", u"autor", u"StipendijeNT", u"Stopa normiranih troškova"},
    {u"sifrarnici", u"autor", u"StipendijeNIUc", u"Neoporezivi iznos stipendije za učenike"},
    {u"sifrarnici", u"autor", u"StipendijeNISt", u"Neoporezivi iznos stipendije za studente"},
    {u"sifrarnici", u"autor", u"StipendijeNISp", u"Neoporezivi iznos stipendije za sportiste"},
    {u"sifrarnici", u"naknade", u"StipendijePD", u"Stopa poreza na dohodak"},
    {u"sifrarnici", u"naknade", u"StipendijeNIUc", u"Neoporezivi iznos (javni prevoz)"},
    {u"sifrarnici", u"naknade", u"CenaKilometar", u"Cena po kilometru"},
    // The foreign-pay constants: the general ones and the seven rates.
    {u"devplate_konst", u"", u"dblProcenat", u"Procenat"},
    {u"devplate_konst", u"", u"dblBrutoCenaRada", u"Bruto cena rada"},
    {u"devplate_konst", u"", u"dblNetoCenaRada", u"Neto cena rada"},
    {u"devplate_konst", u"", u"dblNeoporeziviIznos", u"Neoporezivi iznos"},
    {u"devplate_konst", u"", u"dblMRProcenat", u"Minuli rad (procenat)"},
    {u"devplate_konst", u"", u"dblProvizija", u"Iznos provizije"},
    // An employee's foreign-pay deductions.
    {u"zap_devzar_obustave", u"", u"dblUkupanDug", u"Ukupan dug"},
    {u"zap_devzar_obustave", u"", u"inBrojRata", u"Broj rata"},
    {u"zap_devzar_obustave", u"", u"dblMesecnaRata", u"Mesečna rata"},
    // The persons of a bonus configuration, an employee's amount of a
    // foreign-pay cost kind, and the further deduction of a contract's line
    // (paid to its own recipient out of the person's net).
    {u"stimulacija_zap", u"", u"iznos", u"Iznos"},
    {u"stimulacija_zap", u"", u"odbitak", u"Odbitak"},
    {u"devzar_obr_vrstetr", u"", u"dblIznos", u"Iznos"},
    {u"devzar_obr_vrstetr", u"", u"dblKurs", u"Kurs"},
    {u"ugovoristavke", u"", u"dblOdbitak2", u"Odbitak"},
};

/// The column that tells the lists of a table apart.
QString listColumnOf(const QString& table)
{
    if (table == u"zaposleni"_s)
        return u"Status"_s;
    if (table == u"sifrarnici"_s)
        return u"konstante"_s;
    return {};
}

/// The lists' entries of each column, by "table.column" in lower case.
const QHash<QString, std::vector<const NonNegative*>>& byColumn()
{
    static const QHash<QString, std::vector<const NonNegative*>> columns = [] {
        QHash<QString, std::vector<const NonNegative*>> h;
        for (const NonNegative& c : kColumns)
            h[(QString::fromUtf16(c.table) + u'.' + QString::fromUtf16(c.column)).toLower()].push_back(&c);
        return h;
    }();
    return columns;
}

} // namespace

QString NonNegativeColumnCaption(const QString& table, const QString& column,
                                 const std::function<QVariant(const QString&)>& rowValue)
{
    const auto& columns = byColumn();
    const auto it = columns.constFind((table + u'.' + column).toLower());
    if (it == columns.constEnd())
        return {};
    const QString listColumn = listColumnOf(table.toLower());
    const QVariant list = listColumn.isEmpty() ? QVariant() : rowValue(listColumn);
    if (!list.isValid())
        return QString::fromUtf16(it->front()->caption);
    const QString name = list.toString().trimmed();
    for (const NonNegative* c : *it)
        if (name.compare(QString::fromUtf16(c->list), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(c->caption);
    return {};
}

QString BelowZeroRefusal(const QString& caption)
{
    return u"Polje „"_s + caption + u"” ne može biti manje od nule."_s;
}

bool IsBelowZero(const QVariant& value)
{
    // Asked of every value a dataset is given: a number is compared as it
    // is, only text is read.
    if (value.isNull())
        return false;
    bool number = false;
    const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&number)
                                                          : value.toDouble(&number);
    return number && v < 0;
}

} // namespace db
