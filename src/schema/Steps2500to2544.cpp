// Upgrade steps 2.5.0.0 to 2.5.4.4: the Treasury exchange (export logs,
// document kind, number and dates, Treasury and municipality codes of
// indirect users, the request-number suffix), the five-character indirect-user
// code, default data of contract kinds, the "PP OPJ" kinds, codes and a period
// on invoice payments, collective payment requests, code-list columns of
// payroll and contracts, account pairing, the program code on lines, and the
// payroll posting template of sick leave over 30 days.
//
// Every step of this range records its version in `verzija1` to `verzija4`.

#include "schema/StepsShared.h"
#include "schema/UpgradeStep.h"

#include "platform/db/SqlLiteral.h"

#include <QStringList>

namespace schema {

namespace sql = db::sql;

namespace {

// Column type for the code columns of this range. It names no default, so existing rows hold NULL
// after the addition.
const QString kVarchar20Type = QStringLiteral("varchar(20)");

// --- 2.5.0.0 ----------------------------------------------------------------

/// The log of exported commitments or payments files.
QString exportLogTable(const QString& name)
{
    // The table name is put in for %1. The caller gives the same name to createTable, and the two
    // must agree, or the guard would ask about one table while the statement creates another.
    return QStringLiteral("CREATE TABLE `%1` (\n"
                          "  `record` int(11) NOT NULL auto_increment,\n"
                          "  `dattimCreated` date default NULL,\n"
                          "  `dattimDocument` date default NULL,\n"
                          "  `intRB` int(11) default NULL,\n"
                          "  `intRBDan` int(11) default NULL,\n"
                          "  `strDir` text default NULL,\n"
                          "  `strFileName` text default NULL,\n"
                          "  PRIMARY KEY (`record`),\n"
                          "  UNIQUE KEY `record` (`record`)\n"
                          ") ENGINE=InnoDB DEFAULT CHARSET=latin1")
        .arg(name);
}

/// The requests of one exported file; `link` is the `record` of its log row.
QString exportLinesTable(const QString& name, const QString& link)
{
    // Both names are filled in by one arg() call. For the commitments `%1` becomes
    // export_obavezastavke and `%2` becomes intEksport_Obaveza_ID. The link is a plain number
    // without a foreign key, so the server does not check that the log row exists.
    return QStringLiteral("CREATE TABLE `%1` (\n"
                          "  `Record` int(11) NOT NULL auto_increment,\n"
                          "  `strSifraZahteva` varchar(6) default NULL,\n"
                          "  `%2` int(11) default NULL,\n"
                          "  `intRB` int(11) default NULL,\n"
                          "  PRIMARY KEY (`Record`),\n"
                          "  UNIQUE KEY `Record` (`Record`)\n"
                          ") ENGINE=InnoDB DEFAULT CHARSET=latin1")
        .arg(name, link);
}

// Each part of the step carries its own test, the guards on tables and columns and the count
// before the document kinds, so a database that has some of them receives just the rest.
void step2500(StepScript& s)
{
    s.year([](YearScript& y) {
        // Each export has two tables, a log with one row for a file and its lines. Commitments and
        // payments are built from the same two functions, so a column added there reaches both.
        y.createTable(QStringLiteral("export_obaveza"), exportLogTable(QStringLiteral("export_obaveza")), Guard::IfMissing);
        y.createTable(QStringLiteral("export_obavezastavke"),
                      exportLinesTable(QStringLiteral("export_obavezastavke"), QStringLiteral("intEksport_Obaveza_ID")),
                      Guard::IfMissing);
        y.createTable(QStringLiteral("export_placanje"), exportLogTable(QStringLiteral("export_placanje")), Guard::IfMissing);
        y.createTable(QStringLiteral("export_placanjestavke"),
                      exportLinesTable(QStringLiteral("export_placanjestavke"), QStringLiteral("intEksport_Placanje_ID")),
                      Guard::IfMissing);

        auto add = [&](const char* table, const char* column, const QString& definition) {
            y.addColumn(QLatin1String(table), QLatin1String(column), definition, Guard::IfMissing);
        };
        // The six request header tables get the same set of document columns, so that code can
        // treat them alike.
        for (const char* table : {"priloggla1", "priloggla", "priloggla3", "priloggla4", "priloggla5", "priloggla6"}) {
            add(table, "dattimCreated", QStringLiteral("datetime"));
            add(table, "dattimDokument", QStringLiteral("datetime"));
            add(table, "strDocType", QStringLiteral("varchar(20)"));
            add(table, "strDocSubType", QStringLiteral("varchar(35)"));
            add(table, "strDocNumber", QStringLiteral("varchar(50)"));
            add(table, "blnDocPettyCash", QStringLiteral("tinyint(1)"));
            // The one column of this set with a default: MySQL fills existing rows with 1, while
            // the other new columns hold NULL there.
            add(table, "blnKonDok", QStringLiteral("tinyint(1) default 1"));
            add(table, "IK", QStringLiteral("varchar(4)"));
        }
        // Payment code and purpose go to these two header tables only.
        for (const char* table : {"priloggla5", "priloggla3"}) {
            add(table, "sifraPlacanja", kVarchar20Type);
            add(table, "svrhaPlacanja", kVarchar20Type);
        }
        // Six characters, the same width as strSifraZahteva in the export lines and
        // strZahtevZaPlacanje below, so a request number fits in all three. A change of width has
        // to cover them together.
        add("priloggla", "strBrojZahtevaPO", QStringLiteral("varchar(6)"));
        add("priloggla", "strSvrha", QStringLiteral("varchar(105)"));
        add("priloggla5", "blnPlacanje", QStringLiteral("tinyint(1)"));
        add("priloggla5", "strZahtevZaPlacanje", QStringLiteral("varchar(6)"));
        add("prilogstavke", "intRBIzF", QStringLiteral("int(11)"));
        for (const char* table : {"priloggla1", "priloggla", "priloggla5"})
            add(table, "blnTrezor", QStringLiteral("tinyint(1)"));
        add("myindirkorisnici", "strSifraOrg", QStringLiteral("varchar(10)"));
        add("zaposleni", "strRacun_Naziv", QStringLiteral("varchar(255)"));

        // The document kinds come together or not at all: the one question
        // is whether the list holds code 01.
        const QString racDok = sql::text(QStringLiteral("RacDok"));
        // With a count of 1 or more the whole loop is skipped, so kinds that were renamed or
        // removed in a database are neither reset nor brought back. The condition names the list,
        // because other lists in this table have a code 01 as well.
        if (y.probe().RowCount(y.qualified(QStringLiteral("sifrarnicistalni")),
                               QStringLiteral("Sifrarnik=") + racDok + QStringLiteral(" and Sifra='01'"))
            == 0) {
            struct Kind {
                const char* sifra;
                int sifraGla;
                const char* naziv;
            };
            // The second value is the code read as a number, 1 for "01" and 99 for "99"; the two
            // must be kept in step when a kind is added.
            const Kind kinds[] = {
                {"01", 1, "Ponuda"}, {"02", 2, "Predračun"}, {"03", 3, "Račun"},         {"04", 4, "Ugovor"},
                {"05", 5, "Rešenje"}, {"06", 6, "Aneks ugovora"}, {"07", 7, "Odluka"}, {"99", 99, "Drugo"},
            };
            for (const Kind& k : kinds)
                y.exec(QStringLiteral("insert into sifrarnicistalni (Sifra,SifraGla,Naziv,Sifrarnik) values (")
                       + sql::text(QString::fromUtf8(k.sifra)) + u',' + sql::integer(k.sifraGla) + u','
                       + sql::text(QString::fromUtf8(k.naziv)) + u',' + racDok + u')');
        }
    });
}

// --- 2.5.0.2 to 2.5.0.6: five-character indirect-user codes ---------------------

const char* const kPrilogStavke[] = {"prilogstavke",  "prilogstavke1",     "prilogstavke3",     "prilogstavke4",
                                     "prilogstavke5", "prilogstavke6",     "prilogstavke7",     "prilogstavke8",
                                     "prilogstavke1temp", "prilogstavke2temp", "prilogstavke5temp"};

// MODIFY replaces the whole column definition, so the statement repeats the default along with the
// type. There is no guard: on a column that already has this definition it changes nothing, but
// the table and the column must exist.
void modifyToVarchar5(YearScript& y, const char* table, const char* column)
{
    y.exec(QStringLiteral("alter table ") + QLatin1String(table) + QStringLiteral(" modify column ") + QLatin1String(column)
           + QStringLiteral(" varchar(5) default NULL"));
}

// The code in `myindirkorisnici` and its copies on the request lines are widened in one step, so
// that a five-character code fits wherever a line refers to it.
void step2502(StepScript& s)
{
    s.year([](YearScript& y) {
        modifyToVarchar5(y, "myindirkorisnici", "Sifra");
        for (const char* table : kPrilogStavke)
            modifyToVarchar5(y, table, "ik");
        // Treasury code and municipality code of the indirect user; both stay NULL for existing
        // users, as nothing is filled in here.
        y.addColumn(QStringLiteral("myindirkorisnici"), QStringLiteral("strTrezor_Sifra"), kVarchar20Type, Guard::IfMissing);
        y.addColumn(QStringLiteral("myindirkorisnici"), QStringLiteral("strOpstina_Sifra"), kVarchar20Type, Guard::IfMissing);
    });
}

void step2504(StepScript& s)
{
    s.year([](YearScript& y) {
        for (const char* table : {"priloggla", "priloggla1", "priloggla3", "priloggla4", "priloggla5", "priloggla6"})
            modifyToVarchar5(y, table, "ik");
    });
}

// The remaining two places of the code. In `finstavke` the column is called SifraIndir, so a
// search for `ik` alone does not find it.
void step2506(StepScript& s)
{
    s.year([](YearScript& y) {
        modifyToVarchar5(y, "finstavke", "SifraIndir");
        modifyToVarchar5(y, "ulplacanja", "ik");
    });
}

// --- 2.5.1.0 to 2.5.1.5 ------------------------------------------------------------

void step2510(StepScript& s)
{
    s.year([](YearScript& y) {
        // Only these two header tables get the column; the other request headers stay without it.
        for (const char* table : {"priloggla", "priloggla5"})
            y.addColumn(QLatin1String(table), QStringLiteral("strBanka_PIB"), kVarchar20Type, Guard::IfMissing);
    });
}

/// Default data of contract kinds (2.5.1.1, repeated by 2.5.1.5).
void step2511(StepScript& s)
{
    // All columns go into `zaposleni`, the table that keeps several lists told apart by Status, so
    // rows of the other lists carry them too, with NULL.
    s.year([](YearScript& y) {
        auto add = [&](const char* column, const QString& definition) {
            y.addColumn(QStringLiteral("zaposleni"), QLatin1String(column), definition, Guard::IfMissing);
        };
        add("strUgVrste_Sifra", kVarchar20Type);
        add("strUgVrste_BrUg", QStringLiteral("varchar(255)"));
        add("curUgVrste_Iznos", QStringLiteral("double(15,3)"));
        add("strUgVrste_OPJSifra", kVarchar20Type);
        add("strUgVrste_VrstaIspl", QStringLiteral("varchar(100)"));
        add("blnUgVrste_PIO", QStringLiteral("tinyint(1)"));
        for (const char* column : {"strUgVrste_IKSifra", "strUgVrste_FKSifra", "strUgVrste_OveravaSifra",
                                   "strUgVrste_OdobravaSifra", "strUgVrste_EKSifra", "strUgVrste_PEKSifra",
                                   "strUgVrste_IzFSifra", "strUgVrste_PIFSifra", "strUgVrste_EK7Sifra",
                                   "strUgVrste_SifPlSifra", "strUgVrste_SvrhaPlSifra", "strUgVrste_SPSifra"})
            add(column, kVarchar20Type);
    });
}

// The eight kinds are numbered in step with their names, so code, number and name all come from
// the one counter.
void step2512(StepScript& s)
{
    s.year([](YearScript& y) {
        const QString status = sql::text(QStringLiteral("OPJ_Vrste"));
        for (int n = 1; n <= 8; ++n) {
            // Gives '01' for 1 and '08' for 8. The zero is fixed text, so the pattern suits
            // one-digit numbers only: 10 would become '010'.
            const QString sifra = sql::text(QStringLiteral("0%1").arg(n));
            if (y.probe().RowCount(y.qualified(QStringLiteral("zaposleni")),
                                   QStringLiteral("status=") + status + QStringLiteral(" and Sifra=") + sifra)
                > 0)
                continue;
            // `status` and `sifra` are finished literals already used in the question above, so
            // the row written is exactly the one that was looked for.
            y.exec(QStringLiteral("insert into zaposleni (Status,Sifra,SifraGla,Naziv) values (") + status + u',' + sifra
                   + u',' + sql::integer(n) + u',' + sql::text(QStringLiteral("PP OPJ-%1").arg(n)) + u')');
        }
    });
}

void step2513(StepScript& s)
{
    s.year([](YearScript& y) {
        // The code and the two ends of the period describe a payment and stay NULL for existing
        // ones; a payment need not have them.
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("strNepokr_Sifra"), kVarchar20Type, Guard::IfMissing);
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("datNepokr_PeriodOd"), QStringLiteral("date"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("datNepokr_PeriodDo"), QStringLiteral("date"),
                    Guard::IfMissing);
        // These two belong to the code lists in `zaposleni`, not to the payments, and are added in
        // the same step as the payment columns above.
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strNepokr_VrstaSifra"), kVarchar20Type, Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strGrad_Sifra"), kVarchar20Type, Guard::IfMissing);
    });
}

