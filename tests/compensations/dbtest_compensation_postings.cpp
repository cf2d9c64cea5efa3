// The compensation advances' postings into the subsidiary ledger and their
// undo: the commuting calculation, the payment of its requests and of an
// advance item's requests, each balanced, written whole in one unit with its
// flag, into a new journal or one chosen, and taken back without touching
// the lines of other documents in a shared journal.

#include "compensations/CompensationPostings.h"
#include "contracts/ContractCalculationData.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/at_once.h"
#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using compensations::JournalChoice;
using compensations::JournalChooser;
using compensations::JournalQuestion;

// The day the choosers answer with. It differs from the requests' DatumIsplate (2024-04-12) and
// the advance items' payment date (2024-04-08), so an expected date shows which source the posting
// took it from.
const QDate kDay(2024, 4, 10);

// The tests take the edition as their parameter and run once for each. They reach the database
// through the base's year helpers, post through the workstation `w`, and find the last question
// put to the chooser in `asked`.
class CompensationPostings : public podacitest::PodaciWorld,
                             public ::testing::WithParamInterface<core::Edition> {
protected:
    // The base has to be set up first, because the insert needs its year database. A fatal failure
    // in the base only returns from the base's own SetUp, hence the explicit check before going
    // on.
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // One table holds employees, municipalities and compensation categories, told apart by
        // Status. Z3 has no municipality and Z9 is not permanently employed, which the refusal
        // cases rely on. The categories' Konto1 values come back as the cost accounts of the
        // advance postings.
        y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, Naziv, SifraOpstine, Konto1) values "
          "('stalno zaposlen', 'Z1', 1, 'Ana', 'Anic', '', '70092', ''), "
          "('stalno zaposlen', 'Z2', 2, 'Bora', 'Boric', '', '70092', ''), "
          "('stalno zaposlen', 'Z3', 3, 'Ceca', 'Cecic', '', '', ''), "
          "('autor', 'Z9', 4, 'Deki', 'Dekic', '', '70092', ''), "
          "('Opstine', '70092', 5, '', '', 'Zvezdara', '', ''), "
          "('NaknadeKategorije', '02NK', 6, '', '', 'Dnevnica', '', '422111'), "
          "('NaknadeKategorije', '03NK', 7, '', '', 'Smestaj', '', '422121'), "
          "('NaknadeKategorije', '04NK', 8, '', '', 'Prevoz', '', '422131')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
    }

    bool standard() const { return GetParam() == core::Edition::Standard; }

    void y(const QString& sql) { inYear(sql); }
    // Rows are joined with newlines, so a query should build one string per row. concat_ws drops a
    // NULL argument together with its separator, which would shift the fields unnoticed. Nullable
    // columns are therefore wrapped in coalesce with '-', which also keeps NULL distinct from ''.
    QString text(const QString& sql)
    {
        const podacitest::Rows r = yearRows(sql);
        return r.texts.join(u'\n');
    }

    /// A commuting header number 7 of April.
    qint64 commutingHeader()
    {
        // BrojObracuna 7, not the Record, is what the postings carry as RecFinDod and what the
        // requests refer to. Two calls give two headers with the same number, so a test that needs
        // both has to renumber them.
        y(u"insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec, IK) values "
          "(7, 'prevoz', '2024-04-05', 4, '12345')"_s);
        // Reading max(Record) gives the new row only because nothing else inserts between the two
        // statements. Queries through `count` name the year's database, while those through `text`
        // and `y` leave it out.
        return count(u"select max(Record) from Kor1God2024.naknadegla"_s);
    }

    /// A commuting line of header `h`.
    void commutingLine(qint64 h, const QString& employee, double net, double tax, double previousTax = 0,
                       const QString& program = u"0101"_s)
    {
        // QString::number writes a double with six significant digits by default, so 100.5 goes in
        // exactly but 1234567 would become 1.23457e+06. Test amounts have to stay within six
        // digits.
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, Brojugovora, Neto, "
          "PorezDohodak, PrethodniIznosPD, strProgram_Sifra, FK, strPASifra, SP, IzF, PIF, PEK) values ("_s
          + QString::number(h) + u", '"_s + employee + u"', 'prevoz', 1, '1', "_s + QString::number(net) + u", "_s
          + QString::number(tax) + u", "_s + QString::number(previousTax) + u", '"_s + program
          + u"', '912', '0001', '', '01', '00', '1')"_s);
    }

    /// A request of (`kind`, number 7 or `number`) in table priloggla`suffix`
    /// with lines of `amounts`, prepared by user `preparer`.
    /// A generated request of `payee`; a payment request pays `component`
    /// ("neto", "porez"), as the generator writes it.
    void request(const QString& suffix, const QString& brojZahteva, const QString& payee,
                 const std::vector<double>& amounts, const QString& kind = u"prevoz"_s, qint64 number = 7,
                 int preparer = 1, const QString& component = u"neto"_s)
    {
        // Suffix 5 is the table of commitments. Its header gets no Komponenta, so that column and
        // its value are left out together. The header's Iznos stays 0 and the amounts stand on the
        // lines alone.
        const bool payment = suffix != u"5"_s;
        y(u"insert into priloggla"_s + suffix
          + u" (BrojZahteva, SifraKorisnika, DatumIsplate, SifraKomitenta, vrstaDod, RecFinDod, SifraPriprema, "
            "Iznos"_s
          + (payment ? u", Komponenta"_s : QString()) + u") values ('"_s + brojZahteva + u"', '70001', '2024-04-12', '"_s
          + payee + u"', '"_s + kind + u"', "_s + QString::number(number) + u", "_s + QString::number(preparer)
          + u", 0"_s + (payment ? u", '"_s + component + u'\'' : QString()) + u")"_s);
        int n = 0;
        for (double amount : amounts) {
            ++n;
            y(u"insert into prilogstavke"_s + suffix
              + u" (RecFin, RedniBroj, IK, FK, EK, PEK, IzF, PIF, SP, Iznos, strProgram_Sifra, PASifra"_s
              + (suffix.isEmpty() ? u", BrojZahteva, PodRB"_s : QString()) + u") select max(Record), "_s
              + QString::number(n) + u", '12345', '912', '422911', '1', '01', '00', '', "_s
              + QString::number(amount) + u", '0101', '0001'"_s
              + (suffix.isEmpty() ? u", '500001', '0"_s + QString::number(n) + u'\'' : QString())
              + u" from priloggla"_s + suffix);
        }
    }

    /// A business trip of Ana's, calculation `number`, with an advance of
    /// 500 and its request; its Record.
    qint64 tripItem(qint64 number)
    {
        // RecFin=1 says that the item's requests have been generated, without which its payment is
        // refused. BrojZahteva 000201 matches the request added at the end, and KontoPlac is the
        // account the payment credits last.
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
          "Brojugovora, DatumIsplate, KontoPlac, BrojZahteva, RecFin) values (1, 'Z1', 'put', 1, "_s
          + QString::number(number) + u", 'N1', '2024-04-10', '121112', '000201', 1)"_s);
        const qint64 item = count(u"select max(Record) from Kor1God2024.naknadestavke"_s);
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, KolicinaAkont, Akont) values ("_s
          + QString::number(item) + u", '02NK', 1, 500)"_s);
        // The request carries the calculation number and the kind 'put', the pair that ties it to
        // the item. Its amount of 500 equals the single cost row, 1 × 500.
        request(u"1"_s, u"000201"_s, u"Z1SZ"_s, {500}, u"put"_s, number);
        return item;
    }

    /// A chooser that answers `choice` and keeps the question.
    JournalChooser answer(std::optional<JournalChoice> choice)
    {
        // The lambda holds `this`, so it must not outlive the fixture. `asked` changes only when
        // the chooser is really called; after a refusal that comes earlier it still holds the
        // previous question. The write is not synchronised, so this chooser is for one thread
        // only.
        return [this, choice](const JournalQuestion& q) {
            asked = q;
            return choice;
        };
    }

    /// A subsidiary journal of `code` dated kDay with one line of another
    /// document; its Record.
    qint64 sharedJournal(const QString& code)
    {
        // The mark is a named local, so it lasts until the function returns and covers both
        // inserts. A caller that changes posted rows afterwards has to set its own.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
        // The journal is deliberately out of balance, 100 debit against 0 credit. After a balanced
        // posting of 1100 it must read 1200 and 1100, so a header overwritten with the new
        // document's totals alone would show.
        y(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, dug, potrazuje) "
          "values ('Pomocna', 40, 3, '"_s
          + code + u"', '2024-04-10', 'Drugi', 100, 0)"_s);
        const qint64 key = count(u"select max(Record) from Kor1God2024.finglava"_s);
        y(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, VrstaKnjige, VrstaDod, RecFinDod) values ("_s
          + QString::number(key) + u", '121111', 100, 0, 'Pomocna', 'drugi', 7)"_s);
        return key;
    }

    /// Debits and credits of every subsidiary journal and of their lines,
    /// which agree when the totals were summed again.
    void expectTotalsAgree()
    {
        // The coalesce makes a journal without lines count as 0, so one whose header still carries
        // an amount is caught. Lines whose journal is missing are not seen here, which is why
        // tests of an undo also look at finstavke directly.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava g where round(g.dug, 2)<>"
                        "round((select coalesce(sum(Dug), 0) from Kor1God2024.finstavke where RecGla=g.Record), 2) "
                        "or round(g.potrazuje, 2)<>round((select coalesce(sum(Potrazivanje), 0) from "
                        "Kor1God2024.finstavke where RecGla=g.Record), 2)"_s),
                  0);
    }

    // Points at the workstation that `login` returned by reference, so the fixture does not own
    // it. It is set at the end of SetUp and is null before that.
    podacitest::Workstation* w = nullptr;
    // The question last given to a chooser made by `answer`, kept so that a test can check what
    // the posting asked for.
    JournalQuestion asked;
};

