// Upgrade steps 2.6.5.0 to 2.6.9.9: the personal income tax return of payroll,
// contracts and compensations (recipient kinds, payment bases, the OVP codes),
// the evidence-account code of postings and payments, the program-budget plan
// tables of the catalogue, installation options and a user flag.
//
// From 2.6.8.2 on the steps record the version in the program-budget counter.

#include "schema/StepsShared.h"
#include "schema/UpgradeStep.h"

#include "platform/db/SqlLiteral.h"

namespace schema {

namespace sql = db::sql;

namespace {

const QString kPppPd = QStringLiteral(R"(CREATE TABLE `ppp_pd` (
  `Record` int(11) NOT NULL auto_increment,
  `StrIdentifikacijaLica` varchar(30) default NULL,
  `StrPrezime` varchar(30) default NULL,
  `StrIme` varchar(30) default NULL,
  `StrPrebivaliste` varchar(10) default NULL,
  `StrSifraVrstaPrimanja` varchar(10) default NULL,
  `IntBrojDana` int(11) default NULL,
  `IntBrojSati` int(11) default NULL,
  `IntFondSati` int(11) default NULL,
  `DblBruto` double(15,3) default NULL,
  `DblOsnPorez` double(15,3) default NULL,
  `DblPorez` double(15,3) default NULL,
  `DblOsnDopr` double(15,3) default NULL,
  `DblPIO` double(15,3) default NULL,
  `DblZdr` double(15,3) default NULL,
  `DblZapo` double(15,3) default NULL,
  `DblPIOBenef` double(15,3) default NULL,
  `Mfp01` double(15,3) default NULL,
  `Mfp02` double(15,3) default NULL,
  `Mfp03` double(15,3) default NULL,
  `Mfp04` double(15,3) default NULL,
  `Mfp05` double(15,3) default NULL,
  `Mfp06` double(15,3) default NULL,
  `Mfp07` int(11) default NULL,
  `Mfp08` int(11) default NULL,
  `Mfp09` int(11) default NULL,
  `Mfp10` int(11) default NULL,
  `Mfp11` double(15,3) default NULL,
  `Mfp12` double(15,3) default NULL,
  `IntNajnizaOsnovica` int(11) default NULL,
  `IntVrsta` int(11) default NULL,
  `IntVrstaIdentifikatora` int(11) default NULL,
  `IntMesecObr` int(11) default NULL,
  `IntGodinaObr` int(11) default NULL,
  `DtPlacanje` date default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// Program-budget tables of the catalogue.
const QString kPbSifarnik = QStringLiteral(R"(CREATE TABLE `pb_sifarnik` (
  `Record` int(11) NOT NULL auto_increment,
  `DK` varchar(20) default NULL,
  `FK` varchar(20) default NULL,
  `Program` varchar(20) default NULL,
  `PA` varchar(20) default NULL,
  `PR` varchar(20) default NULL,
  `blnAktivan` tinyint(1) default NULL,
  `RecGla` int(11) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The strGodina columns are numeric in spite of their prefix: double(10,0) holds up to 9999999999
// and no decimals, so 1250.60 is stored as 1251.
const QString kPbRashodiplan = QStringLiteral(R"(CREATE TABLE `pb_rashodiplan` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `EK` varchar(20) default NULL,
  `strGodina1` double(10,0) default NULL,
  `strGodina2` double(10,0) default NULL,
  `strGodina3` double(10,0) default NULL,
  `periodOd` int(11) default NULL,
  `periodDo` int(11) default NULL,
  `IzF` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// Has the same three year amounts and period bounds as pb_rashodiplan, but carries strPeriod and
// has no IzF. A change to the amount type belongs in both texts.
const QString kPbAproprijacijeplan = QStringLiteral(R"(CREATE TABLE `pb_aproprijacijeplan` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `EK` varchar(20) default NULL,
  `strPeriod` varchar(50) default NULL,
  `strGodina1` double(10,0) default NULL,
  `strGodina2` double(10,0) default NULL,
  `strGodina3` double(10,0) default NULL,
  `periodOd` int(11) default NULL,
  `periodDo` int(11) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The catalogue's code lists of the program budget (not the per-year
// `sifrarnici`).
const QString kSifarnici = QStringLiteral(R"(CREATE TABLE `sifarnici` (
  `Sifra` varchar(20) default NULL,
  `Naziv` varchar(200) default NULL,
  `Record` int(11) NOT NULL auto_increment,
  `Auto` tinyint(1) default NULL,
  `Sifrarnik` varchar(50) default NULL,
  `SifraGla` int(11) default NULL,
  `SifraSuf` varchar(5) default NULL,
  `SrkNaziv` varchar(50) default NULL,
  `recgla` int(11) default NULL,
  `blnAktivan` tinyint(1) default NULL,
  `intPeriodPocetak` int(11) default NULL,
  `intPeriodKraj` int(11) default NULL,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Sifra` (`Sifra`,`Sifrarnik`,`recgla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

/// The tax return's recipient kinds, in the small code lists of `zaposleni`.
void addRecipientKinds(YearScript& y)
{
    // A name's position decides its code: the first becomes 01, the thirteenth 13. New names
    // therefore go at the end, since one put in the middle would shift the codes after it away
    // from rows already stored. The eleventh name is written as two adjacent literals without a
    // comma between them, which the compiler joins; a comma there would make fourteen entries.
    static const char* const kNames[] = {
        "Zaposleni",
        "Osnivac/clan privrednog drustva zaposlen u tom privrednom drustvu",
        "Lice osigurano po osnovu samostalne delatnosti, ukljucujuci i samostalne umetnike",
        "Lice osigurano po osnovu poljoprivredne delatnosti",
        "Lice koje nije osigurano po drugom osnovu",
        "Nerezident",
        "Invalidno lice",
        "Vojni osiguranik",
        "Penzioner po osnovu zaposlenosti",
        "Penzioner po osnovu samostalne delatnosti",
        "Lice kome se isplacuju prihodi van radnog odnosa na koje se ne obracunavaju i ne placuju doprinosi za "
        "obavezno socijalno osiguranje",
        "Vojni penzioner",
        "Poljoprivredni penzioner",
    };
    // zaposleni holds several code lists side by side, told apart by this status value. It has to
    // be the same in the lookup and in the insert, or the lookup would not find the rows inserted
    // earlier.
    const QString status = QStringLiteral("PPP_VrstePrimaoca");
    int code = 0;
    for (const char* name : kNames) {
        // Counts before the check below, so a skipped name still uses up its number and the
        // following names keep their codes.
        ++code;
        // Pads to two digits with a leading zero: 1 gives "01", 13 gives "13".
        const QString sifra = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
        // Looks up each code on its own, so a partly filled list is completed: with 01 to 05
        // present, only 06 to 13 are inserted. The match is on status and code, not on the name,
        // so a row whose name was edited is kept as it is. This is what lets the step run a second
        // time without doubling the list.
        if (y.probe().RowCount(y.qualified(QStringLiteral("zaposleni")),
                               QStringLiteral("status=") + sql::text(status) + QStringLiteral(" and Sifra=")
                                   + sql::text(sifra))
            > 0)
            continue;
        // The code is stored twice, as text in Sifra and as a number in SifraGla, so the fourth
        // kind gets '04' and 4. Other columns are left to their defaults.
        y.exec(QStringLiteral("insert into zaposleni (Status,Sifra,SifraGla,Naziv) values (") + sql::text(status) + u','
               + sql::text(sifra) + u',' + sql::integer(code) + u',' + sql::text(QString::fromUtf8(name)) + u')');
    }
}

// 2.6.5.3 repeats this step word for word.
void step2652(StepScript& s)
{
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("ppp_pd"), kPppPd, Guard::IfMissing);
        // The type argument carries the whole column definition, including "default NULL". For
        // MySQL that equals leaving the default out, as other steps do.
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("IntVrstaIdentifikatora"),
                    QStringLiteral("int(11) default NULL"), Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strPPP_VrstaPrimaocaSifra"),
                    QStringLiteral("varchar(20) default NULL"), Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strPPP_OVP"),
                    QStringLiteral("varchar(20) default NULL"), Guard::IfMissing);
        // These four columns of sifrarnici hold one OVP code per kind of payment, whereas
        // strPPP_OVP is a column on the person and on the contract header.
        for (const char* column : {"strOVPAutor", "strOVPDelo", "strOVPAngazovanje", "strOVPNaknade"})
            y.addColumn(QStringLiteral("sifrarnici"), QLatin1String(column), QStringLiteral("varchar(20) default NULL"),
                        Guard::IfMissing);
        y.addColumn(QStringLiteral("ugovorigl"), QStringLiteral("strPPP_OVP"),
                    QStringLiteral("varchar(20) default NULL"), Guard::IfMissing);
        addRecipientKinds(y);
    });
}

// Adds a fifth OVP column to sifrarnici, in the same type as the four from 2.6.5.2.
void step2663(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strOVPPrevoz"),
                    QStringLiteral("varchar(20) default NULL"), Guard::IfMissing);
    });
}

