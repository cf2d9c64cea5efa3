// The administration commands on the main window: where their items sit,
// the administrator's check, the users list that never shows a password,
// the component catalogue and the report of missing posting numbers.

#include "testutil/PodaciWorld.h"

#include "codelists/Univer1F.h"
#include "edition/EditionPolicy.h"
#include "platform/core/Cp1250.h"
#include "platform/ui/DatasetModel.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "admin/Commands.h"
#include "admin/ComponentCatalogue.h"
#include "admin/ScriptImport.h"
#include "admin/KorisniciF.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;

// Compared whole with the prompt's text, so the CR LF between the two sentences is part of what
// the commands must show.
const QString kRefusal
    = QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\nOperacija otkazana.");

// Gives each test a seeded database, a logged-in workstation and a main window with the
// administration commands installed. The tests set IsAdministrator only after SetUp, so they rely
// on the commands reading the flag when triggered, not when installed.
class UsersRightsTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget is built, and SetUp builds the main
        // window further down.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        // Placanje holds numbers 1 and 2, while the row without a module holds 7. This lets the
        // catalogue test tell numbering within a module (next is 3) from numbering over the whole
        // table (next would be 8).
        admin.exec(QStringLiteral("insert into kompon (Caption, Tip, Name, Modul, broj) values "
                                  "('Placanje', 'TBitBtn', 'BitBtn1', '', 7), "
                                  "('Unos naloga', 'TMenuItem', 'Unos1', 'Placanje', 1), "
                                  "('Obrasci', 'TMenuItem', 'Obrasci1', 'Placanje', 2)"));
        // The stored password is the plain word the later tests look for: it must not appear in
        // the users list, and it must still be there after a refused change.
        admin.exec(QStringLiteral("insert into korisnici (Record, KorisnickoIme, ImeIPrezimeKorisnika, Sifra, Rola) "
                                  "values (1, 'admin', 'Ana Admin', 'tajna', 'administrator')"));
        station = &login(1, QStringLiteral("admin"), QStringLiteral("Ana Admin"));
        // A failure here ends SetUp with window still null. The test body is then skipped, but
        // TearDown still runs, where resetting a null pointer does nothing.
        ASSERT_TRUE((*station)->OpenSessionTables());
        window = std::make_unique<shell::TGlavnaF>(policy, station->session, *settings);
        window->setPodaci(station->podaci.get());
        admin::InstallCommands(**station, *window);
    }

    // The window goes first because it holds a raw pointer to the workstation's data module, and
    // its commands were installed on that same module.
    void TearDown() override
    {
        window.reset();
        PodaciWorld::TearDown();
    }

    // Returns the first item of the edition's menu table that matches both menu and caption, or
    // null. It reads the policy and not the window, so it also finds hidden items and gives the
    // name under which the window knows the action.
    const edition::MenuItem* item(const QString& menu, const QString& caption) const
    {
        const auto& items = policy.menuItems();
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const edition::MenuItem& m) { return m.menu == menu && m.caption == caption; });
        return it == items.end() ? nullptr : &*it;
    }

    // Runs a command as a click on its item would: the caption leads to the item's name, and the
    // name to the window's action. A failed ASSERT leaves only this helper, so the callers go on
    // to check that the expected window opened.
    void trigger(const QString& menu, const QString& caption)
    {
        const edition::MenuItem* m = item(menu, caption);
        ASSERT_NE(m, nullptr) << caption.toStdString();
        QAction* action = window->menuItem(m->name);
        ASSERT_NE(action, nullptr) << m->name.toStdString();
        action->trigger();
    }

    edition::Policy policy{core::Edition::ProgramBudget};
    // Not owned here; it points at the workstation that login() returned.
    podacitest::Workstation* station = nullptr;
    std::unique_ptr<shell::TGlavnaF> window;
};

