/*
 * Creates a new xlsx workbook through libxlsxwriter and fills it from variants or from a dataset.
 * Sheets come from addSheet and write through the library's worksheet, while the writer owns the
 * workbook and the formats they share. The library works on a temporary name, and only a
 * successful save puts the file at the requested path. Library error codes pass through check and
 * become OfficeError, so a failed cell write is not silently lost. writeDataset builds a table on
 * top of the same sheet calls.
 */
#include "platform/office/XlsxWriter.h"

#include "platform/db/Dataset.h"
#include "platform/office/CellAddress.h"
#include "platform/office/OfficeError.h"
#include "platform/office/ZipPackage.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <deque>
#include <utility>
#include <vector>

namespace office {

struct XlsxWriter::Data {
    QString path;
    QString temporary;
    // Null once the library has closed the workbook, which is how addSheet, save and the
    // destructor know that it is finished.
    lxw_workbook* wb = nullptr;
    // A deque, because addSheet hands out references and adding at the end of a deque leaves
    // earlier references valid; a vector could move its elements.
    std::deque<XlsxSheet> sheets;
    // The formats created so far, each with the description it was made from. The pointers belong
    // to the workbook and are freed with it.
    std::vector<std::pair<CellFormat, lxw_format*>> formats;
};

namespace {

// The message names the requested file and not the temporary one.
[[noreturn]] void writeFailed(const QString& path, const QString& why)
{
    throw OfficeError(OfficeError::Kind::WriteFailed,
                      QStringLiteral("Datoteka %1 ne može da se upiše (%2)").arg(path, why), path);
}

void check(const QString& path, lxw_error e)
{
    if (e != LXW_NO_ERROR)
        writeFailed(path, QString::fromLatin1(lxw_strerror(e)));
}

lxw_worksheet* ws(void* p) { return static_cast<lxw_worksheet*>(p); }

} // namespace

XlsxWriter::XlsxWriter(const QString& path) : d(std::make_unique<Data>())
{
    d->path = path;
    d->temporary = temporaryNameFor(path);
    // When this fails the constructor throws and the destructor does not run, but there is no
    // workbook to close yet.
    d->wb = workbook_new(QFile::encodeName(d->temporary).constData());
    if (!d->wb)
        writeFailed(path, QStringLiteral("radna sveska ne može da se napravi"));
}

XlsxWriter::~XlsxWriter()
{
    // Also the way out when an exception interrupts the filling, so an unfinished workbook doesn't
    // reach the requested path.
    if (d->wb) {
        // Not saved: let the library free what it holds, then drop the file.
        workbook_close(d->wb);
        QFile::remove(d->temporary);
    }
}

QString XlsxWriter::fileName() const { return d->path; }

XlsxSheet& XlsxWriter::addSheet(const QString& name)
{
    if (!d->wb)
        writeFailed(d->path, QStringLiteral("radna sveska je već zatvorena"));
    lxw_worksheet* s = nullptr;
    // A null name lets the library number the sheet itself, as in "Sheet1".
    if (name.isEmpty()) {
        s = workbook_add_worksheet(d->wb, nullptr);
    } else {
        const QByteArray n = name.toUtf8();
        // Checked first because adding a sheet only reports failure as a null pointer, while the
        // check tells the cause, such as a name over 31 characters or one already in use.
        check(d->path, workbook_validate_sheet_name(d->wb, n.constData()));
        s = workbook_add_worksheet(d->wb, n.constData());
    }
    if (!s)
        writeFailed(d->path, QStringLiteral("list \"%1\" ne može da se doda").arg(name));
    d->sheets.push_back(XlsxSheet(this, s));
    return d->sheets.back();
}

// Returns one shared library format for equal descriptions, so a column of a thousand cells
// creates a single format. The formats are searched in order, which suits a small number of
// distinct ones.
void* XlsxWriter::format(const CellFormat& f)
{
    // Null stands for the library's default format.
    if (f == CellFormat())
        return nullptr;
    for (const auto& [key, fmt] : d->formats)
        if (key == f)
            return fmt;
    lxw_format* fmt = workbook_add_format(d->wb);
    if (f.bold)
        format_set_bold(fmt);
    if (f.italic)
        format_set_italic(fmt);
    if (f.underline)
        format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
    if (f.fontSize > 0)
        format_set_font_size(fmt, f.fontSize);
    // The temporary bytes live only until the end of this statement; that is enough, as the
    // library copies the name.
    if (!f.fontName.isEmpty())
        format_set_font_name(fmt, f.fontName.toUtf8().constData());
    if (f.border)
        format_set_border(fmt, LXW_BORDER_THIN);
    if (!f.numberFormat.isEmpty())
        format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
    switch (f.align) {
    case CellFormat::Align::Left: format_set_align(fmt, LXW_ALIGN_LEFT); break;
    case CellFormat::Align::Center: format_set_align(fmt, LXW_ALIGN_CENTER); break;
    case CellFormat::Align::Right: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
    case CellFormat::Align::Default: break;
    }
    if (f.wrap)
        format_set_text_wrap(fmt);
    d->formats.emplace_back(f, fmt);
    return fmt;
}

// Finishes the workbook; it can succeed only once. Closing frees the worksheets, so sheets
// obtained from addSheet must not be used afterwards.
void XlsxWriter::save()
{
    if (!d->wb)
        writeFailed(d->path, QStringLiteral("radna sveska je već zatvorena"));
    if (d->sheets.empty())
        addSheet();
    const lxw_error e = workbook_close(d->wb);
    // The library frees the workbook even when closing fails, so the pointer is cleared before the
    // result is looked at. Otherwise the destructor would close it a second time.
    d->wb = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->temporary);
        writeFailed(d->path, QString::fromLatin1(lxw_strerror(e)));
    }
    // Reached only with a complete file, so a failed close leaves an existing file at the path as
    // it was.
    replaceFile(d->temporary, d->path);
}

