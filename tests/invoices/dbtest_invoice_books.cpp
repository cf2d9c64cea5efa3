// The invoice books, the supplier balances, the supplier overview and the
// real-estate balances through the real program's menu items.

#include "../apps/program_fixture.h"

#include "invoices/DobF.h"
#include "invoices/NepokretIzv.h"
#include "ledger/IzvestajF.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// The data is written directly to the database before the log-in, then read back through the
// program's forms and printed previews. Every test starts from the same two invoices, so the
// amounts expected below can be traced to SetUp.
class InvoiceBooks : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // One table holds suppliers, kinds of supply, real estate, its kinds and cities, told
        // apart by Status. P1 has a city and a tax number, P2 has neither, and N1 refers to V1 and
        // G1.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, KucnaAdresa, PIB, Grad, "
                   "strNepokr_VrstaSifra, strGrad_Sifra) values "
                   "('komitent', 'P1', 'Firma A', 'Ulica 1', '100200300', 'Beograd', null, null), "
                   "('komitent', 'P2', 'Zanatlija B', 'Ulica 2', '', null, null, null), "
                   "('UlPromet', '009', 'Uvoz dobara', null, null, null, null, null), "
                   "('UlPromet', '001', 'Domaći promet', null, null, null, null, null), "
                   "('Nepokr vrste', 'V1', 'Poslovni prostor', null, null, null, null, null), "
                   "('Gradovi', 'G1', 'Novi Sad', null, null, null, null, null), "
                   "('Nepokr', 'N1', 'Lokal u centru', null, null, null, 'V1', 'G1')"_s);
        // An imported, paid and posted invoice of a VAT payer.
        imported = invoice(u"'P1', '009', 1, 118, 18, 100, 18, 0, 0"_s);
        payment(imported, u"racun"_s, 118, 1, 5, u"'12', '1'"_s);
        // A second payment of the same invoice, with Placen 0 and no order number. It separates
        // the reports that count only paid rows from those that take both.
        payment(imported, u"racun"_s, 10, 0, 0, u"'13', ''"_s);
        // A supplier outside VAT, unpaid.
        invoice(u"'P2', '001', 0, 50, 0, 0, 0, 50, 50"_s);
        // An advance payment whose document key equals the invoice's: not the invoice's.
        payment(imported, u"avans"_s, 7, 1, 6, u"'14', ''"_s);
        // Two advance invoices closed into the imported invoice.
        admin.exec(u"update Kor1God2024.ulracuni set AvUpl2=50 where record="_s + QString::number(imported));
        for (const auto& [advanceNumber, amounts] :
             {std::pair{1, std::vector<double>{10, 20}}, std::pair{2, std::vector<double>{20}}}) {
            admin.exec(u"insert into Kor1God2024.ulavansi (BrojRacuna, SifraPartnera, IznosSaPDV, zaklj, RecGla) "
                       "values ("_s
                       + QString::number(advanceNumber) + u", 'P1', 30, 1, "_s + QString::number(imported) + u')');
            // Taken before the payments are inserted, since each of those inserts would replace
            // it.
            const qint64 advance = static_cast<qint64>(admin.lastInsertId());
            for (double amount : amounts)
                payment(advance, u"avans"_s, amount, 1, 8, u"'15', ''"_s);
        }
        // Commits everything before the program logs in, so that its first reads already find the
        // rows.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // `values` is pasted into the statement as it is, so it must hold nine SQL values in the order
    // of the columns from SifraPartnera to PlacOst2, with texts already quoted.
    qint64 invoice(const QString& values)
    {
        // The number is also the day of issue: invoice 1 is dated 2024-02-01, invoice 2 is dated
        // 2024-02-02. The zero before it is fixed, so the date is valid only up to invoice 9.
        ++number;
        admin.exec(u"insert into Kor1God2024.ulracuni (BrojRacuna, DatumIzdavanja, DatumPrijema, SifraPartnera, "
                   "VrstaUlPr, PDV, IznosSaPDV, IznosPDV, OsnovicaOdb1, odb1, PlacenoOstatak, PlacOst2) values ("_s
                   + QString::number(number) + u", '2024-02-0"_s + QString::number(number) + u"', '2024-02-10', "_s
                   + values + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }
    // `request` is a piece of SQL for two columns, the request's number and its table, such as
    // "'12', '1'"; `kind` is plain text and is quoted here. All payments share account 423211,
    // real estate N1 and January 2024 as the covered period, which the real-estate test filters
    // on.
    void payment(qint64 document, const QString& kind, double amount, int paid, int order, const QString& request)
    {
        admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, DatumPlacanja, IznosSaPDV, Placen, "
                   "finBroj, ZahtevBroj, zahtevTabela, EK, strNepokr_Sifra, datNepokr_PeriodOd, datNepokr_PeriodDo) "
                   "values ("_s
                   + QString::number(document) + u',' + db::sql::text(kind) + u", '2024-03-01', '2024-03-02', "_s
                   + db::sql::number(amount) + u',' + QString::number(paid) + u',' + QString::number(order) + u','
                   + request + u", '423211', 'N1', '2024-01-01', '2024-01-31')"_s);
    }

    template <class T>
    T* open(const QString& name)
    {
        // The invoicing module is made current first, because the menu items opened here belong to
        // its menu.
        window->SwitchModule(nullptr, window->menu(u"Fakturisanje"_s));
        QAction* a = item(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        // Null if no window opened or if it holds another type of form, so callers assert the
        // result before using it.
        return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    }

    /// "Ispis" of page "4": the lines of the preview.
    static QStringList print(ledger::TIzvestajF& f)
    {
        // Empties the last preview, so that a click that prints nothing cannot pass on the lines
        // of an earlier print.
        f.setLastPreview({});
        ui::ScriptedPrompter p;
        // The answer to the modal preview is set before the click, as the click does not return
        // until the preview is closed.
        p.expectModal(1);
        f.control<QPushButton>(u"BitBtn2"_s)->click();
        EXPECT_EQ(p.prompts.size(), 1u);
        QStringList lines;
        // The pages are joined into one list so that the checks do not depend on where a page
        // breaks.
        for (int i = 0; i < f.lastPreview().pageCount(); ++i)
            lines += f.lastPreview().page(i).lines();
        return lines;
    }
    static std::string shown(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

    // The last invoice number given out; invoice() raises it before use, so the first invoice gets
    // 1.
    int number = 0;
    // The record number of P1's invoice, to which payments and advance invoices are tied.
    qint64 imported = 0;
};

TEST_P(InvoiceBooks, TheBookSplitsEachInvoiceByKindAndVatStatus)
{
    auto* f = open<ledger::TIzvestajF>(u"Knjigaulaznihracuna1"_s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), u"Knjiga ulaznih racuna"_s);
    EXPECT_EQ(f->currentPage(), u"4"_s);
    EXPECT_EQ(f->control<QLabel>(u"Label1"_s)->text(), u"Izveštaj: Knjiga ulaznih racuna"_s);
    const QStringList lines = print(*f);
    EXPECT_TRUE(lines.contains(u"Knjiga ulaznih računa"_s)) << shown(lines);
    // Kind "009": the whole amount under imported goods, base and VAT under "Iz uvoza".
    EXPECT_TRUE(lines.contains(
        u"118,00\t0,00\t0,00\t118,00\t0,00\t0,00\t0,00\t0,00\t100,00\t0,00\t18,00\t18,00"_s))
        << shown(lines);
    // The second line of the imported invoice: its VAT of 18 stands in the fifth of six columns
    // and the rest stay zero.
    EXPECT_TRUE(lines.contains(u"0,00\t0,00\t0,00\t0,00\t18,00\t0,00"_s)) << shown(lines);
    // Outside VAT: the whole amount under "Nabavke od lica koji nisu obv PDV-a".
    EXPECT_TRUE(lines.contains(u"50,00\t50,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00"_s))
        << shown(lines);
    // Only the paid invoice payment is printed beneath it.
    EXPECT_EQ(lines.filter(u"Uplate:"_s).size(), 1) << shown(lines);
    // Request '12' with table '1' is printed as "12 - BPO", and the order number 5 closes the
    // line.
    EXPECT_TRUE(lines.contains(u"Uplate:\t01.03.2024\t118,00\tBroj zahteva:\t12 - BPO\tBroj naloga za knjiženje:\t5"_s))
        << shown(lines);
    // Each sum adds the two invoices column by column: 118 and 50 give 168 in the first, while 50
    // and 118 stay apart in the second and fourth.
    EXPECT_TRUE(lines.contains(
        u"Sume:\t168,00\t50,00\t0,00\t118,00\t0,00\t0,00\t0,00\t0,00\t100,00\t0,00\t18,00\t18,00"_s))
        << shown(lines);
}

