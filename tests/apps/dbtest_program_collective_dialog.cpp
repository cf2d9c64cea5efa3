// "Kreirajte zbirni obracun" of the work-contract, salary-principle and
// bonus menus on the program as it starts: the parameters dialog shows the
// kind list and the fields of its mode, refuses OK until the mode's checks
// pass, hands the choice to the run, and is put back for its other uses.

#include "program_fixture.h"

#include "contracts/CollectiveCommands.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::CollectiveKind;
using programtest::ProgramWorld;
using requests::TfrmBrenvik_HelpPregled;

class ProgramCollectiveDialog : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // U01 pays each person's own amount under each person's contract
        // number; U02 carries both. The person of U01 has neither.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, curUgVrste_Iznos, "
                   "strUgVrste_BrUgovora) values ('UgVrste', 'U01', 1, 'Predavanja', 0, ''), "
                   "('UgVrste', 'U02', 2, 'Prevodi', 1000, '12/2024'), "
                   "('PlateKonf', 'P01', 1, 'Honorarci', 500, 'B1'), ('PlateKonf', 'P02', 2, 'Dezurni', 700, 'B2')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, strUgVrste_Sifra, "
                   "curUgVrste_Iznos, strUgVrste_BrUg) values ('autor', '0001', 1, 'Ana', 'U01', NULL, '')"_s);
        if (policy.isProgramBudget())
            admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values "
                       "('StimulacijaKonf', 'S01', 1, 'Jubilarna')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    /// Runs the command of `kind`; `work` acts on the open dialog. The
    /// choices handed to the run are kept in `runs`.
    std::vector<std::string> run(CollectiveKind kind, const std::function<void(TfrmBrenvik_HelpPregled&)>& work,
                                 int refusals)
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        for (int i = 0; i < refusals; ++i)
            p.expectMessage();
        QTimer::singleShot(0, [&] {
            auto& d = TfrmBrenvik_HelpPregled::of(*podaci);
            work(d);
            if (d.isVisible())
                d.Label5->click();
        });
        contracts::CreateCollectiveCalculation(*podaci, *window, kind,
                                               [this](CollectiveKind, const contracts::CollectiveChoice& c) {
                                                   runs.push_back(c);
                                               });
        EXPECT_EQ(p.problems(), "");
        std::vector<std::string> texts;
        for (const ui::Prompt& prompt : p.prompts)
            if (prompt.text != u"TfrmBrenvik_HelpPregled"_s) // the dialog itself
                texts.push_back(prompt.text.toStdString());
        return texts;
    }

    static QStringList offered(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemData(i).toString();
        return out;
    }

    static void choose(QComboBox* box, const QString& code) { box->setCurrentIndex(box->findData(code)); }

    std::vector<contracts::CollectiveChoice> runs;
};

TEST_P(ProgramCollectiveDialog, TheWorkContractDialogChecksTheKindAndItsPersonsBeforeItCloses)
{
    const bool pb = policy.isProgramBudget();
    const auto refusals = run(
        CollectiveKind::WorkContracts,
        [&](TfrmBrenvik_HelpPregled& d) {
            EXPECT_TRUE(d.Panel5->isVisibleTo(&d));
            EXPECT_FALSE(d.Panel1->isVisibleTo(&d));
            EXPECT_EQ(d.Label18->text(), u"Izaberite vrstu ugovora"_s);
            EXPECT_EQ(offered(d.cxLookupComboBox2), (QStringList{u"U01"_s, u"U02"_s}));
            EXPECT_EQ(d.cxLookupComboBox2->currentIndex(), -1) << "the kind is cleared";
            EXPECT_FALSE(d.cxComboBox2->isVisibleTo(&d)) << "no month";
            EXPECT_EQ(d.cxDateEdit9->isVisibleTo(&d), pb) << "the standard edition has one date";
            EXPECT_EQ(d.Label7->text(), pb ? u"Datum obracuna:"_s : u"Datum isplate:"_s);
            EXPECT_EQ(d.cxDateEdit2->date(), QDate::currentDate());
            d.Label4->click(); // no kind
            choose(d.cxLookupComboBox2, u"U01"_s);
            d.Label4->click(); // its person has no amount
            admin.exec(u"update Kor1God2024.zaposleni set curUgVrste_Iznos=300 where Status='autor'"_s);
            admin.commit();
            d.Label4->click(); // nor a contract number
            EXPECT_TRUE(d.isVisible()) << "a refusal keeps the dialog open";
            choose(d.cxLookupComboBox2, u"U02"_s);
            d.Label4->click(); // the kind carries both
        },
        3);
    EXPECT_EQ(refusals, (std::vector<std::string>{"Nije izabrana vrsta ugovora.",
                                                  "Proverite da li ste svakom licu uneli iznos.",
                                                  "Proverite da li ste svakom licu uneli broj ugovora."}));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kind, u"U02"_s);
    EXPECT_EQ(runs[0].date, QDate::currentDate());
    EXPECT_FALSE(TfrmBrenvik_HelpPregled::of(*podaci).Panel5->isVisibleTo(&TfrmBrenvik_HelpPregled::of(*podaci)))
        << "put back";
}

