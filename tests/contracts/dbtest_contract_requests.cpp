// The Treasury requests of a contract calculation (generation, commitments,
// deletion) and the postings of the calculation and of its payment, in both
// editions, through the commands the calculation window's buttons run; and
// two workstations running them at the same moment.

#include "../requests/at_once.h"
#include "contract_world.h"

#include "contracts/ContractDatasets.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestGeneration.h"
#include "contracts/ContractRequestPrint.h"
#include "contracts/LineCalculation.h"
#include "edition/EditionPolicy.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/posting/JournalSeries.h"
#include "requests/posting/PostingCommands.h"
#include "requests/posting/RequestPosting.h"
#include "requests/data/RequestKinds.h"
#include "requests/lists/ListContext.h"
#include "requests/data/RequestDatasets.h"
#include "requests/lists/RequestPrinting.h"
#include "schema/CodeForms.h"
#include "schema/DrawnAmounts.h"
#include "shell/MessageCatalogue.h"
#include "shell/PaymentReferences.h"
#include "testutil/KeptRows.h"
#include "testutil/Meanwhile.h"
#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"
#include "testutil/YearTablesEmptied.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <utility>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

using podacitest::Workstation;

/// One calculation line.
struct Line {
    QString person = u"0001"_s;
    double neto = 0, pd = 0, pio = 0, fond = 0, zdr = 0, usluge = 0, odb = 0, odb2 = 0;
    QString konto = u"423591"_s, izf = u"01"_s, pek = u""_s, ek2 = u""_s;
    double netoProc = 100;
};

/// Rows of a query as "a|b|c" texts, printed readably when a check fails.
struct Rows {
    QStringList texts;
    bool operator==(const QStringList& other) const { return texts == other; }
    friend void PrintTo(const Rows& r, std::ostream* os)
    {
        for (const QString& t : r.texts)
            *os << "\n    " << t.toStdString();
    }
};

class ContractRequestTest : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        contracttest::InsertContractSetting(admin);
    }

    void y(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }
    QString text(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        const QString t = admin.scalar(sql).toString();
        admin.exec(u"use konfiguracija"_s);
        return t;
    }
    qint64 number(const QString& sql) { return text(sql).toLongLong(); }
    /// The rows of a query, each as "a|b|c".
    Rows rows(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        const db::ResultSet rs = admin.query(sql);
        admin.exec(u"use konfiguracija"_s);
        QStringList out;
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 3) : v.toString());
            out << cells.join(u'|');
        }
        return {out};
    }

    Workstation& station(core::Edition edition = core::Edition::ProgramBudget, int id = 7)
    {
        Workstation& w = login(id, u"user"_s + QString::number(id), u"Ana Anic"_s);
        w.session.RequestPrefix = u"7"_s;
        contracts::CreateContractDatasets(*w, edition);
        requests::SetBudgetEdition(*w, edition);
        edition_ = edition;
        return w;
    }

    qint64 calculation(const QString& kind, int no, const std::vector<Line>& lines, const QString& subKind = {})
    {
        y(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, dtDatumPlacanja, IK, "
          "FK, odobrava, overava) values ("_s
          + QString::number(no) + u", "_s + db::sql::text(kind) + u", "_s + db::sql::text(subKind)
          + u", '2024-03-10', '2024-03-15', '00001', '', 'O1', 'V1')"_s);
        const qint64 key = number(u"select max(Record) from ugovorigl"_s);
        for (const Line& l : lines)
            y(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Brojugovora, Neto, "
              "PorezDohodak, DoprinosPIO, PorezFondZarada, ZdrPrimaoc, PorezUsluge, dblOdbitak, dblOdbitak2, Konto, "
              "PEK, IzF, PIF, SP, KontoPlac, strPlacanje_Sifra, EK2, NetoProc, strEvidRacSifra) values ("_s
              + QStringList{QString::number(key), QString::number(no), db::sql::text(kind),
                            db::sql::text(l.person), u"'12/2024'"_s, db::sql::number(l.neto), db::sql::number(l.pd),
                            db::sql::number(l.pio), db::sql::number(l.fond), db::sql::number(l.zdr),
                            db::sql::number(l.usluge), db::sql::number(l.odb), db::sql::number(l.odb2),
                            db::sql::text(l.konto), db::sql::text(l.pek), db::sql::text(l.izf), u"''"_s, u"''"_s,
                            u"'791111'"_s, u"'240'"_s, db::sql::text(l.ek2), db::sql::number(l.netoProc),
                            u"'E1'"_s}
                    .join(u", "_s)
              + u')');
        return key;
    }

    contracts::CalculationRef ref(qint64 record, const QString& kind, const QString& subKind = {}) const
    {
        return {record, kind, subKind, u"E1"_s, edition_};
    }

    void options(double threshold, int choose = 0)
    {
        admin.exec(u"update opcije set GranicaObaveza="_s + db::sql::number(threshold) + u", POJedinstven="_s
                   + QString::number(choose));
    }

    void clearRequests()
    {
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s,
                                  {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                                   u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s, u"finglava"_s, u"finstavke"_s});
    }

    /// Generates with no prompt expected beyond `messages`; the texts shown.
    QStringList generate(Workstation& w, const contracts::CalculationRef& r, int messages = 0,
                         const contracts::CommitmentChooser& chooser = {})
    {
        ui::ScriptedPrompter p;
        for (int i = 0; i < messages; ++i)
            p.expectMessage();
        contracts::GenerateContractRequests(*w, r, chooser);
        QStringList texts;
        for (const ui::Prompt& shown : p.prompts)
            texts << shown.text;
        return texts;
    }

    /// The contract rates the line calculation reads: PD 10, PIO 25, health
    /// 10, services tax 20, the government measures as given.
    void rates(int measures)
    {
        y(u"update sifrarnici set AutoriPD=10, AutoriPIO=25, Porodiljsko=10, KorektivniFaktor=20, blnMV="_s
          + QString::number(measures) + u" where Sifrarnik='Konstante' and Konstante='autor'"_s);
    }

    static QString subKindOf(const QString& kind) { return contracttest::SubKindOf(kind); }

    using Entered = contracttest::EnteredLine;

    /// A calculation with normed costs of 20 % entered through the header
    /// and line datasets the window uses, each line calculated as it is
    /// saved; its header's key.
    qint64 entered(Workstation& w, const QString& kind, const std::vector<Entered>& lines)
    {
        return contracttest::EnterCalculation(w, kind, lines);
    }

    /// Every column of every row of `tables` (keys and today's date aside),
    /// each row as "table|column=value|...".
    QStringList everyColumn(std::initializer_list<QString> tables)
    {
        admin.exec(u"use Kor1God2024"_s);
        QStringList whole;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        for (const QString& t : tables) {
            const db::ResultSet rs = admin.query(u"select * from "_s + t + u" order by Record"_s);
            for (const auto& r : rs.rows) {
                QStringList cells{t};
                for (size_t i = 0; i < r.size(); ++i) {
                    const QString name = rs.columns[i].name;
                    if (name != u"Record"_s && name != u"RecFin"_s && name != u"RecGla"_s)
                        cells << name + u'=' + (r[i].isNull() ? u"NULL"_s : r[i].toString().replace(today, u"today"_s));
                }
                whole << cells.join(u'|');
            }
        }
        admin.exec(u"use konfiguracija"_s);
        return whole;
    }

    core::Edition edition_ = core::Edition::ProgramBudget;
};

/// The reference of a municipality for the test firm.
QString MunicipalityRef(const QString& municipality)
{
    return contracts::MunicipalityReference(municipality, u"100200300"_s);
}

contracts::PostingDateChooser on(const QDate& d)
{
    return [d] { return std::optional<QDate>(d); };
}

TEST_F(ContractRequestTest, AuthorFeesNeedTheFirmsMunicipality)
{
    Workstation& w = station();
    admin.exec(u"update kor set SifraOpstine='' where Broj=1"_s);
    const qint64 calc = calculation(u"autor"_s, 1, {{.neto = 800, .pd = 100}});
    EXPECT_EQ(generate(w, ref(calc, u"autor"_s), 1),
              QStringList{u"Šifra opštine vezana za korisnika nije unesena.\r\nOperacija otkazana."_s});
    EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from priloggla) + "
                     "(select count(*) from priloggla5) + (select RecFin from ugovorigl)"_s),
              0);
}

// A request pays someone, to an account: a recipient or an account missing
// from the constants, the PIO statuses or the persons refuses the whole
// generation before anything is written, naming every gap and where it is
// entered.
TEST_F(ContractRequestTest, ARequestWithNoRecipientOrAccountRefusesTheGeneration)
{
    rates(1);
    const QString constants = u"„Konstante potrebne za obracun”"_s;
    const QString taxes = u"Nije unesen primalac poreza i doprinosa: "_s + constants + u" – „Porezi i doprinosi:”."_s;
    const QString taxAccount = u"Primalac poreza i doprinosa [PR01] nema račun: „Popis racuna iz javnog sektora”."_s;
    const QString measure =
        u"Nije unesen primalac umanjenja (Mere Vlade RS): "_s + constants + u" – „Racun (Mere umanjenje):”."_s;
    const QString status = u"Primalac doprinosa za PIO (status osiguranika 01) [PIO1] nema račun: "
                           "„Status osiguranika na PIO”."_s;
    const QString noStatus =
        u"Nije unesen status osiguranika na PIO lica po ugovoru: „Sifrarnik angazovanih lica po ugovoru”."_s;
    const QString person = u"Lice po ugovoru [0001] nema račun: „Sifrarnik angazovanih lica po ugovoru”, "
                           "tekući račun."_s;
    const struct {
        const char* broken;
        std::vector<QString> sql;
        QStringList named;
    } cases[] = {
        {"the taxes' recipient", {u"update sifrarnici set Racun1='' where Konstante='autor'"_s}, {taxes}},
        {"its account", {u"update zaposleni set ZiroRacun=null where Sifra='PR01'"_s}, {taxAccount}},
        {"the measure's recipient", {u"update sifrarnici set strRacunMV_Sifra=null where Konstante='autor'"_s},
         {measure}},
        {"the status's account", {u"update sifrarnicistalni set racun1='' where Sifra='01'"_s}, {status}},
        {"the person's status", {u"update zaposleni set SifraStatusPIO='' where Sifra='0001'"_s}, {noStatus}},
        {"the person's account", {u"update zaposleni set TekuciRacun='' where Sifra='0001'"_s}, {person}},
        {"two at once",
         {u"update sifrarnici set Racun1='' where Konstante='autor'"_s,
          u"update sifrarnici set strRacunMV_Sifra='' where Konstante='autor'"_s},
         {taxes, measure}},
    };
    Workstation& w = station();
    const qint64 calc =
        calculation(u"autor"_s, 1, {{.neto = 1000, .pd = 100, .pio = 250, .fond = 50, .odb = 20}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        for (const QString& sql : c.sql)
            y(sql);
        EXPECT_EQ(generate(w, ref(calc, u"autor"_s), 1),
                  QStringList{u"Zahtevi nisu napravljeni:\r\n"_s + c.named.join(u"\r\n"_s)
                              + u"\r\nOperacija otkazana."_s});
        EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from priloggla) + "
                         "(select count(*) from priloggla5) + (select RecFin from ugovorigl)"_s),
                  0);
        // Mended, the same calculation gets its requests.
        y(u"update sifrarnici set Racun1='PR01', strRacunMV_Sifra='MV01' where Konstante='autor'"_s);
        y(u"update zaposleni set ZiroRacun='840-1-11' where Sifra='PR01'"_s);
        y(u"update zaposleni set SifraStatusPIO='01', TekuciRacun='160-1-1' where Sifra='0001'"_s);
        y(u"update sifrarnicistalni set racun1='840-701-1' where Sifra='01'"_s);
    }
    EXPECT_EQ(generate(w, ref(calc, u"autor"_s)), QStringList{});
    EXPECT_EQ(rows(u"select SifraKomitenta, RacunKomitenta, Iznos from priloggla1 order by Iznos"_s),
              (QStringList{u"MV01|840-8-88|20.000"_s, u"PR01|840-1-11|50.000"_s, u"PR01|840-1-11|100.000"_s,
                           u"PIO1|840-701-1|250.000"_s, u"0001|160-1-1|1000.000"_s}));
}

