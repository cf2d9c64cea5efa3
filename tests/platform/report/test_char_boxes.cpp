// Values of official forms in one-character boxes: right-aligned, amounts
// rounded and stripped of separators, long texts cut to the boxes, and the
// boxes as a report lays them out.

#include "platform/report/CharBoxes.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;

/// The boxes as one text, a blank box as '_'.
QString joined(const QStringList& cells)
{
    QString out;
    // A blank box must leave a mark, or a text shifted by one box would read the same as one in
    // its right place.
    for (const QString& c : cells)
        out += c.isEmpty() ? QStringLiteral("_") : c;
    return out;
}

TEST(CharBoxes, TextsAndAmountsFillTheirBoxesRightAligned)
{
    struct Case {
        const char* what;
        QString text;
        int count;
        const char* boxes;
    };
    // Halves go to the even neighbour: 765432.50 becomes 765432, six digits behind three blanks in
    // nine boxes, while 1234567.50 becomes 1234568. With two decimals 4321.456 rounds to 4321.46
    // and loses its point, so 432146 stands behind four blanks.
    const Case cases[] = {
        {"whole dinars in nine cells", BoxAmount(765432.50, 0), 9, "___765432"},
        {"dinars and para in ten boxes", BoxAmount(4321.456, 2), 10, "____432146"},
        {"rounded up to the next para", BoxAmount(1234.567, 2), 10, "____123457"},
        {"a half dinar to the even neighbour", BoxAmount(2.5, 0), 9, "________2"},
        {"and the other way", BoxAmount(3.5, 0), 9, "________4"},
        {"millions lose their separators", BoxAmount(1234567.50, 0), 9, "__1234568"},
        {"a surname of 25 letters keeps its first 20", QStringLiteral("Aleksandrovićpetrovićević"), 20,
         "Aleksandrovićpetrovi"},
        {"a short surname", QStringLiteral("Probić"), 20, "______________Probić"},
        {"a JMBG of 13 digits fills all", QStringLiteral("1203985710034"), 13, "1203985710034"},
        {"an empty value leaves the boxes blank", QString(), 5, "_____"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList cells = BoxCells(c.text, c.count);
        // The count is exact for short, long and empty texts alike; a null text still gives its
        // five boxes.
        ASSERT_EQ(cells.size(), c.count);
        EXPECT_EQ(joined(cells), QString::fromUtf8(c.boxes));
        for (const QString& cell : cells)
            EXPECT_LE(cell.size(), 1);
    }
    // No value and zero differ on a form: a null amount prints nothing, while 0.00 without its
    // point prints three zeros.
    EXPECT_EQ(BoxAmount(QVariant(), 2), QString());
    EXPECT_EQ(BoxAmount(0.0, 2), QStringLiteral("000"));
}

TEST(CharBoxes, AReportPrintsOneFramedBoxPerCharacterFromLeftToRight)
{
    MemoryDataSource rows({QStringLiteral("Iznos")});
    rows.addRow({4321.456});
    rows.addRow({QVariant()});
    ReportDefinition def;
    def.source = &rows;
    def.detail.height = 6;
    // The rectangle is that of the first box, 4 mm wide, and the other nine follow to its right.
    // The text is computed anew for each row, and all boxes share one name.
    AddCharBoxes(def.detail, {20, 0, 4, 5}, 10,
                 [](const ReportContext& c) { return BoxAmount(c.value(QStringLiteral("Iznos")), 2); },
                 QStringLiteral("iznos"));
    const PageDocument doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 1);
    const auto boxes = doc.page(0).named(QStringLiteral("iznos"));
    // Two rows of ten boxes come back in printing order, so box i of the second row is at index i
    // + 10.
    ASSERT_EQ(boxes.size(), 20u);
    QString first, second;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(boxes[i]->frame);
        // Measured from the first box, so the page margin does not enter the check.
        EXPECT_DOUBLE_EQ(boxes[i]->rect.left(), boxes[0]->rect.left() + 4.0 * static_cast<double>(i));
        first += boxes[i]->text.isEmpty() ? QStringLiteral("_") : boxes[i]->text;
        second += boxes[i + 10]->text.isEmpty() ? QStringLiteral("_") : boxes[i + 10]->text;
    }
    EXPECT_EQ(first, QStringLiteral("____432146"));
    // The row without an amount still prints its ten boxes, all blank.
    EXPECT_EQ(second, QStringLiteral("__________"));
}

TEST(CharBoxes, RowsInMemoryAnswerTheirFieldsWhateverTheCase)
{
    // Layouts name the columns of a query as the forms spelled them
    // ("SumNetoBezOdbitka" for "sumNetoBezOdbitka").
    MemoryDataSource rows({QStringLiteral("sumNetoBezOdbitka"), QStringLiteral("JMBG")});
    rows.addRow({12.5, QStringLiteral("1203985710034")});
    // Puts the source on its only row before any field is read.
    rows.first();
    EXPECT_EQ(rows.value(QStringLiteral("SumNetoBezOdbitka")).toDouble(), 12.5);
    EXPECT_EQ(rows.value(QStringLiteral("jmbg")).toString(), QStringLiteral("1203985710034"));
    // "Neto" is a part of a column's name, which is no match: only the letter case may differ.
    EXPECT_THROW(rows.value(QStringLiteral("Neto")), std::out_of_range);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
