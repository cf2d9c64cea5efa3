// The workbooks of the tax forms, read back by an independent reader
// (Debian's python3-openpyxl): the PPP-PD return filled from the program's
// template, its file names, the lists of documents paid, and the Treasury
// income form, summed or line by line; the templates stay as they were.

#include "schema/RowRefusals.h"
#include "taxform_world.h"

#include "../treasury/WorkbookCells.h"

#include "statements/taxforms/IncomeForm.h"
#include "statements/taxforms/PppPdWorkbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using taxformtest::TaxFormWorld;
using taxforms::PppPdPeriod;

// Two equal hashes mean the file's content did not change between them. If the file cannot be
// opened, the failure is recorded and the hash is that of empty content, so the test fails even if
// two such hashes agree.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Gives each test a temporary folder with fresh copies of both templates, so a workbook written by
// one test cannot disturb another.
class TaxFormWorkbooks : public TaxFormWorld {
protected:
    void SetUp() override
    {
        TaxFormWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(folder.isValid());
        for (const QString& name : {taxforms::kPppPdTemplate, taxforms::kIncomeFormTemplate}) {
            const QString path = folder.filePath(name);
            // The copy fails if the file already exists, which cannot happen in a new temporary
            // folder, so a failure here points to a template missing from the resources.
            ASSERT_TRUE(QFile::copy(u":/taxforms/"_s + name, path)) << name.toStdString();
            // A file copied out of Qt's resources comes out read-only. With writing allowed, the
            // hash comparisons below are a real check, because a stray write to the template would
            // succeed and change its hash.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    /// The cells of a written workbook whose address matches `pattern`.
    static QStringList cells(const QString& path, const QString& pattern)
    {
        // The brackets keep an alternation such as A4|C4 together, and the equals sign closes the
        // address, so a pattern for D1 does not also take D10. A cell that is asked for but empty
        // gives no entry, which lets a test show emptiness by leaving it out of the expected list.
        const QRegularExpression re(u"^("_s + pattern + u")="_s);
        QStringList out;
        for (const QString& c : treasurytest::ReadWorkbookCells(path))
            if (re.match(c).hasMatch())
                out << c;
        return out;
    }

    // Removed with its contents when the fixture is destroyed, after each test.
    QTemporaryDir folder;
};

// Today is passed in, so the expected names do not depend on the clock. It gives both the
// subfolder and the end of the name as 20250620. A month is written as two digits, 05, and a
// payment date as 12-06-2025. The number before the last date is the kind, 3 or 8.
TEST_F(TaxFormWorkbooks, ReturnFileNamesFollowTheMonthOrThePaymentDateAndToday)
{
    const QDate today(2025, 6, 20);
    EXPECT_EQ(QDir(folder.path()).relativeFilePath(
                  taxforms::PppPdWorkbookPath(folder.path(), 3, PppPdPeriod::ofMonth(5), today)),
              u"PPP_PD/20250620/za_mesec_05_3_20250620.xlsx"_s);
    EXPECT_EQ(QDir(folder.path()).relativeFilePath(
                  taxforms::PppPdWorkbookPath(folder.path(), 8, PppPdPeriod::ofDate(QDate(2025, 6, 12)), today)),
              u"PPP_PD/20250620/za_datum_placanja_12-06-2025_8_20250620.xlsx"_s);
}

// The five rows make three lines: Babic, then Zoric with 101302000, then Zoric with 102301000,
// whose two contracts are summed. The row of Aaa would sort first, but it belongs to source 7
// while the return is made for source 3.
TEST_F(TaxFormWorkbooks, TheReturnHasItsHeaderAndOneSummedLinePerPersonAndPaymentKind)
{
    // Two contracts of one person and kind, a second kind of hers, a person
    // earlier in the alphabet, and a row of another source.
    year(u"insert into ppp_pd (IntVrstaIdentifikatora, StrIdentifikacijaLica, StrPrezime, StrIme, StrPrebivaliste, "
         "StrSifraVrstaPrimanja, IntBrojDana, IntBrojSati, IntFondSati, DblBruto, DblOsnPorez, DblPorez, DblOsnDopr, "
         "DblPIO, DblZdr, DblZapo, DblPIOBenef, Mfp01, Mfp07, Mfp12, IntVrsta) values "
         "(1, '0101990710011', 'Zoric', 'Ana', '70092', '102301000', 0, 0, 0, 2000.25, 1600.2, 160.02, 1600.2, "
         "400.05, 0, 0, 0, 0, 0, 0, 3),"
         "(1, '0101990710011', 'Zoric', 'Ana', '70092', '102301000', 0, 0, 0, 500.25, 400.2, 40.02, 400.2, 100.05, "
         "0, 0, 0, 0, 0, 0, 3),"
         "(1, '0101990710011', 'Zoric', 'Ana', '70092', '101302000', 0, 0, 0, 1234.5, 1234.5, 0, 0, 0, 0, 0, 0, 0, "
         "0, 0, 3),"
         "(3, '0202990710022', 'Babic', 'Milan', '70093', '1304000', 0, 0, 0, 10, 10, 1, 10, 0, 0, 0, 0, 0, 0, 0, 3),"
         "(1, '0303990710033', 'Aaa', 'Drugi', '70092', '101312000', 0, 0, 0, 99, 99, 9, 0, 0, 0, 0, 0, 0, 0, 0, 7)"_s);
    taxforms::FirmFields firm = taxforms::ReadFirmFields(konfig, 1);
    const QString templ = folder.filePath(taxforms::kPppPdTemplate);
    // Taken before the workbook is written, since the comparison afterwards has meaning only
    // against the state the template had beforehand.
    const QByteArray before = hashOf(templ);
    const QString out = taxforms::PppPdWorkbookPath(folder.path(), 3, PppPdPeriod::ofMonth(5), QDate(2025, 6, 20));
    taxforms::WritePppPdWorkbook(budzet, templ, out, 3, u"2025-05"_s, QDate(2025, 6, 12), firm);
    EXPECT_EQ(hashOf(templ), before) << "the template is never written";
    // Covers reading and writing by group and others. The owner's own rights are masked out, so
    // the check does not depend on them. The folder is checked as well as the file.
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(out) & others, QFile::Permissions()) << "persons' incomes: the owner's only";
    EXPECT_EQ(QFile::permissions(QFileInfo(out).absolutePath()) & others, QFile::Permissions());

    // D4, E4 and K9 are asked for but not expected, so they must be empty. The remaining cells
    // come from the arguments (kind, period and payment date) and from the firm's fields.
    EXPECT_EQ(cells(out, u"A4|C4|D4|E4|F4|E9|H9|K9|E11|H11|O11|E12|H12|O12"_s),
              (QStringList{u"A4=1"_s, u"C4=2025-05"_s, u"F4=2025-06-12"_s, u"E9=2"_s, u"H9=100200300"_s,
                           u"E11=07654321"_s, u"H11=Ministarstvo X"_s, u"O11=70092"_s, u"E12=011/123"_s,
                           u"H12=Nemanjina 11"_s, u"O12=mx@gov.rs"_s}));
    // Column D is in the pattern but not among the expected cells, so it stays empty on the three
    // lines. Row 20 shows just its number, which proves that no fourth person was written.
    EXPECT_EQ(cells(out, u"[A-H]1[7-9]|[A-H]20"_s),
              (QStringList{u"A17=1"_s, u"B17=3"_s, u"C17=0202990710022"_s, u"E17=Babic"_s, u"F17=Milan"_s,
                           u"G17=70093"_s, u"H17=1304000"_s,
                           u"A18=2"_s, u"B18=1"_s, u"C18=0101990710011"_s, u"E18=Zoric"_s, u"F18=Ana"_s,
                           u"G18=70092"_s, u"H18=101302000"_s,
                           u"A19=3"_s, u"B19=1"_s, u"C19=0101990710011"_s, u"E19=Zoric"_s, u"F19=Ana"_s,
                           u"G19=70092"_s, u"H19=102301000"_s, u"A20=4"_s}))
        << "ordered by surname, first name and payment kind; another source's row left out";
    // The sums, traced from the two contracts: gross 2000.25 + 500.25 = 2500.50, tax base 1600.20
    // + 400.20 = 2000.40, tax 160.02 + 40.02 = 200.04, and pension 400.05 + 100.05 = 500.10.
    EXPECT_EQ(cells(out, u"[I-S]19"_s),
              (QStringList{u"I19=0"_s, u"J19=0"_s, u"K19=0"_s, u"L19=2500.50"_s, u"M19=2000.40"_s, u"N19=200.04"_s,
                           u"O19=2000.40"_s, u"P19=500.10"_s, u"Q19=0.00"_s, u"R19=0.00"_s, u"S19=0.00"_s}))
        << "two contracts summed; amounts as texts with two decimals, days and hours as numbers";
    // The same split of texts and numbers holds further right: Z18 and AC18 are plain zeros, the
    // amounts around them are texts. AF18 is asked for and must be empty.
    EXPECT_EQ(cells(out, u"L18|T18|Y18|Z18|AC18|AD18|AE18|AF18"_s),
              (QStringList{u"L18=1234.50"_s, u"T18=0.00"_s, u"Y18=0.00"_s, u"Z18=0"_s, u"AC18=0"_s, u"AD18=0.00"_s,
                           u"AE18=0.00"_s}));
}

TEST_F(TaxFormWorkbooks, ThePaymentListHasItsTitleHeadingsAndDocumentsFromRowFive)
{
    // Of the three documents one belongs in the list. The second is paid in month 4 and the list
    // is for month 5; the third falls in month 5 but is a salary document, not a contract.
    year(u"insert into ugovorigl (Record, BrojObracuna, VrstaUgovora, DatumIsplate, dtDatumPlacanja, "
         "intMesePlacanja, strPPP_OVP) values (1, 7, 'autor', '2025-05-28', '2025-06-12', 5, '301'),"
         "(2, 8, 'autor', '2025-04-28', '2025-05-12', 4, '301'), (3, 9, 'plate', '2025-05-28', '2025-06-12', 5, '')"_s);
    year(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, Neto, SifraZaposlenog) values "
         "(1, 7, 'autor', 6000, '0001'), (2, 8, 'autor', 1, '0001'), (3, 9, 'plate', 2, '0001')"_s);
    const QString path = folder.filePath(u"popis.xlsx"_s);
    taxforms::WritePaymentList(budzet, taxforms::PaymentList::Contracts, PppPdPeriod::ofMonth(5), 2025, path);
    // The whole workbook is compared, so a stray cell in the empty rows 2 and 4 would fail the
    // test. The net amount is expected as text in the local form, 6.000,00.
    EXPECT_EQ(treasurytest::ReadWorkbookCells(path),
              (QStringList{u"A1=Popis ugovora za placanje za mesec 05, 2025"_s, u"A3=Vrsta ugovora"_s,
                           u"B3=Broj obracuna"_s, u"C3=Neto"_s, u"D3=Datum obracuna"_s, u"E3=Datum placanja"_s,
                           u"F3=Mesec placanja"_s, u"G3=PPP_PD OVP"_s, u"A5=autor"_s, u"B5=7"_s, u"C5=6.000,00"_s,
                           u"D5=28.05.2025"_s, u"E5=12.06.2025"_s, u"F5=5"_s, u"G5=301"_s, u"freeze=None"_s,
                           u"filter=None"_s}));
    struct Case {
        taxforms::PaymentList list;
        PppPdPeriod period;
        QString title;
    };
    // A month carries no year, so its title takes 2025 from the argument, while a title for a
    // payment date shows the date in full. The two blanks after "plate" are part of the compared
    // text.
    const Case titles[] = {
        {taxforms::PaymentList::SalaryPrinciple, PppPdPeriod::ofDate(QDate(2025, 6, 12)),
         u"Popis ugovora po principu obracuna plate  za placanje za datum 12.06.2025"_s},
        {taxforms::PaymentList::Compensations, PppPdPeriod::ofMonth(3), u"Popis naknada za placanje za mesec 03, 2025"_s},
        {taxforms::PaymentList::Transport, PppPdPeriod::ofDate(QDate(2025, 4, 10)), u"Popis prevoza za datum 10.04.2025"_s},
    };
    for (const Case& c : titles)
        EXPECT_EQ(taxforms::PaymentListTitle(c.list, c.period, 2025), c.title);
}

