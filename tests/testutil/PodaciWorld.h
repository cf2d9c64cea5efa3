#pragma once

// A small world for the data module's tests: the catalogue `konfiguracija`
// and the firm-year database `Kor1God2024` created from src/schema, and any
// number of workstations, each a data module logged in as one user with its
// own clock.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testutil/ServerSettings.h"
#include "testutil/TestDb.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <ostream>
#include <string>

namespace podacitest {

inline const QString kCatalogue = QStringLiteral("konfiguracija");
inline const QString kFirmYear = QStringLiteral("Kor1God2024");

/// Rows of a query as "a|b|c" texts (doubles with two decimals), printed
/// one a line when a check fails.
struct Rows {
    QStringList texts;
    bool operator==(const QStringList& other) const { return texts == other; }
    friend void PrintTo(const Rows& r, std::ostream* os)
    {
        for (const QString& t : r.texts)
            *os << "\n    " << t.toStdString();
    }
};

/// One workstation: a session, the data module and the clock its notes read.
struct Workstation {
    shell::Session session;
    std::unique_ptr<shell::TPodaciF> podaci;
    QDateTime now;

    shell::TPodaciF& operator*() { return *podaci; }
    shell::TPodaciF* operator->() { return podaci.get(); }
};

class PodaciWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = podacitest::serverSettings(dir.path());

        dbs.createForEveryTest(kCatalogue, QStringLiteral("konfiguracija.sql"));
        dbs.createForEveryTest(kFirmYear, QStringLiteral("godina.sql"));

        admin.setAutoCommit(true);
        admin.setParams(testutil::serverParams(kCatalogue));
        admin.connect();
    }

    void TearDown() override
    {
        // Sessions hold metadata locks of their open transactions: end them
        // before the databases are dropped.
        stations.clear();
        admin.disconnect();
    }

    /// A workstation logged in as user `id` (session fields as the login
    /// fills them), connected to the catalogue and the firm-year database.
    Workstation& login(int id, const QString& userName, const QString& fullName)
    {
        Workstation& w = stations.emplace_back();
        w.session.UserId = id;
        w.session.UserName = userName;
        w.session.UserFullName = fullName;
        w.session.ActiveFirmNumber = 1;
        w.session.ActiveYear = 2024;
        w.session.ActiveFirmName = QStringLiteral("Dom zdravlja");
        w.session.ServerName = settings->serverName();
        w.podaci = std::make_unique<shell::TPodaciF>(w.session, *settings);
        w.now = QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0));
        Workstation* self = &w;
        w.podaci->clock = [self] { return self->now; };
        EXPECT_TRUE(w.podaci->ConnectConfig(QStringLiteral("root"), settings->serverName()));
        EXPECT_TRUE(w.podaci->ConnectFirmYear(QStringLiteral("gost"), settings->serverName(), kFirmYear));
        return w;
    }

    /// The partner list as the code lists define it: a table dataset on
    /// zaposleni filtered on Status, with the commit convention.
    db::TableDataset& partners(Workstation& w, const QString& name = QStringLiteral("MyImeFirme"))
    {
        auto* ds = &w->createDataset<db::TableDataset>(w->budzet, name, QStringLiteral("zaposleni"));
        w->InstallCommitConvention(*ds);
        return *ds;
    }

    /// Adds a partner behind every workstation's back (no note).
    qint64 addPartnerQuietly(const QString& naziv, const QString& status = QStringLiteral("komitent"))
    {
        admin.exec(QStringLiteral("insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv) values (")
                   + db::sql::text(status) + QStringLiteral(", '', 0, ") + db::sql::text(naziv) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    qint64 count(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    /// What generated requests read of the catalogue: firm 1 of direct user
    /// "12345" in municipality "070" with its tax number, and the options
    /// with no commitment limit, no single budget line and budget refusals.
    void requestingFirm()
    {
        admin.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, SifraOpstine, PIB) values "
                                  "(1, '12345', '070', '104567890')"));
        admin.exec(QStringLiteral("insert into konfiguracija.opcije (GranicaObaveza) values (0)"));
        admin.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=0, POJedinstven=0, AprKvZabrana=1"));
    }

    /// Every row a request generation writes in the firm-year database:
    /// headers, lines and their links, with and without commitment.
    qint64 requestRows()
    {
        return count(QStringLiteral(
            "select (select count(*) from Kor1God2024.priloggla) + (select count(*) from Kor1God2024.priloggla1) + "
            "(select count(*) from Kor1God2024.priloggla5) + (select count(*) from Kor1God2024.prilogstavke) + "
            "(select count(*) from Kor1God2024.prilogstavke1) + (select count(*) from Kor1God2024.prilogstavke5) + "
            "(select count(*) from Kor1God2024.prilogveza) + (select count(*) from Kor1God2024.prilogveza1)"));
    }

    /// Runs a statement in the firm-year database behind every workstation's back.
    void inYear(const QString& sql)
    {
        admin.exec(QStringLiteral("use ") + kFirmYear);
        admin.exec(sql);
        admin.exec(QStringLiteral("use ") + kCatalogue);
    }
    /// The rows of a query in the firm-year database.
    Rows yearRows(const QString& sql)
    {
        admin.exec(QStringLiteral("use ") + kFirmYear);
        const db::ResultSet rs = admin.query(sql);
        admin.exec(QStringLiteral("use ") + kCatalogue);
        Rows out;
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            out.texts << cells.join(u'|');
        }
        return out;
    }

    /// The rows of a query as they are stored, each as "a|b|c" (null as
    /// "-"), one a line.
    std::string joinedRows(const QString& sql)
    {
        QStringList out;
        for (const auto& r : admin.query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }

    /// All notes, oldest first, as "vrsta|tip|tableOpis|userSifra|curUser".
    QStringList notes()
    {
        QStringList out;
        const db::ResultSet rs = admin.query(QStringLiteral(
            "select vrsta, tip, tableOpis, userSifra, curUser from refreshTable order by Record"));
        for (const auto& r : rs.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString());
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<shell::Settings> settings;
    testutil::ScratchDatabases dbs;
    db::Connection admin;
    std::list<Workstation> stations;
};

} // namespace podacitest
