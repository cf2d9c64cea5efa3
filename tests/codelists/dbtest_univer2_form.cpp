// The master-detail code-list editor against the server: the two searches
// by caption, the transfer of a picked row, the editing state, the class-6
// account editors, the code-length check and the deletion rules; and the
// classification pickers that show it modally.

#include "codelists/ClassificationPickers.h"
#include "codelists/CodeLists.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "testutil/PodaciWorld.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

// The captions double as lookup keys: open() and OpenUniver2List find a list's configuration by
// this exact text, and the MDI test expects the same text back as the window caption. A changed
// letter therefore breaks the lookup, not just a title.
const QString kSourceSub = u"Popis podsifri izvora finansiranja"_s;
const QString kEconomicSub = u"Popis podsifri ekonomskih klasifikacija"_s;
const QString kIndirect = u"Popis indirektnih korisnika"_s;
const QString kPairing = u"Uparivanje konta"_s;
const QString kProjects = u"Popis projekata"_s;

// Seeds the server through the admin connection, logs in one workstation and builds the editor on
// request. The datasets belong to the workstation, not to the form, so a test can act on the form
// and then read the filter, state and rows of the dataset behind it. The seed rows are chosen to
// collide on purpose, for example 12 with 125 and 411 with 412, so that a search or filter that is
// too wide shows up as an extra row.
class Univer2Form : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // The widget application has to exist before any QWidget is constructed, and the tests
        // build the form as soon as SetUp returns.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        // Sources of financing with their sub-codes.
        for (const auto& [sifra, naziv] : {std::pair{u"11"_s, u"Budzet Republike"_s}, std::pair{u"12"_s, u"Donacije"_s},
                                           std::pair{u"125"_s, u"Donacije EU"_s}, std::pair{u"21"_s, u"Sopstveni"_s}})
            rec[sifra] = code(u"Izvori finansiranja"_s, 0, sifra, naziv);
        // Only source 12 gets sub-codes. They hang on its Record key through recgla, so the tests
        // have to move the master list to 12 before the detail list shows 01 and 02.
        code(u"Podsifre IF"_s, rec[u"12"_s], u"01"_s, u"Donacije gradjana"_s);
        code(u"Podsifre IF"_s, rec[u"12"_s], u"02"_s, u"Donacije firmi"_s);
        // Accounts, two analytic ones with pairs and sub-codes.
        for (const auto& [konto, tip] : {std::pair{u"411"_s, u"analiticki"_s}, std::pair{u"412"_s, u"sinteticki"_s},
                                         std::pair{u"421"_s, u"analiticki"_s}, std::pair{u"611"_s, u"analiticki"_s}}) {
            // The name is built from the code, so 611 becomes "Konto 611" and a name search for
            // "Konto 6" finds that account alone. Account 412 is the one synthetic row: it matches
            // a search for 41 but must be kept out by the analytic-only filter.
            admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values ("_s + db::sql::text(konto)
                       + u", "_s + db::sql::text(u"Konto "_s + konto) + u", "_s + db::sql::text(tip) + u')');
            rec[konto] = static_cast<qint64>(admin.lastInsertId());
        }
        code(u"Podsifre ek klas"_s, rec[u"411"_s], u"01"_s, u"Plate osnovne"_s);
        // Both pairs lie under 411 with Vrsta 2 and differ in their second digit, so a search for
        // 42 has to keep 4211 and drop 4111.
        pair(rec[u"411"_s], u"2"_s, u"4111"_s);
        pair(rec[u"411"_s], u"2"_s, u"4211"_s);
        // A revenue account whose source's key happens to equal an account's.
        admin.exec(u"insert into Kor1God2024.kontazatv (Vrsta, RecGla, Konto) values ('7', "_s
                   + db::sql::integer(rec[u"411"_s]) + u", '7411')"_s);
        // Functional classifications under a program, with projects.
        rec[u"program"_s] = code(u"Sifre programa"_s, 0, u"0601"_s, u"Zdravstvo"_s);
        rec[u"fk1"_s] = code(u"Funkcionalne klasifikacije"_s, rec[u"program"_s], u"110"_s, u"Izvrsni organi"_s);
        // Classification 120 is left without projects on purpose: the empty-picker hint and the
        // refused deletion both need a master row with no detail rows. Its sibling 110 has two.
        rec[u"fk2"_s] = code(u"Funkcionalne klasifikacije"_s, rec[u"program"_s], u"120"_s, u"Ekonomska pomoc"_s);
        code(u"Sifre projekta"_s, rec[u"fk1"_s], u"0001"_s, u"Projekat skole"_s);
        code(u"Sifre projekta"_s, rec[u"fk1"_s], u"0002"_s, u"Obnova puteva"_s);
        // Direct users with indirect ones.
        admin.exec(u"insert into Kor1God2024.mydirkorisnici (Sifrarnik, Sifra, Naziv) values "
                   "('Direktni korisnici', '10101', 'Dom zdravlja'), ('Direktni korisnici', '20202', 'Opstina')"_s);
        // One statement inserted two direct users, so the key of 10101 is read back by its code.
        // 20202 gets no entry in the map and no indirect users, which later tests depend on.
        rec[u"10101"_s] = count(u"select Record from Kor1God2024.mydirkorisnici where Sifra='10101'"_s);
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (RecGla, Sifra, Naziv) values ("_s
                   + db::sql::integer(rec[u"10101"_s]) + u", '30303', 'Apoteka')"_s);

        // The login comes after the seeding, so the datasets created for this workstation open
        // over rows that are already on the server.
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        codelists::CreateCodeListDatasets(**w);
        // The classifications follow the current program.
        codelists::OpenCodeList(**w, u"MySifrePrograma"_s);
    }

    void TearDown() override
    {
        // The form works on the workstation's datasets, so it is destroyed before the base class
        // takes the world down. Left to the fixture's destructor, it would outlive TearDown.
        form.reset();
        PodaciWorld::TearDown();
    }

    // Adds a row to the table that many code lists share. The list's name in Sifrarnik tells them
    // apart, and recgla holds the key of the parent row, or 0 for a row without a parent. The
    // returned key can be passed as recgla of a child, as the program's key is for its
    // classifications.
    qint64 code(const QString& list, qint64 recgla, const QString& sifra, const QString& naziv)
    {
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, recgla, Sifra, Naziv) values ("_s
                   + db::sql::text(list) + u", "_s + db::sql::integer(recgla) + u", "_s + db::sql::text(sifra)
                   + u", "_s + db::sql::text(naziv) + u')');
        // The key is that of the last insert on this connection, so it has to be read before admin
        // runs another insert.
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Adds a row to the account pairing table under the account whose key is recgla. The table
    // also holds revenue accounts, and vrsta keeps the kinds apart: 2 for the pairs, 7 for the
    // revenue row in SetUp.
    void pair(qint64 recgla, const QString& vrsta, const QString& konto)
    {
        admin.exec(u"insert into Kor1God2024.kontazatv (Vrsta, RecGla, Konto) values ("_s + db::sql::text(vrsta)
                   + u", "_s + db::sql::integer(recgla) + u", "_s + db::sql::text(konto) + u')');
    }

    // Builds a fresh editor, configures it for the caption and shows it. The assignment destroys
    // the form of an earlier call, so a reference obtained before is dead afterwards. The datasets
    // stay, so their filters and positions can carry over from one form to the next, and tests
    // locate their master row after calling this.
    codelists::TUniver2F& open(const QString& caption)
    {
        form = std::make_unique<codelists::TUniver2F>(**w);
        const codelists::Univer2List* list = codelists::FindUniver2List(caption);
        EXPECT_NE(list, nullptr);
        form->configure(*list);
        form->show();
        return *form;
    }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// The values of a field over the dataset's rows, in order.
    QStringList column(const QString& dataset, const QString& field)
    {
        // Reads the rows through the dataset itself, so its filter and master link apply and the
        // result is what the grid can show. Walking moves the current row, and detail lists follow
        // their master's current row, so the bookmark puts it back. An empty dataset gives an
        // empty list.
        db::Dataset& d = ds(dataset);
        QStringList out;
        const db::Dataset::Bookmark here = d.bookmark();
        for (d.first(); !d.eof(); d.next())
            out << d.field(field).asString();
        d.gotoBookmark(here);
        return out;
    }

    Workstation* w = nullptr;
    // Record keys by code, or by a made-up name such as fk1. The lists share one map, so a code
    // seeded in two lists would overwrite the first key.
    QMap<QString, qint64> rec;
    // Holds at most one editor at a time; open() replaces it and TearDown releases it.
    std::unique_ptr<codelists::TUniver2F> form;
};

