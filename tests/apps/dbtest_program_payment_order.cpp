// The foreign payment order form through the real program, in both
// editions: "Nalog za placanje" of the foreign per-diem reports opens it with
// only the form number filled; printing checks every amount box (a bad one
// names its field and prints nothing) and prints the boxes as typed; a final
// calculation and an advance fill the order from a per diem of six items,
// and a smaller one after it leaves no earlier line behind; the
// configuration keeps one row however often it is saved; on a small screen
// both open showing every box across, each captioned.

#include "program_fixture.h"

#include "collective/runs/NalZaPlF.h"
#include "payroll/IzvZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/report/PageDocument.h"

#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TNalZaPlF;

class ProgramPaymentOrder : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,"
                   " f13, f14, f15) values ("_s
                   + QString::number(boss)
                   + u", 'Stavke NP', 'Ministarstvo X', 'drugi red', '07001', 'Banka D', '111', '9', 'N-7',"
                     " 'Korisnik D', 'Kod D', 'EUR', '201', 'Obracun dnevnica', 'Akontacija dnevnica',"
                     " 'Svrha obracuna', 'Svrha akontacije')"_s);
        inYear(u"insert into mydirkorisnici (Sifra, Naziv, Sifrarnik) values ('12345', 'Ministarstvo spoljnih"
               " poslova', 'Direktni korisnici')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, MaticniBroj) values ('Banke', 'B5', 'Banka akontacija',"
               " '555'), ('Banke', 'B8', 'Banka obracun', '888')"_s);
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, Racun5, Racun8) values ('Konstante',"
               " 'naknade', 4, 'B5', 'B8'), ('Konstante', 'naknade', 5, 'NEMA', 'B8')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, Ime, Imeoca, Prezime) values ('stalno zaposlen', 'Z1', 'Ana',"
               " 'Petar', 'Peric'), ('stalno zaposlen', 'Z2', 'Bora', '', 'Boric')"_s);
        // Ana's per diem of six items, then Bora's of two in the next month.
        addPerDiem(u"Z1"_s, 7, 4, {{10, 1, 12.5, 2}, {20, 2, 30, 1}, {5.5, 1, 6, 1}, {1, 3, 1, 3}, {2, 1, 2, 1},
                                  {100, 1, 90, 1}});
        addPerDiem(u"Z2"_s, 8, 5, {{40, 1, 45, 1}, {1000, 1, 1200.25, 1}});
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    struct Item {
        double advance, advanceCount, amount, count;
    };

    void addPerDiem(const QString& employee, int number, int month, const std::vector<Item>& items)
    {
        const QString person = yearRows(u"select Record from zaposleni where Sifra = '"_s + employee + u"'"_s).texts[0];
        inYear(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, BrojDokumenta,"
               " Brojugovora, mesec, DatumObracuna) values ("_s
               + person + u", '"_s + employee + u"', 'devizne', "_s + QString::number(number) + u", "_s
               + QString::number(number) + u", 'U-"_s + QString::number(number) + u"', "_s + QString::number(month)
               + u", '2024-04-20')"_s);
        const QString line = yearRows(u"select max(Record) from naknadestavke"_s).texts[0];
        for (const Item& i : items)
            inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, Akont, KolicinaAkont, Iznos, KolicinaIznos)"
                   " values (%1, '06NK', %2, %3, %4, %5)"_s.arg(line)
                       .arg(i.advance)
                       .arg(i.advanceCount)
                       .arg(i.amount)
                       .arg(i.count));
    }

    /// The texts of edits `from` to `to`, joined by "|".
    static QString boxes(const TNalZaPlF& form, int from, int to)
    {
        QStringList out;
        for (int n = from; n <= to; ++n)
            if (form.edit(n))
                out << form.edit(n)->text();
        return out.join(u'|');
    }

    static QString line(const TNalZaPlF& form, int n) { return boxes(form, 499 + (n - 1) * 6, 504 + (n - 1) * 6); }

    /// Fills the order from the per diem in list row `row` ("Akontacija"
    /// when `advance`); the rows the list showed.
    QStringList fill(TNalZaPlF& form, bool advance, int row)
    {
        QStringList listed;
        ui::ScriptedPrompter p;
        p.expectModalRun();
        QTimer::singleShot(0, &form, [&listed, row] {
            auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!list)
                return;
            EXPECT_EQ(list->windowTitle(), u"Pretraga deviznih dnevnica"_s);
            auto* grid = list->findChild<QTableWidget*>(u"DBGrid1"_s);
            for (int r = 0; grid && r < grid->rowCount(); ++r)
                listed << grid->item(r, 0)->text() + u' ' + grid->item(r, 3)->text() + u' ' + grid->item(r, 4)->text();
            if (grid)
                grid->setCurrentCell(row, 0);
            list->reject(); // whatever closes the list, its current row counts
        });
        (advance ? form.Button2 : form.Button3)->click();
        EXPECT_EQ(p.problems(), std::string());
        return listed;
    }

    TNalZaPlF* openOrder() { return choose<TNalZaPlF>(u"Devizne"_s, u"Nalogzaplacanje1"_s); }

    QString today() const { return QDate::currentDate().toString(u"dd.MM.yyyy"_s); }
};

