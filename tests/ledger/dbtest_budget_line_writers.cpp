// Every writer of a budget line's amounts, in one table. Each row writes
// through the program's own datasets and commands, amounts in cents, in
// both editions, on a budget line with a program activity and on one with a
// project; after every step (the write, the line retyped to another key,
// the deletion) the budget check's five amounts at every place the row
// may reach equal what the row wrote, summed by hand as the budget line is
// keyed; with the refusal on, what is left passes and one cent more is
// refused; a row's writer that moves an amount onto a line that has nothing
// left is refused and writes nothing; and once the row is done, every table
// the year keeps from other rows equals a count made anew. What no writer
// may leave is refused by the rows and writes nothing: a drawn commitment
// line lowered, retyped or deleted, a posted line changed by hand, a closed
// year written to. Every statement a row sends is watched as the server
// gets it: the tables a budget line is kept from that it writes, and the
// program's registered datasets that post them, are those its row of the
// table below says, and every registered dataset that writes such a table
// is posted by some row, so that a writer added later without a row fails.

#include "../requests/request_world.h"

#include "admin/Repairs.h"
#include "budget/FrameDatasets.h"
#include "budget/ProgramDatasets.h"
#include "budget/FrameSetup.h"
#include "budget/Reposting.h"
#include "ledger/Journals.h"
#include "ledger/YearClosing.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ZaradeDM.h"
#include "codelists/ChartOfAccounts.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/ChangeRequests.h"
#include "requests/data/RequestLock.h"
#include "requests/lists/ListCommands.h"
#include "statements/OpeningBalanceImport.h"
#include "statements/OpeningBalanceXml.h"
#include "statements/RestitutionImport.h"
#include "statements/RequestWorkbookImport.h"
#include "requests/entry/ImportOptionsDialog.h"
#include "treasury/CollectiveDatasets.h"
#include "treasury/CollectiveGeneration.h"
#include "treasury/RestitucijaF.h"
#include "treasury/RestitutionExport.h"
#include "treasury/RestitutionPosting.h"
#include "testutil/WidgetApp.h"
#include "requests/lists/CommandRows.h"
#include "requests/lists/ListContext.h"
#include "requests/posting/LineAssignment.h"
#include "requests/posting/PostingJournal.h"
#include "requests/posting/RequestPosting.h"
#include "requests/lists/PregledF.h"
#include "requests/lists/RequestListOpen.h"
#include "requests/data/ZahteviTempDM.h"
#include "schema/KeptTable.h"
#include "schema/RowRefusals.h"
#include "shell/GlavnaF.h"
#include "apps/common/ProgramHooks.h"
#include "testutil/BudgetLineAudit.h"
#include "testutil/CodeListRows.h"
#include "testutil/SubsidiaryBookClosed.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QRegularExpression>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using core::Money;
using requests::BudgetCodes;

using namespace budgetaudit; // the check's parts, Five and Place

// --- what the rows write, as the server gets it -----------------------------------

/// The tables a budget line is kept from: the sources of every table the
/// year keeps (its balances, the drawn amounts, the current frame, the
/// rows' refusals, the codes' form), in lower case.
const std::set<QString>& GuardedTables()
{
    static const std::set<QString> all = [] {
        std::set<QString> out;
        for (const schema::KeptTable* kept : schema::KeptTables())
            for (const QString& source : kept->sources)
                out.insert(source.toLower());
        return out;
    }();
    return all;
}

