// The payroll posting forms through the real program, in both editions: the
// four items of the subsidiary ledger's "Zarade" submenu open the form of
// their kind with its totals labelled for the kind, a new calculation comes
// from the template and the typed amounts reach its totals; a posted
// calculation prints its journal on a double click; the standard edition
// posts from the user's defaults.

#include "../apps/program_fixture.h"

#include "payroll/ZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/entry/CodeListBox.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/posting/ZahtKnjF.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

class PayrollWindows : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.zaradegla (Record, Broj, vrsta) values (50, 0, 'zarade')"_s);
        admin.exec(u"insert into Kor1God2024.zaradestavke (EK, Opis, Iznos, RecGla, vrsta) values "
                   "('411111', 'Plate', 0, 50, 'BRUTOZARADA'), ('231111', 'Neto', 0, 50, 'NETOZARADA')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
    }

    payroll::TZaradeF* open(const QString& itemName)
    {
        QAction* a = item(itemName);
        EXPECT_NE(a, nullptr) << itemName.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<payroll::TZaradeF*>(sub->widget()) : nullptr;
    }

    QString scalar(const QString& sql) { return admin.scalar(sql).toString(); }

    /// "Novi" with the date accepted, then `amount` typed on both template lines.
    static void newSalaries(payroll::TZaradeF& form, ui::ScriptedPrompter& p, double amount)
    {
        p.expectModal(QDialog::Accepted);
        form.buttonNovi->click();
        for (const char* account : {"411111", "231111"}) {
            if (!form.DoleS()->locate(u"EK"_s, QString::fromLatin1(account)))
                continue;
            form.DoleS()->edit();
            form.DoleS()->field(u"Iznos"_s).setValue(amount);
            form.DoleS()->post();
        }
    }

    /// "bound" or "hidden" per total edit, in order.
    static QStringList bindings(const payroll::TZaradeF& f)
    {
        QStringList out;
        for (int i = 0; i < f.edits.size(); ++i) {
            const bool bound = f.edits[i]->dataSource() != nullptr && !f.edits[i]->isHidden();
            out << (bound ? f.labels[i]->text() + u' ' + f.edits[i]->dataField() : u"-"_s);
        }
        return out;
    }
};

