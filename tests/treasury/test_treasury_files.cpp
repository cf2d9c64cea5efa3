// The Treasury files as bytes: amounts, the layout of every variant, the
// count and total lines, escaping, the names and folders, and that every
// file is well-formed XML.

#include "treasury/BatchXml.h"
#include "treasury/ExportFiles.h"
#include "treasury/SpiriXml.h"
#include "treasury/TreasuryAmount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace treasury;

namespace {

/// Parses text; returns the error ("" when well-formed) and collects the
/// text of every element named `element`.
QString parseError(const QString& text, const QString& element = {}, QStringList* values = nullptr)
{
    // Reading ends at the end of the document or at the first error. readElementText raises an
    // error itself when the named element has child elements, so `element` must name one that
    // holds only text.
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (values && xml.isStartElement() && xml.name() == element)
            *values << xml.readElementText();
    }
    return xml.hasError() ? xml.errorString() : QString();
}

/// The bytes parsed as the file declares them.
QString parseBytesError(const QByteArray& bytes)
{
    // Working from raw bytes makes the reader decode them by the encoding in the XML declaration.
    // parseError gets text that is already decoded and so can't notice a wrong declaration.
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    return xml.hasError() ? xml.errorString() : QString();
}

// Decodes as strict UTF-8 output would need: bytes that are not valid UTF-8 turn into replacement
// characters and then fail the exact comparisons.
QString fileText(const XmlLines& lines)
{
    return QString::fromUtf8(lines.bytes());
}

