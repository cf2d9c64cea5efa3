// Account assignment of locked payment and transfer requests: the accounts
// of a line with its pairing and revenue rows, the split of a line over
// several accounts, "assign all" carrying a split to the other lines, and
// the commands of the account-assignment window.

#include "request_world.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/posting/AccountAssignment.h"
#include "requests/data/RecipientData.h"
#include "requests/posting/LineAssignment.h"
#include "requests/posting/PostingPicture.h"
#include "requests/entry/PrilogVezaF.h"
#include "requests/posting/RequestAssignment.h"
#include "requests/posting/SplitDivision.h"
#include "requests/posting/SrPlF.h"
#include "requests/posting/UnosF.h"
#include "shell/GlavnaF.h"
#include "shell/PaymentReferences.h"
#include "testutil/WidgetApp.h"
#include "table_window_capture.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QEnterEvent>
#include <QHeaderView>
#include <QTest>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using core::Money;
using requests::AssignedLine;
using requests::LineAssignment;
using requests::SplitRow;

// Schema prefix with its trailing dot. It is concatenated directly in front of table names, as in
// y + u"konta", so dropping the dot would break the SQL built throughout these tests.
const QString y = u"Kor1God2024."_s;

// Amounts in the tests are whole cents, so 25050 stands for 250.50 and no rounding enters before
// the code under test runs.
Money cents(std::int64_t c)
{
    return Money::fromCents(c);
}

// Fixture for the line-level tests. SetUp seeds accounts, pairings and recipients; request() then
// creates a locked request and leaves its line ids in lineRecords; line() reads one of them back
// for a LineAssignment, and rowsOf() gives the rows written for it as comparable text.
class AccountAssignment : public requesttest::RequestWorld {
protected:
    // The order matters: the database comes first, then the application object, then the accounts,
    // and only then the pairings that look those accounts up.
    void SetUp() override
    {
        // Reads the edition member, so a derived fixture that wants another edition must assign it
        // before calling this SetUp.
        setUpEdition(edition);
        // A fatal assertion inside a called function only leaves that function. Without this check
        // SetUp would carry on and run its inserts against a world that was not built.
        ASSERT_FALSE(HasFatalFailure());
        // Qt requires an application object before the first widget is constructed, and several
        // tests build dialogs directly.
        testutil::widgetApp();
        // These inserts must precede the pair() calls below. pair() selects its account from
        // konta, and an insert from a select that finds no row adds nothing and reports no error,
        // so a missing account would only show up later as a missing pairing.
        admin.exec(u"insert into "_s + y
                   + u"konta (konto, naziv, tipkonta) values ('252111', 'Obaveze dobavljacima', 'analiticki'), "
                     "('252112', 'Obaveze za avanse', 'analiticki'), ('252113', 'Ostale obaveze', 'analiticki'), "
                     "('611111', 'Otplata kredita', 'analiticki'), ('511111', 'Zgrade', 'analiticki'), "
                     "('791111', 'Prihodi iz budzeta', 'analiticki'), ('791112', 'Prihodi iz budzeta 2', "
                     "'analiticki'), ('911111', 'Primanja od zaduzivanja', 'analiticki'), "
                     "('121111', 'Sredstva', 'analiticki')"_s);
        // 463111 pairs with three class-2 accounts, 425111 with one; the
        // class-6 accounts carry their class-3 accounts with the pairing.
        pair(u"463111"_s, u"252111"_s);
        // Three pairings for one account make choosePairing1() go through pickAccount. They also
        // give the split tests three accounts to divide a line over.
        pair(u"463111"_s, u"252112"_s);
        pair(u"463111"_s, u"252113"_s);
        pair(u"425111"_s, u"252111"_s);
        // Only the debit side of the class-3 accounts is filled and the credit side is left empty.
        // That is the incomplete case which makes choosing this pairing show a message; the test
        // of the complete case fills in Konto3Potr itself.
        pair(u"611111"_s, u"252111"_s, u"311111"_s, QString());
        pair(u"511111"_s, u"252111"_s);
        pair(u"252111"_s, u"121111"_s);
        // Source 01 gets two revenue accounts, so choosing one needs a pickAccount callback.
        // Source 13 below has a single one, which is taken without asking; most tests use 425111
        // with source 13 to get through both choices without a picker.
        revenue(u"01"_s, u"791111"_s);
        revenue(u"01"_s, u"791112"_s);
        revenue(u"13"_s, u"911111"_s);
        // 121111 is the account expected in row IF/2/2 once 911111 has been taken as the first
        // revenue account.
        pair(u"911111"_s, u"121111"_s);
        // The two recipients differ in konto1: 00042 has its own account 252111, which can be
        // proposed as pairing 1, while 00043 has none, so tests using it start without a proposal.
        admin.exec(u"insert into "_s + y
                   + u"zaposleni (Status, Sifra, SifraGla, Naziv, konto1) values ('komitent', '00042', 0, "
                     "'Dobavljac', '252111'), ('komitent', '00043', 0, 'Bez konta', '')"_s);
    }

    // Adds a pairing as a kontazatv row of Vrsta '2' whose RecGla is the Record of `account`.
    // `dug` and `potr` are the optional class-3 accounts for the debit and credit side. The record
    // is looked up by account number, so `account` has to be in konta already.
    void pair(const QString& account, const QString& with, const QString& dug = {}, const QString& potr = {})
    {
        admin.exec(u"insert into "_s + y + u"kontazatv (Vrsta, RecGla, Konto, Opis, Konto3Dug, Konto3Potr) select '2', Record, "_s
                   + db::sql::text(with) + u", "_s + db::sql::text(u"Uparen "_s + with) + u", "_s
                   + db::sql::text(dug) + u", "_s + db::sql::text(potr) + u" from "_s + y + u"konta where konto="_s
                   + db::sql::text(account));
    }
    // Adds a revenue account as a kontazatv row of Vrsta '7'. Unlike pair(), RecGla here is the
    // Record of a funding source in sifrarnicistalni, not of an account, so the two kinds of row
    // must be told apart by Vrsta.
    void revenue(const QString& source, const QString& account)
    {
        admin.exec(u"insert into "_s + y + u"kontazatv (Vrsta, RecGla, Konto, Opis) select '7', Record, "_s
                   + db::sql::text(account) + u", 'Prihod' from "_s + y
                   + u"sifrarnicistalni where Sifrarnik='Izvori finansiranja' and Sifra="_s + db::sql::text(source));
    }

