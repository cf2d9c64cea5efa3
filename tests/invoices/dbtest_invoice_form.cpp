// The invoice form through the real program: its own start-up hooks, the
// real login and the two menu items of "Ulazno fakturisanje".

#include "../apps/program_fixture.h"

#include "codelists/Univer1F.h"
#include "invoices/RateF.h"
#include "invoices/UlFaktF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/entry/EntryLookupBox.h"
#include "testutil/VatRates.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using invoices::TUlFaktF;

namespace {

const QString kDpo = u"Nije pravilno popunjeno polje <Datum DPO>.\r\nOperacija otkazana."_s;

class InvoiceForm : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The code lists the documents name.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values "
                   "('UlPromet', '001', 'Domaci promet'), ('Namene', '001', 'Materijal'), "
                   "('Namene', '004N', 'za osnovna sredstva'), ('Avansi OS', '01', 'Oprema')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// A complete document row of `table`; returns its Record.
    qint64 document(const QString& table, int number, const QString& extra = {}, const QString& values = {})
    {
        admin.exec(u"insert into Kor1God2024."_s + table
                   + u" (BrojRacuna, BrojPromene, BrojDok, vrsta, DatumKnj, DatumPrijema, DatumIzdavanja, DatumDPO, "
                     "DatumPDV, VrstaUlPr, Namena, SifraPartnera, RacunDob, Rac, Modul, Poziv, IznosSaPDV"_s
                   + extra + u") values ("_s + QString::number(number) + u", "_s + QString::number(number)
                   + u", '"_s + QString::number(number)
                   + u"/2024', 'Novi racun', '2024-03-01', '2024-03-01', '2024-03-01', '2024-03-01', '2024-03-01', "
                     "'001', '001', '00123', '160-1-22', '840-1-11', 97, '20-123', 118"_s
                   + values + u')');
        const auto record = static_cast<qint64>(admin.lastInsertId());
        admin.commit();
        return record;
    }

    /// "Ulazni racuni" on an invoice of 118,00 of 01.03.2024 between two VAT
    /// payers (the firm and the supplier), with the year's rates of VAT,
    /// changed ("Izmena").
    TUlFaktF* betweenVatPayers()
    {
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(testutil::VatRatesStatement());
        admin.exec(u"use konfiguracija"_s);
        admin.exec(u"update konfiguracija.kor set PDV=1"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, Sindikat) values "
                   "('komitent', '00123', 'Dobavljac', 1)"_s);
        document(u"ulracuni"_s, 1, u", PDV"_s, u", 1"_s);
        podaci->RefreshKeepPosition(*podaci->MyAktFirma);
        if (db::Dataset* partners = podaci->dataset(u"MyImeFirme"_s); partners && partners->active())
            podaci->RefreshKeepPosition(*partners);
        TUlFaktF* form = open(u"Ulazniracuni1"_s);
        if (!form)
            return nullptr;
        form->RefreshExecute();
        form->BitBtn2Click();
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Edit);
        return form;
    }

    /// Types `text` into the form's box of `field`, key by key.
    static void typeIn(TUlFaktF& form, const QString& field, const QString& text)
    {
        QLineEdit* box = form.Frame51->edit(field);
        ASSERT_NE(box, nullptr) << field.toStdString();
        ASSERT_TRUE(box->isEnabled()) << field.toStdString();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    TUlFaktF* open(const QString& name)
    {
        item(name)->trigger();
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<TUlFaktF*>(child->widget()) : nullptr;
    }

    /// "Ulazni racuni" opened on an invoice with one payment of 10,00 on
    /// account `ek`, dated 02.03.2024, that has no request.
    TUlFaktF* invoiceWithPayment(const QString& ek)
    {
        const qint64 invoice = document(u"ulracuni"_s, 1);
        admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, EK) values ("_s
                   + db::sql::integer(invoice) + u", 'racun', '2024-03-02', 10, "_s + db::sql::text(ek) + u')');
        admin.commit();
        TUlFaktF* form = open(u"Ulazniracuni1"_s);
        EXPECT_TRUE(form && !form->PlacanjaS()->isEmpty());
        return form;
    }
};

