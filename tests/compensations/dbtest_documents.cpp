// Per-employee compensation documents: their numbers within the kind and
// within the employee's month, their cost items summed into the advance
// with the item, and what keeps a document from being deleted.

#include "compensations/CompensationDatasets.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// Drives the compensation datasets the way a user would, then reads the stored rows with plain SQL
// on the admin connection, so expectations rest on the database as well as on what a view shows.
// SetUp adds two employees and one set of defaults, then opens a workstation whose datasets the
// helpers reach through the shared w. Position carries the context: Zap stands on the employee,
// NaknTr or NaknTrZatv on the document, and items are appended under that document, so the parent
// must be located first. Rows changed through admin bypass the views, which keep what they loaded
// until they are refreshed.
class Documents : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // An ASSERT that fails inside the base SetUp returns from that function alone, so without
        // this check the rest would run on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        ana = addPartnerQuietly(u"Ana"_s, u"stalno zaposlen"_s);
        bora = addPartnerQuietly(u"Bora"_s, u"stalno zaposlen"_s);
        // Two of these defaults come back in expectations: f8, 12345, is the IK that numbers()
        // reads, and f7, P1, is the SP of a document in the standard edition.
        admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f2, f3, f4, f5, f6, f7, f8, f9) values "
                   "(1, 'Stavke SP', 'Z1', 'RSD', '232', '00', '01', '00', 'P1', '12345', '130')"_s);
        w = station(core::Edition::ProgramBudget);
    }

    /// A workstation of `edition` with the business-trip views open.
    podacitest::Workstation* station(core::Edition edition)
    {
        // The address of login's reference is kept in w, so the workstation has to outlive this
        // call; the fixture does not delete it.
        podacitest::Workstation* s = &login(1, u"ana"_s, u"Ana Anic"_s);
        s->session.CompensationKind = u"put"_s;
        compensations::CreateCompensationDatasets(**s, edition);
        // Each master is opened ahead of its items: Zap, then NaknTr and its NaknVrednosti, then
        // the closing pair.
        for (const QString& name : {u"Zap"_s, u"NaknTr"_s, u"NaknVrednosti"_s, u"NaknTrZatv"_s, u"NaknVrednostiZatv"_s}) {
            db::Dataset& d = *(*s)->dataset(name);
            // The prefix matches NaknTr and NaknTrZatv but neither items dataset, so just the two
            // document views are limited to business trips, and the filter is set before the open.
            if (name.startsWith(u"NaknTr"_s))
                d.setFilter(u"vrstaNaknade='put'"_s);
            d.open();
        }
        return s;
    }

    // Looks the dataset up through w at the time of the call, so once a test assigns another
    // station to w, all helpers work on that one. A reference taken earlier stays with the old
    // station.
    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// A new document of `employee` dated `date`; its Record.
    qint64 document(qint64 employee, const QDate& date)
    {
        // EXPECT rather than ASSERT because the function returns a value, and ASSERT needs a void
        // one. A failed locate is therefore reported but the append still runs, under whichever
        // employee is current.
        EXPECT_TRUE(ds(u"Zap"_s).locate(u"Record"_s, employee));
        db::Dataset& d = ds(u"NaknTr"_s);
        d.append();
        d.field(u"Brojugovora"_s).setValue(u"1"_s);
        d.field(u"DatumIsplate"_s).setValue(date);
        d.post();
        // Read after the post, once the row has been stored. The new document stays current in
        // NaknTr, which is what item() relies on.
        return d.field(u"Record"_s).asInteger();
    }

    /// An advance item of the current document.
    void item(const QString& category, double akont, double kurs1 = 1, double kurs2 = 1)
    {
        // The item goes under the document NaknTr stands on, so call document() or locate first.
        // When the post is refused the exception leaves the append pending, and the caller must
        // cancel it.
        db::Dataset& i = ds(u"NaknVrednosti"_s);
        i.append();
        i.field(u"SifraNaknade"_s).setValue(category);
        i.field(u"Akont"_s).setValue(akont);
        i.field(u"Kurs1Akont"_s).setValue(kurs1);
        i.field(u"Kurs2Akont"_s).setValue(kurs2);
        i.post();
    }

    QString row(const QString& sql) { return admin.scalar(sql).toString(); }
    // Columns come in a fixed order, and the closing view test picks mesecObr by its position, so
    // a new column belongs at the end. concat_ws skips NULLs, so a NULL column shortens the text
    // and shifts what follows it.
    QString numbers(qint64 record)
    {
        return row(u"select concat_ws(' ', BrojObracuna, BrojDokumenta, mesec, mesecObr, PrethodniIznos, IK, Konto, "
                   "Akontacija) from "
                   "Kor1God2024.naknadestavke where Record="_s
                   + db::sql::integer(record));
    }

    // Record keys of the two employees, used to locate them in Zap and as RecGla in direct
    // inserts.
    qint64 ana = 0, bora = 0;
    // The station ds() works on; the edition test replaces it for each case.
    podacitest::Workstation* w = nullptr;
};

