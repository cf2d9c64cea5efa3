// The calculation records against the server: numbers per kind and
// sub-kind, the line calculated and the header's totals stored with it
// (exact after every save and deletion, also with two workstations),
// the guards of a calculation with requests or a posting, the deletion of a
// header with its lines, and two workstations numbering at once.

#include "contracts/ContractDatasets.h"
#include "contracts/ContractRecords.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/EditGuards.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using podacitest::Workstation;

// Shared helpers of these tests. Each workstation works through its own datasets, while `admin`
// seeds and reads the tables directly, so an expectation read through `admin` shows what the
// server holds and not what a screen shows.
class ContractRecordsTest : public podacitest::PodaciWorld {
protected:
    // The kind goes into the session before the datasets are created. It is not frozen there: the
    // numbering test changes it afterwards, and the next header is numbered for the new kind. `id`
    // is also the key under which defaults() must have stored this user's defaults.
    Workstation& station(const QString& kind, core::Edition edition = core::Edition::ProgramBudget, int id = 7,
                         const QString& name = u"Ana Anic"_s)
    {
        Workstation& w = login(id, u"ana"_s + QString::number(id), name);
        w.session.ContractKind = kind;
        contracts::CreateContractDatasets(*w, edition);
        return w;
    }

    void constants(bool measures = false)
    {
        // With these rates a gross amount of 20 000 at normed costs of 20 % leaves a base of 16
        // 000, from which 10 % gives 1 600 and 25 % gives 4 000. The expected amounts in the tests
        // below rest on these numbers, so changing a rate here changes them all.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, AutoriPD, AutoriPIO, Porodiljsko, "
                   "KorektivniFaktor, blnMV, strOVPAutor) values ('Konstante','autor',10,25,10,0,"_s
                   + QString::number(measures ? 1 : 0) + u",'101')"_s);
    }

    // The position in `values` decides the column: the first value goes to f1, the second to f2
    // and so on. A default further back can therefore only be given together with those before it.
    void defaults(int user, const QString& category, const QStringList& values)
    {
        QStringList cols{u"recgla"_s, u"vrsta"_s}, vals{QString::number(user), db::sql::text(category)};
        for (int i = 0; i < values.size(); ++i) {
            cols << u"f"_s + QString::number(i + 1);
            vals << db::sql::text(values.at(i));
        }
        admin.exec(u"insert into konfiguracija.defaultvalues ("_s + cols.join(u',') + u") values ("_s
                   + vals.join(u',') + u')');
    }

    /// A workstation entering work contracts with normed costs, the rates
    /// of constants() in place.
    Workstation& normedWorkContracts()
    {
        // Both the category "Zaglavlje UD" and the user 7 must match the station made below: UD
        // goes with the kind "delo", and 7 is the default id of station().
        constants();
        defaults(7, u"Zaglavlje UD"_s, {u"normirani"_s});
        return station(u"delo"_s);
    }

    // Opens the dataset on first use only. Later calls return it as it stands, so the current
    // header survives from one helper to the next.
    db::Dataset& headers(Workstation& w)
    {
        db::Dataset& h = *w->dataset(u"UgovoriGlTable"_s);
        if (!h.active())
            h.open();
        return h;
    }
    // The lines follow the current header. A test that has moved on to another header must locate
    // the wanted one in headers(w) before it searches, adds or deletes lines here.
    db::Dataset& lines(Workstation& w)
    {
        db::Dataset& s = *w->dataset(u"UgovoriStavkeTable"_s);
        if (!s.active())
            s.open();
        return s;
    }

    // Leaves the new header as the current one, so a following newLine() belongs to it. The key is
    // read only after the post, when the record is stored.
    qint64 newHeader(Workstation& w, const QString& subKind = {})
    {
        db::Dataset& h = headers(w);
        h.insert();
        // The sub-kind is set after the insert and still decides the number of a work contract, so
        // the number cannot be final at the insert. Without a sub-kind the field keeps what the
        // insert put there.
        if (!subKind.isEmpty())
            h.field(u"SifraVrstaUgovora"_s).setValue(subKind);
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 5), QTime()));
        h.post();
        return h.field(u"Record"_s).asInteger();
    }

    // Adds a line to the current header and leaves it the current line, which lastLine() relies
    // on. The amount, the way of payment and the health insurance flag are all set before the
    // post, as together they determine the calculation.
    void newLine(Workstation& w, double amount, const QString& way = u"u bruto iznosu"_s)
    {
        db::Dataset& s = lines(w);
        s.insert();
        s.field(u"Iznos"_s).setValue(amount);
        s.field(u"Vrstaisplate"_s).setValue(way);
        s.field(u"Zdravstveno"_s).setValue(1);
        s.post();
    }

    // Reads the stored row, joining the columns with "|" in the order asked for, as in
    // "10000|6400". The key must exist, because the first row is taken without a check.
    QString header(qint64 key, const QString& columns)
    {
        const db::ResultSet rs = admin.query(u"select "_s + columns + u" from Kor1God2024.ugovorigl where record="_s
                                             + QString::number(key));
        QStringList out;
        for (const QVariant& v : rs.rows.front())
            out << v.toString();
        return out.join(u'|');
    }
};

