// Draft requests of kinds 1, 2 and 5 against the server: numbers in the
// user's series, defaults of new headers and lines, line numbers and the
// 99-line limit, validity of lines, the draft's totals, refusals, and the
// deletion of a draft with its lines.

#include "testutil/PodaciWorld.h"
#include "testutil/QtPrinters.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "codelists/CodeLists.h"
#include "requests/data/ZahteviTempDM.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

const QString kTooManyLines = u"Zahtev ne moze imati vise od 99 stavki.\r\nOperacija otkazana."_s;

class Drafts : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into kor (Broj, SifraDir, NazivFirme) values (1, '12345', 'Dom zdravlja')"_s);
        admin.commit();
        w = &station(1, u"ana"_s, u"Ana Anic"_s, u"5"_s);
    }

    Workstation& station(int id, const QString& user, const QString& name, const QString& prefix,
                         core::Edition edition = core::Edition::ProgramBudget)
    {
        Workstation& ws = login(id, user, name);
        ws.session.RequestPrefix = prefix;
        requests::TZahteviTempDM::create(*ws, edition);
        return ws;
    }

    requests::TZahteviTempDM& dm(Workstation& ws) { return *requests::TZahteviTempDM::of(*ws); }

    /// Runs a statement in the firm-year database behind the datasets' backs.
    void year(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }
    QVariant yearValue(const QString& sql) { return admin.scalar(u"select "_s + sql); }

    /// The code lists a valid line names: indirect user 1234 of the firm's
    /// direct user 12345, FK 912, account 423111 (payments only with a
    /// commitment), sub-codes 01, source 01 and project 0001.
    void seedCodeLists()
    {
        year(u"insert into mydirkorisnici (Sifra, Naziv, Sifrarnik) values ('12345', 'Dom zdravlja', 'Direktni korisnici')"_s);
        year(u"insert into myindirkorisnici (Sifra, Naziv, RecGla) select '1234', 'Ambulanta', Record from mydirkorisnici"_s);
        year(u"insert into konta (konto, naziv, tipkonta, SaPO) values ('423111', 'Usluge', 'analiticki', 1), "
             "('42311', 'Usluge', 'sinteticki', 0)"_s);
        year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Funkcionalne klasifikacije', '912', 'FK'), "
             "('Izvori finansiranja', '01', 'Budzet'), ('Izvori finansiranja', '09', 'Ostalo'), "
             "('Podsifre IF', '01', 'P'), ('Sifre projekta', '0001', 'Projekat'), ('Podsifre ek klas', '01', 'PEK')"_s);
    }

    /// Fills the codes of a valid line of `kind` into the line being edited.
    static void validCodes(db::Dataset& line, int kind)
    {
        line.field(u"IK"_s).setValue(u"1234"_s);
        line.field(u"FK"_s).setValue(u"912"_s);
        line.field(u"EK"_s).setValue(u"423111"_s);
        line.field(u"PEK"_s).setValue(u"01"_s);
        line.field(u"IzF"_s).setValue(u"01"_s);
        line.field(u"PIF"_s).setValue(u"01"_s);
        line.field(u"SP"_s).setValue(u"0001"_s);
        if (kind == 5)
            line.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
    }

    db::Dataset& header(Workstation& ws, int kind)
    {
        requests::TZahteviTempDM& m = dm(ws);
        db::Dataset* h = kind == 1 ? m.MyPrilogGla1 : kind == 2 ? m.MyPrilogGla : m.MyPrilogGla5;
        if (!h->active())
            h->open();
        return *h;
    }
    db::Dataset& lines(Workstation& ws, int kind)
    {
        requests::TZahteviTempDM& m = dm(ws);
        db::Dataset* l = kind == 1 ? m.MyPrilogStavke1 : kind == 2 ? m.MyPrilogStavke : m.MyPrilogStavke5;
        if (!l->active())
            l->open();
        return *l;
    }

    /// A new draft of `kind`, saved.
    qint64 newDraft(Workstation& ws, int kind)
    {
        db::Dataset& h = header(ws, kind);
        h.insert();
        h.post();
        return h.field(u"Record"_s).asInteger();
    }

    /// A new line of the current draft with `amount`, codes set by `fill`.
    void newLine(Workstation& ws, int kind, double amount, const std::function<void(db::Dataset&)>& fill = {})
    {
        db::Dataset& l = lines(ws, kind);
        l.insert();
        l.field(u"IzF"_s).setValue(u"01"_s);
        if (kind == 5)
            l.field(u"DatumPlacanja"_s).setValue(u"01.01"_s);
        l.field(u"Iznos"_s).setValue(amount);
        if (fill)
            fill(l);
        l.post();
    }

    Workstation* w = nullptr;
};

