#pragma once

// A firm's year as a new year starts it (the starting data's chart and cost
// categories) with its budget line of trips funded, and what a user enters
// before a compensation is closed, each through the dataset its window saves: a municipality, the tax office among
// the public-sector payees, an employee, the categories' accounts and
// non-taxable amounts, a month's constants; then an employee's document with
// its advance, its requests and their payment, the closing's costs, its
// calculation with its requests and posting, and their payment. The money is
// followed to its payment: `openBalances` lists what is left on the
// liabilities, the accrued expenses and the advances, account by account and
// card by card.

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/KonstanteF.h"
#include "compensations/ClosingPostings.h"
#include "compensations/CompensationDatasets.h"
#include "compensations/CompensationPostings.h"
#include "compensations/CompensationRequests.h"
#include "compensations/RuleHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "schema/StartingData.h"
#include "testutil/CodeListRows.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace advancetest {

/// The days of the test's trips and payments: April 2024.
inline const QDate kAdvanceDay(2024, 4, 2);
inline const QDate kClosingDay(2024, 4, 20);

/// One cost item of a document: the advance given for it, and at the
/// closing what was spent (amount per unit and units; a per diem counts its
/// units from the trip's dates).
struct Cost {
    QString category;
    double advance = 0;
    double amount = 0;
    double units = 1;
};

