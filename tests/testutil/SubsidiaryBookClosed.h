#pragma once

// A year whose subsidiary book is closed as the year-closing commands close
// it: 101X3, 102X3 and 103X3 written one after the other, dated 31 December,
// the closing made anyway when the year still holds open documents.
//
// @code
//   testutil::CloseSubsidiaryBook(*podaci, core::Edition::Standard);
// @endcode
//
// Header-only; its users link the ledger library.

#include "ledger/ClosingLines.h"
#include "ledger/OpenAtYearEnd.h"
#include "ledger/YearClosing.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QDate>

#include <gtest/gtest.h>

#include <optional>

namespace testutil {

/// Closes the subsidiary book of `podaci`'s year in `edition`; no message is
/// expected but the question about what is still open, answered "Da", and a
/// closing that is refused fails the running test.
inline void CloseSubsidiaryBook(shell::TPodaciF& podaci, core::Edition edition)
{
    const ledger::ClosingContext ctx{podaci, edition, [](bool) {
                                         return std::optional<ledger::ClosingDate>(
                                             ledger::ClosingDate{QDate(2024, 12, 31), true});
                                     }};
    ui::ScriptedPrompter p;
    if (!ledger::OpenAtYearEnd(podaci.budzet).isEmpty())
        p.expectMessage(ui::Button::Yes);
    const QString book = QStringLiteral("Pomocna");
    ASSERT_TRUE(ledger::CloseYearClasses4578(ctx, book)) << p.problems();
    ASSERT_TRUE(ledger::CloseYearClasses69(ctx, book)) << p.problems();
    ASSERT_TRUE(ledger::CloseYearClasses0123(ctx, book)) << p.problems();
}

/// Opens the subsidiary book again as its closing lists' "Obriši" does:
/// "103X3", "102X3" and "101X3" deleted, the last first; a deletion that
/// is refused fails the running test.
inline void ReopenSubsidiaryBook(shell::TPodaciF& podaci)
{
    const QString book = QStringLiteral("Pomocna");
    for (const char* code : {"103X3", "102X3", "101X3"})
        ASSERT_EQ(ledger::DeleteClosingJournal(podaci, QString::fromLatin1(code), book), QString()) << code;
}

} // namespace testutil