// Adds the persons whom the income form names: Ana for the contracts and Vera for the trips. It
// also adds the compensation category K1, which links a posting's account to a type of income.
class IncomeForm : public TaxFormWorkbooks {
protected:
    void SetUp() override
    {
        TaxFormWorkbooks::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        person(u"autor"_s, u"0001"_s, u"Ana"_s, u"Antic"_s, u"0101990710011"_s);
        person(u"stalno zaposlen"_s, u"0100"_s, u"Vera"_s, u"Vukic"_s, u"0303990710033"_s);
        person(u"NaknadeKategorije"_s, u"K1"_s, {}, {}, {});
        // The category is a row of zaposleni like the persons, and these two fields are what the
        // trips need: a posting on 422111 comes out with the mark OSN-PUT. Postings on other
        // accounts are not taken as the trip's income.
        year(u"update zaposleni set konto1='422111', strSifraOsnovaPrimanja='OSN-PUT' where Sifra='K1'"_s);
    }
};

// Five lines are expected: three from the paid contract (6000, 600 and 900) and two from the trip
// (the advance of 5000 and the closing of 1200). The unpaid contract gives none, and neither does
// the posting on 241111, whose account is not the category's.
TEST_F(IncomeForm, PaidContractsAndTripPostingsGiveLinesOfTheirTreasuryMonth)
{
    // A paid author contract of April paid in May, one whose payment was
    // never posted, and a business trip of April with its advance and its
    // closing payment posted in May.
    const qint64 paid = contract(u"autor"_s, 1, u"301"_s, 5, QDate(2025, 5, 12), QDate(2025, 4, 28), 1);
    contractLine(paid, u"autor"_s, 1, {u"0001"_s, 7500, 0, 6000, 600, 900, 0, 0, 6000});
    // The empty QVariant leaves the contract without a posted payment. Its dates and month match
    // the paid one, so that is what keeps it out.
    const qint64 unpaid = contract(u"autor"_s, 2, u"301"_s, 5, QDate(2025, 5, 12), QDate(2025, 4, 28), QVariant());
    contractLine(unpaid, u"autor"_s, 2, {u"0001"_s, 100, 0, 100, 10, 0, 0, 0, 90});
    year(u"insert into naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate) values (1, 40, 'put', '2025-04-15')"_s);
    year(u"insert into naknadestavke (Record, RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
         "Brojugovora, DatumIsplate, MescOPJ, RecFinObrPl) values (9, 1, '0100', 'put', 1, 40, '', '2025-04-15', 5, 3)"_s);
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
    // The postings are tied to the trip by its number, 40, in RecFinDod. The advance is read from
    // the credit side and the closing from the debit side.
    year(u"insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, IzF, FK, VrstaDod, RecFinDod) "
         "values (1, 'Pomocna', '422111', 0, 5000, '01', '160', 'put', 40),"
         "(2, 'Pomocna', '422111', 1200, 0, '01', '160', 'putZatv', 40),"
         "(2, 'Pomocna', '241111', 1200, 0, '01', '160', 'putZatv', 40)"_s);

    EXPECT_EQ(taxforms::FillIncomeFormData(budzet, u"54321"_s), 5);
    const db::ResultSet lines = query(u"select strOP, dblIznos, strMesecObr, strGodObr, strMesecTrezor, strIme, "
                                      "strFK from primanja_trezor order by strOP, dblIznos"_s);
    QStringList got;
    // Each line is flattened into one text: income type, amount, month and year of the
    // calculation, treasury month, name, classification. The trip shows the two months apart: both
    // lines were calculated in 04/2025, but the closing goes to treasury month 05 and the advance
    // to 04.
    for (const auto& r : lines.rows)
        got << r[0].toString() + u' ' + QString::number(r[1].toDouble()) + u' ' + r[2].toString() + u'/'
                + r[3].toString() + u"->"_s + r[4].toString() + u' ' + r[5].toString() + u' ' + r[6].toString();
    EXPECT_EQ(got, (QStringList{u"OPA 600 04/2025->05 Ana 160"_s, u"OPA 900 04/2025->05 Ana 160"_s,
                                u"OPA 6000 04/2025->05 Ana 160"_s, u"OSN-PUT 1200 04/2025->05 Vera 160"_s,
                                u"OSN-PUT 5000 04/2025->04 Vera 160"_s}));
    // A second fill replaces the lines.
    EXPECT_EQ(taxforms::FillIncomeFormData(budzet, u"54321"_s), 5);

    const QString templ = folder.filePath(taxforms::kIncomeFormTemplate);
    const QByteArray before = hashOf(templ);
    const QString summed = folder.filePath(u"zbirno.xlsx"_s);
    taxforms::WriteIncomeForm(budzet, templ, summed, 5, 2025, u"54321"_s, true);
    // The form for month 5 selects by treasury month, so the advance of 5000 is missing, while
    // column J still shows the calculation month 4. The contract's amounts give 6000 + 600 + 900 =
    // 7500. Row 15 has its number alone, so there are two lines.
    EXPECT_EQ(cells(summed, u"D[5-8]|[A-L]1[3-5]"_s),
              (QStringList{u"D5=54321"_s, u"D6=5"_s, u"D7=2025"_s, u"D8==TODAY()"_s, u"A13=1"_s, u"B13=54321"_s,
                           u"C13=160"_s, u"D13=0101990710011"_s, u"E13=Ana"_s, u"F13=Antic"_s, u"G13=01"_s,
                           u"H13=OPA"_s, u"I13=7500"_s, u"J13=4"_s, u"K13=2025"_s, u"A14=2"_s, u"B14=54321"_s,
                           u"C14=160"_s, u"D14=0303990710033"_s, u"E14=Vera"_s, u"F14=Vukic"_s, u"G14=01"_s,
                           u"H14=OSN-PUT"_s, u"I14=1200"_s, u"J14=4"_s, u"K14=2025"_s, u"A15=3"_s}))
        << "the contract's three amounts summed into one line";
    const QString single = folder.filePath(u"pojedinacno.xlsx"_s);
    // The same data for month 4 leaves the advance by itself, since the other lines belong to
    // treasury month 05.
    taxforms::WriteIncomeForm(budzet, templ, single, 4, 2025, u"54321"_s, false);
    EXPECT_EQ(cells(single, u"D6|H1[3-4]|I1[3-4]"_s),
              (QStringList{u"D6=4"_s, u"H13=OSN-PUT"_s, u"I13=5000"_s}));
    EXPECT_EQ(hashOf(templ), before) << "the form writes a copy, never the template";
    const QString lineByLine = folder.filePath(u"stavke.xlsx"_s);
    taxforms::WriteIncomeForm(budzet, templ, lineByLine, 5, 2025, u"54321"_s, false);
    // The pattern reaches one row further than needed, to row 17, so a fifth line would be counted
    // and fail the test.
    EXPECT_EQ(cells(lineByLine, u"H1[3-7]"_s).size(), 4) << "line by line: the three amounts and the closing";
}

