// The return "PP OPJ-1" of the cost compensations: the finally calculated
// lines of a month or a day (by calculation or by the OPJ date set by hand)
// summed per cost code into the rows of the kind, in whole dinars; foreign
// per diems on the rows of per diems, lodging and travel; one public-
// transport calculation on the first row; the month line.

#include "collective_world.h"

#include "collective/reports/CompensationOpj1.h"
#include "payroll/IzvZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PageTexts.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

class CompensationOpj1Db : public collectivetest::CollectiveWorld {
protected:
    void SetUp() override
    {
        CollectiveWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        mira = person(u"stalno zaposlen"_s, u"0100"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
        vera = person(u"stalno zaposlen"_s, u"0101"_s, u"Vera"_s, u"Vukić"_s, u"0303990710033"_s);
        pera = person(u"stalno zaposlen"_s, u"0102"_s, u"Pera"_s, u"Perić"_s, u"0404990710033"_s);
        inYear(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, Rac1) values ('Konstante', 'naknade', 3, "
               "'840-4848-37'), ('Konstante', 'naknade', 4, '840-9999-99')"_s);
        // Business trips. Mira and Vera calculated on 10 March, Vera again
        // on 20 March; an advance only; an April line put into the March
        // form by hand.
        const qint64 a = line(mira, u"put"_s, 1, u"2024-03-10"_s, 3);
        item(a, u"02NK"_s, 2000, 800.40, 1000.50, 100.05);
        item(a, u"03NK"_s, 1500, 0, 0, 0);
        item(line(vera, u"put"_s, 1, u"2024-03-10"_s, 3), u"02NK"_s, 1000, 200.10, 250.13, 25.01);
        item(line(vera, u"put"_s, 1, u"2024-03-20"_s, 3), u"02NK"_s, 500, 0, 0, 0);
        item(line(pera, u"put"_s, 0, u"2024-03-10"_s, 3), u"02NK"_s, 9999, 0, 0, 0);
        const qint64 e = line(pera, u"put"_s, 1, u"2024-04-02"_s, 4);
        item(e, u"04NK"_s, 300, 0, 0, 0);
        inYear(u"update naknadestavke set MescOPJ=3, DatumOPJ='2024-03-31', OPJ=1 where Record="_s
               + QString::number(e));
        // The private car and foreign per diems of 10 March.
        item(line(pera, u"automobil"_s, 1, u"2024-03-10"_s, 3), u"05NK"_s, 5000, 4000, 5000, 1000);
        const qint64 g = line(mira, u"devizne"_s, 1, u"2024-03-10"_s, 3);
        item(g, u"06NK"_s, 3000.50, 1000.25, 1250.31, 250.06);
        item(g, u"07NK"_s, 700, 0, 0, 0);
        w = &station();
    }

    qint64 line(qint64 employee, const QString& kind, int obr, const QString& calculated, int month)
    {
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, obr, "
               "DatumObracuna, mesecObr) values ('', 1, '', "_s
               + QString::number(employee) + u", "_s + db::sql::text(kind) + u", "_s + QString::number(obr) + u", "_s
               + db::sql::text(calculated) + u", "_s + QString::number(month) + u')');
        return admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    }

