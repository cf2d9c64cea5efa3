// The window "Obracun deviznih zarada" opened by the ZarDev menu's item
// after the real login, in both editions: its entry page (the header's
// checks, a line calculated with its outputs); its request and posting
// buttons with the commands the program installs at start-up: generating the
// requests of the net pay and of a cost kind, posting the calculation and its
// payment, each once, each refused by its guard afterwards; and undoing them
// after their questions.

#include "program_fixture.h"

#include "codelists/KonstanteF.h"

#include "codelists/Univer1F.h"

#include "code_list_pick.h"

#include "contracts/ContractPageCommands.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "payroll/ForeignPayLine.h"
#include "payroll/ForeignPayWindow.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/entry/EntryLookupBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;
using programtest::ProgramWorld;

class ProgramForeignPayPages : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The general constants: the commission and the bank NBS1 that gets
        // the net pay, with its account in the list of banks.
        inYear(u"insert into devplate_konst (strVrsta, dblProvizija, strKonto1, strNBS_Sifra) values ('DevZarKonst',"
               " 0.4, '131211', 'NBS1')"_s);
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun) values ('Banke', 'NBS1', 'Narodna banka',"
               " '908-1-11')"_s);
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, intMesec, blnZahtevi,"
               " blnKnjObr, blnKnjPlac) values (5, 2, '2024-06-30', '2024-07-15', 5, 0, 0, 0)"_s);
        inYear(u"insert into devzar_stavke (RecGla, strZap_Sifra, dblKoefDev, dblKoefDev2, dblKoefDin, dblKurs,"
               " strProgram_Sifra, strFK, strSP) values (5, 'Z1', 8, 100, 10, 117.25, '0602', '130', '0001')"_s);
        inYear(u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strEK4, strEK2,"
               " strIzF, strKonto7, strPrimaoc_Sifra, strRacun) values (5, '001TDZ', 0, 1000, '411115', '237111', '01',"
               " '791111', 'NBS1', '908-1-11'), (5, '001TDZ', 1, 120, '411111', '231211', '01', '791111', 'JR1',"
               " '840-711'), (5, '250', 0, 300, '422111', '232111', '01', '791111', 'NBS1', '908-1-11')"_s);
        inYear(u"insert into devzar_izv_nalozi (RecGla, strVrsteTr_Sifra, strEK, strEK4, strEK7, strIzF, strAnalitika,"
               " curDug, curPotr) values (5, '001TDZ', '237111', '411115', '791111', '01', 'Z1', 0, 1000),"
               " (5, '001TDZ', '411115', '411115', '791111', '01', '', 1000, 0)"_s);
        // The budget lines of the net pay and of the cost kind have their
        // quotas: the requests' commitments pass the budget check.
        for (const char* konto : {"411", "422"}) {
            QString months, quotas;
            for (int m = 1; m <= 12; ++m) {
                months += u", m%1, m%1TK"_s.arg(m);
                quotas += u", 1e6, 1e6"_s;
            }
            inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP"_s + months + u") values ('"_s
                   + QString::fromLatin1(konto) + u"', '', '', '', ''"_s + quotas + u')');
        }
        // The program budget's line of the lines entered on the page.
        {
            QString months, quotas;
            for (int m = 1; m <= 12; ++m) {
                months += u", m%1, m%1TK"_s.arg(m);
                quotas += u", 1e6, 1e6"_s;
            }
            inYear(u"insert into kvote (Konto, FK, strProgram, strPA, strSP"_s + months
                   + u") values ('411', '130', '0602', '', '0001'"_s + quotas + u')');
        }
        // The code lists the page's codes come from.
        inYear(u"insert into mydirkorisnici (Sifra, Naziv, Sifrarnik) values ('12345', 'Ministarstvo X',"
               " 'Direktni korisnici')"_s);
        inYear(u"insert into myindirkorisnici (Sifra, Naziv, RecGla, SifraDK) select '00001', 'Ambasada u Becu',"
               " Record, Sifra from mydirkorisnici where Sifra = '12345'"_s);
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Izvori finansiranja', '01', 'Budzet'),"
               " ('Ovlascena lica', 'O1', 'Pera Peric'), ('Ovlascena lica', 'O2', 'Mika Mikic'),"
               " ('Funkcionalne klasifikacije', '130', 'Opste usluge'), ('Sifre projekta', '0001', 'Projekat A'),"
               " ('Sifre placanja', '240', 'Zarade'), ('Svrhe placanja', '1', 'Isplata zarade'),"
               " ('Sifre programa', '0602', 'Opsta uprava'), ('PA', '0003', 'Administracija')"_s);
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, RecGla) select 'Podsifre IF', '00', 'Opsti',"
               " Record from sifrarnicistalni where Sifrarnik = 'Izvori finansiranja'"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        form = choose<TUnosAutoriF>(u"ZarDev"_s, u"Generisanjeobracunadeviznihzarada1"_s);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->goreS() && form->goreS()->locate(u"Record"_s, 5));
    }

    /// The buttons of the requests page and of the calculation's postings.
    contracts::TFrame7& requests() const { return *form->Frame71; }
    contracts::TCalculationPostingPage& postings() const { return *form->CalculationPostings; }

    /// Presses the picker of `field` and transfers the row of `code` from
    /// the list it opens; the messages shown instead.
    QStringList pick(const QString& field, const QString& code, bool twoLevel = false, bool opens = true)
    {
        auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
        return programtest::PickFromList(page->picker(field), code, twoLevel, opens);
    }

    /// The constants a new year starts with: 3203,38 a point, 6554
    /// non-taxable, 0,4 % a year of service, the seven rates (tax 12 %, the
    /// contributions 11, 6,15 and 0,75 % each side), marked `proposed` as
    /// the year's seed marks them or as saved by a user.
    void insertRates(bool proposed = false)
    {
        inYear(u"update devplate_konst set dblBrutoCenaRada = 3203.38, dblNeoporeziviIznos = 6554, dblMRProcenat = 0.4,"
               " blnPredlog = %1 where strVrsta = 'DevZarKonst'"_s.arg(proposed ? 1 : 0));
        inYear(u"insert into devplate_konst (strVrsta, Sifra, strNaziv, dblProcenat, strKonto4, strKonto2, blnPredlog)"
               " select 'DevZarPorIDopr', r.Sifra, r.Naziv, r.Stopa, r.K4, r.K2, %1 from (select '001KDZ' as Sifra,"
               " 'Porez' as Naziv, 12 as Stopa, '411111' as K4, '231211' as K2"
               " union all select '002KDZ', 'PIO z', 11, '411112', '231212'"
               " union all select '003KDZ', 'ZO z', 6.15, '411112', '231213'"
               " union all select '004KDZ', 'Nez z', 0.75, '411112', '231214'"
               " union all select '005KDZ', 'PIO p', 11, '412111', '231311'"
               " union all select '006KDZ', 'ZO p', 6.15, '412211', '231312'"
               " union all select '007KDZ', 'Nez p', 0.75, '412311', '231313') r"_s.arg(proposed ? 1 : 0));
    }

    /// "Novi" of the page and the codes of a line of `employee` filled, as
    /// the pickers write them; the line stays to be accepted.
    void newLine(payroll::TfraBK_DevZarStavke& page, const QString& employee)
    {
        db::Dataset* lines = form->UniverDS();
        EXPECT_EQ(programtest::ClickPageButton(page.lineNew), QStringList());
        ASSERT_EQ(lines->state(), db::Dataset::State::Insert);
        lines->field(u"strZap_Sifra"_s).setValue(employee);
        for (const auto& [code, value] : {std::pair{"strIzF", "01"}, {"strKonto7", "791111"}, {"strPIF", "00"},
                                          {"strSP", "0001"}, {"strSifraPlacanja", "240"}})
            lines->field(QString::fromLatin1(code)).setValue(QString::fromLatin1(value));
        onBudgetLine(page);
    }

    /// The program budget's line of the current line chosen in its boxes:
    /// program 0602 and, when the calculation gave it none, the
    /// classification 130 (the line is on its project, 0001).
    void onBudgetLine(payroll::TfraBK_DevZarStavke& page)
    {
        if (GetParam() == core::Edition::Standard)
            return;
        page.budgetLineBox(u"strProgram_Sifra"_s)->choose(u"0602"_s);
        if (page.budgetLineBox(u"strFK"_s)->code().isEmpty())
            page.budgetLineBox(u"strFK"_s)->choose(u"130"_s);
    }

    TUnosAutoriF* form = nullptr;
};

