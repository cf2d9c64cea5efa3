/*
 * Fills an Excel template with the working statement held in the database and words the result for
 * the user. An export keeps a named lock while it builds the statement and then writes it: the
 * year's template is opened and measured against the year's layout, amounts go to the rows found
 * by line code, and the header sheet receives the firm's data. The output file is reserved and
 * saved last, so a refused template leaves no file behind. Refusals come back as an outcome in the
 * result, while database and save errors travel as exceptions. WriteStatementWorkbook neither
 * builds nor locks, so its caller must have done both.
 */
#include "statements/StatementWorkbook.h"

#include "statements/StatementTemplate.h"

#include "statements/StatementCommands.h"
#include "schema/StatementLayout.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace statements {

QString FileCreatedMessage(const QString& path)
{
    const QFileInfo info(path);
    return u"Fajl <"_s + info.fileName() + u"> je uspesno kreiran.\r\nNalazi se na putanji <"_s
           + QDir::toNativeSeparators(info.absolutePath() + u'/') + u'>';
}

// Both general-ledger kinds share one computation; they differ in the template that
// WorkbookTemplateName picks for them.
const StatementVariant& WorkbookVariant(WorkbookKind kind)
{
    switch (kind) {
    case WorkbookKind::Subsidiary:
        return kStatementWorkbook;
    case WorkbookKind::WithoutTransfers:
        return kWorkbookAfterConsolidation;
    case WorkbookKind::BothLedgers:
        return kWorkbookFromBothLedgers;
    case WorkbookKind::GeneralLedger:
    case WorkbookKind::StandardGeneralLedger:
        return kWorkbookFromGeneralLedger;
    case WorkbookKind::StandardSubsidiary:
        return kStandardWorkbook;
    case WorkbookKind::StandardBothLedgers:
        return kStandardWorkbookFromBothLedgers;
    }
    // Reached only by a value outside the enumerators above, which is then computed as the
    // subsidiary workbook.
    return kStatementWorkbook;
}

QString WorkbookTemplateName(WorkbookKind kind, int activeYear)
{
    if (activeYear < 2007)
        return u"Obr.5 2005 - Prazan.xlsx"_s;
    // The kinds not named here stay on the 2007 template in later years too: for 2020,
    // GeneralLedger gets the 2015 form but StandardGeneralLedger the 2007 one.
    const bool byLatestLayout = kind == WorkbookKind::Subsidiary || kind == WorkbookKind::BothLedgers
                                || kind == WorkbookKind::GeneralLedger;
    if (byLatestLayout && activeYear >= 2014)
        return u"Obrazac_br5_2015.xlsx"_s;
    return u"Obr.5 2005 - Prazan - 2007.xlsx"_s;
}

// The outcome decides which fields count: path is the written file for Written but the missing
// template for NoTemplate, and the line counts and year are read for NoLayout alone.
QString WorkbookResult::message() const
{
    switch (outcome) {
    case WorkbookOutcome::Written:
        return FileCreatedMessage(path);
    case WorkbookOutcome::NoPlan:
        return kNoPlanMessage + u"\r\n"_s + statements::kPlanColumnSource;
    case WorkbookOutcome::NoTemplate: {
        const QFileInfo missing(path);
        return kNoTemplateMessage + u"\r\nNedostaje fajl <"_s + missing.fileName() + u"> u folderu programa <"_s
               + QDir::toNativeSeparators(missing.absolutePath() + u'/') + u">."_s;
    }
    case WorkbookOutcome::NoLayout:
        return u"U poslovnoj godini "_s + QString::number(activeYear)
               + u" nije ucitan obrazac broj 5: od "_s + QString::number(templateLines)
               + u" redova obrasca godina ima "_s + QString::number(layoutLines)
               + u".\r\nAdministrator ga ucitava u meniju Pomocna knjiga - Otvaranje i Zatvaranje godine - "
                 u"Promena obrasca broj 5, fajlom <"_s
               + schema::StatementLayoutScriptName(activeYear)
               + u"> iz foldera programa prekopiranim u njegov folder uvozBK.\r\nOperacija otkazana."_s;
    case WorkbookOutcome::NotAWorkbook:
        return kNotAWorkbookMessage;
    case WorkbookOutcome::WrongSheets:
        return kWrongSheetsMessage;
    }
    return {};
}

namespace {

// Fields of the lines sheet by what they receive.
constexpr int kFieldPlanned = 3;
// First of six adjacent fields, 5 to 10, filled by one loop. Field 4, between the plan and the
// sources, is not written and keeps what the template holds.
constexpr int kFieldRepublic = 5;

} // namespace

