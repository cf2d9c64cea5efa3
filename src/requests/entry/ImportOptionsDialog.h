#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class TPodaciF;
}

namespace requests {

/// What the import of requests from a sheet was told to do.
struct ImportOptions {
    QString edit;                 ///< the class-7 account of source 04, or the commitment's number
    bool salaryRequests = false;  ///< CheckBox1 (never shown)
    bool deleteRequests = false;  ///< CheckBox2
    bool deletePartners = false;  ///< CheckBox3
    bool postWithoutGenerating = false; ///< CheckBox4 (never shown)
    bool checkExisting = true;    ///< CheckBox5
};

/// The options dialog of the imports of payment requests from a sheet,
/// "Uvoz podataka"; one instance per data module for the whole run (of()).
///
/// @code
///   auto options = requests::TUvozF::of(podaci).askForRequests();
///   if (options) importRequests(*options);       // Cancel: nothing
/// @endcode
class TUvozF : public QDialog {
    Q_OBJECT
public:
    static TUvozF& of(shell::TPodaciF& podaci);
    explicit TUvozF(QWidget* parent = nullptr);
    ~TUvozF() override;

    /// The import of payment and transfer requests: the dialog as designed
    /// (account "791111", delete boxes shown, existence check ticked).
    std::optional<ImportOptions> askForRequests();
    /// The import of payment requests tied to a commitment: asks for the
    /// commitment's number only.
    std::optional<ImportOptions> askForCommitmentPayments();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"

private:
    void designedState();
    std::optional<ImportOptions> show();
};

} // namespace requests