void step2514(StepScript& s)
{
    s.year([](YearScript& y) {
        // The two tables use different names for their payment code column: strSifraPlac_Sifra
        // here, strPlac_Sifra in `ulplacanja`.
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strSifraPlac_Sifra"), kVarchar20Type, Guard::IfMissing);
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("strPlac_Sifra"), kVarchar20Type, Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strUgVrste_BrUgovora"), QStringLiteral("varchar(100)"),
                    Guard::IfMissing);
    });
}

// --- 2.5.1.7 and 2.5.1.9: collective payment requests, Treasury forms ------------

const QString kZpzbirniKonfig = QStringLiteral(R"(CREATE TABLE `zpzbirni_konfig` (
  `Record` int(11) NOT NULL auto_increment,
  `strPrimalac_Sifra` varchar(20) default NULL,
  `curIznos` double(15,3) default NULL,
  `strEK_Sifra` varchar(20) default NULL,
  `strFK_Sifra` varchar(20) default NULL,
  `strIzF_Sifra` varchar(20) default NULL,
  `strModel` char(2) default NULL,
  `strPozivNaBroj` varchar(50) default NULL,
  `strBrDok` varchar(255) default NULL,
  `strPIF_Sifra` varchar(20) default NULL,
  `strPEK_Sifra` varchar(20) default NULL,
  `strSP_Sifra` varchar(20) default NULL,
  `strVrstaDok_Sifra` varchar(20) default NULL,
  `strPodvrstaDok` varchar(255) default NULL,
  `strSifPl_Sifra` varchar(20) default NULL,
  `intRB` int(11) default NULL,
  `strIK_Sifra` varchar(20) default NULL,
  `strSvrha` varchar(105) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// Holds one date for the commitment and one for the payment, with two separate record numbers.
// Each of them may be NULL, so a row can exist before either is known.
const QString kZpzbirniGla = QStringLiteral(R"(CREATE TABLE `zpzbirni_gla` (
  `Record` int(11) NOT NULL auto_increment,
  `datObaveza` date default NULL,
  `datPlacanje` date default NULL,
  `intRecFinP` int(11) default NULL,
  `intRecFinO` int(11) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// The recipient column is spelled strPrimaoc_Sifra here and strPrimalac_Sifra in
// `zpzbirni_konfig`; a statement that copies from one to the other has to use both spellings.
// RecGla has no foreign key, so the server does not remove lines together with their header.
const QString kZpzbirniStavke = QStringLiteral(R"(CREATE TABLE `zpzbirni_stavke` (
  `Record` int(11) NOT NULL auto_increment,
  `RecGla` int(11) default NULL,
  `strBrojZahtevaO` varchar(10) default NULL,
  `strBrojZahtevaP` varchar(10) default NULL,
  `strPrimaoc_Sifra` varchar(20) default NULL,
  `curIznos` double(15,3) default NULL,
  `strBrDok` varchar(255) default NULL,
  `intRB` int(11) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

void step2517(StepScript& s)
{
    s.year([](YearScript& y) {
        // The two lambdas only hold the work; nothing is asked or written until the branch below
        // calls them. Both kinds of database get the same tables and columns.
        auto tables = [&] {
            y.createTable(QStringLiteral("zpzbirni_konfig"), kZpzbirniKonfig, Guard::IfMissing);
            y.createTable(QStringLiteral("zpzbirni_gla"), kZpzbirniGla, Guard::IfMissing);
            y.createTable(QStringLiteral("zpzbirni_stavke"), kZpzbirniStavke, Guard::IfMissing);
        };
        auto columns = [&] {
            // intRecZbirni is a plain number without a foreign key, so it can be added before the
            // `zpzbirni` tables exist.
            for (const char* table : {"priloggla", "priloggla5"})
                y.addColumn(QLatin1String(table), QStringLiteral("intRecZbirni"), QStringLiteral("int(11)"),
                            Guard::IfMissing);
        };
        // The template receives the tables first, a firm-year database the
        // columns first.
        if (y.isTemplate()) {
            tables();
            columns();
        } else {
            // No statement of one group refers to the other, so both orders end in the same
            // structure.
            columns();
            tables();
        }
    });
}

// addCatalogColumn tells by its result whether the column was added. Only then is the flag set to
// 1, so a choice of 0 made in an installation that already has the column is kept when the step
// runs again.
void step2519(StepScript& s)
{
    // Both statements or neither.
    if (s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("blnObrasciTrezor"),
                           QStringLiteral("tinyint(1) default NULL"), Guard::IfMissing))
        s.catalog(QStringLiteral("update opcije set blnObrasciTrezor=1"));
    s.year([](YearScript& y) {
        // The column is spelled dattimDokument here, as in the request headers, but dattimDocument
        // in the log table of 2.5.0.0. It is a plain date here, while the headers keep date and
        // time.
        y.addColumn(QStringLiteral("export_obavezastavke"), QStringLiteral("dattimDokument"), QStringLiteral("date"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("export_obavezastavke"), QStringLiteral("dattimCreated"), QStringLiteral("date"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("export_obavezastavke"), QStringLiteral("blnHitno"), QStringLiteral("tinyint(1)"),
                    Guard::IfMissing);
    });
}

// --- 2.5.2.4 to 2.5.3.7 ------------------------------------------------------------

void step2524(StepScript& s)
{
    s.year([](YearScript& y) {
        // An amount with three decimals, the type used for amounts throughout these steps;
        // existing codes hold NULL.
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("curKRDod"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
    });
}

void step2526(StepScript& s)
{
    s.year([](YearScript& y) {
        // Debit and credit account are added as a pair, each with its own guard, so a table with
        // one of them gets the other.
        y.addColumn(QStringLiteral("kontazatv"), QStringLiteral("Konto3Dug"), kVarchar20Type, Guard::IfMissing);
        y.addColumn(QStringLiteral("kontazatv"), QStringLiteral("Konto3Potr"), kVarchar20Type, Guard::IfMissing);
    });
}

void step2531(StepScript& s)
{
    s.year([](YearScript& y) {
        // The description is added to the settings of collective requests and to `priloggla5` with
        // the same width, so a text fits in either.
        for (const char* table : {"zpzbirni_konfig", "priloggla5"})
            y.addColumn(QLatin1String(table), QStringLiteral("strOpis"), QStringLiteral("varchar(255)"), Guard::IfMissing);
    });
}

const QString kUnusedLeaveEK = QStringLiteral("411151");
const QString kUnusedLeaveOpis = QStringLiteral("Naknada štete zaposlenom za neiskorišceni godišnji odmor");

void step2535(StepScript& s)
{
    s.year([](YearScript& y) {
        // One width for the program code in every table of this step. A code copied from one line
        // to another would not fit if a single table were narrower.
        const QString program = QStringLiteral("varchar(12)");
        for (const char* table : {"prilogstavke1", "prilogstavke", "prilogstavke3", "prilogstavke4", "prilogstavke5",
                                  "prilogstavke6", "prilogstavke7", "prilogstavke8", "prilogstavke1temp",
                                  "prilogstavke2temp", "prilogstavke5temp", "zpzbirni_konfig", "finstavke",
                                  "ugovoristavke"})
            y.addColumn(QLatin1String(table), QStringLiteral("strProgram_Sifra"), program, Guard::IfMissing);
        y.addColumn(QStringLiteral("zaposleni"), QStringLiteral("strUgVrste_ProgramSifra"), program, Guard::IfMissing);
        for (const char* table : {"ulplacanja", "naknadestavke"})
            y.addColumn(QLatin1String(table), QStringLiteral("strProgram_Sifra"), program, Guard::IfMissing);
        writeSalaryTemplateLine(y, kUnusedLeaveEK, kUnusedLeaveOpis);
    });
}

void step2537(StepScript& s)
{
    s.year([](YearScript& y) {
        // The list serves the additions and the update further down, so each table that gets the
        // column is also filled.
        const char* tables[] = {"priloggla1", "priloggla",  "priloggla3",     "priloggla4",     "priloggla5",    "priloggla6",
                                "priloggla7", "priloggla8", "priloggla1temp", "priloggla2temp", "priloggla5temp"};
        for (const char* table : tables)
            y.addColumn(QLatin1String(table), QStringLiteral("strBrojZahtevaSuf"), QStringLiteral("varchar(6)"),
                        Guard::IfMissing);
        // The template gets the columns and the payroll line but no suffix. The return also keeps
        // it away from firmYear() below, which is read for firm-year databases only.
        if (y.isTemplate()) {
            writeSalaryTemplateLine(y, kUnusedLeaveEK, kUnusedLeaveOpis);
            return;
        }
        // Every request of a firm-year database carries the last two digits
        // of its year as the suffix of its number.
        const QString suffix = sql::text(QString::number(y.firmYear()->godina).right(2));
        // There is no condition, so existing requests get the suffix as well, and a suffix already
        // present is written over. The additions above must come first, as the column may be new.
        for (const char* table : tables)
            y.exec(QStringLiteral("UPDATE `") + QLatin1String(table) + QStringLiteral("` set strBrojZahtevaSuf=") + suffix);
    });
}

// --- 2.5.4.2 and 2.5.4.4 ---------------------------------------------------------

void step2542(StepScript& s)
{
    s.year([](YearScript& y) {
        // The template is left out of the column additions only; the payroll template after this
        // block is written for both kinds of database.
        if (!y.isTemplate()) {
            for (const char* table : {"naknadestavke", "ugovoristavke", "ulracuni", "ulavansi"}) {
                y.addColumn(QLatin1String(table), QStringLiteral("strPlacanje_Sifra"), QStringLiteral("VARCHAR(20)"),
                            Guard::IfMissing);
                y.addColumn(QLatin1String(table), QStringLiteral("strPlacanjeSvrha_Sifra"), QStringLiteral("VARCHAR(20)"),
                            Guard::IfMissing);
            }
        }
        // The kind bolPreko30Dana gets its lines from the shared function at the end, so the texts
        // and accounts are kept in one place.
        writePayrollTemplate(y, QStringLiteral("bolPreko30Dana"), SickLeaveTemplateLines(), TemplateLines::NewHeaderOnly);
    });
}

void step2544(StepScript& s)
{
    s.year([](YearScript& y) {
        // The three columns for `sifrarnici` are added one by one under their own guards, without
        // defaults, so existing codes hold NULL until they are filled in.
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("blnMV"), QStringLiteral("tinyint(1)"), Guard::IfMissing);
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("dblSestProsek"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("sifrarnici"), QStringLiteral("strRacunMV_Sifra"), kVarchar20Type, Guard::IfMissing);
        // Goes to the contract lines, not to the code list above; existing lines keep NULL and not
        // 0, which matters to sums that include it.
        y.addColumn(QStringLiteral("ugovoristavke"), QStringLiteral("dblOdbitak"), QStringLiteral("double(15,3)"),
                    Guard::IfMissing);
    });
}

} // namespace

// Appends the range in rising order of version. The order carries meaning: 2504 widens columns
// that 2500 adds, and 2519 extends a table that 2500 creates.
void addSteps2500to2544(std::vector<Step>& steps)
{
    steps.push_back({2500, step2500});
    steps.push_back({2502, step2502});
    steps.push_back({2504, step2504});
    steps.push_back({2506, step2506});
    steps.push_back({2510, step2510});
    steps.push_back({2511, step2511});
    steps.push_back({2512, step2512});
    steps.push_back({2513, step2513});
    steps.push_back({2514, step2514});
    // Runs the contract-kind step of 2511 a second time. Its columns are all guarded, so a
    // database that has them is left unchanged.
    steps.push_back({2515, step2511});
    steps.push_back({2517, step2517});
    steps.push_back({2519, step2519});
    steps.push_back({2524, step2524});
    steps.push_back({2526, step2526});
    steps.push_back({2531, step2531});
    steps.push_back({2535, step2535});
    steps.push_back({2537, step2537});
    steps.push_back({2542, step2542});
    steps.push_back({2544, step2544});
}

// Stands outside the unnamed namespace, unlike the steps, so other source files can use the same
// lines. The caller gets a reference to one list that lives until the program ends and must not
// change it.
const std::vector<PayrollTemplateLine>& SickLeaveTemplateLines()
{
    // The list is built at the first call and kept. Each line has an account, the kind of amount
    // posted to it and a description. Accounts 236311, 236411 and 236511 occur twice, once for the
    // contributions charged to employees and once for those charged to the employer, so a line is
    // known by account and kind together, not by account alone.
    static const std::vector<PayrollTemplateLine> lines = {
        {QStringLiteral("414121"), QStringLiteral("NETO"), QStringLiteral("Bolovanje preko 30 dana")},
        {QStringLiteral("236122"), QStringLiteral("NETONAKNADA"),
         QStringLiteral("Obaveze po osnovu neto naknada za bolovanje preko 30 dana")},
        {QStringLiteral("236211"), QStringLiteral("POREZ"),
         QStringLiteral("Obaveze po osnovu poreza na socijalnu pomoć zaposlenima")},
        {QStringLiteral("236311"), QStringLiteral("DOPRINOSINATERETZAPOSLENIH"),
         QStringLiteral(
             "Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje za socijalnu pomoć zaposlenima")},
        {QStringLiteral("236411"), QStringLiteral("DOPRINOSINATERETZAPOSLENIH"),
         QStringLiteral("Obaveze po osnovu doprinosa za zdravstveno osiguranje za socijalnu pomoć zaposlenima")},
        {QStringLiteral("236511"), QStringLiteral("DOPRINOSINATERETZAPOSLENIH"),
         QStringLiteral("Obaveze po osnovu doprinosa za slučaj nezaposlenosti za socijalnu pomoć zaposlenima")},
        {QStringLiteral("236311"), QStringLiteral("DOPRINOSINATERETPOSLODAVCA"),
         QStringLiteral(
             "Obaveze po osnovu doprinosa za penzijsko i invalidsko osiguranje za socijalnu pomoć zaposlenima")},
        {QStringLiteral("236411"), QStringLiteral("DOPRINOSINATERETPOSLODAVCA"),
         QStringLiteral("Obaveze po osnovu doprinosa za zdravstveno osiguranje za socijalnu pomoć zaposlenima")},
        {QStringLiteral("236511"), QStringLiteral("DOPRINOSINATERETPOSLODAVCA"),
         QStringLiteral("Obaveze po osnovu doprinosa za slučaj nezaposlenosti za socijalnu pomoć zaposlenima")},
    };
    return lines;
}

} // namespace schema
