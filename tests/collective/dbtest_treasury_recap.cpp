// The treasury recapitulation of business trips: one row per finally
// calculated line of the kind in the period, with every cost item of a
// code summed, the amount to return printed only when positive, and rows
// kept per user and run so that two users printing at once read their own.

#include "collective_world.h"

#include "collective/reports/TreasuryRecap.h"
#include "payroll/IzvZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

class TreasuryRecapDb : public collectivetest::CollectiveWorld {
protected:
    /// A compensation line of `kind`; returns its Record.
    qint64 line(qint64 employee, const QString& kind, int obr, const QDate& calculated, double advance, double net,
                double tax, const QString& order)
    {
        inYear(u"insert into naknadestavke (BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, obr, DatumObracuna, BrojObracuna, Akontacija, Neto, "
               "PorezDohodak, Brojugovora, MestoOdl, MestoDol, Odobrava) values (1, '', "_s
               + QString::number(employee) + u',' + db::sql::text(kind) + u',' + QString::number(obr) + u','
               + db::sql::date(calculated) + u", 1, "_s + db::sql::number(advance) + u',' + db::sql::number(net)
               + u',' + db::sql::number(tax) + u',' + db::sql::text(order) + u", 'Beograd', 'Niš', 'D1')"_s);
        return admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    }

    void item(qint64 line, const QString& code, double amount, double quantity, double rate)
    {
        inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Kurs1Zatv) values ("_s
               + QString::number(line) + u',' + db::sql::text(code) + u',' + db::sql::number(amount) + u','
               + db::sql::number(quantity) + u',' + db::sql::number(rate) + u')');
    }

    static QString text(const collective::TreasuryRecapRow& r)
    {
        return QStringList{r.person,
                           r.approver,
                           r.orderNumber,
                           QString::number(r.advance, 'f', 2),
                           QString::number(r.lodging, 'f', 2),
                           QString::number(r.transport, 'f', 2),
                           QString::number(r.perDiem, 'f', 2),
                           QString::number(r.paid, 'f', 2),
                           QString::number(r.returned, 'f', 2),
                           QString::number(r.returnedPrinted(), 'f', 2),
                           QString::number(r.tax, 'f', 2)}
            .join(u'|');
    }
};

TEST_F(TreasuryRecapDb, EachFinalLineOfThePeriodSumsEveryCostItemOfItsCodes)
{
    const qint64 mira = person(u"stalno zaposlen"_s, u"0100"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
    inYear(u"insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Ovlascena lica', 'D1', 'Direktor Dirić')"_s);
    // Advance 5 000, paid 5 600: two lodging items, a per diem of two days,
    // transport in another currency, and a private-car item that no column takes.
    const qint64 trip = line(mira, u"put"_s, 1, QDate(2024, 3, 10), 5000, 5600, 120, u"PN-7"_s);
    item(trip, u"03NK"_s, 1500, 1, 1);
    item(trip, u"03NK"_s, 1000, 1, 1);
    item(trip, u"02NK"_s, 800, 2, 1);
    item(trip, u"04NK"_s, 5, 10, 10);
    item(trip, u"05NK"_s, 999, 1, 1);
    // Paid less than advanced; a line without cost items.
    line(mira, u"put"_s, 1, QDate(2024, 3, 31), 3000, 2500, 0, u"PN-8"_s);
    // Not in the recapitulation: an advance only, another kind, another month.
    line(mira, u"put"_s, 0, QDate(2024, 3, 12), 100, 0, 0, u"PN-9"_s);
    line(mira, u"automobil"_s, 1, QDate(2024, 3, 12), 100, 0, 0, u"PN-10"_s);
    line(mira, u"put"_s, 1, QDate(2024, 4, 1), 100, 0, 0, u"PN-11"_s);

    podacitest::Workstation& w = station();
    const collective::TreasuryRecapState march{u"put"_s, QDate(2024, 3, 1), QDate(2024, 3, 31), u"Rekap"_s, u"f"_s};
    const std::vector<collective::TreasuryRecapRow> rows = collective::FillTreasuryRecap(w->budzet, u"ana"_s, march);
    QStringList texts;
    for (const auto& r : rows)
        texts << text(r);
    EXPECT_EQ(texts, (QStringList{u"Mira Probić|Direktor Dirić|PN-7|5000.00|2500.00|500.00|1600.00|5600.00|-600.00|0.00|120.00"_s,
                                  u"Mira Probić|Direktor Dirić|PN-8|3000.00|0.00|0.00|0.00|2500.00|500.00|500.00|0.00"_s}));
    EXPECT_EQ(yearRows(u"select Vrac from hr_sp_rekap order by record"_s), (QStringList{u"-600.00"_s, u"500.00"_s}));

    // The print: -600 is stored and 0 printed; the sums run over both rows.
    ui::ScriptedPrompter p;
    p.expectModal(1);
    collective::PrintTreasuryRecapitulation(*w, march);
    EXPECT_EQ(p.problems(), "");
    const report::PageDocument& doc = payroll::LastLayoutPreview();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList lines = doc.page(0).lines();
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(u"Rekap"_s)) << all.toStdString();
    const auto value = [&doc](const QString& name) {
        QStringList out;
        for (const report::PagePrimitive* t : doc.page(0).named(name))
            out << t->text;
        return out;
    };
    EXPECT_EQ(value(u"VracCalc"_s), (QStringList{u"0,00"_s, u"500,00"_s}));
    EXPECT_EQ(value(u"UkupnoVracCalc"_s), QStringList{u"500,00"_s});
    EXPECT_EQ(value(u"UkupnoAkont"_s), QStringList{u"8.000,00"_s});
    EXPECT_EQ(value(u"UkupnoIshrana"_s), QStringList{u"1.600,00"_s});
}

TEST_F(TreasuryRecapDb, TwoUsersKeepTheirOwnRowsAndARunReplacesOnlyItsUsersRows)
{
    const qint64 mira = person(u"stalno zaposlen"_s, u"0100"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
    line(mira, u"put"_s, 1, QDate(2024, 3, 10), 5000, 5600, 0, u"PN-1"_s);
    line(mira, u"put"_s, 1, QDate(2024, 5, 10), 1000, 900, 0, u"PN-2"_s);
    podacitest::Workstation& ana = station(u"ana"_s);
    podacitest::Workstation& boris = station(u"boris"_s);
    const collective::TreasuryRecapState march{u"put"_s, QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {}};
    const collective::TreasuryRecapState year{u"put"_s, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}};

    EXPECT_EQ(collective::FillTreasuryRecap(ana->budzet, u"ana"_s, march).size(), 1u);
    EXPECT_EQ(collective::FillTreasuryRecap(boris->budzet, u"boris"_s, year).size(), 2u);
    // Ana prints again: her rows are replaced, Boris's stay.
    EXPECT_EQ(collective::FillTreasuryRecap(ana->budzet, u"ana"_s, year).size(), 2u);
    EXPECT_EQ(yearRows(u"select Korisnik, count(*) from hr_sp_rekap group by Korisnik order by Korisnik"_s),
              (QStringList{u"ana|2"_s, u"boris|2"_s}));
    EXPECT_EQ(count(u"select count(distinct IntRun) from Kor1God2024.hr_sp_rekap"_s), 2);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
