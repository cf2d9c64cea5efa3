/*
 * Turns the report columns a user chose into an Excel workbook, and keeps that choice in a text
 * file for later use. Titles are first matched to dataset fields and filled row by row; the
 * finished columns then go with the header to the workbook writer, which needs no dataset. A saved
 * list holds the same titles, so a loaded one can be passed back in to choose the columns. Row and
 * column numbers given to the sheet count from 0, while formulas and cell names count rows from 1.
 */
#include "treasury/PaymentRequestExport.h"

#include "admin/ExcelImports.h"
#include "platform/core/Cp1250.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/CellAddress.h"
#include "platform/office/XlsxWriter.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

constexpr int kHeaderRow = 10;    // row 11
constexpr int kFirstDataRow = 11; // row 12
constexpr int kMostSums = 10;
constexpr int kLastFilterColumn = 19; // T

office::CellFormat plain()
{
    office::CellFormat f;
    f.fontSize = 8;
    return f;
}

} // namespace

// Works in two passes: the first resolves each title to a field name, so an unknown title throws
// before the cursor moves, and the second reads the values. A title given twice yields two
// columns. A closed dataset gives the columns without values.
QList<PaymentExportColumn> PaymentExportColumns(db::Dataset& data, const QStringList& titles)
{
    QList<PaymentExportColumn> columns;
    QStringList names;
    for (const QString& title : titles) {
        QString name;
        for (const db::Field* field : data.fields())
            if (field->displayLabel() == title) {
                name = field->name();
                break;
            }
        if (name.isEmpty())
            throw std::invalid_argument((u"Polje ["_s + title + u"] ne postoji u podacima za eksport."_s).toStdString());
        names << name;
        PaymentExportColumn c;
        c.title = title;
        c.number = data.field(name).type() == db::FieldType::Float;
        columns << c;
    }
    if (!data.active())
        return columns;
    // The loop moves the dataset's own cursor, so the row that was current is put back afterwards.
    const db::Dataset::Bookmark place = data.bookmark();
    for (data.first(); !data.eof(); data.next())
        for (int i = 0; i < names.size(); ++i) {
            const db::Field& f = data.field(names[i]);
            // A null number stays an invalid QVariant instead of becoming 0, so a missing amount
            // can be told from a zero one.
            columns[i].values << (columns[i].number ? (f.isNull() ? QVariant() : QVariant(f.asFloat()))
                                                    : QVariant(f.asString()));
        }
    data.gotoBookmark(place);
    return columns;
}

void WritePaymentExportWorkbook(const QString& path, const PaymentExportHeader& h,
                                const QList<PaymentExportColumn>& columns)
{
    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    const bool lines = h.mode == PaymentExportMode::RequestLines;
    int records = 0;
    for (const PaymentExportColumn& c : columns)
        records = std::max(records, static_cast<int>(c.values.size()));

    office::CellFormat title = plain();
    title.bold = true;
    title.border = true;
    office::CellFormat number = plain();
    number.numberFormat = u"#,##0.00"_s;
    office::CellFormat text = plain();
    // "@" is Excel's text format; it keeps a code such as 0012 from being treated as the number
    // 12.
    text.numberFormat = u"@"_s;
    int sums = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const PaymentExportColumn& c = columns[i];
        sheet.write(kHeaderRow, i, c.title, title);
        for (int r = 0; r < c.values.size(); ++r)
            sheet.write(kFirstDataRow + r, i, c.number ? c.values[r] : QVariant(c.values[r].toString()),
                        c.number ? number : text);
        if (c.number && records > 0 && sums < kMostSums) {
            ++sums;
            // With 3 records the data fill rows 12 to 14, so column C gets SUM(C12:C14). The
            // formula goes to index 11 + 3 + 1 = 15, which is row 16, and row 15 stays blank.
            const QString column = office::columnName(i);
            sheet.writeFormula(kFirstDataRow + records + 1, i,
                               u"=SUM("_s + column + u"12:"_s + column + QString::number(11 + records) + u')',
                               number);
        }
        sheet.setColumnWidth(i, std::max<double>(10, c.title.size() + 2));
    }
    sheet.freezePanes(u"A12"_s);

    office::CellFormat firm = plain();
    firm.fontSize = 10;
    firm.bold = true;
    firm.underline = true;
    office::CellFormat heading = plain();
    heading.bold = true;
    heading.underline = true;
    sheet.write(0, 0, h.firmName, firm);
    sheet.write(2, 0,
                lines ? u"Pregled (zahtevi za preuzimanje obaveze)"_s
                      : u"Zbirni pregled zahteva za plaćanje (sa i bez preuzete obaveze) po primaocima"_s,
                heading);
    // The second block of filters starts in column D for request lines and in column B for totals.
    const int second = lines ? 3 : 1;
    sheet.write(3, 0, u"Za period od ..  "_s + h.periodFrom, plain());
    sheet.write(4, 0, u"do ..  "_s + h.periodTo, plain());
    sheet.write(5, 0, u"Direktni korisnik: "_s + h.directUser, plain());
    sheet.write(6, 0, u"Indirektni korisnik: "_s + h.indirectUser, plain());
    sheet.write(7, 0, u"Funkcionalna klasifikacija: "_s + h.functional, plain());
    sheet.write(8, 0, u"Izvor finansiranja: "_s + h.source, plain());
    sheet.write(5, second, u"Podšifra izvora finansiranja: "_s + h.subSource, plain());
    sheet.write(6, second, u"Ekonomska klasifikacija: "_s + h.economic, plain());
    sheet.write(7, second, u"Podšifra ekonomske klasifikacije: "_s + h.subEconomic, plain());
    sheet.write(8, second, u"Šifra plaćanja: "_s + h.project, plain());
    sheet.setAutoFilter(kHeaderRow, 0, kFirstDataRow + records, kLastFilterColumn);
    book.save();
}

QString ExportFieldListPath(const QString& chosenName)
{
    // The test is case-sensitive and looks anywhere in the name: list.txt.old stays as it is,
    // while LIST.TXT becomes LIST.TXT.txt.
    return chosenName.contains(u".txt"_s) ? chosenName : chosenName + u".txt"_s;
}

bool SaveExportFieldList(const QString& path, const QStringList& titles)
{
    return admin::WriteCp1250Lines(path, titles);
}

QStringList LoadExportFieldList(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = core::fromCp1250(f.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList titles = text.split(u'\n');
    // A line break after the last title makes split return one empty entry more. Only that one is
    // dropped, so blank lines further up remain as empty titles.
    if (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    return titles;
}

} // namespace treasury
