// The contract request window as the program opens it after the real login,
// in both editions: its nine captions from the main window's commands, the
// guard's boxes before anything is written, and a calculation taken through
// generation, payment posting, its reversal and deletion by the window's
// buttons.

#include "../apps/program_fixture.h"

#include "collective/runs/ContractRequestWindow.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/MessageCatalogue.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TUgovoriTemF;
using programtest::ProgramWorld;

// Runs the contract request window inside the whole program, once per edition, on one seeded
// author-fee calculation of two lines. The tests open the window through main-window commands,
// click its buttons under a script of expected dialogs, and then judge the result by reading the
// tables. Two pieces of state are shared: the session's contract kind, which decides what a
// command opens, and the `UgovoriGlTable` dataset, whose current row is the calculation that a
// button works on. Tests therefore set the kind first, open the window next, and place the dataset
// on a calculation before the first click.
class ProgramContractRequestWindow : public ProgramWorld {
protected:
    // The order matters: the base world first, then the rows, then the login, so that the program
    // starts on data that is already there.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A failed ASSERT in the base `SetUp` returns from that function alone, so the failure has
        // to be looked for here before any row is inserted.
        ASSERT_FALSE(HasFatalFailure());
        insertAuthorFeeSetting();
        // The window pays an author fee's fund contribution to the recipient
        // of `Racun8`.
        y(u"update sifrarnici set Racun8='PR08' where Sifrarnik='Konstante'"_s);
        // `Sifra` repeats the PR08 just stored in `Racun8`; the two values have to change
        // together.
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, strSifraPlac_Sifra) values "
          "('primaoc', 'PR08', 8, 'Fond', '840-8-88', '254')"_s);
        // Author fee 1: two lines of one person, net 250,60 each.
        y(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, dtDatumPlacanja, "
          "IK, FK, odobrava, overava, RecFin, RecFin2, RecFin3) values "
          "(1, 'autor', '', '2024-03-10', '2024-03-15', '00001', '', 'O1', 'V1', 0, 0, 0)"_s);
        // Each pass selects its `RecGla` from the header table, which holds a single header here,
        // so one pass adds one line. Over both lines the net is 2 x 250,60 = 501,20 and the other
        // three amounts are 60, 140 and 50. The `NetoProc` of 50 matters only in the test that
        // sets `Auto`.
        for (int i = 0; i < 2; ++i)
            y(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Brojugovora, Neto, "
              "PorezDohodak, DoprinosPIO, PorezFondZarada, Konto, PEK, IzF, PIF, SP, KontoPlac, strPlacanje_Sifra, "
              "NetoProc, PorezDohodakProc, DoprinosPIOProc, PorezFondZaradaProc) select Record, 1, "
              "'autor', '0001', '12/2024', 250.6, 30, 70, 25, '423591', '', '01', '', '', '791111', '240', 50, "
              "100, 100, 100 from ugovorigl"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    QString text(const QString& sql) { return yearText(sql); }
    // The three marks as one string: "0 0 0" for an untouched calculation, "1 0 0" once requests
    // are generated, "1 1 0" once the payment is posted. The query has no where clause, so it
    // describes calculation 1 for certain only while that is the sole row.
    QString flags() { return text(u"select concat(RecFin, ' ', RecFin2, ' ', RecFin3) from ugovorigl"_s); }

    /// The window of the session's contract `kind` opened by the main
    /// window's command `name` (a hidden item of `menu`, or an action of
    /// the window that no menu shows).
    TUgovoriTemF* open(const QString& menu, const QString& name, const QString& kind)
    {
        // Set before the command is triggered, because the command reads the kind from the session
        // and not from the menu it sits in.
        session.ContractKind = kind;
        if (!menu.isEmpty())
            return choose<TUgovoriTemF>(menu, name);
        // Looks among the main window's own children only, so an action of the same name deeper in
        // the widget tree is not taken by mistake.
        auto* a = window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
        // EXPECT with an explicit return is used because ASSERT macros return without a value and
        // do not compile in a function that returns a pointer.
        EXPECT_NE(a, nullptr) << name.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        // The trigger runs to its end before this line, so the window just opened is the active
        // one. The cast gives null when the active window is of another class.
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<TUgovoriTemF*>(sub->widget()) : nullptr;
    }

    /// "Knjizenje ugovora" on calculation 1 from the posting window: the
    /// journal's date accepted, then the list of the journals shown.
    QStringList postPayment()
    {
        // Opening the posting window makes it the active one, so callers that go on with
        // generation afterwards have to open that window again.
        TUgovoriTemF* posting = open(u"Ugovori"_s, u"Placanje2"_s, u"autor"_s);
        if (!posting) {
            ADD_FAILURE() << "no posting window";
            return {};
        }
        // Placed after `open`, which sets the dataset's filter for the kind; the button then posts
        // the row found here.
        EXPECT_TRUE(podaci->dataset(u"UgovoriGlTable"_s)->locate(u"BrojObracuna"_s, 1));
        // The two dialogs are expected in this order, the date and then the list. What comes back
        // is the texts of the message boxes, so an empty list means that the posting met no
        // objection.
        return programtest::ClickPageButton(posting->BitBtn8, [](ui::ScriptedPrompter& p) {
            p.expectModal(QDialog::Accepted);
            p.expectModal(QDialog::Accepted);
        });
    }
};

