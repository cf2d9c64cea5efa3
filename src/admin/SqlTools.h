#pragma once

#include "shell/AdministratorRole.h"
#include "shell/IstorijaF.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>

class QCheckBox;
class QComboBox;
class QTableView;
class QAction;

namespace db {
class Connection;
class ScriptProcessor;
class TableDataset;
} // namespace db

namespace ui {
class DatasetModel;
}

namespace shell {
struct Session;
class Settings;
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace admin {

// --- shared by the administrator's tools --------------------------------------

/// The default error box: `text` with OK and the error icon under the
/// application title.
void ShowErrorBox(const QString& text);
/// The text of an error for the error box: a database error's message, or
/// what() of any other.
QString ErrorText(const std::exception& e);
/// Runs a command of an administration window: a silent abort ends it, a
/// database error is shown in the default error box; other errors pass on.
void RunShowingDbErrors(const std::function<void()>& action);
/// The class name of an error as the script error box names it ("DbError",
/// "DuplicateKey", "LockConflict", "ConnectionLost", "Error").
QString ErrorClassName(const std::exception& e);

using shell::kAdministratorOnly;
using shell::RequireAdministrator;

// --- running a chosen SQL file ------------------------------------------------------

inline const QString kSqlFileFilter = QStringLiteral("SQL fajlovi (*.sql)|*.SQL;*.sql");
inline const QString kSqlFileDone = QStringLiteral("Operacija uspešno okončana.");
inline const QString kSqlFileFailed
    = QStringLiteral("Pri izvršavanju sql naredbe došlo je do greške.\r\nOperacija neuspešno okončana.");

/// "Uvoz SQL upita": administrators only. Asks for a .sql file (nothing runs
/// when none is chosen) and runs it as a script on `processor` (UvozMySQL on
/// the server connection), statements separated by ";". Only the chosen
/// file's text runs. Success commits the connection and shows kSqlFileDone;
/// an error rolls the connection back and shows, when `detailedError`, first
/// "<class> error raised, with message : <text>", then kSqlFileFailed (the
/// standard edition shows only the second box). A "use" statement of the file
/// is undone afterwards: the connection returns to its own database.
/// Answers true when the file ran and was committed.
bool RunSqlFile(const shell::Session& session, db::ScriptProcessor& processor, bool detailedError);

// --- emptying the change notes --------------------------------------------------------

/// The action `RefreshEmpty`: administrators only; deletes every row of
/// refreshtable through `processor` (UvozKonfig) in one transaction, without
/// asking. A server error rolls back and shows the error box. True when emptied.
bool EmptyChangeNotes(const shell::Session& session, db::ScriptProcessor& processor);

// --- chart-of-accounts export ----------------------------------------------------------

/// "rez" + ddmmyy + "_1Kor" + firm + "God" + year + ".sql".
QString ChartInitializerFileName(const QDate& day, int firm, int year);
/// The lines of the chart export, one per account of `konta` by account:
/// "new Ek { EkID='1', EkSifra='...', ... },": values quoted, apostrophes doubled.
QStringList ChartInitializerLines(db::Connection& firmYear);
/// Writes ChartInitializerLines into `folder` under ChartInitializerFileName
/// (code page 1250, CR LF). Returns the path; throws std::runtime_error when
/// the file cannot be written and db::DbError for the query.
QString ChartInitializerDump(db::Connection& firmYear, const QString& folder, const QDate& day, int firm, int year);

// --- direct table access ---------------------------------------------------------------------

/// The refusal of the direct access command.
inline const QString kDirectAccessRefused = QStringLiteral("Samo korisnik sa rolom <super> moze da pristupi ovom meniju");

/// Whether the user may open the direct table access: an administrator who
/// logged in with the master password of the settings (an empty setting
/// admits nobody).
bool MayAccessTablesDirectly(const shell::Session& session, const shell::Settings& settings);

/// The direct database access window `TBazaF` with its table access
/// (AccessMode 1): every table of the active firm-year database in an
/// editable grid. A posted or deleted row is committed at once; a cancelled
/// edit rolls back. The change history (AccessMode 2) is the shell's part of
/// the same window; the program opens this class for both.
class TBazaF : public shell::TIstorijaF {
    Q_OBJECT
public:
    explicit TBazaF(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TBazaF() override;

    db::TableDataset* Tabela = nullptr;
    QAction* Order = nullptr;        ///< Ctrl+O
    QAction* IzaberiPolja = nullptr; ///< Ctrl+P

    /// Fills the table list from "show tables" of the firm-year database and
    /// opens the first table.
    void loadTables();
    /// Opens the table chosen in the list (a name of that list only).
    void openChosenTable();
    /// The column names of the open table, from "show columns".
    QStringList columnNames() const;
    /// Ctrl+O: sorts the table by the fields chosen in the sort dialog.
    void chooseOrder();
    /// Ctrl+P: shows only the fields chosen in the dialog, in their order.
    void chooseFields();

protected:
    void tableChoiceChanged() override;

private:
    shell::TPodaciF& podaci_;
    ui::DatasetModel* model_ = nullptr;
};

/// "Direktan pristup bazama podataka": refuses unless MayAccessTablesDirectly;
/// otherwise removes the menu, hides the module panel and opens TBazaF as an
/// MDI child; closing it installs the service menu and shows the panel again.
void OpenDirectAccess(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
