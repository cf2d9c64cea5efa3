// The administration of the persons of collective calculations as the
// program opens it from its menus after the real login, in both editions:
// one window for contract kinds, salary configurations and bonuses, the
// selection dialog, amounts edited in the grid and committed, and the
// removal of one link and of all.

#include "../apps/program_fixture.h"

#include "collective/runs/PersonConfigurationForm.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TfrmBrenvik_UgZbirni_Izbor;
using collective::TfrmBrenvik_UgZbirni_Konf;
using programtest::ProgramWorld;

class ProgramPersonConfiguration : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, Prezime, Ime, strUgVrste_Sifra) values "
          "('UgVrste','A1',1,'Predavaci',null,null,null), ('UgVrste','A2',2,'Recenzenti',null,null,null), "
          "('PlateKonf','P1',1,'Plate 1',null,null,null), ('StimulacijaKonf','S1',1,'Bonus 1',null,null,null), "
          "('autor','0001',1,null,'Zoric','Ana','A1'), ('autor','0002',2,null,'Anic','Bora',null), "
          "('stalno zaposlen','1001',1,null,'Peric','Pera',null)"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    QString text(const QString& sql) { return yearText(sql); }

    /// The grid's column texts of row `row`, the hidden columns left out.
    static QStringList row(const TfrmBrenvik_UgZbirni_Konf& form, int row)
    {
        QStringList out;
        const QAbstractItemModel* m = form.cxGrid3->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!form.cxGrid3->isColumnHidden(c))
                out << m->index(row, c).data().toString();
        return out;
    }
    static QStringList headers(const TfrmBrenvik_UgZbirni_Konf& form)
    {
        QStringList out;
        const QAbstractItemModel* m = form.cxGrid3->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!form.cxGrid3->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    /// The grid's column titled `title`; -1 when there is none.
    static int columnOf(const QAbstractItemModel& m, const QString& title)
    {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }

    /// The refusal shown when `text` is typed into the grid's cell `cell`
    /// and the cell does not take it.
    static QString typedRefused(QAbstractItemModel& m, const QModelIndex& cell, const QString& text)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(m.setData(cell, text, Qt::EditRole));
        EXPECT_EQ(p.problems(), std::string());
        return p.prompts.size() == 1 ? p.prompts.front().text : QString();
    }

    /// "Obriši vezu svih lica …" answered Yes; the question it asked.
    static QString removeAllAnsweringYes(TfrmBrenvik_UgZbirni_Konf& form)
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        form.Label3->click();
        EXPECT_EQ(p.problems(), std::string());
        return p.prompts.size() == 1 ? p.prompts.front().text : QString();
    }

    /// "Dodaj nova lica" with the dialog ticking the rows `ticked` of what it
    /// offers; the codes it offered.
    static QStringList addPersons(TfrmBrenvik_UgZbirni_Konf& form, const std::vector<int>& ticked)
    {
        QStringList offered;
        ui::ScriptedPrompter p;
        p.expectModalRun();
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmBrenvik_UgZbirni_Izbor*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no selection dialog";
                return;
            }
            for (int r = 0; r < d->cxGrid4->topLevelItemCount(); ++r)
                offered << d->cxGrid4->topLevelItem(r)->text(1);
            for (int r : ticked)
                d->tick(r, true);
            d->Label4->click();
        });
        form.Label2->click();
        EXPECT_EQ(p.problems(), std::string());
        return offered;
    }
};