/// The header fields a new calculation needs to be saved: parameter 12,
/// 30.06.2014, the codes, the month of the combo's sixth item.
void fillHeader(db::Dataset& headers, payroll::TfraBK_DevZarStavke& page)
{
    headers.field(u"strParam"_s).setValue(u"12"_s);
    headers.field(u"datDatum"_s).setValue(QDate(2014, 6, 30));
    for (const auto& [field, value] : {std::pair{"strIK", "00001"}, {"strFK", "130"}, {"strOveravaSifra", "O1"},
                                       {"strOdobravaSifra", "O2"}})
        headers.field(QString::fromLatin1(field)).setValue(QString::fromLatin1(value));
    page.ComboBox1->setCurrentIndex(5);
}

TEST_P(ProgramForeignPayPages, TheMenuItemOpensTheWindowWithItsPageAndRenamedButtons)
{
    EXPECT_TRUE(item(u"Generisanjeobracunadeviznihzarada1"_s)->isEnabled());
    EXPECT_EQ(form->windowTitle(), u"Obracun deviznih zarada"_s);
    EXPECT_NE(form->page()->findChild<payroll::TfraBK_DevZarStavke*>(), nullptr);
    EXPECT_EQ(form->goreS(), podaci->dataset(u"tabDevZarZagl"_s));
    EXPECT_EQ(form->UniverDS(), podaci->dataset(u"tabDevZarStavke"_s));
    EXPECT_EQ(form->UniverDS()->recordCount(), 1) << "the lines of the calculation the list stands on";
    EXPECT_EQ(form->Frame71->BitBtnGenerisanje->text(), u"Generisanje zahteva na osnovu zarade"_s);
    EXPECT_EQ(form->CalculationPostings->BitBtnKnjizenje->text(), u"Knjiženje zarade"_s);
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->indexOf(form->TabSheet4)), u"Obračun zarade"_s);
    EXPECT_FALSE(form->buttonNovi->isEnabled());
    EXPECT_EQ(form->buttonNovi->toolTip(), payroll::kNewCalculationHint) << "the disabled command says how instead";
    EXPECT_TRUE(payroll::kNewCalculationHint.contains(u"Insert"_s));
    EXPECT_TRUE(payroll::kNewCalculationHint.contains(item(u"Kreirajtezbirniobracun2"_s)->text()));
    // The page's captions: the contributions under "PIO", "ZO" and "Nez".
    QStringList labels;
    for (const QLabel* l : form->page()->findChildren<QLabel*>())
        labels << l->text();
    for (const QString& caption : {u"Porez:"_s, u"Doprinosi (zaposleni):"_s, u"Doprinosi (poslodavac):"_s, u"PIO"_s,
                                   u"ZO"_s, u"Nez"_s})
        EXPECT_TRUE(labels.contains(caption)) << caption.toStdString();
    // Chosen again: the same window.
    EXPECT_EQ(choose<TUnosAutoriF>(u"ZarDev"_s, u"Generisanjeobracunadeviznihzarada1"_s), form);

    // The lines' grid heads the employee's second coefficient as the
    // employee's card labels it, and the card says what each coefficient
    // holds.
    QString headed;
    for (QTableView* grid : form->findChildren<QTableView*>())
        if (auto* m = qobject_cast<ui::DatasetModel*>(grid->model()); m && m->dataset() == form->UniverDS())
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->fieldOfColumn(c) && m->fieldOfColumn(c)->name() == u"dblKoefDev2"_s)
                    headed = m->headerData(c, Qt::Horizontal).toString();
    auto* card = choose<codelists::TUniver1F>(u"ZarDev"_s, u"Popiszaposlenih1"_s);
    ASSERT_NE(card, nullptr);
    auto* label = card->findChild<QLabel*>(u"Label_dblKoefDev2"_s);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(headed + u':', label->text());
    for (const QString& coefficient : {u"dblKoef"_s, u"dblKoefDin"_s, u"dblKoefDev2"_s}) {
        auto* box = card->findChild<ui::DbLineEdit*>(coefficient);
        ASSERT_NE(box, nullptr) << coefficient.toStdString();
        EXPECT_FALSE(box->placeholderText().isEmpty()) << coefficient.toStdString();
        EXPECT_FALSE(box->toolTip().isEmpty()) << coefficient.toStdString();
    }
    EXPECT_TRUE(card->findChild<ui::DbLineEdit*>(u"dblKoefDin"_s)->toolTip().contains(u"Nije iznos u dinarima"_s));
}

