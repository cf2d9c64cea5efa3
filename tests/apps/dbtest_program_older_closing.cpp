// The older closing view of whole calculations through the real program, in
// both editions: its four "Zatvaranje akontacija staro" items, the per
// diems' final calculation from the amounts typed into the lines' grid, the
// columns it was made from kept while it stands, the trip typed in its
// dialog and the advances taken over as spent, and the public transport's
// calculation closed, requested once and paid to the last liability.

#include "program_fixture.h"
#include "program_run_fixture.h"

#include "compensations/CompensationPostings.h"
#include "compensations/CompensationRequests.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DatasetModel.h"
#include "requests/posting/KonPlF.h"
#include "shell/FilterDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using payroll::TZaradeF;

class ProgramOlderClosing : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update opcije set GranicaObaveza=1000000, POJedinstven=0, AprKvZabrana=1"_s);
        admin.exec(u"update kor set SifraOpstine='070', PIB='104567890' where Broj=1"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Ime, Prezime, SifraOpstine, Tekuciracun, "
                   "ZiroRacun, strSifraPlac_Sifra) values "
                   "('stalno zaposlen', 'Z1', 'Ana', 'Peric', '070', '160-11', NULL, NULL), "
                   "('stalno zaposlen', 'Z2', 'Bora', 'Boric', '070', '160-22', NULL, NULL), "
                   "('Opstine', '070', NULL, 'Zvezdara', NULL, NULL, NULL, NULL), "
                   "('primaoc', 'PR01', NULL, 'Poreska uprava', NULL, NULL, '840-1-11', '253'), "
                   "('Banke', 'B8', NULL, 'Devizna banka', NULL, NULL, '160-8', NULL)"_s);
        // April's compensation constants: income tax 10 % (above 2 000,00
        // for commuting), the accounts and recipients the closings pay.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Konstante, Mesec, StipendijePD, StipendijeNIUc, "
                   "Konto1, Konto6, Racun1, Racun4, Racun8, curKRDod) values ('Konstante', 'naknade', 4, 10, 2000, "
                   "'422111', '422111', 'PR01', 'REF4', 'B8', 0)"_s);
        admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv, SaPO) values ('422111', 'Troskovi', 1)"_s);
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << u"m%1"_s.arg(m) << u"m%1TK"_s.arg(m);
        admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, "_s + months.join(u", "_s)
                   + u") values ('422', '', '', '', ''"_s + QString(u", 1e6"_s).repeated(24) + u")"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        if (podaci->MyOpcije && podaci->MyOpcije->active())
            podaci->MyOpcije->refresh();
        if (podaci->MyAktFirma && podaci->MyAktFirma->active())
            podaci->MyAktFirma->refresh();
    }

    TZaradeF* open(const QString& menu, const QString& item) { return choose<TZaradeF>(menu, item); }

    /// A calculation of `kind` number `number` in April as the earlier
    /// program left it (no window of this one makes a header of these
    /// kinds), with a bare line for each employee; its key.
    qint64 earlierCalculation(const QString& kind, int number, const QStringList& employees)
    {
        y(u"insert into naknadegla (Vrsta, BrojObracuna, mesec, DatumIsplate, FK, IK, obr, forsOb) values ('"_s + kind
          + u"', "_s + QString::number(number) + u", 4, '2024-04-05', '', '00001', 0, 0)"_s);
        const qint64 header = yearText(u"select max(Record) from naknadegla"_s).toLongLong();
        for (const QString& e : employees)
            y(u"insert into naknadestavke (RecGla, vrstaNaknade, SifraZaposlenog, Konto, PEK, IzF, PIF, SP, KontoPlac, "
              "BrojObracuna, BrojDokumenta, Brojugovora) values ("_s
              + QString::number(header) + u", '"_s + kind + u"', '"_s + e + u"', '422111', '', '01', '', '', '121', "_s
              + QString::number(number) + u", "_s + QString::number(number) + u", 'U-1')"_s);
        return header;
    }

    /// The advances of calculation `number` of `kind` paid as the earlier
    /// program posted their payment: per employee the advance's expense
    /// against 291221, and the employee's advance account (122141, foreign
    /// per diems 122142) against the payment account.
    void earlierAdvancePayment(const QString& kind, int number, const std::vector<std::pair<QString, int>>& advances)
    {
        y(u"insert into finglava (Datum, BrojKnjizenja, Broj, SifraDokumenta, Opis, VrstaKnjige, VrstaDod, RecFinDod) "
          "values ('2024-04-01', 900 + "_s
          + QString::number(number) + u", 1, '040X3', 'Akontacije (raniji program)', 'Pomocna', '"_s + kind + u"', "_s
          + QString::number(number) + u")"_s);
        const QString journal = yearText(u"select max(Record) from finglava"_s);
        const QString advanceAccount = kind == u"devizne"_s ? u"122142"_s : u"122141"_s;
        for (const auto& [employee, amount] : advances)
            for (const auto& [account, debit, project] :
                 {std::tuple{u"422111"_s, true, QString()}, std::tuple{u"291221"_s, false, QString()},
                  std::tuple{advanceAccount, true, employee}, std::tuple{u"121"_s, false, QString()}})
                y(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, SifProj, VrstaKnjige, VrstaDod, "
                  "RecFinDod) values ("_s
                  + journal + u", '"_s + account + u"', "_s + QString::number(debit ? amount : 0) + u", "_s
                  + QString::number(debit ? 0 : amount) + u", '"_s + project + u"', 'Pomocna', '"_s + kind + u"', "_s
                  + QString::number(number) + u")"_s);
        y(u"update finglava set Dug=(select sum(Dug) from finstavke where RecGla="_s + journal
          + u"), Potrazuje=(select sum(Potrazivanje) from finstavke where RecGla="_s + journal + u") where Record="_s
          + journal);
    }

    /// Every card of the accounts the closing of calculation `number` of
    /// `kind` owes or settles (122141, 122142, 131211 and every liability of
    /// class 2) that is not at 0,00 in its postings and its advances'
    /// payment, as "account|card|balance"; empty when all are.
    QString openCards(const QString& kind, int number)
    {
        return yearText(
            u"select group_concat(concat_ws('|', SifraKonta, SifProj, cast(b as decimal(15, 2))) order by SifraKonta, "
            "SifProj separator ' / ') from (select SifraKonta, coalesce(SifProj, '') as SifProj, "
            "sum(Dug-Potrazivanje) as b from finstavke where (SifraKonta like '2%' or SifraKonta in ('122141', "
            "'122142', '131211')) and RecFinDod="_s
            + QString::number(number) + u" and VrstaDod in ('"_s + kind + u"', '"_s + kind + u"Obr', '"_s + kind
            + u"ZatvPovr') group by SifraKonta, coalesce(SifProj, '') having abs(sum(Dug-Potrazivanje)) >= 0.005) x"_s);
    }

    /// The grid's column of `field`; -1 when it shows none.
    static int columnOf(const TZaradeF& f, const QString& field)
    {
        auto* model = qobject_cast<ui::DatasetModel*>(f.DBGrid2->model());
        for (int c = 0; model && c < model->columnCount(); ++c)
            if (const db::Field* named = model->fieldOfColumn(c);
                named && named->name().compare(field, Qt::CaseInsensitive) == 0 && !f.DBGrid2->isColumnHidden(c))
                return c;
        return -1;
    }

    /// The row of the lines' grid whose employee is `employee`.
    static int rowOf(const TZaradeF& f, const QString& employee)
    {
        const int c = columnOf(f, u"SifraZaposlenog"_s);
        for (int r = 0; c >= 0 && r < f.DBGrid2->model()->rowCount(); ++r)
            if (f.DBGrid2->model()->index(r, c).data().toString() == employee)
                return r;
        return -1;
    }

    /// Types `text` into the cell of `employee`'s line and column `field`
    /// as the grid takes it; whether the grid offered the cell and took it.
    static bool typeCell(TZaradeF& f, const QString& employee, const QString& field, const QString& text)
    {
        const int row = rowOf(f, employee), column = columnOf(f, field);
        if (row < 0 || column < 0)
            return false;
        const QModelIndex cell = f.DBGrid2->model()->index(row, column);
        return f.DBGrid2->model()->flags(cell).testFlag(Qt::ItemIsEditable)
               && f.DBGrid2->model()->setData(cell, text, Qt::EditRole);
    }

    /// `columns` of the lines of `header`, one text per line by employee.
    QString lines(qint64 header, const QString& columns)
    {
        return yearText(u"select group_concat(concat_ws(' ', SifraZaposlenog, "_s + columns
                        + u") order by SifraZaposlenog separator ' / ') from naknadestavke where RecGla="_s
                        + QString::number(header));
    }
};