TEST_P(InvoiceBooks, TheBalancesPrintInvoicedPaidAndTheirDifference)
{
    auto* f = open<ledger::TIzvestajF>(u"Saldadobavljacapoulaynimracunima1"_s);
    ASSERT_NE(f, nullptr);
    const QStringList lines = print(*f);
    // The paid column holds only the 118. If the unpaid 10 or the advance of 7 were counted, the
    // difference would no longer be zero.
    EXPECT_TRUE(lines.contains(u"1\tP1 Firma A\t118,00\t118,00\t0,00"_s)) << shown(lines);
    EXPECT_TRUE(lines.contains(u"2\tP2 Zanatlija B\t50,00\t0,00\t50,00"_s)) << shown(lines);
    EXPECT_TRUE(lines.contains(u"Ukupno:\t168,00\t118,00\t50,00"_s)) << shown(lines);
    // The advance invoices have none.
    auto* advances = open<ledger::TIzvestajF>(u"Saldadobavljaca1"_s);
    ASSERT_NE(advances, nullptr);
    EXPECT_TRUE(print(*advances).contains(u"Ukupno:\t0,00\t0,00\t0,00"_s));
}

TEST_P(InvoiceBooks, BooksOfOneGroupPrintTheChosenRowOnly)
{
    // The year's rates of VAT in force since 2012 and 2014, as a new year
    // starts with them.
    y(u"insert into sifrarnicistalni (Sifrarnik, Sifra, SifraGla, Naziv, Procenat, Datum) values "
      "('Stope PDV', '1/2012', 1, 'Opšta stopa', 20, '2012-10-01'), "
      "('Stope PDV', '2/2014', 2, 'Posebna stopa', 10, '2014-01-01')"_s);
    auto* f = open<ledger::TIzvestajF>(u"Knjigaracunazadateavansepovrstiulaznogprometa1"_s);
    ASSERT_NE(f, nullptr);
    auto* grid = f->control<QTableView>(u"DBGrid8"_s);
    ASSERT_FALSE(grid->isHidden());
    EXPECT_EQ(f->control<QLabel>(u"Label11"_s)->text(), u"Izaberite vrstu ulaznog prometa"_s);
    // Moving the dataset's current row stands for choosing a row in the grid; the print takes its
    // group from there.
    ASSERT_TRUE(podaci->dataset(u"UlPromet"_s)->locate(u"Sifra"_s, u"009"_s));
    QStringList lines = print(*f);
    EXPECT_TRUE(lines.contains(u"Vrsta ulaznog prometa:\t009 Uvoz dobara"_s)) << shown(lines);
    // The VAT columns are headed by the rates of the period, from the
    // year's list of rates.
    EXPECT_FALSE(lines.filter(u"PDV stopa 20%"_s).isEmpty()) << shown(lines);
    EXPECT_FALSE(lines.filter(u"PDV stopa 10%"_s).isEmpty()) << shown(lines);
    // The invoice has 18 of VAT on a base of 100, yet no heading of 18% may appear, since the
    // headings follow the list and not the invoices.
    EXPECT_TRUE(lines.filter(u"PDV stopa 18%"_s).isEmpty()) << shown(lines);
    EXPECT_EQ(lines.filter(u"Broj racuna:"_s).size(), 1) << shown(lines);
    // The sum is 118 and not 168, which shows that P2's invoice of another kind was left out of
    // the totals too.
    EXPECT_TRUE(lines.contains(u"Sume:\t118,00\t0,00\t0,00\t0,00\t0,00\t100,00\t18,00\t0,00\t0,00\t0,00\t18,00\t18,00"_s))
        << shown(lines);

    // By supplier: the supplier chosen in the list.
    auto* bySupplier = open<ledger::TIzvestajF>(u"Knjigaulaznihracunapodobavljacima1"_s);
    ASSERT_NE(bySupplier, nullptr);
    ASSERT_TRUE(podaci->dataset(u"DobRac"_s)->locate(u"sifrapartnera"_s, u"P2"_s));
    lines = print(*bySupplier);
    EXPECT_TRUE(lines.contains(u"Dobavljač:\tP2 Zanatlija B"_s)) << shown(lines);
    EXPECT_EQ(lines.filter(u"Broj racuna:"_s).size(), 1) << shown(lines);

    // The unpaid book: only the invoice with a rest to pay, no group.
    auto* unpaid = open<ledger::TIzvestajF>(u"Knjiganezatvorenihracunazadateavanse2"_s);
    ASSERT_NE(unpaid, nullptr);
    EXPECT_TRUE(unpaid->control<QTableView>(u"DBGrid8"_s)->isHidden());
    lines = print(*unpaid);
    // P2's invoice still has 50 to pay and P1's has nothing, so a single invoice remains.
    EXPECT_EQ(lines.filter(u"Broj racuna:"_s).size(), 1) << shown(lines);
    EXPECT_EQ(lines.filter(u"Dobavljac: P2 Zanatlija B"_s).size(), 1) << shown(lines);
}