    /// A locked request of `kind` for the recipient with lines of these
    /// accounts, sources and amounts (in cents).
    qint64 request(int kind, const QString& recipient, const std::vector<std::tuple<QString, QString, int>>& lines)
    {
        // The header is created first because its record number is needed both for the update that
        // locks it and for each of its lines.
        const qint64 h = addHeader(kind, u"120001"_s);
        const QString headerTable = requests::Kind(kind).headerTable;
        // Zaklj=1 locks the request, and both signers are filled in so that a window on it can be
        // closed. Kind 3 has no recipient, so `recipient` is ignored for it and the column is left
        // out of the statement.
        admin.exec(u"update "_s + y + headerTable + u" set Zaklj=1, Overava='01', Odobrava='02'"_s
                   + (kind == 3 ? QString() : u", SifraKomitenta="_s + db::sql::text(recipient))
                   + u" where Record="_s + QString::number(h));
        // Lines are numbered from 1 in the order given. lineRecords is emptied first and so refers
        // only to the latest request: a test that creates a second one must finish its checks on
        // the first one's lines before that.
        int n = 0;
        lineRecords.clear();
        for (const auto& [ek, izf, c] : lines)
            lineRecords.push_back(addLine(requests::Kind(kind).lineTable, h, ++n,
                                          u"EK, IzF, Iznos, Zaklj, Validate"_s,
                                          db::sql::text(ek) + u", "_s + db::sql::text(izf) + u", "_s
                                              + cents(c).plainText() + u", 1, 1"_s));
        return h;
    }

    // Reads the line as the first workstation sees it. A missing line is recorded as a failure and
    // an empty AssignedLine is returned, so the caller never dereferences an empty optional.
    AssignedLine line(int kind, qint64 header, qint64 record)
    {
        auto l = requests::ReadAssignedLine(**w, kind, header, record);
        EXPECT_TRUE(l.has_value());
        return l.value_or(AssignedLine{});
    }

    /// "vrsta/varijanta/broj konto iznos" of a line's rows, in order.
    QStringList rowsOf(int kind, qint64 record)
    {
        // A row of 100.00 on 252111 becomes "EK/1/1 252111 100.00". A row without an account keeps
        // both separators and reads "EK/1/1  100.00", with two spaces, which one test relies on.
        // The order is the one SplitRowsOf delivers, and the expected lists depend on it.
        QStringList out;
        for (const SplitRow& r : requests::SplitRowsOf((*w)->budzet, requests::Kind(kind).splitTable, record))
            out << u"%1/%2/%3 %4 %5"_s.arg(r.vrsta).arg(r.varijanta).arg(r.broj).arg(r.sifraKonta, r.iznos.plainText());
        return out;
    }

    // Returns a single value as text, so sums and flags are compared with string literals such as
    // "0" or "3/3".
    QString one(const QString& sql) { return admin.scalar(sql).toString(); }

    // Record numbers of the lines of the most recent request() call, in the order the lines were
    // given.
    std::vector<qint64> lineRecords;
    // Used by SetUp, so changing it in a test body has no effect on the database already built.
    core::Edition edition = core::Edition::ProgramBudget;
};

// --- one line ------------------------------------------------------------------------

TEST_F(AccountAssignment, EachChoiceWritesTheRowsOfItsAccountAndTheClassRules)
{
    // `message` stays empty where no prompt may appear; otherwise it is the exact text expected
    // while the accounts are chosen.
    struct Case {
        QString ek, izf;
        QStringList expected;
        QString message;
    };
    const Case cases[] = {
        // one pairing: one click, one row with the whole amount
        {u"425111"_s, u"13"_s, {u"EK/1/1 252111 100.00"_s, u"IF/1/1 911111 100.00"_s}, {}},
        // class 6 without both class-3 accounts: the pairing stays, no class-3 rows
        {u"611111"_s, u"13"_s, {u"EK/1/1 252111 100.00"_s, u"IF/1/1 911111 100.00"_s},
         u"Konto klase 6 nije uparen sa kontima klase 3. Pristupite meniju [Uparivanje konta] i obavite "
         "neophodno uparivanje"_s},
    };
    // Each case creates its own request, so rows written for the previous case cannot appear in
    // the next comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ek.toStdString());
        const qint64 h = request(1, u"00043"_s, {{c.ek, c.izf, 10000}});
        LineAssignment a(**w, line(1, h, lineRecords[0]));
        ui::ScriptedPrompter p;
        if (!c.message.isEmpty())
            p.expectMessage();
        // No pickAccount is set: both choices find exactly one configured account and write its
        // row at once. For 10000 cents this gives one EK row and one IF row of 100.00 each.
        a.choosePairing1();
        a.chooseRevenue1();
        EXPECT_EQ(rowsOf(1, lineRecords[0]), c.expected);
        // Takes the second space-separated part of the first expected row, so "EK/1/1 252111
        // 100.00" yields "252111". The object must hold the same account that was written to the
        // table.
        EXPECT_EQ(a.pairing1, c.expected[0].section(u' ', 1, 1));
        if (!c.message.isEmpty()) {
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.message);
        }
    }
}

TEST_F(AccountAssignment, ClassSixWithBothClassThreeAccountsAddsThemAndTheSecondRevenueOfClassNine)
{
    // Completes the pairing of 611111, the only one seeded with 311111 on the debit side. With
    // both class-3 accounts present, the choice below adds them and shows no message.
    admin.exec(u"update "_s + y + u"kontazatv set Konto3Potr='321111' where Konto3Dug='311111'"_s);
    const qint64 h = request(1, u"00043"_s, {{u"611111"_s, u"13"_s, 25050}});
    LineAssignment a(**w, line(1, h, lineRecords[0]));
    ui::ScriptedPrompter p;
    a.choosePairing1();
    a.chooseRevenue1();
    // The second revenue account is offered only after the first has been chosen, here 911111, so
    // chooseRevenue2() has to come after this point.
    EXPECT_TRUE(a.revenue2Shown) << "revenue account of class 9";
    a.chooseRevenue2();
    // Rows with a different varijanta or broj are not shares of the amount: the pairing, both
    // class-3 rows and both revenue rows each carry the full 250.50. Only a split over several
    // accounts within the same numbers divides it.
    EXPECT_EQ(rowsOf(1, lineRecords[0]),
              (QStringList{u"EK/1/1 252111 250.50"_s, u"EK/3/1 311111 250.50"_s, u"EK/3/2 321111 250.50"_s,
                           u"IF/1/1 911111 250.50"_s, u"IF/2/2 121111 250.50"_s}));

    // The picture: the expense posting with 699999 in credit, the payment
    // posting with 99999 in debit.
    QStringList shown;
    // Flattens the picture into one string per entry: titles as they are, "D" for a debit and "P"
    // for the remaining kind, credit. Comparing a list checks the order of the entries as well as
    // their content.
    for (const requests::PictureEntry& e : requests::PostingPicture(**w, a))
        shown << (e.kind == requests::PictureEntry::Kind::Title  ? e.text
                  : e.kind == requests::PictureEntry::Kind::Debit ? u"D "_s + e.text + u' ' + e.amount.plainText()
                                                                   : u"P "_s + e.text + u' ' + e.amount.plainText());
    // The empty parentheses belong to 311111 and 321111, which SetUp pairs but does not give a
    // name. The counter accounts 699999 and 99999 are shown without parentheses at all.
    EXPECT_EQ(shown, (QStringList{u"Knjizenje zahteva za placanje (kontiranje)"_s,
                                  u"D 611111 (Otplata kredita) 250.50"_s, u"P 699999 250.50"_s,
                                  u"D 252111 (Obaveze dobavljacima) 250.50"_s, u"D 311111 () 250.50"_s,
                                  u"P 321111 () 250.50"_s, u"Knjizenje zahteva za placanje (placanje)"_s,
                                  u"P 911111 (Primanja od zaduzivanja) 250.50"_s, u"D 99999 250.50"_s,
                                  u"P 121111 (Sredstva) 250.50"_s}));
}

