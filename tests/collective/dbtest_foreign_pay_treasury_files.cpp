// The Treasury files of a foreign-pay calculation: the batch payroll
// commitments and payments and the newer commitments file, read from the tax
// and contribution orders of its salary, written into the DevZar folder and
// read back by a conforming parser (xmllint on the raw bytes, and Qt's reader
// for the values); what a calculation without orders, a negative order, a
// bad reference or an existing file does.

#include "collective/files/ForeignPayTreasuryFiles.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/TestDb.h"
#include "treasury/ExportRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::ForeignPayXmlFile;

// The day goes into the file names as yyyyMMdd, so 2025-03-14 is the 20250314 inside both names
// below, and the three constants must change together.
const QDate kDay(2025, 3, 14);
// The parameter 305 of calculation 30 stands in the name with a 1 before it for commitments and a
// 2 for payments. The newer commitments file is expected under this same name, so in one folder it
// would meet the batch one.
const QString kCommitments = u"54321_BE_20250314_1305_01.xml"_s;
const QString kPayments = u"54321_BE_20250314_2305_01.xml"_s;

/// What a file holds, read back by Qt's XML reader from its bytes.
struct ReadBack {
    QString error;                            ///< empty when well-formed
    // Texts of one name stay in document order, and an empty leaf still adds an empty string.
    // Tests can therefore use index n as the n-th record, provided each record writes that
    // element.
    std::map<QString, QStringList> elements;  ///< texts of every element, by name
    std::vector<QXmlStreamAttributes> commitments; ///< attributes of each `commitment`
};

// Walks the document once and stops at its end or at the first error. What was read before an
// error stays in the result, so callers check `error` before they trust the rest.
ReadBack readBack(const QByteArray& bytes)
{
    ReadBack r;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"commitment"_s)
            r.commitments.push_back(xml.attributes());
        // Copied because name() is a view into the reader, which readElementText() then moves on.
        // That call raises an error when it meets a child element, so a new container in either
        // format must be added to the list below, or a well-formed file is reported as broken.
        const QString name = xml.name().toString();
        // Leaves only: the text of a container is its children's.
        if (name != u"BATCH"_s && name != u"commitments"_s && name != u"commitment"_s && name != u"item"_s
            && !name.startsWith(u"LINE"_s) && !name.startsWith(u"LINES"_s) && name != u"COM"_s
            && name != u"DOCUMENT"_s && name != u"PAYMENTS"_s && name != u"PAYMENT"_s && name != u"PAYEE"_s
            && name != u"LIABILITIES"_s && name != u"LIABILITY"_s)
            r.elements[name] << xml.readElementText();
    }
    if (xml.hasError())
        r.error = xml.errorString();
    return r;
}

// Adds in core::Money, so a total can be compared with == and takes texts with none, one or two
// decimals, such as "1400", "45.5" and "7.77". An empty list gives a default Money.
core::Money sumOf(const QStringList& amounts)
{
    core::Money total;
    for (const QString& a : amounts)
        total += core::Money::parse(a);
    return total;
}

/// xmllint's complaint about the file's raw bytes; empty when it takes them.
QString lint(const QString& path)
{
    // A missing tool returns a text rather than an empty string, so the callers, which expect an
    // empty one, fail instead of passing without the check.
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty())
        return u"xmllint is missing: scripts/install-deps.sh installs libxml2-utils"_s;
    QProcess p;
    p.start(xmllint, {u"--noout"_s, path});
    // The -1 removes the default time limit; false then means that the process could not be run or
    // waited for, for example because it did not start.
    if (!p.waitForFinished(-1))
        return u"xmllint did not finish"_s;
    // With --noout the parsed document is not echoed, so what remains is complaints. A warning
    // with exit code 0 is returned too and fails the test just as an error does.
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardError())
                             : u"exit %1: "_s.arg(p.exitCode()) + QString::fromUtf8(p.readAllStandardError());
}

