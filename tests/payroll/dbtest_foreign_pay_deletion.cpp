// Deleting a foreign-pay calculation: refused while it has requests or
// postings; otherwise its lines, cost amounts and outputs go in one unit and
// the instalments its lines took come back, only for the lines that took one.

#include "payroll/ForeignPayDeletion.h"
#include "payroll/ForeignPayLine.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/ScriptedPrompter.h"

#include "ForeignPayYear.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Deletes whole calculations and checks both the rows that go and the deduction instalments that
// return. SetUp builds two calculations with a row in each output table, and has employee Z1's
// last instalment really taken before the line that records it is entered. One test sets the
// blocking flags in turn and expects nothing to change; the other deletes both calculations and
// reads the deductions again. The row counter is shared, so its totals, 7 rows for calculation 7
// and 6 for calculation 8, depend on what SetUp inserts.
class ForeignPayDeletion : public foreignpaytest::ForeignPayYear {
protected:
    ForeignPayDeletion() : ForeignPayYear(u"brenvik_test_devzar_delete"_s) {}

    void SetUp() override
    {
        ForeignPayYear::SetUp();
        budzet.exec(u"insert into zaposleni (Record, Status, Sifra) values (41, 'stalno zaposlen', 'Z1'),"
                    " (42, 'stalno zaposlen', 'Z2')"_s);
        // Deduction 1 has one of its three instalments left, so taking it brings the count to 0;
        // deduction 2 is untouched with five of five.
        budzet.exec(u"insert into zap_devzar_obustave (Record, RecGla, inBrojRata, inBrojRataOstalo, dblMesecnaRata,"
                    " datPocetakObustave) values (1, 41, 3, 1, 333.34, '2025-01-01'), (2, 42, 5, 5, 20, '2025-01-01')"_s);
        budzet.exec(u"insert into devzar_zagl (Record, datDatum, blnZahtevi, blnKnjObr, blnKnjPlac) values"
                    " (7, '2025-03-31', 0, 0, 0), (8, '2025-03-31', 0, 0, 0)"_s);
        // Z1's line took its last instalment; Z2's line was entered before Z2's deduction existed.
        {
            db::Transaction t(budzet);
            // Goes through the real routine, so the remaining count and the end date are in the
            // state a saved line leaves. An ASSERT that fails returns before the commit, and the
            // transaction rolls back.
            ASSERT_DOUBLE_EQ(payroll::TakeForeignPayInstalment(budzet, 41, QDate(2025, 3, 31)), 333.34);
            t.commit();
        }
        // The amount in dblObustaveDev tells whether a line took an instalment: 333.34 for Z1 in
        // calculation 7, and 0 for Z2 and for Z1's line in calculation 8.
        budzet.exec(u"insert into devzar_stavke (RecGla, strZap_Sifra, dblObustaveDev) values (7, 'Z1', 333.34),"
                    " (7, 'Z2', 0), (8, 'Z1', 0)"_s);
        for (const char* table : {"devzar_izv_70", "devzar_izv_nalozi", "devzar_izv_virmani", "devzar_vrstetr"})
            budzet.exec(u"insert into %1 (RecGla) values (7), (8)"_s.arg(QLatin1StringView(table)));
    }

    // Adds up the four output tables, the lines and the header. Calculation 7 gives 4 + 2 + 1 = 7
    // and calculation 8 gives 4 + 1 + 1 = 6; 0 means that nothing is left.
    int rowsOf(int calculation)
    {
        int n = 0;
        for (const char* table : {"devzar_izv_70", "devzar_izv_nalozi", "devzar_izv_virmani", "devzar_vrstetr", "devzar_stavke"})
            n += budzet.scalar(u"select count(*) from %1 where RecGla = %2"_s.arg(QLatin1StringView(table)).arg(calculation))
                     .toInt();
        return n + budzet.scalar(u"select count(*) from devzar_zagl where Record = %1"_s.arg(calculation)).toInt();
    }
};

TEST_F(ForeignPayDeletion, AFlagRefusesWithItsReasonAndDeletesNothing)
{
    struct Case {
        const char* flag;
        QString value;
        QString message;
    };
    // The last case sets the flag to null: an unknown state has to refuse just like a set flag,
    // with the same message.
    const std::vector<Case> cases{
        {"blnZahtevi", u"1"_s, u"Na osnovu ovog obračuna generisani su zahtevi.\r\nNije dozvoljeno brisanje."_s},
        {"blnKnjObr", u"1"_s, u"Na osnovu ovog obračuna obavljeno je knjiženje obračuna.\r\nNije dozvoljeno brisanje."_s},
        {"blnKnjPlac", u"1"_s, u"Na osnovu ovog obračuna obavljeno je knjiženje plaćanja.\r\nNije dozvoljeno brisanje."_s},
        {"blnKnjPlac", u"null"_s, u"Na osnovu ovog obračuna obavljeno je knjiženje plaćanja.\r\nNije dozvoljeno brisanje."_s},
    };
    for (const Case& c : cases) {
        budzet.exec(u"update devzar_zagl set %1 = %2 where Record = 7"_s.arg(QLatin1StringView(c.flag), c.value));
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(payroll::DeleteForeignPayCalculation(budzet, 7)) << c.flag;
        ASSERT_EQ(p.prompts.size(), 1u) << c.flag;
        EXPECT_EQ(p.prompts[0].text, c.message) << c.flag;
        EXPECT_EQ(rowsOf(7), 7) << c.flag;
        // Back to 0, so that the next refusal can come only from its own flag.
        budzet.exec(u"update devzar_zagl set %1 = 0 where Record = 7"_s.arg(QLatin1StringView(c.flag)));
    }
    // Still 0 after four refused deletions: a refusal must not hand the instalment back either.
    EXPECT_EQ(budzet.scalar(u"select inBrojRataOstalo from zap_devzar_obustave where Record = 1"_s).toInt(), 0);
}

TEST_F(ForeignPayDeletion, TheCalculationGoesWholeAndOnlyTakenInstalmentsComeBack)
{
    ui::ScriptedPrompter p;
    EXPECT_TRUE(payroll::DeleteForeignPayCalculation(budzet, 7));
    EXPECT_TRUE(p.prompts.empty());
    EXPECT_EQ(rowsOf(7), 0);
    // Four output rows, one line and one header.
    EXPECT_EQ(rowsOf(8), 6) << "another calculation keeps its rows";
    const db::ResultSet d = budzet.query(u"select inBrojRataOstalo, datKrajObustave from zap_devzar_obustave order by Record"_s);
    // The count goes from 0 back to 1, and the end date set when the last instalment was taken is
    // cleared, so the deduction is in force again.
    EXPECT_EQ(d.rows[0][0].toInt(), 1) << "the last instalment came back";
    EXPECT_TRUE(d.rows[0][1].isNull());
    EXPECT_EQ(d.rows[1][0].toInt(), 5) << "a line that took nothing gives nothing back";

    EXPECT_TRUE(payroll::DeleteForeignPayCalculation(budzet, 8));
    // Z1's line in calculation 8 took nothing, so deleting it leaves the count at 1; giving back
    // by employee alone would make it 2.
    EXPECT_EQ(budzet.scalar(u"select inBrojRataOstalo from zap_devzar_obustave where Record = 1"_s).toInt(), 1);
    EXPECT_FALSE(payroll::DeleteForeignPayCalculation(budzet, 8)) << "gone";
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
