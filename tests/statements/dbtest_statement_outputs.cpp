// The budget-execution statement's outputs through the real program, in
// both editions: each statement page's button builds the working statement
// and prints it, writes its workbook (read back by an independent reader,
// openpyxl) or writes the JSON file, with the messages the user sees.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "statements/StatementBooks.h"
#include "statements/StatementCommands.h"
#include "statements/StatementJson.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "statements/StatementTemplate.h"
#include "statements/StatementWorkbook.h"
#include "testutil/TestDb.h"
#include "../treasury/WorkbookCells.h"
#include "testutil/QtPrinters.h"
#include "testutil/UserHome.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Entries come back as "address=value" text, and a formula keeps its own equals sign. So "G7=4500"
// is a number in G7, while "D3==D4" is the formula =D4 standing in D3.
QStringList sheetCells(const QString& path, const QString& sheet)
{
    return treasurytest::ReadSheetCells(path, sheet);
}

// Runs the statement pages in both editions over one small year: ten form lines, three postings
// and two appropriations. The form and the postings are in the database once SetUp ends, but the
// plan of the program budget and the template files are not, so a test that needs them calls
// addPlan() or writeTemplates() itself, and a test of a refusal can leave them out. Money is
// posted in whole units and the form shows thousands: 4500000 becomes 4500.
class StatementOutputs : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        // A fatal assertion leaves just the function it stands in, so a failed base SetUp would
        // return here as if nothing had happened. The check on the next line stops the test before
        // it uses a half-built world.
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Each entry is the line's code, its account and the code of a line it repeats. 5001 has
        // no account and points to 5002, which is why the written sheet holds the formula =D4 in
        // D3. The accounts run from class to group (700000, 710000, 711000, 711100), and the sums
        // in the sheet follow that nesting.
        const char* form[][3] = {
            {"5001", "", "5002"}, {"5002", "700000", ""}, {"5003", "710000", ""}, {"5004", "711000", ""},
            {"5005", "711100", ""}, {"5006", "400000", ""}, {"5007", "410000", ""}, {"5008", "411000", ""},
            {"5009", "411100", ""}, {"5010", "411200", ""},
        };
        // Rows already in the layout table go first. The ten inserted below must be the whole
        // layout, since the command compares the year's line count with that of the template.
        year(u"delete from obrazac5stavkeprazan"_s);
        // Every line goes both into the database and into layout, from which the templates are
        // made. If the two drifted apart, the sheet rows would no longer match the form codes that
        // the tests expect there.
        for (const auto& l : form) {
            const QString code = QString::fromLatin1(l[0]);
            year(u"insert into obrazac5stavkeprazan (OznakaOP, Konto, Naziv, kolona4, kolona5, kolona6, kolona7, "
                 u"kolona8, kolona9, kolona10, kolona11) values ("_s
                 + db::sql::text(code) + u", "_s + db::sql::text(QString::fromLatin1(l[1])) + u", 'Red "_s + code
                 + u"', 0, 0, 0, 0, 0, 0, 0, 0)"_s);
            layout.push_back({code, QString::fromLatin1(l[1]), u"Red "_s + code, QString::fromLatin1(l[2])});
        }
        year(u"insert into konta (konto, naziv) values ('7111', 'Porez'), ('4111', 'Plate'), ('4112', 'Plate 2')"_s);
        year(u"insert into mydirkorisnici (Sifra, Naziv) values ('12345', 'Ministarstvo X')"_s);
        // Two rows of one account and classification, so the standard edition has something to
        // sum: 1500 + 2500 = 4000, shown in thousands as D10=4 on the line of 411000.
        year(u"insert into aproprijacije (Konto, FK, I1TA) values ('411', '160', 1500), ('411', '160', 2500)"_s);
        // The three postings differ in book, account and source, so each can be followed to a cell
        // of its own: 4500000 to G7, 1000000 to row 11 and 2000000 to row 12.
        post(u"Pomocna"_s, u"711111"_s, 0, 4500000, u"01"_s, u"02"_s);
        post(u"Pomocna"_s, u"411111"_s, 1000000, 0, u"15"_s, u""_s);
        post(u"Glavna"_s, u"411211"_s, 2000000, 0, u"01"_s, u"01"_s);
        // Rows written in an open transaction are not visible to other connections, so the data is
        // committed before the login and the commands read it.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        programFolder = podaci->settings().programFolder();
    }

    // Selects the year's database before each statement, because addPlan() leaves the same
    // connection in konfiguracija. Without it an insert after addPlan() would look for its table
    // in the wrong database.
    void year(const QString& sql) { admin.exec(u"use Kor1God2024"_s), admin.exec(sql); }

    // Writes one document with a single line, dated 30.09.2024. That is also the closing date
    // open() sets, so the amounts showing up in the sheets prove that the closing day itself is
    // included. Classification 160 and unit 12345 are fixed here. Callers that leave out program
    // and activity get a posting that belongs to no program item.
    void post(const QString& book, const QString& account, double debit, double credit, const QString& source,
              const QString& subCode, const QString& program = {}, const QString& activity = {})
    {
        year(u"insert into finglava (VrstaKnjige, Datum, Opis) values ("_s + db::sql::text(book)
             + u", '2024-09-30', 'Nalog')"_s);
        // The key has to be read before the next insert on this connection, which would replace
        // it.
        const QString key = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
        // Values taken from the arguments pass through the literal helpers. The classification and
        // the unit are already written with their quotes and go in as they are.
        year(u"insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, IzF, PIF, FK, sifraDir, "
             u"strProgram_Sifra, PASifra) values ("_s
             + QStringList{key, db::sql::text(book), db::sql::text(account), db::sql::number(debit),
                           db::sql::number(credit), db::sql::text(source), db::sql::text(subCode), u"'160'"_s,
                           u"'12345'"_s, db::sql::text(program), db::sql::text(activity)}
                   .join(u',')
             + u')');
    }

    /// A program-budget plan of the firm; its key.
    qint64 addPlan()
    {
        // The plan is a chain of three rows, each holding the key of the one before in RecGla: the
        // period 2024 to 2026, an item of unit 12345, and the item's amount 7 on account 4111 for
        // the first year. The 7 reaches the sheet undivided, as D11=7, unlike posted amounts.
        admin.exec(u"use konfiguracija"_s);
        admin.exec(u"insert into sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, intPeriodKraj) values "
                   "('pb_period', '1', 'Plan 2024-2026', 2024, 2026)"_s);
        const qint64 plan = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into pb_sifarnik (RecGla, DK, FK, Program, PA, PR, blnAktivan) values ("_s
                   + db::sql::integer(plan) + u", '12345', '', '', '', '', 1)"_s);
        const qint64 item = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into pb_aproprijacijeplan (RecGla, EK, strGodina1) values ("_s + db::sql::integer(item)
                   + u", '4111', 7)"_s);
        admin.commit();
        return plan;
    }

    bool pb() const { return GetParam() == core::Edition::ProgramBudget; }

    // Opens a statement page through its menu command and sets its closing date to 30.09.2024, on
    // which the expected file names and amounts depend. The answer is null when the menu has no
    // such item or the active window is not a TIzvestajF, so callers assert on it before touching
    // a control.
    ledger::TIzvestajF* open(const QString& menu, const QString& name)
    {
        // The program budget's printed statement is a hidden item.
        window->SwitchModule(nullptr, window->menu(menu));
        QAction* a = item(name);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the null is returned by hand.
        EXPECT_NE(a, nullptr) << name.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        auto* f = sub ? qobject_cast<ledger::TIzvestajF*>(sub->widget()) : nullptr;
        if (f)
            f->control<QDateEdit>(u"DateTimePicker10"_s)->setDate(QDate(2024, 9, 30));
        return f;
    }

    /// Presses the page's button and answers the one message; its text.
    QString run(ledger::TIzvestajF& f)
    {
        // The prompter and its expected message must be in place before the click, because the
        // message comes up while click() is still running.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(f.control<QPushButton>(u"BitBtn1"_s)->isEnabled());
        f.control<QPushButton>(u"BitBtn1"_s)->click();
        EXPECT_EQ(p.prompts.size(), 1u);
        // The size check above does not stop the function, so front() is guarded against an empty
        // list. With no message the caller compares against an empty text and fails there too.
        return p.prompts.empty() ? QString() : p.prompts.front().text;
    }

    // Writes the template under both names, since each edition looks for its own. A test of the
    // missing template has to run its command before calling this.
    void writeTemplates()
    {
        for (const char* name : {"Obrazac_br5_2015.xlsx", "Obr.5 2005 - Prazan - 2007.xlsx"})
            statements::WriteStatementTemplate(QDir(programFolder).filePath(QString::fromLatin1(name)), layout);
    }

    // The folder used while the program writes beside itself.
    // TheWorkbookGoesIntoTheExportFolderThatTheMessageNames builds its own path instead and checks
    // that this one stays absent.
    QString exportFolder() const { return QDir(programFolder).filePath(u"Obrazac5-Izvoz/Godina2024"_s); }

    // The closing slash is added before the conversion, so it too takes the platform's form, as in
    // the message.
    QString created(const QString& name) const
    {
        return u"Fajl <"_s + name + u"> je uspesno kreiran.\r\nNalazi se na putanji <"_s
               + QDir::toNativeSeparators(exportFolder() + u'/') + u'>';
    }

    // The order here is the order of rows in the sheet. The first line stands in row 3, so 5005,
    // the fifth, is row 7 and 5010 is row 12.
    std::vector<statements::TemplateLine> layout;
    // Taken from the settings after login. Templates are read from here, and the expected export
    // paths are built on it.
    QString programFolder;
};

