/*
 * Sorts the rows of a request sheet into dates and the requests that belong to them.
 * ReadRequestWorkbook walks the rows once: a date row opens a new group and a request row joins
 * the group opened last, so the order of the rows carries meaning. The first value that does not
 * fit ends the walk, and the groups read so far are not returned. Each request keeps the column
 * its amount came from, because source() derives its answer from that.
 */
#include "statements/RequestWorkbook.h"

#include "ledger/ImportAmount.h"

#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// Zero-based cell positions; the explicit values step over the letters that are not read.
enum Column { A = 0, B, C, D, E, F, J = 9, M = 12, N, P = 15, Q, S = 18, U = 20, W = 22 };
constexpr int kFirstSheetRow = 5;
const QString kStop = u"\r\nOperacija otkazana."_s;

QString text(const QVariantList& row, int column) { return office::cellText(row.value(column)).trimmed(); }

/// A date cell: a date, or "d/m/yyyy" with or without leading zeros.
QDate readSheetDate(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate();
    if (cell.typeId() == QMetaType::QDateTime)
        return cell.toDateTime().date();
    const QString t = office::cellText(cell).trimmed();
    const QStringList parts = t.split(u'/');
    // Without exactly two slashes the text gets one more chance as "05.03.2024"; anything else
    // becomes an invalid date, which the caller refuses.
    if (parts.size() != 3)
        return QDate::fromString(t, u"dd.MM.yyyy"_s);
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    const int year = parts[2].toInt(&okYear);
    // The length check keeps "5/3/24" from being read as the year 24. "5/3/2024" is 5 March, and
    // an impossible day such as 31/2/2024 comes out of QDate as invalid.
    if (!okDay || !okMonth || !okYear || parts[2].size() != 4)
        return {};
    return QDate(year, month, day);
}

// Judges only the shape: B is the one filled cell from A to F. Whether B holds a date is checked
// later, so a stray note alone in B refuses the sheet unless it starts with "?". Column C must be
// empty here and filled in a request row, so no row is both.
bool isDateRow(const QVariantList& row)
{
    const QString b = text(row, B);
    return text(row, A).isEmpty() && !b.isEmpty() && !b.startsWith(u'?') && text(row, C).isEmpty()
        && text(row, D).isEmpty() && text(row, E).isEmpty() && text(row, F).isEmpty();
}

// A row that lacks one of these seven cells is passed over without a refusal. The amount columns
// are not asked for here.
bool isRequestRow(const QVariantList& row)
{
    for (int c : {C, E, F, J, M, N, P})
        if (text(row, c).isEmpty())
            return false;
    return true;
}

} // namespace

QString WorkbookRequest::source() const
{
    // In the order of the amounts table in ReadRequestWorkbook; sourceColumn must stay within 0 to
    // 3, as it is not checked here.
    static const char16_t* const sources[] = {u"01", u"04", u"05", u"13"};
    return QString::fromUtf16(sources[sourceColumn]);
}

bool RequestWorkbookHasRows(const office::SheetTable& sheet)
{
    return !sheet.rows.isEmpty();
}