TEST_F(Drafts, NumbersRunInTheUsersSeriesOfEachDraftTable)
{
    struct Case {
        const char16_t* prefix;
        int kind;
        qint64 first;
        const char16_t* number;
    };
    const Case cases[] = {
        {u"5", 1, 500001, u"500001"},
        {u"12", 2, 120001, u"120001"},
        {u"", 5, 1, u"000001"},
    };
    // A real commitment of the series counts for the real requests only.
    year(u"insert into priloggla5 (BrojNaloga, BrojZahteva) values (7, '000007')"_s);
    for (const Case& c : cases) {
        w->session.RequestPrefix = QString::fromUtf16(c.prefix);
        db::Dataset& h = header(*w, c.kind);
        for (int n = 0; n < 2; ++n) {
            h.insert();
            EXPECT_EQ(h.field(u"BrojNaloga"_s).asInteger(), c.first + n) << c.kind;
            h.post();
        }
        h.refresh(); // in the order of the numbers
        h.first();
        EXPECT_EQ(h.field(u"BrojZahteva"_s).asString(), QString::fromUtf16(c.number)) << c.kind;
        EXPECT_EQ(h.field(u"strBrojZahtevaSuf"_s).asString(), u"24"_s);
        EXPECT_EQ(h.field(u"strBrojZahtevaDispl"_s).asString(), QString::fromUtf16(c.number) + u"-24"_s);
    }
    // A one-digit prefix continues after the numbers of a two-digit one that starts with it.
    w->session.RequestPrefix = u"1"_s;
    db::Dataset& h = header(*w, 2);
    h.insert();
    EXPECT_EQ(h.field(u"BrojZahteva"_s).asString(), u"120003"_s);
    h.cancel();
}

// Two workstations start a draft in the same series at once: both are given
// the same number, the later save takes the next one.
TEST_F(Drafts, TwoWorkstationsNeverSaveOneNumber)
{
    Workstation& other = station(2, u"mika"_s, u"Mika Mikic"_s, u"5"_s);
    db::Dataset& mine = header(*w, 5);
    db::Dataset& theirs = header(other, 5);
    mine.insert();
    theirs.insert();
    EXPECT_EQ(mine.field(u"BrojZahteva"_s).asString(), u"500001"_s);
    EXPECT_EQ(theirs.field(u"BrojZahteva"_s).asString(), u"500001"_s);
    theirs.post();
    mine.post();
    EXPECT_EQ(mine.field(u"BrojNaloga"_s).asInteger(), 500002);
    EXPECT_EQ(mine.field(u"BrojZahteva"_s).asString(), u"500002"_s);
    EXPECT_EQ(yearValue(u"group_concat(BrojZahteva order by BrojZahteva) from Kor1God2024.priloggla5temp"_s)
                  .toString(),
              u"500001,500002"_s);
}