TEST(ForeignPayEntryChecks, TheHeaderAndTheLineNameEveryEmptyFieldAtOnce)
{
    const auto gap = [](const char* field) { return u"Nije pravilno popunjeno polje <"_s + QString::fromUtf8(field) + u">."_s; };
    struct HeaderCase {
        QStringList texts; // Param, date, month, indirect user, classification, verifier, approver
        QStringList lines;  // the refusal's lines before "Operacija otkazana."
        QStringList marked;
    };
    const QString full[] = {u"12"_s, u"30.06.2014"_s, u"jun"_s, u"00001"_s, u"130"_s, u"O1"_s, u"O2"_s};
    const auto with = [&](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList t(std::begin(full), std::end(full));
        for (const auto& [index, text] : changes)
            t[index] = text;
        return t;
    };
    const HeaderCase headers[] = {
        {with({}), {}, {}},
        {with({{0, u"12a"_s}}), {u"Polje [Param] mora biti broj."_s, payroll::kParamHint}, {u"strParam"_s}},
        {with({{0, {}}, {1, {}}}), {gap("Param"), gap("Datum"), payroll::kParamHint}, {u"strParam"_s, u"datDatum"_s}},
        // A newcomer's first "Prihvati": everything but the date.
        {with({{0, {}}, {2, {}}, {3, u" "_s}, {4, {}}, {5, {}}, {6, {}}}),
         {gap("Param"), gap("Mesec"), gap("Sifra indirektnog korisnika"), gap("Sifra funkcionalne klasifikacije"),
          gap("Overava"), gap("Odobrava"), payroll::kParamHint},
         {u"strParam"_s, u"intMesec"_s, u"strIK"_s, u"strFK"_s, u"strOveravaSifra"_s, u"strOdobravaSifra"_s}},
        {with({{6, {}}}), {gap("Odobrava")}, {u"strOdobravaSifra"_s}},
    };
    for (const HeaderCase& c : headers) {
        SCOPED_TRACE(c.texts.join(u'|').toStdString());
        const ui::FieldGaps gaps = payroll::ForeignPayHeaderGaps(c.texts[0], c.texts[1], c.texts[2], c.texts[3],
                                                                 c.texts[4], c.texts[5], c.texts[6]);
        EXPECT_EQ(gaps.lines, c.lines);
        EXPECT_EQ(gaps.fields, c.marked);
        EXPECT_EQ(gaps.text(), c.lines.isEmpty() ? QString() : c.lines.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s);
    }
    EXPECT_TRUE(payroll::kParamHint.contains(u"ceo broj"_s) && payroll::kParamHint.contains(u"XML"_s));

    // The line: the employee ("()" is the name of a code of no employee),
    // the source, the revenue account, the sub-code, the project and the
    // payment code.
    EXPECT_TRUE(payroll::ForeignPayLineGaps(u"Anić Ana"_s, u"01"_s, u"791111"_s, u"00"_s, u"0001"_s, u"240"_s).empty());
    const ui::FieldGaps line = payroll::ForeignPayLineGaps(u" () "_s, u"01"_s, {}, u"00"_s, {}, {});
    EXPECT_EQ(line.lines, (QStringList{gap("Ime i prezime"), gap("Konto prihoda"), gap("Sifra projekta"),
                                       gap("Šifra plaćanja")}));
    EXPECT_EQ(line.fields, (QStringList{u"strZap_Sifra"_s, u"strKonto7"_s, u"strSP"_s, u"strSifraPlacanja"_s}));

    // The program budget's line of a line: its program and classification
    // (by their names), and exactly one of an activity and a project.
    struct BudgetCase {
        QString program, fk, activityCode, activity, project;
        QStringList lines;
    };
    const BudgetCase budget[] = {
        {u"Opsta uprava"_s, u"Opste usluge"_s, {}, {}, u"0001"_s, {}},
        {u"Opsta uprava"_s, u"Opste usluge"_s, u"0003"_s, u"Administracija"_s, {}, {}},
        {u"Opsta uprava"_s, u"Opste usluge"_s, {}, {}, {}, {payroll::kActivityOrProject}},
        {u"Opsta uprava"_s, u"Opste usluge"_s, u"0003"_s, u"Administracija"_s, u"0001"_s, {payroll::kActivityOrProject}},
        {{}, {}, u"99"_s, {}, {}, {gap("Šifra programa"), gap("Funkc. klasifikacija"), gap("Programska aktivnost")}},
    };
    for (const BudgetCase& c : budget) {
        SCOPED_TRACE((c.program + u'|' + c.fk + u'|' + c.activityCode + u'|' + c.project).toStdString());
        ui::FieldGaps gaps;
        payroll::AddForeignPayBudgetLineGaps(gaps, c.program, c.fk, c.activityCode, c.activity, c.project);
        EXPECT_EQ(gaps.lines, c.lines);
    }
    // The generation names a stored line without its budget line, and where
    // it is entered.
    EXPECT_EQ(payroll::ForeignPayBudgetLineGap(u"Z1 Ana Anic"_s, u"0602"_s, u"130"_s, {}, u"0001"_s), QString());
    EXPECT_EQ(payroll::ForeignPayBudgetLineGap(u"Z1 Ana Anic"_s, {}, {}, {}, {}),
              u"Stavka zaposlenog Z1 Ana Anic nema „Šifra programa” i „Funkc. klasifikacija”.\r\n"
              "Stavka zaposlenog Z1 Ana Anic: "_s
                  + payroll::kActivityOrProject
                  + u"\r\nBudžetska linija stavke unosi se na stranici „Pojedinacni prikaz” prozora „Obracun deviznih "
                    "zarada”."_s);
}