// A tie is judged on the decimal that was stored, not on the binary value behind it. The double
// for 10.005 lies slightly above 10.005, so rounding the binary value would give 10.01, while the
// files need 10.00. Anything past the half still rounds away from zero: 2.676 gives 2.68. A
// negative amount that rounds to nothing loses its sign, so -0.004 is 0.00.
TEST(TreasuryAmount, RoundsHalvesOfTheStoredDecimalTowardZero)
{
    struct Case {
        double stored;
        const char* text;
    };
    const Case cases[] = {
        {0.375, "0.37"},   {2.005, "2.00"},   {1.125, "1.12"},     {10.0, "10.00"},
        {-3.5, "-3.50"},   {10.005, "10.00"}, {20.004, "20.00"},   {-0.125, "-0.12"},
        {2.675, "2.67"},   {2.676, "2.68"},   {0.005, "0.00"},     {0.006, "0.01"},
        {99.996, "100.00"}, {0.0, "0.00"},    {-0.004, "0.00"},    {999999999999.995, "999999999999.99"},
        {1234567.891, "1234567.89"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreasuryAmountText(c.stored), QString::fromLatin1(c.text)) << c.stored;
}

// Unlike TreasuryAmountText, this neither rounds nor pads: 0.125 keeps its third decimal and
// 1500.0 has no decimal point at all.
TEST(TreasuryAmount, PayrollAmountsArePlainDecimalText)
{
    const std::pair<double, const char*> cases[] = {
        {1500.0, "1500"}, {1234.5, "1234.5"}, {0.125, "0.125"}, {-0.5, "-0.5"}, {0.0, "0"}, {100.10, "100.1"},
    };
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(PayrollAmountText(stored), QString::fromLatin1(text)) << stored;
}

// One commitment with one line, the base that the other tests copy and change in a field or two.
// LayoutLineByLine pins every value in it, so a change here has to be made in the expected text
// there too.
CommitmentBatch sampleCommitments()
{
    CommitmentBatch batch;
    batch.orgCode = u"01234"_s;
    Commitment com;
    com.externalId = u"910000125"_s;
    com.docNumber = u"F-17"_s;
    com.docType = u"5"_s;
    com.registrationDate = QDate(2025, 3, 14);
    com.dueDate = QDate(2025, 4, 1);
    // A tie on purpose: the document amount here and the line amount below must both come out as
    // 0.37, which shows that both go through the same rounding.
    com.amount = 0.375;
    com.description = u"Opis"_s;
    com.paymentContact = u"1601234567"_s;
    CommitmentLine line;
    line.externalId = u"1"_s;
    line.expectedDate = QDate(2025, 4, 5);
    line.codes.economic = u"423111"_s;
    line.codes.function = u"760"_s;
    line.codes.source = u"01"_s;
    line.codes.program = u"1801"_s;
    line.codes.project = u"0001"_s;
    line.payableEconomic = u"252111"_s;
    line.amount = 0.375;
    com.lines.push_back(line);
    batch.commitments.push_back(com);
    return batch;
}

TEST(BatchCommitments, LayoutLineByLine)
{
    // The whole file is compared, so the order, the indentation and the CRLF after each line, the
    // last one included, are all part of the contract. DOC_ISSUER, DESCRIPTION and the sub codes
    // stay as empty elements, whereas a missing subtype gives no line. FUND_RECEIVER without an
    // identification keeps two blank lines.
    const QString expected =
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<BATCH xmlns=\""_s + kBatchNamespace + u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
        "<VERSION>1.0com</VERSION>\r\n"
        "<NAME>Batch name</NAME>\r\n"
        "<ORG_CODE>01234</ORG_CODE>\r\n"
        "<CURRENCY>RSD</CURRENCY>\r\n"
        "<COUNT_COM>1</COUNT_COM>\r\n"
        "<COMS>\r\n"
        "<COM>\r\n"
        "       <COM_EXTERNAL_ID>910000125</COM_EXTERNAL_ID>\r\n"
        "       <DOCUMENT>\r\n"
        "             <DOC_NUMBER>F-17</DOC_NUMBER>\r\n"
        "             <DOC_TYPE>5</DOC_TYPE>\r\n"
        "             <DOC_FINAL>1</DOC_FINAL>\r\n"
        "             <DOC_PETTY_CASH>0</DOC_PETTY_CASH>\r\n"
        "             <DOC_REGISTRATION_DATE>2025-03-14</DOC_REGISTRATION_DATE>\r\n"
        "             <DOC_ISSUER></DOC_ISSUER>\r\n"
        "             <DOC_DUE_DATE>2025-04-01</DOC_DUE_DATE>\r\n"
        "             <DOC_AMOUNT>0.37</DOC_AMOUNT>\r\n"
        "             <DOC_CURRENCY>RSD</DOC_CURRENCY>\r\n"
        "             <DOC_DESCRIPTION>Opis</DOC_DESCRIPTION>\r\n"
        "             <FUND_RECEIVER>\r\n"
        "\r\n"
        "\r\n"
        "             </FUND_RECEIVER>\r\n"
        "             <PAYMENT_CONTACT>1601234567</PAYMENT_CONTACT>\r\n"
        "       </DOCUMENT>\r\n"
        "       <DESCRIPTION></DESCRIPTION>\r\n"
        "       <COM_LINES>\r\n"
        "             <COM_LINE>\r\n"
        "                    <CL_EXTERNAL_ID>1</CL_EXTERNAL_ID>\r\n"
        "                    <EXPECTED_DATE>2025-04-05</EXPECTED_DATE>\r\n"
        "                    <URGENT>0</URGENT>\r\n"
        "                    <ECONOMIC_CODE>423111</ECONOMIC_CODE>\r\n"
        "                    <SUB_ECONOMIC_CODE></SUB_ECONOMIC_CODE>\r\n"
        "                    <FUNCTION_CODE>760</FUNCTION_CODE>\r\n"
        "                    <SOURCE_CODE>01</SOURCE_CODE>\r\n"
        "                    <SUB_SOURCE_CODE></SUB_SOURCE_CODE>\r\n"
        "                    <PROGRAM_CODE>1801</PROGRAM_CODE>\r\n"
        "                    <PROJECT_CODE>0001</PROJECT_CODE>\r\n"
        "                    <PAYABLE_ECONOMIC_CODE>252111</PAYABLE_ECONOMIC_CODE>\r\n"
        "                    <AMOUNT>0.37</AMOUNT>\r\n"
        "             </COM_LINE>\r\n"
        "       </COM_LINES>\r\n"
        "</COM>\r\n"
        "</COMS>\r\n"
        "</BATCH>\r\n"_s;
    const XmlLines lines = BatchCommitments(sampleCommitments());
    EXPECT_EQ(fileText(lines), expected);
    EXPECT_EQ(parseBytesError(lines.bytes()), QString());
}

TEST(BatchCommitments, SubtypeIdentificationAndStandardEdition)
{
    CommitmentBatch batch = sampleCommitments();
    batch.commitments[0].docSubType = u"Ugovor"_s;
    batch.commitments[0].receiverKind = ReceiverId::PersonalNumber;
    batch.commitments[0].receiverValue = u"0101990710011"_s;
    // The line still carries its payable code 252111; the flag alone has to keep the element out
    // of the file.
    batch.withPayableEconomicCode = false;
    const QStringList lines = BatchCommitments(batch).lines();
    EXPECT_TRUE(lines.contains(u"             <DOC_SUBTYPE>Ugovor</DOC_SUBTYPE>"_s));
    const qsizetype receiver = lines.indexOf(u"             <FUND_RECEIVER>"_s);
    ASSERT_GT(receiver, 0);
    // The identification goes between the two blank lines that an empty receiver has, so the block
    // grows from two inner lines to three.
    EXPECT_EQ(lines.mid(receiver + 1, 3),
              QStringList({QString(), u"                    <IDENTIFICATION_NUMBER>0101990710011</IDENTIFICATION_NUMBER>"_s,
                           QString()}));
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(u"PAYABLE_ECONOMIC_CODE"_s)) << l.toStdString();
}

