// The files a new direct budget user makes on the road, in each edition,
// from an empty server and with no SQL but what the program runs: the
// payment of the first day posted, the budget-execution statement's
// workbook (read back by openpyxl, also as a reader that does not
// recalculate) and the program budget's JSON file, the plan and its amount
// they need entered where the refusal says, column 4 read from the plan
// alone; the year backed up and restored through
// the service menu, the backup's data there afterwards and what was entered
// after it gone, also from the open list; the PPP-PD return of an author's
// fee calculated and paid in its windows; a foreign-pay calculation and its
// Treasury XML files (program budget) or Access file (standard).

#include "main_road.h"
#include "plan_entry.h"

#include "admin/BackUpF.h"
#include "budget/PlanBrowserF.h"
#include "budget/PlanLinesChooser.h"
#include "collective/reports/ReportSelectorWindow.h"
#include "collective/runs/PersonConfigurationForm.h"
#include "contracts/DateOrMonthDialog.h"
#include "payroll/ForeignPayAccessTables.h"
#include "payroll/ForeignPayWindow.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "requests/entry/EntryLookupBox.h"
#include "schema/StatementLayout.h"
#include "statements/StatementCommands.h"
#include "statements/StatementWorkbook.h"

#include "../treasury/WorkbookCells.h"

#include <QAbstractItemModel>
#include <QJsonDocument>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

/// The account of the bank that receives the net pay of foreign pay.
const QString kNetBankAccount = u"908-0000000015001-88"_s;

class FilesRoad : public SecondDayRoad {
protected:
    /// The files the program's installation puts beside it (the empty
    /// statement workbooks, the PPP-PD template), copied into the program's
    /// folder of this run as an installation does.
    void installProgramFiles()
    {
        const QDir built = QFileInfo(schema::StatementLayoutScriptPath(apptest::firstYear())).absoluteDir();
        for (const QString& name : {u"Obrazac_br5_2015.xlsx"_s, u"Obr.5 2005 - Prazan - 2007.xlsx"_s,
                                    u"PPP_PD.xlsx"_s}) {
            QFile::remove(QDir(dir.path()).filePath(name));
            ASSERT_TRUE(QFile::copy(built.filePath(name), QDir(dir.path()).filePath(name))) << name.toStdString();
        }
        // The standard edition's template of the foreign-pay Access file.
        const QString devZar = QDir(dir.path()).filePath(payroll::kForeignPayFolderName);
        ASSERT_TRUE(QDir().mkpath(devZar));
        ASSERT_TRUE(QFile::copy(built.filePath(u"../Brenvik/"_s + payroll::kForeignPayFolderName + u'/'
                                               + payroll::kForeignPayTemplateName),
                                QDir(devZar).filePath(payroll::kForeignPayTemplateName)));
    }

    /// The first day's payment on the road's line: the commitment, the
    /// payment made from it, its accounts assigned and both posted.
    void postTheFirstPayment(ui::ScriptedPrompter& p, shell::TPodaciF& podaci, shell::TGlavnaF& window, bool pb)
    {
        setUpTheRoad(p, window, pb);
        if (::testing::Test::HasFatalFailure())
            return;
        enterCommitment(p, podaci, window, pb);
        if (::testing::Test::HasFatalFailure())
            return;
        makePayment(p, window);
        if (::testing::Test::HasFatalFailure())
            return;
        assignAndPost(p, window);
    }

    /// The window the menu item `item` opens, as class W.
    template <class W>
    static W* openWindow(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& item)
    {
        run(window, item);
        W* opened = activeChild<W>(window);
        EXPECT_NE(opened, nullptr) << item.toStdString() << p.problems();
        return opened;
    }

    /// Presses the report page's button; the one message it shows.
    static QString press(ui::ScriptedPrompter& p, ledger::TIzvestajF& report)
    {
        const size_t before = p.prompts.size();
        p.expectMessage();
        report.control<QPushButton>(u"BitBtn1"_s)->click();
        return p.prompts.size() > before ? p.prompts[before].text : QString();
    }

    /// The path named in "Fajl <name> je uspesno kreiran. ... <folder>".
    static QString createdFile(const QString& message)
    {
        static const QRegularExpression named(u"^Fajl <(.+)> je uspesno kreiran\\.\\r\\nNalazi se na putanji <(.+)>$"_s);
        const QRegularExpressionMatch m = named.match(message);
        return m.hasMatch() ? QDir(QDir::fromNativeSeparators(m.captured(2))).filePath(m.captured(1)) : QString();
    }
};

/// The sheet row of the statement's line of `account`, from the reader's
/// "A1=value" lines of the lines sheet.
QString rowOf(const QStringList& cells, const QString& account)
{
    QString row;
    for (const QString& c : cells)
        if (c.startsWith(u'B') && c.section(u'=', 1).trimmed() == account)
            row = c.section(u'=', 0, 0).mid(1);
    return row;
}

/// The cells of the statement's line of `account` on the lines sheet, as
/// "column=value", from the reader's "A1=value" lines.
QStringList lineCells(const QStringList& cells, const QString& account)
{
    const QString row = rowOf(cells, account);
    QStringList out;
    if (row.isEmpty())
        return out;
    static const QRegularExpression cell(u"^([A-Z]+)(\\d+)=(.*)$"_s);
    for (const QString& c : cells) {
        const QRegularExpressionMatch m = cell.match(c);
        if (m.hasMatch() && m.captured(2) == row && m.captured(1) != u"A"_s)
            out << m.captured(1) + u'=' + m.captured(3);
    }
    return out;
}

