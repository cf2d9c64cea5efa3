#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/SevenBitCode.h"

#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

namespace report {

class ReportDataSource;

/// The error of the report layer: a definition that cannot be laid out
/// (no data source, an unknown running total, a band taller than the page)
/// or a file that cannot be written. Errors of the data source (db::DbError)
/// pass through unchanged.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The refusal to write or print a report of no pages, as the user reads it.
inline constexpr const char* kNoPages
    = "Izveštaj nema nijednu stranu, pa nema šta da se upiše ni odštampa. Izaberite uslove za koje postoje "
      "podaci, pa pokušajte ponovo.";

/// What expressions and band handlers see while the report is laid out.
class ReportContext {
public:
    virtual ~ReportContext() = default;
    /// A field of the report's data source in the current row. In a group
    /// footer this is the last row of the group, not the row that ended it.
    virtual QVariant value(const QString& field) const = 0;
    /// The current value of a running total (a double for sums, an integer
    /// for counts). Throws ReportError when there is no such total.
    virtual QVariant total(const QString& name) const = 0;
    /// 1-based number of the page being laid out, within this report.
    virtual int pageNumber() const = 0;
    /// Number of detail rows placed so far; inside the detail band it counts
    /// the current row (in its beforePrint, not yet).
    virtual int recordNumber() const = 0;
};

/// A value computed from the context: the stand-in for the layout's
/// expression texts, written as C++ callbacks.
using Expression = std::function<QVariant(const ReportContext&)>;

/// One element of a band. Coordinates are millimetres relative to the top
/// left corner of the band (the band spans the width inside the margins).
struct ReportItem {
    enum class Kind {
        Label,      ///< `text`, converted from `sevenBit` when set
        Field,      ///< the field `text` of the report's source (or of `source`), formatted by `format`
        Computed,   ///< `expression`, formatted by `format`
        Total,      ///< the running total named `text`, formatted by `format`
        PageNumber, ///< `text` with %1 the page number and %2 the page count ("Strana %1 od %2")
        Line,       ///< `line`
        Box,        ///< `rect`, optionally filled
        Image,      ///< `image` scaled into `rect`
    };
    Kind kind = Kind::Label;
    QRectF rect;
    QLineF line;
    QString text;
    QString format;
    Expression expression;
    ReportDataSource* source = nullptr; ///< Field: another source (a sub-detail's); not owned

    FontSpec font;
    int alignment = 0x0001 | 0x0080; ///< Qt::Alignment
    int rotation = 0;                ///< 0, 90, 180, 270 degrees counter-clockwise
    bool wordWrap = false;
    bool frame = false;              ///< box around the text
    bool filled = false;             ///< Box: filled
    double penWidth = 0.2;           ///< mm
    SevenBitCode sevenBit = SevenBitCode::None; ///< Label and PageNumber texts
    QImage image;
    bool visible = true;             ///< may be changed by a band's beforePrint
    QString name;                    ///< for code that finds the item again

    // Chaining setters for the common properties.
    ReportItem& withFont(const FontSpec& f) { font = f; return *this; }
    ReportItem& bold(bool on = true) { font.bold = on; return *this; }
    ReportItem& align(int a) { alignment = a; return *this; }
    ReportItem& rotated(int degrees) { rotation = degrees; return *this; }
    ReportItem& boxed(bool on = true) { frame = on; return *this; }
    ReportItem& wrapped(bool on = true) { wordWrap = on; return *this; }
    ReportItem& inCode(SevenBitCode code) { sevenBit = code; return *this; }
    ReportItem& named(const QString& n) { name = n; return *this; }
};

/// A band: a strip of the page with its items. Bands do not split across
/// pages: a band that does not fit on the rest of the page moves to the next.
struct Band {
    explicit Band(BandKind k) : kind(k) {}

    BandKind kind;
    /// Height in millimetres. A band of height 0 without items is absent.
    double height = 0;
    std::vector<ReportItem> items;

    /// Start a new page before this band (unless the page is still empty).
    bool startNewPage = false;
    /// Page header: print on the first page too; page footer: on the last page too.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    /// Called before the band is placed; returning false skips it (the
    /// layout's BeforePrint with PrintBand). May change item visibility or
    /// texts through the band it is given.
    std::function<bool(Band&, const ReportContext&)> beforePrint;

    bool present() const { return height > 0 || !items.empty(); }

