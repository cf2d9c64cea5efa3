// Every request the program writes goes through the one writer whose lines
// pass the budget check: no statement in the sources inserts into a
// request's header or line table by itself, the plain row writers refuse
// those tables, and only the opening balance's imports write requests the
// Treasury has paid already, unchecked. A statement whose table is not
// written out in the source is one the scan knows, and the connections'
// insert guard reads the table of whatever statement is sent.

#include "platform/db/Connection.h"
#include "platform/db/InsertGuard.h"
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

// An insert whose table the source does not spell (a variable, an
// argument) may write a request table unseen by the scan above: each one
// in the sources is known here with what keeps it from writing a request
// unchecked. A new one fails until it is weighed and listed.
TEST(RequestWriters, EveryInsertIntoATableTheSourceDoesNotSpellIsKnown)
{
    const QRegularExpression variable(
        u"\\b(insert|replace)(\\s+(ignore|low_priority|delayed|high_priority))?\\s+into\\s*(`?%\\d|\")"_s,
        QRegularExpression::CaseInsensitiveOption);
    struct Known {
        QString file;
        QString statement; ///< the start of the line that builds it
        const char* why;
    };
    const Known known[] = {
        {u"requests/data/RequestWrites.cpp"_s, u"const QString sql = u\"insert into \"_s + db::sql::tableName(table)"_s,
         "the writer of the opening balance's paid requests, under its own opening"},
        {u"requests/lists/CommandRows.cpp"_s, u"connection.exec(u\"insert into \"_s + db::sql::tableName(table)"_s,
         "the plain row writers: a request table refused unless the request writer opened it"},
        {u"requests/lists/CommandRows.cpp"_s, u"QString sql = u\"insert into \"_s + db::sql::tableName(table)"_s,
         "the same"},
        {u"requests/lists/CommandRows.cpp"_s, u"sql += u\"insert into \"_s;"_s, "the same"},
        {u"platform/db/Dataset.cpp"_s, u"connection_->exec(QStringLiteral(\"insert into \") + qtable"_s,
         "a table dataset's post: refused by the connection's guard unless its own rules check the row"},
        {u"schema/YearDatabase.cpp"_s, u"server.exec(QStringLiteral(\"insert into \") + q(staging)"_s,
         "a year built from its template, tables copied whole"},
        {u"schema/KeptTable.cpp"_s, u"server.exec(QStringLiteral(\"insert into \") + table"_s, "the kept tables"},
        {u"schema/DrawnAmounts.cpp"_s, u"return QStringList{QStringLiteral(\"insert into \") + db::sql::tableName(database"_s,
         "the drawn amounts' kept table"},
        {u"schema/BudgetBalances.cpp"_s, u"kinds << QStringLiteral(\"insert into \") + inDatabase(database"_s,
         "the budget balances' kept table"},
        {u"schema/FirstRun.cpp"_s, u"MySql.exec(QStringLiteral(\"insert into \") + yearDb"_s,
         "the first year's direct budget user"},
        {u"schema/ChartScripts.cpp"_s, u"const QString head = QStringLiteral(\"INSERT INTO `%1` (\").arg(table);"_s,
         "the chart of accounts' scripts"},
        {u"admin/CopyCodeLists.cpp"_s, u"server.exec(QStringLiteral(\"INSERT INTO \") + into + table"_s,
         "the code lists copied from another year"},
        {u"admin/Backup.cpp"_s, u"const QByteArray prefix = core::toCp1250(QStringLiteral(\"INSERT INTO \")"_s,
         "text of a backup file, sent nowhere"},
        {u"admin/Restore.cpp"_s, u"|| redirect(statement, \"INSERT INTO \""_s,
         "a backup restored on a connection of its own, every table as it was"},
        {u"admin/RestoreStatements.cpp"_s, u"ok = insertRows(insert, database, refusal) && writersHead(statement"_s,
         "the check of a backup's statements"},
        {u"admin/RestoreStatements.cpp"_s, u"\"INSERT INTO\");"_s, "the same"},
        {u"invoices/InvoicePostingUnits.cpp"_s, u"budzet.exec(u\"insert into \"_s + in(target, u\"finstavke\"_s)"_s,
         "ledger lines"},
        {u"requests/posting/JournalSeries.cpp"_s, u"const QString sql = u\"insert into \"_s + table(database, u\"finglava\"_s)"_s,
         "journal headers"},
        {u"requests/posting/SplitAccounts.cpp"_s, u"QString sql = u\"insert into \"_s + splitTable"_s,
         "the split accounts of a request line"},
        {u"contracts/ContractRequestWriters.cpp"_s, u"c.exec(u\"insert into \"_s + t.links"_s,
         "the split accounts of a contract's request lines"},
        {u"treasury/CollectiveImport.cpp"_s, u"c.exec(u\"insert into \"_s + db::sql::identifier(database(s.ActiveYear))"_s,
         "the collective orders' configuration"},
        {u"statements/RequestWorkbookImport.cpp"_s, u"c_.exec(u\"insert into \"_s + head.first"_s,
         "the workbook's other tables: its request tables go to the paid requests' writer"},
    };
    QStringList unknown;
    std::vector<bool> seen(std::size(known), false);
    for (const auto& [file, text] : sources()) {
        for (auto it = variable.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = text.lastIndexOf(u'\n', m.capturedStart()) + 1;
            const QString line = text.mid(start, text.indexOf(u'\n', m.capturedStart()) - start).trimmed();
            bool listed = false;
            for (size_t i = 0; i < std::size(known); ++i)
                if (known[i].file == file && line.startsWith(known[i].statement)) {
                    seen[i] = listed = true;
                    break;
                }
            if (!listed)
                unknown << file + u": "_s + line;
        }
    }
    EXPECT_EQ(unknown, QStringList());
    for (size_t i = 0; i < std::size(known); ++i)
        EXPECT_TRUE(seen[i]) << "no longer in the sources: " << known[i].file.toStdString() << ": "
                             << known[i].statement.toStdString();
}

// The guard of a connection reads the table whatever the statement's
// spelling: the table as written, or nothing for a statement that inserts
// nothing.
TEST(RequestWriters, TheInsertGuardReadsTheTableOfAnyInsert)
{
    const struct {
        const char* statement;
        const char* table;
    } cases[] = {
        {"insert into priloggla5 (Iznos) values (1)", "priloggla5"},
        {"INSERT INTO prilogstavke(Iznos) VALUES (1)", "prilogstavke"},
        {"  (insert\n\tinto `Kor1God2025`.`priloggla` select * from x)", "`Kor1God2025`.`priloggla`"},
        {"/* copied */ insert ignore into Kor1God2025.prilogstavke5 select 1", "Kor1God2025.prilogstavke5"},
        {"-- a note\nreplace low_priority into priloggla1 values (1)", "priloggla1"},
        {"insert prilogstavke3 set Iznos=1", "prilogstavke3"},
        {"select * from priloggla where x='insert into priloggla'", ""},
        {"update prilogstavke5 set Iznos=1", ""},
        {"delete from priloggla", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(db::InsertedTable(QByteArrayView(c.statement)), QString::fromLatin1(c.table));
    }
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
