// What a posting and a year's closing leave is kept by the rows, whoever
// writes. A foreign-pay calculation requested, posted (055X3) and paid
// (056X3) leaves every liability at 0,00; its journals' lines are not
// changed, retyped or added to, nor the journal's date moved, through the
// subsidiary journal's datasets: only its own undo takes them away. Once
// the year's closing journal 103X3 is in the subsidiary book, the year
// takes no request: not from foreign pay's generation, and not by a payment
// request's header moved to another date. In both editions, through the
// program's own datasets and commands.

#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "ledger/Journals.h"
#include "payroll/ForeignPayPosting.h"
#include "payroll/ForeignPayRequests.h"
#include "payroll/ForeignPayReversals.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/RequestDatasets.h"
#include "testutil/ClosedBooks.h"
#include "testutil/PodaciWorld.h"
#include "testutil/EditionName.h"
#include "testutil/QtPrinters.h"
#include "testutil/SubsidiaryBookClosed.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

const QString kYearClosed = u"Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana."_s;
const QString kRequestLine = u"Ova stavka je generisana iz zahteva.\r\nOperacija otkazana"_s;
const QString kPostedJournal = u"Ovaj nalog nije dozvoljeno menjati, zato što je nastao knjiženjem: menja se samo "
                               "poništavanjem tog knjiženja i novim knjiženjem.\r\nOperacija otkazana."_s;

class PostedAndClosedRows : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into kor (Broj, SifraDir, SifraOpstine, PIB, NazivFirme) values (1, '54321', '70092', "
                   "'100200300', 'Ministarstvo X')"_s);
        // Foreign pay's constants: the commission and the bank of the net
        // pay, with its account in the list of banks.
        inYear(u"insert into devplate_konst (strVrsta, dblProvizija, strKonto1, strNBS_Sifra, strNBC_PozivNaBroj) values"
               " ('DevZarKonst', 0.4, '131211', 'NBS1', '97-555')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun) values ('Banke', 'NBS1', 'Narodna banka',"
               " '908-1-11')"_s);
        // Calculation 3, paid on 15 July: the net of 98 765,43, its tax of
        // 1 234,57 and a cost of 29 550,99, each order with its liability
        // and expense accounts.
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, intMesec, strOdobravaSifra,"
               " strOveravaSifra, blnZahtevi) values (9, 3, '2024-06-30', '2024-07-15', 5, 'O1', 'V1', 0)"_s);
        inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strDK, strFK, strEK4,"
               " strEK2, strIzF, strRacun, strModel, strProzivNaBroj, strSifraPlacanja, strPrimaoc_Sifra, strIK, strPIF,"
               " strPEK, strSP, strKonto7, strBrDok, strProgram_Sifra, strPASifra) values"
               " (9, '001TDZ', 0, 98765.43, '54321', '133', '411115', '237111', '01', '908-1-11', '97', '97-555', '240',"
               "  'NBS1', '', '00', '', '', '791111', 'UG-5', '0601', '0001'),"
               " (9, '001TDZ', 1, 1234.57, '54321', '133', '411111', '231211', '01', '840-711', '97', '97-1', '254', 'JR1',"
               "  '', '00', '', '', '791111', '', '0601', '0001'),"
               " (9, '250', 0, 29550.99, '54321', '133', '422111', '232111', '01', '908-1-11', '97', '97-555', '240',"
               "  'NBS1', '', '00', '', '', '791111', '', '0601', '0001')"_s);
        inYear(u"insert into devzar_izv_nalozi (RecGla, strParam, strDK, strFK, strEK, strIzF, curDug, curPotr,"
               " datDatumObr, strVrsteTr_Sifra, blnPorIDopr, strEK4, strEK7, strProgram_Sifra, strPASifra, strOpis)"
               " values (9, '12', '54321', '133', '237111', '01', 0, 98765.43, '2024-06-30', '001TDZ', 0, '411115',"
               " '791111', '0601', '0001', 'Neto'),"
               " (9, '13', '54321', '133', '231211', '01', 0, 1234.57, '2024-06-30', '001TDZ', 1, '411111', '791111',"
               " '0601', '0001', 'Porez'),"
               " (9, '14', '54321', '133', '232111', '01', 0, 29550.99, '2024-06-30', '250', 0, '422111', '791111',"
               " '0601', '0001', 'Trosak')"_s);
        inYear(u"insert into devzar_stavke (RecGla, strZap_Sifra, dblKoefDev, dblKoefDev2, dblKoefDin, dblKurs,"
               " strProgram_Sifra, strFK, strPASifra) values (9, 'Z1', 8, 100, 10, 117.25, '0601', '133', '0001')"_s);
        // The budget lines of the net pay and of the cost have their quotas.
        QString months, quotas;
        for (int m = 1; m <= 12; ++m) {
            months += u", m%1, m%1TK"_s.arg(m);
            quotas += u", 1000000, 1000000"_s;
        }
        for (const QString& konto : {u"411"_s, u"422"_s})
            inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP"_s + months + u") values ('"_s + konto
                   + u"', '133', '0601', '0001', ''"_s + quotas + u')');

        policy = std::make_unique<edition::Policy>(GetParam());
        w = &login(7, u"ana"_s, u"Ana Anic"_s);
        w->session.RequestPrefix = QString();
        w->now = QDateTime(QDate(2024, 12, 20), QTime(9, 0));
        requests::SetBudgetEdition(**w, GetParam());
        codelists::CreateCodeListDatasets(**w, GetParam());
        requests::CreateRequestDatasets(**w, *policy);
        ledger::CreateLedgerDatasets(**w, GetParam());
        ASSERT_TRUE((*w)->OpenTableChecked(*(*w)->MyAktFirma));
        ASSERT_TRUE((*w)->MyAktFirma->locate(u"Broj"_s, 1));
        ASSERT_TRUE((*w)->OpenTableChecked(*(*w)->MyOpcije));
    }

    db::Dataset& ds(const QString& name)
    {
        db::Dataset* d = (*w)->dataset(name);
        EXPECT_NE(d, nullptr) << name.toStdString();
        return *d;
    }

    /// Posts the edit `change` of the current row of `d` (or, with `append`,
    /// of a new row), expecting the rows' refusal `refusal`, said once.
    void expectRefused(db::Dataset& d, bool append, const std::function<void(db::Dataset&)>& change,
                       const QString& refusal)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        if (append)
            d.append();
        else
            d.edit();
        change(d);
        EXPECT_THROW(d.post(), db::Abort);
        d.cancel();
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_EQ(p.prompts[0].text, refusal);
    }

    /// The subsidiary journals and lines as stored: "code|date|account|debit|credit".
    QStringList journalRows()
    {
        return yearRows(u"select concat_ws('|', g.SifraDokumenta, g.Datum, s.SifraKonta, s.Dug, s.Potrazivanje) from "
                        "finglava g join finstavke s on s.RecGla=g.Record order by g.Record, s.Record"_s)
            .texts;
    }

    std::unique_ptr<edition::Policy> policy;
    Workstation* w = nullptr;
};

