// The invoice code lists of the data module: codes numbered per list and
// suffix, and the deletions they refuse.

#include "invoices/FaktDM.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CodeListWorld.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Adds rows to the invoice code lists through their datasets, then checks the codes they receive
// and whether a delete goes through. A test sets a list's suffix, opens the list, adds rows by
// name, and compares field values, refusal texts or rows counted in the year's database. The
// helpers share the admin connection, so its current database must be konfiguracija between calls.
class InvoiceCodeLists : public codelisttest::CodeListWorld {
protected:
    void SetUp() override
    {
        CodeListWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the datasets would be created on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        invoices::CreateInvoiceDatasets(**w);
    }

    db::Dataset& list(const QString& name)
    {
        db::Dataset& d = (*w)->requiredDataset(name);
        (*w)->RefreshIfChanged(d, d.filter());
        return d;
    }

    // Deletes before it inserts, so a second call for the same category replaces the suffix: after
    // A and then B, only B is stored.
    void suffix(const QString& category, const QString& value)
    {
        admin.exec(u"delete from defaultvalues where vrsta="_s + db::sql::text(category));
        admin.exec(u"insert into defaultvalues (vrsta, recgla, f1) values ("_s + db::sql::text(category) + u", 0, "_s
                   + db::sql::text(value) + u')');
    }

    // Sets nothing but the name, so the returned code is the dataset's own work. The new row stays
    // current, and later edits and removals act on it.
    QString added(db::Dataset& d, const QString& name)
    {
        d.append();
        d.field(u"Naziv"_s).setValue(name);
        d.post();
        return d.field(u"Sifra"_s).asString();
    }

    // Switches back to konfiguracija at the end because suffix() names defaultvalues without a
    // database.
    void year(const QString& sql) { admin.exec(u"use Kor1God2024"_s), admin.exec(sql), admin.exec(u"use konfiguracija"_s); }

    // Gives an empty string when no message was shown, so the caller's comparison fails instead of
    // front() reading an empty list.
    QString refusal(db::Dataset& d)
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        EXPECT_THROW(d.remove(), db::Abort);
        return p.prompts.empty() ? QString() : p.prompts.front().text;
    }
};

TEST_F(InvoiceCodeLists, CodesAreNumberedPerListAndSuffix)
{
    db::Dataset& kinds = list(u"UlPromet"_s);
    suffix(u"Vrste ulaznog prometa"_s, u"A"_s);
    EXPECT_EQ(added(kinds, u"Domaci promet"_s), u"001A"_s);
    EXPECT_EQ(added(kinds, u"Uvoz"_s), u"002A"_s);
    suffix(u"Vrste ulaznog prometa"_s, u"B"_s);
    // Numbering restarts for the new suffix: A had reached 002, yet the first B is 001.
    EXPECT_EQ(added(kinds, u"Usluge"_s), u"001B"_s);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='UlPromet'"_s), 3);
    // A new suffix recomposes the code of a stored row, keeping its number.
    kinds.edit();
    // The current row is 001B, the last one added.
    kinds.field(u"SifraSuf"_s).setValue(u"C"_s);
    EXPECT_EQ(kinds.field(u"Sifra"_s).asString(), u"001C"_s);
    kinds.cancel();

    // Each list has its own width; purposes start with the VAT-accounts switch on.
    EXPECT_EQ(added(list(u"MestoTroska"_s), u"Uprava"_s), u"00001"_s);
    EXPECT_EQ(added(list(u"AvansOS"_s), u"Oprema"_s), u"01"_s);
    db::Dataset& purposes = list(u"Namene"_s);
    EXPECT_EQ(added(purposes, u"Nabavka"_s), u"001"_s);
    EXPECT_EQ(purposes.field(u"Prekidac"_s).asInteger(), 1);
    EXPECT_EQ(purposes.field(u"KomNaz"_s).asString(), u"001 Nabavka"_s);
}

TEST_F(InvoiceCodeLists, KindsAndPurposesAreNeverDeletedCostCentresNotWhileInUse)
{
    for (const QString& name : {u"UlPromet"_s, u"Namene"_s}) {
        db::Dataset& d = list(name);
        added(d, u"X"_s);
        EXPECT_EQ(refusal(d), u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s) << name.toStdString();
    }
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status in ('UlPromet','Namene')"_s), 2);

    db::Dataset& centres = list(u"MestoTroska"_s);
    const QString code = added(centres, u"Uprava"_s);
    year(u"insert into ulplacanja (RecGla, vrsta, MestoTroska) values (1, 'racun', "_s + db::sql::text(code) + u')');
    EXPECT_EQ(refusal(centres),
              u"U placanjima ulaznih racuna ili racuna za date avanse se nalazi sifra koju zelite da obrisete."
              "\r\nOperacija otkazana."_s);
    // The payment must go first, so that the next refusal can come only from the request.
    year(u"delete from ulplacanja"_s);
    // Here the cost centre's code sits in SifraKomitenta, and the refusal quotes BrojZahteva.
    year(u"insert into priloggla1 (BrojZahteva, SifraKomitenta) values ('100004', "_s + db::sql::text(code) + u')');
    EXPECT_EQ(refusal(centres), u"U zahtevu za placanje bez preuzete obaveze broj [100004] se  nalazi sifra koju zelite "
                                "da obrisete.\r\nOperacija otkazana."_s);
    year(u"delete from priloggla1"_s);
    centres.remove();
    // The stored Status has a space, unlike the dataset name; counting by MestoTroska would prove
    // nothing.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='Mesto troska'"_s), 0);

    // Fixed-asset advance kinds are not checked.
    db::Dataset& assets = list(u"AvansOS"_s);
    added(assets, u"Oprema"_s);
    assets.remove();
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='Avansi OS'"_s), 0);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
