/*
 * Checks the table of numbered messages and the box that shows them. The first tests read the
 * table directly, for its exact set of codes and for sample texts compared character by character.
 * The later ones call ShowCodedMessage while a ScriptedPrompter stands in for the user, so the
 * expected answer has to be queued before the call, and the recorded prompt and integer result are
 * read after it. The fallback text joins both halves: no entry may equal it, and a code without an
 * entry must show it.
 */
#include "shell/MessageCatalogue.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Written out here instead of being read from the shell code, so a changed wording there makes the
// unknown-code cases fail.
const QString kFallback =
    QStringLiteral("Nepoznata greska!!! Ukoliko se ova poruka redovno pojavljuje, pozovite podrsku.");

} // namespace

TEST(MessageCatalogue, HoldsExactlyTheNumberedEntries)
{
    const auto& catalogue = shell::MessageCatalogue();
    EXPECT_EQ(catalogue.size(), 123u);
    // The ranges add up to the size checked above: 3 + 31 + 1 + 88 = 123. The gaps at 1002, 1004
    // and 2001 are deliberate parts of the expectation, and ShowCodedMessage is tested with those
    // codes below.
    std::vector<int> expected = {1000, 1001, 1003};
    for (int c = 1005; c <= 1035; ++c)
        expected.push_back(c);
    expected.push_back(2000);
    for (int c = 2002; c <= 2089; ++c)
        expected.push_back(c);
    std::vector<int> actual;
    for (const auto& [code, text] : catalogue) {
        actual.push_back(code);
        EXPECT_FALSE(text.isEmpty()) << code;
        EXPECT_NE(text, kFallback) << code;
    }
    // Comparing vectors also compares order, so walking the catalogue has to give the codes in
    // ascending order.
    EXPECT_EQ(actual, expected);
}

