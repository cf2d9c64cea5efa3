// The export log of the Treasury exchange against the server: running
// numbers and the counter of the day (also between two workstations), the
// deletion of a file that makes its requests exportable again, and the
// recipients of the payment-plan export.

#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/ExportLog.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

// Fixture with one logged-in workstation, `w`. The tests write through that workstation's datasets
// and mostly read back through `admin`, so an expectation sees what reached the tables and not
// merely what a dataset holds in memory.
class ExportLog : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the login would go on in a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        w = &station(1, u"ana"_s, u"Ana Anic"_s);
    }

    Workstation& station(int id, const QString& user, const QString& name)
    {
        Workstation& ws = login(id, user, name);
        // Each workstation gets export log datasets of its own; `ds` finds them by name, so this
        // must come before the first `ds` call.
        requests::CreateExportLogDatasets(*ws);
        return ws;
    }

    // Opens the dataset on first use and leaves it open, so later calls return the same object
    // with its current row. `name` must already exist on `ws`, because the pointer is used at
    // once.
    db::Dataset& ds(Workstation& ws, const QString& name)
    {
        db::Dataset* d = ws->dataset(name);
        if (!d->active())
            d->open();
        return *d;
    }

    // Runs `sql` with the year's database as the default, so it can name tables unqualified, then
    // switches `admin` back to the configuration database.
    void year(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }

    /// A file row of the log saved on `day`, with a line per request number.
    qint64 newFile(Workstation& ws, const QString& log, const QDate& day, const QStringList& requests = {})
    {
        // The clock is set before the insert because the file's creation day, and with it the
        // counter of the day, comes from the workstation's time.
        ws.now = QDateTime(day, QTime(12, 0));
        db::Dataset& file = ds(ws, log);
        file.insert();
        file.field(u"strFileName"_s).setValue(u"fajl.xml"_s);
        // The file row is posted before its lines, which carry its key in their own column.
        file.post();
        db::Dataset& lines = ds(ws, log + u"Stavke"_s);
        for (const QString& r : requests) {
            lines.insert();
            lines.field(u"strSifraZahteva"_s).setValue(r);
            lines.post();
        }
        // The new file is still the current row here, and tests rely on that when they call
        // `remove` right after `newFile`.
        return file.field(u"record"_s).asInteger();
    }

    // `sql` starts inside the parenthesis of group_concat and must close it itself: "intRB order
    // by intRB) from t" gives "1,2". Without an order by the sequence is not fixed, so that form
    // suits a single expected row.
    QString column(const QString& sql) { return admin.scalar(u"select group_concat("_s + sql).toString(); }

    Workstation* w = nullptr;
};

TEST_F(ExportLog, FilesAreNumberedOverTheTableAndWithinTheirDay)
{
    const QDate monday(2024, 3, 4), tuesday(2024, 3, 5);
    newFile(*w, u"tabEksport_Obaveza"_s, monday, {u"500001"_s, u"500002"_s, u"500003"_s});
    newFile(*w, u"tabEksport_Obaveza"_s, monday, {u"500004"_s, u"500005"_s});
    newFile(*w, u"tabEksport_Obaveza"_s, tuesday);
    // The third file continues the running number at 3, but its counter restarts at 1 because it
    // is the first of Tuesday.
    EXPECT_EQ(column(u"concat(intRB, ':', intRBDan, ':', dattimCreated, ':', dattimDocument) order by record) "
                     "from Kor1God2024.export_obaveza"_s),
              u"1:1:2024-03-04:2024-03-04,2:2:2024-03-04:2024-03-04,3:1:2024-03-05:2024-03-05"_s);
    EXPECT_EQ(column(u"concat(strSifraZahteva, ':', intRB, ':', intEksport_Obaveza_ID) order by Record) "
                     "from Kor1God2024.export_obavezastavke"_s),
              u"500001:1:1,500002:2:1,500003:3:1,500004:4:2,500005:5:2"_s)
        << "line numbers run on across files";

    // A new creation day renumbers the file within that day; only a
    // commitment file takes it as its document date.
    for (const QString& log : {u"tabEksport_Obaveza"_s, u"tabEksport_Placanje"_s}) {
        // The commitment log already has its three files; the payment log is still empty and needs
        // one to edit.
        if (log == u"tabEksport_Placanje"_s)
            newFile(*w, log, monday);
        db::Dataset& file = ds(*w, log);
        // `newFile` left the newest file current, so the first one has to be located before the
        // edit.
        ASSERT_TRUE(file.locate(u"intRB"_s, 1));
        file.edit();
        file.field(u"dattimCreated"_s).setAsDate(tuesday);
        // Read before the post: the document date follows as soon as the creation day is assigned.
        EXPECT_EQ(file.field(u"dattimDocument"_s).asDate(), log == u"tabEksport_Obaveza"_s ? tuesday : monday);
        file.post();
        // Tuesday already holds the third commitment file with counter 1, so the moved file
        // becomes 2. The payment log has no other file that day, so its file gets 1.
        EXPECT_EQ(file.field(u"intRBDan"_s).asInteger(), log == u"tabEksport_Obaveza"_s ? 2 : 1) << log.toStdString();
    }
    EXPECT_EQ(column(u"dattimDocument order by record) from Kor1God2024.export_obaveza"_s),
              u"2024-03-05,2024-03-04,2024-03-05"_s);
    EXPECT_EQ(column(u"concat(intRBDan, ':', dattimDocument)) from Kor1God2024.export_placanje"_s),
              u"1:2024-03-04"_s);
}

