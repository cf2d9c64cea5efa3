/*
 * Carries an export from its row in the log to a finished file and a stamped database.
 * StartExportRun settles the row, the path and the lock; the bytes made from the requests then go
 * with that run to WriteAndRecord. There the file first lies under an unfinished name, the
 * transaction records it, and only then does it get its own name, so FinishInterruptedExports can
 * judge leftovers by the log. The lock held in ExportRun has to span all of this, because new
 * daily and item numbers are computed as a maximum plus one.
 */
#include "treasury/ExportRun.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

using namespace Qt::StringLiterals;

namespace treasury {

QString ExportContext::externalNumber(const QString& requestNumber) const
{
    // Digit 9, the request number, the last two digits of the year and the firm's suffix: "123" in
    // 2025 with suffix "A" gives "912325A".
    return u'9' + requestNumber + QString::number(activeYear).right(2) + suffix;
}

ExportContext ReadExportContext(shell::TPodaciF& podaci, core::Edition edition)
{
    ExportContext c;
    c.edition = edition;
    c.activeYear = podaci.session().ActiveYear;
    c.exportFolder = podaci.settings().exportFolder();
    const db::ResultSet firm = podaci.konfig.query(
        u"select SifraDir, strProgram, strSufiksEksport from kor where Broj="_s
        + db::sql::integer(podaci.session().ActiveFirmNumber));
    // Without a firm row the codes stay empty, which RefuseWithoutDirectUserCode then catches
    // through orgCode.
    if (!firm.empty()) {
        c.orgCode = firm.rows[0][0].toString();
        c.program = firm.rows[0][1].toString();
        c.suffix = firm.rows[0][2].toString();
    }
    c.userCode = c.orgCode;
    const db::ResultSet options =
        podaci.konfig.query(u"select blnSpiri, blnIzvorTrezorPutanja, blnEksportPB from opcije limit 1"_s);
    if (!options.empty()) {
        const bool pb = edition == core::Edition::ProgramBudget;
        c.spiri = pb && options.rows[0][0].toInt() == 1;
        c.askForFileName = pb && options.rows[0][1].toInt() == 1;
        c.storeReference = options.rows[0][2].toInt() == 1;
    }
    return c;
}

bool RefuseWithoutDirectUserCode(const ExportContext& context)
{
    if (!context.orgCode.trimmed().isEmpty())
        return false;
    ui::showMessage(kMissingDirectUserCode);
    return true;
}

ExportLogTables TablesOf(ExportLog log)
{
    if (log == ExportLog::Commitments)
        return {u"export_obaveza"_s, u"export_obavezastavke"_s, u"intEksport_Obaveza_ID"_s, u"priloggla5"_s,
                u"prilogstavke5"_s};
    return {u"export_placanje"_s, u"export_placanjestavke"_s, u"intEksport_Placanje_ID"_s, u"priloggla"_s,
            u"prilogstavke"_s};
}

QString ExportLogLockName(ExportLog log)
{
    // One name per log, such as "treasury.export_obaveza": runs of the same log exclude each
    // other, while commitments and payments do not wait for one another.
    return u"treasury."_s + TablesOf(log).header;
}

// Only reads: a new number is a proposal until StoreDailyNumber writes it. A result obtained
// before the lock was taken can be outdated, which is why StartExportRun calls this again under
// the lock.
ExportRow ClaimExportRow(db::Connection& budzet, ExportLog log, qint64 record)
{
    const QString table = TablesOf(log).header;
    const db::ResultSet rs = budzet.query(u"select dattimCreated, intRBDan from "_s + table + u" where record="_s
                                          + db::sql::integer(record));
    if (rs.empty())
        throw std::runtime_error("Izabrani dokument za eksport ne postoji.");
    ExportRow row;
    row.record = record;
    row.created = rs.rows[0][0].toDate();
    if (!row.created.isValid())
        row.created = QDate::currentDate();
    row.dailyNumber = rs.rows[0][1].isNull() ? 0 : rs.rows[0][1].toLongLong();
    const QString sameDay = u" where dattimCreated="_s + db::sql::date(row.created);
    const qint64 others = budzet
                              .scalar(u"select count(*) from "_s + table + sameDay + u" and intRBDan="_s
                                      + db::sql::integer(row.dailyNumber) + u" and record<>"_s
                                      + db::sql::integer(record))
                              .toLongLong();
    // A missing number, or one shared with another row of that day, is replaced by the day's
    // maximum plus one: with 1, 2, 2 in the log, the first of the two rows numbered 2 to be
    // claimed gets 3. A unique number stays, so a repeated export keeps its daily number.
    if (row.dailyNumber <= 0 || others > 0) {
        row.dailyNumber = budzet.scalar(u"select coalesce(max(intRBDan), 0) + 1 from "_s + table + sameDay)
                              .toLongLong();
        row.renumbered = true;
    }
    return row;
}

void StoreDailyNumber(db::Connection& budzet, ExportLog log, const ExportRow& row)
{
    if (!row.renumbered)
        return;
    budzet.exec(u"update "_s + TablesOf(log).header + u" set intRBDan="_s + db::sql::integer(row.dailyNumber)
                + u" where record="_s + db::sql::integer(row.record));
}

QString CellText(const db::ResultSet& rs, size_t row, int column)
{
    const QVariant& v = rs.rows[row][column];
    return v.isNull() ? QString() : v.toString();
}

namespace {

std::function<void(ExportStep)>& stepObserver()
{
    static std::function<void(ExportStep)> observer;
    return observer;
}

void reached(ExportStep step)
{
    if (const auto& observer = stepObserver())
        observer(step);
}

/// The export folders of a log below the export folder.
QStringList logFolders(const ExportContext& context, ExportLog log)
{
    const QDir program(context.exportFolder);
    if (log == ExportLog::Payments)
        return {program.filePath(u"XML izvoz/Placanja"_s)};
    return {program.filePath(u"XML izvoz/Obaveze"_s), program.filePath(u"XML izvoz/Spiri/Obaveze"_s)};
}

void renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    // std::filesystem::rename replaces an existing file, which QFile::rename refuses to do; the
    // error_code form lets a failure be reported with the path.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), error);
    if (error)
        throw std::runtime_error((u"Fajl "_s + QDir::toNativeSeparators(to) + u" nije upisan: "_s
                                  + QString::fromLocal8Bit(error.message().c_str()))
                                     .toStdString());
}

} // namespace

