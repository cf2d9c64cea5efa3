// The recipient correction of a closing view: the employee's code goes to
// the closing requests and commitments of each item's amount and to the
// item's postings that carry an analytic code, of the view's kind only.

#include "compensations/ClosingRecipients.h"
#include "platform/db/SqlLiteral.h"
#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Checks which rows a change of an employee's code reaches when a closing view of one kind is
// corrected. The test stores two compensation items alike but for their kind, then a table of
// requests, commitments and postings, each remembered by table and record number. One call for the
// kind put runs on a logged-in workstation, and each row is read back through the admin
// connection. The returned count and the codes must agree, so a row changed by mistake shows up
// twice.
class ClosingRecipientsDb : public podacitest::PodaciWorld {};

TEST_F(ClosingRecipientsDb, OnlyTheItemsOwnRowsOfItsKindTakeTheEmployeesCode)
{
    const qint64 ana = addPartnerQuietly(u"Ana"_s, u"stalno zaposlen"_s);
    admin.exec(u"update Kor1God2024.zaposleni set Sifra='Z1' where Record="_s + db::sql::integer(ana));
    // Both items share the number 5 and the amount 1000.1, so only the kind can keep the automobil
    // rows apart from the put ones.
    for (const char* kind : {"put", "automobil"})
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
                   "BrojDokumenta, Brojugovora, Iznos) values ("_s
                   + db::sql::integer(ana) + u", 'Z1', '"_s + QString::fromLatin1(kind) + u"', 5, 5, '1', 1000.1)"_s);
    struct Row {
        const char* table;
        const char* kind;
        int number;
        double amount;
        const char* code;
        const char* expected;
    };
    // Each priloggla row expected to stay OLD differs from the first in one respect only, so a
    // failure names the condition that was lost. Four rows expect Z1: one in priloggla, one in
    // priloggla5 and two in finstavke, which is the 4 the call must return.
    const Row rows[] = {
        {"priloggla", "putZatv", 5, 1000.1, "OLD", "Z1"},
        {"priloggla", "putZatv", 5, 999.99, "OLD", "OLD"},      // another amount
        {"priloggla", "putZatv", 6, 1000.1, "OLD", "OLD"},      // another item's number
        {"priloggla", "automobilZatv", 5, 1000.1, "OLD", "OLD"}, // another kind
        {"priloggla5", "putZatv", 5, 1000.1, "OLD", "Z1"},
        {"finstavke", "putObr", 5, 0, "X", "Z1"},
        {"finstavke", "putObr", 5, 0, "", ""},                  // no analytic code: stays so
        {"finstavke", "putZatv", 5, 0, "X", "Z1"},
        {"finstavke", "automobilObr", 5, 0, "X", "X"},
    };
    QStringList keys;
    // The postings' lines, as they write them.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
    for (const Row& r : rows) {
        const QString table = QString::fromLatin1(r.table);
        const bool posting = table == u"finstavke"_s;
        // A posting is written without an amount, so the 0 in its table row is never used and it
        // has to match by kind and number alone.
        admin.exec(u"insert into Kor1God2024."_s + table + (posting ? u" (VrstaDod, RecFinDod, SifProj) values ("_s
                                                                    : u" (vrstaDod, RecFinDod, SifraKomitenta, Iznos) values ("_s)
                   + db::sql::text(QString::fromLatin1(r.kind)) + u", "_s + QString::number(r.number) + u", "_s
                   + db::sql::text(QString::fromLatin1(r.code))
                   + (posting ? QString() : u", "_s + db::sql::number(r.amount)) + u")"_s);
        keys << table + u':' + QString::number(admin.lastInsertId());
    }
    podacitest::Workstation& w = login(1, u"ana"_s, u"Ana Anic"_s);
    EXPECT_EQ(compensations::CorrectClosingRecipients(*w, ana, u"put"_s), 4);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QString table = keys[static_cast<qsizetype>(i)].section(u':', 0, 0);
        const QString record = keys[static_cast<qsizetype>(i)].section(u':', 1);
        const QString column = table == u"finstavke"_s ? u"SifProj"_s : u"SifraKomitenta"_s;
        EXPECT_EQ(admin.scalar(u"select "_s + column + u" from Kor1God2024."_s + table + u" where Record="_s + record)
                      .toString(),
                  QString::fromLatin1(rows[i].expected))
            << i;
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
