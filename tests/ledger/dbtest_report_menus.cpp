// The ledger cards and trial balances through the real program, in both
// editions: the menu items open the report window of their caption on its
// page with its dates, and the page's "Ispis" previews the report.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// The fixture puts one small, known set of rows into the firm's 2024 year and drives the logged-in
// program over it. Each book holds a single journal of 10 March 2024 with one line, a credit of
// 1200 on account 252111 for partner P1. The figures the tests expect all come from that: no
// debit, a credit of 1.200,00 and a balance of -1.200,00. Changing these rows changes the expected
// texts below.
class ReportMenus : public programtest::ProgramWorld {
protected:
    // The rows are inserted and committed before the login, so the program finds them when it
    // first reads the year. The fatal-failure check is needed because an ASSERT inside the base
    // SetUp only returns from that function and would not stop this one.
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Both accounts begin with 252 but only 252111 is analytic. The tests that type the prefix
        // 252 rely on the synthetic account being passed over.
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                   "('252111', 'Dobavljaci u zemlji', 'analiticki'), ('252', 'Dobavljaci', 'sinteticki')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A')"_s);
        // The same journal goes into both books, differing only in book and number. A card that
        // mixed the books would show two lines where the tests expect one.
        for (const auto& [book, number] : {std::pair{u"Pomocna"_s, 1}, std::pair{u"Glavna"_s, 2}}) {
            admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                       "Opis) values ("_s
                       + db::sql::text(book) + u',' + db::sql::integer(number) + u',' + db::sql::integer(number)
                       + u", '016X3', '2024-03-10', 'Nalog')"_s);
            // lastInsertId() must be read before admin inserts anything else: it ties the line to
            // the header inserted just above. The line repeats the header's book in its own
            // VrstaKnjige.
            admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, "
                       "SifProj) values ("_s
                       + QString::number(admin.lastInsertId()) + u',' + db::sql::text(book)
                       + u", '252111', 0, 1200, 'P1')"_s);
        }
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    ledger::TIzvestajF* open(const QString& menu, const QString& name)
    {
        return choose<ledger::TIzvestajF>(menu, name);
    }
    bool pb() const { return GetParam() == core::Edition::ProgramBudget; }

    /// Presses a print button; the lines of the preview (empty when none
    /// was shown).
    QStringList print(ledger::TIzvestajF& f, const QString& button)
    {
        // The window keeps its last preview, so it is emptied first. Otherwise a press that shows
        // nothing could hand back the lines of an earlier print.
        f.setLastPreview({});
        ui::ScriptedPrompter p;
        p.expectModal(1);
        f.control<QPushButton>(button)->click();
        QStringList lines;
        // No modal came up, so the expectation set above was not used and is dismissed. Callers
        // get an empty list, which means that a count of 0 card lines covers both a card without
        // lines and no preview at all.
        if (p.prompts.empty()) {
            p.dismiss();
            return lines;
        }
        // The one modal expected is the preview form. Any other dialog is reported here, yet the
        // lines are still gathered, so the caller's own checks run too.
        EXPECT_EQ(p.prompts[0].text, u"TIzvFinF"_s);
        for (int i = 0; i < f.lastPreview().pageCount(); ++i)
            lines += f.lastPreview().page(i).lines();
        return lines;
    }
    // Counts the journal lines of a printed card by their document code, preceded by a hyphen and
    // followed by a tab. Titles, column headings and the total line do not have that pattern and
    // are not counted.
    static int cardLines(const QStringList& lines) { return static_cast<int>(lines.filter(u"-016X3\t"_s).size()); }
};

