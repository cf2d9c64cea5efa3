// A payment request made from a locked commitment and its deletion: the
// lines point at the commitment lines by their numbers, the whole request
// is written or nothing, and the commitment is used once.

#include "list_commands_world.h"

#include "requests/data/CommitmentChecks.h"
#include "requests/entry/GenerationParamsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Both refusals are compared with the shown prompt as whole strings, so the wording, the accents
// and the line break before the second sentence are all part of what the tests hold fixed.
const QString kAlreadyMade = u"Na osnovu izabrane obaveze već je kreiran zahtev za plaćanje.\r\noperacija otkazana."_s;
const QString kNotLocked = u"Zahtev mora biti zaključan.\r\noperacija otkazana."_s;

// The helpers split the work: commitment() writes the starting rows directly through the admin
// connection, create() runs the command on its successful path, and commitmentState() reads back
// the mark that says the commitment is used. A step that ends in a refusal, a cancel or a failure
// scripts its own prompter instead of calling create().
class PaymentFromCommitment : public requesttest::ListCommandsWorld {
protected:
    void SetUp() override
    {
        // The command opens a dialog, and Qt needs the application object before the first widget
        // is built, so it is made ahead of the world.
        testutil::widgetApp();
        ListCommandsWorld::SetUp();
    }

    /// A commitment numbered `number` with lines numbered `numbers`, each of
    /// 100.00 more than the one before, the first carrying both a project
    /// and a program activity.
    qint64 commitment(bool locked, const QList<int>& numbers = {1, 2, 3}, const QString& number = u"000007"_s)
    {
        const qint64 g = addHeader(5, number);
        admin.exec(u"update Kor1God2024.priloggla5 set Zaklj="_s + QString::number(locked ? 1 : 0)
                   + u", SifraKomitenta='K1', nazivPrimaoca='Kapa doo, Beograd', RacunKomitenta='840-1-11', "
                     "BrojDok='R-1', Modul=97, IK='00001' "
                     "where Record="_s
                   + QString::number(g));
        // The line number comes from the list but the amount from the position: {1, 3, 12} gives
        // 100, 200 and 300. The first line alone has a project in SP beside its PASifra, which the
        // test of the two editions relies on.
        for (int i = 0; i < numbers.size(); ++i)
            addLine(u"prilogstavke5"_s, g, numbers[i],
                    u"EK, PEK, FK, IzF, PIF, SP, Iznos, IK, strProgram_Sifra, PASifra"_s,
                    u"'463111', '00', '760', '01', '00', "_s + (i == 0 ? u"'0001'"_s : u"''"_s) + u", "_s
                        + QString::number(100 * (i + 1)) + u", '00001', '0701', '0001'"_s);
        return g;
    }

    /// Runs the command with the parameters dialog answered OK as prepared.
    void create(qint64 g)
    {
        // The prompter has to exist, with its answer queued, before the command runs, because the
        // dialog opens inside that call.
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted);
        requests::CreatePaymentFromCommitment(list(5, g));
        EXPECT_EQ(p.problems(), "");
    }

    // Gives the mark and the request's number as one string: "0/" for a free commitment,
    // "1/000001" for one used by request 000001. The ifnull calls are needed because concat yields
    // NULL as soon as one argument is NULL; they also make a header that was never marked read the
    // same as one that was freed again.
    QString commitmentState(qint64 g)
    {
        return value(u"select concat(ifnull(blnPlacanje, 0), '/', ifnull(strZahtevZaPlacanje, '')) from "
                     "Kor1God2024.priloggla5 where Record="_s
                     + QString::number(g))
            .toString();
    }
};

