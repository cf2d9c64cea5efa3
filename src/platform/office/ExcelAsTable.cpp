/*
 * Answers a "select * from [sheet$range]" statement from an open workbook and turns cells into
 * text for importers. Opening puts the workbook in a member; both ways of selecting then meet in
 * one private method, which either shares the workbook's cells or takes them over. A whole sheet
 * is left to the workbook's own reading, while a rectangle is cut out and its columns named here.
 * Headings, blank-row checks and stored texts go through the same cell-to-text conversion, so they
 * agree on what a cell says.
 */
#include "platform/office/ExcelAsTable.h"

#include "platform/office/CellAddress.h"
#include "platform/office/OfficeError.h"

#include "platform/core/Transliteration.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace office {

// Goes by the type held, so a text "12" is no number, and neither is a boolean, though cellText()
// gives it as 1 or 0.
bool isNumberCell(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A row without cells is empty too, and cells of spaces alone count as blank.
bool isEmptyRow(const QVariantList& row)
{
    for (const QVariant& v : row)
        if (!cellText(v).trimmed().isEmpty())
            return false;
    return true;
}

QString cellText(const QVariant& cell)
{
    // Must come before the types: a null value of a number type would otherwise read as "0".
    if (cell.isNull())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double x = cell.toDouble();
        // The checks for finite and below 1e15 guard the cast to qint64. 1234567.0 gives
        // "1234567", while 1e15 itself goes on to the general form, "1e+15".
        if (std::isfinite(x) && std::fabs(x) < 1e15 && x == std::trunc(x))
            return QString::number(static_cast<qint64>(x));
        // Fifteen digits hide the rounding of binary fractions: 0.1 + 0.2 reads "0.3".
        return QString::number(x, 'g', 15);
    }
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return cell.toString();
    }
}

QString storedCellText(const QVariantList& row, int column, int sheetRow, const QString& field)
{
    QString outside;
    // value() gives an empty cell when the row is shorter than the column asked for, so a short
    // row reads as blank there.
    const QString text = core::TextForStorage(cellText(row.value(column)), &outside);
    if (!outside.isEmpty())
        throw OfficeError(OfficeError::Kind::Unstorable,
                          QStringLiteral("U redu %1: ").arg(sheetRow) + core::OutsideCodePageMessage(field, outside));
    return text;
}

ExcelAsTable::ExcelAsTable(QObject* parent) : QObject(parent) {}
ExcelAsTable::~ExcelAsTable() = default;

void ExcelAsTable::open(const QString& path, bool headerRow)
{
    // Closed first, so a failure below leaves no workbook open rather than the previous one.
    close();
    if (path.trimmed().isEmpty())
        throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Nije izabrana datoteka"), path);
    workbook_.emplace(Workbook::open(path));
    headerRow_ = headerRow;
}

void ExcelAsTable::close()
{
    workbook_.reset();
}

bool ExcelAsTable::isOpen() const
{
    return workbook_.has_value();
}

QString ExcelAsTable::fileName() const
{
    return workbook_ ? workbook_->fileName() : QString();
}

SheetTable ExcelAsTable::select(const QString& statement) const
{
    if (!workbook_)
        throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Nijedna radna sveska nije otvorena"));
    return selection(statement, *workbook_, nullptr);
}

SheetTable ExcelAsTable::selectAndClose(const QString& statement)
{
    if (!workbook_)
        throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Nijedna radna sveska nije otvorena"));
    // The member is emptied before the selection starts, which is what closes the workbook even
    // when the selection throws. The local one lives until the table is made.
    std::optional<Workbook> workbook = std::exchange(workbook_, std::nullopt);
    return selection(statement, *workbook, &*workbook);
}

SheetTable ExcelAsTable::selection(const QString& statement, const Workbook& workbook, Workbook* taking) const
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*select\s+\*\s+from\s+\[([^\]]+)\]\s*;?\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(statement);
    const QString target = m.hasMatch() ? m.captured(1) : QString();
    // The last "$" parts the name from the range, so a sheet name may contain one, and the range
    // has to be written without absolute markers.
    const qsizetype dollar = target.lastIndexOf(u'$');
    // Covers a statement of another form and a missing "$" (both -1) as well as an empty sheet
    // name (0).
    if (dollar <= 0)
        throw OfficeError(OfficeError::Kind::Unsupported,
                          QStringLiteral("Upit \"%1\" ne bira list radne sveske").arg(statement),
                          workbook.fileName());
    const QString sheet = target.left(dollar);
    const QString range = target.mid(dollar + 1).trimmed();

    // A whole sheet: the workbook's own reading of it (its rows shared, or
    // taken).
    if (range.isEmpty())
        return taking ? taking->takeTable(workbook.sheetIndex(sheet), headerRow_) : workbook.table(sheet, headerRow_);

    // Both corners are required: a single cell has to be written "A1:A1".
    const QStringList corners = range.split(u':');
    if (corners.size() != 2)
        throw OfficeError(OfficeError::Kind::BadAddress,
                          QStringLiteral("Neispravan opseg ćelija: \"%1\"").arg(range), workbook.fileName());
    const CellPos from = parseCellAddress(corners[0]);
    const CellPos to = parseCellAddress(corners[1]);
    const int top = std::min(from.row, to.row), bottom = std::max(from.row, to.row);
    const int left = std::min(from.column, to.column), right = std::max(from.column, to.column);

    // The rectangle of the sheet's cells, as wide as the range and as deep as
    // the sheet's rows inside it. Cells taken from the workbook are let go
    // row by row as the rectangle's rows are made.
    const int index = workbook.sheetIndex(sheet);
    QList<QVariantList> all = taking ? taking->takeCells(index) : workbook.cells(index);
    (void)workbook.tableWidth(index, all);
    SheetTable t;
    t.sheet = workbook.sheetNames().at(index);
    const int width = right - left + 1;
    for (int c = 0; c < width; ++c)
        t.columns << QStringLiteral("F%1").arg(c + 1);
    // The bottom row is included, hence the 1 added. A1:H20 on a sheet of 5 rows gives 5 rows, not
    // 20; a range that starts below the last row gives none.
    const qsizetype end = std::min<qsizetype>(all.size(), qsizetype(bottom) + 1);
    t.rows.reserve(std::max<qsizetype>(0, end - top));
    for (qsizetype r = top; r < end; ++r) {
        // When taking, an empty row is left behind so its cells can be freed early; otherwise the
        // const access keeps the shared list from being copied.
        const QVariantList source = taking ? std::exchange(all[r], {}) : std::as_const(all)[r];
        QVariantList row;
        row.reserve(width);
        // Short rows are filled up with empty cells, so a row is as wide as the columns.
        for (int c = left; c <= right; ++c)
            row.append(c < source.size() ? source[c] : QVariant());
        t.rows.append(std::move(row));
    }
    // The heading row is removed from the data. A blank heading keeps the F1, F2 name given above.
    if (headerRow_ && !t.rows.isEmpty()) {
        const QVariantList headings = t.rows.takeFirst();
        for (int c = 0; c < width; ++c) {
            const QString name = cellText(headings[c]).trimmed();
            if (!name.isEmpty())
                t.columns[c] = name;
        }
    }
    return t;
}

} // namespace office
