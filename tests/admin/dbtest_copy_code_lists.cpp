// Copying the code lists of another firm-year into the active one: whole
// rows with their keys, only after a yes, never from the active year itself,
// and all or nothing.

#include "testutil/PodaciWorld.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "admin/CopyCodeLists.h"
#include "testutil/WidgetApp.h"

#include <QApplication>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using podacitest::PodaciWorld;

// Fixture with two firm-years on one server: kor1god2024 is the active year and the copy's target,
// kor2god2024 the source. The source rows carry keys 7 and 42 and the target rows key 3, so the
// keys alone tell whether a table was replaced, left alone or mixed.
class CopyCodeListsTest : public PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        // The base set-up has to come before the lines below, which already use its dbs and admin
        // members.
        PodaciWorld::SetUp();
        dbs.create(QStringLiteral("Kor2God2024"), QStringLiteral("godina.sql"));
        // Broj is the number that copyFrom takes and that appears in the database name, while
        // godine links to the firm by Record: firm 2 has Record 12 and its database is
        // kor2god2024.
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (11, 1, 'Dom zdravlja'), "
                                  "(12, 2, 'Biblioteka')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 11), (2024, 12)"));
        // The source: rows under keys the target does not use; an indirect
        // user refers to its direct user by key. Its collective-request
        // lines are empty.
        for (const QString& table : admin::CopiedCodeListTables()) {
            // Leaving this source table empty while the target's gets a row below means the copy
            // must also clear a table for which it has nothing to insert.
            if (table == QLatin1String("zpzbirni_konfig"))
                continue;
            admin.exec(QStringLiteral("insert into kor2god2024.") + table + QStringLiteral(" (Record) values (7), (42)"));
        }
        admin.exec(QStringLiteral("update kor2god2024.sifrarnici set Naziv = 'Čačak', Sifrarnik = 'Valute' where Record = 42"));
        // Without a where clause both rows, 7 and 42, point to 42. The reference stays valid in
        // the target only if the copy keeps the keys instead of numbering rows anew.
        admin.exec(QStringLiteral("update kor2god2024.myindirkorisnici set RecGla = 42"));
        // The target's own lists, which the copy replaces.
        for (const QString& table : admin::CopiedCodeListTables())
            admin.exec(QStringLiteral("insert into kor1god2024.") + table + QStringLiteral(" (Record) values (3)"));
        station = &login(1, QStringLiteral("admin"), QStringLiteral("Ana Admin"));
        station->session.IsAdministrator = true;
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without a
        // connection.
        ASSERT_TRUE((*station)->ConnectServer(QStringLiteral("root"), settings->serverName()));
    }

    /// Every row of a table, ordered by key, as text.
    QStringList rows(const QString& database, const QString& table)
    {
        QStringList out;
        const db::ResultSet rs
            = admin.query(QStringLiteral("select * from ") + database + u'.' + table + QStringLiteral(" order by 1"));
        for (const auto& row : rs.rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << values.join(u'|');
        }
        return out;
    }

    /// The keys of every copied table of the target, one text per table.
    QStringList targetKeys()
    {
        QStringList out;
        // The order inside group_concat makes the text comparable between calls. A table holding 7
        // and 42 ends in ":7,42"; an empty one gives null, hence nothing after the colon.
        for (const QString& table : admin::CopiedCodeListTables())
            out << table + u':' + admin.scalar(QStringLiteral("select group_concat(Record order by Record) from kor1god2024.") + table).toString();
        return out;
    }

    podacitest::Workstation* station = nullptr;
};

TEST_F(CopyCodeListsTest, TargetHoldsExactlyTheSourceRowsWithTheirKeys)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    admin::CopyCodeLists copy(**station);

    EXPECT_TRUE(copy.copyFrom(2, 2024));
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(p.prompts[0].text.contains(QStringLiteral("kor2god2024"))) << p.prompts[0].text.toStdString();
    EXPECT_EQ(p.prompts[1].text, QStringLiteral("Operacija uspešno okončana."));
    // Pins the size of the list, since the loop below would pass without checking anything if the
    // list were empty.
    ASSERT_EQ(admin::CopiedCodeListTables().size(), 7);
    for (const QString& table : admin::CopiedCodeListTables()) {
        const QStringList source = rows(QStringLiteral("kor2god2024"), table);
        EXPECT_EQ(rows(QStringLiteral("kor1god2024"), table), source) << table.toStdString();
        // Equal contents alone would also hold for two empty tables, so the row count is checked
        // too: 2 everywhere except the table SetUp left empty.
        EXPECT_EQ(source.size(), table == QLatin1String("zpzbirni_konfig") ? 0 : 2) << table.toStdString();
    }
    EXPECT_EQ(admin.scalar(QStringLiteral("select Naziv from kor1god2024.sifrarnici where Record = 42")).toString(),
              QStringLiteral("Čačak"));
    EXPECT_EQ(p.problems(), "");
}

TEST_F(CopyCodeListsTest, TargetKeepsItsListsWhenTheCopyDoesNotHappenOrFails)
{
    const QStringList before = targetKeys();
    struct Case {
        const char* what;
        int broj;
        // The length is also the number of prompts expected: one for the first two cases, two for
        // the last.
        std::vector<ui::Button> answers; ///< the question's answer, then the message
        QString lastText;
        std::function<void()> prepare;
    };
    // The cases share one database with no reset between them, so the one that drops a source
    // table stands last.
    const Case cases[] = {
        {"the active year as its own source", 1, {ui::Button::Ok}, {}, {}},
        {"a no to the question", 2, {ui::Button::No}, {}, {}},
        {"a table missing in the source", 2, {ui::Button::Yes, ui::Button::Ok}, QStringLiteral("zpzbirni_konfig"),
         [this] { admin.exec(QStringLiteral("drop table kor2god2024.zpzbirni_konfig")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling an empty std::function throws, and the first two cases have none.
        if (c.prepare)
            c.prepare();
        ui::ScriptedPrompter p;
        for (ui::Button b : c.answers)
            p.expectMessage(b);
        admin::CopyCodeLists copy(**station);
        EXPECT_FALSE(copy.copyFrom(c.broj, 2024));
        EXPECT_EQ(targetKeys(), before);
        ASSERT_EQ(p.prompts.size(), c.answers.size());
        if (!c.lastText.isEmpty()) {
            EXPECT_TRUE(p.prompts.back().text.contains(c.lastText, Qt::CaseInsensitive))
                << p.prompts.back().text.toStdString();
        }
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(CopyCodeListsTest, CommandIsForAdministratorsOnly)
{
    {
        // The flag is changed on the logged-in session, so the same workstation is tried first
        // without and then with the role.
        station->session.IsAdministrator = false;
        ui::ScriptedPrompter p;
        p.expectMessage();
        admin::OpenCopyCodeLists(**station);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  QStringLiteral("Samo korisnik sa rolom <Administrator> moze pristupiti ovom meniju.\r\nOperacija otkazana."));
        EXPECT_EQ(p.problems(), "");
    }
    {
        station->session.IsAdministrator = true;
        ui::ScriptedPrompter p;
        p.expectModal(0);
        admin::OpenCopyCodeLists(**station);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QStringLiteral("TfrmBrenvik_CopySifr"));
        // The count matches the two godine rows inserted in SetUp, one for each firm.
        EXPECT_EQ((*station)->qFirIGod->recordCount(), 2);
        EXPECT_EQ(p.problems(), "");
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
