// Commuting calculations: the numbers of the headers, each line taxed and
// committed with its header's totals, and the headers' guards.

#include "compensations/CommutingRules.h"
#include "compensations/CompensationDatasets.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/MessageCatalogue.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Runs commuting calculations through the compensation datasets and compares the stored rows with
// amounts worked out by hand. The fixture writes the month's constants and the user's defaults,
// then opens a filtered header dataset and its lines on a workstation. Tests enter headers and
// lines through that workstation, while the admin connection plays the other users and reads the
// results. Posting a line also rewrites its header's totals, so most checks look at both. Guards
// are tested by the message shown, the Abort thrown and the rows left as they were.
class Commuting : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns from that function only, so its failure has
        // to be asked for here before the connection is used.
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The tax rate is 20 % and 2000 of net in the month is free of tax. Net above that is
        // grossed up by dividing by 0.8, which all amounts below rest on.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, StipendijePD, StipendijeNIUc, "
                   "Konto1) values ('Konstante', 'naknade', 4, 20, 2000, '422')"_s);
        // In the first row f1 becomes the line's employee and f5 its IzF; in the second f1 becomes
        // the header's IK and f4 its Odobrava. A test that blanks one of these must put it back
        // before its next case.
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) values "
                   "(1, 'Stavke JP', 'Z1', 'RSD', '232', '00', '01', '00', 'P1'), "
                   "(1, 'Zaglavlje JP', '12345', '130', 'Pera', 'Mika', NULL, NULL, NULL)"_s);
        w = station();
    }

    podacitest::Workstation* station()
    {
        // Each call logs in another session with datasets of its own, which lets a test hold two
        // workstations open at once.
        podacitest::Workstation* s = &login(1, u"ana"_s, u"Ana Anic"_s);
        s->session.CompensationKind = u"prevoz"_s;
        compensations::CreateCompensationDatasets(**s, core::Edition::ProgramBudget);
        db::Dataset& h = header(*s);
        h.setFilter(u"Vrsta='prevoz'"_s);
        h.open();
        lines(*s).open();
        return s;
    }

    static db::Dataset& header(podacitest::Workstation& s) { return *s->dataset(u"NaknadeGla"_s); }
    static db::Dataset& lines(podacitest::Workstation& s) { return *s->dataset(u"NaknadeStavke"_s); }

    /// A new April header of w; its Record.
    qint64 newHeader()
    {
        db::Dataset& h = header(*w);
        h.append();
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 4, 5), QTime(0, 0)));
        h.field(u"mesec"_s).setValue(4);
        h.post();
        // Read after the post, when the row is stored and has its Record.
        return h.field(u"Record"_s).asInteger();
    }

    /// A line of `amount` (and `previous`) on the current header.
    void line(double amount, double previous = 0)
    {
        db::Dataset& l = lines(*w);
        l.append();
        l.field(u"Brojugovora"_s).setValue(u"1"_s);
        l.field(u"Iznos"_s).setValue(amount);
        l.field(u"PrethodniIznos"_s).setValue(previous);
        l.post();
    }

    // Returns a single value, so tests pack several columns into one string. concat_ws leaves out
    // NULLs, so a NULL column would show as a missing part and fail the comparison.
    QString row(const QString& sql) { return admin.scalar(sql).toString(); }

    /// Deleting header `record` is refused with `message`.
    void expectRefusedDelete(qint64 record, const QString& message)
    {
        // The deletion acts on the current row, so the header is located first. The prompter is
        // new for each call, which makes the one prompt counted below the one from this deletion.
        ASSERT_TRUE(header(*w).locate(u"Record"_s, record));
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(header(*w).remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, message);
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(Commuting, HeadersAreNumberedPerKindAndTwoWorkstationsNeverShareANumber)
{
    EXPECT_EQ(row(u"select count(*) from Kor1God2024.naknadegla"_s), u"0"_s);
    newHeader();
    EXPECT_EQ(header(*w).field(u"BrojObracuna"_s).asInteger(), 1) << "the first of the year";
    EXPECT_EQ(header(*w).field(u"IK"_s).asString(), u"12345"_s) << "the user's defaults";
    EXPECT_EQ(header(*w).field(u"Odobrava"_s).asString(), u"Mika"_s);

    // Both workstations append before either posts, so both are offered 2. The number shown is
    // only a proposal: the second post has to notice that 2 is taken and store 3.
    podacitest::Workstation* other = station();
    db::Dataset& a = header(*w);
    db::Dataset& b = header(*other);
    a.append();
    b.append();
    EXPECT_EQ(a.field(u"BrojObracuna"_s).asInteger(), 2);
    EXPECT_EQ(b.field(u"BrojObracuna"_s).asInteger(), 2);
    a.post();
    b.post();
    EXPECT_EQ(row(u"select group_concat(BrojObracuna order by Record) from Kor1God2024.naknadegla"_s), u"1,2,3"_s);
}

TEST_F(Commuting, EachLineIsTaxedAndItsHeaderCarriesTheSums)
{
    const qint64 h = newHeader();
    // 2800 is 800 over the free 2000; 800 / 0.8 gives 1000 gross and 200 tax. BrutoUk is the free
    // 2000 plus that 1000.
    line(2800);
    EXPECT_EQ(row(u"select concat_ws(' ', Konto, SifraZaposlenog, PEK, Akontacija, Bruto, OporeziviPrihod, "
                  "PorezDohodak, BrutoUk, Neto, OporPrihodNeto, NeoporPrihodNeto, Neopor) from "
                  "Kor1God2024.naknadestavke"_s),
              u"422 Z1 00 2800.000 1000.000 1000.000 200.000 3000.000 2800.000 800.000 2000.000 0"_s);
    // With 500 paid before, the month's net is again 2800, so the tax is 200 although the line's
    // own net is 2300. The next two lines try the limit: 1500 is marked Neopor, while exactly 2000
    // is not, though neither is taxed.
    line(2300, 500);
    line(1500);
    line(2000);
    EXPECT_EQ(row(u"select group_concat(concat_ws('/', Bruto, PorezDohodak, Neto, Neopor) order by Record) from "
                  "Kor1God2024.naknadestavke"_s),
              u"1000.000/200.000/2800.000/0,1000.000/200.000/2300.000/0,0.000/0.000/1500.000/1,"
              "0.000/0.000/2000.000/0"_s);
    const QString totals = u"select concat_ws(' ', obr, BrutoUk, Bruto, PorezDohodak, Neto, PrethodniIznos) from "
                           "Kor1God2024.naknadegla where Record="_s
                           + db::sql::integer(h);
    EXPECT_EQ(row(totals), u"1 8000.000 2000.000 400.000 8600.000 500.000"_s);
    EXPECT_EQ(row(u"select group_concat(NetoNetoPret order by Record) from Kor1God2024.naknadestavke"_s),
              u"2800.000,2800.000,1500.000,2000.000"_s)
        << "each line keeps its net with what was paid before in the month";
    EXPECT_EQ(header(*w).field(u"Neto"_s).asFloat(), 8600) << "the header shows its new totals";

    // A deleted line leaves the header with the sums of the others.
    ASSERT_TRUE(lines(*w).locate(u"Iznos"_s, 1500));
    // Only Neto falls, by 1500. BrutoUk stays at 8000 because the line below the limit had added
    // nothing to it.
    lines(*w).remove();
    EXPECT_EQ(row(totals), u"1 8000.000 2000.000 400.000 7100.000 500.000"_s);

    // A changed line leaves its old amounts and brings its new ones.
    ASSERT_TRUE(lines(*w).locate(u"Iznos"_s, 2300));
    // 2500 with the earlier 500 makes 3000, so 1000 is taxable: 1250 gross and 250 tax. The header
    // therefore gains 250 in BrutoUk and Bruto, 50 in tax and 200 in Neto.
    lines(*w).edit();
    lines(*w).field(u"Iznos"_s).setValue(2500);
    lines(*w).post();
    EXPECT_EQ(row(totals), u"1 8250.000 2250.000 450.000 7300.000 500.000"_s);
}

TEST_F(Commuting, ACopyTakesTheSourcesLinesWithWhatTheEmployeesHadInTheMonthAndTotalsOnce)
{
    const qint64 source = newHeader();
    line(2800);
    line(1500);
    // The second line gets values unlike the defaults, so the check can tell fields copied from
    // the source from fields filled in afresh.
    admin.exec(u"update Kor1God2024.naknadestavke set SifraZaposlenog='Z2', Brojugovora='77', Konto='4221', "
               "IzF='02', SP='P9' where Iznos=1500"_s);
    const qint64 target = newHeader();
    // Z1 had 2800 in the source, so the month comes to 5600: 3600 taxable, 4500 gross, 900 tax,
    // with the earlier 200 kept in PrethodniIznosPD. Z2 had 1500 untaxed and now reaches 3000,
    // which gives 250 tax. The header's 1150 is the sum of both taxes, and its Neto counts only
    // the copied 4300.
    EXPECT_EQ(compensations::CopyCommutingLines(**w, target, source), 2);
    EXPECT_EQ(row(u"select group_concat(concat_ws('/', SifraZaposlenog, BrojDokumenta, Brojugovora, Konto, IzF, SP, "
                  "PEK, Akontacija, PrethodniIznos, PrethodniIznosPD, PorezDohodak, Neto, Neopor) order by Record) "
                  "from Kor1God2024.naknadestavke where RecGla="_s
                  + db::sql::integer(target)),
              u"Z1/1/1/422/01//00/2800.000/2800.000/200.000/900.000/2800.000/0,"
              "Z2/1/77/4221/02/P9/00/1500.000/1500.000/0.000/250.000/1500.000/0"_s)
        << "each taxed on top of what the employee had in April's other calculations";
    EXPECT_EQ(row(u"select concat_ws(' ', obr, PorezDohodak, Neto, PrethodniIznos) from "
                  "Kor1God2024.naknadegla where Record="_s
                  + db::sql::integer(target)),
              u"1 1150.000 4300.000 4300.000"_s);

    // Refused before anything is written: a posted target, no defaults.
    const int before = row(u"select count(*) from Kor1God2024.naknadestavke"_s).toInt();
    struct Case {
        const char* setUp;
        const char* undo;
        QString message;
    };
    // Each case is undone after its check, so the next one is refused for its own reason alone.
    const Case cases[] = {
        {"update Kor1God2024.naknadegla set RecFin3=1", "update Kor1God2024.naknadegla set RecFin3=0",
         u"Na osnovu ovog dokumenta je napravljen nalog za knjizenje obracuna troškova naknade.\r\nOperacija "
         "otkazana."_s},
        {"update konfiguracija.defaultvalues set f5='' where vrsta='Stavke JP'",
         "update konfiguracija.defaultvalues set f5='01' where vrsta='Stavke JP'",
         u"Prvo morate popuniti predodredjene vrednosti za naknade troškova. One se nalaze u meniju [Servis programa "
         "-> Predodredjene vrednosti -> Naknade troškova -> Naknade troškova za javni prevoz -> Stavke]"_s},
    };
    for (const Case& c : cases) {
        admin.exec(QString::fromUtf8(c.setUp));
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(compensations::CopyCommutingLines(**w, target, source), db::Abort) << c.setUp;
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.message);
        EXPECT_EQ(row(u"select count(*) from Kor1God2024.naknadestavke"_s).toInt(), before);
        admin.exec(QString::fromUtf8(c.undo));
    }
}

