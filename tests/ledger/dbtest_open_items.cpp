// The open items a journal line's linking document is picked from: the
// unsettled groups of one account and analytics in one book, and what
// taking one writes into the line.

#include "LedgerWorld.h"

#include "ledger/OpenItems.h"
#include "platform/db/Dataset.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

class OpenItemChoices : public ledgertest::LedgerWorld {
protected:
    void item(qint64 journal, const QString& book, const QString& account, const QString& analytics,
              const QString& document, double debit, double credit)
    {
        addLine(journal, book, account, debit, credit, u"130"_s, u", VezniDokument"_s,
                u", "_s + db::sql::text(document));
        admin.exec(u"update Kor1God2024.finstavke set SifProj="_s + db::sql::text(analytics)
                   + u" where Record=last_insert_id()"_s);
    }
};

} // namespace

TEST_F(OpenItemChoices, OnlyTheUnsettledGroupsOfTheLinesAccountAnalyticsAndBookAreOffered)
{
    const qint64 sub = addJournal(u"Pomocna"_s, u"016X3"_s, 1);
    const qint64 gen = addJournal(u"Glavna"_s, u"016X3"_s, 1);
    item(sub, u"Pomocna"_s, u"252111"_s, u"000123"_s, u"R-1"_s, 500, 0);
    item(sub, u"Pomocna"_s, u"252111"_s, u"000123"_s, u"R-1"_s, 0, 200);
    item(sub, u"Pomocna"_s, u"252111"_s, u"000123"_s, u"R-2"_s, 100, 40);
    item(sub, u"Pomocna"_s, u"252111"_s, u"000999"_s, u"R-3"_s, 70, 0);         // another analytics
    item(sub, u"Pomocna"_s, u"252112"_s, u"000123"_s, u"R-4"_s, 80, 0);         // another account
    item(gen, u"Glavna"_s, u"252111"_s, u"000123"_s, u"R-5"_s, 90, 0);
    item(sub, u"Pomocna"_s, u"252111"_s, u"000123"_s, u"R-6"_s, 100, 0); // settled
    item(sub, u"Pomocna"_s, u"252111"_s, u"000123"_s, u"R-6"_s, 0, 100);
    admin.commit();

    ledger::PrepareOpenItems(**w, u"Pomocna"_s, u"252111"_s, u"000123"_s);
    db::Dataset& q = ds(u"qOtvoreneStavke"_s);
    q.open();
    QStringList documents;
    for (q.first(); !q.eof(); q.next())
        documents << q.field(u"VezniDokument"_s).asString();
    documents.sort();
    EXPECT_EQ(documents, QStringList({u"R-1"_s, u"R-2"_s}));
    ASSERT_TRUE(q.locate(u"VezniDokument"_s, u"R-1"_s));
    EXPECT_EQ(q.field(u"razlika"_s).asMoney(), core::Money::fromAmount(300));

    // Taken into a new line: the document and credit - debit of the item.
    db::Dataset& lines = ds(u"MyFinStavke"_s);
    lines.open();
    lines.insert();
    ledger::TakeOpenItem(lines, q);
    EXPECT_EQ(lines.field(u"VezniDokument"_s).asString(), u"R-1"_s);
    EXPECT_EQ(lines.field(u"Potrazivanje"_s).asMoney(), core::Money::fromAmount(-300));
    lines.cancel();

    ledger::PrepareOpenItems(**w, u"Glavna"_s, u"252111"_s, u"000123"_s);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(u"VezniDokument"_s).asString(), u"R-5"_s);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