TEST_P(ProgramContractRequestWindow, EachCommandOpensItsCaptionForTheSessionsKind)
{
    // `first` and `second` are the captions of the window's two buttons. An empty `second` stands
    // for a window that offers one button, and an empty `menu` for an action that has to be found
    // on the main window itself.
    struct Case {
        QString menu, item, kind, caption, first, second, tab;
    };
    const QString gen = u"Generisanje zahteva"_s, del = u"Brisanje zahteva"_s, post = u"Knjizenje ugovora"_s,
                  back = u"Odknjizavanje"_s, pre = u"Pravljenje prednaloga"_s;
    const std::vector<Case> cases = {
        {u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s, u"Generisanje zahteva - autorski honorari"_s, gen, del,
         u"Generisani autorski honorari"_s},
        {u"UgovorDelo"_s, u"Generisanjezahteva1"_s, u"delo"_s, u"Generisanje zahteva - ugovori o delu"_s, gen, del,
         u"Generisani ugovori o delu"_s},
        {u"ugovorAngazovanje"_s, u"Generisanjezahteva2"_s, u"angazovanje"_s,
         u"Generisanje zahteva - ugovori o angazovanju"_s, gen, del, u"Generisani ugovori o angazovanju"_s},
        {u"Ugovori"_s, u"Placanje2"_s, u"autor"_s, u"Knjizenje zahteva - autorski honorari"_s, post, back,
         u"Generisani autorski honorari"_s},
        {u"UgovorDelo"_s, u"Placanje3"_s, u"delo"_s, u"Knjizenje zahteva - ugovori o delu"_s, post, back,
         u"Generisani ugovori o delu"_s},
        {u"ugovorAngazovanje"_s, u"Placanje4"_s, u"angazovanje"_s, u"Knjizenje zahteva - ugovori o angazovanju"_s,
         post, back, u"Generisani ugovori o angazovanju"_s},
        // The commands choose by the session's kind, not by their menu.
        {u"Ugovori"_s, u"Placanje2"_s, u"delo"_s, u"Knjizenje zahteva - ugovori o delu"_s, post, back,
         u"Generisani ugovori o delu"_s},
        {{}, u"Pravljenjeprednalogaautorskihonorari1"_s, u"autor"_s, u"Pravljenje prednaloga - autorski honorari"_s,
         pre, {}, u"Isplaceni autorski honorari"_s},
        {{}, u"Pravljenjeprednalogaautorskihonorari1"_s, u"angazovanje"_s,
         u"Pravljenje prednaloga - ugovori o angazovanju"_s, pre, {}, u"Isplaceni ugovori o angazovanju"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // An action without a menu has no item to look up here; `open` checks that it exists.
        if (!c.menu.isEmpty()) {
            QAction* a = item(c.item);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->isVisible()) << "the items stay hidden";
        }
        TUgovoriTemF* w = open(c.menu, c.item, c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->caption(), c.caption);
        EXPECT_EQ(window->mdiArea()->activeSubWindow()->windowTitle(), c.caption);
        EXPECT_EQ(w->BitBtn8->text(), c.first);
        // `isHidden` reports whether the panel itself was hidden, so the result does not depend on
        // its parents being on screen.
        EXPECT_EQ(w->Panel3->isHidden(), c.second.isEmpty());
        if (!c.second.isEmpty()) {
            EXPECT_EQ(w->BitBtn1->text(), c.second);
        }
        EXPECT_EQ(w->PageControl1->tabText(0), c.tab);
        // The same dataset serves each window in turn, so its filter has to follow the kind of the
        // latest opening: for "delo" it reads VrstaUgovora='delo'.
        const db::Dataset& list = *podaci->dataset(u"UgovoriGlTable"_s);
        EXPECT_EQ(list.filter(), u"VrstaUgovora='"_s + c.kind + u'\'');
    }
    // Another kind in force opens nothing.
    const int before = static_cast<int>(window->mdiArea()->subWindowList().size());
    // The returned pointer is ignored, since an earlier window may still be the active one; the
    // number of subwindows tells whether something was opened.
    open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"plate"_s);
    EXPECT_EQ(static_cast<int>(window->mdiArea()->subWindowList().size()), before);
    // The filter is still the one left by the last row of `cases`, so the ignored command did not
    // touch the dataset either. Reordering the rows changes the kind expected here.
    EXPECT_EQ(podaci->dataset(u"UgovoriGlTable"_s)->filter(), u"VrstaUgovora='angazovanje'"_s);
}