TEST_P(InvoiceBooks, TheOverviewShowsAPaidPostedInvoice)
{
    auto* f = open<invoices::TDobF>(u"Pregledprometapoulaznimracunimaivezanimavansima1"_s);
    ASSERT_NE(f, nullptr);
    db::Dataset* suppliers = podaci->dataset(u"DobRac"_s);
    // Opening the form leaves the first supplier current, and the documents, payments and totals
    // below are those of P1.
    EXPECT_EQ(suppliers->recordCount(), 2);
    EXPECT_EQ(suppliers->field(u"KomNaz"_s).asString(), u"P1 Firma A, Ulica 1, Beograd"_s);
    db::Dataset* documents = podaci->dataset(u"RacDob"_s);
    EXPECT_EQ(documents->recordCount(), 1);
    EXPECT_EQ(f->total(u"Ostatak plaćanja:"_s), u"0,00"_s);
    EXPECT_EQ(f->total(u"Vrednost računa:"_s), u"118,00"_s);
    db::Dataset* payments = podaci->dataset(u"RacPlac"_s);
    // The payments of 118 and 10; the advance of 7 has the same RecGla but another kind.
    ASSERT_EQ(payments->recordCount(), 2) << "the invoice's own payments";
    ASSERT_TRUE(payments->locate(u"zahtevbroj"_s, u"12"_s));
    // Placen is shown as a word: 1 gives "DA" and 0 gives "NE".
    EXPECT_EQ(payments->field(u"pl"_s).asString(), u"DA"_s);
    EXPECT_EQ(payments->field(u"finbroj"_s).asInteger(), 5);
    ASSERT_TRUE(payments->locate(u"zahtevbroj"_s, u"13"_s));
    EXPECT_EQ(payments->field(u"pl"_s).asString(), u"NE"_s);
    // The advance invoices closed into the invoice, each with its own payments.
    db::Dataset* linked = podaci->dataset(u"AvRac"_s);
    ASSERT_EQ(linked->recordCount(), 2);
    db::Dataset* linkedPayments = podaci->dataset(u"AvRacPlac"_s);
    // The payments follow the current advance invoice, so each locate changes what linkedPayments
    // holds. Number 2 has the single payment of 20.
    ASSERT_TRUE(linked->locate(u"brojracuna"_s, 2));
    ASSERT_EQ(linkedPayments->recordCount(), 1);
    EXPECT_EQ(linkedPayments->field(u"iznossapdv"_s).asMoney().text(), u"20,00"_s);
    // The advance payment entered first belongs to the advance invoice with its key.
    ASSERT_TRUE(linked->locate(u"brojracuna"_s, 1));
    // The first advance invoice has its own 10 and 20, plus the 7 stored under the same key and
    // kind.
    EXPECT_EQ(linkedPayments->recordCount(), 3);
    // The total is the 50 stored in the invoice's AvUpl2; the listed advance payments would add up
    // to 57.
    EXPECT_EQ(f->total(u"Uplaćeno na osnovu računa za date avanse:"_s), u"50,00"_s);
    // A supplier without a city: no trailing comma.
    ASSERT_TRUE(suppliers->locate(u"sifrapartnera"_s, u"P2"_s));
    EXPECT_EQ(suppliers->field(u"KomNaz"_s).asString(), u"P2 Zanatlija B, Ulica 2"_s);
    // The totals move with the supplier: P2 still owes its whole 50.
    EXPECT_EQ(f->total(u"Ostatak plaćanja:"_s), u"50,00"_s);

    // The search keeps the suppliers whose code (or name) begins with the text.
    auto* combo = f->findChild<QComboBox*>(u"ComboBox4"_s);
    EXPECT_EQ(combo->count(), 2);
    f->findChild<QLineEdit*>(u"Edit13"_s)->setText(u"P1"_s);
    EXPECT_EQ(suppliers->recordCount(), 1);
    // Changing the choice in the combo clears the search text, and with it the filter, so both
    // suppliers are back.
    combo->setCurrentIndex(1);
    EXPECT_TRUE(f->findChild<QLineEdit*>(u"Edit13"_s)->text().isEmpty());
    EXPECT_EQ(suppliers->recordCount(), 2);
    // P2 is found by its name here, as its code does not begin with "Zan".
    f->findChild<QLineEdit*>(u"Edit13"_s)->setText(u"Zan"_s);
    EXPECT_EQ(suppliers->recordCount(), 1);

    // The advance overview: its captions, no linked advances, the combo once.
    auto* advances = open<invoices::TDobF>(u"Pregledprometapoavansima1"_s);
    ASSERT_NE(advances, nullptr);
    EXPECT_NE(advances, f);
    EXPECT_EQ(advances->findChild<QTabWidget*>(u"PageControl1"_s)->tabText(0), u"Avansi za date račune"_s);
    EXPECT_TRUE(advances->findChild<QWidget*>(u"Panel2"_s)->isHidden());
    // Choosing the menu item again must return the form already open. The count that follows shows
    // that reopening did not add the combo's entries a second time.
    EXPECT_EQ(open<invoices::TDobF>(u"Pregledprometapoavansima1"_s), advances);
    EXPECT_EQ(advances->findChild<QComboBox*>(u"ComboBox4"_s)->count(), 2);
}

