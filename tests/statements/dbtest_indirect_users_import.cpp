// "Uvoz indirektnih korisnika" through the real program: only the client
// ministry's firms and its administrator replace the indirect users from the
// ministry's workbook; the whole sheet is checked before anything changes,
// and the old list is replaced in one unit.

#include "../apps/program_fixture.h"

#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/Settings.h"

#include <QDir>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

/// A sheet row: the cells by column (20 columns; the rest empty).
using Cells = std::map<int, QVariant>;

class IndirectUsersImport : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update kor set SifraDir='01028' where Broj=1"_s);
        admin.exec(u"insert into Kor1God2024.mydirkorisnici (Sifrarnik, Sifra, Naziv) values "
                   "('Direktni korisnici', '01028', 'Ministarstvo kulture'), ('Direktni korisnici', '02000', 'Drugi')"_s);
        owner = admin.scalar(u"select Record from Kor1God2024.mydirkorisnici where Sifra='01028'"_s).toLongLong();
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (SifraDK, Sifra, Naziv, RecGla) values "
                   "('02000', '00007', 'Stari korisnik', 2), ('01028', '00008', 'Stari muzej', "_s
                   + db::sql::integer(owner) + u")"_s);
        clerk = addUser(u"referent"_s, u"lozinka"_s, u"korisnik"_s);
        admin.commit();
        podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    }

    /// A workbook of the ministry's layout with these rows under the headings.
    QString workbook(const std::vector<Cells>& rows, const QString& sheet = u"test"_s)
    {
        const QString path = QDir(dir.path()).filePath(u"indirektni-"_s + QString::number(++files) + u".xlsx"_s);
        office::XlsxWriter book(path);
        office::XlsxSheet& s = book.addSheet(sheet);
        for (int c = 0; c < 20; ++c)
            s.write(0, c, u"Kolona "_s + QString::number(c + 1));
        for (size_t r = 0; r < rows.size(); ++r)
            for (const auto& [c, v] : rows[r])
                s.write(static_cast<int>(r) + 1, c, v);
        book.save();
        return path;
    }

    /// Runs the menu item with the prompter's answers; the texts of the
    /// messages shown.
    QStringList import(ui::ScriptedPrompter& p)
    {
        window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
        QAction* a = item(u"Uvoz1"_s);
        EXPECT_NE(a, nullptr);
        if (a)
            a->trigger();
        QStringList texts;
        for (const auto& prompt : p.prompts)
            if (prompt.kind == ui::Prompt::Kind::Message)
                texts << prompt.text;
        return texts;
    }

    /// The indirect users as "code|name|account|SifraDK|RecGla|SifraGla", by code.
    QStringList users()
    {
        QStringList out;
        for (const auto& r :
             admin.query(u"select Sifra, Naziv, coalesce(Racun,''), SifraDK, RecGla, coalesce(SifraGla,'') from "
                         "Kor1God2024.myindirkorisnici order by Sifra"_s)
                 .rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }

    qint64 owner = 0;
    qint64 clerk = 0;
    int files = 0;
};

const QString kNoneOther = u"Uvoz je dozvoljen samo Sevrinja ili ustanovama kulture."_s;
const QString kUnsuitable = u"Fajl nije odgovarajuci!\r\nOperacija otkazana."_s;

TEST_P(IndirectUsersImport, TheSheetReplacesEveryIndirectUserUnderTheMinistrysDirectUser)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const QString path = workbook({
        {{0, u"00101"_s}, {1, u"Dom kulture 'Vuk'"_s}, {5, u"ORG1"_s}, {6, u"840"_s}, {8, u"0000012345"_s},
         {10, u"67"_s}, {12, u"T1"_s}, {13, u"07012345"_s}, {14, u"100200300"_s}, {15, u"70017"_s},
         {17, u"ne cita se"_s}, {19, u"9101"_s}},
        {{0, 102}, {1, u"Narodni muzej"_s}, {6, u"840"_s}, {7, u"1"_s}, {8, u"2"_s}, {9, u"3"_s}, {10, u"4"_s},
         {11, u"5"_s}},
    });
    ui::ScriptedPrompter p;
    p.expectFile(path);
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    const QStringList shown = import(p);
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(u"(broj redova: 2)"_s)) << shown[0].toStdString();
    EXPECT_EQ(shown[1], u"Operacija uspešno okončana"_s);

    const QString o = QString::number(owner);
    // Every old user is gone, whatever its direct user; the six account
    // cells are joined without separators; the apostrophe stays.
    EXPECT_EQ(users(), (QStringList{u"00101|Dom kulture 'Vuk'|840000001234567|01028|"_s + o + u"|101"_s,
                                    u"102|Narodni muzej|84012345|01028|"_s + o + u"|102"_s}));
    const auto row = admin.query(u"select strSifraOrg, strTrezor_Sifra, MaticniBroj, PIB, strOpstina_Sifra, "
                                 "SifraDelatnosti from Kor1God2024.myindirkorisnici where Sifra='00101'"_s);
    ASSERT_EQ(row.rows.size(), 1u);
    QStringList cells;
    for (const QVariant& v : row.rows[0])
        cells << v.toString();
    EXPECT_EQ(cells, (QStringList{u"ORG1"_s, u"T1"_s, u"07012345"_s, u"100200300"_s, u"70017"_s, u"9101"_s}));
}