// The calculation's journal and its payment's leave every liability at
// 0,00. Through the subsidiary journal's datasets a line of the payment's
// journal is not changed nor retyped, no line is added to it and its date
// is not moved: each is refused in the words of a generated line or a
// posted journal, and the books stay closed. The payment's own undo takes
// its journal away.
TEST_P(PostedAndClosedRows, APostedJournalIsChangedOnlyByItsPostingsUndo)
{
    {
        ui::ScriptedPrompter p;
        ASSERT_EQ(payroll::GenerateForeignPayRequests(**w, 9, GetParam()), 2) << p.problems();
    }
    ASSERT_GT(payroll::PostForeignPayCalculation((*w)->budzet, 9, QDate(2024, 6, 30)), 0);
    ASSERT_GT(payroll::PostForeignPayPayment((*w)->budzet, 9, QDate(2024, 7, 15)), 0);
    EXPECT_EQ(closedbooks::ReadYearBooks(admin, podacitest::kFirmYear).open, QStringList());
    const QStringList posted = journalRows();

    db::Dataset& journals = ds(u"MyFinDokum"_s);
    db::Dataset& lines = ds(u"MyFinStavke"_s);
    journals.open();
    ASSERT_TRUE(journals.locate(u"SifraDokumenta"_s, u"056X3"_s));
    lines.open();
    const auto onLine = [&](const QString& account, bool debit) {
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.field(u"SifraKonta"_s).asString() == account
                && (debit ? !lines.field(u"Dug"_s).asMoney().isZero() : !lines.field(u"Potrazivanje"_s).asMoney().isZero()))
                return true;
        return false;
    };
    ASSERT_TRUE(onLine(u"237111"_s, true));
    expectRefused(lines, false, [](db::Dataset& l) { l.field(u"Dug"_s).setAsMoney(core::Money::fromCents(100)); },
                  kRequestLine);
    ASSERT_TRUE(onLine(u"237111"_s, true));
    expectRefused(lines, false, [](db::Dataset& l) { l.field(u"SifraKonta"_s).setValue(u"237112"_s); }, kRequestLine);
    // The commission's line pays no request: it is the posting's.
    ASSERT_TRUE(onLine(u"131211"_s, false) || onLine(u"131211"_s, true));
    expectRefused(lines, false, [](db::Dataset& l) { l.field(u"SifraKonta"_s).setValue(u"131212"_s); }, kPostedJournal);
    expectRefused(
        lines, true,
        [](db::Dataset& l) {
            l.field(u"SifraKonta"_s).setValue(u"237111"_s);
            l.field(u"Potrazivanje"_s).setAsMoney(core::Money::fromCents(9876443));
        },
        kPostedJournal);
    expectRefused(journals, false, [](db::Dataset& j) { j.field(u"Datum"_s).setAsDate(QDate(2024, 8, 15)); },
                  kPostedJournal);
    EXPECT_EQ(journalRows(), posted);
    EXPECT_EQ(closedbooks::ReadYearBooks(admin, podacitest::kFirmYear).open, QStringList());

    payroll::UnpostForeignPay((*w)->budzet, 9, true);
    EXPECT_EQ(yearRows(u"select count(*) from finglava where SifraDokumenta='056X3'"_s).texts, QStringList{u"0"_s});
}

