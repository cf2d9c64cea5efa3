// The journal datasets of both books: numbering, header totals kept with
// their lines, refused deletions and the lock of a closed year.

#include "LedgerWorld.h"

#include "ledger/Journals.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "schema/RowRefusals.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using ledgertest::LedgerWorld;

namespace {

const QString kClosed = QStringLiteral("Kreirani su nalozi za zatvaranje godine.\n\rOperacija otkazana.");

/// Saves a new journal through the dataset; its posting number.
qint64 newJournal(db::Dataset& headers, const QString& description = QStringLiteral("Nalog"))
{
    headers.insert();
    headers.field(QStringLiteral("Opis")).setValue(description);
    headers.post();
    return headers.field(QStringLiteral("BrojKnjizenja")).asInteger();
}

void newLine(db::Dataset& lines, const QString& account, double debit, double credit)
{
    lines.insert();
    lines.field(QStringLiteral("SifraKonta")).setValue(account);
    lines.field(QStringLiteral("Dug")).setValue(debit);
    lines.field(QStringLiteral("Potrazivanje")).setValue(credit);
    lines.post();
}

} // namespace

TEST_F(LedgerWorld, JournalsAreNumberedPerBookFromOne)
{
    db::Dataset& subsidiary = ds(QStringLiteral("MyFinDokum"));
    db::Dataset& general = ds(QStringLiteral("MyFinDokumGlavna"));
    subsidiary.open();
    general.open();

    EXPECT_EQ(newJournal(subsidiary), 1);
    EXPECT_EQ(subsidiary.field(QStringLiteral("Broj")).asInteger(), 1);
    EXPECT_EQ(newJournal(general), 1);
    EXPECT_EQ(general.field(QStringLiteral("Broj")).asInteger(), 1);

    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(newJournal(subsidiary), n);
    ASSERT_TRUE(subsidiary.locate(QStringLiteral("BrojKnjizenja"), 3));
    subsidiary.remove();
    subsidiary.insert();
    EXPECT_EQ(subsidiary.field(QStringLiteral("BrojKnjizenja")).asInteger(), 6);
    subsidiary.cancel();
    ASSERT_TRUE(subsidiary.locate(QStringLiteral("BrojKnjizenja"), 5));
    subsidiary.remove();
    EXPECT_EQ(newJournal(subsidiary), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finglava where VrstaKnjige='Pomocna'")), 4);
}

TEST_F(LedgerWorld, ChoosingADocumentCodeNumbersTheChangeWithinTheCode)
{
    addJournal(QStringLiteral("Glavna"), QStringLiteral("017X3"), 7);
    addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 3);
    db::Dataset& subsidiary = ds(QStringLiteral("MyFinDokum"));
    subsidiary.open();
    subsidiary.insert();
    EXPECT_EQ(subsidiary.field(QStringLiteral("Broj")).asInteger(), 4); // within the book
    subsidiary.field(QStringLiteral("SifraDokumenta")).setValue(QStringLiteral("017X3"));
    EXPECT_EQ(subsidiary.field(QStringLiteral("Broj")).asInteger(), 8); // within the code, both books
    subsidiary.field(QStringLiteral("SifraDokumenta")).setValue(QStringLiteral("999X3"));
    EXPECT_EQ(subsidiary.field(QStringLiteral("SifraDokumenta")).asString(), QString()); // unknown: cleared
    subsidiary.cancel();
}

TEST_F(LedgerWorld, NumbersTakenMeanwhileByAnotherWorkstationAreRenumberedWhenSaved)
{
    db::Dataset& subsidiary = ds(QStringLiteral("MyFinDokum"));
    subsidiary.open();
    subsidiary.insert();
    subsidiary.field(QStringLiteral("Opis")).setValue(QStringLiteral("Moj nalog"));
    ASSERT_EQ(subsidiary.field(QStringLiteral("BrojKnjizenja")).asInteger(), 1);
    // Another workstation saves number 1 while this one is filling its header.
    addJournal(QStringLiteral("Pomocna"), QString(), 1);
    subsidiary.post();
    EXPECT_EQ(subsidiary.field(QStringLiteral("BrojKnjizenja")).asInteger(), 2);
    EXPECT_EQ(count(QStringLiteral("select count(distinct BrojKnjizenja) from Kor1God2024.finglava")), 2);
}

