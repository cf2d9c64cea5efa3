// The salary outputs of a foreign-pay calculation: per calculated line the
// foreign payment order, eight dinar orders and eight posting pairs, rebuilt
// whole from the lines (other cost kinds kept), in both editions; and the
// standard edition's Access file read from them.

#include "payroll/ForeignPayAccessExport.h"
#include "payroll/ForeignPayAccessTables.h"
#include "payroll/ForeignPayLineSave.h"
#include "payroll/ForeignPayOutputs.h"
#include "payroll/ForeignPayPosting.h"
#include "ForeignPayYear.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/MdbTools.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Turns one calculated line into its payment orders and postings, and follows them into the Access
// file and the ledger. SetUp enters the constants, the code lists and one June 2014 line with
// known amounts, and rebuild() recreates the outputs in a committed transaction. The calculation
// tests work on the line itself; the others rebuild first, because the export and the postings
// read the rows the rebuild writes. Expected sums go back to the same figures: 132023.50 net and
// 5533.22 of contributions on each side.
const QString kDb = u"brenvik_test_devzar_out"_s;

// Tests change the shared context or the lists before calling rebuild(), so a rebuild shows the
// state at that moment.
class ForeignPayOutputs : public foreignpaytest::ForeignPayYear {
protected:
    ForeignPayOutputs() : ForeignPayYear(kDb) {}