TEST_P(InvoiceForm, TheTwoMenuItemsOpenOneFormPerCaptionInItsMode)
{
    TUlFaktF* advances = open(u"Racunizadateavanse1"_s);
    ASSERT_NE(advances, nullptr);
    TUlFaktF* invoices = open(u"Ulazniracuni1"_s);
    ASSERT_NE(invoices, nullptr);
    ASSERT_NE(advances, invoices);
    QStringList captions;
    for (QMdiSubWindow* w : window->mdiArea()->subWindowList())
        captions << w->windowTitle();
    EXPECT_EQ(captions, (QStringList{u"Racuni za date avanse"_s, u"Ulazni racuni"_s}));

    EXPECT_EQ(advances->DocumentKind, u"avans"_s);
    EXPECT_EQ(invoices->DocumentKind, u"racun"_s);
    ASSERT_NE(advances->goreS(), nullptr);
    EXPECT_EQ(advances->goreS()->componentName(), u"UlPredracun"_s);
    EXPECT_EQ(advances->goreS()->filter(), u"BrojRacuna>0"_s);
    EXPECT_EQ(advances->PlacanjaS()->componentName(), u"PlacanjaAvans"_s);
    EXPECT_EQ(invoices->goreS()->componentName(), u"UlRacun"_s);
    EXPECT_EQ(invoices->PlacanjaS()->componentName(), u"PlacanjaRacun"_s);

    // The controls of each mode.
    EXPECT_FALSE(advances->CheckBox1->isHidden());
    EXPECT_TRUE(invoices->CheckBox1->isHidden());
    EXPECT_TRUE(advances->Frame51->SpeedButton2->isHidden());
    EXPECT_FALSE(invoices->Frame51->SpeedButton2->isHidden());
    EXPECT_TRUE(advances->Frame61->AvansneUplate->isHidden());
    EXPECT_FALSE(invoices->Frame61->AvansneUplate->isHidden());
    EXPECT_EQ(advances->BitBtn7->text(), u"Knjiženje avansa"_s);
    EXPECT_EQ(invoices->BitBtn7->text(), u"Knjiženje racuna"_s);
    // The standard edition's advance invoices have no DPO date.
    const bool standard = GetParam() == core::Edition::Standard;
    EXPECT_EQ(advances->Frame51->Label8->isHidden(), standard);
    EXPECT_FALSE(invoices->Frame51->Label8->isHidden());
    // The classification of the payment: lists in the program-budget
    // edition, plain edits for FK and SP in the standard one.
    EXPECT_EQ(invoices->Frame61->lookup(u"FK"_s) != nullptr, !standard);
    EXPECT_EQ(invoices->Frame61->findChild<QLineEdit*>(u"DBEdit6"_s) != nullptr, standard);
    EXPECT_EQ(invoices->Frame61->findChild<QLineEdit*>(u"DBEdit25"_s) != nullptr, standard);
    EXPECT_NE(invoices->Frame61->lookup(u"strProgram_Sifra"_s), nullptr);

    // Choosing the command again brings the window forward, set up once more.
    open(u"Racunizadateavanse1"_s);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    QStringList items;
    for (int i = 0; i < advances->ComboBox1->count(); ++i)
        items << advances->ComboBox1->itemText(i);
    EXPECT_EQ(items, (QStringList{u"Broj racuna"_s, u"Broj promene"_s, u"Sifra dobavljaca"_s}));
}

TEST_P(InvoiceForm, TheHeaderIsCheckedBeforeItIsSaved)
{
    // {list, field emptied, expected refusal (empty: saved)}
    struct Case {
        const char* item;
        const char* field;
        QString message;
    };
    const Case cases[] = {
        {"Ulazniracuni1", "DatumDPO", kDpo},
        {"Racunizadateavanse1", "DatumDPO", QString()},
        {"Ulazniracuni1", "DatumIzdavanja",
         u"Nije pravilno popunjeno polje <Datum izdavanja>.\r\nOperacija otkazana."_s},
        {"Racunizadateavanse1", "DatumIzdavanja",
         u"Nije pravilno popunjeno polje <Datum izdavanja>.\r\nOperacija otkazana."_s},
        {"Ulazniracuni1", "VrstaUlPr",
         u"Nije pravilno popunjeno polje <Vrsta ulaznog prometa>.\r\nOperacija otkazana."_s},
        // The reference's gap says what to type and that "Poziv:" makes one.
        {"Ulazniracuni1", "Poziv",
         u"Nije pravilno popunjeno polje <Poziv>: upišite poziv na broj sa računa dobavljača ili kliknite dugme "
         "„Poziv:”, koje ga pravi po modelu 97 iz broja dokumenta (za dokument broj 123: model 97, poziv 20-123)."
         "\r\nOperacija otkazana."_s},
        // The account the payments' requests pay to.
        {"Ulazniracuni1", "RacunDob", u"Nije pravilno popunjeno polje <Račun dobavljača>.\r\nOperacija otkazana."_s},
        {"Racunizadateavanse1", "RacunDob",
         u"Nije pravilno popunjeno polje <Račun dobavljača>.\r\nOperacija otkazana."_s},
    };
    document(u"ulracuni"_s, 1);
    document(u"ulavansi"_s, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.field);
        TUlFaktF* form = open(QString::fromLatin1(c.item));
        ASSERT_NE(form, nullptr);
        db::Dataset* doc = form->goreS();
        ASSERT_FALSE(doc->isEmpty());
        form->BitBtn2Click();
        ASSERT_EQ(doc->state(), db::Dataset::State::Edit);
        doc->field(QString::fromLatin1(c.field)).clear();
        ui::ScriptedPrompter p;
        if (!c.message.isEmpty())
            p.expectMessage();
        form->BitBtn5Click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(doc->state(), db::Dataset::State::Browse);
            EXPECT_TRUE(p.prompts.empty());
        } else {
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.message);
            EXPECT_EQ(doc->state(), db::Dataset::State::Edit) << "a refused header stays in its edit";
            form->BitBtn6Click();
        }
    }
}

