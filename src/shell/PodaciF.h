#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/ScriptProcessor.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class NamedLock;
}

namespace shell {

struct Session;
class Settings;

/// Kinds of rows of `refreshTable`.
enum NoteKind {
    ChangeNote = 1,  ///< someone inserted, deleted or (batch work) changed rows of a dataset
    RefreshNote = 2, ///< a user opened or refreshed a dataset
};

/// The central data module: the object every form binds to.
///
/// It owns the five connections of the program and the four script
/// processors on them, keeps a registry of the shared datasets by component
/// name (the session tables of the catalogue are created here; every
/// subsystem registers its own), and carries the shared routines of the data
/// session: connecting, change notes and refresh, record marks, and opening
/// the session tables.
///
/// | connection | database                              | auto-commit |
/// |------------|---------------------------------------|-------------|
/// | `budzet`   | the active firm-year ("Kor1God2024")  | off         |
/// | `konfig`   | the catalogue `konfiguracija`         | off         |
/// | `MySql`    | the server's own `mysql`              | off         |
/// | `NY`       | another (usually the next) year       | on          |
/// | `PY`       | the previous year                     | on          |
///
/// Script processors: `Uvoz` on `budzet`, `UvozKonfig` on `konfig`,
/// `UvozMySQL` and `UvozMySQL2` on `MySql`.
///
/// The server account comes from Settings (user, password, port), not from
/// the program. Messages go through the prompt seam (ui::showMessage).
///
/// @code
///   shell::Session session;
///   shell::Settings settings;
///   shell::TPodaciF podaci(session, settings);
///   podaci.upgradeDatabase = [&] { return upgrader.run(); };
///   if (!podaci.ConnectServer("root", settings.serverName())) ...
///   if (!podaci.ConnectConfig("root", settings.serverName())) ...
///   if (!podaci.OpenSessionTables()) ...
///   podaci.RefreshIfChanged(*podaci.dataset("MyImeFirme"));
/// @endcode
///
/// Ownership: the module owns its connections, processors and the datasets
/// it created (createDataset) or was given (registerDataset), and frees the
/// datasets before the connections; it keeps references to the session and the settings, which must
/// outlive it. Use from the user-interface thread only.
///
/// Errors: database errors of the routines reach the caller as db::DbError
/// unless a routine's documentation says it reports them itself.
class TPodaciF : public QObject {
    Q_OBJECT
public:
    /// Creates the connections (not connected) and the session tables.
    TPodaciF(Session& session, const Settings& settings, QObject* parent = nullptr);

    /// How often an idle program ends the read transactions of its
    /// connections (EndIdleReads), in milliseconds.
    static constexpr int kIdleReadMilliseconds = 1000;
    /// Ends the transaction of each connection without auto-commit that has
    /// only read since its last commit (db::Connection::endIdleRead): a list
    /// window holds no table while its user looks at it. Runs from a timer
    /// of the event loop, never in the middle of a command.
    void EndIdleReads();
    /// Runs DataModuleDestroy; the members then free the datasets before the
    /// connections.
    ~TPodaciF() override;

    TPodaciF(const TPodaciF&) = delete;
    TPodaciF& operator=(const TPodaciF&) = delete;

    Session& session() const { return *session_; }
    const Settings& settings() const { return *settings_; }

    // --- connections and script processors --------------------------------

    db::Connection budzet;
    db::Connection konfig;
    db::Connection MySql;
    db::Connection NY;
    db::Connection PY;

    db::ScriptProcessor Uvoz;       ///< on budzet
    db::ScriptProcessor UvozKonfig; ///< on konfig
    db::ScriptProcessor UvozMySQL;  ///< on MySql
    db::ScriptProcessor UvozMySQL2; ///< on MySql, for short scripts while UvozMySQL is being built

private:
    /// Every dataset the module owns, registered or not. Declared after the
    /// connections and processors, so that the datasets are destroyed before
    /// the connections they use (members go in reverse order of declaration,
    /// and before the QObject children would).
    std::vector<std::unique_ptr<db::Dataset>> owned_;

public:

    // --- fields other parts of the program read and set --------------------

    /// "insert" while the users editor adds a user (see MyKorisnici's AfterPost).
    QString EditMode;
    bool PostOnClose = false;
    bool SkipBudgetCheck = false;
    /// One-shot: the next post of a request header or split row is the
    /// program's own (a total, a lock), checked and committed by its caller.
    bool InternalUpdate = false;
    /// Whether a cancelled edit holds a record mark of its own (record lock
    /// protocol); true when the module is created.
    bool ReleaseLockOnCancel = true;

