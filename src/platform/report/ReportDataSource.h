#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

/// The cursor a report walks: first/next/eof and values by field name.
/// The layout engine calls first() once per run and next() after each row;
/// it never changes the data.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    /// The value of the named field in the current row. Unknown names throw
    /// (the exception of the implementation: db::DbError for datasets,
    /// std::out_of_range for MemoryDataSource).
    virtual QVariant value(const QString& name) const = 0;
    /// The field names, in order.
    virtual QStringList fieldNames() const = 0;
    /// The named field's printed text when the source holds it as text (a
    /// text is printed as it is, whatever the item's format), else nothing
    /// and the layout formats value(). A source of long reports gives its
    /// texts here without wrapping each in a QVariant.
    virtual std::optional<QString> text(const QString& name) const
    {
        Q_UNUSED(name);
        return std::nullopt;
    }
};

/// The position of a field among a source's field names, compared
/// case-insensitively as dataset fields are; throws std::out_of_range for a
/// name that is not there.
qsizetype fieldIndex(const QStringList& names, const QString& name);

/// A db::Dataset as a report source. Does not take ownership; the dataset
/// must be open while the report runs (its cursor moves). A detail dataset
/// linked to a master by Dataset::setMaster() follows the master's cursor by
/// itself, so a sub-detail band can use it directly.
class DatasetSource : public ReportDataSource {
public:
    explicit DatasetSource(db::Dataset& dataset) : dataset_(&dataset) {}
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& name) const override;
    QStringList fieldNames() const override;
    db::Dataset& dataset() const { return *dataset_; }

private:
    db::Dataset* dataset_;
};

/// Rows held in memory (tests, data built by code). Field names compare
/// case-insensitively, as dataset fields do. Past the last row the values
/// are those of the last row, as a dataset's are.
class MemoryDataSource : public ReportDataSource {
public:
    explicit MemoryDataSource(QStringList fieldNames = {}) : names_(std::move(fieldNames)) {}
    void addRow(const QVariantList& values) { rows_.push_back(values); }
    void clear() { rows_.clear(); row_ = 0; }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    void first() override { row_ = 0; }
    void next() override { if (row_ < rows_.size()) ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    QVariant value(const QString& name) const override;
    QStringList fieldNames() const override { return names_; }

private:
    QStringList names_;
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

} // namespace report
