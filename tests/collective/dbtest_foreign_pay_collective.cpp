// The collective foreign-currency pay of a month: the header's values, the
// data checks (constants, cost kinds, employees, rates) and the calculation
// written as one unit, with nothing written when a check finds anything, in
// both editions.

#include "collective/runs/ForeignPayCollective.h"
#include "payroll/ForeignPayWindow.h"
#include "payroll/ForeignPayYear.h"
#include "platform/db/SqlLiteral.h"

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::ForeignPayCollectiveInput;

// The fixture's constructor hands this name to its base class, so both fixtures here work on the
// same test database.
const QString kDb = u"brenvik_test_devzar_coll"_s;

// Fills activity and project together, which the standard edition accepts and the program-budget
// edition refuses, so a program-budget test has to clear one of them first. The kinds field keeps
// its default, under which a run writes the salary lines; an explicitly empty list is refused
// instead.
ForeignPayCollectiveInput fullInput()
{
    ForeignPayCollectiveInput in;
    // The month is a zero-based index: 5 stands for June and agrees with the date below. In the
    // same way 8 is printed as "09.2014." and 9 as "10.2014." in the cost tests.
    in.month = 5;
    in.date = QDate(2014, 6, 30);
    in.paymentDate = QDate(2014, 7, 10);
    in.param = u"12"_s;
    in.indirectUser = u"00001"_s;
    in.verifier = u"O1"_s;
    in.approver = u"O2"_s;
    in.source = u"01"_s;
    in.subSource = u"00"_s;
    in.paymentCode = u"240"_s;
    in.revenueAccount = u"791111"_s;
    in.program = u"0601"_s;
    in.functionalClass = u"133"_s;
    in.activity = u"0001"_s;
    in.project = u"P7"_s;
    return in;
}