// A closing payment that the previous year posted into this year's books
// (next-year mode) carries that year: it is not the payment of this year's
// item of the same number.
TEST_F(IncomeForm, AnotherYearsClosingPaymentPostedHereIsNotThisYearsItemOfTheSameNumber)
{
    year(u"insert into naknadegla (Record, BrojObracuna, Vrsta, DatumIsplate) values (1, 40, 'put', '2025-04-15')"_s);
    year(u"insert into naknadestavke (Record, RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, BrojObracuna, "
         "Brojugovora, DatumIsplate, MescOPJ, RecFinObrPl) values (9, 1, '0100', 'put', 1, 40, '', '2025-04-15', 5, 3)"_s);
    const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
    // Two closings with the same number 40 differ in GodinaDod. The null one counts as this year's
    // and gives the 1200, and the one marked 2024 must not add its 700.
    year(u"insert into finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, IzF, FK, VrstaDod, RecFinDod, "
         "GodinaDod) values (2, 'Pomocna', '422111', 1200, 0, '01', '160', 'putZatv', 40, null),"
         "(3, 'Pomocna', '422111', 700, 0, '01', '160', 'putZatv', 40, 2024)"_s);

    EXPECT_EQ(taxforms::FillIncomeFormData(budzet, u"54321"_s), 1);
    // Joined by the database, so the amount shows the column's three decimals, 1200.000. One
    // filled line was checked above, so the first row is the whole result.
    EXPECT_EQ(query(u"select concat(strOP, ' ', dblIznos, ' ', strIme) from primanja_trezor"_s).rows.front().front(),
              QVariant(u"OSN-PUT 1200.000 Vera"_s));
}

