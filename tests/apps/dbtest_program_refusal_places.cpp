// The refusals a newcomer meets on the first week's way for want of a
// setting, in each edition from an empty server, each followed where it
// sends the user: the firm card names every required field left empty and
// shows the first; an indirect user wants its direct user; a person under
// contract wants its PIO status's account; an employee's advance wants the
// employee's municipality, which the trip's closing pays its tax to. Each way named is taken through the menus and
// each label named found in the window it opens.

#include "main_road.h"
#include "refusal_places.h"

#include "compensations/AdvancePage.h"
#include "compensations/AdvanceWindows.h"

#include <QMdiSubWindow>
#include <QScrollArea>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

class RefusalPlaces : public SecondDayRoad {
protected:
    /// The firm's data accepted first without its municipality: the refusal
    /// (kept in `refusal`), what it names found on the page and the first
    /// field it means in sight with the focus; then the municipality picked
    /// and the firm saved.
    void enterFirmRefusedFirst(ui::ScriptedPrompter& p, shell::TGlavnaF& window, QString& refusal)
    {
        p.expectModalRun(); // the firm administration
        p.expectModalRun(); // "Popis direktnih korisnika"
        p.expectMessage();  // the refusal
        p.expectModalRun(); // "Popis opstina"
        whenModal<admin::TFirIGodF>([&p, &refusal](admin::TFirIGodF& form) {
            form.PageControl1->setCurrentIndex(1);
            whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
                addCodeListRow(list, {{u"SifraGla"_s, kDirectUser}, {u"Naziv"_s, kFirmName}});
                QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
            });
            QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
            for (const auto& [field, text] : {std::pair{u"MaticniBroj"_s, u"08012345"_s},
                                              std::pair{u"RegBroj"_s, u"12345678"_s},
                                              std::pair{u"SifraDelatnosti"_s, u"8621"_s},
                                              std::pair{u"ZiroRacun"_s, u"840-0000001234567-89"_s},
                                              std::pair{u"PIB"_s, u"101234567"_s}})
                type(form, field, text);
            // The page scrolled to its end, where the user typed last.
            ui::DbLineEdit* municipality = form.editOf(u"SifraOpstine"_s);
            if (auto* scroll = form.findChild<QScrollArea*>(u"TabSheet2Scroll"_s))
                scroll->ensureWidgetVisible(form.editOf(u"PIB"_s));
            QTest::mouseClick(form.BitBtn8, Qt::LeftButton); // "Prihvati"
            refusal = p.prompts.back().text;
            EXPECT_TRUE(inSight(municipality, &form)) << "the field the refusal means is out of sight";
            EXPECT_EQ(form.focusWidget(), municipality);
            const std::vector<refusaltest::NamedPlace> named = refusaltest::placesIn(refusal);
            ASSERT_EQ(named.size(), 1u) << refusal.toStdString();
            EXPECT_EQ(named[0].labels, QStringList{u"Opština"_s}) << "the municipality and its name are one field";
            EXPECT_EQ(refusaltest::missingLabels(form, named[0].labels), QStringList());
            pickFirmsMunicipalityAdded(form);
            QTest::mouseClick(form.BitBtn8, Qt::LeftButton);
            EXPECT_FALSE(form.acceptCaptionsRed()) << "the firm was not saved";
            QTest::mouseClick(form.BitBtn6, Qt::LeftButton); // "Povratak"
        });
        run(window, u"Administracijadirektnihkorisnikaiposlovnihgodina1"_s);
        ASSERT_EQ(p.problems(), "");
    }

    /// "Novi Sad" added in the municipalities' list opened beside
    /// "Opština:" of the firm page, and taken.
    static void pickFirmsMunicipalityAdded(admin::TFirIGodF& form)
    {
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
            addCodeListRow(list, {{u"SifraGla"_s, u"223"_s}, {u"Naziv"_s, u"Novi Sad"_s}});
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(form.editOf(u"Naziv opstine"_s)->text(), u"Novi Sad"_s);
    }

    /// "Novi" of the indirect users while no direct user is chosen: the
    /// refusal.
    static QString indirectUserWithoutDirectUser(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"MenuItem187"_s);
        auto* list = activeChild<codelists::TUniver2F>(window);
        EXPECT_NE(list, nullptr) << p.problems();
        if (!list)
            return {};
        p.expectMessage();
        QTest::mouseClick(list->BitBtn1, Qt::LeftButton); // "Novi"
        closeChild(list);
        return p.prompts.back().text;
    }

    /// A person under contract whose PIO status the user adds without the
    /// status's account: the person's "Prihvati" refused, then given up.
    static QString personWithStatusWithoutAccount(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        auto* persons = beginContractPerson(p, window);
        if (!persons)
            return {};
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& statuses) {
            addCodeListRow(statuses, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, u"Zaposleni"_s}});
            QTest::mouseClick(statuses.BitBtn8, Qt::LeftButton);
        });
        clickShown(*persons, u"buttonStatus"_s);
        p.expectMessage();
        QTest::mouseClick(persons->BitBtn3, Qt::LeftButton); // "Prihvati"
        const QString refusal = p.prompts.back().text;
        EXPECT_TRUE(persons->editing()) << "the person was saved";
        QTest::mouseClick(persons->BitBtn5, Qt::LeftButton); // "Odustani"
        closeChild(persons);
        return refusal;
    }

    /// The business trip's employee entered with the firm's municipality
    /// (which the municipalities' list then refuses to delete) and one kept
    /// from earlier data without any; "Troškovi" of a new advance of the
    /// latter: the refusal, the advance given up.
    QString advanceOfEmployeeWithoutMunicipality(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        p.expectModalRun();
        whenModal<shell::TIzborComboF>([](shell::TIzborComboF& d) {
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(u"Naknada troskova sluzbenog putovanja"_s));
            d.BitBtn1->click();
        });
        window.clickButton(u"BitBtn8"_s);
        auto* employees = beginTripEmployee(p, window);
        if (!employees)
            return {};
        QTest::mouseClick(employees->BitBtn3, Qt::LeftButton);
        EXPECT_FALSE(employees->editing()) << p.problems();
        closeChild(employees);

        // The municipality cannot be cleared nor deleted while an employee
        // names it; an employee kept from the earlier program's data, which
        // never asked for one, has none.
        admin.exec(u"insert into Kor1God"_s + QString::number(apptest::firstYear())
                   + u".zaposleni (Status, Sifra, SifraGla, Ime, Prezime, JMBG, TekuciRacun, SifraBanke) values "
                     "('stalno zaposlen', '0002', 2, 'Petar', 'Perić', '0202980710015', '160-0000000000333-22', "
                     "'160')"_s);
        run(window, u"MenuItem199"_s); // "Popis opstina": the firm's municipality stays
        auto* municipalities = activeChild<codelists::TUniver1F>(window);
        EXPECT_NE(municipalities, nullptr) << p.problems();
        if (!municipalities)
            return {};
        EXPECT_TRUE(municipalities->list()->locate(u"Naziv"_s, u"Novi Sad"_s));
        p.expectMessage(ui::Button::Yes); // delete it?
        p.expectMessage();                // refused: Marko lives there
        QTest::mouseClick(municipalities->BitBtn4, Qt::LeftButton);
        closeChild(municipalities);
        EXPECT_EQ(p.problems(), "");

        run(window, u"Obracunakontacijetroskovasluzbenogputa2"_s);
        auto* form = activeChild<contracts::TUnosAutoriF>(window);
        EXPECT_NE(form, nullptr) << p.problems();
        if (!form)
            return {};
        compensations::TFrame11& page = *compensations::AdvanceModeOf(*form)->frame();
        form->goreS()->refresh();
        EXPECT_TRUE(form->goreS()->locate(u"Prezime"_s, u"Perić"_s));
        form->buttonNovi->click();
        p.expectMessage();
        page.BitBtn2->click(); // "Troškovi"
        const QString refusal = p.prompts.back().text;
        page.lineCancel->click();
        closeChild(form);
        return refusal;
    }
};