// Opened without QIODevice::Text, so CR LF arrives unchanged and line ends can be checked. A file
// that cannot be opened reads as empty, which none of the expected contents here are.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ForeignPayTreasuryFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database has to exist before the connection parameters name it and connect() is
        // called.
        dbs.create(u"brenvik_test_fp_xml"_s, u"godina.sql"_s);
        budzet.setParams(testutil::serverParams(u"brenvik_test_fp_xml"_s));
        budzet.connect();
        // Calculation 31 is there only as a neighbour whose orders must not leak into 30. The date
        // 2025-03-10 and the payment date 2025-03-20 differ on purpose of comparison: the due
        // dates checked later show which of them a file took.
        budzet.exec(u"insert into devzar_zagl (Record, intBrojObracuna, datDatum, datDatumIsplate, strDK, strParam)"
                    " values (30, 3, '2025-03-10', '2025-03-20', '54321', '305'),"
                    " (31, 4, '2025-03-10', '2025-03-20', '54321', '306')"_s);
        budzet.commit();
        context.orgCode = u"54321"_s;
        context.userCode = u"54321"_s;
        context.activeYear = 2025;
        context.exportFolder = program.path();
    }

    /// A tax or contribution order of calculation 30 with the usual values;
    /// `set` changes some of them ("strSvrha='X'").
    void order(const QString& ek4, const QString& ek2, const QString& amount, const QString& set = {},
               int calculation = 30)
    {
        // The first arg() fills %1, then the three-argument arg() fills %2 to %4 in one pass, so a
        // percent sign in one value is not taken for a placeholder. The amount goes in unquoted
        // and must be a plain SQL number with a dot.
        budzet.exec(u"insert into devzar_izv_virmani (RecGla, strParam, strDK, strFK, strEK4, strEK2, strIzF,"
                    " curIznos, strRacun, strNaziv, strModel, strProzivNaBroj, strSvrha, strSifraPlacanja,"
                    " datDatumObr, strPrimaoc_Sifra, strMesec, strVrsteTr_Sifra, blnPorIDopr, strProgram_Sifra,"
                    " strPASifra) values (%1, '305', '54321', '130', '%2', '%3', '01', %4, '840-0000000711111-22',"
                    " 'Poreska uprava', '97', '1234567890', 'Porez', '254', '2025-03-10', 'JR1', '03.2025.',"
                    " '001TDZ', 1, '0601', '0001')"_s.arg(calculation)
                        .arg(ek4, ek2, amount));
        if (!set.isEmpty())
            budzet.exec(u"update devzar_izv_virmani set %1 where Record = last_insert_id()"_s.arg(set));
    }

    /// The nine taxes and contributions of one employee's salary.
    void salaryOrders(const QStringList& amounts)
    {
        // Nine different liability accounts, so each order of one employee forms its own group.
        // `amounts` must hold at least nine entries, as both lists are indexed by the same i.
        const QStringList liabilities = {u"231211"_s, u"231311"_s, u"231411"_s, u"231511"_s, u"231611"_s,
                                         u"231711"_s, u"231811"_s, u"231911"_s, u"232111"_s};
        // Index 0 is booked to 411111, 1 to 4 to 412111 and 5 to 8 to 412211, which gives three
        // expenditure groups. Payee and account also vary with i: the first order gets 'Primalac
        // 1' and 840-1-22.
        for (int i = 0; i < 9; ++i)
            order(i == 0 ? u"411111"_s : i < 5 ? u"412111"_s : u"412211"_s, liabilities[i], amounts[i],
                  u"strNaziv='Primalac %1', strRacun='840-%1-22'"_s.arg(i + 1));
    }

    /// The batch pair of calculation 30, built and not written.
    struct Pair {
        // Empty when the builder refused the calculation, so tests assert both before they
        // dereference them.
        std::optional<ForeignPayXmlFile> commitments, payments;
    };
    Pair batchPair(const QString& reference)
    {
        // A braced list is evaluated from left to right, so the commitments are built first and
        // any message of theirs comes before one from the payments. Only the payments take the
        // reference.
        return {collective::PayrollCommitmentsFile(budzet, 30, context, kDay),
                collective::PayrollPaymentsFile(budzet, 30, context, kDay, reference)};
    }

    // Everything but the reason code keeps its default, so the file falls back on what the orders
    // and the calculation store.
    treasury::ExportOptions options(const QString& reasonCode) const
    {
        treasury::ExportOptions o;
        o.reasonCode = reasonCode;
        return o;
    }

    // Built from the export root by the same function the program offers. Constructing a QDir
    // creates nothing, so exists() tells whether the saving step has run.
    QDir folder() const { return QDir(collective::ForeignPayXmlFolder(program.path())); }

    // Members are destroyed in reverse order, so the connection below goes first and the databases
    // outlive it.
    testutil::ScratchDatabases dbs;
    db::Connection budzet;
    QTemporaryDir program;
    treasury::ExportContext context;
};

