// The imports from a workbook of the subsidiary ledger's menu, through the
// real menu items and page button, in both editions: the opening import's
// three kinds, lines added to a repeated number, the posting order of a date
// and the check of items already imported; the commitment import and its
// number check; the project codes; and a refused workbook that changes
// nothing.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/ImportOptionsDialog.h"
#include "schema/BudgetBalances.h"
#include "schema/CodeForms.h"
#include "schema/KeptTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using Cells = std::map<char, QVariant>;

// A row with nothing but a date in column B, given as text with the day first: "7/4/2016" is read
// as 7 April. The request rows below it are posted under that date.
Cells dateRow(const QString& date) { return {{'B', date}}; }

// One item of a request. The number gets the prefix "ZP-" in the sheet and is stored without it;
// `item` goes to column P. The amount stands in Q, S or U, either as a number or as text with a
// decimal comma such as "987,65", and the columns not used hold 0.
Cells requestRow(const QString& number, const QString& mark, const QString& name, const QString& account,
                 const QString& ek, int item, const QVariant& q, const QVariant& s = 0, const QVariant& u = 0)
{
    return {{'C', u"ZP-"_s + number}, {'E', mark}, {'F', name}, {'J', account}, {'M', u"130"_s}, {'N', ek},
            {'P', item},              {'Q', q},    {'S', s},    {'U', u}};
}

// Runs each import the way a user would: a test writes a workbook into a temporary folder,
// `runImport` opens the menu item and presses the page's button, and the results are read back
// from the year's tables through `year`.
class RequestWorkbookImport : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// A workbook "Sheet1": titles in row 4, row 5 passed over, `rows` from
    /// row 6 (from row 5 when `fromRow5`).
    QString workbook(const QList<Cells>& rows, bool fromRow5 = false)
    {
        // The counter gives each workbook of a test its own file, so a second one does not
        // overwrite the first.
        const QString path = dir.filePath(u"zahtevi%1.xlsx"_s.arg(++files));
        office::XlsxWriter book(path);
        office::XlsxSheet& sheet = book.addSheet(u"Sheet1"_s);
        // The writer counts rows and columns from 0, so row index 3 is row 4 of the sheet, and the
        // 24 titles fill columns A to X.
        for (int c = 0; c < 24; ++c)
            sheet.write(3, c, QString(QChar(u'A' + c)));
        if (!fromRow5)
            sheet.write(4, 1, u"preskace se"_s);
        // `rows[r]` lands on sheet row 6 + r, or 5 + r with `fromRow5`. The row numbers in the
        // expected error messages follow from this: the third entry of an ordinary workbook is row
        // 8.
        const int first = fromRow5 ? 4 : 5;
        for (int r = 0; r < rows.size(); ++r)
            for (const auto& [c, v] : rows[r])
                sheet.write(first + r, c - 'A', v);
        book.save();
        return path;
    }

    // `arg` replaces every "%1" in the text, so a statement over several tables needs the schema
    // given once. The value is read through the admin connection.
    QVariant year(const QString& sql) { return admin.scalar(sql.arg(u"Kor1God2024."_s)); }

    /// The page of a menu item; its "Uvoz" pressed with the workbook chosen
    /// and the options dialog given `answer` (nothing: not expected).
    void runImport(const QString& item, ui::ScriptedPrompter& p, const QString& path,
                   const std::function<void(requests::TUvozF&)>& answer, int messages = 0)
    {
        // The expectations are queued in the order the program asks: the file, then the options,
        // then the messages. That is why a message is `prompts[1]` in an import without the
        // options dialog and `prompts[2]` after one.
        ledger::TIzvestajF* f = choose<ledger::TIzvestajF>(u"PomocnaKnjiga"_s, item);
        ASSERT_NE(f, nullptr);
        p.expectFile(path);
        if (answer) {
            requests::TUvozF* d = &requests::TUvozF::of(*podaci);
            p.expectModalRun();
            // `click()` does not return while the dialog is open, so the answer is queued
            // beforehand and runs once the dialog's event loop turns. It is copied into the
            // timer's function, together with the pointer to the dialog.
            QTimer::singleShot(0, d, [d, answer] { answer(*d); });
        }
        for (int i = 0; i < messages; ++i)
            p.expectMessage();
        QPushButton* button = f->control<QPushButton>(u"BitBtn3"_s);
        // A disabled button ignores `click()`; without this check the failure would show up later
        // as prompts that never came.
        ASSERT_TRUE(button->isEnabled());
        button->click();
        // Kept so that a test can read the page's labels after the import.
        last = f;
    }

    QTemporaryDir dir;
    int files = 0;
    ledger::TIzvestajF* last = nullptr;
};