std::optional<std::vector<WorkbookDate>> ReadRequestWorkbook(const office::SheetTable& sheet, const QString& onlyMark,
                                                             bool withW, QString* error)
{
    std::vector<WorkbookDate> dates;
    QString refusal;
    const auto refuse = [&](int sheetRow, const QString& what) -> std::optional<std::vector<WorkbookDate>> {
        if (error)
            *error = u"U redu %1 %2"_s.arg(sheetRow).arg(what) + kStop;
        return std::nullopt;
    };
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        const QVariantList& row = sheet.rows[i];
        const int sheetRow = kFirstSheetRow + static_cast<int>(i);
        if (isDateRow(row)) {
            WorkbookDate d;
            d.sheetRow = sheetRow;
            d.date = readSheetDate(row.value(B));
            if (!d.date.isValid())
                return refuse(sheetRow, u"kolona B: datum \"%1\" nije ispravan (dan/mesec/godina)."_s.arg(text(row, B)));
            dates.push_back(std::move(d));
            continue;
        }
        if (!isRequestRow(row))
            continue;
        WorkbookRequest r;
        r.sheetRow = sheetRow;
        r.mark = text(row, E);
        if (!onlyMark.isEmpty() && r.mark != onlyMark)
            continue;
        // The request is added to dates.back() at the end of the loop, which needs at least one
        // date.
        if (dates.empty())
            return refuse(sheetRow, u"zahtev je pre prvog reda sa datumom."_s);
        const QString c = text(row, C);
        // "PL-123" gives "123"; a text without a dash gives an empty number, which the pattern
        // below refuses.
        const qsizetype dash = c.indexOf(u'-');
        r.number = dash < 0 ? QString() : c.mid(dash + 1).trimmed();
        // The request import writes this number into its SQL unquoted as well, so nothing but
        // digits may pass; nine of them also fit a 32-bit integer.
        static const QRegularExpression digits(u"^[0-9]{1,9}$"_s);
        if (!digits.match(r.number).hasMatch())
            return refuse(sheetRow, u"kolona C: broj zahteva \"%1\" nije ispravan."_s.arg(c));
        try {
            r.name = office::storedCellText(row, F, sheetRow, u"Naziv"_s).remove(u'"');
            r.fk = office::storedCellText(row, M, sheetRow, u"Funkcionalna klasifikacija"_s);
            r.ek = office::storedCellText(row, N, sheetRow, u"Ekonomska klasifikacija"_s);
        } catch (const office::OfficeError& e) {
            if (error)
                *error = QString::fromUtf8(e.what()) + kStop;
            return std::nullopt;
        }
        const QString account = text(row, J).remove(u'-').remove(u' ');
        static const QRegularExpression eighteen(u"^[0-9]{18}$"_s);
        if (!eighteen.match(account).hasMatch())
            return refuse(sheetRow, u"kolona J: račun \"%1\" nije ispravan (18 cifara)."_s.arg(text(row, J)));
        // Hyphens and spaces typed in the cell are gone by now, so each spelling ends in one form:
        // "123456789012345678" becomes "123-4567890123456-78".
        r.account = account.left(3) + u'-' + account.mid(3, 13) + u'-' + account.right(2);
        bool ok = false;
        const QVariant itemCell = row.value(P);
        const double itemNumber = office::isNumberCell(itemCell) ? itemCell.toDouble() : text(row, P).toDouble(&ok);
        if (office::isNumberCell(itemCell))
            ok = std::isfinite(itemNumber);
        // 12.0 passes and 12.5 is refused. The range is tested before the cast, which would be
        // undefined for a value too large for the integer.
        if (!ok || itemNumber != std::floor(itemNumber) || std::abs(itemNumber) > 2147483647.0)
            return refuse(sheetRow, u"kolona P: stavka \"%1\" nije ceo broj."_s.arg(text(row, P)));
        r.item = static_cast<qint64>(itemNumber);
        const std::pair<int, const char16_t*> amounts[] = {{Q, u"Q"}, {S, u"S"}, {U, u"U"}, {W, u"W"}};
        const int count = withW ? 4 : 3;
        bool chosen = false;
        for (int k = 0; k < count; ++k) {
            const std::optional<core::Money> a = ledger::ReadCellAmount(row.value(amounts[k].first));
            if (!a)
                return refuse(sheetRow, u"kolona %1: iznos \"%2\" nije ispravan broj."_s.arg(
                                            QString::fromUtf16(amounts[k].second), text(row, amounts[k].first)));
            // The loop goes on after the choice so that the remaining columns are still checked.
            // With Q 0, S 150 and U 20 the amount is 150 from column 1, source "04". When all are
            // zero, sourceColumn stays 0 and the source is "01".
            if (!chosen && !a->isZero()) {
                r.amount = *a;
                r.sourceColumn = k;
                chosen = true;
            }
        }
        dates.back().requests.push_back(std::move(r));
    }
    return dates;
}

} // namespace statements
