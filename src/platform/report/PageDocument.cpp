#include "platform/report/PageDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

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

namespace {

// The packed form of a page: each primitive's fields as raw bytes in a fixed
// order, the text as its UTF-16 code units, the font family, the item name
// and the image as indexes into the document's tables; the whole compressed.
enum Flag : quint8 {
    kWordWrap = 1, kFrame = 2, kFilled = 4, kBold = 8, kItalic = 16, kUnderline = 32,
};

template<class T>
void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

void putString(QByteArray& out, const QString& text)
{
    put<qint32>(out, text.isNull() ? -1 : static_cast<qint32>(text.size()));
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : p_(bytes.constData()), end_(p_ + bytes.size()) {}
    bool atEnd() const { return p_ >= end_; }
    template<class T>
    T get()
    {
        T value;
        std::memcpy(&value, p_, sizeof(T));
        p_ += sizeof(T);
        return value;
    }
    QString string()
    {
        const qint32 size = get<qint32>();
        if (size < 0)
            return QString();
        QString text(reinterpret_cast<const QChar*>(p_), size);
        p_ += size * qsizetype(sizeof(char16_t));
        return text;
    }

private:
    const char* p_;
    const char* end_;
};

void putRect(QByteArray& out, const QRectF& r)
{
    put(out, r.x());
    put(out, r.y());
    put(out, r.width());
    put(out, r.height());
}

} // namespace

int PageDocument::stringIndex(const QString& text)
{
    const auto it = stringIndex_.constFind(text);
    if (it != stringIndex_.constEnd())
        return it.value();
    strings_.append(text);
    stringIndex_.insert(text, static_cast<int>(strings_.size() - 1));
    return static_cast<int>(strings_.size() - 1);
}

int PageDocument::imageIndex(const QImage& image)
{
    const auto it = imageIndex_.constFind(image.cacheKey());
    if (it != imageIndex_.constEnd())
        return it.value();
    images_.push_back(image);
    imageIndex_.insert(image.cacheKey(), static_cast<int>(images_.size() - 1));
    return static_cast<int>(images_.size() - 1);
}

QByteArray PageDocument::pack(const Page& page)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(page.items.size()) * 120);
    for (const PagePrimitive& p : page.items) {
        put(out, static_cast<quint8>(p.kind));
        put(out, static_cast<quint8>(p.band));
        put(out, static_cast<quint8>((p.wordWrap ? kWordWrap : 0) | (p.frame ? kFrame : 0) | (p.filled ? kFilled : 0)
                                     | (p.font.bold ? kBold : 0) | (p.font.italic ? kItalic : 0)
                                     | (p.font.underline ? kUnderline : 0)));
        put<qint32>(out, p.rotation);
        put<qint32>(out, p.alignment);
        putRect(out, p.rect);
        put(out, p.font.pointSize);
        put(out, p.penWidth);
        put<qint32>(out, stringIndex(p.font.family));
        put<qint32>(out, p.bandInstance);
        put<qint32>(out, stringIndex(p.name));
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
            putString(out, p.text);
            break;
        case PagePrimitive::Kind::Line:
            put(out, p.line.x1());
            put(out, p.line.y1());
            put(out, p.line.x2());
            put(out, p.line.y2());
            break;
        case PagePrimitive::Kind::Image:
            put<qint32>(out, imageIndex(p.image));
            break;
        case PagePrimitive::Kind::Rect:
            break;
        }
    }
    QByteArray compressed = qCompress(out, 1);
    compressed.squeeze(); // the compressor's buffer is sized for the worst case
    return compressed;
}

