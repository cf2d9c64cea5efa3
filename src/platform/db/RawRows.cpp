/*
 * Packs result rows into one byte arena and turns a cell into a QVariant only when it is read.
 * Appending copies bytes and offsets without looking at their meaning; value() finds a cell
 * between the previous cell's end and its own, and hands the bytes to decodeValue() with the
 * column's type. The vectors must stay in step: one rowStart_ entry per row, and one ends_ entry
 * per column of that row, in row order.
 */
#include "platform/db/RawRows.h"

#include "platform/core/Cp1250.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace db {

namespace {

/// A date as the server writes one ("2024-03-07"), without a format parser;
/// invalid for anything else (the parser has the last word then).
QDate plainDate(const char* data, unsigned long length)
{
    // The length is tested first, so that positions 4 and 7 lie within the cell.
    if (length != 10 || data[4] != '-' || data[7] != '-')
        return QDate();
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (unsigned long i = 0; i < length; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (data[i] < '0' || data[i] > '9')
            return QDate();
        parts[part] = parts[part] * 10 + (data[i] - '0');
    }
    // Year 0 is refused here, so "0000-00-00" gives an invalid date; a month 13 is left to QDate,
    // which is invalid too.
    return parts[0] > 0 ? QDate(parts[0], parts[1], parts[2]) : QDate();
}

} // namespace

QVariant decodeValue(const char* data, unsigned long length, FieldType type)
{
    if (!data)
        return QVariant();
    switch (type) {
    // Numbers are read where they lie, without a copy of their digits.
    case FieldType::Integer:
        return QVariant(QByteArrayView(data, static_cast<qsizetype>(length)).toLongLong());
    case FieldType::Float: {
        // The server's plain decimal or exponent form, to the nearest
        // double; anything else as Qt reads it.
        double value = 0;
        const auto [end, error] = std::from_chars(data, data + length, value);
        // The number must fill the whole cell: "1.5x" stops at the x and goes on to Qt's reading
        // below.
        if (error == std::errc() && end == data + length)
            return QVariant(value);
        return QVariant(QByteArrayView(data, static_cast<qsizetype>(length)).toDouble());
    }
    case FieldType::Date: {
        QDate d = plainDate(data, length);
        if (!d.isValid())
            d = QDate::fromString(QString::fromLatin1(data, static_cast<qsizetype>(length)), QStringLiteral("yyyy-MM-dd"));
        // A date that cannot be read becomes a null that still carries the QDate type, unlike the
        // untyped QVariant for NULL.
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    case FieldType::DateTime: {
        QString s = QString::fromLatin1(data, static_cast<qsizetype>(length));
        // The first 19 characters end with the seconds, so "2024-03-07 10:15:00.250" is read
        // without its fraction.
        const QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    case FieldType::Time:
        return QVariant(QTime::fromString(QString::fromLatin1(data, static_cast<qsizetype>(length)),
                                          QStringLiteral("HH:mm:ss")));
    case FieldType::Blob:
        return QVariant(QByteArray(data, static_cast<qsizetype>(length)));
    case FieldType::Text:
        break;
    }
    return QVariant(core::fromCp1250(data, static_cast<qsizetype>(length)));
}

RawRows::RawRows(std::vector<FieldType> types)
    : types_(std::move(types))
{
}

void RawRows::reserve(size_t rows)
{
    rowStart_.reserve(rows);
    ends_.reserve(rows * types_.size());
}

void RawRows::append(const char* const* cells, const unsigned long* lengths)
{
    const uint64_t start = arena_.size();
    uint64_t total = 0;
    for (size_t c = 0; c < types_.size(); ++c)
        if (cells[c])
            total += lengths[c];
    // Ends are kept in 31 bits, as the top bit marks NULL. Testing before the arena or the offsets
    // change means that a throw leaves the rows as they were.
    if (total >= kNull)
        throw std::length_error("a row of the result is larger than 2 GB");
    arena_.resize(start + total);
    char* out = arena_.data() + start;
    uint32_t end = 0;
    for (size_t c = 0; c < types_.size(); ++c) {
        if (!cells[c]) {
            // A NULL repeats the end before it, so the next cell still finds its beginning.
            // Lengths 3, NULL, 2 give the ends 3, 3 with the bit, 5; an empty text in the middle
            // would give a plain 3.
            ends_.push_back(end | kNull);
            continue;
        }
        std::memcpy(out + end, cells[c], lengths[c]);
        end += static_cast<uint32_t>(lengths[c]);
        ends_.push_back(end);
    }
    rowStart_.push_back(start);
}

void RawRows::append(const RawRows& other)
{
    growFor(arena_.size() + other.arena_.size(), size() + other.size());
    appendOne(other);
}

void RawRows::append(const std::vector<RawRows>& batches)
{
    size_t bytes = arena_.size();
    size_t rows = size();
    for (const RawRows& b : batches) {
        bytes += b.arena_.size();
        rows += b.size();
    }
    growFor(bytes, rows);
    for (const RawRows& b : batches)
        appendOne(b);
}

void RawRows::growFor(size_t bytes, size_t rows)
{
    // At least geometrically: rows arrive in many small takes, and growing to
    // the exact size each time would copy the whole list per take.
    const auto grow = [](auto& v, size_t needed) {
        // With a capacity of 1000 and 1010 needed, this reserves 2000, so the next small takes fit
        // without another copy.
        if (v.capacity() < needed)
            v.reserve(std::max(needed, v.capacity() * 2));
    };
    grow(arena_, bytes);
    grow(rowStart_, rows);
    grow(ends_, rows * types_.size());
}

void RawRows::appendOne(const RawRows& other)
{
    // Taken before the bytes are added, since the other rows' starts shift by it: with 500 bytes
    // here, a start of 20 becomes 520. The ends count from their own row's start and are copied
    // unchanged.
    const uint64_t base = arena_.size();
    arena_.insert(arena_.end(), other.arena_.begin(), other.arena_.end());
    for (const uint64_t start : other.rowStart_)
        rowStart_.push_back(base + start);
    ends_.insert(ends_.end(), other.ends_.begin(), other.ends_.end());
}

QVariant RawRows::value(size_t row, int column) const
{
    const size_t base = row * types_.size();
    const uint32_t endMark = ends_[base + static_cast<size_t>(column)];
    if (endMark & kNull)
        return decodeValue(nullptr, 0, types_[static_cast<size_t>(column)]);
    // The cell before may be NULL, so its bit is masked off to leave the offset. For the ends 3, 3
    // with the bit, 5, the third cell begins at 3 and is 2 bytes long.
    const uint32_t begin = column == 0 ? 0 : (ends_[base + static_cast<size_t>(column) - 1] & ~kNull);
    return decodeValue(arena_.data() + rowStart_[row] + begin, endMark - begin, types_[static_cast<size_t>(column)]);
}

std::vector<QVariant> RawRows::values(size_t row) const
{
    std::vector<QVariant> out;
    out.reserve(types_.size());
    for (int c = 0; c < columns(); ++c)
        out.push_back(value(row, c));
    return out;
}

} // namespace db