TEST_P(FilesRoad, TheStatementOfThePostedPaymentThenTheYearBackedUpAndRestored)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    installProgramFiles();
    ASSERT_FALSE(HasFatalFailure());
    const QString backups = QDir(dir.path()).filePath(u"arhive"_s);
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString cwd = QDir::currentPath();
    bool reached = false;
    QString workbookMessage, jsonMessage, planRefusal, backupLabel, restoreMessage;
    QStringList signersShown;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        postTheFirstPayment(p, podaci, window, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;

        // The statement's workbook. The program budget's wants the firm's
        // plan, and says where it is entered; the user enters it there with
        // the road's activity as its item, "Odaberi programske aktivnosti i
        // projekte".
        if (pb) {
            window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
            ledger::TIzvestajF* refused = openWindow<ledger::TIzvestajF>(p, window, u"Excel1"_s);
            if (!refused)
                return 0;
            planRefusal = press(p, *refused);
            closeChild(refused);
            window.SwitchModule(nullptr, window.menu(u"ProgramskiBudzet"_s));
            auto* plans = openWindow<codelists::TUniver1F>(p, window, u"Programskiperiod1"_s);
            if (!plans)
                return 0;
            QTest::mouseClick(plans->BitBtn1, Qt::LeftButton); // "Novi"
            type(*plans, u"Naziv"_s, u"Plan 2026-2028"_s);
            p.expectModalRun();
            whenModal<budget::TPlanLinesChooser>([](budget::TPlanLinesChooser& chooser) {
                ASSERT_EQ(chooser.cxGrid1->topLevelItemCount(), 1);
                EXPECT_EQ(chooser.cxGrid1->topLevelItem(0)->text(3), kActivity);
                chooser.tick(0, true);
                shoot(chooser, u"road-40-plan"_s);
                EXPECT_EQ(chooser.save(), 1);
            });
            clickShown(*plans, u"cxButton1"_s);
            EXPECT_EQ(plans->list()->recordCount(), 1) << p.problems();
            closeChild(plans);
            // The plan's amount of the road's account (4261), in thousands,
            // in "Predlog budzeta / Finansijskog plana" of the plan chosen
            // with the module's button: 120, where the year's appropriation
            // of 426 is 100.
            p.expectChoice(0);
            window.clickButton(u"BitBtn16"_s);
            auto* browser = openWindow<budget::TPB_SifarnikF>(p, window, u"PredlogbudzetaFinansijskogplana1"_s);
            if (!browser)
                return 0;
            for (QTreeWidgetItemIterator it(browser->tree()); *it; ++it)
                if ((*it)->text(1) == u"PA"_s && (*it)->text(2) == kActivity)
                    browser->tree()->setCurrentItem(*it);
            plantest::clickLink(browser, u"NewAppropriation"_s);
            plantest::enter(u"4261"_s, {}, {u"120"_s, u"120"_s, u"120"_s});
            shoot(window, u"road-40-plan-amount"_s);
            closeChild(browser);
        }
        window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
        ledger::TIzvestajF* report = openWindow<ledger::TIzvestajF>(p, window, u"Excel1"_s);
        if (!report)
            return 0;
        shoot(window, u"road-41-statement-workbook"_s);
        workbookMessage = press(p, *report);
        closeChild(report);
        if (pb) {
            // Its JSON file, numbered 1 for the period 7, the plan chosen.
            p.expectChoice(0);
            report = openWindow<ledger::TIzvestajF>(p, window, u"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1"_s);
            if (!report)
                return 0;
            report->control<QLineEdit>(u"Edit65"_s)->setText(u"1"_s);
            report->control<QLineEdit>(u"Edit66"_s)->setText(u"7"_s);
            shoot(window, u"road-42-statement-json"_s);
            jsonMessage = press(p, *report);
            closeChild(report);
        }

        // The backup folder on the options' page, then "Pakovanje podataka".
        auto* options = openWindow<admin::TOpcijeF>(p, window, u"Opcije1"_s);
        if (!options)
            return 0;
        // The server the program works with is named, stored or not.
        EXPECT_FALSE(options->Server->text().isEmpty() && options->Server->placeholderText().isEmpty());
        options->BackupPath->setFocus();
        options->BackupPath->selectAll();
        typeInto(options->BackupPath, backups);
        options->BitBtn2->click(); // "Prihvati"
        closeChild(options);
        auto* backup = openWindow<admin::TBackUpF>(p, window, u"Pakovanjepodataka1"_s);
        if (!backup)
            return 0;
        backup->BitBtn1->click();
        backupLabel = backup->Label1->text();
        EXPECT_EQ(backup->FileListBox1->count(), 1);
        shoot(window, u"road-43-backup"_s);
        closeChild(backup);

        // A signer entered after the backup, the list left open.
        auto* signers = openWindow<codelists::TUniver1F>(p, window, u"Popisovlascenihlica1"_s);
        if (!signers)
            return 0;
        addCodeListRow(*signers, {{u"SifraGla"_s, u"3"_s}, {u"Naziv"_s, u"Posle Arhive"_s}});
        EXPECT_EQ(signers->list()->recordCount(), 3);

        // "Raspakivanje podataka": the year is there, replaced after "Da".
        auto* restore = openWindow<admin::TBackUpF>(p, window, u"Raspakivanjepodataka1"_s);
        if (!restore)
            return 0;
        EXPECT_EQ(restore->FileListBox1->count(), 1);
        // The window says what it does: it restores, it archives nothing.
        QStringList captions;
        for (QLabel* l : restore->findChildren<QLabel*>())
            captions << l->text();
        EXPECT_FALSE(captions.join(u' ').contains(u"arhivirate"_s)) << captions.join(u" | "_s).toStdString();
        p.expectMessage(ui::Button::Yes);
        const size_t before = p.prompts.size();
        p.expectMessage();
        restore->BitBtn3->click();
        if (p.prompts.size() > before + 1)
            restoreMessage = p.prompts[before + 1].text;
        shoot(window, u"road-44-restore"_s);
        closeChild(restore);
        db::Dataset& shown = *signers->list();
        for (shown.first(); !shown.eof(); shown.next())
            signersShown << shown.field(u"Naziv"_s).asString();
        closeChild(signers);
        return 0;
    });
    QDir::setCurrent(cwd);
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';

    // The workbook: the expense and the revenue of the payment on their
    // lines (in thousands, source 01 in column 6), the appropriation of 426
    // on its line, the firm in the header.
    // The program budget's refusal says which entry feeds which column, and
    // where the plan is entered.
    if (pb) {
        EXPECT_EQ(planRefusal.section(u"\r\n"_s, 1), statements::kPlanColumnSource) << planRefusal.toStdString();
    }
    const QString workbook = createdFile(workbookMessage);
    ASSERT_FALSE(workbook.isEmpty()) << workbookMessage.toStdString();
    const QStringList lines = treasurytest::ReadSheetCells(workbook, u"Obrazac5Stavke"_s);
    for (const QString& account : {u"426100"_s, u"791100"_s}) {
        EXPECT_TRUE(lineCells(lines, account).contains(u"F=30"_s))
            << account.toStdString() << ": " << lineCells(lines, account).join(u' ').toStdString();
    }
    // Column 4: the program budget's from its plan alone, on the account and
    // summed into its group, category and class (the appropriation of 426,
    // 100, is not read again); the standard edition's from the
    // appropriation. A reader that does not recalculate shows the sums of
    // the template: the line's total (column 5) and the group's execution.
    const QString planned = pb ? u"120"_s : u"100"_s;
    const QStringList column4 =
        pb ? QStringList{u"426100"_s, u"426000"_s, u"420000"_s, u"400000"_s} : QStringList{u"426000"_s};
    for (const QString& account : column4)
        EXPECT_TRUE(lineCells(lines, account).contains(u"D="_s + planned))
            << account.toStdString() << ": " << lineCells(lines, account).join(u' ').toStdString();
    const QString expense = rowOf(lines, u"426100"_s), group = rowOf(lines, u"426000"_s);
    EXPECT_EQ(treasurytest::ReadShownValues(workbook, u"Obrazac5Stavke"_s,
                                            {u"E"_s + expense, u"E"_s + group, u"F"_s + group}),
              (QStringList{u"E"_s + expense + u"=30"_s, u"E"_s + group + u"=30"_s, u"F"_s + group + u"=30"_s}));
    const QStringList header = treasurytest::ReadSheetCells(workbook, u"Obrazac5Gla"_s);
    // The firm, the budget user and the direct user the statement is of,
    // by code and name.
    for (const QString& cell : {u"A2="_s + kDirectUser, u"B2="_s + kFirmName, u"C2="_s + kDirectUser,
                                u"D2="_s + kFirmName})
        EXPECT_TRUE(header.contains(cell)) << cell.toStdString() << "\n" << header.join(u'\n').toStdString();

    // The JSON file, parsed: the firm and the expense of the road's
    // program and activity.
    if (pb) {
        const QString json = createdFile(jsonMessage);
        ASSERT_FALSE(json.isEmpty()) << jsonMessage.toStdString();
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        const QByteArray compact = doc.toJson(QJsonDocument::Compact);
        EXPECT_TRUE(compact.contains("\"ReportTypePeriodId\":7")) << compact.toStdString();
        EXPECT_TRUE(compact.contains(("\"Program\":\"" + kProgram + "\"").toUtf8())) << compact.toStdString();
        for (const char* line : {"\"5232\":[120,30]", "\"5105\":[0,30]"})
            EXPECT_TRUE(compact.contains(line)) << line << "\n" << compact.toStdString();
    }

    // The backup and the restore: the posted payment is there, the signer
    // entered after the backup is gone, from the open list too.
    EXPECT_EQ(backupLabel, u"Arhiviranje uspešno završeno"_s);
    EXPECT_TRUE(restoreMessage.startsWith(u"Raspakivanje podataka je završeno."_s)) << restoreMessage.toStdString();
    EXPECT_EQ(admin.scalar(u"select sum(Dug) from "_s + y + u"finstavke where SifraKonta='426111'"_s).toDouble(),
              30000.0);
    EXPECT_EQ(admin.scalar(u"select group_concat(Naziv order by Sifra) from "_s + y
                           + u"sifrarnicistalni where Sifrarnik='Ovlascena lica'"_s)
                  .toString(),
              u"Petar Petrović,Jovana Jović"_s);
    EXPECT_EQ(signersShown, (QStringList{u"Petar Petrović"_s, u"Jovana Jović"_s}));
}