void step2670(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnEksportPB"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
}

void step2676(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaradegla"), QStringLiteral("strSifraPlacanja"),
                    QStringLiteral("varchar(20) default NULL"), Guard::IfMissing);
    });
}

void step2678(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("finstavke"), QStringLiteral("strEvidRacSifra"),
                    QStringLiteral("varchar(10) default NULL"), Guard::IfMissing);
    });
}

void step2679(StepScript& s)
{
    s.year([](YearScript& y) {
        for (const char* table : {"ulplacanja", "ugovoristavke", "naknadestavke"})
            y.addColumn(QLatin1String(table), QStringLiteral("strEvidRacSifra"),
                        QStringLiteral("varchar(10) default NULL"), Guard::IfMissing);
    });
}

// Both columns belong to the catalogue: one is an option of the installation, the other a flag on
// the user. Neither is given a value, so existing rows hold NULL until something sets them.
void step2682(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnBrisanjeSuperA"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    s.addCatalogColumn(QStringLiteral("korisnici"), QStringLiteral("blnSuperAdministrator"),
                       QStringLiteral("tinyint(1)"), Guard::IfMissing);
}

void step2683(StepScript& s)
{
    // Pairs each table name with the text that creates it. The check below sees only the name, so
    // it must equal the one inside the text; otherwise the table would never be found and its
    // creation would be tried again.
    const std::pair<QString, QString> tables[] = {
        {QStringLiteral("pb_sifarnik"), kPbSifarnik},
        {QStringLiteral("pb_rashodiplan"), kPbRashodiplan},
        {QStringLiteral("pb_aproprijacijeplan"), kPbAproprijacijeplan},
        {QStringLiteral("sifarnici"), kSifarnici},
    };
    // The catalogue tables are checked by hand, because catalog() is given bare SQL without a
    // guard and CREATE TABLE fails on an existing table. Each table is checked separately, so a
    // catalogue that has only some of them gets the rest.
    for (const auto& [table, ddl] : tables) {
        if (!s.probe().TableExists(kCatalogDatabase, table))
            s.catalog(ddl);
    }
    s.year([](YearScript& y) {
        const QString code = QStringLiteral("VARCHAR(20)");
        // The two tables take the same pair of columns, program and PA code, which devzar_stavke
        // gets below together with strFK.
        for (const char* table : {"devzar_izv_nalozi", "devzar_izv_virmani"}) {
            y.addColumn(QLatin1String(table), QStringLiteral("strProgram_Sifra"), code, Guard::IfMissing);
            y.addColumn(QLatin1String(table), QStringLiteral("strPASifra"), code, Guard::IfMissing);
        }
        for (const char* column : {"strProgram_Sifra", "strFK", "strPASifra"})
            y.addColumn(QStringLiteral("devzar_stavke"), QLatin1String(column), code, Guard::IfMissing);
        // Means the pb_sifarnik of the year database, not the catalogue table created above, whose
        // text already contains RecGla. This call needs that table to exist in the year.
        y.addColumn(QStringLiteral("pb_sifarnik"), QStringLiteral("RecGla"), QStringLiteral("INTEGER default NULL"),
                    Guard::IfMissing);
        // Here the name has no str prefix, unlike strPASifra in the devzar tables, so queries over
        // both have to use two spellings.
        y.addColumn(QStringLiteral("zpzbirni_konfig"), QStringLiteral("PASifra"), code, Guard::IfMissing);
        y.addColumn(QStringLiteral("finstavke"), QStringLiteral("strAnalitika2"), code, Guard::IfMissing);
    });
}