    void SetUp() override
    {
        ForeignPayYear::SetUp();
        // The header carries strFK 130 while the line below carries 133; the difference shows
        // which of the two an edition uses.
        budzet.exec(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, intMesec, strDK, strIK, strFK, strParam)"
                    " values (7, 1, '2014-06-30', 5, '54321', '', '130', '12')"_s);
        // The row DevZarKonst names the bank and reference number of the net order. The seven
        // coded rows each have a credit account of their own, but the first four share the debit
        // account 411111, so grouping by account gives seven credits and four debits. The tax pays
        // JR1 and the contributions pay JR2.
        budzet.exec(u"insert into devplate_konst (strVrsta, Sifra, strNaziv, strKonto4, strKonto2, strSvrha, strJR_Sifra,"
                    " dblProcenat, strNBS_Sifra, strNBC_PozivNaBroj) values"
                    " ('DevZarKonst', null, null, null, null, null, null, null, 'NBS1', '97-555'),"
                    " ('DevZarPorIDopr', '001KDZ', 'Porez', '411111', '231211', 'Uplata por.', 'JR1', 12, null, null),"
                    " ('DevZarPorIDopr', '002KDZ', 'PIO z', '411111', '231311', 'Uplata dop.', 'JR2', 11, null, null),"
                    " ('DevZarPorIDopr', '003KDZ', 'ZO z', '411111', '231411', 'Uplata dop.', 'JR2', 6.15, null, null),"
                    " ('DevZarPorIDopr', '004KDZ', 'Nez z', '411111', '231511', 'Uplata dop.', 'JR2', 0.75, null, null),"
                    " ('DevZarPorIDopr', '005KDZ', 'PIO p', '412111', '234111', 'Uplata dop.', 'JR2', 11, null, null),"
                    " ('DevZarPorIDopr', '006KDZ', 'ZO p', '412211', '234211', 'Uplata dop.', 'JR2', 6.15, null, null),"
                    " ('DevZarPorIDopr', '007KDZ', 'Nez p', '412311', '234311', 'Uplata dop.', 'JR2', 0.75, null, null)"_s);
        // The rows form chains that the outputs have to follow: employee Z1 leads to bank B1, to
        // the post DKP1 and to country AT, and the country's konto1 leads to the currency EUR1.
        // The cost kind 001TDZ gives the account 237111 of the net pay.
        budzet.exec(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra, konto1, konto2, SifraBanke,"
                    " strSifra_VrsteDKP, strSifra_Drzave, SifraOpstine, strResenjeMEPP) values"
                    " ('primaoc', 'JR1', 'Porez', '840-0000000711111-22', '254', '', null, null, null, null, null, null),"
                    " ('primaoc', 'JR2', 'Doprinosi', '840-721313-43', '253', '', null, null, null, null, null, null),"
                    " ('Banke', 'NBS1', 'Narodna banka', '908-0000000000001-11', null, '', null, null, null, null, null, null),"
                    " ('Banke', 'B1', 'Raiffeisen Wien', 'AT611904300234573201', null, '', null, null, null, null, null, null),"
                    " ('devzar vrste', '001TDZ', 'Devizna zarada', null, null, '237111', '411115', null, null, null, null, null),"
                    " ('Vrste DKP', 'DKP1', 'Ambasada', null, null, '', null, null, null, null, null, null),"
                    " ('Drzave', 'AT', 'Austrija', null, null, 'EUR1', null, null, null, null, null, null),"
                    " ('stalno zaposlen', 'Z1', 'Đorđević Ana', null, null, '', null, 'B1', 'DKP1', 'AT', '70017', 'R-1/14')"_s);
        // The last link of the currency chain: the code EUR1 kept on the country's row gives the
        // mark EUR.
        budzet.exec(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, SrkNaziv) values ('Valute', 'EUR1', 'Evro', 'EUR')"_s);
        // The June 2014 line: net 1126,00 at 117,25, no tax, the contributions of its gross.
        budzet.exec(u"insert into devzar_stavke (Record, RecGla, strZap_Sifra, blnDevZar, strBrojUgovora, strFK, strIzF,"
                    " strPIF, strSP, strKonto7, strProgram_Sifra, strPASifra, strPEK, strSifraPlacanja, dblNetoDev,"
                    " dblNetoMinusObustave, dblKurs, dblPorezDin, dblPIODin_Z, dblZODin_Z, dblNezDin_Z, dblPIODin_P,"
                    " dblZODin_P, dblNezDin_P) values (1, 7, 'Z1', 1, 'UG-5', '133', '01', '00', '', '791111', '0601',"
                    " '0001', '00', '240', 1126, 1126, 117.25, 0, 3400.30, 1901.08, 231.84, 3400.30, 1901.08, 231.84)"_s);
        // A row of another cost kind stays; an old salary row goes.
        budzet.exec(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos) values"
                    " (7, '250', 0, 29550), (7, '001TDZ', 1, 999)"_s);
        // The firm's municipality 70114 differs from the employee's 70017 on purpose, so the
        // reference numbers show which one was used.
        context.year = 2014;
        context.firm.municipality = u"70114"_s;
        context.firm.taxNumber = u"101234567"_s;
    }

    void rebuild()
    {
        // Commits, because a transaction left open at the end of the block is rolled back and the
        // new outputs would be lost.
        db::Transaction t(budzet);
        payroll::RebuildForeignPaySalaryOutputs(budzet, 7, context);
        t.commit();
    }

    int count(const QString& sql) { return budzet.scalar(sql).toInt(); }

    // Handed to both the line calculation and the rebuild; standardEdition is changed by the test
    // that compares the editions.
    payroll::ForeignPayOutputContext context;
};

TEST_F(ForeignPayOutputs, ALinesSharesOfTheMonthAreStoredToEightDecimals)
{
    // Some of the month worked, the rest on sick leave: shares such as 88/168.
    budzet.exec(u"update zaposleni set dblKoef = 8, dblKoefDev2 = 100, dblKoefDin = 10, dblBRSatiKojeJeRadio = 88,"
                " dblBolovanje = 16, dblKurs = 117.25 where Sifra = 'Z1'"_s);
    budzet.exec(u"update devzar_stavke set blnDevZar = 0 where Record = 1"_s);
    {
        // The calculation writes into the line's own row, so its result is committed here and read
        // back with a query.
        db::Transaction t(budzet);
        payroll::CalculateForeignPayLineRow(budzet, 1, false, context);
        t.commit();
    }
    const db::ResultSet r =
        budzet.query(u"select dblBrRS, dblKoefRS, dblBolovanjeKoef from devzar_stavke where Record = 1"_s);
    ASSERT_EQ(r.rows.size(), 1u);
    // The month's hours are read from the stored line, so the expected shares follow the program's
    // own figure and not a number fixed here.
    const double fund = r.rows[0][0].toDouble();
    // Keeps the divisions below meaningful: the fund is not 0, and the 88 hours are only a part of
    // it.
    ASSERT_GT(fund, 88);
    // Compared as text with eight decimals. With a fund of 168 the share is 0.52380952, so a
    // column that kept four decimals would give 0.52380000 and fail.
    EXPECT_EQ(QString::number(r.rows[0][1].toDouble(), 'f', 8), QString::number(88 / fund, 'f', 8));
    EXPECT_EQ(QString::number(r.rows[0][2].toDouble(), 'f', 8), QString::number(16 / fund, 'f', 8));
}