// The steps build on one another. The first click in the program budget finds neither plan nor
// template and reports the plan, which shows that check comes first. The plan is then added, then
// the templates, and only after that is a workbook expected.
TEST_P(StatementOutputs, TheWorkbookIsWrittenIntoTheYearsTemplateKeepingItsSums)
{
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Excel1"_s);
    ASSERT_NE(f, nullptr);
    // The classification filter, which also appears in the file name as "(FK 160)". The general
    // ledger's page below leaves it empty, and its file name has no such part.
    f->control<QLineEdit>(u"Edit65"_s)->setText(u"160"_s);
    if (pb()) {
        EXPECT_EQ(run(*f), statements::kNoPlanMessage + u"\r\n"_s + statements::kPlanColumnSource)
            << "the program budget needs its plan, and says where it is entered";
        addPlan();
    }
    // The missing template is named, with the folder it is looked for in.
    EXPECT_EQ(run(*f), statements::kNoTemplateMessage + u"\r\nNedostaje fajl <"_s
                           + (pb() ? u"Obrazac_br5_2015.xlsx"_s : u"Obr.5 2005 - Prazan - 2007.xlsx"_s)
                           + u"> u folderu programa <"_s + QDir::toNativeSeparators(programFolder + u'/') + u">."_s);
    // Listing a folder that does not exist gives an empty list as well, so this holds whether or
    // not the refused command created the folder.
    EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files).isEmpty()) << "no file without a template";

    writeTemplates();
    const QString name = u"Obrazac5Dir12345Datum30.09.2024PomocnaKnjiga(FK 160).xlsx"_s;
    EXPECT_EQ(run(*f), created(name));
    const QStringList lines = sheetCells(QDir(exportFolder()).filePath(name), u"Obrazac5Stavke"_s);
    const QString all = lines.join(u'\n');
    // 5005 (row 7): the province's 4 500; 5009 (row 11): source 15 among
    // the donations in the program budget, other sources in the standard
    // edition. Column 4: in the program budget the plan's 7 on 411100 and
    // its sums on the group, category and class (rows 10, 9, 8), the
    // appropriations of 411 left out; in the standard edition the
    // appropriations 1 500 and 2 500 on the group, 2 each.
    QStringList expected = {u"G7=4500"_s, u"F10==F11+F12"_s, u"D3==D4"_s, u"E7==F7+G7+H7+J7+K7"_s};
    // The posting of source 15 is looked for in one column and a zero in the other: J11=1000 with
    // K11=0 in the program budget, K11=1000 with J11=0 in the standard edition. Checking both
    // sides catches an amount that is counted twice as well as one that is misplaced.
    if (pb())
        expected << u"D11=7"_s << u"D10=7"_s << u"D9=7"_s << u"D8=7"_s << u"J11=1000"_s << u"K11=0"_s;
    else
        expected << u"D10=4"_s << u"K11=1000"_s << u"J11=0"_s;
    for (const QString& cell : expected)
        EXPECT_TRUE(lines.contains(cell)) << cell.toStdString() << "\n" << all.toStdString();
    // What a reader that does not recalculate shows in the template's sums:
    // the totals of 5005 and of the classes, and of 5001 summing 5002.
    EXPECT_EQ(treasurytest::ReadShownValues(QDir(exportFolder()).filePath(name), u"Obrazac5Stavke"_s,
                                            {u"E7"_s, u"G4"_s, u"G3"_s, u"E3"_s, u"E8"_s}),
              (QStringList{u"E7=4500"_s, u"G4=4500"_s, u"G3=4500"_s, u"E3=4500"_s, u"E8=1000"_s}));
    // The second sheet names the unit and the period. The period starts on 1 January of the
    // business year and ends on the closing date chosen on the page.
    const QStringList header = sheetCells(QDir(exportFolder()).filePath(name), u"Obrazac5Gla"_s);
    for (const QString& cell : {u"A2=12345"_s, u"B2=Ministarstvo X"_s, u"C2=12345"_s, u"D2=Ministarstvo X"_s,
                                u"J2=01.01.2024"_s, u"K2=30.09.2024"_s})
        EXPECT_TRUE(header.contains(cell)) << cell.toStdString() << "\n" << header.join(u'\n').toStdString();

    // Again: numbered. Both boxes: both ledgers, the general ledger's
    // amount among other sources, and only column 4 on a planned line.
    EXPECT_EQ(run(*f), created(u"Obrazac5Dir12345Datum30.09.2024PomocnaKnjiga(FK 160)_1.xlsx"_s));
    // CheckBox10 brings in the second ledger. CheckBox16 leaves no mark on the name while both
    // ledgers are taken; it shows once CheckBox10 is cleared below, where the name becomes
    // PomocnaKnjigaBezTransfera.
    f->control<QCheckBox>(u"CheckBox10"_s)->setChecked(true);
    f->control<QCheckBox>(u"CheckBox16"_s)->setChecked(true);
    const QString both = pb() ? u"Obrazac5Dir12345Datum30.09.2024PomocnaIGlavnaKnjiga(FK 160).xlsx"_s
                              : u"Obrazac5Dir12345Datum30.09.2024PomocnaGlavnaKnjiga(FK 160).xlsx"_s;
    EXPECT_EQ(run(*f), created(both));
    const QStringList bothLines = sheetCells(QDir(exportFolder()).filePath(both), u"Obrazac5Stavke"_s);
    // The 2000000 of the general ledger has source 01 and sub-code 01. In this combined workbook
    // it stands in K12, while the general ledger's own workbook at the end of this test shows the
    // same posting in F12.
    EXPECT_TRUE(bothLines.contains(u"K12=2000"_s)) << bothLines.join(u'\n').toStdString();
    // For the program budget this is a change of column: the same amount stood in J11 when the
    // subsidiary ledger was exported alone. In the standard edition it was in K11 already.
    EXPECT_TRUE(bothLines.contains(u"K11=1000"_s)) << "source 15 among other sources";
    f->control<QCheckBox>(u"CheckBox10"_s)->setChecked(false);
    EXPECT_EQ(run(*f), created(u"Obrazac5Dir12345Datum30.09.2024PomocnaKnjigaBezTransfera(FK 160).xlsx"_s));

    // This opens another page with controls of its own, so the boxes and the filter set on the
    // first page do not carry over.
    ledger::TIzvestajF* g = open(u"GlavnaKnjiga"_s, u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1"_s);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(run(*g), created(u"Obrazac5Dir12345Datum30.09.2024GlavnaKnjiga.xlsx"_s));
    const QStringList general =
        sheetCells(QDir(exportFolder()).filePath(u"Obrazac5Dir12345Datum30.09.2024GlavnaKnjiga.xlsx"_s),
                   u"Obrazac5Stavke"_s);
    EXPECT_TRUE(general.contains(u"F12=2000"_s)) << general.join(u'\n').toStdString();
    EXPECT_FALSE(general.contains(u"D10=4"_s)) << "no appropriations";
}