TEST_F(Commuting, ALineWithoutTheDefaultsOrWithAnImpossibleRateIsNotSaved)
{
    const qint64 h = newHeader();
    struct Case {
        const char* sql;
        const char* message;
    };
    // At a rate of 100 the gross-up would divide by zero, so such a rate has to be refused before
    // any amount is computed.
    const Case cases[] = {
        {"update konfiguracija.defaultvalues set f7=NULL where vrsta='Stavke JP'",
         "Prvo morate popuniti predodredjene vrednosti za naknade troškova."},
        {"update Kor1God2024.sifrarnici set StipendijePD=100 where konstante='naknade'",
         "Stopa poreza na dohodak u konstantama mora biti"},
    };
    for (const Case& c : cases) {
        admin.exec(QString::fromLatin1(c.sql));
        // The constants and lines are closed and the lines reopened so that the values just
        // changed by the admin connection are read again, not those fetched earlier.
        lines(*w).close();
        (*w)->dataset(u"KonstNaknade"_s)->close();
        lines(*w).open();
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(line(2800), db::Abort) << c.message;
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(QString::fromUtf8(c.message))) << p.prompts[0].text.toStdString();
        // Drops the line that could not be posted, so that the next case starts without a pending
        // insert.
        lines(*w).cancel();
        EXPECT_EQ(row(u"select count(*) from Kor1God2024.naknadestavke"_s), u"0"_s);
        EXPECT_EQ(row(u"select obr from Kor1God2024.naknadegla where Record="_s + db::sql::integer(h)), u"0"_s);
        // Only the default is restored. The rate stays at 100, so a case added after that one
        // would still run with it.
        admin.exec(u"update konfiguracija.defaultvalues set f7='P1' where vrsta='Stavke JP'"_s);
    }
}

