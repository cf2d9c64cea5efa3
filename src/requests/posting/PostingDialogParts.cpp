/*
 * Fills and reads the widgets that the posting dialogs share. Both kinds of list hold plain text
 * entries made of a key, a blank and further text, and CodeOfEntry cuts the key off again, which
 * is how the chosen document code reaches the query for existing orders. The code list has to be
 * filled first, since RefreshExistingOrders reads its current text. Nothing is kept between calls
 * apart from the widgets' own state.
 */
#include "requests/posting/PostingDialogParts.h"

#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace requests {

void FillDocumentCodeCombo(db::Connection& budzet, QComboBox* list, int index, const QString& proposed)
{
    budzet.ensureConnected();
    const db::ResultSet rs = budzet.query(
        u"select Sifra, Naziv from sifrarnici where Sifrarnik='Dokument glavna knjige' order by Sifra"_s);
    list->clear();
    for (const auto& row : rs.rows)
        list->addItem(row[0].toString() + u' ' + row[1].toString());
    if (list->count() == 0)
        return;
    // An index of 7 in a list of 5 entries falls back to 0. The blank appended to the proposed
    // code makes the prefix match whole codes only: "1 " does not find an entry that starts with
    // "10 ".
    int at = index >= 0 && index < list->count() ? index : 0;
    if (index < 0 && !proposed.isEmpty())
        if (const int found = list->findText(proposed + u' ', Qt::MatchStartsWith); found >= 0)
            at = found;
    list->setCurrentIndex(at);
}

QString CodeOfEntry(const QString& entry)
{
    return entry.section(u' ', 0, 0);
}

QStringList ExistingOrderEntries(db::Connection& c, const QDate& date, const QString& code, bool withRecord,
                                 QList<qint64>* records)
{
    QString sql = u"select BrojKnjizenja, Datum, Record from finglava where Datum="_s + db::sql::date(date);
    if (!code.isEmpty())
        sql += u" and SifraDokumenta="_s + db::sql::text(code);
    sql += u" and VrstaKnjige='Pomocna' order by Record"_s;
    c.ensureConnected();
    const db::ResultSet rs = c.query(sql);
    QStringList entries;
    for (const auto& row : rs.rows) {
        entries << row[0].toString() + u' ' + row[1].toDate().toString(u"dd.MM.yyyy"_s)
                + (withRecord ? u" @"_s + row[2].toString() : QString());
        // Appended without clearing, so the positions match the returned entries only when the
        // caller passes an empty list.
        if (records)
            records->append(row[2].toLongLong());
    }
    return entries;
}

void ShowExistingEntries(QRadioButton* newButton, QRadioButton* existingButton, QComboBox* list,
                         const QStringList& entries, bool proposeExisting)
{
    list->clear();
    const bool existing = !entries.isEmpty();
    existingButton->setEnabled(existing);
    list->setEnabled(existing);
    newButton->setEnabled(true);
    if (existing) {
        list->addItems(entries);
        list->setCurrentIndex(0);
    }
    if (existing && proposeExisting)
        existingButton->setChecked(true);
    else
        newButton->setChecked(true);
}

void RefreshExistingOrders(db::Connection& budzet, const QString& postingMode, const QDateEdit* date,
                           const QComboBox* code, QRadioButton* newButton, QRadioButton* existingButton,
                           QComboBox* orders)
{
    if (postingMode != u"prilog"_s)
        return;
    // The query runs while the arguments are evaluated, so when it throws, neither the list nor
    // the buttons have been touched. An empty code combo yields an empty code, and then the orders
    // of every code are listed.
    try {
        ShowExistingEntries(newButton, existingButton, orders,
                            ExistingOrderEntries(budzet, date->date(), CodeOfEntry(code->currentText()), false));
    } catch (const db::DbError& e) {
        ui::prompter().message(e.message(), ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
    }
}

QDateEdit* PostingDateEdit(const QString& name, const QDate& date, QWidget* parent)
{
    auto* edit = Named(new QDateEdit(date, parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    return edit;
}

void PaintRed(QLineEdit* edit, bool red)
{
    // The normal colour comes from the application palette because the edit's own palette may
    // still hold the red of an earlier call.
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, red ? QColor(Qt::red) : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(pal);
}

} // namespace requests
