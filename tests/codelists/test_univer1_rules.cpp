// The universal code-list editor's rules that need no window and no server:
// the search filters of the list titles, the account-number check, the
// picker modes and lookup buttons of both editions.

#include "codelists/Univer1.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using codelists::SearchInput;
using codelists::Univer1Edition;

namespace {

// Checks the code-list editor's rule functions against tables of inputs and expected results.
// Search cases go through BuildSearchFilter, whose optional result separates a title with no
// search rules (no value) from a search that restricts nothing (a value with an empty filter). The
// rule tests then compare the two edition objects declared here, which the edition-dependent calls
// take as an argument. Apart from these constants the tests share no state, so they can run in any
// order.
const Univer1Edition kPB(true);
const Univer1Edition kStandard(false);

// One row of the search table: `what` labels a failure, title to `kind` are the input, and
// `dataset` and `filter` are the expected result. An empty `filter` still means that the title is
// searchable.
struct SearchCase {
    const char* what;
    QString title;
    QString column;
    int columnIndex;
    QString text;
    bool analyticOnly;
    int kind;
    QString dataset;
    QString filter;
};

// Filters are compared as exact text. The leading blank of the account filters and the differing
// case of "status" and "Status" are part of the expectation, so tidying the builder's output fails
// here even if it would select the same rows.
TEST(Univer1Search, FilterOfEachKindOfTitle)
{
    // The column usually comes from its name, with two exceptions below: the programs list
    // receives Sifra but searches Naziv, and the partners list goes by position, so 3 gives
    // SifraOpstine and the unlisted 9 falls back to Sifra. The blank at the end of "Kontni plan "
    // matters too: it turns the expected dataset from MyKonta into MyKonta2.
    const SearchCase cases[] = {
        {"base and term", u"Popis banaka"_s, u"Naziv"_s, 1, u"Ko"_s, true, 0, {},
         u"(status='Banke') and (Naziv like 'Ko*')"_s},
        {"base alone", u"Popis banaka"_s, u"Naziv"_s, 1, {}, true, 0, {}, u"(status='Banke')"_s},
        {"no base", u"Popis direktnih korisnika"_s, u"Naziv"_s, 1, u"1"_s, true, 0, {}, u"(Naziv like '1*')"_s},
        {"no base, no text: no filter", u"Popis direktnih korisnika"_s, u"Naziv"_s, 1, {}, true, 0, {}, {}},
        {"a quote stays text", u"Popis opstina"_s, u"Naziv"_s, 1, u"O'B"_s, true, 0, {},
         u"(status='Opstine') and (Naziv like 'O''B*')"_s},
        {"programs always search the name", u"Popis sifri programa"_s, u"Sifra"_s, 0, u"12"_s, true, 0, {},
         u"(sifrarnik='Sifre programa') and (Naziv like '12*')"_s},
        {"persons", u"Stalno zaposleni"_s, u"Prezime"_s, 2, u"Pe"_s, true, 0, {},
         u"(Status='stalno zaposlen') and (Prezime like 'Pe*')"_s},
        {"partners by position: Opština is SifraOpstine", u"Imenik pravnih lica"_s, u"Opština"_s, 3, u"01"_s,
         true, 0, {}, u"(Status='komitent') and (SifraOpstine like '01*')"_s},
        {"partners: an unknown position searches the code", u"Imenik pravnih lica"_s, u"?"_s, 9, u"7"_s, true, 0,
         {}, u"(Status='komitent') and (Sifra like '7*')"_s},
        {"analytics of every kind", u"Popis analitika"_s, u"Sifra"_s, 0, {}, true, 0, {}, u"(status like '*')"_s},
        {"analytics of banks", u"Popis analitika"_s, u"Sifra"_s, 0, u"00"_s, true, 3, {},
         u"(status like 'Banke*') and (Sifra like '00*')"_s},
        {"accounts, analytic, text", u"Kontni plan"_s, u"Konto"_s, 0, u"49"_s, true, 0, u"MyKonta"_s,
         u" (tipKonta='analiticki') and (Konto like '49*')"_s},
        {"accounts, all, text", u"Kontni plan"_s, u"Konto"_s, 0, u"49"_s, false, 0, u"MyKonta"_s,
         u" (Konto like '49*')"_s},
        {"accounts, analytic only", u"Kontni plan"_s, u"Konto"_s, 0, {}, true, 0, u"MyKonta"_s,
         u" (tipKonta='analiticki')"_s},
        {"accounts, everything", u"Kontni plan"_s, u"Konto"_s, 0, {}, false, 0, u"MyKonta"_s, {}},
        {"second account cursor", u"Kontni plan "_s, u"Naziv"_s, 1, u"Ra"_s, true, 0, u"MyKonta2"_s,
         u" (tipKonta='analiticki') and (Naziv like 'Ra*')"_s},
        {"three-digit accounts ignore the box", u"Kontni plan - nivo 3"_s, u"Konto"_s, 0, u"4"_s, true, 0,
         u"Konta3"_s, u" (Konto like '4*')"_s},
        {"old projects", u"Popis starih projekata"_s, u"Sifra"_s, 0, u"1"_s, true, 0, {},
         u"(Sifrarnik='Stari projekti') and (Sifra like '1*')"_s},
        {"payment codes, by the code typed", u"Popis sifri placanja"_s, u"Sifra"_s, 0, u"24"_s, false, 0, {},
         u"(sifrarnik='Sifre placanja') and (Sifra like '24*')"_s},
        {"payment purposes", u"Popis svrha placanja"_s, u"Naziv"_s, 1, u"Za"_s, false, 0, {},
         u"(sifrarnik='Svrhe placanja') and (Naziv like 'Za*')"_s},
    };
    for (const SearchCase& c : cases) {
        // A new input for each case, so that no field set for one title carries over to the next.
        SearchInput in;
        in.title = c.title;
        in.column = c.column;
        in.columnIndex = c.columnIndex;
        in.text = c.text;
        in.analyticOnly = c.analyticOnly;
        // Matters for the analytics list: 0 gives the pattern '*' and 3 gives 'Banke*'.
        in.analyticsKind = c.kind;
        // Run with kPB because the table includes the old projects, which kStandard does not
        // search.
        const auto f = codelists::BuildSearchFilter(in, kPB);
        // Must stop the test rather than just record a failure, since the next lines dereference
        // the optional.
        ASSERT_TRUE(f.has_value()) << c.what;
        EXPECT_EQ(f->dataset, c.dataset) << c.what;
        EXPECT_EQ(f->filter, c.filter) << c.what;
    }
}

TEST(Univer1Search, TitlesWithoutSearchAndTheStandardEdition)
{
    // Another case, a trailing blank or a list without rules: typing changes nothing.
    for (const QString& title : {u"Izaberite konto"_s, u"Racuni komitenata"_s, u"popis ovlascenih lica"_s,
                                 u"Popis banaka "_s, u"Administracija korisnika programa"_s}) {
        SearchInput in;
        in.title = title;
        in.column = u"Sifra"_s;
        in.text = u"1"_s;
        // No value is expected here, not an empty filter: the caller can then tell "leave the list
        // as it is" from "show every row".
        EXPECT_FALSE(codelists::BuildSearchFilter(in, kPB).has_value()) << title.toStdString();
    }
    // The standard edition has no old projects; everything else searches alike.
    SearchInput in;
    in.title = u"Popis starih projekata"_s;
    in.column = u"Sifra"_s;
    in.text = u"1"_s;
    EXPECT_FALSE(codelists::BuildSearchFilter(in, kStandard).has_value());
    // Only the title changes. Column Sifra and text "1" stay from the lines above and appear in
    // the filter expected next.
    in.title = u"Popis banaka"_s;
    EXPECT_EQ(codelists::BuildSearchFilter(in, kStandard)->filter, u"(status='Banke') and (Sifra like '1*')"_s);
}

// The cases fix the accepted shape: three characters, a dash, at most 13 characters, a dash and
// exactly two characters. An empty number passes, and so does an empty middle part, as "abc--xy"
// shows.
TEST(Univer1Rules, AccountNumberFormat)
{
    const std::pair<QString, bool> cases[] = {
        {{}, true},
        {u"222-33-22"_s, true},
        {u"840-1234567890123-45"_s, true},  // 13 in the middle
        {u"840-12345678901234-45"_s, false}, // 14 in the middle
        {u"84-1234-45"_s, false},            // first dash at position 3
        {u"840-1234-4"_s, false},            // one character at the end
        {u"840-1234-456"_s, false},
        {u"8401234445"_s, false},
        {u"840-123445"_s, false},            // no second dash
        {u"abc--xy"_s, true},                // the characters are not checked
    };
    for (const auto& [account, valid] : cases)
        EXPECT_EQ(codelists::CheckAccountNumberFormat(account), valid) << account.toStdString();
}

TEST(Univer1Rules, EditionDifferences)
{
    EXPECT_TRUE(kPB.pages().contains(u"PB"_s));
    EXPECT_FALSE(kStandard.pages().contains(u"PB"_s));
    // With the two checks above, this catches a page added to one edition only, because the lists
    // may differ in length by exactly one.
    EXPECT_EQ(kStandard.pages().size() + 1, kPB.pages().size());
    // These modes exist in the program-budget edition alone, so the same lookup must give null for
    // the other one.
    for (const QString& mode : {u"konta u DevZar"_s, u"ek2 u UnosAut"_s}) {
        EXPECT_NE(codelists::FindTransferMode(mode, kPB), nullptr) << mode.toStdString();
        EXPECT_EQ(codelists::FindTransferMode(mode, kStandard), nullptr) << mode.toStdString();
    }
    for (const QString& mode : {u"banka u zahtev"_s, u"avans u avans"_s, u"Konto u stavke"_s})
        EXPECT_NE(codelists::FindTransferMode(mode, kStandard), nullptr) << mode.toStdString();
    // Modes compare exactly.
    EXPECT_EQ(codelists::FindTransferMode(u"Banka u zahtev"_s, kPB), nullptr);
    EXPECT_EQ(codelists::FindTransferMode(u"banka u zahtev "_s, kPB), nullptr);
    EXPECT_FALSE(kStandard.hasTitle(codelists::kProgramBudgetPlans));
    EXPECT_TRUE(kPB.hasTitle(codelists::kProgramBudgetPlans));
    // Guards the negative check above, which would also pass if hasTitle refused every title of
    // the standard edition.
    EXPECT_TRUE(kStandard.hasTitle(u"Popis banaka"_s));
}

// A handler name alone does not identify a button: SpeedButton1Click occurs three times below and
// leads to MyValute, banke or MyPrimaoci depending on the editor title.
TEST(Univer1Rules, LookupButtonsPickTheirListForTheEditorTitle)
{
    // `targets` is compared as a list, so the order of the fields counts: Racun7 comes before
    // Racun1 for the insured-status title. A button may also have no targets, as in the last case.
    struct Case {
        QString handler, editorTitle, list, mode;
        QStringList targets;
    };
    const Case cases[] = {
        {u"Frame201buttonBankaClick"_s, u"Sifrarnik angazovanih lica po ugovoru"_s, u"banke"_s, u"banka u aut"_s,
         {u"Sifrabanke"_s}},
        {u"SpeedButton1Click"_s, u"Popis drzava"_s, u"MyValute"_s, u"valute u drzave"_s, {u"KOnto1"_s}},
        {u"SpeedButton1Click"_s, u"Racuni stalno zaposlenih"_s, u"banke"_s, u"banka u aut"_s, {u"Sifrabanke"_s}},
        {u"SpeedButton1Click"_s, u"Status osiguranika na PIO"_s, u"MyPrimaoci"_s, u"primaoc u zahtev"_s,
         {u"Racun7"_s, u"Racun1"_s}},
        {u"Frame151SpeedButton17Click"_s, u"Konfiguracije"_s, u"MyPrimaoci"_s, u"primaoc u konst"_s,
         {u"strRacunOdbitak"_s}},
        {u"Frame151SpeedButton16Click"_s, u"Konfiguracije"_s, u"MyKonta"_s, u"Konto u stavke"_s,
         {u"strKontoOdbitak"_s}},
        {u"Frame41SpeedButton6Click"_s, u"Stalno zaposleni"_s, u"RacuniZaposleni"_s, u"racun u fakt"_s, {}},
    };
    for (const Case& c : cases) {
        const codelists::LookupButton* b = codelists::FindLookupButton(c.handler, c.editorTitle);
        // A missing button ends the test here, before its fields are read through the pointer.
        ASSERT_NE(b, nullptr) << c.handler.toStdString();
        EXPECT_EQ(b->dataset, c.list) << c.handler.toStdString();
        EXPECT_EQ(b->mode, c.mode) << c.handler.toStdString();
        EXPECT_EQ(b->targets, c.targets) << c.handler.toStdString();
        // Every button's mode is one "Prenos" knows in both editions.
        EXPECT_NE(codelists::FindTransferMode(b->mode, kStandard), nullptr) << c.handler.toStdString();
    }
    // An empty editor title must still find this button, whose list opens with a search text and a
    // page already chosen.
    const codelists::LookupButton* k4 = codelists::FindLookupButton(u"fraBK_DevZarKonst2SpeedButton3Click"_s, {});
    ASSERT_NE(k4, nullptr);
    EXPECT_EQ(k4->initialSearch, u"4"_s);
    EXPECT_EQ(k4->pickerPage, u"1"_s);
    // Goes through the whole button table, so a button added later without a case above is still
    // checked for a known mode.
    for (const codelists::LookupButton& b : codelists::LookupButtons())
        EXPECT_NE(codelists::FindTransferMode(b.mode, kStandard), nullptr) << b.handler.toStdString();
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
