#include "ledger/LedgerCards.h"

#include "platform/office/ViewingFolder.h"
#include "codelists/IzvSifF.h"
#include "ledger/CardConditions.h"
#include "ledger/NothingToPrint.h"
#include "ledger/TransactionCode.h"
#include "platform/core/Cp1250.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/RawRows.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/OpenFile.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QStandardPaths>

#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

const QString kNoAccountWithAnalytics = u"nije izabran konto sa analitikom."_s;

constexpr double kWidth = 277; // landscape A4 inside the margins
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;

/// Writes "dd.MM.yyyy" of a date of a four-digit year at `c`.
void writeDmy(QChar* c, const QDate& d)
{
    const auto two = [](QChar* at, int n) {
        at[0] = QChar(u'0' + n / 10);
        at[1] = QChar(u'0' + n % 10);
    };
    two(c, d.day());
    c[2] = u'.';
    two(c + 3, d.month());
    c[5] = u'.';
    two(c + 6, d.year() / 100);
    two(c + 8, d.year() % 100);
}

bool fourDigitYear(const QDate& d)
{
    return d.isValid() && d.year() >= 1000 && d.year() <= 9999;
}

/// "dd.MM.yyyy", written digit by digit: a card writes two dates a line.
QString dmy(const QDate& d)
{
    if (!fourDigitYear(d))
        return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
    QString out(10, Qt::Uninitialized);
    writeDmy(out.data(), d);
    return out;
}

/// Two dates apart by a blank, written at once.
QString dmyPair(const QDate& a, const QDate& b)
{
    if (!fourDigitYear(a) || !fourDigitYear(b))
        return dmy(a) + u' ' + dmy(b);
    QString out(21, Qt::Uninitialized);
    writeDmy(out.data(), a);
    out[10] = u' ';
    writeDmy(out.data() + 11, b);
    return out;
}

/// The line columns every card reads, in this order.
const QString kLineColumns
    = u"d.Datum, d.DatumValute, d.BrojKnjizenja, d.Broj, d.SifraDokumenta, d.BrZahteva, s.st, s.BrZahteva, "
      "s.PodRB, s.sifraDir, s.SifraIndir, s.FK, s.SifraKonta, s.konto4, s.PEK, s.IzF, s.PIF, s.SP, s.prilogBr, "
      "s.Opis, s.SifProj, s.Dug, s.Potrazivanje, s.VrstaDok, s.VrstaStavke, s.SifraPartnera, s.strKontoStari, "
      "s.DatumValute"_s;
enum Col {
    cDatum, cValuta, cBrojKnj, cBroj, cDok, cZahtGla, cSt, cZahtev, cPodRB, cDir, cIndir, cFK, cKonto, cKonto4,
    cPEK, cIzF, cPIF, cSP, cPrilog, cOpis, cSifProj, cDug, cPotr, cVrstaDok, cVrstaStavke, cPartner, cKontoStari,
    cValutaStavke
};

QString text(const std::vector<QVariant>& r, int c)
{
    return r[static_cast<size_t>(c)].isNull() ? QString() : r[static_cast<size_t>(c)].toString();
}

core::Money money(const std::vector<QVariant>& r, int c)
{
    return core::Money::fromAmount(r[static_cast<size_t>(c)].toDouble());
}

/// One line as the server sends it: the cells' bytes, each decoded only when
/// the card reads it (a long card prints a few of the 28 columns a line).
class LineRow {
public:
    LineRow(const std::vector<db::ColumnInfo>& columns, const char* const* cells, const unsigned long* lengths)
        : columns_(columns), cells_(cells), lengths_(lengths)
    {
    }
    QVariant value(int c) const
    {
        return db::decodeValue(cells_[c], lengths_[c], columns_[static_cast<size_t>(c)].type);
    }
    /// The cell as text; NULL is empty.
    QString text(int c) const
    {
        if (!cells_[c])
            return QString();
        const db::FieldType type = columns_[static_cast<size_t>(c)].type;
        if (type == db::FieldType::Text)
            return core::fromCp1250(cells_[c], static_cast<qsizetype>(lengths_[c]));
        if (type == db::FieldType::Integer && plainNumber(cells_[c], lengths_[c]))
            return QString::fromLatin1(cells_[c], static_cast<qsizetype>(lengths_[c]));
        return value(c).toString();
    }
    QDate date(int c) const { return value(c).toDate(); }
    core::Money money(int c) const
    {
        // A decimal as the server writes it whose digits after the second
        // decimal are zeros (a double(15,3) column sends three) is the whole
        // number of cents it shows; anything else is read as a number and
        // rounded to the cent.
        if (cells_[c] && columns_[static_cast<size_t>(c)].type == db::FieldType::Float) {
            const char* p = cells_[c];
            const char* end = p + lengths_[c];
            const bool negative = p < end && *p == '-';
            p += negative ? 1 : 0;
            std::int64_t cents = 0;
            int whole = 0;
            for (; p < end && *p >= '0' && *p <= '9' && whole < 15; ++p, ++whole)
                cents = cents * 10 + (*p - '0');
            int decimals = 0;
            bool exact = whole > 0;
            if (p < end && *p == '.') {
                for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++decimals) {
                    if (decimals < 2)
                        cents = cents * 10 + (*p - '0');
                    else if (*p != '0')
                        exact = false;
                }
                exact = exact && decimals > 0;
            }
            if (exact && p == end) {
                for (; decimals < 2; ++decimals)
                    cents *= 10;
                return core::Money::fromCents(negative ? -cents : cents);
            }
        }
        return core::Money::fromAmount(value(c).toDouble());
    }
    /// A date as the server writes it ("yyyy-MM-dd" of a four-digit year)
    /// written "dd.MM.yyyy" at `out`; false for anything else.
    bool writeDate(int c, QChar* out) const
    {
        const char* d = cells_[c];
        if (!d || lengths_[c] != 10 || d[4] != '-' || d[7] != '-' || d[0] == '0')
            return false;
        int n[3] = {0, 0, 0};
        const int from[3] = {0, 5, 8}, size[3] = {4, 2, 2};
        for (int part = 0; part < 3; ++part) {
            for (int i = from[part]; i < from[part] + size[part]; ++i) {
                if (d[i] < '0' || d[i] > '9')
                    return false;
                n[part] = n[part] * 10 + (d[i] - '0');
            }
        }
        if (!QDate::isValid(n[0], n[1], n[2]))
            return false;
        const char order[10] = {8, 9, '.', 5, 6, '.', 0, 1, 2, 3};
        for (int i = 0; i < 10; ++i)
            out[i] = QLatin1Char(order[i] == '.' ? '.' : d[static_cast<int>(order[i])]);
        return true;
    }
    /// Appends the cell's text to `out`.
    void appendText(QString& out, int c) const
    {
        if (!cells_[c])
            return;
        const db::FieldType type = columns_[static_cast<size_t>(c)].type;
        if (type == db::FieldType::Integer && plainNumber(cells_[c], lengths_[c]))
            out.append(QLatin1StringView(cells_[c], static_cast<qsizetype>(lengths_[c])));
        else
            out.append(text(c));
    }
    /// The cell's bytes, for a look-up by them.
    std::string_view bytes(int c) const
    {
        return cells_[c] ? std::string_view(cells_[c], lengths_[c]) : std::string_view();
    }
    bool isNull(int c) const { return !cells_[c]; }