TEST_F(LedgerWorld, HeaderTotalsFollowEveryLineAndAreCommittedWithIt)
{
    db::Dataset& headers = ds(QStringLiteral("MyFinDokumGlavna"));
    db::Dataset& lines = ds(QStringLiteral("myFinStavkeGlavna"));
    headers.open();
    newJournal(headers);
    lines.open();
    newLine(lines, QStringLiteral("423111"), 100, 0);
    newLine(lines, QStringLiteral("241111"), 0, 60);

    const QString stored = QStringLiteral("select concat(dug, '/', potrazuje) from Kor1God2024.finglava");
    EXPECT_EQ(admin.scalar(stored).toString(), QStringLiteral("100.000/60.000")); // seen by others: committed
    EXPECT_EQ(headers.field(QStringLiteral("dug")).asMoney(), core::Money::fromCents(10000));
    EXPECT_EQ(ledger::JournalDifference(headers), core::Money::fromCents(-4000));
    EXPECT_EQ(headers.field(QStringLiteral("razlika")).asMoney(), core::Money::fromCents(-4000));

    ASSERT_TRUE(lines.locate(QStringLiteral("SifraKonta"), QStringLiteral("423111")));
    lines.remove();
    EXPECT_EQ(admin.scalar(stored).toString(), QStringLiteral("0.000/60.000"));
    EXPECT_EQ(ledger::JournalDifference(headers), core::Money::fromCents(6000));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke")), 1);
}

TEST_F(LedgerWorld, ALineWaitsForAnotherWorkstationChangingItsJournalAndIsNotStoredAlone)
{
    const qint64 journal = addJournal(QStringLiteral("Glavna"), QStringLiteral("016X3"), 1);
    db::Dataset& headers = ds(QStringLiteral("MyFinDokumGlavna"));
    db::Dataset& lines = ds(QStringLiteral("myFinStavkeGlavna"));
    headers.open();
    lines.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), journal));

    // Another workstation is saving a line of the same journal.
    db::Connection other;
    other.setParams(testutil::serverParams(QStringLiteral("Kor1God2024")));
    other.connect();
    other.exec(QStringLiteral("start transaction"));
    other.query(QStringLiteral("select Record from finglava where Record=") + db::sql::integer(journal)
                + QStringLiteral(" for update"));
    (*w)->budzet.exec(QStringLiteral("set session innodb_lock_wait_timeout=1"));
    EXPECT_THROW(newLine(lines, QStringLiteral("423111"), 100, 0), db::LockConflict);
    lines.cancel();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke")), 0);

    other.rollback();
    newLine(lines, QStringLiteral("423111"), 100, 0);
    EXPECT_EQ(admin.scalar(QStringLiteral("select dug from Kor1God2024.finglava")).toDouble(), 100.0);
}

TEST_F(LedgerWorld, ASubsidiaryJournalWithLinesOfRequestsIsNotDeleted)
{
    const qint64 generated = addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 1);
    addLine(generated, QStringLiteral("Pomocna"), QStringLiteral("423111"), 50, 0, QStringLiteral("130"),
            QStringLiteral(", prilog"), QStringLiteral(", 1"));
    const qint64 manual = addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 2);
    addLine(manual, QStringLiteral("Pomocna"), QStringLiteral("241111"), 50, 0);

    db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
    headers.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), generated));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(headers.remove(), db::Abort);
        EXPECT_EQ(p.prompts.at(0).text, QStringLiteral("Ovaj nalog nije dozvoljeno brisati, zato u sebi ima stavke "
                                                       "generisane iz zahteva.\r\nOperacija otkazana."));
    }
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), manual));
    headers.remove();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finglava")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke")), 1); // its lines went with it
}