TEST_F(ContractRequestTest, TheThresholdDecidesBetweenARequestAndACommitmentWithItsRequest)
{
    Workstation& w = station();
    struct Case {
        double threshold;
        QStringList withoutCommitment; ///< priloggla1: number, amount | its line's commitment columns
        QStringList commitments;       ///< priloggla5: number, amount, recipient, account
        QStringList withCommitment;    ///< priloggla: number, strBrojZahtevaPO, recipient | line BrojZahteva, PodRB
    };
    const std::vector<Case> cases = {
        {1000, {u"700001|1000.000|0001|160-1-1||"_s}, {}, {}},
        {999.99,
         {},
         {u"700001|1000.000|0001|160-1-1|Ana Anic ;Redni br.ug: 2"_s},
         {u"700001|700001|0001|700001|01|1000.000"_s}},
    };
    int n = 0;
    for (const Case& c : cases) {
        clearRequests();
        options(c.threshold);
        const qint64 calc = calculation(u"autor"_s, ++n, {{.neto = 1000}});
        EXPECT_EQ(generate(w, ref(calc, u"autor"_s)), QStringList{});
        EXPECT_EQ(rows(u"select g.BrojZahteva, g.Iznos, g.SifraKomitenta, g.RacunKomitenta, coalesce(s.BrojZahteva, ''), "
                       "coalesce(s.PodRB, '') from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record"_s),
                  c.withoutCommitment)
            << c.threshold;
        EXPECT_EQ(rows(u"select g.BrojZahteva, g.Iznos, g.SifraKomitenta, g.RacunKomitenta, s.Opis from priloggla5 g "
                       "join prilogstavke5 s on s.RecFin=g.Record"_s),
                  c.commitments)
            << c.threshold;
        EXPECT_EQ(rows(u"select g.BrojZahteva, g.strBrojZahtevaPO, g.SifraKomitenta, s.BrojZahteva, s.PodRB, s.Iznos "
                       "from priloggla g join prilogstavke s on s.RecFin=g.Record"_s),
                  c.withCommitment)
            << c.threshold;
        EXPECT_EQ(number(u"select RecFin from ugovorigl where Record="_s + QString::number(calc)), 1);
    }
}

TEST_F(ContractRequestTest, NumbersFollowThePrefixAndEveryLineHasItsTwoLinks)
{
    Workstation& w = station();
    options(0);
    y(u"insert into priloggla (BrojZahteva, BrojNaloga) values ('700099', 700099)"_s);
    const qint64 calc = calculation(u"autor"_s, 1, {{.neto = 800, .pd = 100, .pio = 250, .fond = 100, .odb = 50}});
    EXPECT_EQ(generate(w, ref(calc, u"autor"_s)), QStringList{});
    EXPECT_EQ(rows(u"select BrojZahteva from priloggla5 order by Record"_s),
              (QStringList{u"700001"_s, u"700002"_s, u"700003"_s, u"700004"_s, u"700005"_s}));
    EXPECT_EQ(rows(u"select BrojZahteva, Iznos, SifraKomitenta from priloggla where Record>1 order by Record"_s),
              (QStringList{u"700100|100.000|PR01"_s, u"700101|100.000|PR01"_s, u"700102|250.000|PR01"_s,
                           u"700103|800.000|0001"_s, u"700104|50.000|MV01"_s}));
    // Every line: one "EK" and one "IF" link, each of the line's amount;
    // the measure deduction's EK is 254111.
    EXPECT_EQ(rows(u"select s.Iznos, group_concat(concat(v.Vrsta, ':', v.SifraKonta, ':', v.Iznos) order by v.Vrsta) "
                   "from prilogstavke s join prilogveza v on v.RecGla=s.Record group by s.Record order by s.Record"_s),
              (QStringList{u"100.000|EK:237611:100.000,IF:791111:100.000"_s,
                           u"100.000|EK:237411:100.000,IF:791111:100.000"_s,
                           u"250.000|EK:237511:250.000,IF:791111:250.000"_s,
                           u"800.000|EK:237111:800.000,IF:791111:800.000"_s,
                           u"50.000|EK:254111:50.000,IF:791111:50.000"_s}));
}

TEST_F(ContractRequestTest, AFullSeriesOfThePrefixIsRefusedAndNothingIsWritten)
{
    // After 799999 the next number of prefix 7 would be 800000, which the
    // series of 7 never sees: every generation would write it again.
    Workstation& w = station();
    options(0); // a commitment and a request for each of the three amounts
    const QString full = u"Brojevi zahteva sa prefiksom 7 su iscrpljeni (najveći broj je 799999).\r\nOperacija otkazana."_s;
    const struct {
        const char* what;
        const char* table;
        const char* highest;
        bool refused;
    } cases[] = {
        {"the commitments' series is full", "priloggla5", "799999", true},
        {"the requests' series fills up half-way", "priloggla", "799998", true},
        {"another prefix's numbers do not count", "priloggla", "800005", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRequests();
        y(u"insert into "_s + QString::fromLatin1(c.table) + u" (BrojZahteva, BrojNaloga) values ('"_s
          + QString::fromLatin1(c.highest) + u"', "_s + QString::fromLatin1(c.highest) + u')');
        const qint64 calc = calculation(u"autor"_s, ++n, {{.neto = 800, .pd = 100, .pio = 250}});
        ui::ScriptedPrompter p;
        if (c.refused)
            p.expectMessage();
        try {
            EXPECT_EQ(contracts::GenerateContractRequests(*w, ref(calc, u"autor"_s)), !c.refused);
        } catch (const db::Abort&) {
            EXPECT_TRUE(c.refused) << "the command's runner ends the aborted command";
        }
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.empty() ? QString() : p.prompts.back().text, c.refused ? full : QString());
        EXPECT_EQ(number(u"select (select count(*) from priloggla5) + (select count(*) from priloggla)"_s),
                  c.refused ? 1 : 7);
        EXPECT_EQ(number(u"select count(*) - count(distinct BrojZahteva) from priloggla"_s), 0);
        EXPECT_EQ(number(u"select RecFin from ugovorigl where Record="_s + QString::number(calc)), c.refused ? 0 : 1);
    }
}

TEST_F(ContractRequestTest, ARefusedBudgetGroupOrAMismatchedCommitmentWritesNothing)
{
    Workstation& w = station();
    // The second of three budget groups has no quota.
    const qint64 calc = calculation(
        u"autor"_s, 1, {{.neto = 100}, {.neto = 100, .konto = u"424591"_s}, {.neto = 100, .konto = u"423599"_s}});
    EXPECT_EQ(generate(w, ref(calc, u"autor"_s), 1).size(), 1);
    EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from priloggla) + "
                     "(select count(*) from priloggla5) + (select RecFin from ugovorigl)"_s),
              0);

    // The chosen commitment's line has another PEK.
    options(0, 1);
    y(u"insert into priloggla5 (BrojZahteva, BrojNaloga) values ('700001', 700001)"_s);
    y(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, PEK, IzF, PIF, SP, Iznos) "
      "values (last_insert_id(), 1, '423591', '99', '01', '', '', 5000)"_s);
    const qint64 other = calculation(u"autor"_s, 2, {{.neto = 100}});
    int asked = 0;
    const auto chooser = [&asked](const contracts::CommitmentKey& key) {
        ++asked;
        EXPECT_EQ(key.konto, u"423591"_s);
        return std::optional<QString>(u"700001"_s);
    };
    EXPECT_EQ(generate(w, ref(other, u"autor"_s), 1, chooser), QStringList{contracts::CommitmentMismatchRefusal()});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from priloggla) + "
                     "(select RecFin from ugovorigl where BrojObracuna=2)"_s),
              0);

    // A matching line is drawn on: the request names it and the commitment
    // takes the request's recipient.
    y(u"update prilogstavke5 set PEK=''"_s);
    EXPECT_EQ(generate(w, ref(other, u"autor"_s), 0, chooser), QStringList{});
    EXPECT_EQ(rows(u"select g.strBrojZahtevaPO, s.PodRB, s.Iznos, (select SifraKomitenta from priloggla5) from priloggla g "
                   "join prilogstavke s on s.RecFin=g.Record"_s),
              QStringList{u"700001|01|100.000|0001"_s});
}

TEST_F(ContractRequestTest, DeletionIsGuardedAskedAndTakesEveryRowOfTheCalculation)
{
    Workstation& w = station();
    options(0);
    const qint64 calc = calculation(u"autor"_s, 1, {{.neto = 800, .pd = 100}});
    const qint64 other = calculation(u"delo"_s, 1, {{.neto = 300}}, u"D1"_s);
    generate(w, ref(calc, u"autor"_s));
    generate(w, ref(other, u"delo"_s, u"D1"_s));
    const auto left = [this] {
        return number(u"select (select count(*) from priloggla) + (select count(*) from prilogstavke) + "
                      "(select count(*) from prilogveza) + (select count(*) from priloggla5) + "
                      "(select count(*) from prilogstavke5)"_s);
    };
    const qint64 all = left();
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString()) << "after the generation";
    // A header without lines is the calculation's too.
    y(u"insert into priloggla1 (BrojZahteva, vrstaDod, RecFinDod) values ('000009', 'autor', 1)"_s);

    y(u"update ugovorigl set RecFin2=1 where Record="_s + QString::number(calc));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(contracts::DeleteContractRequests(*w, ref(calc, u"autor"_s)));
        EXPECT_EQ(p.prompts.front().text,
                  u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
    }
    y(u"update ugovorigl set RecFin2=0"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::No);
        EXPECT_FALSE(contracts::DeleteContractRequests(*w, ref(calc, u"autor"_s)));
    }
    EXPECT_EQ(left(), all);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(contracts::DeleteContractRequests(*w, ref(calc, u"autor"_s)));
    }
    EXPECT_EQ(rows(u"select vrstaDod, VrstaDod2 from priloggla union all select vrstaDod, VrstaDod2 from priloggla5 "
                   "union all select vrstaDod, VrstaDod2 from priloggla1"_s),
              (QStringList{u"delo|D1"_s, u"delo|D1"_s}));
    EXPECT_EQ(number(u"select count(*) from prilogveza v left join prilogstavke s on v.RecGla=s.Record "
                     "where s.Record is null"_s),
              0)
        << "no link outlives its line";
    EXPECT_EQ(number(u"select RecFin from ugovorigl where Record="_s + QString::number(calc)), 0);
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString()) << "after the deletion";
}

TEST_F(ContractRequestTest, TheCalculationJournalBalancesItsGrossAgainstEveryComponent)
{
    Workstation& w = station();
    struct Case {
        double netoProc;
        QStringList lines; ///< account, debit, credit, description
    };
    const std::vector<Case> cases = {
        {100,
         {u"131211|5000.000|0.000|Autorski honorar br.: 1 | Bruto | Autorski honorar"_s,
          u"237111|0.000|3200.000|Autorski honorar br.: 1 | Neto | Ana Anic"_s,
          u"237411|0.000|400.000|Autorski honorar br.: 1 | Porez na dohodak"_s,
          u"237611|0.000|400.000|Autorski honorar br.: 1 | Doprinos za zdravstvo"_s,
          u"237511|0.000|1000.000|Autorski honorar br.: 1 | Doprinos na PIO"_s}},
        {50,
         {u"131211|3400.000|0.000|Autorski honorar br.: 2 | Bruto | Autorski honorar"_s,
          u"237111|0.000|1600.000|Autorski honorar br.: 2 | Neto | Ana Anic"_s,
          u"237411|0.000|400.000|Autorski honorar br.: 2 | Porez na dohodak"_s,
          u"237611|0.000|400.000|Autorski honorar br.: 2 | Doprinos za zdravstvo"_s,
          u"237511|0.000|1000.000|Autorski honorar br.: 2 | Doprinos na PIO"_s}},
    };
    int n = 0;
    for (const Case& c : cases) {
        clearRequests();
        const qint64 calc =
            calculation(u"autor"_s, ++n, {{.neto = 3200, .pd = 400, .pio = 1000, .fond = 400, .netoProc = c.netoProc}});
        {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(contracts::PostContractCalculation(*w, ref(calc, u"autor"_s), on(QDate(2024, 3, 7))));
        }
        EXPECT_EQ(rows(u"select SifraDokumenta, Datum, VrstaDod, RecFinDod, dug=potrazuje from finglava"_s),
                  QStringList{u"018X3|2024-03-07|autorObr|"_s + QString::number(n) + u"|1"_s});
        EXPECT_EQ(rows(u"select SifraKonta, Dug, Potrazivanje, Opis from finstavke order by Record"_s), c.lines);
        EXPECT_EQ(number(u"select RecFin3 from ugovorigl where Record="_s + QString::number(calc)), 1);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        EXPECT_TRUE(contracts::UnpostContractCalculation(*w, ref(calc, u"autor"_s)));
        EXPECT_EQ(number(u"select (select count(*) from finglava) + (select count(*) from finstavke) + "
                         "(select RecFin3 from ugovorigl where Record="_s
                         + QString::number(calc) + u")"_s),
                  0);
    }
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    p.expectMessage();
    EXPECT_FALSE(contracts::UnpostContractCalculation(*w, ref(calculation(u"autor"_s, 9, {}), u"autor"_s)));
    EXPECT_EQ(p.prompts.back().text, u"Obracun ovog ugovora nije proknjizen.\r\nOperacija otkazana"_s);

    // Once the year is closed in the subsidiary book nothing more goes in.
    y(u"insert into finglava (BrojKnjizenja, Broj, SifraDokumenta, Opis, VrstaKnjige) "
      "values (1, 1, '103X3', 'Zatvaranje', 'Pomocna')"_s);
    ui::ScriptedPrompter closed;
    closed.expectMessage();
    EXPECT_FALSE(contracts::PostContractCalculation(*w, ref(calculation(u"autor"_s, 10, {{.neto = 1}}), u"autor"_s),
                                                    on(QDate(2024, 3, 7))));
    EXPECT_EQ(closed.prompts.back().text, requests::kLedgerClosedMessage);
    EXPECT_EQ(number(u"select count(*) from finglava"_s), 1);
}

