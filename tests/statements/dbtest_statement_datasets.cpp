// The datasets of the budget-execution statements: a row's total of the
// sources of financing, the defaults of new rows and the consolidation's
// differences, in cents.

#include "../ledger/LedgerWorld.h"

#include "statements/StatementDatasets.h"
#include "platform/db/Dataset.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// The tests share one chain of records: a direct user, an indirect user under it, and a statement
// header for period 2 under that one. New rows are expected to link themselves to this chain.
class StatementDatasets : public ledgertest::LedgerWorld {
protected:
    void SetUp() override
    {
        LedgerWorld::SetUp();
        admin.exec(u"insert into Kor1God2024.mydirkorisnici (Sifrarnik, Sifra, Naziv) values ('Direktni korisnici', '01234', 'Ministarstvo')"_s);
        direct = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (Sifra, Naziv, RecGla) values ('00001', 'Skola', "_s
                   + db::sql::integer(direct) + u')');
        indirect = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into Kor1God2024.obrazac5gla (IK, DK, RecGla, period) values ('00001', '01234', "_s
                   + db::sql::integer(indirect) + u", 2)"_s);
        header = static_cast<qint64>(admin.lastInsertId());
        admin.commit();
        // The datasets have to exist before ds() can look them up, and the master records are
        // located before the dependent datasets are opened. A row appended later takes its RecGla
        // from the current master.
        statements::CreateStatementDatasets(**w);
        ds(u"MyDirKorisnici"_s).open();
        ASSERT_TRUE(ds(u"MyDirKorisnici"_s).locate(u"Record"_s, direct));
        ds(u"MyIndirKorisnici"_s).open();
        ASSERT_TRUE(ds(u"MyIndirKorisnici"_s).locate(u"Record"_s, indirect));
        ds(u"Obrazac5Gla"_s).open();
        ds(u"Obrazac5Stavke"_s).open();
    }

    // Finds a row by account alone, so each account may be used just once within a test.
    QVariant stored(const QString& column, const QString& account)
    {
        return admin.scalar(u"select "_s + column + u" from Kor1God2024.obrazac5stavke where Konto="_s
                            + db::sql::text(account));
    }

    qint64 direct = 0;
    qint64 indirect = 0;
    qint64 header = 0;
};

TEST_F(StatementDatasets, ARowsTotalIsTheSumOfItsSourcesWheneverItIsPosted)
{
    db::Dataset& rows = ds(u"Obrazac5Stavke"_s);
    rows.append();
    EXPECT_EQ(rows.field(u"kons"_s).asMoney(), core::Money());
    EXPECT_EQ(rows.field(u"razlika"_s).asMoney(), core::Money());
    rows.field(u"Konto"_s).setValue(u"423111"_s);
    // Column 4 is filled to show that it is not a source: 0.1 + 0.2 + 100 gives 100.3, without the
    // 999.
    rows.field(u"kolona4"_s).setValue(999.0);
    rows.field(u"kolona6"_s).setValue(0.1);
    rows.field(u"kolona7"_s).setValue(0.2);
    rows.field(u"kolona10"_s).setValue(100.0);
    rows.post();
    EXPECT_DOUBLE_EQ(stored(u"kolona5"_s, u"423111"_s).toDouble(), 100.3);
    EXPECT_EQ(stored(u"RecGla"_s, u"423111"_s).toLongLong(), header);

    rows.edit();
    // A total typed by hand does not survive posting; it is computed anew as 100.3 + 1.25 =
    // 101.55.
    rows.field(u"kolona5"_s).setValue(5.0);
    rows.field(u"kolona8"_s).setValue(1.25);
    rows.post();
    EXPECT_DOUBLE_EQ(stored(u"kolona5"_s, u"423111"_s).toDouble(), 101.55);

    rows.append();
    rows.field(u"Konto"_s).setValue(u"421111"_s);
    rows.post();
    EXPECT_DOUBLE_EQ(stored(u"kolona5"_s, u"421111"_s).toDouble(), 0.0);
}

TEST_F(StatementDatasets, AGeneratedStatementStartsUnconsolidatedAndTheDifferencesAreInCents)
{
    db::Dataset& generated = ds(u"Obr5Gen"_s);
    generated.open();
    generated.append();
    generated.field(u"period"_s).setValue(2);
    // Neither the link to the indirect user nor the unconsolidated state was set here, so both
    // must come from the defaults of a new row.
    generated.post();
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.obr5gen where konsolidovan=0 and period=2 and recGla="_s
                           + db::sql::integer(indirect))
                  .toInt(),
              1);

    // Only the first row may count: 100.10 less 0.20 is 99.90, or 9990 cents. Counting the bold
    // row or account 121111 as well would add 500 or 70.
    admin.exec(u"insert into Kor1God2024.obrazac5stavke (RecGla, Konto, tekst, kolona6, kons) values ("_s
               + db::sql::integer(header) + u", '423111', '', 100.10, 0.20), ("_s + db::sql::integer(header)
               + u", '4', 'bold', 500, 0), ("_s + db::sql::integer(header) + u", '121111', '', 70, 0)"_s);
    admin.commit();
    db::Dataset& differences = ds(u"KonsRazlikeZbirno"_s);
    auto* q = qobject_cast<db::QueryDataset*>(&differences);
    ASSERT_NE(q, nullptr);
    // Replaces the third line of the query, so it depends on the order of the lines in that SQL.
    // It has to happen before open(), and period 2 is the period of the header made in SetUp().
    q->sql()[2] = u"where s.recgla=g.record and i.record=g.recgla and g.period=2"_s;
    differences.open();
    ASSERT_EQ(differences.recordCount(), 1);
    EXPECT_EQ(differences.field(u"razlika"_s).asMoney(), core::Money::fromCents(9990));
    EXPECT_EQ(differences.field(u"KomNaz"_s).asString(), u"00001 Skola"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