TEST_P(ProgramPaymentOrder, TheMenuOpensTheOrderThatPrintsItsBoxesAndRefusesABadAmount)
{
    TNalZaPlF* form = openOrder();
    ASSERT_NE(form, nullptr);
    QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
    EXPECT_EQ(sub->windowTitle(), u"Nalog za placanje"_s);
    EXPECT_EQ(sub->height(), 800);
    EXPECT_EQ(form->Button1->text(), u"Ispis"_s);
    EXPECT_TRUE(form->Button2->isVisibleTo(form) && form->Button3->isVisibleTo(form) && form->Button4->isVisibleTo(form));
    // Only the form number is filled.
    EXPECT_EQ(form->edit(488)->text(), u"70"_s);
    EXPECT_EQ(boxes(*form, 489, 558).remove(u'|'), QString());

    std::vector<report::PageDocument> previews;
    payroll::PreviewRedirect redirect([&previews](const report::PageDocument& d) { previews.push_back(d); });
    // With only the form number the order prints with its other boxes empty.
    EXPECT_EQ(programtest::ClickPageButton(form->Button1), QStringList());
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_EQ(previews[0].pageCount(), 1);
    const report::Page& empty = previews[0].page(0);
    EXPECT_NE(empty.findText(u"NALOG ZA PLAĆANJE"_s), nullptr);
    EXPECT_EQ(empty.named(u"QRLabel488"_s).at(0)->text, u"70"_s);
    EXPECT_EQ(empty.named(u"QRLabel497"_s).at(0)->text, QString());

    // Each amount box: what is typed, and what prints or the message.
    const struct {
        int edit;
        QString typed, printed, refusedField;
    } cases[] = {
        {497, u"1.200.000"_s, u"1.200.000,00"_s, {}},
        {497, u"1.200.000,5"_s, u"1.200.000,50"_s, {}},
        {497, u"12a"_s, {}, u"Iznos u valuti"_s},
        {504, u"-3,5"_s, u"-3,50"_s, {}},
        {522, u"1,2,3"_s, {}, u"Iznos bruto obaveze"_s},
        {541, u"1,234"_s, {}, u"Neto iznos u valuti plaćanja"_s},
        {550, u"14.100"_s, u"14.100,00"_s, {}},
        {550, u"14 100"_s, {}, u"Dinarska protivvrednost"_s},
    };
    form->edit(442)->setText(u"Ministarstvo <X> & \"Y\""_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        for (const auto& other : cases)
            form->edit(other.edit)->clear();
        form->edit(c.edit)->setText(c.typed);
        previews.clear();
        const QStringList shown =
            programtest::ClickPageButton(form->Button1, [&c](ui::ScriptedPrompter& p) {
                if (!c.refusedField.isEmpty())
                    p.expectMessage();
            });
        if (c.refusedField.isEmpty()) {
            EXPECT_EQ(shown, QStringList());
            ASSERT_EQ(previews.size(), 1u);
            const report::Page& page = previews[0].page(0);
            EXPECT_EQ(page.named(u"QRLabel"_s + QString::number(c.edit)).at(0)->text, c.printed);
            EXPECT_EQ(page.named(u"QRLabel442"_s).at(0)->text, u"Ministarstvo <X> & \"Y\""_s);
        } else {
            EXPECT_EQ(shown, QStringList{u"Nije pravilno formatirano polje ["_s + c.refusedField
                                         + u"].\r\nOperacija otkazana."_s});
            EXPECT_TRUE(previews.empty());
            EXPECT_EQ(form->edit(c.edit)->text(), c.typed);
        }
    }
}