Page PageDocument::unpack(const QByteArray& bytes) const
{
    const QByteArray raw = qUncompress(bytes);
    Page page;
    Reader in(raw);
    while (!in.atEnd()) {
        PagePrimitive p;
        p.kind = static_cast<PagePrimitive::Kind>(in.get<quint8>());
        p.band = static_cast<BandKind>(in.get<quint8>());
        const auto flags = in.get<quint8>();
        p.wordWrap = flags & kWordWrap;
        p.frame = flags & kFrame;
        p.filled = flags & kFilled;
        p.font.bold = flags & kBold;
        p.font.italic = flags & kItalic;
        p.font.underline = flags & kUnderline;
        p.rotation = in.get<qint32>();
        p.alignment = in.get<qint32>();
        const double x = in.get<double>(), y = in.get<double>(), w = in.get<double>(), h = in.get<double>();
        p.rect = QRectF(x, y, w, h);
        p.font.pointSize = in.get<double>();
        p.penWidth = in.get<double>();
        p.font.family = strings_.at(in.get<qint32>());
        p.bandInstance = in.get<qint32>();
        p.name = strings_.at(in.get<qint32>());
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
            p.text = in.string();
            break;
        case PagePrimitive::Kind::Line: {
            const double x1 = in.get<double>(), y1 = in.get<double>(), x2 = in.get<double>(), y2 = in.get<double>();
            p.line = QLineF(x1, y1, x2, y2);
            break;
        }
        case PagePrimitive::Kind::Image:
            p.image = images_.at(static_cast<size_t>(in.get<qint32>()));
            break;
        case PagePrimitive::Kind::Rect:
            break;
        }
        page.items.push_back(std::move(p));
    }
    return page;
}

void PageDocument::packOpenPage()
{
    if (openIndex_ < 0)
        return;
    packed_[static_cast<size_t>(openIndex_)] = pack(open_);
    open_ = Page{};
    openIndex_ = -1;
}

const Page& PageDocument::page(int index) const
{
    if (index < 0 || index >= pageCount())
        throw std::out_of_range("no such page");
    if (index == openIndex_)
        return open_;
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->first == index) {
            held_.splice(held_.begin(), held_, it);
            return held_.front().second;
        }
    }
    Page unpacked = unpack(packed_[static_cast<size_t>(index)]);
    for (const auto& [item, text] : texts_[static_cast<size_t>(index)])
        unpacked.items.at(item).text = text;
    held_.emplace_front(index, std::move(unpacked));
    if (held_.size() > static_cast<size_t>(kPagesHeld))
        held_.pop_back();
    return held_.front().second;
}

Page& PageDocument::addPage(const PageSetup& setup)
{
    packOpenPage();
    setups_.push_back(setup);
    packed_.emplace_back();
    texts_.emplace_back();
    openIndex_ = pageCount() - 1;
    return open_;
}

void PageDocument::setPage(int index, Page page)
{
    if (index < 0 || index >= pageCount())
        throw std::out_of_range("no such page");
    held_.remove_if([index](const std::pair<int, Page>& h) { return h.first == index; });
    texts_[static_cast<size_t>(index)].clear();
    if (index == openIndex_)
        open_ = std::move(page);
    else
        packed_[static_cast<size_t>(index)] = pack(page);
}

void PageDocument::setText(int index, size_t item, const QString& text)
{
    if (index < 0 || index >= pageCount())
        throw std::out_of_range("no such page");
    if (index == openIndex_) {
        open_.items.at(item).text = text;
        return;
    }
    for (auto& [heldIndex, heldPage] : held_)
        if (heldIndex == index)
            heldPage.items.at(item).text = text;
    auto& texts = texts_[static_cast<size_t>(index)];
    for (auto& [textItem, value] : texts) {
        if (textItem == item) {
            value = text;
            return;
        }
    }
    texts.emplace_back(item, text);
}

void PageDocument::append(const PageDocument& other)
{
    packOpenPage();
    for (int i = 0; i < other.pageCount(); ++i) {
        const QByteArray bytes = pack(other.page(i));
        setups_.push_back(other.setup(i));
        packed_.push_back(bytes);
        texts_.emplace_back();
    }
}

int PageDocument::pagesHeld() const
{
    return static_cast<int>(held_.size()) + (openIndex_ >= 0 ? 1 : 0);
}

} // namespace report
