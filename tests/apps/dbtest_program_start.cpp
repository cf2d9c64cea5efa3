// The program's start-up as each edition meets an empty server: the first
// start creates the catalogue and the first year, every later start reaches
// the login; the standard edition reads only its own version counters, tries
// a second connection without a word and has no message 1035.

#include "program_run_fixture.h"

#include "shell/MessageCatalogue.h"

namespace {
namespace BRENVIK_UNITY_ID {

using apptest::ProgramRun;

namespace {

class ProgramStart : public ProgramRun, public ::testing::WithParamInterface<core::Edition> {};

TEST_P(ProgramStart, StartsTwiceOnAnEmptyServerAndTheSecondStartReachesTheLogin)
{
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    const bool programBudget = GetParam() == core::Edition::ProgramBudget;
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected); // the login, and nothing before it
        QString caption;
        start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
            caption = window.windowTitle();
            return 0;
        });
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("TIdentifikacijaF"));
        // Each edition shows its own counters of the fresh catalogue.
        EXPECT_TRUE(caption.endsWith(programBudget ? QStringLiteral("Baza podataka verzija: 2.8.1.6)")
                                                   : QStringLiteral("Baza podataka verzija: 2.6.8.1)")))
            << caption.toStdString();
    }
}

TEST_P(ProgramStart, AStartGivesYearsOfEarlierVersionsTheNameIndexOfTheirPartners)
{
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const QString year = QStringLiteral("kor1god%1").arg(apptest::firstYear());
    auto hasIndex = [&](const QString& database) {
        return admin.scalar(QStringLiteral("select count(*) from information_schema.statistics where table_schema=")
                            + db::sql::text(database)
                            + QStringLiteral(" and table_name='zaposleni' and index_name='idx_zaposleni_naziv'"))
                   .toInt()
            > 0;
    };
    // The template and the year as versions before the index left them.
    for (const QString& d : {QStringLiteral("praznagodina"), year}) {
        admin.exec(QStringLiteral("alter table ") + d + QStringLiteral(".zaposleni drop index idx_zaposleni_naziv"));
        ASSERT_FALSE(hasIndex(d));
    }
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Rejected); // the login, and nothing before it
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF&) { return 0; });
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(hasIndex(QStringLiteral("praznagodina")));
    EXPECT_TRUE(hasIndex(year));
}

TEST_P(ProgramStart, TheStandardEditionRefusesOnlyANewerVerzija)
{
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    // A catalogue a newer build of the edition brought further.
    const bool programBudget = GetParam() == core::Edition::ProgramBudget;
    admin.exec(programBudget ? QStringLiteral("update konfiguracija.opcije set pb_ver4=7")
                             : QStringLiteral("update konfiguracija.opcije set verzija4=2"));
    ui::ScriptedPrompter p;
    p.expectMessage(); // the program is older than its database
    p.expectMessage(); // the connection failed
    bool reached = false;
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF&) {
        reached = true;
        return 0;
    });
    EXPECT_EQ(p.problems(), "");
    ASSERT_GE(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("Verzija programa je starija od verzije baze podataka. Morate "
                                                "ažurirati program na verziju baze: ")
                                     + (programBudget ? QStringLiteral("2817") : QStringLiteral("2682")));
    EXPECT_FALSE(reached);
}

TEST_P(ProgramStart, OnlyTheProgramBudgetEditionReportsAFailedFirstConnectionAttempt)
{
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    // The settings name an account the server does not know: the first two
    // attempts fail, the third (the program's own user name) connects.
    settings->setUser(QStringLiteral("nepoznat"));
    const bool programBudget = GetParam() == core::Edition::ProgramBudget;
    ui::ScriptedPrompter p;
    if (programBudget)
        p.expectMessage();
    p.expectModal(QDialog::Rejected); // the login
    start(GetParam(), [](shell::TPodaciF&, shell::TGlavnaF&) { return 0; });
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), programBudget ? 2u : 1u);
    if (programBudget) {
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("Unknown error encountered"));
    }
    EXPECT_EQ(p.prompts.back().text, QStringLiteral("TIdentifikacijaF"));
}

TEST_P(ProgramStart, MessageCatalogueOfTheRunningEdition)
{
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const bool programBudget = GetParam() == core::Edition::ProgramBudget;
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Rejected);
    p.expectMessage();
    start(GetParam(), [](shell::TPodaciF&, shell::TGlavnaF&) {
        shell::ShowCodedMessage(1035, QStringLiteral("Obaveštenje"), shell::CodedOk);
        return 0;
    });
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[1].text, programBudget ? shell::MessageCatalogue(core::Edition::ProgramBudget).at(1035)
                                               : shell::kUnknownCodedMessage);
    EXPECT_EQ(p.prompts[1].caption, QStringLiteral("Obaveštenje (kod: 1035)"));
    EXPECT_EQ(shell::MessageCatalogue(core::Edition::Standard).count(1035), 0u);
    EXPECT_EQ(shell::MessageCatalogue(core::Edition::ProgramBudget).size(),
              shell::MessageCatalogue(core::Edition::Standard).size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, ProgramStart,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