TEST_F(AccountAssignment, AnEmptyConfigurationNamesTheCodeListToFill)
{
    // SetUp configures neither a pairing for 426111 nor a revenue account for source 77, so both
    // choices come up empty.
    const qint64 h = request(1, u"00043"_s, {{u"426111"_s, u"77"_s, 10000}});
    LineAssignment a(**w, line(1, h, lineRecords[0]));
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectMessage();
    a.choosePairing1();
    a.chooseRevenue1();
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_TRUE(p.prompts[0].text.contains(u"„Uparivanje konta”"_s)) << p.prompts[0].text.toStdString();
    EXPECT_TRUE(p.prompts[0].text.contains(u"426111"_s));
    EXPECT_TRUE(p.prompts[1].text.contains(u"„Kontiranje prihoda”"_s)) << p.prompts[1].text.toStdString();
    EXPECT_TRUE(p.prompts[1].text.contains(u"77"_s));
    // A choice that finds nothing must not leave an empty row behind either.
    EXPECT_TRUE(rowsOf(1, lineRecords[0]).isEmpty());
}

TEST_F(AccountAssignment, SeveralAccountsAskWhichAndTheEmptyFieldsAreRefused)
{
    // The first line has three possible pairings; the second has neither an account nor a source
    // and serves the refusals.
    const qint64 h = request(1, u"00043"_s, {{u"463111"_s, u"01"_s, 10000}, {QString(), QString(), 500}});
    {
        LineAssignment a(**w, line(1, h, lineRecords[1]));
        ui::ScriptedPrompter p;
        // One message for each of the three commands below, in the order they are called; the
        // indices into p.prompts follow that order.
        p.expectMessage();
        p.expectMessage();
        p.expectMessage();
        a.choosePairing1();
        a.chooseRevenue1();
        a.split(requests::SplitSide::None);
        EXPECT_EQ(p.prompts[0].caption, u"Greska (kod: 2070)"_s);
        EXPECT_EQ(p.prompts[1].caption, u"Greska (kod: 2080)"_s);
        EXPECT_EQ(p.prompts[2].caption, u"Upozorenje"_s);
        EXPECT_TRUE(rowsOf(1, lineRecords[1]).isEmpty());
    }
    LineAssignment a(**w, line(1, h, lineRecords[0]));
    // Called because 463111 has three pairings. Returning the second entry rather than the first
    // proves that the answer is used: the row must name 252112.
    a.pickAccount = [](const std::vector<requests::ConfiguredAccount>& list) {
        EXPECT_EQ(list.size(), 3u);
        return std::optional(list[1]);
    };
    a.choosePairing1();
    EXPECT_EQ(rowsOf(1, lineRecords[0]), QStringList{u"EK/1/1 252112 100.00"_s});
    ui::ScriptedPrompter p;
    // Yes answers the question whether to confirm; the message after it is the refusal. The line
    // has a pairing but no revenue row, so it must stay unmarked with Sravnjeno 0.
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(a.confirm(false)) << "no revenue account yet";
    EXPECT_EQ(p.prompts[1].caption, u"Greska (kod: 2082)"_s);
    EXPECT_EQ(one(u"select Sravnjeno from "_s + y + u"prilogstavke1 where Record="_s + QString::number(lineRecords[0])),
              u"0"_s);
}

TEST_F(AccountAssignment, TheRecipientsAccountIsProposedAndAnUnconfirmedLineKeepsNoRows)
{
    // The recipient without an own account: an empty pairing is written,
    // confirming is refused until one is chosen, and closing removes it.
    const qint64 h = request(1, u"00043"_s, {{u"463111"_s, u"01"_s, 10000}});
    {
        // The script lists the prompts in the order they occur: the dialog itself, the question on
        // confirming, then the error. That makes the error number 2 in p.prompts.
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        // Set from inside the running dialog and afterwards compared only with null, because the
        // dialog may be gone once AssignLine returns.
        requests::TSrPlF* shown = nullptr;
        // Confirm inside the dialog, as the user would, then close it.
        QTimer::singleShot(0, [&] {
            // The callback was queued before AssignLine and runs inside the dialog's own event
            // loop, when the dialog is the active modal widget. If no such dialog is up it returns
            // early, and the check on `shown` below reports that.
            shown = qobject_cast<requests::TSrPlF*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            EXPECT_EQ(shown->Edit1->text(), QString());
            // Opening the dialog has already written a row with an empty account and the whole
            // amount; hence the two spaces.
            EXPECT_EQ(rowsOf(1, lineRecords[0]), QStringList{u"EK/1/1  100.00"_s});
            shown->BitBtn1->click();
            // The refused confirmation leaves the dialog open, so it has to be closed here or
            // AssignLine would not return.
            shown->reject();
        });
        EXPECT_FALSE(requests::AssignLine(**w, line(1, h, lineRecords[0]), nullptr));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(p.prompts[2].caption, u"Greska (kod: 2082)"_s);
    }
    EXPECT_TRUE(rowsOf(1, lineRecords[0]).isEmpty());

    // A recipient with an own account of class 2 gets it as pairing 1.
    admin.exec(u"update "_s + y + u"priloggla1 set SifraKomitenta='00042' where Record="_s + QString::number(h));
    // The line is read again after the update, since an AssignedLine read before it would come
    // from the time when the recipient was still 00043.
    LineAssignment a(**w, line(1, h, lineRecords[0]));
    a.proposeRecipientAccount();
    EXPECT_EQ(a.pairing1, u"252111"_s);
    EXPECT_EQ(rowsOf(1, lineRecords[0]), QStringList{u"EK/1/1 252111 100.00"_s});
    // Closing removes the proposed row too: rows last beyond the dialog only when the line has
    // been confirmed.
    a.close();
    EXPECT_TRUE(rowsOf(1, lineRecords[0]).isEmpty());
}

