#pragma once

#include "statements/WorkingStatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace statements {

/// The row marks the file never writes: the total rows of the 2015 layout.
const QStringList& JsonTotalRowMarks();

/// One program activity or project of a program: a form of the file.
struct ProgramItem {
    QString program;
    QString activity; ///< empty for a project
    QString project;  ///< empty for an activity
    /// What the form's header calls "Project": the activity or the project.
    QString key() const { return activity.isEmpty() ? project : activity; }
};

/// The program activities and projects under the functional
/// classifications of the programs, by program, activity and project (a
/// program's projects before its activities).
std::vector<ProgramItem> ProgramItems(db::Connection& budzet);

/// A row of a form: its mark and the values kolona4, kolona6 to kolona11.
struct JsonRow {
    QString mark;
    std::array<double, 7> values{};
};

/// The row's values as the file writes them ("12.5", "-3", "2300"): the
/// trailing zeros dropped from kolona11 back to kolona6, kolona4 always
/// first; empty when every value is 0.
QString JsonRowValues(const JsonRow& row);

struct JsonForm {
    ProgramItem item;
    std::vector<JsonRow> rows; ///< in mark order
};

/// The file's bytes: the header with the period id, then the forms (a form
/// without a row to write is left out), lines ended by CR LF, code page
/// 1250, no byte-order mark. The period id must be a whole number (it is
/// written unquoted); texts are escaped.
QByteArray JsonFileBytes(int periodId, const std::vector<JsonForm>& forms);

/// "GFI-" (annual) or "PFI-", the year, "-", the direct user, "-", the
/// sequence number and ".json"; codes and the number pass through
/// treasury::SafeFileNamePart.
QString JsonFileName(bool annual, int activeYear, const QString& directUser, const QString& sequence);

/// "Obrazac5-Izvoz-Json/Godina<year>" below the export folder.
QString JsonFolder(const QString& exportFolder, int activeYear);

enum class JsonOutcome { Written, NoPlan, BadPeriodId };

struct JsonResult {
    JsonOutcome outcome = JsonOutcome::Written;
    QString path;
    QString message() const;
};

inline const QString kBadPeriodIdMessage = QStringLiteral("Id perioda mora biti ceo broj");

/// Builds every program item's statement from the chosen plan (the last
/// one stays as the working statement), then writes the file whole under a
/// temporary name and renames it over any earlier one.
JsonResult ExportStatementJson(db::Connection& budzet, const StatementRequest& request, bool annual,
                               const QString& sequence, const QString& periodId, const QString& exportFolder);

} // namespace statements