TEST_F(ContractRequestTest, AWorkContractJournalTakesItsSchemeRowsAndItsSubKind)
{
    Workstation& w = station();
    const qint64 calc = calculation(
        u"delo"_s, 1, {{.neto = 1000, .pd = 100, .pio = 200, .zdr = 50, .usluge = 30, .odb = 20, .odb2 = 10}}, u"D1"_s);
    calculation(u"delo"_s, 1, {{.neto = 5}}, u"D2"_s); // the other sub-kind's calculation of that number
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractCalculation(*w, ref(calc, u"delo"_s, u"D1"_s), on(QDate(2024, 3, 7))));
    }
    EXPECT_EQ(rows(u"select SifraDokumenta, VrstaDod, VrstaDod2, dug, potrazuje from finglava"_s),
              QStringList{u"019X3|deloObr|D1|1410.000|1410.000"_s});
    EXPECT_EQ(rows(u"select SifraKonta, Dug, Potrazivanje, coalesce(SifProj, ''), Opis from finstavke order by Record"_s),
              (QStringList{u"131211|1410.000|0.000||Ugovor o delu br.: 1 | Bruto | Ugovor po delu"_s,
                           u"237111|0.000|1000.000|0001|Ugovor o delu br.: 1 | Neto | Ana Anic"_s,
                           u"254111|0.000|20.000|0001|Ugovor o delu br.: 1 | Odbitak mere Vlade | Ana Anic"_s,
                           u"237111|0.000|10.000|0001|Ugovor o delu br.: 1 | Odbitak | Ana Anic"_s,
                           u"237411|0.000|100.000||Ugovor o delu br.: 1 | Porez na dohodak | 00001"_s,
                           u"237612|0.000|50.000||Ugovor o delu br.: 1 | Doprinos za zdravstvo"_s,
                           u"237611|0.000|30.000||Ugovor o delu br.: 1 | Porez na usluge"_s,
                           u"237511|0.000|200.000||Ugovor o delu br.: 1 | Doprinos na PIO"_s}));
}

TEST_F(ContractRequestTest, APaymentIsPostedAsFourLinesPerRequestLineAndMarksItsRequests)
{
    Workstation& w = station();
    const qint64 calc = calculation(u"autor"_s, 1, {{.neto = 700}});
    generate(w, ref(calc, u"autor"_s));
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractPayment(*w, ref(calc, u"autor"_s), on(QDate(2024, 3, 20))));
    }
    EXPECT_EQ(rows(u"select SifraDokumenta, Broj, BrZahteva, DatumValute, dug, potrazuje from finglava"_s),
              QStringList{u"001AH|1|700001|2024-03-10|1400.000|1400.000"_s});
    EXPECT_EQ(rows(u"select SifraKonta, Dug, Potrazivanje, coalesce(SifProj, '-'), st, prilogBr from finstavke "
                   "order by Record"_s),
              (QStringList{u"423591|700.000|0.000|-|1|700001"_s, u"131211|0.000|700.000||1|700001"_s,
                           u"237111|700.000|0.000|0001|1|700001"_s, u"791111|0.000|700.000|-|1|700001"_s}))
        << "the person's net is paid off the person's card";
    EXPECT_EQ(rows(u"select Placen, DatumPlacanja, (select RecFin2 from ugovorigl) from priloggla1"_s),
              QStringList{u"1|2024-03-20|1"_s});

    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(contracts::UnpostContractPayment(*w, ref(calc, u"autor"_s)));
    EXPECT_EQ(rows(u"select Placen, coalesce(DatumPlacanja, '-'), (select RecFin2 from ugovorigl), "
                   "(select count(*) from finglava) from priloggla1"_s),
              QStringList{u"0|-|0|0"_s});

    // A line whose financing no longer pays its amount would unbalance the
    // journal: refused, nothing written.
    y(u"update prilogveza1 set Iznos=699.99 where Vrsta='IF'"_s);
    ui::ScriptedPrompter refused;
    refused.expectMessage();
    EXPECT_FALSE(contracts::PostContractPayment(*w, ref(calc, u"autor"_s), on(QDate(2024, 3, 20))));
    EXPECT_EQ(refused.prompts.back().text, contracts::UnbalancedRequestRefusal(u"700001"_s));
    EXPECT_EQ(number(u"select (select count(*) from finglava) + (select RecFin2 from ugovorigl)"_s), 0);
}

TEST_F(ContractRequestTest, SalaryPrinciplePaymentsAreNumberedInTheirOneCode)
{
    Workstation& w = station();
    for (int n : {1, 2}) {
        const qint64 calc = calculation(u"plate"_s, n, {}, u"K1"_s);
        y(u"update ugovorigl set RecFin=1 where Record="_s + QString::number(calc));
        y(u"insert into priloggla1 (BrojZahteva, vrstaDod, RecFinDod, VrstaDod2, Iznos, DatumIsplate) values ('00000"_s
          + QString::number(n) + u"', 'plate', "_s + QString::number(n) + u", 'K1', 10, '2024-03-10')"_s);
        y(u"insert into prilogstavke1 (RecFin, RedniBroj, EK, Iznos) values (last_insert_id(), 1, '423591', 10)"_s);
        y(u"insert into prilogveza1 (RecGla, SifraKonta, Vrsta, Iznos) values (last_insert_id(), '237111', 'EK', 10), "
          "(last_insert_id(), '791111', 'IF', 10)"_s);
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractPayment(*w, ref(calc, u"plate"_s, u"K1"_s), on(QDate(2024, 3, 20))));
    }
    EXPECT_EQ(rows(u"select SifraDokumenta, Broj, BrojKnjizenja, RecFinDod from finglava order by Record"_s),
              (QStringList{u"004UA|1|1|1"_s, u"004UA|2|2|2"_s}));
}

TEST_F(ContractRequestTest, APersonIsPaidOnceWhateverTheMeasureOptionAndTheEdition)
{
    struct Case {
        core::Edition edition;
        int blnMV;
        QString kind;
        double threshold; ///< 1e6: every amount without a commitment; 0: each with a new one
    };
    std::vector<Case> cases;
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard})
        for (int blnMV : {1, 0})
            for (const QString& kind : {u"autor"_s, u"delo"_s, u"angazovanje"_s})
                for (double threshold : {1e6, 0.0})
                    cases.push_back({edition, blnMV, kind, threshold});
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = (c.edition == core::Edition::Standard ? "standard " : "program budget ")
            + c.kind.toStdString() + " blnMV " + std::to_string(c.blnMV) + (c.threshold > 0 ? " below" : " above");
        SCOPED_TRACE(name);
        clearRequests();
        rates(c.blnMV);
        options(c.threshold);
        Workstation& w = station(c.edition, 20 + n++);
        // Net 70 000 with a further deduction where the kind has one, and a
        // second person's gross of 10 000.
        const bool second = c.kind != u"autor"_s;
        const qint64 calc = entered(w, c.kind,
                                    {{u"0001"_s, 70000, contracts::kNetWithoutPension, second ? 500.0 : 0.0},
                                     {u"0002"_s, 10000, contracts::kGross, 0}});
        const contracts::CalculationRef r = ref(calc, c.kind, subKindOf(c.kind));
        EXPECT_EQ(generate(w, r), QStringList{});
        // Each person's requests: the stored net to the person, each
        // deduction to its recipient; nothing taken twice.
        const QString lineSums = u"select SifraZaposlenog, sum(Neto), sum(coalesce(dblOdbitak, 0)), sum(coalesce(dblOdbitak2, 0)) from ugovoristavke where RecGla=%1 "
                                 "group by SifraZaposlenog order by 1"_s.arg(calc);
        const QString requested =
            u"select SifraKomitenta, sum(Iznos) from (select SifraKomitenta, Iznos from priloggla union all "
            "select SifraKomitenta, Iznos from priloggla1) r where SifraKomitenta in ('0001', '0002', 'MV01', "
            "'MV02') group by SifraKomitenta order by 1"_s;
        const Rows stored = rows(lineSums);
        ASSERT_EQ(stored.texts.size(), 2u);
        const QStringList first = stored.texts.front().split(u'|'), other = stored.texts.back().split(u'|');
        QStringList expected{u"0001|"_s + first[1], u"0002|"_s + other[1]};
        if (c.blnMV)
            expected << u"MV01|"_s + first[2];
        if (second)
            expected << u"MV02|"_s + first[3];
        EXPECT_EQ(rows(requested), expected);
        EXPECT_EQ(first[3], second ? u"500.000"_s : u"0.000"_s);
        if (c.blnMV) {
            EXPECT_EQ(first[2], u"2000.000"_s);
        } else {
            EXPECT_EQ(first[2], u"0.000"_s);
        }
        EXPECT_EQ(number(u"select count(*) from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record "
                         "where coalesce(s.BrojZahteva, '')<>'' or coalesce(s.PodRB, '')<>''"_s),
                  0)
            << "requests without commitment name no commitment";
        // Everything requested is the calculation's gross.
        const QString gross = c.kind == u"delo"_s ? u"BrutoDelo"_s : u"Bruto"_s;
        const QString grossOfLines =
            text(u"select sum("_s + gross + u") from ugovoristavke where RecGla="_s + QString::number(calc));
        EXPECT_EQ(text(u"select (select coalesce(sum(Iznos), 0) from priloggla) + "
                       "(select coalesce(sum(Iznos), 0) from priloggla1)"_s),
                  grossOfLines);

        // The calculation's journal debits the gross and balances; its
        // payment clears every liability the calculation credited.
        {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
            EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
        }
        EXPECT_EQ(text(u"select sum(Dug) from finstavke where SifraKonta='131211' and RecGla=(select Record from "
                       "finglava where SifraDokumenta="_s
                       + db::sql::text(contracts::CalculationDocumentCode(c.kind)) + u")"_s),
                  grossOfLines);
        EXPECT_EQ(number(u"select count(*) from finglava where dug<>potrazuje"_s), 0);
        EXPECT_EQ(rows(u"select SifraKonta, sum(Potrazivanje - Dug) from finstavke where SifraKonta like '23%' "
                       "or SifraKonta='254111' group by SifraKonta having sum(Potrazivanje - Dug)<>0"_s),
                  QStringList{});
    }
}

TEST_F(ContractRequestTest, AnAuthorsNetOfSeventyThousandIsPaidInFullAndItsLiabilityCleared)
{
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        SCOPED_TRACE(edition == core::Edition::Standard ? "standard" : "program budget");
        clearRequests();
        rates(1);
        options(1e6);
        Workstation& w = station(edition, edition == core::Edition::Standard ? 31 : 30);
        const qint64 calc = entered(w, u"autor"_s, {{u"0001"_s, 70000, contracts::kNetWithoutPension, 0}});
        // Gross 109 375 (k = 1 / 0,64), taxes 8 750, 21 875, 8 750; net
        // 70 000 less the measure's 2 000.
        EXPECT_EQ(rows(u"select Bruto, Neto, dblOdbitak from ugovoristavke where RecGla="_s + QString::number(calc)),
                  QStringList{u"109375.000|68000.000|2000.000"_s});
        const contracts::CalculationRef r = ref(calc, u"autor"_s);
        // A calculation may be posted whether or not its requests exist: the
        // standard edition's is posted first here.
        const bool postedFirst = edition == core::Edition::Standard;
        const auto post = [&] {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
        };
        if (postedFirst)
            post();
        EXPECT_EQ(generate(w, r), QStringList{});
        EXPECT_EQ(rows(u"select SifraKomitenta, Iznos from priloggla1 where SifraKomitenta in ('0001', 'MV01') "
                       "order by 1"_s),
                  (QStringList{u"0001|68000.000"_s, u"MV01|2000.000"_s}));
        if (!postedFirst)
            post();
        EXPECT_EQ(rows(u"select f.SifraKonta, f.Dug, g.Dug, g.Potrazuje from finstavke f join finglava g on "
                       "f.RecGla=g.Record where f.SifraKonta='131211'"_s),
                  QStringList{u"131211|109375.000|109375.000|109375.000"_s});
        {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
        }
        EXPECT_EQ(rows(u"select SifraKonta, sum(Potrazivanje - Dug) from finstavke where SifraKonta in ('237111', "
                       "'254111') group by SifraKonta order by 1"_s),
                  (QStringList{u"237111|0.000"_s, u"254111|0.000"_s}));
    }
}

