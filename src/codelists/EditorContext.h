#pragma once

#include "codelists/RoleRights.h"
#include "codelists/Univer1.h"
#include "platform/core/Edition.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace shell {
class TFilterF;
class TPodaciF;
}

namespace codelists {

/// What a run of the program remembers of the analytics list: the kind
/// chosen last and the list's filter when its window closed.
struct AnalyticsMemory {
    int AnalyticsKindIndex = 0;
    QString AnalyticsListFilter;
};

/// Services of the administration layer (above the code lists) that the
/// users page of the editor calls: the password dialog and the prohibitions
/// editor ("Prava pristupa"). The administration's commands set them when
/// they are installed; unset, the buttons do nothing.
struct EditorServices {
    PasswordDialog passwordDialog;
    std::function<void(shell::TPodaciF&)> showProhibitions;
    /// The column filter dialog of the main window, which the list windows
    /// share (set when the code lists' commands are installed).
    QPointer<shell::TFilterF> filterDialog;
    /// The ledger's account scheme of an account ("Shema", Ctrl+S of the
    /// chart of accounts; set when the ledger's commands are installed).
    std::function<void(shell::TPodaciF&, const QString& account, const QString& name)> showAccountScheme;
    /// The contract payments of a person under contract (Ctrl+I of their
    /// list): the person's code and name (set when the contract reports are
    /// installed).
    std::function<void(shell::TPodaciF&, const QString& code, const QString& name)> personContractPayments;
    /// The chooser of the plan page's program activities and projects: the
    /// rows offered, read-only or not, and the plan they go under (set when
    /// the program-budget commands are installed).
    std::function<void(QWidget* parent, const std::vector<PlanLineChoice>& rows, bool readOnly, qint64 plan)>
        choosePlanLines;
};

/// What the code-list editors of one data module share for as long as it
/// lives: the services of the administration layer and the analytics memory.
/// It belongs to the data module (a child of it, made on first use), so
/// every editor, picker and command that receives the data module reaches
/// the same context, and two data modules (two workstations of a test) keep
/// theirs apart.
///
/// @code
/// codelists::EditorContext::of(podaci).services.showProhibitions = [](shell::TPodaciF& p) { ... };
/// const int kind = codelists::EditorContext::of(podaci).analytics.AnalyticsKindIndex;
/// @endcode
class EditorContext : public QObject {
    Q_OBJECT
public:
    /// The context of `podaci`; the data module owns it.
    static EditorContext& of(shell::TPodaciF& podaci);

    EditorServices services;
    AnalyticsMemory analytics;
    /// The edition whose rules the lists follow (set by CreateCodeListDatasets).
    core::Edition edition = core::Edition::ProgramBudget;

private:
    explicit EditorContext(shell::TPodaciF& podaci);
};

} // namespace codelists
