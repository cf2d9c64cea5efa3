#pragma once

#include "platform/core/Edition.h"
#include "treasury/ExportFiles.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Connection;
class NamedLock;
struct ResultSet;
}
namespace shell {
class TPodaciF;
}

namespace treasury {

/// What every Treasury export reads of the active firm, year and options.
struct ExportContext {
    QString orgCode;       ///< the firm's direct budget user code (`kor`.`SifraDir`)
    QString userCode;      ///< the direct user's code of file names and register units
    QString program;       ///< `kor`.`strProgram`: replaces every line's program when set
    QString suffix;        ///< `kor`.`strSufiksEksport`
    int activeYear = 0;
    core::Edition edition = core::Edition::ProgramBudget;
    QString exportFolder;  ///< the user's export folder (shell::Settings::exportFolder)
    bool spiri = false;          ///< `opcije`.`blnSpiri` (program-budget edition only)
    bool askForFileName = false; ///< `opcije`.`blnIzvorTrezorPutanja` (program-budget edition only)
    bool storeReference = false; ///< `opcije`.`blnEksportPB`

    bool isProgramBudget() const { return edition == core::Edition::ProgramBudget; }
    /// "9", the request number, the last two digits of the year and the
    /// export suffix: the external number of a request in the batch files.
    QString externalNumber(const QString& requestNumber) const;
};

/// Reads the context of the logged-in session: the active firm's row of
/// `kor` and the options row on the catalogue connection, the year from
/// the session; the export folder is shell::Settings::exportFolder, made
/// ready here. Throws db::DbError, and std::runtime_error when the export
/// folder cannot be written into.
ExportContext ReadExportContext(shell::TPodaciF& podaci, core::Edition edition);

/// Every file for the Treasury names the firm by its direct budget user code
/// (ORG_CODE, file names, register units). Without it there is nothing to
/// send: the refusal, which says where the code is entered, is shown and
/// true returned; false when the firm has its code.
bool RefuseWithoutDirectUserCode(const ExportContext& context);
inline const QString kMissingDirectUserCode = QStringLiteral(
    "Aktivni korisnik nema upisanu šifru direktnog korisnika budžeta, a bez nje fajl za Trezor ne može da se "
    "napravi.\r\nUpišite je u meniju „Administracija direktnih korisnika i poslovnih godina”, na strani "
    "„Pojedinacni prikaz” („Šifra direktnog korisnika:”).\r\nOperacija otkazana.");

/// The two export logs.
enum class ExportLog {
    Commitments, ///< export_obaveza, items export_obavezastavke, requests priloggla5
    Payments,    ///< export_placanje, items export_placanjestavke, requests priloggla
};

/// Table names of a log (program constants, never input).
struct ExportLogTables {
    QString header, items, itemKey, requests, lines;
};
ExportLogTables TablesOf(ExportLog log);

/// How an export run ended.
enum class ExportStatus {
    Written,   ///< the file is complete and its requests are recorded
    Cancelled, ///< the user stopped it (save dialog, overwrite question): nothing changed
    Refused,   ///< the requests did not pass the checks (messages shown): nothing changed
};

struct ExportOutcome {
    ExportStatus status = ExportStatus::Cancelled;
    QString path;         ///< the file written
    int exported = 0;     ///< requests recorded in the export
};

/// The export row a run writes its file for, with its daily number made
/// good: the number is checked under the log's named lock, which the caller
/// holds for the whole run (ExportLogLock), and when another row of the same
/// creation date holds it too (two workstations created rows at the same
/// moment) this row takes the next free one. The new number is stored by
/// the run's transaction (storeDailyNumber). Throws std::runtime_error when
/// the row does not exist, db::DbError.
struct ExportRow {
    qint64 record = 0;
    QDate created;
    qint64 dailyNumber = 0;
    bool renumbered = false;
};
ExportRow ClaimExportRow(db::Connection& budzet, ExportLog log, qint64 record);
void StoreDailyNumber(db::Connection& budzet, ExportLog log, const ExportRow& row);

/// The name of the named lock that serialises the runs of one log (taken
/// on `budzet` for the whole run: numbering, file, marks).
QString ExportLogLockName(ExportLog log);

/// A run of a log, started: its lock, held to the run's end, the export row
/// claimed under it and the path its file goes to.
struct ExportRun {
    std::unique_ptr<db::NamedLock> lock;
    ExportRow row;
    QString path; ///< empty: the user cancelled, and no lock is held
    ExportRun();
    ExportRun(ExportRun&&) noexcept;
    ~ExportRun();
};

/// Starts a run of `log` for the export row `record`: the file's path is
/// chosen first, with no lock held, since the user may take his time over
/// the save dialog and the question whether an existing file is replaced
/// (ChooseExportPath, for the folder and name of the row's date and daily
/// number as they read now); then the log's lock is taken, what an
/// interrupted run left is finished or undone (FinishInterruptedExports)
/// and the row is claimed (ClaimExportRow). When the number claimed names
/// another file than the one chosen (another workstation's run took the
/// number meanwhile), the lock is given back and the path asked again.
/// Throws as ClaimExportRow and FinishInterruptedExports.
ExportRun StartExportRun(db::Connection& budzet, const ExportContext& context, ExportLog log, qint64 record,
                         ExportFolderKind folderKind, const QString& prefix, const QString& extension);

/// The path the file goes to: the built folder and name, or, when the
/// context asks for a file name, the save dialog's choice (starting in the
/// desktop folder with the built name; ".xml" added only when missing).
/// Then, when a file of that name exists, the question whether to replace
/// it. Empty when the user cancelled either.
QString ChooseExportPath(const ExportContext& context, const QString& folder, const QString& name);

/// The end of every run once its file is built (StartExportRun has chosen
/// its path and holds the log's lock): the file written whole under its
/// unfinished name (WriteExportFile); then one transaction stores the row's
/// daily number when it changed, runs `recordRequests` with the first free
/// item number (items, marks) and, when `requestCount` is not 0, the row's
/// folder and file name; after the commit the file gets its name. A file
/// error or a database error reaches the caller with nothing recorded and
/// no file left.
ExportOutcome WriteAndRecord(db::Connection& budzet, ExportLog log, const ExportRun& run, const QByteArray& bytes,
                             int requestCount, const std::function<void(qint64 firstItemNumber)>& recordRequests);

/// The moments of a run between its file and its stamp, in order: the file
/// complete under its unfinished name, the requests stamped (not yet
/// committed), the stamp committed, the file under its own name.
enum class ExportStep { FileWritten, Stamped, Committed, Renamed };

/// Calls `observer` at each ExportStep of every run in this process (none:
/// an empty function). For the crash drills of the tests, which end the
/// process at a chosen step.
void SetExportStepObserver(std::function<void(ExportStep)> observer);

/// What a file is called until its stamp is committed.
inline const QString kUnfinishedExportSuffix = QStringLiteral(".nedovrsen");
QString UnfinishedExportPath(const QString& path);

/// Makes file and stamp agree again after a run of `log` that ended
/// between them (the caller holds the log's lock, ExportLogLockName): a
/// recorded file still under its unfinished name gets its own name; any
/// other unfinished file of the firm in the log's export folders is
/// removed, since its requests were not stamped and are exported again.
/// WriteAndRecord runs it first. Throws std::runtime_error when a file
/// cannot be renamed, db::DbError.
void FinishInterruptedExports(db::Connection& budzet, const ExportContext& context, ExportLog log);

/// A line of a commitment or payment request as the exports read it.
struct RequestLine {
    qint64 record = 0;
    QString ordinal, paymentDay; ///< RedniBroj, DatumPlacanja ("dd.mm")
    QString ek, pek, fk, izf, pif, sp, program, activity, ek2;
    double amount = 0;
};

/// The lines of request `recfin` in `table` (prilogstavke5 or prilogstavke),
/// by line number. Throws db::DbError.
std::vector<RequestLine> ReadRequestLines(db::Connection& budzet, const QString& table, qint64 recfin);

/// A cell of a result as text; NULL gives "".
QString CellText(const db::ResultSet& rs, size_t row, int column);

/// The headers of `records` in `table` (a program constant) that are not
/// exported yet (`blnTrezor` 0), with `Record` and then `columns`, in the
/// order of `records`; exported or deleted requests are left out. Throws
/// db::DbError.
db::ResultSet UnexportedRequests(db::Connection& budzet, const QString& table, const QString& columns,
                                 const QList<qint64>& records);

/// The next `intRB` of an items table (the highest plus one, or 1).
qint64 NextItemNumber(db::Connection& budzet, ExportLog log);

} // namespace treasury