// The last number of a full series goes to one draft. The other
// workstation's save, which would take the number after it (outside the
// prefix), is refused and lets the series go at once; so is every new draft
// after it, as soon as it is inserted.
TEST_F(Drafts, AFullSeriesIsRefusedAtTheSaveAndAtTheInsert)
{
    Workstation& other = station(2, u"mika"_s, u"Mika Mikic"_s, u"12"_s);
    w->session.RequestPrefix = u"12"_s;
    const QString full = u"Brojevi zahteva sa prefiksom 12 su iscrpljeni (najveći broj je 129999).\r\n"
                         "Operacija otkazana."_s;
    const auto refused = [&](const std::function<void()>& step) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(step(), db::Abort);
        EXPECT_EQ(p.problems(), "");
        return p.prompts.empty() ? QString() : p.prompts.front().text;
    };
    for (int kind : {1, 2, 5}) {
        SCOPED_TRACE(kind);
        const QString table = u"Kor1God2024.priloggla%1temp"_s.arg(kind);
        year(u"insert into "_s + table + u" (BrojNaloga, BrojZahteva) values (129998, '129998')"_s);
        db::Dataset& mine = header(*w, kind);
        db::Dataset& theirs = header(other, kind);
        mine.insert();
        theirs.insert();
        ASSERT_EQ(theirs.field(u"BrojZahteva"_s).asString(), u"129999"_s);
        mine.post();
        EXPECT_EQ(refused([&] { theirs.post(); }), full);
        // Mika still looks at his refused draft; Ana's next save in the
        // series is not kept waiting for him.
        year(u"delete from "_s + table + u" where BrojZahteva='129999'"_s);
        mine.insert();
        mine.post();
        theirs.cancel();
        EXPECT_EQ(refused([&] { mine.insert(); }), full);
        EXPECT_NE(mine.state(), db::Dataset::State::Insert);
        EXPECT_EQ(yearValue(u"group_concat(BrojZahteva order by BrojZahteva) from "_s + table).toString(),
                  u"129998,129999"_s);
    }
}

TEST_F(Drafts, NewHeadersTakeTheUsersDefaultsAndStartValues)
{
    admin.exec(u"insert into defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) values "
               "(1, 'Zaglavlje SPO', 'K001', 'F-17', 'Ugovor', '97', '1234567', 'O1', 'O2'), "
               "(1, 'Zaglavlje PO', 'K002', 'O3', 'O4', '', '', '', ''), "
               "(2, 'Zaglavlje BPO', 'TUDJE', '', '', '', '', '', '')"_s);
    admin.commit();
    w->now = QDateTime(QDate(2024, 5, 6), QTime(10, 0));

    db::Dataset& spo = header(*w, 2);
    spo.insert();
    const QStringList expected = {u"SifraKomitenta=K001"_s, u"BrojDok=F-17"_s, u"PratecaDokumentacija=Racun"_s,
                                  u"Modul=97"_s,          u"GenBroj=1234567"_s, u"Overava=O1"_s,
                                  u"Odobrava=O2"_s,       u"Iznos=0"_s,        u"Validate=1"_s,
                                  u"Zaklj=0"_s,           u"Placen=0"_s,       u"SifraPriprema=1"_s,
                                  u"Priprema=Ana Anic"_s, u"DatumIsplate=01.01.2024"_s,
                                  u"pripremaDatum=06.05.2024"_s, u"overavaDatum=06.05.2024"_s};
    for (const QString& e : expected) {
        const QString name = e.section(u'=', 0, 0);
        EXPECT_EQ(name + u'=' + spo.field(name).asString(), e);
    }
    spo.post();
    EXPECT_EQ(yearValue(u"SifraKorisnika from Kor1God2024.priloggla2temp"_s).toString(), u"12345"_s);

    // Kind 5 reads three slots; kind 1 finds no row of its own (another user's does not count).
    db::Dataset& po = header(*w, 5);
    po.insert();
    EXPECT_EQ(po.field(u"SifraKomitenta"_s).asString(), u"K002"_s);
    EXPECT_EQ(po.field(u"Overava"_s).asString(), u"O3"_s);
    EXPECT_EQ(po.field(u"Odobrava"_s).asString(), u"O4"_s);
    EXPECT_EQ(po.field(u"eksport"_s).asInteger(), 0);
    EXPECT_TRUE(po.field(u"DatumIsplate"_s).isNull());
    po.cancel();
    db::Dataset& bpo = header(*w, 1);
    bpo.insert();
    EXPECT_EQ(bpo.field(u"SifraKomitenta"_s).asString(), u""_s);
    EXPECT_TRUE(bpo.field(u"Modul"_s).isNull());
    EXPECT_EQ(bpo.field(u"PratecaDokumentacija"_s).asString(), u"Racun"_s);
    bpo.cancel();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla1temp"_s), 0) << "a cancelled insert leaves nothing";
}