TEST_F(ForeignPayTreasuryFiles, TheBatchPairHoldsTheNonZeroGroupsOfTheSalaryTaxesAndReadsBack)
{
    // Whole amounts, one decimal and a single cent are mixed to exercise the two-decimal output.
    // One employee's nine add up to 3670.03, two employees' to 7340.06.
    const QStringList first = {u"1200.50"_s, u"1400"_s, u"625.25"_s, u"90"_s, u"1"_s, u"0.01"_s, u"300"_s,
                               u"45.5"_s, u"7.77"_s};
    salaryOrders(first);
    salaryOrders(first); // a second employee: the same groups, summed
    // This order has a liability account of its own, so letting it through would make a tenth
    // payment although the total stayed the same. The three orders after it would raise the total
    // above 7340.06.
    order(u"412311"_s, u"232211"_s, u"0"_s);                         // a zero order: left out
    order(u"411115"_s, u"237111"_s, u"99000"_s, u"blnPorIDopr=0"_s); // the net pay: not sent
    order(u"422111"_s, u"232111"_s, u"5000"_s, u"strVrsteTr_Sifra='250'"_s); // another cost kind
    order(u"411111"_s, u"231211"_s, u"8888"_s, {}, 31);              // another calculation

    ui::ScriptedPrompter p;
    const auto [commitments, payments] = batchPair(u"97123"_s);
    ASSERT_TRUE(commitments && payments);
    EXPECT_EQ(commitments->name, kCommitments);
    EXPECT_EQ(payments->name, kPayments);
    EXPECT_FALSE(folder().exists()) << "nothing is written before the files are saved";
    // The paths come back in the order the files were passed, which is why written[0] is read as
    // the commitments and written[1] as the payments below.
    const QStringList written = collective::SaveForeignPayXmlFiles(program.path(), {*commitments, *payments});
    EXPECT_EQ(written, (QStringList{folder().filePath(kCommitments), folder().filePath(kPayments)}));
    EXPECT_EQ(p.prompts.size(), 0u);
    const core::Money total = sumOf(first) + sumOf(first);

    for (const QString& path : written) {
        EXPECT_EQ(lint(path), QString()) << path.toStdString();
        const QByteArray bytes = fileBytes(path);
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BATCH>\r\n"));
        EXPECT_TRUE(bytes.endsWith("</BATCH>\r\n"));
        // Each CR LF contains one LF, so equal counts mean that no line ends in a bare LF.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
    }

    const ReadBack pay = readBack(fileBytes(written[1]));
    ASSERT_EQ(pay.error, QString());
    // Eighteen salary orders collapse into nine payments, because the second employee repeats
    // every group of the first.
    EXPECT_EQ(pay.elements.at(u"COUNT_TRN"_s), QStringList{u"9"_s});
    QStringList ids;
    // The identifiers are the parameter 305 followed by a six-digit running number, 305000001 to
    // 305000009.
    for (int i = 1; i <= 9; ++i)
        ids << u"30500000%1"_s.arg(i);
    EXPECT_EQ(pay.elements.at(u"PAY_EXTERNAL_ID"_s), ids);
    EXPECT_EQ(pay.elements.at(u"MOD_REF_CREDIT_NUMBER"_s), QStringList(9, u"97"_s));
    // The reference passed to the builder is used for every payment, not the 1234567890 stored
    // with the orders.
    EXPECT_EQ(pay.elements.at(u"REF_CREDIT_NUMBER"_s), QStringList(9, u"97123"_s));
    EXPECT_EQ(pay.elements.at(u"ACCOUNT_NUMBER"_s)[0], u"840122"_s) << "the account without its dashes";
    EXPECT_EQ(pay.elements.at(u"AMOUNT"_s)[0], u"2401.00"_s) << "two employees' income tax, two decimals";
    // The sixth group holds 0.01 from each employee, so even a group of two cents is kept.
    EXPECT_EQ(pay.elements.at(u"AMOUNT"_s)[5], u"0.02"_s);
    EXPECT_EQ(pay.elements.at(u"BATCH_AMOUNT"_s), QStringList{total.plainText()});
    EXPECT_EQ(sumOf(pay.elements.at(u"AMOUNT"_s)), total);
    // Each payment settles one liability of its own full amount; comparing the lists also checks
    // that the order agrees.
    EXPECT_EQ(pay.elements.at(u"LIABILITY_AMOUNT"_s), pay.elements.at(u"AMOUNT"_s));
    EXPECT_EQ(pay.elements.at(u"BATCH_ID"_s), QStringList{u"305"_s});
    // Not the calculation's payment date, 2025-03-20, which the newer commitments file carries as
    // its due date.
    EXPECT_EQ(pay.elements.at(u"DUE_DATE"_s), QStringList{u"2025-03-10"_s});
    EXPECT_EQ(pay.elements.at(u"ORG_CODE"_s), QStringList{u"54321"_s});

    const ReadBack com = readBack(fileBytes(written[0]));
    ASSERT_EQ(com.error, QString());
    // Three expenditure groups (income tax and the two contribution
    // accounts), then nine liability lines numbered on from them.
    EXPECT_EQ(com.elements.at(u"CL_EXTERNAL_ID"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s,
                           u"12"_s}));
    EXPECT_EQ(com.elements.at(u"ECONOMIC_CODE"_s).mid(0, 4),
              (QStringList{u"411111"_s, u"412111"_s, u"412211"_s, u"231211"_s}));
    // Nine entries against twelve lines: the three expenditure lines have no CR_DB.
    EXPECT_EQ(com.elements.at(u"CR_DB"_s), QStringList(9, u"C"_s));
    // AMOUNT occurs on both kinds of line, expenditure first. Those three are 2401.00, 4232.50 and
    // 706.56, which make 7340.06, and the nine liabilities after them must reach the same sum.
    const QStringList amounts = com.elements.at(u"AMOUNT"_s);
    EXPECT_EQ(sumOf(amounts.mid(0, 3)), total);
    EXPECT_EQ(sumOf(amounts.mid(3)), total);
    EXPECT_EQ(com.elements.at(u"BATCH_AMOUNT"_s), QStringList{total.plainText()});
    EXPECT_EQ(com.elements.at(u"DOC_AMOUNT"_s), QStringList{total.plainText()});
    EXPECT_EQ(com.elements.at(u"COM_EXTERNAL_ID"_s), QStringList{u"305"_s});
    EXPECT_EQ(com.elements.at(u"PROGRAM_CODE"_s), QStringList(12, u"0601"_s));
    EXPECT_EQ(com.elements.at(u"PROJECT_CODE"_s), QStringList(12, u"0001"_s));
}

