// The report items of a calculation window's list menu run the report of
// the window's own contract kind: the author-fee window's per-person item
// runs "Obracun po autorima", never the hidden municipality recapitulation or
// another kind's report; the salary-principle and bonus windows run none.

#include "contracts/ContractReportRouting.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using contracts::ContractWindow;
using contracts::ListReport;
using contracts::ListReportCommand;

namespace {

TEST(ContractReportRouting, EachWindowRunsItsOwnKindsReportsAndTheAuthorsPerPersonReport)
{
    EXPECT_EQ(ListReportCommand(ContractWindow::Author, ListReport::PersonsCalculation), u"Obracunpoautorima1"_s);
    const ListReport reports[] = {ListReport::Recapitulation, ListReport::PersonsCalculation, ListReport::OpjForm,
                                  ListReport::TaxSpecification, ListReport::MunForm, ListReport::MunSpecification};
    QSet<QString> all;
    for (ListReport r : reports) {
        SCOPED_TRACE(static_cast<int>(r));
        const QSet<QString> kinds = {ListReportCommand(ContractWindow::Author, r),
                                     ListReportCommand(ContractWindow::Work, r),
                                     ListReportCommand(ContractWindow::Engagement, r)};
        EXPECT_FALSE(kinds.contains(QString()));
        EXPECT_FALSE(kinds.contains(u"Rekapitulacija1"_s)) << "the hidden municipality recapitulation";
        // The tax report serves the three kinds; every other report is each kind's own.
        EXPECT_EQ(kinds.size(), r == ListReport::TaxSpecification ? 1 : 3);
        EXPECT_FALSE(kinds.intersects(all)) << "no report answers two items";
        all += kinds;
        EXPECT_EQ(ListReportCommand(ContractWindow::SalaryPrinciple, r), QString());
        EXPECT_EQ(ListReportCommand(ContractWindow::Bonus, r), QString());
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
