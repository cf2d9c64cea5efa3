/*
 * Turns code lists into printed reports and the persons engaged by contract into an Excel
 * workbook. For a printout, PrintList has LayOutList build the pages and then previews them; the
 * list's title selects the layout, either the chart of accounts or a general list whose heading
 * and columns come from ListPrintSetup. Layout reads the same live dataset the user is browsing,
 * so its cursor, and for the chart its filter, are put back afterwards. The workbook path runs its
 * own query instead and touches no shared cursor.
 */
#include "codelists/ListPrint.h"
#include "shell/PersonNames.h"

#include "platform/office/ViewingFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/XlsxWriter.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

// Compared with the request's title to choose the chart layout, so callers must pass exactly this
// text.
const QString kChart = u"Kontni plan"_s;
const QString kContractPersonsTitle = u"Popis lica angažovanih po ugovoru o delu"_s;

/// Moves the dataset's cursor back where it was when it goes out of scope.
class KeepPosition {
public:
    // The bookmark is taken here, so the object must be created before anything moves the cursor
    // or changes the filter.
    explicit KeepPosition(db::Dataset& ds) : ds_(ds), mark_(ds.bookmark()) {}
    ~KeepPosition()
    {
        // An exception leaving a destructor would end the program, so a failed return to the
        // bookmark is swallowed.
        try {
            if (ds_.active() && mark_.valid())
                ds_.gotoBookmark(mark_);
        } catch (...) {
            // The rows changed under the printout; the cursor stays where it is.
        }
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

private:
    db::Dataset& ds_;
    db::Dataset::Bookmark mark_;
};

QString trimmedText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

UnivSifSetup ListPrintSetup(const QString& title, core::Edition edition)
{
    UnivSifSetup s;
    s.title = title;
    // The width for a list with the name column alone; each branch below that adds columns also
    // sets a smaller one to make room for them.
    s.name.width = 690;
    const PrintColumn address{u"KucnaAdresa"_s, u"Adresa"_s, 350, 240};
    const PrintColumn phone{u"KucniTelefon"_s, u"Telefon"_s, 600, 200};
    const PrintColumn account{u"Ziroracun"_s, u"Račun"_s, 500, 200};

    const struct {
        const char16_t* title;
        const char16_t* reportTitle;
    } plain[] = {
        {u"Popis banaka", u"Popis banaka"},
        {u"Popis ovlascenih lica", u"Popis ovlašcenih lica"},
        {u"Popis razloga", u"Popis razloga"},
        {u"Vrste analitika", u"Popis vrsta analitika"},
        {u"Vrste promena u pomocnoj knjizi", u"Popis vrsta promena u pomocnoj kwizi"},
        {u"Popis direktnih korisnika", u"Popis direktnih korisnika"},
        {u"Popis izvora finansiranja", u"Popis izvora finansiranja"},
        {u"Popis funkcionalnih klasifikacija", u"Popis funkcionalnih klasifikacija"},
        {u"Popis sifri projekata", u"Popis šifri projekata"},
        {u"Popis analitika", u"Popis analitika"},
    };
    // Matching uses the title argument, not s.title, so a heading replaced here cannot change
    // which branch is taken below. "Popis analitika" matches in both places and gets its name
    // field there.
    for (const auto& p : plain)
        if (title == QStringView(p.title))
            s.title = QString::fromUtf16(p.reportTitle);

    if (title == u"Imenik pravnih lica"_s) {
        s.title = u"Popis pravnih lica"_s;
        s.name.width = 240;
        s.more = {address, phone};
    } else if (title == u"Popis racuna iz javnog sektora"_s) {
        s.name.width = 380;
        s.more = {account};
    } else if (title == u"Popis evidencionih racuna"_s && edition == core::Edition::ProgramBudget) {
        // In other editions the same title matches no branch and prints with the single name
        // column of width 690.
        s.name.heading = u"Racun"_s;
        s.name.width = 180;
        s.more = {{u"SrkNaziv"_s, u"Naziv racuna"_s, 300, 400}};
    } else if (title == u"Popis opstina"_s) {
        s.title = u"Popis op{tina"_s;
        // In the seven-bit code "{" stands for "š", so "op{tina" reads "opština"; the flag and
        // that spelling must be changed together.
        s.titleInSevenBitCode = true;
    } else if (title == u"Popis analitika"_s) {
        s.name.field = u"KomNaz1"_s;
    } else if (title == u"Status osiguranika na PIO"_s) {
        s.title = u"Popis statusa osiguranika na PIO"_s;
        s.name.width = 380;
        s.more = {{u"Racun1"_s, u"Račun"_s, 500, 200}};
    } else if (title == u"Sifrarnik angazovanih lica po ugovoru"_s) {
        s.title = u"Popis angažovanih lica po ugovoru"_s;
        s.name = {u"KomNaz"_s, u"Ime i prezime"_s, 100, 240};
        s.more = {address, phone};
    } else if (title == u"Stalno zaposleni"_s) {
        s.title = u"Popis stalno zaposlenih"_s;
        s.name = {u"KomNaz1"_s, u"Ime i prezime"_s, 100, 240};
        s.more = {address, phone};
    }
    return s;
}

report::PageDocument LayOutList(shell::TPodaciF& podaci, const ListPrintRequest& request)
{
    TIzvSifF form(ActiveFirmFrame(podaci));
    report::ReportLayoutEngine engine;
    if (request.title == kChart) {
        db::Dataset* konta = podaci.dataset(u"MyKonta"_s);
        if (!konta)
            throw std::invalid_argument("the chart of accounts is not in the data module");
        KeepPosition keep(*konta); // restored after the filter is re-applied
        // Synthetic accounts print too: the analytic-only condition is lifted
        // for the printout and the check box is checked again in any case.
        struct Recheck {
            const std::function<void(bool)>& set;
            ~Recheck()
            {
                if (set)
                    set(true);
            }
        } recheck{request.analyticOnly};
        // Called after recheck exists, so the box is checked again even if this call or the layout
        // throws.
        if (request.analyticOnly)
            request.analyticOnly(false);
        report::DatasetSource source(*konta);
        const report::ReportDefinition def = form.KonPl(source);
        // The pages are complete before the locals are destroyed. Destruction then runs in reverse
        // order: recheck restores the condition first, and keep returns to the bookmark in the
        // filtered rows.
        return engine.run(def);
    }
    // Checked only here, because the chart branch takes its dataset from the data module and
    // ignores request.list.
    if (!request.list)
        throw std::invalid_argument("no list to print");
    KeepPosition keep(*request.list);
    report::DatasetSource source(*request.list);
    UnivSifSetup setup = ListPrintSetup(request.title, request.edition);
    setup.directUser = request.directUser;
    const report::ReportDefinition def = form.UnivSif(source, setup);
    return engine.run(def);
}

void PrintList(shell::TPodaciF& podaci, const ListPrintRequest& request)
{
    report::PageDocument doc;
    {
        // The inner block ends the busy cursor before the modal preview opens. If the layout
        // throws, no preview is shown.
        ui::BusyCursor busy;
        doc = LayOutList(podaci, request);
    }
    ui::prompter().modalForm(u"TIzvSifF"_s, [&doc] {
        report::previewDocument(doc);
        return 1;
    });
}

int WriteContractPersonsWorkbook(shell::TPodaciF& podaci, const QString& path)
{
    // The table zaposleni serves three times: as persons, municipalities and banks, told apart by
    // status. The joins are inner, so a person whose municipality, bank or PIO status code has no
    // match is left out. The rows are read by position below, so the order of the selected columns
    // must be kept.
    const QString sql = u"select u.ime, u.imeoca, u.prezime, u.jmbg, u.Kucnaadresa,u.sifraOpstine, u.grad, "
                        u"u.Tekuciracun, u.SifraBanke, u.SifraStatusPIO,o.naziv, b.naziv, s.naziv  from zaposleni u, "
                        u"zaposleni o, zaposleni b, sifrarnicistalni s where u.sifraOpstine=o.sifra and  "
                        u"u.SifraBanke=b.sifra and u.SifraStatusPIO=s.sifra and u.status="_s
        + db::sql::text(u"autor"_s) + u" and s.Sifrarnik="_s + db::sql::text(u"Status PIO"_s) + u" and b.Status="_s
        + db::sql::text(u"Banke"_s) + u" and o.Status="_s + db::sql::text(u"Opstine"_s);
    const db::ResultSet persons = podaci.budzet.query(sql);

    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    office::CellFormat cell;
    cell.fontSize = 8;
    office::CellFormat headingFormat = cell;
    headingFormat.bold = true;
    headingFormat.border = true;

    const QStringList headings = {u"Prezime (Ime oca) Ime"_s, u"JMBG"_s, u"Adresa"_s,
                                  u"Opština i šifra opštine"_s, u"Grad"_s, u"Broj tekućeg računa"_s,
                                  u"Naziv banke"_s, u"Status osiguranika PIO"_s};
    // Row and column indexes count from 0: index 10 is sheet row 11, and freezing at A12 keeps
    // everything down to the headings in view.
    for (int c = 0; c < headings.size(); ++c)
        sheet.write(10, c, headings[c], headingFormat);
    sheet.freezePanes(u"A12"_s);

    // Ends one past the last person: three persons fill indexes 11 to 13 and leave 14, which
    // closes the filter range. With no persons it stays 11.
    int row = 11;
    for (const auto& p : persons.rows) {
        const QString ime = trimmedText(p[0]);
        const QString prezime = trimmedText(p[2]);
        const QString person = shell::NameWithFather(prezime, trimmedText(p[1]), ime);
        // The values must follow the order of the headings. The fourth joins the municipality's
        // name and code, so "Zemun" and "12" give "Zemun 12".
        const QStringList values = {person,
                                    trimmedText(p[3]),
                                    trimmedText(p[4]),
                                    trimmedText(p[10]) + u' ' + trimmedText(p[5]),
                                    trimmedText(p[6]),
                                    trimmedText(p[7]),
                                    trimmedText(p[11]),
                                    trimmedText(p[12])};
        for (int c = 0; c < values.size(); ++c)
            sheet.write(row, c, values[c], cell);
        ++row;
    }

    office::CellFormat firmFormat;
    firmFormat.fontSize = 10;
    firmFormat.bold = true;
    QString firm;
    // Without an active firm row the name stays empty and A1 is written blank.
    if (db::Dataset* f = podaci.MyAktFirma; f && f->active() && !f->isEmpty())
        firm = trimmedText(f->field(u"NazivFirme"_s).value());
    sheet.write(u"A1"_s, firm, firmFormat);
    office::CellFormat titleFormat = cell;
    titleFormat.bold = true;
    sheet.write(u"A3"_s, kContractPersonsTitle, titleFormat);
    // From the headings to column T of the row after the last person.
    sheet.setAutoFilter(10, 0, row, 19);
    book.save();
    return static_cast<int>(persons.rows.size());
}

void ExportContractPersonsToExcel(shell::TPodaciF& podaci)
{
    try {
        // Lives inside the try block, so the normal cursor is back before the catch block shows
        // its message.
        ui::BusyCursor busy;
        const QString path = office::NewViewingWorkbookPath(u"Popis lica angazovanih po ugovoru"_s);
        WriteContractPersonsWorkbook(podaci, path);
        // A failed opening is thrown to share the message box below; the workbook has already been
        // saved by then.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            throw std::runtime_error("Nijedan program ne otvara fajl " + path.toStdString());
    } catch (const std::exception& e) {
        ui::prompter().message(QString::fromStdString(e.what()), ui::kApplicationTitle, ui::Buttons::Ok,
                               ui::Icon::Error);
    }
}

} // namespace codelists
