// Fields a newcomer misread, through the program's windows: a code-list row
// saved under another code than the one its page showed says so, in every
// list whose codes the program proposes; the
// closing view lists the employees by name when it is the first window of
// a session; the payment code of a public-sector account offers the payment
// codes in the picker opened from the constants.

#include "program_fixture.h"

#include "codelists/CodeLists.h"
#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbLineEdit.h"
#include "testutil/QtPrinters.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::LoggedInWorld;

class NewcomerFields : public LoggedInWorld {};

/// A partner begun in the register while another workstation saves the
/// code its page proposed: saved under the next code, which it says.
TEST_P(NewcomerFields, ARowSavedUnderAnotherCodeThanItsPageShowedSaysSo)
{
    auto* partners = choose<codelists::TUniver1F>(u"Sifr"_s, u"MenuItem197"_s);
    ASSERT_NE(partners, nullptr);
    partners->BitBtn1->click(); // "Novi"
    db::Dataset* list = partners->list();
    const qint64 proposed = list->field(u"SifraGla"_s).asInteger();
    const QString shown = list->field(u"Sifra"_s).asString();
    list->field(u"Naziv"_s).setValue(u"Papirnica d.o.o."_s);
    // Another workstation saves a partner under that very code meanwhile.
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values ('komitent', "_s + db::sql::text(shown) + u", "_s
      + QString::number(proposed) + u", 'Toneri d.o.o.')"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    p.expectMessage();
    partners->BitBtn3->click(); // "Prihvati"
    ASSERT_EQ(p.problems(), "");
    EXPECT_FALSE(partners->editing());
    const QString saved = yearText(u"select Sifra from zaposleni where Naziv='Papirnica d.o.o.'"_s);
    EXPECT_NE(saved, shown);
    EXPECT_EQ(p.prompts[0].text, u"Šifru koju je program predložio (osnovna šifra "_s + QString::number(proposed)
                                     + u") u međuvremenu je dobio drugi unos iste serije šifara; red je sačuvan pod "
                                       "šifrom ["_s
                                     + saved + u"]."_s);
    // A row saved under the code it showed says nothing.
    partners->BitBtn1->click();
    list->field(u"Naziv"_s).setValue(u"Knjižara d.o.o."_s);
    ui::ScriptedPrompter quiet;
    partners->BitBtn3->click();
    EXPECT_EQ(quiet.problems(), "");
}

/// Every list whose codes the program proposes says the code a row is saved
/// under when another row took the proposed one meanwhile: a public-sector
/// account saved from a picker in the series the persons share, or another
/// workstation's row of the list's own series.
TEST_P(NewcomerFields, EveryNumberedListSaysTheCodeARowIsSavedUnderWhenTheProposedOneWasTaken)
{
    struct Case {
        const char* list;
        std::function<void(db::Dataset&)> fill;
        bool sharedWithPayees; ///< the payees take the number; else another workstation's row of the list
    };
    const auto names = [](db::Dataset& d) {
        d.field(u"Ime"_s).setValue(u"Jovan"_s);
        d.field(u"Prezime"_s).setValue(u"Jovanovic"_s);
    };
    const Case cases[] = {
        {"ZaposleniAutori", names, true},
        {"Stipendisti", names, true},
        {"NaknadeKategorije",
         [](db::Dataset& d) {
             d.field(u"Naziv"_s).setValue(u"Dnevnice"_s);
             d.field(u"Kategorija"_s).setValue(u"dnevnice"_s);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        db::Dataset* list = podaci->dataset(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        podaci->RefreshIfChanged(*list);
        list->append();
        const qint64 proposed = list->field(u"SifraGla"_s).asInteger();
        c.fill(*list);
        if (c.sharedWithPayees) {
            db::Dataset& payees = codelists::OpenCodeList(*podaci, u"MyPrimaoci"_s);
            payees.append();
            payees.field(u"Naziv"_s).setValue(u"Republicki fond PIO"_s);
            payees.post();
            ASSERT_EQ(payees.field(u"SifraGla"_s).asInteger(), proposed) << "the payee took the proposed number";
        } else {
            y(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values ("_s
              + db::sql::text(list->field(u"Status"_s).asString()) + u", "_s
              + db::sql::text(list->field(u"Sifra"_s).asString()) + u", "_s + QString::number(proposed) + u", "_s
              + db::sql::text(list->field(u"SifraSuf"_s).asString()) + u", 'Drugi unos')"_s);
            admin.commit();
        }
        ui::ScriptedPrompter p;
        p.expectMessage();
        list->post();
        ASSERT_EQ(p.problems(), "");
        const QString saved = list->field(u"Sifra"_s).asString();
        EXPECT_NE(list->field(u"SifraGla"_s).asInteger(), proposed);
        EXPECT_TRUE(p.prompts[0].text.endsWith(u"sačuvan pod šifrom ["_s + saved + u"]."_s))
            << p.prompts[0].text.toStdString();
        EXPECT_EQ(yearText(u"select count(*) from zaposleni where Sifra="_s + db::sql::text(saved)), u"1"_s)
            << "the code said names the row";
    }
}

/// The business trip's closing, the first window of the session: its upper
/// list shows the employees by code and name.
TEST_P(NewcomerFields, TheClosingViewOpenedFirstListsTheEmployeesByName)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, JMBG) values ('stalno zaposlen', '0001', 1, "
      "'Marko', 'Markovic', '0101985710012')"_s);
    admin.commit();
    window->SwitchModule(nullptr, window->menu(u"Put"_s));
    session.CompensationKind = u"put"_s;
    auto* form = choose<payroll::TZaradeF>(u"Put"_s, u"Zatvaranjeakontacija21"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(shownColumns(form->DBGrid1).join(u" | "_s).toStdString(), "Šifra | Ime | Prezime");
}

/// "Popis racuna iz javnog sektora" opened from the constants' "..." beside
/// the tax's account: its "Šifra plaćanja" offers the payment codes.
TEST_P(NewcomerFields, ThePaymentCodeOfAPublicSectorAccountOffersTheCodesInThePicker)
{
    y(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Sifre placanja', '254', 'Porezi'), "
      "('Sifre placanja', '253', 'Doprinosi')"_s);
    admin.commit();
    session.CompensationKind = u"put"_s;
    auto* rates = choose<codelists::TKonstanteF>(u"Put"_s, u"Konstantepotrebnezanaknadetroskova1"_s);
    ASSERT_NE(rates, nullptr);
    QPushButton* button = rates->pickerButton(u"Racun1"_s);
    ASSERT_NE(button, nullptr);
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->BitBtn1->click(); // "Novi": a public-sector account is being entered
        auto* code = picker->findChild<QComboBox*>(u"cxDBLookupComboBox1"_s);
        ASSERT_NE(code, nullptr);
        for (int i = 0; i < code->count(); ++i)
            offered << code->itemData(i).toString();
        picker->BitBtn5->click(); // "Odustani"
        picker->reject();
    });
    ui::ScriptedPrompter p;
    p.expectModalRun();
    button->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(offered.contains(u"254"_s)) << offered.join(u',').toStdString();
    EXPECT_TRUE(offered.contains(u"253"_s)) << offered.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, NewcomerFields,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
