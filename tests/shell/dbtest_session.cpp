// The session tables of the catalogue: opening them, their handlers and
// calculated fields.

#include "testutil/PodaciWorld.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/SessionTables.h"

#include <QPointer>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

using podacitest::PodaciWorld;
using podacitest::Workstation;

namespace {

// Fixture for the session datasets, which each workstation creates on its konfig connection. Tests
// drive the datasets as the editors do and then count rows through the separate admin connection,
// which sees only committed work. That is how they tell a handler that commits from one that
// leaves the row in the transaction. The users, components and prohibitions depend on each other's
// current record, so the position before an append matters.
class SessionTablesTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion in the base set-up only leaves that function. This check stops here as
        // well, before rows go into a world that is not ready.
        ASSERT_FALSE(HasFatalFailure());
        // Two components of the module Zahtevi, numbered 1 and 2, and one of Zarade. Later tests
        // rely on the total of 3, on the single row of Zarade and on 2 being the highest number in
        // Zahtevi.
        admin.exec(QStringLiteral(
            "insert into kompon (Caption, Tip, Name, Modul, broj) values"
            " ('Unos naloga','TMenuItem','Unos1','Zahtevi',1), ('Placanje naloga','TMenuItem','Placanje1','Zahtevi',2),"
            " ('Zarade','TBitBtn','BitBtn7','Zarade',5)"));
    }

    /// A user row as the users editor posts it, through MyKorisnici.
    qint64 addUser(shell::TPodaciF& p, const QString& name, const QString& role)
    {
        db::Dataset& users = *p.MyKorisnici;
        // Appending fills in the defaults of a new user; the lines below overwrite some of them.
        // Login name, password and full name have to be set or the post is refused.
        users.append();
        users.field(QStringLiteral("KorisnickoIme")).setValue(name);
        users.field(QStringLiteral("Sifra")).setValue(name + QStringLiteral("123"));
        users.field(QStringLiteral("ImeIPrezimeKorisnika")).setValue(name.toUpper());
        users.field(QStringLiteral("PoslednjiDatumLogovanja")).setValue(QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
        users.field(QStringLiteral("Rola")).setValue(role);
        users.post();
        // Read after the post, when the row has its key. The cursor stays on the new user, so
        // details appended next belong to it.
        return users.field(QStringLiteral("Record")).asInteger();
    }

    // Counts over the admin connection, so a prohibition that is posted but not yet committed is
    // not included.
    qint64 prohibitions(qint64 user)
    {
        return count(QStringLiteral("select count(*) from korisnici1 where RecGla=") + db::sql::integer(user));
    }

    ui::ScriptedPrompter prompter;
};

// The registry finds datasets by name regardless of case, answers null for an unknown name and
// refuses a second dataset of the same name.
TEST_F(SessionTablesTest, TheDatasetsAreRegisteredUnderTheirComponentNames)
{
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    const QStringList names{"MyAktFirma", "MyAktGodina", "MyKorisnici", "MyKompon", "MyPPris", "Log",
                            "Def",        "MyOpcije",    "QFirme",      "QGodine",  "qFirIGod", "QAdminPristup"};
    for (const QString& n : names) {
        ASSERT_NE(w->dataset(n), nullptr) << n.toStdString();
        EXPECT_EQ(w->dataset(n.toUpper()), w->dataset(n)) << "component names ignore case";
        EXPECT_EQ(&w->dataset(n)->connection(), &w->konfig);
    }
    EXPECT_EQ(w->dataset(QStringLiteral("Nema")), nullptr);
    // A QPointer turns null when its object is destroyed, which makes it possible to see what
    // became of the refused dataset.
    QPointer<db::Dataset> namesake =
        new db::TableDataset(w->konfig, QStringLiteral("mykorisnici"), QStringLiteral("kor"));
    // The unique_ptr hands over ownership before the refusal, so the exception must not leave the
    // dataset alive. The name differs from the registered one only in case.
    EXPECT_THROW(w->registerDataset(std::unique_ptr<db::Dataset>(namesake.data())), std::invalid_argument);
    EXPECT_TRUE(namesake.isNull()) << "a refused dataset is freed, not leaked";
    // The same refusal has to hold when the workstation builds the dataset itself.
    EXPECT_THROW(w->createDataset<db::TableDataset>(w->konfig, QStringLiteral("MYKORISNICI"), QStringLiteral("kor")),
                 std::invalid_argument);
    EXPECT_EQ(w->dataset(QStringLiteral("MyKorisnici")), w->MyKorisnici) << "the first of the name stays";
}

