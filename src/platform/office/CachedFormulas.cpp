/*
 * Computes the plain sum formulas of a worksheet's XML and stores their results as the cells'
 * values. The XML is read twice: the first pass collects numbers, texts and formulas by position,
 * because a formula may refer to cells further down, and the second copies the part and swaps the
 * results in. Between the two, the evaluator works out a formula by descending into the cells it
 * refers to and remembers the outcome. Both passes have to count rows and columns alike, or a
 * result would land in the wrong cell. An empty optional means "cannot be computed" and leaves the
 * cell as it was.
 */
#include "platform/office/CachedFormulas.h"

#include "platform/office/CellAddress.h"
#include "platform/office/OfficeError.h"
#include "platform/office/XmlCopier.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace office::detail {

namespace {

using Pos = std::pair<int, int>; // row, column

/// What a sheet's cells hold, as far as a sum needs it.
struct SheetCells {
    // Plain numeric cells. The number last saved with a formula is kept out, so a stale result
    // cannot enter a sum.
    std::map<Pos, double> numbers;
    std::set<Pos> texts;              ///< texts, booleans, errors: no number
    // The text is empty for a shared formula; expression() refuses an empty text, so such a cell
    // keeps its value.
    std::map<Pos, QString> formulas;  ///< the formula of each formula cell
};

QString attributeOf(const QXmlStreamReader& r, const char* name)
{
    return r.attributes().value(QLatin1String(name)).toString();
}

bool isLocal(const QXmlStreamReader& r, const char* local)
{
    return r.name() == QLatin1String(local);
}

SheetCells readCells(const QByteArray& xml)
{
    SheetCells cells;
    QXmlStreamReader r(xml);
    // One before the first, so that a row or cell without a reference of its own starts at 0.
    int row = -1, col = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (isLocal(r, "row")) {
            const QString at = attributeOf(r, "r");
            // The attribute counts from 1, the positions here from 0: "7" becomes 6. A row without
            // it follows the one before.
            row = at.isEmpty() ? row + 1 : at.toInt() - 1;
            col = -1;
            continue;
        }
        if (!isLocal(r, "c"))
            continue;
        const QString ref = attributeOf(r, "r");
        // The reference gives the column; the row is the one of the enclosing row element.
        col = ref.isEmpty() ? col + 1 : parseCellAddress(ref).column;
        const Pos at{row, col};
        const QString type = attributeOf(r, "t");
        QString formula, value;
        bool hasFormula = false, hasValue = false, inline_ = false;
        // Reads up to the cell's end tag, so the outer loop does not meet the cell's inner
        // elements.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && isLocal(r, "c"))
                break;
            if (!r.isStartElement())
                continue;
            // The cell that does carry the text of a shared formula is left empty too, so the
            // whole group is treated alike.
            if (isLocal(r, "f")) {
                hasFormula = true;
                // A shared formula's other cells hold no text of their own.
                formula = attributeOf(r, "t") == QLatin1String("shared") ? QString() : r.readElementText();
            } else if (isLocal(r, "v")) {
                hasValue = true;
                value = r.readElementText();
            } else if (isLocal(r, "is")) {
                inline_ = true;
            }
        }
        if (hasFormula)
            cells.formulas[at] = formula;
        // Other types put something else in the value: for "s" it is an index into the shared
        // strings, which must not be added up as a number.
        const bool number = type.isEmpty() || type == QLatin1String("n");
        // A formula cell whose last result was a text lands here as well as among the formulas,
        // which is why the evaluator looks at the formulas first.
        if (inline_ || (hasValue && !number))
            cells.texts.insert(at);
        else if (hasValue && !hasFormula) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (ok)
                cells.numbers[at] = v;
            else
                cells.texts.insert(at);
        }
    }
    // atEnd() is also true after an error, so both loops simply stop there and the error is found
    // here.
    if (r.hasError())
        throw OfficeError(OfficeError::Kind::Malformed, QStringLiteral("Neispravan list radne sveske"), {});
    return cells;
}

/// Computes the formulas of one sheet, each once.
class Evaluator {
public:
    explicit Evaluator(const SheetCells& cells) : cells_(cells) {}

