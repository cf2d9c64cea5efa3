// The guards of the advance window's request and posting commands: they read
// the calculation's or the advance's flags afresh by its key (never the
// list's buffer), refuse with each failing test's message (two may follow
// each other), count only a stored 1 as done and a stored 0 as not done,
// and answer no without a message over an empty list.

#include "compensations/AdvanceChecks.h"
#include "compensations/CompensationDatasets.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The texts are compared whole, line break and closing sentence included, so a reworded message in
// the guards fails here even when the decision is right.
const QString kMade = u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
const QString kNotMade = u"Na osnovu ove naknade nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s;
const QString kPosted = u"Izabrana naknada je proknjižena.\r\nOperacija otkazana!"_s;
const QString kPostedNoDelete
    = u"Izabrana naknada je proknjižena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s;

// The fixture holds one calculation and one advance with no connection between them. Each test
// rewrites flags and dependent rows through `admin`, while the datasets opened in SetUp stay as
// they were loaded. A guard that trusted the dataset's buffer would therefore answer for an
// earlier state and fail the table.
class AdvanceGuards : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked here before `admin` is used.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                   "('stalno zaposlen', '0001', 1, 'Ana', 'Anic')"_s);
        // The key has to be taken before the next insert, which replaces the connection's last
        // insert id.
        employee = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, IK, FK) values "
                   "(1, 'prevoz', '2024-04-05', '', '')"_s);
        header = static_cast<qint64>(admin.lastInsertId());
        // RecGla carries the employee's Record here, whereas the lines of a calculation put the
        // header's Record into the same column of the same table. This row is thus an advance of
        // Ana's and not a line of the calculation above.
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                   "Brojugovora) values ("_s
                   + db::sql::integer(employee) + u", '0001', 'put', 1, '1')"_s);
        item = static_cast<qint64>(admin.lastInsertId());
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        for (const QString& name : {u"NaknadeGla"_s, u"Zap"_s, u"NaknTr"_s})
            ds(name).open();
        // The item guard receives this dataset and no key, so the dataset must stand on the item
        // before any test asks.
        ASSERT_TRUE(ds(u"NaknTr"_s).locate(u"Record"_s, item));
    }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    struct Answer {
        bool allowed;
        QStringList messages;
    };
    /// The guard's answer and the messages it showed (`shown` of them expected).
    template <class Check>
    Answer ask(qsizetype shown, Check check)
    {
        // The prompter is never handed to the check, so it must be in place before `check()` runs.
        // A new one for each call keeps the messages of one case out of the next.
        ui::ScriptedPrompter p;
        for (qsizetype i = 0; i < shown; ++i)
            p.expectMessage();
        Answer a{check(), {}};
        for (const ui::Prompt& prompt : p.prompts)
            a.messages << prompt.text;
        return a;
    }

    qint64 employee = 0, header = 0, item = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(AdvanceGuards, TheCalculationsFlagsAreReadAfreshAndEachFailingTestSpeaks)
{
    // The flags are written as SQL values separated by a comma and one space, exactly as the loop
    // splits them. The messages are listed in the order in which the guard must show them.
    struct Case {
        const char* flags; ///< recfin, recfin2, recfin3
        bool withLine;
        const char* operation;
        bool allowed;
        QStringList messages;
    };
    // The value 2 tells a test for "equals 1" from a test for "is not 0". With "2, 2, 0" a payment
    // is allowed: recfin is not 0, so kNotMade stays silent, and recfin2 is not 1, so kPosted does
    // too. With "0, 1, 0" both speak, the posted message first.
    const Case cases[] = {
        {"0, 0, 0", true, "generisanje", true, {}},
        {"1, 0, 0", false, "generisanje", false, {kMade, u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s}},
        {"2, 0, 0", true, "generisanje", true, {}}, // neither done nor not done
        {"1, 0, 0", true, "placanje", true, {}},
        {"0, 1, 0", true, "placanje", false, {kPosted, kNotMade}},
        {"2, 2, 0", true, "placanje", true, {}},
        {"1, 1, 0", true, "brisanje", false, {kPostedNoDelete}},
        {"0, 0, 0", true, "brisanje", false, {kNotMade}},
        {"1, 0, 1", true, "knjizenje", false, {u"Obracun izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s}},
        {"1, 0, 0", true, "knjizenje", true, {}},
        {"1, 1, 1", true, "stampa", true, {}},
    };
    db::Dataset& headers = ds(u"NaknadeGla"_s);
    // The dataset is positioned once, before the flags change. The updates in the loop bypass it,
    // so it supplies only the key of the calculation.
    ASSERT_TRUE(headers.locate(u"Record"_s, header));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.flags);
        const QStringList f = QString::fromLatin1(c.flags).split(u", "_s);
        admin.exec(u"update Kor1God2024.naknadegla set recfin="_s + f[0] + u", recfin2="_s + f[1] + u", recfin3="_s
                   + f[2] + u" where Record="_s + db::sql::integer(header));
        // Lines are cleared for each case because the second case needs a calculation without any,
        // and the first has just inserted one.
        admin.exec(u"delete from Kor1God2024.naknadestavke where RecGla="_s + db::sql::integer(header));
        if (c.withLine)
            admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
                       "Brojugovora) values ("_s
                       + db::sql::integer(header) + u", '0001', 'prevoz', 1, '1')"_s);
        const Answer a = ask(c.messages.size(), [&] {
            return compensations::CheckCompensationOperationAllowed(**w, &headers, QString::fromLatin1(c.operation));
        });
        EXPECT_EQ(a.allowed, c.allowed);
        EXPECT_EQ(a.messages, c.messages);
    }
}