private:
    /// Digits as the server writes a whole number (no sign, no leading zero,
    /// short enough for any integer column), which read as a number and
    /// written back are the same text.
    static bool plainNumber(const char* cell, unsigned long length)
    {
        if (length == 0 || length > 18 || (cell[0] == '0' && length > 1))
            return false;
        for (unsigned long i = 0; i < length; ++i)
            if (cell[i] < '0' || cell[i] > '9')
                return false;
        return true;
    }

    const std::vector<db::ColumnInfo>& columns_;
    const char* const* cells_;
    const unsigned long* lengths_;
};

/// The journal's date and value date apart by a blank (an empty value date
/// leaves the blank).
QString lineDates(const LineRow& r)
{
    const bool noValueDate = r.isNull(cValuta);
    QString out(noValueDate ? 11 : 21, u' ');
    if (r.writeDate(cDatum, out.data()) && (noValueDate || r.writeDate(cValuta, out.data() + 11)))
        return out;
    return dmyPair(r.date(cDatum), r.date(cValuta));
}

/// "journal-number-document".
QString lineOrder(const LineRow& r)
{
    QString out;
    out.reserve(32);
    r.appendText(out, cBrojKnj);
    out.append(u'-');
    r.appendText(out, cBroj);
    out.append(u'-');
    r.appendText(out, cDok);
    return out;
}

QString lineTransaction(const LineRow& r)
{
    LineCodes codes;
    codes.kind = r.value(cSt).toInt();
    codes.requestNumber = r.text(cZahtev);
    codes.subLine = r.text(cPodRB);
    codes.directUser = r.text(cDir);
    codes.indirectUser = r.text(cIndir);
    codes.fk = r.text(cFK);
    codes.account = r.text(cKonto);
    codes.budgetAccount = r.text(cKonto4);
    codes.pek = r.text(cPEK);
    codes.source = r.text(cIzF);
    codes.subSource = r.text(cPIF);
    codes.project = r.text(cSP);
    codes.request = r.text(cPrilog);
    codes.description = r.text(cOpis);
    return TransactionCode(codes, CodeLayout::Subsidiary);
}

/// The journal's cells a card line prints its dates and journal number from,
/// as the server sent them for the line before: the lines of one journal
/// follow each other on a card, and their texts are made once.
class JournalCells {
public:
    /// Whether `r` has the cells taken last.
    bool same(const LineRow& r) const
    {
        if (!taken_)
            return false;
        for (size_t i = 0; i < kCells.size(); ++i)
            if (r.isNull(kCells[i]) != null_[i] || r.bytes(kCells[i]) != bytes_[i])
                return false;
        return true;
    }
    void take(const LineRow& r)
    {
        for (size_t i = 0; i < kCells.size(); ++i) {
            null_[i] = r.isNull(kCells[i]);
            bytes_[i].assign(r.bytes(kCells[i]));
        }
        taken_ = true;
    }

private:
    static constexpr std::array<int, 5> kCells = {cDatum, cValuta, cBrojKnj, cBroj, cDok};
    std::array<std::string, 5> bytes_;
    std::array<bool, 5> null_{};
    bool taken_ = false;
};

/// The texts of a card line (its computed fields).
struct LineTexts {
    QString dates, order, analyticPrefix, transaction, description, analyticName;
};

LineTexts lineTexts(const LineRow& r, const QHash<QString, QString>& names)
{
    LineTexts t;
    t.dates = lineDates(r);
    t.order = lineOrder(r);
    t.analyticName = names.value(r.text(cSifProj));
    if (!t.analyticName.isEmpty())
        t.analyticPrefix = u"Analitika: "_s + r.text(cSifProj) + u' ' + t.analyticName + u" | "_s;
    t.transaction = lineTransaction(r);
    t.description = r.text(cOpis);
    return t;
}

QString bookOf(const QString& caption)
{
    return caption.contains(u"glavne"_s) ? u"Glavna"_s : u"Pomocna"_s;
}

bool isSubsidiary(const QString& caption)
{
    return bookOf(caption) == u"Pomocna"_s;
}

QString accountName(shell::TPodaciF& podaci, const QString& account)
{
    return podaci.budzet.query(u"select naziv from konta where konto="_s + db::sql::text(account)).scalar().toString();
}

/// Hands the rows of a query to `row` one at a time as the server sends
/// them: a card of any length holds one row of the result at a time.
void eachRow(db::Connection& connection, const QString& sql, const std::function<void(const LineRow&)>& row)
{
    std::vector<db::ColumnInfo> columns;
    connection.streamRows(sql, columns, [&](const char* const* cells, const unsigned long* lengths) {
        row(LineRow(columns, cells, lengths));
    });
}

