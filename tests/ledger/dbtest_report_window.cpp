// The report window: the print buttons hand the page's values to the
// builder of the caption, the account-range checks, the search edits over
// the shared account list (kept while another window is active), the
// analytics that follow the account, the date coupling and the cascade of
// the program-budget lookups.

#include "LedgerWorld.h"

#include "ledger/IzvestajF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/CodeListBox.h"
#include "testutil/WidgetApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Fixture with four accounts and a few codes on top of the ledger world, the shared list "MyKonta"
// already open. The windows a test makes filter and move that same list, so `shownAccounts` tells
// what a window has done to it.
class ReportWindow : public ledgertest::LedgerWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        LedgerWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Three analytic accounts and one synthetic. The synthetic 423 shares its first digits
        // with 423111, and "Usluge" with its name, so a search that dropped the filter on the type
        // would find two accounts where the tests expect one.
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('421111', 'Troskovi platnog "
                   "prometa', 'analiticki'), ('423111', 'Usluge prevodjenja', 'analiticki'), ('423', 'Usluge po "
                   "ugovoru', 'sinteticki'), ('252111', 'Dobavljaci u zemlji', 'analiticki')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Sifre programa', '0101', 'Program 1'), ('Sifre programa', '0102', 'Program 2'), "
                   "('Funkcionalne klasifikacije', '130', 'Opste usluge'), ('PA', '0001', 'Aktivnost 1'), "
                   "('Sifre projekta', '0003', 'Projekat 3')"_s);
        admin.commit();
        // Set before the list opens; three of the four accounts pass it: 421111, 423111 and
        // 252111.
        accounts().setFilter(u"tipKonta='analiticki'"_s);
        accounts().open();
    }

    db::Dataset& accounts() { return ds(u"MyKonta"_s); }
    // Walks the shared list itself, so the current account is lost and the cursor ends on the
    // first row. A test that needs a certain account must call `locate` after this, not before. An
    // empty list gives an empty result.
    QStringList shownAccounts()
    {
        QStringList out;
        for (accounts().first(); !accounts().eof(); accounts().next())
            out << accounts().field(u"Konto"_s).asString();
        accounts().first();
        return out;
    }
    // The caller owns the window, and resetting the pointer destroys it. The caption matters
    // beyond the title: the tests see it choose the builder, the book of the analytics and whether
    // the user picker opens.
    std::unique_ptr<ledger::TIzvestajF> window(const QString& caption, const QString& page)
    {
        auto f = std::make_unique<ledger::TIzvestajF>(**w, nullptr, caption);
        f->showPage(page);
        return f;
    }
};

TEST_F(ReportWindow, PrintHandsThePageValuesToTheBuilderOfTheCaption)
{
    std::vector<ledger::ReportRequest> seen;
    // The builder just copies the request, so the size of `seen` counts the prints.
    ledger::RegisterReportBuilder(u"Probni izvestaj"_s,
                                  [&seen](shell::TPodaciF&, const ledger::ReportRequest& r) { seen.push_back(r); });
    auto f = window(u"Probni izvestaj"_s, u"1"_s);
    // The request's "DBGrid6" value is the account of the list's current row, so the row is chosen
    // before the button is pressed.
    ASSERT_TRUE(accounts().locate(u"Konto"_s, u"423111"_s));
    f->control<QDateEdit>(u"DateTimePicker8"_s)->setDate(QDate(2024, 2, 1));
    f->control<QLineEdit>(u"Edit9"_s)->setText(u"Moja kartica"_s);
    f->control<QCheckBox>(u"CheckBox15"_s)->setChecked(true);
    f->control<requests::CodeListBox>(u"cxLookupComboBox1"_s)->setCode(u"0102"_s);
    f->control<QPushButton>(u"BitBtn10"_s)->click();
    ASSERT_EQ(seen.size(), 1u);
    const ledger::ReportRequest& r = seen[0];
    EXPECT_EQ(r.caption, u"Probni izvestaj"_s);
    EXPECT_EQ(r.page, u"1"_s);
    EXPECT_EQ(r.window, f.get());
    EXPECT_EQ(r.values.value(u"DateTimePicker8"_s).toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(r.text(u"Edit9"_s), u"Moja kartica"_s);
    EXPECT_TRUE(r.checked(u"CheckBox15"_s));
    EXPECT_TRUE(r.checked(u"CheckBox2"_s)) << "the hidden \"svi korisnici\" stays ticked";
    EXPECT_EQ(r.text(u"DBGrid6"_s), u"423111"_s);
    EXPECT_EQ(r.text(u"cxLookupComboBox1"_s), u"0102"_s);

    // A caption without a builder prints nothing and says nothing.
    ui::ScriptedPrompter quiet;
    auto other = window(u"Nepoznat izvestaj"_s, u"3"_s);
    other->control<QPushButton>(u"BitBtn1"_s)->click();
    EXPECT_TRUE(quiet.prompts.empty());
    // Still 1: the builder registered for the first caption must not run for another one.
    EXPECT_EQ(seen.size(), 1u);
}

// Calls the check directly on a request filled by hand; no window is needed.
TEST_F(ReportWindow, AccountRangesMustBeCompletePairsOfDigits)
{
    const std::vector<std::pair<QString, QString>> pairs = {{u"A1"_s, u"B1"_s}, {u"A2"_s, u"B2"_s}, {u"A3"_s, u"B3"_s}};
    // A pair is either filled on both sides or empty on both. In 4, 5, 6, "" the second pair has a
    // start without an end, so it is refused although the first is complete. "7 " fails for its
    // trailing space. In 4x, 5, "", 6 the open second pair is reported, not the letter in the
    // first, so completeness of the pairs has to be settled before their digits.
    const struct {
        QStringList values; // A1 B1 A2 B2 A3 B3
        QString message;    // empty: accepted
    } cases[] = {
        {{"", "", "", "", "", ""}, {}},
        {{"4", "5", "", "", "", ""}, {}},
        {{"", "", "", "", "421", "423"}, {}},
        {{"", "5", "", "", "", ""}, u"Morate uneti konto od - do"_s},
        {{"4", "5", "6", "", "", ""}, u"Morate uneti konto od - do"_s},
        {{"4a", "5", "", "", "", ""}, u"Unos konta nije pravilan"_s},
        {{"4", "5", "", "", "6", "7 "}, u"Unos konta nije pravilan"_s},
        // A pair left open wins over a letter elsewhere.
        {{"4x", "5", "", "6", "", ""}, u"Morate uneti konto od - do"_s},
    };
    for (const auto& c : cases) {
        ledger::ReportRequest r;
        const QStringList names = {u"A1"_s, u"B1"_s, u"A2"_s, u"B2"_s, u"A3"_s, u"B3"_s};
        for (int i = 0; i < 6; ++i)
            r.values.insert(names[i], c.values[i]);
        ui::ScriptedPrompter p;
        // A message is expected for the refused cases alone; an accepted request must pass without
        // a prompt.
        if (!c.message.isEmpty())
            p.expectMessage();
        EXPECT_EQ(ledger::CheckAccountRanges(nullptr, r, pairs), c.message.isEmpty()) << c.values.join(u'|').toStdString();
        if (!c.message.isEmpty()) {
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.message);
        }
    }
}

