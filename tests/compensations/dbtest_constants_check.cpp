// The constants checks of the compensation kinds and of scholarships, and
// the month's per-diem rules refused when the constants are saved.

#include "codelists/KonstanteF.h"
#include "compensations/CompensationDatasets.h"
#include "compensations/ConstantsCheck.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

// The fixture seeds banks and cost categories, logs in one workstation and creates the datasets,
// but leaves the month's constants out, so a test that never calls fullMonth() runs against an
// April without a row. Tests spoil one value at a time through admin, run a check through answer()
// or check(), and compare the shown text and the verdict as one pair. Expected texts are put
// together from constantsOf(), categoriesOf(), missing() and kCancelled in the order in which the
// refusal prints them.
class ConstantsCheck : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so without this
        // test the inserts below would run on a half-built world.
        ASSERT_FALSE(HasFatalFailure());
        // A bank of the list of banks with its account and one without.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun) values "
                   "('Banke', 'B1', 1, 'Banka', '160-1-11'), ('Banke', 'B2', 2, 'Bez racuna', '')"_s);
        // The code decides which kind needs the row: the trip tests break 02NK to 04NK, the
        // foreign per diems 08NK, the private car 05NK. Every row gets an account and its proper
        // category, so the category part of a check passes until a test spoils it.
        const char* categories[][2] = {{"02NK", "sl. put u zemlji"}, {"03NK", "sl. put u zemlji"},
                                       {"04NK", "sl. put u zemlji"}, {"06NK", "devizne dnevnice"},
                                       {"07NK", "devizne dnevnice"}, {"08NK", "devizne dnevnice"},
                                       {"05NK", "privatni automobil"}};
        for (const auto& c : categories)
            admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, konto1, kategorija) "
                       "values ('NaknadeKategorije', "_s
                       + db::sql::text(QString::fromLatin1(c[0])) + u", 0, 'kat', '422111', "_s
                       + db::sql::text(QString::fromLatin1(c[1])) + u')');
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        // answer() looks its datasets up by name on this workstation, so they have to exist before
        // a test runs a check.
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        codelists::EnsureConstantsDatasets(**w);
    }

    /// April's compensation constants with every field filled (tax rate 0),
    /// the per diems' hour rules too.
    void fullMonth()
    {
        // Racun5, Racun6, Racun8 and strRacunKR hold the code of a bank, here B1, and not an
        // account number; the account itself comes from that bank's row in zaposleni. Konto1,
        // Konto2 and Konto6 are the accounts asked for by public transport, trips and foreign per
        // diems respectively.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, Mesec, StipendijePD, StipendijeNIUc, "
                   "Racun1, Konto1, Konto2, Konto6, Racun2, Racun3, Racun4, Racun5, Racun6, Racun8, strRacunKR, "
                   "strPozivBrojKR, strKontoKR, Konto3, konto7, konto8) values ('Konstante', 'naknade', 4, 0, 2000, "
                   "'840', '422', '422111', '422211', '97-1', '97-2', '97-3', 'B1', 'B1', 'B1', 'B1', '97-4', '444', "
                   "'d<8', '8<=d<12', 'd>=12')"_s);
    }
    void clear(const QString& column, const QString& value = u"NULL"_s)
    {
        // The value goes into the statement as it stands, so a text must arrive already quoted, as
        // '422111' in quotes or through db::sql::text. Without fullMonth() before it the update
        // matches no row and changes nothing.
        admin.exec(u"update Kor1God2024.sifrarnici set "_s + column + u'=' + value
                   + u" where konstante='naknade' and Mesec=4"_s);
    }

    /// Opens `dataset` on `filter` and runs `check`: the message shown
    /// (empty when none) and the answer.
    std::pair<QString, bool> answer(const QString& dataset, const QString& filter,
                                    bool (*checkOf)(shell::TPodaciF&))
    {
        db::Dataset& konst = *(*w)->dataset(dataset);
        // An earlier call may have left the dataset open with rows read before the admin's latest
        // update; closing and opening it again makes the check see the table as it is now.
        konst.close();
        konst.setFilter(filter);
        konst.open();
        ui::ScriptedPrompter p;
        // The message is queued before the check runs, because the check asks for its answer while
        // it is still running.
        p.expectMessage();
        const bool yes = checkOf(**w);
        const QString shown = p.prompts.empty() ? QString() : p.prompts[0].text;
        // A check that passes shows nothing, so the queued message is still waiting and has to be
        // withdrawn. Should a check show a text and pass all the same, the pair still gives it
        // away, as the text is returned beside the answer.
        if (yes)
            p.dismiss();
        return {shown, yes};
    }

    /// The check of `kind` on April's constants.
    std::pair<QString, bool> check(const QString& kind)
    {
        (*w).session.CompensationKind = kind;
        // The check receives only the TPodaciF, so the kind reaches it through the session; the
        // same April row can therefore be judged as transport, trip, foreign per diem or car in
        // turn.
        return answer(u"KonstNaknade"_s, u"(Sifrarnik='Konstante') and (Konstante='naknade') and (Mesec=4)"_s,
                      compensations::CheckCompensationConstants);
    }

    podacitest::Workstation* w = nullptr;
};

