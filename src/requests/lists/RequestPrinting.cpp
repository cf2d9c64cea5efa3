/*
 * Turns a print command of a request list into a RequestPrintJob and passes it to a printer
 * function installed from outside. Requests are matched by kind and header table against a fixed
 * table of cases, while posting orders take their number from the FinBroj text of the current
 * header row. Both paths end in hand(), which drops a command that produced no job and shows a
 * message when no printer is installed. The installed printer is the only state kept between
 * calls.
 */
#include "requests/lists/RequestPrinting.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/ListCommands.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// Holds the one printer of the program. As a local static it exists from the first use, so it can
// be installed at any point of the start-up without depending on the initialisation order of other
// files.
RequestPrinter& installedPrinter()
{
    static RequestPrinter printer;
    return printer;
}

/// One case of "Ispis zahteva": kind, header table, and the job's fixed part.
struct PrintCase {
    int kind;
    const char16_t* table; ///< upper case; empty: any table of the kind
    const char16_t* caption;
    const char16_t* header;
    const char16_t* lines;
    bool drafts;
    const char16_t* heading;
    const char16_t* title;
    const char16_t* secondSearch; ///< empty: none
    int columns;                  ///< index into kColumns
    bool nip;
};

// PrintCase::columns is a position in this list, so entries may be added at the end but not
// reordered. The widths add up to 605 pixels in the first two sets, used by the wide jobs of kinds
// 1 and 2, and to 380 in the others.
const QList<QList<std::pair<QString, int>>> kColumns = {
    {{u"BrojZahteva"_s, 75}, {u"DatumIsplate"_s, 100}, {u"Iznos"_s, 130}, {u"KOmNazKomitent"_s, 300}},
    {{u"BrojZahteva"_s, 75}, {u"DatumIsplate"_s, 100}, {u"Iznos"_s, 130}, {u"KomNazKomitent"_s, 300}},
    {{u"BrojZahteva"_s, 75}, {u"DatumIsplate"_s, 100}, {u"Iznos"_s, 205}},
    {{u"BrojZahteva"_s, 75}, {u"Iznos"_s, 305}},
    {{u"BrojZahteva"_s, 75}, {u"Iznos"_s, 100}, {u"KomNazKomitent"_s, 205}},
    {{u"BrojZahteva"_s, 75}, {u"Iznos"_s, 100}, {u"KOmNazKomitent"_s, 205}},
    {{u"BrojZahteva"_s, 75}, {u"OpisRazloga"_s, 175}, {u"Iznos"_s, 130}},
};

