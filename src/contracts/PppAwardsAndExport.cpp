/*
 * Imports award recipients from an Excel sheet into the persons' dataset, and exports the totals
 * of `ppp_pd` to a new workbook. The import checks the user, opens the file, reads the whole sheet
 * into memory and only then stores it, so a sheet that cannot be read changes no person. The
 * export runs one grouped query, whose column order the headings and the cell formats follow, and
 * then opens the saved file. InstallPppCommands ties both, and the payout and Treasury imports, to
 * the main window's menu.
 */
#include "contracts/PppTransfer.h"

#include "admin/ExcelImports.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/DraftSession.h"
#include "shell/GlavnaF.h"
#include "shell/MinistryDirectUsers.h"
#include "shell/PodaciF.h"

#include <array>

using namespace Qt::StringLiterals;

namespace contracts {

// Cuts the digits into 3, 13 and the rest: "123456789012345678" becomes "123-4567890123456-78".
// The length is not checked; with 16 digits or fewer the last part is empty, but both dashes are
// still written.
QString AwardAccount(const QString& digits)
{
    return digits.left(3) + u'-' + digits.mid(3, 13) + u'-' + digits.mid(16);
}

// Fills `rows` from the sheet and returns an empty text on success, otherwise the text of the
// refusal. Whatever `rows` held before is dropped in either case.
QString ReadAwardRecipients(const office::SheetTable& sheet, std::vector<AwardRecipient>& rows)
{
    rows.clear();
    // The highest column read below is index 15, so a sheet needs at least 16 columns.
    if (sheet.columns.size() < 16)
        return admin::kUnsuitableFile;
    try {
        for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
            const QVariantList& r = sheet.rows[i];
            // The first data row, i = 0, is row 2 of the sheet. Empty rows are skipped but still
            // counted, so the number stays that of the row in the sheet.
            const int row = static_cast<int>(i + 2); // the headings are row 1
            if (office::isEmptyRow(r))
                continue;
            const auto text = [&](int column, const QString& field) {
                return office::storedCellText(r, column, row, field).trimmed();
            };
            AwardRecipient a;
            a.account = AwardAccount(text(8, u"Tekuci racun"_s));
            const QString name = text(12, u"Prezime i ime"_s);
            // The first blank ends the surname: "A B C" gives surname "A" and first name "B C". A
            // name without a blank goes whole into the first name and leaves the surname empty.
            const qsizetype blank = name.indexOf(u' ');
            a.surname = blank < 0 ? QString() : name.left(blank);
            a.firstName = blank < 0 ? name : name.mid(blank + 1).trimmed();
            a.jmbg = text(13, u"JMBG"_s);
            a.municipality = text(15, u"Sifra opstine"_s);
            rows.push_back(std::move(a));
        }
    } catch (const office::OfficeError& e) {
        // Rows read before the bad cell are dropped too, so the caller gets the whole sheet or
        // nothing.
        rows.clear();
        return e.message();
    }
    return {};
}

// Inserts one person per recipient, all inside a single ImportAsOneUnit call, whose answer is
// returned. There is no search for a person already present: each row becomes a new record.
bool StoreAwardRecipients(shell::TPodaciF& podaci, const std::vector<AwardRecipient>& rows)
{
    db::Dataset& persons = podaci.requiredDataset(u"ZaposleniAutori"_s);
    podaci.RefreshIfChanged(persons, u"status='autor'"_s);
    return admin::ImportAsOneUnit(podaci, {&persons}, [&] {
        for (const AwardRecipient& a : rows) {
            persons.insert();
            persons.field(u"Tekuciracun"_s).setValue(a.account);
            persons.field(u"Prezime"_s).setValue(a.surname);
            persons.field(u"Ime"_s).setValue(a.firstName);
            persons.field(u"JMBG"_s).setValue(a.jmbg);
            persons.field(u"SifraOpstine"_s).setValue(a.municipality);
            // These three values do not come from the sheet; every imported recipient gets the
            // same ones.
            persons.field(u"strUgVrste_Sifra"_s).setValue(u"002VU"_s);
            persons.field(u"curUgVrste_Iznos"_s).setValue(50000);
            persons.field(u"SifraStatusPIO"_s).setValue(u"002X3"_s);
            persons.post();
        }
    });
}

// Each step runs only if the one before it succeeded, and a step that fails ends the import
// without a further message from here. The user's right to import is checked first, before a file
// is asked for.
void ImportAwardRecipients(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!shell::MinistryDirectUsers(window.settings()).contains(requests::ActiveDirectUser(podaci).trimmed())) {
        ui::showMessage(u"Uvoz je dozvoljen samo Sevrinja ili ustanovama kulture."_s);
        return;
    }
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    if (!admin::OpenExcelAsDatabase(podaci, path))
        return;
    std::vector<AwardRecipient> rows;
    // The sheet must bear the name in this query. ReadAwardRecipients serves as the reader, and
    // `rows` is filled through the captured reference.
    if (!admin::ReadOpenSheet(podaci, u"select * from [TRZ_ZARADE_MFIN$]"_s,
                              [&rows](const office::SheetTable& sheet) { return ReadAwardRecipients(sheet, rows); }))
        return;
    {
        // The block ends the busy cursor before the closing message is shown.
        ui::BusyCursor busy;
        if (!StoreAwardRecipients(podaci, rows))
            return;
        podaci.RefreshKeepPosition(podaci.requiredDataset(u"ZaposleniAutori"_s));
    }
    ui::showMessage(u"Operacija uspešno okončana."_s);
}

// --- the PPP-PD export --------------------------------------------------------------

