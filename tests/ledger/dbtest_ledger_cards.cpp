// The ledger cards: the running balance from the start date, the end date
// of each card and edition, the filters (typed codes taken literally), the
// analytic cards and the cumulative cards with their account ranges; the
// trial balance by account level with its opening balance; the workbook
// of the analytic card.

#include "LedgerWorld.h"

#include "ledger/LedgerCards.h"
#include "ledger/TrialBalance.h"
#include "platform/office/Workbook.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/WidgetApp.h"

#include <QTemporaryDir>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Posts small journals with known amounts straight into a ledger database, lays out cards, trial
// balances and a workbook from them, and compares the printed lines, cells and messages with
// figures worked out by hand or by a reference SQL statement. Data goes in through admin as SQL
// and is committed before a report is asked for. A report is asked for through a request that maps
// control names to values, filled with a period first and then altered test by test. Printed lines
// are tab-separated, so the checks pick columns by their position between tabs.
class LedgerCards : public ledgertest::LedgerWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        LedgerWorld::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so its failure
        // has to be asked for here; otherwise the inserts below would run against a world that was
        // not set up.
        ASSERT_FALSE(HasFatalFailure());
        // Six-digit codes are the accounts that lines are posted to; the one- and three-digit rows
        // give names to the trial balance's subtotals and level 3 rows. Which codes are absent
        // matters too: 999999 has no row here, and the trial balance tests count on that.
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('252111', 'Dobavljaci u zemlji', "
                   "'analiticki'), ('423111', 'Usluge prevodjenja', 'analiticki'), ('423211', 'Usluge "
                   "informisanja', 'analiticki'), ('423', 'Usluge po ugovoru', 'sinteticki'), ('4', 'Rashodi', "
                   "'sinteticki'), ('421', 'Stalni troskovi', 'sinteticki'), ('421111', 'Platni promet', "
                   "'analiticki'), ('121', 'Racuni', 'sinteticki'), ('121111', 'Ziro racun', 'analiticki')"_s);
        admin.commit();
    }

    /// A journal of `book` on `date`; its key.
    qint64 journal(const QString& book, const QString& code, int number, const QDate& date)
    {
        // The one number goes into both BrojKnjizenja and Broj, which is why journal 3 of code
        // 016X3 prints as 3-3-016X3. No value date is written; a test that needs one updates the
        // row or inserts its own.
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                   "Opis) values ("_s
                   + db::sql::text(book) + u',' + db::sql::integer(number) + u',' + db::sql::integer(number) + u','
                   + db::sql::text(code) + u',' + db::sql::date(date) + u", 'Nalog')"_s);
        // The key has to be read before admin inserts anything else, since it belongs to the
        // latest insert. Lines refer to their journal by it, through RecGla.
        return static_cast<qint64>(admin.lastInsertId());
    }
    /// A journal with one line.
    void post(const QString& book, int number, const QDate& date, const QString& account, double debit,
              double credit, const QString& code = u"016X3"_s, const QString& extra = {},
              const QString& extraValues = {})
    {
        // The two extra arguments are pasted into the line's insert as SQL, so each starts with
        // its own comma and they must name as many columns as they give values, as in ", Kurs"
        // with ", 2". The journal and its line are committed together at the end.
        const qint64 key = journal(book, code, number, date);
        addLine(key, book, account, debit, credit, u"130"_s, extra, extraValues);
        admin.commit();
    }

    // Each page reads its period from its own pair of date controls: 38 and 37 on page 0, 7 and 10
    // on page 3, 8 and 9 otherwise. A test that moves a date must insert under the name its page
    // uses; inserting an existing name replaces the value, while a name of another page would
    // leave the period as it was.
    ledger::ReportRequest request(const QString& caption, const QString& page, const QDate& from, const QDate& to,
                                  core::Edition edition = core::Edition::ProgramBudget)
    {
        ledger::ReportRequest r;
        r.caption = caption;
        r.page = page;
        r.edition = edition;
        if (page == u"0"_s) {
            r.values = {{u"DateTimePicker38"_s, from}, {u"DateTimePicker37"_s, to}, {u"Edit52"_s, u"Kartica"_s},
                        {u"CheckBox1"_s, true}};
        } else if (page == u"3"_s) {
            r.values = {{u"DateTimePicker7"_s, from}, {u"DateTimePicker10"_s, to}, {u"Edit10"_s, u"Bruto bilans"_s},
                        {u"Edit32"_s, u"6"_s}, {u"Edit63"_s, u"1"_s}, {u"CheckBox3"_s, true}};
        } else {
            r.values = {{u"DateTimePicker8"_s, from}, {u"DateTimePicker9"_s, to}, {u"Edit9"_s, u"Kartica"_s},
                        {u"CheckBox2"_s, true}};
        }
        return r;
    }
    /// The card's lines as printed.
    QStringList lines(const ledger::ReportRequest& r)
    {
        const std::optional<report::PageDocument> doc = ledger::LayOutCard(**w, r);
        // The function returns a value, so a fatal assertion cannot be used here. With no document
        // the failure is recorded and an empty list goes back, which lets the caller's comparisons
        // fail in their turn without dereferencing an empty optional.
        EXPECT_TRUE(doc.has_value());
        QStringList out;
        if (doc)
            for (int p = 0; p < doc->pageCount(); ++p)
                out += doc->page(p).lines();
        return out;
    }
    /// The balances (last column) of the lines of journals of code 016X3.
    static QStringList balances(const QStringList& printed)
    {
        // The tab after the code ties the match to the journal number column, so headings and
        // totals drop out. Lines of journals with another code, such as 101X3 or 110X3, drop out
        // as well and must be checked some other way.
        QStringList out;
        for (const QString& l : printed)
            if (l.contains(u"-016X3\t"_s))
                out << l.section(u'\t', -1);
        return out;
    }
    static QString dump(const QStringList& l) { return l.join(u'\n'); }

    // The period most tests start from, the whole of 2024; tests of date limits replace one end of
    // it.
    const QDate jan1{2024, 1, 1};
    const QDate dec31{2024, 12, 31};
};

