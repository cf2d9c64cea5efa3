// The review of paid and unpaid requests by recipient through the real
// program, in both editions: its item of the request reports, the detailed
// and the summed "Ispis", and "Excel" with the export form, whose workbook an
// independent reader (openpyxl) reads back.

#include "apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/office/OpenFile.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "treasury/EksportPlacF.h"
#include "treasury/WorkbookCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Sets up four payment requests, each chosen to test a different rule of the review, and logs in.
// A test normally calls open() for the page, march() for the period and the current recipient, and
// then print(), which returns the previewed report as text lines. The page and the tests share the
// program's datasets, so moving or filtering a dataset affects what the page shows and reports.
class PaidUnpaidReview : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal failure inside the base set-up only returns from that function, so it has to be
        // checked here before anything builds on it.
        ASSERT_FALSE(HasFatalFailure());
        const QString y = u"Kor1God2024."_s;
        // One recipient has a Naziv and a PIB, the other a first name and a surname instead. The
        // reports have to build the shown name from whichever is filled.
        admin.exec(u"insert into "_s + y
                   + u"zaposleni (Status, Sifra, Naziv, Ime, Prezime, PIB, ZiroRacun) values "
                     "('komitent', '0001', 'Prvi d.o.o.', NULL, NULL, '101', '160-1-11'), "
                     "('stalno zaposlen', '0002', NULL, 'Ana', 'Anić', NULL, '205-2-22')"_s);
        // Gives the four-digit classification a name, which the detailed review prints when it is
        // filtered by 4231.
        admin.exec(u"insert into "_s + y
                   + u"konta (konto, naziv, tipkonta) values ('4231', 'Administrativne usluge', 'sinteticki')"_s);
        // Paid, without a commitment: two lines of one request.
        const qint64 a = header(u"priloggla1"_s, u"000001"_s, u"0001"_s, u"300"_s, u"'2024-03-01'"_s, u"'2024-03-05'"_s);
        // The two lines add up to the header's 300. Summing the header once per line would give
        // 600, which the totals in the tests would reveal.
        line(u"prilogstavke1"_s, a, 1, u"423111"_s, u"01"_s, u"200"_s);
        line(u"prilogstavke1"_s, a, 2, u"423191"_s, u"01"_s, u"100"_s);
        // Unpaid, with a commitment.
        const qint64 b = header(u"priloggla"_s, u"000002"_s, u"0001"_s, u"50"_s, u"'2024-03-31'"_s, u"NULL"_s);
        // 425111 does not begin with 4231, so this request drops out when that classification is
        // asked for.
        line(u"prilogstavke"_s, b, 1, u"425111"_s, u"05"_s, u"50"_s);
        // Expected on the last day of the period, which is left out.
        const qint64 c = header(u"priloggla1"_s, u"000003"_s, u"0001"_s, u"70"_s, u"'2024-04-01'"_s, u"NULL"_s);
        // If this request slipped into the period, the recipient's total would be 420 instead of
        // 350.
        line(u"prilogstavke1"_s, c, 1, u"423111"_s, u"01"_s, u"70"_s);
        // The employee's paid request.
        const qint64 d = header(u"priloggla1"_s, u"000004"_s, u"0002"_s, u"20"_s, u"'2024-03-10'"_s, u"'2024-03-10'"_s);
        line(u"prilogstavke1"_s, d, 1, u"463111"_s, u"01"_s, u"20"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Inserts a request and returns its key for line(). The dates go into the statement as they
    // stand, so the caller passes them with their own quotes or as NULL, while number and
    // recipient are quoted here. Placen follows from paidOn: NULL gives 0, a date gives 1.
    qint64 header(const QString& table, const QString& number, const QString& recipient, const QString& amount,
                  const QString& expected, const QString& paidOn)
    {
        admin.exec(u"insert into Kor1God2024."_s + table
                   + u" (BrojZahteva, SifraKomitenta, Iznos, DatumIsplate, DatumPlacanja, Placen, BrojDok) values ('"_s
                   + number + u"', '"_s + recipient + u"', "_s + amount + u", "_s + expected + u", "_s + paidOn
                   + (paidOn == u"NULL"_s ? u", 0"_s : u", 1"_s) + u", 'R-"_s + number + u"')"_s);
        // Has to be read before the next insert, which would replace it.
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Adds a line to the request whose key header() returned, and table must be the line table
    // that goes with that header's table. Nothing compares the amounts, so the caller keeps the
    // sum of the lines equal to the header.
    void line(const QString& table, qint64 header, int n, const QString& ek, const QString& source,
              const QString& amount)
    {
        admin.exec(u"insert into Kor1God2024."_s + table + u" (RecFin, RedniBroj, EK, IzF, FK, Iznos) values ("_s
                   + QString::number(header) + u", "_s + QString::number(n) + u", '"_s + ek + u"', '"_s + source
                   + u"', '130', "_s + amount + u")"_s);
    }

    /// The review opened through its item of the request reports.
    ledger::TIzvestajF* open()
    {
        window->SwitchModule(nullptr, window->menu(u"Unos"_s));
        QAction* a = item(u"Pregledplacenihineplacenihzahtevapoprimaocima1"_s);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null pointer is returned to the caller, which asserts on it.
        EXPECT_NE(a, nullptr);
        if (!a)
            return nullptr;
        EXPECT_TRUE(a->isVisible() && a->isEnabled());
        a->trigger();
        // The form is found through the active child window. The result is null when there is none
        // or when it holds another kind of form.
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<ledger::TIzvestajF*>(sub->widget()) : nullptr;
    }

    /// The period of March 2024 (the last day given is left out) and the
    /// recipient "0001" current in the page's list.
    void march(ledger::TIzvestajF& f)
    {
        f.control<QDateEdit>(u"DateTimePicker8"_s)->setDate(QDate(2024, 3, 1));
        // With 1 April as the excluded end, the request expected on 31 March is in and the one
        // expected on 1 April is out.
        f.control<QDateEdit>(u"DateTimePicker9"_s)->setDate(QDate(2024, 4, 1));
        db::Dataset* recipients = podaci->dataset(u"SviPrimaoci"_s);
        ASSERT_NE(recipients, nullptr);
        // The recipient is chosen by moving the current row of the shared dataset, not through a
        // widget; the detailed review then prints that recipient.
        ASSERT_TRUE(recipients->locate(u"Sifra"_s, u"0001"_s));
    }

    /// "Ispis" of the page with the preview answered: the previewed lines.
    QStringList print(ledger::TIzvestajF& f)
    {
        ui::ScriptedPrompter p;
        // Must be registered before the click, because the preview opens while the click is still
        // being handled.
        p.expectModal(1);
        f.control<QPushButton>(u"BitBtn10"_s)->click();
        EXPECT_EQ(p.pendingAnswers(), 0) << p.problems();
        QStringList lines;
        // Pages are joined in their order, so positions in the list can be compared across page
        // breaks.
        for (int i = 0; i < f.lastPreview().pageCount(); ++i)
            lines += f.lastPreview().page(i).lines();
        return lines;
    }

    static std::string shown(const QStringList& lines) { return lines.join(u'\n').toStdString(); }
};

/// The cells of rows 11 and below (the header, the records and the sums).
QStringList table(const QStringList& cells)
{
    QStringList out;
    for (const QString& c : cells) {
        int i = 0;
        while (i < c.size() && c[i].isLetter())
            ++i;
        // The row number lies between the column letters and the first equals sign. "B12=15.5"
        // gives 12 and is kept, "A3=..." gives 3 and is dropped. A formula such as
        // "B15==SUM(B12:B13)" also works, because the search stops at the first of its two signs.
        if (c.mid(i, c.indexOf(u'=') - i).toInt() >= 11)
            out << c;
    }
    return out;
}

TEST_P(PaidUnpaidReview, TheItemOpensTheReviewsPageWithItsPresets)
{
    ledger::TIzvestajF* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), u"Pregled placenih i neplacenih zahteva po primaocima"_s);
    EXPECT_EQ(f->currentPage(), u"1"_s);
    EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker8"_s)->date(), QDate(2024, 1, 1));
    // Since the last day is left out, a period that ends tomorrow still takes in today.
    EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker9"_s)->date(), QDate::currentDate().addDays(1));
    auto* search = f->control<QComboBox>(u"ComboBox9"_s);
    QStringList columns;
    for (int i = 0; i < search->count(); ++i)
        columns << search->itemText(i);
    EXPECT_EQ(columns, (QStringList{u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s,
                                    u"Vrsta"_s}));
    EXPECT_EQ(search->currentText(), u"Naziv"_s);
    EXPECT_EQ(f->control<QCheckBox>(u"CheckBox15"_s)->text(), u"zbirno"_s);
    for (const QString& name : {u"CheckBox15"_s, u"CheckBox8"_s, u"Button2"_s, u"Edit26"_s, u"Edit37"_s,
                                u"Edit27"_s, u"SpeedButton9"_s, u"DBGrid6"_s})
    {
        QWidget* w = f->control<QWidget>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        // Visibility is asked relative to the form, so the answer does not depend on whether the
        // program's main window is on screen.
        EXPECT_TRUE(w->isVisibleTo(f)) << name.toStdString();
    }
    EXPECT_EQ(f->control<QTableView>(u"DBGrid6"_s)->property("keyField").toString(), u"Sifra"_s)
        << "the list shows the recipients";
    // Typing in the search finds the recipient by name.
    f->control<QLineEdit>(u"Edit28"_s)->setText(u"Prvi"_s);
    db::Dataset* recipients = podaci->dataset(u"SviPrimaoci"_s);
    ASSERT_NE(recipients, nullptr);
    // Both recipients are in the list before the search; "Prvi" matches the Naziv of just one of
    // them, and Naziv is the preset search column.
    EXPECT_EQ(recipients->recordCount(), 1);
    // Chosen again, the item brings the same window forward.
    EXPECT_EQ(open(), f);
}

