// The editors' list output against the server: the chart of accounts prints
// every account (synthetic ones too) while the editor shows analytic ones
// only, other lists print by their titles, and the workbook of the persons
// under contract has its title, headings, frozen panes and auto-filter; the
// budget-execution statement prints from the statement tables part by part.

#include "codelists/ChartOfAccounts.h"
#include "codelists/CodeLists.h"
#include "codelists/ListPrint.h"

#include "platform/db/Dataset.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/prompt/ScriptedPrompter.h"

#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/pdf_text_reader.h"
#include "testutil/CodeListWorld.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

/// The texts the report item `name` printed, over all pages.
QStringList printed(const report::PageDocument& doc, const QString& name)
{
    // Texts come page by page, and a text printed twice appears twice, so comparing the list
    // checks number and order as well as content. An item that printed nothing gives an empty
    // list.
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PagePrimitive* p : doc.page(i).named(name))
            out.append(p->text);
    return out;
}

// The fixture stores a firm and opens it as the active one, since the printouts carry its name and
// place. Tests write their rows with plain SQL through year(), run a layout or export, and then
// read the result back from the page document, the PDF or the workbook.
class ListPrint : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        CodeListWorld::SetUp();
        admin.exec(u"insert into kor (Broj, NazivFirme, AdresaSedista, MestoSedista, PttBrojSedista, Telefoni) "
                   u"values (1, 'Dom zdravlja Čačak', 'Bulevar 1', 'Čačak', '32000', '032/111')"_s);
        // The firm's table is opened after the insert, so that it reads the row just written.
        ASSERT_TRUE((*w)->OpenTableChecked(*(*w)->MyAktFirma));
    }

    void year(const QString& sql)
    {
        // "use" lasts for the whole connection, so the default database is switched back after the
        // statement. Otherwise later unqualified statements of admin would go to the year's
        // database.
        admin.exec(u"use Kor1God2024"_s);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }

};