// OpenSessionTables opens closed datasets and clears the filter of closed and open ones alike, so
// a filter left by one editor does not hide rows from the next.
TEST_F(SessionTablesTest, OpenSessionTablesOpensAllSixAndClearsTheirFilters)
{
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    w->MyKompon->setFilter(QStringLiteral("Modul='Zarade'"));
    EXPECT_TRUE(w->OpenSessionTables());
    // The members have different dataset types, and the casts to the common base give the list one
    // element type.
    for (db::Dataset* d : {static_cast<db::Dataset*>(w->MyOpcije), static_cast<db::Dataset*>(w->MyKorisnici),
                           static_cast<db::Dataset*>(w->MyKompon), static_cast<db::Dataset*>(w->MyPPris),
                           static_cast<db::Dataset*>(w->Log), static_cast<db::Dataset*>(w->Def)})
        EXPECT_TRUE(d->active()) << d->componentName().toStdString();
    EXPECT_EQ(w->MyKompon->recordCount(), 3);
    EXPECT_EQ(w->MyOpcije->recordCount(), 1);
    EXPECT_EQ(w->MyOpcije->field(QStringLiteral("pb_ver2")).asInteger(), 8) << "the fresh catalogue is at 2.8.1.6";

    // Open ones keep being open; a filter left on one goes again.
    w->MyKompon->setFilter(QStringLiteral("Modul='Zarade'"));
    // Shows that the filter really narrows the open table to the one row of Zarade, so the 3 after
    // the second call can only come from clearing it.
    ASSERT_EQ(w->MyKompon->recordCount(), 1);
    EXPECT_TRUE(w->OpenSessionTables());
    EXPECT_EQ(w->MyKompon->recordCount(), 3);
    EXPECT_EQ(w->MyKompon->filter(), QString());
    EXPECT_EQ(prompter.problems(), "");
}

// One failure makes the result false but does not end the loop: the other five tables must still
// be open afterwards.
TEST_F(SessionTablesTest, OpenSessionTablesTriesAllSixWhenOneFails)
{
    // Dropped before the login, so the table is already missing when the workstation first tries
    // to open it.
    admin.exec(QStringLiteral("drop table kompon"));
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    EXPECT_FALSE(w->OpenSessionTables());
    EXPECT_FALSE(w->MyKompon->active());
    for (db::Dataset* d : {static_cast<db::Dataset*>(w->MyOpcije), static_cast<db::Dataset*>(w->MyKorisnici),
                           static_cast<db::Dataset*>(w->MyPPris), static_cast<db::Dataset*>(w->Log),
                           static_cast<db::Dataset*>(w->Def)})
        EXPECT_TRUE(d->active()) << d->componentName().toStdString();
    // The prompter stays silent here, since a false result is all that OpenSessionTables gives its
    // caller.
    EXPECT_TRUE(prompter.prompts.empty()) << "the caller reports";
}

// The firm and year tables are needed each time, while Knjizenja counts only once a dataset of
// that name is registered. Without it the call succeeds; with it, a failure to open makes the
// result false.
TEST_F(SessionTablesTest, OpenFirmYearTablesOpensWhatExists)
{
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    EXPECT_TRUE(w->OpenFirmYearTables());
    EXPECT_TRUE(w->MyAktFirma->active());
    EXPECT_TRUE(w->MyAktGodina->active());

    // The posting schemes, once the ledgers register them, count as well.
    auto* knjizenja = &w->createDataset<db::TableDataset>(w->budzet, QStringLiteral("Knjizenja"), QStringLiteral("knjizenja"));
    EXPECT_TRUE(w->OpenFirmYearTables());
    EXPECT_TRUE(knjizenja->active());
    knjizenja->close();
    // Ends the transaction that read the table, so the workstation no longer holds it when the
    // admin connection drops it.
    w->budzet.commit();
    admin.exec(QStringLiteral("drop table Kor1God2024.knjizenja"));
    EXPECT_FALSE(w->OpenFirmYearTables());
    EXPECT_TRUE(w->MyAktFirma->active()) << "the others stay open";
}

