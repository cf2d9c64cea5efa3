// Payroll calculations: a new one from its template, the totals its lines
// give, the posting into the subsidiary ledger and its undo, and what a
// posted calculation refuses.

#include "codelists/CodeLists.h"
#include "ledger/Journals.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ZaradeDM.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using payroll::PayrollKind;

// Finds a payroll kind by its key with a linear search. It returns a reference into the list, not
// a copy, and the tests hold it while they run. An unknown key throws, so a misspelt kind stops
// the test at once.
const PayrollKind& kindOf(const QString& kind)
{
    for (const PayrollKind& k : payroll::PayrollKinds())
        if (k.kind == kind)
            return k;
    throw std::logic_error("no kind");
}

// Fixture with two templates, one workstation and helpers that take a calculation through its
// whole life: created from a template, opened, filled with amounts, then posted. Amounts are typed
// through the workstation's datasets, while results are read through `admin` straight from the
// tables. The helpers depend on order: open() must stand on a calculation before type() can reach
// its lines.
class PayrollPosting : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The templates of salaries and maternity leave: class-4 lines and class-2 lines.
        admin.exec(u"insert into Kor1God2024.zaradegla (Record, Broj, vrsta) values (50, 0, 'zarade'), "
                   "(51, 0, 'porodiljsko')"_s);
        // The amounts are 0, so a new calculation starts with zero totals until a test types into
        // it. The `vrsta` of a line, not only its account, tells what it stands for: BRUTOZARADA
        // and NETOZARADA sit on different sides of the equality that posting demands.
        admin.exec(u"insert into Kor1God2024.zaradestavke (EK, Opis, Iznos, RecGla, vrsta) values "
                   "('411111', 'Plate', 0, 50, 'BRUTOZARADA'), ('412111', 'Doprinosi', 0, 50, 'DOPRINOSIBRUTO'), "
                   "('231111', 'Neto', 0, 50, 'NETOZARADA'), ('231211', 'Porez', 0, 50, 'POREZ'), "
                   "('414111', 'Porodiljsko', 0, 51, 'NETO'), ('236111', 'Neto naknada', 0, 51, 'NETONAKNADA')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        payroll::CreatePayrollDatasets(**w);
    }

    db::Dataset& header(const PayrollKind& k) { return *payroll::HeaderDataset(**w, k); }
    db::Dataset& lines(const PayrollKind& k) { return *payroll::LinesDataset(**w, k); }

    /// Opens the kind's datasets as the form does and stands on `record`.
    void open(const PayrollKind& k, qint64 record)
    {
        // The first call opens the header filtered to this kind, then its lines. Later calls only
        // reread the header, because NewCalculation may have added rows since it was opened. The
        // locate at the end then chooses the calculation, and the lines dataset shows the lines of
        // that one.
        if (header(k).active()) {
            (*w)->RefreshKeepPosition(header(k));
        } else {
            (*w)->RefreshIfChanged(header(k), k.filter());
            (*w)->RefreshIfChanged(lines(k));
        }
        ASSERT_TRUE(header(k).locate(u"Record"_s, record));
    }

    /// Types `amount` into the line of account `ek` of the current calculation.
    void type(const PayrollKind& k, const QString& ek, double amount)
    {
        db::Dataset& l = lines(k);
        // A failed ASSERT here leaves only this helper, not the test that called it; the edit and
        // post below are then skipped.
        ASSERT_TRUE(l.locate(u"EK"_s, ek)) << ek.toStdString();
        l.edit();
        l.field(u"Iznos"_s).setValue(amount);
        // The post is what carries the amount into the header's totals; before it the change is
        // only in the edited row.
        l.post();
    }

    /// A salary calculation with class 4: 100 + 50, class 2: 90 + 60.
    qint64 salaries()
    {
        const PayrollKind& k = kindOf(u"zarade"_s);
        // The value returned is the row key `Record`, which open() and PostCalculation take, not
        // the visible number `Broj`.
        const qint64 record = payroll::NewCalculation(**w, k, QDate(2024, 3, 5));
        open(k, record);
        type(k, u"411111"_s, 100);
        type(k, u"412111"_s, 50);
        type(k, u"231111"_s, 90);
        // Both classes now total 150, which makes the calculation postable: 100 + 50 against 90 +
        // 60.
        type(k, u"231211"_s, 60);
        return record;
    }

    // The choices a posting needs, filled so that none of them causes a refusal. Without
    // `existing` the posting makes a new journal; with it, it adds to the journal of that
    // BrojKnjizenja.
    payroll::PayrollPostingChoice choice(std::optional<qint64> existing = std::nullopt)
    {
        payroll::PayrollPostingChoice c;
        c.date = QDate(2024, 3, 10);
        c.code = u"016X3"_s;
        c.existing = existing;
        c.directUser = u"01234"_s;
        c.indirectUser = u"12345"_s;
        c.source = u"01"_s;
        c.subSource = u"00"_s;
        c.subAccount = u"00"_s;
        // The first three codes come back in the journal lines as FK, strProgram_Sifra and
        // PASifra; the second and third also form the calculation's strSifraPlacanja, "2001 0001".
        // The fourth is left empty.
        c.codes = {u"130"_s, u"2001"_s, u"0001"_s, QString()};
        return c;
    }

    // The first value of the result as text. NULL would come out as an empty string, and one NULL
    // makes a whole SQL concat NULL, so nullable columns are wrapped in ifnull in the queries.
    QString row(const QString& sql) { return admin.scalar(sql).toString(); }

    /// The lines of journal `number` of the subsidiary book, "account D debit C credit".
    QStringList journal(qint64 number)
    {
        // The lines come in the order of their keys, so tests can compare the list as a sequence.
        // The inner join gives an empty list both for a journal without lines and for one that
        // does not exist.
        QStringList out;
        for (const auto& r : admin
                                 .query(u"select s.SifraKonta, s.Dug, s.Potrazivanje from Kor1God2024.finglava g "
                                        "join Kor1God2024.finstavke s on s.RecGla=g.Record where g.BrojKnjizenja="_s
                                        + db::sql::integer(number) + u" and g.VrstaKnjige='Pomocna' order by s.Record"_s)
                                 .rows)
            out << r[0].toString() + u" D "_s + core::Money::fromAmount(r[1].toDouble()).text() + u" C "_s
                    + core::Money::fromAmount(r[2].toDouble()).text();
        return out;
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(PayrollPosting, ANewCalculationCopiesItsTemplateAndTheLinesSumIntoTheTotals)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    const qint64 first = payroll::NewCalculation(**w, k, QDate(2024, 3, 5));
    const qint64 second = payroll::NewCalculation(**w, k, QDate(2024, 4, 5));
    // The template keeps number 0 and the two calculations made from it get 1 and 2.
    EXPECT_EQ(row(u"select group_concat(Broj order by Record) from Kor1God2024.zaradegla where vrsta='zarade'"_s),
              u"0,1,2"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradestavke where RecGla="_s + db::sql::integer(second)), 4);
    // No copied line may be left without a header.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradestavke where RecGla is null"_s), 0);
    // The first maternity calculation is number 1 of its own kind.
    payroll::NewCalculation(**w, kindOf(u"porodiljsko"_s), QDate(2024, 3, 5));
    EXPECT_EQ(row(u"select Broj from Kor1God2024.zaradegla where vrsta='porodiljsko' and Broj<>0"_s), u"1"_s);

    // Stands on the older of the two calculations; the four lines counted next are its own, not
    // those of the second one or of the template.
    open(k, first);
    EXPECT_EQ(lines(k).recordCount(), 4);
    type(k, u"411111"_s, 100.10);
    type(k, u"412111"_s, 49.90);
    type(k, u"231111"_s, 90);
    // Each typed amount is in the header's totals at once, exact in cents.
    EXPECT_EQ(header(k).field(u"UkupnaBrutoZarada"_s).asMoney().text(), u"150,00"_s);
    // Only the 411111 line counts here, while the total above adds 49,90 from 412111. The class-2
    // total below is kept apart at 90,00.
    EXPECT_EQ(header(k).field(u"BrutoZarada"_s).asMoney().text(), u"100,10"_s);
    EXPECT_EQ(header(k).field(u"UkupnaBrutoZarada2"_s).asMoney().text(), u"90,00"_s);
    // The same totals must be in the table, not just in the open dataset. No template line feeds
    // ObavezeISindikat, so it stays NULL rather than 0.
    EXPECT_EQ(row(u"select concat(UkupnaBrutoZarada, '/', UkupnaBrutoZarada2, '/', ifnull(ObavezeISindikat, 'NULL')) "
                  "from "
                  "Kor1God2024.zaradegla where Record="_s
                  + db::sql::integer(first)),
              u"150.000/90.000/NULL"_s);
}

TEST_F(PayrollPosting, PostingWritesTheJournalItsTotalsAndTheMarkInOneUnit)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    const qint64 record = salaries();
    const qint64 number = payroll::PostCalculation(**w, k, record, choice());
    EXPECT_EQ(number, 1);
    // The first four lines are the calculation's own: class 4 as debit, class 2 as credit. The
    // class-2 accounts are then debited with the same amounts, and 791111 is credited with the
    // total of 150. Debits are 100 + 50 + 90 + 60 = 300 and credits 90 + 60 + 150 = 300, so the
    // journal balances.
    EXPECT_EQ(journal(1), (QStringList{u"411111 D 100,00 C 0,00"_s, u"412111 D 50,00 C 0,00"_s,
                                       u"231111 D 0,00 C 90,00"_s, u"231211 D 0,00 C 60,00"_s,
                                       u"231111 D 90,00 C 0,00"_s, u"231211 D 60,00 C 0,00"_s,
                                       u"791111 D 0,00 C 150,00"_s}));
    EXPECT_EQ(row(u"select concat(Broj, '/', SifraDokumenta, '/', dug, '/', potrazuje, '/', Opis) from "
                  "Kor1God2024.finglava where BrojKnjizenja=1"_s),
              u"1/016X3/300.000/300.000/Knjiženje obračuna zarada"_s);
    // FinBroj holds the number of the journal and is the mark that a calculation is posted. The
    // payment date is the one from the choice, 10 March, not the calculation's own 5 March.
    EXPECT_EQ(row(u"select concat(FinBroj, '/', DatumPlacanja, '/', strSifraPlacanja) from Kor1God2024.zaradegla "
                  "where Record="_s
                  + db::sql::integer(record)),
              u"1/2024-03-10/2001 0001"_s);
    // All seven lines carry the kind and number of their calculation, which tie them to it, and
    // the codes of the choice. konto4 is 411111 on each of them, whatever the line's own account.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where VrstaDod='zarade' and RecFinDod=1 and "
                    "konto4='411111' and sifraDir='01234' and SifraIndir='12345' and FK='130' and "
                    "strProgram_Sifra='2001' and PASifra='0001'"_s),
              7);

    // Posted: a second posting, edits and deletion are refused; nothing changes.
    ui::ScriptedPrompter p;
    // PostingRefusal only returns the text; PostCalculation throws the same text, so the two are
    // checked against each other.
    EXPECT_EQ(payroll::PostingRefusal(**w, k, record), u"Obračun je već proknjižen.\r\nOperacija otkazana."_s);
    try {
        payroll::PostCalculation(**w, k, record, choice());
        ADD_FAILURE() << "posted twice";
    } catch (const payroll::PayrollRefused& refused) {
        EXPECT_EQ(refused.text, u"Obračun je već proknjižen.\r\nOperacija otkazana."_s);
    }
    (*w)->RefreshKeepPosition(header(k));
    // The header was reread because the dataset was opened before the posting set the mark. Each
    // refused action shows one message, so each needs its own expectation.
    p.expectMessage();
    EXPECT_ANY_THROW(header(k).remove());
    p.expectMessage();
    lines(k).first();
    // The refusal comes already at edit(), before a value can be typed.
    EXPECT_ANY_THROW(lines(k).edit());
    EXPECT_EQ(p.prompts.back().text, u"Ovaj obracun zarada je proknjizen u pomocnu knjigu, tako da je nedozvoljeno "
                                     "editovanje.\r\nOperacija otkazana."_s);
    // The refused attempts must neither add to the seven posted lines nor take any of the
    // calculation's four.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 7);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradestavke where RecGla="_s + db::sql::integer(record)), 4);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(PayrollPosting, RefusalsBeforeAnythingIsWritten)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    const PayrollKind& maternity = kindOf(u"porodiljsko"_s);
    const qint64 empty = payroll::NewCalculation(**w, k, QDate(2024, 3, 5));
    const qint64 unequal = payroll::NewCalculation(**w, k, QDate(2024, 3, 5));
    // Moves off the calculation left at zero, so that the amounts go into this one only.
    open(k, unequal);
    type(k, u"411111"_s, 100);
    // One cent short of the 100 in class 4: the two totals must match exactly.
    type(k, u"231111"_s, 99.99);
    const qint64 emptyMaternity = payroll::NewCalculation(**w, maternity, QDate(2024, 3, 5));
    struct Case {
        const PayrollKind* kind;
        qint64 record;
        QString refusal;
    };
    // A calculation with nothing typed has equal totals, 0 and 0, so the equality check alone
    // would let it through; the zero total has a refusal of its own. Maternity leave has its own
    // wording for it.
    const Case cases[] = {
        {&k, empty, u"Ukupna bruto zarada ne moze da iznosi [0.00].\r\nOperacija otkazana"_s},
        {&k, unequal,
         u"Ukupna bruto zarada (klasa 4) mora biti jednaka ukupnoj bruto zaradi (klasa 2).\r\nOperacija otkazana"_s},
        {&maternity, emptyMaternity, u"Ukupan bruto porodiljski ne moze da iznosi [0.00].\r\nOperacija otkazana"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(payroll::PostingRefusal(**w, *c.kind, c.record), c.refusal);
        // A try block instead of EXPECT_THROW, since the text matters too. ADD_FAILURE is reached
        // only if nothing was thrown.
        try {
            payroll::PostCalculation(**w, *c.kind, c.record, choice());
            ADD_FAILURE() << "posted: " << c.refusal.toStdString();
        } catch (const payroll::PayrollRefused& refused) {
            EXPECT_EQ(refused.text, c.refusal);
        }
    }
    // An existing journal that is gone is refused too, and a new one without a document code.
    const qint64 fine = salaries();
    // The calculation itself is postable, so the refusal can come only from the choice: there is
    // no journal 42.
    EXPECT_THROW(payroll::PostCalculation(**w, k, fine, choice(42)), payroll::PayrollRefused);
    payroll::PayrollPostingChoice noCode = choice();
    noCode.code.clear();
    try {
        payroll::PostCalculation(**w, k, fine, noCode);
        ADD_FAILURE() << "posted without a document code";
    } catch (const payroll::PayrollRefused& refused) {
        EXPECT_EQ(refused.text, u"Nije pravilno popunjeno polje <Promena>.\r\nOperacija otkazana."_s);
    }
    // After five refused postings there is neither a journal nor a mark, so a refusal leaves
    // nothing half done.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradegla where FinBroj is not null"_s), 0);
}

