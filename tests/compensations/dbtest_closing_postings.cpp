// The closing of an advance item: its calculation, requests and posting
// land together (a budget refusal or a cancelled journal leaves the item
// not calculated), every journal balances, the payment marks the requests
// and the item, a paid item's calculation cannot be taken back, and the
// undos leave the item as it was before, its shared journal keeping the
// lines of other documents.

#include "compensations/ClosingPostings.h"
#include "compensations/ClosingRecipients.h"
#include "compensations/CompensationDatasets.h"
#include "compensations/CompensationPostings.h"
#include "compensations/FinalCalculation.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using compensations::JournalChoice;
using compensations::JournalChooser;
using compensations::JournalQuestion;

const QDate kDay(2024, 4, 20);

class ClosingPostings : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('422111', 1), ('423111', 1)"_s);
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
                   "('422', '', '', '', '', 1e6, 1e6), ('423', '', '', '', '', 10, 10)"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD, Racun1, curKRDod) "
                   "values ('Konstante', 'naknade', 4, 20, 'PR01', 0)"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Ime, Imeoca, Prezime, SifraOpstine, SifraBanke, "
                   "Naziv, ZiroRacun, Tekuciracun, Partija, strSifraPlac_Sifra, m1, Konto1) values "
                   "('primaoc', 'PR01', NULL, NULL, NULL, NULL, NULL, 'Poreska uprava', '840-1-11', NULL, NULL, '253', "
                   "NULL, ''), "
                   "('Banke', 'B1', NULL, NULL, NULL, NULL, NULL, 'Banka', '160-1', NULL, NULL, NULL, NULL, ''), "
                   "('stalno zaposlen', 'E1', 'Ana', 'Jovan', 'Anic', '070', 'B1', NULL, NULL, '160-11', 'P-11', NULL, "
                   "NULL, ''), "
                   "('NaknadeKategorije', '02NK', NULL, NULL, NULL, NULL, NULL, 'Dnevnica', NULL, NULL, NULL, NULL, "
                   "6000, '422111'), "
                   "('NaknadeKategorije', '05NK', NULL, NULL, NULL, NULL, NULL, 'Automobil', NULL, NULL, NULL, NULL, "
                   "5000, '422111')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        requests::SetBudgetEdition(**w, GetParam());
    }

    bool standard() const { return GetParam() == core::Edition::Standard; }

    /// A closing item of `kind` number 21 of Ana's, calculated on kDay (its
    /// day of April in the year of `database`), on `account`, with one cost
    /// line.
    qint64 item(const char* kind, double amount, double quantity, double advance,
                const char* account = "422111", const char* category = "02NK",
                const QString& database = podacitest::kFirmYear)
    {
        const QString day = u"'"_s + database.right(4) + u"-04-20'"_s;
        admin.exec(u"insert into "_s + database
                   + u".naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                     "BrojObracuna, Brojugovora, DatumIsplate, DatumObracuna, mesec, mesecObr, IK, FK, Konto, PEK, IzF, "
                     "PIF, SP, KontoPlac, BrojZahteva, Kolicina) values (1, 'E1', '%1', 1, 21, 'D-21', %4, "
                     "%4, 4, 4, '00001', '', '%2', '', '01', '', '', '121', '000005', %3)"_s
                       .arg(QString::fromLatin1(kind), QString::fromLatin1(account), QString::number(quantity), day));
        const qint64 record =
            admin.scalar(u"select max(Record) from "_s + database + u".naknadestavke"_s).toLongLong();
        admin.exec(u"insert into "_s + database + u".naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, "
                   "KolicinaAkont, Kurs1Zatv, Kurs2Zatv, Kurs1Akont, Kurs2Akont) values (%1, '%2', %3, %4, %5, 1, 1, 1, "
                   "1, 1)"_s.arg(record)
                       .arg(QString::fromLatin1(category))
                       .arg(amount)
                       .arg(quantity)
                       .arg(advance));
        return record;
    }

    /// Another cost line of closing item `record`, its advance and its two
    /// selling rates (the middle rates 1).
    void cost(qint64 record, const char* category, double amount, double advance = 0, double selling = 1,
              double advanceSelling = 1)
    {
        admin.exec(u"insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, "
                   "KolicinaAkont, Kurs1Zatv, Kurs2Zatv, Kurs1Akont, Kurs2Akont) values (%1, '%2', %3, 1, %4, 1, 1, "
                   "%5, 1, %6)"_s.arg(record)
                       .arg(QString::fromLatin1(category))
                       .arg(amount)
                       .arg(advance)
                       .arg(selling)
                       .arg(advanceSelling));
    }

    JournalChooser answer(std::optional<JournalChoice> choice)
    {
        return [this, choice](const JournalQuestion& q) {
            asked = q;
            return choice;
        };
    }

    QString text(const QString& sql) { return yearRows(sql).texts.join(u'\n'); }

    /// The lines of the journals linked by `link`: account, debit, credit.
    QString lines(const QString& link)
    {
        return text(u"select concat_ws('|', SifraKonta, Dug, Potrazivanje, coalesce(SifProj, '')) from finstavke where "
                    "VrstaDod='"_s
                    + link + u"' order by Record"_s);
    }

    void expectBalanced()
    {
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava g where round(g.dug, 2)<>round(g.potrazuje, 2) or "
                        "round(g.dug, 2)<>round((select coalesce(sum(Dug), 0) from Kor1God2024.finstavke where "
                        "RecGla=g.Record), 2)"_s),
                  0);
    }

    /// The refusal closing `record` of `kind` ends in (empty when it does not
    /// end in one), on the journal's day and the calculation date `chosen`.
    QString closingRefusal(qint64 record, const QString& kind, const QDate& chosen = {})
    {
        try {
            compensations::CloseAdvanceItem(**w, record, kind, GetParam(), answer(JournalChoice{kDay}), chosen);
        } catch (const compensations::ClosingRefused& refused) {
            return refused.text;
        }
        return {};
    }

    qint64 requestCount()
    {
        return count(u"select (select count(*) from Kor1God2024.priloggla) + (select count(*) from "
                     "Kor1God2024.priloggla1) + (select count(*) from Kor1God2024.priloggla5)"_s);
    }

    podacitest::Workstation* w = nullptr;
    JournalQuestion asked;
};