QHash<QString, int> StatementLineRows(const office::Workbook& book)
{
    QHash<QString, int> rows;
    const QStringList names = book.sheetNames();
    int sheet = -1;
    for (int i = 0; i < names.size() && sheet < 0; ++i)
        if (names[i].compare(QString::fromLatin1(kLinesSheet), Qt::CaseInsensitive) == 0)
            sheet = i;
    // Without the lines sheet the result is empty, the same as for a sheet that has no codes;
    // callers that must tell the two apart check HasStatementSheets first.
    if (sheet < 0)
        return rows;
    const QList<QVariantList> cells = book.cells(sheet);
    // Starts at 1 because the sheet's first row is not searched for codes. The stored row still
    // counts from 0 over the whole sheet, the numbering setCell is given.
    for (int r = 1; r < cells.size(); ++r) {
        if (cells[r].isEmpty())
            continue;
        const QString code = office::cellText(cells[r][0]).trimmed();
        // The contains test makes the first row win; insert alone would replace it with the last
        // row that repeats the code.
        if (!code.isEmpty() && !rows.contains(code))
            rows.insert(code, r);
    }
    return rows;
}

bool HasStatementSheets(const QStringList& sheetNames)
{
    auto has = [&](const char* name) { return sheetNames.contains(QString::fromLatin1(name), Qt::CaseInsensitive); };
    return has(kLinesSheet) && has(kHeaderSheet);
}

// On success both views of the template are in the optional; after a failure an optional that came
// in empty is still empty.
WorkbookOutcome OpenStatementTemplate(const QString& path, std::optional<StatementTemplateFile>& file)
{
    if (!QFileInfo(path).isFile())
        return WorkbookOutcome::NoTemplate;
    try {
        office::XlsxTemplate book = office::XlsxTemplate::open(path);
        // The readable view must be taken before the next line moves the template away.
        office::Workbook read = book.workbook();
        file.emplace(StatementTemplateFile{std::move(book), std::move(read)});
    } catch (const office::OfficeError&) {
        return WorkbookOutcome::NotAWorkbook;
    }
    if (!HasStatementSheets(file->read.sheetNames())) {
        file.reset();
        return WorkbookOutcome::WrongSheets;
    }
    return WorkbookOutcome::Written;
}

void SaveReservedWorkbook(const office::XlsxTemplate& book, const QString& path)
{
    try {
        book.saveAs(path);
    } catch (...) {
        // The reserved file already exists on disk, so a failed save would leave it behind under
        // the final name. The bare throw then passes the original exception on with its type
        // intact.
        QFile::remove(path);
        throw;
    }
}

namespace {

/// Opens the year's template of `kind` beside the program and checks the
/// year's layout against its lines: Written (the template open in `file`)
/// or the refusal.
WorkbookResult openYearsTemplate(db::Connection& budzet, WorkbookKind kind, const QString& programFolder,
                                 int activeYear, std::optional<StatementTemplateFile>& file)
{
    const QString path = QDir(programFolder).filePath(WorkbookTemplateName(kind, activeYear));
    // The path travels with NoTemplate alone, since that is the one refusal whose message names
    // the file.
    if (const WorkbookOutcome opened = OpenStatementTemplate(path, file); opened != WorkbookOutcome::Written)
        return {opened, opened == WorkbookOutcome::NoTemplate ? path : QString()};
    // The template's line codes ("5001" …; the sheet's row of column
    // numbers 1 to 11 is no line).
    QSet<QString> templateLines;
    for (const QString& code : StatementLineRows(file->read).keys())
        if (code.size() == 4)
            templateLines.insert(code);
    int held = 0;
    // The query's distinct keeps a code repeated in the layout from counting more than once.
    for (const auto& row : budzet.query(u"select distinct OznakaOP from obrazac5stavkeprazan"_s).rows)
        held += templateLines.contains(row[0].toString().trimmed()) ? 1 : 0;
    // A year that has the layout holds (nearly) every line of its template;
    // one given only the template year's few lines would be written empty.
    if (2 * held < templateLines.size()) {
        // Exactly half is enough: of 300 template lines, 150 held gives 300 and passes, while 149
        // gives 298 and is refused.
        WorkbookResult refused{WorkbookOutcome::NoLayout, {}};
        refused.layoutLines = held;
        refused.templateLines = static_cast<int>(templateLines.size());
        refused.activeYear = activeYear;
        return refused;
    }
    // A default result has the outcome Written, which here means no more than that the caller may
    // go on.
    return {};
}

} // namespace

