// The code lists against the server: numbering and codes, the chart of
// accounts, refusals of codes in use, currencies with their rates and the
// lookup twins.

#include "codelists/ChartOfAccounts.h"
#include "codelists/CodeLists.h"
#include "codelists/CodesInUse.h"
#include "codelists/Currencies.h"

#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PostWithRecovery.h"
#include "testutil/CodeListWorld.h"

#include <QCoreApplication>
#include <QDate>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

class CodeLists : public codelisttest::CodeListWorld {
protected:
    db::Dataset& list(const QString& name) { return codelists::OpenCodeList(**w, name); }

    /// Runs a statement in the firm-year database behind the lists' backs.
    void year(const QString& sql)
    {
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }

    /// Inserts a row through the list dataset, names it and posts it.
    db::Dataset& addRow(const QString& name, const QString& naziv)
    {
        db::Dataset& ds = list(name);
        ds.insert();
        ds.field(u"Naziv"_s).setValue(naziv);
        ds.post();
        return ds;
    }

    /// An account posted through MyKonta; false when refused (db::Abort).
    bool postAccount(const QString& konto, const QString& tip)
    {
        db::Dataset& k = list(u"MyKonta"_s);
        k.insert();
        k.field(u"Konto"_s).setValue(konto);
        k.field(u"Naziv"_s).setValue(u"Konto "_s + konto);
        k.field(u"TipKonta"_s).setValue(tip);
        try {
            k.post();
            return true;
        } catch (const db::Abort&) {
            return false;
        }
    }

    void seedAccounts(const QStringList& codes)
    {
        for (const QString& c : codes)
            year(u"insert into konta (konto, naziv, tipkonta) values ('"_s + c + u"', 'K"_s + c + u"', '"_s
                 + (c.size() < 6 ? u"sinteticki"_s : u"analiticki"_s) + u"')"_s);
    }
};

TEST_F(CodeLists, NewRowsGetTheNextNumberAndTheComposedCode)
{
    // Width 3, empty list: 001.
    db::Dataset& valute = addRow(u"MyValute"_s, u"Evro"_s);
    EXPECT_EQ(valute.field(u"Sifra"_s).asString(), u"001"_s);
    EXPECT_EQ(valute.field(u"Sifrarnik"_s).asString(), u"Valute"_s);
    // Committed at once: another session sees it.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Valute' and Sifra='001'"_s),
              1);

    // Partners count every Status with the same suffix.
    admin.exec(u"delete from defaultvalues where vrsta='Imenik pravnih lica'"_s);
    admin.exec(u"insert into defaultvalues (vrsta, f1) values ('Imenik pravnih lica', 'D')"_s);
    year(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values "
         "('primaoc', '0041D', 41, 'D', 'P'), ('komitent', '0050E', 50, 'E', 'Q'), ('komitent', '0007D', 7, 'D', 'R')"_s);
    db::Dataset& firme = list(u"MyImeFirme"_s);
    firme.insert();
    EXPECT_EQ(firme.field(u"SifraGla"_s).asInteger(), 42);
    EXPECT_EQ(firme.field(u"Sifra"_s).asString(), u"0042D"_s);
    EXPECT_EQ(firme.field(u"Drzava"_s).asString(), u"01D"_s);
    EXPECT_EQ(firme.field(u"konto1"_s).asString(), u"252111"_s);
    firme.field(u"Drzava"_s).setValue(u"02D"_s);
    EXPECT_EQ(firme.field(u"konto1"_s).asString(), u"252211"_s);
    firme.field(u"Drzava"_s).setValue(u"01D"_s);
    EXPECT_EQ(firme.field(u"konto1"_s).asString(), u"252111"_s);
    // A typed main number wider than the list recomposes in full.
    firme.field(u"SifraGla"_s).setValue(12345);
    EXPECT_EQ(firme.field(u"Sifra"_s).asString(), u"12345D"_s);
    firme.field(u"Naziv"_s).setValue(u"Preduzeće"_s);
    firme.field(u"Grad"_s).setValue(u"Niš"_s);
    firme.post();
    EXPECT_EQ(firme.field(u"KomNaz"_s).asString(), u"12345D Preduzeće, Niš"_s);
    // The insert left a change note under the list's name.
    EXPECT_TRUE(notes().filter(u"|insert|"_s).join(u'\n').contains(u"1|insert|"_s));

    // Sub-codes of sources restart under each parent.
    db::Dataset& izvori = list(u"MyIzvoriFinan"_s);
    for (const QString& n : {u"Budzet"_s, u"Donacije"_s}) {
        izvori.insert();
        izvori.field(u"Naziv"_s).setValue(n);
        izvori.post();
    }
    db::Dataset& pif = list(u"MyPodsifreIF"_s);
    izvori.first();
    pif.insert();
    EXPECT_EQ(pif.field(u"Sifra"_s).asString(), u"01"_s);
    pif.field(u"Naziv"_s).setValue(u"a"_s);
    pif.post();
    izvori.last();
    pif.insert();
    EXPECT_EQ(pif.field(u"Sifra"_s).asString(), u"01"_s);
    EXPECT_EQ(pif.field(u"recgla"_s).asInteger(), izvori.field(u"record"_s).asInteger());
    pif.cancel();
}