// Posts one calculation in both editions, compares the header and the exact lines, then checks
// that its flag blocks a second posting.
TEST_P(CompensationPostings, ACommutingCalculationPostsOneBalancedJournalWithItsFlag)
{
    const qint64 h = commutingHeader();
    // The nets add up to 2800 + 2300 + 100.5 = 5200.5. The tax is 200 + 250 less the 50 already
    // accounted for in PrethodniIznosPD, so 400. The gross, and with it each side of the journal,
    // is 5600.5.
    commutingLine(h, u"Z1"_s, 2800, 200);
    commutingLine(h, u"Z2"_s, 2300, 250, 50);
    commutingLine(h, u"Z2"_s, 100.5, 0, 0, u"0202"_s); // another program
    // The option is set on for the standard edition and off for the other, and `asked.sourceField`
    // is expected to follow. The next test turns it off for both.
    y(u"update konfiguracija.opcije set knjObrSifre="_s + (standard() ? u"1"_s : u"0"_s));
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::PostCommutingCalculation(**w, h, GetParam(),
                                                        answer(JournalChoice{kDay, std::nullopt, u"01"_s})));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(asked.mode, u"prevozObr"_s);
    EXPECT_TRUE(asked.calculation);
    EXPECT_EQ(asked.sourceField, standard());
    // The header's link is VrstaDod 'prevozObr' with RecFinDod 7, the calculation's number. The
    // payment of the same calculation uses plain 'prevoz' with the same 7, so only the kind keeps
    // the two postings apart when one is undone.
    EXPECT_EQ(text(u"select concat_ws('|', BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis, VrstaDod, RecFinDod, "
                   "dug, potrazuje) from finglava"_s),
              u"1|1|036X3|2024-04-10|Knjiženje obračuna troskova naknade za javni prevoz|prevozObr|7|5600.500|"
              "5600.500"_s);
    const QString base = u"Troskovi naknade za javni prevoz [obračun br 7 ]"_s;
    // The program-budget edition splits by classification, the standard
    // one posts the calculation whole with the chooser's source.
    const QString lines = text(u"select concat_ws('|', SifraKonta, Dug, Potrazivanje, SifProj, Opis, IzF, "
                               "coalesce(strProgram_Sifra, '-'), coalesce(PASifra, '-'), sifraDir) from finstavke "
                               "order by Record"_s);
    if (standard()) {
        // No program and no activity: both '' (the one form of "none").
        EXPECT_EQ(lines, u"131211|5600.500|0.000|01NK|"_s + base + u" Bruto | Javni prevoz|01|||\n"
                         u"232111|0.000|2800.000|Z1|"_s + base + u" Neto | Ana Anic|01|||\n"
                         u"232111|0.000|2400.500|Z2|"_s + base + u" Neto | Bora Boric|01|||\n"
                         u"232211|0.000|400.000||"_s + base + u" Porez na dohodak | Zvezdara|01|||"_s);
    } else {
        // Program 0101 takes 2800 + 2300 + 400 = 5500 of gross and 0202 only the untaxed 100.5. Z2
        // therefore has one net line per program. The lines run gross, net, tax, and Record order
        // makes that sequence part of what is checked.
        EXPECT_EQ(lines, u"131211|5500.000|0.000|01NK|"_s + base + u" Bruto | Javni prevoz|01|0101|0001|\n"
                         u"131211|100.500|0.000|01NK|"_s + base + u" Bruto | Javni prevoz|01|0202|0001|\n"
                         u"232111|0.000|2800.000|Z1|"_s + base + u" Neto | Ana Anic|01|0101|0001|\n"
                         u"232111|0.000|2300.000|Z2|"_s + base + u" Neto | Bora Boric|01|0101|0001|\n"
                         u"232111|0.000|100.500|Z2|"_s + base + u" Neto | Bora Boric|01|0202|0001|\n"
                         u"232211|0.000|400.000||"_s + base + u" Porez na dohodak | Zvezdara|01|0101|0001|"_s);
    }
    // RecFin3 is the flag of the posted calculation; the payment keeps its own in RecFin2. The
    // refusal below depends on this one.
    EXPECT_EQ(text(u"select RecFin3 from naknadegla"_s), u"1"_s);

    // Once posted, a second posting is refused before the chooser.
    p.expectMessage();
    EXPECT_FALSE(compensations::PostCommutingCalculation(**w, h, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(p.prompts.back().text, u"Obracun izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);
}

// The chooser answers with source 05 although the question offered no such field, and the answer
// must not reach the lines in either edition. The program-budget edition keeps the '01' of the
// calculation's own lines.
TEST_P(CompensationPostings, TheStandardEditionsSourceIsEmptyWithoutTheOption)
{
    const qint64 h = commutingHeader();
    commutingLine(h, u"Z1"_s, 1000, 100);
    y(u"update konfiguracija.opcije set knjObrSifre=0"_s);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::PostCommutingCalculation(**w, h, GetParam(),
                                                        answer(JournalChoice{kDay, std::nullopt, u"05"_s})));
    EXPECT_FALSE(asked.sourceField);
    // Net 1000 and tax 100 give three lines: gross, net and tax. group_concat skips NULLs, so the
    // two bare commas also prove that the empty sources are stored as '' and not as NULL.
    EXPECT_EQ(text(u"select group_concat(IzF order by Record separator ',') from finstavke"_s),
              standard() ? u",,"_s : u"01,01,01"_s);
}

// First runs through refusals that must leave no trace, then posts into another document's journal
// and takes that posting back.
TEST_P(CompensationPostings, ACommutingCalculationIsRefusedWholeOrWrittenIntoTheChosenJournal)
{
    const qint64 h = commutingHeader();
    commutingLine(h, u"Z1"_s, 1000, 100);
    // `cancel` makes the chooser give no answer, and `goneJournal` makes it name a journal that
    // does not exist. An empty message means that the refusal is silent.
    struct Case {
        const char* name;
        QString employee;
        bool cancel, goneJournal;
        QString message;
    };
    const std::vector<Case> cases = {
        {"cancelled", u"Z2"_s, true, false, {}},
        {"not permanently employed", u"Z9"_s, false, false,
         u"Zaposleni sa šifrom [Z9] nije stalno zaposlen, pa naknada ne može da se proknjiži.\r\nOperacija "
         "otkazana."_s},
        {"taxed without a municipality", u"Z3"_s, false, false,
         u"Zaposleni [Z3 Ceca Cecic] nema opštinu stanovanja, pa porez ne može da se proknjiži.\r\nOperacija "
         "otkazana."_s},
        {"the chosen journal is gone", u"Z2"_s, false, true,
         u"Izabrani nalog za knjiženje više ne postoji.\r\nOperacija otkazana."_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Z1's valid line stays in each case and the case's employee is added beside it. A posting
        // that wrote the good line before finding the bad one would leave rows behind for the
        // counts below to find.
        y(u"delete from naknadestavke where SifraZaposlenog<>'Z1'"_s);
        commutingLine(h, k.employee, 500, 50);
        ui::ScriptedPrompter p;
        if (!k.message.isEmpty())
            p.expectMessage();
        std::optional<JournalChoice> choice;
        // When cancelled, `choice` stays empty. Record 999 belongs to no journal, because the
        // journal table is still empty at this point. That refusal can only come after the chooser
        // has answered, so it covers a journal lost between choosing and writing.
        if (!k.cancel)
            choice = JournalChoice{kDay, k.goneJournal ? std::optional<qint64>(999) : std::nullopt};
        EXPECT_FALSE(compensations::PostCommutingCalculation(**w, h, GetParam(), answer(choice)));
        EXPECT_EQ(p.problems(), "");
        if (!k.message.isEmpty()) {
            EXPECT_EQ(p.prompts.back().text, k.message);
        }
        // Header, lines and flag are checked separately, since any one of them left behind would
        // mean that the unit was not rolled back whole. It also leaves the next case an unposted
        // calculation to start from.
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 0);
        EXPECT_EQ(text(u"select RecFin3 from naknadegla"_s), u"0"_s);
    }

    // Into an existing journal of the day: its header stays, its totals
    // count every line; undone, its own line stays.
    y(u"delete from naknadestavke where SifraZaposlenog<>'Z1'"_s);
    // With only Z1 left, the posting is 1000 net plus 100 tax, 1100 on each side. The journal has
    // the calculation's own document code, 036X3, and already carries 100 of debit, so the result
    // is 1200 against 1100.
    const qint64 shared = sharedJournal(u"036X3"_s);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(compensations::PostCommutingCalculation(**w, h, GetParam(), answer(JournalChoice{kDay, shared})));
    EXPECT_EQ(text(u"select concat_ws('|', Record, BrojKnjizenja, Opis, dug, potrazuje) from finglava"_s),
              QString::number(shared) + u"|40|Drugi|1200.000|1100.000"_s);
    expectTotalsAgree();

    // The undo asks for confirmation first and the script answers Yes. The answer has to be queued
    // before the call.
    p.expectMessage(ui::Button::Yes);
    ASSERT_TRUE(compensations::UnpostCommutingCalculation(**w, h));
    EXPECT_EQ(text(u"select concat_ws('|', Record, dug, potrazuje) from finglava"_s),
              QString::number(shared) + u"|100.000|0.000"_s);
    EXPECT_EQ(text(u"select group_concat(VrstaDod) from finstavke"_s), u"drugi"_s);
    EXPECT_EQ(text(u"select RecFin3 from naknadegla"_s), u"0"_s);
    // The confirmation comes before the check that anything is posted, so a refused undo shows two
    // messages: the question, then the refusal.
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(compensations::UnpostCommutingCalculation(**w, h));
    EXPECT_EQ(p.prompts.back().text, u"Obračun ove naknade nije proknjizen.\r\nOperacija otkazana"_s);
    EXPECT_EQ(p.problems(), "");
}

// Pays one calculation through a plain net request, a tax request, a request against a commitment
// and the commitment itself, then undoes it and posts it again with another counter account.
TEST_P(CompensationPostings, ACommutingPaymentPostsEveryRequestIntoOneJournalAndSetsItsFlagLast)
{
    const qint64 h = commutingHeader();
    commutingLine(h, u"Z1"_s, 1000, 100);
    commutingLine(h, u"Z2"_s, 50, 0);
    // The payment works from generated requests, and RecFin=1 marks the calculation as having
    // them. The update needs no condition because there is only one header.
    y(u"update naknadegla set RecFin=1"_s);
    request(u"1"_s, u"000101"_s, u"Z1"_s, {600, 400});
    // The tax, to a recipient whose code an employee has too.
    request(u"1"_s, u"000102"_s, u"Z2"_s, {100}, u"prevoz"_s, 7, 1, u"porez"_s);
    // The empty suffix chooses the table of requests made against a commitment. Its line refers to
    // 500001, which the next call adds as a commitment without lines of its own.
    request(QString(), u"000103"_s, u"Z2"_s, {50});
    request(u"5"_s, u"500001"_s, u"Z2"_s, {});
    // A model 97 given to a net by the clerk decides nothing.
    y(u"update priloggla set Modul=97 where BrojZahteva='000103'"_s);
    ui::ScriptedPrompter p;
    // Request lines of 600, 400, 100 and 50 come to 1150. Each is debited twice and credited
    // twice, so the header's totals are 2 × 1150 = 2300.
    ASSERT_TRUE(compensations::PostCommutingPayment(**w, h, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(asked.mode, u"prevoz"_s);
    // DatumValute is the requests' payment date, 2024-04-12, not the day chosen for the journal.
    // BrZahteva holds one number only, 000101, although three requests with lines are posted
    // together.
    EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, Opis, DatumValute, BrZahteva, VrstaDod, RecFinDod, dug, "
                   "potrazuje) from finglava"_s),
              u"039X3|Zahtevi generisani na osnovu naknade troškova za javni prevoz|2024-04-12|000101|prevoz|7|"
              "2300.000|2300.000"_s);
    // Four lines per request line; a request generated as an employee's net
    // pays that employee's net, whatever model it carries.
    const QString pa = standard() ? QString() : u"0001"_s; // no activity is ''
    // Each amount makes two balanced pairs: the request's cost account against 131211, then the
    // liability to the employee against the counter account 791111. BrZahteva and PodRB are filled
    // only for the request made against a commitment and are NULL, shown as '-', for the plain
    // one.
    EXPECT_EQ(text(u"select concat_ws('|', SifraKonta, Dug, Potrazivanje, SifProj, st, prilogBr, konto4, "
                   "coalesce(BrZahteva, '-'), coalesce(PodRB, '-'), sifraDir, coalesce(PASifra, '-')) from finstavke "
                   "where prilogBr in ('000101', '000103') order by Record"_s),
              u"422911|600.000|0.000||1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"131211|0.000|600.000|01NK|1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"232111|600.000|0.000|Z1|1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"791111|0.000|600.000||1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"422911|400.000|0.000||1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"131211|0.000|400.000|01NK|1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"232111|400.000|0.000|Z1|1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"791111|0.000|400.000||1|000101|422911|-|-|70001|"_s + pa + u"\n"
              u"422911|50.000|0.000||2|000103|422911|500001|01|70001|"_s + pa + u"\n"
              u"131211|0.000|50.000|01NK|2|000103|422911|500001|01|70001|"_s + pa + u"\n"
              u"232111|50.000|0.000|Z2|2|000103|422911|500001|01|70001|"_s + pa + u"\n"
              u"791111|0.000|50.000||2|000103|422911|500001|01|70001|"_s + pa);
    // The recipient code Z2 is also an employee's, yet the third line goes to the tax liability
    // 232211 and not to the net liability 232111. The request's Komponenta decides this, not a
    // match on the code.
    EXPECT_EQ(text(u"select group_concat(SifraKonta order by Record) from finstavke where prilogBr='000102'"_s),
              u"422911,131211,232211,791111"_s);
    // Placen and DatumPlacanja are joined without a separator, so '12024-04-10' reads as 1 and
    // 2024-04-10. The commitment is marked paid as well, and the date is the chooser's day, not
    // the requests' DatumIsplate.
    EXPECT_EQ(text(u"select concat((select group_concat(concat(Placen, DatumPlacanja)) from priloggla1), ';', "
                   "(select group_concat(concat(Placen, DatumPlacanja)) from priloggla), ';', "
                   "(select group_concat(concat(Placen, DatumPlacanja)) from priloggla5), ';', "
                   "(select RecFin2 from naknadegla))"_s),
              u"12024-04-10,12024-04-10;12024-04-10;12024-04-10;1"_s);

    // Undone: the requests unpaid, the journal gone, the flag cleared; then
    // refused as not posted.
    p.expectMessage(ui::Button::Yes);
    ASSERT_TRUE(compensations::UnpostCommutingPayment(**w, h));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    // The paid marks of the three tables and the header's flag are added up in one number. As they
    // are 0 or 1, a sum of 0 means that none was left set.
    EXPECT_EQ(count(u"select (select sum(Placen) from Kor1God2024.priloggla1) + (select sum(Placen) from "
                    "Kor1God2024.priloggla) + (select sum(Placen) from Kor1God2024.priloggla5) + (select RecFin2 from "
                    "Kor1God2024.naknadegla)"_s),
              0);
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(compensations::UnpostCommutingPayment(**w, h));
    EXPECT_EQ(p.prompts.back().text, u"Ova naknada nije proknjižena.\r\nOperacija otkazana"_s);

    // The user's counter account.
    y(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2) values (1, 'Stavke JP', '', '791112')"_s);
    // Posting again works only because the undo cleared RecFin2 and the paid marks. This time the
    // counter account comes from f2 of the user's 'Stavke JP' row.
    ASSERT_TRUE(compensations::PostCommutingPayment(**w, h, GetParam(), answer(JournalChoice{kDay})));
    // A single distinct value shows that no line fell back to 791111.
    EXPECT_EQ(text(u"select distinct SifraKonta from finstavke where Potrazivanje>0 and SifraKonta like '79%'"_s),
              u"791112"_s);
    EXPECT_EQ(p.problems(), "");
}

// With OwnDocumentsOnly set, requests prepared by someone else stop the whole payment; it is never
// carried out for the user's own part alone.
TEST_P(CompensationPostings, AUserOfOwnDocumentsPaysAndUndoesOnlyWhatTheyPrepared)
{
    const qint64 h = commutingHeader();
    commutingLine(h, u"Z1"_s, 1000, 100);
    y(u"update naknadegla set RecFin=1"_s);
    // Set on the logged-in session directly. The user is number 1, so requests with SifraPriprema
    // 1 are their own and those with 2 belong to another.
    w->session.OwnDocumentsOnly = true;
    const QString others = contracts::OthersRequestsRefusal();
    const QString hidden = u"Zahtevi vezani za ovu naknadu nisu dostupni trenutno ulogovanom korisniku"_s;
    struct Case {
        const char* name;
        std::vector<int> preparers; ///< of a request without a commitment, one with, a commitment
        QString message;
    };
    // When none of the requests is the user's, the text says that they are not available; when
    // only some are, it is the refusal about others' requests. The accepted case has to stay last,
    // because it sets RecFin2 and the journal is not emptied between cases.
    const std::vector<Case> cases = {
        {"none is the user's", {2, 2, 2}, hidden},
        {"the commitment is another's", {1, 1, 2}, others},
        {"a request is another's", {1, 2, 1}, others},
        {"all are the user's", {1, 1, 1}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Only the requests are replaced for each case. The calculation stays, still unposted, as
        // the refused cases leave RecFin2 at 0. The commitment is created without lines, so its
        // line table needs no emptying.
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"priloggla1"_s, u"prilogstavke1"_s, u"priloggla"_s, u"prilogstavke"_s,
                                                       u"priloggla5"_s});
        request(u"1"_s, u"000101"_s, u"Z1SZ"_s, {600}, u"prevoz"_s, 7, k.preparers[0]);
        request(QString(), u"000102"_s, u"Z1SZ"_s, {50}, u"prevoz"_s, 7, k.preparers[1]);
        request(u"5"_s, u"500001"_s, u"Z1SZ"_s, {}, u"prevoz"_s, 7, k.preparers[2]);
        ui::ScriptedPrompter p;
        if (!k.message.isEmpty())
            p.expectMessage();
        EXPECT_EQ(compensations::PostCommutingPayment(**w, h, GetParam(), answer(JournalChoice{kDay})),
                  k.message.isEmpty());
        EXPECT_EQ(p.problems(), "");
        if (!k.message.isEmpty()) {
            EXPECT_EQ(p.prompts.back().text, k.message);
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
            EXPECT_EQ(text(u"select RecFin2 from naknadegla"_s), u"0"_s);
        }
    }
    // Another user's request added since: the undo is refused too.
    request(u"1"_s, u"000104"_s, u"Z1SZ"_s, {10}, u"prevoz"_s, 7, 2);
    // The undo looks at the requests as they are now, not as they were when posted, so one request
    // added later by user 2 is enough to stop it. The journal and the flag must then stay as they
    // were.
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(compensations::UnpostCommutingPayment(**w, h));
    EXPECT_EQ(p.prompts.back().text, others);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);
    EXPECT_EQ(text(u"select RecFin2 from naknadegla"_s), u"1"_s);
}

