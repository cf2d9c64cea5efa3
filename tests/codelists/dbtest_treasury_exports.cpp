// The Treasury exports of partners and accounts: the "$"-separated lines in
// code page 1250, the error list of the partner exports, the account lists
// with their widths and bank look-ups, and the save dialog.

#include "codelists/CodeLists.h"
#include "codelists/TreasuryExports.h"

#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CodeListWorld.h"

#include <QDir>
#include <QFile>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using codelists::AccountList;
using codelists::PartnerExport;

namespace {

// Gives the file's raw bytes. A file that cannot be opened gives "<missing>", so an absent file
// and an empty one stay apart: the expectation of an empty error list fails if the list was not
// written.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Feeds rows built in memory to TreasuryPartnersCsv and compares the line and the error list. The
// fields run name, city, address, PIB, JMBG, two flags, account, account name, with "$" before the
// first and after the last.
TEST(TreasuryPartnerLine, FieldsAccountsAndMissingItems)
{
    // A firm gives its PIB and leaves the JMBG field empty. Its account comes from ziroracun with
    // the dashes dropped, 160-12345-67 to 1601234567, and nothing of tekuciracun may show up in
    // the line.
    codelists::PartnerRow firm;
    firm.status = u"komitent"_s;
    firm.naziv = u"Čačak promet"_s;
    firm.grad = u"Čačak"_s;
    firm.kucnaadresa = u"Glavna 1"_s;
    firm.pib = u"101234567"_s;
    firm.drzava = u"01D"_s;
    firm.ziroracun = u"160-12345-67"_s;
    firm.tekuciracun = u"999-1-11"_s; // not a partner's account

    // A person has no naziv, so the name is put together as surname, space, first name. Compared
    // with the firm, the second flag is 0 and not 1. As drzava is empty, the first flag stays 1.
    codelists::PartnerRow person;
    person.status = u"autor"_s;
    person.prezime = u"Petrović"_s;
    person.ime = u"Ana"_s;
    person.grad = u"Niš"_s;
    person.jmbg = u"0101990710011"_s;
    person.tekuciracun = u"205-9876-54"_s;

    // A copy of the person, so the line can differ through the country and the account only. "AT"
    // turns the first flag to 0, while the longer account body ends in the same 18 digits as the
    // short 9876 does.
    codelists::PartnerRow foreign = person;
    foreign.drzava = u"AT"_s;
    foreign.tekuciracun = u"205-000000009876-54"_s; // already full length

    // With neither surname nor first name the name field is the single space between them, yet
    // Naziv is reported as missing. In this staff export the missing account stays empty, without
    // the thirteen zeros a supplier gets.
    codelists::PartnerRow empty;
    empty.status = u"stalno zaposlen"_s;
    empty.sifra = u"0007"_s;

    // A supplier's current account: without a dash a body alone, after
    // thirteen zeros (18 digits are a whole account), one dash a bank and a
    // body; none entered is thirteen zeros and named missing.
    const auto supplier = [&](const QString& account) {
        codelists::PartnerRow r = person;
        r.tekuciracun = account;
        return r;
    };
    // The line of the person with %1 in place of the account. It fits the supplier() rows because
    // they change nothing but tekuciracun.
    const QString line = u"$Petrović Ana$Niš$$$0101990710011$1$0$%1$Petrović Ana$"_s;

    struct Case {
        const char* what;
        codelists::PartnerRow row;
        PartnerExport kind;
        QString line;
        QStringList errors;
    };
    // The kind of export decides the padding for one and the same person: 205-9876-54 becomes 205,
    // 0000000009876 and 54 for Suppliers, but 205987654 for ContractPersons. 160-12345 gives 160
    // and 0000000012345, sixteen digits. An error list opens with the code and status, names one
    // gap per entry and closes with an empty string; without gaps it has no entries, not even the
    // heading.
    const Case cases[] = {
        {"partner, giro account not padded", firm, PartnerExport::Suppliers,
         u"$Čačak promet$Čačak$Glavna 1$101234567$$1$1$1601234567$Čačak promet$"_s, {}},
        {"person as supplier: 18 digits", person, PartnerExport::Suppliers,
         u"$Petrović Ana$Niš$$$0101990710011$1$0$205000000000987654$Petrović Ana$"_s, {}},
        {"person export: hyphens only", person, PartnerExport::ContractPersons,
         u"$Petrović Ana$Niš$$$0101990710011$1$0$205987654$Petrović Ana$"_s, {}},
        {"foreign person", foreign, PartnerExport::Suppliers,
         u"$Petrović Ana$Niš$$$0101990710011$0$0$205000000000987654$Petrović Ana$"_s, {}},
        {"a body without a dash", supplier(u"12345"_s), PartnerExport::Suppliers,
         line.arg(u"000000000000012345"_s), {}},
        {"a whole account without dashes", supplier(u"160000000000012345"_s), PartnerExport::Suppliers,
         line.arg(u"160000000000012345"_s), {}},
        {"a bank and a body", supplier(u"160-12345"_s), PartnerExport::Suppliers, line.arg(u"1600000000012345"_s),
         {}},
        {"no account", supplier({}), PartnerExport::Suppliers, line.arg(u"0000000000000"_s),
         {u"Šifra: , Status: autor - Sledeće greške:"_s, u"::Račun:: nepopunjen u šifarniku"_s, QString()}},
        {"nothing filled", empty, PartnerExport::PermanentStaff, u"$ $$$$$1$0$$ $"_s,
         {u"Šifra: 0007, Status: stalno zaposlen - Sledeće greške:"_s, u"::Naziv:: nepopunjen u šifarniku"_s,
          u"::Grad:: nepopunjen u šifarniku"_s, u"::Račun:: nepopunjen u šifarniku"_s,
          u"::Naziv računa:: nepopunjen u šifarniku"_s, QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const codelists::PartnerLine got = codelists::TreasuryPartnersCsv(c.row, c.kind);
        EXPECT_EQ(got.line, c.line);
        EXPECT_EQ(got.errors, c.errors);
    }
}

// Pins the cut widths of AccountListCsv: 125 characters for the name, 9 for the PIB, 13 for the
// JMBG and 35 for the account name. Here the line starts with the code passed as third argument,
// not with "$".
TEST(TreasuryAccountLine, WidthsAndFieldsOfEachList)
{
    codelists::AccountRow person;
    // 80 letters, a space and 49 letters make 130, five more than the name field takes. The
    // account name is this name plus the bank's, cut to 35, so nothing but the leading I's remains
    // of it. The first name stands before the surname here, the reverse of the partner line.
    person.ime = QString(80, u'I');
    person.prezime = QString(49, u'P'); // the name is 130 characters
    person.grad = u"Novi Sad"_s;
    person.kucnaadresa = u"Bulevar 5"_s;
    // The PIB of a person is set on purpose: the expected line has an empty field in its place.
    person.pib = u"123"_s;
    person.jmbg = u"01019907100119999"_s;
    person.bankAccount = u"160-0000000000001-23"_s;
    person.bankName = u"Banka"_s;

    // One row serves both partner lists, so the differences come from the kind alone.
    // LegalEntities takes ziroracun and racunNaziv; PublicSector takes tekuciracun, repeats naziv
    // as the account name and leaves out the city.
    codelists::AccountRow partner;
    partner.naziv = u"Dobavljač d.o.o."_s;
    partner.grad = u"Beograd"_s;
    partner.pib = u"1012345678"_s; // ten characters: cut to nine
    partner.ziroracun = u"160-0000000012345-67"_s;
    partner.tekuciracun = u"999"_s;
    partner.racunNaziv = u"Tekući račun dobavljača"_s;

    const QString name130 = QString(80, u'I') + u' ' + QString(49, u'P');
    struct Case {
        const char* what;
        codelists::AccountRow row;
        AccountList kind;
        QString line;
    };
    const Case cases[] = {
        {"person without a current account: the bank's", person, AccountList::ContractPersons,
         u"11111$"_s + name130.left(125) + u"$Novi Sad$Bulevar 5$$0101990710011$0$0$160000000000000123$"_s
             + (name130 + u" Banka"_s).left(35) + u'$'},
        {"legal entity", partner, AccountList::LegalEntities,
         u"11111$Dobavljač d.o.o.$Beograd$$101234567$$0$0$160000000001234567$Tekući račun dobavljača$"_s},
        {"public sector: no city or address, the current account", partner, AccountList::PublicSector,
         u"11111$Dobavljač d.o.o.$$$101234567$$0$0$999$Dobavljač d.o.o.$"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codelists::AccountListCsv(c.row, c.kind, u"11111"_s), c.line);
    }
}

class TreasuryExports : public codelisttest::CodeListWorld {
protected:
    // The firm's row has to be in kor before MyAktFirma is opened. Its SifraDir, 22222, is what
    // the account lists below start their lines with. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        CodeListWorld::SetUp();
        admin.exec(u"insert into kor (Broj, SifraDir, NazivFirme) values (1, '22222', 'Dom zdravlja')"_s);
        ASSERT_TRUE((*w)->OpenTableChecked(*(*w)->MyAktFirma));
    }

    // Inserts by plain SQL, past the datasets, so the accounts reach the table exactly as written
    // in the test. The values are pasted into the statement as they are and must bring their own
    // quotes.
    void addRow(const QString& columns, const QString& values)
    {
        admin.exec(u"insert into Kor1God2024.zaposleni ("_s + columns + u") values ("_s + values + u')');
    }
};

// Of three rows two are exported, a "komitent" and an "autor"; the "primaoc" must not appear. The
// second row has no city, which makes it the one error, but its line is still written.
TEST_F(TreasuryExports, SupplierExportWritesBothFilesInCodePage1250)
{
    addRow(u"Status, Sifra, Naziv, Grad, Drzava, ZiroRacun"_s,
           u"'komitent', '0001', 'Đurđevak', 'Čačak', '01D', '160-12345-67'"_s);
    addRow(u"Status, Sifra, Prezime, Ime, Tekuciracun"_s, u"'autor', '0002', 'Petrović', 'Ana', '205-9876-54'"_s);
    addRow(u"Status, Sifra, Naziv, Grad"_s, u"'primaoc', '0003', 'Not exported', 'X'"_s);

    ui::ScriptedPrompter prompter;
    prompter.expectMessage();
    const QString folder = dir.path();
    codelists::ExportTreasuryPartners(**w, PartnerExport::Suppliers, folder);
    EXPECT_EQ(prompter.problems(), "");

    const QString csv = folder + u"/Podaci o dobavljacima.csv"_s;
    const QString errors = folder + u"/Podaci o partnerima i racunima (Greske u eksportu dobavljaca).txt"_s;
    // The comparison is on bytes, so a file in another encoding or with bare line feeds fails. The
    // firm's account is unpadded and the person's is filled to 18 digits, as in the line test.
    EXPECT_EQ(readFile(csv), core::toCp1250(u"$Đurđevak$Čačak$$$$1$1$1601234567$Đurđevak$\r\n"
                                            "$Petrović Ana$$$$$1$0$205000000000987654$Petrović Ana$\r\n"_s));
    // The list entries are joined by line ends, and the empty last entry becomes the blank line
    // that closes a partner's block.
    EXPECT_EQ(readFile(errors), core::toCp1250(u"Šifra: 0002, Status: autor - Sledeće greške:\r\n"
                                               "::Grad:: nepopunjen u šifarniku\r\n\r\n"_s));
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].text,
              u"Operacija okončana.\r\nBroj grešaka: 1\r\nFajl se nalazi na putanji ::"_s
                  + QDir::toNativeSeparators(csv)
                  + u"::\r\nFajl o greškama pri eksportu se nalazi na putanji ::"_s
                  + QDir::toNativeSeparators(errors) + u"::"_s);
    EXPECT_FALSE(prompter.busyCursor());
}

