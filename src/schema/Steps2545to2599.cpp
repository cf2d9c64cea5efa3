// Upgrade steps 2.5.4.5 to 2.5.9.9: pay of staff abroad in foreign currency
// (its tables, constants, cost kinds and ledger document codes), the payroll
// posting templates of sick leave over 30 days and of living apart from the
// family, payment codes on calculation and invoice lines, payment bases,
// regions and contracts calculated on the salary principle.

#include "schema/StepsShared.h"
#include "schema/UpgradeStep.h"

#include "platform/db/SqlLiteral.h"

#include <QStringList>

namespace schema {

namespace sql = db::sql;

namespace {

// Each step function adds columns, tables and rows to a database: statements for the shared
// catalogue go through the StepScript directly, and those for a year database sit in a callback
// handed to `year`. addSteps2545to2599 pairs the functions with their version numbers and appends
// them to the caller's list. Tables and columns are added with Guard::IfMissing, and most row
// inserts first count what is there, but the option updates overwrite on each run. The steps lean
// on one another: 2567 creates the tables of foreign-currency pay that 2568, 2571 and 2592 widen,
// and 2589 turns on the flag that 2567 sets to 0.
const QString kNull = QStringLiteral("NULL");

// ---------------------------------------------------------------------------
// Payroll posting templates: the `zaradegla` row with `broj` 0 and `vrsta`
// the payroll kind, and its lines in `zaradestavke`. A new calculation of that
// kind copies the lines.

const std::vector<PayrollTemplateLine>& livingApartLines()
{
    // The list is built on the first call and then lives until the program ends, so callers may
    // keep the reference. The second value of a line is not unique: 232311, 232411 and 232511
    // share DOPRINOSINATERETZAPOSLENIH, and the three 234xxx lines share
    // DOPRINOSINATERETPOSLODAVCA. Only the first value and the text tell those lines apart.
    static const std::vector<PayrollTemplateLine> lines = {
        {QStringLiteral("415111"), QStringLiteral("NETO"),
         QStringLiteral("Naknade troškova za odvojen život od porodice")},
        {QStringLiteral("232111"), QStringLiteral("NETONAKNADA"),
         QStringLiteral("Obaveze po osnovu neto naknada zaposlenima")},
        {QStringLiteral("232211"), QStringLiteral("POREZ"),
         QStringLiteral("Obaveze po osnovu poreza za naknade zaposlenima")},
        {QStringLiteral("232311"), QStringLiteral("DOPRINOSINATERETZAPOSLENIH"),
         QStringLiteral("Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje za naknade zaposlenima")},
        {QStringLiteral("232411"), QStringLiteral("DOPRINOSINATERETZAPOSLENIH"),
         QStringLiteral("Obaveze po osnovu doprinosa za zdravstveno osiguranje za naknade zaposlenima")},
        {QStringLiteral("232511"), QStringLiteral("DOPRINOSINATERETZAPOSLENIH"),
         QStringLiteral("Obaveze po osnovu doprinosa za nezaposlenost za naknade zaposlenima")},
        {QStringLiteral("234111"), QStringLiteral("DOPRINOSINATERETPOSLODAVCA"),
         QStringLiteral("Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje na teret poslodavca")},
        {QStringLiteral("234211"), QStringLiteral("DOPRINOSINATERETPOSLODAVCA"),
         QStringLiteral("Obaveze po osnovu doprinosa za zdravstveno osiguranje na teret poslodavca")},
        {QStringLiteral("234311"), QStringLiteral("DOPRINOSINATERETPOSLODAVCA"),
         QStringLiteral("Obaveze po osnovu doprinosa za slucaj nezaposlenosti na teret poslodavca")},
    };
    return lines;
}

// ---------------------------------------------------------------------------
// Pay of staff abroad in foreign currency (2.5.6.7, 2.5.6.8).

const QString kDevplateKonst = QStringLiteral(R"(CREATE TABLE `devplate_konst` (
  `Record` int(11) NOT NULL auto_increment,
  `strNaziv` varchar(100) default NULL,
  `dblProcenat` double(15,3) default NULL,
  `strModel` char(2) default NULL,
  `strPozivNaBroj` varchar(50) default NULL,
  `strKonto4` varchar(20) default NULL,
  `strKonto2` varchar(20) default NULL,
  `strSvrha` varchar(200) default NULL,
  `Sifra` varchar(20) default NULL,
  `SifraGla` int(11) default NULL,
  `SifraSuf` varchar(5) default NULL,
  `strVrsta` varchar(50) default NULL,
  `dblNetoCenaRada` double(15,3) default NULL,
  `dblBrutoCenaRada` double(15,3) default NULL,
  `dblNeoporeziviIznos` double(15,3) default NULL,
  `dblMRProcenat` double(15,3) default NULL,
  `strJR_Sifra` varchar(20) default NULL,
  `strKonto1` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The numbered columns form four sets, from `strSifraOsnova1`, `strOpisTransakcije1` and
// `curIznos1` up to 4, beside the single `curIznosUk`; nothing in the table ties that amount to
// the other four. This is the table as step 2567 creates it. Step 2568 adds two more columns, so a
// further column belongs in a new step: text changed here would not reach a database that already
// has the table.
const QString kDevzarIzv70 = QStringLiteral(R"(CREATE TABLE `devzar_izv_70` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `strNalogodavac` varchar(100) default NULL,
  `strNaziv` varchar(255) default NULL,
  `strMaticniBroj` varchar(20) default NULL,
  `strBanka` varchar(50) default NULL,
  `strBankaNaziv` varchar(100) default NULL,
  `strBankaMaticniBroj` varchar(20) default NULL,
  `strVrstaBroj1` char(3) default NULL,
  `strVrstaBroj2` char(3) default NULL,
  `strNalogBr` varchar(100) default NULL,
  `strUKorist` varchar(100) default NULL,
  `strUKoristOznaka` varchar(50) default NULL,
  `strKod` varchar(100) default NULL,
  `strKodOznaka1` varchar(20) default NULL,
  `strKodOznaka2` varchar(20) default NULL,
  `strValutaOznaka` varchar(10) default NULL,
  `curIznosUk` double(15,3) default NULL,
  `strValutaSifra` varchar(20) default NULL,
  `strOpisTransakcije1` varchar(200) default NULL,
  `strBrojKreditnePrijave` varchar(50) default NULL,
  `strGodinaKredita` varchar(10) default NULL,
  `strPosebnaOznaka` varchar(20) default NULL,
  `strSifraOsnova1` varchar(10) default NULL,
  `strSifraOsnova2` varchar(10) default NULL,
  `strOpisTransakcije2` varchar(200) default NULL,
  `strSifraOsnova3` varchar(10) default NULL,
  `strOpisTransakcije3` varchar(200) default NULL,
  `strSifraOsnova4` varchar(10) default NULL,
  `strOpisTransakcije4` varchar(200) default NULL,
  `curIznos1` double(15,3) default NULL,
  `curIznos2` double(15,3) default NULL,
  `curIznos3` double(15,3) default NULL,
  `curIznos4` double(15,3) default NULL,
  `strOpisObracuna` varchar(255) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// All columns but the key may be NULL, `curDug` and `curPotr` included, and a sum in SQL skips
// such rows while an addition of the two gives NULL. A double(15,3) amount has 15 digits with 3
// after the point, so the largest is 999999999999.999. Step 2568 adds `strVrsteTr_Sifra` and
// `blnPorIDopr`.
const QString kDevzarIzvNalozi = QStringLiteral(R"(CREATE TABLE `devzar_izv_nalozi` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `strParam` varchar(20) default NULL,
  `strDK` varchar(20) default NULL,
  `strFK` varchar(20) default NULL,
  `strEK` varchar(20) default NULL,
  `strIzF` varchar(20) default NULL,
  `curDug` double(15,3) default NULL,
  `datDatumObr` date default NULL,
  `curPotr` double(15,3) default NULL,
  `strAnalitika` varchar(50) default NULL,
  `strPEK` varchar(20) default NULL,
  `strPIF` varchar(20) default NULL,
  `strSP` varchar(20) default NULL,
  `strIK` varchar(20) default NULL,
  `strOpis` varchar(100) default NULL,
  `strEK4` varchar(20) default NULL,
  `strEK7` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// This table grows in two later steps: 2568 adds `strVrsteTr_Sifra` and `blnPorIDopr`, as for the
// two tables above, and 2571 adds `strBrDok`. Inserts should therefore name their columns and not
// rely on position.
const QString kDevzarIzvVirmani = QStringLiteral(R"(CREATE TABLE `devzar_izv_virmani` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `strParam` varchar(20) default NULL,
  `strDK` varchar(20) default NULL,
  `strFK` varchar(20) default NULL,
  `strEK4` varchar(20) default NULL,
  `strEK2` varchar(20) default NULL,
  `strIzF` varchar(20) default NULL,
  `curIznos` double(15,3) default NULL,
  `strRacun` varchar(50) default NULL,
  `strNaziv` varchar(50) default NULL,
  `strModel` char(2) default NULL,
  `strProzivNaBroj` varchar(100) default NULL,
  `strSvrha` varchar(100) default NULL,
  `strSifraPlacanja` varchar(20) default NULL,
  `datDatumObr` date default NULL,
  `strPrimaoc_Sifra` varchar(20) default NULL,
  `strIK` varchar(10) default NULL,
  `strPIF` varchar(10) default NULL,
  `strPEK` varchar(10) default NULL,
  `strSP` varchar(10) default NULL,
  `strKonto7` varchar(20) default NULL,
  `strMesec` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The defaults of the foreign payment order: no key of its own.
const QString kDevzarNalzaplKonf = QStringLiteral(R"(CREATE TABLE `devzar_nalzapl_konf` (
  `Record` int(11) default NULL,
  `strNalogodavac` varchar(100) default NULL,
  `strNaziv` varchar(255) default NULL,
  `strMaticniBroj` varchar(20) default NULL,
  `strBanka` varchar(50) default NULL,
  `strBankaNaziv` varchar(100) default NULL,
  `strBankaMaticniBroj` varchar(20) default NULL,
  `strVrstaBroj1` char(3) default NULL,
  `strVrstaBroj2` char(3) default NULL,
  `strNalogBr` varchar(100) default NULL,
  `strUKorist` varchar(100) default NULL,
  `strUKoristOznaka` varchar(50) default NULL,
  `strKod` varchar(100) default NULL,
  `strKodOznaka1` varchar(20) default NULL,
  `strKodOznaka2` varchar(20) default NULL,
  `strValutaOznaka` varchar(10) default NULL,
  `curIznos` double(15,3) default NULL,
  `strValutaSifra` varchar(20) default NULL,
  `strOpisTransakcije` varchar(200) default NULL,
  `strBrojKreditnePrijave` varchar(50) default NULL,
  `strGodinaKredita` varchar(10) default NULL,
  `strPosebnaOznaka` varchar(20) default NULL,
  `strSifraOsnova` varchar(10) default NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// `dblKoefDin` has four digits and no decimals, unlike the other amounts.
const QString kDevzarStavke = QStringLiteral(R"(CREATE TABLE `devzar_stavke` (
  `Record` int(11) NOT NULL auto_increment,
  `strZap_Sifra` varchar(20) default NULL,
  `dblKoefDev` double(15,3) default NULL,
  `dblBrRS` double(15,3) default NULL,
  `dblMR_Proc` double(15,3) default NULL,
  `dblTroskZivotaDrzavaDev` double(15,3) default NULL,
  `dblKlimatskiDodDev` double(15,3) default NULL,
  `dblRatniDodDev` double(15,3) default NULL,
  `dblPorodicaDod_Proc` double(15,3) default NULL,
  `dblPorodicaDodDev` double(15,3) default NULL,
  `RecGla` int(11) default NULL,
  `dblObustaveDev` double(15,3) default NULL,
  `dblPlataDev` double(15,3) default NULL,
  `dblMRDev` double(15,3) default NULL,
  `dblPlataMRDev` double(15,3) default NULL,
  `dblTroskoviDev` double(15,3) default NULL,
  `dblDodaciDev` double(15,3) default NULL,
  `dblNetoDev` double(15,3) default NULL,
  `dblKoefDin` double(4,0) default NULL,
  `dblCenaRadaDin` double(15,3) default NULL,
  `dblMRDin` double(15,3) default NULL,
  `dblBrutoDin` double(15,3) default NULL,
  `dblPorezDin` double(15,3) default NULL,
  `dblPIODin_Z` double(15,3) default NULL,
  `dblZODin_Z` double(15,3) default NULL,
  `dblNezDin_Z` double(15,3) default NULL,
  `dblPIODin_P` double(15,3) default NULL,
  `dblZODin_P` double(15,3) default NULL,
  `dblNezDin_P` double(15,3) default NULL,
  `dblPorezOsnDin` double(15,3) default NULL,
  `strEK` varchar(20) default NULL,
  `strPEK` varchar(20) default NULL,
  `strIzF` varchar(20) default NULL,
  `strPIF` varchar(20) default NULL,
  `strSP` varchar(20) default NULL,
  `strSifraPlacanja` varchar(20) default NULL,
  `strSvrhaPlacanja` varchar(20) default NULL,
  `strBrojUgovora` varchar(200) default NULL,
  `strKonto7` varchar(20) default NULL,
  `dblDoprinosOsnDin` double(15,3) default NULL,
  `dblKorFaktor` double(15,3) default NULL,
  `dblPorezOslob` double(15,3) default NULL,
  `intMRGod` int(11) default NULL,
  `dblMRKoef` double(15,3) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The four tinyint flags have NULL as their default, so a row can hold 0, 1 or NULL. A condition
// such as `blnKnjObr=0` passes over the NULL rows; code that looks for rows not yet marked has to
// allow for both.
const QString kDevzarZagl = QStringLiteral(R"(CREATE TABLE `devzar_zagl` (
  `Record` int(11) NOT NULL auto_increment,
  `intBrojObracuna` int(11) default NULL,
  `datDatum` date default NULL,
  `strOpis` text,
  `blnNalogZaPlacanje` tinyint(1) default NULL,
  `blnZahtevi` tinyint(1) default NULL,
  `blnKnjObr` tinyint(1) default NULL,
  `blnKnjPlac` tinyint(1) default NULL,
  `strIK` varchar(20) default NULL,
  `strFK` varchar(20) default NULL,
  `strOveravaSifra` varchar(20) default NULL,
  `strOdobravaSifra` varchar(20) default NULL,
  `intMesec` int(11) default NULL,
  `strDK` varchar(20) default NULL,
  `strPriprema` varchar(100) default NULL,
  `strParam` varchar(100) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// `RecGla` is a plain nullable number here and in the tables around it. No foreign key or index is
// declared for it, so the database neither checks that the row it names exists nor removes these
// rows along with it; that is left to the code that deletes.
const QString kZapPorodica = QStringLiteral(R"(CREATE TABLE `zap_porodica` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `strPrezimeIIme` varchar(100) default NULL,
  `strOdnos` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// This has the columns of `devzar_vrstetr` below except `RecGla`. The sixth column is `strValuta`
// here but `RecGla` there, so a statement that moves rows between the two has to name its columns.
const QString kDevzarObrVrstetr = QStringLiteral(R"(CREATE TABLE `devzar_obr_vrstetr` (
  `Record` int(11) NOT NULL auto_increment,
  `strVrstaTr_Sifra` varchar(20) default NULL,
  `dblIznos` double(15,3) default NULL,
  `strZap_Sifra` varchar(20) default NULL,
  `dblKurs` double(15,3) default NULL,
  `strValuta` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// `RecGla` is what sets these rows apart from those of `devzar_obr_vrstetr`. The rate and the
// currency are stored in each row, so a row keeps its own `dblKurs` whatever happens to the rate
// elsewhere.
const QString kDevzarVrstetr = QStringLiteral(R"(CREATE TABLE `devzar_vrstetr` (
  `Record` int(11) NOT NULL auto_increment,
  `strVrstaTr_Sifra` varchar(20) default NULL,
  `dblIznos` double(15,3) default NULL,
  `strZap_Sifra` varchar(20) default NULL,
  `dblKurs` double(15,3) default NULL,
  `RecGla` int(11) default NULL,
  `strValuta` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The total, the number of instalments, the number left and the monthly amount are separate stored
// values. The table does not derive one from another, so code that changes `inBrojRata` or
// `dblMesecnaRata` must keep the rest in agreement itself.
const QString kZapDevzarObustave = QStringLiteral(R"(CREATE TABLE `zap_devzar_obustave` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `strVrstaDuga` varchar(100) default NULL,
  `strValuta` varchar(20) default NULL,
  `dblUkupanDug` double(15,3) default NULL,
  `inBrojRata` int(11) default NULL,
  `inBrojRataOstalo` int(11) default NULL,
  `dblMesecnaRata` double(15,3) default NULL,
  `datPocetakObustave` date default NULL,
  `datKrajObustave` date default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

/// The constants of foreign-currency pay: tax and contributions (rate,
/// payment reference, accounts) and the prices of work.
QString devplateKonstSeedRows()
{
    // Holds only what differs between the tax and contribution rows. The values they share, such
    // as the suffix and the kind, are filled in by the loop below.
    struct Contribution {
        const char* naziv;
        double procenat;
        const char* pozivNaBroj;
        const char* konto4;
        const char* konto2;
        const char* svrha;
        const char* sifra;
        int sifraGla;
        const char* jrSifra;
    };
    // The rates are percentages. The employee contributions come to 11 + 6.15 + 0.75 = 17.9, and
    // the employer ones to the same. The tax and the employee rows share `konto4` 411111, whereas
    // each employer row has its own: 412111, 412211 and 412311. The code is the number in three
    // digits plus the suffix, so 1 goes with 001KDZ; both are typed by hand and have to agree.
    static const Contribution kRows[] = {
        {"Porez", 12, "13019104986815", "411111", "231211", "Uplata por.", "001KDZ", 1, "0011JS"},
        {"Doprinos za PIO (zaposleni)", 11, "33015104986815", "411111", "231311", "Uplata dop.", "002KDZ", 2, "0087JS"},
        {"Doprinos za ZO (zaposleni)", 6.15, "33015104986815", "411111", "231411", "Uplata dop.", "003KDZ", 3,
         "0088JS"},
        {"Doprinos za nez. (zaposleni)", 0.75, "33015104986815", "411111", "231511", "Uplata dop.", "004KDZ", 4,
         "0089JS"},
        {"Doprinos za PIO (poslodavac)", 11, "33015104986815", "412111", "234111", "Uplata dop.", "005KDZ", 5,
         "0090JS"},
        {"Doprinos za ZO (poslodavac)", 6.15, "33015104986815", "412211", "234211", "Uplata dop.", "006KDZ", 6,
         "0091JS"},
        {"Doprinos za nez. (poslodavac)", 0.75, "33015104986815", "412311", "234311", "Uplata dop.", "007KDZ", 7,
         "0092JS"},
    };

    // Each entry is the inside of one pair of brackets, values joined by commas. The brackets
    // themselves are added when the entries are joined at the end.
    QStringList rows;
    for (const Contribution& r : kRows) {
        // The 17 values stand in the order of the column list in the insert below, and nothing but
        // position links them. For the tax row they run 'Porez', 12, '97', the reference, and so
        // on up to the kind DevZarPorIDopr in eleventh place; then come four NULLs for the prices
        // of work and related amounts, the `strJR_Sifra` code, and NULL for `strKonto1`. A column
        // added to the list needs a value here and in the last row too.
        rows.append(QStringList {sql::text(QString::fromUtf8(r.naziv)), sql::number(r.procenat),
                                 sql::text(QStringLiteral("97")), sql::text(QString::fromUtf8(r.pozivNaBroj)),
                                 sql::text(QString::fromUtf8(r.konto4)), sql::text(QString::fromUtf8(r.konto2)),
                                 sql::text(QString::fromUtf8(r.svrha)), sql::text(QString::fromUtf8(r.sifra)),
                                 sql::integer(r.sifraGla), sql::text(QStringLiteral("KDZ")),
                                 sql::text(QStringLiteral("DevZarPorIDopr")), kNull, kNull, kNull, kNull,
                                 sql::text(QString::fromUtf8(r.jrSifra)), kNull}
                        .join(u','));
    }
    // The one row of kind DevZarKonst carries the prices and no rate, so its first ten values are
    // NULL; readers tell the two sorts of row apart by `strVrsta`. The net and gross prices agree
    // with the rates above: tax 12 and employee contributions 17.9 take 29.9 percent, and 3203.38
    // * 0.701 = 2245.57. A change to one of these rates or prices upsets that agreement unless the
    // others follow.
    rows.append(QStringList {kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull,
                             sql::text(QStringLiteral("DevZarKonst")), sql::number(2245.57), sql::number(3203.38),
                             sql::number(6554), sql::number(0.4), kNull, sql::text(QStringLiteral("131211"))}
                    .join(u','));
    // Joining with "),(" inside one outer pair of brackets turns entries a and b into `values
    // (a),(b)`, so all eight rows go in with a single statement. The named columns keep the insert
    // valid after steps 2568 and 2571 have added more columns to the table; those are then left at
    // their defaults.
    return QStringLiteral(
               "insert into devplate_konst (strNaziv,dblProcenat,strModel,strPozivNaBroj,strKonto4,strKonto2,"
               "strSvrha,Sifra,SifraGla,SifraSuf,strVrsta,dblNetoCenaRada,dblBrutoCenaRada,"
               "dblNeoporeziviIznos,dblMRProcenat,strJR_Sifra,strKonto1) values (")
        + rows.join(QStringLiteral("),(")) + u')';
}

/// The columns of `sifrarnici` that a ledger document code leaves NULL.
const char* const kSifrarniciNullColumns[] = {
    "Pon",
    "Uto",
    "Sre",
    "Cet",
    "Pet",
    "Sub",
    "Ned",
    "Koeficijentrm",
    "SifraStrucSpreme",
    "BeneficiraniStaz",
    "OpisRadnogMesta",
    "SrkNaziv",
    "VrstaDokumenta",
    "Konto",
    "CenaRadaZaNejjednRad",
    "ProsecnaZarada",
    "ProsecnaZaradaUPriv",
    "RadZaPraz",
    "RadNocu",
    "RadDuziOdRv",
    "DodTeren",
    "DodMinuli",
    "Bolovanje",
    "PorezNaDohodak",
    "PorezNaFonZarada",
    "PIO",
    "Zdravstvo",
    "Zaposljavanje",
    "Mesec",
    "Godina",
    "BenePIO2",
    "BenePIO3",
    "BenePIO4",
    "BenePIO6",
    "KomBgd",
    "KomSrb",
    "KomYu",
    "Bol30PIO",
    "Bol30Zapos",
    "PoroPIO",
    "Porozdrav",
    "PoroZapos",
    "InvalZdrav",
    "Porodiljsko",
    "BolovanjePreko30Dana",
    "Sindikat",
    "Auto",
    "KorektivniFaktor",
    "AutoriPD",
    "AutoriPFZ",
    "AutoriPIO",
    "Konstante",
    "Tabela",
    "Racun1",
    "Racun2",
    "Racun3",
    "Racun4",
    "Racun5",
    "Racun6",
    "Racun7",
    "Racun8",
    "Racun9",
    "Kor",
    "StipendijePD",
    "StipendijeNT",
    "StipendijeNIUc",
    "StipendijeNISt",
    "StipendijeNISp",
    "Konto1",
    "Konto2",
    "Konto3",
    "NaknadeNI4",
    "NaknadeNI5",
    "Konto4",
    "Konto5",
    "CenaKilometar",
    "konto6",
    "konto7",
    "konto8",
    "bankaZahtev",
};

// This text is both the value stored in `Sifrarnik` and the one the check below searches for. If
// it changed, codes already stored under the old text would no longer be found and would be
// inserted a second time.
const QString kLedgerDocuments = QStringLiteral("Dokument glavna knjige");

/// A ledger document code of `sifrarnici` unless the list holds it.
void addLedgerDocumentCode(YearScript& year, const QString& sifra, const QString& naziv, int sifraGla)
{
    // Both the code and the list have to match, so the same code in another list of `sifrarnici`
    // does not stop the insert. A row that is found stays as it is, even if its name differs from
    // `naziv`.
    if (year.probe().RowCount(year.qualified(QStringLiteral("sifrarnici")),
                              QStringLiteral("sifra=") + sql::text(sifra) + QStringLiteral(" and Sifrarnik=")
                                  + sql::text(kLedgerDocuments))
        > 0)
        return;
    // `columns` and `values` are parallel lists: entry n of one belongs to entry n of the other.
    // Whatever is appended to one has to be appended to the other at the same point.
    QStringList columns {QStringLiteral("Sifra"), QStringLiteral("Naziv"), QStringLiteral("SifraGla"),
                         QStringLiteral("SifraSuf"), QStringLiteral("Sifrarnik")};
    // The suffix is always X3, while `sifra` arrives complete and is not put together here. The
    // caller has to pass parts that fit: 055X3 goes with 55.
    QStringList values {sql::text(sifra), sql::text(naziv), sql::integer(sifraGla), sql::text(QStringLiteral("X3")),
                        sql::text(kLedgerDocuments)};
    // Naming a column with NULL is not the same as leaving it out: an explicit NULL wins over a
    // default that the column may have. Every name in the list must exist in `sifrarnici`, since a
    // single unknown column makes the whole insert fail.
    for (const char* column : kSifrarniciNullColumns) {
        columns.append(QLatin1String(column));
        values.append(kNull);
    }
    year.exec(QStringLiteral("insert into sifrarnici (") + columns.join(u',') + QStringLiteral(") values (")
              + values.join(u',') + u')');
}

/// A row of the catalogue's `defaultvalues` naming the code suffix `f1` of
/// the code list `vrsta`, unless a row with that suffix is there.
void addCodeSuffix(StepScript& s, const QString& f1, const QString& vrsta)
{
    // Only the suffix is compared, not `vrsta`. A suffix already registered for another list is
    // therefore left alone, and the new list gets no row. The match is on the whole value, so RM
    // does not count as R.
    if (s.probe().RowCount(kCatalogDatabase + QStringLiteral(".defaultvalues"), QStringLiteral("f1=") + sql::text(f1))
        > 0)
        return;
    s.catalog(QStringLiteral("insert into defaultvalues (f1,vrsta) values (") + sql::text(f1) + u',' + sql::text(vrsta)
              + u')');
}

// ---------------------------------------------------------------------------
// The steps.

void step2553(StepScript& s)
{
    // The four tables get their columns only in databases that are not the template, but the
    // posting template is written in both cases, because that call stands outside the condition.
    s.year([](YearScript& y) {
        if (!y.isTemplate()) {
            // Two columns for each of four tables, eight in all. Each has its own guard, so a
            // database that has only some of them receives the rest.
            for (const char* table : {"naknadestavke", "ugovoristavke", "ulracuni", "ulavansi"}) {
                y.addColumn(QLatin1String(table), QStringLiteral("strPlacanje_Sifra"), QStringLiteral("VARCHAR(20)"),
                            Guard::IfMissing);
                y.addColumn(QLatin1String(table), QStringLiteral("strPlacanjeSvrha_Sifra"),
                            QStringLiteral("VARCHAR(20)"), Guard::IfMissing);
            }
        }
        // Uses the mode NewOrEmptyHeader, where step 2591 passes NewHeaderOnly for its own
        // template. The mode is what governs how a header that already exists is treated, so the
        // two calls should not be made alike without checking the effect on databases that hold
        // templates.
        writePayrollTemplate(y, QStringLiteral("bolPreko30Dana"), SickLeaveTemplateLines(), TemplateLines::NewOrEmptyHeader);
    });
}

// There is no condition, so the update reaches every row of `opcije` and replaces whatever was
// chosen there before. `SamoStavke` is switched off while the other two are switched on.
void step2563(StepScript& s) { s.catalog(QStringLiteral("update opcije set AvansiNovi=1,knjObrSifre=1,SamoStavke=0")); }

// Like the update of step 2563, this sets the option in all rows, whatever value it had.
void step2564(StepScript& s) { s.catalog(QStringLiteral("update opcije set UlRacNY=1")); }

void step2565(StepScript& s)
{
    // The three columns on `sifrarnici` and the payment bases do not depend on each other. The
    // columns are guarded one by one, whereas the bases are replaced by a delete and an insert.
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strRacunKR"), QStringLiteral("varchar(20)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strPozivBrojKR"), QStringLiteral("varchar(100)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strKontoKR"), QStringLiteral("varchar(20)"),
                    Guard::IfMissing);
        // The list of payment bases is rebuilt whatever it held.
        const QString status = sql::text(QStringLiteral("OsnoviIsplate"));
        // The delete has to come before the insert, or a second run would leave each base twice.
        // The condition on Status matters as much: `zaposleni` holds several lists told apart by
        // that column, and without it the delete would empty them all. Rows that users added to
        // this list are lost as well.
        y.exec(QStringLiteral("delete from zaposleni where Status=") + status);
        // `status` is already a quoted literal and goes into the text as it is; passing it through
        // sql::text again would quote it twice. The code keeps its leading zero because it is
        // text, so '01' stands beside the number 1 in `SifraGla`.
        y.exec(QStringLiteral("insert into Zaposleni (Status,Sifra,SifraGla,Naziv) values (") + status + u','
               + sql::text(QStringLiteral("01")) + QStringLiteral(",1,")
               + sql::text(QStringLiteral("Lica van radnog odnosa")) + QStringLiteral("),(") + status + u','
               + sql::text(QStringLiteral("02")) + QStringLiteral(",2,")
               + sql::text(QStringLiteral("Lica u radnom odnosu")) + u')');
    });
}

void step2567(StepScript& s)
{
    // The column has to be added before the update that follows, which would otherwise fail on a
    // catalogue that lacks it.
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnDevZar"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    // The flag stays 0 from here until step 2589 sets it to 1, so the steps in between can
    // complete the tables first. The update has no guard: running this step again on its own after
    // 2589 would put the flag back to 0.
    s.catalog(QStringLiteral("update opcije set blnDevZar=0"));
    s.year([](YearScript& y) {
        // Read before the tables are created: a constants table that the
        // step creates starts empty.
        const bool hadKonst = y.probe().TableExists(y.database(), QStringLiteral("devplate_konst"));

        // None of these tables refers to another by a foreign key, so the order among them is
        // free. `devplate_konst` does have to exist before the constants are inserted further
        // down.
        y.createTable(QStringLiteral("devplate_konst"), kDevplateKonst, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_izv_70"), kDevzarIzv70, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_izv_nalozi"), kDevzarIzvNalozi, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_izv_virmani"), kDevzarIzvVirmani, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_nalzapl_konf"), kDevzarNalzaplKonf, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_stavke"), kDevzarStavke, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_zagl"), kDevzarZagl, Guard::IfMissing);
        y.createTable(QStringLiteral("zap_porodica"), kZapPorodica, Guard::IfMissing);

        const QString zaposleni = QStringLiteral("zaposleni");
        y.addColumn(zaposleni, QStringLiteral("strSifra_VrsteDKP"), QStringLiteral("varchar(20)"), Guard::IfMissing);
        y.addColumn(zaposleni, QStringLiteral("strSifra_Drzave"), QStringLiteral("varchar(20)"), Guard::IfMissing);
        y.addColumn(zaposleni, QStringLiteral("dblKoef"), QStringLiteral("double(15,3)"), Guard::IfMissing);
        y.addColumn(zaposleni, QStringLiteral("strResenjeMEPP"), QStringLiteral("varchar(100)"), Guard::IfMissing);
        y.addColumn(zaposleni, QStringLiteral("datResenjeMEPP"), QStringLiteral("date"), Guard::IfMissing);
        // The three counts are whole numbers, unlike the amounts and coefficients in the next
        // loop, which carry three decimals.
        for (const char* column : {"intRSGod_Preth", "intRSMes_Preth", "intRSDan_Preth"})
            y.addColumn(zaposleni, QLatin1String(column), QStringLiteral("int(11)"), Guard::IfMissing);
        for (const char* column : {"dblKlimatskiDodatak", "dblRatniDodatak", "dblKoefDin", "dblDrzavaTroskovi"})
            y.addColumn(zaposleni, QLatin1String(column), QStringLiteral("double(15,3)"), Guard::IfMissing);
        // Shares its name with the catalogue option above but belongs to a single row of
        // `zaposleni`. The step sets only the catalogue one and writes no value here.
        y.addColumn(zaposleni, QStringLiteral("blnDevZar"), QStringLiteral("tinyint(1)"), Guard::IfMissing);

        // The constants go in when the table was absent at the start or is there without rows; a
        // table with even one row is left untouched, so edited rates survive. The order of the two
        // tests matters: when `hadKonst` is false the count is not run at all, so it is never
        // asked of a table that was not there at the start.
        if (!hadKonst || y.probe().RowCount(y.qualified(QStringLiteral("devplate_konst")), QString()) == 0)
            y.exec(devplateKonstSeedRows());
        // The two codes differ in purpose, the first for posting the calculation and the second
        // for posting the payment. Each is checked by itself, so one that is missing is added even
        // when the other is present.
        addLedgerDocumentCode(y, QStringLiteral("055X3"), QStringLiteral("knjizenje obracuna deviznih zarada"), 55);
        addLedgerDocumentCode(y, QStringLiteral("056X3"), QStringLiteral("knjizenje placanja deviznih zarada"), 56);
    });
}

void step2568(StepScript& s)
{
    // The suffixes are the endings of the codes in the lists they name. KDZ is the ending of the
    // constants that step 2567 inserts, as in 001KDZ, and TDZ that of the cost kinds inserted
    // below, as in 001TDZ. A suffix changed in one place has to change in the other.
    addCodeSuffix(s, QStringLiteral("DKP"), QStringLiteral("Popis vrsta DKP"));
    addCodeSuffix(s, QStringLiteral("RM"), QStringLiteral("Popis radnih mesta"));
    addCodeSuffix(s, QStringLiteral("KDZ"), QStringLiteral("Konstante (devizne zarade)"));
    addCodeSuffix(s, QStringLiteral("TDZ"), QStringLiteral("Devizne zarade (vrste troskova)"));
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("devzar_obr_vrstetr"), kDevzarObrVrstetr, Guard::IfMissing);
        y.createTable(QStringLiteral("devzar_vrstetr"), kDevzarVrstetr, Guard::IfMissing);
        y.createTable(QStringLiteral("zap_devzar_obustave"), kZapDevzarObustave, Guard::IfMissing);
        // The table comes from step 2567, so this step cannot go before it. The constants inserted
        // there get no value in the new columns from this step.
        y.addColumn(QStringLiteral("devplate_konst"), QStringLiteral("strNBS_Sifra"), QStringLiteral("varchar(20)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("devplate_konst"), QStringLiteral("strNBC_PozivNaBroj"),
                    QStringLiteral("varchar(50)"), Guard::IfMissing);
        // The three tables receive the same two columns, so their rows can be marked and filtered
        // in the same way by cost kind and by whether they concern tax and contributions.
        for (const char* table : {"devzar_izv_70", "devzar_izv_nalozi", "devzar_izv_virmani"}) {
            y.addColumn(QLatin1String(table), QStringLiteral("strVrsteTr_Sifra"), QStringLiteral("varchar(20)"),
                        Guard::IfMissing);
            y.addColumn(QLatin1String(table), QStringLiteral("blnPorIDopr"), QStringLiteral("tinyint(1)"),
                        Guard::IfMissing);
        }
        // `dblKoefDev2` and `dblKurs` are added here and to `zaposleni` below, with the same names
        // and type. A query that joins the two tables has to qualify them.
        for (const char* column : {"dblNetoMinusObustave", "dblKoefDev2", "dblKurs"})
            y.addColumn(QStringLiteral("devzar_stavke"), QLatin1String(column), QStringLiteral("double(15,3)"),
                        Guard::IfMissing);
        y.addColumn(QStringLiteral("devzar_stavke"), QStringLiteral("blnDevZar"), QStringLiteral("tinyint(1)"),
                    Guard::IfMissing);
        for (const char* column : {"dblKoefDev2", "dblBRSatiKojeJeRadio", "dblKurs"})
            y.addColumn(QStringLiteral("zaposleni"), QLatin1String(column), QStringLiteral("double(15,3)"),
                        Guard::IfMissing);

        // The cost kinds of foreign-currency pay, each unless it is there.
        const QString status = QStringLiteral("devzar vrste");
        // The number repeats the leading digits of the code, 1 for 001TDZ and 2 for 002TDZ, and
        // the suffix is written as a separate value in the insert.
        const struct {
            const char* sifra;
            const char* naziv;
            int sifraGla;
        } kinds[] = {{"001TDZ", "Devizne zarade", 1}, {"002TDZ", "Stanarina", 2}};
        // The kinds are checked one at a time: a list that holds only 001TDZ still gets 002TDZ.
        // Unlike the payment bases of step 2565, this list is not emptied first, so renamed kinds
        // and kinds added by users stay.
        for (const auto& kind : kinds) {
            const QString sifra = QString::fromUtf8(kind.sifra);
            // The code alone would not do as a test, because `zaposleni` keeps several lists. With
            // Status in the condition, a row of another list that has the same code does not block
            // the insert.
            if (y.probe().RowCount(y.qualified(QStringLiteral("zaposleni")),
                                   QStringLiteral("Sifra=") + sql::text(sifra) + QStringLiteral(" and Status=")
                                       + sql::text(status))
                > 0)
                continue;
            // Only five columns are named, so the remaining ones of this wide table take their
            // defaults. Status is the value that makes the row a cost kind and not an entry of
            // another list.
            y.exec(QStringLiteral("insert into zaposleni (Sifra,Naziv,SifraGla,SifraSuf,Status) values (")
                   + sql::text(sifra) + u',' + sql::text(QString::fromUtf8(kind.naziv)) + u','
                   + sql::integer(kind.sifraGla) + u',' + sql::text(QStringLiteral("TDZ")) + u',' + sql::text(status)
                   + u')');
        }
    });
}

// The suffix goes into the shared catalogue and the columns into the year databases, so the new
// list of regions needs both halves of this step.
void step2569(StepScript& s)
{
    addCodeSuffix(s, QStringLiteral("R"), QStringLiteral("Popis regija"));
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strRegija_Sifra"), QStringLiteral("varchar(20)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("blnMUN_Regije"), QStringLiteral("tinyint(1)"),
                    Guard::IfMissing);
    });
}

void step2570(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("strSvrha"), QStringLiteral("varchar(255)"),
                    Guard::IfMissing);
    });
}

