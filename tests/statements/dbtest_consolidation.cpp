// The consolidation of an indirect user through the real menu item, in both
// editions: the workbook sent with the transfers of the period, the filled
// workbook checked and imported as the indirect user's statement with its
// differences, a second import refused, the unreconciled rows, and the
// deletion; a workbook with faults changes nothing.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Dataset.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/FilterDialogs.h"
#include "shell/ModuleChoice.h"
#include "codelists/Univer2F.h"
#include "shell/Settings.h"
#include "statements/ConsolidationClone.h"
#include "statements/KonsolidacijaF.h"
#include "statements/StatementTemplate.h"
#include "testutil/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// The sheet's fields.
constexpr int kRepublic = 5;
// Fields and rows count from zero here, while the program's messages count from one: a bad amount
// in field 5 of row index 2 is reported as "U redu 3, kolona 6".
constexpr int kProvince = 6;
constexpr int kTransfers = 13;
constexpr int kReason = 15;

// Each test starts from a small year database with four statement lines, one direct user, two
// indirect users and a few postings, and with the administrator logged in. The helpers drive the
// program's own windows, while `admin` is a second connection that prepares and inspects the data.
// Because of the two connections, commits decide what either side sees. Answers to dialogs are
// scripted before the click that needs them.
class Consolidation : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // asked for here before its members are used.
        ASSERT_FALSE(HasFatalFailure());
        // The line table is emptied first, so that the statements hold exactly the four lines
        // below and the tests can compare whole lists.
        year(u"delete from obrazac5stavkeprazan"_s);
        const char* lines[][3] = {{"5101", "421100", "Transferi ostalim nivoima"},
                                  {"5102", "422100", "Transferi organizacijama"},
                                  {"5103", "791100", "Prihodi iz budzeta"},
                                  {"5104", "423100", "Usluge"}};
        for (const auto& l : lines) {
            year(u"insert into obrazac5stavkeprazan (OznakaOP, Konto, Naziv, kolona4, kolona5, kolona6, kolona7, "
                 u"kolona8, kolona9, kolona10, kolona11) values ('%1', '%2', '%3', 0, 0, 0, 0, 0, 0, 0, 0)"_s.arg(
                     QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2])));
            // The same four lines go into the database and into `layout`, from which the blank
            // workbook is written further down, so the line codes of the sheet and of the table
            // agree.
            layout.push_back({QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]), {}});
        }
        year(u"insert into mydirkorisnici (Sifra, Naziv) values ('12345', 'Ministarstvo X')"_s);
        // The id must be read before the next insert replaces it. It goes into RecGla of both
        // indirect users and makes them belong to this direct user.
        const QString direct = QString::number(admin.lastInsertId());
        // 0205 has a PIB but neither address nor MaticniBroj, which lets a test tell filling an
        // empty field from keeping a filled one.
        year(u"insert into myindirkorisnici (Sifra, Naziv, RecGla, PIB) values ('0205', 'Skola', "_s + direct
             + u", '100200300'), ('0206', 'Vrtic', "_s + direct + u", NULL)"_s);
        // Transfers of the third period to 0205: two accounts meet on line 5101
        // (the second only in the workbook sent, which takes every account);
        // 494212 has no line and counts only in the total; a later one and
        // another indirect user's count nowhere.
        post(u"2024-09-15"_s, u"494211"_s, 2345600, u"0205"_s);
        post(u"2024-09-15"_s, u"484211"_s, 1500, u"0205"_s);
        post(u"2024-08-01"_s, u"494212"_s, 1000400, u"0205"_s);
        post(u"2024-10-01"_s, u"494211"_s, 9000000, u"0205"_s);
        post(u"2024-09-15"_s, u"494211"_s, 7000000, u"0206"_s);
        // Without this commit the program's own connection would not see the prepared rows.
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        programFolder = podaci->settings().programFolder();
        statements::WriteStatementTemplate(
            QDir(programFolder).filePath(u"Obr.5 2005 - Prazan Konsolidacija - 2007.xlsx"_s), layout, true);
        ASSERT_TRUE(files.isValid());
    }

    // The database is selected again before each statement, so the helper does not depend on what
    // `admin` ran before. It does not commit: a test that changes data while the program runs has
    // to commit before the program reads it.
    void year(const QString& sql) { admin.exec(u"use Kor1God2024"_s), admin.exec(sql); }

    // Writes a posting as a header and one line. The line takes the header's id from lastInsertId,
    // so nothing may be inserted between the two calls.
    void post(const QString& date, const QString& account, double debit, const QString& indirect)
    {
        year(u"insert into finglava (VrstaKnjige, Datum, Opis) values ('Pomocna', '"_s + date + u"', 'Transfer')"_s);
        // The debit is written in fixed notation because the default number format keeps six
        // significant digits and would turn 2345600 into 2.3456e+06.
        year(u"insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, sifraDir, SifraIndir) "
             u"values ("_s
             + QString::number(admin.lastInsertId()) + u", 'Pomocna', '"_s + account + u"', "_s
             + QString::number(debit, 'f', 2) + u", 0, '12345', '"_s + indirect + u"')"_s);
    }

    // The query marks the year database with %1. One arg call replaces each occurrence of it, so a
    // query over several tables repeats the same mark.
    QVariant scalar(const QString& sql)
    {
        admin.commit(); // a fresh view of what the program wrote
        return admin.scalar(sql.arg(u"Kor1God2024."_s));
    }

    /// "Konsolidacija" (or the sector variant's hidden `item`) chosen, the
    /// third period answered; the form.
    statements::TKonsolidacijaF* open(ui::ScriptedPrompter& p, const QString& item = u"Uvozizexcela1"_s)
    {
        // This modal run is the period question that comes before the form. It has to be announced
        // before choose() triggers the menu item.
        p.expectModalRun();
        shell::TIzborComboF* d = &window->moduleChoice().IzborComboF();
        // choose() does not return while the period dialog is open, so the answer is queued first
        // and runs inside the dialog's event loop. Index 2 is the third period, shown later as
        // 01.01 - 30.09.
        QTimer::singleShot(0, d, [d] {
            d->ComboBox1->setCurrentIndex(2);
            d->accept();
        });
        return choose<statements::TKonsolidacijaF>(u"Konsolidacija"_s, item);
    }

    // Moves the program's shared list of indirect users to a record, and the form and the reports
    // then work on that current user. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void standOn(const QString& indirect)
    {
        db::Dataset* list = podaci->dataset(u"MyIndirKorisnici"_s);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->locate(u"Sifra"_s, indirect));
    }

    // Year and period are fixed in the path, so it fits only a form opened through open(), which
    // answers with the third period.
    QString periodFolder() const { return QDir(programFolder).filePath(u"Obrazac5-Izvoz/Godina2024/Period3"_s); }

    /// The exported workbook filled as the indirect user does: its
    /// identification and, per line code, the Republic's and the province's
    /// amounts and a reason.
    QString fill(const QString& exported, const QList<std::pair<int, QVariant>>& header,
                 const std::map<QString, std::tuple<QVariant, QVariant, QString>>& amounts)
    {
        office::XlsxTemplate book = office::XlsxTemplate::open(exported);
        // The export is opened twice, once to be changed and once to read the line codes by which
        // the rows are found. The changed copy is saved under another name, so one export can be
        // filled several times.
        const office::Workbook read = office::Workbook::open(exported);
        // Fields are set in list order, so a later pair overrides an earlier one. Tests use this
        // by appending {4, ...} to identification() to replace the seat alone.
        for (const auto& [field, value] : header)
            book.setCell(u"Obrazac5Gla"_s, 1, field, value);
        const QList<QVariantList> cells = read.cells(static_cast<int>(read.sheetNames().indexOf(u"Obrazac5Stavke"_s)));
        // The line codes start at row index 2; the rows above them are left as exported.
        for (int r = 2; r < cells.size(); ++r) {
            const auto found = amounts.find(office::cellText(cells[r][0]));
            if (found == amounts.end())
                continue;
            // Lines not named in `amounts` are skipped and keep what the export wrote.
            const auto& [republic, province, reason] = found->second;
            book.setCell(u"Obrazac5Stavke"_s, r, kRepublic, republic);
            book.setCell(u"Obrazac5Stavke"_s, r, kProvince, province);
            book.setCell(u"Obrazac5Stavke"_s, r, kReason, reason);
        }
        // The counter gives each filled copy its own name, popunjen1.xlsx, popunjen2.xlsx and so
        // on, so a later copy does not overwrite an earlier one.
        const QString path = files.filePath(u"popunjen%1.xlsx"_s.arg(++filled));
        book.saveAs(path);
        return path;
    }

    /// The workbook at `xlsx` written again as an Excel 97-2003 workbook by
    /// the office tests' record writer, cell by cell as our reader sees it.
    QString asXls(const QString& xlsx)
    {
        const office::Workbook book = office::Workbook::open(xlsx);
        QJsonArray sheets;
        for (int i = 0; i < book.sheetNames().size(); ++i) {
            QJsonArray rows;
            for (const QVariantList& row : book.cells(i)) {
                QJsonArray cells;
                for (const QVariant& v : row) {
                    // The order of these tests matters. Text and bool values can also convert to
                    // double, so they are picked out first: the code "0205" has to stay text, or
                    // it would lose its leading zero.
                    if (!v.isValid() || v.isNull())
                        cells << QJsonValue();
                    else if (v.typeId() == QMetaType::QString)
                        cells << v.toString();
                    else if (v.typeId() == QMetaType::Bool)
                        cells << v.toBool();
                    else if (v.canConvert<double>())
                        cells << v.toDouble();
                    else
                        ADD_FAILURE() << "a cell of type " << v.typeName();
                }
                rows << cells;
            }
            sheets << QJsonObject{{u"name"_s, book.sheetNames()[i]}, {u"rows"_s, rows}};
        }
        const QString json = files.filePath(u"celije.json"_s);
        QFile out(json);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(sheets).toJson());
        // Closing flushes the JSON to disk before the script is started on it.
        out.close();
        // The result lies beside its source under the same base name, so popunjen1.xlsx becomes
        // popunjen1.xls.
        const QString xls = QFileInfo(xlsx).dir().filePath(QFileInfo(xlsx).completeBaseName() + u".xls"_s);
        QProcess python;
        python.start(u"/usr/bin/python3"_s,
                     {testutil::testFile(u"platform/office/fixtures/cells_to_xls.py"_s), json, xls});
        // -1 waits without a time limit. The call returns false if the interpreter could not be
        // started, and a script that fails is caught by its exit code, with its error output in
        // the failure text.
        EXPECT_TRUE(python.waitForFinished(-1));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return xls;
    }

    QList<std::pair<int, QVariant>> identification() const
    {
        // Field 4 ends up as the seat and the address, 5 as MaticniBroj and 7 as the PIB. Field 7
        // is required: a workbook without it is refused.
        return {{4, u"Beograd"_s}, {5, u"07001234"_s}, {6, u"8520"_s}, {7, u"100200300"_s}, {8, u"840-123-45"_s}};
    }

    /// The rows of the stored statement: "code kolona6 kolona7 kolona5 kons razlika razlog".
    QStringList stored()
    {
        QStringList out;
        // Rows are reached through their header, so a row without one would not appear here.
        // Sorting by line code makes the list comparable as a whole.
        for (const auto& r : admin
                                 .query(u"select s.OznakaOP, s.kolona6, s.kolona7, s.kolona5, s.kons, s.razlika, "
                                        "coalesce(s.razlog, '') from Kor1God2024.obrazac5stavke s join "
                                        "Kor1God2024.obrazac5gla g on g.Record=s.RecGla order by s.OznakaOP"_s)
                                 .rows) {
            QStringList cells;
            // Doubles are printed in their shortest form, 54 and 12.5, so the expected texts need
            // no padding zeros. An empty reason leaves a blank at the end of the row, as in "5102
            // 0 0 0 0 0 ".
            for (const QVariant& v : r)
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            out << cells.join(u' ');
        }
        return out;
    }

    /// `code` picked in the code list of the sector variant.
    void pick(statements::TKonsolidacijaF& f, ui::ScriptedPrompter& p, const QString& code)
    {
        // Expectation and queued step both come before the click, because click() does not return
        // until the code list is closed.
        p.expectModalRun();
        QTimer::singleShot(0, &f, [this, code] {
            auto* picker = qobject_cast<codelists::TUniver2F*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            // The list is moved to the wanted code first, since Prenos() takes over the record the
            // list stands on.
            EXPECT_TRUE(podaci->dataset(u"MyIndirKorisnici"_s)->locate(u"Sifra"_s, code));
            EXPECT_TRUE(picker->Prenos());
        });
        f.SpeedButton1->click();
    }

    /// The consolidation rows of 0205's imported statement: those whose
    /// reported amount differs from the transfers red, and alone while
    /// "prikaz nesravnjenih stavki" is checked (cleared again at the end).
    void expectDifferencesShown(statements::TKonsolidacijaF& f)
    {
        // Three of the four rows differ from the transfers; 5102 has no difference and stays
        // uncoloured. The same three remain when the box is checked.
        EXPECT_EQ(colouredRows(f.DBGrid2->model()),
                  (QStringList{u"5101 red"_s, u"5102"_s, u"5103 red"_s, u"5104 red"_s}));
        f.CheckBox1->setChecked(true);
        // setChecked() does not emit clicked(), so the handler is called directly after each
        // change of the box.
        f.CheckBox1Click();
        EXPECT_EQ(f.DBGrid2->model()->rowCount(), 3);
        f.CheckBox1->setChecked(false);
        f.CheckBox1Click();
        EXPECT_EQ(f.DBGrid2->model()->rowCount(), 4);
    }

    /// "code razlika red" per row of a grid over the consolidation rows.
    static QStringList colouredRows(QAbstractItemModel* model)
    {
        QStringList out;
        const int code = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            // Text and colour are both read from column 0. A row without a background gives an
            // invalid value, which counts as not red.
            const QVariant background = model->index(r, code).data(Qt::BackgroundRole);
            out << model->index(r, code).data().toString()
                       + (background.isValid() && background.value<QColor>() == QColor(Qt::red) ? u" red"_s : u""_s);
        }
        return out;
    }

    /// The workbook of 0205 sent from the form and filled.
    QString sendAndFill(statements::TKonsolidacijaF& f, ui::ScriptedPrompter& p)
    {
        standOn(u"0205"_s);
        p.expectMessage();
        f.BitBtn3->click();
        // This is the name of the first export of a user and period. A further export gets a
        // suffix such as _1, so a second call within one test would fill the older file.
        const QString exported = QDir(periodFolder()).filePath(u"Obrazac5Dir12345Indir0205God2024Per3.xlsx"_s);
        return fill(exported, identification(),
                    {{u"5101"_s, {2400, 10, u"Kasni prenos"_s}}, {u"5104"_s, {u"12,5"_s, 0, QString()}}});
    }

    /// The workbook of 0205 sent, filled and imported through the form.
    void importFilled(statements::TKonsolidacijaF& f, ui::ScriptedPrompter& p)
    {
        // The argument is evaluated first, so the export and its message are over before the file
        // answer is scripted. That is the order in which the prompts appear.
        p.expectFile(sendAndFill(f, p));
        f.BitBtn1->click();
    }

    /// The filled workbook of 0205 imported in the consolidation form, which
    /// is closed again.
    void importThroughTheForm()
    {
        ui::ScriptedPrompter p;
        statements::TKonsolidacijaF* f = open(p);
        ASSERT_NE(f, nullptr);
        importFilled(*f, p);
        // Unmet or unexpected prompts are caught here, before this prompter goes out of scope.
        ASSERT_EQ(p.problems(), "");
        f->parentWidget()->close();
    }

    /// A page-6 item of the consolidation menu (the third period answered
    /// where it asks); its print button pressed on indirect user 0205; the
    /// preview's lines, or (`message`) the message shown instead.
    QStringList printPage6(const QString& item, bool asks, const std::function<void(ledger::TIzvestajF&)>& set = {},
                           bool message = false)
    {
        ui::ScriptedPrompter p;
        if (asks) {
            p.expectModalRun();
            shell::TIzborComboF* d = &window->moduleChoice().IzborComboF();
            QTimer::singleShot(0, d, [d] {
                d->ComboBox1->setCurrentIndex(2);
                d->accept();
            });
        }
        ledger::TIzvestajF* f = choose<ledger::TIzvestajF>(u"Konsolidacija"_s, item);
        // The helper returns a value, so ASSERT cannot be used. It notes the failure and returns
        // an empty list instead of using a null window.
        EXPECT_NE(f, nullptr) << item.toStdString();
        if (!f)
            return {};
        // The user is set before `set` runs, so a caller's `set` may move the list on to another
        // user, as the 0206 cases do.
        standOn(u"0205"_s);
        if (set)
            set(*f);
        // The previous preview is cleared, so a run that makes none cannot pass off old pages as
        // its result.
        f->setLastPreview({});
        if (message)
            p.expectMessage();
        else
            p.expectModal(1);
        f->control<QPushButton>(u"BitBtn3"_s)->click();
        // The outcome is taken from the last prompt and not from `message`. A report that
        // unexpectedly refuses therefore returns its text as a "message: ..." line, which the
        // caller's failed comparison then shows.
        if (p.prompts.empty() || p.prompts.back().kind == ui::Prompt::Kind::Message) {
            const QString text = p.prompts.empty() ? QString() : p.prompts.back().text;
            p.dismiss();
            return {u"message: "_s + text};
        }
        QStringList lines;
        for (int i = 0; i < f->lastPreview().pageCount(); ++i)
            lines += f->lastPreview().page(i).lines();
        f->parentWidget()->close();
        return lines;
    }

    // Filled by SetUp in the same order as the database lines; the blank workbook is written from
    // it.
    std::vector<statements::TemplateLine> layout;
    QString programFolder;
    QTemporaryDir files;
    int filled = 0;
};

