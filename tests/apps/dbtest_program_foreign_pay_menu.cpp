// The ZarDev menu's "Obracun" after the real login, in both editions: its
// four items open the calculation window, the foreign-pay persons of the
// collective run, the collective run and the calculation's files; the files'
// window of the program-budget edition makes the Treasury's XML files of the
// chosen calculation in the export folder's DevZar folder (the pair after the
// reference dialog, or with `blnSpiri` the newer commitments file alone), the
// standard edition's its Access file.

#include "program_fixture.h"

#include "collective/runs/ForeignPayCollectiveWindow.h"
#include "collective/files/ForeignPayFileExport.h"
#include "collective/runs/PersonConfigurationForm.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "contracts/UnosAutoriF.h"
#include "payroll/ForeignPayAccessTables.h"
#include "platform/db/Dataset.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "testutil/UserHome.h"

#include <QTableView>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Fixture whose year holds one foreign-pay calculation with three payment orders. The tests reach
// its windows through the ZarDev menu, press the button of the files' window with a scripted
// answer for each dialog, and compare the messages returned and the files left on disk.
class ProgramForeignPayMenu : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself; without the
        // check the inserts below would run on an unfinished world.
        ASSERT_FALSE(HasFatalFailure());
        // The key and the number differ on purpose of the checks: Record 5 is what the tests
        // locate and the orders refer to, intBrojObracuna 2 is what the window's search box
        // matches. strDK 54321 and strParam 305 return in the file names.
        inYear(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, intMesec, strDK,"
               " strParam, blnZahtevi, blnKnjObr, blnKnjPlac) values (5, 2, '2025-03-10', '2025-03-20', 2, '54321',"
               " '305', 0, 0, 0)"_s);
        // Two orders are marked blnPorIDopr, 120.5 and 80; the third, the net pay of 1000, is not
        // and has no account. The tests rely on that difference: the net pay must neither enter
        // the totals nor be reported for its empty account.
        inYear(u"insert into devzar_izv_virmani (RecGla, strParam, strDK, strFK, strEK4, strEK2, strIzF, curIznos,"
               " strRacun, strNaziv, strModel, strProzivNaBroj, strSvrha, strSifraPlacanja, datDatumObr, strMesec,"
               " strPrimaoc_Sifra, strVrsteTr_Sifra, blnPorIDopr) values"
               " (5, '305', '54321', '130', '411111', '231211', '01', 120.5, '840-711111-22', 'Poreska uprava', '97',"
               " '1234', 'Porez', '254', '2025-03-10', '03.2025.', 'JR1', '001TDZ', 1),"
               " (5, '305', '54321', '130', '412111', '231311', '01', 80, '840-721111-33', 'PIO fond', '97',"
               " '1234', 'Doprinos', '254', '2025-03-10', '03.2025.', 'JR2', '001TDZ', 1),"
               " (5, '305', '54321', '130', '411115', '237111', '01', 1000, '', 'NBS', '97', '', 'Zarada', '240',"
               " '2025-03-10', '03.2025.', 'NBS1', '001TDZ', 0)"_s);
        // Fixes the date that goes into the file names: 20250314 in the XML names and 14032025 in
        // the Access name. It differs from the calculation's own dates, 10 and 20 March, so a name
        // built from those would fail.
        podaci->clock = [] { return QDateTime(QDate(2025, 3, 14), QTime(9, 0)); };
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    bool programBudget() const { return GetParam() == core::Edition::ProgramBudget; }
    // Just names the folder beside the program and does not create it, so tests can also ask
    // whether the program made it.
    QDir devZar() const { return QDir(dir.filePath(u"DevZar"_s)); }

    /// The files' window through the menu item, standing on calculation 5.
    collective::TIzvestajMavoF* filesWindow()
    {
        // The item has the same name in both editions, although its caption and the files it leads
        // to differ.
        auto* w = choose<collective::TIzvestajMavoF>(u"ZarDev"_s, u"Kreirajaccessfajlobracuna1"_s);
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
        // window may therefore come back null, and the callers assert it again before using it.
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(w->documents() && w->documents()->locate(u"Record"_s, 5));
        }
        return w;
    }
};

