// The second week of a new direct budget user through the real program, in
// each edition, from an empty server and with no SQL but what the program
// runs: the first days' code lists and budget line, an incoming invoice of
// December with its payment due in January, posted and left unpaid; the
// year's closing through the subsidiary ledger's closing lists, the first of
// which says what the year still holds open; the next year opened in the firm
// and year window, its budget line funded and its opening balance made from
// the closing; then, back in the invoice's own year, its payment's commitment
// and request generated into the next year and posted there (the program's
// next-year mode of incoming invoices), until every liability and accrual
// card of the next year stands at 0,00, while the old year's books stay as
// the closing left them.

#include "main_road.h"

#include "budget/TabelaF.h"
#include "testutil/ClosedBooks.h"

#include <QApplication>
#include <QPointer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

/// Clicks the row of `grid` that shows `text` in one of its cells.
void clickRowShowing(QTableView* grid, const QString& text)
{
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c) && model->index(r, c).data(Qt::DisplayRole).toString() == text) {
                const QModelIndex cell = model->index(r, c);
                grid->scrollTo(cell);
                QCoreApplication::processEvents();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
                return;
            }
    ADD_FAILURE() << "no row shows " << text.toStdString();
}

class SecondWeekRoad : public SecondDayRoad {
protected:
    static QString yearDb(int year) { return u"Kor1God"_s + QString::number(year); }

    /// "Nova godina" in the firm and year administration: the year it
    /// proposes, the chart taken from the year before; the program goes on in
    /// the new year. The main window's caption then.
    QString openTheNextYear(ui::ScriptedPrompter& p, shell::TGlavnaF& window, int next)
    {
        p.expectModalRun(); // the firm and year administration
        p.expectModalRun(); // the year dialog
        p.expectMessage(ui::Button::Yes); // the chart of the year before?
        whenModal<admin::TFirIGodF>([next](admin::TFirIGodF& form) {
            whenModal<admin::TOtvaranjeGodineF>([next](admin::TOtvaranjeGodineF& dialog) {
                EXPECT_EQ(dialog.Edit1->text(), QString::number(next));
                dialog.BitBtn1->click();
            });
            form.BitBtn2->click(); // "Nova godina"
            form.BitBtn6->click(); // "Povratak"
        });
        run(window, u"Administracijadirektnihkorisnikaiposlovnihgodina1"_s);
        EXPECT_EQ(p.problems(), "");
        return window.DBText1->text();
    }

    /// "Promena aktivnog korisnika i poslovne godine" (Ctrl+G): the year
    /// `year` clicked in the list of years and taken.
    void changeToYear(ui::ScriptedPrompter& p, shell::TGlavnaF& window, int year)
    {
        p.expectModalRun();
        whenModal<admin::TFirIGodF>([year](admin::TFirIGodF& form) {
            clickRowShowing(form.DBGrid2, QString::number(year));
            form.BitBtn10->click();
            form.BitBtn11->click(); // "Povratak"
        });
        QAction* change = window.findChild<QAction*>(u"PromenaAktFirmGod"_s);
        ASSERT_NE(change, nullptr);
        change->trigger();
        EXPECT_EQ(p.problems(), "");
    }

    /// "Pocetno stanje" of the subsidiary ledger on 1 January of `year`,
    /// by sources as proposed; the lines its list shows.
    int openingBalance(ui::ScriptedPrompter& p, shell::TGlavnaF& window, int year)
    {
        window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
        return closeInList(p, window, u"Pocetnostanje1"_s, QDate(year, 1, 1));
    }

    /// The old year's books as one text: every journal with its lines.
    QString books(int year)
    {
        const QString y = yearDb(year) + u'.';
        return admin
            .scalar(u"select group_concat(concat(g.Record, ':', g.SifraDokumenta, ':', g.Datum, ':', s.SifraKonta, "
                    "':', coalesce(s.SifProj, ''), ':', s.Dug, ':', s.Potrazivanje) order by g.Record, s.Record "
                    "separator ' ') from "_s
                    + y + u"finglava g join "_s + y + u"finstavke s on s.RecGla=g.Record"_s)
            .toString();
    }
};