/// Where a text of a block of lines lies in the block's `texts`; a null
/// text has no size.
struct TextSpan {
    qsizetype at = 0, size = -1;
};

/// One printed line of a card: the few texts the layout shows.
struct PrintedLine {
    QString group, groupHeading; // one an account, shared by its lines
    TextSpan dates, valueDate, order, transaction;
    core::Money debit, credit, balance, groupDebit, groupCredit;
};

/// Lines and, one after the other in one string, the texts they print. A
/// block is made on one thread and laid out on another: a string per text
/// would be freed by the layout's thread from the other's memory, each free
/// waiting on the maker's allocations (a fifth of a long card's processor
/// time went to that).
struct LineBlock {
    QString texts;
    std::vector<PrintedLine> lines;

    /// Appends `text`, or answers `same` where it holds the same text (the
    /// lines of one journal follow each other on a card and print the same
    /// dates and journal).
    TextSpan put(QStringView text, TextSpan same = {})
    {
        if (text.isNull())
            return {};
        if (same.size == text.size() && view(same) == text)
            return same;
        if (texts.capacity() < texts.size() + text.size())
            texts.reserve(std::max(texts.capacity() * 2, texts.size() + text.size()));
        const TextSpan span{texts.size(), text.size()};
        texts.append(text);
        return span;
    }
    QStringView view(TextSpan span) const
    {
        return span.size < 0 ? QStringView() : QStringView(texts).mid(span.at, span.size);
    }
    QString text(TextSpan span) const { return span.size < 0 ? QString() : view(span).toString(); }
};

/// The line before the one being made (the block's last), if the block has
/// one.
const PrintedLine* lineBefore(const LineBlock& block)
{
    return block.lines.size() > 1 ? &block.lines[block.lines.size() - 2] : nullptr;
}

/// Where a card's printed lines come from, a block at a time in the card's
/// order.
class LineFeed {
public:
    virtual ~LineFeed() = default;
    /// The next block into `block`; false after the last.
    virtual bool next(LineBlock& block) = 0;
};

/// Lines made beforehand (a card of a few sums).
class ListedLines : public LineFeed {
public:
    explicit ListedLines(LineBlock lines) : lines_(std::move(lines)) {}
    bool next(LineBlock& block) override
    {
        if (given_)
            return false;
        given_ = true;
        block = std::move(lines_);
        return true;
    }

private:
    LineBlock lines_;
    bool given_ = false;
};

/// A card's lines read as the server sends them, a block at a time, so
/// that a card of any length holds a few blocks of lines: each block is made
/// from its rows (`make`), then given the names its lines print
/// (`complete`, which reads them on a connection of its own while the
/// card's connection is still sending the rest), then handed out.
///
/// The blocks are made on a thread of their own while the layout places the
/// lines before them, so that the client's work goes on while the server
/// sends (the card's time is then about the server's). `make` and
/// `complete` run on that thread, one call at a time, and own what they
/// touch; the card's connection sends the statement from the caller's
/// thread and runs nothing else until the lines are read or dropped.
class StreamedLines : public LineFeed {
public:
    using Make = std::function<void(const LineRow&, PrintedLine&, LineBlock&)>;
    using Complete = std::function<void(LineBlock&)>;

    StreamedLines(db::Connection& connection, QString sql, Make make, Complete complete)
        : connection_(connection), sql_(std::move(sql)), make_(std::move(make)), complete_(std::move(complete))
    {
    }

    ~StreamedLines() override
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (maker_.joinable())
            maker_.join();
        // What the server still sends is read and dropped here, on the
        // connection's own thread.
        if (rows_)
            rows_->close();
    }

    /// The next block made; false after the last. Throws what the making
    /// threw (a result broken off, a name not read).
    bool next(LineBlock& block) override
    {
        // The statement is sent when the layout asks for the first line:
        // whatever the card reads before that has the connection to itself.
        if (!rows_) {
            rows_.emplace(connection_.openRows(sql_));
            maker_ = std::thread([this] { makeBlocks(); });
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || done_; });
        if (ready_.empty()) {
            if (error_)
                std::rethrow_exception(std::exchange(error_, nullptr));
            return false;
        }
        block = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return true;
    }

private:
    void makeBlocks()
    {
        constexpr size_t kBlock = 256, kAhead = 4;
        try {
            for (;;) {
                LineBlock block;
                block.lines.reserve(kBlock);
                block.texts.reserve(static_cast<qsizetype>(kBlock) * 100);
                while (block.lines.size() < kBlock && rows_->next())
                    make_(LineRow(rows_->columns(), rows_->cells(), rows_->lengths()), block.lines.emplace_back(),
                          block);
                if (block.lines.empty())
                    break;
                if (complete_)
                    complete_(block);
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ready_.size() < kAhead || stop_; });
                if (stop_)
                    break;
                ready_.push_back(std::move(block));
                changed_.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
    }

    db::Connection& connection_;
    const QString sql_;
    std::optional<db::RowCursor> rows_;
    Make make_;
    Complete complete_;
    std::thread maker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<LineBlock> ready_; ///< blocks made, not yet taken
    bool stop_ = false, done_ = false;
    std::exception_ptr error_;
};

/// A connection of the card's own beside the one that sends its lines,
/// made when a block first needs a name.
class SideConnection {
public:
    explicit SideConnection(const db::Connection& like) : params_(like.params()) {}
    db::Connection& get()
    {
        if (!connection_.isConnected()) {
            connection_.setParams(params_);
            connection_.setAutoCommit(true);
            connection_.connect();
        }
        return connection_;
    }

private:
    db::ConnectionParams params_;
    db::Connection connection_;
};

/// The card's lines as the report's source: the fields of the card layout
/// of the current line, and the totals of the lines read so far (all of
/// them once the source is at its end, where the summary reads them).
class CardLines : public report::ReportDataSource {
public:
    explicit CardLines(LineFeed& feed) : feed_(feed) {}

