// What was made from a compensation calculation, as the program's kind
// chooser narrows it: the requests and the postings of the current
// commuting header, advance document or closing, of the chosen kind only.

#include "program_fixture.h"

#include "platform/db/Dataset.h"
#include "schema/RowRefusals.h"
#include "shell/ModuleChoice.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Seeds one employee with a business trip, two commuting headers, and requests and postings of
// several kinds that share the number 1, then logs in. The tests move the current row and read the
// dependent lists, so a list that matched by number alone would show rows of another kind.
class ProgramCompensationKind : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be checked here before the seeding goes on.
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                   "('stalno zaposlen', '0001', 1, 'Ana', 'Anic')"_s);
        // Read straight after the insert, before another one replaces it. The key ties the trip
        // item to its employee and is located again in the test.
        employee = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into Kor1God2024.naknadegla (BrojObracuna, Vrsta, DatumIsplate, IK, FK) values "
                   "(1, 'prevoz', '2024-04-05', '', ''), (2, 'prevoz', '2024-04-06', '', '')"_s);
        // The trip item hangs on the employee's Record through RecGla, not on a commuting header.
        // Its BrojObracuna is 1, like the first header's, so only the kind columns tell their
        // requests and postings apart.
        admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojObracuna, "
                   "BrojDokumenta, Brojugovora, Konto, PEK, IzF, PIF, SP) values ("_s
                   + db::sql::integer(employee) + u", '0001', 'put', 1, 1, '1', '', '', '', '', '')"_s);
        // Requests of commuting 1 and 2, of the trip advance 1 and of its closing.
        admin.exec(u"insert into Kor1God2024.priloggla (BrojZahteva, Iznos, vrstaDod, RecFinDod) values "
                   "('000011', 100, 'prevoz', 1), ('000013', 300, 'prevoz', 2), ('000015', 500, 'putZatv', 1)"_s);
        // The second request of commuting 1 lies in another table than 000011, and the request
        // list is expected to show both together.
        admin.exec(u"insert into Kor1God2024.priloggla1 (BrojZahteva, Iznos, vrstaDod, RecFinDod) values "
                   "('000012', 200, 'prevoz', 1)"_s);
        admin.exec(u"insert into Kor1God2024.priloggla5 (BrojZahteva, Iznos, vrstaDod, RecFinDod) values "
                   "('000014', 400, 'put', 1)"_s);
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting); // as the posting writes it
        // All four carry RecFinDod 1 and differ in VrstaDod alone: 7 is the commuting calculation,
        // 8 its payment, 9 the trip's payment and 10 the closing's.
        admin.exec(u"insert into Kor1God2024.finglava (BrojKnjizenja, Broj, Opis, VrstaDod, RecFinDod) values "
                   "(7, 1, 'Obracun', 'prevozObr', 1), (8, 1, 'Placanje', 'prevoz', 1), (9, 1, 'Placanje', 'put', 1), "
                   "(10, 1, 'Placanje', 'putZatv', 1)"_s);
        admin.exec(u"insert into Kor1God2024.finstavke (RecGla, SifraKonta, Dug) select Record, '422199', 100 from "
                   "Kor1God2024.finglava"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    // Walks the whole dataset and so moves its cursor. A missing or closed dataset gives an empty
    // list, just like an open one without rows.
    QStringList column(const QString& dataset, const QString& field)
    {
        QStringList out;
        db::Dataset* d = podaci->dataset(dataset);
        if (!d || !d->active())
            return out;
        for (d->first(); !d->eof(); d->next())
            out << d->field(field).asString();
        // Sorted as text, so the expected lists must be in text order and the dataset's own order
        // does not matter.
        out.sort();
        return out;
    }

    qint64 employee = 0;
};

TEST_P(ProgramCompensationKind, TheListsShowWhatWasMadeFromTheCurrentCalculationOfTheChosenKind)
{
    window->moduleChoice().applyCompensationText(u"Naknada troskova prevoza u javnom saobracaju"_s);
    db::Dataset* headers = podaci->dataset(u"NaknadeGla"_s);
    ASSERT_TRUE(headers && headers->active());
    ASSERT_TRUE(headers->locate(u"BrojObracuna"_s, 1));
    EXPECT_EQ(column(u"NaknadeZaht"_s, u"brojzahteva"_s), (QStringList{u"000011"_s, u"000012"_s}));
    EXPECT_EQ(column(u"NaknadePlacKnj"_s, u"brojknjizenja"_s), QStringList{u"8"_s});
    EXPECT_EQ(column(u"NaknadeKnj"_s, u"brojknjizenja"_s), QStringList{u"7"_s});
    // Only the cursor of the headers moves here; 000013 must then replace 000011 and 000012
    // without a refresh from the test.
    ASSERT_TRUE(headers->locate(u"BrojObracuna"_s, 2));
    EXPECT_EQ(column(u"NaknadeZaht"_s, u"brojzahteva"_s), QStringList{u"000013"_s}) << "they follow the header";

    struct Case {
        QString text;
        QStringList requests, payments, closingRequests, closingPayments;
    };
    // The car case expects four empty lists although the same employee and number are current:
    // every seeded row belongs to another kind.
    const Case cases[] = {
        {u"Naknada troskova sluzbenog putovanja"_s, {u"000014"_s}, {u"9"_s}, {u"000015"_s}, {u"10"_s}},
        {u"Naknada za koriscenje privatnog automobila u sluzbene svrhe"_s, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        window->moduleChoice().applyCompensationText(c.text);
        db::Dataset* employees = podaci->dataset(u"Zap"_s);
        podaci->RefreshIfChanged(*employees, u"status='stalno zaposlen'"_s);
        // The trip items belong to an employee, so the employee must be current before an item is
        // located.
        ASSERT_TRUE(employees->locate(u"Record"_s, employee));
        // No item of the car kind is seeded, so the result is not asserted; the lists below
        // decide.
        podaci->dataset(u"NaknTr"_s)->locate(u"BrojObracuna"_s, 1);
        podaci->dataset(u"NaknTrZatv"_s)->locate(u"BrojObracuna"_s, 1);
        EXPECT_EQ(column(u"NakntrZaht"_s, u"brojzahteva"_s), c.requests);
        EXPECT_EQ(column(u"NakntrPlacKnj"_s, u"brojknjizenja"_s), c.payments);
        // Empty in both cases, since no posting of a trip's calculation is seeded.
        EXPECT_EQ(column(u"NaknTrKnj"_s, u"brojknjizenja"_s), QStringList{});
        EXPECT_EQ(column(u"NaknTrZatvZaht"_s, u"brojzahteva"_s), c.closingRequests);
        EXPECT_EQ(column(u"NaknTrZatvPlacKnj"_s, u"brojknjizenja"_s), c.closingPayments);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCompensationKind,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