// A journal that a document's posted state depends on goes only with what
// made it: by what the posting wrote (a line of a request, the posting's
// mark on its header or on its lines, the number restitution items keep),
// whatever the document code; a journal whose items were reset, and one
// typed by hand, go.
TEST_F(LedgerWorld, AJournalThatADocumentDependsOnIsNotDeletedByHand)
{
    const QString requests = QStringLiteral("Ovaj nalog nije dozvoljeno brisati, zato u sebi ima stavke generisane iz "
                                            "zahteva.\r\nOperacija otkazana.");
    const QString posting = QStringLiteral("Ovaj nalog nije dozvoljeno brisati, zato što je nastao knjiženjem obračuna "
                                           "ili dokumenta: briše se poništavanjem tog knjiženja.\r\nOperacija otkazana.");
    const QString restitution = QStringLiteral("Ovaj nalog nije dozvoljeno brisati, zato što su njime proknjižene "
                                               "stavke restitucije: prvo resetujte status knjiženja tih stavki.\r\n"
                                               "Operacija otkazana.");
    struct Case {
        const char* what;
        const char* header; ///< a statement on the journal `%1` (its key) and its number `%2`
        QString refusal;    ///< empty: deleted
    };
    const Case cases[] = {
        {"a line of a request", "update Kor1God2024.finstavke set prilog=2 where RecGla=%1", requests},
        {"a calculation's posting", "update Kor1God2024.finglava set VrstaDod='devzarPl', RecFinDod=3 where Record=%1",
         posting},
        {"a posting that marks its lines", "update Kor1God2024.finstavke set VrstaDod='zarade', RecFinDod=5 "
                                           "where RecGla=%1", posting},
        {"posted restitution items", "insert into Kor1God2024.restitucijastavke (Ime, brojZahtevaBK, "
                                     "brojKnjizenjaBK) values ('Ana', '000001', '%2')", restitution},
        {"restitution items reset", "insert into Kor1God2024.restitucijastavke (Ime, brojZahtevaBK, "
                                    "brojKnjizenjaBK) values ('Ana', '000001', null)", {}},
        {"typed by hand", "", {}},
    };
    db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin.exec(QStringLiteral("delete from Kor1God2024.restitucijastavke"));
        const qint64 journal = addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), ++number);
        addLine(journal, QStringLiteral("Pomocna"), QStringLiteral("423111"), 50, 0);
        if (*c.header) {
            // The posting's marks, as it writes them.
            const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
            admin.exec(QString::fromLatin1(c.header).arg(journal).arg(number));
        }
        headers.close();
        headers.open();
        ASSERT_TRUE(headers.locate(QStringLiteral("Record"), journal));
        ui::ScriptedPrompter p;
        if (!c.refusal.isEmpty()) {
            p.expectMessage();
            EXPECT_THROW(headers.remove(), db::Abort);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.refusal);
        } else {
            headers.remove();
            EXPECT_EQ(p.problems(), "");
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finglava where Record=") + db::sql::integer(journal)),
                  c.refusal.isEmpty() ? 0 : 1);
    }
}

TEST_F(LedgerWorld, TheLinesOnlyViewKeepsGeneratedLinesAndTheTotalsOfItsJournal)
{
    const qint64 journal = addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 1);
    addLine(journal, QStringLiteral("Pomocna"), QStringLiteral("241111"), 0, 40, QStringLiteral("130"),
            QStringLiteral(", prilog"), QStringLiteral(", 2"));
    auto& headers = static_cast<db::QueryDataset&>(ds(QStringLiteral("QFinGla")));
    auto& lines = static_cast<db::QueryDataset&>(ds(QStringLiteral("QFinStavke")));
    headers.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), journal));
    lines.sql()[2] = QStringLiteral("recgla=") + db::sql::integer(journal);
    lines.open();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(lines.remove(), db::Abort);
        EXPECT_EQ(p.prompts.at(0).text, QStringLiteral("Ova stavka je generisana iz zahteva.\r\nOperacija otkazana"));
    }
    lines.insert();
    EXPECT_EQ(lines.field(QStringLiteral("RecGla")).asInteger(), journal);
    lines.field(QStringLiteral("SifraKonta")).setValue(QStringLiteral("241111"));
    lines.field(QStringLiteral("Dug")).setValue(25.0);
    lines.post();
    EXPECT_EQ(admin.scalar(QStringLiteral("select concat(dug,'/',potrazuje) from Kor1God2024.finglava")).toString(),
              QStringLiteral("25.000/40.000"));
    EXPECT_EQ(headers.field(QStringLiteral("Razlika")).asMoney(), core::Money::fromCents(1500));
}