// The ways to the windows of each kind's settings, as the menus read.
const QString kTransport = u"\"Naknade troškova\" → \"Naknada troskova prevoza u javnom saobracaju\" → \"Prevoz u "
                           "javnom saobracaju\" → "_s;
const QString kTrip = u"\"Naknade troškova\" → \"Naknada troskova sluzbenog putovanja\" → \"Sluzbeni put\" → "_s;
const QString kForeign = u"\"Naknade troškova\" → \"Devizne dnevnice\" → \"Devizne dnevnice\" → "_s;
const QString kCar = u"\"Naknade troškova\" → \"Naknada za koriscenje privatnog automobila u sluzbene svrhe\" → "
                     "\"Privatni automobil u sl.svrhe\" → "_s;

// Heads the block of missing constants. The heading ends with a line break, so the lines of
// missing() can be appended directly and kCancelled closes the whole text.
QString constantsOf(const QString& way)
{
    return u"U "_s + way + u"\"Konstante potrebne za naknade troskova\" (za mesec obračuna):\r\n"_s;
}

// Heads the block of faulty categories, which comes before the constants' block when a refusal has
// both.
QString categoriesOf(const QString& way)
{
    return u"U "_s + way + u"\"Popis kategorija naknada troskova\":\r\n"_s;
}

// Labels are read as UTF-8 because some carry diacritics, as in "Služ. put"; fromLatin1 would
// garble them and the comparison would fail.
QString missing(const char* label)
{
    return u"- nije popunjeno polje \""_s + QString::fromUtf8(label) + u"\".\r\n"_s;
}

// Stands once at the very end of a refusal, however many blocks precede it, and has no line break
// after it.
const QString kCancelled = u"Operacija otkazana."_s;

TEST_F(ConstantsCheck, PublicTransportNamesEveryMissingFieldAtOnce)
{
    fullMonth();
    EXPECT_EQ(check(u"prevoz"_s), std::make_pair(QString(), true)) << "a tax rate of 0 counts as filled";
    EXPECT_EQ(check(u"automobil"_s), std::make_pair(QString(), true));
    clear(u"Konto1"_s);
    EXPECT_EQ(check(u"prevoz"_s),
              std::make_pair(constantsOf(kTransport) + missing("Konto '4' (zaht javni prevoz)") + kCancelled, false));
    // Konto1 was cleared first yet is expected last: the order of the lines follows the page and
    // not the order in which the fields were emptied.
    clear(u"StipendijePD"_s);
    clear(u"Racun1"_s);
    EXPECT_EQ(check(u"prevoz"_s),
              std::make_pair(constantsOf(kTransport) + missing("Stopa poreza na dohodak")
                                 + missing("Porez i dopr.(Racun)") + missing("Konto '4' (zaht javni prevoz)")
                                 + kCancelled,
                             false))
        << "in the order of the constants' page, one refusal";
}

TEST_F(ConstantsCheck, AMonthWithoutConstantsNamesAllItsFieldsAndPrivateCarPassesAnyway)
{
    // April has no row here. The check has to treat that as every field being empty, and not as
    // nothing to complain about.
    EXPECT_EQ(check(u"prevoz"_s),
              std::make_pair(constantsOf(kTransport) + missing("Stopa poreza na dohodak")
                                 + missing("Porez i dopr.(Racun)") + missing("Neoporezivi iznos (javni prevoz)")
                                 + missing("Konto '4' (zaht javni prevoz)") + kCancelled,
                             false));
    // The trip asks for another set than transport does: its own account and the three hour rules,
    // but no untaxed amount.
    EXPECT_EQ(check(u"put"_s),
              std::make_pair(constantsOf(kTrip) + missing("Stopa poreza na dohodak") + missing("Porez i dopr.(Racun)")
                                 + missing("Konto '4' (zahtevi Služ. put)") + missing("'0' dnevnica")
                                 + missing("'1/2' dnevnice") + missing("'1' dnevnica") + kCancelled,
                             false));
    EXPECT_EQ(check(u"automobil"_s), std::make_pair(QString(), true));
}

