#include "platform/db/Dataset.h"

#include "platform/core/Transliteration.h"
#include "platform/db/AmountFields.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/db/InsertGuard.h"
#include "platform/db/NamedLock.h"
#include "platform/db/NonNegativeColumns.h"
#include "platform/db/PendingRows.h"
#include "platform/db/SortKeys.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace db {

namespace {

/// An amount reads as one wherever it is shown, whichever window shows it:
/// a decimal field of an amount column gets the amount's display format.
void showAsAmount(Field& f, const QString& table)
{
    if (f.type() == FieldType::Float && IsAmountColumn(table, f.name()))
        f.displayFormat = format::kAmount;
}

/// A value below zero stored in a column that holds none (a rate, a base,
/// an amount, an instalment of the cards and constants) is refused, naming
/// its box, whichever window, grid or import sets it; the row's list is read
/// from the row itself.
void refuseBelowZero(const Dataset& d, const Field& f, const QVariant& value)
{
    const bool number = f.type() == FieldType::Float || f.type() == FieldType::Integer;
    if (f.kind() != FieldKind::Data || !number || !IsBelowZero(value))
        return;
    const QString caption = NonNegativeColumnCaption(d.tableName(), f.name(), [&d](const QString& column) {
        const Field* list = d.findField(column);
        return list ? QVariant(list->asString()) : QVariant();
    });
    if (!caption.isEmpty())
        throw DbError(BelowZeroRefusal(caption));
}

/// One step of a dataset (an insert, an edit, a post, a deletion) with its
/// handlers. What a handler says through ui::showAfterUnit (a refusal, a
/// warning) is said once the step is over: after its commit and the locks
/// it gave back, or after the rollback of a step that its handler or the
/// server refused. A refused step that began the session's transaction
/// (nothing of the session's was pending before it) rolls it back: its
/// locks (a row read for update, the lock a duplicate key leaves on the row
/// it met, the named locks held for the transaction) are not kept while the
/// user reads why.
class DatasetStep {
public:
    explicit DatasetStep(Connection& connection)
        : connection_(connection)
        , ownUnit_(!connection.inTransaction())
        , exceptions_(std::uncaught_exceptions())
    {
    }
    ~DatasetStep()
    {
        if (std::uncaught_exceptions() > exceptions_)
            rollBack();
    }
    DatasetStep(const DatasetStep&) = delete;
    DatasetStep& operator=(const DatasetStep&) = delete;

    /// Whether the step is taken again after run `attempt` met `conflict`
    /// (Connection::againAfter()), which rolled its work back: only when
    /// the step began the session's transaction, so that nothing of the
    /// session's went with it. Gives the step's work back when it is.
    bool startAgain(const LockConflict& conflict, int attempt) noexcept
    {
        if (!ownUnit_ || !Connection::againAfter(conflict, attempt))
            return false;
        rollBack();
        ownUnit_ = true;
        return true;
    }

    /// Whether the step began the session's transaction and still holds it.
    bool ownsUnit() const noexcept { return ownUnit_; }

    /// Rolls the step's own transaction back (once), as on a refusal.
    void rollBack() noexcept
    {
        if (!ownUnit_)
            return;
        ownUnit_ = false;
        try {
            if (connection_.isConnected()
                && (connection_.inTransaction() || NamedLock::heldForTransaction(connection_)))
                connection_.rollback();
        } catch (...) {
            // A lost session has nothing left to roll back.
        }
    }

private:
    // Destroyed after the rollback above: shows what waited for it.
    ui::MessagesAfterUnit messages_;
    Connection& connection_;
    bool ownUnit_;
    int exceptions_;
};

/// A column name from the server's metadata, quoted for SQL.
QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(u'`', QLatin1String("``"));
    return u'`' + n + u'`';
}

/// How often rows of each table were changed through this program, by
/// changeKeyOf(): a look-up list read at an older count is read again.
QHash<QString, quint64>& tableChanges()
{
    static QHash<QString, quint64> changes;
    return changes;
}

QString changeKeyOf(const QString& database, const QString& table)
{
    if (table.isEmpty())
        return {};
    const QString t = table.toLower();
    return t.contains(u'.') ? t : database.toLower() + u'.' + t;
}

