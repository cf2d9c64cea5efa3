// The Access file of a foreign-pay calculation: the tax and contribution
// orders of its salary and their posting lines, grouped and numbered, in a
// fresh copy of the template beside it, read back by mdbtools; what a missing
// or strange template does, and the values refused before anything is written.

#include "payroll/ForeignPayAccessExport.h"
#include "payroll/ForeignPayAccessTables.h"
#include "ForeignPayYear.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/MdbTools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using testutil::mdbExport;

// Exports foreign-pay calculations to an Access file and compares what mdbtools reads back with
// the rows put into the year database. The fixture prepares two calculation headers and a template
// in a temporary program folder; each test adds orders and posting lines, runs the export, then
// checks the returned path, the message shown and the contents of the folder. A refused export is
// expected to return an empty string and show one message. Where an earlier output exists, it has
// to survive a refusal byte for byte.
const QString kDb = u"brenvik_test_devzar"_s;
const QDate kDay(2025, 3, 14);
// The expected name joins the header's direct-user code, the export day as ddMMyyyy and the
// header's parameter: 54321, 14.03.2025 and 12. It changes with kDay or with the header inserted
// in SetUp.
const QString kOutput = u"54321_14032025_12.mdb"_s;

// Gives an empty array when the file cannot be opened, so an output that has vanished differs from
// the 32-byte hash taken earlier and fails the comparison.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ForeignPayAccessFile : public foreignpaytest::ForeignPayYear {
protected:
    ForeignPayAccessFile() : ForeignPayYear(kDb) {}

    // The order matters: the tool is looked for first, so a machine without mdbtools fails with
    // the install hint before a database is created, and the base SetUp has to connect budzet
    // before the first insert.
    void SetUp() override
    {
        ASSERT_FALSE(testutil::mdbTool(u"mdb-export"_s).isEmpty())
            << "mdbtools is missing: scripts/install-deps.sh installs it";
        ForeignPayYear::SetUp();
        // Calculation 8 differs from 7 in number and parameter; it exists so that an order can
        // belong to a calculation that is not being exported.
        budzet.exec(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, strDK, strParam) values "
                    "(7, 1, '2025-03-10', '54321', '12'), (8, 2, '2025-03-10', '54321', '13')"_s);
        ASSERT_TRUE(QDir(program.path()).mkpath(u"DevZar"_s));
        // The template has to lie in the DevZar folder under the program path, and that folder
        // must exist before it is written.
        payroll::WriteForeignPayAccessTemplate(folder().filePath(u"DevZar.mdb"_s));
    }

    // Both the template and the finished file live here, so a listing of this folder shows any
    // leftover of an export as well.
    QDir folder() const { return QDir(program.filePath(u"DevZar"_s)); }
    QString output() const { return folder().filePath(kOutput); }

    /// A payment order of calculation `recgla`: the fourteen grouped columns
    /// with defaults, `set` overriding some ("strProzivNaBroj='2'").
    void order(double amount, const QString& set = {}, int recgla = 7, const QString& kind = u"001TDZ"_s,
               int taxes = 1)
    {
        // The defaults describe a row that qualifies for the file: calculation 7, kind 001TDZ,
        // taxes flag 1. A test changes one of these to have the row left out. The amount is
        // written with three decimals and a point, whatever the locale.
        budzet.exec(u"insert into devzar_izv_virmani (RecGla, strParam, strDK, strFK, strEK4, strEK2, strIzF, "
                    "curIznos, strRacun, strNaziv, strModel, strProzivNaBroj, strSvrha, strSifraPlacanja, "
                    "datDatumObr, strMesec, strVrsteTr_Sifra, blnPorIDopr) values (%1, '12', '54321', '130', "
                    "'411111', '231211', '01', %2, '840-0000000711111-22', 'Poreska uprava', '97', "
                    "'1234567890', 'Porez na zarade', '254', '2025-03-10', '03.2025.', '%3', %4)"_s
                        .arg(recgla)
                        .arg(amount, 0, 'f', 3)
                        .arg(kind)
                        .arg(taxes));
        // Overrides only the row just inserted, found through last_insert_id(), so it must run on
        // the same connection before any other insert. The text of set goes into the statement as
        // it stands and has to be valid SQL.
        if (!set.isEmpty())
            budzet.exec(u"update devzar_izv_virmani set %1 where Record = last_insert_id()"_s.arg(set));
    }

    void line(const QString& account, double debit, double credit, int taxes = 1)
    {
        // The lines belong to calculation 7 and kind 001TDZ, so only the account, the two amounts
        // and the taxes flag decide whether a line is taken and how it is grouped.
        budzet.exec(u"insert into devzar_izv_nalozi (RecGla, strParam, strDK, strFK, strEK, strIzF, curDug, curPotr, "
                    "datDatumObr, strVrsteTr_Sifra, blnPorIDopr) values (7, '12', '54321', '130', '%1', '01', %2, %3, "
                    "'2025-03-10', '001TDZ', %4)"_s.arg(account)
                        .arg(debit, 0, 'f', 3)
                        .arg(credit, 0, 'f', 3)
                        .arg(taxes));
    }

    QString exportIt(qint64 calculation = 7)
    {
        // The temporary folder serves as both path arguments, and the fixed day keeps the file
        // name and the last date column predictable.
        return payroll::ExportForeignPayAccessFile(budzet, calculation, program.path(), program.path(), kDay);
    }

    // Removed with its contents when the fixture is destroyed, so each test starts with a folder
    // holding only the template.
    QTemporaryDir program;
};

