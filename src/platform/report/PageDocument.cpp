#include "platform/report/PageDocument.h"

#include "platform/report/ReportDefinition.h"

#include <QDir>
#include <QPromise>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtEndian>

#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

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

// The packed form of a page, compressed as a whole: per primitive its style
// (every field but its top, its band instance, its text, its line and its
// image; the styles of a page are written once, where first used, and
// referred to by number after that: a band printed again repeats its items'
// styles) and whether its top is the previous primitive's (the items of a
// band mostly share it), its top when not, its band instance as the step
// from the previous primitive's, then by kind its text (one byte a character
// when every character fits, else UTF-16 code units), its line or its
// image's index. Font families and item names are indexes into the
// document's table. A text that names the page count (kCountLater) keeps
// its "%2" until it is read.
enum Flag : quint8 {
    kWordWrap = 1, kFrame = 2, kFilled = 4, kBold = 8, kItalic = 16, kUnderline = 32, kCountLater = 64,
};

/// The fields a primitive shares with the other prints of its report item.
/// Compared and written byte for byte (padding included, zeroed).
struct Style {
    quint8 kind = 0, band = 0, flags = 0, unused = 0;
    qint32 rotation = 0, alignment = 0, family = 0, name = 0, unused2 = 0;
    double x = 0, width = 0, height = 0, pointSize = 0, penWidth = 0;

    Style() { std::memset(static_cast<void*>(this), 0, sizeof(Style)); }
    bool operator==(const Style& o) const { return std::memcmp(this, &o, sizeof(Style)) == 0; }
    size_t hash() const
    {
        quint64 bits[2];
        std::memcpy(&bits[0], &x, sizeof(double));
        std::memcpy(&bits[1], &width, sizeof(double));
        const quint64 h = (bits[0] ^ (bits[1] >> 7) ^ (quint64(quint32(name)) << 17) ^ (quint64(band) << 29)
                           ^ (quint64(kind) << 37) ^ quint64(quint32(family)) << 41)
            * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 58);
    }
};
static_assert(sizeof(Style) == 64);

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
    void putCount(quint64 value)
    {
        reserve(10);
        char* p = out_.data() + used_;
        while (value >= 0x80) {
            *p++ = static_cast<char>(value | 0x80);
            value >>= 7;
        }
        *p++ = static_cast<char>(value);
        used_ = p - out_.data();
    }
    void putStep(qint64 value) { putCount((static_cast<quint64>(value) << 1) ^ static_cast<quint64>(value >> 63)); }
    /// A null text, or its length and whether it is written a byte a
    /// character, then its characters.
    void putString(const QString& text)
    {
        if (text.isNull()) {
            putCount(0);
            return;
        }
        const qsizetype size = text.size();
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        reserve(10 + size * 2);
        const qsizetype mark = used_;
        putCount((static_cast<quint64>(size) << 1 | 1) + 1);
        char* p = out_.data() + used_;
        for (qsizetype i = 0; i < size; ++i) {
            if (units[i] > 0xFF) { // written again as UTF-16
                used_ = mark;
                putCount((static_cast<quint64>(size) << 1) + 1);
                std::memcpy(out_.data() + used_, units, static_cast<size_t>(size) * sizeof(char16_t));
                used_ += size * qsizetype(sizeof(char16_t));
                return;
            }
            p[i] = static_cast<char>(units[i]);
        }
        used_ += size;
    }
    /// The bytes written.
    QByteArray take()
    {
        out_.resize(used_);
        return std::move(out_);
    }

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
    quint64 count()
    {
        quint64 value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<quint8>(*p_++);
            value |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
    }
    qint64 step()
    {
        const quint64 v = count();
        return static_cast<qint64>(v >> 1) ^ -static_cast<qint64>(v & 1);
    }
    QString string()
    {
        const quint64 head = count();
        if (head == 0)
            return QString();
        const auto size = static_cast<qsizetype>((head - 1) >> 1);
        if ((head - 1) & 1) {
            QString text = QString::fromLatin1(p_, size);
            p_ += size;
            return text;
        }
        QString text(reinterpret_cast<const QChar*>(p_), size);
        p_ += size * qsizetype(sizeof(char16_t));
        return text;
    }

