// Request headers and lines of kinds 1 to 6 through the data module's
// datasets: numbers, line limits and numbers, totals, deletion of a request
// and of a line, and the refusals of locked requests and lines.

#include "request_world.h"

#include "requests/data/RequestLock.h"

#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "requests/data/RequestNumbers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/LineValidators.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using requesttest::RequestWorld;

// Drives request headers and lines through the data module's datasets on a real database and
// compares what the datasets show with what the tables hold. Tests put rows in place through the
// admin connection, open a header so that its lines dataset follows it, and then append, post,
// remove or cancel as a form would. Expected refusals and questions are scripted in a prompter
// before the step that raises them, and a refused step is recognised by db::Abort. A second
// workstation or a bare connection stands in for another user where numbering or locking is at
// stake.
class RequestRecords : public RequestWorld {
protected:
    /// Inserts a kind-2 header through its dataset and posts it.
    db::Dataset& newPaymentRequest(podacitest::Workstation& s)
    {
        db::Dataset& h = *s->dataset(u"MyPrilogGla"_s);
        s->RefreshIfChanged(h);
        // Inserting already assigns a number and the user's defaults. The header is handed back in
        // insert state, so the caller can check these values and must then post or cancel it.
        h.insert();
        h.field(u"DatumIsplate"_s).setAsDate(QDate(2024, 3, 1));
        return h;
    }
};

TEST_F(RequestRecords, FirstNumberOfASeriesFollowsThePrefixAndTheYearSuffix)
{
    // A number has six digits: the prefix, then a counter padded with zeros. Prefix 5 on an empty
    // table gives 500001. With prefix 12 the highest number of that series counts, so 120006 leads
    // to 120007 although 500003 is higher.
    const struct {
        QString prefix;
        QStringList existing; // numbers already in priloggla
        QString number;
    } cases[] = {
        {u"5"_s, {}, u"500001"_s},
        {u"12"_s, {}, u"120001"_s},
        {QString(), {}, u"000001"_s},
        {u"12"_s, {u"120006"_s, u"500003"_s}, u"120007"_s},
        {QString(), {u"000041"_s}, u"000042"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString() + " -> " + c.number.toStdString());
        // Removes the numbers left by the case before, which would otherwise continue its series.
        admin.exec(u"delete from Kor1God2024.priloggla"_s);
        for (const QString& n : c.existing)
            addHeader(2, n);
        (*w)->session().RequestPrefix = c.prefix;
        db::Dataset& h = newPaymentRequest(*w);
        EXPECT_EQ(h.field(u"BrojZahteva"_s).asString(), c.number);
        // The order number is the request number read as an integer, so leading zeros drop: 000042
        // becomes 42.
        EXPECT_EQ(h.field(u"BrojNaloga"_s).asInteger(), c.number.toLongLong());
        EXPECT_EQ(h.field(u"strBrojZahtevaSuf"_s).asString(), u"24"_s);
        EXPECT_EQ(h.field(u"strBrojZahtevaDispl"_s).asString(), c.number + u"-24"_s);
        // A new request starts valid, open, unassigned and unpaid at 0.
        EXPECT_EQ(h.field(u"Validate"_s).asInteger(), 1);
        EXPECT_EQ(h.field(u"Iznos"_s).asFloat(), 0.0);
        EXPECT_EQ(h.field(u"PratecaDokumentacija"_s).asString(), u"Racun"_s);
        EXPECT_EQ(h.field(u"Priprema"_s).asString(), u"Ana Anic"_s);
        h.post();
        // The user's code is read from the table after the post, which shows that it was stored
        // and not merely displayed.
        EXPECT_EQ(value(u"select SifraKorisnika from Kor1God2024.priloggla where BrojZahteva='"_s + c.number + u"'"_s)
                      .toString(),
                  u"12345"_s);
    }
}

