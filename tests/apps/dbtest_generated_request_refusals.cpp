// Every request generator side by side: contracts, collective runs,
// commuting, advances, closings, final calculations, scholarships and
// foreign pay each refuse a request that would lack its recipient, the
// recipient's account or (where income tax is paid by municipality) the
// municipality, with one message naming the gap, before anything is
// written; mended, the same source gets its requests.

#include "collective/runs/CollectiveRunRequests.h"
#include "compensations/ClosingCalculationRequests.h"
#include "compensations/ClosingPostings.h"
#include "compensations/CompensationRequests.h"
#include "compensations/FinalCalculation.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ContractRequestGeneration.h"
#include "payroll/ForeignPayRequests.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipRequests.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Each test source is a set of rows in the year database, and one table pairs the generators with
// the SQL that breaks and mends those rows. SetUp lays down the people, accounts, quotas and
// constants that the sources share, and the fixture's helpers add the sources themselves. The test
// then takes one generator at a time through its gaps and lets it succeed once. The generators
// work on the same rows in turn, so each gap has to be mended before the next step runs. The
// edition set here goes both to the budget checks and to the generators that take one as an
// argument.
constexpr auto kEdition = core::Edition::ProgramBudget;

// The helpers only insert source rows and never call a generator. The record numbers 9, 10 and 11
// are fixed inside them and repeated in the generator table and its mark queries, so a change in
// one place needs the same change in the other.
class GeneratedRequestRefusals : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so without this
        // check the inserts below would still run on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza=1000000"_s);
        inYear(u"insert into konta (Konto, SaPO) values ('422111', 1), ('423591', 0), ('472711', 1)"_s);
        // The quotas sit on the first three digits of the accounts inserted above: 422111 draws on
        // 422, 423591 on 423 and 472711 on 472. Both March and April are filled because the
        // contract calculations are dated in March and the compensations in April. Foreign pay
        // needs July and brings its own quota row in foreignPay().
        inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m3, m3TK, m4, m4TK) values "
               "('422', '', '', '', '', 1e9, 1e9, 1e9, 1e9), ('423', '', '', '', '', 1e9, 1e9, 1e9, 1e9), "
               "('472', '', '', '', '', 1e9, 1e9, 1e9, 1e9)"_s);
        inYear(u"insert into knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values ('001X3', 2, '', '237111'), "
               "('001X3', 3, '', '237511'), ('001X3', 4, '', '237411'), ('001X3', 5, '', '237611')"_s);
        // One tax recipient for everyone: the compensations' month, the
        // contracts' and the scholarships' constants, the collective run's
        // configuration.
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, Racun1, Racun2, Racun3, Racun5, Racun6, "
               "curKRDod, StipendijePD) values ('Konstante', 'naknade', 4, 'PR01', 'REF2', 'REF3', 'B5', 'B6', 0, 20)"_s);
        // Racun1 and Racun9 both name PR01 but are emptied separately: the contracts' gap clears
        // Racun1 and the scholarships' gap clears Racun9. The row is told apart from the
        // compensations' one by its Konstante value, which the update statements use as their
        // condition.
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, Racun1, Racun7, Racun9, blnMV, strRacunMV_Sifra, "
               "strRacunMV2_Sifra, strPNBMobilni) values ('Konstante', 'autor', 'PR01', 'PR01', 'PR01', 0, 'MV01', "
               "'MV02', '97-555')"_s);
        // Only the author A1 refers to this row, through SifraStatusPIO '01'.
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, racun7, racun1) values "
               "('Status PIO', '01', 'Zaposleni', 'PIO1', '840-701-1')"_s);
        // One table holds recipients, municipalities, banks, people and compensation categories,
        // told apart by Status. E1 points to municipality 070 and bank B1, S1 to 070 and bank
        // 160ST. The gaps below update rows by Sifra alone, so a code must not be used again under
        // a second Status, or one gap would break two rows. S1 has no account of its own, which is
        // why the scholarship gap concerns the bank's account.
        inYear(u"insert into zaposleni (Status, Sifra, Kategorija, Ime, Imeoca, Prezime, Naziv, SifraOpstine, "
               "SifraBanke, ZiroRacun, Tekuciracun, Partija, JMBG, SifraStatusPIO, strSifraPlac_Sifra, m1, Konto1) "
               "values "
               "('primaoc', 'PR01', NULL, NULL, NULL, NULL, 'Poreska uprava', NULL, NULL, '840-1-11', NULL, NULL, "
               "NULL, NULL, '253', NULL, ''), "
               "('Opstine', '070', NULL, NULL, NULL, NULL, 'Zvezdara', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL, NULL, ''), "
               "('Banke', 'B1', NULL, NULL, NULL, NULL, 'Banka', NULL, NULL, '160-1', NULL, NULL, NULL, NULL, NULL, "
               "NULL, ''), "
               "('banke', '160ST', NULL, NULL, NULL, NULL, 'Banka stipendista', NULL, NULL, '160-9-99', NULL, NULL, NULL, "
               "NULL, NULL, NULL, ''), "
               "('stalno zaposlen', 'E1', NULL, 'Ana', 'Jovan', 'Anic', NULL, '070', 'B1', NULL, '160-11', 'P-11', "
               "NULL, NULL, NULL, NULL, ''), "
               "('NaknadeKategorije', '02NK', NULL, NULL, NULL, NULL, 'Dnevnica', NULL, NULL, NULL, NULL, NULL, NULL, "
               "NULL, NULL, 6000, '422111'), "
               "('NaknadeKategorije', '05NK', NULL, NULL, NULL, NULL, 'Automobil', NULL, NULL, NULL, NULL, NULL, "
               "NULL, NULL, NULL, 5000, '422111'), "
               "('autor', 'A1', NULL, 'Bora', NULL, 'Boric', NULL, '070', NULL, NULL, '160-2-2', 'P2', "
               "'0202990710002', '01', NULL, NULL, ''), "
               "('stipendista', 'S1', 'ucenik', 'Cana', NULL, 'Canic', NULL, '070', '160ST', NULL, NULL, NULL, NULL, "
               "NULL, NULL, NULL, '')"_s);
        // P01 is the configuration that calculation 31 names as its sub-kind. Its strRacunPorez is
        // the tax recipient that the collective run's first gap clears, and its Naziv 'Honorari'
        // is the word quoted in that refusal, so renaming it changes the expected message.
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, dblStopaPorez, dblStopaPIOZap, "
               "dblStopaZdrZap, dblStopaNezapZap, dblStopaPIOPosl, dblStopaZdrPosl, dblStopaNezapPosl, dblNajvisaOsn, "
               "blnPlateMereVlade, strUgVrste_IKSifra, strUgVrste_OveravaSifra, strUgVrste_OdobravaSifra, "
               "strUgVrste_EKSifra, strUgVrste_PEKSifra, strUgVrste_IzFSifra, strUgVrste_PIFSifra, "
               "strUgVrste_EK7Sifra, strUgVrste_SifPlSifra, strUgVrste_SvrhaPlSifra, strUgVrste_FKSifra, "
               "strPASifra, strUgVrste_BrUgovora, strRacunPorez, strKontoPorez, strKontoPIOZap, strKontoZdrZap, "
               "strKontoNezapZap, strKontoPIOPosl, strKontoZdrPosl, strKontoNezapPosl, strKontoNeto) values "
               "('PlateKonf', 'P01', 1, 'Honorari', 10, 14, 5.15, 0.75, 11, 5.15, 0.75, 200000, 0, 'IK1', 'OV', "
               "'OD', '423591', '', '01', '', '791111', '240', '', '', '', 'B-1', 'PR01', '237411', '237511', "
               "'237611', '237711', '237512', '237612', '237712', '237311')"_s);
        // foreignPay() adds a second row with the same strVrsta, which carries the bank's code.
        // The gap on that code updates the table without a condition, so it changes both rows.
        inYear(u"insert into devplate_konst (strVrsta, dblProvizija, strKonto1) values ('DevZarKonst', 0, '131211')"_s);
        // The fixture keeps only the address of the workstation that login() returns by reference
        // and does not own it. The double dereference in the calls goes through the workstation to
        // the object the generators work on.
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        requests::SetBudgetEdition(**w, kEdition);
        contracts::CreateContractDatasets(**w, kEdition);
    }

    /// The commuting calculation 10: Ana's net 2 800,00 and tax 200,00.
    void commuting()
    {
        // The payment date and mesec both fall in April, the month of the 'naknade' constants, and
        // the refusal for a missing recipient quotes it as [4].
        inYear(u"insert into naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate, mesec, IK, FK, Overava, Odobrava) "
               "values (10, 7, 'prevoz', '2024-04-09', 4, '00001', '', 'V1', 'O1')"_s);
        // RecGla 10 ties the line to the header above. Net and tax are stored as finished figures,
        // so no calculation step has to run before the generator.
        inYear(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
               "Brojugovora, Konto, PEK, IzF, PIF, SP, KontoPlac, strProgram_Sifra, FK, strPASifra, Neto, "
               "PorezDohodak) values (10, 'E1', 'prevoz', 1, 7, 'U-1', '422111', '', '01', '', '', '121', '', '', "
               "'', 2800, 200)"_s);
    }

    /// An item of Ana's of `kind` number `number` with one cost line;
    /// answers its Record.
    qint64 item(const char* kind, int number, double amount, double quantity, double advance, const char* category)
    {
        // The arguments fill the placeholders in the order kind, number, advance, quantity, which
        // is not the order of the parameters. The number is used twice: 12 gives BrojObracuna 12
        // and contract 'D-12'. Numbers go in with Qt's default format of six significant digits,
        // so 9000 stays exact but 1234567 would be rounded. No header is inserted for RecGla 1, as
        // the generators for these items are given the item's own Record.
        inYear(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
               "Brojugovora, DatumIsplate, DatumDokumenta, DatumObracuna, mesec, mesecObr, IK, FK, Overava, Odobrava, "
               "Konto, PEK, IzF, PIF, SP, KontoPlac, strPlacanje_Sifra, Akontacija, KursnaRazlikaAkont, Kolicina) "
               "values (1, 'E1', '%1', 1, %2, 'D-%2', '2024-04-20', '2024-04-02', '2024-04-20', 4, 4, '00001', '', "
               "'V1', 'O1', '422111', '', '01', '', '', '121', '244', %3, 0, %4)"_s.arg(QString::fromLatin1(kind))
                   .arg(number)
                   .arg(advance)
                   .arg(quantity));
        // The insert leaves Record to the database, so the highest one is read back. This holds as
        // long as numbers grow and nothing else inserts into the table in between.
        const qint64 record = count(u"select max(Record) from Kor1God2024.naknadestavke"_s);
        // Here RecGla is the item's Record, not a header's. Quantity and advance are written both
        // on the item and on this line and have to agree. The trip 12 gets amount 0, quantity 1
        // and advance 9000; the car item 21 gets amount 30, quantity 300 and advance 0.
        inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont, "
               "Kurs1Zatv, Kurs2Zatv, Kurs1Akont, Kurs2Akont) values (%1, '%2', %3, %4, %5, 1, 1, 1, 1, 1)"_s
                   .arg(record)
                   .arg(QString::fromLatin1(category))
                   .arg(amount)
                   .arg(quantity)
                   .arg(advance));
        return record;
    }

    /// The calculated business trip 11 of Ana's, closed as a whole: net
    /// 1 000,00 and tax 100,00.
    void finalCalculation()
    {
        // obr is set to 1 so that the trip counts as already calculated, while RecFinZatv is left
        // out and its mark query therefore reads 0 until requests are written.
        inYear(u"insert into naknadegla (Record, Vrsta, BrojObracuna, mesec, DatumIsplate, FK, IK, obr) values "
               "(11, 'put', 9, 4, '2024-04-05', '', '00001', 1)"_s);
        // This line is also of kind 'put', like the advance item 12. That is why the advance's
        // mark query filters on BrojObracuna=12 as well: without it the query would return two
        // rows and never equal a single mark.
        inYear(u"insert into naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, BrojDokumenta, Brojugovora, Neto, "
               "NetoAkont, PorezDohodak, Konto, PEK, IzF, PIF, SP, KontoPlac) values (11, 'put', 'E1', 1, 'U-1', 1000, "
               "0, 100, '422111', '', '01', '', '', '121')"_s);
    }

    /// A contract calculation `record` of `kind` (sub-kind `subKind`) with
    /// one line of `person`.
    void calculation(qint64 record, const char* kind, const char* subKind, const char* person, double net,
                     double tax, double pension, double fund, const char* account)
    {
        // The record doubles as the calculation number. The sub-kind is stored only in this
        // header; the line below repeats just the kind.
        inYear(u"insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, SifraVrstaUgovora, mesec, DatumIsplate, "
               "dtDatumPlacanja, IK, FK, odobrava, overava) values (%1, %1, '%2', '%3', 3, '2024-03-10', "
               "'2024-03-15', '00001', '', 'O1', 'V1')"_s.arg(record)
                   .arg(QString::fromLatin1(kind), QString::fromLatin1(subKind)));
        // After the record, kind and person fill %2 and %3 in one call, so text inside one of them
        // cannot be taken for a placeholder of the other. For record 30 this gives contract 'U-A1'
        // with net 1000, tax 100, pension 250 and fund 50 on account 423591.
        inYear(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Brojugovora, Neto, "
               "PorezDohodak, DoprinosPIO, PorezFondZarada, Konto, PEK, IzF, PIF, SP, KontoPlac, strPlacanje_Sifra, "
               "NetoProc, strEvidRacSifra) values (%1, %1, '%2', '%3', 'U-%3', %4, %5, %6, %7, '%8', '', '01', '', "
               "'', '791111', '240', 100, 'E1')"_s.arg(record)
                   .arg(QString::fromLatin1(kind), QString::fromLatin1(person))
                   .arg(net)
                   .arg(tax)
                   .arg(pension)
                   .arg(fund)
                   .arg(QString::fromLatin1(account)));
    }

    /// The foreign-pay calculation 9 with one net order of 1 000,00, paid
    /// to the bank NBS1 of the general constants.
    void foreignPay()
    {
        inYear(u"insert into devplate_konst (strVrsta, strNBS_Sifra, strNBC_PozivNaBroj) values ('DevZarKonst', 'NBS1',"
               " '97-555')"_s);
        // The same account number stands in the order below. The account gap clears it only here,
        // so the expected refusal depends on the bank's own row and not on the copy in the order.
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun) values ('Banke', 'NBS1', 'Narodna banka',"
               " '908-1-11')"_s);
        // The calculation names three different months: May in intMesec, June in its date and July
        // in its payment date. The quota below is for July, so it follows the payment date.
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, intMesec, "
               "strOdobravaSifra, strOveravaSifra, blnZahtevi) values (9, 3, '2024-06-30', '2024-07-15', 5, 'O1', "
               "'V1', 0)"_s);
        inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strDK, strFK, "
               "strEK4, strEK2, strIzF, strRacun, strModel, strProzivNaBroj, strSifraPlacanja, strPrimaoc_Sifra, strIK, "
               "strPIF, strPEK, strSP, strKonto7, strBrDok, strProgram_Sifra, strPASifra) values (9, '001TDZ', 0, "
               "1000, '12345', '130', '411115', '237111', '01', '908-1-11', '97', '97-555', '240', 'NBS1', '', '', '', "
               "'', '791111', 'UG-5', '0602', '0001')"_s);
        // The person's line repeats the budget line of the order, so the two stay consistent.
        inYear(u"insert into devzar_stavke (RecGla, strZap_Sifra, dblKoefDev, dblKoefDev2, dblKoefDin, dblKurs, "
               "strProgram_Sifra, strFK, strPASifra) values (9, 'Z1', 8, 100, 10, 117.25, '0602', '130', '0001')"_s);
        // The net's budget line (program 0602, classification 130, activity
        // 0001) has its quota of July: its commitment passes the budget check.
        inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m7, m7TK) values "
               "('411', '130', '0602', '0001', '', 1e9, 1e9)"_s);
    }

    // Null until SetUp has logged in. The generators' lambdas reach it through the captured
    // fixture when they run, not when the table is built.
    podacitest::Workstation* w = nullptr;
};