private:
    const char* p_;
    const char* end_;
};

/// Compresses pages with zstd at its fast level -1, keeping one context a
/// thread from page to page (setting one up for each page costs more than
/// compressing a page). At that level a card's pages shrink as much as with
/// zlib's fastest level (four to one) in a fifth of the time: the pages of a
/// long card are compressed while its lines still come in, on the same two
/// cores as the server that sends them.
class PageCompressor {
public:
    PageCompressor() : z_(ZSTD_createCCtx())
    {
        if (!z_ || ZSTD_isError(ZSTD_CCtx_setParameter(z_, ZSTD_c_compressionLevel, -1)))
            throw std::bad_alloc();
    }
    ~PageCompressor() { ZSTD_freeCCtx(z_); }
    PageCompressor(const PageCompressor&) = delete;
    PageCompressor& operator=(const PageCompressor&) = delete;

    QByteArray compress(QByteArrayView raw)
    {
        // Into a buffer of the worst case's size kept from page to page,
        // then copied out at the size it came to.
        const size_t bound = ZSTD_compressBound(static_cast<size_t>(raw.size()));
        if (buffer_.size() < bound)
            buffer_.resize(bound);
        const size_t size
            = ZSTD_compress2(z_, buffer_.data(), buffer_.size(), raw.data(), static_cast<size_t>(raw.size()));
        if (ZSTD_isError(size))
            throw std::runtime_error("a page could not be compressed");
        return QByteArray(buffer_.data(), static_cast<qsizetype>(size));
    }

private:
    ZSTD_CCtx* z_;
    std::vector<char> buffer_;
};

/// The bytes of a page compress() packed.
QByteArray uncompress(const QByteArray& packed)
{
    const unsigned long long size = ZSTD_getFrameContentSize(packed.constData(), static_cast<size_t>(packed.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (1ull << 30))
        throw ReportError("a page of a long report could not be read back: its bytes are damaged");
    QByteArray raw(static_cast<qsizetype>(size), Qt::Uninitialized);
    const size_t got = ZSTD_decompress(raw.data(), static_cast<size_t>(size), packed.constData(),
                                       static_cast<size_t>(packed.size()));
    if (ZSTD_isError(got) || got != size)
        throw ReportError("a page of a long report could not be read back: its bytes are damaged");
    return raw;
}

PageCompressor& compressor()
{
    thread_local PageCompressor one;
    return one;
}

std::atomic<qint64> memoryForPages{qint64(4) << 20};

} // namespace

/// The packed pages of a document and of its copies, one after the other:
/// in memory up to a limit, then in a temporary file (the bytes held so far
/// written first, so that an offset means the same in both). Only ever
/// appended to, so copies of a document read it side by side.
class PageDocument::Store {
public:
    explicit Store(qint64 limit) : limit_(limit) {}

    /// Appends `bytes`; answers where they begin.
    qint64 put(const QByteArray& bytes)
    {
        const std::lock_guard lock(mutex_);
        const qint64 at = size_;
        if (!file_ && inMemory_ + bytes.size() <= limit_) {
            // Each page kept as it was packed, not copied into one array:
            // the copy, appended page by page, cost a long card a third of
            // its layout time.
            pieces_.push_back({at, bytes});
            inMemory_ += bytes.size();
            size_ += bytes.size();
            return at;
        }
        if (!file_) {
            // QTemporaryFile makes its file readable by its owner only: the
            // pages are a firm's data.
            auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brenvik-stranice-XXXXXX"));
            if (!file->open())
                throw ReportError("the pages of a long report could not be written to a temporary file");
            for (const auto& [offset, piece] : pieces_)
                if (file->write(piece) != piece.size())
                    throw ReportError("the pages of a long report could not be written to a temporary file");
            pieces_.clear();
            inMemory_ = 0;
            file_ = std::move(file);
        }
        // Written through the file's buffer: the file stays at its end
        // unless a page was read back meanwhile.
        if ((file_->pos() != at && !file_->seek(at)) || file_->write(bytes) != bytes.size())
            throw ReportError("the pages of a long report could not be written to their temporary file");
        size_ += bytes.size();
        return at;
    }