    /// The value of a formula cell; none when it cannot be computed here.
    std::optional<double> formula(const Pos& at)
    {
        // An entry may be an empty optional: a formula that failed once is not tried again.
        if (const auto done = values_.find(at); done != values_.end())
            return done->second;
        // The insertion fails when this cell is already being computed further up the call chain.
        // With A1 "=B1+1" and B1 "=A1", A1 asks B1, B1 asks A1 again, and the empty result travels
        // back through both.
        if (!busy_.insert(at).second)
            return std::nullopt; // depends on itself
        // at() needs the position to be a formula cell; callers check that or take it from the
        // formulas themselves.
        const std::optional<double> v = expression(cells_.formulas.at(at));
        busy_.erase(at);
        values_[at] = v;
        return v;
    }

private:
    /// A cell as a term of + and -: a text stops the sum.
    std::optional<double> cell(const Pos& at)
    {
        if (cells_.formulas.count(at))
            return formula(at);
        if (cells_.texts.count(at))
            return std::nullopt;
        const auto n = cells_.numbers.find(at);
        // An empty cell is 0 as a term, as in a spreadsheet.
        return n == cells_.numbers.end() ? 0.0 : n->second;
    }

    /// A cell inside SUM: texts and empty cells count as nothing.
    std::optional<double> summed(const Pos& at)
    {
        // A formula that cannot be computed stops the sum, whereas a text cell is not looked up at
        // all and falls through to 0.
        if (cells_.formulas.count(at))
            return formula(at);
        const auto n = cells_.numbers.find(at);
        return n == cells_.numbers.end() ? 0.0 : n->second;
    }

    // Expects capitals, which expression() provides. A function name or a reference to another
    // sheet does not fit the pattern and gives no position.
    static std::optional<Pos> reference(const QString& text)
    {
        static const QRegularExpression ref(QStringLiteral("^\\$?[A-Z]{1,3}\\$?[0-9]{1,7}$"));
        if (!ref.match(text).hasMatch())
            return std::nullopt;
        const CellPos p = parseCellAddress(text);
        return Pos{p.row, p.column};
    }

    /// A term outside SUM: a number or a cell.
    std::optional<double> term(const QString& text)
    {
        bool number = false;
        const double v = text.toDouble(&number);
        if (number)
            return v;
        if (const std::optional<Pos> at = reference(text))
            return cell(*at);
        return std::nullopt;
    }

    /// A term inside SUM: a number, a cell or a range.
    std::optional<double> sumTerm(const QString& text)
    {
        bool number = false;
        const double v = text.toDouble(&number);
        if (number)
            return v;
        // One part is a single cell and two are a range; more than two end as not computable.
        const QStringList ends = text.split(QLatin1Char(':'));
        if (ends.size() == 1) {
            const std::optional<Pos> at = reference(text);
            return at ? summed(*at) : std::nullopt;
        }
        const std::optional<Pos> a = ends.size() == 2 ? reference(ends[0]) : std::nullopt;
        const std::optional<Pos> b = ends.size() == 2 ? reference(ends[1]) : std::nullopt;
        if (!a || !b)
            return std::nullopt;
        double sum = 0;
        // The corners may come in either order: "B9:B2" adds the same cells as "B2:B9".
        for (int row = std::min(a->first, b->first); row <= std::max(a->first, b->first); ++row)
            for (int col = std::min(a->second, b->second); col <= std::max(a->second, b->second); ++col) {
                // One cell that cannot be computed refuses the whole range, since a partial sum
                // would look like a real result.
                const std::optional<double> one = summed({row, col});
                if (!one)
                    return std::nullopt;
                sum += *one;
            }
        return sum;
    }