// Kinds 1, 2 and 5 have two rows, regular and draft, told apart by the header table; the other
// kinds accept any table. Table names must be written in upper case here because the list's name
// is converted before the comparison. A draft row repeats the dataset names of the regular row,
// and its drafts flag selects the module they are taken from.
const PrintCase kCases[] = {
    {1, u"PRILOGGLA1", u"Zahtev za placanje bez preuzete obaveze", u"MyPrilogGla1", u"MyPrilogStavke1", false,
     u"Izveštaj: Zahtev za plaćanje bez preuzete obaveze", u"Zahtev za plaćanje bez preuzete obaveze",
     u"Šifra primaoca", 0, false},
    {1, u"PRILOGGLA1TEMP", u"Zahtev za placanje bez preuzete obaveze (privremeni)", u"MyPrilogGla1",
     u"MyPrilogStavke1", true, u"Izveštaj: Zahtev za plaćanje bez preuzete obaveze (privremeni)",
     u"Zahtev za plaćanje bez preuzete obaveze (privremeni zahtevi)", u"Šifra primaoca", 0, false},
    {2, u"PRILOGGLA", u"Zahtev za placanje sa preuzetom obavezom", u"MyPrilogGla", u"MyPrilogStavke", false,
     u"Izveštaj: Zahtev za plaćanje sa preuzetom obavezom", u"Zahtev za plaćanje sa preuzetom obavezom",
     u"Šifra primaoca", 1, true},
    {2, u"PRILOGGLA2TEMP", u"Zahtev za placanje sa preuzetom obavezom (privremeni)", u"MyPrilogGla",
     u"MyPrilogStavke", true, u"Izveštaj: Zahtev za plaćanje sa preuzetom obavezom (privremeni)",
     u"Zahtev za plaćanje sa preuzetom obavezom (privremeni zahtevi)", u"Šifra primaoca", 1, true},
    {3, u"", u"Zahtev za transfer sredstava", u"MyPrilogGla3", u"MyPrilogStavke3", false,
     u"Izveštaj: Zahtev za transfer sredstava", u"Zahtev za transfer sredstava", u"", 2, false},
    {4, u"", u"Otkazivanje zahteva za placanje i transfer sredstava", u"MyPrilogGla4", u"MyPrilogStavke4", false,
     u"Izveštaj: Otkazivanje zahteva za plaćanje i transfer sredstava",
     u"Otkazivanje zahteva za plaćanje i transfer sredstava", u"", 3, false},
    {5, u"PRILOGGLA5", u"Zahtev za preuzimanje obaveze", u"MyPrilogGla5", u"MyPrilogStavke5", false,
     u"Izveštaj: Zahtev za preuzimanje obaveze", u"Zahtev za preuzimanje obaveze", u"Šifra primaoca", 4, true},
    {5, u"PRILOGGLA5TEMP", u"Zahtev za preuzimanje obaveze (privremeni)", u"MyPrilogGla5", u"MyPrilogStavke5", true,
     u"Izveštaj: Zahtev za preuzimanje obaveze (privremeni)", u"Zahtev za preuzimanje obaveze (privremeni zahtevi)",
     u"Šifra primaoca", 4, true},
    {6, u"", u"Zahtev za promenu preuzete obaveze", u"MyprilogGla6", u"MyPrilogStavke6", false,
     u"Izveštaj: Zahtev za promenu preuzete obaveze", u"Zahtev za promenu preuzete obaveze", u"Broj naloga", 5,
     false},
    {7, u"", u"Zahtev za promenu u aproprijaciji", u"MyPrilogGla7", u"MyPrilogStavke7", false,
     u"Izveštaj: Zahtev za promenu u aproprijaciji", u"Zahtev za promenu u aproprijaciji", u"Opis razloga", 6,
     false},
    {8, u"", u"Zahtev za promenu kvote", u"MyPrilogGla8", u"MyPrilogStavke8", false,
     u"Izveštaj: Zahtev za promenu kvote", u"Zahtev za promenu kvote", u"Opis razloga", 6, false},
};

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The job is tested before the printer, so a command with nothing to print stays silent even when
// no printer is installed.
void hand(const ListContext& list, const std::optional<RequestPrintJob>& job)
{
    if (!job)
        return;
    if (!installedPrinter()) {
        ui::showMessage(kPrintingNotAvailable);
        return;
    }
    installedPrinter()(list, *job);
}

void printPostingOrder(const ListContext& list, bool commitmentOrder)
{
    // FinBroj is read from the current row, so a closed or empty header has no order to print and
    // the command ends without a message.
    if (!list.header || !list.header->active() || list.header->isEmpty())
        return;
    const db::Field* f = list.header->findField(u"FinBroj"_s);
    if (!f)
        return;
    const std::optional<qint64> order = PostingOrderOf(f->asString(), list.kind, commitmentOrder);
    if (!order)
        return;
    hand(list, PostingOrderPrintJob(*order));
}

} // namespace

RequestPrintJob PostingOrderPrintJob(qint64 order)
{
    RequestPrintJob job;
    job.what = RequestPrintJob::What::PostingOrder;
    job.caption = u"Nalog za knjizenje pomocne knjige"_s;
    job.postingOrder = order;
    job.searchItems = {u"Broj knjizenja"_s,
                       u"Broj dokumenta"_s,
                       u"Broj zahteva - OB"_s,
                       u"Broj zahteva - OB SPO"_s,
                       u"Broj zahteva - Pl SPO"_s,
                       u"Broj zahteva - OB BPO"_s,
                       u"Broj zahteva - Pl BPO"_s,
                       u"Broj zahteva - OB Transferi"_s,
                       u"Broj zahteva - Pl Transferi"_s};
    return job;
}

void HandPrintJob(const ListContext& list, const RequestPrintJob& job)
{
    hand(list, job);
}