    QByteArray get(qint64 offset, qsizetype size) const
    {
        const std::lock_guard lock(mutex_);
        if (!file_) {
            const auto it = std::lower_bound(pieces_.begin(), pieces_.end(), offset,
                                             [](const auto& piece, qint64 at) { return piece.first < at; });
            if (it == pieces_.end() || it->first != offset || it->second.size() != size)
                throw ReportError("a page of a long report could not be read back");
            return it->second;
        }
        QByteArray out(size, Qt::Uninitialized);
        if (!file_->seek(offset) || file_->read(out.data(), size) != size)
            throw ReportError("a page of a long report could not be read back from its temporary file");
        return out;
    }

    qint64 inMemory() const
    {
        const std::lock_guard lock(mutex_);
        return inMemory_;
    }

private:
    mutable std::mutex mutex_;
    const qint64 limit_;
    std::vector<std::pair<qint64, QByteArray>> pieces_; ///< (offset, packed page), in memory
    qint64 inMemory_ = 0;
    std::unique_ptr<QTemporaryFile> file_;
    qint64 size_ = 0;
};

qint64 PageDocument::setPackedBytesInMemory(qint64 bytes)
{
    return memoryForPages.exchange(bytes);
}

qint64 PageDocument::packedBytesInMemory() const
{
    return store_ ? store_->inMemory() : 0;
}

int PageDocument::stringIndex(const QString& text)
{
    // A page's primitives name a few families and item names many times over,
    // mostly as copies of one string: those are found by the text's storage
    // before its hash, in one of two entries chosen by it (the newer first).
    // An entry holds a copy, so the storage it names stays that text's while
    // it is there.
    const auto key = reinterpret_cast<quintptr>(text.constData());
    const size_t slot = static_cast<size_t>((quint64(key) * 0x9E3779B97F4A7C15ull) >> 59) * 2;
    RecentString* pair = &recentStrings_[slot];
    for (int way = 0; way < 2; ++way) {
        const RecentString& r = pair[way];
        if (r.index >= 0 && r.text.constData() == text.constData() && r.text.size() == text.size())
            return r.index;
    }
    int index;
    const auto it = stringIndex_.constFind(text);
    if (it != stringIndex_.constEnd()) {
        index = it.value();
    } else {
        strings_.append(text);
        index = static_cast<int>(strings_.size() - 1);
        stringIndex_.insert(text, index);
    }
    pair[1] = std::move(pair[0]);
    pair[0] = {text, index};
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

QByteArray PageDocument::serialize(const Page& page, const std::vector<size_t>& counted)
{
    Writer out(static_cast<qsizetype>(page.items.size()) * 24);
    std::vector<Style> styles;
    std::array<int, 64> found; // style number by the style's hash, -1 for none
    found.fill(-1);
    int instance = 0;
    double top = 0;
    for (const PagePrimitive& p : page.items) {
        const size_t item = static_cast<size_t>(&p - page.items.data());
        const bool countLater = std::find(counted.begin(), counted.end(), item) != counted.end();
        Style st;
        st.kind = static_cast<quint8>(p.kind);
        st.band = static_cast<quint8>(p.band);
        st.flags = static_cast<quint8>((p.wordWrap ? kWordWrap : 0) | (p.frame ? kFrame : 0)
                                       | (p.filled ? kFilled : 0) | (p.font.bold ? kBold : 0)
                                       | (p.font.italic ? kItalic : 0) | (p.font.underline ? kUnderline : 0)
                                       | (countLater ? kCountLater : 0));
        st.rotation = p.rotation;
        st.alignment = p.alignment;
        st.family = stringIndex(p.font.family);
        st.name = stringIndex(p.name);
        st.x = p.rect.x();
        st.width = p.rect.width();
        st.height = p.rect.height();
        st.pointSize = p.font.pointSize;
        st.penWidth = p.penWidth;
        const double y = p.rect.y();
        // Bit for bit: a top of -0 or one that is not a number is written.
        const bool sameTop = &p != &page.items.front() && std::memcmp(&y, &top, sizeof(double)) == 0;
        int& slot = found[st.hash()];
        const bool known = slot >= 0 && styles[static_cast<size_t>(slot)] == st;
        if (!known) {
            slot = static_cast<int>(styles.size());
            styles.push_back(st);
        }
        out.putCount((static_cast<quint64>(known ? slot + 1 : 0) << 1) | (sameTop ? 1 : 0));
        if (!known)
            out.put(st);
        if (!sameTop)
            out.put(y);
        top = y;
        out.putStep(static_cast<qint64>(p.bandInstance) - instance);
        instance = p.bandInstance;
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
            out.putCount(static_cast<quint64>(imageIndex(p.image)));
            break;
        case PagePrimitive::Kind::Rect:
            break;
        }
    }
    return out.take();
}

