// How the imports open a workbook and read its rows: the data module's one
// workbook connection with and without headings, which supplier rows are
// persons and which partners, how names and places split, and the old 7-bit
// letters.

#include "platform/office/ExcelAsTable.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "admin/ExcelImports.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using admin::detail::SupplierRow;

namespace {

TEST(ExcelConnection, OneWorkbookWithOrWithoutHeadings)
{
    QTemporaryDir dir;
    shell::Session session;
    shell::Settings settings(dir.filePath(u"konfiguracija.ini"_s));
    shell::TPodaciF podaci(session, settings);
    const QString path = dir.filePath(u"test.xlsx"_s);
    {
        office::XlsxWriter w(path);
        office::XlsxSheet& s = w.addSheet(u"test"_s);
        s.write(0, 0, u"Naziv"_s);
        s.write(1, 0, u"Prvi"_s);
        w.save();
    }
    const QString statement = u"select * from [test$]"_s;
    ui::ScriptedPrompter p;
    office::ExcelAsTable& excel = admin::ExcelConnection(podaci);
    EXPECT_EQ(&admin::ExcelConnection(podaci), &excel);
    EXPECT_EQ(excel.objectName(), u"ADOConnection1"_s);

    ASSERT_TRUE(admin::OpenExcelAsDatabase(podaci, path));
    office::SheetTable t = excel.select(statement);
    EXPECT_EQ(t.columns, QStringList{u"Naziv"_s});
    EXPECT_EQ(t.rows.size(), 1);

    ASSERT_TRUE(admin::OpenExcelAsDatabaseNoHeader(podaci, path));
    t = excel.select(statement);
    EXPECT_EQ(t.columns, QStringList{u"F1"_s});
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0][0].toString(), u"Naziv"_s);

    // A failure shows the plain message and leaves no workbook open.
    for (const QString& bad : {dir.filePath(u"nema.xls"_s), QString()}) {
        p.expectMessage();
        EXPECT_FALSE(admin::OpenExcelAsDatabaseNoHeader(podaci, bad));
        EXPECT_FALSE(excel.isOpen());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Izaberite odgovarajuci excel fajl!"_s);
        EXPECT_EQ(p.prompts[0].caption, ui::kApplicationTitle);
        EXPECT_EQ(p.problems(), "");
        p.reset();
        ASSERT_TRUE(admin::OpenExcelAsDatabase(podaci, path));
    }
}

TEST(SupplierRows, KindNameAndPlace)
{
    struct Case {
        QVariant jmbg, pib;
        QString name, place;
        SupplierRow::Kind kind;
        QString firstName, surname, outPlace, municipality;
    };
    using K = SupplierRow::Kind;
    const QList<Case> cases = {
        {u"0101980710012"_s, {}, u"Petar Petrović Njegoš"_s, u"Zemun / Beograd"_s, K::Person, u"Petar"_s,
         u"Petrović Njegoš"_s, u"Zemun"_s, u"Beograd"_s},
        {{}, 100123456.0, u"Firma doo"_s, u"Čačak"_s, K::Partner, {}, {}, u"Čačak"_s, u"Čačak"_s},
        // "0" and "999" mean no number.
        {u"999"_s, {}, u"Bez Broja"_s, {}, K::Neither, u"Bez"_s, u"Broja"_s, {}, {}},
        {u" 0 "_s, u"999"_s, u"X Y"_s, u"Niš / "_s, K::Neither, {}, {}, u"Niš"_s, u"Niš"_s},
        {{}, u"0"_s, u"Ime"_s, {}, K::Neither, {}, {}, {}, {}},
        // Both numbers: a person, whose name is split as well.
        {u"123"_s, u"456"_s, u"Jovan Jovanović"_s, u"Novi Sad"_s, K::Person, u"Jovan"_s, u"Jovanović"_s,
         u"Novi Sad"_s, u"Novi Sad"_s},
        // A JMBG typed as a number; a name of one word; a slash without blanks.
        {2505975780011.0, {}, u"Madona"_s, u"Beograd/Zemun"_s, K::Person, u"Madona"_s, {}, u"Beograd"_s,
         u"Zemun"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + u" / "_s + c.place).toStdString());
        QVariantList row(11);
        row[0] = c.jmbg, row[1] = c.pib, row[3] = c.name, row[4] = c.place;
        row[5] = u"Adresa 1"_s, row[10] = u"160-1-1"_s;
        const SupplierRow r = admin::detail::readSupplierRow(row);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.firstName, c.firstName);
        EXPECT_EQ(r.surname, c.surname);
        EXPECT_EQ(r.place, c.outPlace);
        EXPECT_EQ(r.municipality, c.municipality);
        EXPECT_EQ(r.address, u"Adresa 1"_s);
        EXPECT_EQ(r.account, u"160-1-1"_s);
    }
    EXPECT_EQ(admin::detail::readSupplierRow({2505975780011.0}).jmbg, u"2505975780011"_s);
    // A short row reads as empty cells.
    EXPECT_EQ(admin::detail::readSupplierRow({}).kind, SupplierRow::Kind::Neither);
}

TEST(SevenBitLatin, LettersAndQuotes)
{
    EXPECT_EQ(admin::detail::fromSevenBitLatin(u"\\OR\\E ]URI^ @ARKO [ABAC"_s), u"DJORDJE ĆURIČ ŽARKO ŠABAC"_s);
    EXPECT_EQ(admin::detail::fromSevenBitLatin(u"\"SLOGA\" D'OO"_s), u"SLOGA DOO"_s);
    EXPECT_EQ(admin::detail::fromSevenBitLatin(u"čisto 12/3"_s), u"čisto 12/3"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