// Eighteen digits without dashes, as the workbook gives them; the import stores the first as
// 160-0000000000000-12. The two differ in the last digit, which makes them accounts of two
// different partners.
const QString kAccountA = u"160000000000000012"_s;
const QString kAccountB = u"160000000000000013"_s;

TEST_P(RequestWorkbookImport, TheOpeningImportMakesEachKindOnTheOrderOfItsDate)
{
    // The amounts are 1500, 987.65, 10 and 100, together 2597.65. The order below holds 24 lines,
    // six for each of the four items, and its debit and credit are three times that sum, 7792.95.
    // Items 2 and 3 repeat number 100002 and must share one document of 997.65.
    const QString path = workbook({
        dateRow(u"7/4/2016"_s),
        requestRow(u"100001"_s, u"PL"_s, u"Dobavljac \"A\""_s, kAccountA, u"425111"_s, 1, u"1500,00"_s),
        requestRow(u"100002"_s, u"PO"_s, u"B"_s, kAccountB, u"423111"_s, 2, 0, u"0"_s, u"987,65"_s),
        requestRow(u"100002"_s, u"PO"_s, u"B"_s, kAccountB, u"423111"_s, 3, 10),
        requestRow(u"100003"_s, u"PL"_s, u"Indirektni"_s, u"840000000000000099"_s, u"491111"_s, 4, 100),
    });
    ui::ScriptedPrompter p;
    // The options are confirmed as they open, so the two checks on them fix the defaults that the
    // results below depend on.
    runImport(u"Uvozpodatakazapocetnostanje1"_s, p, path, [](requests::TUvozF& d) {
        EXPECT_EQ(d.Edit1->text(), u"791111"_s);
        EXPECT_TRUE(d.CheckBox5->isChecked());
        d.BitBtn1->click();
    });
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(last->control<QLabel>(u"Label42"_s)->text(), u"Uvoz podataka je uspesno zavrsen!"_s);

    // "PL": a payment without commitment, dated 2016.04.07.
    EXPECT_EQ(year(u"select concat(brojzahteva,'/',DatumIsplate,'/',iznos,'/',sifraKomitenta,'/',racunKomitenta) "
                   "from %1priloggla1"_s).toString(),
              u"100001/2016-04-07/1500.000/0001P/160-0000000000000-12"_s);
    // The quotes around the A in the workbook's name are dropped on the way into the partner list.
    EXPECT_EQ(year(u"select naziv from %1zaposleni where sifra='0001P'"_s).toString(), u"Dobavljac A"_s);
    // The repeated number: one payment and one commitment, two lines each;
    // the line of U "987,65" from source 05, the commitment's date "07.04".
    for (const QString& t : {u""_s, u"5"_s})
        EXPECT_EQ(year(u"select concat(count(distinct g.record),'/',group_concat(s.rednibroj order by s.rednibroj),'/',"
                       "max(g.iznos),'/',group_concat(s.izF order by s.rednibroj)) from %1priloggla"_s + t
                       + u" g, %1prilogstavke"_s + t + u" s where s.recfin=g.record"_s)
                      .toString(),
                  u"1/1,2/997.650/05,01"_s)
            << t.toStdString();
    // The same date is kept twice: as the text "07.04" and as a real date.
    EXPECT_EQ(year(u"select concat(DatumPlacanja,'/',DatPl) from %1prilogstavke5 where rednibroj=1"_s).toString(),
              u"07.04/2016-04-07"_s);
    // "49…": a transfer on 254112, to no indirect user known by its account.
    EXPECT_EQ(year(u"select concat(g.brojzahteva,'/',s.ik,'/',s.dk,'/',ifnull(g.sifraKomitenta,'')) "
                   "from %1priloggla3 g, %1prilogstavke3 s where s.recfin=g.record"_s).toString(),
              u"100003/0000/12345/"_s);
    // The account 791111 offered in the options dialog appears among the transfer's postings.
    EXPECT_EQ(year(u"select group_concat(distinct sifrakonta order by sifrakonta) from %1finstavke where prilog=3"_s)
                  .toString(),
              u"131211,254112,491111,791111"_s);
    // `uvozstavka` holds the item number from column P. Item 2 is the one with its amount in U,
    // and its last credit goes to 731121 instead of the 791111 seen on the transfer.
    EXPECT_EQ(year(u"select group_concat(sifrakonta order by record) from %1finstavke where uvozstavka=2 and potrazivanje>0"_s)
                  .toString(),
              u"252111,131211,731121"_s);
    // One order for the date, its 24 lines balanced.
    EXPECT_EQ(year(u"select concat(count(*),'/',max(sifradokumenta),'/',max(dug),'/',max(potrazuje),'/',"
                   "(select count(*) from %1finstavke)) from %1finglava"_s)
                  .toString(),
              u"1/013X3/7792.950/7792.950/24"_s);

    // The budget lines' kept balances hold what the imported lines sum,
    // by budget line and by account and FK.
    const auto keptAsSummed = [&](const char* when) {
        // The kind picks both the pair of tables and the balance rows: kind 5 compares the lines
        // of prilogstavke5 with `Vrsta` 5 by budget line and 15 by account and FK. For kind 5 just
        // the lines with `promena` 0 count. Without lines both sides give 0 through `ifnull`.
        for (const int kind : {1, 3, 5})
            for (const int level : {0, 10})
                EXPECT_EQ(year(u"select ifnull(sum(Iznos), 0) from %1budzetstanje where Vrsta="_s
                               + QString::number(kind + level))
                              .toString(),
                          year(u"select ifnull(sum(s.Iznos), 0) from %1prilogstavke"_s + QString::number(kind)
                               + u" s join %1priloggla"_s + QString::number(kind) + u" g on g.Record=s.RecFin"_s
                               + (kind == 5 ? u" where s.promena=0"_s : QString()))
                              .toString())
                    << when << ", kind " << kind << ", level " << level;
    };
    keptAsSummed("after the import");
    // The import's documents skip the step that puts stored codes in form:
    // every code it wrote is in form already, in every table of budget codes.
    for (const schema::CodeTable& t : schema::BudgetCodeTables()) {
        // One condition for each code column, joined with "and" and negated as a whole, so a row
        // is counted as soon as one of its codes is out of form.
        QStringList inForm;
        for (const schema::CodeColumn& c : t.columns)
            inForm << schema::CodeInFormSql(c.kind, u'`' + c.column + u'`');
        EXPECT_EQ(year(u"select count(*) from %1"_s + t.table + u" where not ("_s + inForm.join(u" and "_s) + u')')
                      .toInt(),
                  0)
            << t.table.toStdString();
    }

    // Again with the existence check: every item is there, nothing is added.
    ui::ScriptedPrompter again;
    // The same file with the same defaults. A second posting would show as 48 lines instead of 24,
    // and as balances that no longer match the lines.
    runImport(u"Uvozpodatakazapocetnostanje1"_s, again, path, [](requests::TUvozF& d) { d.BitBtn1->click(); });
    EXPECT_EQ(again.problems(), "");
    EXPECT_EQ(year(u"select count(*) from %1finstavke"_s).toInt(), 24);
    EXPECT_EQ(year(u"select count(*) from %1prilogstavke"_s).toInt(), 2);
    keptAsSummed("after the import again");
}

