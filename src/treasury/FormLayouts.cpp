/*
 * Chooses the layout for a requested print and holds the parts that the layouts share. FormInfo
 * turns the print into a form kind with its flags, tables and row capacities; LayOutRequestForm
 * puts these and the announced sheet count into a FormContext and hands it to one layout function.
 * The drawing helpers return the height or width they take up, so that the next part can be placed
 * after them. Compose splits the lines between the first and the continuation sheet and joins the
 * pages into one document.
 */
#include "platform/report/SevenBitCode.h"
#include "treasury/FormBoxes.h"
#include "treasury/FormKinds.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace treasury {

using namespace forms;

// Several prints share a kind and differ in the flags, the line table or the row counts. The two
// row counts feed SheetCount, so they must agree with the `rows` of the sheets that the layout
// passes to Compose; otherwise the announced number of sheets differs from the pages printed.
RequestFormInfo FormInfo(RequestFormPrint print)
{
    using P = RequestFormPrint;
    RequestFormInfo i;
    const QString noviF = u"TIzvPrilogNoviF"_s;
    const QString prilog2F = u"TIzvPrilog2F"_s;
    switch (print) {
    case P::PaymentWithoutCommitment:
    case P::PaymentWithoutCommitmentDraft:
        i = {1, print == P::PaymentWithoutCommitmentDraft, false, false, u"MyPrilogGla1"_s,
             print == P::PaymentWithoutCommitmentDraft ? u"prilogstavke1temp"_s : u"prilogstavke1"_s, 10, 26, noviF};
        break;
    case P::PaymentWithCommitment:
    case P::PaymentWithCommitmentNip:
    case P::PaymentWithCommitmentTreasury:
    case P::PaymentWithCommitmentDraft:
        i = {2, print == P::PaymentWithCommitmentDraft, print == P::PaymentWithCommitmentNip,
             print == P::PaymentWithCommitmentTreasury, u"MyPrilogGla"_s,
             print == P::PaymentWithCommitmentDraft ? u"prilogstavke2temp"_s : u"prilogstavke"_s, 10, 26, noviF};
        break;
    case P::Transfer:
        i = {3, false, false, false, u"MyPrilogGla3"_s, u"prilogstavke3"_s, 15, 27, u"TIzvPrilogF"_s};
        break;
    case P::Cancellation:
        // The 0 rows per further sheet mean that there is no continuation: LayOutRequestForm then
        // announces one sheet whatever the number of lines.
        i = {4, false, false, false, u"MyPrilogGla4"_s, u"prilogstavke4"_s, 15, 0, u"TIzvPrilogF"_s};
        break;
    case P::Commitment:
    case P::CommitmentNip:
    case P::CommitmentDraft:
    case P::CommitmentDraftNip: {
        const bool draft = print == P::CommitmentDraft || print == P::CommitmentDraftNip;
        i = {5, draft, print == P::CommitmentNip || print == P::CommitmentDraftNip, false, u"MyPrilogGla5"_s,
             draft ? u"prilogstavke5temp"_s : u"prilogstavke5"_s, 10, 25, prilog2F};
        break;
    }
    case P::CommitmentTreasury:
        // Same kind as the ordinary commitment, but with 26 rows on a further sheet instead of 25:
        // 36 lines make 2 sheets here and 3 there.
        i = {5, false, false, true, u"MyPrilogGla5"_s, u"prilogstavke5"_s, 10, 26, noviF};
        break;
    case P::CommitmentChange:
        i = {6, false, false, false, u"MyprilogGla6"_s, u"prilogstavke6"_s, 10, 25, prilog2F};
        break;
    case P::AppropriationChange:
        i = {7, false, false, false, u"MyPrilogGla7"_s, u"prilogstavke7"_s, 10, 25, prilog2F};
        break;
    case P::QuotaChange:
        i = {8, false, false, false, u"MyPrilogGla8"_s, u"prilogstavke8"_s, 5, 24, prilog2F};
        break;
    }
    return i;
}

report::PageDocument LayOutRequestForm(const FormRequest& request, const RequestFormJob& job, core::Edition edition)
{
    const RequestFormInfo info = FormInfo(job.print);
    FormContext form{request, job, edition};
    form.draft = info.draft;
    form.nip = info.nip;
    form.sheets = info.perSheet > 0
        ? SheetCount(static_cast<int>(request.lines.size()), info.firstSheet, info.perSheet)
        : 1;
    // The flag must be tested before the kind, because the treasury prints carry kinds 5 and 2,
    // which the switch below would send to the ordinary layouts.
    if (info.treasury)
        return info.kind == 5 ? LayOutTreasuryCommitment(form) : LayOutTreasuryPayment(form);
    switch (info.kind) {
    case 1: return LayOutPaymentWithoutCommitment(form);
    case 2: return LayOutPaymentWithCommitment(form);
    case 3: return LayOutTransfer(form);
    case 4: return LayOutCancellation(form);
    case 5: return LayOutCommitment(form);
    case 6: return LayOutCommitmentChange(form);
    case 7: return LayOutAppropriationChange(form);
    default: return LayOutQuotaChange(form);
    }
}