TEST_P(InvoiceBooks, TheRealEstateBalancesFilterByBoundValues)
{
    auto* f = open<invoices::TfrmBrenvik_NepokretIzv>(u"Saldadobavljacapoulaznimracunimanepokretnosti1"_s);
    ASSERT_NE(f, nullptr);
    // The same steps as the class's print(), but for this form, which prints from another button
    // and keeps its own preview.
    const auto print = [f] {
        ui::ScriptedPrompter p;
        p.expectModal(1);
        f->findChild<QPushButton*>(u"Label10"_s)->click();
        EXPECT_EQ(p.prompts.size(), 1u);
        QStringList lines;
        for (int i = 0; i < f->lastPreview().pageCount(); ++i)
            lines += f->lastPreview().page(i).lines();
        return lines;
    };
    QStringList lines = print();
    // With nothing entered, each of the seven filters prints this text, so later counts tell how
    // many are in use.
    EXPECT_EQ(lines.join(u'\n').count(u"< nije unesen filter >"_s), 7) << shown(lines);
    // The paid invoice payments tied to the real estate, not the advance payment.
    EXPECT_EQ(lines.filter(u"Lokal u centru"_s).size(), 2) << shown(lines);
    // 118 and 10 give 128, so the payment with Placen 0 is included and only the advance of 7 is
    // left out.
    EXPECT_TRUE(lines.contains(u"Ukupno:\t128,00"_s)) << shown(lines);

    auto* account = f->findChild<QLineEdit*>(u"Edit1"_s);
    // The account is matched by its beginning: "42" finds 423211 on both payments. In the other
    // texts the underscore, percent sign and quote are ordinary characters, and no account begins
    // with them.
    const struct {
        const char16_t* text;
        int rows;
    } accounts[] = {{u"42", 2}, {u"4_", 0}, {u"4%", 0}, {u"' or 1=1 -- ", 0}};
    for (const auto& a : accounts) {
        account->setText(QString::fromUtf16(a.text));
        lines = print();
        EXPECT_EQ(lines.filter(u"Lokal u centru"_s).size(), a.rows) << QString::fromUtf16(a.text).toStdString();
    }
    // Removes the account filter so that the period is the only thing narrowing the rows from here
    // on.
    account->clear();
    // A covered period with one date only is no filter; a payment whose period starts or ends inside counts.
    auto* from = f->findChild<QDateEdit*>(u"DateTimePicker1"_s);
    auto* to = f->findChild<QDateEdit*>(u"DateTimePicker2"_s);
    from->setDate(QDate(2024, 1, 20));
    lines = print();
    EXPECT_EQ(lines.join(u'\n').count(u"< nije unesen filter >"_s), 7) << shown(lines);
    EXPECT_EQ(lines.filter(u"Lokal u centru"_s).size(), 2) << shown(lines);
    // The payments cover 1 to 31 January. From 20 January to 10 February the end on the 31st lies
    // inside, so both rows count. From 20 to 25 January neither end lies inside, so none counts,
    // although the covered period spans the whole range.
    const struct {
        QDate end;
        int rows;
    } periods[] = {{QDate(2024, 2, 10), 2}, {QDate(2024, 1, 25), 0}};
    for (const auto& p : periods) {
        to->setDate(p.end);
        lines = print();
        EXPECT_EQ(lines.filter(u"Lokal u centru"_s).size(), p.rows) << shown(lines);
        EXPECT_TRUE(lines.join(u'\n').contains(u"20.01.2024 - "_s + p.end.toString(u"dd.MM.yyyy"_s))) << shown(lines);
    }
    // The minimum date stands for an empty date, so this switches the period filter off again.
    from->setDate(from->minimumDate());
    to->setDate(to->minimumDate());
    // The box turns on the supplier filter, which takes the current row of DobRac. P2 has no
    // payments, so no rows remain, and six filters instead of seven are reported as not entered.
    f->findChild<QCheckBox*>(u"CheckBox1"_s)->setChecked(true);
    ASSERT_TRUE(podaci->dataset(u"DobRac"_s)->locate(u"sifrapartnera"_s, u"P2"_s));
    lines = print();
    EXPECT_EQ(lines.filter(u"Lokal u centru"_s).size(), 0) << shown(lines);
    EXPECT_EQ(lines.join(u'\n').count(u"< nije unesen filter >"_s), 6) << shown(lines);
}

// Every test above runs twice, once for each edition, and editionName supplies the suffix that
// tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(BothEditions, InvoiceBooks,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