TEST_F(ForeignPayAccessFile, OrdersAndLinesOfTheSalaryTaxesAreGroupedNumberedAndReadBack)
{
    order(1000.10, u"strNaziv='Đorđević'"_s);
    order(500.25, u"strNaziv='Đorđević'"_s);          // equal in all fourteen: summed
    order(0.10, u"strProzivNaBroj='999'"_s);            // another reference number: a row of its own
    order(1126.00, {}, 7, u"001TDZ"_s, 0);              // a net order: not in the file
    order(29550.00, {}, 7, u"250"_s, 1);                // another cost kind: not in the file
    order(77.00, {}, 8);                                // another calculation
    // The credit account 231211 comes twice, first and third, to show that equal accounts are
    // summed (300.10 + 0.20 = 300.30) and that the file's order does not follow the order of
    // entry.
    line(u"231211"_s, 0, 300.10);
    line(u"121111"_s, 1000.00, 0);
    line(u"231211"_s, 0, 0.20);
    line(u"231111"_s, 0, 699.70);
    line(u"111111"_s, 5, 5, 0);                         // no taxes: not in the file

    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_EQ(exportIt(), output());
    // Checked with ASSERT because the next line indexes the first prompt.
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Access fajl kreiran: "_s + QDir::toNativeSeparators(output()));

    EXPECT_EQ(testutil::mdbTables(output()), (QStringList{u"VIRMAN_MFIN"_s, u"Nalog_MFIN"_s}));
    const auto orders = mdbExport(output(), u"VIRMAN_MFIN"_s);
    // Row 0 is the heading, so three rows mean two orders: the summed pair and the one with
    // reference number 999.
    ASSERT_EQ(orders.size(), 3u);
    // 1000.10 + 500.25 gives 1500.35. The account loses its dashes, and the two dates are the
    // order's own date and the export day. The name with Serbian letters shows that text outside
    // ASCII survives the trip.
    EXPECT_EQ(orders[1], (QStringList{"12", "1", "54321", "130", "411111", "231211", "01", "1500.35",
                                      "840000000071111122", "Đorđević", "97", "1234567890", "Porez na zarade",
                                      "03.2025.", "254", "10.03.2025 00:00:00", "14.03.2025 00:00:00"}));
    // The running number in the second column starts at 1 within the calculation and goes on to 2
    // here.
    EXPECT_EQ(orders[2].mid(0, 2), (QStringList{"12", "2"}));
    EXPECT_EQ(orders[2][7], u"0.10"_s);
    EXPECT_EQ(orders[2][11], u"999"_s);
    // The third order did not override the name, so it still has the default one.
    EXPECT_EQ(orders[2][9], u"Poreska uprava"_s);

    const auto lines = mdbExport(output(), u"Nalog_MFIN"_s);
    ASSERT_EQ(lines.size(), 4u);
    // The lines come out by account and are numbered in that order: 121111, 231111, 231211. The
    // one debit of 1000.00 equals the credits 699.70 + 300.30.
    EXPECT_EQ(lines[1], (QStringList{"12", "1", "54321", "130", "121111", "01", "1000.00", "0.00",
                                     "10.03.2025 00:00:00", "14.03.2025 00:00:00"}));
    EXPECT_EQ(lines[2].mid(1, 7), (QStringList{"2", "54321", "130", "231111", "01", "0.00", "699.70"}));
    EXPECT_EQ(lines[3].mid(1, 7), (QStringList{"3", "54321", "130", "231211", "01", "0.00", "300.30"}));

    // A second export that day replaces the file: no row twice, no leftovers.
    p.expectMessage();
    // Runs with unchanged data on the same day, so the name is the same and the row counts below
    // would grow if the export appended to the existing file.
    EXPECT_EQ(exportIt(), output());
    EXPECT_EQ(mdbExport(output(), u"VIRMAN_MFIN"_s).size(), 3u);
    EXPECT_EQ(mdbExport(output(), u"Nalog_MFIN"_s).size(), 4u);
    // The listing is compared exactly and in name order, so a temporary file left beside the two
    // would fail it.
    EXPECT_EQ(folder().entryList(QDir::Files), (QStringList{kOutput, u"DevZar.mdb"_s}));
    EXPECT_TRUE(payroll::OpenAccessDatabase(folder().filePath(u"DevZar.mdb"_s))) << "the template stays empty";
}