// Two workstations export on the same day at once: both are given counter 1
// when they insert their file rows; the later save takes 2.
TEST_F(ExportLog, TwoWorkstationsNeverShareTheCounterOfADay)
{
    Workstation& other = station(2, u"mika"_s, u"Mika Mikic"_s);
    const QDate day(2024, 3, 4);
    w->now = other.now = QDateTime(day, QTime(9, 0));
    db::Dataset& mine = ds(*w, u"tabEksport_Placanje"_s);
    db::Dataset& theirs = ds(other, u"tabEksport_Placanje"_s);
    // Both rows are inserted before either is posted, so neither workstation can see the other's
    // number yet.
    mine.insert();
    theirs.insert();
    EXPECT_EQ(mine.field(u"intRBDan"_s).asInteger(), 1);
    EXPECT_EQ(theirs.field(u"intRBDan"_s).asInteger(), 1);
    theirs.post();
    // Counter 1 is taken by now, so this save has to renumber the row, and the dataset must show
    // the new numbers afterwards.
    mine.post();
    EXPECT_EQ(mine.field(u"intRBDan"_s).asInteger(), 2);
    EXPECT_EQ(mine.field(u"intRB"_s).asInteger(), 2);
    EXPECT_EQ(column(u"concat(intRB, ':', intRBDan) order by intRB) from Kor1God2024.export_placanje"_s),
              u"1:1,2:2"_s);

    // Their lines too.
    db::Dataset& myLines = ds(*w, u"tabEksport_PlacanjeStavke"_s);
    db::Dataset& theirLines = ds(other, u"tabEksport_PlacanjeStavke"_s);
    myLines.insert();
    theirLines.insert();
    theirLines.post();
    myLines.post();
    EXPECT_EQ(column(u"intRB order by intRB) from Kor1God2024.export_placanjestavke"_s), u"1,2"_s);
}