// Codes a clerk typed on a calculation's lines otherwise than in their one
// form (source " 1", economic class "7", program " 0602 ", activity
// "0001 ", an all-zero project) are requested in that form on every kind of
// request, and the kept balances count them on the budget line they name.
TEST_F(ContractRequestTest, CodesTypedAnotherWayAreRequestedInTheirOneForm)
{
    // The quota of the program and activity the lines name.
    y(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK) values ('423', '', "
      "'0602', '0001', '', 1e6, 1e6, 1e6, 1e6, 1e6, 1e6)"_s);
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        const bool standard = edition == core::Edition::Standard;
        SCOPED_TRACE(standard ? "standard" : "program budget");
        clearRequests();
        rates(0);
        // The large net under a commitment, the small one and the taxes
        // without.
        options(20000);
        Workstation& w = station(edition, standard ? 41 : 40);
        Entered typed{u"0001"_s, 70000, contracts::kNetWithoutPension, 0};
        typed.izf = u" 1"_s;
        typed.pek = u"7"_s;
        typed.sp = u"0000"_s;
        typed.program = u" 0602 "_s;
        typed.activity = u"0001 "_s;
        Entered small = typed;
        small.person = u"0002"_s;
        small.amount = 1000;
        const qint64 calc = entered(w, u"autor"_s, {typed, small});
        EXPECT_EQ(generate(w, ref(calc, u"autor"_s)), QStringList{});
        QStringList inForm;
        for (const schema::CodeColumn& c : schema::BudgetCodeTables().front().columns)
            inForm << schema::CodeInFormSql(c.kind, u'`' + c.column + u'`');
        for (const QString& lines : {u"prilogstavke"_s, u"prilogstavke1"_s, u"prilogstavke5"_s}) {
            SCOPED_TRACE(lines.toStdString());
            EXPECT_GT(number(u"select count(*) from "_s + lines), 0);
            EXPECT_EQ(rows(u"select distinct concat_ws('|', IzF, PEK, SP, strProgram_Sifra, PASifra, PIF) from "_s
                           + lines),
                      QStringList{standard ? u"01|07||0602||"_s : u"01|07||0602|0001|"_s});
            EXPECT_EQ(number(u"select count(*) from "_s + lines + u" where not ("_s + inForm.join(u" and "_s) + u')'),
                      0);
        }
        EXPECT_EQ(rows(u"select distinct PodRB from prilogstavke"_s), QStringList{u"01"_s});
        EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString());
    }
}

// The payments on the generation's new commitments add what they draw on
// their commitment lines as they are written, where the year keeps the
// drawn amounts. A year that does not keep them (the table taken away)
// gets nothing from the writer, and its generation goes through.
TEST_F(ContractRequestTest, PaymentsAddWhatTheyDrawOnTheirNewCommitmentsOnlyWhereTheYearKeepsIt)
{
    clearRequests();
    rates(0);
    // Both nets under a commitment, the taxes without.
    options(20000);
    Workstation& w = station();
    // Each payment draws on a commitment line of its own.
    const auto drawn = [&] {
        return number(u"select count(*) from prilogpovuceno where BrojZahteva<>'' and Iznos<>0"_s);
    };
    const auto onCommitments = [&] { return number(u"select count(*) from prilogstavke where BrojZahteva<>''"_s); };
    const qint64 first = entered(w, u"autor"_s, {{u"0001"_s, 70000, contracts::kNetWithoutPension, 0},
                                                 {u"0002"_s, 50000, contracts::kNetWithoutPension, 0}});
    EXPECT_EQ(generate(w, ref(first, u"autor"_s)), QStringList{});
    const qint64 paid = onCommitments();
    EXPECT_GE(paid, 2) << "both nets paid on commitments";
    EXPECT_EQ(drawn(), paid);
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString());

    schema::ForgetTable(admin, u"Kor1God2024"_s, schema::DrawnAmountsTable());
    const qint64 second = entered(w, u"autor"_s, {{u"0001"_s, 60000, contracts::kNetWithoutPension, 0}});
    EXPECT_EQ(generate(w, ref(second, u"autor"_s)), QStringList{});
    EXPECT_GT(onCommitments(), paid);
    schema::KeepTable(admin, u"Kor1God2024"_s, schema::DrawnAmountsTable(), 10);
    EXPECT_EQ(drawn(), onCommitments()) << "counted again";
    EXPECT_EQ(testutil::KeptRowsUnlikeCount(admin, u"Kor1God2024"_s), QString());
}

// A request the calculation wrote is paid by the calculation's payment
// posting, which marks it paid and debits the person's card: the general
// posting of one request, through the posting list or reached by any other
// way, refuses it before and after that payment, and every liability and
// card ends at 0,00 with the net posted once.
TEST_F(ContractRequestTest, AGeneratedRequestIsPostedOnlyByItsCalculationsPaymentWhicheverComesFirst)
{
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        SCOPED_TRACE(edition == core::Edition::Standard ? "standard" : "program budget");
        clearRequests();
        y(u"update ugovorigl set RecFin=0, RecFin2=0, RecFin3=0"_s);
        rates(1);
        options(1e6);
        Workstation& w = station(edition, edition == core::Edition::Standard ? 41 : 40);
        const qint64 calc = entered(w, u"autor"_s, {{u"0001"_s, 70000, contracts::kNetWithoutPension, 0}});
        const contracts::CalculationRef r = ref(calc, u"autor"_s);
        EXPECT_EQ(generate(w, r), QStringList{});
        {
            ui::ScriptedPrompter p;
            ASSERT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
        }
        const qint64 net = number(u"select Record from priloggla1 where SifraKomitenta='0001'"_s);
        const QString netNumber = text(u"select BrojZahteva from priloggla1 where Record="_s + QString::number(net));
        ASSERT_NE(net, 0);

        // The general posting as its dialog gives it: a calculation and a
        // payment order.
        const requests::PostingPlanner planner = [](const requests::RequestForPosting& q) {
            return requests::AccrualOrders(q, requests::OrderChoice{QDate(2024, 3, 18), u"001X3"_s, std::nullopt},
                                           requests::OrderChoice{QDate(2024, 3, 18), u"002X3"_s, std::nullopt},
                                           u"131211"_s, [](const QString&) { return QString(); });
        };
        const auto postedGenerally = [&]() -> QString {
            try {
                requests::PostRequest(*w, 1, net, planner, QDate(2024, 3, 18));
                return u"posted"_s;
            } catch (const requests::PostingRefused& e) {
                return e.text;
            } catch (const requests::AlreadyPosted&) {
                return u"already posted"_s;
            }
        };
        // The posting list's command, standing on the request.
        db::Dataset* list = w->dataset(requests::Kind(1).headerDataset);
        if (!list)
            list = &w->createDataset<db::TableDataset>(w->budzet, requests::Kind(1).headerDataset,
                                                       requests::Kind(1).headerTable);
        const auto postedFromTheList = [&] {
            if (list->active())
                list->refresh();
            else
                list->open();
            EXPECT_TRUE(list->locate(u"Record"_s, net));
            requests::ListContext c;
            c.podaci = &*w;
            c.kind = 1;
            c.listView = 3;
            c.header = list;
            ui::ScriptedPrompter p;
            p.expectMessage();
            requests::ActivateListRow(c);
            return p.prompts.empty() ? QString() : p.prompts.front().caption;
        };
        const qint64 orders = number(u"select count(*) from finglava"_s);

        EXPECT_EQ(postedGenerally(),
                  u"Zahtev ["_s + netNumber
                      + u"] je generisan automatski iz obračuna, pa se knjiži samo knjiženjem plaćanja tog "
                        "obračuna.\r\nOperacija otkazana."_s);
        EXPECT_EQ(postedFromTheList(), u"Upozorenje (kod: 2084)"_s);
        EXPECT_EQ(number(u"select count(*) from finglava"_s), orders) << "the refusals wrote no order";
        EXPECT_EQ(number(u"select Placen from priloggla1 where Record="_s + QString::number(net)), 0);

        {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
        }
        EXPECT_EQ(postedGenerally(), u"already posted"_s);
        EXPECT_EQ(postedFromTheList(), u"Greska (kod: 2076)"_s);

        // The net went out once: 68 000,00 debited on the person's card,
        // which is at 0,00, as every liability is.
        EXPECT_EQ(rows(u"select SifProj, sum(Dug) from finstavke where SifraKonta='237111' and Dug<>0 "
                       "group by SifProj"_s),
                  QStringList{u"0001|68000.000"_s});
        EXPECT_EQ(rows(u"select SifraKonta, SifProj, sum(Potrazivanje - Dug) from finstavke where SifraKonta like "
                       "'2%' group by SifraKonta, SifProj having sum(Potrazivanje - Dug)<>0"_s),
                  QStringList{});
        EXPECT_EQ(number(u"select count(*) from finglava where dug<>potrazuje"_s), 0);
    }
}

// A net above the limit goes under a new commitment, and so does each of
// the person's deductions, however small; a net up to the limit takes its
// deductions without one. Either way the person's requests are the gross
// and the payment clears what the calculation's journal owes.
TEST_F(ContractRequestTest, EachDeductionOfANetUnderANewCommitmentHasACommitmentOfItsOwn)
{
    struct Case {
        core::Edition edition;
        QString kind;
        double threshold;
    };
    std::vector<Case> cases;
    for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard})
        for (const QString& kind : {u"autor"_s, u"delo"_s, u"angazovanje"_s})
            for (double threshold : {50000.0, 100000.0})
                cases.push_back({edition, kind, threshold});
    int n = 0;
    for (const Case& c : cases) {
        const bool standard = c.edition == core::Edition::Standard;
        const bool second = c.kind != u"autor"_s;
        const bool netCommitted = c.threshold < 60000;
        SCOPED_TRACE((standard ? "standard " : "program budget ") + c.kind.toStdString() + " limit "
                     + std::to_string(static_cast<int>(c.threshold)));
        clearRequests();
        rates(1);
        options(c.threshold);
        Workstation& w = station(c.edition, 40 + n++);
        // Net 70 000: the measure takes 2 000, the further deduction 500.
        const qint64 calc =
            entered(w, c.kind, {{u"0001"_s, 70000, contracts::kNetWithoutPension, second ? 500.0 : 0.0}});
        const contracts::CalculationRef r = ref(calc, c.kind, subKindOf(c.kind));
        EXPECT_EQ(generate(w, r), QStringList{});

        const QString net = second ? u"67500.000"_s : u"68000.000"_s;
        QStringList person{u"0001|"_s + net, u"MV01|2000.000"_s};
        if (second)
            person << u"MV02|500.000"_s;
        const QString personRequests = u"select SifraKomitenta, Iznos from %1 where SifraKomitenta in ('0001', "
                                       "'MV01', 'MV02') order by Record"_s;
        if (netCommitted) {
            // Each commitment (its recipient, amount and EK2) and the
            // request drawing on it.
            QStringList commitments{u"0001|"_s + net + (standard ? u"|"_s : u"|237311"_s), u"MV01|2000.000|"_s};
            if (second)
                commitments << (standard ? u"MV02|500.000|"_s : u"MV02|500.000|237311"_s);
            EXPECT_EQ(rows(u"select g.SifraKomitenta, g.Iznos, coalesce(s.EK2, '') from priloggla5 g join "
                           "prilogstavke5 s on s.RecFin=g.Record order by g.Record"_s),
                      commitments);
            QStringList drawn;
            for (const QString& p : person)
                drawn << p + u'|' + p.section(u'|', 1);
            EXPECT_EQ(rows(u"select g.SifraKomitenta, g.Iznos, c.Iznos from priloggla g join prilogstavke s on "
                           "s.RecFin=g.Record join priloggla5 c on c.BrojZahteva=s.BrojZahteva order by g.Record"_s),
                      drawn);
            EXPECT_EQ(rows(personRequests.arg(u"priloggla1"_s)), QStringList{});
        } else {
            EXPECT_EQ(number(u"select (select count(*) from priloggla5) + (select count(*) from priloggla)"_s), 0);
            EXPECT_EQ(rows(personRequests.arg(u"priloggla1"_s)), person);
        }
        // Everything requested is the gross: 131 250 with the services tax
        // of a work contract, 109 375 otherwise.
        EXPECT_EQ(text(u"select (select coalesce(sum(Iznos), 0) from priloggla) + (select coalesce(sum(Iznos), 0) "
                       "from priloggla1)"_s)
                      .toDouble(),
                  c.kind == u"delo"_s ? 131250.0 : 109375.0);
        {
            ui::ScriptedPrompter p;
            EXPECT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
            EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
        }
        EXPECT_EQ(rows(u"select SifraKonta, sum(Potrazivanje - Dug) from finstavke where SifraKonta like '23%' "
                       "or SifraKonta='254111' group by SifraKonta having sum(Potrazivanje - Dug)<>0"_s),
                  QStringList{});
    }
}