TEST_F(LedgerCards, TheBalanceRunsFromTheStartDateAndTotalsInCents)
{
    // The balance is debit minus credit: the credit of 1200 gives -1.200,00, the debit of 700
    // brings it to -500,00 and the debit of 500 to 0,00. The two amounts of 99 would show up in
    // the totals if the account or the book were not kept apart.
    post(u"Pomocna"_s, 1, QDate(2024, 2, 5), u"252111"_s, 0, 1200);
    post(u"Pomocna"_s, 2, QDate(2024, 2, 20), u"252111"_s, 700, 0);
    post(u"Pomocna"_s, 3, QDate(2024, 3, 10), u"252111"_s, 500, 0);
    post(u"Pomocna"_s, 4, QDate(2024, 3, 10), u"423111"_s, 99, 0); // another account
    post(u"Glavna"_s, 5, QDate(2024, 3, 10), u"252111"_s, 99, 0);  // another book

    ledger::ReportRequest r = request(ledger::kSubsidiaryCardCaption, u"1"_s, jan1, dec31);
    r.values.insert(u"DBGrid6"_s, u"252111"_s);
    QStringList printed = lines(r);
    EXPECT_EQ(balances(printed), (QStringList{u"-1.200,00"_s, u"-500,00"_s, u"0,00"_s})) << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"Ukupno:\t1.200,00\t1.200,00\t0,00"_s)) << dump(printed).toStdString();
    EXPECT_TRUE(printed.filter(u"252111 Dobavljaci u zemlji"_s).size() == 1) << dump(printed).toStdString();

    // With the start moved to 1 March only the debit of 500 is left. The balance opens at zero and
    // ends at 500,00; had the February lines been carried forward, it would be 0,00 again.
    r.values.insert(u"DateTimePicker8"_s, QDate(2024, 3, 1));
    printed = lines(r);
    EXPECT_EQ(balances(printed), QStringList{u"500,00"_s}) << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"Ukupno:\t500,00\t0,00\t500,00"_s)) << dump(printed).toStdString();
}

TEST_F(LedgerCards, EachLinePrintsItsDatesJournalTextAndAmountsToTheCent)
{
    // Amounts as a double(15,3) column holds them: whole cents, a third
    // decimal to round, a storno, thousands; a journal without a value date
    // and one with it; a description in the code page's letters and none.
    const struct {
        // A default date is invalid and stands for no value date. The printed column then ends in
        // the space after the journal date, so that space in the expected text is part of the
        // check.
        QDate date, valueDate;
        // The balance has to agree with the amounts as printed. The debit of 0.005 prints as 0,01
        // and moves the balance from 1.233.375,39 to 1.233.375,40, a whole cent; the credit ending
        // in .126 prints as ,13 and leaves -986.421.196,13.
        double debit, credit;
        QString description, printed;
    } cases[] = {
        {QDate(2024, 2, 5), {}, 0, 1200, u"Račun č. 7 – Đorđe"_s,
         u"05.02.2024 \t1-1-016X3\tRačun č. 7 – Đorđe\t0,00\t1.200,00\t-1.200,00"_s},
        {QDate(2024, 2, 20), QDate(2024, 3, 1), 7.5, 0, {},
         u"20.02.2024 01.03.2024\t2-2-016X3\t\t7,50\t0,00\t-1.192,50"_s},
        {QDate(2024, 3, 10), {}, 1234567.89, 0, u"x"_s,
         u"10.03.2024 \t3-3-016X3\tx\t1.234.567,89\t0,00\t1.233.375,39"_s},
        {QDate(2024, 3, 11), {}, 0.005, 0, u"x"_s,
         u"11.03.2024 \t4-4-016X3\tx\t0,01\t0,00\t1.233.375,40"_s},
        {QDate(2024, 3, 12), {}, -250.4, 0, u"x"_s,
         u"12.03.2024 \t5-5-016X3\tx\t-250,40\t0,00\t1.233.125,00"_s},
        {QDate(2024, 3, 13), QDate(2024, 12, 31), 0, 987654321.126, u"x"_s,
         u"13.03.2024 31.12.2024\t6-6-016X3\tx\t0,00\t987.654.321,13\t-986.421.196,13"_s},
    };
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        // A default QString is null and becomes SQL null, which must print as an empty column
        // between two tabs; other descriptions are quoted as text.
        post(u"Pomocna"_s, number, c.date, u"252111"_s, c.debit, c.credit, u"016X3"_s, u", Opis"_s,
             u", "_s + (c.description.isNull() ? u"null"_s : db::sql::text(c.description)));
        if (c.valueDate.isValid())
            admin.exec(u"update Kor1God2024.finglava set DatumValute="_s + db::sql::date(c.valueDate)
                       + u" where BrojKnjizenja="_s + db::sql::integer(number));
    }
    // post() commits before the value date is updated, so the last of those updates still needs a
    // commit of its own.
    admin.commit();
    ledger::ReportRequest r = request(ledger::kSubsidiaryCardCaption, u"1"_s, jan1, dec31);
    r.values.insert(u"DBGrid6"_s, u"252111"_s);
    const QStringList printed = lines(r).filter(u"-016X3\t"_s);
    // The size check is fatal because the loop below indexes the printed lines by case number, and
    // a missing line would take it past the end. Cases are dated in ascending order, so the
    // printed order is the order of the table.
    ASSERT_EQ(printed.size(), std::size(cases)) << dump(lines(r)).toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(printed[static_cast<qsizetype>(i)].toStdString(), cases[i].printed.toStdString()) << i;
}

