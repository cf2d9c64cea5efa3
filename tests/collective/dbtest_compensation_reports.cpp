// The compensation recapitulations: the lines of a period chosen by the
// two boxes with their cost items under each, one employee's lines, the
// sums per employee, a calculation's lines per employee after the check of
// a calculation with only an advance, and the public-transport payout list.

#include "collective_world.h"

#include "collective/reports/CompensationReports.h"
#include "payroll/IzvZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Prints the compensation recapitulations and the tax specification from a small set of rows
// inserted straight into the year's tables, and compares the printed texts with totals worked out
// by hand. SetUp puts in two employees and three trip lines; the tests add or change rows, print
// inside preview() and read the result back by item name through named(). As named() reads the
// latest preview, each check has to come before the next print. The expected totals derive from
// the SetUp amounts, so changing one of those moves the figures of several tests.
class CompensationReportsDb : public collectivetest::CollectiveWorld {
protected:
    void SetUp() override
    {
        CollectiveWorld::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so without this
        // check the inserts below would run on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        mira = person(u"stalno zaposlen"_s, u"0100"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
        vera = person(u"stalno zaposlen"_s, u"0101"_s, u"Vera"_s, u"Vukić"_s, u"0303990710033"_s);
        // These names are what the reports print for the cost codes: the recap shows "Dnevnica"
        // for 02NK. The table zaposleni holds these categories beside other kinds of rows, told
        // apart by Status.
        inYear(u"insert into zaposleni (Status, Sifra, Naziv) values ('NaknadeKategorije', '02NK', 'Dnevnica'), "
               "('NaknadeKategorije', '03NK', 'Smeštaj')"_s);
        // Mira: calculated on 10 March after an advance of 1 March, with two
        // cost items; an advance only of 15 March. Vera: calculated in April.
        const qint64 first = line(mira, 1, u"'2024-03-01'"_s, u"'2024-03-10'"_s, 7, 100, 2000, 200, 1900);
        item(first, u"02NK"_s, 800, 2, 1000);
        item(first, u"03NK"_s, 1500, 1, 1000);
        // With obr 0, no calculation date and zero amounts, this line adds to the count of printed
        // lines but not to any total.
        line(mira, 0, u"'2024-03-15'"_s, u"NULL"_s, 8, 0, 0, 0, 0);
        line(vera, 1, u"'2024-03-20'"_s, u"'2024-04-02'"_s, 9, 50, 500, 50, 500);
        w = &station();
    }

    // Both dates go into the SQL as they are, so the caller passes them with their quotes, or NULL
    // without quotes for a line not yet calculated.
    qint64 line(qint64 employee, int obr, const QString& advanceDate, const QString& calculated, int number,
                double untaxed, double taxable, double tax, double net)
    {
        // For a trip, RecGla holds the employee's record and SifraZaposlenog stays empty. The
        // transport lines further down do the reverse: RecGla points to the calculation and the
        // employee is given by code.
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, obr, "
               "DatumIsplate, DatumObracuna, BrojObracuna, NeoporPrihodNeto, OporeziviPrihod, PorezDohodak, Neto) "
               "values ('', 1, '', "_s
               + QString::number(employee) + u", 'put', "_s + QString::number(obr) + u',' + advanceDate + u','
               + calculated + u',' + QString::number(number) + u',' + db::sql::number(untaxed) + u','
               + db::sql::number(taxable) + u',' + db::sql::number(tax) + u',' + db::sql::number(net) + u')');
        // The highest Record is the row just inserted, because Record grows with each insert;
        // item() needs this key to hang costs under the line.
        return admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    }

    // Amount and advance are unit prices, each with its own quantity: 800 with quantity 2 counts
    // as 1 600 calculated, while the advance of 1 000 counts once unless advanceQuantity says
    // otherwise.
    void item(qint64 line, const QString& code, double amount, double quantity, double advance,
              int advanceQuantity = 1)
    {
        inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont) "
               "values ("_s
               + QString::number(line) + u',' + db::sql::text(code) + u',' + db::sql::number(amount) + u','
               + db::sql::number(quantity) + u',' + db::sql::number(advance) + u',' + QString::number(advanceQuantity)
               + u')');
    }

    /// The texts of the items named `name` on every page of the last preview.
    static QStringList named(const QString& name)
    {
        const report::PageDocument& doc = payroll::LastLayoutPreview();
        // A name found on no page gives an empty list, so a missing item shows up as a failed
        // comparison.
        QStringList out;
        for (int i = 0; i < doc.pageCount(); ++i)
            for (const report::PagePrimitive* t : doc.page(i).named(name))
                out << t->text;
        return out;
    }

    // The two flags stand for the boxes of the form. The kind must equal the vrstaNaknade written
    // by line(); tests on public transport replace it afterwards.
    collective::CompensationReportState march(bool advances, bool calculations)
    {
        collective::CompensationReportState s;
        s.kind = u"put"_s;
        s.period = {QDate(2024, 3, 1), QDate(2024, 3, 31), advances, calculations};
        s.title = u"Rekapitulacija (sluzbeni put)"_s;
        return s;
    }

    qint64 mira = 0, vera = 0;
    // Set as the last step of SetUp and not owned here; the reports are given what the workstation
    // itself dereferences to, hence the double star.
    podacitest::Workstation* w = nullptr;
};

