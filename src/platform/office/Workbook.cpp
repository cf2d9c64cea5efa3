/*
 * Loads a workbook whole into memory and hands out its sheets as raw cells or as tables with named
 * columns. open() picks a parser by the file's first bytes, and read() runs it and keeps the
 * result in Data. cells() and table() leave a sheet as it is, while takeCells() and takeTable()
 * move its cells out, so later calls find that sheet empty. Both kinds of table are built by
 * tableOf(), which checks the size, names the columns and pads the rows.
 */
#include "platform/office/Workbook.h"

#include "platform/office/OfficeError.h"
#include "platform/office/WorkbookParsers.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <utility>

namespace office {

// Ignores case and returns the first match, so of two columns with the same name only the left one
// is found; -1 when there is none.
int SheetTable::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct Workbook::Data {
    QString fileName;
    std::vector<Workbook::Sheet> sheets;
};

Workbook::Workbook() : d(std::make_unique<Data>()) {}
// Defaulted here, after Data is defined, because destroying the owned Data needs its complete
// type.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw OfficeError(OfficeError::Kind::Missing, QStringLiteral("Datoteka ne postoji: %1").arg(path), path);
    // Eight bytes cover the longer of the two signatures tested below; a shorter file just gives a
    // shorter head, which startsWith() handles.
    const QByteArray head = f.read(8);
    f.close();
    if (head.isEmpty())
        throw OfficeError(OfficeError::Kind::Empty, QStringLiteral("Datoteka je prazna: %1").arg(path), path);
    // The parser is passed as a function so that it runs inside read(), where running out of
    // memory becomes an OfficeError.
    return read(path, [&]() {
        if (head.startsWith("PK\x03\x04"))
            return detail::readXlsx(path);
        if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
            return detail::readXls(path);
        throw OfficeError(OfficeError::Kind::Malformed,
                          QStringLiteral("Datoteka %1 nije Excel radna sveska").arg(path), path);
    });
}

Workbook Workbook::read(const QString& path, const std::function<std::vector<Sheet>()>& read)
{
    Workbook wb;
    wb.d->fileName = path;
    try {
        // Exceptions other than bad_alloc pass through unchanged, such as the Malformed one from
        // open().
        wb.d->sheets = read();
    } catch (const std::bad_alloc&) {
        // Never the library's English text: the user learns which file.
        throw OfficeError(OfficeError::Kind::TooLarge,
                          QStringLiteral("Radna sveska %1 je prevelika za čitanje.").arg(path), path);
    }
    return wb;
}

QString Workbook::fileName() const { return d->fileName; }

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->sheets)
        names << s.name;
    return names;
}

QList<QVariantList> Workbook::cells(int sheetIndex) const
{
    // The index counts from 0 but the message from 1: index 3 is reported as sheet 4.
    if (sheetIndex < 0 || sheetIndex >= static_cast<int>(d->sheets.size()))
        throw OfficeError(OfficeError::Kind::NoSheet,
                          QStringLiteral("Radna sveska %1 nema list broj %2").arg(d->fileName).arg(sheetIndex + 1),
                          d->fileName);
    return d->sheets[static_cast<size_t>(sheetIndex)].cells;
}

QList<QVariantList> Workbook::takeCells(int sheetIndex)
{
    (void)cells(sheetIndex); // the refusal of a sheet that is not there
    // Only the cells go; the sheet keeps its name and place, so the other indexes stay valid.
    return std::exchange(d->sheets[static_cast<size_t>(sheetIndex)].cells, {});
}

SheetTable Workbook::table(const QString& sheet, bool headerRow) const
{
    return table(sheetIndex(sheet), headerRow);
}

int Workbook::sheetIndex(const QString& sheet) const
{
    auto indexOf = [&](const QString& name) {
        for (size_t i = 0; i < d->sheets.size(); ++i)
            if (d->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    };
    // The full name is tried first, so a sheet really called "List1$" wins; otherwise "List1$"
    // finds "List1".
    int i = indexOf(sheet);
    if (i < 0 && sheet.endsWith(u'$'))
        i = indexOf(sheet.chopped(1));
    if (i < 0)
        throw OfficeError(OfficeError::Kind::NoSheet,
                          QStringLiteral("Radna sveska %1 nema list \"%2\"").arg(d->fileName, sheet), d->fileName);
    return i;
}

int Workbook::tableWidth(int sheetIndex, const QList<QVariantList>& cells) const
{
    int width = 0;
    for (const auto& r : cells)
        width = std::max(width, static_cast<int>(r.size()));
    // The limit applies to the padded rectangle, header row included, not to the filled cells:
    // 1000 rows of which one has 50 cells count as 50000. It is checked before tableOf() allocates
    // the padding.
    if (static_cast<qint64>(width) * cells.size() > kMaxCells)
        throw OfficeError(OfficeError::Kind::TooLarge,
                          QStringLiteral("Radna sveska %1 je prevelika za uvoz: list %2 ima %3 redova i %4 kolona, "
                                         "a uvoz čita najviše %5 ćelija.")
                              .arg(d->fileName, d->sheets[static_cast<size_t>(sheetIndex)].name)
                              .arg(cells.size())
                              .arg(width)
                              .arg(kMaxCells),
                          d->fileName);
    return width;
}

SheetTable Workbook::table(int sheetIndex, bool headerRow) const
{
    return tableOf(sheetIndex, cells(sheetIndex), headerRow);
}

SheetTable Workbook::takeTable(int sheetIndex, bool headerRow)
{
    // The cells leave the workbook before tableOf() checks the size, so a TooLarge refusal also
    // leaves the sheet empty.
    return tableOf(sheetIndex, takeCells(sheetIndex), headerRow);
}

// Relies on an index already checked, which cells() and takeCells() do for the two callers.
SheetTable Workbook::tableOf(int sheetIndex, QList<QVariantList> all, bool headerRow) const
{
    SheetTable t;
    t.sheet = d->sheets[static_cast<size_t>(sheetIndex)].name;
    const int width = tableWidth(sheetIndex, all);
    // Every column starts with a positional name, and a blank or missing header leaves it: an
    // empty third header gives "F3".
    for (int c = 0; c < width; ++c)
        t.columns << QStringLiteral("F%1").arg(c + 1);
    if (headerRow && !all.isEmpty()) {
        const QVariantList& h = all.first();
        for (int c = 0; c < h.size(); ++c) {
            const QVariant& v = h[c];
            QString name;
            if (v.typeId() == QMetaType::Double) {
                const double x = v.toDouble();
                // Whole numbers go through qint64 to keep all their digits: 1234567890123456 would
                // come out of the 15-digit form with an exponent.
                name = x == static_cast<double>(static_cast<qint64>(x)) ? QString::number(static_cast<qint64>(x))
                                                                         : QString::number(x, 'g', 15);
            } else if (v.typeId() == QMetaType::QDate) {
                name = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            } else {
                name = v.toString().trimmed();
            }
            if (!name.isEmpty())
                t.columns[c] = name;
        }
        // Removed only now, since h refers to this row inside the list.
        all.removeFirst();
    }
    // Rows as wide as the table: a row still shared with the workbook is
    // copied once at its exact width, a row of its own grows in place.
    for (qsizetype r = 0; r < all.size(); ++r) {
        // at() reads without detaching, so rows already at full width stay shared; the cells added
        // to short rows are invalid QVariants.
        if (all.at(r).size() < width) {
            QVariantList& row = all[r];
            row.reserve(width);
            row.resize(width);
        }
    }
    t.rows = std::move(all);
    return t;
}

} // namespace office
