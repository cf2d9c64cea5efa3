// The Excel imports of the service menu against the server: suppliers and
// persons from an .xls and an .xlsx workbook with their error list, files
// and sheets that cannot be read, rows the server refuses and values that do
// not fit, and the client's analytics and general-ledger items.

#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "platform/core/Cp1250.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/GlavnaF.h"
#include "shell/PaymentReferences.h"
#include "admin/Commands.h"
#include "admin/ExcelImports.h"
#include "testutil/CodeListWorld.h"
#include "testutil/TestPaths.h"
#include "testutil/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

QString xlsFixture()
{
    return testutil::testFile(u"platform/office/fixtures/dobavljaci.xls"_s);
}

/// The rows of the supplier sheet, as fixtures/make_supplier_xls.py writes
/// them into dobavljaci.xls (texts and numbers in the same cells).
QList<QVariantList> supplierRows()
{
    // Builds a row of eleven cells, one for each heading in kSupplierHeadings, from pairs of
    // zero-based column and value. Columns that are not named stay null, which writeWorkbook turns
    // into empty cells.
    auto row = [](std::initializer_list<std::pair<int, QVariant>> cells) {
        QVariantList r(11);
        for (const auto& [c, v] : cells)
            r[c] = v;
        return r;
    };
    // The rows differ on purpose: a JMBG makes a person and a PIB a partner, and both numbers come
    // once as text and once as a number cell. 2505975780011.0 has to arrive as the plain digits
    // 2505975780011, and the text 0101980710012 has to keep its leading zero. The third row has
    // neither a usable JMBG nor a PIB.
    return {
        row({{0, u"0101980710012"_s}, {2, 1.0}, {3, u"Petar Petrović Njegoš"_s}, {4, u"Zemun / Beograd"_s},
             {5, u"Glavna 1"_s}, {10, u"160-12345-67"_s}}),
        row({{1, 100123456.0}, {2, 2.0}, {3, u"Čačak promet doo"_s}, {4, u"Čačak"_s}, {5, u"Gradsko šetalište 3"_s},
             {10, u"205-1-12"_s}}),
        row({{0, u"999"_s}, {2, 3.0}, {3, u"Bez Broja"_s}, {4, u"Niš"_s}, {5, u"Nema 5"_s}}),
        row({{0, 2505975780011.0}, {2, 4.0}, {3, u"Ana Anić"_s}, {4, u"Kragujevac / Šumadija"_s},
             {5, u"Kralja Petra 7"_s}, {10, u"310-777-9"_s}}),
        row({{1, u"101234567"_s}, {2, 5.0}, {3, u"Đurđevak doo"_s}, {4, u"Novi Beograd / Beograd"_s},
             {5, u"Bulevar 10"_s}, {10, u"170-3-3"_s}}),
    };
}

// The position of a heading counts as well as its text: Racun is the eleventh column, and a sheet
// cut to the first six columns is refused.
const QVariantList kSupplierHeadings = {u"JMBG"_s, u"PIB"_s, u"Rb"_s, u"Naziv"_s, u"Mesto"_s, u"Adresa"_s,
                                        u"G"_s,    u"H"_s,   u"I"_s,  u"J"_s,     u"Racun"_s};

/// Writes one sheet of rows (a null value leaves its cell empty).
void writeWorkbook(const QString& path, const QString& sheet, const QList<QVariantList>& rows)
{
    // Rows and columns are zero-based and written as given, so the first list entry becomes the
    // sheet's first row. Callers put the headings there for the supplier import; the client
    // imports get their data from the first row on.
    office::XlsxWriter w(path);
    office::XlsxSheet& s = w.addSheet(sheet);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isNull())
                s.write(r, c, rows[r][c]);
    w.save();
}

