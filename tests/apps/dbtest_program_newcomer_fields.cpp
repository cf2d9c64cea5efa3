// Fields a newcomer misread, through the program's windows: a code-list row
// saved under another code than the one its page showed says so; the
// closing view lists the employees by name when it is the first window of
// a session; the payment code of a public-sector account offers the payment
// codes in the picker opened from the constants.

#include "program_fixture.h"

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
                                     + u") u međuvremenu je dobio drugi unos istog šifarnika; red je sačuvan pod "
                                       "šifrom ["_s
                                     + saved + u"]."_s);
    // A row saved under the code it showed says nothing.
    partners->BitBtn1->click();
    list->field(u"Naziv"_s).setValue(u"Knjižara d.o.o."_s);
    ui::ScriptedPrompter quiet;
    partners->BitBtn3->click();
    EXPECT_EQ(quiet.problems(), "");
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