TEST_F(RequestRecords, NewRequestsTakeTheUsersDefaults)
{
    // The text in f4 becomes a number only if it is one: "97" gives 97, while "9x" leaves Modul
    // null without disturbing the other defaults. The third case has a null string, which stands
    // for a user without a row of defaults.
    const struct {
        QString modul;   // f4 of the user's row; null: no row at all
        QString recipient;
        QVariant expectedModul;
    } cases[] = {
        {u"97"_s, u"00042"_s, 97},
        {u"9x"_s, u"00042"_s, QVariant()},
        {QString(), QString(), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modul.toStdString());
        // Each case needs its own row or none, so the previous one goes first.
        admin.exec(u"delete from defaultvalues"_s);
        if (!c.modul.isNull())
            admin.exec(u"insert into defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) values "
                       "(1, 'Zaglavlje SPO', '00042', 'R-15/24', 'x', "_s
                       + db::sql::text(c.modul) + u", '97-123', '001', '002')"_s);
        db::Dataset& h = newPaymentRequest(*w);
        // A null and an empty QString compare equal, so the case without a row passes whether the
        // field reads as null or as empty text.
        EXPECT_EQ(h.field(u"SifraKomitenta"_s).asString(), c.recipient);
        EXPECT_EQ(h.field(u"BrojDok"_s).asString(), c.modul.isNull() ? QString() : u"R-15/24"_s);
        EXPECT_EQ(h.field(u"Modul"_s).value().isNull(), c.expectedModul.isNull());
        if (!c.expectedModul.isNull()) {
            EXPECT_EQ(h.field(u"Modul"_s).asInteger(), c.expectedModul.toInt());
        }
        EXPECT_EQ(h.field(u"Odobrava"_s).asString(), c.modul.isNull() ? QString() : u"002"_s);
        EXPECT_EQ(h.field(u"PratecaDokumentacija"_s).asString(), u"Racun"_s);
        EXPECT_EQ(h.field(u"blnTrezor"_s).asInteger(), 0);
        EXPECT_EQ(h.field(u"dattimCreated"_s).asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        // Drops the insert, so no case leaves a request behind and the next one can insert on the
        // same dataset.
        h.cancel();
    }
}

TEST_F(RequestRecords, TwoWorkstationsSavingNewRequestsAtOnceGetTwoNumbers)
{
    podacitest::Workstation& other = workstation(2, u"bora"_s, u"Bora Boric"_s);
    (*w)->session().RequestPrefix = u"5"_s;
    other->session().RequestPrefix = u"5"_s;
    db::Dataset& mine = newPaymentRequest(*w);
    // Neither request is posted yet, so the second insert can't see the first one's number.
    db::Dataset& theirs = newPaymentRequest(other);
    ASSERT_EQ(mine.field(u"BrojZahteva"_s).asString(), u"500001"_s);
    ASSERT_EQ(theirs.field(u"BrojZahteva"_s).asString(), u"500001"_s) << "both read the same highest number";
    // The first save keeps 500001. The second must then notice that its number is taken and move
    // to 500002, with BrojNaloga following, instead of storing a duplicate.
    mine.post();
    theirs.post();
    EXPECT_EQ(theirs.field(u"BrojZahteva"_s).asString(), u"500002"_s);
    EXPECT_EQ(theirs.field(u"BrojNaloga"_s).asInteger(), 500002);
    EXPECT_EQ(value(u"select group_concat(BrojZahteva order by BrojZahteva) from Kor1God2024.priloggla"_s).toString(),
              u"500001,500002"_s);
}

TEST_F(RequestRecords, ASeriesThatLeavesItsPrefixIsRefusedAtTheInsertAndAtTheSave)
{
    podacitest::Workstation& other = workstation(2, u"bora"_s, u"Bora Boric"_s);
    // Prefix 12 leaves four digits for the counter, so its series ends at 129999. One more would
    // be 130000, which starts with 13 and would fall into another prefix's numbers.
    const QString full = u"Brojevi zahteva sa prefiksom 12 su iscrpljeni (najveći broj je 129999).\r\n"
                         "Operacija otkazana."_s;
    for (podacitest::Workstation* s : {w, &other})
        (*s)->session().RequestPrefix = u"12"_s;
    addHeader(2, u"129998"_s);
    // Both take 129999; the second to save would get 130000.
    db::Dataset& mine = newPaymentRequest(*w);
    db::Dataset& theirs = newPaymentRequest(other);
    ASSERT_EQ(theirs.field(u"BrojZahteva"_s).asString(), u"129999"_s);
    mine.post();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(theirs.post(), db::Abort);
        EXPECT_EQ(p.problems(), "");
        // The check for an empty list keeps a missing message a failed expectation; front() on an
        // empty list would be undefined.
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text, full);
    }
    // The refused post leaves the request unsaved, so its insert is given up before the next
    // attempt.
    theirs.cancel();
    // A new request now: refused as soon as it is inserted.
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        db::Dataset& h = *(*w)->dataset(u"MyPrilogGla"_s);
        EXPECT_THROW(h.insert(), db::Abort);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.front().text, full);
        // The abort must also take back the insert itself, or the user would be left editing a
        // request without a number.
        EXPECT_NE(h.state(), db::Dataset::State::Insert);
    }
    EXPECT_EQ(value(u"select group_concat(BrojZahteva order by BrojZahteva) from Kor1God2024.priloggla"_s).toString(),
              u"129998,129999"_s);
    EXPECT_FALSE(db::NamedLock::isHeld(other->budzet, requests::RequestNumber::lockName(u"priloggla"_s)))
        << "the refused save gave the lock back";
}

