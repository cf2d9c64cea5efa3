// The table of code lists: names it refers to must exist, so that a
// refresh or a master link is never silently lost to a misspelt name.

#include "codelists/CodeLists.h"
#include "platform/db/FilterParser.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

TEST(CodeListDefinitions, ReferencedDatasetsExistAndMastersComeFirst)
{
    QSet<QString> twins;
    for (const codelists::LookupTwinDef& t : codelists::LookupTwinDefinitions())
        twins.insert(t.name.toLower());
    // Created by other parts of the data module before the lists.
    QSet<QString> seen = {u"mykonta"_s, u"myaktfirma"_s};
    for (const codelists::CodeListDef& d : codelists::CodeListDefinitions()) {
        SCOPED_TRACE(d.name.toStdString());
        for (const QString& t : d.twins)
            EXPECT_TRUE(twins.contains(t.toLower())) << t.toStdString();
        if (!d.parent.isEmpty()) {
            EXPECT_TRUE(seen.contains(d.parent.toLower())) << d.parent.toStdString();
        }
        EXPECT_FALSE(seen.contains(d.name.toLower())) << "defined twice";
        seen.insert(d.name.toLower());
        if (d.width > 0 && d.scope != codelists::NumberScope::WholeTable
            && d.scope != codelists::NumberScope::AnyStatusSameSuffix) {
            EXPECT_FALSE(d.discColumn.isEmpty());
        }
    }
    EXPECT_EQ(db::filterText(u"O'Brien"_s), u"'O''Brien'"_s);
    EXPECT_TRUE(codelists::IsCodeListTable(u"Sifrarnici"_s));
    EXPECT_FALSE(codelists::IsCodeListTable(u"korisnici"_s));
    EXPECT_FALSE(codelists::IsCodeListTable(u"zaposleni s; drop table konta"_s));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