/// The guarded tables a statement writes, read from the statement as it is
/// sent, however the program built it: the table of an INSERT or REPLACE,
/// the tables of an UPDATE before its SET, those of a DELETE before its
/// WHERE (every table of a join, whichever of them it writes).
std::set<QString> GuardedTablesWritten(const QByteArray& statement)
{
    static const QRegularExpression head(
        uR"(^\s*(?:/\*.*?\*/\s*)*(insert|replace|update|delete)\b(.*?)(?:\bset\b|\bvalues?\b|\bselect\b|\bwhere\b|\(|$))"_s,
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(uR"(\w+)"_s);
    std::set<QString> out;
    const QRegularExpressionMatch m = head.match(QString::fromLatin1(statement.left(2000)));
    if (!m.hasMatch())
        return out;
    for (auto it = word.globalMatch(m.captured(2).toLower()); it.hasNext();)
        if (const QString w = it.next().captured(0); GuardedTables().count(w))
            out.insert(w);
    return out;
}

/// The guarded table a dataset posts its rows to; empty for one that posts
/// none (a query without a table to write, or one over another table).
QString GuardedTableOf(const db::Dataset& d)
{
    if (const auto* q = qobject_cast<const db::QueryDataset*>(&d); q && q->readOnly)
        return {};
    const QString table = d.tableName().section(u'.', -1).toLower();
    return GuardedTables().count(table) ? table : QString();
}

/// A row of the table: a test of this file, the registered datasets it
/// posts rows through and the guarded tables it writes, by any road.
struct WriterRow {
    const char* row;
    std::vector<const char*> datasets;
    std::vector<const char*> tables;
};
const std::vector<WriterRow>& WriterRows();

/// What a row has written, as a clerk would add it up: an amount of one
/// part, on an account and codes, dated in a month, of a source (a change
/// of a quota: no source; of an appropriation: no month).
struct Written {
    Part part;
    QString account;
    BudgetCodes codes;
    int month;
    QString source;
    qint64 cents;
};

// --- the table's columns ---------------------------------------------------------

enum class Line { Activity, Project };

struct Column {
    core::Edition edition;
    Line line;
};

std::string columnName(const ::testing::TestParamInfo<Column>& c)
{
    return std::string(c.param.edition == core::Edition::Standard ? "Standard" : "ProgramBudget")
        + (c.param.line == Line::Activity ? "ActivityLine" : "ProjectLine");
}

/// The standard edition's program code of its lines.
const QString kProgram = u"0602"_s;
const QString kFk = u"760"_s;
constexpr qint64 kMonthlyQuota = 10000000;   // 100 000,00, typed for January to May
constexpr int kQuotaMonths = 5;
constexpr qint64 kAppropriation01 = 200000000; // 2 000 000,00
constexpr qint64 kAppropriation13 = 20000000;  // 200 000,00

/// A row of the Treasury's requests workbook, on the column's FK.
statements::WorkbookRequest workbookRow(int sheetRow, const QString& number, const QString& mark, const QString& ek,
                                        qint64 cents, qint64 item)
{
    statements::WorkbookRequest r;
    r.sheetRow = sheetRow;
    r.number = number;
    r.mark = mark;
    r.name = u"Dobavljac"_s;
    r.account = u"160-0000000012345-67"_s;
    r.fk = kFk;
    r.ek = ek;
    r.item = item;
    r.amount = Money::fromCents(cents);
    return r;
}

class BudgetLineWriters : public requesttest::RequestWorld, public ::testing::WithParamInterface<Column> {
protected:
    void SetUp() override
    {
        setUpEdition(GetParam().edition);
        if (HasFatalFailure())
            return;
        requests::InstallChangeRequests(**w, GetParam().edition);
        ledger::CreateLedgerDatasets(**w, GetParam().edition);
        budget::CreateBudgetFrameDatasets(**w, GetParam().edition);
        // The subsidiary journals' document code, entered in its list.
        documentCode = testutil::AddCodeListRow(**w, u"MyGlKnjDok"_s, {{u"Naziv"_s, u"Ulazni racuni"_s}});
        // The program budget's codes of both lines, each entered in its own
        // list: the program, the classification under it (one of the year's
        // public list), the activity and the project under that.
        if (!standard()) {
            ui::ScriptedPrompter said;
            shell::TPodaciF& p = **w;
            // The administrator keeps the code lists.
            w->session.IsAdministrator = true;
            EXPECT_TRUE(p.OpenFirmYearTables());
            EXPECT_TRUE(p.MyAktFirma->locate(u"Broj"_s, 1));
            budget::InstallProgramCodeRules(p);
            budget::CreateProgramBudgetDatasets(p);
            program = testutil::AddCodeListRow(p, u"MySifrePrograma"_s, {{u"Naziv"_s, u"Zdravstvo"_s}});
            EXPECT_EQ(testutil::AddCodeListRow(p, u"MyFunkcKlas"_s, {{u"Naziv"_s, u"Zdravstvo"_s}, {u"SifraGla"_s, 760}}),
                      kFk);
            db::Dataset& activities = ds(u"tabPB_PA"_s);
            p.RefreshIfChanged(activities, u"Sifrarnik='PA'"_s);
            activities.insert();
            activities.field(u"Naziv"_s).setValue(u"Redovna delatnost"_s);
            save(activities);
            activity = activities.field(u"Sifra"_s).asString();
            // A project's code is typed: the opening balance's row names an
            // activity or a project by one code, which must tell them apart.
            project = testutil::AddCodeListRow(p, u"MySifreprojekta"_s,
                                               {{u"Naziv"_s, u"Nova ambulanta"_s}, {u"Sifra"_s, u"5001"_s}});
            EXPECT_EQ(project, u"5001"_s);
            w->session.IsAdministrator = false;
            EXPECT_EQ(said.problems(), "");
        }
        // The chart as its window enters it: the classes and groups above
        // the budget's accounts, the accounts paid without a commitment and
        // one with, a liability and the revenue a request's posting pairs
        // them with.
        db::Dataset& chart = ds(u"MyKonta"_s);
        chart.open();
        const struct {
            const char16_t *account, *name;
            int withCommitment, withoutCommitment;
        } accounts[] = {{u"4", u"Rashodi", 0, 0},
                        {u"42", u"Koriscenje usluga i roba", 0, 0},
                        {u"423", u"Usluge po ugovoru", 0, 0},
                        {u"425", u"Tekuce popravke i odrzavanje", 0, 0},
                        {u"48", u"Ostali rashodi", 0, 0},
                        {u"485", u"Naknada stete", 0, 0},
                        {u"423111", u"Usluge prevodjenja", 0, 1},
                        {u"425112", u"Tekuce popravke opreme", 0, 1},
                        {u"485111", u"Naknada stete fizickim licima", 0, 1},
                        {u"423211", u"Usluge racunara", 1, 0},
                        {u"252111", u"Obaveze prema dobavljacima", 0, 0},
                        {u"791111", u"Prihodi iz budzeta", 0, 0}};
        for (const auto& a : accounts) {
            const QString account = QString::fromUtf16(a.account);
            chart.append();
            chart.field(u"Konto"_s).setValue(account);
            chart.field(u"Naziv"_s).setValue(QString::fromUtf16(a.name));
            chart.field(u"TipKonta"_s).setValue(account.size() < 6 ? codelists::kSynthetic : codelists::kAnalytic);
            chart.field(u"SaPO"_s).setValue(a.withCommitment);
            chart.field(u"BezPO"_s).setValue(a.withoutCommitment);
            save(chart);
        }
        // The refusal on, as the options window saves it.
        db::Dataset& options = *(*w)->MyOpcije;
        options.edit();
        options.field(u"AprKvZabrana"_s).setValue(1);
        save(options);
        // The frame as its window sets it: each budget line the rows reach
        // opened (every account of the chart's classes 4 to 9), and on its
        // accounts 423, 425 and 485 the quotas of January to May and the
        // appropriations of sources 01 and 13 typed. The standard edition's
        // line is the account and the FK.
        for (const BudgetCodes& c : frameLines()) {
            ui::ScriptedPrompter p;
            if (standard())
                p.expectInput(c.fk);
            p.expectMessage();
            EXPECT_TRUE(standard() ? budget::OpenFunctionalClass(**w) : budget::OpenBudgetLine(**w, c));
            EXPECT_EQ(p.problems(), "");
            for (const QString& account : {u"423"_s, u"425"_s, u"485"_s}) {
                std::vector<std::pair<QString, QString>> typed;
                for (const budget::AppropriationColumn& column : budget::AppropriationColumns())
                    if (column.source == u"01"_s || column.source == u"13"_s)
                        typed.push_back({column.initial, Money::fromCents(column.source == u"01"_s ? kAppropriation01
                                                                                                  : kAppropriation13)
                                                             .text()});
                typeFrame(budget::AprDataset(**w), account, c, typed);
                typed.clear();
                for (int m = 1; m <= kQuotaMonths; ++m)
                    typed.push_back({u"m%1"_s.arg(m), Money::fromCents(kMonthlyQuota).text()});
                typeFrame(budget::KvoteDataset(**w), account, c, typed);
            }
        }
        watchStatements();
    }

    // --- what the row writes ----------------------------------------------------

    /// The guarded tables the row has written so far, and the registered
    /// datasets that posted rows of theirs.
    std::set<QString> tablesWritten, datasetsPosted;

    /// Every statement of the workstation's connections, from here on, is
    /// read for what it writes; a dataset that is posting (in edit or
    /// insert) when a statement writes its table posted it.
    void watchStatements()
    {
        for (db::Connection* c : {&(*w)->budzet, &(*w)->MySql, &(*w)->NY, &(*w)->PY})
            c->setStatementObserver([this](const QByteArray& statement) {
                const std::set<QString> tables = GuardedTablesWritten(statement);
                if (tables.empty())
                    return;
                tablesWritten.insert(tables.begin(), tables.end());
                for (const db::Dataset* d : (*w)->datasets())
                    if (const QString t = GuardedTableOf(*d); !t.isEmpty() && tables.count(t)
                        && (d->state() == db::Dataset::State::Edit || d->state() == db::Dataset::State::Insert))
                        datasetsPosted.insert(d->componentName().toLower());
            });
    }
    void stopWatching()
    {
        for (db::Connection* c : {&(*w)->budzet, &(*w)->MySql, &(*w)->NY, &(*w)->PY})
            c->setStatementObserver({});
    }

    /// What the row wrote is what its row of the table says: a table or a
    /// dataset it does not name is a writer no row lists; a dataset it names
    /// that is registered here and posted nothing is a row that no longer
    /// drives it. A test that wrote nothing needs no row.
    void expectWhatTheRowSays()
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string test = name.substr(0, name.find('/'));
        if (qEnvironmentVariableIsSet("BRENVIK_SHOW_ROW_WRITES")) {
            std::string out = test + ": datasets";
            for (const QString& d : datasetsPosted)
                out += " " + d.toStdString();
            out += "; tables";
            for (const QString& t : tablesWritten)
                out += " " + t.toStdString();
            std::printf("ROW-WRITES %s\n", out.c_str());
        }
        const auto rows = WriterRows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const WriterRow& r) { return test == r.row; });
        if (row == rows.end()) {
            EXPECT_TRUE(tablesWritten.empty() && datasetsPosted.empty()) << "a test that writes has no row";
            return;
        }
        std::set<QString> tables, datasets, mayPost;
        for (const char* t : row->tables)
            tables.insert(QString::fromLatin1(t));
        for (const char* d : row->datasets) {
            const QString dataset = QString::fromLatin1(d).toLower();
            if (dataset.startsWith(u'?'))
                mayPost.insert(dataset.mid(1));
            else
                datasets.insert(dataset);
        }
        for (const QString& t : tablesWritten)
            EXPECT_TRUE(tables.count(t)) << "the row writes " << t.toStdString() << ", which its row does not name";
        for (const QString& d : datasetsPosted)
            EXPECT_TRUE(datasets.count(d) || mayPost.count(d)) << "the row posts through " << d.toStdString()
                                           << ", which its row does not name";
        for (const QString& d : datasets) {
            const db::Dataset* registered = (*w)->dataset(d);
            if (registered && !GuardedTableOf(*registered).isEmpty()) {
                EXPECT_TRUE(datasetsPosted.count(d)) << "the row names " << d.toStdString() << ", which it never posts";
            }
        }
    }

    /// Types `typed` (field, amount as a clerk types it) into the frame's
    /// row of `account` on line `line`, each saved as it is typed.
    void typeFrame(db::Dataset& frame, const QString& account, const BudgetCodes& line,
                   const std::vector<std::pair<QString, QString>>& typed)
    {
        SCOPED_TRACE(account.toStdString());
        if (!frame.active())
            frame.open();
        const auto here = [&] {
            return frame.field(u"Konto"_s).asString() == account && frame.field(u"FK"_s).asString() == line.fk
                && (standard()
                    || (frame.field(u"strProgram"_s).asString() == line.program
                        && frame.field(u"strPA"_s).asString() == line.activity
                        && frame.field(u"strSP"_s).asString() == line.project));
        };
        frame.first();
        while (!frame.eof() && !here())
            frame.next();
        ASSERT_TRUE(!frame.eof() && here()) << "the frame's row of the line";
        for (const auto& [field, amount] : typed) {
            frame.edit();
            frame.field(field).setAsString(amount);
            ASSERT_EQ(frame.state(), db::Dataset::State::Browse) << field.toStdString() << " typed and saved";
        }
    }

    bool standard() const { return GetParam().edition == core::Edition::Standard; }

    /// The column's budget line (A) and the line its codes are retyped to (B).
    BudgetCodes lineA() const
    {
        if (standard())
            return {kFk, {}, {}, {}};
        return typedA();
    }
    BudgetCodes lineB() const
    {
        if (standard())
            return {kFk, {}, {}, {}};
        return typedB();
    }
    /// The codes a request line carries on line A or B: in the standard
    /// edition too, which keys by account and FK alone (and whose lines
    /// always name a project).
    BudgetCodes typedA() const { return typed(GetParam().line == Line::Activity); }
    BudgetCodes typedB() const { return typed(GetParam().line != Line::Activity); }
    BudgetCodes typed(bool withActivity) const
    {
        if (standard())
            return {kFk, kProgram, withActivity ? u"0001"_s : QString(), u"0001"_s};
        return withActivity ? BudgetCodes{kFk, program, activity, {}} : BudgetCodes{kFk, program, {}, project};
    }
    std::vector<BudgetCodes> frameLines() const
    {
        if (standard())
            return {lineA()};
        return {lineA(), lineB()};
    }

    /// The places every row looks at.
    std::vector<Place> places() const
    {
        return {{"line A through March", u"423"_s, lineA(), 3, {}},
                {"line A through May", u"423"_s, lineA(), 5, {}},
                {"line B through March", u"423"_s, lineB(), 3, {}},
                {"another account through March", u"425"_s, lineA(), 3, {}},
                {"line A, source 01", u"423"_s, lineA(), 0, u"01"_s},
                {"line B, source 01", u"423"_s, lineB(), 0, u"01"_s},
                {"another account, source 01", u"425"_s, lineA(), 0, u"01"_s},
                {"line A, source 13", u"423"_s, lineA(), 0, u"13"_s}};
    }

    /// Whether two sets of codes name one budget line in this edition.
    bool sameLine(const BudgetCodes& a, const BudgetCodes& b) const
    {
        if (a.fk != b.fk)
            return false;
        return standard() || (a.program == b.program && a.activity == b.activity && a.project == b.project);
    }

    /// The five amounts at `place`, summed by hand from what the rows wrote.
    Five byHand(const Place& place, const std::vector<Written>& written) const
    {
        Five f;
        // A line outside the frame has no budget.
        const std::vector<BudgetCodes> frame = frameLines();
        const bool framed = std::any_of(frame.begin(), frame.end(),
                                        [&](const BudgetCodes& c) { return sameLine(c, place.codes); });
        if (framed)
            f.cents[Budget] = place.month ? place.month * kMonthlyQuota
                                          : (place.source == u"01"_s ? kAppropriation01 : kAppropriation13);
        for (const Written& x : written) {
            if (x.account != place.account || !sameLine(x.codes, standard() ? lineA() : place.codes))
                continue;
            // A quota counts what is dated up to its month on source 01
            // (a quota's change has no source), an appropriation what is of
            // its source (an appropriation's change has no month).
            const bool counts = place.month
                ? x.month != 0 && x.month <= place.month && (x.source == u"01"_s || x.source.isEmpty())
                : x.source == place.source;
            if (counts)
                f.cents[x.part] += x.cents;
        }
        return f;
    }

    /// Everything a row asserts after each of its steps.
    void expectBooks(const char* step, const std::vector<Written>& written, const std::vector<Place>& more = {})
    {
        SCOPED_TRACE(step);
        std::vector<Place> all = places();
        all.insert(all.end(), more.begin(), more.end());
        for (const Place& place : all) {
            SCOPED_TRACE(place.name);
            const Five hand = byHand(place, written);
            const Five seen = Checked(**w, place);
            EXPECT_EQ(seen, hand);
            // Where the amounts differ, so does what is left.
            if (seen == hand)
                ExpectEdge(**w, place, hand.remaining());
        }
    }

    /// The kept tables are counted anew once a row is done: a mark one of
    /// its steps left wrong stays wrong after the steps that follow it (the
    /// last of which takes every line away again), so one count per row
    /// finds it, where a count per step would only repeat it.
    void TearDown() override
    {
        if (w)
            stopWatching();
        if (w && !HasFatalFailure()) {
            expectWhatTheRowSays();
            EXPECT_EQ(UnlikeRecount(admin, **w, podacitest::kFirmYear), QString()) << "the kept tables, counted anew";
        }
        requesttest::RequestWorld::TearDown();
    }

    // --- entering requests as the request windows do ----------------------------

    /// Posts what the clerk typed or deletes the current row: without a
    /// word, or the test says what the program said.
    static void save(db::Dataset& d, bool remove = false)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        try {
            if (remove)
                d.remove();
            else
                d.post();
        } catch (const db::Abort&) {
            if (d.state() != db::Dataset::State::Browse)
                d.cancel();
            ADD_FAILURE() << "refused: " << (p.prompts.empty() ? std::string() : p.prompts.back().text.toStdString());
        }
        EXPECT_TRUE(p.prompts.empty()) << p.prompts.front().text.toStdString();
        p.dismiss();
    }

    /// Posts what the clerk typed, which the year's rows refuse: the text
    /// the user reads, which says what the check says (`said`, when given:
    /// the same amounts, its first line naming the budget line), and the
    /// row left unsaved.
    QString expectRefused(db::Dataset& d, const QString& said)
    {
        ui::ScriptedPrompter p;
        QString text;
        try {
            d.post();
            ADD_FAILURE() << "saved";
        } catch (const db::Refused& refused) {
            text = refused.message();
        }
        EXPECT_EQ(p.problems(), "");
        if (d.state() != db::Dataset::State::Browse)
            d.cancel();
        if (!said.isEmpty()) {
            const qsizetype head = said.indexOf(u"\r\n"_s);
            EXPECT_EQ(text.mid(text.indexOf(u"\r\n"_s)), said.mid(head)) << text.toStdString();
            EXPECT_TRUE(text.startsWith(u"Iznos je prekoracio dozvoljenu kvotu"_s)) << text.toStdString();
        }
        return text;
    }

    /// A new request of `kind` through its header dataset; for a payment or
    /// a transfer, its payment date.
    qint64 newRequest(int kind, const QDate& paymentDate = {})
    {
        db::Dataset& h = ds(requests::Kind(kind).headerDataset);
        if (!h.active())
            h.open();
        h.append();
        if (paymentDate.isValid())
            h.field(u"DatumIsplate"_s).setValue(QDateTime(paymentDate, QTime()));
        // What makes the header complete, as the request window has it filled.
        const std::pair<QString, QVariant> complete[] = {{u"Modul"_s, 97},
                                                         {u"RacunKomitenta"_s, u"160-0000000012345-67"_s},
                                                         {u"strDocType"_s, u"01"_s},
                                                         {u"Overava"_s, u"001"_s},
                                                         {u"Odobrava"_s, u"002"_s}};
        for (const auto& [name, value] : complete)
            if (h.findField(name) && h.field(name).isNull())
                h.field(name).setValue(value);
        h.post();
        const qint64 record = h.field(u"Record"_s).asInteger();
        openHeader(requests::Kind(kind).headerDataset, record);
        return record;
    }

    db::Dataset& lines(int kind)
    {
        db::Dataset& l = ds(requests::Kind(kind).lineDataset);
        if (!l.active())
            l.open();
        return l;
    }

    /// A line's budget codes as a clerk picks them, program first (it
    /// clears the codes below it).
    static void typeCodes(db::Dataset& line, const BudgetCodes& c)
    {
        line.field(u"strProgram_Sifra"_s).setValue(c.program);
        line.field(u"FK"_s).setValue(c.fk);
        // The code not wanted is cleared first: choosing one of the two
        // clears the other.
        const auto set = [&line](const QString& name, const QString& value) {
            if (line.findField(name) && line.field(name).asString() != value)
                line.field(name).setValue(value);
        };
        if (c.activity.isEmpty())
            set(u"PASifra"_s, {});
        if (c.project.isEmpty())
            set(u"SP"_s, {});
        set(u"PASifra"_s, c.activity);
        set(u"SP"_s, c.project);
    }

    void typeLine(db::Dataset& line, const QString& account, const BudgetCodes& c, const QString& source, qint64 cents)
    {
        line.field(u"DK"_s).setValue(u"12345"_s);
        line.field(u"IK"_s).setValue(u"00001"_s);
        typeCodes(line, c);
        line.field(u"EK"_s).setValue(account);
        line.field(u"IzF"_s).setValue(source);
        for (const QString& f : {u"PEK"_s, u"PIF"_s})
            if (line.findField(f))
                line.field(f).setValue(u"00"_s);
        line.field(u"Iznos"_s).setAsMoney(Money::fromCents(cents));
    }

    /// Commitment lines 1 of 1 000,00 and 2 of 500,00, due 15 March, on
    /// line A: what the rows of changes and payments draw on.
    std::vector<Written> commitment()
    {
        newRequest(5);
        db::Dataset& l = lines(5);
        for (const qint64 cents : {Q_INT64_C(100000), Q_INT64_C(50000)}) {
            l.append();
            typeLine(l, u"423211"_s, typedA(), u"01"_s, cents);
            l.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
            l.post();
        }
        commitmentNumber = ds(requests::Kind(5).headerDataset).field(u"BrojZahteva"_s).asString();
        return {{Commitments, u"423"_s, typedA(), 3, u"01"_s, 100000},
                {Commitments, u"423"_s, typedA(), 3, u"01"_s, 50000}};
    }

    /// A journal of the subsidiary ledger dated `date` with one line on
    /// `account`: a debit of `cents`, and a credit of it on 121111 when
    /// `balanced`, entered in the journal window's datasets.
    void directLine(const QString& account, qint64 cents, const QDate& date, bool balanced = false)
    {
        db::Dataset& h = ds(u"MyFinDokum"_s);
        if (!h.active())
            h.open();
        h.insert();
        h.field(u"SifraDokumenta"_s).setValue(documentCode);
        h.field(u"Datum"_s).setValue(date);
        save(h);
        db::Dataset& l = ds(u"MyFinStavke"_s);
        if (!l.active())
            l.open();
        for (const bool debit : {true, false}) {
            if (!debit && !balanced)
                break;
            l.insert();
            l.field(u"SifraKonta"_s).setValue(debit ? account : u"121111"_s);
            l.field(debit ? u"Dug"_s : u"Potrazivanje"_s).setAsMoney(Money::fromCents(cents));
            typeCodes(l, typedA());
            l.field(u"IzF"_s).setValue(u"01"_s);
            for (const QString& f : {u"PEK"_s, u"PIF"_s})
                l.field(f).setValue(u"00"_s);
            save(l);
        }
    }

    /// A payment without a commitment, a commitment and a direct ledger line
    /// on line A in March, each of its own amount; what they add up to.
    std::vector<Written> oneOfEach(bool balancedJournal = false)
    {
        newRequest(1, QDate(2024, 3, 25));
        db::Dataset& l = lines(1);
        l.append();
        typeLine(l, u"423111"_s, typedA(), u"01"_s, 123456);
        save(l);
        std::vector<Written> out = commitment();
        directLine(u"423111"_s, 20050, QDate(2024, 3, 20), balancedJournal);
        out.push_back({Payments, u"423"_s, typedA(), 3, u"01"_s, 123456});
        out.push_back({Ledger, u"423"_s, typedA(), 3, u"01"_s, -20050});
        return out;
    }

    /// The request list's context standing on request `record` of `kind`.
    requests::ListContext listOn(int kind, qint64 record)
    {
        const requests::RequestKind& k = requests::Kind(kind);
        requests::ListContext c;
        c.podaci = &**w;
        c.kind = kind;
        c.header = &openHeader(k.headerDataset, record);
        c.lines = &ds(k.lineDataset);
        return c;
    }

    /// The commitment's list command: the commitment locked and a payment
    /// request drawing on every line of it.
    void paymentFromCommitment()
    {
        db::Dataset& h = ds(requests::Kind(5).headerDataset);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(requests::LockRequest(**w, 5, h, lines(5)));
        p.expectModal(QDialog::Accepted);
        requests::CreatePaymentFromCommitment(listOn(5, h.field(u"Record"_s).asInteger()));
        EXPECT_EQ(p.problems(), "");
    }

    // --- into a full line ---------------------------------------------------------

    /// Line A's March on `account`: the place the rows' writers move an
    /// amount into once it has nothing left.
    Place fullMarch(const QString& account = u"423"_s) const
    {
        return {"line A through March", account, lineA(), 3, {}};
    }

    /// What `place` has left, used up by a payment request on `expense`
    /// (an account of the place's) dated 25 March, as the request entry
    /// writes it.
    void useUp(const Place& place, const QString& expense, const BudgetCodes& codes)
    {
        const qint64 left = Checked(**w, place).remaining();
        if (left == 0)
            return;
        newRequest(1, QDate(2024, 3, 25));
        db::Dataset& l = lines(1);
        l.append();
        typeLine(l, expense, codes, u"01"_s, left);
        save(l);
        EXPECT_EQ(Checked(**w, place).remaining(), 0) << "the line used up";
    }

    /// Every table a budget line is kept from, as it stands.
    QString guardedState()
    {
        QStringList tables;
        for (const QString& t : GuardedTables())
            tables << u"Kor1God2024."_s + t;
        QStringList out;
        for (const auto& row : admin.query(u"checksum table "_s + tables.join(u", "_s)).rows)
            out << row[0].toString() + u'=' + row[1].toString();
        return out.join(u'\n');
    }

    /// `write` moves an amount onto `full` once a payment request has used
    /// up what it had left (on `expense`): the rows refuse it in the budget
    /// check's words (what `write` answers the program said), and every
    /// table a budget line is kept from stays as it stood.
    void expectRefusedOnAFullLine(const Place& full, const QString& expense, const std::function<QString()>& write,
                                  const std::optional<BudgetCodes>& codes = {})
    {
        SCOPED_TRACE("moved into a full line");
        useUp(full, expense, codes ? *codes : typedA());
        const QString before = guardedState();
        const QString said = write();
        EXPECT_TRUE(said.startsWith(u"Iznos je prekoracio dozvoljenu kvotu"_s)) << said.toStdString();
        EXPECT_EQ(guardedState(), before) << "nothing written";
    }

    /// `write` run once the year's subsidiary book is closed, as the closing
    /// commands close it, while the line it writes on still has room (so
    /// that nothing but the closed year stands in its way): the rows refuse
    /// it with the closed year's refusal (the program's words may put it
    /// after what it was doing), and every table a budget line is kept from
    /// stays as the closing left it. Then the closing is deleted again as
    /// its lists delete it, and the row goes on in an open year. The closing
    /// and its deletion are the closing's own writes, not the row's.
    void expectRefusedInAClosedYear(const std::function<QString()>& write)
    {
        SCOPED_TRACE("in a closed year");
        stopWatching();
        testutil::CloseSubsidiaryBook(**w, GetParam().edition);
        watchStatements();
        ASSERT_FALSE(HasFatalFailure());
        const QString before = guardedState();
        const QString said = write();
        EXPECT_TRUE(said.contains(schema::kYearClosed)) << said.toStdString();
        EXPECT_EQ(guardedState(), before) << "nothing written";
        stopWatching();
        testutil::ReopenSubsidiaryBook(**w);
        watchStatements();
    }

    /// What the program said while `act` ran, every message answered: the
    /// messages shown, or else the text of the refusal thrown at the caller.
    /// What was typed into `typed` is given up.
    static QString saidBy(const std::function<void()>& act, const std::vector<db::Dataset*>& typed = {})
    {
        ui::ScriptedPrompter p;
        for (int i = 0; i < 4; ++i)
            p.expectMessage();
        QString thrown;
        try {
            act();
        } catch (const db::Abort&) {
        } catch (const db::DbError& e) {
            thrown = e.message();
        }
        for (db::Dataset* d : typed)
            if (d->active() && d->state() != db::Dataset::State::Browse)
                d->cancel();
        QStringList shown;
        for (const ui::Prompt& prompt : p.prompts)
            shown << prompt.text;
        p.dismiss();
        return shown.isEmpty() ? thrown : shown.join(u'\n');
    }

    QString commitmentNumber;
    QString documentCode; ///< of the subsidiary journals
    QString program, activity, project; ///< the program budget's codes, as their lists numbered them
};