// The total has to match what a reader gets by adding the written lines. 10.005 and 20.004 are
// written as 10.00 and 20.00, which makes 30.00; rounding the raw sum 30.009 instead would give
// 30.01.
TEST(BatchPayments, TotalIsTheSumOfTheRoundedLines)
{
    PaymentBatch batch;
    batch.orgCode = u"01234"_s;
    Payment p;
    p.externalId = u"920000125"_s;
    p.dueDate = QDate(2025, 3, 20);
    p.paymentCode = u"221"_s;
    p.model = u"97"_s;
    p.reference = u"12-345"_s;
    p.purpose = u"Plaćanje"_s;
    p.commitmentExternalId = u"910000125"_s;
    for (double amount : {10.005, 20.004}) {
        PaymentLine line;
        // The size is read before the push, so the two lines are numbered 1 and 2.
        line.externalId = QString::number(p.lines.size() + 1);
        line.codes.economic = u"423111"_s;
        line.amount = amount;
        line.registerUnit = u"012340101"_s;
        p.lines.push_back(line);
    }
    batch.payments.push_back(p);
    const XmlLines out = BatchPayments(batch);
    const QStringList lines = out.lines();
    EXPECT_EQ(lines[6], u"<BATCH_AMOUNT>30.00</BATCH_AMOUNT>"_s);
    EXPECT_EQ(lines[7], u"<COUNT_TRN>1</COUNT_TRN>"_s);
    QStringList amounts;
    // Element names are matched whole, so BATCH_AMOUNT is not collected along with the line
    // amounts.
    EXPECT_EQ(parseError(fileText(out), u"AMOUNT"_s, &amounts), QString());
    EXPECT_EQ(amounts, QStringList({u"10.00"_s, u"20.00"_s}));
    EXPECT_EQ(lines.mid(9, 9),
              QStringList({u"<PAYMENT>"_s, u"       <PAY_EXTERNAL_ID>920000125</PAY_EXTERNAL_ID>"_s,
                           u"       <DUE_DATE>2025-03-20</DUE_DATE>"_s, u"       <URGENT>0</URGENT>"_s,
                           u"       <PAYMENT_CODE>221</PAYMENT_CODE>"_s,
                           u"       <MOD_REF_CREDIT_NUMBER>97</MOD_REF_CREDIT_NUMBER>"_s,
                           u"       <REF_CREDIT_NUMBER>12-345</REF_CREDIT_NUMBER>"_s,
                           u"       <PURPOSE>Plaćanje</PURPOSE>"_s,
                           u"       <COM_EXTERNAL_ID>910000125</COM_EXTERNAL_ID>"_s}));
    // LINES and LINE share one indentation although LINE is nested, and the fields inside are
    // indented by fifteen blanks. The fixed indexes hold because the header and the payment fields
    // before them have a fixed number of lines here.
    EXPECT_EQ(lines[18], u"       <LINES>"_s);
    EXPECT_EQ(lines[19], u"       <LINE>"_s);
    EXPECT_EQ(lines[20], u"               <CL_EXTERNAL_ID>1</CL_EXTERNAL_ID>"_s);

    // A batch without payments is still written, with a total of 0.00 and a count of 0, rather
    // than being refused.
    const QStringList empty = BatchPayments(PaymentBatch{u"01234"_s, {}}).lines();
    EXPECT_EQ(empty[6], u"<BATCH_AMOUNT>0.00</BATCH_AMOUNT>"_s);
    EXPECT_EQ(empty[7], u"<COUNT_TRN>0</COUNT_TRN>"_s);
}