TEST_P(ProgramOlderClosing, EachKindsOlderItemOpensItsCalculationsWithTheCommandsItsKindHas)
{
    const struct {
        QString menu, item, caption;
        bool calculates;
    } views[] = {
        {u"Prevoz"_s, u"Zatvaranjeakontacijastaro4"_s, u"Zatvaranje akontacija (javni prevoz)"_s, true},
        {u"Put"_s, u"Zatvaranjeakontacijastaro1"_s, u"Zatvaranje akontacija (sluzbeni put)"_s, false},
        {u"Automobil"_s, u"Zatvaranjeakontacijastaro2"_s, u"Zatvaranje akontacija (priv. automobil u sl.svrhe)"_s,
         false},
        {u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s, u"Zatvaranje akontacija (devizne dnevnice)"_s, true},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.item.toStdString());
        ASSERT_NE(item(v.item), nullptr);
        EXPECT_EQ(item(v.item)->text(), u"Zatvaranje akontacija staro"_s);
        EXPECT_TRUE(item(v.item)->isVisible());
        TZaradeF* form = open(v.menu, v.item);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), v.caption);
        EXPECT_EQ(form->GoreS(), podaci->dataset(u"NaknadeGla"_s));
        EXPECT_EQ(form->DoleS(), podaci->dataset(u"NaknadeZatv"_s));
        EXPECT_EQ(form->BitBtn1->isHidden(), !v.calculates);
        EXPECT_EQ(form->BitBtn2->isHidden(), !v.calculates);
        EXPECT_EQ(form->BitBtn3->text(), u"Akontacija = Potrošeno"_s);
        EXPECT_FALSE(form->BitBtn3->isHidden());
        EXPECT_FALSE(form->Frame71BitBtn5->isHidden());
        EXPECT_FALSE(form->Frame71BitBtn6->isHidden());
        // Every kind posts its calculation and the payment of its closing's
        // requests, and takes both back; each posting has its page.
        for (QPushButton* b : {form->Frame71BitBtn7, form->Frame71BitBtn8, form->BitBtn7, form->BitBtn8})
            EXPECT_FALSE(b->isHidden()) << b->text().toStdString();
        EXPECT_EQ(form->BitBtn7->text(), u"Knjiženje povraćaja"_s);
        EXPECT_EQ(form->BitBtn8->text(), u"Otknjižavanje povraćaja"_s);
        EXPECT_TRUE(form->PageControl1->isTabVisible(2));
        EXPECT_TRUE(form->PageControl1->isTabVisible(3));
        // The payment's commands stand under the list of its postings.
        EXPECT_EQ(form->PageControl1->tabText(3), u"Knjiženje plaćanja"_s);
        for (QPushButton* b : {form->BitBtn7, form->BitBtn8})
            EXPECT_TRUE(form->PageControl1->widget(3)->isAncestorOf(b)) << b->text().toStdString();
    }
}

