// Restitution against the database: the export run to ISIB (numbers, files,
// stamps by key, nothing stamped without a complete file), the posting into
// the subsidiary ledger and the persons file.

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "codelists/CodeLists.h"
#include "ledger/Journals.h"
#include "testutil/PodaciWorld.h"
#include "TreasuryFileChecks.h"
#include "treasury/RestitucijaF.h"
#include "treasury/RestitutionExport.h"
#include "treasury/RestitutionPersons.h"
#include "treasury/RestitutionPosting.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using namespace treasury;
using treasurytest::elementTexts;
using treasurytest::readFile;

namespace {

// One fixed day serves for the invoice, the posting and the file names, where it appears as
// 20240314. The due and expected dates are counted from it.
const QDate kDay(2024, 3, 14);

// Gives each test a logged-in workstation, a configured firm and an export context, with no items
// yet. Tests add items through admin, run the export or the posting on the workstation's own
// connection, and read the result back through stamps().
class Restitution : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // The firm's row has to be there before ReadExportContext, which takes the direct user
        // code from it. A test that changes the row later must read the context again.
        admin.exec(u"insert into konfiguracija.kor (Broj, SifraDir, strProgram, strSufiksEksport) "
                   "values (1, '01234', '', '')"_s);
        w = &login(1, u"admin"_s, u"Ana Admin"_s);
        context = ReadExportContext(**w, core::Edition::ProgramBudget);
        configure(u"5"_s, 50);
    }

    db::Connection& budzet() { return (*w)->budzet; }

    // Deletes the old row first, so a test can call this again after SetUp and still have exactly
    // one configuration. The prefix and the number of items per file vary; the fixed codes, such
    // as '240', '0004' and the accounts, turn up again in the expected files and ledger lines.
    void configure(const QString& prefix, int perFile)
    {
        admin.exec(u"delete from Kor1God2024.restitucijakonfig"_s);
        admin.exec(u"insert into Kor1God2024.restitucijakonfig (ZahteviPrefiks, BrZahtevaUFajlu, SifraPlacanja, Ek, "
                   "Pek, Fk, IzF, Pif, Program, Projekat, Pa, Konto2, Konto7, Konto1, promenaFin) values ("_s
                   + db::sql::text(prefix) + u", "_s + db::sql::integer(perFile)
                   + u", '240', '472111', '00', '110', '01', '00', '0602', '', '0004', '252111', '311111', "
                     "'121111', '54')"_s);
    }

    // Adds an item with neither a request number nor a posting number, which is the state the
    // export picks up, and returns its key. The first name and the place carry Serbian letters on
    // purpose, so the tests can tell formats that strip them from those that keep them. The texts
    // passed in go through db::sql::text, which a surname such as O'Neil needs.
    qint64 item(const QString& decision, const QString& surname, const QString& account, double amount,
                const QString& jmbg = u"0101990710011"_s)
    {
        admin.exec(u"insert into Kor1God2024.restitucijastavke (BrojResenja, Ime, Prezime, Rezident, Jmbg, Adresa, "
                   "Mesto, IznosAkontacije, BrojRacunaRsd, BankaRsd) values ("_s
                   + db::sql::text(decision) + u", 'Đorđe', "_s + db::sql::text(surname) + u", 1, "_s
                   + db::sql::text(jmbg) + u", 'Ulica 1', 'Čačak', "_s + db::sql::number(amount) + u", "_s
                   + db::sql::text(account) + u", 'Banka')"_s);
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Gives one "request number/posting number" text per item in key order, with a dash for null.
    // "9500001/-" is exported but not posted, and "-/-" is untouched or reset. Most tests judge a
    // run by this list, because the stamps decide what the next run takes.
    QStringList stamps()
    {
        QStringList out;
        for (const auto& r : admin.query(u"select coalesce(brojZahtevaBK, '-'), coalesce(brojKnjizenjaBK, '-') from "
                                         "Kor1God2024.restitucijastavke order by Record"_s)
                                 .rows)
            out << r[0].toString() + u'/' + r[1].toString();
        return out;
    }

    // The file number becomes the last part of the file names, 1 giving _0001. A test that exports
    // again under another name changes it in its own copy.
    RestitutionExportInput input() const
    {
        RestitutionExportInput in;
        in.fileNumber = 1;
        in.invoiceDate = kDay;
        in.dueDate = kDay.addDays(10);
        in.expectedDate = kDay.addDays(5);
        in.source = u"04"_s;
        in.subSource = u"00"_s;
        return in;
    }

    podacitest::Workstation* w = nullptr;
    // Read once in SetUp and then altered by single tests, for example to ask for file names or to
    // switch the format.
    ExportContext context;
};