// Deleting a file row releases every request the file lists, whichever line
// of the file is current, and deletes the lines with the row.
TEST_F(ExportLog, OnlyAnAdministratorDeletesAFileWhichReleasesAllItsRequests)
{
    // All four requests start out marked as exported. 599999, listed in the second file below, has
    // no row here, so the deletion also meets a number that matches no request.
    year(u"insert into priloggla5 (BrojNaloga, BrojZahteva, blnTrezor) values "
         "(500001, '500001', 1), (500002, '500002', 1), (500003, '500003', 1), (500004, '500004', 1)"_s);
    // A payment request with the same number as a commitment request shows whether a release stays
    // within its own log.
    year(u"insert into priloggla (BrojNaloga, BrojZahteva, blnTrezor) values (500001, '500001', 1)"_s);
    const QDate day(2024, 3, 4);
    newFile(*w, u"tabEksport_Obaveza"_s, day, {u"500004"_s});
    // Created second so that this file, not the one with 500004, is the current row when `remove`
    // is called.
    newFile(*w, u"tabEksport_Obaveza"_s, day, {u"500001"_s, u"500002"_s, u"500003"_s, u"599999"_s});
    db::Dataset& file = ds(*w, u"tabEksport_Obaveza"_s);
    db::Dataset& lines = ds(*w, u"tabEksport_ObavezaStavke"_s);
    // The last line added names 599999, so a release that looked only at the current line would
    // free none of the three real requests.
    lines.last();
    ui::ScriptedPrompter p;

    p.expectMessage();
    EXPECT_THROW(file.remove(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Samo korisnik sa rolom <administrator> može da obavi ovu operaciju."_s);

    w->session.IsAdministrator = true;
    p.expectMessage(ui::Button::No);
    EXPECT_THROW(file.remove(), db::Abort);
    EXPECT_EQ(p.prompts.back().caption, u"Upozorenje (kod: 1006)"_s);
    // The refused deletion must leave everything in place: one line of the first file plus four of
    // the second, and all four marks.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obavezastavke"_s), 5);
    EXPECT_EQ(column(u"blnTrezor order by Record) from Kor1God2024.priloggla5"_s), u"1,1,1,1"_s);

    p.expectMessage(ui::Button::Yes);
    lines.last();
    file.remove();
    EXPECT_EQ(column(u"blnTrezor order by Record) from Kor1God2024.priloggla5"_s), u"0,0,0,1"_s)
        << "every request of the file, the other file's stays exported";
    EXPECT_EQ(column(u"blnTrezor) from Kor1God2024.priloggla"_s), u"1"_s) << "payments are another log";
    EXPECT_EQ(column(u"strSifraZahteva) from Kor1God2024.export_obavezastavke"_s), u"500004"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_obaveza"_s), 1);
    EXPECT_TRUE(notes().filter(u"|delete|"_s).size() >= 1);
    EXPECT_EQ(p.problems(), "");

    // A payment file releases payment requests.
    const qint64 payments = newFile(*w, u"tabEksport_Placanje"_s, day, {u"500001"_s});
    p.expectMessage(ui::Button::Yes);
    // The session is still an administrator's, so only the confirmation is asked.
    ds(*w, u"tabEksport_Placanje"_s).remove();
    EXPECT_EQ(column(u"blnTrezor) from Kor1God2024.priloggla"_s), u"0"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.export_placanjestavke where intEksport_Placanje_ID="_s
                    + QString::number(payments)),
              0);
}

TEST_F(ExportLog, RecipientsOfThePaymentPlanExport)
{
    year(u"insert into zaposleni (Status, Sifra, Naziv, pib, ziroRacun, JMBG, prezime, ime, tekuciRacun) values "
         "('komitent', 'K1', 'Preduzeće', '101', '160-1-11', '', '', '', ''), "
         "('stalno zaposlen', 'Z1', '', '', '', '0101990710001', 'Petrović', 'Jovan', '205-9-99'), "
         "('komitent', 'K2', 'Bez oznake', '', '160-2-22', '', '', '', '')"_s);
    year(u"insert into myindirkorisnici (Sifra, Naziv, racun, SifraDK) values ('1234', 'Ambulanta', '840-1-1', '12345')"_s);
    // `partner` and `ik` are the inputs, the other three the expected recipient.
    struct Case {
        const char16_t *partner, *ik, *name, *mark, *account;
    };
    // A partner code takes precedence over an IK, as K1 with 1234 shows. K2 has no pib, and the
    // result is its code as the name with an empty mark and account, although its row holds both a
    // name and an account. An unknown IK gives an empty recipient.
    const Case cases[] = {
        {u"K1", u"1234", u"Preduzeće", u"101", u"160-1-11"},
        {u"Z1", u"", u"Petrović Jovan", u"0101990710001", u"205-9-99"},
        {u"K2", u"", u"K2", u"", u""},
        {u"", u"1234", u"Ambulanta", u"1234", u"840-1-1"},
        {u"", u"9999", u"", u"", u""},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        // The last argument matches the SifraDK of the row inserted above.
        const requests::ExportRecipient r = requests::FindExportRecipient(
            w->podaci->budzet, QString::fromUtf16(c.partner), QString::fromUtf16(c.ik), u"12345"_s);
        EXPECT_EQ(r.name + u'|' + r.mark + u'|' + r.account,
                  QString::fromUtf16(c.name) + u'|' + QString::fromUtf16(c.mark) + u'|' + QString::fromUtf16(c.account))
            << QString::fromUtf16(c.partner).toStdString();
    }

    // The query's calculated fields, with its period and filter lines empty.
    year(u"insert into priloggla5 (BrojNaloga, BrojZahteva, SifraKomitenta, blnPlacanje, SifraKorisnika) values "
         "(500001, '500001', 'K1', 1, '12345')"_s);
    // The select supplies the key of the one request just inserted, so the line belongs to it
    // without the key being known here.
    year(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, Iznos, DatPl) select Record, 1, '423111', 10, "
         "'2024-03-15' from priloggla5"_s);
    db::Dataset& q = ds(*w, u"qFin_EksportPlac"_s);
    ASSERT_EQ(q.recordCount(), 1);
    // The first three digits of account 423111.
    EXPECT_EQ(q.field(u"strEKNivo3"_s).asString(), u"423"_s);
    EXPECT_EQ(q.field(u"strKnj"_s).asString(), u"Da"_s);
    EXPECT_EQ(q.field(u"strPrimaoc"_s).asString(), u"Preduzeće"_s);
    EXPECT_EQ(q.field(u"strPrimaoc_Racun"_s).asString(), u"160-1-11"_s);
    EXPECT_EQ(q.field(u"strPrimaoc_Oznaka"_s).displayLabel(), u"PIB / Maticni broj / IK identifikacijski broj"_s);

    // The export offers the tagged fields under their titles, the query's
    // own columns among them; the status and the keys stay out.
    QStringList offered;
    for (const db::Field* f : q.fields())
        if (f->tag == 1)
            offered << f->displayLabel();
    // An exact count, so tagging or untagging a field of the query means changing this number too.
    EXPECT_EQ(offered.size(), 20);
    for (const QString& title : {u"Broj zahteva"_s, u"Ocekivani datum"_s, u"Podšifra izvora finansiranja"_s,
                                 u"Organizaciona šifra"_s, u"Proknjiženo"_s})
        EXPECT_TRUE(offered.contains(title)) << title.toStdString();
    EXPECT_EQ(q.field(u"status"_s).tag, 0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
