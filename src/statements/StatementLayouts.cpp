/*
 * Reads the tab-separated line lists of the statement layouts and turns a layout into the two
 * shapes its users need. ReadStatementLayouts produces the LayoutLine lists; StatementScript
 * renders such a list as SQL that refills the empty-statement table, and TemplateLinesOf cuts it
 * down to what the workbook template takes. The functions share no state, and line order is kept
 * from the file through to both outputs.
 */
#include "statements/StatementLayouts.h"

#include "platform/core/Cp1250.h"
#include "platform/core/PrivateFile.h"
#include "platform/db/SqlLiteral.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace statements {

std::map<QString, std::vector<LayoutLine>> ReadStatementLayouts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Fajl %1 nije moguce procitati: %2%3")
                .arg(path, core::FileProblem(file), QString::fromUtf8(core::kReadAdvice))
                .toStdString());
    std::map<QString, std::vector<LayoutLine>> layouts;
    // Counts the skipped blank and # lines too, so that an error names the line as an editor shows
    // it.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString text = QString::fromUtf8(file.readLine()).remove(u'\r').remove(u'\n');
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        // Empty fields are kept, so a summary line without an account still has six; a tab inside
        // a label makes seven and throws.
        const QStringList f = text.split(u'\t');
        auto bad = [&](const QString& why) {
            return std::runtime_error(QStringLiteral("%1, red %2: %3").arg(path).arg(number).arg(why).toStdString());
        };
        if (f.size() != 6)
            throw bad(u"ocekuje se 6 polja"_s);
        // The order is checked per layout: after 5001 the next line of the same key must be 5002.
        // The first line of a key may carry any code, and lines of different layouts may
        // alternate.
        std::vector<LayoutLine>& lines = layouts[f[0]];
        if (!lines.empty() && f[1].toInt() != lines.back().code.toInt() + 1)
            throw bad(u"oznaka nije sledeca po redu"_s);
        lines.push_back({f[1], f[2], f[3], f[4], f[5]});
    }
    return layouts;
}

QByteArray StatementScript(const std::vector<LayoutLine>& lines)
{
    // Each tuple holds 20 values matched by position to the column list below, so a column added
    // there needs its value here; the seven zeros are kolona4 to kolona10.
    QStringList rows;
    for (const LayoutLine& l : lines)
        rows << u"("_s + db::sql::text(l.code) + u", "_s + db::sql::text(l.account) + u", NULL, "_s
                    + (l.kind.isEmpty() ? u"NULL"_s : db::sql::text(l.kind))
                    + u", 0, 0, 0, 0, 0, 0, 0, "_s + db::sql::text(l.label)
                    + u", NULL, 0, NULL, 0, 0, 0, NULL, NULL)"_s;
    const QString text =
        u"DELETE FROM `obrazac5stavkeprazan`;\r\n"
        u"INSERT INTO `obrazac5stavkeprazan` (`OznakaOP`, `Konto`, `Naziv2`, `tekst`, `kolona4`, `kolona5`, "
        u"`kolona6`, `kolona7`, `kolona8`, `kolona9`, `kolona10`, `Naziv`, `RecGla`, `kons`, `razlog`, `kor`, "
        u"`god`, `razlika`, `record`, `razlogTrezor`) VALUES\r\n"_s
        + rows.join(u",\r\n"_s) + u";\r\n"_s;
    // The import skips the first three bytes of a statement script.
    return QByteArray("\xEF\xBB\xBF") + core::toCp1250(text);
}

std::vector<TemplateLine> TemplateLinesOf(const std::vector<LayoutLine>& lines)
{
    std::vector<TemplateLine> out;
    out.reserve(lines.size());
    for (const LayoutLine& l : lines)
        out.push_back({l.code, l.account, l.label, l.sum});
    return out;
}

} // namespace statements