// The lines of one journal follow each other on a card and print its dates
// and number: each journal below differs from the one before in one of
// them only (the number, the second number, the document, the value date,
// the date), and each of its two lines prints its own.
TEST_F(LedgerCards, EachJournalsLinesPrintItsOwnDatesAndNumberBesideAJournalAlike)
{
    const struct {
        QDate date, valueDate;
        int number, second;
        QString code, printed;
    } journals[] = {
        {QDate(2024, 2, 5), {}, 1, 1, u"016X3"_s, u"05.02.2024 \t1-1-016X3"_s},
        {QDate(2024, 2, 5), {}, 2, 2, u"016X3"_s, u"05.02.2024 \t2-2-016X3"_s},
        {QDate(2024, 2, 5), {}, 2, 3, u"016X3"_s, u"05.02.2024 \t2-3-016X3"_s},
        {QDate(2024, 2, 5), {}, 2, 3, u"017X3"_s, u"05.02.2024 \t2-3-017X3"_s},
        {QDate(2024, 2, 5), QDate(2024, 3, 1), 2, 3, u"017X3"_s, u"05.02.2024 01.03.2024\t2-3-017X3"_s},
        {QDate(2024, 2, 6), QDate(2024, 3, 1), 2, 3, u"017X3"_s, u"06.02.2024 01.03.2024\t2-3-017X3"_s},
    };
    for (const auto& j : journals) {
        // The insert is written out here because journal() gives both numbers the same value and
        // takes no value date, while these cases need 2-2 beside 2-3 and a value date that changes
        // alone.
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                   "DatumValute, Opis) values ('Pomocna', "_s
                   + db::sql::integer(j.number) + u',' + db::sql::integer(j.second) + u',' + db::sql::text(j.code)
                   + u',' + db::sql::date(j.date) + u',' + (j.valueDate.isValid() ? db::sql::date(j.valueDate) : u"null"_s)
                   + u", 'Nalog')"_s);
        const auto key = static_cast<qint64>(admin.lastInsertId());
        // A debit of 1 and then a credit of 2 make the two lines of a journal distinguishable, so
        // a line printed twice or in the wrong order is noticed.
        addLine(key, u"Pomocna"_s, u"252111"_s, 1, 0);
        addLine(key, u"Pomocna"_s, u"252111"_s, 0, 2);
    }
    admin.commit();
    ledger::ReportRequest r = request(ledger::kSubsidiaryCardCaption, u"1"_s, jan1, dec31);
    r.values.insert(u"DBGrid6"_s, u"252111"_s);
    // The shorter pattern catches both document codes used here, 016X3 and 017X3. Dates are
    // printed with dots, so they do not match it.
    const QStringList printed = lines(r).filter(u"-01"_s);
    ASSERT_EQ(printed.size(), 2 * std::ssize(journals)) << dump(lines(r)).toStdString();
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const auto& j = journals[i / 2];
        EXPECT_EQ(printed[i].section(u'\t', 0, 1).toStdString(), j.printed.toStdString()) << i;
        EXPECT_EQ(printed[i].section(u'\t', 3, 4), i % 2 == 0 ? u"1,00\t0,00"_s : u"0,00\t2,00"_s) << i;
    }
}

TEST_F(LedgerCards, EachCardAndEditionKeepsOrLeavesItsEndDate)
{
    // The period starts and ends on the day of the only journals. A card that includes its end
    // date shows the line, and one that stops before it has an empty period, so a single count of
    // 1 or 0 tells the two apart.
    const QDate day(2024, 3, 10);
    // One journal in each book gives each card exactly one line to find, whichever book its
    // caption selects. Both lines then get analytic P1, without which the analytic cards would
    // show nothing for a reason unrelated to dates.
    post(u"Pomocna"_s, 1, day, u"252111"_s, 0, 100);
    post(u"Glavna"_s, 2, day, u"252111"_s, 0, 100);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A')"_s);
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P1'"_s);
    admin.commit();
    const struct {
        QString caption;
        QString page;
        core::Edition edition;
        // True where the end date is part of the period: the subsidiary card and the subsidiary
        // analytic card, both in the program budget edition only. The general cards, the standard
        // edition and the cumulative card stop before it.
        bool shown;
    } cases[] = {
        {ledger::kSubsidiaryCardCaption, u"1"_s, core::Edition::ProgramBudget, true},
        {ledger::kGeneralCardCaption, u"1"_s, core::Edition::ProgramBudget, false},
        {ledger::kSubsidiaryCardCaption, u"1"_s, core::Edition::Standard, false},
        {ledger::kGeneralCardCaption, u"1"_s, core::Edition::Standard, false},
        {ledger::kSubsidiaryAnalyticCardCaption, u"0"_s, core::Edition::ProgramBudget, true},
        {ledger::kGeneralAnalyticCardCaption, u"0"_s, core::Edition::ProgramBudget, false},
        {ledger::kSubsidiaryAnalyticCardCaption, u"0"_s, core::Edition::Standard, false},
        {ledger::kSubsidiaryCumulativeCaption, u"1"_s, core::Edition::ProgramBudget, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + (c.edition == core::Edition::Standard ? " standard" : ""));
        ledger::ReportRequest r = request(c.caption, c.page, day, day, c.edition);
        // The account is chosen in a different grid on page 0 than on page 1, just as the dates
        // sit in different controls. The analytic is set for all cases, so the table needs no
        // further column for it.
        r.values.insert(c.page == u"0"_s ? u"DBGrid35"_s : u"DBGrid6"_s, u"252111"_s);
        r.values.insert(u"DBGrid36"_s, u"P1"_s);
        EXPECT_EQ(balances(lines(r)).size(), c.shown ? 1 : 0);
        // A day later every card has it.
        r.values.insert(c.page == u"0"_s ? u"DateTimePicker37"_s : u"DateTimePicker9"_s, day.addDays(1));
        EXPECT_EQ(balances(lines(r)).size(), 1);
    }
}