TEST_F(RequestRecords, LineLimitsApplyToTheNewLineNumber)
{
    const struct {
        int kind;
        int existing;    // lines already there, numbered 1..existing
        bool lastTaken;  // whether line existing+1 is accepted
        QString refusal; // the message for the line after it, empty for none
    } cases[] = {
        {2, 98, true, u"Zahtev ne moze imati vise od 99 stavki.\r\nOperacija otkazana."_s},
        {4, 14, true, u"Zahtev ne moze imati vise od 15 stavki.\r\nOperacija otkazana."_s},
        {3, 119, true, QString()},
    };
    const qint64 commitment = addHeader(5, u"500001"_s);
    addLine(u"prilogstavke5"_s, commitment, 1, u"Iznos"_s, u"1000000"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const requests::RequestKind& kind = requests::Kind(c.kind);
        const qint64 header = addHeader(c.kind, u"10000"_s + QString::number(c.kind));
        for (int i = 1; i <= c.existing; ++i)
            addLine(kind.lineTable, header, i);
        openHeader(kind.headerDataset, header);
        db::Dataset& lines = ds(kind.lineDataset);
        // Confirms that the dataset has loaded the lines, since the next number is judged against
        // them.
        ASSERT_EQ(lines.recordCount(), c.existing);

        // Enters what a line of the kind needs before it can be posted. It runs after append,
        // because it writes to the line in insert state.
        const auto fill = [&] {
            if (c.kind == 2) {
                lines.field(u"BrojZahteva"_s).setValue(u"500001"_s);
                lines.field(u"PodRB"_s).setValue(u"01"_s);
                for (const QString& f : {u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s})
                    lines.field(f).setValue(u"00"_s);
                lines.field(u"Iznos"_s).setValue(1.0);
            }
            // The flag is not set back afterwards. Kind 3 is the last case in the table, so the
            // kinds before it run without it.
            if (c.kind == 3) // the budget checks are the business of their own tests
                (*w)->InternalUpdate = true;
        };
        lines.append();
        EXPECT_EQ(lines.field(u"RedniBroj"_s).asInteger(), c.existing + 1);
        fill();
        lines.post();
        EXPECT_EQ(value(u"select count(*) from Kor1God2024."_s + kind.lineTable + u" where RecFin="_s
                        + QString::number(header))
                      .toInt(),
                  c.existing + 1);

        // Created after the accepted line, so its prompts hold only what the next append raises.
        ui::ScriptedPrompter p;
        if (!c.refusal.isEmpty())
            p.expectMessage(ui::Button::Ok);
        if (c.refusal.isEmpty()) {
            lines.append();
            EXPECT_EQ(lines.field(u"RedniBroj"_s).asInteger(), c.existing + 2);
            fill();
            lines.post();
        } else {
            // The refusal comes at the append, before anything is typed, and the dataset returns
            // to browsing with no half-made line.
            EXPECT_THROW(lines.append(), db::Abort);
            EXPECT_EQ(lines.state(), db::Dataset::State::Browse);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.refusal);
        }
    }
}

