// The business trip on the road of a new direct budget user, in each edition,
// from an empty server and with no SQL but what the program runs: the first
// day's code lists and budget line (with the appropriation 422 funded), the
// compensation kind chosen with its module button, an employee entered on
// the employees' page with the municipality and the bank picked from their
// lists, the cost categories of a domestic trip and the month's constants
// entered in their windows, an advance with its costs (its window maximised
// on the smallest screen, its buttons in sight), its requests and their
// payment posted, the advance closed with the costs spent, the final
// calculation with its requests and its payment posted.

#include "main_road.h"
#include "refusal_places.h"

#include "compensations/AdvancePage.h"
#include "compensations/AdvanceWindows.h"
#include "compensations/ClosingDocumentRules.h"
#include "compensations/TroskoviF.h"
#include "payroll/ZaradeF.h"
#include "requests/entry/EntryLookupBox.h"
#include "shell/FilterDialogs.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTableView>
#include <QMdiSubWindow>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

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

    /// The advance's window opened before any employee is entered, as a
    /// newcomer goes: "Novi" refuses, saying where employees are entered
    /// (the text kept in `refused`); the window stays open.
    static contracts::TUnosAutoriF* advanceWithoutEmployee(ui::ScriptedPrompter& p, shell::TGlavnaF& window,
                                                          QString& refused)
    {
        run(window, u"Obracunakontacijetroskovasluzbenogputa2"_s);
        auto* form = activeChild<contracts::TUnosAutoriF>(window);
        EXPECT_NE(form, nullptr) << p.problems();
        if (!form)
            return nullptr;
        p.expectMessage();
        form->buttonNovi->click();
        EXPECT_FALSE(p.prompts.empty());
        if (!p.prompts.empty())
            refused = p.prompts.back().text;
        EXPECT_EQ(form->UniverDS()->state(), db::Dataset::State::Browse);
        return form;
    }

    /// What the grid of `form`'s employees lists, a row a line.
    static QStringList listedEmployees(contracts::TUnosAutoriF& form)
    {
        QStringList rows;
        QAbstractItemModel* m = form.dbGrid1->model();
        for (int r = 0; m && r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            rows << cells.join(u' ');
        }
        return rows;
    }

    /// The employee on the page of "Popis stalno zaposlenih": the
    /// municipality entered with the firm's data picked from its list, the
    /// bank added in its own; the names shown beside their codes.
    static QStringList enterEmployee(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        auto* list = beginTripEmployee(p, window);
        if (!list)
            return {};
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
    /// in "Popis kategorija naknada troskova": the year starts with them,
    /// named and of their kind; each gets its expense account and the
    /// amount of a unit free of tax, the row chosen in the list and changed
    /// with "Izmeni".
    static void enterCategories(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Prevozujavnomsaobracaju1"_s);
        auto* list = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(list, nullptr) << p.problems();
        QStringList codes;
        for (list->list()->first(); !list->list()->eof(); list->list()->next())
            codes << list->list()->field(u"Sifra"_s).asString() + u' ' + list->list()->field(u"kategorija"_s).asString();
        codes.sort();
        EXPECT_EQ(codes.join(u'|').toStdString(),
                  "02NK sl. put u zemlji|03NK sl. put u zemlji|04NK sl. put u zemlji|05NK privatni automobil|"
                  "06NK devizne dnevnice|07NK devizne dnevnice|08NK devizne dnevnice");
        // The part of a day's amount free of tax: the per diem's 2 500,00,
        // the lodging's whole bill.
        for (const auto& [code, free] : {std::pair{u"02NK"_s, u"2500"_s}, std::pair{u"03NK"_s, u"100000"_s},
                                         std::pair{u"04NK"_s, u"100000"_s}}) {
            SCOPED_TRACE(code.toStdString());
            QAbstractItemModel* rows = list->DBGrid1->model();
            int at = -1;
            for (int r = 0; r < rows->rowCount(); ++r)
                for (int c = 0; c < rows->columnCount(); ++c)
                    if (rows->index(r, c).data().toString() == code)
                        at = r;
            ASSERT_GE(at, 0);
            list->DBGrid1->setCurrentIndex(rows->index(at, 0)); // the row clicked
            ASSERT_EQ(list->list()->field(u"Sifra"_s).asString(), code);
            QTest::mouseClick(list->BitBtn2, Qt::LeftButton); // "Izmeni"
            // What the tax switch means, beside it.
            auto* hint = list->findChild<QLabel*>(u"LabelPorezHint"_s);
            ASSERT_NE(hint, nullptr);
            EXPECT_TRUE(hint->isVisibleTo(list));
            EXPECT_TRUE(hint->text().contains(u"iznad neoporezivog iznosa"_s)) << hint->text().toStdString();
            type(*list, u"konto1"_s, u"422111"_s);
            type(*list, u"M1"_s, free);
            QTest::mouseClick(list->BitBtn3, Qt::LeftButton);
            EXPECT_FALSE(list->editing()) << p.problems();
        }
        shoot(window, u"road-41-categories"_s);
        closeChild(list);
    }

    /// The month's constants of cost compensations: the income-tax rate,
    /// its account (the tax office, added in the public-sector accounts),
    /// the expense account of a domestic trip's per diems and the hours a
    /// trip's last day needs for half a per diem or a whole one.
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
        for (const auto& [field, text] :
             {std::pair{u"StipendijePD"_s, u"10"_s}, std::pair{u"Racun1"_s, taxOffice},
              std::pair{u"Konto2"_s, u"422111"_s}, std::pair{u"Konto3"_s, u"d<8"_s},
              std::pair{u"konto7"_s, u"8<=d<12"_s}, std::pair{u"konto8"_s, u"d>=12"_s}}) {
            ui::DbLineEdit* e = rates->edit(field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            reach(e);
            e->setFocus();
            e->selectAll();
            typeInto(e, text);
        }
        shoot(*rates, u"road-42-trip-constants"_s);
        rates->BitBtn7->click(); // "Prihvati"
        ASSERT_EQ(p.problems(), "");
        // Saved, and said so beside the buttons.
        EXPECT_TRUE(rates->LabelSaved->isVisibleTo(rates)) << "nothing says the constants were saved";
        EXPECT_FALSE(rates->BitBtn7->isEnabled());
        shoot(*rates, u"road-42-trip-constants-saved"_s);
        // The names beside the codes, once accepted.
        for (const auto& [field, name] : {std::pair{u"Racun1"_s, u"Poreska uprava"_s},
                                          std::pair{u"Konto2"_s, u"Troškovi dnevnica za službeni put u zemlji"_s}}) {
            QLabel* shown = rates->lookupLabel(field);
            ASSERT_NE(shown, nullptr) << field.toStdString();
            EXPECT_EQ(shown->text(), name);
        }
        closeChild(rates);
    }

    /// The business trip's advance of Marko, entered on its page as a user
    /// does: the codes typed or picked, then its costs ("Troškovi"): per
    /// diems of 4 000,00 in advance.
    /// A newcomer tries the advance's costs before the trip's settings are
    /// complete: "Troškovi" refuses, naming each missing setting at once
    /// (the text kept in `refused`); `completeSettings` enters them in
    /// their windows, and the advance, still open, goes on.
    static void enterAdvance(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb,
                             const std::function<void()>& completeSettings = {}, QString* refused = nullptr,
                             QString* proposedPayment = nullptr)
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
        for (QPushButton* b : {page.lineAccept, page.lineCancel, page.lineBack, page.BitBtn2})
            EXPECT_TRUE(inSight(b, &window)) << b->text().toStdString() << " is out of sight";
        EXPECT_FALSE(page.edit(u"Brojugovora"_s)->placeholderText().isEmpty()) << "what the document's code is";
        // Insert and closing the window wait for the advance being entered,
        // which the buttons in sight accept or give up.
        p.expectMessage();
        form->InsGlavaExecute();
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_TRUE(p.prompts.back().text.startsWith(u"Stavka dokumenta je trenutno u edit modu"_s))
            << p.prompts.back().text.toStdString();
        child->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(activeChild<contracts::TUnosAutoriF>(window), form);
        EXPECT_EQ(page.lineAccept->palette().color(QPalette::ButtonText), QColor(Qt::red));
        db::Dataset* item = form->UniverDS();
        ASSERT_EQ(item->state(), db::Dataset::State::Insert) << p.problems();
        const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        // The payment account says what it wants and is proposed from the
        // source; the newcomer types the advance's own account over it, which
        // the refusal below names.
        EXPECT_FALSE(page.edit(u"KontoPlac"_s)->placeholderText().isEmpty());
        // The sub-codes "00" are proposed, as an invoice payment's are.
        EXPECT_EQ(item->field(u"PEK"_s).asString() + u'/' + item->field(u"PIF"_s).asString(), u"00/00"_s);
        std::vector<std::pair<QString, QString>> typed = {
            {u"DatumIsplate"_s, today}, {u"Brojugovora"_s, u"PN-1"_s}, {u"OpisTransakcije"_s, u"Službeni put u Beograd"_s},
            {u"IzF"_s, u"01"_s}, {u"PIF"_s, u"00"_s},
            // The trip's dates, as the travel order gives them.
            {u"datumOdl"_s, QDate::currentDate().addDays(-2).toString(u"dd.MM.yyyy"_s) + u" 07:00"_s},
            {u"datumDol"_s, today + u" 19:00"_s},
            // ... and its places, which the closing shows again.
            {u"MestoOdl"_s, u"Novi Sad"_s}, {u"MestoDol"_s, u"Beograd"_s}};
        // The program-budget edition dates the document; the standard one
        // names the functional classification in its place.
        typed.push_back(pb ? std::pair{u"DatumDokumenta"_s, today} : std::pair{u"FK"_s, kFk});
        for (const auto& [field, text] : typed) {
            ui::DbLineEdit* e = page.edit(field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            reach(e);
            e->setFocus();
            e->selectAll();
            typeInto(e, text);
        }
        if (proposedPayment)
            *proposedPayment = page.edit(u"KontoPlac"_s)->text();
        const auto typePayment = [&page](const QString& account) {
            ui::DbLineEdit* e = page.edit(u"KontoPlac"_s);
            reach(e);
            e->setFocus();
            e->selectAll();
            typeInto(e, account);
        };
        typePayment(completeSettings ? u"122141"_s : u"791111"_s);
        // The sub-code of the trip's expense account, picked under it.
        p.expectModalRun();
        whenModal<codelists::TUniver2F>([](codelists::TUniver2F& list) {
            ASSERT_TRUE(list.GoreS()->locate(u"Konto"_s, u"422111"_s));
            ASSERT_TRUE(list.UniverSource()->locate(u"Sifra"_s, u"00"_s));
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        page.picker(u"PEK"_s)->click();
        ASSERT_EQ(p.problems(), "");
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
        if (completeSettings) {
            p.expectMessage();
            page.BitBtn2->click();
            ASSERT_FALSE(p.prompts.empty());
            if (refused)
                *refused = p.prompts.back().text;
            EXPECT_EQ(item->state(), db::Dataset::State::Insert) << "the advance stays as typed";
            // The newcomer enters the settings in their windows and goes
            // back to the advance, still open as typed.
            completeSettings();
            if (::testing::Test::HasFatalFailure())
                return;
            window.mdiArea()->setActiveSubWindow(child);
            QCoreApplication::processEvents();
            ASSERT_EQ(activeChild<contracts::TUnosAutoriF>(window), form);
            typePayment(u"791111"_s);
        }
        // "Troškovi": the item saved, then its cost lines.
        p.expectModalRun();
        whenModal<compensations::TTroskoviF>([](compensations::TTroskoviF& costs) {
            // An advance is of per diems only: the kind list offers
            // nothing else; no field takes a value before a row is begun,
            // and Insert begins one as "Novi" does, not a new advance in
            // the window behind (the main window holds the keyboard since
            // the settings' windows were worked in).
            QStringList offered;
            for (int i = 0; i < costs.DBLookupComboBox1->count(); ++i)
                if (!costs.DBLookupComboBox1->itemData(i).toString().isEmpty())
                    offered << costs.DBLookupComboBox1->itemData(i).toString();
            EXPECT_EQ(offered, QStringList{u"02NK"_s});
            // ... and says why, and where the other costs go.
            EXPECT_TRUE(costs.KindHint->isVisibleTo(&costs));
            EXPECT_EQ(costs.KindHint->text(), compensations::kTripAdvancePaysPerDiem);
            EXPECT_FALSE(costs.buttonPrihvati->isEnabled());
            EXPECT_FALSE(costs.Akont->isEnabled());
            costs.DBGrid1->setFocus();
            QTest::keyClick(costs.DBGrid1, Qt::Key_Insert);
            EXPECT_EQ(costs.DBLookupComboBox1->dataSource()->state(), db::Dataset::State::Insert);
            EXPECT_EQ(costs.focusWidget(), costs.DBLookupComboBox1);
            costs.buttonOdustani->click();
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
        // The names beside the codes.
        QStringList names;
        for (const QString& field : {u"IK"_s, u"Overava"_s, u"Odobrava"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s})
            names << page.edit(field)->text() + u' ' + page.nameBox(field)->text();
        EXPECT_EQ(names.join(u'|').toStdString(),
                  "00001 Ambulanta Centar|002 Jovana Jović|001 Petar Petrović|00 -|01 Opšti prihodi i primanja "
                  "budžeta|00 -");

        // "Generisanje zahteva na osnovu naknade", then its payment posted
        // on today's date, on the page "Zahtevi i knjizenja".
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        form->Frame71->BitBtnGenerisanje->click();
        ASSERT_EQ(p.problems(), "");
        EXPECT_GE(form->Frame71->requests() ? form->Frame71->requests()->recordCount() : 0, 1);
        shoot(window, u"road-45-trip-advance-requests"_s);
        p.expectModalRun();
        whenModal<requests::TKonPlF>([](requests::TKonPlF& chooser) { chooser.BitBtn1->click(); });
        form->Frame71->BitBtn7->click();
        ASSERT_EQ(p.problems(), "");
        closeChild(form);
        EXPECT_EQ(activeChild<contracts::TUnosAutoriF>(window), nullptr) << "the window stays open";
    }

    /// "Zatvaranje akontacija": Marko's advance closed with the trip typed
    /// (from two days ago at 7:00 to today at 19:00: three per diems), the
    /// per diems at 3 000,00 and the lodging of 5 000,00 added; the
    /// calculation with its requests posted into a new journal, then
    /// "Plaćanje". What the view lists of the calculation's requests and
    /// postings, and the per diems counted.
    static QString closeAdvance(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Zatvaranjeakontacija21"_s);
        auto* form = activeChild<payroll::TZaradeF>(window);
        EXPECT_NE(form, nullptr) << p.problems();
        if (!form)
            return {};
        EXPECT_TRUE(form->GoreS()->locate(u"Prezime"_s, u"Marković"_s));
        EXPECT_EQ(form->DoleS()->recordCount(), 1);
        // As opened on the smallest screen, its commands are all in sight:
        // the window is as wide as its buttons.
        QCoreApplication::processEvents();
        for (QPushButton* b : form->Panel1->findChildren<QPushButton*>()) {
            if (b->isVisibleTo(form)) {
                EXPECT_TRUE(inSight(b, &window)) << b->text().toStdString() << " is cut off";
            }
        }
        // "Troškovi" shows the item's costs as the advance left them, with
        // no calculation; "Povratak" leaves them.
        p.expectModalRun();
        whenModal<compensations::TTroskoviF>([](compensations::TTroskoviF& costs) {
            EXPECT_EQ(costs.buttonObracunaj->text(), u"Povratak"_s);
            shoot(costs, u"road-47-trip-closing-costs"_s);
            costs.buttonObracunaj->click();
        });
        form->ButtonTroskovi->click();
        EXPECT_EQ(p.problems(), "");
        shoot(window, u"road-47-trip-closing-view"_s);
        QString perDiems;
        p.expectModalRun();
        whenModal<shell::TOdDoF>([](shell::TOdDoF& trip) {
            const QDate today = QDate::currentDate();
            // The dates and places typed at the advance, whole in their
            // boxes; the arrival's place corrected here.
            for (const auto& [e, date] : {std::pair{trip.DatumOdl, today.addDays(-2).toString(u"dd.MM.yyyy"_s) + u" 07:00"_s},
                                          std::pair{trip.DatumDol, today.toString(u"dd.MM.yyyy"_s) + u" 19:00"_s}}) {
                EXPECT_TRUE(e->text().startsWith(date)) << e->text().toStdString();
                EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text())) << "the date is cut";
            }
            EXPECT_EQ(trip.MestoOdl->text() + u'/' + trip.MestoDol->text(), u"Novi Sad/Beograd"_s);
            for (const auto& [e, text] :
                 {std::pair{trip.MestoDol, u"Beograd"_s}}) {
                e->setFocus();
                e->selectAll();
                typeInto(e, text);
            }
            shoot(trip, u"road-46-trip-dates"_s);
            trip.BitBtn1->click();
        });
        p.expectModalRun();
        whenModal<compensations::TTroskoviF>([&perDiems](compensations::TTroskoviF& costs) {
            // The per diems of the advance, their number from the trip's
            // dates: the amount of one typed. The closing takes every kind.
            EXPECT_FALSE(costs.KindHint->isVisibleTo(&costs));
            costs.buttonIzmeni->click();
            perDiems = costs.KolicinaIznos->text();
            costs.Iznos->setFocus();
            costs.Iznos->selectAll();
            typeInto(costs.Iznos, u"3000"_s);
            costs.buttonPrihvati->click();
            // The lodging, with its bill.
            costs.buttonNovi->click();
            pickIn(costs.DBLookupComboBox1, u"03NK"_s);
            costs.Iznos->setFocus();
            costs.Iznos->selectAll();
            typeInto(costs.Iznos, u"5000"_s);
            costs.buttonPrihvati->click();
            shoot(costs, u"road-47-trip-costs"_s);
            costs.buttonObracunaj->click(); // "Obračunaj"
        });
        p.expectModalRun(); // the journal of the calculation
        whenModal<requests::TKonPlF>([](requests::TKonPlF& chooser) {
            chooser.RadioButton1->setChecked(true);
            chooser.BitBtn1->click();
        });
        form->BitBtn1->click();
        EXPECT_EQ(p.problems(), "");
        QString shown = perDiems + u'/' + QString::number(form->Frame71DBGrid1->model()->rowCount()) + u'/'
            + QString::number(form->DBGrid3->model()->rowCount());
        for (const QString& field : {u"Iznos"_s, compensations::kStillToPay, u"OporeziviPrihod"_s, u"PorezDohodak"_s})
            shown += u'/' + (editorOf(*form, field) ? editorOf(*form, field)->text() : u"-"_s);
        // The red amount is the one still paid out.
        if (ui::DbLineEdit* red = editorOf(*form, compensations::kStillToPay)) {
            EXPECT_TRUE(red->styleSheet().contains(u"red"_s));
        }
        shoot(window, u"road-48-trip-closed"_s);
        // "Plaćanje": the final calculation's requests paid and posted.
        p.expectModalRun();
        whenModal<requests::TKonPlF>([](requests::TKonPlF& chooser) {
            chooser.RadioButton1->setChecked(true);
            chooser.BitBtn1->click();
        });
        form->buttonNovi->click();
        EXPECT_EQ(p.problems(), "");
        shown += u'/' + QString::number(form->Frame121DBGrid3->model()->rowCount());
        shoot(window, u"road-49-trip-paid"_s);
        closeChild(form);
        return shown;
    }
};

TEST_P(TripRoad, ABusinessTripFromTheAdvanceToTheFinalCalculation)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QStringList employeeShown;
    QString advancePosted, closingShown, settingsRefusal, proposedPayment, noEmployee;
    QStringList listedAtReturn;
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        setUpTheRoad(p, window, pb, false, {{u"426"_s, u"100000"_s}, {u"422"_s, u"100000"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        chooseTrip(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        // The advance's window first: no employee yet, and the refusal
        // followed to where employees are entered.
        contracts::TUnosAutoriF* waiting = advanceWithoutEmployee(p, window, noEmployee);
        if (!waiting)
            return 0;
        QMdiSubWindow* waitingWindow = qobject_cast<QMdiSubWindow*>(waiting->parentWidget());
        refusaltest::followRefusal(window, noEmployee);
        employeeShown = enterEmployee(p, window);
        // Back in the advance's window, left open: it lists the employee
        // entered meanwhile, without being closed and opened again.
        EXPECT_TRUE(window.mdiArea()->subWindowList().contains(waitingWindow));
        window.mdiArea()->setActiveSubWindow(waitingWindow);
        listedAtReturn = listedEmployees(*waiting);
        // The advance first, as a newcomer goes: refused until the
        // categories' accounts and the constants are entered.
        enterAdvance(p, window, pb, [&] {
            // The refusal followed to each window it names, the advance
            // still open, and its labels found there.
            refusaltest::followRefusal(window, settingsRefusal);
            enterCategories(p, window);
            if (::testing::Test::HasFatalFailure())
                return;
            enterConstants(p, window);
        }, &settingsRefusal, &proposedPayment);
        if (::testing::Test::HasFatalFailure())
            return 0;
        advancePosted = admin.scalar(u"select group_concat(concat(d.SifraDokumenta, ':', s.SifraKonta, ':', s.Dug, ':', "
                                     "s.Potrazivanje) order by s.Record separator ' ') from "_s
                                     + y + u"finglava d join "_s + y + u"finstavke s on s.RecGla=d.Record"_s)
                            .toString();
        closingShown = closeAdvance(p, window);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(employeeShown, (QStringList{u"223"_s, u"Novi Sad"_s, u"160"_s, u"Banka Intesa"_s}));
    // "Novi" without an employee says where employees are entered ...
    EXPECT_TRUE(noEmployee.startsWith(u"Niste uneli nijedno lice koje je stalno zaposleno."_s))
        << noEmployee.toStdString();
    const std::vector<refusaltest::NamedPlace> employeesPlace = refusaltest::placesIn(noEmployee);
    ASSERT_EQ(employeesPlace.size(), 1u) << noEmployee.toStdString();
    EXPECT_EQ(employeesPlace.front().path.value(employeesPlace.front().path.size() - 1),
              u"Popis stalno zaposlenih"_s);
    // ... and the window that said it lists the employee once the user is back.
    EXPECT_EQ(listedAtReturn.size(), 1);
    EXPECT_TRUE(listedAtReturn.join(u'\n').contains(u"Marković"_s)) << listedAtReturn.join(u'\n').toStdString();
    // Every missing setting of a business trip named in the one refusal,
    // under the window it is entered in, by the label it has there.
    std::vector<std::pair<QString, QStringList>> named;
    for (const refusaltest::NamedPlace& place : refusaltest::placesIn(settingsRefusal))
        named.push_back({place.path.value(place.path.size() - 1), place.labels});
    const std::vector<std::pair<QString, QStringList>> expected = {
        {u"Popis kategorija naknada troskova"_s, {u"Konto"_s, u"Konto"_s, u"Konto"_s}},
        {u"Konstante potrebne za naknade troskova"_s,
         {u"Stopa poreza na dohodak"_s, u"Porez i dopr.(Racun)"_s, u"Konto '4' (zahtevi Služ. put)"_s,
          u"'0' dnevnica"_s, u"'1/2' dnevnice"_s, u"'1' dnevnica"_s}}};
    EXPECT_EQ(named, expected) << settingsRefusal.toStdString();
    for (const QString& code : {u"02NK"_s, u"03NK"_s, u"04NK"_s})
        EXPECT_TRUE(settingsRefusal.contains(u"šifra "_s + code)) << settingsRefusal.toStdString();
    // The source proposed its revenue account; the advance's own account
    // typed over it was refused, as its pair would cancel itself.
    EXPECT_EQ(proposedPayment, u"791111"_s);
    EXPECT_TRUE(settingsRefusal.contains(u"Konto plaćanja [122141] se istim plaćanjem i zadužuje i odobrava"_s))
        << settingsRefusal.toStdString();
    EXPECT_EQ(admin.scalar(u"select concat(Ime, ' ', Prezime, '/', SifraOpstine, '/', SifraBanke) from "_s + y
                           + u"zaposleni where Status='stalno zaposlen'"_s)
                  .toString()
                  .toStdString(),
              "Marko Marković/223/160");
    // The advance: its per diems of 4 000,00 requested for Marko and paid.
    EXPECT_EQ(admin.scalar(u"select concat(Brojugovora, '/', IK, '/', RecFin, '/', RecFin2) from "_s + y
                           + u"naknadestavke where vrstaNaknade='put'"_s)
                  .toString()
                  .toStdString(),
              "PN-1/00001/1/1");
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(g.SifraKomitenta, ':', s.EK, ':', s.Iznos) separator ' ') from "_s
                           + y + u"priloggla g join "_s + y + u"prilogstavke s on s.RecFin=g.Record where g.vrstaDod='put'"_s)
                  .toString()
                  .toStdString(),
              "0001:422111:4000.000");
    // The advance paid: the per diems owed to Marko against the expense,
    // the advance he holds against the source's revenue.
    EXPECT_EQ(advancePosted.toStdString(), "040X3:422111:4000.000:0.000 040X3:291221:0.000:4000.000 "
                                           "040X3:122141:4000.000:0.000 040X3:791111:0.000:4000.000");
    // The closing: three per diems counted from the trip's dates.
    const QStringList shown = closingShown.split(u'/');
    ASSERT_EQ(shown.size(), 8) << closingShown.toStdString();
    EXPECT_EQ(shown[0], u"3"_s);
    // The whole net, what is still paid out after the advance of 4 000,00
    // (the request to Marko below), the taxed part and its tax.
    EXPECT_EQ(shown.mid(3, 4).join(u' ').toStdString(), "14.000,00 10.000,00 1.666,67 166,67")
        << "the calculation as the view shows it, as amounts";
    EXPECT_GE(shown[1].toInt(), 2) << "the final calculation's requests are listed";
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(SifraNaknade, ':', KolicinaAkont, 'x', Akont, ':', KolicinaIznos, "
                           "'x', Iznos) order by SifraNaknade separator ' ') from "_s
                           + y + u"naknadetroskovi"_s)
                  .toString()
                  .toStdString(),
              "02NK:1x4000.000:3.000x3000.000 03NK:1x0.000:1.000x5000.000");
    // The lodging added at the closing carries the trip, typed once.
    EXPECT_EQ(admin.scalar(u"select concat_ws('/', l.MestoOdl, l.MestoDol) from "_s + y + u"naknadetroskovi l join "_s
                           + y
                           + u"naknadetroskovi d on d.RecGla=l.RecGla and d.SifraNaknade='02NK' and "
                             "d.DatumOdl=l.DatumOdl and d.DatumDol=l.DatumDol where l.SifraNaknade='03NK'"_s)
                  .toString(),
              u"Novi Sad/Beograd"_s);
    // 14 000,00 spent, of it 1 500,00 of the per diems above the free
    // 2 500,00 a day taxed: grossed up at 10 % to 1 666,67, the tax 166,67.
    EXPECT_EQ(admin.scalar(u"select concat_ws('/', obr, Iznos, OporPrihodNeto, Bruto, PorezDohodak, BrutoUk, Neto) from "_s
                           + y + u"naknadestavke where vrstaNaknade='put'"_s)
                  .toString()
                  .toStdString(),
              "1/14000.000/1500.000/1666.670/166.670/14166.670/14000.000");
    // Its requests: what is left to Marko after his advance, the tax to
    // the tax office; both paid.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(coalesce(nullif(concat_ws(' ', z.Ime, z.Prezime), ''), z.Naziv), ':', "
                           "s.EK, ':', s.Iznos, ':', g.Placen) order by g.Record separator ' ') from "_s
                           + y + u"priloggla g join "_s + y + u"prilogstavke s on s.RecFin=g.Record join "_s + y
                           + u"zaposleni z on z.Sifra=g.SifraKomitenta and z.Status in ('stalno zaposlen', 'primaoc') "
                             "where g.vrstaDod='putZatv'"_s)
                  .toString()
                  .toStdString(),
              "Marko Marković:422111:10000.000:1 Poreska uprava:422111:166.670:1");
    // The calculation's journal clears the advance and owes the costs and
    // the tax; the payment's pays them out of the expense, the advance
    // counted (the program-budget edition books it back).
    const QString calculation = pb ? u"042X3:291221:4000.000:0.000 042X3:122141:0.000:4000.000 "
                                     "042X3:131211:14000.000:0.000 042X3:237111:0.000:14000.000 "
                                     "042X3:131211:166.670:0.000 042X3:237211:0.000:166.670"_s
                                   : u"042X3:291221:4000.000:0.000 042X3:122141:0.000:4000.000 "
                                     "042X3:131211:10000.000:0.000 042X3:237111:0.000:10000.000 "
                                     "042X3:131211:166.670:0.000 042X3:237211:0.000:166.670"_s;
    const QString payment = pb ? u"044X3:237111:14000.000:0.000 044X3:131211:0.000:14000.000 "
                                 "044X3:422111:-4000.000:0.000 044X3:791111:0.000:-4000.000 "
                                 "044X3:422111:9000.000:0.000 044X3:791111:0.000:9000.000 "
                                 "044X3:422111:166.670:0.000 044X3:131211:0.000:166.670 "
                                 "044X3:237211:166.670:0.000 044X3:791111:0.000:166.670 "
                                 "044X3:422111:5000.000:0.000 044X3:791111:0.000:5000.000"_s
                               : u"044X3:237111:10000.000:0.000 044X3:131211:0.000:10000.000 "
                                 "044X3:422111:5000.000:0.000 044X3:791111:0.000:5000.000 "
                                 "044X3:422111:166.670:0.000 044X3:131211:0.000:166.670 "
                                 "044X3:237211:166.670:0.000 044X3:791111:0.000:166.670 "
                                 "044X3:422111:5000.000:0.000 044X3:791111:0.000:5000.000"_s;
    const auto journal = [&](const QString& code) {
        return admin.scalar(u"select group_concat(concat(d.SifraDokumenta, ':', s.SifraKonta, ':', s.Dug, ':', "
                             "s.Potrazivanje) order by s.Record separator ' ') from "_s
                             + y + u"finglava d join "_s + y + u"finstavke s on s.RecGla=d.Record where d.SifraDokumenta="_s
                             + db::sql::text(code))
            .toString();
    };
    EXPECT_EQ(journal(u"042X3"_s).toStdString(), calculation.toStdString());
    EXPECT_EQ(journal(u"044X3"_s).toStdString(), payment.toStdString());
    EXPECT_EQ(shown[2].toInt(), calculation.count(u' ') + 1) << "the calculation's journal listed";
    EXPECT_EQ(shown[7].toInt(), payment.count(u' ') + 1) << "the payment's journal listed";
    // Every journal balances; the expense of the trip is its cost with the
    // tax: 14 166,67.
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + y + u"finglava where round(dug, 2)<>round(potrazuje, 2)"_s).toInt(), 0);
    EXPECT_EQ(admin.scalar(u"select cast(round(sum(Dug) * 100) as signed) from "_s + y
                           + u"finstavke where SifraKonta='422111'"_s)
                  .toLongLong(),
              1416667);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TripRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