TEST_F(ContractRecordsTest, NumbersRunPerKindAndPerSubKindOfWorkContracts)
{
    // One row of another kind with the high number 5 and one of sub-kind 001 with number 3. The 5
    // must influence nothing below, and the 3 must make the next number of 001 a 4.
    admin.exec(u"insert into Kor1God2024.ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora) values "
               "(5,'autor',''),(3,'delo','001')"_s);
    Workstation& w = station(u"delo"_s);
    const qint64 first = newHeader(w, u"002"_s);
    EXPECT_EQ(header(first, u"BrojObracuna"_s), u"1"_s) << "another sub-kind's numbers do not count";
    const qint64 second = newHeader(w, u"001"_s);
    EXPECT_EQ(header(second, u"BrojObracuna"_s), u"4"_s);
    // Same workstation, other kind: engagements start at 1 although work contracts have reached 4.
    w.session.ContractKind = u"angazovanje"_s;
    // The first default says "stvarni", yet the header is expected to be stored as "normirani"
    // with 20 %: an engagement does not take that default. The second one, IK1, does arrive in IK.
    defaults(7, u"Zaglavlje UZ"_s, {u"stvarni"_s, u"IK1"_s});
    const qint64 engagement = newHeader(w);
    EXPECT_EQ(header(engagement, u"BrojObracuna, VrstaObracuna, ProcNormTroskova, IK, NetoProc, RecFin"_s),
              u"1|normirani|20|IK1|100|0"_s);
}