TEST_P(ClosingPostings, ABusinessTripIsClosedPaidAndTakenBackStepByStep)
{
    const qint64 trip = item("put", 5500, 1, 4000);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(asked.mode, u"putObr"_s);
    EXPECT_TRUE(asked.calculation);
    EXPECT_EQ(asked.date, kDay);
    EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, VrstaDod, RecFinDod) from finglava"_s), u"042X3|putObr|21"_s);
    // The advance settled, the cost (the standard edition: what the advance
    // did not cover) accrued to the employee.
    EXPECT_EQ(lines(u"putObr"_s), u"291221|4000.000|0.000|\n122141|0.000|4000.000|E1\n131211|"_s
                                      + (standard() ? u"1500.000|0.000|\n237111|0.000|1500.000|E1"_s
                                                    : u"5500.000|0.000|\n237111|0.000|5500.000|E1"_s));
    // The net 1 500,00 above the limit 0: a commitment and a request under it.
    EXPECT_EQ(text(u"select concat_ws('|', g.vrstaDod, g.RecFinDod, g.Iznos, g.SifraPlacanja, g.SifraKomitenta, "
                   "g.RacunKomitenta, g.GenBroj, g.BrojDok, s.EK, s.Iznos) from priloggla g join prilogstavke s on "
                   "s.RecFin=g.Record"_s),
              u"putZatv|21|1500.000|241|E1|160-11|P-11|D-21|422111|1500.000"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5 where vrstaDod='putZatv' and Iznos=1500"_s), 1);
    EXPECT_EQ(text(u"select concat_ws('|', obr, RBZahtevObr, BrojZahtevaNetoObr is not null, "
                   "coalesce(BrojZahtevaPDObr, '')) from naknadestavke"_s),
              u"1|01|1|"_s);
    expectBalanced();

    // Calculated again: refused, nothing more written.
    try {
        compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay}));
        ADD_FAILURE() << "a second calculation ran";
    } catch (const compensations::ClosingRefused& r) {
        EXPECT_EQ(r.text, u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);
    }

    ASSERT_TRUE(compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(asked.mode, u"putObrZatv"_s);
    EXPECT_EQ(text(u"select SifraDokumenta from finglava where VrstaDod='putZatv'"_s), u"044X3"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla where Placen=1 and DatumPlacanja='2024-04-20'"_s), 1);
    EXPECT_EQ(text(u"select RecFinObrPl from naknadestavke"_s), u"1"_s);
    expectBalanced();

    // A paid item's calculation stays; paying again is refused.
    const struct {
        const char* what;
        std::function<bool()> run;
        QString refusal;
    } refused[] = {
        {"delete the calculation", [&] { return compensations::DeleteClosingCalculation(**w, trip, u"put"_s); },
         u"Ovaj obračun je plaćen, prvo obrišite nalog za knjiženje plaćanja.\r\nOperacija otkazana."_s},
        {"pay again",
         [&] { return compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})); },
         u"Ovaj obračun je već plaćen.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        p.expectMessage();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(p.prompts.back().text, c.refusal);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 2);

    ASSERT_TRUE(compensations::DeleteClosingPayment(**w, trip, u"put"_s));
    EXPECT_EQ(lines(u"putZatv"_s), u""_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla where Placen=1"_s), 0);
    EXPECT_EQ(text(u"select RecFinObrPl from naknadestavke"_s), u"0"_s);
    p.expectMessage();
    EXPECT_FALSE(compensations::DeleteClosingPayment(**w, trip, u"put"_s));
    EXPECT_EQ(p.prompts.back().text, u"Plaćanje izabrane naknade nije proknjizena.\r\nOperacija otkazana"_s);

    ASSERT_TRUE(compensations::DeleteClosingCalculation(**w, trip, u"put"_s));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(requestCount(), 0);
    EXPECT_EQ(text(u"select concat_ws('|', obr, Iznos, PorezDohodak, coalesce(DatumObracuna, '-'), "
                   "coalesce(BrojZahtevaNetoObr, '-')) from naknadestavke"_s),
              u"0|0.000|0.000|-|-"_s);
    p.expectMessage();
    EXPECT_FALSE(compensations::DeleteClosingCalculation(**w, trip, u"put"_s));
    EXPECT_EQ(p.prompts.back().text, u"Ova naknada nije obračunata.\r\nOperacija otkazana"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(ClosingPostings, ATripsTaxOverTwoCategoriesIsPostedAndPaidAsItIsRequested)
{
    // At 10 %, 100,01 of the per diem and 50,07 of the car taxable: grossed
    // up apart their taxes would be 11,11 and 5,56 (16,67); the item's tax
    // is its whole taxable 150,08 grossed up, 166,76, whose 10 % is 16,68.
    // The car's tax is the category's, whatever number of lines it has.
    admin.exec(u"update Kor1God2024.sifrarnici set StipendijePD=10"_s);
    const qint64 trip = item("put", 6100.01, 1, 0);
    cost(trip, "05NK", 5050.07);
    cost(trip, "05NK", 5000); // a second line of the car, nothing of it taxable
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(text(u"select PorezDohodak from naknadestavke"_s), u"16.68"_s);
    EXPECT_EQ(text(u"select cast(sum(Iznos) as decimal(15, 2)) from (select Iznos, SifraKomitenta from priloggla union "
                   "all select Iznos, SifraKomitenta from priloggla1) x where SifraKomitenta='PR01'"_s),
              u"16.68"_s);
    EXPECT_EQ(text(u"select cast(sum(Potrazivanje) as decimal(15, 2)) from finstavke where SifraKonta='237211'"_s),
              u"16.68"_s);
    ASSERT_TRUE(compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(text(u"select cast(sum(Dug) as decimal(15, 2)) from finstavke where SifraKonta='237211'"_s),
              u"16.68"_s);
    // Every liability of the calculation cleared by its payment.
    EXPECT_EQ(text(u"select group_concat(concat(SifraKonta, ':', cast(b as decimal(15, 2))) order by SifraKonta) from "
                   "(select SifraKonta, sum(Dug-Potrazivanje) b from finstavke where SifraKonta in ('131211', "
                   "'237111', '237211') group by SifraKonta) x"_s),
              u"131211:0.00,237111:0.00,237211:0.00"_s);
    expectBalanced();
    EXPECT_EQ(p.problems(), "");
}

TEST_P(ClosingPostings, APrivateCarPostsItsTaxAloneAndPaysItInBothEditions)
{
    // 30,00 a kilometre for 300 km above 5 000: 4 000 taxable at 20 %.
    admin.exec(u"update konfiguracija.opcije set GranicaObaveza=10000"_s);
    const qint64 car = item("automobil", 30, 300, 0, "422111", "05NK");
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, car, u"automobil"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(lines(u"automobilObr"_s), u"131211|1000.000|0.000|\n237211|0.000|1000.000|"_s);
    // Below the limit: the net and the tax without commitment, the tax to
    // the tax office with its model-97 reference.
    EXPECT_EQ(text(u"select concat_ws('|', g.SifraKomitenta, g.Iznos, coalesce(g.Modul, ''), coalesce(g.BrojDok, ''), "
                   "s.Opis) from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record order by g.Record"_s),
              u"E1|9000.000||D-21|Nakn.auto.sl.svr. br: 21\nPR01|1000.000|97|PPP PD|Dnev. sl.put br: 21"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla5"_s), 0);
    ASSERT_TRUE(compensations::PostClosingPayment(**w, car, u"automobil"_s, GetParam(), answer(JournalChoice{kDay})));
    // In both editions the tax paid: the accrual taken off 131211 and the
    // liability 237211.
    EXPECT_EQ(lines(u"automobilZatv"_s), u"422111|1000.000|0.000|\n131211|0.000|1000.000|\n"
                                         "237211|1000.000|0.000|\n121|0.000|1000.000|"_s);
    EXPECT_EQ(text(u"select group_concat(distinct konto4) from finstavke where VrstaDod='automobilZatv'"_s),
              u"422111"_s);
    EXPECT_EQ(text(u"select group_concat(concat(SifraKonta, ':', cast(sum_ as decimal(15, 2))) order by SifraKonta) "
                   "from (select SifraKonta, sum(Dug-Potrazivanje) sum_ from finstavke where SifraKonta in "
                   "('131211', '237211') group by SifraKonta) x"_s),
              u"131211:0.00,237211:0.00"_s);
    // The item and its requests paid.
    EXPECT_EQ(text(u"select RecFinObrPl from naknadestavke"_s), u"1"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1 where Placen=1"_s), 2);
    expectBalanced();
}

TEST_P(ClosingPostings, ARefusalOrACancelLeavesTheItemNotCalculated)
{
    // 423 has a quota of 10: the net of 1 500 does not fit.
    const qint64 overBudget = item("put", 5500, 1, 4000, "423111");
    const qint64 cancelled = item("put", 5500, 1, 4000);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(
        compensations::CloseAdvanceItem(**w, overBudget, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_FALSE(compensations::CloseAdvanceItem(**w, cancelled, u"put"_s, GetParam(), answer(std::nullopt)));
    EXPECT_EQ(text(u"select concat_ws('|', obr, Iznos) from naknadestavke order by Record"_s),
              u"0|0.000\n0|0.000"_s);
    EXPECT_EQ(requestCount(), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
}

TEST_P(ClosingPostings, IncomeTaxWithoutRecipientOrMunicipalityIsRefusedBeforeAnythingIsWritten)
{
    // A private car of 300 km at 30,00: 1 000,00 of income tax.
    const QString noRecipient = u"U konstantama nije popunjen primalac poreza (sa računom) za mesec [%1].\r\n"
                                "Operacija otkazana."_s;
    struct Case {
        const char* why;
        const char* change;
        QDate chosen; ///< the calculation date the cost dialog chose
        QString message;
    };
    const Case cases[] = {
        {"no recipient in the month's constants", "update sifrarnici set Racun1=''", {}, noRecipient.arg(4)},
        {"a recipient without account", "update zaposleni set ZiroRacun='' where Sifra='PR01'", {},
         noRecipient.arg(4)},
        {"no recipient in the month the dialog chose", "update sifrarnici set Racun1='' where Mesec=5",
         QDate(2024, 5, 3), noRecipient.arg(5)},
        {"an employee without current account", "update zaposleni set Tekuciracun='' where Sifra='E1'", {},
         u"Zahtevi nisu napravljeni:\r\nZaposleni [E1] nema račun: „Stalno zaposleni”, tekući račun.\r\n"
         "Operacija otkazana."_s},
        {"an employee without municipality", "update zaposleni set SifraOpstine='' where Sifra='E1'", {},
         u"Zaposleni [E1] nema opštinu stanovanja, pa porez ne može da se plati.\r\nOperacija otkazana."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        admin.exec(u"delete from Kor1God2024.sifrarnici where Mesec=5"_s);
        admin.exec(u"update Kor1God2024.sifrarnici set Racun1='PR01'"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD, Racun1, curKRDod) "
                   "values ('Konstante', 'naknade', 5, 20, 'PR01', 0)"_s);
        admin.exec(u"update Kor1God2024.zaposleni set ZiroRacun=if(Sifra='PR01', '840-1-11', ZiroRacun), "
                   "SifraOpstine=if(Sifra='E1', '070', SifraOpstine), "
                   "Tekuciracun=if(Sifra='E1', '160-11', Tekuciracun)"_s);
        admin.exec(u"delete from Kor1God2024.naknadetroskovi"_s);
        admin.exec(u"delete from Kor1God2024.naknadestavke"_s);
        inYear(QString::fromLatin1(c.change));
        const qint64 car = item("automobil", 30, 300, 0, "422111", "05NK");
        // The refusal reaches the caller, who shows it once the unit is
        // rolled back: nothing is shown while it is open.
        ui::ScriptedPrompter p;
        EXPECT_EQ(closingRefusal(car, u"automobil"_s, c.chosen), c.message);
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(p.prompts.empty());
        EXPECT_EQ(requestCount(), 0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
        // Not calculated, and its dates as they were.
        EXPECT_EQ(text(u"select concat_ws('|', obr, Iznos, PorezDohodak, DatumObracuna, mesecObr, "
                       "coalesce(DatumOPJ, '-')) from naknadestavke"_s),
                  u"0|0.000|0.000|2024-04-20|4|-"_s);
    }
    // Mended, the month the dialog chose is written with the calculation.
    admin.exec(u"update Kor1God2024.zaposleni set SifraOpstine='070' where Sifra='E1'"_s);
    const qint64 car = admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, car, u"automobil"_s, GetParam(), answer(JournalChoice{kDay}),
                                                QDate(2024, 5, 3)));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(asked.date, QDate(2024, 5, 3));
    EXPECT_EQ(text(u"select concat_ws('|', obr, PorezDohodak, DatumObracuna, mesecObr, DatumOPJ, MescOPJ) from "
                   "naknadestavke"_s),
              u"1|1000.000|2024-05-03|5|2024-05-03|5"_s);
    EXPECT_EQ(text(u"select concat_ws('|', SifraKomitenta, RacunKomitenta) from priloggla where "
                   "SifraKomitenta='PR01' union all select concat_ws('|', SifraKomitenta, RacunKomitenta) from "
                   "priloggla1 where SifraKomitenta='PR01'"_s),
              u"PR01|840-1-11"_s);
}

TEST_P(ClosingPostings, TheStandardTripAdvancePostedOnItsOwnIsSettledOnceAndKeepsItsJournalThroughTheUndo)
{
    if (!standard())
        GTEST_SKIP() << "the standard edition posts a trip advance's calculation on its own";
    // Either way the advance is settled up to the cost: what it exceeded
    // stays on 122141, owed back by the employee.
    struct Case {
        const char* why;
        double cost; ///< of an advance of 4 000,00
        bool ownPosting; ///< the advance's calculation posted ("037X3") before the closing
        QString settled, owed; ///< taken off 122141 (and charged to 291221) in all; accrued on 237111
    };
    const Case cases[] = {
        {"posted on its own, the cost above the advance", 5500, true, u"4000.00"_s, u"1500.00"_s},
        {"posted on its own, the cost below the advance", 3000, true, u"3000.00"_s, u"0.00"_s},
        {"settled by the closing, the cost above the advance", 5500, false, u"4000.00"_s, u"1500.00"_s},
        {"settled by the closing, the cost below the advance", 3000, false, u"3000.00"_s, u"0.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"finglava"_s, u"finstavke"_s, u"naknadetroskovi"_s,
                                   u"naknadestavke"_s});
        const qint64 trip = item("put", c.cost, 1, 4000);
        ui::ScriptedPrompter p;
        if (c.ownPosting) {
            ASSERT_TRUE(compensations::PostAdvanceItemCalculation(**w, trip, u"put"_s, answer(JournalChoice{kDay})));
        }
        ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
        const auto onAccount = [&](const char* account) {
            return text(u"select cast(coalesce(sum(Potrazivanje-Dug), 0) as decimal(15, 2)) from finstavke where SifraKonta='"_s
                        + QString::fromLatin1(account) + u"'"_s);
        };
        EXPECT_EQ(onAccount("122141"), c.settled);
        EXPECT_EQ(onAccount("291221"), u"-"_s + c.settled);
        EXPECT_EQ(onAccount("237111"), c.owed);
        expectBalanced();
        if (c.ownPosting) {
            // The advance's own posting stays while the closing stands.
            p.expectMessage(ui::Button::Yes);
            p.expectMessage();
            EXPECT_FALSE(compensations::UnpostAdvanceItemCalculation(**w, trip, u"put"_s));
            EXPECT_EQ(p.prompts.back().text, u"Na osnovu ove akontacije je napravljen obračun.\r\nOperacija otkazana."_s);
        }
        // "Briši obračun" takes its own journal only.
        ASSERT_TRUE(compensations::DeleteClosingCalculation(**w, trip, u"put"_s));
        EXPECT_EQ(text(u"select coalesce(group_concat(SifraDokumenta), '') from finglava"_s),
                  c.ownPosting ? u"037X3"_s : QString());
        EXPECT_EQ(onAccount("122141"), c.ownPosting ? u"4000.00"_s : u"0.00"_s);
        expectBalanced();
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_P(ClosingPostings, WhatIsOwedIsRequestedUnderACommitmentWhenEitherAmountIsAboveTheLimit)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun, Konto1) values "
               "('NaknadeKategorije', '06NK', 'Dnevnica', NULL, '422111'), ('Banke', 'B8', 'Devizna', '908-1-88', '')"_s);
    admin.exec(u"update Kor1God2024.sifrarnici set Racun8='B8', Racun4='REF4'"_s);
    struct Case {
        const char* why;
        const char* kind;
        const char* category;
        double amount, quantity, advance;
        const char* limit;
        QString requests; ///< per request: table, payment code, payee, its account, the line's commitment link
        QString message = {};
    };
    const QString perDiemCode = standard() ? u"241"_s : u"286"_s;
    const Case cases[] = {
        {"nothing owed", "put", "02NK", 4000, 1, 4000, "0", QString()},
        // 9 000 net above 5 000, tax 1 000 below it: both under a commitment.
        {"the net above the limit, the tax below", "automobil", "05NK", 30, 300, 0, "5000",
         u"g|240|E1|160-11|01\ng|253|PR01|840-1-11|01\ng5|||-|\ng5|||-|"_s},
        {"both below the limit", "automobil", "05NK", 30, 300, 0, "10000",
         u"g1||E1|160-11|-\ng1||PR01|840-1-11|-"_s},
        // Foreign per diems paid to the bank of the constants, at its account.
        {"foreign per diems", "devizne", "06NK", 100, 2, 0, "0", u"g|"_s + perDiemCode + u"|E1|908-1-88|01\ng5|||-|"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"finglava"_s, u"finstavke"_s, u"naknadetroskovi"_s,
                                   u"naknadestavke"_s});
        admin.exec(u"update konfiguracija.opcije set GranicaObaveza="_s + QString::fromLatin1(c.limit));
        const qint64 record = item(c.kind, c.amount, c.quantity, c.advance, "422111", c.category);
        ui::ScriptedPrompter p;
        if (!c.message.isEmpty())
            p.expectMessage();
        ASSERT_TRUE(compensations::CloseAdvanceItem(**w, record, QString::fromLatin1(c.kind), GetParam(),
                                                    answer(JournalChoice{kDay})));
        EXPECT_EQ(p.problems(), "");
        if (!c.message.isEmpty()) {
            ASSERT_FALSE(p.prompts.empty());
            EXPECT_EQ(p.prompts.back().text, c.message);
        }
        EXPECT_EQ(text(u"select concat_ws('|', t, coalesce(SifraPlacanja, ''), coalesce(SifraKomitenta, ''), "
                       "coalesce(RacunKomitenta, '-'), link) from (select 'g' t, g.SifraPlacanja, g.SifraKomitenta, "
                       "g.RacunKomitenta, s.PodRB link from priloggla g join prilogstavke s on s.RecFin=g.Record "
                       "union all select 'g1', g.SifraPlacanja, g.SifraKomitenta, g.RacunKomitenta, "
                       "concat(coalesce(s.BrojZahteva, '-'), coalesce(s.PodRB, '')) from priloggla1 g join "
                       "prilogstavke1 s on s.RecFin=g.Record union all select 'g5', null, null, null, '' from "
                       "priloggla5) x order by t, SifraKomitenta"_s),
                  c.requests);
        EXPECT_EQ(text(u"select obr from naknadestavke"_s), u"1"_s);
        expectBalanced();
        // Paid and taken back: balanced, then nothing of the payment left.
        ASSERT_TRUE(compensations::PostClosingPayment(**w, record, QString::fromLatin1(c.kind), GetParam(),
                                                      answer(JournalChoice{kDay})));
        expectBalanced();
        ASSERT_TRUE(compensations::DeleteClosingPayment(**w, record, QString::fromLatin1(c.kind)));
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where VrstaDod like '%Zatv'"_s), 0);
        EXPECT_EQ(p.problems(), "");
    }
}

// The Treasury takes no request without its recipient's account: foreign
// per diems paid through a bank of the constants that lacks one are refused
// whole, and nothing is shown while the closing's unit is open.
TEST_P(ClosingPostings, ForeignPerDiemsThroughABankWithoutAccountAreRefusedBeforeAnythingIsWritten)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, ZiroRacun, Konto1) values "
               "('NaknadeKategorije', '06NK', 'Dnevnica', NULL, '422111'), ('Banke', 'B8', 'Devizna', '', ''), "
               "('Banke', 'BK', 'Provizija', '', ''), ('Banke', 'B9', 'Dobra', '908-1-99', '')"_s);
    const QString refused = u"Zahtevi nisu napravljeni:\r\n%1\r\nOperacija otkazana."_s;
    const struct {
        const char* why;
        const char* constants; // the month's banks and commission
        QString refusal;
    } cases[] = {
        {"the net's bank without account", "Racun8='B8', strRacunKR='', curKRDod=0",
         refused.arg(u"Primalac (banka) [B8] nema račun: „Popis banaka”."_s)},
        {"no bank for the net", "Racun8='', strRacunKR='', curKRDod=0",
         refused.arg(u"Nije unesen primalac (banka): „Konstante za naknade troskova” – „Banka (Neto) - obracun:”."_s)},
        {"the commission's bank without account", "Racun8='B9', strRacunKR='BK', curKRDod=150",
         refused.arg(u"Primalac (banka) [BK] nema račun: „Popis banaka”."_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        admin.exec(u"delete from Kor1God2024.naknadetroskovi"_s);
        admin.exec(u"delete from Kor1God2024.naknadestavke"_s);
        admin.exec(u"update Kor1God2024.sifrarnici set "_s + QString::fromLatin1(c.constants));
        const qint64 record = item("devizne", 100, 2, 0, "422111", "06NK");
        ui::ScriptedPrompter p;
        EXPECT_EQ(closingRefusal(record, u"devizne"_s), c.refusal);
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(p.prompts.empty());
        EXPECT_EQ(requestCount(), 0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
        EXPECT_EQ(text(u"select obr from naknadestavke"_s), u"0"_s);
    }
}

TEST_P(ClosingPostings, AnItemWithoutAdvanceIsCommittedLineByCategoryOneWithAnAdvanceOnItsAccount)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, WebPrezentacija, m1, Konto1) values "
               "('NaknadeKategorije', '03NK', 'Smestaj', 'Smestaj', 6000, '423111')"_s);
    admin.exec(u"update Kor1God2024.zaposleni set WebPrezentacija='Dnevnica' where Sifra='02NK'"_s);
    // The lodging's own budget line takes its line of the commitment.
    admin.exec(u"update Kor1God2024.kvote set m4=1e6, m4TK=1e6 where Konto='423'"_s);
    const QString ek2 = standard() ? QString() : u"237111"_s;
    struct Case {
        const char* why;
        double advance; ///< of the per diem's 3 000
        QString commitment, request; ///< per line: number, account, amount (and `ek2`); account, amount, link, text
        const char* lastLine;
    };
    const Case cases[] = {
        {"no advance: a line per category on its account, the request's line k on the commitment's line k", 0,
         u"1|422111|3000.000|"_s + ek2 + u"\n2|423111|1000.000|"_s + ek2,
         u"422111|3000.000|01|Dnevnica\n423111|1000.000|02|Smestaj"_s, "02"},
        {"an advance: one line of what is owed on the item's account", 1000,
         u"1|422111|3000.000|"_s + ek2, u"422111|3000.000|01|Nakn.sl.put br: 21"_s, "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"finglava"_s, u"finstavke"_s, u"naknadetroskovi"_s,
                                   u"naknadestavke"_s});
        const qint64 trip = item("put", 3000, 1, c.advance);
        cost(trip, "03NK", 1000);
        ui::ScriptedPrompter p;
        ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(text(u"select concat_ws('|', s.RedniBroj, s.EK, s.Iznos, coalesce(s.EK2, '')) from prilogstavke5 s "
                       "order by s.RedniBroj"_s),
                  c.commitment);
        EXPECT_EQ(text(u"select concat_ws('|', s.EK, s.Iznos, s.PodRB, s.Opis) from prilogstavke s order by "
                       "s.RedniBroj"_s),
                  c.request);
        // Both headers add up their lines; the request names the commitment.
        EXPECT_EQ(text(u"select concat_ws('|', g5.Iznos, g.Iznos, g.strBrojZahtevaPO=g5.BrojZahteva, "
                       "(select count(distinct BrojZahteva) from prilogstavke)) from priloggla g, priloggla5 g5"_s),
                  u"4000.000|4000.000|1|1"_s.replace(u"4000.000"_s, c.advance > 0 ? u"3000.000"_s : u"4000.000"_s));
        EXPECT_EQ(text(u"select RBZahtevObr from naknadestavke"_s), QString::fromLatin1(c.lastLine));
        expectBalanced();
    }
}

TEST_P(ClosingPostings, TheStandardPerDiemPaymentSpendsTheAdvanceFirstAndStopsOnAnError)
{
    if (!standard())
        GTEST_SKIP() << "the standard edition's payment of foreign per diems";
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, m1, Konto1) values "
               "('NaknadeKategorije', '06NK', 'Dnevnica', 1e6, '422111'), "
               "('NaknadeKategorije', '07NK', 'Prevoz', 1e6, '422121'), ('Banke', 'B8', 'Devizna', NULL, '')"_s);
    admin.exec(u"update Kor1God2024.zaposleni set ZiroRacun='160-8' where Sifra='B8'"_s);
    admin.exec(u"update Kor1God2024.sifrarnici set Racun8='B8', Racun4='REF4'"_s);
    admin.exec(u"insert into Kor1God2024.konta (Konto, SaPO) values ('422121', 1)"_s);
    // 200 EUR of per diem against 300 advanced at 117, 150 EUR of transport
    // not advanced; closing rate 118.
    const qint64 trip = item("devizne", 50, 4, 0, "422111", "06NK");
    admin.exec(u"update Kor1God2024.naknadetroskovi set Akont=50, KolicinaAkont=6, Kurs2Akont=117, Kurs2Zatv=118 "
               "where RecGla=%1"_s.arg(trip));
    cost(trip, "07NK", 150, 0, 118, 117);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"devizne"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(p.problems(), "");

    // A line needing more than is left to spend (the per diem not covered,
    // the transport's advance entered below zero): "Greska", nothing posted,
    // nothing marked.
    admin.exec(u"update Kor1God2024.naknadetroskovi set KolicinaAkont=if(SifraNaknade='06NK', 2, KolicinaAkont), "
               "Akont=if(SifraNaknade='07NK', -100, Akont)"_s);
    p.expectMessage();
    EXPECT_FALSE(compensations::PostClosingPayment(**w, trip, u"devizne"_s, GetParam(), answer(JournalChoice{kDay})));
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts.back().text, u"Greska"_s);
    EXPECT_EQ(lines(u"devizneZatv"_s), QString());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava where VrstaDod='devizneZatv'"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla where Placen=1"_s), 0);
    EXPECT_EQ(text(u"select RecFinObrPl from naknadestavke"_s), u"0"_s);

    // Mended: 50 EUR owed at 118; the per diem gives back its 100 EUR at the
    // advance rate, the transport takes it again and 50 EUR at 118.
    admin.exec(u"update Kor1God2024.naknadetroskovi set KolicinaAkont=if(SifraNaknade='06NK', 6, KolicinaAkont), "
               "Akont=if(SifraNaknade='07NK', 0, Akont)"_s);
    ASSERT_TRUE(compensations::PostClosingPayment(**w, trip, u"devizne"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(lines(u"devizneZatv"_s), u"237112|5900.000|0.000|E1\n131211|0.000|5900.000|\n"
                                       "422111|-11700.000|0.000|\n121|0.000|-11700.000|\n"
                                       "422121|17600.000|0.000|\n121|0.000|17600.000|"_s);
    EXPECT_EQ(text(u"select RecFinObrPl from naknadestavke"_s), u"1"_s);
    expectBalanced();
    EXPECT_EQ(p.problems(), "");
}

TEST_P(ClosingPostings, TheStandardTripPaymentSpendsItsNetBudgetCategoryByCategory)
{
    if (!standard())
        GTEST_SKIP() << "the standard edition's payment of a business trip";
    // Each category its own account; no tax (limits far above the costs).
    admin.exec(u"update Kor1God2024.zaposleni set m1=1e6, Kategorija='sl. put u zemlji' where Sifra='02NK'"_s);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, m1, Konto1, Kategorija) values "
               "('NaknadeKategorije', '03NK', 'Smestaj', 1e6, '422121', 'sl. put u zemlji'), "
               "('NaknadeKategorije', '04NK', 'Prevoz', 1e6, '422131', 'sl. put u zemlji'), "
               "('NaknadeKategorije', '06NK', 'Dnevnica ino', 1e6, '422191', 'devizne dnevnice')"_s);
    // The month's per-diem rules; a trip's advance is on the per diems' account.
    admin.exec(u"update Kor1God2024.sifrarnici set Konto3='d<8', konto7='8<=d<12', konto8='d>=12', Konto2='422111'"_s);
    compensations::CreateCompensationDatasets(**w, GetParam());
    const auto ds = [&](const char* name) -> db::Dataset& { return *(*w)->dataset(QString::fromLatin1(name)); };
    (*w).session.CompensationKind = u"put"_s;
    for (const char* name : {"Zap", "NaknTr", "NaknVrednosti", "NaknTrZatv", "NaknVrednostiZatv", "NaknadeKategorije"}) {
        if (QByteArray(name).startsWith("NaknTr"))
            ds(name).setFilter(u"vrstaNaknade='put'"_s);
        ds(name).open();
    }
    ASSERT_TRUE(ds("Zap").locate(u"Sifra"_s, u"E1"_s));
    struct Case {
        const char* why;
        double advance;                            ///< the per diem's ("02NK"), one day
        std::vector<std::pair<const char*, double>> costs; ///< in the order entered; "02NK" one day
        QString lines;                             ///< the payment's account|debit|credit, in order
    };
    const Case cases[] = {
        {"A > T: the per diem gives its excess back as one negative pair, the others take their costs",
         10000, {{"02NK", 6000}, {"03NK", 1000}, {"04NK", 500}},
         u"422111|-4000.000|0.000 / 121|0.000|-4000.000 / 422121|1000.000|0.000 / 121|0.000|1000.000 / "
         "422131|500.000|0.000 / 121|0.000|500.000"_s},
        {"T2 > A2: the per diem's rest and the others' costs, owed to the employee", 3000,
         {{"02NK", 5000}, {"03NK", 1000}},
         u"237111|3000.000|0.000 / 131211|0.000|3000.000 / 422111|2000.000|0.000 / 121|0.000|2000.000 / "
         "422121|1000.000|0.000 / 121|0.000|1000.000"_s},
        {"A2 > R: the per diem's excess back, the others paid in full", 5000,
         {{"02NK", 4000}, {"03NK", 1500}, {"04NK", 500}},
         u"237111|1000.000|0.000 / 131211|0.000|1000.000 / 422111|-1000.000|0.000 / 121|0.000|-1000.000 / "
         "422121|1500.000|0.000 / 121|0.000|1500.000 / 422131|500.000|0.000 / 121|0.000|500.000"_s},
        // P = R = 1 500: the per diem abroad (not counted in R) takes 800 of
        // it, lodging the 700 left, transport nothing.
        {"P spent before the last category",
         1000, {{"02NK", 3000}, {"06NK", 800}, {"03NK", 1000}, {"04NK", 500}},
         u"237111|4300.000|0.000 / 131211|0.000|4300.000 / 422111|2000.000|0.000 / 121|0.000|2000.000 / "
         "422191|800.000|0.000 / 121|0.000|800.000 / 422121|700.000|0.000 / 121|0.000|700.000"_s},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ++number;
        // The advance and its per diem, through the advance view's lists.
        db::Dataset& advance = ds("NaknTr");
        advance.append();
        const std::pair<const char*, QVariant> values[] = {
            {"SifraZaposlenog", u"E1"_s}, {"Brojugovora", u"D-%1"_s.arg(number)}, {"DatumIsplate", QDate(2024, 4, 20)}, {"IK", u"00001"_s},
            {"IzF", u"01"_s}, {"KontoPlac", u"121"_s}, {"BrojZahteva", u"00000%1"_s.arg(number)}};
        for (const auto& [field, value] : values)
            advance.field(QString::fromLatin1(field)).setValue(value);
        advance.post();
        const qint64 trip = advance.field(u"Record"_s).asInteger();
        db::Dataset& advanced = ds("NaknVrednosti");
        advanced.append();
        advanced.field(u"SifraNaknade"_s).setValue(u"02NK"_s);
        advanced.field(u"Akont"_s).setValue(c.advance);
        advanced.field(u"KolicinaAkont"_s).setValue(1);
        advanced.post();
        // The costs, through the closing view's lists: the per diem's trip
        // of one day, the others added.
        db::Dataset& item = ds("NaknTrZatv");
        item.refresh();
        ASSERT_TRUE(item.locate(u"Record"_s, trip));
        db::Dataset& costs = ds("NaknVrednostiZatv");
        costs.refresh();
        for (const auto& [category, amount] : c.costs) {
            if (QByteArray(category) == "02NK") {
                ASSERT_TRUE(costs.locate(u"SifraNaknade"_s, u"02NK"_s));
                costs.edit();
                costs.field(u"DatumOdl"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(6, 0)));
                costs.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(20, 0)));
            } else {
                costs.append();
                costs.field(u"SifraNaknade"_s).setValue(QString::fromLatin1(category));
            }
            costs.field(u"Iznos"_s).setValue(amount);
            costs.post();
        }
        ASSERT_EQ(text(u"select group_concat(concat_ws('|', SifraNaknade, KolicinaIznos*Iznos, Akont*KolicinaAkont) "
                       "order by Record separator ' / ') from naknadetroskovi where RecGla="_s
                       + QString::number(trip))
                      .count(u'|'),
                  2 * static_cast<int>(c.costs.size()))
            << "every cost line stored";
        ui::ScriptedPrompter p;
        ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
        ASSERT_TRUE(compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(text(u"select group_concat(concat_ws('|', s.SifraKonta, s.Dug, s.Potrazivanje) order by s.Record "
                       "separator ' / ') from finstavke s join naknadestavke n on n.BrojObracuna=s.RecFinDod where "
                       "s.VrstaDod='putZatv' and n.Record="_s
                       + QString::number(trip))
                      .toStdString(),
                  c.lines.toStdString());
        expectBalanced();
    }
}

