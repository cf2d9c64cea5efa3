// The official request forms laid out for small requests of every kind: the
// sheets they announce and print, the line numbers and empty rows, the
// totals of the first sheet and of each continuation page, the values in
// their boxes, the captions printed as Cyrillic letters, the Treasury
// layouts with their continuation sheets, the standard edition's Treasury
// lines, and every page's texts in reading order.

#include "platform/report/PageRenderer.h"
#include "treasury/form_pages.h"
#include "treasury/FormBoxes.h"
#include "treasury/RequestForms.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using formtest::cyr;
using formtest::named;
using namespace treasury;
using P = RequestFormPrint;

namespace {

/// A request of `lines` lines: line i has number i, description "Stavka i"
/// and amount 100 * i; `line` adds what a test needs.
FormRequest request(int lines, const std::function<void(FormRecord&, int)>& line = {})
{
    // The header's Iznos of 99999.5 differs from any sum of lines used here, so a test can tell a
    // total taken from the header from one added up over the lines.
    FormRequest r;
    FormRecord& h = r.header;
    h.set(u"Record"_s, 7);
    h.set(u"KomNazKor"_s, u"Dom zdravlja Čačak"_s);
    h.set(u"SifraKorisnika"_s, u"12345"_s);
    h.set(u"BrojZahteva"_s, u"000120"_s);
    h.set(u"strBrojZahtevaDispl"_s, u"000120-24"_s);
    h.set(u"Iznos"_s, 99999.5);
    h.set(u"DatumIsplate"_s, QDate(2024, 3, 5));
    h.set(u"Priprema"_s, u"Ana Anić"_s);
    h.set(u"OveravaIme"_s, u"Petar Perić"_s);
    h.set(u"OdobravaIme"_s, u"Jovan Jović"_s);
    h.set(u"pripremaDatum"_s, QDate(2024, 3, 1));
    for (int i = 1; i <= lines; ++i) {
        FormRecord l;
        l.set(u"RedniBroj"_s, i);
        l.set(u"opis"_s, u"Stavka %1"_s.arg(i));
        l.set(u"Iznos"_s, 100.0 * i);
        l.set(u"EK"_s, u"425111"_s);
        l.set(u"IzF"_s, u"01"_s);
        // The hook runs after the defaults, so a test can replace a default such as Iznos, EK or
        // RedniBroj as well as add fields.
        if (line)
            line(l, i);
        r.lines.push_back(l);
    }
    return r;
}

// The tests here lay out their forms through this function. Without an edition they get
// ProgramBudget.
report::PageDocument layOut(P print, const FormRequest& r, core::Edition edition = core::Edition::ProgramBudget,
                            const std::function<void(RequestFormJob&)>& adjust = {})
{
    RequestFormJob job;
    job.print = print;
    job.title = u"Zahtev"_s;
    // Runs last, so adjust can set the numbers of the Treasury layouts and could also override the
    // print or the title.
    if (adjust)
        adjust(job);
    return LayOutRequestForm(r, job, edition);
}

/// The non-empty texts of a printed line, separated by single spaces.
QString words(const QString& line)
{
    // A printed line comes as texts separated by tabs, with empty texts for blank cells. Dropping
    // those makes the expected lines independent of how many blank cells lie between two values.
    QStringList out;
    for (const QString& w : line.split(u'\t'))
        if (!w.isEmpty())
            out << w;
    return out.join(u' ');
}

// Keeps one entry per printed line, in page order, so last() is the bottom line of the page. A
// line of blank cells stays as an empty entry.
QStringList pageWords(const report::Page& page)
{
    QStringList out;
    for (const QString& l : page.lines())
        out << words(l);
    return out;
}

/// The printed line holding `text` (first match), as words.
QString lineWith(const report::Page& page, const QString& text)
{
    // The text must equal a whole cell. A caption that merely contains it is passed over, so
    // searching for a short word does not stop at a longer caption.
    for (const QString& l : page.lines())
        if (l.split(u'\t').contains(text))
            return words(l);
    // Returning a marker instead of an empty string makes a failed comparison name the missing
    // caption.
    return u"<no line with "_s + text + u'>';
}

// Reads count boxes from a flat list in which the boxes of all rows follow one another. With four
// boxes per row, index 12 is the first box of the fourth row. A list that ends early gives fewer
// entries, which then fails the comparison.
QString boxes(const QStringList& texts, int from, int count)
{
    QStringList out;
    for (int i = from; i < from + count && i < texts.size(); ++i)
        out << (texts.at(i).isEmpty() ? u"_"_s : texts.at(i));
    return out.join(u' ');
}

// Drops the blank rows that fill up a page. Positions are lost with them, so tests that care about
// the row index into the full list instead.
QStringList nonEmpty(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts)
        if (!t.isEmpty())
            out << t;
    return out;
}

