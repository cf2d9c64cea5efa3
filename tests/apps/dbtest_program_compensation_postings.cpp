// The posting buttons of the compensation advances' windows as the program
// installs them at start-up, in both editions: through the window's page
// commands the commuting calculation is posted into the journal picked in
// the real chooser (by the key its entry carries), its requests' payment
// posted, and both taken back; a business trip's payment is posted on the
// item's payment date and taken back.

#include "caption_only_mode.h"
#include "program_fixture.h"
#include "program_run_fixture.h"

#include "contracts/ContractPageCommands.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/posting/KonPlF.h"
#include "schema/RowRefusals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;
using requests::TKonPlF;


// Seeds a commuting calculation with its requests, a trip with its request, and a foreign journal
// of the same day. The helpers press a posting button and script the dialogs it raises; the test
// then compares the journals and the marks on the source rows after each step.
class ProgramCompensationPostings : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update opcije set knjObrSifre=1"_s);
        admin.commit();
        // One table holds three kinds of rows here, told apart by Status. Both employees point to
        // municipality 70092, and category 02NK brings account 422111, which later heads the
        // trip's payment.
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, Naziv, SifraOpstine, Konto1) values "
          "('stalno zaposlen', 'Z1', 1, 'Ana', 'Anic', '', '70092', ''), "
          "('stalno zaposlen', 'Z2', 2, 'Bora', 'Boric', '', '70092', ''), "
          "('Opstine', '70092', 3, '', '', 'Zvezdara', '', ''), "
          "('NaknadeKategorije', '02NK', 4, '', '', 'Dnevnica', '', '422111')"_s);
        // RecFin is 1 from the start, as it is once requests exist, because the requests are
        // inserted directly below instead of being generated.
        y(u"insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK, RecFin) values "
          "(7, 'prevoz', '2024-04-05', 4, '12345', 1)"_s);
        // One header joined with two employees gives two items: net 1000 and 2000, tax 100 each.
        // That makes 3000 net, 200 tax and the gross 3200 that the postings must show. The Status
        // condition keeps the municipality and the category out of the join.
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, Brojugovora, Neto, "
          "PorezDohodak, strProgram_Sifra, FK, strPASifra, IzF, PIF, PEK) select g.Record, z.Sifra, 'prevoz', 1, '1', "
          "z.SifraGla*1000, 100, '0101', '912', '0001', '04', '00', '1' from naknadegla g, zaposleni z where "
          "z.Status='stalno zaposlen'"_s);
        // RecFinDod holds the calculation's number 7, not the header's Record.
        y(u"insert into priloggla1 (BrojZahteva, SifraKorisnika, DatumIsplate, SifraKomitenta, vrstaDod, RecFinDod, "
          "SifraPriprema) values ('000101', '12345', '2024-04-12', 'Z1SZ', 'prevoz', 7, 1), "
          "('000102', '12345', '2024-04-12', 'PR01', 'prevoz', 7, 1)"_s);
        // Request 000101 gets the net 3000 and 000102 the tax 200, together the gross of the
        // calculation. The select has no condition, so it must run before the trip's request is
        // inserted, or 000201 would get a line of 200 as well.
        y(u"insert into prilogstavke1 (RecFin, RedniBroj, EK, IzF, Iznos) select Record, 1, '422911', '04', "
          "if(BrojZahteva='000101', 3000, 200) from priloggla1"_s);
        // A business trip of Ana's with its requests.
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
          "Brojugovora, DatumIsplate, KontoPlac, BrojZahteva, RecFin) select Record, 'Z1', 'put', 1, 3, 'N1', "
          "'2024-04-08', '121112', '000201', 1 from zaposleni where Sifra='Z1'"_s);
        // A quantity of 2 at 2000 makes the advance 4000, the amount behind the trip's expected
        // postings.
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, KolicinaAkont, Akont) select Record, '02NK', 2, 2000 "
          "from naknadestavke where vrstaNaknade='put'"_s);
        y(u"insert into priloggla1 (BrojZahteva, SifraKorisnika, DatumIsplate, SifraKomitenta, vrstaDod, RecFinDod, "
          "SifraPriprema) values ('000201', '12345', '2024-04-08', 'Z1SZ', 'put', 3, 1)"_s);
        // A journal of the day that the calculation is posted into.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
        // The journal is deliberately lopsided, 100 debit against no credit, so its own amount
        // stays recognisable in the totals after the calculation is added to it.
        y(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, dug, potrazuje) "
          "values ('Pomocna', 40, 3, '036X3', '2024-04-10', 'Drugi', 100, 0)"_s);
        // The line carries number 7 like the calculation but another VrstaDod, so taking the
        // calculation back must spare it.
        y(u"insert into finstavke (RecGla, SifraKonta, Dug, VrstaKnjige, VrstaDod, RecFinDod) select Record, "
          "'121111', 100, 'Pomocna', 'drugi', 7 from finglava"_s);
        // Taken while this is the only journal. The key later proves that the same journal
        // survived and was not made anew.
        shared = number(u"select Record from finglava"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    void y(const QString& sql) { inYear(sql); }
    /// The first column of a query in the firm-year database, rows joined.
    QString text(const QString& sql) { return yearRows(sql).texts.join(u'\n'); }
    // An empty or non-numeric result becomes 0, as toLongLong does when it cannot convert.
    qint64 number(const QString& sql) { return text(sql).toLongLong(); }

    /// Presses a button of a window's posting tabs with the chooser answered
    /// by `choose` (none: no chooser) and question 1006 answered Yes when
    /// `confirm`.
    void run(QPushButton* button, std::function<void(TKonPlF&)> choose, bool confirm = false)
    {
        // Everything is scripted before the click, since the dialogs run inside it: the question's
        // answer first, then the chooser's run. A button pressed without a chooser and without
        // `confirm` is given no script at all.
        programtest::ClickPageButton(button, [&](ui::ScriptedPrompter& p) {
            if (confirm)
                p.expectMessage(ui::Button::Yes);
            // An empty std::function, passed as {}, means that no chooser is expected.
            if (choose) {
                p.expectModalRun();
                // `choose` is copied into the callback, so the callback does not depend on how
                // long the enclosing lambda lives.
                apptest::whenModal<TKonPlF>([choose](TKonPlF& d) {
                    choose(d);
                    // Accepts the chooser after `choose` has returned. An ASSERT failing inside
                    // `choose` leaves only that function, so the dialog is still closed.
                    d.BitBtn1->click();
                });
            }
        });
    }

    /// A window of `caption` in the kind `kind` on the data module's lists.
    std::unique_ptr<TUnosAutoriF> advanceWindow(const QString& caption, const QString& kind)
    {
        // The kind goes into the session before the window is constructed, as the window is built
        // directly here and not through the program's menu.
        session.CompensationKind = kind;
        auto form = std::make_unique<TUnosAutoriF>(*podaci, *window,
                                                   std::make_unique<programtest::CaptionOnlyMode>());
        form->setWindowTitle(caption);
        contracts::ConnectPostingTabCommands(*form);
        return form;
    }

    // Dereferences at once, so the name must be that of an existing dataset.
    db::Dataset& ds(const QString& name) { return *podaci->dataset(name); }

    qint64 shared = 0;
};

