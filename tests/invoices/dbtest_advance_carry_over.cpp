// The carry-over of open advance invoices from the previous year and its
// deletion, through the real program's menu items.

#include "../apps/program_fixture.h"

#include "codelists/CodeLists.h"
#include "invoices/FaktDM.h"
#include "invoices/RateF.h"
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

// What this year did with a carried advance invoice is not lost: while one
// holds a payment of this year (entered on its payment page, which gives it
// no date) or is closed into a final invoice of this year, the deletion
// removes nothing and names them; once that is undone, it removes them all
// and the previous year takes their payments again.
TEST_P(AdvanceCarryOver, TheDeletionRemovesNothingWhileThisYearPaidOrClosedACarriedAdvance)
{
    // The previous year on a workstation of its own: three advance invoices
    // of 120,50, each paid 50,00 and posted as paid.
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    podacitest::Workstation& previous = PodaciWorld::login(2, u"ivo"_s, u"Ivo Ivic"_s);
    previous.session.ActiveYear = 2023;
    ASSERT_TRUE(previous->ConnectFirmYear(u"gost"_s, settings->serverName(), u"Kor1God2023"_s));
    codelists::CreateCodeListDatasets(*previous);
    invoices::CreateInvoiceDatasets(*previous);
    db::Dataset& oldAdvances = previous->requiredDataset(u"UlPredracun"_s);
    db::Dataset& oldPayments = previous->requiredDataset(u"PlacanjaAvans"_s);
    oldAdvances.open();
    oldPayments.open();
    for (int n = 1; n <= 3; ++n) {
        oldAdvances.append();
        oldAdvances.field(u"IznosSaPDV"_s).setValue(120.5);
        oldAdvances.post();
        oldPayments.append();
        oldPayments.field(u"IznosSaPDV"_s).setValue(50.0);
        oldPayments.post();
        oldPayments.edit();
        oldPayments.field(u"Placen"_s).setValue(1);
        oldPayments.post();
    }
    ASSERT_EQ(run(carryOver), done);
    ASSERT_EQ(carried(), (QStringList{u"-3:1"_s, u"-2:1"_s, u"-1:1"_s}));

    // This year: -2 is paid 20,00 on its payment page, -3 is closed into a final invoice.
    db::Dataset& advances = podaci->requiredDataset(u"UlPredracun"_s);
    advances.setFilter(u"BrojRacuna<0"_s); // the form's "avansi iz prethodne godine"
    advances.open();
    const auto copy = [&](int number) {
        EXPECT_TRUE(advances.locate(u"BrojRacuna"_s, number));
        return advances.field(u"Record"_s).asInteger();
    };
    copy(-2);
    db::Dataset& payments = podaci->requiredDataset(u"PlacanjaAvans"_s);
    if (!payments.active())
        payments.open();
    payments.append();
    payments.field(u"IznosSaPDV"_s).setValue(20.0);
    payments.post();
    ASSERT_TRUE(payments.field(u"Datum"_s).isNull());
    db::Dataset& finals = podaci->requiredDataset(u"UlRacun"_s);
    finals.open();
    finals.append();
    finals.field(u"IznosSaPDV"_s).setValue(500.0);
    finals.post();
    const qint64 invoice = finals.field(u"Record"_s).asInteger();
    ASSERT_EQ(invoices::ConsumeAdvance(*podaci, invoice, copy(-3)), invoices::Consumption::Done);

    EXPECT_EQ(run(removal), u"Preneti avansi se ne brisu:\r\nzatvoreni konacnim racunom u ovoj godini: -3\r\n"
                            "placeni u ovoj godini: -2\r\nOperacija otkazana."_s);
    EXPECT_EQ(carried(), (QStringList{u"-3:1"_s, u"-2:2"_s, u"-1:1"_s})) << "nothing removed";
    EXPECT_DOUBLE_EQ(admin.scalar(u"select AvansneUplate from Kor1God2024.ulracuni"_s).toDouble(), 50.0);

    // Undone here: the payment deleted, the advance released. Then all three go.
    advances.refresh();
    copy(-2);
    payments.refresh();
    ASSERT_TRUE(payments.locate(u"IznosSaPDV"_s, 20.0));
    payments.remove();
    ASSERT_TRUE(invoices::ReleaseAdvance(*podaci, invoice, copy(-3)));
    EXPECT_EQ(run(removal), u"Brisanje prebacenih avansa  uspesno okoncano. Kada pristupite popisu avansa pritisnite "
                            "F12 da osvezite podatke"_s);
    EXPECT_TRUE(carried().isEmpty());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja"_s), 0);

    // The previous year takes the payment of what was left on its advance.
    oldAdvances.refresh();
    oldPayments.refresh();
    oldPayments.append();
    oldPayments.field(u"IznosSaPDV"_s).setValue(70.5);
    oldPayments.post();
    EXPECT_DOUBLE_EQ(admin.scalar(u"select placenoOstatak from Kor1God2023.ulavansi where Record="_s
                                  + QString::number(oldAdvances.field(u"Record"_s).asInteger()))
                         .toDouble(),
                     0.0);
}

// Copies carried by an earlier version keep no key of what they were copied
// from: their payments dated in the previous year came with them, so they
// are deleted as before; an undated payment, as the payment page enters one
// this year, keeps them all until it is gone.
TEST_P(AdvanceCarryOver, CopiesOfAnEarlierVersionAreToldApartByTheirPaymentsDates)
{
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    for (int n = 1; n <= 2; ++n)
        addPayment(u"Kor1God2023"_s, addAdvance(u"Kor1God2023"_s, n, 0), u"avans"_s, 50);
    admin.commit();
    ASSERT_EQ(run(carryOver), done);
    // As an earlier version left them.
    admin.exec(u"update Kor1God2024.ulavansi set PrenetRecord=null"_s);
    admin.exec(u"update Kor1God2024.ulplacanja set PrenetRecord=null"_s);
    admin.commit();

    db::Dataset& advances = podaci->requiredDataset(u"UlPredracun"_s);
    advances.setFilter(u"BrojRacuna<0"_s); // the form's "avansi iz prethodne godine"
    advances.open();
    ASSERT_TRUE(advances.locate(u"BrojRacuna"_s, -1));
    db::Dataset& payments = podaci->requiredDataset(u"PlacanjaAvans"_s);
    if (!payments.active())
        payments.open();
    payments.refresh();
    payments.append();
    payments.field(u"IznosSaPDV"_s).setValue(20.0);
    payments.post();
    EXPECT_EQ(run(removal), u"Preneti avansi se ne brisu:\r\nplaceni u ovoj godini: -1\r\nOperacija otkazana."_s);
    EXPECT_EQ(carried(), (QStringList{u"-2:1"_s, u"-1:2"_s})) << "nothing removed";

    payments.refresh();
    ASSERT_TRUE(payments.locate(u"IznosSaPDV"_s, 20.0));
    payments.remove();
    EXPECT_EQ(run(removal), u"Brisanje prebacenih avansa  uspesno okoncano. Kada pristupite popisu avansa pritisnite "
                            "F12 da osvezite podatke"_s);
    EXPECT_TRUE(carried().isEmpty());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ulplacanja"_s), 0);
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
