/*
 * Writes an empty statement workbook whose totals are live formulas, so that amounts filled in
 * later add up by themselves. WriteStatementTemplate first maps each line code to its sheet row,
 * then goes through the lines once more and picks the formulas: signed terms for a summary line,
 * synthetic accounts for a group, category or class, and the sum of the sources in column 5 for
 * every line. Rows and columns are counted from 0 throughout, so the form's column 4 has index 3.
 */
#include "statements/StatementTemplate.h"

#include "platform/office/CellAddress.h"
#include "platform/office/XlsxWriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// Sheet columns of the form's columns 4 to 11 (fields 3 to 10).
constexpr int kPlanned = 3;
constexpr int kTotal = 4;
constexpr int kFirstSource = 5;
constexpr int kLastSource = 10;
// Lies inside the range of source columns: it gets formulas like its neighbours, but the total has
// to step over it.
constexpr int kSocialInsurance = 8;

QString cell(int row, int column)
{
    return office::cellAddress(row, column);
}

/// How many trailing zeros make a line a total of the lines below it: 3 a
/// group, 4 a category, 5 a class; 0 for a synthetic account.
int totalLevel(const QString& account)
{
    if (account.size() != 6 || !account.endsWith(u"000"_s))
        return 0;
    int zeros = 0;
    for (qsizetype i = account.size() - 1; i >= 0 && account[i] == u'0'; --i)
        ++zeros;
    return zeros;
}

// True for 711100, false for 711000 and 711110. Totals add up accounts of this one level, so that
// neither subtotals nor finer accounts are counted twice.
bool isSynthetic(const QString& account)
{
    return account.size() == 6 && account.endsWith(u"00"_s) && !account.endsWith(u"000"_s);
}

} // namespace

void WriteStatementTemplate(const QString& path, const std::vector<TemplateLine>& lines, bool consolidation)
{
    office::XlsxWriter book(path);

    office::XlsxSheet& header = book.addSheet(QString::fromLatin1(kHeaderSheet));
    const char16_t* headerTitles[] = {
        u"Шифра буџетског корисника", u"Назив буџетског корисника", u"Шифра директног корисника",
        u"Назив директног корисника", u"Седиште", u"Матични број", u"Шифра делатности", u"ПИБ",
        u"Број рачуна - партије", u"Период од", u"Период до", u"Број извештајног периода"};
    for (int c = 0; c < 12; ++c)
        header.write(0, c, QString::fromUtf16(headerTitles[c]));
    header.write(1, 11, u" "_s);

    office::XlsxSheet& sheet = book.addSheet(QString::fromLatin1(kLinesSheet));
    const char16_t* titles[] = {u"Oznaka OP", u"Broj konta", u"Opis", u"Iznos planiranih prihoda iz budzeta",
                                u"Ukupno   (od 6 do 10)", u"Republika", u"Autonomna pokrajina", u"Opstina grada",
                                u"OOСО", u"Iz donacija", u"Iz ostalih izvora"};
    for (int c = 0; c < 11; ++c) {
        sheet.write(0, c, QString::fromUtf16(titles[c]));
        sheet.write(1, c, c + 1);
    }
    // The consolidation's columns behind the form's.
    constexpr int kRepublic = 12;
    // Gets a title but no amounts here, so the difference equals the Republic amount until
    // transfers are entered.
    constexpr int kTransfers = 13;
    constexpr int kDifference = 14;
    if (consolidation) {
        sheet.write(0, kRepublic, u"Republika"_s);
        sheet.write(0, kTransfers, u"Transferi"_s);
        sheet.write(0, kDifference, u"Razlike"_s);
        sheet.write(0, kDifference + 1, u"Razlog"_s);
    }

    // Filled before any formula is written, because a summary line may refer to lines further
    // down.
    QHash<QString, int> rowOfCode;
    for (size_t i = 0; i < lines.size(); ++i)
        rowOfCode.insert(lines[i].code, kFirstLineRow + static_cast<int>(i));

    // One term of a sum: an optional sign, then a line code.
    static const QRegularExpression term(u"([+-]?)\\s*(\\d+)"_s);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TemplateLine& line = lines[i];
        const int row = kFirstLineRow + static_cast<int>(i);
        sheet.write(row, 0, line.code.toInt());
        if (!line.account.isEmpty())
            sheet.write(row, 1, QString(QChar(0x00A0)) + line.account);
        sheet.write(row, 2, line.label);

        if (!line.sum.isEmpty()) {
            // A summary line: every amount column from its lines.
            for (int c = kPlanned; c <= kLastSource; ++c) {
                if (c == kTotal)
                    continue;
                // With codes running from 5001, "5002+5099-5164" becomes "=D4+D101-D166" in column
                // 4. A code the layout lacks is passed over, and a sum with no known code becomes
                // "=0".
                QString formula;
                for (auto m = term.globalMatch(line.sum); m.hasNext();) {
                    const auto t = m.next();
                    const auto found = rowOfCode.constFind(t.captured(2));
                    if (found == rowOfCode.constEnd())
                        continue;
                    formula += (t.captured(1) == u"-"_s ? u"-"_s : u"+"_s) + cell(*found, c);
                }
                // Each term was given a sign, so the plus of the first one is dropped; a leading
                // minus has to stay.
                if (formula.startsWith(u'+'))
                    formula.remove(0, 1);
                sheet.writeFormula(row, c, u"="_s + (formula.isEmpty() ? u"0"_s : formula));
            }
        } else if (const int level = totalLevel(line.account); level > 0) {
            // A group, category or class: its synthetic-account lines.
            const QString prefix = line.account.left(6 - level);
            // For 711000 the prefix is "711" and 711100 and 711200 are taken; for 700000 it is
            // "7", which takes the synthetic accounts of the whole class but not its group lines.
            QList<int> rows;
            for (size_t j = 0; j < lines.size(); ++j)
                if (isSynthetic(lines[j].account) && lines[j].account.startsWith(prefix))
                    rows << kFirstLineRow + static_cast<int>(j);
            // Starts at the first source and not at column 4, which stays free for the planned
            // amount.
            for (int c = kFirstSource; c <= kLastSource; ++c) {
                QStringList cells;
                for (int r : rows)
                    cells << cell(r, c);
                sheet.writeFormula(row, c, u"="_s + (cells.isEmpty() ? u"0"_s : cells.join(u'+')));
            }
        }
        // On the first line this gives "=F3+G3+H3+J3+K3", passing over I, the social-insurance
        // column.
        QStringList sources;
        for (int c = kFirstSource; c <= kLastSource; ++c)
            if (c != kSocialInsurance)
                sources << cell(row, c);
        sheet.writeFormula(row, kTotal, u"="_s + sources.join(u'+'));
        if (consolidation) {
            sheet.writeFormula(row, kRepublic, u"="_s + cell(row, kFirstSource));
            sheet.writeFormula(row, kDifference, u"="_s + cell(row, kRepublic) + u'-' + cell(row, kTransfers));
        }
    }

    office::XlsxSheet& print = book.addSheet(QString::fromLatin1(kPrintSheet));
    print.write(0, 0, u"IZVEŠTAJ O IZVRŠENJU BUDŽETA"_s);
    print.write(1, 0, u"Obrazac 5"_s);
    book.save();
}

} // namespace statements
