// Details a newcomer meets on the way, through the program's own windows:
// the partner page names each of its codes once, the municipality picker
// shows municipalities, the invoice's supplier account picker stands on the
// invoice's supplier and offers its accounts.

#include "program_fixture.h"

#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"
#include "invoices/InvoiceChecks.h"
#include "invoices/UlFaktF.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/lists/PregledF.h"
#include "requests/entry/RequestEntryForm.h"
#include "platform/ui/DbLineEdit.h"
#include "testutil/QtPrinters.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::LoggedInWorld;

class NewcomerDetails : public LoggedInWorld {
protected:
    template <class T>
    T* open(const QString& menuItem)
    {
        QAction* a = item(menuItem);
        EXPECT_NE(a, nullptr) << menuItem.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    }

    /// "Ulazni racuni" opened from its menu item with "Novi racun" begun.
    invoices::TUlFaktF* newInvoice()
    {
        auto* form = open<invoices::TUlFaktF>(u"Ulazniracuni1"_s);
        if (!form)
            return nullptr;
        ui::ScriptedPrompter p;
        p.expectChoice(0); // "Novi racun"
        form->BitBtn1->click();
        EXPECT_EQ(p.problems(), "");
        return form;
    }

    /// Runs `inPicker` on the picker `button` opens, then closes it as the
    /// user would (`transfer`: with "Prenos").
    static void withPicker(QAbstractButton* button, const std::function<void(codelists::TUniver1F&)>& inPicker,
                           bool transfer)
    {
        ASSERT_NE(button, nullptr);
        QTimer::singleShot(0, [inPicker, transfer] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            inPicker(*picker);
            if (transfer)
                picker->BitBtn8->click();
            if (picker->isVisible())
                picker->reject();
        });
        ui::ScriptedPrompter p;
        p.expectModalRun();
        button->click();
        EXPECT_EQ(p.problems(), "");
    }

    static void typeInto(codelists::TUniver1F& list, const QString& field, const QString& text)
    {
        for (ui::DbLineEdit* e : list.findChildren<ui::DbLineEdit*>())
            if (e->dataField().compare(field, Qt::CaseInsensitive) == 0 && e->isVisibleTo(&list)) {
                e->setFocus();
                e->selectAll();
                for (const QChar c : text)
                    QTest::keyClick(e, c.toLatin1());
                return;
            }
        ADD_FAILURE() << "no box for " << field.toStdString();
    }
};

TEST_P(NewcomerDetails, ThePartnerPageNamesEachCodeOnceAndItsMunicipalityPickerShowsMunicipalities)
{
    auto* partners = open<codelists::TUniver1F>(u"MenuItem197"_s);
    ASSERT_NE(partners, nullptr);
    QWidget* page = partners->notebookPage(u"0"_s);
    ASSERT_NE(page, nullptr);
    QStringList captions;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page))
            captions << l->text();
    EXPECT_EQ(captions.count(u"Šifra:"_s), 1) << captions.join(u" | "_s).toStdString();

    partners->BitBtn1->click(); // "Novi"
    withPicker(
        partners->control<QToolButton>(u"0"_s, u"SpeedButton1"_s),
        [](codelists::TUniver1F& picker) {
            const QStringList columns = shownColumns(picker.DBGrid1);
            EXPECT_TRUE(columns.contains(u"Naziv"_s)) << columns.join(u" | "_s).toStdString();
            EXPECT_LE(columns.size(), 4) << columns.join(u" | "_s).toStdString();
            for (const QString& partnerColumn : {u"PIB"_s, u"Matični broj"_s, u"Adresa"_s, u"Telefon"_s})
                EXPECT_FALSE(columns.contains(partnerColumn)) << columns.join(u" | "_s).toStdString();
        },
        false);
    partners->BitBtn5->click(); // "Odustani"
}