/// A key of a request line a clerk retypes.
enum class Key { Account, Codes, Month, Source, CommitmentLine };

const char* keyName(Key k)
{
    switch (k) {
    case Key::Account:
        return "retyped to another account";
    case Key::Codes:
        return "retyped to other codes";
    case Key::Month:
        return "moved to another month";
    case Key::Source:
        return "retyped to another source";
    case Key::CommitmentLine:
        return "retyped to another commitment line";
    }
    return "";
}

// The request entry of kinds 1, 3 and 5 (a payment without a commitment, a
// transfer, a commitment): a line entered, retyped to another key, and
// deleted. A payment's and a transfer's month is their header's payment
// date, a commitment line's its own.
TEST_P(BudgetLineWriters, RequestLinesCountWhereverTheirKeyMoves)
{
    const qint64 amount = 123456; // 1 234,56
    const struct {
        int kind;
        Part part;
        QString account, otherAccount;
    } kinds[] = {
        {1, Payments, u"423111"_s, u"425111"_s},
        {3, Transfers, u"49423111"_s, u"49425111"_s},
        {5, Commitments, u"423211"_s, u"425211"_s},
    };
    for (const auto& k : kinds) {
        for (const Key key : {Key::Account, Key::Codes, Key::Source, Key::Month}) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(k.kind) + ", " + keyName(key));
            const bool lineDated = k.kind == 5;
            newRequest(k.kind, lineDated ? QDate() : QDate(2024, 3, 25));
            db::Dataset& l = lines(k.kind);
            l.append();
            typeLine(l, k.account, typedA(), u"01"_s, amount);
            if (lineDated)
                l.field(u"DatumPlacanja"_s).setValue(u"25.03"_s);
            save(l);
            Written line{k.part, u"423"_s, typedA(), 3, u"01"_s, amount};
            expectBooks("entered", {line});

            db::Dataset& h = ds(requests::Kind(k.kind).headerDataset);
            switch (key) {
            case Key::Account:
                l.edit();
                l.field(u"EK"_s).setValue(k.otherAccount);
                save(l);
                line.account = u"425"_s;
                break;
            case Key::Codes:
                l.edit();
                typeCodes(l, typedB());
                save(l);
                line.codes = typedB();
                break;
            case Key::Source:
                l.edit();
                l.field(u"IzF"_s).setValue(u"13"_s);
                save(l);
                line.source = u"13"_s;
                break;
            case Key::Month:
                if (lineDated) {
                    l.edit();
                    l.field(u"DatumPlacanja"_s).setValue(u"25.05"_s);
                    save(l);
                } else {
                    h.edit();
                    h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 5, 25), QTime()));
                    save(h);
                }
                line.month = 5;
                break;
            case Key::CommitmentLine:
                break;
            }
            expectBooks(keyName(key), {line});
            // The line deleted, and the request with it for a moved month.
            if (key == Key::Month)
                save(h, true);
            else
                save(l, true);
            expectBooks("deleted", {});
        }
    }
    // Entered on another account, then retyped onto line A whose March has
    // nothing left.
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(k.kind));
        const qint64 record = newRequest(k.kind, k.kind == 5 ? QDate() : QDate(2024, 3, 25));
        db::Dataset& l = lines(k.kind);
        l.append();
        typeLine(l, k.otherAccount, typedA(), u"01"_s, amount);
        if (k.kind == 5)
            l.field(u"DatumPlacanja"_s).setValue(u"25.03"_s);
        save(l);
        const auto retype = [&] {
            // Back on the request, which the payment that used March up left.
            openHeader(requests::Kind(k.kind).headerDataset, record);
            lines(k.kind).first();
            return saidBy(
                [&] {
                    l.edit();
                    l.field(u"EK"_s).setValue(k.account);
                    l.post();
                },
                {&l});
        };
        expectRefusedInAClosedYear(retype);
        expectRefusedOnAFullLine(fullMarch(), u"423111"_s, retype);
    }
}

// A change of a commitment line (kind 6): the line it names counts as its
// change, whichever line, account, codes, month or source the change is
// retyped to; deleted, the commitment counts as entered.
// (A change grown past what its line has left: the row
// AChangeThatRaisesACommitmentPastTheQuotaIsRefused.)
TEST_P(BudgetLineWriters, ACommitmentChangeCountsForTheLineItNamesNow)
{
    const std::vector<Written> committed = commitment();
    const qint64 change = 80000; // line 1 of 1 000,00 becomes 800,00
    const Written second = committed[1];
    // Its program codes are those of the commitment line it names.
    for (const Key key : {Key::CommitmentLine, Key::Account, Key::Month, Key::Source}) {
        SCOPED_TRACE(keyName(key));
        newRequest(6);
        db::Dataset& l = lines(6);
        l.append();
        l.field(u"BrojZahteva"_s).setValue(commitmentNumber);
        l.field(u"PodRB"_s).setValue(u"01"_s);
        typeLine(l, u"423211"_s, typedA(), u"01"_s, change);
        l.field(u"DatumPlacanja"_s).setValue(u"20.03"_s);
        save(l);
        Written line{Changes, u"423"_s, typedA(), 3, u"01"_s, change};
        expectBooks("entered", {second, line});

        l.edit();
        std::vector<Written> now{second};
        switch (key) {
        case Key::CommitmentLine:
            l.field(u"PodRB"_s).setValue(u"02"_s);
            now = {committed[0]};
            break;
        case Key::Account:
            l.field(u"EK"_s).setValue(u"425211"_s);
            line.account = u"425"_s;
            break;
        case Key::Codes:
            break;
        case Key::Month:
            l.field(u"DatumPlacanja"_s).setValue(u"20.05"_s);
            line.month = 5;
            break;
        case Key::Source:
            l.field(u"IzF"_s).setValue(u"13"_s);
            line.source = u"13"_s;
            break;
        }
        save(l);
        now.push_back(line);
        expectBooks(keyName(key), now);
        save(l, true);
        expectBooks("deleted", committed);
    }
}

