// The draft requests' data module and the Treasury export log as the
// program creates them at start-up, used after the real login: a draft
// takes the user's defaults (the project code only in the standard
// edition) and the firm's direct user, and only an administrator deletes a
// file of the export log.

#include "program_fixture.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/ZahteviTempDM.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using programtest::ProgramWorld;

class ProgramDrafts : public ProgramWorld {};

TEST_P(ProgramDrafts, DraftsAreReadyAfterTheLogin)
{
    admin.exec(QStringLiteral("insert into defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7, f8) values (")
               + QString::number(boss) + QStringLiteral(", 'Stavke BPO', 'Opis', '1234', '912', '423111', '01', "
                                                         "'01', '02', '0001')"));
    admin.commit();
    ASSERT_EQ(logIn(boss, QStringLiteral("tajna")), shell::Login::Result::LoggedIn);
    requests::TZahteviTempDM* drafts = requests::TZahteviTempDM::of(*podaci);
    ASSERT_NE(drafts, nullptr) << "created at start-up";
    EXPECT_EQ(drafts->edition(), GetParam());

    db::Dataset& header = *drafts->MyPrilogGla1;
    header.open();
    header.insert();
    header.post();
    EXPECT_EQ(header.field(QStringLiteral("BrojZahteva")).asString(), QStringLiteral("000001"));
    EXPECT_EQ(header.field(QStringLiteral("SifraKorisnika")).asString(), QStringLiteral("12345"));
    db::Dataset& lines = *drafts->MyPrilogStavke1;
    lines.open();
    lines.insert();
    EXPECT_EQ(lines.field(QStringLiteral("SP")).asString(),
              GetParam() == core::Edition::Standard ? QStringLiteral("0001") : QString());
    lines.cancel();
}

class ProgramExportLog : public ProgramWorld {
protected:
    /// Logs `user` in and tries to delete the one file row of the
    /// commitments' log, answering the one box that shows with `answer`.
    void deleteFileAs(qint64 user, const QString& password, ui::Button answer)
    {
        ASSERT_EQ(logIn(user, password), shell::Login::Result::LoggedIn);
        db::Dataset* file = podaci->dataset(QStringLiteral("tabEksport_Obaveza"));
        ASSERT_NE(file, nullptr) << "created at start-up";
        file->open();
        file->insert();
        file->post();
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        try {
            file->remove();
        } catch (const db::Abort&) {
        }
        ASSERT_EQ(p.prompts.size(), 1u);
        text = p.prompts[0].text;
    }

    QString text;
};

TEST_P(ProgramExportLog, AClerkCannotDeleteAFile)
{
    const qint64 clerk = addUser(QStringLiteral("ana"), QStringLiteral("lozinka"), QStringLiteral("operativa"));
    admin.commit();
    podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    deleteFileAs(clerk, QStringLiteral("lozinka"), ui::Button::Ok);
    EXPECT_EQ(text, QStringLiteral("Samo korisnik sa rolom <administrator> može da obavi ovu operaciju."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.export_obaveza")), 1);
}

TEST_P(ProgramExportLog, AnAdministratorDeletesAFile)
{
    deleteFileAs(boss, QStringLiteral("tajna"), ui::Button::Yes);
    EXPECT_EQ(text, QStringLiteral("Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.export_obaveza")), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramDrafts,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramExportLog,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
