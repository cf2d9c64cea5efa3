#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace shell {
class TPodaciF;
}

namespace requests {

/// The posting dialog of payment and transfer requests ("Knjizenje naloga
/// iz zahteva za placanje i transfer sredstava"): the calculation order
/// (date, document code, new or existing order), the payment order (the
/// same), the class-1 account of accrual postings and the cash-principle
/// box. It only asks; the caller posts (PostingCommands.cpp). The payroll
/// posting uses its payment group alone.
class TZahtKnjF : public QDialog {
    Q_OBJECT
public:
    explicit TZahtKnjF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// The lists of existing orders are filled only while this is "prilog".
    QString PostingMode;

    /// The document-code entries last chosen (kept for the whole run).
    static int LastCalcJournalIndex;
    static int LastPaymentJournalIndex;

    /// Picks the class-1 account from the chart of accounts; nullopt when
    /// the user leaves the picker (set by the program).
    std::function<std::optional<QString>()> pickAccount;

    void DateTimePicker1Change();
    void DateTimePicker2Change();
    /// Checked: hides the calculation group and the class-1 account.
    void CheckBox1Click();
    void SpeedButton6Click();
    /// Shows the dialog modally through the prompt seam (form "TZahtKnjF");
    /// stores the chosen document codes when it closes.
    int ShowModal();

    QGroupBox* GroupBox1 = nullptr; ///< "KREIRANJE NALOGA ZA KNJIZENJE OBRACUNA"
    QDateEdit* DateTimePicker1 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QGroupBox* GroupBox2 = nullptr; ///< "KREIRANJE NALOGA ZA KNJIZENJE PLACANJA"
    QDateEdit* DateTimePicker2 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLabel* Label5 = nullptr;       ///< "Klasa '1'"
    QCheckBox* CheckBox1 = nullptr; ///< "GOTOVINSKI PRINCIP"
    QCheckBox* CheckBox2 = nullptr; ///< "samo 4 i 7" (hidden)
    QLabel* Label6 = nullptr;       ///< "Sifra projekta:" (hidden)
    QLineEdit* Edit1 = nullptr;     ///< (hidden)
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"

private:
    shell::TPodaciF& podaci_;
};

} // namespace requests
