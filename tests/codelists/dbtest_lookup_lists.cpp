// Names beside codes come from look-up lists: a list nobody opened answers,
// and a code just added through its code list (here or on another
// workstation) shows its name at once, on every list over the same table.

#include "codelists/CodeLists.h"

#include "platform/db/Dataset.h"
#include "testutil/CodeListWorld.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

class LookupLists : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        CodeListWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Change notes compare the workstations' clocks with the time a list was read.
        w->now = QDateTime::currentDateTime();
        other = &login(2, u"branko"_s, u"Branko Bankovic"_s);
        codelists::CreateCodeListDatasets(**other);
        other->now = QDateTime::currentDateTime();
    }

    /// A row added through a code list's dataset as its editor adds it; its code.
    static QString addCode(shell::TPodaciF& podaci, const QString& list, const QString& name)
    {
        db::Dataset& ds = codelists::OpenCodeList(podaci, list);
        ds.append();
        ds.field(u"Naziv"_s).setValue(name);
        ds.post();
        return ds.field(u"Sifra"_s).asString();
    }

    /// A form's record with name fields looking into the twins of the lists.
    std::unique_ptr<db::TableDataset> payment(shell::TPodaciF& podaci)
    {
        auto d = std::make_unique<db::TableDataset>(podaci.budzet, u"Placanje"_s, u"ulplacanja"_s);
        d->addLookupField(u"overavaIme"_s, {podaci.dataset(u"OvllLica_LookUp"_s), u"Overava"_s, u"Sifra"_s, u"Naziv"_s});
        d->addLookupField(u"IzFNaziv"_s, {podaci.dataset(u"IzF_LookUp"_s), u"IzF"_s, u"Sifra"_s, u"Naziv"_s});
        d->open();
        d->append();
        return d;
    }

    Workstation* other = nullptr;
};

TEST_F(LookupLists, ACodeAddedHereOrOnAnotherWorkstationShowsItsNameBesideItsCode)
{
    std::unique_ptr<db::TableDataset> pay = payment(**w);
    const auto name = [&](const char* field) { return pay->field(QString::fromLatin1(field)).asString(); };
    db::Dataset* twin = (*w)->dataset(u"OvllLica_LookUp"_s);
    ASSERT_FALSE(twin->active()) << "no window opened the look-up list";

    // Added through the code list on this workstation.
    const QString signer = addCode(**w, u"OvlLica"_s, u"Vera Veric"_s);
    pay->field(u"Overava"_s).setValue(signer);
    EXPECT_EQ(name("overavaIme"), u"Vera Veric"_s);
    EXPECT_TRUE(twin->active());
    const QString source = addCode(**w, u"MyIzvoriFinan"_s, u"Budzet Republike"_s);
    pay->field(u"IzF"_s).setValue(source);
    EXPECT_EQ(name("IzFNaziv"), u"Budzet Republike"_s);

    // Added on another workstation, while this one holds the list read before.
    other->now = QDateTime::currentDateTime();
    const QString second = addCode(**other, u"OvlLica"_s, u"Olga Olic"_s);
    pay->field(u"Overava"_s).setValue(second);
    EXPECT_EQ(name("overavaIme"), u"Olga Olic"_s);
    // A rename there reaches the list here when this workstation's own
    // list is brought up to date by its change notes.
    db::Dataset& theirs = codelists::OpenCodeList(**other, u"OvlLica"_s);
    ASSERT_TRUE(theirs.locate(u"Sifra"_s, signer));
    theirs.edit();
    theirs.field(u"Naziv"_s).setValue(u"Vera Veric Petrovic"_s);
    theirs.post();
    other->now = w->now.addSecs(5);
    (*other)->WriteRefreshNote(theirs, shell::ChangeNote, u"update"_s, {}, 1);
    codelists::OpenCodeList(**w, u"OvlLica"_s);
    pay->field(u"Overava"_s).setValue(signer);
    EXPECT_EQ(name("overavaIme"), u"Vera Veric Petrovic"_s);

    // An unknown code shows no name.
    pay->field(u"Overava"_s).setValue(u"999"_s);
    EXPECT_EQ(name("overavaIme"), QString());
    pay->cancel();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
