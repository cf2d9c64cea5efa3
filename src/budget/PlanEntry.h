#pragma once

// The entry of one planned appropriation (TPB_fApr) or one planned
// expenditure (TPB_fIzvrsenje) of the plan browser: a small window, not an
// MDI child, shown without blocking the browser, that edits the current row
// of `tabPB_Aproprijacije` or `tabPB_RashodiPlan`.

#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace budget {

enum class PlanEntryKind { Appropriation, Expenditure };

/// The labels of the three amounts: "Iznos aproprijacije za 2015. godinu:"
/// or "Rashodi za 2015. godinu:" for the plan's years.
std::array<QString, 3> PlanAmountLabels(PlanEntryKind kind, int firstYear);

/// The check before saving, in order: account, source (expenditures only),
/// then the amounts of years 1, 2 and 3. Answers the refusal's text, empty
/// when the row may be saved. An amount of 0 is present; an empty one is not.
QString ValidatePlannedRow(PlanEntryKind kind, const QString& account, const QString& source,
                           const std::array<QString, 3>& amountTexts, const std::array<QString, 3>& labels);

class TPB_fEntry : public QWidget {
    Q_OBJECT
public:
    TPB_fEntry(shell::TPodaciF& podaci, PlanEntryKind kind, int firstYear, const QString& accountList,
               QWidget* parent = nullptr);

    PlanEntryKind kind() const { return kind_; }
    db::Dataset& dataset() const { return *dataset_; }

    QComboBox* accountBox() const { return account_; }
    QComboBox* sourceBox() const { return source_; }
    QLineEdit* amountEdit(int i) const { return amounts_[static_cast<size_t>(i)]; }
    QLabel* amountLabel(int i) const { return labels_[static_cast<size_t>(i)]; }

    /// Shows the current row's values in the controls.
    void loadRow();
    /// "| Snimi": check, post, close. False when the check refused.
    bool save();
    /// "| Snimi i unesi sledeci": check, post, a new row in the same
    /// dataset; the window stays. False when the check refused.
    bool saveAndNext();
    /// "| Odustani": cancel the edit, close.
    void abandon();

private:
    bool checkAndPost();
    void fillList(QComboBox* box, const QString& dataset, const QString& key);
    void choose(QComboBox* box, const QString& value);

    shell::TPodaciF& podaci_;
    PlanEntryKind kind_;
    db::Dataset* dataset_;
    QComboBox* account_ = nullptr;
    QComboBox* source_ = nullptr;
    std::array<QLineEdit*, 3> amounts_{};
    std::array<QLabel*, 3> labels_{};
};

/// Opens the window of a planned appropriation: for a new row under the
/// selected plan item, or on the current row. A row already in edit or
/// insert stays so and is edited by the new window. Null when there is no
/// row to edit.
TPB_fEntry* OpenPlannedAppropriationEntry(shell::TPodaciF& podaci, bool newRow);
/// The same for a planned expenditure under the focused appropriation; the
/// account list is that of the plan's expenditure level.
TPB_fEntry* OpenPlannedExpenditureEntry(shell::TPodaciF& podaci, bool newRow);

} // namespace budget