TEST_F(LedgerCards, FiltersNarrowTheCardAndTypedCodesAreTakenLiterally)
{
    const QString extra = u", SifVrstaAnalitike, IzF2"_s;
    // The credits 100, 20 and 3 add up differently for each selection, so the total alone tells
    // which lines stayed: 123 is all three, 103 lacks the closing journal of code 101X3, and 120
    // lacks the line with an analytics kind.
    post(u"Pomocna"_s, 1, QDate(2024, 2, 1), u"252111"_s, 0, 100);
    post(u"Pomocna"_s, 2, QDate(2024, 2, 2), u"252111"_s, 0, 20, u"101X3"_s);
    post(u"Pomocna"_s, 3, QDate(2024, 2, 3), u"252111"_s, 0, 3);
    admin.exec(u"update Kor1God2024.finstavke set SifVrstaAnalitike='komitent', SifProj='P1', Opis='Racun 7' "
               "where Potrazivanje=3"_s);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A')"_s);
    admin.commit();
    ledger::ReportRequest r = request(ledger::kSubsidiaryCardCaption, u"1"_s, jan1, dec31);
    r.values.insert(u"DBGrid6"_s, u"252111"_s);
    // Reads the credit column of the totals line. A card without that line gives a null string,
    // which differs from 0,00, so a card that failed to print is not taken for one whose filter
    // matched nothing.
    const auto credit = [&](const ledger::ReportRequest& q) {
        const QStringList printed = lines(q);
        const QStringList total = printed.filter(u"Ukupno:"_s);
        return total.isEmpty() ? QString() : total[0].section(u'\t', 2, 2);
    };
    EXPECT_EQ(credit(r), u"123,00"_s);
    // Without the closing journals.
    r.values.insert(u"CheckBox20"_s, true);
    EXPECT_EQ(credit(r), u"103,00"_s);
    // Each box is cleared again before the next is set, so every expected sum shows one condition
    // at work and not the two combined.
    r.values.insert(u"CheckBox20"_s, false);
    // "Bez analitika": lines of an analytics kind are left out.
    r.values.insert(u"CheckBox15"_s, true);
    EXPECT_EQ(credit(r), u"120,00"_s);
    r.values.insert(u"CheckBox15"_s, false);
    // Without the box the analytic and the description are printed.
    EXPECT_EQ(lines(r).filter(u"Analitika: P1 Firma A | Racun 7"_s).size(), 1);

    // Codes match by their beginning: 0 finds source 01 and 1 does not, though 1 occurs in it.
    // Typed as _1, the filter would match 01 if the underscore kept its SQL meaning, and % would
    // match any source, so 0,00 proves that both were taken as plain characters. The value with
    // quotes would bring back all lines if it reached the statement unquoted.
    const struct {
        QString control, value, credit;
    } filters[] = {
        {u"Edit8"_s, u"0"_s, u"123,00"_s},    // source of financing "01" begins with 0
        {u"Edit8"_s, u"1"_s, u"0,00"_s},
        {u"Edit8"_s, u"_1"_s, u"0,00"_s},     // "_" is no wildcard
        {u"Edit8"_s, u"%"_s, u"0,00"_s},      // nor "%"
        {u"Edit8"_s, u"0' or '1'='1"_s, u"0,00"_s},
        {u"Edit16"_s, u"13"_s, u"123,00"_s},  // functional classification 130
        {u"Edit37"_s, u"01234"_s, u"123,00"_s}, // a direct user alone is no condition
    };
    for (const auto& f : filters) {
        // A copy for each filter keeps the values from piling up from one row of the table to the
        // next.
        ledger::ReportRequest q = r;
        q.values.insert(f.control, f.value);
        EXPECT_EQ(credit(q), f.credit) << f.control.toStdString() << " " << f.value.toStdString();
    }
    // Edit37 only counts together with Edit27. Alone it left the total at 123,00; with 99999
    // beside it nothing matches, and with 12345 all three lines do.
    ledger::ReportRequest users = r;
    users.values.insert(u"Edit37"_s, u"01234"_s);
    users.values.insert(u"Edit27"_s, u"99999"_s);
    EXPECT_EQ(credit(users), u"0,00"_s);
    users.values.insert(u"Edit27"_s, u"12345"_s);
    EXPECT_EQ(credit(users), u"123,00"_s);
}

TEST_F(LedgerCards, AnalyticCardsShowOneAnalyticOrTheSumsOfEach)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A'), "
               "('komitent', 'P2', 'Firma B')"_s);
    // The amounts double as keys: the updates below find their lines by 100, 40 and 7.5, so no two
    // lines may share one of these. The credit of 1000 matches neither update and stays without an
    // analytic.
    post(u"Pomocna"_s, 1, QDate(2024, 2, 1), u"252111"_s, 0, 100);
    post(u"Pomocna"_s, 2, QDate(2024, 2, 2), u"252111"_s, 40, 0);
    post(u"Pomocna"_s, 3, QDate(2024, 2, 3), u"252111"_s, 0, 7.5);
    post(u"Pomocna"_s, 4, QDate(2024, 2, 4), u"252111"_s, 0, 1000); // no analytic
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P1' where Potrazivanje=100 or Dug=40"_s);
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P2' where Potrazivanje=7.5"_s);
    admin.commit();
    ledger::ReportRequest r = request(ledger::kSubsidiaryAnalyticCardCaption, u"0"_s, jan1, dec31);
    r.values.insert(u"DBGrid35"_s, u"252111"_s);
    r.values.insert(u"DBGrid36"_s, u"P1"_s);
    QStringList printed = lines(r);
    EXPECT_EQ(balances(printed), (QStringList{u"-100,00"_s, u"-60,00"_s})) << dump(printed).toStdString();
    EXPECT_EQ(printed.filter(u"(za analitiku: P1 Firma A)"_s).size(), 1) << dump(printed).toStdString();

    // The box turns the list of lines into one row for each analytic. P2 now appears although P1
    // is still the chosen one, and the total credit of 107,50 is 100 and 7.50; the 1000 without an
    // analytic is in neither a row nor the total.
    r.values.insert(u"CheckBox9"_s, true);
    printed = lines(r);
    EXPECT_TRUE(printed.contains(u"P1 Firma A\t40,00\t100,00\t-60,00"_s)) << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"P2 Firma B\t0,00\t7,50\t-7,50"_s)) << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"Ukupno:\t40,00\t107,50\t-67,50"_s)) << dump(printed).toStdString();

    // An account without analytics in the book prints nothing, and says so.
    r.values.insert(u"DBGrid36"_s, QVariant());
    // The account and the summing box stay as they were and only the choice of analytic is
    // emptied. The prompter has to exist, with its message expected, before the layout is called,
    // because the message is raised during that call.
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_FALSE(ledger::LayOutCard(**w, r).has_value());
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Nema podataka za izveštaj: nije izabran konto sa analitikom."_s);
}