// A change of the frame: of an appropriation (kind 7), retyped to another
// source, account or codes; of a quota (kind 8), to another month, account
// or codes. The current amount follows the change line, and comes back
// when it is deleted.
TEST_P(BudgetLineWriters, AChangeOfTheFrameCountsWhereItsLineNamesNow)
{
    const qint64 plus = 500000; // 5 000,00
    for (const int kind : {7, 8}) {
        const bool quota = kind == 8;
        const Key keys[] = {quota ? Key::Month : Key::Source, Key::Account, Key::Codes};
        for (const Key key : keys) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(kind) + ", " + keyName(key));
            newRequest(kind);
            db::Dataset& l = lines(kind);
            l.append();
            l.field(u"DK"_s).setValue(u"12345"_s);
            typeCodes(l, typedA());
            // A quota's change names its account followed by "0".
            l.field(u"EK"_s).setValue(quota ? u"4230"_s : u"423"_s);
            l.field(u"IzF"_s).setValue(u"01"_s);
            if (quota)
                l.field(u"Mesec"_s).setValue(u"03"_s);
            l.field(u"plus"_s).setAsMoney(Money::fromCents(plus));
            save(l);
            // A quota's change counts for its month, an appropriation's for
            // its source.
            Written line{Budget, u"423"_s, typedA(), quota ? 3 : 0, quota ? QString() : u"01"_s, plus};
            expectBooks("entered", {line});
            l.edit();
            switch (key) {
            case Key::Month:
                l.field(u"Mesec"_s).setValue(u"05"_s);
                line.month = 5;
                break;
            case Key::Source:
                l.field(u"IzF"_s).setValue(u"13"_s);
                line.source = u"13"_s;
                break;
            case Key::Account:
                l.field(u"EK"_s).setValue(quota ? u"4250"_s : u"425"_s);
                line.account = u"425"_s;
                break;
            case Key::Codes:
                typeCodes(l, typedB());
                line.codes = typedB();
                break;
            case Key::CommitmentLine:
                break;
            }
            save(l);
            expectBooks(keyName(key), {line});
            save(l, true);
            expectBooks("deleted", {});
        }
    }
    // A quota's change that gives March more, March used up with it, then
    // moved to May: March would be left below what it has used.
    newRequest(8);
    db::Dataset& l = lines(8);
    l.append();
    l.field(u"DK"_s).setValue(u"12345"_s);
    typeCodes(l, typedA());
    l.field(u"EK"_s).setValue(u"4230"_s);
    l.field(u"IzF"_s).setValue(u"01"_s);
    l.field(u"Mesec"_s).setValue(u"03"_s);
    l.field(u"plus"_s).setAsMoney(Money::fromCents(plus));
    save(l);
    const auto moveToMay = [&] {
        return saidBy(
            [&] {
                l.edit();
                l.field(u"Mesec"_s).setValue(u"05"_s);
                l.post();
            },
            {&l});
    };
    expectRefusedInAClosedYear(moveToMay);
    expectRefusedOnAFullLine(fullMarch(), u"423111"_s, moveToMay);
}

// A payment's month is its header's payment date. Moved into a month whose
// quota is used up, the header's save is refused with the check's message
// for the line's amount there, and the request stays in its month; moved
// into a month with room, it is saved and counts there.
TEST_P(BudgetLineWriters, AHeaderDateMovedIntoAFullMonthIsRefused)
{
    const qint64 moved = 1000000; // 10 000,00
    newRequest(1, QDate(2024, 1, 10));
    db::Dataset& l = lines(1);
    l.append();
    typeLine(l, u"423111"_s, typedA(), u"01"_s, kMonthlyQuota);
    save(l);
    const qint64 record = newRequest(1, QDate(2024, 3, 10));
    l.append();
    typeLine(l, u"423111"_s, typedA(), u"01"_s, moved);
    save(l);
    std::vector<Written> written{{Payments, u"423"_s, typedA(), 1, u"01"_s, kMonthlyQuota},
                                {Payments, u"423"_s, typedA(), 3, u"01"_s, moved}};
    const Place january{"line A through January", u"423"_s, lineA(), 1, {}};
    expectBooks("January used up", written, {january});
    const QString said = CheckMessage(**w, january, Money::fromCents(moved));

    db::Dataset& h = ds(requests::Kind(1).headerDataset);
    h.edit();
    h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 1, 20), QTime()));
    expectRefused(h, said);
    EXPECT_EQ(value(u"select DatumIsplate from Kor1God2024.priloggla1 where Record="_s + db::sql::integer(record))
                  .toDate(),
              QDate(2024, 3, 10));
    expectBooks("moved into January", written, {january});

    openHeader(requests::Kind(1).headerDataset, record);
    h.edit();
    h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 2, 20), QTime()));
    save(h);
    written[1].month = 2;
    expectBooks("moved into February", written, {january});
}

// "Klon" of a commitment weighs its lines in the month they are due, not in
// its header's month: a clone that would overdraw March is refused with the
// check's message before anything is written, and one that takes what
// March has left is made.
TEST_P(BudgetLineWriters, ACloneIsWeighedInTheMonthItsLinesAreDue)
{
    testutil::widgetApp();
    // Through March 300 000,00; through December (the headers' month) 500 000,00.
    const qint64 large = 20000000, small = 5000000; // 200 000,00 and 50 000,00
    std::vector<Written> written;
    std::vector<qint64> commitments;
    for (const qint64 cents : {large, small}) {
        commitments.push_back(newRequest(5, QDate(2024, 12, 20)));
        db::Dataset& l = lines(5);
        l.append();
        typeLine(l, u"423211"_s, typedA(), u"01"_s, cents);
        l.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
        save(l);
        written.push_back({Commitments, u"423"_s, typedA(), 3, u"01"_s, cents});
    }
    expectBooks("March with 50 000,00 left", written);
    const Place march{"line A through March", u"423"_s, lineA(), 3, {}};
    const QString said = CheckMessage(**w, march, Money::fromCents(large));
    const QString last = u"select max(Record) from Kor1God2024.priloggla5"_s;
    const qint64 before = value(last).toLongLong();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::CloneRequest(listOn(5, commitments[0]));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts.back().text, said);
    }
    EXPECT_EQ(value(last).toLongLong(), before) << "nothing cloned";
    expectBooks("the large one's clone refused", written);
    {
        ui::ScriptedPrompter p;
        requests::CloneRequest(listOn(5, commitments[1]));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_GT(value(last).toLongLong(), before) << "the small one cloned";
    written.push_back(written[1]);
    expectBooks("the small one cloned", written);
}

// A change of a commitment line, entered in the change line's dataset, uses
// what it adds to the commitment line it replaces: one cent past what
// March has left, it is refused and nothing is written; exactly what is
// left, it is saved.
TEST_P(BudgetLineWriters, AChangeThatRaisesACommitmentPastTheQuotaIsRefused)
{
    // A payment of 279 500,00 and the commitment's lines of 1 000,00 and
    // 500,00 leave 20 000,00 of March's 300 000,00, which line 1 may grow
    // to.
    const qint64 paid = 27950000;
    newRequest(1, QDate(2024, 3, 25));
    db::Dataset& p1 = lines(1);
    p1.append();
    typeLine(p1, u"423111"_s, typedA(), u"01"_s, paid);
    save(p1);
    std::vector<Written> written = commitment();
    written.push_back({Payments, u"423"_s, typedA(), 3, u"01"_s, paid});
    expectBooks("March with 20 000,00 left", written);

    const qint64 allowed = 2000000;
    newRequest(6);
    db::Dataset& l = lines(6);
    for (const qint64 cents : {allowed + 1, allowed}) {
        l.append();
        l.field(u"BrojZahteva"_s).setValue(commitmentNumber);
        l.field(u"PodRB"_s).setValue(u"01"_s);
        typeLine(l, u"423211"_s, typedA(), u"01"_s, cents);
        l.field(u"DatumPlacanja"_s).setValue(u"20.03"_s);
        if (cents == allowed) {
            save(l);
            break;
        }
        const QString text = expectRefused(l, {});
        Five said;
        said.cents[Budget] = 3 * kMonthlyQuota;
        said.cents[Payments] = paid;
        said.cents[Commitments] = 50000; // line 2; line 1 is what the change replaces
        EXPECT_EQ(ReadFive(text), said) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Iznos ove stavke [20.000,01]."_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Proracunata kvota [-0,01]"_s)) << text.toStdString();
        EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke6"_s).toInt(), 0) << "nothing written";
        expectBooks("one cent too many refused", written);
    }
    written.erase(written.begin());
    written.push_back({Changes, u"423"_s, typedA(), 3, u"01"_s, allowed});
    expectBooks("grown to what was left", written);
}

// A payment of a commitment line (kind 2) draws on the commitment, not on
// the budget line: the commitment counts as entered whichever line the
// payment draws on, and the drawn amounts equal their count. (It puts no
// amount on a budget line, full or not.)
TEST_P(BudgetLineWriters, APaymentOfACommitmentDrawsOnItsLineAndNotOnTheBudget)
{
    const std::vector<Written> committed = commitment();
    newRequest(2, QDate(2024, 3, 28));
    db::Dataset& l = lines(2);
    l.append();
    l.field(u"BrojZahteva"_s).setValue(commitmentNumber);
    l.field(u"PodRB"_s).setValue(u"01"_s);
    typeLine(l, u"423211"_s, typedA(), u"01"_s, 40000);
    save(l);
    expectBooks("entered", committed);
    l.edit();
    l.field(u"PodRB"_s).setValue(u"02"_s);
    save(l);
    expectBooks(keyName(Key::CommitmentLine), committed);
    save(l, true);
    expectBooks("deleted", committed);
}

// A direct line of the subsidiary ledger, entered in the journal window's
// datasets: it spends on its budget line (a credit gives back), wherever
// its account, codes, source or journal date move it, until it is deleted.
TEST_P(BudgetLineWriters, ADirectLedgerLineSpendsOnTheLineItIsBookedOn)
{
    const qint64 amount = 123456;
    for (const Key key : {Key::Account, Key::Codes, Key::Source, Key::Month}) {
        SCOPED_TRACE(keyName(key));
        db::Dataset& h = ds(u"MyFinDokum"_s);
        if (!h.active())
            h.open();
        h.insert();
        h.field(u"SifraDokumenta"_s).setValue(documentCode);
        h.field(u"Datum"_s).setValue(QDate(2024, 3, 20));
        save(h);
        db::Dataset& l = ds(u"MyFinStavke"_s);
        if (!l.active())
            l.open();
        l.insert();
        l.field(u"SifraKonta"_s).setValue(u"423111"_s);
        l.field(u"Dug"_s).setAsMoney(Money::fromCents(amount));
        typeCodes(l, typedA());
        l.field(u"IzF"_s).setValue(u"01"_s);
        for (const QString& f : {u"PEK"_s, u"PIF"_s})
            l.field(f).setValue(u"00"_s);
        save(l);
        // The ledger's part is what it gives back: a debit spends.
        Written line{Ledger, u"423"_s, typedA(), 3, u"01"_s, -amount};
        expectBooks("entered", {line});
        switch (key) {
        case Key::Account:
            l.edit();
            l.field(u"SifraKonta"_s).setValue(u"425112"_s);
            save(l);
            line.account = u"425"_s;
            break;
        case Key::Codes:
            l.edit();
            typeCodes(l, typedB());
            save(l);
            line.codes = typedB();
            break;
        case Key::Source:
            l.edit();
            l.field(u"IzF"_s).setValue(u"13"_s);
            save(l);
            line.source = u"13"_s;
            break;
        case Key::Month:
            h.edit();
            h.field(u"Datum"_s).setValue(QDate(2024, 5, 20));
            save(h);
            line.month = 5;
            break;
        case Key::CommitmentLine:
            break;
        }
        expectBooks(keyName(key), {line});
        save(l, true);
        expectBooks("deleted", {});
    }
    // Through the journals' lines-only view, onto line A whose March has
    // nothing left: a line retyped to its account, a journal of May's
    // moved into March.
    const auto lastJournal = [this] { return value(u"select max(Record) from Kor1God2024.finglava"_s); };
    db::Dataset& journals = ds(u"QFinGla"_s);
    db::Dataset& journalLines = ds(u"QFinStavke"_s);
    const auto showJournal = [&](const QVariant& record) {
        if (!journals.active())
            journals.open();
        journals.refresh();
        ASSERT_TRUE(journals.locate(u"Record"_s, record));
        ledger::ShowLinesOfCurrentJournal(**w);
        ASSERT_FALSE(journalLines.isEmpty());
    };
    directLine(u"425112"_s, amount, QDate(2024, 3, 20));
    showJournal(lastJournal());
    // There the line's amount is changed as in the journal's own lines.
    journalLines.edit();
    journalLines.field(u"Dug"_s).setAsMoney(Money::fromCents(2 * amount));
    save(journalLines);
    EXPECT_EQ(Checked(**w, fullMarch(u"425"_s)).cents[Ledger], -2 * amount);
    const auto retype = [&] {
        return saidBy(
            [&] {
                journalLines.edit();
                journalLines.field(u"SifraKonta"_s).setValue(u"423111"_s);
                journalLines.post();
            },
            {&journalLines});
    };
    expectRefusedInAClosedYear(retype);
    expectRefusedOnAFullLine(fullMarch(), u"423111"_s, retype);
    directLine(u"423111"_s, amount, QDate(2024, 5, 20));
    showJournal(lastJournal());
    const auto redate = [&] {
        return saidBy(
            [&] {
                journals.edit();
                journals.field(u"Datum"_s).setValue(QDate(2024, 3, 20));
                journals.post();
            },
            {&journals});
    };
    expectRefusedInAClosedYear(redate);
    expectRefusedOnAFullLine(fullMarch(), u"423111"_s, redate);
}

