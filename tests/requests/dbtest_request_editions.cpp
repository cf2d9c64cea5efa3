// What the two editions do differently with new and posted request lines.

#include "request_world.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Runs each test once per edition. The expected values branch on standard(), so one body states
// both the shared behaviour and the difference.
class RequestEditions : public requesttest::RequestWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override { setUpEdition(GetParam()); }

    bool standard() const { return GetParam() == core::Edition::Standard; }

    // Inserts one row of defaults for a category, with the values going to columns f1, f2 and so
    // on in list order. Two values, for example, give the columns recgla, vrsta, f1, f2. The
    // position of a value in the list therefore decides its meaning.
    void defaults(const QString& category, const QStringList& values)
    {
        QStringList columns{u"recgla"_s, u"vrsta"_s};
        QStringList literals{u"1"_s, db::sql::text(category)};
        for (int i = 0; i < values.size(); ++i) {
            columns << u"f"_s + QString::number(i + 1);
            literals << db::sql::text(values[i]);
        }
        admin.exec(u"insert into defaultvalues ("_s + columns.join(u',') + u") values ("_s + literals.join(u',')
                   + u')');
    }
};

TEST_P(RequestEditions, NewLinesTakeTheProjectFromTheDefaultsInTheStandardEditionOnly)
{
    // The two categories are laid out differently: the transfer row has an extra code in second
    // place, which shifts the rest by one. The economic code 463111 is in f4 here, while 494111 is
    // in f5 below, and the project is in f8 here and f9 there.
    defaults(u"Stavke BPO"_s, {u"Honorar"_s, u"00001"_s, u"760"_s, u"463111"_s, u"00"_s, u"13"_s, u"00"_s, u"0001"_s});
    defaults(u"Stavke TS"_s,
             {u"Transfer"_s, u"12345"_s, u"00001"_s, u"760"_s, u"494111"_s, u"00"_s, u"13"_s, u"00"_s, u"0001"_s});
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        const qint64 header = addHeader(kind, u"00000"_s + QString::number(kind));
        openHeader(kind == 1 ? u"MyPrilogGla1"_s : u"MyPrilogGla3"_s, header);
        db::Dataset& lines = ds(kind == 1 ? u"MyPrilogStavke1"_s : u"MyPrilogStavke3"_s);
        lines.append();
        EXPECT_EQ(lines.field(u"EK"_s).asString(), kind == 1 ? u"463111"_s : u"494111"_s);
        EXPECT_EQ(lines.field(u"SP"_s).asString(), standard() ? u"0001"_s : QString());
        // The line was only appended to read its defaults; cancelling drops it unsaved.
        lines.cancel();
    }
}

TEST_P(RequestEditions, TheStandardEditionKeepsIncompleteTransferLinesInvalid)
{
    const qint64 header = addHeader(3, u"000001"_s);
    openHeader(u"MyPrilogGla3"_s, header);
    db::Dataset& lines = ds(u"MyPrilogStavke3"_s);
    const struct {
        QString ek;
        QString sp;
        bool completeInStandard;
    } cases[] = {
        {u"494111"_s, u"0001"_s, true},
        {u"463111"_s, u"0001"_s, false}, // not a transfer account
        {u"494111"_s, u"0009"_s, false}, // no such project
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ek.toStdString() + " " + c.sp.toStdString());
        lines.append();
        lines.field(u"DK"_s).setValue(u"12345"_s);
        lines.field(u"IK"_s).setValue(u"00001"_s);
        lines.field(u"FK"_s).setValue(u"760"_s);
        lines.field(u"EK"_s).setValue(c.ek);
        lines.field(u"PEK"_s).setValue(u"00"_s);
        lines.field(u"IzF"_s).setValue(u"13"_s);
        lines.field(u"PIF"_s).setValue(u"00"_s);
        lines.field(u"SP"_s).setValue(c.sp);
        lines.field(u"Iznos"_s).setValue(10.0);
        (*w)->InternalUpdate = true; // the budget checks have tests of their own
        lines.post();
        // The condition covers the whole "or": outside the standard edition all three lines are
        // expected valid, and in the standard edition just the one marked complete.
        EXPECT_EQ(lines.field(u"Validate"_s).asInteger(), !standard() || c.completeInStandard ? 1 : 0);
        // Takes the posted line away again, so the next case starts without it.
        lines.remove();
    }
}

TEST_P(RequestEditions, TheStandardEditionShowsNoProgramActivityOnLines)
{
    openHeader(u"MyPrilogGla5"_s, addHeader(5, u"500001"_s));
    db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
    for (const QString& name : {u"PASifra"_s, u"EK2"_s})
        EXPECT_EQ(lines.field(name).visible, !standard()) << name.toStdString();
    EXPECT_TRUE(lines.field(u"strProgram_Sifra"_s).visible) << "both editions carry the program code";
}

TEST_P(RequestEditions, OnlyTheProgramBudgetEditionClearsTheCodesUnderAChangedOne)
{
    openHeader(u"MyPrilogGla5"_s, addHeader(5, u"500001"_s));
    db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
    lines.append();
    // The order of the assignments matters, because setting one code can clear others in the
    // program budget edition. The activity comes last and empties the project set just before it.
    const auto fill = [&] {
        lines.field(u"strProgram_Sifra"_s).setValue(u"0901"_s);
        lines.field(u"FK"_s).setValue(u"760"_s);
        lines.field(u"SP"_s).setValue(u"0001"_s);
        lines.field(u"PASifra"_s).setValue(u"0002"_s);
    };
    // Joins the four codes with slashes so that a cleared one shows as a gap: "0901/761//" means
    // that both the project and the activity are empty.
    const auto codes = [&] {
        QStringList out;
        for (const QString& f : {u"strProgram_Sifra"_s, u"FK"_s, u"SP"_s, u"PASifra"_s})
            out << lines.field(f).asString();
        return out.join(u'/');
    };
    fill();
    // The activity cleared the project it chose after.
    EXPECT_EQ(codes(), standard() ? u"0901/760/0001/0002"_s : u"0901/760//0002"_s);
    fill();
    // In the program budget edition a new function code clears project and activity but leaves the
    // program above it.
    lines.field(u"FK"_s).setValue(u"761"_s);
    EXPECT_EQ(codes(), standard() ? u"0901/761/0001/0002"_s : u"0901/761//"_s);
    fill();
    // The program is the topmost code, so changing it clears all three others there, giving
    // "0902///".
    lines.field(u"strProgram_Sifra"_s).setValue(u"0902"_s);
    EXPECT_EQ(codes(), standard() ? u"0902/760/0001/0002"_s : u"0902///"_s);
    lines.cancel();
}

// The parameter reaches SetUp through GetParam, so the world is built anew for the edition of each
// run.
INSTANTIATE_TEST_SUITE_P(BothEditions, RequestEditions,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard));

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