TEST_F(PaymentFromCommitment, LockedCommitmentGivesALockedValidRequestWhoseLinesNameTheCommitmentLines)
{
    const qint64 g = commitment(true);
    create(g);

    ASSERT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 1);
    // The group 1100 reads Zaklj 1, Validate 1, Placen 0, Sravnjen 0: locked and valid, but
    // neither paid nor assigned. 600.000 is the sum of the three lines, 100 + 200 + 300.
    // BrojZahteva holds the request's own number, while strBrojZahtevaPO keeps the commitment's.
    EXPECT_EQ(value(u"select concat(BrojZahteva, '|', strBrojZahtevaPO, '|', Zaklj, Validate, Placen, Sravnjen, '|', "
                    "Iznos, '|', SifraKomitenta, '|', Modul, '|', DatumIsplate) from Kor1God2024.priloggla"_s)
                  .toString(),
              u"000001|000007|1100|600.000|K1|97|2024-03-01"_s);
    // The recipient's name comes with its code: the lists and the printed form show it.
    EXPECT_EQ(value(u"select nazivPrimaoca from Kor1God2024.priloggla"_s).toString(), u"Kapa doo, Beograd"_s);
    const db::ResultSet lines = admin.query(
        u"select RedniBroj, PodRB, BrojZahteva, Iznos, Zaklj, Validate from Kor1God2024.prilogstavke order by RedniBroj"_s);
    // An ASSERT, since the loop below indexes three rows and must not run on fewer.
    ASSERT_EQ(lines.rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.rows[i][0].toInt(), i + 1);
        // PodRB is text padded to two digits. The "0%1" pattern is enough here because the numbers
        // stay below 10.
        EXPECT_EQ(lines.rows[i][1].toString(), u"0%1"_s.arg(i + 1));
        // On a line BrojZahteva names the commitment, not the request the line belongs to.
        // Together with PodRB it forms the pointer back to the commitment line.
        EXPECT_EQ(lines.rows[i][2].toString(), u"000007"_s);
        EXPECT_EQ(lines.rows[i][3].toDouble(), 100.0 * (i + 1));
        EXPECT_EQ(lines.rows[i][4].toInt(), 1);
        EXPECT_EQ(lines.rows[i][5].toInt(), 1);
    }
    EXPECT_EQ(commitmentState(g), u"1/000001"_s);
}

TEST_F(PaymentFromCommitment, EachLineIsHeldAgainstWhatItsCommitmentLineHasLeft)
{
    // Commitment lines of 100, 200 and 300; line 2 was raised to 250 by a
    // change, or drawn on by an earlier payment of 40.
    enum class Before { Nothing, Raised, Drawn };
    struct Case {
        Before before;
        QString settled; ///< Obavezaizmirenja of lines 1 to 3; empty: refused
    } cases[] = {
        {Before::Nothing, u"111"_s},
        {Before::Raised, u"101"_s},
        {Before::Drawn, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        // The rounds share one database and reuse the number 000007, so rows left from the round
        // before would count against the new commitment.
        for (const char* table : {"prilogstavke", "priloggla", "prilogstavke6", "priloggla6", "prilogstavke5",
                                  "priloggla5"})
            admin.exec(u"delete from Kor1God2024."_s + QString::fromLatin1(table));
        const qint64 g = commitment(true);
        // The change finds its line by the commitment's number and '02'. Its 250 is the new amount
        // of that line, not an addition to the 200.
        if (c.before == Before::Raised) {
            const qint64 change = addHeader(6, u"000008"_s);
            addLine(u"prilogstavke6"_s, change, 1, u"BrojZahteva, PodRB, Iznos, DatPl"_s,
                    u"'000007', '02', 250, '2024-01-01'"_s);
        } else if (c.before == Before::Drawn) {
            // An earlier payment draws on the commitment through the same two columns; 000009 is
            // merely its own number.
            const qint64 earlier = addHeader(2, u"000009"_s);
            addLine(u"prilogstavke"_s, earlier, 1, u"BrojZahteva, PodRB, Iznos"_s, u"'000007', '02', 40"_s);
        }
        // Counted after the preparation, as the Drawn round brings a payment of its own. The
        // refusal is held against this count and not against zero.
        const qint64 before = count(u"select count(*) from Kor1God2024.priloggla"_s);

        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted);
        // What is left on the lines is checked after the dialog is accepted, so a refused round
        // shows the dialog first and the message second. That is why the text is looked for in
        // prompts[1].
        if (c.settled.isEmpty())
            p.expectMessage();
        requests::CreatePaymentFromCommitment(list(5, g));
        EXPECT_EQ(p.problems(), "");

        if (c.settled.isEmpty()) {
            ASSERT_EQ(p.prompts.size(), 2u);
            EXPECT_EQ(p.prompts[1].text, requests::kCommitmentExceeded);
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), before) << "nothing is written";
            EXPECT_EQ(commitmentState(g), u"0/"_s);
            continue;
        }
        // The flags are joined in line order without a separator, one digit per line, to match the
        // form of settled.
        EXPECT_EQ(value(u"select group_concat(s.Obavezaizmirenja order by s.RedniBroj separator '') from "
                        "Kor1God2024.prilogstavke s join Kor1God2024.priloggla g on g.Record=s.RecFin "
                        "where g.strBrojZahtevaPO='000007'"_s)
                      .toString(),
                  c.settled);
    }
}

