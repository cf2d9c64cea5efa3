#pragma once

// What the posting dialogs share: their date edits, the ledger's document
// codes and the existing orders of the subsidiary book for a date and code.

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QWidget;
class QRadioButton;

namespace db {
class Connection;
}

namespace requests {

/// Fills a document-code list with the ledger's document codes ("code
/// name", by code) and selects entry `index` (the first when out of range);
/// a negative `index` (nothing chosen yet) selects the code `proposed`
/// where the list has it.
void FillDocumentCodeCombo(db::Connection& budzet, QComboBox* list, int index, const QString& proposed = {});

/// The document code of a list entry: the text before the first blank.
QString CodeOfEntry(const QString& entry);

/// The existing orders of the subsidiary book dated `date` with document
/// code `code` (every code when empty), as list entries: the number, a
/// blank and the date, and with `withRecord` " @" and the order's record.
/// `records`, when given, receives each entry's record in the same order.
QStringList ExistingOrderEntries(db::Connection& c, const QDate& date, const QString& code, bool withRecord,
                                 QList<qint64>* records = nullptr);

/// The entries of the day in `list`, the first one selected, offered by
/// `existingButton`; `newButton` stays checked unless `proposeExisting`
/// (a posting makes its own order unless the user picks an existing one).
/// Without entries only `newButton` can be chosen.
void ShowExistingEntries(QRadioButton* newButton, QRadioButton* existingButton, QComboBox* list,
                         const QStringList& entries, bool proposeExisting = false);

/// Refills the existing orders of an order group (its date and document
/// code) while `postingMode` is "prilog"; a failing query shows the error box.
void RefreshExistingOrders(db::Connection& budzet, const QString& postingMode, const QDateEdit* date,
                           const QComboBox* code, QRadioButton* newButton, QRadioButton* existingButton,
                           QComboBox* orders);

/// A date edit of a posting dialog ("dd.MM.yyyy", calendar) named `name`.
QDateEdit* PostingDateEdit(const QString& name, const QDate& date, QWidget* parent);

/// Sets a widget's component name and answers it.
template <typename W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

/// Puts the account the picker chose into `edit`; nothing without a picker
/// or a choice.
template <typename Picker>
void PickInto(const Picker& pick, QLineEdit* edit)
{
    if (!pick)
        return;
    if (const auto account = pick())
        edit->setText(*account);
}

/// Paints an edit red (a value missing) or back in its normal colour.
void PaintRed(QLineEdit* edit, bool red);

} // namespace requests