    ReportItem& addLabel(const QRectF& r, const QString& text);
    ReportItem& addField(const QRectF& r, const QString& field, const QString& format = {});
    ReportItem& addExpression(const QRectF& r, Expression e, const QString& format = {});
    ReportItem& addTotal(const QRectF& r, const QString& total, const QString& format = {});
    ReportItem& addPageNumber(const QRectF& r, const QString& text = QStringLiteral("%1"));
    ReportItem& addLine(const QLineF& l, double penWidth = 0.2);
    ReportItem& addBox(const QRectF& r, double penWidth = 0.2);
    ReportItem& addImage(const QRectF& r, const QImage& image);
    /// The item of that name, or nullptr.
    ReportItem* item(const QString& name);
};

/// A group: a header printed when the key changes and a footer printed
/// after the last row of the group. Groups nest in the order they were added
/// (the first is the outermost).
struct Group {
    Group(QString n, Expression k) : name(std::move(n)), key(std::move(k)) {}
    QString name;
    Expression key;
    Band header{BandKind::GroupHeader};
    Band footer{BandKind::GroupFooter};
    /// Each group after the first starts on a new page.
    bool startNewPage = false;
    /// The header prints again at the top of a page that continues the group.
    bool reprintHeaderOnNewPage = false;
};

/// Rows of a second source printed under each detail row (the platform's
/// sub-detail band). The source is not owned. `prepare` runs before the rows
/// are read (to open a query for the master's current row); a db::Dataset
/// linked by setMaster() needs none.
struct SubDetail {
    explicit SubDetail(ReportDataSource& s) : source(&s) {}
    ReportDataSource* source;
    std::function<void(const ReportContext&)> prepare;
    Band header{BandKind::SubDetailHeader};
    Band band{BandKind::SubDetail};
    Band footer{BandKind::SubDetailFooter};
    /// Header and footer print even when the sub-source has no rows.
    bool printIfEmpty = false;
};

/// A running total over the detail rows.
struct RunningTotal {
    enum class Kind { Sum, Count };
    enum class Reset {
        Report, ///< over the whole report
        Page,   ///< cleared at the top of every page (page totals in the footer)
        Group,  ///< cleared after the footer of `group` printed
    };
    QString name;
    Kind kind = Kind::Sum;
    Reset reset = Reset::Report;
    QString group;
    /// The value added (Sum) or counted when not null (Count); for Count an
    /// empty expression counts every row.
    Expression value;
};

/// A band report: bands bound to a data source, groups, sub-details and
/// running totals. Plain data; ReportLayoutEngine lays it out. The
/// definition does not own its data sources; they must outlive the run.
///
/// @code
///   report::MemoryDataSource rows({"Konto", "Iznos"});
///   report::ReportDefinition def;
///   def.source = &rows;
///   def.pageHeader.height = 10;
///   def.pageHeader.addLabel({0, 0, 100, 6}, "Popis op{tina").inCode(report::SevenBitCode::Latin);
///   def.detail.height = 5;
///   def.detail.addField({0, 0, 30, 5}, "Konto");
///   def.detail.addField({30, 0, 30, 5}, "Iznos", "#,##0.00").align(Qt::AlignRight | Qt::AlignVCenter);
///   def.addSum("strana", report::RunningTotal::Reset::Page, report::fieldValue("Iznos"));
///   def.pageFooter.height = 8;
///   def.pageFooter.addTotal({30, 0, 30, 5}, "strana", "#,##0.00");
///   def.pageFooter.addPageNumber({150, 0, 40, 5}, "Strana %1 od %2");
///   report::PageDocument doc = report::ReportLayoutEngine().run(def);
/// @endcode
struct ReportDefinition {
    QString title;
    PageSetup page;
    ReportDataSource* source = nullptr;
    /// With no rows: false gives a document without pages.
    bool printIfEmpty = true;

    Band titleBand{BandKind::Title};
    Band pageHeader{BandKind::PageHeader};
    Band columnHeader{BandKind::ColumnHeader};
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};
    Band pageFooter{BandKind::PageFooter};
    std::deque<Group> groups;
    std::deque<SubDetail> subDetails;
    std::vector<RunningTotal> totals;

    /// Called once before the first band (clear counters of the caller).
    std::function<void()> beforeReport;

    Group& addGroup(const QString& name, Expression key);
    SubDetail& addSubDetail(ReportDataSource& source);
    RunningTotal& addSum(const QString& name, RunningTotal::Reset reset, Expression value, const QString& group = {});
    RunningTotal& addCount(const QString& name, RunningTotal::Reset reset, const QString& group = {},
                           Expression value = {});
};

/// An expression that reads a field of the report's source.
Expression fieldValue(const QString& field);

} // namespace report
