#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QWidget;

namespace shell {
class TPodaciF;
}

namespace contracts {

/// The small modal dialog that asks for one date or one month (the date
/// or month chooser). One instance serves a data module for the whole run
/// (of()); it stores nothing, the caller reads the chosen value after OK.
///
/// A date use shows the date row and hides the month row; a month use hides
/// the date row, shows the month row and preselects the current month. The
/// month list and its label are visible only while "mesecni" is ticked, a
/// box that keeps its state between uses; a month accepted with the list
/// hidden is the preselected one.
///
/// @code
///   auto& d = contracts::TfrmBrenvik_Izbor::of(podaci);
///   d.prepareDate(u"OPJ Datum:"_s, QDateTime::currentDateTime());
///   if (d.showModal() == QDialog::Accepted) use(d.chosenDate());
/// @endcode
class TfrmBrenvik_Izbor : public QDialog {
    Q_OBJECT
public:
    /// The dialog of the data module, made on first use.
    static TfrmBrenvik_Izbor& of(shell::TPodaciF& podaci);

    explicit TfrmBrenvik_Izbor(QWidget* parent = nullptr);

    /// A date use: the date row captioned `label`, preset to `preset`.
    void prepareDate(const QString& label, const QDateTime& preset);
    /// A month use: the month row with the month of `today` preselected.
    void prepareMonth(const QDate& today);

    /// Shows the dialog modally through the prompt seam (form
    /// "TfrmBrenvik_Izbor"); QDialog::Accepted for "Prihvati".
    int showModal();

    QDate chosenDate() const;
    /// The chosen month, 1 ("januar") to 12 ("decembar").
    int chosenMonth() const;
    /// Whether "mesecni" is ticked.
    bool monthly() const;

    QWidget* Panel1 = nullptr;         ///< the date row
    QLabel* Label1 = nullptr;          ///< "OPJ Datum:", callers may change it
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QWidget* Panel3 = nullptr;         ///< the month row
    QCheckBox* CheckBox1 = nullptr;    ///< "mesecni"
    QLabel* Label2 = nullptr;          ///< "Mesec:"
    QComboBox* ComboBox1 = nullptr;    ///< "januar" to "decembar"
    QPushButton* BitBtn1 = nullptr;    ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr;    ///< "Odustani"
};

} // namespace contracts