// Follows two firms with two years each through the handlers: numbering, calculated names, the
// link from year to firm, the notes, and the deletion of a firm together with its years.
TEST_F(SessionTablesTest, FirmsGetTheNextNumberAndTakeTheirYearsAlongWhenDeleted)
{
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    ASSERT_TRUE(w->OpenFirmYearTables());
    db::Dataset& firms = *w->MyAktFirma;
    db::Dataset& years = *w->MyAktGodina;
    const auto addFirm = [&](const QString& sifra, const QString& naziv) {
        firms.append();
        // Placeholder values for columns that the checks below do not look at.
        for (const char* c : {"Telefoni", "Email", "PIB", "RegBroj"})
            firms.field(QString::fromLatin1(c)).setValue(QStringLiteral("x"));
        firms.field(QStringLiteral("SifraDir")).setValue(sifra);
        firms.field(QStringLiteral("NazivFirme")).setValue(naziv);
        firms.field(QStringLiteral("MestoSedista")).setValue(QStringLiteral("Niš"));
        firms.field(QStringLiteral("AdresaSedista")).setValue(QStringLiteral("Obrenovićeva 1"));
        firms.field(QStringLiteral("PttBrojSedista")).setValue(QStringLiteral("18000"));
        // The firm is posted before its years are added, because a year takes its firm from the
        // current, stored row.
        firms.post();
        for (int year : {2023, 2024}) {
            years.append();
            // Only the year is set; Rec_Fir is left to the link with the current firm, and the
            // counts by Rec_Fir below verify it.
            years.field(QStringLiteral("Godina")).setValue(year);
            years.post();
        }
        return firms.field(QStringLiteral("Record")).asInteger();
    };
    const qint64 first = addFirm(QStringLiteral("10101"), QStringLiteral("Dom zdravlja"));
    // With no firm stored yet the numbering starts at 1, and the second firm then gets 2.
    EXPECT_EQ(firms.field(QStringLiteral("Broj")).asInteger(), 1) << "the first firm";
    EXPECT_EQ(firms.field(QStringLiteral("KomNaz")).asString(), QStringLiteral("10101 Dom zdravlja, Niš"));
    EXPECT_EQ(firms.field(QStringLiteral("KomnazMesto")).asString(), QStringLiteral("18000 Niš"));
    EXPECT_EQ(firms.field(QStringLiteral("KomNaz1")).asString(), QStringLiteral("Dom zdravlja, Obrenovićeva 1, Niš"));
    const qint64 second = addFirm(QStringLiteral("20202"), QStringLiteral("Muzej"));
    EXPECT_EQ(firms.field(QStringLiteral("Broj")).asInteger(), 2);
    // Four years are stored by now, but the dataset shows only those of the second firm, on which
    // the cursor stands.
    EXPECT_EQ(years.recordCount(), 2) << "the years of the current firm";
    EXPECT_EQ(count(QStringLiteral("select count(*) from godine where Rec_Fir=") + db::sql::integer(second)), 2)
        << "a new year belongs to the current firm, committed";
    EXPECT_EQ(notes().filter(QStringLiteral("1|insert|MyAktFirma|1|0")).size(), 2);

    // The cursor is still on the second firm, so it has to be moved back before the deletion.
    ASSERT_TRUE(firms.locate(QStringLiteral("Record"), first));
    firms.remove();
    EXPECT_EQ(count(QStringLiteral("select count(*) from kor")), 1);
    // Both years of the deleted firm are gone while the two of the other firm remain, so the
    // deletion goes by the firm's key.
    EXPECT_EQ(count(QStringLiteral("select count(*) from godine where Rec_Fir=") + db::sql::integer(first)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from godine where Rec_Fir=") + db::sql::integer(second)), 2);
    EXPECT_EQ(notes().filter(QStringLiteral("1|delete|MyAktFirma|1|0")).size(), 1);
}

// A role and the number of menu prohibitions that a new user of that role starts with.
struct RoleCase {
    const char* role;
    int prohibitions;
};

class NewUserProhibitions : public SessionTablesTest, public ::testing::WithParamInterface<RoleCase> {};

// Prohibitions are added when a user is posted while EditMode is "insert". They are written once
// for the row, so an edit posted later in the same session must not double them.
TEST_P(NewUserProhibitions, ANewUserGetsTheProhibitionsOfTheRoleOnce)
{
    const RoleCase c = GetParam();
    Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
    ASSERT_TRUE(w->OpenSessionTables());
    // Set by hand here, as no editor is open; without it the post adds no prohibitions.
    w->EditMode = QStringLiteral("insert");
    const qint64 user = addUser(*w, QStringLiteral("novi"), QString::fromLatin1(c.role));
    EXPECT_EQ(prohibitions(user), c.prohibitions);
    // A later post of the same row in the same editor session adds nothing.
    w->MyKorisnici->edit();
    w->MyKorisnici->field(QStringLiteral("PoslednjiDatumLogovanja")).setValue(QDateTime(QDate(2024, 2, 2), QTime(8, 0)));
    w->MyKorisnici->post();
    EXPECT_EQ(prohibitions(user), c.prohibitions);
}

// The roles serve as test names too, which works because they consist of letters only. The last
// two roles are open to all menus and get no rows.
INSTANTIATE_TEST_SUITE_P(Roles, NewUserProhibitions,
                         ::testing::Values(RoleCase{"gost", 3}, RoleCase{"unos", 2}, RoleCase{"sravnjivanje", 1},
                                           RoleCase{"administrator", 0}, RoleCase{"operativa", 0}),
                         [](const ::testing::TestParamInfo<RoleCase>& i) { return std::string(i.param.role); });

// Compares the complete statements, so their order, the column list and the user's key in RecGla
// are all fixed by this test.
TEST(SessionTableRules, DefaultProhibitionsAreTheMenusOfTheSystem)
{
    EXPECT_EQ(shell::DefaultProhibitionStatements(QStringLiteral("gost"), 42),
              (QStringList{
                  QStringLiteral("insert into korisnici1(RecGla, Tip, Name, Nedostupno,Modul, Caption) values(42,'TMenuItem','Unos1', 1, '', 'Unos naloga');"),
                  QStringLiteral("insert into korisnici1(RecGla, Tip, Name, Nedostupno,Modul, Caption) values(42,'TMenuItem','Sravnjivanje1', 1, '', 'Sravnjivanje naloga');"),
                  QStringLiteral("insert into korisnici1(RecGla, Tip, Name, Nedostupno,Modul, Caption) values(42,'TMenuItem','Placanje1', 1, '', 'Placanje naloga');")}));
    // value(0) gives an empty string if the list is empty, so a missing statement fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(shell::DefaultProhibitionStatements(QStringLiteral("sravnjivanje"), 7).value(0),
              QStringLiteral("insert into korisnici1(RecGla, Tip, Name, Nedostupno,Modul, Caption) values(7,'TMenuItem','Placanje1', 1, '', 'Placanje naloga');"));
}

// Covers the defaults of a new user, the fields a post insists on, and deletion, which must take
// the user's prohibitions along.
TEST_F(SessionTablesTest, NewUserDefaultsAndTheUsersProhibitionsGoFirstOnDelete)
{
    Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
    // Values chosen to be recognisable: the defaults of the appended user below must come from
    // this session.
    w.session.ActiveYear = 2025;
    w.session.ActiveFirmNumber = 3;
    w.session.ActiveFirmName = QStringLiteral("Muzej");
    ASSERT_TRUE(w->OpenSessionTables());

    // Without the editor's "insert" mode no prohibitions are added.
    const qint64 quiet = addUser(*w, QStringLiteral("tihi"), QStringLiteral("gost"));
    EXPECT_EQ(prohibitions(quiet), 0);

    db::Dataset& users = *w->MyKorisnici;
    users.append();
    EXPECT_EQ(users.field(QStringLiteral("Administrator")).asInteger(), 0);
    EXPECT_EQ(users.field(QStringLiteral("Rola")).asString(), QStringLiteral("gost"));
    EXPECT_EQ(users.field(QStringLiteral("SamoSvoje")).asInteger(), 0);
    EXPECT_EQ(users.field(QStringLiteral("TrenAktGod")).asInteger(), 2025);
    EXPECT_EQ(users.field(QStringLiteral("TrenAktFirm")).asInteger(), 3);
    EXPECT_EQ(users.field(QStringLiteral("TrenAktFirmNaziv")).asString(), QStringLiteral("Muzej"));
    EXPECT_THROW(users.post(), db::DbError) << "login name, password and full name are required";
    // The refused post leaves the row in entry, and it has to be given up before the next user is
    // appended.
    users.cancel();

    w->EditMode = QStringLiteral("insert");
    const qint64 guest = addUser(*w, QStringLiteral("gost1"), QStringLiteral("gost"));
    ASSERT_EQ(prohibitions(guest), 3);
    ASSERT_TRUE(users.locate(QStringLiteral("Record"), guest));
    // The prohibitions are a detail of the current user, so the rows written by the post show once
    // the cursor is on that user.
    EXPECT_EQ(w->MyPPris->recordCount(), 3) << "the detail shows the new user's prohibitions";
    users.remove();
    // The guest had three prohibitions; the count by RecGla must fall to 0, as rows left behind
    // would belong to no user.
    EXPECT_EQ(prohibitions(guest), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from korisnici where Record=") + db::sql::integer(guest)), 0);
}

// A new prohibition takes its user from the current row of MyKorisnici and its name, module,
// caption and type from the current row of MyKompon. Both cursors therefore have to be placed
// before the append.
TEST_F(SessionTablesTest, AProhibitionCopiesTheCurrentComponentAndWaitsForACommit)
{
    Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
    ASSERT_TRUE(w->OpenSessionTables());
    // EditMode is not "insert" here, so this user starts with no prohibitions and the counts below
    // begin at 0.
    const qint64 user = addUser(*w, QStringLiteral("mika"), QStringLiteral("operativa"));
    ASSERT_TRUE(w->MyKompon->locate(QStringLiteral("Name"), QStringLiteral("BitBtn7")));

    db::Dataset& pp = *w->MyPPris;
    pp.append();
    EXPECT_EQ(pp.field(QStringLiteral("RecGla")).asInteger(), user);
    EXPECT_EQ(pp.field(QStringLiteral("Name")).asString(), QStringLiteral("BitBtn7"));
    EXPECT_EQ(pp.field(QStringLiteral("modul")).asString(), QStringLiteral("Zarade"));
    EXPECT_EQ(pp.field(QStringLiteral("Caption")).asString(), QStringLiteral("Zarade"));
    EXPECT_EQ(pp.field(QStringLiteral("Tip")).asString(), QStringLiteral("TBitBtn"));
    // The flags start as a real 0 and not as null, which the comparison with a QVariant holding a
    // number makes certain.
    for (const char* flag : {"Nedostupno", "Unos", "Izmena", "Brisanje"})
        EXPECT_EQ(pp.field(QString::fromLatin1(flag)).value(), QVariant(qlonglong(0))) << flag;
    pp.post();
    // The post succeeded, yet the admin connection does not see the row until konfig commits.
    EXPECT_EQ(prohibitions(user), 0) << "no commit handler: the row waits in konfig's transaction";
    w->konfig.commit(); // as the prohibitions editor does when it closes
    EXPECT_EQ(prohibitions(user), 1);
}

// Goes through combinations of the option, the active user, the row's login and its role. The
// result must be the same mask each time, whatever stored value is passed in.
TEST(SessionTableRules, DisplayedPasswordIsNeverTheStoredOne)
{
    // Whatever the options allowed once (the administrator's list, the
    // user's own row, the supervisor), no password is shown.
    struct Case {
        // A QVariant and not an int, so that an option without a value can be tried as well.
        QVariant administator;
        const char* active;
        const char* login;
        const char* role;
    };
    const Case cases[] = {
        {1, "pera", "mika", "operativa"},
        {1, "admin", "admin", "administrator"},
        {0, "pera", "pera", "operativa"},
        {QVariant(), "pera", "pera", "operativa"},
        {0, "Supervisor", "mika", "administrator"},
    };
    for (const Case& c : cases) {
        const QString got = shell::DisplayedPassword(c.administator, QString::fromLatin1(c.active),
                                                     QString::fromLatin1(c.login), QString::fromLatin1(c.role),
                                                     QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$abc$def"));
        EXPECT_EQ(got, QStringLiteral("??????????"))
            << c.administator.toString().toStdString() << " " << c.active << " " << c.login << " " << c.role;
    }
}

// Calculated fields draw on three places: the user's row, the options and the session. The test
// stands on another user's row first, to tell the row's values from those of the session.
TEST_F(SessionTablesTest, CalculatedFieldsOfTheUsersReadTheOptionsAndTheSession)
{
    admin.exec(QStringLiteral("update opcije set Administator=1, TrenutnoAktivniKorisnik='pera'"));
    admin.exec(QStringLiteral(
        "insert into korisnici (KorisnickoIme, Sifra, ImeIPrezimeKorisnika, Rola, TrenAktFirmNaziv) values"
        " ('pera','p1','Petar Perić','operativa','Dom zdravlja'), ('admin','a1','Ana Anić','administrator','Muzej')"));
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    ASSERT_TRUE(w->OpenSessionTables());
    db::Dataset& users = *w->MyKorisnici;
    ASSERT_TRUE(users.locate(QStringLiteral("KorisnickoIme"), QStringLiteral("admin")));
    EXPECT_EQ(users.field(QStringLiteral("Sifra1")).asString(), QStringLiteral("??????????"));
    // The firm comes from the current row, here that of Ana, while the name in brackets is that of
    // the logged-in user. The year is the session's active one.
    EXPECT_EQ(users.field(QStringLiteral("KomNazAktKor")).asString(),
              QStringLiteral("Muzej - 2024. godina  (Trenutno ulogovani korisnik: Petar Perić)"));
    ASSERT_TRUE(users.locate(QStringLiteral("KorisnickoIme"), QStringLiteral("pera")));
    EXPECT_EQ(users.field(QStringLiteral("Sifra1")).asString(), QStringLiteral("??????????"))
        << "not even the user's own password shows";
}

// A login row stores only the user's key in RecGla; the names beside it are looked up in the users
// table.
TEST_F(SessionTablesTest, LoginRowsShowTheUsersNames)
{
    admin.exec(QStringLiteral("insert into korisnici (KorisnickoIme, ImeIPrezimeKorisnika) values ('pera','Petar Perić')"));
    // The server assigns the key, so it is read back and used for the login and the log row alike.
    // Otherwise the look-up would find no user.
    const qint64 pera = admin.lastInsertId();
    Workstation& w = login(static_cast<int>(pera), QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    ASSERT_TRUE(w->OpenSessionTables());
    db::Dataset& log = *w->Log;
    log.append();
    log.field(QStringLiteral("RecGla")).setValue(pera);
    log.field(QStringLiteral("VremeLog")).setValue(w.now);
    log.post();
    EXPECT_EQ(log.field(QStringLiteral("KorisnickoIme")).asString(), QStringLiteral("pera"));
    EXPECT_EQ(log.field(QStringLiteral("KorisnickoIme")).displayLabel(), QStringLiteral("Korisnicko ime"));
    EXPECT_EQ(log.field(QStringLiteral("ImeIPrezimeKorisnika")).asString(), QStringLiteral("Petar Perić"));
    EXPECT_EQ(log.field(QStringLiteral("ImeIPrezimeKorisnika")).displayLabel(), QStringLiteral("Ime i prezime korisnika"));
    // Nothing in the test commits, so the row's being visible to the admin connection is the
    // handler's doing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from log")), 1) << "committed by AfterPost";
}

// A component's number is worked out at the moment of appending, from the module the row has then.
// Inserts through this query are committed without a change note, and only a deletion leaves one.
TEST_F(SessionTablesTest, TheComponentsQueryNumbersWithinTheModuleAndNotesOnlyDeletes)
{
    Workstation& w = login(1, QStringLiteral("admin"), QStringLiteral("Administrator"));
    db::QueryDataset& q = *w->QAdminPristup;
    ASSERT_TRUE(w->OpenTableChecked(q));
    EXPECT_EQ(q.field(QStringLiteral("Name")).asString(), QStringLiteral("Unos1")) << "ordered by broj";

    q.append();
    EXPECT_EQ(q.field(QStringLiteral("broj")).asInteger(), 0) << "a row of no module yet";
    q.field(QStringLiteral("Modul")).setValue(QStringLiteral("Pregledi"));
    q.field(QStringLiteral("Caption")).setValue(QStringLiteral("Pregled"));
    q.field(QStringLiteral("Tip")).setValue(QStringLiteral("TMenuItem"));
    q.field(QStringLiteral("Name")).setValue(QStringLiteral("Pregled1"));
    q.post();
    EXPECT_EQ(count(QStringLiteral("select count(*) from kompon where Name='Pregled1'")), 1) << "committed";
    EXPECT_EQ(notes().filter(QStringLiteral("|QAdminPristup|")).size(), 1) << "only the refresh note of the opening";

    // A row that arrives with its module (here through a master link)
    // numbers after that module's highest.
    db::QueryDataset modules(w->konfig, QStringLiteral("Moduli"), {QStringLiteral("select 'Zahtevi' as Modul")});
    modules.open();
    // Closed before the master is attached, so that the next opening reads the rows through the
    // link.
    q.close();
    q.setMaster(&modules, QStringLiteral("Modul"), QStringLiteral("Modul"));
    ASSERT_TRUE(w->OpenTableChecked(q));
    q.append();
    // The highest number in Zahtevi is 2, so the next one is 3.
    EXPECT_EQ(q.field(QStringLiteral("broj")).asInteger(), 3);
    q.cancel();

    ASSERT_TRUE(q.locate(QStringLiteral("Name"), QStringLiteral("Placanje1")));
    q.remove();
    // Three components from set-up, one added and one removed make 3 again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from kompon")), 3);
    EXPECT_EQ(notes().back(), QStringLiteral("1|delete|QAdminPristup|1|0"));
    // The note names the dataset as QAdminPristup but the table as kompon, so lists opened over
    // that table can recognise the change.
    EXPECT_EQ(admin.scalar(QStringLiteral("select tableName from refreshTable where tip='delete'")).toString(),
              QStringLiteral("kompon"));
    EXPECT_EQ(notes().filter(QStringLiteral("1|insert|")).size(), 0);
    // `modules` is a local object and goes at the end of the test, while the query lives on with
    // the workstation, so the link must be taken off first.
    q.setMaster(nullptr);
}

// Reads the firm and year queries over rows with fixed keys, inserted directly by the admin
// connection.
TEST_F(SessionTablesTest, TheFirmAndYearQueries)
{
    admin.exec(QStringLiteral("insert into kor (Record, Broj, SifraDir, NazivFirme, AdresaSedista) values"
                              " (84, 1, '10101', 'Dom zdravlja', 'Obrenovićeva 1'), (85, 2, '20202', 'Muzej', 'Trg 2')"));
    // Inserted out of order on purpose of the check below, where the joined rows must come back
    // grouped by firm and with the years rising.
    admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 85), (2023, 84), (2024, 84)"));
    Workstation& w = login(1, QStringLiteral("pera"), QStringLiteral("Petar Perić"));
    ASSERT_TRUE(w->OpenTableChecked(*w->QFirme));
    ASSERT_TRUE(w->OpenTableChecked(*w->QGodine));
    ASSERT_TRUE(w->QFirme->locate(QStringLiteral("record"), 84));
    EXPECT_EQ(w->QFirme->field(QStringLiteral("KomNaz")).asString(), QStringLiteral("10101 Dom zdravlja, Obrenovićeva 1"));
    EXPECT_EQ(w->QFirme->field(QStringLiteral("KomNaz")).displayLabel(), QStringLiteral("Direktni korisnik"));
    EXPECT_EQ(w->QGodine->recordCount(), 2);

    ASSERT_TRUE(w->OpenTableChecked(*w->qFirIGod));
    QStringList rows;
    // Walks the whole result with first, next and eof, so missing, extra or misplaced rows all
    // show up in one comparison.
    for (w->qFirIGod->first(); !w->qFirIGod->eof(); w->qFirIGod->next())
        rows << w->qFirIGod->field(QStringLiteral("nazivfirme")).asString() + u' '
                + w->qFirIGod->field(QStringLiteral("godina")).asString();
    EXPECT_EQ(rows, (QStringList{"Dom zdravlja 2023", "Dom zdravlja 2024", "Muzej 2024"}));
    EXPECT_TRUE(w->qFirIGod->readOnly);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