TEST_P(RequestWorkbookImport, ARefusedWorkbookShowsNoOptionsAndWipesNothing)
{
    // A partner stored beforehand: the count of 1 at the end shows both that it was not wiped and
    // that the partner of the valid row 7 was not added.
    admin.exec(u"insert into Kor1God2024.zaposleni(sifra, sifragla, sifrasuf, naziv, status) values "
               "('0007P', 7, 'P', 'Stari', 'komitent')"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    // The bad amount is in the third entry, hence row 8 in the message. A point between thousands
    // is refused, not read as 1234.56. The empty answer means that the options dialog must not
    // open.
    runImport(u"Uvozpodatakazapocetnostanje1"_s, p,
              workbook({dateRow(u"7/4/2016"_s),
                        requestRow(u"100001"_s, u"PL"_s, u"A"_s, kAccountA, u"425111"_s, 1, 5),
                        requestRow(u"100002"_s, u"PL"_s, u"A"_s, kAccountA, u"425111"_s, 2, u"1.234,56"_s)}),
              {}, 1);
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[1].text, u"U redu 8 kolona Q: iznos \"1.234,56\" nije ispravan broj.\r\nOperacija otkazana."_s);
    EXPECT_EQ(year(u"select count(*) from %1zaposleni where status='komitent'"_s).toInt(), 1);
    EXPECT_EQ(year(u"select count(*) from %1priloggla1"_s).toInt(), 0);
}