TEST_F(AccountAssignment, AConfirmedLineIsReadOnlyAndASecondConfirmationIsRefused)
{
    // Two lines, of which only the first is confirmed. The header must therefore still have
    // Sravnjen 0 at the end.
    const qint64 h = request(2, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}, {u"425111"_s, u"13"_s, 2000}});
    LineAssignment mine(**w, line(2, h, lineRecords[0]));
    // Another workstation has the same line open.
    podacitest::Workstation& other = workstation(2, u"mika"_s, u"Mika Mikic"_s);
    // The line is read here, before the first workstation confirms it, so this object keeps
    // believing that the line is open.
    LineAssignment theirs(*other, *requests::ReadAssignedLine(*other, 2, h, lineRecords[0]));
    mine.choosePairing1();
    mine.chooseRevenue1();
    // Picks up the rows the first workstation has just chosen, still ahead of the confirmation.
    // The refusals below therefore have to come from the state in the database and not from what
    // this object loaded.
    theirs.load();
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(mine.confirm(false));
    EXPECT_TRUE(mine.readOnly);
    // The other dialog, opened before, can neither confirm again nor change
    // the rows of the assigned line, and closing it keeps them.
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(theirs.confirm(false));
    p.expectMessage();
    theirs.chooseRevenue1();
    theirs.close();
    // Counting from 0: the question to the first workstation, the question to the second, its
    // refused confirmation, and its refused change of the revenue account. The last two carry the
    // same code.
    EXPECT_EQ(p.prompts[2].caption, u"Greska (kod: 2075)"_s);
    EXPECT_EQ(p.prompts[3].caption, u"Greska (kod: 2075)"_s);
    EXPECT_EQ(rowsOf(2, lineRecords[0]), (QStringList{u"EK/1/1 252111 100.00"_s, u"IF/1/1 911111 100.00"_s}));
    EXPECT_EQ(one(u"select Sravnjen from "_s + y + u"priloggla where Record="_s + QString::number(h)), u"0"_s);
}

// --- the split dialog ------------------------------------------------------------------

TEST_F(AccountAssignment, TheSplitDialogDividesTheLineAndChecksTheRunningRemainder)
{
    const qint64 h = request(1, u"00043"_s, {{u"463111"_s, u"01"_s, 100000}});
    const AssignedLine l = line(1, h, lineRecords[0]);
    // The proposed accounts fill the upper grid in the order PairingsOf returns them: 252111 in
    // row 0, 252112 in row 1, 252113 in row 2. The row numbers used below depend on this.
    requests::SplitRequest r{u"EK"_s, u"Uparivanje sa kontima [klasa 2]"_s, requests::PairingsOf((*w)->budzet, l.ek)};
    requests::TPrilogVezaF dialog(**w, l, r);
    // A second dialog on the same line, opened before anything was added.
    requests::SplitDivision other(**w, l, u"EK"_s);
    EXPECT_EQ(dialog.Edit1->text(), u"1000"_s);

    ui::ScriptedPrompter p;
    // Edit1 holds the amount for the next account and is reset to what remains after each
    // addition: 1000 less 600 leaves 400.
    dialog.Edit1->setText(u"600"_s);
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.Edit1->text(), u"400"_s);
    p.expectMessage();
    // The grid is still on the same account, so this second addition is a duplicate and is refused
    // before any amount is taken.
    dialog.SpeedButton2->click();
    EXPECT_EQ(p.prompts.back().text, u"Ne mozete izabrati 2 puta isti konto.\r\nOperacija otkazana."_s);

    // The other dialog still shows 1000 remaining, but may not add more
    // than what is left now.
    p.expectMessage();
    // 600 would fit into the 1000 this object started with but not into the 400 left in the
    // database, so the check must work from the stored rows. The account is a new one, which rules
    // out the duplicate message.
    EXPECT_FALSE(other.add(r.proposed[1], u"600"_s));
    EXPECT_EQ(p.prompts.back().text, u"Vrednost koju ste dodelili kontu je veca od dozvoljene.\r\nOperacija otkazana."_s);

    // Takes the remaining 400 for 252112. With nothing left, the field shows "0" and a further
    // addition for 252113 does nothing and shows no message, which is why the lower grid stays at
    // two rows.
    dialog.DBGrid1->setCurrentCell(1, 0);
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.Edit1->text(), u"0"_s);
    dialog.DBGrid1->setCurrentCell(2, 0);
    dialog.SpeedButton2->click(); // "0": nothing
    EXPECT_EQ(dialog.DBGrid2->rowCount(), 2);
    EXPECT_EQ(rowsOf(1, lineRecords[0]), (QStringList{u"EK/1/1 252111 600.00"_s, u"EK/1/1 252112 400.00"_s}));

    // Selects the 252112 row in the lower grid. Removing it returns its 400 to the remainder and
    // makes room for the next addition.
    dialog.DBGrid2->setCurrentCell(1, 0);
    dialog.SpeedButton1->click();
    EXPECT_EQ(dialog.Edit1->text(), u"400"_s);
    dialog.Edit1->setText(u"1.000,5"_s);
    p.expectMessage();
    dialog.SpeedButton2->click();
    // The upper grid is still on row 2, so the amount goes to 252113. 400 less 399,99 leaves 0,01,
    // which shows that the remainder is exact to the cent and written with a decimal comma.
    dialog.Edit1->setText(u"399,99"_s);
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.Edit1->text(), u"0,01"_s);
    EXPECT_EQ(rowsOf(1, lineRecords[0]), (QStringList{u"EK/1/1 252111 600.00"_s, u"EK/1/1 252113 399.99"_s}));
}

// --- all lines ------------------------------------------------------------------------

TEST_F(AccountAssignment, AssignAllCarriesASplitToEveryOtherLineScaledToItsAmount)
{
    // Amounts of 3.00, 2.50 and 1000.00: the first line is the pattern, and neither of the others
    // divides evenly by three.
    const qint64 h = request(1, u"00043"_s,
                             {{u"463111"_s, u"01"_s, 300}, {u"463111"_s, u"01"_s, 250}, {u"463111"_s, u"01"_s, 100000}});
    // Another line had its own assignment: "all" replaces it.
    admin.exec(u"insert into "_s + y + u"prilogveza1 (RecGla, SifraKonta, Vrsta, Iznos, Broj, varijanta) values ("_s
               + QString::number(lineRecords[2]) + u", '252113', 'EK', 1000, 1, 1)"_s);
    const AssignedLine l = line(1, h, lineRecords[0]);
    LineAssignment a(**w, l);
    // Divides the first line as the split dialog would: 1.00 to each of the three accounts, which
    // uses up its 3.00 exactly.
    requests::SplitDivision ek(**w, l, u"EK"_s);
    ui::ScriptedPrompter p;
    const auto pairings = requests::PairingsOf((*w)->budzet, l.ek);
    for (const auto& account : pairings)
        ASSERT_TRUE(ek.add(account, u"1"_s));
    a.pickAccount = [](const auto& list) { return std::optional(list[0]); };
    a.chooseRevenue1();
    // The EK rows were written by the separate SplitDivision object, so they have to be loaded
    // here before confirming carries them to the other lines. Three EK rows and one IF row make
    // the four checked below.
    a.load();
    ASSERT_EQ(rowsOf(1, lineRecords[0]).size(), qsizetype(4));

    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(a.confirm(true));
    EXPECT_TRUE(a.allLinesAssigned);
    // Each other line's rows of a side sum to its own amount, the last
    // taking the cent the rounding left over.
    EXPECT_EQ(rowsOf(1, lineRecords[1]),
              (QStringList{u"EK/1/1 252111 0.83"_s, u"EK/1/1 252112 0.83"_s, u"EK/1/1 252113 0.84"_s,
                           u"IF/1/1 791111 2.50"_s}));
    // 100000 cents over three equal shares gives 33333, 33333 and 33334. The row of 10.00 on
    // 252113 inserted beforehand is gone instead of being added to the new ones.
    EXPECT_EQ(rowsOf(1, lineRecords[2]),
              (QStringList{u"EK/1/1 252111 333.33"_s, u"EK/1/1 252112 333.33"_s, u"EK/1/1 252113 333.34"_s,
                           u"IF/1/1 791111 1000.00"_s}));
    // Three lines with four rows each. Any leftover of the earlier assignment would make it 13.
    EXPECT_EQ(count(u"select count(*) from "_s + y + u"prilogveza1"_s), 12);
    EXPECT_EQ(one(u"select concat(sum(Sravnjeno), '/', count(*)) from "_s + y + u"prilogstavke1"_s), u"3/3"_s);
    EXPECT_EQ(one(u"select Sravnjen from "_s + y + u"priloggla1 where Record="_s + QString::number(h)), u"1"_s);
}

