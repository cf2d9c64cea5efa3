#pragma once

#include <QString>
#include <QStringList>

namespace shell {

/// The session state of one workstation: who is logged in, into which firm
/// and year, on which server. The main window owns the one instance; the data
/// module and every module read it.
struct Session {
    int UserId = 0;                 ///< `Record` of korisnici; 0 before a login
    QString UserName;               ///< KorisnickoIme
    QString UserFullName;           ///< ImeIPrezimeKorisnika (owner of record marks)
    QString UserPassword;
    QString SessionPassword;
    QString RequestPrefix;          ///< empty or one or two digits
    bool IsAdministrator = false;
    bool IsSuperAdministrator = false;
    bool OwnDocumentsOnly = false;
    int ActiveYear = 0;
    int ActiveFirmNumber = 0;
    QString ActiveFirmName;
    QString ServerName;
    QString VersionText;
    bool TerminateRequested = false;

    // Module choices (main-window buttons)
    QString ContractKind;
    QString CompensationKind;
    int BudgetPlanRecord = 0;
    /// The budget line last chosen in the program-budget chooser (program,
    /// functional classification, program activity, project): the next
    /// window proposes it.
    QStringList LastBudgetLine;
    int PlanYear1 = 0;
    int PlanYear2 = 0;
    int PlanYear3 = 0;

    /// "Kor" + firm number + "God" + year, e.g. Kor3God2024.
    QString firmYearDatabase() const
    {
        return QStringLiteral("Kor") + QString::number(ActiveFirmNumber) + QStringLiteral("God")
            + QString::number(ActiveYear);
    }
};

} // namespace shell