TEST_P(ClosingPostings, ANextYearPaymentIsPostedAndTakenBackThereWithItsRequests)
{
    const qint64 trip = item("put", 5500, 1, 4000);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    const auto nextYear = [&] {
        JournalChoice c{kDay};
        c.year = 2025;
        return c;
    };
    // Without the year's database: reported, nothing written.
    p.expectMessage();
    EXPECT_FALSE(compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(nextYear())));
    EXPECT_EQ(p.prompts.back().text,
              u"Ne postoji baza podataka za 2025. godinu [Kor1God2025].\r\nOperacija otkazana."_s);
    EXPECT_EQ(text(u"select concat_ws('|', RecFinObrPl, coalesce(blnPlacSledecaGodina, 0)) from naknadestavke"_s),
              u"0|0"_s);

    // The next year, funded as this one.
    dbs.create(u"Kor1God2025"_s, u"godina.sql"_s);
    for (const char* table : {"konta", "kvote"})
        admin.exec(u"insert into Kor1God2025."_s + QString::fromLatin1(table) + u" select * from Kor1God2024."_s
                   + QString::fromLatin1(table));
    admin.exec(u"insert into Kor1God2025.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, dug, "
               "potrazuje) values ('Pomocna', 7, 2, '044X3', '2025-01-10', 'Drugi', 100, 100)"_s);
    JournalChoice chosen = nextYear();
    chosen.existing = admin.scalar(u"select Record from Kor1God2025.finglava"_s).toLongLong();
    ASSERT_TRUE(compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(chosen)));
    EXPECT_TRUE(asked.years);
    // A journal of its own there (this year's journal keys mean nothing
    // there), balanced; nothing of the payment here.
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finglava"_s), 2);
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finglava where VrstaDod='putZatv' and BrojKnjizenja=8 and "
                    "round(dug, 2)=round(potrazuje, 2) and dug>0"_s),
              1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where VrstaDod='putZatv'"_s), 0);
    // Its requests (the commitment and the request under it) are there,
    // the year's that pays them, paid.
    EXPECT_EQ(requestCount(), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.priloggla where Placen=1 and GodinaDod=2024"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.priloggla5 where Placen=1 and GodinaDod=2024"_s), 1);
    EXPECT_EQ(text(u"select concat_ws('|', RecFinObrPl, blnPlacSledecaGodina) from naknadestavke"_s), u"1|1"_s);

    ASSERT_TRUE(compensations::DeleteClosingPayment(**w, trip, u"put"_s));
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finglava"_s), 1) << "the other journal stays";
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finstavke"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.priloggla where Placen=0 and GodinaDod=2024"_s), 1)
        << "the requests wait there, unpaid";
    EXPECT_EQ(text(u"select concat_ws('|', RecFinObrPl, blnPlacSledecaGodina) from naknadestavke"_s), u"0|0"_s);
    EXPECT_EQ(p.problems(), "");
}