TEST_F(AccountAssignment, AssignAllOfAZeroLineIsRefusedAndOfASingleLineMarksTheRequest)
{
    // The line to be copied has amount 0, so there is no ratio by which its rows could be scaled
    // to the 7.00 of the other line.
    const qint64 h = request(3, QString(), {{u"425111"_s, u"13"_s, 0}, {u"425111"_s, u"13"_s, 700}});
    LineAssignment a(**w, line(3, h, lineRecords[0]));
    a.choosePairing1();
    a.chooseRevenue1();
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(a.confirm(true));
    EXPECT_TRUE(p.prompts[1].text.startsWith(u"Iznos transakcije je 0"_s));
    // The refusal covers the whole operation: not even the line being confirmed is marked.
    EXPECT_EQ(one(u"select sum(Sravnjeno) from "_s + y + u"prilogstavke3"_s), u"0"_s) << "nothing is marked";
    EXPECT_TRUE(rowsOf(3, lineRecords[1]).isEmpty());

    // From here lineRecords refers to this new request. With a single line there is nothing to
    // copy to, yet confirming all must still mark the header.
    const qint64 single = request(3, QString(), {{u"425111"_s, u"13"_s, 700}});
    LineAssignment b(**w, line(3, single, lineRecords[0]));
    b.choosePairing1();
    b.chooseRevenue1();
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(b.confirm(true));
    EXPECT_EQ(one(u"select Sravnjen from "_s + y + u"priloggla3 where Record="_s + QString::number(single)), u"1"_s);
}

TEST_F(AccountAssignment, AFailureWhileAssigningAllLinesLeavesTheRequestAsItWas)
{
    // Two lines are needed: the failure has to strike at the second one, when work on the first is
    // already done.
    const qint64 h = request(1, u"00043"_s, {{u"425111"_s, u"13"_s, 10000}, {u"425111"_s, u"13"_s, 2500}});
    LineAssignment a(**w, line(1, h, lineRecords[0]));
    a.choosePairing1();
    a.chooseRevenue1();
    (*w)->budzet.commit();
    // The server refuses the rows of the second line, after the first line
    // has been marked in the same unit.
    admin.exec(u"create trigger "_s + y + u"refuse_rows before insert on "_s + y
               + u"prilogveza1 for each row begin if new.RecGla="_s + QString::number(lineRecords[1])
               + u" then signal sqlstate '45000' set message_text='odbijeno'; end if; end"_s);
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    // A database failure leaves confirm() as an exception; the return value false is for refusals
    // shown to the user.
    EXPECT_THROW(a.confirm(true), db::DbError);
    admin.exec(u"drop trigger "_s + y + u"refuse_rows"_s);
    // The mark on the first line was made in the same unit as the refused insert, so it has to be
    // rolled back with it.
    EXPECT_EQ(one(u"select sum(Sravnjeno) from "_s + y + u"prilogstavke1"_s), u"0"_s);
    EXPECT_EQ(one(u"select Sravnjen from "_s + y + u"priloggla1 where Record="_s + QString::number(h)), u"0"_s);
    EXPECT_TRUE(rowsOf(1, lineRecords[1]).isEmpty());
    // These two rows were committed before the attempt and therefore survive the rollback, so the
    // user's choice is not lost.
    EXPECT_EQ(rowsOf(1, lineRecords[0]).size(), qsizetype(2));
    // The object's own state must follow the rollback. If it were read-only now, the line could
    // not be confirmed again although the database shows it as open.
    EXPECT_FALSE(a.readOnly);
}

// Works on plain values without a database, hence no fixture.
TEST(SplitScaling, TheRowsOfASideSumToTheOtherLineExactly)
{
    // Rows of a line of 300 cents. The three EK/1/1 rows are shares of one split, while EK/3/1,
    // EK/3/2 and IF/1/1 each carry the whole amount. Scaling must therefore balance each group of
    // equal vrsta, varijanta and broj separately.
    const std::vector<SplitRow> rows{
        {u"EK"_s, 1, 1, u"a"_s, {}, cents(100)}, {u"EK"_s, 1, 1, u"b"_s, {}, cents(100)},
        {u"EK"_s, 1, 1, u"c"_s, {}, cents(100)}, {u"EK"_s, 3, 1, u"d"_s, {}, cents(300)},
        {u"EK"_s, 3, 2, u"e"_s, {}, cents(300)}, {u"IF"_s, 1, 1, u"f"_s, {}, cents(300)}};
    struct Case {
        std::int64_t other;
        std::vector<std::int64_t> expected;
    };
    // For 100 cents, each share is 100 * 100 / 300 = 33.33, rounded to 33, and the last takes the
    // rest, 34. For 1 cent the shares round to 0 and the last gets the whole cent. The largest
    // case divides evenly and guards the arithmetic with big amounts.
    const Case cases[] = {
        {300, {100, 100, 100, 300, 300, 300}},
        {100, {33, 33, 34, 100, 100, 100}},
        {1, {0, 0, 1, 1, 1, 1}},
        {0, {0, 0, 0, 0, 0, 0}},
        {99999999, {33333333, 33333333, 33333333, 99999999, 99999999, 99999999}},
    };
    for (const Case& c : cases) {
        // The second argument is the amount the rows were made for, the third the amount they are
        // scaled to.
        const auto out = requests::ScaledSplitRows(rows, cents(300), cents(c.other));
        std::vector<std::int64_t> got;
        for (const SplitRow& r : out)
            got.push_back(r.iznos.cents());
        EXPECT_EQ(got, c.expected) << c.other;
    }
}

// --- the window ------------------------------------------------------------------------