TEST_P(ProgramContractRequestWindow, TheGuardShowsItsBoxesAndWritesNothing)
{
    // Requests made, no lines, and another user's mark: three boxes in turn.
    y(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, DatumIsplate, RecFin, RecFin2, RecFin3) values "
      "(2, 'autor', '2024-03-10', 1, 0, 0)"_s);
    // The record's key, not its calculation number, goes into both the lock's name and the mark's
    // row.
    const QString second = text(u"select Record from ugovorigl where BrojObracuna=2"_s);
    // The lock and the row in `locktable` together stand for another user at work. The handle is
    // kept in a local so that it outlives the click on the button.
    const auto other = db::NamedLock::tryAcquire(admin, u"locktable.ugovorigl."_s + second, u"Kor1God2024"_s);
    ASSERT_NE(other, nullptr);
    // The mark belongs in the year's database, while this connection normally stands on the
    // configuration one. The default database stays switched for later statements, so it is put
    // back two lines below.
    admin.exec(u"use Kor1God2024"_s);
    admin.exec(u"insert into locktable (tablename, record, kor) values ('ugovorigl', "_s + second + u", 'Petar')"_s);
    admin.exec(u"use konfiguracija"_s);
    TUgovoriTemF* w = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    ASSERT_NE(w, nullptr);
    db::Dataset& list = *podaci->dataset(u"UgovoriGlTable"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 2));
    // One expected box per objection; the texts themselves are compared after the click.
    const auto three = [](ui::ScriptedPrompter& p) {
        for (int i = 0; i < 3; ++i)
            p.expectMessage();
    };
    // The guard does not stop at its first objection: requests already made, no lines and the
    // foreign mark are reported in that order, one box each. The name in the third text is the
    // `kor` value inserted above.
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn8, three),
              (QStringList{u"Na osnovu ovog ugovora vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s,
                           u"Ugovor nema nijednu stavku.\r\nOperacija otkazana!"_s,
                           u"U ovom trenutku korisnik <Petar> vrsi promene na ovom ugovoru. Probajte malo kasnije."
                           "\r\nOperacija obustavljena."_s}));
    EXPECT_EQ(text(u"select count(*) from priloggla1"_s), u"0"_s);

    // Posting a calculation whose requests were never made.
    TUgovoriTemF* posting = open(u"Ugovori"_s, u"Placanje2"_s, u"autor"_s);
    ASSERT_NE(posting, nullptr);
    // Calculation 1 has lines and nobody holds it, so the missing requests are the one objection
    // left and a single box is scripted.
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    EXPECT_EQ(programtest::ClickPageButton(posting->BitBtn8, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Na osnovu ovog ugovora nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(text(u"select count(*) from finglava"_s), u"0"_s);
    EXPECT_EQ(flags().left(1), u"0"_s);
}

TEST_P(ProgramContractRequestWindow, ACalculationGoesThroughGenerationPostingAndBack)
{
    // Fixes the program's day, which the posting offers as the journal's date; the 2024-11-07
    // expected further down comes from here.
    podaci->clock = [] { return QDateTime(QDate(2024, 11, 7), QTime(10, 0)); };
    TUgovoriTemF* generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    ASSERT_NE(generation, nullptr);
    db::Dataset& list = *podaci->dataset(u"UgovoriGlTable"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    // Generation, then the list of what it made (a modal copy of the window).
    const auto listShown = [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); };
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn8, listShown), QStringList());
    EXPECT_EQ(flags(), u"1 0 0"_s);
    // The column's text "501.200" and the literal 501.2 parse to the same double, so an exact
    // comparison holds.
    EXPECT_EQ(text(u"select Iznos from priloggla1 where SifraKomitenta='0001'"_s).toDouble(), 501.2)
        << "the person's net, summed over both lines in cents; without `Auto` the lines' 50 % do not apply";
    db::Dataset* made = podaci->dataset(u"ZahtevGen"_s);
    ASSERT_TRUE(made && made->active());
    // The two lines carry four amounts each and belong to one person, so summing over the lines
    // leaves four requests and not eight.
    EXPECT_EQ(made->recordCount(), 4);

    EXPECT_EQ(postPayment(), QStringList());
    EXPECT_EQ(flags(), u"1 1 0"_s);
    EXPECT_EQ(text(u"select concat(datum, ' ', SifraDokumenta) from finglava"_s), u"2024-11-07 001AH"_s);
    // The filter admits a single date, so the distinct count is 1 as soon as a request carries it
    // and 0 when none does.
    EXPECT_EQ(text(u"select count(distinct DatumPlacanja) from priloggla1 where DatumPlacanja='2024-11-07'"_s),
              u"1"_s);
    // Debits and credits of the whole journal cancel out. The count that follows adds that each
    // request line gave its full set of four entries.
    EXPECT_EQ(text(u"select sum(Dug)-sum(Potrazivanje) from finstavke"_s).toDouble(), 0.0);
    EXPECT_EQ(text(u"select count(*) from finstavke"_s).toInt(),
              4 * text(u"select count(*) from prilogstavke1"_s).toInt())
        << "per request line: the expense, the EK link's credit and debit, the IF link's credit";
    db::Dataset* journals = podaci->dataset(u"PlacanjeGen"_s);
    ASSERT_TRUE(journals && journals->active());
    EXPECT_EQ(journals->recordCount(), 1);

    // Requests whose payment is posted are not deleted.
    generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    // The second button deletes requests in this window and takes back a posting in the other.
    // Here it meets a posted calculation, so one box is shown and no question is asked.
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn1, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s});
    const auto yes = [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); };
    TUgovoriTemF* posting = open(u"Ugovori"_s, u"Placanje2"_s, u"autor"_s);
    // One box is the question answered with Yes; its size is checked and its text is not. The
    // reversal has to come before the deletion, which a posted calculation refuses.
    EXPECT_EQ(programtest::ClickPageButton(posting->BitBtn1, yes).size(), 1);
    EXPECT_EQ(flags(), u"1 0 0"_s);
    EXPECT_EQ(text(u"select count(*) from finglava"_s), u"0"_s);
    // The reversal has to clear both traces of the payment on a request, the paid mark and the
    // date, while the requests themselves stay.
    EXPECT_EQ(text(u"select count(*) from priloggla1 where Placen=1 or DatumPlacanja is not null"_s), u"0"_s);
    generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn1, yes).size(), 1);
    EXPECT_EQ(flags(), u"0 0 0"_s);
    // Counts cannot be negative, so a sum of 0 proves that each of the four tables is empty.
    // `locktable` is among them to show that no mark on the calculation was left behind.
    EXPECT_EQ(text(u"select (select count(*) from priloggla1) + (select count(*) from prilogstavke1) + "
                   "(select count(*) from prilogveza1) + (select count(*) from locktable)"_s),
              u"0"_s);

    // With `Auto` 1 the lines' percentages apply: half of the net.
    y(u"update sifrarnici set Auto=1 where Sifrarnik='Konstante'"_s);
    generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn8, listShown), QStringList());
    // 50 % of 501,20 is 250,60, against the 501,20 that the same lines gave above.
    EXPECT_EQ(text(u"select Iznos from priloggla1 where SifraKomitenta='0001'"_s).toDouble(), 250.6);
}

