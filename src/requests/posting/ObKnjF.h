#pragma once

#include "platform/core/Money.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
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

/// The posting dialog of commitments: the date and document code of the
/// order, new or existing order, approval without posting, the class-1
/// account and, per commitment line, its account, amount and the counter
/// account of class 2 that the user picks. Every line has a row of its own.
class TObKnjF : public QDialog {
    Q_OBJECT
public:
    explicit TObKnjF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    QString PostingMode;        ///< lists existing orders only while "prilog"
    bool PostingAllowed = true; ///< false: only approval without posting

    /// One row of `Panel1`: the line's account, its counter account and amount.
    struct Row {
        QLineEdit* ek = nullptr;
        QLineEdit* counter = nullptr;
        QLineEdit* amount = nullptr;
        QToolButton* pick = nullptr;
    };
    std::vector<Row> rows;

    /// Puts one row per line (account, amount, proposed counter account).
    void setRows(const std::vector<std::pair<QString, core::Money>>& lines, const QString& counter);
    /// The counter accounts of the rows, in order.
    std::vector<QString> counterAccounts() const;

    /// Picks the class-1 account; picks a counter account of class 2 paired
    /// with an account (set by the program; nullopt: left without a choice).
    std::function<std::optional<QString>()> pickAccount;
    std::function<std::optional<QString>(const QString& account)> pickPairingAccount;

    void DateTimePicker1Change();
    void CheckBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton6Click();
    void PickPairingAccount(size_t row);
    /// Shows the dialog modally through the prompt seam (form "TObKnjF").
    int ShowModal();

    QGroupBox* GroupBox1 = nullptr; ///< "KREIRANJE NALOGA ZA KNJIZENJE OBRACUNA"
    QLabel* Label2 = nullptr;       ///< "Datum obračuna:"
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* Label1 = nullptr;       ///< "Vrsta promene:"
    QComboBox* ComboBox3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; ///< "Odobrenje bez knjiženja"
    QFrame* Panel1 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLabel* Label5 = nullptr;       ///< "Klasa '1'"
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"

private:
    void resetColours();

    shell::TPodaciF& podaci_;
    QWidget* rowsHost_ = nullptr;
};

} // namespace requests