// The project text is varied while the result is expected to stay the same. Project 7 matches one
// appropriation and project 9 matches none, yet column 4 must show 7 in both cases, as it does
// with no text at all.
TEST_P(StatementOutputs, TheStandardCombinedWorkbookTakesEveryClassifiedAppropriationWhateverTheProjectText)
{
    if (pb())
        GTEST_SKIP() << "the program budget narrows its appropriations by the lookup boxes, not by a text";
    // 3 000 more on 411 for project 7: the group line's column 4 is
    // 1 500 + 2 500 + 3 000 summed per account, 7 thousand, with or without
    // the project text (which narrows the subsidiary ledger's workbook
    // alone); the execution columns are those of both ledgers.
    year(u"insert into aproprijacije (Konto, FK, I1TA, strSP) values ('411', '160', 3000, '7')"_s);
    admin.commit();
    writeTemplates();
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Excel1"_s);
    ASSERT_NE(f, nullptr);
    f->control<QCheckBox>(u"CheckBox10"_s)->setChecked(true);
    // The order of these cases matters. The project text is not part of the file name, so the
    // three exports share one name, and the suffixes _1 and _2 count the files already written by
    // the cases before.
    struct Case {
        const char* project;
        const char* file;
    } const cases[] = {
        {"", "Obrazac5Dir12345Datum30.09.2024PomocnaGlavnaKnjiga.xlsx"},
        {"7", "Obrazac5Dir12345Datum30.09.2024PomocnaGlavnaKnjiga_1.xlsx"},
        {"9", "Obrazac5Dir12345Datum30.09.2024PomocnaGlavnaKnjiga_2.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        f->control<QLineEdit>(u"Edit66"_s)->setText(QString::fromLatin1(c.project));
        const QString name = QString::fromLatin1(c.file);
        EXPECT_EQ(run(*f), created(name));
        const QStringList lines = sheetCells(QDir(exportFolder()).filePath(name), u"Obrazac5Stavke"_s);
        // D10 is the figure the project text might have narrowed. G7 and K11 come from the
        // subsidiary ledger and K12 from the general one, so the three show that both ledgers were
        // still read in full.
        for (const QString& cell : {u"D10=7"_s, u"G7=4500"_s, u"K11=1000"_s, u"K12=2000"_s})
            EXPECT_TRUE(lines.contains(cell)) << cell.toStdString() << "\n" << lines.join(u'\n').toStdString();
    }
}

// The templates stay complete while the year's own layout is cut to two lines, so the refusal
// rests on the comparison: ten lines in the template, two in the year.
TEST_P(StatementOutputs, AYearWithoutItsStatementLayoutIsRefusedSayingHowToLoadIt)
{
    // Without its plan the program budget would stop at the missing plan, and the layout message
    // would not be reached.
    if (pb())
        addPlan();
    writeTemplates();
    // The year holds two of the template's ten lines, as a year given only
    // the template year's few lines does.
    year(u"delete from obrazac5stavkeprazan where OznakaOP not in ('5002', '5009')"_s);
    admin.commit();
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Excel1"_s);
    ASSERT_NE(f, nullptr);
    // The single-ledger and the combined export are both tried, since the box leads to a different
    // workbook and each has to make the check.
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both);
        f->control<QCheckBox>(u"CheckBox10"_s)->setChecked(both);
        EXPECT_EQ(run(*f).toStdString(),
                  "U poslovnoj godini 2024 nije ucitan obrazac broj 5: od 10 redova obrasca godina ima 2.\r\n"
                  "Administrator ga ucitava u meniju Pomocna knjiga - Otvaranje i Zatvaranje godine - Promena obrasca "
                  "broj 5, fajlom <obrazac5-2015.sql> iz foldera programa prekopiranim u njegov folder uvozBK.\r\n"
                  "Operacija otkazana.");
    }
    EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files).isEmpty()) << "no file for a year without its layout";
}

