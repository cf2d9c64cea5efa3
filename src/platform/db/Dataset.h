#pragma once

#include "platform/db/Connection.h"
#include "platform/db/RawRows.h"
#include "platform/db/Field.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

/// The rows a list reads at a time when it is read a screen at a time
/// (Dataset::setScreenRows): a screen, more than a grid of a window's full
/// height shows at once (about 40), so the first read fills it.
inline constexpr int kScreenRows = 50;

/// A table or query dataset over one Connection: the stand-in for the
/// platform's datasets that every form binds to.
///
/// Rows of the open result are held in memory; a large result shows its first
/// rows at once while the rest arrives (fetchedCount(), rowsFetched()), and
/// every count, search and move that needs a row still to come waits for the
/// rest. Filters and sort orders run
/// in the server (the filter text in the platform's syntax is parsed by
/// filterToSql() into a WHERE clause with escaped literals and checked column
/// names). Edits sit in a buffer until post().
///
/// Events fire in the platform's order and are plain callbacks that several
/// datasets can share:
///   insert/append: BeforeInsert, link fields set, AfterInsert, AfterScroll
///   edit:          BeforeEdit, AfterEdit (may call cancel())
///   post:          BeforePost (may throw Abort: state and values stay),
///                  INSERT or UPDATE of the changed columns (the new
///                  auto-increment key is read back), AfterPost
///                  A step that began the session's transaction and meets
///                  a deadlock or lock-wait timeout before anything of it
///                  landed (Connection::commitCount()), in its statement or
///                  in AfterPost, is taken again from BeforePost with the
///                  record as the user left it, after OnPostError. AfterPost
///                  may give its unit back itself then, but must not read
///                  its rows again: the record could not go back.
///   cancel:        BeforeCancel, AfterCancel
///   delete:        BeforeDelete (may throw Abort), DELETE, AfterDelete,
///                  AfterScroll
///   open:          BeforeOpen, AfterOpen, AfterScroll
/// OnCalcFields runs for every fetched row and after each change of a data
/// field in edit or insert state. Field OnChange runs after every assignment,
/// also by code.
///
/// Errors: database errors throw DbError; misuse throws DbError too ("Field
/// 'X' not found", "<name>: Dataset not in edit or insert mode").
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(Dataset&)>;

    Dataset(Connection& connection, const QString& componentName, QObject* parent = nullptr);
    ~Dataset() override;

    /// The component name by which forms, rights and change notes find it.
    QString componentName() const { return objectName(); }
    int tag = 0;

    Connection& connection() const { return *connection_; }
    void setConnection(Connection& c);

    /// The table the dataset reads (table dataset) or writes (query dataset).
    virtual QString tableName() const = 0;
    virtual bool isQuery() const = 0;

    // Opening
    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    /// Re-reads the rows and returns to the current record by its key (or
    /// its position when the row has no key or is gone).
    void refresh();
    /// Re-reads the one row whose key is `key`, under the dataset's filter
    /// and master condition, and puts it in place of the row held: a command
    /// that changed one row need not read the whole set again. A row the
    /// condition no longer shows leaves the set; a row it shows but the set
    /// does not hold yet (or a dataset without a key) reads the set again as
    /// refresh() does. The current record stays current.
    void refreshRow(const QVariant& key);

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    /// Every row of the open result (waits for rows still arriving).
    int recordCount() const;
    bool isEmpty() const { return rows_.empty(); }
    /// 0-based index of the current row, -1 when there is none.
    int recNo() const { return current_; }
    void setRecNo(int index);

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    /// Moves to the first row whose fields (";"-separated) equal the values.
    bool locate(const QString& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(field, QVariantList{value}, options);
    }
    /// The result field of the first row matching, without moving; null when none.
    /// A look-up list answers whenever it is asked: a closed list (and its
    /// closed master) is opened first, a list whose table changed since it was
    /// read (tableChanged()) is read again once, and a key it does not hold
    /// reads it again when changedElsewhere says rows of its table were
    /// changed by another workstation since. A list in edit or insert state
    /// answers from the rows it holds.
    QVariant lookupValue(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) const;

    /// Says that rows of `table` (in the database of `connection`) changed:
    /// every list over that table is read again at its next look-up. Posts and
    /// deletes of datasets say it themselves; the program says it for changes
    /// made by SQL and for other workstations' change notes.
    static void tableChanged(const Connection& connection, const QString& table);
    /// Asked when a look-up finds no row for its key (at most once a second per
    /// list): whether rows of the list's table were changed elsewhere since
    /// readAt(). Unset: never.
    std::function<bool(const Dataset&)> changedElsewhere;
    /// When the rows held were read (open, refresh).
    QDateTime readAt() const { return readAt_; }
    /// Whether rows of the dataset's table were changed in this program
    /// since the rows held were read (tableChanged(), a post or delete of
    /// another dataset over the table); its own posts and deletes do not
    /// count. False for a closed dataset and one without a table.
    bool tableChangedSinceRead() const;
    /// Makes a look-up list current as lookupValue() does before it reads:
    /// opens a closed list, reads it again when its table changed since;
    /// false when it cannot answer (it could not be opened). Controls that
    /// show a list's rows call it before they show them.
    bool readyForLookup();

    /// A bookmark is the row's key (or its position when it has no key).
    struct Bookmark {
        QVariant key;
        int position = -1;
        bool valid() const { return position >= 0; }
    };
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark& b);

    // Editing
    State state() const { return state_; }
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove(); ///< the platform's Delete
    bool modified() const { return modified_; }

    // Fields
    Field& field(const QString& name);              ///< throws when unknown
    const Field& field(const QString& name) const;
    Field* findField(const QString& name);
    const Field* findField(const QString& name) const;
    QList<Field*> fields() const;
    /// The field at `index` of fields() (0 <= index < fields().size()),
    /// without building the list.
    Field* fieldAt(int index);
    const Field* fieldAt(int index) const;
    /// The number of fields(): the data fields, then the declared ones.
    int fieldCount() const { return static_cast<int>(fields_.size() + declared_.size()); }
    /// The key column (auto-increment or primary key), empty when none.
    QString keyField() const { return keyField_; }

    /// Declares a calculated field (filled by OnCalcFields, never stored).
    Field& addCalculatedField(const QString& name, FieldType type = FieldType::Text);
    /// Declares a lookup field resolved from another dataset by key.
    Field& addLookupField(const QString& name, const LookupSpec& link, FieldType type = FieldType::Text);

    // Filter and sort
    /// The filter in the platform's syntax; empty clears it. On an open
    /// dataset the rows are read again at once (the cursor goes to the first
    /// row); an unknown column throws and keeps the rows and the old filter.
    void setFilter(const QString& filter);
    QString filter() const { return filter_; }
    /// "f1,f2": the order of the rows; text columns sort as Serbian Latin.
    void setSortFields(const QString& fields);
    QString sortFields() const { return sortFields_; }

    // Master-detail
    /// Shows only the rows whose detail fields equal the master's current
    /// fields (";"-separated lists of equal length); a new row gets them.
    /// Query datasets may instead take parameters from the master:
    /// pass empty field lists and every parameter named like a master field
    /// is bound to it. The detail reopens when the master scrolls.
    void setMaster(Dataset* master, const QString& detailFields = {}, const QString& masterFields = {});
    Dataset* master() const { return master_; }
    /// Whether a row is being entered or changed here or in a detail of this
    /// dataset (at any depth): reading this dataset again would move its
    /// details and give that row up.
    bool editingHereOrInDetail() const;

    // Controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // Events
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
    Handler beforePost, afterPost, beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete, afterScroll, afterRefresh;
    Handler onCalcFields;
    /// OnPostError: a post failed after BeforePost (a required value missing,
    /// a statement the server refused); called before the error reaches the
    /// caller, with the record still in its edit or insert state, so that
    /// what BeforePost took (a series lock) is given back.
    Handler postError;

    /// Values of the current record in field order (grid models read these).
    QVariant valueAt(int row, int fieldIndex) const;

    /// The rows held so far: a large result opens with its first rows while
    /// the rest arrives from the server (fetching()). A grid shows these;
    /// recordCount() waits for all of them.
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    /// True while rows of the open result are still arriving.
    bool fetching() const { return pending_ != nullptr; }
    /// Takes over the rows that have arrived, without waiting, and emits
    /// rowsFetched() when there were any. Throws DbError when reading the
    /// rest of the result failed.
    void fetchArrived();

    /// Reads a large list a screen at a time: open() reads the first `rows`
    /// rows in the dataset's order (its sort fields, then its key), and each
    /// further screen is read when asked for (fetchScreen(): a grid scrolled
    /// to the end of what is held, a move past the last held row), starting
    /// after the last row read, so that every row comes once. A count, a
    /// search or a move to the last row reads the rest in one statement. The
    /// server stops after a screen instead of reading and sorting the whole
    /// list first. 0 (the default) reads the whole result. Taken into account
    /// from the next open; a dataset without a key reads the whole result.
    void setScreenRows(int rows) { screenRows_ = std::max(rows, 0); }
    int screenRows() const { return screenRows_; }
    /// True while rows beyond those held are read only when asked for.
    bool moreScreens() const { return !after_.isEmpty(); }
    /// Reads the next screen (nothing when every row is held) and emits
    /// rowsFetched() when there were rows.
    void fetchScreen();

    /// Whether the dataset's own handlers check what it inserts (a window's
    /// dataset whose before-post weighs the row): its inserts then pass the
    /// insert guard of its connection (Connection::setInsertGuard), which
    /// refuses them otherwise. Off by default.
    void setInsertsChecked(bool checked) { insertsChecked_ = checked; }