// Printing has to lift the editor's filter for a while and then restore it. The test records the
// calls to the check box and compares the filter and the current row before and after the layout.
TEST_F(ListPrint, ChartOfAccountsPrintsSyntheticAccountsAndChecksTheBoxAgain)
{
    // The codes stand in text order, a synthetic account before the accounts under it ("41" before
    // "411"), and the printout is expected in this same order. Codes shorter than six digits are
    // synthetic, which leaves three analytic ones: 411111, 411112 and 511111.
    const QStringList codes = {u"4"_s, u"41"_s, u"411"_s, u"411111"_s, u"411112"_s, u"5"_s, u"51"_s, u"511111"_s};
    for (const QString& c : codes)
        year(u"insert into konta (konto, naziv, tipkonta) values ('"_s + c + u"', 'Konto "_s + c + u"', '"_s
             + (c.size() < 6 ? u"sinteticki"_s : u"analiticki"_s) + u"')"_s);

    // The editor shows analytic accounts only while its check box is checked.
    db::Dataset& konta = codelists::OpenCodeList(**w, u"MyKonta"_s);
    std::vector<bool> box;
    // This callback plays the part of the editor's check box: it sets or clears the filter and
    // logs the value it was called with.
    auto analyticOnly = [&](bool on) {
        konta.setFilter(on ? u"TipKonta='analiticki'"_s : QString());
        box.push_back(on);
    };
    analyticOnly(true);
    ASSERT_EQ(konta.recordCount(), 3);
    // The second analytic account is chosen because a layout that merely went back to the first
    // row would then be caught.
    ASSERT_TRUE(konta.locate(u"Konto"_s, u"411112"_s));

    // The request names no list, which the chart of accounts does without; under another title a
    // missing list throws, as the partners' test shows.
    codelists::ListPrintRequest request;
    request.title = u"Kontni plan"_s;
    request.analyticOnly = analyticOnly;
    const report::PageDocument doc = codelists::LayOutList(**w, request);

    QStringList expected;
    // The expected texts are built with AccountDisplay itself, so this test fixes which accounts
    // print and in what order, not how that function words them.
    for (const QString& c : codes)
        expected.append(codelists::AccountDisplay(c, u"Konto "_s + c,
                                                  c.size() < 6 ? u"sinteticki"_s : u"analiticki"_s));
    EXPECT_EQ(printed(doc, u"KomNaz"_s), expected);
    EXPECT_NE(doc.page(0).findText(u"Dom zdravlja Čačak"_s), nullptr);
    EXPECT_NE(doc.page(0).findText(u"32000 Čačak"_s), nullptr);
    // The box is checked again, the filter back and the editor's row kept.
    EXPECT_EQ(box, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(konta.recordCount(), 3);
    EXPECT_EQ(konta.field(u"Konto"_s).value().toString(), u"411112"_s);

    // The PDF holds the same pages, and its text the accounts in order.
    QTemporaryDir out;
    const QString path = out.filePath(u"kontni-plan.pdf"_s);
    report::writePdf(doc, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The \b keeps "/Type /Pages" out of the count, as no word ends between "Page" and "s".
    // Reading the bytes as Latin-1 turns each byte into one character, so binary parts of the PDF
    // do no harm.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(u"/Type\\s*/Page\\b"_s)), doc.pageCount());
    const std::vector<QStringList> pages = pdftext::readPages(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), doc.pageCount());
    QString pdfText;
    // The bar keeps the end of one text run from joining the start of the next into a false match.
    for (const QStringList& runs : pages)
        pdfText += runs.join(u'|');
    // Blanks are compared away: the font maps its blank glyph to a tab.
    static const QRegularExpression blanks(u"\\s"_s);
    pdfText.remove(blanks);
    // The search starts at the title, so a match in front of it does not count.
    qsizetype at = pdfText.indexOf(u"Kontniplan"_s);
    ASSERT_GE(at, 0) << qPrintable(pdfText);
    for (QString row : expected) {
        row.remove(blanks);
        // Each search begins at the start of the former match and must end further on, which
        // proves the order. A missing row gives -1: the check fails, while max() keeps the
        // position for the rows that follow.
        const qsizetype next = pdfText.indexOf(row, at);
        EXPECT_GT(next, at) << qPrintable(row) << " not after position " << at << " of " << qPrintable(pdfText);
        at = std::max(at, next);
    }
}

TEST_F(ListPrint, ListsPrintUnderTheirTitlesAndKeepTheEditorsRow)
{
    // The third partner has no address. It is written as an unquoted null, so the column holds
    // NULL and not the text "null".
    for (const auto& [sifra, naziv, adresa] :
         {std::tuple{u"0001"_s, u"Apoteka"_s, u"Glavna 1"_s}, std::tuple{u"0002"_s, u"Bolnica"_s, u"Sporedna 2"_s},
          std::tuple{u"0003"_s, u"Ćevabdžinica"_s, QString()}})
        year(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv, KucnaAdresa, KucniTelefon) values "
             u"('komitent', '"_s + sifra + u"', 0, '"_s + naziv + u"', "_s
             + (adresa.isEmpty() ? u"null"_s : u"'"_s + adresa + u"'"_s) + u", '011')"_s);
    db::Dataset& partners = codelists::OpenCodeList(**w, u"MyImeFirme"_s);
    ASSERT_EQ(partners.recordCount(), 3);
    // The code of the current row is remembered rather than its position, so the check after
    // printing is about the record itself.
    partners.setRecNo(1);
    const QVariant current = partners.field(u"Sifra"_s).value();

    codelists::ListPrintRequest request;
    request.title = u"Imenik pravnih lica"_s;
    // The request points at the editor's own dataset, not at a copy made here, hence the check
    // that its row is unchanged.
    request.list = &partners;
    request.directUser = u"Dom zdravlja Čačak"_s;
    const report::PageDocument doc = codelists::LayOutList(**w, request);
    // The title asked for is "Imenik pravnih lica", but the paper says "Popis pravnih lica": the
    // request's title is not printed as it stands.
    EXPECT_EQ(printed(doc, u"title"_s), QStringList{u"Popis pravnih lica"_s});
    EXPECT_EQ(printed(doc, u"Naziv"_s), (QStringList{u"Apoteka"_s, u"Bolnica"_s, u"Ćevabdžinica"_s}));
    // The NULL address prints as an empty text instead of being left out, so the addresses stay in
    // step with the names.
    EXPECT_EQ(printed(doc, u"KucnaAdresa"_s), (QStringList{u"Glavna 1"_s, u"Sporedna 2"_s, u""_s}));
    EXPECT_NE(doc.page(0).findText(u"Telefon"_s), nullptr);
    EXPECT_EQ(partners.field(u"Sifra"_s).value(), current);

    // With this title there is no list to fall back on, so a null pointer is refused with an
    // exception.
    request.list = nullptr;
    EXPECT_THROW(codelists::LayOutList(**w, request), std::invalid_argument);
}