TEST_F(Restitution, AnExportNumbersWritesAndStampsExactlyTheItemsOfItsFiles)
{
    // Three items to a file and four items in the table leave one over, which the second run below
    // has to pick up.
    configure(u"5"_s, 3);
    // The two amounts differ only in the third decimal and come out as 12.34 and 12.35. The items
    // share account and decision but must stay two commitments with numbers of their own.
    item(u"R-1"_s, u"Petrović"_s, u"840-12345-67"_s, 12.344);
    item(u"R-1"_s, u"Petrović"_s, u"840-12345-67"_s, 12.346); // the same account and decision
    item(u"R-2"_s, u"O'Neil"_s, u"160-99-01"_s, 1000);
    item(u"R-3"_s, u"Jović"_s, u"160-98-02"_s, 5);

    // Without options the run writes a pair of files, the commitments and the payments, for the
    // same items.
    const RestitutionExportOutcome run = ExportRestitution(budzet(), context, input(), std::nullopt);
    ASSERT_EQ(run.status, ExportStatus::Written);
    ASSERT_EQ(run.paths.size(), 2);
    EXPECT_EQ(run.paths[0], QDir::toNativeSeparators(dir.filePath(u"XML izvoz/Obaveze/20240314/COM20240314_01234_0001.xml"_s)));
    EXPECT_EQ(run.paths[1], QDir::toNativeSeparators(dir.filePath(u"XML izvoz/Placanja/20240314/PSO20240314_01234_0001.xml"_s)));
    // A number has seven digits: a 9, the configured prefix and a counter filled up with zeros.
    // Prefix 5 thus starts at 9500001. The fourth item did not fit into the file and keeps no
    // stamp.
    EXPECT_EQ(stamps(), QStringList({u"9500001/-"_s, u"9500002/-"_s, u"9500003/-"_s, u"-/-"_s}));

    const QByteArray com = readFile(run.paths[0]);
    EXPECT_EQ(elementTexts(com, u"COUNT_COM"_s), QStringList({u"3"_s}));
    EXPECT_EQ(elementTexts(com, u"COM_EXTERNAL_ID"_s), QStringList({u"9500001"_s, u"9500002"_s, u"9500003"_s}));
    // The middle part of the account is filled up with zeros to thirteen digits, making eighteen
    // in all: 840-12345-67 becomes 840, 0000000012345 and 67.
    EXPECT_EQ(elementTexts(com, u"PAYMENT_CONTACT"_s),
              QStringList({u"840000000001234567"_s, u"840000000001234567"_s, u"160000000000009901"_s}));
    EXPECT_EQ(elementTexts(com, u"AMOUNT"_s), QStringList({u"12.34"_s, u"12.35"_s, u"1000.00"_s}));
    // The sub-codes are given as '00', both in the configuration and in the input, and the file
    // has them as empty elements.
    EXPECT_EQ(elementTexts(com, u"SUB_ECONOMIC_CODE"_s), QStringList(3, QString()));
    EXPECT_EQ(elementTexts(com, u"SUB_SOURCE_CODE"_s), QStringList(3, QString()));
    EXPECT_EQ(elementTexts(com, u"PROJECT_CODE"_s), QStringList(3, u"0004"_s));
    EXPECT_EQ(elementTexts(com, u"IDENTIFICATION_NUMBER"_s), QStringList(3, u"0101990710011"_s));
    EXPECT_EQ(elementTexts(com, u"DOC_DESCRIPTION"_s).at(2),
              u"Isplata akontacije po resenjima o obestecenju-restitucija za: Dorde O'Neil Banka"_s);
    const QByteArray pay = readFile(run.paths[1]);
    // The batch total adds up the amounts as written: 12.34 + 12.35 + 1000.00 = 1024.69. It has to
    // agree with the rounded amounts of the single items.
    EXPECT_EQ(elementTexts(pay, u"BATCH_AMOUNT"_s), QStringList({u"1024.69"_s}));
    EXPECT_EQ(elementTexts(pay, u"COUNT_TRN"_s), QStringList({u"3"_s}));
    EXPECT_EQ(elementTexts(pay, u"BEN_REGISTER_UNIT"_s), QStringList(3, u"012340401"_s));

    const QString stamp = admin.scalar(u"select fileIsib from Kor1God2024.restitucijastavke order by Record limit 1"_s)
                              .toString();
    // The stamp names both files, so an item can be traced to its commitment and to its payment.
    EXPECT_EQ(stamp, run.paths[0] + u" - "_s + run.paths[1]);

    // The next run takes the item left over, numbered on.
    RestitutionExportInput second = input();
    second.fileNumber = 2;
    const RestitutionExportOutcome next = ExportRestitution(budzet(), context, second, std::nullopt);
    ASSERT_EQ(next.status, ExportStatus::Written);
    EXPECT_EQ(next.items, 1);
    // The counter goes on from the numbers stored with the items and does not start again with a
    // new file.
    EXPECT_EQ(stamps().last(), u"9500004/-"_s);
    EXPECT_TRUE(next.paths[0].endsWith(u"COM20240314_01234_0002.xml"_s));
}