TEST_P(InvoiceForm, NoviAsksForTheKindOfAnInvoiceAndObrisiAsksFirst)
{
    document(u"ulracuni"_s, 1);
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset* doc = form->goreS();
    {
        ui::ScriptedPrompter p;
        p.expectChoice(std::nullopt);
        form->BitBtn1->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Vrsta ulaznog racuna"_s);
        EXPECT_EQ(p.prompts[0].items,
                  (QStringList{u"Novi racun"_s, u"Konacni racun po racunu datih avansa"_s}));
        EXPECT_EQ(doc->state(), db::Dataset::State::Browse);
    }
    {
        ui::ScriptedPrompter p;
        p.expectChoice(1);
        form->BitBtn1->click();
        ASSERT_EQ(doc->state(), db::Dataset::State::Insert);
        EXPECT_EQ(doc->field(u"vrsta"_s).asString(), u"Konacni racun po racunu datih avansa"_s);
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
        EXPECT_FALSE(form->BitBtn1->isEnabled());
        EXPECT_FALSE(form->DBGrid1->isEnabled());
        form->BitBtn6->click();
        EXPECT_TRUE(form->BitBtn1->isEnabled());
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::No);
        form->BitBtn3->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"_s);
    }
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.ulracuni"_s).toInt(), 1);
}

TEST_P(InvoiceForm, ThePurposeForFixedAssetsShowsAndNeedsItsAdvanceKind)
{
    document(u"ulracuni"_s, 1);
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Frame51->OS->isHidden());
    form->BitBtn2Click();
    form->goreS()->field(u"Namena"_s).setValue(u"004N"_s);
    EXPECT_FALSE(form->Frame51->OS->isHidden());
    ui::ScriptedPrompter p;
    p.expectMessage();
    form->BitBtn5Click();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Ukoliko je namena osnovno sredstvo morate vezati i avans osnovnih sredstava "
                                 "<Polje u produžetku Namene>.\r\nOperacija otkazana."_s);
    form->goreS()->field(u"OS"_s).setValue(u"01"_s);
    form->BitBtn5Click();
    EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Browse);
}

TEST_P(InvoiceForm, PozivBuildsTheModel97ReferenceOfTheDocumentNumber)
{
    document(u"ulracuni"_s, 1);
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset* doc = form->goreS();
    form->BitBtn2Click();
    doc->field(u"BrojDok"_s).setValue(u"123"_s);
    doc->field(u"Modul"_s).clear();
    form->Frame51->SpeedButton5->click();
    EXPECT_EQ(doc->field(u"Modul"_s).asInteger(), 97);
    EXPECT_EQ(doc->field(u"Poziv"_s).asString(), u"20-123"_s);
    EXPECT_EQ(form->Frame51->edit(u"Poziv"_s)->text(), u"20-123"_s);

    // A header being entered keeps the window open and marks its answers.
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->mdiArea()->subWindowList().contains(sub));
    EXPECT_TRUE(form->captionsRed(false));
    form->BitBtn6Click();
    EXPECT_FALSE(form->captionsRed(false));
}

TEST_P(InvoiceForm, VatAmountsAreOpenOnlyBetweenTwoVatPayers)
{
    // {the firm pays VAT, the document's supplier does, the VAT edits are enabled}
    const struct {
        int firm, document;
        bool enabled;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    document(u"ulracuni"_s, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firm) + "/" + std::to_string(c.document));
        admin.exec(u"update konfiguracija.kor set PDV="_s + QString::number(c.firm));
        admin.exec(u"update Kor1God2024.ulracuni set PDV="_s + QString::number(c.document));
        admin.commit();
        podaci->RefreshKeepPosition(*podaci->MyAktFirma);
        TUlFaktF* form = open(u"Ulazniracuni1"_s);
        ASSERT_NE(form, nullptr);
        form->RefreshExecute();
        ASSERT_EQ(form->Frame51->vatEdits.size(), 15);
        for (ui::DbLineEdit* e : std::as_const(form->Frame51->vatEdits))
            EXPECT_EQ(e->isEnabled(), c.enabled) << e->objectName().toStdString();
        // Closed amounts say why and where VAT is switched on.
        EXPECT_EQ(!form->Frame51->LabelPDVZatvoren->isHidden(), !c.enabled);
        EXPECT_TRUE(form->Frame51->LabelPDVZatvoren->text().contains(u"Obveznik PDV-a"_s));
    }
    // No caption states a rate the program does not apply.
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    for (const QLabel* label : form->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(u'%') && label->text().contains(u"stopa"_s))
            << label->text().toStdString();
}