// Types into Edit2, the master search, and checks both the exact filter text and the rows it
// leaves. The rows matter because a filter can be spelled as expected and still not select what it
// should.
TEST_F(Univer2Form, MasterSearchFiltersTheCaptionsMasterList)
{
    struct Case {
        QString caption;
        QString chooser; // "1" or "2": the chooser whose field is used
        // Index in the chosen combo box: 0 searches by code, which is Konto in the chart and Sifra
        // elsewhere, and 1 searches by Naziv.
        int column;
        QString typed;
        QString target;
        QString filter;
        QString field;
        QStringList rows;
    };
    // The condition that keeps the shared table to one list. A search is joined to it with "and",
    // so clearing the text must give back exactly this and not an empty filter.
    const QString ifBase = u"(sifrarnik='Izvori finansiranja')"_s;
    const Case cases[] = {
        {kSourceSub, u"2"_s, 0, u"12"_s, u"MyIzvoriFinan"_s, ifBase + u" and (Sifra like '12*')"_s, u"Sifra"_s,
         {u"12"_s, u"125"_s}},
        {kSourceSub, u"2"_s, 0, {}, u"MyIzvoriFinan"_s, ifBase, u"Sifra"_s, {u"11"_s, u"12"_s, u"125"_s, u"21"_s}},
        {kSourceSub, u"2"_s, 1, u"Don"_s, u"MyIzvoriFinan"_s, ifBase + u" and (Naziv like 'Don*')"_s, u"Sifra"_s,
         {u"12"_s, u"125"_s}},
        // A typed quote stays part of the text.
        {kSourceSub, u"2"_s, 1, u"O'B"_s, u"MyIzvoriFinan"_s, ifBase + u" and (Naziv like 'O''B*')"_s, u"Sifra"_s, {}},
        // The account lists search the chart with the detail's chooser, analytic accounts only.
        {kEconomicSub, u"1"_s, 0, u"41"_s, u"MyKonta"_s, u" (tipKonta='analiticki') and (Konto like '41*')"_s,
         u"Konto"_s, {u"411"_s}},
        {kEconomicSub, u"1"_s, 0, {}, u"MyKonta"_s, u" tipKonta='analiticki'"_s, u"Konto"_s,
         {u"411"_s, u"421"_s, u"611"_s}},
        {kPairing, u"1"_s, 1, u"Konto 6"_s, u"MyKonta"_s, u" (tipKonta='analiticki') and (Naziv like 'Konto 6*')"_s,
         u"Konto"_s, {u"611"_s}},
        {kIndirect, u"2"_s, 1, u"Dom"_s, u"MyDirKorisnici"_s, u" (Naziv like 'Dom*')"_s, u"Sifra"_s, {u"10101"_s}},
        {kIndirect, u"2"_s, 0, {}, u"MyDirKorisnici"_s, {}, u"Sifra"_s, {u"10101"_s, u"20202"_s}},
    };
    // Each case opens a new editor over the same datasets, so it also shows that configuring the
    // form replaces the filter left by the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.caption + u" / "_s + c.typed).toStdString());
        ui::ScriptedPrompter p;
        codelists::TUniver2F& f = open(c.caption);
        (c.chooser == u"1"_s ? f.ComboBox1 : f.ComboBox2)->setCurrentIndex(c.column);
        f.Edit2->setText(u"x"_s); // a change of text, so that an empty text is applied too
        f.Edit2->setText(c.typed);
        // The text is compared exactly, leading blank included. The account lists put brackets
        // round their own condition only when a search is joined to it: with 41 typed it is
        // (tipKonta='analiticki') and (Konto like '41*'), with nothing typed it is
        // tipKonta='analiticki' alone.
        EXPECT_EQ(ds(c.target).filter(), c.filter);
        EXPECT_EQ(column(c.target, c.field), c.rows);
        EXPECT_EQ(p.problems(), "");
    }
}

