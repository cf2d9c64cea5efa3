// The official request forms printed from the request datasets of a logged-in
// workstation: the current request and its lines read once, drafts from the
// draft module, the preview through the prompt seam, nothing printed without
// a request, a print that writes nothing to the line tables, and the standard
// edition's Treasury lines.

#include "requests/request_world.h"

#include "codelists/CodeLists.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/ChangeRequests.h"
#include "treasury/form_pages.h"
#include "requests/data/ZahteviTempDM.h"
#include "treasury/RequestForms.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using formtest::cyr;
using formtest::named;
using treasury::RequestFormJob;
using treasury::RequestFormPrint;

namespace {

// Joins the page's texts with a bar in the order the page holds them and leaves out the empty
// ones. An expected text such as "UKUPNO:|150,00" therefore matches only when the total directly
// follows its label, with at most blank cells between them.
QString allText(const report::Page& page)
{
    QStringList out;
    for (const report::PagePrimitive* p : page.texts())
        if (!p->text.isEmpty())
            out << p->text;
    return out.join(u'|');
}

// Sets just the form and the preview title. A test that needs more, such as the Treasury number,
// sets it on the returned job.
RequestFormJob job(RequestFormPrint print)
{
    RequestFormJob j;
    j.print = print;
    j.title = u"Zahtev za transfer sredstava"_s;
    return j;
}

class RequestForms : public requesttest::RequestWorld {
protected:
    // The statement is run as given, so it has to name the year's schema itself.
    void year(const QString& sql) { admin.exec(sql); }

    // Adds up the rows numbered 0 in nine line tables, stored and draft. Zero after a print shows
    // that no padding rows were left there to fill up a form. Only the tables listed here are
    // looked at, so a further line table is not covered until it is added.
    qint64 fillerRows()
    {
        qint64 n = 0;
        for (const QString& t : {u"prilogstavke"_s, u"prilogstavke1"_s, u"prilogstavke1temp"_s, u"prilogstavke2temp"_s,
                                 u"prilogstavke3"_s, u"prilogstavke4"_s, u"prilogstavke5"_s, u"prilogstavke5temp"_s,
                                 u"prilogstavke6"_s})
            n += value(u"select count(*) from Kor1God2024."_s + t + u" where RedniBroj=0"_s).toLongLong();
        return n;
    }
};

} // namespace