TEST_P(ProgramForeignPayMenu, TheFourItemsOfObracunOpenTheirWindows)
{
    window->SwitchModule(nullptr, window->menu(u"ZarDev"_s));
    // Found by object name under the ZarDev menu. The assertion below keeps a renamed submenu from
    // being dereferenced as null.
    auto* submenu = window->menu(u"ZarDev"_s)->findChild<QMenu*>(u"Obracun5"_s);
    ASSERT_NE(submenu, nullptr);
    QStringList captions;
    for (QAction* a : submenu->actions())
        captions << a->text();
    // The fourth caption is the one that depends on the edition; the other three are compared as
    // the same text in both.
    const QString files = programBudget() ? u"Kreiraj XML fajlove"_s : u"Kreiraj access fajl obracuna"_s;
    EXPECT_EQ(captions, (QStringList{u"Generisanje obracuna deviznih zarada"_s, u"Administracija deviznih zarada"_s,
                                     u"Kreirajte zbirni obracun"_s, files}));

    struct Case {
        QString item;
        QString caption;
        // A plain function pointer is enough, as the lambdas below capture nothing. Each one tests
        // for its own window class, so one loop can check four unrelated types.
        bool (*isItsForm)(QWidget*);
    };
    // The files' window takes its title from the edition, and the same text is expected again in
    // Edit1 and in the main window's label.
    const QString title = programBudget() ? collective::kForeignPayXmlTitle : collective::kForeignPayAccessTitle;
    const Case cases[] = {
        {u"Generisanjeobracunadeviznihzarada1"_s, u"Obracun deviznih zarada"_s,
         [](QWidget* w) { return dynamic_cast<contracts::TUnosAutoriF*>(w) != nullptr; }},
        {u"Administracijadeviznihzarada1"_s, collective::kForeignPayConfigurationCaption,
         [](QWidget* w) { return dynamic_cast<collective::TfrmBrenvik_UgZbirni_Konf*>(w) != nullptr; }},
        {u"Kreirajtezbirniobracun2"_s, u"Status obračuna"_s,
         [](QWidget* w) { return dynamic_cast<collective::TfrmBrenvik_DevZarZbirniObrac*>(w) != nullptr; }},
        {u"Kreirajaccessfajlobracuna1"_s, title,
         [](QWidget* w) { return dynamic_cast<collective::TIzvestajMavoF*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        ASSERT_NE(item(c.item), nullptr);
        EXPECT_TRUE(item(c.item)->isEnabled());
        QWidget* w = choose<QWidget>(u"ZarDev"_s, c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_TRUE(c.isItsForm(w));
    }
    // The class check in the loop does not say what the form was opened for, so it is chosen again
    // and its ConfigKind is compared with the foreign-pay kind.
    auto* konf = dynamic_cast<collective::TfrmBrenvik_UgZbirni_Konf*>(
        choose<QWidget>(u"ZarDev"_s, u"Administracijadeviznihzarada1"_s));
    ASSERT_NE(konf, nullptr);
    EXPECT_EQ(konf->ConfigKind, static_cast<int>(collective::PersonConfigKind::ForeignPayCosts));

    collective::TIzvestajMavoF* w = filesWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BitBtn1->text(), u"Kreiraj"_s);
    EXPECT_EQ(w->Edit1->text(), title);
    EXPECT_EQ(window->Label1->text(), u"Izveštaj: "_s + title);
    EXPECT_EQ(w->ComboBox2->currentText(), u"Broj obracuna"_s);
    // The calculations as their own list shows them: the states as "Da" or
    // "Ne", the month by its name.
    QStringList columns;
    QAbstractItemModel* m = w->DBGrid1->model();
    // Hidden columns are skipped, since what matters is what the user sees. The guard on m lets a
    // missing model end in a failed comparison instead of a crash.
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (!w->DBGrid1->isColumnHidden(c))
            columns << m->headerData(c, Qt::Horizontal).toString();
    // A sorted copy is compared, so the test fixes which columns are shown but not their order.
    // The unsorted list is kept, because the month's position is looked up in it.
    QStringList sorted = columns;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{u"Broj obracuna"_s, u"Datum"_s, u"Datum isplate"_s, u"Knj obr"_s, u"Knj plac"_s,
                                   u"Mesec"_s, u"Param"_s, u"Zaht"_s}));
    const int month = columns.indexOf(u"Mesec"_s);
    int shownMonth = -1;
    // Turns the position among visible columns back into a model column; v grows on visible ones
    // alone. If column 0 were hidden and the month the third visible column (month = 2), the loop
    // would end with shownMonth = 3.
    for (int c = 0, v = 0; m && c < m->columnCount(); ++c)
        if (!w->DBGrid1->isColumnHidden(c) && v++ == month)
            shownMonth = c;
    ASSERT_GE(shownMonth, 0);
    const QString monthShown = m->index(0, shownMonth).data().toString();
    // Month 2 must appear as a name, so a text beginning with a digit fails. The empty case is
    // tested first, because at(0) on an empty string is not allowed.
    EXPECT_FALSE(monthShown.isEmpty() || monthShown.at(0).isDigit()) << monthShown.toStdString();
    EXPECT_EQ(w->currentPage(), u"0"_s);
    EXPECT_EQ(w->documents()->recordCount(), 1);
    // The search goes by the calculation's number, 2, and not by its key 5: typing 7 empties the
    // list and typing 2 brings the row back.
    w->Edit4->setText(u"7"_s);
    EXPECT_EQ(w->documents()->recordCount(), 0) << "searched by the calculation's number";
    w->Edit4->setText(u"2"_s);
    EXPECT_EQ(w->documents()->recordCount(), 1);
}

