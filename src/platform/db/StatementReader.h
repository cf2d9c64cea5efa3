#pragma once

#include <QByteArray>

class QIODevice;

namespace db {

/// Reads a SQL script statement by statement from a device, holding one
/// block of the script and the statement being read, never the whole script:
/// a file of any size is read in the memory of its longest statement.
///
/// Statements are separated by ";" outside quotes ('...', "...", `...`, with
/// backslash escapes and doubled quotes), comments (-- ..., # ...,
/// /* ... */; a /*! ... */ comment is the server's and stays in the text)
/// and the IF … END IF or BEGIN … END that a trigger's statement may be
/// (CREATE TRIGGER … FOR EACH ROW IF … THEN …; END IF;).
/// Comments are dropped, statements come trimmed, empty ones are skipped.
/// The bytes are handed on as they stand in the script.
///
/// @code
///   QFile f(path); f.open(QIODevice::ReadOnly);
///   db::StatementReader reader(f);
///   QByteArray statement;
///   while (reader.next(statement))
///       connection.execBytes(statement);
/// @endcode
///
/// Errors: a device that fails to read ends the script as if it ended there;
/// terminated() then tells that the last statement was cut off.
class StatementReader {
public:
    explicit StatementReader(QIODevice& in);

    /// The next statement into `statement`; false when the script has none left.
    bool next(QByteArray& statement);

    /// Whether the statement last read ended with its ";". False for the
    /// text after the last ";" of a script, and for a statement cut off
    /// inside a quote or a comment.
    bool terminated() const { return terminated_; }
    /// Stops at a statement (with the blanks and comments before it) longer
    /// than `bytes`, as soon as it grows past them: next() gives what was
    /// read of it, tooLong() tells so, and the reader reads nothing more. So
    /// a statement of any length costs at most `bytes` of memory and the time
    /// to read them. 0 (the default): no limit.
    void setLongestStatement(qint64 bytes) { longest_ = bytes; }
    /// Whether the reader stopped at a statement longer than setLongestStatement().
    bool tooLong() const { return tooLong_; }

    /// The line (from 1) on which the statement last read begins.
    qint64 line() const { return startLine_; }
    /// The bytes of the script read so far.
    qint64 consumed() const { return base_ + pos_; }

private:
    /// Reads the next block of the device behind what is not consumed yet.
    /// False at the end of the device.
    bool fill();
    /// The byte `ahead` places after the current one; -1 past the end.
    int peek(qsizetype ahead);
    /// Moves the bytes of the statement read since spanStart_ into current_.
    void keepSpan();

    QIODevice& in_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    qsizetype spanStart_ = -1; ///< first byte of buf_ not yet in current_; -1 inside a comment
    qint64 base_ = 0;          ///< bytes of the script dropped from buf_
    qint64 line_ = 1;
    qint64 startLine_ = 0;
    bool terminated_ = false;
    bool atEnd_ = false;
    qint64 longest_ = 0;
    bool tooLong_ = false;
    QByteArray current_;
};

} // namespace db
