/*
 * Exports the subsidiary ledger's lines to a workbook and opens it for viewing. The query's column
 * order is also the sheet's: the headings, the column numbers tested in the row loop and the
 * filter range all depend on it, so a column added or moved must be changed in each of them. The
 * export function wraps the writer, choosing the path and turning exceptions into messages.
 */
#include "ledger/JournalWorkbook.h"

#include "platform/office/ViewingFolder.h"
#include "ledger/Journals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/OpenFile.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// The name comes from the current row of the firm dataset; when that is missing, closed, empty or
// has no name, the session's name is used.
QString firmName(shell::TPodaciF& podaci)
{
    if (db::Dataset* f = podaci.MyAktFirma; f && f->active() && !f->isEmpty())
        if (const db::Field* name = f->findField(u"NazivFirme"_s); name && !name->asString().isEmpty())
            return name->asString();
    return podaci.session().ActiveFirmName;
}

} // namespace

int WriteSubsidiaryJournalWorkbook(shell::TPodaciF& podaci, const QString& path)
{
    // Read before the writer is made, so a failing query leaves before any workbook is begun.
    const db::ResultSet rows = podaci.budzet.query(
        u"select s.sifraDir, g.BrojKnjizenja, g.datum, g.Broj, s.SifraKonta, s.Dug, s.Potrazivanje, s.FK, s.izf, "
        "s.pif, s.strProgram_Sifra, s.PASifra, s.SP, s.Opis from finglava g, finstavke s where g.record=s.recgla "
        "and g.VrstaKnjige="_s
        + db::sql::text(kSubsidiaryBook));

    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    office::CellFormat cell;
    cell.fontSize = 8;
    office::CellFormat text = cell;
    // The text format keeps codes as written: "01" does not become the number 1.
    text.numberFormat = u"@"_s;
    office::CellFormat amount = cell;
    amount.numberFormat = u"#,##0.00"_s;

    const QStringList headings = {
        u"Direktni korisnik"_s,          u"Broj knjiženja"_s,       u"Datum"_s,      u"Broj promene"_s,
        u"Ekonomska klasifikacija"_s,    u"Duguje"_s,               u"Potražuje"_s,  u"Funkcionalna klasifikacija"_s,
        u"Izvor finansiranja"_s,         u"Podizvor finansiranja"_s, u"Program"_s,   u"Programska aktivnost"_s,
        u"Projekat"_s,                   u"Opis"_s};
    // Row and column numbers count from 0 here, unlike the cell names: row 3 is the sheet's row 4.
    for (int c = 0; c < headings.size(); ++c)
        sheet.write(3, c, headings[c], cell);
    sheet.freezePanes(u"A5"_s);

    // Widths by the longest text of each column (the workbook has no
    // automatic fit of its own).
    std::vector<int> widths(15, 0);
    for (int c = 0; c < headings.size(); ++c)
        widths[c] = static_cast<int>(headings[c].size());
    // Row 5 is the sheet's row 6, which leaves row 5 blank below the headings.
    int row = 5;
    for (const auto& r : rows.rows) {
        for (int c = 0; c < 14; ++c) {
            // Debit and credit are not measured for the widths; their columns go by the heading
            // and the minimum below.
            if (c == 5 || c == 6) {
                sheet.write(row, c, r[c].toDouble(), amount);
                continue;
            }
            // An invalid or null date becomes an empty cell.
            const QString value = c == 2 ? (r[c].toDate().isValid() ? r[c].toDate().toString(u"dd.MM.yyyy"_s)
                                                                    : QString())
                                         : r[c].toString();
            sheet.write(row, c, value, text);
            widths[c] = std::max(widths[c], static_cast<int>(value.size()));
        }
        ++row;
    }
    // A ten-character date gives width 11, "Duguje" with six gives the minimum, 9. The fifteenth
    // column has no heading or data and also gets 9.
    for (int c = 0; c < 15; ++c)
        sheet.setColumnWidth(c, std::max(widths[c], 8) + 1);

    office::CellFormat firm;
    firm.fontSize = 10;
    firm.bold = true;
    firm.underline = true;
    sheet.write(u"A1"_s, firmName(podaci), firm);
    office::CellFormat title = cell;
    title.bold = true;
    title.underline = true;
    sheet.write(u"A2"_s, u"Dnevnik pomocne knjige"_s, title);
    // From the headings to column N of the row after the last line.
    sheet.setAutoFilter(3, 0, row, 13);
    book.save();
    return static_cast<int>(rows.rows.size());
}

void ExportSubsidiaryJournalToExcel(shell::TPodaciF& podaci)
{
    try {
        QString path;
        {
            // The inner block ends the busy cursor before the workbook is opened or a message
            // shown.
            ui::BusyCursor busy;
            path = office::NewViewingWorkbookPath(u"Dnevnik pomocne knjige"_s);
            WriteSubsidiaryJournalWorkbook(podaci, path);
        }
        // The file is already written at this point, so the message gives its path for opening it
        // by hand.
        if (!office::openWithDefaultApplication(path))
            ui::showMessage(u"Dnevnik pomoćne knjige je zapisan u fajl "_s + QDir::toNativeSeparators(path)
                            + u", ali nijedan program ne može da ga otvori."_s);
    } catch (const std::exception& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace ledger