TEST_P(ReportMenus, EveryCardItemOpensItsCaptionOnItsPage)
{
    // The caption tells the windows apart, not the page: the plain and the cumulative card of a
    // book share page 1. Item names are no guide either, as the item named Brutobilans opens the
    // range card of the general ledger.
    const struct {
        const char16_t* menu;
        const char16_t* item;
        const char16_t* caption;
        const char16_t* page;
    } items[] = {
        {u"PomocnaKnjiga", u"Karticapomocneevidencije1", u"Kartice pomocne knjige", u"1"},
        {u"PomocnaKnjiga", u"Karticapomocneevidencijesaanalitikama1", u"Kartice pomocne knjige (sa analitikama)", u"0"},
        {u"PomocnaKnjiga", u"Karticepomocneevidencijekumulativno1", u"Kartice pomocne knjige - kumulativni izvestaj",
         u"1"},
        {u"PomocnaKnjiga", u"Karticepomocneevidencijeopsegsapocetnimstanjem1", u"Kartice pomocne knjige - opseg", u"3"},
        {u"GlavnaKnjiga", u"Karticaglavneknjige1", u"Kartice glavne knjige", u"1"},
        {u"GlavnaKnjiga", u"Karticaglavneknjigesaanalitikama1", u"Kartice glavne knjige (sa analitikama)", u"0"},
        {u"GlavnaKnjiga", u"Svekarticeglavneevidencijekojesuimalepromene1",
         u"Kartice glavne knjige - kumulativni izvestaj", u"1"},
        {u"GlavnaKnjiga", u"Brutobilansglavneknjigeopsegsapocetnimstanjem1", u"Kartice glavne knjige - opseg", u"3"},
    };
    for (const auto& i : items) {
        ledger::TIzvestajF* f = open(QString::fromUtf16(i.menu), QString::fromUtf16(i.item));
        ASSERT_NE(f, nullptr) << QString::fromUtf16(i.item).toStdString();
        EXPECT_EQ(f->caption(), QString::fromUtf16(i.caption));
        EXPECT_EQ(f->currentPage(), QString::fromUtf16(i.page));
        // Chosen again: the same window.
        EXPECT_EQ(open(QString::fromUtf16(i.menu), QString::fromUtf16(i.item)), f);
    }
    // Eight items chosen twice leave eight windows: the second choice made no new one, and opening
    // an item did not close or reuse the window of another.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 8);
}

// On the smallest screen every box of a card's page lies inside its window,
// with the rows its opener shows (the indirect users, the title).
TEST_P(ReportMenus, EveryCardPageFitsItsWindow)
{
    // The size is set before the windows are opened, so that they are laid out for the small
    // screen.
    window->resize(1366, 728);
    window->show();
    for (const auto& [menu, item] : {std::pair{u"PomocnaKnjiga"_s, u"Karticapomocneevidencije1"_s},
                                     std::pair{u"PomocnaKnjiga"_s, u"Karticapomocneevidencijesaanalitikama1"_s},
                                     std::pair{u"PomocnaKnjiga"_s, u"Karticepomocneevidencijeopsegsapocetnimstanjem1"_s},
                                     std::pair{u"GlavnaKnjiga"_s, u"Karticaglavneknjige1"_s}}) {
        SCOPED_TRACE(item.toStdString());
        ledger::TIzvestajF* f = open(menu, item);
        ASSERT_NE(f, nullptr);
        // Pending show and layout events are run first; the positions measured below are not
        // settled before that.
        QCoreApplication::processEvents();
        QStringList past;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            // Unnamed widgets and Qt's internal parts, whose names begin with qt_, are skipped.
            // isVisibleTo(f) asks whether the widget would show with its window, so rows the
            // opener has hidden do not count.
            if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_s) || !w->isVisibleTo(f))
                continue;
            // A widget's own x is relative to its parent, so its right edge is mapped to the
            // window. A box 100 wide at x 400, inside a panel at x 300, ends at 800. Names are
            // collected so that one failure lists all the boxes that stick out.
            if (w->mapTo(f, QPoint(w->width(), 0)).x() > f->width())
                past << w->objectName();
        }
        EXPECT_TRUE(past.isEmpty()) << past.join(u", "_s).toStdString() << " past the right edge of a window "
                                    << f->width() << " px wide";
        // The MDI area wraps the form in a QMdiSubWindow, which is its parent widget. The form may
        // fit its own wrapper while the wrapper runs past the area, so that is measured as well.
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_LE(sub->geometry().right(), window->mdiArea()->viewport()->width());
    }
}