// The request list's commands: a payment's clone (which the budget checks
// as a payment of its own) and a commitment's payment request (which draws
// on the commitment and leaves the budget line as it was); each deleted
// again through the header dataset.
TEST_P(BudgetLineWriters, TheListCommandsWriteWhatTheirRequestsCount)
{
    testutil::widgetApp();
    const qint64 amount = 123456;
    const qint64 payment = newRequest(1, QDate(2024, 3, 25));
    db::Dataset& l = lines(1);
    l.append();
    typeLine(l, u"423111"_s, typedA(), u"01"_s, amount);
    save(l);
    const Written paid{Payments, u"423"_s, typedA(), 3, u"01"_s, amount};
    {
        ui::ScriptedPrompter p;
        requests::CloneRequest(listOn(1, payment));
        EXPECT_EQ(p.problems(), "");
    }
    const qint64 clone = value(u"select max(Record) from Kor1God2024.priloggla1"_s).toLongLong();
    ASSERT_NE(clone, payment);
    expectBooks("a payment cloned", {paid, paid});
    openHeader(requests::Kind(1).headerDataset, clone);
    save(ds(requests::Kind(1).headerDataset), true);
    expectBooks("the clone deleted", {paid});

    const std::vector<Written> committed = commitment();
    paymentFromCommitment();
    std::vector<Written> all = committed;
    all.push_back(paid);
    expectBooks("a commitment's payment request made", all);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 2) << "both lines drawn on";
    const qint64 drawing = value(u"select max(Record) from Kor1God2024.priloggla"_s).toLongLong();
    openHeader(requests::Kind(2).headerDataset, drawing);
    save(ds(requests::Kind(2).headerDataset), true);
    expectBooks("the payment request deleted", all);
    // The payment cloned once March has nothing left.
    const auto cloned = [&] { return saidBy([&] { requests::CloneRequest(listOn(1, payment)); }); };
    expectRefusedInAClosedYear(cloned);
    expectRefusedOnAFullLine(fullMarch(), u"423111"_s, cloned);
}

// The commitment list's Delete: refused while a payment request draws on
// the commitment, so the commitment keeps counting; its payment request
// deleted by the list's command, the commitment goes and its line is free.
// (It only takes amounts away.)
TEST_P(BudgetLineWriters, TheCommitmentListDeletesACommitmentOnlyOnceNothingDrawsOnIt)
{
    testutil::widgetApp();
    w->session.IsAdministrator = true;
    requests::TZahteviTempDM::create(**w, GetParam().edition);
    shell::TGlavnaF window(*policy, w->session, *settings);
    window.setPodaci(w->podaci.get());
    const std::vector<Written> committed = commitment();
    paymentFromCommitment();
    const auto deleteIn = [&](const QString& caption, const QString& said) {
        SCOPED_TRACE(caption.toStdString());
        requests::TPregledF* list = requests::OpenRequestList(**w, window, caption, false);
        ASSERT_NE(list, nullptr);
        list->Refresh->trigger();
        ui::ScriptedPrompter p;
        // Refused, it only says so; else it asks first.
        if (said.isEmpty())
            p.expectMessage(ui::Button::Yes);
        else
            p.expectMessage();
        list->Del->trigger();
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_EQ(p.prompts[0].text.left(said.size()), said);
        window.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const QString commitments = u"Tabelarni pregled - zahtev za preuzimanje obaveze"_s;
    deleteIn(commitments, u"Na osnovu ove obaveze je kreiran zahtev za plaćanje. Prvo obrišite zahtev za plaćanje pa "
                          u"tek onda obavezu."_s);
    expectBooks("the commitment's delete refused", committed);
    {
        // The commitment list's own command takes its payment request away.
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        requests::DeletePaymentOfCommitment(
            listOn(5, value(u"select Record from Kor1God2024.priloggla5"_s).toLongLong()));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 0) << "the payment request deleted";
    expectBooks("the payment request deleted", committed);
    deleteIn(commitments, {});
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.priloggla5"_s).toInt(), 0) << "the commitment deleted";
    expectBooks("the commitment deleted", {});
}

// A commitment line a payment draws on, written through the request
// entry's datasets: lowered below what is drawn, retyped to another account
// or codes, deleted, or deleted with its commitment's header, each is
// refused by the rows with the program's words and writes nothing; the
// payment still draws on the line as it was. Then the year's subsidiary
// book closed: a new payment request and a new journal line are refused.
// (Its writers lower or take away; what they would add is the other rows'.)
TEST_P(BudgetLineWriters, WhatNoWriterMayLeaveIsRefusedAndWritesNothing)
{
    const QString exceeded = u"Prekoracili ste iznos obaveze.\r\nIspravite stavku <Iznos>."_s;
    const QString paid = u"Na osnovu ove obaveze je kreiran zahtev za plaćanje. Prvo obrišite zahtev za plaćanje pa "
                         u"tek onda obavezu."_s;
    const QString closed = u"Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana."_s;
    // What the program said of `write`, which the rows refuse; what was
    // typed into `typed` is given up.
    const auto refused = [](const std::function<void()>& write, const std::vector<db::Dataset*>& typed) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        bool aborted = false;
        try {
            write();
        } catch (const db::Abort&) {
            aborted = true;
        }
        for (db::Dataset* d : typed)
            if (d->active() && d->state() != db::Dataset::State::Browse)
                d->cancel();
        EXPECT_TRUE(aborted) << "written";
        EXPECT_EQ(p.prompts.size(), 1u) << p.problems();
        const QString said = p.prompts.empty() ? QString() : p.prompts.back().text;
        p.dismiss();
        return said;
    };
    const std::vector<Written> committed = commitment();
    const qint64 commitmentRecord = value(u"select Record from Kor1God2024.priloggla5"_s).toLongLong();
    newRequest(2, QDate(2024, 3, 28));
    db::Dataset& drawing = lines(2);
    drawing.append();
    drawing.field(u"BrojZahteva"_s).setValue(commitmentNumber);
    drawing.field(u"PodRB"_s).setValue(u"01"_s);
    typeLine(drawing, u"423211"_s, typedA(), u"01"_s, 40000);
    save(drawing);
    const auto commitmentRows = [&] {
        return value(u"select group_concat(concat_ws('|', s.RedniBroj, s.EK, s.strProgram_Sifra, s.PASifra, s.SP, "
                     "s.Iznos) order by s.RedniBroj) from Kor1God2024.prilogstavke5 s"_s)
            .toString();
    };
    const QString before = commitmentRows();

    const struct {
        const char* step;
        std::function<void(db::Dataset&)> change; ///< empty: the line deleted
        bool header;                              ///< the commitment's header deleted
        QString refusal;
    } steps[] = {
        {"lowered below what is drawn", [](db::Dataset& l) { l.field(u"Iznos"_s).setAsMoney(Money::fromCents(30000)); },
         false, exceeded},
        {"retyped to another account", [](db::Dataset& l) { l.field(u"EK"_s).setValue(u"425211"_s); }, false, paid},
        {"retyped to other codes", [this](db::Dataset& l) { typeCodes(l, typedB()); }, false, paid},
        {"deleted", {}, false, paid},
        {"deleted with its commitment", {}, true, paid},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        db::Dataset& h = openHeader(requests::Kind(5).headerDataset, commitmentRecord);
        db::Dataset& l = lines(5);
        l.refresh();
        ASSERT_TRUE(l.locate(u"RedniBroj"_s, 1));
        EXPECT_EQ(refused(
                      [&] {
                          if (step.header) {
                              h.remove();
                          } else if (step.change) {
                              l.edit();
                              step.change(l);
                              l.post();
                          } else {
                              l.remove();
                          }
                      },
                      {&l}),
                  step.refusal);
        EXPECT_EQ(commitmentRows(), before) << "nothing written";
        expectBooks(step.step, committed);
    }
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke where PodRB='01'"_s).toInt(), 1)
        << "the payment still draws on the line";

    testutil::CloseSubsidiaryBook(**w, GetParam().edition);
    ASSERT_FALSE(HasFatalFailure());
    const qint64 payments = value(u"select count(*) from Kor1God2024.priloggla1"_s).toLongLong();
    const qint64 ledgerLines = value(u"select count(*) from Kor1God2024.finstavke"_s).toLongLong();
    db::Dataset& payment = ds(requests::Kind(1).headerDataset);
    if (!payment.active())
        payment.open();
    EXPECT_EQ(refused(
                  [&] {
                      payment.append();
                      payment.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 25), QTime()));
                      payment.post();
                  },
                  {&payment}),
              closed)
        << "a payment request in the closed year";
    db::Dataset& journal = ds(u"MyFinDokum"_s);
    db::Dataset& journalLines = ds(u"MyFinStavke"_s);
    if (!journal.active())
        journal.open();
    EXPECT_EQ(refused(
                  [&] {
                      journal.insert();
                      journal.field(u"SifraDokumenta"_s).setValue(documentCode);
                      journal.field(u"Datum"_s).setValue(QDate(2024, 3, 20));
                      journal.post();
                      if (!journalLines.active())
                          journalLines.open();
                      journalLines.insert();
                      journalLines.field(u"SifraKonta"_s).setValue(u"423111"_s);
                      journalLines.field(u"Dug"_s).setAsMoney(Money::fromCents(20050));
                      typeCodes(journalLines, typedA());
                      journalLines.field(u"IzF"_s).setValue(u"01"_s);
                      journalLines.post();
                  },
                  {&journal, &journalLines}),
              closed)
        << "a journal line in the closed year";
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.priloggla1"_s).toLongLong(), payments);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.finstavke"_s).toLongLong(), ledgerLines);
    expectBooks("the year closed", committed);
}

// The administrator's repairs of earlier versions' postings fill only codes
// left empty and mark only per-diem lines left unmarked: on what the
// program writes now they move no amount of any budget line (and so none
// onto a full one).
TEST_P(BudgetLineWriters, TheRepairsLeaveTheLinesTheProgramWroteWhereTheyAre)
{
    const std::vector<Written> written = oneOfEach(true);
    w->session.IsAdministrator = true;
    admin::Repairs repairs(**w);
    for (const auto& [name, repair] :
         {std::pair{"classifications", &admin::Repairs::FillEmptyClassifications},
          std::pair{"per-diem postings", &admin::Repairs::MarkPerDiemPostings},
          std::pair{"foreign pay postings", &admin::Repairs::FillForeignPayPostings}}) {
        SCOPED_TRACE(name);
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE((repairs.*repair)());
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Operacija uspešno okončana."_s);
    }
    expectBooks("repaired", written);
}