TEST_F(ContractRecordsTest, SavedLineIsCalculatedAndItsHeaderKeepsItsOwnTotals)
{
    Workstation& w = normedWorkContracts();
    // Two work contracts of different sub-kinds, both number 1.
    const qint64 a = newHeader(w, u"001"_s);
    newLine(w, 20000);
    newLine(w, 5000);
    const qint64 b = newHeader(w, u"002"_s);
    newLine(w, 10000);
    // A precondition of the test: with equal numbers, totals gathered by number instead of by
    // record would mix the two calculations, and the sums for a and b would show it.
    ASSERT_EQ(header(a, u"BrojObracuna"_s), header(b, u"BrojObracuna"_s));
    // 20 000: costs 4 000, tax 1 600, PIO 4 000, health 1 600, net 12 800;
    // 5 000: 1 000, 400, 1 000, 400, 3 200.
    EXPECT_EQ(header(a, u"Bruto, IznosNormTroskova, PorezDohodak, DoprinosPIO, ZdrPrimaoc, Neto"_s),
              u"25000|5000|2000|5000|2000|16000"_s);
    // 10 000 less costs of 2 000 leaves 8 000; from that 800 tax, 2 000 PIO and 800 health, 3 600
    // together, so 6 400 net.
    EXPECT_EQ(header(b, u"Bruto, Neto"_s), u"10000|6400"_s);
    // The lines of a calculation are numbered from 1 within it, so the two lines of a carry 1 and
    // 2.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke where RecGla="_s + QString::number(a)
                    + u" and BrojDokumenta in (1,2)"_s),
              2);
    // The header on screen shows them too.
    EXPECT_EQ(headers(w).field(u"Neto"_s).asFloat(), 6400.0);

    // Deleting a line takes its amounts out of its header at once.
    headers(w).locate(u"Record"_s, QVariantList{a});
    // The lines are fetched after the header was moved back to a; until then b was current and the
    // line of 5 000 would not be found.
    db::Dataset& s = lines(w);
    ASSERT_TRUE(s.locate(u"Iznos"_s, QVariantList{5000}));
    s.remove();
    EXPECT_EQ(header(a, u"Bruto, Neto"_s), u"20000|12800"_s);
    EXPECT_EQ(header(b, u"Bruto, Neto"_s), u"10000|6400"_s);
}

TEST_F(ContractRecordsTest, OnlyWorkAndEngagementContractsTakeAFurtherDeduction)
{
    constants();
    struct Case {
        QString kind;
        QString subKind;
        bool refused;
        QString net; ///< of 10 000 gross with the deduction of 500,00 typed
    };
    // 10 000 gross: costs 2 000, tax 800, pension 2 000, health 800, net
    // 6 400; a work contract's services tax is 0 at a correction factor 0.
    const Case cases[] = {{u"autor"_s, {}, true, {}},
                          {u"delo"_s, u"001"_s, false, u"5900.000"_s},
                          {u"angazovanje"_s, {}, false, u"5900.000"_s}};
    // Raised before each use, so the cases run as users 11, 12 and 13. Each kind has its own user
    // and defaults and cannot pick up those of the case before.
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // The category of the header defaults depends on the kind: UA for "autor", UD for "delo",
        // UZ for "angazovanje".
        defaults(++id, u"Zaglavlje "_s + (c.kind == u"autor"_s ? u"UA"_s : c.kind == u"delo"_s ? u"UD"_s : u"UZ"_s),
                 {u"normirani"_s});
        Workstation& w = station(c.kind, core::Edition::ProgramBudget, id);
        // Normed costs of 20 %.
        db::Dataset& h = headers(w);
        h.insert();
        if (!c.subKind.isEmpty())
            h.field(u"SifraVrstaUgovora"_s).setValue(c.subKind);
        h.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 5), QTime()));
        h.field(u"ProcNormTroskova"_s).setValue(20);
        h.post();
        const qint64 key = h.field(u"Record"_s).asInteger();
        db::Dataset& s = lines(w);
        s.insert();
        s.field(u"Iznos"_s).setValue(10000);
        s.field(u"Vrstaisplate"_s).setValue(u"u bruto iznosu"_s);
        s.field(u"Zdravstveno"_s).setValue(1);
        // Below zero the deduction would be added to the net and its
        // recipient's order would be negative: refused as it is typed.
        try {
            // The refusal comes from setting the value, not from the post, and as a DbError
            // without a prompt: no prompter exists yet at this point.
            s.field(u"dblOdbitak2"_s).setValue(-500);
            ADD_FAILURE() << "a deduction below zero was taken";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), u"Polje „Odbitak” ne može biti manje od nule."_s);
        }
        s.field(u"dblOdbitak2"_s).setValue(500);
        ui::ScriptedPrompter p;
        if (c.refused) {
            p.expectMessage();
            // The refusal for author contracts comes only at the post, with one message and an
            // Abort. Typing 500 was still accepted, since the amount itself is valid.
            EXPECT_THROW(s.post(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, u"Odbitak se ne obračunava za autorske honorare: polje [Odbitak:] ostavite "
                                         "prazno.\r\nOperacija otkazana."_s);
            EXPECT_EQ(s.state(), db::Dataset::State::Insert) << "the line stays as typed";
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke where RecGla="_s + QString::number(key)),
                      0);
            // The deduction cleared, the line is taken.
            s.field(u"dblOdbitak2"_s).setValue(0);
            // With the deduction at 0 the same typed line goes through, which shows that the
            // refused post left it usable. The net is then the plain 6 400.
            s.post();
            EXPECT_EQ(header(key, u"Neto"_s), u"6400"_s);
        } else {
            // The deduction is taken from the net after all other amounts: 6 400 - 500 = 5 900.
            // Both values are compared with three decimals, as the server writes them out.
            s.post();
            EXPECT_EQ(admin.scalar(u"select concat(Neto, '/', dblOdbitak2) from Kor1God2024.ugovoristavke where "
                                   "RecGla="_s
                                   + QString::number(key))
                          .toString(),
                      c.net + u"/500.000"_s);
        }
        EXPECT_EQ(p.problems(), "");
    }
}

