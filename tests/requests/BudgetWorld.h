#pragma once

// A firm-year with one budget line and helpers that write request and
// ledger lines behind the program's back, for the budget checks' tests.

#include "requests/data/BudgetChecks.h"

#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"

#include <QDate>

namespace budgettest {

using namespace Qt::StringLiterals;

inline const requests::BudgetCodes kLine{u"130"_s, u"0701"_s, u"0001"_s, u""_s};

class BudgetWorld : public podacitest::PodaciWorld {
protected:
    /// The firm-year and one workstation logged in.
    void SetUp() override
    {
        PodaciWorld::SetUp();
        if (HasFatalFailure())
            return;
        station = &login(1, u"ana"_s, u"Ana Anić"_s);
    }

    podacitest::Workstation* station = nullptr;

    void exec(const QString& sql) { admin.exec(u"use Kor1God2024"_s); admin.exec(sql); }

    void setRefuse(int value)
    {
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana="_s + db::sql::integer(value));
    }

    /// A `kvote` row of the budget line with the current quotas of months 1.. (the rest 0).
    void quota(const QString& konto, const QList<double>& months, const requests::BudgetCodes& c = kLine)
    {
        QString cols = u"Konto, FK, strProgram, strPA, strSP"_s;
        QString vals = db::sql::text(konto) + u',' + db::sql::text(c.fk) + u',' + db::sql::text(c.program) + u','
            + db::sql::text(c.activity) + u',' + db::sql::text(c.project);
        for (int m = 0; m < months.size(); ++m) {
            cols += u", m%1, m%1TK"_s.arg(m + 1);
            vals += u',' + db::sql::number(months[m]) + u',' + db::sql::number(months[m]);
        }
        exec(u"insert into kvote ("_s + cols + u") values ("_s + vals + u')');
    }

    /// An `aproprijacije` row with initial = current appropriation of one source.
    void appropriation(const QString& konto, int source, double amount, const requests::BudgetCodes& c = kLine)
    {
        const QString col = (source <= 12 ? u"I%1"_s : u"i%1"_s).arg(source);
        exec(u"insert into aproprijacije (Konto, FK, strProgram, strPA, strSP, "_s + col + u", "_s + col
             + u"TA) values ("_s + db::sql::text(konto) + u',' + db::sql::text(c.fk) + u',' + db::sql::text(c.program)
             + u',' + db::sql::text(c.activity) + u',' + db::sql::text(c.project) + u',' + db::sql::number(amount)
             + u',' + db::sql::number(amount) + u')');
    }

    /// A request of `kind` with one line; returns the line's Record. A
    /// commitment line `changed` is named by a change line of 0,00 on
    /// another account (which no check of the line's counts), dated as it.
    qint64 requestLine(int kind, const QString& ek, double amount, const QDate& date, const QString& source = u"01"_s,
                       const requests::BudgetCodes& c = kLine, bool changed = false)
    {
        const bool lineDated = kind == 5 || kind == 6;
        exec(u"insert into priloggla%1 (DatumIsplate) values (%2)"_s.arg(kind).arg(
            lineDated ? u"NULL"_s : db::sql::date(date)));
        const qint64 header = admin.scalar(u"select last_insert_id()"_s).toLongLong();
        QString cols = u"RecFin, EK, IzF, FK, strProgram_Sifra, PASifra, SP, Iznos"_s;
        QString vals = db::sql::integer(header) + u',' + db::sql::text(ek) + u',' + db::sql::text(source) + u','
            + db::sql::text(c.fk) + u',' + db::sql::text(c.program) + u',' + db::sql::text(c.activity) + u','
            + db::sql::text(c.project) + u',' + db::sql::number(amount);
        if (lineDated) {
            cols += u", DatPl"_s;
            vals += u',' + db::sql::date(date);
        }
        if (kind == 5 && changed) {
            const QString number = u"C%1"_s.arg(header);
            exec(u"update priloggla5 set BrojZahteva="_s + db::sql::text(number) + u" where Record="_s
                 + db::sql::integer(header));
            cols += u", RedniBroj"_s;
            vals += u", 1"_s;
            exec(u"insert into priloggla6 (DatumIsplate) values (NULL)"_s);
            exec(u"insert into prilogstavke6 (RecFin, BrojZahteva, PodRB, EK, IzF, FK, Iznos, DatPl) values ("_s
                 + admin.scalar(u"select last_insert_id()"_s).toString() + u", "_s + db::sql::text(number)
                 + u", '01', '999999', "_s + db::sql::text(source) + u", "_s + db::sql::text(c.fk) + u", 0, "_s
                 + db::sql::date(date) + u')');
        }
        exec(u"insert into prilogstavke%1 ("_s.arg(kind) + cols + u") values ("_s + vals + u')');
        return admin.scalar(u"select last_insert_id()"_s).toLongLong();
    }

    /// A subsidiary-ledger line; `prilog` 0 writes NULL (a direct posting).
    qint64 ledgerLine(const QString& konto, double debit, double credit, const QDate& date, int prilog = 0,
                      const QString& source = u"01"_s, const requests::BudgetCodes& c = kLine)
    {
        // A line of a request's posting is written as the posting writes it.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
        exec(u"insert into finglava (VrstaKnjige, Opis, Datum) values ('Pomocna', '', "_s + db::sql::date(date) + u')');
        const qint64 header = admin.scalar(u"select last_insert_id()"_s).toLongLong();
        exec(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, IzF, FK, strProgram_Sifra, PASifra, SP, "
             "VrstaKnjige, prilog) values ("_s
             + db::sql::integer(header) + u',' + db::sql::text(konto) + u',' + db::sql::number(debit) + u','
             + db::sql::number(credit) + u',' + db::sql::text(source) + u',' + db::sql::text(c.fk) + u','
             + db::sql::text(c.program) + u',' + db::sql::text(c.activity) + u',' + db::sql::text(c.project)
             + u", 'Pomocna', "_s + (prilog ? db::sql::integer(prilog) : u"NULL"_s) + u')');
        return admin.scalar(u"select last_insert_id()"_s).toLongLong();
    }

    /// The quota guard refuses to change month `month` after a quota-change
    /// request of that month, and lets month `freeMonth` change.
    void expectQuotaMonthBlocked(int month, int freeMonth, core::Money newInitial)
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(requests::GuardQuotaChange(**station, month, u"423"_s, newInitial, kLine));
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, u"Ne mozete da menjate kvotu za izabrani mesec zato sto je prethodno "
                                         "izvrsen zahtev za promenu kvote.\r\nOperacija otkazana."_s);
        EXPECT_TRUE(requests::GuardQuotaChange(**station, freeMonth, u"423"_s, newInitial, kLine));
    }

    double value(const QString& sql) { return admin.scalar(sql).toDouble(); }
};

} // namespace budgettest