// Pays an advance of each of three kinds and undoes it. The kinds share the scheme of lines and
// differ in journal code, advance account and texts.
TEST_P(CompensationPostings, AnAdvanceItemsPaymentPostsFourLinesPerCostRowOnTheKindsAdvanceAccount)
{
    struct Case {
        QString kind, code, advanceAccount, prefix, journalText;
    };
    // Only 'devizne' uses advance account 122142; the other two share 122141.
    const std::vector<Case> cases = {
        {u"put"_s, u"040X3"_s, u"122141"_s, u"Sl.put. br: "_s,
         u"Zahtevi generisani na osnovu naknade troškova za službeni put"_s},
        {u"automobil"_s, u"041X3"_s, u"122141"_s, u"Aut.priv.svrhe. br: "_s,
         u"Zahtevi generisani na osnovu naknade troškova za korišćenje priv. auto. u sl.svrhe"_s},
        {u"devizne"_s, u"046X3"_s, u"122142"_s, u"Dev.dn. br: "_s,
         u"Zahtevi generisani na osnovu naknade troškova za devizne dnevnice"_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind.toStdString());
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"finglava"_s, u"finstavke"_s, u"naknadestavke"_s, u"naknadetroskovi"_s,
                                                       u"priloggla1"_s, u"prilogstavke1"_s, u"primanja_trezor"_s});
        // The item's number, 12, becomes the journal's RecFinDod. Its own classification (0101,
        // E1, 0001) is what the lines carry, except that the standard edition stores the activity
        // as ''.
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
          "Brojugovora, DatumIsplate, IK, FK, PEK, IzF, SP, PIF, strProgram_Sifra, strEvidRacSifra, strPASifra, "
          "KontoPlac, BrojZahteva, RecFin) values (1, 'Z1', '"_s
          + k.kind + u"', 1, 12, 'N1', '2024-04-08', '12345', '912', '1', '01', '', '00', '0101', 'E1', '0001', "
                     "'121112', '000201', 1)"_s);
        const qint64 item = count(u"select max(Record) from Kor1God2024.naknadestavke"_s);
        const QString i = QString::number(item);
        // The rows give 2 × 100 × 117.5 = 23500, then 3000, 0 and 800, together 27300. The second
        // rate adds 2 × 100 × (118.25 − 117.5) = 150 of exchange difference. Four lines an amount
        // make 2 × 27450 = 54900 on each side; the request's 24300 enters no total.
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, KolicinaAkont, Akont, Kurs1Akont, Kurs2Akont) values "
          "("_s + i + u", '02NK', 2, 100, 117.5, 118.25), ("_s + i + u", '03NK', 1, 3000, 1, 1), ("_s + i
          + u", '04NK', 1, 0, 1, 1), ("_s + i + u", '04NK', 1, 800, 1, 1)"_s);
        request(u"1"_s, u"000201"_s, u"Z1SZ"_s, {24300}, k.kind, 12);
        // Both rows point at this item, but only 'naknAkont' belongs to the payment. The undo has
        // to choose by kind as well, leaving 'drugo' in place.
        y(u"insert into primanja_trezor (strVrstaPrimanja, recGla) values ('naknAkont', "_s + i
          + u"), ('drugo', "_s + i + u")"_s);

        ui::ScriptedPrompter p;
        ASSERT_TRUE(compensations::PostAdvanceItemPayment(**w, item, k.kind, GetParam(), answer(JournalChoice{kDay})));
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(asked.mode, k.kind);
        EXPECT_EQ(asked.date, QDate(2024, 4, 8)) << "the item's payment date";
        EXPECT_TRUE(asked.keepDate);
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, Opis, DatumValute, BrZahteva, VrstaDod, RecFinDod, "
                       "dug, potrazuje) from finglava"_s),
                  k.code + u'|' + k.journalText + u"|2024-04-08|000201|"_s + k.kind + u"|12|54900.000|54900.000"_s);
        // Three advance rows and one exchange difference (the zero row none).
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 16);
        const QString pa = standard() ? QString() : u"0001"_s; // no activity is ''
        // The first pair debits the category's cost account, 422111 from Dnevnica, against 291221.
        // The second debits the advance account in the employee's name against the item's own
        // KontoPlac.
        EXPECT_EQ(text(u"select concat_ws('|', SifraKonta, Dug, Potrazivanje, SifProj, st, prilogBr, konto4, Opis, "
                       "strProgram_Sifra, strEvidRacSifra, coalesce(PASifra, '-')) from finstavke order by Record "
                       "limit 4"_s),
                  u"422111|23500.000|0.000||1|000201|422111|"_s + k.prefix
                      + u"12 | Neto | Dnevnica | Br zaht: 000201|0101|E1|"_s + pa + u"\n291221|0.000|23500.000||1|000201|422111|"_s + k.prefix
                      + u"12 | Neto | Dnevnica | Br zaht: 000201|0101|E1|"_s + pa + u"\n"_s + k.advanceAccount
                      + u"|23500.000|0.000|Z1|1|000201|422111|"_s + k.prefix
                      + u"12 | Neto | Dnevnica | Br zaht: 000201|0101|E1|"_s + pa + u"\n121112|0.000|23500.000||1|000201|422111|"_s + k.prefix
                      + u"12 | Neto | Dnevnica | Br zaht: 000201|0101|E1|"_s + pa);
        // The exchange difference is booked on the same cost account as its row, so the amount
        // below 23500 is what picks it out.
        EXPECT_EQ(text(u"select concat_ws('|', Dug, Opis) from finstavke where SifraKonta='422111' and Dug<23500"_s),
                  u"150.000|"_s + k.prefix + u"12 | Kursna razlika Akontacija | Dnevnica | Br zaht: 000201"_s);
        EXPECT_EQ(text(u"select concat_ws('|', (select RecFin2 from naknadestavke), (select concat(Placen, "
                       "DatumPlacanja) from priloggla1))"_s),
                  u"1|12024-04-10"_s);

        // Undone: refused twice over nothing, once over the payment.
        p.expectMessage(ui::Button::Yes);
        ASSERT_TRUE(compensations::DeleteCompensationPostings(**w, item, k.kind));
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 0);
        EXPECT_EQ(text(u"select group_concat(strVrstaPrimanja) from primanja_trezor"_s), u"drugo"_s);
        // The undo sets DatumPlacanja back to NULL, not just Placen to 0; the coalesce makes that
        // visible as '-'.
        EXPECT_EQ(text(u"select concat_ws('|', (select RecFin2 from naknadestavke), (select Placen from priloggla1), "
                       "coalesce((select DatumPlacanja from priloggla1), '-'))"_s),
                  u"0|0|-"_s);
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        EXPECT_FALSE(compensations::DeleteCompensationPostings(**w, item, k.kind));
        EXPECT_EQ(p.prompts.back().text, u"Ova naknada nije proknjižena.\r\nOperacija otkazana"_s);
        EXPECT_EQ(p.problems(), "");
    }
}