// Shows from both sides whether the end date belongs to the card. The proposed dates must bring in
// the journal of 10 March, and then a card from 10 March to 10 March has the line only where the
// end day is included.
TEST_P(ReportMenus, CardsOfOneDayFollowTheEndDateOfEachEdition)
{
    ledger::TIzvestajF* sub = open(u"PomocnaKnjiga"_s, u"Karticapomocneevidencije1"_s);
    ASSERT_NE(sub, nullptr);
    // The standard edition's card stops the day before its end: it proposes tomorrow.
    EXPECT_EQ(sub->control<QDateEdit>(u"DateTimePicker9"_s)->date(),
              pb() ? QDate::currentDate() : QDate::currentDate().addDays(1));
    EXPECT_EQ(sub->control<QDateEdit>(u"DateTimePicker8"_s)->date(), QDate(2024, 1, 1));
    QCheckBox* codes = sub->control<QCheckBox>(u"CheckBox15"_s);
    EXPECT_EQ(codes->text(), u"Šifra trans."_s);
    EXPECT_TRUE(codes->isChecked());
    // Typing in the search box moves the shared account list. The prefix 252 must land on the
    // analytic 252111, as the next line asserts before anything is printed.
    sub->control<QLineEdit>(u"Edit28"_s)->setText(u"252"_s);
    ASSERT_EQ(podaci->dataset(u"MyKonta"_s)->field(u"Konto"_s).asString(), u"252111"_s);

    QStringList lines = print(*sub, u"BitBtn10"_s);
    EXPECT_EQ(cardLines(lines), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"Ukupno:\t0,00\t1.200,00\t-1.200,00"_s)) << lines.join(u'\n').toStdString();
    sub->control<QDateEdit>(u"DateTimePicker8"_s)->setDate(QDate(2024, 3, 10));
    sub->control<QDateEdit>(u"DateTimePicker9"_s)->setDate(QDate(2024, 3, 10));
    // With both dates on 10 March the program budget's card includes that day and shows 1 line.
    // The standard edition's card stops on 9 March, before its own start, and shows 0.
    EXPECT_EQ(cardLines(print(*sub, u"BitBtn10"_s)), pb() ? 1 : 0);

    ledger::TIzvestajF* general = open(u"GlavnaKnjiga"_s, u"Karticaglavneknjige1"_s);
    ASSERT_NE(general, nullptr);
    // The general ledger's card has no difference between editions: it proposes tomorrow in both,
    // and the one-day card at the end of this test has 0 lines in both.
    EXPECT_EQ(general->control<QDateEdit>(u"DateTimePicker9"_s)->date(), QDate::currentDate().addDays(1));
    general->control<QLineEdit>(u"Edit28"_s)->setText(u"252111"_s);
    EXPECT_EQ(cardLines(print(*general, u"BitBtn10"_s)), 1);
    general->control<QDateEdit>(u"DateTimePicker8"_s)->setDate(QDate(2024, 3, 10));
    general->control<QDateEdit>(u"DateTimePicker9"_s)->setDate(QDate(2024, 3, 10));
    EXPECT_EQ(cardLines(print(*general, u"BitBtn10"_s)), 0);
}

// A year opened ahead of time, in the December before it: its card does not
// end today, before every document of the year, but at the year's last day
// (the standard edition's card, which stops the day before its end, the day
// after), and prints the year's lines; the trial balance ends there too.
TEST_P(ReportMenus, AYearNotBegunYetIsShownToItsLastDay)
{
    // The clock is replaced before any window is opened, because the opener works out the proposed
    // dates from it. The tests that leave it alone compare with the system's current date instead.
    podaci->clock = [] { return QDateTime(QDate(2023, 12, 20), QTime(10, 0)); };
    ledger::TIzvestajF* sub = open(u"PomocnaKnjiga"_s, u"Karticapomocneevidencije1"_s);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->control<QDateEdit>(u"DateTimePicker8"_s)->date(), QDate(2024, 1, 1));
    // Both dates give the same card: 31 December with the end day included, or 1 January 2025 with
    // it left out, reach the last day of 2024.
    EXPECT_EQ(sub->control<QDateEdit>(u"DateTimePicker9"_s)->date(), pb() ? QDate(2024, 12, 31) : QDate(2025, 1, 1));
    sub->control<QLineEdit>(u"Edit28"_s)->setText(u"252111"_s);
    const QStringList lines = print(*sub, u"BitBtn10"_s);
    EXPECT_EQ(cardLines(lines), 1) << lines.join(u'\n').toStdString();
    ledger::TIzvestajF* balance = open(u"PomocnaKnjiga"_s, u"Karticepomocneevidencijeopsegsapocetnimstanjem1"_s);
    ASSERT_NE(balance, nullptr);
    // The trial balance has one expected date for both editions, unlike the card above.
    EXPECT_EQ(balance->control<QDateEdit>(u"DateTimePicker10"_s)->date(), QDate(2024, 12, 31));
}