Q_SIGNALS:
    /// The state changed. Rows and columns that change with it are told by
    /// rowsReset, which follows.
    void stateChanged();
    /// The set of rows changed (open, close, refresh, filter, insert, delete).
    void rowsReset();
    /// A value of the current record changed.
    void recordChanged();
    void scrolled();
    /// More rows of the open result arrived at the end (fetchedCount() grew).
    void rowsFetched();

protected:
    /// The SELECT that reads the rows, with an optional condition and order.
    virtual QString selectSql(const QString& where, const QString& orderBy) const = 0;
    /// A SELECT that returns no rows but the columns (to check filters).
    virtual QString describeSql() const = 0;
    /// The query's own SQL before filter and sort wrap it; empty for tables.
    virtual QString baseSql() const { return {}; }
    /// The SQL that re-reads one row of the table by key, empty when none.
    virtual QString rowSql(const QVariant& key) const;

    // Used by Field
    friend class Field;
    QVariant fieldValue(const Field& f) const;
    void setFieldValue(Field& f, const QVariant& v);

    Connection* connection_;

private:
    bool insertsChecked_ = false;
    /// The INSERT or UPDATE of a post and the read-back of the row.
    void write();
    /// The deletion of the current row (`table` its table): the handler
    /// BeforeDelete, then the statement.
    void removeCurrent(const QString& table);
    using Row = std::vector<QVariant>;
    /// A row of the dataset: still as the server sent it (`raw` >= 0, an
    /// index into raw_) until it is first read, then decoded into `row`
    /// with its calculated fields.
    struct Slot {
        Row row;
        int64_t raw = -1;
    };
    /// The row, decoded and calculated on first use.
    Row& rowAt(size_t i) const;
    /// One value of a row; a data field of a row not yet decoded is decoded
    /// alone, so searches by key do not decode whole rows.
    QVariant cellAt(size_t i, int fieldIndex) const;
    /// The row whose key equals `key`; -1 when none (or no key).
    /// `heldOnly`: among the rows held, without reading further screens.
    int rowOfKey(const QVariant& key, bool heldOnly = false) const;
    /// Adds the rows held since the last call to keyRows_.
    void indexKeys() const;
    /// Empties keyRows_: the rows moved or a key changed.
    void forgetKeys() const;

    /// A part of the order: the column, the expression the server sorts by,
    /// and how its values are written for a comparison with it.
    struct OrderPart {
        enum class Kind { Plain, Text, SortKey };
        QString column;
        QString expr;
        bool desc = false;
        Kind kind = Kind::Plain;
        int index = -1; ///< the column's place in the result
    };
    std::vector<OrderPart> orderParts();
    static QString orderBy(const std::vector<OrderPart>& parts);
    /// The condition of the rows after the row `row` of `rows` in the order
    /// of the screens.
    QString rowsAfter(const RawRows& rows, size_t row) const;
    /// Reads the next `limit` rows of the screens (0: every row left).
    void readScreen(size_t limit) const;
    /// The key column for the order of the screens, empty when none.
    QString screenKey();

    void fetch(int atLeast = 0);       // runs the select into rows_ (its first rows)
    void fetchAll() const;             // waits for the rows still arriving, reads the screens left
    void fetchStreamed() const;        // waits for the rows still arriving only
    void adopt(const std::vector<RawRows>& batches) const; // appends arrived rows
    bool hasRow(size_t i) const;       // row i exists, waiting for it if it may still arrive
    void dropPending();
    /// Makes the fields of the result's columns; true when they changed.
    bool buildFields(const RawResult& rs);
    QString whereClause();
    QString orderClause();
    void calcRow(Row& row);
    void setCurrent(int index, bool fireScroll = true);
    void notifyScroll();
    void checkActive() const;
    void checkBrowse() const;
    const Row* currentRow() const;
    Row* currentRowMutable();
    std::optional<FieldType> columnType(const QString& name);
    void ensureColumnsKnown();
    bool matches(size_t i, const QList<int>& idx, const QVariantList& values, int options) const;
    void masterScrolled();
    void insertRow(bool appendAtEnd);
    QString linkCondition() const;
    QVariant resolveLookup(const Row& row, const Field& f) const;
    /// The first row whose fields equal the values; -1 when none.
    int findRow(const QList<int>& idx, const QVariantList& values) const;
    /// The key of this dataset's table among the tables' change counts.
    QString changeKey() const;
    /// Counts a post or delete of this dataset among its table's changes.
    void noteOwnChange();
    quint64 readGeneration_ = 0;  // the table's change count when the rows were read
    QDateTime readAt_;
    bool opening_ = false;        // open() is reading the rows
    mutable qint64 missCheckedAt_ = 0; // msecs since epoch of the last changedElsewhere

    State state_ = State::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::unique_ptr<Field>> declared_; // calculated and lookup fields, kept across opens
    mutable std::vector<Slot> rows_;
    std::unique_ptr<RawRows> raw_; // the result of the last fetch, decoded row by row
    mutable std::shared_ptr<PendingRows> pending_; // the rest of it, still arriving
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    Row buffer_;          // the record being edited or inserted
    Row original_;        // its values before the edit
    std::vector<bool> changed_;
    bool modified_ = false;
    Row* calcRow_ = nullptr;  // the row OnCalcFields is filling
    QHash<QString, Field*> byName_; // lower-case name -> field; data fields win over declared ones
    void indexFields();
    QString keyField_;
    int keyIndex_ = -1;
    // Where each numeric key stands among the first keyRowsIndexed_ rows (the
    // first row of a key when several have it), so that a search by key does
    // not walk a list that grows with the year. Keys are compared as numbers,
    // as locate() compares them; a key that is not a number (a text key)
    // turns the index off until the rows are read again.
    mutable QHash<double, int> keyRows_;
    mutable size_t keyRowsIndexed_ = 0;
    mutable bool keyRowsUsable_ = true;
    QString filter_;
    // The condition filter_ became, as long as the columns and their sort
    // keys stay known (whereClause() would make the same again)
    QString filterSqlOf_;
    QString filterSql_;
    QString sortFields_;
    QMap<QString, FieldType> knownColumns_; // lower-case name -> type
    bool columnsKnown_ = false;
    Dataset* master_ = nullptr;
    QList<QPointer<Dataset>> details_; // the datasets whose master this is
    QStringList detailFields_;
    QStringList masterFields_;
    QMetaObject::Connection masterLink_;
    int controlsDisabled_ = 0;
    bool pendingReset_ = false;
    // Reading a screen at a time (setScreenRows)
    int screenRows_ = 0;
    mutable std::vector<OrderPart> screenOrder_; // the open result's order, its key among it
    mutable QString screenWhere_;                 // the open result's condition
    mutable QString after_;       // the rows not read yet; empty when every row is held
    QStringList postedAhead_;     // keys of rows posted while screens are left: not read again