TEST_F(Restitution, NumbersFollowTheHighestOfTheirPrefix)
{
    // A longer prefix leaves fewer digits for the counter: 9, 12 and four digits, so 9120041 is
    // followed by 9120042.
    configure(u"12"_s, 10);
    item(u"R-1"_s, u"A"_s, u"840-1-11"_s, 1);
    // The second row holds a higher number under another prefix. Taking the highest of all numbers
    // instead of the highest under prefix 12 would continue from 9500077.
    admin.exec(u"insert into Kor1God2024.restitucijastavke (BrojResenja, brojZahtevaBK) values ('old', '9120041'), "
               "('other', '9500077')"_s);
    ASSERT_EQ(ExportRestitution(budzet(), context, input(), std::nullopt).status, ExportStatus::Written);
    EXPECT_EQ(stamps().first(), u"9120042/-"_s);
}

TEST_F(Restitution, NothingIsStampedWithoutItsCompleteFiles)
{
    item(u"R-1"_s, u"A"_s, u"840-1-11"_s, 1);
    // With this set, the run asks for the name of each file, first the commitments and then the
    // payments. The answers below are queued in that order.
    context.askForFileName = true;
    {
        ui::ScriptedPrompter p;
        p.expectFile(dir.filePath(u"izbor/com.xml"_s));
        p.expectFile(QString()); // the payments file's dialog cancelled
        EXPECT_EQ(ExportRestitution(budzet(), context, input(), std::nullopt).status, ExportStatus::Cancelled);
    }
    EXPECT_EQ(stamps(), QStringList({u"-/-"_s}));
    // The name of the first file had been chosen, yet the file must not be left behind:
    // commitments without their payments would be half an export.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"izbor/com.xml"_s)));

    // A file of the same name is replaced only when the user agrees.
    context.askForFileName = false;
    ASSERT_EQ(ExportRestitution(budzet(), context, input(), std::nullopt).status, ExportStatus::Written);
    // Clearing the stamps makes the item due again while its files stay on disk, so the next run
    // with the same day and file number meets a name already taken.
    admin.exec(u"update Kor1God2024.restitucijastavke set brojZahtevaBK=null, fileIsib=null"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::No);
        EXPECT_EQ(ExportRestitution(budzet(), context, input(), std::nullopt).status, ExportStatus::Cancelled);
    }
    // Refusing to replace the file counts as a cancelled run, and the item stays free for a later
    // one.
    EXPECT_EQ(stamps(), QStringList({u"-/-"_s}));
}

TEST_F(Restitution, AFirmWithoutItsDirectUserCodeStampsNothing)
{
    item(u"R-1"_s, u"A"_s, u"840-1-11"_s, 1);
    admin.exec(u"update konfiguracija.kor set SifraDir=''"_s);
    // The context from SetUp still holds the old code, so it is read again after the update.
    context = ReadExportContext(**w, core::Edition::ProgramBudget);
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_EQ(ExportRestitution(budzet(), context, input(), std::nullopt).status, ExportStatus::Refused);
    EXPECT_EQ(p.prompts.at(0).text, kMissingDirectUserCode);
    EXPECT_EQ(stamps(), QStringList({u"-/-"_s}));
    // The refusal comes before anything is created on disk, even the export folder.
    EXPECT_FALSE(QDir(dir.filePath(u"XML izvoz"_s)).exists());
}