TEST_P(ProgramForeignPayPages, AHeaderEnteredOnThePageTakesLinesThatAreCalculatedWithTheirOutputs)
{
    // The June 2014 employee: K 8, K2 100, KD 10, a full month, one family
    // member, country costs 40, rate 117,25.
    inYear(u"insert into zaposleni (Record, Status, Sifra, Ime, Prezime, strSifra_Drzave, dblKoef, dblKoefDev2,"
           " dblKoefDin, dblBRSatiKojeJeRadio, dblBolovanje, dblKlimatskiDodatak, dblRatniDodatak, dblKurs,"
           " intRSGod_Preth, intRSMes_Preth, intRSDan_Preth) values (41, 'stalno zaposlen', 'Z7', 'Ana', 'Anic', 'AT',"
           " 8, 100, 10, 0, 0, 0, 0, 117.25, 0, 0, 0), (43, 'Drzave', 'AT', null, null, null, 0, 0, 0, 0, 0, 0, 0, 0,"
           " 0, 0, 0)"_s);
    inYear(u"update zaposleni set dblDrzavaTroskovi = 40 where Record = 43"_s);
    inYear(u"insert into zap_porodica (RecGla, strPrezimeIIme) values (41, 'Ivan Anic')"_s);

    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    db::Dataset* headers = form->goreS();
    db::Dataset* lines = form->UniverDS();
    form->InsGlavaExecute();
    ASSERT_EQ(headers->state(), db::Dataset::State::Insert);
    EXPECT_TRUE(page->headerBox->isEnabled());
    EXPECT_FALSE(page->lineBox->isEnabled());
    EXPECT_EQ(headers->field(u"intBrojObracuna"_s).asString(), u"3"_s) << "one above the highest";

    const QString tail = u".\r\nOperacija otkazana."_s;
    // One refusal names every empty field, and the boxes are marked.
    const QStringList first =
        programtest::ClickPageButton(page->headerAccept, [](ui::ScriptedPrompter& p) { p.expectMessage(); });
    ASSERT_EQ(first.size(), 1);
    for (const char* field : {"Param", "Datum", "Mesec", "Sifra indirektnog korisnika",
                              "Sifra funkcionalne klasifikacije", "Overava", "Odobrava"})
        EXPECT_TRUE(first[0].contains(u"Nije pravilno popunjeno polje <"_s + QString::fromUtf8(field) + u">."_s))
            << field;
    EXPECT_TRUE(first[0].contains(payroll::kParamHint)) << "what Param is";
    EXPECT_TRUE(first[0].endsWith(u"\r\nOperacija otkazana."_s));
    EXPECT_EQ(page->edit(u"strParam"_s)->property("missingMarked").toBool(), true);
    EXPECT_EQ(page->edit(u"strParam"_s)->toolTip(), payroll::kParamHint);
    ASSERT_EQ(headers->state(), db::Dataset::State::Insert) << "nothing posted";
    headers->field(u"strParam"_s).setValue(u"12a"_s);
    EXPECT_TRUE(programtest::ClickPageButton(page->headerAccept, [](ui::ScriptedPrompter& p) { p.expectMessage(); })
                    .value(0)
                    .startsWith(u"Polje [Param] mora biti broj.\r\n"_s));
    headers->field(u"strParam"_s).setValue(u"12"_s);
    headers->field(u"datDatum"_s).setValue(QDate(2014, 6, 30));
    // The codes chosen from their lists, each showing its name.
    EXPECT_EQ(pick(u"strIK"_s, u"00001"_s, true), QStringList());
    // The program-budget edition keeps the classifications under their
    // programs: its picker shows the programs above the classifications of
    // the one chosen, and says so.
    if (GetParam() == core::Edition::Standard) {
        EXPECT_EQ(pick(u"strFK"_s, u"130"_s), QStringList());
    } else {
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Sifre programa', '0601', 'Uprava')"_s);
        inYear(u"update sifrarnicistalni f join sifrarnicistalni p on p.Sifrarnik = 'Sifre programa' set f.RecGla ="
               " p.Record where f.Sifrarnik = 'Funkcionalne klasifikacije' and f.Sifra = '130'"_s);
        QString hint;
        ui::ScriptedPrompter p;
        p.expectModalRun();
        QTimer::singleShot(0, [&hint] {
            auto* list = qobject_cast<codelists::TUniver2F*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            hint = list->ListHint->isVisibleTo(list) ? list->ListHint->text() : QString();
            ASSERT_TRUE(list->GoreS()->locate(u"Sifra"_s, u"0601"_s));
            ASSERT_TRUE(list->UniverSource()->locate(u"Sifra"_s, u"130"_s));
            list->BitBtn8->click();
        });
        page->picker(u"strFK"_s)->click();
        EXPECT_EQ(p.problems(), "");
        EXPECT_TRUE(hint.startsWith(u"Gore su programi"_s)) << hint.toStdString();
    }
    EXPECT_EQ(pick(u"strOveravaSifra"_s, u"O1"_s), QStringList());
    EXPECT_EQ(pick(u"strOdobravaSifra"_s, u"O2"_s), QStringList());
    EXPECT_EQ(page->nameBox(u"strIK"_s)->text() + u'|' + page->nameBox(u"strFK"_s)->text() + u'|'
                  + page->nameBox(u"strOveravaSifra"_s)->text() + u'|' + page->nameBox(u"strOdobravaSifra"_s)->text(),
              u"Ambasada u Becu|Opste usluge|Pera Peric|Mika Mikic"_s);
    page->ComboBox1->setCurrentIndex(5);
    EXPECT_EQ(programtest::ClickPageButton(page->headerAccept), QStringList());
    ASSERT_EQ(headers->state(), db::Dataset::State::Browse);
    EXPECT_FALSE(page->edit(u"strParam"_s)->property("missingMarked").toBool()) << "unmarked once accepted";
    EXPECT_EQ(yearRows(u"select intBrojObracuna, intMesec, strParam, blnZahtevi, strIK, strFK, strOveravaSifra,"
                       " strOdobravaSifra from devzar_zagl where Record <> 5"_s),
              QStringList{u"3|5|12|0|00001|130|O1|O2"_s});
    EXPECT_TRUE(page->lineBox->isEnabled());
    EXPECT_FALSE(page->headerBox->isEnabled());

    // A code of no employee is refused; the employee's line is calculated.
    EXPECT_EQ(programtest::ClickPageButton(page->lineNew), QStringList());
    ASSERT_EQ(lines->state(), db::Dataset::State::Insert);
    lines->field(u"strZap_Sifra"_s).setValue(u"Z9"_s);
    EXPECT_EQ(pick(u"strPIF"_s, u"00"_s, true), QStringList()) << "the sub-code brings its source";
    if (GetParam() == core::Edition::Standard)
        EXPECT_EQ(pick(u"strSP"_s, u"0001"_s), QStringList());
    else
        lines->field(u"strSP"_s).setValue(u"0001"_s); // a project under a program there, typed as well
    EXPECT_EQ(pick(u"strSifraPlacanja"_s, u"240"_s), QStringList());
    lines->field(u"strKonto7"_s).setValue(u"791111"_s);
    EXPECT_EQ(page->nameBox(u"strIzF"_s)->text() + u'|' + page->nameBox(u"strPIF"_s)->text() + u'|'
                  + page->nameBox(u"strSP"_s)->text() + u'|' + page->nameBox(u"strSifraPlacanja"_s)->text(),
              u"Budzet|Opsti|Projekat A|Zarade"_s);
    // The program budget's new line starts on the calculation's
    // classification; its program is chosen, and it is on its project.
    if (GetParam() == core::Edition::ProgramBudget) {
        EXPECT_EQ(page->budgetLineBox(u"strFK"_s)->code(), u"130"_s);
        onBudgetLine(*page);
    }
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Nije pravilno popunjeno polje <Ime i prezime>"_s + tail});
    EXPECT_EQ(page->editZaposleni->text(), u" () "_s);
    // "Povratak" while the line is open keeps the page.
    EXPECT_EQ(programtest::ClickPageButton(page->lineBack), QStringList());
    EXPECT_TRUE(contracts::MarkedRed(page->lineAccept));
    lines->field(u"strZap_Sifra"_s).setValue(u"Z7"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList());
    ASSERT_EQ(lines->state(), db::Dataset::State::Browse);
    EXPECT_FALSE(contracts::MarkedRed(page->lineAccept));
    EXPECT_EQ(page->editZaposleni->text(), u"Anic Ana"_s);
    // The dinar amounts follow the constants (their own tests); here the line is calculated and marked.
    EXPECT_EQ(yearRows(u"select s.blnDevZar, s.dblPlataDev, s.dblTroskoviDev, s.dblPorodicaDodDev, s.dblNetoDev"
                       " from devzar_stavke s join devzar_zagl g on g.Record = s.RecGla where g.intBrojObracuna = 3"_s),
              QStringList{u"1|800.00|320.00|6.00|1126.00"_s});
    EXPECT_EQ(lines->field(u"dblNetoDev"_s).asString().toDouble(), 1126.0) << "the page shows the calculated line";
    const QString outputs = u"select (select count(*) from devzar_izv_70 o join devzar_zagl g on g.Record = o.RecGla"
                            " where g.intBrojObracuna = 3), (select count(*) from devzar_izv_virmani o join devzar_zagl"
                            " g on g.Record = o.RecGla where g.intBrojObracuna = 3), (select count(*) from"
                            " devzar_izv_nalozi o join devzar_zagl g on g.Record = o.RecGla where g.intBrojObracuna = 3)"_s;
    EXPECT_EQ(yearRows(outputs), QStringList{u"1|8|16"_s});

    // Saved again, the outputs are rebuilt, not doubled; deleted, they go.
    lines->edit();
    lines->field(u"strBrojUgovora"_s).setValue(u"jun"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList());
    EXPECT_EQ(yearRows(outputs), QStringList{u"1|8|16"_s});
    EXPECT_EQ(programtest::ClickPageButton(page->lineDelete), QStringList());
    EXPECT_EQ(yearRows(outputs), QStringList{u"0|0|0"_s});
    EXPECT_EQ(yearRows(u"select count(*) from devzar_stavke s join devzar_zagl g on g.Record = s.RecGla"
                       " where g.intBrojObracuna = 3"_s),
              QStringList{u"0"_s});
    EXPECT_EQ(programtest::ClickPageButton(page->lineBack), QStringList());
    EXPECT_TRUE(form->Panel1->isEnabled());
    EXPECT_FALSE(page->lineBox->isEnabled());
}