    void first() override
    {
        if (started_)
            throw std::logic_error("a card's lines are read once");
        started_ = true;
        next();
    }
    void next() override
    {
        if (eof_)
            return;
        if (any_ && at_ + 1 < block_.lines.size()) {
            ++at_;
        } else {
            LineBlock next;
            do {
                if (!feed_.next(next)) {
                    eof_ = true; // the last line's values stay, as a dataset's do
                    return;
                }
            } while (next.lines.empty());
            block_ = std::move(next);
            at_ = 0;
            ++blocks_;
        }
        any_ = true;
        debit_ += block_.lines[at_].debit;
        credit_ += block_.lines[at_].credit;
    }
    bool eof() const override { return eof_; }
    QStringList fieldNames() const override { return kFields; }
    QVariant value(const QString& name) const override { return any_ ? QVariant(*text(name)) : QVariant(); }
    std::optional<QString> text(const QString& name) const override
    {
        return any_ ? fieldText(index(name)) : QString();
    }

    core::Money debit() const { return debit_; }
    core::Money credit() const { return credit_; }

private:
    /// The field's number. The layout asks by its items' own names, the same
    /// strings line after line: those are found by their storage (an entry
    /// holds a copy, so the storage stays that name's), others by their text.
    qsizetype index(const QString& name) const
    {
        for (const auto& [known, field] : indexes_)
            if (known.constData() == name.constData() && known.size() == name.size())
                return field;
        const qsizetype field = report::fieldIndex(kFields, name);
        if (indexes_.size() < 16)
            indexes_.emplace_back(name, field);
        return field;
    }

    /// The text of field `field` of the current line.
    QString fieldText(qsizetype field) const
    {
        const PrintedLine& l = block_.lines[at_];
        switch (field) {
        case 0: return l.group;
        case 1: return l.groupHeading;
        case 2: return made(0, l.dates);
        case 3: return made(1, l.valueDate);
        case 4: return made(2, l.order);
        case 5: return made(3, l.transaction);
        case 6: return amount(l.debit);
        case 7: return amount(l.credit);
        case 8: return l.balance.text();
        case 9: return l.groupDebit.text();
        default: return l.groupCredit.text();
        }
    }

    inline static const QStringList kFields = {u"grp"_s, u"grpNaziv"_s, u"datum"_s, u"valuta"_s, u"nalog"_s,
                                               u"tekst"_s, u"dug"_s, u"potr"_s, u"saldo"_s, u"gdug"_s, u"gpotr"_s};
    LineFeed& feed_;
    mutable std::vector<std::pair<QString, qsizetype>> indexes_;
    /// The text at `span` of the current block: the one made for the line
    /// before when it has the same place (the same dates or journal).
    QString made(size_t field, TextSpan span) const
    {
        Made& m = made_[field];
        if (m.block != blocks_ || m.span.at != span.at || m.span.size != span.size)
            m = {blocks_, span, block_.text(span)};
        return m.text;
    }
    /// A line is a debit or a credit: the other side prints one shared zero.
    static QString amount(core::Money m)
    {
        static const QString zero = core::Money().text();
        return m.isZero() ? zero : m.text();
    }

    struct Made {
        quint64 block = 0;
        TextSpan span;
        QString text;
    };
    LineBlock block_; ///< the current line's
    size_t at_ = 0;
    quint64 blocks_ = 0; ///< blocks taken so far
    mutable std::array<Made, 4> made_;
    bool started_ = false, eof_ = false, any_ = false;
    core::Money debit_, credit_;
};

