// What the two editions show differently: version texts, captions, counters
// and the refusal of a catalogue the other edition brought further.

#include "edition/EditionPolicy.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using core::Edition;

// The budget edition's texts are compared whole. The standard edition adds a non-empty version
// suffix, so its version text is checked only at its start and its caption only at both ends,
// leaving what stands between open.
TEST(EditionPolicy, CaptionsAndVersionTexts)
{
    const edition::Policy pb(Edition::ProgramBudget);
    EXPECT_EQ(pb.versionText(), QStringLiteral("verzija: 2.8.1.6"));
    EXPECT_EQ(pb.mainCaption(pb.versionText(), QStringLiteral("2.8.1.6")),
              QStringLiteral("Softver za direktne budzetske korisnike: Programski budzet (aplikacija verzija: 2.8.1.6, "
                             "Baza podataka verzija: 2.8.1.6)"));
    // Joining the column names checks their order as well as the names; the two editions read
    // their version from different columns.
    EXPECT_EQ(pb.versionColumns().join(u','), QStringLiteral("pb_ver1,pb_ver2,pb_ver3,pb_ver4"));

    const edition::Policy st(Edition::Standard);
    EXPECT_EQ(st.programVersion(), QStringLiteral("2.6.8.1"));
    EXPECT_TRUE(st.versionText().startsWith(QStringLiteral("verzija: 2.6.8.1")));
    EXPECT_FALSE(st.versionSuffix().isEmpty());
    const QString caption = st.mainCaption(st.versionText(), QStringLiteral("2.6.8.1"));
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Softver za direktne budzetske korisnike (aplikacija verzija: 2.6.8.1")));
    EXPECT_TRUE(caption.endsWith(QStringLiteral(", Baza podataka verzija: 2.6.8.1)")));
    EXPECT_EQ(st.versionColumns().join(u','), QStringLiteral("Verzija1,Verzija2,Verzija3,Verzija4"));
    EXPECT_FALSE(st.hasSuperAdministrator());
    EXPECT_FALSE(st.hasRestitution());
}

// The order of moduleButtons() is the order on the panel and does not follow the numbers: BitBtn9
// comes first and BitBtn5 last. Comparing one joined string makes a moved, missing or extra button
// fail.
TEST(EditionPolicy, PanelOrderAndWhatEachButtonDoes)
{
    const edition::Policy pb(Edition::ProgramBudget);
    QStringList order;
    for (const auto& b : pb.moduleButtons())
        order << b.name;
    EXPECT_EQ(order.join(u' '), QStringLiteral("BitBtn9 BitBtn11 BitBtn7 BitBtn1 BitBtn15 BitBtn13 BitBtn4 BitBtn14 "
                                               "BitBtn6 BitBtn10 BitBtn8 BitBtn3 BitBtn17 BitBtn18 BitBtn16 BitBtn2 "
                                               "BitBtn12 BitBtn5"));
    // Only the first five buttons of the order above hide the panel when pressed. The main window
    // tests depend on this: BitBtn9 replaces the panel, while BitBtn4 leaves it standing.
    QStringList hiding;
    for (const auto& b : pb.moduleButtons()) {
        if (b.hidesPanel)
            hiding << b.name;
    }
    EXPECT_EQ(hiding.join(u' '), QStringLiteral("BitBtn9 BitBtn11 BitBtn7 BitBtn1 BitBtn15"));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