TEST_P(ProgramPersonConfiguration, TheMenusOpenOneWindowThatTheSelectionAndTheGridKeep)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    auto* form = choose<TfrmBrenvik_UgZbirni_Konf>(u"UgovorDelo"_s, u"Administracijazbirnogobracuna1"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->windowTitle(), collective::kPersonConfigurationCaption);
    EXPECT_EQ(form->ConfigKind, 0);
    EXPECT_EQ(form->Label18->text(), u"Vrsta ugovora:"_s);
    ASSERT_EQ(form->cxComboBox1->count(), 2);
    EXPECT_EQ(form->cxComboBox1->currentText(), u"Predavaci"_s);
    EXPECT_EQ(headers(*form), (QStringList{u"Šifra"_s, u"Prezime"_s, u"Ime"_s, u"Broj ugovora"_s, u"Iznos"_s,
                                           u"Odbitak"_s, u"Obrisi"_s}));
    ASSERT_EQ(form->cxGrid3->model()->rowCount(), 1);
    EXPECT_EQ(row(*form, 0).mid(0, 3), (QStringList{u"0001"_s, u"Zoric"_s, u"Ana"_s}));
    EXPECT_EQ(row(*form, 0).last(), u"Obriši"_s);

    // Bora joins; the dialog offered only who is not in the kind.
    EXPECT_EQ(addPersons(*form, {0}), QStringList{u"0002"_s});
    ASSERT_EQ(form->cxGrid3->model()->rowCount(), 2);
    EXPECT_EQ(row(*form, 0).mid(0, 2), (QStringList{u"0002"_s, u"Anic"_s}));
    // The amount typed into the grid is committed at once.
    QAbstractItemModel* m = form->cxGrid3->model();
    const int amount = columnOf(*m, u"Iznos"_s);
    ASSERT_GE(amount, 0);
    // Below zero the grid's row is refused by the box's name, though the
    // grid shows no list of the person.
    EXPECT_EQ(typedRefused(*m, m->index(0, amount), u"-1500,50"_s), u"Polje „Iznos” ne može biti manje od nule."_s);
    EXPECT_EQ(text(u"select coalesce(curUgVrste_Iznos, 0) from zaposleni where Sifra='0002'"_s).toDouble(), 0);
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(m->setData(m->index(0, amount), u"1500,50"_s, Qt::EditRole));
        EXPECT_EQ(p.problems(), std::string());
    }
    EXPECT_EQ(text(u"select curUgVrste_Iznos from zaposleni where Sifra='0002'"_s).toDouble(), 1500.5);
    // "Obriši" of Bora's row.
    {
        ui::ScriptedPrompter p;
        Q_EMIT form->cxGrid3->clicked(m->index(0, m->columnCount() - 1));
        EXPECT_EQ(p.problems(), std::string());
    }
    EXPECT_EQ(text(u"select coalesce(strUgVrste_Sifra, '-') from zaposleni where Sifra='0002'"_s), u"-"_s);
    EXPECT_EQ(text(u"select curUgVrste_Iznos from zaposleni where Sifra='0002'"_s).toDouble(), 1500.5)
        << "the person keeps what the link stored";

    // The salary-principle item reconfigures the same window.
    const int windows = static_cast<int>(window->mdiArea()->subWindowList().size());
    auto* salary = choose<TfrmBrenvik_UgZbirni_Konf>(u"Plate"_s, u"MenuItem214"_s);
    EXPECT_EQ(salary, form);
    EXPECT_EQ(static_cast<int>(window->mdiArea()->subWindowList().size()), windows);
    EXPECT_EQ(form->ConfigKind, 2);
    EXPECT_EQ(form->cxComboBox1->currentText(), u"Plate 1"_s);
    EXPECT_TRUE(headers(*form).contains(u"KOnto klase 4"_s));
    EXPECT_EQ(addPersons(*form, {0, 1}), (QStringList{u"0002"_s, u"0001"_s}));
    EXPECT_EQ(form->cxGrid3->model()->rowCount(), 2);
    // All of the configuration at once, after Yes; contract kinds stay.
    EXPECT_EQ(removeAllAnsweringYes(*form),
              u"Da li ste sigurni da želite da obrišete vezu svih lica sa izabranom vrstom ugovora?"_s);
    EXPECT_EQ(form->cxGrid3->model()->rowCount(), 0);
    EXPECT_EQ(text(u"select count(*) from zaposleni where strPlate_Sifra='P1'"_s), u"0"_s);
    EXPECT_EQ(text(u"select count(*) from zaposleni where strUgVrste_Sifra='A1'"_s), u"1"_s);

    // Bonuses: the program-budget edition only.
    QAction* bonuses = item(u"MenuItem274"_s);
    if (!pb) {
        EXPECT_TRUE(bonuses == nullptr || !bonuses->isVisible());
        return;
    }
    auto* bonus = choose<TfrmBrenvik_UgZbirni_Konf>(u"Stimulacija"_s, u"MenuItem274"_s);
    ASSERT_EQ(bonus, form);
    EXPECT_EQ(form->ConfigKind, 11);
    EXPECT_TRUE(form->Label3->isHidden());
    EXPECT_EQ(addPersons(*form, {0}), QStringList{u"1001"_s});
    EXPECT_EQ(text(u"select concat(count(*), ' ', sum(iznos), ' ', min(ugovor)) from stimulacija_zap"_s), u"1 0.000 "_s);
    EXPECT_EQ(row(*form, 0).first(), u"Peric Pera"_s);
    EXPECT_EQ(addPersons(*form, {}), QStringList()) << "a linked employee is not offered again";
}