TEST_F(AdvanceGuards, TheAdvancesFlagsAndCostLinesDecideItsCommands)
{
    struct Case {
        const char* flags; ///< recfin, recfin2
        bool withCost;
        const char* operation;
        bool allowed;
        QStringList messages;
    };
    // The pairs separate the two tests. "1, 1" refuses a payment with kPosted alone since the
    // requests exist, while "0, 1" refuses deletion twice, first as posted and then as having no
    // requests.
    const Case cases[] = {
        {"0, 0", false, "generisanje", false, {u"Naknada nema nijedan trošak.\r\nOperacija otkazana!"_s}},
        {"0, 0", true, "generisanje", true, {}},
        {"1, 0", true, "generisanje", false, {kMade}},
        {"1, 1", true, "placanje", false, {kPosted}},
        {"0, 0", true, "placanje", false, {kNotMade}},
        {"1, 0", true, "placanje", true, {}},
        {"0, 1", true, "brisanje", false, {kPostedNoDelete, kNotMade}},
        {"1, 1", true, "knjizenje", true, {}}, // an advance posts no calculation of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.flags);
        const QStringList f = QString::fromLatin1(c.flags).split(u", "_s);
        // The advance keeps its flags in its own naknadestavke row, unlike the calculation, whose
        // flags stand in naknadegla.
        admin.exec(u"update Kor1God2024.naknadestavke set recfin="_s + f[0] + u", recfin2="_s + f[1]
                   + u" where Record="_s + db::sql::integer(item));
        // For cost lines RecGla is the advance's Record. Clearing them first makes `withCost`
        // alone decide whether the advance has a cost.
        admin.exec(u"delete from Kor1God2024.naknadetroskovi where RecGla="_s + db::sql::integer(item));
        if (c.withCost)
            admin.exec(u"insert into Kor1God2024.naknadetroskovi (RecGla, SifraNaknade, Akont) values ("_s
                       + db::sql::integer(item) + u", '02NK', 100)"_s);
        const Answer a = ask(c.messages.size(), [&] {
            return compensations::CheckCompensationItemOperationAllowed(**w, &ds(u"Zap"_s), &ds(u"NaknTr"_s),
                                                                        QString::fromLatin1(c.operation));
        });
        EXPECT_EQ(a.allowed, c.allowed);
        EXPECT_EQ(a.messages, c.messages);
    }
    // No permanent employee listed: no, and nothing said.
    ds(u"Zap"_s).setFilter(u"Sifra='none'"_s);
    // The last case left the advance at "1, 1", where a payment is refused with kPosted. Silence
    // here therefore shows that the empty employee list ends the check before the flags are
    // judged.
    const Answer none = ask(0, [&] {
        return compensations::CheckCompensationItemOperationAllowed(**w, &ds(u"Zap"_s), &ds(u"NaknTr"_s),
                                                                    u"placanje"_s);
    });
    EXPECT_FALSE(none.allowed);
    EXPECT_TRUE(none.messages.isEmpty());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
