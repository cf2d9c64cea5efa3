// The names beside the codes of the entry forms, through the real program:
// codes added through their code lists show their names on the invoice's
// payment page and on the page of a person under contract; an unknown code
// gets the form's refusal.

#include "../apps/program_fixture.h"

#include "codelists/CodeLists.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer1F.h"
#include "invoices/UlFaktF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/RequiredCaption.h"
#include "requests/entry/EntryLookupBox.h"
#include "codelists/PersonChecks.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using invoices::TUlFaktF;

namespace {

// The two sentences are split by a carriage return and line feed, and the invoice test cuts the
// expected text there. For "Overava" the first part is "Nije pravilno popunjeno polje <Overava>."
// and the second is the closing sentence.
QString refusal(const QString& caption)
{
    return u"Nije pravilno popunjeno polje <"_s + caption + u">.\r\nOperacija otkazana."_s;
}

// Runs every test once per edition, with the edition as the test parameter. The helpers write
// through the datasets of `podaci`, the same object the forms work on, so a code added here is one
// the forms can name.
class EntryFormNames : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before the log-in uses what the base was to prepare.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    bool programBudget() const { return GetParam() == core::Edition::ProgramBudget; }

    /// A row added through a code list's dataset, as its editor adds it
    /// (under the current row of its master); its code.
    QString addCode(const QString& list, const QString& name, const std::function<void(db::Dataset&)>& more = {})
    {
        // The returned dataset stays positioned on the row added, which is why lists with a master
        // must be filled in order: the master's row first, its sub-codes directly after.
        db::Dataset& ds = codelists::OpenCodeList(*podaci, list);
        ds.append();
        ds.field(u"Naziv"_s).setValue(name);
        // The extra fields are set before the post so that they belong to the same row. The
        // default argument is an empty function, which tests false and is skipped.
        if (more)
            more(ds);
        ds.post();
        // The code is read only after the post because nothing here sets it; the dataset supplies
        // it, and the tests must not assume its value.
        return ds.field(u"Sifra"_s).asString();
    }

    /// Makes `code` the current row of a code list (the master of the next row added).
    void choose(const QString& list, const QString& column, const QString& code)
    {
        ASSERT_TRUE(codelists::OpenCodeList(*podaci, list).locate(column, code)) << list.toStdString();
    }

    /// Types `text` into a box as the user does.
    static void type(QLineEdit* box, const QString& text)
    {
        // Selecting first makes the keys replace the old text. Typing an empty string would send
        // no key at all and leave the old text in place, so that case presses Backspace on the
        // selection instead. Real key events are used because setText does not count as an edit by
        // the user.
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }
};

