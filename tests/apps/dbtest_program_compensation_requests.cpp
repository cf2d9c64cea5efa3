// "Generisanje zahteva na osnovu naknade" and "Brisanje zahteva" of the
// compensation advances' windows, opened from their menus after the real
// login, with the commands the program installs at start-up, in both
// editions: the commuting calculation's requests by its header, a business
// trip's by its document, each generated once and deleted after the
// question; and an advance from its requests to its postings and back.

#include "program_run_fixture.h"
#include "requests/posting/KonPlF.h"
#include "program_fixture.h"

#include "compensations/AdvanceWindows.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/ModuleChoice.h"

#include <QMenuBar>
#include <QMenu>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

// Seeds one employee with a commuting calculation and a business trip but no requests, so the
// requests come from the buttons under test. Windows are opened through the kind chooser and the
// active menu, and the outcome is read both from the program's datasets and from the tables.
class ProgramCompensationRequests : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The firm's municipality code 070 is the one seeded below as a municipality and given to
        // the employee.
        admin.exec(u"update kor set SifraOpstine='070', PIB='100200300' where Broj=1"_s);
        admin.exec(u"update opcije set GranicaObaveza=0, POJedinstven=0, AprKvZabrana=1"_s);
        inYear(u"insert into konta (Konto, Naziv, SaPO) values ('422111', 'Dnevnice', 1)"_s);
        // Both quota columns hold a million for 422, the start of account 422111, far above the
        // largest request here, 7500.01.
        inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
               "('422', '', '', '', '', 1e6, 1e6)"_s);
        // The constants of month 4, the month of both compensations, name recipient PR01, whose
        // row follows.
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, Racun1) values ('Konstante', 'naknade', 4, "
               "'PR01')"_s);
        // One insert brings a recipient, a municipality and an employee, which share a table and
        // are told apart by Status; the columns a kind does not use are NULL.
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, Ime, Prezime, SifraOpstine, "
               "Tekuciracun, Partija) values ('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', NULL, NULL, NULL, "
               "NULL, NULL), ('Opstine', '070', 1, 'Zvezdara', NULL, NULL, NULL, NULL, NULL, NULL), "
               "('stalno zaposlen', 'E1', 1, NULL, NULL, 'Ana', 'Anic', '070', '160-11', 'P-11')"_s);
        // Looked up by the employee's code, because the insert above added three rows at once. The
        // trip item needs this key as its RecGla.
        employee = static_cast<qint64>(admin.scalar(u"select Record from Kor1God2024.zaposleni where Sifra='E1'"_s)
                                           .toLongLong());
        // Record is set to 10 outright, so the item below can refer to it, and it differs from
        // BrojObracuna 1, by which the requests refer to the calculation.
        inYear(u"insert into naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate, mesec, IK, FK) values "
               "(10, 1, 'prevoz', '2024-04-09', 4, '00001', '')"_s);
        // The first item hangs on header 10 with net 2800 and tax 200. The second hangs on the
        // employee and is a trip with number 2; its net and tax are zero because its amount is an
        // advance.
        inYear(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
               "Brojugovora, Konto, IzF, KontoPlac, Neto, PorezDohodak, DatumIsplate, mesec) values "
               "(10, 'E1', 'prevoz', 1, 1, 'U-1', '422111', '01', '121', 2800, 200, NULL, NULL), ("_s
               + db::sql::integer(employee)
               + u", 'E1', 'put', 1, 2, 'D-2', '422111', '01', '121', 0, 0, '2024-04-09', 4)"_s);
        // The advance on the item equals its single cost row below. The odd cent makes the amount
        // easy to follow: doubled in a journal it reads 15000.02.
        inYear(u"update naknadestavke set Akontacija=7500.01 where vrstaNaknade='put'"_s);
        inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, Akont) select Record, '02NK', 7500.01 from "
               "naknadestavke where vrstaNaknade='put'"_s);
        // The advance's category, with the account its payment books.
        inYear(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, Konto1) values "
               "('NaknadeKategorije', '02NK', 2, 'Dnevnica', '422111')"_s);
        // Everything is committed before the login, so that the program's session finds the rows.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }
    /// The advance window of `view`, opened from its menu after the kind chooser's `kindText`.
    TUnosAutoriF* open(const QString& kindText, compensations::AdvanceView view)
    {
        // The kind has to be applied first: the menu is read afterwards, and the item is chosen
        // from whichever menu is active then.
        window->moduleChoice().applyCompensationText(kindText);
        const QString menu = window->activeMenu() ? window->activeMenu()->objectName() : QString();
        return choose<TUnosAutoriF>(menu, compensations::AdvanceMenuItem(view));
    }

    // Keeps the dataset's order, as the callers only look at the number of rows. A missing or
    // closed dataset gives an empty list, so callers check elsewhere that generation filled it.
    QStringList column(const QString& dataset, const QString& field)
    {
        QStringList out;
        db::Dataset* d = podaci->dataset(dataset);
        if (!d || !d->active())
            return out;
        for (d->first(); !d->eof(); d->next())
            out << d->field(field).asString();
        return out;
    }

    qint64 employee = 0;
};