TEST_F(ForeignPayAccessFile, WithoutTaxOrdersTheTablesAreEmptyAndWithoutItsTemplateNoFileIsMade)
{
    // Neither row qualifies, one for its taxes flag and the other for its kind. The calculation
    // has orders, yet nothing to export, and that still counts as success.
    order(1126.00, {}, 7, u"001TDZ"_s, 0);
    order(29550.00, {}, 7, u"250"_s, 1);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_EQ(exportIt(), output());
    EXPECT_EQ(p.prompts.back().text, u"Access fajl kreiran: "_s + QDir::toNativeSeparators(output()));
    EXPECT_EQ(mdbExport(output(), u"VIRMAN_MFIN"_s).size(), 1u) << "the heading only";
    EXPECT_EQ(mdbExport(output(), u"Nalog_MFIN"_s).size(), 1u);
    // Clears the good output so that the checks below can tell that a failed export made no file.
    ASSERT_TRUE(QFile::remove(output()));

    // No template, or a file in its place that is not the program's own.
    struct Case {
        const char* what;
        QByteArray templateBytes; // empty: no template
    };
    // The second case is 8192 bytes that begin with readable text and are otherwise zero: a file
    // is present under the right name, but its content is not the program's template. Both cases
    // have to give the same message.
    const std::vector<Case> cases{{"no template", {}},
                                  {"a file of other bytes", QByteArray("Standard Jet DB").leftJustified(8192, '\0')}};
    for (const Case& c : cases) {
        // Takes away the real template in the first pass; in later passes it clears whatever the
        // case before left.
        QFile::remove(folder().filePath(u"DevZar.mdb"_s));
        if (!c.templateBytes.isEmpty()) {
            // The file object ends with this block, which closes it and flushes the bytes before
            // the export reads them.
            QFile t(folder().filePath(u"DevZar.mdb"_s));
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write(c.templateBytes);
        }
        p.expectMessage();
        EXPECT_EQ(exportIt(), QString()) << c.what;
        EXPECT_EQ(p.prompts.back().text, u"Ne postoji odgovarajuci access fajl!"_s) << c.what;
        EXPECT_FALSE(QFile::exists(output())) << c.what;
        const QStringList left = folder().entryList(QDir::Files);
        // Accepts an empty folder for the first case and the strange template alone for the
        // second; anything more is a leftover.
        EXPECT_TRUE(left.isEmpty() || left == QStringList{u"DevZar.mdb"_s}) << c.what << ": " << left.join(u' ').toStdString();
    }
    // One prompter serves the whole test, so the count is one success and two refusals.
    EXPECT_EQ(p.prompts.size(), 3u) << "one message each, no success after a failure";
}

