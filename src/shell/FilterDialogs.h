#pragma once

#include "shell/ColumnFilter.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace db {
class Dataset;
}
namespace ui {
class DbLineEdit;
}

namespace shell {

/// The column filter dialog `TFilterF` (caption "Filter", no buttons): one
/// column, up to two conditions joined by "i" or "ili", applied to the
/// dataset while the user types (BuildColumnFilter gives the text). Created
/// once and prepared before each use by ColumnFilterDialog.
class TFilterF : public QDialog {
    Q_OBJECT
public:
    explicit TFilterF(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; ///< "i"
    QRadioButton* RadioButton2 = nullptr; ///< "ili"

    QPointer<db::Dataset> DataS;
    QString FilterColumn;
    QString FilterColumnKind; ///< "date" or "ostalo"
    QString BaseFilter;

    /// Binds the dialog to a column and runs the first operator's change
    /// (the dataset's filter returns to the base filter).
    void prepare(db::Dataset* dataset, const QString& baseFilter, const QString& column, bool dateColumn,
                 const QString& label);
    /// Caption "Filter", both values empty, both operators "jednako".
    void reset(db::Dataset* dataset);
    /// Recomputes the filter from the controls and applies it to the dataset.
    void recompute();

private:
    void firstOperatorChanged();
    bool quiet_ = false;
};

/// The date range dialog `TOdDoF` ("Izaberite opseg"): start and end date and
/// the check box "samo odobreni zahtevi"; also the trip data of a cost
/// compensation (mode "nakn"). Created once; callers restore what they change.
class TOdDoF : public QDialog {
    Q_OBJECT
public:
    explicit TOdDoF(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QLabel* Label32 = nullptr;
    QLabel* Label33 = nullptr;
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QDateTimeEdit* DateTimePicker2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"
    QWidget* Panel13 = nullptr;     ///< trip data
    QWidget* Panel3 = nullptr;      ///< kilometres
    QString DialogMode;             ///< "nakn": the trip-data checks
    // The edits of the trip panels, bound to `ChildS`.
    ui::DbLineEdit* DatumOdl = nullptr;
    ui::DbLineEdit* DatumDol = nullptr;
    ui::DbLineEdit* MestoOdl = nullptr;
    ui::DbLineEdit* MestoDol = nullptr;
    ui::DbLineEdit* Kolicina = nullptr;

    /// Binds the trip panels' edits to a compensation's row (null unbinds).
    void setChildS(db::Dataset* child);
    db::Dataset* ChildS() const { return childS_.data(); }

    /// The trip data of mode "nakn" as the bound compensation line holds it.
    struct Trip {
        QDateTime departure, arrival;
        QString from, to;
    };
    /// Reads the trip data of the bound line; unset: the row of `ChildS`.
    std::function<Trip()> trip;
    /// The compensation kind of the session ("put", "devizne" check trips).
    std::function<QString()> compensationKind;
    /// Runs after the checks pass in mode "nakn" (the recalculation).
    std::function<void()> tripAccepted;

    /// "Prihvati": in mode "nakn" for the kinds "put" and "devizne" the trip
    /// checks run first; a failed check shows its message and keeps the
    /// dialog open. Returns whether the dialog closed with OK.
    bool accept_();
    /// The check of the trip data; the message of the first failure, or empty.
    static QString CheckTrip(const Trip& t);

private:
    QPointer<db::Dataset> childS_;
};

/// The choice dialog `TIzborComboF` ("Izbor"): a label, an editable list and
/// "Prihvati" / "Odustani". Callers fill it, show it and read the text.
class TIzborComboF : public QDialog {
    Q_OBJECT
public:
    explicit TIzborComboF(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

/// The sort dialog `TOrderF` ("Izaberite po kojim poljima ce biti
/// rasporedjeni podaci"): available fields on the left, chosen ones in sort
/// order on the right, moved with the two arrow buttons.
class TOrderF : public QDialog {
    Q_OBJECT
public:
    explicit TOrderF(QWidget* parent = nullptr);

    QListWidget* ListView1 = nullptr; ///< available
    QListWidget* ListView2 = nullptr; ///< chosen
    QToolButton* SpeedButton2 = nullptr; ///< to the chosen list
    QToolButton* SpeedButton3 = nullptr; ///< back
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void setLists(const QStringList& available, const QStringList& chosen);
    QStringList chosen() const;
    QStringList available() const;
    /// Moves the selected available items to the end of the chosen list
    /// (items beginning with a blank stay; a first chosen item beginning with
    /// a blank is dropped first).
    void moveToChosen();
    /// Moves the selected chosen items back to the end of the available list.
    void moveBack();
};

} // namespace shell