TEST_P(ProgramOlderClosing, PerDiemsAreCalculatedFromTheTypedAmountsAndKeptWhileTheCalculationStands)
{
    const qint64 header = earlierCalculation(u"devizne"_s, 7, {u"Z1"_s, u"Z2"_s});
    TZaradeF* form = open(u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
    podaci->RefreshKeepPosition(*form->DoleS());
    ui::ScriptedPrompter p;

    // Ana: two days at a state's rate of 40 (the line's rate is 1), 100 of
    // per diem and 30 of lodging without receipt. Bora: 40 of per diem
    // within half the rate, 15 of transport and 25 of lodging with receipt.
    // What each spent.
    const std::pair<const char*, const char*> ana[] = {{"DnevnicaUk", "100"}, {"dnevnicaDrzava", "40"},
                                                       {"Kolicina", "2"},     {"SmestajBezRacunaUk", "30"},
                                                       {"IznosUk", "130"}};
    const std::pair<const char*, const char*> bora[] = {{"DnevnicaUk", "40"}, {"dnevnicaDrzava", "40"},
                                                        {"Kolicina", "2"},    {"PrevozUk", "15"},
                                                        {"SmestajRacunUk", "25"}, {"IznosUk", "80"}};
    for (const auto& [field, value] : ana)
        EXPECT_TRUE(typeCell(*form, u"Z1"_s, QString::fromLatin1(field), QString::fromLatin1(value))) << field;
    for (const auto& [field, value] : bora)
        EXPECT_TRUE(typeCell(*form, u"Z2"_s, QString::fromLatin1(field), QString::fromLatin1(value))) << field;
    EXPECT_FALSE(typeCell(*form, u"Z1"_s, u"Neto"_s, u"999"_s)) << "a result is not typed";
    // A lodging below zero is refused by name.
    p.expectMessage();
    EXPECT_FALSE(typeCell(*form, u"Z1"_s, u"SmestajBezRacunaUk"_s, u"-30"_s));
    ASSERT_FALSE(p.prompts.empty());
    EXPECT_EQ(p.prompts.back().text,
              u"Zaposleni [Z1]: polje [Smestaj Bez Rac.] ne može biti manje od nule.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");

    // "Obračunaj": Ana's 60 above half the rate and 30 of lodging are
    // taxed, grossed up to 100 at 10 %; her tax of 10 split 6,67 and 3,33.
    // Bora has nothing taxed: his net is all he spent.
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(lines(header, u"Bruto, BrutoUk, OporPrihodNeto, NeoporPrihodNeto, PorezDohodak, pdDnevnica, pdSmestaj, "
                             "Neto, Neopor"_s),
              u"Z1 100.000 140.000 90.000 40.000 10.000 6.670 3.330 130.000 0 / "
              "Z2 0.000 80.000 0.000 80.000 0.000 0.000 0.000 80.000 0"_s);
    EXPECT_EQ(yearText(u"select concat_ws(' ', obr, BrutoUk, Bruto, OporeziviPrihod, PorezDohodak, Neto, Iznos, "
                       "OporPrihodNeto, NeoporPrihodNeto) from naknadegla where Record="_s
                       + QString::number(header)),
              u"1 220.000 100.000 100.000 10.000 210.000 210.000 90.000 120.000"_s);

    // Calculated: the grid offers no typed column, and a change saved
    // through the lines is refused by name; nothing is calculated twice.
    EXPECT_FALSE(typeCell(*form, u"Z1"_s, u"IznosUk"_s, u"999"_s));
    db::Dataset* linesOf = form->DoleS();
    ASSERT_TRUE(linesOf->locate(u"SifraZaposlenog"_s, u"Z1"_s));
    linesOf->edit();
    linesOf->field(u"DnevnicaUk"_s).setValue(500);
    p.expectMessage();
    EXPECT_THROW(linesOf->post(), db::Abort);
    linesOf->cancel();
    EXPECT_EQ(p.prompts.back().text,
              u"Ovaj obračun je generisan, polje [Dnevnica] zaposlenog [Z1] se ne menja.\r\nOperacija otkazana."_s);
    p.expectMessage();
    form->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text, u"Ovaj obračun je već generisan.\r\nOperacija otkazana."_s);
    EXPECT_EQ(lines(header, u"DnevnicaUk, Neto"_s), u"Z1 100.000 130.000 / Z2 40.000 80.000"_s);

    // Its requests: each employee's net to the bank, the tax of 10 to the
    // recipient. While they stand the calculation is not reset.
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(u"select group_concat(concat_ws('|', g.SifraKomitenta, s.Iznos) order by g.SifraKomitenta, "
                       "s.Iznos separator ' / ') from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record where "
                       "g.vrstaDod='devizneZatv' and g.RecFinDod=7"_s),
              u"PR01|10.000 / Z1|130.000 / Z2|80.000"_s);
    p.expectMessage();
    form->BitBtn2->click();
    EXPECT_EQ(p.prompts.back().text,
              u"Napravljeni su zahtevi vezani za razliku naknade, prvo obrisite zahteve.\r\nOperacija otkazana."_s);

    // Requests deleted, the calculation reset after question 1006: typed
    // again (no lodging without receipt: the per diem's 60 grossed up to
    // 67, its tax 7), calculated again.
    p.expectMessage(ui::Button::Yes);
    form->Frame71BitBtn6->click();
    p.expectMessage(ui::Button::Yes);
    form->BitBtn2->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(u"select concat_ws(' ', obr, PorezDohodak, Neto) from naknadegla where Record="_s
                       + QString::number(header)),
              u"0 0.000 0.000"_s);
    EXPECT_EQ(lines(header, u"PorezDohodak, pdDnevnica, Neto"_s), u"Z1 0.000 0.000 0.000 / Z2 0.000 0.000 0.000"_s);
    EXPECT_TRUE(typeCell(*form, u"Z1"_s, u"SmestajBezRacunaUk"_s, u"0"_s));
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(lines(header, u"PorezDohodak, pdDnevnica, pdSmestaj, Neto"_s),
              u"Z1 7.000 7.000 0.000 100.000 / Z2 0.000 0.000 0.000 80.000"_s);
}

