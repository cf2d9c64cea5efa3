/*
 * Places the bands of a report on pages during one walk over its data source. Runner holds the
 * state of a single run: the write position y_, the current page, the totals and the open groups.
 * Its run() compares group keys row by row and sends each band to printBand(), which breaks the
 * page if needed and passes the items to emitItems(). newPage() closes the old page, resets page
 * totals and prints the repeated headings, again through printBand(). Because a group change shows
 * only once the source stands on the next row, group footers read a snapshot of the row before.
 */
#include "platform/report/ReportLayoutEngine.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ValueFormat.h"

#include <QHash>

#include <optional>

namespace report {

namespace {

// Slack in millimetre comparisons: heights are summed as doubles, and a band that fills the page
// exactly must not be pushed off by a rounding error.
constexpr double kEpsilon = 1e-6;

// The def pointer refers to an element of Runner's own definition, so that list of totals must not
// change during a run. A groupIndex of -1 marks a total that no group footer clears.
struct TotalState {
    const RunningTotal* def = nullptr;
    int groupIndex = -1;
    double sum = 0;
    qint64 count = 0;

    QVariant value() const { return def->kind == RunningTotal::Kind::Sum ? QVariant(sum) : QVariant(count); }
    void clear() { sum = 0; count = 0; }
};

/// One run over one definition.
class Runner : public ReportContext {
public:
    // The run works on its own copy of the definition, but the data sources in it are pointers:
    // the run moves the cursor of the caller's source. The engine and the cancel flag are held by
    // reference and must outlive the Runner.
    Runner(ReportDefinition def, ReportLayoutEngine& engine, const std::atomic<bool>& cancel)
        : def_(std::move(def)), engine_(engine), cancel_(cancel)
    {
    }

    PageDocument run(bool& cancelled);

    // ReportContext
    QVariant value(const QString& field) const override
    {
        // Snapshot keys are stored in lower case, hence the lowered lookup. A name the snapshot
        // lacks falls through to the source, which during group footers already stands on the
        // following row or at the end.
        if (useSnapshot_ && snapshot_) {
            const auto it = snapshot_->constFind(field.toLower());
            if (it != snapshot_->constEnd())
                return it.value();
        }
        return def_.source->value(field);
    }
    QVariant total(const QString& name) const override
    {
        for (const TotalState& t : totals_)
            if (t.def->name.compare(name, Qt::CaseInsensitive) == 0)
                return t.value();
        throw ReportError("unknown running total: " + name.toStdString());
    }
    int pageNumber() const override { return pageNo_; }
    int recordNumber() const override { return records_; }

private:
    void checkHeights() const;
    void newPage();
    void finishPage();
    bool fits(double height) const { return y_ + height <= bodyBottom_ + kEpsilon; }
    // True while nothing has been placed below the page's headings. printBand() breaks only a page
    // that is not fresh, since moving on from a fresh one would gain no room and leave an empty
    // page.
    bool pageIsFresh() const { return y_ <= freshTop_ + kEpsilon; }
    /// Places a band; `reserve` is extra height that must fit below it
    /// (a group header keeps with the first detail row). Returns false when
    /// beforePrint skipped it.
    bool printBand(Band& band, double reserve = 0, const std::function<void()>& placed = {});
    void emitItems(const Band& band, double top);
    QString fieldText(const ReportItem& item) const;
    void accumulate();
    void printFooters(size_t fromLevel);
    void printSubDetails();
    void takeSnapshot();