TEST_F(RequestRecords, LineNumbersGoOnAfterADeleteAndTotalsFollowEveryChange)
{
    const qint64 header = addHeader(4, u"000007"_s);
    db::Dataset& h = openHeader(u"MyPrilogGla4"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke4"_s);
    // The amounts are 100.10, 200.20, 300.30, 400.40 and 500.50, together 1501.50. The fifth line
    // names a request number with a letter in it; it is still saved, but makes the whole request
    // invalid.
    for (int i = 1; i <= 5; ++i) {
        lines.append();
        lines.field(u"Iznos"_s).setValue(i * 100.10);
        lines.field(u"Razlog"_s).setValue(u"Dupla uplata"_s);
        lines.field(u"RokZaPlacanje"_s).setAsDate(QDate(2024, 3, 15));
        lines.field(u"BrojZahteva"_s).setValue(i == 5 ? u"12a"_s : u"000003"_s); // the fifth is invalid
        lines.post();
        EXPECT_EQ(lines.field(u"RedniBroj"_s).asInteger(), i);
    }
    // Compared as money in cents, since multiples of 100.10 are not exact in floating point.
    EXPECT_EQ(h.field(u"Iznos"_s).asMoney(), core::Money::fromCents(150150));
    EXPECT_EQ(h.field(u"Validate"_s).asInteger(), 0);
    EXPECT_EQ(value(u"select Iznos from Kor1God2024.priloggla4"_s).toDouble(), 1501.5);

    // The highest number left is 5, so the next line gets 6 even though 3 is free. Reusing 3 would
    // put a new line among older ones.
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 3));
    lines.remove();
    lines.append();
    EXPECT_EQ(lines.field(u"RedniBroj"_s).asInteger(), 6) << "deleting line 3 of 5 frees no number";
    lines.cancel();
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 5));
    lines.remove();
    EXPECT_EQ(h.field(u"Iznos"_s).asMoney(), core::Money::fromCents(70070));
    EXPECT_EQ(h.field(u"Validate"_s).asInteger(), 1) << "the invalid line went";
    lines.append();
    EXPECT_EQ(lines.field(u"RedniBroj"_s).asInteger(), 5) << "one more than the highest number left";
    lines.cancel();
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 4));
    lines.remove();
    lines.append();
    EXPECT_EQ(lines.field(u"RedniBroj"_s).asInteger(), 3);
    lines.cancel();

    // Removing the last lines must bring the total back to zero; a sum over no rows is null in
    // SQL, and the header may not take that over.
    for (int n : {1, 2}) {
        ASSERT_TRUE(lines.locate(u"RedniBroj"_s, n));
        lines.remove();
    }
    EXPECT_EQ(h.field(u"Iznos"_s).asMoney(), core::Money());
    EXPECT_EQ(value(u"select concat(Iznos, '/', Validate) from Kor1God2024.priloggla4"_s).toString(), u"0.000/1"_s);
}

TEST_F(RequestRecords, AHeaderBeingEditedTakesTheNewTotalIntoItsEdit)
{
    // The header edit below stays open while a line is saved, so two writers meet on one row: the
    // user's unsaved document number and the total that the line changes.
    const qint64 header = addHeader(4, u"000009"_s);
    db::Dataset& h = openHeader(u"MyPrilogGla4"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke4"_s);
    h.edit();
    h.field(u"BrojDok"_s).setValue(u"UG-7"_s);
    lines.append();
    lines.field(u"Iznos"_s).setValue(250.0);
    lines.post();
    EXPECT_EQ(h.state(), db::Dataset::State::Edit) << "the user's edit is left to the user";
    EXPECT_EQ(h.field(u"Iznos"_s).asMoney(), core::Money::fromCents(25000));
    // The total is already in the table while the document number is not. ifnull is needed because
    // concat returns null as soon as one part is null.
    EXPECT_EQ(value(u"select concat(Iznos, '/', ifnull(BrojDok, '-')) from Kor1God2024.priloggla4"_s).toString(),
              u"250.000/-"_s)
        << "the line and its request's total are saved together";
    // Saving the edit adds the document number and must not write back the total from before the
    // line.
    h.post();
    EXPECT_EQ(value(u"select concat(Iznos, '/', ifnull(BrojDok, '-')) from Kor1God2024.priloggla4"_s).toString(),
              u"250.000/UG-7"_s);
}

TEST_F(RequestRecords, DeletingARequestTakesItsLinesAndSplitRowsInOneUnit)
{
    const qint64 header = addHeader(1, u"000001"_s);
    const qint64 kept = addHeader(1, u"000002"_s);
    // Each request gets two lines and each line two split rows, one per side, which makes 2
    // requests, 4 lines and 8 split rows. The second request shows that the delete stays within
    // its own rows.
    for (qint64 g : {header, kept})
        for (int n = 1; n <= 2; ++n) {
            const qint64 line = addLine(u"prilogstavke1"_s, g, n);
            admin.exec(u"insert into Kor1God2024.prilogveza1 (RecGla, SifraKonta, Vrsta, Iznos, Broj) values ("_s
                       + QString::number(line) + u", '463111', 'EK', 10, 1), ("_s + QString::number(line)
                       + u", '791111', 'IF', 10, 1)"_s);
        }
    // Counts headers, lines and split rows in one string, so a delete that stopped halfway shows
    // at once.
    const auto rows = [&] {
        return value(u"select concat((select count(*) from Kor1God2024.priloggla1), '/', "
                     "(select count(*) from Kor1God2024.prilogstavke1), '/', "
                     "(select count(*) from Kor1God2024.prilogveza1))"_s)
            .toString();
    };
    ASSERT_EQ(rows(), u"2/4/8"_s);

    // While another session holds the request, the delete waits and gives
    // up; nothing of the request is gone then.
    db::Dataset& h = openHeader(u"MyPrilogGla1"_s, header);
    // A separate connection is needed because a session is not blocked by its own row locks. It
    // opens the firm's year directly, hence the table name without a schema below.
    db::Connection holder;
    holder.setParams(testutil::serverParams(podacitest::kFirmYear));
    holder.connect();
    // The row lock taken by "for update" lasts until the transaction ends, so it holds until the
    // rollback.
    holder.exec(u"start transaction"_s);
    holder.query(u"select * from priloggla1 where Record="_s + QString::number(header) + u" for update"_s);
    (*w)->budzet.exec(u"set session innodb_lock_wait_timeout=1"_s);
    EXPECT_THROW(h.remove(), db::LockConflict);
    holder.rollback();
    holder.disconnect();
    EXPECT_EQ(rows(), u"2/4/8"_s);

    // Reads the list again after the failed delete and returns to the request, so that the second
    // attempt removes the right one.
    h.refresh();
    ASSERT_TRUE(h.locate(u"Record"_s, header));
    h.remove();
    EXPECT_EQ(rows(), u"1/2/4"_s);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke1 where RecFin="_s + QString::number(kept)).toInt(),
              2);
    EXPECT_EQ(h.recordCount(), 1);
}