// Two workstations fill the same list: the number each new row got when it
// was inserted is checked again when it is saved. A number another
// workstation saved meanwhile is replaced by the next free one without a
// question, and the row says under which code it was saved; a code the user
// typed that exists asks question 1021, and after Yes the row is saved with
// the next free code.
TEST_F(CodeLists, ANumberTakenMeanwhileIsRenumberedWhenTheRowIsSaved)
{
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, SifraGla, SifraSuf, Naziv) values "
         "('Izvori finansiranja', '01', 1, '', 'Budzet')"_s);
    Workstation& other = login(2, u"mika"_s, u"Mika Mikic"_s);
    codelists::CreateCodeListDatasets(*other);
    for (Workstation* ws : {w, &other})
        codelists::OpenCodeList(**ws, u"MyIzvoriFinan"_s).first();
    db::Dataset& mine = list(u"MyPodsifreIF"_s);
    db::Dataset& theirs = codelists::OpenCodeList(*other, u"MyPodsifreIF"_s);

    // Both start a row while the list is empty: both are given 01.
    mine.insert();
    theirs.insert();
    EXPECT_EQ(mine.field(u"Sifra"_s).asString(), u"01"_s);
    EXPECT_EQ(theirs.field(u"Sifra"_s).asString(), u"01"_s);
    theirs.field(u"Naziv"_s).setValue(u"Njihova"_s);
    ui::ScriptedPrompter p;
    ASSERT_TRUE(shell::PostWithRecovery(theirs));
    mine.field(u"Naziv"_s).setValue(u"Moja"_s);
    p.expectMessage(); // saved under another code than the row showed
    ASSERT_TRUE(shell::PostWithRecovery(mine));
    EXPECT_EQ(p.problems(), "") << "a number the program gave is replaced without a question";
    EXPECT_EQ(mine.field(u"Sifra"_s).asString(), u"02"_s);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_TRUE(p.prompts[0].text.endsWith(u"red je sačuvan pod šifrom [02]."_s)) << p.prompts[0].text.toStdString();
    p.prompts.clear();

    // A typed code that exists: question 1021, and Yes saves the row with the
    // next free code even though the other workstation holds a row given 03.
    theirs.insert();
    EXPECT_EQ(theirs.field(u"Sifra"_s).asString(), u"03"_s);
    mine.insert();
    mine.field(u"SifraGla"_s).setValue(1);
    mine.field(u"Naziv"_s).setValue(u"Otkucana"_s);
    p.expectMessage(ui::Button::Yes);
    EXPECT_TRUE(shell::PostWithRecovery(mine));
    EXPECT_EQ(mine.field(u"Sifra"_s).asString(), u"03"_s);
    theirs.field(u"Naziv"_s).setValue(u"Druga"_s);
    p.expectMessage();
    EXPECT_TRUE(shell::PostWithRecovery(theirs));
    EXPECT_EQ(theirs.field(u"Sifra"_s).asString(), u"04"_s) << "03 was saved meanwhile";
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_TRUE(p.prompts[0].caption.contains(u"1021"_s)) << p.prompts[0].caption.toStdString();
    EXPECT_TRUE(p.prompts[1].text.endsWith(u"red je sačuvan pod šifrom [04]."_s)) << p.prompts[1].text.toStdString();
    EXPECT_EQ(count(u"select count(distinct Sifra) from Kor1God2024.sifrarnicistalni where Sifrarnik='Podsifre IF'"_s),
              4);
}