// Builds the sheet announcement as it is printed, "Strana 1 od 2" in Cyrillic letters for page 1
// of 2.
QString pageOf(int page, int sheets)
{
    return cyr(u"Strana"_s) + u' ' + QString::number(page) + u' ' + cyr(u"od"_s) + u' ' + QString::number(sheets);
}

// Compares the order in which the texts were added to the page with the order texts() gives. The
// comparison is by address, so two boxes with the same character are not mistaken for each other.
bool inReadingOrder(const report::Page& page)
{
    std::vector<const report::PagePrimitive*> painted;
    for (const report::PagePrimitive& p : page.items)
        if (p.kind == report::PagePrimitive::Kind::Text)
            painted.push_back(&p);
    return painted == page.texts();
}

} // namespace

// Twenty lines split into 15 on the first sheet and 5 on the continuation, whose 27 rows are
// numbered 16 to 42 although lines exist only up to 20.
TEST(RequestFormLayouts, TransferOfTwentyLinesFillsTheFirstSheetAndOneContinuationPage)
{
    const report::PageDocument doc = layOut(P::Transfer, request(20));
    ASSERT_EQ(doc.pageCount(), 2);
    const report::Page& first = doc.page(0);
    const report::Page& more = doc.page(1);

    QStringList numbers;
    for (int i = 1; i <= 15; ++i)
        numbers << QString::number(i);
    EXPECT_EQ(named(first, u"RedniBroj"_s), numbers);
    EXPECT_EQ(named(first, u"opis"_s).last(), u"Stavka 15"_s);
    // 100 * (1 + ... + 15)
    EXPECT_EQ(lineWith(first, cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 12.000,00"_s);

    numbers.clear();
    for (int i = 16; i <= 42; ++i)
        numbers << QString::number(i);
    EXPECT_EQ(named(more, u"RedniBroj"_s), numbers) << "the running numbers go on over the empty rows";
    EXPECT_EQ(nonEmpty(named(more, u"opis"_s)),
              (QStringList{u"Stavka 16"_s, u"Stavka 17"_s, u"Stavka 18"_s, u"Stavka 19"_s, u"Stavka 20"_s}));
    EXPECT_EQ(nonEmpty(named(more, u"Iznos"_s)),
              (QStringList{u"1.600,00"_s, u"1.700,00"_s, u"1.800,00"_s, u"1.900,00"_s, u"2.000,00"_s}));
    const QStringList lines = pageWords(more);
    ASSERT_GE(lines.size(), 2);
    // Row 42 has no values, so its printed line shrinks to the bare number.
    EXPECT_EQ(lines.at(lines.size() - 2), u"42"_s);
    EXPECT_EQ(lines.last(), cyr(u"UKUPNO:"_s) + u" 9.000,00"_s) << "the 27th row closes the page with lines 16 to 20";

    EXPECT_TRUE(pageWords(first).contains(cyr(u"ZAHTEV ZA TRANSFER SREDSTAVA"_s)));
    EXPECT_TRUE(pageWords(more).contains(cyr(u"ZAHTEV ZA TRANSFER SREDSTAVA - DOPUNSKI LIST"_s)));
    for (int p = 0; p < 2; ++p) {
        bool announced = false;
        // The announcement may share its printed line with other texts, so it is looked for at the
        // end of a line instead of as a whole line.
        for (const QString& l : pageWords(doc.page(p)))
            announced = announced || l.endsWith(pageOf(p + 1, 2));
        EXPECT_TRUE(announced) << "page " << p + 1;
    }
    EXPECT_EQ(doc.title, u"Zahtev"_s);
}

TEST(RequestFormLayouts, EveryFormPrintsTheSheetsItAnnouncesWithEveryLineInReadingOrder)
{
    // Line counts are mostly at or just past a sheet's capacity. Commitment with 60 lines, for
    // instance, fills 10 + 25 + 25 rows exactly and must not open a fourth page.
    const struct {
        P print;
        int lines;
        int pages;
    } cases[] = {
        {P::Transfer, 15, 1},
        {P::Transfer, 16, 2},
        {P::Transfer, 43, 3},
        {P::Cancellation, 15, 1},
        {P::PaymentWithoutCommitment, 1, 1},
        {P::PaymentWithoutCommitment, 37, 3},
        {P::PaymentWithoutCommitmentDraft, 11, 2},
        {P::PaymentWithCommitment, 36, 2},
        {P::PaymentWithCommitmentNip, 37, 3},
        {P::PaymentWithCommitmentDraft, 11, 2},
        {P::PaymentWithCommitmentTreasury, 37, 3},
        {P::Commitment, 60, 3},
        {P::CommitmentNip, 11, 2},
        {P::CommitmentDraft, 36, 3},
        {P::CommitmentDraftNip, 10, 1},
        {P::CommitmentTreasury, 12, 2},
        {P::CommitmentChange, 35, 2},
        {P::AppropriationChange, 40, 3},
        {P::QuotaChange, 30, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("print " + std::to_string(static_cast<int>(c.print)) + ", " + std::to_string(c.lines)
                     + " lines");
        const report::PageDocument doc = layOut(c.print, request(c.lines));
        // The loop below and its announcements rely on this count, so a wrong one ends the test.
        ASSERT_EQ(doc.pageCount(), c.pages);
        QStringList printed;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const report::Page& page = doc.page(p);
            EXPECT_TRUE(inReadingOrder(page)) << "page " << p + 1;
            // Collects the amounts over the whole document, because a line may stand on any of its
            // pages.
            printed << nonEmpty(named(page, u"Iznos"_s));
            if (c.print != P::Cancellation) {
                bool announced = false;
                for (const QString& l : pageWords(page))
                    announced = announced || l.endsWith(pageOf(p + 1, c.pages));
                EXPECT_TRUE(announced) << "page " << p + 1;
            }
        }
        // Every line's amount once; continuation pages add their totals.
        for (int i = 1; i <= c.lines; ++i)
            EXPECT_TRUE(printed.contains(core::Money::fromAmount(100.0 * i).text())) << "line " << i;
    }
}

TEST(RequestFormLayouts, EveryDeclarationReadsAsCorrectSerbian)
{
    // The draft prints are not in this list.
    const P prints[] = {P::Transfer,
                        P::Cancellation,
                        P::PaymentWithoutCommitment,
                        P::PaymentWithCommitment,
                        P::PaymentWithCommitmentNip,
                        P::PaymentWithCommitmentTreasury,
                        P::Commitment,
                        P::CommitmentNip,
                        P::CommitmentTreasury,
                        P::CommitmentChange,
                        P::AppropriationChange,
                        P::QuotaChange};
    for (const P print : prints) {
        SCOPED_TRACE("print " + std::to_string(static_cast<int>(print)));
        const report::PageDocument doc = layOut(print, request(1));
        // The pages are put into one text, since the declaration need not stand on a particular
        // sheet.
        QString text;
        for (int p = 0; p < doc.pageCount(); ++p)
            text += pageWords(doc.page(p)).join(u'\n');
        if (!text.contains(u"Овим путем"_s))
            continue; // a form without the declaration
        EXPECT_TRUE(text.contains(u"потврђујем"_s));
        EXPECT_TRUE(text.contains(u"тачно"_s));
        // Each of these is a misspelling by a letter or two: a capital Ђ inside a word, a
        // semicolon in place of ч, a missing т in the word for budget, and с in place of а in the
        // word for finances.
        for (const QString& wrong : {u"потврЂујем"_s, u"та;но"_s, u"буџеском"_s, u"финснсија"_s})
            EXPECT_FALSE(text.contains(wrong)) << wrong.toStdString();
    }
}

// Eleven lines are one more than the first sheet holds, which gives each form here a continuation
// sheet whose title can be checked.
TEST(RequestFormLayouts, DraftTitlePrintsInCyrillicOnBothSheets)
{
    // Written in Unicode rather than through cyr(), so the expected title does not depend on the
    // conversion that the other captions go through.
    const QString draftTitle = u"ЗАХТЕВ ЗА ПЛАЋАЊЕ БЕЗ ПРЕУЗЕТЕ ОБАВЕЗЕ / ПРИВРЕМЕНИ ЗАХТЕВ"_s;
    const report::PageDocument draft = layOut(P::PaymentWithoutCommitmentDraft, request(11));
    ASSERT_EQ(draft.pageCount(), 2);
    EXPECT_TRUE(pageWords(draft.page(0)).contains(draftTitle));
    // A draft repeats its title unchanged on the continuation, where the final form adds ДОПУНСКИ
    // ЛИСТ.
    EXPECT_TRUE(pageWords(draft.page(1)).contains(draftTitle));

    const report::PageDocument stored = layOut(P::PaymentWithoutCommitment, request(11));
    ASSERT_EQ(stored.pageCount(), 2);
    EXPECT_TRUE(pageWords(stored.page(0)).contains(u"ЗАХТЕВ ЗА ПЛАЋАЊЕ БЕЗ ПРЕУЗЕТЕ ОБАВЕЗЕ"_s));
    EXPECT_TRUE(pageWords(stored.page(1)).contains(u"ЗАХТЕВ ЗА ПЛАЋАЊЕ БЕЗ ПРЕУЗЕТЕ ОБАВЕЗЕ - ДОПУНСКИ ЛИСТ"_s));
    // Values from the database print as stored, in Latin script.
    EXPECT_TRUE(pageWords(stored.page(0)).contains(cyr(u"Naziv direktnog korisnika buxeta"_s)
                                                   + u" Dom zdravlja Čačak"_s));

    // The NIP first sheet keeps its own title in a draft; its continuation is the draft's.
    const report::PageDocument nip = layOut(P::CommitmentDraftNip, request(11));
    ASSERT_EQ(nip.pageCount(), 2);
    EXPECT_TRUE(pageWords(nip.page(0)).contains(u"ЗАХТЕВ ЗА ПРЕУЗИМАЊЕ ОБАВЕЗЕ ЗА ПРОЈЕКАТ НИП-А"_s));
    EXPECT_TRUE(pageWords(nip.page(1)).contains(u"ЗАХТЕВ ЗА ПРЕУЗИМАЊЕ ОБАВЕЗЕ / ПРИВРЕМЕНИ ЗАХТЕВ"_s));
}

TEST(RequestFormLayouts, PaymentFormWritesCodesAccountAndReferenceInTheirBoxes)
{
    FormRequest r = request(11, [](FormRecord& l, int i) {
        l.set(u"EK"_s, u"42311"_s);
        l.set(u"SP"_s, i == 1 ? u"1234"_s : u"12345"_s);
    });
    r.header.set(u"SifraKorisnika"_s, u"123"_s);
    r.header.set(u"RacunKomitenta"_s, u"840-123-45"_s);
    r.header.set(u"Modul"_s, 97);
    r.header.set(u"GenBroj"_s, u"2024-15"_s);
    r.header.set(u"PratecaDokumentacija"_s, u"Racun"_s);
    r.header.set(u"NazivKomitenta"_s, u"Apoteka Beograd"_s);
    const report::PageDocument doc = layOut(P::PaymentWithoutCommitment, r);
    ASSERT_EQ(doc.pageCount(), 2);
    const report::Page& first = doc.page(0);

    EXPECT_EQ(boxes(named(first, u"SifraKorisnika"_s), 0, 5), u"_ _ 1 2 3"_s);
    EXPECT_EQ(boxes(named(first, u"BrojZahteva"_s), 0, 6), u"0 0 0 1 2 0"_s);
    EXPECT_EQ(boxes(named(first, u"RacunKomitenta"_s), 0, 18), u"_ _ _ _ _ _ _ _ _ _ 8 4 0 1 2 3 4 5"_s);
    EXPECT_EQ(boxes(named(first, u"datum"_s), 0, 8), u"0 5 0 3 2 0 2 4"_s);
    const QStringList projects = named(first, u"SP"_s);
    EXPECT_EQ(boxes(projects, 0, 6), u"0 0 1 2 3 4"_s);
    EXPECT_EQ(boxes(projects, 6, 6), u"_ _ _ _ _ _"_s) << "a 5-character project leaves its boxes empty";
    // The same code 42311 is boxed in two ways: the first sheet appends a zero, while the
    // continuation sheet aligns it to the right with an empty box in front.
    EXPECT_EQ(boxes(named(first, u"EK"_s), 0, 6), u"4 2 3 1 1 0"_s);
    EXPECT_EQ(boxes(named(doc.page(1), u"EK"_s), 0, 6), u"_ 4 2 3 1 1"_s) << "line 11, on the continuation sheet";
    EXPECT_EQ(named(first, u"Modul"_s), QStringList{u"97"_s});
    EXPECT_EQ(lineWith(first, cyr(u"Naziv primaoca"_s)), cyr(u"Naziv primaoca"_s) + u" Apoteka Beograd"_s)
        << "the partner's name stands in for an empty recipient name";
    // The value Racun in PratecaDokumentacija puts an X beside the matching caption. The tilde in
    // the stored caption is the letter č.
    EXPECT_TRUE(lineWith(first, cyr(u"Ra~un"_s)).contains(cyr(u"Ra~un"_s) + u" X"_s));

    // The request is changed and laid out again. Modul 11 leaves its box empty while the reference
    // number still prints, and a filled nazivPrimaoca now takes precedence over NazivKomitenta.
    r.header.set(u"Modul"_s, 11);
    r.header.set(u"nazivPrimaoca"_s, u"Primalac iz zahteva"_s);
    const report::PageDocument other = layOut(P::PaymentWithoutCommitment, r);
    EXPECT_EQ(named(other.page(0), u"Modul"_s), QStringList{QString()}) << "only the model 97 prints";
    EXPECT_TRUE(lineWith(other.page(0), cyr(u"Poziv na broj (odobrewa)"_s)).contains(u"2024-15"_s));
    EXPECT_EQ(lineWith(other.page(0), cyr(u"Naziv primaoca"_s)), cyr(u"Naziv primaoca"_s) + u" Primalac iz zahteva"_s);
}

TEST(RequestFormLayouts, PaymentWithCommitmentMarksSettledObligations)
{
    const FormRequest r = request(2, [](FormRecord& l, int i) { l.set(u"ObavezaIzmirenja"_s, i == 1 ? 1 : 0); });
    const report::PageDocument doc = layOut(P::PaymentWithCommitment, r);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList marks = named(doc.page(0), u"ObavezaIzmirenja"_s);
    ASSERT_EQ(marks.size(), 10) << "two lines and eight empty rows";
    EXPECT_EQ(marks.at(0), u"X"_s);
    EXPECT_EQ(nonEmpty(marks), QStringList{u"X"_s});

    const report::PageDocument nip = layOut(P::PaymentWithCommitmentNip, r);
    const QStringList words = pageWords(nip.page(0));
    // In the stored code ] is the letter Ћ and W is Њ, so PLA]AWE prints as ПЛАЋАЊЕ.
    EXPECT_TRUE(words.contains(cyr(u"ZAHTEV ZA PLA]AWE SA PREUZETOM OBAVEZOM ZA PROJEKAT NIP-A"_s)));
    EXPECT_TRUE(words.join(u'\n').contains(cyr(u"Obrazac 3"_s)));
    // The marker that lineWith returns for a missing caption starts with <, so this fails when the
    // caption is not a cell of its own.
    EXPECT_TRUE(lineWith(nip.page(0), cyr(u"G. Odobrewe za pla}awe"_s)).startsWith(cyr(u"G. Odobrewe za pla}awe"_s)));
}

TEST(RequestFormLayouts, CommitmentTotalsAndPaymentDays)
{
    const FormRequest three = request(3, [](FormRecord& l, int) { l.set(u"DatumPlacanja"_s, u"05.11"_s); });
    const report::PageDocument doc = layOut(P::Commitment, three);
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.page(0);
    // Empty rows of the commitment carry no number, unlike those of the transfer's continuation
    // page, where the numbering runs on.
    EXPECT_EQ(named(page, u"RedniBroj"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, {}, {}, {}, {}, {}, {}, {}}));
    EXPECT_EQ(boxes(named(page, u"DatumPlacanja"_s), 0, 4), u"0 5 1 1"_s);
    // Three lines of four boxes take entries 0 to 11, so entry 12 opens the first empty row.
    EXPECT_EQ(boxes(named(page, u"DatumPlacanja"_s), 12, 4), u"_ _ _ _"_s) << "empty rows print no values";
    EXPECT_EQ(lineWith(page, cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 600,00"_s);
    // Two totals from two sources: UKUPNO adds up the lines, 100 + 200 + 300 = 600, while this one
    // prints the header's Iznos unchanged.
    EXPECT_EQ(lineWith(page, cyr(u"UKUPAN IZNOS OBAVEZE"_s)), cyr(u"UKUPAN IZNOS OBAVEZE"_s) + u" 99.999,50"_s);

    const report::PageDocument twelve = layOut(P::Commitment, request(12));
    ASSERT_EQ(twelve.pageCount(), 2);
    // 100 * (1 + ... + 10) on the first sheet, lines 11 and 12 on the continuation page.
    EXPECT_EQ(lineWith(twelve.page(0), cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 5.500,00"_s);
    const QStringList more = pageWords(twelve.page(1));
    EXPECT_EQ(more.last(), cyr(u"UKUPNO:"_s) + u" 2.300,00"_s) << "the 25th row closes the page";
    // Two lines are followed by 23 empty rows, so the continuation page keeps its full height.
    EXPECT_EQ(named(twelve.page(1), u"RedniBroj"_s).size(), 25);

    const FormRequest change = request(1, [](FormRecord& l, int) {
        l.set(u"BrojZahteva"_s, u"120045"_s);
        l.set(u"PodRB"_s, u"3"_s);
    });
    const report::PageDocument changeDoc = layOut(P::CommitmentChange, change);
    const report::Page& changed = changeDoc.page(0);
    // The header's number and the line's number share one name. The header takes entries 0 to 5,
    // so the line's boxes begin at 6.
    EXPECT_EQ(boxes(named(changed, u"BrojZahteva"_s), 6, 6), u"1 2 0 0 4 5"_s)
        << "after the header's number: " << named(changed, u"BrojZahteva"_s).join(u'|').toStdString();
    EXPECT_EQ(boxes(named(changed, u"PodRB"_s), 0, 2), u"_ 3"_s);
}

// The four totals are added up separately, column by column, and the result column is summed from
// the stored Rezultat values.
TEST(RequestFormLayouts, ChangeFormsSumAllFourAmounts)
{
    FormRequest r = request(2, [](FormRecord& l, int i) {
        l.set(u"Iznos"_s, i == 1 ? 1000.0 : 500.0);
        l.set(u"Plus"_s, i == 1 ? 200.0 : 0.0);
        l.set(u"Minus"_s, i == 1 ? 0.0 : 100.0);
        l.set(u"Rezultat"_s, i == 1 ? 1200.0 : 400.0);
    });
    const report::PageDocument doc = layOut(P::AppropriationChange, r);
    ASSERT_EQ(doc.pageCount(), 1);
    // The order is Iznos, Plus, Minus, Rezultat: 1000 + 500, 200 + 0, 0 + 100 and 1200 + 400.
    EXPECT_EQ(lineWith(doc.page(0), cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 1.500,00 200,00 100,00 1.600,00"_s);
    EXPECT_EQ(named(doc.page(0), u"RedniBroj"_s).size(), 10);

    const FormRequest six = request(6, [](FormRecord& l, int i) {
        l.set(u"Plus"_s, 10.0 * i);
        l.set(u"Minus"_s, 0.0);
        l.set(u"Rezultat"_s, 110.0 * i);
        l.set(u"Mesec"_s, u"3"_s);
        l.set(u"EK"_s, u"4631"_s);
    });
    const report::PageDocument quota = layOut(P::QuotaChange, six);
    ASSERT_EQ(quota.pageCount(), 2);
    EXPECT_EQ(boxes(named(quota.page(0), u"Mesec"_s), 0, 2), u"_ 3"_s);
    EXPECT_EQ(boxes(named(quota.page(0), u"EK"_s), 0, 4), u"4 6 3 1"_s);
    EXPECT_EQ(named(quota.page(1), u"RedniBroj"_s).size(), 24);
    EXPECT_EQ(pageWords(quota.page(1)).last(), cyr(u"UKUPNO:"_s) + u" 600,00 60,00 0,00 660,00"_s)
        << "the 24th row carries line 6's amounts alone";

    // Twelve lines exceed the ten rows of the first sheet, which brings up the continuation title.
    const report::PageDocument forty = layOut(P::AppropriationChange, request(12));
    EXPECT_TRUE(pageWords(forty.page(1)).contains(cyr(u"ZAHTEV ZA PROMENU U APROPIJACIJI - DOPUSKI LIST"_s)));
}

TEST(RequestFormLayouts, CancellationMarksTheKindAndUnfinishedDocuments)
{
    // The three lines carry the numbers 5 to 7 instead of 1 to 3, which shows whether the form
    // prints the stored number or counts by itself.
    const FormRequest r = request(3, [](FormRecord& l, int i) {
        l.set(u"VrstaZahteva"_s, i == 2 ? u"Bez preuzete obaveze"_s : u"Transfer sredstava"_s);
        l.set(u"NedovrseniDok"_s, i == 2 ? 1 : 0);
        l.set(u"RokZaPlacanje"_s, QDate(2024, 4, 30));
        l.set(u"Razlog"_s, u"Greska"_s);
        l.set(u"RedniBroj"_s, i + 4);
    });
    const report::PageDocument doc = layOut(P::Cancellation, r);
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.page(0);
    EXPECT_EQ(named(page, u"RedniBroj"_s).mid(0, 4), (QStringList{u"5"_s, u"6"_s, u"7"_s, QString()}))
        << "the stored numbers, then empty rows";
    EXPECT_EQ(named(page, u"RedniBroj"_s).size(), 15);
    EXPECT_EQ(named(page, u"Bez preuzete obaveze"_s).mid(0, 3), (QStringList{{}, u"x"_s, {}}));
    EXPECT_EQ(named(page, u"NedovrseniDok"_s).mid(0, 3), (QStringList{{}, u"x"_s, {}}));
    // No line has this kind, so its column must stay blank over the whole page.
    EXPECT_EQ(nonEmpty(named(page, u"Sa preuzetom obavezom"_s)), QStringList());
    EXPECT_EQ(boxes(named(page, u"RokZaPlacanje"_s), 0, 8), u"3 0 0 4 2 0 2 4"_s);
    EXPECT_EQ(lineWith(page, cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 600,00"_s);
    for (const QString& l : pageWords(page))
        EXPECT_FALSE(l.contains(cyr(u"Strana"_s))) << "the cancellation announces no sheets";
}

TEST(RequestFormLayouts, TreasuryLayoutsPrintEveryLineOnContinuationSheets)
{
    // The line's brojZahteva and the header's BrojZahteva differ in the case of one letter and
    // hold different numbers. The last part of the test depends on the line's value.
    const FormRequest r = request(12, [](FormRecord& l, int i) {
        l.set(u"FK"_s, u"760"_s);
        l.set(u"IzF"_s, u"04"_s);
        l.set(u"strProgram_Sifra"_s, u"1801"_s);
        l.set(u"PASifra"_s, i == 1 ? u"0701"_s : QString());
        l.set(u"SP"_s, u"4001"_s);
        l.set(u"hitno"_s, i == 1 ? 1 : 0);
        l.set(u"brojZahteva"_s, u"000077"_s);
    });
    // Without ownNumber the sheets show the number typed for the Treasury, not the request's own,
    // and the continuation repeats it.
    const report::PageDocument typed = layOut(P::CommitmentTreasury, r, core::Edition::ProgramBudget,
                                              [](RequestFormJob& j) { j.treasuryNumber = u"T-123"_s; });
    ASSERT_EQ(typed.pageCount(), 2);
    EXPECT_EQ(named(typed.page(0), u"BrojZahteva"_s), QStringList{u"T-123"_s});
    EXPECT_EQ(named(typed.page(0), u"Projekat"_s).mid(0, 2), (QStringList{u"0701"_s, u"4001"_s}));
    EXPECT_EQ(named(typed.page(0), u"Program"_s).at(0), u"1801"_s);
    EXPECT_EQ(named(typed.page(0), u"hitno"_s).mid(0, 2), (QStringList{u"Da"_s, u"Ne"_s}));
    EXPECT_EQ(lineWith(typed.page(0), cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 5.500,00"_s);
    // Lines 11 and 12 are not dropped: they fill the continuation sheet the count announces.
    const report::Page& more = typed.page(1);
    EXPECT_EQ(nonEmpty(named(more, u"RedniBroj"_s)), (QStringList{u"11"_s, u"12"_s}));
    // The continuation has 26 rows here, as on the payment request, against 25 on the ordinary
    // commitment.
    EXPECT_EQ(named(more, u"RedniBroj"_s).size(), 26);
    EXPECT_EQ(pageWords(more).last(), cyr(u"UKUPNO:"_s) + u" 2.300,00"_s);
    EXPECT_EQ(named(more, u"BrojZahteva"_s), QStringList{u"T-123"_s});
    // Empty rows draw no cell frames.
    for (const report::PagePrimitive* p : typed.page(0).texts()) {
        // A row with a line prints Da or Ne in this column, so an empty text identifies an empty
        // row.
        if (p->name == u"hitno"_s && p->text.isEmpty()) {
            EXPECT_FALSE(p->frame);
        }
    }

    const report::PageDocument own = layOut(P::CommitmentTreasury, r, core::Edition::ProgramBudget,
                                            [](RequestFormJob& j) {
                                                // ownNumber outranks a typed number: with both set,
                                                // the header's strBrojZahtevaDispl is printed.
                                                j.ownNumber = true;
                                                j.treasuryNumber = u"T-123"_s;
                                            });
    EXPECT_EQ(named(own.page(0), u"BrojZahteva"_s), QStringList{u"000120-24"_s});

    const report::PageDocument payment = layOut(P::PaymentWithCommitmentTreasury, r, core::Edition::ProgramBudget,
                                                [](RequestFormJob& j) { j.commitmentNumber = u"K-9"_s; });
    ASSERT_EQ(payment.pageCount(), 2);
    // QStringList(10, x) is a list of ten copies. The one commitment number of the job is repeated
    // on each of the ten lines of the first sheet.
    EXPECT_EQ(nonEmpty(named(payment.page(0), u"BrojPreuzeteObaveze"_s)), QStringList(10, u"K-9"_s));
    // The expected text begins with the header's SifraKorisnika 12345, followed by the line's IzF
    // 04.
    EXPECT_EQ(named(payment.page(0), u"EvidencioniRacun"_s).at(0), u"123450401"_s);
    const report::PageDocument ownPayment = layOut(P::PaymentWithCommitmentTreasury, r, core::Edition::ProgramBudget,
                                                   [](RequestFormJob& j) { j.ownNumber = true; });
    EXPECT_EQ(named(ownPayment.page(1), u"BrojPreuzeteObaveze"_s).mid(0, 2),
              (QStringList{u"000077"_s, u"000077"_s}));
}

TEST(RequestFormLayouts, StandardEditionTreasuryLinesShowNoProgramOrProject)
{
    // The lines do hold program and project codes, so the dashes come from the edition and not
    // from missing data.
    const FormRequest r = request(2, [](FormRecord& l, int) {
        l.set(u"strProgram_Sifra"_s, u"1801"_s);
        l.set(u"PASifra"_s, u"0701"_s);
        l.set(u"SP"_s, u"4001"_s);
    });
    for (const P print : {P::CommitmentTreasury, P::PaymentWithCommitmentTreasury}) {
        const report::PageDocument doc = layOut(print, r, core::Edition::Standard);
        const report::Page& page = doc.page(0);
        // Two lines show a dash and the third row stays blank: the dash stands for a withheld
        // value, not for an empty row.
        EXPECT_EQ(named(page, u"Program"_s).mid(0, 3), (QStringList{u"-"_s, u"-"_s, {}}));
        EXPECT_EQ(named(page, u"Projekat"_s).mid(0, 3), (QStringList{u"-"_s, u"-"_s, {}}));
    }
}

TEST(RequestFormLayouts, RequestWithoutLinesPrintsItsFirstSheetOnly)
{
    const report::PageDocument doc = layOut(P::Commitment, request(0));
    ASSERT_EQ(doc.pageCount(), 1);
    // Without lines no empty rows are printed either, whereas a commitment of three lines is
    // filled up to ten rows.
    EXPECT_TRUE(named(doc.page(0), u"RedniBroj"_s).isEmpty());
    EXPECT_EQ(lineWith(doc.page(0), cyr(u"UKUPNO:"_s)), cyr(u"UKUPNO:"_s) + u" 0,00"_s);
    // The caption and the note in parentheses are separate cells of one printed line, which
    // words() joins with a space.
    EXPECT_TRUE(pageWords(doc.page(0)).contains(cyr(u"B. Odobrewe za preuzimawe obaveze"_s) + u' '
                                                + cyr(u"(popuwava direktni korisnik buxeta)"_s)));
}

TEST(RequestFormLayouts, FormWritesAPdfPagePerSheet)
{
    int argc = 0;
    // Drawing text into a PDF needs Qt's font support, which requires a QGuiApplication. Qt allows
    // one application object at a time, so it is created for this test and destroyed at its end.
    QGuiApplication app(argc, nullptr);
    const report::PageDocument doc = layOut(P::Transfer, request(20));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"zahtev.pdf"_s);
    report::writePdf(doc, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The word boundary keeps the /Pages tree node out of the count, leaving the page objects.
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot upset the
    // conversion.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(u"/Type\\s*/Page\\b"_s)), 2);
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