QByteArray PageDocument::pack(const Page& page)
{
    return compressor().compress(serialize(page));
}

Page PageDocument::unpack(const QByteArray& bytes) const
{
    const QByteArray raw = uncompress(bytes);
    Page page;
    Reader in(raw);
    std::vector<Style> styles;
    qint64 instance = 0;
    double top = 0;
    while (!in.atEnd()) {
        const quint64 head = in.count();
        const quint64 ref = head >> 1;
        if (ref == 0)
            styles.push_back(in.get<Style>());
        const Style& st = ref == 0 ? styles.back() : styles.at(static_cast<size_t>(ref - 1));
        if (!(head & 1))
            top = in.get<double>();
        PagePrimitive p;
        p.kind = static_cast<PagePrimitive::Kind>(st.kind);
        p.band = static_cast<BandKind>(st.band);
        p.wordWrap = st.flags & kWordWrap;
        p.frame = st.flags & kFrame;
        p.filled = st.flags & kFilled;
        p.font.bold = st.flags & kBold;
        p.font.italic = st.flags & kItalic;
        p.font.underline = st.flags & kUnderline;
        p.rotation = st.rotation;
        p.alignment = st.alignment;
        p.rect = QRectF(st.x, top, st.width, st.height);
        p.font.pointSize = st.pointSize;
        p.penWidth = st.penWidth;
        p.font.family = strings_.at(st.family);
        p.name = strings_.at(st.name);
        instance += in.step();
        p.bandInstance = static_cast<int>(instance);
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
            p.text = in.string();
            if ((st.flags & kCountLater) && pageCount_ >= 0)
                p.text.replace(QLatin1String("%2"), QString::number(pageCount_));
            break;
        case PagePrimitive::Kind::Line: {
            const double x1 = in.get<double>(), y1 = in.get<double>(), x2 = in.get<double>(), y2 = in.get<double>();
            p.line = QLineF(x1, y1, x2, y2);
            break;
        }
        case PagePrimitive::Kind::Image:
            p.image = images_.at(static_cast<size_t>(in.count()));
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
    // Finished pages are compressed apart, a few at a time, while the next
    // ones are laid out; a few batches at most wait in their raw form.
    constexpr size_t kTogether = 32;
    raw_.emplace_back(openIndex_, serialize(open_, counting_));
    open_ = Page{};
    counting_.clear();
    openIndex_ = -1;
    if (raw_.size() < kTogether)
        return;
    settle(false);
    Compressing batch;
    std::vector<QByteArray> raw;
    for (auto& [index, bytes] : raw_) {
        batch.pages.push_back(index);
        raw.push_back(std::move(bytes));
    }
    raw_.clear();
    auto promise = std::make_shared<QPromise<std::vector<QByteArray>>>();
    batch.packed = promise->future();
    compressing_.push_back(std::move(batch));
    promise->start();
    QThreadPool::globalInstance()->start([promise, raw = std::move(raw)] {
        try {
            std::vector<QByteArray> packed;
            for (const QByteArray& bytes : raw)
                packed.push_back(compressor().compress(bytes));
            promise->addResult(std::move(packed));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
}

void PageDocument::settle(bool all) const
{
    constexpr size_t kWaiting = 4;
    while (!compressing_.empty()
           && (all || compressing_.size() >= kWaiting || compressing_.front().packed.isFinished())) {
        const Compressing& batch = compressing_.front();
        const std::vector<QByteArray>& packed = batch.packed.result();
        for (size_t i = 0; i < batch.pages.size(); ++i)
            keep(batch.pages[i], packed[i]);
        compressing_.pop_front();
    }
    if (all) {
        for (const auto& [index, bytes] : raw_)
            keep(index, compressor().compress(bytes));
        raw_.clear();
    }
}

void PageDocument::keep(int index, const QByteArray& packed) const
{
    Stored& at = stored_[static_cast<size_t>(index)];
    at.offset = store_->put(packed);
    at.size = static_cast<quint32>(packed.size());
}

const PageSetup& PageDocument::setup(int index) const
{
    return setups_.at(stored_.at(static_cast<size_t>(index)).setup);
}

quint32 PageDocument::setupIndex(const PageSetup& setup)
{
    const auto same = [&](const PageSetup& s) {
        return s.paperSize == setup.paperSize && s.orientation == setup.orientation && s.leftMargin == setup.leftMargin
            && s.topMargin == setup.topMargin && s.rightMargin == setup.rightMargin
            && s.bottomMargin == setup.bottomMargin;
    };
    // The pages of a document share a setup or two: the last one first.
    for (size_t i = setups_.size(); i-- > 0;)
        if (same(setups_[i]))
            return static_cast<quint32>(i);
    setups_.push_back(setup);
    return static_cast<quint32>(setups_.size() - 1);
}

const Page& PageDocument::page(int index) const
{
    if (index < 0 || index >= pageCount())
        throw std::out_of_range("no such page");
    if (index == openIndex_)
        return open_;
    settle();
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->first == index) {
            held_.splice(held_.begin(), held_, it);
            return held_.front().second;
        }
    }
    const Stored& at = stored_[static_cast<size_t>(index)];
    Page unpacked = unpack(store_->get(at.offset, at.size));
    if (const auto texts = texts_.find(index); texts != texts_.end())
        for (const auto& [item, text] : texts->second)
            unpacked.items.at(item).text = text;
    held_.emplace_front(index, std::move(unpacked));
    if (held_.size() > static_cast<size_t>(kPagesHeld))
        held_.pop_back();
    return held_.front().second;
}

Page& PageDocument::addPage(const PageSetup& setup)
{
    packOpenPage();
    if (!store_)
        store_ = std::make_shared<Store>(memoryForPages);
    stored_.push_back({-1, 0, setupIndex(setup)});
    openIndex_ = pageCount() - 1;
    return open_;
}

void PageDocument::countPagesIn(size_t item)
{
    counting_.push_back(item);
}

void PageDocument::setPageCount(int count)
{
    pageCount_ = count;
    // The page still open and those read before hold their "%2".
    for (const size_t item : counting_)
        open_.items.at(item).text.replace(QLatin1String("%2"), QString::number(count));
    counting_.clear();
    held_.clear();
}

void PageDocument::setPage(int index, Page page)
{
    if (index < 0 || index >= pageCount())
        throw std::out_of_range("no such page");
    held_.remove_if([index](const std::pair<int, Page>& h) { return h.first == index; });
    texts_.erase(index);
    settle();
    if (index == openIndex_) {
        open_ = std::move(page);
        counting_.clear();
    } else {
        keep(index, pack(page));
    }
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
    auto& texts = texts_[index];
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
    if (!store_)
        store_ = std::make_shared<Store>(memoryForPages);
    for (int i = 0; i < other.pageCount(); ++i) {
        const QByteArray bytes = pack(other.page(i));
        stored_.push_back({-1, 0, setupIndex(other.setup(i))});
        keep(pageCount() - 1, bytes);
    }
}

int PageDocument::pagesHeld() const
{
    return static_cast<int>(held_.size()) + (openIndex_ >= 0 ? 1 : 0);
}

} // namespace report