TEST_F(ReportWindow, TheAccountSearchFiltersTheSharedListAndIsKeptWhileAnotherWindowIsActive)
{
    auto f = window(u"Kartice pomocne knjige"_s, u"1"_s);
    QLineEdit* search = f->control<QLineEdit>(u"Edit28"_s);
    search->setText(u"423"_s);
    EXPECT_EQ(shownAccounts(), QStringList{u"423111"_s});
    // A quote is searched for, not written into the statement.
    search->setText(u"4'"_s);
    // No account holds a quote, so the right result is an empty list and not a failed statement.
    EXPECT_TRUE(shownAccounts().isEmpty());
    search->setText(u"423"_s);

    // Another window: the list is every analytic account again.
    f->deactivated();
    // The text leaves the field together with the filter, because the other window works on the
    // same list; the window has to remember it for its next activation.
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shownAccounts().size(), 3);
    f->activated();
    EXPECT_EQ(search->text(), u"423"_s);
    EXPECT_EQ(shownAccounts(), QStringList{u"423111"_s});

    // A preview takes the focus too, and keeps the search as it is.
    f->PreviewPending = true;
    f->deactivated();
    EXPECT_EQ(search->text(), u"423"_s);
    f->activated();
    EXPECT_FALSE(f->PreviewPending);
    EXPECT_EQ(shownAccounts(), QStringList{u"423111"_s});

    // Choosing another search column empties the search.
    f->control<QComboBox>(u"ComboBox9"_s)->setCurrentIndex(1);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shownAccounts().size(), 3);
    // The second column searches by name: "Usl" finds "Usluge prevodjenja", while "Usluge po
    // ugovoru" belongs to the synthetic account and stays out.
    search->setText(u"Usl"_s);
    EXPECT_EQ(shownAccounts(), QStringList{u"423111"_s});
    // Closing has to lift the filter, or the shared list would stay narrowed for whoever uses it
    // next.
    f->close();
    EXPECT_EQ(shownAccounts().size(), 3);
}