TEST_P(PaidUnpaidReview, TheDetailedReviewListsEachRequestOnceUnderItsStatus)
{
    ledger::TIzvestajF* f = open();
    ASSERT_NE(f, nullptr);
    march(*f);
    QStringList lines = print(*f);
    EXPECT_TRUE(lines.contains(u"Primaoc: 0001 Prvi d.o.o., PIB: 101, Racun: 160-1-11"_s)) << shown(lines);
    // Paid first; the request of two lines once, with its whole amount.
    const int paid = static_cast<int>(lines.indexOf(u"Placen"_s));
    // indexOf compares whole lines, so the heading "Placen" is not mistaken for part of "Nije
    // placen".
    const int unpaid = static_cast<int>(lines.indexOf(u"Nije placen"_s));
    ASSERT_GE(paid, 0) << shown(lines);
    ASSERT_GT(unpaid, paid) << shown(lines);
    // The filter returns every line that contains the number, so a list of exactly one entry shows
    // that the two lines of the request did not print it twice. BPO goes with the request without
    // a commitment, SPO with the one that has it.
    EXPECT_EQ(lines.filter(u"000001"_s),
              (QStringList{u"plaćen\tBPO\t000001\t01.03.2024\tR-000001\t300,00\t05.03.2024\t300,00"_s}));
    // An unpaid request ends in two empty columns, for the payment date and the paid amount.
    EXPECT_EQ(lines.filter(u"000002"_s), (QStringList{u"nije plaćen\tSPO\t000002\t31.03.2024\tR-000002\t50,00\t\t"_s}))
        << shown(lines);
    EXPECT_TRUE(lines.filter(u"000003"_s).isEmpty()) << "the last day is left out";
    EXPECT_TRUE(lines.contains(u"Ukupno:\t300,00"_s)) << shown(lines);
    EXPECT_TRUE(lines.contains(u"Ukupno:\t50,00"_s)) << shown(lines);
    // 300 paid and 50 unpaid make 350.
    EXPECT_TRUE(lines.contains(u"Ukupan iznos  plaćenih i neplaćenih zahteva:\t350,00"_s)) << shown(lines);

    // An economic classification of four digits: the matching lines of the
    // request, with the classification's name under the title.
    f->control<QLineEdit>(u"Edit26"_s)->setText(u"4231"_s);
    // Four digits match as a beginning: 423111 with 200 and 423191 with 100 both count, which
    // gives 300, while 425111 falls out.
    lines = print(*f);
    EXPECT_TRUE(lines.filter(u"000002"_s).isEmpty()) << shown(lines);
    EXPECT_TRUE(lines.contains(u"Ukupan iznos  plaćenih i neplaćenih zahteva:\t300,00"_s)) << shown(lines);
    EXPECT_FALSE(lines.filter(u"4231 Administrativne usluge"_s).isEmpty()) << shown(lines);
    f->control<QLineEdit>(u"Edit26"_s)->setText(u"423111"_s);
    lines = print(*f);
    // The full code matches one of the two lines, so the amount is that line's 200 and not the
    // header's 300.
    EXPECT_TRUE(lines.contains(u"Ukupan iznos  plaćenih i neplaćenih zahteva:\t200,00"_s)) << shown(lines);
    // Emptied so that the next print depends on the date setting alone.
    f->control<QLineEdit>(u"Edit26"_s)->clear();

    // By the payment date only the paid requests remain.
    f->control<QCheckBox>(u"CheckBox8"_s)->setChecked(true);
    // Request 000002 has no payment date and cannot fall into the period, so its whole group
    // disappears. Request 000001 was paid on 5 March and stays with 300.
    lines = print(*f);
    EXPECT_FALSE(lines.contains(u"Nije placen"_s)) << shown(lines);
    EXPECT_TRUE(lines.contains(u"Ukupan iznos  plaćenih i neplaćenih zahteva:\t300,00"_s)) << shown(lines);
}

