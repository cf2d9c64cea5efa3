#include "admin/Restore.h"

#include "platform/core/Cp1250.h"
#include "platform/core/PrivateFile.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/StatementReader.h"
#include "admin/Backup.h"
#include "admin/RestoreStatements.h"
#include "admin/SqlTools.h"
#include "schema/KeptTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace admin {

namespace {

const QLatin1String kStagingSuffix("_obnova");
const QLatin1String kReplacedSuffix("_zamenjena");

/// How much of a statement a message shows.
constexpr qsizetype kShown = 90;

/// The beginning of a statement, for a message.
QString excerpt(const QByteArray& statement)
{
    QString s = core::fromCp1250(statement.left(kShown)).simplified();
    if (statement.size() >= kShown)
        s += QStringLiteral(" …");
    return s;
}

bool startsWithNoCase(const QByteArray& text, const QByteArray& prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.constData(), prefix.constData(), prefix.size()) == 0;
}

/// Points a statement that begins `keyword` + `from` + "." (the form the
/// backup writes) at `to` instead.
bool redirect(QByteArray& statement, const QByteArray& keyword, const QByteArray& from, const QByteArray& to)
{
    const QByteArray head = keyword + from + '.';
    if (!startsWithNoCase(statement, head))
        return false;
    statement.replace(keyword.size(), from.size(), to);
    return true;
}

/// Whether a file that began with the backup's first line still ends with
/// its last: a file cut off anywhere lacks it.
bool endsComplete(QFile& file)
{
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - 256));
    const QByteArray tail = file.read(256).trimmed();
    return tail.endsWith(BackupSqlDump::kLastLine)
        && (tail.size() == BackupSqlDump::kLastLine.size()
            || tail.at(tail.size() - BackupSqlDump::kLastLine.size() - 1) == '\n');
}

/// The number of the file's last line that holds more than blanks, and its
/// beginning, read block by block.
std::pair<qint64, QByteArray> lastLine(QFile& file)
{
    file.seek(0);
    qint64 number = 1;
    QByteArray head; // the beginning of the line being read
    std::pair<qint64, QByteArray> last{1, {}};
    auto endLine = [&] {
        if (!head.trimmed().isEmpty())
            last = {number, head};
        head.clear();
    };
    for (QByteArray block = file.read(1 << 20); !block.isEmpty(); block = file.read(1 << 20)) {
        for (qsizetype from = 0; from < block.size();) {
            const qsizetype nl = block.indexOf('\n', from);
            const qsizetype end = nl < 0 ? block.size() : nl;
            head.append(block.constData() + from, std::clamp<qsizetype>(120 - head.size(), 0, end - from));
            if (nl < 0)
                break;
            endLine();
            ++number;
            from = nl + 1;
        }
    }
    endLine();
    return last;
}

QString line(qint64 n)
{
    return QStringLiteral("u redu ") + QString::number(n);
}

/// The refusal of an existing database the user did not let replace.
QString notReplaced(const QString& database)
{
    return QStringLiteral("Baza podataka ") + database
        + QStringLiteral(" već postoji i nije zamenjena; raspakivanje je prekinuto.");
}

/// The refusal of a file whose last statement lacks its end.
QString unfinished(const QString& fileName, qint64 lineNumber, const QByteArray& statement)
{
    return QStringLiteral("Arhiva ") + fileName + QStringLiteral(" nije potpuna: poslednja naredba, ")
        + line(lineNumber) + QStringLiteral(", nije završena (") + excerpt(statement) + QStringLiteral(").");
}

/// The refusal of a statement that is not one of the backup's own forms.
QString refusedStatement(const QString& fileName, qint64 lineNumber, const QByteArray& statement,
                         const QString& reason)
{
    return QStringLiteral("Arhiva ") + fileName + QStringLiteral(" sadrži ") + line(lineNumber)
        + QStringLiteral(" naredbu koju program ne piše u arhivu (") + excerpt(statement) + QStringLiteral("): ")
        + reason + u'.';
}

/// The refusal of a statement longer than the backup writer ever writes.
QString tooLong(const QString& fileName, qint64 lineNumber, const QByteArray& statement)
{
    return QStringLiteral("Arhiva ") + fileName + QStringLiteral(" sadrži ") + line(lineNumber)
        + QStringLiteral(" naredbu dužu od ") + QString::number(BackupSqlDump::kLongestStatement >> 20)
        + QStringLiteral(" MB (") + excerpt(statement)
        + QStringLiteral("), a program u arhivu ne piše tako duge naredbe. Ništa nije raspakovano.");
}

} // namespace