class AssignmentWindow : public AccountAssignment {
protected:
    void SetUp() override
    {
        // The main window below is built from the policy, session and settings of the world, so
        // the base SetUp has to succeed first.
        AccountAssignment::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<shell::TGlavnaF>(*policy, w->session, *settings);
        window->setPodaci(w->podaci.get());
    }

    // Builds the context with which a request list opens the window. It holds pointers to the
    // workstation's live datasets, so what the window changes can be seen in the same datasets by
    // the test.
    requests::ListContext context(int kind, qint64 header)
    {
        const requests::RequestKind& k = requests::Kind(kind);
        // The datasets of kind 2 carry no number, the others end in theirs: MyPrilogVezaEk for
        // kind 2, MyPrilogVezaEk1 for kind 1.
        const QString suffix = kind == 2 ? QString() : QString::number(kind);
        requests::ListContext c;
        c.podaci = w->podaci.get();
        c.window = window.get();
        c.kind = kind;
        c.listView = 2;
        c.header = &openHeader(k.headerDataset, header);
        c.lines = &ds(k.lineDataset);
        c.splitEK = &ds(u"MyPrilogVezaEk"_s + suffix);
        c.splitIF = &ds(u"MyPrilogVezaIF"_s + suffix);
        return c;
    }

    // Opens the window as a child of the main window and returns the form inside it. A failure
    // gives null, so callers assert on the result before using it.
    requests::TUnosF* open(int kind, qint64 header)
    {
        QMdiSubWindow* sub = requests::OpenAccountAssignment(context(kind, header));
        EXPECT_NE(sub, nullptr);
        return sub ? qobject_cast<requests::TUnosF*>(sub->widget()) : nullptr;
    }

    /// Opens the window on a request of two lines of `kind`, assigns the
    /// first line's accounts in its dialog and confirms all lines there.
    void assignAllFromTheDialog(int kind)
    {
        const requests::RequestKind& k = requests::Kind(kind);
        // The recipient is passed for every kind, but request() leaves it out for kind 3.
        const qint64 h =
            request(kind, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}, {u"425111"_s, u"13"_s, 2500}});
        requests::TUnosF* f = open(kind, h);
        ASSERT_NE(f, nullptr);
        // assignCurrentLine() works on the row the dataset stands on, so the first line has to be
        // made current.
        ASSERT_TRUE(ds(k.lineDataset).locate(u"Record"_s, lineRecords[0]));
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage(ui::Button::Yes);
        // The callback returns early if no dialog is up. Without this flag its checks could be
        // skipped unnoticed.
        bool ran = false;
        // Queued before the dialog is opened, because assignCurrentLine() does not return until
        // the dialog is closed.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<requests::TSrPlF*>(QApplication::activeModalWidget());
            if (!d)
                return;
            ran = true;
            // The recipient's account was proposed as pairing 1 (a transfer
            // has no recipient: pairing 1 is chosen).
            if (kind == 3)
                d->SpeedButton4->click();
            EXPECT_EQ(d->Edit1->text(), u"252111"_s);
            EXPECT_FALSE(d->Label1->isVisible());
            // Source 13 has one revenue account, so this click fills Edit2 without asking. Both
            // accounts have to be present before BitBtn2 confirms all lines.
            d->SpeedButton6->click();
            EXPECT_EQ(d->Edit2->text(), u"911111"_s);
            d->BitBtn2->click();
        });
        f->assignCurrentLine();
        EXPECT_TRUE(ran);
        // The second line was never opened. Its rows come from the first line's, scaled from
        // 100.00 to 25.00.
        EXPECT_EQ(rowsOf(kind, lineRecords[1]), (QStringList{u"EK/1/1 252111 25.00"_s, u"IF/1/1 911111 25.00"_s}));
        EXPECT_EQ(one(u"select Sravnjen from "_s + y + k.headerTable + u" where Record="_s + QString::number(h)),
                  u"1"_s);
        // The check for open children comes after the pending events have been handled, since the
        // window may go away only through the event loop.
        QApplication::processEvents();
        EXPECT_TRUE(window->childCaptions().isEmpty());
    }

    // Rebuilt for each test; the contexts handed out hold only a plain pointer to it.
    std::unique_ptr<shell::TGlavnaF> window;
};

TEST_F(AssignmentWindow, ConcludingRefusesUnassignedLinesAndClosesOnceAllAre)
{
    const qint64 h = request(1, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}, {u"425111"_s, u"13"_s, 5000}});
    requests::TUnosF* f = open(1, h);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(window->childCaptions(),
              QStringList{u"Kontiranje - zahtev za placanje bez preuzete obaveze - prikaz transakcija"_s});
    EXPECT_TRUE(f->zakljucanMark->isVisibleTo(f));
    EXPECT_FALSE(f->iskontiranMark->isVisibleTo(f));
    EXPECT_EQ(f->edit(u"SifraKomitenta"_s)->text(), u"00042"_s);

    ui::ScriptedPrompter p;
    // Yes to the question whether to conclude, then the error, because both lines are still
    // unassigned.
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    f->conclude();
    EXPECT_EQ(p.prompts[0].caption, u"Obavestenje (kod: 1018)"_s);
    EXPECT_EQ(p.prompts[1].caption, u"Greska (kod: 2081)"_s);
    // Clears the script and its record, so the indices into p.prompts start from 0 again.
    p.reset();

    // Line 1 by itself, then line 2, then the whole request.
    for (qint64 record : lineRecords) {
        // Confirms each line by itself with confirm(false). This marks the lines but leaves the
        // request open, which is the state conclude() needs.
        LineAssignment a(**w, line(1, h, record));
        a.choosePairing1();
        a.chooseRevenue1();
        p.expectMessage(ui::Button::Yes);
        ASSERT_TRUE(a.confirm(false));
    }
    // Ctrl+Del removes the second line's assignment with its rows ...
    ASSERT_TRUE(ds(u"MyPrilogStavke1"_s).locate(u"Record"_s, lineRecords[1]));
    // Acts on the current line, located just above. Both the rows and the mark must go; otherwise
    // the line would count as assigned without having accounts.
    f->removeAssignment();
    EXPECT_TRUE(rowsOf(1, lineRecords[1]).isEmpty());
    EXPECT_EQ(ds(u"MyPrilogStavke1"_s).field(u"Sravnjeno"_s).asInteger(), 0);
    // A new object is needed, reading the line as it is now, unassigned and open to choices again.
    LineAssignment again(**w, line(1, h, lineRecords[1]));
    again.choosePairing1();
    again.chooseRevenue1();
    p.expectMessage(ui::Button::Yes);
    ASSERT_TRUE(again.confirm(false));

    p.expectMessage(ui::Button::Yes);
    f->conclude();
    EXPECT_EQ(one(u"select Sravnjen from "_s + y + u"priloggla1 where Record="_s + QString::number(h)), u"1"_s);
    QApplication::processEvents();
    EXPECT_TRUE(window->childCaptions().isEmpty()) << "the window closes";
    p.reset();

    // ... and is refused once the whole request is assigned; F5 again says so.
    requests::TUnosF* reopened = open(1, h);
    // A fully assigned request can still be opened, but every command that would change the
    // assignment is refused from here on.
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->iskontiranMark->isVisibleTo(reopened));
    p.expectMessage();
    reopened->removeAssignment();
    EXPECT_EQ(p.prompts[0].text, u"Celokupan zahtev je iskontiran, morate prvo da obrisete kontiranje celog "
                                 "zahteva.\r\nOperacija otkazana."_s);
    EXPECT_EQ(rowsOf(1, lineRecords[1]).size(), qsizetype(2));
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    reopened->conclude();
    // Since the reset: the refused removal, the question on concluding, and this refusal because
    // the request is concluded already. The table command below adds the fourth.
    EXPECT_EQ(p.prompts[2].caption, u"Greska (kod: 2074)"_s);
    // A request of the account-assignment list is locked: its lines are
    // not edited as a table.
    EXPECT_TRUE(reopened->EditujStavku->isVisible());
    p.expectMessage();
    reopened->EditujStavku->trigger();
    EXPECT_EQ(p.prompts[3].caption, u"Greska (kod: 2072)"_s);
}

