/*
 * Exports one foreign-pay calculation in two stages, database first and disk second. Rows are read
 * in a snapshot, merged into groups with amounts in cents, and collected by a JetWriter in memory;
 * a value that does not fit throws AccessExportRefused, which one handler turns into a message.
 * Only after that is the template copied to a temporary file, filled and renamed to its final
 * name. Failures in the disk stage show their own message, return an empty path and leave the
 * temporary copy to delete itself.
 */
#include "payroll/ForeignPayAccessExport.h"

#include "payroll/ForeignPayAccessTables.h"
#include "payroll/ForeignPayOutputs.h"
#include "platform/core/Money.h"
#include "platform/core/PrivateFile.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace payroll {

namespace {

using namespace Qt::StringLiterals;

// The template is a few pages; anything much larger in its place is not it.
constexpr qint64 kLargestTemplate = 1 << 20;

/// The refusal of an export before anything is written; `text` is shown.
struct AccessExportRefused {
    // Holds the reason alone; the handler appends the sentence that no file was made.
    QString text;
};

// Accepts ASCII digits only, so an empty text, a sign, a decimal point or digits of another script
// all fail.
bool digitsOnly(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString cellText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Keeps NULL apart from an empty text: NULL goes to the file as monostate, "" as a string.
office::JetValue textValue(const QVariant& v)
{
    if (v.isNull()) return std::monostate{};
    return v.toString();
}

office::JetValue dateValue(const QVariant& v)
{
    if (v.isNull() || !v.toDate().isValid()) return std::monostate{};
    return QDateTime(v.toDate(), QTime(0, 0));
}

/// A whole number of the row, as the file's number columns take it.
std::int64_t wholeNumber(const QVariant& v, const QString& table, int row, const QString& column)
{
    const QString text = cellText(v).trimmed();
    // Eighteen digits stay below the 64-bit limit of about 9.22e18, so the conversion cannot
    // overflow. NULL reads as an empty text and is refused here; leading zeros pass and are lost,
    // "00123" giving 123.
    if (!digitsOnly(text) || text.size() > 18)
        throw AccessExportRefused{u"Tabela %1, red %2, kolona %3: \"%4\" nije ceo broj."_s.arg(table).arg(row).arg(
            column, cellText(v))};
    return text.toLongLong();
}

/// Rows summed per group of equal key columns, in the order the groups first
/// appear; the amounts in cents.
struct Group {
    // Values in the order of keyColumns, so callers index by position in that list, not by result
    // column.
    std::vector<QVariant> key;
    std::vector<std::int64_t> cents;
};

// Groups in memory with a hash from the joined key to a position in the vector; a position stays
// valid when the vector grows, where a pointer would not.
std::vector<Group> groupRows(const db::ResultSet& rows, const std::vector<int>& keyColumns,
                             const std::vector<int>& amountColumns)
{
    std::vector<Group> groups;
    QHash<QString, size_t> index;
    for (const auto& row : rows.rows) {
        QString id;
        std::vector<QVariant> key;
        for (int c : keyColumns) {
            const QVariant& v = row[size_t(c)];
            key.push_back(v);
            // NULL stands apart from every text, as in the server's GROUP BY.
            id += v.isNull() ? u"\x01"_s : (u"\x02"_s + v.toString());
            // Ends each key part, so that "ab" with "c" and "a" with "bc" do not join to the same
            // id.
            id += u'\x1F';
        }
        auto it = index.find(id);
        if (it == index.end()) {
            // The size before push_back is the position the new group is about to take, so the
            // insert has to come first.
            it = index.insert(id, groups.size());
            groups.push_back({std::move(key), std::vector<std::int64_t>(amountColumns.size(), 0)});
        }
        for (size_t a = 0; a < amountColumns.size(); ++a) {
            const QVariant& v = row[size_t(amountColumns[a])];
            // Each row is turned into cents before adding, so sums are whole numbers without
            // floating-point drift: 10.10 and 0.20 add as 1010 + 20 = 1030. A NULL amount adds
            // nothing.
            if (!v.isNull()) groups[*it].cents[a] += core::Money::fromAmount(v.toDouble()).cents();
        }
    }
    return groups;
}

// Turns the writer's rejection of a row into a refusal, so it ends in the same message as the
// checks made here.
void appendOrCollect(office::JetWriter& file, const QString& table, const std::vector<office::JetValue>& row)
{
    try {
        file.append(table, row);
    } catch (const office::OfficeError& e) {
        throw AccessExportRefused{e.message()};
    }
}

/// The file's rows from one snapshot of the calculation; refuses before the
/// file exists.
void fillFromCalculation(db::Connection& budzet, qint64 calculation, const QDate& today, office::JetWriter& file)
{
    if (const QString refusal = OrdersWithoutPayeeRefusal(budzet, calculation); !refusal.isEmpty())
        throw AccessExportRefused{refusal};
    // Shared by both queries, which must therefore name their table x.
    const QString own = u" where x.RecGla = %1 and x.strVrsteTr_Sifra = '001TDZ' and x.blnPorIDopr = 1"_s.arg(
        db::sql::integer(calculation));
    // The sort decides the numbering, because groups keep the order of their first row. The key
    // and amount indexes below follow this select list, so a column added or moved here shifts
    // them.
    const db::ResultSet orders = budzet.query(
        u"select x.strParam, x.strDK, x.strFK, x.strEK4, x.strEK2, x.strIzF, x.strRacun, x.strNaziv, x.strModel,"
        " x.strProzivNaBroj, x.strSvrha, x.strSifraPlacanja, x.datDatumObr, x.strMesec, x.curIznos"
        " from devzar_izv_virmani x join devzar_zagl z on z.Record = x.RecGla"_s
        + own + u" order by x.Record"_s);
    const db::ResultSet lines = budzet.query(
        u"select x.strParam, x.strDK, x.strFK, x.strEK, x.strIzF, x.datDatumObr, x.curDug, x.curPotr"
        " from devzar_izv_nalozi x join devzar_zagl z on z.Record = x.RecGla"_s
        + own + u" order by x.strEK, x.Record"_s);

    const QDateTime exportDay(today, QTime(0, 0));
    int number = 0;
    for (const Group& g : groupRows(orders, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14})) {
        // Counts groups, not source rows, and serves both as the row's number in the file and as
        // the row named in a refusal.
        ++number;
        const QString t = kForeignPayOrdersTable;
        QString account = cellText(g.key[6]);
        // Dashes go after grouping, so accounts that differ only in dashes remain separate orders:
        // "840-12-3" is written as "840123".
        account.remove(u'-');
        appendOrCollect(file, t,
                        {wholeNumber(g.key[0], t, number, u"PARAMETAR_OBRACUNA_ID"_s), std::int64_t(number),
                         wholeNumber(g.key[1], t, number, u"ORG_KOD"_s), textValue(g.key[2]), textValue(g.key[3]),
                         textValue(g.key[4]), textValue(g.key[5]), g.cents[0],
                         g.key[6].isNull() ? office::JetValue(std::monostate{}) : office::JetValue(account),
                         textValue(g.key[7]), textValue(g.key[8]), textValue(g.key[9]), textValue(g.key[10]),
                         textValue(g.key[13]), wholeNumber(g.key[11], t, number, u"SIFRA_PLACANJA"_s),
                         dateValue(g.key[12]), exportDay});
    }
    // The second table is numbered from 1 again.
    number = 0;
    // Columns 6 and 7 are summed separately, so one line can carry both a debit and a credit.
    for (const Group& g : groupRows(lines, {0, 1, 2, 3, 4, 5}, {6, 7})) {
        ++number;
        const QString t = kForeignPayLinesTable;
        appendOrCollect(file, t,
                        {wholeNumber(g.key[0], t, number, u"PARAMETAR_OBRACUNA_ID"_s), std::int64_t(number),
                         wholeNumber(g.key[1], t, number, u"ORG_KOD"_s), textValue(g.key[2]), textValue(g.key[3]),
                         textValue(g.key[4]), g.cents[0], g.cents[1], dateValue(g.key[5]), exportDay});
    }
}

/// A fresh copy of the template under a temporary name in `folder`, checked
/// to be the program's own; nullopt after its message when there is none.
std::unique_ptr<QTemporaryFile> copyTemplate(const QDir& templates, const QDir& folder)
{
    const QString templatePath = templates.filePath(kForeignPayTemplateName);
    if (!QFileInfo(templatePath).isFile()) {
        // Called for its message only; the result does not matter, as nullptr follows either way.
        OpenAccessDatabase(templatePath);
        return nullptr;
    }
    QFile source(templatePath);
    // Created in the output folder itself, so the later rename stays on one volume and need not
    // copy data.
    auto copy = std::make_unique<QTemporaryFile>(folder.filePath(u"DevZar-XXXXXX.tmp"_s));
    QByteArray bytes;
    // An unreadable or oversized template leaves bytes empty, which the next condition treats as a
    // failure.
    if (source.open(QIODevice::ReadOnly) && source.size() <= kLargestTemplate) bytes = source.readAll();
    // The order matters: the folder must exist before the temporary file can be opened in it, and
    // the flush brings out write errors still held in the buffer.
    if (bytes.isEmpty() || !QDir().mkpath(folder.path()) || !copy->open() || copy->write(bytes) != bytes.size() || !copy->flush()) {
        ui::showMessage(u"Šablon %1 nije kopiran: %2. Proverite da li šablon postoji i da li u folder DevZar "
                        "može da se piše, pa pokušajte ponovo."_s
                            .arg(QDir::toNativeSeparators(templatePath),
                                 source.error() != QFile::NoError ? core::FileProblem(source)
                                                                  : core::FileProblem(*copy)));
        return nullptr;
    }
    // Closing keeps the file and its name; it is deleted only with the object, which also covers a
    // failed check below.
    copy->close();
    if (!OpenAccessDatabase(copy->fileName())) return nullptr;
    return copy;
}

} // namespace