TEST_F(LedgerCards, CumulativeCardsRestartEachAccountAndKeepToTheirRanges)
{
    // Accounts are posted out of order on purpose. The card sorts their codes as text, so 4 comes
    // before 421111 and 5 after 423111, which a numeric order would not give.
    post(u"Pomocna"_s, 1, QDate(2024, 2, 1), u"423111"_s, 300, 0);
    post(u"Pomocna"_s, 2, QDate(2024, 2, 2), u"423111"_s, 0, 100);
    post(u"Pomocna"_s, 3, QDate(2024, 2, 3), u"421111"_s, 50, 0);
    post(u"Pomocna"_s, 4, QDate(2024, 2, 4), u"4"_s, 5, 0);
    post(u"Pomocna"_s, 5, QDate(2024, 2, 5), u"5"_s, 6, 0);
    post(u"Pomocna"_s, 6, QDate(2024, 2, 6), u"121111"_s, 7, 0);
    ledger::ReportRequest r = request(ledger::kSubsidiaryCumulativeCaption, u"1"_s, jan1, dec31);
    QStringList printed = lines(r);
    // The balance starts again with each account: after the 50,00 of 421111 the first line of
    // 423111 shows 300,00 and its second 200,00. Only the closing total runs over all accounts,
    // with debits of 7, 5, 50, 300 and 6 making 368,00.
    EXPECT_EQ(balances(printed),
              (QStringList{u"7,00"_s, u"5,00"_s, u"50,00"_s, u"300,00"_s, u"200,00"_s, u"6,00"_s}))
        << dump(printed).toStdString();
    EXPECT_EQ(printed.filter(u"Suma: Ekonomska klasifikacija <423111> :\t300,00\t100,00"_s).size(), 1)
        << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"Ukupno:\t368,00\t100,00"_s)) << dump(printed).toStdString();

    // The limits are compared with whole codes as text and both ends are included. From 4 to 4
    // holds account 4 alone, since 421111 sorts after 4; from 421 to 422 holds 421111, which lies
    // between the two though it equals neither.
    const struct {
        QString from, to;
        QStringList accounts;
    } ranges[] = {
        {u"4"_s, u"4"_s, {u"<4>"_s}},
        {u"4"_s, u"5"_s, {u"<4>"_s, u"<421111>"_s, u"<423111>"_s, u"<5>"_s}},
        {u"421"_s, u"422"_s, {u"<421111>"_s}},
    };
    for (const auto& range : ranges) {
        ledger::ReportRequest q = r;
        q.values.insert(u"Edit31"_s, range.from); // the second pair alone
        q.values.insert(u"Edit35"_s, range.to);
        QStringList sums;
        // Split at spaces, the fourth word of a sum line is the account in its angle brackets. The
        // order of the sums is compared as well as their presence.
        for (const QString& l : lines(q).filter(u"Suma: Ekonomska klasifikacija"_s))
            sums << l.section(u' ', 3, 3);
        EXPECT_EQ(sums, range.accounts) << range.from.toStdString() << "-" << range.to.toStdString();
    }
    // These go into the other pair of account controls, Edit33 and Edit36. An upper limit without
    // a lower one and a limit with a letter in it each give their own message and no document.
    const struct {
        QString from, to, message;
    } refused[] = {{{}, u"5"_s, u"Morate uneti konto od - do"_s}, {u"4"_s, u"5a"_s, u"Unos konta nije pravilan"_s}};
    for (const auto& x : refused) {
        ledger::ReportRequest q = r;
        q.values.insert(u"Edit33"_s, x.from);
        q.values.insert(u"Edit36"_s, x.to);
        // A fresh prompter for each case starts its list of prompts empty, so the count of one
        // below belongs to this case alone.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(ledger::LayOutCard(**w, q).has_value());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, x.message);
    }
}

// A long card is read, laid out and written away a block of lines at a
// time: the names a line prints (its analytic's, its account's) are read for
// the block it comes in, so an analytic first met, or an account begun, deep
// in the card still prints its name on every line, and the balance and
// totals run over every block.
TEST_F(LedgerCards, ALongCardPrintsTheNamesOfAnalyticsAndAccountsMetInAnyBlockOfItsLines)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A'), "
               "('komitent', 'P2', 'Firma B')"_s);
    const qint64 key = journal(u"Pomocna"_s, u"016X3"_s, 1, QDate(2024, 2, 1));
    // 1 000 lines of 252111 (debits of 1,00): the first of analytic P1, those
    // from the 700th on of P2, every 100th of P9, which has no name; then 300
    // of 421111 and one of 423111, so that accounts begin inside a block.
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, "
               "SifProj) select "_s
               + db::sql::integer(key)
               + u", 'Pomocna', case when seq <= 1000 then '252111' when seq <= 1300 then '421111' else '423111' end, "
                 "1, 0, '130', '01', case when seq = 1 then 'P1' when seq % 100 = 0 then 'P9' "
                 "when seq between 700 and 1000 then 'P2' end from seq_1_to_1301"_s);
    admin.commit();

    ledger::ReportRequest r = request(ledger::kSubsidiaryCardCaption, u"1"_s, jan1, dec31);
    r.values.insert(u"DBGrid6"_s, u"252111"_s);
    const QStringList printed = lines(r);
    const QStringList card = printed.filter(u"-016X3	"_s);
    ASSERT_EQ(card.size(), 1000) << dump(printed).toStdString();
    for (qsizetype i = 0; i < card.size(); ++i) {
        // Counting from one makes n equal to the sequence number the line was inserted with, so
        // the expected analytic can be worked out from n by the same rules as in the insert.
        const qsizetype n = i + 1;
        const QString text = card[i].section(u'\t', 2, 2);
        const QString prefix = n == 1 ? u"Analitika: P1 Firma A | "_s
            : n % 100 != 0 && n >= 700 ? u"Analitika: P2 Firma B | "_s : QString();
        ASSERT_EQ(text.startsWith(u"Analitika:"_s), !prefix.isEmpty()) << n << ": " << card[i].toStdString();
        if (!prefix.isEmpty()) {
            ASSERT_TRUE(text.startsWith(prefix)) << n << ": " << card[i].toStdString();
        }
        ASSERT_EQ(card[i].section(u'\t', -1), core::Money::fromCents(n * 100).text()) << n;
    }
    EXPECT_TRUE(printed.contains(u"Ukupno:\t1.000,00\t0,00\t1.000,00"_s)) << dump(printed).toStdString();

    // No account is chosen this time, so all three accounts follow each other: 1 000, 300 and 1
    // lines, together 1.301,00. A heading counted once shows that an account running over several
    // blocks is not begun again.
    const QStringList cumulative = lines(request(ledger::kSubsidiaryCumulativeCaption, u"1"_s, jan1, dec31));
    for (const QString& heading :
         {u"252111 Dobavljaci u zemlji"_s, u"421111 Platni promet"_s, u"423111 Usluge prevodjenja"_s})
        EXPECT_EQ(cumulative.filter(heading).size(), 1) << heading.toStdString() << "\n"
                                                        << dump(cumulative).toStdString();
    for (const QString& sum : {u"Suma: Ekonomska klasifikacija <252111> :\t1.000,00\t0,00"_s,
                               u"Suma: Ekonomska klasifikacija <421111> :\t300,00\t0,00"_s,
                               u"Suma: Ekonomska klasifikacija <423111> :\t1,00\t0,00"_s,
                               u"Ukupno:\t1.301,00\t0,00"_s})
        EXPECT_EQ(cumulative.filter(sum).size(), 1) << sum.toStdString();
}

