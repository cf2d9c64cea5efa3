// The prohibitions editor: a component is forbidden once, allowing all
// under one module touches only that module, the changes are committed on
// leaving, and the editor is the administrator's.

#include "testutil/PodaciWorld.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "admin/Prohibitions.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;

// Every test edits the prohibitions of user 2 through the station's session tables and reads the
// result back through admin. User 1 owns one prohibition that has to survive all of it.
class ProhibitionsTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt widgets need a QApplication, and the last test builds the real window, so the
        // application comes before the rest of the setup.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        // Three buttons with an empty Modul act as the modules; the four menu items carry the
        // caption of their module in Modul, two under Placanje, two under Kvote and none under
        // Sifarnici. The counts 3 and 2 asserted below come from this.
        admin.exec(QStringLiteral(
            "insert into kompon (Caption, Tip, Name, Modul, broj) values "
            "('Placanje', 'TBitBtn', 'BitBtn1', '', 1), ('Kvote', 'TBitBtn', 'BitBtn11', '', 2), "
            "('Sifarnici', 'TBitBtn', 'BitBtn2', '', 3), "
            "('Unos naloga', 'TMenuItem', 'Unos1', 'Placanje', 1), ('Obrasci', 'TMenuItem', 'Obrasci1', 'Placanje', 2), "
            "('Unos', 'TMenuItem', 'Unos5', 'Kvote', 1), ('Obrasci', 'TMenuItem', 'Obrasci4', 'Kvote', 2)"));
        admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, ImeIPrezimeKorisnika, Sifra, Rola) values "
                                  "(1, 'admin', 'Ana Admin', '', 'administrator'), (2, 'pera', 'Pera Peric', '', 'gost')"));
        // Another user's prohibition, which nothing here may touch.
        admin.exec(QStringLiteral("insert into korisnici1 (RecGla, Tip, Name, Caption, modul, Nedostupno) values "
                                  "(1, 'TMenuItem', 'Unos1', 'Unos naloga', 'Placanje', 1)"));
        station = &login(1, QStringLiteral("admin"), QStringLiteral("Ana Admin"));
        station->session.IsAdministrator = true;
        ASSERT_TRUE((*station)->OpenSessionTables());
        // The located user is the one being edited: new prohibitions get RecGla 2, which is what
        // stored() selects.
        ASSERT_TRUE((*station)->MyKorisnici->locate(QStringLiteral("Record"), 2));
    }

    // Makes the named component the current one, on which forbidCurrent() acts.
    void locateComponent(const QString& name)
    {
        ASSERT_TRUE((*station)->MyKompon->locate(QStringLiteral("Name"), name)) << name.toStdString();
    }

    /// The committed prohibitions of user 2, as "modul/Name" sorted.
    QStringList stored()
    {
        QStringList out;
        // In SQL, concat gives NULL if one argument is NULL, hence the coalesce; a module's own
        // row reads "/BitBtn1/1", with nothing before the first slash.
        const db::ResultSet rs = admin.query(QStringLiteral(
            "select concat(coalesce(modul, ''), '/', Name, '/', Nedostupno) from korisnici1 where RecGla = 2 order by 1"));
        for (const auto& row : rs.rows)
            out << row[0].toString();
        return out;
    }

    podacitest::Workstation* station = nullptr;
};

TEST_F(ProhibitionsTest, ForbiddingTwiceAddsOneRowAndLeavingCommits)
{
    admin::Prohibitions work(**station);
    work.start();
    EXPECT_EQ(work.category(), admin::Prohibitions::kModules);
    EXPECT_EQ((*station)->MyKompon->recordCount(), 3);

    locateComponent(QStringLiteral("BitBtn1"));
    work.forbidCurrent();
    work.forbidCurrent();
    // The second call finds the prohibition already there and adds no row.
    EXPECT_EQ((*station)->MyPPris->recordCount(), 1);
    work.forbidAll(); // BitBtn1 again, then the two others
    work.finish();
    EXPECT_EQ(stored(), (QStringList{"/BitBtn1/1", "/BitBtn11/1", "/BitBtn2/1"}));
}

TEST_F(ProhibitionsTest, AllowingAllUnderOneModuleDeletesOnlyThatModulesRows)
{
    admin::Prohibitions work(**station);
    work.start();
    locateComponent(QStringLiteral("BitBtn11"));
    // This row has an empty module, so the later allowAll() under Placanje has to leave it in
    // place.
    work.forbidCurrent();

    work.setCategory(admin::Prohibitions::kMenus);
    // Modules are those the menu items name (a button without items adds none).
    EXPECT_EQ(work.modules(), (QStringList{"Placanje", "Kvote"}));
    // Changing the category already selects the first module, so forbidAll() can follow without
    // setModule().
    EXPECT_EQ(work.module(), QStringLiteral("Placanje"));
    work.forbidAll();
    work.setModule(QStringLiteral("Kvote"));
    EXPECT_EQ((*station)->MyKompon->recordCount(), 2);
    work.forbidAll();
    work.finish();
    // One button, two items of Placanje and two of Kvote make five.
    ASSERT_EQ(stored().size(), 5);

    // The editor stays usable after finish(). MyPPris now holds just the prohibitions under the
    // chosen module, two of the five.
    work.setModule(QStringLiteral("Placanje"));
    EXPECT_EQ((*station)->MyPPris->recordCount(), 2);
    work.allowAll();
    EXPECT_EQ((*station)->MyPPris->recordCount(), 0);
    work.finish();
    EXPECT_EQ(stored(), (QStringList{"/BitBtn11/1", "Kvote/Obrasci4/1", "Kvote/Unos5/1"}));
    // User 1's row names Unos1 under Placanje, the same component that was just allowed for user
    // 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from korisnici1 where RecGla = 1")), 1);

    work.setModule(QStringLiteral("Kvote"));
    work.allowCurrent();
    work.finish();
    // Three rows were left and one is allowed. Which of the two Kvote items is current is not
    // fixed here, so just the count is checked.
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(ProhibitionsTest, EditorWindowForbidsThroughItsButtonsAndIsForAdministratorsOnly)
{
    {
        admin::TZabraF form(**station);
        form.show();
        EXPECT_EQ(form.ComboBox1->currentText(), admin::Prohibitions::kModules);
        // The second box chooses a module, which has no meaning while the modules themselves are
        // listed.
        EXPECT_FALSE(form.ComboBox2->isEnabled());
        form.ComboBox1->setCurrentIndex(1);
        EXPECT_TRUE(form.ComboBox2->isEnabled());
        EXPECT_EQ(form.ComboBox2->count(), 2);
        form.ComboBox2->setCurrentIndex(1); // Kvote
        form.SpeedButton1->click();
        form.BitBtn6->click();
        // Read while the window is still open, so the commit comes from the BitBtn6 click and not
        // from closing the form.
        EXPECT_EQ(stored(), (QStringList{"Kvote/Obrasci4/1", "Kvote/Unos5/1"}));
    }
    // Only the flag changes; the user and the station stay the same, so the refusal depends on it
    // alone.
    station->session.IsAdministrator = false;
    ui::ScriptedPrompter p;
    p.expectMessage();
    admin::ShowProhibitions(**station);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text,
              QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\nOperacija otkazana."));
    EXPECT_EQ(p.problems(), "");
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