TEST_F(IncomeForm, ANameLongerThanItsColumnRefusesTheFillNamingThePersonAndKeepsTheLines)
{
    // A line from an earlier fill. It must outlast the refusal, which shows that a failed fill
    // does not leave the table cleared.
    year(u"insert into primanja_trezor (strVrstaPrimanja, strPrezime) values ('automatskoNaknade', 'Stari')"_s);
    // The first name has 24 characters against the form's limit of 20.
    person(u"autor"_s, u"0002"_s, u"Aleksandra-Jovana-Marija"_s, u"Bobic"_s, u"0202990710022"_s);
    // The last argument is 0 and not an empty QVariant, so the contract still counts as paid and
    // the fill gets as far as this person's name.
    const qint64 paid = contract(u"autor"_s, 1, u"301"_s, 5, QDate(2025, 5, 12), QDate(2025, 4, 28), 0);
    contractLine(paid, u"autor"_s, 1, {u"0002"_s, 100, 0, 100, 10, 0, 0, 0, 90});
    try {
        taxforms::FillIncomeFormData(budzet, u"54321"_s);
        // Reached only when nothing was thrown. Without it a fill that accepted the long name
        // would pass through the block unnoticed.
        ADD_FAILURE() << "the fill went through";
    } catch (const taxforms::TaxFormRefusal& e) {
        EXPECT_EQ(e.message(), u"Lice Bobic Aleksandra-Jovana-Marija (JMBG 0202990710022): ime "
                               "\"Aleksandra-Jovana-Marija\" ima vise od 20 znakova, koliko prima obrazac.\r\n"
                               "Operacija otkazana."_s);
    }
    // group_concat joins the surnames of the whole table, so this one comparison shows both that
    // the old line is still there and that no line of Bobic was added.
    EXPECT_EQ(scalar(u"select group_concat(strPrezime) from primanja_trezor"_s).toString(), u"Stari"_s);
}

// The first contract has no payment date and takes its calculation date, 28.04.2025. The second
// keeps its own 02.05.2025 although its calculation date is 29.04.2025. The returned 1 counts just
// the contract that was changed.
TEST_F(IncomeForm, MissingPaymentDatesOfContractsTakeTheirCalculationDate)
{
    contract(u"autor"_s, 1, u"301"_s, 5, QDate(), QDate(2025, 4, 28));
    contract(u"autor"_s, 2, u"301"_s, 5, QDate(2025, 5, 2), QDate(2025, 4, 29));
    EXPECT_EQ(taxforms::InitContractPaymentDates(budzet), 1);
    const db::ResultSet r = query(u"select dtDatumPlacanja from ugovorigl order by BrojObracuna"_s);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toDate(), QDate(2025, 4, 28));
    EXPECT_EQ(r.rows[1][0].toDate(), QDate(2025, 5, 2));
}

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
