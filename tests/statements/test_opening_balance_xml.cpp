// The opening-balance XML file as the import reads it: which texts are
// fields, how fields make rows, and which files and values are refused
// before anything is written.

#include "statements/OpeningBalanceXml.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Yields ten leaf elements, one for each field of an import row. X and Y hold dummy letters
// because an empty element gives no field: left blank, they would move the account and everything
// after it forward. Both arguments go in unescaped, so they must hold no markup characters.
QByteArray row(const QString& amount, const QString& fk = u"130"_s)
{
    return (u"<R><N>Dobavljac</N><X>a</X><Y>b</Y><A>160000000000000012</A><P>0701</P><S>4001</S><F>"_s + fk
            + u"</F><I>01</I><E>425111</E><V>"_s + amount + u"</V></R>"_s)
        .toUtf8();
}

TEST(OpeningBalanceXml, FieldsAreTheTrimmedTextsBelowEachGroupAtAnyDepth)
{
    // The first group is nested one level deeper than the second, and its line breaks and blanks
    // between elements are text nodes too. Were these, the comment, the CDATA section or the empty
    // element taken as fields, the list would be longer than two and every position after them
    // would shift. The entity must be decoded inside its field, not split it.
    const QByteArray xml = "<?xml version=\"1.0\"?><root><x><G_DUE_DATE attr=\"no\">\n  <d> 20.02.2016 </d>"
                           "<!-- not a field --><![CDATA[not a field either]]><e/><f>a &amp; b</f>   </G_DUE_DATE></x>"
                           "<G_DUE_DATE><d>21.02.2016</d></G_DUE_DATE></root>";
    const auto texts = statements::CollectXmlTexts(xml);
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->size(), 2u);
    EXPECT_EQ((*texts)[0], (QStringList{u"20.02.2016"_s, u"a & b"_s}));
    EXPECT_EQ((*texts)[1], (QStringList{u"21.02.2016"_s}));
}

TEST(OpeningBalanceXml, RowsAreCompleteRunsOfTenFieldsAfterTheDate)
{
    // 25 fields after the date: two rows, the last five fields ignored.
    QByteArray xml = "<G><G_DUE_DATE><D>20.02.2016</D>" + row(u"2500,75"_s) + row(u"1234.5"_s, u"160"_s)
        + "<a>1</a><a>2</a><a>3</a><a>4</a><a>5</a></G_DUE_DATE></G>";
    QString error;
    const auto groups = statements::ReadOpeningBalanceXml(xml, &error);
    ASSERT_TRUE(groups) << error.toStdString();
    ASSERT_EQ(groups->size(), 1u);
    const statements::OpeningBalanceGroup& g = groups->front();
    EXPECT_EQ(g.date, QDate(2016, 2, 20));
    ASSERT_EQ(g.rows.size(), 2u);
    // Fields are told apart by position, not by element name. Counting from 0 after the date, 0 is
    // the name, 3 the account, 4 to 8 the program, project, FK, source and EK, and 9 the amount; 1
    // and 2 are not checked here.
    EXPECT_EQ(g.rows[0].partnerName, u"Dobavljac"_s);
    EXPECT_EQ(g.rows[0].account, u"160000000000000012"_s);
    EXPECT_EQ(g.rows[0].program, u"0701"_s);
    EXPECT_EQ(g.rows[0].project, u"4001"_s);
    EXPECT_EQ(g.rows[0].fk, u"130"_s);
    EXPECT_EQ(g.rows[0].source, u"01"_s);
    EXPECT_EQ(g.rows[0].ek, u"425111"_s);
    // Comma and point both serve as the decimal sign, and a single decimal means tenths: 2500,75
    // gives 250075 cents and 1234.5 gives 123450.
    EXPECT_EQ(g.rows[0].amount.cents(), 250075);
    EXPECT_EQ(g.rows[1].fk, u"160"_s);
    EXPECT_EQ(g.rows[1].amount.cents(), 123450);
}

TEST(OpeningBalanceXml, RefusesWhatItCannotWriteBeforeAnythingIsWritten)
{
    // Group and item numbers in the messages count from 1, and items start again in each group:
    // the bad amount in "thousands point" is the third row of the file but item 2 of group 2. That
    // case also shows that a good first group does not rescue the file. 1,005 is refused rather
    // than read as a thousand and five, and a group without fields still counts as a group, with
    // an empty date.
    const struct {
        const char* name;
        QByteArray xml;
        const char16_t* error;
    } cases[] = {
        {"no group", "<root><a>20.02.2016</a></root>", u"Neispravan fajl. \r\nOperacija otkazana."},
        {"not XML", "<root><G_DUE_DATE>", u"Neispravan fajl. \r\nOperacija otkazana."},
        {"empty file", "", u"Neispravan fajl. \r\nOperacija otkazana."},
        // A DTD could pull in outside files or blow entities up: refused whole.
        {"DTD", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                "<r><G_DUE_DATE><d>20.02.2016</d><v>&e;</v></G_DUE_DATE></r>",
         u"Neispravan fajl. \r\nOperacija otkazana."},
        {"thousands point", "<r><G_DUE_DATE><d>20.02.2016</d>" + row(u"1,00"_s) + "</G_DUE_DATE><G_DUE_DATE>"
                            "<d>21.02.2016</d>" + row(u"5"_s) + row(u"1.234,56"_s) + "</G_DUE_DATE></r>",
         u"Grupa 2 (21.02.2016), stavka 2: iznos \"1.234,56\" nije ispravan broj.\r\nOperacija otkazana."},
        {"words", "<r><G_DUE_DATE><d>20.02.2016</d>" + row(u"dvesta"_s) + "</G_DUE_DATE></r>",
         u"Grupa 1 (20.02.2016), stavka 1: iznos \"dvesta\" nije ispravan broj.\r\nOperacija otkazana."},
        {"three decimals", "<r><G_DUE_DATE><d>20.02.2016</d>" + row(u"1,005"_s) + "</G_DUE_DATE></r>",
         u"Grupa 1 (20.02.2016), stavka 1: iznos \"1,005\" nije ispravan broj.\r\nOperacija otkazana."},
        {"date", "<r><G_DUE_DATE><d>2016-02-20</d></G_DUE_DATE></r>",
         u"Grupa 1 (G_DUE_DATE) nema ispravan datum: \"2016-02-20\".\r\nOperacija otkazana."},
        {"no date", "<r><G_DUE_DATE></G_DUE_DATE></r>",
         u"Grupa 1 (G_DUE_DATE) nema ispravan datum: \"\".\r\nOperacija otkazana."},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(statements::ReadOpeningBalanceXml(c.xml, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf16(c.error)) << c.name;
    }
}

} // namespace BRENVIK_UNITY_ID
} // namespace