// intRBIzF goes on from the lines already stored for the same IzF and does not restart with each
// request: with 4 taken under '01', the three new lines, also under '01', get 5, 6 and 7. The line
// added first carries no commitment number, so the query leaves it out.
TEST_F(PaymentFromCommitment, LinesOfOneSourceAreNumberedOneAfterTheOther)
{
    const qint64 earlier = addHeader(2, u"000009"_s);
    addLine(u"prilogstavke"_s, earlier, 1, u"IzF, intRBIzF, Iznos"_s, u"'01', 4, 10"_s);
    create(commitment(true));
    EXPECT_EQ(value(u"select group_concat(intRBIzF order by RedniBroj) from Kor1God2024.prilogstavke where "
                    "BrojZahteva='000007'"_s)
                  .toString(),
              u"5,6,7"_s);
}

TEST_F(PaymentFromCommitment, LinesPointAtTheCommitmentLinesByTheirNumbersNotTheirPlaces)
{
    // Line 2 of the commitment was deleted; lines 1, 3 and 12 remain.
    const qint64 g = commitment(true, {1, 3, 12});
    create(g);
    const db::ResultSet lines =
        admin.query(u"select RedniBroj, PodRB from Kor1God2024.prilogstavke order by RedniBroj"_s);
    ASSERT_EQ(lines.rows.size(), 3u);
    // PodRB follows the commitment's own numbers while RedniBroj runs 1, 2, 3. The last row shows
    // the difference best: it is third in the request yet points at 12. Taking the position
    // instead would give 03 and tie the payment to another line.
    EXPECT_EQ(lines.rows[0][1].toString(), u"01"_s);
    EXPECT_EQ(lines.rows[1][1].toString(), u"03"_s);
    EXPECT_EQ(lines.rows[2][1].toString(), u"12"_s);
    EXPECT_EQ(lines.rows[2][0].toInt(), 3);
}

TEST_F(PaymentFromCommitment, ASecondAttemptAndAnUnlockedCommitmentAreRefused)
{
    // Both commitments carry the default number 000007, so the checks tell them apart by Record.
    const qint64 used = commitment(true);
    create(used);
    const qint64 open = commitment(false);
    // Both refusals come before the parameters dialog: a message is scripted, no dialog, and a
    // single prompt is expected.
    for (const auto& [g, message] : {std::pair{used, kAlreadyMade}, std::pair{open, kNotLocked}}) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::CreatePaymentFromCommitment(list(5, g));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, message);
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 1);
    EXPECT_EQ(commitmentState(open), u"0/"_s);
}

