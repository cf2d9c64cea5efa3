// The RTF export filter: a small report written as RTF is a well-formed
// group structure whose paragraphs hold the printed texts in reading order,
// with letters beyond ASCII and RTF's own special characters intact.

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/report/RtfExport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;
using namespace Qt::StringLiterals;

namespace {

/// What a minimal RTF reader sees: the group structure and the text of each
/// paragraph of the body (destinations such as the font table skipped).
struct RtfReading {
    bool wellFormed = true;
    QString error;
    QStringList paragraphs;
    QStringList controlWords;
};

RtfReading readRtf(const QByteArray& rtf)
{
    RtfReading r;
    if (!rtf.startsWith("{\\rtf1")) {
        r.wellFormed = false;
        r.error = u"does not start with {\\rtf1"_s;
        return r;
    }
    int depth = 0;
    int skipBelow = -1; // depth of a destination group being skipped
    bool closedTop = false;
    QString text;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (closedTop && c != '\n' && c != '\r') {
            r.wellFormed = false;
            r.error = u"text after the outermost group"_s;
            return r;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            r.wellFormed = false;
            r.error = u"byte beyond 7 bits"_s;
            return r;
        }
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (skipBelow == depth)
                skipBelow = -1;
            if (--depth < 0) {
                r.wellFormed = false;
                r.error = u"unbalanced }"_s;
                return r;
            }
            if (depth == 0)
                closedTop = true;
            continue;
        }
        if (c == '\n' || c == '\r')
            continue;
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (n == '\\' || n == '{' || n == '}') {
                if (skipBelow < 0)
                    text += QLatin1Char(n);
                ++i;
                continue;
            }
            if (n == '*') { // an ignorable destination
                skipBelow = depth;
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
                ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                    ++k;
            }
            const QByteArray param = rtf.mid(j, k - j);
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            r.controlWords.append(QString::fromLatin1(word));
            if (word == "fonttbl" || word == "info")
                skipBelow = depth;
            if (skipBelow >= 0)
                continue;
            if (word == "u") {
                text += QChar(static_cast<char16_t>(static_cast<int16_t>(param.toInt())));
                ++i; // the fallback character (\uc1)
            } else if (word == "pard") {
                text.clear();
            } else if (word == "par") {
                r.paragraphs.append(text);
                text.clear();
            } else if (word == "line") {
                text += u'\n';
            }
            continue;
        }
        if (skipBelow < 0)
            text += QLatin1Char(c);
    }
    if (depth != 0 || !closedTop) {
        r.wellFormed = false;
        r.error = u"groups left open"_s;
    }
    return r;
}

} // namespace

TEST(ReportRtf, SmallReportKeepsItsTextsInOrderInWellFormedGroups)
{
    MemoryDataSource rows({u"Sifra"_s, u"Naziv"_s, u"Iznos"_s});
    const QStringList names = {u"Čačak {centar}"_s, u"Niš \\ jug"_s, u"Đurđevo"_s, u"Žabalj"_s};
    for (int i = 0; i < names.size(); ++i)
        rows.addRow({QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), names[i], 1000.5 * (i + 1)});

    ReportDefinition def;
    def.title = u"Popis opština"_s;
    def.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    def.source = &rows;
    def.titleBand.height = 10;
    def.titleBand.addLabel({0, 0, 150, 8}, u"Popis op{tina"_s).inCode(SevenBitCode::Latin).bold();
    def.pageHeader.height = 6;
    def.pageHeader.addLabel({0, 0, 20, 5}, u"Šifra:"_s).boxed();
    def.pageHeader.addLabel({25, 0, 80, 5}, u"Naziv:"_s);
    def.detail.height = 70; // two rows a page: the document has two pages
    def.detail.addField({0, 0, 20, 5}, u"Sifra"_s);
    def.detail.addField({25, 0, 80, 5}, u"Naziv"_s);
    def.detail.addField({110, 0, 40, 5}, u"Iznos"_s, u"#,##0.00"_s).align(Qt::AlignRight | Qt::AlignVCenter);
    const PageDocument doc = ReportLayoutEngine().run(def);
    ASSERT_EQ(doc.pageCount(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"opstine.rtf"_s);
    writeRtf(doc, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    const RtfReading r = readRtf(rtf);
    ASSERT_TRUE(r.wellFormed) << r.error.toStdString();

    // Every text of every page, in reading order, one paragraph each.
    QStringList expected;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const PagePrimitive* p : doc.page(i).texts())
            expected.append(p->text);
    EXPECT_EQ(r.paragraphs, expected);
    const QStringList wanted = {u"Šifra:"_s, u"Naziv:"_s, u"Popis opština"_s, u"001"_s, u"Čačak {centar}"_s,
                                u"1.000,50"_s, u"002"_s, u"Niš \\ jug"_s, u"2.001,00"_s};
    ASSERT_GE(r.paragraphs.size(), wanted.size());
    EXPECT_EQ(r.paragraphs.mid(0, wanted.size()), wanted);
    EXPECT_TRUE(r.paragraphs.contains(u"Žabalj"_s));

    // One section a page, each landscape A4; the boxed caption has borders.
    EXPECT_EQ(r.controlWords.count(u"sectd"_s), 2);
    EXPECT_EQ(r.controlWords.count(u"lndscpsxn"_s), 2);
    EXPECT_TRUE(rtf.contains("\\pgwsxn16838\\pghsxn11906")) << rtf.left(400).toStdString();
    EXPECT_EQ(r.controlWords.count(u"brdrt"_s), 2); // the caption on both pages
    EXPECT_TRUE(r.controlWords.contains(u"qr"_s));

    // A document without pages and an unwritable path are errors and leave no file.
    EXPECT_THROW(writeRtf(PageDocument(), dir.filePath(u"prazno.rtf"_s)), ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"prazno.rtf"_s)));
    EXPECT_THROW(writeRtf(doc, dir.filePath(u"nema/opstine.rtf"_s)), ReportError);
}

TEST(ReportRtf, ReaderOfTheTestRefusesBrokenGroups)
{
    // The reader above must catch what it is meant to catch.
    const struct {
        QByteArray rtf;
        bool ok;
    } cases[] = {
        {"{\\rtf1{\\pard a\\par}}", true},
        {"{\\rtf1{\\pard a\\par}", false},
        {"{\\rtf1\\pard a\\par}}", false},
        {"{\\rtf1}x", false},
        {"{\\rtf1 \xc4}", false},
        {"{\\rtf0}", false},
    };
    for (const auto& c : cases) {
        const bool ok = c.rtf.startsWith("{\\rtf1") && readRtf(c.rtf).wellFormed;
        EXPECT_EQ(ok, c.ok) << c.rtf.toStdString();
    }
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