TEST_P(PaidUnpaidReview, TheSummedReviewGivesEachRecipientsRequestsOnce)
{
    ledger::TIzvestajF* f = open();
    ASSERT_NE(f, nullptr);
    march(*f);
    f->control<QCheckBox>(u"CheckBox15"_s)->setChecked(true);
    auto* kinds = f->control<QComboBox>(u"ComboBox6"_s);
    kinds->setCurrentIndex(0);
    // The first entry of the list together with an empty Edit25 gives the review of every kind,
    // which the report names "svi sifarnici".
    f->control<QLineEdit>(u"Edit25"_s)->clear();
    QStringList lines = print(*f);
    EXPECT_TRUE(lines.contains(u"svi sifarnici"_s)) << shown(lines);
    // Numbered, ordered by surname and first name or by name.
    const qsizetype ana = lines.indexOf(u"1\t0002 Ana Anić\t\t205-2-22\t20,00\t20,00\t0,00"_s);
    // The three amounts are the total, the paid part and the difference: 350 less 300 leaves 50.
    // Anić sorts before Prvi, which puts the employee first although the firm has the lower Sifra.
    // The summed review also covers the employee although march() made the firm current.
    const qsizetype prvi = lines.indexOf(u"2\t0001 Prvi d.o.o.\t101\t160-1-11\t350,00\t300,00\t50,00"_s);
    EXPECT_GE(ana, 0) << shown(lines);
    EXPECT_GT(prvi, ana) << shown(lines);
    // The sums add both recipients: 20 and 350 make 370, 20 and 300 make 320.
    EXPECT_TRUE(lines.contains(u"Ukupno:\t370,00\t320,00\t50,00"_s)) << shown(lines);

    // "Spisak stalno zaposlenih": the employees only.
    kinds->setCurrentIndex(6);
    // Filled by the test together with the index, as the counterpart of clearing it for the review
    // of every kind above.
    f->control<QLineEdit>(u"Edit25"_s)->setText(kinds->currentText());
    lines = print(*f);
    EXPECT_TRUE(lines.contains(u"Spisak stalno zaposlenih"_s)) << shown(lines);
    EXPECT_TRUE(lines.filter(u"Prvi d.o.o."_s).isEmpty()) << shown(lines);
    EXPECT_TRUE(lines.contains(u"Ukupno:\t20,00\t20,00\t0,00"_s)) << shown(lines);
}