TEST_F(Drafts, NewLinesTakeDefaultsAndTheProjectOnlyInTheStandardEdition)
{
    admin.exec(u"insert into defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7, f8) values "
               "(1, 'Stavke BPO', 'Opis', '1234', '912', '423111', '01', '01', '02', '0001'), "
               "(2, 'Stavke BPO', 'Opis', '1234', '912', '423111', '01', '01', '02', '0001'), "
               "(1, 'Stavke SPO', 'Placanje', '1234', '912', '', '', '', '', '')"_s);
    admin.commit();
    Workstation& standard = station(2, u"mika"_s, u"Mika Mikic"_s, u""_s, core::Edition::Standard);
    for (Workstation* ws : {w, &standard}) {
        newDraft(*ws, 1);
        db::Dataset& l = lines(*ws, 1);
        l.insert();
        EXPECT_EQ(l.field(u"Opis"_s).asString(), u"Opis"_s);
        EXPECT_EQ(l.field(u"EK"_s).asString(), u"423111"_s);
        EXPECT_EQ(l.field(u"PIF"_s).asString(), u"02"_s);
        EXPECT_EQ(l.field(u"SP"_s).asString(), ws == &standard ? u"0001"_s : u""_s);
        EXPECT_EQ(l.field(u"RedniBroj"_s).asInteger(), 1);
        EXPECT_EQ(l.field(u"Validate"_s).asInteger(), 0);
        l.cancel();
    }
    newDraft(*w, 2);
    db::Dataset& l2 = lines(*w, 2);
    l2.insert();
    EXPECT_EQ(l2.field(u"Opis"_s).asString(), u"Placanje"_s);
    EXPECT_EQ(l2.field(u"IK"_s).asString(), u""_s) << "kind 2 reads the description only";
    l2.cancel();
    newDraft(*w, 5);
    db::Dataset& l5 = lines(*w, 5);
    l5.insert();
    EXPECT_EQ(l5.field(u"DatumPlacanja"_s).asString(), u"01.01"_s);
    EXPECT_EQ(l5.field(u"DatPl"_s).asDate(), QDate(2024, 1, 1));
    EXPECT_EQ(l5.field(u"promena"_s).asInteger(), 0);
    l5.cancel();
}

