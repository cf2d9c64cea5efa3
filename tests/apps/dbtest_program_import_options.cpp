// The options dialog of the request imports with what it sets off, on the
// program's own data module after the real login, in both editions: the
// designed state after a commitment import, the deletion of the old
// requests and postings and of the old partners, and the check that an
// item of the sheet is in the ledger already. (The statements' imports of
// requests show the dialog and run these before their rows.)

#include "program_fixture.h"
#include "program_run_fixture.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/RequestImportPreparation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

class ProgramImportOptions : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }
};

TEST_P(ProgramImportOptions, TheOptionsDeleteWhatTheySayAndTheCheckFindsImportedItems)
{
    admin.exec(u"insert into Kor1God2024.finglava (Record, VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
               "Opis) values (1, 'Pomocna', 1, 1, '016X3', '2024-02-01', '')"_s);
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, UvozStavka, "
               "Opis) values (1, 'Pomocna', '423111', 10, 0, 77, '')"_s);
    for (const QString& kind : {QString(), u"1"_s, u"3"_s, u"5"_s}) {
        admin.exec(u"insert into Kor1God2024.priloggla"_s + kind + u" (Record, BrojZahteva) values (1, '000001')"_s);
        admin.exec(u"insert into Kor1God2024.prilogstavke"_s + kind + u" (RecFin, RedniBroj) values (1, 1)"_s);
    }
    admin.exec(u"insert into Kor1God2024.zaposleni (Sifra, Naziv, Status) values ('K1', 'Dobavljac', 'komitent'), "
               "('B1', 'Banka', 'Banke')"_s);
    admin.commit();
    requests::TUvozF& dialog = requests::TUvozF::of(*podaci);
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        apptest::whenModal<requests::TUvozF>([](requests::TUvozF& d) {
            d.Edit1->setText(u"000001"_s);
            d.BitBtn1->click();
        });
        const std::optional<requests::ImportOptions> o = dialog.askForCommitmentPayments();
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->edit, u"000001"_s);
        EXPECT_FALSE(o->deleteRequests || o->deletePartners);
    }
    std::optional<requests::ImportOptions> o;
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        apptest::whenModal<requests::TUvozF>([](requests::TUvozF& d) {
            // The designed state again after the commitment import.
            EXPECT_EQ(d.Label1->text(), u"Konto sedmice [7] za izvor finansiranja [04]:"_s);
            EXPECT_EQ(d.Edit1->text(), u"791111"_s);
            EXPECT_TRUE(d.CheckBox2->isVisibleTo(&d) && d.CheckBox3->isVisibleTo(&d));
            EXPECT_TRUE(d.CheckBox5->isChecked());
            d.CheckBox2->setChecked(true);
            d.CheckBox3->setChecked(true);
            d.BitBtn1->click();
        });
        o = dialog.askForRequests();
        EXPECT_EQ(p.problems(), "");
    }
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->checkExisting);
    EXPECT_TRUE(requests::ItemAlreadyImported(podaci->budzet, 77));
    EXPECT_FALSE(requests::ItemAlreadyImported(podaci->budzet, 78));

    requests::PrepareRequestImport(podaci->budzet, *o);
    for (const QString& table : {u"finglava"_s, u"finstavke"_s, u"priloggla"_s, u"prilogstavke"_s, u"priloggla1"_s,
                                 u"prilogstavke1"_s, u"priloggla3"_s, u"prilogstavke3"_s, u"priloggla5"_s,
                                 u"prilogstavke5"_s})
        EXPECT_EQ(count(u"select count(*) from Kor1God2024."_s + table), 0) << table.toStdString();
    EXPECT_EQ(admin.scalar(u"select group_concat(Sifra) from Kor1God2024.zaposleni"_s).toString(), u"B1"_s);
    EXPECT_FALSE(requests::ItemAlreadyImported(podaci->budzet, 77));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramImportOptions,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