// Fills the code lists, opens an invoice through the menu, types each known code and compares the
// name, then spoils one code at a time and expects a refusal. The payment stays in edit state
// throughout, so each step builds on the values left by the one before.
TEST_P(EntryFormNames, TheInvoicePaymentPageShowsTheNamesOfCodesJustAddedAndRefusesUnknownOnes)
{
    // The code lists, filled through their datasets as their editors fill them.
    db::Dataset& accounts = codelists::OpenCodeList(*podaci, u"MyKonta"_s);
    // The account is added by hand because its code is typed into Konto, while addCode returns the
    // value of Sifra.
    accounts.append();
    accounts.field(u"Konto"_s).setValue(u"426111"_s);
    accounts.field(u"Naziv"_s).setValue(u"Kancelarijski materijal"_s);
    accounts.field(u"TipKonta"_s).setValue(u"analiticki"_s);
    accounts.post();
    const QString subAccount = addCode(u"MyPodsifreEkKlas"_s, u"Papir"_s);
    // The returned code is dropped since no step types it; the row is there to be current when the
    // next list gets its row.
    addCode(u"MyDirKorisnici"_s, u"Ministarstvo X"_s);
    const QString indirect = addCode(u"MyIndirKorisnici"_s, u"Dom zdravlja Centar"_s);
    const QString source = addCode(u"MyIzvoriFinan"_s, u"Opsti prihodi"_s);
    const QString subSource = addCode(u"MyPodsifreIF"_s, u"Tekuci prihodi"_s);
    const QString checker = addCode(u"OvlLica"_s, u"Vera Veric"_s);
    const QString approver = addCode(u"OvlLica"_s, u"Olga Olic"_s);
    const QString paymentCode = addCode(u"SifrePlacanja"_s, u"Promet robe"_s);
    // Stays empty in the standard edition, where nothing reads it.
    QString program;
    if (programBudget())
        program = addCode(u"MySifrePrograma"_s, u"Zdravstvena zastita"_s);
    // Under a program the classification is one of the year's public list,
    // whose name it takes.
    std::function<void(db::Dataset&)> publicClass;
    if (programBudget()) {
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, SifraGla, Naziv) values "
                   "('Funkcionalne klasifikacije', '740', 740, 'Ambulantne usluge')"_s);
        // The row must be committed before addCode posts the classification that refers to it by
        // SifraGla 740.
        admin.commit();
        publicClass = [](db::Dataset& ds) { ds.field(u"SifraGla"_s).setValue(740); };
    }
    // In the standard edition `publicClass` is empty and the name passed here is kept. In the
    // other edition the name comes from the public row, which has the same text, so one expected
    // name serves both.
    const QString function = addCode(u"MyFunkcKlas"_s, u"Ambulantne usluge"_s, publicClass);
    const QString project = addCode(u"MySifreprojekta"_s, u"Nabavka materijala"_s);

    // An invoice with a payment whose codes are still to be chosen.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('UlPromet', '001', 'Domaci promet')"_s);
    admin.exec(u"insert into Kor1God2024.ulracuni (BrojRacuna, BrojPromene, BrojDok, vrsta, DatumKnj, DatumPrijema, "
               "DatumIzdavanja, DatumDPO, DatumPDV, VrstaUlPr, SifraPartnera, Rac, Modul, Poziv, IznosSaPDV) values "
               "(1, 1, '1/2024', 'Novi racun', '2024-03-01', '2024-03-01', '2024-03-01', '2024-03-01', '2024-03-01', "
               "'001', '00123', '840-1-11', 97, '20-123', 118)"_s);
    // Must be read before the next insert, which would replace it; the payment is tied to the
    // invoice by this number.
    const auto invoice = static_cast<qint64>(admin.lastInsertId());
    admin.exec(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, Datum, IznosSaPDV) values ("_s
               + db::sql::integer(invoice) + u", 'racun', '2024-03-02', 118)"_s);
    admin.commit();

    item(u"Ulazniracuni1"_s)->trigger();
    QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
    // Without an active window, or with a window of another type, the pointer is null and the
    // assertion below ends the test before anything uses it.
    auto* form = child ? qobject_cast<TUlFaktF*>(child->widget()) : nullptr;
    ASSERT_NE(form, nullptr);
    db::Dataset* pay = form->PlacanjaS();
    ASSERT_FALSE(pay->isEmpty());
    // The fields can be changed only while the row is being edited. The state is checked again
    // after each refusal.
    pay->edit();

    // {code field, the code, name field, the name shown}
    struct Pair {
        QString field, code, nameField, name;
    };
    std::vector<Pair> pairs = {
        {u"IK"_s, indirect, u"IKNaziv"_s, u"Dom zdravlja Centar"_s},
        {u"EK"_s, u"426111"_s, u"EKNaziv"_s, u"Kancelarijski materijal"_s},
        {u"PEK"_s, subAccount, u"PEKNaziv"_s, u"Papir"_s},
        {u"IzF"_s, source, u"IzFNaziv"_s, u"Opsti prihodi"_s},
        {u"PIF"_s, subSource, u"PIFNaziv"_s, u"Tekuci prihodi"_s},
        {u"Overava"_s, checker, u"overavaIme"_s, u"Vera Veric"_s},
        {u"Odobrava"_s, approver, u"odobravaIme"_s, u"Olga Olic"_s},
    };
    // The program is set before the classification and the project are entered, as those are
    // chosen under it.
    if (programBudget())
        pay->field(u"strProgram_Sifra"_s).setValue(program);
    // The classification goes before the project because the project's name hangs on it, and the
    // loop enters the codes in the order of this list.
    pairs.push_back({u"FK"_s, function, u"FKNaziv"_s, u"Ambulantne usluge"_s});
    pairs.push_back({u"SP"_s, project, u"SPNaziv"_s, u"Nabavka materijala"_s});
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.field.toStdString());
        ui::DbLineEdit* code = form->Frame61->edit(p.field);
        // Where the page has a line edit the code is typed; otherwise the value goes straight into
        // the dataset. The name is expected in the dataset either way, and also on the page if it
        // has a box for it.
        if (code)
            type(code, p.code);
        else
            pay->field(p.field).setValue(p.code); // a list box of the program-budget edition
        EXPECT_EQ(pay->field(p.nameField).asString(), p.name);
        if (ui::DbLineEdit* name = form->Frame61->edit(p.nameField)) {
            EXPECT_EQ(name->text(), p.name);
        }
    }
    // The remaining fields are filled so that the spoiled code is the first field each refusal
    // names.
    pay->field(u"Priprema"_s).setValue(u"Ana"_s);
    pay->field(u"KontoZatv"_s).setValue(u"252111"_s);
    pay->field(u"strPlac_Sifra"_s).setValue(paymentCode);

    // An unknown code: no name, and "Prihvati" names the field.
    struct Unknown {
        QString field, message;
    };
    std::vector<Unknown> unknown = {
        {u"IK"_s, refusal(u"Sifra indirektnog korisnika"_s)},
        {u"IzF"_s, refusal(u"Sifra izvora finansiranja"_s)},
        {u"PIF"_s, refusal(u"Podsifra izvora finansiranja"_s)},
        {u"Overava"_s, refusal(u"Overava"_s)},
        {u"Odobrava"_s, refusal(u"Odobrava"_s)},
    };
    // These two are line edits only in the standard edition; the loop asserts a line edit for
    // every entry, so they cannot be listed for the other one.
    if (!programBudget()) {
        unknown.push_back({u"FK"_s, refusal(u"Sifra funkcionalne klasifikacije"_s)});
        unknown.push_back({u"SP"_s, refusal(u"Sifra projekta"_s)});
    }
    for (const Unknown& u : unknown) {
        SCOPED_TRACE(u.field.toStdString());
        // The result is used without comparing it with the end, so each field in `unknown` must
        // also have an entry in `pairs`.
        const Pair& known = *std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.field == u.field; });
        ui::DbLineEdit* code = form->Frame61->edit(u.field);
        ASSERT_NE(code, nullptr);
        type(code, u"99999"_s);
        EXPECT_EQ(pay->field(known.nameField).asString(), QString());
        // The prompter has to exist, with its message announced, before the click, because the
        // message appears during the click. A new one per round keeps the count of prompts at one.
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->Frame61->BitBtn2->click();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        // The field is named first; a name that hangs on it (the project's
        // on its classification) may be named after it.
        const QString named = u.message.section(u"\r\n"_s, 0, 0);
        EXPECT_TRUE(p.prompts[0].text.startsWith(named + u"\r\n"_s)) << p.prompts[0].text.toStdString();
        EXPECT_TRUE(p.prompts[0].text.endsWith(u"\r\nOperacija otkazana."_s));
        // A refusal must neither post nor cancel the row, or the correct code could not be typed
        // back.
        EXPECT_EQ(pay->state(), db::Dataset::State::Edit);
        // Putting the known code back leaves exactly one wrong code for the next round, and shows
        // that the name returns.
        type(code, known.code);
        EXPECT_EQ(pay->field(known.nameField).asString(), known.name);
    }
    form->Frame61->BitBtn3->click();

    if (!programBudget())
        return;
    // A program another workstation adds: once its change reaches this
    // program, the program box offers it when it is opened.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, SifraGla, Naziv) values "
               "('Sifre programa', '0999', 999, 'Novi program')"_s);
    admin.commit();
    requests::EntryLookupBox* programs = form->Frame61->lookup(u"strProgram_Sifra"_s);
    ASSERT_NE(programs, nullptr);
    // A negative index means the value is not in the box. The row is already committed, so this
    // shows that the box still holds its earlier list.
    EXPECT_LT(programs->findData(u"0999"_s), 0);
    db::Dataset::tableChanged(podaci->budzet, u"sifrarnicistalni"_s);
    // Opening the box is what brings in the new row after the change was announced; it is closed
    // at once because only its contents matter.
    programs->showPopup();
    programs->hidePopup();
    EXPECT_GE(programs->findData(u"0999"_s), 0);
}

