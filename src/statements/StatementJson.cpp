/*
 * Exports the budget-execution statement as one JSON file with a form for each program item that
 * has amounts. ExportStatementJson reads the program ledger once, then builds the working
 * statement anew for each item of ProgramItems, reads its rows back from the database and collects
 * them as forms. JsonFileBytes lays out the text by hand, leaving out total rows, and encodes it
 * in Windows-1250. The file is written only after the last item, so a bad period or a missing plan
 * ends the export without one.
 */
#include "statements/StatementJson.h"

#include "statements/StatementWorkbook.h"

#include "platform/core/Cp1250.h"
#include "statements/StatementCommands.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "treasury/ExportFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace statements {

// Built once on the first call and shared afterwards. JsonFileBytes compares marks as exact text,
// so a mark with a stray space would not count as a total row.
const QStringList& JsonTotalRowMarks()
{
    static const QStringList marks = [] {
        const char* text =
            "5001 5171 5172 5435 5002 5106 5131 5173 5341 5387 5003 5047 5057 5069 5094 5099 5103 5107 5114 5121 "
            "5124 5132 5151 5174 5196 5241 5256 5280 5293 5309 5324 5342 5364 5373 5376 5384 5388 5413 5436 5437 "
            "5004 5008 5010 5017 5023 5030 5033 5040 5048 5053 5058 5061 5066 5070 5077 5082 5089 5092 5095 5097 "
            "5100 5104 5108 5110 5112 5115 5117 5119 5122 5125 5127 5129 5133 5143 5152 5162 5175 5177 5181 5183 "
            "5188 5190 5192 5194 5197 5205 5211 5220 5228 5231 5242 5246 5248 5250 5254 5257 5267 5274 5276 5281 "
            "5284 5287 5290 5294 5297 5300 5303 5306 5310 5314 5325 5328 5332 5334 5337 5339 5343 5348 5358 5360 "
            "5362 5365 5367 5371 5374 5377 5379 5381 5385 5389 5399 5407 5409 5411 5414 5424 5433 5438 5439 5442 "
            "5443 5444 5445 5440 5441";
        return QString::fromLatin1(text).split(u' ');
    }();
    return marks;
}

// Each half of the union fills either the activity or the project and leaves the other blank, so
// an item never carries both. An entry whose chain of parents is broken gets no form. The column
// order must stay that of ProgramItem's fields, and the sorting fixes the order of the forms in
// the file.
std::vector<ProgramItem> ProgramItems(db::Connection& budzet)
{
    // Activities and projects whose parent is a functional classification
    // whose parent is a program, in the program code lists.
    const db::ResultSet rows = budzet.query(
        u"select distinct prog.Sifra, pa.Sifra, '' from sifrarnicistalni pa "
        u"join sifrarnicistalni fk on fk.Record = pa.RecGla and fk.Sifrarnik = 'Funkcionalne klasifikacije' "
        u"join sifrarnicistalni prog on prog.Record = fk.RecGla and prog.Sifrarnik = 'Sifre programa' "
        u"where pa.Sifrarnik = 'PA' "
        u"union select distinct prog.Sifra, '', pr.Sifra from sifrarnicistalni pr "
        u"join sifrarnicistalni fk on fk.Record = pr.RecGla and fk.Sifrarnik = 'Funkcionalne klasifikacije' "
        u"join sifrarnicistalni prog on prog.Record = fk.RecGla and prog.Sifrarnik = 'Sifre programa' "
        u"where pr.Sifrarnik = 'Sifre projekta' order by 1, 2, 3"_s);
    std::vector<ProgramItem> items;
    for (const auto& row : rows.rows)
        items.push_back({row[0].toString(), row[1].toString(), row[2].toString()});
    return items;
}

namespace {

/// A stored amount as the file writes it: shortest form of at most 15
/// significant digits, a decimal point, no exponent for amounts.
QString numberText(double value)
{
    if (value == 0 || std::isnan(value))
        return u"0"_s;
    // Six decimals are written and the idle ones cut: 1250.5 goes from "1250.500000" to "1250.5",
    // and 1200 from "1200.000000" to "1200". The loop stops once the point is gone, so the zeros
    // of the whole part stay.
    QString text = QString::number(value, 'f', 6);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0";
    // JsonRowValues recognises only "0" as an empty amount.
    if (text == u"-0"_s)
        return u"0"_s;
    return text;
}

// The text is wrapped in a one-element array to get it escaped, and the two brackets are then cut
// off: ["5172"] leaves "5172" with its quotes.
QByteArray quoted(const QString& text)
{
    // QJsonValue escapes quotes, backslashes and control characters.
    const QByteArray doc = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(doc.mid(1, doc.size() - 2)).toUtf8();
}

} // namespace

// Zeros at the end are dropped, but those before an amount stay, because the place in the list
// tells the column: 0, 100, 0, 5, 0, 0, 0 gives "0,100,0,5". A row of zeros alone gives an empty
// text, and JsonFileBytes then skips it.
QString JsonRowValues(const JsonRow& row)
{
    QStringList texts;
    for (double v : row.values)
        texts << numberText(v);
    while (texts.size() > 1 && texts.back() == u"0"_s)
        texts.removeLast();
    if (texts.size() == 1 && texts[0] == u"0"_s)
        return {};
    return texts.join(u',');
}

