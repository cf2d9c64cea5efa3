#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace codelists {
class ClassificationPickers;
}
namespace db {
class Dataset;
}
namespace edition {
class Policy;
}
namespace shell {
class TPodaciF;
}
namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace requests {

/// The kinds of request a cancellation line may cancel, as stored in its
/// `VrstaZahteva`, and the header table its number is looked up in.
QString CancelledRequestTable(const QString& vrstaZahteva);

/// Whether the request numbered `number` of the kind `vrstaZahteva` exists.
/// Throws db::DbError.
bool CancelledRequestExists(shell::TPodaciF& podaci, const QString& vrstaZahteva, const QString& number);

/// The line dialog of a cancellation request (kind 4): which request is
/// cancelled, for which direct user, with which term, amount and reason.
/// Leaving a box only warns; closing the window posts the line (a refused
/// post keeps the dialog open). Insert posts the line and starts another.
class TUnosStavkeOtkazF : public QDialog {
    Q_OBJECT
public:
    TUnosStavkeOtkazF(shell::TPodaciF& podaci, db::Dataset& lines, QWidget* parent = nullptr);
    ~TUnosStavkeOtkazF() override;

    ui::DbLineEdit* DBEdit1 = nullptr;  ///< RedniBroj
    QButtonGroup* DBRadioGroup1 = nullptr; ///< VrstaZahteva
    ui::DbLineEdit* DBEdit17 = nullptr; ///< DK
    QLineEdit* DBEdit18 = nullptr;      ///< the direct user's name
    QToolButton* SpeedButton7 = nullptr;
    ui::DbLineEdit* DBEdit3 = nullptr;  ///< BrojZahteva
    ui::TJRDBCheckBoxMySQL* JRDBCheckBoxMySQL1 = nullptr; ///< NedovrseniDok
    ui::DbLineEdit* DBEdit2 = nullptr;  ///< RokZaPlacanje
    ui::DbLineEdit* DBEdit12 = nullptr; ///< Iznos
    ui::DbLineEdit* DBMemo1 = nullptr;  ///< Razlog

    /// The marks of an existing line when the dialog opens.
    void ConfigureLine();
    void leaveNumber();
    void leaveDirectUser();
    void leaveTerm();
    void leaveReason();
    void pickDirectUser();
    /// Insert: posts the line and starts a new one.
    void insertLine();
    /// "| Odustani", Escape and Ctrl+E: cancels the line and closes.
    void cancelLine();
    /// Closing and "| Snimi" post the line; whether a line was saved.
    void reject() override;
    QPushButton* Snimi = nullptr;
    QPushButton* Odustani = nullptr;
    bool saved() const { return saved_; }

private:
    void showLine();

    shell::TPodaciF& podaci_;
    db::Dataset& lines_;
    std::unique_ptr<edition::Policy> policy_;
    std::unique_ptr<codelists::ClassificationPickers> pickers_;
    bool saved_ = false;
};

} // namespace requests