TEST_F(RequestForms, DraftPaymentRequestPrintsItsCyrillicTitleOnBothSheetsAndWritesNothing)
{
    // The draft prints find their request through this module, so it has to exist before the
    // layout; without it a draft print yields no document, as NoRequestSelectedPrintsNothing
    // checks.
    requests::TZahteviTempDM& drafts = requests::TZahteviTempDM::create(**w, core::Edition::ProgramBudget);
    year(u"insert into Kor1God2024.priloggla1temp (BrojNaloga, BrojZahteva, SifraKorisnika, Iznos, SifraPriprema) "
         "values (4, '000004', '12345', 1100, 1)"_s);
    const qint64 draft = static_cast<qint64>(admin.lastInsertId());
    // The lines go in from 11 down to 1, against the order of their numbers, so finding "Nacrt 1"
    // first on the sheet proves sorting by number and not by insertion. Eleven is one more than
    // the first sheet takes, which puts "Nacrt 11" at the head of the second.
    for (int i = 11; i >= 1; --i)
        addLine(u"prilogstavke1temp"_s, draft, i, u"Opis, Iznos, EK"_s,
                db::sql::text(u"Nacrt %1"_s.arg(i)) + u", 100, '463111'"_s);
    // A line of the stored requests under the same key is no line of the draft.
    addLine(u"prilogstavke1"_s, draft, 1, u"Opis, Iznos"_s, u"'Tudja', 5"_s);
    // The form prints the row its dataset stands on, so the dataset is opened and positioned on
    // the draft before the layout is asked for.
    drafts.MyPrilogGla1->open();
    ASSERT_TRUE(drafts.MyPrilogGla1->locate(u"Record"_s, draft));

    const std::optional<report::PageDocument> doc =
        treasury::LayOutRequestForm(**w, job(RequestFormPrint::PaymentWithoutCommitmentDraft));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->pageCount(), 2);
    const QString title = u"ЗАХТЕВ ЗА ПЛАЋАЊЕ БЕЗ ПРЕУЗЕТЕ ОБАВЕЗЕ / ПРИВРЕМЕНИ ЗАХТЕВ"_s;
    EXPECT_TRUE(allText(doc->page(0)).contains(title));
    EXPECT_TRUE(allText(doc->page(1)).contains(title));
    EXPECT_EQ(named(doc->page(0), u"opis"_s).first(), u"Nacrt 1"_s) << "lines in the order of their numbers";
    EXPECT_EQ(named(doc->page(1), u"opis"_s).first(), u"Nacrt 11"_s);
    EXPECT_FALSE(allText(doc->page(0)).contains(u"Tudja"_s));
    EXPECT_TRUE(allText(doc->page(0)).contains(u"Dom zdravlja"_s)) << "the direct user's name";
    EXPECT_EQ(doc->title, u"Zahtev za transfer sredstava"_s);

    // The print previews through the prompt seam and leaves the line tables as they were.
    const qint64 before = value(u"select count(*) from Kor1God2024.prilogstavke1temp"_s).toLongLong();
    ui::ScriptedPrompter p;
    // The answer for the preview has to be queued before the print call, which opens the modal
    // form while it runs.
    p.expectModal(1);
    treasury::PrintRequestForm(**w, nullptr, job(RequestFormPrint::PaymentWithoutCommitmentDraft));
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].kind, ui::Prompt::Kind::ModalForm);
    EXPECT_EQ(p.prompts[0].text, u"TIzvPrilogNoviF"_s);
    // The count catches a row added to or lost from the draft's own table, and fillerRows catches
    // padding in the other line tables as well.
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke1temp"_s).toLongLong(), before);
    EXPECT_EQ(fillerRows(), 0);
}

TEST_F(RequestForms, TransferPrintsTheCurrentRequestOfItsDataset)
{
    // A second request with a line of its own stands in the same tables, so a layout that failed
    // to filter by the current header would show "Drugi zahtev".
    const qint64 other = addHeader(3, u"000006"_s);
    addLine(u"prilogstavke3"_s, other, 1, u"Opis, Iznos"_s, u"'Drugi zahtev', 1"_s);
    const qint64 record = addHeader(3, u"000007"_s);
    year(u"update Kor1God2024.priloggla3 set SifraKorisnika='12345', Iznos=1000 where Record="_s
         + db::sql::integer(record));
    // Sixteen lines of 10 make the page break visible in the totals: fifteen on the first page
    // give 150,00 and the last one alone gives 10,00 on the second. Each page sums its own lines;
    // nothing is carried over.
    for (int i = 1; i <= 16; ++i)
        addLine(u"prilogstavke3"_s, record, i, u"Opis, Iznos, DK, SP"_s,
                db::sql::text(u"Transfer %1"_s.arg(i)) + u", 10, '12345', '1234'"_s);
    openHeader(u"MyPrilogGla3"_s, record);

    const std::optional<report::PageDocument> doc = treasury::LayOutRequestForm(**w, job(RequestFormPrint::Transfer));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->pageCount(), 2);
    const QString first = allText(doc->page(0));
    EXPECT_FALSE(first.contains(u"Drugi zahtev"_s));
    EXPECT_TRUE(first.contains(cyr(u"UKUPNO:"_s) + u"|150,00"_s)) << first.toStdString();
    EXPECT_EQ(named(doc->page(0), u"BrojZahteva"_s).join(QString()), u"000007"_s);
    EXPECT_EQ(named(doc->page(0), u"SifraKorisnika"_s).join(QString()), u"12345"_s);
    // Codes are printed one character to a box, so the first six pieces belong to the first line.
    // The stored '1234' fills six boxes as 001234, with zeros put in front.
    EXPECT_EQ(named(doc->page(0), u"SP"_s).mid(0, 6).join(QString()), u"001234"_s);
    EXPECT_TRUE(allText(doc->page(1)).contains(cyr(u"UKUPNO:"_s) + u"|10,00"_s));
    EXPECT_EQ(fillerRows(), 0);
}