// Cancelling the commitment chooser cancels the generation, whichever
// amount it was asked for: nothing is written and the calculation keeps
// waiting for its requests, since a part of its gross would stay owed with
// no request to pay it. No budget line is locked while the user chooses.
TEST_F(ContractRequestTest, ACancelledCommitmentChooserCancelsTheWholeGeneration)
{
    rates(1);
    options(0, 1);
    y(u"insert into priloggla5 (BrojZahteva, BrojNaloga) values ('700001', 700001)"_s);
    y(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, PEK, IzF, PIF, SP, Iznos) "
      "values (last_insert_id(), 1, '423591', '', '01', '', '', 500000)"_s);
    Workstation& w = station();
    // Net 70 000 of an author: gross 109 375, asked in turn for the fund,
    // the tax, the pension, the net and the measure's 2 000.
    const qint64 calc = entered(w, u"autor"_s, {{u"0001"_s, 70000, contracts::kNetWithoutPension, 0}});
    const QString written = u"select (select count(*) from priloggla) + (select count(*) from priloggla1) + "
                            "(select count(*) from priloggla5) - 1 + (select RecFin from ugovorigl where Record="_s
                            + QString::number(calc) + u")"_s;
    for (const int cancelledAt : {1, 4, 5}) {
        SCOPED_TRACE(cancelledAt);
        int asked = 0, heldWhileAsked = 0;
        const auto chooser = [&](const contracts::CommitmentKey&) -> std::optional<QString> {
            heldWhileAsked += requests::HeldBudgetLines(*w);
            return ++asked == cancelledAt ? std::nullopt : std::optional<QString>(u"700001"_s);
        };
        EXPECT_EQ(generate(w, ref(calc, u"autor"_s), 0, chooser), QStringList{});
        EXPECT_EQ(asked, cancelledAt) << "nothing is asked after the cancel";
        EXPECT_EQ(heldWhileAsked, 0) << "no budget line is locked while the user chooses";
        EXPECT_EQ(requests::HeldBudgetLines(*w), 0);
        EXPECT_EQ(number(written), 0);
    }
    // Answered every time, the generation requests the whole gross.
    int asked = 0;
    const auto chooser = [&](const contracts::CommitmentKey&) -> std::optional<QString> {
        ++asked;
        return u"700001"_s;
    };
    EXPECT_EQ(generate(w, ref(calc, u"autor"_s), 0, chooser), QStringList{});
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(rows(u"select SifraKomitenta, Iznos from priloggla order by Record"_s),
              (QStringList{u"PR01|8750.000"_s, u"PR01|8750.000"_s, u"PR01|21875.000"_s, u"0001|68000.000"_s,
                           u"MV01|2000.000"_s}));
    EXPECT_EQ(number(u"select RecFin from ugovorigl where Record="_s + QString::number(calc)), 1);
}

TEST_F(ContractRequestTest, TheGroupsOfOneBudgetLineAreCheckedTogether)
{
    // Two accounts of budget line 423, each 10 000 gross: alone each fits a
    // quota of 15 000, together they do not.
    rates(0);
    Workstation& w = station();
    struct Case {
        double quota;
        int messages;
        int requests;
    };
    for (const Case& c : {Case{15000, 1, 0}, Case{20000, 0, 6}}) {
        SCOPED_TRACE(c.quota);
        clearRequests();
        y(u"update kvote set m1=0, m1TK=0, m2=0, m2TK=0, m3="_s + db::sql::number(c.quota) + u", m3TK="_s
          + db::sql::number(c.quota));
        const qint64 calc = entered(w, u"autor"_s,
                                    {{u"0001"_s, 10000, contracts::kGross, 0},
                                     {u"0002"_s, 10000, contracts::kGross, 0, u"423599"_s}});
        EXPECT_EQ(generate(w, ref(calc, u"autor"_s), c.messages).size(), static_cast<size_t>(c.messages));
        EXPECT_EQ(number(u"select count(*) from priloggla1 where SifraKomitenta in ('0001', '0002', 'PR01')"_s),
                  c.requests);
        EXPECT_EQ(number(u"select RecFin from ugovorigl where Record="_s + QString::number(calc)), c.messages ? 0 : 1);
    }
}

TEST_F(ContractRequestTest, TaxesUpToTheThresholdGoPerMunicipalityAndPensionStatus)
{
    Workstation& w = station();
    const qint64 calc = calculation(
        u"delo"_s, 1,
        {{.neto = 500, .pd = 60, .pio = 150}, {.person = u"0002"_s, .neto = 400, .pd = 40, .pio = 120},
         {.person = u"0001"_s, .neto = 100, .pd = 10, .pio = 30, .konto = u"423599"_s}},
        u"D1"_s);
    generate(w, ref(calc, u"delo"_s, u"D1"_s));
    EXPECT_EQ(rows(u"select g.SifraKomitenta, g.GenBroj, g.Iznos, g.BrojDok from priloggla1 g "
                   "where g.SifraKomitenta in ('PR01', 'PIO1', 'PIO2') order by g.Record"_s),
              (QStringList{
                  u"PR01|"_s + MunicipalityRef(u"70092"_s) + u"|60.000|PP OPJ-6"_s,
                  u"PR01|"_s + MunicipalityRef(u"70106"_s) + u"|40.000|PP OPJ-6"_s,
                  u"PR01|"_s + MunicipalityRef(u"70092"_s) + u"|10.000|PP OPJ-6"_s,
                  u"PIO1|"_s + MunicipalityRef(u"70092"_s) + u"|150.000|PP OPJ-6"_s,
                  u"PIO2|"_s + MunicipalityRef(u"70092"_s) + u"|120.000|PP OPJ-6"_s,
                  u"PIO1|"_s + MunicipalityRef(u"70092"_s) + u"|30.000|PP OPJ-6"_s,
              }));
    // Each request's lines are of its own budget line and add up to it.
    EXPECT_EQ(number(u"select count(*) from priloggla1 g where g.Iznos<>(select sum(s.Iznos) from prilogstavke1 s "
                     "where s.RecFin=g.Record)"_s),
              0);
    EXPECT_EQ(number(u"select count(distinct g.Record) from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record "
                     "group by g.Record having count(distinct s.EK)>1"_s),
              0);
}

TEST_F(ContractRequestTest, TheStandardEditionMarksItsJournalsAndDatesItsCommitmentsToday)
{
    Workstation& w = station(core::Edition::Standard);
    const qint64 engagement =
        calculation(u"angazovanje"_s, 3, {{.neto = 1000, .pd = 100, .pio = 200, .zdr = 50, .odb = 300, .odb2 = 40}});
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractCalculation(*w, ref(engagement, u"angazovanje"_s), on(QDate(2024, 3, 7))));
    }
    EXPECT_EQ(rows(u"select SifraKonta, Dug, SifProj from finstavke where Dug<>0"_s),
              QStringList{u"131211|1690.000|03U"_s});
    EXPECT_EQ(number(u"select count(*) from finglava where dug=potrazuje and dug=1690"_s), 1);

    options(0);
    const qint64 fee = calculation(u"autor"_s, 12, {{.neto = 800, .pd = 100, .pio = 250, .fond = 100, .odb = 50}});
    generate(w, ref(fee, u"autor"_s));
    // The tax and contribution commitments are named by the persons'
    // municipality and pension status, whatever list is open where.
    EXPECT_EQ(rows(u"select g.strDocType, date(g.dattimCreated), s.Opis from priloggla5 g join prilogstavke5 s "
                   "on s.RecFin=g.Record order by g.Record"_s),
              (QStringList{u"04|2024-03-01|Autorski honorar br.: 12"_s, u"04|2024-03-01|Zvezdara12"_s,
                           u"04|2024-03-01|Zaposleni12"_s, u"04|2024-03-01|Ana Anic12"_s,
                           u"04|2024-03-01|Ana Anic12"_s}));
    EXPECT_EQ(rows(u"select Modul, GenBroj from priloggla where SifraKomitenta='MV01'"_s),
              QStringList{u"97|"_s + shell::ReferenceCheckDigits(u"6010101990710001"_s) + u"-6010101990710001"_s});
}

TEST_F(ContractRequestTest, AGeneratedRequestIsPrintedOnItsKindsFormStandingOnIt)
{
    Workstation& w = station();
    requests::CreateRequestDatasets(*w, edition::Policy(core::Edition::ProgramBudget));
    options(500);
    const qint64 calc = calculation(u"autor"_s, 1, {{.neto = 800, .pd = 100}});
    generate(w, ref(calc, u"autor"_s));
    std::vector<std::pair<QString, QString>> printed; ///< caption, the header's current request
    requests::SetRequestPrinter([&printed](const requests::ListContext& list, const requests::RequestPrintJob& job) {
        printed.push_back({job.caption, job.what == requests::RequestPrintJob::What::PostingOrder
                                            ? QString::number(job.postingOrder)
                                            : list.header->field(u"BrojZahteva"_s).asString()});
    });
    struct Case {
        QString vrsta, number;
        bool handed;
        QString caption;
    };
    const std::vector<Case> cases = {
        {contracts::kWithoutCommitmentRow, u"700001"_s, true, u"Zahtev za placanje bez preuzete obaveze"_s},
        {contracts::kCommitmentRow, u"700001"_s, true, u"Zahtev za preuzimanje obaveze"_s},
        {contracts::kWithCommitmentRow, u"700001"_s, true, u"Zahtev za placanje sa preuzetom obavezom"_s},
        {contracts::kWithCommitmentRow, u"700009"_s, false, {}},
        {u"nesto drugo"_s, u"700001"_s, false, {}},
    };
    for (const Case& c : cases) {
        printed.clear();
        ui::ScriptedPrompter p;
        EXPECT_EQ(contracts::PrintGeneratedRequest(*w, nullptr, c.vrsta, c.number), c.handed) << c.vrsta.toStdString();
        EXPECT_EQ(printed.size(), c.handed ? 1u : 0u);
        if (c.handed && !printed.empty()) {
            EXPECT_EQ(printed.front(), std::pair(c.caption, c.number));
        }
    }
    printed.clear();
    contracts::PrintContractJournal(*w, nullptr, 4);
    EXPECT_EQ(printed, (std::vector<std::pair<QString, QString>>{{u"Nalog za knjizenje pomocne knjige"_s, u"4"_s}}));
    requests::SetRequestPrinter({});
}

TEST_F(ContractRequestTest, AUserOfOwnDocumentsIsRefusedOthersRequests)
{
    Workstation& ana = station();
    const qint64 calc = calculation(u"autor"_s, 1, {{.neto = 800}});
    generate(ana, ref(calc, u"autor"_s));
    Workstation& bora = station(core::Edition::ProgramBudget, 8);
    bora.session.OwnDocumentsOnly = true;
    requests::CreateRequestDatasets(*bora, edition::Policy(core::Edition::ProgramBudget));
    const QString refusal = contracts::OthersRequestsRefusal();
    const auto shown = [](const ui::ScriptedPrompter& p) { return p.prompts.back().text; };
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        EXPECT_FALSE(contracts::DeleteContractRequests(*bora, ref(calc, u"autor"_s)));
        EXPECT_EQ(shown(p), refusal);
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(contracts::PostContractPayment(*bora, ref(calc, u"autor"_s), on(QDate(2024, 3, 20))));
        EXPECT_EQ(shown(p), refusal);
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(contracts::PrintGeneratedRequest(*bora, nullptr, contracts::kWithoutCommitmentRow, u"700001"_s));
        EXPECT_EQ(shown(p), refusal);
    }
    EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select RecFin from ugovorigl) + "
                     "(select count(*) from finglava)"_s),
              2)
        << "nothing deleted, nothing posted";
    // The owner may.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(contracts::PostContractPayment(*ana, ref(calc, u"autor"_s), on(QDate(2024, 3, 20))));
}

TEST_F(ContractRequestTest, TwoWorkstationsAtOnceWriteEachDocumentOnce)
{
    std::array<Workstation*, 2> both{&station(core::Edition::ProgramBudget, 7),
                                     &station(core::Edition::ProgramBudget, 8)};
    options(0); // every amount with a commitment: both series are drawn on
    const qint64 first = calculation(u"autor"_s, 1, {{.neto = 800, .pd = 90, .pio = 250, .fond = 100}});
    const qint64 second = calculation(u"autor"_s, 2, {{.neto = 700, .pd = 80, .pio = 200, .fond = 60}});
    attest::CountingPrompter answers;
    std::mutex errorsMutex;
    QStringList errors;
    // Runs `work` on workstation `s`, errors kept.
    const auto outcome = [&](const std::function<bool()>& work) {
        try {
            return work() ? attest::Outcome::Stored : attest::Outcome::Refused;
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> hold(errorsMutex);
            errors << QString::fromUtf8(e.what());
            return attest::Outcome::Failed;
        }
    };
    const QString duplicates = u"select (select count(*) - count(distinct BrojZahteva) from priloggla) + "
                               "(select count(*) - count(distinct BrojZahteva) from priloggla5)"_s;
    struct Case {
        const char* name;
        bool generatedFirst;                   ///< the first calculation's requests are there before
        std::function<bool(Workstation&, int)> run;
        int stored;
        QString check; ///< a count that must be 0 afterwards
    };
    const Case cases[] = {
        {"one calculation generated twice", false,
         [&](Workstation& w, int) { return contracts::GenerateContractRequests(*w, ref(first, u"autor"_s)); }, 1,
         // Four amounts, each one commitment and one request.
         u"select abs((select count(*) from priloggla5) - 4) + abs((select count(*) from priloggla) - 4)"_s},
        {"two calculations generated", false,
         [&](Workstation& w, int s) {
             return contracts::GenerateContractRequests(*w, ref(s == 0 ? first : second, u"autor"_s));
         },
         2, duplicates},
        {"one calculation posted twice", true,
         [&](Workstation& w, int) {
             return contracts::PostContractCalculation(*w, ref(first, u"autor"_s), on(QDate(2024, 3, 7)));
         },
         1, u"select abs(count(*) - 1) from finglava where SifraDokumenta='018X3'"_s},
        {"one payment posted twice", true,
         [&](Workstation& w, int) {
             return contracts::PostContractPayment(*w, ref(first, u"autor"_s), on(QDate(2024, 3, 20)));
         },
         1, u"select abs(count(*) - 1) from finglava where SifraDokumenta='001AH'"_s},
    };
    constexpr int kRounds = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < kRounds; ++round) {
            clearRequests();
            y(u"update ugovorigl set RecFin=0, RecFin2=0, RecFin3=0"_s);
            if (c.generatedFirst) {
                ASSERT_TRUE(contracts::GenerateContractRequests(**both[0], ref(first, u"autor"_s)));
            }
            const auto result = attest::atOnce(
                [&](int s) { return outcome([&] { return c.run(*both[static_cast<size_t>(s)], s); }); });
            EXPECT_EQ(attest::stored(result), c.stored) << "round " << round << ": " << errors.join(u"; "_s).toStdString();
            EXPECT_EQ(number(c.check), 0) << "round " << round;
            EXPECT_EQ(number(duplicates), 0) << "round " << round;
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
}