// Runs each kind through a whole round: generate, refuse a second generation, keep on No, delete
// on Yes. A case must end with empty request tables, because the final count covers them all
// without a condition.
TEST_P(ProgramCompensationRequests, TheButtonsGenerateTheCurrentCompensationsRequestsOnceAndDeleteThem)
{
    struct Case {
        const char* kind;      ///< the module's text
        compensations::AdvanceView view;
        const char* rows;      ///< the dataset of the compensation
        const char* requests;  ///< its request list
        QString vrstaDod;
        int number;
        // Given in ascending order with two decimals, to match the query's order by Iznos.
        QStringList amounts; ///< the requests under a commitment
    };
    // Commuting yields two requests, the tax 200 and the net 2800; the trip yields one for its
    // whole advance.
    const Case cases[] = {
        {"Naknada troskova prevoza u javnom saobracaju", compensations::AdvanceView::PublicTransport, "NaknadeGla",
         "NaknadeZaht", u"prevoz"_s, 1,
         {u"200.00"_s, u"2800.00"_s}},
        {"Naknada troskova sluzbenog putovanja", compensations::AdvanceView::BusinessTrip, "NaknTr", "NakntrZaht",
         u"put"_s, 2, {u"7500.01"_s}},
    };
    const auto refused = [](ui::ScriptedPrompter& p) { p.expectMessage(); };
    // Builds a script for a given answer. The button is captured by value, since the returned
    // lambda outlives the parameter.
    const auto answer = [](ui::Button b) { return [b](ui::ScriptedPrompter& p) { p.expectMessage(b); }; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TUnosAutoriF* form = open(QString::fromLatin1(c.kind), c.view);
        ASSERT_NE(form, nullptr);
        // A trip is reached through its employee, so the employee must be current before the trip
        // is located. The commuting headers do not depend on one.
        if (c.view != compensations::AdvanceView::PublicTransport) {
            ASSERT_TRUE(podaci->dataset(u"Zap"_s)->locate(u"Record"_s, employee));
        }
        db::Dataset* rows = podaci->dataset(QString::fromLatin1(c.rows));
        ASSERT_TRUE(rows && rows->active());
        ASSERT_TRUE(rows->locate(u"BrojObracuna"_s, c.number));
        contracts::TFrame7& page = *form->Frame71;
        EXPECT_EQ(page.BitBtnGenerisanje->text(), u"Generisanje zahteva na osnovu naknade"_s);

        // An empty list means that generating showed no message.
        EXPECT_EQ(programtest::ClickPageButton(page.BitBtnGenerisanje), QStringList());
        // Requests refer to a compensation by kind and number, not by Record: the commuting ones
        // carry RecFinDod 1 although the header's Record is 10. The condition is reused for both
        // request tables.
        const QString requests = u" where vrstaDod="_s + db::sql::text(c.vrstaDod) + u" and RecFinDod="_s
                                 + QString::number(c.number);
        EXPECT_EQ(yearRows(u"select Iznos from priloggla"_s + requests + u" order by Iznos"_s), c.amounts);
        EXPECT_EQ(yearRows(u"select count(*) from priloggla5"_s + requests), QStringList{QString::number(c.amounts.size())});
        // Each request comes with a commitment in priloggla5, so the list has four rows for
        // commuting and two for the trip.
        EXPECT_EQ(column(QString::fromLatin1(c.requests), u"brojzahteva"_s).size(), 2 * c.amounts.size())
            << "the list shows them and their commitments";
        // Read without locating again: the command must refresh the dataset and leave it on the
        // same row.
        EXPECT_EQ(rows->field(u"RecFin"_s).asInteger(), 1) << "the row shows its mark";
        // The mark set by the first run makes the second one stop with a single message. The
        // commitments are counted again after the next step, so a duplicate would show there.
        EXPECT_EQ(programtest::ClickPageButton(page.BitBtnGenerisanje, refused),
                  QStringList{u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s});

        // Answering No must leave the commitments as they were.
        EXPECT_EQ(programtest::ClickPageButton(page.BitBtnBrisanje, answer(ui::Button::No)).size(), 1);
        EXPECT_EQ(yearRows(u"select count(*) from priloggla5"_s + requests),
                  QStringList{QString::number(c.amounts.size())});
        EXPECT_EQ(programtest::ClickPageButton(page.BitBtnBrisanje, answer(ui::Button::Yes)).size(), 1);
        // Adds up the rows of three request tables and two line tables, so a header or a line left
        // behind in any of them makes the sum differ from 0.
        EXPECT_EQ(yearRows(u"select (select count(*) from priloggla) + (select count(*) from priloggla1) + (select "
                           "count(*) from priloggla5) + (select count(*) from prilogstavke) + (select count(*) from "
                           "prilogstavke5)"_s),
                  QStringList{u"0"_s});
        // With the mark back at 0 the compensation could have requests generated anew.
        EXPECT_EQ(rows->field(u"RecFin"_s).asInteger(), 0);
        EXPECT_TRUE(column(QString::fromLatin1(c.requests), u"brojzahteva"_s).isEmpty());
    }
}