TEST_P(PayrollWindows, EachItemOpensItsKindWithItsTotalsAndOnePage)
{
    struct Case {
        const char* item;
        const char* caption;
        QStringList totals;
    };
    const QStringList common{u"Doprinosi na teret zaposlenih: DoprinosiZaposleni"_s,
                             u"Doprinosi na teret poslodavca: DoprinosiPoslodavac"_s};
    // A compensation shows nine totals: its own first label, tax and class-2 labels.
    auto compensation = [&common](const QString& first, const QString& tax, const QString& classTwo) {
        return QStringList{first + u" UkupnaBrutoZarada"_s, u"-"_s, u"Neto naknada: NetoZarada"_s, u"-"_s} + common
            + QStringList{tax + u" Porez"_s, u"Uk bruto por (kl 4): UkupnaBrutoZarada"_s,
                          classTwo + u" UkupnaBrutoZarada2"_s, u"-"_s, u"Redni broj: Broj"_s, u"Datum: Datum"_s};
    };
    const Case cases[] = {
        {"Kontiranjezarada1", "Kontiranje zarada",
         QStringList{u"Bruto zarada: BrutoZarada"_s, u"Dopinosi: DoprinosiBruto"_s, u"Neto zarada: NetoZarada"_s,
                     u"Obaveze i sindikat: ObavezeISindikat"_s}
             + common
             + QStringList{u"Porez na zarade: Porez"_s, u"Uk bruto zar (kl 4): UkupnaBrutoZarada"_s,
                           u"Ukupna bruto zarada (klasa 2): UkupnaBrutoZarada2"_s,
                           u"Ukupna NETO zarada: UkupnaNetoZarada"_s, u"Redni broj: Broj"_s, u"Datum: Datum"_s}},
        {"Kontiranjenaknadezaporodiljskoodsustvo1", "Kontiranje naknade za porodiljsko odsustvo",
         compensation(u"Porodiljsko odsustvo:"_s, u"Porez na soc. pomoć:"_s, u"Ukupna bruto naknada (klasa 2):"_s)},
        {"Kontiranjenaknadezabolovanjepreko30dana1", "Kontiranje naknade za bolovanje preko 30 dana",
         compensation(u"Bolovanje preko 30 dana:"_s, u"Porez na soc. pomo:"_s,
                      u"Ukupna bruto naknada: (klasa 2):"_s)},
        {"Kontiranjenaknadetroskovazaodvojenizivotodporodice1",
         "Kontiranje naknade troskova za odvojeni zivot od porodice",
         compensation(u"Odvojeni zivot od porodice:"_s, u"Porez na soc. pomo:"_s,
                      u"Ukupna bruto naknada: (klasa 2):"_s)},
    };
    for (const Case& c : cases) {
        ui::ScriptedPrompter p;
        for (int round = 0; round < 2; ++round) {
            payroll::TZaradeF* form = open(QString::fromLatin1(c.item));
            ASSERT_NE(form, nullptr) << c.item;
            EXPECT_EQ(form->windowTitle(), QString::fromLatin1(c.caption));
            EXPECT_EQ(bindings(*form), c.totals) << c.item;
            // Only the lines page is left, also when the window is opened again.
            ASSERT_EQ(form->PageControl1->count(), 1) << c.item;
            EXPECT_EQ(form->PageControl1->tabText(0), u"Popunite iznose po kontima"_s);
            EXPECT_TRUE(form->PageControl1->widget(0)->isAncestorOf(form->DBGrid2));
        }
        EXPECT_EQ(window->childCaptions().count(QString::fromLatin1(c.caption)), 1);
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_P(PayrollWindows, ANewCalculationTakesTheTemplateAndTheTypedAmountsReachItsTotals)
{
    payroll::TZaradeF* form = open(u"Kontiranjezarada1"_s);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;
    // "Novi": the calculation date accepted.
    p.expectModal(QDialog::Accepted);
    form->buttonNovi->click();
    ASSERT_EQ(form->GoreS()->recordCount(), 1) << p.problems();
    EXPECT_EQ(form->GoreS()->field(u"Broj"_s).asInteger(), 1);
    ASSERT_EQ(form->DoleS()->recordCount(), 2);

    // Amounts typed in the line grid.
    QAbstractItemModel* model = form->DBGrid2->model();
    int amount = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == u"Iznos"_s)
            amount = c;
    ASSERT_GE(amount, 0);
    ASSERT_TRUE(model->flags(model->index(0, amount)) & Qt::ItemIsEditable);
    for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), c == amount)
            << "only the amount is typed: " << model->headerData(c, Qt::Horizontal).toString().toStdString();
    ASSERT_TRUE(model->setData(model->index(0, amount), u"1250.50"_s, Qt::EditRole));
    EXPECT_EQ(form->GoreS()->field(u"UkupnaBrutoZarada"_s).asMoney().text(), u"1.250,50"_s);
    EXPECT_EQ(form->GoreS()->field(u"Knj"_s).asString(), u"Ne"_s);

    // Not posted: the undo says so; "Knjiženje" cancelled in its first dialog writes nothing.
    p.expectMessage();
    form->BitBtn2->click();
    EXPECT_EQ(p.prompts.back().text, u"Obračun nije proknjižen.\r\nOperacija otkazana."_s);
    // (The standard edition asks for its posting defaults first: StandardPayrollPosting.)
    if (GetParam() == core::Edition::Standard)
        p.expectMessage();
    else
        p.expectModal(QDialog::Rejected);
    form->BitBtn1->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);

    // "Obriši" after question 1006 removes the calculation with its lines.
    p.expectMessage(ui::Button::Yes);
    form->buttonObrisi->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradegla where Broj<>0"_s), 0);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaradestavke"_s), 2) << "the template stays";
    EXPECT_EQ(p.problems(), "");
}