TEST_F(Documents, NumberedWithinTheKindAndWithinTheEmployeesMonth)
{
    // Konto2 differs by month, so the account on a document tells which month's constants were
    // used: 422111 for April, 422112 for May.
    admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, Konto2, Konto5) values "
               "('Konstante', 'naknade', 4, '422111', '422911'), ('Konstante', 'naknade', 5, '422112', '422912')"_s);
    const qint64 first = document(ana, QDate(2024, 4, 5));
    EXPECT_EQ(numbers(first), u"1 1 4 4 0.000 12345 422111 0.000"_s) << "the kind's account of the month";
    // Gives the first document a realised amount by SQL, so that the next April document of Ana
    // has 1000 to show as its PrethodniIznos.
    admin.exec(u"update Kor1God2024.naknadestavke set IznosUk=1000 where Record="_s + db::sql::integer(first));
    // A commuting line that happens to carry Ana's record as its header.
    admin.exec(u"insert into Kor1God2024.naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, "
               "Brojugovora, mesec, IznosUk) values ("_s
               + db::sql::integer(ana) + u", 'Z1', 'prevoz', 7, 'x', 4, 500)"_s);
    // The commuting line must count in neither number nor amount: with it the document number
    // would follow 7 and the previous amount would be 1500 instead of 1000.
    const qint64 second = document(ana, QDate(2024, 4, 20));
    EXPECT_EQ(numbers(second), u"2 2 4 4 1000.000 12345 422111 0.000"_s) << "the month's other document of Ana counts";
    // Third of the kind but first of Bora's month, so the two counters part here: 3 and 1.
    const qint64 other = document(bora, QDate(2024, 4, 20));
    EXPECT_EQ(numbers(other), u"3 1 4 4 0.000 12345 422111 0.000"_s);

    // Moved to May: the first of Ana's May documents, nothing paid before.
    ASSERT_TRUE(ds(u"Zap"_s).locate(u"Record"_s, ana));
    // document(bora) left Zap on Bora, so Zap had to go back to Ana before her document could be
    // found here.
    ASSERT_TRUE(ds(u"NaknTr"_s).locate(u"Record"_s, second));
    ds(u"NaknTr"_s).edit();
    // The date alone moves the document to another month. The post then renumbers it within May,
    // while its number within the kind stays 2.
    ds(u"NaknTr"_s).field(u"DatumIsplate"_s).setValue(QDate(2024, 5, 2));
    ds(u"NaknTr"_s).field(u"Iznos"_s).setValue(250.5);
    ds(u"NaknTr"_s).field(u"Kolicina"_s).setValue(2);
    ds(u"NaknTr"_s).post();
    // The advance is 2 x 250.5 at a rate of 1, which makes 501.000. April's 1000 no longer counts
    // as a previous amount.
    EXPECT_EQ(numbers(second), u"2 1 5 5 0.000 12345 422112 501.000"_s)
        << "renumbered in May, its account May's, its provisional advance quantity x amount x rate";
}