TEST_P(EntryFormNames, ThePersonUnderContractPageShowsTheNamesOfCodesJustAddedAndRefusesUnknownOnes)
{
    const QString municipality = addCode(u"MyOpstina"_s, u"Kragujevac"_s);
    // The status carries an account number of its own, which the page is later expected to take
    // into statusRacun.
    const QString status = addCode(u"Status"_s, u"Zaposleni kod drugog poslodavca"_s,
                                   [](db::Dataset& d) { d.field(u"Racun1"_s).setValue(u"840-11-22"_s); });
    const QString bank = addCode(u"banke"_s, u"Banka Intesa"_s);

    const QString title = u"Sifrarnik angazovanih lica po ugovoru"_s;
    codelists::TUniver1F f(*podaci, policy, title);
    codelists::WireUniver1(f);
    codelists::Univer1Setup s;
    s.page = u"4"_s;
    s.list = u"ZaposleniAutori"_s;
    s.filter = u"Status='autor'"_s;
    // Qt reports a focus widget only for the active window, and the checks after each refusal
    // depend on it.
    f.configure(s);
    f.show();
    QApplication::setActiveWindow(&f);
    // Every box the refusal checks has its caption in the refusal's colour.
    const QStringList required = codelists::RequiredPersonBoxes(title);
    // The fixed count keeps the loop below from passing on an empty or shortened list.
    ASSERT_EQ(required.size(), 10);
    for (const QString& name : required) {
        SCOPED_TRACE(name.toStdString());
        auto* caption = f.control<QLabel>(u"4"_s, u"Label_"_s + name);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), ui::requiredCaptionColour());
    }
    // The opposite case: a caption outside the required list must keep another colour, otherwise
    // the loop above would also pass if every caption were coloured.
    EXPECT_NE(f.control<QLabel>(u"4"_s, u"Label_Imeoca"_s)->palette().color(QPalette::WindowText),
              ui::requiredCaptionColour());
    f.list()->insert();
    // A new person shows its composed code in the third code box.
    EXPECT_FALSE(f.control<ui::DbLineEdit>(u"4"_s, u"SifraUk"_s)->text().isEmpty());
    const auto box = [&](const QString& name) {
        auto* b = f.control<ui::DbLineEdit>(u"4"_s, name);
        // ASSERT cannot be used in a lambda that returns a value, so a missing box is only
        // recorded here and the callers test the pointer themselves.
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    };
    // Besides the three codes, the other boxes are filled so that the save at the end can succeed.
    const std::pair<QString, QString> typed[] = {
        {u"Ime"_s, u"Ana"_s},
        {u"Prezime"_s, u"Anic"_s},
        {u"JMBG"_s, u"0101990710011"_s},
        {u"Tekuciracun"_s, u"840-1234567890123-45"_s},
        {u"SifraOpstine"_s, municipality},
        {u"SifraBanke"_s, bank},
        {u"SifraStatusPIO"_s, status},
    };
    for (const auto& [name, text] : typed)
        if (QLineEdit* b = box(name))
            type(b, text);
    // {code box, name box, the name}
    const std::tuple<QString, QString, QString> shown[] = {
        {u"SifraOpstine"_s, u"OpstinaNaziv"_s, u"Kragujevac"_s},
        {u"SifraBanke"_s, u"BankaNaziv"_s, u"Banka Intesa"_s},
        {u"SifraStatusPIO"_s, u"StatusNaziv"_s, u"Zaposleni kod drugog poslodavca"_s},
    };
    for (const auto& [code, name, text] : shown) {
        SCOPED_TRACE(name.toStdString());
        if (ui::DbLineEdit* b = box(name)) {
            EXPECT_EQ(b->text(), text);
        }
    }
    EXPECT_EQ(f.list()->field(u"statusRacun"_s).asString(), u"840-11-22"_s);
    // Unknown codes: the page refuses.
    for (const QString& code : {u"SifraOpstine"_s, u"SifraStatusPIO"_s}) {
        SCOPED_TRACE(code.toStdString());
        ui::DbLineEdit* b = box(code);
        ASSERT_NE(b, nullptr);
        const QString known = b->text();
        type(b, u"999"_s);
        // Moves the focus away from the box just typed in. Without this the focus check below
        // would pass even if the refusal never moved it.
        box(u"Ime"_s)->setFocus();
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(f.BitBtn3Click());
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"Neko od neophodnih polja (obojena ljubicasto) nije popunjeno."_s))
            << p.prompts[0].text.toStdString();
        // The code whose name stays empty has the focus.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), b);
        type(b, known);
    }
    // Every code known: the person is saved.
    {
        // Nothing is announced to this prompter, so the save is expected to go through without a
        // message.
        ui::ScriptedPrompter p;
        EXPECT_TRUE(f.BitBtn3Click());
        EXPECT_EQ(p.problems(), "");
    }
    // Counting by the code of the status added above finds only this test's person. Status was
    // never typed, so the count also shows that the saved row carries 'autor'.
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.zaposleni where Status='autor' and SifraStatusPIO="_s
                           + db::sql::text(status))
                  .toInt(),
              1);
}