TEST_F(Drafts, LineNumbersFollowTheHighestAndStopAt99)
{
    const qint64 draft = newDraft(*w, 2);
    for (int i = 0; i < 5; ++i)
        newLine(*w, 2, 10);
    db::Dataset& l = lines(*w, 2);
    ASSERT_TRUE(l.locate(u"RedniBroj"_s, 3));
    l.remove();
    l.insert();
    EXPECT_EQ(l.field(u"RedniBroj"_s).asInteger(), 6) << "after deleting line 3 of 5";
    l.cancel();

    // Up to 99 lines; the 100th is refused and nothing is stored.
    year(u"insert into prilogstavke2temp (RecFin, RedniBroj, Iznos) select "_s + QString::number(draft)
         + u", seq, 1 from seq_7_to_99"_s);
    l.refresh();
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(l.insert(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, kTooManyLines);
    EXPECT_EQ(l.state(), db::Dataset::State::Browse);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke2temp"_s), 97);
    // Lines of another draft count apart.
    newDraft(*w, 2);
    l.insert();
    EXPECT_EQ(l.field(u"RedniBroj"_s).asInteger(), 1);
    l.cancel();
}

TEST_F(Drafts, TheDraftsTotalAndValidityFollowItsLinesAndAreCommittedWithThem)
{
    seedCodeLists();
    const qint64 draft = newDraft(*w, 5);
    auto total = [&] {
        return yearValue(u"concat(Iznos, '/', Validate) from Kor1God2024.priloggla5temp where Record="_s
                         + QString::number(draft))
            .toString();
    };
    newLine(*w, 5, 100.10, [](db::Dataset& l) { validCodes(l, 5); });
    EXPECT_EQ(total(), u"100.100/1"_s) << "seen by another session: committed";
    newLine(*w, 5, 0.20);
    EXPECT_EQ(total(), u"100.300/0"_s) << "a line without its codes is stored invalid";
    EXPECT_EQ(header(*w, 5).field(u"Iznos"_s).asMoney().text(), u"100,30"_s);
    EXPECT_EQ(header(*w, 5).field(u"Ispr"_s).asString(), u"NE"_s);
    db::Dataset& l = lines(*w, 5);
    EXPECT_EQ(l.field(u"RedniBroj"_s).asInteger(), 2) << "the cursor stays on the saved line";
    l.remove();
    EXPECT_EQ(total(), u"100.100/1"_s);
    l.first();
    l.remove();
    EXPECT_EQ(total(), u"0.000/1"_s) << "a draft without lines";
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke5temp"_s), 0);
}

TEST_F(Drafts, LinesAreValidatedByTheirKindsRules)
{
    seedCodeLists();
    // A draft commitment with line 01, and a real commitment 500009 with line 01.
    newDraft(*w, 5);
    newLine(*w, 5, 50, [](db::Dataset& l) { validCodes(l, 5); });
    year(u"insert into priloggla5 (BrojNaloga, BrojZahteva) values (500009, '500009')"_s);
    year(u"insert into prilogstavke5 (RecFin, RedniBroj) select Record, 1 from priloggla5"_s);

    struct Case {
        int kind;
        const char* what;
        std::function<void(db::Dataset&)> change;
        int valid;
    };
    auto pays = [](const QString& number, const QString& line) {
        return [=](db::Dataset& l) {
            l.field(u"BrojZahteva"_s).setValue(number);
            l.field(u"PodRB"_s).setValue(line);
        };
    };
    auto set = [](const QString& field, const QString& value) {
        return [=](db::Dataset& l) { l.field(field).setValue(value); };
    };
    const std::vector<Case> cases = {
        {1, "all codes", {}, 1},
        {1, "account of 5 digits", set(u"EK"_s, u"42311"_s), 1},
        {2, "account of 5 digits", set(u"EK"_s, u"42311"_s), 0},
        {5, "account of 5 digits", set(u"EK"_s, u"42311"_s), 0},
        {1, "source 09", set(u"IzF"_s, u"09"_s), 0},
        {2, "source 09", set(u"IzF"_s, u"09"_s), 0},
        {5, "source 09", set(u"IzF"_s, u"09"_s), 0},
        {1, "unknown indirect user", set(u"IK"_s, u"9999"_s), 0},
        {5, "unknown project", set(u"SP"_s, u"0002"_s), 0},
        {1, "project of 3 digits", set(u"SP"_s, u"001"_s), 0},
        {5, "payment day without a dot", set(u"DatumPlacanja"_s, u"15-03"_s), 0},
        {2, "commitment only among the real requests", pays(u"500009"_s, u"01"_s), 0},
        {2, "line of the draft commitment", pays(u"500001"_s, u"01"_s), 1},
        {2, "missing line of the draft commitment", pays(u"500001"_s, u"09"_s), 0},
        {2, "line number of one digit", pays(u"500001"_s, u"1"_s), 0},
    };
    for (const Case& c : cases) {
        if (c.kind != 5 || lines(*w, 5).isEmpty())
            newDraft(*w, c.kind);
        db::Dataset& l = lines(*w, c.kind);
        l.insert();
        validCodes(l, c.kind);
        if (c.kind == 2)
            pays(u"500001"_s, u"01"_s)(l);
        if (c.change)
            c.change(l);
        l.post();
        EXPECT_EQ(l.field(u"Validate"_s).asInteger(), c.valid) << "kind " << c.kind << ": " << c.what;
        EXPECT_EQ(l.field(u"Ispr"_s).asString(), c.valid ? u"DA"_s : u"NE"_s) << c.what;
    }
    // The payment day of a commitment line becomes a date of the active year.
    db::Dataset& l5 = lines(*w, 5);
    l5.first();
    EXPECT_EQ(l5.field(u"DatPl"_s).asDate(), QDate(2024, 3, 15));
}

TEST_F(Drafts, RefusalsLeaveTheRecordAsItWas)
{
    ui::ScriptedPrompter p;
    newDraft(*w, 1);
    db::Dataset& l = lines(*w, 1);

    // A source of financing that is not a number.
    l.insert();
    l.field(u"IzF"_s).setValue(u"x1"_s);
    p.expectMessage();
    EXPECT_THROW(l.post(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s);
    EXPECT_EQ(l.state(), db::Dataset::State::Insert);
    l.field(u"IzF"_s).setValue(u"01"_s);
    l.post();

    // A payment day that is no day of the year.
    newDraft(*w, 5);
    db::Dataset& l5 = lines(*w, 5);
    l5.insert();
    l5.field(u"IzF"_s).setValue(u"01"_s);
    l5.field(u"DatumPlacanja"_s).setValue(u"30.02"_s);
    p.expectMessage();
    EXPECT_THROW(l5.post(), db::Abort);
    EXPECT_EQ(l5.state(), db::Dataset::State::Insert);
    l5.cancel();

    // A locked line is not deleted; a locked kind-1 draft takes no line changes.
    year(u"update prilogstavke1temp set Zaklj=1"_s);
    year(u"update priloggla1temp set Zaklj=1"_s);
    header(*w, 1).refresh();
    l.refresh();
    p.expectMessage();
    EXPECT_THROW(l.remove(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, u"Ova stavka je zakljucana, nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    const QString locked = u"Nalog je zakljucan, nisu dozvoljene promene u stavkama.\r\nOperacija otkazana."_s;
    p.expectMessage();
    EXPECT_THROW(l.insert(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, locked);
    p.expectMessage();
    EXPECT_THROW(l.edit(), db::Abort);
    EXPECT_EQ(p.prompts.back().text, locked);
    EXPECT_EQ(l.state(), db::Dataset::State::Browse);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke1temp"_s), 1);
    EXPECT_EQ(p.problems(), "");
}

TEST_F(Drafts, APermanentEmployeeRecipientIsNamedWithHisBank)
{
    Workstation& ws = login(2, u"bora"_s, u"Bora Boric"_s);
    codelists::CreateCodeListDatasets(*ws, core::Edition::ProgramBudget);
    requests::TZahteviTempDM::create(*ws, core::Edition::ProgramBudget);
    year(u"insert into zaposleni (Status, Sifra, Naziv, Ime, Prezime, SifraBanke) values "
         "('Banke', 'B01', 'Banka Intesa', NULL, NULL, NULL), "
         "('stalno zaposlen', 'Z1', NULL, 'Zoran', 'Zorić', 'B01'), "
         "('autor', 'A1', NULL, 'Ana', 'Anić', 'B01'), ('komitent', 'K1', 'Firma', NULL, NULL, 'B01')"_s);
    year(u"insert into priloggla1temp (BrojNaloga, BrojZahteva, SifraKomitenta) values "
         "(1, '000001', 'Z1'), (2, '000002', 'A1'), (3, '000003', 'K1')"_s);
    ws->RefreshIfChanged(*ws->dataset(u"SviPrimaoci"_s)); // the banks are read by the drafts themselves
    db::Dataset& h = header(ws, 1);
    QStringList names;
    for (h.first(); !h.eof(); h.next())
        names << h.field(u"KomNazKomitent2"_s).asString();
    EXPECT_EQ(names, (QStringList{u"Banka Intesa - Zoran Zorić"_s, u"Ana Anić"_s, u"Firma"_s}));
}

TEST_F(Drafts, DeletingADraftDeletesItsLinesWithIt)
{
    const qint64 kept = newDraft(*w, 2);
    newLine(*w, 2, 1);
    newDraft(*w, 2);
    for (int i = 0; i < 3; ++i)
        newLine(*w, 2, 1);
    db::Dataset& h = header(*w, 2);
    h.remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.priloggla2temp"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke2temp where RecFin="_s + QString::number(kept)), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.prilogstavke2temp"_s), 1);
    EXPECT_TRUE(notes().filter(u"|delete|"_s).size() >= 1);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