// Posts a trip's payment into a journal that already holds another document's line, and takes it
// back.
TEST_P(CompensationPostings, AnItemsPaymentInASharedJournalLeavesTheOtherDocumentsLines)
{
    const qint64 item = tripItem(7);
    const qint64 shared = sharedJournal(u"040X3"_s);
    ui::ScriptedPrompter p;
    // Refused while the item has no requests or is posted; both texts may show.
    y(u"update naknadestavke set RecFin=0, RecFin2=1"_s);
    // Both conditions are broken at once and both messages appear, the posted one first. The two
    // checks do not stop at the first failure, so two answers have to be queued.
    p.expectMessage();
    p.expectMessage();
    EXPECT_FALSE(compensations::PostAdvanceItemPayment(**w, item, u"put"_s, GetParam(), answer(JournalChoice{kDay})));
    EXPECT_EQ(p.prompts[0].text, u"Izabrana naknada je proknjižena.\r\nOperacija otkazana!"_s);
    EXPECT_EQ(p.prompts[1].text, u"Na osnovu ove naknade nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
    y(u"update naknadestavke set RecFin=1, RecFin2=0"_s);

    ASSERT_TRUE(
        compensations::PostAdvanceItemPayment(**w, item, u"put"_s, GetParam(), answer(JournalChoice{kDay, shared})));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);
    // Four lines for the single cost row of 500, with no exchange difference, plus the line that
    // was there before.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where RecGla="_s + QString::number(shared)), 5);
    expectTotalsAgree();
    p.expectMessage(ui::Button::Yes);
    ASSERT_TRUE(compensations::DeleteCompensationPostings(**w, item, u"put"_s));
    // Both the journal and its first line survive the undo, and the totals fall back to that
    // line's 100 and 0.
    EXPECT_EQ(text(u"select concat_ws('|', Record, Opis, dug, potrazuje) from finglava"_s),
              QString::number(shared) + u"|Drugi|100.000|0.000"_s);
    EXPECT_EQ(text(u"select group_concat(VrstaDod) from finstavke"_s), u"drugi"_s);
    EXPECT_EQ(p.problems(), "");
}