// Two blocks run in turn, the commuting calculation and then the trip, each with its own window
// that is destroyed at the block's end. Each block takes its postings back, so the trip starts
// from the foreign journal alone.
TEST_P(ProgramCompensationPostings, TheCommutingAndTripButtonsPostAndTakeBackThroughTheProgramsCommands)
{
    const bool standard = GetParam() == core::Edition::Standard;
    const QStringList& captions = contracts::CompensationAdvanceCaptions();
    db::Dataset& headers = ds(u"NaknadeGla"_s);
    headers.setFilter(u"Vrsta='prevoz'"_s);
    headers.open();
    ASSERT_TRUE(headers.locate(u"BrojObracuna"_s, 7));
    {
        auto form = advanceWindow(captions[0], u"prevoz"_s);
        // Into the day's journal: the entry's text is not what is read.
        run(form->CalculationPostings->BitBtnKnjizenje, [](TKonPlF& d) {
            EXPECT_EQ(d.Label2->text(), u"Datum obračuna:"_s);
            EXPECT_TRUE(d.Edit1->isVisibleTo(&d));
            EXPECT_EQ(d.Edit1->text(), u"01"_s);
            // The date is that of the seeded journal, and the choice of an existing journal is
            // expected to be enabled right after it is set.
            d.DateTimePicker1->setDate(QDate(2024, 4, 10));
            ASSERT_TRUE(d.RadioButton2->isEnabled());
            // The entry's text is replaced by one with a false key, 999. The posting must still
            // reach the seeded journal, which shows that the key comes from the entry's data.
            d.ComboBox2->setItemText(0, u"1 10.04.2024 @999"_s);
            d.RadioButton2->setChecked(true);
        });
        // Still one journal: the calculation was added to the existing one.
        EXPECT_EQ(number(u"select count(*) from finglava"_s), 1);
        // Debit is 100 + 3200 = 3300; credit is 0 + 3200.
        EXPECT_EQ(text(u"select concat_ws('|', dug, potrazuje) from finglava"_s), u"3300.000|3200.000"_s)
            << "gross 3 200 beside the other document's 100";
        // Two employees of one municipality: one gross, two net and one tax line.
        EXPECT_EQ(text(u"select group_concat(concat(SifraKonta, ':', n) order by SifraKonta) from (select SifraKonta, "
                       "count(*) as n from finstavke where VrstaDod='prevozObr' group by SifraKonta) x"_s),
                  u"131211:1,232111:2,232211:1"_s);
        // The standard edition's lines carry 01, the text the chooser's Edit1 opened with; the
        // program-budget edition's lines carry 04, the IzF of the seeded items.
        EXPECT_EQ(text(u"select group_concat(distinct IzF order by IzF) from finstavke where VrstaDod='prevozObr'"_s),
                  standard ? u"01"_s : u"04"_s);
        EXPECT_EQ(text(u"select RecFin3 from naknadegla"_s), u"1"_s);

        // The chooser is left as it opens, with RadioButton1 checked, and the payment gets a
        // journal of its own. Its 6400 on each side is twice the gross 3200.
        run(form->Frame71->BitBtn7, [](TKonPlF& d) { EXPECT_TRUE(d.RadioButton1->isChecked()); });
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, Opis, dug, potrazuje) from finglava where "
                       "VrstaDod='prevoz'"_s),
                  u"039X3|Zahtevi generisani na osnovu naknade troškova za javni prevoz|6400.000|6400.000"_s);
        // The two values are joined without a separator: "12" is RecFin2 = 1 followed by a Placen
        // sum of 2, one for each of the two requests.
        EXPECT_EQ(text(u"select concat(RecFin2, (select sum(Placen) from priloggla1 where vrstaDod='prevoz')) from "
                       "naknadegla"_s),
                  u"12"_s);

        // Taken back in reverse order, the payment before the calculation. Neither opens a
        // chooser; each only asks its question.
        run(form->Frame71->BitBtn8, {}, true);
        run(form->CalculationPostings->BitBtnOtknjizavanje, {}, true);
        EXPECT_EQ(text(u"select concat_ws('|', RecFin2, RecFin3) from naknadegla"_s), u"0|0"_s);
        // The query has no condition, so a payment journal left behind would add a second line.
        // The seeded journal must be back at 100 and 0 under its old key.
        EXPECT_EQ(text(u"select concat_ws('|', Record, dug, potrazuje) from finglava"_s),
                  QString::number(shared) + u"|100.000|0.000"_s);
    }
    {
        db::Dataset& employees = ds(u"Zap"_s);
        if (!employees.active())
            employees.open();
        // The trip items depend on the current employee, so Z1 is located before the items are
        // searched.
        ASSERT_TRUE(employees.locate(u"Sifra"_s, u"Z1"_s));
        db::Dataset& items = ds(u"NaknTr"_s);
        items.setFilter(u"vrstaNaknade='put'"_s);
        if (!items.active())
            items.open();
        ASSERT_TRUE(items.locate(u"BrojObracuna"_s, 3));
        auto form = advanceWindow(captions[1], u"put"_s);
        // The chooser must open on 8 April, the DatumIsplate of the trip item, and is accepted
        // unchanged.
        run(form->Frame71->BitBtn7,
            [](TKonPlF& d) { EXPECT_EQ(d.DateTimePicker1->date(), QDate(2024, 4, 8)) << "the item's date"; });
        // Each side is 4000 twice. The first account comes from category 02NK and the last from
        // the item's KontoPlac.
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, dug, potrazuje, (select group_concat(SifraKonta order "
                       "by Record) from finstavke where VrstaDod='put')) from finglava where VrstaDod='put'"_s),
                  u"040X3|8000.000|8000.000|422111,291221,122141,121112"_s);
        EXPECT_EQ(text(u"select RecFin2 from naknadestavke where vrstaNaknade='put'"_s), u"1"_s);
        run(form->Frame71->BitBtn8, {}, true);
        EXPECT_EQ(text(u"select RecFin2 from naknadestavke where vrstaNaknade='put'"_s), u"0"_s);
        // The journal itself must go with the posting, not just its lines.
        EXPECT_EQ(number(u"select count(*) from finglava where VrstaDod='put'"_s), 0);

        // "Knjiženje ugovora": the standard edition takes the advance off the
        // advance account and back; the program-budget edition's closing
        // posts it, so its button does nothing.
        if (standard) {
            run(form->CalculationPostings->BitBtnKnjizenje, [](TKonPlF& d) {
                EXPECT_EQ(d.Label2->text(), u"Datum obračuna:"_s);
                d.DateTimePicker1->setDate(QDate(2024, 4, 10));
            });
            // The advance of 4000 is credited to 122141 and debited to 291221, the two middle
            // accounts of the payment.
            EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, dug, potrazuje, (select group_concat(concat("
                           "SifraKonta, ':', Dug, ':', Potrazivanje, ':', IzF) order by Record) from finstavke where "
                           "VrstaDod='putObr')) from finglava where VrstaDod='putObr'"_s),
                      u"037X3|4000.000|4000.000|122141:0.000:4000.000:01,291221:4000.000:0.000:01"_s);
            run(form->CalculationPostings->BitBtnOtknjizavanje, {}, true);
        } else {
            // No dialog is scripted here, so the click must pass without a chooser or a question.
            run(form->CalculationPostings->BitBtnKnjizenje, {});
        }
        // Holds in both editions: in one the posting was taken back, in the other none was made.
        EXPECT_EQ(number(u"select count(*) from finglava where VrstaDod='putObr'"_s), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCompensationPostings,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
