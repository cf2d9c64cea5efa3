// The deletion of a calculation's closing requests: the closing's own
// requests deleted (not the advance's), refused while its refund is posted.

#include "compensations/CommutingClosing.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Checks that deleting a calculation's closing requests leaves its advance requests alone and
// resets the header's mark. The fixture stores one commuting header with two lines and logs a
// workstation in. The test adds one request of each kind to both request tables, each with one
// line, then moves the header's flags through two refused states and one allowed state. Refusals
// must show their message and delete nothing.
class CommutingClosing : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        inYear(u"insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK) values "
               "(7, 'prevoz', '2024-04-05', 4, '12345')"_s);
        // The header's Record, which the deletion is called with. The requests below refer to the
        // calculation by its number 7 instead, so the two must not be mixed up.
        header = count(u"select max(Record) from Kor1God2024.naknadegla"_s);
        for (const char* advance : {"3000", "2000.5"})
            inYear(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, Brojugovora, "
                   "Akontacija, IznosUk) values ("_s
                   + QString::number(header) + u", 'Z1', 'prevoz', 1, '1', "_s + QString::fromLatin1(advance)
                   + u", 0)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    QString text(const QString& sql) { return yearRows(sql).texts.join(u'\n'); }
    // Has no where clause and changes every header, which works because the fixture stores only
    // one.
    void flags(const QString& set) { inYear(u"update naknadegla set "_s + set); }

    qint64 header = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(CommutingClosing, OnlyTheClosingsRequestsAreDeletedAndOnlyWhileItsRefundIsNotPosted)
{
    for (const char* kind : {"prevozZatv", "prevoz"})
        for (const char* table : {"priloggla1", "priloggla5"}) {
            inYear(u"insert into "_s + QString::fromLatin1(table)
                   + u" (BrojZahteva, vrstaDod, RecFinDod, SifraPriprema) values ('000001', '"_s
                   + QString::fromLatin1(kind) + u"', 7, 1)"_s);
            // Turns priloggla1 into prilogstavke1, the table of that request's lines. The line
            // takes the highest Record, so it must be inserted before the next request.
            const QString lines = QString::fromLatin1(table).replace(u"gla"_s, u"stavke"_s);
            inYear(u"insert into "_s + lines + u" (RecFin, RedniBroj, Iznos) select max(Record), 1, 10 from "_s
                   + QString::fromLatin1(table));
        }
    ui::ScriptedPrompter p;
    struct Case {
        const char* why;
        QString flags, refusal;
    };
    const Case refused[] = {
        {"none generated", u"RecFinZatv=0, RecFin3Zatv=0"_s,
         u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s},
        {"the refund posted", u"RecFinZatv=1, RecFin3Zatv=1"_s,
         u"Izabrana naknada je proknjižena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        flags(c.flags);
        p.expectMessage();
        EXPECT_FALSE(compensations::DeleteCommutingClosingRequests(**w, header));
        EXPECT_EQ(p.prompts.back().text, c.refusal);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1"_s), 2);
    }
    // Requests generated and refund not posted is the one state that allows the deletion. Of four
    // requests the two of kind prevoz remain, one in each table with its line, and RecFinZatv
    // returns to 0.
    flags(u"RecFinZatv=1, RecFin3Zatv=0"_s);
    ASSERT_TRUE(compensations::DeleteCommutingClosingRequests(**w, header));
    EXPECT_EQ(text(u"select group_concat(distinct vrstaDod) from (select vrstaDod from priloggla1 union all select "
                   "vrstaDod from priloggla5) x"_s),
              u"prevoz"_s);
    EXPECT_EQ(count(u"select (select count(*) from Kor1God2024.prilogstavke1) + (select count(*) from "
                    "Kor1God2024.prilogstavke5)"_s),
              2);
    EXPECT_EQ(text(u"select RecFinZatv from naknadegla"_s), u"0"_s);
    EXPECT_EQ(p.problems(), "");
}

} // namespace BRENVIK_UNITY_ID
} // namespace