// A base typed before its VAT gives the VAT at the day's rate, key by key as
// the user types it, and a retyped base takes it along; a VAT typed by hand
// stays under any base typed after it, and gives its own base as before.
TEST_P(InvoiceForm, ABaseTypedBeforeItsVatGivesTheVat)
{
    TUlFaktF* form = betweenVatPayers();
    ASSERT_NE(form, nullptr);
    db::Dataset* doc = form->goreS();
    const auto cents = [doc](const char* field) { return doc->field(QString::fromLatin1(field)).asMoney().cents(); };
    // {the box typed into, what is typed, then: the row's VAT column, its
    // amount, the row base, the document's VAT} on 01.03.2024 (20 % and 10 %)
    const struct {
        const char* typed;
        const char* text;
        const char* vat;
        qint64 vatCents;
        const char* rowBase;
        qint64 rowBaseCents, totalVatCents;
    } steps[] = {
        {"OsnovicaOdb1", "100", "odb1", 2000, "Osnovica1", 10000, 2000},       // no VAT yet: 20 % of it
        {"OsnovicaOdb1", "250", "odb1", 5000, "Osnovica1", 25000, 5000},       // a retyped base takes its VAT along
        {"odb1", "21", "odb1", 2100, "Osnovica1", 10500, 2100},                // a typed VAT gives its base
        {"OsnovicaOdb1", "104", "odb1", 2100, "Osnovica1", 10400, 2100},       // and stays under a base typed after it
        {"OsnovicaBezOdb2", "100", "BezOdb2", 1000, "Osnovica2", 10000, 3100}, // the special rate, non-deductible
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.typed) + " " + s.text);
        QLineEdit* box = form->Frame51->edit(QString::fromLatin1(s.typed));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(s.text));
        EXPECT_EQ(cents(s.vat), s.vatCents);
        EXPECT_EQ(cents(s.rowBase), s.rowBaseCents);
        EXPECT_EQ(cents("IznosPDV"), s.totalVatCents);
        EXPECT_EQ(cents("IznosBezPDV"), 11800 - s.totalVatCents);
    }
    // A VAT day under another rate takes the VAT from the typed base again
    // (10 % → 8 % before 2014), and the typed VAT's bases from it (20 % → 18 %).
    doc->field(u"DatumPDV"_s).setValue(QDate(2012, 9, 30));
    EXPECT_EQ(cents("BezOdb2"), 800);
    EXPECT_EQ(cents("OsnovicaBezOdb2"), 10000);
    EXPECT_EQ(cents("odb1"), 2100);
    EXPECT_EQ(cents("OsnovicaOdb1"), 11667);
    EXPECT_EQ(cents("IznosPDV"), 2900);
    form->BitBtn5Click();
    EXPECT_EQ(doc->state(), db::Dataset::State::Browse);
    EXPECT_EQ(admin.scalar(u"select concat(odb1, '/', OsnovicaOdb1, '/', BezOdb2, '/', OsnovicaBezOdb2) "
                           "from Kor1God2024.ulracuni"_s)
                  .toString(),
              u"21.000/116.670/8.000/100.000"_s)
        << "stored as shown";
}

// The base on the supplier's invoice typed before its total: its VAT comes at
// once, and the total typed after it takes the net and the rounding along.
// Saved before the total, the invoice would carry a net below zero and a
// rounding of the whole amount: the save is refused, saying what to type.
TEST_P(InvoiceForm, ATotalTypedAfterTheBaseTakesTheNetAndTheRoundingAlong)
{
    TUlFaktF* form = betweenVatPayers();
    ASSERT_NE(form, nullptr);
    db::Dataset* doc = form->goreS();
    const auto shown = [form](const char* field) { return form->Frame51->edit(QString::fromLatin1(field))->text(); };
    // A new invoice's total is 0 until it is typed.
    typeIn(*form, u"IznosSaPDV"_s, u"0"_s);
    typeIn(*form, u"OsnovicaOdb1"_s, u"200000"_s);
    form->Frame51->edit(u"OsnovicaOdb1"_s)->clearFocus();
    EXPECT_EQ(shown("odb1"), u"40.000,00"_s);
    EXPECT_EQ(shown("IznosBezPDV"), u"-40.000,00"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->BitBtn5->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"Neto iznos (bez PDV-a) ispada -40.000,00: PDV (40.000,00) veći je od polja \"Ukupan iznos za "
                  "uplatu\" (0,00). Upišite ukupan iznos sa računa; neto iznos i zaokruženje se tada preračunavaju."
                  "\r\nOperacija otkazana."_s);
        EXPECT_EQ(doc->state(), db::Dataset::State::Edit) << "nothing saved";
    }
    typeIn(*form, u"IznosSaPDV"_s, u"240000"_s);
    form->Frame51->edit(u"IznosSaPDV"_s)->clearFocus();
    EXPECT_EQ(shown("IznosBezPDV"), u"200.000,00"_s);
    EXPECT_EQ(shown("zaokr"), u"0,00"_s);
    // A total one cent above the sum is a rounding of one cent.
    typeIn(*form, u"IznosSaPDV"_s, u"240000,01"_s);
    form->Frame51->edit(u"IznosSaPDV"_s)->clearFocus();
    EXPECT_EQ(shown("zaokr"), u"0,01"_s);
    EXPECT_EQ(shown("IznosBezPDV"), u"200.000,01"_s);
    ui::ScriptedPrompter quiet;
    form->BitBtn5->click();
    EXPECT_EQ(quiet.problems(), "");
    EXPECT_EQ(doc->state(), db::Dataset::State::Browse);
    EXPECT_EQ(admin.scalar(u"select concat(IznosSaPDV, '/', IznosBezPDV, '/', IznosPDV, '/', zaokr, '/', Osnovica1) "
                           "from Kor1God2024.ulracuni"_s)
                  .toString(),
              u"240000.010/200000.010/40000.000/0.010/200000.000"_s);
}