TEST(MessageCatalogue, TextsAreTheSystemsOwnToTheByte)
{
    // Spelling, the blank after the first line break of 1028 and the blanks that end 2066, 2087
    // and 2089 all belong to the expected texts. Tidying one here without the catalogue breaks the
    // equality.
    const struct {
        int code;
        const char* utf8;
    } cases[] = {
        {1000, "Greska pri kopiranju fajla."},
        {1018, "Ovom operacijom kontirate celokupan nalog.\r\nDa li ste sigurni?"},
        {1021, "Sifra je duplirana. Da li zelite da program izabere prvu slobodnu sifru?"},
        {1028, "Ovi podaci se brisu samo u izuzetnim slucajevima.\r\n Proverite da na nekom drugom racunaru nije "
               "ulogovan korisnik sa istim korisnickim imenom.\r\nDa li zelite da nastavite?"},
        {1033, "U slu\u010Daju da obri\u0161ete zahtev za pla\u0107anje sa preuzetom obavezom, osta\u0107e da "
               "'visi' preuzeta obaveza. Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da "
               "nastavite?"},
        {1034, "Da li ste sigurni da \u017Eelite da obri\u0161ete vezu svih lica sa deviznim zaradama?"},
        {2000, "Zbog nepoznate greske, program nije u mogucnosti da zapamti unete podatke."},
        {2015, "Neko od neophodnih polja je ostalo nepopunjeno. Korektno popunite sva neophodna polja, pa tek "
               "onda zapamtite zapis."},
        {2017, "Datume koje ste uneli, neispunjavaju potrebne uslove. Pamcenje zapida nije izvrseno."},
        {2018, "Konto koji zelite da obrisete ime podkonta. Brisanje nije izvrseno"},
        {2044, "Na konto koji je \"iskljucivo prihodni\", nemozete knjiziti dugovnu stranu. Operacija nije "
               "izvrsena."},
        {2045, "Na konto koji je \"iskljucivo rashodni\", nemozete knjiziti potraznu stranu. Operacija nije "
               "izvrsena."},
        {2066, "Na osnovu ovog naloga su generisani virmani, tako da je njegova izmena, odnosno brisanje "
               "zabranjeno.\r\nAko zelite da obrisete (izmenite) nalog prvo obrisite virmane.\r\nOperacija nije "
               "izvrsena. "},
        {2087, "Neki od racuna nije pravilno formatiran (Format: 3 cifre - maksimalno 13 cifara - 2 cifre) primer "
               "(222-33-22).\r\nOperacija nije izvrsena. "},
        {2089, "Ukupni iznos kolona <U korist> i na <Na teret> mora biti isti.\r\nOperacija nije izvrsena. "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::CodedMessageText(c.code), QString::fromUtf8(c.utf8)) << c.code;

    // The line breaks are CR LF, not the two characters of an escape.
    EXPECT_EQ(shell::CodedMessageText(1028).count(QStringLiteral("\r\n")), 2);
    EXPECT_FALSE(shell::CodedMessageText(1028).contains(u'\\'));
    // The quotation marks in 2044 are escaped only in the source literal; the text itself must
    // hold bare quotes.
    EXPECT_FALSE(shell::CodedMessageText(2044).contains(u'\\'));
}

TEST(ShowCodedMessage, ShowsTheEntryUnderTheNumberedCaption)
{
    // Kind 2 asks Yes or No, while kinds 0, 1 and 3 offer only Ok. The results are the Win32
    // button numbers: 1 for Ok, 6 for Yes, 7 for No. An unknown code changes the text but neither
    // buttons nor result, as 1004 with kind 2 shows. The title goes into the caption unaltered, so
    // an empty one leaves the caption starting with a blank.
    const struct {
        int code;
        const char* title;
        int kind;
        ui::Button answer;
        int result;
        bool known;
        ui::Buttons buttons;
        const char* caption;
    } cases[] = {
        {1021, "Upozoranje", 2, ui::Button::Yes, 6, true, ui::Buttons::YesNo, "Upozoranje (kod: 1021)"},
        {1021, "Upozoranje", 2, ui::Button::No, 7, true, ui::Buttons::YesNo, "Upozoranje (kod: 1021)"},
        {2015, "Greska", 1, ui::Button::Ok, 1, true, ui::Buttons::Ok, "Greska (kod: 2015)"},
        {2015, "Greska", 0, ui::Button::Ok, 1, true, ui::Buttons::Ok, "Greska (kod: 2015)"},
        {1006, "Upozorenje", 3, ui::Button::Ok, 1, true, ui::Buttons::Ok, "Upozorenje (kod: 1006)"},
        {1002, "Upozorenje", 1, ui::Button::Ok, 1, false, ui::Buttons::Ok, "Upozorenje (kod: 1002)"},
        {1004, "Greska", 2, ui::Button::Yes, 6, false, ui::Buttons::YesNo, "Greska (kod: 1004)"},
        {999, "Gerska", 1, ui::Button::Ok, 1, false, ui::Buttons::Ok, "Gerska (kod: 999)"},
        {2090, "greska", 1, ui::Button::Ok, 1, false, ui::Buttons::Ok, "greska (kod: 2090)"},
        {2001, "", 1, ui::Button::Ok, 1, false, ui::Buttons::Ok, " (kod: 2001)"},
        {-5, "Obavestenje", 1, ui::Button::Ok, 1, false, ui::Buttons::Ok, "Obavestenje (kod: -5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " kind " << c.kind);
        // A new prompter for each case keeps the recorded prompts apart; otherwise the size check
        // below would fail from the second case on.
        ui::ScriptedPrompter p;
        p.expectMessage(c.answer);
        EXPECT_EQ(shell::ShowCodedMessage(c.code, QString::fromUtf8(c.title), c.kind), c.result);
        // Stops the test before prompts[0] is read from an empty list.
        ASSERT_EQ(p.prompts.size(), 1u);
        const ui::Prompt& box = p.prompts[0];
        EXPECT_EQ(box.kind, ui::Prompt::Kind::Message);
        EXPECT_EQ(box.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.icon, ui::Icon::None);
        if (c.known)
            EXPECT_EQ(box.text, shell::MessageCatalogue().at(c.code));
        else
            EXPECT_EQ(box.text, kFallback);
        EXPECT_EQ(p.problems(), "");
    }
}

// The prompt records the busy state at the moment the box appears, and the last check reads the
// state after the call. Together they fix the order: box first, hourglass off second.
TEST(ShowCodedMessage, TurnsTheHourglassOffAfterTheBox)
{
    ui::ScriptedPrompter p;
    p.expectMessage(ui::Button::Ok);
    ui::prompter().setBusyCursor(true);
    shell::ShowCodedMessage(2015, QStringLiteral("Greska"), 1);
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_TRUE(p.prompts[0].busyCursor) << "the box itself comes while the caller's hourglass is on";
    EXPECT_FALSE(ui::prompter().busyCursor());
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
