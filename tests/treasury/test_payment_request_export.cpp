// The workbook of exported payment requests, read back by an independent
// reader (openpyxl), and the saved column choice.

#include "testutil/TestPaths.h"
#include "treasury/WorkbookCells.h"
#include "treasury/PaymentRequestExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The classification and user fields other than economic stay unset, so their labels are expected
// with nothing after the colon. The mode decides the title in A3 and the column of the second
// group of labels, which is D for RequestLines and B for RecipientTotals.
treasury::PaymentExportHeader header(treasury::PaymentExportMode mode)
{
    treasury::PaymentExportHeader h;
    h.mode = mode;
    h.firmName = u"Ministarstvo Č"_s;
    h.periodFrom = u"01.03.2024"_s;
    h.periodTo = u"31.03.2024"_s;
    h.economic = u"4231"_s;
    return h;
}

TEST(PaymentRequestExport, WritesTheChosenColumnsInTheirOrderWithSumsBelowTheRecords)
{
    // The directory is deleted with its contents when dir goes out of scope, so the workbook has
    // to be read back within the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"zahtevi.xlsx"_s);
    // The flag in the middle marks a column that is summed. Iznos carries it, holds numbers
    // instead of texts, and gets the formula in B16; the text columns get none. The request
    // numbers stay texts, which keeps their leading zeros.
    QList<treasury::PaymentExportColumn> columns{
        {u"Broj zahteva"_s, false, {u"000001"_s, u"000002"_s, u"000003"_s}},
        {u"Iznos"_s, true, {1234.5, 100.0, 0.25}},
        {u"Naziv primaoca"_s, false, {u"Ana Anić"_s, u"Đorđe"_s, u"Žika"_s}}};
    treasury::WritePaymentExportWorkbook(path, header(treasury::PaymentExportMode::RequestLines), columns);
    const QStringList cells = treasurytest::ReadWorkbookCells(path);
    // The row numbers follow from the three records. Titles stand in row 11 and records in rows 12
    // to 14, row 15 stays empty, and the sum stands in row 16. The filter range ends at row 15,
    // one below the last record, and the frozen area ends above row 12.
    const QStringList expected{u"A1=Ministarstvo Č"_s,
                               u"A3=Pregled (zahtevi za preuzimanje obaveze)"_s,
                               u"A4=Za period od ..  01.03.2024"_s,
                               u"A5=do ..  31.03.2024"_s,
                               u"A6=Direktni korisnik: "_s,
                               u"D6=Podšifra izvora finansiranja: "_s,
                               u"A7=Indirektni korisnik: "_s,
                               u"D7=Ekonomska klasifikacija: 4231"_s,
                               u"A8=Funkcionalna klasifikacija: "_s,
                               u"D8=Podšifra ekonomske klasifikacije: "_s,
                               u"A9=Izvor finansiranja: "_s,
                               u"D9=Šifra plaćanja: "_s,
                               u"A11=Broj zahteva"_s,
                               u"B11=Iznos"_s,
                               u"C11=Naziv primaoca"_s,
                               u"A12=000001"_s,
                               u"B12=1234.5"_s,
                               u"C12=Ana Anić"_s,
                               u"A13=000002"_s,
                               u"B13=100"_s,
                               u"C13=Đorđe"_s,
                               u"A14=000003"_s,
                               u"B14=0.25"_s,
                               u"C14=Žika"_s,
                               u"B16==SUM(B12:B14)"_s,
                               u"freeze=A12"_s,
                               u"filter=A11:T15"_s};
    // Joining the cells compares the whole dump at once, so an extra cell, a missing one or a
    // changed order fails, and the message shows both sheets in full.
    EXPECT_EQ(cells.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// A sum over no records would have no valid range, so the writer has to leave the formula out even
// though Ukupno is marked as a summed column.
TEST(PaymentRequestExport, WithoutRecordsOnlyTheHeaderRowAndNoSums)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prazno.xlsx"_s);
    treasury::WritePaymentExportWorkbook(path, header(treasury::PaymentExportMode::RecipientTotals),
                                         {{u"Naziv primaoca"_s, false, {}}, {u"Ukupno"_s, true, {}}});
    const QStringList cells = treasurytest::ReadWorkbookCells(path);
    EXPECT_TRUE(cells.contains(u"A3=Zbirni pregled zahteva za plaćanje (sa i bez preuzete obaveze) po primaocima"_s));
    EXPECT_TRUE(cells.contains(u"B7=Ekonomska klasifikacija: 4231"_s)) << "the second label column is B";
    EXPECT_TRUE(cells.contains(u"B11=Ukupno"_s));
    // With no records the filter still reaches one row below the titles: 11 + 0 + 1 = 12, by the
    // same reckoning that gives 15 for three records.
    EXPECT_TRUE(cells.contains(u"filter=A11:T12"_s));
    for (const QString& c : cells)
        EXPECT_FALSE(c.contains(u"SUM"_s)) << c.toStdString();
}

TEST(PaymentRequestExport, TheColumnChoiceIsSavedAndLoadedAsWritten)
{
    QTemporaryDir dir;
    // The suffix is appended to the name as given. An upper-case .TXT does not count as the
    // suffix, so that name ends up with both.
    EXPECT_EQ(treasury::ExportFieldListPath(dir.filePath(u"kolone"_s)), dir.filePath(u"kolone.txt"_s));
    EXPECT_EQ(treasury::ExportFieldListPath(dir.filePath(u"kolone.TXT"_s)), dir.filePath(u"kolone.TXT.txt"_s));
    const QString path = treasury::ExportFieldListPath(dir.filePath(u"kolone"_s));
    const QStringList titles{u"Broj zahteva"_s, u"Podšifra ekonomske klasifikacije"_s, u"Iznos"_s};
    // The remaining checks read this file, so a failed save ends the test here.
    ASSERT_TRUE(treasury::SaveExportFieldList(path, titles));
    QFile f(path);
    // Opened without the Text flag, the file yields its bytes unchanged; with the flag, reading
    // would turn the CRLF line ends being checked into plain line feeds.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The letter š is the single byte 0x9A, as in Windows-1250, not the two bytes of UTF-8. Each
    // title ends with CRLF, the last one too.
    EXPECT_EQ(f.readAll(), QByteArray("Broj zahteva\r\nPod\x9a" "ifra ekonomske klasifikacije\r\nIznos\r\n"));
    // Loading has to undo both the encoding and the line ends, and the final CRLF must not produce
    // an extra empty title.
    EXPECT_EQ(treasury::LoadExportFieldList(path), titles);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
