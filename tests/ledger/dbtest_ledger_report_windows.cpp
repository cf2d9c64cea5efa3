// The control reports through the real program, in both editions: the
// items of the two ledger menus open their report windows on their pages
// and configure them; "Ispis" lays the report out from what the page holds.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Drives the whole program from log-in to the printed report, so a failure here can lie in the
// menu, the window or the report builder. SetUp seeds one posting order dated today in the Pomocna
// book, 100 debit against 60 credit, and logs in. The tests then go through open(), which triggers
// a menu item and hands back the active report window, and print(), which presses a button and
// collects the previewed lines. What a step leaves in the controls carries into the next print
// from that window, so the order of clicks matters.
class LedgerReportWindows : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // checked here before admin is used.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                   "('252111', 'Dobavljaci', 'analiticki'), ('423111', 'Usluge prevodjenja', 'analiticki')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
        // The order bears today's date because the daily page opens on the current date; with a
        // fixed date that report would be empty on other days.
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                   "Opis, dug, potrazuje) values ('Pomocna', 1, 1, '016X3', "_s
                   + db::sql::date(QDate::currentDate()) + u", '', 100, 60)"_s);
        // The key is read before the next insert can replace it, and ties both lines to this
        // header.
        const QString key = QString::number(admin.lastInsertId());
        // The lines add up to the header's own totals, 100 debit on 423111 and 60 credit on
        // 252111. The difference of 40 is what makes the order unbalanced.
        admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, SifProj, "
                   "VezniDokument, FK, IzF, Opis) values ("_s
                   + key + u", 'Pomocna', '423111', 100, 0, 'P1', 'R-1', '130', '01', 'Zakup'), ("_s + key
                   + u", 'Pomocna', '252111', 0, 60, 'P1', 'R-1', '130', '01', 'Obaveza')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// Opens a report window through its menu item.
    ledger::TIzvestajF* open(const QString& menu, const QString& item)
    {
        window->SwitchModule(nullptr, window->menu(menu));
        QAction* a = this->item(item);
        EXPECT_NE(a, nullptr) << item.toStdString();
        // ASSERT macros need a void function, so a missing item is recorded with EXPECT and
        // returned as nullptr for the caller to stop on.
        if (!a)
            return nullptr;
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << item.toStdString();
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        // The cast also gives nullptr when the active window holds some other widget, so a wrong
        // window fails in the caller.
        return sub ? qobject_cast<ledger::TIzvestajF*>(sub->widget()) : nullptr;
    }

    /// Presses a print button and answers the preview; the previewed lines.
    QStringList print(ledger::TIzvestajF& f, const QString& button)
    {
        ui::ScriptedPrompter p;
        // The answer is scripted before the click, because click() runs the handler at once and
        // the preview needs its answer waiting.
        p.expectModal(1);
        f.control<QPushButton>(button)->click();
        EXPECT_EQ(p.prompts.size(), 1u);
        QStringList lines;
        // The total comes after the lines and may fall on a later page, so the pages are read
        // through to the last.
        for (int i = 0; i < f.lastPreview().pageCount(); ++i)
            lines += f.lastPreview().page(i).lines();
        return lines;
    }
};

