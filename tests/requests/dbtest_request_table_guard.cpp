// The connections of the data module send no row of a request's header or
// line table but from a writer that checks it, whatever routine builds the
// statement and however it spells the table: the statement is refused
// before it is sent, and nothing is written.

#include "platform/db/Dataset.h"
#include "platform/db/InsertGuard.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

class RequestTableGuard : public podacitest::PodaciWorld {};

TEST_F(RequestTableGuard, ARequestRowIsSentOnlyByAWriterThatChecksIt)
{
    podacitest::Workstation& w = login(1, u"ana"_s, u"Ana Anic"_s);
    struct Case {
        db::Connection* connection;
        QString statement;
    };
    const Case cases[] = {
        {&w->budzet, u"insert into priloggla5 (BrojZahteva, Iznos) values ('000001', 10)"_s},
        {&w->budzet, u"/* a raw copy */ INSERT IGNORE INTO `prilogstavke` (Iznos) values (10)"_s},
        {&w->budzet, u"replace into Kor1God2024.priloggla (BrojZahteva) values ('000002')"_s},
        {&w->MySql, u"insert into Kor1God2024.prilogstavke5 (Iznos) select 10"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        const quint64 sent = c.connection->statementCount();
        EXPECT_THROW(c.connection->exec(c.statement), std::logic_error);
        EXPECT_EQ(c.connection->statementCount(), sent);
    }
    // A table dataset of its own on a request table, without the window's
    // rules that weigh its rows: its post is refused as well.
    db::TableDataset own(w->budzet, u"own"_s, u"priloggla5"_s);
    own.open();
    own.insert();
    own.field(u"BrojZahteva"_s).setValue(u"000003"_s);
    EXPECT_THROW(own.post(), std::logic_error);
    own.cancel();
    w->budzet.rollback();
    EXPECT_EQ(requestRows(), 0);

    // What a checking writer sends goes, on the same connection. (The
    // catalogue's server connection is refused before it is even made.)
    {
        const db::GuardedInsertsOpen writer;
        w->budzet.exec(u"insert into priloggla5 (BrojZahteva, Iznos) values ('000004', 10)"_s);
    }
    w->budzet.commit();
    EXPECT_EQ(requestRows(), 1);
    EXPECT_FALSE(db::GuardedInsertsOpen::open());
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