/// One refusal: what is broken, how, how it is mended and what the user reads.
struct Gap {
    const char* what;
    // SQL run on the year database just before the generator; it should break exactly one thing,
    // since one message is expected.
    const char* broken;
    // Has to restore exactly what broken changed, because later gaps and the final successful run
    // use the same rows.
    const char* mended;
    // Compared as a whole, line breaks included, so a changed word in a refusal fails the test.
    QString message;
};

/// A generator with its source and what may be missing.
struct Generator {
    const char* name;
    std::function<bool()> generate; ///< true when it wrote
    // The query must return exactly one row, read as text: "0" after each refusal and "1" after
    // the successful run.
    const char* marked;             ///< the source's mark of written requests
    // Tried in this order, with one successful generation after the last of them.
    std::vector<Gap> gaps;
};

// Wraps one gap in the heading and closing line shared by part of the refusals. The texts for the
// month's recipient and for municipalities have no such heading and are written out in full
// instead.
QString composed(const QString& line)
{
    return u"Zahtevi nisu napravljeni:\r\n"_s + line + u"\r\nOperacija otkazana."_s;
}

// All sources are inserted before the first generator runs, so each generator also meets the rows
// of the others and must touch only its own.
TEST_F(GeneratedRequestRefusals, EveryGeneratorRefusesAMissingRecipientAccountOrMunicipalityAndWritesNothing)
{
    commuting();
    // The Record is kept because the lambda needs it later; the lambda captures it by value.
    const qint64 advance = item("put", 12, 0, 1, 9000, "02NK");
    const qint64 car = item("automobil", 21, 30, 300, 0, "05NK");
    finalCalculation();
    calculation(30, "autor", "", "A1", 1000, 100, 250, 50, "423591");
    calculation(31, "plate", "P01", "A1", 40000, 1000, 0, 0, "423591");
    calculation(20, "ucenik", "", "S1", 15000, 348, 0, 0, "472711");
    foreignPay();

    // One text serves two gaps, a missing recipient code and a recipient without an account, as
    // the compensation generators report both alike. The contracts and the collective run tell
    // them apart and name the recipient's code.
    const QString monthsRecipient =
        u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [4].\r\nOperacija otkazana."_s;
    const QString taxAccount =
        composed(u"Primalac poreza i doprinosa [PR01] nema račun: „Popis racuna iz javnog sektora”."_s);
    const QString employeeMunicipality =
        u"Zaposleni [E1] nema opštinu stanovanja, pa porez ne može da se plati.\r\nOperacija otkazana."_s;
    const Gap noMonthsRecipient{"the month's tax recipient",
                                "update sifrarnici set Racun1='' where Konstante='naknade'",
                                "update sifrarnici set Racun1='PR01' where Konstante='naknade'", monthsRecipient};
    // The contracts, the collective run and the scholarships borrow only the two SQL statements
    // from this gap and pair them with their own message.
    const Gap noRecipientsAccount{"the tax recipient's account", "update zaposleni set ZiroRacun='' where Sifra='PR01'",
                                  "update zaposleni set ZiroRacun='840-1-11' where Sifra='PR01'", monthsRecipient};
    // E1's bank B1 keeps its account here, so the refusal must come from the employee's own
    // missing account.
    const Gap noEmployeesAccount{"the employee's current account",
                                 "update zaposleni set Tekuciracun=NULL where Sifra='E1'",
                                 "update zaposleni set Tekuciracun='160-11' where Sifra='E1'",
                                 composed(u"Zaposleni [E1] nema račun: „Stalno zaposleni”, tekući račun."_s)};
    // The municipality is cleared with an empty string here and with NULL in the commuting entry,
    // so both forms have to count as missing. That entry reuses this mending statement.
    const Gap noEmployeesMunicipality{"the employee's municipality",
                                      "update zaposleni set SifraOpstine='' where Sifra='E1'",
                                      "update zaposleni set SifraOpstine='070' where Sifra='E1'", employeeMunicipality};
    // The contracts and the final calculation are tested against the firm's municipality, while
    // commuting and closing are tested against the employee's.
    const Gap noFirmsMunicipality{"the firm's municipality", "update konfiguracija.kor set SifraOpstine=''",
                                  "update konfiguracija.kor set SifraOpstine='070'",
                                  u"Šifra opštine vezana za korisnika nije unesena.\r\nOperacija otkazana."_s};
    // Entries run in the order listed, and requests written by one stay in the database for the
    // next. The mark differs by source: RecFin for most, RecFinZatv for the final calculation, obr
    // for the closing and blnZahtevi for foreign pay.
    const std::vector<Generator> generators = {
        {"contracts",
         [this] { return contracts::GenerateContractRequests(**w, {30, u"autor"_s, {}, {}, kEdition}, {}); },
         "select coalesce(RecFin, 0) from ugovorigl where Record=30",
         {{"the taxes' recipient", "update sifrarnici set Racun1='' where Konstante='autor'",
           "update sifrarnici set Racun1='PR01' where Konstante='autor'",
           composed(u"Nije unesen primalac poreza i doprinosa: „Konstante potrebne za obracun” – „Porezi i "
                    "doprinosi:”."_s)},
          {"its account", noRecipientsAccount.broken, noRecipientsAccount.mended, taxAccount},
          noFirmsMunicipality}},
        {"collective run",
         [this] { return collective::GenerateMissingCollectiveRequests(**w, {31, u"plate"_s, {}, {}, kEdition}); },
         "select coalesce(RecFin, 0) from ugovorigl where Record=31",
         {{"the configuration's tax recipient", "update zaposleni set strRacunPorez='' where Sifra='P01'",
           "update zaposleni set strRacunPorez='PR01' where Sifra='P01'",
           composed(u"Nije unesen primalac poreza i doprinosa: „Honorari” – „Racuni” – „Porez:”."_s)},
          {"its account", noRecipientsAccount.broken, noRecipientsAccount.mended, taxAccount}}},
        {"commuting",
         [this] { return compensations::GenerateCommutingRequests(**w, 10); },
         "select coalesce(RecFin, 0) from naknadegla where Record=10",
         {noMonthsRecipient, noRecipientsAccount, noEmployeesAccount,
          {"the employee's municipality", "update zaposleni set SifraOpstine=NULL where Sifra='E1'",
           noEmployeesMunicipality.mended, employeeMunicipality}}},
        {"advance",
         [this, advance] { return compensations::GenerateDocumentRequests(**w, advance); },
         "select coalesce(RecFin, 0) from naknadestavke where vrstaNaknade='put' and BrojObracuna=12",
         {{"the employee", "update zaposleni set Status='bivsi' where Sifra='E1'",
           "update zaposleni set Status='stalno zaposlen' where Sifra='E1'",
           u"Zaposleni sa šifrom [E1] ne postoji među stalno zaposlenima.\r\nOperacija otkazana."_s},
          noEmployeesAccount}},
        {"closing",
         [this, car] {
             // The callback answers the journal question at once with 20 April 2024, the date of
             // the item itself, so no dialog opens during the test.
             return compensations::CloseAdvanceItem(**w, car, u"automobil"_s, kEdition, [](const auto&) {
                 return std::optional<compensations::JournalChoice>{compensations::JournalChoice{{2024, 4, 20}}};
             });
         },
         "select coalesce(obr, 0) from naknadestavke where vrstaNaknade='automobil'",
         {noMonthsRecipient, noRecipientsAccount, noEmployeesAccount, noEmployeesMunicipality}},
        {"final calculation",
         [this] { return compensations::GenerateClosingCalculationRequests(**w, 11); },
         "select coalesce(RecFinZatv, 0) from naknadegla where Record=11",
         {noMonthsRecipient, noRecipientsAccount, noEmployeesAccount, noFirmsMunicipality}},
        {"scholarships",
         [this] { return payroll::GenerateScholarshipRequests(**w, 20); },
         "select coalesce(RecFin, 0) from ugovorigl where Record=20",
         {{"the scholarships' tax recipient", "update sifrarnici set Racun9='' where Konstante='autor'",
           "update sifrarnici set Racun9='PR01' where Konstante='autor'",
           composed(u"Nije unesen primalac poreza na dohodak stipendija: „Konstante potrebne za obracun” – „Porez na "
                    "dohodak:”."_s)},
          {"its account", noRecipientsAccount.broken, noRecipientsAccount.mended,
           composed(u"Primalac poreza na dohodak stipendija [PR01] nema račun: „Popis racuna iz javnog sektora”."_s)},
          {"the holder's bank's account", "update zaposleni set ZiroRacun=NULL where Sifra='160ST'",
           "update zaposleni set ZiroRacun='160-9-99' where Sifra='160ST'",
           composed(u"Banka stipendista [160ST] nema račun: „Popis banaka”."_s)},
          {"the holder's municipality", "update zaposleni set SifraOpstine=NULL where Sifra='S1'",
           "update zaposleni set SifraOpstine='070' where Sifra='S1'",
           u"Stipendista [S1 Cana Canic] nema opštinu stanovanja, pa porez ne može da se plati.\r\n"
           "Operacija otkazana."_s}}},
        {"foreign pay",
         [this] { return payroll::GenerateForeignPayRequests(**w, 9, kEdition) > 0; },
         "select coalesce(blnZahtevi, 0) from devzar_zagl where Record=9",
         {{"the bank of the net pay", "update devplate_konst set strNBS_Sifra=''",
           "update devplate_konst set strNBS_Sifra='NBS1'",
           composed(u"Nije unesen primalac neto zarade (banka): „Devizne zarade” → „Sifarnici” → „Konstante (opste)”, "
                    "polje „NBS:”."_s)},
          {"its account", "update zaposleni set ZiroRacun=NULL where Sifra='NBS1'",
           "update zaposleni set ZiroRacun='908-1-11' where Sifra='NBS1'",
           composed(u"Primalac neto zarade (banka) [NBS1] nema račun: „Pomocni sifarnici” → „Popis banaka”."_s)}}},
    };

    // What a window does with a generation: a refusal its step throws is
    // shown as the generators' own refusals are.
    const auto shown = [](const std::function<bool()>& generate) {
        // Some generators show their refusal and return false, others throw it. Turning the two
        // known exceptions into a message lets one set of checks serve both; an exception of
        // another type still escapes and fails the test.
        try {
            return generate();
        } catch (const payroll::PayrollRefused& refused) {
            ui::showMessage(refused.text);
        } catch (const compensations::ClosingRefused& refused) {
            ui::showMessage(refused.text);
        }
        // Reached only after a caught refusal, so a thrown one counts as "nothing written" just
        // like a returned false.
        return false;
    };
    for (const Generator& g : generators) {
        SCOPED_TRACE(g.name);
        for (const Gap& gap : g.gaps) {
            SCOPED_TRACE(gap.what);
            // Counted anew for each gap, because generators that ran earlier have already added
            // their requests.
            const qint64 before = requestRows();
            inYear(QString::fromLatin1(gap.broken));
            // A fresh prompter for each gap keeps its list of prompts to this one attempt.
            ui::ScriptedPrompter p;
            p.expectMessage();
            EXPECT_FALSE(shown(g.generate));
            EXPECT_EQ(p.problems(), "");
            // Fatal on purpose: front() on an empty list is undefined, so the test must stop here
            // if no message came.
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts.front().text, gap.message);
            EXPECT_EQ(requestRows(), before) << "nothing written";
            // Comparing with a one-element list also fails when the query finds no row or more
            // than one, not only when the mark is wrong.
            EXPECT_EQ(yearRows(QString::fromLatin1(g.marked)), QStringList{u"0"_s}) << "the source not marked";
            // Counts the whole lock table, so a refusal that leaves a lock behind is caught at the
            // gap that caused it.
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.locktable"_s), 0) << "no lock left behind";
            // Without this the next attempt would meet two gaps at once and could report the
            // earlier one.
            inYear(QString::fromLatin1(gap.mended));
        }
        // Mended, the same source gets its requests.
        const qint64 before = requestRows();
        // No message is announced to this prompter and problems() must still be empty, so a
        // successful generation is expected to be silent.
        ui::ScriptedPrompter p;
        EXPECT_TRUE(shown(g.generate));
        EXPECT_EQ(p.problems(), "");
        // Only growth is checked, since the number of requests differs from one generator to the
        // next.
        EXPECT_GT(requestRows(), before);
        EXPECT_EQ(yearRows(QString::fromLatin1(g.marked)), QStringList{u"1"_s});
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
