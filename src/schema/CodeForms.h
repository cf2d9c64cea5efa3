#pragma once

#include "schema/KeptTable.h"

#include <QString>

#include <vector>

namespace schema {

// A budget line is found by its codes compared as text: a commitment on
// activity "0001" counts against the quota of activity "0001" and against no
// other. So every budget code has one spelling in storage, whoever writes it:
//
// - the program, the program activity and the project (`strProgram_Sifra`,
//   `PASifra`, `SP` of the request and ledger lines; `strProgram`, `strPA`,
//   `strSP` of the quotas and appropriations): the code without blanks
//   around it, and "none" as '' — NULL, blanks and a code of zeros alone
//   ("0000", "000000", the older writers' "no project") are all ''. A code
//   list composes these codes four digits wide from a number that starts at
//   1, so no real one is all zeros;
// - the source of financing and the two sub-codes (`IzF`, `PIF`, `PEK`): a
//   code of digits as its code list composes it, two digits at least ("1"
//   and " 01" are "01", "013" is "13"), '' for none. The sub-code "00" is a
//   real code (every source's and account's default sub-code, which a line
//   must name): it stays "00".
//
// Any other text is kept, without blanks around it, for the line rules to
// refuse. The year's triggers put every written row in this form
// (CodeFormsTable()); the checks and the reports compare a given code in it.

/// Which rule of the one form a code column follows.
enum class CodeKind {
    LineCode, ///< program, program activity, project
    TwoDigit, ///< source of financing and the sub-codes
};

/// `code` in the form the year stores it in (see above).
QString CodeForm(CodeKind kind, const QString& code);
/// The same of the SQL text expression `expression` (a column, NEW.`SP`); a
/// NULL gives ''.
QString CodeFormSql(CodeKind kind, const QString& expression);
/// The SQL condition that the code column `column` holds its form already
/// (equal to CodeFormSql() of it, byte for byte; a NULL is not in form). It
/// asks no pattern of the codes most rows hold, so that a bulk writer whose
/// lines are in form pays little to have them looked at.
QString CodeInFormSql(CodeKind kind, const QString& column);

/// `code` in the form a request or ledger line stores it in its column
/// `column` (compared without regard to case): a budget code in its form
/// (CodeForm()), any other column's value as it is. For a caller that finds
/// stored lines by codes it holds as they were typed.
QString StoredCode(const QString& column, const QString& code);

/// A code column of a year table.
struct CodeColumn {
    QString column;
    CodeKind kind;
};
/// A year table that holds budget codes, and its code columns.
struct CodeTable {
    QString table;
    std::vector<CodeColumn> columns;
};
/// The tables whose rows a budget line counts or is kept by: the request
/// lines of every kind and their drafts, the ledger lines, the quotas and
/// the appropriations.
const std::vector<CodeTable>& BudgetCodeTables();

/// The table that says a year's codes are kept in their form: it holds the
/// mark only. Its triggers (before insert and update of every table of
/// BudgetCodeTables()) put any writer's codes in their form; its count puts
/// the rows an earlier version stored in their form first (KeptTable.h:
/// under the lock that also makes the triggers, so that nothing is written
/// in between). Listed first among the kept tables, so that the others are
/// counted from rows already in form.
inline const QString kCodeFormsTable = QStringLiteral("oblik_sifara");
const KeptTable& CodeFormsTable();

} // namespace schema