TEST_F(LedgerCards, TrialBalanceSumsTheLevelWithItsOpeningBalance)
{
    // Code 110X3 marks the opening journal, whose amounts go into the opening columns; the other
    // journals count as turnover. Account 121111 gets 1000 in the opening and gives 1000 up in
    // February, so it ends with no balance.
    post(u"Pomocna"_s, 1, QDate(2024, 1, 1), u"121111"_s, 1000, 0, u"110X3"_s);
    post(u"Pomocna"_s, 2, QDate(2024, 2, 1), u"423111"_s, 300, 0);
    post(u"Pomocna"_s, 3, QDate(2024, 2, 2), u"423211"_s, 150, 0);
    post(u"Pomocna"_s, 4, QDate(2024, 2, 3), u"421111"_s, 10, 0, u"016X3"_s, u", Kurs"_s, u", 2"_s);
    post(u"Pomocna"_s, 5, QDate(2024, 2, 4), u"121111"_s, 0, 1000);
    post(u"Pomocna"_s, 6, QDate(2024, 2, 5), u"999999"_s, 77, 0); // no chart account
    post(u"Glavna"_s, 7, QDate(2024, 2, 5), u"423111"_s, 5000, 0);

    ledger::ReportRequest r = request(ledger::kSubsidiaryTrialBalanceCaption, u"3"_s, jan1, dec31);
    // At level 3 the accounts are cut to their first three digits, so 423111 and 423211 fall
    // together under 423 with 300 and 150. The 5000 in the general book must not reach that sum,
    // and 999999 finds no chart row to be listed under.
    r.values.insert(u"Edit32"_s, u"3"_s);
    r.values.insert(u"CheckBox12"_s, true);
    const std::vector<ledger::TrialBalanceRow> rows = ledger::TrialBalanceRows(**w, r);
    QStringList accounts;
    for (const auto& row : rows)
        accounts << row.account;
    EXPECT_EQ(accounts, (QStringList{u"121"_s, u"421"_s, u"423"_s})) << "in account order";
    // The row count is fatal because the checks below index the rows directly, relying on the
    // order just compared.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].debit.text(), u"450,00"_s);
    EXPECT_EQ(rows[1].debit.text(), u"20,00"_s) << "an exchange rate of 2 counts twice";
    EXPECT_EQ(rows[0].openingDebit.text(), u"1.000,00"_s);
    EXPECT_EQ(rows[0].credit.text(), u"1.000,00"_s);

    // The eight amounts are debit and credit of the opening, the turnover, the two together, and
    // the balance. In the totals 1.000,00 and 470,00 make a cumulative debit of 1.470,00; less the
    // credit of 1.000,00 that leaves 470,00. A level 3 code is printed filled up with zeros to six
    // digits.
    const report::PageDocument doc = *ledger::LayOutTrialBalance(**w, r);
    const QStringList printed = doc.page(0).lines();
    // Opening, turnover, cumulative and both balance columns, blank when zero.
    EXPECT_TRUE(printed.contains(u"121000 Racuni\t1.000,00\t0,00\t0,00\t1.000,00\t1.000,00\t1.000,00\t\t"_s))
        << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"423000 Usluge po ugovoru\t0,00\t0,00\t450,00\t0,00\t450,00\t0,00\t450,00\t"_s))
        << dump(printed).toStdString();
    // Subtotals per first digit, then the report totals.
    EXPECT_TRUE(printed.contains(u"4  Rashodi\t0,00\t0,00\t470,00\t0,00\t470,00\t0,00\t470,00\t"_s))
        << dump(printed).toStdString();
    EXPECT_TRUE(printed.contains(u"Ukupno:\t1.000,00\t0,00\t470,00\t1.000,00\t1.470,00\t1.000,00\t470,00\t"_s))
        << dump(printed).toStdString();

    // From 2 January the opening journal is nowhere.
    r.values.insert(u"DateTimePicker7"_s, QDate(2024, 1, 2));
    const std::vector<ledger::TrialBalanceRow> later = ledger::TrialBalanceRows(**w, r);
    // Account 121 is still listed thanks to its credit of 4 February, so both its opening and its
    // turnover debit can be read as zero: the opening journal was not moved over into the
    // turnover.
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later[0].account, u"121"_s);
    EXPECT_EQ(later[0].openingDebit.text(), u"0,00"_s);
    EXPECT_EQ(later[0].debit.text(), u"0,00"_s);

    // One balance column: debit minus credit, always printed.
    r.values.insert(u"DateTimePicker7"_s, jan1);
    r.values.insert(u"CheckBox12"_s, false);
    const QStringList single = ledger::LayOutTrialBalance(**w, r)->page(0).lines();
    EXPECT_TRUE(single.contains(u"121000 Racuni\t1.000,00\t0,00\t0,00\t1.000,00\t1.000,00\t1.000,00\t0,00"_s))
        << dump(single).toStdString();

    // Per analytic: the lines without one make the account's own row.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', "
               "'Firma sa dugim imenom d.o.o.')"_s);
    // Only 423211 gets the analytic, so 423 splits into its own row of 300,00 and a row of 150,00
    // for P1. One line of 121111 is given a null analytic while the other keeps what it was
    // inserted with, and the two must still share one row.
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P1' where SifraKonta='423211'"_s);
    admin.exec(u"update Kor1God2024.finstavke set SifProj=NULL where SifraKonta='121111' and Dug>0"_s);
    admin.commit();
    ledger::ReportRequest perAnalytic = r;
    perAnalytic.values.insert(u"CheckBox11"_s, true);
    // An analytic's row carries the account code, the analytic's code and its name, cut short: "P1
    // Firma sa dugim im" is 20 characters long.
    QStringList texts;
    for (const auto& row : ledger::TrialBalanceRows(**w, perAnalytic))
        texts << row.text + u'=' + row.totalDebit().text() + u'/' + row.totalCredit().text();
    EXPECT_EQ(texts, (QStringList{u"121000 Racuni=1.000,00/1.000,00"_s, u"421000 Stalni troskovi=20,00/0,00"_s,
                                  u"423000 Usluge po ugovoru=300,00/0,00"_s,
                                  u"423000 P1 Firma sa dugim im=150,00/0,00"_s}));

    // Ranges compare the chart codes as text.
    r.values.insert(u"Edit32"_s, u"6"_s);
    // At level 6 the range from 4 to 4 is empty, since 421111 sorts after 4. With 5 as the upper
    // limit 421111, 423111 and 423211 fall inside, while 121111 and 999999 stay out on either
    // side.
    r.values.insert(u"Edit65"_s, u"4"_s);
    r.values.insert(u"Edit68"_s, u"4"_s);
    EXPECT_TRUE(ledger::TrialBalanceRows(**w, r).empty());
    r.values.insert(u"Edit68"_s, u"5"_s);
    EXPECT_EQ(ledger::TrialBalanceRows(**w, r).size(), 3u);
}