// With 103X3 in the subsidiary book, a payment request of 10 December is
// not moved to 10 January through its header's dataset, and foreign pay's
// generation writes no commitment and no request: each is refused in the
// ledger's words, said once, and nothing is written.
TEST_P(PostedAndClosedRows, AClosedYearTakesNoRequestFromAGeneratorOrAHeaderMovedIntoIt)
{
    db::Dataset& payments = ds(u"MyPrilogGla"_s);
    (*w)->RefreshIfChanged(payments);
    payments.append();
    payments.field(u"DatumIsplate"_s).setAsDate(QDate(2024, 12, 10));
    payments.post();
    const qint64 payment = payments.field(u"Record"_s).asInteger();
    testutil::CloseSubsidiaryBook(**w, GetParam());
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(payments.locate(u"Record"_s, payment));
    expectRefused(payments, false, [](db::Dataset& h) { h.field(u"DatumIsplate"_s).setAsDate(QDate(2024, 1, 10)); },
                  kYearClosed);
    EXPECT_EQ(yearRows(u"select DatumIsplate from priloggla"_s).texts, QStringList{u"2024-12-10"_s});

    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(payroll::GenerateForeignPayRequests(**w, 9, GetParam()), -1);
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_EQ(p.prompts[0].text, kYearClosed);
    }
    EXPECT_EQ(yearRows(u"select concat((select count(*) from priloggla), '|', (select count(*) from priloggla5), '|',"
                       " blnZahtevi) from devzar_zagl where Record = 9"_s)
                  .texts,
              QStringList{u"1|0|0"_s});
}

// Whether the year is closed is read once a statement, and the answer is
// kept for that statement alone: a workstation that wrote a request before
// another one closed the year is refused its next change, whether its
// session's clock runs or was set (as a replayed log sets it), and once the
// book is opened again its next request goes through.
TEST_P(PostedAndClosedRows, AWorkstationSeesTheYearClosedAndOpenedAgainAtItsNextStatement)
{
    Workstation& closer = login(8, u"mira"_s, u"Mira Miric"_s);
    db::Dataset& payments = ds(u"MyPrilogGla"_s);
    (*w)->RefreshIfChanged(payments);
    const auto append = [&payments] {
        payments.append();
        payments.field(u"DatumIsplate"_s).setAsDate(QDate(2024, 12, 10));
        payments.post();
    };
    for (const bool clockSet : {false, true}) {
        SCOPED_TRACE(clockSet ? "the session's clock set" : "the session's clock running");
        if (clockSet)
            (*w)->budzet.exec(u"set timestamp = unix_timestamp('2024-12-20 09:00:00')"_s);
        append();
        testutil::CloseSubsidiaryBook(*closer, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        expectRefused(payments, false,
                      [](db::Dataset& h) { h.field(u"DatumIsplate"_s).setAsDate(QDate(2024, 12, 11)); }, kYearClosed);
        testutil::ReopenSubsidiaryBook(*closer);
        ASSERT_FALSE(HasFatalFailure());
        append();
        (*w)->budzet.exec(u"set timestamp = default"_s);
    }
    EXPECT_EQ(yearRows(u"select concat_ws('|', count(*), min(DatumIsplate), max(DatumIsplate)) from priloggla"_s).texts,
              QStringList{u"4|2024-12-10|2024-12-10"_s});
}

INSTANTIATE_TEST_SUITE_P(Editions, PostedAndClosedRows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         testutil::EditionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