TEST_F(ContractRequestTest, EveryRowOfAMixedCalculationIsWrittenWholeAndTiedToItsHeader)
{
    // Two persons, the first with two lines (the second at a share of
    // 60 %), both deductions, a threshold some amounts pass: requests with
    // and without a commitment, new commitments, every row tied to its
    // header and every line to its two links by key.
    Workstation& w = station();
    options(500);
    const qint64 calc = calculation(
        u"delo"_s, 1,
        {{.neto = 1000, .pd = 100, .pio = 250, .zdr = 100, .usluge = 50, .odb = 20, .odb2 = 30, .ek2 = u"237311"_s},
         {.neto = 400, .pd = 40, .pio = 100, .zdr = 40, .odb = 10, .odb2 = 5, .ek2 = u"237312"_s, .netoProc = 60},
         {.person = u"0002"_s, .neto = 300, .pd = 30, .pio = 75, .zdr = 30, .odb = 5, .odb2 = 8}},
        u"D1"_s);
    EXPECT_EQ(generate(w, ref(calc, u"delo"_s, u"D1"_s)), QStringList{});
    QStringList tied;
    for (const QString& n : {u"1"_s, u""_s, u"5"_s}) {
        tied << rows(u"select 'gla%1', BrojZahteva, Iznos, SifraKomitenta, %2 from priloggla%1 order by Record"_s.arg(
                         n, n.isEmpty() ? u"strBrojZahtevaPO"_s : u"''"_s)).texts
             << rows(u"select 'stavke%1', g.BrojZahteva, s.RedniBroj, s.EK, coalesce(s.EK2, ''), s.Iznos, "
                     "coalesce(s.BrojZahteva, ''), coalesce(s.PodRB, '') from prilogstavke%1 s join priloggla%1 g on "
                     "g.Record=s.RecFin order by s.Record"_s.arg(n)).texts;
        if (n != u"5"_s)
            tied << rows(u"select 'veza%1', g.BrojZahteva, s.RedniBroj, v.Vrsta, v.SifraKonta, v.Iznos from "
                         "prilogveza%1 v join prilogstavke%1 s on s.Record=v.RecGla join priloggla%1 g on "
                         "g.Record=s.RecFin order by v.Record"_s.arg(n)).texts;
    }
    // The net of the first person is 1000 + 60 % of 400, under a new
    // commitment of the same amount, and each of its deductions under a new
    // commitment of its own; the rest stays under the threshold. The
    // deductions follow the net's share: 20 + 60 % of 10, 30 + 60 % of 5.
    EXPECT_EQ(Rows{tied},
              (QStringList{u"gla1|700001|170.000|PR01|"_s,
                   u"gla1|700002|50.000|PR01|"_s,
                   u"gla1|700003|140.000|PR01|"_s,
                   u"gla1|700004|30.000|PR01|"_s,
                   u"gla1|700005|350.000|PIO1|"_s,
                   u"gla1|700006|75.000|PIO2|"_s,
                   u"gla1|700007|300.000|0002|"_s,
                   u"gla1|700008|5.000|MV01|"_s,
                   u"gla1|700009|8.000|MV02|"_s,
                   u"stavke1|700001|1|423591||170.000||"_s,
                   u"stavke1|700002|1|423591||50.000||"_s,
                   u"stavke1|700003|1|423591||140.000||"_s,
                   u"stavke1|700004|1|423591||30.000||"_s,
                   u"stavke1|700005|1|423591||350.000||"_s,
                   u"stavke1|700006|1|423591||75.000||"_s,
                   u"stavke1|700007|1|423591||300.000||"_s,
                   u"stavke1|700008|1|423591||5.000||"_s,
                   u"stavke1|700009|1|423591||8.000||"_s,
                   u"veza1|700001|1|EK|237612|170.000"_s,
                   u"veza1|700001|1|IF|791111|170.000"_s,
                   u"veza1|700002|1|EK|237611|50.000"_s,
                   u"veza1|700002|1|IF|791111|50.000"_s,
                   u"veza1|700003|1|EK|237411|140.000"_s,
                   u"veza1|700003|1|IF|791111|140.000"_s,
                   u"veza1|700004|1|EK|237411|30.000"_s,
                   u"veza1|700004|1|IF|791111|30.000"_s,
                   u"veza1|700005|1|EK|237511|350.000"_s,
                   u"veza1|700005|1|IF|791111|350.000"_s,
                   u"veza1|700006|1|EK|237511|75.000"_s,
                   u"veza1|700006|1|IF|791111|75.000"_s,
                   u"veza1|700007|1|EK|237111|300.000"_s,
                   u"veza1|700007|1|IF|791111|300.000"_s,
                   u"veza1|700008|1|EK|254111|5.000"_s,
                   u"veza1|700008|1|IF|791111|5.000"_s,
                   u"veza1|700009|1|EK|237111|8.000"_s,
                   u"veza1|700009|1|IF|791111|8.000"_s,
                   u"gla|700001|1240.000|0001|700001"_s,
                   u"gla|700002|26.000|MV01|700002"_s,
                   u"gla|700003|33.000|MV02|700003"_s,
                   u"stavke|700001|1|423591|237311|1000.000|700001|01"_s,
                   u"stavke|700001|2|423591|237312|240.000|700001|01"_s,
                   u"stavke|700002|1|423591||26.000|700002|01"_s,
                   u"stavke|700003|1|423591||33.000|700003|01"_s,
                   u"veza|700001|1|EK|237111|1000.000"_s,
                   u"veza|700001|1|IF|791111|1000.000"_s,
                   u"veza|700001|2|EK|237111|240.000"_s,
                   u"veza|700001|2|IF|791111|240.000"_s,
                   u"veza|700002|1|EK|254111|26.000"_s,
                   u"veza|700002|1|IF|791111|26.000"_s,
                   u"veza|700003|1|EK|237111|33.000"_s,
                   u"veza|700003|1|IF|791111|33.000"_s,
                   u"gla5|700001|1240.000|0001|"_s,
                   u"gla5|700002|26.000|MV01|"_s,
                   u"gla5|700003|33.000|MV02|"_s,
                   u"stavke5|700001|1|423591|237311|1240.000||"_s,
                   u"stavke5|700002|1|423591||26.000||"_s,
                   u"stavke5|700003|1|423591|237311|33.000||"_s}));
    // Every column of every row (keys and today's dates aside; the part of the
    // calculation each request pays and the recipient it was written to among
    // them), as digest.
    const QStringList whole = everyColumn({u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s,
                                           u"prilogstavke1"_s, u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s});
    EXPECT_EQ(QString::fromLatin1(
                  QCryptographicHash::hash(whole.join(u'\n').toUtf8(), QCryptographicHash::Md5).toHex()),
              u"9d712bbee00db63c2c8441b2cc651bca"_s)
        << whole.join(u'\n').toStdString();
}

TEST_F(ContractRequestTest, FortyPersonsRequestsAndJournalsLeaveEveryColumnAsOnePersonsWould)
{
    // Forty authors entered through the calculation's datasets, their nets
    // on both sides of the threshold: every request table, line table and
    // link table, and the journal lines of the calculation and of its
    // payment, get batches of many rows. Every column of every row (keys and
    // today's date aside) must stay as the rows of a few persons are
    // written, each on its own.
    rates(1);
    options(50000);
    y(u"update kvote set m1=1e8, m1TK=1e8, m2=1e8, m2TK=1e8, m3=1e8, m3TK=1e8"_s);
    QStringList persons;
    for (int i = 3; i <= 42; ++i)
        persons << u"('autor', '%1', %2, 'Ime', 'Prezime%2', '160-%2-1', 'P%2', '01019907100%3', '0%4', '%5')"_s.arg(
            u"%1"_s.arg(i, 4, 10, QChar(u'0')), QString::number(i), u"%1"_s.arg(i, 2, 10, QChar(u'0')),
            QString::number(1 + i % 2), i % 3 ? u"70092"_s : u"70106"_s);
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija, JMBG, SifraStatusPIO, "
      "SifraOpstine) values "_s
      + persons.join(u", "_s));
    Workstation& w = station();
    std::vector<Entered> lines;
    for (int i = 3; i <= 42; ++i)
        lines.push_back({u"%1"_s.arg(i, 4, 10, QChar(u'0')), 30000.0 + (i % 2) * 45000 + i * 13.37,
                         i % 4 ? contracts::kNetWithoutPension : contracts::kGross, 0.0});
    const qint64 calc = entered(w, u"autor"_s, lines);
    const contracts::CalculationRef r = ref(calc, u"autor"_s);
    EXPECT_EQ(generate(w, r), QStringList{});
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7))));
        EXPECT_TRUE(contracts::PostContractPayment(*w, r, on(QDate(2024, 3, 20))));
    }
    EXPECT_GE(number(u"select count(*) from priloggla"_s), 16);
    EXPECT_GE(number(u"select count(*) from priloggla1"_s), 16);
    // The persons by kind, worked by hand (k = 1 / (1 - 0,8 × 0,45) =
    // 1 / 0,64; each person's amounts rounded to the cent):
    // - odd i (3 to 41, twenty, pension status 02): nets without pension of
    //   75 000 + 13,37 i, together 1 500 000 + 13,37 × 440 = 1 505 882,80,
    //   grossed up 2 352 941,87; the measures take 20 % above 60 000,
    //   0,2 × (1 505 882,80 - 20 × 60 000) = 61 176,56, paid 1 444 706,24;
    // - i = 6, 10, ..., 42 (ten, status 01): nets without pension of
    //   30 000 + 13,37 i, together 300 000 + 13,37 × 240 = 303 208,80,
    //   grossed up 473 763,75;
    // - i = 4, 8, ..., 40 (ten, status 01): grosses of 30 000 + 13,37 i,
    //   together 300 000 + 13,37 × 220 = 302 941,40, nets 0,64 of it,
    //   193 882,48.
    EXPECT_EQ(rows(u"select s.Vrstaisplate, z.SifraStatusPIO, count(*), sum(s.Bruto), sum(s.Neto), "
                   "sum(coalesce(s.dblOdbitak, 0)) from ugovoristavke s join zaposleni z on z.Status='autor' and "
                   "z.Sifra=s.SifraZaposlenog where s.RecGla="_s
                   + QString::number(calc) + u" group by 1, 2 order by 1, 2"_s),
              (QStringList{contracts::kGross + u"|01|10|302941.400|193882.480|0.000"_s,
                           contracts::kNetWithoutPension + u"|01|10|473763.750|303208.800|0.000"_s,
                           contracts::kNetWithoutPension + u"|02|20|2352941.870|1444706.240|61176.560"_s}));
    // The gross of 3 129 647,02 owes its nets (1 444 706,24 + 303 208,80 +
    // 193 882,48 = 1 941 797,52), the tax and the health contribution
    // (10 % of the taxable 0,8 of the gross each, 250 371,77 as the persons
    // round them), the pension (25 % of the taxable: 470 588,37 of status
    // 02 and 155 341,03 of status 01, together 625 929,40) and the measures'
    // 61 176,56 (an author fee takes no further deduction). The payment
    // pays every liability off and credits the gross back.
    EXPECT_EQ(rows(u"select SifraKonta, sum(Dug), sum(Potrazivanje) from finstavke where SifraKonta like '23%' "
                   "or SifraKonta in ('131211', '254111') group by SifraKonta order by 1"_s),
              (QStringList{u"131211|3129647.020|3129647.020"_s, u"237111|1941797.520|1941797.520"_s, u"237411|250371.770|250371.770"_s,
                           u"237511|625929.400|625929.400"_s, u"237611|250371.770|250371.770"_s,
                           u"254111|61176.560|61176.560"_s}));
    const QStringList whole =
        everyColumn({u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"prilogstavke"_s, u"prilogstavke1"_s,
                     u"prilogstavke5"_s, u"prilogveza"_s, u"prilogveza1"_s, u"finglava"_s, u"finstavke"_s});
    EXPECT_EQ(QString::fromLatin1(
                  QCryptographicHash::hash(whole.join(u'\n').toUtf8(), QCryptographicHash::Md5).toHex()),
              u"d3305eaf65b7881604cb58da9d641e53"_s)
        << whole.join(u'\n').toStdString();
}