protected:
    QString detectedTable_; // the one table all columns of a query come from
    QString describedSql_;  // the query whose column origins describedColumns_ holds
    std::vector<ColumnInfo> describedColumns_;
    void invalidateColumns()
    {
        columnsKnown_ = false;
        knownColumns_.clear();
        filterSqlOf_.clear();
    }
    /// Master values for parameter binding of query details.
    const Dataset* masterForParams() const { return detailFields_.isEmpty() ? master_ : nullptr; }
};

/// A dataset over one table, editable.
class TableDataset : public Dataset {
    Q_OBJECT
public:
    TableDataset(Connection& connection, const QString& componentName, const QString& table,
                 QObject* parent = nullptr);

    QString tableName() const override { return table_; }
    void setTableName(const QString& table);
    bool isQuery() const override { return false; }

protected:
    QString selectSql(const QString& where, const QString& orderBy) const override;
    QString describeSql() const override;

private:
    QString table_;
};

/// A dataset over a query kept as lines that callers rewrite by index, with
/// named parameters (":brojObracuna") bound as escaped literals. Read-only
/// unless an update table is set (then posts go to that table by its key).
class QueryDataset : public Dataset {
    Q_OBJECT
public:
    QueryDataset(Connection& connection, const QString& componentName, const QStringList& sql = {},
                 QObject* parent = nullptr);

    QString tableName() const override { return updateTable_.isEmpty() ? detectedTable_ : updateTable_; }
    bool isQuery() const override { return true; }

    /// The SQL lines; change them while the dataset is closed.
    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines) { sql_ = lines; invalidateColumns(); }
    void setSql(const QString& text) { setSql(text.split(u'\n')); }

    void setParam(const QString& name, const QVariant& value) { params_[name.toLower()] = value; }
    QVariant param(const QString& name) const { return params_.value(name.toLower()); }
    /// The names of the parameters in the SQL, in order of appearance.
    QStringList paramNames() const;

    void setUpdateTable(const QString& table) { updateTable_ = table; }
    bool readOnly = false;

    /// Runs the SQL as a statement (the platform's ExecSQL); returns the
    /// affected-row count.
    quint64 execSql();

    /// The SQL with its parameters replaced by literals.
    QString boundSql() const;

protected:
    QString selectSql(const QString& where, const QString& orderBy) const override;
    QString describeSql() const override;
    QString baseSql() const override;

private:
    QStringList sql_;
    QMap<QString, QVariant> params_;
    QString updateTable_;
};

} // namespace db
