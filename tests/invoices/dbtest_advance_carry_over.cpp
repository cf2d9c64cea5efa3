// The carry-over of open advance invoices from the previous year and its
// deletion, through the real program's menu items.

#include "../apps/program_fixture.h"

#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

class AdvanceCarryOver : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// An advance invoice of `database`; returns its Record.
    qint64 addAdvance(const QString& database, int number, int closed, const QString& due = u"'2023-06-30'"_s)
    {
        admin.exec(u"insert into "_s + database
                   + u".ulavansi (BrojRacuna, BrojPromene, SifraPartnera, DatumIzdavanja, DatumValute, IznosSaPDV, "
                     "zaklj, FinBroj, Opis) values ("_s
                   + QString::number(number) + u',' + QString::number(number) + u", 'P1', '2023-05-10', "_s + due
                   + u", 120.5, "_s + QString::number(closed) + u", 7, 'Avans d''Ortu')"_s);
        return static_cast<qint64>(admin.lastInsertId());
    }
    void addPayment(const QString& database, qint64 document, const QString& kind, double amount,
                    const QString& date = u"2023-05-20"_s)
    {
        admin.exec(u"insert into "_s + database
                   + u".ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, ZahtevBroj, finBroj, Placen) values ("_s
                   + QString::number(document) + u',' + db::sql::text(kind) + u',' + db::sql::text(date) + u','
                   + db::sql::number(amount) + u", 'Z1', 3, 1)"_s);
    }

    /// Runs a menu item and answers its one message; the message.
    QString run(const QString& item)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        window->menuItem(item)->trigger();
        EXPECT_TRUE(p.unexpected.empty());
        return p.prompts.empty() ? QString() : p.prompts[0].text;
    }

    /// "number:payments" of the year's carried advance invoices, by number.
    QStringList carried()
    {
        QStringList out;
        const db::ResultSet rs = admin.query(
            u"select a.BrojRacuna, a.BrojPromene, (select count(*) from Kor1God2024.ulplacanja p where "
            "p.recgla=a.record and p.vrsta='avans') from Kor1God2024.ulavansi a where a.BrojRacuna<0 "
            "order by a.BrojRacuna"_s);
        for (const auto& r : rs.rows) {
            EXPECT_EQ(r[0], r[1]);
            out << r[0].toString() + u':' + r[2].toString();
        }
        return out;
    }

    const QString carryOver = u"Prenosnezatvorenihavansaizprethodnegodine1"_s;
    const QString removal = u"Brisanjenezatvorenihavansaizprethodnegodine1"_s;
    const QString done = u"Prebacivanje avansa uspesno okoncano. Kada pristupite popisu avansa pritisnite F12 da "
                         "osvezite podatke"_s;
};

TEST_P(AdvanceCarryOver, OpenAdvancesComeOverWithTheirOwnPaymentsOnce)
{
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    const QString y = u"Kor1God2023"_s;
    const qint64 first = addAdvance(y, 1, 0);
    addPayment(y, first, u"avans"_s, 60);
    addPayment(y, first, u"avans"_s, 60.5);
    // An invoice payment whose document has the same key is not the advance's.
    addPayment(y, first, u"racun"_s, 99);
    addAdvance(y, 2, 0, u"null"_s);
    const qint64 third = addAdvance(y, 3, 0);
    addPayment(y, third, u"avans"_s, 10);
    addPayment(y, addAdvance(y, 4, 1), u"avans"_s, 120.5); // closed
    addAdvance(y, -1, 0);                                   // carried into 2023 itself
    admin.commit();

    EXPECT_EQ(run(carryOver), done);
    EXPECT_EQ(carried(), (QStringList{u"-3:2"_s, u"-2:0"_s, u"-1:1"_s}));
    // Every other column as it was, an empty due date empty.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulavansi where BrojRacuna<0 and FinBroj=7 and "
                    "Opis='Avans d''Ortu' and IznosSaPDV=120.5 and SifraPartnera='P1'"_s),
              3);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulavansi where BrojRacuna=-2 and DatumValute is null"_s), 1);
    EXPECT_EQ(count(u"select sum(IznosSaPDV*10) from Kor1God2024.ulplacanja where ZahtevBroj='Z1' and finBroj=3 "
                    "and Placen=1 and vrsta='avans'"_s),
              1305);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja where recgla is null"_s), 0);

    // Again: refused, nothing written.
    EXPECT_EQ(run(carryOver), u"Vec su prebaceni nezatvoreni avansi u ovu godinu"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulavansi"_s), 3);

    // Deleted, then carried again with the same numbers.
    EXPECT_EQ(run(removal), u"Brisanje prebacenih avansa  uspesno okoncano. Kada pristupite popisu avansa pritisnite "
                            "F12 da osvezite podatke"_s);
    EXPECT_TRUE(carried().isEmpty());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja"_s), 0);
    EXPECT_EQ(run(carryOver), done);
    EXPECT_EQ(carried(), (QStringList{u"-3:2"_s, u"-2:0"_s, u"-1:1"_s}));
}

TEST_P(AdvanceCarryOver, TheDeletionSparesAdvancesTheNewYearClosedOrPaid)
{
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    for (int n = 1; n <= 3; ++n)
        addPayment(u"Kor1God2023"_s, addAdvance(u"Kor1God2023"_s, n, 0), u"avans"_s, 50);
    admin.commit();
    ASSERT_EQ(run(carryOver), done);
    // -3 is closed into a final invoice of 2024, -2 gets a payment of 2024.
    admin.exec(u"update Kor1God2024.ulavansi set zaklj=1, RecGla=55 where BrojRacuna=-3"_s);
    addPayment(u"Kor1God2024"_s,
               admin.scalar(u"select record from Kor1God2024.ulavansi where BrojRacuna=-2"_s).toLongLong(),
               u"avans"_s, 20, u"2024-02-01"_s);
    admin.commit();

    run(removal);
    EXPECT_EQ(carried(), (QStringList{u"-3:1"_s, u"-2:2"_s}));
}

TEST_P(AdvanceCarryOver, AFirstYearHasNothingToCarry)
{
    EXPECT_EQ(run(carryOver), u"Ne postoji prethodna godina"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulavansi"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, AdvanceCarryOver,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