TEST_F(CompensationReportsDb, ThePeriodRecapListsTheLinesTheBoxesChooseWithTheirCostItems)
{
    struct Case {
        bool advances, calculations;
        QStringList numbers; // the lines listed
        QString selection, net;
    };
    const Case cases[] = {
        {true, true, {u"7"_s, u"8"_s, u"9"_s}, u"sve akontacije i svi obračuni naknada troškova"_s, u"2.400,00"_s},
        {false, true, {u"7"_s}, u"samo obračunate naknade troškova"_s, u"1.900,00"_s},
        {true, false, {u"7"_s, u"8"_s, u"9"_s}, u"samo akontacije naknada troškova"_s, u"2.400,00"_s},
    };
    for (const Case& c : cases) {
        // The report is printed twice and the second result is checked, so anything the first run
        // left behind would show up as doubled lines or sums.
        for (int twice = 0; twice < 2; ++twice)
            preview([&] { collective::PrintCompensationPeriodRecap(**w, march(c.advances, c.calculations), false); });
        EXPECT_EQ(named(u"Izbor"_s), QStringList{c.selection});
        EXPECT_EQ(named(u"Ukupnoneto"_s), QStringList{c.net}) << c.selection.toStdString();
        EXPECT_EQ(named(u"Zap"_s).size(), c.numbers.size()) << c.selection.toStdString();
    }
    // Both boxes: Mira's calculation with its two items under it.
    preview([&] { collective::PrintCompensationPeriodRecap(**w, march(true, true), false); });
    EXPECT_EQ(named(u"Zap"_s), (QStringList{u"Mira Probić"_s, u"Mira Probić"_s, u"Vera Vukić"_s}));
    EXPECT_EQ(named(u"Status"_s), (QStringList{u"obračun"_s, u"akontacija"_s, u"obračun"_s}));
    EXPECT_EQ(named(u"NazivNaknade"_s), (QStringList{u"Dnevnica"_s, u"Smeštaj"_s}));
    // Price times quantity: 800 x 2 and 1 500 x 1.
    EXPECT_EQ(named(u"IznosUk"_s), (QStringList{u"1.600,00"_s, u"1.500,00"_s}));
    EXPECT_EQ(named(u"Zaposleni"_s), QStringList{u"svi zaposleni"_s});
}

TEST_F(CompensationReportsDb, OneEmployeeAndTheSumsPerEmployee)
{
    collective::CompensationReportState s = march(true, true);
    s.employee = vera;
    s.employeeName = u"Vera Vukić"_s;
    // The last argument limits the recap to s.employee. Vera's line is found although it was
    // calculated in April, since her advance of 20 March lies in the period.
    preview([&] { collective::PrintCompensationPeriodRecap(**w, s, true); });
    EXPECT_EQ(named(u"Zap"_s), QStringList{u"Vera Vukić"_s});
    EXPECT_EQ(named(u"Zaposleni"_s), QStringList{u"Vera Vukić"_s});

    preview([&] { collective::PrintCompensationAllEmployeesRecap(**w, march(true, true)); });
    EXPECT_EQ(named(u"Zap"_s), (QStringList{u"Mira Probić"_s, u"Vera Vukić"_s}));
    EXPECT_EQ(named(u"neto"_s), (QStringList{u"1.900,00"_s, u"500,00"_s})) << "an advance of 0 adds nothing";
    // Taxable income of the three lines: 2 000 + 0 + 500.
    EXPECT_EQ(named(u"Ukupnoopor"_s), QStringList{u"2.500,00"_s});
}

