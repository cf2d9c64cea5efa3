/*
 * Sets and clears the OPJ mark on rows of `naknadestavke` and asks for the date to be written.
 * Both updates repeat the expected state in their condition, so a second run over the same keys
 * changes nothing and the returned count covers the lines really changed.
 */
#include "collective/reports/OpjMarking.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "shell/FilterDialogs.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Joins the keys for an SQL `in` list, so 3 and 7 become "3,7".
QString keyList(const QList<qint64>& lines)
{
    QStringList keys;
    for (const qint64 k : lines)
        keys << db::sql::integer(k);
    return keys.join(u',');
}

} // namespace

int MarkOpjLines(db::Connection& year, const QList<qint64>& lines, const QDate& date)
{
    // An empty list would produce `in ()`, which is not valid SQL.
    if (lines.isEmpty())
        return 0;
    db::Transaction unit(year);
    // The OPJ month follows the OPJ date, as on every line.
    const quint64 marked = year.exec(u"update naknadestavke set OPJ=1, DatumOPJ="_s + db::sql::date(date)
                                     + u", MescOPJ="_s + db::sql::integer(date.month())
                                     + u" where coalesce(OPJ, 0)=0 and Record in ("_s + keyList(lines) + u')');
    unit.commit();
    return static_cast<int>(marked);
}

// Lines whose `OPJ` is null are left null, since the condition asks for exactly 1.
int UnmarkOpjLines(db::Connection& year, const QList<qint64>& lines)
{
    if (lines.isEmpty())
        return 0;
    db::Transaction unit(year);
    const quint64 unmarked = year.exec(u"update naknadestavke set OPJ=0, DatumOPJ=NULL, MescOPJ=NULL where OPJ=1 and Record in ("_s
                                       + keyList(lines) + u')');
    unit.commit();
    return static_cast<int>(unmarked);
}

// The dialog belongs to the caller and is only relabelled for this question. Its first date keeps
// whatever was set here.
std::optional<QDate> AskOpjDate(shell::TOdDoF& dialog, const QDate& today)
{
    dialog.setWindowTitle(u"Datum OPJ obrasca"_s);
    dialog.Label32->setText(u"Datum OPJ Obrasca"_s);
    dialog.DateTimePicker2->setVisible(false);
    dialog.Label33->setVisible(false);
    dialog.CheckBox1->setVisible(false);
    dialog.DateTimePicker1->setDate(today);
    const int answer = ui::prompter().modalForm(u"TOdDoF"_s, [&dialog] { return dialog.exec(); });
    // The date is read before the dialog is restored, and the restoring stands before the check
    // for a cancel so that both outcomes pass through it.
    const QDate chosen = dialog.DateTimePicker1->date();
    dialog.setWindowTitle(u"Izaberite opseg"_s);
    dialog.Label32->setText(u"...od:"_s);
    dialog.DateTimePicker2->setVisible(true);
    dialog.Label33->setVisible(true);
    dialog.CheckBox1->setVisible(true);
    if (answer != 1)
        return std::nullopt;
    return chosen;
}

} // namespace collective