TEST_F(CodeLists, ChartOfAccountsRulesBeforePost)
{
    seedAccounts({u"4"_s, u"41"_s, u"411"_s});
    struct Case {
        QString konto, tip;
        QString saved;   // the stored code, empty when refused
        QString caption; // the refusal's caption
    };
    const std::vector<Case> cases = {
        {u"4120000"_s, u"sinteticki"_s, u"412"_s, {}},
        {u"411100"_s, u"analiticki"_s, {}, u"Greska (kod: 2019)"_s},
        {u"51"_s, u"sinteticki"_s, {}, u"Greska (kod: 2016)"_s},
        {u"5"_s, u"sinteticki"_s, u"5"_s, {}},
        {u"4111"_s, u"sinteticki"_s, u"4111"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konto.toStdString());
        ui::ScriptedPrompter p;
        if (!c.caption.isEmpty())
            p.expectMessage(ui::Button::Ok);
        const bool saved = postAccount(c.konto, c.tip);
        EXPECT_EQ(saved, !c.saved.isEmpty());
        if (saved) {
            EXPECT_EQ(count(u"select count(*) from Kor1God2024.konta where konto='"_s + c.saved + u"'"_s), 1);
        } else {
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].caption, c.caption);
            list(u"MyKonta"_s).cancel();
        }
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(codelists::AccountDisplay(u"41"_s, u"Prihodi"_s, u"sinteticki"_s), u"  410000 PRIHODI"_s);
    EXPECT_EQ(codelists::AccountDisplay(u"4"_s, u"Rashodi"_s, u"analiticki"_s), u"400000 Rashodi"_s);
    EXPECT_EQ(codelists::StripTrailingZeros(u"000"_s), u"0"_s);
}

TEST_F(CodeLists, CodesInUseAreRefusedNamingTheFirstDocument)
{
    seedAccounts({u"4"_s, u"41"_s});
    db::Dataset& konta = list(u"MyKonta"_s);
    ASSERT_TRUE(konta.locate(u"konto"_s, u"4"_s));
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(konta.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"Gerska (kod: 2018)"_s);
        EXPECT_EQ(p.prompts[0].text, shell::CodedMessageText(2018));
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.konta"_s), 2);

    // A partner used only in an incoming invoice.
    year(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values ('komitent', '0003', 3, '', 'X')"_s);
    year(u"insert into ulracuni (BrojRacuna, SifraPartnera) values (17, '0003')"_s);
    db::Dataset& firme = list(u"MyImeFirme"_s);
    ASSERT_EQ(firme.recordCount(), 1);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(firme.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"U ulaznom racunu broj [17] se  nalazi sifra koju zelite da obrisete.\r\nOperacija otkazana."_s);
    }
    EXPECT_EQ(firme.recordCount(), 1);

    // An account used in lines of two request kinds: one message each.
    year(u"insert into konta (konto, naziv, tipkonta) values ('411111', 'A', 'analiticki')"_s);
    year(u"insert into priloggla5 (Record, BrojZahteva) values (1, '500001')"_s);
    year(u"insert into prilogstavke5 (RecFin, EK) values (1, '411111')"_s);
    year(u"insert into priloggla1 (Record, BrojZahteva) values (1, '100007')"_s);
    year(u"insert into prilogstavke1 (RecFin, EK) values (1, '411111')"_s);
    konta.refresh();
    ASSERT_TRUE(konta.locate(u"konto"_s, u"411111"_s));
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(konta.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"U zahtevu za placanje bez preuzete obaveze broj [100007]"_s));
        EXPECT_TRUE(p.prompts[1].text.startsWith(u"U zahtevu za preuzimanje obaveze broj [500001]"_s));
    }
    // Values reach the check queries as literals, column names only when plain.
    EXPECT_TRUE(codelists::CodeUsedInRequests(**w, u"x' or '1'='1"_s, u"EK"_s));
    EXPECT_THROW(codelists::CodeUsedInRequests(**w, u"1"_s, u"EK=EK or 1"_s), std::invalid_argument);

    // Direct users are never deleted; a country always may be.
    year(u"insert into mydirkorisnici (Sifra, Naziv, Sifrarnik) values ('00001', 'D', 'Direktni korisnici')"_s);
    db::Dataset& direct = list(u"MyDirKorisnici"_s);
    ASSERT_EQ(direct.recordCount(), 1);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(direct.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    }
    db::Dataset& drzave = addRow(u"Drzave"_s, u"Srbija"_s);
    drzave.remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='Drzave'"_s), 0);
}

