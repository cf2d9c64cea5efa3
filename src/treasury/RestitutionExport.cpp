/*
 * Exports the restitution items that have no request number yet and marks them as exported. The
 * entry point settles the target paths, takes a lock, reads the configuration row, continues the
 * numbering from the highest stored number and builds the files in memory. The context decides
 * between one SPIRI file and a pair of batch files, commitments and payments. The rows are updated
 * only after the files are written. The link between a row and its place in the files is the
 * number in brojZahtevaBK, which also keeps the row out of the next export.
 */
#include "treasury/RestitutionExport.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/core/Transliteration.h"
#include "treasury/BatchXml.h"
#include "treasury/ExportFiles.h"
#include "treasury/SpiriXml.h"

#include <QDir>

#include <stdexcept>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace treasury {

// Reads the row with the lowest Record. Without a row the defaults come back with found left
// unset, so a caller that needs to tell the cases apart must look at found.
RestitutionConfig ReadRestitutionConfig(db::Connection& budzet)
{
    RestitutionConfig c;
    // The cells below are fetched by position, so a column added to or moved in this list needs
    // the indexes changed with it.
    const db::ResultSet rs = budzet.query(
        u"select ZahteviPrefiks, BrZahtevaUFajlu, SifraPlacanja, Ek, Pek, Fk, IzF, Pif, Program, Projekat, Pa, "
        "Konto2, Konto7, Konto1, promenaFin from restitucijakonfig order by Record limit 1"_s);
    if (rs.empty())
        return c;
    c.found = true;
    c.prefix = CellText(rs, 0, 0);
    c.perFile = rs.rows[0][1].toInt();
    c.paymentCode = CellText(rs, 0, 2);
    c.ek = CellText(rs, 0, 3);
    c.pek = CellText(rs, 0, 4);
    c.fk = CellText(rs, 0, 5);
    c.izf = CellText(rs, 0, 6);
    c.pif = CellText(rs, 0, 7);
    c.program = CellText(rs, 0, 8);
    c.project = CellText(rs, 0, 9);
    c.activity = CellText(rs, 0, 10);
    c.payable = CellText(rs, 0, 11);
    c.classThree = CellText(rs, 0, 12);
    c.classOne = CellText(rs, 0, 13);
    c.ledgerDocument = CellText(rs, 0, 14);
    return c;
}

// Builds the seven-digit number that the prefix's requests count up from: a 9, the prefix, then
// zeros. Prefix "12" gives 9120000 and "123" gives 9123000. An empty prefix, one longer than three
// characters or one with anything but the digits 0 to 9 throws, which ends the export before a
// file is written.
qint64 RestitutionBaseNumber(const QString& prefix)
{
    const QString p = prefix.trimmed();
    bool digits = !p.isEmpty() && p.size() <= 3;
    for (const QChar ch : p)
        digits = digits && ch >= u'0' && ch <= u'9';
    if (!digits)
        throw std::runtime_error("Prefiks zahteva za restituciju mora imati od jedne do tri cifre.\r\n"
                                 "Operacija otkazana.");
    return (u'9' + p + QString(6 - p.size(), u'0')).toLongLong();
}

// Brings an account to its 18-character form without hyphens: the first three characters, the
// middle padded with zeros to 13, the last two. "160-12345-67" becomes 160, 0000000012345, 67.
// Text shorter than five characters without its hyphens can't be split this way and is returned
// unpadded.
QString RestitutionAccount(const QString& stored)
{
    const QString a = QString(stored).remove(u'-');
    if (a.size() < 5)
        return a;
    return a.left(3) + a.mid(3, a.size() - 5).rightJustified(13, u'0') + a.right(2);
}