// Both person exports write to the same two names. The second run must leave its own row alone in
// the file, so it has to replace the content and not append to it.
TEST_F(TreasuryExports, PersonExportsShareTheirFilesAndWriteAnEmptyErrorList)
{
    addRow(u"Status, Sifra, Prezime, Ime, Grad, Tekuciracun"_s,
           u"'stalno zaposlen', '0001', 'Jović', 'Ivan', 'Niš', '205-9876-54'"_s);
    addRow(u"Status, Sifra, Prezime, Ime, Grad, Tekuciracun"_s,
           u"'autor', '0002', 'Petrović', 'Ana', 'Bor', '160-1-11'"_s);

    const QString folder = dir.path();
    const QString csv = folder + u"/Podaci o fizickim licima.csv"_s;
    const QString errors = folder + u"/Podaci o partnerima i racunima (Greske u eksportu fizickih lica).txt"_s;
    const std::pair<PartnerExport, QString> runs[] = {
        {PartnerExport::PermanentStaff, u"$Jović Ivan$Niš$$$$1$0$205987654$Jović Ivan$\r\n"_s},
        {PartnerExport::ContractPersons, u"$Petrović Ana$Bor$$$$1$0$160111$Petrović Ana$\r\n"_s},
    };
    // A new prompter for each run keeps the count of one message per export meaningful.
    for (const auto& [kind, expected] : runs) {
        ui::ScriptedPrompter prompter;
        prompter.expectMessage();
        codelists::ExportTreasuryPartners(**w, kind, folder);
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(readFile(csv), core::toCp1250(expected));
        EXPECT_EQ(readFile(errors), QByteArray());
        ASSERT_EQ(prompter.prompts.size(), 1u);
        EXPECT_TRUE(prompter.prompts[0].text.startsWith(u"Operacija okončana.\r\nBroj grešaka: 0\r\n"_s));
    }
}