/// The card layout (`KarGlKnjige`) or, with groups, the cumulative layout
/// (`KartKum`): the letterhead, the title, the period and the account, the
/// filter captions, one row per line and the totals.
report::PageDocument layOut(shell::TPodaciF& podaci, const QString& title, const QDate& from, const QDate& to,
                            const QString& accountHeading, const Captions& captions,
                            LineFeed& lines, bool grouped, const QStringList& ranges = {},
                            const QString& dateHeading = u"Datum:"_s, bool orderColumn = true)
{
    CardLines source(lines);
    codelists::TIzvSifF frame(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def = frame.startReport(title, source, report::PageSetup::Orientation::Landscape);
    report::Band& t = def.titleBand;
    t.addLabel({0, 21, kWidth, 7}, title).withFont({u"Arial"_s, 12, true}).align(kCenter).named(u"title"_s);
    double y = 30;
    if (!accountHeading.isEmpty()) {
        t.addLabel({0, y, 25, 5}, u"za konto:"_s);
        t.addLabel({25, y, 150, 5}, accountHeading).bold().named(u"konto"_s);
        y += 5;
    }
    t.addLabel({0, y, 25, 5}, u"od datuma:"_s);
    t.addLabel({25, y, 40, 5}, from.toString(u"dd.MM.yyyy"_s)).named(u"od"_s);
    t.addLabel({0, y + 5, 25, 5}, u"do:"_s);
    t.addLabel({25, y + 5, 40, 5}, to.toString(u"dd.MM.yyyy"_s)).named(u"do"_s);
    double cy = y;
    for (size_t i = 0; i < captions.size(); ++i) {
        const double x = 140 + static_cast<double>(i / 6) * 70;
        const double yy = cy + static_cast<double>(i % 6) * 4.5;
        t.addLabel({x, yy, 32, 4.5}, captions[i].first).withFont({u"Arial"_s, 7});
        t.addLabel({x + 32, yy, 36, 4.5}, captions[i].second).withFont({u"Arial"_s, 7});
    }
    y += 10;
    for (int i = 0; i < ranges.size(); ++i, y += 4.5)
        t.addLabel({0, y, 120, 4.5}, ranges[i]).withFont({u"Arial"_s, 7});
    t.height = std::max(y, cy + 27) + 2;

    // Columns.
    const double xDate = 0, xOrder = 42, xText = 72, xDebit = 190, xCredit = 219, xBalance = 248, amount = 29;
    report::Band& h = def.columnHeader;
    h.height = 6;
    if (grouped) {
        h.addLabel({xDate, 0, 20, 5}, dateHeading).bold();
        h.addLabel({21, 0, 20, 5}, u"Očekivani datum isplate:"_s).bold().withFont({u"Arial"_s, 6, true}).wrapped();
    } else {
        h.addLabel({xDate, 0, 40, 5}, dateHeading).bold();
    }
    if (orderColumn) {
        h.addLabel({xOrder, 0, 30, 5}, u"Šifra naloga:"_s).bold();
        h.addLabel({xText, 0, 110, 5}, grouped ? u"Šifra transakcije:"_s : u"Šifra i opis transakcije:"_s).bold();
    }
    h.addLabel({xDebit, 0, amount, 5}, u"Duguje:"_s).bold().align(kRight);
    h.addLabel({xCredit, 0, amount, 5}, u"Potražuje:"_s).bold().align(kRight);
    h.addLabel({xBalance, 0, amount, 5}, u"Saldo:"_s).bold().align(kRight);
    h.addLine({0, 5.5, kWidth, 5.5});

    report::Band& d = def.detail;
    d.height = 4.5;
    d.addField({xDate, 0, orderColumn ? 40.0 : 180.0, 4.5}, u"datum"_s).named(u"datum"_s);
    if (orderColumn) {
        d.addField({xOrder, 0, 30, 4.5}, u"nalog"_s).named(u"nalog"_s);
        d.addField({xText, 0, 116, 4.5}, u"tekst"_s).named(u"tekst"_s);
    }
    d.addField({xDebit, 0, amount, 4.5}, u"dug"_s).align(kRight).named(u"dug"_s);
    d.addField({xCredit, 0, amount, 4.5}, u"potr"_s).align(kRight).named(u"potr"_s);
    d.addField({xBalance, 0, amount, 4.5}, u"saldo"_s).align(kRight).named(u"saldo"_s);
    if (grouped) {
        // The line's value date follows its date.
        d.items.front().rect.setWidth(20);
        d.addField({21, 0, 20, 4.5}, u"valuta"_s).named(u"valuta"_s);
        report::Group& g = def.addGroup(u"konto"_s, report::fieldValue(u"grp"_s));
        g.header.height = 6;
        g.header.addField({0, 0.5, 200, 5}, u"grpNaziv"_s).bold().named(u"grpNaziv"_s);
        g.footer.height = 6;
        g.footer.addExpression({xText, 0.5, 110, 5}, [](const report::ReportContext& c) -> QVariant {
            return u"Suma: Ekonomska klasifikacija <"_s + c.value(u"grp"_s).toString() + u"> :"_s;
        }).bold();
        g.footer.addField({xDebit, 0.5, amount, 5}, u"gdug"_s).bold().align(kRight);
        g.footer.addField({xCredit, 0.5, amount, 5}, u"gpotr"_s).bold().align(kRight);
        g.footer.addLine({xText, 0.2, kWidth, 0.2});
    }
    report::Band& s = def.summary;
    s.height = 8;
    s.addLine({0, 0.5, kWidth, 0.5});
    s.addLabel({xText, 1.5, 60, 5}, u"Ukupno:"_s).bold();
    // The totals of every line, read when the summary follows the last one.
    const auto total = [&source](core::Money (*of)(const CardLines&)) {
        return [&source, of](const report::ReportContext&) -> QVariant { return of(source).text(); };
    };
    s.addExpression({xDebit, 1.5, amount, 5}, total([](const CardLines& c) { return c.debit(); }))
        .bold()
        .align(kRight)
        .named(u"ukupnoDug"_s);
    s.addExpression({xCredit, 1.5, amount, 5}, total([](const CardLines& c) { return c.credit(); }))
        .bold()
        .align(kRight)
        .named(u"ukupnoPotr"_s);
    if (!grouped)
        s.addExpression({xBalance, 1.5, amount, 5},
                        total([](const CardLines& c) { return c.debit() - c.credit(); }))
            .bold()
            .align(kRight)
            .named(u"ukupnoSaldo"_s);
    frame.addFooter(def, kWidth);
    report::ReportLayoutEngine engine;
    return engine.run(def);
}

/// The card of one account (plain or of one analytic).
report::PageDocument accountCard(shell::TPodaciF& podaci, const ReportRequest& r, const QString& analytic)
{
    const bool subsidiary = isSubsidiary(r.caption);
    const bool pb = r.edition == core::Edition::ProgramBudget;
    const bool analyticCard = r.page == u"0"_s;
    const CardControls& c = CardPageControls(r.page);
    const QString account = r.text(analyticCard ? u"DBGrid35"_s : u"DBGrid6"_s);
    const QString book = bookOf(r.caption);
    ConditionSet set;
    set.evidence = subsidiary;
    set.programCodes = subsidiary;
    QString where = u"where (d.Record=s.RecGla) and "_s + CardDates(r, c, CardIncludesEndDate(r.caption, r.edition));
    if (analyticCard)
        where += u" and (s.SifProj="_s + db::sql::text(analytic) + u')';
    where += u" and (s.SifraKonta="_s + db::sql::text(account) + u") and s.VrstaKnjige="_s + db::sql::text(book);
    if (!analyticCard && r.checked(u"CheckBox15"_s))
        where += u" and s.SifVrstaAnalitike is null"_s;
    where += CodeConditions(r, c, set);
    if (pb && subsidiary && r.checked(c.excludeClosing))
        where += WithoutYearClosing(u"d"_s);
    // A line shows its transaction code or only its description.
    const bool codesShown = subsidiary && analyticCard ? r.checked(u"CheckBox19"_s)
                                                       : !subsidiary || r.checked(u"CheckBox15"_s);
    QString heading = AccountCaption(account, accountName(podaci, account));
    if (analyticCard)
        heading += u" (za analitiku: "_s + analytic + u' ' + AnalyticNames(podaci, {analytic}).value(analytic) + u')';
    // A line's analytic is found by the bytes the server sends (a code is
    // made into text once); its "Analitika: …" prefix once the block it
    // came in knows the names of the analytics met in it.
    const bool analyticsShown = !(subsidiary && analyticCard);
    std::unordered_map<std::string, int> analyticNumbers;
    QStringList analytics;
    std::vector<QString> prefixes;
    std::vector<int> lineAnalytics; // of the block being made
    SideConnection side(podaci.budzet);
    core::Money balance;
    JournalCells journal; // of the line before, on the maker's thread
    StreamedLines lines(
        podaci.budzet,
        u"select "_s + kLineColumns + u" from finglava d, finstavke s "_s + where
            + u" order by d.Datum, d.BrojKnjizenja, s.Record"_s,
        [&](const LineRow& row, PrintedLine& l, LineBlock& block) {
            int number = -1;
            if (analyticsShown && !row.isNull(cSifProj)) {
                const auto [at, added] = analyticNumbers.try_emplace(std::string(row.bytes(cSifProj)),
                                                                     static_cast<int>(analytics.size()));
                if (added)
                    analytics << row.text(cSifProj);
                number = at->second;
            }
            lineAnalytics.push_back(number);
            const PrintedLine* before = lineBefore(block);
            if (before && journal.same(row)) {
                l.dates = before->dates;
                l.order = before->order;
            } else {
                l.dates = block.put(lineDates(row));
                l.order = block.put(lineOrder(row));
                journal.take(row);
            }
            l.transaction = block.put(codesShown ? lineTransaction(row) : row.text(cOpis));
            l.debit = row.money(cDug);
            l.credit = row.money(cPotr);
            balance += l.debit - l.credit;
            l.balance = balance;
        },
        [&](LineBlock& block) {
            QStringList named;
            for (qsizetype i = static_cast<qsizetype>(prefixes.size()); i < analytics.size(); ++i)
                if (!analytics[i].isEmpty())
                    named << analytics[i];
            const QHash<QString, QString> names = named.isEmpty() ? QHash<QString, QString>()
                                                                  : AnalyticNames(side.get(), named);
            for (qsizetype i = static_cast<qsizetype>(prefixes.size()); i < analytics.size(); ++i) {
                const QString name = names.value(analytics[i]);
                prefixes.push_back(name.isEmpty() ? QString()
                                                  : u"Analitika: "_s + analytics[i] + u' ' + name + u" | "_s);
            }
            for (size_t i = 0; i < block.lines.size(); ++i) {
                if (lineAnalytics[i] < 0 || prefixes[static_cast<size_t>(lineAnalytics[i])].isEmpty())
                    continue;
                PrintedLine& l = block.lines[i];
                QString prefixed = prefixes[static_cast<size_t>(lineAnalytics[i])];
                prefixed += block.view(l.transaction);
                l.transaction = block.put(prefixed);
            }
            lineAnalytics.clear();
        });
    return layOut(podaci, r.text(c.title), r.values.value(c.from).toDate(), r.values.value(c.to).toDate(), heading,
                  FilterCaptions(r, c, subsidiary), lines, false, {}, u"Datum:"_s, true);
}

/// The where clause of the per-analytic sums of an account.
QString analyticSumsWhere(const ReportRequest& r, bool endIncluded)
{
    const CardControls& c = CardPageControls(u"0"_s);
    const bool subsidiary = isSubsidiary(r.caption);
    ConditionSet set;
    set.evidence = subsidiary;
    set.programCodes = subsidiary;
    return u"where (d.Record=s.RecGla) and "_s + CardDates(r, c, endIncluded) + u" and (s.SifraKonta="_s
        + db::sql::text(r.text(u"DBGrid35"_s)) + u") and (s.SifProj is not null) and (s.SifProj<>'') and s.VrstaKnjige="_s
        + db::sql::text(bookOf(r.caption)) + CodeConditions(r, c, set);
}

/// The analytic card summed per analytic: one line per analytic with its
/// own balance.
report::PageDocument analyticSums(shell::TPodaciF& podaci, const ReportRequest& r)
{
    const CardControls& c = CardPageControls(u"0"_s);
    const db::ResultSet rows = podaci.budzet.query(
        u"select s.SifProj, sum(s.Dug), sum(s.Potrazivanje) from finglava d, finstavke s "_s
        + analyticSumsWhere(r, CardIncludesEndDate(r.caption, r.edition)) + u" group by s.SifProj order by s.SifProj"_s);
    QStringList codes;
    for (const auto& row : rows.rows)
        codes << text(row, 0);
    const QHash<QString, QString> names = AnalyticNames(podaci, codes);
    LineBlock sums;
    for (const auto& row : rows.rows) {
        PrintedLine& l = sums.lines.emplace_back();
        l.dates = sums.put(text(row, 0) + u' ' + names.value(text(row, 0)));
        l.debit = money(row, 1);
        l.credit = money(row, 2);
        l.balance = l.debit - l.credit;
    }
    ListedLines lines(std::move(sums));
    const QString account = r.text(u"DBGrid35"_s);
    return layOut(podaci, r.text(c.title), r.values.value(c.from).toDate(), r.values.value(c.to).toDate(),
                  AccountCaption(account, accountName(podaci, account)) + u" (za sve analitike)"_s,
                  FilterCaptions(r, c, isSubsidiary(r.caption)), lines, false, {}, u"Analitika"_s, false);
}

/// Every account with postings in the range, one card after the other.
std::optional<report::PageDocument> cumulativeCards(shell::TPodaciF& podaci, const ReportRequest& r)
{
    const bool subsidiary = isSubsidiary(r.caption);
    const CardControls& c = CardPageControls(u"1"_s);
    static const std::vector<std::pair<QString, QString>> pairs
        = {{u"Edit33"_s, u"Edit36"_s}, {u"Edit31"_s, u"Edit35"_s}, {u"Edit30"_s, u"Edit34"_s}};
    QStringList ranges, rangeCaptions;
    if (subsidiary) {
        if (!CheckAccountRanges(r.window, r, pairs))
            return std::nullopt;
        for (const auto& [from, to] : pairs) {
            if (r.text(from).isEmpty())
                continue;
            ranges << u"(s.SifraKonta>="_s + db::sql::text(r.text(from)) + u" and s.SifraKonta<="_s
                    + db::sql::text(r.text(to)) + u')';
            rangeCaptions << u"Konto ["_s + r.text(from) + u" - "_s + r.text(to) + u']';
        }
    }
    ConditionSet set;
    set.projectFromLookup = false;
    set.evidence = false;
    set.programCodes = false;
    set.oldProject = false;
    set.users = subsidiary;
    QString where = u"where (d.Record=s.RecGla) and (d.VrstaKnjige="_s + db::sql::text(bookOf(r.caption))
        + u") and "_s + CardDates(r, c, false);
    if (!ranges.isEmpty())
        where += u" and ("_s + ranges.join(u" or "_s) + u')';
    if (r.checked(u"CheckBox15"_s))
        where += u" and s.SifVrstaAnalitike is null"_s;
    where += CodeConditions(r, c, set);
    // The lines of one account share its code; the accounts' names are
    // read for each block of lines, for the accounts that began in it.
    core::Money balance, groupDebit, groupCredit;
    QString current;
    bool any = false;
    QStringList begun; // the accounts that began in the block being made
    QString previousHeading; // of the account the block before ended with
    SideConnection side(podaci.budzet);
    StreamedLines lines(
        podaci.budzet,
        u"select "_s + kLineColumns + u" from finglava d, finstavke s "_s + where
            + u" order by s.SifraKonta, d.Datum, d.BrojKnjizenja, s.Record"_s,
        [&](const LineRow& row, PrintedLine& l, LineBlock& block) {
            const QString account = row.text(cKonto);
            if (!any || account != current) {
                any = true;
                current = account;
                begun << current;
                balance = groupDebit = groupCredit = core::Money();
            }
            l.group = current;
            const PrintedLine* before = lineBefore(block);
            l.dates = block.put(dmy(row.date(cDatum)), before ? before->dates : TextSpan());
            l.valueDate = block.put(dmy(row.date(cValutaStavke)), before ? before->valueDate : TextSpan());
            l.order = block.put(lineOrder(row), before ? before->order : TextSpan());
            l.transaction = block.put(lineTransaction(row));
            l.debit = row.money(cDug);
            l.credit = row.money(cPotr);
            balance += l.debit - l.credit;
            groupDebit += l.debit;
            groupCredit += l.credit;
            l.balance = balance;
            l.groupDebit = groupDebit;
            l.groupCredit = groupCredit;
        },
        [&](LineBlock& block) {
            QStringList literals;
            for (const QString& account : begun)
                literals << db::sql::text(account);
            QHash<QString, QString> names;
            if (!literals.isEmpty())
                for (const auto& row : side.get()
                                           .query(u"select konto, naziv from konta where konto in ("_s
                                                  + literals.join(u',') + u')')
                                           .rows)
                    names.insert(row[0].toString(), row[1].toString());
            // One heading an account, shared by its lines.
            QString group, heading;
            for (PrintedLine& l : block.lines) {
                if (heading.isNull() || l.group != group) {
                    group = l.group;
                    heading = begun.contains(group) ? AccountCaption(group, names.value(group))
                                                    : previousHeading;
                }
                l.groupHeading = heading;
            }
            previousHeading = heading;
            begun.clear();
        });
    Captions captions;
    if (subsidiary) {
        captions = FilterCaptions(r, c, false);
        if (r.edition == core::Edition::ProgramBudget)
            captions.pop_back(); // no old project on these cards
    }
    return layOut(podaci, r.text(c.title), r.values.value(c.from).toDate(), r.values.value(c.to).toDate(), {},
                  captions, lines, true, rangeCaptions, u"Datum:"_s, true);
}

} // namespace