// Types into Edit1, the detail search. Which combo box names the searched field depends on the
// list: the projects take it from ComboBox2, the pairs from ComboBox1.
TEST_F(Univer2Form, DetailSearch)
{
    struct Case {
        QString caption;
        QString chooser;
        int column;
        QString typed;
        QString detail;
        QString filter;
        QString field;
        QStringList rows;
    };
    const Case cases[] = {
        // The projects search with the master's chooser.
        {kProjects, u"2"_s, 1, u"Obn"_s, u"MySifreprojekta"_s,
         u"(sifrarnik='Sifre projekta') and (Naziv like 'Obn*')"_s, u"Sifra"_s, {u"0002"_s}},
        {kProjects, u"2"_s, 1, {}, u"MySifreprojekta"_s, u"(sifrarnik='Sifre projekta')"_s, u"Sifra"_s,
         {u"0001"_s, u"0002"_s}},
        // Pairs and revenue accounts share a table: the pairs stay among themselves.
        {kPairing, u"1"_s, 0, u"42"_s, u"MyKontaZatv"_s, u"(Vrsta='2') and (Konto like '42*')"_s, u"Konto"_s,
         {u"4211"_s}},
        {kPairing, u"1"_s, 0, {}, u"MyKontaZatv"_s, u"(Vrsta='2')"_s, u"Konto"_s, {u"4111"_s, u"4211"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.caption + u" / "_s + c.typed).toStdString());
        ui::ScriptedPrompter p;
        codelists::TUniver2F& f = open(c.caption);
        // The detail list holds the rows of the current master only, so the master is first moved
        // to a row that has some: 411 for the pairs, 110 for the projects. On 120 the project
        // cases would find nothing whatever the filter.
        if (c.caption == kPairing)
            ASSERT_TRUE(ds(u"MyKonta"_s).locate(u"Konto"_s, u"411"_s));
        else
            ASSERT_TRUE(ds(u"MyFunkcKlas"_s).locate(u"Sifra"_s, u"110"_s));
        (c.chooser == u"1"_s ? f.ComboBox1 : f.ComboBox2)->setCurrentIndex(c.column);
        f.Edit1->setText(u"x"_s);
        f.Edit1->setText(c.typed);
        EXPECT_EQ(ds(c.detail).filter(), c.filter);
        // With nothing typed, the pairs of 411 must be 4111 and 4211. The revenue row 7411 carries
        // the same RecGla, so the master link lets it through and only Vrsta='2' keeps it out.
        EXPECT_EQ(column(c.detail, c.field), c.rows);
        EXPECT_EQ(p.problems(), "");
    }
}

// Each chooser clears its own search text and leaves the other's alone. Both texts are filled
// first so that either mistake, clearing too much or too little, is visible.
TEST_F(Univer2Form, ChoosingAnotherFieldEmptiesItsSearch)
{
    codelists::TUniver2F& f = open(kSourceSub);
    f.Edit2->setText(u"12"_s);
    f.Edit1->setText(u"0"_s);
    f.ComboBox2->setCurrentIndex(1);
    EXPECT_EQ(f.Edit2->text(), u""_s);
    EXPECT_EQ(f.Edit1->text(), u"0"_s);
    // Emptying the text has to reapply the filter as well. If it kept Sifra like '12*', the list
    // would stay narrowed with nothing in the search box to explain it.
    EXPECT_EQ(ds(u"MyIzvoriFinan"_s).filter(), u"(sifrarnik='Izvori finansiranja')"_s);
    f.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(f.Edit1->text(), u""_s);
}

TEST_F(Univer2Form, TransferByPickMode)
{
    codelists::TUniver2F& f = open(kSourceSub);
    // The master is placed before the detail, because moving the master changes which sub-codes
    // the detail holds; 02 can be found only while 12 is current.
    ASSERT_TRUE(ds(u"MyIzvoriFinan"_s).locate(u"Sifra"_s, u"12"_s));
    ASSERT_TRUE(ds(u"MyPodsifreIF"_s).locate(u"Sifra"_s, u"02"_s));

    f.PickMode = u"IF u stavke"_s; // not a mode of this editor
    f.makePicker();
    // The transfer button appears whatever the mode is. Whether the mode is known shows only in
    // Prenos, which returns false, leaves the window open and fills nothing.
    EXPECT_TRUE(f.BitBtn8->isVisible());
    EXPECT_FALSE(f.Prenos());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.PickedCode, u""_s);

    f.PickMode = u"PIF u stavke"_s;
    EXPECT_TRUE(f.Prenos());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The picked code and name come from the sub-code row, 02 "Donacije firmi", and the master
    // code from the source row, 12. For this mode the master's name arrives in PickedExtra, and
    // PickedMasterName stays empty.
    EXPECT_EQ((QStringList{f.PickedCode, f.PickedMasterCode, f.PickedName, f.PickedMasterName, f.PickedExtra}),
              (QStringList{u"02"_s, u"12"_s, u"Donacije firmi"_s, u""_s, u"Donacije"_s}));
}

TEST_F(Univer2Form, EditingLocksTheListsAndRefusesToClose)
{
    codelists::TUniver2F& f = open(kSourceSub);
    ASSERT_TRUE(ds(u"MyIzvoriFinan"_s).locate(u"Sifra"_s, u"12"_s));
    // Gives one digit per control in the order listed, so a single comparison covers all six and a
    // failure shows which one was left enabled.
    const auto enabled = [&f] {
        QString s;
        for (QWidget* c : std::initializer_list<QWidget*>{f.Panel3, f.Panel4, f.DBNavigator1, f.BitBtn1, f.DBGrid1,
                                                          f.DBGrid2})
            s += c->isEnabled() ? u'1' : u'0';
        return s;
    };
    EXPECT_EQ(enabled(), u"111111"_s);

    // A new row switches to the second page and disables both grids, the navigator, the search
    // panels and "Novi". With the master locked, the user cannot move to another parent while the
    // row is unsaved.
    f.Novi();
    EXPECT_EQ(ds(u"MyPodsifreIF"_s).state(), db::Dataset::State::Insert);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(enabled(), u"000000"_s);
    // The code may be typed only while the row is new; the same editor is read-only after Izmeni
    // below.
    EXPECT_FALSE(f.editor(u"1"_s, u"SifraGla"_s)->isFieldReadOnly());
    // The close is refused while a row is being edited, and the window stays visible with its
    // captions in red until Odustani ends the edit.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.captionsRed());

    f.Odustani();
    EXPECT_EQ(enabled(), u"111111"_s);
    EXPECT_FALSE(f.captionsRed());

    // An existing row keeps its code.
    f.Izmeni();
    EXPECT_EQ(ds(u"MyPodsifreIF"_s).state(), db::Dataset::State::Edit);
    EXPECT_TRUE(f.editor(u"1"_s, u"SifraGla"_s)->isFieldReadOnly());
    // The edit has to be cancelled here, or the close below would be refused like the one above.
    f.Odustani();

    f.Edit2->setText(u"1"_s);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isVisible());
    // An accepted close also clears the search, so text typed in one visit does not narrow the
    // list on the next.
    EXPECT_EQ(f.Edit2->text(), u""_s);
}