TEST_F(ForeignPayOutputs, ALineOfAnEmployeeWithoutACoefficientOrTheRateIsRefusedAndKeepsItsAmounts)
{
    // Saved before the employee had them, the line paid nothing and its
    // contributions came out negative (the correction factor taken from a
    // dinar gross of 0).
    budzet.exec(u"update zaposleni set Ime = 'Ana', Prezime = 'Đorđević', dblKoef = 8, dblKoefDev2 = 100,"
                " dblKoefDin = 10, dblKurs = 117.25 where Sifra = 'Z1'"_s);
    // SetUp leaves the gross point price and the non-taxable amount unset; the successful
    // calculation at the end of this test gets them here.
    budzet.exec(u"update devplate_konst set dblBrutoCenaRada = 3203.38, dblNeoporeziviIznos = 6554"
                " where strVrsta = 'DevZarKonst'"_s);
    const QString card = u"\r\nUnosi se na kartici zaposlenog u „Popis zaposlenih”, u grupi „Devizne zarade”."_s;
    struct Case {
        const char* unset;
        QString message;
    };
    // Zero and null both count as not filled in. The three coefficients point to the employee's
    // card, while the rate has its own hint about where it is entered.
    const Case cases[] = {
        {"dblKoef = 0", u"Zaposleni Z1 Ana Đorđević nema popunjenu vrednost za devizni koeficijent."_s + card},
        {"dblKoefDev2 = null", u"Zaposleni Z1 Ana Đorđević nema popunjenu vrednost za devizni koeficijent 2."_s + card},
        {"dblKoefDin = 0", u"Zaposleni Z1 Ana Đorđević nema popunjenu vrednost za dinarski koeficijent."_s + card},
        {"dblKurs = null", u"Zaposleni Z1 Ana Đorđević nema popunjen kurs.\r\nKurs se unosi u „Administracija "
                           "deviznih zarada”, za vrstu troška „Devizne zarade”."_s},
    };
    // Joins four amounts into one text so that a single comparison covers them; the table holds
    // one line, so no where clause is needed.
    const QString line = u"select concat_ws('|', dblNetoDev, dblKurs, dblPIODin_Z, dblNezDin_P) from devzar_stavke"_s;
    const QString before = budzet.scalar(line).toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unset);
        // Takes away one value only; the other three stay filled, so the message has to name
        // exactly this one.
        budzet.exec(u"update zaposleni set "_s + QString::fromLatin1(c.unset) + u" where Sifra = 'Z1'"_s);
        db::Transaction t(budzet);
        try {
            payroll::CalculateForeignPayLineRow(budzet, 1, false, context);
            // Reached only when nothing was thrown, so a calculation that goes through fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << "calculated";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.message + u"\r\nOperacija otkazana."_s);
        }
        // The refusal leaves the transaction open. Rolling it back first means that the line is
        // compared in the state a cancelled operation leaves.
        t.rollback();
        EXPECT_EQ(budzet.scalar(line).toString(), before);
        // Fills in all four values, whichever was taken, so each case starts from a complete
        // employee.
        budzet.exec(u"update zaposleni set dblKoef = 8, dblKoefDev2 = 100, dblKoefDin = 10, dblKurs = 117.25"
                    " where Sifra = 'Z1'"_s);
    }
    // With them all the line is paid, and nothing it owes is negative.
    {
        db::Transaction t(budzet);
        payroll::CalculateForeignPayLineRow(budzet, 1, false, context);
        t.commit();
    }
    // least() looks at all seven amounts at once, and gives null if one of them is null, so a
    // missing amount keeps the row from being counted just as a negative one does.
    EXPECT_EQ(count(u"select count(*) from devzar_stavke where dblNetoDev > 0 and dblKurs = 117.25 and least(dblPIODin_Z,"
                    " dblZODin_Z, dblNezDin_Z, dblPIODin_P, dblZODin_P, dblNezDin_P, dblPorezDin) >= 0"_s),
              1);
}