TEST_P(ProgramCollectiveDialog, TheSalaryPrincipleDialogWantsAMonthAndPositionsTheChosenConfiguration)
{
    const bool pb = policy.isProgramBudget();
    const auto refusals = run(
        CollectiveKind::SalaryPrinciple,
        [&](TfrmBrenvik_HelpPregled& d) {
            EXPECT_EQ(d.Label18->text(), u"Izaberite vrstu"_s);
            EXPECT_TRUE(d.cxComboBox2->isVisibleTo(&d));
            EXPECT_TRUE(d.Label24->isVisibleTo(&d));
            EXPECT_EQ(d.cxDateEdit9->isVisibleTo(&d), pb);
            EXPECT_EQ(offered(d.cxLookupComboBox2), (QStringList{u"P01"_s, u"P02"_s}));
            choose(d.cxLookupComboBox2, u"P02"_s);
            d.Label4->click(); // no month
            d.cxComboBox2->setCurrentIndex(2);
            d.Label4->click();
        },
        1);
    EXPECT_EQ(refusals, std::vector<std::string>{"Nije izabran mesec."});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kind, u"P02"_s);
    EXPECT_EQ(runs[0].month, 3);
    EXPECT_EQ(runs[0].paymentDate, pb ? QDate::currentDate() : QDate());
    EXPECT_EQ(podaci->dataset(u"tabPlateKonf"_s)->field(u"Sifra"_s).asString(), u"P02"_s)
        << "the working table stands on the chosen configuration";

    // Afterwards the work-contract dialog lists sub-kinds and shows no month.
    run(
        CollectiveKind::WorkContracts,
        [&](TfrmBrenvik_HelpPregled& d) {
            EXPECT_EQ(offered(d.cxLookupComboBox2), (QStringList{u"U01"_s, u"U02"_s}));
            EXPECT_FALSE(d.cxComboBox2->isVisibleTo(&d));
        },
        0);
    EXPECT_EQ(runs.size(), 1u) << "cancelled: no run";
}

TEST_P(ProgramCollectiveDialog, TheBonusDialogShowsOneDateLabelledForPaymentAndPutsItBack)
{
    if (!policy.isProgramBudget())
        GTEST_SKIP() << "the standard edition has no bonuses";
    const auto refusals = run(
        CollectiveKind::Bonuses,
        [&](TfrmBrenvik_HelpPregled& d) {
            EXPECT_EQ(d.Label6->text(), u"Izaberite vrstu:"_s);
            EXPECT_EQ(d.Label7->text(), u"Datum isplate"_s);
            EXPECT_FALSE(d.cxDateEdit9->isVisibleTo(&d));
            EXPECT_FALSE(d.cxComboBox2->isVisibleTo(&d));
            d.Label4->click();
            choose(d.cxLookupComboBox2, u"S01"_s);
            d.Label4->click();
        },
        1);
    EXPECT_EQ(refusals, std::vector<std::string>{"Nije izabrana vrsta."});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kind, u"S01"_s);
    auto& d = TfrmBrenvik_HelpPregled::of(*podaci);
    EXPECT_EQ(d.Label7->text(), u"Datum obracuna"_s);
    EXPECT_EQ(d.Label6->text(), u"Vrsta naknade troškova:"_s);
    EXPECT_FALSE(d.cxDateEdit9->isHidden()) << "the second date is back for the other uses";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCollectiveDialog,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
