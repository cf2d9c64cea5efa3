/*
 * Turns the XML of open obligations into dated groups of rows in two steps. CollectXmlTexts
 * flattens each group element into a plain list of its texts, and ReadOpeningBalanceXml then tells
 * the fields apart by position alone: the date first, then runs of ten. The caller gets the
 * complete result or nothing, since one bad date or amount drops the groups read before it.
 */
#include "statements/OpeningBalanceXml.h"

#include "ledger/ImportAmount.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

const QString kGroupElement = u"G_DUE_DATE"_s;
constexpr int kRowFields = 10;

} // namespace

std::optional<std::vector<QStringList>> CollectXmlTexts(const QByteArray& xml)
{
    std::vector<QStringList> groups;
    // The groups whose element is open (a group inside a group gives its
    // texts to both).
    std::vector<size_t> open;
    // One flag per open element: an end tag reads from the last flag whether it closes a group.
    std::vector<bool> isGroup;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            const bool group = r.name() == kGroupElement;
            isGroup.push_back(group);
            if (group) {
                // Taken before the list is added, the index names the new list; unlike a pointer
                // it stays valid when groups grows.
                open.push_back(groups.size());
                groups.emplace_back();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!isGroup.empty()) {
                if (isGroup.back())
                    open.pop_back();
                isGroup.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!r.isCDATA() && !r.isWhitespace()) {
                const QString text = r.text().toString().trimmed();
                if (!text.isEmpty())
                    for (size_t g : open)
                        groups[g] << text;
            }
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after a parse error, so a truncated document leaves the loop normally
    // and is told apart only here.
    if (r.hasError())
        return std::nullopt;
    return groups;
}

std::optional<std::vector<OpeningBalanceGroup>> ReadOpeningBalanceXml(const QByteArray& xml, QString* error)
{
    const auto refuse = [error](const QString& text) -> std::optional<std::vector<OpeningBalanceGroup>> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    const std::optional<std::vector<QStringList>> texts = CollectXmlTexts(xml);
    if (!texts || texts->empty())
        return refuse(kInvalidOpeningBalanceFile);
    std::vector<OpeningBalanceGroup> groups;
    for (size_t g = 0; g < texts->size(); ++g) {
        const QStringList& fields = (*texts)[g];
        OpeningBalanceGroup group;
        // A group without texts gives an empty string here and fails the date check, so the row
        // count below starts from at least one field.
        const QString dateText = fields.value(0);
        group.date = QDate::fromString(dateText, u"dd.MM.yyyy"_s);
        if (!group.date.isValid())
            return refuse(u"Grupa %1 (G_DUE_DATE) nema ispravan datum: \"%2\".\r\nOperacija otkazana."_s.arg(g + 1).arg(
                dateText));
        // Integer division keeps complete rows only: 26 texts give (26 - 1) / 10 = 2 rows, with
        // five left over.
        const qsizetype rows = (fields.size() - 1) / kRowFields;
        for (qsizetype i = 0; i < rows; ++i) {
            // Positions count from 1; field 4 of the second row is at 1 + 10 + 4 - 1 = 14.
            const auto field = [&](int position) { return fields.at(1 + i * kRowFields + position - 1); };
            OpeningBalanceRow row;
            row.partnerName = field(1);
            row.account = field(4);
            row.program = field(5);
            row.project = field(6);
            row.fk = field(7);
            row.source = field(8);
            row.ek = field(9);
            const std::optional<core::Money> amount = ledger::ReadImportAmount(field(10));
            if (!amount)
                return refuse(u"Grupa %1 (%2), stavka %3: iznos \"%4\" nije ispravan broj.\r\nOperacija otkazana."_s
                                  .arg(g + 1)
                                  .arg(dateText)
                                  .arg(i + 1)
                                  .arg(field(10)));
            row.amount = *amount;
            group.rows.push_back(std::move(row));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace statements