TEST_P(RefusalPlaces, EachRefusalOfAMissingSettingIsFollowedToWhereTheValueIsEntered)
{
    ui::ScriptedPrompter p;
    beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QString firm, indirect, person, advance;
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        window.resize(1366, 768);
        window.show();
        indirect = indirectUserWithoutDirectUser(p, window);
        refusaltest::followRefusal(window, indirect);
        enterFirmRefusedFirst(p, window, firm);
        if (::testing::Test::HasFatalFailure())
            return 0;
        person = personWithStatusWithoutAccount(p, window);
        refusaltest::followRefusal(window, person);
        advance = advanceOfEmployeeWithoutMunicipality(p, window);
        refusaltest::followRefusal(window, advance);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(firm.startsWith(u"Neko od neophodnih polja"_s)) << firm.toStdString();
    // Where each refusal sends the user, its window last.
    const auto lastSteps = [](const QString& refusal) {
        QStringList steps;
        for (const refusaltest::NamedPlace& place : refusaltest::placesIn(refusal))
            if (!place.path.isEmpty())
                steps << place.path.back() + u": "_s + place.labels.join(u", "_s);
        return steps;
    };
    EXPECT_EQ(lastSteps(indirect), QStringList{u"Popis direktnih korisnika: "_s}) << indirect.toStdString();
    EXPECT_EQ(lastSteps(person), QStringList{u"Status osiguranika na PIO: Osnovni račun"_s}) << person.toStdString();
    EXPECT_TRUE(person.contains(u"[001 Zaposleni]"_s)) << person.toStdString();
    // The advance names the trip's settings and the employee's municipality
    // at once.
    EXPECT_EQ(lastSteps(advance),
              (QStringList{u"Popis kategorija naknada troskova: Konto, Konto, Konto"_s,
                           u"Konstante potrebne za naknade troskova: Stopa poreza na dohodak, Porez i dopr.(Racun), "
                           "Konto '4' (zahtevi Služ. put), '0' dnevnica, '1/2' dnevnice, '1' dnevnica"_s,
                           u"Popis stalno zaposlenih: Opština"_s}))
        << advance.toStdString();
    EXPECT_TRUE(advance.contains(u"[0002 Petar Perić]"_s)) << advance.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RefusalPlaces,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