TEST_F(ContractRequestTest, TheCalculationsJournalCreditsEachPersonPerGroupInTheOrderFirstMet)
{
    // Persons on several lines of two budget groups (the second group's line
    // between the first's), nets owed on two EK2 accounts, two pension
    // statuses: the journal sums per group each person's net per EK2 and
    // each person's deduction, in the order the lines first name them, and
    // the pension per status.
    Workstation& w = station();
    options(1000000);
    const qint64 calc = calculation(u"autor"_s, 1,
                                    {{.person = u"0001"_s, .neto = 100, .pio = 30, .ek2 = u"237111"_s},
                                     {.person = u"0002"_s, .neto = 400, .pio = 5, .izf = u"02"_s, .ek2 = u"237111"_s},
                                     {.person = u"0002"_s, .neto = 200, .pio = 20, .odb = 10, .ek2 = u"237111"_s},
                                     {.person = u"0001"_s, .neto = 300, .ek2 = u"237311"_s},
                                     {.person = u"0001"_s, .neto = 50, .ek2 = u"237111"_s}});
    {
        ui::ScriptedPrompter p;
        ASSERT_TRUE(contracts::PostContractCalculation(*w, ref(calc, u"autor"_s), on(QDate(2024, 3, 7))));
    }
    const QString t = u"Autorski honorar br.: 1 | "_s;
    EXPECT_EQ(rows(u"select SifraKonta, IzF, Dug, Potrazivanje, Opis from finstavke order by Record"_s),
              (QStringList{u"131211|01|710.000|0.000|"_s + t + u"Bruto | Autorski honorar"_s,
                           u"131211|02|405.000|0.000|"_s + t + u"Bruto | Autorski honorar"_s,
                           u"237111|01|0.000|150.000|"_s + t + u"Neto | Ana Anic"_s,
                           u"237111|01|0.000|200.000|"_s + t + u"Neto | Bora Boric"_s,
                           u"237311|01|0.000|300.000|"_s + t + u"Neto | Ana Anic"_s,
                           u"237111|02|0.000|400.000|"_s + t + u"Neto | Bora Boric"_s,
                           u"254111|01|0.000|10.000|"_s + t + u"Odbitak mere Vlade | Bora Boric"_s,
                           u"237511|01|0.000|30.000|"_s + t + u"Doprinos na PIO"_s,
                           u"237511|01|0.000|20.000|"_s + t + u"Doprinos na PIO"_s,
                           u"237511|02|0.000|5.000|"_s + t + u"Doprinos na PIO"_s}));
}

TEST_F(ContractRequestTest, TheCalculationsJournalNamesEachPersonByTheFirstRowOfTheCodeWithTheKindsStatus)
{
    // The journal's texts and pension sums take each person from the first
    // row of the code with the status the kind reads ("autor"): a code with
    // two such rows takes the earlier one, a code whose only row has another
    // status, or no row at all, stays without a name and a pension status,
    // and a code that differs from the line's only in case is another code.
    // The pension goes per status in the order first met ("01", "02", none).
    y(u"insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, SifraStatusPIO) values "
      "('autor', '0009', 9, 'Prvi', 'Red', '02'), ('autor', '0009', 10, 'Drugi', 'Red', '01'), "
      "('stalno zaposlen', '0008', 8, 'Stalno', 'Zaposlen', '01'), ('autor', 'AB01', 11, 'Velika', 'Slova', '01')"_s);
    Workstation& w = station();
    options(1000000);
    const qint64 calc = calculation(u"autor"_s, 1,
                                    {{.person = u"0001"_s, .neto = 100, .pio = 30},
                                     {.person = u"0009"_s, .neto = 200, .pio = 20},
                                     {.person = u"0008"_s, .neto = 300, .pio = 10},
                                     {.person = u"0007"_s, .neto = 400, .pio = 4},
                                     {.person = u"ab01"_s, .neto = 500, .pio = 2}});
    {
        ui::ScriptedPrompter p;
        ASSERT_TRUE(contracts::PostContractCalculation(*w, ref(calc, u"autor"_s), on(QDate(2024, 3, 7))));
    }
    const QString t = u"Autorski honorar br.: 1 | "_s;
    EXPECT_EQ(rows(u"select SifraKonta, SifProj, Potrazivanje, Opis from finstavke where Potrazivanje<>0 "
                   "order by Record"_s),
              (QStringList{u"237111|0001|100.000|"_s + t + u"Neto | Ana Anic"_s,
                           u"237111|0009|200.000|"_s + t + u"Neto | Prvi Red"_s,
                           u"237111|0008|300.000|"_s + t + u"Neto | "_s,
                           u"237111|0007|400.000|"_s + t + u"Neto | "_s,
                           u"237111|ab01|500.000|"_s + t + u"Neto | "_s,
                           u"237511||30.000|"_s + t + u"Doprinos na PIO"_s,
                           u"237511||20.000|"_s + t + u"Doprinos na PIO"_s,
                           u"237511||16.000|"_s + t + u"Doprinos na PIO"_s}));
}

TEST_F(ContractRequestTest, AtAShareBelowFullTheDeductionRequestsMatchTheirJournalLines)
{
    // The deductions follow the net's share in the requests as in the
    // calculation's journal: 25 and 15 at 40 %, 3.34 at 50 %, summed per
    // person and rounded once (10 + 1.67 = 11.67).
    Workstation& w = station();
    options(1000000);
    const qint64 calc = calculation(
        u"delo"_s, 1,
        {{.neto = 1000, .pd = 100, .pio = 250, .zdr = 100, .odb = 25, .odb2 = 15, .netoProc = 40},
         {.neto = 200, .pd = 20, .pio = 50, .zdr = 20, .odb = 3.34, .netoProc = 50}},
        u"D1"_s);
    EXPECT_EQ(generate(w, ref(calc, u"delo"_s, u"D1"_s)), QStringList{});
    EXPECT_EQ(rows(u"select SifraKomitenta, Iznos from priloggla1 where SifraKomitenta in ('0001', 'MV01', 'MV02') "
                   "order by Record"_s),
              (QStringList{u"0001|500.000"_s, u"MV01|11.670"_s, u"MV02|6.000"_s}));
    ASSERT_TRUE(contracts::PostContractCalculation(*w, ref(calc, u"delo"_s, u"D1"_s), on(QDate(2024, 3, 20))));
    EXPECT_EQ(rows(u"select SifraKonta, Potrazivanje from finstavke where SifProj='0001' order by Record"_s),
              (QStringList{u"237111|500.000"_s, u"254111|11.670"_s, u"237111|6.000"_s}));
}

TEST_F(ContractRequestTest, AChosenCommitmentIsCheckedAgainWhenTheRequestsAreWritten)
{
    // The income tax (100) draws on the commitment chosen first; while the
    // net's commitment is being chosen (another one), another workstation
    // deletes the first or draws 950 of its 1000. The tax's request is
    // refused inside the unit and nothing is written.
    Workstation& w = station();
    options(0, 1);
    struct Case {
        const char* meanwhile;
        QStringList sql;
    };
    const std::vector<Case> cases = {
        {"deleted",
         {u"delete s from prilogstavke5 s join priloggla5 g on g.Record=s.RecFin where g.BrojZahteva='700001'"_s,
          u"delete from priloggla5 where BrojZahteva='700001'"_s}},
        {"drawn on",
         {u"insert into priloggla (BrojZahteva, BrojNaloga, strBrojZahtevaPO) values ('700050', 700050, '700001')"_s,
          u"insert into prilogstavke (RecFin, RedniBroj, EK, IzF, BrojZahteva, PodRB, Iznos, Obavezaizmirenja) "
          "values (last_insert_id(), 1, '423591', '01', '700001', '01', 950, 0)"_s}},
    };
    int n = 0;
    for (const Case& c : cases) {
        clearRequests();
        for (const char* number : {"700001", "700002"}) {
            y(u"insert into priloggla5 (BrojZahteva, BrojNaloga) values ('%1', %1)"_s.arg(QString::fromLatin1(number)));
            y(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, PEK, IzF, PIF, SP, Iznos) "
              "values (last_insert_id(), 1, '423591', '', '01', '', '', 1000)"_s);
        }
        const qint64 calc = calculation(u"autor"_s, ++n, {{.neto = 500, .pd = 100}});
        int asked = 0;
        const auto chooser = [&](const contracts::CommitmentKey&) -> std::optional<QString> {
            if (++asked == 1)
                return u"700001"_s;
            for (const QString& sql : c.sql)
                y(sql);
            return u"700002"_s;
        };
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(contracts::GenerateContractRequests(*w, ref(calc, u"autor"_s), chooser), db::Abort) << c.meanwhile;
        EXPECT_EQ(asked, 2) << c.meanwhile;
        ASSERT_EQ(p.prompts.size(), 1u) << c.meanwhile;
        EXPECT_EQ(p.prompts.front().text, requests::kCommitmentExceeded) << c.meanwhile;
        EXPECT_EQ(number(u"select (select count(*) from priloggla1) + (select count(*) from priloggla where "
                         "BrojZahteva<>'700050') + (select RecFin from ugovorigl where Record="_s
                         + QString::number(calc) + u")"_s),
                  0)
            << c.meanwhile;
    }
}

/// A scripted prompter that lets another workstation act when the program
/// asks its first question (a box with Yes), before the answer is given.
class ActingPrompter : public ui::ScriptedPrompter {
public:
    std::function<void()> meanwhile;

    ui::Button message(const QString& text, const QString& caption, ui::Buttons buttons, ui::Icon icon) override
    {
        if (meanwhile && (buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoCancel))
            std::exchange(meanwhile, {})();
        return ScriptedPrompter::message(text, caption, buttons, icon);
    }
};

