// Every request the program writes goes through the one writer whose lines
// pass the budget check: no statement in the sources inserts into a
// request's header or line table by itself, the plain row writers refuse
// those tables, and only the opening balance's imports write requests the
// Treasury has paid already, unchecked.

#include "platform/db/Connection.h"
#include "requests/lists/CommandRows.h"
#include "testutil/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

/// Each source file under src/ (relative path) with its text.
std::vector<std::pair<QString, QString>> sources()
{
    const QDir root(testutil::testFile(u"../src"_s));
    std::vector<std::pair<QString, QString>> out;
    QDirIterator it(root.path(), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out.emplace_back(root.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
    }
    return out;
}

/// "file:line: text" of each match of `pattern` in the sources, but in the
/// files `allowed`.
QStringList matches(const QRegularExpression& pattern, const QStringList& allowed = {})
{
    QStringList found;
    for (const auto& [file, text] : sources()) {
        if (allowed.contains(file))
            continue;
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype line = text.left(m.capturedStart()).count(u'\n') + 1;
            found << file + u':' + QString::number(line) + u": "_s + m.captured().simplified();
        }
    }
    return found;
}

const QString kRequestTable = u"`?(\\w+\\.)?`?prilog(gla|stavke)[1-8]?\\b"_s;

TEST(RequestWriters, TheSourcesFindTheirOwnFiles)
{
    // The scan below proves nothing if it reads nothing.
    const auto all = sources();
    EXPECT_GT(all.size(), 500u);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const auto& f) {
        return f.first == u"requests/data/RequestWrites.cpp"_s;
    }));
}

TEST(RequestWriters, NoStatementInsertsIntoARequestTableButThroughTheWriter)
{
    // An SQL text that names a request table after its insert: the one
    // writer builds its statements from the table it is given, so no file
    // spells one.
    const QRegularExpression sql(u"\\b(insert|replace)(\\s+ignore)?\\s+into\\s+"_s + kRequestTable,
                                 QRegularExpression::CaseInsensitiveOption);
    EXPECT_EQ(matches(sql), QStringList());
    // The plain row writers given a request table by name (they refuse it
    // when it comes in a variable; see below).
    const QRegularExpression helpers(u"\\b(InsertRows?|insert|insertReturning)\\s*\\([^;]*?u?\"prilog(gla|stavke)[1-8]?\""_s);
    EXPECT_EQ(matches(helpers), QStringList());
}

TEST(RequestWriters, OnlyTheOpeningBalanceWritesPaidRequestsUnchecked)
{
    const QRegularExpression paid(u"\\bWritePaidRequestRows\\s*\\("_s);
    EXPECT_EQ(matches(paid, {u"requests/data/RequestWrites.cpp"_s, u"requests/data/RequestWrites.h"_s,
                             u"statements/OpeningBalanceImport.cpp"_s, u"statements/RequestWorkbookImport.cpp"_s}),
              QStringList());
}

TEST(RequestWriters, ThePlainRowWritersRefuseARequestTable)
{
    struct Case {
        QString table;
        bool request;
    };
    const Case cases[] = {
        {u"priloggla"_s, true},          {u"prilogstavke"_s, true},     {u"PRILOGSTAVKE5"_s, true},
        {u"priloggla8"_s, true},         {u"`prilogstavke1`"_s, true},  {u"Kor1God2025.priloggla5"_s, true},
        {u"prilogstavke5temp"_s, false}, {u"priloggla1temp"_s, false},  {u"prilogveza"_s, false},
        {u"prilogstavke9"_s, false},     {u"finstavke"_s, false},       {u"prilogpovuceno"_s, false},
    };
    db::Connection never; // not connected: a refusal comes before any statement
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(requests::IsRequestTable(c.table), c.request);
        if (!c.request)
            continue;
        const requests::RowValues row{{u"Iznos"_s, u"1"_s}};
        EXPECT_THROW(requests::InsertRow(never, c.table, row), std::logic_error);
        EXPECT_THROW(requests::InsertRows(never, c.table, {row}), std::logic_error);
        requests::RowBatch batch;
        batch.addRow();
        batch.set(row);
        EXPECT_THROW(batch.insert(never, c.table), std::logic_error);
        EXPECT_THROW(batch.insertReturning(never, c.table, u"Record"_s), std::logic_error);
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
