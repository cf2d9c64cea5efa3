// The administrator's SQL tools: running a chosen SQL file, emptying the
// change notes, the chart-of-accounts export and the direct table access.

#include "testutil/PodaciWorld.h"

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"
#include "admin/SqlTools.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;
using podacitest::Workstation;

// Exercises the administrator's tools against a real server: running an SQL file, emptying the
// change notes, opening tables directly and exporting the chart. A test logs in through station(),
// with or without the administrator's right, and tells a ScriptedPrompter beforehand which files,
// messages or dialogs to expect. It then calls the tool and checks that the prompter reports no
// problems. Database results are read through the separate admin connection, so work left
// uncommitted by the tool does not show.
class SqlToolsTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // The table window and its dialogs are Qt widgets and cannot be built without an
        // application object.
        testutil::widgetApp();
    }

    /// A file in the code page of the data.
    QString writeFile(const QString& name, const char* utf8)
    {
        const QString path = dir.filePath(name);
        // The file closes when the function returns, so the path handed back names a finished
        // file.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(core::toCp1250(QString::fromUtf8(utf8)));
        return path;
    }

    // Tests that loop clear stations before each call to get a fresh login, so treat the returned
    // reference as good for one round. The right is set on the session before the server
    // connection is made.
    Workstation& station(bool administrator)
    {
        Workstation& w = login(1, QStringLiteral("ana"), QStringLiteral("Ana"));
        w.session.IsAdministrator = administrator;
        EXPECT_TRUE(w->ConnectServer(QStringLiteral("root"), settings->serverName()));
        return w;
    }

    // Takes the text of every prompt, whatever its kind; a test that also expects a file dialog
    // has to filter for messages itself.
    QStringList texts(const ui::ScriptedPrompter& p)
    {
        QStringList out;
        for (const auto& prompt : p.prompts)
            out << prompt.text;
        return out;
    }
};

TEST_F(SqlToolsTest, RunningAChosenFileCommitsOrRollsBackAndSaysSo)
{
    // The name holds a semicolon and doubled quotes inside a string. Cutting the file at every
    // semicolon would break the statement in two; read properly, it stores one row.
    const QString good = writeFile(QStringLiteral("good.sql"),
                                   "use Kor1God2024;\n"
                                   "insert into konta (konto, naziv) values ('999', 'Čačak; ''x''');\n");
    // The first insert is valid and the second names a missing table, so zero rows afterwards show
    // that the first was rolled back.
    const QString bad = writeFile(QStringLiteral("bad.sql"),
                                  "use Kor1God2024;\n"
                                  "insert into konta (konto, naziv) values ('999', 'prvi');\n"
                                  "insert into nosuchtable values (1);\n");
    const QString failure = QStringLiteral("Pri izvršavanju sql naredbe došlo je do greške.\r\n"
                                           "Operacija neuspešno okončana.");
    // rowsAfter also gives the expected return value: 1 means the file ran and was committed, 0
    // that it was refused, cancelled or rolled back. With detailed set, a failure shows the raw
    // error first and the general message after it; without it, the general message alone.
    const struct {
        const char* name;
        bool administrator;
        QString file; // empty: the dialog is cancelled
        bool detailed;
        QStringList messages; // a "*" prefix matches the start only
        qint64 rowsAfter;
    } cases[] = {
        {"not an administrator", false, good, true, {admin::kAdministratorOnly}, 0},
        {"no file chosen", true, QString(), true, {}, 0},
        {"good file", true, good, true, {QStringLiteral("Operacija uspešno okončana.")}, 1},
        {"failing file, program-budget edition", true, bad, true,
         {QStringLiteral("*DbError error raised, with message : "), failure}, 0},
        {"failing file, standard edition", true, bad, false, {failure}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty chart lets the count at the end stand for this case alone.
        admin.exec(QStringLiteral("delete from Kor1God2024.konta"));
        stations.clear();
        Workstation& w = station(c.administrator);
        ui::ScriptedPrompter p;
        // Someone who is not an administrator is turned away before the file dialog opens, so no
        // file is announced for that case.
        if (c.administrator)
            p.expectFile(c.file);
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            p.expectMessage();
        const bool ran = admin::RunSqlFile(w.session, w->UvozMySQL, c.detailed);
        EXPECT_EQ(ran, c.rowsAfter == 1);
        // The file dialog is recorded among the prompts too, so messages are picked out by kind
        // before they are counted.
        const QStringList shown = [&] {
            QStringList out;
            for (const auto& prompt : p.prompts)
                if (prompt.kind == ui::Prompt::Kind::Message)
                    out << prompt.text;
            return out;
        }();
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(u'|').toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The raw error text depends on the server, so just its fixed beginning is compared,
            // with the star cut off.
            if (c.messages[i].startsWith(u'*'))
                EXPECT_TRUE(shown[i].startsWith(c.messages[i].mid(1))) << shown[i].toStdString();
            else
                EXPECT_EQ(shown[i], c.messages[i]);
        }
        // The file dialog comes before any message, which makes it prompts[0]. The cancelled case
        // is left out of this check.
        if (c.administrator && !c.file.isEmpty()) {
            EXPECT_EQ(p.prompts[0].filter, admin::kSqlFileFilter);
        }
        EXPECT_EQ(p.problems(), "");
        // Seen from another session: committed or not there at all.
        EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.konta")), c.rowsAfter);
        if (c.rowsAfter == 1) {
            EXPECT_EQ(admin.scalar(QStringLiteral("select naziv from Kor1God2024.konta")).toString(),
                      QStringLiteral("Čačak; 'x'"));
        }
        // The file's "use" does not stay with the server connection.
        EXPECT_EQ(w->MySql.scalar(QStringLiteral("select database()")).toString(), QStringLiteral("mysql"));
        // Checked in the failing cases as well: the busy cursor has to be put back when the file
        // stops halfway.
        EXPECT_FALSE(p.busyCursor());
    }
}

