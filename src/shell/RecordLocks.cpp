// Record marks in the firm-year tables lockrecord and locktable, and the
// record lock protocol of datasets (methods of TPodaciF).

#include "shell/PodaciF.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/Session.h"
#include "platform/core/Transliteration.h"

#include <stdexcept>

namespace shell {

namespace {

/// A table name the program passes in, checked before it goes into SQL.
QString checkedTable(const QString& table)
{
    // A table name stands in SQL as an identifier and can't be quoted like a value, so anything
    // that isn't an identifier throws here, before a statement is built.
    if (!db::sql::isIdentifier(table))
        throw std::invalid_argument("not a table name: " + table.toStdString());
    return table;
}

// The condition covers table, record and kind 'edit' but not the owner in kor, so it removes an
// edit mark whoever set it. Callers must know that the mark is theirs to delete.
QString deleteMarkSql(const QString& table, qint64 key)
{
    return QStringLiteral("delete from lockrecord where tabela=") + db::sql::text(table)
        + QStringLiteral(" and record=") + db::sql::integer(key) + QStringLiteral(" and vrsta='edit'");
}

// The condition goes into the statement as it stands, so callers pass finished SQL with its values
// already quoted. The table needs a column named record.
QList<qint64> selectedRecords(db::Connection& on, const QString& table, const QString& where)
{
    on.ensureConnected();
    const db::ResultSet rs = on.query(QStringLiteral("select record from ") + table + QStringLiteral(" where ") + where);
    QList<qint64> keys;
    for (const auto& row : rs.rows)
        keys.append(row.front().toLongLong());
    return keys;
}

} // namespace

// With an empty condition only the given key is marked; otherwise the condition decides and the
// key is ignored. A condition matching records 7 and 9 takes two named locks and inserts two
// marks, all published by one commit.
void TPodaciF::LockRecordForEdit(const QString& table, const QString& where, qint64 key)
{
    const QString t = checkedTable(table);
    budzet.ensureConnected();
    // The marks and the "for update" below must share one transaction. With autocommit on, each
    // mark would be visible at once and the row locks would not last until the commit.
    budzet.setAutoCommit(false);

    const QList<qint64> keys = where.isEmpty() ? QList<qint64>{key} : selectedRecords(budzet, t, where);
    // The lock before the mark: a mark others can see always has its owner's
    // lock behind it. A lock another live session holds already keeps the
    // record's marks alive by itself.
    for (const qint64 k : keys) {
        const QString name = MarkLockName(t, k);
        // A lock already in the map is not requested again. When tryAcquire yields nothing, no
        // entry is made, but the mark is still inserted below.
        if (markLocks_.count(name) == 0)
            if (std::unique_ptr<db::NamedLock> lock = db::NamedLock::tryAcquire(budzet, name))
                markLocks_[name] = std::move(lock);
    }
    // kor takes the full name, which CheckRecordLock shows to the refused user and
    // ReleaseUserLocks deletes by.
    for (const qint64 k : keys)
        budzet.exec(QStringLiteral("insert into lockrecord(tabela,record,vrsta, kor)\nvalues(") + db::sql::text(t)
                    + u',' + db::sql::integer(k) + QStringLiteral(",'edit',") + db::sql::text(session_->UserFullName)
                    + u')');

    // Wait until no other open transaction holds these rows; the commit below
    // then publishes the marks and releases the row locks.
    budzet.query(QStringLiteral("select * from ") + t + QStringLiteral("\nwhere ")
                 + (where.isEmpty() ? QStringLiteral("record=") + db::sql::integer(key) : where)
                 + QStringLiteral("\nfor update"));
    budzet.commit();
}

// Deletes on budzet without committing and returns the keys, so that the caller can commit first
// and release the named locks afterwards. The condition, if there is one, wins over the key and is
// evaluated on selectOn. With neither, nothing is deleted and the list is empty.
QList<qint64> TPodaciF::deleteMarksOf(const QString& table, const QString& where, std::optional<qint64> key,
                                      db::Connection& selectOn)
{
    const QString t = checkedTable(table);
    budzet.ensureConnected();
    budzet.setAutoCommit(false);
    QList<qint64> keys;
    if (!where.isEmpty())
        keys = selectedRecords(selectOn, t, where);
    else if (key)
        keys.append(*key);
    for (const qint64 k : keys)
        budzet.exec(deleteMarkSql(t, k));
    return keys;
}

// Erasing an entry gives up the lock object held in the map. A key without an entry is passed
// over, so records whose lock was never obtained do no harm here.
void TPodaciF::releaseMarkLocks(const QString& table, const QList<qint64>& keys)
{
    for (const qint64 k : keys)
        markLocks_.erase(MarkLockName(table, k));
}

void TPodaciF::UnlockRecord(const QString& table, const QString& where, std::optional<qint64> key)
{
    const QList<qint64> keys = deleteMarksOf(table, where, key, budzet);
    // Commit before releasing: if the lock went first, another session could still see the mark,
    // find no lock behind it and take it for a leftover. If the commit throws, the locks stay held
    // with their marks.
    budzet.commit();
    releaseMarkLocks(table, keys);
}

// For a condition that has to be evaluated on the catalogue connection: the keys are read through
// konfig while the marks are deleted through budzet. Both therefore have a transaction to close
// before the locks are released.
void TPodaciF::UnlockRecordCross(const QString& table, const QString& where, std::optional<qint64> key)
{
    konfig.ensureConnected();
    konfig.setAutoCommit(false);
    const QList<qint64> keys = deleteMarksOf(table, where, key, konfig);
    budzet.commit();
    konfig.commit();
    releaseMarkLocks(table, keys);
}

// True means free to edit. Without a first key nothing is checked, not even the second table. A
// locked first record doesn't end the check, so two locked records give two messages.
bool TPodaciF::CheckRecordLock(const QString& table1, const QString& table2, std::optional<qint64> key1,
                               std::optional<qint64> key2)
{
    if (!key1)
        return true;
    bool free = true;
    const auto check = [&](const QString& table, qint64 key) {
        budzet.ensureConnected();
        // Neither the kind of mark nor the name in kor is compared with the caller's, so a mark of
        // another kind, or under the user's own name, also counts as long as its lock is held.
        const db::ResultSet rs = budzet.query(QStringLiteral("select kor from lockrecord where tabela=")
                                              + db::sql::text(table) + QStringLiteral(" and record=")
                                              + db::sql::integer(key));
        if (rs.empty())
            return;
        if (!db::NamedLock::isHeld(budzet, MarkLockName(table, key))) {
            // Left by a session that is gone: no longer a mark. The deletion
            // is committed with the caller's next commit (the new mark's).
            budzet.exec(QStringLiteral("delete from lockrecord where tabela=") + db::sql::text(table)
                        + QStringLiteral(" and record=") + db::sql::integer(key));
            return;
        }
        free = false;
        const QString owner = core::CyrillicToLatin(rs.rows.front().front().toString());
        ui::prompter().message(QStringLiteral("Trenutno je izabrana stavka zakljucana. (Korisnik: ") + owner
                                   + QStringLiteral(" vrsi izmene.)\r\nProbajte kasnije!"),
                               CodedMessageCaption(1020, QStringLiteral("Upozorenje")), ui::Buttons::Ok,
                               ui::Icon::None);
    };
    check(table1, *key1);
    // The second record is checked only with its key; without one there is
    // nothing to look for.
    if (!table2.isEmpty() && key2)
        check(table2, *key2);
    return free;
}

void TPodaciF::ReleaseUserLocks()
{
    try {
        if (budzet.isConnected()) {
            const QString owner = db::sql::text(session_->UserFullName);
            Uvoz.setScript(QStringList{
                QStringLiteral("delete from lockrecord where kor=") + owner + u';',
                QStringLiteral("delete from locktable where kor=") + owner + u';',
            });
            Uvoz.executeInTransaction();
        }
        if (konfig.isConnected()) {
            UvozKonfig.setScript(QStringList{
                QStringLiteral("delete from log where recgla=") + db::sql::integer(session_->UserId) + u';',
            });
            UvozKonfig.executeInTransaction();
        }
        // Reached only once the deletions above have gone through; a DbError skips both lines and
        // leaves the locks held. The order is that of UnlockRecord: rows first, then locks.
        markLocks_.clear();
        loginLock_.reset();
    } catch (const db::DbError&) {
        ui::showMessage(QStringLiteral("Konekcija sa bazom podataka je neocekivano prekinuta"));
    }
}

// Taking, testing and releasing a mark's lock all build the name here, so they agree. Lower case
// makes differently written table names meet: "Dokum" with key 42 gives "lockrecord.dokum.42".
QString TPodaciF::MarkLockName(const QString& table, qint64 key)
{
    return QStringLiteral("lockrecord.") + table.toLower() + u'.' + QString::number(key);
}

QString TPodaciF::LoginLockName(int userId)
{
    return QStringLiteral("log.") + QString::number(userId);
}

QString TPodaciF::WorkLockName(int userId)
{
    return QStringLiteral("radnik.") + QString::number(userId);
}

// Describes who is behind a server connection id, for display; empty when neither query finds a
// user.
QString TPodaciF::LockHolderName(db::Connection& c, qint64 session)
{
    // The process list gives the host as name and port; the part before the colon is the
    // workstation, so "PC5:51234" becomes "PC5".
    const QString address = QStringLiteral("(select substring_index(host, ':', 1) from information_schema.processlist "
                                           "where id=")
        + db::sql::integer(session) + u')';
    // The lock names are built for user 0 and lose their last character, the 0, leaving a prefix
    // to which the query appends each user's Record. "radnik.0" becomes "radnik.", and user 12 is
    // tested as "radnik.12".
    const auto prefix = [&c](const QString& name) {
        return db::sql::text(db::NamedLock::serverName(c, name, QStringLiteral("konfiguracija")).chopped(1));
    };
    // The user whose year connection holds it; else those logged in at its
    // workstation, each of whose logins holds its lock from there.
    db::ResultSet rs = c.query(QStringLiteral("select KorisnickoIme, ImeIPrezimeKorisnika, ") + address
                               + QStringLiteral(" from konfiguracija.korisnici where is_used_lock(concat(")
                               + prefix(WorkLockName(0)) + QStringLiteral(", Record))=") + db::sql::integer(session));
    if (rs.rows.empty())
        rs = c.query(QStringLiteral("select k.KorisnickoIme, k.ImeIPrezimeKorisnika, ") + address
                     + QStringLiteral(" from konfiguracija.korisnici k join information_schema.processlist p on "
                                      "p.id=is_used_lock(concat(")
                     + prefix(LoginLockName(0)) + QStringLiteral(", k.Record)) where substring_index(p.host, ':', 1)=")
                     + address + QStringLiteral(" order by k.KorisnickoIme"));
    if (rs.rows.empty())
        return {};
    QStringList users;
    for (const auto& row : rs.rows) {
        const QString fullName = row[1].toString().trimmed();
        users << row[0].toString() + (fullName.isEmpty() ? QString() : QStringLiteral(" (") + fullName + u')');
    }
    // Each row carries the same address subquery, so the first row's workstation holds for the
    // whole list.
    return (users.size() == 1 ? QStringLiteral("korisnik ") : QStringLiteral("korisnici "))
        + users.join(QStringLiteral(", ")) + QStringLiteral(" na radnoj stanici ") + rs.rows.front()[2].toString();
}

void TPodaciF::HoldLogin()
{
    // The previous login's lock is given up before the new one is requested, so a change of user
    // doesn't hold both. Either lock may end up empty if it can't be obtained.
    loginLock_.reset();
    loginLock_ = db::NamedLock::tryAcquire(konfig, LoginLockName(session_->UserId));
    workLock_.reset();
    if (budzet.isConnected())
        workLock_ = db::NamedLock::tryAcquire(budzet, WorkLockName(session_->UserId), QStringLiteral("konfiguracija"));
}

bool TPodaciF::LoginAlive(int userId)
{
    // The answer comes from the lock and not from rows in log, which can outlast the session that
    // wrote them.
    return db::NamedLock::isHeld(konfig, LoginLockName(userId));
}

void TPodaciF::DeleteLoginRows(int userId)
{
    konfig.ensureConnected();
    konfig.exec(QStringLiteral("delete from log where recgla=") + db::sql::integer(userId));
    konfig.commit();
}

// --- record lock protocol ---------------------------------------------------------

std::optional<qint64> TPodaciF::recordKey(const db::Dataset& dataset) const
{
    // A missing field and a null value both give no key. CheckRecordLock then answers free, and
    // UnlockRecord deletes no mark.
    const db::Field* f = dataset.findField(QStringLiteral("Record"));
    if (!f || f->isNull())
        return std::nullopt;
    return f->asInteger();
}

void TPodaciF::LockProtocolAfterEdit(db::Dataset& dataset)
{
    // Needed before the check: a leftover mark deleted there should be committed together with the
    // new mark, not by itself.
    budzet.setAutoCommit(false);
    const std::optional<qint64> key = recordKey(dataset);
    if (CheckRecordLock(dataset.tableName(), QString(), key, std::nullopt)) {
        if (key)
            LockRecordForEdit(dataset.tableName(), QString(), *key);
        return;
    }
    // Refused: the mark is another's (or left over); cancelling must not
    // delete it.
    ReleaseLockOnCancel = false;
    // Cancelling runs LockProtocolAfterCancel, which reads the flag and sets it back to true, so
    // the flag must be cleared before this call.
    dataset.cancel();
}

void TPodaciF::LockProtocolAfterPost(db::Dataset& dataset)
{
    UnlockRecord(dataset.tableName(), QString(), recordKey(dataset));
    budzet.commit();
}

void TPodaciF::LockProtocolAfterCancel(db::Dataset& dataset)
{
    if (ReleaseLockOnCancel)
        UnlockRecord(dataset.tableName(), QString(), recordKey(dataset));
    // The exception holds for one cancel only; the next edit that is cancelled deletes its own
    // mark again.
    ReleaseLockOnCancel = true;
    budzet.rollback();
}

void TPodaciF::LockProtocolBeforeDelete(db::Dataset& dataset)
{
    // Deleting only checks for marks and sets none of its own. CheckRecordLock has already told
    // the user who holds the record, so the Abort below just stops the deletion.
    if (CheckRecordLock(dataset.tableName(), QString(), recordKey(dataset), std::nullopt))
        return;
    ui::prompter().setBusyCursor(false);
    throw db::Abort();
}

void TPodaciF::InstallRecordLockProtocol(db::Dataset& dataset)
{
    // These assignments replace handlers set earlier. InstallCommitConvention also sets afterPost
    // and afterCancel, so on one dataset the later installation wins for those two. The handlers
    // capture this, so the data module must outlive their use.
    dataset.afterEdit = [this](db::Dataset& d) { LockProtocolAfterEdit(d); };
    dataset.afterPost = [this](db::Dataset& d) { LockProtocolAfterPost(d); };
    dataset.afterCancel = [this](db::Dataset& d) { LockProtocolAfterCancel(d); };
    dataset.beforeDelete = [this](db::Dataset& d) { LockProtocolBeforeDelete(d); };
}

} // namespace shell