// The PPP-PD return of the author's fee: the person under contract, the
// contract rates with the return's kind of income (OVP) and the fee
// calculated and paid in their windows, then "PPP-PD Ugovori" for the
// month of the payment: the return's workbook names the firm by its tax
// number and the person's income with its gross.
TEST_P(FilesRoad, ThePppPdReturnOfAnAuthorsFee)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    installProgramFiles();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir viewing;
    ASSERT_TRUE(viewing.isValid());
    office::setViewingFolderForTests(viewing.path());
    QStringList opened;
    const office::FileOpener previous = office::setFileOpener([&opened](const QString& path) {
        opened << path;
        return true;
    });
    struct Restore {
        office::FileOpener opener;
        ~Restore()
        {
            office::setFileOpener(opener);
            office::setViewingFolderForTests({});
        }
    } restore{previous};
    bool reached = false;
    QString calculated;
    QStringList shownNames;
    const QDate today = QDate::currentDate();
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        setUpTheRoad(p, window, pb, false, {{u"426"_s, u"100000"_s}, {u"423"_s, u"200000"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        const QString person = enterContractPerson(p, window, &shownNames, u"05"_s);
        if (::testing::Test::HasFatalFailure() || person.isEmpty())
            return 0;
        enterContractRates(p, window, {{u"strOPAutor"_s, u"301"_s}, {u"strOVPAutor"_s, u"301"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        calculated = calculateAuthorsFee(p, window, pb, person);
        if (::testing::Test::HasFatalFailure())
            return 0;
        // "PPP-PD Ugovori" for the month of the payment.
        window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
        p.expectModalRun();
        whenModal<contracts::TfrmBrenvik_Izbor>([today](contracts::TfrmBrenvik_Izbor& d) {
            d.CheckBox1->setChecked(true);
            d.ComboBox1->setCurrentIndex(today.month() - 1);
            shoot(d, u"road-45-ppp-pd-month"_s);
            d.BitBtn1->click();
        });
        run(window, u"PPPPDUgovori1"_s);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(calculated.section(u'/', 0, 0), u"109.375,00"_s) << calculated.toStdString();
    ASSERT_EQ(opened.size(), 2) << opened.join(u' ').toStdString();
    const QStringList cells = treasurytest::ReadWorkbookCells(opened[0]);
    // The return: the month, the firm by its tax number, registry number
    // and name; the person's line with the kind of income (recipient kind
    // 05, the author's fee's OVP 301), the gross, the tax base (the gross
    // less the normed 20 %), the tax, the PIO contribution and the health
    // contribution the calculation computed and the requests paid (the
    // gross less the tax, the PIO and the 70 000 of net and deduction).
    const QString month = today.toString(u"yyyy-MM"_s);
    for (const QString& cell : {u"C4="_s + month, u"H9=101234567"_s, u"E11=08012345"_s, u"H11="_s + kFirmName,
                                u"C17=0101990710008"_s, u"E17=Anić"_s, u"F17=Ana"_s, u"H17=105301000"_s,
                                u"L17=109375.00"_s, u"M17=87500.00"_s, u"N17=8750.00"_s, u"P17=21875.00"_s,
                                u"Q17=8750.00"_s})
        EXPECT_TRUE(cells.contains(cell)) << cell.toStdString() << "\n" << cells.join(u'\n').toStdString();
    EXPECT_TRUE(cells.filter(QRegularExpression(u"^[A-Z]+18=(?!2$)"_s)).isEmpty()) << "one person, one line";
    // The list of the return's contracts beside it: the calculation with
    // its net, its month and its OVP.
    const QStringList list = treasurytest::ReadWorkbookCells(opened[1]);
    for (const QString& cell : {u"A5=autor"_s, u"B5=1"_s, u"C5=68.000,00"_s, u"F5="_s + QString::number(today.month()),
                                u"G5=301"_s})
        EXPECT_TRUE(list.contains(cell)) << cell.toStdString() << "\n" << list.join(u'\n').toStdString();
}

// Foreign pay: the tax rates shown as the program's proposal, the general
// constants, a country and an employee with the foreign-pay data entered in
// their windows (a coefficient and a rate below zero refused as they are
// typed), a calculation made with the Insert key in "Obracun deviznih
// zarada" (its "Novi" says how), its header refused once with every empty
// field named, then with the codes picked, and its line calculated, the
// year's first saying which rates are still proposed; its requests, refused
// while the general constants name no bank of the net pay ("NBS:"), made
// from that line once the bank is picked there, the retry saying so and the
// list showing them; then "Kreiraj XML fajlove" (program-budget edition:
// the Treasury's pair of files, read by xmllint) or "Kreiraj access fajl
// obracuna" (standard: the Access file read by mdb-export), refused while
// the payees of the taxes have no account, made once their accounts are
// entered in the payees' own list, the calculation untouched.
TEST_P(FilesRoad, AForeignPayCalculationAndItsFiles)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    installProgramFiles();
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QStringList taxAccounts, shownNames, typedRefusals;
    QString filesMessage, filesRefusal, net, rateRefusal, headerRefusal, requestsRefusal, firstCalculationNote,
        requestsMade, newCalculationHint, lineFk;
    QStringList constantsNotices;
    QStringList notices;
    int requestsShown = -1;
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        // The road's budget line funds the pay (411) too, and an overrun is
        // refused: the requests are checked on the line the pay names.
        setUpTheRoad(p, window, pb, false, {{u"426"_s, u"100000"_s}, {u"411"_s, u"200000"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        forbidOverruns(p, window);
        window.SwitchModule(nullptr, window.menu(u"ZarDev"_s));
        // The rates the year starts with are named as the program's
        // proposal, to be checked and saved.
        auto* taxes = openWindow<codelists::TUniver1F>(p, window, u"Konstanteporeziidoprinosi1"_s);
        if (!taxes)
            return 0;
        const auto proposed = [](codelists::TUniver1F& w) {
            auto* notice = w.findChild<QLabel*>(u"LabelPredlozeneStope"_s);
            return notice && notice->isVisibleTo(&w) ? notice->text() : QString();
        };
        notices << proposed(*taxes);
        shoot(window, u"road-57-foreign-pay-rates-proposed"_s);
        // The payee's payment code, typed on the constant's page, is the
        // payee's (and back).
        EXPECT_TRUE(taxes->list()->locate(u"Sifra"_s, u"001KDZ"_s));
        for (const QString& code : {u"253"_s, u"254"_s}) {
            QTest::mouseClick(taxes->BitBtn2, Qt::LeftButton); // "Izmeni"
            type(*taxes, u"strJR_SifraPlac"_s, code);
            QTest::mouseClick(taxes->BitBtn3, Qt::LeftButton); // "Prihvati"
            EXPECT_FALSE(taxes->editing());
            EXPECT_EQ(taxes->list()->field(u"strJR_SifraPlac"_s).asString(), code);
            EXPECT_EQ(admin.scalar(u"select strSifraPlac_Sifra from Kor1God"_s + QString::number(apptest::firstYear())
                                   + u".zaposleni where Status='primaoc' and Sifra='0011JS'"_s)
                          .toString(),
                      code);
        }
        notices << proposed(*taxes);
        closeChild(taxes);
        // The general constants of foreign pay: the values the year starts
        // with are the program's proposal, and the window says so in red
        // until the user saves them.
        auto* constants = openWindow<codelists::TKonstanteF>(p, window, u"Konstanteopste1"_s);
        if (!constants)
            return 0;
        const auto proposal = [constants] {
            return constants->ProposedPanel->isVisibleTo(constants) ? constants->ProposedNotice->text() : QString();
        };
        constantsNotices << proposal();
        shoot(window, u"road-57-foreign-pay-constants-proposed"_s);
        for (const auto& [field, text] : {std::pair{u"dblBrutoCenaRada"_s, u"3203,38"_s},
                                          std::pair{u"dblNeoporeziviIznos"_s, u"6554"_s},
                                          std::pair{u"dblMRProcenat"_s, u"0,4"_s},
                                          std::pair{u"dblProvizija"_s, u"0,4"_s},
                                          std::pair{u"strKonto1"_s, u"131211"_s}}) {
            ui::DbLineEdit* e = constants->edit(field);
            EXPECT_NE(e, nullptr) << field.toStdString();
            if (!e)
                return 0;
            e->setFocus();
            e->selectAll();
            typeInto(e, text);
        }
        constants->BitBtn7->click(); // "Prihvati"
        constantsNotices << proposal();
        closeChild(constants);
        // The country of the mission with its costs.
        auto* countries = openWindow<codelists::TUniver1F>(p, window, u"Popisdrzava2"_s);
        if (!countries)
            return 0;
        addCodeListRow(*countries, {{u"Naziv"_s, u"Austrija"_s}, {u"dblDrzavaTroskovi"_s, u"40"_s}});
        const QString country = countries->list()->field(u"Sifra"_s).asString();
        EXPECT_FALSE(country.isEmpty());
        closeChild(countries);
        // The employee with the foreign-pay data, and the municipality, the
        // bank and the account every permanent employee is saved with.
        auto* employees = openWindow<codelists::TUniver1F>(p, window, u"Popiszaposlenih1"_s);
        if (!employees)
            return 0;
        QTest::mouseClick(employees->BitBtn1, Qt::LeftButton);
        // A coefficient typed at or below zero is refused once it is entered.
        for (const auto& [field, text] : {std::pair{u"dblKoef"_s, u"-8"_s}, std::pair{u"dblKoefDin"_s, u"0"_s}}) {
            type(*employees, field, text);
            p.expectMessage();
            QTest::keyClick(editorOf(*employees, field), Qt::Key_Return);
            typedRefusals << (p.prompts.empty() ? QString() : p.prompts.back().text);
            EXPECT_TRUE(employees->list()->field(field).isNull()) << field.toStdString();
        }
        for (const auto& [field, text] : {std::pair{u"Ime"_s, u"Marko"_s}, std::pair{u"Prezime"_s, u"Marković"_s},
                                          std::pair{u"JMBG"_s, u"0202985710015"_s},
                                          std::pair{u"tekuciRacun"_s, u"160-0000000000333-22"_s},
                                          std::pair{u"strSifra_Drzave"_s, country}, std::pair{u"dblKoef"_s, u"8"_s},
                                          std::pair{u"dblKoefDin"_s, u"10"_s}, std::pair{u"dblKoefDev2"_s, u"100"_s}})
            type(*employees, field, text);
        pickFirmsMunicipality(p, *employees, u"SpeedButton4"_s);
        addRoadBank(p, *employees, u"SpeedButton5"_s);
        // The country's name stands beside its code.
        const ui::DbLineEdit* countryName = editorOf(*employees, u"NazivDrzave"_s);
        EXPECT_EQ(countryName ? countryName->text() : u"(no box)"_s, u"Austrija"_s);
        shoot(window, u"road-55-foreign-pay-employee"_s);
        QTest::mouseClick(employees->BitBtn3, Qt::LeftButton);
        EXPECT_FALSE(employees->editing()) << p.problems();
        const QString employee = employees->list()->field(u"Sifra"_s).asString();
        closeChild(employees);
        // Paid abroad at the month's rate, given when the first calculation
        // of the line is refused for want of it.
        const auto giveTheRate = [&] {
            // The employee joins the salary in
            // "Administracija deviznih zarada" and is given the rate there.
            auto* administration =
                openWindow<collective::TfrmBrenvik_UgZbirni_Konf>(p, window, u"Administracijadeviznihzarada1"_s);
            if (!administration)
                return;
            EXPECT_EQ(administration->cxComboBox1->currentText(), u"Devizne zarade"_s);
            p.expectModalRun();
            whenModal<collective::TfrmBrenvik_UgZbirni_Izbor>([](collective::TfrmBrenvik_UgZbirni_Izbor& d) {
                ASSERT_EQ(d.cxGrid4->topLevelItemCount(), 1);
                d.tick(0, true);
                d.Label4->click();
            });
            administration->Label2->click();
            QAbstractItemModel* paid = administration->cxGrid3->model();
            EXPECT_EQ(paid->rowCount(), 1) << p.problems();
            int rate = -1;
            for (int c = 0; c < paid->columnCount(); ++c)
                if (paid->headerData(c, Qt::Horizontal).toString() == u"Kurs"_s)
                    rate = c;
            EXPECT_GE(rate, 0) << "the grid shows no rate";
            if (rate < 0)
                return;
            // Below zero it is refused and the rate stays as it was.
            p.expectMessage();
            typeIntoCell(administration->cxGrid3, 0, rate, u"-117,25"_s);
            typedRefusals << (p.prompts.empty() ? QString() : p.prompts.back().text);
            EXPECT_TRUE(paid->index(0, rate).data(Qt::EditRole).toString().isEmpty()) << p.problems();
            typeIntoCell(administration->cxGrid3, 0, rate, u"117,25"_s);
            EXPECT_EQ(paid->index(0, rate).data(Qt::EditRole).toDouble(), 117.25) << p.problems();
            closeChild(administration);
        };

        // "Obracun deviznih zarada": the line under its buttons says how a
        // calculation is made, as its greyed "Novi" does; Insert makes one.
        auto* form = openWindow<contracts::TUnosAutoriF>(p, window, u"Generisanjeobracunadeviznihzarada1"_s);
        if (!form)
            return 0;
        EXPECT_FALSE(form->buttonNovi->isEnabled());
        EXPECT_TRUE(form->buttonNovi->toolTip().contains(u"Insert"_s)) << form->buttonNovi->toolTip().toStdString();
        newCalculationHint = form->KeyHints->isVisibleTo(form) ? form->KeyHints->text() : QString();
        newCalculationHint.replace(QChar(0x00A0), u' ');
        auto* page = form->page()->findChild<payroll::TfraBK_DevZarStavke*>();
        EXPECT_NE(page, nullptr);
        if (!page)
            return 0;
        form->findChild<QAction*>(u"InsGlava"_s)->trigger();
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Insert) << p.problems();
        // "Prihvati" of the empty header names everything it lacks at once.
        p.expectMessage();
        page->headerAccept->click();
        headerRefusal = p.prompts.empty() ? QString() : p.prompts.back().text;
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Insert) << p.problems();
        shoot(window, u"road-53-foreign-pay-header-refused"_s);
        type(*page, u"strParam"_s, u"12"_s);
        type(*page, u"datDatum"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s));
        // A new calculation names no month until the user chooses one; the
        // month chosen stays while the codes are picked after it.
        EXPECT_EQ(page->ComboBox1->currentIndex(), -1);
        const QString month = page->ComboBox1->itemText(QDate::currentDate().month() - 1);
        pickIn(page->ComboBox1, month);
        p.expectModalRun();
        whenModal<codelists::TUniver2F>([](codelists::TUniver2F& list) {
            MainRoadOn::addIndirectUser(list);
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        page->picker(u"strIK"_s)->click();
        type(*page, u"strFK"_s, kFk);
        pickSigner(p, page->picker(u"strOveravaSifra"_s), 0);
        pickSigner(p, page->picker(u"strOdobravaSifra"_s), 1);
        shownNames << page->nameBox(u"strIK"_s)->text();
        EXPECT_EQ(page->ComboBox1->currentText(), month);
        page->headerAccept->click();
        EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Browse) << p.problems();

        // The line: the employee, the source's sub-code, the payment code
        // picked, the revenue account typed; accepted, it is calculated.
        page->lineNew->click();
        // The page says where the employee's inputs of the calculation are.
        auto* inputs = page->findChild<QLabel*>(u"LabelUlazniPodaci"_s);
        EXPECT_TRUE(inputs && inputs->isVisibleTo(page) && inputs->text().contains(u"Popis zaposlenih"_s));
        db::Dataset* line = form->UniverDS();
        EXPECT_EQ(line->state(), db::Dataset::State::Insert) << p.problems();
        type(*page, u"strZap_Sifra"_s, employee);
        p.expectModalRun();
        whenModal<codelists::TUniver2F>([](codelists::TUniver2F& list) {
            EXPECT_TRUE(list.GoreS()->locate(u"Sifra"_s, u"01"_s));
            EXPECT_TRUE(list.UniverSource()->locate(u"Sifra"_s, u"00"_s));
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        page->picker(u"strPIF"_s)->click();
        // The line's budget line: the standard edition's project (the
        // calculation's classification is its line's); the program budget's
        // program and activity chosen, the classification the calculation's.
        if (pb) {
            for (const QString& field : {u"strProgram_Sifra"_s, u"strFK"_s, u"strPASifra"_s}) {
                const requests::EntryLookupBox* box = page->budgetLineBox(field);
                EXPECT_TRUE(box && box->isVisibleTo(page)) << field.toStdString();
            }
            lineFk = page->budgetLineBox(u"strFK"_s)->code();
            pickIn(page->budgetLineBox(u"strProgram_Sifra"_s), kProgram);
            pickIn(page->budgetLineBox(u"strPASifra"_s), kActivity);
        } else {
            EXPECT_FALSE(page->budgetLineBox(u"strFK"_s)->isVisibleTo(page));
            type(*page, u"strSP"_s, kProject);
        }
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
            EXPECT_TRUE(list.list()->locate(u"Sifra"_s, u"240"_s));
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        page->picker(u"strSifraPlacanja"_s)->click();
        type(*page, u"strKonto7"_s, u"791111"_s);
        shownNames << page->editZaposleni->text() << page->nameBox(u"strIzF"_s)->text()
                   << page->nameBox(u"strSifraPlacanja"_s)->text() << page->nameBox(u"strKonto7"_s)->text();
        shoot(window, u"road-50-foreign-pay"_s);
        // Accepted before the employee has a rate, the line is refused and
        // stays as typed; the rate given in its window, it is calculated.
        p.expectMessage();
        page->lineAccept->click();
        EXPECT_FALSE(p.prompts.empty());
        if (p.prompts.empty())
            return 0;
        rateRefusal = p.prompts.back().text;
        EXPECT_EQ(line->state(), db::Dataset::State::Insert) << p.problems();
        giveTheRate();
        if (::testing::Test::HasFatalFailure())
            return 0;
        window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        QCoreApplication::processEvents();
        p.expectMessage();
        page->lineAccept->click();
        firstCalculationNote = p.prompts.back().text;
        EXPECT_EQ(line->state(), db::Dataset::State::Browse) << p.problems();
        net = line->field(u"dblNetoDev"_s).asString();
        page->lineBack->click();

        // The requests of the calculation: the general constants name no
        // bank of the net pay yet, and the refusal says where it goes.
        p.expectMessage();
        form->Frame71->BitBtnGenerisanje->click();
        requestsRefusal = p.prompts.empty() ? QString() : p.prompts.back().text;
        auto* general = openWindow<codelists::TKonstanteF>(p, window, u"Konstanteopste1"_s);
        if (!general)
            return 0;

        // "NBS:" picked from "Popis banaka", where the bank is added with its
        // account; the reference of its payment typed below it.
        QPushButton* bank = general->pickerButton(u"strNBS_Sifra"_s);
        EXPECT_NE(bank, nullptr);
        if (!bank)
            return 0;
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
            EXPECT_EQ(list.title(), u"Popis banaka"_s);
            addCodeListRow(list, {{u"Naziv"_s, u"Narodna banka Srbije"_s}, {u"ZiroRacun"_s, kNetBankAccount}});
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
        });
        QTest::mouseClick(bank, Qt::LeftButton);
        shoot(*general, u"road-54-foreign-pay-bank"_s);
        ui::DbLineEdit* reference = general->edit(u"strNBC_PozivNaBroj"_s);
        EXPECT_NE(reference, nullptr);
        if (!reference)
            return 0;
        reference->setFocus();
        typeInto(reference, u"97123"_s);
        general->BitBtn7->click(); // "Prihvati"
        closeChild(general);
        // The net's cost kind gets the accounts its payment books, in the
        // list the refusal names.
        auto* costKinds = openWindow<codelists::TUniver1F>(p, window, u"Popisvrstatroskova1"_s);
        if (!costKinds)
            return 0;
        EXPECT_EQ(costKinds->title(), u"Popis vrsta troskova"_s);
        EXPECT_TRUE(costKinds->list()->locate(u"Naziv"_s, u"Devizne zarade"_s));
        QTest::mouseClick(costKinds->BitBtn2, Qt::LeftButton); // "Izmeni"
        type(*costKinds, u"konto1"_s, u"231111"_s);
        type(*costKinds, u"konto2"_s, u"411111"_s);
        // Each account's name, as the chart has it, stands beside its code.
        for (const auto& [field, account] :
             {std::pair{u"konto1Naziv"_s, u"231111"_s}, std::pair{u"konto2Naziv"_s, u"411111"_s}}) {
            const QString chart = admin.scalar(u"select Naziv from Kor1God"_s + QString::number(apptest::firstYear())
                                               + u".konta where Konto='"_s + account + u"'"_s)
                                      .toString();
            EXPECT_FALSE(chart.isEmpty()) << account.toStdString();
            const ui::DbLineEdit* name = editorOf(*costKinds, field);
            EXPECT_EQ(name ? name->text() : u"(no box)"_s, chart) << field.toStdString();
        }
        shoot(*costKinds, u"road-56-foreign-pay-cost-kind"_s);
        QTest::mouseClick(costKinds->BitBtn3, Qt::LeftButton); // "Prihvati"
        closeChild(costKinds);
        // Tried again, the requests are made from the line calculated before;
        // the retry says so and the window's list shows them. The net's
        // commitment is checked on the road's line, which the pay names and
        // whose quota holds it: no overrun, with the ban on.
        window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        QCoreApplication::processEvents();
        p.expectMessage();
        const size_t before = p.prompts.size();
        form->Frame71->BitBtnGenerisanje->click();
        requestsMade = p.prompts.back().text;
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.size(), before + 1) << p.problems();
        for (int tab = 0; tab < form->PageControl1->count(); ++tab) // "Zahtevi i knjizenja" clicked
            if (form->PageControl1->widget(tab)->isAncestorOf(form->Frame71))
                form->PageControl1->setCurrentIndex(tab);
        requestsShown = form->Frame71->DBGrid1->model()->rowCount();
        shoot(window, u"road-58-foreign-pay-requests-made"_s);
        closeChild(form);

        // The calculation's files from "Obracun": refused while the payees of
        // the taxes and contributions have no account.
        auto* files = openWindow<collective::TIzvestajMavoF>(p, window, u"Kreirajaccessfajlobracuna1"_s);
        if (!files)
            return 0;
        EXPECT_EQ(files->documents()->recordCount(), 1);
        const auto create = [&] {
            if (pb) {
                p.expectModalRun();
                whenModal<requests::TfrmBrenvik_HelpPregled>([](requests::TfrmBrenvik_HelpPregled& d) {
                    d.cxTextEdit9->setText(u"0097123"_s);
                    shoot(d, u"road-51-foreign-pay-reference"_s);
                    d.Label4->click();
                });
            }
            p.expectMessage();
            files->BitBtn1->click();
            return p.prompts.back().text;
        };
        filesRefusal = create();
        shoot(window, u"road-59-foreign-pay-files-refused"_s);
        // As the refusal says: the public-sector accounts the tax and
        // contribution constants name (0011JS, 0087JS to 0092JS), which the
        // year starts with and their payment code; each row chosen gets its
        // account in "Popis racuna iz javnog sektora".
        auto* payees = openWindow<codelists::TUniver1F>(p, window, u"Popisprimaocasredstava1"_s);
        if (!payees)
            return 0;
        for (const QString& code : {u"11"_s, u"87"_s, u"88"_s, u"89"_s, u"90"_s, u"91"_s, u"92"_s}) {
            SCOPED_TRACE(code.toStdString());
            QAbstractItemModel* rows = payees->DBGrid1->model();
            int at = -1;
            for (int r = 0; r < rows->rowCount(); ++r)
                for (int c = 0; c < rows->columnCount(); ++c)
                    if (rows->index(r, c).data().toString() == u"00"_s + code + u"JS"_s)
                        at = r;
            EXPECT_GE(at, 0);
            if (at < 0)
                return 0;
            payees->DBGrid1->setCurrentIndex(rows->index(at, 0)); // the row clicked
            QTest::mouseClick(payees->BitBtn2, Qt::LeftButton); // "Izmeni"
            type(*payees, u"ZiroRacun"_s, u"840-7111"_s + code + u"843-22"_s);
            QTest::mouseClick(payees->BitBtn3, Qt::LeftButton);
            EXPECT_FALSE(payees->editing());
        }
        closeChild(payees);
        // Each tax and contribution constant shows its payee's account now.
        taxes = openWindow<codelists::TUniver1F>(p, window, u"Konstanteporeziidoprinosi1"_s);
        if (!taxes)
            return 0;
        for (const QString& constant : {u"001KDZ"_s, u"002KDZ"_s, u"003KDZ"_s, u"004KDZ"_s, u"005KDZ"_s, u"006KDZ"_s,
                                        u"007KDZ"_s}) {
            EXPECT_TRUE(taxes->list()->locate(u"Sifra"_s, constant)) << constant.toStdString();
            taxAccounts << taxes->list()->field(u"strJR_Racun"_s).asString();
        }
        closeChild(taxes);
        // "Kreiraj" again, in the window left open.
        window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(files->parentWidget()));
        QCoreApplication::processEvents();
        filesMessage = create();
        shoot(window, u"road-52-foreign-pay-files"_s);
        closeChild(files);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    // The rates the year started with, named as proposals until saved: all
    // seven, then the six left once the tax's row was saved; the year's
    // first calculation names them once.
    const QString seeded = u"001KDZ Porez 12 %, "_s;
    const QString left = u"002KDZ Doprinos za PIO (zaposleni) 11 %, 003KDZ Doprinos za ZO (zaposleni) 6,15 %, 004KDZ "
                         "Doprinos za nez. (zaposleni) 0,75 %, 005KDZ Doprinos za PIO (poslodavac) 11 %, 006KDZ Doprinos "
                         "za ZO (poslodavac) 6,15 %, 007KDZ Doprinos za nez. (poslodavac) 0,75 %"_s;
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].endsWith(u"Neproverene: "_s + seeded + left + u'.')) << notices[0].toStdString();
    EXPECT_TRUE(notices[1].endsWith(u"Neproverene: "_s + left + u'.')) << notices[1].toStdString();
    EXPECT_EQ(firstCalculationNote,
              u"Obračun je rađen s predloženim stopama poreza i doprinosa koje za ovu godinu još niko nije proverio: "_s
                  + left
                  + u".\r\nProverite ih u „Devizne zarade” → „Sifarnici” → „Konstante (porezi i doprinosi)” i "
                    "sačuvajte; zatim ponovo sačuvajte stavke obračuna."_s);
    // So were the general constants the year started with (the dinar
    // prices of work, the untaxed amount, the service bonus), until the
    // user saved them in their window before the first calculation.
    const QString constants = u"Bruto cena rada 3.203,38, Neto cena rada 2.245,57, Neoporezivi iznos 6.554,00, "
                              "Minuli rad (procenat) 0,4 %"_s;
    ASSERT_EQ(constantsNotices.size(), 2);
    EXPECT_TRUE(constantsNotices[0].endsWith(u"Neproverene: "_s + constants + u'.')) << constantsNotices[0].toStdString();
    EXPECT_EQ(constantsNotices[1], QString());
    // The retry of the requests said what it made; the list showed the
    // commitment and the payment without the window being opened again.
    EXPECT_EQ(requestsMade, u"Zahtevi su napravljeni: 1 za preuzimanje obaveze i 1 za plaćanje. Nalaze se na listi "
                            "zahteva ovog obračuna."_s);
    EXPECT_EQ(requestsShown, 2);
    // The file refused while the payees had no account, naming the orders
    // and what to do; made on the retry once the accounts were entered.
    EXPECT_EQ(filesRefusal,
              u"Nalozi bez racuna primaoca ili sifre placanja: Porez, Doprinos za PIO (zaposleni), Doprinos za ZO "
              "(zaposleni), Doprinos za nez. (zaposleni), Doprinos za PIO (poslodavac), Doprinos za ZO (poslodavac), "
              "Doprinos za nez. (poslodavac).\r\nPrimaoca bira konstanta u meniju Devizne zarade - Sifarnici - "
              "Konstante (porezi i doprinosi); racun i sifra placanja primaoca upisuju se u Popis racuna iz javnog "
              "sektora (Pomocni sifarnici). Nalozi ih uzimaju kada se fajl pravi: posle unosa ponovo pritisnite "
              "„Kreiraj”.\n"_s
                  + (pb ? u"XML fajl nije napravljen."_s : u"Access fajl nije napravljen."_s));
    // The accounts the constants took, the names beside the codes, the net
    // in foreign currency: 8 × 100 and the country's costs 40 × 8.
    EXPECT_EQ(taxAccounts.size(), 7);
    EXPECT_TRUE(taxAccounts.filter(u"-22"_s).size() == 7) << taxAccounts.join(u' ').toStdString();
    EXPECT_EQ(shownNames, (QStringList{u"Ambulanta Centar"_s, u"Marković Marko"_s, u"Opšti prihodi i primanja budžeta"_s,
                                       u"Zarade i druga primanja zaposlenih"_s, u"Prihodi iz budžeta"_s}));
    EXPECT_TRUE(rateRefusal.contains(u"nema popunjen kurs"_s) && rateRefusal.contains(u"Administracija deviznih zarada"_s))
        << rateRefusal.toStdString();
    // What was typed at or below zero, refused in the words of the boxes.
    EXPECT_EQ(typedRefusals, (QStringList{u"Polje „Devizni koeficijent” mora biti veće od nule."_s,
                                          u"Polje „Dinarski koeficijent” mora biti veće od nule."_s,
                                          u"Polje „Kurs” mora biti veće od nule."_s}));
    EXPECT_EQ(newCalculationHint,
              u"Ins: novi obračun  ·  Obracun → Kreirajte zbirni obracun: obračun svih zaposlenih"_s);
    // The empty header: every field in one refusal, and what Param is.
    for (const char* field : {"<Param>", "<Datum>", "<Mesec>", "<Sifra indirektnog korisnika>",
                              "<Sifra funkcionalne klasifikacije>", "<Overava>", "<Odobrava>"})
        EXPECT_TRUE(headerRefusal.contains(QString::fromUtf8(field))) << field << "\n" << headerRefusal.toStdString();
    EXPECT_TRUE(headerRefusal.contains(payroll::kParamHint)) << headerRefusal.toStdString();
    // The requests' refusal named the place of the bank; the bank picked
    // there reached the requests of the next try.
    EXPECT_EQ(requestsRefusal, u"Zahtevi nisu napravljeni:\r\nNije unesen primalac neto zarade (banka): „Devizne zarade” "
                               "→ „Sifarnici” → „Konstante (opste)”, polje „NBS:”.\r\nNije uneto konto: „Popis vrsta "
                               "troskova” – „Devizne zarade” – „Konto klase 2:”.\r\nNije uneto konto: „Popis vrsta "
                               "troskova” – „Devizne zarade” – „Konto klase 4:”.\r\nOperacija otkazana."_s);
    // The net 1 120,00 at 117,25 is 131 320,00 dinars, and the commission
    // 0,40: commitment and payment to the bank's account, its reference.
    for (const QString& table : {u"priloggla5"_s, u"priloggla"_s})
        EXPECT_EQ(admin.scalar(u"select group_concat(concat(g.RacunKomitenta, '|', g.GenBroj, '|',"
                               " cast(g.Iznos as decimal(15, 2))) separator ' ') from "_s
                               + y + table + u" g where g.vrstaDod = 'devzar'"_s)
                      .toString(),
                  kNetBankAccount + u"|97123|131320.40"_s)
            << table.toStdString();
    EXPECT_EQ(admin.scalar(u"select concat(count(*), '/', min(blnZahtevi)) from "_s + y + u"devzar_zagl"_s).toString(),
              u"1/1"_s);
    // The line took the calculation's classification; its orders, the
    // requests and their commitments are on the whole budget line.
    if (pb) {
        EXPECT_EQ(lineFk, kFk);
    }
    const QString budgetLine = pb ? u"090|0901|0001"_s : u"090||"_s;
    EXPECT_EQ(admin.scalar(u"select group_concat(distinct concat_ws('|', strFK, coalesce(strProgram_Sifra, ''), "
                           "coalesce(strPASifra, ''))) from "_s
                           + y + u"devzar_izv_virmani"_s)
                  .toString(),
              budgetLine);
    for (const QString& table : {u"prilogstavke5"_s, u"prilogstavke"_s})
        EXPECT_EQ(admin.scalar(u"select group_concat(distinct concat_ws('|', FK, coalesce(strProgram_Sifra, ''), "
                               "coalesce(PASifra, ''))) from "_s
                               + y + table)
                      .toString(),
                  budgetLine)
            << table.toStdString();
    EXPECT_EQ(net.toDouble(), 1120.0) << net.toStdString();
    EXPECT_EQ(admin.scalar(u"select concat(count(*), '/', min(g.strParam), '/', min(g.intMesec), '/', min(s.dblNetoDev)) from "_s + y
                           + u"devzar_zagl g join "_s + y + u"devzar_stavke s on s.RecGla = g.Record"_s)
                  .toString(),
              u"1/12/"_s + QString::number(QDate::currentDate().month() - 1) + u"/1120.000"_s);
    // The line's income-tax base and tax. The program budget taxes the
    // contribution base less the non-taxable amount; the standard edition
    // grosses up the pay in foreign currency at the employee's rate.
    EXPECT_EQ(admin.scalar(u"select concat(cast(dblPorezOsnDin as decimal(15, 2)), '/', cast(dblPorezDin as"
                           " decimal(15, 2)), '/', dblKurs) from "_s + y + u"devzar_stavke"_s)
                  .toString(),
              pb ? u"24357.86/2922.94/117.250"_s : u"105430.94/12651.71/117.250"_s);
    // The orders of the taxes and contributions carry the accounts and the
    // payment code the user gave.
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + y
                           + u"devzar_izv_virmani where blnPorIDopr = 1 and strRacun like '840-71%' and strSifraPlacanja = '254'"_s)
                  .toInt(),
              7);
    const QDir devZar(QDir(dir.path()).filePath(payroll::kForeignPayFolderName));
    if (pb) {
        // The Treasury's pair of files, each as xmllint reads it.
        EXPECT_EQ(filesMessage, u"XML fajlovi obaveze i placanja su kreirani. Nalaze se na sledecoj putanji "_s
                                    + QDir::toNativeSeparators(devZar.path()));
        const QStringList written = devZar.entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
        ASSERT_EQ(written.size(), 2) << written.join(u' ').toStdString();
        for (const QString& name : written) {
            QProcess lint;
            lint.start(u"xmllint"_s, {u"--noout"_s, devZar.filePath(name)});
            ASSERT_TRUE(lint.waitForFinished(-1));
            EXPECT_EQ(lint.exitCode(), 0) << name.toStdString() << lint.readAllStandardError().toStdString();
            EXPECT_TRUE(name.startsWith(kDirectUser + u"_BE_"_s)) << name.toStdString();
        }
        // Every line of the files is on the pay's budget line.
        QByteArray xml;
        for (const QString& name : written) {
            QFile file(devZar.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            xml += file.readAll();
        }
        const QByteArray line = "<FUNCTION_CODE>090</FUNCTION_CODE>";
        EXPECT_GT(xml.count(line), 0) << xml.toStdString();
        EXPECT_EQ(xml.count("<FUNCTION_CODE>"), xml.count(line)) << xml.toStdString();
        EXPECT_EQ(xml.count("<PROGRAM_CODE>0901</PROGRAM_CODE>"), xml.count(line)) << xml.toStdString();
        EXPECT_EQ(xml.count("<PROJECT_CODE>0001</PROJECT_CODE>"), xml.count(line)) << xml.toStdString();
        QFile payments(devZar.filePath(written.last()));
        ASSERT_TRUE(payments.open(QIODevice::ReadOnly));
        const QByteArray bytes = payments.readAll();
        EXPECT_TRUE(bytes.contains("<ORG_CODE>12345</ORG_CODE>")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("<REF_CREDIT_NUMBER>0097123</REF_CREDIT_NUMBER>")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("<ACCOUNT_NUMBER>84071118784322</ACCOUNT_NUMBER>")) << bytes.toStdString();
    } else {
        // The Access file, as mdb-export reads its payment orders.
        const QString file = devZar.filePath(kDirectUser + u'_' + QDate::currentDate().toString(u"ddMMyyyy"_s)
                                             + u"_12.mdb"_s);
        EXPECT_EQ(filesMessage, u"Access fajl kreiran: "_s + QDir::toNativeSeparators(file)) << "the file named";
        ASSERT_TRUE(QFileInfo::exists(file)) << devZar.entryList().join(u' ').toStdString();
        QProcess mdb;
        mdb.start(u"mdb-export"_s, {file, u"VIRMAN_MFIN"_s});
        ASSERT_TRUE(mdb.waitForFinished(-1));
        EXPECT_EQ(mdb.exitCode(), 0) << mdb.readAllStandardError().toStdString();
        const QString rows = QString::fromUtf8(mdb.readAllStandardOutput());
        EXPECT_TRUE(rows.contains(u",3400.30,\"84071118784322\",\"Doprinos za PIO (zaposleni)\""_s)) << rows.toStdString();
        EXPECT_TRUE(rows.contains(QDate::currentDate().toString(u"\"MM.yyyy.\""_s))) << rows.toStdString();
        // Every order on the calculation's classification.
        const QStringList orders = rows.split(u'\n', Qt::SkipEmptyParts).mid(1);
        EXPECT_FALSE(orders.isEmpty());
        for (const QString& order : orders)
            EXPECT_EQ(order.section(u',', 3, 3), u"\"090\""_s) << order.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, FilesRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