    ReportDefinition def_;
    ReportLayoutEngine& engine_;
    const std::atomic<bool>& cancel_;
    PageDocument doc_;
    // Points at the page added last; newPage() replaces it, and it is null until the first page
    // exists.
    Page* page_ = nullptr;
    QRectF content_;
    double y_ = 0;
    double bodyBottom_ = 0;
    double freshTop_ = 0;
    int pageNo_ = 0;
    int records_ = 0;
    int bandInstance_ = 0;
    bool lastPage_ = false;
    std::vector<TotalState> totals_;
    std::optional<QHash<QString, QVariant>> snapshot_; // the previous row, for group footers
    bool useSnapshot_ = false;
    // One flag per group level: set once its header is due, cleared after its footer. newPage()
    // reads it to choose the headers to repeat.
    std::vector<bool> openGroups_;
};

void Runner::checkHeights() const
{
    // The room left on a page that carries all its headings: a content height of 277 with a page
    // header of 20, a footer of 10 and a column header of 7 leaves 240, so a detail band of 241 is
    // refused before any page is made.
    const double body = content_.height() - def_.pageHeader.height - def_.pageFooter.height
        - def_.columnHeader.height;
    auto check = [&](const Band& b) {
        if (b.height > body + kEpsilon)
            throw ReportError("a band is taller than the space a page leaves for it");
    };
    check(def_.titleBand);
    check(def_.detail);
    check(def_.summary);
    for (const Group& g : def_.groups) {
        check(g.header);
        check(g.footer);
    }
    for (const SubDetail& s : def_.subDetails) {
        check(s.header);
        check(s.band);
        check(s.footer);
    }
}

void Runner::finishPage()
{
    // The first newPage() has no page to close.
    if (!page_)
        return;
    Band& footer = def_.pageFooter;
    if (footer.present() && (!lastPage_ || footer.printOnLastPage)) {
        // The footer is set against the bottom edge and neither reads nor moves y_; newPage() kept
        // the space free by lowering bodyBottom_.
        if (!footer.beforePrint || footer.beforePrint(footer, *this))
            emitItems(footer, content_.bottom() - footer.height);
    }
    Q_EMIT engine_.pageFinished(pageNo_);
}

void Runner::newPage()
{
    // Must come first: the footer belongs to the old page and may print its number and its page
    // totals, both of which change below.
    finishPage();
    const size_t items = page_ ? page_->items.size() : 0;
    page_ = &doc_.addPage(def_.page);
    page_->items.reserve(items); // pages of a report are alike
    ++pageNo_;
    y_ = content_.top();
    bodyBottom_ = content_.bottom() - (def_.pageFooter.present() ? def_.pageFooter.height : 0);
    for (TotalState& t : totals_)
        if (t.def->reset == RunningTotal::Reset::Page)
            t.clear();
    Band& header = def_.pageHeader;
    if (header.present() && (pageNo_ > 1 || header.printOnFirstPage))
        printBand(header);
    if (pageNo_ == 1)
        return; // the title and the column header follow in run()
    printBand(def_.columnHeader);
    freshTop_ = y_;
    // Groups whose footer is already printed are closed and get no repeated header.
    for (size_t i = 0; i < def_.groups.size(); ++i)
        if (openGroups_[i] && def_.groups[i].reprintHeaderOnNewPage)
            printBand(def_.groups[i].header);
}

bool Runner::printBand(Band& band, double reserve, const std::function<void()>& placed)
{
    // An absent band counts as printed, but `placed` is not called; run() makes up for this when
    // there is no detail band.
    if (!band.present())
        return true;
    if (band.beforePrint && !band.beforePrint(band, *this))
        return false;
    // newPage() prints these two kinds itself, so a page break here would call it again from
    // within.
    const bool pageBand = band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader;
    if (!pageBand) {
        if (band.startNewPage && !pageIsFresh())
            newPage();
        // With y_ at 250 and the body ending at 270, a header of 8 that reserves 14 for its first
        // row needs 272, so it moves to the next page instead of standing alone at the bottom.
        if (!fits(band.height + reserve) && !pageIsFresh())
            newPage();
    }
    // The place of this call matters: after a possible page break, so the row counts towards the
    // page it lands on, and before the items are emitted, so totals printed in the band already
    // include it.
    if (placed)
        placed();
    emitItems(band, y_);
    y_ += band.height;
    return true;
}

void Runner::emitItems(const Band& band, double top)
{
    // Each call takes a new number, also for a repeated header, which lets exportRows() tell apart
    // bands of the same kind.
    const int instance = bandInstance_++;
    const QPointF origin(content_.left(), top);
    for (const ReportItem& it : band.items) {
        if (!it.visible)
            continue;
        PagePrimitive& p = page_->items.emplace_back();
        p.band = band.kind;
        p.bandInstance = instance;
        p.name = it.name;
        // Item rectangles are relative to their band: an item at 5, 2 in a band placed at 100 with
        // a left margin of 10 lands at 15, 102.
        p.rect = it.rect.translated(origin);
        p.font = it.font;
        p.alignment = it.alignment;
        p.rotation = it.rotation;
        p.wordWrap = it.wordWrap;
        p.frame = it.frame;
        p.penWidth = it.penWidth;
        switch (it.kind) {
        case ReportItem::Kind::Label:
            p.text = fromSevenBit(it.text, it.sevenBit);
            break;
        case ReportItem::Kind::Field:
            p.text = fieldText(it);
            break;
        case ReportItem::Kind::Computed:
            p.text = it.expression ? formatValue(it.expression(*this), it.format) : QString();
            break;
        case ReportItem::Kind::Total:
            p.text = formatValue(total(it.text), it.format);
            break;
        case ReportItem::Kind::PageNumber:
            // The page's number now; the page count, where the text names
            // it, once the last page is laid out (the pages before are
            // packed or written away by then).
            p.text = fromSevenBit(it.text, it.sevenBit).replace(QLatin1String("%1"), QString::number(pageNo_));
            // The index passed on is that of the primitive just added, the last in the page's
            // list.
            if (p.text.contains(QLatin1String("%2")))
                doc_.countPagesIn(page_->items.size() - 1);
            break;
        case ReportItem::Kind::Line:
            p.kind = PagePrimitive::Kind::Line;
            p.line = it.line.translated(origin);
            break;
        case ReportItem::Kind::Box:
            p.kind = PagePrimitive::Kind::Rect;
            p.filled = it.filled;
            break;
        case ReportItem::Kind::Image:
            p.kind = PagePrimitive::Kind::Image;
            p.image = it.image;
            break;
        }
    }
}

QString Runner::fieldText(const ReportItem& it) const
{
    const ReportDataSource* source = it.source ? it.source : def_.source;
    // The source's own text is preferred, except in group footers, where it would come from the
    // wrong row; there the snapshot value is formatted instead. Items with a source of their own
    // are not in the snapshot and read that source directly.
    if (!(useSnapshot_ && snapshot_ && !it.source)) {
        if (std::optional<QString> text = source->text(it.text))
            return *std::move(text);
    }
    return formatValue(it.source ? it.source->value(it.text) : value(it.text), it.format);
}

void Runner::accumulate()
{
    ++records_;
    for (TotalState& t : totals_) {
        // A sum without a value function stays 0, and a null value adds 0. A count without one
        // counts every row; with one, only rows whose value is not null.
        if (t.def->kind == RunningTotal::Kind::Sum) {
            if (t.def->value)
                t.sum += t.def->value(*this).toDouble();
        } else if (!t.def->value || !t.def->value(*this).isNull()) {
            ++t.count;
        }
    }
}

void Runner::takeSnapshot()
{
    QHash<QString, QVariant> row;
    for (const QString& n : def_.source->fieldNames())
        row.insert(n.toLower(), def_.source->value(n));
    snapshot_ = std::move(row);
}

// Closes groups from the innermost outwards: with three levels and fromLevel 1, level 2 goes
// first, then level 1. A group's totals are cleared only after its footer has printed them, and
// the group stays open until then, so a page break caused by the footer still repeats its header.
void Runner::printFooters(size_t fromLevel)
{
    useSnapshot_ = true;
    for (size_t i = def_.groups.size(); i-- > fromLevel;) {
        printBand(def_.groups[i].footer);
        openGroups_[i] = false;
        for (TotalState& t : totals_)
            if (t.groupIndex == static_cast<int>(i))
                t.clear();
    }
    useSnapshot_ = false;
}

void Runner::printSubDetails()
{
    for (SubDetail& s : def_.subDetails) {
        if (s.prepare)
            s.prepare(*this);
        // Rewound for every master row, after prepare() has had its chance to set the source up
        // for that row.
        s.source->first();
        const bool empty = s.source->eof();
        if (empty && !s.printIfEmpty)
            continue;
        // The header keeps room for the first row below it; an empty source has no such row, so
        // nothing is reserved.
        printBand(s.header, s.band.present() && !empty ? s.band.height : 0);
        for (; !s.source->eof(); s.source->next())
            printBand(s.band);
        printBand(s.footer);
    }
}

PageDocument Runner::run(bool& cancelled)
{
    if (!def_.source)
        throw ReportError("the report has no data source");
    content_ = def_.page.contentRect();
    doc_.title = def_.title;
    checkHeights();
    for (const RunningTotal& t : def_.totals) {
        TotalState s;
        s.def = &t;
        if (t.reset == RunningTotal::Reset::Group) {
            for (size_t i = 0; i < def_.groups.size(); ++i)
                if (def_.groups[i].name.compare(t.group, Qt::CaseInsensitive) == 0)
                    s.groupIndex = static_cast<int>(i);
            // A misspelt group name stops the run here; otherwise the total would run on without
            // being reset.
            if (s.groupIndex < 0)
                throw ReportError("running total " + t.name.toStdString() + " names no group: "
                                  + t.group.toStdString());
        }
        totals_.push_back(s);
    }
    openGroups_.assign(def_.groups.size(), false);

    ReportDataSource& src = *def_.source;
    src.first();
    // The result then has no pages at all, which writeRtf() refuses.
    if (src.eof() && !def_.printIfEmpty)
        return std::move(doc_);
    if (def_.beforeReport)
        def_.beforeReport();

    newPage();
    freshTop_ = y_; // the title is content: a band after it may move on
    printBand(def_.titleBand);
    printBand(def_.columnHeader);

    const size_t levels = def_.groups.size();
    std::vector<QVariant> previous;
    bool firstRow = true;
    cancelled = false;
    while (!src.eof()) {
        if (cancel_) {
            cancelled = true;
            break;
        }
        std::vector<QVariant> keys;
        keys.reserve(levels);
        for (const Group& g : def_.groups)
            keys.push_back(g.key ? g.key(*this) : QVariant());
        // The outermost level whose key changed; `levels` means no change. Going from keys A, 1, x
        // to A, 2, x gives level 1, so the groups at levels 1 and 2 close and reopen although the
        // key at level 2 is the same. The first row opens every level and has no footers to print.
        size_t level = firstRow ? 0 : levels;
        for (size_t i = 0; !firstRow && i < levels; ++i) {
            if (keys[i] != previous[i]) {
                level = i;
                break;
            }
        }
        if (!firstRow && level < levels) {
            printFooters(level); // reads the group's last row from the snapshot
        }
        for (size_t i = level; i < levels; ++i) {
            Group& g = def_.groups[i];
            if (g.startNewPage && !firstRow && !pageIsFresh())
                newPage();
            openGroups_[i] = true;
            printBand(g.header, def_.detail.height);
        }
        // A row that beforePrint skips is neither counted in the totals nor followed by its
        // sub-details.
        const bool printed = printBand(def_.detail, 0, [this] { accumulate(); });
        if (printed && !def_.detail.present())
            accumulate();
        if (printed)
            printSubDetails();
        // Has to happen before next() moves the source on. Only group footers read the snapshot,
        // so reports without groups save the copying.
        if (levels > 0)
            takeSnapshot();
        previous = std::move(keys);
        firstRow = false;
        src.next();
    }
    // The last row has no successor to reveal a group change, so the groups still open are closed
    // here. A cancelled run omits these footers and the summary but still finishes its page.
    if (!cancelled && !firstRow)
        printFooters(0);
    snapshot_.reset();
    if (!cancelled)
        printBand(def_.summary);
    // Set only now, because the footers and the summary above may still start pages, and those
    // they leave behind are not the last.
    lastPage_ = true;
    finishPage();

    // The page count is known now: the texts that name it read it.
    doc_.setPageCount(doc_.pageCount());
    return std::move(doc_);
}

} // namespace

PageDocument ReportLayoutEngine::run(const ReportDefinition& definition)
{
    // Clears the request of an earlier run, so an engine can be used again after a cancel.
    cancelRequested_ = false;
    Runner runner(definition, *this, cancelRequested_);
    return runner.run(cancelled_);
}

PageDocument ReportLayoutEngine::runComposite(const std::vector<const ReportDefinition*>& definitions)
{
    PageDocument out;
    for (const ReportDefinition* d : definitions) {
        PageDocument part = run(*d);
        // The first part with a title names the whole document.
        if (out.title.isEmpty())
            out.title = part.title;
        // A cancelled part is appended before the loop stops, so its finished pages are kept.
        out.append(part);
        if (cancelled_)
            break;
    }
    return out;
}

} // namespace report