TEST_P(ProgramPersonConfiguration, WithoutAChosenKindTheCommandsRefuseOrDoNothing)
{
    y(u"delete from zaposleni where Status='PlateKonf'"_s);
    auto* form = choose<TfrmBrenvik_UgZbirni_Konf>(u"Plate"_s, u"MenuItem214"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cxComboBox1->count(), 0);
    ui::ScriptedPrompter p;
    p.expectMessage();
    form->Label2->click();
    p.expectMessage(ui::Button::No);
    form->Label3->click();
    EXPECT_EQ(p.problems(), std::string());
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].text, u"Morate izabrati vrstu ugovora."_s);
    EXPECT_EQ(text(u"select count(*) from zaposleni where strUgVrste_Sifra='A1'"_s), u"1"_s);
}

TEST_P(ProgramPersonConfiguration, ForeignPayCostKindsKeepTheirMembersAsTheTicksSay)
{
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, Prezime, Ime, blnDevZar) values "
      "('devzar vrste','001TDZ',1,'Devizne zarade',null,null,null), "
      "('devzar vrste','002TDZ',2,'Stanarina',null,null,null), "
      "('stalno zaposlen','1002',2,null,'Lazic','Laza',1)"_s);
    // The window of its own caption (its menu item belongs to the foreign-pay menu).
    TfrmBrenvik_UgZbirni_Konf* form =
        collective::OpenPersonConfiguration(*podaci, *window, collective::PersonConfigKind::ForeignPayCosts);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->windowTitle(), collective::kForeignPayConfigurationCaption);
    EXPECT_EQ(form->Label18->text(), u"Vrsta troška:"_s);
    EXPECT_EQ(form->Label3->text(), u"Obriši vezu svih lica sa izabranom vrstom troška"_s);
    // The net salary kind: the employees paid abroad, with hours and rate.
    EXPECT_EQ(form->cxComboBox1->currentText(), u"Devizne zarade"_s);
    EXPECT_EQ(headers(*form), (QStringList{u"Zaposleni"_s, u"Broj sati koje je radio"_s, u"Br.sati Bolovanje"_s,
                                           u"Kurs"_s, u"Obrisi"_s}));
    ASSERT_EQ(form->cxGrid3->model()->rowCount(), 1);
    EXPECT_EQ(row(*form, 0).first(), u"Lazic Laza"_s);
    // The dialog starts with the members ticked: Pera added, Laza cleared.
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmBrenvik_UgZbirni_Izbor*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->cxGrid4->topLevelItemCount(), 2);
            EXPECT_EQ(d->cxGrid4->topLevelItem(0)->checkState(0), Qt::Checked) << "Lazic";
            EXPECT_EQ(d->cxGrid4->topLevelItem(1)->checkState(0), Qt::Unchecked) << "Peric";
            d->tick(0, false);
            d->tick(1, true);
            d->Label4->click();
        });
        form->Label2->click();
        EXPECT_EQ(p.problems(), std::string());
    }
    EXPECT_EQ(text(u"select group_concat(Sifra) from zaposleni where blnDevZar=1"_s), u"1001"_s);
    // Another cost kind: assignments with their amount, no row link.
    form->cxComboBox1->setCurrentText(u"Stanarina"_s);
    EXPECT_EQ(headers(*form), (QStringList{u"Zaposleni"_s, u"Iznos"_s, u"Valuta"_s, u"Kurs"_s}));
    EXPECT_EQ(addPersons(*form, {0, 1}), (QStringList{u"1002"_s, u"1001"_s}));
    EXPECT_EQ(form->cxGrid3->model()->rowCount(), 2);
    // A cost's amount below zero would be a negative order.
    QAbstractItemModel* m = form->cxGrid3->model();
    const int amount = columnOf(*m, u"Iznos"_s);
    ASSERT_GE(amount, 0);
    EXPECT_EQ(typedRefused(*m, m->index(0, amount), u"-100"_s), u"Polje „Iznos” ne može biti manje od nule."_s);
    EXPECT_EQ(text(u"select count(*) from devzar_obr_vrstetr where dblIznos<0"_s), u"0"_s);
    EXPECT_EQ(removeAllAnsweringYes(*form),
              u"Da li ste sigurni da želite da obrišete vezu svih lica sa deviznim zaradama?"_s);
    EXPECT_EQ(text(u"select count(*) from devzar_obr_vrstetr"_s), u"0"_s);
    EXPECT_EQ(text(u"select group_concat(Sifra) from zaposleni where blnDevZar=1"_s), u"1001"_s)
        << "the net salary kind keeps its members";
}

INSTANTIATE_TEST_SUITE_P(Editions, ProgramPersonConfiguration,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