TEST_F(ForeignPayAccessFile, AValueTheFileCannotTakeIsRefusedWithItsRowAndTheEarlierFileStays)
{
    // A single order, so a refused value is reported in row 1 and the updates without a where
    // clause touch only this row.
    order(1000.00);
    ui::ScriptedPrompter p;
    p.expectMessage();
    ASSERT_EQ(exportIt(), output());
    // The fingerprint of a good export; each refusal below is compared with it to show that the
    // output was not rewritten.
    const QByteArray earlier = fileHash(output());

    struct Case {
        const char* what;
        QString change;   // undone after the case
        QString undo;
        QString expected; // a part of the message
    };
    const QString header = u"update devzar_zagl set %1 where Record=7"_s;
    const QString orders = u"update devzar_izv_virmani set %1"_s;
    // The first three cases spoil the header, whose code and parameter go into the file name;
    // '../12' would otherwise lead to another folder. The last three spoil the order itself and
    // expect the table, row and column in the message. The reference number gets 23 characters,
    // one more than the column takes.
    const std::vector<Case> cases{
        {"a direct-user code with a letter", header.arg(u"strDK='54a21'"_s), header.arg(u"strDK='54321'"_s),
         u"Polje [Šifra direktnog korisnika] mora biti broj."_s},
        {"a parameter that is no whole number", header.arg(u"strParam='12a'"_s), header.arg(u"strParam='12'"_s),
         u"Polje [Param] mora biti broj."_s},
        {"a parameter leading out of the folder", header.arg(u"strParam='../12'"_s), header.arg(u"strParam='12'"_s),
         u"Polje [Param] mora biti broj."_s},
        {"a payment code with a letter", orders.arg(u"strSifraPlacanja='25a'"_s),
         orders.arg(u"strSifraPlacanja='254'"_s), u"Tabela VIRMAN_MFIN, red 1, kolona SIFRA_PLACANJA"_s},
        {"an order's direct-user code of six digits", orders.arg(u"strDK='654321'"_s), orders.arg(u"strDK='54321'"_s),
         u"Tabela VIRMAN_MFIN, red 1, kolona ORG_KOD"_s},
        {"a reference number one character too long", orders.arg(u"strProzivNaBroj=repeat('7', 23)"_s),
         orders.arg(u"strProzivNaBroj='1234567890'"_s), u"Tabela VIRMAN_MFIN, red 1, kolona POZIV_ODOBRENJE"_s},
    };
    for (const Case& c : cases) {
        budzet.exec(c.change);
        p.expectMessage();
        EXPECT_EQ(exportIt(), QString()) << c.what;
        // Undone before the checks, so a failed expectation cannot leave the bad value behind for
        // the next case.
        budzet.exec(c.undo);
        EXPECT_TRUE(p.prompts.back().text.contains(c.expected)) << c.what << ": " << p.prompts.back().text.toStdString();
        EXPECT_TRUE(p.prompts.back().text.contains(u"Access fajl nije napravljen."_s)) << c.what;
        EXPECT_EQ(fileHash(output()), earlier) << c.what;
        EXPECT_EQ(folder().entryList(QDir::Files), (QStringList{kOutput, u"DevZar.mdb"_s})) << c.what;
    }
    // Six refusals and the first success make seven messages, so no case may show two.
    EXPECT_EQ(p.prompts.size(), cases.size() + 1);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