QStringList splitNames(const QString& list)
{
    // Compiled once: a lookup resolves its key names for every row shown.
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList out;
    for (const QString& part : list.split(separators, Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

/// A key of no value: a look-up by it answers nothing without asking further.
bool emptyKey(const QVariantList& values)
{
    return std::all_of(values.begin(), values.end(), [](const QVariant& v) {
        return isNullValue(v) || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
    });
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

/// Equality of two field values for locate(): nulls equal only nulls;
/// numbers (a text that reads as one too) compare as numbers, dates as
/// dates, everything else as text, without regard to case or as a prefix
/// when the options say so.
bool valuesEqual(const QVariant& a, const QVariant& b, int options)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    if (isNumeric(a) || isNumeric(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    const QString sa = a.toString();
    const QString sb = b.toString();
    const Qt::CaseSensitivity cs = (options & Dataset::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & Dataset::PartialKey)
        return sa.startsWith(sb, cs);
    return sa.compare(sb, cs) == 0;
}

QVariant convertForField(const QVariant& v, FieldType type)
{
    if (isNullValue(v))
        return QVariant();
    if (v.typeId() == QMetaType::QString && type != FieldType::Text && type != FieldType::Blob)
        return format::parse(v.toString(), type);
    switch (type) {
    case FieldType::Integer:
        if (v.typeId() == QMetaType::Bool)
            return QVariant(static_cast<qlonglong>(v.toBool() ? 1 : 0));
        if (v.typeId() == QMetaType::Double)
            return v; // the server decides (rounding or an error under strict mode)
        return QVariant(v.toLongLong());
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Date:
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        return v;
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        return v;
    case FieldType::Text:
        if (v.typeId() != QMetaType::QString)
            return QVariant(format::displayText(v, isNumeric(v) && v.typeId() == QMetaType::Double
                                                       ? FieldType::Float
                                                       : FieldType::Integer)
                                .replace(u',', u'.'));
        return v;
    default:
        return v;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Dataset

Dataset::Dataset(Connection& connection, const QString& componentName, QObject* parent)
    : QObject(parent)
    , connection_(&connection)
{
    setObjectName(componentName);
}

Dataset::~Dataset()
{
    dropPending();
    if (masterLink_)
        QObject::disconnect(masterLink_);
}

void Dataset::setConnection(Connection& c)
{
    close();
    connection_ = &c;
    invalidateColumns();
}

QString Dataset::rowSql(const QVariant& key) const
{
    const QString table = tableName();
    if (keyField_.isEmpty() || table.isEmpty())
        return {};
    return QStringLiteral("select * from ") + quoteName(table) + QStringLiteral(" where ") + quoteName(keyField_)
        + QStringLiteral(" = ") + sql::value(key);
}

void Dataset::checkActive() const
{
    if (!active())
        throw DbError(QStringLiteral("Operacija nije moguća: skup podataka nije otvoren (") + componentName() + u')');
}

void Dataset::checkBrowse() const
{
    // Leaving the edit or insert state before moving: a modified record is
    // posted, an untouched one cancelled.
    auto* self = const_cast<Dataset*>(this);
    if (state_ == State::Edit || state_ == State::Insert) {
        if (modified_)
            self->post();
        else
            self->cancel();
    }
}

// --- opening ---------------------------------------------------------------

void Dataset::open()
{
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    connection_->ensureConnected();
    fetch();
    state_ = State::Browse;
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT rowsReset();
    }
    if (afterOpen)
        afterOpen(*this);
    notifyScroll();
}

void Dataset::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    dropPending();
    screenOrder_.clear();
    screenWhere_.clear();
    after_.clear();
    postedAhead_.clear();
    rows_.clear();
    forgetKeys();
    raw_.reset();
    buffer_.clear();
    original_.clear();
    changed_.clear();
    modified_ = false;
    current_ = -1;
    bof_ = eof_ = true;
    state_ = State::Inactive;
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT rowsReset();
    }
    if (afterClose)
        afterClose(*this);
}

void Dataset::ensureColumnsKnown()
{
    if (columnsKnown_)
        return;
    connection_->ensureConnected();
    const ResultSet rs = connection_->query(describeSql());
    knownColumns_.clear();
    filterSqlOf_.clear();
    for (const ColumnInfo& c : rs.columns)
        knownColumns_.insert(c.name.toLower(), c.type);
    columnsKnown_ = true;
}

std::optional<FieldType> Dataset::columnType(const QString& name)
{
    ensureColumnsKnown();
    const auto it = knownColumns_.constFind(name.toLower());
    if (it == knownColumns_.constEnd())
        return std::nullopt;
    return *it;
}

QString Dataset::linkCondition() const
{
    if (!master_ || detailFields_.isEmpty())
        return {};
    if (!master_->active() || master_->isEmpty())
        return QStringLiteral("1=0");
    QStringList parts;
    for (int i = 0; i < detailFields_.size(); ++i) {
        const Field* mf = master_->findField(masterFields_.value(i));
        if (!mf)
            throw DbError(QStringLiteral("Field '") + masterFields_.value(i) + QStringLiteral("' not found"));
        const QVariant v = mf->value();
        if (isNullValue(v))
            return QStringLiteral("1=0");
        parts.append(quoteName(detailFields_[i]) + QStringLiteral(" = ") + sql::value(v));
    }
    return parts.join(QStringLiteral(" and "));
}

namespace {

/// The quoted sort or equality key (`of`: sortKeyOf, equalityKeyOf) of a
/// text column of a table dataset, or empty.
QString keyOfColumn(const Dataset& d, const QString& column,
                    QString (*of)(const QString& database, const QString& table, const QString& column))
{
    if (d.isQuery() || d.tableName().contains(u'.'))
        return {};
    const QString key = of(d.connection().database(), d.tableName(), column);
    return key.isEmpty() ? QString() : quoteName(key);
}

} // namespace

QString Dataset::whereClause()
{
    QStringList parts;
    if (!filter_.trimmed().isEmpty() && filterSqlOf_ != filter_) {
        const FilterColumnResolver resolve = [this](const QString& name) -> std::optional<FilterColumn> {
            for (const auto& d : declared_)
                if (d->name().compare(name, Qt::CaseInsensitive) == 0)
                    throw FilterError(QStringLiteral("Field '") + name
                                      + QStringLiteral("' is a calculated or lookup field and cannot be used in a filter"));
            const std::optional<FieldType> t = columnType(name);
            if (!t)
                return std::nullopt;
            if (*t != FieldType::Text)
                return FilterColumn{quoteName(name), *t};
            return FilterColumn{quoteName(name), *t, keyOfColumn(*this, name, &sortKeyOf),
                                keyOfColumn(*this, name, &equalityKeyOf)};
        };
        filterSql_ = filterToIndexedSql(filter_, resolve);
        filterSqlOf_ = filter_;
    }
    if (!filter_.trimmed().isEmpty())
        parts.append(u'(' + filterSql_ + u')');
    const QString link = linkCondition();
    if (!link.isEmpty())
        parts.append(u'(' + link + u')');
    return parts.join(QStringLiteral(" and "));
}

std::vector<Dataset::OrderPart> Dataset::orderParts()
{
    std::vector<OrderPart> parts;
    for (const QString& raw : sortFields_.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = raw.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        OrderPart p;
        p.column = words.takeFirst();
        if (!words.isEmpty()) {
            const QString d = words.first().toLower();
            if (d != QLatin1String("asc") && d != QLatin1String("desc"))
                throw DbError(QStringLiteral("Invalid sort direction '") + words.first() + u'\'');
            p.desc = d == QLatin1String("desc");
        }
        const std::optional<FieldType> t = columnType(p.column);
        if (!t)
            throw DbError(QStringLiteral("Field '") + p.column + QStringLiteral("' not found"));
        const QString key = *t == FieldType::Text ? keyOfColumn(*this, p.column, &sortKeyOf) : QString();
        if (!key.isEmpty()) {
            p.expr = key;
            p.kind = OrderPart::Kind::SortKey;
        } else if (*t == FieldType::Text) {
            p.expr = sql::cp1250Column(quoteName(p.column));
            p.kind = OrderPart::Kind::Text;
        } else {
            p.expr = quoteName(p.column);
        }
        parts.push_back(p);
    }
    return parts;
}

QString Dataset::orderBy(const std::vector<OrderPart>& parts)
{
    QStringList out;
    for (const auto& p : parts)
        out.append(p.desc ? p.expr + QStringLiteral(" desc") : p.expr);
    return out.join(QStringLiteral(", "));
}

QString Dataset::orderClause()
{
    return orderBy(orderParts());
}

QString Dataset::rowsAfter(const RawRows& rows, size_t row) const
{
    // Row by row from the last part: beyond the row's value in this part, or
    // equal to it and after it in the parts that follow. NULL sorts first.
    QString after;
    for (auto p = screenOrder_.rbegin(); p != screenOrder_.rend(); ++p) {
        const QVariant v = rows.value(row, p->index);
        QString beyond, same;
        if (isNullValue(v)) {
            beyond = p->desc ? QString() : p->expr + QStringLiteral(" is not null");
            same = p->expr + QStringLiteral(" is null");
        } else {
            QString literal = p->kind == OrderPart::Kind::Plain ? sql::value(v) : sql::textCp1250(v.toString());
            if (p->kind == OrderPart::Kind::SortKey)
                literal = QStringLiteral("weight_string(") + literal + u')';
            beyond = p->desc ? u'(' + p->expr + QStringLiteral(" < ") + literal + QStringLiteral(" or ") + p->expr
                    + QStringLiteral(" is null)")
                             : p->expr + QStringLiteral(" > ") + literal;
            same = p->expr + QStringLiteral(" = ") + literal;
        }
        if (after.isEmpty())
            after = beyond.isEmpty() ? QStringLiteral("0") : beyond;
        else
            after = u'(' + (beyond.isEmpty() ? QString() : beyond + QStringLiteral(" or ")) + u'(' + same
                + QStringLiteral(" and ") + after + QStringLiteral("))");
    }
    return after;
}

void Dataset::readScreen(size_t limit) const
{
    if (after_.isEmpty())
        return;
    QStringList where;
    if (!screenWhere_.isEmpty())
        where.append(u'(' + screenWhere_ + u')');
    where.append(after_);
    if (!postedAhead_.isEmpty())
        where.append(quoteName(keyField_) + QStringLiteral(" not in (") + postedAhead_.join(u',')
                     + u')');
    QString sql = selectSql(where.join(QStringLiteral(" and ")), orderBy(screenOrder_));
    if (limit > 0)
        sql += QStringLiteral(" limit ") + QString::number(limit);
    RawResult rs = connection_->queryRaw(sql);
    const size_t got = rs.rows.size();
    if (limit == 0 || got < limit)
        after_.clear();
    else
        after_ = rowsAfter(rs.rows, got - 1);
    std::vector<RawRows> batch;
    batch.push_back(std::move(rs.rows));
    adopt(batch);
}

void Dataset::fetchScreen()
{
    checkActive();
    readScreen(static_cast<size_t>(screenRows_));
}

void Dataset::fetch(int atLeast)
{
    dropPending();
    screenOrder_.clear();
    screenWhere_.clear();
    after_.clear();
    postedAhead_.clear();
    // A screen's worth of rows comes first; the rest arrives meanwhile, or
    // is read a screen at a time when asked for.
    constexpr size_t kFirstRows = 100;
    const QString key = screenRows_ > 0 && !isQuery() ? screenKey() : QString();
    const size_t screen = static_cast<size_t>(std::max(screenRows_, atLeast));
    bool wrapped = false;
    auto run = [&] {
        const QString where = whereClause();
        std::vector<OrderPart> parts = orderParts();
        wrapped = isQuery() && (!where.isEmpty() || !parts.empty());
        if (wrapped) {
            // The filter and sort wrap the query in a derived table, which hides
            // where its columns come from; the query itself, prepared but not
            // run, still tells.
            const QString base = baseSql();
            if (base != describedSql_) {
                describedColumns_ = connection_->describe(base);
                describedSql_ = base;
            }
        }
        if (key.isEmpty())
            return connection_->queryFirstRows(selectSql(where, orderBy(parts)), kFirstRows, &pending_);
        // The key ends the order, so that the rows after a row are one set.
        if (std::none_of(parts.begin(), parts.end(),
                         [&](const OrderPart& p) { return p.column.compare(key, Qt::CaseInsensitive) == 0; }))
            parts.push_back(OrderPart{key, quoteName(key)});
        RawResult first =
            connection_->queryRaw(selectSql(where, orderBy(parts)) + QStringLiteral(" limit ") + QString::number(screen));
        screenWhere_ = where;
        screenOrder_ = std::move(parts);
        return first;
    };
    RawResult rs;
    try {
        rs = run();
    } catch (const DbError& e) {
        // A table that lacks the sort keys the program knows of (a year not
        // brought up to date yet): its texts are compared as before.
        constexpr unsigned int kUnknownColumn = 1054;
        if (e.serverErrno() != kUnknownColumn || isQuery() || !hasSortKeys(connection_->database(), tableName()))
            throw;
        sortKeysMissing(connection_->database(), tableName());
        filterSqlOf_.clear();
        dropPending();
        rs = run();
    }
    if (wrapped) {
        for (ColumnInfo& c : rs.columns)
            for (const ColumnInfo& d : describedColumns_)
                if (d.name == c.name) {
                    c.table = d.table;
                    c.primaryKey = d.primaryKey;
                    c.autoIncrement = d.autoIncrement;
                    c.notNull = d.notNull;
                    c.hasDefault = d.hasDefault;
                    break;
                }
    }
    // Reopening with the same columns keeps the fields and what is known of them.
    if (buildFields(rs) || !columnsKnown_) {
        knownColumns_.clear();
        filterSqlOf_.clear();
        for (const ColumnInfo& c : rs.columns)
            knownColumns_.insert(c.name.toLower(), c.type);
        columnsKnown_ = true;
    }
    if (!screenOrder_.empty()) {
        for (OrderPart& p : screenOrder_) {
            const Field* f = findField(p.column);
            p.index = f && f->kind() == FieldKind::Data ? f->index() : -1;
            if (p.index < 0)
                throw DbError(QStringLiteral("Field '") + p.column + QStringLiteral("' not found"));
        }
        if (rs.rows.size() == screen)
            after_ = rowsAfter(rs.rows, screen - 1);
    }

    // Rows are decoded and calculated when first read (rowAt).
    std::vector<Slot> rows(rs.rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].raw = static_cast<int64_t>(i);
    raw_ = std::make_unique<RawRows>(std::move(rs.rows));
    rows_.swap(rows);
    forgetKeys();
    readGeneration_ = tableChanges().value(changeKey());
    readAt_ = QDateTime::currentDateTime();
}

QString Dataset::screenKey()
{
    if (!keyField_.isEmpty())
        return keyField_;
    // Not opened yet: the table's own columns tell.
    const ResultSet rs = connection_->query(describeSql());
    QString primary;
    int primaries = 0;
    for (const ColumnInfo& c : rs.columns) {
        if (c.autoIncrement)
            return c.name;
        if (c.primaryKey) {
            ++primaries;
            primary = c.name;
        }
    }
    return primaries == 1 ? primary : QString();
}

void Dataset::dropPending()
{
    if (pending_)
        pending_->discard();
    pending_.reset();
}

void Dataset::adopt(const std::vector<RawRows>& batches) const
{
    const size_t base = raw_->size();
    raw_->append(batches);
    const size_t added = raw_->size() - base;
    if (added == 0)
        return;
    // push_back grows geometrically; an exact reserve per arriving batch
    // would copy every slot again for each batch.
    for (size_t i = 0; i < added; ++i)
        rows_.push_back(Slot{{}, static_cast<int64_t>(base + i)});
    if (!controlsDisabled())
        Q_EMIT const_cast<Dataset*>(this)->rowsFetched();
}

void Dataset::fetchAll() const
{
    fetchStreamed();
    readScreen(0);
}

void Dataset::fetchStreamed() const
{
    if (!pending_)
        return;
    const std::shared_ptr<PendingRows> rest = std::move(pending_);
    pending_.reset();
    adopt(rest->takeAll());
}

void Dataset::fetchArrived()
{
    if (!pending_)
        return;
    const bool done = pending_->finished();
    adopt(pending_->takeArrived());
    if (done)
        fetchAll(); // nothing more arrives; reports a failed read
}

bool Dataset::hasRow(size_t i) const
{
    if (i < rows_.size())
        return true;
    fetchAll();
    return i < rows_.size();
}

int Dataset::recordCount() const
{
    fetchAll();
    return static_cast<int>(rows_.size());
}

Dataset::Row& Dataset::rowAt(size_t i) const
{
    Slot& slot = rows_[i];
    if (slot.raw >= 0) {
        slot.row = raw_->values(static_cast<size_t>(slot.raw));
        slot.row.resize(fields_.size() + declared_.size());
        slot.raw = -1;
        const_cast<Dataset*>(this)->calcRow(slot.row);
    }
    return slot.row;
}

namespace {

/// A key as keyRows_ holds it: -0 and 0 are one key, as they are equal.
double keyOf(double v)
{
    return v == 0 ? 0.0 : v;
}

} // namespace

void Dataset::forgetKeys() const
{
    keyRows_.clear();
    keyRowsIndexed_ = 0;
    keyRowsUsable_ = true;
}

void Dataset::indexKeys() const
{
    for (; keyRowsUsable_ && keyRowsIndexed_ < rows_.size(); ++keyRowsIndexed_) {
        const QVariant v = cellAt(keyRowsIndexed_, keyIndex_);
        if (isNullValue(v))
            continue; // a null key matches no key searched for
        if (!isNumeric(v)) {
            keyRows_.clear();
            keyRowsUsable_ = false;
            return;
        }
        const double k = keyOf(v.toDouble());
        if (!keyRows_.contains(k)) // the first row of a key is the one found
            keyRows_.insert(k, static_cast<int>(keyRowsIndexed_));
    }
}

int Dataset::rowOfKey(const QVariant& key, bool heldOnly) const
{
    if (keyIndex_ < 0 || isNullValue(key))
        return -1;
    if (heldOnly)
        fetchStreamed();
    // A number searched among numeric keys: valuesEqual() compares them as
    // doubles, and so does the index.
    bool number = false;
    const double wanted = keyOf(key.toDouble(&number));
    while (number && keyRowsUsable_) {
        indexKeys();
        if (!keyRowsUsable_)
            break;
        if (const auto at = keyRows_.constFind(wanted); at != keyRows_.cend())
            return *at;
        const size_t held = rows_.size();
        if (!heldOnly)
            fetchAll();
        if (rows_.size() == held)
            return -1;
    }
    for (size_t i = 0; heldOnly ? i < rows_.size() : hasRow(i); ++i)
        if (valuesEqual(cellAt(i, keyIndex_), key, 0))
            return static_cast<int>(i);
    return -1;
}

QVariant Dataset::cellAt(size_t i, int fieldIndex) const
{
    const Slot& slot = rows_[i];
    if (slot.raw >= 0 && fieldIndex >= 0 && fieldIndex < raw_->columns())
        return raw_->value(static_cast<size_t>(slot.raw), fieldIndex);
    const Row& row = rowAt(i);
    return static_cast<size_t>(fieldIndex) < row.size() ? row[static_cast<size_t>(fieldIndex)] : QVariant();
}

bool Dataset::buildFields(const RawResult& rs)
{
    bool same = fields_.size() == rs.columns.size();
    for (size_t i = 0; same && i < rs.columns.size(); ++i)
        same = fields_[i]->name() == rs.columns[i].name && fields_[i]->type() == rs.columns[i].type;

    if (!same) {
        std::vector<std::unique_ptr<Field>> fresh;
        for (const ColumnInfo& c : rs.columns) {
            auto f = std::make_unique<Field>(this, c.name, c.type, FieldKind::Data);
            f->size = c.size;
            f->required = c.notNull && !c.hasDefault && !c.autoIncrement;
            showAsAmount(*f, c.table.isEmpty() ? tableName() : c.table);
            // Properties set by forms survive a reopen with other SQL.
            for (const auto& old : fields_) {
                if (old->name().compare(c.name, Qt::CaseInsensitive) == 0) {
                    f->required = old->required;
                    f->visible = old->visible;
                    f->readOnly = old->readOnly;
                    f->displayWidth = old->displayWidth;
                    f->tag = old->tag;
                    f->displayFormat = old->displayFormat;
                    f->setDisplayLabel(old->displayLabel_);
                    f->onChange = old->onChange;
                    f->onValidate = old->onValidate;
                    break;
                }
            }
            fresh.push_back(std::move(f));
        }
        fields_.swap(fresh);
    }

    int index = 0;
    for (auto& f : fields_)
        f->index_ = index++;
    for (auto& f : declared_)
        f->index_ = index++;
    if (!same)
        indexFields();

    keyField_.clear();
    keyIndex_ = -1;
    if (isQuery()) {
        detectedTable_.clear();
        bool one = true;
        for (const ColumnInfo& c : rs.columns) {
            if (c.table.isEmpty() || (!detectedTable_.isEmpty() && c.table.compare(detectedTable_, Qt::CaseInsensitive) != 0)) {
                one = false;
                break;
            }
            detectedTable_ = c.table;
        }
        if (!one || !sql::isIdentifier(detectedTable_))
            detectedTable_.clear();
    }
    const QString table = tableName();
    auto ownColumn = [&](const ColumnInfo& c) {
        return !isQuery() || table.isEmpty() || c.table.compare(table, Qt::CaseInsensitive) == 0;
    };
    for (size_t i = 0; i < rs.columns.size() && keyIndex_ < 0; ++i)
        if (rs.columns[i].autoIncrement && ownColumn(rs.columns[i]))
            keyIndex_ = static_cast<int>(i);
    if (keyIndex_ < 0) {
        int primaries = 0;
        int candidate = -1;
        for (size_t i = 0; i < rs.columns.size(); ++i)
            if (rs.columns[i].primaryKey && ownColumn(rs.columns[i])) {
                ++primaries;
                candidate = static_cast<int>(i);
            }
        if (primaries == 1)
            keyIndex_ = candidate;
    }
    if (keyIndex_ < 0) {
        // Derived tables (filtered queries) lose the key flags; the system's
        // tables call their key Record.
        for (size_t i = 0; i < rs.columns.size(); ++i)
            if (rs.columns[i].name.compare(QLatin1String("record"), Qt::CaseInsensitive) == 0) {
                keyIndex_ = static_cast<int>(i);
                break;
            }
    }
    if (keyIndex_ >= 0)
        keyField_ = rs.columns[static_cast<size_t>(keyIndex_)].name;
    return !same;
}

void Dataset::refresh()
{
    checkActive();
    checkBrowse();
    const Bookmark b = bookmark();
    // A list read a screen at a time reads again as many rows as it held.
    fetch(fetchedCount());
    current_ = rows_.empty() ? -1 : 0;
    if (b.valid() && !rows_.empty()) {
        const bool screens = !screenOrder_.empty();
        const int row = rowOfKey(b.key, screens);
        const bool found = row >= 0;
        if (found)
            current_ = row;
        if (!found)
            current_ = std::min(b.position, (screens ? fetchedCount() : recordCount()) - 1);
    }
    bof_ = current_ <= 0;
    eof_ = rows_.empty();
    if (!controlsDisabled()) {
        Q_EMIT rowsReset();
        Q_EMIT scrolled();
    }
    if (afterRefresh)
        afterRefresh(*this);
}

void Dataset::refreshRow(const QVariant& key)
{
    checkActive();
    checkBrowse();
    if (keyIndex_ < 0 || isNullValue(key)) {
        refresh();
        return;
    }
    const QString byKey = quoteName(keyField_) + QStringLiteral(" = ") + sql::value(key);
    const QString where = whereClause();
    const ResultSet rs =
        connection_->query(selectSql(where.isEmpty() ? byKey : where + QStringLiteral(" and ") + byKey, {}));
    const int at = rowOfKey(key, !screenOrder_.empty());
    if (at < 0) {
        if (!rs.rows.empty())
            refresh();
        return;
    }
    if (rs.rows.empty()) {
        rows_.erase(rows_.begin() + at);
        forgetKeys();
        if (current_ > at || current_ >= static_cast<int>(rows_.size()))
            --current_;
        eof_ = rows_.empty();
        bof_ = current_ <= 0;
        if (!controlsDisabled()) {
            Q_EMIT rowsReset();
            Q_EMIT scrolled();
        }
        return;
    }
    Row row = rowAt(static_cast<size_t>(at));
    for (size_t c = 0; c < rs.columns.size(); ++c) {
        const Field* f = findField(rs.columns[c].name);
        if (f && f->kind() == FieldKind::Data)
            row[static_cast<size_t>(f->index())] = rs.rows.front()[c];
    }
    calcRow(row);
    // The row read again has the key it was found by: keyRows_ stays right.
    rows_[static_cast<size_t>(at)] = Slot{std::move(row), -1};
    if (controlsDisabled())
        return;
    if (at == current_)
        Q_EMIT recordChanged();
    else
        Q_EMIT rowsReset();
}

// --- navigation ------------------------------------------------------------

void Dataset::notifyScroll()
{
    if (afterScroll)
        afterScroll(*this);
    if (!controlsDisabled())
        Q_EMIT scrolled();
}

void Dataset::setCurrent(int index, bool fireScroll)
{
    checkBrowse();
    // A move past the rows held reads the screens up to it.
    while (index >= fetchedCount() && moreScreens())
        readScreen(static_cast<size_t>(screenRows_));
    if (index >= fetchedCount())
        fetchAll();
    current_ = rows_.empty() ? -1 : std::clamp(index, 0, fetchedCount() - 1);
    if (fireScroll)
        notifyScroll();
}

void Dataset::first()
{
    checkActive();
    setCurrent(0);
    bof_ = true;
    eof_ = rows_.empty();
}

void Dataset::last()
{
    checkActive();
    fetchAll();
    setCurrent(recordCount() - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void Dataset::next()
{
    checkActive();
    checkBrowse();
    if (hasRow(static_cast<size_t>(current_ + 1))) {
        setCurrent(current_ + 1);
        bof_ = false;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void Dataset::prior()
{
    checkActive();
    checkBrowse();
    if (current_ > 0) {
        setCurrent(current_ - 1);
        bof_ = false;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void Dataset::moveBy(int distance)
{
    checkActive();
    if (distance == 0)
        return;
    const int target = current_ + distance;
    setCurrent(target);
    bof_ = target < 0 || rows_.empty();
    eof_ = target >= fetchedCount() || rows_.empty(); // setCurrent read up to the target
}

void Dataset::setRecNo(int index)
{
    checkActive();
    setCurrent(index);
    bof_ = current_ <= 0;
    eof_ = rows_.empty();
}

bool Dataset::matches(size_t row, const QList<int>& idx, const QVariantList& values, int options) const
{
    for (int i = 0; i < idx.size(); ++i) {
        const Field* f = fieldAt(idx[i]);
        const QVariant v = f->kind() == FieldKind::Lookup ? resolveLookup(rowAt(row), *f) : cellAt(row, idx[i]);
        if (!valuesEqual(v, values.value(i), options))
            return false;
    }
    return true;
}

bool Dataset::locate(const QString& fields, const QVariantList& values, int options)
{
    checkActive();
    checkBrowse();
    QList<int> idx;
    for (const QString& n : splitNames(fields))
        idx.append(field(n).index());
    if (idx.size() == 1 && idx.front() == keyIndex_ && options == 0 && !isNullValue(values.value(0))) {
        // By the key: the index finds the row.
        const int row = rowOfKey(values.front());
        if (row < 0)
            return false;
        setCurrent(row);
        bof_ = false;
        eof_ = false;
        return true;
    }
    for (size_t i = 0; hasRow(i); ++i) {
        if (matches(i, idx, values, options)) {
            setCurrent(static_cast<int>(i));
            bof_ = false;
            eof_ = false;
            return true;
        }
    }
    return false;
}

QString Dataset::changeKey() const
{
    return changeKeyOf(connection_->database(), tableName());
}

void Dataset::tableChanged(const Connection& connection, const QString& table)
{
    const QString key = changeKeyOf(connection.database(), table);
    if (!key.isEmpty())
        ++tableChanges()[key];
}

void Dataset::noteOwnChange()
{
    const QString key = changeKey();
    if (key.isEmpty())
        return;
    quint64& count = tableChanges()[key];
    // The rows held show the change already; the other lists over the table do not.
    const bool current = readGeneration_ == count;
    ++count;
    if (current)
        readGeneration_ = count;
}

bool Dataset::tableChangedSinceRead() const
{
    const QString key = changeKey();
    return active() && !key.isEmpty() && readGeneration_ != tableChanges().value(key);
}

bool Dataset::readyForLookup()
{
    if (opening_)
        return active();
    try {
        if (!active()) {
            // A detail list answers under its master's current row.
            if (master_ && !master_->active() && !master_->readyForLookup())
                return false;
            opening_ = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{opening_};
            open();
            return active();
        }
        if (state_ == State::Browse && tableChangedSinceRead())
            refresh();
    } catch (const DbError&) {
        // A list that cannot be read answers from what it holds.
        return active();
    }
    return true;
}

int Dataset::findRow(const QList<int>& idx, const QVariantList& values) const
{
    for (size_t i = 0; hasRow(i); ++i)
        if (matches(i, idx, values, 0))
            return static_cast<int>(i);
    return -1;
}

QVariant Dataset::lookupValue(const QString& keyFields, const QVariantList& keyValues,
                              const QString& resultField) const
{
    auto* self = const_cast<Dataset*>(this);
    if (!self->readyForLookup())
        return QVariant();
    QList<int> idx;
    for (const QString& n : splitNames(keyFields))
        idx.append(field(n).index());
    const int result = field(resultField).index();
    int row = findRow(idx, keyValues);
    if (row < 0 && changedElsewhere && state_ == State::Browse && !opening_ && !emptyKey(keyValues)) {
        // A code another workstation has just added: its change note says so.
        // Asked at most once a second, so that an unknown code shown on every
        // row of a grid does not ask for each.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - missCheckedAt_ >= 1000) {
            missCheckedAt_ = now;
            try {
                if (changedElsewhere(*this)) {
                    self->refresh();
                    row = findRow(idx, keyValues);
                }
            } catch (const DbError&) {
                // The rows held answer.
            }
        }
    }
    if (row < 0)
        return QVariant();
    const size_t i = static_cast<size_t>(row);
    return fieldAt(result)->kind() == FieldKind::Lookup ? resolveLookup(rowAt(i), *fieldAt(result))
                                                         : cellAt(i, result);
}

Dataset::Bookmark Dataset::bookmark() const
{
    Bookmark b;
    if (current_ < 0 || rows_.empty())
        return b;
    b.position = current_;
    if (keyIndex_ >= 0)
        b.key = cellAt(static_cast<size_t>(current_), keyIndex_);
    return b;
}

bool Dataset::gotoBookmark(const Bookmark& b)
{
    checkActive();
    if (!b.valid())
        return false;
    if (keyIndex_ >= 0 && !isNullValue(b.key)) {
        const int row = rowOfKey(b.key);
        if (row < 0)
            return false;
        setCurrent(row);
        return true;
    }
    if (b.position >= recordCount())
        return false;
    setCurrent(b.position);
    return true;
}

// --- fields ----------------------------------------------------------------

void Dataset::indexFields()
{
    byName_.clear();
    for (auto& f : declared_)
        byName_.insert(f->name().toLower(), f.get());
    for (auto& f : fields_)
        byName_.insert(f->name().toLower(), f.get());
}

Field* Dataset::findField(const QString& name)
{
    // Handlers look fields up by name for every row; a hash keeps that cheap
    // on tables of a hundred and more columns.
    return byName_.value(name.toLower(), nullptr);
}

const Field* Dataset::findField(const QString& name) const
{
    return const_cast<Dataset*>(this)->findField(name);
}

Field& Dataset::field(const QString& name)
{
    Field* f = findField(name);
    if (!f)
        throw DbError(componentName() + QStringLiteral(": Field '") + name + QStringLiteral("' not found"));
    return *f;
}

const Field& Dataset::field(const QString& name) const
{
    return const_cast<Dataset*>(this)->field(name);
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> out;
    for (const auto& f : fields_)
        out.append(f.get());
    for (const auto& f : declared_)
        out.append(f.get());
    return out;
}

Field* Dataset::fieldAt(int index)
{
    return const_cast<Field*>(std::as_const(*this).fieldAt(index));
}

const Field* Dataset::fieldAt(int index) const
{
    const size_t i = static_cast<size_t>(index);
    if (i < fields_.size())
        return fields_[i].get();
    return declared_.at(i - fields_.size()).get();
}

Field& Dataset::addCalculatedField(const QString& name, FieldType type)
{
    if (active())
        throw DbError(QStringLiteral("Cannot add a field to an open dataset"));
    if (Field* existing = findField(name))
        return *existing;
    declared_.push_back(std::make_unique<Field>(this, name, type, FieldKind::Calculated));
    showAsAmount(*declared_.back(), {});
    declared_.back()->index_ = static_cast<int>(fields_.size() + declared_.size() - 1);
    indexFields();
    return *declared_.back();
}

Field& Dataset::addLookupField(const QString& name, const LookupSpec& link, FieldType type)
{
    if (active())
        throw DbError(QStringLiteral("Cannot add a field to an open dataset"));
    if (Field* existing = findField(name)) {
        existing->lookup = link;
        return *existing;
    }
    declared_.push_back(std::make_unique<Field>(this, name, type, FieldKind::Lookup));
    declared_.back()->lookup = link;
    showAsAmount(*declared_.back(), {});
    declared_.back()->index_ = static_cast<int>(fields_.size() + declared_.size() - 1);
    indexFields();
    return *declared_.back();
}

const Dataset::Row* Dataset::currentRow() const
{
    if (calcRow_)
        return calcRow_;
    if (state_ == State::Edit || state_ == State::Insert)
        return &buffer_;
    if (current_ < 0 || static_cast<size_t>(current_) >= rows_.size())
        return nullptr;
    return &rowAt(static_cast<size_t>(current_));
}

Dataset::Row* Dataset::currentRowMutable()
{
    return const_cast<Row*>(currentRow());
}

QVariant Dataset::resolveLookup(const Row& row, const Field& f) const
{
    const LookupSpec& link = f.lookup;
    if (!link.dataset)
        return QVariant();
    QVariantList keys;
    for (const QString& k : splitNames(link.keyFields)) {
        const Field* kf = findField(k);
        if (!kf)
            return QVariant();
        keys.append(row[static_cast<size_t>(kf->index())]);
    }
    return link.dataset->lookupValue(link.lookupKeyFields, keys, link.resultField);
}

QVariant Dataset::fieldValue(const Field& f) const
{
    const Row* row = currentRow();
    if (!row)
        return QVariant();
    if (f.kind() == FieldKind::Lookup)
        return resolveLookup(*row, f);
    const size_t i = static_cast<size_t>(f.index());
    return i < row->size() ? (*row)[i] : QVariant();
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || !hasRow(static_cast<size_t>(row)))
        return QVariant();
    const bool edited = row == current_ && (state_ == State::Edit || state_ == State::Insert);
    const Field* f = fieldAt(fieldIndex);
    // A stored value of a row not read yet is decoded alone: a grid shows a
    // few of a list's columns, and the row's calculated fields wait until
    // one of them is asked for.
    if (!edited && f->kind() == FieldKind::Data)
        return cellAt(static_cast<size_t>(row), fieldIndex);
    const Row& r = edited ? buffer_ : rowAt(static_cast<size_t>(row));
    if (f->kind() == FieldKind::Lookup)
        return resolveLookup(r, *f);
    return r[static_cast<size_t>(fieldIndex)];
}

void Dataset::setFieldValue(Field& f, const QVariant& value)
{
    if (calcRow_) {
        if (f.kind() == FieldKind::Data)
            throw DbError(QStringLiteral("Field '") + f.name() + QStringLiteral("' cannot be modified while calculating"));
        (*calcRow_)[static_cast<size_t>(f.index())] = convertForField(value, f.type());
        return;
    }
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(componentName() + QStringLiteral(": Dataset not in edit or insert mode"));
    if (f.kind() == FieldKind::Lookup)
        throw DbError(QStringLiteral("Field '") + f.name() + QStringLiteral("' is a lookup field and cannot be modified"));
    const QVariant v = convertForField(value, f.type());
    if (f.onValidate)
        f.onValidate(f, v);
    refuseBelowZero(*this, f, v);
    const size_t i = static_cast<size_t>(f.index());
    buffer_[i] = v;
    if (f.kind() == FieldKind::Data) {
        changed_[i] = true;
        modified_ = true;
        calcRow(buffer_);
    }
    if (f.onChange)
        f.onChange(f);
    if (!controlsDisabled())
        Q_EMIT recordChanged();
}

void Dataset::calcRow(Row& row)
{
    if (!onCalcFields || declared_.empty())
        return;
    Row* saved = calcRow_;
    calcRow_ = &row;
    try {
        onCalcFields(*this);
    } catch (...) {
        calcRow_ = saved;
        throw;
    }
    calcRow_ = saved;
}

// --- editing ---------------------------------------------------------------

void Dataset::insertRow(bool appendAtEnd)
{
    checkActive();
    checkBrowse();
    // A new row goes among the rows held: a list read a screen at a time
    // is not read to its end for it.
    fetchStreamed();
    const DatasetStep step(*connection_);
    if (beforeInsert)
        beforeInsert(*this);
    const size_t width = fields_.size() + declared_.size();
    Row blank(width);
    int pos = appendAtEnd || current_ < 0 ? fetchedCount() : current_;
    rows_.insert(rows_.begin() + pos, Slot{blank, -1});
    forgetKeys();
    current_ = pos;
    buffer_ = blank;
    original_ = blank;
    changed_.assign(width, false);
    modified_ = false;
    state_ = State::Insert;
    bof_ = eof_ = false;
    // The master-detail link fills the link fields of a new detail row.
    if (master_ && !detailFields_.isEmpty() && master_->active() && !master_->isEmpty()) {
        for (int i = 0; i < detailFields_.size(); ++i) {
            Field* df = findField(detailFields_[i]);
            const Field* mf = master_->findField(masterFields_.value(i));
            if (df && mf)
                df->setValue(mf->value());
        }
    }
    calcRow(buffer_);
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT rowsReset();
    }
    if (afterInsert)
        afterInsert(*this);
    notifyScroll();
}

void Dataset::insert()
{
    insertRow(false);
}

void Dataset::append()
{
    insertRow(true);
}

void Dataset::edit()
{
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (rows_.empty()) {
        append();
        return;
    }
    const DatasetStep step(*connection_);
    if (beforeEdit)
        beforeEdit(*this);
    buffer_ = rowAt(static_cast<size_t>(current_));
    original_ = buffer_;
    changed_.assign(buffer_.size(), false);
    modified_ = false;
    state_ = State::Edit;
    if (!controlsDisabled())
        Q_EMIT stateChanged();
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::write()
{
    // Text enters the data here (typed or imported): Serbian Cyrillic is
    // stored in Latin, any other character the code page cannot hold is
    // refused naming the field, never turned into "?".
    for (const auto& f : fields_) {
        const size_t i = static_cast<size_t>(f->index());
        if (!changed_[i] || buffer_[i].typeId() != QMetaType::QString)
            continue;
        QString outside;
        const QString stored = core::TextForStorage(buffer_[i].toString(), &outside);
        if (!outside.isEmpty())
            throw DbError(core::OutsideCodePageMessage(f->displayLabel(), outside), 0, QStringLiteral("22007"));
        buffer_[i] = stored;
    }
    // The row's list may be given after a value was typed: asked again as
    // the row is stored.
    for (const auto& f : fields_) {
        const size_t i = static_cast<size_t>(f->index());
        if (changed_[i])
            refuseBelowZero(*this, *f, buffer_[i]);
    }
    for (const auto& f : fields_) {
        const size_t i = static_cast<size_t>(f->index());
        if (f->required && isNullValue(buffer_[i]) && !(static_cast<int>(i) == keyIndex_ && state_ == State::Insert))
            throw DbError(QStringLiteral("Column '") + f->name() + QStringLiteral("' cannot be null"), 1048,
                          QStringLiteral("23000"));
    }

    const QString table = tableName();
    if (table.isEmpty() || (isQuery() && static_cast<QueryDataset*>(this)->readOnly))
        throw DbError(componentName() + QStringLiteral(": Cannot modify a read-only dataset"));
    const QString qtable = quoteName(table);

    if (state_ == State::Insert) {
        QStringList cols;
        QStringList vals;
        for (const auto& f : fields_) {
            const size_t i = static_cast<size_t>(f->index());
            if (!changed_[i])
                continue;
            cols.append(quoteName(f->name()));
            vals.append(sql::value(buffer_[i]));
        }
        std::optional<GuardedInsertsOpen> checked;
        if (insertsChecked_)
            checked.emplace();
        connection_->exec(QStringLiteral("insert into ") + qtable + QStringLiteral(" (") + cols.join(u',')
                          + QStringLiteral(") values (") + vals.join(u',') + u')');
        if (keyIndex_ >= 0 && isNullValue(buffer_[static_cast<size_t>(keyIndex_)])) {
            const quint64 id = connection_->lastInsertId();
            if (id != 0)
                buffer_[static_cast<size_t>(keyIndex_)] = QVariant(static_cast<qlonglong>(id));
        }
    } else {
        QStringList sets;
        for (const auto& f : fields_) {
            const size_t i = static_cast<size_t>(f->index());
            if (changed_[i])
                sets.append(quoteName(f->name()) + QStringLiteral(" = ") + sql::value(buffer_[i]));
        }
        if (!sets.isEmpty()) {
            QString where;
            if (keyIndex_ >= 0 && !isNullValue(original_[static_cast<size_t>(keyIndex_)])) {
                where = quoteName(keyField_) + QStringLiteral(" = ") + sql::value(original_[static_cast<size_t>(keyIndex_)]);
            } else {
                QStringList conds;
                for (const auto& f : fields_)
                    conds.append(quoteName(f->name()) + QStringLiteral(" <=> ")
                                 + sql::value(original_[static_cast<size_t>(f->index())]));
                where = conds.join(QStringLiteral(" and ")) + QStringLiteral(" limit 1");
            }
            connection_->exec(QStringLiteral("update ") + qtable + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                              + QStringLiteral(" where ") + where);
        }
    }

    // Read the row back: server defaults, triggers and conversions show.
    if (keyIndex_ >= 0 && !isNullValue(buffer_[static_cast<size_t>(keyIndex_)])) {
        const QString again = rowSql(buffer_[static_cast<size_t>(keyIndex_)]);
        if (!again.isEmpty()) {
            const ResultSet rs = connection_->query(again);
            if (!rs.rows.empty()) {
                for (size_t c = 0; c < rs.columns.size(); ++c) {
                    const Field* f = findField(rs.columns[c].name);
                    if (f && f->kind() == FieldKind::Data)
                        buffer_[static_cast<size_t>(f->index())] = rs.rows.front()[c];
                }
            }
        }
    }
}

void Dataset::post()
{
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    DatasetStep step(*connection_);
    // A step that met another workstation's unit on a row both write (a
    // budget line's kept balance) is taken again whole, as the user would
    // post again after the error, without a word: the handlers give back
    // what they took (postError) and take it again (beforePost).
    for (int attempt = 1;; ++attempt) {
        try {
            if (beforePost)
                beforePost(*this);
        } catch (const LockConflict& conflict) {
            if (step.startAgain(conflict, attempt))
                continue;
            throw;
        }
        if (state_ != State::Edit && state_ != State::Insert)
            return; // the handler settled the record itself
        // The record as the user left it, for a step met again after its row
        // was written (below).
        const State editing = state_;
        const Row typed = buffer_, original = original_;
        const std::vector<bool> changed = changed_;
        const bool modified = modified_;
        const Slot slot = rows_[static_cast<size_t>(current_)];
        const qsizetype ahead = postedAhead_.size();
        const quint64 commits = connection_->commitCount();
        try {
            write();
        } catch (const LockConflict& conflict) {
            const bool again = step.startAgain(conflict, attempt);
            if (!again)
                step.rollBack();
            if (postError)
                postError(*this);
            if (again)
                continue;
            throw;
        } catch (const RowRefused& refused) {
            // Refused by the rows themselves: said once the step is given
            // back, the record left as the user typed it, as a handler's
            // refusal leaves it.
            step.rollBack();
            if (postError)
                postError(*this);
            ui::showAfterUnit(refused.message());
            throw Abort();
        } catch (...) {
            step.rollBack();
            if (postError)
                postError(*this);
            throw;
        }
        noteOwnChange();
        calcRow(buffer_);
        // A posted row is held; the screens still to read leave it out.
        if (moreScreens() && keyIndex_ >= 0 && !isNullValue(buffer_[static_cast<size_t>(keyIndex_)]))
            postedAhead_.append(sql::value(buffer_[static_cast<size_t>(keyIndex_)]));
        rows_[static_cast<size_t>(current_)] = Slot{buffer_, -1};
        const int postedAt = current_;
        const Row posted = buffer_;
        forgetKeys(); // a new row has its key now; an edit may change one
        buffer_.clear();
        original_.clear();
        changed_.clear();
        modified_ = false;
        state_ = State::Browse;
        if (!controlsDisabled()) {
            Q_EMIT stateChanged();
            Q_EMIT recordChanged();
            Q_EMIT scrolled(); // details follow a new master key
        }
        if (!afterPost)
            return;
        // What the handler writes with the row (a header's totals) is in the
        // row's unit, and meets other workstations as the row does: a step
        // whose own unit is met before anything of it landed is rolled back
        // and taken again from the record as the user left it, also when the
        // handler gave the unit back itself. Once something has landed (a
        // commit since the row's statement) the row stands, and the error is
        // the caller's; so it is when the handler read the list again and
        // the posted row is no longer where the record would go back.
        const bool uncommitted = connection_->holdsWork();
        try {
            afterPost(*this);
            return;
        } catch (const LockConflict& conflict) {
            const bool inPlace = current_ == postedAt && static_cast<size_t>(current_) < rows_.size()
                && rowAt(static_cast<size_t>(current_)) == posted;
            if (!uncommitted || connection_->commitCount() != commits || !step.ownsUnit() || !inPlace)
                throw;
            const bool again = step.startAgain(conflict, attempt);
            if (!again)
                step.rollBack();
            rows_[static_cast<size_t>(current_)] = slot;
            postedAhead_.resize(ahead);
            forgetKeys();
            buffer_ = typed;
            original_ = original;
            changed_ = changed;
            modified_ = modified;
            state_ = editing;
            if (!controlsDisabled()) {
                Q_EMIT stateChanged();
                Q_EMIT recordChanged();
            }
            if (postError)
                postError(*this);
            if (again)
                continue;
            throw;
        }
    }
}

void Dataset::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    if (beforeCancel)
        beforeCancel(*this);
    const bool wasInsert = state_ == State::Insert;
    if (wasInsert && current_ >= 0 && static_cast<size_t>(current_) < rows_.size()) {
        rows_.erase(rows_.begin() + current_);
        forgetKeys();
        if (current_ >= recordCount())
            current_ = recordCount() - 1;
    }
    buffer_.clear();
    original_.clear();
    changed_.clear();
    modified_ = false;
    state_ = State::Browse;
    eof_ = rows_.empty();
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        if (wasInsert)
            Q_EMIT rowsReset();
        else
            Q_EMIT recordChanged();
    }
    if (afterCancel)
        afterCancel(*this);
    if (wasInsert)
        notifyScroll();
}

void Dataset::removeCurrent(const QString& table)
{
    if (beforeDelete)
        beforeDelete(*this);
    if (table.isEmpty() || (isQuery() && static_cast<QueryDataset*>(this)->readOnly))
        throw DbError(componentName() + QStringLiteral(": Cannot modify a read-only dataset"));
    const Row& row = rowAt(static_cast<size_t>(current_));
    QString where;
    if (keyIndex_ >= 0 && !isNullValue(row[static_cast<size_t>(keyIndex_)])) {
        where = quoteName(keyField_) + QStringLiteral(" = ") + sql::value(row[static_cast<size_t>(keyIndex_)]);
    } else {
        QStringList conds;
        for (const auto& f : fields_)
            conds.append(quoteName(f->name()) + QStringLiteral(" <=> ") + sql::value(row[static_cast<size_t>(f->index())]));
        where = conds.join(QStringLiteral(" and ")) + QStringLiteral(" limit 1");
    }
    connection_->exec(QStringLiteral("delete from ") + quoteName(table) + QStringLiteral(" where ") + where);
}

void Dataset::remove()
{
    checkActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    checkBrowse();
    fetchStreamed();
    if (rows_.empty())
        throw DbError(QStringLiteral("Operacija nije moguća: skup podataka je prazan"));
    DatasetStep step(*connection_);
    const QString table = tableName();
    // As a post: a deletion that met another workstation's unit is taken
    // again whole, its handler with it.
    for (int attempt = 1;; ++attempt) {
        try {
            removeCurrent(table);
            break;
        } catch (const LockConflict& conflict) {
            if (!step.startAgain(conflict, attempt))
                throw;
        } catch (const RowRefused& refused) {
            // The rows refused the deletion (or what its handler wrote):
            // said once the step is given back, nothing deleted.
            step.rollBack();
            ui::showAfterUnit(refused.message());
            throw Abort();
        }
    }
    noteOwnChange();
    rows_.erase(rows_.begin() + current_);
    forgetKeys();
    if (current_ >= fetchedCount())
        current_ = fetchedCount() - 1;
    eof_ = rows_.empty();
    bof_ = current_ <= 0;
    if (!controlsDisabled())
        Q_EMIT rowsReset();
    if (afterDelete)
        afterDelete(*this);
    notifyScroll();
}

// --- filter, sort, master ----------------------------------------------------

void Dataset::setFilter(const QString& filter)
{
    if (filter == filter_)
        return;
    const QString old = filter_;
    filter_ = filter;
    if (!active()) {
        if (columnsKnown_) {
            try {
                (void)whereClause();
            } catch (...) {
                filter_ = old;
                throw;
            }
        }
        return;
    }
    try {
        checkBrowse();
        fetch();
    } catch (...) {
        filter_ = old;
        throw;
    }
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    if (!controlsDisabled())
        Q_EMIT rowsReset();
    notifyScroll();
}

void Dataset::setSortFields(const QString& fields)
{
    if (fields == sortFields_)
        return;
    const QString old = sortFields_;
    sortFields_ = fields;
    if (!active())
        return;
    try {
        checkBrowse();
        const Bookmark b = bookmark();
        fetch();
        current_ = rows_.empty() ? -1 : 0;
        if (b.valid())
            if (const int row = rowOfKey(b.key, !screenOrder_.empty()); row >= 0)
                current_ = row;
    } catch (...) {
        sortFields_ = old;
        throw;
    }
    if (!controlsDisabled())
        Q_EMIT rowsReset();
    notifyScroll();
}

void Dataset::setMaster(Dataset* master, const QString& detailFields, const QString& masterFields)
{
    if (masterLink_)
        QObject::disconnect(masterLink_);
    if (master_)
        master_->details_.removeAll(this);
    master_ = master;
    if (master_)
        master_->details_.append(this);
    detailFields_ = splitNames(detailFields);
    masterFields_ = splitNames(masterFields);
    if (masterFields_.isEmpty())
        masterFields_ = detailFields_;
    if (master_)
        masterLink_ = QObject::connect(master_, &Dataset::scrolled, this, [this] { masterScrolled(); });
}

bool Dataset::editingHereOrInDetail() const
{
    if (state_ == State::Edit || state_ == State::Insert)
        return true;
    for (const QPointer<Dataset>& detail : details_)
        if (detail && detail->editingHereOrInDetail())
            return true;
    return false;
}

void Dataset::masterScrolled()
{
    if (!active())
        return;
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    fetch();
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    if (!controlsDisabled())
        Q_EMIT rowsReset();
    notifyScroll();
}

void Dataset::disableControls()
{
    ++controlsDisabled_;
}

void Dataset::enableControls()
{
    if (controlsDisabled_ == 0)
        return;
    if (--controlsDisabled_ == 0) {
        Q_EMIT stateChanged();
        Q_EMIT rowsReset();
        Q_EMIT scrolled();
    }
}

// ---------------------------------------------------------------------------
// TableDataset

TableDataset::TableDataset(Connection& connection, const QString& componentName, const QString& table,
                           QObject* parent)
    : Dataset(connection, componentName, parent)
    , table_(table)
{
    if (!table_.isEmpty() && !sql::isIdentifier(table_))
        throw DbError(QStringLiteral("Invalid table name '") + table_ + u'\'');
}

void TableDataset::setTableName(const QString& table)
{
    if (!sql::isIdentifier(table))
        throw DbError(QStringLiteral("Invalid table name '") + table + u'\'');
    close();
    table_ = table;
    invalidateColumns();
}

QString TableDataset::selectSql(const QString& where, const QString& orderBy) const
{
    QString s = QStringLiteral("select * from ") + quoteName(table_);
    if (!where.isEmpty())
        s += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        s += QStringLiteral(" order by ") + orderBy;
    return s;
}

QString TableDataset::describeSql() const
{
    return QStringLiteral("select * from ") + quoteName(table_) + QStringLiteral(" limit 0");
}

// ---------------------------------------------------------------------------
// QueryDataset

QueryDataset::QueryDataset(Connection& connection, const QString& componentName, const QStringList& sql,
                           QObject* parent)
    : Dataset(connection, componentName, parent)
    , sql_(sql)
{
}

namespace {

/// Walks SQL text outside quotes and comments, calling `param` for every
/// ":name" and `plain` for everything else.
template <typename Param, typename Plain>
void scanParams(const QString& text, Param&& param, Plain&& plain)
{
    const qsizetype n = text.size();
    QChar quote;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            plain(c);
            if (c == u'\\' && i + 1 < n) {
                plain(text[++i]);
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            plain(c);
            continue;
        }
        if (c == u':' && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == u'_')
            && !(i > 0 && (text[i - 1] == u':' || text[i - 1].isLetterOrNumber()))) {
            qsizetype j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            param(text.mid(i + 1, j - i - 1));
            i = j - 1;
            continue;
        }
        plain(c);
    }
}

} // namespace

QStringList QueryDataset::paramNames() const
{
    QStringList names;
    scanParams(sql_.join(u'\n'), [&](const QString& name) {
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }, [](QChar) {});
    return names;
}

QString QueryDataset::boundSql() const
{
    QString out;
    const Dataset* m = masterForParams();
    scanParams(sql_.join(u'\n'), [&](const QString& name) {
        const QString key = name.toLower();
        QVariant v;
        if (params_.contains(key)) {
            v = params_.value(key);
        } else if (m) {
            if (const Field* f = m->findField(name))
                v = f->value();
        }
        out += sql::value(v);
    }, [&](QChar c) { out += c; });
    return out;
}

QString QueryDataset::baseSql() const
{
    QString base = boundSql().trimmed();
    while (base.endsWith(u';'))
        base.chop(1);
    return base;
}

QString QueryDataset::selectSql(const QString& where, const QString& orderBy) const
{
    const QString base = baseSql();
    if (where.isEmpty() && orderBy.isEmpty())
        return base;
    QString s = QStringLiteral("select * from (\n") + base + QStringLiteral("\n) as q");
    if (!where.isEmpty())
        s += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        s += QStringLiteral(" order by ") + orderBy;
    return s;
}

QString QueryDataset::describeSql() const
{
    const QString base = baseSql();
    return QStringLiteral("select * from (\n") + base + QStringLiteral("\n) as q limit 0");
}

quint64 QueryDataset::execSql()
{
    connection_->ensureConnected();
    return connection_->exec(boundSql());
}

} // namespace db
