// The transaction code of journal lines in each layout.

#include "ledger/TransactionCode.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using ledger::CodeLayout;
using ledger::LineCodes;

namespace {

/// A line of a payment request with commitment 120003/01 (request 120007).
LineCodes lease(int kind)
{
    // The fields are the same for every kind; kind and layout decide which of them appear. Values
    // that play different roles mostly differ, such as 120003 and 120007, so the expected text
    // shows which was used where.
    LineCodes l;
    l.kind = kind;
    l.requestNumber = QStringLiteral("120003");
    l.subLine = QStringLiteral("01");
    l.headerRequestNumber = QStringLiteral("120007");
    l.directUser = QStringLiteral("01234");
    l.indirectUser = QStringLiteral("12345");
    l.fk = QStringLiteral("130");
    l.account = QStringLiteral("423111");
    l.pek = QStringLiteral("00");
    l.source = QStringLiteral("01");
    l.subSource = QStringLiteral("00");
    l.project = QStringLiteral("0003");
    l.program = QStringLiteral("0602");
    // An empty activity is still printed in the program part, as "PA: ,".
    l.activity = QString();
    l.request = QStringLiteral("120007");
    l.description = QStringLiteral("Zakup");
    return l;
}

} // namespace

TEST(TransactionCode, EveryKindInEveryLayout)
{
    LineCodes budgetAccount = lease(1);
    budgetAccount.account = QStringLiteral("252111");
    // When budgetAccount is filled it replaces the account in the code, so 423111 appears instead
    // of 252111.
    budgetAccount.budgetAccount = QStringLiteral("423111");
    // Kind 0 gets no code, and the subsidiary layout returns the description alone, although the
    // other fields are filled.
    LineCodes manual = lease(0);
    manual.description = QStringLiteral("Ručno knjiženje");

    // In the subsidiary layout kind 2 starts with the commitment 120003-01, kind 1 leaves it out,
    // and kinds 3 and 5 start with the direct user 01234. Source 01 and subsource 00 are joined as
    // 0100. The general layout moves the request 120007 to the front and drops the description,
    // except for kind 5, which is the description alone.
    const struct {
        const char* name;
        LineCodes line;
        CodeLayout layout;
        QString expected;
    } cases[] = {
        {"commitment payment", lease(2), CodeLayout::Subsidiary,
         QStringLiteral("2  120003-01-12345-130-423111-00-0100-0003 | 120007 | Zakup")},
        {"payment without commitment", lease(1), CodeLayout::Subsidiary,
         QStringLiteral("1  12345-130-423111-00-0100-0003 | 120007 | Zakup")},
        {"transfer", lease(3), CodeLayout::Subsidiary,
         QStringLiteral("3  01234-12345-130-423111-00-0100-0003 | 120007 | Zakup")},
        {"commitment", lease(5), CodeLayout::Subsidiary,
         QStringLiteral("5  01234-12345-130-423111-00-0100-0003 | 120007 | Zakup")},
        {"budget account shown for the liability", budgetAccount, CodeLayout::Subsidiary,
         QStringLiteral("1  12345-130-423111-00-0100-0003 | 120007 | Zakup")},
        {"entered by hand", manual, CodeLayout::Subsidiary, QStringLiteral("Ručno knjiženje")},
        {"program part after the description", lease(2), CodeLayout::SubsidiaryWithProgram,
         QStringLiteral("2  120003-01-12345-130-423111-00-0100-0003 | 120007 | Zakup| Prog: 0602, FK: 130, PA: , "
                        "Projekat: 0003")},
        {"program part of a line by hand", manual, CodeLayout::SubsidiaryWithProgram,
         QStringLiteral("Ručno knjiženje| Prog: 0602, FK: 130, PA: , Projekat: 0003")},
        {"general ledger, without commitment", lease(1), CodeLayout::General,
         QStringLiteral("1  120007  12345-130-423111-00-0100-0003")},
        {"general ledger, commitment payment", lease(2), CodeLayout::General,
         QStringLiteral("2  120007  120003-01-12345-130-423111-00-0100-0003")},
        {"general ledger, transfer", lease(3), CodeLayout::General,
         QStringLiteral("3  120007  01234-12345-130-423111-00-0100-0003")},
        {"general ledger, commitment: description only", lease(5), CodeLayout::General, QStringLiteral("Zakup")},
    };
    // EXPECT lets the loop go on after a mismatch, and the case name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(ledger::TransactionCode(c.line, c.layout), c.expected) << c.name;
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
