#pragma once

// A year database of the test's own (the whole year schema, no rows) with a
// connection to it, for the tests of foreign-currency pay.

#include "platform/db/Connection.h"
#include "testutil/TestDb.h"

#include <gtest/gtest.h>

namespace foreignpaytest {

class ForeignPayYear : public ::testing::Test {
protected:
    explicit ForeignPayYear(QString database) : database_(std::move(database)) {}

    void SetUp() override
    {
        dbs.create(database_, QStringLiteral("godina.sql"));
        budzet.setParams(testutil::serverParams(database_));
        budzet.connect();
    }

    testutil::ScratchDatabases dbs;
    db::Connection budzet;

private:
    QString database_;
};

} // namespace foreignpaytest