TEST_P(SecondWeekRoad, AnInvoiceOfDecemberIsPaidInTheNextYearAfterTheClosing)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    const int year = apptest::firstYear();
    const int next = year + 1;
    const QDate december(year, 12, 15);
    const QDate january(next, 1, 15);
    bool reached = false;
    QString openAsked, nextCaption, booksClosed;
    QStringList supplierCard;
    int openingLines = -1;
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        // The first year: an incoming invoice of December, posted, not paid.
        invoices::TUlFaktF* form = enterTheRoadsInvoice(p, window, pb, december);
        if (!form)
            return 0;
        // Its payment is entered as the supplier asks, in January; no request
        // is made for it this year.
        enterInvoicePayment(p, *form, pb, january);
        if (::testing::Test::HasFatalFailure())
            return 0;
        postInvoice(p, *form, pb, december);
        if (::testing::Test::HasFatalFailure())
            return 0;
        closeChild(form);

        // The year's closing, then the next year with its budget line and
        // its opening balance.
        int closed = -1;
        openAsked = closeTheYear(p, window, year, &closed);
        EXPECT_GT(closed, 0) << "the closing of classes 0 to 3 lists its lines";
        if (::testing::Test::HasFatalFailure())
            return 0;
        booksClosed = books(year);
        nextCaption = openTheNextYear(p, window, next);
        if (::testing::Test::HasFatalFailure())
            return 0;
        openAndFundTheLine(p, window, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;
        openingLines = openingBalance(p, window, next);
        if (::testing::Test::HasFatalFailure())
            return 0;

        // The invoice paid from its own year into the next one.
        changeToYear(p, window, year);
        if (::testing::Test::HasFatalFailure())
            return 0;
        window.clickButton(u"BitBtn6"_s);
        run(window, u"Ulazniracuni1"_s);
        form = activeChild<invoices::TUlFaktF>(window);
        EXPECT_NE(form, nullptr) << p.problems();
        if (!form)
            return 0;
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        generateRequest(p, *form, QString::number(next), january);
        if (::testing::Test::HasFatalFailure())
            return 0;
        postRequest(p, *form, january);
        closeChild(form);
        // The supplier's card in the next year, as the ledger shows it.
        changeToYear(p, window, next);
        if (::testing::Test::HasFatalFailure())
            return 0;
        supplierCard = expenseCard(p, window, u"252111"_s);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");

    // The closing first said what was still open: the invoice not paid.
    EXPECT_TRUE(openAsked.contains(u"- ulazni računi koji nisu plaćeni do kraja: 1 (77/2026)"_s))
        << openAsked.toStdString();
    EXPECT_FALSE(openAsked.contains(u"nisu proknjiženi"_s)) << openAsked.toStdString();
    EXPECT_TRUE(nextCaption.contains(QString::number(next) + u". godina"_s)) << nextCaption.toStdString();
    EXPECT_GT(openingLines, 0);

    const QString oldY = yearDb(year) + u'.';
    const QString newY = yearDb(next) + u'.';
    // The old year's books are as its closing left them; it holds no request.
    EXPECT_FALSE(booksClosed.isEmpty());
    EXPECT_EQ(books(year).toStdString(), booksClosed.toStdString());
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + oldY + u"priloggla"_s).toInt(), 0);
    // The payment stays with its invoice and names the year that holds its
    // request; the invoice is paid to the end.
    EXPECT_EQ(admin.scalar(u"select concat(IznosSaPDV, '/', god) from "_s + oldY + u"ulplacanja"_s).toString(),
              u"12000.000/"_s + QString::number(next));
    EXPECT_EQ(admin.scalar(u"select round(coalesce(PlacOst2, 0) * 100) from "_s + oldY + u"ulracuni"_s).toInt(), 0);
    // The commitment and the request in the next year, the request paid,
    // each carrying the invoice's year.
    EXPECT_EQ(admin.scalar(u"select concat(count(*), '/', sum(Iznos), '/', min(GodinaDod)) from "_s + newY
                           + u"priloggla5"_s)
                  .toString(),
              u"1/12000.000/"_s + QString::number(year));
    EXPECT_EQ(admin.scalar(u"select concat(count(*), '/', sum(Iznos), '/', min(Placen), '/', min(GodinaDod)) from "_s
                           + newY + u"priloggla"_s)
                  .toString(),
              u"1/12000.000/1/"_s + QString::number(year));
    // The next year's book: the opening balance carries the supplier's
    // liability, the payment settles it and its accrual, every journal
    // balances, and every liability and accrual card stands at 0,00.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(s.SifraKonta, ':', s.Dug, ':', s.Potrazivanje) order by "
                           "s.SifraKonta separator ' ') from "_s
                           + newY + u"finglava g join "_s + newY
                           + u"finstavke s on s.RecGla=g.Record where g.SifraDokumenta='110X3'"_s)
                  .toString()
                  .toStdString(),
              "131211:12000.000:0.000 252111:0.000:12000.000");
    // The supplier's card of 252111: opened by the opening balance, closed
    // by the payment's order, which carries the invoice's year.
    const QString supplier = admin
                                 .scalar(u"select Sifra from "_s + newY
                                         + u"zaposleni where Status='komitent' and Naziv='Papirnica d.o.o.'"_s)
                                 .toString();
    EXPECT_FALSE(supplier.isEmpty());
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(g.SifraDokumenta, '/', coalesce(g.GodinaDod, '-'), ':', "
                           "coalesce(s.SifProj, ''), ':', s.Dug, ':', s.Potrazivanje) order by g.Record separator ' ') "
                           "from "_s
                           + newY + u"finglava g join "_s + newY
                           + u"finstavke s on s.RecGla=g.Record where s.SifraKonta='252111'"_s)
                  .toString(),
              u"110X3/-:"_s + supplier + u":0.000:12000.000 015X3/"_s + QString::number(year) + u':' + supplier
                  + u":12000.000:0.000"_s);
    // ... and as the ledger's card shows it, opened in December before the
    // year (it ends at the year's last day, not today).
    const QString named = u"Analitika: "_s + supplier + u" Papirnica d.o.o."_s;
    const std::string shownCard = supplierCard.join(u'\n').toStdString();
    EXPECT_EQ(supplierCard.filter(u"110X3\t"_s).filter(named).size(), 1) << shownCard;
    EXPECT_EQ(supplierCard.filter(u"015X3\t"_s).filter(named).size(), 1) << shownCard;
    EXPECT_TRUE(supplierCard.contains(u"Ukupno:\t12.000,00\t12.000,00\t0,00"_s)) << shownCard;
    const closedbooks::Books b = closedbooks::ReadYearBooks(admin, yearDb(next));
    EXPECT_EQ(b.open, QStringList{});
    EXPECT_EQ(b.unbalanced, 0);
    EXPECT_EQ(b.unaccounted, 0);
    EXPECT_EQ(admin.scalar(u"select sum(round(Dug * 100)) from "_s + newY + u"finstavke where SifraKonta='426111'"_s)
                  .toLongLong(),
              1200000);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SecondWeekRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