TEST_P(ProgramOlderClosing, APerDiemCalculationMissingWhatItNeedsIsRefusedByNameAndWritesNothing)
{
    const struct {
        QString setting;
        QString refusal;
    } cases[] = {
        {u"update naknadestavke set DnevnicaUk=100, dnevnicaDrzava=40, Kurs=1, Kolicina=0"_s,
         u"Zaposleni [Z1]: polje [Broj dana] nije popunjeno, a dnevnica jeste.\r\nOperacija otkazana."_s},
        {u"update naknadestavke set DnevnicaUk=100, dnevnicaDrzava=0, Kurs=1, Kolicina=2"_s,
         u"Zaposleni [Z1]: polje [Dnevnica drzave] nije popunjeno, a dnevnica jeste.\r\nOperacija otkazana."_s},
        {u"update sifrarnici set StipendijePD=NULL where Konstante='naknade'"_s,
         u"Nije popunjeno polje [Stopa poreza na dohodak] u konstantama za mesec [4].\r\nOperacija otkazana."_s},
        {u"update sifrarnici set StipendijePD=100 where Konstante='naknade'"_s,
         u"Stopa poreza na dohodak u konstantama mora biti najmanje 0 i manja od 100.\r\nOperacija otkazana."_s},
    };
    int number = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        y(u"update sifrarnici set StipendijePD=10 where Konstante='naknade'"_s);
        const qint64 header = earlierCalculation(u"devizne"_s, ++number, {u"Z1"_s});
        y(u"update naknadestavke set DnevnicaUk=100, dnevnicaDrzava=40, Kurs=1, Kolicina=2 where RecGla="_s
          + QString::number(header));
        y(c.setting + (c.setting.contains(u"naknadestavke"_s) ? u" where RecGla="_s + QString::number(header)
                                                                 : QString()));
        TZaradeF* form = open(u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
        ui::ScriptedPrompter p;
        p.expectMessage();
        form->BitBtn1->click();
        EXPECT_EQ(p.problems(), "");
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_EQ(p.prompts.back().text, c.refusal);
        EXPECT_EQ(yearText(u"select concat_ws(' ', g.obr, sum(s.Neto), sum(s.BrutoUk)) from naknadegla g join "
                           "naknadestavke s on s.RecGla=g.Record where g.Record="_s
                           + QString::number(header)),
                  u"0 0.000 0.000"_s);
    }
}

