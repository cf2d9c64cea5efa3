#pragma once

#include "platform/db/Connection.h"

#include <QVariant>

#include <cstdint>
#include <vector>

namespace db {

/// Turns one cell as the server sends it (text bytes in code page 1250, or
/// null data for NULL) into the value the program works with: see ResultSet.
QVariant decodeValue(const char* data, unsigned long length, FieldType type);

/// The rows of a result as the server sent them, kept as bytes: one arena,
/// and for each cell its end within its row (NULL marked by the top bit).
/// A value is decoded only when it is read, so a list of 100,000 rows costs
/// the conversion of the rows that are looked at, not of all of them.
class RawRows {
public:
    explicit RawRows(std::vector<FieldType> types = {});

    /// Appends a row of `columns()` cells; a null cell pointer is NULL.
    void append(const char* const* cells, const unsigned long* lengths);
    /// Appends the rows of `other`, which has the same columns.
    void append(const RawRows& other);
    /// Appends the rows of each batch in turn (same columns), growing once.
    void append(const std::vector<RawRows>& batches);
    void reserve(size_t rows);

    size_t size() const { return rowStart_.size(); }
    int columns() const { return static_cast<int>(types_.size()); }
    FieldType type(int column) const { return types_[static_cast<size_t>(column)]; }

    /// One cell, decoded.
    QVariant value(size_t row, int column) const;
    /// Every cell of a row, decoded.
    std::vector<QVariant> values(size_t row) const;

private:
    void growFor(size_t bytes, size_t rows);
    void appendOne(const RawRows& other);

    static constexpr uint32_t kNull = 0x80000000u;
    std::vector<FieldType> types_;
    std::vector<char> arena_;
    std::vector<uint64_t> rowStart_; // offset of each row in the arena
    std::vector<uint32_t> ends_;     // per cell: end offset within the row, kNull for NULL
};

/// A result whose rows are decoded when read.
struct RawResult {
    std::vector<ColumnInfo> columns;
    RawRows rows;
};

} // namespace db
