// Payouts to natural persons outside contracts: batches numbered in all and
// within their payment basis, deleted with their persons, and the payment
// bases that are never deleted.

#include "payroll/ZaradeDM.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/DraftSession.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Fixture that builds the test world, logs one workstation in and creates the payroll datasets on
// it. Tests write through those datasets and read back mainly through `admin`, so they check what
// reached the tables, not only what a dataset holds.
class Payouts : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it must be checked
        // here before the login uses the world.
        ASSERT_FALSE(HasFatalFailure());
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        payroll::CreatePayrollDatasets(**w);
        batches().open();
    }

    db::Dataset& batches() { return *(*w)->dataset(u"PPPGla"_s); }
    db::Dataset& persons() { return *(*w)->dataset(u"PPPStavke"_s); }

    /// A new batch of basis `basis` (empty: none chosen); its number and its number within the basis.
    QString newBatch(const QString& basis)
    {
        db::Dataset& b = batches();
        b.insert();
        // With an empty basis the field is left untouched rather than set to an empty string.
        if (!basis.isEmpty())
            b.field(u"SifraPromene"_s).setValue(basis);
        // The numbers are read after the post because the one within the basis depends on a field
        // set after the insert.
        b.post();
        return QString::number(b.field(u"BrojObracuna"_s).asInteger()) + u'/'
               + QString::number(b.field(u"BrojPromene"_s).asInteger());
    }

    // toInt() turns NULL into 0, so an expected 0 does not by itself prove that a row or value
    // exists.
    int count(const QString& sql) { return admin.scalar(sql).toInt(); }

    podacitest::Workstation* w = nullptr;
};

TEST_F(Payouts, BatchesAreNumberedInAllAndWithinTheirBasis)
{
    EXPECT_EQ(newBatch(u"01"_s), u"1/1"_s);
    EXPECT_EQ(batches().field(u"DatumIsplate"_s).asDate(), requests::Today(**w)) << "the day of work";
    EXPECT_EQ(newBatch(u"01"_s), u"2/2"_s);
    EXPECT_EQ(newBatch(u"02"_s), u"3/1"_s);
    EXPECT_EQ(newBatch(QString()), u"4/0"_s) << "no basis, no number within it";

    // Another workstation continues the series.
    podacitest::Workstation& other = login(1, u"ana"_s, u"Ana Anic"_s);
    payroll::CreatePayrollDatasets(*other);
    db::Dataset& theirs = *other->dataset(u"PPPGla"_s);
    theirs.open();
    theirs.insert();
    theirs.field(u"SifraPromene"_s).setValue(u"02"_s);
    theirs.post();
    // Four batches exist and basis 02 holds one of them (3/1), so this one is 5/2.
    EXPECT_EQ(theirs.field(u"BrojObracuna"_s).asInteger(), 5);
    EXPECT_EQ(theirs.field(u"BrojPromene"_s).asInteger(), 2);

    // A batch moved to another basis takes that basis' next number.
    ASSERT_TRUE(batches().locate(u"BrojObracuna"_s, 1));
    batches().edit();
    batches().field(u"SifraPromene"_s).setValue(u"02"_s);
    batches().post();
    // Basis 02 already holds numbers 1 and 2, from batches 3 and 5, so the moved batch gets 3. It
    // is still found under BrojObracuna 1: only the number within the basis changes.
    EXPECT_EQ(count(u"select BrojPromene from Kor1God2024.ppp_gla where BrojObracuna=1"_s), 3);
}

TEST_F(Payouts, ABatchGoesWithItsPersonsAndAPersonStartsAtZero)
{
    newBatch(u"01"_s);
    persons().open();
    persons().insert();
    persons().field(u"SifraFizLica"_s).setValue(u"0001"_s);
    persons().post();
    EXPECT_EQ(count(u"select Bruto + PriznatiTroskovi + OporezivaOsnovica + PD + PIO + Zdravstvo + Nezaposlenost + "
                    "PIOPosl + ZdravstvoPosl + NezaposlenostPosl from Kor1God2024.ppp_stavke where SifraFizLica='0001'"_s),
              0);
    EXPECT_TRUE(admin.scalar(u"select PIOPosl from Kor1God2024.ppp_stavke"_s).isValid());
    // The new batch becomes the current one, so the next person inserted belongs to it and not to
    // batch 1.
    newBatch(u"02"_s);
    persons().insert();
    persons().field(u"SifraFizLica"_s).setValue(u"0002"_s);
    persons().post();

    ASSERT_TRUE(batches().locate(u"BrojObracuna"_s, 1));
    batches().remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ppp_gla"_s), 1);
    // The list covers the whole table, so a lone 0002 shows both that 0001 went and that 0002
    // stayed.
    EXPECT_EQ(admin.scalar(u"select group_concat(SifraFizLica) from Kor1God2024.ppp_stavke"_s).toString(), u"0002"_s)
        << "the other batch keeps its person";
}

TEST_F(Payouts, APaymentBasisIsNumberedCodedWithTheSuffixAndNeverDeleted)
{
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1) values (1, 'Osnov isplate', 'X')"_s);
    // The world may already hold bases, so the expected code is counted from the highest present,
    // or from 0 when there are none.
    const int before = count(u"select coalesce(max(SifraGla), 0) from Kor1God2024.zaposleni "
                             "where Status='OsnoviIsplate'"_s);
    db::Dataset& bases = *(*w)->dataset(u"OsnoviIsplate"_s);
    bases.open();
    bases.insert();
    bases.field(u"Naziv"_s).setValue(u"Nagrade"_s);
    bases.post();
    // With `before` at 0 this gives 01X, with 9 it gives 10X; the X is the f1 value inserted
    // above.
    const QString expected = QString::number(before + 1).rightJustified(2, u'0') + u'X';
    EXPECT_EQ(bases.field(u"Sifra"_s).asString(), expected);
    EXPECT_EQ(bases.field(u"KomNaz"_s).asString(), expected + u" Nagrade"_s);

    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(bases.remove(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    // The abort must leave the stored row in place, not just raise the message.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='OsnoviIsplate' and Sifra="_s
                    + db::sql::text(expected)),
              1);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