TEST_F(SqlToolsTest, OnlyAnAdministratorEmptiesTheChangeNotes)
{
    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator);
        // One note is added in each round. The refused round leaves its note standing, so the
        // administrator's round starts with that one and its own and must clear both.
        admin.exec(QStringLiteral("insert into refreshTable (vrsta, tableOpis, userSifra, vreme) values "
                                  "(1, 'MyImeFirme', '2', '2024-03-01 09:00:00')"));
        stations.clear();
        Workstation& w = station(administrator);
        ui::ScriptedPrompter p;
        if (!administrator)
            p.expectMessage();
        EXPECT_EQ(admin::EmptyChangeNotes(w.session, w->UvozKonfig), administrator);
        EXPECT_EQ(texts(p), administrator ? QStringList() : QStringList{admin::kAdministratorOnly});
        // Comparing two truth values checks both directions: the notes are gone for the
        // administrator and still there for anyone else.
        EXPECT_EQ(count(QStringLiteral("select count(*) from refreshTable")) == 0, administrator);
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(SqlToolsTest, DirectAccessNeedsTheAdministratorAndTheMasterPasswordOfTheSettings)
{
    // The installation's own master password and another one.
    const QString master = testutil::RandomSecret();
    const QString other = testutil::RandomSecret();
    // A null master leaves the setting out, while the empty literal is not null and so is written
    // as an empty setting. In the last case the typed password and the setting are both empty and
    // thus equal, yet access is refused: an empty master password opens nothing.
    const struct {
        bool administrator;
        QString typed;
        QString master; // null: the setting is absent (no master password at all)
        bool allowed;
    } cases[] = {
        {true, master, QString(), false},
        {true, master, master, true},
        {false, master, master, false},
        {true, QStringLiteral("own"), QString(), false},
        {true, other, other, true},
        {true, master, other, false},
        {true, QString(), QStringLiteral(""), false},
    };
    for (const auto& c : cases) {
        shell::Settings s(dir.filePath(QStringLiteral("direct.ini")));
        if (!c.master.isNull())
            s.setMasterPassword(c.master);
        // A bare session is enough, with no login or server, since the decision rests on the
        // session and the settings.
        shell::Session session;
        session.IsAdministrator = c.administrator;
        session.SessionPassword = c.typed;
        EXPECT_EQ(admin::MayAccessTablesDirectly(session, s), c.allowed)
            << c.typed.toStdString() << " / " << c.master.toStdString();
        // All cases share one path. Left in place, the file would hand its master password to a
        // later case that needs the setting to be absent.
        QFile::remove(s.path());
    }
}

TEST_F(SqlToolsTest, TableAccessListsTheYearsTablesAndOpensOnlyThose)
{
    Workstation& w = station(true);
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv) values ('121', 'Banka')"));
    ui::ScriptedPrompter p;
    admin::TBazaF form(*w);
    form.loadTables();
    ASSERT_GT(form.ComboBox1->count(), 10);
    EXPECT_TRUE(form.Tabela->active());
    // Loading the list also opens its first table, so the window starts with data and not with an
    // empty grid.
    EXPECT_EQ(form.Tabela->tableName(), form.ComboBox1->itemText(0));
    // findText gives -1 if konta is not listed; the table name check on the next line then fails.
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("konta")));
    EXPECT_EQ(form.Tabela->tableName(), QStringLiteral("konta"));
    EXPECT_EQ(form.Tabela->field(QStringLiteral("naziv")).asString(), QStringLiteral("Banka"));
    EXPECT_TRUE(form.columnNames().contains(QStringLiteral("konto")));
    // An edit is saved when posted, as another session sees.
    form.Tabela->edit();
    form.Tabela->field(QStringLiteral("naziv")).setAsString(QStringLiteral("Banka Đ"));
    form.Tabela->post();
    // No commit is called here, so the post itself must have saved the row for another session to
    // see it.
    EXPECT_EQ(admin.scalar(QStringLiteral("select naziv from Kor1God2024.konta")).toString(), QStringLiteral("Banka Đ"));
    // A name that the server did not list is never opened.
    form.ComboBox1->setEditable(true);
    form.ComboBox1->setEditText(QStringLiteral("konta where 1=1"));
    // The box is made editable to let free text in, and the opening is called directly. The table
    // that was open must be closed too, so the grid does not go on showing konta under another
    // name.
    form.openChosenTable();
    EXPECT_FALSE(form.Tabela->active());
    EXPECT_EQ(p.problems(), "");
}

