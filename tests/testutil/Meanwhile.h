#pragma once

// A second workstation acting while the first is inside its unit: the first
// workstation's connection is stopped just before it sends a chosen
// statement (its locking read, say), and the second workstation's work runs
// then, on a thread of its own (a workstation's connections belong to one
// thread, and what it shows is judged by what that thread holds).
//
// Either the second acts first: its work is waited for before the first
// goes on, and must not wait for what the first holds by then, or both wait
// until the server's lock timeout. Or the second waits for the first: given
// the second's connection, the first goes on as soon as the server shows
// that connection waiting for a lock (the first's, as the statement chosen
// comes after the first took it), finishes its command, and only then does
// the second go on past its wait: it reads what the first committed. Its
// statements after the wait are held until finish(), so that the two never
// show messages at once; the first's command must not ask again for a lock
// the second then holds.

#include "platform/db/Connection.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testutil {

class Meanwhile {
public:
    /// Runs `other` once, before the first statement of `connection` that
    /// contains each of `parts` (case-insensitive), and waits for it; an
    /// exception of `other` fails the running test.
    Meanwhile(db::Connection& connection, QByteArrayList parts, std::function<void()> other)
        : Meanwhile(connection, std::move(parts), nullptr, std::move(other))
    {
    }

    /// Starts `other`, whose statements go through `second`, once, before
    /// the first statement of `connection` that contains each of `parts`,
    /// and lets `connection` send it once the server shows `second` waiting
    /// for a lock. The rest of `other` runs after finish(). A second that
    /// ends without being seen waiting fails the running test.
    Meanwhile(db::Connection& connection, QByteArrayList parts, db::Connection& second, std::function<void()> other)
        : Meanwhile(connection, std::move(parts), &second, std::move(other))
    {
    }

    ~Meanwhile() { finish(); }
    Meanwhile(const Meanwhile&) = delete;
    Meanwhile& operator=(const Meanwhile&) = delete;

    /// Whether the statement came and the second workstation acted (or, when
    /// it waits, was seen waiting).
    bool ran() const { return ran_; }

    /// Lets a waiting second workstation go on past its wait and waits for
    /// its work to end; its failure fails the running test. Nothing to do
    /// for a second that acted first.
    void finish()
    {
        connection_.setStatementObserver({});
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            released_ = true;
        }
        released_cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
        if (second_)
            second_->setStatementObserver({});
        if (!failure_.empty())
            ADD_FAILURE() << "the second workstation failed: " << failure_;
        failure_.clear();
    }

private:
    Meanwhile(db::Connection& connection, QByteArrayList parts, db::Connection* second, std::function<void()> other)
        : connection_(connection), second_(second), other_(std::move(other))
    {
        for (const QByteArray& part : parts)
            parts_ << part.toLower();
        if (second_) {
            secondId_ = second_->scalar(QStringLiteral("select connection_id()")).toLongLong();
            // Past its wait, the second goes on only once the first is done.
            second_->setStatementObserver([this](const QByteArray&) {
                if (!seenWaiting_)
                    return;
                std::unique_lock<std::mutex> hold(mutex_);
                released_cv_.wait(hold, [this] { return released_; });
            });
        }
        connection_.setStatementObserver([this](const QByteArray& statement) {
            if (ran_)
                return;
            const QByteArray lower = statement.toLower();
            for (const QByteArray& part : parts_)
                if (!lower.contains(part))
                    return;
            ran_ = true;
            thread_ = std::thread([this] {
                try {
                    other_();
                } catch (const std::exception& e) {
                    failure_ = e.what();
                } catch (...) {
                    failure_ = "an exception";
                }
                ended_ = true;
            });
            if (!second_) {
                thread_.join();
                if (!failure_.empty())
                    ADD_FAILURE() << "the second workstation failed: " << failure_;
                failure_.clear();
                return;
            }
            awaitSecondWaiting();
        });
    }

    /// Returns once the server shows the second's connection waiting for a
    /// lock, or fails the test when it ended without being seen waiting.
    /// There is no time limit: a busy machine only makes the second slower
    /// to reach its wait.
    void awaitSecondWaiting()
    {
        db::Connection watch;
        connectAdmin(watch);
        while (!ended_) {
            if (WaitsForALock(watch, secondId_)) {
                seenWaiting_ = true;
                return;
            }
            // The server refreshes its list of transactions only for a
            // reader that left it alone a tenth of a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ADD_FAILURE() << "the second workstation was never seen waiting for the first's lock";
    }

    db::Connection& connection_;
    db::Connection* second_;
    qint64 secondId_ = 0;
    QByteArrayList parts_;
    std::function<void()> other_;
    bool ran_ = false;
    std::atomic<bool> seenWaiting_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
    std::string failure_;
    std::mutex mutex_;
    std::condition_variable released_cv_;
    bool released_ = false;
};

} // namespace testutil
