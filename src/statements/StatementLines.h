#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace statements {

/// The amount columns of a statement row that the computation fills
/// (`kolona5` is always the sum of `kolona6` to `kolona10`).
enum class Column { Kolona4, Kolona6, Kolona7, Kolona8, Kolona9, Kolona10, Kolona11 };
inline constexpr int kColumnCount = 7;

/// One line of a statement in thousands of dinars, held exactly in cents.
struct StatementLine {
    QString code;    ///< `OznakaOP`
    QString account; ///< `Konto`, empty on summary lines
    QVariant label;  ///< `Naziv`
    QVariant kind;   ///< `tekst`
    std::array<core::Money, kColumnCount> amounts{};

    core::Money& operator[](Column c) { return amounts[static_cast<int>(c)]; }
    core::Money operator[](Column c) const { return amounts[static_cast<int>(c)]; }
    /// `kolona5`: the Republic, province, municipality, donation and other
    /// sources together (the social-insurance column is not part of it).
    core::Money total() const;
};

/// The lines of one statement in code order, found as the statement has
/// always found them: the first line of an account or a code.
class StatementLines {
public:
    explicit StatementLines(std::vector<StatementLine> lines = {}) : lines_(std::move(lines)) {}

    const std::vector<StatementLine>& lines() const { return lines_; }
    /// The first line whose account is `account`; null when none is.
    StatementLine* byAccount(const QString& account);
    /// The first line whose code is `code`; null when none is.
    StatementLine* byCode(const QString& code);
    const StatementLine* byCode(const QString& code) const;

    /// Adds `amount` to `column` of the first line of `account`; an account
    /// the form does not carry takes nothing.
    void addToAccount(const QString& account, Column column, core::Money amount);

    /// Sums `columns` over the lines whose account begins with the same
    /// `prefixLength` digits and sets each sum on the line of the prefix
    /// filled with zeros (711100 and 711200 onto 711000 for three digits).
    /// Lines whose account ends in one of `leftOut` take no part in the sums.
    void rollUp(int prefixLength, const std::vector<Column>& columns, const QStringList& leftOut = {});

private:
    std::vector<StatementLine> lines_;
};

} // namespace statements
