// Appropriation-change and quota-change requests through their datasets:
// the current amount of a new line, the result, the budget frame recomputed
// in the line's unit of work and restored by its deletion, the guards of the
// initial values afterwards, and the refusals.

#include "BudgetWorld.h"

#include "requests/data/ChangeRequests.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace budgettest;
using core::Money;

class ChangeRequests : public BudgetWorld {
protected:
    void SetUp() override
    {
        BudgetWorld::SetUp();
        if (HasFatalFailure())
            return;
        requests::InstallChangeRequests(**station, core::Edition::ProgramBudget);
        setRefuse(1);
        seedCodes();
    }

    /// The code lists that name the lines' codes: direct user 12345,
    /// classification 130, accounts 423 and 791, source 01 and project 0007.
    void seedCodes()
    {
        exec(u"insert into mydirkorisnici (Sifra, Naziv) select '12345', 'Ministarstvo' from dual where not exists "
             "(select 1 from mydirkorisnici where Sifra='12345')"_s);
        exec(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
             "('Funkcionalne klasifikacije', '130', 'Opšte usluge'), ('Izvori finansiranja', '01', 'Budžet'), "
             "('Sifre projekta', '0007', 'Projekat')"_s);
        exec(u"insert into konta (Konto, Naziv) values ('423', 'Usluge po ugovoru'), ('791', 'Prihodi iz budžeta')"_s);
    }

    db::Dataset& header(int kind) { return *(*station)->dataset(u"MyPrilogGla%1"_s.arg(kind)); }
    db::Dataset& lines(int kind) { return *(*station)->dataset(u"MyPrilogStavke%1"_s.arg(kind)); }

    /// A new request of `kind`, posted, with its lines open.
    void newRequest(int kind)
    {
        header(kind).open();
        header(kind).insert();
        header(kind).post();
        lines(kind).open();
    }

    /// A new line keyed to the budget line; the last key set fills Iznos.
    void newLine(int kind, const QString& ek, const QString& sourceOrMonth)
    {
        db::Dataset& l = lines(kind);
        l.insert();
        l.field(u"FK"_s).setValue(kLine.fk);
        l.field(u"strProgram_Sifra"_s).setValue(kLine.program);
        l.field(u"PASifra"_s).setValue(kLine.activity);
        l.field(u"DK"_s).setValue(u"12345"_s);
        if (kind == 7) {
            l.field(u"IzF"_s).setValue(sourceOrMonth);
        } else {
            l.field(u"IzF"_s).setValue(u"01"_s);
            l.field(u"Mesec"_s).setValue(sourceOrMonth);
        }
        l.field(u"EK"_s).setValue(ek);
    }

    /// Quotas 100, 100 and 300 for January to March, the appropriation of
    /// source 01 given, and a new quota-change line for March.
    void marchChange(double appropriationOf01)
    {
        quota(u"423"_s, {100, 100, 300});
        appropriation(u"423"_s, 1, appropriationOf01);
        newRequest(8);
        newLine(8, u"4230"_s, u"03"_s);
    }

    double apr(const QString& konto, const QString& column)
    {
        return value(u"select "_s + column + u" from Kor1God2024.aproprijacije where Konto="_s + db::sql::text(konto));
    }
};

TEST_F(ChangeRequests, NumbersAndFlagsOfANewRequest)
{
    header(7).open();
    header(7).insert();
    header(7).post();
    EXPECT_EQ(header(7).field(u"BrojZahteva"_s).asString(), u"000001"_s);
    EXPECT_EQ(header(7).field(u"strBrojZahtevaDispl"_s).asString(), u"000001-24"_s);
    EXPECT_EQ(header(7).field(u"Validate"_s).asInteger(), 1);
    EXPECT_EQ(header(7).field(u"PlacenNaziv"_s).asString(), u"Nije odobren"_s);
    EXPECT_EQ(header(7).field(u"Priprema"_s).asString(), u"Ana Anić"_s);
}

TEST_F(ChangeRequests, TwoWorkstationsSavingNewRequestsAtOnceGetTwoNumbers)
{
    podacitest::Workstation& other = login(2, u"bora"_s, u"Bora Borić"_s);
    requests::InstallChangeRequests(*other, core::Edition::ProgramBudget);
    for (int kind : {7, 8}) {
        SCOPED_TRACE(kind);
        db::Dataset& mine = header(kind);
        db::Dataset& theirs = *other->dataset(u"MyPrilogGla%1"_s.arg(kind));
        mine.open();
        theirs.open();
        mine.insert();
        theirs.insert();
        ASSERT_EQ(theirs.field(u"BrojZahteva"_s).asString(), mine.field(u"BrojZahteva"_s).asString())
            << "both read the same highest number";
        mine.post();
        theirs.post();
        EXPECT_EQ(theirs.field(u"BrojNaloga"_s).asInteger(), mine.field(u"BrojNaloga"_s).asInteger() + 1);
        EXPECT_EQ(value(u"select count(distinct BrojZahteva) from Kor1God2024.priloggla%1"_s.arg(kind)), 2.0);
    }
}

