// Layouts of the payroll layout form: the PPP form's part II and part III
// with their captions printed from the printer font's 7-bit code, the
// personal number and the amounts in one-character boxes, and the
// certificate's sections.

#include "payroll/IzvZaradeF.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Collects the texts of one named field over all pages, in page order. An empty text becomes an
// underscore, so a blank box keeps its place when the boxes are joined into one string.
QStringList named(const report::PageDocument& doc, const QString& name)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PagePrimitive* t : doc.page(i).named(name))
            out << (t->text.isEmpty() ? u"_"_s : t->text);
    return out;
}

// The first row has a null Nezap and a zero Zdr, to tell an empty amount from a zero one. The
// second row has no personal number. Several amounts end in a half, one on each side of an even
// number, to show which way ties go.
report::MemoryDataSource pppRows()
{
    report::MemoryDataSource rows({u"JMBG"_s, u"zap"_s, u"zapMestoAdr"_s, u"OporPrihod"_s, u"PD"_s, u"PIO"_s,
                                   u"Zdr"_s, u"Nezap"_s});
    rows.addRow({u"1203985710034"_s, u"Mira Probić"_s, u"Beograd - Ulica 1"_s, 1234567.50, 2.5, 3.5, 0.0, QVariant()});
    rows.addRow({QString(), u"Bez Broja"_s, QString(), 765432.50, 0.4, 0.0, 0.0, 0.0});
    return rows;
}

TEST(PayrollLayouts, ThePppFormFillsItsBoxesAndCaptionsItsPart)
{
    struct Case {
        QString relation, part, heading, contribution;
    };
    const Case cases[] = {
        {u"van radnog odnosa"_s, u"III."_s, u"PODACI O PRIMAOCIMA PRIHODA VAN RADNOG ODNOSA - FIZIČKIM LICIMA"_s,
         u"Doprinos za penzijsko i invalidsko osiguranje na teret primaoca prihoda"_s},
        {u"u radnom odnosu"_s, u"II"_s, u"PODACI O PRIMAOCIMA PRIHODA IZ RADNOG ODNOSA - FIZIČKIM LICIMA"_s,
         u"Doprinos za penzijsko i invalidsko osiguranje na teret zaposlenog"_s},
    };
    for (const Case& c : cases) {
        payroll::TIzvZaradeF form;
        form.IncomeRelation = c.relation;
        report::MemoryDataSource rows = pppRows();
        const report::PageDocument doc = report::ReportLayoutEngine().run(form.PPP(rows));
        // Comparing with a list of one element also checks that the caption is printed once in the
        // whole document, not once for each row.
        EXPECT_EQ(named(doc, u"Deo"_s), QStringList{c.part});
        EXPECT_EQ(named(doc, u"Naslov"_s), QStringList{c.heading});
        EXPECT_EQ(named(doc, u"Kolona5"_s), QStringList{c.contribution});
        EXPECT_EQ(named(doc, u"Kolona4"_s), QStringList{u"Porez na dohodak građana"_s});
    }

    payroll::TIzvZaradeF form;
    report::MemoryDataSource rows = pppRows();
    const report::PageDocument doc = report::ReportLayoutEngine().run(form.PPP(rows));
    const QStringList jmbg = named(doc, u"JMBG"_s);
    // Two rows of thirteen boxes each give 26. The calls to mid() below rely on this: the first
    // thirteen belong to the first row, the rest to the second.
    ASSERT_EQ(jmbg.size(), 26);
    EXPECT_EQ(jmbg.mid(0, 13).join(QString()), u"1203985710034"_s);
    EXPECT_EQ(jmbg.mid(13).join(QString()), QString(13, u'_')) << "an empty number leaves its boxes blank";
    // Each amount takes nine boxes a row, so row 1 starts at element 9. Digits are set to the
    // right and the unused boxes on the left show as underscores.
    const auto boxes = [&doc](const QString& field, int row) { return named(doc, field).mid(row * 9, 9).join(QString()); };
    EXPECT_EQ(boxes(u"OporPrihod"_s, 0), u"__1234568"_s) << "rounded to the even dinar, separators gone";
    // 765432,50 lies halfway and stays at the even 765432, while the first row's 1234567,50 goes
    // up to 1234568.
    EXPECT_EQ(boxes(u"OporPrihod"_s, 1), u"___765432"_s);
    EXPECT_EQ(boxes(u"PD"_s, 0), u"________2"_s);
    EXPECT_EQ(boxes(u"PIO"_s, 0), u"________4"_s);
    // A zero prints its digit in the last box, unlike the null amount checked next.
    EXPECT_EQ(boxes(u"Zdr"_s, 0), u"________0"_s);
    EXPECT_EQ(boxes(u"Nezap"_s, 0), u"_________"_s) << "an empty amount empties its boxes";
    // 0,4 is not zero, yet it rounds to 0 and prints that digit.
    EXPECT_EQ(boxes(u"PD"_s, 1), u"________0"_s);
}

// The only row belongs to one section, so a list with a single Sekcija text shows that no other
// section heading was printed.
TEST(PayrollLayouts, TheCertificatePrintsASectionOnlyWhenItHasLines)
{
    payroll::TIzvZaradeF form;
    form.lGodina = 2024;
    report::MemoryDataSource rows({u"Sekcija"_s, u"strSifraVrstaPrimanja"_s, u"Bruto"_s, u"PorOlaksice"_s,
                                   u"OsnPorez"_s, u"Porez"_s, u"dblDoprZap"_s, u"dblDoprPosl"_s});
    rows.addRow({u"Prihodi van radnog odnosa"_s, u"301"_s, 1500.5, 0.0, 1200.4, 120.5, 79.0, 14.0});
    const report::PageDocument doc =
        report::ReportLayoutEngine().run(form.PPPFizLica_Novi(rows, u"Mira Probić"_s, u"Ulica 1"_s, u"1203985710034"_s));
    EXPECT_EQ(named(doc, u"Sekcija"_s), QStringList{u"Prihodi van radnog odnosa"_s});
    EXPECT_EQ(named(doc, u"Bruto"_s), QStringList{u"1500"_s}) << "whole dinars, halves to even";
    // 1200,4 is no tie and simply rounds down; 1500,5 and 120,5 are ties that go to the even 1500
    // and 120.
    EXPECT_EQ(named(doc, u"OsnPorez"_s), QStringList{u"1200"_s});
    EXPECT_EQ(named(doc, u"Porez"_s), QStringList{u"120"_s});
    EXPECT_EQ(named(doc, u"jmbg"_s), QStringList{u"1203985710034"_s});
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