// Ana's step waits for her answer (the commitment chooser, question 1006)
// while Petar, on a second workstation, changes the calculation; or one of
// them holds the calculation's row inside a unit while the other's step
// waits for it. The step is refused when what it read is no longer so, and
// whatever the calculation still lacks is then done: it ends requested,
// posted and paid once, in full, every liability it credited cleared.
TEST_F(ContractRequestTest, WhatAnotherWorkstationChangesWhileTheUserIsAskedOrWaitsIsSeenBeforeTheWrite)
{
    const auto texts = [](const ui::ScriptedPrompter& p) {
        QStringList shown;
        for (const ui::Prompt& prompt : p.prompts)
            shown << prompt.text;
        return shown;
    };
    // Petar changes the amount of the calculation's line through his window.
    const auto saveLine = [](Workstation& w, qint64 calc, double amount) {
        w.session.ContractKind = u"autor"_s;
        db::Dataset& h = *w->dataset(u"UgovoriGlTable"_s);
        if (h.active())
            h.refresh();
        else
            h.open();
        ASSERT_TRUE(h.locate(u"Record"_s, QVariantList{calc}));
        db::Dataset& s = *w->dataset(u"UgovoriStavkeTable"_s);
        if (!s.active())
            s.open();
        ASSERT_FALSE(s.isEmpty());
        s.edit();
        s.field(u"Iznos"_s).setValue(amount);
        s.post();
    };
    const auto chooseCommitment = [](const contracts::CommitmentKey&) -> std::optional<QString> {
        return u"700001"_s;
    };
    using Step = std::function<QStringList(Workstation& ana, Workstation& petar, const contracts::CalculationRef&)>;
    struct Case {
        const char* name;
        double threshold; ///< the net (above it) is drawn on a commitment the user chooses
        Step step;
        QStringList shown;
        QString line;      ///< the calculation's `Bruto|Neto` at the end
        QString deduction; ///< the measure's (`dblOdbitak`), paid to its recipient
    };
    const std::vector<Case> cases = {
        {"a line saved while the commitment is chosen", 50000,
         [&](Workstation& ana, Workstation& petar, const contracts::CalculationRef& r) {
             bool saved = false;
             const auto chooser = [&](const contracts::CommitmentKey& key) {
                 if (!std::exchange(saved, true))
                     saveLine(petar, r.record, 90000);
                 return chooseCommitment(key);
             };
             const QStringList shown = generate(ana, r, 1, chooser);
             EXPECT_EQ(number(u"select (select count(*) from priloggla) + (select count(*) from priloggla1) + "
                              "(select count(*) from priloggla5 where BrojZahteva<>'700001') + "
                              "(select RecFin from ugovorigl where Record="_s
                              + QString::number(r.record) + u")"_s),
                       0)
                 << "nothing written from the old line";
             return shown;
         },
         {u"Stavke ugovora su izmenjene u međuvremenu. Pokrenite generisanje ponovo.\r\nOperacija otkazana."_s},
         u"140625.000|84000.000"_s, u"6000.000"_s},
        // Ana's line save holds the calculation's row (its totals move);
        // Petar's generation, planned from the line as it was, waits for
        // it, and reads the line again under it.
        {"requests generated while a line is saved, waiting for its lock", 1e6,
         [&](Workstation& ana, Workstation& petar, const contracts::CalculationRef& r) {
             ui::ScriptedPrompter p;
             p.expectMessage();
             testutil::Meanwhile inside(ana->budzet, {"from ugovoristavke where record=", "for update"},
                                        petar->budzet,
                                        [&] { EXPECT_FALSE(contracts::GenerateContractRequests(*petar, r)); });
             saveLine(ana, r.record, 90000);
             inside.finish();
             EXPECT_TRUE(inside.ran());
             EXPECT_EQ(number(u"select count(*) from priloggla1"_s), 0) << "nothing written from the old line";
             return texts(p);
         },
         {contracts::ChangedLinesRefusal()}, u"140625.000|84000.000"_s, u"6000.000"_s},
        // Ana's generation holds the calculation's row while it writes the
        // requests; Petar's line save waits for it, and then finds the
        // calculation requested.
        {"a line saved while the requests are written, waiting for their lock", 1e6,
         [&](Workstation& ana, Workstation& petar, const contracts::CalculationRef& r) {
             ui::ScriptedPrompter p;
             p.expectMessage();
             testutil::Meanwhile inside(ana->budzet, {"update ugovorigl set RecFin=1"}, petar->budzet, [&] {
                 try {
                     saveLine(petar, r.record, 90000);
                 } catch (const db::Abort&) {
                 }
                 db::Dataset& lines = *petar->dataset(u"UgovoriStavkeTable"_s);
                 EXPECT_NE(lines.state(), db::Dataset::State::Browse) << "the save was refused";
                 lines.cancel();
             });
             EXPECT_TRUE(contracts::GenerateContractRequests(*ana, r));
             inside.finish();
             EXPECT_TRUE(inside.ran());
             return texts(p);
         },
         {shell::CodedMessageText(2064)}, u"109375.000|68000.000"_s, u"2000.000"_s},
        {"a payment posted while the deletion is asked", 1e6,
         [&](Workstation& ana, Workstation& petar, const contracts::CalculationRef& r) {
             EXPECT_EQ(generate(ana, r), QStringList{});
             {
                 ui::ScriptedPrompter p;
                 EXPECT_TRUE(contracts::PostContractCalculation(*ana, r, on(QDate(2024, 3, 7))));
             }
             ActingPrompter p;
             p.expectMessage(ui::Button::Yes);
             p.expectMessage();
             p.meanwhile = [&] { EXPECT_TRUE(contracts::PostContractPayment(*petar, r, on(QDate(2024, 3, 20)))); };
             EXPECT_FALSE(contracts::DeleteContractRequests(*ana, r));
             return texts(p);
         },
         {shell::CodedMessageText(1006),
          u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s}, u"109375.000|68000.000"_s,
         u"2000.000"_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (core::Edition edition : {core::Edition::ProgramBudget, core::Edition::Standard}) {
            SCOPED_TRACE(std::string(c.name) + (edition == core::Edition::Standard ? ", standard" : ", program budget"));
            clearRequests();
            rates(1);
            options(c.threshold, 1);
            y(u"insert into priloggla5 (BrojZahteva, BrojNaloga) values ('700001', 700001)"_s);
            y(u"insert into prilogstavke5 (RecFin, RedniBroj, EK, PEK, IzF, PIF, SP, Iznos) "
              "values (last_insert_id(), 1, '423591', '', '01', '', '', 500000)"_s);
            Workstation& ana = station(edition, 40 + n++);
            Workstation& petar = station(edition, 40 + n++);
            const qint64 calc = entered(ana, u"autor"_s, {{u"0001"_s, 70000, contracts::kNetWithoutPension, 0}});
            const contracts::CalculationRef r = ref(calc, u"autor"_s);
            EXPECT_EQ(c.step(ana, petar, r), c.shown);

            // What the calculation still lacks, done by Ana.
            const QString flags = u"select %1 from ugovorigl where Record="_s + QString::number(calc);
            if (number(flags.arg(u"RecFin"_s)) == 0) {
                EXPECT_EQ(generate(ana, r, 0, chooseCommitment), QStringList{});
            }
            {
                ui::ScriptedPrompter p;
                if (number(flags.arg(u"RecFin3"_s)) == 0) {
                    EXPECT_TRUE(contracts::PostContractCalculation(*ana, r, on(QDate(2024, 3, 7))));
                }
                if (number(flags.arg(u"RecFin2"_s)) == 0) {
                    EXPECT_TRUE(contracts::PostContractPayment(*ana, r, on(QDate(2024, 3, 20))));
                }
            }
            EXPECT_EQ(rows(flags.arg(u"concat(RecFin, RecFin2, RecFin3)"_s)), QStringList{u"111"_s});
            EXPECT_EQ(rows(u"select Bruto, Neto from ugovoristavke where RecGla="_s + QString::number(calc)),
                      QStringList{c.line});
            const QString gross = c.line.section(u'|', 0, 0), net = c.line.section(u'|', 1, 1);
            // Requested once, paid: the person's net and the measure's
            // deduction, and all of them together the gross.
            EXPECT_EQ(rows(u"select SifraKomitenta, sum(Iznos), min(Placen) from (select SifraKomitenta, Iznos, Placen "
                           "from priloggla union all select SifraKomitenta, Iznos, Placen from priloggla1) r where "
                           "SifraKomitenta in ('0001', 'MV01') group by SifraKomitenta order by 1"_s),
                      (QStringList{u"0001|"_s + net + u"|1"_s, u"MV01|"_s + c.deduction + u"|1"_s}));
            EXPECT_EQ(rows(u"select (select coalesce(sum(Iznos), 0) from priloggla) + "
                           "(select coalesce(sum(Iznos), 0) from priloggla1)"_s),
                      QStringList{gross});
            EXPECT_EQ(rows(u"select SifraKonta, sum(Dug) from finstavke where SifraKonta='131211' and Dug<>0 "
                           "group by SifraKonta"_s),
                      QStringList{u"131211|"_s + gross});
            EXPECT_EQ(rows(u"select SifraKonta, sum(Potrazivanje - Dug) from finstavke where SifraKonta like '23%' "
                           "or SifraKonta='254111' group by SifraKonta having sum(Potrazivanje - Dug)<>0"_s),
                      QStringList{})
                << "every liability of the calculation cleared by its payment";
        }
    }
}

/// A scripted prompter that lets another workstation act while a box of the
/// program waits for the user: the first step of `when` whose text the box
/// begins with runs when the box is shown, before it is answered.
class WaitingBoxPrompter : public ui::ScriptedPrompter {
public:
    std::vector<std::pair<QString, std::function<void()>>> when;

    ui::Button message(const QString& text, const QString& caption, ui::Buttons buttons, ui::Icon icon) override
    {
        const auto step = std::find_if(when.begin(), when.end(), [&](const auto& w) { return text.startsWith(w.first); });
        if (step != when.end()) {
            const std::function<void()> act = std::move(step->second);
            when.erase(step);
            act();
        }
        return ScriptedPrompter::message(text, caption, buttons, icon);
    }
};

// Ana's step finds, under a lock, that it cannot go on: her undo has nothing
// to undo under the subsidiary book's lock or her calculation's row, her
// requests do not fit the budget line she locked. While her box waits for
// her, Petar works on at a second workstation with what she locked, and
// gets it at once: the box came after her unit gave it back.
TEST_F(ContractRequestTest, ARefusalFoundUnderALockWaitsForTheUserWithTheLockGivenBack)
{
    using Step = std::function<bool(Workstation&, const contracts::CalculationRef&)>;
    const Step unpostCalculation = [](Workstation& w, const contracts::CalculationRef& r) {
        return contracts::UnpostContractCalculation(*w, r);
    };
    const Step unpostPayment = [](Workstation& w, const contracts::CalculationRef& r) {
        return contracts::UnpostContractPayment(*w, r);
    };
    const Step deleteRequests = [](Workstation& w, const contracts::CalculationRef& r) {
        return contracts::DeleteContractRequests(*w, r);
    };
    const Step generateRequests = [](Workstation& w, const contracts::CalculationRef& r) {
        return contracts::GenerateContractRequests(*w, r);
    };
    const Step postCalculation = [](Workstation& w, const contracts::CalculationRef& r) {
        return contracts::PostContractCalculation(*w, r, on(QDate(2024, 3, 7)));
    };
    // Petar saves the line of `r` through his calculation window (the save
    // locks the calculation's row first).
    const Step saveLine = [](Workstation& w, const contracts::CalculationRef& r) {
        w.session.ContractKind = u"autor"_s;
        db::Dataset& h = *w->dataset(u"UgovoriGlTable"_s);
        h.refresh();
        if (!h.locate(u"Record"_s, QVariantList{r.record}))
            return false;
        db::Dataset& s = *w->dataset(u"UgovoriStavkeTable"_s);
        if (!s.active())
            s.open();
        s.edit();
        s.field(u"Iznos"_s).setValue(8000);
        s.post();
        return true;
    };
    struct Case {
        const char* name;
        bool herRequests;      ///< Ana's calculation has its requests before her step
        Step ana;              ///< answered Yes to question 1006 when it asks
        QString refusal;       ///< the beginning of what her box says
        Step petarWhileAsked;  ///< Petar's step while Ana is asked 1006, on her calculation
        Step petar;            ///< Petar's step while her box waits
        bool onHers;           ///< on Ana's calculation, else on his own
    };
    const std::vector<Case> cases = {
        {"the calculation unposted, never posted", true, unpostCalculation,
         u"Obracun ovog ugovora nije proknjizen.\r\nOperacija otkazana"_s, {}, postCalculation, false},
        {"the payment unposted, never posted", true, unpostPayment,
         u"Ovaj ugovor nije proknjizen.\r\nOperacija otkazana"_s, {}, postCalculation, false},
        {"the requests deleted, deleted meanwhile on the other workstation", true, deleteRequests,
         u"Na osnovu ovog ugovora nisu generiani zahtevi.\r\nOperacija otkazana"_s, deleteRequests, saveLine, true},
        {"the requests generated past the budget line", false, generateRequests, u"Iznos je prekoracio"_s, {},
         generateRequests, false},
    };
    rates(0);
    options(1e6);
    y(u"update kvote set m1=0, m1TK=0, m2=0, m2TK=0, m3=20000, m3TK=20000"_s);
    Workstation& ana = station(core::Edition::ProgramBudget, 60);
    Workstation& petar = station(core::Edition::ProgramBudget, 61);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRequests();
        const contracts::CalculationRef hers =
            ref(entered(ana, u"autor"_s, {{u"0001"_s, 30000, contracts::kGross, 0}}), u"autor"_s);
        const contracts::CalculationRef his =
            ref(entered(petar, u"autor"_s, {{u"0002"_s, 10000, contracts::kGross, 0}}), u"autor"_s);
        if (c.herRequests) {
            // Generated while the budget line still takes it.
            y(u"update kvote set m3=1e8, m3TK=1e8"_s);
            EXPECT_EQ(generate(ana, hers), QStringList{});
            y(u"update kvote set m3=20000, m3TK=20000"_s);
        }

        WaitingBoxPrompter p;
        if (c.petarWhileAsked) {
            p.expectMessage(ui::Button::Yes); // Petar's own question 1006
            p.when.emplace_back(shell::CodedMessageText(1006), [&] { EXPECT_TRUE(c.petarWhileAsked(petar, hers)); });
        }
        if (c.herRequests)
            p.expectMessage(ui::Button::Yes); // Ana's
        p.expectMessage();                    // her refusal
        bool petarDone = false;
        p.when.emplace_back(c.refusal, [&] { petarDone = c.petar(petar, c.onHers ? hers : his); });
        EXPECT_FALSE(c.ana(ana, hers));
        EXPECT_TRUE(p.when.empty()) << "a box that never came";
        EXPECT_TRUE(petarDone) << "the second workstation's step did not go through while the box waited";
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_TRUE(p.prompts.back().text.startsWith(c.refusal)) << p.prompts.back().text.toStdString();
    }
    // What Petar did while Ana's boxes waited is stored: his calculation
    // posted after each refused unposting, her line saved once he had
    // deleted her requests, his requests made within the budget line; her
    // first two calculations keep their requests.
    EXPECT_EQ(number(u"select count(*) from ugovorigl where RecFin3=1"_s), 2);
    EXPECT_EQ(number(u"select count(*) from ugovoristavke where Iznos=8000"_s), 1);
    EXPECT_EQ(number(u"select count(*) from ugovorigl where RecFin=1"_s), 3);
}
} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