TEST_P(InvoiceForm, CtrlZOpensTheRequestOfThePaymentOnTheDocumentPage)
{
    const qint64 invoice = document(u"ulracuni"_s, 1);
    admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, Iznos, DatumIsplate) values "
               "('000006', 10, '2024-03-02'), ('000007', 20, '2024-03-03'), ('000008', 30, '2024-03-04')"_s);
    admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, ZahtevBroj) values ("_s
               + db::sql::integer(invoice) + u", 'racun', '2024-03-02', 20, '000007')"_s);
    admin.commit();
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    form->IspisZahtevExecute();
    QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), u"Zahtev za placanje bez preuzete obaveze"_s);
    db::Dataset* requests = podaci->dataset(u"MyPrilogGla1"_s);
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(requests->field(u"BrojZahteva"_s).asString(), u"000007"_s);
    // Without a commitment there is no commitment request to print.
    const int children = window->mdiArea()->subWindowList().size();
    form->IspisObavezaExecute();
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), children);
}

TEST_P(InvoiceForm, NoPaymentOnAPaidInvoiceButOneOfTheRemainderOnAnAdvance)
{
    document(u"ulracuni"_s, 1, u", PlacenoOstatak"_s, u", 0"_s);
    document(u"ulavansi"_s, 1, u", placenoOstatak"_s, u", 40.5"_s);
    TUlFaktF* invoice = open(u"Ulazniracuni1"_s);
    ASSERT_NE(invoice, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        invoice->Frame61->BitBtn1->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  GetParam() == core::Edition::Standard
                      ? u"Konačni račun je manji ili jednak sa avansom, ne možete kreirati plaćanje."_s
                      : u"Konacni racun je manji ili jednak sa avansom, ne možete kreirati placanje."_s);
        EXPECT_EQ(invoice->PlacanjaS()->state(), db::Dataset::State::Browse);
    }
    TUlFaktF* advance = open(u"Racunizadateavanse1"_s);
    ASSERT_NE(advance, nullptr);
    advance->Frame61->BitBtn1->click();
    db::Dataset* pay = advance->PlacanjaS();
    ASSERT_EQ(pay->state(), db::Dataset::State::Insert);
    EXPECT_EQ(pay->field(u"IznosSaPDV"_s).asMoney(), core::Money::fromAmount(40.5));
    // The sub-codes every account and source has, proposed.
    EXPECT_EQ(advance->Frame61->edit(u"PEK"_s)->text(), u"00"_s);
    EXPECT_EQ(advance->Frame61->edit(u"PIF"_s)->text(), u"00"_s);
    // While the payment is entered the document commands wait.
    EXPECT_FALSE(advance->BitBtn1->isEnabled());
    EXPECT_FALSE(advance->Frame61->BitBtn5->isEnabled());
    EXPECT_FALSE(advance->DBGrid1->isEnabled());

    // Closing is refused: the payment page with red "Prihvati" and "Odustani".
    advance->PageControl1->setCurrentIndex(0);
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(advance->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->mdiArea()->subWindowList().contains(sub));
    EXPECT_EQ(advance->PageControl1->currentWidget(), advance->TabSheet3);
    EXPECT_TRUE(advance->captionsRed(true));
    advance->Frame61->BitBtn3->click();
    EXPECT_FALSE(advance->captionsRed(true));
    EXPECT_TRUE(advance->BitBtn1->isEnabled());
}