TEST_F(PayrollPosting, IntoAnExistingJournalAndBackOut)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    // A named object, so it lives until the end of the test and covers both inserts below; a
    // temporary would be gone at the end of its statement.
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
    admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, "
               "dug, potrazuje) values ('Pomocna', 7, 7, '016X3', '2024-03-10', 'Nalog', 5, 5)"_s);
    // The key must be read before the next insert on this connection replaces it.
    const qint64 journalKey = static_cast<qint64>(admin.lastInsertId());
    admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, VrstaDod, "
               "RecFinDod) values ("_s
               + db::sql::integer(journalKey) + u", 'Pomocna', '241111', 5, 5, 'porodiljsko', '1')"_s);
    const qint64 record = salaries();
    EXPECT_EQ(payroll::PostCalculation(**w, k, record, choice(7)), 7);
    // The line already there plus the seven of the posting.
    EXPECT_EQ(journal(7).size(), 8);
    // The totals are added to, not replaced: 5 + 300 = 305 on each side. The undo below takes the
    // 300 off again.
    EXPECT_EQ(row(u"select concat(dug, '/', potrazuje) from Kor1God2024.finglava where BrojKnjizenja=7"_s),
              u"305.000/305.000"_s);
    EXPECT_EQ(row(u"select FinBroj from Kor1God2024.zaradegla where Record="_s + db::sql::integer(record)), u"7"_s);

    // The undo takes only this calculation's lines; the journal keeps the
    // maternity line of the same number.
    payroll::UnpostCalculation(**w, k, record);
    EXPECT_EQ(journal(7), QStringList{u"241111 D 5,00 C 5,00"_s});
    EXPECT_EQ(row(u"select concat(dug, '/', potrazuje) from Kor1God2024.finglava where BrojKnjizenja=7"_s),
              u"5.000/5.000"_s);
    // With the mark cleared the calculation is open again, so a second undo is refused and a new
    // posting is accepted.
    EXPECT_EQ(row(u"select ifnull(FinBroj, 'NULL') from Kor1God2024.zaradegla where Record="_s
                  + db::sql::integer(record)),
              u"NULL"_s);
    EXPECT_THROW(payroll::UnpostCalculation(**w, k, record), payroll::PayrollRefused);

    // Posted into a new journal and undone, the journal goes too.
    const qint64 number = payroll::PostCalculation(**w, k, record, choice());
    // The new journal continues after the highest number in the book, 7, although the calculation
    // is still number 1.
    EXPECT_EQ(number, 8);
    payroll::UnpostCalculation(**w, k, record);
    // This journal held only the posting's lines, so it goes with them; journal 7 stayed because
    // it had a line of its own.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava where BrojKnjizenja=8"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 1);
}

