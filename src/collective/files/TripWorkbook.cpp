/*
 * Reads the compensation lines of one kind and period and lays them out as a spreadsheet, one line
 * per row. codesOf supplies the kind's database value, cost codes and headings; itemSum turns each
 * code into a column of the single query, so cost items arrive already summed. The select list,
 * the captions and the cell loops share the same thirteen columns and must change together.
 * ExportTripWorkbook picks the path, has the file written and then opens it.
 */
#include "collective/files/TripWorkbook.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/office/XlsxWriter.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// An empty code means that the kind has no such cost. The heading goes into the sheet, the stem
// into the file name.
struct TripCodes {
    QString kind, perDiem, lodging, transport, heading, stem;
};

TripCodes codesOf(TripWorkbookKind kind)
{
    if (kind == TripWorkbookKind::ForeignPerDiems)
        return {u"devizne"_s, u"06NK"_s, u"07NK"_s, u"08NK"_s, u"Devizne dnevnice"_s, u"Devizne dnevnice"_s};
    // A private car has neither per diem nor lodging: its kilometres are its
    // transport.
    if (kind == TripWorkbookKind::PrivateCars)
        return {u"automobil"_s, QString(), QString(), u"05NK"_s, u"Privatni automobil u sl.svrhe"_s,
                u"Privatni automobil"_s};
    return {u"put"_s, u"02NK"_s, u"03NK"_s, u"04NK"_s, u"Službeni put u zemlji"_s, u"Sluzbeni put"_s};
}

QString itemSum(const QString& code)
{
    // The constant keeps the column in its place, so reading the row by index still works for
    // private cars.
    if (code.isEmpty())
        return u"0"_s;
    // An item counts as amount times quantity times rate: 20 * 3 * 117 adds 7020. Items of other
    // codes give null, which sum skips, and coalesce turns a line without a matching item into 0.
    return u"coalesce(sum(case when t.SifraNaknade="_s + db::sql::text(code)
        + u" then t.Iznos*t.KolicinaIznos*t.Kurs2Zatv end), 0)"_s;
}

QString dateCell(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDate().toString(u"dd.MM.yyyy"_s);
}

} // namespace

int WriteTripWorkbook(db::Connection& year, const TripWorkbookState& state, const QString& path)
{
    const TripCodes c = codesOf(state.kind);
    // The left joins keep a line whose employee or cost items are not found. Grouping by s.Record
    // folds the joined items back into one row, so a line with several items is not repeated. A
    // line with a null DatumIsplate fails the comparisons and stays out.
    const db::ResultSet rs = year.query(
        u"select s.BrojObracuna, concat_ws(' ', z.Prezime, z.Ime), z.JMBG, s.DatumObracuna, s.datumOdl, s.datumDol, "
        "s.MestoOdl, s.MestoDol, s.Neto, s.PorezDohodak, "_s
        + itemSum(c.perDiem) + u", "_s + itemSum(c.lodging) + u", "_s + itemSum(c.transport)
        + u" from naknadestavke s left join zaposleni z on z.Record=s.RecGla "
          "left join naknadetroskovi t on t.RecGla=s.Record where s.vrstaNaknade="_s
        + db::sql::text(c.kind) + u" and s.DatumIsplate>="_s + db::sql::date(state.from) + u" and s.DatumIsplate<="_s
        + db::sql::date(state.to) + u" group by s.Record order by s.Record"_s);

    office::XlsxWriter book(path);
    office::XlsxSheet& sheet = book.addSheet();
    office::CellFormat plain;
    plain.fontSize = 8;
    // The formats are copies of plain, so size 8 carries over to them; the title alone raises it
    // to 10.
    office::CellFormat title = plain;
    title.fontSize = 10;
    title.bold = title.underline = true;
    office::CellFormat heading = plain;
    heading.bold = heading.underline = true;
    office::CellFormat caption = plain;
    caption.bold = caption.border = true;
    office::CellFormat amount = plain;
    amount.numberFormat = u"#,##0.00"_s;

    sheet.write(u"A1"_s, state.firmName, title);
    sheet.write(u"A3"_s, c.heading, heading);
    sheet.write(u"A4"_s, u"Za period od ..  "_s + state.from.toString(u"dd.MM.yyyy"_s), plain);
    sheet.write(u"A5"_s, u"do ..  "_s + state.to.toString(u"dd.MM.yyyy"_s), plain);
    const QStringList captions = {u"Broj obračuna"_s, u"Zaposleni"_s, u"JMBG"_s,   u"Datum obračuna"_s, u"Datum odl."_s,
                                  u"Datum dol."_s,    u"Mesto odl."_s, u"Mesto dol."_s, u"Neto"_s,     u"Porez"_s,
                                  u"Dnevnica"_s,      u"Smeštaj"_s,   u"Prevoz"_s};
    // Numeric rows and columns count from 0, so 10 is sheet row 11, while addresses given as text
    // count from 1.
    for (int col = 0; col < captions.size(); ++col)
        sheet.write(10, col, captions[col], caption);
    sheet.freezePanes(u"A12"_s);

    // Index 11 is sheet row 12, the first below the frozen headings. After three lines row is 14,
    // and the result is 14 - 11 = 3.
    int row = 11;
    for (const auto& r : rs.rows) {
        const QStringList texts = {r[0].isNull() ? QString() : r[0].toString(), r[1].toString(), r[2].toString(),
                                   dateCell(r[3]), dateCell(r[4]), dateCell(r[5]), r[6].toString(), r[7].toString()};
        for (int col = 0; col < texts.size(); ++col)
            sheet.write(row, col, texts[col], plain);
        // These go in as numbers so that the amount format applies; the first eight columns are
        // text, dates included.
        for (int col = 8; col < 13; ++col)
            sheet.write(row, col, r[col].toDouble(), amount);
        ++row;
    }
    // Over the headings and every line, up to the first free row, as wide
    // as the sheet's used columns and the room beside them.
    sheet.setAutoFilter(10, 0, row, 19);
    book.save();
    return row - 11;
}

QString ExportTripWorkbook(shell::TPodaciF& podaci, TripWorkbookKind kind, const QDate& from, const QDate& to)
{
    ui::BusyCursor busy;
    const QString path = office::NewViewingWorkbookPath(codesOf(kind).stem);
    // The braces fill TripWorkbookState by position, so its member order matters here.
    WriteTripWorkbook(podaci.budzet, {kind, from, to, podaci.session().ActiveFirmName}, path);
    office::openWithDefaultApplication(path);
    return path;
}

} // namespace collective