TEST(TreasuryXml, StoredTextCannotAddElements)
{
    // Closing and opening tags, an ampersand, both kinds of quotes and a line break in one value:
    // each of them could change the structure if it were copied raw.
    const QString hostile = u"A</DOC_DESCRIPTION><DOC_AMOUNT>1</DOC_AMOUNT> & \"B\" 'C'\r\nD"_s;
    CommitmentBatch batch = sampleCommitments();
    batch.commitments[0].description = hostile;
    const QString text = fileText(BatchCommitments(batch));
    QStringList descriptions, amounts;
    EXPECT_EQ(parseError(text, u"DOC_DESCRIPTION"_s, &descriptions), QString());
    // The line break must come back too. XML parsers turn a raw CR LF into a single LF, so an
    // exact match means the carriage return was written as a character reference.
    EXPECT_EQ(descriptions, QStringList({hostile}));
    EXPECT_EQ(parseError(text, u"DOC_AMOUNT"_s, &amounts), QString());
    // A second value here would mean that the tag inside the description had become an element of
    // its own.
    EXPECT_EQ(amounts, QStringList({u"0.37"_s}));
    // The count is compared with the unchanged sample, so the CR LF inside the description must
    // not add a raw line break to the file.
    EXPECT_EQ(text.count(u"\r\n"_s), BatchCommitments(sampleCommitments()).lines().size()) << "one line per element";

    SpiriFile file;
    file.cumulativeReasonCode = u"PO05"_s;
    file.budgetYear = 2025;
    file.budgetUserId = u"01234"_s;
    SpiriCommitment c;
    // Spiri attributes are delimited by single quotes, so an unescaped apostrophe would end the
    // recipient early.
    c.recipient = u"O'Brien & <Sinovi>"_s;
    file.commitments.push_back(c);
    // parseError collects element text only, so the attribute has to be read with a loop of its
    // own.
    QXmlStreamReader xml(fileText(SpiriCommitments(file)));
    QString recipient;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"commitment"_s)
            recipient = xml.attributes().value(u"recipient"_s).toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(recipient, c.recipient);
}

// Code page 1250 has neither Cyrillic letters nor emoji, so a detour through it would lose this
// text. The emoji also takes two UTF-16 units, which must stay together when the text is encoded.
TEST(TreasuryXml, TextOutsideCodePage1250StaysExact)
{
    CommitmentBatch batch = sampleCommitments();
    batch.commitments[0].description = u"Љубав 😀"_s;
    QStringList values;
    EXPECT_EQ(parseError(fileText(BatchCommitments(batch)), u"DOC_DESCRIPTION"_s, &values), QString());
    EXPECT_EQ(values, QStringList({u"Љубав 😀"_s}));
}

TEST(TreasuryXml, TheBytesAreTheUtf8TheFilesDeclare)
{
    // The receiving side parses the files as they declare themselves: names
    // with Serbian letters must come back exact from the raw bytes.
    for (const QString& name : {u"Čačak"_s, u"Đurđevac"_s, u"Šid Žabalj Ćuprija"_s}) {
        SCOPED_TRACE(name.toStdString());
        CommitmentBatch commitments = sampleCommitments();
        commitments.commitments[0].description = name;
        const QByteArray bytes = BatchCommitments(commitments).bytes();
        // The declaration has to be the very first bytes, so a byte order mark in front of it
        // would fail here.
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
        // The letters must stand in the file as plain UTF-8; character references would parse to
        // the same text but fail this check.
        EXPECT_TRUE(bytes.contains(name.toUtf8()));
        EXPECT_EQ(parseBytesError(bytes), QString());
        QXmlStreamReader xml(bytes);
        QStringList texts;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"DOC_DESCRIPTION"_s)
                texts << xml.readElementText();
        }
        EXPECT_EQ(texts, QStringList({name}));
    }
}