// Five persons are stored, of whom two qualify. Each of the others breaks a single condition: the
// bank, the status list or the kind of person. A lost condition would therefore add a row to the
// workbook.
TEST_F(ListPrint, ContractPersonsWorkbookHasTitlesHeadingsFrozenPanesAndFilter)
{
    // Municipalities and banks live in the same table as the persons and are told apart by Status.
    year(u"insert into zaposleni (Status, Sifra, SifraGla, Naziv) values "
         u"('Opstine', '011', 11, 'Čačak'), ('Banke', '160', 160, 'Banka Intesa')"_s);
    year(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Status PIO', '01', 'Osiguran'), "
         u"('Druga lista', '02', 'Pogrešan')"_s);
    const QString columns = u"insert into zaposleni (Status, Sifra, SifraGla, Prezime, Imeoca, Ime, JMBG, "
                            u"Kucnaadresa, SifraOpstine, Grad, Tekuciracun, SifraBanke, SifraStatusPIO) values "_s;
    year(columns + u"('autor', '0001', 1, 'Petrović', 'Jovan', 'Marko', '0101970', 'Glavna 1', '011', 'Čačak', "
                   u"'160-1-11', '160', '01'),"
                   u"('autor', '0002', 2, 'Ilić', null, 'Ana', '0202980', 'Sporedna 2', '011', 'Čačak', "
                   u"'160-2-22', '160', '01'),"
                   u"('autor', '0003', 3, 'Nikolić', '', 'Ivan', '0303990', 'Treća 3', '011', 'Čačak', "
                   u"'999-3-33', '999', '01'),"      // no such bank: left out
                   u"('autor', '0004', 4, 'Jović', '', 'Eva', '0404990', 'Četvrta 4', '011', 'Čačak', "
                   u"'160-4-44', '160', '02'),"      // status of another list: left out
                   u"('komitent', '0005', 5, 'Firma', '', 'X', '0505990', 'Peta 5', '011', 'Čačak', "
                   u"'160-5-55', '160', '01')"_s);   // not a person under contract

    QTemporaryDir out;
    const QString path = out.filePath(u"autori.xlsx"_s);
    // The result is the number of persons written, without titles and headings.
    EXPECT_EQ(codelists::WriteContractPersonsWorkbook(**w, path), 2);

    const office::Workbook book = office::Workbook::open(path);
    const QList<QVariantList> cells = book.cells(0);
    // Rows are counted from zero here: titles lie above index 10, the headings at 10 (sheet row
    // 11), and the two persons at 11 and 12, which makes at least 13.
    ASSERT_GE(cells.size(), 13);
    EXPECT_EQ(cells[0].value(0).toString(), u"Dom zdravlja Čačak"_s);
    EXPECT_EQ(cells[2].value(0).toString(), u"Popis lica angažovanih po ugovoru o delu"_s);
    const QVariantList headings = {u"Prezime (Ime oca) Ime"_s, u"JMBG"_s, u"Adresa"_s,
                                   u"Opština i šifra opštine"_s, u"Grad"_s, u"Broj tekućeg računa"_s,
                                   u"Naziv banke"_s, u"Status osiguranika PIO"_s};
    EXPECT_EQ(cells[10], headings);
    QList<QVariantList> persons = cells.mid(11);
    // The persons are sorted by JMBG before comparing, so the test does not depend on the order in
    // which they were written.
    std::sort(persons.begin(), persons.end(),
              [](const QVariantList& a, const QVariantList& b) { return a.value(1).toString() < b.value(1).toString(); });
    // Marko's father's name stands in brackets. Ana's is NULL, and the brackets go with it: "Ilić
    // Ana". The municipality is its name followed by its code.
    const QList<QVariantList> expected = {
        {u"Petrović (Jovan) Marko"_s, u"0101970"_s, u"Glavna 1"_s, u"Čačak 011"_s, u"Čačak"_s, u"160-1-11"_s,
         u"Banka Intesa"_s, u"Osiguran"_s},
        {u"Ilić Ana"_s, u"0202980"_s, u"Sporedna 2"_s, u"Čačak 011"_s, u"Čačak"_s, u"160-2-22"_s, u"Banka Intesa"_s,
         u"Osiguran"_s},
    };
    EXPECT_EQ(persons, expected);

    // Panes and filter are not cell values, so they are looked up in the sheet's XML inside the
    // xlsx package.
    const auto sheetXml = [](const QString& file) {
        return QString::fromUtf8(office::ZipPackage::read(file).part(u"xl/worksheets/sheet1.xml"_s));
    };
    QString xml = sheetXml(path);
    // Eleven rows are frozen, titles and headings together, so the first row that scrolls is 12.
    EXPECT_TRUE(xml.contains(QRegularExpression(u"<pane [^>]*topLeftCell=\"A12\"[^>]*state=\"frozen\""_s))) << qPrintable(xml.left(800));
    EXPECT_TRUE(xml.contains(QRegularExpression(u"<pane [^>]*ySplit=\"11\""_s)));
    // The range starts at the heading row and ends one row below the last person: two persons fill
    // rows 12 and 13, so it ends at 14. With nobody it ends at 12.
    EXPECT_TRUE(xml.contains(u"<autoFilter ref=\"A11:T14\""_s));

    // An empty list still gives the titles and headings; the filter covers rows 11 and 12.
    year(u"delete from zaposleni where Status='autor'"_s);
    const QString empty = out.filePath(u"prazno.xlsx"_s);
    EXPECT_EQ(codelists::WriteContractPersonsWorkbook(**w, empty), 0);
    const QList<QVariantList> emptyCells = office::Workbook::open(empty).cells(0);
    // Exactly eleven rows: nothing is written below the headings.
    ASSERT_EQ(emptyCells.size(), 11);
    EXPECT_EQ(emptyCells[10], headings);
    xml = sheetXml(empty);
    EXPECT_TRUE(xml.contains(u"<autoFilter ref=\"A11:T12\""_s));
    EXPECT_TRUE(xml.contains(u"topLeftCell=\"A12\""_s));
}