TEST_F(Documents, ItemsMakeTheAdvanceOneCategoryEach)
{
    const qint64 doc = document(ana, QDate(2024, 4, 5));
    // Kept as a query, not a value, so that each row(advance) below reads the document again after
    // the item change before it.
    const QString advance = u"select concat_ws(' ', Akontacija, KursnaRazlikaAkont) from Kor1God2024.naknadestavke "
                            "where Record="_s
                            + db::sql::integer(doc);
    // The item is 200 x 116.00 = 23200 for the advance, and 200 x (116.40 - 116.00) = 80 for the
    // rate difference.
    item(u"06NK"_s, 200, 116.00, 116.40);
    EXPECT_EQ(row(advance), u"23200.000 80.000"_s);
    EXPECT_EQ(row(u"select concat_ws(' ', Kurs1Zatv, Kurs2Zatv, IsAkont) from Kor1God2024.naknadetroskovi"_s),
              u"116.0000 116.4000 1"_s)
        << "the closing starts from the advance's rates";
    // The sum is 23200 + 1000.125 = 24200.125, a half cent that goes to the even 24200.12. Both
    // rates are 1, so the rate difference stays 80.
    item(u"03NK"_s, 1000.125);
    EXPECT_EQ(row(advance), u"24200.120 80.000"_s) << "exact in cents, an exact half to the even cent";
    {
        ui::ScriptedPrompter p;
        // Announced before the post, because the message comes up while the post is running.
        p.expectMessage();
        EXPECT_THROW(item(u"06NK"_s, 5), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Ne možete imati 2 stavke sa istom kategorijom naknade.\r\nOperacija otkazana."_s);
        // Drops the refused append; otherwise the dataset would still hold an unsaved row when the
        // next step locates another item.
        ds(u"NaknVrednosti"_s).cancel();
    }
    ASSERT_TRUE(ds(u"NaknVrednosti"_s).locate(u"SifraNaknade"_s, u"03NK"_s));
    ds(u"NaknVrednosti"_s).remove();
    // Removal sums the remaining items again, so the advance returns exactly to what 06NK alone
    // made.
    EXPECT_EQ(row(advance), u"23200.000 80.000"_s);

    // An item added at the closing stays in the advance view.
    admin.exec(u"update Kor1God2024.naknadetroskovi set IsAkont=0"_s);
    // IsAkont was changed by SQL, so the view has to read the row again before it can tell that
    // the item belongs to the closing.
    ds(u"NaknVrednosti"_s).refresh();
    ui::ScriptedPrompter p;
    p.expectMessage();
    EXPECT_THROW(ds(u"NaknVrednosti"_s).remove(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Ne možete brisati stavku koja je generisana u obračunu.\r\nOperacija otkazana."_s);
    EXPECT_EQ(row(u"select count(*) from Kor1God2024.naknadetroskovi"_s), u"1"_s);
}

TEST_F(Documents, ADocumentGoesWithItsItemsUnlessRequestedOrCalculated)
{
    // A second document with its own item shows at the end that deleting one document leaves the
    // other and its items alone.
    const qint64 kept = document(ana, QDate(2024, 4, 5));
    item(u"02NK"_s, 100);
    const qint64 doc = document(ana, QDate(2024, 4, 6));
    item(u"02NK"_s, 200);
    struct Case {
        const char* flag;
        const char* message;
    };
    // Each flag blocks the deletion by itself and has its own message, so the cases set one flag
    // at a time.
    const Case cases[] = {
        {"RecFin", "Na osnovu ovog dokumenta su generisani zahtevi.\r\nOperacija otkazana."},
        {"obr", "Na osnovu ove akontacije je napravljen obračun.\r\nOperacija otkazana."},
    };
    for (const Case& c : cases) {
        admin.exec(u"update Kor1God2024.naknadestavke set "_s + QString::fromLatin1(c.flag) + u"=1 where Record="_s
                   + db::sql::integer(doc));
        // No refresh follows the SQL update, so the view may still hold the flag as it was loaded;
        // the refusal has to come all the same.
        ASSERT_TRUE(ds(u"NaknTr"_s).locate(u"Record"_s, doc));
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(ds(u"NaknTr"_s).remove(), db::Abort) << c.flag;
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, QString::fromUtf8(c.message));
        // Clears the flag again so that the next case, and the final deletion, meet a document
        // with nothing set.
        admin.exec(u"update Kor1God2024.naknadestavke set "_s + QString::fromLatin1(c.flag) + u"=0"_s);
    }
    // Both items are still there, so a refused deletion has not removed the details ahead of their
    // document.
    EXPECT_EQ(row(u"select count(*) from Kor1God2024.naknadetroskovi"_s), u"2"_s);
    ASSERT_TRUE(ds(u"NaknTr"_s).locate(u"Record"_s, doc));
    ds(u"NaknTr"_s).remove();
    EXPECT_EQ(row(u"select group_concat(Record) from Kor1God2024.naknadestavke"_s), QString::number(kept));
    // The item of 200 went with its document; the 100 of the kept one remains.
    EXPECT_EQ(row(u"select group_concat(Akont) from Kor1God2024.naknadetroskovi"_s), u"100.000"_s);
}

TEST_F(Documents, CostItemsAreNotChangedOnceAnotherWorkstationRequestedOrCalculatedTheDocument)
{
    const qint64 doc = document(ana, QDate(2024, 4, 5));
    item(u"03NK"_s, 1000);
    // Joins the item's amounts and the document's totals into one text, so a single comparison
    // covers both tables. The inner select takes all items of the table, which works because this
    // test makes just one.
    const QString stored = u"select concat_ws(' ', (select group_concat(concat_ws('/', Akont, Iznos)) from "
                           "Kor1God2024.naknadetroskovi), Akontacija, IznosUk) from Kor1God2024.naknadestavke where "
                           "Record="_s
                           + db::sql::integer(doc);
    const QString before = row(stored);
    const QString advanceRefusal = u"Naknada je obračunata ili su kreirani zahtevi, tako da izmene nisu dozvoljene."
                                   "\r\nMožete samo pogledati troškove, ali ih ne možete menjati."_s;
    const QString closingRefusal = u"Naknada je obračunata, tako da izmene nisu dozvoljene.\r\nMožete samo "
                                   "pogledati troškove, ali ih ne možete menjati."_s;
    struct Case {
        const char* why;
        const char* flags; ///< set on the document by the other workstation
        bool closing;      ///< the closing view's items, else the advance view's
        QString refusal;   ///< empty: saved
    };
    // The case that saves must stay last: it changes the amounts that the refused cases compare
    // with before. Both flags are written in each case, so nothing carries over from the previous
    // one.
    const Case cases[] = {
        {"advance view, requested", "RecFin=1, obr=0", false, advanceRefusal},
        {"advance view, calculated", "RecFin=0, obr=1", false, advanceRefusal},
        {"closing view, calculated", "RecFin=1, obr=1", true, closingRefusal},
        {"closing view, only the advance requested", "RecFin=1, obr=0", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The view is shown before the other workstation's step.
        db::Dataset& items = ds(c.closing ? u"NaknVrednostiZatv"_s : u"NaknVrednosti"_s);
        if (c.closing) {
            // The document was made through NaknTr after this view had been opened, so the closing
            // view must read it in before it can be located.
            ds(u"NaknTrZatv"_s).refresh();
            ASSERT_TRUE(ds(u"NaknTrZatv"_s).locate(u"Record"_s, doc));
        } else {
            ASSERT_TRUE(ds(u"NaknTr"_s).locate(u"Record"_s, doc));
        }
        ASSERT_TRUE(items.locate(u"SifraNaknade"_s, u"03NK"_s));
        // Comes after both locates on purpose: the view was loaded before the flags changed, so
        // the check at the post cannot rely on the loaded row.
        admin.exec(u"update Kor1God2024.naknadestavke set "_s + QString::fromLatin1(c.flags)
                   + u" where Record="_s + db::sql::integer(doc));
        ui::ScriptedPrompter p;
        // Editing is let through; the refusal comes at the post, with the changed amount already
        // in the row.
        items.edit();
        items.field(c.closing ? u"Iznos"_s : u"Akont"_s).setValue(1500);
        if (c.refusal.isEmpty()) {
            items.post();
            // No message was announced for this case, so one coming up would be listed as a
            // problem.
            EXPECT_EQ(p.problems(), "");
            EXPECT_NE(row(stored), before);
            continue;
        }
        p.expectMessage();
        EXPECT_THROW(items.post(), db::Abort);
        // Leaves the edit so that the deletion below is tried on an unchanged row.
        items.cancel();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.refusal);
        EXPECT_EQ(row(stored), before) << "the item and the document's amounts as they were";
        // Nor deleted.
        p.expectMessage();
        EXPECT_THROW(items.remove(), db::Abort);
        // The prompter keeps both messages, the one of the post and the one of the deletion, so
        // the latest is at the back.
        EXPECT_EQ(p.prompts.back().text, c.refusal);
        EXPECT_EQ(row(stored), before);
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(Documents, TheStandardEditionTakesTheProjectFromTheDefaultsAndKeepsTheAdvanceRatesAsEntered)
{
    struct Case {
        core::Edition edition;
        const char* sp;
        const char* rates;
    };
    // Same input, two outcomes: the program budget edition leaves SP empty and puts the advance
    // rates back to 1, the standard one takes P1 from the defaults and keeps 117.5 and 118.
    const Case cases[] = {{core::Edition::ProgramBudget, "", "1.0000 1.0000"},
                          {core::Edition::Standard, "P1", "117.5000 118.0000"}};
    for (const Case& c : cases) {
        // From here ds() and document() work on the station of this case's edition.
        w = station(c.edition);
        const qint64 doc = document(ana, QDate(2024, 4, 5));
        EXPECT_EQ(row(u"select SP from Kor1God2024.naknadestavke where Record="_s + db::sql::integer(doc)),
                  QString::fromLatin1(c.sp));
        ds(u"NaknTrZatv"_s).refresh();
        ASSERT_TRUE(ds(u"NaknTrZatv"_s).locate(u"Record"_s, doc));
        db::Dataset& items = ds(u"NaknVrednostiZatv"_s);
        items.append();
        items.field(u"SifraNaknade"_s).setValue(u"01NK"_s);
        items.field(u"Kurs1Akont"_s).setValue(117.5);
        items.field(u"Kurs2Akont"_s).setValue(118);
        items.post();
        // Narrowed to the document of this pass, because the item of the previous pass is still in
        // the table.
        EXPECT_EQ(row(u"select concat_ws(' ', Kurs1Akont, Kurs2Akont) from Kor1God2024.naknadetroskovi where RecGla="_s
                      + db::sql::integer(doc)),
                  QString::fromLatin1(c.rates));
    }
}

TEST_F(Documents, AForeignPerDiemDocumentStartsFromTheCountryOfTheDefaults)
{
    admin.exec(u"insert into konfiguracija.defaultvalues (recgla, vrsta, f1, f12) values (1, 'Stavke DD', 'Z1', 'DE')"_s);
    // The country row supplies the currency in konto1, EUR, and the per diem in m1, 60.05.
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, konto1, m1) values "
               "('Drzave', 'DE', 1, 'Nemacka', 'EUR', 60.05)"_s);
    // Must be set before the append, since the starting values are filled in at that moment. The
    // view's filter still says put, which does not matter here because the row is never posted.
    w->session.CompensationKind = u"devizne"_s;
    ASSERT_TRUE(ds(u"Zap"_s).locate(u"Record"_s, ana));
    db::Dataset& d = ds(u"NaknTr"_s);
    d.append();
    EXPECT_EQ(d.field(u"SifraDrzave"_s).asString(), u"DE"_s);
    EXPECT_EQ(d.field(u"SifraValute"_s).asString(), u"EUR"_s);
    // Half of 60.05 is 30.025, kept with its third decimal and not rounded to the cent.
    EXPECT_EQ(d.field(u"Dnevnica"_s).asFloat(), 30.025) << "half the country's per diem";
    // A rate other than 1 is typed first, so that the 1 expected after the country is cleared
    // proves a reset.
    d.field(u"Kurs"_s).setValue(117.2);
    d.field(u"SifraDrzave"_s).setValue(QString());
    EXPECT_EQ(d.field(u"SifraValute"_s).asString(), QString()) << "no country, no currency";
    EXPECT_EQ(d.field(u"Kurs"_s).asFloat(), 1);
    d.cancel();
}

TEST_F(Documents, ClosingItemsCountTheirPerDiemsAndMakeTheRealisedAmount)
{
    // The three texts are the month's rules for the hours left over after whole days: as the
    // checks below show, under 8 adds nothing, from 8 to under 12 a half, from 12 a whole per
    // diem.
    admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, CenaKilometar, Konto3, konto7, "
               "konto8) values ('Konstante', 'naknade', 4, 30, 'd<8', '8<=d<12', 'd>=12')"_s);
    const qint64 doc = document(ana, QDate(2024, 4, 5));
    item(u"06NK"_s, 200, 116.00, 116.40);
    // The closing view, on the document's month.
    db::Dataset& konst = ds(u"KonstNaknade"_s);
    // The rules and the kilometre price are read from this dataset, so it is put on April, the
    // document's month, before any item is entered.
    konst.setFilter(u"(Sifrarnik='Konstante') and (Konstante='naknade') and (Mesec=4)"_s);
    konst.open();
    db::Dataset& closing = ds(u"NaknTrZatv"_s);
    closing.refresh();
    db::Dataset& items = ds(u"NaknVrednostiZatv"_s);
    ASSERT_TRUE(closing.locate(u"Record"_s, doc));
    const QString realised = u"select concat_ws(' ', IznosUk, KursnaRazlikaZatv, datumOdl, MestoOdl) from "
                             "Kor1God2024.naknadestavke where Record="_s
                             + db::sql::integer(doc);

    items.append();
    items.field(u"SifraNaknade"_s).setValue(u"03NK"_s);
    // Choosing the category copies the rates of the 06NK item made in the advance; the post then
    // sets this item's advance rates to 1 and keeps 116 and 116.4 for the closing.
    EXPECT_EQ(items.field(u"Kurs2Akont"_s).asFloat(), 116.4) << "the foreign per diem's rates";
    items.field(u"Iznos"_s).setValue(10);
    items.post();
    EXPECT_EQ(admin.scalar(u"select concat_ws(' ', Kurs1Zatv, Kurs2Zatv, Kurs1Akont, Kurs2Akont, IsAkont) from "
                           "Kor1God2024.naknadetroskovi where SifraNaknade='03NK'"_s)
                  .toString(),
              u"116.0000 116.4000 1.0000 1.0000 0"_s)
        << "another category keeps advance rates of 1";
    // One unit of 10 gives 10 x 116 = 1160 and a rate difference of 10 x 0.4 = 4. The advance of
    // 200 on 06NK adds nothing to the realised amount.
    EXPECT_EQ(admin.scalar(realised).toString(), u"1160.000 4.000"_s);

    ASSERT_TRUE(items.locate(u"SifraNaknade"_s, u"06NK"_s));
    items.edit();
    items.field(u"DatumOdl"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(7, 0)));
    items.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 12), QTime(19, 0)));
    // From 07:00 on the 10th to 19:00 on the 12th is two days and 12 hours; 12 falls in the last
    // rule, so 3.
    EXPECT_EQ(items.field(u"KolicinaIznos"_s).asFloat(), 3);
    items.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 11), QTime(16, 30)));
    // Now one day and 9.5 hours, which the middle rule turns into 1.5. Each change of a date
    // counts again, with no post between.
    EXPECT_EQ(items.field(u"KolicinaIznos"_s).asFloat(), 1.5);
    items.field(u"Iznos"_s).setValue(50);
    items.post();
    EXPECT_EQ(admin.scalar(realised).toString(), u"9860.000 34.000"_s) << "1160 + 50 x 1,5 x 116; 4 + 75 x 0,4";

    items.append();
    items.field(u"SifraNaknade"_s).setValue(u"02NK"_s);
    items.field(u"MestoOdl"_s).setValue(u"Beograd"_s);
    items.field(u"DatumOdl"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(22, 0)));
    items.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 11), QTime(4, 0)));
    // Six hours count as nothing even though the trip crosses midnight: elapsed hours decide, not
    // calendar days.
    EXPECT_EQ(items.field(u"KolicinaIznos"_s).asFloat(), 0);
    items.post();
    // The amounts stay, as the quantity is 0. Date and place appear for the first time: the
    // foreign per diem's dates saved above did not reach the document, so NULLs were skipped in
    // the earlier texts.
    EXPECT_EQ(admin.scalar(realised).toString(), u"9860.000 34.000 2024-04-10 22:00:00 Beograd"_s)
        << "the domestic per diem's trip is the document's";

    items.append();
    items.field(u"SifraNaknade"_s).setValue(u"05NK"_s);
    EXPECT_EQ(items.field(u"Iznos"_s).asFloat(), 30) << "the month's price per kilometre";
    items.cancel();

    ASSERT_TRUE(items.locate(u"SifraNaknade"_s, u"06NK"_s));
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // 06NK was entered in the advance and cannot be removed at the closing, while 03NK,
        // appended in this view, can be.
        EXPECT_THROW(items.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text,
                  u"Ne možete brisati dnevnicu koja je generisana u akontaciji.\r\nOperacija otkazana."_s);
    }
    ASSERT_TRUE(items.locate(u"SifraNaknade"_s, u"03NK"_s));
    items.remove();
    // 9860 - 1160 = 8700 and 34 - 4 = 30; the trip taken from 02NK stays.
    EXPECT_EQ(admin.scalar(realised).toString(), u"8700.000 30.000 2024-04-10 22:00:00 Beograd"_s);

    // A month whose rules cannot count: the quantity stays while the dates
    // are typed, and the save is refused once, saying why.
    admin.exec(u"update Kor1God2024.sifrarnici set konto8='d>12' where konstante='naknade'"_s);
    // The last rule now reads over 12 instead of from 12, so exactly 12 hours has no rule; the
    // refresh brings that into the view.
    konst.refresh();
    ASSERT_TRUE(items.locate(u"SifraNaknade"_s, u"06NK"_s));
    items.edit();
    ui::ScriptedPrompter p;
    items.field(u"DatumOdl"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(8, 0)));
    // The remainder is 11 hours, which the middle rule still covers. The post is refused all the
    // same, so the month's rules are judged as a set and not just for this trip.
    items.field(u"DatumDol"_s).setValue(QDateTime(QDate(2024, 4, 12), QTime(19, 0)));
    EXPECT_TRUE(p.prompts.empty());
    // Neither date changed the quantity, and neither raised a message: typing stays quiet, and the
    // post speaks once.
    EXPECT_EQ(items.field(u"KolicinaIznos"_s).asFloat(), 1.5);
    p.expectMessage();
    EXPECT_THROW(items.post(), db::Abort);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_TRUE(p.prompts[0].text.contains(u"12:00"_s)) << p.prompts[0].text.toStdString();
    EXPECT_TRUE(p.prompts[0].text.endsWith(u"\r\nOperacija otkazana."_s)) << p.prompts[0].text.toStdString();
    items.cancel();
    EXPECT_EQ(admin.scalar(realised).toString(), u"8700.000 30.000 2024-04-10 22:00:00 Beograd"_s) << "nothing saved";
}