TEST_F(Univer2Form, ClassThreeAccountsFollowAClassSixMaster)
{
    codelists::TUniver2F& f = open(kPairing);
    // The sequence 611, 411, 611 moves the master within one open form. It proves that the editors
    // are hidden and shown again as the row changes, not set once when the form is configured.
    for (const auto& [konto, shown] : {std::pair{u"611"_s, true}, std::pair{u"411"_s, false}, std::pair{u"611"_s, true}}) {
        SCOPED_TRACE(konto.toStdString());
        ASSERT_TRUE(ds(u"MyKonta"_s).locate(u"Konto"_s, konto));
        for (const QString& e : {u"Konto3Dug"_s, u"Konto3Potr"_s, u"Konto3Dug_Naziv"_s})
            EXPECT_EQ(f.editorShown(u"1"_s, e), shown);
    }
    // Not in the economic sub-codes, whose master is the chart too.
    codelists::TUniver2F& g = open(kEconomicSub);
    ASSERT_TRUE(ds(u"MyKonta"_s).locate(u"Konto"_s, u"611"_s));
    EXPECT_FALSE(g.editorShown(u"1"_s, u"Konto3Dug"_s));
    EXPECT_TRUE(g.editorShown(u"1"_s, u"SifraGla"_s));
    EXPECT_FALSE(g.editorShown(u"1"_s, u"Konto"_s));
}

// The limit is tested on both sides: six digits are refused with a message, five pass without one.
// SifraGlaExit is called directly, so the test needs no change of focus.
TEST_F(Univer2Form, IndirectUserCodeOfSixDigitsIsRefused)
{
    codelists::TUniver2F& f = open(kIndirect);
    for (const auto& [typed, ok] : {std::pair{u"123456"_s, false}, std::pair{u"12345"_s, true}}) {
        SCOPED_TRACE(typed.toStdString());
        ui::ScriptedPrompter p;
        // A message is scripted for the refused code only, so one that appeared for 12345 would
        // not be expected.
        if (!ok)
            p.expectMessage();
        f.editor(u"0"_s, u"SifraGla"_s)->setText(typed);
        EXPECT_EQ(f.SifraGlaExit(), ok);
        if (!ok) {
            EXPECT_EQ(p.prompts.at(0).text, u"Sifra indirektnog korisnika mora biti manja od 6 cifara"_s);
        }
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(Univer2Form, IndirectUserNeedsADirectUser)
{
    // With a direct user chosen the new indirect user is stored under it.
    {
        // The inner block ends this prompter before the second half sets up its own, which keeps
        // the expectations of the two halves apart.
        ui::ScriptedPrompter p;
        codelists::TUniver2F& f = open(kIndirect);
        ASSERT_TRUE(ds(u"MyDirKorisnici"_s).locate(u"Sifra"_s, u"10101"_s));
        f.BitBtn1->click();
        f.editor(u"0"_s, u"SifraGla"_s)->setText(u"40404"_s);
        ds(u"MyIndirKorisnici"_s).field(u"Naziv"_s).setValue(u"Ambulanta"_s);
        f.BitBtn3->click();
        EXPECT_EQ(p.problems(), "");
        // RecGla is never set by the test; it has to be taken from the current direct user, which
        // is why 10101 is located before "Novi" is clicked.
        EXPECT_EQ(count(u"select RecGla from Kor1God2024.myindirkorisnici where Naziv='Ambulanta'"_s), rec[u"10101"_s]);
        EXPECT_TRUE(column(u"MyIndirKorisnici"_s, u"Naziv"_s).contains(u"Ambulanta"_s));
    }
    // With the direct-user list empty "Novi" is refused, naming where a direct user is entered.
    admin.exec(u"delete from Kor1God2024.mydirkorisnici"_s);
    // Counted after the direct users are deleted, so the comparison below measures only what the
    // click on "Novi" does.
    const qint64 before = count(u"select count(*) from Kor1God2024.myindirkorisnici"_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    codelists::TUniver2F& f = open(kIndirect);
    (**w).RefreshKeepPosition(ds(u"MyDirKorisnici"_s));
    // The rows were deleted through the admin connection, so the workstation's copy is refreshed
    // first. If the list were not really empty here, "Novi" would be allowed and the rest of the
    // test would prove nothing.
    ASSERT_TRUE(ds(u"MyDirKorisnici"_s).isEmpty());
    f.BitBtn1->click();
    EXPECT_NE(ds(u"MyIndirKorisnici"_s).state(), db::Dataset::State::Insert);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.myindirkorisnici"_s), before);
    ASSERT_EQ(p.problems(), "");
    EXPECT_TRUE(p.prompts.at(0).text.contains(u"\"Šifarnici\" → \"Sifarnici\" → \"Popis direktnih korisnika\""_s));
}

// A program's functional classification is picked from the public list,
// which gives its code and name: a name written under a program never
// renames the classification every program shares, and a code the public
// list lacks is refused with nothing saved.
TEST_F(Univer2Form, AProgramsClassificationIsPickedFromThePublicListWithItsName)
{
    (**w).session().IsAdministrator = true;
    // A parent key of 0 makes these public rows. 130 exists only there, so it can be offered and
    // picked.
    const qint64 shared = code(u"Funkcionalne klasifikacije"_s, 0, u"130"_s, u"Opste usluge"_s);
    // Code 110 now exists twice, publicly as "Izvrsni i zakonodavni organi" and under the program
    // as "Izvrsni organi". The different names show which of the two rows a saved name was taken
    // from.
    code(u"Funkcionalne klasifikacije"_s, 0, u"110"_s, u"Izvrsni i zakonodavni organi"_s);
    ui::ScriptedPrompter p;
    codelists::TUniver2F& f = open(u"Popis funkcionalnih klasifikacija"_s);
    ASSERT_TRUE(ds(u"MySifrePrograma"_s).locate(u"Sifra"_s, u"0601"_s));
    // Only the public rows are offered, not the program's own.
    QStringList offered;
    // Starts at 1 because the first entry is not a classification; the picked index is likewise
    // required to be above 0.
    for (int i = 1; i < f.PublicClass->count(); ++i)
        offered << f.PublicClass->itemText(i);
    EXPECT_TRUE(offered.contains(u"130 Opste usluge"_s)) << offered.join(u'|').toStdString();
    EXPECT_FALSE(offered.contains(u"120 Ekonomska pomoc"_s)) << offered.join(u'|').toStdString();

    f.Novi();
    // On a new row the public picker takes the place of the code editor and the name is read-only,
    // so neither can be typed by hand in the form.
    ASSERT_TRUE(f.PublicClass->isVisibleTo(&f));
    EXPECT_FALSE(f.editor(u"0"_s, u"SifraGla"_s)->isVisibleTo(&f));
    EXPECT_TRUE(f.editor(u"0"_s, u"Naziv"_s)->isReadOnly());
    const int at = f.PublicClass->findData(u"130"_s);
    ASSERT_GT(at, 0);
    f.PublicClass->setCurrentIndex(at);
    // Qt emits activated only when a user chooses an entry, not on setCurrentIndex, so the test
    // emits it to stand in for the click.
    Q_EMIT f.PublicClass->activated(at);
    f.Prihvati();
    ASSERT_FALSE(f.editing()) << p.problems();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Funkcionalne klasifikacije' "
                    "and Sifra='130' and Naziv='Opste usluge' and recgla="_s
                    + db::sql::integer(rec[u"program"_s])),
              1);

    // A name written under the program (as a typed one was) is the public
    // list's again when saved; a code that list lacks is refused.
    struct Case {
        const char* code;
        const char* typedName;
        bool saved;
    };
    // 110 is already under the program and is edited; its typed name must give way to the public
    // one. 999 is in neither list, so it is appended and must be refused.
    const Case cases[] = {{"110", "Moje ime", true}, {"999", "Nepostojeca", false}};
    db::Dataset& classes = ds(u"MyFunkcKlas"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Appends only when the code is not found. The comma expression makes the assertion pass
        // after an append, since append itself gives no result to test.
        ASSERT_TRUE(classes.locate(u"Sifra"_s, QString::fromLatin1(c.code)) || (classes.append(), true));
        // After append the dataset is already in Insert state, so edit is called only for a row
        // that was located.
        if (classes.state() == db::Dataset::State::Browse)
            classes.edit();
        classes.field(u"SifraGla"_s).setValue(QString::fromLatin1(c.code).toInt());
        // Written straight into the dataset, because the read-only editor would not take a typed
        // name. It shows that the name is put right on saving and not merely protected on screen.
        classes.field(u"Naziv"_s).setValue(QString::fromUtf8(c.typedName));
        if (!c.saved)
            p.expectMessage();
        f.Prihvati();
        EXPECT_EQ(p.problems(), "");
        if (c.saved) {
            EXPECT_FALSE(f.editing());
            EXPECT_EQ(classes.field(u"Naziv"_s).asString(), u"Izvrsni i zakonodavni organi"_s);
        } else {
            ASSERT_FALSE(p.prompts.empty());
            EXPECT_TRUE(p.prompts.back().text.contains(u"[999] nije u popisu funkcionalnih klasifikacija"_s))
                << p.prompts.back().text.toStdString();
            EXPECT_TRUE(f.editing()) << "the row stays as typed";
            // The refused row is still open for editing, so it is cancelled before the server is
            // checked.
            f.Odustani();
        }
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifra='999'"_s), 0);
    // Counts over the whole table, so it covers the program's row 110 and the public one alike.
    // The next check follows the public row 130 by its key, since that is the one picked in the
    // first part.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Naziv='Moje ime'"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Record="_s + db::sql::integer(shared)
                    + u" and Naziv='Opste usluge'"_s),
              1)
        << "the shared classification keeps its name";
}