// A payment request locked, its line's accounts assigned from the pairing
// and revenue code lists, and posted into the subsidiary ledger: the
// order's lines pay the request, so the line counts the request once and
// the ledger nothing of it; the posting undone, the request counts as
// before. (The posting spends what the request counted: it adds nothing.)
TEST_P(BudgetLineWriters, ARequestPostedIntoTheLedgerCountsOnceAsTheRequest)
{
    // The pairing of the line's account and the revenue of its source, as
    // their code lists' windows enter them.
    for (const auto& [master, key, value, detail, account] :
         {std::tuple{u"MyKonta"_s, u"Konto"_s, u"423111"_s, u"MyKontaZatv"_s, u"252111"_s},
          std::tuple{u"MyIzvoriFinan"_s, u"Sifra"_s, u"01"_s, u"MyKontoPrihod"_s, u"791111"_s}}) {
        db::Dataset& m = ds(master);
        if (!m.active())
            m.open();
        ASSERT_TRUE(m.locate(key, value)) << value.toStdString();
        db::Dataset& d = ds(detail);
        if (!d.active())
            d.open();
        d.append();
        d.field(u"Konto"_s).setValue(account);
        save(d);
    }
    const qint64 record = newRequest(1, QDate(2024, 3, 25));
    db::Dataset& l = lines(1);
    l.append();
    typeLine(l, u"423111"_s, typedA(), u"01"_s, 123456);
    save(l);
    const Written paid{Payments, u"423"_s, typedA(), 3, u"01"_s, 123456};
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(requests::LockRequest(**w, 1, ds(requests::Kind(1).headerDataset), l));
        EXPECT_EQ(p.problems(), "");
    }
    const std::optional<requests::AssignedLine> line =
        requests::ReadAssignedLine(**w, 1, record, l.field(u"Record"_s).asInteger());
    ASSERT_TRUE(line);
    {
        requests::LineAssignment a(**w, *line);
        ui::ScriptedPrompter p;
        a.load();
        a.choosePairing1();
        a.chooseRevenue1();
        p.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(a.confirm(true));
        EXPECT_EQ(p.problems(), "");
    }
    const requests::OrderChoice order{QDate(2024, 3, 25), documentCode, std::nullopt};
    {
        ui::ScriptedPrompter p;
        requests::PostRequest(
            **w, 1, record,
            [&](const requests::RequestForPosting& r) {
                return std::vector<requests::OrderPlan>{requests::CashPrincipleOrder(r, order)};
            },
            order.date);
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_GT(value(u"select count(*) from Kor1God2024.finstavke where SifraKonta='423111'"_s).toInt(), 0)
        << "the order spends on the request's account";
    expectBooks("posted", {paid});
    {
        // The order's line changed by hand in the journal's lines: refused
        // by the rows, it keeps what the posting wrote.
        db::Dataset& h = ds(u"MyFinDokum"_s);
        if (!h.active())
            h.open();
        h.refresh();
        ASSERT_TRUE(h.locate(u"Record"_s,
                             value(u"select RecGla from Kor1God2024.finstavke where SifraKonta='423111'"_s)));
        db::Dataset& posted = ds(u"MyFinStavke"_s);
        if (!posted.active())
            posted.open();
        posted.refresh();
        ASSERT_TRUE(posted.locate(u"SifraKonta"_s, u"423111"_s));
        ui::ScriptedPrompter p;
        p.expectMessage();
        posted.edit();
        posted.field(u"Dug"_s).setAsMoney(Money::fromCents(100));
        EXPECT_THROW(posted.post(), db::Abort);
        if (posted.state() != db::Dataset::State::Browse)
            posted.cancel();
        ASSERT_EQ(p.prompts.size(), 1u) << p.problems();
        EXPECT_EQ(p.prompts[0].text, u"Ova stavka je generisana iz zahteva.\r\nOperacija otkazana"_s);
        EXPECT_EQ(value(u"select round(sum(Dug) * 100) from Kor1God2024.finstavke where SifraKonta='423111'"_s)
                      .toLongLong(),
                  123456);
    }
    expectBooks("a posted line changed by hand", {paid});
    EXPECT_EQ(requests::UndoRequestPosting(**w, 1, record), requests::UndoOutcome::Done);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.finstavke"_s).toInt(), 0) << "the order deleted";
    expectBooks("the posting undone", {paid});
}

