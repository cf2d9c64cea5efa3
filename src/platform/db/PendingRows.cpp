#include "platform/db/PendingRows.h"

#include <QThreadPool>

#include <utility>

namespace db {

namespace {

// Readers block on the network until their result ends, so they get a pool of
// their own, large enough that one never waits for another to start.
QThreadPool& readerPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(64);
        p->setExpiryTimeout(60000);
        return p;
    }();
    return *pool;
}

} // namespace

PendingRows::PendingRows(Reader read)
{
    readerPool().start([this, read = std::move(read)] {
        std::exception_ptr failure;
        try {
            read(*this);
        } catch (...) {
            failure = std::current_exception();
        }
        // The owner may delete this object as soon as the lock is released.
        const std::lock_guard lock(mutex_);
        error_ = failure;
        finished_ = true;
        ended_.notify_all();
    });
}

PendingRows::~PendingRows()
{
    wait();
}

void PendingRows::wait()
{
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return finished_; });
}

void PendingRows::deliver(RawRows&& rows)
{
    if (discarded_ || rows.size() == 0)
        return;
    const std::lock_guard lock(mutex_);
    arrived_.push_back(std::move(rows));
}

std::vector<RawRows> PendingRows::takeLocked()
{
    // The batches as they came: the dataset copies them once, into its own rows.
    return std::exchange(arrived_, {});
}

std::vector<RawRows> PendingRows::takeArrived()
{
    const std::lock_guard lock(mutex_);
    return takeLocked();
}

std::vector<RawRows> PendingRows::takeAll()
{
    wait();
    const std::lock_guard lock(mutex_);
    if (error_)
        std::rethrow_exception(error_);
    return takeLocked();
}

bool PendingRows::finished() const
{
    const std::lock_guard lock(mutex_);
    return finished_;
}

std::exception_ptr PendingRows::error() const
{
    const std::lock_guard lock(mutex_);
    return error_;
}

} // namespace db