// The hint belongs to the picker only, and it follows the current master row: it shows for 120,
// which has no projects, and disappears on moving to 110 without makePicker being called again.
TEST_F(Univer2Form, APickerOverAnEmptyListSaysHowARowIsAddedThere)
{
    codelists::TUniver2F& f = open(kProjects);
    ASSERT_TRUE(ds(u"MyFunkcKlas"_s).locate(u"Sifra"_s, u"120"_s)); // a classification without projects
    EXPECT_FALSE(f.EmptyHint->isVisible()) << "an editor opened from the menu needs no hint";
    // The mode is set before makePicker, in the same order as in the other picker tests.
    f.PickMode = u"SP u stavke"_s;
    f.makePicker();
    EXPECT_TRUE(f.EmptyHint->isVisible());
    EXPECT_EQ(f.EmptyHint->text(), codelists::EmptyPickerHint(kProjects));
    ASSERT_TRUE(ds(u"MyFunkcKlas"_s).locate(u"Sifra"_s, u"110"_s));
    EXPECT_FALSE(f.EmptyHint->isVisible());
}

// A direct user without indirect users is told, where the indirect-user
// picker is empty, what to enter; entering it so gives the code that stands
// for none, which the picker then hands back.
TEST_F(Univer2Form, AnEmptyIndirectUserPickerSaysWhatADirectUserWithoutThemEnters)
{
    codelists::TUniver2F& f = open(kIndirect);
    ASSERT_TRUE(ds(u"MyDirKorisnici"_s).locate(u"Sifra"_s, u"20202"_s)); // none of its own
    f.PickMode = u"IndirKor u stavke"_s;
    f.makePicker();
    ASSERT_TRUE(f.EmptyHint->isVisible());
    const QString hint = f.EmptyHint->text();
    EXPECT_TRUE(hint.contains(u"Direktni korisnik koji nema indirektnih korisnika"_s)) << hint.toStdString();
    EXPECT_TRUE(hint.contains(u"upiše 0 (puna šifra biće 00000"_s)) << hint.toStdString();

    // Done as the hint says: "Novi", 0 in "Šifra:", the name, "Prihvati".
    ui::ScriptedPrompter p;
    f.BitBtn1->click();
    ASSERT_EQ(ds(u"MyIndirKorisnici"_s).state(), db::Dataset::State::Insert);
    f.editor(u"0"_s, u"SifraGla"_s)->setText(u"0"_s);
    ds(u"MyIndirKorisnici"_s).field(u"SifraGla"_s).setValue(0);
    ds(u"MyIndirKorisnici"_s).field(u"Naziv"_s).setValue(u"Opstina"_s);
    f.BitBtn3->click();
    EXPECT_EQ(p.problems(), "");
    // The key of 20202 is looked up on the server because the map holds only that of 10101. The
    // entered 0 must be stored padded to five digits, as 00000.
    EXPECT_EQ(admin.scalar(u"select Sifra from Kor1God2024.myindirkorisnici where RecGla = "_s
                           + db::sql::integer(count(u"select Record from Kor1God2024.mydirkorisnici where Sifra='20202'"_s)))
                  .toString(),
              u"00000"_s);
    // The saved row makes the list non-empty, so the hint goes away by itself and the row can be
    // transferred at once.
    EXPECT_FALSE(f.EmptyHint->isVisible());
    EXPECT_TRUE(f.Prenos());
    EXPECT_EQ(f.PickedCode + u'/' + f.PickedMasterCode, u"00000/20202"_s);
    // Other lists keep to their general hint.
    EXPECT_FALSE(codelists::EmptyPickerHint(u"Popis razloga"_s).contains(u"00000"_s));
    // The number of zeros follows the list's code length: four for project codes, five for
    // indirect users.
    EXPECT_TRUE(codelists::EmptyPickerHint(u"Popis sifri projekata"_s).contains(u"(puna šifra biće 0000,"_s));
}

