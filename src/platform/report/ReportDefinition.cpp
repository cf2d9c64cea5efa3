/*
 * Builds the parts of a report definition. Each add function appends one part to its container,
 * fills in what that kind needs and returns a reference, so the caller can go on setting
 * properties. Nothing is evaluated here: expressions are only stored, to be called later with a
 * ReportContext.
 */
#include "platform/report/ReportDefinition.h"

namespace report {

namespace {

// The reference points into the band's vector, so the next add to the same band may invalidate it.
// Finish the chained setters first, or name the item and look it up with item().
ReportItem& add(Band& b, ReportItem::Kind kind, const QRectF& r)
{
    ReportItem it;
    it.kind = kind;
    it.rect = r;
    b.items.push_back(std::move(it));
    return b.items.back();
}

} // namespace

ReportItem& Band::addLabel(const QRectF& r, const QString& text)
{
    ReportItem& it = add(*this, ReportItem::Kind::Label, r);
    it.text = text;
    return it;
}

ReportItem& Band::addField(const QRectF& r, const QString& field, const QString& format)
{
    ReportItem& it = add(*this, ReportItem::Kind::Field, r);
    // For a field, text holds the field's name and not what gets printed; addTotal() uses it the
    // same way for the total's name.
    it.text = field;
    it.format = format;
    return it;
}

ReportItem& Band::addExpression(const QRectF& r, Expression e, const QString& format)
{
    ReportItem& it = add(*this, ReportItem::Kind::Computed, r);
    it.expression = std::move(e);
    it.format = format;
    return it;
}

ReportItem& Band::addTotal(const QRectF& r, const QString& total, const QString& format)
{
    ReportItem& it = add(*this, ReportItem::Kind::Total, r);
    it.text = total;
    it.format = format;
    return it;
}

ReportItem& Band::addPageNumber(const QRectF& r, const QString& text)
{
    ReportItem& it = add(*this, ReportItem::Kind::PageNumber, r);
    it.text = text;
    return it;
}

ReportItem& Band::addLine(const QLineF& l, double penWidth)
{
    // The rectangle is derived from the end points and normalized, so a line from x 50 back to x
    // 20 gets left edge 20 and width 30. The line itself keeps its direction.
    ReportItem& it = add(*this, ReportItem::Kind::Line, QRectF(l.p1(), l.p2()).normalized());
    it.line = l;
    it.penWidth = penWidth;
    return it;
}

ReportItem& Band::addBox(const QRectF& r, double penWidth)
{
    ReportItem& it = add(*this, ReportItem::Kind::Box, r);
    it.penWidth = penWidth;
    return it;
}

ReportItem& Band::addImage(const QRectF& r, const QImage& image)
{
    ReportItem& it = add(*this, ReportItem::Kind::Image, r);
    it.image = image;
    return it;
}

ReportItem* Band::item(const QString& name)
{
    // The first match wins when names repeat, and an empty name finds the first unnamed item.
    for (ReportItem& it : items)
        if (it.name == name)
            return &it;
    return nullptr;
}

Group& ReportDefinition::addGroup(const QString& name, Expression key)
{
    // Groups and sub-details sit in deques, where appending leaves references to earlier elements
    // valid, so several can be held while more are added.
    groups.emplace_back(name, std::move(key));
    return groups.back();
}

SubDetail& ReportDefinition::addSubDetail(ReportDataSource& s)
{
    subDetails.emplace_back(s);
    return subDetails.back();
}

RunningTotal& ReportDefinition::addSum(const QString& name, RunningTotal::Reset reset, Expression value,
                                       const QString& group)
{
    // The braces follow the member order of RunningTotal, so group comes before value although the
    // parameters have them the other way round. Totals are in a vector: a later add may invalidate
    // this reference.
    totals.push_back(RunningTotal{name, RunningTotal::Kind::Sum, reset, group, std::move(value)});
    return totals.back();
}

RunningTotal& ReportDefinition::addCount(const QString& name, RunningTotal::Reset reset, const QString& group,
                                         Expression value)
{
    totals.push_back(RunningTotal{name, RunningTotal::Kind::Count, reset, group, std::move(value)});
    return totals.back();
}

Expression fieldValue(const QString& field)
{
    // The name is captured by copy because the expression outlives this call. The field is read at
    // each evaluation, so one expression serves every row.
    return [field](const ReportContext& c) { return c.value(field); };
}

} // namespace report
