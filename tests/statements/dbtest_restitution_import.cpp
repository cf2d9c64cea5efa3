// The restitution import through the real program: the menu item opens the
// report window's import page, whose "Uvoz" takes the claims of the
// restitution program's workbook over, with a partner for every claimant.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "statements/RestitutionImport.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

/// A claim's cells by position; the others stay empty.
using Cells = std::map<int, QVariant>;

/// The cells of a complete claim.
Cells fullClaim()
{
    // The keys are column positions counted from 0, which is how workbook() writes them. Position
    // 3 holds a real date while position 5 holds the text "15.07.2023", so the one claim covers
    // both forms of date cell; the second comes back from the database as 2023-07-15.
    return {{0, u"Z-1"_s},          {1, QDate(2023, 5, 4)},  {2, u"R-100"_s},     {3, QDate(2023, 6, 1)},
            {4, u"usvojen"_s},      {5, u"15.07.2023"_s},    {6, u"Ana"_s},       {7, u"Anić"_s},
            {8, 0.0},               {9, u"0101990710011"_s}, {10, u"LK1"_s},      {11, u"P1"_s},
            {12, u"011/123"_s},     {13, u"Ulica 1"_s},      {14, u"Čačak"_s},    {15, u"Čačak"_s},
            {16, u"32000"_s},       {17, u"Srbija"_s},       {18, 1000.5},        {19, 250.25},
            {20, 40.0},             {21, u"840-12345-67"_s}, {22, u"Banka A"_s},  {23, u"EU-1"_s},
            {24, u"Banka E"_s},     {25, u"HOV-1"_s},        {26, u"3"_s},        {27, u"rešen"_s}};
}

// workbook() writes the input file, import() runs it through the window's button, and rows() and
// count() read the result back through the admin connection. The tests thus compare what reached
// the database and not only what the window said.
class RestitutionImport : public programtest::ProgramWorld {
protected:
    /// A workbook of the restitution program: the heading row, then the
    /// claims (an empty map is a blank row).
    QString workbook(const QString& name, const QList<Cells>& claims, const QString& sheetName = u"Worksheet"_s)
    {
        const QString path = dir.filePath(name);
        office::XlsxWriter book(path);
        office::XlsxSheet& sheet = book.addSheet(sheetName);
        // The 28 headings match positions 0 to 27 of fullClaim(); a column added there needs a
        // larger bound here.
        for (int c = 0; c < 28; ++c)
            sheet.write(0, c, u"Kolona %1"_s.arg(c + 1));
        // Claim r lands on sheet row r + 1, which a spreadsheet user counts as row r + 2. The
        // third entry of a list is therefore named as row 4 in an error message, blank rows
        // included. An empty map writes no cell but still takes up its row.
        for (int r = 0; r < claims.size(); ++r)
            for (const auto& [c, v] : claims[r])
                sheet.write(r + 1, c, v);
        // The file has to be complete on disk before its path is handed to the import.
        book.save();
        return path;
    }

    // Gives null both when no child window is active and when the active one is of another type,
    // so tests also use it to show that a command opened nothing.
    ledger::TIzvestajF* importWindow() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<ledger::TIzvestajF*>(child->widget()) : nullptr;
    }

    /// "Uvoz" with the file chosen in its dialog; what it said at the end.
    QString import(const QString& path)
    {
        // A missing window is returned as text, so the caller's comparison fails with a readable
        // value where a null pointer would end the whole run.
        ledger::TIzvestajF* form = importWindow();
        if (!form)
            return u"<no window>"_s;
        // The answers are scripted before the click, because click() runs the button's handler to
        // its end before it returns. Their order is the order of the dialogue: question, file,
        // closing message. An empty path plays a cancelled file dialog.
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes); // the question first
        p.expectFile(path);
        p.expectMessage();
        form->control<QPushButton>(u"BitBtn3"_s)->click();
        EXPECT_EQ(p.problems(), "");
        // The last prompt is the closing message, of success or of failure, which is why the tests
        // compare the return value with either.
        return p.prompts.empty() ? QString() : p.prompts.back().text;
    }

    // Each row becomes one string with its cells joined by "|". A null prints as "-" and an empty
    // string as nothing, so expectations can tell them apart: "Radnik|-|-|-" has null address
    // cells, "Ivo Ivić Banka B||Niš|" has empty ones.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& r : admin.query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? u"-"_s : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }

    int count(const QString& sql) { return admin.scalar(sql).toInt(); }

    // A failed ASSERT leaves only this helper, not the test that called it; import() therefore has
    // its own check for a missing window.
    void openImport()
    {
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        ASSERT_NE(item(u"Uvozpodataka3"_s), nullptr);
        item(u"Uvozpodataka3"_s)->trigger();
        ASSERT_NE(importWindow(), nullptr);
    }
};