    /// The schema upgrade that ConnectServer runs once MySql is connected;
    /// false means the program is older than its database. The default
    /// accepts every database (the upgrade dispatcher plugs itself in here).
    std::function<bool()> upgradeDatabase = [] { return true; };

    /// The workstation's clock, read for the `vreme` of notes (second
    /// resolution). Tests set it to control the order of notes.
    std::function<QDateTime()> clock;

    // --- dataset registry ---------------------------------------------------

    /// Creates a dataset of type `D` (the arguments are those of its
    /// constructor, without the parent), owned by the module and registered
    /// under its component name. Throws std::invalid_argument when the name
    /// is taken; the new dataset is freed then.
    ///
    /// @code
    /// auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, u"MyValute"_s, u"sifrarnici"_s);
    /// @endcode
    template <class D, class... Args>
    D& createDataset(Args&&... args)
    {
        return static_cast<D&>(registerDataset(std::make_unique<D>(std::forward<Args>(args)...)));
    }
    /// Creates a dataset owned by the module without registering it: the
    /// list of one routine, found among the module's children by its name
    /// (findChild), freed with the module before its connections.
    template <class D, class... Args>
    D& createUnregisteredDataset(Args&&... args)
    {
        return static_cast<D&>(own(std::make_unique<D>(std::forward<Args>(args)...)));
    }
    /// Registers a dataset under its component name and takes ownership (the
    /// module becomes its QObject parent too). Names are unique without
    /// regard to case, as the platform's component names were; registering a
    /// second dataset of a name throws std::invalid_argument and frees it.
    db::Dataset& registerDataset(std::unique_ptr<db::Dataset> dataset);
    /// The registered dataset of that component name (any case); null when none.
    db::Dataset* dataset(const QString& componentName) const;
    /// The same for a dataset that must be there: std::invalid_argument when
    /// none is registered under that name.
    db::Dataset& requiredDataset(const QString& componentName) const;
    /// All registered datasets, in order of registration.
    QList<db::Dataset*> datasets() const;

    // --- connecting ---------------------------------------------------------
    // Each routine first disconnects the connection it configures. One
    // attempt sets database, host, the port of the settings, user and
    // password and connects; any error of an attempt counts as a failure and
    // its text is not shown.

    /// MySql to database `mysql`: the settings' account; after a failure the
    /// message "Unknown error encountered" (when reportFirstConnectionFailure
    /// is set), then the settings' user without a
    /// password, then `user` with the settings' password. All failed: the
    /// message "Neuspela konekcija sa bazom" and false. Connected: runs
    /// upgradeDatabase and returns its answer (the connection stays open
    /// when it refuses).
    bool ConnectServer(const QString& user, const QString& host);
    /// Whether ConnectServer reports its first failed attempt: the
    /// program-budget edition does, the standard edition tries on silently
    /// (the start-up sets it from the edition).
    bool reportFirstConnectionFailure = true;
    /// konfig to `konfiguracija`: the settings' account, then `user` with the
    /// settings' password; all failed: "Neuspela konekcija sa bazom", false.
    bool ConnectConfig(const QString& user, const QString& host);
    /// budzet to `database`: the settings' account, then `fallbackUser` (the
    /// login passes the user's role) with the settings' password; all
    /// failed: "Neuspela konekcija sa bazom", false.
    bool ConnectFirmYear(const QString& fallbackUser, const QString& host, const QString& database);
    /// Points NY at `database`: connects once to prove it can be reached and
    /// disconnects again in every case; datasets opened on NY later connect
    /// with these parameters. Returns true; throws db::DbError when the
    /// database cannot be reached (NY is left closed).
    bool ConnectNextYear(const QString& host, const QString& database);
    /// PY to `database`, left connected; any failure disconnects PY and
    /// answers false without a message.
    bool ConnectPrevYear(const QString& host, const QString& database);
    /// Disconnects budzet, konfig and MySql, in this order, where connected.
    /// NY and PY are left to their own destruction.
    void DataModuleDestroy();

    // --- change notes and refresh (RefreshNotes.cpp) ------------------------
    //
    // Every insert and delete made through a dataset writes a change note
    // (vrsta 1) into `refreshTable` of the catalogue, keyed by the dataset's
    // component name; every opening or refresh of a dataset writes a refresh
    // note (vrsta 2) of the user. A view that calls RefreshIfChanged
    // re-reads its dataset when the newest change note is later than the
    // user's newest refresh note and is not the user's own.
    //
    // Notes are written through UvozKonfig, each insert in a transaction of
    // its own: writing a note commits whatever else konfig held (beginning a
    // transaction settles the open one). Every value goes into the statement as an escaped literal, so
    // names, filters and user names are stored exactly as they are.

