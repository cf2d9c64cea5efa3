// The cost categories: their numbers and codes, their group required, and
// no deletion.

#include "compensations/CompensationDatasets.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The categories share the table zaposleni with partners and employees and are told apart by
// Status. The tests add them through the dataset, so its own post and delete rules run, and use
// `admin` to place rows that those rules must take into account.
class Categories : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The suffix row has recgla 7 while the workstation logs in with 1, so the suffix is found
        // only if the lookup does not depend on who is logged in.
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1) values "
                   "(7, 'Naknade troskova kategorije', 'NK')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        categories().open();
    }

    db::Dataset& categories() { return *(*w)->dataset(u"NaknadeKategorije"_s); }

    // Sifra is left unset so that posting has to assign it. When posting is refused, the new
    // record stays pending and the caller must cancel it.
    void add(const QString& kategorija)
    {
        categories().append();
        categories().field(u"Naziv"_s).setValue(u"Dnevnica"_s);
        categories().field(u"Kategorija"_s).setValue(kategorija);
        categories().post();
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(Categories, CodedAsTwoDigitsAndTheListsSuffixWithTheirGroupAndNeverDeleted)
{
    add(u"sl. put u zemlji"_s);
    EXPECT_EQ(categories().field(u"Sifra"_s).asString(), u"01NK"_s) << "the suffix is the list's, whoever set it";
    // Eight more behind its back: the tenth is "10NK".
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv) values "
               "('NaknadeKategorije', '09NK', 9, 'NK', 'x'), ('komitent', '0500', 500, '', 'y')"_s);
    // The highest SifraGla among the categories is now 9, which gives 10. The komitent's 500 lies
    // in the same table and would give 501 if Status were ignored.
    add(u"devizne dnevnice"_s);
    EXPECT_EQ(categories().field(u"Sifra"_s).asString(), u"10NK"_s) << "numbered among the categories only";

    ui::ScriptedPrompter p;
    p.expectMessage();
    p.expectMessage();
    EXPECT_THROW(add(QString()), db::Abort);
    // The refused record is dropped first, so that the deletion below is tried on a stored
    // category.
    categories().cancel();
    EXPECT_THROW(categories().remove(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].text, u"Polje <Vrsta naknade> ne sme biti prazno.\r\nOperacija otkazana."_s);
    EXPECT_EQ(p.prompts[1].text, u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    // The three are 01NK, 09NK and 10NK: the refused insert added nothing and the refused deletion
    // removed nothing.
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.zaposleni where Status='NaknadeKategorije'"_s).toInt(),
              3);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