// Follows one user through the whole cycle: export, filling, import, refusal of a second import,
// deletion refused to others and then done by the administrator. The steps build on each other,
// because each one checks the state left by the one before.
TEST_P(Consolidation, TheWorkbookCarriesTheTransfersAndItsImportTheDifferences)
{
    ui::ScriptedPrompter p;
    statements::TKonsolidacijaF* f = open(p);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Konsolidacija"_s);
    EXPECT_EQ(f->Label2->text(), u"Period: 01.01 - 30.09"_s);
    standOn(u"0205"_s);
    EXPECT_EQ(f->Label3->text(), u"Nije generisan obrazac broj 5"_s);

    // Sent twice: the second file is numbered.
    for (const char* name : {"Obrazac5Dir12345Indir0205God2024Per3.xlsx", "Obrazac5Dir12345Indir0205God2024Per3_1.xlsx"}) {
        p.expectMessage();
        f->BitBtn3->click();
        ASSERT_FALSE(p.prompts.empty());
        // The message names both the file and its folder in native separators. The suffix _1 shows
        // that a second export does not overwrite the first.
        EXPECT_EQ(p.prompts.back().text, u"Fajl <"_s + QString::fromLatin1(name) + u"> je uspesno kreiran.\r\nNalazi "
                                         "se na putanji <"_s + QDir::toNativeSeparators(periodFolder() + u'/') + u'>');
    }
    const QString exported = QDir(periodFolder()).filePath(u"Obrazac5Dir12345Indir0205God2024Per3.xlsx"_s);
    {
        const office::Workbook book = office::Workbook::open(exported);
        // Sheets are found by name, so the checks do not depend on their order in the workbook.
        const QList<QVariantList> head = book.cells(static_cast<int>(book.sheetNames().indexOf(u"Obrazac5Gla"_s)));
        ASSERT_GE(head.size(), 2);
        // The header row carries the indirect user in field 0, the direct user in field 2, the
        // dates of the period in 9 and 10 and its number in 11. The faulty workbooks of a later
        // test change field 0 and field 11.
        EXPECT_EQ(office::cellText(head[1][0]), u"0205"_s);
        EXPECT_EQ(office::cellText(head[1][2]), u"12345"_s);
        EXPECT_EQ(office::cellText(head[1][9]), u"01.01.2024"_s);
        EXPECT_EQ(office::cellText(head[1][10]), u"30.09.2024"_s);
        EXPECT_EQ(office::cellText(head[1][11]), u"3"_s);
        QStringList transfers;
        const QList<QVariantList> rows = book.cells(static_cast<int>(book.sheetNames().indexOf(u"Obrazac5Stavke"_s)));
        // Pins kTransfers to the column that carries this title.
        EXPECT_EQ(office::cellText(rows[0][kTransfers]), u"Transferi"_s);
        // value() gives an empty value for a row shorter than the transfers column, where indexing
        // would run past its end.
        for (int r = 2; r < rows.size(); ++r)
            transfers << office::cellText(rows[r][0]) + u'=' + office::cellText(rows[r].value(kTransfers));
        // 2 345 600 gives 2346, 1 500 gives 2 (halves to even), both on 5101;
        // the total of every account on the budget income's line.
        EXPECT_EQ(transfers.join(u' '), u"5101=2348 5102=0 5103=3348 5104=0"_s);
    }

    // The first of the two exports is filled, with the same content that sendAndFill() uses
    // elsewhere.
    const QString path = fill(exported, identification(),
                              {{u"5101"_s, {2400, 10, u"Kasni prenos"_s}}, {u"5104"_s, {u"12,5"_s, 0, QString()}}});
    p.expectFile(path);
    f->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    // In the rows compared next, the difference of 5101 is 2400 - 2346 = 54. It is taken from the
    // Republic's amount alone; the total 2410, which includes the province's 10, would give 64.
    EXPECT_EQ(f->Label3->text(), u"Generisan obrazac broj 5"_s);
    // Only the 49 accounts count in the import: 5101 takes 2346, the total 3346.
    EXPECT_EQ(stored(), (QStringList{u"5101 2400 10 2410 2346 54 Kasni prenos"_s, u"5102 0 0 0 0 0 "_s,
                                     u"5103 0 0 0 3346 -3346 "_s, u"5104 12.5 0 12.5 0 12.5 "_s}));
    EXPECT_EQ(scalar(u"select concat(IK, '/', DK, '/', period, '/', od, '/', do, '/', Sediste) from %1obrazac5gla"_s)
                  .toString(),
              u"0205/12345/3/2024-01-01/2024-09-30/Beograd"_s);
    // The import also leaves one mark in obr5gen for the period, not yet consolidated.
    EXPECT_EQ(scalar(u"select count(*) from %1obr5gen where period=3 and konsolidovan=0"_s).toInt(), 1);
    // The user's empty fields are filled, a filled one is kept.
    EXPECT_EQ(scalar(u"select concat(Adresa, '/', MaticniBroj, '/', PIB) from %1myindirkorisnici where Sifra='0205'"_s)
                  .toString(),
              u"Beograd/07001234/100200300"_s);
    // The list shows them at once, and the other workstations are told.
    EXPECT_EQ(podaci->dataset(u"MyIndirKorisnici"_s)->field(u"MaticniBroj"_s).asString(), u"07001234"_s);
    // The next query names its own database and so does not go through scalar(); the commit that
    // gives it a fresh view has to be made here.
    admin.commit();
    EXPECT_EQ(admin.scalar(u"select count(*) from konfiguracija.refreshTable where tableOpis='MyIndirKorisnici' and "
                           "vrsta=1 and tip='update'"_s)
                  .toInt(),
              1);

    expectDifferencesShown(*f);

    // Imported already: refused before the file is asked for.
    p.expectMessage();
    // No file answer is scripted, so a form that asked for the file before refusing would fall out
    // of step with the script.
    f->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text, u"Obrazac broj 5 indirektnog korisnika <0205> je vec uvezen\r\nOperacija je "
                                     "otkazana."_s);

    // "Brisanje" is the administrator's.
    window->session().IsAdministrator = false;
    p.expectMessage();
    f->BitBtn2->click();
    EXPECT_EQ(p.prompts.back().text, u"Samo user sa rolom [Administrator] moze da pristupi ovom meniju"_s);
    // The mark is still there, so the refusal came before anything was deleted.
    EXPECT_EQ(scalar(u"select count(*) from %1obr5gen"_s).toInt(), 1);
    window->session().IsAdministrator = true;

    // "Brisanje" after the question: everything of the period goes.
    p.expectMessage(ui::Button::Yes);
    f->BitBtn2->click();
    EXPECT_EQ(p.prompts.back().caption, u"Upozorenje"_s);
    EXPECT_EQ(f->Label3->text(), u"Nije generisan obrazac broj 5"_s);
    // Counts cannot be negative, so a sum of 0 proves that the three tables are empty.
    EXPECT_EQ(scalar(u"select (select count(*) from %1obrazac5gla) + (select count(*) from %1obrazac5stavke) + "
                     "(select count(*) from %1obr5gen)"_s)
                  .toInt(),
              0);
    EXPECT_EQ(p.problems(), "");
}

