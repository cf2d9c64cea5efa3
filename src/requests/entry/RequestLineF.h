#pragma once

#include "requests/entry/CommitmentLookup.h"

#include <QDialog>
#include <QString>

#include <map>
#include <memory>

class QGridLayout;
class QLabel;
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

class CodeListBox;

/// The request line dialog ("unos transakcije"): one line of a request of
/// kind 1, 2, 3, 5, 6, 7 or 8 (permanent or draft), positioned by the opener
/// and put into insert or edit state. It marks what looks wrong when it
/// opens and refuses nothing itself: the line's own rules decide when the
/// dialog posts it on closing. Kinds 2 and 6 take their classification from
/// the commitment line the user names (CommitmentLookup.h).
///
/// Insert posts the line and starts another one; "| Snimi" and closing the
/// window post the line (a refused post keeps the dialog open); "| Odustani",
/// Escape and Ctrl+E, from whichever field, cancel the line and close.
class TUnosStavkeF : public QDialog {
    Q_OBJECT
public:
    TUnosStavkeF(shell::TPodaciF& podaci, ReferenceKind kind, db::Dataset& lines, QWidget* parent = nullptr);
    ~TUnosStavkeF() override;

    /// The caption of the kind's dialog.
    static QString captionOf(int kind);

    /// The edit of a line field ("EK", "PodRB", ...); null when the kind has none.
    ui::DbLineEdit* edit(const QString& field) const;
    /// The name shown beside a code field; null when none.
    QLineEdit* name(const QString& field) const;
    /// The picker button beside a code field; null when none.
    QToolButton* picker(const QString& field) const;
    CodeListBox* Program = nullptr; ///< shown for kinds 2 and 5, and 1 in the program-budget edition
    QLabel* ProgramLabel = nullptr;
    CodeListBox* Activity = nullptr; ///< shown for kind 1 in the program-budget edition
    QLabel* ActivityLabel = nullptr;
    ui::TJRDBCheckBoxMySQL* Obavezaizmirenja = nullptr;
    ui::TJRDBCheckBoxMySQL* Hitno = nullptr;
    QPushButton* Snimi = nullptr;    ///< "| Snimi": posts the line and closes
    QPushButton* Odustani = nullptr; ///< "| Odustani": cancels the line and closes

    /// Set when a commitment check cancelled the line: closing posts nothing.
    bool CloseWithoutPost = false;
    /// Whether a line was saved while the dialog was open.
    bool saved() const { return saved_; }

    /// The marks of the opening (red, light blue, information colour).
    void ConfigureLine();
    /// Disables the classification of an existing change line (kinds 7, 8).
    void lockClassification();

    /// Leaving `BrojZahteva` and `PodRB`.
    void leaveCommitmentNumber();
    void leaveCommitmentLine();
    /// Insert: posts the line and starts a new one.
    void insertLine();
    /// Ctrl+E: cancels the line and closes.
    void cancelLine();

    /// Closing: posts the line unless it was cancelled.
    void reject() override;

    /// The picker of a code field, as its button runs it.
    void pick(const QString& field);

private:
    struct Row;
    void addRow(const QString& field, const QString& label, bool withName, bool withPicker);
    void showNames();

    shell::TPodaciF& podaci_;
    ReferenceKind kind_;
    db::Dataset& lines_;
    std::unique_ptr<edition::Policy> policy_;
    std::unique_ptr<codelists::ClassificationPickers> pickers_;
    std::map<QString, std::unique_ptr<Row>> rows_;
    QGridLayout* grid_ = nullptr;
    bool saved_ = false;
};

} // namespace requests