// Adds commitment lines to the requests of the base class and replaces the program's file opener
// with one that records paths. Tests go from the page through excel() to the export form, pick
// columns with choose(), and read the written workbook back as cell texts.
class PaidUnpaidExport : public PaidUnpaidReview {
protected:
    void SetUp() override
    {
        PaidUnpaidReview::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Commitment lines expected in March, the last on its last day.
        admin.exec(u"insert into Kor1God2024.priloggla5 (BrojZahteva, SifraKomitenta, Iznos, BrojDok, blnPlacanje) "
                   "values ('000010', '0001', 40, 'U-1', 1)"_s);
        const QString key = QString::number(admin.lastInsertId());
        // The lines carry their own dates and add up to the header's 40. The second is expected on
        // 31 March so that a period ending that day separates the editions.
        admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, Iznos, DatPl) values ("_s
                   + key + u", 1, '423111', '01', '130', 15.5, '2024-03-01'), ("_s + key
                   + u", 2, '423111', '05', '130', 24.5, '2024-03-31')"_s);
        admin.commit();
        previous = office::setFileOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // Put back before the world goes down, because the recording opener holds a pointer to
        // this test object.
        office::setFileOpener(previous);
        PaidUnpaidReview::TearDown();
    }

    /// "Excel" of the page: the export form it opened.
    treasury::TfrmFin_EksportPlac* excel(ledger::TIzvestajF& f)
    {
        // A second click may fill the form that is already open, so the returned pointer can be
        // the same one as before.
        f.control<QPushButton>(u"Button2"_s)->click();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        auto* form = sub ? qobject_cast<treasury::TfrmFin_EksportPlac*>(sub->widget()) : nullptr;
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Moves the titles one at a time, so their order in the argument becomes the order of the
    // columns in the workbook.
    static void choose(treasury::TfrmFin_EksportPlac& form, const QStringList& titles)
    {
        form.SpeedButton8->click();
        for (const QString& t : titles) {
            const QList<QListWidgetItem*> found = form.ListView4->findItems(t, Qt::MatchExactly);
            // A title that is not offered exactly once ends this function, not the test that
            // called it, so the titles after it stay unchosen.
            ASSERT_EQ(found.size(), 1) << t.toStdString();
            // The button works on the selection, so an earlier title must not remain selected
            // beside the new one.
            form.ListView4->clearSelection();
            found.front()->setSelected(true);
            form.SpeedButton6->click();
        }
    }

    office::FileOpener previous;
    QStringList opened;
};