// Neither a plan nor a template is set up here, so the test also shows that printing needs neither
// of them in either edition.
TEST_P(StatementOutputs, ThePrintedStatementsPreviewTheWorkingStatement)
{
    const struct {
        const char* menu;
        const char* item;
    } items[] = {{"PomocnaKnjiga", "Obrazacbroj51"},
                 {"GlavnaKnjiga", "IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1"}};
    for (const auto& i : items) {
        ledger::TIzvestajF* f = open(QString::fromLatin1(i.menu), QString::fromLatin1(i.item));
        ASSERT_NE(f, nullptr) << i.item;
        ui::ScriptedPrompter p;
        // The preview is a modal window. Its one appearance is the single prompt expected below,
        // so an extra question or message would fail the size check.
        p.expectModal(1);
        f->control<QPushButton>(u"BitBtn1"_s)->click();
        ASSERT_EQ(p.prompts.size(), 1u) << i.item;
        // The pages are gathered into one text because a line may fall on any page. Red 5010 is
        // the last line of the layout, so finding it shows that the printout reached the end of
        // the form.
        QStringList printed;
        for (int page = 0; page < f->lastPreview().pageCount(); ++page)
            printed += f->lastPreview().page(page).lines();
        const QString all = printed.join(u'\n');
        EXPECT_TRUE(all.contains(u"U periodu od 01.01.2024 do 30.09.2024"_s)) << all.toStdString();
        EXPECT_TRUE(all.contains(u"Red 5010"_s)) << all.toStdString();
        // This is checked after each of the two statements and must be 1 both times, so the second
        // statement replaces the first one's header row and does not add another.
        EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.obrazac5gla where DK is null and period = 1"_s)
                      .toInt(),
                  1);
    }
}

