// The opening-balance XML import: through the real menu item and page
// button in both editions, the documents one row of the file makes; a
// refused file changes nothing, however many wipes were asked; and the
// writer's rules (classification filter, month wipe, numbering, partners,
// the client's variant) as a table over one year.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "statements/OpeningBalanceImport.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "testutil/YearTablesEmptied.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

QString xmlRow(const QString& name, const QString& account, const QString& fk, const QString& source,
               const QString& ek, const QString& amount, const QString& program = u"0701"_s,
               const QString& project = u"4001"_s)
{
    return u"<ROW><N>%1</N><X>x</X><Y>y</Y><A>%2</A><P>%3</P><S>%4</S><F>%5</F><I>%6</I><E>%7</E><V>%8</V></ROW>"_s
        .arg(name, account, program, project, fk, source, ek, amount);
}

QString group(const QString& date, const QString& rows)
{
    return u"<LIST_G_DUE_DATE><G_DUE_DATE><DUE_DATE>"_s + date + u"</DUE_DATE>"_s + rows
        + u"</G_DUE_DATE></LIST_G_DUE_DATE>"_s;
}

class OpeningBalanceImport : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(dir.isValid());
    }

    QString file(const QString& body)
    {
        const QString path = dir.filePath(u"uvoz%1.xml"_s.arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATA>"_s + body + u"</DATA>"_s).toUtf8());
        return path;
    }

    QVariant year(const QString& sql) { return admin.scalar(sql.arg(u"Kor1God2024."_s)); }

    /// Presses "Uvoz" of the page: the settings dialog is run and
    /// `adjust` given it before it is accepted; then the file, and a message
    /// when `refused`.
    void pressImport(ledger::TIzvestajF* f, ui::ScriptedPrompter& p, const QString& path,
                     const std::function<void(requests::TfrmBrenvik_HelpPregled&)>& adjust, bool refused = false)
    {
        auto* d = &requests::TfrmBrenvik_HelpPregled::of(*podaci);
        p.expectModalRun();
        QTimer::singleShot(0, d, [d, adjust] {
            EXPECT_EQ(d->Label18->text(), u"Uvoz XML fajla - podešavanje"_s);
            EXPECT_FALSE(d->Panel9->isHidden());
            if (adjust)
                adjust(*d);
            d->Label4->click();
        });
        p.expectFile(path);
        if (refused)
            p.expectMessage();
        QPushButton* button = f->control<QPushButton>(u"BitBtn3"_s);
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }

    QTemporaryDir dir;
    int files = 0;
};

TEST_P(OpeningBalanceImport, OneRowMakesItsPartnerRequestsAndTwoBalancedOrdersThroughTheMenu)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    session.RequestPrefix = u"3"_s;
    ledger::TIzvestajF* f = choose<ledger::TIzvestajF>(u"PomocnaKnjiga"_s, u"UvozpodatakaXML1"_s);
    ASSERT_NE(f, nullptr);
    ui::ScriptedPrompter p;
    pressImport(f, p, file(group(u"20.02.2016"_s, xmlRow(u"Dobavljac d.o.o."_s, u"160000000000000012"_s, u"130"_s,
                                                         u"01"_s, u"425111"_s, u"2500,75"_s))),
                {});
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(f->control<QLabel>(u"Label42"_s)->text(), u"Uvoz podataka je uspesno zavrsen!"_s);

    EXPECT_EQ(year(u"select concat(sifra,'/',sifragla,'/',naziv,'/',ziroracun) from %1zaposleni "
                   "where status='komitent'"_s).toString(),
              u"0001P/1/Dobavljac d.o.o./160000000000000012"_s);
    for (const QString& t : {u"priloggla5"_s, u"priloggla"_s})
        EXPECT_EQ(year(u"select concat(count(*),'/',max(brojzahteva),'/',max(DatumIsplate),'/',max(DatumPlacanja),'/',"
                       "max(iznos),'/',max(sifraKomitenta),'/',max(placen)) from %1"_s + t)
                      .toString(),
                  u"1/300001/2016-02-20/2016-02-20/2500.750/0001P/1"_s)
            << t.toStdString();
    EXPECT_EQ(year(u"select concat(s.redniBroj,'/',s.iznos,'/',s.DatumPlacanja,'/',s.DatPl,'/',s.obavezaIzmirenja) "
                   "from %1prilogstavke5 s"_s).toString(),
              u"1/2500.750/20.02/2016-02-20/0"_s);
    EXPECT_EQ(year(u"select concat(s.brojZahteva,'/',s.podRB,'/',s.obavezaIzmirenja,'/',g.finbroj) "
                   "from %1prilogstavke s join %1priloggla g on g.record=s.recfin"_s).toString(),
              u"300001/01/1/1,2"_s);
    // Two orders "013X3" of the subsidiary ledger, numbered 1 and 2, each
    // balanced and agreeing with its lines.
    EXPECT_EQ(year(u"select group_concat(concat(brojknjizenja,':',broj,':',dug,':',potrazuje) order by brojknjizenja) "
                   "from %1finglava where sifradokumenta='013X3' and vrstaKnjige='Pomocna' and datum='2016-02-20'"_s)
                  .toString(),
              u"1:1:2500.750:2500.750,2:2:5001.500:5001.500"_s);
    EXPECT_EQ(year(u"select count(*) from %1finglava g where g.dug<>(select sum(dug) from %1finstavke where recgla=g.record) "
                   "or g.potrazuje<>(select sum(potrazivanje) from %1finstavke where recgla=g.record)"_s)
                  .toInt(),
              0);
    EXPECT_EQ(year(u"select group_concat(concat(sifrakonta,':',dug,':',potrazivanje,':',ifnull(SifProj,''),':',prilog) "
                   "order by record) from %1finstavke"_s)
                  .toString(),
              u"131211:2500.750:0.000::5,252111:0.000:2500.750:0001P:5,131211:0.000:2500.750::2,"
              "252111:2500.750:0.000:0001P:2,425111:2500.750:0.000::2,791111:0.000:2500.750::2"_s);
}