void step2686(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("sifarnici"), QStringLiteral("intRashodiNivo"),
                       QStringLiteral("int(11) default NULL"), Guard::IfMissing);
}

void step2687(StepScript& s)
{
    s.year([](YearScript& y) {
        const QString amount = QStringLiteral("double(15,3) default NULL");
        for (const char* column : {"DblPIOPosl", "DblZdrPosl", "DblZapoPosl", "DblPorOlaksice"})
            y.addColumn(QStringLiteral("ppp_pd"), QLatin1String(column), amount, Guard::IfMissing);
        // ppp_stavke names its amounts differently from ppp_pd: DblZdrPosl there corresponds to
        // ZdravstvoPosl here.
        for (const char* column : {"PIOPosl", "ZdravstvoPosl", "NezaposlenostPosl"})
            y.addColumn(QStringLiteral("ppp_stavke"), QLatin1String(column), amount, Guard::IfMissing);
        y.addColumn(QStringLiteral("ppp_stavke"), QStringLiteral("SVP"), QStringLiteral("varchar(20) default NULL"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("ppp_gla"), QStringLiteral("Opis"), QStringLiteral("varchar(255) default NULL"),
                    Guard::IfMissing);

        // Two payment bases, each unless exactly one such row is there.
        const QString status = sql::text(QStringLiteral("OsnoviIsplate"));
        // Code and number are written out separately, so they have to be kept in step by hand:
        // "03" goes with 3, "04" with 4.
        const struct {
            const char* sifra;
            int sifraGla;
            const char* naziv;
        } bases[] = {{"03", 3, "Lica van radnog odnosa NOVO"}, {"04", 4, "Lica u radnom odnosu NOVO"}};
        for (const auto& base : bases) {
            const QString sifra = sql::text(QString::fromUtf8(base.sifra));
            if (y.probe().RowCountIsOne(y.qualified(QStringLiteral("zaposleni")),
                                        QStringLiteral("Status=") + status + QStringLiteral(" and sifra=") + sifra))
                continue;
            // status and sifra went through sql::text when they were set, so they are joined in as
            // they are; passing them through it again would quote them twice. Only the name is
            // turned into a literal here. In addRecipientKinds the plain values are kept and
            // converted at each use.
            y.exec(QStringLiteral("insert into zaposleni (Status,Sifra,SifraGla,naziv) values (") + status + u','
                   + sifra + u',' + sql::integer(base.sifraGla) + u',' + sql::text(QString::fromUtf8(base.naziv))
                   + u')');
        }
    });
}

void step2692(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("blnUplVrsta"),
                    QStringLiteral("tinyint(1) default NULL"), Guard::IfMissing);
    });
}