BackupScope BackupScope::OfFile(const QString& fileName)
{
    static const QRegularExpression year(QStringLiteral("(Kor\\d+God\\d+)\\.sql$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whole(QStringLiteral("KompletnaBaza\\.sql$"),
                                          QRegularExpression::CaseInsensitiveOption);
    BackupScope scope;
    if (const QRegularExpressionMatch m = year.match(fileName); m.hasMatch()) {
        scope.kind = Kind::Year;
        scope.year = m.captured(1);
    } else if (whole.match(fileName).hasMatch()) {
        scope.kind = Kind::WholeServer;
    }
    return scope;
}

QString BackupScope::refusal(const QString& fileName, const QString& database) const
{
    switch (kind) {
    case Kind::WholeServer:
        return {};
    case Kind::Year:
        if (database.compare(year, Qt::CaseInsensitive) == 0)
            return {};
        return QStringLiteral("Arhiva ") + fileName + QStringLiteral(" je arhiva godine ") + year
            + QStringLiteral(", a sadrži bazu ") + database
            + QStringLiteral(". Arhiva jedne godine raspakuje samo tu godinu; ostale baze se raspakuju samo iz "
                             "arhive cele baze podataka (bck…KompletnaBaza.sql). Ništa nije raspakovano.");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("Fajl ") + fileName
        + QStringLiteral(" nije nazvan kao arhiva programa: arhiva jedne godine se zove bck…Kor<firma>God<godina>.sql, "
                         "a arhiva cele baze podataka bck…KompletnaBaza.sql. Ništa nije raspakovano.");
}

QString ReplaceQuestion(const QString& database)
{
    if (database.compare(QLatin1String("konfiguracija"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Baza podataka ") + database
            + QStringLiteral(" već postoji. Da li želite da je zamenite podacima iz arhive?");
    return QStringLiteral(
        "Baza podataka konfiguracija već postoji. To je katalog programa: korisnici programa sa svojim lozinkama i "
        "pravima, firme, spisak poslovnih godina i opcije.\r\nAko je zamenite podacima iz arhive, važiće korisnici, "
        "lozinke, prava, firme i godine iz arhive: korisnik dodat posle pravljenja arhive više neće moći da se "
        "prijavi, promenjena lozinka vraća se na staru, a godina napravljena posle arhive nestaje sa spiska "
        "godina.\r\nDa li želite da zamenite katalog programa podacima iz arhive?");
}

RestoreFailed::RestoreFailed(const QString& message)
    : std::runtime_error(message.toStdString())
    , message_(message)
{
}

bool IsRestoreLeftover(const QString& name)
{
    return name.endsWith(kStagingSuffix, Qt::CaseInsensitive) || name.endsWith(kReplacedSuffix, Qt::CaseInsensitive);
}

BackupRestore::BackupRestore(const db::ConnectionParams& server)
    : connection_(QStringLiteral("restore"))
{
    db::ConnectionParams p = server;
    p.database.clear();
    connection_.setParams(p);
}

BackupRestore::~BackupRestore() = default;

void BackupRestore::report(RestoreProgress::Stage stage)
{
    progress_.stage = stage;
    progress_.database = database_;
    if (onProgress)
        onProgress(progress_);
}

void BackupRestore::restore(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RestoreFailed(QStringLiteral("Arhiva ") + fileName + QStringLiteral(" ne može da se pročita: ")
                            + core::FileProblem(file) + QString::fromUtf8(core::kReadAdvice));
    progress_ = RestoreProgress();
    progress_.bytesTotal = file.size();
    restored_.clear();

    if (file.readLine(4096).trimmed() == BackupSqlDump::kFirstLine && !endsComplete(file)) {
        const auto [number, head] = lastLine(file);
        throw RestoreFailed(QStringLiteral("Arhiva ") + fileName + QStringLiteral(" nije potpuna: prekida se ")
                            + line(number) + QStringLiteral(" (") + excerpt(head)
                            + QStringLiteral("). Ništa nije raspakovano."));
    }
    scope_ = BackupScope::OfFile(fileName);
    if (scope_.kind == BackupScope::Kind::Unknown)
        throw RestoreFailed(scope_.refusal(fileName, QString()));
    file.seek(0);
    checkStatements(file, fileName);
    file.seek(0);

    connection_.setAutoCommit(false);
    connection_.setStatementObserver(beforeStatement);
    connection_.connect();
    // The restore's own session ends with it, whatever it left (a failed
    // statement's transaction): nothing of it stays held while the program
    // says how it went.
    const auto end = qScopeGuard([this] { connection_.disconnect(); });
    // A workstation working in a database that is replaced is found before
    // the swap (inUseByOthers); one that comes in meanwhile makes the swap
    // wait a few seconds at most, since every reader of the tables queues
    // behind a waiting swap.
    connection_.exec(QStringLiteral("SET SESSION lock_wait_timeout=") + QString::number(swapWaitSeconds));
    db::StatementReader reader(file);
    reader.setLongestStatement(BackupSqlDump::kLongestStatement);
    QByteArray statement;
    QByteArray head; // the statement's beginning as the file has it
    try {
        while (reader.next(statement)) {
            if (reader.tooLong())
                throw RestoreFailed(tooLong(fileName, reader.line(), statement));
            if (!reader.terminated())
                throw RestoreFailed(unfinished(fileName, reader.line(), statement));
            head = statement.left(kShown);
            BackupStatement form;
            QString refusal;
            // Checked once more: the file may have changed since the first reading.
            if (!CheckBackupStatement(statement, database_, &form, &refusal))
                throw RestoreFailed(refusedStatement(fileName, reader.line(), statement, refusal));
            if (form.kind == BackupStatement::Kind::CreateDatabase) {
                if (const QString outside = scope_.refusal(fileName, form.database); !outside.isEmpty())
                    throw RestoreFailed(outside);
                finishDatabase();
                beginDatabase(form.database);
            } else {
                const bool working = form.kind == BackupStatement::Kind::Setting
                    || redirect(statement, "CREATE TABLE ", databaseBytes_, stagingBytes_)
                    || redirect(statement, "INSERT INTO ", databaseBytes_, stagingBytes_);
                if (!working) // the check above lets nothing else through
                    throw RestoreFailed(refusedStatement(fileName, reader.line(), statement, QString()));
                connection_.execBytes(statement);
            }
            ++progress_.statements;
            progress_.bytesDone = reader.consumed();
            report(RestoreProgress::Stage::Statement);
        }
        finishDatabase();
    } catch (const std::exception& e) {
        const QString where = database_;
        const QString left = abandonDatabase();
        QString text = ErrorText(e);
        if (!dynamic_cast<const RestoreFailed*>(&e))
            text = QStringLiteral("Raspakivanje ") + (where.isEmpty() ? QString() : QStringLiteral("baze ") + where + u' ')
                + QStringLiteral("nije uspelo ") + line(reader.line()) + QStringLiteral(" (") + excerpt(head)
                + QStringLiteral("): ") + text;
        if (!where.isEmpty())
            text += QStringLiteral("\r\nBaza ") + where + QStringLiteral(" je ostala kakva je bila.");
        if (!left.isEmpty())
            text += QStringLiteral("\r\n") + left;
        if (!restored_.isEmpty())
            text += QStringLiteral("\r\nRaspakovane su baze: ") + restored_.join(QStringLiteral(", ")) + u'.';
        throw RestoreFailed(text);
    }
}

void BackupRestore::checkStatements(QFile& file, const QString& fileName)
{
    db::StatementReader reader(file);
    reader.setLongestStatement(BackupSqlDump::kLongestStatement);
    QByteArray statement;
    QString database;
    int databases = 0;
    while (reader.next(statement)) {
        if (reader.tooLong())
            throw RestoreFailed(tooLong(fileName, reader.line(), statement));
        if (!reader.terminated())
            throw RestoreFailed(unfinished(fileName, reader.line(), statement));
        BackupStatement form;
        QString refusal;
        if (!CheckBackupStatement(statement, database, &form, &refusal))
            throw RestoreFailed(refusedStatement(fileName, reader.line(), statement, refusal)
                                + QStringLiteral(" Ništa nije raspakovano."));
        if (form.kind == BackupStatement::Kind::CreateDatabase) {
            if (const QString outside = scope_.refusal(fileName, form.database); !outside.isEmpty())
                throw RestoreFailed(outside);
            database = form.database;
            ++databases;
        }
    }
    if (databases == 0)
        throw RestoreFailed(QStringLiteral("Fajl ") + fileName
                            + QStringLiteral(" nije arhiva podataka: ne sadrži nijednu bazu. Ništa nije raspakovano."));
}

bool BackupRestore::hasTables(const QString& database)
{
    return connection_
               .scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=")
                       + db::sql::text(database))
               .toLongLong()
        > 0;
}

void BackupRestore::beginDatabase(const QString& name)
{
    if (!db::sql::isIdentifier(name) || name.size() + kReplacedSuffix.size() > 64)
        throw RestoreFailed(QStringLiteral("Arhiva sadrži bazu neispravnog naziva: ") + name);
    // Whether an existing database is replaced is asked before the lock
    // below: another workstation restoring the same database does not wait
    // for it while the user reads the question.
    const bool existed = hasTables(name);
    const bool replace = existed && replaceExisting && replaceExisting(name);
    if (existed && !replace)
        throw RestoreFailed(notReplaced(name));
    // One workstation at a time restores a database: they would share the
    // working database. The same lock keeps a starting workstation from
    // counting the year while its tables are swapped.
    lock_ = std::make_unique<db::NamedLock>(connection_, schema::kRestoreLock, 30, name);
    database_ = name;
    staging_ = name + kStagingSuffix;
    replaced_ = name + kReplacedSuffix;
    databaseBytes_ = core::toCp1250(name);
    stagingBytes_ = core::toCp1250(staging_);

    // What a killed restore of this database left behind.
    connection_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(staging_));
    connection_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(replaced_));

    // An empty database is what a restore killed before its tables moved in
    // left. The question was asked before the lock (see above); a database
    // that appeared since, restored by another workstation meanwhile, is
    // not replaced unasked.
    exists_ = hasTables(name);
    if (exists_ && !replace) {
        database_.clear();
        lock_.reset();
        throw RestoreFailed(notReplaced(name));
    }
    // A year another workstation works in is not replaced: asked before
    // the file's first statement of it runs, not once it has all run
    // (asked again at the swap, for one that came in meanwhile).
    if (exists_ && inUseByOthers())
        throw RestoreFailed(inUseMessage());
    connection_.exec(QStringLiteral("CREATE DATABASE ") + db::sql::identifier(staging_));
    connection_.exec(QStringLiteral("USE ") + db::sql::identifier(staging_));
}

void BackupRestore::finishDatabase()
{
    if (database_.isEmpty())
        return;
    connection_.commit();
    report(RestoreProgress::Stage::Swapping);

    // The kept tables of the file came without their triggers: they are made
    // anew, empty, and counted once the tables are in. A year whose tables
    // they cannot be kept over (another engine, a key column of another
    // type) is refused here, before anything of the year it replaces changes.
    if (const QString refusal = schema::PrepareKeptTables(connection_, staging_); !refusal.isEmpty())
        throw RestoreFailed(QStringLiteral("Arhiva sadrži bazu ") + database_
                            + QStringLiteral(" čije tabele program ne vodi u tom obliku: ") + refusal + u'.');

    const QString target = db::sql::identifier(database_);
    const QString staging = db::sql::identifier(staging_);
    const QString replaced = db::sql::identifier(replaced_);
    // Asked again before anything of the year changes: a workstation may
    // have come in while the file ran.
    if (exists_ && inUseByOthers())
        throw RestoreFailed(inUseMessage());

    // The kept tables stay where they are: the server moves no table with
    // triggers to another database.
    QStringList moves;
    if (exists_) {
        connection_.exec(QStringLiteral("CREATE DATABASE ") + replaced);
        for (const auto& row : connection_.query(QStringLiteral("show tables from ") + target).rows)
            if (!schema::IsKeptTable(row[0].toString()))
                moves << target + u'.' + db::sql::identifier(row[0].toString()) + QStringLiteral(" TO ") + replaced
                    + u'.' + db::sql::identifier(row[0].toString());
    }
    for (const auto& row : connection_.query(QStringLiteral("show tables from ") + staging).rows)
        if (!schema::IsKeptTable(row[0].toString()))
            moves << staging + u'.' + db::sql::identifier(row[0].toString()) + QStringLiteral(" TO ") + target + u'.'
                + db::sql::identifier(row[0].toString());

    // The year's row first: a restore killed before the tables move in is
    // run again and ends where this one would have.
    registerYear(database_);
    connection_.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + target);
    try {
        if (exists_) {
            // From the first mark taken away until the tables are in, a
            // failure counts the replaced year again (abandonDatabase). The
            // marks go under one lock of every table they are kept over: a
            // workstation holding any of them refuses the swap before a
            // mark is gone.
            forgotten_ = true;
            bool marksTaken = false;
            try {
                schema::ForgetTables(connection_, database_, &marksTaken);
            } catch (const db::LockConflict&) {
                forgotten_ = marksTaken;
                throw;
            }
        }
        if (!moves.isEmpty())
            connection_.exec(QStringLiteral("RENAME TABLE ") + moves.join(QStringLiteral(", ")));
    } catch (const db::LockConflict&) {
        throw RestoreFailed(inUseMessage());
    }
    forgotten_ = false;

    // The year is the restored one from here on; what is left to tidy up is
    // dropped by the next restore of the database when it fails now.
    const QString database = database_;
    restored_ << database_;
    database_.clear();
    for (const QString& working : {staging, replaced}) {
        try {
            connection_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + working);
        } catch (const db::DbError&) {
        }
    }
    // The count waits no longer than the swap: while its table lock is
    // asked for, every reader of the year's request lines queues behind it.
    try {
        schema::KeepTables(connection_, database, swapWaitSeconds);
    } catch (const db::DbError&) {
        // The year is summed until the next start counts it.
    }
    lock_.reset();
}