/// A header's totals against the sums of its lines, as the server computes
/// them: each line of the result names a total that differs.
class HeaderTotalsTest : public ContractRecordsTest {
protected:
    // Returns an empty list when all totals match. Each difference is reported by name with both
    // values, so a failing test says which total drifted.
    QStringList totalsApartFromLines(qint64 key)
    {
        // Troskovi is not in this list on purpose: it need not equal the sum of the lines, because
        // a header keeps its own costs when no line has any. A separate test covers it.
        const QStringList totals = {u"BrutoDelo"_s,    u"PorezUsluge"_s,  u"Bruto"_s,       u"IznosNormTroskova"_s,
                                    u"OporeziviPrihod"_s, u"PorezDohodak"_s, u"DoprinosPIO"_s, u"PorezFondZarada"_s,
                                    u"ZdrPrimaoc"_s,      u"Neto"_s};
        QStringList cols;
        // Every total yields two columns, the stored one and the sum over the lines, so total i is
        // found at 2i and 2i+1; IznosNormTroskova, at index 3, is read from 6 and 7. The coalesce
        // makes a header without lines compare with 0 instead of null, and both sides are rounded
        // alike because they are compared as text.
        for (const QString& t : totals)
            cols << u"round(g."_s + t + u",2), round((select coalesce(sum("_s + t
                        + u"),0) from Kor1God2024.ugovoristavke s where s.RecGla=g.record),2)"_s;
        const db::ResultSet rs = admin.query(u"select "_s + cols.join(u", "_s)
                                             + u" from Kor1God2024.ugovorigl g where record="_s + QString::number(key));
        const auto& row = rs.rows.front();
        QStringList apart;
        for (qsizetype i = 0; i < totals.size(); ++i) {
            const QString stored = row.at(static_cast<size_t>(2 * i)).toString();
            const QString summed = row.at(static_cast<size_t>(2 * i + 1)).toString();
            if (stored != summed)
                apart << totals.at(i) + u": "_s + stored + u" against "_s + summed;
        }
        return apart;
    }

    // The line must belong to the current header of `w`. A failed ASSERT_TRUE leaves only this
    // helper, not the calling test, which goes on and fails at its own checks.
    void editLine(Workstation& w, qint64 line, const char* field, const QVariant& value)
    {
        db::Dataset& s = lines(w);
        ASSERT_TRUE(s.locate(u"Record"_s, QVariantList{line}));
        s.edit();
        s.field(QString::fromLatin1(field)).setValue(value);
        s.post();
    }

    // The key of the current line. It is the last one added only when called directly after
    // newLine(), before anything moves the position.
    qint64 lastLine(Workstation& w) { return lines(w).field(u"Record"_s).asInteger(); }
};