void SetExportStepObserver(std::function<void(ExportStep)> observer)
{
    stepObserver() = std::move(observer);
}

QString UnfinishedExportPath(const QString& path)
{
    return path + kUnfinishedExportSuffix;
}

// Call it only while holding the log's lock: the unfinished file of a run still at work looks the
// same as an abandoned one and would be removed.
void FinishInterruptedExports(db::Connection& budzet, const ExportContext& context, ExportLog log)
{
    // Finish: a recorded file whose run ended between its commit and the
    // rename is put under its name.
    const db::ResultSet recorded = budzet.query(u"select strDir, strFileName from "_s + TablesOf(log).header
                                                + u" where strFileName is not null and strFileName<>''"_s);
    // This pass has to come before the removal below: once renamed, a recorded file no longer
    // carries the unfinished suffix and is not deleted.
    for (const auto& row : recorded.rows) {
        const QString path =
            QDir(QDir::fromNativeSeparators(row[0].toString())).filePath(row[1].toString());
        if (!QFileInfo::exists(path) && QFileInfo::exists(UnfinishedExportPath(path)))
            renameOver(UnfinishedExportPath(path), path);
    }
    // Undo: an unfinished file that no export records was never stamped; its
    // requests are exported again. Only this firm's files (the direct user's
    // code is part of every name) are looked at.
    const QString firm = u'_' + SafeFileNamePart(context.userCode) + u'_';
    for (const QString& folder : logFolders(context, log)) {
        QDirIterator it(folder, {u"*"_s + kUnfinishedExportSuffix}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().contains(firm))
                QFile::remove(path);
        }
    }
}

