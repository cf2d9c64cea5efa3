/*
 * Takes payouts from a file into the database in two stages. The two readers each turn their own
 * layout, CSV text or a sheet, into the same list of payout lines and answer an empty text or a
 * refusal. The import commands put those lines into a batch with its basis code and description
 * and hand it to the storing function, where the SQL is. That function matches persons by personal
 * number, so a line must carry one before it gets there. Storing begins only after the whole file
 * has been read without a refusal.
 */
#include "contracts/PppTransfer.h"

#include "admin/ExcelImports.h"
#include "codelists/CodeListCommands.h"
#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <QFile>
#include <QHash>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

/// Lines per insert statement (all of them in the one transaction).
constexpr size_t kPayoutLinesPerStatement = 500;

const QString kPayoutImportFailed = u"Doslo je do greske pri uvozu podataka."_s;

/// The amount of a field; a refusal naming the line and the field when the
/// text is not one.
core::Money payoutAmount(const QString& text, const QString& where, const QString& field)
{
    // Money::parse reports a bad text as std::invalid_argument. It is rethrown as the same type
    // with a fuller message, so the readers' catch blocks turn both this and a missing personal
    // number into their answer.
    try {
        return core::Money::parse(text.trimmed());
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument((where + u": polje <"_s + field + u"> nije iznos (\""_s + text
                                     + u"\").\r\nOperacija otkazana."_s)
                                        .toStdString());
    }
}

// The text goes into the SQL without quotes, so it has to stay a bare number. An amount the file
// did not give is written as 0, not NULL.
QString moneyLiteral(const std::optional<core::Money>& m)
{
    return m ? m->plainText() : u"0"_s;
}

// The three values must describe the same group of persons: known codes are looked up by `status`,
// while new persons are created through `dataset`. If they differed, persons would be searched for
// in one group and added to another.
struct PersonList {
    QString dataset;
    QString filter;
    QString status;
};

PersonList personListOf(bool employed)
{
    if (employed)
        return {u"ZaposleniStal"_s, u"status='stalno zaposlen'"_s, u"stalno zaposlen"_s};
    return {u"ZaposleniAutori"_s, u"status='autor'"_s, u"autor"_s};
}

db::Dataset& openPersonList(shell::TPodaciF& podaci, const PersonList& list)
{
    // Only the permanent employees get this call before their dataset is asked for; the list under
    // contract has to be registered already.
    if (list.dataset == u"ZaposleniStal"_s)
        codelists::EnsurePermanentEmployees(podaci);
    db::Dataset& persons = podaci.requiredDataset(list.dataset);
    podaci.RefreshIfChanged(persons, list.filter);
    return persons;
}

} // namespace

// Any std::invalid_argument raised inside the loop ends the reading, empties `lines` and becomes
// the answer, so a caller never sees part of a file.
QString ReadPayoutCsv(const QByteArray& content, std::vector<PayoutLine>& lines)
{
    lines.clear();
    // A payout file is written in code page 1250; one saved as UTF-8 is read as such,
    // never stored garbled.
    const QStringList text = core::fromCp1250OrUtf8(content).split(u'\n');
    try {
        // The first line is the header.
        for (qsizetype i = 1; i < text.size(); ++i) {
            QString line = text[i];
            if (line.endsWith(u'\r'))
                line.chop(1);
            // A file ending in a line break yields one last empty piece after the split, dropped
            // here. A line of semicolons only is not blank and goes on to be refused for its
            // missing JMBG.
            if (line.trimmed().isEmpty())
                continue;
            const QStringList f = line.split(u';');
            // `i` counts from 0 with the header included, so the first data line (i = 1) is
            // reported as "Red 2", its place in the file.
            const QString where = u"Red "_s + QString::number(i + 1);
            // Positions count from 1, so field(5) is f[4]. QStringList::value gives an empty text
            // past the end, so a line of three fields reaches the JMBG check without an index
            // error.
            const auto field = [&f](int position) { return f.value(position - 1); };
            // With seven fields, positions 6 and 7 are parsed and 8 to 10 stay unset. A field that
            // is present but empty still goes to payoutAmount; only a missing one is unset.
            const auto amount = [&](int position, const QString& name) -> std::optional<core::Money> {
                if (f.size() < position)
                    return std::nullopt;
                return payoutAmount(field(position), where, name);
            };
            PayoutLine l;
            l.firstName = field(2).trimmed();
            l.surname = field(3).trimmed();
            l.address = field(4).trimmed();
            l.jmbg = field(5).trimmed();
            if (l.jmbg.isEmpty())
                throw std::invalid_argument(
                    (where + u": nije upisan JMBG.\r\nOperacija otkazana."_s).toStdString());
            l.taxableBase = amount(6, u"Oporeziva osnovica"_s);
            l.tax = amount(7, u"Porez"_s);
            l.pension = amount(8, u"PIO"_s);
            l.health = amount(9, u"Zdravstvo"_s);
            l.unemployment = amount(10, u"Nezaposlenost"_s);
            lines.push_back(std::move(l));
        }
    } catch (const std::invalid_argument& e) {
        lines.clear();
        return QString::fromStdString(e.what());
    }
    return {};
}