TEST_F(HeaderTotalsTest, EverySaveAndDeletionLeavesTheHeaderTheSumOfItsLines)
{
    Workstation& w = normedWorkContracts();
    const qint64 a = newHeader(w, u"001"_s);
    newLine(w, 20000);
    const qint64 first = lastLine(w);
    // Amounts with cents, here and in the steps below, make rounding differences between the
    // stored total and the sum visible.
    newLine(w, 5000.05);
    const qint64 second = lastLine(w);
    newLine(w, 700, u"u neto iznosu bez doprinosa za PIO"_s);
    const qint64 b = newHeader(w, u"002"_s);
    newLine(w, 10000);
    // Kept as the reference for b: no step on a may change it, neither by a wrong key nor by a
    // shared number.
    const QString untouched = header(b, u"Bruto, Neto, Troskovi"_s);
    // Creating b made it the current header; without going back to a, the steps would look for
    // their lines under b.
    headers(w).locate(u"Record"_s, QVariantList{a});

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps build on each other and must run in this order: the second line is edited twice,
    // the first is edited and then deleted, and a new one is added last. The first step does
    // nothing, so the state after the inserts is checked as well.
    const Step steps[] = {
        {"after the inserts", [] {}},
        {"an amount edited", [&] { editLine(w, first, "Iznos", 30000.01); }},
        {"the way of payment edited", [&] { editLine(w, second, "Vrstaisplate", u"u neto iznosu sa doprinosom za PIO"_s); }},
        {"health insurance switched off", [&] { editLine(w, second, "Zdravstveno", 0); }},
        {"a line deleted",
         [&] {
             // The assertion leaves only the lambda, so the checks of the step still run after a
             // failed locate.
             ASSERT_TRUE(lines(w).locate(u"Record"_s, QVariantList{first}));
             lines(w).remove();
         }},
        {"a line added after the deletion", [&] { newLine(w, 123.45); }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(totalsApartFromLines(a), QStringList()) << step.what;
        EXPECT_EQ(header(b, u"Bruto, Neto, Troskovi"_s), untouched) << step.what << ": the other header";
        // The header on screen shows what is stored.
        EXPECT_EQ(QString::number(headers(w).field(u"Neto"_s).asFloat(), 'f', 2),
                  QString::number(admin.scalar(u"select Neto from Kor1God2024.ugovorigl where record="_s
                                               + QString::number(a))
                                      .toDouble(),
                                  'f', 2))
            << step.what;
    }
    // Saving a line leaves it the current one: its list is not read again.
    editLine(w, second, "Iznos", 8000);
    // The edit moved to the second line; had the save reopened the list, the position could have
    // jumped to another line.
    EXPECT_EQ(lines(w).field(u"Record"_s).asInteger(), second);

    // Deleting all lines leaves zeros.
    while (!lines(w).isEmpty())
        lines(w).remove();
    // A sum over no lines must be stored as 0. Totals left over from the last line, or a null,
    // would fail here.
    EXPECT_EQ(header(a, u"Bruto, Neto, PorezDohodak"_s), u"0|0|0"_s);
}

// The header's Troskovi is the sum of the lines that have costs. Once no line has any, the value
// last stored stays, so a figure entered on the header itself is not wiped.
TEST_F(HeaderTotalsTest, CostsFollowTheLinesThatHaveAnyElseTheHeaderKeepsItsOwn)
{
    constants();
    Workstation& w = station(u"autor"_s);
    const qint64 key = newHeader(w);
    // Written past the workstation to give the header costs of its own that no line accounts for.
    admin.exec(u"update Kor1God2024.ugovorigl set Troskovi=77 where record="_s + QString::number(key));
    newLine(w, 1000);
    const qint64 plain = lastLine(w);
    newLine(w, 2000);
    const qint64 other = lastLine(w);
    struct Case {
        const char* what;
        qint64 line;
        QVariant costs; ///< null: the line's costs emptied
        const char* header;
    };
    // The cases run on from each other: 77 stays while both lines are empty, then 100.1, then
    // 100.1 + 50 = 150.1, then 30 + 50 = 80, then 50 alone. Emptying that last one keeps the 50
    // rather than returning to 77 or falling to 0.
    for (const Case& c : {Case{"no line has costs: the header's own", plain, QVariant(), "77"},
                          Case{"the first line with costs", plain, 100.10, "100.1"},
                          Case{"a second one", other, 50, "150.1"},
                          Case{"one changed", plain, 30, "80"},
                          Case{"one emptied", plain, QVariant(), "50"},
                          Case{"the last emptied: it stays", other, QVariant(), "50"}}) {
        editLine(w, c.line, "Troskovi", c.costs);
        EXPECT_EQ(header(key, u"Troskovi"_s), QString::fromLatin1(c.header)) << c.what;
    }
    // Deletion follows the same rule as emptying. The 40 replaces the 50 left over before, so the
    // value that stays is clearly that of the deleted line.
    editLine(w, other, "Troskovi", 40);
    ASSERT_TRUE(lines(w).locate(u"Record"_s, QVariantList{other}));
    lines(w).remove();
    EXPECT_EQ(header(key, u"Troskovi"_s), u"40"_s) << "the only line with costs deleted: it stays";
    EXPECT_EQ(totalsApartFromLines(key), QStringList());
}

// The totals must come from what the server holds at the time of saving. Neither workstation reads
// its list again, so both work with outdated lines.
TEST_F(HeaderTotalsTest, TwoWorkstationsChangingOneCalculationKeepItsTotalsExact)
{
    constants();
    Workstation& a = station(u"autor"_s, core::Edition::ProgramBudget, 7, u"Ana Anic"_s);
    Workstation& b = station(u"autor"_s, core::Edition::ProgramBudget, 8, u"Boris Bojic"_s);
    const qint64 key = newHeader(a);
    newLine(a, 1000);
    const qint64 shared = lastLine(a);
    ASSERT_TRUE(headers(b).locate(u"Record"_s, QVariantList{key}));
    // Opening the lines here fixes what b shows: 1 000, before a raises it to 4 000.
    lines(b); // b shows the line of 1 000
    newLine(b, 3000);
    newLine(a, 2000);
    const qint64 unseen = lastLine(a);
    // a changes the line; b, still showing its old amount, changes it again.
    editLine(a, shared, "Iznos", 4000);
    // The stored lines are now 6 000, 3 000 and 2 000, so 11 000. Had b applied the difference
    // from the 1 000 on its screen, 5 000 would have been added to the 9 000 reached by then,
    // giving 14 000.
    editLine(b, shared, "Iznos", 6000);
    EXPECT_EQ(totalsApartFromLines(key), QStringList());
    EXPECT_EQ(header(key, u"Bruto"_s), u"11000"_s);
    // b deletes the line a changed last; a deletes one b never saw.
    ASSERT_TRUE(lines(b).locate(u"Record"_s, QVariantList{shared}));
    lines(b).remove();
    ASSERT_TRUE(lines(a).locate(u"Record"_s, QVariantList{unseen}));
    // 11 000 less 6 000 and less 2 000 leaves the 3 000 that b entered.
    lines(a).remove();
    EXPECT_EQ(totalsApartFromLines(key), QStringList());
    EXPECT_EQ(header(key, u"Bruto"_s), u"3000"_s);
}

TEST_F(ContractRecordsTest, CalculationWithRequestsOrPostingIsNeitherChangedNorDeleted)
{
    constants();
    Workstation& w = station(u"autor"_s);
    const qint64 key = newHeader(w);
    newLine(w, 5000);
    struct Flagged {
        const char* flags;
        QString caption;
        QString text;
    };
    const QString coded = u"Greska (kod: 2064)"_s;
    // A RecFin of NULL locks the calculation just as 1 does; only an explicit 0 leaves it open.
    // The first two cases are recognised by their caption, the posting in RecFin3 by its text.
    for (const Flagged& f : {Flagged{"RecFin=1", coded, {}},
                             Flagged{"RecFin=NULL", coded, {}},
                             Flagged{"RecFin=0, RecFin3=1", {}, contracts::PostedCalculationRefusal()}}) {
        // Both flags are set to 0 first and the case's own assignment comes last, so no flag of
        // the previous case remains.
        admin.exec(u"update Kor1God2024.ugovorigl set RecFin=0, RecFin3=0, "_s + QString::fromLatin1(f.flags)
                   + u" where record="_s + QString::number(key));
        db::Dataset& h = headers(w);
        // The flags were changed past the workstation, so its row is read again.
        h.refresh();
        ui::ScriptedPrompter p;
        // One message each for editing the header, deleting it and saving a line of it.
        for (int i = 0; i < 3; ++i)
            p.expectMessage();
        EXPECT_THROW(h.edit(), db::Abort) << f.flags;
        EXPECT_THROW(h.remove(), db::Abort) << f.flags;
        db::Dataset& s = lines(w);
        // Editing a line can begin and a value can be typed; the refusal comes at the post. The
        // cancel below then discards the 9 000, so the next case does not start with a pending
        // edit.
        s.edit();
        s.field(u"Iznos"_s).setValue(9000);
        EXPECT_THROW(s.post(), db::Abort) << "a line of it neither";
        s.cancel();
        ASSERT_EQ(p.prompts.size(), 3u);
        for (const ui::Prompt& shown : p.prompts) {
            if (!f.caption.isEmpty())
                EXPECT_EQ(shown.caption, f.caption) << f.flags;
            else
                EXPECT_EQ(shown.text, f.text) << f.flags;
        }
        EXPECT_EQ(header(key, u"Bruto"_s), u"5000"_s);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 1);
    }

    // The program's own change passes once, for that row only.
    shell::SkipEditGuardsOnce(*w, u"ugovorigl"_s, key);
    db::Dataset& h = headers(w);
    h.edit();
    h.field(u"RecFin3"_s).setValue(0);
    h.post();
    // The flag is set on the server without a refresh of h, so the guard has to look at the stored
    // row and not at the one on screen.
    admin.exec(u"update Kor1God2024.ugovorigl set RecFin=1 where record="_s + QString::number(key));
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(h.edit(), db::Abort) << "the bypass was used up";
}

