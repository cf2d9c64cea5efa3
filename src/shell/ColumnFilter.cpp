/*
 * Turns what a user typed for a column into a dataset filter text and a caption that describes it.
 * BuildColumnFilter does this on plain strings, while ColumnFilterDialog decides whether a clicked
 * column may be filtered and prepares the dialog before showing it. Both texts share one operator
 * numbering: index 3 reads "vece ili jednako od" in the caption and >= in the filter.
 */
#include "shell/ColumnFilter.h"

#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "shell/FilterDialogs.h"

namespace shell {

const QStringList& ColumnFilterOperators()
{
    static const QStringList ops = {QStringLiteral("jednako"),          QStringLiteral("nije jednako"),
                                    QStringLiteral("vece od"),          QStringLiteral("vece ili jednako od"),
                                    QStringLiteral("manje od"),         QStringLiteral("manje ili jednako od")};
    return ops;
}

QString FilterDate(const QString& typed)
{
    // "25.03.2024" is cut into "2024", "03" and "25" and gives "2024.03.25". With the year first,
    // text order equals date order.
    return typed.right(4) + u'.' + typed.mid(3, 2) + u'.' + typed.left(2);
}

namespace {

QString condition(const QString& column, int op, const QString& value, bool date)
{
    // Indexed like ColumnFilterOperators, so the two lists and the bound check below must change
    // together.
    static const char* const comparisons[] = {"=", "<>", ">", ">=", "<", "<="};
    if (op < 0 || op > 5)
        op = 0;
    // Equality on a column that is not a date is a prefix match: "Beo" becomes the pattern Beo*,
    // which also finds Beograd. The star is added before filterText so that it belongs to the
    // literal.
    if (op == 0 && !date)
        return u'(' + column + QStringLiteral(" like ") + db::filterText(value + u'*') + u')';
    return u'(' + column + u' ' + QString::fromLatin1(comparisons[op]) + u' ' + db::filterText(value) + u')';
}

QString opText(int op)
{
    const QStringList& ops = ColumnFilterOperators();
    // An index outside the list falls back to "jednako", just as condition() falls back to 0, so
    // caption and filter agree.
    return ops.value(op, ops.first());
}

} // namespace

ColumnFilterOutput BuildColumnFilter(const ColumnFilterInput& in)
{
    const QString prefix = in.baseFilter.isEmpty() ? QString() : in.baseFilter + QStringLiteral(" and ");
    const QString k = in.orConnective ? QStringLiteral(" or ") : QStringLiteral(" and ");
    const auto applies = [&](const QString& v) { return in.dateColumn ? v.size() == 10 : !v.isEmpty(); };
    const auto value = [&](const QString& v) { return in.dateColumn ? FilterDate(v) : v; };

    if (!applies(in.value1))
        return {in.baseFilter, QStringLiteral("Filter")};
    QString filter = prefix + condition(in.column, in.operator1, value(in.value1), in.dateColumn);
    // The caption keeps a date as typed; the reordered form goes into the filter alone.
    QString caption = QStringLiteral("Filter - ") + in.label + QStringLiteral(" [") + opText(in.operator1)
        + QStringLiteral("] ") + in.value1;
    if (applies(in.value2)) {
        // "ili" joins the two conditions only: the list's own restriction
        // holds for both, so rows of other lists in the table stay out.
        const QString second = condition(in.column, in.operator2, value(in.value2), in.dateColumn);
        if (in.orConnective)
            filter = prefix + u'(' + condition(in.column, in.operator1, value(in.value1), in.dateColumn) + k + second
                + u')';
        else
            filter += k + second;
        caption += k + in.label + QStringLiteral(" [") + opText(in.operator2) + QStringLiteral("] ") + in.value2;
    }
    return {filter, caption};
}

QString ColumnFilterDialog(TFilterF& dialog, db::Field& column, db::Dataset& dataset, const QString& baseFilter,
                           const QString& caption)
{
    if (dataset.tag == 1)
        return caption;
    if (column.kind() == db::FieldKind::Calculated) {
        ui::showMessage(QStringLiteral("Filter na koloni koja se dinamički obračunava nije dozvoljen.\r\nOperacija otkazana"));
        return caption;
    }
    if (column.kind() == db::FieldKind::Lookup) {
        ui::showMessage(QStringLiteral("Filter na koloni [Lookup] nije dozvoljen.\r\nOperacija otkazana"));
        return caption;
    }
    const bool date = column.type() == db::FieldType::Date || column.type() == db::FieldType::DateTime;
    // Prepared after the refusals above, so a refused column leaves the dialog as it was.
    dialog.prepare(&dataset, baseFilter, column.name(), date, column.displayLabel() + u':');
    ui::prompter().modalForm(QStringLiteral("TFilterF"), [&] { return dialog.exec(); });
    return caption + QStringLiteral(" >> ") + dialog.windowTitle();
}

void ResetColumnFilterDialog(TFilterF& dialog, db::Dataset* dataset)
{
    dialog.reset(dataset);
}

} // namespace shell