TEST(TreasuryXml, AConformingValidatorTakesTheWrittenFiles)
{
    // xmllint (libxml2) reads the file's bytes as declared, as the Treasury does.
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    // A missing tool fails the test instead of skipping it, so an incomplete setup can't pass
    // unnoticed.
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint is missing: scripts/install-deps.sh installs libxml2-utils";
    CommitmentBatch commitments = sampleCommitments();
    commitments.commitments[0].description = u"Đorđe Čačak & <Ćuprija>"_s;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"COM.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BatchCommitments(commitments).bytes());
    // Closing flushes the buffered bytes to disk; xmllint opens the path as a separate process and
    // could otherwise see a short file.
    file.close();
    QProcess lint;
    lint.start(xmllint, {u"--noout"_s, path});
    // Waits without a time limit; false here also covers a process that could not be started.
    ASSERT_TRUE(lint.waitForFinished(-1));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // xmllint can print a warning and still exit with 0, so its error output has to be empty as
    // well.
    EXPECT_EQ(lint.readAllStandardError(), QByteArray());
}

TEST(SpiriCommitments, RootReasonCodesAndLimits)
{
    SpiriFile file;
    file.budgetYear = 2025;
    file.budgetUserId = u"01234"_s;
    SpiriCommitment c;
    c.externalId = u"100001-2025"_s;
    // Two characters over the limit: the expected recipient below has 128.
    c.recipient = QString(130, u'x');
    c.invoiceNumber = u"F1"_s;
    c.invoiceType = u"5"_s;
    c.invoiceDate = QDate(2025, 3, 1);
    c.dueDate = QDate(2025, 3, 31);
    c.payment = {u"221"_s, u"97"_s, u"123"_s, u"Svrha"_s};
    SpiriItem item;
    item.amount = 2.005;
    item.recordingAccount = u"0123456789"_s;
    item.urgent = true;
    c.items.push_back(item);
    file.commitments.push_back(c);

    // PO08 is written on the commitment itself and the root carries no cumulative code. This
    // writer also turns invoice type 5 into 11, cuts the recording account from ten digits to
    // nine, and writes the tied amount 2.005 as 2.00.
    file.cumulativeReasonCode = u"PO08"_s;
    QStringList lines = SpiriCommitments(file).lines();
    EXPECT_EQ(lines[1], u"<commitments budget_year='2025' budget_user_id='01234' currency_code='RSD' treasury='601'>"_s);
    EXPECT_TRUE(lines[2].startsWith(u"   <commitment reason_code='PO08' external_id='100001-2025' recipient='"_s
                                    + QString(128, u'x') + u"' recipient_place='' account_number=''"_s));
    EXPECT_TRUE(lines[2].endsWith(u" invoice_number='F1' invoice_type='11' invoice_date='2025-03-01' "
                                  "due_date='2025-03-31' contract_number=''>"_s));
    EXPECT_EQ(lines[3], u"       <item>"_s);
    EXPECT_TRUE(lines.contains(u"               <amount>2.00</amount>"_s));
    EXPECT_TRUE(lines.contains(u"               <urgent_payment>true</urgent_payment>"_s));
    EXPECT_TRUE(lines.contains(u"               <recording_account>012345678</recording_account>"_s));
    EXPECT_EQ(lines.last(), u"</commitments>"_s);
    EXPECT_EQ(parseError(fileText(SpiriCommitments(file))), QString());

    // Under PO05 the roles change: the root takes the code as cumulative_reason_code and the
    // commitment gets PO01 instead. The tag ends at contract_number, so the payment data set above
    // is left out.
    file.cumulativeReasonCode = u"PO05"_s;
    lines = SpiriCommitments(file).lines();
    EXPECT_TRUE(lines[1].startsWith(u"<commitments cumulative_reason_code='PO05' budget_year='2025'"_s));
    EXPECT_TRUE(lines[2].contains(u" reason_code='PO01' "_s));
    EXPECT_TRUE(lines[2].endsWith(u" contract_number=''>"_s)) << "short form under PO05";

    file.cumulativeReasonCode = u"PO07"_s;
    // This writer has its own attribute order, with the date before the number, keeps invoice type
    // 5 as stored, and adds the four payment attributes after contract_number. Attribute order
    // means nothing to an XML parser, but these checks pin it.
    file.writer = SpiriWriter::RestitutionOrPayroll;
    lines = SpiriCommitments(file).lines();
    EXPECT_TRUE(lines[2].contains(u" account_number='' invoice_date='2025-03-01' invoice_number='F1' "
                                  "invoice_type='5' due_date='2025-03-31'"_s));
    EXPECT_TRUE(lines[2].endsWith(u" contract_number='' payment_code='221' credit_model='97' "
                                  "credit_reference_number='123' payment_basis='Svrha'>"_s));

    // A code without a rule stops the export with an exception, so no file is produced under a
    // reason nobody mapped.
    file.cumulativeReasonCode = u"PO09"_s;
    EXPECT_THROW(SpiriCommitments(file), std::invalid_argument);
}