QString ReadTreasuryPersonsSheet(const office::SheetTable& sheet, std::vector<PayoutLine>& lines)
{
    lines.clear();
    // Columns are counted from 0 and the last one read is 13 (N), hence at least 14.
    if (sheet.columns.size() < 14)
        return admin::kUnsuitableFile;
    try {
        for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
            const QVariantList& r = sheet.rows[i];
            // The sheet's own row number: the headings are row 1.
            const int row = static_cast<int>(i + 2);
            if (office::isEmptyRow(r))
                continue;
            const auto text = [&](int column, const QString& field) {
                return office::storedCellText(r, column, row, field).trimmed();
            };
            const QString where = u"Red "_s + QString::number(row);
            const auto amount = [&](int column, const QString& field) {
                return payoutAmount(office::cellText(r.value(column)), where, field);
            };
            PayoutLine l;
            l.jmbg = text(4, u"JMBG"_s);
            if (l.jmbg.isEmpty())
                throw std::invalid_argument((where + u": nije upisan JMBG.\r\nOperacija otkazana."_s).toStdString());
            // The surname is left empty, so a person created from this sheet gets this whole text
            // as `Ime` and an empty `Prezime`.
            l.firstName = text(5, u"Ime"_s);
            l.address = text(6, u"Adresa"_s);
            l.incomeKind = text(7, u"SVP"_s);
            l.gross = amount(8, u"Bruto"_s);
            l.recognisedCosts = amount(9, u"Priznati troskovi"_s);
            l.taxableBase = amount(10, u"Oporeziva osnovica"_s);
            l.tax = amount(11, u"Porez"_s);
            l.pension = amount(12, u"PIO"_s);
            l.employerPension = amount(13, u"PIO poslodavac"_s);
            lines.push_back(std::move(l));
        }
    } catch (const office::OfficeError& e) {
        lines.clear();
        return e.message();
    } catch (const std::invalid_argument& e) {
        lines.clear();
        return QString::fromStdString(e.what());
    }
    return {};
}

