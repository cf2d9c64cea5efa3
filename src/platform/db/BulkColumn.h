#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace db {

/// The values of one placeholder of a statement run for many rows at once
/// (Connection::insertBulk), row after row, taken from the SQL literals the
/// db::sql helpers write: a quoted text arrives at the server as the very
/// bytes the literal stood for, a number as its digits (a decimal, as the
/// server reads a number literal), NULL as NULL.
///
/// @code
///   db::BulkColumn names;
///   for (const QString& literal : literals)
///       if (!names.add(literal))
///           ...   // an expression: the rows go as SQL text
/// @endcode
class BulkColumn {
public:
    /// Adds the next row's value from `literal`: a text in single quotes
    /// escaped as db::sql::text() escapes it, a number (digits with an
    /// optional sign and decimal point) or NULL, in any case. False, adding
    /// nothing, for any other literal and for a number in a column of texts
    /// or the other way round.
    bool add(QStringView literal);

    size_t size() const { return nulls_.size(); }
    /// Whether the values not null are numbers.
    bool numbers() const { return kind_ == Kind::Number; }
    bool isNull(size_t row) const { return nulls_[row] != 0; }
    /// The value of row `row` in code page 1250 (digits for a number); empty
    /// for NULL. Valid until the next add(). Throws DbError for a character
    /// that code page 1250 cannot hold, as a statement with it would.
    const char* data(size_t row) const;
    unsigned long length(size_t row) const;

private:
    enum class Kind { Unknown, Text, Number };
    void encode() const;

    Kind kind_ = Kind::Unknown;
    /// Every value one after another, as Unicode; ends_[i] where row i ends.
    QString values_;
    std::vector<qsizetype> ends_;
    std::vector<char> nulls_;
    mutable QByteArray bytes_;
    mutable bool encoded_ = false;
};

} // namespace db