bool TreasuryLayoutsOption(shell::TPodaciF& podaci)
{
    const db::Dataset* options = podaci.MyOpcije;
    // A missing dataset, a missing field and a null value all count as the option being off, so
    // callers need no check of their own.
    if (!options || !options->active() || options->isEmpty())
        return false;
    const db::Field* f = options->findField(u"blnObrasciTrezor"_s);
    return f && !f->isNull() && f->asInteger() == 1;
}

// Returning the previous printer lets a caller put it back later. After an empty one is installed,
// print commands show the message again.
RequestPrinter SetRequestPrinter(RequestPrinter printer)
{
    return std::exchange(installedPrinter(), std::move(printer));
}

// Takes the first case that fits the list. Kind 5 over "PrilogGla5Temp", for example, skips the
// PRILOGGLA5 row and gives the draft job, while kind 1 over a table named in neither of its rows
// gives nullopt. The header may be null, but list.podaci must be set once a case matches.
std::optional<RequestPrintJob> RequestsPrintJob(const ListContext& list, bool trezorForms)
{
    if (!list.header)
        return std::nullopt;
    const QString table = list.header->tableName().toUpper();
    for (const PrintCase& c : kCases) {
        if (c.kind != list.kind || (c.table[0] != u'\0' && s(c.table) != table))
            continue;
        RequestPrintJob job;
        job.caption = s(c.caption);
        job.headerDataset = s(c.header);
        job.lineDataset = s(c.lines);
        job.drafts = c.drafts;
        if (c.kind == 3)
            job.furtherDatasets = {u"MyPrilogVezaEk3"_s, u"MyPrilogVezaIF3"_s};
        else if (c.kind == 7)
            job.furtherDatasets = {u"Apr"_s};
        else if (c.kind == 8)
            job.furtherDatasets = {u"Kvote"_s};
        const shell::Session& session = list.podaci->session();
        // The user number is compared as quoted text, not as a number. Without the restriction the
        // filter stays empty and the job covers everyone's documents.
        if (session.OwnDocumentsOnly)
            job.headerFilter = u"SifraPriprema = "_s + db::sql::text(QString::number(session.UserId));
        job.heading = s(c.heading);
        job.title = s(c.title);
        job.searchItems = {u"Broj zahteva"_s};
        if (c.secondSearch[0] != u'\0')
            job.searchItems << s(c.secondSearch);
        job.columns = kColumns[c.columns];
        job.wide = c.kind == 1 || c.kind == 2;
        // The box needs both a case that allows it, which means kind 2 or 5, and the treasury
        // forms switched off.
        job.nipBox = c.nip && !trezorForms;
        return job;
    }
    return std::nullopt;
}

// For kinds 1 to 3 "123,456" gives 123 as the commitment order and 456 as the payment order. A
// text without a comma, such as "456", is a payment order alone, so asking for its commitment
// order gives nullopt. Kind 5 has only a commitment order, and its whole text is the number.
std::optional<qint64> PostingOrderOf(const QString& finBroj, int kind, bool commitmentOrder)
{
    const QString text = finBroj.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString number;
    if (kind >= 1 && kind <= 3) {
        const qsizetype comma = text.indexOf(u',');
        if (commitmentOrder) {
            if (comma < 0)
                return std::nullopt;
            number = text.left(comma);
        } else {
            number = comma < 0 ? text : text.mid(comma + 1);
        }
    } else if (kind == 5 && commitmentOrder) {
        number = text;
    } else {
        return std::nullopt;
    }
    // Spaces around the comma are tolerated by the trimming. An empty half, as after the comma in
    // "123,", or text that is not a number fails the conversion and gives nullopt instead of order
    // 0.
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The option is read anew for each print, so a change in the options row takes effect at once.
// list.podaci is dereferenced here before the header is tested and must not be null.
void PrintRequest(const ListContext& list)
{
    hand(list, RequestsPrintJob(list, TreasuryLayoutsOption(*list.podaci)));
}

void PrintCommitmentPostingOrder(const ListContext& list)
{
    printPostingOrder(list, true);
}

void PrintPaymentPostingOrder(const ListContext& list)
{
    printPostingOrder(list, false);
}

} // namespace requests