TEST_P(ProgramForeignPayPages, EachEditionTaxesALineOnItsOwnBase)
{
    // Two employees of K 8, K2 100, KD 10 for a full month under the
    // constants a new year starts with (3203,38 a point, 6554 non-taxable,
    // tax 12 %, the employee's contributions 11, 6,15 and 0,75 %): one at the
    // rate 117,25, one whose rate was never entered.
    insertRates();
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime, dblKoef, dblKoefDev2, dblKoefDin, dblKurs) values"
           " ('stalno zaposlen', 'Z7', 'Ana', 'Anic', 8, 100, 10, 117.25),"
           " ('stalno zaposlen', 'Z8', 'Iva', 'Ivic', 8, 100, 10, null)"_s);
    const bool standard = GetParam() == core::Edition::Standard;
    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    db::Dataset* lines = form->UniverDS();
    form->EnableItemEditing(true);
    const auto enterLine = [&](const QString& employee) { newLine(*page, employee); };

    // The tax base and the tax of the line. The program budget takes the
    // contribution base less the non-taxable amount; the standard edition
    // grosses the pay up at the employee's rate.
    enterLine(u"Z7"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList());
    EXPECT_EQ(yearRows(u"select dblPorezOsnDin, dblPorezDin from devzar_stavke where strZap_Sifra = 'Z7'"_s),
              QStringList{standard ? u"105430.94|12651.71"_s : u"24357.86|2922.94"_s});
    // Without a rate the line would pay nothing abroad (and the standard
    // edition would gross up nothing): it is refused in either edition,
    // saying where the rate is entered, and stays open.
    const QString written = u"select (select count(*) from devzar_stavke), (select sum(curIznos) from"
                            " devzar_izv_virmani), (select sum(dblPorezDin) from devzar_stavke)"_s;
    QStringList before = yearRows(written).texts;
    enterLine(u"Z8"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Zaposleni Z8 Iva Ivic nema popunjen kurs.\r\nKurs se unosi u „Administracija deviznih "
                          "zarada”, za vrstu troška „Devizne zarade”.\r\nOperacija otkazana."_s});
    EXPECT_EQ(lines->state(), db::Dataset::State::Insert);
    EXPECT_EQ(programtest::ClickPageButton(page->lineCancel), QStringList());
    EXPECT_EQ(yearRows(written), before);
    // The calculation's tax order carries the tax of its lines.
    EXPECT_EQ(yearRows(u"select sum(curIznos) from devzar_izv_virmani where RecGla = 5 and strVrsteTr_Sifra = '001TDZ'"
                       " and strEK2 = '231211'"_s),
              QStringList{standard ? u"12651.71"_s : u"2922.94"_s});

    // A tax rate of 100 % without contributions leaves the correction factor
    // (and the standard edition's gross-up) nothing to divide by: the line is
    // refused and stays open, and nothing is written.
    inYear(u"update devplate_konst set dblProcenat = if(Sifra = '001KDZ', 100, 0) where strVrsta = 'DevZarPorIDopr'"
           " and Sifra in ('001KDZ', '002KDZ', '003KDZ', '004KDZ')"_s);
    before = yearRows(written).texts;
    enterLine(u"Z7"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
              QStringList{u"Zbir stopa poreza i doprinosa zaposlenog (001KDZ do 004KDZ) ne sme biti 100%.\r\n"
                          "Operacija otkazana."_s});
    EXPECT_EQ(lines->state(), db::Dataset::State::Insert);
    EXPECT_EQ(programtest::ClickPageButton(page->lineCancel), QStringList());
    EXPECT_EQ(yearRows(written), before);
}

// A dinar coefficient of 3,50 typed on the employee's card is the line's:
// stored with the line, read back, kept when the line is saved again and
// when the next month's calculation takes the employee.
TEST_P(ProgramForeignPayPages, ADinarCoefficientOfThreeAndAHalfStaysWithTheLine)
{
    insertRates();
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime, dblKoef, dblKoefDev2, dblKurs) values"
           " ('stalno zaposlen', 'Z7', 'Ana', 'Anic', 8, 100, 117.25)"_s);
    auto* card = choose<codelists::TUniver1F>(u"ZarDev"_s, u"Popiszaposlenih1"_s);
    ASSERT_NE(card, nullptr);
    db::Dataset* employees = card->list();
    ASSERT_TRUE(employees && employees->locate(u"Sifra"_s, u"Z7"_s));
    employees->edit();
    employees->field(u"dblKoefDin"_s).setAsString(u"3,50"_s);
    employees->post();
    ASSERT_TRUE(form->goreS()->locate(u"Record"_s, 5));
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));

    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    db::Dataset* lines = form->UniverDS();
    form->EnableItemEditing(true);
    newLine(*page, u"Z7"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList());
    // 3 203,38 a point × 3,50 for the whole month, no years of service.
    const QString stored = u"select concat(dblKoefDin, '|', dblBrutoDin) from devzar_stavke where strZap_Sifra = 'Z7'"
                           " order by Record"_s;
    EXPECT_EQ(yearRows(stored), QStringList{u"3.500|11211.830"_s});
    lines->refresh();
    ASSERT_TRUE(lines->locate(u"strZap_Sifra"_s, u"Z7"_s));
    EXPECT_EQ(lines->field(u"dblKoefDin"_s).asString(), u"3,5"_s) << "read back";

    // Saved again: calculated anew from the card, the same.
    lines->edit();
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList());
    EXPECT_EQ(yearRows(stored), QStringList{u"3.500|11211.830"_s});
    EXPECT_EQ(programtest::ClickPageButton(page->lineBack), QStringList());

    // The next month's calculation of the same employee.
    form->InsGlavaExecute();
    fillHeader(*form->goreS(), *page);
    form->goreS()->field(u"datDatum"_s).setValue(QDate(2014, 7, 31));
    page->ComboBox1->setCurrentIndex(6);
    EXPECT_EQ(programtest::ClickPageButton(page->headerAccept), QStringList());
    ASSERT_EQ(form->goreS()->state(), db::Dataset::State::Browse);
    newLine(*page, u"Z7"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList());
    EXPECT_EQ(yearRows(stored), (QStringList{u"3.500|11211.830"_s, u"3.500|11211.830"_s}));
}