TEST_F(Restitution, TheCommitmentsFormatTakesOnlyItsTwoReasonCodes)
{
    item(u"R-1"_s, u"Petrović"_s, u"840-12345-67"_s, 10);
    // This flag, together with the options passed to the run, selects the format with a single
    // commitments file.
    context.spiri = true;
    ExportOptions options;
    options.reasonCode = u"PO08"_s;
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_EQ(ExportRestitution(budzet(), context, input(), options).status, ExportStatus::Refused);
        EXPECT_EQ(p.prompts.at(0).text, u"Neispravan Cumulative reason code (moze biti PO07 ili PO05)."_s);
    }
    // The refused run has left the item unstamped, which is why the same item can be exported
    // below with a permitted code.
    EXPECT_EQ(stamps(), QStringList({u"-/-"_s}));

    options.reasonCode = u"PO07"_s;
    options.reference = u"97-1"_s;
    const RestitutionExportOutcome run = ExportRestitution(budzet(), context, input(), options);
    ASSERT_EQ(run.status, ExportStatus::Written);
    ASSERT_EQ(run.paths.size(), 1);
    EXPECT_TRUE(run.paths[0].endsWith(
        QDir::toNativeSeparators(u"Spiri/Obaveze/20240314/Restitucija_COM20240314_01234_0001.xml"_s)));
    const QByteArray bytes = readFile(run.paths[0]);
    QXmlStreamReader xml(bytes);
    // Stops at the first commitment element or at the end of the file. If there is none, the
    // attributes are empty and the comparisons below fail, so no separate check is needed.
    while (!xml.atEnd() && !(xml.isStartElement() && xml.name() == u"commitment"_s))
        xml.readNext();
    const QXmlStreamAttributes a = xml.attributes();
    // This format adds the year to the number, while the item itself is numbered as in the other
    // format.
    EXPECT_EQ(a.value(u"external_id"_s).toString(), u"9500001-2024"_s);
    EXPECT_EQ(a.value(u"recipient"_s).toString(), u"Dorde Petrovic"_s);
    EXPECT_EQ(a.value(u"recipient_place"_s).toString(), u"Cacak"_s);
    EXPECT_EQ(a.value(u"account_number"_s).toString(), u"840000000001234567"_s);
    EXPECT_EQ(a.value(u"payment_code"_s).toString(), u"240"_s);
    EXPECT_EQ(a.value(u"credit_reference_number"_s).toString(), u"97-1"_s);
    EXPECT_EQ(elementTexts(bytes, u"recording_account"_s), QStringList({u"012340401"_s}));
    EXPECT_EQ(elementTexts(bytes, u"project_code"_s), QStringList({u"0004"_s}));
    // The stamp keeps its two-part form although one file was written: the second part is a bare
    // payments file name without a folder.
    EXPECT_EQ(admin.scalar(u"select fileIsib from Kor1God2024.restitucijastavke"_s).toString(),
              run.paths[0] + u" - PSO20240314_01234_0001.xml"_s);
}

/// The texts of every `element`, the bytes read in the encoding the file
/// declares; "<error>" when they do not parse so.
QStringList textsAsDeclared(const QByteArray& bytes, const QString& element)
{
    // The reader is given the raw bytes, not a decoded string, because only then does it apply the
    // encoding named in the file's first line. Handing it a QString would hide a wrong
    // declaration.
    QXmlStreamReader xml(bytes);
    QStringList out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == element)
            out << xml.readElementText();
    }
    // An error anywhere discards the texts collected so far, so a file that breaks off halfway
    // cannot pass on its first elements.
    return xml.hasError() ? QStringList{u"<error>"_s} : out;
}