// The three partners inserted first each probe one rule of matching by PIB: the same number on a
// partner is a match, the same number on an employee is not, and an empty PIB matches nothing, not
// even a claim that lacks a number.
TEST_P(RestitutionImport, TheMenuItemOpensTheImportPageWhoseButtonTakesTheClaimsOver)
{
    // A partner who is a claimant already, an employee with a claimant's
    // personal number, and a partner without a PIB.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, PIB, Naziv) values "
               "('komitent', '0007A', 7, 'A', '0101990710011', 'Stari naziv'), "
               "('stalno zaposlen', '0009', 9, '', '0202990710022', 'Radnik'), "
               "('komitent', '0003A', 3, 'A', '', 'Bez PIB-a')"_s);
    // Uncommitted rows would be invisible to any other connection, so they are committed before
    // the program logs in and imports.
    admin.commit();
    openImport();
    ledger::TIzvestajF* form = importWindow();
    EXPECT_EQ(form->caption(), u"Uvoz podataka (restitucija)"_s);
    EXPECT_EQ(form->currentPage(), u"6"_s);
    EXPECT_EQ(form->control<QPushButton>(u"BitBtn3"_s)->text(), u"Uvoz"_s);
    EXPECT_EQ(form->control<QLabel>(u"Label60"_s)->text(), u"Uvoz podataka (restitucija)"_s);
    EXPECT_TRUE(form->control<QWidget>(u"DBGrid7"_s)->isHidden());

    // Only some cells are filled, which brings out the defaults of the rest: position 8 becomes 1,
    // the amounts at 18 to 20 become 0 and texts become empty. In fullClaim() position 8 is an
    // explicit 0, which must survive as 0.
    const Cells second = {{2, u"R-200"_s}, {6, u"Ivo"_s}, {7, u"Ivić"_s}, {9, u"0202990710022"_s},
                          {14, u"Niš"_s},  {21, u"160-1-11"_s}, {22, u"Banka B"_s}};
    // There is no personal number at position 9, so this claim is stored but adds no partner.
    const Cells third = {{2, u"R-300"_s}, {6, u"Bez"_s}, {7, u"Broja"_s}, {21, u"205-3-33"_s}};
    EXPECT_EQ(import(workbook(u"prvi.xlsx"_s, {fullClaim(), second, {}, third})), u"Operacija uspesno okoncana."_s);

    // Taking the column list from the import itself keeps the select in the order of the
    // workbook's positions.
    const QString columns = statements::RestitutionClaimColumns().join(u',');
    EXPECT_EQ(rows(u"select "_s + columns + u" from Kor1God2024.restitucijastavke order by Record"_s),
              QStringList({u"Z-1|2023-05-04|R-100|2023-06-01|usvojen|2023-07-15|Ana|Anić|0|0101990710011|LK1|P1|"
                           "011/123|Ulica 1|Čačak|Čačak|32000|Srbija|1000.5|250.25|40|840-12345-67|Banka A|EU-1|"
                           "Banka E|HOV-1|3|rešen"_s,
                           u"|1899-12-30|R-200|1899-12-30||1899-12-30|Ivo|Ivić|1|0202990710022|||||Niš||||0|0|0|160-1-11|Banka B|||||"_s,
                           u"|1899-12-30|R-300|1899-12-30||1899-12-30|Bez|Broja|1||||||||||0|0|0|205-3-33||||||"_s}))
        << "the blank row between the claims is no claim; empty cells take their defaults (an empty date the zero date 30.12.1899)";
    EXPECT_EQ(podaci->requiredDataset(u"tabRestitucijaStavke"_s).recordCount(), 3) << "the items show the import";

    const QString partners = u"select Status, Sifra, SifraGla, SifraSuf, PIB, Naziv, Kucnaadresa, Grad, PTTBroj from "
                             "Kor1God2024.zaposleni where Status in ('komitent', 'stalno zaposlen') order by Record"_s;
    // A partner's name is joined from positions 6, 7 and 22, hence "Ana Anić Banka A". The new
    // code is one above the highest number among the partners: 7 and 3 give 8, written 0008P. The
    // employee's 9 does not count, or the code would be 0010P.
    const QStringList afterFirst = {
        u"komitent|0007A|7|A|0101990710011|Ana Anić Banka A|Ulica 1|Čačak|32000"_s,
        u"stalno zaposlen|0009|9||0202990710022|Radnik|-|-|-"_s,
        u"komitent|0003A|3|A||Bez PIB-a|-|-|-"_s,
        u"komitent|0008P|8|P|0202990710022|Ivo Ivić Banka B||Niš|"_s,
    };
    EXPECT_EQ(rows(partners), afterFirst)
        << "a known claimant keeps his code; an employee and partners without a PIB are left alone";

    // Exported and posted: a second import overwrites the claim, not its stamps.
    admin.exec(u"update Kor1God2024.restitucijastavke set brojZahtevaBK='9500001', fileIsib='a.xml', "
               "brojKnjizenjaBK='42' where BrojResenja='R-100'"_s);
    admin.commit();
    // The decision number stays R-100, so the stored claim is updated in place. R-300 is absent
    // from this second workbook and is expected to remain, which leaves three claims.
    Cells changed = fullClaim();
    changed[19] = 300.0;
    changed[13] = u"Ulica 2"_s;
    EXPECT_EQ(import(workbook(u"drugi.xlsx"_s, {changed, second})), u"Operacija uspesno okoncana."_s);
    EXPECT_EQ(rows(u"select BrojResenja, IznosAkontacije, Adresa, brojZahtevaBK, fileIsib, brojKnjizenjaBK from "
                   "Kor1God2024.restitucijastavke order by Record"_s),
              QStringList({u"R-100|300|Ulica 2|9500001|a.xml|42"_s, u"R-200|0||-|-|-"_s, u"R-300|0||-|-|-"_s}));
    // Just the street differs from the first import; codes, order and number of partners must be
    // the same.
    QStringList afterSecond = afterFirst;
    afterSecond[0].replace(u"Ulica 1"_s, u"Ulica 2"_s);
    EXPECT_EQ(rows(partners), afterSecond) << "a claimant imported twice stays one partner";
}