bool OpenAccessDatabase(const QString& path)
{
    // Checks against the same table definitions the JetWriter is built from, so the copy matches
    // the rows to be saved.
    if (office::JetWriter::isEmptyDatabaseOf(path, ForeignPayAccessTables())) return true;
    ui::showMessage(u"Ne postoji odgovarajuci access fajl!"_s);
    return false;
}

QString ExportForeignPayAccessFile(db::Connection& budzet, qint64 calculation, const QString& programFolder,
                                   const QString& exportFolder, const QDate& today)
{
    QString outputPath;
    {
        // Lives in this inner block so that the busy cursor is gone before the success message
        // appears.
        ui::BusyCursor busy;
        office::JetWriter file(ForeignPayAccessTables());
        QString dk;
        QString param;
        try {
            // The payees' accounts as they are now, then one snapshot to read.
            budzet.transaction([&] { RefreshForeignPayTaxPayees(budzet, calculation); });
            // Opened after the refresh, which writes and so cannot run inside a read-only
            // snapshot. A later refusal does not undo the refreshed accounts.
            db::Transaction snapshot(budzet, db::Transaction::Kind::ReadOnlySnapshot);
            const db::ResultSet header = budzet.query(
                u"select strDK, strParam from devzar_zagl where Record = %1"_s.arg(db::sql::integer(calculation)));
            if (header.empty()) return {};
            dk = cellText(header.rows[0][0]).trimmed();
            param = cellText(header.rows[0][1]).trimmed();
            // Both become a part of the file's name: digits only.
            if (!digitsOnly(dk)) throw AccessExportRefused{u"Polje [Šifra direktnog korisnika] mora biti broj."_s};
            if (!digitsOnly(param)) throw AccessExportRefused{u"Polje [Param] mora biti broj."_s};
            fillFromCalculation(budzet, calculation, today, file);
            snapshot.commit();
        } catch (const AccessExportRefused& refused) {
            ui::prompter().message(refused.text + u"\nAccess fajl nije napravljen."_s, ui::kApplicationTitle,
                                   ui::Buttons::Ok, ui::Icon::Error);
            return {};
        }

        const QDir folder(QDir(exportFolder).filePath(kForeignPayFolderName));
        std::unique_ptr<QTemporaryFile> copy =
            copyTemplate(QDir(QDir(programFolder).filePath(kForeignPayFolderName)), folder);
        if (!copy) return {};
        // Direct user 123, 5 March 2024 and parameter 7 give "123_05032024_7.mdb"; a second export
        // on that day gets the same name and replaces the first.
        outputPath = folder.filePath(u"%1_%2_%3.mdb"_s.arg(dk, today.toString(u"ddMMyyyy"_s), param));
        std::error_code renamed;
        try {
            file.save(copy->fileName());
            // With an error code the rename reports failure through `renamed` instead of throwing.
            std::filesystem::rename(copy->fileName().toStdString(), outputPath.toStdString(), renamed);
        } catch (const office::OfficeError& e) {
            ui::prompter().message(e.message(), ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
            return {};
        }
        if (renamed) {
            ui::prompter().message(u"Fajl %1 nije upisan: %2"_s.arg(QDir::toNativeSeparators(outputPath),
                                                                     QString::fromStdString(renamed.message())),
                                   ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
            return {};
        }
        // Switched off only once the file has its final name, so that every earlier return still
        // removes the temporary copy.
        copy->setAutoRemove(false);
    }
    ui::showMessage(u"Access fajl kreiran: %1"_s.arg(QDir::toNativeSeparators(outputPath)));
    return outputPath;
}

} // namespace payroll