// The trip typed once on the advance is on every cost line added after it,
// in the advance view and at the closing; a line added before any trip was
// typed carries none.
TEST_F(Documents, ACostLineCarriesTheTripOfItsAdvance)
{
    const qint64 doc = document(ana, QDate(2024, 4, 5));
    item(u"01NK"_s, 100);
    // NULL columns drop out of each line's text, so a line without a trip is its category alone.
    // Sorting by category makes the joined text independent of insertion order.
    const QString lines = u"select group_concat(concat_ws(' ', SifraNaknade, DatumOdl, DatumDol, MestoOdl, MestoDol) "
                          "order by SifraNaknade separator ' | ') from Kor1God2024.naknadetroskovi where RecGla="_s
                          + db::sql::integer(doc);
    EXPECT_EQ(row(lines), u"01NK"_s);

    db::Dataset& trn = ds(u"NaknTr"_s);
    ASSERT_TRUE(trn.locate(u"Record"_s, doc));
    trn.edit();
    trn.field(u"datumOdl"_s).setValue(QDateTime(QDate(2024, 4, 10), QTime(7, 0)));
    trn.field(u"datumDol"_s).setValue(QDateTime(QDate(2024, 4, 11), QTime(18, 0)));
    trn.field(u"MestoOdl"_s).setValue(u"Niš"_s);
    trn.field(u"MestoDol"_s).setValue(u"Čačak"_s);
    // Saving the trip does not reach back to 01NK, which still stands without dates in the last
    // check.
    trn.post();
    item(u"03NK"_s, 50);

    db::Dataset& closing = ds(u"NaknTrZatv"_s);
    // Brings in the trip just saved through NaknTr, so the line appended at the closing can take
    // it from its document.
    closing.refresh();
    ASSERT_TRUE(closing.locate(u"Record"_s, doc));
    db::Dataset& items = ds(u"NaknVrednostiZatv"_s);
    items.append();
    items.field(u"SifraNaknade"_s).setValue(u"04NK"_s);
    // The document's trip lasts more than a day, yet the quantity is 1, so the dates are not
    // counted for this category.
    EXPECT_EQ(items.field(u"KolicinaIznos"_s).asFloat(), 1) << "a cost that is not a per diem is one unit";
    items.field(u"Iznos"_s).setValue(20);
    items.post();
    EXPECT_EQ(row(lines), u"01NK | 03NK 2024-04-10 07:00:00 2024-04-11 18:00:00 Niš Čačak | "
                          "04NK 2024-04-10 07:00:00 2024-04-11 18:00:00 Niš Čačak"_s);
}