    /// Writes a note for a table dataset: its table, component name, filter,
    /// the user (UserId as text, UserName), the time, `kind`, `tip`, the row's
    /// business code and key (change notes; see below), `opis` and `curUser`
    /// (1 when the change must refresh the writer's own views too: batch work).
    ///
    /// `sifra`: by the component name in upper case, MYFINDOKUM ->
    /// brojknjizenja, MYFINSTAVKE -> SifraKonta, MYPRILOGGLA1 -> brojzahteva,
    /// MYPRILOGSTAVKE1 -> rednibroj, any other: empty. `rec`: the current
    /// row's `record` (0 when null or absent, always 0 for MyObrazacPrazan);
    /// for an insert note written before the post that is 0. Refresh notes
    /// carry neither.
    void WriteRefreshNote(db::Dataset& dataset, int kind, const QString& tip, const QString& opis, int curUser);
    /// The same note for each of `datasets`, all by one insert in one
    /// transaction.
    void WriteRefreshNotes(const std::vector<db::Dataset*>& datasets, int kind, const QString& tip,
                           const QString& opis, int curUser);
    /// The same for a query dataset, with the table name given by the caller.
    void WriteRefreshNoteForQuery(db::Dataset& query, const QString& tableName, int kind, const QString& tip,
                                  const QString& opis, int curUser);
    /// Sets the filter (empty clears it); when the dataset is closed writes a
    /// refresh note; opens it. True when the dataset is open afterwards.
    /// A database error answers false; when its text holds "Directory is
    /// controlled by other .NET file." the message "Greska pri ucitavanju
    /// mreznih datoteka. Tabela <table> nije otvorena..." is shown first.
    /// Errors that are not database errors reach the caller.
    bool OpenTableChecked(db::Dataset& dataset, const QString& filter = {});
    /// Makes a dataset current before use. A closed dataset is opened through
    /// OpenTableChecked with `filter`; an open one keeps its filter and is
    /// refreshed, keeping its current record, when the newest change note of
    /// its table (written through any dataset over it: a list shows the rows
    /// another window's list saved; a dataset without a table, of its own
    /// component name) is later than the user's newest refresh note of the
    /// dataset, unless that change note is the user's own made through this
    /// very dataset (a note of the user with curUser 1 counts as another's);
    /// the refresh writes a refresh note. Equal seconds do not refresh; no
    /// refresh note of the user means no refresh; a dataset being edited or
    /// inserted into is left as it is. Each of the two look-ups reads one row
    /// through an index of refreshTable.
    void RefreshIfChanged(db::Dataset& dataset, const QString& filter = {});
    /// Makes a list a window shows or picks from current: an open list in
    /// browse state whose table this program changed since the list was
    /// read (through another dataset over it, or a change note written here)
    /// is read again at once, keeping its current record, and leaves a
    /// refresh note, whatever second the change fell in; otherwise
    /// RefreshIfChanged (a closed list opens with `filter`; another
    /// workstation's change is found by its note). An open list with a row
    /// being entered in it or in one of its details (at any depth) is left
    /// as it is: reading it again would move the details and give the row up.
    void RefreshIfStale(db::Dataset& list, const QString& filter = {});
    /// Whether another workstation changed rows of the list's table since the
    /// list read them: the newest change note of the table is not older than
    /// the list's reading (at the notes' second resolution). One row is read
    /// through the `refresh_table` index. Every registered dataset asks it
    /// when a look-up into it finds no row (db::Dataset::changedElsewhere).
    bool ChangedElsewhere(const db::Dataset& list);
    /// Refreshes an open dataset with its controls disabled and returns to the
    /// record that was current when it still exists; nothing for a closed one.
    /// Writes no note.
    void RefreshKeepPosition(db::Dataset& dataset);
    /// Deletes the refresh notes of the current user and those written before
    /// a login (userSifra "0"); change notes stay.
    void ClearRefreshNotes();

    // Commit convention of dataset events: a dataset keeps its changes in the
    // open transaction of its connection and settles it in its events. The
    // handlers can be installed together or called from a dataset's own
    // handlers that do more.