TEST_F(LedgerWorld, AClosedSubsidiaryLedgerRefusesChangesBeforeAnythingIsWritten)
{
    const qint64 journal = addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 1);
    addLine(journal, QStringLiteral("Pomocna"), QStringLiteral("241111"), 10, 0);
    const qint64 general = addJournal(QStringLiteral("Glavna"), QStringLiteral("016X3"), 1);
    addJournal(QStringLiteral("Pomocna"), QStringLiteral("103X3"), 2);

    db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
    db::Dataset& lines = ds(QStringLiteral("MyFinStavke"));
    headers.open();
    lines.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), journal));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        p.expectMessage();
        p.expectMessage();
        EXPECT_THROW(headers.edit(), db::Abort);
        lines.insert(); // the line of a new row: its save is refused
        lines.field(QStringLiteral("SifraKonta")).setValue(QStringLiteral("241111"));
        lines.field(QStringLiteral("Dug")).setValue(5.0);
        EXPECT_THROW(lines.post(), db::Abort);
        lines.cancel();
        ASSERT_TRUE(lines.locate(QStringLiteral("SifraKonta"), QStringLiteral("241111")));
        EXPECT_THROW(lines.remove(), db::Abort);
        for (const ui::Prompt& prompt : p.prompts)
            EXPECT_EQ(prompt.text, kClosed);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke")), 1);
    EXPECT_EQ(admin.scalar(QStringLiteral("select dug from Kor1God2024.finglava where record=") + db::sql::integer(journal))
                  .toDouble(),
              0.0); // untouched

    // The general ledger is not locked.
    db::Dataset& glavna = ds(QStringLiteral("MyFinDokumGlavna"));
    glavna.open();
    ASSERT_TRUE(glavna.locate(QStringLiteral("Record"), general));
    glavna.edit();
    glavna.field(QStringLiteral("Opis")).setValue(QStringLiteral("Ispravljen"));
    glavna.post();
}

// The budget check of a subsidiary line holds its budget line until the line
// is committed; a saved, refused or failed line gives it back, so another
// workstation checking the same line does not wait on a lock nobody needs.
TEST_F(LedgerWorld, ACheckedLineGivesItsBudgetLineBackWhetherSavedRefusedOrFailed)
{
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                              "('423111', 'Usluge prevodjenja', 'analiticki')"));
    admin.exec(QStringLiteral("insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK) values "
                              "('423', '130', '', '', '', 100, 100)"));
    admin.exec(QStringLiteral("update konfiguracija.opcije set AprKvZabrana=1"));
    const qint64 journal = addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 1);
    db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
    db::Dataset& lines = ds(QStringLiteral("MyFinStavke"));
    headers.open();
    ds(QStringLiteral("MyKonta")).open();
    lines.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), journal));

    db::Connection other;
    other.setParams(testutil::serverParams(QStringLiteral("Kor1God2024")));
    other.connect();
    const requests::BudgetCodes codes{QStringLiteral("130"), {}, {}, {}};
    const QString lock = db::NamedLock::serverName(
        (*w)->budzet, requests::BudgetLineLockName(**w, QStringLiteral("423"), codes));
    auto lineIsFree = [&] {
        const QString take = QStringLiteral("select get_lock(") + db::sql::text(lock) + QStringLiteral(", 0)");
        const bool free = other.scalar(take).toInt() == 1;
        other.scalar(QStringLiteral("select release_lock(") + db::sql::text(lock) + u')');
        return requests::HeldBudgetLines(**w) == 0 && free;
    };
    auto fill = [&lines](double debit) {
        lines.insert();
        lines.field(QStringLiteral("SifraKonta")).setValue(QStringLiteral("423111"));
        lines.field(QStringLiteral("FK")).setValue(QStringLiteral("130"));
        lines.field(QStringLiteral("IzF")).setValue(QStringLiteral("01"));
        lines.field(QStringLiteral("Dug")).setValue(debit);
    };

    fill(60); // fits the quota of 100,00
    lines.post();
    EXPECT_TRUE(lineIsFree()) << "after the commit";

    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        fill(60); // 120,00 of 100,00: refused
        EXPECT_THROW(lines.post(), db::Abort);
        EXPECT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(lineIsFree()) << "after the refusal";
        lines.cancel();
    }

    // Another workstation is saving a line of the same journal: this line
    // passes its check, then fails waiting for the journal.
    other.exec(QStringLiteral("start transaction"));
    other.query(QStringLiteral("select Record from finglava where Record=") + db::sql::integer(journal)
                + QStringLiteral(" for update"));
    (*w)->budzet.exec(QStringLiteral("set session innodb_lock_wait_timeout=1"));
    fill(10);
    EXPECT_THROW(lines.post(), db::LockConflict);
    other.rollback();
    EXPECT_TRUE(lineIsFree()) << "after the failed save";
    lines.cancel();
    EXPECT_TRUE(lineIsFree()) << "after the cancel";
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kor1God2024.finstavke")), 1);
}