TEST_F(ContractRecordsTest, OpenHeaderGoesWithItsLines)
{
    constants();
    Workstation& w = station(u"autor"_s);
    const qint64 keep = newHeader(w);
    newLine(w, 1000);
    const qint64 gone = newHeader(w);
    newLine(w, 2000);
    newLine(w, 3000);
    db::Dataset& h = headers(w);
    ASSERT_TRUE(h.locate(u"Record"_s, QVariantList{gone}));
    h.remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovorigl"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke where RecGla="_s + QString::number(keep)), 1);
    // The total over all lines equals the count for the kept header, so no line of the deleted one
    // is left behind.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.ugovoristavke"_s), 1);
}

TEST_F(ContractRecordsTest, TwoWorkstationsNeverSaveOneNumber)
{
    Workstation& a = station(u"autor"_s, core::Edition::ProgramBudget, 7, u"Ana Anic"_s);
    Workstation& b = station(u"autor"_s, core::Edition::ProgramBudget, 8, u"Boris Bojic"_s);
    db::Dataset& ha = headers(a);
    // The number given at the insert is only provisional, since nothing is stored yet that would
    // keep b from taking it.
    ha.insert(); // given 1 while b saves its own 1
    ha.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 3, 5), QTime()));
    newHeader(b);
    ha.post();
    EXPECT_EQ(count(u"select count(distinct BrojObracuna) from Kor1God2024.ugovorigl"_s), 2);
    // The post noticed that 1 was taken and moved on to 2, and the dataset shows the stored
    // number, not the one first given.
    EXPECT_EQ(ha.field(u"BrojObracuna"_s).asInteger(), 2);
}