// Defaulted here, where NamedLock is a complete type, as the unique_ptr that holds the lock needs
// it for destruction.
ExportRun::ExportRun() = default;
ExportRun::ExportRun(ExportRun&&) noexcept = default;
ExportRun::~ExportRun() = default;

// Asks for the path before locking and checks after locking that the answer still fits. An empty
// run.path means the user gave up, and then the run holds no lock.
ExportRun StartExportRun(db::Connection& budzet, const ExportContext& context, ExportLog log, qint64 record,
                         ExportFolderKind folderKind, const QString& prefix, const QString& extension)
{
    const auto fileOf = [&](const ExportRow& row) {
        return std::pair{ExportFolder(context.exportFolder, folderKind, row.created),
                         ExportFileName(prefix, row.created, context.userCode, row.dailyNumber, context.suffix,
                                        extension)};
    };
    ExportRun run;
    ExportRow seen = ClaimExportRow(budzet, log, record);
    for (;;) {
        const auto [folder, name] = fileOf(seen);
        run.path = ChooseExportPath(context, folder, name);
        if (run.path.isEmpty())
            return run;
        // Taken only after the questions, so other runs do not wait while a dialog is open.
        run.lock = std::make_unique<db::NamedLock>(budzet, ExportLogLockName(log));
        FinishInterruptedExports(budzet, context, log);
        run.row = ClaimExportRow(budzet, log, record);
        // Example: a row without a number was seen as 3, but another run stored 3 meanwhile; the
        // second claim yields 4, the name differs, and the path is chosen again after the lock is
        // released.
        if (fileOf(run.row) == fileOf(seen))
            return run;
        run.lock.reset();
        seen = run.row;
    }
}

// Expects a run with a path and its lock still held, since the daily number and NextItemNumber
// rely on it.
ExportOutcome WriteAndRecord(db::Connection& budzet, ExportLog log, const ExportRun& run, const QByteArray& bytes,
                             int requestCount, const std::function<void(qint64 firstItemNumber)>& recordRequests)
{
    ExportOutcome outcome;
    const ExportRow& row = run.row;
    outcome.path = run.path;
    // The file is complete under its unfinished name before anything is
    // stamped, and gets its own name only after the stamp is committed: a
    // run that dies in between leaves no file a user could send without its
    // stamp, and the next run finishes or undoes it (FinishInterruptedExports).
    const QString unfinished = UnfinishedExportPath(outcome.path);
    // The rename after the commit must not fail: the unfinished file lies in
    // the same folder, so only a name taken by something other than a file
    // could stop it, and that is refused before anything is stamped.
    if (const QFileInfo target(outcome.path); target.exists() && !target.isFile())
        throw std::runtime_error((u"Fajl "_s + QDir::toNativeSeparators(outcome.path)
                                  + u" nije upisan: to ime nosi folder."_s)
                                     .toStdString());
    WriteExportFile(unfinished, bytes);
    reached(ExportStep::FileWritten);
    try {
        // The recorded file name commits together with the stamps, because it is what later marks
        // the unfinished file as valid for FinishInterruptedExports.
        budzet.transaction([&] {
            StoreDailyNumber(budzet, log, row);
            recordRequests(NextItemNumber(budzet, log));
            if (requestCount > 0) {
                const QFileInfo file(outcome.path);
                budzet.exec(u"update "_s + TablesOf(log).header + u" set strDir="_s
                            + db::sql::text(QDir::toNativeSeparators(file.absolutePath() + u'/'))
                            + u", strFileName="_s + db::sql::text(file.fileName()) + u" where record="_s
                            + db::sql::integer(row.record));
            }
            reached(ExportStep::Stamped);
        });
    } catch (...) {
        // Covers an exception from recordRequests or the observer as well as a database error: the
        // file goes and the caller gets the original error.
        QFile::remove(unfinished);
        throw;
    }
    reached(ExportStep::Committed);
    // From here on the stamp stands, so an error of the rename no longer removes the unfinished
    // file.
    renameOver(unfinished, outcome.path);
    reached(ExportStep::Renamed);
    outcome.status = ExportStatus::Written;
    outcome.exported = requestCount;
    return outcome;
}