// Covers how a contract person's account is found: by the bank's code when no current account is
// entered, otherwise from the person's own row.
TEST_F(TreasuryExports, AccountListsAskForTheFileAndLookUpThePersonsBanks)
{
    // Two banks share the code 105 and the first one counts: its 105-11-22 becomes 1051122, and
    // the account 999-1-1 of the second must not turn up.
    addRow(u"Status, Sifra, Naziv, ZiroRacun"_s, u"'Banke', '105', 'AIK banka', '105-11-22'"_s);
    addRow(u"Status, Sifra, Naziv, ZiroRacun"_s, u"'Banke', '105', 'Second of the code', '999-1-1'"_s);
    addRow(u"Status, Sifra, Ime, Prezime, Grad, JMBG, SifraBanke"_s,
           u"'autor', '0001', 'Ana', 'Ilić', 'Niš', '0101990710011', '105'"_s);
    // No bank has the code 777. The person is still listed, with an empty account and an account
    // name that ends in the space before the missing bank name.
    addRow(u"Status, Sifra, Ime, Prezime, SifraBanke"_s, u"'autor', '0002', 'Bora', 'Kos', '777'"_s);
    addRow(u"Status, Sifra, Ime, Prezime, Tekuciracun, SifraBanke"_s,
           u"'autor', '0003', 'Ceca', 'Lukić', '340-0000000001234-56', '105'"_s);

    const QString path = dir.filePath(u"racuni.csv"_s);
    ui::ScriptedPrompter prompter;
    prompter.expectFile(path);
    prompter.expectMessage();
    EXPECT_TRUE(codelists::ExportAccountList(**w, AccountList::ContractPersons));
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.prompts.size(), 2u);
    EXPECT_EQ(prompter.prompts[0].kind, ui::Prompt::Kind::SaveFile);
    // The dialog proposes a name in the export folder, while the file goes to the path the
    // prompter answered with.
    EXPECT_EQ(prompter.prompts[0].value,
              QDir((*w)->settings().exportFolder()).filePath(u"eksportRacunaLicaUgovorBrenvik.csv"_s))
        << "proposed in the export folder";
    EXPECT_EQ(prompter.prompts[1].text, u"Operacija uspesno okoncana."_s);
    EXPECT_EQ(readFile(path), core::toCp1250(u"22222$Ana Ilić$Niš$$$0101990710011$0$0$1051122$Ana Ilić AIK banka$\r\n"
                                             "22222$Bora Kos$$$$$0$0$$Bora Kos $\r\n"
                                             "22222$Ceca Lukić$$$$$0$0$340000000000123456$Ceca Lukić AIK banka$\r\n"_s));
    EXPECT_FALSE(prompter.busyCursor());
}