QString BackupRestore::abandonDatabase()
{
    if (database_.isEmpty())
        return {};
    const QString database = database_;
    const QString staging = staging_;
    QString left;
    QString kept;
    database_.clear();
    // The rows of the working database go with it, and so does the place
    // made for the replaced tables while it is still empty (the swap never
    // ran); a connection that is gone leaves both to the next restore of the
    // database, which drops them first.
    if (connection_.isConnected()) {
        try {
            connection_.rollback();
            connection_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(staging));
            if (!hasTables(replaced_))
                connection_.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::identifier(replaced_));
        } catch (const db::DbError& e) {
            left = ErrorText(e);
        }
    } else {
        left = QStringLiteral("veza sa serverom je prekinuta");
    }
    // The replaced year lost its kept tables' marks, and perhaps their
    // triggers, before the swap failed: they are counted again.
    if (forgotten_) {
        forgotten_ = false;
        try {
            schema::KeepTables(connection_, database, swapWaitSeconds);
        } catch (const db::DbError&) {
            kept = QStringLiteral("Iznose koje zahtevi te godine povlače sa preuzetih obaveza program će ponovo "
                                  "prebrojati pri sledećem pokretanju; do tada ih sabira iz stavki zahteva.");
        }
    }
    lock_.reset();
    QStringList notes;
    if (!left.isEmpty())
        notes << QStringLiteral("Radna baza ") + staging + QStringLiteral(" nije obrisana (") + left
                + QStringLiteral("); obrisaće je sledeće raspakivanje te baze.");
    if (!kept.isEmpty())
        notes << kept;
    return notes.join(QStringLiteral("\r\n"));
}

