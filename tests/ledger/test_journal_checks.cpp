// The checks of the journal page before a header or a line is saved.

#include "ledger/JournalChecks.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using ledger::CheckJournalHeader;
using ledger::CheckJournalLine;
using ledger::HeaderEntry;
using ledger::LineEntry;

namespace {

// Shared by two cases, since filling both fields and filling neither give the same message. The
// comparison is exact, down to the \r\n.
const QString kActivityOrProject = QStringLiteral(
    "Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja "
    "prazna).\r\nOperacija otkazana.");

// Keeps the prompts in the order they were shown, so comparing the list also checks the order of
// the checks.
QStringList texts(const ui::ScriptedPrompter& p)
{
    QStringList out;
    for (const ui::Prompt& prompt : p.prompts)
        out << prompt.text;
    return out;
}

/// A complete expense line of the program-budget edition with a project.
LineEntry expenseLine()
{
    // The tests copy this line and change a few fields. Codes come with the name found for them,
    // and activity is left empty because the project is filled: exactly one of the two may be
    // present.
    LineEntry l;
    l.account = QStringLiteral("423111");
    l.accountName = QStringLiteral("Usluge prevođenja");
    l.program = QStringLiteral("0602");
    l.programName = QStringLiteral("Opšte usluge");
    l.fk = QStringLiteral("130");
    l.fkName = QStringLiteral("Opšte usluge");
    l.project = QStringLiteral("0003");
    l.projectName = QStringLiteral("Zakup");
    l.indirectUser = QStringLiteral("12345");
    l.pek = QStringLiteral("00");
    l.source = QStringLiteral("01");
    l.sourceName = QStringLiteral("Budžet");
    l.subSource = QStringLiteral("00");
    l.subSourceName = QStringLiteral("Opšti");
    l.debit = QStringLiteral("1.000,00");
    l.credit = QStringLiteral("0,00");
    return l;
}

} // namespace

TEST(JournalChecks, HeaderDateOfAnotherYearOrMissing)
{
    {
        // The date itself is valid but its year is not the 2024 passed as second argument, which
        // gives the year message alone.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(CheckJournalHeader({QStringLiteral("01.02.2023"), QStringLiteral("4"), QStringLiteral("4"),
                                         QStringLiteral("016X3")},
                                        2024));
        EXPECT_EQ(texts(p), QStringList{QStringLiteral("Nije ispravna godina u datumu.")});
    }
    {
        ui::ScriptedPrompter p;
        // An empty date is reported twice, first as an invalid date and then as an unfilled field,
        // so two messages have to be scripted.
        p.expectMessage();
        p.expectMessage();
        EXPECT_FALSE(CheckJournalHeader({QString(), QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("016X3")},
                                        2024));
        EXPECT_EQ(texts(p), (QStringList{QStringLiteral("Nije ispravan datum."),
                                         QStringLiteral("Nije pravilno popunjeno polje <Datum>.\r\nOperacija otkazana.")}));
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The fourth value is the transaction code; when it is empty, the message calls the field
        // <Promena>.
        EXPECT_FALSE(CheckJournalHeader({QStringLiteral("01.02.2024"), QStringLiteral("4"), QStringLiteral("4"), QString()},
                                        2024));
        EXPECT_EQ(texts(p),
                  QStringList{QStringLiteral("Nije pravilno popunjeno polje <Promena>.\r\nOperacija otkazana.")});
    }
    // No message is scripted here: a complete header of the right year passes silently.
    ui::ScriptedPrompter quiet;
    EXPECT_TRUE(CheckJournalHeader({QStringLiteral("01.02.2024"), QStringLiteral("4"), QStringLiteral("4"),
                                    QStringLiteral("016X3")},
                                   2024));
}

TEST(JournalChecks, ProgramClassificationOfSubsidiaryExpenseLines)
{
    LineEntry both = expenseLine();
    // The base line already has a project, so adding an activity fills both fields.
    both.activity = QStringLiteral("0001");
    both.activityName = QStringLiteral("Administracija");
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(CheckJournalLine(both, QStringLiteral("Pomocna"), core::Edition::ProgramBudget));
        EXPECT_EQ(texts(p), QStringList{kActivityOrProject});
    }
    // Neither, and a program the list does not know: every classification
    // message, then the line's own checks go on.
    LineEntry neither = expenseLine();
    // Clearing the project leaves neither field, as the base line has no activity.
    neither.project.clear();
    neither.projectName.clear();
    // The code 0602 stays and just the name goes, which is how a code absent from its list looks
    // to the check.
    neither.programName.clear();
    neither.pek.clear();
    {
        ui::ScriptedPrompter p;
        // One message for each of the three faults, in the order program, activity or project,
        // pek. The checks do not stop at the first one.
        for (int i = 0; i < 3; ++i)
            p.expectMessage();
        EXPECT_FALSE(CheckJournalLine(neither, QStringLiteral("Pomocna"), core::Edition::ProgramBudget));
        EXPECT_EQ(texts(p),
                  (QStringList{QStringLiteral("Nije pravilno popunjeno polje <Sifra programa>.\r\nOperacija otkazana."),
                               kActivityOrProject,
                               QStringLiteral("Nije pravilno popunjeno polje <Podekonomske klasifikacije>.\r\n"
                                              "Operacija otkazana.")}));
    }
    // A balance-sheet account and the general ledger need no program classification.
    LineEntry balance = both;
    // Both activity and project are still filled, the same data refused above; changing the
    // account to 241111 is enough to make the line pass.
    balance.account = QStringLiteral("241111");
    ui::ScriptedPrompter quiet;
    EXPECT_TRUE(CheckJournalLine(balance, QStringLiteral("Pomocna"), core::Edition::ProgramBudget));
    // Here the line is unchanged, expense account included, and passes because the book is Glavna.
    EXPECT_TRUE(CheckJournalLine(both, QStringLiteral("Glavna"), core::Edition::ProgramBudget));
}

TEST(JournalChecks, StandardEditionNeedsTheProjectOnEveryLine)
{
    LineEntry line = expenseLine();
    line.account = QStringLiteral("241111");
    // A project code without a name. The line is refused although the account is 241111 and the
    // book is Glavna, two cases that lift the program classification in the other edition.
    line.project = QStringLiteral("9999");
    line.projectName.clear();
    // Emptied to show that this edition accepts a line without a program.
    line.program.clear();
    line.programName.clear();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(CheckJournalLine(line, QStringLiteral("Glavna"), core::Edition::Standard));
        EXPECT_EQ(texts(p),
                  QStringList{QStringLiteral("Nije pravilno popunjeno polje <Sifra projekta>.\r\nOperacija otkazana.")});
    }
    // The code remains 9999 and just the name is filled in, yet the line now passes: the check
    // goes by the name.
    line.projectName = QStringLiteral("Zakup");
    ui::ScriptedPrompter quiet;
    EXPECT_TRUE(CheckJournalLine(line, QStringLiteral("Pomocna"), core::Edition::Standard));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
