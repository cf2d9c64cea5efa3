#pragma once

#include "statements/StatementFiles.h"
#include "statements/WorkingStatement.h"

#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace statements {

inline const QString kNoPlanMessage = QStringLiteral("Morate uneti plan aproprijacija na 4-om nivou");
inline const QString kNoTemplateMessage = QStringLiteral("Operacija nije uspela. Obratite se sluzbi za podrsku.");
inline const QString kNotAWorkbookMessage = QStringLiteral("Izaberite odgovarajuci excel fajl!");
inline const QString kWrongSheetsMessage = QStringLiteral("Fajl nije odgovarajuci!\r\nOperacija otkazana.");

/// "Fajl <name> je uspesno kreiran.", a line break and "Nalazi se na
/// putanji <folder>" (the folder with its closing separator).
QString FileCreatedMessage(const QString& path);

/// The sheet row (from 0) of each line code ("Oznaka OP") of a statement
/// workbook's lines sheet: the first row that carries it.
QHash<QString, int> StatementLineRows(const office::Workbook& book);
/// True when a workbook has the lines sheet and the header sheet.
bool HasStatementSheets(const QStringList& sheetNames);

/// The computation of a workbook's statement.
const StatementVariant& WorkbookVariant(WorkbookKind kind);

/// The empty workbook of the business year, by its file name beside the
/// program: "Obr.5 2005 - Prazan.xlsx" before 2007, "Obr.5 2005 - Prazan -
/// 2007.xlsx" from 2007 and, for the program-budget edition's subsidiary,
/// both-ledgers and general-ledger workbooks, "Obrazac_br5_2015.xlsx" from
/// 2014 on.
QString WorkbookTemplateName(WorkbookKind kind, int activeYear);

/// The header fields the workbook's header sheet receives.
struct WorkbookHeader {
    QString budgetUserName; ///< the direct user's name
    QDate closing;
    int activeYear = 0;
    StatementFirm firm;
};

enum class WorkbookOutcome { Written, NoPlan, NoTemplate, NotAWorkbook, WrongSheets, NoLayout };

struct WorkbookResult {
    WorkbookOutcome outcome = WorkbookOutcome::Written;
    /// The written file; the missing template for NoTemplate.
    QString path;
    /// NoLayout: how many of the template's lines the year's layout has,
    /// of how many.
    int layoutLines = 0, templateLines = 0;
    int activeYear = 0; ///< NoLayout: the business year
    /// What the user is told: the success or the refusal (a missing
    /// template named with its folder, a year without its layout with the
    /// command that loads it).
    QString message() const;
};

/// A statement template opened to be filled (`book`) and read (`read`).
struct StatementTemplateFile {
    office::XlsxTemplate book;
    office::Workbook read;
};

/// Opens the template at `path` into `file`: NoTemplate when there is no
/// such file, NotAWorkbook when it cannot be read, WrongSheets without the
/// lines and header sheets, else Written.
WorkbookOutcome OpenStatementTemplate(const QString& path, std::optional<StatementTemplateFile>& file);

/// Saves a filled template at `path`, a file reserved for it by
/// ReserveNumberedFile; the reserved file goes when the save fails.
void SaveReservedWorkbook(const office::XlsxTemplate& book, const QString& path);

/// Writes the working statement (built before) into a new workbook copied
/// from the year's template: the lines found by their code ("Oznaka OP"),
/// a line not in the sheet skipped; the subsidiary workbook writes column 4
/// and every source, every other workbook either column 4 (when it is not
/// 0) or the sources. A cell that holds a formula in the template keeps it.
/// The file is written whole under a temporary name, then renamed; nothing
/// is left when the template is missing or unfit, or when the year's
/// statement layout lacks most of the template's lines (a year given none
/// but the few lines of the template year: NoLayout).
WorkbookResult WriteStatementWorkbook(db::Connection& budzet, WorkbookKind kind, const QString& programFolder,
                                      const QString& exportFolder, const QString& fileName,
                                      const WorkbookHeader& header);

/// Builds the statement of `kind` and writes its workbook (no plan: no
/// file). Throws db::DbError and std::runtime_error for what the user
/// cannot mend here (a folder that cannot be written).
WorkbookResult ExportStatementWorkbook(db::Connection& budzet, const StatementRequest& request, WorkbookKind kind,
                                       const QString& programFolder, const QString& exportFolder,
                                       const QString& budgetUserName);

} // namespace statements