TEST_F(PaymentFromCommitment, AWorkstationThatWasFirstWhileTheOtherFilledTheDialogWins)
{
    // The lookup box is searched for this code below. findData returns -1 for a code that is not
    // in the list, and the selection would then be cleared.
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Sifre placanja', '253', 'Uplata')"_s);
    const qint64 g = commitment(true);
    // w is turned to Bora's workstation for one list() call and then back to Ana's. Both contexts
    // are taken before either command runs, while the commitment is still free for both.
    podacitest::Workstation* ana = w;
    w = &workstation(2, u"bora"_s, u"Bora Boric"_s);
    const requests::ListContext bora = list(5, g);
    w = ana;
    const requests::ListContext anas = list(5, g);

    ui::ScriptedPrompter p;
    // The prompts are scripted in the order in which they appear, not in which the commands
    // finish: Ana's dialog comes up while Bora's is still open.
    p.expectModalRun();               // Bora's dialog, shown
    p.expectModal(QDialog::Accepted); // Ana's, answered at once
    p.expectMessage();                // Bora is refused
    // The command below blocks in Bora's dialog, so the timer has to be set first. Its callback
    // runs once the dialog's event loop turns, and by then that dialog is the active modal widget.
    QTimer::singleShot(0, [&anas] {
        auto* d = qobject_cast<requests::TfrmBrenvik_HelpPregled*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Ana makes the payment request while Bora fills his dialog.
        requests::CreatePaymentFromCommitment(anas);
        d->cxTextEdit1->setText(u"Zakup"_s);
        d->cxLookupComboBox1->setCurrentIndex(d->cxLookupComboBox1->findData(u"253"_s));
        QTest::mouseClick(d->Label4, Qt::LeftButton);
    });
    requests::CreatePaymentFromCommitment(bora);
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 3u);
    // The refusal is the third prompt, so it comes after Bora has accepted his dialog. A look at
    // the mark before the dialog opened would have found the commitment free; it has to be checked
    // again once the dialog is answered.
    EXPECT_EQ(p.prompts[2].text, kAlreadyMade);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 1);
    EXPECT_EQ(commitmentState(g), u"1/000001"_s);
}

TEST_F(PaymentFromCommitment, AFailureOnTheLinesLeavesNothingAndTheRetryMakesOneRequest)
{
    const qint64 g = commitment(true);
    breakInserts(u"prilogstavke"_s);
    {
        // The block ends this prompter before create() sets up another. The failure reaches the
        // caller as a DbError, not as a message.
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted);
        EXPECT_THROW(requests::CreatePaymentFromCommitment(list(5, g)), db::DbError);
    }
    // The inserts broken are those of the lines, yet neither the header nor the mark remains: the
    // three stand or fall together.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 0);
    EXPECT_EQ(commitmentState(g), u"0/"_s);

    healInserts(u"prilogstavke"_s);
    // The retry depends on the mark being clear. Had the failed attempt left it set, the command
    // would answer with kAlreadyMade.
    create(g);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke"_s), 3);
}

TEST_F(PaymentFromCommitment, CancellingTheDialogWritesNothing)
{
    const qint64 g = commitment(true);
    ui::ScriptedPrompter p;
    // The commitment is locked and free, so the cancelled dialog is the one thing that keeps a
    // request from being written.
    p.expectModal(QDialog::Rejected);
    requests::CreatePaymentFromCommitment(list(5, g));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 0);
}

TEST_F(PaymentFromCommitment, TheDialogGivesDatePurposeCodeAndATypedNumber)
{
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Sifre placanja', '253', 'Uplata')"_s);
    const qint64 g = commitment(true);
    ui::ScriptedPrompter p;
    // Unlike expectModal, this lets the dialog really open, so that the callback can fill its
    // fields and click.
    p.expectModalRun();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<requests::TfrmBrenvik_HelpPregled*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Every field is as high as it needs to be read, also the number
        // that unticking the box shows.
        const auto readable = [d] {
            // Qt applies a layout change through posted events. Processing them first keeps a
            // field from being measured at its old height.
            QCoreApplication::processEvents();
            for (QWidget* field : std::initializer_list<QWidget*>{d->cxDateEdit1, d->cxTextEdit1, d->cxLookupComboBox1,
                                                                d->cxCheckBox2, d->cxTextEdit2}) {
                // cxTextEdit2 is hidden in the first pass and is skipped there; the second pass,
                // after the box is unticked, measures it.
                if (field->isVisible()) {
                    EXPECT_GE(field->height(), field->minimumSizeHint().height())
                        << field->metaObject()->className() << " squeezed";
                }
            }
        };
        readable();
        d->cxTextEdit1->setText(u"Zakup"_s);
        d->cxLookupComboBox1->setCurrentIndex(d->cxLookupComboBox1->findData(u"253"_s));
        // With the box left ticked the request takes a number of the series, such as 000001.
        // Unticked, it takes what is typed into cxTextEdit2, which only then becomes visible.
        d->cxCheckBox2->setChecked(false);
        readable();
        d->cxTextEdit2->setText(u"777777"_s);
        // Label4 serves as the button that accepts the dialog.
        QTest::mouseClick(d->Label4, Qt::LeftButton);
    });
    requests::CreatePaymentFromCommitment(list(5, g));
    EXPECT_EQ(p.problems(), "");
    // The typed number lands in BrojZahteva and BrojNaloga alike, and the commitment's mark names
    // it too.
    EXPECT_EQ(value(u"select concat(BrojZahteva, '|', BrojNaloga, '|', strSvrha, '|', SifraPlacanja) from "
                    "Kor1God2024.priloggla"_s)
                  .toString(),
              u"777777|777777|Zakup|253"_s);
    EXPECT_EQ(commitmentState(g), u"1/777777"_s);
}