TEST_P(ProgramForeignPayMenu, TheFilesWindowMakesTheFilesOfTheChosenCalculation)
{
    collective::TIzvestajMavoF* w = filesWindow();
    ASSERT_NE(w, nullptr);
    if (!programBudget()) {
        // The standard edition: "Kreiraj" fills a copy of the program's template.
        ASSERT_TRUE(devZar().mkpath(u"."_s));
        // The template has to be in the DevZar folder before the button is pressed, because the
        // new file is made from it. The name 54321_14032025_305.mdb joins strDK, the clock's date
        // and strParam.
        payroll::WriteForeignPayAccessTemplate(devZar().filePath(payroll::kForeignPayTemplateName));
        EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
                  QStringList{u"Access fajl kreiran: "_s + QDir::toNativeSeparators(devZar().filePath(u"54321_14032025_305.mdb"_s))});
        EXPECT_TRUE(QFile::exists(devZar().filePath(u"54321_14032025_305.mdb"_s)));
        return;
    }

    // The reference dialog takes digits only.
    auto& d = requests::TfrmBrenvik_HelpPregled::of(*podaci);
    // The refusal is asked for directly here, so the test must put the form into the reference
    // mode itself instead of leaving that to the button.
    d.HelpPregledMode = u"DevZarPozivNaBroj"_s;
    // Refused are an empty reference, a dash, a space between digits and a letter after them.
    for (const QString& refused : {QString(), u"97-12"_s, u"12 3"_s, u"12a"_s}) {
        d.cxTextEdit9->setText(refused);
        EXPECT_EQ(d.refusal(), requests::kForeignPayReferenceRefused) << refused.toStdString();
    }
    // Leading zeros are accepted and must survive: the payments file is later expected to carry
    // 0097123 unchanged, so the reference is handled as text and not as a number.
    d.cxTextEdit9->setText(u"0097123"_s);
    EXPECT_EQ(d.refusal(), QString());
    // Clears the mode set by hand, so that the presses of the button below do not profit from it.
    // The reference typed above stays in the form and is the one accepted later.
    d.HelpPregledMode.clear();

    // "Kreiraj" on the chosen calculation. Cancelled: nothing. Accepted: the
    // pair in the program's DevZar folder, which is made, and the message
    // names it.
    ASSERT_EQ(w->state().documentKey, 5);
    // A cancelled dialog gives no message at all, hence the empty list.
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1, [](ui::ScriptedPrompter& p) { p.expectModal(QDialog::Rejected); }),
              QStringList());
    // Not even the folder may exist after a cancel. This also makes the next step meaningful: when
    // the files are found there, the export itself must have created the folder.
    EXPECT_FALSE(devZar().exists());
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1,
                             [](ui::ScriptedPrompter& p) {
                                 // The answers are given in the order the program asks for them:
                                 // first the dialog, then the closing message. Only the message's
                                 // text comes back in the list.
                                 p.expectModal(QDialog::Accepted);
                                 p.expectMessage();
                             }),
              QStringList{u"XML fajlovi obaveze i placanja su kreirani. Nalaze se na sledecoj putanji "_s
                          + QDir::toNativeSeparators(devZar().path())});
    // The dialog is closed by now, but isHidden still tells which panels had been hidden for this
    // use of the form.
    EXPECT_FALSE(d.Panel15->isHidden());
    EXPECT_TRUE(d.Panel4->isHidden());
    // Both names carry strDK, the clock's date and a final 01, and differ in 1305 for the
    // commitments and 2305 for the payments. entryList sorts by name, so the expected order is
    // stable.
    EXPECT_EQ(devZar().entryList(QDir::Files),
              (QStringList{u"54321_BE_20250314_1305_01.xml"_s, u"54321_BE_20250314_2305_01.xml"_s}));
    QFile payments(devZar().filePath(u"54321_BE_20250314_2305_01.xml"_s));
    ASSERT_TRUE(payments.open(QIODevice::ReadOnly));
    const QByteArray bytes = payments.readAll();
    // The code 12345 is not the calculation's strDK 54321, which appears in the file names; mixing
    // the two up would fail here.
    EXPECT_TRUE(bytes.contains("<ORG_CODE>12345</ORG_CODE>")) << "the firm's direct-user code";
    EXPECT_TRUE(bytes.contains("<REF_CREDIT_NUMBER>0097123</REF_CREDIT_NUMBER>"));
    // 120.50 + 80.00 = 200.50 over two orders. Had the net pay of 1000 been included, the amount
    // would be 1200.50 and the count 3.
    EXPECT_TRUE(bytes.contains("<BATCH_AMOUNT>200.50</BATCH_AMOUNT>")) << "the net pay is not sent";
    EXPECT_TRUE(bytes.contains("<COUNT_TRN>2</COUNT_TRN>"));

    // With the newer commitments format: its options, the question for the
    // commitments file already there, and its own message only.
    admin.exec(u"update opcije set blnSpiri = 1"_s);
    admin.commit();
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1,
                             [](ui::ScriptedPrompter& p) {
                                 // Three steps in this order: the dialog, the question about the
                                 // commitments file left by the previous run, answered with Yes,
                                 // and the closing message. The dialog adds no text, so two
                                 // messages are expected.
                                 p.expectModal(QDialog::Accepted);
                                 p.expectMessage(ui::Button::Yes);
                                 p.expectMessage();
                             }),
              (QStringList{u"Fajl 54321_BE_20250314_1305_01.xml već postoji.\r\nDa li želite da ga zamenite?"_s,
                           u"XML fajl uspesno kreiran: "_s
                               + QDir::toNativeSeparators(devZar().filePath(u"54321_BE_20250314_1305_01.xml"_s))}));
    EXPECT_TRUE(d.cxCheckBox8->isHidden()) << "no recording-account box for this file";
    QFile commitments(devZar().filePath(u"54321_BE_20250314_1305_01.xml"_s));
    ASSERT_TRUE(commitments.open(QIODevice::ReadOnly));
    // The budget year is 2024 although the clock and the calculation's dates lie in 2025, so it
    // must not be replaced by the year of either.
    EXPECT_TRUE(commitments.readAll().contains("<commitments cumulative_reason_code='PO07' budget_year='2024'"));
}

