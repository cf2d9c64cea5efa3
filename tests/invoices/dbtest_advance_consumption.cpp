// The advances of a final invoice (TRateF) through the real program: an
// advance invoice with an unpaid payment is refused, a paid one is closed
// into the invoice together with the invoice's totals, and released again.

#include "../apps/program_fixture.h"

#include "codelists/Univer1F.h"
#include "invoices/RateF.h"
#include "invoices/UlFaktF.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

class AdvanceConsumption : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        invoice = insert(u"insert into Kor1God2024.ulracuni (BrojRacuna, vrsta, SifraPartnera, IznosSaPDV, "
                         "PlacenoOstatak, PlacOst2, AvansneUplate, AvUpl2) values "
                         "(1, 'Konacni racun po racunu datih avansa', '00123', 300, 300, 300, 0, 0)"_s);
        // Two open advance invoices of the supplier: one paid in full, one
        // with a payment not yet posted as paid; one of another supplier.
        paid = advance(u"00123"_s, 100, 0, 0);
        payment(paid, 100, 1);
        unpaid = advance(u"00123"_s, 50, 0, 50);
        payment(unpaid, 30, 1);
        payment(unpaid, 20, 0);
        other = advance(u"00999"_s, 70, 70, 70);
        // A payment of the invoice (both tables number from 1, so its
        // document number is also the paid advance's): not a payment of the
        // advance, but it counts in the invoice's remainder.
        ASSERT_EQ(invoice, paid);
        insert(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, IznosSaPDV, placen) values ("_s
               + db::sql::integer(paid) + u", 'racun', 5, 0)"_s);
        item(u"Ulazniracuni1"_s)->trigger();
        form = qobject_cast<invoices::TUlFaktF*>(window->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->goreS()->locate(u"Record"_s, QVariantList{invoice}));
    }

    qint64 insert(const QString& sql)
    {
        admin.exec(sql);
        const auto id = static_cast<qint64>(admin.lastInsertId());
        admin.commit();
        return id;
    }

    qint64 advance(const QString& supplier, double total, double remainder, double executedRemainder)
    {
        static int number = 0;
        return insert(u"insert into Kor1God2024.ulavansi (BrojRacuna, SifraPartnera, IznosSaPDV, placenoOstatak, "
                      "PlacOst2, zaklj, RecGla) values ("_s
                      + QString::number(++number) + u", "_s + db::sql::text(supplier) + u", "_s
                      + db::sql::number(total) + u", "_s + db::sql::number(remainder) + u", "_s
                      + db::sql::number(executedRemainder) + u", 0, 0)"_s);
    }

    void payment(qint64 advanceRecord, double amount, int placen)
    {
        insert(u"insert into Kor1God2024.ulplacanja (RecGla, vrsta, IznosSaPDV, placen) values ("_s
               + db::sql::integer(advanceRecord) + u", 'avans', "_s + db::sql::number(amount) + u", "_s
               + QString::number(placen) + u')');
    }

    QString row(const QString& sql) const
    {
        QStringList out;
        const db::ResultSet rs = const_cast<db::Connection&>(admin).query(sql);
        for (const auto& r : rs.rows)
            for (const QVariant& v : r)
                out << (v.isNull() ? u"NULL"_s : v.toString());
        return out.join(u' ');
    }
    std::string advanceState(qint64 record) const
    {
        return row(u"select zaklj, RecGla from Kor1God2024.ulavansi where record="_s + db::sql::integer(record))
            .toStdString();
    }
    double difference() const
    {
        return row(u"select RazlikaIznosSaPDV from Kor1God2024.ulracuni where record="_s + db::sql::integer(invoice))
            .toDouble();
    }
    std::string invoiceTotals() const
    {
        return row(u"select AvansneUplate, AvUpl2, PlacenoOstatak, PlacOst2 from Kor1God2024.ulracuni where record="_s
                   + db::sql::integer(invoice))
            .toStdString();
    }

    /// Every stored value of the dataset's row of `record` as `table` holds it
    /// now, and as the dataset shows it (each "column=value"); empty lists
    /// when the dataset is closed.
    std::pair<QStringList, QStringList> shownAndStored(db::Dataset* ds, const QString& table, qint64 record)
    {
        QStringList shown, stored;
        if (!ds || !ds->active())
            return {};
        const db::ResultSet rs = admin.query(u"select * from Kor1God2024."_s + table + u" where record="_s
                                             + db::sql::integer(record));
        const db::Dataset::Bookmark here = ds->bookmark();
        if (rs.rows.empty() || !ds->locate(u"Record"_s, QVariantList{record}))
            return {{u"not shown"_s}, {}};
        for (size_t c = 0; c < rs.columns.size(); ++c) {
            const QString name = rs.columns[c].name;
            const QVariant v = rs.rows[0][c];
            stored << name + u'=' + (v.isNull() ? u"NULL"_s : v.toString());
            const db::Field* f = ds->findField(name);
            shown << name + u'=' + (!f ? u"-"_s : f->value().isNull() ? u"NULL"_s : f->value().toString());
        }
        ds->gotoBookmark(here);
        return {shown, stored};
    }

    /// The invoice's row in the form and the advance's row in the advance
    /// list (where open), refreshed by key after a command, equal a full
    /// re-read of them.
    void expectRowsAsStored(qint64 advanceRecord)
    {
        const auto inv = shownAndStored(form->goreS(), u"ulracuni"_s, invoice);
        EXPECT_EQ(inv.first, inv.second) << "the invoice's row";
        const auto adv = shownAndStored(podaci->dataset(u"UlPredracun"_s), u"ulavansi"_s, advanceRecord);
        EXPECT_EQ(adv.first, adv.second) << "the advance's row";
    }

    /// "Novi" of the dialog, choosing `pick` in the picker of open advances
    /// (0: leaving it without "Prenos"); answers the records it offered.
    QStringList chooseInNovi(invoices::TRateF& dialog, qint64 pick)
    {
        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<codelists::TUniver1F*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            db::Dataset* list = picker->list();
            for (list->first(); !list->eof(); list->next())
                offered << list->field(u"record"_s).asString();
            if (pick && list->locate(u"record"_s, QVariantList{pick}))
                picker->BitBtn8->click();
            else
                picker->reject();
        });
        dialog.BitBtn1Click();
        offered.sort();
        return offered;
    }

    invoices::TUlFaktF* form = nullptr;
    qint64 invoice = 0, paid = 0, unpaid = 0, other = 0;
};