TEST_F(CompensationReportsDb, ACalculationWithOnlyAnAdvanceIsRefusedAndTransportPasses)
{
    inYear(u"insert into naknadegla (BrojObracuna, Vrsta, obr, DatumIsplate) values (3, 'put', 0, '2024-03-05'), "
           "(4, 'prevoz', 0, '2024-03-06')"_s);
    const qint64 trip = admin.scalar(u"select min(Record) from Kor1God2024.naknadegla"_s).toLongLong();
    // Both headers come from one insert into a table with no earlier rows, so the trip has the
    // lowest Record and transport the next one.
    const qint64 transport = trip + 1;
    inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, Vrsta, "
           "NeoporPrihodNeto, OporeziviPrihod, PorezDohodak, NetoNetoPret, Neto) values ('', 2, '0101', "_s
           + QString::number(transport) + u", 'prevoz', 'prevoz', 0, 300, 30, 270, 270), ('', 3, '0100', "_s
           + QString::number(transport) + u", 'prevoz', 'prevoz', 0, 100, 10, 90, 90)"_s);

    collective::CompensationReportState s = march(true, true);
    s.calculation = trip;
    {
        // The expected message has to be queued before the call that shows it, and the block ends
        // this prompter before the next report is printed.
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(collective::PrintCompensationEmployeeRecap(**w, s));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"Ova naknada nije obračunata, napravljena je samo akontacija.\r\nOperacija otkazana."_s);
    }
    s.calculation = transport;
    s.kind = u"prevoz"_s;
    // The transport header has obr 0 just like the refused trip, so it is the kind that lets it
    // through.
    preview([&] { EXPECT_TRUE(collective::PrintCompensationEmployeeRecap(**w, s)); });
    EXPECT_EQ(named(u"Naslov"_s), QStringList{u"Rekapitulacija obračunatih troškova javnog prevoza po zaposlenima"_s});
    // Vera comes first as in the insert and by document number; sorting by code or surname would
    // put Mira first.
    EXPECT_EQ(named(u"Zap"_s), (QStringList{u"Vera Vukić"_s, u"Mira Probić"_s}));
    EXPECT_EQ(named(u"UkupnoNetoNetoPret"_s), QStringList{u"360,00"_s});
    EXPECT_EQ(named(u"Broj obračuna:"_s), QStringList{u"4"_s});

    preview([&] { collective::PrintPublicTransportPayoutList(**w, s); });
    EXPECT_EQ(named(u"Naslov"_s), QStringList{u"Spisak isplaćenih troškova javnog prevoza"_s});
    EXPECT_EQ(named(u"UkupnoNeto"_s), QStringList{u"360,00"_s});
    EXPECT_EQ(named(u"Datum isplate:"_s), QStringList{u"06.03.2024"_s});
}