TEST_P(ProgramContractRequestWindow, AGroupIsRequestedInCentsAndCommittedAsMuchAsItsRequestsPay)
{
    // Only the net: two lines of 250,60 make a net request of 501,20, and
    // the group's commitment is that much (in whole dinars the group was
    // 251 + 251 = 502 and the net 501, a dinar of the commitment never
    // drawn and 0,20 of the net never paid).
    y(u"update ugovoristavke set PorezDohodak=0, DoprinosPIO=0, PorezFondZarada=0"_s);
    // Sets both conditions that decide on a commitment: the amount a group has to exceed and
    // whether its account asks for one. The option is committed before the refresh so that the
    // program, which keeps its options in an open dataset, reads the new amount.
    const auto threshold = [this](double amount, int commitmentAccount) {
        admin.exec(u"update opcije set GranicaObaveza="_s + db::sql::number(amount));
        admin.commit();
        podaci->MyOpcije->refresh();
        y(u"update konta set SaPO="_s + QString::number(commitmentAccount) + u" where Konto='423591'"_s);
    };
    db::Dataset& list = *podaci->dataset(u"UgovoriGlTable"_s);
    const auto listShown = [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); };
    const auto yes = [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); };
    struct Case {
        double threshold;
        int commitmentAccount;
        QString commitment;  ///< amount of commitment and line, its number and line on the request line
        QString withOne;     ///< the requests under it: recipient and amount
        QString withoutOne;  ///< the requests without one
    };
    // The net of 501,20 lies above 501 and gets a commitment; it is not above 501,20 and gets
    // none. In the last row it lies far above 0, yet the account's 0 alone prevents the
    // commitment.
    const std::vector<Case> cases = {
        {501, 1, u"501.200 501.200 1 1"_s, u"0001 501.200"_s, {}},
        // A group equal to the threshold, or on an account that needs none,
        // has no commitment.
        {501.2, 1, {}, {}, u"0001 501.200"_s},
        {0, 0, {}, {}, u"0001 501.200"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        // Set before the generation, which is where the choice between the two sets of tables is
        // made.
        threshold(c.threshold, c.commitmentAccount);
        TUgovoriTemF* generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
        ASSERT_NE(generation, nullptr);
        ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
        EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn8, listShown), QStringList());
        EXPECT_EQ(flags(), u"1 0 0"_s);
        EXPECT_EQ(text(u"select concat(g.Iznos, ' ', s.Iznos, ' ', (select count(*) from prilogstavke p where "
                       "p.BrojZahteva=g.BrojZahteva and p.PodRB='01'), ' ', (select count(*) from priloggla "
                       "where strBrojZahtevaPO=g.BrojZahteva)) from priloggla5 g join prilogstavke5 s on "
                       "s.RecFin=g.Record"_s),
                  c.commitment);
        // The person's request lies in `priloggla` when there is a commitment and in `priloggla1`
        // when there is none, so one of the two has to be empty each time. `group_concat` over no
        // rows is NULL, which has to match the empty expectation.
        for (const auto& [table, expected] : {std::pair{u"priloggla"_s, c.withOne}, std::pair{u"priloggla1"_s, c.withoutOne}})
            EXPECT_EQ(text(u"select group_concat(SifraKomitenta, ' ', Iznos order by Record separator ', ') from "_s
                           + table),
                      expected)
                << table.toStdString();
        // Each request line with its two links of the line's amount.
        const QString n = c.withOne.isEmpty() ? u"1"_s : QString();
        EXPECT_EQ(text(u"select group_concat(v.Vrsta, ' ', v.SifraKonta, ' ', v.Iznos order by v.Record) from "
                       "prilogveza"_s + n + u" v join prilogstavke"_s + n + u" s on v.RecGla=s.Record join priloggla"_s
                       + n + u" g on s.RecFin=g.Record where g.SifraKomitenta='0001'"_s),
                  u"EK 237111 501.200,IF 791111 501.200"_s);
        if (!c.withOne.isEmpty()) {
            // The payment posted on 7 November 2016: the journal's and the
            // request's date, and the request line's four balanced lines.
            podaci->clock = [] { return QDateTime(QDate(2016, 11, 7), QTime(10, 0)); };
            EXPECT_EQ(postPayment(), QStringList());
            EXPECT_EQ(flags(), u"1 1 0"_s);
            EXPECT_EQ(text(u"select Datum from finglava"_s), u"2016-11-07"_s);
            EXPECT_EQ(text(u"select DatumPlacanja from priloggla where SifraKomitenta='0001'"_s), u"2016-11-07"_s);
            // The debits are 423591 and 237111, the credits 131211 and 791111, so each side totals
            // 1002,40. The order by `Record` also fixes the sequence in which the entries are
            // written.
            EXPECT_EQ(text(u"select group_concat(SifraKonta, ' ', Dug, ' ', Potrazivanje order by Record separator "
                           "', ') from finstavke"_s).toStdString(),
                      "423591 501.200 0.000, 131211 0.000 501.200, 237111 501.200 0.000, 791111 0.000 501.200")
                << "the expense, the EK link's credit and debit, the IF link's credit";
            // The posting is taken back before the deletion below, which would otherwise be
            // refused.
            TUgovoriTemF* posting = open(u"Ugovori"_s, u"Placanje2"_s, u"autor"_s);
            ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
            EXPECT_EQ(programtest::ClickPageButton(posting->BitBtn1, yes).size(), 1);
        }
        // Deleting the requests returns the calculation to "0 0 0"; without that the next case
        // would be stopped by the guard for requests already made.
        generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
        ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
        EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn1, yes).size(), 1);
        EXPECT_EQ(flags(), u"0 0 0"_s);
        EXPECT_EQ(text(u"select (select count(*) from priloggla5) + (select count(*) from priloggla) + "
                       "(select count(*) from priloggla1) + (select count(*) from prilogveza) + "
                       "(select count(*) from finglava)"_s),
                  u"0"_s);
    }
}

