// The main of every test binary: GoogleTest with the checks that hold for
// every test (testutil::installTestChecks).
//
// The test files of one folder are linked into one binary, and CTest runs it
// once per file: BRENVIK_TEST_FILE names the file (without its extension)
// whose tests this run takes. BRENVIK_TEST_FILES lists (comma-separated) every file the binary
// is registered for; a run with it only checks that each test of the binary
// belongs to one of them, so that no test is linked and never run.

#include "testutil/ReusedDatabases.h"
#include "testutil/TestChecks.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QString fileOf(const testing::TestInfo& t)
{
    return QFileInfo(QString::fromUtf8(t.file())).completeBaseName();
}

std::string fullName(const testing::TestInfo& t)
{
    return std::string(t.test_suite_name()) + '.' + t.name();
}

template <typename F>
void forEachTest(F f)
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            f(*suite.GetTestInfo(j));
    }
}

/// Narrows the run to the tests of one file, keeping a filter given on the
/// command line. Returns false when the file holds no test.
bool selectFile(const QString& file)
{
    std::vector<std::string> mine, others;
    forEachTest([&](const testing::TestInfo& t) { (fileOf(t) == file ? mine : others).push_back(fullName(t)); });
    if (mine.empty()) {
        std::fprintf(stderr, "no test of this binary is defined in %s\n", qPrintable(file));
        return false;
    }
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string result;
    if (filter == "*" || filter.empty()) {
        for (const std::string& n : mine)
            result += (result.empty() ? "" : ":") + n;
    } else {
        result = filter + (filter.find('-') == std::string::npos ? "-" : ":");
        for (std::size_t i = 0; i < others.size(); ++i)
            result += (i ? ":" : "") + others[i];
    }
    GTEST_FLAG_SET(filter, result);
    return true;
}

/// Lists the tests that no registered file runs.
bool everyTestHasItsFile(const QStringList& files)
{
    const QSet<QString> known(files.begin(), files.end());
    bool ok = true;
    forEachTest([&](const testing::TestInfo& t) {
        if (!known.contains(fileOf(t))) {
            std::fprintf(stderr, "%s is defined in %s, which no test entry runs\n", fullName(t).c_str(), t.file());
            ok = false;
        }
    });
    return ok;
}

/// Hands the scratch databases of a fixture's set-up to its next test, and
/// drops the rest (testutil/ReusedDatabases.h).
class KeptDatabases : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override { testutil::StartKeptTest(test.test_suite_name()); }
    void OnTestEnd(const testing::TestInfo&) override { testutil::EndKeptTest(); }
    void OnTestProgramEnd(const testing::UnitTest&) override { testutil::DropKeptDatabases(); }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const QString files = qEnvironmentVariable("BRENVIK_TEST_FILES");
    if (!files.isEmpty())
        return everyTestHasItsFile(files.split(u',', Qt::SkipEmptyParts)) ? 0 : 1;
    const QString file = qEnvironmentVariable("BRENVIK_TEST_FILE");
    if (!file.isEmpty() && !selectFile(file))
        return 1;
    testutil::installTestChecks();
    testing::UnitTest::GetInstance()->listeners().Append(new KeptDatabases);
    return RUN_ALL_TESTS();
}