// A statement whose book holds nothing up to the closing date while the
// other book does says so before it writes anything, naming the command of
// the other book: "Ne" writes nothing, "Da" writes the statement of zeros.
TEST_P(StatementOutputs, AStatementOfAnEmptyBookSaysSoBeforeItIsWritten)
{
    // The text in said is just the beginning of the message, compared with startsWith, so the
    // workbook case can stop after its first sentence. The counts follow from the fixture: two
    // postings in the subsidiary ledger and one in the general ledger.
    const struct {
        const char* why;
        const char* emptied; ///< the book left without postings
        const char* menu;
        const char* item;
        const char* said;
    } cases[] = {
        {"general ledger printed", "Glavna", "GlavnaKnjiga", "IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1",
         "Glavna knjiga nema nijedno knjiženje do 30.09.2024, a pomoćna knjiga ih ima (broj stavki: 2). Izveštaj iz "
         "glavne knjige imaće samo nule.\r\nIzveštaj iz pomoćne knjige pravi se komandom „Izvestaj o izvrsenju "
         "budzeta” menija pomoćne knjige."},
        {"general ledger workbook", "Glavna", "GlavnaKnjiga", "IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1",
         "Glavna knjiga nema nijedno knjiženje do 30.09.2024, a pomoćna knjiga ih ima (broj stavki: 2)."},
        {"subsidiary ledger printed", "Pomocna", "PomocnaKnjiga", "Obrazacbroj51",
         "Pomoćna knjiga nema nijedno knjiženje do 30.09.2024, a glavna knjiga ih ima (broj stavki: 1). Izveštaj iz "
         "pomoćne knjige imaće samo nule.\r\nIzveštaj iz glavne knjige pravi se komandom „Izvestaj o izvrsenju "
         "budzeta - glavna knjiga” menija glavne knjige."},
    };
    writeTemplates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The book's lines are set aside before they are deleted. A temporary table belongs to the
        // connection that made it, so the same admin connection has to put them back. The document
        // headers in finglava stay, so the book counts as empty by its lines alone.
        year(u"create temporary table kept as select * from finstavke where VrstaKnjige = "_s
             + db::sql::text(QString::fromLatin1(c.emptied)));
        year(u"delete from finstavke where VrstaKnjige = "_s + db::sql::text(QString::fromLatin1(c.emptied)));
        // Clears headers left by an earlier case, otherwise the count of 0 after "Ne" would say
        // nothing about this run.
        year(u"delete from obrazac5gla"_s);
        admin.commit();
        ledger::TIzvestajF* f = open(QString::fromLatin1(c.menu), QString::fromLatin1(c.item));
        ASSERT_NE(f, nullptr);
        {
            ui::ScriptedPrompter p;
            p.expectMessage(ui::Button::No);
            f->control<QPushButton>(u"BitBtn1"_s)->click();
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_TRUE(p.prompts[0].text.startsWith(QString::fromUtf8(c.said))) << p.prompts[0].text.toStdString();
            EXPECT_TRUE(p.prompts[0].text.endsWith(u"Da li ipak pravite ovaj izveštaj?"_s));
            EXPECT_EQ(p.problems(), "");
            EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.obrazac5gla"_s).toInt(), 0)
                << "nothing written after \"Ne\"";
        }
        {
            // "Da": the statement is made as asked (a preview or a workbook).
            ui::ScriptedPrompter p;
            // The expectations are given in the order the prompts appear: first the question, then
            // either the message that a workbook ends with or the preview of a printed statement.
            // The end of the command's name tells the two apart.
            p.expectMessage(ui::Button::Yes);
            if (QString::fromLatin1(c.item).endsWith(u"excel1"_s))
                p.expectMessage();
            else
                p.expectModal(1);
            f->control<QPushButton>(u"BitBtn1"_s)->click();
            EXPECT_EQ(p.problems(), "");
            EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.obrazac5gla where DK is null"_s).toInt(), 1);
        }
        // Both books must be full again before the next case, since its message quotes the number
        // of postings in the other book. Dropping the table lets the next case create it under the
        // same name.
        year(u"insert into finstavke select * from kept"_s);
        year(u"drop temporary table kept"_s);
        admin.commit();
    }
    // With both books filled nothing is asked (the printed statements above).
    EXPECT_EQ(statements::EmptyBookQuestion(podaci->budzet, QDate(2024, 9, 30),
                                            statements::StatementVariant::Books::General),
              QString());
}