TEST_P(OpeningBalanceImport, ARefusedFileWipesNothingWhateverTheSettingsAsk)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    admin.exec(u"insert into Kor1God2024.zaposleni(sifra, sifragla, sifrasuf, naziv, status) values "
               "('0007P', 7, 'P', 'Stari', 'komitent')"_s);
    admin.exec(u"insert into Kor1God2024.priloggla5(brojzahteva, DatumIsplate) values ('000001', '2024-03-05')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke5(recfin, iznos) values (last_insert_id(), 10)"_s);
    admin.commit();
    const QString valid = xmlRow(u"A"_s, u"1"_s, u"130"_s, u"01"_s, u"425111"_s, u"1,00"_s);
    const struct {
        const char* name;
        QString body;
        const char16_t* message;
    } refused[] = {
        {"no group", u"<ROW>20.02.2016</ROW>"_s, u"Neispravan fajl. \r\nOperacija otkazana."},
        {"a thousands point in the second group",
         group(u"20.02.2016"_s, valid)
             + group(u"21.02.2016"_s, valid + xmlRow(u"B"_s, u"2"_s, u"130"_s, u"01"_s, u"425111"_s, u"1.234,56"_s)),
         u"Grupa 2 (21.02.2016), stavka 2: iznos \"1.234,56\" nije ispravan broj.\r\nOperacija otkazana."},
    };
    ledger::TIzvestajF* f = choose<ledger::TIzvestajF>(u"PomocnaKnjiga"_s, u"UvozpodatakaXML1"_s);
    ASSERT_NE(f, nullptr);
    for (const auto& c : refused) {
        ui::ScriptedPrompter p;
        pressImport(
            f, p, file(c.body),
            [](requests::TfrmBrenvik_HelpPregled& d) {
                d.cxCheckBox5->setChecked(true);
                d.cxCheckBox7->setChecked(true);
                d.cxCheckBox6->setChecked(true);
                EXPECT_FALSE(d.cxComboBox1->isHidden()) << "the month list shows while its box is ticked";
                d.cxComboBox1->setCurrentIndex(2);
            },
            true);
        ASSERT_EQ(p.prompts.size(), 3u) << c.name; // the dialog, the file, the message
        EXPECT_EQ(p.prompts[2].text, QString::fromUtf16(c.message)) << c.name;
        EXPECT_EQ(year(u"select count(*) from %1zaposleni where status='komitent'"_s).toInt(), 1) << c.name;
        EXPECT_EQ(year(u"select count(*) from %1priloggla5"_s).toInt(), 1) << c.name;
        EXPECT_EQ(year(u"select count(*) from %1prilogstavke5"_s).toInt(), 1) << c.name;
        EXPECT_EQ(year(u"select count(*) from %1finglava"_s).toInt(), 0) << c.name;
    }
}