TEST(PayrollBatches, CommitmentAndPaymentsLayout)
{
    PayrollCommitmentBatch com;
    com.batchId = u"B7"_s;
    com.orgCode = u"01234"_s;
    com.dueDate = QDate(2025, 5, 2);
    com.registrationDate = QDate(2025, 5, 1);
    com.commitmentExternalId = u"DZ-5"_s;
    // The three groups are 1234.50, 0 and 265.50, together 1500.00. The zero in the middle shows
    // that leaving a group out doesn't leave a gap in the numbering.
    com.expenditure = {{u"411111"_s, u"760"_s, u"01"_s, u"1801"_s, u"0001"_s, core::Money::fromCents(123450)},
                       {u"412111"_s, u"760"_s, u"01"_s, u"1801"_s, u"0001"_s, core::Money()},
                       {u"412211"_s, u"760"_s, u"01"_s, u"1801"_s, u"0001"_s, core::Money::fromCents(26550)}};
    com.liabilities = {{u"231111"_s, u"760"_s, u"01"_s, u"1801"_s, u"0001"_s, core::Money::fromCents(150000)}};
    const QStringList c = BatchPayrollCommitments(com).lines();
    EXPECT_EQ(c[0], u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    EXPECT_EQ(c[4], u"<BATCH_ID>B7</BATCH_ID>"_s);
    EXPECT_EQ(c[6], u"<DUE_DATE>2025-05-02</DUE_DATE>"_s);
    // Expenditure and liabilities come to 1500.00 each; the batch amount is that one sum, not the
    // 3000.00 of both lists together.
    EXPECT_EQ(c[8], u"<BATCH_AMOUNT>1500.00</BATCH_AMOUNT>"_s);
    EXPECT_EQ(c[9], u"     <COM>"_s);
    // Payroll files write a single blank where a text is missing, unlike the empty elements of the
    // other batches.
    EXPECT_TRUE(c.contains(u"         <DESCRIPTION> </DESCRIPTION>"_s));
    EXPECT_TRUE(c.contains(u"                 <AMOUNT>1234.50</AMOUNT>"_s));
    EXPECT_EQ(c.filter(u"<LINE_EXPENDITURE>"_s).size(), 2) << "the zero group is left out";
    // The two expenditure lines that are written take 1 and 2, so the liability gets 3. Counting
    // the dropped zero group would have made it 4.
    EXPECT_TRUE(c.contains(u"                 <CL_EXTERNAL_ID>3</CL_EXTERNAL_ID>"_s)) << "liabilities go on counting";
    EXPECT_TRUE(c.contains(u"                 <SUB_ECONOMIC_CODE> </SUB_ECONOMIC_CODE>"_s));
    EXPECT_EQ(c[c.size() - 2], u"       </COM>"_s);
    EXPECT_EQ(parseError(fileText(BatchPayrollCommitments(com))), QString());

    PayrollPaymentBatch pay;
    pay.batchId = u"B7"_s;
    pay.orgCode = u"01234"_s;
    pay.dueDate = QDate(2025, 5, 2);
    // The zero payment comes first so that any effect on the numbering would show: it is neither
    // counted nor given an id, and the second entry becomes number 1.
    pay.payments = {{core::Money(), u"Nula"_s, {}, {}, {}, {}, {}},
                    {core::Money::fromCents(150000), u"Petar Petrović"_s, u"160-12345-67"_s, u"240"_s, u"97123"_s,
                     u"Zarada"_s, u"231111"_s}};
    const XmlLines payLines = BatchPayrollPayments(pay);
    const QStringList p = payLines.lines();
    EXPECT_EQ(p[8], u"<BATCH_AMOUNT>1500.00</BATCH_AMOUNT>"_s);
    EXPECT_EQ(p[9], u"<COUNT_TRN>1</COUNT_TRN>"_s);
    EXPECT_EQ(p[11], u"     <PAYMENT>"_s);
    // The id is the batch id followed by the running number padded to six digits.
    EXPECT_EQ(p[12], u"         <PAY_EXTERNAL_ID>B7000001</PAY_EXTERNAL_ID>"_s);
    // The dashes are only removed here; the middle part is not padded as RestitutionAccount does.
    EXPECT_TRUE(p.contains(u"             <ACCOUNT_NUMBER>1601234567</ACCOUNT_NUMBER>"_s));
    EXPECT_TRUE(p.contains(u"                 <LIABILITY_AMOUNT>1500.00</LIABILITY_AMOUNT>"_s));
    EXPECT_EQ(parseError(fileText(payLines)), QString());
    // Six digits are a minimum width: a longer number is kept whole, since cutting it could give
    // two payments the same id.
    EXPECT_EQ(PayrollPaymentId(u"B"_s, 1234567), u"B1234567"_s);
}

TEST(ExportFiles, NamesFoldersAndSafeParts)
{
    const QDate day(2025, 3, 14);
    EXPECT_EQ(ExportFileName(u"COM"_s, day, u"01234"_s, 1, u"A"_s, u".xml"_s), u"COM20250314_01234_0001_A.xml"_s);
    // Without a suffix its underscore goes too, so the name doesn't end in a dangling separator.
    EXPECT_EQ(ExportFileName(u"COM"_s, day, u"01234"_s, 11, QString(), u".xml"_s), u"COM20250314_01234_0011.xml"_s);
    // The sequence is padded to at least four digits and grows beyond that, so 10000 isn't cut
    // back to a number already used.
    EXPECT_EQ(ExportFileName(u"PSO"_s, day, u"01234"_s, 10000, QString(), u".XML"_s), u"PSO20250314_01234_10000.XML"_s);
    // Every part is cleaned before it is joined: the slash goes from 01/2, and "../Š x" loses its
    // dots, slash and blank while Š becomes S. The expected name is therefore
    // COM20250314_012_0001_Sx.xml.
    EXPECT_EQ(ExportFileName(u"COM"_s, day, u"01/2"_s, 1, u"../Š x"_s, u".xml"_s), u"COM20250314_012_0001_S x"_s.remove(u' ') + u".xml"_s);
    // With the dots and backslashes gone, a stored value can't move the file out of its export
    // folder.
    EXPECT_EQ(SafeFileNamePart(u"..\\..\\etc"_s), u"etc"_s);
    // The folder may use the platform's own separators, so it is normalised before the comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(ExportFolder(u"/opt/b"_s, ExportFolderKind::SpiriCommitments, day)),
              u"/opt/b/XML izvoz/Spiri/Obaveze/20250314"_s);
    EXPECT_EQ(QDir::fromNativeSeparators(ExportFolder(u"/opt/b"_s, ExportFolderKind::Payments, day)),
              u"/opt/b/XML izvoz/Placanja/20250314"_s);
}

TEST(ExportFiles, WritesWholeFilesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"XML izvoz/Obaveze/20250314/a.xml"_s);
    // None of the folders in this path exist yet; the call has to create them before it writes.
    WriteExportFile(path, "<a/>\r\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<a/>\r\n"));
    // Neither the group nor others may read an export, which carries accounts and amounts; the
    // masked permissions must come out empty.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // A folder in the way of the file: the error names the path, nothing is left.
    const QString blocked = dir.filePath(u"b.xml"_s);
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_THROW(WriteExportFile(blocked, "x"), std::runtime_error);
    // Hidden files are listed so that a leftover temporary file would show up as well. The listing
    // covers the top folder only, so a.xml, written further down, doesn't count, and b.xml is a
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
