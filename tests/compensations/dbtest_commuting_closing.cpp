// The closing of a public-transport calculation: the advances taken over
// as what was spent until the calculation is calculated, the closing's own
// requests deleted (not the advance's), and the refund posting taken back
// without touching another document's lines in its journal.

#include "compensations/CommutingClosing.h"
#include "compensations/CompensationPostings.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

class CommutingClosing : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        inYear(u"insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK) values "
               "(7, 'prevoz', '2024-04-05', 4, '12345')"_s);
        header = count(u"select max(Record) from Kor1God2024.naknadegla"_s);
        for (const char* advance : {"3000", "2000.5"})
            inYear(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, Brojugovora, "
                   "Akontacija, IznosUk) values ("_s
                   + QString::number(header) + u", 'Z1', 'prevoz', 1, '1', "_s + QString::fromLatin1(advance)
                   + u", 0)"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    QString text(const QString& sql) { return yearRows(sql).texts.join(u'\n'); }
    void flags(const QString& set) { inYear(u"update naknadegla set "_s + set); }

    qint64 header = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(CommutingClosing, TheAdvancesAreTakenOverUntilTheCalculationIsCalculated)
{
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::TakeOverCommutingAdvances(**w, header));
    EXPECT_EQ(text(u"select IznosUk from naknadestavke order by Record"_s), u"3000.00\n2000.50"_s);
    inYear(u"update naknadestavke set IznosUk=10"_s);
    flags(u"obr=1"_s);
    p.expectMessage();
    EXPECT_FALSE(compensations::TakeOverCommutingAdvances(**w, header));
    EXPECT_EQ(p.prompts.back().text, u"Ovaj obračun je generisan.\r\nOperacija otkazana."_s);
    EXPECT_EQ(text(u"select distinct IznosUk from naknadestavke"_s), u"10.00"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(CommutingClosing, OnlyTheClosingsRequestsAreDeletedAndOnlyWhileItsRefundIsNotPosted)
{
    for (const char* kind : {"prevozZatv", "prevoz"})
        for (const char* table : {"priloggla1", "priloggla5"}) {
            inYear(u"insert into "_s + QString::fromLatin1(table)
                   + u" (BrojZahteva, vrstaDod, RecFinDod, SifraPriprema) values ('000001', '"_s
                   + QString::fromLatin1(kind) + u"', 7, 1)"_s);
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

TEST_F(CommutingClosing, TheRefundPostingIsTakenBackAndItsSharedJournalKept)
{
    inYear(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, dug, potrazuje) "
           "values ('Pomocna', 1, 1, '050X3', '2024-04-10', 'Drugi', 130, 130)"_s);
    inYear(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, VrstaKnjige, VrstaDod, RecFinDod, Opis) "
           "select Record, k, d, p, 'Pomocna', v, 7, '' from finglava join (select '121' k, 100 d, 0 p, 'drugi' v union all "
           "select '131211', 30, 0, 'prevozZatvPovr' union all select '232111', 0, 130, 'drugi') x"_s);
    flags(u"RecFin3Zatv=1"_s);
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::No);
    EXPECT_FALSE(compensations::UnpostCommutingRefund(**w, header)) << "question 1006 answered No";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 3);
    p.expectMessage(ui::Button::Yes);
    ASSERT_TRUE(compensations::UnpostCommutingRefund(**w, header));
    EXPECT_EQ(text(u"select concat_ws('|', dug, potrazuje, (select count(*) from finstavke)) from finglava"_s),
              u"100.000|130.000|2"_s);
    EXPECT_EQ(text(u"select RecFin3Zatv from naknadegla"_s), u"0"_s);
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(compensations::UnpostCommutingRefund(**w, header));
    EXPECT_EQ(p.prompts.back().text, u"Obracun povraćaja ove naknade nije proknjižen.\r\nOperacija otkazana"_s);
}

} // namespace BRENVIK_UNITY_ID
} // namespace
