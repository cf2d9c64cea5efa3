#pragma once

#include "platform/core/Edition.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Dataset;
}
namespace requests {
class EntryLookupBox;
}
namespace ui {
class DatasetModel;
class DbComboBox;
class DbLineEdit;
}

namespace compensations {

/// The advance page `Frame111` of the document form: the calculation's
/// fields (number, payment and document dates, indirect user, certifying
/// and approving persons, the month; the standard edition's functional
/// classification), the line's or advance row's fields (order number in the
/// month, the amount paid earlier, employee, country and currency, per-diem
/// amounts, amount, days, document number, total, description, economic
/// sub-code, source and sub-source with the payment account, payment code,
/// evidence account, program, classification, activity, project, the trip's
/// departure and arrival), the cost lines of the current advance with
/// "Troškovi", "Prepis Obračuna" and the header and line buttons. Plain
/// widgets; the advance mode binds and lays them out per kind.
class TFrame11 : public QWidget {
    Q_OBJECT
public:
    explicit TFrame11(core::Edition edition, QWidget* parent = nullptr);

    /// Binds the calculation's fields to `header` (the commuting header, or
    /// the advance row itself), the line's fields to `lines` and the cost
    /// grid to `costs`; null leaves them unbound.
    void bind(db::Dataset* header, db::Dataset* lines, db::Dataset* costs);
    /// What `field`'s edit is bound to now (null when unbound or absent).
    db::Dataset* boundTo(const QString& field) const;

    /// The edit of `field`; null when the page has none.
    ui::DbLineEdit* edit(const QString& field) const;
    /// The caption label of `field`'s edit, look-up list or combo.
    QLabel* label(const QString& field) const { return labels_.value(field.toLower()); }
    /// Shows or hides `field`'s caption and control.
    void showField(const QString& field, bool shown);
    /// Binds `field`'s edit to `dataset` (or unbinds it).
    void bindField(const QString& field, db::Dataset* dataset);

    /// The look-up list of `field` (payment code, evidence account, program,
    /// functional classification, activity, project); null when this
    /// edition's page types the code instead.
    requests::EntryLookupBox* lookup(const QString& field) const { return lookups_.value(field); }
    /// The fields shown as look-up lists, with the data module's list each offers.
    QList<std::pair<QString, QString>> lookupLists() const;

    /// The picker button beside `field`; null when the page has none.
    QPushButton* picker(const QString& field) const { return pickers_.value(field); }
    QStringList pickerFields() const { return pickerOrder_; }
    /// The read-only name beside code `field`; null for a code without one.
    QLineEdit* nameBox(const QString& field) const { return nameBoxes_.value(field); }
    QStringList namedFields() const { return nameBoxes_.keys(); }

    QWidget* Panel10 = nullptr; ///< the kind of compensation (hidden in every view)
    QWidget* Panel1 = nullptr;  ///< country and currency
    QWidget* Panel2 = nullptr;  ///< the classification
    QWidget* Panel3 = nullptr;  ///< per-diem amounts
    QWidget* Panel4 = nullptr;  ///< amounts
    QWidget* Panel5 = nullptr;  ///< the employee row
    QWidget* Panel11 = nullptr; ///< the cost lines with "Troškovi"
    QWidget* TripPanel = nullptr; ///< departure and arrival
    QLabel* monthLabel = nullptr; ///< "Mesec:"
    QComboBox* ComboBox1 = nullptr; ///< "Januar" ... "Decembar"
    ui::DbComboBox* Vrsta = nullptr; ///< the kind of a trip cost
    QPushButton* BitBtn1 = nullptr; ///< "Prepis Obračuna"
    QPushButton* BitBtn2 = nullptr; ///< "Troškovi"
    QTableView* DBGrid1 = nullptr;  ///< the cost lines
    QPushButton* headerAccept = nullptr;
    QPushButton* headerCancel = nullptr;
    QPushButton* lineNew = nullptr;
    QPushButton* lineDelete = nullptr;
    QPushButton* lineAccept = nullptr;
    QPushButton* lineCancel = nullptr;
    QPushButton* lineBack = nullptr;
    QWidget* lineNavigator = nullptr;
    /// The line's buttons and navigator, which the form keeps in sight
    /// beneath the scrolled page.
    QWidget* lineButtons = nullptr;

    /// The controls switched by the header's and the line's editing.
    QList<QWidget*> headerControls() const { return headerControls_; }
    QList<QWidget*> lineControls() const { return lineControls_; }

    /// The calculation's fields (bound to the header or to the advance row).
    static const QStringList& HeaderFields();

private:
    ui::DbLineEdit* addEdit(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                            bool header, bool named = false, bool picked = false);
    void addLookup(QGridLayout* grid, int row, int column, const QString& caption, const QString& field);

    core::Edition edition_;
    QHash<QString, ui::DbLineEdit*> edits_;  ///< by field, lower case
    QHash<QString, QLabel*> labels_;         ///< by field, lower case
    QHash<QString, requests::EntryLookupBox*> lookups_;
    QHash<QString, QPushButton*> pickers_;
    QHash<QString, QLineEdit*> nameBoxes_;
    QStringList pickerOrder_;
    QList<QWidget*> headerControls_, lineControls_;
    ui::DatasetModel* costs_ = nullptr;
    db::Dataset* lines_ = nullptr;
};

} // namespace compensations
