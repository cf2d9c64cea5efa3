#pragma once

#include "platform/core/Money.h"
#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"
#include "treasury/FormRequest.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace treasury::forms {

/// The building blocks shared by the official request forms: captions in the
/// 7-bit Cyrillic code of the forms, values in boxes, the line table with its
/// empty rows and page totals, and the sheets laid out into one document.

constexpr int kLeft = 0x0001 | 0x0080;   // Qt::AlignLeft | Qt::AlignVCenter
constexpr int kRight = 0x0002 | 0x0080;  // Qt::AlignRight | Qt::AlignVCenter
constexpr int kCenter = 0x0004 | 0x0080; // Qt::AlignHCenter | Qt::AlignVCenter

/// The sums a line table keeps: the amount, and for the change forms also
/// the increase, the decrease and the result.
using Sums = std::array<core::Money, 4>;

/// Adds the items of a form to one band. Captions are given as stored (the
/// 7-bit Cyrillic code) and print as Cyrillic letters; values print as they
/// are, in Latin script.
class Canvas {
public:
    explicit Canvas(report::Band& band) : band_(band) {}

    report::ReportItem& caption(const QRectF& r, const QString& stored, double size = 7, bool bold = false,
                                bool italic = false, int align = kLeft);
    report::ReportItem& value(const QRectF& r, const QString& text, double size = 8, int align = kLeft);
    /// One framed box per character, `boxWidth` wide each, from `x`; the
    /// boxes carry `name`.
    void boxes(double x, double y, double boxWidth, double height, const QStringList& chars, double size = 9,
               const QString& name = {});
    void rule(double x1, double y1, double x2, double y2, double pen = 0.3);
    /// "Strana" N "od" `sheets`, N the page within the report plus `offset`.
    void pageOf(double x, double y, int offset, int sheets);
    /// The two-line ministry heading and the title under it, centred over
    /// `width`, with a rule below; returns the height taken.
    double heading(double width, const QString& ministry, const QString& title, bool ruleBelow = true);
    /// The three signature rows "Priprema", "Overava", "Odobrava" with the
    /// names and dates of the header; returns the height taken.
    double signatures(double y, const FormRecord& header);
    /// One signature row without values ("Odobrava" by default).
    double emptySignature(double y, const QString& who = QStringLiteral("Odobrava"));
    /// "Zahtev odobren:", "Zahtev odbijen:", "Razlog za odbijawe zahteva:".
    double decision(double y, double width);
    /// "Obrazac" "broj" and an empty box at the right edge.
    double formNumber(double y, double width);

    report::Band& band() { return band_; }

private:
    report::Band& band_;
};

/// What one column of a line table prints.
enum class CellKind {
    Number,  ///< the stored line number (or the running one): text, empty on empty rows
    Running, ///< the running line number, printed on empty rows too
    Text,    ///< a text of the line
    Boxes,   ///< one character per box
    Amount,  ///< an amount, added to the sums
    Fixed,   ///< a fixed text on value rows ("-")
};

struct Column {
    QString name;     ///< the name of the column's items (the field it prints)
    QString head;     ///< stored caption
    double width = 0; ///< millimetres
    CellKind kind = CellKind::Text;
    int boxes = 1;
    /// The text (Number, Text, Fixed) or the characters of the boxes.
    std::function<QStringList(const FormRecord& line)> cells;
    std::function<core::Money(const FormRecord& line)> amount; ///< Amount
    int sum = 0;           ///< Amount: which of the Sums it adds to
    QString group;         ///< caption above adjacent columns of the same group
    QString mark;          ///< a hint printed under the head ("X")
    double fontSize = 7;
    int align = kCenter;
};

/// A text column of one field.
Column textColumn(const QString& head, double width, const QString& field, double size = 6, int align = kLeft);
/// A column of `boxes` boxes filled with a field by the box rule.
Column boxColumn(const QString& head, double width, int boxes, const QString& field);
/// A box column whose text comes from `text`.
Column boxColumn(const QString& head, double width, int boxes, std::function<QString(const FormRecord&)> text);
/// An amount column of a field, summed into sum `sum`.
Column amountColumn(const QString& head, double width, const QString& field, int sum = 0);
/// The stored line number.
Column numberColumn(double width);

/// One sheet (a report) of a form: its page, its header above the line
/// table, the line table and, on first sheets, the summary below it.
struct Sheet {
    report::PageSetup page;
    /// Draws the page header above the column heads; returns its height.
    std::function<double(Canvas&, double width)> header;
    std::vector<Column> columns;
    double headHeight = 11;
    double rowHeight = 4.8;
    /// Empty rows draw their cells' frames (false: only the table's side rules).
    bool frameEmptyRows = true;
    /// Rows of the sheet: the first sheet's capacity, or the rows of each
    /// continuation page (whose last row carries the page's sums).
    int rows = 10;
    bool continuation = false;
    /// The first line number of a running-number column.
    int firstNumber = 1;
    /// First sheets: draws the summary from the sheet's sums; returns its height.
    std::function<double(Canvas&, double width, const Sums& sums)> summary;
};

/// Lays out one sheet over `lines` (all printed on it). A first sheet with
/// lines is filled with empty rows up to its capacity; a continuation sheet
/// up to a whole number of pages, each ending with "UKUPNO:" and the sums of
/// its own lines. A sheet without lines prints no line rows.
report::PageDocument LayOutSheet(const Sheet& sheet, const std::vector<const FormRecord*>& lines);

/// Orders the items of every page so that texts follow in reading order (top
/// to bottom, then left to right) after the rules and boxes: the painted
/// and the written PDF then hold the texts in that order.
void PutInReadingOrder(report::PageDocument& document);

/// Page setups of the forms: A4 landscape with the given margins.
report::PageSetup Landscape(double top, double bottom, double left, double right);

} // namespace treasury::forms