// The search of the form narrows a list that other windows share. The test checks that it works
// while the form is open and leaves no trace once it is closed.
TEST_P(Consolidation, TheSearchEndsWithTheWindowAndNeverBecomesTheListsOwnFilter)
{
    db::Dataset* list = podaci->dataset(u"MyIndirKorisnici"_s);
    ASSERT_NE(list, nullptr);
    // Looks up 0206 the way another window would, through the shared list. It would find nothing
    // if the search for 0205 stayed on after closing.
    auto vrticName = [list] {
        return list->lookupValue(u"Sifra"_s, {u"0206"_s}, u"Naziv"_s).toString();
    };
    // The second round repeats the opening, to show that the first search was not kept as the
    // list's own filter and combined with the new one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ui::ScriptedPrompter p;
        statements::TKonsolidacijaF* f = open(p);
        ASSERT_NE(f, nullptr);
        f->ComboBox1->setCurrentIndex(0);
        f->Edit1->setText(u"0206"_s);
        EXPECT_EQ(list->recordCount(), 1) << "the search of this opening alone";
        EXPECT_EQ(vrticName(), u"Vrtic"_s);
        f->Edit1->setText(u"0205"_s);
        EXPECT_EQ(list->recordCount(), 1);
        // Closed with a search on: the other windows' names of indirect
        // users come from the whole list again.
        f->parentWidget()->close();
        // Lets events queued by the closing run before the list is inspected.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->filter(), QString());
        EXPECT_EQ(list->recordCount(), 2);
        EXPECT_EQ(vrticName(), u"Vrtic"_s);
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_P(Consolidation, AnOlderXlsWorkbookIsImportedAsItsXlsxIs)
{
    ui::ScriptedPrompter p;
    statements::TKonsolidacijaF* f = open(p);
    ASSERT_NE(f, nullptr);
    const QString xlsx = sendAndFill(*f, p);
    // Both files are made from the same filled workbook before either is imported, so a difference
    // between the results can only come from reading the format.
    const QString xls = asXls(xlsx);
    p.expectFile(xlsx);
    f->BitBtn1->click();
    const QStringList fromXlsx = stored();
    // Four rows are required here, so that the comparison at the end cannot succeed with two empty
    // lists.
    ASSERT_EQ(fromXlsx.size(), 4);
    p.expectMessage(ui::Button::Yes);
    f->BitBtn2->click();
    // The second import would be refused while the first statement still exists, so the deletion
    // has to be complete.
    ASSERT_TRUE(stored().isEmpty());

    p.expectFile(xls);
    f->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(f->Label3->text(), u"Generisan obrazac broj 5"_s);
    EXPECT_EQ(stored(), fromXlsx);
    EXPECT_EQ(scalar(u"select count(*) from %1obr5gen where period=3"_s).toInt(), 1);
}

// Each case must show its messages in the given order and store nothing. Because nothing is
// stored, the next case can import for the same user without first being refused as already
// imported.
TEST_P(Consolidation, AWorkbookWithFaultsIsRefusedWithEveryFaultAndChangesNothing)
{
    ui::ScriptedPrompter p;
    statements::TKonsolidacijaF* f = open(p);
    ASSERT_NE(f, nullptr);
    standOn(u"0205"_s);
    p.expectMessage();
    f->BitBtn3->click();
    const QString exported = QDir(periodFolder()).filePath(u"Obrazac5Dir12345Indir0205God2024Per3.xlsx"_s);
    const struct {
        QList<std::pair<int, QVariant>> header;
        QVariant amount;
        QStringList messages;
        QString reason = QString();
    } cases[] = {
        {{{0, u"0206"_s}, {4, u"Beograd"_s}, {5, u"07001234"_s}, {6, u"8520"_s}, {8, u"840-1"_s}, {11, u"2"_s}},
         100,
         {u"Sifra indirektnog korisnika nije odgovarajuca"_s, u"PIB nije upisan\r\nOperacija otkazana."_s,
          u"Broj izvestajnog perioda se ne slaze sa periodom koji ste izabrali kada ste usli u meni "
          "Konsolidacija\r\nOperacija otkazana."_s}},
        {identification(), u"1.234,56"_s, {u"U redu 3, kolona 6: iznos \"1.234,56\" nije ispravan broj.\r\nOperacija otkazana."_s}},
        // Characters code page 1250 cannot hold, never stored as "?".
        {identification() + QList<std::pair<int, QVariant>>{{4, u"Beograd Ω"_s}}, 100,
         {u"U redu 2: "_s + core::OutsideCodePageMessage(u"Sedište"_s, u"Ω"_s)}},
        {identification(), 100,
         {u"U redu 3: "_s + core::OutsideCodePageMessage(u"Razlog"_s, u"\U0001F600"_s)},
         u"Kasni \U0001F600 prenos"_s},
    };
    for (const auto& c : cases) {
        const QString path = fill(exported, c.header, {{u"5101"_s, {c.amount, 0, c.reason}}});
        // The record of prompts is cleared for each case, so that only the messages of this click
        // are compared.
        p.prompts.clear();
        p.expectFile(path);
        // One answer is scripted for each expected message, because each message has to be
        // dismissed before the next one appears.
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            p.expectMessage();
        f->BitBtn1->click();
        QStringList shown;
        // The file question is recorded as a prompt too, so only those of the message kind are
        // collected.
        for (const ui::Prompt& prompt : p.prompts)
            if (prompt.kind == ui::Prompt::Kind::Message)
                shown << prompt.text;
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(scalar(u"select (select count(*) from %1obrazac5gla) + (select count(*) from %1obr5gen)"_s).toInt(), 0);
        EXPECT_EQ(f->Label3->text(), u"Nije generisan obrazac broj 5"_s);
    }
    // A cancelled file dialog: the connection's message.
    p.prompts.clear();
    // An empty path stands for a dialog that was cancelled.
    p.expectFile(QString());
    p.expectMessage();
    f->BitBtn1->click();
    EXPECT_EQ(p.prompts.back().text, u"Izaberite odgovarajuci excel fajl!"_s);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(Consolidation, CyrillicOfTheWorkbookIsStoredInLatin)
{
    ui::ScriptedPrompter p;
    statements::TKonsolidacijaF* f = open(p);
    ASSERT_NE(f, nullptr);
    standOn(u"0205"_s);
    p.expectMessage();
    f->BitBtn3->click();
    const QString exported = QDir(periodFolder()).filePath(u"Obrazac5Dir12345Indir0205God2024Per3.xlsx"_s);
    // The added pair replaces the seat from identification(). Its letters include some that become
    // two in Latin: Његошева has to be stored as Njegoševa.
    const QString path = fill(exported, identification() + QList<std::pair<int, QVariant>>{{4, u"Ђурђевац, Његошева 1"_s}},
                              {{u"5101"_s, {2400, 10, u"Касни пренос"_s}}});
    p.expectFile(path);
    f->BitBtn1->click();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(scalar(u"select Sediste from %1obrazac5gla"_s).toString(), u"Đurđevac, Njegoševa 1"_s);
    // The address of the user was empty, so the import fills it from the seat, and it must be the
    // converted text here as well.
    EXPECT_EQ(scalar(u"select Adresa from %1myindirkorisnici where Sifra='0205'"_s).toString(),
              u"Đurđevac, Njegoševa 1"_s);
    EXPECT_EQ(scalar(u"select razlog from %1obrazac5stavke where OznakaOP='5101'"_s).toString(), u"Kasni prenos"_s);
}

TEST_P(Consolidation, ThePageSixReportsPrintTheStoredStatementsAndTheTransfers)
{
    importThroughTheForm();
    // A failed ASSERT in the helper does not stop this test, so it is asked for here; the reports
    // would otherwise run without a stored statement.
    ASSERT_FALSE(HasFailure());
    const auto joined = [](const QStringList& lines) { return lines.join(u'\n'); };

    // The differences of 0205: the rows with one only.
    QString text = joined(printPage6(u"Razlikeposlekonsolidacije1"_s, true));
    EXPECT_TRUE(text.contains(u"421100"_s) && text.contains(u"54,00"_s) && text.contains(u"423100"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"422100"_s)) << text.toStdString();
    // "zbirno": classes 4 to 6 of every statement, 2 412,50 against 2 346.
    text = joined(printPage6(u"Razlikeposlekonsolidacije1"_s, true, [](ledger::TIzvestajF& f) {
        f.control<QCheckBox>(u"CheckBox13"_s)->setChecked(true);
    }));
    EXPECT_TRUE(text.contains(u"0205 Skola"_s) && text.contains(u"2.412,50"_s) && text.contains(u"66,50"_s))
        << text.toStdString();

    // The stored statement itself, only its own rows.
    text = joined(printPage6(u"IzvestajoizvrsenjubudzetaObrazacbroj51"_s, true));
    EXPECT_TRUE(text.contains(u"U periodu od 01.01.2024 do 30.09.2024"_s) && text.contains(u"2.400"_s))
        << text.toStdString();

    // The ledger's transfers between the two dates: 49 accounts only, in dinars.
    text = joined(printPage6(u"Izvestajotransferimapoindirektnimkorisnicima1"_s, false, [](ledger::TIzvestajF& f) {
        f.control<QDateEdit>(u"DateTimePicker5"_s)->setDate(QDate(2024, 1, 1));
        f.control<QDateEdit>(u"DateTimePicker6"_s)->setDate(QDate(2024, 9, 30));
    }));
    // The sum is 2 345 600 + 1 000 400 = 3 346 000, in full dinars, where the statement holds the
    // same transfers as 3346. The posting of 1 October lies after the second date.
    EXPECT_TRUE(text.contains(u"494211"_s) && text.contains(u"2.345.600,00"_s) && text.contains(u"3.346.000,00"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"484211"_s)) << text.toStdString();

    // The correction request lists the differences; the list of users not consolidated names 0206 alone.
    text = joined(printPage6(u"Zahtevzakorekcijutransferapreknjizavanje1"_s, true));
    EXPECT_TRUE(text.contains(u"Skola"_s) && text.contains(u"421100"_s)) << text.toStdString();
    text = joined(printPage6(u"Spisakindirektnihkorisnikakojinisukonsolidovani1"_s, true));
    EXPECT_TRUE(text.contains(u"0206 Vrtic"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"0205 Skola"_s)) << text.toStdString();

    // Nothing stored (deleted in the form): the reports say so instead.
    {
        // This prompter has a scope of its own, because printPage6() sets up another one for each
        // report.
        ui::ScriptedPrompter p;
        statements::TKonsolidacijaF* f = open(p);
        ASSERT_NE(f, nullptr);
        standOn(u"0205"_s);
        p.expectMessage(ui::Button::Yes);
        f->BitBtn2->click();
        ASSERT_EQ(p.problems(), "");
        f->parentWidget()->close();
    }
    EXPECT_EQ(printPage6(u"Zahtevzakorekcijutransferapreknjizavanje1"_s, true, {}, true),
              QStringList{u"message: Zahtev je prazan.\r\nOperacija otkazana!"_s});
    EXPECT_EQ(printPage6(u"Razlikeposlekonsolidacije1"_s, true, {}, true).join(u" "_s).toStdString(),
              "message: Izabrani indirektni korisnik nema uvezen obrazac broj 5 za izabrani period.\r\n"
              "Operacija otkazana!");
    // With the import deleted, 0205 is back on the list beside 0206, which never had a statement.
    text = joined(printPage6(u"Spisakindirektnihkorisnikakojinisukonsolidovani1"_s, true));
    EXPECT_TRUE(text.contains(u"0205 Skola"_s) && text.contains(u"0206 Vrtic"_s)) << text.toStdString();
}

TEST_P(Consolidation, TheSectorVariantReadsThePickedUsersStoredRowsWhateverTheirDirectUser)
{
    importThroughTheForm();
    ASSERT_FALSE(HasFailure());
    const auto joined = [](const QStringList& lines) { return lines.join(u'\n'); };
    // "zbirno" under the hidden menu's caption: the same summary.
    QString text = joined(printPage6(u"Razlikeposlekonsolidacijeindirektnihkorisnika21"_s, true,
                                     [](ledger::TIzvestajF& f) {
                                         EXPECT_FALSE(f.control<QCheckBox>(u"CheckBox13"_s)->isHidden());
                                         f.control<QCheckBox>(u"CheckBox13"_s)->setChecked(true);
                                     }));
    // The figures equal those of the ordinary summary report, as both read the same stored rows.
    EXPECT_TRUE(text.contains(u"0205 Skola"_s) && text.contains(u"2.412,50"_s)) << text.toStdString();

    // The sector's statements may name another direct user.
    year(u"update obrazac5gla set DK='99999'"_s);
    // Ends the change on this connection, so that the program reads the new direct user.
    admin.commit();
    {
        ui::ScriptedPrompter p;
        statements::TKonsolidacijaF* f = open(p, u"KonsolidacijaTesmara1"_s);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->sector());
        EXPECT_EQ(f->windowTitle(), u"Konsolidacija Tesmara"_s);
        EXPECT_FALSE(f->CodePanel->isHidden());
        // The list, the header and the pages stay hidden at first; the pages appear once a user
        // has been picked.
        EXPECT_TRUE(f->ListPanel->isHidden() && f->PageControl1->isHidden() && f->HeaderPanel->isHidden());
        pick(*f, p, u"0205"_s);
        EXPECT_EQ(f->Edit2->text(), u"0205"_s);
        EXPECT_EQ(f->Edit3->text(), u"Skola"_s);
        EXPECT_FALSE(f->PageControl1->isHidden());
        // The differences are found although the statement now names 99999 as its direct user, so
        // the rows are chosen by the picked indirect user.
        expectDifferencesShown(*f);
        // F10 prints the differences and leaves the box checked.
        p.expectModal(1);
        // Starts with the box unchecked, as expectDifferencesShown() left it. Printing checks it
        // and so narrows the grid to the three rows that differ.
        f->Action1Execute();
        EXPECT_TRUE(f->CheckBox1->isChecked());
        EXPECT_EQ(f->DBGrid2->model()->rowCount(), 3);
        // F12 reads the rows again.
        year(u"update obrazac5stavke set razlika=7 where OznakaOP='5102'"_s);
        admin.commit();
        f->Action2Execute();
        EXPECT_EQ(f->DBGrid2->model()->rowCount(), 4);
        // Puts the difference back to 0, because the report below must not list 422100.
        year(u"update obrazac5stavke set razlika=0 where OznakaOP='5102'"_s);
        admin.commit();
        // A user without a stored statement: nothing to show.
        pick(*f, p, u"0206"_s);
        EXPECT_EQ(f->DBGrid2->model()->rowCount(), 0);
        EXPECT_EQ(p.problems(), "");
        f->parentWidget()->close();
    }

    // The page-6 reports of the hidden menu, on the user of the page's list.
    text = joined(printPage6(u"Razlikeposlekonsolidacijeindirektnihkorisnika21"_s, true));
    EXPECT_TRUE(text.contains(u"421100"_s) && text.contains(u"54,00"_s) && text.contains(u"423100"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"422100"_s)) << text.toStdString();
    text = joined(printPage6(u"IzvestajoizvrsenjubudzetaObrazacbroj5indirektnikorisnici21"_s, true));
    EXPECT_TRUE(text.contains(u"U periodu od 01.01.2024 do 30.09.2024"_s) && text.contains(u"2.400"_s))
        << text.toStdString();
    // Runs after printPage6() has set 0205 and moves the list on to 0206, which has no stored
    // statement.
    const auto on0206 = [this](ledger::TIzvestajF&) { standOn(u"0206"_s); };
    // The two reports share this text, but only the one on differences ends it with an exclamation
    // mark.
    const QString notImported = u"message: Izabrani indirektni korisnik nema uvezen obrazac broj 5 za izabrani "
                                "period.\r\nOperacija otkazana"_s;
    EXPECT_EQ(printPage6(u"Razlikeposlekonsolidacijeindirektnihkorisnika21"_s, true, on0206, true),
              QStringList{notImported + u'!'});
    EXPECT_EQ(printPage6(u"IzvestajoizvrsenjubudzetaObrazacbroj5indirektnikorisnici21"_s, true, on0206, true),
              QStringList{notImported});
    year(u"update obrazac5stavke set razlika=0"_s);
    admin.commit();
    // The statement still exists and only its differences are 0, so the message has to differ from
    // the one for a user without a statement.
    EXPECT_EQ(printPage6(u"Razlikeposlekonsolidacijeindirektnihkorisnika21"_s, true, {}, true),
              QStringList{u"message: Izabrani indirektni korisnik nema razlike izmedju transfera i obrasca broj 5."
                          "\r\nOperacija otkazana!"_s});
}

TEST_P(Consolidation, TheHiddenTransferRequestReportAndTheListOfUsersNotConsolidated)
{
    // Besides setting the two dates, this checks that the report shows the date fields, since it
    // does not ask for a period.
    const auto dates = [](ledger::TIzvestajF& f) {
        EXPECT_FALSE(f.control<QDateEdit>(u"DateTimePicker5"_s)->isHidden());
        f.control<QDateEdit>(u"DateTimePicker5"_s)->setDate(QDate(2024, 1, 1));
        f.control<QDateEdit>(u"DateTimePicker6"_s)->setDate(QDate(2024, 9, 30));
    };
    const QString item = u"Razlikeposlekonsolidacijedirektnogkorisnika1"_s;
    // Runs before any request is entered, to get the message for an empty result.
    EXPECT_EQ(printPage6(item, false, dates, true),
              QStringList{u"message: Izabrani indirektni korisnik nema nijedan placen transfer za izabrani period"
                          "\r\nOperacija otkazana"_s});
    // Paid transfer requests of 0205: one on the last day counts, an unpaid
    // one and one paid later do not.
    const struct {
        const char16_t* paidOn;
        int paid;
        double amount;
    } requests[] = {{u"2024-09-30", 1, 1250.5}, {u"2024-09-30", 0, 7000}, {u"2024-10-01", 1, 9000}};
    for (const auto& r : requests) {
        year(u"insert into priloggla3 (Placen, DatumPlacanja) values (%1, '%2')"_s.arg(r.paid).arg(
            QString::fromUtf16(r.paidOn)));
        // The line refers to its request by the id just inserted, so it has to follow directly.
        year(u"insert into prilogstavke3 (RecFin, IK, DK, EK, Iznos) values (%1, '0205', '12345', '463100', %2)"_s
                 .arg(admin.lastInsertId())
                 .arg(r.amount));
    }
    admin.commit();
    const QString text = printPage6(item, false, dates).join(u'\n');
    // 1.250,50 is the paid request of 30 September, which shows that the last day belongs to the
    // range.
    EXPECT_TRUE(text.contains(u"463100"_s) && text.contains(u"1.250,50"_s)) << text.toStdString();
    // 7000 is within the range but unpaid, and 9000 is paid one day too late.
    EXPECT_FALSE(text.contains(u"7.000"_s) || text.contains(u"9.000"_s)) << text.toStdString();

    // Every indirect user imported for the period: nobody to list.
    year(u"insert into obr5gen (period, recGla, konsolidovan) select 3, Record, 0 from myindirkorisnici"_s);
    // This test stores no statement headers, only marks in obr5gen, and these are enough for the
    // report to count a user as consolidated.
    admin.commit();
    EXPECT_EQ(printPage6(u"Spisakindirektnihkorisnikakojinisukonsolidovani1"_s, true, {}, true),
              QStringList{u"message: Svi indirektni korisnici su konsolidovani\r\nOperacija otkazana!"_s});
}

// Copies one stored statement to the other indirect users of the same direct user, first through
// the window and then by calling the function. The counts of headers, rows and marks are compared
// after each step, which also shows that a run broken off leaves nothing behind.
TEST_P(Consolidation, TheCloneGivesEveryOtherIndirectUserTheStatementInOneUnit)
{
    // The source: 0205's statement of three rows; 229 more indirect users
    // beside 0206, one of another direct user.
    year(u"insert into obrazac5gla (IK, DK, period, RecGla) values ('0205', '12345', 2, 1)"_s);
    // The id is kept at once, because the rows below and the setting both refer to it.
    const qint64 source = static_cast<qint64>(admin.lastInsertId());
    year(u"insert into obrazac5stavke (OznakaOP, Konto, tekst, kolona6, kolona7, kons, razlika, razlog, RecGla) "
         u"values ('5101', '421100', NULL, 12.5, 0, 3, 9.5, 'Kasni', %1), ('5102', '422100', 'bold', 0, 1, 0, 0, "
         u"NULL, %1), ('5103', '791100', NULL, 0, 0, 0, 0, NULL, %1)"_s.arg(source));
    // The new users get the same RecGla as 0205 and so belong to the same direct user.
    const QString direct = scalar(u"select RecGla from %1myindirkorisnici where Sifra='0205'"_s).toString();
    // The seq_1000_to_1228 table of MariaDB yields the numbers 1000 to 1228, which makes 229 users
    // from a single insert.
    year(u"insert into myindirkorisnici (Sifra, Naziv, RecGla, Adresa) select lpad(seq, 4, '0'), concat('Ustanova ', "
         u"seq), "_s + direct + u", 'Novi Sad' from seq_1000_to_1228"_s);
    // RecGla 0 places this user under no direct user of the test, so it must not receive a copy.
    year(u"insert into myindirkorisnici (Sifra, Naziv, RecGla) values ('0300', 'Tudja', 0)"_s);
    admin.commit();
    // The source statement is named in the settings file and not chosen in the window, so it is
    // written before the window is opened.
    shell::Settings(podaci->settings().path()).setValue(u"konsolidacija"_s, u"klon_izvor"_s, QString::number(source));
    // Stands in for the fixture's open() within this test, because this menu item opens a report
    // window and asks for no period.
    const auto open = [this](ui::ScriptedPrompter& p) {
        ledger::TIzvestajF* f = choose<ledger::TIzvestajF>(u"Konsolidacija"_s, u"make30001"_s);
        EXPECT_EQ(p.problems(), "");
        return f;
    };
    // Gives headers, rows and marks as one text: the source alone reads 1/3/0.
    const QString counts = u"select concat((select count(*) from %1obrazac5gla), '/', (select count(*) from "
                           u"%1obrazac5stavke), '/', (select count(*) from %1obr5gen))"_s;

    // Not the administrator's: refused by the menu item.
    window->session().IsAdministrator = false;
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The menu item is triggered directly and not through choose(), which is meant to return a
        // window; here the refusal comes instead of one.
        window->SwitchModule(nullptr, window->menu(u"Konsolidacija"_s));
        item(u"make30001"_s)->trigger();
        EXPECT_EQ(programtest::messagesShown(p), QStringList{u"Samo user sa rolom [Administrator] moze da pristupi ovom meniju"_s});
    }
    window->session().IsAdministrator = true;

    ui::ScriptedPrompter p;
    ledger::TIzvestajF* f = open(p);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Klon Obr5"_s);
    QPushButton* run = f->control<QPushButton>(u"BitBtn3"_s);
    EXPECT_EQ(run->text(), u"Kloniraj"_s);
    EXPECT_TRUE(f->control<QWidget>(u"DBGrid7"_s)->isHidden());
    // Answered "No": nothing written.
    EXPECT_EQ(programtest::ClickPageButton(run, [](ui::ScriptedPrompter& q) { q.expectMessage(ui::Button::No); }).size(), 1);
    // The counts are those from before the question, so nothing is written ahead of the answer.
    EXPECT_EQ(scalar(counts).toString(), u"1/3/0"_s);

    const QStringList shown =
        programtest::ClickPageButton(run, [](ui::ScriptedPrompter& q) { q.expectMessage(ui::Button::Yes); });
    ASSERT_EQ(shown.size(), 1);
    // The question names the source statement and the period, so the user can see what will be
    // copied before agreeing.
    EXPECT_TRUE(shown[0].startsWith(u"Svaki indirektni korisnik dobija kopiju obrasca broj 5 <"_s
                                    + QString::number(source) + u"> kao obrazac za period 2."_s))
        << shown[0].toStdString();
    EXPECT_EQ(f->control<QLabel>(u"Label42"_s)->text(), u"Klonirano indirektnih korisnika: 230"_s);
    // 230 users (0206 and the 229 new ones; not the source's own, not
    // another direct user's): a header, three rows and a mark each.
    EXPECT_EQ(scalar(counts).toString(), u"231/693/230"_s);
    // Equal smallest and largest values show that the copies share one period, and 230 distinct
    // codes show that no user got two. The source is left out by its id.
    EXPECT_EQ(scalar(u"select concat(count(distinct IK), '/', min(DK), '/', min(od), '/', max(do), '/', "
                     u"min(period), '/', max(period)) from %1obrazac5gla where Record<>"_s
                     + QString::number(source))
                  .toString(),
              u"230/12345/2005-01-01/2005-06-30/2/2"_s);
    EXPECT_EQ(scalar(u"select concat(sum(konsolidovan), '/', min(period)) from %1obr5gen"_s).toString(), u"0/2"_s);
    // One copy is compared in full with its source. Missing texts must come out empty, and the
    // 'bold' mark, the difference and the reason are carried over.
    EXPECT_EQ(scalar(u"select group_concat(distinct concat(s.OznakaOP, ' ', s.kolona6, ' ', coalesce(s.tekst, ''), "
                     u"' ', s.razlika, ' ', coalesce(s.razlog, '')) order by s.OznakaOP separator ', ') from "
                     u"%1obrazac5stavke s join %1obrazac5gla g on g.Record=s.RecGla where g.IK='1100'"_s)
                  .toString(),
              u"5101 12.500  9.500 Kasni, 5102 0.000 bold 0.000 , 5103 0.000  0.000 "_s);
    EXPECT_EQ(scalar(u"select Sediste from %1obrazac5gla where IK='1100'"_s).toString(), u"Novi Sad"_s);

    // The rows go 100 users at a time; a run broken off leaves nothing.
    statements::CloneSettings cloning = statements::ReadCloneSettings(podaci->settings(), u"12345"_s);
    EXPECT_EQ(cloning.sourceHeader, source);
    // A second run is not refused and adds another 230 copies: 231 + 230 = 461 headers, 693 + 690
    // = 1383 rows and 460 marks.
    const statements::CloneResult again =
        statements::CloneStatementToIndirectUsers(podaci->budzet, direct.toLongLong(), cloning);
    EXPECT_EQ(again.batches, (std::vector<int>{100, 100, 30}));
    EXPECT_EQ(scalar(counts).toString(), u"461/1383/460"_s);
    // The callback breaks the run off at user 1150. Counted by code or in order of insertion this
    // is the 152nd of 230 users, past the first batch of 100, so work already done has to be
    // rolled back for the counts to stay the same.
    EXPECT_THROW(statements::CloneStatementToIndirectUsers(podaci->budzet, direct.toLongLong(), cloning,
                                                           [](int place, const QString& code) {
                                                               if (code == u"1150"_s && place > 0)
                                                                   throw std::runtime_error("broken off");
                                                           }),
                 std::runtime_error);
    EXPECT_EQ(scalar(counts).toString(), u"461/1383/460"_s);
    // A source without rows is refused before anything is written.
    cloning.sourceHeader = source + 100000;
    // No header has this id, so the source has no rows, and the unchanged counts show that the
    // refusal leaves nothing written.
    EXPECT_THROW(statements::CloneStatementToIndirectUsers(podaci->budzet, direct.toLongLong(), cloning),
                 std::runtime_error);
    EXPECT_EQ(scalar(counts).toString(), u"461/1383/460"_s);
}

// Runs each test of the fixture once per edition, and editionName supplies the name under which
// each run is reported.
INSTANTIATE_TEST_SUITE_P(BothEditions, Consolidation,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