TEST_F(ConstantsCheck, TripsAndForeignPerDiemsNameTheHourRulesTheirPerDiemsAreCountedBy)
{
    fullMonth();
    // One set of hour rules: none, half and whole go to Konto3, konto7 and konto8, and why names
    // the case in a failure's trace.
    struct Case {
        const char* why;
        const char *none, *half, *whole;
        QString lines; ///< of the refusal under the constants' window, empty when the rules count
    };
    // In the gap case d<8 reaches 7:59, 8<=d<12 reaches 11:59 and d>12 starts after 12:00, which
    // leaves exactly 12:00 without a rule. Where a rule is out of its form, only the form is
    // reported, one line for each such rule, and nothing about coverage. Empty texts count as not
    // filled, the same as NULL.
    const Case cases[] = {
        {"complete", "d<8", "8<=d<12", "d>=12", {}},
        {"none filled", "", "", "", missing("'0' dnevnica") + missing("'1/2' dnevnice") + missing("'1' dnevnica")},
        {"a gap at noon", "d<8", "8<=d<12", "d>12",
         u"- Pravila za dnevnice ne pokrivaju ostatak vremena 12:00: zajedno moraju pokriti vreme od 0:00 do "
         "23:59.\r\n"_s},
        {"minutes", "d<8", "8<=d<12:30", "d>=12",
         u"- Pravilo za '1/2' dnevnice [8<=d<12:30] nije ispravno: upišite ga u obliku 8<=d<12, celim satima manjim "
         "od 24, bez minuta i razmaka.\r\n"_s},
        {"two rules out of their form", "d<8h", "8<=d<12", "12",
         u"- Pravilo za '0' dnevnica [d<8h] nije ispravno: upišite ga u obliku d<8, celim satima manjim od 24, bez "
         "minuta i razmaka.\r\n- Pravilo za '1' dnevnica [12] nije ispravno: upišite ga u obliku d>=12, celim satima "
         "manjim od 24, bez minuta i razmaka.\r\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All three columns are rewritten for each case, since the cases share one row and would
        // otherwise inherit the rules of the case before.
        clear(u"Konto3"_s, db::sql::text(QString::fromLatin1(c.none)));
        clear(u"konto7"_s, db::sql::text(QString::fromLatin1(c.half)));
        clear(u"konto8"_s, db::sql::text(QString::fromLatin1(c.whole)));
        // Both kinds read the same three rules, so the lines are the same and only the way to the
        // window in the heading differs.
        for (const auto& [kind, way] : {std::pair{u"put"_s, kTrip}, std::pair{u"devizne"_s, kForeign}}) {
            SCOPED_TRACE(kind.toStdString());
            EXPECT_EQ(check(kind), c.lines.isEmpty() ? std::make_pair(QString(), true)
                                                     : std::make_pair(constantsOf(way) + c.lines + kCancelled, false));
        }
        // A private car counts no per diems.
        EXPECT_EQ(check(u"automobil"_s), std::make_pair(QString(), true));
    }
}

TEST_F(ConstantsCheck, APrivateCarNeedsItsCategorysAccountAlone)
{
    // No constants of the month at all: the car's cost needs none of them.
    EXPECT_EQ(check(u"automobil"_s), std::make_pair(QString(), true));
    // The account is emptied and not set to NULL; an empty text counts as missing too. The refusal
    // has no constants' block, although April still has no row.
    admin.exec(u"update Kor1God2024.zaposleni set konto1='' where sifra='05NK'"_s);
    EXPECT_EQ(check(u"automobil"_s),
              std::make_pair(categoriesOf(kCar) + u"- šifra 05NK: nije popunjen \"Konto\".\r\n"_s + kCancelled, false));
}

TEST_F(ConstantsCheck, BusinessTripNamesItsCategoriesAndConstantsInOneRefusal)
{
    fullMonth();
    EXPECT_EQ(check(u"put"_s), std::make_pair(QString(), true));
    const QString konto2 = constantsOf(kTrip) + missing("Konto '4' (zahtevi Služ. put)");
    clear(u"Konto2"_s);
    EXPECT_EQ(check(u"put"_s), std::make_pair(konto2 + kCancelled, false));
    // The account of 02NK stays filled, so the line complains of the category and not of "Konto".
    admin.exec(u"update Kor1God2024.zaposleni set kategorija='devizne dnevnice' where sifra='02NK'"_s);
    const QString wrongKind = categoriesOf(kTrip) + u"- šifra 02NK: \"Kategorija\" mora biti [sl. put u zemlji].\r\n"_s;
    EXPECT_EQ(check(u"put"_s), std::make_pair(wrongKind + konto2 + kCancelled, false));
    // The categories alone.
    clear(u"Konto2"_s, u"'422111'"_s);
    // With Konto2 filled again the constants' heading disappears as well; a block without lines is
    // left out altogether.
    EXPECT_EQ(check(u"put"_s), std::make_pair(wrongKind + kCancelled, false));
    // Every category and every constant missing: one refusal names them all,
    // each window once.
    admin.exec(u"delete from Kor1God2024.zaposleni where sifra in ('02NK', '03NK', '04NK')"_s);
    clear(u"Konto2"_s);
    clear(u"StipendijePD"_s);
    // Konto2 and the tax rate are the only constants emptied, so the hour rules and Racun1 stay
    // out of the list.
    EXPECT_EQ(check(u"put"_s),
              std::make_pair(categoriesOf(kTrip) + u"- šifra 02NK: nije popunjen \"Konto\".\r\n"
                                                   "- šifra 03NK: nije popunjen \"Konto\".\r\n"
                                                   "- šifra 04NK: nije popunjen \"Konto\".\r\n"_s
                                 + constantsOf(kTrip) + missing("Stopa poreza na dohodak")
                                 + missing("Konto '4' (zahtevi Služ. put)") + kCancelled,
                             false));
}

TEST_F(ConstantsCheck, ForeignPerDiemsNameEveryMissingBankAccountAndReference)
{
    fullMonth();
    EXPECT_EQ(check(u"devizne"_s), std::make_pair(QString(), true));
    const QString konto6 = missing("Konto '4' (zahtevi dev. dnev.)");
    clear(u"Konto6"_s);
    EXPECT_EQ(check(u"devizne"_s), std::make_pair(constantsOf(kForeign) + konto6 + kCancelled, false));
    // Together with Konto6 from above this leaves six faults at once. A bank can fail in three
    // ways: none chosen (strRacunKR is NULL), chosen but without an account (B2), or a code that
    // no partner has (NEMA).
    clear(u"Racun1"_s);
    clear(u"Racun2"_s, u"''"_s);
    clear(u"Racun8"_s, u"'B2'"_s); // a bank without its account
    clear(u"Racun5"_s, u"'NEMA'"_s); // no such partner
    clear(u"strRacunKR"_s);
    // The banks come first, then the empty fields. B2 and NEMA get the same wording, with only the
    // code and the field changed. The advice to fill in the account was not in the refusal for
    // Konto6 alone; here it stands just before the cancellation.
    const QString all = constantsOf(kForeign)
        + u"- nije izabrana banka u polju \"Banka (provizija)\".\r\n"
          "- banka [NEMA] iz polja \"Banka (Neto) - akontacija\" nema račun.\r\n"
          "- banka [B2] iz polja \"Banka (Neto) - obracun\" nema račun.\r\n"_s
        + missing("Poziv na broj Akont Neto") + missing("Porez i dopr.(Racun)") + konto6
        + u"Popunite račun, a zatim generišite obračun.\r\n"_s + kCancelled;
    EXPECT_EQ(check(u"devizne"_s), std::make_pair(all, false));
    admin.exec(u"update Kor1God2024.zaposleni set konto1='' where sifra='08NK'"_s);
    // The category's block is put in front and the rest of the text stays as it was.
    EXPECT_EQ(check(u"devizne"_s),
              std::make_pair(categoriesOf(kForeign) + u"- šifra 08NK: nije popunjen \"Konto\".\r\n"_s + all, false));
}

TEST_F(ConstantsCheck, ScholarshipsNameTheFirstEmptyFieldWhateverTheirCategory)
{
    // This row carries no month, so the filter below names none either.
    admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, konstante, StipendijePD, Racun9, StipendijeNT, "
               "StipendijeNIUc, StipendijeNISt, StipendijeNISp, Konto1, Konto2, Konto3) values ('Konstante', 'autor', "
               "0, '840', 1000, 2000, 3000, 4000, '472711', '472712', '472713')"_s);
    // Unlike check(), this leaves the session's kind alone, as the scholarships have a check of
    // their own.
    auto shown = [&] {
        return answer(u"StipendijeKonst"_s, u"Sifrarnik='Konstante' and konstante='autor'"_s,
                      compensations::CheckScholarshipConstants);
    };
    EXPECT_EQ(shown(), std::make_pair(QString(), true)) << "a tax rate of 0 counts as filled";
    // clear() reaches only April's 'naknade' row, so the scholarships' row needs its own helper.
    auto clearAutor = [&](const char* column) {
        admin.exec(u"update Kor1God2024.sifrarnici set "_s + QString::fromLatin1(column)
                   + u"=NULL where konstante='autor'"_s);
    };
    const QString way = u"\"Primanja fizickih lica\" → \"Stipendije\" → \"Stipendije\" → \"Konstante potrebne za "
                        "obracun stipendija\".\r\nOperacija otkazana."_s;
    clearAutor("Konto3");
    EXPECT_EQ(shown(), std::make_pair(u"Nije popunjeno polje \"Konto rashoda (sportisti)\" u "_s + way, false));
    clearAutor("StipendijeNISt");
    clearAutor("StipendijeNIUc");
    // Three fields are empty by now, Konto3 among them, yet the pupils' untaxed amount is the one
    // named: the page's order decides, not the order of clearing.
    EXPECT_EQ(shown(),
              std::make_pair(u"Nije popunjeno polje \"Neoporezivi iznos stipendije za učenike\" u "_s + way, false))
        << "only the first of several missing fields";
}