TEST_P(PaidUnpaidExport, TheLinesOfTheCommitmentsAreWrittenInTheChosenColumns)
{
    ledger::TIzvestajF* f = open();
    ASSERT_NE(f, nullptr);
    march(*f);
    // Brings the end of the period onto the date of the second line, the boundary on which the two
    // editions differ.
    f->control<QDateEdit>(u"DateTimePicker9"_s)->setDate(QDate(2024, 3, 31));
    treasury::TfrmFin_EksportPlac* form = excel(*f);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ExportMode, u"poj"_s);
    EXPECT_EQ(form->ListView4->count(), 20) << "every offered field of the lines";
    choose(*form, {u"Broj zahteva"_s, u"Iznos"_s, u"Izvor finansiranja"_s, u"Proknjiženo"_s});
    EXPECT_EQ(form->ListView4->count(), 16);
    ui::ScriptedPrompter p;
    const QString path = form->exportWorkbook();
    ASSERT_FALSE(path.isEmpty()) << p.problems();
    EXPECT_EQ(opened, QStringList{path});
    // Records begin in row 12 and one row stays free before the sums. Two records therefore put
    // SUM(B12:B13) in B15, while a single one puts SUM(B12:B12) in B14.
    const QStringList cells = treasurytest::ReadWorkbookCells(path);
    EXPECT_TRUE(cells.contains(u"A3=Pregled (zahtevi za preuzimanje obaveze)"_s)) << shown(cells);
    EXPECT_TRUE(cells.contains(u"A4=Za period od ..  01.03.2024"_s)) << shown(cells);
    // The standard edition leaves the last day out.
    if (policy.isProgramBudget())
        EXPECT_EQ(table(cells), (QStringList{u"A11=Broj zahteva"_s, u"B11=Iznos"_s, u"C11=Izvor finansiranja"_s,
                                             u"D11=Proknjiženo"_s, u"A12=000010"_s, u"B12=15.5"_s, u"C12=01"_s,
                                             u"D12=Da"_s, u"A13=000010"_s, u"B13=24.5"_s, u"C13=05"_s, u"D13=Da"_s,
                                             u"B15==SUM(B12:B13)"_s}))
            << shown(cells);
    else
        EXPECT_EQ(table(cells), (QStringList{u"A11=Broj zahteva"_s, u"B11=Iznos"_s, u"C11=Izvor finansiranja"_s,
                                             u"D11=Proknjiženo"_s, u"A12=000010"_s, u"B12=15.5"_s, u"C12=01"_s,
                                             u"D12=Da"_s, u"B14==SUM(B12:B12)"_s}))
            << shown(cells);

    // The source matches by its beginning: "0" takes both lines' sources.
    f->control<QLineEdit>(u"Edit8"_s)->setText(u"05"_s);
    ASSERT_EQ(excel(*f), form) << "the open form is filled again";
    EXPECT_EQ(form->SourceFilterText, u"05"_s);
    EXPECT_EQ(form->ListView5->count(), 4) << "the chosen columns stay";
    db::Dataset* q = podaci->dataset(u"qFin_EksportPlac"_s);
    ASSERT_NE(q, nullptr);
    // Source 05 belongs to the line expected on the last day, so the standard edition finds
    // nothing and the other edition finds one record.
    EXPECT_EQ(q->recordCount(), policy.isProgramBudget() ? 1 : 0);
    f->control<QLineEdit>(u"Edit8"_s)->setText(u"0"_s);
    excel(*f);
    // The dataset is refilled in place, so the same pointer shows the new count: both lines, or
    // the first alone where the last day is left out.
    EXPECT_EQ(q->recordCount(), policy.isProgramBudget() ? 2 : 1);
}