TEST_P(PayrollWindows, KnjizenjePostsTheCalculationIntoANewJournalAndOdknjizavanjeTakesItBack)
{
    // The standard edition posts from the user's defaults instead of the
    // classification dialog: StandardPayrollPosting.
    if (GetParam() == core::Edition::Standard)
        GTEST_SKIP() << "the standard edition's posting: StandardPayrollPosting";
    // A quota large enough for the class-4 line.
    admin.exec(u"insert into Kor1God2024.kvote (Konto, m1TK, m2TK, m3TK, m4TK, m5TK, m6TK, m7TK, m8TK, m9TK, m10TK, "
               "m11TK, m12TK, FK, strProgram, strPA, strSP) values ('411', 1000000, 1000000, 1000000, 1000000, "
               "1000000, 1000000, 1000000, 1000000, 1000000, 1000000, 1000000, 1000000, '912', '2001', '0001', '')"_s);
    admin.commit();
    payroll::TZaradeF* form = open(u"Kontiranjezarada1"_s);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;
    newSalaries(*form, p, 1250.5);
    ASSERT_EQ(form->DoleS()->recordCount(), 2) << p.problems();

    // The budget classification, then the journal: a new one of 016X3 on 10 March.
    p.expectModalRun();
    p.expectModalRun();
    QTimer::singleShot(0, [] {
        auto* params = qobject_cast<requests::TfHelper_KontiranjeZar*>(QApplication::activeModalWidget());
        ASSERT_NE(params, nullptr);
        params->IK->setCode(u"00001"_s);
        params->IzF->setCode(u"01"_s);
        params->PIF->setCode(u"00"_s);
        params->PEK->setText(u"00"_s);
        params->Program->setCode(u"2001"_s);
        params->FK->setCode(u"912"_s);
        params->PA->setCode(u"0001"_s);
        params->accept();
        QTimer::singleShot(0, [] {
            auto* journal = qobject_cast<requests::TZahtKnjF*>(QApplication::activeModalWidget());
            ASSERT_NE(journal, nullptr);
            EXPECT_EQ(journal->windowTitle(), u"Knjiženje naloga iz obračuna zarada"_s);
            EXPECT_TRUE(journal->GroupBox1->isHidden());
            journal->DateTimePicker2->setDate(QDate(2024, 3, 10));
            journal->ComboBox4->setCurrentIndex(journal->ComboBox4->findText(u"016X3"_s, Qt::MatchStartsWith));
            journal->RadioButton3->setChecked(true);
            journal->accept();
        });
    });
    form->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(scalar(u"select concat(BrojKnjizenja, '/', SifraDokumenta, '/', dug, '/', potrazuje) from "
                     "Kor1God2024.finglava"_s),
              u"1/016X3/2501.000/2501.000"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where SifraIndir='00001' and IzF='01' and "
                    "FK='912' and strProgram_Sifra='2001' and PASifra='0001'"_s),
              4);
    EXPECT_EQ(form->GoreS()->field(u"Knj"_s).asString(), u"Da"_s);
    EXPECT_EQ(form->GoreS()->field(u"FinBroj"_s).asString(), u"1"_s);

    // A double click on the posted calculation opens the print of its journal.
    Q_EMIT form->DBGrid1->doubleClicked(form->DBGrid1->model()->index(0, 0));
    QMdiSubWindow* print = window->mdiArea()->activeSubWindow();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->widget()->windowTitle(), u"Nalog za knjizenje pomocne knjige"_s);
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));

    // Back out after question 1006: the journal goes with its lines.
    p.expectMessage(ui::Button::Yes);
    form->BitBtn2->click();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    EXPECT_EQ(form->GoreS()->field(u"Knj"_s).asString(), u"Ne"_s);
    EXPECT_EQ(p.problems(), "");
}


// The standard edition's posting: the classification comes from the user's
// defaults (refused without them, even before the list is looked at), the
// source of financing from a prompt and the project from the posting dialog.
class StandardPayrollPosting : public PayrollWindows {
protected:
    void SetUp() override
    {
        PayrollWindows::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Room in the appropriation of source 07 and in the quotas (source 01).
        admin.exec(u"insert into Kor1God2024.aproprijacije (Konto, I7TA, FK, strProgram, strPA, strSP) values "
                   "('411', 1000000, '912', '', '', '')"_s);
        admin.exec(u"insert into Kor1God2024.kvote (Konto, m1TK, m2TK, m3TK, m4TK, m5TK, m6TK, m7TK, m8TK, m9TK, "
                   "m10TK, m11TK, m12TK, FK, strProgram, strPA, strSP) values ('411', 1000000, 1000000, 1000000, "
                   "1000000, 1000000, 1000000, 1000000, 1000000, 1000000, 1000000, 1000000, 1000000, '912', '', '', "
                   "'')"_s);
        admin.commit();
    }