TEST_F(SqlToolsTest, TableAccessSortsByAndShowsTheFieldsChosenInTheDialog)
{
    Workstation& w = station(true);
    // The two orders disagree on purpose: by konto, 121 Zeta comes first; by naziv, 411 Alfa does.
    // Finding Alfa first later proves that the chosen sort was applied.
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv) values ('121', 'Zeta'), ('411', 'Alfa')"));
    admin::TBazaF form(*w);
    form.loadTables();
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("konta")));
    ASSERT_EQ(form.Tabela->tableName(), QStringLiteral("konta"));

    // The user moves naziv, then konto to the chosen list and presses OK.
    QStringList offered;
    QString caption;
    // Must be called before the action is triggered, because the trigger does not return until its
    // modal dialog closes. The zero timer fires inside the dialog's own event loop, where the
    // dialog can be found, read and accepted. Both variables it fills belong to the test and
    // outlive the timer.
    auto choose = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<shell::TOrderF*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->available();
            caption = dialog->windowTitle();
            dialog->setLists({}, {QStringLiteral("naziv"), QStringLiteral("konto")});
            dialog->accept();
        });
    };
    ui::ScriptedPrompter p;
    p.expectModalRun();
    choose();
    form.Order->trigger();
    // tipkonta is not among the fields chosen later, so its presence shows that the dialog offers
    // the table's columns.
    EXPECT_TRUE(offered.contains(QStringLiteral("konto")) && offered.contains(QStringLiteral("tipkonta")));
    EXPECT_EQ(caption, QStringLiteral("Izaberite po kojim poljima ce biti rasporedjeni podaci"));
    EXPECT_EQ(form.Tabela->sortFields(), QStringLiteral("naziv,konto"));
    form.Tabela->first();
    EXPECT_EQ(form.Tabela->field(QStringLiteral("naziv")).asString(), QStringLiteral("Alfa"));

    p.expectModalRun();
    choose();
    form.IzaberiPolja->trigger();
    EXPECT_EQ(caption, QStringLiteral("Izaberite koja polja ce biti prikazana"));
    auto* model = form.DBGrid1->model();
    ASSERT_EQ(model->columnCount(), 2);
    // Titles are read by position on screen: logicalIndex turns a visual place into the model's
    // column, so the check holds whether the grid moved its headers or rebuilt its columns.
    QHeaderView* header = form.DBGrid1->horizontalHeader();
    // The titles are words, not column names.
    EXPECT_EQ(model->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), QStringLiteral("Naziv"));
    EXPECT_EQ(model->headerData(header->logicalIndex(1), Qt::Horizontal).toString(), QStringLiteral("Konto"));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(SqlToolsTest, ChartExportWritesOneNumberedLinePerAccount)
{
    Workstation& w = station(true);
    // Inserted out of order, so the numbers 1 to 3 in the file must come from sorting by konto:
    // 121, 411, 741. The NULL prihod has to come out as an empty value, distinct from 0, and the
    // quote in the name must be doubled again on output.
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta, prihod, rashod, deviznikonto) "
                              "values ('411', 'Plate', 'R', 0, 1, 0), ('121', 'Banka O''Neil', 'A', NULL, 0, 1), "
                              "('741', 'Prihodi', 'P', 1, 0, 0)"));
    const QString path = admin::ChartInitializerDump(w->budzet, dir.path(), QDate(2024, 3, 15), 1, 2024);
    // The date is written as day, month and two-digit year: 15 March 2024 gives 150324.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("rez150324_1Kor1God2024.sql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line ends with a line break too, and skipping empty parts drops the piece after it.
    // The file is opened without text mode, so the carriage returns are still there to split on.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{
                  QStringLiteral("new Ek { EkID='1', EkSifra='121', EkNaziv = 'Banka O''Neil', EkTip = 'A', "
                                 "EkPrihod = '', EkRashod = '0', EkDevizni = '1'},"),
                  QStringLiteral("new Ek { EkID='2', EkSifra='411', EkNaziv = 'Plate', EkTip = 'R', "
                                 "EkPrihod = '0', EkRashod = '1', EkDevizni = '0'},"),
                  QStringLiteral("new Ek { EkID='3', EkSifra='741', EkNaziv = 'Prihodi', EkTip = 'P', "
                                 "EkPrihod = '1', EkRashod = '0', EkDevizni = '0'},"),
              }));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
