/*
 * Passes the indirect users' statement through Excel workbooks: it fills a template with the
 * transfers booked in the ledger, and stores a filled-in workbook as an obrazac5gla header, its
 * obrazac5stavke lines and an obr5gen marker. Export and import both take their transfers from
 * ConsolidationTransfers, over the dates ConsolidationPeriodDates gives.
 * CheckConsolidationWorkbook writes nothing and returns messages; it has to run before the import,
 * which does not compare the user codes or the period itself. In obrazac5gla and obr5gen RecGla is
 * the indirect user's record, while in obrazac5stavke it is the record of the obrazac5gla row.
 * Import and delete share one lock per indirect user, and a stored period has to be deleted before
 * it can be imported again.
 */
#include "statements/ConsolidationWorkbook.h"

#include "statements/StatementFiles.h"
#include "statements/StatementTemplate.h"

#include "ledger/ImportAmount.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxTemplate.h"
#include "treasury/ExportFiles.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// Fields of the consolidation workbook's lines sheet.
constexpr int kSheetTransfers = 13;
// Columns count from 0. Column 13 is written by the export and not read back, since the import
// computes the transfers from the ledger again; column 15 is read by the import alone.
constexpr int kSheetReason = 15;
// The header sheet's fields.
constexpr int kHeadIndirect = 0;
// Header columns count from 0 and their values stand in the sheet's second row (row index 1).
// Columns 1 and 3 are neither read nor written here.
constexpr int kHeadDirect = 2;
constexpr int kHeadSeat = 4;
constexpr int kHeadRegistration = 5;
constexpr int kHeadActivity = 6;
constexpr int kHeadPib = 7;
constexpr int kHeadAccount = 8;
constexpr int kHeadFrom = 9;
constexpr int kHeadTo = 10;
constexpr int kHeadPeriod = 11;

// Closes the messages about missing or unreadable values and about a wrong period; the two
// messages about a different user code go out without it.
const QString kStop = u"\r\nOperacija otkazana."_s;
// The line that takes the transfers' total: income from the budget.
const QString kBudgetIncomeAccount = u"791100"_s;