// A workstation whose settings name no export folder: the files go into the
// user's own folder, which the message names; the Access template is still
// read beside the program, and nothing is written there.
TEST_P(ProgramForeignPayMenu, WithoutAnExportFolderSetTheFilesGoIntoTheUsersFolder)
{
    // Has to live until the end of the test, as the folder the files are expected in is taken from
    // it.
    const testutil::UserHome home;
    // Emptied before the window is opened and the button pressed, so that the export has no
    // configured folder to use.
    settings->setExportFolder(QString());
    collective::TIzvestajMavoF* w = filesWindow();
    ASSERT_NE(w, nullptr);
    const QDir users(QDir(home.exportFolder()).filePath(u"DevZar"_s));
    if (!programBudget()) {
        // Creates the program's own folder for the template alone. The user's folder is not
        // prepared, so the program has to make it.
        ASSERT_TRUE(devZar().mkpath(u"."_s));
        payroll::WriteForeignPayAccessTemplate(devZar().filePath(payroll::kForeignPayTemplateName));
        EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
                  QStringList{u"Access fajl kreiran: "_s
                              + QDir::toNativeSeparators(users.filePath(u"54321_14032025_305.mdb"_s))});
        EXPECT_TRUE(QFile::exists(users.filePath(u"54321_14032025_305.mdb"_s)));
        // An exact comparison: reading the template here is allowed, but a second file beside it,
        // such as a copy of the result, fails the test.
        EXPECT_EQ(devZar().entryList(QDir::Files), QStringList{payroll::kForeignPayTemplateName})
            << "beside the program only the template";
        return;
    }
    // The reference is filled in beforehand because the scripted dialog is merely accepted; with
    // an empty reference it would be refused.
    requests::TfrmBrenvik_HelpPregled::of(*podaci).cxTextEdit9->setText(u"0097123"_s);
    EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1,
                             [](ui::ScriptedPrompter& p) {
                                 p.expectModal(QDialog::Accepted);
                                 p.expectMessage();
                             }),
              QStringList{u"XML fajlovi obaveze i placanja su kreirani. Nalaze se na sledecoj putanji "_s
                          + QDir::toNativeSeparators(users.path())});
    EXPECT_EQ(users.entryList(QDir::Files),
              (QStringList{u"54321_BE_20250314_1305_01.xml"_s, u"54321_BE_20250314_2305_01.xml"_s}));
    // In this edition nothing needs to be read beside the program, so the folder must not even
    // come into being.
    EXPECT_FALSE(devZar().exists()) << "nothing beside the program";
}

