#include "platform/db/PendingRows.h"

namespace db {

PendingRows::PendingRows(Reader read)
{
    thread_ = std::thread([this, read = std::move(read)] {
        std::exception_ptr failure;
        try {
            read(*this);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        error_ = failure;
        finished_ = true;
    });
}

PendingRows::~PendingRows()
{
    wait();
}

void PendingRows::wait()
{
    std::call_once(joined_, [this] {
        if (thread_.joinable())
            thread_.join();
    });
}

void PendingRows::deliver(RawRows&& rows)
{
    if (discarded_ || rows.size() == 0)
        return;
    const std::lock_guard lock(mutex_);
    arrived_.push_back(std::move(rows));
}

RawRows PendingRows::takeLocked()
{
    if (arrived_.empty())
        return {};
    RawRows out = std::move(arrived_.front());
    for (size_t i = 1; i < arrived_.size(); ++i)
        out.append(arrived_[i]);
    arrived_.clear();
    return out;
}

RawRows PendingRows::takeArrived()
{
    const std::lock_guard lock(mutex_);
    return takeLocked();
}

RawRows PendingRows::takeAll()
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