TEST_P(ProgramPaymentOrder, APerDiemFillsTheOrderAndNothingOfAnEarlierOneStays)
{
    TNalZaPlF* form = openOrder();
    ASSERT_NE(form, nullptr);
    form->edit(546)->setText(u"ostalo od ranije"_s);
    // "Konačni obračun" of Ana's six items: four lines, the total of all six.
    EXPECT_EQ(fill(*form, false, 0),
              (QStringList{u"Peric (Petar) Ana 160,50 156,00"_s, u"Boric Bora 1.040,00 1.245,25"_s}));
    EXPECT_EQ(form->edit(489)->text(), u"1"_s);
    EXPECT_EQ(boxes(*form, 442, 442) + u'/' + form->edit(552)->text() + u'/' + form->edit(466)->text(),
              u"Ministarstvo X/Ministarstvo spoljnih poslova/07001"_s);
    EXPECT_EQ(form->edit(443)->text() + u'/' + form->edit(467)->text() + u'/' + form->edit(493)->text(),
              u"Banka obracun/888/Banka obracun"_s);
    EXPECT_EQ(form->edit(491)->text(), u"Peric (Petar) Ana"_s);
    EXPECT_EQ(form->edit(490)->text() + u'/' + form->edit(496)->text(), u"N-7/EUR"_s);
    EXPECT_EQ(form->edit(497)->text(), u"156,00"_s);
    EXPECT_EQ(form->edit(541)->text(), u"156,00"_s);
    EXPECT_EQ(line(*form, 1), u"1.|201|||Obracun dnevnica|25,00"_s);
    EXPECT_EQ(line(*form, 2), u"2.|201|||Obracun dnevnica|30,00"_s);
    EXPECT_EQ(line(*form, 3), u"3.|201|||Obracun dnevnica|6,00"_s);
    EXPECT_EQ(line(*form, 4), u"4.|201|||Obracun dnevnica|3,00"_s);
    EXPECT_EQ(form->edit(544)->text(), u"Svrha obracuna"_s);
    EXPECT_EQ(form->edit(545)->text(), u"Beograd, "_s + today());
    EXPECT_EQ(form->edit(546)->text(), QString());

    // Bora's advance of two items: its month has no bank of that code, so
    // the user's bank stays; lines 3 and 4 of Ana's order are gone.
    fill(*form, true, 1);
    EXPECT_EQ(form->edit(489)->text(), u"5"_s);
    EXPECT_EQ(form->edit(491)->text(), u"Boric Bora"_s);
    EXPECT_EQ(form->edit(443)->text() + u'/' + form->edit(467)->text() + u'/' + form->edit(493)->text(),
              u"Banka D/111/Kod D"_s);
    EXPECT_EQ(form->edit(497)->text(), u"1.040,00"_s);
    EXPECT_EQ(line(*form, 1), u"1.|201|||Akontacija dnevnica|40,00"_s);
    EXPECT_EQ(line(*form, 2), u"2.|201|||Akontacija dnevnica|1.000,00"_s);
    EXPECT_EQ(line(*form, 3), u"|||||"_s);
    EXPECT_EQ(line(*form, 4), u"|||||"_s);
    EXPECT_EQ(form->edit(544)->text(), u"Svrha akontacije"_s);

    // "Predodredjene vrednosti" puts the user's order defaults back.
    form->edit(491)->setText(u"rucno"_s);
    form->Button4->click();
    EXPECT_EQ(form->edit(491)->text() + u'/' + form->edit(544)->text() + u'/' + form->edit(499)->text(),
              u"Korisnik D/Svrha obracuna/1."_s);
}