// Both tables are created by step 2567, so this step has to stay behind it. The provision is added
// as a column of the constants table, and no value is written to it here.
void step2571(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("devplate_konst"), QStringLiteral("dblProvizija"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("devzar_izv_virmani"), QStringLiteral("strBrDok"), QStringLiteral("varchar(255)"),
                    Guard::IfMissing);
    });
}

void step2589(StepScript& s)
{
    // Shows the foreign-currency pay module from this version on.
    s.catalog(QStringLiteral("update opcije set blnDevZar=1"));
}

void step2591(StepScript& s)
{
    s.year([](YearScript& y) {
        // NewHeaderOnly is passed here, unlike the mode of step 2553. The lines come from
        // livingApartLines, and the name 'odvojenZivot' is the payroll kind under which the
        // template is stored, so it has to match the kind by which a calculation looks for it.
        writePayrollTemplate(y, QStringLiteral("odvojenZivot"), livingApartLines(), TemplateLines::NewHeaderOnly);
    });
}

void step2592(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("dblBolovanje"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        // The bare table name serves both uses below: addColumn takes it as it is, while the
        // column check needs it with the database in front, which `qualified` supplies.
        const QString stavke = QStringLiteral("devzar_stavke");
        for (const char* column : {"dblBolovanjeDev", "dblBolovanjeBrSati", "dblBolovanjeKoef", "dblKoefRS"})
            y.addColumn(stavke, QLatin1String(column), QStringLiteral("double(15,3)"), Guard::IfMissing);
        // In MySQL `integer` is another word for `int`, so this column has the same type as those
        // that other steps declare as int(11).
        y.addColumn(stavke, QStringLiteral("intBrRSPlata"), QStringLiteral("integer"), Guard::IfMissing);
        y.addColumn(stavke, QStringLiteral("dblBolovanjeKoefKonst"), QStringLiteral("double(15,3)"), Guard::IfMissing);
        // Only a column named exactly `koefdin` is widened; `dblKoefDin`
        // keeps its four digits.
        if (y.probe().ColumnExists(y.qualified(stavke), QStringLiteral("koefdin")))
            y.exec(QStringLiteral("alter table devzar_stavke modify column `koefdin` double(15,3)"));
    });
}