// Finds a sheet by its name in any letter case, so the order of the sheets in the book does not
// matter; -1 when there is none.
int sheetIndex(const office::Workbook& book, const char* name)
{
    const QStringList names = book.sheetNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Rows can be shorter than the sheet is wide, so a column past the row's end reads as an empty
// text instead of indexing out of range.
QString cell(const QVariantList& row, int column)
{
    return column < row.size() ? office::cellText(row[column]).trimmed() : QString();
}

/// A cell as it is stored: Cyrillic in Latin, a character code page 1250
/// cannot hold refused naming the sheet's row and the field.
QString storedCell(const QVariantList& row, int column, int sheetRow, const QString& field)
{
    return office::storedCellText(row, column, sheetRow, field).trimmed();
}

/// A date of the header sheet: a date cell or a text "dd.mm.yyyy".
std::optional<QDate> sheetDate(const QVariantList& row, int column)
{
    if (column >= row.size())
        return std::nullopt;
    // Other cell types go on as text. The formats are tried in turn: 5.3.2008 is met by the second
    // and "05.03.2008." by the third. A text that fits none gives the same nullopt as a missing
    // cell, so a caller that must tell them apart has to test the cell's text first.
    if (row[column].typeId() == QMetaType::QDate)
        return row[column].toDate();
    const QString t = cell(row, column);
    for (const QString& format : {u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"dd.MM.yyyy."_s}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

/// The code of the year's layout line of `account` (empty when none).
QString lineOfAccount(db::Connection& budzet, const QString& account)
{
    // When several lines carry the account, the lowest record wins, the same choice
    // ConsolidationTransfers makes for its map.
    return budzet
        .scalar(u"select OznakaOP from obrazac5stavkeprazan where Konto="_s + db::sql::text(account)
                + u" order by record limit 1"_s)
        .toString();
}

// The name holds the indirect user's record and no period, so work on two periods of one user also
// excludes each other. Record 17 gives "konsolidacija-17". Import and delete must both build the
// name here, or they would no longer shut each other out.
QString periodLockName(qint64 indirectRecord)
{
    return u"konsolidacija-"_s + QString::number(indirectRecord);
}

/// The rows of the lines sheet after the titles and the column numbers.
struct SheetLine {
    int sheetRow = 0; ///< from 1, as the user sees it
    // Points into the list given to sheetLines and does not own the row: that list must outlive
    // the SheetLine and stay unchanged.
    const QVariantList* cells = nullptr;
};

// Skips the first two rows and the empty ones. Index 2 is reported as sheet row 3, and skipped
// empty rows do not shift the numbers, so messages name the row Excel shows. Do not pass a
// temporary list, as the result keeps pointers to its rows.
std::vector<SheetLine> sheetLines(const QList<QVariantList>& cells)
{
    std::vector<SheetLine> out;
    for (int r = 2; r < cells.size(); ++r)
        if (!office::isEmptyRow(cells[r]))
            out.push_back({r + 1, &cells[r]});
    return out;
}

} // namespace

// Periods are quarters counted from the start of the year, so each one contains those before it:
// year 2008 and period 2 give month 6, hence 1 January to 30 June 2008. A period outside 1 to 4 is
// moved to the nearest bound here, while the folder, the file name and the stored rows keep the
// number as given.
StatementPeriodDates ConsolidationPeriodDates(int year, int period)
{
    const int month = 3 * std::clamp(period, 1, 4);
    const QDate first(year, month, 1);
    return {QDate(year, 1, 1), QDate(year, month, first.daysInMonth())};
}

// 2006 still takes the first template, 2007 and later years the second.
QString ConsolidationTemplateName(int year)
{
    return year < 2007 ? u"Obr.5 2005 - Prazan Konsolidacija.xlsx"_s : u"Obr.5 2005 - Prazan Konsolidacija - 2007.xlsx"_s;
}

QString ConsolidationFolder(const QString& exportFolder, int year, int period)
{
    return QDir(WorkbookFolder(exportFolder, year)).filePath(u"Period"_s + QString::number(period));
}

// Codes pass through SafeFileNamePart because they become part of a file name. Direct user 101 and
// indirect user 2034 in period 2 of 2008 give "Obrazac5Dir101Indir2034God2008Per2.xlsx" when that
// function leaves the codes as they are.
QString ConsolidationFileName(const QString& directUser, const QString& indirectUser, int year, int period)
{
    return u"Obrazac5Dir"_s + treasury::SafeFileNamePart(directUser) + u"Indir"_s
           + treasury::SafeFileNamePart(indirectUser) + u"God"_s + QString::number(year) + u"Per"_s
           + QString::number(period) + u".xlsx"_s;
}

// Sums the debit side per account, rounds each sum and adds it to the layout line its account
// belongs to. The result is keyed by the line's code, and lines without transfers are absent from
// it. `total`, which may be null, also counts accounts that match no line, so it can exceed the
// sum of the returned values.
QHash<QString, double> ConsolidationTransfers(db::Connection& budzet, const QString& directUser,
                                              const QString& indirectUser, const StatementPeriodDates& dates,
                                              const QString& accountPrefix, double* total)
{
    QString sql = u"select s.SifraKonta, sum(s.Dug) from finstavke s join finglava g on g.Record=s.RecGla "
                  u"where s.SifraDir="_s
                  + db::sql::text(directUser) + u" and s.SifraIndir="_s + db::sql::text(indirectUser)
                  + u" and g.Datum between "_s + db::sql::date(dates.from) + u" and "_s + db::sql::date(dates.to);
    // The prefix is escaped first and the % added afterwards, so just this last sign works as a
    // wildcard: "49" becomes like '49%'. An empty prefix leaves the accounts unrestricted.
    if (!accountPrefix.isEmpty())
        sql += u" and s.SifraKonta like "_s + db::sql::text(db::sql::likeLiteral(accountPrefix) + u'%');
    sql += u" group by s.SifraKonta"_s;
    // The lines of the year's layout by their account.
    QHash<QString, QString> lineByAccount;
    // The rows come by record and the first one for an account is kept, so a later line with the
    // same account receives nothing.
    for (const auto& r :
         budzet.query(u"select Konto, OznakaOP from obrazac5stavkeprazan where Konto<>'' order by record"_s).rows)
        if (!lineByAccount.contains(r[0].toString().trimmed()))
            lineByAccount.insert(r[0].toString().trimmed(), r[1].toString().trimmed());
    QHash<QString, double> out;
    double sum = 0;
    for (const auto& r : budzet.query(sql).rows) {
        // Rounding comes before adding, so the total agrees with the rounded amounts it is made
        // of. Rounding the grand total instead could differ from the lines by the sum of the
        // roundings.
        const double thousands = core::RoundToThousands(r[1].toDouble());
        sum += thousands;
        const QString account = r[0].toString().trimmed();
        // Drops the account's first two characters, keeps the next four and pads with 00: 49463151
        // gives 4631 and then 463100. Several accounts can thus fall on one line, which is why the
        // amounts are added up and not assigned.
        const auto line = lineByAccount.constFind(account.mid(2, 4) + u"00"_s);
        if (line != lineByAccount.constEnd())
            out[*line] += thousands;
    }
    if (total)
        *total = sum;
    return out;
}

// Reads the template and the transfers, fills both sheets in memory and reserves a file name only
// when the content is complete. If the template does not open, the outcome is handed on, with the
// template's path when it was not found and an empty path otherwise.
WorkbookResult ExportConsolidationWorkbook(db::Connection& budzet, const QString& programFolder,
                                           const QString& exportFolder, const QString& directUser,
                                           const IndirectUser& indirect, int year, int period)
{
    std::optional<StatementTemplateFile> file;
    const QString templatePath = QDir(programFolder).filePath(ConsolidationTemplateName(year));
    if (const WorkbookOutcome opened = OpenStatementTemplate(templatePath, file); opened != WorkbookOutcome::Written)
        return {opened, opened == WorkbookOutcome::NoTemplate ? templatePath : QString()};
    // Points into `file`, which must stay alive until the workbook is saved.
    office::XlsxTemplate* book = &file->book;

    const StatementPeriodDates dates = ConsolidationPeriodDates(year, period);
    double total = 0;
    const QHash<QString, double> transfers =
        ConsolidationTransfers(budzet, directUser, indirect.code, dates, QString(), &total);
    const QString lines = QString::fromLatin1(kLinesSheet);
    const QHash<QString, int> rowOf = StatementLineRows(file->read);
    // Every line of the year's layout that the sheet holds: its transfers, or 0.
    for (const auto& r : budzet.query(u"select distinct OznakaOP from obrazac5stavkeprazan"_s).rows) {
        const auto row = rowOf.constFind(r[0].toString().trimmed());
        // Lines without transfers are written as 0 too, so no value from the template stays in
        // this column for them.
        if (row != rowOf.constEnd())
            book->setCell(lines, *row, kSheetTransfers, transfers.value(r[0].toString().trimmed(), 0));
    }
    // Must follow the loop above, which has already put this line's own transfers or 0 into the
    // same cell; the total replaces it.
    if (const auto row = rowOf.constFind(lineOfAccount(budzet, kBudgetIncomeAccount)); row != rowOf.constEnd())
        book->setCell(lines, *row, kSheetTransfers, total);

    const QString head = QString::fromLatin1(kHeaderSheet);
    book->setCell(head, 1, kHeadIndirect, indirect.code);
    book->setCell(head, 1, kHeadDirect, directUser);
    book->setCell(head, 1, kHeadFrom, dates.from.toString(u"dd.MM.yyyy"_s));
    book->setCell(head, 1, kHeadTo, dates.to.toString(u"dd.MM.yyyy"_s));
    book->setCell(head, 1, kHeadPeriod, QString::number(period));

    const QString path = ReserveNumberedFile(ConsolidationFolder(exportFolder, year, period),
                                             ConsolidationFileName(directUser, indirect.code, year, period));
    SaveReservedWorkbook(*book, path);
    return {WorkbookOutcome::Written, path};
}

// Gathers the messages so the user sees the header's problems together; an empty list means
// nothing was found. Missing sheets, or a header sheet without its second row, end the check at
// once because there is nothing to compare.
QStringList CheckConsolidationWorkbook(const office::Workbook& book, const QString& indirectUser,
                                       const QString& directUser, int period)
{
    const int head = sheetIndex(book, kHeaderSheet);
    const int lines = sheetIndex(book, kLinesSheet);
    if (head < 0 || lines < 0)
        return {kWrongSheetsMessage};
    const QList<QVariantList> headCells = book.cells(head);
    if (headCells.size() < 2)
        return {kWrongSheetsMessage};
    const QVariantList& h = headCells[1];
    QStringList out;
    if (cell(h, kHeadIndirect) != indirectUser.trimmed())
        out << u"Sifra indirektnog korisnika nije odgovarajuca"_s;
    if (cell(h, kHeadDirect) != directUser.trimmed())
        out << u"Sifra direktnog korisnika nije odgovarajuca"_s;
    const std::pair<int, const char*> required[] = {
        {kHeadRegistration, "Maticni broj nije upisan"},  {kHeadActivity, "Sifra delatnosti nije upisana"},
        {kHeadPib, "PIB nije upisan"},                    {kHeadAccount, "Broj racuna - partije nije upisan"},
        {kHeadFrom, "Period od nije upisan"},             {kHeadTo, "Period do nije upisan"},
        {kHeadPeriod, "Broj izvestajnog perioda nije upisan"},
    };
    for (const auto& [column, message] : required)
        if (cell(h, column).isEmpty())
            out << QString::fromLatin1(message) + kStop;
    // An empty date is left out here because the loop above has already reported it; this one
    // catches texts that do not read as a date.
    for (const auto& [column, name] : {std::pair{kHeadFrom, "od"}, std::pair{kHeadTo, "do"}})
        if (!cell(h, column).isEmpty() && !sheetDate(h, column))
            out << u"Period %1 nije ispravan datum (dd.mm.yyyy)."_s.arg(QString::fromLatin1(name)) + kStop;
    if (!cell(h, kHeadPeriod).isEmpty()) {
        bool ok = false;
        const int n = cell(h, kHeadPeriod).toInt(&ok);
        // The cell must be a whole number equal to the chosen period: "2" passes for period 2,
        // while "II" fails the conversion and gets the same message as a wrong number.
        if (!ok || n != period)
            out << u"Broj izvestajnog perioda se ne slaze sa periodom koji ste izabrali kada ste usli u meni "
                   "Konsolidacija"_s
                       + kStop;
    }
    // Every amount of the lines sheet must read as a number before anything is written.
    const QList<QVariantList> lineCells = book.cells(lines);
    for (const SheetLine& l : sheetLines(lineCells))
        for (int column = 3; column <= 10; ++column)
            if (column < l.cells->size() && !ledger::ReadCellAmount((*l.cells)[column])) {
                // Columns are named from 1, so index 5 is shown as 6. The cell's text is inserted
                // last, so a % sign in it cannot be taken for a placeholder.
                out << u"U redu %1, kolona %2: iznos \"%3\" nije ispravan broj."_s.arg(l.sheetRow)
                               .arg(column + 1)
                               .arg(cell(*l.cells, column))
                           + kStop;
                // Stops at the first bad amount, so a sheet shifted by a column does not yield a
                // message for every cell.
                return out;
            }
    return out;
}

// The obr5gen row alone decides whether a period counts as imported; header and lines are not
// looked at. Import writes that row and DeleteConsolidation removes it, each together with the
// data it stands for.
bool ConsolidationImported(db::Connection& budzet, qint64 indirectRecord, int period)
{
    return budzet
               .scalar(u"select count(*) from obr5gen where recGla="_s + db::sql::integer(indirectRecord)
                       + u" and period="_s + db::sql::integer(period))
               .toLongLong()
           > 0;
}

// Stores the workbook in dependent steps: header, blank lines copied from the layout, transfers,
// then the reported amounts. Throws if the sheets are missing, the period is already stored or an
// amount is unreadable, each time before the commit. Returns whether the update of the indirect
// user's own row reported any row.
bool ImportConsolidationWorkbook(db::Connection& budzet, const office::Workbook& book, const QString& directUser,
                                 const IndirectUser& indirect, int year, int period)
{
    const int head = sheetIndex(book, kHeaderSheet);
    const int lines = sheetIndex(book, kLinesSheet);
    if (head < 0 || lines < 0 || book.cells(head).size() < 2)
        throw std::runtime_error(kWrongSheetsMessage.toStdString());
    const QVariantList h = book.cells(head)[1];
    const QList<QVariantList> lineCells = book.cells(lines);

    // The lock is taken before the transaction and, being declared first, is released after the
    // transaction object is gone. The test for an earlier import has to stay under it, or two
    // simultaneous imports could both find nothing and store the period twice.
    db::NamedLock lock(budzet, periodLockName(indirect.record));
    db::Transaction work(budzet);
    if (ConsolidationImported(budzet, indirect.record, period))
        throw std::runtime_error((u"Obrazac broj 5 indirektnog korisnika <"_s + indirect.code
                                  + u"> je vec uvezen\r\nOperacija je otkazana."_s)
                                     .toStdString());
    // The indirect user's empty identification fields, from the header sheet.
    // The header's texts as stored (the header is the sheet's second row).
    QHash<int, QString> headText;
    for (const auto& [column, caption] : {std::pair{kHeadSeat, "Sedište"}, std::pair{kHeadRegistration, "Matični broj"},
                                          std::pair{kHeadActivity, "Šifra delatnosti"}, std::pair{kHeadPib, "PIB"},
                                          std::pair{kHeadAccount, "Račun"}})
        headText.insert(column, storedCell(h, column, 2, QString::fromUtf8(caption)));
    QStringList fill;
    for (const auto& [field, column] : {std::pair{"Adresa", kHeadSeat}, std::pair{"MaticniBroj", kHeadRegistration},
                                        std::pair{"SifraDelatnosti", kHeadActivity}, std::pair{"PIB", kHeadPib},
                                        std::pair{"Racun", kHeadAccount}}) {
        const QString f = QString::fromLatin1(field);
        // A field that already holds a value is set to itself, so the sheet fills gaps but does
        // not overwrite: an empty PIB takes the sheet's text, a filled Racun stays.
        fill << f + u"=if(coalesce("_s + f + u",'')='', "_s + db::sql::text(headText.value(column)) + u", "_s + f
                + u')';
    }
    const bool identified = budzet.exec(u"update myindirkorisnici set "_s + fill.join(u", "_s) + u" where Record="_s
                                        + db::sql::integer(indirect.record))
                            > 0;

    // These are the dates as the sheet states them, stored for the header alone and as NULL when
    // unreadable. The transfers below use the dates computed from year and period.
    const std::optional<QDate> from = sheetDate(h, kHeadFrom);
    const std::optional<QDate> to = sheetDate(h, kHeadTo);
    budzet.exec(u"insert into obrazac5gla (IK, DK, Sediste, MaticniBroj, SifraDelatnosti, PIB, Racun, RecGla, od, "
                "do, period) values ("_s
                + QStringList{db::sql::text(indirect.code), db::sql::text(directUser),
                              db::sql::text(headText.value(kHeadSeat)),
                              db::sql::text(headText.value(kHeadRegistration)),
                              db::sql::text(headText.value(kHeadActivity)), db::sql::text(headText.value(kHeadPib)),
                              db::sql::text(headText.value(kHeadAccount)), db::sql::integer(indirect.record),
                              from ? db::sql::date(*from) : u"NULL"_s, to ? db::sql::date(*to) : u"NULL"_s,
                              db::sql::integer(period)}
                      .join(u", "_s)
                + u')');
    // Has to be read before the next insert, which could replace the connection's last id. The
    // lines, and the updates below, are tied to the header by this number.
    const QString header = db::sql::integer(static_cast<qint64>(budzet.lastInsertId()));
    // Creates the full set of lines that the updates below rely on, as they change rows and add
    // none: a sheet code missing from the layout stores nothing. razlika starts at 0 because a
    // NULL would stay NULL when an amount is added to it.
    budzet.exec(u"insert into obrazac5stavke (OznakaOP, Konto, Naziv, tekst, kolona4, kolona5, kolona6, kolona7, "
                "kolona8, kolona9, kolona10, kolona11, RecGla, kor, god, kons, razlika) select OznakaOP, Konto, "
                "Naziv, tekst, kolona4, kolona5, kolona6, kolona7, kolona8, kolona9, kolona10, kolona11, "_s
                + header + u", 0, 0, 0, 0 from obrazac5stavkeprazan order by record"_s);

    // The direct user's transfers of the period on the lines, their total
    // on the line of the budget income.
    double total = 0;
    const QHash<QString, double> transfers =
        ConsolidationTransfers(budzet, directUser, indirect.code, ConsolidationPeriodDates(year, period), u"49"_s,
                               &total);
    // Puts the transfers in kons and their negative in razlika, so the reported amount can later
    // be added to give reported minus transferred. It assigns razlika, so it must run before the
    // loop over the sheet's lines, or it would wipe out the amounts added there.
    auto setTransfers = [&](const QString& line, double thousands) {
        budzet.exec(u"update obrazac5stavke set kons="_s + db::sql::number(thousands) + u", razlika="_s
                    + db::sql::number(-thousands) + u" where RecGla="_s + header + u" and OznakaOP="_s
                    + db::sql::text(line));
    };
    for (auto t = transfers.constBegin(); t != transfers.constEnd(); ++t)
        setTransfers(t.key(), t.value());
    // Comes after the loop so that the total replaces whatever the income line received as its own
    // transfers.
    if (const QString income = lineOfAccount(budzet, kBudgetIncomeAccount); !income.isEmpty())
        setTransfers(income, total);

    // The reported amounts; the total column is the sum of the sources.
    for (const SheetLine& l : sheetLines(lineCells)) {
        const QVariantList& r = *l.cells;
        const QString code = cell(r, 0);
        // Rows without a line code, such as notes, have no stored line to go to.
        if (code.isEmpty())
            continue;
        // A column past the row's end counts as zero. An unreadable amount throws even though
        // CheckConsolidationWorkbook tests the same columns, since the import can be called
        // without it.
        auto amount = [&](int column) {
            const std::optional<core::Money> a = column < r.size() ? ledger::ReadCellAmount(r[column]) : core::Money();
            if (!a)
                throw std::runtime_error((u"U redu %1, kolona %2: iznos nije ispravan broj."_s.arg(l.sheetRow)
                                              .arg(column + 1)
                                          + kStop)
                                             .toStdString());
            return *a;
        };
        const core::Money republic = amount(5);
        // The total is computed and the sheet's own, at index 4, is not used. With 100, 20 and 5
        // at indexes 5 to 7, 40 at 8, 0 at 9 and 3 at 10, kolona5 becomes 128: index 8 goes to
        // kolona11 and stays out of the sum.
        const core::Money sources = republic + amount(6) + amount(7) + amount(9) + amount(10);
        // The sheet's order differs from the table's, so check each pair when changing one.
        // razlika already holds the negative transfers: with 120 transferred and 150 reported at
        // index 5, it goes from -120 to 30.
        budzet.exec(u"update obrazac5stavke set kolona4="_s + db::sql::number(amount(3).toDouble())
                    + u", kolona5="_s + db::sql::number(sources.toDouble()) + u", kolona6="_s
                    + db::sql::number(republic.toDouble()) + u", kolona7="_s + db::sql::number(amount(6).toDouble())
                    + u", kolona8="_s + db::sql::number(amount(7).toDouble()) + u", kolona9="_s
                    + db::sql::number(amount(9).toDouble()) + u", kolona10="_s
                    + db::sql::number(amount(10).toDouble()) + u", kolona11="_s
                    + db::sql::number(amount(8).toDouble()) + u", razlog="_s
                    + db::sql::text(storedCell(r, kSheetReason, l.sheetRow, u"Razlog"_s).left(200))
                    + u", razlika=razlika+"_s
                    + db::sql::number(republic.toDouble()) + u" where RecGla="_s + header + u" and OznakaOP="_s
                    + db::sql::text(code));
    }
    // Marks the period as imported, within the same transaction as the data, so the marker and the
    // lines are committed together.
    budzet.exec(u"insert into obr5gen (period, recGla, konsolidovan) values ("_s + db::sql::integer(period) + u", "_s
                + db::sql::integer(indirect.record) + u", 0)"_s);
    work.commit();
    return identified;
}

// Undoes the import of one period so that it can be imported again. The identification fields that
// the import filled in myindirkorisnici are left as they are.
void DeleteConsolidation(db::Connection& budzet, qint64 indirectRecord, int period)
{
    db::NamedLock lock(budzet, periodLockName(indirectRecord));
    db::Transaction work(budzet);
    const QString which = u" where RecGla="_s + db::sql::integer(indirectRecord) + u" and period="_s
                          + db::sql::integer(period);
    // Lines carry no user or period and are found through their header, so they must go before the
    // headers do. Headers whose DK is NULL are kept, together with their lines.
    budzet.exec(u"delete s from obrazac5stavke s join obrazac5gla g on g.Record=s.RecGla where g.RecGla="_s
                + db::sql::integer(indirectRecord) + u" and g.period="_s + db::sql::integer(period)
                + u" and g.DK is not null"_s);
    budzet.exec(u"delete from obrazac5gla"_s + which + u" and DK is not null"_s);
    // Has no condition on DK, since the marker belongs to the indirect user and the period; once
    // it is gone ConsolidationImported returns false.
    budzet.exec(u"delete from obr5gen"_s + which);
    work.commit();
}

} // namespace statements
