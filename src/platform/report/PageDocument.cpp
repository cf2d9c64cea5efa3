#include "platform/report/PageDocument.h"

#include <algorithm>
#include <cmath>

namespace report {

std::vector<const PagePrimitive*> Page::texts() const
{
    std::vector<const PagePrimitive*> out;
    for (const PagePrimitive& p : items)
        if (p.kind == PagePrimitive::Kind::Text)
            out.push_back(&p);
    std::stable_sort(out.begin(), out.end(), [](const PagePrimitive* a, const PagePrimitive* b) {
        if (std::abs(a->rect.top() - b->rect.top()) >= 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return out;
}

QStringList Page::lines() const
{
    QStringList out;
    double lineTop = -1e9;
    QString current;
    bool open = false;
    for (const PagePrimitive* p : texts()) {
        if (open && std::abs(p->rect.top() - lineTop) < 0.5) {
            current += u'\t' + p->text;
            continue;
        }
        if (open)
            out.append(current);
        current = p->text;
        lineTop = p->rect.top();
        open = true;
    }
    if (open)
        out.append(current);
    return out;
}

const PagePrimitive* Page::findText(const QString& text) const
{
    for (const PagePrimitive& p : items)
        if (p.kind == PagePrimitive::Kind::Text && p.text == text)
            return &p;
    return nullptr;
}

std::vector<const PagePrimitive*> Page::named(const QString& name) const
{
    std::vector<const PagePrimitive*> out;
    for (const PagePrimitive& p : items)
        if (p.name == name)
            out.push_back(&p);
    return out;
}

PageSetup PageSetup::a4(Orientation o)
{
    PageSetup s;
    s.orientation = o;
    return s;
}

QSizeF PageSetup::pageSize() const
{
    return orientation == Orientation::Landscape ? QSizeF(paperSize.height(), paperSize.width()) : paperSize;
}

QRectF PageSetup::contentRect() const
{
    const QSizeF s = pageSize();
    return QRectF(leftMargin, topMargin, s.width() - leftMargin - rightMargin, s.height() - topMargin - bottomMargin);
}

Page& PageDocument::addPage(const PageSetup& setup)
{
    pages_.push_back(DocPage{setup, Page{}});
    return pages_.back().page;
}

void PageDocument::append(const PageDocument& other)
{
    pages_.insert(pages_.end(), other.pages_.begin(), other.pages_.end());
}

} // namespace report