    /// BeforePost: when inserting (not editing), a change note "insert".
    void ConventionBeforePost(db::Dataset& dataset);
    /// AfterPost: commits the dataset's connection.
    void ConventionAfterPost(db::Dataset& dataset);
    /// AfterCancel: rolls back the dataset's connection.
    void ConventionAfterCancel(db::Dataset& dataset);
    /// AfterDelete: commits the dataset's connection, then a change note "delete".
    void ConventionAfterDelete(db::Dataset& dataset);
    /// Sets the four handlers above on `dataset` (replacing those it had).
    void InstallCommitConvention(db::Dataset& dataset);

    // --- record marks (RecordLocks.cpp) -------------------------------------
    //
    // Marks are rows of `lockrecord` in the firm-year database (on budzet),
    // owned by the user's full name; they refuse everybody, the owner too,
    // until deleted. While a mark lives its owner's budzet session holds a
    // server lock of the record, which the server releases when that
    // connection ends: a mark whose lock nobody holds was left by a program
    // that ended without deleting it (killed, crashed) and no longer refuses
    // anybody; the check that finds it deletes it. Table names are checked identifiers (std::invalid_argument
    // otherwise); keys are the integer `record` keys. A `where` text is a
    // condition on the table, written into the statement as it is: build it
    // from the program's own column names and values through the db::sql
    // helpers ("recgla=" + db::sql::integer(id)), never from typed text.

    /// Marks records of `table` for the current user: those `where` selects,
    /// or the one with `key` when `where` is empty; then reads them "for
    /// update" (waiting for any other open transaction on them) and commits
    /// budzet, which publishes the marks.
    void LockRecordForEdit(const QString& table, const QString& where, qint64 key);
    /// Deletes the "edit" marks of the records `where` selects, or of `key`,
    /// whoever owns them; with neither nothing is deleted. Commits budzet.
    void UnlockRecord(const QString& table, const QString& where, std::optional<qint64> key);
    /// As UnlockRecord, but `where` selects on the catalogue (konfig) while
    /// the marks are deleted on budzet; commits budzet, then konfig.
    void UnlockRecordCross(const QString& table, const QString& where, std::optional<qint64> key);
    /// True when neither record is marked. Without `key1` true at once. A mark
    /// shows the box captioned "Upozorenje (kod: 1020)" naming its owner (in
    /// Latin letters); `table2` (empty for none) is checked the same way.
    bool CheckRecordLock(const QString& table1, const QString& table2, std::optional<qint64> key1,
                         std::optional<qint64> key2);
    /// Deletes every mark (lockrecord and locktable) of the current user's
    /// full name in the connected firm-year database, then the user's login
    /// rows in the catalogue, and gives back the server locks of the marks and
    /// of the login. A database error ends it with the message
    /// "Konekcija sa bazom podataka je neocekivano prekinuta"; nothing is undone.
    void ReleaseUserLocks();

    // A login row (`log`) lives as long as its owner's session: the login
    // takes a server lock of the user on konfig, which ends with that
    // connection.

    /// After the login row of the current user is written: takes the user's
    /// login lock (not granted while another live session of the user holds
    /// it, which then keeps the user's rows alive).
    void HoldLogin();
    /// True while a live session holds the login lock of user `userId`;
    /// login rows of a user without one were left by a program that ended
    /// without the exit dialog.
    bool LoginAlive(int userId);
    /// Deletes the login rows of user `userId` on konfig and commits.
    void DeleteLoginRows(int userId);
    /// The names of the server locks of a mark (on budzet) and of a user's
    /// login (on konfig), before the database prefix of db::NamedLock.
    static QString MarkLockName(const QString& table, qint64 key);
    static QString LoginLockName(int userId);
    /// The name of the mark a logged-in user's year connection holds (in
    /// the catalogue's prefix), so that a lock it holds can be named by user.
    static QString WorkLockName(int userId);
    /// The program's user whose year connection is server session `session`
    /// (by its WorkLockName mark), else the users logged in at that
    /// session's workstation (by their login locks), as a lock refusal names
    /// them: "korisnik ana (Ana Anić) na radnoj stanici 10.0.0.5"; empty
    /// when none is found. Asked on `c`; the data module
    /// gives it to db::NamedLock::setHolderDescription.
    static QString LockHolderName(db::Connection& c, qint64 session);

    // Record lock protocol of a dataset on budzet whose rows two users must
    // not change at once (the dataset's table and its `Record` field).