bool BackupRestore::inUseByOthers()
{
    QString own = QStringLiteral("connection_id()");
    for (const qint64 id : ownSessions)
        own += u',' + db::sql::integer(id);
    // A session the server is ending (its program closed it or it was
    // killed) is no workstation in the year, though the server still lists
    // it for a moment; what it still holds, the swap's lock waits for.
    return connection_
               .scalar(QStringLiteral("select count(*) from information_schema.processlist where lower(db)=lower(")
                       + db::sql::text(database_) + QStringLiteral(") and id not in (") + own
                       + QStringLiteral(") and command not in ('Quit', 'Killed')"))
               .toLongLong()
        > 0;
}

QString BackupRestore::inUseMessage() const
{
    return QStringLiteral("Godinu ") + database_
        + QStringLiteral(" trenutno koristi druga radna stanica, pa baza ne može da se zameni. Neka ostale radne "
                         "stanice izađu iz te godine, pa pokrenite raspakivanje ponovo.");
}

void BackupRestore::registerYear(const QString& name)
{
    static const QRegularExpression year(QStringLiteral("^kor(\\d+)god(\\d+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = year.match(name);
    if (!m.hasMatch())
        return;
    const bool catalogue = connection_
                               .scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                                      "table_schema='konfiguracija' and table_name in ('godine','kor')"))
                               .toLongLong()
        == 2;
    if (!catalogue)
        return;
    const QString y = db::sql::integer(m.captured(2).toLongLong());
    connection_.exec(QStringLiteral("insert into konfiguracija.godine (Godina, Rec_Fir) select ") + y
                     + QStringLiteral(", k.Record from konfiguracija.kor k where k.Broj=")
                     + db::sql::integer(m.captured(1).toLongLong())
                     + QStringLiteral(" and not exists (select 1 from konfiguracija.godine g where "
                                      "g.Rec_Fir=k.Record and g.Godina=")
                     + y + QStringLiteral(") limit 1"));
    connection_.commit();
}

QString ReadCp1250File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The file cannot be read: " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    return core::fromCp1250(file.readAll());
}

} // namespace admin