class AdvanceWorld : public podacitest::PodaciWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        requestingFirm();
        // No commitments and no appropriations to check: the money's road
        // is the postings'.
        admin.exec(QStringLiteral("update konfiguracija.opcije set GranicaObaveza=100000000, AprKvZabrana=0"));
        schema::AddStartingData(admin, podacitest::kFirmYear);
        // The year's budget line of business trips (422) funded for April, as
        // the budget frame holds it once the appropriations are entered.
        admin.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m4, m4TK) values "
                                  "('422', '130', '', '', '', 1e7, 1e7)"));
        w = &login(1, QStringLiteral("ana"), QStringLiteral("Ana Anic"));
        w->now = QDateTime(kAdvanceDay, QTime(9, 0));
        codelists::CreateCodeListDatasets(**w, GetParam());
        codelists::EnsurePermanentEmployees(**w);
        codelists::EnsureConstantsDatasets(**w);
        compensations::CreateCompensationDatasets(**w, GetParam());
        requests::SetBudgetEdition(**w, GetParam());
        using testutil::AddCodeListRow;
        municipality = AddCodeListRow(**w, QStringLiteral("MyOpstina"), {{QStringLiteral("Naziv"), QStringLiteral("Novi Sad")}});
        taxOffice = AddCodeListRow(**w, QStringLiteral("MyPrimaoci"),
                                   {{QStringLiteral("Naziv"), QStringLiteral("Poreska uprava")},
                                    {QStringLiteral("ZiroRacun"), QStringLiteral("840-4848950-42")}});
        employee = AddCodeListRow(**w, QStringLiteral("ZaposleniStal"),
                                  {{QStringLiteral("Ime"), QStringLiteral("Marko")},
                                   {QStringLiteral("Prezime"), QStringLiteral("Markovic")},
                                   {QStringLiteral("JMBG"), QStringLiteral("0101985710012")},
                                   {QStringLiteral("Tekuciracun"), QStringLiteral("160-222-11")},
                                   {QStringLiteral("SifraOpstine"), municipality}});
    }

    bool standard() const { return GetParam() == core::Edition::Standard; }
    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// Category `code` of the year's list given its expense account and,
    /// when given, its non-taxable amount ("Neoporezivi iznos").
    void category(const QString& code, const QString& account, std::optional<double> free = std::nullopt)
    {
        db::Dataset& d = ds(QStringLiteral("NaknadeKategorije"));
        if (!d.active())
            d.open();
        ASSERT_TRUE(d.locate(QStringLiteral("Sifra"), code)) << code.toStdString();
        d.edit();
        d.field(QStringLiteral("konto1")).setValue(account);
        if (free)
            d.field(QStringLiteral("M1")).setValue(*free);
        d.post();
    }

    /// April's constants of compensations: the income tax of `rate` %, its
    /// payee, the per diems' account and kilometre price, and the hours of
    /// a trip's last day that earn half a per diem or a whole one.
    void constants(double rate, bool hourRules = true)
    {
        db::Dataset& k = codelists::CompensationConstants(**w);
        k.close();
        k.setFilter(codelists::MonthFilter(4));
        k.open();
        k.append();
        k.field(QStringLiteral("mesec")).setValue(4);
        k.field(QStringLiteral("StipendijePD")).setValue(rate);
        k.field(QStringLiteral("Racun1")).setValue(taxOffice);
        k.field(QStringLiteral("Konto2")).setValue(QStringLiteral("422111"));
        k.field(QStringLiteral("Konto5")).setValue(QStringLiteral("422199"));
        k.field(QStringLiteral("CenaKilometar")).setValue(30);
        if (hourRules) {
            k.field(QStringLiteral("Konto3")).setValue(QStringLiteral("d<8"));
            k.field(QStringLiteral("konto7")).setValue(QStringLiteral("8<=d<12"));
            k.field(QStringLiteral("konto8")).setValue(QStringLiteral("d>=12"));
        }
        k.post();
    }

    /// A document of `kind` for the employee, paid from 121112 on source
    /// "01", with the advances of `costs` (those above 0); its Record.
    qint64 document(const QString& kind, const std::vector<Cost>& costs)
    {
        w->session.CompensationKind = kind;
        db::Dataset& zap = ds(QStringLiteral("Zap"));
        zap.close();
        zap.open();
        EXPECT_TRUE(zap.locate(QStringLiteral("Sifra"), employee));
        db::Dataset& d = ds(QStringLiteral("NaknTr"));
        d.setFilter(QStringLiteral("vrstaNaknade=") + db::sql::text(kind));
        if (!d.active())
            d.open();
        d.append();
        for (const auto& [field, value] :
             {std::pair{QStringLiteral("SifraZaposlenog"), employee},
              std::pair{QStringLiteral("Brojugovora"), QStringLiteral("PN-1")},
              std::pair{QStringLiteral("IK"), QStringLiteral("00001")}, std::pair{QStringLiteral("FK"), QStringLiteral("130")},
              std::pair{QStringLiteral("IzF"), QStringLiteral("01")}, std::pair{QStringLiteral("PIF"), QStringLiteral("00")},
              std::pair{QStringLiteral("PEK"), QStringLiteral("00")},
              std::pair{QStringLiteral("KontoPlac"), QStringLiteral("121112")},
              std::pair{QStringLiteral("strPlacanje_Sifra"), QStringLiteral("240")},
              std::pair{QStringLiteral("Overava"), QStringLiteral("001")},
              std::pair{QStringLiteral("Odobrava"), QStringLiteral("002")}})
            d.field(field).setValue(value);
        d.field(QStringLiteral("DatumIsplate")).setValue(kAdvanceDay);
        d.post();
        const qint64 record = d.field(QStringLiteral("Record")).asInteger();
        db::Dataset& items = ds(QStringLiteral("NaknVrednosti"));
        if (!items.active())
            items.open();
        for (const Cost& c : costs) {
            if (c.advance <= 0)
                continue;
            items.append();
            items.field(QStringLiteral("SifraNaknade")).setValue(c.category);
            items.field(QStringLiteral("Akont")).setValue(c.advance);
            items.post();
        }
        return record;
    }

    static compensations::JournalChooser newJournal(const QDate& day)
    {
        return [day](const compensations::JournalQuestion&) {
            return std::optional(compensations::JournalChoice{day});
        };
    }

    /// The advance requested and its payment posted, as the advance window's
    /// buttons do.
    void payAdvance(qint64 document, const QString& kind)
    {
        ui::ScriptedPrompter p;
        ASSERT_TRUE(compensations::GenerateDocumentRequests(**w, document)) << p.problems();
        ASSERT_TRUE(compensations::PostAdvanceItemPayment(**w, document, kind, GetParam(), newJournal(kAdvanceDay)))
            << p.problems();
        EXPECT_EQ(p.problems(), "");
    }

    /// The costs spent entered at the closing (the per diems' units from a
    /// trip of `hours` from 7:00 on the 10th), then the closing calculated
    /// with its requests and its posting, and their payment posted.
    void closeAndPay(qint64 document, const QString& kind, const std::vector<Cost>& costs, int hours = 36)
    {
        db::Dataset& closing = ds(QStringLiteral("NaknTrZatv"));
        closing.close();
        closing.open();
        ASSERT_TRUE(closing.locate(QStringLiteral("Record"), document));
        db::Dataset& items = ds(QStringLiteral("NaknVrednostiZatv"));
        items.close();
        items.open();
        compensations::MonthConstants(**w, 4);
        const QDateTime departure(QDate(2024, 4, 10), QTime(7, 0));
        for (const Cost& c : costs) {
            if (items.locate(QStringLiteral("SifraNaknade"), c.category)) {
                items.edit();
            } else {
                items.append();
                items.field(QStringLiteral("SifraNaknade")).setValue(c.category);
            }
            items.field(QStringLiteral("Iznos")).setValue(c.amount);
            if (c.category == QStringLiteral("02NK")) {
                items.field(QStringLiteral("DatumOdl")).setValue(departure);
                items.field(QStringLiteral("DatumDol")).setValue(departure.addSecs(hours * 3600));
            } else {
                items.field(QStringLiteral("KolicinaIznos")).setValue(c.units);
            }
            items.post();
        }
        ui::ScriptedPrompter p;
        ASSERT_TRUE(compensations::CloseAdvanceItem(**w, document, kind, GetParam(), newJournal(kClosingDay),
                                                    kClosingDay))
            << p.problems();
        ASSERT_TRUE(compensations::PostClosingPayment(**w, document, kind, GetParam(), newJournal(kClosingDay)))
            << p.problems();
        EXPECT_EQ(p.problems(), "");
    }

    /// What is left, account by account and card by card (the analytic
    /// `SifProj`), on the liabilities (class 2 but the deferred advances),
    /// the accrued expenses 131211 and the advances given 122141 with their
    /// deferral 291221: "account|card|debit - credit", none at 0,00.
    QStringList openBalances()
    {
        return yearRows(QStringLiteral(
                            "select SifraKonta, coalesce(SifProj, ''), cast(sum(Dug - Potrazivanje) as decimal(15, 2)) "
                            "from finstavke where SifraKonta like '2%' or SifraKonta in ('131211', '122141') group by "
                            "SifraKonta, coalesce(SifProj, '') having round(sum(Dug - Potrazivanje), 2)<>0 order by 1, 2"))
            .texts;
    }

    /// Every journal balances, its header's totals those of its lines.
    void expectJournalsBalance()
    {
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from Kor1God2024.finglava g where round(g.dug, 2)<>round(g.potrazuje, 2) or "
                      "round(g.dug, 2)<>round((select coalesce(sum(Dug), 0) from Kor1God2024.finstavke where "
                      "RecGla=g.Record), 2)")),
                  0);
    }

    podacitest::Workstation* w = nullptr;
    QString municipality, taxOffice, employee;
};

} // namespace advancetest