    /// AfterEdit: a free record gets the user's mark; a marked one shows the
    /// refusal, sets ReleaseLockOnCancel to false and cancels the edit.
    void LockProtocolAfterEdit(db::Dataset& dataset);
    /// AfterPost: deletes the record's mark and commits budzet.
    void LockProtocolAfterPost(db::Dataset& dataset);
    /// AfterCancel: deletes the record's mark when ReleaseLockOnCancel, sets
    /// ReleaseLockOnCancel to true, rolls back budzet.
    void LockProtocolAfterCancel(db::Dataset& dataset);
    /// BeforeDelete: a marked record shows the refusal, turns the busy cursor
    /// off and aborts the delete silently (db::Abort).
    void LockProtocolBeforeDelete(db::Dataset& dataset);
    /// Sets the four handlers above on `dataset` (replacing those it had).
    void InstallRecordLockProtocol(db::Dataset& dataset);

    // --- session tables (SessionTables.cpp) ---------------------------------
    // Table datasets on konfig, opened at start-up and kept open, and the
    // queries of the firm and year forms. All registered under these names.

    db::TableDataset* MyAktFirma = nullptr;  ///< kor, the firms
    db::TableDataset* MyAktGodina = nullptr; ///< godine, detail of MyAktFirma (Rec_Fir = Record)
    db::TableDataset* MyKorisnici = nullptr; ///< korisnici, the program users
    db::TableDataset* MyKompon = nullptr;    ///< kompon, components that rights address
    db::TableDataset* MyPPris = nullptr;     ///< korisnici1, detail of MyKorisnici (RecGla = Record)
    db::TableDataset* Log = nullptr;         ///< log, users logged in now
    db::TableDataset* Def = nullptr;         ///< defaultvalues
    db::TableDataset* MyOpcije = nullptr;    ///< opcije, the options row
    db::QueryDataset* QFirme = nullptr;
    db::QueryDataset* QGodine = nullptr;     ///< detail of QFirme (rec_fir = record)
    db::QueryDataset* qFirIGod = nullptr;    ///< read-only
    db::QueryDataset* QAdminPristup = nullptr;

    /// OpenTableChecked without a filter on MyOpcije, MyKorisnici, MyKompon,
    /// MyPPris, Log and Def, in this order, all attempted (clearing filters
    /// other forms left); true only when all six are open. Reports nothing.
    bool OpenSessionTables();
    /// The same for MyAktFirma, MyAktGodina and the posting schemes
    /// `Knjizenja` of the firm-year database when that dataset is registered.
    bool OpenFirmYearTables();

private:
    bool attempt(db::Connection& c, const QString& host, const QString& database, const QString& user,
                 const QString& password);
    void writeNote(db::Dataset& dataset, const QString& tableName, int kind, const QString& tip,
                   const QString& opis, int curUser);
    /// A note's values, parenthesised, as the insert of writeNoteRows lists them.
    QString noteRow(db::Dataset& dataset, const QString& tableName, int kind, const QString& tip,
                    const QString& opis, int curUser);
    /// Inserts the notes `rows` (noteRow) by one statement in a transaction.
    void writeNoteRows(const QStringList& rows);
    /// The newest change note of the dataset's table (of its component name
    /// when it names no table): usersifra, vreme, curuser, tableOpis; no row
    /// when there is none.
    db::ResultSet newestChangeNote(const db::Dataset& dataset);
    QDateTime noteTime() const;
    QString userSifra() const;
    void createSessionTables();
    std::optional<qint64> recordKey(const db::Dataset& dataset) const;
    QList<qint64> deleteMarksOf(const QString& table, const QString& where, std::optional<qint64> key,
                                db::Connection& selectOn);
    void releaseMarkLocks(const QString& table, const QList<qint64>& keys);

    Session* session_;
    const Settings* settings_;
    db::Dataset& own(std::unique_ptr<db::Dataset> dataset);

    QHash<QString, db::Dataset*> registry_; // lower-case component name
    QList<db::Dataset*> order_;             // registered, in order of registration
    bool userPostIsInsert_ = false; // MyKorisnici: the post in progress creates the user
    // The server locks that keep this session's marks (by lock name) and its
    // login alive; declared after the connections, so they go first.
    std::map<QString, std::unique_ptr<db::NamedLock>> markLocks_;
    std::unique_ptr<db::NamedLock> loginLock_;
    /// The login's mark on budzet (WorkLockName), by which a lock refusal
    /// names the user whose year connection holds the lock.
    std::unique_ptr<db::NamedLock> workLock_;
};

} // namespace shell
