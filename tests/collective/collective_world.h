#pragma once

// The data module's world with the documents the tax-return and
// compensation reports read: persons, contract lines, payouts outside
// contracts, compensation lines and their cost items.

#include "payroll/ZaradeDM.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <QDate>

#include <functional>

namespace collectivetest {

class CollectiveWorld : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(QStringLiteral("insert into kor (Broj, PIB, MaticniBroj, NazivFirme, SifraOpstine) values "
                                  "(1, '100200300', '17123456', 'Dom zdravlja', '70092')"));
    }

    /// A workstation of user `name` with the payroll data module.
    podacitest::Workstation& station(const QString& name = QStringLiteral("ana"))
    {
        podacitest::Workstation& w = login(static_cast<int>(stations.size()) + 1, name, name.toUpper());
        payroll::CreatePayrollDatasets(*w);
        return w;
    }

    /// A person of `status`; returns its Record.
    qint64 person(const QString& status, const QString& code, const QString& first, const QString& last,
                  const QString& jmbg)
    {
        inYear(QStringLiteral("insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG, Kucnaadresa) values (")
               + db::sql::text(status) + u',' + db::sql::text(code) + u',' + db::sql::text(first) + u','
               + db::sql::text(last) + u',' + db::sql::text(jmbg) + QStringLiteral(", 'Ulica 1')"));
        return static_cast<qint64>(admin.scalar(QStringLiteral("select max(Record) from Kor1God2024.zaposleni"))
                                       .toLongLong());
    }

    /// A contract line of `kind` with taxable, tax, pension, fund tax,
    /// health of the recipient and the salary-principle unemployment.
    void contract(const QString& kind, const QString& code, double taxable, double tax, double pension,
                  double fundTax, double health, double unemployment = 0)
    {
        inYear(QStringLiteral("insert into ugovorigl (BrojObracuna, VrstaUgovora) values (1, ") + db::sql::text(kind)
               + u')');
        const QString header =
            admin.scalar(QStringLiteral("select max(Record) from Kor1God2024.ugovorigl")).toString();
        inYear(QStringLiteral("insert into ugovoristavke (RecGla, VrstaUgovora, SifraZaposlenog, OporeziviPrihod, "
                              "PorezDohodak, DoprinosPIO, PorezFondZarada, ZdrPrimaoc, dblPlateNezapZap) values (")
               + header + u',' + db::sql::text(kind) + u',' + db::sql::text(code) + u','
               + db::sql::number(taxable) + u',' + db::sql::number(tax) + u',' + db::sql::number(pension) + u','
               + db::sql::number(fundTax) + u',' + db::sql::number(health) + u',' + db::sql::number(unemployment)
               + u')');
    }

    /// A payout of basis `basis` to the person of `code`.
    void payout(const QString& basis, const QString& code, double taxable, double tax, double pension, double health,
                double unemployment)
    {
        inYear(QStringLiteral("insert into ppp_gla (BrojObracuna, SifraPromene) values (1, ") + db::sql::text(basis)
               + u')');
        const QString batch = admin.scalar(QStringLiteral("select max(Record) from Kor1God2024.ppp_gla")).toString();
        inYear(QStringLiteral("insert into ppp_stavke (RecGla, SifraFizLica, OporezivaOsnovica, PD, PIO, Zdravstvo, "
                              "Nezaposlenost) values (")
               + batch + u',' + db::sql::text(code) + u',' + db::sql::number(taxable) + u',' + db::sql::number(tax)
               + u',' + db::sql::number(pension) + u',' + db::sql::number(health) + u','
               + db::sql::number(unemployment) + u')');
    }

    /// Runs a print that previews one layout, answering its preview.
    void preview(const std::function<void()>& print)
    {
        ui::ScriptedPrompter p;
        p.expectModal(1);
        print();
        EXPECT_EQ(p.problems(), "");
    }
};

} // namespace collectivetest
