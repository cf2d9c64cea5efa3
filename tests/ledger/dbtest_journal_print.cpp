// The posting order printed from a journal view (F10): its title, the
// journal's numbers and one row per line, the totals summed in cents.

#include "LedgerWorld.h"

#include "ledger/JournalPrint.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

using ledgertest::LedgerWorld;

TEST_F(LedgerWorld, ThePostingOrderShowsEveryLineAndTheTotalsInCents)
{
    const qint64 key = addJournal(u"Pomocna"_s, u"016X3"_s, 12);
    addLine(key, u"Pomocna"_s, u"423111"_s, 100.10, 0);
    addLine(key, u"Pomocna"_s, u"252111"_s, 0, 0.20);
    addLine(key, u"Pomocna"_s, u"252111"_s, 0, 99.90);
    addJournal(u"Pomocna"_s, u"016X3"_s, 13); // another journal prints nothing here
    admin.commit();

    const report::PageDocument doc = ledger::LayOutJournal(**w, u"Pomocna"_s, key);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList lines = doc.page(0).lines();
    EXPECT_TRUE(lines.contains(u"Nalog za knjiženje pomoćne knjige"_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(u"Broj knjiženja: 12"_s).size() == 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(u"\t423111"_s).size(), 1);
    EXPECT_EQ(lines.filter(u"\t252111"_s).size(), 2);
    EXPECT_TRUE(lines.contains(u"Ukupno:\t100,10\t100,10"_s)) << lines.join(u'\n').toStdString();
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