TEST_F(ListPrint, StatementPrintsItsThreePartsFromTheStatementTables)
{
    // Header 8 has a direct user in DK. Its row 5002 would fall into the first part by its code,
    // so it shows whether "dk is null" holds.
    year(u"insert into obrazac5gla (Record, IK, DK, Sediste, MaticniBroj, SifraDelatnosti, PIB, Racun, od, do) "
         u"values (7, '', null, 'Čačak', '0712', '8412', '100200300', '840-1-11', '2024-01-01', '2024-12-31'),"
         u"(8, '001', '001', 'Drugi', '', '', '', '', '2024-01-01', '2024-12-31')"_s);
    // The rows are stored out of order to test the sorting, and the codes lie right at the cuts:
    // 5163 and 5164, 5403 and 5404.
    const struct {
        int recGla;
        const char16_t* oznaka;
        double kolona10;
    } rows[] = {{7, u"5404", 9.25}, {7, u"5164", 2}, {7, u"5001", 1}, {7, u"5163", 1.5}, {7, u"5403", 3},
                {7, u"5413", 4}, {8, u"5002", 100}};
    for (const auto& r : rows)
        year(u"insert into obrazac5stavke (RecGla, OznakaOP, Konto, Naziv, kolona4, kolona10) values ("_s
             + QString::number(r.recGla) + u", '"_s + QString::fromUtf16(r.oznaka) + u"', '', 'Red "_s
             + QString::fromUtf16(r.oznaka) + u"', 0, "_s + QString::number(r.kolona10) + u')');

    // The three page queries as the statements print them: every row of the
    // headers without a direct user, cut by the text of OznakaOP.
    const QStringList cuts = {u"and oznakaOp<'5164'"_s, u"and (oznakaOp>='5164' and oznakaOp<'5404')"_s,
                              u"and oznakaOp>'5403'"_s};
    // The sources are built on references to the datasets. Holding those by unique_ptr keeps their
    // addresses when the vector grows, and declaring parts first destroys them after the sources.
    std::vector<std::unique_ptr<db::QueryDataset>> parts;
    std::vector<std::unique_ptr<report::DatasetSource>> sources;
    for (int i = 0; i < 3; ++i) {
        parts.push_back(std::make_unique<db::QueryDataset>(
            (*w)->budzet, u"Obrazac5"_s + QChar(u'A' + i),
            QStringList{u"select s.oznakaop,s. konto, s.naziv, s.kolona4, s.kolona5, s.kolona6, s.kolona7, "
                        u"s.kolona8, s.kolona9, s.kolona10"_s,
                        u"from obrazac5gla g, obrazac5stavke s"_s, u"where g.record=s.recgla"_s, u"and dk is null"_s,
                        cuts[i], u"order by oznakaOP"_s}));
        parts.back()->open();
        sources.push_back(std::make_unique<report::DatasetSource>(*parts.back()));
    }
    db::TableDataset header((*w)->budzet, u"Obrazac5Gla"_s, u"obrazac5gla"_s);
    // The header table has two records; the filter leaves the one whose rows the parts print.
    header.setFilter(u"Record=7"_s);
    header.open();
    report::DatasetSource headerSource(header);

    // The prompter is set up before the layout because it also records the cursor calls checked at
    // the end: switched on once, then off once.
    ui::ScriptedPrompter prompter;
    codelists::StatementSetup setup;
    setup.title = u"IZVEŠTAJ O IZVRŠENJU BUDŽETA"_s;
    setup.period = u"U periodu od 01.01.2024 do 31.12.2024"_s;
    setup.footers = {u"A"_s, u"B"_s, u"C"_s};
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(**w));
    const report::PageDocument doc = form.Obrazac5(headerSource, *sources[0], *sources[1], *sources[2], setup);
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList byPage[] = {{u"5001"_s, u"5163"_s}, {u"5164"_s, u"5403"_s}, {u"5404"_s, u"5413"_s}};
    for (int i = 0; i < 3; ++i) {
        QStringList codes;
        for (const report::PagePrimitive* p : doc.page(i).named(u"OznakaOP"_s))
            codes.append(p->text);
        EXPECT_EQ(codes, byPage[i]) << i;
    }
    EXPECT_EQ(printed(doc, u"Naziv"_s).front(), u"Red 5001"_s);
    // The last row is 5413, whose value 4 prints with a decimal comma and two places.
    EXPECT_EQ(printed(doc, u"kolona10"_s).back(), u"4,00"_s);
    EXPECT_EQ(printed(doc, u"Sediste"_s), QStringList{u"Čačak"_s});
    EXPECT_EQ(prompter.cursorCalls, (std::vector<bool>{true, false}));
}

