// The print commands of the request lists: which job each list hands over,
// which posting order Ctrl+P and Ctrl+Z name, and the plain message while
// no printer is installed.

#include "list_commands_world.h"

#include "requests/lists/RequestPrinting.h"
#include "testutil/QtPrinters.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Records what the print commands of the request lists hand to the printer. A test prepares
// requests in the database, then printed() installs a callback that collects jobs, runs one
// command on a list context and takes the callback out again, so the returned jobs belong to that
// command alone. The printer is set through a free function and not through the fixture, so it
// outlasts a test unless it is cleared. The parsing of posting orders needs no database and is
// checked as a plain function.
class RequestPrinting : public requesttest::ListCommandsWorld {
protected:
    void TearDown() override
    {
        // Clears the callback even when a command threw before printed() could do so; otherwise
        // the next test would call a lambda whose job vector no longer exists.
        requests::SetRequestPrinter({});
        ListCommandsWorld::TearDown();
    }

    /// Runs `command` with a printer installed; the jobs it got.
    std::vector<requests::RequestPrintJob> printed(void (*command)(const requests::ListContext&),
                                                   const requests::ListContext& c)
    {
        std::vector<requests::RequestPrintJob> jobs;
        // The lambda refers to the local `jobs`, so it has to be uninstalled before this method
        // returns.
        requests::SetRequestPrinter(
            [&jobs](const requests::ListContext&, const requests::RequestPrintJob& job) { jobs.push_back(job); });
        // No message is scripted, so a command that hands over nothing is expected to do so
        // without a prompt.
        ui::ScriptedPrompter p;
        command(c);
        EXPECT_EQ(p.problems(), "");
        requests::SetRequestPrinter({});
        return jobs;
    }
};

TEST(PostingOrderOf, CommitmentAndPaymentOrdersFromTheFinBrojField)
{
    // For kinds 1 and 2 the field holds a pair: "12,15" gives commitment order 12 and payment
    // order 15. A single number counts as the payment order for kind 3, as the commitment order
    // for kind 5 and as neither for kind 6. An empty field yields no order.
    const struct {
        QString finBroj;
        int kind;
        std::optional<qint64> commitment, payment;
    } cases[] = {
        {u"12,15"_s, 1, 12, 15},
        {u"9,100"_s, 2, 9, 100},
        {u"15"_s, 3, std::nullopt, 15},
        {u""_s, 1, std::nullopt, std::nullopt},
        {u"15"_s, 5, 15, std::nullopt},
        {u"15"_s, 6, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requests::PostingOrderOf(c.finBroj, c.kind, true), c.commitment) << c.finBroj.toStdString();
        EXPECT_EQ(requests::PostingOrderOf(c.finBroj, c.kind, false), c.payment) << c.finBroj.toStdString();
    }
}

TEST_F(RequestPrinting, WithoutAPrinterTheCommandsSaySoInsteadOfPretending)
{
    const qint64 g = addHeader(1, u"000004"_s);
    // Gives the request both posting orders, so that the two posting order commands have a number
    // to print and the missing printer is what remains to report.
    admin.exec(u"update Kor1God2024.priloggla1 set finbroj='12,15' where Record="_s + QString::number(g));
    for (auto command : {&requests::PrintRequest, &requests::PrintCommitmentPostingOrder,
                         &requests::PrintPaymentPostingOrder}) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        command(list(1, g));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, requests::kPrintingNotAvailable);
    }
}

TEST_F(RequestPrinting, EachListHandsOverItsOwnCase)
{
    const qint64 g1 = addHeader(1, u"000004"_s);
    const qint64 g5 = addHeader(5, u"000005"_s);
    std::vector<requests::RequestPrintJob> jobs = printed(&requests::PrintRequest, list(1, g1));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].caption, u"Zahtev za placanje bez preuzete obaveze"_s);
    EXPECT_EQ(jobs[0].headerDataset, u"MyPrilogGla1"_s);
    EXPECT_FALSE(jobs[0].drafts);
    EXPECT_TRUE(jobs[0].wide);
    EXPECT_EQ(jobs[0].searchItems, (QStringList{u"Broj zahteva"_s, u"Šifra primaoca"_s}));
    EXPECT_TRUE(jobs[0].headerFilter.isEmpty());

    // The draft list of the same kind differs in the caption's suffix and the `drafts` flag.
    jobs = printed(&requests::PrintRequest, draftList(1));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].caption, u"Zahtev za placanje bez preuzete obaveze (privremeni)"_s);
    EXPECT_TRUE(jobs[0].drafts);

    (*w).session.OwnDocumentsOnly = true;
    admin.exec(u"update konfiguracija.opcije set blnObrasciTrezor=0"_s);
    (*w)->MyOpcije->refresh();
    jobs = printed(&requests::PrintRequest, list(5, g5));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].caption, u"Zahtev za preuzimanje obaveze"_s);
    EXPECT_TRUE(jobs[0].nipBox);
    EXPECT_EQ(jobs[0].headerFilter, u"SifraPriprema = '"_s + QString::number((*w).session.UserId) + u"'"_s);
    // The same list with the second argument true gives a job without the box. The job is built
    // directly here, so no printer is needed.
    EXPECT_FALSE(requests::RequestsPrintJob(list(5, g5), true)->nipBox);
}

TEST_F(RequestPrinting, PostingOrdersOfACommitmentAndOfAPayment)
{
    const qint64 g1 = addHeader(1, u"000004"_s);
    const qint64 g5 = addHeader(5, u"000005"_s);
    admin.exec(u"update Kor1God2024.priloggla1 set finbroj='12,15'"_s);
    admin.exec(u"update Kor1God2024.priloggla5 set finbroj='15'"_s);
    // Kind 1 stores the pair 12,15 and so answers both commands. Kind 5 stores only the commitment
    // order 15, so the payment command must hand over no job at all.
    const struct {
        void (*command)(const requests::ListContext&);
        int kind;
        qint64 record;
        std::optional<qint64> order;
    } cases[] = {
        {&requests::PrintCommitmentPostingOrder, 1, g1, 12},
        {&requests::PrintPaymentPostingOrder, 1, g1, 15},
        {&requests::PrintCommitmentPostingOrder, 5, g5, 15},
        {&requests::PrintPaymentPostingOrder, 5, g5, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<requests::RequestPrintJob> jobs = printed(c.command, list(c.kind, c.record));
        // Stops the test on a wrong count, because jobs[0] is read below.
        ASSERT_EQ(jobs.size(), c.order ? 1u : 0u);
        if (c.order) {
            EXPECT_EQ(jobs[0].caption, u"Nalog za knjizenje pomocne knjige"_s);
            EXPECT_EQ(jobs[0].postingOrder, *c.order);
        }
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