std::vector<RequestLine> ReadRequestLines(db::Connection& budzet, const QString& table, qint64 recfin)
{
    // The columns are read by position below, so the list and the indexes must change together;
    // Record as second sort key fixes the order of lines with equal RedniBroj.
    const db::ResultSet rs = budzet.query(
        u"select Record, RedniBroj, DatumPlacanja, EK, PEK, FK, IzF, PIF, SP, Iznos, strProgram_Sifra, PASifra, EK2 "
        "from "_s
        + table + u" where RecFin="_s + db::sql::integer(recfin) + u" order by RedniBroj, Record"_s);
    std::vector<RequestLine> lines;
    for (size_t l = 0; l < rs.rows.size(); ++l) {
        RequestLine line;
        line.record = rs.rows[l][0].toLongLong();
        line.ordinal = CellText(rs, l, 1);
        line.paymentDay = CellText(rs, l, 2);
        line.ek = CellText(rs, l, 3);
        line.pek = CellText(rs, l, 4);
        line.fk = CellText(rs, l, 5);
        line.izf = CellText(rs, l, 6);
        line.pif = CellText(rs, l, 7);
        line.sp = CellText(rs, l, 8);
        line.amount = rs.rows[l][9].toDouble();
        line.program = CellText(rs, l, 10);
        line.activity = CellText(rs, l, 11);
        line.ek2 = CellText(rs, l, 12);
        lines.push_back(line);
    }
    return lines;
}

db::ResultSet UnexportedRequests(db::Connection& budzet, const QString& table, const QString& columns,
                                 const QList<qint64>& records)
{
    db::ResultSet ordered;
    // An empty list would give "in ()", which is not valid SQL; the result then has no columns
    // either.
    if (records.isEmpty())
        return ordered;
    QStringList keys;
    for (qint64 r : records)
        keys << db::sql::integer(r);
    db::ResultSet rs = budzet.query(u"select Record, "_s + columns + u" from "_s + table
                                    + u" where blnTrezor=0 and Record in ("_s + keys.join(u',') + u')');
    ordered.columns = rs.columns;
    // The query promises no order, so rows are picked in the order of records: for 7, 3, 9 with 3
    // already exported the result is 7, 9. Record was put first in the select, hence row[0].
    for (qint64 wanted : records)
        for (auto& row : rs.rows)
            if (!row.empty() && row[0].toLongLong() == wanted) {
                ordered.rows.push_back(std::move(row));
                // An emptied row fails the test above, so a number listed twice yields its row
                // once and a moved-from row is not read.
                row.clear();
            }
    return ordered;
}

qint64 NextItemNumber(db::Connection& budzet, ExportLog log)
{
    // Runs over the items of all exports in the log, not just one; an empty table gives 1. The
    // value stays free only while the log's lock is held.
    return budzet.scalar(u"select coalesce(max(intRB), 0) + 1 from "_s + TablesOf(log).items).toLongLong();
}

QString ChooseExportPath(const ExportContext& context, const QString& folder, const QString& name)
{
    QString path = QDir(folder).filePath(name);
    if (context.askForFileName) {
        // The dialog starts in the user's export folder, where every export goes.
        path = ui::prompter().saveFile(QString(), QDir(context.exportFolder).filePath(name),
                                       u"XML file (*.xml)|*.xml"_s);
        if (path.isEmpty())
            return {};
        // Added before the existence test, so that "plan" is checked as "plan.xml"; ".XML" is
        // accepted as it stands.
        if (!path.endsWith(u".xml"_s, Qt::CaseInsensitive))
            path += u".xml"_s;
    }
    if (QFileInfo::exists(path)) {
        const ui::Button answer = ui::prompter().message(
            u"Fajl "_s + QDir::toNativeSeparators(path) + u" već postoji. Da li želite da ga zamenite?"_s,
            u"Upozorenje"_s, ui::Buttons::YesNo, ui::Icon::Warning);
        // Declining to replace looks the same to the caller as cancelling: an empty path.
        if (answer != ui::Button::Yes)
            return {};
    }
    return QDir::toNativeSeparators(path);
}

} // namespace treasury