TEST_P(ProgramContractRequestWindow, AMissingSchemeRowRefusesAndGroupsOfNothingStillMarkTheCalculation)
{
    db::Dataset& list = *podaci->dataset(u"UgovoriGlTable"_s);
    const auto listShown = [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); };
    // Covers commitments, both kinds of requests and the lock marks in one number, so 0 means that
    // nothing was written and no mark remained.
    const QString written = u"select (select count(*) from priloggla5) + (select count(*) from priloggla) + "
                            "(select count(*) from priloggla1) + (select count(*) from locktable)"_s;
    // The scheme has no row for the pension contribution's account: refused
    // before anything is written (the list still opens, empty).
    y(u"delete from knjizenja where SifVrsteKnji='001X3' and Broj=3"_s);
    TUgovoriTemF* generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    ASSERT_NE(generation, nullptr);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    // The script lists the refusal first and the list second; only the refusal's text appears in
    // the result.
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn8,
                             [](ui::ScriptedPrompter& p) {
                                 p.expectMessage();
                                 p.expectModal(QDialog::Accepted);
                             }),
              QStringList{u"U šemi knjiženja 001X3 nema reda broj 3.\r\nOperacija otkazana."_s});
    EXPECT_EQ(flags(), u"0 0 0"_s);
    EXPECT_EQ(text(written), u"0"_s);

    // Every group at nothing (in cents): no request, and the calculation is
    // marked.
    y(u"insert into knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values ('001X3', 3, '', '237511')"_s);
    // Two nets of 0,002 make 0,004, which is 0,00 in cents whether the rounding is done per line
    // or on the sum.
    y(u"update ugovoristavke set Neto=0.002, PorezDohodak=0, DoprinosPIO=0, PorezFondZarada=0"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn8, listShown), QStringList());
    // The mark depends on the generation having run and not on a request having been written.
    EXPECT_EQ(flags(), u"1 0 0"_s);
    EXPECT_EQ(text(written), u"0"_s);
    EXPECT_EQ(podaci->dataset(u"ZahtevGen"_s)->recordCount(), 0);
}