/// Two partners, each with an account on its card and a further account
/// entered through the card's "Ostali racuni"; an invoice of the first,
/// while the partners' window stands on the second: its supplier account
/// picker offers the first partner's further account.
TEST_P(NewcomerDetails, TheInvoicesSupplierAccountPickerOffersTheSuppliersAccounts)
{
    auto* partners = open<codelists::TUniver1F>(u"MenuItem197"_s);
    ASSERT_NE(partners, nullptr);
    const struct {
        QString name, account, further;
    } cards[] = {{u"Papirnica d.o.o."_s, u"160-0000000012345-67"_s, u"205-0000000001111-22"_s},
                 {u"Toneri d.o.o."_s, u"170-0000000054321-89"_s, u"265-0000000002222-33"_s}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.name.toStdString());
        partners->BitBtn1->click(); // "Novi"
        typeInto(*partners, u"Naziv"_s, card.name);
        typeInto(*partners, u"ZiroRacun"_s, card.account);
        partners->BitBtn3->click(); // "Prihvati"
        ASSERT_EQ(partners->list()->state(), db::Dataset::State::Browse);
        const QString further = card.further;
        withPicker(
            partners->control<QToolButton>(u"0"_s, u"SpeedButton2"_s),
            [further](codelists::TUniver1F& accounts) {
                accounts.BitBtn1->click();
                typeInto(accounts, u"Racun"_s, further);
                accounts.BitBtn3->click();
                EXPECT_EQ(accounts.list()->recordCount(), 1);
            },
            false);
    }
    EXPECT_EQ(yearText(u"select group_concat(concat(z.Naziv, ':', z.ZiroRacun, ':', r.Racun) order by z.Naziv) from "
                       "zaposleni z join racuni r on r.RecGla=z.Record and r.Vrsta='komitenti' "
                       "where z.Status='komitent'"_s),
              u"Papirnica d.o.o.:160-0000000012345-67:205-0000000001111-22,"
              "Toneri d.o.o.:170-0000000054321-89:265-0000000002222-33"_s);
    partners->BitBtn6->click(); // "Povratak"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* form = newInvoice();
    ASSERT_NE(form, nullptr);
    // Without a supplier there are no supplier's accounts to offer.
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Frame51->SpeedButton3->click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"Prvo izaberite dobavljača"_s)) << p.prompts[0].text.toStdString();
    }
    withPicker(
        form->Frame51->SpeedButton1,
        [](codelists::TUniver1F& picker) {
            ASSERT_TRUE(picker.list()->locate(u"Naziv"_s, u"Papirnica d.o.o."_s)) << picker.list()->recordCount();
        },
        true);
    EXPECT_EQ(form->Frame51->edit(u"RacunDob"_s)->text(), u"160-0000000012345-67"_s);
    // The user looks up the other partner in the partners' window meanwhile.
    {
        auto* again = open<codelists::TUniver1F>(u"MenuItem197"_s);
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(again->list()->locate(u"Naziv"_s, u"Toneri d.o.o."_s));
        window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    }
    QStringList offered;
    withPicker(
        form->Frame51->SpeedButton3,
        [&offered](codelists::TUniver1F& picker) {
            db::Dataset* accounts = picker.list();
            for (accounts->first(); !accounts->eof(); accounts->next())
                offered << accounts->field(u"Racun"_s).asString();
            accounts->first();
        },
        true);
    EXPECT_EQ(offered, QStringList{u"205-0000000001111-22"_s});
    EXPECT_EQ(form->Frame51->edit(u"RacunDob"_s)->text(), u"205-0000000001111-22"_s);
    form->goreS()->cancel();
}

/// "Prihvati" of a new invoice with nothing filled names every field it
/// lacks in one refusal and marks their boxes; the VAT line names the menu
/// items where the firm and the supplier are marked VAT payers.
TEST_P(NewcomerDetails, ANewInvoiceNamesEveryMissingFieldAtOnceAndTheMenuItemsOfVat)
{
    auto* form = newInvoice();
    ASSERT_NE(form, nullptr);
    const QString vat = form->Frame51->LabelPDVZatvoren->text();
    for (const QString& item : {u"Administracija direktnih korisnika i poslovnih godina"_s, u"Imenik pravnih lica"_s})
        EXPECT_TRUE(vat.contains(item)) << vat.toStdString();
    ui::ScriptedPrompter p;
    p.expectMessage();
    form->BitBtn5->click(); // "Prihvati"
    ASSERT_EQ(p.prompts.size(), 1u);
    const QStringList lines = p.prompts[0].text.split(u"\r\n"_s);
    for (const QString& caption : {u"Vrsta ulaznog prometa"_s, u"Namena"_s, u"Dobavljac"_s, u"Nas racun"_s})
        EXPECT_TRUE(lines.contains(u"Nije pravilno popunjeno polje <"_s + caption + u">."_s))
            << caption.toStdString() << " | " << p.prompts[0].text.toStdString();
    // The reference's line says what to type and that "Poziv:" makes one.
    EXPECT_TRUE(lines.contains(invoices::kReferenceGap)) << p.prompts[0].text.toStdString();
    EXPECT_EQ(lines.last(), u"Operacija otkazana."_s);
    for (const QString& field : {u"SifraPartnera"_s, u"Rac"_s, u"Poziv"_s})
        EXPECT_TRUE(form->Frame51->edit(field)->property("missingMarked").toBool()) << field.toStdString();
    EXPECT_TRUE(form->Frame51->VrstaUlPr->property("missingMarked").toBool());
    EXPECT_FALSE(form->Frame51->edit(u"BrojDok"_s)->property("missingMarked").toBool()) << "numbered: filled";
    form->goreS()->cancel();
}