TEST_P(RequestWorkbookImport, TheCommitmentImportSettlesOneCommitmentOnce)
{
    // Two commitments whose numbers differ by a leading zero. The short one does exist, so its
    // refusal further down can come from its format alone.
    admin.exec(u"insert into Kor1God2024.priloggla5(brojzahteva, DatumIsplate) values ('098765', '2016-01-10'), "
               "('98765', '2016-01-10')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke5(recfin, rednibroj, iznos) select record, 1, 500 "
               "from Kor1God2024.priloggla5"_s);
    admin.commit();
    // Both rows carry the same number, but the commitment import takes the "PO" row and passes
    // over the "PL" row; its 99 must not appear in any result.
    const QString path = workbook({
        dateRow(u"7/4/2016"_s),
        requestRow(u"200001"_s, u"PL"_s, u"Ne"_s, kAccountA, u"425111"_s, 1, 99),
        requestRow(u"200001"_s, u"PO"_s, u"Dobavljac"_s, kAccountA, u"425111"_s, 2, u"120,50"_s),
    });
    // Makes the answer for a given number. This import uses the same dialog with another label,
    // and `Edit1` now takes the number of the commitment to be settled, not an account.
    const auto typed = [](const QString& number) {
        return [number](requests::TUvozF& d) {
            EXPECT_EQ(d.Label1->text(), u"Unesite br. zahteva za pr.obaveze:"_s);
            EXPECT_TRUE(d.CheckBox2->isHidden());
            d.Edit1->setText(number);
            d.BitBtn1->click();
        };
    };
    // The numbers refused first: nothing is written.
    const struct {
        const char16_t* number;
        const char16_t* message;
    } refused[] = {
        {u"123456", u"Izabrani broj zahteva za preuzimanje obaveze ne postoji.\r\nOperacija otkazana."},
        {u"98765", u"Izabrani broj zahteva nije pravilno unesen (Format: 6 cifara).\r\nOperacija otkazana."},
    };
    for (const auto& r : refused) {
        ui::ScriptedPrompter p;
        runImport(u"Uvozpodatakazapocetnostanje2"_s, p, path, typed(QString::fromUtf16(r.number)), 1);
        // The file, the options and the refusal: the number is judged after the dialog has been
        // confirmed.
        ASSERT_EQ(p.prompts.size(), 3u);
        EXPECT_EQ(p.prompts[2].text, QString::fromUtf16(r.message));
        EXPECT_EQ(year(u"select count(*) from %1priloggla"_s).toInt(), 0);
    }
    // Both runs face the same expectations, so the first proves what is written and the second
    // that nothing is added to it.
    for (int run = 1; run <= 2; ++run) {
        ui::ScriptedPrompter p;
        runImport(u"Uvozpodatakazapocetnostanje2"_s, p, path, typed(u"098765"_s));
        EXPECT_EQ(p.problems(), "");
        // The second run finds everything and writes nothing.
        EXPECT_EQ(year(u"select concat(count(*),'/',max(g.brojzahteva),'/',max(g.iznos),'/',max(s.brojZahteva),'/',"
                       "max(s.podRB),'/',max(g.sifraKomitenta)) from %1priloggla g, %1prilogstavke s "
                       "where s.recfin=g.record"_s)
                      .toString(),
                  u"1/200001/120.500/098765/01/0001P"_s)
            << run;
        // Four lines of 120.50: cost against 245193, then 245193 against 791111, so that 245193
        // comes out at zero. The partner stands on the two 245193 lines alone. `ifnull` is needed
        // because `concat` with a null gives null and `group_concat` would leave that line out.
        EXPECT_EQ(year(u"select group_concat(concat(sifrakonta,':',dug,':',potrazivanje,':',podrb,':',ifnull(SifProj,'-')) "
                       "order by record) from %1finstavke"_s)
                      .toString(),
                  u"425111:120.500:0.000:02:-,245193:0.000:120.500:02:0001P,245193:120.500:0.000:02:0001P,"
                  "791111:0.000:120.500:02:-"_s)
            << run;
        // Two debits of 120.50 make the 241.00 of the order, and the credits match.
        EXPECT_EQ(year(u"select concat(count(*),'/',max(dug),'/',max(potrazuje)) from %1finglava"_s).toString(),
                  u"1/241.000/241.000"_s)
            << run;
    }
}