TEST_P(ProgramForeignPayMenu, AnOrderWithoutItsPayeesAccountIsNamedAndNoFileIsMade)
{
    // The PIO contribution's constant named no account of the list: its
    // order has none, and a file of it would send the contribution nowhere.
    inYear(u"update devzar_izv_virmani set strRacun = '' where strNaziv = 'PIO fond'"_s);
    collective::TIzvestajMavoF* w = filesWindow();
    ASSERT_NE(w, nullptr);
    // Just the PIO order may be named. The net-pay order has no account either, but it is not a
    // tax or contribution order, so its absence from the text is part of the check.
    const QString refusal = u"Nalozi bez racuna primaoca ili sifre placanja: PIO fond.\r\nPrimaoca bira konstanta u "
                            "meniju Devizne zarade - Sifarnici - Konstante (porezi i doprinosi); racun i sifra "
                            "placanja primaoca upisuju se u Popis racuna iz javnog sektora (Pomocni sifarnici). Nalozi "
                            "ih uzimaju kada se fajl pravi: posle unosa ponovo pritisnite „Kreiraj”."_s;
    if (programBudget()) {
        // A valid reference is given so that the dialog can be accepted: the refusal comes after
        // it, as a message of its own.
        requests::TfrmBrenvik_HelpPregled::of(*podaci).cxTextEdit9->setText(u"0097123"_s);
        EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1,
                                 [](ui::ScriptedPrompter& p) {
                                     p.expectModal(QDialog::Accepted);
                                     p.expectMessage();
                                 }),
                  QStringList{refusal + u"\nXML fajl nije napravljen."_s});
    } else {
        ASSERT_TRUE(devZar().mkpath(u"."_s));
        // The template is put in place so that the missing account is the one reason left for
        // refusing the file.
        payroll::WriteForeignPayAccessTemplate(devZar().filePath(payroll::kForeignPayTemplateName));
        EXPECT_EQ(programtest::ClickPageButton(w->BitBtn1, [](ui::ScriptedPrompter& p) { p.expectMessage(); }),
                  QStringList{refusal + u"\nAccess fajl nije napravljen."_s});
    }
    // Holds for both editions: a folder that does not exist also lists as empty. The pattern
    // 5*.mdb looks for a result named after strDK 54321, so that the template may remain.
    EXPECT_EQ(devZar().entryList({u"*.xml"_s, u"5*.mdb"_s}, QDir::Files), QStringList()) << "no file";
}

// The suite runs once per edition; the tests branch on programBudget() where the files or captions
// differ.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramForeignPayMenu,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace BRENVIK_UNITY_ID
} // namespace