TEST_F(RequestRecords, LockedLinesAndLockedPaymentRequestsRefuseChanges)
{
    // Both the request and its line are locked, and each refusal has its own source: removing the
    // line is answered by the line's lock, appending by the request's.
    const qint64 header = addHeader(1, u"000001"_s);
    admin.exec(u"update Kor1God2024.priloggla1 set Zaklj=1"_s);
    addLine(u"prilogstavke1"_s, header, 1, u"Zaklj, Iznos"_s, u"1, 50"_s);
    openHeader(u"MyPrilogGla1"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke1"_s);
    ASSERT_EQ(lines.recordCount(), 1);

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    p.expectMessage(ui::Button::Ok);
    EXPECT_THROW(lines.remove(), db::Abort);
    EXPECT_THROW(lines.append(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].text, u"Ova stavka je zakljucana, nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.prompts[1].text,
              u"Nalog je zakljucan, nisu dozvoljene promene u stavkama.\r\nOperacija otkazana."_s);
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke1"_s).toInt(), 1);
}

TEST_F(RequestRecords, PaymentLinesWithoutACommitmentAreCheckedAndValidated)
{
    const qint64 header = addHeader(1, u"000001"_s);
    // Sets the amount up to which a payment needs no commitment. The options were already loaded,
    // so they are refreshed next to take the new limit over.
    admin.exec(u"update konfiguracija.opcije set GranicaObaveza=1000"_s);
    (*w)->MyOpcije->refresh();
    db::Dataset& h = openHeader(u"MyPrilogGla1"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke1"_s);
    // Leaves the line in insert state, so that the caller decides whether the post should succeed
    // or be refused.
    const auto line = [&](const QString& ek, const QString& izf, double amount, int urgent) {
        lines.append();
        lines.field(u"IK"_s).setValue(u"00001"_s);
        lines.field(u"FK"_s).setValue(u"760"_s);
        lines.field(u"EK"_s).setValue(ek);
        lines.field(u"PEK"_s).setValue(u"00"_s);
        lines.field(u"IzF"_s).setValue(izf);
        lines.field(u"PIF"_s).setValue(u"00"_s);
        lines.field(u"SP"_s).setValue(u"0001"_s);
        lines.field(u"hitno"_s).setValue(urgent);
        lines.field(u"Iznos"_s).setValue(amount);
    };

    // Source 13 is checked against no budget.
    const struct {
        QString ek;
        double amount;
        int urgent;
        int valid;
    } cases[] = {
        {u"463111"_s, 5000, 0, 1}, // payments may go without a commitment
        {u"425111"_s, 1000, 0, 1}, // within the limit that needs one
        {u"425111"_s, 5000, 1, 1}, // urgent
        {u"425111"_s, 1000.01, 0, 0},
        {u"999999"_s, 10, 0, 0},   // not in the chart
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ek.toStdString() + " " + std::to_string(c.amount));
        line(c.ek, u"13"_s, c.amount, c.urgent);
        // An invalid line is saved all the same and only marked, unlike the malformed code at the
        // end of the test, which stops the post.
        lines.post();
        EXPECT_EQ(lines.field(u"Validate"_s).asInteger(), c.valid);
        EXPECT_EQ(h.field(u"Validate"_s).asInteger(), c.valid) << "the request follows its newest line here";
        // Leaves the request without lines again; an invalid line kept here would hold the
        // request's mark at 0 in the cases after it.
        lines.remove();
    }

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    line(u"463111"_s, u"1x"_s, 10, 0);
    EXPECT_THROW(lines.post(), db::Abort);
    // The refused line stays open with its entries, so the user can correct it.
    EXPECT_EQ(lines.state(), db::Dataset::State::Insert);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s);
    lines.cancel();
}