TEST_F(Univer2Form, Deleting)
{
    codelists::TUniver2F& f = open(kProjects);
    // Counts on the server and over all classifications, so a project deleted under the wrong
    // master would be noticed too.
    const auto projects = [this] {
        return count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Sifre projekta'"_s);
    };
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // With no detail row to delete, Obrisi shows the error with code 2011 in its caption
        // instead of asking for confirmation.
        ASSERT_TRUE(ds(u"MyFunkcKlas"_s).locate(u"Sifra"_s, u"120"_s)); // no projects
        f.Obrisi();
        EXPECT_EQ(p.prompts.at(0).caption, u"greska (kod: 2011)"_s);
        EXPECT_EQ(p.problems(), "");
    }
    ASSERT_TRUE(ds(u"MyFunkcKlas"_s).locate(u"Sifra"_s, u"110"_s));
    // The order matters: answering No leaves both projects, and answering Yes then removes one of
    // them, so the counts are 2 and then 1.
    for (const auto& [answer, left] : {std::pair{ui::Button::No, 2}, std::pair{ui::Button::Yes, 1}}) {
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        f.Obrisi();
        EXPECT_EQ(p.prompts.at(0).caption, u"Upozorenje (kod: 1006)"_s);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(projects(), left);
    }
}

TEST_F(Univer2Form, AccountButtonPutsThePickedAccountIntoTheRow)
{
    codelists::TUniver2F& f = open(kPairing);
    // A class 6 account is made current because the Konto3 editors, whose button is clicked below,
    // are shown only for such a master.
    ASSERT_TRUE(ds(u"MyKonta"_s).locate(u"Konto"_s, u"611"_s));
    db::Dataset& pairs = ds(u"MyKontaZatv"_s);
    std::optional<std::pair<QString, QString>> answer;
    int asked = 0;
    // Stands in for the account chooser. It captures answer by reference, so each later assignment
    // changes what the next call returns, and the initial empty value plays a cancelled choice.
    f.accountPicker = [&] {
        ++asked;
        return answer;
    };
    f.PickAccountInto(u"Konto"_s); // cancelled: nothing changes
    // A cancelled choice must not even start an edit, or the user would be left with an open row
    // after changing nothing.
    EXPECT_EQ(pairs.state(), db::Dataset::State::Browse);

    f.Novi();
    // The first value goes into the named account field and the second into SifraVrstaAnalitike,
    // so 4111 arrives together with 003.
    answer = std::pair{u"4111"_s, u"003"_s};
    f.PickAccountInto(u"Konto"_s);
    answer = std::pair{u"311"_s, QString()};
    f.findChild<QToolButton*>(u"Konto3DugButton"_s)->click();
    // The cancelled call, the direct call and the button make three, which shows that the button
    // goes through the same chooser.
    EXPECT_EQ(asked, 3);
    // The debit account 311 came with an empty second value, and 003 from the earlier choice must
    // survive it. Konto3Potr stays empty because the button fills its own field only.
    EXPECT_EQ((QStringList{pairs.field(u"Konto"_s).asString(), pairs.field(u"SifraVrstaAnalitike"_s).asString(),
                           pairs.field(u"Konto3Dug"_s).asString(), pairs.field(u"Konto3Potr"_s).asString()}),
              (QStringList{u"4111"_s, u"003"_s, u"311"_s, u""_s}));
    f.Odustani();
}

TEST_F(Univer2Form, IndirectUsersOpenAtTheFirmsOwnDirectUser)
{
    // The firm names 20202 as its direct user. That is not the first one seeded, so a list simply
    // left on its first row would stop at 10101 and fail. The firm's dataset is refreshed before
    // the editor is opened so that it sees this row.
    admin.exec(u"insert into kor (Broj, SifraDir, NazivFirme) values (1, '20202', 'Opstina')"_s);
    (*w)->RefreshIfChanged(*(*w)->MyAktFirma);
    codelists::TUniver2F& f = open(kIndirect);
    EXPECT_EQ(ds(u"MyDirKorisnici"_s).field(u"Sifra"_s).asString(), u"20202"_s);
    EXPECT_EQ(ds(u"MyIndirKorisnici"_s).recordCount(), 0);
    // The address data of an indirect user are shown.
    for (const QString& e : {u"Adresa"_s, u"PIB"_s, u"racun"_s, u"strSifraOrg"_s})
        EXPECT_TRUE(f.editorShown(u"0"_s, e)) << e.toStdString();
    EXPECT_FALSE(f.editorShown(u"0"_s, u"SrkNaziv"_s));
}

TEST_F(Univer2Form, OneMdiWindowPerCaptionConfiguredAgain)
{
    const edition::Policy policy(core::Edition::ProgramBudget);
    shell::TGlavnaF window(policy, w->session, *settings);
    window.setPodaci(&**w);
    ui::ScriptedPrompter p;
    codelists::TUniver2F* first = codelists::OpenUniver2List(**w, window, kSourceSub);
    first->Edit2->setText(u"12"_s);
    // The list's dataset is shared between windows, so its filter can change behind an open
    // editor. Opening the same caption again must return the same form and put its filter back,
    // with the typed 12 still applied.
    ds(u"MyIzvoriFinan"_s).setFilter({}); // another window changed the shared list
    codelists::TUniver2F* again = codelists::OpenUniver2List(**w, window, kSourceSub);
    EXPECT_EQ(again, first);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(first->ComboBox2->currentText(), u"Sifra"_s);
    EXPECT_EQ(ds(u"MyIzvoriFinan"_s).filter(), u"(sifrarnik='Izvori finansiranja') and (Sifra like '12*')"_s);
    codelists::TUniver2F* other = codelists::OpenUniver2List(**w, window, kPairing);
    EXPECT_NE(other, first);
    // The expected order has the window opened last in front.
    EXPECT_EQ(window.childCaptions(), (QStringList{kPairing, kSourceSub}));
    // The chart of accounts is not a master-detail list, so its caption is refused with an
    // exception and no window is made.
    EXPECT_THROW(codelists::OpenUniver2List(**w, window, u"Kontni plan"_s), std::invalid_argument);

    // A row being edited keeps the window open; "Povratak" closes it otherwise.
    other->Novi();
    // subWindowList gives the windows in order of creation by default, so index 1 is the pairing
    // window, whose new row blocks the close. "Povratak" on the next line is held back by the same
    // rule.
    EXPECT_FALSE(window.mdiArea()->subWindowList().at(1)->close());
    other->BitBtn6->click();
    EXPECT_EQ(window.childCaptions(), (QStringList{kPairing, kSourceSub}));
    other->Odustani();
    other->BitBtn6->click();
    QCoreApplication::processEvents();
    // Qt's processEvents does not carry out deferred deletions, so they are sent explicitly.
    // Without this the closed window could still be counted among the children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.childCaptions(), QStringList{kSourceSub});
    EXPECT_EQ(p.problems(), "");
}

