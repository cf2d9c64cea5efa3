#pragma once

// The world of the program-budget tests: Ana logged in on firm 1 (direct
// user "01234") in 2024, her data module holding the code lists and the
// program-budget datasets, and helpers that write code-list rows and plan
// items behind the program's back.

#include "budget/ProgramDatasets.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/CodeListWorld.h"

namespace programtest {

inline const QString kDK = QStringLiteral("01234");

class ProgramBudgetWorld : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        CodeListWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, NazivFirme) values (1, ")
                   + db::sql::text(kDK) + QStringLiteral(", 'Dom zdravlja')"));
        admin.exec(QStringLiteral("insert into Kor1God2024.mydirkorisnici (Sifra, Naziv) values (")
                   + db::sql::text(kDK) + QStringLiteral(", 'Dom zdravlja Brenvik')"));
        ASSERT_TRUE((*w)->OpenFirmYearTables());
        ASSERT_TRUE((*w)->MyAktFirma->locate(QStringLiteral("Broj"), 1));
        budget::InstallProgramCodeRules(**w);
        budget::CreateProgramBudgetDatasets(**w);
    }

    shell::TPodaciF& dm() { return **w; }
    db::Dataset& ds(const QString& name) { return *dm().dataset(name); }

    /// A code-list row of the firm-year database; its record.
    qint64 code(const QString& list, const QString& sifra, const QString& naziv, qint64 parent = 0)
    {
        admin.exec(QStringLiteral("insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, recgla) values (")
                   + db::sql::text(list) + u',' + db::sql::text(sifra) + u',' + db::sql::text(naziv) + u','
                   + (parent ? db::sql::integer(parent) : QStringLiteral("NULL")) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A plan of the catalogue; its record.
    qint64 plan(const QString& naziv, int first = 2024, int level = 4)
    {
        admin.exec(QStringLiteral("insert into konfiguracija.sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, "
                                  "intPeriodKraj, intRashodiNivo) values ('pb_period', ")
                   + db::sql::text(naziv) + u',' + db::sql::text(naziv) + u',' + db::sql::integer(first) + u','
                   + db::sql::integer(first + 2) + u',' + db::sql::integer(level) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A plan item; its record.
    qint64 item(qint64 planRecord, const QString& program, const QString& fk, const QString& pa, const QString& pr,
                const QString& dk = kDK, int active = 1)
    {
        admin.exec(QStringLiteral("insert into konfiguracija.pb_sifarnik (DK, FK, Program, PA, PR, blnAktivan, RecGla) "
                                  "values (")
                   + db::sql::text(dk) + u',' + db::sql::text(fk) + u',' + db::sql::text(program) + u','
                   + db::sql::text(pa) + u',' + db::sql::text(pr) + u',' + db::sql::integer(active) + u','
                   + db::sql::integer(planRecord) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A planned appropriation of an item.
    void planned(qint64 itemRecord, const QString& ek, double year1)
    {
        admin.exec(QStringLiteral("insert into konfiguracija.pb_aproprijacijeplan (RecGla, EK, strGodina1, strGodina2, "
                                  "strGodina3) values (")
                   + db::sql::integer(itemRecord) + u',' + db::sql::text(ek) + u',' + db::sql::number(year1)
                   + QStringLiteral(", 0, 0)"));
    }

    QString one(const QString& sql) { return admin.scalar(sql).toString(); }
};

} // namespace programtest