// A payment of this year's item posted into the next year and that year's
// own item of the same number, each paid and taken back on its own year's
// workstation: each undo takes back only its own lines, whichever year's
// database they stand in, and the recipients' correction reaches the lines
// of its own item there.
TEST_P(ClosingPostings, ANextYearPaymentAndThatYearsOwnItemOfTheSameNumberKeepTheirOwnLines)
{
    const qint64 trip = item("put", 5500, 1, 4000);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::CloseAdvanceItem(**w, trip, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    // The next year as the old one is set up, with its own trip number 21.
    const QString next = u"Kor1God2025"_s;
    dbs.create(next, u"godina.sql"_s);
    for (const char* table : {"konta", "kvote", "sifrarnici", "zaposleni"})
        admin.exec(u"insert into "_s + next + u'.' + QString::fromLatin1(table) + u" select * from Kor1God2024."_s
                   + QString::fromLatin1(table));
    const qint64 ownTrip = item("put", 3300, 1, 2000, "422111", "02NK", next);
    podacitest::Workstation& mara = login(2, u"mara"_s, u"Mara Maric"_s);
    mara.session.ActiveYear = 2025;
    ASSERT_TRUE(mara->ConnectFirmYear(u"gost"_s, settings->serverName(), next));
    requests::SetBudgetEdition(*mara, GetParam());
    const QDate nextDay(2025, 4, 20);
    ASSERT_TRUE(compensations::CloseAdvanceItem(*mara, ownTrip, u"put"_s, GetParam(), answer(JournalChoice{nextDay})));

    JournalChoice intoNextYear{kDay};
    intoNextYear.year = 2025;
    ASSERT_TRUE(compensations::PostClosingPayment(**w, trip, u"put"_s, GetParam(), answer(intoNextYear)));
    ASSERT_TRUE(compensations::PostClosingPayment(*mara, ownTrip, u"put"_s, GetParam(), answer(JournalChoice{nextDay})));
    // "lines of the old year's item|lines of the next year's own" there
    // (of those `where` selects), told apart by their journals' days.
    const auto paymentLines = [&](const QString& where = u"1"_s) {
        const QString on = u"(select count(*) from Kor1God2025.finstavke s join Kor1God2025.finglava g on "
                           "g.Record=s.RecGla where s.VrstaDod='putZatv' and g.Datum=%1 and %2)"_s;
        return admin
            .scalar(u"select concat("_s + on.arg(db::sql::date(kDay), where) + u", '|', "_s
                    + on.arg(db::sql::date(nextDay), where) + u')')
            .toString();
    };
    const QString both = paymentLines();
    ASSERT_FALSE(both.startsWith(u"0|"_s)) << both.toStdString();
    ASSERT_FALSE(both.endsWith(u"|0"_s)) << both.toStdString();
    const QString oldOnly = both.section(u'|', 0, 0) + u"|0"_s;
    const QString ownOnly = u"0|"_s + both.section(u'|', 1, 1);
    // The old year's lines there carry its year.
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finstavke where VrstaDod='putZatv' and GodinaDod=2024"_s),
              both.section(u'|', 0, 0).toLongLong());

    // The recipients' correction of the old year's item reaches its lines
    // in the next year and leaves the next year's own.
    const QString analytic = paymentLines(u"s.SifProj<>''"_s);
    // An analytic mistyped in the posted lines, as an earlier version let it be.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
    admin.exec(u"update Kor1God2025.finstavke set SifProj='X' where VrstaDod='putZatv' and SifProj<>''"_s);
    compensations::CorrectClosingRecipients(**w, 1, u"put"_s); // the items' employee row
    EXPECT_EQ(paymentLines(u"s.SifProj='X'"_s), u"0|"_s + analytic.section(u'|', 1, 1));
    admin.exec(u"update Kor1God2025.finstavke set SifProj='E1' where SifProj='X'"_s);

    ASSERT_TRUE(compensations::DeleteClosingPayment(*mara, ownTrip, u"put"_s));
    EXPECT_EQ(paymentLines(), oldOnly) << "the old year's payment stays";
    ASSERT_TRUE(compensations::PostClosingPayment(*mara, ownTrip, u"put"_s, GetParam(), answer(JournalChoice{nextDay})));
    EXPECT_EQ(paymentLines(), both);
    ASSERT_TRUE(compensations::DeleteClosingPayment(**w, trip, u"put"_s));
    EXPECT_EQ(paymentLines(), ownOnly) << "the next year's own payment stays";
    EXPECT_EQ(count(u"select count(*) from Kor1God2025.finglava g where round(g.dug, 2)<>round((select "
                    "coalesce(sum(Dug), 0) from Kor1God2025.finstavke where RecGla=g.Record), 2)"_s),
              0);
    EXPECT_EQ(p.problems(), "");
}