TEST_P(PaidUnpaidExport, TheTotalsPerRecipientCountEachRequestOnce)
{
    ledger::TIzvestajF* f = open();
    ASSERT_NE(f, nullptr);
    march(*f);
    f->control<QCheckBox>(u"CheckBox15"_s)->setChecked(true);
    f->control<QLineEdit>(u"Edit26"_s)->setText(u"4231"_s);
    treasury::TfrmFin_EksportPlac* form = excel(*f);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ExportMode, u"zbirno"_s);
    EXPECT_EQ(form->ListView4->count(), 4);
    // The summed mode offers four fields, and choosing them all empties the list of offered ones.
    choose(*form, {u"Naziv primaoca"_s, u"Ukupno"_s, u"Placeno"_s, u"Razlika"_s});
    EXPECT_EQ(form->ListView4->count(), 0);
    const QString path = form->exportWorkbook();
    ASSERT_FALSE(path.isEmpty());
    // Lines of 200 and 100 match 4231, and the request is fully paid, so the total and the paid
    // amount are both 300 and the difference is 0. The request with 425111 adds nothing.
    const QStringList cells = treasurytest::ReadWorkbookCells(path);
    EXPECT_TRUE(cells.contains(u"B7=Ekonomska klasifikacija: 4231"_s)) << shown(cells);
    // Both lines of the paid request match; the request counts once.
    EXPECT_EQ(table(cells), (QStringList{u"A11=Naziv primaoca"_s, u"B11=Ukupno"_s, u"C11=Placeno"_s,
                                         u"D11=Razlika"_s, u"A12=0001 Prvi d.o.o., PIB: 101, Racun: 160-1-11"_s,
                                         u"B12=300"_s, u"C12=300"_s, u"D12=0"_s, u"B14==SUM(B12:B12)"_s,
                                         u"C14==SUM(C12:C12)"_s, u"D14==SUM(D12:D12)"_s}))
        << shown(cells);
}