// A program-budget commitment line names a program activity or a project,
// as its entry form asks: either makes the line valid, and a commitment whose
// line has an activity alone can be locked.
TEST_F(RequestRecords, ACommitmentLineWithAProgramActivityOrAProjectIsValid)
{
    // Adds the activity to the code list, since a line that names a code outside the list does not
    // count as valid.
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('PA', '0002', 'Aktivnost')"_s);
    const qint64 header = addHeader(5, u"000001"_s);
    db::Dataset& h = openHeader(u"MyPrilogGla5"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
    // One of the two codes is enough, neither is too few, and an activity has to exist: 9999 fails
    // although the field is filled.
    const struct {
        QString activity, project;
        int valid;
    } cases[] = {
        {u"0002"_s, {}, 1},
        {{}, u"0001"_s, 1},
        {{}, {}, 0},
        {u"9999"_s, {}, 0}, // an activity the list does not hold
    };
    // Source 13 has no appropriation: each post is warned and goes on.
    ui::ScriptedPrompter p;
    // One warning per post, in the order the posts happen; the answer for the lock comes last
    // because the lock runs after them.
    for (size_t i = 0; i < std::size(cases); ++i)
        p.expectMessage();
    p.expectMessage(ui::Button::Yes); // question 1016 of the lock
    for (const auto& c : cases) {
        SCOPED_TRACE(("activity '" + c.activity + "', project '" + c.project + "'").toStdString());
        lines.append();
        // The program first: choosing it clears the codes below it.
        lines.field(u"strProgram_Sifra"_s).setValue(u"0701"_s);
        for (const auto& [field, value] : {std::pair{u"IK"_s, u"00001"_s}, std::pair{u"FK"_s, u"760"_s},
                                           std::pair{u"EK"_s, u"463111"_s}, std::pair{u"PEK"_s, u"00"_s},
                                           std::pair{u"IzF"_s, u"13"_s}, std::pair{u"PIF"_s, u"00"_s},
                                           std::pair{u"DatumPlacanja"_s, u"15.03"_s}})
            lines.field(field).setValue(value);
        // An activity and a project exclude each other: only the one named is set.
        if (!c.activity.isEmpty())
            lines.field(u"PASifra"_s).setValue(c.activity);
        if (!c.project.isEmpty())
            lines.field(u"SP"_s).setValue(c.project);
        lines.field(u"Iznos"_s).setValue(100.0);
        lines.post();
        EXPECT_EQ(lines.field(u"Validate"_s).asInteger(), c.valid);
        // Only the first, valid line stays, so the lock below is tried on a request whose single
        // line has an activity and no project.
        if (&c != &cases[0])
            lines.remove();
    }
    ASSERT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke5"_s).toInt(), 1);
    // The return value alone would not show that the lock was stored, so the column is read back
    // as well.
    EXPECT_TRUE(requests::LockRequest(**w, 5, h, lines));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(value(u"select Zaklj from Kor1God2024.priloggla5"_s).toInt(), 1);
}

// The lines of payments without a commitment (1), of commitments (5) and of
// their changes (6) name a program activity or a project in the
// program-budget edition, as their entry forms ask; the standard edition
// asks a project.
TEST_F(RequestRecords, PaymentCommitmentAndChangeLinesTakeAProgramActivityOrAProject)
{
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('PA', '0002', 'Aktivnost')"_s);
    // The commitment line that the change lines name.
    addLine(u"prilogstavke5"_s, addHeader(5, u"000001"_s), 1);
    // A filled field is not enough on either side: 9999 is refused as an activity and as a
    // project.
    const struct {
        QString activity, project;
        bool valid;
    } codes[] = {
        {u"0002"_s, {}, true},
        {{}, u"0001"_s, true},
        {{}, {}, false},
        {u"9999"_s, {}, false}, // an activity the list does not hold
        {{}, u"9999"_s, false}, // a project the list does not hold
    };
    for (const int kind : {1, 5, 6}) {
        // Gives the numbers 000002, 000006 and 000007, which avoids 000001, already used by the
        // commitment in the table of kind 5.
        const qint64 header = addHeader(kind, u"00000"_s + QString::number(kind + 1));
        db::Dataset& h = openHeader(u"MyPrilogGla"_s + QString::number(kind), header);
        ASSERT_FALSE(h.isEmpty());
        db::Dataset& lines = ds(u"MyPrilogStavke"_s + QString::number(kind));
        for (const auto& c : codes) {
            SCOPED_TRACE(("kind " + QString::number(kind) + ", activity '" + c.activity + "', project '" + c.project
                          + "'")
                             .toStdString());
            lines.append();
            lines.field(u"strProgram_Sifra"_s).setValue(u"0701"_s);
            for (const auto& [field, value] : {std::pair{u"IK"_s, u"00001"_s}, std::pair{u"FK"_s, u"760"_s},
                                               std::pair{u"EK"_s, u"463111"_s}, std::pair{u"PEK"_s, u"00"_s},
                                               std::pair{u"IzF"_s, u"13"_s}, std::pair{u"PIF"_s, u"00"_s}})
                lines.field(field).setValue(value);
            if (kind != 1)
                lines.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
            // A change refers to an existing commitment line by request number and two-digit line
            // number, so it would be invalid for another reason without these.
            if (kind == 6) {
                lines.field(u"BrojZahteva"_s).setValue(u"000001"_s);
                lines.field(u"PodRB"_s).setValue(u"01"_s);
            }
            if (!c.activity.isEmpty())
                lines.field(u"PASifra"_s).setValue(c.activity);
            if (!c.project.isEmpty())
                lines.field(u"SP"_s).setValue(c.project);
            lines.field(u"Iznos"_s).setValue(100.0);
            // The check reads the line while it is still being entered. Cancelling it afterwards
            // means that nothing is posted and no budget warning has to be scripted.
            EXPECT_EQ(requests::IsLineValid(**w, kind, lines), c.valid);
            lines.cancel();
        }
    }
}

// An incomplete line says what keeps it so: the first rule it breaks, in the
// form's words, with the code list where a missing code is entered.
TEST_F(RequestRecords, AnIncompleteLineNamesItsFaultAndTheListToFill)
{
    // Each case spoils one field of a complete line. The form of a code is judged before the list:
    // "76" is reported for its length, while "999" has the right length and is reported as missing
    // from the list.
    const struct {
        QString field, value, fault; ///< empty fault: the line is complete
    } cases[] = {
        {{}, {}, {}},
        {u"FK"_s, u"999"_s, u"Funkcionalna klasifikacija \"999\" nije u šifarniku \"Popis funkcionalnih klasifikacija\"; unosi se u Šifarnici → Sifarnici → Popis funkcionalnih klasifikacija."_s},
        {u"FK"_s, u"76"_s, u"polje \"Funkcionalna klasifikacija\" mora imati 3 cifre (uneto je \"76\")."_s},
        {u"EK"_s, u"463999"_s, u"Ekonomska klasifikacija \"463999\" nije u šifarniku \"Popis ekonomskih klasifikacija\""_s},
        {u"IzF"_s, u"77"_s, u"Izvor finansiranja \"77\" nije u šifarniku \"Popis izvora finansiranja\""_s},
        {u"PIF"_s, u"7"_s, u"polje \"Podšifra izvora finansiranja\" mora imati 2 cifre"_s},
        {u"DatumPlacanja"_s, u"15.3.2026"_s, u"datum plaćanja \"15.3.2026\" nije u obliku dd.mm."_s},
    };
    const qint64 header = addHeader(5, u"000009"_s);
    db::Dataset& h = openHeader(u"MyPrilogGla5"_s, header);
    ASSERT_FALSE(h.isEmpty());
    db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE((c.field + u" = "_s + c.value).toStdString());
        lines.append();
        lines.field(u"strProgram_Sifra"_s).setValue(u"0701"_s);
        for (const auto& [field, value] : {std::pair{u"FK"_s, u"760"_s}, std::pair{u"EK"_s, u"463111"_s},
                                           std::pair{u"PEK"_s, u"00"_s}, std::pair{u"IzF"_s, u"13"_s},
                                           std::pair{u"PIF"_s, u"00"_s}, std::pair{u"SP"_s, u"0001"_s},
                                           std::pair{u"DatumPlacanja"_s, u"15.03"_s}})
            lines.field(field).setValue(value);
        // Runs after the valid values are in place, so the spoiled field is the only fault the
        // line can have.
        if (!c.field.isEmpty())
            lines.field(c.field).setValue(c.value);
        lines.field(u"Iznos"_s).setValue(100.0);
        // Compared by its beginning only, so most cases leave out the rest of the message, such as
        // the path to the list.
        const QString fault = requests::LineFault(**w, 5, lines);
        if (c.fault.isEmpty())
            EXPECT_EQ(fault, QString());
        else
            EXPECT_TRUE(fault.startsWith(c.fault)) << fault.toStdString();
        // Both functions must agree: a line is valid exactly when no fault is named.
        EXPECT_EQ(requests::IsLineValid(**w, 5, lines), c.fault.isEmpty());
        lines.cancel();
    }
}