TEST_F(CodeLists, AccountCodesAreMatchedLiterallyInTheirPatterns)
{
    // A backslash in a code is no escape: "4\1" has no sub-account "4155",
    // and "4111\11" lies above no "4111111".
    year(u"insert into konta (konto, naziv, tipkonta) values ('4\\\\1', 'Kosa crta', 'sinteticki'), "
         "('4155', 'A', 'sinteticki'), ('4111111', 'B', 'analiticki')"_s);
    db::Dataset& konta = list(u"MyKonta"_s);
    konta.refresh();
    ASSERT_TRUE(konta.locate(u"konto"_s, u"4\\1"_s));
    {
        ui::ScriptedPrompter p;
        konta.remove();
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.konta where konto like '4%'"_s), 2);
    {
        ui::ScriptedPrompter p;
        EXPECT_TRUE(postAccount(u"4111\\11"_s, u"analiticki"_s));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.konta where konto='4111\\\\11'"_s), 1);
}

TEST_F(CodeLists, CurrenciesAndTheirRates)
{
    db::Dataset& valute = list(u"MyValute"_s);
    db::Dataset& vrste = list(u"MyVrsKurs"_s);
    addRow(u"MyValute"_s, u"Evro"_s);   // 001
    addRow(u"MyValute"_s, u"Dolar"_s);  // 002
    addRow(u"MyVrsKurs"_s, u"Srednji"_s); // 001
    addRow(u"MyVrsKurs"_s, u"Prodajni"_s); // 002
    list(u"MyKursnaLista"_s);

    codelists::KursLista form(**w);
    // A new rate takes the current kind and currency and today's date.
    ASSERT_TRUE(valute.locate(u"Sifra"_s, u"001"_s));
    for (const QString& kind : {u"001"_s, u"002"_s}) {
        ASSERT_TRUE(vrste.locate(u"Sifra"_s, kind));
        form.Novi();
        EXPECT_FALSE(form.controlsEnabled());
        EXPECT_FALSE(form.canClose());
        EXPECT_TRUE(form.captionsRed);
        EXPECT_EQ(form.rates().field(u"SifraKursa"_s).asString(), kind);
        EXPECT_EQ(form.rates().field(u"SifraValute"_s).asString(), u"001"_s);
        EXPECT_EQ(form.rates().field(u"Datum"_s).asDate(), QDate::currentDate());
        form.rates().field(u"kurs"_s).setValue(117.5);
        EXPECT_TRUE(form.Prihvati());
        EXPECT_TRUE(form.canClose());
    }
    ASSERT_TRUE(valute.locate(u"Sifra"_s, u"002"_s));
    form.Novi();
    form.rates().field(u"kurs"_s).setValue(108.0);
    EXPECT_TRUE(form.Prihvati());

    // The picker returns the current rate and currency.
    form.TransferMode = codelists::kRateIntoCompensation;
    form.transferVisible = true;
    EXPECT_TRUE(form.GridDoubleClick());
    EXPECT_EQ(form.ChosenKey, u"002"_s);
    EXPECT_DOUBLE_EQ(form.ChosenAmount1, 108.0);

    // A currency of the chart of accounts stays, with its rates.
    year(u"insert into konta (konto, naziv, tipkonta, SifraValute) values ('4', 'K', 'sinteticki', '002')"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(valute.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"Greska (kod: 2013)"_s);
    }
    // An unused currency goes with its rates of every kind.
    ASSERT_TRUE(valute.locate(u"Sifra"_s, u"001"_s));
    valute.remove();
    const QString rates = u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Kursna lista'"_s;
    EXPECT_EQ(count(rates + u" and SifraValute='001'"_s), 0);
    EXPECT_EQ(count(rates + u" and SifraValute='002'"_s), 1);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Valute'"_s), 1);

    // "Obriši" on an empty list: 2011, nothing deleted.
    ASSERT_TRUE(vrste.locate(u"Sifra"_s, u"001"_s));
    ASSERT_TRUE(form.rates().isEmpty());
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    form.Obrisi();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].caption, u"greska (kod: 2011)"_s);
}