TEST_P(ReportMenus, TheTrialBalanceAndTheAnalyticCardPrintFromTheirPages)
{
    ledger::TIzvestajF* balance = open(u"PomocnaKnjiga"_s, u"Karticepomocneevidencijeopsegsapocetnimstanjem1"_s);
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->control<QLineEdit>(u"Edit10"_s)->text(), u"Kartice pomoćne evidencije - opseg"_s);
    EXPECT_FALSE(balance->control<QWidget>(u"Panel14"_s)->isHidden()) << "the account ranges are offered";
    const QStringList lines = print(*balance, u"BitBtn1"_s);
    // The journal's 0,00 and 1.200,00 stand as the second pair of amounts and, after a first pair
    // of zeros, again as the third. The last amount is debit less credit, 0 - 1200.
    EXPECT_TRUE(lines.contains(u"252111 Dobavljaci u zemlji\t0,00\t0,00\t0,00\t1.200,00\t0,00\t1.200,00\t-1.200,00"_s))
        << lines.join(u'\n').toStdString();
    // A range with only its end: refused, nothing printed.
    balance->control<QLineEdit>(u"Edit68"_s)->setText(u"3"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The button is pressed directly and not through print(), which scripts a modal preview
        // where a message is due here. A single prompt also shows that no preview followed the
        // refusal.
        balance->control<QPushButton>(u"BitBtn1"_s)->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Morate uneti konto od - do"_s);
    }

    ledger::TIzvestajF* analytic = open(u"PomocnaKnjiga"_s, u"Karticapomocneevidencijesaanalitikama1"_s);
    ASSERT_NE(analytic, nullptr);
    analytic->control<QLineEdit>(u"Edit53"_s)->setText(u"252111"_s);
    // Entering the account fills KartAn with its partners. P1 is the one on the seeded line, and
    // the card's heading below must name it exactly once.
    EXPECT_EQ(podaci->dataset(u"KartAn"_s)->field(u"SifProj"_s).asString(), u"P1"_s);
    const QStringList card = print(*analytic, u"BitBtn47"_s);
    EXPECT_EQ(card.filter(u"(za analitiku: P1 Firma A)"_s).size(), 1) << card.join(u'\n').toStdString();
    // The workbook of the analytic card is the program budget's.
    EXPECT_EQ(!analytic->excelButton()->isHidden(), pb());
    if (pb()) {
        QStringList opened;
        // The opener is swapped so that the workbook's path is recorded and no outside application
        // is started. The lambda holds a reference to the local list, so the previous opener is
        // put back before the first ASSERT, which could leave the function early.
        const office::FileOpener previous = office::setFileOpener([&opened](const QString& path) {
            opened << path;
            return true;
        });
        analytic->excelButton()->click();
        office::setFileOpener(previous);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(QFile::exists(opened[0]));
        // Into the program's own owner-only folder, never the shared temporary one.
        const QFileInfo written(opened[0]);
        EXPECT_EQ(written.absolutePath(), QDir(office::ViewingFolder()).absolutePath());
        // Canonical paths are compared because the temporary directory may itself be a symbolic
        // link; comparing plain paths could then miss that both are the same folder.
        EXPECT_NE(QDir(written.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        EXPECT_FALSE(QFile::permissions(written.absolutePath())
                     & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther));
        QFile::remove(opened[0]);
    }
}

// The account list is a single dataset shared by the card windows, and a search is a filter on it.
// A window therefore gives up its search when another becomes active, and gets back both the text
// and the filter when it is activated again.
TEST_P(ReportMenus, TheCardKeepsItsAccountSearchWhileAnotherWindowIsActive)
{
    ledger::TIzvestajF* sub = open(u"PomocnaKnjiga"_s, u"Karticapomocneevidencije1"_s);
    ASSERT_NE(sub, nullptr);
    QLineEdit* search = sub->control<QLineEdit>(u"Edit28"_s);
    search->setText(u"252"_s);
    // Taken before the second window is opened, since from then on the active subwindow is the
    // other one.
    QMdiSubWindow* own = window->mdiArea()->activeSubWindow();
    ASSERT_NE(open(u"GlavnaKnjiga"_s, u"Karticaglavneknjigesaanalitikama1"_s), nullptr);
    EXPECT_TRUE(search->text().isEmpty()) << "the shared account list is free for the other window";
    window->mdiArea()->setActiveSubWindow(own);
    EXPECT_EQ(search->text(), u"252"_s);
    // The restored filter joins two conditions: analytic accounts only, and the typed text as a
    // prefix. Text in the box without this filter would leave the list showing other accounts.
    EXPECT_EQ(podaci->dataset(u"MyKonta"_s)->filter(), u"(tipKonta='analiticki') and (Konto like '252*')"_s);
}