// The rates and the general constants the year started with are the
// program's proposal until a user saves them: the first line of the year
// says so once, naming them; the rates' window names those left, and none
// once each is saved there; the general constants' window names them until
// they are confirmed as they stand.
TEST_P(ProgramForeignPayPages, TheYearsFirstLineAndTheConstantsWindowsNameTheValuesStillProposed)
{
    insertRates(true);
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime, dblKoef, dblKoefDev2, dblKoefDin, dblKurs) values"
           " ('stalno zaposlen', 'Z7', 'Ana', 'Anic', 8, 100, 10, 117.25),"
           " ('stalno zaposlen', 'Z8', 'Iva', 'Ivic', 8, 100, 10, 117.25)"_s);
    const QString all = u"001KDZ Porez 12 %, 002KDZ PIO z 11 %, 003KDZ ZO z 6,15 %, 004KDZ Nez z 0,75 %, 005KDZ PIO p "
                        "11 %, 006KDZ ZO p 6,15 %, 007KDZ Nez p 0,75 %"_s;
    const QString general = u"Bruto cena rada 3.203,38, Neoporezivi iznos 6.554,00, Minuli rad (procenat) 0,4 %"_s;
    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    form->EnableItemEditing(true);
    const auto shown = [](ui::ScriptedPrompter& p) { p.expectMessage(); };
    // The fixture's line was never calculated: this one is the year's first.
    newLine(*page, u"Z7"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept, shown),
              QStringList{u"Obračun je rađen s predloženim stopama poreza i doprinosa i konstantama koje za ovu "
                          "godinu još niko nije proverio: "_s
                          + all + u", "_s + general
                          + u".\r\nProverite ih u „Devizne zarade” → „Sifarnici” → „Konstante (porezi i doprinosi)” i "
                            "„Konstante (opste)” i sačuvajte; zatim ponovo sačuvajte stavke obračuna."_s});
    EXPECT_EQ(yearRows(u"select count(*) from devzar_stavke where blnDevZar = 1"_s), QStringList{u"1"_s});
    newLine(*page, u"Z8"_s);
    EXPECT_EQ(programtest::ClickPageButton(page->lineAccept), QStringList()) << "said once";
    EXPECT_EQ(programtest::ClickPageButton(page->lineBack), QStringList());

    auto* rates = choose<codelists::TUniver1F>(u"ZarDev"_s, u"Konstanteporeziidoprinosi1"_s);
    ASSERT_NE(rates, nullptr);
    auto* notice = rates->findChild<QLabel*>(u"LabelPredlozeneStope"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(rates));
    EXPECT_TRUE(notice->text().endsWith(u"Neproverene: "_s + all + u'.')) << notice->text().toStdString();
    db::Dataset* list = rates->list();
    ASSERT_NE(list, nullptr);
    // Each row saved as it is, or with the year's rate, is the user's.
    for (const auto& [code, rate] : {std::pair{u"001KDZ"_s, u"10"_s}, {u"002KDZ"_s, u"14"_s}, {u"003KDZ"_s, QString()},
                                     {u"004KDZ"_s, QString()}, {u"005KDZ"_s, u"10"_s}, {u"006KDZ"_s, QString()},
                                     {u"007KDZ"_s, QString()}}) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(list->locate(u"Sifra"_s, code));
        QTest::mouseClick(rates->BitBtn2, Qt::LeftButton); // "Izmeni"
        if (!rate.isEmpty())
            list->field(u"dblProcenat"_s).setAsString(rate);
        QTest::mouseClick(rates->BitBtn3, Qt::LeftButton); // "Prihvati"
        EXPECT_EQ(list->state(), db::Dataset::State::Browse);
        EXPECT_FALSE(notice->text().contains(code));
    }
    EXPECT_FALSE(notice->isVisibleTo(rates));
    EXPECT_EQ(yearRows(u"select group_concat(Sifra, '=', dblProcenat, '/', blnPredlog order by Sifra) from"
                       " devplate_konst where strVrsta = 'DevZarPorIDopr'"_s),
              QStringList{u"001KDZ=10.000/0,002KDZ=14.000/0,003KDZ=6.150/0,004KDZ=0.750/0,005KDZ=10.000/0,"
                          "006KDZ=6.150/0,007KDZ=0.750/0"_s});

    // „Konstante (opste)”: its values in red as proposals, confirmed as
    // they stand by the button beside the notice.
    auto* constants = choose<codelists::TKonstanteF>(u"ZarDev"_s, u"Konstanteopste1"_s);
    ASSERT_NE(constants, nullptr);
    ASSERT_TRUE(constants->ProposedPanel->isVisibleTo(constants));
    EXPECT_TRUE(constants->ProposedNotice->text().endsWith(u"Neproverene: "_s + general + u'.'))
        << constants->ProposedNotice->text().toStdString();
    EXPECT_TRUE(constants->ProposedNotice->text().contains(u"„Vrednosti su tačne”"_s));
    QTest::mouseClick(constants->ConfirmProposed, Qt::LeftButton);
    EXPECT_FALSE(constants->ProposedPanel->isVisibleTo(constants));
    EXPECT_EQ(yearRows(u"select concat(dblBrutoCenaRada, '/', blnPredlog) from devplate_konst"
                       " where strVrsta = 'DevZarKonst'"_s),
              QStringList{u"3203.380/0"_s}) << "confirmed as it stood";
}

TEST_P(ProgramForeignPayPages, ACalculationNumberSavedMeanwhileOnAnotherWorkstationGivesTheNextOne)
{
    db::Dataset* headers = form->goreS();
    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    form->InsGlavaExecute();
    ASSERT_EQ(headers->state(), db::Dataset::State::Insert);
    ASSERT_EQ(headers->field(u"intBrojObracuna"_s).asString(), u"3"_s);
    // Another workstation saves calculation 3 while this one is typed.
    inYear(u"insert into devzar_zagl (intBrojObracuna, intMesec, strParam) values (3, 5, '7')"_s);
    fillHeader(*headers, *page);
    EXPECT_EQ(programtest::ClickPageButton(page->headerAccept), QStringList());
    ASSERT_EQ(headers->state(), db::Dataset::State::Browse);
    EXPECT_EQ(headers->field(u"intBrojObracuna"_s).asString(), u"4"_s);
    EXPECT_EQ(yearRows(u"select intBrojObracuna, strParam from devzar_zagl where Record <> 5 order by Record"_s),
              (QStringList{u"3|7"_s, u"4|12"_s}));
}

