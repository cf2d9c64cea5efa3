#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace shell {

/// The operators of the column filter dialog, index 0 to 5.
const QStringList& ColumnFilterOperators();

/// What the column filter dialog holds when it recomputes its filter.
struct ColumnFilterInput {
    QString baseFilter;  ///< the list's own restriction, may be empty
    QString column;      ///< field name
    bool dateColumn = false; ///< "date" kind: values typed dd.mm.yyyy
    QString label;       ///< the column's label as the dialog shows it ("Naziv:")
    int operator1 = 0;
    int operator2 = 0;
    QString value1;
    QString value2;
    bool orConnective = false; ///< "ili" checked instead of "i"
};

/// The dataset filter and the dialog caption for the input. A first value
/// that is empty (or, for dates, not 10 characters) gives the base filter and
/// the caption "Filter"; the second condition joins only when the first
/// applies. Quotes typed in a value are doubled, so the value stays one text.
struct ColumnFilterOutput {
    QString filter;
    QString caption;
};
ColumnFilterOutput BuildColumnFilter(const ColumnFilterInput& in);

/// "dd.mm.yyyy" as the filter compares dates, "yyyy.mm.dd" (characters moved, not parsed).
QString FilterDate(const QString& typed);

class TFilterF;

/// The title click of a list's grid column: refuses a dataset with tag 1
/// (answers `caption` unchanged), a calculated column and a lookup column
/// (a message each, `caption` unchanged); otherwise prepares the dialog for
/// the column, shows it modally (form "TFilterF" of the prompt seam) and
/// answers `caption` + " >> " + the dialog's caption as it closed.
QString ColumnFilterDialog(TFilterF& dialog, db::Field& column, db::Dataset& dataset, const QString& baseFilter,
                           const QString& caption);
/// Binds the dialog to `dataset` with caption "Filter", empty values and both
/// operators on "jednako" (a list window calls it when it closes).
void ResetColumnFilterDialog(TFilterF& dialog, db::Dataset* dataset);

} // namespace shell