TEST_P(OpeningBalanceImport, EachXmlItemRunsTheVariantItsDialogChooses)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // The classifications under a program (the program budget lists those
    // of the current program).
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni(Sifrarnik, sifra, naziv) values ('Sifre programa', '0701', 'P')"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni(Sifrarnik, sifra, naziv, recgla) select "
               "'Funkcionalne klasifikacije', k.s, k.n, p.record from Kor1God2024.sifrarnicistalni p, "
               "(select '130' s, 'Opste usluge' n union all select '160', 'Ostalo') k where p.Sifrarnik='Sifre programa'"_s);
    admin.commit();
    const QString path = file(group(u"20.02.2016"_s,
                                    xmlRow(u"A"_s, u"111"_s, u"130"_s, u"04"_s, u"425111"_s, u"1"_s)
                                        + xmlRow(u"B"_s, u"222"_s, u"160"_s, u"01"_s, u"414419"_s, u"2"_s)));
    const QString listFile = QDir(podaci->settings().exportFolder()).filePath(
        statements::kMissingAccountsFile);
    QFile::remove(listFile);
    const struct {
        const char16_t* item;
        bool pbOnly;
        bool boxesShown;
        const char16_t* fk; ///< chosen in the dialog
        const char16_t* imported; ///< the accounts of the requests written
        const char16_t* funding;  ///< the funding accounts of the payment orders
    } items[] = {
        {u"UvozpodatakaXMLpofunkcionalnojklasifikaciji1", false, true, u"160", u"222", u"791111"},
        {u"UvozpodatakaXML1", false, true, u"", u"111,222", u"791111"},
        // The client's: no options, rows of 414419 skipped, source 04 on 742271,
        // the accounts that had no partner listed in the data folder.
        {u"VelmarskiSudUvozpodatakaXML1", true, false, u"", u"111", u"742271"},
    };
    for (const auto& i : items) {
        const QString name = QString::fromUtf16(i.item);
        if (i.pbOnly && GetParam() != core::Edition::ProgramBudget)
            continue;
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"finglava"_s, u"finstavke"_s, u"priloggla"_s, u"prilogstavke"_s,
                                                       u"priloggla5"_s, u"prilogstavke5"_s, u"zaposleni"_s});
        admin.commit();
        QAction* a = item(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
        a->trigger();
        auto* f = qobject_cast<ledger::TIzvestajF*>(window->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(f, nullptr) << name.toStdString();
        ui::ScriptedPrompter p;
        const QString fk = QString::fromUtf16(i.fk);
        pressImport(f, p, path, [&](requests::TfrmBrenvik_HelpPregled& d) {
            EXPECT_EQ(!d.cxCheckBox5->isHidden(), i.boxesShown) << name.toStdString();
            EXPECT_EQ(!d.cxLookupComboBox9->isHidden(), i.boxesShown) << name.toStdString();
            if (!fk.isEmpty()) {
                ASSERT_GE(d.cxLookupComboBox9->findData(fk), 0) << "the classifications are listed";
            }
            d.cxLookupComboBox9->setCurrentIndex(d.cxLookupComboBox9->findData(fk));
        });
        EXPECT_EQ(p.problems(), "") << name.toStdString();
        EXPECT_EQ(year(u"select group_concat(racunKomitenta order by racunKomitenta) from %1priloggla"_s).toString(),
                  QString::fromUtf16(i.imported))
            << name.toStdString();
        EXPECT_EQ(year(u"select group_concat(distinct sifrakonta) from %1finstavke where sifrakonta like '7%'"_s)
                      .toString(),
                  QString::fromUtf16(i.funding))
            << name.toStdString();
        window->mdiArea()->closeAllSubWindows();
    }
    if (GetParam() == core::Edition::ProgramBudget) {
        QFile list(listFile);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll(), QByteArray("111\r\n"));
        list.close();
        QFile::remove(listFile);
    }
}

