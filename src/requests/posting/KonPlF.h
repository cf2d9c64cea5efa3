#pragma once

#include "platform/core/Money.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The posting-order chooser ("Izbor naloga za knjiženje"): the date of a
/// posting order of the subsidiary ledger and whether the lines go into a
/// new order or an existing order of that date and kind; invoice postings
/// also choose between a new and an existing payment request. The caller
/// sets the mode and the date, runs the list procedures, shows the dialog
/// through the prompt seam (form "TKonPlF", ShowModal) and reads the
/// controls afterwards. The dialog writes nothing.
///
/// @code
///   requests::TKonPlF chooser(podaci, parent);
///   chooser.ChooserMode = u"put"_s;
///   chooser.DateTimePicker1->setDate(date);
///   chooser.DateTimePicker1Change();
///   if (chooser.ShowModal() == QDialog::Accepted && chooser.RadioButton2->isChecked())
///       existing = requests::TKonPlF::OrderNumberOf(chooser.ComboBox2->currentText());
/// @endcode
class TKonPlF : public QDialog {
    Q_OBJECT
public:
    explicit TKonPlF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    // Dialog state set by callers.
    QString ChooserMode;              ///< selects what the lists show (see DateTimePicker1Change)
    /// The document code of the journals listed, where the posting writes
    /// another than its mode's (empty: the mode's).
    QString DocumentCode;
    bool SuppressPreviewOnce = false; ///< the next change of ComboBox2/ComboBox4 only clears it
    QString DateKeepMode;             ///< "nakn": the caller's date stays when shown; else today
    int NumberCheckMode = 0;          ///< 1: Edit4 new commitment number, 2: Edit3 new payment request number
    /// What the invoice postings give the lists: the current invoice's or
    /// advance invoice's key and the year of its payment row (empty: the
    /// active year).
    qint64 InvoiceKey = 0;
    QString InvoicePaymentYear;

    /// Refills ComboBox2 with the existing orders (or commitments) of the
    /// mode and the date; the new-order or existing-order state follows.
    void DateTimePicker1Change();
    /// Refills ComboBox4 with the payment requests already made for the
    /// current invoice at the request date (invoice modes only).
    void DateTimePicker2Change();
    /// In mode "obaveza": the chosen commitment's lines in the table window
    /// (TableWindow.h), unless SuppressPreviewOnce, which it clears.
    void ComboBox2Change();
    void ComboBox4Change() { SuppressPreviewOnce = false; }
    /// "Prihvati": closes with OK when the new request number passes.
    void BitBtn1Click();
    /// The number check of a new request number; false after its message.
    bool CheckNewRequestNumber();

    /// Shows the dialog modally through the prompt seam; its modal result.
    int ShowModal();

    /// What the current choice does beyond what its controls say, shown in
    /// Label6 before the user confirms it (empty: nothing to say, and the
    /// label hides). Asked again whenever the choice changes; none by
    /// default. A failing read says nothing.
    std::function<QString()> ChoiceNote;
    void ShowChoiceNote();

    /// The order number of an entry (the text before the first blank) and
    /// the record of an entry (the text after " @"; 0 when none).
    static qint64 OrderNumberOf(const QString& entry);
    static qint64 RecordOf(const QString& entry);
    /// An entry of mode "obaveza": the commitment's number, then the
    /// document it was made for ("dok. F-123/26", when it names one) and its
    /// amount ("000001  dok. F-123/26, 60.000,00").
    static QString CommitmentEntry(const QString& number, const QString& document, core::Money amount);
    /// The commitment number of such an entry (the text before its first blank).
    static QString CommitmentNumberOf(const QString& entry);
    /// In mode "obaveza": chooses the existing commitment `number` when the
    /// list holds it; false (nothing changed) when it does not.
    bool ChooseCommitment(const QString& number);

    /// The document code whose orders a mode lists; empty for "prilog"
    /// (every code) and for modes that list no orders.
    static QString DocumentCodeOfMode(const QString& mode, bool* withRecord = nullptr, bool* known = nullptr);

    QLabel* Label2 = nullptr;              ///< "Datum placanja:"
    QDateEdit* DateTimePicker1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;        ///< "Kreiranje naloga"
    QRadioButton* RadioButton1 = nullptr;  ///< "u novi nalog"
    QRadioButton* RadioButton2 = nullptr;  ///< "u postojeci nalog"
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox6 = nullptr;        ///< years for the next-year database (hidden)
    QLabel* Label6 = nullptr;              ///< ChoiceNote's text (hidden while it has none)
    QLineEdit* Edit4 = nullptr;            ///< number of a new commitment (hidden)
    QCheckBox* CheckBox1 = nullptr;        ///< "u novu stavku" (hidden)
    QLabel* Label1 = nullptr;              ///< "Iznos:" (hidden)
    QLineEdit* Edit1 = nullptr;            ///< (hidden)
    QComboBox* ComboBox7 = nullptr;        ///< (hidden)
    QLabel* Label4 = nullptr;              ///< "Mesec:" (hidden)
    QComboBox* ComboBox3 = nullptr;        ///< "januar" .. "decembar" (hidden)
    QFrame* Panel1 = nullptr;              ///< month and copy option (hidden)
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;        ///< "Prepis iz prethodnog meseca"
    QComboBox* ComboBox1 = nullptr;        ///< default charts of accounts (hidden)
    QGroupBox* GroupBox2 = nullptr;        ///< "Kreiranje zahteva"
    QRadioButton* RadioButton3 = nullptr;  ///< "u novi zahtev"
    QRadioButton* RadioButton4 = nullptr;  ///< "u postojeci zahtev"
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;        ///< year (hidden)
    QLineEdit* Edit3 = nullptr;            ///< number of a new payment request (hidden)
    QLabel* Label5 = nullptr;              ///< "Datum zahteva:"
    QDateEdit* DateTimePicker2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;        ///< (hidden)
    QFrame* Bevel3 = nullptr;              ///< (hidden)
    QPushButton* BitBtn1 = nullptr;        ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr;        ///< "Odustani"

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The connection of the lists: the other year's database under the
    /// next-year rule, otherwise the active firm-year.
    db::Connection& listConnection(const QString& year);
    bool nextYearOption() const;

    shell::TPodaciF& podaci_;
};

/// Fills `years` with the business years from the active year up to the
/// newest year database of the active firm on the server and selects the
/// first; empty when there is none from the active year on. Throws
/// db::DbError.
void FillTargetYears(shell::TPodaciF& podaci, QComboBox& years);

} // namespace requests