// The two account schemes of the request reports: their hidden items open
// "Shema - rashodi" and "Shema - prihodi" on page "4" without dates or
// title, and "Ispis" previews the pairs, the revenue scheme by source of
// financing.
TEST_P(ReportMenus, TheAccountSchemesShowThePairsOfAccountsAndOfSources)
{
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
               "('423111', 'Usluge prevodjenja', 'analiticki'), ('131211', 'Obracunati rashodi', 'analiticki')"_s);
    // Record numbers are given by the database, so they are looked up by code and kept as text to
    // be joined into the insert below.
    const auto record = [this](const QString& sql) { return QString::number(admin.scalar(sql).toLongLong()); };
    const QString expense = record(u"select Record from Kor1God2024.konta where konto='423111'"_s);
    const QString liability = record(u"select Record from Kor1God2024.konta where konto='252111'"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
               "('Izvori finansiranja', '01', 'Opsti prihodi budzeta')"_s);
    const QString source = record(u"select Record from Kor1God2024.sifrarnicistalni where Sifra='01' and "
                                  "Sifrarnik='Izvori finansiranja'"_s);
    // RecGla points to a different table by Vrsta: to an account for '2', to a source of financing
    // for '7'. The rows form the chain 423111 to 252111 to 131211 for expenses, and the single
    // pair 01 to 423111 for revenue.
    admin.exec(u"insert into Kor1God2024.kontazatv (Vrsta, RecGla, Konto, Opis) values ('2', "_s + expense
               + u", '252111', 'Obaveza prema dobavljacu'), ('2', "_s + liability
               + u", '131211', 'Razgranicenje'), ('7', "_s + source + u", '423111', 'Iz budzeta')"_s);
    // The program is already logged in at this point, so the added rows must be committed for it
    // to read them.
    admin.commit();
    struct Case {
        QString item, caption, heading, firstColumn, firstCode;
    };
    const Case cases[] = {
        {u"Shema1"_s, u"Shema - rashodi"_s, u"Izveštaj: Tabelarni prikaz korespodentnih konta (rashodi)"_s,
         u"Osnovni konto"_s, u"423111"_s},
        {u"abelarniprikazkorespodentnihkontaprihodi1"_s, u"Shema - prihodi"_s,
         u"Izveštaj: Tabelarni prikaz korespodentnih konta (prihodi)"_s, u"Izvor finansiranja"_s, u"01"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        ledger::TIzvestajF* f = open(u"Unos"_s, c.item);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->caption(), c.caption);
        EXPECT_EQ(f->currentPage(), u"4"_s);
        EXPECT_EQ(f->control<QLabel>(u"Label1"_s)->text(), c.heading);
        for (const QString& hidden : {u"DateTimePicker1"_s, u"DateTimePicker2"_s, u"Edit4"_s})
            EXPECT_FALSE(f->control<QWidget>(hidden)->isVisibleTo(f)) << hidden.toStdString();
        const QString text = print(*f, u"BitBtn2"_s).join(u'\n');
        EXPECT_TRUE(text.contains(c.firstColumn)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.firstCode)) << text.toStdString();
        // The expense account's pair and that pair's own pair.
        EXPECT_TRUE(text.contains(c.firstCode == u"01"_s ? u"423111"_s : u"252111"_s)) << text.toStdString();
        // Only the expense scheme has a second step: 423111 leads to 252111, whose own pair is
        // 131211. The revenue scheme is checked for its one pair alone.
        if (c.firstCode == u"423111"_s) {
            EXPECT_TRUE(text.contains(u"131211"_s)) << text.toStdString();
        }
        // The query must be closed again after printing. It is checked inside the loop, so the
        // second scheme also starts from a closed dataset.
        EXPECT_FALSE(podaci->dataset(u"Shema"_s)->active()) << "the query stays open";
    }
}

// Each test runs once per edition, and GetParam(), read through pb(), picks the expected values. A
// new edition added here would take the standard one's expectations, as pb() knows only the
// program budget.
INSTANTIATE_TEST_SUITE_P(BothEditions, ReportMenus,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