TEST_P(StatementOutputs, TheJsonFileHasAFormPerProgramItem)
{
    if (!pb()) {
        // No menu command sets the caption; were a window to carry it, its
        // button would write nothing and say nothing.
        const ledger::ReportBuilder json = ledger::FindReportBuilder(u"Izvestaj o izvrsenju budzeta - izvoz u json"_s);
        ASSERT_TRUE(json);
        ledger::ReportRequest r;
        r.caption = u"Izvestaj o izvrsenju budzeta - izvoz u json"_s;
        r.edition = core::Edition::Standard;
        // The period id is a valid 7, so the silence expected below cannot come from the check
        // that refuses an id such as x7.
        r.values = {{u"DateTimePicker10"_s, QDate(2024, 9, 30)}, {u"Edit65"_s, u"3"_s}, {u"Edit66"_s, u"7"_s}};
        ui::ScriptedPrompter p;
        json(*podaci, r);
        EXPECT_TRUE(p.prompts.empty());
        EXPECT_FALSE(QDir(programFolder).exists(u"Obrazac5-Izvoz-Json"_s));
        return;
    }
    // Program 0602 with classification 160 and its activity 0001.
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Sifre programa', '0602', 'Program')"_s);
    const QString program = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values ('Funkcionalne klasifikacije', "
         u"'160', 'FK', "_s
         + program + u')');
    const QString fk = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values ('PA', '0001', 'Aktivnost', "_s + fk
         + u')');
    post(u"Pomocna"_s, u"411111"_s, 3000000, 0, u"07"_s, u""_s, u"0602"_s, u"0001"_s);
    admin.commit();
    addPlan();
    // The plan was inserted after login, so the dataset of periods already in memory has to be
    // read again before the page offers a choice from it.
    podaci->RefreshKeepPosition(*podaci->dataset(u"tabPB_Periodi"_s));
    ledger::TIzvestajF* f = nullptr;
    {
        // Opening this page asks which plan to use, so the prompter has to exist around open()
        // itself. Choice 0 is the first plan in the list.
        ui::ScriptedPrompter p;
        p.expectChoice(0);
        f = open(u"PomocnaKnjiga"_s, u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s);
    }
    ASSERT_NE(f, nullptr);
    f->control<QLineEdit>(u"Edit65"_s)->setText(u"3"_s);
    f->control<QLineEdit>(u"Edit66"_s)->setText(u"x7"_s);
    f->control<QCheckBox>(u"CheckBox10"_s)->setChecked(true);
    EXPECT_EQ(run(*f), statements::kBadPeriodIdMessage) << "the period id is written unquoted";
    f->control<QLineEdit>(u"Edit66"_s)->setText(u"7"_s);
    const QString folder = QDir(programFolder).filePath(u"Obrazac5-Izvoz-Json/Godina2024"_s);
    EXPECT_EQ(run(*f), u"Fajl <GFI-2024-12345-3.json> je uspesno kreiran.\r\nNalazi se na putanji <"_s
                           + QDir::toNativeSeparators(folder + u'/') + u'>');
    QFile file(QDir(folder).filePath(u"GFI-2024-12345-3.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the line ends stay as written and the checks below
    // can require \r\n on every platform.
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("      \"ReportTypePeriodId\": 7,\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("              \"Program\": \"0602\",\r\n              \"Project\": \"0001\"\r\n"))
        << bytes.toStdString();
    // Source 7 of the item's activity: the social-insurance column.
    EXPECT_TRUE(bytes.contains("          \"5009\": [ 0,0,0,0,0,0,3000 ]\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("\"5008\"")) << "a total row";
}

// Two threads with a connection each play two workstations on the same year, and both build their
// working statement there at the same time. The filters differ, so figures that leaked from one to
// the other would show in row 11.
TEST_P(StatementOutputs, TwoWorkstationsExportingAtOnceEachWriteTheirOwnStatement)
{
    if (pb())
        GTEST_SKIP() << "the computation is the same in both editions";
    // A second classification's posting: its workbook shows the Republic's
    // 7 000 on line 5009, the first classification's shows none.
    year(u"insert into finglava (VrstaKnjige, Datum, Opis) values ('Pomocna', '2024-09-30', 'Nalog')"_s);
    year(u"insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, IzF, PIF, FK, sifraDir) "
         u"values ("_s
         + QString::number(admin.lastInsertId()) + u", 'Pomocna', '411111', 7000000, 0, '01', '01', '130', '12345')"_s);
    admin.commit();
    writeTemplates();
    // Both threads add to this count, so it is atomic. The paths need no lock, because each thread
    // appends to its own list and they are read after both have been joined.
    std::atomic<int> failures = 0;
    QStringList paths[2];
    auto workstation = [&](int which) {
        try {
            // Each thread opens its own connection, as a separate workstation would. Sharing one
            // would mix their statements in a single session and test nothing about two users.
            db::Connection own;
            testutil::connectAsProgram(own, u"Kor1God2024"_s);
            statements::StatementRequest request;
            request.firm.directUser = request.firm.planUser = u"12345"_s;
            request.activeYear = 2024;
            request.closing = QDate(2024, 9, 30);
            request.filters.functionalClass = which == 0 ? u"160"_s : u"130"_s;
            // Four rounds make it likelier that the two exports overlap, and they also make each
            // thread number its own files. Two threads times four rounds gives the 8 files counted
            // at the end.
            for (int run = 0; run < 4; ++run) {
                const statements::WorkbookResult r = statements::ExportStatementWorkbook(
                    own, request, statements::WorkbookKind::StandardSubsidiary, programFolder, programFolder, u"X"_s);
                if (r.outcome != statements::WorkbookOutcome::Written)
                    ++failures;
                paths[which] << r.path;
            }
        } catch (...) {
            // An exception that left the thread's function would end the whole test program, so it
            // is counted here and reported by the assertion after the joins.
            ++failures;
        }
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();
    ASSERT_EQ(failures.load(), 0);
    for (int which = 0; which < 2; ++which)
        for (const QString& path : paths[which]) {
            const QStringList cells = sheetCells(path, u"Obrazac5Stavke"_s);
            // F11 tells the two apart. Classification 160 has just the source 15 posting on this
            // line, so F stays 0, while classification 130 has 7000000 of source 01, shown as
            // 7000.
            EXPECT_TRUE(cells.contains(which == 0 ? u"F11=0"_s : u"F11=7000"_s))
                << path.toStdString() << "\n" << cells.join(u'\n').toStdString();
        }
    EXPECT_EQ(QDir(exportFolder()).entryList(QDir::Files).size(), 8) << "no name taken twice";
}

// A workstation whose settings name no export folder: the workbook goes into
// the user's own folder, which the message names; the folder the settings
// name is followed; the template is still read beside the program, and
// nothing is written there.
TEST_P(StatementOutputs, TheWorkbookGoesIntoTheExportFolderThatTheMessageNames)
{
    if (pb())
        addPlan();
    writeTemplates();
    // Has to outlive the loop, because the first round writes into the export folder of this home.
    const testutil::UserHome home;
    const QString other = QDir(programFolder).filePath(u"izvestaji"_s);
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Excel1"_s);
    ASSERT_NE(f, nullptr);
    f->control<QLineEdit>(u"Edit65"_s)->setText(u"160"_s);
    const QString name = u"Obrazac5Dir12345Datum30.09.2024PomocnaKnjiga(FK 160).xlsx"_s;
    // Both rounds expect the same name without a number, because each writes into a different
    // folder. The page is opened once before the loop, so the second round also shows that a
    // changed setting takes effect without reopening it.
    for (const QString& setting : {QString(), other}) {
        SCOPED_TRACE(setting.toStdString());
        settings->setExportFolder(setting);
        const QString folder =
            QDir(setting.isEmpty() ? home.exportFolder() : setting).filePath(u"Obrazac5-Izvoz/Godina2024"_s);
        EXPECT_EQ(run(*f), u"Fajl <"_s + name + u"> je uspesno kreiran.\r\nNalazi se na putanji <"_s
                               + QDir::toNativeSeparators(folder + u'/') + u'>');
        EXPECT_FALSE(sheetCells(QDir(folder).filePath(name), u"Obrazac5Stavke"_s).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(exportFolder())) << "nothing beside the program";
}

// Each TEST_P above runs once per edition. A test that concerns one edition skips itself or
// branches on pb().
INSTANTIATE_TEST_SUITE_P(BothEditions, StatementOutputs,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
