// The files a new direct budget user makes on the road, in each edition,
// from an empty server and with no SQL but what the program runs: the
// payment of the first day posted, the budget-execution statement's
// workbook (read back by openpyxl; the program budget's asks for its plan
// and says where it is entered); the year backed up and restored through
// the service menu, the backup's data there afterwards and what was entered
// after it gone, also from the open list; the PPP-PD return of an author's
// fee calculated and paid in its windows.

#include "main_road.h"

#include "admin/BackUpF.h"
#include "contracts/DateOrMonthDialog.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "ledger/StatementCommands.h"
#include "schema/StatementLayout.h"
#include "statements/StatementWorkbook.h"

#include "../treasury/WorkbookCells.h"

#include <QListWidget>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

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

    /// The report window the menu item opens on "Pomocna knjiga".
    static ledger::TIzvestajF* openReport(shell::TGlavnaF& window, const QString& item)
    {
        window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
        run(window, item);
        return activeChild<ledger::TIzvestajF>(window);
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

/// The cells of the statement's line of `account` on the lines sheet, as
/// "column=value", from the reader's "A1=value" lines.
QStringList lineCells(const QStringList& cells, const QString& account)
{
    QString row;
    for (const QString& c : cells)
        if (c.startsWith(u'B') && c.section(u'=', 1).trimmed() == account)
            row = c.section(u'=', 0, 0).mid(1);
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
    QString workbookMessage, backupLabel, restoreMessage;
    QStringList planRefusals;
    QStringList signersShown;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        postTheFirstPayment(p, podaci, window, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;

        // The statement's workbook. The program budget's wants the firm's
        // plan with its amounts, and says where they are entered; the plan
        // entered in its list, the amounts are still wanted.
        ledger::TIzvestajF* report = openReport(window, u"Excel1"_s);
        EXPECT_NE(report, nullptr) << p.problems();
        if (!report)
            return 0;
        shoot(window, u"road-41-statement-workbook"_s);
        workbookMessage = press(p, *report);
        if (pb) {
            planRefusals << workbookMessage;
            closeChild(report);
            window.SwitchModule(nullptr, window.menu(u"ProgramskiBudzet"_s));
            run(window, u"Programskiperiod1"_s);
            auto* plans = activeChild<codelists::TUniver1F>(window);
            EXPECT_NE(plans, nullptr) << p.problems();
            if (!plans)
                return 0;
            addCodeListRow(*plans, {{u"Naziv"_s, u"Plan 2026-2028"_s}});
            EXPECT_EQ(plans->list()->recordCount(), 1) << p.problems();
            shoot(window, u"road-40-plan"_s);
            closeChild(plans);
            report = openReport(window, u"Excel1"_s);
            EXPECT_NE(report, nullptr) << p.problems();
            if (!report)
                return 0;
            planRefusals << press(p, *report);
        }
        closeChild(report);

        // The backup folder on the options' page, then "Pakovanje podataka".
        run(window, u"Opcije1"_s);
        auto* options = activeChild<admin::TOpcijeF>(window);
        EXPECT_NE(options, nullptr) << p.problems();
        if (!options)
            return 0;
        options->BackupPath->setFocus();
        options->BackupPath->selectAll();
        typeInto(options->BackupPath, backups);
        options->BitBtn2->click(); // "Prihvati"
        closeChild(options);
        run(window, u"Pakovanjepodataka1"_s);
        auto* backup = activeChild<admin::TBackUpF>(window);
        EXPECT_NE(backup, nullptr) << p.problems();
        if (!backup)
            return 0;
        backup->BitBtn1->click();
        backupLabel = backup->Label1->text();
        EXPECT_EQ(backup->FileListBox1->count(), 1);
        shoot(window, u"road-43-backup"_s);
        closeChild(backup);

        // A signer entered after the backup, the list left open.
        run(window, u"Popisovlascenihlica1"_s);
        auto* signers = activeChild<codelists::TUniver1F>(window);
        EXPECT_NE(signers, nullptr) << p.problems();
        if (!signers)
            return 0;
        addCodeListRow(*signers, {{u"SifraGla"_s, u"3"_s}, {u"Naziv"_s, u"Posle Arhive"_s}});
        EXPECT_EQ(signers->list()->recordCount(), 3);

        // "Raspakivanje podataka": the year is there, replaced after "Da".
        run(window, u"Raspakivanjepodataka1"_s);
        auto* restore = activeChild<admin::TBackUpF>(window);
        EXPECT_NE(restore, nullptr) << p.problems();
        if (!restore)
            return 0;
        EXPECT_EQ(restore->FileListBox1->count(), 1);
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
    // lines (in thousands, source 01 in column 6), the firm in the header.
    // The program budget's refusals name what is missing and where it is
    // entered.
    if (pb) {
        ASSERT_EQ(planRefusals.size(), 2);
        EXPECT_EQ(planRefusals[0].section(u"\r\n"_s, 1), ledger::kWherePlanIsEntered) << planRefusals[0].toStdString();
        EXPECT_EQ(planRefusals[1], statements::kNoPlanMessage + u"\r\n"_s + ledger::kWherePlanIsEntered);
    } else {
        const QString workbook = createdFile(workbookMessage);
        ASSERT_FALSE(workbook.isEmpty()) << workbookMessage.toStdString();
        const QStringList lines = treasurytest::ReadSheetCells(workbook, u"Obrazac5Stavke"_s);
        for (const QString& account : {u"426100"_s, u"791100"_s}) {
            EXPECT_TRUE(lineCells(lines, account).contains(u"F=30"_s))
                << account.toStdString() << ": " << lineCells(lines, account).join(u' ').toStdString();
        }
        // The appropriation of 426 on its line.
        EXPECT_TRUE(lineCells(lines, u"426000"_s).contains(u"D=100"_s)) << lineCells(lines, u"426000"_s).join(u' ').toStdString();
        const QStringList header = treasurytest::ReadSheetCells(workbook, u"Obrazac5Gla"_s);
        EXPECT_TRUE(header.contains(u"B2="_s + kFirmName)) << header.join(u'\n').toStdString();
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
        const QString person = enterPersonUnderContract(p, window, shownNames, u"05"_s);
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
    // less the normed 20 %), the tax and the PIO contribution.
    const QString month = today.toString(u"yyyy-MM"_s);
    for (const QString& cell : {u"C4="_s + month, u"H9=101234567"_s, u"E11=08012345"_s, u"H11="_s + kFirmName,
                                u"C17=0101990710008"_s, u"E17=Anić"_s, u"F17=Ana"_s, u"H17=105301000"_s,
                                u"L17=109375.00"_s, u"M17=87500.00"_s, u"N17=8750.00"_s, u"P17=21875.00"_s})
        EXPECT_TRUE(cells.contains(cell)) << cell.toStdString() << "\n" << cells.join(u'\n').toStdString();
    EXPECT_TRUE(cells.filter(QRegularExpression(u"^[A-Z]+18=(?!2$)"_s)).isEmpty()) << "one person, one line";
    // The list of the return's contracts beside it: the calculation with
    // its net, its month and its OVP.
    const QStringList list = treasurytest::ReadWorkbookCells(opened[1]);
    for (const QString& cell : {u"A5=autor"_s, u"B5=1"_s, u"C5=68.000,00"_s, u"F5="_s + QString::number(today.month()),
                                u"G5=301"_s})
        EXPECT_TRUE(list.contains(cell)) << cell.toStdString() << "\n" << list.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, FilesRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