namespace {

// One row of restitucijastavke as the export needs it. The number stays empty until
// ExportRestitution assigns it, and record is the key by which the row is updated at the end.
struct Item {
    qint64 record = 0;
    QString decision, firstName, surname, bank, jmbg, account, place;
    double amount = 0;
    QString number;
};

/// The highest request number of the prefix, or the base.
qint64 lastNumber(db::Connection& budzet, const QString& prefix)
{
    // Computed first even when stored numbers exist, because this call is also what checks the
    // prefix before it goes into the query.
    const qint64 base = RestitutionBaseNumber(prefix);
    // The percent sign is joined on outside likeLiteral, so it stays a wildcard: prefix "12" looks
    // for numbers that begin with 912.
    const QVariant max = budzet.scalar(u"select max(brojZahtevaBK) from restitucijastavke where brojZahtevaBK like "_s
                                       + db::sql::text(db::sql::likeLiteral(u'9' + prefix.trimmed()) + u'%'));
    // With no number stored yet the base itself is returned. The caller adds one before using it,
    // so the first item of prefix "12" gets 9120001.
    if (max.isNull() || max.toString().isEmpty())
        return base;
    bool ok = false;
    const qint64 last = max.toString().trimmed().toLongLong(&ok);
    // A failed conversion yields 0, and without this stop the numbering would go on from 1.
    if (!ok)
        throw std::runtime_error(
            (u"Broj zahteva za restituciju \""_s + max.toString() + u"\" nije ceo broj.\r\nOperacija otkazana."_s)
                .toStdString());
    return last;
}

// Picks the items still without a request number, in Record order, at most as many as the
// configuration allows in one file. Both null and an empty text count as no number. A limit of
// zero or less gives an empty list without a query.
std::vector<Item> candidates(db::Connection& budzet, int limit)
{
    std::vector<Item> out;
    if (limit <= 0)
        return out;
    const db::ResultSet rs = budzet.query(
        u"select Record, BrojResenja, Ime, Prezime, BankaRsd, IznosAkontacije, Jmbg, BrojRacunaRsd, Mesto "
        "from restitucijastavke where brojZahtevaBK is null or brojZahtevaBK='' order by Record limit "_s
        + db::sql::integer(limit));
    for (size_t r = 0; r < rs.rows.size(); ++r) {
        Item i;
        i.record = rs.rows[r][0].toLongLong();
        i.decision = CellText(rs, r, 1);
        i.firstName = CellText(rs, r, 2);
        i.surname = CellText(rs, r, 3);
        i.bank = CellText(rs, r, 4);
        i.amount = rs.rows[r][5].toDouble();
        i.jmbg = CellText(rs, r, 6);
        i.account = CellText(rs, r, 7);
        i.place = CellText(rs, r, 8);
        out.push_back(i);
    }
    return out;
}

// Gathers the classification shared by the lines of the batch files. The source and sub-source
// come from the user's input, the rest from the configuration. A "00" in the sub-economic code or
// the sub-source means none and is passed on as empty.
LineClassification codesOf(const RestitutionConfig& c, const RestitutionExportInput& in)
{
    LineClassification codes;
    codes.economic = c.ek;
    codes.subEconomic = (c.pek.isEmpty() || c.pek == u"00"_s) ? QString() : c.pek;
    codes.function = c.fk;
    codes.source = in.source;
    codes.subSource = (in.subSource.isEmpty() || in.subSource == u"00"_s) ? QString() : in.subSource;
    codes.program = c.program;
    codes.project = c.projectOrActivity();
    return codes;
}

QString fullName(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

} // namespace

RestitutionExportOutcome ExportRestitution(db::Connection& budzet, const ExportContext& context,
                                           const RestitutionExportInput& input,
                                           const std::optional<ExportOptions>& options)
{
    RestitutionExportOutcome outcome;
    if (RefuseWithoutDirectUserCode(context)) {
        outcome.status = ExportStatus::Refused;
        return outcome;
    }
    const bool spiri = context.spiri;
    // Without options the reason is PO07. The check below applies to SPIRI alone, since the batch
    // files carry no reason code.
    const QString reason = options ? options->reasonCode : u"PO07"_s;
    if (spiri && reason != u"PO07"_s && reason != u"PO05"_s) {
        ui::showMessage(u"Neispravan Cumulative reason code (moze biti PO07 ili PO05)."_s);
        outcome.status = ExportStatus::Refused;
        return outcome;
    }
    budzet.ensureConnected();
    // The invoice date, not today's, goes into the folders and the file names.
    const QDate day = input.invoiceDate;
    const QString comFolder = ExportFolder(context.exportFolder, ExportFolderKind::Commitments, day);
    const QString payFolder = ExportFolder(context.exportFolder, ExportFolderKind::Payments, day);
    const QString spiriFolder = ExportFolder(context.exportFolder, ExportFolderKind::SpiriCommitments, day);
    const QString comName =
        ExportFileName(u"COM"_s, day, context.orgCode, input.fileNumber, context.suffix, u".xml"_s);
    const QString payName =
        ExportFileName(u"PSO"_s, day, context.orgCode, input.fileNumber, context.suffix, u".xml"_s);
    const QString spiriName =
        ExportFileName(u"Restitucija_COM"_s, day, context.orgCode, input.fileNumber, context.suffix, u".xml"_s);

    // Every path is settled before the first byte is written, so a refusal
    // of the second leaves no half export behind; and before the lock of
    // the claims' numbers, so that no other workstation waits while the
    // user chooses a file or answers whether one is replaced.
    const std::vector<std::pair<QString, QString>> places =
        spiri ? std::vector<std::pair<QString, QString>>{{spiriFolder, spiriName}}
              : std::vector<std::pair<QString, QString>>{{comFolder, comName}, {payFolder, payName}};
    QStringList paths;
    for (const auto& [folder, name] : places) {
        const QString path = ChooseExportPath(context, folder, name);
        // Leaving here has no effect on the data: no number has been assigned and no file written.
        if (path.isEmpty())
            return outcome;
        paths << path;
    }

    // Held until the function returns, so it covers reading the highest number, writing the files
    // and storing the new numbers. If it were released earlier, two workstations could read the
    // same maximum and give the same numbers to different items.
    const db::NamedLock lock(budzet, u"treasury.restitucijastavke"_s);
    const RestitutionConfig config = ReadRestitutionConfig(budzet);
    qint64 number = lastNumber(budzet, config.prefix);
    std::vector<Item> items = candidates(budzet, config.perFile);
    // The increment comes before the use: after a last number of 9120007 the items get 9120008,
    // 9120009 and so on. The numbers exist only in memory until the transaction at the end.
    for (Item& i : items)
        i.number = QString::number(++number);
    const LineClassification codes = codesOf(config, input);

    // The files: (folder, name, bytes), in the order of `places`.
    struct File {
        QString folder, name;
        QByteArray bytes;
    };
    std::vector<File> files;
    QString stamp;
    if (spiri) {
        SpiriFile file;
        file.cumulativeReasonCode = reason;
        file.budgetYear = context.activeYear;
        file.budgetUserId = context.orgCode;
        file.writer = SpiriWriter::RestitutionOrPayroll;
        for (const Item& i : items) {
            SpiriCommitment c;
            // Here the active year is appended, as in 9120008-2025, while the row stores the bare
            // number.
            c.externalId = i.number + u'-' + QString::number(context.activeYear);
            c.recipient = core::StripDiacritics(i.firstName + u' ' + i.surname);
            c.recipientPlace = core::StripDiacritics(i.place);
            c.accountNumber = RestitutionAccount(i.account);
            c.invoiceDate = input.invoiceDate;
            c.invoiceNumber = core::StripDiacritics(i.decision);
            c.invoiceType = u"5"_s;
            c.dueDate = input.dueDate;
            // Only PO07 carries payment data; with PO05 the payment part keeps its defaults.
            if (reason == u"PO07"_s) {
                c.payment.paymentCode = config.paymentCode;
                c.payment.creditModel = options ? options->model : QString();
                c.payment.creditReference = core::StripDiacritics(options ? options->reference : QString());
                c.payment.paymentBasis = core::StripDiacritics(kRestitutionPurpose);
            }
            SpiriItem item;
            item.budgetUserId = context.orgCode;
            item.program = config.program;
            item.project = config.projectOrActivity();
            item.economic = config.ek;
            item.source = input.source;
            item.function = config.fk;
            item.amount = i.amount;
            // A changed date in the options takes precedence over the expected date of the input.
            item.expectedPaymentDate = options && options->changedDate ? *options->changedDate : input.expectedDate;
            item.urgent = options && options->urgent;
            item.postingAccount = config.payable;
            QString recording = options ? options->evidenceAccount : QString();
            // An account given in the options wins. Otherwise it is composed for sources other
            // than 01: user code 12345 and source 04 give 123450401. For source 01 it stays empty.
            if (recording.isEmpty() && input.source != u"01"_s)
                recording = context.userCode + input.source + u"01"_s;
            item.recordingAccount = core::StripDiacritics(recording);
            c.items.push_back(item);
            file.commitments.push_back(std::move(c));
        }
        files.push_back({spiriFolder, spiriName, SpiriCommitments(file).bytes()});
        stamp = fullName(spiriFolder, spiriName) + u" - "_s + payName;
    } else {
        CommitmentBatch coms;
        coms.orgCode = context.orgCode;
        PaymentBatch pays;
        pays.orgCode = context.orgCode;
        // One pass fills both batches, so each commitment has its payment at the same position and
        // under the same number.
        for (const Item& i : items) {
            Commitment com;
            com.externalId = i.number;
            com.docNumber = i.decision;
            com.docType = u"5"_s;
            com.registrationDate = input.invoiceDate;
            com.dueDate = input.dueDate;
            com.amount = i.amount;
            com.description = core::StripDiacritics(kRestitutionPurpose + u" za: "_s + i.firstName + u' ' + i.surname
                                                     + u' ' + i.bank);
            com.receiverKind = ReceiverId::PersonalNumber;
            com.receiverValue = i.jmbg;
            com.paymentContact = RestitutionAccount(i.account);
            CommitmentLine line;
            // Each commitment and each payment has a single line, so the line number is fixed.
            line.externalId = u"1"_s;
            line.expectedDate = input.expectedDate;
            line.codes = codes;
            line.payableEconomic = config.payable;
            line.amount = i.amount;
            com.lines.push_back(line);
            // After the move com must not be read again; the payment below takes its values from
            // the item.
            coms.commitments.push_back(std::move(com));

            Payment pay;
            pay.externalId = i.number;
            pay.dueDate = input.dueDate;
            pay.paymentCode = config.paymentCode;
            pay.purpose = kRestitutionPurpose;
            // Ties the payment to its commitment, so it must equal the commitment's externalId
            // above.
            pay.commitmentExternalId = i.number;
            PaymentLine payLine;
            payLine.externalId = u"1"_s;
            payLine.codes = codes;
            payLine.amount = i.amount;
            // Composed for every source, 01 included, unlike the recording account in the SPIRI
            // file.
            payLine.registerUnit = context.userCode + input.source + u"01"_s;
            pay.lines.push_back(payLine);
            pays.payments.push_back(std::move(pay));
        }
        files.push_back({comFolder, comName, BatchCommitments(coms).bytes()});
        files.push_back({payFolder, payName, BatchPayments(pays).bytes()});
        stamp = fullName(comFolder, comName) + u" - "_s + fullName(payFolder, payName);
    }

    // Paths and files are matched by index, so files must be filled in the order of places. An
    // exception here leaves the rows unnumbered, and the next run picks the same items again.
    for (size_t f = 0; f < files.size(); ++f)
        WriteExportFile(paths[static_cast<int>(f)], files[f].bytes);

    // All rows are marked or none. With only some marked, the others would go out a second time
    // under new numbers.
    budzet.transaction([&] {
        for (const Item& i : items)
            budzet.exec(u"update restitucijastavke set brojZahtevaBK="_s + db::sql::text(i.number) + u", fileIsib="_s
                        + db::sql::text(stamp) + u" where Record="_s + db::sql::integer(i.record));
    });
    outcome.status = ExportStatus::Written;
    outcome.paths = paths;
    // This can be 0: with no item waiting the files are still written and the status is still
    // Written.
    outcome.items = static_cast<int>(items.size());
    return outcome;
}

} // namespace treasury