    void defaults()
    {
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6) values ("_s
                   + QString::number(boss) + u", 'Kontiranje zarada KZ', '00001', '912', '00', '1', '00', '7777')"_s);
        admin.commit();
    }

    /// "Knjiženje" into a new journal of 016X3 with `project` typed in the
    /// dialog and `source` at the prompt (`told`: the source is refused).
    void post(payroll::TZaradeF& form, ui::ScriptedPrompter& p, const QString& project, const QString& source,
              bool told = false)
    {
        p.expectModalRun();
        p.expectInput(source);
        if (told)
            p.expectMessage();
        QTimer::singleShot(0, [project] {
            auto* journal = qobject_cast<requests::TZahtKnjF*>(QApplication::activeModalWidget());
            ASSERT_NE(journal, nullptr);
            EXPECT_FALSE(journal->Edit1->isHidden()) << "the project is typed here";
            journal->Edit1->setText(project);
            journal->DateTimePicker2->setDate(QDate(2024, 3, 10));
            journal->ComboBox4->setCurrentIndex(journal->ComboBox4->findText(u"016X3"_s, Qt::MatchStartsWith));
            journal->RadioButton3->setChecked(true);
            journal->accept();
        });
        form.BitBtn1->click();
    }

    QString linesOf(const QString& column)
    {
        return admin.scalar(u"select group_concat(distinct "_s + column + u") from Kor1God2024.finstavke"_s)
            .toString();
    }
};

TEST_P(StandardPayrollPosting, WithoutTheDefaultsNothingIsAskedEvenOnAnEmptyList)
{
    payroll::TZaradeF* form = open(u"Kontiranjezarada1"_s);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->GoreS()->recordCount(), 0);
    ui::ScriptedPrompter p;
    p.expectMessage();
    form->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text,
              u"Prvo morate popuniti predodredjene vrednosti za kontiranje zarada. One se nalaze u meniju [Servis "
              "programa -> Predodredjene vrednosti -> Zarade -> Kontiranje zarada]"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(StandardPayrollPosting, TheSourceComesFromThePromptAndTheProjectFromTheDialog)
{
    defaults();
    payroll::TZaradeF* form = open(u"Kontiranjezarada1"_s);
    ASSERT_NE(form, nullptr);
    ui::ScriptedPrompter p;
    newSalaries(*form, p, 1200);
    ASSERT_EQ(form->GoreS()->recordCount(), 1) << p.problems();

    // "7": source 07 on every line, through the appropriation of source 7.
    post(*form, p, u"0123"_s, u"7"_s);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts.back().caption, u"Unos"_s);
    EXPECT_EQ(p.prompts.back().text, u"Unesite izvor finansiranja:"_s);
    EXPECT_EQ(linesOf(u"IzF"_s), u"07"_s);
    EXPECT_EQ(linesOf(u"SP"_s), u"0123"_s);
    EXPECT_EQ(linesOf(u"SifraIndir"_s), u"00001"_s);
    EXPECT_EQ(linesOf(u"FK"_s), u"912"_s);
    EXPECT_EQ(admin.scalar(u"select strSifraPlacanja from Kor1God2024.zaradegla where Broj=1"_s).toString(),
              u"0123"_s);
    EXPECT_EQ(linesOf(u"SifraKonta"_s).split(u',').size(), 3);

    // Back out; "16" is no source: the default 1 is told and used, the project is the default's.
    p.expectMessage(ui::Button::Yes);
    form->BitBtn2->click();
    post(*form, p, QString(), u"16"_s, true);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(p.prompts.back().text, u"Format izvora finansiranja nije ispravan.\r\nDodeljena vrednost: 1"_s);
    EXPECT_EQ(linesOf(u"IzF"_s), u"01"_s);
    EXPECT_EQ(linesOf(u"SP"_s), u"7777"_s);
    EXPECT_EQ(admin.scalar(u"select strSifraPlacanja from Kor1God2024.zaradegla where Broj=1"_s).toString(), QString());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PayrollWindows,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);
INSTANTIATE_TEST_SUITE_P(StandardEdition, StandardPayrollPosting, ::testing::Values(core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