TEST_F(ForeignPayTreasuryFiles, OrdersGroupByLiabilityPayeeAndPurposeAndByTheProgramTheyAreBookedTo)
{
    struct Case {
        const char* what;
        // An SQL assignment handed to order() as `set`; empty leaves the two orders alike except
        // for the amount.
        QString second; ///< how the second order differs from the first
        int liabilityLines;
        int payments;
        int commitments; ///< of the newer format
    };
    // The expected counts show the three groupings. Liability lines split by purpose and program
    // but not by expenditure account, payments split by purpose alone, and the newer commitments
    // split by all three.
    const Case cases[] = {
        {"the same liability account and purpose", {}, 1, 1, 1},
        {"two purposes", u"strSvrha='Doprinos'"_s, 2, 2, 2},
        {"two programs", u"strProgram_Sifra='0602'"_s, 2, 1, 2},
        {"two expenditure accounts", u"strEK4='412111'"_s, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rounds share one database, so the orders of the previous round would otherwise be
        // counted again.
        budzet.exec(u"delete from devzar_izv_virmani"_s);
        order(u"411111"_s, u"231211"_s, u"100"_s);
        order(u"411111"_s, u"231211"_s, u"50.10"_s, c.second);
        ui::ScriptedPrompter p;
        const auto [com, pay] = batchPair(u"1"_s);
        const auto spiri = collective::ForeignPayCommitmentsFile(budzet, 30, context, kDay, options(u"PO05"_s));
        ASSERT_TRUE(com && pay && spiri);
        EXPECT_EQ(com->bytes.count("<LINE_LIABILITY>"), c.liabilityLines);
        EXPECT_EQ(pay->bytes.count("<PAYMENT>"), c.payments);
        // The trailing space keeps the enclosing `<commitments>` element out of the count.
        EXPECT_EQ(spiri->bytes.count("<commitment "), c.commitments);
        // However the two orders are grouped, 100 and 50.10 must come out as 15010 cents.
        EXPECT_EQ(sumOf(readBack(pay->bytes).elements.at(u"AMOUNT"_s)), core::Money::fromCents(15010));
    }
}

TEST_F(ForeignPayTreasuryFiles, ACalculationTheFilesCannotHoldGetsAMessageAndNoFile)
{
    const QString noFile = u"\nXML fajl nije napravljen."_s;
    const QString nothing = u"Obračun nema nijedan nalog za porez i doprinose čiji je iznos različit od nule."_s
        + noFile;
    struct Case {
        const char* what;
        QString setUp;     ///< SQL run before the three files are built
        QString reference; ///< of the payments file
        QString message;   ///< shown by each of the three ("" none)
    };
    // The sign is checked per group and not on the whole: 100 and -0.5 leave 99.50, yet the
    // calculation is refused. The message names the account and payee of that group and writes the
    // amount with a decimal comma, -0,50.
    const Case cases[] = {
        {"no order at all", {}, u"1"_s, nothing},
        {"only zero, net and other kinds' orders",
         u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strEK2) values"
         " (30, '001TDZ', 1, 0, '231211'), (30, '001TDZ', 0, 500, '237111'), (30, '250', 1, 700, '232111')"_s,
         u"1"_s, nothing},
        {"a negative order",
         u"insert into devzar_izv_virmani (RecGla, strVrsteTr_Sifra, blnPorIDopr, curIznos, strEK2, strNaziv) values"
         " (30, '001TDZ', 1, 100, '231211', 'Poreska uprava'), (30, '001TDZ', 1, -0.5, '231311', 'PIO fond')"_s,
         u"1"_s, u"Zbir naloga na kontu 231311 (PIO fond) je negativan: -0,50."_s + noFile},
        {"a calculation without a direct user",
         u"update devzar_zagl set strDK = ' - ' where Record = 30"_s, u"1"_s,
         u"Obračun nema šifru direktnog korisnika."_s + noFile},
        {"a parameter without digits", u"update devzar_zagl set strParam = 'abc' where Record = 30"_s, u"1"_s,
         u"Polje [Param] mora biti broj."_s + noFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        budzet.exec(u"delete from devzar_izv_virmani"_s);
        // Undoes what an earlier case did to the header. It also gives calculation 31 the
        // parameter 305, which nothing in this test reads.
        budzet.exec(u"update devzar_zagl set strDK = '54321', strParam = '305'"_s);
        if (!c.setUp.isEmpty())
            budzet.exec(c.setUp);
        ui::ScriptedPrompter p;
        // One message for each builder: they check the calculation independently, so the same
        // fault is reported three times.
        for (int i = 0; i < 3; ++i)
            p.expectMessage();
        EXPECT_FALSE(collective::PayrollCommitmentsFile(budzet, 30, context, kDay));
        EXPECT_FALSE(collective::PayrollPaymentsFile(budzet, 30, context, kDay, c.reference));
        EXPECT_FALSE(collective::ForeignPayCommitmentsFile(budzet, 30, context, kDay, options(u"PO07"_s)));
        ASSERT_EQ(p.prompts.size(), 3u);
        for (const ui::Prompt& shown : p.prompts)
            EXPECT_EQ(shown.text, c.message);
    }
    // Still missing after fifteen refused builds.
    EXPECT_FALSE(folder().exists());

    // The reference of the payments is digits only; a calculation that is not
    // there makes nothing and says nothing; nor does a firm without its code
    // make anything.
    order(u"411111"_s, u"231211"_s, u"100"_s);
    // The last case left 'abc' as the parameter of calculation 30. The reference messages expected
    // here, and the message about the firm's code further down, therefore also require those
    // checks to come before the one on the parameter.
    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectMessage();
    EXPECT_FALSE(collective::PayrollPaymentsFile(budzet, 30, context, kDay, u"97-123"_s));
    treasury::ExportOptions typed = options(u"PO07"_s);
    typed.reference = u"12 34"_s;
    EXPECT_FALSE(collective::ForeignPayCommitmentsFile(budzet, 30, context, kDay, typed));
    // Calculation 99 does not exist. No message is scripted for it, and the count of two below
    // confirms that it stayed silent.
    EXPECT_FALSE(collective::PayrollCommitmentsFile(budzet, 99, context, kDay));
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_TRUE(p.prompts[0].text.startsWith(u"Poziv na broj mora biti unet i sme da sadrži samo cifre."_s));
    EXPECT_EQ(p.prompts[1].text, p.prompts[0].text);
    // Clears the recorded prompts, so that index 0 below is the message about the missing code.
    p.reset();
    context.orgCode.clear();
    p.expectMessage();
    EXPECT_FALSE(collective::PayrollCommitmentsFile(budzet, 30, context, kDay));
    EXPECT_EQ(p.prompts.at(0).text, treasury::kMissingDirectUserCode);
}

TEST_F(ForeignPayTreasuryFiles, NamesKeepOnlyTheDigitsOfTheDirectUserAndTheParameter)
{
    // Once everything but digits is dropped, '54/321' is 54321 and '../3 05' is 305, which gives
    // the usual two names. Kept as stored, the slashes and dots would become part of the path.
    budzet.exec(u"update devzar_zagl set strDK = '54/321', strParam = '../3 05' where Record = 30"_s);
    order(u"411111"_s, u"231211"_s, u"100"_s);
    ui::ScriptedPrompter p;
    const Pair files = batchPair(u"1"_s);
    ASSERT_TRUE(files.commitments && files.payments);
    EXPECT_EQ(QStringList({files.commitments->name, files.payments->name}), (QStringList{kCommitments, kPayments}));
    EXPECT_EQ(readBack(files.payments->bytes).elements.at(u"BATCH_ID"_s), QStringList{u"../3 05"_s})
        << "inside the file the parameter stays as stored";
}

TEST_F(ForeignPayTreasuryFiles, TheNewerCommitmentsFileCarriesTheReasonCodesAttributesAndRecipients)
{
    // Recipients: a payee of its own list with a town; one whose code ends in
    // "JS" without a town; one without either; one whose code only another
    // list knows (an employee with a town): its place stays empty.
    budzet.exec(u"insert into zaposleni (Status, Sifra, Naziv, Grad) values ('primaoc', 'JR1', 'Poreska uprava',"
                " 'Niš'), ('primaoc', 'GRJS', 'Grad <Beograd> & \"Đ\"', null), ('primaoc', 'X1', 'Fond', ''),"
                " ('stalno zaposlen', 'Z9', 'Ana', 'Kragujevac')"_s);
    // The four orders become commitments 0 to 3 in this sequence, and every index below relies on
    // it. This one keeps the default payee JR1.
    order(u"411111"_s, u"231211"_s, u"100"_s);
    order(u"412111"_s, u"231311"_s, u"200.5"_s, u"strPrimaoc_Sifra='GRJS', strIzF='04'"_s);
    order(u"412111"_s, u"231411"_s, u"300"_s, u"strPrimaoc_Sifra='X1', strSvrha='Doprinos <PIO>'"_s);
    order(u"412211"_s, u"231511"_s, u"0.25"_s, u"strPrimaoc_Sifra='Z9'"_s);

    struct Case {
        QString reasonCode;
        // The number of attributes on each `commitment`, which depends on the reason code.
        int attributes;
    };
    for (const Case& c : {Case{u"PO05"_s, 10}, Case{u"PO07"_s, 14}}) {
        SCOPED_TRACE(c.reasonCode.toStdString());
        ui::ScriptedPrompter p;
        const auto file = collective::ForeignPayCommitmentsFile(budzet, 30, context, kDay, options(c.reasonCode));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->name, kCommitments);
        // The builder returns bytes only and xmllint needs a path, so the file goes to a directory
        // of its own and the export folder stays untouched.
        QTemporaryDir dir;
        QFile out(dir.filePath(file->name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file->bytes);
        // Closing flushes the buffered bytes; before that xmllint could see an incomplete file.
        out.close();
        EXPECT_EQ(lint(out.fileName()), QString());

        const ReadBack r = readBack(file->bytes);
        ASSERT_EQ(r.error, QString());
        ASSERT_EQ(r.commitments.size(), 4u);
        for (const QXmlStreamAttributes& a : r.commitments)
            EXPECT_EQ(a.size(), c.attributes);
        // An absent attribute also reads as an empty string, so the checks for empty ones cannot
        // tell the two apart; the attribute count above covers that.
        const auto attribute = [&](size_t n, const char* name) {
            return r.commitments[n].value(QLatin1StringView(name)).toString();
        };
        // Parameter, running number within the file and year, joined by dashes.
        EXPECT_EQ(attribute(0, "external_id"), u"305-1-2025"_s);
        EXPECT_EQ(attribute(3, "external_id"), u"305-4-2025"_s);
        EXPECT_EQ(attribute(0, "recipient"), u"Poreska uprava"_s);
        EXPECT_EQ(attribute(0, "recipient_place"), u"Niš"_s);
        EXPECT_EQ(attribute(1, "recipient"), u"Grad <Beograd> & \"Đ\""_s) << "escaped and read back unchanged";
        // This payee has no town stored; the place comes from the "JS" ending of its code GRJS.
        // X1, with neither town nor ending, gets an empty place.
        EXPECT_EQ(attribute(1, "recipient_place"), u"Beograd"_s);
        EXPECT_EQ(attribute(2, "recipient_place"), QString());
        EXPECT_EQ(attribute(3, "recipient"), QString()) << "not the employee who shares the code";
        EXPECT_EQ(attribute(3, "recipient_place"), QString());
        // The order's purpose and its month text, '03.2025.', joined by a colon and a space.
        EXPECT_EQ(attribute(2, "invoice_number"), u"Doprinos <PIO>: 03.2025."_s);
        EXPECT_EQ(attribute(0, "account_number"), u"840000000071111122"_s);
        EXPECT_EQ(attribute(0, "due_date"), u"2025-03-20"_s) << "the calculation's payment date";
        EXPECT_EQ(r.elements.at(u"amount"_s), (QStringList{u"100.00"_s, u"200.50"_s, u"300.00"_s, u"0.25"_s}));
        // Only the second order, whose strIzF is '04', gets an account by default: 54321, 04 and
        // 01 put together. The others have '01' and keep an empty element, which holds their place
        // in the list.
        EXPECT_EQ(r.elements.at(u"recording_account"_s), (QStringList{{}, u"543210401"_s, {}, {}}));
        EXPECT_EQ(r.elements.at(u"posting_account"_s)[1], u"231311"_s);
        EXPECT_EQ(r.elements.at(u"economic_classification_code"_s)[1], u"412111"_s);
        // Checked only for PO07, whose commitments carry 14 attributes against 10. With nothing
        // typed, the values are those stored with the order.
        if (c.reasonCode == u"PO07"_s) {
            EXPECT_EQ(attribute(0, "credit_model"), u"97"_s);
            EXPECT_EQ(attribute(0, "credit_reference_number"), u"1234567890"_s);
            EXPECT_EQ(attribute(0, "payment_basis"), u"Porez"_s);
        }
    }

    // The dialog's values: the model and reference typed, the changed date,
    // urgency and a chosen recording account; "PO08" is not for this file.
    treasury::ExportOptions typed = options(u"PO07"_s);
    typed.model = u"11"_s;
    typed.reference = u"555"_s;
    // Takes precedence over the calculation's payment date of 2025-03-20.
    typed.changedDate = QDate(2025, 4, 1);
    typed.urgent = true;
    typed.evidenceAccount = u"Račun Čačak 12345"_s;
    ui::ScriptedPrompter p;
    const auto file = collective::ForeignPayCommitmentsFile(budzet, 30, context, kDay, typed);
    ASSERT_TRUE(file);
    const ReadBack r = readBack(file->bytes);
    EXPECT_EQ(r.commitments[0].value(u"credit_model"_s).toString(), u"11"_s);
    EXPECT_EQ(r.commitments[0].value(u"credit_reference_number"_s).toString(), u"555"_s);
    EXPECT_EQ(r.commitments[0].value(u"due_date"_s).toString(), u"2025-04-01"_s);
    EXPECT_EQ(r.elements.at(u"urgent_payment"_s)[0], u"true"_s);
    // The chosen account goes to all four commitments, including the one that had 543210401. Its
    // letters lose their diacritics and the text is cut to nine characters, so "Račun Čačak 12345"
    // becomes "Racun Cac".
    EXPECT_EQ(r.elements.at(u"recording_account"_s), QStringList(4, u"Racun Cac"_s));
    p.expectMessage();
    EXPECT_FALSE(collective::ForeignPayCommitmentsFile(budzet, 30, context, kDay, options(u"PO08"_s)));
    // Index 0 also shows that the successful build before it, with the same prompter, displayed
    // nothing.
    EXPECT_EQ(p.prompts.at(0).text, u"Neispravan Cumulative reason code (moze biti PO07 ili PO05)."_s);
}

TEST_F(ForeignPayTreasuryFiles, AnExistingFileIsReplacedOnlyWhenTheUserAgreesToEveryOne)
{
    // Saving writes the bytes as given, so any short content will do to tell old from new.
    const ForeignPayXmlFile com{kCommitments, "<a/>\r\n"};
    const ForeignPayXmlFile pay{kPayments, "<b/>\r\n"};
    // The folder is made when missing.
    ui::ScriptedPrompter p;
    ASSERT_EQ(collective::SaveForeignPayXmlFiles(program.path(), {com}).size(), 1);
    EXPECT_EQ(fileBytes(folder().filePath(kCommitments)), QByteArray("<a/>\r\n"));

    // The commitments file is there: a "No" writes neither of the pair.
    p.expectMessage(ui::Button::No);
    // Only the commitments name is taken, yet the payments are held back too: the questions are
    // settled before the first file is written, so a pair is never half saved.
    EXPECT_EQ(collective::SaveForeignPayXmlFiles(program.path(), {ForeignPayXmlFile{kCommitments, "<c/>\r\n"}, pay}),
              QStringList());
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Fajl %1 već postoji.\r\nDa li želite da ga zamenite?"_s.arg(kCommitments));
    EXPECT_EQ(fileBytes(folder().filePath(kCommitments)), QByteArray("<a/>\r\n"));
    EXPECT_FALSE(QFile::exists(folder().filePath(kPayments)));

    // Agreed: both written whole, no temporary file left.
    p.reset();
    p.expectMessage(ui::Button::Yes);
    EXPECT_EQ(collective::SaveForeignPayXmlFiles(program.path(), {ForeignPayXmlFile{kCommitments, "<c/>\r\n"}, pay})
                  .size(),
              2);
    EXPECT_EQ(fileBytes(folder().filePath(kCommitments)), QByteArray("<c/>\r\n"));
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would show.
    // The listing is sorted by name, which puts 1305 before 2305.
    EXPECT_EQ(folder().entryList(QDir::Files | QDir::Hidden), (QStringList{kCommitments, kPayments}));
}

} // namespace BRENVIK_UNITY_ID
} // namespace