TEST_F(Restitution, TheFilesAreTheUtf8TheyDeclare)
{
    // The batch files declare utf-8, as the Treasury's format has them: a
    // decision number with Serbian letters reads back exact from the bytes.
    item(u"R-Čž/1"_s, u"Petrović"_s, u"840-12345-67"_s, 10);
    const RestitutionExportOutcome batch = ExportRestitution(budzet(), context, input(), std::nullopt);
    ASSERT_EQ(batch.status, ExportStatus::Written);
    ASSERT_EQ(batch.paths.size(), 2);
    const QByteArray com = readFile(batch.paths[0]);
    EXPECT_TRUE(com.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
    // C4 8C is Č and C5 BE is ž. Comparing the bytes also excludes a file that holds the letters
    // as character references, which a parser would read back the same.
    EXPECT_TRUE(com.contains("<DOC_NUMBER>R-\xC4\x8C\xC5\xBE/1</DOC_NUMBER>")) << "UTF-8 bytes";
    EXPECT_EQ(textsAsDeclared(com, u"DOC_NUMBER"_s), QStringList({u"R-Čž/1"_s}));
    const QByteArray pay = readFile(batch.paths[1]);
    EXPECT_TRUE(pay.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
    EXPECT_EQ(textsAsDeclared(pay, u"PAY_EXTERNAL_ID"_s), QStringList({u"9500001"_s}))
        << "nothing of the payments is outside ASCII";

    // The commitments format strips the letters of its texts: its bytes
    // are what it declares.
    admin.exec(u"update Kor1God2024.restitucijastavke set brojZahtevaBK=null, fileIsib=null"_s);
    // The stamps were cleared above, so the same item goes out once more, now in the other format.
    context.spiri = true;
    ExportOptions options;
    options.reasonCode = u"PO05"_s;
    const RestitutionExportOutcome spiri = ExportRestitution(budzet(), context, input(), options);
    ASSERT_EQ(spiri.status, ExportStatus::Written);
    const QByteArray commitments = readFile(spiri.paths[0]);
    EXPECT_TRUE(commitments.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(textsAsDeclared(commitments, u"project_code"_s), QStringList({u"0004"_s}));
    // The decision number R-Čž/1 loses its accents here and stays within ASCII, where the batch
    // file kept the letters.
    EXPECT_TRUE(commitments.contains("invoice_number='R-Cz/1'")) << commitments.toStdString();
}

TEST_F(Restitution, PostingWritesOneBalancedOrderOfSixLinesPerItem)
{
    // The partner's PIB equals the JMBG that item() gives by default, so items 1 and 3 find K7.
    // Item 2 is given 999 and finds nobody.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, PIB, Naziv) values "
               "('komitent', 'K7', 0, '0101990710011', 'Petrović')"_s);
    item(u"R-1"_s, u"Petrović"_s, u"840-1-11"_s, 1000);
    item(u"R-2"_s, u"O'Neil"_s, u"840-2-22"_s, 10.005, u"999"_s);
    item(u"R-3"_s, u"Jović"_s, u"840-3-33"_s, 2);
    item(u"R-4"_s, u"Nije"_s, u"840-4-44"_s, 7); // not exported: not posted
    // The keys 1 to 3 are those of the items just added to a table that was empty. File b.xml goes
    // to the first item and a.xml to the next two, so order by file differs from order by key.
    admin.exec(u"update Kor1God2024.restitucijastavke set brojZahtevaBK='9500001', fileIsib='b.xml' where Record=1"_s);
    admin.exec(u"update Kor1God2024.restitucijastavke set brojZahtevaBK='9500002', fileIsib='a.xml' where Record in (2, 3)"_s);
    // An earlier journal with posting number 41 and document number 6 makes the expected next
    // values, 42 and 7, recognisable as continued and not as started afresh.
    admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, SifraDokumenta, VrstaKnjige, Opis) values "
               "(41, 6, '54', 'Pomocna', '')"_s);

    const RestitutionPosting posted = PostRestitutionAdvances(budzet(), u"01234"_s, u"01"_s, u"00"_s, kDay);
    EXPECT_EQ(posted.items, 3);
    EXPECT_EQ(posted.postingNumber, 42);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava where BrojKnjizenja=42"_s), 1);
    const auto header = admin.query(u"select Broj, SifraDokumenta, Opis, Datum, dug, potrazuje from "
                                    "Kor1God2024.finglava where Record="_s + db::sql::integer(posted.header));
    ASSERT_EQ(header.rows.size(), 1u);
    EXPECT_EQ(header.rows[0][0].toInt(), 7);
    EXPECT_EQ(header.rows[0][1].toString(), u"54"_s);
    EXPECT_EQ(header.rows[0][2].toString(), kRestitutionPurpose);
    EXPECT_EQ(header.rows[0][3].toDate(), kDay);
    // The header carries the totals of both sides, and they must agree just as the lines do
    // further down.
    EXPECT_EQ(header.rows[0][4].toDouble(), header.rows[0][5].toDouble());

    const auto lines = admin.query(u"select SifraKonta, Dug, Potrazivanje, SifProj, IzF, PIF, SP, sifraDir, "
                                   "SifraIndir, Opis, PASifra from Kor1God2024.finstavke where RecGla="_s
                                   + db::sql::integer(posted.header) + u" order by Record"_s);
    // Three exported items with six lines each; the fourth item, without a request number,
    // contributes none.
    ASSERT_EQ(lines.rows.size(), 18u);
    // The sides are summed as Money, so the comparison at the end is not disturbed by the rounding
    // of doubles.
    core::Money debit, credit;
    for (const auto& l : lines.rows) {
        debit += core::Money::fromAmount(l[1].toDouble());
        credit += core::Money::fromAmount(l[2].toDouble());
        EXPECT_EQ(l[4].toString(), u"01"_s);
        // The configured '00' arrives in the lines as an empty text, as the sub-codes do in the
        // export files.
        EXPECT_EQ(l[5].toString(), QString());
        // Without a project the lines name the program activity, where the
        // budget check looks for it.
        EXPECT_EQ(l[6].toString(), QString());
        EXPECT_EQ(l[10].toString(), u"0004"_s);
        EXPECT_EQ(l[7].toString(), u"01234"_s);
        EXPECT_EQ(l[8].toString(), u"00"_s);
    }
    EXPECT_EQ(debit, credit);
    // Items by file: a.xml (items 2 and 3) before b.xml (item 1).
    const QStringList accounts{u"121111"_s, u"252111"_s, u"472111"_s, u"121111"_s, u"252111"_s, u"311111"_s};
    // Item 1 comes last because its file sorts last, so its six lines start at row 12, after two
    // items of six.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines.rows[12 + i][0].toString(), accounts[i]) << i;
    // The six lines are three pairs, each a debit followed by a credit of the same amount. Over
    // the whole item 121111 and 252111 cancel out, which leaves 472111 debited and 311111 credited
    // with 1000.
    for (int i : {12, 14, 16})
        EXPECT_EQ(lines.rows[i][1].toDouble(), 1000.0);
    for (int i : {13, 15, 17})
        EXPECT_EQ(lines.rows[i][2].toDouble(), 1000.0);
    // The partner stands on the two lines of account 252111, rows 13 and 16 for this item. The
    // line on 121111 in row 12 carries none.
    EXPECT_EQ(lines.rows[13][3].toString(), u"K7"_s);
    EXPECT_EQ(lines.rows[16][3].toString(), u"K7"_s);
    EXPECT_EQ(lines.rows[12][3].toString(), QString());
    EXPECT_EQ(lines.rows[1][3].toString(), QString()) << "no partner of that JMBG";
    // The amount is brought to two decimals before posting, 10.005 becoming 10.00, so that the
    // ledger and the exported files show the same sum.
    EXPECT_EQ(lines.rows[0][1].toDouble(), 10.0) << "10.005 goes as the files write it";
    // The ledger text keeps the Serbian letters, whereas the export files write Dorde.
    EXPECT_EQ(lines.rows[0][9].toString(),
              u"Isplata akontacije po resenjima o obestecenju-restitucija za: Đorđe O'Neil Banka"_s);
    // The items share one posting number, since a run makes one journal for all of them. The
    // number is also what keeps them out of the next run.
    EXPECT_EQ(stamps(), QStringList({u"9500001/42"_s, u"9500002/42"_s, u"9500002/42"_s, u"-/-"_s}));

    // Nothing waits any more: no second order.
    EXPECT_EQ(PostRestitutionAdvances(budzet(), u"01234"_s, u"01"_s, u"00"_s, kDay).items, 0);
    // The two headers are the earlier journal and the one posted above.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 2);
}