// A batch of collective payment requests from a configuration line
// entered in its window's dataset: its commitment counts on the line the
// configuration names, its payment request draws on the commitment and
// its orders pay them both; the batch deleted, the line is free.
TEST_P(BudgetLineWriters, ACollectiveBatchCountsItsCommitmentOnceUntilItIsDeleted)
{
    const BudgetCodes a = typedA();
    const QString recipient = testutil::AddCodeListRow(**w, u"MyImeFirme"_s,
                                                       {{u"Naziv"_s, u"Papirnica d.o.o."_s},
                                                        {u"PIB"_s, u"101234567"_s},
                                                        {u"ZiroRacun"_s, u"160-0000000012345-67"_s}});
    const QString paymentCode = testutil::AddCodeListRow(**w, u"MyGlKnjDok"_s, {{u"Naziv"_s, u"Placanja"_s}});
    treasury::CreateCollectiveDatasets(**w);
    db::Dataset& config = ds(u"tabZPZbirni_Konfig"_s);
    config.open();
    config.append();
    for (const auto& [field, value] :
         {std::pair{u"intRB"_s, u"1"_s}, std::pair{u"strPrimalac_Sifra"_s, recipient},
          std::pair{u"curIznos"_s, u"1234,56"_s}, std::pair{u"strEK_Sifra"_s, u"423211"_s},
          std::pair{u"strFK_Sifra"_s, a.fk}, std::pair{u"strIzF_Sifra"_s, u"01"_s}, std::pair{u"strModel"_s, u"97"_s},
          std::pair{u"strPozivNaBroj"_s, u"11-22"_s}, std::pair{u"strBrDok"_s, u"R-1"_s},
          std::pair{u"strPIF_Sifra"_s, u"00"_s}, std::pair{u"strPEK_Sifra"_s, u"00"_s},
          std::pair{u"strSP_Sifra"_s, a.project}, std::pair{u"strVrstaDok_Sifra"_s, u"01"_s},
          std::pair{u"strSifPl_Sifra"_s, u"253"_s}, std::pair{u"strIK_Sifra"_s, u"00001"_s},
          std::pair{u"strSvrha"_s, u"Usluge"_s}, std::pair{u"strProgram_Sifra"_s, a.program},
          std::pair{u"PASifra"_s, a.activity}, std::pair{u"EK2"_s, u"252111"_s}})
        config.field(field).setAsString(value);
    save(config);
    treasury::CollectiveParams params;
    params.commitmentDate = params.commitmentOrderDate = QDate(2024, 3, 5);
    params.paymentDate = params.paymentOrderDate = QDate(2024, 3, 20);
    params.certifies = u"001"_s;
    params.approves = u"002"_s;
    params.commitmentCode = documentCode;
    params.paymentCode = paymentCode;
    treasury::CollectiveBatch batch;
    {
        ui::ScriptedPrompter p;
        batch = treasury::GenerateCollectiveBatch(**w, params, {config.field(u"Record"_s).asInteger()}, !standard());
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(batch.pairs, 1);
    expectBooks("generated", {{Commitments, u"423"_s, a, 3, u"01"_s, 123456}});
    {
        ui::ScriptedPrompter p;
        treasury::DeleteCollectiveBatch(**w, batch.header);
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("deleted", {});
    const auto generate = [&] {
        return saidBy([&] {
            treasury::GenerateCollectiveBatch(**w, params, {config.field(u"Record"_s).asInteger()}, !standard());
        });
    };
    expectRefusedInAClosedYear(generate);
    expectRefusedOnAFullLine(fullMarch(), u"423111"_s, generate);
}

// A payroll calculation posted into the subsidiary ledger spends its
// class-4 lines on the budget line the posting names, and its undo gives
// them back.
TEST_P(BudgetLineWriters, APayrollPostingSpendsItsClassFourLinesOnTheLineItNames)
{
    const payroll::PayrollKind& kind = payroll::PayrollKinds().front();
    payroll::CreatePayrollDatasets(**w);
    const qint64 record = payroll::NewCalculation(**w, kind, QDate(2024, 3, 5));
    db::Dataset& header = *payroll::HeaderDataset(**w, kind);
    db::Dataset& lines = *payroll::LinesDataset(**w, kind);
    (*w)->RefreshIfChanged(header, kind.filter());
    (*w)->RefreshIfChanged(lines);
    ASSERT_TRUE(header.locate(u"Record"_s, record));
    // What the calculation spends and the liability it owes.
    for (const auto& [account, type] : {std::pair{u"423111"_s, u"BRUTOZARADA"_s}, std::pair{u"231111"_s,
                                                                                          u"NETOZARADA"_s}}) {
        lines.append();
        lines.field(u"EK"_s).setValue(account);
        lines.field(u"vrsta"_s).setValue(type);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(150000));
        save(lines);
    }
    payroll::PayrollPostingChoice choice;
    choice.date = QDate(2024, 3, 10);
    choice.code = documentCode;
    choice.directUser = u"12345"_s;
    choice.indirectUser = u"00001"_s;
    choice.source = u"01"_s;
    choice.subSource = u"00"_s;
    choice.subAccount = u"00"_s;
    choice.codes = typedA();
    {
        ui::ScriptedPrompter p;
        EXPECT_GT(payroll::PostCalculation(**w, kind, record, choice), 0);
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("posted", {{Ledger, u"423"_s, typedA(), 3, u"01"_s, -150000}});
    {
        ui::ScriptedPrompter p;
        payroll::UnpostCalculation(**w, kind, record);
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("the posting undone", {});
    const auto post = [&] { return saidBy([&] { payroll::PostCalculation(**w, kind, record, choice); }); };
    expectRefusedInAClosedYear(post);
    expectRefusedOnAFullLine(fullMarch(), u"423111"_s, post);
}

// "Preknjiži" moves every line of an account to its new account, and
// "Obriši preknjiživanje" gives each back: the amounts move with them.
TEST_P(BudgetLineWriters, RepostingMovesTheLinesAmountsAndItsUndoGivesThemBack)
{
    std::vector<Written> written = oneOfEach();
    budget::CreateRepostingDataset(**w);
    db::Dataset& pairs = *(*w)->dataset(u"tabPreknjizavanje"_s);
    pairs.open();
    for (const auto& [from, to] : {std::pair{u"423111"_s, u"425112"_s}, std::pair{u"423211"_s, u"425211"_s}}) {
        pairs.append();
        pairs.field(u"strKontoStari"_s).setAsString(from);
        pairs.field(u"strKontoNovi"_s).setAsString(to);
        pairs.post();
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(budget::Repost(**w));
        EXPECT_EQ(p.problems(), "");
    }
    std::vector<Written> moved = written;
    for (Written& x : moved)
        x.account = u"425"_s;
    expectBooks("re-posted", moved);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_TRUE(budget::UndoRepost(**w));
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("re-posting undone", written);
    // Once the new account's March has nothing left.
    const auto repost = [&] { return saidBy([&] { budget::Repost(**w); }); };
    expectRefusedInAClosedYear(repost);
    expectRefusedOnAFullLine(fullMarch(u"425"_s), u"425112"_s, repost);
}

// The year's closing journals close what the year spent; they are no
// spending of any budget line, and every line counts as before (so none
// lands on a full one).
TEST_P(BudgetLineWriters, TheYearsClosingLeavesEveryBudgetLineAsItWas)
{
    const std::vector<Written> written = oneOfEach(true);
    const QDate december(2024, 12, 31);
    const ledger::ClosingContext closing{**w, GetParam().edition, [december](bool) {
                                             return std::optional<ledger::ClosingDate>(
                                                 ledger::ClosingDate{december, true});
                                         }};
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes); // one payment of the year is not posted: closed all the same
        ASSERT_TRUE(ledger::CloseYearClasses4578(closing, u"Pomocna"_s));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_GT(value(u"select count(*) from Kor1God2024.finglava where VrstaDod='fin zatv'"_s).toInt(), 0)
        << "the closing journal is written";
    expectBooks("the year closed", written);
}

// The opening balance's import, in its client and its plain variant: a
// commitment the Treasury has paid already counts on the line its row
// names (field 6 an activity or a project); the plain import, which wipes
// the year's requests first (the client's never wipes), leaves only its own.
// (What the Treasury has paid is recorded on a full line too: the row
// AnOpeningImportPastTheQuotaIsRecordedAsPaid.)
TEST_P(BudgetLineWriters, TheOpeningBalanceImportCountsItsCommitmentsOnTheirLines)
{
    const BudgetCodes a = typedA();
    const QString xml = u"<D><LIST_G_DUE_DATE><G_DUE_DATE><DUE_DATE>15.03.2024</DUE_DATE><ROW><N>Dobavljac</N>"
                        "<X>x</X><Y>y</Y><A>160-1-11</A><P>%1</P><S>%2</S><F>%3</F><I>01</I><E>423211</E>"
                        "<V>1234,56</V></ROW></G_DUE_DATE></LIST_G_DUE_DATE></D>"_s
                            .arg(a.program, a.activity.isEmpty() ? a.project : a.activity, a.fk);
    QString error;
    const auto groups = statements::ReadOpeningBalanceXml(xml.toUtf8(), &error);
    ASSERT_TRUE(groups) << error.toStdString();
    using V = statements::OpeningBalanceOptions::Variant;
    for (const V variant : {V::Client, V::Plain}) {
        SCOPED_TRACE(variant == V::Plain ? "plain" : "client");
        statements::OpeningBalanceOptions options;
        options.variant = variant;
        options.wipeAll = true;
        {
            db::Transaction unit((*w)->budzet);
            statements::WriteOpeningBalance((*w)->budzet, *groups, options,
                                            {u"12345"_s, u"7"_s, 2024, GetParam().edition});
            unit.commit();
        }
        // The standard edition's plain variant carries no codes but the
        // FK: its line is the account and the FK all the same.
        expectBooks("imported", {{Commitments, u"423"_s, a, 3, u"01"_s, 123456}});
    }
}

// Restitution: the claims imported from the restitution program's
// workbook, exported to the Treasury and their advances posted; the
// posting spends on the line its configuration names, an activity or a
// project.
TEST_P(BudgetLineWriters, RestitutionSpendsOnTheLineItsConfigurationNames)
{
    const BudgetCodes a = typedA();
    treasury::CreateRestitutionDatasets(**w);
    db::Dataset& config = ds(u"tabRestitucijaKonfig"_s);
    config.open();
    config.insert();
    for (const auto& [field, value] :
         {std::pair{u"ZahteviPrefiks"_s, u"5"_s}, std::pair{u"BrZahtevaUFajlu"_s, u"50"_s},
          std::pair{u"SifraPlacanja"_s, u"240"_s}, std::pair{u"Ek"_s, u"485111"_s}, std::pair{u"Pek"_s, u"00"_s},
          std::pair{u"Fk"_s, a.fk}, std::pair{u"IzF"_s, u"01"_s}, std::pair{u"Pif"_s, u"00"_s},
          std::pair{u"Program"_s, a.program}, std::pair{u"Projekat"_s, a.project}, std::pair{u"Pa"_s, a.activity},
          std::pair{u"Konto2"_s, u"252111"_s}, std::pair{u"Konto7"_s, u"311111"_s}, std::pair{u"Konto1"_s, u"121111"_s},
          std::pair{u"promenaFin"_s, u"54"_s}})
        config.field(field).setAsString(value);
    config.post();
    // The claim as the restitution program's workbook gives it.
    QVariantList cells;
    for (int i = 0; i < 28; ++i)
        cells << QVariant();
    cells[2] = u"R-1"_s;
    cells[6] = u"Đorđe"_s;
    cells[7] = u"Petrović"_s;
    cells[9] = u"0101990710011"_s;
    cells[19] = 30000.50;
    cells[21] = u"840-1-11"_s;
    cells[22] = u"Banka"_s;
    const QDate day(2024, 3, 14);
    // The claim imported and exported to the Treasury.
    const auto exported = [&](bool again) {
        QString error;
        const std::optional<statements::RestitutionClaim> claim = statements::ReadRestitutionClaim(cells, 2, &error);
        ASSERT_TRUE(claim) << error.toStdString();
        {
            db::Transaction unit((*w)->budzet);
            statements::WriteRestitutionClaims((*w)->budzet, {*claim});
            unit.commit();
        }
        treasury::RestitutionExportInput input;
        input.invoiceDate = day;
        input.dueDate = day.addDays(10);
        input.expectedDate = day.addDays(5);
        input.source = u"01"_s;
        input.subSource = u"00"_s;
        // The day's files (of commitments and of payments) again: replaced,
        // as the user is asked.
        ui::ScriptedPrompter p;
        if (again) {
            p.expectMessage(ui::Button::Yes);
            p.expectMessage(ui::Button::Yes);
        }
        ASSERT_EQ(treasury::ExportRestitution((*w)->budzet, treasury::ReadExportContext(**w, GetParam().edition),
                                              input, std::nullopt)
                      .status,
                  treasury::ExportStatus::Written);
        EXPECT_EQ(p.problems(), "");
    };
    exported(false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(treasury::PostRestitutionAdvances((*w)->budzet, u"12345"_s, u"01"_s, u"00"_s, day).items, 1);
    expectBooks("posted", {{Ledger, u"485"_s, a, 3, u"01"_s, -3000050}},
                {{"the restitution's line through March", u"485"_s, lineA(), 3, {}}});
    // Another claim, posted once the line's March has nothing left.
    cells[2] = u"R-2"_s;
    cells[9] = u"0202991710012"_s;
    exported(true);
    ASSERT_FALSE(HasFatalFailure());
    const auto post = [&] {
        return saidBy([&] { treasury::PostRestitutionAdvances((*w)->budzet, u"12345"_s, u"01"_s, u"00"_s, day); });
    };
    expectRefusedInAClosedYear(post);
    expectRefusedOnAFullLine(fullMarch(u"485"_s), u"485111"_s, post);
}

// The workbook imports of the subsidiary ledger's menu: the opening
// import's payment without a commitment and payment with its commitment,
// and the import of payments settling a commitment. The sheet names an
// account and an FK only: in the program budget its requests are on the
// line of no program, in the standard edition on the account and FK.
// (The opening import records what was paid, full line or not; the
// settling import draws on its commitment.)
TEST_P(BudgetLineWriters, TheWorkbookImportsCountOnTheLineTheirRowsName)
{
    const auto row = workbookRow;
    const BudgetCodes noProgram{kFk, {}, {}, {}};
    const std::vector<statements::WorkbookDate> opening{
        {6, QDate(2024, 3, 20), {row(7, u"000001"_s, u"PL"_s, u"423111"_s, 123456, 1),
                                 row(8, u"000002"_s, QString(), u"423211"_s, 50000, 2)}}};
    requests::ImportOptions options;
    options.checkExisting = false;
    {
        db::Transaction unit((*w)->budzet);
        statements::WriteRequestImport((*w)->budzet, opening, options, u"12345"_s);
        unit.commit();
    }
    const std::vector<Place> theirLine{{"the sheet's line through March", u"423"_s, noProgram, 3, {}}};
    std::vector<Written> written{{Payments, u"423"_s, noProgram, 3, u"01"_s, 123456},
                                 {Commitments, u"423"_s, noProgram, 3, u"01"_s, 50000}};
    expectBooks("the opening import", written, theirLine);

    std::vector<Written> committed = commitment();
    written.insert(written.end(), committed.begin(), committed.end());
    const std::vector<statements::WorkbookDate> settling{
        {6, QDate(2024, 3, 28), {row(7, u"000003"_s, u"PO"_s, u"423211"_s, 40000, 3)}}};
    {
        db::Transaction unit((*w)->budzet);
        statements::WriteCommitmentImport((*w)->budzet, settling, commitmentNumber, u"12345"_s);
        unit.commit();
    }
    expectBooks("a commitment settled by the import", written, theirLine);
}

// What the Treasury has paid already is recorded whatever its budget line
// has left: with the refusal on, an opening import past March's quota is
// written and counted, and every check after it sees the line overdrawn.
TEST_P(BudgetLineWriters, AnOpeningImportPastTheQuotaIsRecordedAsPaid)
{
    const qint64 paid = 3 * kMonthlyQuota + 1; // one cent past March's quota
    const BudgetCodes noProgram{kFk, {}, {}, {}};
    requests::ImportOptions options;
    options.checkExisting = false;
    {
        ui::ScriptedPrompter p;
        db::Transaction unit((*w)->budzet);
        statements::WriteRequestImport((*w)->budzet,
                                       {{6, QDate(2024, 3, 20), {workbookRow(7, u"000001"_s, u"PL"_s, u"423111"_s, paid, 1)}}},
                                       options, u"12345"_s);
        unit.commit();
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("the opening import", {{Payments, u"423"_s, noProgram, 3, u"01"_s, paid}},
                {{"the sheet's line through March", u"423"_s, noProgram, 3, {}}});
}

// The frame's window: another budget line opened and an account added,
// every amount 0, move nothing; March's quota and source 01's
// appropriation typed anew on line A are what its check reads. (A quota
// typed below what it has used: AQuotaCutBelowWhatItsMonthsUsedIsRefused.)
TEST_P(BudgetLineWriters, TheFrameWindowSetsTheBudgetItsChecksRead)
{
    {
        ui::ScriptedPrompter p;
        if (standard()) {
            p.expectInput(u"130"_s);
            p.expectMessage();
            EXPECT_TRUE(budget::OpenFunctionalClass(**w));
        } else {
            p.expectMessage();
            EXPECT_TRUE(budget::OpenBudgetLine(**w, {kFk, program, {}, {}}));
        }
        p.expectInput(u"426"_s);
        p.expectMessage();
        EXPECT_TRUE(budget::AddAppropriationAccount(**w, !standard()));
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("a line opened and an account added", {});
    const BudgetCodes a = lineA();
    for (const auto& [dataset, field, amount] :
         {std::tuple{&budget::AprDataset(**w), u"I1"_s, u"2.100.000,00"_s},
          std::tuple{&budget::KvoteDataset(**w), u"m3"_s, u"150.000,00"_s}}) {
        SCOPED_TRACE(field.toStdString());
        ui::ScriptedPrompter p;
        dataset->open();
        ASSERT_TRUE(dataset->locate(u"Konto;FK;strProgram;strPA;strSP"_s,
                                    {u"423"_s, a.fk, a.program, a.activity, a.project}));
        dataset->edit();
        dataset->field(field).setAsString(amount);
        EXPECT_EQ(dataset->state(), db::Dataset::State::Browse) << "typed and saved";
        EXPECT_EQ(p.problems(), "");
    }
    expectBooks("March's quota and the appropriation typed",
                {{Budget, u"423"_s, a, 3, {}, 5000000}, {Budget, u"423"_s, a, 0, u"01"_s, 10000000}});
}

// A quota typed in the frame window below what its months have used is
// refused with the check's words, and the quota stays as it was; a month
// that has used nothing takes the cut.
TEST_P(BudgetLineWriters, AQuotaCutBelowWhatItsMonthsUsedIsRefused)
{
    newRequest(1, QDate(2024, 1, 10));
    db::Dataset& l = lines(1);
    l.append();
    typeLine(l, u"423111"_s, typedA(), u"01"_s, kMonthlyQuota);
    save(l);
    std::vector<Written> written{{Payments, u"423"_s, typedA(), 1, u"01"_s, kMonthlyQuota}};
    const Place january{"line A through January", u"423"_s, lineA(), 1, {}};
    const BudgetCodes a = lineA();
    db::Dataset& quotas = budget::KvoteDataset(**w);
    if (!quotas.active())
        quotas.open();
    ASSERT_TRUE(quotas.locate(u"Konto;FK;strProgram;strPA;strSP"_s, {u"423"_s, a.fk, a.program, a.activity, a.project}));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        quotas.edit();
        quotas.field(u"m1"_s).setAsString(u"70.000,00"_s);
        EXPECT_EQ(quotas.state(), db::Dataset::State::Browse);
        ASSERT_EQ(p.prompts.size(), 1u);
        const QString text = p.prompts.back().text;
        Five said;
        said.cents[Budget] = 7000000;
        said.cents[Payments] = kMonthlyQuota;
        EXPECT_EQ(ReadFive(text), said) << text.toStdString();
        EXPECT_TRUE(text.startsWith(u"Iznos je prekoracio dozvoljenu kvotu"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"zakljucno sa mesecom [01]"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Proracunata kvota [-30.000,00]"_s)) << text.toStdString();
    }
    EXPECT_EQ(quotas.field(u"m1"_s).asMoney(), Money::fromCents(kMonthlyQuota)) << "the quota as it was";
    expectBooks("January's cut refused", written, {january});
    {
        ui::ScriptedPrompter p;
        quotas.edit();
        quotas.field(u"m5"_s).setAsString(u"70.000,00"_s);
        EXPECT_EQ(quotas.state(), db::Dataset::State::Browse);
        EXPECT_EQ(p.problems(), "");
    }
    written.push_back({Budget, u"423"_s, a, 5, {}, -3000000});
    expectBooks("May's cut", written, {january});
}

// A draft of a payment, entered in the draft list's datasets, marked (F2)
// and transferred (F11): the draft counts on no budget line, the request it
// becomes counts on its line. The drafts' rules want a project and an
// indirect user of four digits on every line, so the draft names the
// column's line with a project.
TEST_P(BudgetLineWriters, ADraftCountsOnceItIsTransferredIntoARequest)
{
    testutil::widgetApp();
    // An indirect user of four digits, as an earlier version's list holds
    // it (the list numbers new codes in five), and the sub-code "00".
    admin.exec(u"insert into Kor1God2024.myindirkorisnici (Sifra, Naziv, RecGla) select '1234', 'Ambulanta 2', Record "
               "from Kor1God2024.mydirkorisnici where Sifra='12345'"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Podsifre ek klas', '00', "
               "'Bez podsifre')"_s);
    const BudgetCodes withProject = GetParam().line == Line::Project ? typedA() : typedB();
    requests::TZahteviTempDM& dm = requests::TZahteviTempDM::create(**w, GetParam().edition);
    db::Dataset& h = *dm.MyPrilogGla1;
    db::Dataset& l = *dm.MyPrilogStavke1;
    const auto draft = [&] {
        if (!h.active())
            h.open();
        h.append();
        save(h);
        if (!l.active())
            l.open();
        l.append();
        typeLine(l, u"423111"_s, withProject, u"01"_s, 123456);
        l.field(u"IK"_s).setValue(u"1234"_s);
        save(l);
        EXPECT_EQ(l.field(u"Validate"_s).asInteger(), 1) << "the draft line is complete";
    };
    draft();
    expectBooks("a draft", {});
    requests::ListContext c;
    c.podaci = &**w;
    c.kind = 1;
    c.draft = true;
    c.header = &h;
    c.lines = &l;
    {
        ui::ScriptedPrompter p;
        requests::MarkDraftForTransfer(c);
        p.expectModal(1);
        requests::TransferMarkedDrafts(c);
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.priloggla1temp"_s).toInt(), 0) << "the draft transferred";
    // The request is dated as the transfer's dialog proposes: today, in March.
    const int month = value(u"select month(DatumIsplate) from Kor1God2024.priloggla1"_s).toInt();
    EXPECT_EQ(month, 3);
    expectBooks("transferred", {{Payments, u"423"_s, withProject, month, u"01"_s, 123456}});
    // Another draft, transferred once its line's March has nothing left.
    draft();
    const Place full{"the draft's line through March", u"423"_s, standard() ? lineA() : withProject, 3, {}};
    const auto transfer = [&] {
        // Marked once: the mark stays on a draft that was not transferred.
        if (c.header->field(u"eksport"_s).asInteger() != 1)
            requests::MarkDraftForTransfer(c);
        ui::ScriptedPrompter p;
        p.expectModal(1);
        p.expectMessage();
        requests::TransferMarkedDrafts(c);
        const QString said = p.prompts.empty() ? QString() : p.prompts.back().text;
        p.dismiss();
        return said;
    };
    expectRefusedInAClosedYear(transfer);
    expectRefusedOnAFullLine(full, u"423111"_s, transfer, withProject);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.priloggla1temp"_s).toInt(), 1) << "the draft kept";
}

// --- every writer has a row -----------------------------------------------------

const std::vector<WriterRow>& WriterRows()
{
    // A dataset named with a leading "?" is one the row may post through:
    // in one edition the program refuses the step before the dataset writes.
    static const std::vector<WriterRow> rows = {
        {"AChangeOfTheFrameCountsWhereItsLineNamesNow",
         {"mypriloggla1", "mypriloggla7", "mypriloggla8", "myprilogstavke1", "myprilogstavke7", "myprilogstavke8"},
         {"priloggla1", "priloggla7", "priloggla8", "prilogstavke1", "prilogstavke7", "prilogstavke8"}},
        {"AChangeThatRaisesACommitmentPastTheQuotaIsRefused",
         {"mypriloggla1", "mypriloggla5", "mypriloggla6", "myprilogstavke1", "myprilogstavke5", "myprilogstavke6"},
         {"priloggla1", "priloggla5", "priloggla6", "prilogstavke1", "prilogstavke5", "prilogstavke6"}},
        {"ACloneIsWeighedInTheMonthItsLinesAreDue",
         {"mypriloggla5", "myprilogstavke5"},
         {"priloggla5", "prilogstavke5"}},
        {"ACollectiveBatchCountsItsCommitmentOnceUntilItIsDeleted",
         {"mypriloggla1", "myprilogstavke1"},
         {"finglava", "finstavke", "priloggla", "priloggla1", "priloggla5", "prilogstavke", "prilogstavke1", "prilogstavke5"}},
        {"ACommitmentChangeCountsForTheLineItNamesNow",
         {"mypriloggla5", "mypriloggla6", "myprilogstavke5", "myprilogstavke6"},
         {"priloggla5", "priloggla6", "prilogstavke5", "prilogstavke6"}},
        {"ADirectLedgerLineSpendsOnTheLineItIsBookedOn",
         {"myfindokum", "myfinstavke", "mypriloggla1", "myprilogstavke1", "qfingla", "qfinstavke"},
         {"finglava", "finstavke", "priloggla1", "prilogstavke1"}},
        {"ADraftCountsOnceItIsTransferredIntoARequest",
         {"mypriloggla1", "myprilogstavke1"},
         {"priloggla1", "prilogstavke1", "prilogstavke1temp"}},
        {"AHeaderDateMovedIntoAFullMonthIsRefused",
         {"mypriloggla1", "myprilogstavke1"},
         {"priloggla1", "prilogstavke1"}},
        {"APaymentOfACommitmentDrawsOnItsLineAndNotOnTheBudget",
         {"mypriloggla", "mypriloggla5", "myprilogstavke", "myprilogstavke5"},
         {"priloggla", "priloggla5", "prilogstavke", "prilogstavke5"}},
        {"APayrollPostingSpendsItsClassFourLinesOnTheLineItNames",
         {"mypriloggla1", "myprilogstavke1"},
         {"finglava", "finstavke", "priloggla1", "prilogstavke1"}},
        {"AQuotaCutBelowWhatItsMonthsUsedIsRefused",
         {"kvote", "mypriloggla1", "myprilogstavke1"},
         {"kvote", "priloggla1", "prilogstavke1"}},
        {"ARequestPostedIntoTheLedgerCountsOnceAsTheRequest",
         {"myfinstavke", "mypriloggla1", "myprilogstavke1"},
         {"finglava", "finstavke", "priloggla1", "prilogstavke1"}},
        {"AnOpeningImportPastTheQuotaIsRecordedAsPaid",
         {},
         {"finglava", "finstavke", "priloggla1", "prilogstavke1"}},
        {"RepostingMovesTheLinesAmountsAndItsUndoGivesThemBack",
         {"myfindokum", "myfinstavke", "mypriloggla1", "mypriloggla5", "myprilogstavke1", "myprilogstavke5"},
         {"finglava", "finstavke", "priloggla1", "priloggla5", "prilogstavke", "prilogstavke1", "prilogstavke3", "prilogstavke4", "prilogstavke5", "prilogstavke6", "prilogstavke7", "prilogstavke8"}},
        {"RequestLinesCountWhereverTheirKeyMoves",
         {"mypriloggla1", "mypriloggla3", "mypriloggla5", "myprilogstavke1", "myprilogstavke3", "myprilogstavke5"},
         {"priloggla1", "priloggla3", "priloggla5", "prilogstavke1", "prilogstavke3", "prilogstavke5"}},
        {"RestitutionSpendsOnTheLineItsConfigurationNames",
         {"mypriloggla1", "myprilogstavke1"},
         {"finglava", "finstavke", "priloggla1", "prilogstavke1"}},
        {"TheCommitmentListDeletesACommitmentOnlyOnceNothingDrawsOnIt",
         {"mypriloggla5", "myprilogstavke5"},
         {"priloggla", "priloggla5", "prilogstavke", "prilogstavke5"}},
        {"TheFrameWindowSetsTheBudgetItsChecksRead",
         {"apr", "kvote"},
         {"aproprijacije", "kvote"}},
        {"TheListCommandsWriteWhatTheirRequestsCount",
         {"mypriloggla1", "mypriloggla5", "myprilogstavke1", "myprilogstavke5"},
         {"priloggla", "priloggla1", "priloggla5", "prilogstavke", "prilogstavke1", "prilogstavke5"}},
        {"TheOpeningBalanceImportCountsItsCommitmentsOnTheirLines",
         {},
         {"finglava", "finstavke", "priloggla", "priloggla1", "priloggla3", "priloggla5", "prilogstavke", "prilogstavke1", "prilogstavke3", "prilogstavke5"}},
        {"TheRepairsLeaveTheLinesTheProgramWroteWhereTheyAre",
         {"myfindokum", "myfinstavke", "mypriloggla1", "mypriloggla5", "myprilogstavke1", "myprilogstavke5"},
         {"finglava", "finstavke", "priloggla1", "priloggla5", "prilogstavke1", "prilogstavke5"}},
        {"TheWorkbookImportsCountOnTheLineTheirRowsName",
         {"mypriloggla5", "myprilogstavke5"},
         {"finglava", "finstavke", "priloggla", "priloggla1", "priloggla5", "prilogstavke", "prilogstavke1", "prilogstavke5"}},
        {"TheYearsClosingLeavesEveryBudgetLineAsItWas",
         {"myfindokum", "myfinstavke", "mypriloggla1", "mypriloggla5", "myprilogstavke1", "myprilogstavke5"},
         {"finglava", "finstavke", "priloggla1", "priloggla5", "prilogstavke1", "prilogstavke5"}},
        {"WhatNoWriterMayLeaveIsRefusedAndWritesNothing",
         {"?myfindokum", "mypriloggla", "mypriloggla5", "myprilogstavke", "myprilogstavke5"},
         {"finglava", "finstavke", "priloggla", "priloggla5", "prilogstavke", "prilogstavke5"}},
    };
    return rows;
}

/// The program's datasets that post rows of a guarded table which no
/// budget line's amount is read from, each with the reason.
const std::pair<const char*, const char*> kWritingNoBudgetLine[] = {
    {"MyPrilogGla4", "a cancellation names the request it cancels and counts on no budget line"},
    {"MyPrilogStavke4", "a cancellation names the request it cancels and counts on no budget line"},
    {"MyFinDokumGlavna", "the general book's journals: a budget line is kept from the subsidiary book's"},
    {"myFinStavkeGlavna", "the general book's lines: a budget line is kept from the subsidiary book's"},
    {"MyFinDokum_LookUp", "the list the journals' lookups read, which no window edits"},
};

// The program's own registry of datasets, as its start and the windows the
// rows open make it: every dataset that posts rows of a table a budget line
// is kept from is posted through by some row of the table above, which
// says so only where its run posts through it (expectWhatTheRowSays()).
// Every row is a test of this file and names only such tables.
TEST_P(BudgetLineWriters, EveryWriterOfABudgetLineHasARow)
{
    testutil::widgetApp();
    podacitest::Workstation& fresh = login(2, u"bora"_s, u"Bora Boric"_s);
    shell::TGlavnaF window(*policy, fresh.session, *settings);
    window.setPodaci(fresh.podaci.get());
    app::ProgramHooks().installCommands(*fresh, window);
    // The datasets the windows make as they open, where the start has not.
    const std::function<void()> windows[] = {
        [&] { ledger::CreateLedgerDatasets(*fresh, GetParam().edition); },
        [&] { budget::CreateBudgetFrameDatasets(*fresh, GetParam().edition); },
        [&] { budget::CreateProgramBudgetDatasets(*fresh); },
        [&] { budget::CreateRepostingDataset(*fresh); },
        [&] { treasury::CreateCollectiveDatasets(*fresh); },
        [&] { treasury::CreateRestitutionDatasets(*fresh); },
    };
    for (const auto& make : windows) {
        try {
            make();
        } catch (const std::invalid_argument&) {
            // made by the start already
        }
    }
    std::set<std::string> tests;
    const ::testing::TestSuite& suite = *::testing::UnitTest::GetInstance()->current_test_suite();
    for (int i = 0; i < suite.total_test_count(); ++i)
        tests.insert(std::string(suite.GetTestInfo(i)->name()).substr(0, std::string(suite.GetTestInfo(i)->name()).find('/')));
    std::set<QString> driven;
    for (const WriterRow& r : WriterRows()) {
        EXPECT_TRUE(tests.count(r.row)) << "no test runs the row " << r.row;
        for (const char* t : r.tables)
            EXPECT_TRUE(GuardedTables().count(QString::fromLatin1(t))) << r.row << " names " << t
                                                                       << ", which no budget line is kept from";
        for (const char* d : r.datasets)
            driven.insert(QString::fromLatin1(d).toLower().remove(u'?'));
    }
    for (const auto& [name, why] : kWritingNoBudgetLine) {
        SCOPED_TRACE(why);
        const db::Dataset* d = fresh->dataset(QString::fromLatin1(name));
        EXPECT_TRUE(d && !GuardedTableOf(*d).isEmpty()) << name << " is no dataset of the program that writes such a table";
        driven.insert(QString::fromLatin1(name).toLower());
    }
    QStringList withoutRow;
    for (const db::Dataset* d : fresh->datasets())
        if (const QString t = GuardedTableOf(*d); !t.isEmpty() && !driven.count(d->componentName().toLower()))
            withoutRow << d->componentName() + u" ("_s + t + u')';
    EXPECT_EQ(withoutRow, QStringList{}) << "datasets of the program that write a budget line and no row posts through";
}

INSTANTIATE_TEST_SUITE_P(Columns, BudgetLineWriters,
                         ::testing::Values(Column{core::Edition::ProgramBudget, Line::Activity},
                                           Column{core::Edition::ProgramBudget, Line::Project},
                                           Column{core::Edition::Standard, Line::Activity},
                                           Column{core::Edition::Standard, Line::Project}),
                         columnName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