TEST_F(ContractRecordsTest, StandardEditionTakesTheProjectFromTheLineDefaults)
{
    constants();
    // The position counts: the seventh value, P7, is the one expected in SP, and the eighth is the
    // way of payment.
    defaults(7, u"Stavke UA"_s, {u"0001"_s, u"423599"_s, u"840000"_s, u"00"_s, u"01"_s, u"00"_s, u"P7"_s, u"u bruto iznosu"_s});
    // Both editions run with the same user and the same defaults, so a difference in SP can come
    // only from the edition.
    for (const core::Edition edition : {core::Edition::Standard, core::Edition::ProgramBudget}) {
        const bool standard = edition == core::Edition::Standard;
        Workstation& w = station(u"autor"_s, edition, standard ? 7 : 7);
        newHeader(w);
        db::Dataset& s = lines(w);
        s.insert();
        EXPECT_EQ(s.field(u"SP"_s).asString(), standard ? u"P7"_s : QString());
        EXPECT_EQ(s.field(u"Vrstaisplate"_s).asString(), u"u bruto iznosu"_s);
        s.cancel();
        EXPECT_EQ(w->dataset(u"tabStimulacijaKonf"_s) != nullptr, !standard) << "bonuses only in program budget";
        EXPECT_EQ(w->dataset(u"UgovoriStavkeTable_LookUp"_s) != nullptr, !standard);
        // Ends the workstation before the same user logs in again for the other edition; `w` and
        // `s` must not be used after this.
        stations.clear();
    }
}

} // namespace

