#pragma once

// The window "Status obračuna" of the collective calculations: runs a
// calculation of persons on the salary principle, of employees' bonuses or
// of work contracts, shows each person's amounts, and saves its grid as a
// file.

#include "collective/runs/CollectiveRunData.h"
#include "collective/files/CollectiveRunExport.h"

#include "contracts/CollectiveCommands.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QTableWidget;

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace collective {

/// The caption of the window.
inline const QString kCollectiveRunCaption = QStringLiteral("Status obračuna");

class TfrmBrenvik_UgZbirni : public QWidget {
public:
    /// The window works on the data module's firm-year connection; the
    /// caller owns it (an MDI child frees it on close).
    TfrmBrenvik_UgZbirni(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent = nullptr);

    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* cxGrid3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* IzvozuMicrosoftExcelxls1 = nullptr;
    QAction* IzvozuXMLxml1 = nullptr;
    QAction* IzvozuHTMLfajlhtm1 = nullptr;
    QAction* Izvozutextfajltxt1 = nullptr;

    /// Runs the calculation of `kind` with the dialog's choice: the
    /// configuration's checks, the header and lines, then (salary principle
    /// and bonuses) their requests. The grid shows the persons of this run
    /// only. Answers false when a check refused. Throws db::DbError.
    bool Run(contracts::CollectiveKind kind, const contracts::CollectiveChoice& choice);

    /// The grid as it stands, for its export.
    GridTable Table() const;
    /// Asks for the file (proposed on the desktop under the caption) and
    /// saves the grid in `format`.
    void ExportGrid(GridFileFormat format);
    /// "| Izlaz".
    void Label19Click();


private:
    bool runWritten(CollectiveRunKind kind, const contracts::CollectiveChoice& choice);
    bool runWorkContracts(const contracts::CollectiveChoice& choice);
    void showCount(int count);
    void showRow(int row, const QString& name, const std::vector<QVariant>& amounts, int count);

    shell::TPodaciF& podaci_;
    core::Edition edition_;
};

/// Opens (or brings forward) the window and runs the calculation on it.
void RunCollectiveCalculation(shell::TPodaciF& podaci, shell::TGlavnaF& window, contracts::CollectiveKind kind,
                              const contracts::CollectiveChoice& choice);

/// Connects "Kreirajte zbirni obracun" of the module menus to the runs.
void InstallCollectiveRuns(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace collective