TEST_F(AssignmentWindow, AssigningAllLinesFromTheDialogClosesTheWindow)
{
    // Runs kind 2 in the default edition; the parametrised test further down covers the other
    // combinations.
    assignAllFromTheDialog(2);
}

TEST_F(AssignmentWindow, TheHeaderCommandsWriteThePaymentDetailsSavedOnClosing)
{
    // The recipient has two accounts, so a dialog has to ask which one to use. Accepting it as it
    // opens takes the first, 160-12345-67.
    admin.exec(u"update "_s + y + u"zaposleni set ZiroRacun='160-12345-67', Racun2='205-1-11' where Sifra='00042'"_s);
    const qint64 h = request(1, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}});
    admin.exec(u"update "_s + y + u"priloggla1 set BrojDok='2024-17' where Record="_s + QString::number(h));
    requests::TUnosF* f = open(1, h);
    ASSERT_NE(f, nullptr);
    QStringList asked;
    // Stands in for the code-list window: it notes what was asked and answers with code 07. Only
    // pickSigner() may use it, hence the single entry expected in `asked`.
    f->pick = [&](const QString& caption, const QString& list, const QStringList&, const QString& mode) {
        asked << caption + u'|' + list + u'|' + mode;
        return std::optional(requests::TUnosF::Pick{u"07"_s, {}, {}, {}, u"Petar Petrovic"_s});
    };
    f->pickSigner(u"Odobrava"_s);
    f->model97Reference();
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Accepted);
    f->chooseRecipientAccount();
    EXPECT_EQ(asked, QStringList{u"popis ovlascenih lica|OvlLica|ovllica u unos"_s});
    // Closing is what saves the header. The values are therefore read from the database only after
    // this call, all four from one row.
    EXPECT_TRUE(f->mayClose());
    // The reference is the check digits, a dash and the document number 2024-17, with 97 stored
    // next to it in Modul.
    EXPECT_EQ(one(u"select concat(Odobrava, '|', Modul, '|', GenBroj, '|', RacunKomitenta) from "_s + y
                  + u"priloggla1 where Record="_s + QString::number(h)),
              u"07|97|"_s + shell::ReferenceCheckDigits(u"2024-17"_s) + u"-2024-17|160-12345-67"_s);
}

TEST_F(AssignmentWindow, TheLinesShowTheirHistoryAndAreEditedAsATableOnlyWhileUnlocked)
{
    // A payment line drawing on line 3 of commitment 000070.
    const qint64 h = request(2, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}});
    admin.exec(u"update "_s + y + u"prilogstavke set BrojZahteva='000070', PodRB='03' where Record="_s
               + QString::number(lineRecords[0]));
    requests::TUnosF* f = open(2, h);
    ASSERT_NE(f, nullptr);
    {
        // Receives the table window's request in place of a real window, so its caption and
        // columns can be examined.
        requesttest::TableWindowCapture table;
        QAction* history = f->findChild<QAction*>(u"IstorijaObaveze"_s);
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->shortcut(), QKeySequence(u"Ctrl+H"_s));
        history->trigger();
        ASSERT_EQ(table.shown.size(), 1u);
        EXPECT_EQ(table.shown[0].caption, u"Obaveza - za zahtev [000070] redni broj [03]"_s);
    }

    // Kind 1: the lines as a table, the line number read-only while shown.
    const qint64 open1 = request(1, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}, {u"423111"_s, u"13"_s, 500}});
    // request() always locks, so the header is unlocked here, before the window reads it; on a
    // locked request the table command is refused.
    admin.exec(u"update "_s + y + u"priloggla1 set Zaklj=0 where Record="_s + QString::number(open1));
    requests::TUnosF* g = open(1, open1);
    ASSERT_NE(g, nullptr);
    bool numberLocked = false;
    // The callback runs when the table is requested, the moment at which the field must be
    // read-only. Looking only after the command returned would not show whether the lock was in
    // force while the table was up.
    requesttest::TableWindowCapture table([&numberLocked](const requests::TableWindowRequest& r) {
        numberLocked = r.dataset->field(u"RedniBroj"_s).readOnly;
    });
    g->EditujStavku->trigger();
    ASSERT_EQ(table.shown.size(), 1u);
    const requests::TableWindowRequest& r = table.shown[0];
    EXPECT_EQ(r.caption, u"@ Kontiranje - zahtev za placanje bez preuzete obaveze - prikaz transakcija"_s);
    EXPECT_EQ(r.dataset, &ds(u"MyPrilogStavke1"_s));
    EXPECT_TRUE(r.editable);
    EXPECT_EQ(r.readOnlyFields, QStringList{u"RedniBroj"_s});
    EXPECT_EQ(r.columns.size(), 10);
    EXPECT_EQ(r.width, 1000);
}