    /// Terms joined by + and -, each term a number, a cell or SUM(...).
    std::optional<double> expression(QString text)
    {
        text.remove(QLatin1Char(' '));
        if (text.startsWith(QLatin1Char('=')))
            text.remove(0, 1);
        if (text.isEmpty())
            return std::nullopt;
        // Group 1 is the sign, group 2 the term, group 3 the inside of SUM. Brackets are not
        // allowed inside, so "SUM(ROUND(A1))" matches just as the word "SUM", which term() then
        // refuses.
        static const QRegularExpression piece(
            QStringLiteral("([+-]?)(SUM\\(([^()]*)\\)|[$A-Z0-9.:]+)"), QRegularExpression::CaseInsensitiveOption);
        double total = 0;
        qsizetype at = 0;
        bool first = true;
        while (at < text.size()) {
            // Anchored at the current place: an ordinary search would skip over a "*" or "/" and
            // go on with the next cell.
            const QRegularExpressionMatch m = piece.match(text, at, QRegularExpression::NormalMatch,
                                                         QRegularExpression::AnchorAtOffsetMatchOption);
            // After the first term a sign is required. "B1-SUM(B2:B3)" with 10, 2 and 3 reads B1
            // as 10, then "-SUM(B2:B3)" as 5 taken off, which leaves 5.
            if (!m.hasMatch() || m.capturedLength() == 0 || (!first && m.captured(1).isEmpty()))
                return std::nullopt;
            std::optional<double> v;
            // The second test catches "SUM()", whose inner group is empty; its sum is 0.
            if (!m.captured(3).isNull() || m.captured(2).startsWith(QLatin1String("SUM("), Qt::CaseInsensitive)) {
                double sum = 0;
                for (const QString& part : m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const std::optional<double> s = sumTerm(part.toUpper());
                    if (!s)
                        return std::nullopt;
                    sum += *s;
                }
                v = sum;
            } else {
                v = term(m.captured(2).toUpper());
            }
            if (!v)
                return std::nullopt;
            total += m.captured(1) == QLatin1String("-") ? -*v : *v;
            at += m.capturedLength();
            first = false;
        }
        return total;
    }

    // Held by reference, so the cells must outlive the evaluator.
    const SheetCells& cells_;
    std::map<Pos, std::optional<double>> values_;
    // The formulas on the current call chain, used to notice a cycle.
    std::set<Pos> busy_;
};

// The shortest digits that read back as the same double: 0.1 is written "0.1", not padded to 17
// digits.
QString cachedValueText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QByteArray withCachedFormulaValues(const QByteArray& sheetXml)
{
    const SheetCells cells = readCells(sheetXml);
    // With no formula, or none that can be computed, the input bytes go back without passing
    // through the XML writer.
    if (cells.formulas.empty())
        return sheetXml;
    Evaluator evaluate(cells);
    std::map<Pos, double> computed;
    for (const auto& [at, formula] : cells.formulas)
        if (const std::optional<double> v = evaluate.formula(at))
            computed[at] = *v;
    if (computed.empty())
        return sheetXml;

    // Copy the part, giving each computed cell its number in place of the
    // value it had.
    XmlCopier x(sheetXml);
    int row = -1, col = -1;
    // Points into computed, which is not changed any more; null while a cell is copied as it
    // stands.
    const double* pending = nullptr; // the value of the cell being copied
    QString prefix;                  // of the sheet's elements ("" or "x:")
    while (!x.r.atEnd()) {
        x.r.readNext();
        if (x.r.isStartElement()) {
            if (x.is(QLatin1String("row"))) {
                const QString at = attributeOf(x.r, "r");
                row = at.isEmpty() ? row + 1 : at.toInt() - 1;
                col = -1;
            } else if (x.is(QLatin1String("c"))) {
                const QString q = x.r.qualifiedName().toString();
                // "x:c" without its last letter gives "x:", and "c" gives "". The value element
                // needs this prefix to stay in the sheet's namespace.
                prefix = q.left(q.size() - 1);
                const QString ref = attributeOf(x.r, "r");
                col = ref.isEmpty() ? col + 1 : parseCellAddress(ref).column;
                const auto found = computed.find({row, col});
                pending = found == computed.end() ? nullptr : &found->second;
                if (pending) {
                    // A number now, whatever kind of value it had.
                    QXmlStreamAttributes kept;
                    for (const auto& a : x.r.attributes())
                        if (a.qualifiedName() != QLatin1String("t"))
                            kept.append(a);
                    x.startElement(q, kept);
                    // The start tag is already written; going on to copy() would write it twice.
                    continue;
                }
            } else if (pending && x.is(QLatin1String("v"))) {
                // Drops the old value with its end tag; the new one is written when the cell
                // closes.
                x.r.skipCurrentElement();
                continue;
            }
        } else if (x.r.isEndElement() && pending && x.is(QLatin1String("c"))) {
            // Written just before the end tag, so it follows the formula, and a cell saved without
            // a value gets one too.
            x.w.writeTextElement(prefix + QStringLiteral("v"), cachedValueText(*pending));
            pending = nullptr;
        }
        x.copy();
    }
    return x.r.hasError() ? sheetXml : x.out;
}

} // namespace office::detail