TEST_F(ListPrint, AccountSchemePrintsThePairsOfThePairedAccounts)
{
    for (const char16_t* k : {u"411111", u"412111", u"511111", u"512111", u"611111", u"612111"})
        year(u"insert into konta (konto, naziv, tipkonta) values ('"_s + QString::fromUtf16(k) + u"', 'K"_s
             + QString::fromUtf16(k) + u"', 'analiticki')"_s);
    // An entry pairs its owner with another account under a kind. The kind 7 entry of 412111 has
    // to stay out of the scheme, so no row leads from there straight to 611111. The owners' pairs
    // are stored in descending order to test the sorting.
    const struct {
        const char16_t* owner;
        const char16_t* vrsta;
        const char16_t* konto;
    } pairs[] = {
        {u"411111", u"2", u"512111"}, {u"411111", u"2", u"511111"}, {u"511111", u"2", u"612111"},
        {u"511111", u"2", u"611111"}, {u"412111", u"2", u"511111"}, {u"412111", u"7", u"611111"},
    };
    // The owner's record number is given by the server, so it is selected by the account code.
    for (const auto& p : pairs)
        year(u"insert into kontazatv (RecGla, Vrsta, Konto, Opis) select record, '"_s + QString::fromUtf16(p.vrsta)
             + u"', '"_s + QString::fromUtf16(p.konto) + u"', 'opis "_s + QString::fromUtf16(p.konto)
             + u"' from konta where konto='"_s + QString::fromUtf16(p.owner) + u"'"_s);

    db::Dataset& shema = codelists::SchemeQuery(**w);
    EXPECT_EQ(&codelists::SchemeQuery(**w), &shema); // one query, registered once
    QStringList rows;
    // A row follows the pairs two steps: 411111 leads to 511111, which has pairs of its own,
    // 611111 and 612111, and so gives two rows. 512111 has none, so its row ends empty after the
    // last ">".
    for (shema.first(); !shema.eof(); shema.next())
        rows << shema.field(u"k1"_s).value().toString() + u'>' + shema.field(u"k2"_s).value().toString() + u'>'
                    + shema.field(u"k4"_s).value().toString();
    EXPECT_EQ(rows, (QStringList{u"411111>511111>611111"_s, u"411111>511111>612111"_s, u"411111>512111>"_s,
                                 u"412111>511111>611111"_s, u"412111>511111>612111"_s, u"511111>611111>"_s,
                                 u"511111>612111>"_s}));

    codelists::TIzvSifF form(codelists::ActiveFirmFrame(**w));
    report::DatasetSource source(shema);
    const report::PageDocument doc = report::ReportLayoutEngine().run(form.Shema(source));
    // Seven rows print as groups: an owner appears once (three texts), and a paired account once
    // under its owner (five texts).
    EXPECT_EQ(printed(doc, u"k1"_s), (QStringList{u"411111"_s, u"412111"_s, u"511111"_s}));
    EXPECT_EQ(printed(doc, u"k2"_s), (QStringList{u"511111"_s, u"512111"_s, u"511111"_s, u"611111"_s, u"612111"_s}));
    // The description belongs to the second step, so the first one printed is that of the pair
    // from 511111 to 611111.
    EXPECT_EQ(printed(doc, u"opis2"_s).first(), u"opis 611111"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
