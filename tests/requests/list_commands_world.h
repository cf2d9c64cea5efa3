#pragma once

// The world of the request list commands: the request world with the
// drafts' module, a list context built from the data module's datasets
// and a way to make a statement of the year database fail.

#include "request_world.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/WidgetApp.h"
#include "requests/lists/ListCommands.h"
#include "requests/data/ZahteviTempDM.h"

namespace requesttest {

class ListCommandsWorld : public RequestWorld {
protected:
    void SetUp() override { setUpCommands(core::Edition::ProgramBudget); }

    void setUpCommands(core::Edition edition)
    {
        testutil::widgetApp(); // the draft transfer asks its date in the order chooser
        setUpEdition(edition);
        if (HasFatalFailure())
            return;
        requests::TZahteviTempDM::create(**w, edition);
        year(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK) "
             "values ('463', '760', '0701', '0001', '', 100000, 100000, 0, 0, 0, 0)"_s);
    }

    void year(const QString& sql) { admin.exec(u"use Kor1God2024"_s); admin.exec(sql); admin.exec(u"use konfiguracija"_s); }

    /// Inserts into `table` fail from now on (a trigger raising a server
    /// error, not a row's refusal), until healed.
    void breakInserts(const QString& table)
    {
        year(u"create trigger odbij_"_s + table + u" before insert on "_s + table
             + u" for each row signal sqlstate '45000' set message_text = 'odbijeno', mysql_errno = 1036"_s);
    }
    void healInserts(const QString& table) { year(u"drop trigger odbij_"_s + table); }

    /// A list context on the permanent datasets of `kind`, its header on `record`.
    requests::ListContext list(int kind, qint64 record)
    {
        const requests::RequestKind& k = requests::Kind(kind);
        requests::ListContext c;
        c.podaci = &**w;
        c.kind = kind;
        c.header = &openHeader(k.headerDataset, record);
        c.lines = &ds(k.lineDataset);
        return c;
    }

    /// A list context on the drafts of `kind` (1, 2 or 5), its header on `record`.
    requests::ListContext draftList(int kind, qint64 record = 0)
    {
        requests::TZahteviTempDM& dm = *requests::TZahteviTempDM::of(**w);
        requests::ListContext c;
        c.podaci = &**w;
        c.kind = kind;
        c.draft = true;
        c.header = kind == 1 ? dm.MyPrilogGla1 : kind == 2 ? dm.MyPrilogGla : dm.MyPrilogGla5;
        c.lines = kind == 1 ? dm.MyPrilogStavke1 : kind == 2 ? dm.MyPrilogStavke : dm.MyPrilogStavke5;
        (*w)->RefreshIfChanged(*c.header);
        c.header->refresh();
        (*w)->RefreshIfChanged(*c.lines);
        if (record) {
            EXPECT_TRUE(c.header->locate(u"Record"_s, record));
        }
        return c;
    }

    /// Budget overruns refused (option AprKvZabrana 1).
    void refuseOverruns()
    {
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        (*w)->MyOpcije->refresh();
    }

    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
};

} // namespace requesttest