// Postings and payments get the column with the same type, so a value fits either table.
void step2693(StepScript& s)
{
    s.year([](YearScript& y) {
        for (const char* table : {"finstavke", "ulplacanja"})
            y.addColumn(QLatin1String(table), QStringLiteral("strStariProjekatSifra"),
                        QStringLiteral("varchar(20) default NULL"), Guard::IfMissing);
    });
}

void step2694(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnIzvorTrezorPutanja"),
                       QStringLiteral("tinyint(1) default NULL"), Guard::IfMissing);
}

} // namespace

// Registers the steps in ascending order, which their content relies on: 2652 creates ppp_pd
// before 2687 extends it, and 2683 creates the catalogue's sifarnici before 2686 adds a column to
// it. A new step goes in at the place its number gives.
void addSteps2650to2699(std::vector<Step>& steps)
{
    steps.push_back({2652, step2652});
    steps.push_back({2653, step2652});
    steps.push_back({2663, step2663});
    steps.push_back({2670, step2670});
    steps.push_back({2676, step2676});
    steps.push_back({2678, step2678});
    steps.push_back({2679, step2679});
    steps.push_back({2682, step2682});
    steps.push_back({2683, step2683});
    steps.push_back({2686, step2686});
    steps.push_back({2687, step2687});
    steps.push_back({2692, step2692});
    steps.push_back({2693, step2693});
    steps.push_back({2694, step2694});
}

} // namespace schema