namespace {

// The queries get literal values instead of table data, so only the fields computed from them are
// tested, without any contracts stored.
TEST_F(ContractRecordsTest, ReportQueriesShowNamesAndNetsExactly)
{
    Workstation& w = station(u"autor"_s);
    struct Row {
        QString query;
        QString select;
        QString field;
        QString expected;
    };
    const QString person = u"'Ana' ime, 'Pera' imeoca, 'Anic' prezime"_s;
    // Expected are 76 000 + 4 000 + 0 = 80 000 and 50 000 - 1 000 - 500 = 48 500. The sum 0.1 +
    // 0.2 + 0.3 must read 0.6 exactly; added as binary doubles it would come to
    // 0.6000000000000001.
    for (const Row& r :
         {Row{u"UgovoriAutori"_s, u"76000 sumNeto, 4000 sumOdbitak, 0 sumOdbitak2"_s, u"sumNetoBezOdbitka"_s,
              u"80000"_s},
          Row{u"UgovoriAutoriPeriod"_s, u"0.1 sumNeto, 0.2 sumOdbitak, 0.3 sumOdbitak2"_s, u"sumNetoBezOdbitka"_s,
              u"0.6"_s},
          Row{u"qPlateLicaPeriodIzv"_s, u"50000 Neto, 1000 Odbitak, 500 Odbitak2"_s, u"NetoSaOdbitkom"_s, u"48500"_s},
          Row{u"UgovoriAutori"_s, u"0 sumNeto"_s, u"Zaposleni"_s, u"Ana (Pera) Anic"_s}}) {
        // The cast is not checked at run time, so each name listed above must belong to a
        // QueryDataset.
        auto* q = static_cast<db::QueryDataset*>(w->dataset(r.query));
        // Closed before its text is replaced and opened again afterwards, so that the values read
        // come from the new statement.
        q->close();
        q->setSql(u"select "_s + r.select + u", "_s + person);
        q->open();
        EXPECT_EQ(q->field(r.field).asString(), r.expected) << r.query.toStdString();
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