bool CardIncludesEndDate(const QString& caption, core::Edition edition)
{
    return edition == core::Edition::ProgramBudget
        && (caption == kSubsidiaryCardCaption || caption == kSubsidiaryAnalyticCardCaption);
}

std::optional<report::PageDocument> LayOutCard(shell::TPodaciF& podaci, const ReportRequest& r)
{
    if (r.caption == kSubsidiaryCumulativeCaption || r.caption == kGeneralCumulativeCaption)
        return cumulativeCards(podaci, r);
    if (r.page == u"0"_s) {
        // An account without analytics in the book prints nothing, and says so.
        const QString analytic = r.text(u"DBGrid36"_s);
        if (r.text(u"DBGrid35"_s).isEmpty() || analytic.isEmpty())
            return NothingToPrint(kNoAccountWithAnalytics);
        return r.checked(u"CheckBox9"_s) ? analyticSums(podaci, r) : accountCard(podaci, r, analytic);
    }
    return accountCard(podaci, r, {});
}

void PrintCard(shell::TPodaciF& podaci, const ReportRequest& request)
{
    PrintReport(request, [&] { return LayOutCard(podaci, request); });
}

CardSheet AnalyticCardSheet(shell::TPodaciF& podaci, const ReportRequest& r)
{
    CardSheet sheet;
    const QString analytic = r.text(u"DBGrid36"_s);
    if (r.text(u"DBGrid35"_s).isEmpty() || analytic.isEmpty())
        return sheet;
    if (r.checked(u"CheckBox9"_s)) {
        // The sums stop the day before the end date, as the exported list
        // always has.
        const db::ResultSet rows = podaci.budzet.query(
            u"select sum(s.Dug), sum(s.Potrazivanje), s.SifProj from finglava d, finstavke s "_s
            + analyticSumsWhere(r, false) + u" group by s.SifProj order by s.SifProj"_s);
        QStringList codes;
        for (const auto& row : rows.rows)
            codes << text(row, 2);
        const QHash<QString, QString> names = AnalyticNames(podaci, codes);
        sheet.headings = {u"sumDug"_s, u"sumPotr"_s, u"SifProj"_s, u"NazivAnalitika"_s};
        for (const auto& row : rows.rows)
            sheet.rows.push_back({money(row, 0).plainText().toDouble(), money(row, 1).plainText().toDouble(),
                                  text(row, 2), text(row, 2) + u' ' + names.value(text(row, 2))});
        return sheet;
    }
    ReportRequest one = r;
    one.values.insert(u"CheckBox9"_s, false);
    const CardControls& c = CardPageControls(u"0"_s);
    ConditionSet set;
    QString where = u"where (d.Record=s.RecGla) and "_s + CardDates(r, c, CardIncludesEndDate(r.caption, r.edition))
        + u" and (s.SifProj="_s + db::sql::text(analytic) + u") and (s.SifraKonta="_s
        + db::sql::text(r.text(u"DBGrid35"_s)) + u") and s.VrstaKnjige='Pomocna'"_s + CodeConditions(r, c, set);
    if (r.edition == core::Edition::ProgramBudget && r.checked(c.excludeClosing))
        where += WithoutYearClosing(u"d"_s);
    const QHash<QString, QString> names = AnalyticNames(podaci, {analytic});
    QHash<QString, QString> kinds;
    for (const auto& row : podaci.budzet
                               .query(u"select Sifra, Naziv from sifrarnici where Sifrarnik='Dokument glavna knjige'"_s)
                               .rows)
        kinds.insert(row[0].toString(), row[1].toString());
    sheet.headings = {u"Datum"_s, u"BrojKnjizenja"_s, u"SifraDokumenta"_s, u"VrstaStavke"_s, u"SifraPartnera"_s,
                      u"Opis"_s, u"Dug"_s, u"Opis1"_s, u"KomNaz"_s, u"Potrazivanje"_s, u"SifProj"_s, u"Broj"_s,
                      u"VrstaDok"_s, u"DatumValute"_s, u"SifraDir"_s, u"sifraindir"_s, u"FK"_s, u"PEK"_s, u"izF"_s,
                      u"sp"_s, u"BrZahteva"_s, u"PodRB"_s, u"Transakcija"_s, u"SifraKonta"_s, u"st"_s, u"PIF"_s,
                      u"brZahtGla"_s, u"SifraNaloga"_s, u"PrilogBr"_s, u"konto4"_s, u"AnalitikaNaziv"_s,
                      u"OpisCalc"_s, u"OpisCalcBezAnalitike"_s, u"TransakcijaBezAnalitike"_s, u"strKOntoStari"_s,
                      u"strDatumDispl"_s};
    eachRow(podaci.budzet, u"select "_s + kLineColumns + u" from finglava d, finstavke s "_s + where
                               + u" order by d.Datum, d.BrojKnjizenja, s.Record"_s,
            [&](const LineRow& row) {
                const LineTexts t = lineTexts(row, names);
                sheet.rows.push_back({row.value(cDatum).toDate(), row.value(cBrojKnj), row.text(cDok),
                                      row.text(cVrstaStavke), row.text(cPartner), t.description,
                                      row.money(cDug).plainText().toDouble(), t.description,
                                      kinds.value(row.text(cDok)), row.money(cPotr).plainText().toDouble(),
                                      row.text(cSifProj), row.value(cBroj), row.text(cVrstaDok),
                                      row.value(cValuta).toDate(), row.text(cDir), row.text(cIndir), row.text(cFK),
                                      row.text(cPEK), row.text(cIzF), row.text(cSP), row.text(cZahtev),
                                      row.text(cPodRB), t.analyticPrefix + t.transaction, row.text(cKonto),
                                      row.value(cSt), row.text(cPIF), row.text(cZahtGla), t.order, row.text(cPrilog),
                                      row.text(cKonto4), t.analyticName, t.analyticPrefix + t.description,
                                      t.description, t.transaction, row.text(cKontoStari), t.dates});
            });
    return sheet;
}