qint64 StorePayoutBatch(shell::TPodaciF& podaci, const PayoutBatch& batch)
{
    using db::sql::text;
    const PersonList list = personListOf(batch.employed);
    db::Dataset& persons = openPersonList(podaci, list);
    db::Connection& budzet = podaci.budzet;
    qint64 header = 0;
    const bool stored = admin::ImportAsOneUnit(podaci, {&persons}, [&] {
        // The persons the list has, by personal number: one read.
        QHash<QString, QString> codes;
        // Only persons of the batch's status are read. Someone recorded under another status alone
        // counts as new here and gets a record in this list.
        const db::ResultSet known =
            budzet.query(u"select JMBG, Sifra from zaposleni where status="_s + text(list.status));
        // Keys are trimmed because the readers trim theirs. When several persons share a number,
        // the first row read wins.
        for (const auto& r : known.rows)
            if (!codes.contains(r[0].toString().trimmed()))
                codes.insert(r[0].toString().trimmed(), r[1].toString());

        // The results follow the order of the requests: numbers[0] runs over the whole table,
        // numbers[1] only over headers of the same basis, for example those with SifraPromene
        // '02'.
        const std::vector<qint64> numbers = shell::NextNumbersInTable(
            budzet, u"ppp_gla"_s,
            {{u"BrojObracuna"_s, QString()}, {u"BrojPromene"_s, u"where SifraPromene="_s + text(batch.basis)}});
        budzet.exec(u"insert into ppp_gla (BrojObracuna, DatumIsplate, SifraPromene, BrojPromene, Opis) values ("_s
                    + db::sql::integer(numbers[0]) + u',' + db::sql::date(requests::Today(podaci)) + u','
                    + text(batch.basis) + u',' + db::sql::integer(numbers[1]) + u','
                    + (batch.description.isEmpty() ? u"NULL"_s : text(batch.description)) + u')');
        // Has to be read before the next insert on this connection, which would replace the value.
        header = static_cast<qint64>(budzet.lastInsertId());

        QStringList values;
        // Sends the collected rows as one statement. 1200 lines go out as 500, 500 and 200; with
        // exactly 1000 the closing call finds nothing left and returns.
        const auto flush = [&] {
            if (values.isEmpty())
                return;
            // These thirteen columns must keep the order of the values built in the loop below,
            // where the last two are a fixed 0.
            budzet.exec(u"insert into ppp_stavke (RecGla, SifraFizLica, SVP, Bruto, PriznatiTroskovi, "
                        "OporezivaOsnovica, PD, PIO, Zdravstvo, Nezaposlenost, PIOPosl, ZdravstvoPosl, "
                        "NezaposlenostPosl) values "_s
                        + values.join(u','));
            values.clear();
        };
        for (const PayoutLine& l : batch.lines) {
            auto found = codes.constFind(l.jmbg);
            if (found == codes.constEnd()) {
                // A new person through the list's own rules (code, status,
                // defaults), once per personal number.
                persons.insert();
                persons.field(u"Ime"_s).setValue(l.firstName);
                persons.field(u"Prezime"_s).setValue(l.surname);
                persons.field(u"Kucnaadresa"_s).setValue(l.address);
                persons.field(u"JMBG"_s).setValue(l.jmbg);
                persons.post();
                // The code is read after the post and remembered, so a second line with the same
                // number reuses this person. A person already known keeps the stored name and
                // address; the line's own are not used.
                found = codes.insert(l.jmbg, persons.field(u"Sifra"_s).asString());
            }
            values << u'(' + db::sql::integer(header) + u',' + text(*found) + u','
                    + (l.incomeKind ? text(*l.incomeKind) : u"NULL"_s) + u',' + moneyLiteral(l.gross) + u','
                    + moneyLiteral(l.recognisedCosts) + u',' + moneyLiteral(l.taxableBase) + u','
                    + moneyLiteral(l.tax) + u',' + moneyLiteral(l.pension) + u',' + moneyLiteral(l.health) + u','
                    + moneyLiteral(l.unemployment) + u',' + moneyLiteral(l.employerPension) + u",0,0)"_s;
            if (values.size() >= static_cast<qsizetype>(kPayoutLinesPerStatement))
                flush();
        }
        flush();
    });
    // `header` may already hold a key when a later step fails, so the outcome decides the answer,
    // not the variable.
    if (!stored)
        return 0;
    for (const QString& name : {u"PPPGla"_s, u"PPPStavke"_s})
        if (db::Dataset* d = podaci.dataset(name); d && d->active())
            podaci.RefreshKeepPosition(*d);
    return header;
}

void ImportPayoutCsv(shell::TPodaciF& podaci, shell::TGlavnaF&, bool employed)
{
    const QString path = ui::prompter().openFile(QString(), QString(), u"CSV fajlovi (*.csv)|*.CSV;*.csv"_s);
    if (path.isEmpty())
        return;
    PayoutBatch batch;
    batch.basis = employed ? u"02"_s : u"01"_s;
    batch.employed = employed;
    {
        ui::BusyCursor busy;
        QFile file(path);
        // Payout files are a few thousand lines; a file far larger is no payout file.
        constexpr qint64 kLargestFile = 64 * 1024 * 1024;
        // The size is tested before readAll, so an oversized file is never loaded into memory; one
        // of exactly 67108864 bytes still passes.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile) {
            // The message appears while `busy` is still in scope, so the cursor is reset by hand
            // first.
            ui::prompter().setBusyCursor(false);
            ui::showMessage(kPayoutImportFailed);
            return;
        }
        const QString refusal = ReadPayoutCsv(file.readAll(), batch.lines);
        if (!refusal.isEmpty()) {
            ui::prompter().setBusyCursor(false);
            ui::showMessage(refusal);
            return;
        }
        if (StorePayoutBatch(podaci, batch) == 0)
            return; // the failure was shown, nothing stored
    }
    ui::showMessage(u"Uspesno ste uvezli podatke."_s);
}

void ImportTreasuryPersons(shell::TPodaciF& podaci, shell::TGlavnaF&, bool employed)
{
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    if (!admin::OpenExcelAsDatabase(podaci, path))
        return;
    PayoutBatch batch;
    batch.employed = employed;
    batch.basis = employed ? u"04"_s : u"03"_s;
    batch.description = employed ? u"Plate i prevoz - uvoz iz Trezora"_s : u"Lica van radnog odnosa - uvoz"_s;
    // The reader runs as a callback on the opened sheet and fills batch.lines. On false nothing
    // has been stored yet, and the import ends.
    if (!admin::ReadOpenSheet(podaci, u"select * from [podaci$]"_s, [&batch](const office::SheetTable& sheet) {
            return ReadTreasuryPersonsSheet(sheet, batch.lines);
        }))
        return;
    {
        ui::BusyCursor busy;
        if (StorePayoutBatch(podaci, batch) == 0)
            return;
    }
    ui::showMessage(u"Operacija uspešno okončana"_s);
}

} // namespace contracts