// Takes the commuting calculation through requests, calculation posting and payment, then back in
// reverse, and the trip through requests and payment. The state each step leaves is what the next
// one needs, so the order of the clicks matters.
TEST_P(ProgramCompensationRequests, AnAdvanceIsGeneratedPostedPaidAndTakenBackFromItsWindow)
{
    // The journal chooser accepted as it opens; question 1006 answered Yes.
    const auto chooser = [](ui::ScriptedPrompter& p) {
        // The callback is set up before the click, because the chooser runs modally inside it and
        // nothing after the click could reach it.
        p.expectModalRun();
        apptest::whenModal<requests::TKonPlF>([](requests::TKonPlF& d) { d.BitBtn1->click(); });
    };
    const auto yes = [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); };
    const auto text = [this](const QString& sql) { return yearRows(sql).texts.join(u'\n'); };
    {
        TUnosAutoriF* f = open(u"Naknada troskova prevoza u javnom saobracaju"_s,
                               compensations::AdvanceView::PublicTransport);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->goreS()->locate(u"BrojObracuna"_s, 1));
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtnGenerisanje), QStringList());
        EXPECT_EQ(programtest::ClickPageButton(f->CalculationPostings->BitBtnKnjizenje, chooser), QStringList());
        // With one employee there is one line each: 131211 for the gross 3000, 232111 for the net
        // 2800 and 232211 for the tax 200.
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, dug, potrazuje, (select group_concat(SifraKonta order by "
                       "Record) from finstavke where VrstaDod='prevozObr')) from finglava where VrstaDod='prevozObr'"_s),
                  u"036X3|3000.000|3000.000|131211,232111,232211"_s);
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtn7, chooser), QStringList());
        // Twice the 3000 of the two requests, 2800 and 200, on each side.
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, dug, potrazuje) from finglava where VrstaDod='prevoz'"_s),
                  u"039X3|6000.000|6000.000"_s)
            << "four lines per request line, the net and the tax";
        // The header's three marks stand for requests, payment and calculation. The minimum of
        // Placen is 1 only if every request, and every commitment, is marked as paid.
        EXPECT_EQ(text(u"select concat_ws('|', RecFin, RecFin2, RecFin3, (select min(Placen) from priloggla where "
                       "vrstaDod='prevoz'), (select min(Placen) from priloggla5 where vrstaDod='prevoz')) from "
                       "naknadegla"_s),
                  u"1|1|1|1|1"_s);
        // The requests stay while their payment is posted.
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtnBrisanje, [](ui::ScriptedPrompter& p) { p.expectMessage(); }).size(), 1);
        // The payment goes first, then the calculation, and only then the requests, whose deletion
        // was refused a moment ago. One message per click is the question itself.
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtn8, yes).size(), 1);
        EXPECT_EQ(programtest::ClickPageButton(f->CalculationPostings->BitBtnOtknjizavanje, yes).size(), 1);
        // No journal is left at all, as both postings had journals of their own and none was
        // seeded.
        EXPECT_EQ(text(u"select concat_ws('|', RecFin2, RecFin3, (select count(*) from finglava)) from naknadegla"_s),
                  u"0|0|0"_s);
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtnBrisanje, yes).size(), 1);
        // With the postings gone the same button now deletes the requests and clears their mark.
        EXPECT_EQ(text(u"select concat_ws('|', RecFin, (select count(*) from priloggla)) from naknadegla"_s),
                  u"0|0"_s);
    }
    {
        TUnosAutoriF* f = open(u"Naknada troskova sluzbenog putovanja"_s, compensations::AdvanceView::BusinessTrip);
        ASSERT_NE(f, nullptr);
        // Employee first, then trip: the trip list depends on the current employee.
        ASSERT_TRUE(podaci->dataset(u"Zap"_s)->locate(u"Record"_s, employee));
        ASSERT_TRUE(podaci->dataset(u"NaknTr"_s)->locate(u"BrojObracuna"_s, 2));
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtnGenerisanje), QStringList());
        // The trip's payment is posted straight after its requests, with no calculation posted
        // before it, in both editions.
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtn7, chooser), QStringList());
        // 7500.01 twice on each side. The first account comes from category 02NK and the last,
        // 121, from the item's KontoPlac.
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, dug, potrazuje, (select group_concat(SifraKonta order by "
                       "Record) from finstavke where VrstaDod='put')) from finglava where VrstaDod='put'"_s),
                  u"040X3|15000.020|15000.020|422111,291221,122141,121"_s);
        EXPECT_EQ(programtest::ClickPageButton(f->Frame71->BitBtn8, yes).size(), 1);
        // concat_ws leaves NULL out, and max over no rows is NULL, so the third 0 also shows that
        // the trip's requests still exist and are merely unpaid again.
        EXPECT_EQ(text(u"select concat_ws('|', RecFin2, (select count(*) from finglava), (select max(Placen) from "
                       "priloggla where vrstaDod='put')) from naknadestavke where vrstaNaknade='put'"_s),
                  u"0|0|0"_s);
    }
}

// Both tests run once in each edition with the same expected values, so generation and these
// postings must not differ between the two.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCompensationRequests,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