TEST_P(ProgramForeignPayPages, ThePickersWriteTheChosenCodesIntoTheCalculationAndItsLine)
{
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime) values ('stalno zaposlen', 'Z7', 'Ana', 'Anic')"_s);
    for (const char* list : {"MyIzvoriFinan", "MyPodsifreIF", "OvlLica", "SifrePlacanja", "ZaposleniStal"})
        if (db::Dataset* d = podaci->dataset(QString::fromLatin1(list)); d && d->active())
            d->refresh();
    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    for (const auto& [field, button] : payroll::TfraBK_DevZarStavke::PickerButtons())
        EXPECT_EQ(page->picker(field)->objectName(), button);

    // The calculation's verifier, while it is being entered.
    form->InsGlavaExecute();
    EXPECT_EQ(pick(u"strOveravaSifra"_s, u"O1"_s), QStringList());
    EXPECT_EQ(form->goreS()->field(u"strOveravaSifra"_s).asString(), u"O1"_s);
    form->goreS()->cancel();
    form->EnableHeaderEditing(false);

    // The line: the revenue account wants the source first; the sub-code
    // brings its source; the employee shows the name.
    form->EnableItemEditing(true);
    db::Dataset* lines = form->UniverDS();
    lines->edit();
    lines->field(u"strIzF"_s).setValue(QString());
    EXPECT_EQ(pick(u"strKonto7"_s, {}, false, false), QStringList{u"Morate da izaberete izvor finansiranja"_s});
    EXPECT_EQ(pick(u"strPIF"_s, u"00"_s, true), QStringList());
    EXPECT_EQ(pick(u"strSifraPlacanja"_s, u"240"_s), QStringList());
    // The employees' picker shows a person's own columns.
    const QStringList columns = programtest::PickerColumns(page->picker(u"strZap_Sifra"_s));
    EXPECT_EQ(columns.size(), 4) << columns.join(u" | "_s).toStdString();
    for (const QString& own : {u"Ime"_s, u"Prezime"_s, u"JMBG"_s})
        EXPECT_TRUE(columns.contains(own)) << columns.join(u" | "_s).toStdString();
    EXPECT_EQ(pick(u"strZap_Sifra"_s, u"Z7"_s), QStringList());
    EXPECT_EQ(lines->field(u"strPIF"_s).asString() + u'/' + lines->field(u"strIzF"_s).asString() + u'/'
                  + lines->field(u"strSifraPlacanja"_s).asString() + u'/' + lines->field(u"strZap_Sifra"_s).asString(),
              u"00/01/240/Z7"_s);
    EXPECT_EQ(page->editZaposleni->text(), u"Anic Ana"_s);
    lines->cancel();
}

TEST_P(ProgramForeignPayPages, ACodeOfNoListIsRefusedWithItsFieldAndNothingIsWritten)
{
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime) values ('stalno zaposlen', 'Z7', 'Ana', 'Anic')"_s);
    auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
    ASSERT_NE(page, nullptr);
    db::Dataset* headers = form->goreS();
    db::Dataset* lines = form->UniverDS();
    const QString tail = u".\r\nOperacija otkazana."_s;
    const auto refusedOnce = [](ui::ScriptedPrompter& p) { p.expectMessage(); };
    const QString written = u"select (select count(*) from devzar_zagl), (select count(*) from devzar_stavke),"
                            " (select count(*) from devzar_izv_virmani)"_s;
    const QStringList before = yearRows(written).texts;
    struct Case {
        const char16_t* field;
        const char16_t* label;
    };

    // The calculation: every code typed as a user would, one of them "99".
    const Case headerCases[] = {{u"strIK", u"Sifra indirektnog korisnika"},
                                {u"strFK", u"Sifra funkcionalne klasifikacije"},
                                {u"strOveravaSifra", u"Overava"},
                                {u"strOdobravaSifra", u"Odobrava"}};
    for (const Case& c : headerCases) {
        const QString field = QString::fromUtf16(c.field);
        form->InsGlavaExecute();
        ASSERT_EQ(headers->state(), db::Dataset::State::Insert);
        headers->field(u"strParam"_s).setValue(u"12"_s);
        headers->field(u"datDatum"_s).setValue(QDate(2014, 6, 30));
        for (const auto& [code, value] : {std::pair{"strIK", "00001"}, {"strFK", "130"}, {"strOveravaSifra", "O1"},
                                          {"strOdobravaSifra", "O2"}})
            headers->field(QString::fromLatin1(code)).setValue(QString::fromLatin1(value));
        headers->field(field).setValue(u"99"_s);
        page->ComboBox1->setCurrentIndex(5);
        EXPECT_EQ(programtest::ClickPageButton(page->headerAccept, refusedOnce),
                  QStringList{u"Nije pravilno popunjeno polje <"_s + QString::fromUtf16(c.label) + u'>' + tail})
            << field.toStdString();
        EXPECT_EQ(page->nameBox(field)->text(), QString()) << field.toStdString();
        EXPECT_EQ(headers->state(), db::Dataset::State::Insert) << field.toStdString();
        EXPECT_EQ(programtest::ClickPageButton(page->headerCancel), QStringList());
    }
    EXPECT_EQ(yearRows(written), before);

    // A line of the calculation the list stands on, likewise.
    ASSERT_TRUE(headers->locate(u"Record"_s, 5));
    form->EnableItemEditing(true);
    // A source of no list has no sub-code "00" either: both are named.
    const Case lineCases[] = {{u"strIzF", u"Sifra izora finansiranja>.\r\nNije pravilno popunjeno polje <Podsifra izvora finansiranja"},
                              {u"strPIF", u"Podsifra izvora finansiranja"},
                              {u"strSP", u"Sifra projekta"},
                              {u"strSifraPlacanja", u"Šifra plaćanja"}};
    for (const Case& c : lineCases) {
        const QString field = QString::fromUtf16(c.field);
        EXPECT_EQ(programtest::ClickPageButton(page->lineNew), QStringList());
        ASSERT_EQ(lines->state(), db::Dataset::State::Insert);
        for (const auto& [code, value] : {std::pair{"strZap_Sifra", "Z7"}, {"strIzF", "01"}, {"strKonto7", "791111"},
                                          {"strPIF", "00"}, {"strSP", "0001"}, {"strSifraPlacanja", "240"}})
            lines->field(QString::fromLatin1(code)).setValue(QString::fromLatin1(value));
        onBudgetLine(*page);
        lines->field(field).setValue(u"99"_s);
        EXPECT_EQ(programtest::ClickPageButton(page->lineAccept, refusedOnce),
                  QStringList{u"Nije pravilno popunjeno polje <"_s + QString::fromUtf16(c.label) + u'>' + tail})
            << field.toStdString();
        EXPECT_EQ(lines->state(), db::Dataset::State::Insert) << field.toStdString();
        EXPECT_EQ(programtest::ClickPageButton(page->lineCancel), QStringList());
    }
    EXPECT_EQ(yearRows(written), before);
}

