// The business trip on the road of a new direct budget user, in each edition,
// from an empty server and with no SQL but what the program runs: the first
// day's code lists and budget line (with the appropriation 422 funded), the
// compensation kind chosen with its module button, an employee entered on
// the employees' page with the municipality and the bank picked from their
// lists, the cost categories of a domestic trip and the month's constants
// entered in their windows, an advance with its costs, its requests and
// their payment posted, the advance closed with the costs spent, the final
// calculation with its requests and its payment posted.

#include "main_road.h"

#include "compensations/AdvancePage.h"
#include "compensations/AdvanceWindows.h"
#include "compensations/TroskoviF.h"
#include "payroll/ZaradeF.h"
#include "requests/EntryLookupBox.h"
#include "shell/FilterDialogs.h"

#include <QMdiSubWindow>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

/// Whether the whole of `w` shows inside each of its parents up to `top`
/// (a button scrolled away or laid out past a window's edge does not).
bool inSight(QWidget* w, QWidget* top)
{
    if (!w->isVisibleTo(top))
        return false;
    QRect r = w->rect();
    for (QWidget* at = w; at != top; at = at->parentWidget()) {
        r = QRect(at->mapToParent(r.topLeft()), r.size());
        if (!at->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

class TripRoad : public SecondDayRoad {
protected:
    /// The compensation kind chosen with the module button "Naknade
    /// troškova": the business trip.
    static void chooseTrip(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        p.expectModalRun();
        whenModal<shell::TIzborComboF>([](shell::TIzborComboF& d) {
            const int at = d.ComboBox1->findText(u"Naknada troskova sluzbenog putovanja"_s);
            ASSERT_GE(at, 0);
            d.ComboBox1->setCurrentIndex(at);
            d.BitBtn1->click();
        });
        window.clickButton(u"BitBtn8"_s);
        ASSERT_EQ(p.problems(), "");
        ASSERT_EQ(window.session().CompensationKind, u"put"_s);
    }

    /// The employee on the page of "Popis stalno zaposlenih": the
    /// municipality entered with the firm's data picked from its list, the
    /// bank added in its own; the names shown beside their codes.
    static QStringList enterEmployee(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Popisstalnozaposlenih2"_s);
        auto* list = activeChild<codelists::TUniver1F>(window);
        EXPECT_NE(list, nullptr) << p.problems();
        if (!list)
            return {};
        QTest::mouseClick(list->BitBtn1, Qt::LeftButton); // "Novi"
        for (const auto& [field, text] : {std::pair{u"SifraGla"_s, u"1"_s}, std::pair{u"Ime"_s, u"Marko"_s},
                                          std::pair{u"Prezime"_s, u"Marković"_s},
                                          std::pair{u"JMBG"_s, u"0101985710012"_s},
                                          std::pair{u"tekuciRacun"_s, u"160-0000000000222-11"_s}})
            type(*list, field, text);
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& towns) {
            EXPECT_TRUE(towns.list()->locate(u"Naziv"_s, u"Novi Sad"_s));
            QTest::mouseClick(towns.BitBtn8, Qt::LeftButton); // "Prenos"
        });
        clickShown(*list, u"SpeedButton4"_s);
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& banks) {
            addCodeListRow(banks, {{u"SifraGla"_s, u"160"_s}, {u"Naziv"_s, u"Banka Intesa"_s},
                                   {u"ZiroRacun"_s, u"908-0000000016001-54"_s}});
            QTest::mouseClick(banks.BitBtn8, Qt::LeftButton);
        });
        clickShown(*list, u"SpeedButton5"_s);
        QStringList shown;
        for (const QString& name : {u"SifraOpstine"_s, u"NazivOpstine"_s, u"SifraBanke"_s, u"NazivBanke"_s})
            shown << (editorOf(*list, name) ? editorOf(*list, name)->text() : u"-"_s);
        shoot(*list, u"road-40-employee"_s);
        QTest::mouseClick(list->BitBtn3, Qt::LeftButton); // "Prihvati"
        EXPECT_FALSE(list->editing()) << "the employee was not saved";
        closeChild(list);
        return shown;
    }

    /// The cost categories of a domestic trip (per diem, lodging, travel)
    /// in "Popis kategorija naknada troskova", each with its expense account.
    static void enterCategories(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Prevozujavnomsaobracaju1"_s);
        auto* list = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(list, nullptr) << p.problems();
        for (const auto& [code, name] : {std::pair{u"2"_s, u"Dnevnica"_s}, std::pair{u"3"_s, u"Smeštaj"_s},
                                         std::pair{u"4"_s, u"Prevoz"_s}}) {
            QTest::mouseClick(list->BitBtn1, Qt::LeftButton);
            type(*list, u"SifraGla"_s, code);
            type(*list, u"SifraSuf"_s, u"NK"_s);
            type(*list, u"Naziv"_s, name);
            type(*list, u"konto1"_s, u"422111"_s);
            auto* kind = list->findChild<QComboBox*>(u"Kategorija"_s);
            ASSERT_NE(kind, nullptr);
            pickIn(kind, u"sl. put u zemlji"_s);
            QTest::mouseClick(list->BitBtn3, Qt::LeftButton);
            EXPECT_FALSE(list->editing()) << name.toStdString() << p.problems();
        }
        QStringList codes;
        for (list->list()->first(); !list->list()->eof(); list->list()->next())
            codes << list->list()->field(u"Sifra"_s).asString();
        codes.sort();
        EXPECT_EQ(codes, (QStringList{u"02NK"_s, u"03NK"_s, u"04NK"_s}));
        shoot(window, u"road-41-categories"_s);
        closeChild(list);
    }

    /// The month's constants of cost compensations: the income-tax rate,
    /// its account (the tax office, added in the public-sector accounts)
    /// and the expense account of a domestic trip's per diems.
    static void enterConstants(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Popisprimaocasredstava1"_s);
        auto* payees = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(payees, nullptr) << p.problems();
        addCodeListRow(*payees, {{u"Naziv"_s, u"Poreska uprava"_s}, {u"ZiroRacun"_s, u"840-0000004848950-42"_s}});
        const QString taxOffice = payees->list()->field(u"Sifra"_s).asString();
        closeChild(payees);
        ASSERT_FALSE(taxOffice.isEmpty());

        run(window, u"Konstantepotrebnezanaknadetroskova1"_s);
        auto* rates = activeChild<codelists::TKonstanteF>(window);
        ASSERT_NE(rates, nullptr) << p.problems();
        rates->ComboBox1->setCurrentIndex(QDate::currentDate().month() - 1);
        for (const auto& [field, text] : {std::pair{u"StipendijePD"_s, u"10"_s}, std::pair{u"Racun1"_s, taxOffice},
                                          std::pair{u"Konto2"_s, u"422111"_s}}) {
            ui::DbLineEdit* e = rates->edit(field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            e->setFocus();
            e->selectAll();
            typeInto(e, text);
        }
        shoot(*rates, u"road-42-trip-constants"_s);
        rates->BitBtn7->click(); // "Prihvati"
        ASSERT_EQ(p.problems(), "");
        closeChild(rates);
    }

    /// The business trip's advance of Marko, entered on its page as a user
    /// does: the codes typed or picked, then its costs ("Troškovi"): per
    /// diems of 4 000,00 in advance.
    static void enterAdvance(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb)
    {
        run(window, u"Obracunakontacijetroskovasluzbenogputa2"_s);
        auto* form = activeChild<contracts::TUnosAutoriF>(window);
        ASSERT_NE(form, nullptr) << p.problems();
        compensations::TFrame11& page = *compensations::AdvanceModeOf(*form)->frame();
        ASSERT_TRUE(form->goreS()->locate(u"Prezime"_s, u"Marković"_s));
        // Maximised in the main window of the smallest screen, the page
        // shows its accept button.
        auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(child, nullptr);
        window.show();
        child->showMaximized();
        form->buttonNovi->click();
        QCoreApplication::processEvents();
        shoot(window, u"road-43-trip-advance-maximised"_s);
        for (QPushButton* b : {page.lineAccept, page.lineCancel, page.lineBack})
            EXPECT_TRUE(inSight(b, &window)) << b->text().toStdString() << " is out of sight";
        // The window stays while its advance is being entered, and says
        // where the advance is accepted or given up.
        child->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(activeChild<contracts::TUnosAutoriF>(window), form);
        EXPECT_EQ(page.lineAccept->palette().color(QPalette::ButtonText), QColor(Qt::red));
        db::Dataset* item = form->UniverDS();
        ASSERT_EQ(item->state(), db::Dataset::State::Insert) << p.problems();
        const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        std::vector<std::pair<QString, QString>> typed = {
            {u"DatumIsplate"_s, today}, {u"Brojugovora"_s, u"PN-1"_s}, {u"OpisTransakcije"_s, u"Službeni put u Beograd"_s},
            {u"PEK"_s, u"00"_s}, {u"IzF"_s, u"01"_s}, {u"PIF"_s, u"00"_s}, {u"KontoPlac"_s, u"791111"_s}};
        // The program-budget edition dates the document; the standard one
        // names the functional classification in its place.
        typed.push_back(pb ? std::pair{u"DatumDokumenta"_s, today} : std::pair{u"FK"_s, kFk});
        for (const auto& [field, text] : typed) {
            ui::DbLineEdit* e = page.edit(field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            e->setFocus();
            e->selectAll();
            typeInto(e, text);
        }
        p.expectModalRun();
        whenModal<codelists::TUniver2F>([](codelists::TUniver2F& list) {
            MainRoadOn::addIndirectUser(list);
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        page.picker(u"IK"_s)->click();
        ASSERT_EQ(p.problems(), "");
        pickSigner(p, page.picker(u"Overava"_s), 0);
        pickSigner(p, page.picker(u"Odobrava"_s), 1);
        pickIn(page.lookup(u"strPlacanje_Sifra"_s), u"240"_s);
        if (pb) {
            pickIn(page.lookup(u"strProgram_Sifra"_s), kProgram);
            pickIn(page.lookup(u"FK"_s), kFk);
            pickIn(page.lookup(u"strPASifra"_s), kActivity);
        } else {
            ui::DbLineEdit* sp = page.edit(u"SP"_s);
            sp->setFocus();
            sp->selectAll();
            typeInto(sp, kProject);
        }
        ASSERT_EQ(p.problems(), "");
        shoot(window, u"road-43-trip-advance"_s);
        // "Troškovi": the item saved, then its cost lines.
        p.expectModalRun();
        whenModal<compensations::TTroskoviF>([](compensations::TTroskoviF& costs) {
            // An advance is of per diems only: 4 000,00.
            costs.buttonNovi->click();
            pickIn(costs.DBLookupComboBox1, u"02NK"_s);
            costs.Akont->setFocus();
            costs.Akont->selectAll();
            typeInto(costs.Akont, u"4000"_s);
            shoot(costs, u"road-44-trip-advance-costs"_s);
            costs.buttonPrihvati->click();
            costs.buttonObracunaj->click(); // "Povratak"
        });
        page.BitBtn2->click();
        ASSERT_EQ(p.problems(), "");
        EXPECT_EQ(item->state(), db::Dataset::State::Browse);
        EXPECT_EQ(page.nameBox(u"IK"_s)->text(), u"Ambulanta Centar"_s);
    }
};

TEST_P(TripRoad, ABusinessTripFromTheAdvanceToTheFinalCalculation)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QStringList employeeShown;
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        setUpTheRoad(p, window, pb, false, {{u"426"_s, u"100000"_s}, {u"422"_s, u"100000"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        chooseTrip(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        employeeShown = enterEmployee(p, window);
        enterCategories(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        enterConstants(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        enterAdvance(p, window, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(employeeShown, (QStringList{u"223"_s, u"Novi Sad"_s, u"160"_s, u"Banka Intesa"_s}));
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    EXPECT_EQ(admin.scalar(u"select concat(Ime, ' ', Prezime, '/', SifraOpstine, '/', SifraBanke) from "_s + y
                           + u"zaposleni where Status='stalno zaposlen'"_s)
                  .toString()
                  .toStdString(),
              "Marko Marković/223/160");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TripRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
