/*
 * Writes a laid-out document as RTF with one section per page and one positioned frame per text.
 * toRtf() first collects the font families, since frames refer to them by index, then walks the
 * pages and converts millimetres with twips() and text with escaped(). writeRtf() adds the check
 * for pages and the saving.
 */
#include "platform/report/RtfExport.h"

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportExport.h"

#include <QStringList>

#include <cmath>

namespace report {

namespace {

// A twip is 1/1440 inch, so a paper width of 210 mm becomes 11906.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

int twips(double mm)
{
    return static_cast<int>(std::lround(mm * kTwipsPerMm));
}

/// Text as RTF: the three special characters escaped, line breaks as \line,
/// everything beyond ASCII as a signed 16-bit Unicode escape with "?" for
/// readers that do not know it (\uc1).
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\n') {
            // The trailing space ends the control word; without it a following letter would be
            // read as part of the word.
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\r') {
            // Dropped so that a CR LF pair gives one line break, not two.
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            continue;
        } else {
            out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(u))) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray toRtf(const PageDocument& document)
{
    // The font table: every family the texts use, in order of first use.
    QStringList fonts;
    for (int i = 0; i < document.pageCount(); ++i)
        for (const PagePrimitive* p : document.page(i).texts())
            if (!fonts.contains(p->font.family))
                fonts.append(p->font.family);
    // \deff0 names font 0, so the table needs an entry even when the document has no texts.
    if (fonts.isEmpty())
        fonts.append(FontSpec().family);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int f = 0; f < fonts.size(); ++f)
        out += "{\\f" + QByteArray::number(f) + "\\fnil " + escaped(fonts[f]) + ";}";
    out += "}\n";
    if (!document.title.isEmpty())
        out += "{\\info{\\title " + escaped(document.title) + "}}\n";

    for (int i = 0; i < document.pageCount(); ++i) {
        const PageSetup& setup = document.setup(i);
        const QSizeF size = setup.pageSize();
        if (i > 0)
            out += "\\sect";
        // \sectd resets the section, so size and orientation do not carry over from the page
        // before.
        out += "\\sectd\\pgwsxn" + QByteArray::number(twips(size.width())) + "\\pghsxn"
            + QByteArray::number(twips(size.height()));
        if (setup.orientation == PageSetup::Orientation::Landscape)
            out += "\\lndscpsxn";
        out += "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";

        for (const PagePrimitive* p : document.page(i).texts()) {
            // Each text sits in a group of its own, so its settings end at the closing brace. The
            // minus after \absh asks for an exact height, and the minimum of 1 avoids 0, which
            // would mean automatic.
            out += "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(p->rect.left())) + "\\posy"
                + QByteArray::number(twips(p->rect.top())) + "\\absw"
                + QByteArray::number(std::max(1, twips(p->rect.width()))) + "\\absh-"
                + QByteArray::number(std::max(1, twips(p->rect.height())));
            if (!p->wordWrap)
                out += "\\nowwrap";
            if (p->frame) {
                const QByteArray w = QByteArray::number(std::max(1, twips(p->penWidth)));
                for (const char* side : {"t", "b", "l", "r"})
                    out += QByteArray("\\brdr") + side + "\\brdrs\\brdrw" + w;
            }
            // Centring is tested first and wins if both bits are set; with neither, the text is
            // set left.
            if (p->alignment & 0x0004) // Qt::AlignHCenter
                out += "\\qc";
            else if (p->alignment & 0x0002) // Qt::AlignRight
                out += "\\qr";
            else
                out += "\\ql";
            // \fs counts half points: 10.5 pt is written as 21.
            out += "\\f" + QByteArray::number(fonts.indexOf(p->font.family)) + "\\fs"
                + QByteArray::number(static_cast<int>(std::lround(p->font.pointSize * 2)));
            if (p->font.bold)
                out += "\\b";
            if (p->font.italic)
                out += "\\i";
            if (p->font.underline)
                out += "\\ul";
            // The space closes the last control word and is not part of the text.
            out += ' ' + escaped(p->text) + "\\par}\n";
        }
    }
    out += "}\n";
    return out;
}

void writeRtf(const PageDocument& document, const QString& path)
{
    if (document.pageCount() == 0)
        throw ReportError(kNoPages);
    writeFileBytes(toRtf(document), path);
}

} // namespace report