TEST_P(RestitutionImport, TheFirstPartnerOfTheFirmIsNumberOne)
{
    openImport();
    EXPECT_EQ(import(workbook(u"jedan.xlsx"_s, {fullClaim()})), u"Operacija uspesno okoncana."_s);
    EXPECT_EQ(rows(u"select Sifra, SifraGla, SifraSuf from Kor1God2024.zaposleni where Status='komitent'"_s),
              QStringList({u"0001P|1|P"_s}));
}

TEST_P(RestitutionImport, AWorkbookThatDoesNotSuitWritesNothing)
{
    openImport();
    const QString notAWorkbook = dir.filePath(u"nije.xls"_s);
    {
        // The inner block closes the file, and so flushes it, before the import opens it.
        QFile f(notAWorkbook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ovo nije radna sveska");
    }
    Cells badDate = fullClaim();
    badDate[3] = u"32.13.2023"_s;
    Cells longPlace = fullClaim();
    // One character over the limit of 30; the last name below is likewise one over its 255.
    longPlace[14] = QString(31, u'M'); // the partner's place holds 30 characters
    Cells longName = fullClaim();
    longName[7] = QString(256, u'P');
    // The faulty claim mostly follows a good one, so a claim written before the whole workbook was
    // checked would show up in the counts. All the workbooks are built here, before the loop
    // starts.
    const struct {
        QString path, message;
    } cases[] = {
        {QString(), u"Izaberite odgovarajuci excel fajl!"_s}, // the dialog cancelled
        {notAWorkbook, u"Izaberite odgovarajuci excel fajl!"_s},
        {workbook(u"list.xlsx"_s, {fullClaim()}, u"Sheet1"_s), u"Fajl nije odgovarajuci!\r\nOperacija otkazana."_s},
        {workbook(u"datum.xlsx"_s, {fullClaim(), {}, badDate}),
         u"U redu 4 polje [Datum rešenja] nije ispravan datum.\r\nOperacija otkazana."_s},
        {workbook(u"mesto.xlsx"_s, {fullClaim(), longPlace}),
         u"U redu 3 polje [Mesto] ima više od 30 znakova.\r\nOperacija otkazana."_s},
        {workbook(u"prezime.xlsx"_s, {longName}),
         u"U redu 2 polje [Prezime] ima više od 255 znakova.\r\nOperacija otkazana."_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(import(c.path), c.message) << c.path.toStdString();
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.restitucijastavke"_s), 0) << c.path.toStdString();
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='komitent'"_s), 0)
            << c.path.toStdString();
    }
}

TEST_P(RestitutionImport, AClaimTheDatabaseRefusesLeavesTheWholeWorkbookUnwritten)
{
    // The trigger refuses a partner and not a claim, so the failure comes from the database in the
    // middle of writing. Its message text is what the user must see.
    admin.exec(u"create trigger Kor1God2024.odbij before insert on Kor1God2024.zaposleni for each row "
               "if new.PIB='0303990710033' then signal sqlstate '45000' set message_text='Odbijeno.'; end if"_s);
    openImport();
    Cells refused = fullClaim();
    // A decision number of its own makes this a second claim and not an overwrite of the first.
    refused[2] = u"R-2"_s;
    refused[9] = u"0303990710033"_s;
    EXPECT_EQ(import(workbook(u"odbijen.xlsx"_s, {fullClaim(), refused})), u"Odbijeno."_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.restitucijastavke"_s), 0)
        << "the claim and partner before the refused one are not kept";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='komitent'"_s), 0);
}

TEST_P(RestitutionImport, OnlyTheAdministratorOpensTheImport)
{
    const qint64 clerk = addUser(u"referent"_s, u"lozinka"_s, u"korisnik"_s);
    admin.commit();
    // The program's loaded list of users has to be read again before the new one can log in.
    podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    ASSERT_EQ(logIn(clerk, u"lozinka"_s), shell::Login::Result::LoggedIn);
    QAction* a = item(u"Uvozpodataka3"_s);
    ASSERT_NE(a, nullptr);
    a->setEnabled(true); // whatever the role's rights, the command itself refuses
    ui::ScriptedPrompter p;
    p.expectMessage();
    a->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Samo user sa rolom [Administrator] moze da pristupi ovom meniju"_s);
    EXPECT_EQ(importWindow(), nullptr);
}

TEST_P(RestitutionImport, TheImportAsksFirstAndNoEndsIt)
{
    openImport();
    ui::ScriptedPrompter p;
    // Only the question is scripted, so a file dialog after it would be reported by problems().
    p.expectMessage(ui::Button::No);
    importWindow()->control<QPushButton>(u"BitBtn3"_s)->click();
    EXPECT_EQ(p.problems(), "") << "no file dialog after No";
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, statements::kRestitutionImportQuestion);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.restitucijastavke"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(ProgramBudget, RestitutionImport, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
