#pragma once

// The foreign payment order form (TNalZaPlF): an on-screen copy of the
// bank's form 70, filled by hand, from the user's default values or from a
// foreign per-diem calculation and printed; under its configuration caption
// the same form edits the fixed parts that the foreign-currency salary
// calculation copies into every order it makes.

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace collective {

inline const QString kPaymentOrderCaption = QStringLiteral("Nalog za placanje");
inline const QString kPaymentOrderConfigCaption = QStringLiteral("Nalog za placanje (konfiguracija)");

/// The edits' texts by edit number.
using PaymentOrderTexts = QMap<int, QString>;

/// The twenty edits whose values the configuration keeps, in box order.
const QList<int>& PaymentOrderConfigEdits();

/// The saved configuration (one value per edit of PaymentOrderConfigEdits,
/// null read as empty); nullopt when nothing is saved yet.
std::optional<PaymentOrderTexts> LoadPaymentOrderConfig(db::Connection& budzet);

/// Saves the configuration: the row is added when there is none, otherwise
/// changed, so the table keeps one row, also when two workstations save at
/// once (one db::Transaction under a named lock). A text longer than its
/// column is refused with a message naming the field, before anything is
/// written (std::runtime_error).
void SavePaymentOrderConfig(db::Connection& budzet, const PaymentOrderTexts& texts);

/// The printed text of a typed amount: thousands points removed, the rest
/// read with a decimal comma and printed with two decimals and thousands
/// points ("1.200.000" -> "1.200.000,00"); empty stays empty; nullopt when
/// the text is no amount ("12a").
std::optional<QString> PaymentOrderAmountText(const QString& typed);

/// The form. Its caption chooses the mode: kPaymentOrderConfigCaption edits
/// the configuration ("Snimi" saves it), any other prints the order.
class TNalZaPlF : public QWidget {
    Q_OBJECT
public:
    TNalZaPlF(shell::TPodaciF& podaci, bool configuration, QWidget* parent = nullptr);

    /// The edit `EditN` (null for a number the form has not).
    QLineEdit* edit(int n) const;
    /// Every edit's text by number.
    PaymentOrderTexts texts() const;
    bool configuration() const { return configuration_; }

    QPushButton* Button1 = nullptr; ///< "Ispis" ("Snimi" in the configuration)
    QPushButton* Button2 = nullptr; ///< "Akontacija"
    QPushButton* Button3 = nullptr; ///< "Konačni obračun"
    QPushButton* Button4 = nullptr; ///< "Predodredjene vrednosti"
    QLabel* Label25 = nullptr;      ///< "Devizne dnevnice"

    /// "Ispis": every amount checked, then the order previewed. False when
    /// an amount stopped it.
    bool PrintPaymentOrder();
    /// "Snimi" of the configuration.
    void SavePaymentOrderConfig();
    /// Fills the configurable edits from the saved row (empty when none).
    void LoadPaymentOrderConfig();
    /// "Predodredjene vrednosti": the user's defaults of the order.
    void Button4Click();
    /// "Akontacija" (`advance`) and "Konačni obračun": the order of a foreign
    /// per-diem calculation chosen from the list "Pretraga deviznih
    /// dnevnica". False when there is none to choose.
    bool FillFromPerDiem(bool advance);

private:
    /// Copies the user's defaults of the order, `purposeField` into box 9;
    /// returns them all (`f1` first).
    QStringList applyDefaults(const QString& purposeField);

    shell::TPodaciF& podaci_;
    bool configuration_ = false;
    QMap<int, QLineEdit*> edits_;
};

/// Opens (or brings forward) the form under `caption`, 800 high.
TNalZaPlF* OpenPaymentOrderForm(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption);

/// Connects "Nalog za placanje" (`Nalogzaplacanje1`) and, where the menus
/// have it, "Nalog za placanje (konfiguracija)" to the form.
void InstallPaymentOrderCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace collective