void XlsxSheet::writeFormula(int row, int column, const QString& formula, const CellFormat& format)
{
    const QString& path = owner_->d->path;
    // Tested before the casts below, because the library's row and column types are unsigned and
    // would turn -1 into a large index.
    if (row < 0 || column < 0)
        throw OfficeError(OfficeError::Kind::BadAddress, QStringLiteral("Neispravna adresa ćelije"), path);
    CellFormat f = format;
    const QByteArray text = formula.toUtf8();
    // The library stores 0 as the formula's result; a spreadsheet computes the real one when it
    // opens the file.
    check(path, worksheet_write_formula(ws(sheet_), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                        text.constData(), static_cast<lxw_format*>(owner_->format(f))));
}

void XlsxSheet::write(int row, int column, const QVariant& value, const CellFormat& format)
{
    const QString& path = owner_->d->path;
    if (row < 0 || column < 0)
        throw OfficeError(OfficeError::Kind::BadAddress, QStringLiteral("Neispravna adresa ćelije"), path);
    // A copy, so that dates and times can get a default number format without changing the
    // caller's.
    CellFormat f = format;
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        // The library skips a blank cell that has no format, so a null value leaves a trace only
        // when it carries formatting.
        check(path, worksheet_write_blank(ws(sheet_), r, c, static_cast<lxw_format*>(owner_->format(f))));
        return;
    case QMetaType::Bool:
        check(path, worksheet_write_boolean(ws(sheet_), r, c, value.toBool(),
                                            static_cast<lxw_format*>(owner_->format(f))));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        if (value.isNull()) {
            check(path, worksheet_write_blank(ws(sheet_), r, c, static_cast<lxw_format*>(owner_->format(f))));
            return;
        }
        // Cells hold doubles, so whole numbers beyond 2^53 may be rounded.
        check(path, worksheet_write_number(ws(sheet_), r, c, value.toDouble(),
                                           static_cast<lxw_format*>(owner_->format(f))));
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        double serial = 0;
        if (value.typeId() == QMetaType::QDate) {
            // An invalid date leaves the switch and ends in the blank write at the bottom, which
            // keeps the cell's formatting.
            if (!value.toDate().isValid())
                break;
            serial = toSerial(value.toDate());
            // Without a number format the cell would show the bare serial number. A format given
            // by the caller is kept.
            if (f.numberFormat.isEmpty())
                f.numberFormat = QStringLiteral("dd.mm.yyyy");
        } else if (value.typeId() == QMetaType::QDateTime) {
            if (!value.toDateTime().isValid())
                break;
            serial = toSerial(value.toDateTime());
            if (f.numberFormat.isEmpty())
                f.numberFormat = QStringLiteral("dd.mm.yyyy hh:mm");
        } else {
            if (!value.toTime().isValid())
                break;
            // The part of the day that has passed: 06:00 is 21600000 ms, which gives 0.25.
            serial = value.toTime().msecsSinceStartOfDay() / 86400000.0;
            if (f.numberFormat.isEmpty())
                f.numberFormat = QStringLiteral("hh:mm:ss");
        }
        check(path, worksheet_write_number(ws(sheet_), r, c, serial, static_cast<lxw_format*>(owner_->format(f))));
        return;
    }
    // Takes text and every other type through its string form; one without a string form gives
    // empty text and so a blank cell. Text over the library's length limit is reported as an
    // error.
    default: {
        const QString s = value.toString();
        if (s.isEmpty())
            break;
        check(path, worksheet_write_string(ws(sheet_), r, c, s.toUtf8().constData(),
                                           static_cast<lxw_format*>(owner_->format(f))));
        return;
    }
    }
    // Reached through break by invalid dates and times and by empty text.
    check(path, worksheet_write_blank(ws(sheet_), r, c, static_cast<lxw_format*>(owner_->format(f))));
}