TEST_F(Commuting, AHeaderGoesWithItsOwnLinesOnlyWhenNoLaterCalculationOfTheMonthHasLines)
{
    newHeader();
    line(100);
    const qint64 second = newHeader();
    line(200);
    const qint64 third = newHeader();
    line(300);
    // An employee's trip document whose RecGla happens to be the second header's Record.
    admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
               "Brojugovora) values ("_s
               + db::sql::integer(second) + u", 'Z9', 'put', 1, 'x')"_s);

    // The message carries the month 4 and the number 3 of the later calculation that stands in the
    // way.
    expectRefusedDelete(second, u"U mesecu [4] postoji naknada sa većim brojem obračuna [3]\r\nMorate prvo "
                                "obrisati naknade generisane posle ove.\r\nOperacija otkazana."_s);
    ASSERT_TRUE(header(*w).locate(u"Record"_s, second));
    // Removing the third header's lines is enough: the header itself stays, and with no lines it
    // no longer blocks the second, hence the numbers 1 and 3 below.
    admin.exec(u"delete from Kor1God2024.naknadestavke where RecGla="_s + db::sql::integer(third)
               + u" and vrstaNaknade='prevoz'"_s);
    header(*w).remove();
    EXPECT_EQ(row(u"select group_concat(BrojObracuna order by BrojObracuna) from Kor1God2024.naknadegla"_s), u"1,3"_s);
    EXPECT_EQ(row(u"select group_concat(concat(vrstaNaknade, ' ', Iznos) order by Record) from "
                  "Kor1God2024.naknadestavke"_s),
              u"prevoz 100.000,put 0.000"_s)
        << "the header's lines went with it, the trip document stayed";
}

