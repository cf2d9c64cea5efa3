// The standard edition's certificate from its own per-person sums: the
// basis chooses persons outside employment or employees, one person or all,
// and any other basis prints nothing.

#include "collective_world.h"

#include "collective/reports/StandardCertificate.h"
#include "payroll/IzvZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Runs the certificate print against contracts, a payout and a compensation line written to the
// test year, then checks the returned count and the texts left in the last layout preview. The
// lookup by element name walks the pages in order, so its list shows how many pages carry the
// element and whose page comes first. Each print therefore has to be read back before the next one
// is made.
class StandardCertificateDb : public collectivetest::CollectiveWorld {
protected:
    QStringList named(const QString& name)
    {
        const report::PageDocument& doc = payroll::LastLayoutPreview();
        QStringList out;
        for (int i = 0; i < doc.pageCount(); ++i)
            for (const report::PagePrimitive* t : doc.page(i).named(name))
                out << t->text;
        return out;
    }
};

TEST_F(StandardCertificateDb, TheBasisChoosesThePersonsAndEachGetsOnePage)
{
    person(u"autor"_s, u"0001"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
    person(u"autor"_s, u"0002"_s, u"Ana"_s, u"Antić"_s, u"0101990710011"_s);
    person(u"stalno zaposlen"_s, u"0100"_s, u"Vera"_s, u"Vukić"_s, u"0303990710033"_s);
    // Mira: an author contract, a salary-principle contract (its
    // unemployment does not count here) and a payout.
    contract(u"autor"_s, u"0001"_s, 1000, 100, 250, 50, 999);
    contract(u"plate"_s, u"0001"_s, 2000, 200, 500, 0, 100, 77);
    payout(u"01"_s, u"0001"_s, 300, 30, 42, 15, 2);
    contract(u"delo"_s, u"0002"_s, 400, 40, 0, 0, 0);
    inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, "
           "OporeziviPrihod, PorezDohodak, BrutoUk) values ('', 1, '0100', 0, 'prevoz', 500, 50, 600)"_s);
    podacitest::Workstation& w = station();

    ui::ScriptedPrompter p;
    p.expectModal(1);
    EXPECT_EQ(collective::PrintStandardCertificate(*w, u"01"_s, u"0001"_s, false), 1);
    EXPECT_EQ(named(u"Ime"_s), QStringList{u"Mira Probić"_s});
    // 1.000 and 2.000 from the two contracts plus 300 from the payout.
    EXPECT_EQ(named(u"OporPrihod"_s), QStringList{u"3.300,00"_s});
    // The author contract's 999 stands in the same argument as the salary-principle contract's
    // 100, yet only the 100 counts, so a sum over both would be caught at once.
    EXPECT_EQ(named(u"Zdr"_s), QStringList{u"165,00"_s}) << "50 fund tax, 100 health, 15 of the payout";
    EXPECT_EQ(named(u"Nezap"_s), QStringList{u"2,00"_s});
    EXPECT_EQ(named(u"Godina"_s), QStringList{u"za 2024. godinu"_s});

    p.expectModal(1);
    EXPECT_EQ(collective::PrintStandardCertificate(*w, u"01"_s, QString(), true), 2);
    EXPECT_EQ(payroll::LastLayoutPreview().pageCount(), 2);
    // Ana comes first although Mira has the lower number and was entered earlier, so the pages
    // follow neither.
    EXPECT_EQ(named(u"Ime"_s), (QStringList{u"Ana Antić"_s, u"Mira Probić"_s}));

    p.expectModal(1);
    EXPECT_EQ(collective::PrintStandardCertificate(*w, u"02"_s, QString(), true), 1);
    EXPECT_EQ(named(u"Ime"_s), QStringList{u"Vera Vukić"_s});
    // BrutoUk 600 less OporeziviPrihod 500.
    EXPECT_EQ(named(u"PriznatiTroskovi"_s), QStringList{u"100,00"_s});

    EXPECT_EQ(collective::PrintStandardCertificate(*w, u"03"_s, u"0001"_s, false), 0) << "nothing, not even a preview";
    EXPECT_EQ(p.problems(), "");
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