TEST_P(AdvanceConsumption, AnUnpaidAdvanceIsRefusedAndAPaidOneIsConsumedAndReleased)
{
    // The advance invoices' list open too, as when its window is.
    db::Dataset* advances = podaci->dataset(u"UlPredracun"_s);
    ASSERT_NE(advances, nullptr);
    advances->open();
    invoices::TRateF dialog(*podaci, policy, form);
    const QStringList open = {QString::number(paid), QString::number(unpaid)};
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        p.expectMessage();
        EXPECT_EQ(chooseInNovi(dialog, unpaid), open) << "the supplier's open advances";
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, u"Avans nije placen. \r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(advanceState(unpaid), "0 0");
    EXPECT_EQ(invoiceTotals(), "0 0 300 300") << "nothing changed";

    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        chooseInNovi(dialog, paid);
    }
    EXPECT_EQ(advanceState(paid), "1 " + std::to_string(invoice));
    // The invoice's totals moved by the advance's paid amount, in the same
    // unit; the remainders count the invoice's own payment of 5 (not paid).
    EXPECT_EQ(invoiceTotals(), "100 100 195 200");
    ASSERT_TRUE(dialog.advances()->active());
    EXPECT_EQ(dialog.advances()->recordCount(), 1);
    EXPECT_EQ(form->goreS()->field(u"AvansneUplate"_s).asMoney(), core::Money::fromAmount(100));
    expectRowsAsStored(paid);
    // The differences: the invoice's amounts less those of the advances closed into it.
    EXPECT_DOUBLE_EQ(difference(), 200.0);
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        EXPECT_EQ(chooseInNovi(dialog, 0), QStringList{QString::number(unpaid)}) << "the consumed one left the list";
    }

    dialog.BitBtn2Click();
    EXPECT_EQ(advanceState(paid), "0 NULL");
    EXPECT_EQ(invoiceTotals(), "0 0 295 300");
    expectRowsAsStored(paid);
    EXPECT_DOUBLE_EQ(difference(), 300.0) << "released: nothing to take off";
    EXPECT_EQ(dialog.advances()->recordCount(), 0);
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        EXPECT_EQ(chooseInNovi(dialog, 0), open) << "the released one is offered again";
    }
    // With nothing listed, "Obriši" changes nothing.
    dialog.BitBtn2Click();
    EXPECT_EQ(advanceState(other), "0 0");
    EXPECT_EQ(invoiceTotals(), "0 0 295 300");
}

TEST_P(AdvanceConsumption, AnAdvanceClosedMeanwhileIsNotTakenTwice)
{
    EXPECT_EQ(invoices::ConsumeAdvance(*podaci, invoice, paid), invoices::Consumption::Done);
    EXPECT_EQ(invoices::ConsumeAdvance(*podaci, invoice, paid), invoices::Consumption::NotOpen);
    EXPECT_EQ(invoiceTotals(), "100 100 195 200");
    // Released only from the invoice that consumed it.
    EXPECT_FALSE(invoices::ReleaseAdvance(*podaci, invoice + 1, paid));
    EXPECT_TRUE(invoices::ReleaseAdvance(*podaci, invoice, paid));
    EXPECT_FALSE(invoices::ReleaseAdvance(*podaci, invoice, paid));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, AdvanceConsumption,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