// The posting's journal is the items' posted state: the journal list does
// not delete it while an item keeps its number; once their status is reset
// (the window then tells the user to delete it by hand), it goes.
TEST_F(Restitution, ThePostingsJournalGoesByHandOnlyOnceItsItemsAreReset)
{
    item(u"R-1"_s, u"Petrović"_s, u"840-1-11"_s, 1000);
    admin.exec(u"update Kor1God2024.restitucijastavke set brojZahtevaBK='9500001', fileIsib='b.xml'"_s);
    const RestitutionPosting posted = PostRestitutionAdvances(budzet(), u"01234"_s, u"01"_s, u"00"_s, kDay);
    ASSERT_EQ(posted.items, 1);
    codelists::CreateCodeListDatasets(**w, core::Edition::ProgramBudget);
    ledger::CreateLedgerDatasets(**w, core::Edition::ProgramBudget);
    // The dataset can be asked for only after the creating calls above. The deletion goes through
    // it and not through plain SQL, because the check under test belongs to the dataset.
    db::Dataset& journals = *(*w)->dataset(u"MyFinDokum"_s);
    journals.open();
    // Deleting acts on the current row, so the journal just posted has to be found first.
    ASSERT_TRUE(journals.locate(u"Record"_s, posted.header));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The refusal shows its message and then throws, so the caller cannot go on as if the row
        // were gone.
        EXPECT_THROW(journals.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Ovaj nalog nije dozvoljeno brisati, zato što su njime proknjižene stavke "
                                     "restitucije: prvo resetujte status knjiženja tih stavki.\r\nOperacija otkazana."_s);
    }
    // The refused deletion has changed nothing: the item still points to its journal.
    EXPECT_EQ(stamps(), QStringList{u"9500001/"_s + QString::number(posted.postingNumber)});
    // "Resetuj status knjiženja" of every item of that posting.
    admin.exec(u"update Kor1God2024.restitucijastavke set brojKnjizenjaBK=null where brojKnjizenjaBK="_s
               + db::sql::text(QString::number(posted.postingNumber)));
    // This prompter has no answers queued, so a message during the second attempt would show up as
    // a problem.
    ui::ScriptedPrompter p;
    journals.remove();
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finglava"_s), 0);
    // The lines have to go with their header, or they would remain under a key that no longer
    // exists.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke"_s), 0);
}

