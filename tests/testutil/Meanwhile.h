#pragma once

// A second workstation acting while the first is inside its unit: the first
// workstation's connection is stopped just before it sends a chosen
// statement (its locking read, say), and the second workstation's work runs
// then, on a thread of its own (a workstation's connections belong to one
// thread, and what it shows is judged by what that thread holds), and is
// waited for before the first goes on. The second's work must not wait for
// what the first holds by then, or both wait until the server's lock
// timeout.

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>

#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace testutil {

class Meanwhile {
public:
    /// Runs `other` once, before the first statement of `connection` that
    /// contains each of `parts` (case-insensitive); an exception of `other`
    /// fails the running test.
    Meanwhile(db::Connection& connection, QByteArrayList parts, std::function<void()> other)
        : connection_(connection), other_(std::move(other))
    {
        for (const QByteArray& part : parts)
            parts_ << part.toLower();
        connection_.setStatementObserver([this](const QByteArray& statement) {
            if (ran_)
                return;
            const QByteArray lower = statement.toLower();
            for (const QByteArray& part : parts_)
                if (!lower.contains(part))
                    return;
            ran_ = true;
            std::string failure;
            std::thread second([&] {
                try {
                    other_();
                } catch (const std::exception& e) {
                    failure = e.what();
                } catch (...) {
                    failure = "an exception";
                }
            });
            second.join();
            if (!failure.empty())
                ADD_FAILURE() << "the second workstation failed: " << failure;
        });
    }
    ~Meanwhile() { connection_.setStatementObserver({}); }
    Meanwhile(const Meanwhile&) = delete;
    Meanwhile& operator=(const Meanwhile&) = delete;

    /// Whether the statement came and the second workstation acted.
    bool ran() const { return ran_; }

private:
    db::Connection& connection_;
    QByteArrayList parts_;
    std::function<void()> other_;
    bool ran_ = false;
};

} // namespace testutil