TEST_F(ConstantsCheck, AMonthsPerDiemRulesThatCannotCountAreNotSaved)
{
    fullMonth();
    // The rules start as NULL, so that the query after the two refusals can tell that nothing was
    // written.
    clear(u"Konto3"_s);
    clear(u"konto7"_s);
    clear(u"konto8"_s);
    db::Dataset& konst = *(*w)->dataset(u"KonstNaknade"_s);
    konst.setFilter(u"(Sifrarnik='Konstante') and (Konstante='naknade') and (Mesec=4)"_s);
    konst.open();
    // Fills the three rules and posts. When the rules are refused, db::Abort leaves this function
    // with the edit still open, so the caller has to cancel before saving again.
    auto save = [&](const char* none, const char* half, const char* whole) {
        konst.edit();
        konst.field(u"Konto3"_s).setValue(QString::fromLatin1(none));
        konst.field(u"konto7"_s).setValue(QString::fromLatin1(half));
        konst.field(u"konto8"_s).setValue(QString::fromLatin1(whole));
        konst.post();
    };
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_THROW(save("d<8:30", "8<=d<12", "d>=12"), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts[0].text.startsWith(u"Pravilo za '0' dnevnica [d<8:30] nije ispravno"_s))
            << p.prompts[0].text.toStdString();
        // The refused values stay in the open edit, where they can be corrected; cancel() then
        // clears the way for the next save().
        EXPECT_EQ(konst.state(), db::Dataset::State::Edit);
        konst.cancel();
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // Each rule is in its proper form here, but 12:00 belongs to none of them, and that alone
        // is enough to refuse the save.
        EXPECT_THROW(save("d<8", "8<=d<12", "d>12"), db::Abort);
        konst.cancel();
    }
    // Read from the table through admin and not from the dataset, whose own values would not prove
    // what was stored.
    EXPECT_TRUE(admin.scalar(u"select Konto3 from Kor1God2024.sifrarnici where konstante='naknade'"_s).isNull());
    save("d<8", "8<=d<12", "d>=12");
    EXPECT_EQ(admin.scalar(u"select concat(Konto3, ' ', konto7, ' ', konto8) from Kor1God2024.sifrarnici where "
                           "konstante='naknade'"_s)
                  .toString(),
              u"d<8 8<=d<12 d>=12"_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