// The list of legal entities is a dataset that open editors share. The export reads through its
// rows and must put it back on the row it was on.
TEST_F(TreasuryExports, LegalEntitiesComeFromTheSharedListWhichKeepsItsRow)
{
    addRow(u"Status, Sifra, Naziv, Grad, Kucnaadresa, PIB, ZiroRacun, strRacun_Naziv"_s,
           u"'komitent', '0001', 'Alfa', 'Beograd', 'Knez 1', '100200300', '160-5-1', 'Alfa tekući'"_s);
    // Beta has no strRacun_Naziv, and the last field of its line stays empty: the list does not
    // fall back on the firm's name.
    addRow(u"Status, Sifra, Naziv, ZiroRacun"_s, u"'komitent', '0002', 'Beta', '205-0000000000077-12'"_s);
    addRow(u"Status, Sifra, Naziv, ZiroRacun"_s, u"'primaoc', '0003', 'Not a partner', '840-1-1'"_s);
    db::Dataset& list = codelists::OpenCodeList(**w, u"MyImeFirme"_s);
    ASSERT_EQ(list.recordCount(), 2);
    list.first();

    const QString path = dir.filePath(u"pravna.csv"_s);
    ui::ScriptedPrompter prompter;
    prompter.expectFile(path);
    prompter.expectMessage();
    EXPECT_TRUE(codelists::ExportAccountList(**w, AccountList::LegalEntities));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(prompter.prompts[0].value,
              QDir((*w)->settings().exportFolder()).filePath(u"eksportRacunaPravnaLicaBrenvik.csv"_s));
    const QByteArray lines = readFile(path);
    // Each line is looked for on its own, so their order is left open. The count of two line ends
    // below rules out a third line, such as one for the "primaoc".
    EXPECT_TRUE(lines.contains(core::toCp1250(u"22222$Alfa$Beograd$Knez 1$100200300$$0$0$16051$Alfa tekući$\r\n"_s)))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains("22222$Beta$$$$$0$0$205000000000007712$$\r\n")) << lines.toStdString();
    EXPECT_EQ(lines.count("\r\n"), 2);
    EXPECT_EQ(list.recNo(), 0);
    EXPECT_EQ(list.field(u"Naziv"_s).asString(), u"Alfa"_s);
}