TEST_F(CompensationReportsDb, ATripsCostRecapShowsTheDifferenceOfAdvanceAndCalculation)
{
    // Mira's trip: advances 1 000 x 2 and 1 000, calculated 1 600 and
    // 1 500: 100 short. Another trip advanced 3 000 and calculated 2 500.
    const qint64 first = admin.scalar(u"select min(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    // The advance and calculation dates do not matter here: this recap is chosen by the line's key
    // alone.
    const qint64 second = line(vera, 1, u"'2024-03-02'"_s, u"'2024-03-03'"_s, 10, 0, 0, 0, 0);
    item(second, u"02NK"_s, 2500, 1, 3000);
    const std::tuple<qint64, QString, QString, QString> cases[] = {
        {first, u"3.000,00 din."_s, u"3.100,00 din."_s, u"-100,00 din."_s},
        {second, u"3.000,00 din."_s, u"2.500,00 din."_s, u"500,00 din."_s},
    };
    // The filter on RecGla matters because the second trip also has an 02NK item; doubling its
    // quantity too would turn its advance of 3 000 into 6 000.
    inYear(u"update naknadetroskovi set KolicinaAkont=2 where SifraNaknade='02NK' and RecGla="_s
           + QString::number(first));
    for (const auto& [key, advance, calculated, difference] : cases) {
        preview([&] { collective::PrintTripCostRecap(**w, key); });
        EXPECT_EQ(named(u"Ukupnoakont"_s), QStringList{advance});
        EXPECT_EQ(named(u"Ukupnoobrac"_s), QStringList{calculated});
        EXPECT_EQ(named(u"Razlika"_s), QStringList{difference});
    }
    // These two checks read the last preview of the loop, the second trip with its single item.
    EXPECT_EQ(named(u"naknada_displ"_s), QStringList{u"02NK Dnevnica"_s});
    EXPECT_EQ(named(u"Broj obračuna:"_s), QStringList{u"10"_s});
}

TEST_F(CompensationReportsDb, TheSpecificationsSumTheTaxPerMunicipality)
{
    inYear(u"insert into zaposleni (Status, Sifra, Naziv) values ('Opstine', '70092', 'Beograd'), "
           "('Opstine', '70106', 'Niš')"_s);
    inYear(u"update zaposleni set SifraOpstine='70092' where Sifra='0100'"_s);
    inYear(u"update zaposleni set SifraOpstine='70106' where Sifra='0101'"_s);
    // Mira's March trip: two items with 10,4 of tax each; Vera's April trip,
    // marked by hand into the March form: 5,5.
    inYear(u"update naknadetroskovi set pd=10.4"_s);
    // line() leaves mesecObr empty, and the choice by calculation month needs it: Mira's
    // calculated line gets 3, Vera's 4, and the line without a calculation date stays NULL.
    inYear(u"update naknadestavke set mesecObr=month(DatumObracuna)"_s);
    // Vera's line was inserted last in SetUp, so it has the highest Record.
    const qint64 april = admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    item(april, u"04NK"_s, 100, 1, 0);
    item(april, u"05NK"_s, 100, 1, 0); // the private car's code: not a trip's
    inYear(u"update naknadetroskovi set pd=5.5 where RecGla="_s + QString::number(april));
    inYear(u"update naknadestavke set MescOPJ=3, DatumOPJ='2024-03-31' where Record="_s + QString::number(april));

    // "municipality tax, ... = total"
    const auto rows = [] {
        QStringList lines;
        const QStringList names = named(u"naziv"_s), taxes = named(u"porez"_s);
        for (int i = 0; i < names.size() && i < taxes.size(); ++i)
            lines << names[i] + u' ' + taxes[i];
        return lines.join(u", "_s) + u" = "_s + named(u"Ukupno"_s).join(QString());
    };
    struct Case {
        collective::OpjPeriod period;
        QString taxes;
    };
    // The tax is summed first and then rounded: 10,4 + 10,4 = 20,8 gives 21, where rounding each
    // item would give 20. Vera's 5,5 gives 6, and 11 would mean that the 05NK item was counted.
    // Her line answers to April or 2 April by calculation, and to March or 31 March when the
    // period is manual. May has no lines, so only the zero total is printed.
    const Case cases[] = {
        {{true, 3, {}, false}, u"Beograd 21,00 = 21,00"_s},
        {{true, 3, {}, true}, u"Niš 6,00 = 6,00"_s},
        {{false, 0, QDate(2024, 4, 2), false}, u"Niš 6,00 = 6,00"_s},
        {{false, 0, QDate(2024, 3, 31), true}, u"Niš 6,00 = 6,00"_s},
        {{true, 5, {}, false}, u" = 0,00"_s},
    };
    collective::CompensationReportState s = march(true, true);
    for (const Case& c : cases) {
        preview([&] { collective::PrintCompensationOpj1SpecificationForPeriod(**w, s, c.period); });
        EXPECT_EQ(rows(), c.taxes) << c.period.month << c.period.manual;
    }
    EXPECT_EQ(named(u"Obrazac"_s), QStringList{u"PP OPJ-1"_s});

    // One transport calculation: its lines' tax as it is, per municipality.
    inYear(u"insert into naknadegla (BrojObracuna, Vrsta, obr, DatumIsplate) values (4, 'prevoz', 0, '2024-03-06')"_s);
    const qint64 transport = admin.scalar(u"select max(Record) from Kor1God2024.naknadegla"_s).toLongLong();
    inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, "
           "PorezDohodak) values ('', 1, '0100', "_s
           + QString::number(transport) + u", 'prevoz', 10.4), ('', 2, '0101', "_s + QString::number(transport)
           + u", 'prevoz', 10.4), ('', 3, '0100', "_s + QString::number(transport) + u", 'prevoz', 1)"_s);
    s.kind = u"prevoz"_s;
    s.calculation = transport;
    preview([&] { EXPECT_TRUE(collective::PrintCompensationOpj1Specification(**w, s)); });
    // The tax comes from PorezDohodak of the lines here, not from pd of cost items. Mira's two
    // lines make 10,40 + 1,00 = 11,40 for Beograd, and Vera's 10,40 brings the total to 21,80.
    EXPECT_EQ(rows(), u"Beograd 11,40, Niš 10,40 = 21,80"_s) << "not rounded";
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