namespace {

// The order must match the select list in PppDataRows, since headings and values are paired by
// column index alone.
constexpr std::array<const char16_t*, 16> kPppHeadings = {
    u"JMBG",     u"Ime",      u"Prezime",  u"Adresa",     u"SVP",        u"Bruto prihod",
    u"Poreska olaksica", u"Poreska osnovica", u"Porez", u"PIO Zap", u"Zdr Zap", u"Nezap Zap",
    u"PIO Posl", u"Zdr Posl", u"Nezap Posl", u"Vrsta"};

} // namespace

// Returns 16 values per group: five texts, ten sums and the kind. Name and address are part of the
// grouping, so a person entered with two addresses gets two rows. Amounts are cut to three
// decimals before summing: 0.335 three times is exactly 1.005 and gives 1.01. A group with
// `intVrsta` 3 and 7 has the maximum 7 and so kind 1.
std::vector<QVariantList> PppDataRows(shell::TPodaciF& podaci)
{
    // One row per person and income kind; the kind of the group is 1 when
    // its `intVrsta` is above 5. The sums are rounded to cents in SQL, where
    // they are summed exactly as decimals.
    const db::ResultSet rs = podaci.budzet.query(
        u"select StrIdentifikacijaLica, StrIme, strPrezime, StrPrebivaliste, StrSifraVrstaPrimanja, "
        "round(sum(cast(DblBruto as decimal(18,3))),2), round(sum(cast(DblPorOlaksice as decimal(18,3))),2), "
        "round(sum(cast(DblOsnPorez as decimal(18,3))),2), round(sum(cast(DblPorez as decimal(18,3))),2), "
        "round(sum(cast(dblPIO as decimal(18,3))),2), round(sum(cast(dblZdr as decimal(18,3))),2), "
        "round(sum(cast(dblZapo as decimal(18,3))),2), round(sum(cast(dblPIOPosl as decimal(18,3))),2), "
        "round(sum(cast(dblZdrPosl as decimal(18,3))),2), round(sum(cast(dblZapoPosl as decimal(18,3))),2), "
        "if(max(intVrsta)>5,1,2) "
        "from ppp_pd group by StrIdentifikacijaLica, strPrezime, StrIme, StrPrebivaliste, StrSifraVrstaPrimanja "
        "order by strPrezime, StrIme, StrSifraVrstaPrimanja, max(intVrsta)"_s);
    std::vector<QVariantList> rows;
    rows.reserve(rs.rows.size());
    for (const auto& r : rs.rows) {
        QVariantList out;
        for (int c = 0; c < 5; ++c)
            out << r[c].toString();
        // A sum is null when all its amounts are null; it is passed on as an empty value and not
        // as zero.
        for (int c = 5; c < 15; ++c)
            out << (r[c].isNull() ? QVariant() : QVariant(r[c].toDouble()));
        out << r[15].toInt();
        rows.push_back(std::move(out));
    }
    return rows;
}

void WritePppDataWorkbook(shell::TPodaciF& podaci, const QString& path)
{
    const std::vector<QVariantList> rows = PppDataRows(podaci);
    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    office::CellFormat heading;
    heading.bold = true;
    heading.border = true;
    office::CellFormat text;
    text.border = true;
    // "@" is Excel's text format: it keeps identifiers as typed, with their leading zeros, even if
    // the cell is edited later.
    text.numberFormat = u"@"_s;
    office::CellFormat number;
    number.border = true;
    for (int c = 0; c < 16; ++c) {
        sheet.setColumnWidth(c, 20);
        sheet.write(0, c, QString::fromUtf16(kPppHeadings[c]), heading);
    }
    // The headings are in row 0 and the data start in row 2, which leaves row 1 blank between
    // them.
    int row = 2;
    for (const QVariantList& r : rows) {
        for (int c = 0; c < 16; ++c)
            sheet.write(row, c, r[c], c < 5 ? text : number);
        ++row;
    }
    book.save();
}

// The file is written in full before it is opened. When no application opens it, the message gives
// the path, so that the user can still find the file.
void ExportPppData(shell::TPodaciF& podaci, shell::TGlavnaF&)
{
    QString path;
    {
        ui::BusyCursor busy;
        path = office::NewViewingWorkbookPath(u"PPP podaci"_s);
        WritePppDataWorkbook(podaci, path);
    }
    if (!office::openWithDefaultApplication(path))
        ui::showMessage(u"Podaci su upisani u fajl:\r\n"_s + path);
}

// The commands keep plain pointers to `podaci` and `window`, so both must live as long as the menu
// can be used.
void InstallPppCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const auto on = [&window](const char* item, std::function<void()> command) {
        // A menu without the item is passed over, so the other commands are still installed.
        if (window.menuItem(QString::fromLatin1(item)))
            window.onMenuItem(QString::fromLatin1(item), ui::guarded(std::move(command)));
    };
    // The first two items share one import routine, the next two another; within each pair only
    // the flag differs.
    on("Uvozizcsvfajla1", [p, w] { ImportPayoutCsv(*p, *w, true); });
    on("Uvozizcsvfajlalicavanradnogodnosa1", [p, w] { ImportPayoutCsv(*p, *w, false); });
    on("UvozizcsvfajlalicauradnomodnosuNOVO1", [p, w] { ImportTreasuryPersons(*p, *w, true); });
    on("UvozizcsvfajlalicavanradnogodnosaNOVOZA2014GODINU1", [p, w] { ImportTreasuryPersons(*p, *w, false); });
    on("Izvozuexcel1", [p, w] { ExportPppData(*p, *w); });
    on("Uvozlicanacionalnapriznanja1", [p, w] { ImportAwardRecipients(*p, *w); });
}

} // namespace contracts
