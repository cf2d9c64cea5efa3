#pragma once

// A firm's year for the restore's tests: the catalogue and the year, the
// year's kept tables over a quota, a change of it and a payment, the
// program's backup, restore and start, and its quota check.

#include "testutil/PodaciWorld.h"

#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/Backup.h"
#include "admin/Restore.h"
#include "edition/EditionPolicy.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "schema/KeptTable.h"
#include "shell/SchemaHooks.h"
#include "testutil/WidgetApp.h"

#include <QTemporaryDir>

#include <exception>
#include <functional>
#include <string>

namespace restoretest {

inline const QString kYear = QStringLiteral("Kor1God2024");
/// The budget line of the quota and the payment: account 423, FK 130,
/// program 0701, no activity (a change line of a layout without activities
/// names none).
inline const requests::BudgetCodes kLine{QStringLiteral("130"), QStringLiteral("0701"), QString(), QString()};

/// A firm's year with its kept tables, a quota and a payment, the program's
/// restore and start, and the program's quota check over it.
class RestoreWorld : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_TRUE(folder.isValid());
        admin.exec(QStringLiteral("insert into kor (Record, Broj, NazivFirme) values (5, 1, 'Dom zdravlja')"));
        admin.exec(QStringLiteral("insert into godine (Godina, Rec_Fir) values (2024, 5)"));
        admin.exec(QStringLiteral("update opcije set AprKvZabrana=1"));
    }

    void TearDown() override
    {
        for (const auto& r : admin.query(QStringLiteral("show databases")).rows)
            if (admin::IsRestoreLeftover(r[0].toString()))
                admin.exec(QStringLiteral("drop database `") + r[0].toString() + u'`');
        PodaciWorld::TearDown();
    }

    /// The year's kept tables and their sources are all these tests need of
    /// it: the other tables would only make each backup and restore slower.
    void keptTablesOnly()
    {
        QStringList kept;
        for (const schema::KeptTable* k : schema::KeptTables())
            kept << k->name << k->sources;
        for (const auto& r : admin.query(QStringLiteral("show tables from Kor1God2024")).rows)
            if (!kept.contains(r[0].toString(), Qt::CaseInsensitive))
                admin.exec(QStringLiteral("drop table Kor1God2024.`") + r[0].toString() + u'`');
    }

    /// Quotas of 1 000,00, 500,00 and 300,00 for January to March, the
    /// March quota raised by 500,00 by a change line, and a payment of
    /// 1 000,00 in February: 1 300,00 left through March.
    void quotasAndAPayment()
    {
        admin.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, m1, m2, m3, m1TK, m2TK, m3TK) "
                                  "values ('423', '130', '0701', 1000, 500, 300, 1000, 500, 300)"));
        admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke8 (RecFin, Mesec, EK, FK, strProgram_Sifra, "
                                  "plus) values (1, '03', '4230', '130', '0701', 500)"));
        admin.exec(QStringLiteral("insert into Kor1God2024.priloggla1 (Record, DatumIsplate) values (1, '2024-02-10')"));
        admin.exec(QStringLiteral("insert into Kor1God2024.prilogstavke1 (RecFin, EK, IzF, FK, strProgram_Sifra, "
                                  "Iznos) values (1, '423111', '01', '130', '0701', 1000)"));
    }

    /// The program's quota check of the line for March 15: `cents` pass, a
    /// cent more is refused; nothing else is said.
    void quotaLeaves(qint64 cents)
    {
        if (!checkingStation)
            checkingStation = &login(7, QStringLiteral("ana"), QStringLiteral("Ana"));
        podacitest::Workstation& w = *checkingStation;
        ui::ScriptedPrompter p;
        const auto check = [&](qint64 amount) {
            const requests::BudgetLineHold hold(*w);
            return requests::CheckQuotaAvailable(*w, 1, QStringLiteral("423111"), QDate(2024, 3, 15),
                                                 core::Money::fromCents(amount), kLine);
        };
        EXPECT_TRUE(check(cents));
        p.expectMessage();
        EXPECT_FALSE(check(cents + 1));
        EXPECT_EQ(p.problems(), "");
        // The workstation's reads end, as an idle program's do.
        for (db::Connection* c : {&w->budzet, &w->konfig, &w->MySql})
            if (c->isConnected())
                c->commit();
    }

    /// Whether every kept table of the year carries its mark.
    std::string unmarked(const QString& database = kYear)
    {
        QStringList out;
        for (const schema::KeptTable* k : schema::KeptTables()) {
            qint64 marks = 0;
            try {
                marks = count(QStringLiteral("select count(*) from ") + database + u'.' + k->name
                              + QStringLiteral(" where ") + k->markWhere);
            } catch (const db::DbError&) {
            }
            if (marks != 1)
                out << k->name;
        }
        return out.join(u',').toStdString();
    }

    /// A column of the year as the server shows it ("varchar(20) null"),
    /// empty when it has none.
    std::string column(const QString& table, const QString& name, const QString& database = kYear)
    {
        return admin
            .scalar(QStringLiteral("select concat_ws(' ', column_type, if(is_nullable='NO', 'not null', 'null')) "
                                   "from information_schema.columns where table_schema=")
                    + db::sql::text(database.toLower()) + QStringLiteral(" and table_name=") + db::sql::text(table)
                    + QStringLiteral(" and column_name=") + db::sql::text(name))
            .toString()
            .toStdString();
    }

    QString backup(bool wholeServer = false)
    {
        return admin::BackupSqlDump(testutil::serverParams())
            .backup(folder.path(), QDate(2024, 3, 15), 1, 2024, wholeServer);
    }

    /// A restore of `file` that replaces what exists, its swap waiting a
    /// second; the test's own session and the workstation's count as the
    /// program's. `tune` sets the restore up further.
    void restore(const QString& file, const std::function<void(admin::BackupRestore&)>& tune = {})
    {
        admin::BackupRestore r(testutil::serverParams());
        r.replaceExisting = [](const QString&) { return true; };
        r.swapWaitSeconds = 1;
        r.ownSessions << admin.scalar(QStringLiteral("select connection_id()")).toLongLong();
        if (checkingStation)
            for (db::Connection* c : {&checkingStation->podaci->budzet, &checkingStation->podaci->konfig,
                                      &checkingStation->podaci->MySql})
                if (c->isConnected())
                    r.ownSessions << c->scalar(QStringLiteral("select connection_id()")).toLongLong();
        if (tune)
            tune(r);
        r.restore(file);
    }

    /// A workstation's start up to the catalogue, with the start's own
    /// upgrade hook (program-budget edition); false (with why in
    /// `*failure`) when it stopped.
    bool start(QString* failure = nullptr)
    {
        shell::Session session;
        session.ServerName = settings->serverName();
        shell::TPodaciF podaci(session, *settings);
        const edition::Policy policy(core::Edition::ProgramBudget);
        podaci.upgradeDatabase = [&] { return shell::UpgradeDatabaseHook(podaci, policy); };
        try {
            return podaci.ConnectServer(QStringLiteral("root"), session.ServerName);
        } catch (const std::exception& e) {
            if (failure)
                *failure = QString::fromUtf8(e.what());
            return false;
        }
    }

    QTemporaryDir folder;
    /// The workstation the quota checks run on, logged in at the first.
    podacitest::Workstation* checkingStation = nullptr;
};

} // namespace restoretest