TEST_P(ProgramOlderClosing, ATripTypedInItsDialogTakesItsAdvancesOverAsSpent)
{
    const qint64 header = earlierCalculation(u"put"_s, 3, {u"Z1"_s});
    const QString line = yearText(u"select Record from naknadestavke where RecGla="_s + QString::number(header));
    // Ana's per diems of 4 000,00 advanced and 1 500,00 of transport.
    y(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Akont, KolicinaAkont, Kurs1Akont, "
      "Kurs2Akont, Kurs1Zatv, Kurs2Zatv) values ("_s
      + line + u", '02NK', 0, 1, 4000, 2, 1, 1, 0, 0), ("_s + line + u", '04NK', 0, 1, 1500, 1, 1, 1, 0, 0)"_s);
    TZaradeF* form = open(u"Put"_s, u"Zatvaranjeakontacijastaro1"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
    podaci->RefreshKeepPosition(*form->DoleS());
    ui::ScriptedPrompter p;

    // The trip from 1 March 08:00 to 2 March 10:00 typed in its dialog: a
    // started second day counts, so the per diems are two of 2 000,00.
    p.expectModalRun();
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<shell::TOdDoF*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->ChildS()) {
            seen << u"no dialog"_s;
            return;
        }
        seen << dialog->windowTitle();
        db::Dataset& trip = *dialog->ChildS();
        trip.field(u"datumOdl"_s).setValue(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        trip.field(u"datumDol"_s).setValue(QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
        trip.field(u"MestoOdl"_s).setValue(u"Beograd"_s);
        trip.field(u"MestoDol"_s).setValue(u"Nis"_s);
        dialog->BitBtn1->click();
    });
    form->BitBtn3->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(seen, QStringList{u"Datum putovanja"_s});
    EXPECT_EQ(yearText(u"select group_concat(concat_ws(' ', SifraNaknade, KolicinaIznos, Iznos, Kurs1Zatv, "
                       "coalesce(MestoDol, '-')) order by SifraNaknade separator ' / ') from naknadetroskovi where "
                       "RecGla="_s
                       + line),
              u"02NK 2.000 2000.000 1.0000 Nis / 04NK 1.000 1500.000 1.0000 -"_s);
    EXPECT_EQ(yearText(u"select IznosUk from naknadestavke where Record="_s + line), u"5500"_s);

    // Once the line is calculated its advances stay as they are.
    y(u"update naknadestavke set obr=1 where Record="_s + line);
    p.expectMessage();
    form->BitBtn3->click();
    EXPECT_EQ(p.prompts.back().text, u"Obračun je već generisan.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.problems(), "");
}

// A trip's, a private car's and foreign per diems' calculation, as the
// earlier program left them with their advances paid: closed in the older
// view, its requests made, the calculation posted and the requests' payment
// posted ("Knjiženje povraćaja"): every liability and card at 0,00. Taken
// back in turn: the calculation's posting waits for its payment's.
TEST_P(ProgramOlderClosing, EachKindsClosingIsPostedAndPaidToTheLastLiability)
{
    struct Case {
        QString kind, menu, item;
        int number;
    };
    const Case cases[] = {
        {u"put"_s, u"Put"_s, u"Zatvaranjeakontacijastaro1"_s, 21},
        {u"automobil"_s, u"Automobil"_s, u"Zatvaranjeakontacijastaro2"_s, 22},
        {u"devizne"_s, u"Devizne"_s, u"Zatvaranjeakontacijastaro3"_s, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const qint64 header = earlierCalculation(c.kind, c.number, {u"Z1"_s, u"Z2"_s});
        const QString lineOf = u" where RecGla="_s + QString::number(header) + u" and SifraZaposlenog="_s;
        TZaradeF* form = open(c.menu, c.item);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
        podaci->RefreshKeepPosition(*form->DoleS());
        ui::ScriptedPrompter p;
        if (c.kind == u"devizne"_s) {
            // Ana spent 100 of per diem (two days at a state's rate of 40)
            // and 30 of lodging without receipt on an advance of 50; Bora 80
            // without one. Calculated here: Ana's tax is 10.
            y(u"update naknadestavke set DnevnicaAkont=50"_s + lineOf + u"'Z1'"_s);
            earlierAdvancePayment(c.kind, c.number, {{u"Z1"_s, 50}});
            podaci->RefreshKeepPosition(*form->DoleS());
            for (const auto& [employee, field, value] :
                 {std::tuple{"Z1", "DnevnicaUk", "100"}, {"Z1", "dnevnicaDrzava", "40"}, {"Z1", "Kolicina", "2"},
                  {"Z1", "SmestajBezRacunaUk", "30"}, {"Z1", "IznosUk", "130"}, {"Z2", "DnevnicaUk", "40"},
                  {"Z2", "dnevnicaDrzava", "40"}, {"Z2", "Kolicina", "2"}, {"Z2", "PrevozUk", "15"},
                  {"Z2", "SmestajRacunUk", "25"}, {"Z2", "IznosUk", "80"}})
                EXPECT_TRUE(typeCell(*form, QString::fromLatin1(employee), QString::fromLatin1(field),
                                     QString::fromLatin1(value)))
                    << field;
            form->BitBtn1->click();
        } else {
            // The earlier program's final calculation: Ana spent 5 500,00
            // (a car 3 000,00) on an advance of 4 000,00 (1 000,00), taxed
            // 100,00 (200,00); Bora 2 000,00 without an advance.
            const bool trip = c.kind == u"put"_s;
            const int spent = trip ? 5500 : 3000, advance = trip ? 4000 : 1000, tax = trip ? 100 : 200;
            y(u"update naknadestavke set obr=1, Neto=%1, NetoAkont=%2, PorezDohodak=%3"_s.arg(spent).arg(advance).arg(tax)
              + lineOf + u"'Z1'"_s);
            y(u"update naknadestavke set obr=1, Neto=2000, NetoAkont=0, PorezDohodak=0"_s + lineOf + u"'Z2'"_s);
            y(u"update naknadegla set obr=1 where Record="_s + QString::number(header));
            earlierAdvancePayment(c.kind, c.number, {{u"Z1"_s, advance}});
        }
        EXPECT_EQ(p.problems(), "");

        // Paid before anything is requested or posted: refused, nothing written.
        p.expectMessage();
        form->BitBtn7->click();
        EXPECT_EQ(p.prompts.back().text, u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s);
        form->Frame71BitBtn5->click(); // the requests
        EXPECT_EQ(p.problems(), "");
        p.expectMessage();
        form->BitBtn7->click();
        EXPECT_TRUE(p.prompts.back().text.startsWith(u"Obračun ove naknade nije proknjizen"_s))
            << p.prompts.back().text.toStdString();
        p.expectModal(QDialog::Accepted); // the calculation's journal
        form->Frame71BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
        p.expectModal(QDialog::Accepted); // the payment's journal
        form->BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(yearText(u"select concat_ws(' ', RecFin3, RecFinZatv, RecFin3Zatv) from naknadegla where Record="_s
                           + QString::number(header)),
                  u"1 1 1"_s);
        // Every request paid, every liability and card at 0,00; the pages
        // list both postings.
        const QString link = u" where vrstaDod='"_s + c.kind + u"Zatv' and RecFinDod="_s + QString::number(c.number);
        EXPECT_EQ(yearText(u"select concat((select count(*) from priloggla1"_s + link
                           + u" and Placen=1), '/', (select count(*) from priloggla1"_s + link + u"))"_s),
                  u"3/3"_s);
        EXPECT_EQ(openCards(c.kind, c.number), QString());
        EXPECT_GT(form->DBGrid3->model()->rowCount(), 0);
        EXPECT_GT(form->Frame121DBGrid3->model()->rowCount(), 0);

        // The calculation's posting waits for its payment's; both taken
        // back after question 1006, the requests unpaid again.
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        form->Frame71BitBtn8->click();
        EXPECT_TRUE(p.prompts.back().text.startsWith(u"Plaćanje zahteva zatvaranja ove naknade je proknjiženo"_s))
            << p.prompts.back().text.toStdString();
        p.expectMessage(ui::Button::Yes);
        form->BitBtn8->click();
        p.expectMessage(ui::Button::Yes);
        form->Frame71BitBtn8->click();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(yearText(u"select concat_ws(' ', RecFin3, RecFin3Zatv) from naknadegla where Record="_s
                           + QString::number(header)),
                  u"0 0"_s);
        EXPECT_EQ(yearText(u"select count(*) from priloggla1"_s + link + u" and Placen=1"_s), u"0"_s);
        EXPECT_EQ(yearText(u"select count(*) from finstavke where VrstaDod in ('"_s + c.kind + u"Obr', '"_s + c.kind
                           + u"ZatvPovr')"_s),
                  u"0"_s);
    }
}

// A trip's and a private car's calculation posted into a journal of the
// day: the chooser lists the journal of the code the posting writes, and
// the second calculation's lines go into the journal chosen.
TEST_P(ProgramOlderClosing, ASecondCalculationIsPostedIntoTheJournalChosenFromTheDaysList)
{
    for (const auto& [kind, menu, item, first] :
         {std::tuple{u"put"_s, u"Put"_s, u"Zatvaranjeakontacijastaro1"_s, 31},
          std::tuple{u"automobil"_s, u"Automobil"_s, u"Zatvaranjeakontacijastaro2"_s, 33}}) {
        SCOPED_TRACE(kind.toStdString());
        TZaradeF* form = open(menu, item);
        ASSERT_NE(form, nullptr);
        ui::ScriptedPrompter p;
        QStringList offered;
        for (const int number : {first, first + 1}) {
            // The earlier program's final calculation: Ana spent 2 000,00
            // without an advance.
            const qint64 header = earlierCalculation(kind, number, {u"Z1"_s});
            y(u"update naknadestavke set obr=1, Neto=2000, NetoAkont=0, PorezDohodak=0 where RecGla="_s
              + QString::number(header));
            y(u"update naknadegla set obr=1 where Record="_s + QString::number(header));
            form->GoreS()->refresh();
            ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
            form->Frame71BitBtn5->click(); // the requests
            p.expectModalRun();
            apptest::whenModal<requests::TKonPlF>([&offered, number, first](requests::TKonPlF& d) {
                for (int at = 0; at < d.ComboBox2->count(); ++at)
                    offered << d.ComboBox2->itemText(at);
                // The first calculation makes a new journal, the second
                // goes into it.
                if (number != first && d.ComboBox2->count() > 0) {
                    d.RadioButton2->setChecked(true);
                    d.ComboBox2->setCurrentIndex(0);
                }
                d.BitBtn1->click();
            });
            form->Frame71BitBtn7->click();
            EXPECT_EQ(p.problems(), "");
        }
        EXPECT_EQ(offered.size(), 1) << offered.join(u" / "_s).toStdString();
        EXPECT_EQ(yearText(u"select concat_ws(' ', count(distinct s.RecGla), min(g.SifraDokumenta), count(distinct "
                           "s.RecFinDod)) from finstavke s join finglava g on g.Record=s.RecGla where s.VrstaDod='"_s
                           + kind + u"Obr' and s.RecFinDod in ("_s + QString::number(first) + u", "_s
                           + QString::number(first + 1) + u")"_s),
                  (kind == u"put"_s ? u"1 037X3 2"_s : u"1 038X3 2"_s));
        form->close();
    }
}

/// The public transport's calculation as its own view makes it: the header
/// and each employee's line saved through their datasets.
class ProgramCommutingClosing : public ProgramOlderClosing {
protected:
    void SetUp() override
    {
        ProgramOlderClosing::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7) values ("_s
                   + QString::number(boss) + u", 'Stavke JP', 'Z1', 'RSD', '121', '00', '01', '00', 'P1'), ("_s
                   + QString::number(boss) + u", 'Zaglavlje JP', '00001', '', 'Pera', 'Mika', NULL, NULL, NULL)"_s);
        admin.commit();
        session.CompensationKind = u"prevoz"_s;
    }

    /// April's calculation: Ana's 2 800,00, of which 800,00 above the free
    /// 2 000,00 is grossed up at 10 % to 888,89 with 88,89 of tax, and
    /// Bora's 1 500,00 untaxed.
    qint64 commuting()
    {
        db::Dataset& header = *podaci->dataset(u"NaknadeGla"_s);
        db::Dataset& lines = *podaci->dataset(u"NaknadeStavke"_s);
        header.setFilter(u"Vrsta='prevoz'"_s);
        podaci->RefreshIfChanged(header, u"Vrsta='prevoz'"_s);
        header.append();
        header.field(u"DatumIsplate"_s).setValue(QDateTime(QDate(2024, 4, 5), QTime(0, 0)));
        header.field(u"mesec"_s).setValue(4);
        header.post();
        const qint64 key = header.field(u"Record"_s).asInteger();
        lines.open();
        for (const auto& [employee, amount] : {std::pair{u"Z1"_s, 2800}, std::pair{u"Z2"_s, 1500}}) {
            lines.append();
            lines.field(u"SifraZaposlenog"_s).setValue(employee);
            lines.field(u"Brojugovora"_s).setValue(u"1"_s);
            lines.field(u"Iznos"_s).setValue(amount);
            lines.post();
        }
        return key;
    }
};

TEST_P(ProgramCommutingClosing, ACommutingCalculationIsClosedRequestedOnceAndPaidToTheLastLiability)
{
    const qint64 header = commuting();
    const QString requested = u"select concat_ws(' ', (select count(*) from priloggla1 where vrstaDod='prevoz'), "
                              "(select count(*) from priloggla1 where vrstaDod='prevozZatv'))"_s;
    TZaradeF* form = open(u"Prevoz"_s, u"Zatvaranjeakontacijastaro4"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
    podaci->RefreshKeepPosition(*form->DoleS());
    ui::ScriptedPrompter p;

    // Saved with its lines, the calculation is calculated: what was spent
    // is not typed and the advances are not taken over.
    EXPECT_EQ(yearText(u"select obr from naknadegla where Record="_s + QString::number(header)), u"1"_s);
    EXPECT_FALSE(typeCell(*form, u"Z1"_s, u"IznosUk"_s, u"2800"_s));
    p.expectMessage();
    form->BitBtn3->click();
    EXPECT_EQ(p.prompts.back().text, u"Ovaj obračun je generisan.\r\nOperacija otkazana."_s);

    // Reset after question 1006, the advances taken over as spent, and
    // calculated again: the same net and tax as its lines' saves gave.
    const QString results = lines(header, u"Bruto, PorezDohodak, Neto"_s);
    p.expectMessage(ui::Button::Yes);
    form->BitBtn2->click();
    EXPECT_EQ(lines(header, u"Neto"_s), u"Z1 0.000 / Z2 0.000"_s);
    form->BitBtn3->click();
    EXPECT_EQ(lines(header, u"IznosUk"_s), u"Z1 2800.000 / Z2 1500.000"_s);
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(lines(header, u"Bruto, PorezDohodak, Neto"_s), results);
    EXPECT_EQ(results, u"Z1 888.890 88.890 2800.000 / Z2 0.000 0.000 1500.000"_s);
    EXPECT_EQ(yearText(u"select concat_ws(' ', obr, Iznos, Neto, PorezDohodak) from naknadegla where Record="_s
                       + QString::number(header)),
              u"1 4300.000 4300.000 88.890"_s);

    // The closing's requests pay the calculation; its own generation then
    // refuses, and the other way round: one payment, one request.
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(requested), u"0 3"_s);
    p.expectMessage();
    EXPECT_FALSE(compensations::GenerateCommutingRequests(*podaci, header));
    EXPECT_EQ(p.prompts.back().text,
              u"Na osnovu ove naknade već su napravljeni zahtevi zatvaranja akontacija.\r\nOperacija otkazana!"_s);
    p.expectMessage(ui::Button::Yes);
    form->Frame71BitBtn6->click();
    ASSERT_TRUE(compensations::GenerateCommutingRequests(*podaci, header));
    EXPECT_EQ(yearText(requested), u"3 0"_s);
    p.expectMessage();
    form->Frame71BitBtn5->click();
    EXPECT_EQ(p.prompts.back().text, u"Na osnovu ovog obračuna su već napravljeni zahtevi, a zatvaranje bi ga platilo "
                                     "još jednom.\r\nOperacija otkazana!"_s);
    EXPECT_EQ(yearText(requested), u"3 0"_s);
    EXPECT_EQ(p.problems(), "");

    // The calculation posted from the closing view (its view's own
    // posting, once), the payment posted: every liability back to 0,00.
    p.expectModal(QDialog::Accepted); // the journal
    form->Frame71BitBtn7->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(u"select RecFin3 from naknadegla where Record="_s + QString::number(header)), u"1"_s);
    p.expectMessage();
    form->Frame71BitBtn7->click();
    EXPECT_EQ(p.problems(), "");
    p.expectModal(QDialog::Accepted); // the payment's journal
    ASSERT_TRUE(compensations::PostCommutingPayment(*podaci, header, GetParam(),
                                                    compensations::DialogJournalChooser(*podaci, form)));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(u"select group_concat(concat_ws('|', SifraKonta, coalesce(SifProj, ''), d, p) order by "
                       "SifraKonta, coalesce(SifProj, '') separator ' / ') from (select SifraKonta, SifProj, sum(Dug) "
                       "d, sum(Potrazivanje) p from finstavke where SifraKonta like '23%' group by SifraKonta, "
                       "SifProj) x"_s),
              u"232111|Z1|2800.000|2800.000 / 232111|Z2|1500.000|1500.000 / 232211||88.890|88.890"_s);
}