TEST_P(InvoiceForm, ThePaymentChecksNameEveryFaultInTheirOrder)
{
    const qint64 invoice = document(u"ulracuni"_s, 1, u", PlacenoOstatak"_s, u", 118"_s);
    admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, strProgram_Sifra, FK, "
               "strPASifra, SP, EK) values ("_s
               + db::sql::integer(invoice) + u", 'racun', '2024-03-02', 10, '0101', '110', '0001', '0001', '511111')"_s);
    admin.commit();
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset* pay = form->PlacanjaS();
    ASSERT_FALSE(pay->isEmpty());
    // A class-5 account of a new invoice asks for its class-0 account.
    EXPECT_FALSE(form->Frame61->Konto0->isHidden());
    EXPECT_EQ(form->Frame61->EKNaziv->width(), 88);

    if (GetParam() == core::Edition::Standard) {
        // No program, activity or project pair is asked: the first empty
        // field is the indirect user, and every other one is named with it
        // in the same refusal, its box marked.
        pay->edit();
        pay->field(u"IK"_s).clear();
        pay->field(u"strProgram_Sifra"_s).clear();
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Frame61->BitBtn2->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        const QStringList lines = p.prompts[0].text.split(u"\r\n"_s);
        EXPECT_EQ(lines.value(0), u"Nije pravilno popunjeno polje <Sifra indirektnog korisnika>."_s);
        for (const QString& also : {u"Nije pravilno popunjeno polje <Priprema>."_s,
                                    u"Nije pravilno popunjeno polje <Konto zatvaranja>."_s,
                                    u"Nije pravilno popunjeno polje <Šifra plaćanja>."_s})
            EXPECT_TRUE(lines.contains(also)) << also.toStdString();
        EXPECT_FALSE(p.prompts[0].text.contains(u"Sifra programa"_s));
        EXPECT_EQ(lines.last(), u"Operacija otkazana."_s);
        EXPECT_TRUE(form->Frame61->edit(u"IK"_s)->property("missingMarked").toBool());
        EXPECT_FALSE(form->Frame61->edit(u"Datum"_s)->property("missingMarked").toBool());
        form->Frame61->BitBtn3->click();
        EXPECT_FALSE(form->Frame61->edit(u"IK"_s)->property("missingMarked").toBool()) << "given up: unmarked";
        return;
    }

    struct Case {
        QString field, value, message;
    };
    // A payment stored with both an activity and a project; typing either
    // one clears the other.
    const Case cases[] = {
        {u"EK"_s, u"511111"_s,
         u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja "
         "prazna).\r\nOperacija otkazana."_s},
        {u"SP"_s, u"0001"_s,
         u"Nije pravilno popunjeno polje <Sifra indirektnog korisnika>.\r\nOperacija otkazana."_s},
        {u"SP"_s, QString(),
         u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba polja "
         "prazna).\r\nOperacija otkazana."_s},
        {u"FK"_s, QString(), u"Nije pravilno popunjeno polje <Funkcionalna kalsifikacija>.\r\nOperacija otkazana."_s},
        {u"strProgram_Sifra"_s, QString(), u"Nije pravilno popunjeno polje <Sifra programa>.\r\nOperacija otkazana."_s},
    };
    // Each case keeps the faults of the cases before it: the refusal names
    // every fault in the order of the checks, the case's own first.
    pay->edit();
    pay->field(u"IK"_s).clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        pay->field(c.field).setValue(c.value);
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Frame61->BitBtn2->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        const QString first = c.message.section(u"\r\n"_s, 0, 0);
        EXPECT_TRUE(p.prompts[0].text.startsWith(first + u"\r\n"_s)) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.contains(u"<Sifra indirektnog korisnika>"_s));
        EXPECT_TRUE(p.prompts[0].text.endsWith(u"\r\nOperacija otkazana."_s));
        EXPECT_EQ(pay->state(), db::Dataset::State::Edit);
    }
    form->Frame61->BitBtn3->click();

    // The same account on a final invoice needs none.
    admin.exec(u"update Kor1God2024.ulracuni set vrsta='Konacni racun po racunu datih avansa'"_s);
    admin.commit();
    form->RefreshExecute();
    EXPECT_TRUE(form->Frame61->Konto0->isHidden());
    EXPECT_EQ(form->Frame61->EKNaziv->width(), 203);
}

TEST_P(InvoiceForm, SearchAndThePreviousYearBoxFilterTheAdvances)
{
    for (int n : {12, 125, 3})
        document(u"ulavansi"_s, n);
    document(u"ulavansi"_s, -1);
    TUlFaktF* form = open(u"Racunizadateavanse1"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset* doc = form->goreS();
    const auto numbers = [doc] {
        QStringList out;
        for (doc->first(); !doc->eof(); doc->next())
            out << doc->field(u"BrojRacuna"_s).asString();
        out.sort();
        return out;
    };
    EXPECT_EQ(numbers(), (QStringList{u"12"_s, u"125"_s, u"3"_s}));
    form->ComboBox1->setCurrentIndex(1);
    form->ComboBox1Change();
    form->Edit1->setText(u"12"_s);
    EXPECT_EQ(numbers(), (QStringList{u"12"_s, u"125"_s}));
    // A quote is searched for, not written into the statement.
    form->Edit1->setText(u"1' or '1'='1"_s);
    EXPECT_TRUE(numbers().isEmpty());
    form->Edit1->clear();
    EXPECT_EQ(numbers(), (QStringList{u"-1"_s, u"12"_s, u"125"_s, u"3"_s}));

    form->CheckBox1->click();
    EXPECT_EQ(numbers(), (QStringList{u"-1"_s}));
    form->CheckBox1->click();
    EXPECT_EQ(numbers(), (QStringList{u"12"_s, u"125"_s, u"3"_s}));

    // Another window taking the focus clears the box and its filter.
    form->CheckBox1->click();
    ASSERT_NE(open(u"Ulazniracuni1"_s), nullptr);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(numbers(), (QStringList{u"12"_s, u"125"_s, u"3"_s}));
}

TEST_P(InvoiceForm, AvansiOpensTheAdvancesOfAnUnpostedFinalInvoiceOnly)
{
    document(u"ulracuni"_s, 1);
    admin.exec(u"update Kor1God2024.ulracuni set vrsta='Konacni racun po racunu datih avansa', FinBroj=14"_s);
    admin.commit();
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Frame51->SpeedButton2->isEnabled());
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Frame51->SpeedButton2->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, GetParam() == core::Edition::Standard
                                         ? u"Račun je proknjižen.\r\nOperacija otkazana"_s
                                         : u"Racun je proknjižen.\r\nOperacija otkazana"_s);
    }
    admin.exec(u"update Kor1God2024.ulracuni set FinBroj=0"_s);
    admin.commit();
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        p.expectModal(QDialog::Rejected);
        form->Frame51->SpeedButton2->click();
        form->Frame61->speedButton(6)->click();
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[0].text, u"TRateF"_s);
        EXPECT_EQ(p.prompts[1].text, u"TTabelaF"_s);
    }
    // A plain invoice consumes no advances.
    admin.exec(u"update Kor1God2024.ulracuni set vrsta='Novi racun'"_s);
    admin.commit();
    form->RefreshExecute();
    EXPECT_FALSE(form->Frame51->SpeedButton2->isEnabled());
}