TEST_F(ChangeRequests, AppropriationChangeAppliesAtOnceAndItsDeletionRestores)
{
    appropriation(u"423"_s, 1, 1000);
    appropriation(u"791"_s, 1, 1000);
    newRequest(7);

    struct Case {
        QString konto;
        double rezultat;
    } cases[] = {{u"423"_s, 1200}, {u"791"_s, 800}}; // a revenue account counts the other way
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konto.toStdString());
        newLine(7, c.konto, u"01"_s);
        EXPECT_EQ(lines(7).field(u"Iznos"_s).asMoney(), Money::fromCents(100000));
        lines(7).field(u"plus"_s).setAsMoney(Money::fromCents(20000));
        EXPECT_EQ(lines(7).field(u"rez"_s).asMoney(), Money::fromAmount(c.rezultat));
        lines(7).post();
        EXPECT_EQ(lines(7).field(u"rezultat"_s).asMoney(), Money::fromAmount(c.rezultat));
        EXPECT_EQ(lines(7).field(u"Validate"_s).asInteger(), 1);
        EXPECT_DOUBLE_EQ(apr(c.konto, u"I1TA"_s), 1200); // initial + 200 either way
        EXPECT_EQ(requests::HeldBudgetLines(**station), 0);
    }
    EXPECT_EQ(header(7).field(u"Iznos"_s).asMoney(), Money::fromCents(200000));

    // Minus clears plus.
    lines(7).edit();
    lines(7).field(u"minus"_s).setAsMoney(Money::fromCents(5000));
    EXPECT_TRUE(lines(7).field(u"plus"_s).asMoney().isZero());
    lines(7).cancel();

    lines(7).first();
    lines(7).remove();
    EXPECT_DOUBLE_EQ(apr(u"423"_s, u"I1TA"_s), 1000);
    EXPECT_DOUBLE_EQ(apr(u"791"_s, u"I1TA"_s), 1200);
    EXPECT_EQ(header(7).field(u"Iznos"_s).asMoney(), Money::fromCents(100000));

    // Deleting the request deletes its last line in the same unit and restores its budget line.
    header(7).remove();
    EXPECT_DOUBLE_EQ(apr(u"791"_s, u"I1TA"_s), 1000);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke7"_s), 0);
}

// The standard edition keys the budget line by account and FK and counts a
// revenue account's change the other way round in the current appropriation.
TEST_F(ChangeRequests, StandardEditionCountsRevenueChangesReversed)
{
    requests::SetBudgetEdition(**station, core::Edition::Standard);
    appropriation(u"791"_s, 1, 1000, requests::BudgetCodes{u"130"_s, {}, {}, {}});
    newRequest(7);
    newLine(7, u"791"_s, u"01"_s); // the program codes on the line are not part of the key
    EXPECT_EQ(lines(7).field(u"Iznos"_s).asMoney(), Money::fromCents(100000));
    lines(7).field(u"plus"_s).setAsMoney(Money::fromCents(20000));
    lines(7).post();
    EXPECT_EQ(lines(7).field(u"rezultat"_s).asMoney(), Money::fromCents(80000));
    EXPECT_DOUBLE_EQ(apr(u"791"_s, u"I1TA"_s), 800);
    lines(7).remove();
    EXPECT_DOUBLE_EQ(apr(u"791"_s, u"I1TA"_s), 1000);
}

TEST_F(ChangeRequests, QuotaChangeRaisesTheMonthAndBlocksItsInitialValue)
{
    marchChange(5000);
    EXPECT_EQ(lines(8).field(u"Iznos"_s).asMoney(), Money::fromCents(30000));
    lines(8).field(u"plus"_s).setAsMoney(Money::fromCents(5000));
    lines(8).post();
    EXPECT_DOUBLE_EQ(value(u"select m3TK from Kor1God2024.kvote"_s), 350);

    expectQuotaMonthBlocked(3, 4, Money::fromCents(40000));

    lines(8).remove();
    EXPECT_DOUBLE_EQ(value(u"select m3TK from Kor1God2024.kvote"_s), 300);
}

TEST_F(ChangeRequests, QuotaAboveTheAppropriationIsRefusedAndNotStored)
{
    marchChange(500);
    lines(8).field(u"plus"_s).setAsMoney(Money::fromCents(1));
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(lines(8).post(), db::Abort);
    EXPECT_EQ(p.prompts.back().text,
              u"Iznos kvote za tekucu godinu (zakljucno sa mesecom 03) za funkc. klasifikaciju [130], Konto [423] je "
              "prekoracio dozvoljenu aproprijaciju.\r\nIznos Kvota [500,01].\r\nIznos Aproprijacije [500,00].\r\n"
              "Razlika [0,01]."_s);
    EXPECT_EQ(lines(8).state(), db::Dataset::State::Insert);
    lines(8).cancel();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke8"_s), 0);
    EXPECT_DOUBLE_EQ(value(u"select m3TK from Kor1God2024.kvote"_s), 300);
    EXPECT_EQ(requests::HeldBudgetLines(**station), 0);

    // A month that is not a number is refused before any check.
    newLine(8, u"4230"_s, u"x"_s);
    p.expectMessage();
    EXPECT_THROW(lines(8).post(), db::Abort);
    EXPECT_EQ(p.prompts.back().text,
              u"Polje [Izvor finansiranja] ili polje [Mesec] nije dobro formatirano.\r\nOperacija otkazana."_s);
    lines(8).cancel();
}