TEST_P(PaidUnpaidExport, TheChoiceIsSavedAndLoadedAndAForeignTitleIsRefused)
{
    ledger::TIzvestajF* f = open();
    ASSERT_NE(f, nullptr);
    march(*f);
    treasury::TfrmFin_EksportPlac* form = excel(*f);
    ASSERT_NE(form, nullptr);
    choose(*form, {u"Iznos"_s, u"Broj zahteva"_s});
    QTemporaryDir folder;
    ui::ScriptedPrompter p;
    // The name is given without an extension, and the file is then found as kolone.txt, so saving
    // has to add it.
    p.expectFile(folder.filePath(u"kolone"_s));
    form->Button1->click();
    QFile saved(folder.filePath(u"kolone.txt"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << p.problems();
    // One title to a row in the order chosen, with a line end after the last one too.
    EXPECT_EQ(saved.readAll(), QByteArray("Iznos\r\nBroj zahteva\r\n"));

    // Loading replaces the chosen titles; the offered ones stay.
    form->SpeedButton8->click();
    choose(*form, {u"Opis"_s});
    // Counted after a title was chosen and before loading, because loading is expected to leave
    // this list as it is.
    const int offered = form->ListView4->count();
    p.expectFile(folder.filePath(u"kolone.txt"_s));
    form->BitBtn1->click();
    ASSERT_EQ(form->ListView5->count(), 2);
    EXPECT_EQ(form->ListView5->item(0)->text(), u"Iznos"_s);
    EXPECT_EQ(form->ListView4->count(), offered);

    // The export writes the loaded columns in their saved order.
    const QString path = form->exportWorkbook();
    ASSERT_FALSE(path.isEmpty()) << p.problems();
    // table() already dropped the rows above 11, so filtering by "11=" leaves the header cells.
    const QStringList header = table(treasurytest::ReadWorkbookCells(path)).filter(u"11="_s);
    EXPECT_EQ(header, (QStringList{u"A11=Iznos"_s, u"B11=Broj zahteva"_s}));
    // Forgets the successful export, so that the last check sees just the refused one.
    opened.clear();

    // Cancelled dialogs change nothing.
    p.expectFile(QString());
    form->BitBtn1->click();
    // The empty file name stands for a cancelled dialog, and the two loaded titles must survive
    // it.
    EXPECT_EQ(form->ListView5->count(), 2);

    // Totals with the titles of the lines: refused, nothing written.
    f->control<QCheckBox>(u"CheckBox15"_s)->setChecked(true);
    // The form keeps its chosen columns when it is filled again, so titles of the line mode now
    // meet the data of the summed mode.
    ASSERT_EQ(excel(*f), form);
    p.expectMessage();
    EXPECT_TRUE(form->exportWorkbook().isEmpty());
    // Iznos comes first among the chosen columns and is not one of the four summed fields, so the
    // message names it.
    EXPECT_EQ(p.prompts.back().text, u"Polje [Iznos] ne postoji u podacima za eksport."_s) << p.problems();
    EXPECT_TRUE(opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PaidUnpaidReview,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);
// GoogleTest instantiates parameterized suites by name, so the derived fixture needs its own
// instantiation; the one above does not cover its tests.
INSTANTIATE_TEST_SUITE_P(BothEditions, PaidUnpaidExport,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