TEST_F(CodeLists, LookupTwinsFollowPostsAndDeletes)
{
    seedAccounts({u"7"_s, u"71"_s, u"711"_s, u"7111"_s, u"71111"_s});
    db::Dataset& ek7 = list(u"EK7_LookUp"_s);
    db::Dataset& ek = list(u"EK_LookUp"_s);
    EXPECT_EQ(ek7.recordCount(), 0); // synthetic accounts are never listed
    ASSERT_TRUE(postAccount(u"711111"_s, u"analiticki"_s));
    ASSERT_EQ(ek7.recordCount(), 1);
    EXPECT_EQ(ek7.field(u"KomNaz"_s).asString(), u"711111 Konto 711111"_s);
    EXPECT_EQ(ek.recordCount(), 1);
    list(u"MyKonta"_s).remove();
    EXPECT_EQ(ek7.recordCount(), 0);

    // A twin of a generic list.
    db::Dataset& twin = list(u"SifPl_LookUp"_s);
    addRow(u"SifrePlacanja"_s, u"Promet robe"_s);
    ASSERT_EQ(twin.recordCount(), 1);
    EXPECT_EQ(twin.field(u"KomNaz"_s).asString(), u"001 Promet robe"_s);
}

// Functional classifications hang under the program codes only in the
// program-budget edition; in the standard edition they are a plain list.
TEST_F(CodeLists, ClassificationsFollowTheProgramOnlyInTheProgramBudgetEdition)
{
    year(u"insert into sifrarnicistalni (record, Sifrarnik, Sifra, Naziv, recgla) values"
         " (101, 'Sifre programa', '0601', 'Zdravstvo', null),"
         " (102, 'Sifre programa', '0602', 'Obrazovanje', null),"
         " (201, 'Funkcionalne klasifikacije', '760', 'Zdravstvo neklasifikovano', 101),"
         " (202, 'Funkcionalne klasifikacije', '721', 'Opste medicinske usluge', 101),"
         " (203, 'Funkcionalne klasifikacije', '912', 'Osnovno obrazovanje', 102),"
         " (301, 'Sifre projekta', '4001', 'Projekat', 202)"_s);

    auto codes = [](db::Dataset& d) {
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << d.field(u"Sifra"_s).asString();
        out.sort();
        return out;
    };

    // Program-budget edition (the fixture's workstation).
    db::Dataset& programs = list(u"MySifrePrograma_LookUp"_s);
    ASSERT_TRUE(programs.locate(u"Sifra"_s, u"0601"_s));
    db::Dataset& fk = list(u"FK_LookUp"_s);
    EXPECT_EQ(codes(fk), (QStringList{u"721"_s, u"760"_s}));
    ASSERT_TRUE(fk.locate(u"Sifra"_s, u"721"_s));
    EXPECT_EQ(codes(list(u"SP_LookUp"_s)), QStringList{u"4001"_s});
    ASSERT_TRUE(programs.locate(u"Sifra"_s, u"0602"_s));
    EXPECT_EQ(codes(fk), QStringList{u"912"_s});
    EXPECT_EQ(codes(list(u"SP_LookUp"_s)), QStringList{});

    db::Dataset& programList = list(u"MySifrePrograma"_s);
    ASSERT_TRUE(programList.locate(u"Sifra"_s, u"0602"_s));
    EXPECT_EQ(codes(list(u"MyFunkcKlas"_s)), QStringList{u"912"_s});
    EXPECT_EQ(programList.field(u"KomNaz"_s).asString(), u"0602 Obrazovanje"_s);

    // Standard edition: every classification and project, whatever program.
    Workstation& other = login(2, u"ivan"_s, u"Ivan Ivic"_s);
    codelists::CreateCodeListDatasets(*other, core::Edition::Standard);
    EXPECT_EQ(codes(codelists::OpenCodeList(*other, u"FK_LookUp"_s)), (QStringList{u"721"_s, u"760"_s, u"912"_s}));
    EXPECT_EQ(codes(codelists::OpenCodeList(*other, u"MyFunkcKlas"_s)), (QStringList{u"721"_s, u"760"_s, u"912"_s}));
    EXPECT_EQ(codes(codelists::OpenCodeList(*other, u"SP_LookUp"_s)), QStringList{u"4001"_s});
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