// Both years fund 422 with 10 000,00 in January. A closing of this year
// paid in the next is counted once, by the next year's line, which pays it:
// its requests go into that year with the payment (checked there) and leave
// this year's line; a payment posted back into this year brings them back.
TEST_P(ClosingPostings, AClosingPaidInTheNextYearIsCountedOnceByThatYearsLine)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, m1, Konto1) values "
               "('NaknadeKategorije', '06NK', 'Dnevnica', 999999999, '422111')"_s);
    admin.exec(u"update Kor1God2024.sifrarnici set Racun8='B1', curKRDod=0"_s);
    admin.exec(u"update Kor1God2024.kvote set m1=10000, m1TK=10000, m4=0, m4TK=0 where Konto='422'"_s);
    const QString next = u"Kor1God2025"_s;
    dbs.create(next, u"godina.sql"_s);
    for (const char* table : {"konta", "kvote", "sifrarnici", "zaposleni"})
        admin.exec(u"insert into "_s + next + u'.' + QString::fromLatin1(table) + u" select * from Kor1God2024."_s
                   + QString::fromLatin1(table));
    // Whether `amount` still fits 422's quotas of `year` through December
    // (a refusal says so, and is answered).
    const auto fits = [&](int year, const QString& amount) {
        ui::ScriptedPrompter refusal;
        refusal.expectMessage();
        bool fit = false;
        {
            requests::BudgetLineHold hold(**w);
            fit = requests::CheckQuotaAvailableIn(**w, {year == 2024 ? QString() : next, year}, u"422111"_s,
                                                  QDate(year, 12, 31), core::Money::parse(amount), {});
        }
        EXPECT_EQ(refusal.prompts.size(), fit ? 0u : 1u);
        refusal.dismiss();
        return fit;
    };
    ui::ScriptedPrompter p;
    // "counted in 2024|counted in 2025" as the lines' checks find them: what
    // is left of 10 000,00 is let through, a cent more refused.
    const auto counted = [&](const QString& owed) {
        const core::Money left = core::Money::parse(u"10.000,00"_s) - core::Money::parse(owed);
        const core::Money cent = core::Money::fromCents(1);
        QString seen;
        for (int year : {2024, 2025}) {
            const bool all = fits(year, u"10.000,00"_s);
            const bool rest = fits(year, left.text()) && !fits(year, (left + cent).text());
            seen += (seen.isEmpty() ? QString() : u"|"_s) + (all ? u"0"_s : rest ? owed : u"?"_s);
        }
        return seen;
    };
    struct Case {
        const char* kind;
        double amount, advance;
        const char* category;
        QString owed; ///< what its requests pay
    };
    const Case cases[] = {
        {"put", 5500, 4000, "02NK", u"1.500,00"_s},
        {"devizne", 7050, 0, "06NK", u"7.050,00"_s},
        {"automobil", 9000, 9000, "05NK", u"1.000,00"_s},
    };
    JournalChoice intoNextYear{QDate(2025, 1, 15)};
    intoNextYear.year = 2025;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        const qint64 record = item(c.kind, c.amount, 1, c.advance, "422111", c.category);
        ASSERT_TRUE(compensations::CloseAdvanceItem(**w, record, kind, GetParam(), answer(JournalChoice{kDay})));
        EXPECT_EQ(counted(c.owed), c.owed + u"|0"_s) << "this year requested it";

        ASSERT_TRUE(compensations::PostClosingPayment(**w, record, kind, GetParam(), answer(intoNextYear)));
        EXPECT_EQ(counted(c.owed), u"0|"_s + c.owed) << "the next year pays it";
        const QString link = u" where VrstaDod='"_s + kind + u"Zatv'"_s;
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s + link)
                      + count(u"select count(*) from Kor1God2024.priloggla1"_s + link)
                      + count(u"select count(*) from Kor1God2024.priloggla5"_s + link),
                  0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2025.priloggla1"_s + link
                        + u" and (GodinaDod<>2024 or Placen<>1 or DatumIsplate<>'2025-01-15')"_s)
                      + count(u"select count(*) from Kor1God2025.priloggla"_s + link
                              + u" and (GodinaDod<>2024 or Placen<>1)"_s),
                  0);

        // Taken back, the requests wait there unpaid; posted into this year,
        // they come back and this year's line counts them again.
        ASSERT_TRUE(compensations::DeleteClosingPayment(**w, record, kind));
        EXPECT_EQ(counted(c.owed), u"0|"_s + c.owed);
        ASSERT_TRUE(compensations::PostClosingPayment(**w, record, kind, GetParam(), answer(JournalChoice{kDay})));
        EXPECT_EQ(counted(c.owed), c.owed + u"|0"_s);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s + link + u" and Placen=0"_s), 0);
        ASSERT_TRUE(compensations::DeleteClosingPayment(**w, record, kind));
        ASSERT_TRUE(compensations::DeleteClosingCalculation(**w, record, kind));
        EXPECT_EQ(counted(c.owed), u"0|0"_s);
    }
    EXPECT_EQ(p.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Editions, ClosingPostings,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const ::testing::TestParamInfo<core::Edition>& edition) {
                             return edition.param == core::Edition::Standard ? std::string("Standard")
                                                                          : std::string("ProgramBudget");
                         });

} // namespace BRENVIK_UNITY_ID
} // namespace