TEST_P(ProgramContractRequestWindow, ThePreOrderOfAnAuthorFeeIsOneRequestTheCalculationPointsTo)
{
    // Gives the pre-order its amounts: 2 x 400 of gross and 2 x 25 of wage-fund tax make the 850
    // expected below.
    y(u"update ugovoristavke set Bruto=400, PorezFondZarada=25"_s);
    // The user's defaults of a new request's header (model 97).
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4) values ("_s
               + QString::number(boss) + u", 'Zaglavlje BPO', '', '', '', '97')"_s);
    admin.commit();
    // The request's key is not 1, which the flag would read as "requests made".
    y(u"alter table priloggla1 auto_increment=5"_s);
    // Work contracts make no pre-order.
    TUgovoriTemF* work = open({}, u"Pravljenjeprednalogaautorskihonorari1"_s, u"delo"_s);
    ASSERT_NE(work, nullptr);
    // No script is passed, so the click has to pass without a dialog, and the table has to stay
    // empty.
    EXPECT_EQ(programtest::ClickPageButton(work->BitBtn8), QStringList());
    EXPECT_EQ(text(u"select count(*) from priloggla1"_s), u"0"_s);

    TUgovoriTemF* w = open({}, u"Pravljenjeprednalogaautorskihonorari1"_s, u"autor"_s);
    ASSERT_NE(w, nullptr);
    db::Dataset& list = *podaci->dataset(u"UgovoriGlTable"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn8), QStringList());
    EXPECT_EQ(text(u"select concat(g.DatumIsplate, ' ', count(*), ' ', sum(s.Iznos), ' ', min(s.Opis), ' ', "
                   "min(s.EK), ' ', min(s.IK)) from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record"_s),
              u"2024-03-10 1 850.000 Autorski honorar br.: 1 423591 00001"_s)
        << "one line: the gross of both lines and their wage-fund tax";
    // Compared with the request's actual key, so the check holds wherever the numbering starts.
    EXPECT_EQ(text(u"select RecFin from ugovorigl"_s), text(u"select Record from priloggla1"_s));
    // A second pre-order, or requests, are refused before anything is written.
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn8, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{shell::CodedMessageText(2064)});
    TUgovoriTemF* generation = open(u"Ugovori"_s, u"Sravnjivanje2"_s, u"autor"_s);
    ASSERT_TRUE(list.locate(u"BrojObracuna"_s, 1));
    EXPECT_EQ(programtest::ClickPageButton(generation->BitBtn8, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{shell::CodedMessageText(2064)});
    EXPECT_EQ(text(u"select count(*) from priloggla1"_s), u"1"_s);
}

// Runs each test of the suite in both editions, with the edition's name as the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Editions, ProgramContractRequestWindow,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