QByteArray JsonFileBytes(int periodId, const std::vector<JsonForm>& forms)
{
    QStringList lines{
        u"{"_s,
        u"  \"Header\": {"_s,
        u"      \"Name\": \"\","_s,
        u"      \"OrganizationStatus\": \"None\","_s,
        u"      \"OrganizationStatusChangedDate\": null,"_s,
        u"      \"ReportTypePeriodId\": "_s + QString::number(periodId) + u',',
        u"      \"Description\": \"\""_s,
        u"  },"_s,
        u"  \"Forms\": ["_s,
    };
    QList<QStringList> written;
    for (const JsonForm& form : forms) {
        QStringList rowLines;
        for (const JsonRow& row : form.rows) {
            if (JsonTotalRowMarks().contains(row.mark))
                continue;
            const QString values = JsonRowValues(row);
            if (!values.isEmpty())
                rowLines << u"          "_s + QString::fromUtf8(quoted(row.mark)) + u": [ "_s + values + u" ],"_s;
        }
        // The form's own header ends with a comma that expects rows after it, so a form without
        // rows has to go as a whole.
        if (rowLines.isEmpty())
            continue;
        // Each row line was added with a comma; the last one must lose it for the JSON to be
        // valid.
        rowLines.back().chop(1);
        QStringList f{
            u"      {"_s,
            u"          \"Header\": {"_s,
            u"              \"Type\": 5,"_s,
            u"              \"Program\": "_s + QString::fromUtf8(quoted(form.item.program)) + u',',
            u"              \"Project\": "_s + QString::fromUtf8(quoted(form.item.key())),
            u"          },"_s,
        };
        f += rowLines;
        f << u"      },"_s;
        written << f;
    }
    // Same for the forms: the last line of the last one is its closing brace with a comma. Doing
    // this after the loop matters, since skipped forms make the last one unknown until then.
    if (!written.isEmpty())
        written.back().back().chop(1);
    for (const QStringList& f : written)
        lines += f;
    lines << u"  ]"_s << u"}"_s;
    return core::toCp1250(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// A file that is not annual, for 2024, user "123" and sequence "1", is named
// "PFI-2024-123-1.json".
QString JsonFileName(bool annual, int activeYear, const QString& directUser, const QString& sequence)
{
    return (annual ? u"GFI-"_s : u"PFI-"_s) + QString::number(activeYear) + u'-'
           + treasury::SafeFileNamePart(directUser) + u'-' + treasury::SafeFileNamePart(sequence) + u".json"_s;
}

QString JsonFolder(const QString& exportFolder, int activeYear)
{
    return QDir(exportFolder).filePath(u"Obrazac5-Izvoz-Json/Godina"_s + QString::number(activeYear));
}

QString JsonResult::message() const
{
    switch (outcome) {
    case JsonOutcome::Written:
        return FileCreatedMessage(path);
    case JsonOutcome::NoPlan:
        return kNoPlanMessage + u"\r\n"_s + statements::kPlanColumnSource;
    case JsonOutcome::BadPeriodId:
        return kBadPeriodIdMessage;
    }
    return {};
}

JsonResult ExportStatementJson(db::Connection& budzet, const StatementRequest& request, bool annual,
                               const QString& sequence, const QString& periodId, const QString& exportFolder)
{
    // Stays false for an empty text, for "2.5" and for a number too large for an int; the export
    // then stops before the database is touched.
    bool whole = false;
    const int period = periodId.trimmed().toInt(&whole);
    if (!whole)
        return {JsonOutcome::BadPeriodId, {}};
    std::vector<JsonForm> forms;
    // The ledger is read once for all items; each item takes its share.
    const ProgramLedger ledger = ReadProgramLedger(budzet, request.closing);
    for (const ProgramItem& item : ProgramItems(budzet)) {
        // A fresh copy for each item keeps one item's filters out of the next. Filters the caller
        // set in the request are cleared here, so they do not narrow the export.
        StatementRequest r = request;
        r.programLedger = &ledger;
        r.filters = {};
        r.filters.program = item.program;
        r.filters.activity = item.activity;
        r.filters.project = item.project;
        // Each item's statement is built and read under one lock.
        db::NamedLock lock(budzet, kWorkingStatementLock);
        // One item without a plan ends the whole export, and the forms collected so far are
        // dropped.
        if (BuildWorkingStatement(budzet, r, kJsonStatement).outcome == BuildOutcome::NoPlan)
            return {JsonOutcome::NoPlan, {}};
        JsonForm form{item, {}};
        // The working statement is the one whose header has a null `DK`, while `Obrazac5Gla` shows
        // only headers where it is set. The read must stay under the lock, because the next build
        // replaces these rows. `kolona5` is not read.
        const db::ResultSet rows = budzet.query(
            u"select s.OznakaOP, s.kolona4, s.kolona6, s.kolona7, s.kolona8, s.kolona9, s.kolona10, s.kolona11 "
            u"from obrazac5stavke s join obrazac5gla g on g.Record = s.RecGla where g.DK is null "
            u"order by s.OznakaOP"_s);
        for (const auto& row : rows.rows) {
            JsonRow jr{row[0].toString(), {}};
            // Column 0 is the mark, so the amounts start at 1: values[0] is `kolona4`, values[1]
            // is `kolona6` and values[6] is `kolona11`. A changed select list has to keep this
            // order, which is also the order in the file.
            for (int i = 0; i < 7; ++i)
                jr.values[static_cast<size_t>(i)] = row[1 + i].toDouble();
            form.rows.push_back(jr);
        }
        forms.push_back(std::move(form));
    }
    const QString path = QDir(JsonFolder(exportFolder, request.activeYear))
                             .filePath(JsonFileName(annual, request.activeYear, request.firm.directUser, sequence));
    treasury::WriteExportFile(path, JsonFileBytes(period, forms));
    return {JsonOutcome::Written, path};
}

} // namespace statements