TEST_P(EntryFormNames, TheEmployeePageShowsTheNamesOfItsMunicipalityAndBank)
{
    const QString municipality = addCode(u"MyOpstina"_s, u"Cacak"_s);
    const QString bank = addCode(u"banke"_s, u"Postanska stedionica"_s);
    codelists::TUniver1F f(*podaci, policy, u"Stalno zaposleni"_s);
    codelists::WireUniver1(f);
    codelists::Univer1Setup s;
    s.page = u"5"_s;
    s.list = u"ZaposleniStal"_s;
    s.filter = u"status='stalno zaposlen'"_s;
    f.configure(s);
    f.list()->insert();
    const auto box = [&](const QString& name) {
        auto* b = f.control<ui::DbLineEdit>(u"5"_s, name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    };
    // {code box, its code, name box, the name}
    const std::tuple<QString, QString, QString, QString> pairs[] = {
        {u"SifraOpstine"_s, municipality, u"NazivOpstine"_s, u"Cacak"_s},
        {u"SifraBanke"_s, bank, u"NazivBanke"_s, u"Postanska stedionica"_s},
    };
    for (const auto& [codeBox, code, nameBox, name] : pairs) {
        SCOPED_TRACE(nameBox.toStdString());
        ui::DbLineEdit* c = box(codeBox);
        ui::DbLineEdit* n = box(nameBox);
        ASSERT_TRUE(c && n);
        type(c, code);
        EXPECT_EQ(n->text(), name);
        // Replacing a known code with an unknown one must clear the name; the name of the previous
        // code may not stay beside the new one.
        type(c, u"999"_s);
        EXPECT_EQ(n->text(), QString());
    }
    // The new employee is given up, so no unfinished row remains in the dataset when the form goes
    // out of scope.
    f.list()->cancel();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EntryFormNames,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
