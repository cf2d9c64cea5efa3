/*
 * Draws captions, values and boxes on report bands and lays out a sheet with its table of lines
 * into pages. LayOutSheet first works out the texts of every row, the page totals and the sheet
 * totals, then builds one detail band whose items are refilled by a callback for each printed row.
 * The column factories supply the functions that read a line, and Canvas does the drawing for
 * header, table and summary alike. Cell texts and band items are matched by index alone, so both
 * must be produced in the same column order.
 */
#include "treasury/FormSheet.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "treasury/FormBoxes.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace treasury::forms {

namespace {

const QString kCaptionFont = u"Arial"_s;
const QString kValueFont = u"Verdana"_s;
const QString kTotalItem = u"ukupno"_s;
const QString kSideRule = u"ivica"_s;

report::FontSpec font(const QString& family, double size, bool bold = false, bool italic = false)
{
    report::FontSpec f;
    f.family = family;
    f.pointSize = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

} // namespace

// `stored` is text in the seven-bit Cyrillic code, in which signs such as "[", "{" and "~" stand
// for letters, so these signs in the captions must stay as they are. Text from a record goes
// through value(), which sets no code.
report::ReportItem& Canvas::caption(const QRectF& r, const QString& stored, double size, bool bold, bool italic,
                                    int align)
{
    return band_.addLabel(r, stored)
        .inCode(report::SevenBitCode::Cyrillic)
        .withFont(font(kCaptionFont, size, bold, italic))
        .align(align);
}

report::ReportItem& Canvas::value(const QRectF& r, const QString& text, double size, int align)
{
    return band_.addLabel(r, text).withFont(font(kValueFont, size)).align(align);
}

// Draws one framed item per entry of `chars`, empty entries included, so the length of the list
// decides how many boxes appear. All boxes of a row share one name.
void Canvas::boxes(double x, double y, double boxWidth, double height, const QStringList& chars, double size,
                   const QString& name)
{
    for (qsizetype i = 0; i < chars.size(); ++i)
        value({x + boxWidth * static_cast<double>(i), y, boxWidth, height}, chars.at(i), size, kCenter)
            .boxed()
            .named(name);
}

void Canvas::rule(double x1, double y1, double x2, double y2, double pen)
{
    band_.addLine({x1, y1, x2, y2}, pen);
}

// The page number is known only while the report runs, so it is an expression, and `offset` is
// captured by value because the call has returned by then. An offset of 1 prints page 1 as 2,
// which suits a sheet laid out on its own and appended after another. `sheets` is printed as given
// and must match the pages really laid out.
void Canvas::pageOf(double x, double y, int offset, int sheets)
{
    caption({x, y, 13, 4.5}, u"Strana"_s, 8);
    band_.addExpression({x + 13, y, 8, 4.5},
                        [offset](const report::ReportContext& c) {
                            return QVariant(QString::number(c.pageNumber() + offset));
                        })
        .withFont(font(kValueFont, 8))
        .align(kCenter);
    caption({x + 21, y, 7, 4.5}, u"od"_s, 8, false, false, kCenter);
    value({x + 28, y, 8, 4.5}, QString::number(sheets), 8, kCenter);
}

// Returns 15 with or without the rule, so the parts below start at the same height on either kind
// of sheet.
double Canvas::heading(double width, const QString& ministry, const QString& title, bool ruleBelow)
{
    caption({0, 0, width, 3.5}, u"Republika Srbija"_s, 8, false, false, kCenter);
    caption({0, 3.5, width, 3.5}, ministry, 8, false, false, kCenter);
    caption({0, 7.5, width, 6}, title, 12, true, false, kCenter);
    if (ruleBelow)
        rule(0, 14.2, width, 14.2, 0.4);
    return 15;
}

double Canvas::signatures(double y, const FormRecord& header)
{
    // Each row gives the caption, the field of the name and the field of the date. The first name
    // field is "Priprema" itself, without the "Ime" ending of the other two.
    const struct {
        const char16_t* who;
        const char16_t* name;
        const char16_t* date;
    } rows[] = {
        {u"Priprema", u"Priprema", u"pripremaDatum"},
        {u"Overava", u"OveravaIme", u"overavaDatum"},
        {u"Odobrava", u"OdobravaIme", u"odobravaDatum"},
    };
    double top = y;
    for (const auto& r : rows) {
        caption({0, top, 22, 4.5}, QString::fromUtf16(r.who), 8, true);
        caption({22, top, 10, 4.5}, u"Ime:"_s, 7);
        value({32, top, 82, 4.5}, header.text(QString::fromUtf16(r.name)), 8);
        caption({32, top + 4.3, 82, 3}, u"({tampanim slovima)"_s, 5.5, false, true);
        caption({118, top, 14, 4.5}, u"Potpis:"_s, 7);
        rule(132, top + 4.2, 190, top + 4.2, 0.2);
        caption({196, top, 14, 4.5}, u"Datum:"_s, 7);
        value({210, top, 30, 4.5}, header.dateText(QString::fromUtf16(r.date)), 8);
        // The 8 units of a row leave room for the small note that starts 4.3 below the top; three
        // rows return 24.
        top += 8;
    }
    return top - y;
}

// Repeats the positions and the height of one row of signatures() without values, so a change to
// the geometry there has to be made here as well.
double Canvas::emptySignature(double y, const QString& who)
{
    caption({0, y, 22, 4.5}, who, 8, true);
    caption({22, y, 10, 4.5}, u"Ime:"_s, 7);
    caption({32, y + 4.3, 82, 3}, u"({tampanim slovima)"_s, 5.5, false, true);
    caption({118, y, 14, 4.5}, u"Potpis:"_s, 7);
    rule(132, y + 4.2, 190, y + 4.2, 0.2);
    caption({196, y, 14, 4.5}, u"Datum:"_s, 7);
    return 8;
}

double Canvas::decision(double y, double width)
{
    caption({0, y, 28, 4}, u"Zahtev odobren:"_s, 7);
    caption({45, y, 28, 4}, u"Zahtev odbijen:"_s, 7);
    caption({90, y, 45, 4}, u"Razlog za odbijawe zahteva:"_s, 7);
    // The line for the reason stops 45 units before the right edge, clear of the block of
    // formNumber(), which starts 40 units before it; the two can therefore share a row.
    rule(135, y + 3.8, width - 45, y + 3.8, 0.2);
    return 5;
}

double Canvas::formNumber(double y, double width)
{
    caption({width - 40, y, 15, 4.5}, u"Obrazac"_s, 7, false, true, kRight);
    caption({width - 24, y, 9, 4.5}, u"broj"_s, 7, false, true, kCenter);
    // The box is left empty on purpose of the form: it has no value to read from a record, and
    // ends flush with the right edge.
    value({width - 14, y, 14, 4.5}, QString(), 8).boxed();
    return 5;
}

Column textColumn(const QString& head, double width, const QString& field, double size, int align)
{
    Column c;
    c.name = field;
    c.head = head;
    c.width = width;
    c.kind = CellKind::Text;
    c.fontSize = size;
    c.align = align;
    // The field name is captured by value, because the column is used long after this call has
    // returned.
    c.cells = [field](const FormRecord& line) { return QStringList{line.text(field)}; };
    return c;
}

// The text is split by BoxChars into exactly `boxes` entries, so the usual alignment and cutting
// apply to whatever `text` returns. The column gets no name here; a caller that needs one sets it.
Column boxColumn(const QString& head, double width, int boxes, std::function<QString(const FormRecord&)> text)
{
    Column c;
    c.head = head;
    c.width = width;
    c.kind = CellKind::Boxes;
    c.boxes = boxes;
    c.cells = [boxes, text = std::move(text)](const FormRecord& line) { return BoxChars(text(line), boxes); };
    return c;
}

Column boxColumn(const QString& head, double width, int boxes, const QString& field)
{
    Column c = boxColumn(head, width, boxes, [field](const FormRecord& line) { return line.text(field); });
    c.name = field;
    return c;
}

// Sets `amount` and leaves `cells` unset, since LayOutSheet reads amount columns through `amount`.
// `sum` is the index of the total the column adds to and must lie within Sums; two columns with
// the same index add to one total.
Column amountColumn(const QString& head, double width, const QString& field, int sum)
{
    Column c;
    c.name = field;
    c.head = head;
    c.width = width;
    c.kind = CellKind::Amount;
    c.sum = sum;
    c.fontSize = 8;
    c.align = kRight;
    c.amount = [field](const FormRecord& line) { return line.money(field); };
    return c;
}

// Prints the line number stored in the record; a CellKind::Running column counts the rows itself
// instead.
Column numberColumn(double width)
{
    Column c;
    c.name = u"RedniBroj"_s;
    c.head = u"Redni broj"_s;
    c.width = width;
    c.kind = CellKind::Number;
    c.cells = [](const FormRecord& line) { return QStringList{line.text(u"RedniBroj"_s)}; };
    return c;
}

report::PageSetup Landscape(double top, double bottom, double left, double right)
{
    report::PageSetup p = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    p.topMargin = top;
    p.bottomMargin = bottom;
    p.leftMargin = left;
    p.rightMargin = right;
    return p;
}

namespace {

/// The printed rows of a sheet: the texts of every cell item, in the order
/// of the detail band's items, and whether the row closes a page.
struct PrintedRows {
    // The four lists run in parallel: each row adds one entry to every list, and the row number is
    // the index into all of them.
    std::vector<QStringList> texts;
    // False for the empty rows that fill up a sheet.
    std::vector<bool> values;
    std::vector<bool> closesPage;
    // Empty for a row that does not close a page.
    std::vector<QStringList> totals; ///< the page sums under the amount columns
};

// Neighbouring columns of the same group share one box in the upper half of the head, and their
// own heads take the lower half. Widths of 27 and 13.5 give a group box of 40.5. A group
// interrupted by another column is drawn as two boxes.
void addColumnHeads(Canvas& c, const Sheet& sheet, double y)
{
    const double h = sheet.headHeight;
    double x = 0;
    for (size_t i = 0; i < sheet.columns.size(); ++i) {
        const Column& col = sheet.columns[i];
        double top = y;
        double height = h;
        if (!col.group.isEmpty()) {
            const bool starts = i == 0 || sheet.columns[i - 1].group != col.group;
            if (starts) {
                double span = 0;
                for (size_t j = i; j < sheet.columns.size() && sheet.columns[j].group == col.group; ++j)
                    span += sheet.columns[j].width;
                c.caption({x, y, span, h / 2}, col.group, 6, false, false, kCenter).wrapped().boxed();
            }
            top = y + h / 2;
            height = h / 2;
        }
        // A mark takes the bottom 3 units of the head's box and is drawn over it, so the head text
        // is aligned differently to keep out of its way.
        const double markHeight = col.mark.isEmpty() ? 0 : 3;
        c.caption({x, top, col.width, height}, col.head, 5.5, false, false,
                  col.mark.isEmpty() ? kCenter : int(0x0004 | 0x0020))
            .wrapped()
            .boxed();
        if (markHeight > 0)
            c.value({x, top + height - markHeight, col.width, markHeight}, col.mark, 7, kCenter);
        x += col.width;
    }
}

} // namespace

// Lays out one sheet, which may run over several pages when it is a continuation. The pointers in
// `lines` must stay valid during the call; the rows are turned into text before the engine starts.
report::PageDocument LayOutSheet(const Sheet& sheet, const std::vector<const FormRecord*>& lines)
{
    report::ReportDefinition def;
    def.page = sheet.page;
    const double width = def.page.contentRect().width();
    double tableWidth = 0;
    for (const Column& col : sheet.columns)
        tableWidth += col.width;

    Canvas header(def.pageHeader);
    // The header callback draws first and returns its height, which places the column heads
    // directly below it.
    const double headTop = sheet.header ? sheet.header(header, width) : 0;
    addColumnHeads(header, sheet, headTop);
    def.pageHeader.height = headTop + sheet.headHeight;

    // The rows: the lines, then empty rows up to the sheet's capacity or up
    // to the end of the last continuation page.
    const int n = static_cast<int>(lines.size());
    int count = 0;
    if (n > 0) {
        const int per = std::max(sheet.rows, 1);
        // A continuation is filled up to whole pages: 30 lines at 26 rows give 52 rows. A first
        // sheet gets at least its capacity, so 3 lines at 10 rows give 10, and 12 lines give 12.
        // Without lines there are no rows at all.
        count = sheet.continuation ? (n + per - 1) / per * per : std::max(per, n);
    }
    // Held by a shared pointer because the beforePrint callback keeps using the rows, and copies
    // of the callback then share one set.
    auto rows = std::make_shared<PrintedRows>();
    Sums sheetSums{};
    Sums pageSums{};
    for (int r = 0; r < count; ++r) {
        const FormRecord* line = r < n ? lines[static_cast<size_t>(r)] : nullptr;
        QStringList texts;
        for (const Column& col : sheet.columns) {
            switch (col.kind) {
            case CellKind::Running:
                // Counts on through the empty rows too: with firstNumber 11 the third row shows
                // 13, whether or not it has a line.
                texts << QString::number(sheet.firstNumber + r);
                break;
            case CellKind::Amount: {
                if (!line) {
                    // An empty row still adds a text, blank and not zero, so that the later cells
                    // keep their index.
                    texts << QString();
                    break;
                }
                const core::Money m = col.amount(*line);
                sheetSums[static_cast<size_t>(col.sum)] += m;
                pageSums[static_cast<size_t>(col.sum)] += m;
                texts << m.text();
                break;
            }
            case CellKind::Boxes: {
                const QStringList chars = line ? col.cells(*line) : QStringList();
                // Adds one text per box even when the line is missing or gives fewer characters,
                // because the detail band has one item for each box.
                for (int b = 0; b < col.boxes; ++b)
                    texts << (b < chars.size() ? chars.at(b) : QString());
                break;
            }
            case CellKind::Number:
            case CellKind::Text:
            case CellKind::Fixed:
                texts << (line ? col.cells(*line).value(0) : QString());
                break;
            }
        }
        // The row count of a continuation is a multiple of `rows`, so its last page is closed as
        // well, even when it ends in empty rows.
        const bool closes = sheet.continuation && (r + 1) % sheet.rows == 0;
        QStringList totals;
        if (closes) {
            for (const Column& col : sheet.columns)
                if (col.kind == CellKind::Amount)
                    totals << pageSums[static_cast<size_t>(col.sum)].text();
            // Starts the next page's totals at zero; sheetSums runs on over the whole sheet.
            pageSums = Sums{};
        }
        rows->texts.push_back(texts);
        rows->values.push_back(line != nullptr);
        rows->closesPage.push_back(closes);
        rows->totals.push_back(totals);
    }

    // The detail band: one item per cell, then the page-total items.
    report::Band& detail = def.detail;
    detail.height = sheet.rowHeight;
    Canvas cells(detail);
    double x = 0;
    double firstAmount = -1;
    std::vector<double> amountX;
    std::vector<double> amountW;
    for (const Column& col : sheet.columns) {
        if (col.kind == CellKind::Boxes) {
            const double w = col.width / col.boxes;
            // The items are created in the order in which the texts were collected above: one per
            // box, otherwise one per column.
            for (int b = 0; b < col.boxes; ++b)
                cells.value({x + w * b, 0, w, sheet.rowHeight}, QString(), col.fontSize, kCenter)
                    .boxed()
                    .named(col.name);
        } else {
            cells.value({x, 0, col.width, sheet.rowHeight}, QString(), col.fontSize, col.align)
                .boxed()
                .named(col.name);
            if (col.kind == CellKind::Amount) {
                if (firstAmount < 0)
                    firstAmount = x;
                amountX.push_back(x);
                amountW.push_back(col.width);
            }
        }
        x += col.width;
    }
    // Marks where the cell items end; the totals follow up to totalItems, and the side rules come
    // after that. The callback relies on these three ranges.
    const size_t cellItems = detail.items.size();
    if (sheet.continuation) {
        // The label ends 1 unit before the first amount column, or before the table's right edge
        // when there is no amount column.
        const double labelRight = firstAmount < 0 ? tableWidth : firstAmount;
        cells.caption({labelRight - 30, sheet.rowHeight, 29, sheet.rowHeight}, u"UKUPNO:"_s, 8, true, false, kRight)
            .named(kTotalItem);
        // The totals lie one row height down, below the cells, in the space that the band gains on
        // a closing row.
        for (size_t i = 0; i < amountX.size(); ++i)
            cells.value({amountX[i], sheet.rowHeight, amountW[i], sheet.rowHeight}, QString(), 8, kRight)
                .boxed()
                .named(kTotalItem);
    }
    const size_t totalItems = detail.items.size();
    if (!sheet.frameEmptyRows) {
        // When empty rows go unframed, these two lines keep the sides of the table closed.
        detail.addLine({0, 0, 0, sheet.rowHeight}, 0.2).named(kSideRule);
        detail.addLine({tableWidth, 0, tableWidth, sheet.rowHeight}, 0.2).named(kSideRule);
    }
    const bool frameEmpty = sheet.frameEmptyRows;
    const double rowHeight = sheet.rowHeight;
    detail.beforePrint = [rows, cellItems, totalItems, frameEmpty, rowHeight](report::Band& band,
                                                                              const report::ReportContext& c) {
        const size_t r = static_cast<size_t>(c.value(u"row"_s).toInt());
        const bool closes = rows->closesPage[r];
        const bool values = rows->values[r];
        // A closing row is twice as high: its cells and the totals line under them.
        band.height = closes ? 2 * rowHeight : rowHeight;
        const QStringList& texts = rows->texts[r];
        for (size_t i = 0; i < cellItems; ++i) {
            report::ReportItem& it = band.items[i];
            it.text = texts.value(static_cast<qsizetype>(i));
            if (!frameEmpty)
                it.frame = values;
        }
        for (size_t i = cellItems; i < totalItems; ++i) {
            report::ReportItem& it = band.items[i];
            it.visible = closes;
            // The first item of this range is the label and keeps its text; the item after it
            // takes total 0.
            if (i > cellItems)
                it.text = rows->totals[r].value(static_cast<qsizetype>(i - cellItems - 1));
        }
        // Stretches the side rules to the height just set, so that they also run beside the totals
        // line.
        for (size_t i = totalItems; i < band.items.size(); ++i) {
            QLineF& l = band.items[i].line;
            l.setP2(QPointF(l.x1(), band.height));
        }
        return true;
    };

    // Must come after the row loop, since the callback receives the finished sheet totals. A
    // continuation has page totals instead and skips the summary.
    if (sheet.summary && !sheet.continuation) {
        Canvas summary(def.summary);
        def.summary.height = sheet.summary(summary, width, sheetSums);
    }

    // The source carries just the row number, with which the callback and the page group find
    // their data. It is a local object that `def` points to, so the engine has to run before this
    // function returns.
    report::MemoryDataSource source({u"row"_s});
    for (int r = 0; r < count; ++r)
        source.addRow({r});
    def.source = &source;
    if (sheet.continuation && sheet.rows > 0) {
        const int per = sheet.rows;
        def.addGroup(u"strana"_s, [per](const report::ReportContext& c) {
               // Integer division gives the page: at 26 rows, rows 0 to 25 belong to group 0 and
               // row 26 opens group 1 on a new page.
               return QVariant(c.value(u"row"_s).toInt() / per);
           }).startNewPage = true;
    }
    report::ReportLayoutEngine engine;
    return engine.run(def);
}

// Rebuilds each page with its lines and other non-text items first, in their old order, followed
// by the texts in the order of page.texts().
void PutInReadingOrder(report::PageDocument& document)
{
    for (int i = 0; i < document.pageCount(); ++i) {
        report::Page page = document.page(i);
        std::vector<report::PagePrimitive> ordered;
        ordered.reserve(page.items.size());
        for (const report::PagePrimitive& p : page.items)
            if (p.kind != report::PagePrimitive::Kind::Text)
                ordered.push_back(p);
        for (const report::PagePrimitive* p : page.texts())
            ordered.push_back(*p);
        page.items = std::move(ordered);
        // `page` is a working copy, so the new order takes effect only once it is put back.
        document.setPage(i, std::move(page));
    }
}

} // namespace treasury::forms