// Covers the standard edition's posting of a trip or car advance before it is closed: its effect
// on the advance account, its refusals and its undo.
TEST_P(CompensationPostings, TheStandardTripAndCarAdvancePostTheirAdvanceOffTheAdvanceAccountAndBack)
{
    if (!standard())
        GTEST_SKIP() << "the program-budget edition posts these advances at their closing";
    struct Case {
        QString kind, code, what, journalText;
    };
    const Case cases[] = {
        {u"put"_s, u"037X3"_s, u"sluzbeni put"_s, u"Knjiženje obračuna troskova naknade za službeni put"_s},
        {u"automobil"_s, u"038X3"_s, u"koriscenje priv. auto. u sl.svrhe"_s,
         u"Knjiženje obračuna troskova naknade za korišćenje priv. auto. u sl.svrhe"_s},
    };
    // Turns on the source field, so the chooser's '01' is expected on both lines.
    y(u"update konfiguracija.opcije set knjObrSifre=1"_s);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind.toStdString());
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"finglava"_s, u"finstavke"_s, u"naknadestavke"_s, u"naknadetroskovi"_s});
        y(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
          "Brojugovora, DatumIsplate, KontoPlac) select Record, 'Z1', '"_s
          + k.kind + u"', 1, 12, 'N1', '2024-04-08', '121112' from zaposleni where Sifra='Z1'"_s);
        // Kept as text because it is spliced into several statements; it is turned into a number
        // below for the calls under test.
        const QString i = QString::number(count(u"select max(Record) from Kor1God2024.naknadestavke"_s));
        // 2 × 100 at 117,5 and 3 000; a row of no category and a zero one add nothing.
        y(u"insert into naknadetroskovi (RecGla, SifraNaknade, KolicinaAkont, Akont, Kurs1Akont) values ("_s + i
          + u", '02NK', 2, 100, 117.5), ("_s + i + u", '03NK', 1, 3000, 1), ("_s + i + u", '04NK', 1, 0, 1), ("_s
          + i + u", '99NK', 1, 50, 1)"_s);
        // The closing's posting of the same document shares its link.
        const qint64 closing = sharedJournal(k.code == u"037X3"_s ? u"042X3"_s : u"043X3"_s);
        // The mark inside sharedJournal ended when that function returned, so changing the posted
        // line needs a new one.
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
        // The tables were just emptied, so the closing's line is the only one this touches. It now
        // has the same VrstaDod and RecFinDod as the posting under test, which leaves the
        // journal's document code to tell them apart.
        y(u"update finstavke set VrstaDod='"_s + k.kind + u"Obr', RecFinDod=12"_s);
        const qint64 item = i.toLongLong();

        ui::ScriptedPrompter p;
        ASSERT_TRUE(compensations::PostAdvanceItemCalculation(**w, item, k.kind,
                                                              answer(JournalChoice{kDay, std::nullopt, u"01"_s})));
        EXPECT_EQ(asked.mode, k.kind + u"Obr"_s);
        EXPECT_TRUE(asked.calculation);
        EXPECT_TRUE(asked.sourceField);
        // The closing's journal is excluded by its Record, since its line carries the same link.
        // The total is 2 × 100 × 117.5 + 3000 = 26500.
        EXPECT_EQ(text(u"select concat_ws('|', SifraDokumenta, Opis, VrstaDod, RecFinDod, dug, potrazuje) from "
                       "finglava where Record<>"_s
                       + QString::number(closing)),
                  k.code + u'|' + k.journalText + u'|' + k.kind + u"Obr|12|26500.000|26500.000"_s);
        // This reverses the second and third line of the payment's scheme: the advance account is
        // credited in the employee's name and 291221 debited, in one sum for the cost rows
        // together.
        EXPECT_EQ(text(u"select concat_ws('|', SifraKonta, Dug, Potrazivanje, SifProj, Opis, IzF) from finstavke "
                       "where RecGla<>"_s
                       + QString::number(closing) + u" order by Record"_s),
                  u"122141|0.000|26500.000|Z1|Troskovi naknade za "_s + k.what
                      + u" [obračun br 12 ] Neto | Ana Anic|01\n291221|26500.000|0.000|||01"_s);
        EXPECT_EQ(p.problems(), "");

        // Once posted, refused before the chooser; the closing's lines of
        // the same link do not count as posted, nor go with the undo.
        p.expectMessage();
        EXPECT_FALSE(compensations::PostAdvanceItemCalculation(**w, item, k.kind, answer(JournalChoice{kDay})));
        EXPECT_EQ(p.prompts.back().text, u"Obracun izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s);
        p.expectMessage(ui::Button::Yes);
        ASSERT_TRUE(compensations::UnpostAdvanceItemCalculation(**w, item, k.kind));
        // group_concat lists the Records that remain, so equality with one number proves both that
        // the posting's journal is gone and that the closing's is still there.
        EXPECT_EQ(text(u"select group_concat(Record) from finglava"_s), QString::number(closing));
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 1);
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        EXPECT_FALSE(compensations::UnpostAdvanceItemCalculation(**w, item, k.kind));
        EXPECT_EQ(p.prompts.back().text, u"Obračun ove naknade nije proknjizen.\r\nOperacija otkazana"_s);

        // A closed advance, or one without an advance, posts nothing.
        const std::pair<QString, QString> refusals[] = {
            {u"update naknadestavke set obr=1"_s, u"Na osnovu ove akontacije je napravljen obračun.\r\nOperacija otkazana."_s},
            {u"update naknadestavke set obr=0; update naknadetroskovi set Akont=0"_s,
             u"Naknada nema nijedan trošak.\r\nOperacija otkazana!"_s}};
        for (const auto& [change, message] : refusals) {
            for (const QString& statement : change.split(u"; "_s))
                y(statement);
            p.expectMessage();
            EXPECT_FALSE(compensations::PostAdvanceItemCalculation(**w, item, k.kind, answer(JournalChoice{kDay})));
            EXPECT_EQ(p.prompts.back().text, message);
        }
        EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 1);
        EXPECT_EQ(p.problems(), "");
    }
    // Another kind, or a document of another kind, posts nothing.
    EXPECT_FALSE(compensations::PostAdvanceItemCalculation(**w, 1, u"devizne"_s, answer(JournalChoice{kDay})));
    EXPECT_TRUE(compensations::AdvanceCalculationJournalCode(u"prevoz"_s).isEmpty());
}

