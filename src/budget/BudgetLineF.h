#pragma once

#include "requests/BudgetChecks.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;

namespace shell {
class TPodaciF;
}

namespace budget {

/// The choice of a budget line for the first entry and the set-up of the
/// budget frame: program, functional classification and either a program
/// activity or a project, each from its code list. "U redu" is refused
/// until program and classification are chosen and exactly one of activity
/// and project is.
class TBudgetLineF : public QDialog {
    Q_OBJECT
public:
    TBudgetLineF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; ///< "Odaberite programsku aktivnost ili projekat"
    QComboBox* Program = nullptr;
    QComboBox* FK = nullptr;
    QComboBox* PA = nullptr;
    QComboBox* SP = nullptr;

    /// The codes chosen (an empty box gives the empty text).
    requests::BudgetCodes chosen() const;
    /// The check of "U redu": the refusal's message, empty when the choice is complete.
    static QString choiceError(const requests::BudgetCodes& line);

    void accept() override;

private:
    void fill(QComboBox* box, shell::TPodaciF& podaci, const QString& list);
};

/// Shows the choice modally (form "TfHelper_KontiranjeZar" of the prompt
/// seam); nullopt when the user cancelled.
std::optional<requests::BudgetCodes> ChooseBudgetLine(shell::TPodaciF& podaci, QWidget* parent);

} // namespace budget