TEST_F(Restitution, ThePersonsFileHasTenFieldsPerItem)
{
    item(u"R-1"_s, u"Petrović"_s, u"840-12345-67"_s, 1);
    item(u"R-2"_s, u"Vrlodugačkoprezimekojeprelazi"_s, u"840-1-11"_s, 1);
    // A null residency is a case of its own and must give an empty field, where a set one gives 1.
    admin.exec(u"update Kor1God2024.restitucijastavke set Rezident=null where Record=2"_s);
    CreateRestitutionDatasets(**w);
    db::Dataset& items = (*w)->requiredDataset(u"tabRestitucijaStavke"_s);
    items.open();
    const QByteArray bytes = IsibPersonsCsv(u"01234"_s, items);
    const QStringList lines = core::fromCp1250(bytes).split(u"\r\n"_s);
    // Each record ends with a line break, including the last, so two persons split into three
    // pieces and the third is empty.
    ASSERT_EQ(lines.size(), 3);
    // The account merely loses its hyphens here, 840-12345-67 becoming 8401234567; it is not
    // filled up to eighteen digits as in the XML files.
    EXPECT_EQ(lines[0], u"01234$Đorđe Petrović$Čačak$Ulica 1$$0101990710011$1$0$8401234567$Đorđe Petrović Banka$"_s);
    EXPECT_EQ(lines[1].split(u'$').at(6), QString()) << "residency not set";
    // The field holds at most 35 characters. First name, space and surname come to 5 + 1 + 29 =
    // 35, so the bank's name that would follow is cut off entirely.
    EXPECT_EQ(lines[1].split(u'$').at(9), u"Đorđe Vrlodugačkoprezimekojeprelazi"_s.left(35));
    EXPECT_EQ(lines[2], QString());
    // D0 and F0 are Đ and đ in code page 1250. The literal is split before the "e" because e is a
    // hexadecimal digit and would otherwise be read as part of the escape.
    EXPECT_TRUE(bytes.startsWith("01234$\xd0" "or\xf0" "e")) << "code page 1250, not UTF-8";

    // A value stored with separators (typed, or from before the import
    // checked them) never shifts a field nor adds a person.
    admin.exec(u"update Kor1God2024.restitucijastavke set Prezime='Ana$8400\\r\\n01234$X', Adresa='a\\tb' where Record=2"_s);
    // The row was changed over another connection, so the open dataset has to fetch it again
    // before the file is built.
    items.refresh();
    const QStringList again = core::fromCp1250(IsibPersonsCsv(u"01234"_s, items)).split(u"\r\n"_s);
    ASSERT_EQ(again.size(), 3);
    // Ten separators are what an ordinary line has, so the dollar signs in the surname were not
    // written as they stand. The size check above shows the same for its line break.
    EXPECT_EQ(again[1].count(u'$'), 10) << again[1].toStdString();
    EXPECT_FALSE(again[1].contains(u'\t'));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