TEST_F(RequestRecords, StateListsNameTheKindsOfRequestsStillOpen)
{
    // The locked request of kind 3 is missing from the first list but present in the second, so
    // locking does not take a request off that one. Kind 4 is open, yet it does not appear in the
    // second list.
    addHeader(1, u"000001"_s);
    addHeader(3, u"000003"_s);
    addHeader(4, u"000004"_s);
    admin.exec(u"update Kor1God2024.priloggla3 set Zaklj=1"_s);
    db::Dataset& open = ds(u"Nezakljucani"_s);
    db::Dataset& unassigned = ds(u"Nesravnjeni"_s);
    QStringList kinds;
    for (db::Dataset* list : {&open, &unassigned}) {
        list->open();
        QStringList codes;
        for (list->first(); !list->eof(); list->next())
            codes << list->field(u"BrojZahteva"_s).asString() + u' ' + list->field(u"KomNaz"_s).asString();
        // Sorted because the order of the rows is not part of what is checked.
        codes.sort();
        kinds << codes.join(u", "_s);
    }
    EXPECT_EQ(kinds, (QStringList{u"000001 BPO, 000004 OT"_s, u"000001 BPO, 000003 TS"_s}));
}

TEST_F(RequestRecords, SplitRowsAreNumberedPerLineAndSide)
{
    const qint64 header = addHeader(1, u"000001"_s);
    addLine(u"prilogstavke1"_s, header, 1, u"Iznos"_s, u"300"_s);
    openHeader(u"MyPrilogGla1"_s, header);
    ASSERT_EQ(ds(u"MyPrilogStavke1"_s).recordCount(), 1);
    db::Dataset& ek = ds(u"MyPrilogVezaEk1"_s);
    db::Dataset& source = ds(u"MyPrilogVezaIF1"_s);
    (*w)->RefreshIfChanged(ek, u"Vrsta='EK'"_s);
    (*w)->RefreshIfChanged(source, u"Vrsta='IF'"_s);
    QList<qint64> numbers;
    // Two rows go to the EK side and one to the IF side of the same line. The numbers 1, 2, 1 show
    // that the IF side starts its own count instead of continuing with 3.
    for (db::Dataset* d : {&ek, &ek, &source}) {
        d->append();
        EXPECT_EQ(d->field(u"Iznos"_s).asFloat(), 0.0);
        d->field(u"SifraKonta"_s).setValue(u"463111"_s);
        d->post();
        numbers << d->field(u"Broj"_s).asInteger();
    }
    EXPECT_EQ(numbers, (QList<qint64>{1, 2, 1}));
    // The rows were given only an account here, so the side stored with each comes from the
    // dataset it was appended to.
    EXPECT_EQ(value(u"select group_concat(Vrsta order by Record) from Kor1God2024.prilogveza1"_s).toString(),
              u"EK,EK,IF"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