// Each case spoils a complete input and compares the whole message, so both the wording and the
// order of the reported fields are fixed. Several defects are joined with a carriage return and
// line feed, and an accepted header gives an empty message.
TEST(ForeignPayCollectiveHeader, EveryMissingValueIsNamedAtOnceByEdition)
{
    using core::Edition;
    struct Case {
        Edition edition;
        // Runs on a fresh copy of the full input, so no case sees what another one changed.
        std::function<void(ForeignPayCollectiveInput&)> change;
        QString message;
    };
    // The position in this array matters: the loop treats index 5, the case with both activity and
    // project filled, differently from the other program-budget cases. A case inserted before it
    // shifts that index. The hint for the Param field follows both an empty value and a
    // non-numeric one such as "12a".
    const Case cases[] = {
        {Edition::ProgramBudget, [](ForeignPayCollectiveInput&) {}, QString()},
        {Edition::ProgramBudget, [](ForeignPayCollectiveInput& i) { i.month.reset(); i.param.clear(); },
         u"Nije popunjeno polje [Mesec].\r\nNije popunjeno polje [Param].\r\n"_s + payroll::kParamHint},
        {Edition::ProgramBudget, [](ForeignPayCollectiveInput& i) { i.paymentDate = {}; },
         u"Nije popunjeno polje [Datum isplate]."_s},
        {Edition::Standard, [](ForeignPayCollectiveInput& i) { i.paymentDate = {}; i.activity.clear(); }, QString()},
        {Edition::ProgramBudget, [](ForeignPayCollectiveInput& i) { i.param = u"12a"_s; },
         u"Polje [Param] mora biti broj.\r\n"_s + payroll::kParamHint},
        {Edition::ProgramBudget, [](ForeignPayCollectiveInput&) {},
         u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja"
         " prazna)"_s},
        {Edition::ProgramBudget, [](ForeignPayCollectiveInput& i) { i.activity.clear(); i.project.clear(); },
         u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja"
         " prazna)"_s},
        {Edition::Standard, [](ForeignPayCollectiveInput& i) { i.project.clear(); },
         u"Nije popunjeno polje [Šifra projekta]."_s},
        {Edition::Standard, [](ForeignPayCollectiveInput& i) { i.functionalClass.clear(); },
         u"Nije popunjeno polje [Šifra funkcionalne klasifikacije]."_s},
        {Edition::Standard, [](ForeignPayCollectiveInput& i) { i.revenueAccount.clear(); },
         u"Nije popunjeno polje [Konto klase 7]."_s},
        {Edition::Standard, [](ForeignPayCollectiveInput& i) {
             // Three values are cleared at once to show that the check goes on after the first
             // defect and reports them in a fixed order.
             i.verifier.clear();
             i.source.clear();
             i.paymentCode.clear();
         },
         u"Nije popunjeno polje [Overava].\r\nNije popunjeno polje [Šifra izvora finansiranja].\r\n"
         "Nije popunjeno polje [Šifra plaćanja]."_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Clearing the project comes before the case's own change, so a change starts from a
        // header that its edition accepts. Index 5 skips this and keeps both values, which is the
        // very defect it expects to see reported.
        ForeignPayCollectiveInput in = fullInput();
        // The program-budget edition takes an activity or a project, not both.
        if (cases[i].edition == Edition::ProgramBudget && i != 5)
            in.project.clear();
        cases[i].change(in);
        // Qt treats a null and an empty QString as equal, so the cases expecting QString() pass
        // whichever of the two the check returns. The index is printed because the cases have no
        // names.
        EXPECT_EQ(collective::ForeignPayCollectiveHeaderProblem(in, cases[i].edition), cases[i].message) << i;
    }
}

// Seeds the smallest set of linked records with which a salary run succeeds. Each test then breaks
// or extends these records by SQL, so a change to a seeded value shows up in the expected rows of
// several tests.
class ForeignPayCollective : public foreignpaytest::ForeignPayYear {
protected:
    ForeignPayCollective() : ForeignPayYear(kDb) {}

    void SetUp() override
    {
        // The base class has to be set up first, because the inserts below already use its
        // database connection.
        ForeignPayYear::SetUp();
        // The general constants are a single row without a code, while taxes and contributions are
        // rows with one. 007KDZ is left at 0 percent on purpose: the program-budget edition
        // accepts that and the standard edition reports it, so tests that need a successful
        // standard run raise the rate to 0.75 first.
        budzet.exec(u"insert into devplate_konst (strVrsta, Sifra, strNaziv, strKonto4, strKonto2, strSvrha, strJR_Sifra,"
                    " dblProcenat, dblBrutoCenaRada, dblNeoporeziviIznos, dblMRProcenat, strKonto1, strNBS_Sifra,"
                    " strNBC_PozivNaBroj) values"
                    " ('DevZarKonst', null, null, null, null, null, null, null, 3203.38, 6554, 0.4, '131211', 'NBS1',"
                    " '97-555'),"
                    " ('DevZarPorIDopr', '001KDZ', 'Porez', '411111', '231211', 'Uplata', 'JR1', 12, null, null, null,"
                    " null, null, null),"
                    " ('DevZarPorIDopr', '002KDZ', 'PIO z', '411111', '231311', 'Uplata', 'JR1', 11, null, null, null,"
                    " null, null, null),"
                    " ('DevZarPorIDopr', '007KDZ', 'Nez p', '412311', '234311', 'Uplata', 'JR1', 0, null, null, null,"
                    " null, null, null)"_s);
        // One table holds records of many sorts, told apart by Status, and the meaning of its
        // account columns depends on that sort. For the cost kind 001TDZ, konto2 is the class 4
        // account, but for the country AT, konto1 holds the currency code EUR1. The codes JR1,
        // NBS1, B1 and AT are what the constants and employees refer to.
        budzet.exec(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra, konto1, konto2,"
                    " dblDrzavaTroskovi) values"
                    " ('primaoc', 'JR1', 'Porez', '840-0000000711111-22', '254', '', null, 0),"
                    " ('Banke', 'NBS1', 'Narodna banka', '908-0000000000001-11', null, '', null, 0),"
                    " ('Banke', 'B1', 'Raiffeisen Wien', 'AT611904300234573201', null, '', null, 0),"
                    " ('devzar vrste', '001TDZ', 'Devizna zarada', null, null, '237111', '411115', 0),"
                    " ('Drzave', 'AT', 'Austrija', null, null, 'EUR1', null, 40)"_s);
        // The country's EUR1 leads to this row. Both codes reach the foreign order, EUR1 in
        // strValutaOznaka and EUR in strValutaSifra.
        budzet.exec(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, SrkNaziv) values ('Valute', 'EUR1', 'Evro',"
                    " 'EUR')"_s);
        // Two employees of the foreign payroll, one of the home payroll.
        budzet.exec(u"insert into zaposleni (Status, Sifra, Ime, Prezime, blnDevZar, strSifra_VrsteDKP, strSifra_Drzave,"
                    " dblKoef, dblKoefDev2, dblKoefDin, dblKurs, strResenjeMEPP, datResenjeMEPP, PocetakRadnogOdnosa,"
                    " Sifraradnomesto, SifraBanke) values"
                    " ('stalno zaposlen', 'Z1', 'Ana', 'Anic', 1, 'DKP1', 'AT', 8, 100, 10, 117.25, 'R-1', '2014-01-10',"
                    " '2014-06-01', 'RM1', 'B1'),"
                    " ('stalno zaposlen', 'Z2', 'Bora', 'Boric', 1, 'DKP1', 'AT', 8, 100, 10, 117.25, 'R-2',"
                    " '2014-01-10', '2014-06-01', 'RM1', 'B1'),"
                    " ('stalno zaposlen', 'Z3', 'Cana', 'Canic', 0, null, null, 0, 0, 0, 0, null, null, null, null,"
                    " null)"_s);
        context.year = 2014;
        // Comes back as strDK in the stored header and in the payment orders, where the tests
        // expect 54321.
        context.firm.directUser = u"54321"_s;
    }

    // Turns each result row into one string with its cells joined by a bar, so a whole query can
    // be compared with a list of literals. A NULL cell becomes an empty text, which is why queries
    // that must tell NULL from empty wrap the column in coalesce with a dash. Rows keep the order
    // of the query, so a query returning several needs an order by.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& r : budzet.query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Adds up the row counts of headers, lines and payment orders. Counts cannot be negative, so a
    // sum of 0 proves that all three tables are empty.
    int written() { return budzet.scalar(u"select (select count(*) from devzar_zagl) + (select count(*) from"
                                         " devzar_stavke) + (select count(*) from devzar_izv_virmani)"_s).toInt(); }

    /// The run's refusal, or none when it wrote.
    QString run(const ForeignPayCollectiveInput& in, core::Edition edition)
    {
        // Only runtime errors are turned into text. An exception of another type leaves this
        // method and fails the test instead of being taken for a refusal.
        try {
            collective::WriteForeignPayCollective(budzet, in, edition, context, u"Pera Peric"_s);
        } catch (const std::runtime_error& e) {
            // The messages contain letters such as Š, so the bytes have to be read as UTF-8 to
            // match the expected literals.
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Passed to every run and to the rebuilding of salary outputs. Its standardEdition flag is
    // separate from the edition argument of the run, so a test that switches editions sets both.
    payroll::ForeignPayOutputContext context;
};

TEST_F(ForeignPayCollective, TheDataChecksListEveryDefect)
{
    // The seeded data must be free of defects here, otherwise the longer list expected further
    // down would contain entries that the updates did not cause.
    EXPECT_EQ(collective::ForeignPayCollectiveDataProblems(budzet, core::Edition::ProgramBudget), QStringList())
        << "the unemployment contribution of the employer may stand at 0 %";
    EXPECT_EQ(collective::ForeignPayCollectiveDataProblems(budzet, core::Edition::Standard),
              QStringList{u"U 007KDZ Nez p nije popounjen procenat (Konstante (porezi i doprinosi))."_s});

    // One statement plants two defects in Z2: a zero coefficient and the bank code B9, for which
    // no bank record exists. The dangling code is reported in the same words as a bank without an
    // account number.
    budzet.exec(u"update zaposleni set dblKoef = 0, SifraBanke = 'B9' where Sifra = 'Z2'"_s);
    budzet.exec(u"update zaposleni set konto2 = '' where Sifra = '001TDZ'"_s);
    // One emptied country gives two entries, since the defect is reported for each foreign
    // employee linked to it.
    budzet.exec(u"update zaposleni set konto1 = '' where Sifra = 'AT'"_s);
    budzet.exec(u"update devplate_konst set strNBS_Sifra = null where strVrsta = 'DevZarKonst'"_s);
    // The list runs from the general constants through the cost kinds to the employees. Z3 is
    // absent from it although its coefficient is 0 too, because it belongs to the home payroll.
    EXPECT_EQ(collective::ForeignPayCollectiveDataProblems(budzet, core::Edition::ProgramBudget),
              (QStringList{u"U opštim konstantama nije popunjena šifra NBS"_s,
                           u"U 001TDZ Devizna zarada nije popunjen konto klase 4 (Popis vrsta troškova)."_s,
                           u"Kod zaposlenog Z1 Ana Anic vezana država nema popunjenu vrednost za valutu."_s,
                           u"Kod zaposlenog Z2 Bora Boric vezana država nema popunjenu vrednost za valutu."_s,
                           u"Zaposleni Z2 Bora Boric nema popunjenu vrednost za devizni koeficijent."_s,
                           u"Kod zaposlenog Z2 Bora Boric vezana banka nema popunjen račun."_s}));
}

TEST_F(ForeignPayCollective, ACalculationOfEveryForeignEmployeeIsWrittenWithItsOutputs)
{
    // Both editions run on the same database, so the order counts: the program-budget pass comes
    // first and succeeds with 007KDZ still at 0 percent, before the standard pass raises it.
    for (const core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        const bool pb = edition == core::Edition::ProgramBudget;
        ForeignPayCollectiveInput in = fullInput();
        if (pb)
            in.project.clear();
        // Keeps the output context in step with the edition that is passed to the run below.
        context.standardEdition = !pb;
        if (!pb) // this edition wants every rate
            budzet.exec(u"update devplate_konst set dblProcenat = 0.75 where Sifra = '007KDZ'"_s);
        // Empties what the previous pass wrote. Both passes expect calculation number 1 and the
        // same row counts, which rows left over from the first pass would spoil.
        budzet.exec(u"delete from devzar_zagl"_s);
        budzet.exec(u"delete from devzar_stavke"_s);
        budzet.exec(u"delete from devzar_izv_virmani"_s);
        budzet.exec(u"delete from devzar_izv_nalozi"_s);
        budzet.exec(u"delete from devzar_izv_70"_s);
        // An assertion that stops the test, as the comparisons below mean nothing when the run was
        // refused.
        ASSERT_EQ(run(in, edition), QString());
        // The editions keep different header values: program budget stores the payment date and
        // leaves strFK NULL, while standard stores strFK and leaves the payment date NULL. The
        // last cell adds three flags, and it would be empty instead of 0 if one of them were NULL.
        EXPECT_EQ(rows(u"select intBrojObracuna, datDatum, coalesce(datDatumIsplate, '-'), strParam, strIK,"
                       " coalesce(strFK, '-'), strOveravaSifra, strOdobravaSifra, intMesec, strDK, strPriprema,"
                       " blnZahtevi + blnKnjObr + blnKnjPlac from devzar_zagl"_s),
                  QStringList{pb ? u"1|2014-06-30|2014-07-10|12|00001|-|O1|O2|5|54321|Pera Peric|0"_s
                                 : u"1|2014-06-30|-|12|00001|133|O1|O2|5|54321|Pera Peric|0"_s});
        // Program-budget lines carry program, functional class and activity with an empty project;
        // standard lines carry the project and leave the other three NULL. Z3 gets no line in
        // either edition.
        EXPECT_EQ(rows(u"select strZap_Sifra, blnDevZar, dblNetoDev, strIzF, strPIF, strPEK, strSifraPlacanja, strKonto7,"
                       " coalesce(strProgram_Sifra, '-'), coalesce(strFK, '-'), coalesce(strPASifra, '-'), strSP"
                       " from devzar_stavke order by strZap_Sifra"_s),
                  (pb ? QStringList{u"Z1|1|1120|01|00|00|240|791111|0601|133|0001|"_s,
                                    u"Z2|1|1120|01|00|00|240|791111|0601|133|0001|"_s}
                      : QStringList{u"Z1|1|1120|01|00|00|240|791111|-|-|-|P7"_s,
                                    u"Z2|1|1120|01|00|00|240|791111|-|-|-|P7"_s}));
        // For two employees this makes 1 foreign order, 8 payment orders and 16 postings per line.
        // The numbers are equal in both editions, so a contribution at 0 percent does not reduce
        // the number of rows.
        EXPECT_EQ(rows(u"select (select count(*) from devzar_izv_70), (select count(*) from devzar_izv_virmani),"
                       " (select count(*) from devzar_izv_nalozi)"_s),
                  QStringList{u"2|16|32"_s})
            << "each line's outputs once";
    }
}

// The cases share one database and their updates pile up, which also reveals the order of the
// checks. In the third case the rate of Z2 is still 0, yet the general data message comes out, so
// the data checks go before the rate check.
TEST_F(ForeignPayCollective, ARefusedRunWritesNothing)
{
    struct Case {
        const char* setUp;
        core::Edition edition;
        QString firstLine;
    };
    const Case cases[] = {
        {"", core::Edition::Standard,
         u"Neke vrednosti u opštim konstantama, konstantama poreza i doprinosa ili vrednosti kod zaposlenog nisu"
         " pravilno popunjene."_s},
        {"update zaposleni set dblKurs = 0 where Sifra = 'Z2'", core::Edition::ProgramBudget,
         u"Neke vrednosti u popisu zaposlenih nisu popunjene (Kurs)."_s},
        {"update zaposleni set strResenjeMEPP = '' where Sifra = 'Z1'", core::Edition::ProgramBudget,
         u"Neke vrednosti u opštim konstantama, konstantama poreza i doprinosa ili vrednosti kod zaposlenog nisu"
         " pravilno popunjene."_s},
    };
    for (const Case& c : cases) {
        // An empty statement means that the seeded data is used as it stands; the first case
        // relies on 007KDZ at 0 percent being refused by the standard edition.
        if (*c.setUp)
            budzet.exec(QString::fromLatin1(c.setUp));
        ForeignPayCollectiveInput in = fullInput();
        if (c.edition == core::Edition::ProgramBudget)
            in.project.clear();
        // Only the heading is compared, because the lines after it name the single defects, which
        // have a test of their own.
        EXPECT_EQ(run(in, c.edition).split(u"\r\n"_s).value(0), c.firstLine) << c.setUp;
        EXPECT_EQ(written(), 0) << c.setUp;
    }
    // The data is still broken from the cases above, but only the missing project is reported. The
    // header is therefore checked before the database is.
    ForeignPayCollectiveInput noProject = fullInput();
    noProject.project.clear();
    EXPECT_EQ(run(noProject, core::Edition::Standard), u"Nije popunjeno polje [Šifra projekta]."_s);
    EXPECT_EQ(written(), 0);
}

/// The collective run with cost kinds other than the net salary: rent
/// ("250") of both employees, an allowance ("000A") of one, and what each
/// writes, alone and beside the salary.
class ForeignPayCollectiveCosts : public ForeignPayCollective {
protected:
    void SetUp() override
    {
        // Has to come first: the cost rows below belong to employees that the parent fixture
        // inserts.
        ForeignPayCollective::SetUp();
        // As with the salary kind, konto1 and konto2 are the two accounts of a cost, and they
        // return as strEK2 and strEK4 in its orders. DKP1 is the code both foreign employees
        // carry, and its name opens strUKorist in the foreign orders.
        budzet.exec(u"insert into zaposleni (Status, Sifra, Naziv, konto1, konto2) values"
                    " ('devzar vrste', '250', 'Zakup stana', '237211', '422111'),"
                    " ('devzar vrste', '000A', 'Dodatak', '237311', '411911'),"
                    " ('Vrste DKP', 'DKP1', 'Ambasada Bec', '', null)"_s);
        // Each cost has a rate of its own, different from the 117.25 kept with the employee, so
        // the expected dinar amounts show which rate was used. The row of Z3 is there to be
        // ignored.
        budzet.exec(u"insert into devzar_obr_vrstetr (strVrstaTr_Sifra, strZap_Sifra, dblIznos, dblKurs, strValuta)"
                    " values ('250', 'Z1', 250, 118.2, 'EUR'), ('250', 'Z2', 120, 117.5, 'EUR'),"
                    " ('000A', 'Z2', 10.25, 117.253, 'EUR'), ('250', 'Z3', 99, 1, 'EUR')"_s);
        // These values are copied unchanged into the foreign orders, where the cost test looks for
        // them.
        budzet.exec(u"insert into devzar_nalzapl_konf (strNalogodavac, strNaziv, strMaticniBroj, strVrstaBroj1,"
                    " strVrstaBroj2, strBankaNaziv, strBankaMaticniBroj) values ('Ministarstvo', 'Beograd', '07001',"
                    " '70', '1', 'Narodna banka', '111')"_s);
    }

    // The programBudget flag only decides whether the project is cleared. It must agree with the
    // edition given to the run, or the header check refuses the input.
    ForeignPayCollectiveInput costInput(const QStringList& kinds, int month = 9, bool programBudget = true)
    {
        ForeignPayCollectiveInput in = fullInput();
        if (programBudget)
            in.project.clear();
        in.kinds = kinds;
        in.month = month;
        return in;
    }

    /// Per calculation number: its lines (employee and whether calculated)
    /// and the count of its cost rows, salary orders and cost orders.
    QStringList calculations()
    {
        // A result such as "1|Z1:1,Z2:1|2|16|2" reads: calculation 1, two calculated lines, 2 cost
        // rows, 16 salary orders and 2 cost orders. A calculation without lines would show an
        // empty second cell, since group_concat then gives NULL.
        return rows(u"select g.intBrojObracuna,"
                    " (select group_concat(concat(s.strZap_Sifra, ':', s.blnDevZar) order by s.Record) from devzar_stavke s"
                    "   where s.RecGla = g.Record),"
                    " (select count(*) from devzar_vrstetr v where v.RecGla = g.Record),"
                    " (select count(*) from devzar_izv_virmani o where o.RecGla = g.Record and o.strVrsteTr_Sifra = '001TDZ'),"
                    " (select count(*) from devzar_izv_virmani o where o.RecGla = g.Record and o.strVrsteTr_Sifra <> '001TDZ')"
                    " from devzar_zagl g order by g.intBrojObracuna"_s);
    }
};

TEST_F(ForeignPayCollectiveCosts, ACostKindBesideTheSalaryWritesItsOrdersPostingsAndForeignOrders)
{
    ASSERT_EQ(run(costInput({u"001TDZ"_s, u"250"_s}), core::Edition::ProgramBudget), QString());
    // One calculation: both salary lines and the rent of the two employees of
    // the payroll (Z3 is not on it).
    EXPECT_EQ(calculations(), QStringList{u"1|Z1:1,Z2:1|2|16|2"_s});
    EXPECT_EQ(rows(u"select strZap_Sifra, dblIznos, dblKurs, strValuta from devzar_vrstetr order by Record"_s),
              (QStringList{u"Z1|250|118.2|EUR"_s, u"Z2|120|117.5|EUR"_s}));
    // The amount is in dinars at the cost's own rate: 250 × 118.2 = 29550 and 120 × 117.5 = 14100.
    // Account and reference come from NBS1 and the general constants, and strBrDok is the decision
    // number of the employee.
    EXPECT_EQ(rows(u"select curIznos, strParam, strDK, strFK, datDatumObr, strIzF, strKonto7, strIK, strPIF, strPEK,"
                   " strSP, strMesec, strRacun, strEK4, strEK2, strNaziv, strModel, strProzivNaBroj, strSvrha,"
                   " strSifraPlacanja, strPrimaoc_Sifra, blnPorIDopr, strBrDok, strProgram_Sifra, strPASifra"
                   " from devzar_izv_virmani where strVrsteTr_Sifra = '250' order by Record"_s),
              (QStringList{u"29550|12|54321|133|2014-06-30|01|791111|00001|00|00||10.2014.|908-0000000000001-11|422111|"
                           "237211|Zakup stana|97|97-555|Uplata Zakup stana|240|NBS1|0|R-1|0601|0001"_s,
                           u"14100|12|54321|133|2014-06-30|01|791111|00001|00|00||10.2014.|908-0000000000001-11|422111|"
                           "237211|Zakup stana|97|97-555|Uplata Zakup stana|240|NBS1|0|R-2|0601|0001"_s}));
    // Every order has two postings of the same amount on opposite sides, so they balance. Only the
    // one on 237211 names the employee, the description and the matching accounts.
    EXPECT_EQ(rows(u"select strEK, curDug, curPotr, coalesce(strAnalitika, '-'), coalesce(strOpis, '-'),"
                   " coalesce(strEK4, '-'), coalesce(strEK7, '-'), strPEK, blnPorIDopr from devzar_izv_nalozi"
                   " where strVrsteTr_Sifra = '250' order by Record"_s),
              (QStringList{u"237211|0|29550|Z1|Zakup stana|422111|791111|00|0"_s, u"422111|29550|0|-|-|-|-|00|0"_s,
                           u"237211|0|14100|Z2|Zakup stana|422111|791111|00|0"_s, u"422111|14100|0|-|-|-|-|00|0"_s}));
    // The foreign order keeps the amount in the foreign currency, 250 and not 29550. strUKorist
    // joins the name of DKP1 with the account number of the employee's bank.
    EXPECT_EQ(rows(u"select strNalogodavac, strVrstaBroj1, strVrstaBroj2, strBankaNaziv, strUKorist, strKod,"
                   " strValutaOznaka, curIznosUk, strValutaSifra, strOpisTransakcije1, curIznos1, curIznos2,"
                   " blnPorIDopr from devzar_izv_70 where strVrsteTr_Sifra = '250' order by Record"_s),
              (QStringList{u"Ministarstvo|70|1|Narodna banka|Ambasada Bec, AT611904300234573201|Raiffeisen Wien|EUR1|"
                           "250|EUR|Zakup stana|250|0|0"_s,
                           u"Ministarstvo|70|1|Narodna banka|Ambasada Bec, AT611904300234573201|Raiffeisen Wien|EUR1|"
                           "120|EUR|Zakup stana|120|0|0"_s}));

    // A line posted again rebuilds the salary's outputs and keeps the rent's.
    payroll::ForeignPayOutputContext again = context;
    // The calculation is found by the Record of its header; the check above has shown that there
    // is just one, so the query needs no condition.
    payroll::RebuildForeignPaySalaryOutputs(budzet, budzet.scalar(u"select Record from devzar_zagl"_s).toLongLong(),
                                            again);
    // Salary orders that were added instead of replaced would make 32 here, and a rebuild clearing
    // the whole calculation would leave 0 cost orders.
    EXPECT_EQ(calculations(), QStringList{u"1|Z1:1,Z2:1|2|16|2"_s});
}

TEST_F(ForeignPayCollectiveCosts, KindsWithoutTheSalaryBeforeItHaveCalculationsOfTheirOwn)
{
    // "000A" sorts before the salary: its own calculation with one
    // uncalculated line; the rent joins the salary's calculation.
    ASSERT_EQ(run(costInput({u"250"_s, u"001TDZ"_s, u"000A"_s}), core::Edition::ProgramBudget), QString());
    // The kinds were given in another order, so the numbering follows their codes and not the
    // input. The single line of calculation 1 belongs to Z1 although the allowance is paid to Z2:
    // without the salary, the line does not tell whose cost it is.
    EXPECT_EQ(calculations(), (QStringList{u"1|Z1:0|1|0|1"_s, u"2|Z1:1,Z2:1|2|16|2"_s}));
    // 10,25 at 117,253 is 1 201,84325 dinars: rounded to cents once.
    EXPECT_EQ(rows(u"select o.curIznos, n.curPotr, f.curIznosUk from devzar_izv_virmani o join devzar_izv_nalozi n"
                   " on n.RecGla = o.RecGla and n.strVrsteTr_Sifra = o.strVrsteTr_Sifra and n.curPotr <> 0"
                   " join devzar_izv_70 f on f.RecGla = o.RecGla and f.strVrsteTr_Sifra = o.strVrsteTr_Sifra"
                   " where o.strVrsteTr_Sifra = '000A'"_s),
              QStringList{u"1201.84|1201.84|10.25"_s});

    // Two kinds alone: a calculation each; month index 8 is "09".
    for (const char* table : {"devzar_zagl", "devzar_stavke", "devzar_vrstetr", "devzar_izv_virmani",
                              "devzar_izv_nalozi", "devzar_izv_70"})
        budzet.exec(u"delete from "_s + QLatin1StringView(table));
    budzet.exec(u"update devplate_konst set dblProcenat = 0.75 where Sifra = '007KDZ'"_s); // this edition wants every rate
    // Month, project and edition all change together here: index 8, the project kept, and the
    // standard edition.
    ASSERT_EQ(run(costInput({u"250"_s, u"000A"_s}, 8, false), core::Edition::Standard), QString());
    // Again 000A comes first, with one cost, and 250 second, with two. Neither calculation has a
    // salary order, and each has one uncalculated line.
    EXPECT_EQ(calculations(), (QStringList{u"1|Z1:0|1|0|1"_s, u"2|Z1:0|2|0|2"_s}));
    // The distinct query returns one row only if all orders of both calculations agree in month
    // and classification.
    EXPECT_EQ(rows(u"select distinct strMesec, strFK, strSP, coalesce(strProgram_Sifra, '-'), coalesce(strPASifra, '-')"
                   " from devzar_izv_virmani"_s),
              QStringList{u"09.2014.|133|P7|-|-"_s})
        << "the standard edition's classification is the header's";
    EXPECT_EQ(rows(u"select distinct strFK, coalesce(strProgram_Sifra, '-') from devzar_izv_nalozi"_s),
              QStringList{u"133|-"_s});
}

// The broken kind is combined with one that could be written, so a check made kind by kind would
// leave rows behind. The updates pile up over the cases, and each statement therefore also repairs
// what the one before it broke where that would interfere.
TEST_F(ForeignPayCollectiveCosts, EveryCheckRunsBeforeAnyKindIsWritten)
{
    struct Case {
        // May hold several statements separated by semicolons, which the loop runs one at a time.
        const char* setUp;
        QStringList kinds;
        QString message;
        // The lines of the refusal from the third one on; the loop does not compare the second
        // line.
        QStringList tableRows;
    };
    // A zero amount and a NULL rate both count as not filled in. The second case restores the
    // amount of both costs of Z2, and its defects come out by kind code, 000A before 250. In the
    // last case the rate of Z1 is still 0, but the empty selection is reported first.
    const Case cases[] = {
        {"update devzar_obr_vrstetr set dblIznos = 0 where strZap_Sifra = 'Z2' and strVrstaTr_Sifra = '250'",
         {u"250"_s, u"000A"_s},
         u"Neke vrednosti u administraciji troškova nisu popunjeni."_s,
         {u"Zaposleni Z2 Boric Bora za trošak Zakup stana nema popunjenu vrednost Iznos."_s}},
        {"update devzar_obr_vrstetr set dblIznos = 120, dblKurs = null where strZap_Sifra = 'Z2'",
         {u"250"_s, u"000A"_s},
         u"Neke vrednosti u administraciji troškova nisu popunjeni."_s,
         {u"Zaposleni Z2 Boric Bora za trošak Dodatak nema popunjenu vrednost Kurs."_s,
          u"Zaposleni Z2 Boric Bora za trošak Zakup stana nema popunjenu vrednost Kurs."_s}},
        // An employee without a rate stops the kind sorted before the salary too.
        {"update devzar_obr_vrstetr set dblKurs = 117; update zaposleni set dblKurs = 0 where Sifra = 'Z1'",
         {u"000A"_s, u"001TDZ"_s},
         u"Neke vrednosti u popisu zaposlenih nisu popunjene (Kurs)."_s,
         {u"Zaposleni Anic Ana nema popunjen kurs."_s}},
        {"", {}, u"Nije izabrana nijedna vrsta obračuna. Ništa nije urađeno."_s, {}},
    };
    for (const Case& c : cases) {
        for (const QString& statement : QString::fromLatin1(c.setUp).split(u';', Qt::SkipEmptyParts))
            budzet.exec(statement);
        // A run that wrote gives an empty text, which splits into one empty entry. The comparisons
        // below then fail with a readable difference.
        const QStringList refusal = run(costInput(c.kinds), core::Edition::ProgramBudget).split(u"\r\n"_s);
        EXPECT_EQ(refusal.value(0), c.message) << c.setUp;
        EXPECT_EQ(refusal.mid(2), c.tableRows) << c.setUp;
        // Cost rows are counted separately because written() leaves that table out.
        EXPECT_EQ(written() + budzet.scalar(u"select count(*) from devzar_vrstetr"_s).toInt(), 0) << c.setUp;
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