TEST_F(UsersRightsTest, ItemsSitUnderTheirSubmenusAndTheAdministratorsToolsRefuseOthers)
{
    // hidden is compared with the policy's flag. administratorOnly decides whether the row is also
    // triggered; the other rows are only checked for their place and presence.
    struct Row {
        QString menu, parentCaption, caption;
        bool hidden, administratorOnly;
    };
    const Row rows[] = {
        {"Servis", "Servis programa", "Administracija korisnika programa", false, true},
        // Its window is the table window's, which refuses others
        // (tests/budget/dbtest_table_window.cpp).
        {"Servis", "Servis programa", "Pristupi administrator", true, false},
        {"Servis", "Dodatne funkcije", "Prenos šifarnika iz jednog korisnika u drugog korisnika", false, true},
        {"PomocnaKnjiga", "Opcije potrebne u slucaju promene kontnog plana u toku godine", "Novi kontni plan", false,
         false},
        {"PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "Promena obrasca broj 5", false, false},
        {"PomocnaKnjiga", "Pomocna knjiga", "Brojevi knjizenja koji nedostaju", false, false},
    };
    // Cleared after the commands were installed, so the refusals below come from a check made at
    // trigger time.
    station->session.IsAdministrator = false;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption.toStdString());
        const edition::MenuItem* m = item(r.menu, r.caption);
        ASSERT_NE(m, nullptr);
        const edition::MenuItem* parent = nullptr;
        // An item stores its parent's name and not its caption, so the parent is looked up in the
        // same table, within the same menu.
        for (const auto& candidate : policy.menuItems())
            if (candidate.menu == r.menu && candidate.name == m->parent)
                parent = &candidate;
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->caption, r.parentCaption);
        EXPECT_EQ(m->hidden, r.hidden);
        ASSERT_NE(window->menuItem(m->name), nullptr);
        if (!r.administratorOnly)
            continue;
        // A new prompter for each row keeps the count at one: a prompt left from an earlier row
        // cannot stand in for this refusal.
        ui::ScriptedPrompter p;
        p.expectMessage();
        window->menuItem(m->name)->trigger();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, kRefusal);
        EXPECT_EQ(p.problems(), "");
    }
    // The refused commands must stop after the message and open no child window.
    EXPECT_TRUE(window->childCaptions().isEmpty());
    // The standard edition has the same items under the same names.
    const edition::Policy standard(core::Edition::Standard);
    // Caption and name must agree between the editions; hidden and the parent are not compared.
    // item() cannot return null here, as the loop above has already asserted every row.
    for (const Row& r : rows) {
        const auto& items = standard.menuItems();
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const edition::MenuItem& m) {
            return m.caption == r.caption && m.name == item(r.menu, r.caption)->name;
        })) << r.caption.toStdString();
    }
}

TEST_F(UsersRightsTest, UsersListShowsOnlyTheHiddenPassword)
{
    station->session.IsAdministrator = true;
    ui::ScriptedPrompter p;
    trigger(QStringLiteral("Servis"), QStringLiteral("Administracija korisnika programa"));
    ASSERT_EQ(window->childCaptions(), QStringList{QStringLiteral("Administracija korisnika programa")});
    // The users administration is the universal code-list editor on its users page.
    auto* list = window->findChild<codelists::TUniver1F*>();
    ASSERT_NE(list, nullptr);
    auto* model = static_cast<ui::DatasetModel*>(list->DBGrid1->model());
    QStringList shown;
    QStringList values;
    // Collects the field name of each column and the text of the first row, so the password is
    // looked for in whatever column it might turn up.
    for (int c = 0; c < model->columnCount(); ++c) {
        shown << model->fieldOfColumn(c)->name();
        values << model->data(model->index(0, c)).toString();
    }
    // The list compares whole entries, so a column Sifra1 does not count as Sifra.
    EXPECT_TRUE(shown.contains(QStringLiteral("Sifra1"), Qt::CaseInsensitive));
    EXPECT_FALSE(shown.contains(QStringLiteral("Sifra"), Qt::CaseInsensitive));
    // The mask has ten characters and the stored password five, so the list does not give away its
    // length either.
    EXPECT_TRUE(values.contains(QStringLiteral("??????????")));
    EXPECT_FALSE(values.contains(QStringLiteral("tajna")));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(UsersRightsTest, UsersPageButtonsOpenTheProhibitionsAndThePasswordDialog)
{
    station->session.IsAdministrator = true;
    ui::ScriptedPrompter p;
    trigger(QStringLiteral("Servis"), QStringLiteral("Administracija korisnika programa"));
    auto* editor = window->findChild<codelists::TUniver1F*>();
    ASSERT_NE(editor, nullptr);
    auto* rights = editor->control<QPushButton>(QStringLiteral("3"), QStringLiteral("Button1"));
    auto* password = editor->control<QPushButton>(QStringLiteral("3"), QStringLiteral("Button2"));
    ASSERT_TRUE(rights && password);
    EXPECT_FALSE(password->isEnabled()); // only while the user row is edited
    // Puts the user row into editing, which is what enables the password button.
    editor->BitBtn2Click();
    ASSERT_TRUE(password->isEnabled());

    // "Prava pristupa": the prohibitions editor.
    p.expectModal(QDialog::Rejected);
    rights->click();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, QStringLiteral("TZabraF"));

    // "Promena šifre": the password dialog; a wrong current password changes nothing.
    p.expectModal(QDialog::Accepted);
    p.expectMessage();
    password->click();
    // The prompts add up over the whole test: 0 is the prohibitions editor, 1 the password dialog
    // and 2 its message.
    ASSERT_EQ(p.prompts.size(), 3u);
    EXPECT_EQ(p.prompts[1].text, QStringLiteral("TPromSifreF"));
    EXPECT_EQ(p.prompts[2].text, QStringLiteral("Sifra NIJE promenjena!"));
    // Read over the separate admin connection, so it shows what the table holds and not what the
    // editor displays.
    EXPECT_EQ(admin.scalar(QStringLiteral("select Sifra from korisnici where Record=1")).toString(),
              QStringLiteral("tajna"));
    editor->BitBtn5Click();
    EXPECT_EQ(p.problems(), "");
}