void step2593(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("naknadestavke"), QStringLiteral("blnPlacSledecaGodina"),
                    QStringLiteral("tinyint(1)"), Guard::IfMissing);
    });
}

void step2596(StepScript& s)
{
    // As in step 2567, the option column has to be there before the update names it.
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnPlate"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    // Clears the option in all rows, also when the column was there already and held 1. No later
    // step of this list turns it on, in contrast to `blnDevZar`, which step 2589 sets.
    s.catalog(QStringLiteral("update opcije set blnPlate=0"));
    // The function is passed by name in place of a lambda, which works because it takes a
    // YearScript& like the callbacks of the other steps.
    s.year(addSalaryPrincipleColumns);
}

void step2597(StepScript& s)
{
    // The two bounds are stored in `zaposleni` and the month in `ugovorigl`. The step adds the
    // columns without checking that the lower bound stays below the upper one; nothing in the
    // table enforces it.
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("dblNajnizaOsn"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("dblNajvisaOsn"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("ugovorigl"), QStringLiteral("intMesec"), QStringLiteral("int(11)"),
                    Guard::IfMissing);
    });
}

void step2598(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("blnPenzioner"), QStringLiteral("tinyint(1)"),
                    Guard::IfMissing);
    });
}

} // namespace

// Stands outside the unnamed namespace, so code in other files can call it, and step 2596 is not
// necessarily its only user. It may run on a database that has some or all of the columns, since
// each is guarded. Complete, it adds 31 columns: 4 to each of the two contract tables and 23 to
// `zaposleni`.
void addSalaryPrincipleColumns(YearScript& y)
{
    // The header and the lines of a contract get the same four columns: the employee's
    // unemployment contribution and the three of the employer. The tax and the employee's other
    // two contributions are not among them, although the rates below cover all seven.
    for (const char* table : {"ugovorigl", "ugovoristavke"}) {
        for (const char* column : {"dblPlateNezapZap", "dblPlatePIOPosl", "dblPlateZdrPosl", "dblPlateNezapPosl"})
            y.addColumn(QLatin1String(table), QLatin1String(column), QStringLiteral("double(15,3)"), Guard::IfMissing);
    }
    const QString zaposleni = QStringLiteral("zaposleni");
    // The rates, accounts and payment accounts in these three loops use the same seven endings,
    // from Porez to NezapPosl. `dblStopaPorez`, `strKontoPorez` and `strRacunPorez` thus belong
    // together, and a further contribution needs an entry in each loop.
    for (const char* column : {"dblStopaPorez", "dblStopaPIOZap", "dblStopaZdrZap", "dblStopaNezapZap",
                               "dblStopaPIOPosl", "dblStopaZdrPosl", "dblStopaNezapPosl"})
        y.addColumn(zaposleni, QLatin1String(column), QStringLiteral("double(15,3)"), Guard::IfMissing);
    for (const char* column : {"strKontoPorez", "strKontoPIOZap", "strKontoZdrZap", "strKontoNezapZap",
                               "strKontoPIOPosl", "strKontoZdrPosl", "strKontoNezapPosl"})
        y.addColumn(zaposleni, QLatin1String(column), QStringLiteral("varchar(10)"), Guard::IfMissing);
    for (const char* column : {"strRacunPorez", "strRacunPIOZap", "strRacunZdrZap", "strRacunNezapZap",
                               "strRacunPIOPosl", "strRacunZdrPosl", "strRacunNezapPosl"})
        y.addColumn(zaposleni, QLatin1String(column), QStringLiteral("varchar(30)"), Guard::IfMissing);
    // The net amount has an account but neither a rate nor a payment account, so it stands apart
    // from the loops.
    y.addColumn(zaposleni, QStringLiteral("strKontoNeto"), QStringLiteral("varchar(10)"), Guard::IfMissing);
    y.addColumn(zaposleni, QStringLiteral("strPlate_Sifra"), QStringLiteral("varchar(30)"), Guard::IfMissing);
}

void addSteps2545to2599(std::vector<Step>& steps)
{
    steps.push_back({2553, step2553});
    steps.push_back({2563, step2563});
    steps.push_back({2564, step2564});
    steps.push_back({2565, step2565});
    // This entry has to keep its place ahead of 2568, 2571 and 2592, which add columns to the
    // tables it creates without creating them themselves.
    steps.push_back({2567, step2567});
    steps.push_back({2568, step2568});
    steps.push_back({2569, step2569});
    steps.push_back({2570, step2570});
    steps.push_back({2571, step2571});
    // Comes after the steps that create the tables and the cost kinds, so the option is turned on
    // only once they are in place.
    steps.push_back({2589, step2589});
    steps.push_back({2591, step2591});
    steps.push_back({2592, step2592});
    steps.push_back({2593, step2593});
    steps.push_back({2596, step2596});
    steps.push_back({2597, step2597});
    steps.push_back({2598, step2598});
}

} // namespace schema