TEST_F(ForeignPayOutputs, ALineGivesItsForeignOrderEightOrdersAndEightBalancedPairs)
{
    rebuild();
    // One line gives one foreign order, eight dinar orders (the net, the tax and six
    // contributions) and two postings for each of those, which makes 16.
    EXPECT_EQ(count(u"select count(*) from devzar_izv_70 where RecGla = 7 and strVrsteTr_Sifra = '001TDZ'"_s), 1);
    EXPECT_EQ(count(u"select count(*) from devzar_izv_virmani where RecGla = 7 and strVrsteTr_Sifra = '001TDZ'"_s), 8);
    EXPECT_EQ(count(u"select count(*) from devzar_izv_nalozi where RecGla = 7 and strVrsteTr_Sifra = '001TDZ'"_s), 16);
    EXPECT_EQ(count(u"select count(*) from devzar_izv_virmani where strVrsteTr_Sifra = '250'"_s), 1) << "kept";
    EXPECT_EQ(count(u"select count(*) from devzar_izv_virmani where curIznos = 999"_s), 0) << "replaced";

    const db::ResultSet f70 = budzet.query(u"select curIznosUk, curIznos1, strUKorist, strKod, strValutaOznaka,"
                                           " strValutaSifra, strNalogBr, strOpisTransakcije1 from devzar_izv_70"_s);
    ASSERT_EQ(f70.rows.size(), 1u);
    // The beneficiary joins the name of the post with the account at the employee's bank. The
    // amounts stay in foreign currency, 1126 both as the total and as the first item, and the
    // order number is the line's contract number.
    EXPECT_EQ(f70.rows[0], (std::vector<QVariant>{1126.0, 1126.0, u"Ambasada, AT611904300234573201"_s,
                                                   u"Raiffeisen Wien"_s, u"EUR1"_s, u"EUR"_s, u"UG-5"_s,
                                                   u"OBRAČUN DEVIZNE ZARADE"_s}));

    // Read in the order of writing, which the indexes below rely on: 0 is the net, 1 the tax, 2 to
    // 7 the contributions by code.
    const db::ResultSet orders = budzet.query(
        u"select blnPorIDopr, strEK2, curIznos, strRacun, strProzivNaBroj, strMesec, strBrDok, strPrimaoc_Sifra,"
        " strSifraPlacanja, datDatumObr from devzar_izv_virmani where strVrsteTr_Sifra = '001TDZ' order by Record"_s);
    ASSERT_EQ(orders.rows.size(), 8u);
    // The net pay: 1126,00 × 117,25 to the bank of the transfer.
    EXPECT_EQ(orders.rows[0][0].toInt(), 0);
    // The account comes from konto1 of the cost kind 001TDZ, not from the constants of the taxes.
    EXPECT_EQ(orders.rows[0][1].toString(), u"237111"_s);
    EXPECT_DOUBLE_EQ(orders.rows[0][2].toDouble(), 132023.50);
    EXPECT_EQ(orders.rows[0][3].toString(), u"908-0000000000001-11"_s);
    EXPECT_EQ(orders.rows[0][4].toString(), u"97-555"_s);
    // The document number is the decision number on the employee's row.
    EXPECT_EQ(orders.rows[0][6].toString(), u"R-1/14"_s);
    EXPECT_EQ(orders.rows[0][7].toString(), u"NBS1"_s);
    EXPECT_EQ(orders.rows[0][8].toString(), u"240"_s);
    // The tax of 0 still has its order, to the employee's municipality.
    EXPECT_EQ(orders.rows[1][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(orders.rows[1][2].toDouble(), 0.0);
    EXPECT_EQ(orders.rows[1][3].toString(), u"840-0000000711111-22"_s);
    // Only the end is compared: the employee's municipality and the firm's tax number. The part in
    // front of them is left open.
    EXPECT_TRUE(orders.rows[1][4].toString().endsWith(u"-70017-101234567"_s)) << orders.rows[1][4].toString().toStdString();
    EXPECT_EQ(orders.rows[1][8].toString(), u"254"_s);
    // In the order of codes 002KDZ to 007KDZ: three withheld from the employee, then three of the
    // same size on the employer's side.
    const double contributions[] = {3400.30, 1901.08, 231.84, 3400.30, 1901.08, 231.84};
    for (int n = 2; n <= 7; ++n) {
        EXPECT_DOUBLE_EQ(orders.rows[size_t(n)][2].toDouble(), contributions[n - 2]) << n;
        // Contributions carry the firm's municipality 70114, where the tax carried the employee's
        // 70017.
        EXPECT_TRUE(orders.rows[size_t(n)][4].toString().endsWith(u"-70114-101234567"_s)) << n;
        EXPECT_EQ(orders.rows[size_t(n)][3].toString(), u"840-721313-43"_s) << n;
    }
    for (const auto& o : orders.rows) {
        EXPECT_EQ(o[5].toString(), u"06.2014."_s);
        EXPECT_EQ(o[9].toDate(), QDate(2014, 6, 30));
    }

    // Group 0 is the net pair and group 1 the tax and contributions, so each group has to balance
    // by itself and not only the whole.
    const db::ResultSet sums = budzet.query(u"select blnPorIDopr, sum(curDug), sum(curPotr), count(*) from devzar_izv_nalozi"
                                            " where RecGla = 7 group by blnPorIDopr order by blnPorIDopr"_s);
    ASSERT_EQ(sums.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(sums.rows[0][1].toDouble(), 132023.50);
    EXPECT_DOUBLE_EQ(sums.rows[0][2].toDouble(), 132023.50);
    EXPECT_DOUBLE_EQ(sums.rows[1][1].toDouble(), sums.rows[1][2].toDouble());
    // Seven pairs make 14 rows; the tax of 0 has its pair too.
    EXPECT_EQ(sums.rows[1][3].toInt(), 14);
    // The analytic code depends on the account: the municipality for the tax, the employee's code
    // for the net pay.
    EXPECT_EQ(budzet.scalar(u"select strAnalitika from devzar_izv_nalozi where strEK = '231211'"_s).toString(), u"70017"_s);
    EXPECT_EQ(budzet.scalar(u"select strAnalitika from devzar_izv_nalozi where strEK = '237111'"_s).toString(), u"Z1"_s);

    // Posting the line again, or twice, rebuilds: nothing doubles.
    rebuild();
    // Old salary rows are removed before new ones are written, so the counts stay at 8 and 16
    // after three rebuilds.
    rebuild();
    EXPECT_EQ(count(u"select count(*) from devzar_izv_virmani where strVrsteTr_Sifra = '001TDZ'"_s), 8);
    EXPECT_EQ(count(u"select count(*) from devzar_izv_nalozi"_s), 16);
    // A deleted line leaves no salary rows; the other kind's row stays.
    budzet.exec(u"delete from devzar_stavke where Record = 1"_s);
    // With no line left the rebuild still has to clear the old rows; the single order that remains
    // is the one of kind 250.
    rebuild();
    EXPECT_EQ(count(u"select count(*) from devzar_izv_70"_s), 0);
    EXPECT_EQ(count(u"select count(*) from devzar_izv_virmani"_s), 1);
    EXPECT_EQ(count(u"select count(*) from devzar_izv_nalozi"_s), 0);
}

TEST_F(ForeignPayOutputs, EachEditionTakesItsClassificationAndTheStandardFileReadsTheTaxOrders)
{
    struct Case {
        bool standard;
        QString fk;
        QVariant program;
    };
    // The first edition uses what the line says, 133 and program 0601; the standard one uses the
    // header's 130 and no program. The standard case comes last because the export below reads the
    // outputs it leaves.
    for (const Case& c : {Case{false, u"133"_s, u"0601"_s}, Case{true, u"130"_s, QVariant()}}) {
        context.standardEdition = c.standard;
        rebuild();
        const db::ResultSet rows = budzet.query(
            u"select distinct strFK, strProgram_Sifra, strPASifra from devzar_izv_virmani where strVrsteTr_Sifra = '001TDZ'"
            " union select distinct strFK, strProgram_Sifra, strPASifra from devzar_izv_nalozi"_s);
        // The union drops equal rows, so a single row means that all salary orders and postings
        // share one classification.
        ASSERT_EQ(rows.rows.size(), 1u) << c.standard;
        EXPECT_EQ(rows.rows[0][0].toString(), c.fk) << c.standard;
        EXPECT_EQ(rows.rows[0][1], c.program) << c.standard;
    }

    ASSERT_FALSE(testutil::mdbTool(u"mdb-export"_s).isEmpty()) << "scripts/install-deps.sh installs mdbtools";
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(u"DevZar"_s));
    payroll::WriteForeignPayAccessTemplate(program.filePath(u"DevZar/DevZar.mdb"_s));
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The temporary folder is passed for both paths, and the template has to be in its DevZar
    // folder beforehand.
    const QString file = payroll::ExportForeignPayAccessFile(budzet, 7, program.path(), program.path(), QDate(2025, 3, 14));
    ASSERT_FALSE(file.isEmpty());
    const auto orders = testutil::mdbExport(file, payroll::kForeignPayOrdersTable);
    ASSERT_EQ(orders.size(), 8u) << "the heading and the seven tax and contribution orders, not the net";
    EXPECT_EQ(orders[1][8], u"840000000071111122"_s);
    // The tax amounts to 0, yet its order is written to the file and not dropped.
    EXPECT_EQ(orders[1][7], u"0.00"_s);
    const auto lines = testutil::mdbExport(file, payroll::kForeignPayLinesTable);
    // Lines are grouped by account. The seven credits come first because their accounts begin with
    // 23, and the four debits follow from row 8 to the last, 412311.
    ASSERT_EQ(lines.size(), 12u) << "the heading, seven credit and four debit accounts";
    EXPECT_EQ(lines[1][4], u"231211"_s);
    EXPECT_EQ(lines.back()[4], u"412311"_s);
    EXPECT_EQ(lines[8][4], u"411111"_s);
    // 3400.30 + 1901.08 + 231.84 + 0 = 5533.22, the four amounts that share the debit account
    // 411111.
    EXPECT_EQ(lines[8][6], u"5533.22"_s) << "the employee's three contributions and the tax of 0 summed";
}

// The tax and contribution orders pay the payees their constants name as the
// lists stand when the file is made: an account entered after the line was
// calculated and its requests made, a payee chosen anew in the constants;
// a value cleared in the list leaves the order's.
TEST_F(ForeignPayOutputs, TheFileTakesThePayeesAndTheirAccountsAsTheyAreWhenItIsMade)
{
    // Cleared before the rebuild, so the six contribution orders are stored without an account and
    // payment code; the tax order of JR1 stays complete.
    budzet.exec(u"update zaposleni set ZiroRacun = '', strSifraPlac_Sifra = '' where Sifra = 'JR2'"_s);
    rebuild();
    // Requests now exist, and the payees must still be refreshed at export although the outputs
    // are not rebuilt again.
    budzet.exec(u"update devzar_zagl set blnZahtevi = 1 where Record = 7"_s);
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(u"DevZar"_s));
    payroll::WriteForeignPayAccessTemplate(program.filePath(u"DevZar/DevZar.mdb"_s));
    // "payee account|payment code" of the file's orders, by the order's name.
    const auto exported = [&](QString* message) {
        // Runs one export with a prompter of its own, hands the last message out through the
        // pointer and returns the orders as sorted texts; a refused export gives an empty list.
        ui::ScriptedPrompter p;
        p.expectMessage();
        const QString file = payroll::ExportForeignPayAccessFile(budzet, 7, program.path(), program.path(), QDate(2025, 3, 14));
        *message = p.prompts.empty() ? QString() : p.prompts.back().text;
        QStringList rows;
        if (file.isEmpty())
            return rows;
        for (const QStringList& r : testutil::mdbExport(file, payroll::kForeignPayOrdersTable))
            rows << r.value(9) + u'|' + r.value(8) + u'|' + r.value(14);
        // The heading has to go before the sort, while it is still known to be first.
        rows.removeFirst(); // the heading
        // Makes the comparison independent of the order of the rows in the file.
        rows.sort();
        return rows;
    };

    QString message;
    // The message names the six orders without an account. The tax order is not among them, yet it
    // is not exported alone: one incomplete order stops the whole file.
    EXPECT_EQ(exported(&message), QStringList());
    EXPECT_EQ(message, u"Nalozi bez racuna primaoca ili sifre placanja: PIO z, ZO z, Nez z, PIO p, ZO p, Nez p.\r\n"
                       "Primaoca bira konstanta u meniju Devizne zarade - Sifarnici - Konstante (porezi i doprinosi); "
                       "racun i sifra placanja primaoca upisuju se u Popis racuna iz javnog sektora (Pomocni "
                       "sifarnici). Nalozi ih uzimaju kada se fajl pravi: posle unosa ponovo pritisnite „Kreiraj”.\n"
                       "Access fajl nije napravljen."_s);

    struct Step {
        const char* change;  ///< what the user does in the lists
        QStringList rows;    ///< the file's orders then
    };
    // The steps build on each other and are not undone. Filling in JR2 completes the six orders;
    // pointing 002KDZ at JR3 changes only PIO z, to the account 840000000099999998 and code 254;
    // clearing the account of JR1 leaves the tax order with the one it already had.
    const Step steps[] = {
        {"update zaposleni set ZiroRacun = '840-721313-43', strSifraPlac_Sifra = '253' where Sifra = 'JR2'",
         {u"Nez p|84072131343|253"_s, u"Nez z|84072131343|253"_s, u"PIO p|84072131343|253"_s,
          u"PIO z|84072131343|253"_s, u"Porez|840000000071111122|254"_s, u"ZO p|84072131343|253"_s,
          u"ZO z|84072131343|253"_s}},
        {"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra, konto1) values ('primaoc', "
         "'JR3', 'PIO fond', '840-0000000999999-98', '254', '')",
         {}},
        {"update devplate_konst set strJR_Sifra = 'JR3' where Sifra = '002KDZ'",
         {u"Nez p|84072131343|253"_s, u"Nez z|84072131343|253"_s, u"PIO p|84072131343|253"_s,
          u"PIO z|840000000099999998|254"_s, u"Porez|840000000071111122|254"_s, u"ZO p|84072131343|253"_s,
          u"ZO z|84072131343|253"_s}},
        {"update zaposleni set ZiroRacun = '' where Sifra = 'JR1'",
         {u"Nez p|84072131343|253"_s, u"Nez z|84072131343|253"_s, u"PIO p|84072131343|253"_s,
          u"PIO z|840000000099999998|254"_s, u"Porez|840000000071111122|254"_s, u"ZO p|84072131343|253"_s,
          u"ZO z|84072131343|253"_s}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        budzet.exec(QString::fromUtf8(step.change));
        budzet.commit();
        // A step without rows only prepares the next one: the new payee is not yet named by a
        // constant, so there is nothing to export for it.
        if (step.rows.isEmpty())
            continue;
        EXPECT_EQ(exported(&message), step.rows);
        EXPECT_TRUE(message.startsWith(u"Access fajl kreiran: "_s)) << message.toStdString();
    }
    // No rebuild followed the change of the constant, so the export itself stored the new payee in
    // the order, not only in the file.
    EXPECT_EQ(budzet.scalar(u"select strPrimaoc_Sifra from devzar_izv_virmani where strKonst_Sifra = '002KDZ'"_s)
                  .toString(),
              u"JR3"_s);
    // Each tax and contribution order keeps the code of its constant; this is the link by which a
    // payee chosen later can be found.
    EXPECT_EQ(count(u"select count(*) from devzar_izv_virmani where blnPorIDopr = 1 and strKonst_Sifra is null"_s), 0);
}

TEST_F(ForeignPayOutputs, TheCalculationAndItsPaymentArePostedBalancedOnceEach)
{
    // The account that takes the single debit of the posting; SetUp leaves it unset.
    budzet.exec(u"update devplate_konst set strKonto1 = '131211' where strVrsta = 'DevZarKonst'"_s);
    rebuild();
    ui::ScriptedPrompter p;
    const QDate day(2014, 7, 5);
    // A positive number means posted, and 0 means refused, as the second call below shows.
    const qint64 number = payroll::PostForeignPayCalculation(budzet, 7, day);
    ASSERT_GT(number, 0);
    // A subselect that finds the journal by its document code, 055X3 for the calculation and 056X3
    // for the payment, so both checks can share it.
    const QString journal = u"(select Record from finglava where SifraDokumenta = '%1' and RecFinDod = 1)"_s;
    const db::ResultSet lines = budzet.query(
        u"select SifraKonta, Dug, Potrazivanje, SifProj from finstavke where RecGla = %1 order by Record"_s.arg(
            journal.arg(u"055X3"_s)));
    // The net of the employee and the six contributions (the tax of 0 has
    // nothing to post), then one debit of their sum on the class-1 account.
    ASSERT_EQ(lines.rows.size(), 8u);
    // The lines run by account. The tax account 231211 would come first but is left out for its
    // amount of 0, so 231311 opens the list and the net on 237111 closes the credits.
    EXPECT_EQ(lines.rows[0][0].toString(), u"231311"_s);
    EXPECT_EQ(lines.rows[6][0].toString(), u"237111"_s);
    EXPECT_DOUBLE_EQ(lines.rows[6][2].toDouble(), 132023.50);
    EXPECT_EQ(lines.rows[6][3].toString(), u"Z1"_s);
    EXPECT_EQ(lines.rows[7][0].toString(), u"131211"_s);
    // 132023.50 net and two times 5533.22 of contributions give 143089.94, which has to match both
    // totals of the journal's header below.
    EXPECT_DOUBLE_EQ(lines.rows[7][1].toDouble(), 143089.94);
    const db::ResultSet head = budzet.query(
        u"select Dug, Potrazuje, VrstaDod, Datum from finglava where SifraDokumenta = '055X3'"_s);
    ASSERT_EQ(head.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(head.rows[0][0].toDouble(), 143089.94);
    EXPECT_DOUBLE_EQ(head.rows[0][1].toDouble(), 143089.94);
    EXPECT_EQ(head.rows[0][2].toString(), u"devzarObr"_s);
    // Set by the posting itself; this flag makes the guard refuse the second attempt.
    EXPECT_EQ(budzet.scalar(u"select blnKnjObr from devzar_zagl where Record = 7"_s).toInt(), 1);

    // Once posted, the guard refuses a second posting and nothing is written.
    p.expectMessage();
    EXPECT_EQ(payroll::PostForeignPayCalculation(budzet, 7, day), 0);
    EXPECT_EQ(p.prompts.back().text, u"Obracun izabrane devizne zarade je proknjizen.\r\nOperacija otkazana!"_s);
    // Still one journal, so the refused call wrote no header either.
    EXPECT_EQ(budzet.scalar(u"select count(*) from finglava"_s).toInt(), 1);

    // The payment: four lines for each liability, balanced.
    budzet.exec(u"update devzar_zagl set blnZahtevi = 1 where Record = 7"_s);
    // The payment is refused while no requests exist, which is why the flag is set just before it.
    // The posting of the calculation needed no such flag.
    ASSERT_GT(payroll::PostForeignPayPayment(budzet, 7, day), 0);
    const db::ResultSet paid = budzet.query(
        u"select count(*), sum(Dug), sum(Potrazivanje) from finstavke where RecGla = %1"_s.arg(journal.arg(u"056X3"_s)));
    // Seven liabilities, the net and six contributions, with four lines each; the tax of 0 adds
    // none.
    EXPECT_EQ(paid.rows[0][0].toInt(), 28);
    EXPECT_DOUBLE_EQ(paid.rows[0][1].toDouble(), paid.rows[0][2].toDouble());
    EXPECT_EQ(budzet.scalar(u"select blnKnjPlac from devzar_zagl where Record = 7"_s).toInt(), 1);
    // Account 791111 is the one entered on the calculation's line as strKonto7.
    EXPECT_EQ(budzet.scalar(u"select count(*) from finstavke where RecGla = %1 and SifraKonta = '791111'"_s.arg(
                                journal.arg(u"056X3"_s)))
                  .toInt(),
              7)
        << "the revenue account of the source, once per liability";
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