WorkbookResult WriteStatementWorkbook(db::Connection& budzet, WorkbookKind kind, const QString& programFolder,
                                      const QString& exportFolder, const QString& fileName,
                                      const WorkbookHeader& header)
{
    std::optional<StatementTemplateFile> file;
    if (WorkbookResult opened = openYearsTemplate(budzet, kind, programFolder, header.activeYear, file);
        opened.outcome != WorkbookOutcome::Written)
        return opened;
    office::XlsxTemplate* book = &file->book;
    const office::Workbook* read = &file->read;

    const QString lines = QString::fromLatin1(kLinesSheet);
    // Collected once, before any cell is written, so the test in write reflects the template's own
    // formulas.
    const auto formulas = book->formulaCells(lines);
    auto write = [&](int row, int field, double value) {
        if (!formulas.contains({row, field}))
            book->setCell(lines, row, field, value);
    };
    const QHash<QString, int> rowOf = StatementLineRows(*read);
    const bool everyColumn = kind == WorkbookKind::Subsidiary;
    // The working statement is the one whose header has no DK; the indirect users' statements have
    // one. The column order follows the sheet, not the numbering: kolona11 stands fourth among the
    // sources and so lands in field 8, kolona9 and kolona10 in 9 and 10. Reordering the select
    // would put amounts under the wrong heading.
    const db::ResultSet rows = budzet.query(
        u"select s.OznakaOP, s.kolona4, s.kolona6, s.kolona7, s.kolona8, s.kolona11, s.kolona9, s.kolona10 "
        u"from obrazac5stavke s join obrazac5gla g on g.Record = s.RecGla where g.DK is null"_s);
    for (const auto& row : rows.rows) {
        const auto found = rowOf.constFind(row[0].toString().trimmed());
        if (found == rowOf.constEnd())
            continue;
        const double planned = row[1].toDouble();
        // For a subsidiary workbook both conditions hold, so zeros are written as well. In any
        // other kind they exclude each other: a line with 120 in column 4 and 80 from the republic
        // gets just the 120, and its source cells stay as the template has them.
        if (everyColumn || planned != 0)
            write(*found, kFieldPlanned, planned);
        if (everyColumn || planned == 0)
            // Republic, province, municipality, social insurance,
            // donations, other sources: fields 5 to 10.
            for (int i = 0; i < 6; ++i)
                write(*found, kFieldRepublic + i, row[2 + i].toDouble());
    }

    const QString head = QString::fromLatin1(kHeaderSheet);
    const StatementFirm& firm = header.firm;
    // The firm is the budget user and the direct user the statement is of:
    // both pairs of code and name are its own.
    const std::pair<int, QString> fields[] = {
        {0, firm.directUser},
        {1, header.budgetUserName},
        {2, firm.directUser},
        {3, header.budgetUserName},
        {4, firm.seat},
        {5, firm.registration},
        {6, firm.activity},
        {7, firm.pib},
        {8, firm.account},
        {9, u"01.01."_s + QString::number(header.activeYear)},
        {10, header.closing.toString(u"dd.MM.yyyy"_s)},
    };
    // The values go to the second row of the header sheet as text, the two dates included.
    for (const auto& [field, text] : fields)
        book->setCell(head, 1, field, text);

    // Reserved after the template has been checked and filled, so nothing before this step can
    // leave an empty numbered file in the folder.
    const QString path = ReserveNumberedFile(WorkbookFolder(exportFolder, header.activeYear), fileName);
    SaveReservedWorkbook(*book, path);
    return {WorkbookOutcome::Written, path};
}

WorkbookResult ExportStatementWorkbook(db::Connection& budzet, const StatementRequest& request, WorkbookKind kind,
                                       const QString& programFolder, const QString& exportFolder,
                                       const QString& budgetUserName)
{
    // Built and read under one lock: another workstation's run waits.
    db::NamedLock lock(budzet, kWorkingStatementLock);
    // The build takes the same named lock again on this connection, so the lock has to allow
    // nesting. On NoPlan the build has still replaced the stored working statement, with the
    // unfilled form.
    if (BuildWorkingStatement(budzet, request, WorkbookVariant(kind)).outcome == BuildOutcome::NoPlan)
        return {WorkbookOutcome::NoPlan, {}};
    const StatementFilters& f = request.filters;
    const QString fileName = WorkbookFileName(
        kind, request.firm.directUser, request.closing,
        {f.functionalClass, f.evidenceAccount, f.program, f.classification, f.activity, f.project});
    // The outer lock is held until this returns; released earlier, another run could replace the
    // rows between the build and the query that reads them.
    return WriteStatementWorkbook(budzet, kind, programFolder, exportFolder, fileName,
                                  {budgetUserName, request.closing, request.activeYear, request.firm});
}

} // namespace statements