TEST_P(ProgramPaymentOrder, TheConfigurationKeepsOneRowAndComesBackWhenOpened)
{
    // Its menu item belongs to the foreign-pay menu; the command opens it.
    TNalZaPlF* form = collective::OpenPaymentOrderForm(*podaci, *window, collective::kPaymentOrderConfigCaption);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->windowTitle(), u"Nalog za placanje (konfiguracija)"_s);
    EXPECT_EQ(form->Button1->text(), u"Snimi"_s);
    EXPECT_FALSE(form->Button2->isVisibleTo(form) || form->Button3->isVisibleTo(form)
                 || form->Button4->isVisibleTo(form) || form->Label25->isVisibleTo(form));
    EXPECT_EQ(form->edit(488)->text(), QString());
    form->edit(488)->setText(u"70"_s);
    form->edit(442)->setText(u"Ministarstvo X"_s);
    form->edit(503)->setText(u"Zarada u inostranstvu"_s);
    form->edit(497)->setText(u"99"_s); // not kept
    EXPECT_EQ(programtest::ClickPageButton(form->Button1), QStringList());
    form->edit(442)->setText(u"Ministarstvo Y"_s);
    EXPECT_EQ(programtest::ClickPageButton(form->Button1), QStringList());
    EXPECT_EQ(yearRows(u"select count(*), min(strVrstaBroj1), min(strNalogodavac), min(strOpisTransakcije),"
                       " min(curIznos) from devzar_nalzapl_konf"_s),
              QStringList{u"1|70|Ministarstvo Y|Zarada u inostranstvu|"_s});
    // A longer text than its column takes is not accepted by the edit.
    form->edit(489)->setText(u"12345"_s);
    EXPECT_EQ(form->edit(489)->text(), u"123"_s);

    window->mdiArea()->closeAllSubWindows();
    form = collective::OpenPaymentOrderForm(*podaci, *window, collective::kPaymentOrderConfigCaption);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edit(442)->text() + u'/' + form->edit(503)->text() + u'/' + form->edit(497)->text(),
              u"Ministarstvo Y/Zarada u inostranstvu/"_s);
    // The order form itself never reads the configuration.
    TNalZaPlF* order = openOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_NE(order, form);
    EXPECT_EQ(order->edit(442)->text(), QString());
}

// On a 1366×768 screen the configuration opens as wide as its boxes, none
// hidden across, and every box says what it holds: a caption of its own
// (the caption's buddy) and a numbered group that names the part of the order.
TEST_P(ProgramPaymentOrder, EveryBoxIsCaptionedAndShownAcrossOnASmallScreen)
{
    window->setGeometry(0, 0, 1366, 700);
    window->show();
    QApplication::processEvents();
    for (const QString& caption : {collective::kPaymentOrderConfigCaption, collective::kPaymentOrderCaption}) {
        SCOPED_TRACE(caption.toStdString());
        TNalZaPlF* form = collective::OpenPaymentOrderForm(*podaci, *window, caption);
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        auto* page = form->findChild<QScrollArea*>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << "window " << sub->width() << " px wide";
        EXPECT_GE(page->viewport()->width(), page->widget()->minimumSizeHint().width());
        QMap<QLineEdit*, QString> captions;
        for (QLabel* l : form->findChildren<QLabel*>())
            if (auto* e = qobject_cast<QLineEdit*>(l->buddy()))
                captions[e] = l->text();
        for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
            if (!e->isVisibleTo(form))
                continue;
            EXPECT_FALSE(captions.value(e).trimmed().isEmpty()) << e->objectName().toStdString() << " has no caption";
            EXPECT_FALSE(e->accessibleName().isEmpty()) << e->objectName().toStdString();
        }
        for (QGroupBox* g : form->findChildren<QGroupBox*>()) {
            bool number = false;
            g->title().toInt(&number);
            EXPECT_FALSE(number) << "a group headed only \"" << g->title().toStdString() << '"';
        }
        EXPECT_EQ(captions.value(form->edit(552)), u"Nalogodavac (2)"_s);
        EXPECT_EQ(captions.value(form->edit(495)), u"Oznaka 2"_s);
        window->mdiArea()->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramPaymentOrder,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