TEST_F(PaymentFromCommitment, DeletingFreesTheCommitmentAlsoWhenThePaymentIsGoneAndRefusesAnAssignedOne)
{
    (*w).session.IsAdministrator = true;
    const qint64 g = commitment(true);
    create(g);
    // Puts the request into the assigned state directly by SQL. The session is already an
    // administrator's, so the refusal that follows cannot come from the role.
    admin.exec(u"update Kor1God2024.priloggla set Sravnjen=1"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::DeletePaymentOfCommitment(list(5, g));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"Zahtev za placanje je proknjižen ili iskontiran"_s));
    }
    admin.exec(u"update Kor1God2024.priloggla set Sravnjen=0"_s);
    {
        ui::ScriptedPrompter p;
        // This time the prompt is a question, and Yes lets the deletion go on: header, lines and
        // mark are all cleared by the one command.
        p.expectMessage(ui::Button::Yes);
        requests::DeletePaymentOfCommitment(list(5, g));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke"_s), 0);
    EXPECT_EQ(commitmentState(g), u"0/"_s);

    // Made again and deleted from the payment list: that frees the
    // commitment, and the command has nothing left to delete.
    create(g);
    // remove() goes through the program's dataset, and the mark is cleared with it. The plain SQL
    // delete further down bypasses that and leaves the mark standing.
    openHeader(u"MyPrilogGla"_s, value(u"select Record from Kor1God2024.priloggla"_s).toLongLong()).remove();
    EXPECT_EQ(commitmentState(g), u"0/"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::DeletePaymentOfCommitment(list(5, g));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Zahtev za plaćanje nije kreiran."_s);
    }

    // Made again, its header deleted behind the program's back: the mark
    // names a request that draws nothing on the commitment, and the command
    // says so and keeps the mark.
    create(g);
    // Read before the row is deleted, because both the expected message and the remaining mark
    // contain the number.
    const QString number = value(u"select BrojZahteva from Kor1God2024.priloggla"_s).toString();
    admin.exec(u"delete from Kor1God2024.priloggla"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::DeletePaymentOfCommitment(list(5, g));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Zahtev za plaćanje "_s + number
                                         + u" ne vuče sa ove obaveze (obrisan je ili je taj broj dobio drugi zahtev), "
                                           "pa se ne briše.\r\noperacija otkazana."_s);
    }
    EXPECT_EQ(commitmentState(g), u"1/"_s + number);
}

TEST_F(PaymentFromCommitment, OnlyAnAdministratorDeletesThePaymentOfALockedCommitment)
{
    const qint64 g = commitment(true);
    create(g);
    // The session is left without the administrator flag. The single prompt is the refusal itself,
    // so no confirmation is asked first.
    ui::ScriptedPrompter p;
    p.expectMessage();
    requests::DeletePaymentOfCommitment(list(5, g));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text,
              u"Samo korisnik sa rolom <administrator> moze da brise zahtev za placanje.\r\noperacija otkazana."_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 1);
}