// A calculation posted into a journal typed by hand: the journal's lines
// view refuses each line the posting wrote, as the journal list refuses
// the journal, so the calculation stays posted with all of its lines; the
// line typed by hand goes as before, and the undo takes the rest.
TEST_F(PayrollPosting, TheLinesAPostingWroteGoOnlyWithItsUndo)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    codelists::CreateCodeListDatasets(**w, core::Edition::ProgramBudget);
    ledger::CreateLedgerDatasets(**w, core::Edition::ProgramBudget);
    db::Dataset& journals = *(*w)->dataset(u"MyFinDokum"_s);
    journals.open();
    journals.insert();
    journals.field(u"Opis"_s).setValue(u"Nalog"_s);
    journals.post();
    // Two identifiers of one journal: `key` ties lines to it and selects them in the view,
    // `number` is what the posting and journal() take.
    const qint64 key = journals.field(u"Record"_s).asInteger();
    const qint64 number = journals.field(u"BrojKnjizenja"_s).asInteger();
    // The cast is unchecked; it is needed to reach sql() and relies on these two datasets being
    // QueryDatasets.
    auto& headers = static_cast<db::QueryDataset&>(*(*w)->dataset(u"QFinGla"_s));
    auto& lines = static_cast<db::QueryDataset&>(*(*w)->dataset(u"QFinStavke"_s));
    headers.open();
    ASSERT_TRUE(headers.locate(u"Record"_s, key));
    // Replaces the third line of the query, counted from 0, so that the view shows this journal
    // only. It has to be set before the view is opened.
    lines.sql()[2] = u"recgla="_s + db::sql::integer(key);
    lines.open();
    lines.insert();
    lines.field(u"SifraKonta"_s).setValue(u"241111"_s);
    lines.field(u"Dug"_s).setValue(5.0);
    lines.field(u"Potrazivanje"_s).setValue(5.0);
    lines.post();

    const qint64 record = salaries();
    ASSERT_EQ(payroll::PostCalculation(**w, k, record, choice(number)), number);
    const QString posting = u"Ovaj nalog nije dozvoljeno brisati, zato što je nastao knjiženjem obračuna ili "
                            "dokumenta: briše se poništavanjem tog knjiženja.\r\nOperacija otkazana."_s;
    // The typed line comes last, so the posted ones are tried while the journal is still complete.
    // 231211 occurs twice in the journal, and locate() takes one of the two.
    const struct {
        const char* account;
        bool typed;
    } cases[] = {{"411111", false}, {"231211", false}, {"791111", false}, {"241111", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // Reopened for each case: the posting wrote its lines while this view was open, and a
        // refused removal should not affect the next case.
        lines.close();
        lines.open();
        ASSERT_TRUE(lines.locate(u"SifraKonta"_s, QString::fromLatin1(c.account)));
        // A new prompter for each case, so the count of exactly one message below concerns this
        // removal alone.
        ui::ScriptedPrompter p;
        if (c.typed) {
            lines.remove();
        } else {
            p.expectMessage();
            EXPECT_THROW(lines.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, posting);
        }
        EXPECT_EQ(p.problems(), "");
    }
    // All seven posted lines are still there, and only 241111 is gone.
    EXPECT_EQ(journal(number), (QStringList{u"411111 D 100,00 C 0,00"_s, u"412111 D 50,00 C 0,00"_s,
                                            u"231111 D 0,00 C 90,00"_s, u"231211 D 0,00 C 60,00"_s,
                                            u"231111 D 90,00 C 0,00"_s, u"231211 D 60,00 C 0,00"_s,
                                            u"791111 D 0,00 C 150,00"_s}));
    // With the posting the totals were 5 + 300 = 305; removing the typed line took its 5 off both
    // sides, and the calculation keeps its mark.
    EXPECT_EQ(row(u"select concat(g.dug, '/', g.potrazuje, '/', z.FinBroj) from Kor1God2024.finglava g, "
                  "Kor1God2024.zaradegla z where g.Record="_s
                  + db::sql::integer(key) + u" and z.Record="_s + db::sql::integer(record)),
              u"300.000/300.000/"_s + QString::number(number));
    payroll::UnpostCalculation(**w, k, record);
    EXPECT_EQ(journal(number), QStringList());
}

TEST_F(PayrollPosting, TwoWorkstationsPostTheCalculationOnce)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    const qint64 record = salaries();
    // The second workstation is logged in before the first one posts, so it has to see the mark
    // set by the other session.
    podacitest::Workstation& other = login(2, u"bora"_s, u"Bora Boric"_s);
    EXPECT_EQ(payroll::PostCalculation(**w, k, record, choice()), 1);
    EXPECT_THROW(payroll::PostCalculation(*other, k, record, choice()), payroll::PayrollRefused);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);
    // Seven lines make one posting; a second would have left fourteen.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 7);
}

TEST_F(PayrollPosting, AnOpenCalculationIsDeletedWithItsLines)
{
    const PayrollKind& k = kindOf(u"zarade"_s);
    const qint64 record = salaries();
    // salaries() left the header dataset standing on the new calculation, so this removes that
    // one.
    header(k).remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradegla where Record="_s + db::sql::integer(record)), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradestavke where RecGla="_s + db::sql::integer(record)), 0);
    // Four lines of the salary template and two of the maternity one.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradestavke"_s), 6) << "the templates stay";
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