TEST_F(RequestForms, TheSignersNamesArePrintedAlsoWhenNoWindowHasTheirListOpen)
{
    // Two authorised persons added through their code list, whose window is closed again.
    db::Dataset& signers = codelists::OpenCodeList(**w, u"OvlLica"_s);
    QStringList codes;
    for (const QString& name : {u"Vera Veric"_s, u"Olga Olic"_s}) {
        signers.append();
        signers.field(u"Naziv"_s).setValue(name);
        signers.post();
        // The test sets no code itself, so it reads the one the record holds after posting. The
        // request header refers to its signers by these codes, while the form has to show the
        // names.
        codes << signers.field(u"Sifra"_s).asString();
    }
    // Closing the list is the point of the test: the layout must find the names without relying on
    // a dataset that a window happens to hold open.
    signers.close();
    const qint64 record = addHeader(3, u"000007"_s);
    year(u"update Kor1God2024.priloggla3 set SifraKorisnika='12345', Iznos=10, Overava="_s + db::sql::text(codes[0])
         + u", Odobrava="_s + db::sql::text(codes[1]) + u" where Record="_s + db::sql::integer(record));
    addLine(u"prilogstavke3"_s, record, 1, u"Opis, Iznos"_s, u"'Transfer', 10"_s);
    openHeader(u"MyPrilogGla3"_s, record);

    const std::optional<report::PageDocument> doc = treasury::LayOutRequestForm(**w, job(RequestFormPrint::Transfer));
    ASSERT_TRUE(doc.has_value());
    const QString text = allText(doc->page(0));
    // Either script is accepted, since the test is about the name being found and not about how it
    // is written.
    for (const QString& name : {u"Vera Veric"_s, u"Olga Olic"_s})
        EXPECT_TRUE(text.contains(name) || text.contains(cyr(name))) << name.toStdString() << "\n" << text.toStdString();
}

TEST_F(RequestForms, QuotaChangeNamesItsUserAndSumsEachPage)
{
    // The change request datasets are set up separately from the fixture's others, and this comes
    // before openHeader asks for MyPrilogGla8.
    requests::CreateChangeRequestDatasets(**w);
    year(u"insert into Kor1God2024.priloggla8 (BrojNaloga, BrojZahteva, SifraKorisnika, BrojZahtevaApr, OpisRazloga) "
         "values (3, '000003', '12345', '41', 'Rebalans')"_s);
    const qint64 record = static_cast<qint64>(admin.lastInsertId());
    // Six equal lines are one more than a page takes. Five of them give 500, 50, 0 and 550 on the
    // first page, and the sixth alone gives 100, 10, 0 and 110 on the second.
    for (int i = 1; i <= 6; ++i)
        addLine(u"prilogstavke8"_s, record, i, u"Opis, Iznos, plus, minus, rezultat, Mesec, EK"_s,
                u"'Kvota', 100, 10, 0, 110, '3', '4631'"_s);
    openHeader(u"MyPrilogGla8"_s, record);

    const std::optional<report::PageDocument> doc = treasury::LayOutRequestForm(**w, job(RequestFormPrint::QuotaChange));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->pageCount(), 2);
    const QString first = allText(doc->page(0));
    EXPECT_TRUE(first.contains(u"Dom zdravlja"_s)) << "looked up for a header without the name's look-up";
    EXPECT_TRUE(first.contains(u"Rebalans"_s));
    EXPECT_EQ(named(doc->page(0), u"BrojZahteva"_s).join(u','), u"0,0,0,0,0,3"_s);
    // The number is set to the right of its six boxes: '41' leaves four of them blank, whereas the
    // request's own number brings its leading zeros from the table.
    EXPECT_EQ(named(doc->page(0), u"BrojZahtevaApr"_s).join(u','), u",,,,4,1"_s);
    EXPECT_TRUE(first.contains(cyr(u"UKUPNO:"_s) + u"|500,00|50,00|0,00|550,00"_s)) << first.toStdString();
    // Matching at the end shows that the total is the last text printed on the page, with no line
    // after it.
    EXPECT_TRUE(allText(doc->page(1)).endsWith(cyr(u"UKUPNO:"_s) + u"|100,00|10,00|0,00|110,00"_s));
}