namespace forms {

double TableWidth(const std::vector<Column>& columns)
{
    double w = 0;
    for (const Column& c : columns)
        w += c.width;
    return w;
}

// Adds up widths to the end of the first amount column, for example 18 + 27 + 30 = 75 when the
// third column is the first amount. Without an amount column the result is the full table width.
double AmountRight(const std::vector<Column>& columns)
{
    double right = 0;
    for (const Column& c : columns) {
        right += c.width;
        if (c.kind == CellKind::Amount)
            return right;
    }
    return right;
}

double Section(Canvas& c, double y, const QString& section, const QString& note)
{
    c.caption({0, y, 108, 5}, section, 9, true);
    if (!note.isEmpty())
        c.caption({108, y, 160, 5}, note, 7, false, true);
    return 5.5;
}

double UserName(Canvas& c, double y, const FormRecord& header)
{
    c.caption({0, y, 58, 5}, u"Naziv direktnog korisnika buxeta"_s, 7);
    c.value({58, y, 180, 5}, header.text(u"KomNazKor"_s), 10);
    return 6;
}

double CodeAndNumber(Canvas& c, double y, const FormRecord& header)
{
    c.caption({0, y, 58, 5}, u"[ifra direktnog korisnika buxeta"_s, 7);
    c.boxes(58, y, 5.5, 5, BoxChars(header.text(u"SifraKorisnika"_s), 5), 10, u"SifraKorisnika"_s);
    c.caption({95, y, 25, 5}, u"Broj zahteva"_s, 7, false, false, kRight);
    c.boxes(122, y, 5.5, 5, BoxChars(header.text(u"BrojZahteva"_s), 6), 10, u"BrojZahteva"_s);
    return 6.5;
}

// An invalid date still draws its eight boxes and both slashes, with the boxes empty, so it can be
// filled in by hand. The width returned is eight boxes of 5 and two slashes of 3, 46 in all.
double DateBoxes(Canvas& c, double x, double y, const QDate& date)
{
    const QString t = DateBoxText(date);
    const QStringList chars = BoxChars(t, 8);
    const double w = 5;
    const QString name = u"datum"_s;
    c.boxes(x, y, w, 5, chars.mid(0, 2), 10, name);
    c.value({x + 2 * w, y, 3, 5}, u"/"_s, 9, kCenter);
    c.boxes(x + 2 * w + 3, y, w, 5, chars.mid(2, 2), 10, name);
    c.value({x + 4 * w + 3, y, 3, 5}, u"/"_s, 9, kCenter);
    c.boxes(x + 4 * w + 6, y, w, 5, chars.mid(4, 4), 10, name);
    return 8 * w + 6;
}

double Declaration(Canvas& c, double y, double width, const QString& first, const QString& second)
{
    c.caption({0, y, width, 3}, first, 5.5);
    c.caption({0, y + 3, width, 3}, second, 5.5);
    return 6.5;
}

// The label ends 1 unit left of the amount box: it starts 30 before the box and is 29 wide.
double TotalRow(Canvas& c, double y, double right, double amountWidth, const QString& sum)
{
    c.caption({right - amountWidth - 30, y, 29, 5}, u"UKUPNO:"_s, 8, true, false, kRight);
    c.value({right - amountWidth, y, amountWidth, 5}, sum, 8, kRight).boxed();
    return 6;
}

QString TitleOf(const FormContext& form, const QString& stored)
{
    return form.draft ? stored + kDraftSuffix : stored;
}

QString ContinuationTitleOf(const FormContext& form, const QString& stored)
{
    return form.draft ? stored + kDraftSuffix : stored + u" - DOPUNSKI LIST"_s;
}

std::vector<Column> LineCodes(bool firstSheetEconomic)
{
    Column ek = boxColumn(u"[ifra ekonomske klasifikacije"_s, 27, 6, u"EK"_s);
    // Only the cell function is replaced; the name, width and six boxes stay.
    // FirstSheetEconomicBoxes returns six entries in every case, which matches the box count.
    if (firstSheetEconomic)
        ek.cells = [](const FormRecord& l) { return FirstSheetEconomicBoxes(l.text(u"EK"_s)); };
    return {
        boxColumn(u"[ifra indirektnog korisnika buxeta"_s, 18, 4, u"IK"_s),
        boxColumn(u"[ifra funkcionalne klasifikacije"_s, 13.5, 3, u"FK"_s),
        ek,
        boxColumn(u"Po{ifra ekonomske klasifi- kacije"_s, 9, 2, u"PEK"_s),
        boxColumn(u"[ifra izvora finansi- rawa"_s, 9, 2, u"IzF"_s),
        boxColumn(u"Pod{ifra izvora finansi- rawa"_s, 9, 2, u"PIF"_s),
        ProjectColumn(),
    };
}

Column ProjectColumn()
{
    Column c = boxColumn(u"[ifra projekta"_s, 27, 6, [](const FormRecord& l) { return ProjectBoxText(l.text(u"SP"_s)); });
    // The boxColumn overload that takes a function leaves the name empty, so the field name is set
    // here and the boxes of this column carry it as the others do.
    c.name = u"SP"_s;
    return c;
}

report::PageDocument Compose(const FormContext& form, const Sheet& first, const Sheet* continuation)
{
    const std::vector<FormRecord>& lines = form.request.lines;
    // Without a continuation sheet every line goes to the first one, which LayOutSheet lets grow
    // past its `rows`. With one, 12 lines and 10 rows give 10 and 2.
    const size_t onFirst = continuation ? std::min(lines.size(), static_cast<size_t>(first.rows)) : lines.size();
    std::vector<const FormRecord*> firstLines;
    std::vector<const FormRecord*> moreLines;
    for (size_t i = 0; i < lines.size(); ++i)
        (i < onFirst ? firstLines : moreLines).push_back(&lines[i]);
    report::PageDocument doc = LayOutSheet(first, firstLines);
    if (continuation && !moreLines.empty())
        doc.append(LayOutSheet(*continuation, moreLines));
    doc.title = form.job.title;
    // Has to follow the append, so that the continuation pages are reordered too.
    PutInReadingOrder(doc);
    return doc;
}

} // namespace forms

} // namespace treasury
