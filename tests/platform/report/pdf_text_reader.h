#pragma once

// Reads the text back out of the PDF files the report renderer writes, so
// that tests can check what a printed page says. It knows the shape of
// Qt's PDF output: pages listed in the /Kids of the page tree, one content
// stream per page (Flate-compressed), fonts embedded as composite fonts
// whose glyphs are shown one hex string at a time ("<0012> Tj") and mapped
// back to letters by each font's /ToUnicode table. Each text block
// (BT ... ET) becomes one run; a page is its runs in painting order.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <vector>

namespace pdftext {

struct PdfObject {
    QByteArray dict;   ///< the text between "obj" and "stream"/"endobj"
    QByteArray stream; ///< decoded stream bytes, empty when none
};

inline QByteArray inflate(const QByteArray& data)
{
    // qUncompress wants the expected size in front; a generous hint suffices.
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(std::max<qsizetype>(data.size() * 50, 1 << 16)), framed.data());
    framed += data;
    return qUncompress(framed);
}

inline QHash<int, PdfObject> readObjects(const QByteArray& pdf)
{
    QHash<int, PdfObject> objects;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj"));
    const QString latin = QString::fromLatin1(pdf);
    auto it = start.globalMatch(latin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int id = m.captured(1).toInt();
        const qsizetype bodyStart = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", bodyStart);
        if (end < 0)
            break;
        PdfObject o;
        const qsizetype streamAt = pdf.indexOf("stream", bodyStart);
        if (streamAt >= 0 && streamAt < end) {
            o.dict = pdf.mid(bodyStart, streamAt - bodyStart);
            qsizetype dataStart = streamAt + 6;
            if (pdf[dataStart] == '\r')
                ++dataStart;
            if (pdf[dataStart] == '\n')
                ++dataStart;
            qsizetype dataEnd = pdf.lastIndexOf("endstream", end);
            while (dataEnd > dataStart && (pdf[dataEnd - 1] == '\n' || pdf[dataEnd - 1] == '\r'))
                --dataEnd;
            const QByteArray raw = pdf.mid(dataStart, dataEnd - dataStart);
            o.stream = o.dict.contains("/FlateDecode") ? inflate(raw) : raw;
        } else {
            o.dict = pdf.mid(bodyStart, end - bodyStart);
        }
        objects.insert(id, o);
    }
    return objects;
}

/// Glyph codes to text, from a /ToUnicode CMap (bfchar and bfrange).
inline QHash<uint, QString> readCMap(const QByteArray& cmap)
{
    QHash<uint, QString> map;
    auto unicode = [](const QString& hex) {
        QString out;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            out += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(nullptr, 16)));
        return out;
    };
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression section(
        QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
    static const QRegularExpression hexItem(QStringLiteral("<([0-9A-Fa-f]+)>"));
    auto sections = section.globalMatch(text);
    while (sections.hasNext()) {
        const QRegularExpressionMatch s = sections.next();
        if (s.captured(1) == QLatin1String("bfchar")) {
            auto pairs = pair.globalMatch(s.captured(2));
            while (pairs.hasNext()) {
                const QRegularExpressionMatch p = pairs.next();
                map.insert(p.captured(1).toUInt(nullptr, 16), unicode(p.captured(2)));
            }
            continue;
        }
        auto ranges = range.globalMatch(s.captured(2));
        while (ranges.hasNext()) {
            const QRegularExpressionMatch r = ranges.next();
            const uint from = r.captured(1).toUInt(nullptr, 16);
            const uint to = r.captured(2).toUInt(nullptr, 16);
            const QString target = r.captured(3);
            if (target.startsWith(u'[')) {
                auto items = hexItem.globalMatch(target);
                for (uint code = from; code <= to && items.hasNext(); ++code)
                    map.insert(code, unicode(items.next().captured(1)));
            } else {
                const QString first = unicode(target.mid(1, target.size() - 2));
                for (uint code = from; code <= to; ++code) {
                    QString t = first;
                    t[t.size() - 1] = QChar(static_cast<char16_t>(first.back().unicode() + (code - from)));
                    map.insert(code, t);
                }
            }
        }
    }
    return map;
}

/// The text runs of every page, pages in document order.
inline std::vector<QStringList> readPages(const QByteArray& pdf)
{
    const QHash<int, PdfObject> objects = readObjects(pdf);
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression fontRef(QStringLiteral("/(F\\w*)\\s+(\\d+) 0 R"));

    // Font resource names to glyph maps (Qt names each font once per file).
    QHash<QString, QHash<uint, QString>> fonts;
    for (const PdfObject& o : objects) {
        const qsizetype at = o.dict.indexOf("/Font");
        if (at < 0 || o.dict.contains("/Type /Font") || o.dict.contains("/Type/Font"))
            continue;
        auto refs = fontRef.globalMatch(QString::fromLatin1(o.dict.mid(at)));
        while (refs.hasNext()) {
            const QRegularExpressionMatch m = refs.next();
            const PdfObject font = objects.value(m.captured(2).toInt());
            const qsizetype tu = font.dict.indexOf("/ToUnicode");
            if (tu < 0)
                continue;
            const int cmapId = ref.match(QString::fromLatin1(font.dict.mid(tu))).captured(1).toInt();
            fonts.insert(m.captured(1), readCMap(objects.value(cmapId).stream));
        }
    }

    // Pages in the order of the page tree.
    std::vector<QStringList> pages;
    for (const PdfObject& o : objects) {
        if (!o.dict.contains("/Type /Pages") && !o.dict.contains("/Type/Pages"))
            continue;
        const qsizetype kids = o.dict.indexOf("/Kids");
        const QByteArray list = o.dict.mid(kids, o.dict.indexOf(']', kids) - kids);
        auto pageRefs = ref.globalMatch(QString::fromLatin1(list));
        while (pageRefs.hasNext()) {
            const PdfObject page = objects.value(pageRefs.next().captured(1).toInt());
            const qsizetype c = page.dict.indexOf("/Contents");
            const int contentId = ref.match(QString::fromLatin1(page.dict.mid(c))).captured(1).toInt();
            const QString content = QString::fromLatin1(objects.value(contentId).stream);

            QStringList runs;
            QString run;
            QString font;
            static const QRegularExpression token(
                QStringLiteral("/(\\w+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj|\\bET\\b"));
            auto tokens = token.globalMatch(content);
            while (tokens.hasNext()) {
                const QRegularExpressionMatch t = tokens.next();
                if (!t.captured(1).isEmpty()) {
                    font = t.captured(1);
                } else if (t.capturedView(0) == u"ET") {
                    if (!run.isEmpty())
                        runs.append(run);
                    run.clear();
                } else {
                    const QString hex = t.captured(2);
                    const QHash<uint, QString>& map = fonts[font];
                    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                        run += map.value(hex.mid(i, 4).toUInt(nullptr, 16), QStringLiteral("?"));
                }
            }
            pages.push_back(runs);
        }
    }
    return pages;
}

} // namespace pdftext