// A cancelled dialog must end the export with false, before a file is touched or a message shown.
// That is tried for four kinds of list, with a file of the proposed name already in the folder.
TEST_F(TreasuryExports, CancellingTheSaveDialogWritesNothing)
{
    addRow(u"Status, Sifra, Naziv, ZiroRacun"_s, u"'komitent', '0001', 'Firma', '160-1-1'"_s);
    const QString old = dir.filePath(u"eksportRacunaPravnaLicaBrenvik.csv"_s);
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    for (AccountList kind : {AccountList::LegalEntities, AccountList::PublicSector, AccountList::ContractPersons,
                             AccountList::PermanentStaff}) {
        ui::ScriptedPrompter prompter;
        // An empty path stands for the cancelled dialog.
        prompter.expectFile(QString());
        EXPECT_FALSE(codelists::ExportAccountList(**w, kind));
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(prompter.prompts.size(), 1u) << "no message after a cancel";
        EXPECT_FALSE(prompter.busyCursor());
    }
    EXPECT_EQ(readFile(old), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList({u"*.csv"_s}), QStringList{u"eksportRacunaPravnaLicaBrenvik.csv"_s});
}

// A file that cannot be written is named, with the cause and what to do, in
// Serbian: not the system's English text.
TEST_F(TreasuryExports, AFileThatCannotBeWrittenIsToldInSerbian)
{
    addRow(u"Status, Sifra, Naziv, ZiroRacun"_s, u"'komitent', '0001', 'Firma', '160-1-1'"_s);
    // The folder is named but not created, which is what makes the write fail.
    const QString missing = dir.filePath(u"nema"_s);
    const QString csv = QDir(missing).filePath(codelists::PartnerFileName(PartnerExport::Suppliers));
    try {
        codelists::ExportTreasuryPartners(**w, PartnerExport::Suppliers, missing);
        ADD_FAILURE() << "written into a folder that does not exist";
    } catch (const std::runtime_error& e) {
        // The whole text is compared, with the path in the system's own separators. The exception
        // carries it as UTF-8.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  u"Fajl "_s + QDir::toNativeSeparators(csv)
                      + u" ne može da se upiše: folder ne postoji. Izaberite drugi folder ili oslobodite mesto i "
                        "proverite prava pisanja, pa pokušajte ponovo."_s);
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
