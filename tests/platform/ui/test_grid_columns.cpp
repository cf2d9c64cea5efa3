// The widths a record grid gives its columns: a column's title is never cut,
// while a long value is, at a third of the grid.

#include "platform/ui/RecordGrid.h"
#include "platform/ui/ScreenFit.h"
#include "testutil/WidgetApp.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

TEST(GridColumns, ATitleIsNeverCutAndALongValueIsCutAtAThirdOfTheGrid)
{
    testutil::widgetApp();
    const QString longValue = QString(200, u'x');
    const struct {
        const char* what;
        QString title, value;
        bool cut; ///< the column is narrower than its value
    } cases[] = {
        {"a long title over short values", u"Redni broj u toku dana"_s, u"1"_s, false},
        {"a title a little wider than its dates", u"Datum dokumenta"_s, u"14.12.2026"_s, false},
        {"a long value under a short title", u"Folder"_s, longValue, true},
        {"a long value under a long title", u"Naziv i sediste korisnika budzeta"_s, longValue, true},
    };
    for (int width : {300, 1300}) {
        QStandardItemModel model(1, static_cast<int>(std::size(cases)) + 1);
        for (int c = 0; c < static_cast<int>(std::size(cases)); ++c) {
            model.setHorizontalHeaderItem(c, new QStandardItem(cases[c].title));
            model.setItem(0, c, new QStandardItem(cases[c].value));
        }
        model.setHorizontalHeaderItem(static_cast<int>(std::size(cases)), new QStandardItem(u"Kraj"_s));
        QTableView grid;
        grid.resize(width, 200);
        grid.setModel(&model);
        ui::fitColumns(&grid);
        // The columns right of the first screen follow once it is painted.
        QCoreApplication::processEvents();
        QHeaderView* header = grid.horizontalHeader();
        for (int c = 0; c < static_cast<int>(std::size(cases)); ++c) {
            SCOPED_TRACE(std::string(cases[c].what) + " in a grid " + std::to_string(width) + " px wide");
            EXPECT_GE(grid.columnWidth(c), header->sectionSizeHint(c)) << "the title is cut";
            // The width the value needs (public on the item view).
            const int value = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(c);
            EXPECT_EQ(grid.columnWidth(c) < value, cases[c].cut);
            EXPECT_LE(grid.columnWidth(c), std::max({120, grid.viewport()->width() / 3, header->sectionSizeHint(c)}));
        }
    }
}

TEST(GridColumns, AGridShownWithColumnsNarrowerThanTheirTitlesGetsTheTitlesWhole)
{
    testutil::widgetApp();
    ui::installScreenFit(*QCoreApplication::instance());
    QStandardItemModel model(1, 3);
    const QStringList titles = {u"Broj zahteva"_s, u"Rok / datum isplate"_s, u"Broj sati koje je radio"_s};
    for (int c = 0; c < titles.size(); ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(titles[c]));
    QTableView grid;
    grid.setModel(&model);
    // A form that gives its columns widths of its own, narrower than the titles.
    for (int c = 0; c < titles.size(); ++c)
        grid.setColumnWidth(c, 40);
    grid.resize(600, 200);
    grid.show();
    QCoreApplication::processEvents();
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c)) << titles[c].toStdString();
    // Columns that come later (another model) are widened too.
    QStandardItemModel wider(1, 1);
    wider.setHorizontalHeaderItem(0, new QStandardItem(u"Oznaka OP i konta za konsolidaciju"_s));
    grid.setModel(&wider);
    grid.setColumnWidth(0, 30);
    QCoreApplication::processEvents();
    EXPECT_GE(grid.columnWidth(0), grid.horizontalHeader()->sectionSizeHint(0));
}

/// `grid` showing `model`, a list of no rows yet, its columns fitted as a
/// list opened empty fits them.
void showEmptyList(QTableView& grid, QStandardItemModel& model, const QStringList& titles)
{
    testutil::widgetApp();
    model.setColumnCount(static_cast<int>(titles.size()));
    model.setHorizontalHeaderLabels(titles);
    grid.resize(900, 200);
    grid.setModel(&model);
    ui::fitColumns(&grid);
    QCoreApplication::processEvents();
}

TEST(GridColumns, AListOpenedEmptyTakesItsWidthsFromItsFirstRows)
{
    QStandardItemModel model;
    QTableView grid;
    showEmptyList(grid, model, {u"Šta"_s, u"Konto"_s, u"Kraj"_s});
    model.appendRow({new QStandardItem(u"Čačak, Gradska opština Čačak"_s), new QStandardItem(u"60-000-000000012-34"_s),
                     new QStandardItem(u"x"_s)});
    QCoreApplication::processEvents();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const int value = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(c);
        EXPECT_GE(grid.columnWidth(c), value) << "the first row's value is cut";
    }
}

TEST(GridColumns, AValueTypedIntoANewRowWidensItsColumnAndAShorterOneNarrowsNothing)
{
    QStandardItemModel model;
    QTableView grid;
    showEmptyList(grid, model, {u"Sifra"_s, u"Plata"_s, u"Kraj"_s});
    // A new row comes empty, as a row being entered does; its code is typed
    // after the columns took their widths from it.
    model.appendRow({new QStandardItem(), new QStandardItem(), new QStandardItem()});
    QCoreApplication::processEvents();
    const int empty = grid.columnWidth(0);
    model.setData(model.index(0, 0), u"0225-Marković-Beograd"_s);
    model.setData(model.index(0, 1), u"1.234.567,89"_s);
    QCoreApplication::processEvents();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const int value = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(c);
        EXPECT_GE(grid.columnWidth(c), value) << "the typed value is cut";
    }
    EXPECT_GT(grid.columnWidth(0), empty);
    const int widened = grid.columnWidth(0);
    model.setData(model.index(0, 0), u"1"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), widened) << "a shorter value narrowed the column";
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