TEST_F(ChangeRequests, ALineWithACodeItsCodeListDoesNotHoldIsStoredAsInvalid)
{
    // The budget lines the quota changes draw on: a project or another
    // classification is another budget line.
    for (const requests::BudgetCodes& codes :
         {kLine, requests::BudgetCodes{kLine.fk, kLine.program, kLine.activity, u"0007"_s},
          requests::BudgetCodes{kLine.fk, kLine.program, kLine.activity, u"0008"_s},
          requests::BudgetCodes{u"999"_s, kLine.program, kLine.activity, kLine.project}}) {
        appropriation(u"423"_s, 1, 1000, codes);
        quota(u"423"_s, {100, 100, 300}, codes);
    }
    newRequest(7);
    newRequest(8);
    struct Case {
        int kind;
        const char16_t* field; ///< set to `value` after the line's keys; empty: none
        const char16_t* value;
        int valid;
    } cases[] = {
        {7, u"", u"", 1},          {7, u"DK", u"54321", 0}, {7, u"FK", u"999", 0},
        {7, u"SP", u"", 1}, // the program-budget edition asks no project of an appropriation change
        {8, u"SP", u"0007", 1},    {8, u"SP", u"0008", 0},  {8, u"FK", u"999", 0},
        {8, u"Mesec", u"3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QString::number(c.kind) + u' ' + QString::fromUtf16(c.field) + u'='
                             + QString::fromUtf16(c.value))
                         .toStdString());
        newLine(c.kind, c.kind == 7 ? u"423"_s : u"4230"_s, c.kind == 7 ? u"01"_s : u"03"_s);
        if (const QString field = QString::fromUtf16(c.field); !field.isEmpty())
            lines(c.kind).field(field).setValue(QString::fromUtf16(c.value));
        lines(c.kind).field(u"plus"_s).setAsMoney(Money::fromCents(100));
        try {
            lines(c.kind).post();
        } catch (const db::Abort&) {
            ADD_FAILURE() << "refused";
            lines(c.kind).cancel();
            continue;
        }
        EXPECT_EQ(lines(c.kind).field(u"Validate"_s).asInteger(), c.valid);
    }

    // An account or a source that is not in its list.
    for (const auto& [ek, source] : {std::pair{u"424"_s, u"01"_s}, {u"423"_s, u"02"_s}}) {
        SCOPED_TRACE((ek + u' ' + source).toStdString());
        appropriation(ek, 1, 1000);
        newLine(7, ek, source);
        lines(7).post();
        EXPECT_EQ(lines(7).field(u"Validate"_s).asInteger(), 0);
    }
}

// The standard edition asks a known project of an appropriation change too.
TEST_F(ChangeRequests, StandardEditionAsksAKnownProjectOfAnAppropriationChange)
{
    requests::SetBudgetEdition(**station, core::Edition::Standard);
    appropriation(u"423"_s, 1, 1000, requests::BudgetCodes{u"130"_s, {}, {}, {}});
    newRequest(7);
    for (const auto& [project, valid] : {std::pair{u""_s, 0}, {u"0008"_s, 0}, {u"0007"_s, 1}}) {
        SCOPED_TRACE(project.toStdString());
        newLine(7, u"423"_s, u"01"_s);
        lines(7).field(u"SP"_s).setValue(project);
        lines(7).post();
        EXPECT_EQ(lines(7).field(u"Validate"_s).asInteger(), valid);
    }
}

TEST_F(ChangeRequests, LineLimitAndLockedLines)
{
    newRequest(7);
    const QString rec = db::sql::integer(header(7).field(u"Record"_s).asInteger());
    for (int i = 1; i <= 99; ++i)
        exec(u"insert into prilogstavke7 (RecFin, RedniBroj) values ("_s + rec + u", %1)"_s.arg(i));
    lines(7).refresh();
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(lines(7).insert(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, u"Zahtev ne moze imati vise od 99 stavki.\r\nOperacija otkazana."_s);
    EXPECT_EQ(lines(7).state(), db::Dataset::State::Browse);

    exec(u"update prilogstavke7 set Zaklj=1 where RedniBroj=5"_s);
    ASSERT_TRUE(lines(7).locate(u"RedniBroj"_s, 5));
    p.expectMessage();
    EXPECT_THROW(lines(7).remove(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, u"Ova stavka je zakljucana, nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke7"_s), 99);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
