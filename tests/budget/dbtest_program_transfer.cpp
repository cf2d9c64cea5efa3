// The copy of the previous year's projects into the old projects of the
// active year.

#include "budget/ProgramCommands.h"
#include "program_world.h"

#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

TEST(PreviousYear, IsTheFirmsDatabaseOfTheYearBeforeInAnyLetterCase)
{
    struct Case {
        QStringList databases;
        int firm, year;
        QString found;
    };
    // The firm's number must match in full: kor1god2015 is not a database of firm 12, nor
    // KOR12GOD2015 one of firm 1. Only the year directly before counts, so 2022 is no answer for
    // 2024. The name comes back in the letter case it was listed in.
    const Case cases[] = {
        {{u"kor1god2015"_s, u"kor12god2015"_s}, 12, 2016, u"kor12god2015"_s},
        {{u"kor1god2015"_s}, 12, 2016, QString()},
        {{u"KOR12GOD2015"_s}, 1, 2016, QString()},
        {{u"Kor1God2023"_s, u"Kor1God2024"_s}, 1, 2024, u"Kor1God2023"_s},
        {{u"kor1god2022"_s, u"konfiguracija"_s}, 1, 2024, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(budget::PreviousYearDatabase(c.databases, c.firm, c.year), c.found) << c.databases.join(u',').toStdString();
}

class OldProjects : public programtest::ProgramBudgetWorld {
protected:
    // Lists the old projects by code in one string. Nulls are replaced by marks, since a single
    // null would drop the whole row from the result; the mark for SifraSuf keeps a null apart from
    // an empty suffix.
    QString copies()
    {
        return one(u"select group_concat(concat(Sifra,'|',Naziv,'|',ifnull(SifraGla,'-'),'|',ifnull(SifraSuf,'NULL'),'|',"
                   "ifnull(recgla,'-'),'|',ifnull(tekst,'-')) order by Sifra) from Kor1God2024.sifrarnicistalni "
                   "where Sifrarnik='Stari projekti'"_s);
    }
};

TEST_F(OldProjects, WithoutAPreviousYearNothingIsCopied)
{
    // A project entered by hand must survive the command whether or not there is a year to copy
    // from.
    code(u"Stari projekti"_s, u"0007"_s, u"Rucno unet"_s);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(budget::TransferOldProjects(dm()));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Ne postoji prethodna godina"_s);
    EXPECT_EQ(copies(), u"0007|Rucno unet|-|NULL|-|-"_s);
}

TEST_F(OldProjects, CopyingTwiceLeavesOneCopyBesideTheTypedOnes)
{
    // The active year is 2024, so this is the database the transfer looks for.
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    // Both projects have a parent key that must not be copied, since it points to a row of the
    // other year. The activity is there to show that only projects are taken.
    admin.exec(u"insert into Kor1God2023.sifrarnicistalni (Sifrarnik, Sifra, Naziv, SifraGla, SifraSuf, recgla) values "
               "('Sifre projekta', '5001', 'Nova ambulanta', 5001, NULL, 12), "
               "('Sifre projekta', '5002A', 'Rekonstrukcija', 5002, 'A', 12), "
               "('PA', '0001', 'Aktivnost', 1, '', 12)"_s);
    code(u"Stari projekti"_s, u"0007"_s, u"Rucno unet"_s);
    // A copy keeps its code, name, number and suffix, loses the parent and gets the text
    // "prebaceno". That text sets it apart from 0007, which has none.
    const QString expected = u"0007|Rucno unet|-|NULL|-|-,"
                             "5001|Nova ambulanta|5001|NULL|-|prebaceno,"
                             "5002A|Rekonstrukcija|5002|A|-|prebaceno"_s;
    // The second run must end with the same three rows: earlier copies are not doubled, and the
    // row entered by hand stays.
    for (int run = 0; run < 2; ++run) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(budget::TransferOldProjects(dm()));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Prebacivanje starih projekata uspesno zavrsneoo."_s);
        EXPECT_EQ(copies(), expected) << "run " << run + 1;
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
