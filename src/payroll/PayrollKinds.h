#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace payroll {

/// A header total of a calculation and the line kinds summed into it.
struct PayrollTotal {
    const char* column;
    QStringList lineKinds;
};

/// One payroll kind: salaries or one of the three compensations. Its
/// calculations are `zaradegla` rows of `vrsta` = `kind` (the template has
/// `Broj` 0), their lines `zaradestavke` rows.
struct PayrollKind {
    QString kind;         ///< `vrsta` of the header: "zarade", "porodiljsko", ...
    QString caption;      ///< the window's caption: "Kontiranje zarada", ...
    QString headerName;   ///< header dataset: "zaradeGla", "PorGla", ...
    QString linesName;    ///< line dataset: "zaradeStavke", "PorStavke", ...
    QString journalText;  ///< `opis` of a new journal
    QString sourceKind;   ///< `vrstadod` of the journal lines it posts
    QString lineText;     ///< after a line's `Opis`, before the calculation's number
    QString closingText;  ///< the refund and revenue lines' text, before the number
    bool refundLines = false; ///< debit 122192 / credit 291911 for the class-4 total
    bool salaryAccount = false; ///< `konto4` "411111" on every line
    std::vector<PayrollTotal> totals;
    /// The standard edition's posting classification: the user's default
    /// values of this category, and the message when one of them is empty.
    QString defaultsCategory;
    QString missingDefaults;

    /// "Broj<>0 and vrsta='zarade'": the calculations without the template.
    QString filter() const;
    bool salaries() const { return kind == QStringLiteral("zarade"); }
};

/// The four kinds, salaries first.
const std::vector<PayrollKind>& PayrollKinds();
/// The kind of a window caption; null for another caption.
const PayrollKind* PayrollKindOfCaption(const QString& caption);

} // namespace payroll