TEST_P(InvoiceForm, AccountPickersOfThePaymentAskForWhatTheyDependOn)
{
    const qint64 invoice = document(u"ulracuni"_s, 1);
    admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, IznosSaPDV, IzF, EK) values ("_s
               + db::sql::integer(invoice) + u", 'racun', 10, '', '')"_s);
    admin.commit();
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    // {picker button, what it asks for first}
    const std::pair<int, QString> cases[] = {{11, u"Morate da izaberete izvor finansiranja"_s},
                                             {17, u"Morate da izaberete šifru ekonomske klasifikacije"_s}};
    for (const auto& [button, message] : cases) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Frame61PickerClick(button);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, message);
        EXPECT_EQ(form->PlacanjaS()->state(), db::Dataset::State::Browse);
    }
}

TEST_P(InvoiceForm, ThePostingPageButtonsPostAndUnpostTheInvoice)
{
    // The basic scheme, no source asked on posting.
    admin.exec(u"update konfiguracija.opcije set AvansiNovi=0, knjObrSifre=0"_s);
    admin.exec(u"update Kor1God2024.zaposleni set konto1='131211' where Status='Namene' and Sifra='001'"_s);
    admin.commit();
    podaci->MyOpcije->refresh();
    const qint64 invoice = document(u"ulracuni"_s, 7);
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->goreS()->locate(u"Record"_s, QVariantList{invoice}));
    {
        // The program-budget edition asks the line's classification first,
        // then both editions the order to post into.
        ui::ScriptedPrompter p;
        for (int i = GetParam() == core::Edition::Standard ? 1 : 2; i > 0; --i)
            p.expectModal(QDialog::Accepted);
        form->BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(admin.scalar(u"select group_concat(SifraDokumenta) from Kor1God2024.finglava"_s).toString(), u"016X3"_s);
    EXPECT_EQ(admin.scalar(u"select FinBroj from Kor1God2024.ulracuni where Record="_s + db::sql::integer(invoice))
                  .toInt(),
              1);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        form->BitBtn8->click();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.finglava"_s).toInt(), 0);
    EXPECT_EQ(admin.scalar(u"select FinBroj from Kor1God2024.ulracuni where Record="_s + db::sql::integer(invoice))
                  .toInt(),
              0);
}

TEST_P(InvoiceForm, TheStandardEditionPicksTheClassificationAndProjectByCode)
{
    const qint64 invoice = document(u"ulracuni"_s, 1);
    admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, FK, SP) values ("_s
               + db::sql::integer(invoice) + u", 'racun', '2024-03-02', 10, '110', '000001')"_s);
    admin.commit();
    TUlFaktF* form = open(u"Ulazniracuni1"_s);
    ASSERT_NE(form, nullptr);
    if (GetParam() == core::Edition::ProgramBudget) {
        // Lists there, no pickers.
        EXPECT_EQ(form->Frame61->speedButton(3), nullptr);
        EXPECT_EQ(form->Frame61->speedButton(10), nullptr);
        return;
    }
    for (const int n : {3, 10}) {
        SCOPED_TRACE(n);
        QToolButton* b = form->Frame61->speedButton(n);
        ASSERT_NE(b, nullptr);
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        b->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].kind, ui::Prompt::Kind::ModalForm);
        EXPECT_EQ(p.problems(), "");
    }
    // Closing a picker changes nothing.
    EXPECT_EQ(form->PlacanjaS()->field(u"FK"_s).asString(), u"110"_s);
    EXPECT_EQ(form->PlacanjaS()->field(u"SP"_s).asString(), u"000001"_s);
}