TEST_F(Univer2Form, FamilyMembersShowTheirRelation)
{
    // The payroll's lists, as it registers them: employees and their families.
    const qint64 employee = addPartnerQuietly(u"Jovan Jovic"_s, u"stalno zaposlen"_s);
    admin.exec(u"insert into Kor1God2024.zap_porodica (RecGla, strPrezimeIIme, strOdnos) values ("_s
               + db::sql::integer(employee) + u", 'Jovic Ana', 'suprug/a')"_s);
    auto* employees = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"ZaposleniStal"_s, u"zaposleni"_s);
    auto* family = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"tabZap_Porodica"_s, u"zap_porodica"_s);
    // Links each family row to its employee by RecGla and Record, the same parent key scheme as in
    // the other lists. Both datasets have to exist before the editor is opened for them.
    family->setMaster(employees, u"RecGla"_s, u"Record"_s);
    (*w)->InstallCommitConvention(*family);

    codelists::TUniver2F& f = open(u"Popis clanova porodice zaposlenih"_s);
    EXPECT_EQ(employees->filter(), u"status='stalno zaposlen'"_s);
    // The parent is checked because the combo box is shown and hidden together with the container
    // it sits in.
    EXPECT_FALSE(f.DBComboBox1->parentWidget()->isHidden());
    EXPECT_EQ(f.DBComboBox1->currentText(), u"suprug/a"_s);
    EXPECT_EQ(f.editor(u"1"_s, u"Opis"_s)->text(), u"Jovic Ana"_s);
    EXPECT_FALSE(f.editorShown(u"1"_s, u"Konto"_s));

    f.DBComboBox1->setCurrentIndex(1);
    // Choosing a relation must put the row into edit by itself. As with the public picker,
    // setCurrentIndex alone does not count as a user's choice in Qt, so activated is emitted here.
    Q_EMIT f.DBComboBox1->activated(1);
    EXPECT_EQ(family->state(), db::Dataset::State::Edit);
    f.Prihvati();
    // Read through the admin connection, so the value has really been saved. The second entry of
    // the combo box is stored as "dete".
    EXPECT_EQ(admin.scalar(u"select strOdnos from Kor1God2024.zap_porodica"_s).toString(), u"dete"_s);

    // Other lists keep the relation hidden.
    codelists::TUniver2F& g = open(kPairing);
    EXPECT_TRUE(g.DBComboBox1->parentWidget()->isHidden());
}

// Adds the calling side to the editor's fixture: one document item row whose code fields the
// pickers fill. The modal tests run the real TUniver2F, while the single-list test replaces the
// editor with a function.
class ClassificationPickers : public Univer2Form {
protected:
    void SetUp() override
    {
        Univer2Form::SetUp();
        admin.exec(u"insert into Kor1God2024.prilogstavke (RecFin) values (1)"_s);
        // The dataset belongs to the workstation that created it; the pointer only refers to it.
        // It is opened here so that its one row is current when a picker is handed it.
        caller = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"Stavke"_s, u"prilogstavke"_s);
        caller->open();
    }

    db::TableDataset* caller = nullptr;
};

TEST_F(ClassificationPickers, TransferFillsCodeAndMasterCodeOfTheCallersRow)
{
    struct Case {
        const char* name;
        std::function<bool(codelists::ClassificationPickers&, db::Dataset&)> pick;
        std::function<void()> choose; // moves the lists to the row the user picks
        // The sub-code field comes first and its master's field second. The first is also put into
        // the query that checks that nothing was saved.
        QStringList fields;
        QStringList values;
    };
    const Case cases[] = {
        {"source sub-code",
         [](codelists::ClassificationPickers& p, db::Dataset& c) { return p.PickSourceSubcode(c); },
         [this] {
             ds(u"MyIzvoriFinan"_s).locate(u"Sifra"_s, u"12"_s);
             ds(u"MyPodsifreIF"_s).locate(u"Sifra"_s, u"02"_s);
         },
         {u"PIF"_s, u"Izf"_s}, {u"02"_s, u"12"_s}},
        {"economic sub-code",
         [](codelists::ClassificationPickers& p, db::Dataset& c) { return p.PickEconomicSubcode(c); },
         [this] { ds(u"MyKonta"_s).locate(u"Konto"_s, u"411"_s); }, {u"PEK"_s, u"EK"_s},
         {u"01"_s, u"411"_s}},
        {"indirect user",
         [](codelists::ClassificationPickers& p, db::Dataset& c) { return p.PickIndirectUser(c); },
         [this] { ds(u"MyDirKorisnici"_s).locate(u"Sifra"_s, u"10101"_s); }, {u"IK"_s, u"DK"_s},
         {u"30303"_s, u"10101"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(caller->state(), db::Dataset::State::Browse);
        codelists::ClassificationPickers pickers(**w);
        codelists::TUniver2F* shown = nullptr;
        // The form is created inside the pick call, so this hook is the test's way to reach it
        // before it runs modally.
        pickers.preparing = [&](codelists::TUniver2F& f) { shown = &f; };
        ui::ScriptedPrompter p;
        p.expectModalRun();
        // The pick call blocks until the dialog ends, so the user's part is queued beforehand and
        // runs inside the modal loop. The click on the transfer button ends that loop; without it
        // the pick would not return.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->BitBtn8->isVisible());
            c.choose();
            shown->BitBtn8->click();
        });
        EXPECT_TRUE(c.pick(pickers, *caller));
        EXPECT_EQ(p.problems(), "");
        // The row is being edited and not saved.
        EXPECT_EQ(caller->state(), db::Dataset::State::Edit);
        QStringList values;
        for (const QString& field : c.fields)
            values << caller->field(field).asString();
        EXPECT_EQ(values, c.values);
        // The values are in the row being edited but must not be on the server yet, since saving
        // is left to the caller.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke where "_s + c.fields[0] + u"<>''"_s), 0);
        // Puts the row back to Browse, which the next case asserts before it starts.
        caller->cancel();
    }
}

