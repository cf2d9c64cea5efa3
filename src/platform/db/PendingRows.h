#pragma once

#include "platform/db/RawRows.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace db {

/// The rest of a result whose first rows a dataset already shows: a reader on
/// a thread of its own takes the rows off the connection as fast as the
/// server sends them, and the dataset takes them over when it wants them
/// (Connection::queryFirstRows).
///
/// The connection is busy until the reader has ended: the connection waits
/// for it (wait()) before it sends anything else, so that the result stays
/// one statement, read in one snapshot, whatever runs next.
///
/// @code
///   std::shared_ptr<db::PendingRows> rest;
///   db::RawResult first = connection.queryFirstRows(sql, 100, &rest);
///   ...
///   if (rest)
///       first.rows.append(rest->takeAll()); // waits; throws DbError when the read failed
///                                           // (the batches in the order they arrived)
/// @endcode
///
/// Thread-safe between the reader and one owner thread.
class PendingRows {
public:
    /// Reads rows and hands them over with deliver(); returns at the end of
    /// the result and throws DbError when the read fails.
    using Reader = std::function<void(PendingRows&)>;

    /// Starts `read` on a thread of the layer's own pool (threads are reused:
    /// a small result costs no thread start).
    explicit PendingRows(Reader read);
    /// Waits for the reader.
    ~PendingRows();
    PendingRows(const PendingRows&) = delete;
    PendingRows& operator=(const PendingRows&) = delete;

    /// The rows that have arrived since the last take, without waiting.
    std::vector<RawRows> takeArrived();
    /// Every row still to come: waits for the end of the result. Throws the
    /// reader's DbError.
    std::vector<RawRows> takeAll();
    /// True when the reader has ended (every row has arrived or the read failed).
    bool finished() const;

    /// Waits for the reader to end; the connection is free again.
    void wait();
    /// The reader's error after the end, null when it read every row.
    std::exception_ptr error() const;

    /// The owner does not want the rows: the reader reads on (the server
    /// must send the whole result) but keeps nothing.
    void discard() { discarded_ = true; }

    // For the reader
    void deliver(RawRows&& rows);
    bool discarded() const { return discarded_; }

private:
    std::vector<RawRows> takeLocked();

    mutable std::mutex mutex_;
    std::vector<RawRows> arrived_;
    bool finished_ = false;
    std::exception_ptr error_;
    std::atomic<bool> discarded_ = false;
    std::condition_variable ended_;
};

} // namespace db