void WriteCardWorkbook(const CardSheet& sheet, const QString& path, int rowsPerSheet)
{
    office::XlsxWriter book(path);
    office::CellFormat heading;
    heading.fontSize = 8;
    office::CellFormat cell = heading;
    cell.border = true;
    office::CellFormat date = cell;
    date.numberFormat = u"dd.mm.yyyy"_s;
    size_t next = 0;
    do {
        office::XlsxSheet& s = book.addSheet();
        for (int col = 0; col < sheet.headings.size(); ++col) {
            s.write(0, col, sheet.headings[col], heading);
            s.setColumnWidth(col, col == 0 ? 37.57 : 10);
        }
        // Rows from the third on; the second stays empty.
        for (int row = 2; next < sheet.rows.size() && row - 2 < rowsPerSheet; ++row, ++next) {
            const QVariantList& values = sheet.rows[next];
            for (int col = 0; col < values.size(); ++col)
                s.write(row, col, values[col], values[col].typeId() == QMetaType::QDate ? date : cell);
        }
    } while (next < sheet.rows.size());
    book.save();
}

QString OpenSheetWorkbook(const ReportRequest& request, const QString& name,
                          const std::function<CardSheet()>& sheet)
{
    QString path;
    {
        ui::BusyCursor busy;
        const CardSheet rows = sheet();
        path = office::NewViewingWorkbookPath(name);
        WriteCardWorkbook(rows, path);
    }
    if (request.window)
        request.window->PreviewPending = true;
    if (!office::openWithDefaultApplication(path))
        ui::showMessage(u"Podaci su zapisani u fajl "_s + QDir::toNativeSeparators(path)
                        + u", ali nijedan program ne može da ga otvori."_s);
    return path;
}

void ExportAnalyticCard(shell::TPodaciF& podaci, const ReportRequest& request)
{
    if (request.text(u"DBGrid35"_s).isEmpty() || request.text(u"DBGrid36"_s).isEmpty()) {
        NothingToPrint(kNoAccountWithAnalytics);
        return;
    }
    OpenSheetWorkbook(request, u"Kartica"_s, [&] { return AnalyticCardSheet(podaci, request); });
}

} // namespace ledger
