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

/// Writes a page's bytes into one buffer that grows by doubling: the fields
/// of a page's primitives are many and small.
class Writer {
public:
    explicit Writer(qsizetype expected) { out_.resize(std::max<qsizetype>(expected, 256)); }
    /// Room for `bytes` more.
    void reserve(qsizetype bytes)
    {
        if (used_ + bytes > out_.size())
            out_.resize(std::max(out_.size() * 2, used_ + bytes));
    }
    template<class T>
    void put(T value)
    {
        reserve(qsizetype(sizeof(T)));
        std::memcpy(out_.data() + used_, &value, sizeof(T));
        used_ += qsizetype(sizeof(T));
    }
    void putString(const QString& text)
    {
        put<qint32>(text.isNull() ? -1 : static_cast<qint32>(text.size()));
        const qsizetype bytes = text.size() * qsizetype(sizeof(char16_t));
        reserve(bytes);
        std::memcpy(out_.data() + used_, text.constData(), static_cast<size_t>(bytes));
        used_ += bytes;
    }
    void putRect(const QRectF& r)
    {
        put(r.x());
        put(r.y());
        put(r.width());
        put(r.height());
    }
    QByteArrayView bytes() const { return QByteArrayView(out_.constData(), used_); }

private:
    QByteArray out_;
    qsizetype used_ = 0;
};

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

} // namespace

int PageDocument::stringIndex(const QString& text)
{
    // A page's primitives name a few families and item names many times over,
    // mostly as copies of one string: those are found by the text's storage
    // before its hash. The entry holds a copy, so the storage it names stays
    // that text's while it is there.
    auto& recent = recentStrings_[(reinterpret_cast<quintptr>(text.constData()) >> 4) % recentStrings_.size()];
    if (recent.index >= 0 && recent.text.constData() == text.constData() && recent.text.size() == text.size())
        return recent.index;
    int index;
    const auto it = stringIndex_.constFind(text);
    if (it != stringIndex_.constEnd()) {
        index = it.value();
    } else {
        strings_.append(text);
        index = static_cast<int>(strings_.size() - 1);
        stringIndex_.insert(text, index);
    }
    recent = {text, index};
    return index;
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
    Writer out(static_cast<qsizetype>(page.items.size()) * 120);
    for (const PagePrimitive& p : page.items) {
        out.put(static_cast<quint8>(p.kind));
        out.put(static_cast<quint8>(p.band));
        out.put(static_cast<quint8>((p.wordWrap ? kWordWrap : 0) | (p.frame ? kFrame : 0) | (p.filled ? kFilled : 0)
                                    | (p.font.bold ? kBold : 0) | (p.font.italic ? kItalic : 0)
                                    | (p.font.underline ? kUnderline : 0)));
        out.put<qint32>(p.rotation);
        out.put<qint32>(p.alignment);
        out.putRect(p.rect);
        out.put(p.font.pointSize);
        out.put(p.penWidth);
        out.put<qint32>(stringIndex(p.font.family));
        out.put<qint32>(p.bandInstance);
        out.put<qint32>(stringIndex(p.name));
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
            out.putString(p.text);
            break;
        case PagePrimitive::Kind::Line:
            out.put(p.line.x1());
            out.put(p.line.y1());
            out.put(p.line.x2());
            out.put(p.line.y2());
            break;
        case PagePrimitive::Kind::Image:
            out.put<qint32>(imageIndex(p.image));
            break;
        case PagePrimitive::Kind::Rect:
            break;
        }
    }
    QByteArray compressed = qCompress(reinterpret_cast<const uchar*>(out.bytes().data()), out.bytes().size(), 1);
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
