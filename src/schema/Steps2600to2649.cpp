// Upgrade steps 2.6.0.0 to 2.6.4.9: contracts calculated on the salary
// principle (the option that offers them, a deduction per person and on the
// contract lines), the rows of the Treasury's income form with the codes it
// takes from the code lists, payment date and month of contract headers, and
// two columns of the catalogue's firm table.

#include "schema/StepsShared.h"
#include "schema/UpgradeStep.h"

namespace schema {

namespace {

const QString kPrimanjaTrezor = QStringLiteral(R"(CREATE TABLE `primanja_trezor` (
  `Record` int(11) NOT NULL auto_increment,
  `strVrstaPrimanja` varchar(30) default NULL,
  `recGla` int(11) default NULL,
  `strJBKJS` varchar(20) default NULL,
  `strFK` varchar(20) default NULL,
  `strIdentifikacija` varchar(20) default NULL,
  `strIme` varchar(20) default NULL,
  `strPrezime` varchar(20) default NULL,
  `strIF` varchar(20) default NULL,
  `strOP` varchar(20) default NULL,
  `dblIznos` double(15,3) default NULL,
  `strMesecObr` varchar(10) default NULL,
  `strGodObr` varchar(10) default NULL,
  `strMesecTrezor` varchar(10) default NULL,
  `strGodTrezor` varchar(10) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The types name neither NOT NULL nor a default, so MySQL gives NULL to the rows already in
// zaposleni. Code reading the two columns has to accept that.
void step2600(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strKonto4"), QStringLiteral("varchar(30)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strPEK4"), QStringLiteral("varchar(30)"),
                    Guard::IfMissing);
    });
}

// The column of 2.5.9.3 again, where it is still missing.
void step2603(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("naknadestavke"), QStringLiteral("blnPlacSledecaGodina"),
                    QStringLiteral("tinyint(1)"), Guard::IfMissing);
    });
}

// 2.5.9.6 again, without setting the option.
void step2604(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnPlate"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    // The shared function is passed by name instead of a lambda, so a change to it changes this
    // step as well.
    s.year(addSalaryPrincipleColumns);
}

void step2615(StepScript& s)
{
    // Offers contracts calculated on the salary principle from this version on.
    s.catalog(QStringLiteral("update opcije set blnPlate=1"));
}

void step2622(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnPlate"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("dblOdbitak"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strKontoOdbitak"), QStringLiteral("varchar(10)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strRacunOdbitak"), QStringLiteral("varchar(30)"),
                    Guard::IfMissing);
        // The amount net of the deduction sits on the contract line, while the deduction itself,
        // its account columns included, sits on the person in zaposleni.
        y.addColumn(QStringLiteral("ugovoristavke"), QStringLiteral("dblPlateNetoSaOdbitkom"),
                    QStringLiteral("double(15,3)"), Guard::IfMissing);
    });
}

void step2625(StepScript& s)
{
    s.year([](YearScript& y) {
        // The guard goes by the exact column name. Another spelling here would add a second column
        // beside the one existing databases have.
        y.addColumn(QStringLiteral("naknadestavke"), QStringLiteral("MescOPJ"), QStringLiteral("INTEGER"),
                    Guard::IfMissing);
    });
}

void step2635(StepScript& s)
{
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("primanja_trezor"), kPrimanjaTrezor, Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strSifraOsnovaPrimanja"),
                    QStringLiteral("VARCHAR(20)"), Guard::IfMissing);
    });
}

void step2637(StepScript& s)
{
    s.year([](YearScript& y) {
        // Repeats the creation from 2.6.3.5. Where that step has made the table, its rows stay as
        // they are.
        y.createTable(QStringLiteral("primanja_trezor"), kPrimanjaTrezor, Guard::IfMissing);
        y.addColumn(QStringLiteral("ugovorigl"), QStringLiteral("dtDatumPlacanja"), QStringLiteral("DATE"),
                    Guard::IfMissing);
        // Existing contract headers get NULL in both new columns; neither is filled from data
        // already in the header.
        y.addColumn(QStringLiteral("ugovorigl"), QStringLiteral("intMesePlacanja"), QStringLiteral("int(11)"),
                    Guard::IfMissing);
        // The three columns share type and guard, so one more of this kind only needs its name in
        // the list. QLatin1String fits because the names are plain ASCII.
        for (const char* column : {"strOPAutor", "strOPDelo", "strOPAngazovanje"})
            y.addColumn(QStringLiteral("sifrarnici"), QLatin1String(column), QStringLiteral("varchar(20)"),
                        Guard::IfMissing);
    });
}

void step2643(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("blnPlateMereVlade"), QStringLiteral("tinyint(1)"),
                    Guard::IfMissing);
    });
}

void step2644(StepScript& s)
{
    // This column goes to the catalogue through the script itself, not through a year lambda, so
    // it is added once and not per year.
    s.addCatalogColumn(QStringLiteral("kor"), QStringLiteral("strProgram"), QStringLiteral("varchar(20)"),
                       Guard::IfMissing);
}

void step2645(StepScript& s)
{
    s.year([](YearScript& y) {
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strRacunMV2_Sifra"), QStringLiteral("varchar(20)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strPNBMobilni"), QStringLiteral("varchar(20)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("ugovoristavke"), QStringLiteral("dblOdbitak2"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
    });
}

void step2649(StepScript& s)
{
    s.addCatalogColumn(QStringLiteral("kor"), QStringLiteral("strSufiksEksport"), QStringLiteral("varchar(10)"),
                       Guard::IfMissing);
}

} // namespace

// Appends to the list and leaves earlier entries in place. Each number is the version without its
// dots, so 2604 stands for 2.6.0.4. Keep the entries ascending, because later steps build on
// earlier ones: 2615 updates the column that 2604 adds.
void addSteps2600to2649(std::vector<Step>& steps)
{
    steps.push_back({2600, step2600});
    steps.push_back({2603, step2603});
    steps.push_back({2604, step2604});
    steps.push_back({2615, step2615});
    steps.push_back({2622, step2622});
    steps.push_back({2625, step2625});
    steps.push_back({2635, step2635});
    steps.push_back({2637, step2637});
    steps.push_back({2643, step2643});
    steps.push_back({2644, step2644});
    steps.push_back({2645, step2645});
    steps.push_back({2649, step2649});
}

} // namespace schema