TEST_F(ReportWindow, TheAnalyticsFollowTheAccountInTheBookOfTheCaption)
{
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A'), "
               "('komitent', 'P2', 'Firma B')"_s);
    const qint64 sub = addJournal(u"Pomocna"_s, u"016X3"_s, 1);
    addLine(sub, u"Pomocna"_s, u"252111"_s, 0, 10);
    // Without a where clause this marks every line present, so it must run before the general
    // ledger's line gets P2 below.
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P1'"_s);
    const qint64 gen = addJournal(u"Glavna"_s, u"016X3"_s, 2);
    addLine(gen, u"Glavna"_s, u"252111"_s, 0, 10);
    admin.exec(u"update Kor1God2024.finstavke set SifProj='P2' where RecGla="_s + QString::number(gen));
    admin.commit();

    auto f = window(u"Kartice pomocne knjige (sa analitikama)"_s, u"0"_s);
    db::Dataset& analytics = ds(u"KartAn"_s);
    // Account 252111 has a line in both books. Moving the list to it must bring up one analytic,
    // that of the subsidiary ledger, since the caption names that book.
    ASSERT_TRUE(accounts().locate(u"Konto"_s, u"252111"_s));
    ASSERT_EQ(analytics.recordCount(), 1);
    EXPECT_EQ(analytics.field(u"SifProj"_s).asString(), u"P1"_s);
    EXPECT_EQ(analytics.field(u"NazivAnalitika"_s).asString(), u"P1 Firma A"_s);
    // The analytics' own search, by name.
    f->control<QComboBox>(u"ComboBox14"_s)->setCurrentIndex(1);
    f->control<QLineEdit>(u"Edit54"_s)->setText(u"Firma"_s);
    EXPECT_EQ(analytics.recordCount(), 1);
    f->control<QLineEdit>(u"Edit54"_s)->setText(u"X"_s);
    EXPECT_EQ(analytics.recordCount(), 0);
    // Cleared before the account changes, so that the zero below comes from an account without
    // lines and not from the search.
    f->control<QLineEdit>(u"Edit54"_s)->clear();
    ASSERT_TRUE(accounts().locate(u"Konto"_s, u"423111"_s));
    EXPECT_EQ(analytics.recordCount(), 0);
    // The first window goes before the second is made, so one window at a time drives the shared
    // "KartAn" set.
    f.reset();

    auto g = window(u"Kartice glavne knjige (sa analitikama)"_s, u"0"_s);
    ASSERT_TRUE(accounts().locate(u"Konto"_s, u"252111"_s));
    ASSERT_EQ(analytics.recordCount(), 1);
    EXPECT_EQ(analytics.field(u"SifProj"_s).asString(), u"P2"_s);
}

TEST_F(ReportWindow, DatesOfTheListPageBoundEachOtherAndTheProgramLookupsCascade)
{
    auto f = window(u"Probni izvestaj"_s, u"4"_s);
    QDateEdit* from = f->control<QDateEdit>(u"DateTimePicker1"_s);
    QDateEdit* to = f->control<QDateEdit>(u"DateTimePicker2"_s);
    from->setDate(QDate(2024, 1, 1));
    to->setDate(QDate(2024, 3, 10));
    // A start of 20 March lies past the end of 10 March and is held at 10 March. The end then
    // tries 1 December 2023, before that start, and is held at 10 March as well.
    from->setDate(QDate(2024, 3, 20));
    EXPECT_EQ(from->date(), QDate(2024, 3, 10));
    to->setDate(QDate(2023, 12, 1));
    EXPECT_EQ(to->date(), QDate(2024, 3, 10)) << "the end never precedes the start";

    f->showPage(u"1"_s);
    auto* program = f->control<requests::CodeListBox>(u"cxLookupComboBox1"_s);
    auto* fk = f->control<requests::CodeListBox>(u"cxLookupComboBox2"_s);
    auto* activity = f->control<requests::CodeListBox>(u"cxLookupComboBox7"_s);
    auto* project = f->control<requests::CodeListBox>(u"cxLookupComboBox8"_s);
    fk->setCode(u"130"_s);
    activity->setCode(u"0001"_s);
    // The signal is raised by hand, as a choice by the user would raise it; no code is set in the
    // project box. It clears the activity and leaves the classification, which the program's
    // signal clears further down.
    Q_EMIT project->codeChosen();
    EXPECT_TRUE(activity->code().isEmpty()) << "a project and a program activity are never chosen together";
    EXPECT_EQ(fk->code(), u"130"_s);
    Q_EMIT program->codeChosen();
    EXPECT_TRUE(fk->code().isEmpty());
}

TEST_F(ReportWindow, TheUserPickerActsOnlyUnderItsCaptionsAndACancelChangesNothing)
{
    auto f = window(u"Kartice glavne knjige (sa analitikama)"_s, u"0"_s);
    f->control<QLineEdit>(u"Edit39"_s)->setText(u"12345"_s);
    {
        ui::ScriptedPrompter p;
        // The picker is answered with 0, a cancel. The number typed beforehand would reveal a
        // picker that empties or overwrites the field.
        p.expectModal(0);
        f->control<QPushButton>(u"SpeedButton10"_s)->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"TUniver2F"_s);
    }
    EXPECT_EQ(f->control<QLineEdit>(u"Edit39"_s)->text(), u"12345"_s);

    // Under another caption the same button does nothing.
    auto other = window(u"Popis otvorenih stavki (glavna knjiga)"_s, u"0"_s);
    ui::ScriptedPrompter quiet;
    other->control<QPushButton>(u"SpeedButton10"_s)->click();
    EXPECT_TRUE(quiet.prompts.empty());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