TEST_P(ProgramForeignPayPages, TheListShowsTheMonthsNameTheFlagsAsDaNeAndNoInternalColumn)
{
    inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, intMesec, strParam, blnZahtevi, blnKnjObr,"
           " blnKnjPlac) values (6, 3, '2024-01-31', 0, '7', 1, 0, 1)"_s);
    inYear(u"update devzar_stavke set blnDevZar = 1, dblKurs = 117.25, dblNetoMinusObustave = 1126,"
           " dblPlataDev = 700, dblBolovanjeDev = 100.5 where RecGla = 5"_s);
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Imeoca, Prezime, Naziv) values ('stalno zaposlen', 'Z1',"
           " 'Ana', 'Petar', 'Anic', null), ('devzar vrste', '250', null, null, null, 'Zakup stana')"_s);
    inYear(u"insert into devzar_vrstetr (RecGla, strVrstaTr_Sifra, strZap_Sifra, dblIznos, strValuta, dblKurs)"
           " values (5, '250', 'Z1', 300, 'EUR', 117.25)"_s);
    form->RefreshExecute();
    db::Dataset* headers = form->goreS();
    const auto shown = [](const QTableView* grid) {
        QStringList captions;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                captions << grid->model()->headerData(c, Qt::Horizontal).toString();
        return captions;
    };
    const auto cells = [](const QTableView* grid, int row) {
        QStringList texts;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                texts << grid->model()->index(row, c).data().toString();
        return texts.join(u'|');
    };
    EXPECT_EQ(shown(form->gridMaster), (QStringList{u"Broj obracuna"_s, u"Datum"_s, u"Param"_s, u"Datum isplate"_s,
                                                    u"Zaht"_s, u"Knj obr"_s, u"Knj plac"_s, u"Mesec"_s}));
    ASSERT_TRUE(headers->locate(u"Record"_s, 6));
    EXPECT_EQ(cells(form->gridMaster, headers->recNo()), u"3|31.01.2024|7||Da|Ne|Da|januar"_s);

    ASSERT_TRUE(headers->locate(u"Record"_s, 5));
    auto* lines = form->findChild<QTableView*>(u"gridDevZarVirmani"_s);
    auto* costs = form->findChild<QTableView*>(u"gridDevZarTr"_s);
    ASSERT_TRUE(lines && costs);
    EXPECT_EQ(shown(lines), (QStringList{u"Zaposleni"_s, u"Porez Z"_s, u"PIO Z"_s, u"ZO"_s, u"Nez Z"_s, u"PIO P"_s,
                                         u"ZO P"_s, u"Nez P"_s, u"Dev.plata"_s, u"Kurs"_s}));
    ASSERT_EQ(lines->model()->rowCount(), 1);
    EXPECT_TRUE(cells(lines, 0).startsWith(u"Anic (Petar) Ana|"_s)) << cells(lines, 0).toStdString();
    EXPECT_EQ(shown(costs), (QStringList{u"Trošak"_s, u"Zaposleni"_s, u"Vrednost"_s, u"Kurs"_s, u"Valuta"_s}));
    ASSERT_EQ(costs->model()->rowCount(), 1);
    EXPECT_TRUE(cells(costs, 0).startsWith(u"Zakup stana|Anic (Petar) Ana|"_s) && cells(costs, 0).endsWith(u"|EUR"_s))
        << cells(costs, 0).toStdString();
    EXPECT_DOUBLE_EQ(form->UniverDS()->field(u"dblPlataDevCalc"_s).asFloat(), 800.5);
}

TEST_P(ProgramForeignPayPages, TheButtonsGenerateAndPostOnceEachAndUndoInTurn)
{
    const auto accepted = [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); };
    const auto refused = [](ui::ScriptedPrompter& p) { p.expectMessage(); };

    // The payment waits for the requests.
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtn7, refused),
              QStringList{u"Na osnovu ovog obračuna nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s});

    // Made, it says so, and the window's list shows the two pairs at once.
    EXPECT_EQ(requests().DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtnGenerisanje, refused),
              QStringList{u"Zahtevi su napravljeni: 2 za preuzimanje obaveze i 2 za plaćanje. Nalaze se na listi "
                          "zahteva ovog obračuna."_s});
    EXPECT_EQ(requests().DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(yearRows(u"select g.Iznos, s.Opis from priloggla g join prilogstavke s on s.RecFin = g.Record"
                       " where g.vrstaDod = 'devzar' and g.RecFinDod = 2 order by g.Record"_s),
              (QStringList{u"1000.40|Uplata Neto devizne zarade br: 2"_s,
                           u"300.40|Uplata Troskova devizne zarade br: 2"_s}))
        << "the tax order gets none";
    EXPECT_EQ(yearRows(u"select count(*) from priloggla5 where vrstaDod = 'devzar'"_s), QStringList{u"2"_s});
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtnGenerisanje, refused),
              QStringList{u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s});

    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnKnjizenje, accepted), QStringList());
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtn7, accepted), QStringList());
    // The payment relieves the net's liability (four lines) and books the
    // commission each of the two requests paid on top of its order (two
    // lines each: the order's expense, its source).
    EXPECT_EQ(yearRows(u"select g.SifraDokumenta, g.VrstaDod, g.RecFinDod, count(*), g.Dug, g.Potrazuje from finglava g"
                       " join finstavke s on s.RecGla = g.Record group by g.Record order by g.SifraDokumenta"_s),
              (QStringList{u"055X3|devzarObr|2|2|1000.00|1000.00"_s, u"056X3|devzarPl|2|8|2000.80|2000.80"_s}));
    EXPECT_EQ(yearRows(u"select blnZahtevi, blnKnjObr, blnKnjPlac from devzar_zagl where Record = 5"_s),
              QStringList{u"1|1|1"_s});
    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnKnjizenje, refused),
              QStringList{u"Obracun izabrane devizne zarade je proknjizen.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtn7, refused),
              QStringList{u"Izabrani obračun je proknjizen.\r\nOperacija otkazana!"_s});

    // Undone in turn, each after its question; the requests stay while the
    // payment is posted.
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtnBrisanje, refused),
              QStringList{u"Izabrana devizna zarada je proknjizena, nije dozvoljeno brisanje zahteva.\r\n"
                          "Operacija otkazana!"_s});
    const auto yes = [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::Yes); };
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtn8, yes).size(), 1u);
    EXPECT_EQ(yearRows(u"select SifraDokumenta from finglava"_s), QStringList{u"055X3"_s});
    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnOtknjizavanje, yes).size(), 1u);
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtnBrisanje, yes).size(), 1u);
    EXPECT_EQ(requests().DBGrid1->model()->rowCount(), 0) << "the deleted requests leave the list";
    const auto yesThenRefused = [](ui::ScriptedPrompter& p) {
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
    };
    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnOtknjizavanje, yesThenRefused).value(1),
              u"Obracun ove devizne zarade nije proknjizen.\r\nOperacija otkazana"_s);
    EXPECT_EQ(programtest::ClickPageButton(requests().BitBtn8, yesThenRefused).value(1),
              u"Ovaj obracun nije proknjizen.\r\nOperacija otkazana"_s);
    EXPECT_EQ(yearRows(u"select blnZahtevi, blnKnjObr, blnKnjPlac from devzar_zagl where Record = 5"_s),
              QStringList{u"0|0|0"_s});
    EXPECT_EQ(yearRows(u"select (select count(*) from finglava) + (select count(*) from finstavke)"
                       " + (select count(*) from priloggla) + (select count(*) from prilogstavke)"
                       " + (select count(*) from prilogveza) + (select count(*) from priloggla5)"
                       " + (select count(*) from prilogstavke5)"_s),
              QStringList{u"0"_s});
}

TEST_P(ProgramForeignPayPages, ACancelledDateOrANoChangesNothing)
{
    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnKnjizenje, [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Rejected); }),
              QStringList());
    EXPECT_EQ(yearRows(u"select count(*) from finglava"_s), QStringList{u"0"_s});
    EXPECT_EQ(yearRows(u"select blnKnjObr from devzar_zagl where Record = 5"_s), QStringList{u"0"_s});

    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnKnjizenje, [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Accepted); }),
              QStringList());
    EXPECT_EQ(programtest::ClickPageButton(postings().BitBtnOtknjizavanje, [](ui::ScriptedPrompter& p) { p.expectMessage(ui::Button::No); })
                  .size(),
              1u);
    EXPECT_EQ(yearRows(u"select count(*), min(SifraDokumenta) from finglava"_s), QStringList{u"1|055X3"_s});
    EXPECT_EQ(yearRows(u"select blnKnjObr from devzar_zagl where Record = 5"_s), QStringList{u"1"_s});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramForeignPayPages,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