// Base of the import tests: a world with two municipalities, whose folder is also the process's
// current folder, so that each test finds its workbooks and the error list in one place.
class ExcelImports : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        CodeListWorld::SetUp();
        // Beograd is the municipality that the supplier rows can match. Čačak and Šumadija are
        // left out, so rows that name them end up in the error list.
        year(u"insert into zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values "
             "('Opstine', '001', 1, '', 'Beograd'), ('Opstine', '002', 2, '', 'Novi Sad')"_s);
        // The current folder belongs to the whole process, so it is remembered here and put back
        // in TearDown; otherwise later tests would run in this test's folder.
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path()); // the error list goes to the current folder
    }

    void TearDown() override
    {
        // Leaves the world's folder before the base class tears the world down, so the process
        // does not stay in a folder that may be going away.
        QDir::setCurrent(previous);
        CodeListWorld::TearDown();
    }

    /// Runs a statement in the firm-year database behind the program's back.
    void year(const QString& sql)
    {
        // The default database of the admin connection is switched for this one statement and then
        // set back, because other statements on the connection use unqualified names that are
        // meant for konfiguracija.
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }

    /// Rows of a query in the firm-year database, each as "a|b|c".
    QStringList rows(const QString& sql)
    {
        // Switches the default database as year() does. A null and an empty text both come out as
        // an empty cell, so "komitent|0004||100123456" does not tell which of the two the JMBG
        // column holds. A query without rows gives an empty list.
        admin.exec(u"use Kor1God2024"_s);
        const db::ResultSet rs = admin.query(sql);
        admin.exec(u"use konfiguracija"_s);
        QStringList out;
        for (const auto& r : rs.rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }

    // The status filter keeps out the municipalities, which live in the same table. Sorting by
    // SifraGla lists the rows in the order in which the import numbered them, which is the order
    // of the sheet.
    QStringList imported()
    {
        return rows(u"select Status, Sifra, JMBG, PIB, Ime, Prezime, Naziv, Grad, SifraOpstine, Kucnaadresa, "
                    "Tekuciracun, ZiroRacun, strRacun_Naziv, Nacinisplate from zaposleni "
                    "where Status in ('stalno zaposlen', 'komitent') order by SifraGla"_s);
    }

    // The import writes to the current folder, which SetUp made the same as dir, so the full path
    // can be built from dir.
    QString errorFile() const { return dir.filePath(admin::kSupplierErrorFile); }

    // A missing file reads as an empty array, just like an empty file. Tests that need the file to
    // be absent therefore ask QFile::exists instead.
    QByteArray errorFileBytes() const
    {
        QFile f(errorFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// Chooses `path` in the file dialog, runs `import`, answers its closing
    /// message and returns the texts of the messages shown.
    QStringList run(void (*import)(shell::TPodaciF&), const QString& path)
    {
        // The answers are queued before the import starts and in the order it asks: first the
        // file, then the closing message. Use this only for imports that show exactly one message,
        // whether of success or of failure.
        ui::ScriptedPrompter p;
        p.expectFile(path);
        p.expectMessage();
        import(**w);
        EXPECT_EQ(p.problems(), "");
        QStringList texts;
        // The file dialog is checked here for its filter and left out of the result, so a caller
        // that compares with a one-element list also proves that no second message appeared.
        for (const ui::Prompt& pr : p.prompts) {
            if (pr.kind == ui::Prompt::Kind::OpenFile)
                EXPECT_EQ(pr.filter, admin::kExcelFilter);
            else
                texts << pr.text;
        }
        // Checked after refused imports as well as successful ones: the busy cursor has to be
        // taken back on every way out that the tests go through.
        EXPECT_FALSE(p.busyCursor());
        return texts;
    }

    QString previous;
};

// The parameter picks the workbook format. Both formats are held to the same expected rows and
// error list, so the two readers have to deliver equal cells.
class SupplierImport : public ExcelImports, public ::testing::WithParamInterface<const char*> {};

// Of the five rows four are stored. Čačak and Šumadija are no known municipalities, so their rows
// are stored without a municipality code and also listed with their new codes 0004 and 0005. The
// row with JMBG 999 is only listed, and it uses up no code: the row after it gets 0005.
TEST_P(SupplierImport, ReadsTheColumnsAndListsTheRowsItCouldNotPlace)
{
    // The .xls is a ready fixture, while the .xlsx is written here from supplierRows(). A change
    // to those rows has to be made in the fixture too, or the two runs no longer share their
    // expectations.
    QString path = xlsFixture();
    if (QString::fromUtf8(GetParam()) == u"xlsx"_s) {
        path = dir.filePath(u"dobavljaci.xlsx"_s);
        writeWorkbook(path, u"oi_test"_s, QList<QVariantList>{kSupplierHeadings} + supplierRows());
    }

    EXPECT_EQ(run(admin::PartnersImportWorkbook, path), QStringList{u"Operacija uspešno okončana"_s});

    // Persons and partners numbered among every row without a suffix (the
    // municipalities hold 1 and 2); the municipality after " / " is looked
    // up, the place before it is kept.
    const auto norm = [](const QString& a) { return shell::NormalizeAccountNumber(a); };
    // A person's name is split at the first space: "Petar Petrović Njegoš" gives Ime Petar and
    // Prezime Petrović Njegoš, while a partner's name stays whole in Naziv. The account goes to
    // Tekuciracun for persons and to ZiroRacun for partners. "Zemun / Beograd" gives Grad Zemun
    // and the code 001 of Beograd.
    EXPECT_EQ(imported(),
              (QStringList{
                  u"stalno zaposlen|0003|0101980710012||Petar|Petrović Njegoš||Zemun|001|Glavna 1|"_s
                      + norm(u"160-12345-67"_s) + u"||Petar Petrović Njegoš|preko tekuceg racuna"_s,
                  u"komitent|0004||100123456|||Čačak promet doo|Čačak||Gradsko šetalište 3||"_s
                      + norm(u"205-1-12"_s) + u"|Čačak promet doo|"_s,
                  u"stalno zaposlen|0005|2505975780011||Ana|Anić||Kragujevac||Kralja Petra 7|"_s
                      + norm(u"310-777-9"_s) + u"||Ana Anić|preko tekuceg racuna"_s,
                  u"komitent|0006||101234567|||Đurđevak doo|Novi Beograd|001|Bulevar 10||"_s + norm(u"170-3-3"_s)
                      + u"|Đurđevak doo|"_s,
              }));

    // The error list in code page 1250 with CRLF line ends.
    EXPECT_EQ(errorFileBytes(), core::toCp1250(u"[error komitenti opstina,Čačak promet doo,0004]\r\n"
                                               "[error jmbg i pib,999,,Bez Broja,Bez,Broja,Niš,Niš,,Nema 5,]\r\n"
                                               "[error stalno zapossleni opstina,Ana Anić,0005]\r\n"_s));

    // The lists show the new rows; the workbook is let go.
    EXPECT_EQ(w->podaci->dataset(u"MyImeFirme"_s)->recordCount(), 2);
    EXPECT_FALSE(admin::ExcelConnection(**w).isOpen());
}

INSTANTIATE_TEST_SUITE_P(BothFormats, SupplierImport, ::testing::Values("xls", "xlsx"));

// Two refusals are told apart: a file that does not open as a workbook asks the user to choose
// another, and a workbook that opens but lacks the sheet or its columns is called unsuitable. In
// both cases there may be no rows, no error list and no refreshTable entry.
TEST_F(ExcelImports, WorkbooksThatCannotBeReadWriteNothing)
{
    const QString choose = u"Izaberite odgovarajuci excel fajl!"_s;
    const QString unsuitable = u"Fajl nije odgovarajuci!\r\nOperacija otkazana."_s;
    // The file is closed when f goes out of scope, so its bytes are on disk before the import
    // opens the returned path.
    auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The fixture's bytes are needed for pola.xls, which starts like a real workbook but breaks
    // off halfway, so looking at the start of the file is not enough to refuse it.
    QFile good(xlsFixture());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray xls = good.readAll();
    // The rows are the good ones and only the sheet name differs, so the name alone has to cause
    // the refusal.
    const QString otherSheet = dir.filePath(u"drugi.xlsx"_s);
    writeWorkbook(otherSheet, u"Sheet1"_s, QList<QVariantList>{kSupplierHeadings} + supplierRows());
    // Here the sheet name is right but only columns A to F exist, so the account in the eleventh
    // column cannot be read.
    const QString narrow = dir.filePath(u"uzak.xlsx"_s);
    QList<QVariantList> narrowRows = {kSupplierHeadings.mid(0, 6)};
    for (const QVariantList& r : supplierRows())
        narrowRows << r.mid(0, 6);
    writeWorkbook(narrow, u"oi_test"_s, narrowRows);

    const QList<std::pair<QString, QString>> cases = {
        {QString(), choose}, // the file dialog was cancelled
        {dir.filePath(u"nema.xls"_s), choose},
        {file(u"prazan.xls"_s, {}), choose},
        {file(u"tekst.xls"_s, "JMBG;PIB;Naziv\r\n0101980710012;;Petar\r\n"), choose},
        {file(u"pola.xls"_s, xls.left(xls.size() / 2)), choose},
        {otherSheet, unsuitable},
        {narrow, unsuitable},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        ui::ScriptedPrompter p;
        p.expectFile(path);
        p.expectMessage();
        admin::PartnersImportWorkbook(**w);
        EXPECT_EQ(p.problems(), "");
        // Must stop the test on failure, because prompts[1] is read next.
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, message);
        EXPECT_TRUE(imported().isEmpty());
        EXPECT_FALSE(QFile::exists(errorFile()));
        EXPECT_EQ(count(u"select count(*) from refreshTable where vrsta=1"_s), 0);
    }
}

TEST_F(ExcelImports, ARowTheServerRefusesUndoesTheWholeImport)
{
    // SQLSTATE 45000 is the general state for errors raised by the user's own SQL; its message
    // text is expected to reach the user unchanged. Only the last supplier row has this PIB, so
    // the four before it have already been handled when the server refuses.
    year(u"create trigger odbij before insert on zaposleni for each row "
         "begin if new.PIB = '101234567' then signal sqlstate '45000' set message_text = 'PIB je blokiran'; "
         "end if; end"_s);
    const QString path = dir.filePath(u"dobavljaci.xlsx"_s);
    writeWorkbook(path, u"oi_test"_s, QList<QVariantList>{kSupplierHeadings} + supplierRows());

    // The last row is refused after four rows went in: none of them stays.
    EXPECT_EQ(run(admin::PartnersImportWorkbook, path), QStringList{u"PIB je blokiran"_s});
    EXPECT_TRUE(imported().isEmpty());
    // Three of these rows would have been listed by an import that went through. As the import was
    // undone, the list must not appear either, since it would name codes that no row has.
    EXPECT_FALSE(QFile::exists(errorFile()));
    EXPECT_EQ(w->podaci->dataset(u"MyImeFirme"_s)->recordCount(), 0);

    // The lists work on afterwards: the next import lands whole. (The
    // workstation's read transaction holds the table until it ends.)
    w->podaci->budzet.commit();
    // Dropping a trigger needs an exclusive lock on the definition of its table and would wait for
    // a transaction that has read the table, hence the commit before it.
    year(u"drop trigger odbij"_s);
    EXPECT_EQ(run(admin::PartnersImportWorkbook, path), QStringList{u"Operacija uspešno okončana"_s});
    EXPECT_EQ(imported().size(), 4);
}

TEST_F(ExcelImports, ValuesLongerThanTheirColumnAreListedNotCut)
{
    // Both values are one character over the limit, the smallest excess that can go wrong. Š takes
    // two bytes in UTF-8, so the place also shows that the limit concerns characters.
    const QString longPlace = QString(31, u'Š');     // Grad holds 30
    const QString longJmbg = QString(31, u'1');      // JMBG holds 30
    const QString path = dir.filePath(u"dugi.xlsx"_s);
    QList<QVariantList> sheet = {kSupplierHeadings};
    auto row = [](const QString& jmbg, const QString& pib, const QString& name, const QString& place) {
        QVariantList r(11);
        r[0] = jmbg, r[1] = pib, r[3] = name, r[4] = place;
        return r;
    };
    sheet << row({}, u"100"_s, u"Dugo mesto doo"_s, longPlace) << row(longJmbg, {}, u"Iva Ivić"_s, u"Beograd"_s)
          << row({}, u"200"_s, u"Kratko doo"_s, u"Beograd"_s);
    writeWorkbook(path, u"oi_test"_s, sheet);

    EXPECT_EQ(run(admin::PartnersImportWorkbook, path), QStringList{u"Operacija uspešno okončana"_s});
    // A row with a value that is too long is left out whole, and the import goes on with the next
    // one. "Beograd" without " / " is looked up as a municipality itself and found, so the third
    // row adds no line to the error list.
    EXPECT_EQ(rows(u"select Naziv, Grad from zaposleni where Status in ('stalno zaposlen', 'komitent')"_s),
              QStringList{u"Kratko doo|Beograd"_s});
    EXPECT_EQ(errorFileBytes(), core::toCp1250(u"[error predugacak podatak,Grad,"_s + longPlace + u"]\r\n"_s
                                               + u"[error predugacak podatak,JMBG,"_s + longJmbg + u"]\r\n"_s));
}

TEST_F(ExcelImports, ClientAnalyticsWithTheirOldLetters)
{
    const QString path = dir.filePath(u"analitike.xlsx"_s);
    auto row = [](const QVariant& code, const QString& name, const QString& post, const QString& address,
                  const QString& account) {
        QVariantList r(11);
        r[0] = code, r[2] = name, r[4] = post, r[8] = address, r[10] = account;
        return r;
    };
    writeWorkbook(path, u"Sheet1"_s,
                  {row(12345.0, u"PREDUZE]E \"SLOGA\""_s, u"11000"_s, u"ULICA ^I@E 5"_s, u"160-1-1"_s),
                   row(u"14962"_s, {}, {}, {}, {}),
                   row(u"99999"_s, u"\\OKA'S [UMA"_s, u"21000"_s, u"TRG 1"_s, u"170-2-2"_s),
                   row(u"123"_s, u"KRATKA"_s, u"18000"_s, u"PUT 3"_s, u"180-3-3"_s)});

    EXPECT_EQ(run(admin::Direkcijazadirekciju1Click, path), QStringList{u"Operacija uspesno okoncana"_s});
    EXPECT_FALSE(admin::ExcelConnection(**w).isOpen()) << "the workbook is let go once its sheet is read";
    // The row after code 14962 is written under it; a code of another length
    // is all main number.
    EXPECT_EQ(rows(u"select Sifra, SifraGla, SifraSuf, Status, Naziv, ZiroRacun, Kucnaadresa, PTTBroj "
                   "from zaposleni where Status='komitent' order by Record"_s),
              (QStringList{u"12345|1234|5|komitent|PREDUZEĆE SLOGA|160-1-1|ULICA ČIŽE 5|11000"_s,
                           u"14962|1496|2|komitent|DJOKAS ŠUMA|170-2-2|TRG 1|21000"_s,
                           u"123|123||komitent|KRATKA|180-3-3|PUT 3|18000"_s}));
}

TEST_F(ExcelImports, ClientLedgerItemsJoinTheOrderOfTheirDate)
{
    year(u"insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Dokument glavna knjige', '013X3', 'Uvoz')"_s);
    // This order has the date of the first item but another book and the number 7. The new order
    // is still expected as number 1, so orders of the other book do not count in the numbering of
    // Glavna.
    year(u"insert into finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) values "
         "('Pomocna', 7, 7, 'X', '2015-03-05', 'postojeci')"_s);
    // finglava holds just the order inserted above, so the first row is its key; the joined item
    // is later expected to carry it in RecGla.
    const qint64 existing = rows(u"select Record from finglava"_s).first().toLongLong();
    // Places the values in the seventeen columns of the ledger sheet; the odd-numbered indexes
    // stay empty, and so does column E.
    auto row = [](const QString& account, const QString& analytic, const QString& linked, const QVariant& date,
                  const QString& text, const QString& valueDate, const QVariant& debit, const QVariant& credit) {
        QVariantList r(17);
        r[0] = account, r[2] = analytic, r[6] = linked, r[8] = date, r[10] = text, r[12] = valueDate,
        r[14] = debit, r[16] = credit;
        return r;
    };
    const QString path = dir.filePath(u"stavke.xlsx"_s);
    // Accounts are filled with zeros on the left to six digits: 1211 becomes 001211 and 31 becomes
    // 000031. Dates come as text and as a real date cell, and the amount "1234,50" with a decimal
    // comma is stored as 1234.5. An empty amount becomes 0.
    writeWorkbook(path, u"List1"_s,
                  {row(u"1211"_s, u"A1"_s, u"V1"_s, u"05.03.2015"_s, u"prva"_s, {}, u"1234,50"_s, {}),
                   row(u"121100"_s, u"A2"_s, u"V2"_s, QDate(2015, 3, 6), u"druga"_s, u"20.03.2015"_s, {}, 10.25),
                   row(u"31"_s, {}, {}, u"06.03.2015"_s, u"treca"_s, u"21.03.2015"_s, 5.0, 5.0)});

    // A posting date that is not a date stops the import before it writes.
    const QString bad = dir.filePath(u"los.xlsx"_s);
    // The bad date stands in the second row, after a good one, so an import that wrote each row as
    // it read it would leave the first item behind.
    writeWorkbook(bad, u"List1"_s, {row(u"1211"_s, {}, {}, u"05.03.2015"_s, {}, {}, 1.0, {}),
                                    row(u"1211"_s, {}, {}, u"5.3.15."_s, {}, {}, 1.0, {})});
    EXPECT_EQ(run(admin::Direkcijazadirekciju21Click, bad),
              QStringList{u"Fajl nije odgovarajuci!\r\nOperacija otkazana."_s});
    EXPECT_TRUE(rows(u"select * from finstavke"_s).isEmpty());

    EXPECT_EQ(run(admin::Direkcijazadirekciju21Click, path), QStringList{u"Operacija uspesno okoncana"_s});
    EXPECT_FALSE(admin::ExcelConnection(**w).isOpen()) << "the workbook is let go once its sheet is read";
    // The order of 5 March belongs to another book and is joined all the
    // same; 6 March gets one new general-ledger order for both its items.
    const QStringList orders = rows(u"select Record, VrstaKnjige, BrojKnjizenja, SifraDokumenta, Datum, DatumValute "
                                    "from finglava order by Record"_s);
    // The existing order plus a single new one. The test has to stop if there are fewer, because
    // orders[1] is read next.
    ASSERT_EQ(orders.size(), 2);
    const QString created = orders[1].section(u'|', 0, 0);
    // Two items share the new order, with value dates of 20 and 21 March; the order takes the one
    // of its first item.
    EXPECT_EQ(orders[1].section(u'|', 1), u"Glavna|1|013X3|2015-03-06|2015-03-20"_s);
    // VrstaKnjige is Glavna in each item, even in the one that joined an order of the book
    // Pomocna.
    EXPECT_EQ(rows(u"select RecGla, SifraKonta, Potrazivanje, Dug, Opis, Kurs, SifProj, VezniDokument, VrstaKnjige "
                   "from finstavke order by Record"_s),
              (QStringList{QString::number(existing) + u"|001211|0|1234.5|prva|1|A1|V1|Glavna"_s,
                           created + u"|121100|10.25|0|druga|1|A2|V2|Glavna"_s,
                           created + u"|000031|5|5|treca|1|||Glavna"_s}));
}

// Texts that the imports write by their own statements enter the data as
// typed text does: Serbian Cyrillic in Latin, the letters of code page 1250
// as they are, and any other character refused naming the sheet's row and
// the field, with nothing written (never a "?" in its place).
TEST_F(ExcelImports, ForeignCharactersInImportedTextsAreRefusedAndCyrillicIsStoredInLatin)
{
    const auto partnerRow = [](const QString& name, const QString& address) {
        QVariantList r(11);
        r[0] = u"12345"_s, r[2] = name, r[4] = u"11000"_s, r[8] = address, r[10] = u"160-1-1"_s;
        return r;
    };
    const auto itemRow = [](const QString& text, const QString& analytic) {
        QVariantList r(17);
        r[0] = u"121100"_s, r[2] = analytic, r[8] = u"05.03.2015"_s, r[10] = text, r[14] = 1.0, r[16] = 0.0;
        return r;
    };
    // The common end of the refusal messages. Each case puts the row, the field and the refused
    // character in front of it.
    const QString field = u"“ koji ne može da se sačuva (dozvoljena su slova srpske latinice i ćirilice, cifre i "
                          "uobičajeni znaci).\r\nOperacija otkazana."_s;
    // The import function also decides which sheet name is written and which table is read back.
    // An empty `stored` marks a case that has to be refused.
    struct Case {
        const char* name;
        void (*import)(shell::TPodaciF&);
        QList<QVariantList> sheet;
        QString message; // the one message shown
        QStringList stored;
    };
    const QString ok = u"Operacija uspesno okoncana"_s;
    // Rows are counted from 1, without a heading row. Where the bad character is in the second
    // row, the good first row must not stay behind. The picture character takes two UTF-16 units,
    // and the message has to show it whole. Serbian letters can become two Latin ones: Џ gives Dž
    // and њ gives nj.
    const QList<Case> cases = {
        {"Cyrillic partner", admin::Direkcijazadirekciju1Click, {partnerRow(u"Ђорђе Џаковић"_s, u"Његошева 5"_s)}, ok,
         {u"Đorđe Džaković|Njegoševa 5"_s}},
        {"Latin letters of the code page", admin::Direkcijazadirekciju1Click,
         {partnerRow(u"Čačak Šećer Žiža"_s, u"Đure Đakovića 1"_s)}, ok, {u"Čačak Šećer Žiža|Đure Đakovića 1"_s}},
        {"Greek in the second row's name", admin::Direkcijazadirekciju1Click,
         {partnerRow(u"Prvi"_s, u"Ulica 1"_s), partnerRow(u"Ωmega doo"_s, u"Ulica 2"_s)},
         u"U redu 2: Polje [Naziv] sadrži znak „Ω"_s + field, {}},
        {"a picture character in an address", admin::Direkcijazadirekciju1Click,
         {partnerRow(u"Treći"_s, u"Ulica 😀 3"_s)}, u"U redu 1: Polje [Kućna adresa] sadrži znak „😀"_s + field, {}},
        {"Russian letter in a ledger item", admin::Direkcijazadirekciju21Click,
         {itemRow(u"uplata"_s, u"A1"_s), itemRow(u"Дебет ы"_s, u"A2"_s)},
         u"U redu 2: Polje [Opis] sadrži znak „ы"_s + field, {}},
        {"Cyrillic ledger item", admin::Direkcijazadirekciju21Click, {itemRow(u"Уплата по рачуну"_s, u"Ђ1"_s)}, ok,
         {u"Uplata po računu|Đ1"_s}},
    };
    year(u"insert into sifrarnici (Sifrarnik, Sifra, Naziv) values ('Dokument glavna knjige', '013X3', 'Uvoz')"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before stored, as the reads below expect only the rows of the
        // current case. The filter keeps the municipalities, which share the table.
        year(u"delete from zaposleni where Status='komitent'"_s);
        year(u"delete from finstavke"_s);
        year(u"delete from finglava"_s);
        const QString path = dir.filePath(u"uvoz.xlsx"_s);
        QFile::remove(path);
        // The two imports look for different sheet names, and with the wrong one the file would be
        // refused before its texts are looked at.
        writeWorkbook(path, c.import == admin::Direkcijazadirekciju1Click ? u"Sheet1"_s : u"List1"_s, c.sheet);
        EXPECT_EQ(run(c.import, path), QStringList{c.message});
        const QStringList stored = c.import == admin::Direkcijazadirekciju1Click
            ? rows(u"select Naziv, Kucnaadresa from zaposleni where Status='komitent'"_s)
            : rows(u"select Opis, SifProj from finstavke"_s);
        EXPECT_EQ(stored, c.stored);
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(rows(u"select * from finglava"_s).isEmpty()) << "a refused import writes nothing";
        }
    }
}

