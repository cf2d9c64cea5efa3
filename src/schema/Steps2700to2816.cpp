// Upgrade steps 2.7.0.0 to 2.8.1.6 (the program's own version): Obrazac 5
// template rows, the previous-year flag of ledger lines and payment requests,
// employee bonus assignments, appropriation columns, the `EK2` column of
// request and contract lines, a wider `GenBroj` in the request header tables,
// the restitution tables, payment and document dates, and installation options.
//
// Several steps repeat an earlier one word for word; their guards make the
// repetition add nothing where the first run did its work.

#include "schema/UpgradeStep.h"

#include "platform/db/SqlLiteral.h"

#include <QStringList>

namespace schema {

namespace sql = db::sql;

namespace {

// The `CREATE TABLE` text takes effect only in a year database that lacks the table, so a column
// added here later would not reach databases that already have it; those need a step of their own.
// `idZaposleni` and `idStimulacijaVrsta` are plain nullable numbers without a foreign key, so the
// server does not check that the rows they point to exist. `double(15,3)` holds at most
// 999999999999.999.
const QString kStimulacijaZap = QStringLiteral(R"(CREATE TABLE `stimulacija_zap` (
  `Record` int(11) NOT NULL auto_increment,
  `idZaposleni` int(11) default NULL,
  `idStimulacijaVrsta` int(11) default NULL,
  `ugovor` varchar(255) default NULL,
  `iznos` double(15,3) default NULL,
  `konto` varchar(20) default NULL,
  `pek` varchar(20) default NULL,
  `odbitak` double(15,3) default NULL,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Record` (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

const QString kRestitucijaStavke = QStringLiteral(R"(CREATE TABLE `restitucijastavke` (
  `Record` int(11) NOT NULL auto_increment,
  `BrojZahteva` varchar(255) default NULL,
  `DatumPrijema` date default NULL,
  `BrojResenja` varchar(255) default NULL,
  `DatumResenja` date default NULL,
  `RecGla` int(11) default NULL,
  `Zakljucak` varchar(255) default NULL,
  `Ime` varchar(255) default NULL,
  `Prezime` varchar(255) default NULL,
  `Rezident` tinyint(1) default NULL,
  `Jmbg` varchar(255) default NULL,
  `BrojLK` varchar(255) default NULL,
  `BrojPasosa` varchar(255) default NULL,
  `Telefon` varchar(255) default NULL,
  `Adresa` varchar(255) default NULL,
  `Mesto` varchar(255) default NULL,
  `Opstina` varchar(255) default NULL,
  `PttBroj` varchar(255) default NULL,
  `Drzava` varchar(255) default NULL,
  `IznosObestecenja` double(15,3) default NULL,
  `IznosAkontacije` double(15,3) default NULL,
  `IznosObestecenjaObveznice` double(15,3) default NULL,
  `BrojRacunaRsd` varchar(255) default NULL,
  `BankaRsd` varchar(255) default NULL,
  `BrojRacunaEuro` varchar(255) default NULL,
  `BankaEuro` varchar(255) default NULL,
  `BrojRacunaHOV` varchar(255) default NULL,
  `Isplaceno` tinyint(1) default NULL,
  `StatusZahteva` varchar(255) default NULL,
  `brojZahtevaBK` varchar(255) default NULL,
  `brojKnjizenjaBK` varchar(255) default NULL,
  `fileIsib` text,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Record` (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

const QString kRestitucijaKonfig = QStringLiteral(R"(CREATE TABLE `restitucijakonfig` (
  `Record` int(11) NOT NULL auto_increment,
  `BrZahtevaUFajlu` int(11) default NULL,
  `SvrhaPlacanja` varchar(255) default NULL,
  `SifraPlacanja` varchar(10) default NULL,
  `Ek` varchar(255) default NULL,
  `Pek` varchar(10) default NULL,
  `Fk` varchar(10) default NULL,
  `IzF` varchar(10) default NULL,
  `Pif` varchar(10) default NULL,
  `Program` varchar(10) default NULL,
  `Projekat` varchar(10) default NULL,
  `Konto2` varchar(10) default NULL,
  `Pa` varchar(10) default NULL,
  `ZahteviPrefiks` int(11) default NULL,
  `promenaFin` varchar(10) default NULL,
  `ik` varchar(10) default NULL,
  `Konto7` varchar(10) default NULL,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Record` (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The probe answers while the script is being built, before any of its statements runs. The shift
// is not repeatable by itself: a second pass would open another gap and insert the four lines
// again, so the test for account 732300 decides about the whole block, not about single lines.
void step2700(StepScript& s)
{
    s.year([](YearScript& y) {
        // Four lines in the middle of the empty Obrazac 5: lines 5064 to 5408
        // move up by two and those from 5409 by four, which frees exactly the
        // four numbers inserted. Done unless the first new line is there.
        if (y.probe().RowCountIsOne(y.qualified(QStringLiteral("obrazac5stavkeprazan")),
                                    QStringLiteral("Konto=") + sql::text(QStringLiteral("732300"))))
            return;
        // OznakaOP is text: only numeric codes move, compared and counted as
        // integers (strict mode refuses to compare an empty or lettered code
        // with a number, and such a line has no place in the numbering).
        y.exec(QStringLiteral("update obrazac5stavkeprazan set oznakaop=cast(oznakaop as signed)+4 "
                              "where oznakaop regexp '^[0-9]+$' and cast(oznakaop as signed)>=5409"));
        // This update has to follow the one for 5409 and above. Run first, it would turn 5408 into
        // 5410, which the other update would then move again to 5414, the number that the old 5410
        // also receives.
        y.exec(QStringLiteral("update obrazac5stavkeprazan set oznakaop=cast(oznakaop as signed)+2 "
                              "where oznakaop regexp '^[0-9]+$' and cast(oznakaop as signed)>=5064 "
                              "and cast(oznakaop as signed)<=5408"));
        // The numbers follow from the two shifts. Old 5064 becomes 5066, leaving 5064 and 5065
        // free; old 5408 becomes 5410 and old 5409 becomes 5413, leaving 5411 and 5412 free.
        // Changing a shift or a boundary means changing these codes too.
        const std::pair<const char*, const char*> lines[]
            = {{"5064", "732300"}, {"5065", "732400"}, {"5411", "615000"}, {"5412", "615100"}};
        for (const auto& [oznaka, konto] : lines) {
            // The code goes in as quoted text because `OznakaOP` is a text column. The eight zeros
            // fill `kolona4` to `kolona10` and `razlika`, so the new lines start with zero amounts
            // and not NULL.
            y.exec(QStringLiteral("insert into obrazac5stavkeprazan (OznakaOP,Konto,kolona4,kolona5,kolona6,kolona7,"
                                  "kolona8,kolona9,kolona10,razlika) values (")
                   + sql::text(QLatin1String(oznaka)) + u',' + sql::text(QLatin1String(konto))
                   + QStringLiteral(",0,0,0,0,0,0,0,0)"));
        }
    });
}

// Also 2.7.1.6.
void step2708(StepScript& s)
{
    // Lines already in the ledger get NULL in the new flag, not 0. A condition such as
    // `proslagodina=0` does not match them.
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("finstavke"), QStringLiteral("proslagodina"),
                    QStringLiteral("tinyint(1) default NULL"), Guard::IfMissing);
    });
}

void step2710(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("priloggla"), QStringLiteral("proslagodina"),
                    QStringLiteral("tinyint(1) default NULL"), Guard::IfMissing);
    });
}

void step2720(StepScript& s)
{
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("stimulacija_zap"), kStimulacijaZap, Guard::IfMissing);
    });
}

// Also 2.7.2.5.
void step2724(StepScript& s)
{
    // `opcije` belongs to the catalogue and not to a year database, so the column is added through
    // the script itself, outside any `year` block. The type carries no default, so an existing
    // options row holds NULL until a value is saved.
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnPKChangeKonto"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
}

void step2726(StepScript& s)
{
    // The columns are added without a default, so existing rows would hold NULL, and a sum such as
    // `i56 + x` would be NULL as well. The updates below replace that with 0; rows inserted later
    // get NULL unless the insert names a value.
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("aproprijacije"), QStringLiteral("i56"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("aproprijacije"), QStringLiteral("i56TA"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        // Every row, also where the columns were there before.
        y.exec(QStringLiteral("UPDATE aproprijacije set I56=0"));
        // MySQL ignores case in column names, so `I56TA` reaches the column added as `i56TA`.
        // Unlike the guarded additions, this reset would clear entered amounts if repeated; it
        // stays a one-time action because `UpgradeDatabase` skips steps whose threshold is not
        // above the recorded version.
        y.exec(QStringLiteral("UPDATE aproprijacije set I56TA=0"));
    });
}

void step2746(StepScript& s)
{
    // Of the request line tables only `prilogstavke5` is extended here; `prilogstavke` gets its
    // `EK2` in step 2.7.9.0.
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("prilogstavke5"), QStringLiteral("EK2"), QStringLiteral("varchar(6)"),
                    Guard::IfMissing);
    });
}

void step2758(StepScript& s)
{
    // Neither date is filled in for existing rows: they hold NULL, and a date range condition
    // leaves them out.
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("devzar_zagl"), QStringLiteral("datDatumIsplate"),
                    QStringLiteral("DATE default NULL"), Guard::IfMissing);
        y.addColumn(QStringLiteral("naknadestavke"), QStringLiteral("DatumDokumenta"),
                    QStringLiteral("DATE default NULL"), Guard::IfMissing);
    });
}

void step2775(StepScript& s)
{
    s.year([](YearScript& y) {
        // Only a request number of the old width is widened; any other type
        // is left as it is.
        for (const char* table :
             {"priloggla", "priloggla1", "priloggla1temp", "priloggla2temp", "priloggla3", "priloggla4", "priloggla5",
              "priloggla5temp", "priloggla6", "priloggla7", "priloggla8"}) {
            // The probe runs during building and needs the database in the name, while the `alter`
            // runs later in the database chosen by the script's `use`. `modify` replaces the whole
            // column definition, which is why `default NULL` is restated. Each `alter` commits on
            // its own, so after a run that stopped halfway the next one finds varchar(50) in the
            // finished tables and continues with the rest.
            if (y.probe().ColumnHasType(y.qualified(QLatin1String(table)), QStringLiteral("GenBroj"),
                                        QStringLiteral("varchar(20)")))
                y.exec(QStringLiteral("alter table ") + QLatin1String(table)
                       + QStringLiteral(" modify GenBroj varchar(50) default NULL"));
        }
    });
}

void step2779(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnRestitucija"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("restitucijastavke"), kRestitucijaStavke, Guard::IfMissing);
        y.createTable(QStringLiteral("restitucijakonfig"), kRestitucijaKonfig, Guard::IfMissing);
    });
}

void step2781(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("restitucijastavke"), QStringLiteral("DatumPravosnaznosti"),
                    QStringLiteral("date default NULL"), Guard::IfMissing);
        y.addColumn(QStringLiteral("restitucijastavke"), QStringLiteral("BrojRata"),
                    QStringLiteral("varchar(255) default NULL"), Guard::IfMissing);
    });
}

void step2782(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("restitucijakonfig"), QStringLiteral("Konto1"),
                    QStringLiteral("varchar(10) default NULL"), Guard::IfMissing);
    });
}

// Also 2.7.9.1. The default fills the existing options row with 0.
void step2789(StepScript& s)
{
    // Without `NOT NULL` the column still accepts an explicit NULL. Where it already exists the
    // guard leaves it alone, including its default and values.
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnSpiri"), QStringLiteral("tinyint(1) default 0"),
                       Guard::IfMissing);
}

// Also 2.8.0.1.
void step2790(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("prilogstavke"), QStringLiteral("EK2"), QStringLiteral("varchar(6)"),
                    Guard::IfMissing);
    });
}

void step2792(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zpzbirni_konfig"), QStringLiteral("EK2"), QStringLiteral("varchar(6)"),
                    Guard::IfMissing);
    });
}

// Also 2.8.0.6.
void step2805(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("ugovoristavke"), QStringLiteral("EK2"), QStringLiteral("varchar(6)"),
                    Guard::IfMissing);
    });
}

} // namespace

void addSteps2700to2816(std::vector<Step>& steps)
{
    steps.push_back({2700, step2700});
    steps.push_back({2708, step2708});
    steps.push_back({2710, step2710});
    // A reused function still gets its own entry, because the script is built with the threshold
    // of the entry and so each version is a separate step.
    steps.push_back({2716, step2708});
    steps.push_back({2720, step2720});
    steps.push_back({2724, step2724});
    steps.push_back({2725, step2724});
    steps.push_back({2726, step2726});
    steps.push_back({2746, step2746});
    steps.push_back({2758, step2758});
    steps.push_back({2775, step2775});
    steps.push_back({2779, step2779});
    steps.push_back({2781, step2781});
    steps.push_back({2782, step2782});
    steps.push_back({2789, step2789});
    steps.push_back({2790, step2790});
    steps.push_back({2791, step2789});
    steps.push_back({2792, step2792});
    steps.push_back({2801, step2790});
    steps.push_back({2805, step2805});
    steps.push_back({2806, step2805});
}

} // namespace schema
