// The users page's commands: the password change and the predefined
// prohibitions of a role, against the catalogue on the server.

#include "codelists/RoleRights.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/PasswordHash.h"
#include "shell/PostWithRecovery.h"
#include "testutil/PodaciWorld.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

// Seeds and checks rows through `admin`, while the commands under test work on the workstation's
// own datasets, so the expectations show what reached the server and not only what the page holds.
// Every test starts with two users of the role "gost", no components, no prohibitions and an
// administrator's session. The command tests put a user row in edit with editUser, queue the
// answer to the message in a scripted prompter and run the command. They then compare the tables,
// and any message left unanswered or unexpected shows up in the prompter's problems.
class RoleRights : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // The tests compare whole lists and record counts, so rows already in these two tables
        // would upset them.
        admin.exec(u"delete from kompon"_s);
        admin.exec(u"delete from korisnici1"_s);
        // One user has a hashed password and the other a clear one, so that both stored forms can
        // be tried against the password change.
        userRecord = addUser(u"pera"_s, shell::HashPassword(u"staro"_s), u"gost"_s);
        otherRecord = addUser(u"mika"_s, u"tajna"_s, u"gost"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.IsAdministrator = true;
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise work
        // on tables that did not open.
        ASSERT_TRUE((*w)->OpenSessionTables());
    }

    qint64 addUser(const QString& name, const QString& password, const QString& role)
    {
        // The last login date is required in the users page.
        admin.exec(u"insert into korisnici (PoslednjiDatumLogovanja, KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola) "
                   "values ('2024-02-01', "_s
                   + db::sql::text(name) + u", "_s + db::sql::text(password) + u", "_s + db::sql::text(name) + u", "_s
                   + db::sql::text(role) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    void addComponent(const QString& tip, const QString& name, const QString& modul, const QString& caption)
    {
        admin.exec(u"insert into kompon (Tip, Name, Modul, Caption) values ("_s + db::sql::text(tip) + u", "_s
                   + db::sql::text(name) + u", "_s + db::sql::text(modul) + u", "_s + db::sql::text(caption) + u')');
    }

    // RecGla holds the Record of the user the prohibition belongs to. The module and caption stay
    // unset, as the tests tell these rows apart by user and name.
    void addProhibition(qint64 user, const QString& name)
    {
        admin.exec(u"insert into korisnici1 (RecGla, Tip, Name, Nedostupno) values ("_s + db::sql::integer(user)
                   + u", 'TMenuItem', "_s + db::sql::text(name) + u", 1)"_s);
    }

    /// The user row being edited in the users page, as the editor leaves it.
    db::Dataset& editUser(qint64 record, const QString& role = {})
    {
        db::Dataset& users = *(*w)->MyKorisnici;
        // Brings in what `admin` wrote since the last read, such as the password that
        // PasswordChange resets before each case.
        users.refresh();
        EXPECT_TRUE(users.locate(u"Record"_s, record));
        users.edit();
        // The role is set in the edited row only; the server keeps the old one until a command
        // posts the row.
        if (!role.isEmpty())
            users.field(u"Rola"_s).setValue(role);
        return users;
    }

    codelists::UserRowCommands rowCommands()
    {
        // The pointer is copied into both lambdas, since this local is gone by the time the
        // command calls them.
        db::Dataset* users = (*w)->MyKorisnici;
        return {[users] { shell::PostWithRecovery(*users); }, [users] { users->edit(); }};
    }

    // Gives "name:flag" for each row, such as "Unos1:1", sorted by name so that the order of
    // insertion does not matter.
    QStringList prohibitions(qint64 user)
    {
        QStringList out;
        for (const auto& r : admin.query(u"select Name, Nedostupno from korisnici1 where RecGla="_s
                                         + db::sql::integer(user) + u" order by Name"_s)
                                 .rows)
            out << r[0].toString() + u':' + r[1].toString();
        return out;
    }

    QString storedPassword(qint64 user)
    {
        return admin.scalar(u"select Sifra from korisnici where Record="_s + db::sql::integer(user)).toString();
    }

    // `w->` reaches the workstation itself, with its session, `(*w)->` the object it wraps, and
    // `**w` is that object as the commands take it.
    Workstation* w = nullptr;
    qint64 userRecord = 0;
    qint64 otherRecord = 0;
};

TEST_F(RoleRights, AdministratorAndOperativaLoseEveryProhibition)
{
    for (const QString& role : {u"operativa"_s, u"administrator"_s}) {
        SCOPED_TRACE(role.toStdString());
        addComponent(u"TMenuItem"_s, u"Unos1"_s, u"Placanje"_s, u"Unos"_s);
        // Only Unos1 is also a component here, so the other two go only if rows are deleted by
        // user and not by matching the components.
        for (const QString& name : {u"Unos1"_s, u"Brisanje1"_s, u"BitBtn3"_s})
            addProhibition(userRecord, name);
        addProhibition(otherRecord, u"Unos1"_s);
        db::Dataset& users = editUser(userRecord, role);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        codelists::DefineRoleProhibitions(**w, rowCommands());
        EXPECT_EQ(p.prompts.at(0).caption, u"Upozorenje (kod: 1026)"_s);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(prohibitions(userRecord), QStringList{});
        EXPECT_EQ(prohibitions(otherRecord), QStringList{u"Unos1:1"_s}); // another user keeps his
        // The row was accepted (its role saved) and is being edited again.
        EXPECT_EQ(users.state(), db::Dataset::State::Edit);
        // Read on the server, where the role appears only once the row is posted. The cancel below
        // does not take it back, so the second pass starts from "operativa".
        EXPECT_EQ(count(u"select count(*) from korisnici where Rola="_s + db::sql::text(role)), 1);
        // The workstation's own list must be empty too, not just the table.
        EXPECT_EQ((*w)->MyPPris->recordCount(), 0);
        users.cancel();
        // Without this the second pass would add the other user's Unos1 again and find it twice.
        admin.exec(u"delete from korisnici1"_s);
        admin.exec(u"delete from kompon"_s);
    }
}

TEST_F(RoleRights, GuestIsForbiddenAllButTheListedButtonsAndMenus)
{
    // Components: two a guest may not use, and components of the listed
    // pairs; "Placanje"/"Obrasci" twice, so that only the first is freed.
    addComponent(u"TMenuItem"_s, u"Unos1"_s, u"Placanje"_s, u"Unos"_s);
    addComponent(u"TBitBtn"_s, u"BitBtn12"_s, u""_s, u"Servis"_s);
    addComponent(u"TBitBtn"_s, u"BitBtn1"_s, u""_s, u"Aproprijacije"_s);
    addComponent(u"TBitBtn"_s, u"BitBtn7"_s, u""_s, u"Ugovori"_s);
    addComponent(u"TMenuItem"_s, u"Obrasci1"_s, u"Placanje"_s, u"Obrasci"_s);
    addComponent(u"TMenuItem"_s, u"Obrasci2"_s, u"Placanje"_s, u"Obrasci"_s);
    addComponent(u"TMenuItem"_s, u"Izvestaji3"_s, u"Konsolidacija"_s, u"Izvestaji"_s);
    addComponent(u"TMenuItem"_s, u"Izvestaji4"_s, u"Kvote"_s, u"Izvestaji"_s); // not a listed pair
    // No component has this name, and it is missing from the expected list: the old prohibitions
    // are replaced, not added to.
    addProhibition(userRecord, u"Stara"_s);
    addProhibition(otherRecord, u"Unos1"_s);
    (*w)->MyKompon->refresh(); // as read at login
    db::Dataset& users = editUser(userRecord);
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    codelists::DefineRoleProhibitions(**w, rowCommands());
    EXPECT_EQ(p.problems(), "");
    // Of the eight components four are freed: BitBtn1, BitBtn7, Obrasci1 and Izvestaji3.
    // Izvestaji4 has the same caption as Izvestaji3 but another module, so it stays forbidden.
    EXPECT_EQ(prohibitions(userRecord),
              (QStringList{u"BitBtn12:1"_s, u"Izvestaji4:1"_s, u"Obrasci2:1"_s, u"Unos1:1"_s}));
    EXPECT_EQ(prohibitions(otherRecord), QStringList{u"Unos1:1"_s});
    // The rows carry the component's data, as the prohibitions editor shows them.
    EXPECT_EQ(count(u"select count(*) from korisnici1 where RecGla="_s + db::sql::integer(userRecord)
                    + u" and Tip='TMenuItem' and modul='Placanje' and Caption='Unos' and Name='Unos1'"_s),
              1);
    EXPECT_EQ((*w)->MyPPris->recordCount(), 4);
    users.cancel();
}

// Covers both ways to change nothing: a Yes for a role without predefined prohibitions, and a No
// for a role that would otherwise lose them all.
TEST_F(RoleRights, OtherRolesAndANoKeepTheProhibitions)
{
    addProhibition(userRecord, u"Unos1"_s);
    for (const auto& [role, answer] : {std::pair{u"unos"_s, ui::Button::Yes}, std::pair{u"operativa"_s, ui::Button::No}}) {
        SCOPED_TRACE(role.toStdString());
        db::Dataset& users = editUser(userRecord, role);
        ui::ScriptedPrompter p;
        p.expectMessage(answer);
        codelists::DefineRoleProhibitions(**w, rowCommands());
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(prohibitions(userRecord), QStringList{u"Unos1:1"_s});
        users.cancel();
    }
}

TEST_F(RoleRights, PasswordChange)
{
    struct Case {
        const char* name;
        bool administrator;
        std::optional<codelists::PasswordChange> typed;
        int code;     // the message shown last, 0 for none
        bool changed; // the new password opens the row afterwards
    };
    const Case cases[] = {
        {"not an administrator", false, codelists::PasswordChange{u"staro"_s, u"novo"_s}, 2008, false},
        {"dialog cancelled", true, std::nullopt, 0, false},
        {"wrong current password", true, codelists::PasswordChange{u"Staro"_s, u"novo"_s}, 2009, false},
        {"right current password", true, codelists::PasswordChange{u"staro"_s, u"novo"_s}, 1009, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the change a former case may have made; it has to come before editUser, which
        // reads the row again.
        admin.exec(u"update korisnici set Sifra="_s + db::sql::text(shell::HashPassword(u"staro"_s))
                   + u" where Record="_s + db::sql::integer(userRecord));
        w->session.IsAdministrator = c.administrator;
        db::Dataset& users = editUser(userRecord);
        ui::ScriptedPrompter p;
        if (c.code)
            p.expectMessage();
        // Records each call of the dialog: someone who is not an administrator is refused before
        // it opens, and an administrator is asked once, for the edited user.
        QStringList asked;
        const bool changed = codelists::ChangeUserPassword(**w, [&](const QString& userName) {
            asked << userName;
            return c.typed;
        });
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(asked, c.administrator ? QStringList{u"pera"_s} : QStringList{});
        if (c.code) {
            EXPECT_TRUE(p.prompts.at(0).caption.endsWith(u"(kod: "_s + QString::number(c.code) + u')'));
        }
        EXPECT_EQ(p.problems(), "");
        const QString stored = storedPassword(userRecord);
        EXPECT_TRUE(shell::IsPasswordHash(stored)); // never the clear text
        EXPECT_EQ(shell::PasswordMatches(stored, u"novo"_s), c.changed);
        EXPECT_EQ(shell::PasswordMatches(stored, u"staro"_s), !c.changed);
        // A successful change leaves the row posted, so there may be no edit left to cancel.
        if (users.state() != db::Dataset::State::Browse)
            users.cancel();
    }
}

TEST_F(RoleRights, OldPlainPasswordIsAcceptedAndReplacedByAHash)
{
    db::Dataset& users = editUser(otherRecord);
    ui::ScriptedPrompter p;
    p.expectMessage();
    // The typed "tajna" equals the clear text stored for this user; afterwards only a hash of the
    // new password is stored.
    EXPECT_TRUE(codelists::ChangeUserPassword(**w, [](const QString&) {
        return codelists::PasswordChange{u"tajna"_s, u"nova"_s};
    }));
    EXPECT_EQ(p.problems(), "");
    EXPECT_TRUE(shell::PasswordMatches(storedPassword(otherRecord), u"nova"_s));
    EXPECT_TRUE(shell::IsPasswordHash(storedPassword(otherRecord)));
    EXPECT_EQ(users.state(), db::Dataset::State::Browse);
}

TEST_F(RoleRights, CommandsEnabledOnlyForAnAdministratorEditingARow)
{
    db::Dataset& users = *(*w)->MyKorisnici;
    EXPECT_FALSE(codelists::UserCommandsEnabled(**w));
    // Edits the same dataset `users` refers to, so the returned reference is not needed.
    editUser(userRecord);
    EXPECT_TRUE(codelists::UserCommandsEnabled(**w));
    w->session.IsAdministrator = false;
    EXPECT_FALSE(codelists::UserCommandsEnabled(**w));
    users.cancel();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