TEST_P(IndirectUsersImport, AnUnsuitableSheetOrAnUnansweredQuestionChangesNothing)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const QStringList before = users();
    const Cells good = {{0, u"00101"_s}, {1, u"Biblioteka"_s}};
    const struct {
        const char* what;
        QString path;
        bool asked;        ///< the sheet passed its checks and the question came
        QString refusal;   ///< the beginning of the refusal, when not asked
    } cases[] = {
        {"a sheet under another name", workbook({good}, u"Sheet1"_s), false, kUnsuitable},
        {"headings without rows", workbook({}), false, kUnsuitable},
        {"a code that is not a number, in its third row", workbook({good, {{0, u"A12"_s}, {1, u"Pozoriste"_s}}}),
         false, u"Šifra indirektnog korisnika u redu 3 nije broj: \"A12\"."_s},
        {"the question answered No", workbook({good}), true, {}},
    };
    for (const auto& c : cases) {
        ui::ScriptedPrompter p;
        p.expectFile(c.path);
        p.expectMessage(c.asked ? ui::Button::No : ui::Button::Ok);
        const QStringList shown = import(p);
        ASSERT_EQ(shown.size(), 1) << c.what;
        if (!c.asked) {
            EXPECT_TRUE(shown[0].startsWith(c.refusal)) << c.what << ": " << shown[0].toStdString();
        }
        EXPECT_EQ(users(), before) << c.what;
    }
}

TEST_P(IndirectUsersImport, ARowTheServerRefusesLeavesTheOldUsers)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const QStringList before = users();
    // The second code is longer than its column.
    const QString path =
        workbook({{{0, u"00101"_s}, {1, u"Biblioteka"_s}}, {{0, u"1234567"_s}, {1, u"Predugacka sifra"_s}}});
    ui::ScriptedPrompter p;
    p.expectFile(path);
    p.expectMessage(ui::Button::Yes);
    p.expectMessage(); // the server's refusal
    const QStringList shown = import(p);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[1], u"Operacija uspešno okončana"_s);
    EXPECT_EQ(users(), before);
}

TEST_P(IndirectUsersImport, OnlyTheMinistrysFirmsAndAnAdministratorImport)
{
    // Another firm.
    admin.exec(u"update kor set SifraDir='12345' where Broj=1"_s);
    admin.commit();
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    const QStringList before = users();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(import(p), QStringList{kNoneOther});
    }
    // The ministry's codes are settings: with this firm's code among them
    // the import goes on to the workbook.
    settings->setValue(u"import"_s, u"ministry_direct_users"_s, u"12345,01028"_s);
    {
        ui::ScriptedPrompter p;
        p.expectFile(QString());
        p.expectMessage();
        EXPECT_EQ(import(p), QStringList{u"Izaberite odgovarajuci excel fajl!"_s});
    }
    // A user who is not an administrator.
    ASSERT_EQ(logIn(clerk, u"lozinka"_s), shell::Login::Result::LoggedIn);
    if (item(u"Uvoz1"_s)->isEnabled()) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(import(p), QStringList{u"Samo user sa rolom [Administrator] moze da pristupi ovom meniju"_s});
    }
    EXPECT_EQ(users(), before);
}

INSTANTIATE_TEST_SUITE_P(ProgramBudget, IndirectUsersImport, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