TEST_F(UsersRightsTest, ComponentCatalogueNumbersANewRowAfterItsModulesLast)
{
    station->session.IsAdministrator = true;
    ui::ScriptedPrompter p;
    // The window over it is the table window's access administration.
    admin::ComponentCatalogue work(**station);
    work.open();
    // The rows without a module form an entry of their own, the empty string, ahead of the named
    // one.
    EXPECT_EQ(work.modules(), (QStringList{"", "Placanje"}));

    work.setModule(QStringLiteral("Placanje"));
    db::Dataset* q = (*station)->QAdminPristup;
    // Choosing the module narrows the dataset to its two rows; BitBtn1 with its empty module drops
    // out.
    EXPECT_EQ(q->recordCount(), 2);
    work.insert();
    EXPECT_EQ(q->field(QStringLiteral("Modul")).asString(), QStringLiteral("Placanje"));
    // The last number in Placanje is 2, so the new row gets 3 before it is posted.
    EXPECT_EQ(q->field(QStringLiteral("broj")).asInteger(), 3);
    q->field(QStringLiteral("Caption")).setValue(QStringLiteral("Izvestaji o zahtevima"));
    q->field(QStringLiteral("Tip")).setValue(QStringLiteral("TMenuItem"));
    q->field(QStringLiteral("Name")).setValue(QStringLiteral("Izvestajiozahtevima1"));
    q->post();
    // The query selects broj, so the 3 is the stored number and not a count of rows.
    EXPECT_EQ(count(QStringLiteral("select broj from kompon where Name = 'Izvestajiozahtevima1' and Modul = 'Placanje'")), 3);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(UsersRightsTest, MissingPostingNumbersFileIsWrittenInTheLedgersCodePage)
{
    // The subsidiary numbers are inserted out of order and lack 3 and 4; the general ledger starts
    // at 0 and lacks 1.
    admin.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Opis) values "
                              "('Pomocna', 6, ''), ('Pomocna', 1, ''), ('Pomocna', 2, ''), ('Pomocna', 5, ''), "
                              "('Glavna', 0, ''), ('Glavna', 2, '')"));
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString path = admin::WriteMissingPostingNumbers(**station, out.path());
    QFile f(path);
    // Opened without text mode, so line ends are compared byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("BrojeviKnjizenja.txt"));
    // The expected text comes from the same function that lists the gaps, so this test covers
    // reading the journals and encoding the file; the gaps have their own test in
    // test_missing_posting_numbers.cpp.
    EXPECT_EQ(f.readAll(), core::toCp1250(admin::MissingPostingNumbersText({6, 1, 2, 5}, {0, 2})));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