// Runs the same or neighbouring postings from two workstations together and counts how many were
// stored and which journals exist afterwards.
TEST_P(CompensationPostings, TwoWorkstationsAtOnceWriteEachPostingOnce)
{
    const qint64 first = commutingHeader();
    const qint64 second = commutingHeader();
    for (const qint64 h : {first, second}) {
        commutingLine(h, u"Z1"_s, 1000, 100);
        commutingLine(h, u"Z2"_s, 2000, 100);
    }
    // Both headers were created with number 7. Making the number equal to the Record gives each
    // calculation its own link, and it is also why the requests below are given `first` as their
    // number.
    y(u"update naknadegla set BrojObracuna=Record"_s);
    request(u"1"_s, u"000101"_s, u"Z1SZ"_s, {600, 400}, u"prevoz"_s, first);
    const qint64 item = tripItem(9);
    std::array<podacitest::Workstation*, 2> both{w, &login(2, u"bora"_s, u"Bora Boric"_s)};
    attest::CountingPrompter answers;
    // Guards `errors`, which both threads may append to.
    std::mutex errorsMutex;
    QStringList errors;
    const core::Edition edition = GetParam();
    // Set before the threads of a round start and only read while they run. The cases capture it
    // by reference and so see the current round's journal.
    qint64 shared = 0;
    // The chooser of a thread: it keeps no question.
    const auto journal = [&](std::optional<qint64> existing) -> JournalChooser {
        return [existing](const JournalQuestion&) { return std::optional<JournalChoice>(JournalChoice{kDay, existing}); };
    };
    // `stored` is how many of the two attempts must succeed. `run` also gets the attempt's number,
    // so that a case can give each workstation different work.
    struct Case {
        const char* name;
        bool sharedJournal;
        std::function<bool(podacitest::Workstation&, int)> run;
        int stored;
        QString check; ///< a count that must be 0 afterwards
    };
    // abs(count(*) - 1) is 0 only for exactly one journal, so a missing one and a doubled one both
    // fail. In the shared case both calculations must be stored, and the journal's totals must
    // include the lines of both.
    const Case cases[] = {
        {"one calculation posted twice", false,
         [&](podacitest::Workstation& s, int) {
             return compensations::PostCommutingCalculation(*s, first, edition, journal(std::nullopt));
         },
         1, u"select abs(count(*) - 1) from finglava where SifraDokumenta='036X3'"_s},
        {"two calculations into one journal", true,
         [&](podacitest::Workstation& s, int n) {
             return compensations::PostCommutingCalculation(*s, n == 0 ? first : second, edition,
                                                            journal(shared ? std::optional<qint64>(shared) : std::nullopt));
         },
         2, u"select abs(count(*) - 1) from finglava"_s},
        {"one payment posted twice", false,
         [&](podacitest::Workstation& s, int) {
             return compensations::PostCommutingPayment(*s, first, edition, journal(std::nullopt));
         },
         1, u"select abs(count(*) - 1) from finglava where SifraDokumenta='039X3'"_s},
        {"one item's payment posted twice", false,
         [&](podacitest::Workstation& s, int) {
             return compensations::PostAdvanceItemPayment(*s, item, u"put"_s, edition, journal(std::nullopt));
         },
         1, u"select abs(count(*) - 1) from finglava where SifraDokumenta='040X3'"_s},
    };
    // How the two threads interleave varies from run to run, so each case is repeated to give a
    // clash more chances.
    constexpr int kRounds = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < kRounds; ++round) {
            // Each round starts with no journals and cleared posting flags, while RecFin stays 1
            // so that the payment is allowed. The item's flag is reset for 'put' only, as
            // commuting lines share that table.
            testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"finglava"_s, u"finstavke"_s});
            y(u"update naknadegla set RecFin=1, RecFin2=0, RecFin3=0"_s);
            y(u"update naknadestavke set RecFin2=0 where vrstaNaknade='put'"_s);
            shared = c.sharedJournal ? sharedJournal(u"036X3"_s) : 0;
            // A refusal is an expected outcome for the loser, an exception is not. It is caught
            // here so that its text can be kept and reported after the rounds.
            const auto result = attest::atOnce([&](int n) {
                try {
                    return c.run(*both[static_cast<size_t>(n)], n) ? attest::Outcome::Stored
                                                                    : attest::Outcome::Refused;
                } catch (const std::exception& e) {
                    const std::lock_guard<std::mutex> hold(errorsMutex);
                    errors << QString::fromUtf8(e.what());
                    return attest::Outcome::Failed;
                }
            });
            EXPECT_EQ(attest::stored(result), c.stored) << "round " << round;
            // The year's database is put in after each "from ", as `count` needs it.
            // QString::replace changes the string in place, hence the copy of the constant case's
            // text.
            EXPECT_EQ(count(u"select ("_s + QString(c.check).replace(u"from "_s, u"from Kor1God2024."_s) + u')'), 0)
                << "round " << round;
            // Matters most for the shared journal: if one posting summed the totals without the
            // other's lines, the header would disagree with them although both were stored.
            expectTotalsAgree();
        }
    }
    // Checked apart from the outcomes, because a thrown attempt beside a stored one would
    // otherwise look the same as an ordinary refusal.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, CompensationPostings,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         [](const ::testing::TestParamInfo<core::Edition>& edition) {
                             // Gives the two runs readable names instead of an index. Google Test
                             // accepts only letters, digits and underscores here, and the names
                             // must differ.
                             return edition.param == core::Edition::Standard ? std::string("Standard")
                                                                          : std::string("ProgramBudget");
                         });

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
