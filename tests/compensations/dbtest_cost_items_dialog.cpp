// The cost-item dialog over a business-trip document: what it refuses keeps
// the item open with red answers, what it accepts is saved with the
// document's advance, and a half-typed item keeps the window open.

#include "compensations/CompensationDatasets.h"
#include "compensations/TroskoviF.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/EntryLookupBox.h"
#include "testutil/PodaciWorld.h"
#include "testutil/WidgetApp.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// The fixture prepares one business-trip document for Ana with no cost items, and opens two pairs
// of datasets: NaknTr with NaknVrednosti for the advance, NaknTrZatv with NaknVrednostiZatv for
// the closing. Each test hands one pair to the dialog with the matching TroskoviMode, types an
// item partly through the dialog and partly straight into the dataset, and then looks at the
// prompts, the dataset's state and the stored rows.
class CostItemsDialog : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, and the tests create
        // the dialog itself.
        testutil::widgetApp();
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ana = addPartnerQuietly(u"Ana"_s, u"stalno zaposlen"_s);
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7, f8, f9) values "
                   "(1, 'Stavke SP', 'Z1', 'RSD', '232', '00', '01', '00', 'P1', '12345', '130')"_s);
        // Both rows belong to domestic trips, so when the advance refuses 03NK it cannot be
        // because of Kategorija.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, SifraSuf, Naziv, Kategorija) values "
                   "('NaknadeKategorije', '02NK', 2, 'NK', 'Dnevnica', 'sl. put u zemlji'), "
                   "('NaknadeKategorije', '03NK', 3, 'NK', 'Smestaj', 'sl. put u zemlji')"_s);
        // April's per-diem rules, read by the document's month.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, Konto3, konto7, konto8) values "
                   "('Konstante', 'naknade', 4, 'd<8', '8<=d<12', 'd>=12')"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.CompensationKind = u"put"_s;
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        for (const QString& name : {u"Zap"_s, u"NaknTr"_s, u"NaknVrednosti"_s, u"NaknTrZatv"_s,
                                    u"NaknVrednostiZatv"_s, u"NaknadeKategorije"_s}) {
            // Only the two document datasets match this prefix; the item datasets and the lists
            // are opened without a filter.
            if (name.startsWith(u"NaknTr"_s))
                ds(name).setFilter(u"vrstaNaknade='put'"_s);
            ds(name).open();
        }
        // Ana is made the current row of Zap before the document is appended, so that it is
        // entered with her selected.
        ASSERT_TRUE(ds(u"Zap"_s).locate(u"Record"_s, ana));
        db::Dataset& d = ds(u"NaknTr"_s);
        d.append();
        d.field(u"Brojugovora"_s).setValue(u"1"_s);
        d.field(u"DatumIsplate"_s).setValue(QDate(2024, 4, 5));
        d.post();
        // The key is known only after the post; advance() and the closing test find the document
        // by it.
        document = d.field(u"Record"_s).asInteger();
    }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }
    double advance()
    {
        // Asks the table and not the dataset, so the figure shows what was really saved. An
        // advance that was never written reads as 0.
        return admin.scalar(u"select Akontacija from Kor1God2024.naknadestavke where Record="_s
                            + db::sql::integer(document))
            .toDouble();
    }

    qint64 ana = 0, document = 0;
    podacitest::Workstation* w = nullptr;
};

TEST_F(CostItemsDialog, TheAdvanceRefusesLodgingAndSavesThePerDiemWithTheDocument)
{
    compensations::TTroskoviF f(**w, core::Edition::ProgramBudget);
    // Mode 0 goes with the advance's pair of datasets, mode 1 with the closing's.
    f.TroskoviMode = 0;
    f.setSources(&ds(u"NaknTr"_s), &ds(u"NaknVrednosti"_s));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The document has no items yet, so deleting must end in a message.
        f.Obrisi();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Ne mozete da brisete podatke iz prazne baze podataka."_s);
    }

    f.buttonNovi->click();
    EXPECT_FALSE(f.buttonObracunaj->isEnabled()) << "no browsing while an item is typed";
    f.DBLookupComboBox1->choose(u"03NK"_s);
    // The amount goes straight into the dataset on which the dialog works, as if typed in its
    // field.
    ds(u"NaknVrednosti"_s).field(u"Akont"_s).setValue(3000);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(f.Prihvati());
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Vrsta naknade u akontaciji mora biti dnevnica.\r\nOperacija otkazana."_s)
            << "lodging belongs to the trips, but the advance is the per diem";
    }
    // The refused item is still being inserted with its 3000, so choosing another category below
    // corrects that same item and the amount need not be typed again.
    EXPECT_EQ(ds(u"NaknVrednosti"_s).state(), db::Dataset::State::Insert);
    EXPECT_TRUE(f.buttonPrihvati->styleSheet().contains(u"red"_s));
    EXPECT_EQ(advance(), 0);

    f.DBLookupComboBox1->choose(u"02NK"_s);
    EXPECT_TRUE(f.Prihvati());
    EXPECT_EQ(advance(), 3000) << "the item and the document's advance together";
    EXPECT_TRUE(f.buttonObracunaj->isEnabled());
    EXPECT_FALSE(f.buttonPrihvati->styleSheet().contains(u"red"_s));
    // There is a single item, so the total equals its 3000.
    EXPECT_EQ(ds(u"NaknVrednosti"_s).field(u"AkontUk"_s).asFloat(), 3000) << "the total shown with the item";
}

TEST_F(CostItemsDialog, TheClosingRefusesAReturnBeforeTheDepartureAndStaysOpenWhileTheItemDoes)
{
    // The closing's dataset was opened in SetUp before the document was added through NaknTr, so
    // it has to be read again before locate() can find the document.
    ds(u"NaknTrZatv"_s).refresh();
    ASSERT_TRUE(ds(u"NaknTrZatv"_s).locate(u"Record"_s, document));
    compensations::TTroskoviF f(**w, core::Edition::ProgramBudget);
    f.TroskoviMode = 1;
    f.setSources(&ds(u"NaknTrZatv"_s), &ds(u"NaknVrednostiZatv"_s));
    f.show();
    db::Dataset& items = ds(u"NaknVrednostiZatv"_s);
    f.Novi();
    f.DBLookupComboBox1->choose(u"03NK"_s);
    items.field(u"Iznos"_s).setValue(1200);
    // The departure is on 12 April at 7:00 and the return on 10 April at 19:00, nearly two days
    // too early.
    items.field(u"DatumOdl"_s).setValue(QDateTime(QDate(2024, 4, 12), QTime(7, 0)));
    items.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(19, 0)));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // close() returns false when the window declines to close, and that is how the refused
        // item shows itself here.
        EXPECT_FALSE(f.close()) << "closing tries the item first and stays while it is refused";
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Ne može biti [Odlazak] novijeg datuma od [Dolaska].\r\nOperacija otkazana."_s);
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(items.state(), db::Dataset::State::Insert);

    // Departure and return are now the same moment, the limit that is still accepted.
    items.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 12), QTime(7, 0)));
    EXPECT_TRUE(f.close()) << "a return at the departure is in order";
    // Nobody called Prihvati here: the row was saved by closing the window. SetUp adds no items,
    // so the one counted is this one.
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.naknadetroskovi where SifraNaknade='03NK' and IsAkont=0"_s)
                  .toInt(),
              1);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
