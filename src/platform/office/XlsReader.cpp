// Reading the older .xls workbooks (BIFF in a compound file) through FreeXL.

#include "platform/office/OfficeError.h"
#include "platform/office/WorkbookParsers.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace office::detail {

namespace {

class Handle {
public:
    explicit Handle(const QString& path) : path_(path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &h_);
        if (rc != FREEXL_OK) {
            h_ = nullptr;
            if (rc == FREEXL_FILE_NOT_FOUND)
                throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Datoteka ne postoji: %1").arg(path),
                                  path);
            fail(rc);
        }
    }
    ~Handle()
    {
        if (h_)
            freexl_close(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    const void* get() const { return h_; }

    [[noreturn]] void fail(int rc) const
    {
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Datoteka %1 je oštećena (greška čitanja %2)").arg(path_).arg(rc), path_);
    }
    void check(int rc) const
    {
        if (rc != FREEXL_OK)
            fail(rc);
    }

private:
    QString path_;
    const void* h_ = nullptr;
};

QVariant cellValue(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return static_cast<double>(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString s = QString::fromUtf8(v.value.text_value);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

} // namespace

std::vector<Workbook::Sheet> readXls(const QString& path)
{
    Handle h(path);
    unsigned int info = 0;
    if (freexl_get_info(h.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw OfficeError(OfficeError::Kind::Unsupported,
                          QStringLiteral("Radna sveska %1 je zaštićena lozinkom").arg(path), path);
    unsigned int count = 0;
    h.check(freexl_get_info(h.get(), FREEXL_BIFF_SHEET_COUNT, &count));
    if (count == 0)
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Radna sveska %1 nema nijedan list").arg(path), path);
    std::vector<Workbook::Sheet> sheets;
    for (unsigned short i = 0; i < count; ++i) {
        const char* name = nullptr;
        h.check(freexl_get_worksheet_name(h.get(), i, &name));
        h.check(freexl_select_active_worksheet(h.get(), i));
        unsigned int rows = 0;
        unsigned short cols = 0;
        h.check(freexl_worksheet_dimensions(h.get(), &rows, &cols));
        Workbook::Sheet s;
        s.name = QString::fromUtf8(name);
        for (unsigned int r = 0; r < rows; ++r) {
            QVariantList row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                h.check(freexl_get_cell_value(h.get(), r, c, &v));
                row.append(cellValue(v));
            }
            s.cells.append(row);
        }
        trimCells(s.cells);
        sheets.push_back(std::move(s));
    }
    return sheets;
}

} // namespace office::detail