TEST_F(AssignmentWindow, AClickOnATitleSortsTheLinesAndMakesTheTitleBold)
{
    // The amounts are chosen so that entry order, order by EK and order by amount all differ; a
    // sort that did nothing, or used the wrong column, would be noticed.
    const qint64 h = request(1, u"00042"_s, {{u"425111"_s, u"13"_s, 100}, {u"423111"_s, u"13"_s, 300},
                                             {u"424111"_s, u"13"_s, 200}});
    requests::TUnosF* f = open(1, h);
    ASSERT_NE(f, nullptr);
    auto* model = static_cast<ui::DatasetModel*>(f->DBGrid1->model());
    // Columns are found by field name, ignoring case, so the test does not depend on their
    // position in the grid.
    int ek = -1, amount = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->fieldOfColumn(c)->name().compare(u"EK"_s, Qt::CaseInsensitive) == 0)
            ek = c;
        if (model->fieldOfColumn(c)->name().compare(u"Iznos"_s, Qt::CaseInsensitive) == 0)
            amount = c;
    }
    ASSERT_GE(ek, 0);
    ASSERT_GE(amount, 0);
    const auto column = [&](int c) {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, c).data().toString();
        return out;
    };
    // A title without a font of its own yields a default font, which is not bold, so the check
    // works for plain titles too.
    const auto bold = [&](int c) { return model->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(); };

    f->sortByColumn(ek);
    EXPECT_EQ(column(ek), (QStringList{u"423111"_s, u"424111"_s, u"425111"_s}));
    EXPECT_TRUE(bold(ek));
    f->sortByColumn(amount);
    EXPECT_EQ(column(ek), (QStringList{u"425111"_s, u"424111"_s, u"423111"_s})) << "1,00 < 2,00 < 3,00";
    EXPECT_TRUE(bold(amount));
    EXPECT_FALSE(bold(ek)) << "the title sorted before is plain again";
    // The last sorted column belongs to the class and not to one window, so its value outlives the
    // window that set it.
    EXPECT_EQ(requests::TUnosF::LastSortedColumn, amount);
}

TEST_F(AssignmentWindow, TheAccountButtonsAndThePaymentNamesServeTheRecipient)
{
    // A further account for the recipient, kept in racuni under the recipient's record.
    admin.exec(u"insert into "_s + y
               + u"racuni (recGla, racun, sifra, Naziv, vrsta) select Record, '840-0000000000777-77', '01', 'Drugi', "
                 "'komitenti' from "_s
               + y + u"zaposleni where Sifra='00042'"_s);
    admin.exec(u"insert into "_s + y + u"sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                                       "('Sifre placanja', '221', 'Promet robe')"_s);
    const qint64 h = request(1, u"00042"_s, {{u"425111"_s, u"13"_s, 10000}});
    admin.exec(u"update "_s + y + u"priloggla1 set SifraPlacanja='221' where Record="_s + QString::number(h));
    // The payment codes may have been loaded before the insert above. Without the refresh the
    // window might not find the name for 221.
    if (db::Dataset* codes = (*w)->dataset(u"SifrePlacanja"_s))
        (*w)->RefreshIfChanged(*codes, u"Sifrarnik='Sifre placanja'"_s);
    requests::TUnosF* f = open(1, h);
    ASSERT_NE(f, nullptr);
    QStringList asked;
    // Replaces the account picker: it records the caption, mode and extras it was called with and
    // returns the seeded account.
    f->univer1 = [&asked](const codelists::Univer1PickRequest& r) -> std::optional<codelists::Univer1Pick> {
        asked << r.caption + u'|' + r.pickMode + u'|' + r.extras;
        return codelists::Univer1Pick{u"840-0000000000777-77"_s, {}, {}, {}, {}};
    };
    f->findChild<QToolButton*>(u"SpeedButton6"_s)->click();
    EXPECT_EQ(asked, QStringList{u"Racuni komitenata|racun u fakt|accounts"_s});
    // The account is checked in the dataset, where it is still a pending edit; nothing has been
    // saved at this point.
    EXPECT_EQ(ds(u"MyPrilogGla1"_s).field(u"RacunKomitenta"_s).asString(), u"840-0000000000777-77"_s);
    // The bank is a person's: a partner is refused.
    ui::ScriptedPrompter p;
    p.expectMessage();
    f->findChild<QToolButton*>(u"SpeedButton7"_s)->click();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, requests::kBanksOnlyForPersons);

    // The payment code's name while the mouse is over it; gone when it leaves.
    f->show();
    // The events are built and sent directly to the widgets, so the test does not depend on where
    // the real mouse pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(f->edit(u"SifraPlacanja"_s), &enter);
    EXPECT_TRUE(f->hoverName->isVisibleTo(f));
    EXPECT_EQ(f->hoverName->text(), u"221 Promet robe"_s);
    // Sent to the form itself and not to the field: a move over the form is what tells it that the
    // mouse has left the code.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f, &move);
    EXPECT_FALSE(f->hoverName->isVisibleTo(f));
    // Drops the pending change of the recipient's account, so the dataset is not left in edit mode
    // when the test ends.
    ds(u"MyPrilogGla1"_s).cancel();
}

// The standard edition keeps its own rules for transfer lines; the
// assignment is the same in both.
class AssignmentInBothEditions : public AssignmentWindow,
                                 public ::testing::WithParamInterface<std::pair<core::Edition, int>> {
protected:
    // The edition must be set before the base SetUp, which builds the database from it.
    void SetUp() override
    {
        edition = GetParam().first;
        AssignmentWindow::SetUp();
    }
};

TEST_P(AssignmentInBothEditions, AssigningAllLinesFromTheDialogClosesTheWindow)
{
    assignAllFromTheDialog(GetParam().second);
}

// Together with the plain test of kind 2 in the program-budget edition, this covers all three
// kinds, with kind 3 run in both editions.
INSTANTIATE_TEST_SUITE_P(KindsAndEditions, AssignmentInBothEditions,
                         ::testing::Values(std::pair{core::Edition::Standard, 1}, std::pair{core::Edition::Standard, 3},
                                           std::pair{core::Edition::ProgramBudget, 3}));

TEST_F(AssignmentWindow, TheTransferWindowHasNoRecipientRowsAndClosingNeedsTheApprover)
{
    // The recipient is empty because a transfer has none; the rows for document number and payment
    // code must be hidden for the same reason.
    const qint64 h = request(3, QString(), {{u"425111"_s, u"13"_s, 10000}});
    requests::TUnosF* f = open(3, h);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Kontiranje - zahtev za transfer sredstava - prikaz transakcija"_s);
    EXPECT_FALSE(f->edit(u"BrojDok"_s)->isVisibleTo(f));
    EXPECT_FALSE(f->edit(u"SifraPlacanja"_s)->isVisibleTo(f));
    EXPECT_TRUE(f->edit(u"Overava"_s)->isVisibleTo(f));
    EXPECT_FALSE(f->EditujStavku->isVisible());

    db::Dataset& header = ds(u"MyPrilogGla3"_s);
    // The dataset is put into edit mode and the approver emptied, so the window has an unsaved
    // change that it must not accept.
    header.edit();
    header.field(u"Odobrava"_s).setValue(QString());
    ui::ScriptedPrompter p;
    p.expectMessage();
    // A refused close must leave the edit open: the field is corrected below without calling
    // edit() again.
    EXPECT_FALSE(f->mayClose());
    EXPECT_EQ(p.prompts[0].caption, u"Greska (kod: 2015)"_s);
    header.field(u"Odobrava"_s).setValue(u"03"_s);
    // With an approver present, closing is allowed and saves the header, so the new code 03 can be
    // read back from the database.
    EXPECT_TRUE(f->mayClose());
    EXPECT_EQ(one(u"select Odobrava from "_s + y + u"priloggla3 where Record="_s + QString::number(h)), u"03"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