TEST_F(RequestForms, NoRequestSelectedPrintsNothing)
{
    // Two states are checked in turn, an open dataset without rows and a closed one. Both must
    // give an empty result, not a blank form.
    ds(u"MyPrilogGla4"_s).open();
    ASSERT_TRUE(ds(u"MyPrilogGla4"_s).isEmpty());
    EXPECT_FALSE(treasury::LayOutRequestForm(**w, job(RequestFormPrint::Cancellation)).has_value());
    ds(u"MyPrilogGla4"_s).close();
    EXPECT_FALSE(treasury::LayOutRequestForm(**w, job(RequestFormPrint::Cancellation)).has_value());
    // Without the draft module a draft print finds no request either.
    EXPECT_FALSE(treasury::LayOutRequestForm(**w, job(RequestFormPrint::CommitmentDraft)).has_value());

    // No answer is queued, and the empty prompt list shows that the print ends silently: neither a
    // preview nor a message appears.
    ui::ScriptedPrompter p;
    treasury::PrintRequestForm(**w, nullptr, job(RequestFormPrint::Cancellation));
    EXPECT_TRUE(p.prompts.empty());
}

namespace {

// Runs the same fixture in the other edition. SetUp replaces the inherited one, because the
// edition has to be chosen while the world is being built.
class StandardRequestForms : public RequestForms {
protected:
    void SetUp() override { setUpEdition(core::Edition::Standard); }
};

} // namespace

TEST_F(StandardRequestForms, TreasuryCommitmentShowsNoProgramOrProjectInTheStandardEdition)
{
    const qint64 record = addHeader(5, u"000009"_s);
    // Both lines do carry a program and an activity code, so the dashes expected below come from
    // the edition and not from missing data.
    for (int i = 1; i <= 2; ++i)
        addLine(u"prilogstavke5"_s, record, i, u"Iznos, strProgram_Sifra, PASifra, SP"_s,
                u"100, '1801', '0701', '4001'"_s);
    openHeader(u"MyPrilogGla5"_s, record);
    RequestFormJob j = job(RequestFormPrint::CommitmentTreasury);
    j.treasuryNumber = u"TR-5"_s;
    const std::optional<report::PageDocument> doc = treasury::LayOutRequestForm(**w, j);
    ASSERT_TRUE(doc.has_value());
    const report::Page& page = doc->page(0);
    // The two filled rows show a dash, while the third, which has no line, stays blank.
    EXPECT_EQ(named(page, u"Program"_s).mid(0, 3), (QStringList{u"-"_s, u"-"_s, {}}));
    EXPECT_EQ(named(page, u"Projekat"_s).mid(0, 3), (QStringList{u"-"_s, u"-"_s, {}}));
    // The Treasury number from the job takes the place of the header's own 000009 and is printed
    // as one text, not box by box.
    EXPECT_EQ(named(page, u"BrojZahteva"_s), QStringList{u"TR-5"_s});
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