// The commuting calculation closed in the older view: its closing's
// requests paid from there, on what its calculation posting owes.
TEST_P(ProgramCommutingClosing, TheClosingsRequestsArePaidFromTheViewToTheLastLiability)
{
    const qint64 header = commuting();
    TZaradeF* form = open(u"Prevoz"_s, u"Zatvaranjeakontacijastaro4"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GoreS()->locate(u"Record"_s, header));
    ui::ScriptedPrompter p;
    form->Frame71BitBtn5->click();
    p.expectModal(QDialog::Accepted); // the calculation's journal
    form->Frame71BitBtn7->click();
    p.expectModal(QDialog::Accepted); // the payment's journal
    form->BitBtn7->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(yearText(u"select concat_ws(' ', count(*), sum(Placen)) from priloggla1 where vrstaDod='prevozZatv'"_s),
              u"3 3"_s);
    EXPECT_EQ(yearText(u"select group_concat(distinct concat(g.SifraDokumenta, ' ', g.VrstaDod)) from finglava g "
                       "join finstavke s on s.RecGla=g.Record where s.VrstaDod='prevozZatvPovr'"_s),
              u"039X3 prevozZatvPovr"_s);
    const QString number = yearText(u"select BrojObracuna from naknadegla where Record="_s + QString::number(header));
    EXPECT_EQ(openCards(u"prevoz"_s, number.toInt()), QString());
    // Posted once: a second payment is refused.
    p.expectMessage();
    form->BitBtn7->click();
    EXPECT_EQ(p.prompts.back().text, u"Povraćaj izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s);
    EXPECT_EQ(p.problems(), "");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramOlderClosing,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCommutingClosing,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

}  // namespace BRENVIK_UNITY_ID
}  // namespace