TEST_F(LedgerCards, TrialBalanceGivesTheRowsOfTheLineByLineStatement)
{
    // Both books, opening, ordinary and closing journals, transfers, several
    // sources and analytics, an exchange rate, a line without a chart
    // account and an account with two chart rows.
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('494111', 'Transferi', 'analiticki'), "
               "('494', 'Transferi', 'sinteticki'), ('42', 'Materijal', 'sinteticki'), ('423', 'Usluge drugi red', "
               "'sinteticki'), ('12', 'Novac', 'sinteticki'), ('49', 'Transferi', 'sinteticki')"_s);
    // The day counts from 1 January, which is day 1: day 40 is 9 February, day 41 is 10 February
    // and day 42 is 11 February. The case that ends on 10 February therefore splits the ordinary
    // journals between days 41 and 42.
    struct Line {
        const char* book;
        const char* code;
        int day;
        const char* account;
        double debit, credit;
        const char* source;
        const char* analytic;
        double rate;
    } const fixture[] = {
        {"Pomocna", "110X3", 1, "121111", 1000.25, 0, "01", "", 1},
        {"Pomocna", "110X3", 1, "423111", 0, 200.10, "07", "P1", 1},
        {"Pomocna", "016X3", 40, "423111", 300.33, 0, "01", "P1", 1},
        {"Pomocna", "016X3", 40, "423211", 150, 12.5, "07", "", 1},
        {"Pomocna", "016X3", 41, "421111", 10.01, 0, "15", "P2", 2},
        {"Pomocna", "016X3", 41, "494111", 4000, 0, "01", "", 1},
        {"Pomocna", "016X3", 42, "494111", 0, 1500.5, "07", "P2", 1},
        {"Pomocna", "016X3", 42, "999999", 77, 0, "01", "", 1},
        {"Pomocna", "101X3", 200, "423111", 0, 300.33, "01", "P1", 1},
        {"Pomocna", "016X3", 200, "121111", 0, 999.99, "07", "", 1},
        {"Glavna", "110X3", 1, "121111", 700, 0, "01", "", 1},
        {"Glavna", "016X3", 50, "423111", 5000, 0, "01", "", 1},
        {"Glavna", "016X3", 50, "494111", 0, 2500, "15", "", 1},
    };
    int number = 0;
    for (const Line& l : fixture) {
        const qint64 key = journal(QString::fromLatin1(l.book), QString::fromLatin1(l.code), ++number,
                                   jan1.addDays(l.day - 1));
        addLine(key, QString::fromLatin1(l.book), QString::fromLatin1(l.account), l.debit, l.credit, u"130"_s,
                u", Kurs"_s, u", "_s + db::sql::number(l.rate));
        // Each journal here has a single line, so the journal's key is enough to find the line
        // whose source and analytic are to be set.
        admin.exec(u"update Kor1God2024.finstavke set IzF="_s + db::sql::text(QString::fromLatin1(l.source))
                   + u", SifProj="_s + db::sql::text(QString::fromLatin1(l.analytic)) + u" where RecGla="_s
                   + db::sql::integer(key));
    }
    admin.commit();

    // The statement the trial balance sent before: every line with its
    // journal, opening and turnover apart, the chart joined to the sums.
    const auto lineByLine = [this](const QString& book, int level, bool analytic, const QDate& from, const QDate& to,
                                   const QString& conditions, bool withoutClosing) {
        const QString n = QString::number(level);
        const QString prefix = u"substring(s.SifraKonta, 1, "_s + n + u')';
        // Opening and turnover exclude each other by document code, so a line counts in one of the
        // two. Leaving out the closing journals narrows the turnover condition, and as the where
        // clause asks for one or the other, a closing line then drops out altogether and does not
        // make a row of zeros.
        const QString opening = u"(g.SifraDokumenta='110X3')"_s;
        const QString turnover = u"(g.SifraDokumenta<>'110X3'"_s
            + (withoutClosing ? u" and (g.SifraDokumenta not in ('101X3','102X3','103X3'))"_s : QString()) + u')';
        const QString lines = u"select "_s + prefix + u" as Konto"_s
            + (analytic ? u", coalesce(s.SifProj, '') as SifProj"_s : QString()) + u", sum(if("_s + opening
            + u", s.Dug*s.Kurs, 0)) as dugpocetno, sum(if("_s + opening + u", s.Potrazivanje*s.Kurs, 0)) as "
              u"potrpocetno, sum(if("_s
            + turnover + u", s.Dug*s.Kurs, 0)) as dug, sum(if("_s + turnover + u", s.Potrazivanje*s.Kurs, 0)) as potra "
              u"from Kor1God2024.finstavke s straight_join Kor1God2024.finglava g on g.Record=s.RecGla where "
              u"(g.Datum>="_s
            + db::sql::date(from) + u" and g.Datum<="_s + db::sql::date(to) + u") and s.VrstaKnjige="_s
            + db::sql::text(book) + conditions + u" and ("_s + opening + u" or "_s + turnover + u") group by 1"_s
            + (analytic ? u", 2"_s : QString());
        // Grouping by name as well as code keeps the two chart rows of 423 apart, so at level 3
        // its sums are listed under both names. The chart is joined without an outer join, which
        // drops 999999. The order is part of what is compared.
        const QString groupBy = analytic ? u"k.konto, k.naziv, t.SifProj"_s : u"k.konto, k.naziv"_s;
        QStringList out;
        for (const auto& row : admin.query(u"select k.konto, k.naziv, "_s
                                           + (analytic ? u"t.SifProj"_s : u"''"_s)
                                           + u", sum(t.dugpocetno), sum(t.potrpocetno), sum(t.dug), sum(t.potra) "
                                             u"from ("_s
                                           + lines + u") t join Kor1God2024.konta k on k.konto=t.Konto group by "_s
                                           + groupBy + u" order by "_s + groupBy)
                                    .rows) {
            QStringList cells{row[0].toString(), row[1].toString(), row[2].toString()};
            // The four sums go through Money, so both sides of the comparison round and print
            // amounts in the same way.
            for (int i = 3; i < 7; ++i)
                cells << core::Money::fromAmount(row[i].toDouble()).text();
            out << cells.join(u'|');
        }
        return out;
    };
    // Each case states its filter twice: as control values for the report, and as SQL conditions
    // with the closing flag for the reference statement. The two must be changed together. In the
    // range from 42 to 49, account 494111 is left out on both sides, because it sorts after 49.
    struct Case {
        const char* what;
        const char* book;
        int level;
        bool analytic;
        QDate from, to;
        QVariantMap values;
        const char* conditions;
        bool withoutClosing;
    } const cases[] = {
        {"level 3", "Pomocna", 3, false, jan1, dec31, {}, "", false},
        {"level 6 per analytic", "Pomocna", 6, true, jan1, dec31, {}, "", false},
        {"general book at level 2", "Glavna", 2, false, jan1, dec31, {}, "", false},
        {"without the opening day", "Pomocna", 3, true, QDate(2024, 1, 2), QDate(2024, 2, 10), {}, "", false},
        {"source 07, year closing left out", "Pomocna", 6, true, jan1, dec31,
         {{u"Edit20"_s, u"07"_s}, {u"CheckBox22"_s, true}}, " and s.IzF like '07%'", true},
        {"accounts 42 to 49", "Pomocna", 6, false, jan1, dec31, {{u"Edit65"_s, u"42"_s}, {u"Edit68"_s, u"49"_s}},
         " and ((substring(s.SifraKonta, 1, 6)>='42' and substring(s.SifraKonta, 1, 6)<='49'))", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool general = QString::fromLatin1(c.book) == u"Glavna"_s;
        ledger::ReportRequest r = request(
            general ? ledger::kGeneralTrialBalanceCaption : ledger::kSubsidiaryTrialBalanceCaption, u"3"_s, c.from,
            c.to);
        r.values.insert(u"Edit32"_s, QString::number(c.level));
        r.values.insert(u"CheckBox11"_s, c.analytic);
        // The case's own values go in last, so they would win over a default or a level set just
        // before.
        r.values.insert(c.values);
        QStringList rows;
        // The cells are put together in the same order as in the reference statement, from account
        // to turnover credit, so each row can be compared as one text.
        for (const ledger::TrialBalanceRow& t : ledger::TrialBalanceRows(**w, r))
            rows << QStringList{t.account, t.name, t.analytic, t.openingDebit.text(), t.openingCredit.text(),
                                t.debit.text(), t.credit.text()}
                        .join(u'|');
        const QStringList expected = lineByLine(QString::fromLatin1(c.book), c.level, c.analytic, c.from, c.to,
                                                QString::fromLatin1(c.conditions), c.withoutClosing);
        EXPECT_GE(expected.size(), 2) << "a case that shows something";
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(LedgerCards, TheAnalyticCardWorkbookGoesOnInANewSheetWhenOneIsFull)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A')"_s);
    // The credits run from 1 to 5 along with the dates, so an amount found in a sheet tells which
    // line it came from.
    for (int i = 1; i <= 5; ++i)
        post(u"Pomocna"_s, i, QDate(2024, 2, i), u"252111"_s, 0, i);
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P1'"_s);
    admin.commit();
    ledger::ReportRequest r = request(ledger::kSubsidiaryAnalyticCardCaption, u"0"_s, jan1, dec31);
    r.values.insert(u"DBGrid35"_s, u"252111"_s);
    r.values.insert(u"DBGrid36"_s, u"P1"_s);
    const ledger::CardSheet sheet = ledger::AnalyticCardSheet(**w, r);
    ASSERT_EQ(sheet.rows.size(), 5u);
    EXPECT_EQ(sheet.headings.size(), 36);
    EXPECT_EQ(sheet.headings.first(), u"Datum"_s);

    QTemporaryDir out;
    const QString path = out.filePath(u"kartica.xlsx"_s);
    // With two lines to a sheet, five lines fill two sheets and leave the fifth for a third. Each
    // sheet repeats the headings and the empty row, so the first has four rows and the last has
    // three, ending with the credit of 5.
    ledger::WriteCardWorkbook(sheet, path, 2);
    const office::Workbook book = office::Workbook::open(path);
    ASSERT_EQ(book.sheetNames().size(), 3);
    const QList<QVariantList> last = book.cells(2);
    ASSERT_EQ(last.size(), 3) << "headings, the empty second row, one line";
    EXPECT_EQ(last[0][0].toString(), u"Datum"_s);
    EXPECT_EQ(last[2][9].toDouble(), 5.0);
    EXPECT_EQ(book.cells(0).size(), 4);

    // Summed: the end date is not included.
    r.values.insert(u"CheckBox9"_s, true);
    // The credits of 1 to 4 February add up to 10; with the line of 5 February the sum would be
    // 15. The printed list of this same card and edition does include its end date, so the two
    // must not be given one shared condition.
    r.values.insert(u"DateTimePicker37"_s, QDate(2024, 2, 5));
    const ledger::CardSheet sums = ledger::AnalyticCardSheet(**w, r);
    ASSERT_EQ(sums.rows.size(), 1u);
    EXPECT_EQ(sums.headings, (QStringList{u"sumDug"_s, u"sumPotr"_s, u"SifProj"_s, u"NazivAnalitika"_s}));
    EXPECT_EQ(sums.rows[0][1].toDouble(), 10.0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