TEST_F(PaymentFromCommitment, OtherListsDoNothing)
{
    const qint64 g = commitment(true);
    requests::ListContext c = list(5, g);
    // Just the kind is changed; the header still stands on a locked, free commitment, so nothing
    // else would stop the creation. Both commands return without a prompt.
    c.kind = 2;
    ui::ScriptedPrompter p;
    requests::CreatePaymentFromCommitment(c);
    requests::DeletePaymentOfCommitment(c);
    EXPECT_TRUE(p.prompts.empty());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 0);
}

class PaymentFromCommitmentEditions : public PaymentFromCommitment,
                                      public ::testing::WithParamInterface<core::Edition> {
protected:
    // Replaces the inherited SetUp instead of calling it, since the world has to be built for the
    // edition given as parameter. The widget application must therefore be made here again.
    void SetUp() override
    {
        testutil::widgetApp();
        setUpCommands(GetParam());
    }
};

TEST_P(PaymentFromCommitmentEditions, ProjectBesideAProgramActivityIsDroppedOnlyInTheProgramBudget)
{
    const qint64 g = commitment(true);
    create(g);
    // '-' would stand for NULL, so a missing project and an empty one read differently.
    // "/0001/0701" means that SP is '' while the program activity and the program are kept.
    const QString first =
        value(u"select concat(ifnull(SP, '-'), '/', ifnull(PASifra, '-'), '/', strProgram_Sifra) from "
              "Kor1God2024.prilogstavke where RedniBroj=1"_s)
            .toString();
    // No project is stored as '' whoever writes the line.
    EXPECT_EQ(first, GetParam() == core::Edition::ProgramBudget ? u"/0001/0701"_s : u"0001/0001/0701"_s);
}

// Commitment C's payment request is deleted from the payment list; D's then
// takes the same number, the next of the series. C's "Obrisi zahtev za
// placanje" finds no payment of its own and deletes nothing of D's; D's
// deletes D's own and frees D.
TEST_P(PaymentFromCommitmentEditions, ACommitmentsUndoDeletesItsOwnPaymentNeverAnotherOfTheSameNumber)
{
    (*w).session.IsAdministrator = true;
    // The two commitments differ in number and in line count, so the later query can tell whose
    // lines are in the table.
    const qint64 c = commitment(true, {1}, u"000007"_s);
    const qint64 d = commitment(true, {1, 2}, u"000008"_s);
    create(c);
    const QString first = value(u"select BrojZahteva from Kor1God2024.priloggla"_s).toString();
    openHeader(u"MyPrilogGla"_s, value(u"select Record from Kor1God2024.priloggla"_s).toLongLong()).remove();
    EXPECT_EQ(commitmentState(c), u"0/"_s) << "the payment's deletion frees its commitment";

    create(d);
    const QString again = value(u"select BrojZahteva from Kor1God2024.priloggla"_s).toString();
    // The rest proves something only if the two requests really share a number, so the test stops
    // here if they do not.
    ASSERT_EQ(again, first) << "the series hands the number out again";
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        requests::DeletePaymentOfCommitment(list(5, c));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Zahtev za plaćanje nije kreiran."_s);
    }
    // An entry reads request number, commitment number, amount. Both of D's lines, 100 and 200,
    // are still there after C's attempt.
    EXPECT_EQ(value(u"select group_concat(concat(g.BrojZahteva, ':', s.BrojZahteva, ':', s.Iznos) order by s.RedniBroj) "
                    "from Kor1God2024.priloggla g join Kor1God2024.prilogstavke s on s.RecFin=g.Record"_s)
                  .toString(),
              again + u":000008:100.000,"_s + again + u":000008:200.000"_s);
    EXPECT_EQ(commitmentState(d), u"1/"_s + again);

    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        requests::DeletePaymentOfCommitment(list(5, d));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla"_s), 0);
    EXPECT_EQ(commitmentState(d), u"0/"_s);
}

// The two TEST_P cases run once per edition, four tests in all; the TEST_F cases above are not
// repeated.
INSTANTIATE_TEST_SUITE_P(BothEditions, PaymentFromCommitmentEditions,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