TEST_P(OpeningBalanceImport, TheWriterKeepsItsRulesForEachVariant)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    db::Connection& c = podaci->budzet;
    // A partner known by an account of its account list, a program activity
    // under a classification under a program, and documents of March and
    // April for the month wipe.
    admin.exec(u"insert into Kor1God2024.zaposleni(sifra, sifragla, sifrasuf, naziv, status) values "
               "('0041P', 41, 'P', 'Poznat', 'komitent')"_s);
    admin.exec(u"insert into Kor1God2024.racuni(recgla, racun) values (last_insert_id(), '999')"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni(Sifrarnik, sifra) values ('Sifre programa', '0701')"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni(Sifrarnik, sifra, recgla) values "
               "('Funkcionalne klasifikacije', '130', last_insert_id())"_s);
    admin.exec(u"insert into Kor1God2024.sifrarnicistalni(Sifrarnik, sifra, recgla) values ('PA', '4001', last_insert_id())"_s);
    for (const QString& date : {u"2024-03-31"_s, u"2024-04-01"_s}) {
        admin.exec(u"insert into Kor1God2024.priloggla1(brojzahteva, DatumIsplate) values ('x', '"_s + date + u"')"_s);
        admin.exec(u"insert into Kor1God2024.prilogstavke1(recfin, iznos) values (last_insert_id(), 1)"_s);
    }
    admin.commit();

    const QString rows = xmlRow(u"Poznat"_s, u"999"_s, u"130"_s, u"04"_s, u"491111"_s, u"10"_s)
        + xmlRow(u"Nov"_s, u"555"_s, u"160"_s, u"01"_s, u"414419"_s, u"20"_s)
        + xmlRow(u"Nov"_s, u"555"_s, u"130"_s, u"01"_s, u"425111"_s, u"30"_s, u"-"_s);
    QString error;
    const auto groups = statements::ReadOpeningBalanceXml(
        (u"<D>"_s + group(u"01.03.2024"_s, u""_s) + group(u"02.03.2024"_s, rows) + u"</D>"_s).toUtf8(), &error);
    ASSERT_TRUE(groups) << error.toStdString();

    using V = statements::OpeningBalanceOptions::Variant;
    const struct {
        const char* name;
        statements::OpeningBalanceOptions options;
        int rows;
        const char16_t* numbers;  ///< the requests' numbers
        const char16_t* partners; ///< every partner after the run
        const char16_t* accounts; ///< the accounts of the second group's payment order
        const char16_t* codes;    ///< sp, program and activity of the first payment line
        int march;                ///< the kind-1 requests left
    } cases[] = {
        {"plain", {V::Plain, {}, false, 3, false}, 3, u"000001,000002,000003", u"0041P,0042P",
         u"131211,254112,491111,791111,131211,252111,414419,791111,131211,252111,425111,791111", u"/0701/4001", 1},
        {"classification", {V::ByFk, u"130"_s, false, -1, false}, 2, u"000001,000002", u"0041P,0042P",
         u"131211,254112,491111,791111,131211,252111,425111,791111", u"/0701/4001", 2},
        {"client", {V::Client, {}, true, 3, true}, 1, u"000001", u"0041P",
         u"131211,254112,491111,742271", u"/0701/4001", 2},
    };
    const bool standard = GetParam() == core::Edition::Standard;
    for (const auto& k : cases) {
        {
            db::Transaction t(c);
            const statements::OpeningBalanceResult r =
                statements::WriteOpeningBalance(c, *groups, k.options, {u"12345"_s, QString(), 2024, GetParam()});
            t.commit();
            EXPECT_EQ(r.rows, k.rows) << k.name;
        }
        EXPECT_EQ(year(u"select group_concat(brojzahteva order by brojzahteva) from %1priloggla5"_s).toString(),
                  QString::fromUtf16(k.numbers))
            << k.name;
        EXPECT_EQ(year(u"select group_concat(sifra order by sifra) from %1zaposleni where status='komitent'"_s).toString(),
                  QString::fromUtf16(k.partners))
            << k.name;
        // The empty first date made no order but used numbers 1 and 2.
        EXPECT_EQ(year(u"select group_concat(brojknjizenja order by brojknjizenja) from %1finglava"_s).toString(),
                  u"3,4"_s)
            << k.name;
        EXPECT_EQ(year(u"select group_concat(s.sifrakonta order by s.record) from %1finstavke s, %1finglava g "
                       "where g.record=s.recgla and g.brojknjizenja=4 and s.prilog=2 and s.dug+s.potrazivanje>0 "
                       "and not (s.sifrakonta='131211' and s.potrazivanje=0 and s.dug=0)"_s)
                      .toString(),
                  QString::fromUtf16(k.accounts))
            << k.name;
        EXPECT_EQ(year(u"select concat(sp,'/',ifnull(strProgram_Sifra,''),'/',ifnull(PASifra,'')) from %1prilogstavke "
                       "order by record limit 1"_s)
                      .toString(),
                  // An activity goes to PASifra alone; the standard edition's
                  // own variants carry no program, and "no project" is ''.
                  standard && k.options.variant != V::Client ? u"//"_s : QString::fromUtf16(k.codes))
            << k.name;
        EXPECT_EQ(year(u"select count(*) from %1priloggla1"_s).toInt(), k.march) << k.name;
        // Next case from the same year as the test found it, but for the kind-1 requests.
        testutil::EmptyYearTables(admin, u"Kor1God2024"_s, {u"finglava"_s, u"finstavke"_s, u"priloggla"_s, u"prilogstavke"_s,
                                                       u"priloggla5"_s, u"prilogstavke5"_s});
        admin.exec(u"delete from Kor1God2024.zaposleni where sifra<>'0041P'"_s);
        admin.exec(u"delete from Kor1God2024.priloggla1 where DatumIsplate<'2024-04-01'"_s);
        admin.exec(u"insert into Kor1God2024.priloggla1(brojzahteva, DatumIsplate) values ('x', '2024-03-31')"_s);
        admin.exec(u"insert into Kor1God2024.prilogstavke1(recfin, iznos) values (last_insert_id(), 1)"_s);
        admin.commit();
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, OpeningBalanceImport,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