TEST_F(LedgerWorld, ANewSubsidiaryLineTakesTheUsersDefaultsAndOnlyAnAnalyticAccount)
{
    admin.exec(QStringLiteral("insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7, f8, "
                              "f9) values (1, 'Stavke PK', '12345', '130', '423', '00', '01', '00', '0003', 'Zakup', "
                              "'P7')"));
    admin.exec(QStringLiteral("insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                              "('423111', 'Usluge prevodjenja', 'analiticki'), ('4231', 'Usluge', 'sinteticki')"));
    admin.exec(QStringLiteral("insert into Kor1God2024.mydirkorisnici (Sifra, Naziv) values ('01234', 'Grad')"));
    admin.exec(QStringLiteral("insert into Kor1God2024.myindirkorisnici (Sifra, Naziv, RecGla) select '12345', "
                              "'Dom zdravlja Zvezdara', Record from Kor1God2024.mydirkorisnici"));
    addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 1);
    ds(QStringLiteral("MyFinDokum")).open();
    db::Dataset& lines = ds(QStringLiteral("MyFinStavke"));
    lines.open();
    lines.insert();
    auto value = [&lines](const char* name) { return lines.field(QString::fromLatin1(name)).asString(); };
    EXPECT_EQ(QStringList({value("SifraIndir"), value("FK"), value("EK"), value("PEK"), value("IzF"), value("PIF"),
                           value("Opis"), value("SifProj"), value("sifraDir"), value("VrstaKnjige")}),
              (QStringList{QStringLiteral("12345"), QStringLiteral("130"), QStringLiteral("423"), QStringLiteral("00"),
                           QStringLiteral("01"), QStringLiteral("00"), QStringLiteral("Zakup"), QStringLiteral("P7"),
                           QStringLiteral("01234"), QStringLiteral("Pomocna")}));
    // The program-budget edition leaves the project to the classification chain.
    EXPECT_EQ(value("SP"), edition() == core::Edition::Standard ? QStringLiteral("0003") : QString());

    lines.field(QStringLiteral("SifraKonta")).setValue(QStringLiteral("4231"));
    EXPECT_EQ(value("SifraKonta"), QString());
    lines.field(QStringLiteral("SifraKonta")).setValue(QStringLiteral("423999"));
    EXPECT_EQ(value("SifraKonta"), QString());
    ds(QStringLiteral("MyKonta")).open();
    lines.field(QStringLiteral("SifraKonta")).setValue(QStringLiteral("423111"));
    EXPECT_EQ(value("SifraKonta"), QStringLiteral("423111"));
    EXPECT_EQ(value("KomNaz"), QStringLiteral("423111 Usluge prevodjenja"));
    EXPECT_EQ(value("KontoAnalitika"), QStringLiteral("423111 P7"));
    EXPECT_EQ(value("NazivIK2"), QStringLiteral("Dom zdravlja Zvezdara")); // 12345 under the firm's 01234
    lines.cancel();
}

namespace {

class StandardLedgerWorld : public LedgerWorld {
protected:
    core::Edition edition() const override { return core::Edition::Standard; }
};

} // namespace

TEST_F(StandardLedgerWorld, NoNewSubsidiaryJournalOnceTheYearIsClosed)
{
    addJournal(QStringLiteral("Pomocna"), QStringLiteral("103X3"), 1);
    db::Dataset& headers = ds(QStringLiteral("MyFinDokum"));
    headers.open();
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(headers.insert(), db::Abort);
        EXPECT_EQ(p.prompts.at(0).text, kClosed);
    }
    db::Dataset& general = ds(QStringLiteral("MyFinDokumGlavna"));
    general.open();
    EXPECT_EQ(newJournal(general), 1);
}

TEST_F(StandardLedgerWorld, ANewSubsidiaryLineTakesItsProjectFromTheDefaults)
{
    admin.exec(QStringLiteral("insert into konfiguracija.defaultvalues (recgla, vrsta, f7, f8) values "
                              "(1, 'Stavke PK', '0003', 'Zakup')"));
    addJournal(QStringLiteral("Pomocna"), QStringLiteral("016X3"), 1);
    ds(QStringLiteral("MyFinDokum")).open();
    db::Dataset& lines = ds(QStringLiteral("MyFinStavke"));
    lines.open();
    lines.insert();
    EXPECT_EQ(lines.field(QStringLiteral("SP")).asString(), QStringLiteral("0003"));
    EXPECT_EQ(lines.field(QStringLiteral("Opis")).asString(), QStringLiteral("Zakup"));
    lines.cancel();
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