// A year that does not keep its budget lines' balances (the start refused
// them, or they were taken away before the year's tables moved) has no
// balance table: the import writes its requests and orders all the same,
// and the balances a start counts afterwards hold what the lines sum.
TEST_P(RequestWorkbookImport, AYearWithoutKeptBalancesTakesTheImport)
{
    // Ends the program's open transaction first. In MySQL it would hold metadata locks on the
    // tables it has read, and a change to them from the admin connection would wait.
    podaci->budzet.commit();
    schema::ForgetTable(admin, u"Kor1God2024"_s, schema::BudgetBalancesTable());
    ui::ScriptedPrompter p;
    runImport(u"Uvozpodatakazapocetnostanje1"_s, p,
              workbook({dateRow(u"7/4/2016"_s),
                        requestRow(u"100001"_s, u"PL"_s, u"A"_s, kAccountA, u"425111"_s, 1, u"1500,25"_s),
                        requestRow(u"100002"_s, u"PO"_s, u"B"_s, kAccountB, u"423111"_s, 2, u"99,75"_s)}),
              [](requests::TUvozF& d) { d.BitBtn1->click(); });
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(last->control<QLabel>(u"Label42"_s)->text(), u"Uvoz podataka je uspesno zavrsen!"_s);
    EXPECT_EQ(year(u"select concat(count(*),'/',sum(iznos)) from %1priloggla1"_s).toString(), u"1/1500.250"_s);
    EXPECT_EQ(year(u"select concat(count(*),'/',sum(iznos)) from %1prilogstavke5"_s).toString(), u"1/99.750"_s);
    // Two items of six lines each; 1500.25 and 99.75 make 1600, posted three times on either side,
    // 4800.
    EXPECT_EQ(year(u"select concat(count(*),'/',sum(dug),'/',sum(potrazivanje)) from %1finstavke"_s).toString(),
              u"12/4800.000/4800.000"_s);

    podaci->budzet.commit();
    // The table is built after the import, so its balances can come just from the lines already
    // stored. They are compared in whole cents, 150025 and 9975, which leaves the number of
    // decimals out of it.
    schema::KeepTable(admin, u"Kor1God2024"_s, schema::BudgetBalancesTable());
    // By budget line and by account and FK: the payment of 1 500,25 and the
    // commitment of 99,75.
    for (const auto& [kind, cents] : {std::pair{1, 150025}, std::pair{11, 150025}, std::pair{5, 9975}, std::pair{15, 9975}})
        EXPECT_EQ(year(u"select round(sum(Iznos) * 100) from %1budzetstanje where Vrsta="_s + QString::number(kind))
                      .toLongLong(),
                  cents)
            << kind;
}

TEST_P(RequestWorkbookImport, ProjectCodesAreAddedOnceUpToTheFirstRowWithoutACode)
{
    // The digits after "PR-" are stored twice, as the code 0833 and as the number 833. The third
    // row has a name without a code and ends the list, so PR-0999 below it must not be added.
    const QString good = workbook({{{'A', u"PR-0833"_s}, {'B', u"Projekat A"_s}},
                                   {{'A', u"PR-0701"_s}, {'B', u"Projekat B"_s}},
                                   {{'B', u"bez sifre: kraj spiska"_s}},
                                   {{'A', u"PR-0999"_s}, {'B', u"posle kraja"_s}}},
                                  true);
    for (int run = 1; run <= 2; ++run) {
        ui::ScriptedPrompter p;
        // This import opens no options dialog; it asks for the file and ends with one message.
        runImport(u"Uvozprojekatasifraiopis1"_s, p, good, {}, 1);
        ASSERT_EQ(p.prompts.size(), 2u) << run;
        EXPECT_EQ(p.prompts[1].text, u"Operacija uspesno okoncana."_s) << run;
        EXPECT_EQ(year(u"select group_concat(concat(sifra,'/',sifraGla,'/',naziv) order by sifra) from "
                       "%1sifrarnicistalni where Sifrarnik='Sifre projekta'"_s)
                      .toString(),
                  u"0701/701/Projekat B,0833/833/Projekat A"_s)
            << run;
    }
    ui::ScriptedPrompter p;
    // The second entry is sheet row 6 here, since these workbooks start at row 5. The valid
    // PR-0100 above the bad code is not kept either: the count stays at the two codes added
    // before.
    runImport(u"Uvozprojekatasifraiopis1"_s, p,
              workbook({{{'A', u"PR-0100"_s}, {'B', u"Nov"_s}}, {{'A', u"PR-08A3"_s}, {'B', u"Slovo"_s}}}, true), {},
              1);
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[1].text, u"U redu 6 šifra projekta \"PR-08A3\" nije ceo broj.\r\nOperacija otkazana."_s);
    EXPECT_EQ(year(u"select count(*) from %1sifrarnicistalni where Sifrarnik='Sifre projekta'"_s).toInt(), 2);
}

// Each test above runs once for either edition with the same expected values, so a change that
// suits one edition alone fails under the other's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, RequestWorkbookImport,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