TEST_P(LedgerReportWindows, EveryItemOpensItsCaptionOnItsPageOnce)
{
    struct Case {
        const char* menu;
        const char* item;
        const char* caption;
        const char* page;
    };
    // The two books share a page for the same kind of report, page 1 for daily turnover for
    // example, so the caption is what tells them apart.
    const Case cases[] = {
        {"PomocnaKnjiga", "Dnevniizvestaj1", "Dnevni izvestaj finansijskog prometa", "1"},
        {"GlavnaKnjiga", "Dnevniizvestaj2", "Dnevni izvestaj finansijskog prometa (glavna knjiga)", "1"},
        {"PomocnaKnjiga", "Popisotvorenihstavki1", "Popis otvorenih stavki (pomocna knjiga)", "0"},
        {"GlavnaKnjiga", "Popisotvorenihstavki2", "Popis otvorenih stavki (glavna knjiga)", "0"},
        {"PomocnaKnjiga", "Spisaknalogauneravnotezi1", "Nalozi u neravnotezi", "4"},
        {"PomocnaKnjiga", "Specifikacijafinansijskogprometa1", "Specifikacija finansijskog prometa - pomocna knjiga",
         "5"},
        {"GlavnaKnjiga", "Specifikacijafinansijskogprometaglavnaknjiga1",
         "Specifikacija finansijskog prometa - glavna knjiga", "5"},
    };
    for (const Case& c : cases) {
        ledger::TIzvestajF* f = open(QString::fromLatin1(c.menu), QString::fromLatin1(c.item));
        ASSERT_NE(f, nullptr) << c.item;
        EXPECT_EQ(f->caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(f->currentPage(), QString::fromLatin1(c.page)) << c.item;
        // A builder is looked up by caption, so renaming a window without its builder would leave
        // it with no report to print.
        EXPECT_TRUE(ledger::FindReportBuilder(f->caption())) << c.item;
        // Triggering the item again must bring back the same window object rather than a second
        // one.
        EXPECT_EQ(open(QString::fromLatin1(c.menu), QString::fromLatin1(c.item)), f) << c.item;
    }
}

TEST_P(LedgerReportWindows, TheDailyTurnoverPrintsTodaysLinesOfItsBook)
{
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Dnevniizvestaj1"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker9"_s)->date(), QDate::currentDate());
    auto* all = f->control<QCheckBox>(u"CheckBox2"_s);
    EXPECT_EQ(all->text(), u"Sve promene"_s);
    // isVisibleTo(f) asks whether the control would show if f did, so the check holds even when f
    // itself is not on screen.
    EXPECT_TRUE(all->isChecked() && all->isVisibleTo(f));
    EXPECT_FALSE(f->control<QWidget>(u"Panel1"_s)->isVisibleTo(f)) << "no account is asked for";
    // Clearing "Sve promene" offers the document code.
    all->setChecked(false);
    EXPECT_TRUE(f->control<QLineEdit>(u"Edit27"_s)->isVisibleTo(f));
    // Ticked again before printing, so that the report is not narrowed to a document code.
    all->setChecked(true);
    EXPECT_FALSE(f->control<QLineEdit>(u"Edit27"_s)->isVisibleTo(f));

    const QStringList lines = print(*f, u"BitBtn10"_s);
    EXPECT_TRUE(lines.contains(u"Dnevni izveštaj finansijskog prometa"_s)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(u"Ukupno:\t100,00\t60,00"_s).size(), 1) << lines.join(u'\n').toStdString();

    ledger::TIzvestajF* general = open(u"GlavnaKnjiga"_s, u"Dnevniizvestaj2"_s);
    ASSERT_NE(general, nullptr);
    EXPECT_FALSE(general->control<QCheckBox>(u"CheckBox18"_s)->isVisibleTo(general));
    // The general book has no postings here, and the report still prints, with a total of zeros.
    const QStringList none = print(*general, u"BitBtn10"_s);
    EXPECT_EQ(none.filter(u"Ukupno:\t0,00\t0,00"_s).size(), 1) << none.join(u'\n').toStdString();
}

