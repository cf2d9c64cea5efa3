/*
 * Lays out the printed Treasury forms for a commitment request and a payment request. Each layout
 * builds a first sheet of ten rows with a header and a summary closure, adds a continuation sheet
 * of 26 rows, and hands both to Compose. The small helpers draw at a given y and return the height
 * used, so callers add the result to y and the blocks stack downwards. The closures hold the
 * request header by reference and everything else by value, so the form's request must outlive
 * their use.
 */
#include "treasury/FormBoxes.h"
#include "treasury/FormKinds.h"

#include "requests/data/RequestKinds.h"

using namespace Qt::StringLiterals;

namespace treasury::forms {

namespace {

constexpr double kRow = 3.4; // 13 pixels at 96 dots per inch
constexpr double kCaption = 7;
constexpr double kValue = 7;

const QString kTitle5 = u"ZAHTEV ZA KREIRAWE PREUZETE OBAVEZE"_s;
const QString kTitle2 = u"ZAHTEV ZA PLA]AWE SA PREUZETOM OBAVEZOM"_s;
const QString kNipMinister = u"Odobrava ministar nadle`an za poslove NIP-a"_s;

/// The declaration of the Treasury layouts, in three lines.
const QString kDeclaration[] = {
    u"Ovim putem potvr|ujem da su po mom saznawu ovi podaci i prate}a dokumentacija istinito i ta~no prikazani, da je "
    "tro{ak na teret navedenih {ifara"_s,
    u"odgovaraju}i, da su nabavka i obaveza po osnovu pla}awa u skladu sa odgovaraju}im odredbama Zakona o javnim "
    "nabavkama, Zakona o buxetskom sistemu, "_s,
    u"kao i da sam lice ovla{}eno za potpisivawe ovog obrasca."_s,
};

/// A caption and its value on one line of the header or the summary.
void pair(Canvas& c, double x, double y, double captionWidth, const QString& caption, double valueWidth,
          const QString& value)
{
    c.caption({x, y, captionWidth, 4}, caption, kCaption);
    // The value box starts where the caption ends: with x 155, caption width 38 and value width 65
    // it covers 193 to 258.
    c.value({x + captionWidth, y, valueWidth, 4}, value, kValue).boxed();
}

// Draws three centred lines from the top of the band and returns the height they take. The title
// ends at 6.5 + 4 = 10.5, and the returned 11 leaves half a millimetre before the next block.
double heading(Canvas& c, double width, const QString& title)
{
    c.caption({0, 0, width, 3}, u"Republika Srbija"_s, 7, false, false, kCenter);
    c.caption({0, 3, width, 3}, kMinistry, 7, false, false, kCenter);
    c.caption({0, 6.5, width, 4}, title, 8, true, false, kCenter);
    return 11;
}

// Draws an underlined block title with an italic-sized note beside it from x 110, so a title has
// 110 mm before it meets the note. An empty note draws nothing, and the height is 4.5 in both
// cases.
double section(Canvas& c, double y, const QString& text, const QString& note = kUserFills)
{
    c.caption({0, y, 110, 4}, text, 7, true).font.underline = true;
    if (!note.isEmpty())
        c.caption({110, y, 140, 4}, note, 6, false, true);
    return 4.5;
}

double declaration(Canvas& c, double y, double width)
{
    // The bound is the number of entries in kDeclaration. Three lines at a pitch of 3 take 9, and
    // the returned 9.5 adds a small gap, so a change in the number of lines must change all three
    // places.
    for (int i = 0; i < 3; ++i)
        c.caption({0, y + 3 * i, width, 3}, kDeclaration[i], 6);
    return 9.5;
}

// Draws the closing block for the minister and returns its height, not its end position: top runs
// in page coordinates and the starting y is subtracted at the end. The letter continues the
// lettering of the blocks above, so a commitment passes "V. " after A and B, and a payment passes
// "G. " after A, B and V.
double nipMinister(Canvas& c, double y, double width, const QString& letter)
{
    double top = y;
    c.caption({0, top, 120, 4}, letter + kNipMinister, 7, true).font.underline = true;
    top += 4.5;
    top += c.emptySignature(top);
    top += c.decision(top, width);
    top += c.formNumber(top, width);
    return top - y;
}

// Base of the text columns here: it wraps a function that gives one string per line into the list
// of strings a cell expects. The function is moved into the closure, so the column can be copied
// and kept after this call. The column gets no name; callers that need one set it.
Column text(const QString& head, double width, std::function<QString(const FormRecord&)> value)
{
    Column c;
    c.head = head;
    c.width = width;
    c.kind = CellKind::Text;
    c.fontSize = 6;
    c.cells = [value = std::move(value)](const FormRecord& l) { return QStringList{value(l)}; };
    return c;
}

// The record field read for the cell also becomes the column's name. The name is captured by value
// because the closure runs after this function has returned.
Column field(const QString& head, double width, const QString& name)
{
    Column c = text(head, width, [name](const FormRecord& l) { return l.text(name); });
    c.name = name;
    return c;
}

// A column that shows "-" on every line whatever the record holds. It is marked Fixed instead of
// Text, and its name stays unset unless the caller gives one.
Column dash(const QString& head, double width)
{
    Column c = text(head, width, [](const FormRecord&) { return u"-"_s; });
    c.kind = CellKind::Fixed;
    return c;
}

/// The program and the project of a line; the standard edition prints "-".
void addProgramAndProject(std::vector<Column>& c, core::Edition edition)
{
    // Both branches add exactly two columns, 22 wide and named Program and Projekat, so the table
    // width and the column names are the same in every edition and only the cell contents differ.
    if (edition != core::Edition::ProgramBudget) {
        c.push_back(dash(u"Program:"_s, 22));
        c.back().name = u"Program"_s;
        c.push_back(dash(u"Projekat:"_s, 22));
        c.back().name = u"Projekat"_s;
        return;
    }
    c.push_back(field(u"Program:"_s, 22, u"strProgram_Sifra"_s));
    c.back().name = u"Program"_s;
    c.push_back(text(u"Projekat:"_s, 22, [](const FormRecord& l) {
        // The activity code takes precedence; the project code in SP is printed only when PASifra
        // is empty.
        const QString activity = l.text(u"PASifra"_s);
        return activity.isEmpty() ? l.text(u"SP"_s) : activity;
    }));
    c.back().name = u"Projekat"_s;
}

// The width given here is repeated in the TotalRow call of the same layout, 40 for commitments and
// 35 for payments. Change both together, or the total no longer matches the column above it.
Column amount(double width)
{
    Column c = amountColumn(u"Iznos"_s, width, u"Iznos"_s);
    c.fontSize = 6;
    return c;
}

Column lineNumber()
{
    Column c = numberColumn(12);
    c.fontSize = 6;
    return c;
}

// The columns of the commitment table, used for the first sheet and for the continuation. The
// widths add up to 245, with the amount as the last 40.
std::vector<Column> commitmentColumns(core::Edition edition)
{
    std::vector<Column> c{lineNumber(),
                          field(u"Funkcionalna klasifikacija"_s, 20, u"FK"_s),
                          field(u"Ekonomska klasifikacija"_s, 22, u"EK"_s),
                          dash(u"Podekonomska klasifikacija"_s, 22),
                          field(u"Izvor finansirawa:"_s, 20, u"IzF"_s),
                          dash(u"Podzvor finansirawa:"_s, 22)};
    addProgramAndProject(c, edition);
    c.push_back(text(u"O~ekivani datum pla}awa"_s, 28, [](const FormRecord& l) { return l.dateText(u"datpl"_s); }));
    // Only the value 1 prints "Da"; any other number prints "Ne".
    c.push_back(text(u"Hitno"_s, 15,
                     [](const FormRecord& l) { return l.integer(u"hitno"_s) == 1 ? u"Da"_s : u"Ne"_s; }));
    c.back().name = u"hitno"_s;
    c.push_back(amount(40));
    return c;
}

// With own numbers each row prints the brojZahteva of its line; otherwise every row repeats the
// one number typed for the job.
Column commitmentNumber(bool own, const QString& typed)
{
    Column c = text(u"Broj preuzete obaveze"_s, 30,
                    [own, typed](const FormRecord& l) { return own ? l.text(u"brojZahteva"_s) : typed; });
    c.name = u"BrojPreuzeteObaveze"_s;
    return c;
}

std::vector<Column> paymentColumns(const FormContext& form)
{
    // These values are copied out of the form so that the column closures carry their own copies
    // and do not refer back to it.
    const bool own = form.job.ownNumber;
    const QString typed = form.job.commitmentNumber;
    const QString user = form.request.header.text(u"SifraKorisnika"_s);
    std::vector<Column> c{lineNumber(),
                          commitmentNumber(own, typed),
                          field(u"Funkcionalna klasifikacija"_s, 20, u"FK"_s),
                          field(u"Ekonomska klasifikacija"_s, 20, u"EK"_s),
                          dash(u"Podekonomska klasifikacija:"_s, 20),
                          field(u"Izvor finansirawa:"_s, 18, u"IzF"_s),
                          dash(u"Podizvor finansirawa:"_s, 20)};
    addProgramAndProject(c, form.edition);
    // The account is joined as text from the user code, the line's source of funds and a fixed
    // "01": user 10523 with source 04 gives 105230401. Nothing is padded, so the parts must
    // already have their full length.
    c.push_back(text(u"Evidencioni ra~un:"_s, 35,
                     [user](const FormRecord& l) { return user + l.text(u"IzF"_s) + u"01"_s; }));
    c.back().name = u"EvidencioniRacun"_s;
    c.push_back(amount(35));
    return c;
}

// Chooses the number printed on every sheet: the typed Treasury number when own numbers are off,
// else the display number of the header, else one built from number and suffix.
QString requestNumber(const FormContext& form)
{
    if (!form.job.ownNumber)
        return form.job.treasuryNumber;
    // The number as the lists show it; a header read without that column
    // (the exchange window's) gives it from its parts.
    const FormRecord& h = form.request.header;
    // Trimming makes a column of blanks count as missing, so the parts below are used instead.
    const QString shown = h.text(u"strBrojZahtevaDispl"_s).trimmed();
    if (!shown.isEmpty())
        return shown;
    const QString number = h.text(u"BrojZahteva"_s).trimmed();
    const QString suffix = h.text(u"strBrojZahtevaSuf"_s).trimmed();
    return suffix.isEmpty() ? number : requests::RequestNumberDisplay(number, suffix);
}

/// A sheet of a Treasury layout: `rows` rows of 3.4 mm whose empty rows
/// draw only the table's side rules.
Sheet treasurySheet(std::vector<Column> columns, int rows, bool continuation)
{
    Sheet s;
    s.page = Landscape(12, 10, 17, 20);
    s.rows = rows;
    s.continuation = continuation;
    s.rowHeight = kRow;
    s.headHeight = 9;
    s.frameEmptyRows = false;
    s.columns = std::move(columns);
    return s;
}

/// The user's name and code, and on the next line the request number.
double userAndNumber(Canvas& c, double y, const FormRecord& h, const QString& number)
{
    pair(c, 0, y, 38, u"Naziv korisnika buxeta"_s, 110, h.text(u"KomNazKor"_s));
    pair(c, 155, y, 38, u"[ifra korisnika buxeta"_s, 30, h.text(u"SifraKorisnika"_s));
    pair(c, 0, y + 5, 38, u"Broj zahteva"_s, 40, number);
    // pair places the value last, so the item renamed here is the box with the number. Nothing may
    // be drawn between that call and this line.
    c.band().items.back().name = u"BrojZahteva"_s;
    // Two lines are drawn but only the first is counted. The returned y is therefore that of the
    // number line, and callers place further pairs or the page count to the right of it before
    // they move on.
    return 5;
}

/// The continuation sheet of a Treasury layout: the lines after the tenth,
/// 26 rows per page, each page closed by its total, as the sheet count
/// announces them.
Sheet continuation(const FormContext& form, const QString& title, std::vector<Column> columns)
{
    const FormRecord& h = form.request.header;
    const QString number = requestNumber(form);
    const int sheets = form.sheets;
    Sheet more = treasurySheet(std::move(columns), 26, true);
    // The header is 22 high: 11 for the heading, 5 for the user line and 6 for the number line.
    // The page count gets 1 here where the first sheets pass 0.
    more.header = [&h, title, number, sheets](Canvas& c, double width) {
        double y = heading(c, width, title + u" - DOPUNSKI LIST"_s);
        y += userAndNumber(c, y, h, number);
        c.pageOf(width - 40, y, 1, sheets);
        return y + 6;
    };
    return more;
}

} // namespace

report::PageDocument LayOutTreasuryCommitment(const FormContext& form)
{
    const FormRecord& h = form.request.header;
    const QString number = requestNumber(form);
    const int sheets = form.sheets;
    Sheet first = treasurySheet(commitmentColumns(form.edition), 10, false);
    first.header = [&h, number, sheets](Canvas& c, double width) {
        double y = heading(c, width, kTitle5);
        y += section(c, y, u"A. Zahtev za kreirawe preuzete obaveze"_s);
        y += userAndNumber(c, y, h, number);
        pair(c, 85, y, 28, u"Datum dokumenta"_s, 25, h.dateText(u"dattimCreated"_s));
        pair(c, 155, y, 38, u"Datum dospe}a"_s, 25, h.dateText(u"dattimDokument"_s));
        y += 5;
        pair(c, 0, y, 38, u"Broj dokumenta"_s, 40, h.text(u"BrojDok"_s));
        pair(c, 85, y, 28, u"Finalni dokument"_s, 25, u"Da"_s);
        pair(c, 155, y, 38, u"Vrsta dokumenta"_s, 65, h.text(u"strDocType_Naziv"_s));
        y += 5;
        pair(c, 0, y, 38, u"Naziv primaoca sredstava"_s, 110, h.text(u"PrimalacCalc"_s));
        pair(c, 155, y, 38, u"Teku}i ra~un"_s, 65, h.text(u"RacunKomitenta"_s));
        y += 5;
        pair(c, 0, y, 38, u"Opis"_s, 220, h.text(u"strOpis"_s));
        y += 5;
        // Both amounts in this line come from the request header, while the total under the table
        // comes from the sums handed to the summary.
        const QString total = h.money(u"Iznos"_s).text();
        pair(c, 0, y, 38, u"UKUPAN IZNOS OBAVEZE"_s, 40, total);
        c.caption({79, y, 8, 4}, u"RSD"_s, kCaption);
        pair(c, 95, y, 28, u"Iznos dokumenta"_s, 40, total);
        c.caption({164, y, 8, 4}, u"RSD"_s, kCaption);
        c.pageOf(width - 40, y, 0, sheets);
        return y + 6;
    };
    // Worked out once the columns are in the sheet and copied into the summary, so the total row
    // ends at the right edge of the amount column.
    const double right = AmountRight(first.columns);
    first.summary = [&h, right](Canvas& c, double width, const Sums& sums) {
        double y = 1;
        y += TotalRow(c, y, right, 40, sums[0].text());
        y += section(c, y, u"B. Odobrewe za kreirawe preuzete obaveze"_s);
        y += declaration(c, y, width);
        y += c.signatures(y, h);
        y += nipMinister(c, y, width, u"V. "_s);
        return y;
    };
    // The columns are built a second time because the first sheet took its vector by move. Compose
    // receives the address of this local sheet, which lives until the call has returned.
    const Sheet more = continuation(form, kTitle5, commitmentColumns(form.edition));
    return Compose(form, first, &more);
}

report::PageDocument LayOutTreasuryPayment(const FormContext& form)
{
    const FormRecord& h = form.request.header;
    const QString number = requestNumber(form);
    const int sheets = form.sheets;
    Sheet first = treasurySheet(paymentColumns(form), 10, false);
    // Shorter than the commitment header: 11 + 4.5 + 5 + 5 + 6 gives 31.5. The recipient's data
    // stand in the summary below the table instead.
    first.header = [&h, number, sheets](Canvas& c, double width) {
        double y = heading(c, width, kTitle2);
        y += section(c, y, u"A. Zahtev za pla}awe sa preuzetom obavezom"_s);
        y += userAndNumber(c, y, h, number);
        pair(c, 155, y, 38, u"Datum kreirawa"_s, 25, h.dateText(u"dattimCreated"_s));
        y += 5;
        pair(c, 0, y, 38, u"UKUPNI IZNOS"_s, 40, h.money(u"Iznos"_s).text());
        c.caption({79, y, 8, 4}, u"RSD"_s, kCaption);
        pair(c, 95, y, 28, u"Rok za pla}awe:"_s, 25, h.dateText(u"DatumIsplate"_s));
        c.pageOf(width - 40, y, 0, sheets);
        return y + 6;
    };
    const double right = AmountRight(first.columns);
    first.summary = [&h, right](Canvas& c, double width, const Sums& sums) {
        double y = 1;
        y += TotalRow(c, y, right, 35, sums[0].text());
        y += section(c, y, u"B. Podaci o primaocu"_s);
        const QString model = h.text(u"Modul"_s);
        pair(c, 0, y, 30, u"Teku}i ra~un"_s, 60, h.text(u"RacunKomitenta"_s));
        // Only model 97 is printed; for any other value the box stays empty, while the reference
        // number beside it is printed regardless. The model box ends at 95 + 38 + 10 = 143, so the
        // next one starts at 144.
        pair(c, 95, y, 38, u"Poziv na broj (odobrewa)"_s, 10, model == u"97"_s ? model : QString());
        c.value({144, y, 60, 4}, h.text(u"GenBroj"_s), kValue).boxed();
        y += 5;
        pair(c, 0, y, 30, u"[ifra pla}awa"_s, 20, h.text(u"SifraPlacanja"_s));
        pair(c, 55, y, 25, u"Svrha pla}awa"_s, 120, h.text(u"strSvrha"_s));
        y += 5;
        pair(c, 0, y, 30, u"Vrsta dokumenta"_s, 60, h.text(u"strDocType_Naziv"_s));
        pair(c, 95, y, 28, u"Finalni dokument"_s, 15, u"Da"_s);
        pair(c, 145, y, 30, u"Broj dokumenta"_s, 50, h.text(u"BrojDok"_s));
        y += 5;
        // The recipient name stored with the request wins; the partner's name is used only when
        // that is empty.
        QString name = h.text(u"nazivPrimaoca"_s);
        if (name.isEmpty())
            name = h.text(u"NazivKomitenta"_s);
        pair(c, 0, y, 30, u"Naziv primaoca"_s, 165, name);
        y += 5.5;
        y += section(c, y, u"V. Odobrewe za pla}awe"_s);
        y += declaration(c, y, width);
        y += c.signatures(y, h);
        y += nipMinister(c, y, width, u"G. "_s);
        return y;
    };
    const Sheet more = continuation(form, kTitle2, paymentColumns(form));
    return Compose(form, first, &more);
}

} // namespace treasury::forms