TEST_F(ClassificationPickers, ASubCodePickerOpensUnderTheCallersCodeAndKeepsIt)
{
    // A sub-code of account 421 (not the list's first account), added through its code list.
    ASSERT_TRUE(codelists::OpenCodeList(**w, u"MyKonta"_s).locate(u"Konto"_s, u"421"_s));
    db::Dataset& subCodes = codelists::OpenCodeList(**w, u"MyPodsifreEkKlas"_s);
    subCodes.append();
    subCodes.field(u"Naziv"_s).setValue(u"Kancelarijski materijal"_s);
    subCodes.post();
    // The code is read after posting because the test sets only the name; the list itself supplies
    // the code. The row falls under 421 because that account was made current first.
    const QString subCode = subCodes.field(u"Sifra"_s).asString();
    // Moves the chart away from 421 again. The picker has to go back there on its own, guided by
    // the caller's code; otherwise the transfer would bring 411 and its sub-code.
    ASSERT_TRUE(codelists::OpenCodeList(**w, u"MyKonta"_s).locate(u"Konto"_s, u"411"_s));

    struct Case {
        const char* name;
        std::function<bool(codelists::ClassificationPickers&, db::Dataset&)> pick;
        QString masterField, masterCode, codeField, code, label;
    };
    const Case cases[] = {
        {"economic sub-code", [](codelists::ClassificationPickers& p, db::Dataset& c) { return p.PickEconomicSubcode(c); },
         u"EK"_s, u"421"_s, u"PEK"_s, subCode, u"Konto:"_s},
        {"source sub-code", [](codelists::ClassificationPickers& p, db::Dataset& c) { return p.PickSourceSubcode(c); },
         u"IzF"_s, u"12"_s, u"PIF"_s, u"01"_s, u"Izvor finansiranja:"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caller->edit();
        caller->field(c.masterField).setValue(c.masterCode);
        codelists::ClassificationPickers pickers(**w);
        codelists::TUniver2F* shown = nullptr;
        pickers.preparing = [&](codelists::TUniver2F& f) { shown = &f; };
        ui::ScriptedPrompter p;
        p.expectModalRun();
        QTimer::singleShot(0, [&] {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->findChild<QLabel*>(u"Label1"_s)->text(), c.label);
            shown->BitBtn8->click(); // the first sub-code of the row's own code
        });
        EXPECT_TRUE(c.pick(pickers, *caller));
        EXPECT_EQ(p.problems(), "");
        // The master code must be unchanged after the transfer: a row on 421 stays on 421 and
        // gains only the sub-code.
        EXPECT_EQ(caller->field(c.masterField).asString(), c.masterCode);
        EXPECT_EQ(caller->field(c.codeField).asString(), c.code);
        caller->cancel();
    }
}

TEST_F(ClassificationPickers, LeavingWithoutTransferChangesNothing)
{
    codelists::ClassificationPickers pickers(**w);
    ui::ScriptedPrompter p;
    // Scripts the dialog's result directly, so no timer or click is needed here. The recorded
    // prompt text then shows which form was asked to run.
    p.expectModal(QDialog::Rejected);
    EXPECT_FALSE(pickers.PickSourceSubcode(*caller));
    EXPECT_EQ(p.prompts.at(0).text, u"TUniver2F"_s);
    EXPECT_EQ(p.problems(), "");
    // Leaving the picker must not start an edit, so the caller's row has nothing to save or
    // cancel.
    EXPECT_EQ(caller->state(), db::Dataset::State::Browse);
    EXPECT_EQ(caller->field(u"PIF"_s).asString(), u""_s);
}

TEST_F(ClassificationPickers, SingleListsGoThroughTheSingleListEditor)
{
    codelists::ClassificationPickers pickers(**w);
    QList<codelists::Univer1PickRequest> requests;
    std::optional<codelists::Univer1Pick> answer = codelists::Univer1Pick{u"411"_s, {}, {}, {}, {}};
    // Replaces the single-list editor: it records what was asked for and returns answer, which is
    // captured by reference so that the test can change it between calls.
    pickers.univer1 = [&](const codelists::Univer1PickRequest& r) {
        requests << r;
        return answer;
    };
    // Supplies the kind of analytics last chosen, as an index and a filter. The index has to reach
    // the request, and the filter the list of recipients.
    pickers.lastAnalytics = [] { return codelists::AnalyticsChoice{3, u"Status='Banke'"_s}; };
    ui::ScriptedPrompter p;

    EXPECT_TRUE(pickers.PickAccount(*caller, u"EK"_s));
    EXPECT_EQ(caller->field(u"EK"_s).asString(), u"411"_s);
    EXPECT_EQ(caller->state(), db::Dataset::State::Edit);
    caller->cancel();

    answer = codelists::Univer1Pick{u"7"_s, {}, {}, {}, {}};
    EXPECT_TRUE(pickers.PickAnalytics(*caller, u"DK"_s));
    EXPECT_EQ(ds(u"SviPrimaoci"_s).filter(), u"Status='Banke'"_s);
    caller->cancel();

    // An empty answer stands for a cancelled choice: the picker returns false and the row is not
    // put into edit.
    answer.reset();
    EXPECT_FALSE(pickers.PickSourceOfFinancing(*caller));
    EXPECT_EQ(caller->state(), db::Dataset::State::Browse);

    // Cancelled or not, each pick makes one request. The size is asserted first because the checks
    // below index into the list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ((QStringList{requests[0].caption, requests[0].page, requests[0].pickMode}),
              (QStringList{u"Kontni plan"_s, u"1"_s, u"Konto u stavke"_s}));
    EXPECT_TRUE(requests[0].analyticOnlyBox);
    EXPECT_TRUE(requests[1].analyticsView);
    EXPECT_EQ(requests[1].analyticsKindIndex, 3);
    EXPECT_EQ(requests[2].pickMode, u"IF u stavke"_s);
    // The filter is set before the editor is asked, so it is in place even though this pick was
    // cancelled. It has no brackets, unlike the one the master-detail editor sets on the same
    // list.
    EXPECT_EQ(ds(u"MyIzvoriFinan"_s).filter(), u"Sifrarnik='Izvori finansiranja'"_s);
    EXPECT_EQ(p.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