    /// A calculated cost item: its non-taxable and taxable parts, gross and tax.
    void item(qint64 line, const QString& code, double untaxed, double taxable, double gross, double tax)
    {
        inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, NeoporPrihodNeto, OporPrihodNeto, "
               "OporeziviPrihod, pd) values ("_s
               + QString::number(line) + u',' + db::sql::text(code) + u',' + db::sql::number(untaxed) + u','
               + db::sql::number(taxable) + u',' + db::sql::number(gross) + u',' + db::sql::number(tax) + u')');
    }

    static QStringList named(const QString& name) { return testutil::namedTexts(payroll::LastLayoutPreview(), name); }

    /// The nine rows of the last return: "persons|4|5|6|7|8|9|10", "-" for
    /// a row left empty.
    static QStringList returnRows()
    {
        QList<QStringList> columns;
        for (const char* name : {"broj", "neopor", "prethodno", "isplata", "svega", "neto", "bruto", "pd"})
            columns << named(QString::fromLatin1(name));
        QStringList rows;
        for (int r = 0; r < 9; ++r) {
            QStringList cells;
            for (const QStringList& c : columns)
                cells << c.value(r);
            const QString row = cells.join(u'|');
            rows << (row == u"|||||||"_s ? u"-"_s : row);
        }
        return rows;
    }

    qint64 mira = 0, vera = 0, pera = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(CompensationOpj1Db, TheReturnSumsTheKindsCalculatedLinesOfTheMonthOrDayPerCostCode)
{
    const QString none = u"-"_s;
    const QString zeros = u"0|0|0|0|0|0|0|0"_s;
    struct Case {
        QString kind;
        collective::OpjPeriod period;
        QStringList rows;
        QString memo;
    };
    const Case cases[] = {
        // March by calculation month: Vera counted once, the advance left
        // out; 4 500,50 and 1 000,50 go to the even dinar.
        {u"put"_s,
         {true, 3, {}, false},
         {none, u"2|3500|0|4500|4500|1000|1251|125"_s, u"1|1500|0|1500|1500|0|0|0"_s, zeros, none, none, none, none,
          none},
         u"Za mesec Mart 2024. godine"_s},
        // By the OPJ month set by hand: only the April line put into March.
        {u"put"_s, {true, 3, {}, true}, {none, zeros, zeros, u"1|300|0|300|300|0|0|0"_s, none, none, none, none, none},
         u"Za mesec Mart 2024. godine"_s},
        {u"put"_s,
         {false, 0, QDate(2024, 3, 10), false},
         {none, u"2|3000|0|4000|4000|1000|1251|125"_s, u"1|1500|0|1500|1500|0|0|0"_s, zeros, none, none, none, none,
          none},
         u"Za mesec ___________ 2024. godine"_s},
        {u"put"_s,
         {false, 0, QDate(2024, 3, 31), true},
         {none, zeros, zeros, u"1|300|0|300|300|0|0|0"_s, none, none, none, none, none},
         u"Za mesec ___________ 2024. godine"_s},
        {u"put"_s, {true, 5, {}, false}, {none, zeros, zeros, zeros, none, none, none, none, none},
         u"Za mesec Maj 2024. godine"_s},
        // The private car on its own row.
        {u"automobil"_s,
         {true, 3, {}, false},
         {none, none, none, none, none, none, none, none, u"1|5000|0|9000|9000|4000|5000|1000"_s},
         u"Za mesec Mart 2024. godine"_s},
        // Foreign per diems print their amounts: per diems, lodging, travel.
        {u"devizne"_s,
         {true, 3, {}, false},
         {none, u"1|3000|0|4001|4001|1000|1250|250"_s, u"1|700|0|700|700|0|0|0"_s, zeros, none, none, none, none,
          none},
         u"Za mesec Mart 2024. godine"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + u' ' + QString::number(c.period.month) + u' ' + c.period.day.toString()
                      + (c.period.manual ? u" manual"_s : QString()))
                         .toStdString());
        collective::CompensationReportState s;
        s.kind = c.kind;
        preview([&] { collective::PrintCompensationOpj1FormForPeriod(**w, s, c.period); });
        EXPECT_EQ(returnRows(), c.rows);
        EXPECT_EQ(named(u"Period"_s), QStringList{c.memo});
    }
    EXPECT_EQ(named(u"Obrazac"_s), QStringList{u"PP OPJ-1"_s});
    EXPECT_EQ(named(u"Rac1"_s), QStringList{u"840-4848-37"_s}) << "the account of the month's constants";
    EXPECT_EQ(named(u"Opis"_s).value(1),
              u"Dnevnice za službeno putovanje u zemlji i inostranstvu (član 18. stav 1. tačka 2. Zakona)"_s);
}

TEST_F(CompensationOpj1Db, APublicTransportCalculationFillsTheFirstRowForItsMonth)
{
    inYear(u"insert into naknadegla (BrojObracuna, Vrsta, obr, mesec, DatumIsplate) values (5, 'prevoz', 1, 3, "
           "'2024-03-06'), (6, 'prevoz', 0, 4, '2024-04-06')"_s);
    const qint64 calculated = admin.scalar(u"select min(Record) from Kor1God2024.naknadegla"_s).toLongLong();
    const qint64 open = calculated + 1;
    const auto transport = [&](qint64 header, const QString& code, double amount, double previous, double untaxed,
                               double taxable, double gross, double tax) {
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, "
               "Akontacija, PrethodniIznos, NeoporPrihodNeto, OporPrihodNeto, OporeziviPrihod, PorezDohodak) "
               "values ('', 1, "_s
               + db::sql::text(code) + u',' + QString::number(header) + u", 'prevoz', "_s + db::sql::number(amount)
               + u',' + db::sql::number(previous) + u',' + db::sql::number(untaxed) + u',' + db::sql::number(taxable)
               + u',' + db::sql::number(gross) + u',' + db::sql::number(tax) + u')');
    };
    transport(calculated, u"0100"_s, 2800, 0, 2000, 800, 1000, 200);
    transport(calculated, u"0101"_s, 1500, 0, 1500, 0, 0, 0);
    transport(calculated, u"0100"_s, 100, 2800, 0, 100, 125, 25);
    transport(open, u"0102"_s, 999, 0, 999, 0, 0, 0);

    struct Case {
        qint64 header;
        QString first, memo;
    };
    const Case cases[] = {
        {calculated, u"2|3500|2800|4400|7200|900|1125|225"_s, u"Za mesec  mart 2024. godine"_s},
        {open, u"0|0|0|0|0|0|0|0"_s, u"Za mesec  april 2024. godine"_s},
    };
    for (const Case& c : cases) {
        collective::CompensationReportState s;
        s.kind = u"prevoz"_s;
        s.calculation = c.header;
        preview([&] { EXPECT_TRUE(collective::PrintCompensationOpj1Form(**w, s)); });
        const QString none = u"-"_s;
        EXPECT_EQ(returnRows(), (QStringList{c.first, none, none, none, none, none, none, none, none}));
        EXPECT_EQ(named(u"Period"_s), QStringList{c.memo});
    }
    EXPECT_EQ(named(u"Rac1"_s), QStringList{u"840-9999-99"_s});
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