// A user without projects opens the standard edition's project picker over
// an empty list: it says what such a user enters, and that entered as it
// says is the code of no project, handed to the payment.
TEST_P(InvoiceForm, AnEmptyProjectPickerSaysWhatAUserWithoutProjectsEnters)
{
    if (GetParam() == core::Edition::ProgramBudget)
        return; // a payment there names a program activity or a project of the program
    TUlFaktF* form = invoiceWithPayment(u"423111"_s);
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    QString hint;
    ui::ScriptedPrompter p;
    p.expectModalRun();
    QTimer::singleShot(0, [&hint] {
        auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        if (picker->EmptyHint->isVisible())
            hint = picker->EmptyHint->text();
        // As the hint says: "Novi", 0 in "Šifra:", the name, "Prihvati", "Prenos".
        picker->BitBtn1->click();
        picker->DBEdit(1)->setFocus();
        picker->DBEdit(1)->selectAll(); // the number proposed
        QTest::keyClicks(picker->DBEdit(1), u"0"_s);
        picker->DBEdit(4)->setFocus();
        QTest::keyClicks(picker->DBEdit(4), u"bez projekta"_s);
        picker->BitBtn3->click();
        picker->BitBtn8->click();
    });
    form->Frame61->speedButton(10)->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(hint.contains(u"Korisnik koji nema projekata unosi ovde jedan red"_s)) << hint.toStdString();
    EXPECT_TRUE(hint.contains(u"upiše 0 umesto predloženog broja (puna šifra biće 0000"_s)) << hint.toStdString();
    EXPECT_EQ(form->PlacanjaS()->field(u"SP"_s).asString(), u"0000"_s);
    EXPECT_EQ(admin.scalar(u"select concat(Sifra, '/', Naziv) from Kor1God2024.sifrarnicistalni where "
                           "Sifrarnik='Sifre projekta'"_s)
                  .toString(),
              u"0000/bez projekta"_s);
}

TEST_P(InvoiceForm, ThePaymentPageButtonsRunTheirCommands)
{
    TUlFaktF* form = invoiceWithPayment(u"423111"_s);
    ASSERT_NE(form, nullptr);
    const auto refusal = [](QAbstractButton* b) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        b->click();
        EXPECT_EQ(p.problems(), "");
        return p.prompts.empty() ? QString() : p.prompts.back().text;
    };
    // A payment without a request: each command says what it needs first.
    EXPECT_EQ(refusal(form->Frame61->BitBtn6),
              u"Zahtev za placanje nije generisan, tako da ne mozete obrisati nepostojeci zahtev.\r\nOperacija "
              "otkazana."_s);
    EXPECT_EQ(refusal(form->Frame61->BitBtn7),
              u"Zahtev za placanje nije generisan. Prvo generisite zahtev za placanje.\r\nOperacija otkazana."_s);
    EXPECT_EQ(refusal(form->Frame61->speedButton(14)),
              GetParam() == core::Edition::Standard
                  ? u"Prvo napravite vezu sa zahtevima za plaćanje.\r\nOperacija otkazana."_s
                  : u"Prvo napravite vezu sa zahtevima za placanje.\r\nOperacija otkazana."_s);
    // Once it has one, it is not generated again.
    admin.exec(u"update Kor1God2024.ulplacanja set ZahtevBroj='120001'"_s);
    admin.commit();
    EXPECT_EQ(refusal(form->Frame61->BitBtn5), u"Zahtev za placanje je vec generisan.\r\nOperacija otkazana."_s);
}

TEST_P(InvoiceForm, AClosingAccountThatItsPaymentWouldDebitToo)
{
    TUlFaktF* form = invoiceWithPayment(u"426111"_s);
    ASSERT_NE(form, nullptr);
    db::Dataset* pay = form->PlacanjaS();
    // {closing account, whether its pair cancels itself}: the supplier's
    // account and the payment's own expense are debited by the payment.
    const std::pair<QString, bool> cases[] = {
        {u"252111"_s, true}, {u"426111"_s, true}, {u"791111"_s, false}, {u"121111"_s, false}};
    pay->edit();
    for (const auto& [closing, cancels] : cases) {
        SCOPED_TRACE(closing.toStdString());
        pay->field(u"KontoZatv"_s).setValue(closing);
        ui::ScriptedPrompter p;
        p.expectMessage(); // the other fields of the stored payment are empty
        form->Frame61->BitBtn2->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text.contains(u"Konto zatvaranja ["_s + closing
                                             + u"] se istim plaćanjem i zadužuje i odobrava"_s),
                  cancels)
            << p.prompts[0].text.toStdString();
        EXPECT_EQ(form->Frame61->edit(u"KontoZatv"_s)->property("missingMarked").toBool(), cancels);
    }
    form->Frame61->BitBtn3->click();
}

TEST_P(InvoiceForm, ObrisiOfAPaymentAsksFirst)
{
    TUlFaktF* form = invoiceWithPayment(u"423111"_s);
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    const auto payments = [this] { return admin.scalar(u"select count(*) from Kor1God2024.ulplacanja"_s).toInt(); };
    for (const ui::Button answer : {ui::Button::No, ui::Button::Yes}) {
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        form->Frame61->BitBtn4->click(); // "Obriši"
        ASSERT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts[0].text, u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"_s);
        EXPECT_EQ(payments(), answer == ui::Button::No ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, InvoiceForm,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