/// The payment codes' list moves to the code typed in its search box; a
/// person under contract without a father's name is named without empty
/// brackets.
TEST_P(NewcomerDetails, ThePaymentCodesSearchByCodeAndAPersonWithoutAFathersNameHasNoBrackets)
{
    y(u"insert into sifrarnicistalni (Sifrarnik, Sifra, SifraGla, Naziv) values "
      "('Sifre placanja', '240', 240, 'Zarade'), ('Sifre placanja', '253', 253, 'Porezi')"_s);
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Imeoca, Prezime, JMBG) values "
      "('autor', '0001', 1, 'Ana', '', 'Anic', '0101990710001')"_s);
    auto* codes = open<codelists::TUniver1F>(u"Sifreplacanja1"_s);
    ASSERT_NE(codes, nullptr);
    codes->Edit1->setFocus();
    QTest::keyClicks(codes->Edit1, u"25"_s);
    EXPECT_EQ(codes->list()->recordCount(), 1);
    EXPECT_EQ(codes->list()->field(u"Sifra"_s).asString(), u"253"_s);
    codes->BitBtn6->click(); // "Povratak"

    auto* persons = open<codelists::TUniver1F>(u"Popisautora1"_s);
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(shownColumns(persons->DBGrid1).size(), 4) << shownColumns(persons->DBGrid1).join(u" | "_s).toStdString();
    ASSERT_TRUE(persons->list()->locate(u"Sifra"_s, u"0001"_s));
    EXPECT_EQ(persons->list()->field(u"KomNaz"_s).asString(), u"Ana Anic"_s);
}

/// The banks' list is in the order of their codes, whatever order they
/// were entered in.
TEST_P(NewcomerDetails, BanksAreListedByTheirCodes)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('Banke', '265', 265, 'Raiffeisen'), "
      "('Banke', '160', 160, 'Banca Intesa'), ('Banke', '205', 205, 'Komercijalna')"_s);
    auto* banks = open<codelists::TUniver1F>(u"MenuItem200"_s);
    ASSERT_NE(banks, nullptr);
    QStringList codes;
    db::Dataset* list = banks->list();
    for (list->first(); !list->eof(); list->next())
        codes << list->field(u"Sifra"_s).asString();
    EXPECT_EQ(codes, (QStringList{u"160"_s, u"205"_s, u"265"_s}));
}

/// "Novi" of a two-level list puts the focus on its first field, not on a
/// button, where Enter would act.
TEST_P(NewcomerDetails, NoviOfATwoLevelListFocusesItsFirstField)
{
    y(u"insert into sifrarnicistalni (Sifrarnik, Sifra, SifraGla, Naziv) values "
      "('Izvori finansiranja', '01', 1, 'Opsti prihodi')"_s);
    auto* list = open<codelists::TUniver2F>(u"Podsifarnikizvorafinansiranja1"_s);
    ASSERT_NE(list, nullptr);
    list->BitBtn1->click(); // "Novi"
    QWidget* focused = list->focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(focused), nullptr) << focused->objectName().toStdString();
    list->BitBtn5->click(); // "Odustani"
}

/// A signer entered in the signers' list while a request is open on the
/// entry form is offered by the form's "Overava" and "Odobrava" at once.
TEST_P(NewcomerDetails, ASignerAddedWhileARequestIsOpenIsOfferedByItsCombos)
{
    auto* list = open<requests::TPregledF>(u"Prilog11"_s);
    ASSERT_NE(list, nullptr);
    list->Ins->trigger();
    auto* form = qobject_cast<requests::TfrmBrenvik_Unos*>(window->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(form, nullptr);
    const auto offers = [](QComboBox* box, const QString& text) {
        box->showPopup();
        const bool found = box->findText(text, Qt::MatchContains) >= 0;
        box->hidePopup();
        return found;
    };
    EXPECT_FALSE(offers(form->Overava, u"Jovana Jović"_s));

    auto* signers = open<codelists::TUniver1F>(u"Popisovlascenihlica1"_s);
    ASSERT_NE(signers, nullptr);
    signers->BitBtn1->click();
    typeInto(*signers, u"SifraGla"_s, u"7"_s);
    for (ui::DbLineEdit* e : signers->findChildren<ui::DbLineEdit*>())
        if (e->dataField() == u"Naziv"_s && e->isVisibleTo(signers)) {
            e->setFocus();
            QTest::keyClicks(e, u"Jovana Jovi"_s);
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, u"ć"_s, Qt::NoModifier);
        }
    signers->BitBtn3->click();
    ASSERT_EQ(signers->list()->state(), db::Dataset::State::Browse);

    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    for (QComboBox* box : {static_cast<QComboBox*>(form->Overava), static_cast<QComboBox*>(form->Odobrava)})
        EXPECT_TRUE(offers(box, u"Jovana Jović"_s)) << box->objectName().toStdString();
    form->Cancel->trigger();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, NewcomerDetails,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace BRENVIK_UNITY_ID
} // namespace
