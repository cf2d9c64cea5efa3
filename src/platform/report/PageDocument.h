#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace report {

/// The bands of a report, in the order they appear on a page.
enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetailHeader,
    SubDetail,
    SubDetailFooter,
    GroupFooter,
    Summary,
    PageFooter,
};

/// A font as the layout knows it; the renderers turn it into a QFont. Kept
/// apart from QFont so that a laid-out document needs no GUI application.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

/// One positioned primitive of a page. All coordinates are millimetres from
/// the top left corner of the paper (margins are already applied).
struct PagePrimitive {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;

    QRectF rect;             ///< text box, rectangle, image box
    QLineF line;             ///< Line only
    QString text;            ///< Text only, as printed
    FontSpec font;
    int alignment = 0x0001 | 0x0080; ///< Qt::Alignment (default left, vertically centred)
    int rotation = 0;        ///< degrees counter-clockwise: 0, 90, 180 or 270
    bool wordWrap = false;
    bool frame = false;      ///< a box drawn around the text
    double penWidth = 0.2;   ///< mm, lines, rectangles and text frames
    bool filled = false;     ///< Rect: filled with the pen colour
    QImage image;            ///< Image only

    BandKind band = BandKind::Detail; ///< the band that produced it
    int bandInstance = -1;   ///< running number of the printed band in the document
    QString name;            ///< the name of the report item that produced it
};

/// One page: its primitives in the order the bands produced them.
struct Page {
    std::vector<PagePrimitive> items;

    /// The text primitives, ordered top to bottom, then left to right.
    std::vector<const PagePrimitive*> texts() const;
    /// The texts of the page joined line by line: primitives whose tops lie
    /// within half a millimetre make one line, their texts separated by a tab.
    QStringList lines() const;
    /// The first text primitive whose text equals `text`, or nullptr.
    const PagePrimitive* findText(const QString& text) const;
    /// The primitives produced by the report item of that name, in order.
    std::vector<const PagePrimitive*> named(const QString& name) const;
};

/// The paper of a document.
struct PageSetup {
    enum class Orientation { Portrait, Landscape };
    QSizeF paperSize{210, 297}; ///< A4 portrait, millimetres, as held upright
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;

    static PageSetup a4(Orientation o = Orientation::Portrait);
    /// The paper as laid out: width and height swapped in landscape.
    QSizeF pageSize() const;
    /// The printable area inside the margins, in page coordinates.
    QRectF contentRect() const;
};

/// A laid-out document: pages of positioned primitives, produced once by
/// ReportLayoutEngine and painted by the renderers (preview, printer, PDF)
/// or read by the export filters and tests. A composite document holds the
/// pages of several reports one after the other; each page keeps its own
/// setup, so portrait and landscape reports can share one document.
///
/// Memory stays flat with the length of a report: a finished page is kept
/// packed (its primitives in a compact byte form, compressed; font families
/// and item names once per document, images shared), and only the page
/// being laid out and the last few pages read are held unpacked. Packed
/// pages past setPackedBytesInMemory() go to a temporary file of the
/// document's own (created readable by its owner only, removed with the
/// last copy of the document), so a report of millions of lines holds a
/// few bytes a page. A reference from page() stays valid until kPagesHeld
/// other pages have been read.
///
/// Copies share the packed pages (they are never changed in place: a page
/// replaced is packed anew). Errors: throws ReportError when the temporary
/// file cannot be written or read back.
class PageDocument {
public:
    /// The most pages held unpacked at once besides the one being laid out.
    static constexpr int kPagesHeld = 8;

    /// How many bytes of packed pages a document keeps in memory before it
    /// writes them to its file (4 MB, some three thousand pages of a
    /// ledger card, unless set); answers the previous value. Documents made
    /// afterwards follow it.
    static qint64 setPackedBytesInMemory(qint64 bytes);

    int pageCount() const { return static_cast<int>(stored_.size()); }
    const Page& page(int index) const;
    const PageSetup& setup(int index) const;

    /// Adds an empty page with the given setup and returns it; the previous
    /// page is packed (the reference to it ends).
    Page& addPage(const PageSetup& setup);
    /// Replaces the primitives of a page.
    void setPage(int index, Page page);
    /// Replaces the text of one primitive of a page without unpacking the
    /// page.
    void setText(int index, size_t item, const QString& text);
    /// Marks text primitive `item` of the page being laid out as naming the
    /// document's page count by "%2": it reads with the count once
    /// setPageCount() has given it (a report's "Page N of M", numbered as
    /// its pages are laid out and written away).
    void countPagesIn(size_t item);
    /// The page count the marked texts name.
    void setPageCount(int count);
    /// Appends the pages of another document (composite reports).
    void append(const PageDocument& other);

    /// The pages held unpacked at the moment (the one being laid out
    /// included).
    int pagesHeld() const;
    /// The bytes of packed pages this document holds in memory; the rest
    /// are in its file.
    qint64 packedBytesInMemory() const;

    QString title;

private:
    class Store;
    /// Where a finished page's packed bytes are, and its setup's number.
    struct Stored {
        qint64 offset = -1; ///< -1 while it is laid out or being compressed
        quint32 size = 0;
        quint32 setup = 0;
    };

    QByteArray serialize(const Page& page, const std::vector<size_t>& counted = {});
    QByteArray pack(const Page& page);
    Page unpack(const QByteArray& bytes) const;
    /// Files the pages compressed so far: all of them (those not handed over
    /// compressed here), or (`all` false) those done and the oldest until
    /// few wait.
    void settle(bool all = true) const;
    void keep(int index, const QByteArray& packed) const;
    int stringIndex(const QString& text);
    int imageIndex(const QImage& image);
    quint32 setupIndex(const PageSetup& setup);
    void packOpenPage();

    std::shared_ptr<Store> store_;
    mutable std::vector<Stored> stored_; ///< per page
    std::vector<PageSetup> setups_;      ///< the setups the pages name
    /// Pages finished and not yet handed over for compression (index, bytes).
    mutable std::vector<std::pair<int, QByteArray>> raw_;
    /// Pages handed over together, being compressed.
    struct Compressing {
        std::vector<int> pages;
        QFuture<std::vector<QByteArray>> packed;
    };
    mutable std::deque<Compressing> compressing_; ///< the oldest first
    /// Texts set after their page was packed, by page (item, text).
    std::map<int, std::vector<std::pair<size_t, QString>>> texts_;
    int openIndex_ = -1;             ///< the page being laid out
    Page open_;
    std::vector<size_t> counting_;   ///< the open page's texts that name the page count
    int pageCount_ = -1;             ///< what they name; -1 until it is known
    QStringList strings_;            ///< font families and item names
    QHash<QString, int> stringIndex_;
    /// The strings found last, by their storage (see stringIndex).
    struct RecentString {
        QString text;
        int index = -1;
    };
    std::array<RecentString, 64> recentStrings_{};
    std::vector<QImage> images_;
    QHash<qint64, int> imageIndex_;
    mutable std::list<std::pair<int, Page>> held_; ///< pages read, the latest first
};

} // namespace report
