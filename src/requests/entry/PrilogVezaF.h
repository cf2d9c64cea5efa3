#pragma once

#include "requests/posting/SplitDivision.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;
class QToolButton;

namespace requests {

struct SplitRequest;

/// The split dialog: the line's amount divided over several of the
/// proposed accounts. Every account moved to the chosen list is written at
/// once; the dialog has no OK button.
class TPrilogVezaF : public QDialog {
    Q_OBJECT
public:
    TPrilogVezaF(shell::TPodaciF& podaci, const AssignedLine& line, const SplitRequest& request,
                 QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr; ///< "Predložena konta:"
    QTableWidget* DBGrid2 = nullptr; ///< "Izabrana konta:"
    QLineEdit* Edit1 = nullptr;      ///< the amount to assign next
    QToolButton* SpeedButton2 = nullptr; ///< add the proposed account
    QToolButton* SpeedButton1 = nullptr; ///< remove the chosen account

    SplitDivision& division() { return division_; }
    /// The add and remove buttons.
    void addCurrent();
    void removeCurrent();

private:
    void showChosen();

    SplitDivision division_;
    std::vector<ConfiguredAccount> proposed_;
};

/// Shows the split dialog modally (form "TPrilogVezaF" of the prompt seam).
void ShowSplitDialog(shell::TPodaciF& podaci, const AssignedLine& line, const SplitRequest& request,
                     QWidget* parent);

} // namespace requests
