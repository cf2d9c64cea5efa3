#include "platform/report/ReportDataSource.h"

#include "platform/db/Dataset.h"

#include <algorithm>
#include <stdexcept>

namespace report {

void DatasetSource::first() { dataset_->first(); }
void DatasetSource::next() { dataset_->next(); }
bool DatasetSource::eof() const { return dataset_->eof() || dataset_->isEmpty(); }
QVariant DatasetSource::value(const QString& name) const { return dataset_->field(name).value(); }

QStringList DatasetSource::fieldNames() const
{
    QStringList out;
    for (const db::Field* f : dataset_->fields())
        out.append(f->name());
    return out;
}

qsizetype fieldIndex(const QStringList& names, const QString& name)
{
    // By comparison: a case sensitivity given to indexOf() would be taken
    // for the position to start from.
    // Names of another length or first letter never match; the same text is
    // found without folding case (a layout reads its fields by these names
    // line by line).
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& n = names.at(k);
        if (n.size() != name.size())
            continue;
        if (n == name)
            return k;
        if (!n.isEmpty() && n.front().toCaseFolded() != name.front().toCaseFolded())
            continue;
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    throw std::out_of_range("unknown report field: " + name.toStdString());
}

QVariant MemoryDataSource::value(const QString& name) const
{
    const qsizetype i = fieldIndex(names_, name);
    if (rows_.empty())
        return {};
    const QVariantList& r = rows_[std::min(row_, rows_.size() - 1)];
    return i < r.size() ? r.at(i) : QVariant();
}

} // namespace report