void XlsxSheet::write(const QString& address, const QVariant& value, const CellFormat& format)
{
    const CellPos p = parseCellAddress(address);
    write(p.row, p.column, value, format);
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    // The library takes a range of columns, so the same index is passed as first and last.
    check(owner_->d->path, worksheet_set_column(ws(sheet_), static_cast<lxw_col_t>(column),
                                                static_cast<lxw_col_t>(column), width, nullptr));
}

void XlsxSheet::setRowHeight(int row, double points)
{
    check(owner_->d->path, worksheet_set_row(ws(sheet_), static_cast<lxw_row_t>(row), points, nullptr));
}

void XlsxSheet::freezePanes(int row, int column)
{
    // The position is the first cell that scrolls: (1, 0) keeps the top row in place and no
    // column.
    worksheet_freeze_panes(ws(sheet_), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column));
}

void XlsxSheet::freezePanes(const QString& topLeftScrolling)
{
    // "B2" gives (1, 1), which holds the first row and the first column.
    const CellPos p = parseCellAddress(topLeftScrolling);
    freezePanes(p.row, p.column);
}

void XlsxSheet::setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    check(owner_->d->path,
          worksheet_autofilter(ws(sheet_), static_cast<lxw_row_t>(firstRow), static_cast<lxw_col_t>(firstColumn),
                               static_cast<lxw_row_t>(lastRow), static_cast<lxw_col_t>(lastColumn)));
}

int writeDataset(XlsxSheet& sheet, const db::Dataset& dataset, const DatasetSheetOptions& options)
{
    // Hidden fields are left out and the rest move together, so a field's sheet column is its
    // place in this list, while f->index() still finds its value in the dataset.
    QList<const db::Field*> fields;
    for (const db::Field* f : dataset.fields())
        if (f->visible)
            fields.append(f);
    int row = options.firstRow;
    if (options.headings) {
        for (int c = 0; c < fields.size(); ++c)
            sheet.write(row, c, fields[c]->displayLabel(), options.headingFormat);
        ++row;
    }
    // Built once for each column, before the records, and used for all its cells.
    QList<CellFormat> formats;
    for (int c = 0; c < fields.size(); ++c) {
        const db::Field* f = fields[c];
        CellFormat cf;
        cf.border = options.borders;
        switch (f->type()) {
        case db::FieldType::Float:
            cf.numberFormat = f->displayFormat.isEmpty() ? QStringLiteral("#,##0.00") : f->displayFormat;
            break;
        case db::FieldType::Integer:
            // May be empty, which leaves whole numbers in the general format.
            cf.numberFormat = f->displayFormat;
            break;
        case db::FieldType::Date:
            cf.numberFormat = QStringLiteral("dd.mm.yyyy");
            break;
        case db::FieldType::DateTime:
            cf.numberFormat = QStringLiteral("dd.mm.yyyy hh:mm");
            break;
        default:
            break;
        }
        formats.append(cf);
        // Without a display width the heading decides, with at least 10 characters. A 4-letter
        // label gives 10 and a column of 11, a display width of 80 is held to 60 and gives 61.
        const int chars = f->displayWidth > 0 ? f->displayWidth : std::max<int>(10, f->displayLabel().size());
        sheet.setColumnWidth(c, std::min(chars, 60) + 1);
    }
    const int n = dataset.recordCount();
    for (int r = 0; r < n; ++r, ++row)
        for (int c = 0; c < fields.size(); ++c)
            sheet.write(row, c, dataset.valueAt(r, fields[c]->index()), formats[c]);
    if (options.headings && !fields.isEmpty()) {
        // Every row down to the heading stays in view, including those above it when firstRow is
        // not 0.
        if (options.freezeHeadings)
            sheet.freezePanes(options.firstRow + 1, 0);
        // The range runs from the heading to the last record: firstRow 0 with 3 records covers
        // rows 0 to 3, and with no records just the heading.
        if (options.autoFilter)
            sheet.setAutoFilter(options.firstRow, 0, std::max(row - 1, options.firstRow),
                                static_cast<int>(fields.size()) - 1);
    }
    // The first row below the table, where a caller can go on writing: 4 for a heading in row 0
    // and 3 records.
    return row;
}

} // namespace office