TEST_F(Commuting, ALineIsNotChangedOnceAnotherWorkstationRequestedOrPostedItsHeader)
{
    const qint64 h = newHeader();
    line(2800);
    const QString stored = u"select concat_ws(' ', (select group_concat(Iznos) from Kor1God2024.naknadestavke), "
                           "Neto, PorezDohodak) from Kor1God2024.naknadegla where Record="_s
                           + db::sql::integer(h);
    const QString before = row(stored);
    struct Case {
        const char* flags; ///< set on the header by the other workstation
        QString refusal;
    };
    const Case cases[] = {
        {"RecFin=1, RecFin3=0", shell::CodedMessageText(2064)},
        {"RecFin=0, RecFin3=1", u"Na osnovu ovog dokumenta je napravljen nalog za knjizenje obracuna troškova "
                                "naknade.\r\nOperacija otkazana."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Written behind the workstation's back, and the test does not reload its header, so the
        // guard has to find out the flags as they are now stored.
        admin.exec(u"update Kor1God2024.naknadegla set "_s + QString::fromLatin1(c.flags));
        ui::ScriptedPrompter p;
        p.expectMessage();
        lines(*w).edit();
        lines(*w).field(u"Iznos"_s).setValue(5000);
        EXPECT_THROW(lines(*w).post(), db::Abort);
        lines(*w).cancel();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.refusal);
        EXPECT_EQ(row(stored), before) << "the line and its header's totals as they were";
        // The same prompter serves the deletion, so its message is the last one, not the first.
        p.expectMessage();
        EXPECT_THROW(lines(*w).remove(), db::Abort);
        EXPECT_EQ(p.prompts.back().text, c.refusal);
        EXPECT_EQ(row(stored), before);
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(Commuting, ARequestedHeaderIsGuardedAndTheProgramsBypassHoldsForOneRowOnce)
{
    const qint64 first = newHeader();
    const qint64 second = newHeader();
    admin.exec(u"update Kor1God2024.naknadegla set RecFin=1"_s);
    const QString refused = shell::CodedMessageText(2064);
    // Tells whether a header can be changed at all: a refusal may come from the edit, the
    // assignment or the post, and must show exactly one message.
    auto tryEdit = [&](qint64 record) {
        EXPECT_TRUE(header(*w).locate(u"Record"_s, record));
        ui::ScriptedPrompter p;
        p.expectMessage();
        bool allowed = true;
        try {
            header(*w).edit();
            header(*w).field(u"Overava"_s).setValue(u"Zika"_s);
            header(*w).post();
        } catch (const db::Abort&) {
            allowed = false;
            EXPECT_EQ(p.prompts.size(), 1u);
            if (!p.prompts.empty()) {
                EXPECT_EQ(p.prompts[0].text, refused);
            }
        }
        // An allowed change shows nothing, so the message announced above has to be withdrawn from
        // the prompter.
        if (allowed)
            p.dismiss();
        return allowed;
    };
    EXPECT_FALSE(tryEdit(first));
    // The bypass is given for the first header but met by the guard of the second, which refuses
    // and still uses it up. The first is then refused too, until a new bypass is given.
    compensations::SkipEditCheck(**w, first);
    EXPECT_FALSE(tryEdit(second)) << "the bypass is for its own row";
    EXPECT_FALSE(tryEdit(first)) << "and spent by the first guard that asked";
    compensations::SkipEditCheck(**w, first);
    EXPECT_TRUE(tryEdit(first));
    EXPECT_FALSE(tryEdit(first)) << "and for one change";
    // RecFin is cleared so that the posting is the only ground for refusal. The second header has
    // the highest number, so no later calculation can block it either.
    admin.exec(u"update Kor1God2024.naknadegla set RecFin=0, RecFin3=1"_s);
    expectRefusedDelete(second, u"Na osnovu ovog dokumenta je napravljen nalog za knjizenje obracuna troškova "
                                "naknade.\r\nOperacija otkazana."_s);
    EXPECT_EQ(row(u"select count(*) from Kor1God2024.naknadegla"_s), u"2"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