TEST_P(LedgerReportWindows, UnbalancedOrdersAndTheTurnoverBreakdownPrintFromTheirPages)
{
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Spisaknalogauneravnotezi1"_s);
    ASSERT_NE(f, nullptr);
    // Unbalanced orders are listed whatever their date, so the page offers no start date.
    EXPECT_FALSE(f->control<QDateEdit>(u"DateTimePicker1"_s)->isVisibleTo(f));
    EXPECT_EQ(f->control<QLineEdit>(u"Edit4"_s)->text(), u"Spisak naloga u neravnotezi"_s);
    QStringList lines = print(*f, u"BitBtn2"_s);
    EXPECT_EQ(lines.filter(u"Ukupno:\t100,00\t60,00"_s).size(), 1) << lines.join(u'\n').toStdString();

    f = open(u"PomocnaKnjiga"_s, u"Specifikacijafinansijskogprometa1"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker4"_s)->date(), QDate(2024, 1, 1));
    {
        // Nothing chosen yet.
        ui::ScriptedPrompter p;
        p.expectMessage();
        f->control<QPushButton>(u"Button1"_s)->click();
        // The count is asserted fatally because the next line indexes the first prompt.
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Morate da izaberete barem jednu grupu da bi se formirao izvestaj"_s);
    }
    auto* available = f->control<QListWidget>(u"ListView1"_s);
    available->setCurrentRow(0); // "Ekonomska klasifikacija"
    // Selected explicitly as well, since whether the current row is also selected depends on the
    // list's selection mode.
    available->item(0)->setSelected(true);
    f->control<QPushButton>(u"SpeedButton2"_s)->click();
    ASSERT_EQ(f->control<QListWidget>(u"ListView2"_s)->count(), 1);
    // The seeded posting is dated today, so a period starting today must still include it.
    f->control<QDateEdit>(u"DateTimePicker4"_s)->setDate(QDate::currentDate());
    lines = print(*f, u"Button1"_s);
    // Account 423111 holds just the debit line; the 60 credit belongs to the group of 252111 and
    // joins it in the total below.
    EXPECT_EQ(lines.filter(u"Ekonomska klasifikacija <423111> :\t100,00\t0,00"_s).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(u"Ukupno:\t100,00\t60,00"_s).size(), 1) << lines.join(u'\n').toStdString();
}

TEST_P(LedgerReportWindows, OpenItemsSummedOverEveryAccountFromThePage)
{
    ledger::TIzvestajF* f = open(u"PomocnaKnjiga"_s, u"Popisotvorenihstavki1"_s);
    ASSERT_NE(f, nullptr);
    auto* allAccounts = f->control<QCheckBox>(u"CheckBox19"_s);
    EXPECT_EQ(allAccounts->text(), u"sva konta"_s);
    EXPECT_TRUE(allAccounts->isChecked());
    EXPECT_TRUE(f->control<QLineEdit>(u"Edit6"_s)->isVisibleTo(f));
    EXPECT_EQ(f->control<QLineEdit>(u"Edit52"_s)->text(), u"Popis otvorenih stavki"_s);
    // The summary asks for no signature, so the preview is the single prompt that print() has
    // scripted.
    f->control<QCheckBox>(u"CheckBox9"_s)->setChecked(true);
    const QStringList lines = print(*f, u"BitBtn47"_s);
    // The summary's balance is credit minus debit: 60 - 100 = -40.
    EXPECT_EQ(lines.filter(u"Ukupno:\t100,00\t60,00\t-40,00"_s).size(), 1) << lines.join(u'\n').toStdString();
}

TEST_P(LedgerReportWindows, TheRequestReportsOpenPageFourAndPrintTheirLists)
{
    // Placen 0 puts the request on the unpaid list, and Zaklj 1 lets the breakdown of locked
    // unpaid requests find it as well.
    admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, BrojNaloga, DatumIsplate, Iznos, Placen, Zaklj) "
               "values ('1/24', 5, '2024-02-01', 100.10, 0, 1)"_s);
    // The argument is built before exec runs, so lastInsertId() still names the header just
    // inserted.
    admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, IK, EK, FK, IzF, PIF, PEK, SP, Iznos) values ("_s
               + QString::number(admin.lastInsertId()) + u", '00001', '423111', '130', '01', '00', '00', '', 100.10)"_s);
    admin.commit();

    ledger::TIzvestajF* f = open(u"Unos"_s, u"Spisakneplacenihzahteva1"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), u"Spisak neplacenih zahteva"_s);
    EXPECT_EQ(f->currentPage(), u"4"_s);
    EXPECT_EQ(f->control<QDateEdit>(u"DateTimePicker1"_s)->date(), QDate(2024, 1, 1));
    QStringList lines = print(*f, u"BitBtn2"_s);
    EXPECT_TRUE(lines.contains(u"Spisak neplaćenih zahteva"_s)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(u"Ukupno:\t100,10"_s).size(), 1) << lines.join(u'\n').toStdString();

    // This item uses page 4 and BitBtn2 as the unpaid list does; the window's configuration
    // decides which report the button prints.
    f = open(u"Unos"_s, u"Popojedinacnimzahtevima1"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->control<QLineEdit>(u"Edit4"_s)->isVisibleTo(f));
    auto* kinds = f->control<QListWidget>(u"ListView3"_s);
    EXPECT_TRUE(kinds->isVisibleTo(f));
    EXPECT_EQ(kinds->currentRow(), 0);
    auto* available = f->control<QListWidget>(u"ListView4"_s);
    EXPECT_TRUE(available->isVisibleTo(f));
    available->setCurrentRow(0); // "po indirektnom korisniku"
    available->item(0)->setSelected(true);
    f->control<QPushButton>(u"SpeedButton6"_s)->click();
    // The button must have carried the chosen key over to ListView5, from which the breakdown
    // takes its grouping.
    ASSERT_EQ(f->control<QListWidget>(u"ListView5"_s)->count(), 1);
    lines = print(*f, u"BitBtn2"_s);
    EXPECT_TRUE(lines.contains(u"Specifikacija transakcija sa zahteva za plaćanje bez preuzete obaveze"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(u"Indirektni korisnik <00001> :\t100,10"_s).size(), 1) << lines.join(u'\n').toStdString();
}

// Each test runs once per edition, so its expectations must hold in both.
INSTANTIATE_TEST_SUITE_P(BothEditions, LedgerReportWindows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