// An item can be absent from an edition's menu or present but hidden, and the table keeps the two
// apart: ProgramBudget has the two client imports but hides them, while Standard has no supplier
// import at all.
TEST_F(ExcelImports, TheServiceMenuStartsTheImports)
{
    // Qt needs an application object before the first widget is created, and the main window is
    // built in the loop.
    testutil::widgetApp();
    struct Case {
        core::Edition edition;
        const char* item;
        bool present, visible;
    };
    const QList<Case> cases = {
        {core::Edition::ProgramBudget, "Uvezidobavljaceilica1", true, true},
        {core::Edition::ProgramBudget, "Direkcijazadirekciju1", true, false},
        {core::Edition::ProgramBudget, "Direkcijazadirekciju21", true, false},
        {core::Edition::Standard, "Uvezidobavljaceilica1", false, false},
        {core::Edition::Standard, "Direkcijazadirekciju1", true, true},
        {core::Edition::Standard, "Direkcijazadirekciju21", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const edition::Policy policy(c.edition);
        shell::TGlavnaF window(policy, w->session, *settings);
        window.setPodaci(w->podaci.get());
        admin::InstallCommands(**w, window);
        QAction* action = window.menuItem(QString::fromUtf8(c.item));
        // Has to stop the test on a mismatch; after it a null action can only mean an item that is
        // rightly absent, and the loop moves on.
        ASSERT_EQ(action != nullptr, c.present);
        if (!action)
            continue;
        EXPECT_EQ(action->isVisible(), c.visible);
        // Each item asks for a workbook; a cancelled dialog imports nothing.
        ui::ScriptedPrompter p;
        p.expectFile(QString());
        p.expectMessage();
        // Hidden items are triggered too, so their connection to the import is checked even in the
        // edition whose menu does not show them.
        action->trigger();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[0].kind, ui::Prompt::Kind::OpenFile);
        EXPECT_EQ(p.prompts[1].text, u"Izaberite odgovarajuci excel fajl!"_s);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
