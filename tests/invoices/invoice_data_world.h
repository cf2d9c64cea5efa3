#pragma once

// The world of the invoice data tests: Ana's data module on firm 1 with the
// code-list and invoice datasets and the year's rates of VAT as a new year
// starts with them, and documents and payments entered through those
// datasets on any workstation, also on workstations of the next year.

#include "codelists/CodeLists.h"
#include "invoices/FaktDM.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/VatRates.h"
#include "testutil/CodeListWorld.h"

namespace invoicetest {

class InvoiceDataWorld : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        CodeListWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The rates of VAT as a new year starts with them: the statement of
        // the starting data that writes them.
        const QString rates = testutil::VatRatesStatement();
        ASSERT_FALSE(rates.isEmpty());
        year(rates);
        invoices::CreateInvoiceDatasets(**w);
    }

    void year(const QString& sql)
    {
        admin.exec(QStringLiteral("use Kor1God2024"));
        admin.exec(sql);
        admin.exec(QStringLiteral("use konfiguracija"));
    }

    double stored(const QString& sql) { return admin.scalar(sql).toDouble(); }

    /// A workstation with the code-list and invoice datasets, logged in to
    /// 2024 or to 2025 (made on first use).
    podacitest::Workstation& desk(int id, const QString& user, int activeYear = 2024)
    {
        podacitest::Workstation& s = login(id, user, user.toUpper());
        if (activeYear != 2024) {
            const QString database = QStringLiteral("Kor1God") + QString::number(activeYear);
            if (count(QStringLiteral("select count(*) from information_schema.schemata where schema_name=")
                      + db::sql::text(database.toLower()))
                == 0)
                dbs.create(database, QStringLiteral("godina.sql"));
            s.session.ActiveYear = activeYear;
            EXPECT_TRUE(s->ConnectFirmYear(QStringLiteral("gost"), settings->serverName(), database));
        }
        codelists::CreateCodeListDatasets(*s);
        invoices::CreateInvoiceDatasets(*s);
        return s;
    }

    static db::Dataset& opened(podacitest::Workstation& s, const QString& name)
    {
        db::Dataset& d = s->requiredDataset(name);
        if (!d.active())
            d.open();
        return d;
    }

    /// A new invoice ("UlRacun") or advance invoice ("UlPredracun") of
    /// `total` entered on `s`, saved; its key.
    static qint64 document(podacitest::Workstation& s, const QString& dataset, double total, double vat18 = 0)
    {
        db::Dataset& d = opened(s, dataset);
        d.append();
        d.field(QStringLiteral("IznosSaPDV")).setValue(total);
        if (vat18 != 0)
            d.field(QStringLiteral("odb1")).setValue(vat18);
        d.post();
        return d.field(QStringLiteral("Record")).asInteger();
    }

    /// A payment of the current document entered on `s`, saved.
    static void pay(podacitest::Workstation& s, const QString& dataset, double amount)
    {
        db::Dataset& p = opened(s, dataset);
        p.append();
        p.field(QStringLiteral("IznosSaPDV")).setValue(amount);
        p.post();
    }

    /// A new advance invoice of `total` with one payment of `paid`, marked
    /// paid as the link to its posting marks it; the advance's key.
    static qint64 paidAdvance(podacitest::Workstation& s, double total, double paid)
    {
        const qint64 advance = document(s, QStringLiteral("UlPredracun"), total);
        pay(s, QStringLiteral("PlacanjaAvans"), paid);
        db::Dataset& p = s->requiredDataset(QStringLiteral("PlacanjaAvans"));
        p.edit();
        p.field(QStringLiteral("Placen")).setValue(1);
        p.post();
        return advance;
    }

    /// The one message an operation shows before it is aborted.
    template <typename Op>
    QString refusal(Op op)
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(op(), db::Abort);
        return p.prompts.empty() ? QString() : p.prompts.front().text;
    }
};

} // namespace invoicetest