TEST_F(Documents, TheClosingViewFollowsItsDatesShowsTheRefundAndTheAdvanceViewSeesItsChanges)
{
    const qint64 doc = document(ana, QDate(2024, 4, 5));
    db::Dataset& closing = ds(u"NaknTrZatv"_s);
    closing.refresh();
    ASSERT_TRUE(closing.locate(u"Record"_s, doc));
    EXPECT_EQ(closing.field(u"Srav"_s).asString(), u"Ne"_s);
    closing.edit();
    // The two dates feed different months: this one gives mesecObr 6, DatumOPJ gives MescOPJ 7,
    // and the payment date stays in April.
    closing.field(u"DatumObracuna"_s).setValue(QDate(2024, 6, 30));
    closing.field(u"DatumOPJ"_s).setValue(QDate(2024, 7, 2));
    closing.field(u"Akontacija"_s).setValue(3000.10);
    closing.field(u"Neto"_s).setValue(2999.90);
    closing.field(u"Dnevnica"_s).setValue(20);
    closing.field(u"Kolicina"_s).setValue(3);
    closing.field(u"Kurs"_s).setValue(117.5);
    closing.post();
    // Fields are counted from 0, so section 3 is mesecObr in the text of numbers().
    EXPECT_EQ(numbers(doc).section(u' ', 3, 3), u"6"_s) << "the calculation's month";
    EXPECT_EQ(row(u"select MescOPJ from Kor1God2024.naknadestavke where Record="_s + db::sql::integer(doc)), u"7"_s);
    // 3000.10 - 2999.90 in plain doubles is off by far more than this comparison tolerates, so the
    // difference must be taken in cents.
    EXPECT_DOUBLE_EQ(closing.field(u"Povracaj"_s).asFloat(), 0.2) << "exact in cents";
    // One per diem in dinars, 20 x 117.5 = 2350; the next field is 20 x 3 = 60, still in the
    // currency.
    EXPECT_DOUBLE_EQ(closing.field(u"DnevnicaDin"_s).asFloat(), 2350);
    EXPECT_DOUBLE_EQ(closing.field(u"DnevnicaKol"_s).asFloat(), 60);
    ASSERT_TRUE(ds(u"NaknTr"_s).locate(u"Record"_s, doc));
    // NaknTr was not refreshed here, so the closing's post itself has to bring the change over.
    EXPECT_EQ(ds(u"NaknTr"_s).field(u"mesecObr"_s).asInteger(), 6) << "the advance view shows what the closing saved";

    // Written by SQL and unseen by both views; the closing view learns of it when the post in
    // NaknTr makes it read the row again, and Srav turns from Ne to Da.
    admin.exec(u"update Kor1God2024.naknadestavke set RecFinObr=1 where Record="_s + db::sql::integer(doc));
    ds(u"NaknTr"_s).edit();
    ds(u"NaknTr"_s).field(u"Brojugovora"_s).setValue(u"2"_s);
    ds(u"NaknTr"_s).post();
    ASSERT_TRUE(closing.locate(u"Record"_s, doc));
    EXPECT_EQ(closing.field(u"Brojugovora"_s).asString(), u"2"_s) << "and the other way round";
    EXPECT_EQ(closing.field(u"Srav"_s).asString(), u"Da"_s);
    EXPECT_EQ(closing.field(u"Pl"_s).asString(), u"Ne"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
