/*
 * Exports commitment requests to the Treasury as an XML file, in the batch or the SPIRI layout,
 * and marks the requests that went into it. Both exports check the chosen requests first, open a
 * run with StartExportRun, then read and check them again before building the document in memory.
 * writeAndRecord hands over the finished bytes together with a callback that inserts the items and
 * sets the flags. The two layouts share lineProgram, LineProject, DocumentType and lineDate, so a
 * change to one of these shows in both files.
 */
#include "treasury/CommitmentExport.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "platform/core/Transliteration.h"
#include "treasury/PaymentExport.h"


#include <stdexcept>

using namespace Qt::StringLiterals;

namespace treasury {

// Runs one query for the heads, then for each head one for its lines and, when it has a partner
// code, one for the partner. Records that UnexportedRequests leaves out are skipped silently, so
// the result can be shorter than `records`.
std::vector<CommitmentRequest> ReadCommitmentRequests(db::Connection& budzet, const QList<qint64>& records)
{
    std::vector<CommitmentRequest> out;
    const db::ResultSet heads = UnexportedRequests(
        budzet, u"priloggla5"_s,
        u"BrojZahteva, BrojDok, strDocType, strDocSubType, dattimCreated, dattimDokument, Iznos, RacunKomitenta, "
        "SifraKomitenta, IK, strBanka_PIB, strOpis, nazivPrimaoca"_s,
        records);
    // The cells are read by position: 0 is the record, and 1 to 13 follow the column list above,
    // from BrojZahteva to nazivPrimaoca. A column inserted in the middle of that list shifts every
    // index after it.
    for (size_t i = 0; i < heads.rows.size(); ++i) {
        const qint64 wanted = heads.rows[i][0].toLongLong();
        CommitmentRequest r;
        r.record = wanted;
        r.number = CellText(heads, i, 1);
        r.docNumber = CellText(heads, i, 2);
        r.docType = CellText(heads, i, 3);
        r.docSubType = CellText(heads, i, 4);
        r.created = heads.rows[i][5].toDateTime().date();
        r.document = heads.rows[i][6].toDateTime().date();
        r.amount = heads.rows[i][7].toDouble();
        r.account = CellText(heads, i, 8);
        r.partnerCode = CellText(heads, i, 9);
        r.indirectUser = CellText(heads, i, 10);
        r.bankTaxNumber = CellText(heads, i, 11);
        r.description = CellText(heads, i, 12);
        r.recipientName = CellText(heads, i, 13);

        r.lines = ReadRequestLines(budzet, u"prilogstavke5"_s, wanted);
        if (!r.partnerCode.isEmpty()) {
            // Several rows may carry the same Sifra; the one with the lowest Record wins. When
            // none matches, partnerFound stays false and pib and jmbg stay empty, which makes
            // BatchCommitmentOf report the request as not identified.
            const db::ResultSet p = budzet.query(
                u"select PIB, JMBG, Naziv, Ime, Prezime, Grad from zaposleni where Sifra="_s
                + db::sql::text(r.partnerCode) + u" order by Record limit 1"_s);
            if (!p.empty()) {
                r.partnerFound = true;
                r.pib = CellText(p, 0, 0);
                r.jmbg = CellText(p, 0, 1);
                r.partnerName = CellText(p, 0, 2);
                r.firstName = CellText(p, 0, 3);
                r.surname = CellText(p, 0, 4);
                r.place = CellText(p, 0, 5);
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Only the test for zero looks at the number; a code that is kept comes back exactly as stored.
// "00" and " 0 " give an empty text, "012" stays "012", and a code with letters is kept because it
// does not parse.
QString SubCode(const QString& stored)
{
    bool numeric = false;
    const qint64 value = stored.trimmed().toLongLong(&numeric);
    if (stored.trimmed().isEmpty() || (numeric && value == 0))
        return {};
    return stored;
}

// A changed date is returned as it is, without looking at the stored day. Otherwise the first two
// and the last two characters are read as day and month: "15.03" with year 2024 gives 15 March
// 2024. "5.03" is refused because "5." is no number, and "29.02" is invalid outside a leap year,
// since QDate checks the calendar.
QDate ExpectedDate(const QString& paymentDay, int year, const std::optional<QDate>& changedDate)
{
    if (changedDate)
        return *changedDate;
    const QString t = paymentDay.trimmed();
    bool dayOk = false, monthOk = false;
    const int day = t.left(2).toInt(&dayOk);
    const int month = t.right(2).toInt(&monthOk);
    if (t.size() < 4 || !dayOk || !monthOk)
        return {};
    return QDate(year, month, day);
}

// SubCode serves here only as the test for an empty or zero value; the text returned is the stored
// `sp` itself.
QString LineProject(const QString& sp, const QString& activity, core::Edition edition)
{
    if (!SubCode(sp).isEmpty())
        return sp;
    return edition == core::Edition::ProgramBudget ? activity : QString();
}

// Going through the number is what drops zeros and surrounding blanks. An empty text does not
// parse and so comes back empty, not as "0".
QString DocumentType(const QString& stored)
{
    bool numeric = false;
    const qint64 value = stored.trimmed().toLongLong(&numeric);
    return numeric ? QString::number(value) : stored;
}

namespace {

// The program of the firm overrides the one on the line, for every line of the export.
QString lineProgram(const RequestLine& line, const ExportContext& context)
{
    return context.program.isEmpty() ? line.program : context.program;
}

// Turns the invalid date of ExpectedDate into an exception that names the request and the line, so
// that no line goes out without a date. Both exports reach it before writeAndRecord, which means a
// throw leaves the requests unmarked.
QDate lineDate(const CommitmentRequest& request, const RequestLine& line, const ExportContext& context,
               const ExportOptions& options)
{
    const QDate date = ExpectedDate(line.paymentDay, context.activeYear, options.changedDate);
    if (!date.isValid())
        throw std::runtime_error((u"Zahtev "_s + request.number + u", stavka "_s + line.ordinal
                                  + u": datum plaćanja \""_s + line.paymentDay
                                  + u"\" nije ispravan.\r\nOperacija otkazana."_s)
                                     .toStdString());
    return date;
}

} // namespace

LineClassification LineCodesOf(const RequestLine& line, const ExportContext& context, const ExportOptions& options)
{
    LineClassification codes;
    codes.economic = line.ek;
    codes.function = line.fk;
    codes.source = line.izf;
    if (!options.withoutSubCodes) {
        codes.subEconomic = SubCode(line.pek);
        codes.subSource = SubCode(line.pif);
    }
    // In the program-budget edition this holds whatever the option says, so there
    // `withoutSubCodes` empties only the two sub-codes. In the standard edition the same option
    // also leaves program and project empty.
    if (context.isProgramBudget() || !options.withoutSubCodes) {
        codes.program = lineProgram(line, context);
        codes.project = LineProject(line.sp, line.activity, context.edition);
    }
    return codes;
}

// Picks the receiver by precedence: for a partner the tax number, then the personal number;
// without a partner the indirect user. A request with neither partner nor indirect user still
// counts as identified.
Commitment BatchCommitmentOf(const CommitmentRequest& request, const ExportContext& context,
                             const ExportOptions& options, bool* identified)
{
    Commitment com;
    com.externalId = context.externalNumber(request.number);
    com.docNumber = request.docNumber;
    com.docType = DocumentType(request.docType);
    com.docSubType = request.docSubType;
    com.registrationDate = request.created;
    com.dueDate = request.document;
    com.amount = request.amount;
    com.description = request.description;
    // The account is written without its dashes: "840-123-45" becomes "84012345".
    com.paymentContact = QString(request.account).remove(u'-');
    *identified = true;
    if (!request.partnerCode.isEmpty()) {
        if (!request.pib.isEmpty()) {
            com.receiverKind = ReceiverId::TaxNumber;
            com.receiverValue = request.pib;
        } else if (!request.jmbg.isEmpty()) {
            com.receiverKind = ReceiverId::PersonalNumber;
            com.receiverValue = request.jmbg;
        } else {
            *identified = false;
        }
    } else if (!request.indirectUser.isEmpty()) {
        com.receiverKind = ReceiverId::BudgetOrganisation;
        com.receiverValue = request.indirectUser;
    }
    // Comes last on purpose of order: a bank tax number replaces whatever receiver was chosen
    // above. It does not touch `identified`, so a partner without both numbers is still reported.
    if (!request.bankTaxNumber.isEmpty()) {
        com.receiverKind = ReceiverId::TaxNumber;
        com.receiverValue = request.bankTaxNumber;
    }
    for (const RequestLine& l : request.lines) {
        CommitmentLine line;
        line.externalId = l.ordinal;
        line.expectedDate = lineDate(request, l, context, options);
        line.urgent = options.urgent;
        line.codes = LineCodesOf(l, context, options);
        line.payableEconomic = l.ek2;
        line.amount = l.amount;
        com.lines.push_back(line);
    }
    return com;
}

namespace {

/// Writes the file and records the requests written into it: their items,
/// `blnTrezor` and the urgent stamps of their lines.
ExportOutcome writeAndRecord(db::Connection& budzet, const ExportRun& run, const XmlLines& lines,
                             const std::vector<const CommitmentRequest*>& done, const ExportOptions& options)
{
    // One literal serves the items and the lines. An export that is not urgent therefore writes 0
    // and clears an earlier `hitno` on its lines.
    const QString urgent = options.urgent ? u"1"_s : u"0"_s;
    const ExportRow& row = run.row;
    return WriteAndRecord(
        budzet, ExportLog::Commitments, run, lines.bytes(), static_cast<int>(done.size()), [&](qint64 itemNumber) {
            // `itemNumber` arrives as the number of the first item and grows by one per request:
            // starting at 5, three requests get 5, 6 and 7 in the order of `done`.
            for (const CommitmentRequest* r : done) {
                budzet.exec(u"insert into export_obavezastavke (strSifraZahteva, intEksport_Obaveza_ID, intRB, "
                            "blnHitno, dattimCreated, dattimDokument) values ("_s
                            + db::sql::text(r->number) + u", "_s + db::sql::integer(row.record) + u", "_s
                            + db::sql::integer(itemNumber++) + u", "_s + urgent + u", "_s
                            + db::sql::date(r->created) + u", "_s + db::sql::date(r->document) + u')');
                // This flag belongs to the request head, while the urgent stamp below goes to each
                // of its lines; both use the record numbers read earlier, not the request number.
                budzet.exec(u"update priloggla5 set blnTrezor=1 where Record="_s + db::sql::integer(r->record));
                for (const RequestLine& l : r->lines)
                    budzet.exec(u"update prilogstavke5 set hitno="_s + urgent + u" where Record="_s
                                + db::sql::integer(l.record));
            }
        });
}

} // namespace

ExportOutcome ExportBatchCommitments(db::Connection& budzet, const ExportContext& context, qint64 exportRecord,
                                     const QList<qint64>& requestRecords, const ExportOptions& options)
{
    if (RefuseWithoutDirectUserCode(context))
        return {ExportStatus::Refused, {}, 0};
    ExportOutcome refused;
    refused.status = ExportStatus::Refused;
    // The batch of `requests`, or the refusal of those that cannot go out: a
    // file without them would go to the Treasury while the run is undone,
    // so nothing is written and nothing is recorded.
    std::vector<const CommitmentRequest*> done;
    // Fills `done` with pointers into the vector it is given, so they are valid only as long as
    // that vector lives. It sets `refusal` only when some request was left out and never clears
    // it, so the caller must pass an empty text.
    const auto batchOf = [&](const std::vector<CommitmentRequest>& requests, QString& refusal) {
        CommitmentBatch batch;
        batch.orgCode = context.orgCode;
        batch.withPayableEconomicCode = context.isProgramBudget();
        done.clear();
        QString leftOut;
        for (const CommitmentRequest& r : requests) {
            bool identified = true;
            Commitment com = BatchCommitmentOf(r, context, options, &identified);
            if (!identified) {
                leftOut += u"Zahtev pod šifrom "_s + com.externalId + u"\r\n"_s;
                continue;
            }
            batch.commitments.push_back(std::move(com));
            done.push_back(&r);
        }
        if (!leftOut.isEmpty())
            refusal = leftOut
                + u"Sledeće greške:\r\nili PIB primaoca nije unesen\r\nili matični broj fizičkog lica nije "
                  "unesen\r\nili šifra organizacije budžetske organizacije nije unesena"_s;
        return batch;
    };
    // Refused before the file is asked for, and checked again under the
    // log's lock, where the refusal waits for the lock's end.
    QString refusal;
    // The vector here is a temporary, and the pointers left in `done` die with it; the second call
    // clears and refills them. This first pass also builds every line date, so an invalid one
    // throws before a file is asked for.
    batchOf(ReadCommitmentRequests(budzet, requestRecords), refusal);
    if (!refusal.isEmpty()) {
        ui::showMessage(refusal);
        return refused;
    }
    // Declared before the run, so it is destroyed after it: locals go in reverse order. Moving it
    // below StartExportRun would turn that order round for a queued refusal.
    ui::MessagesAfterUnit messages;
    const ExportRun run = StartExportRun(budzet, context, ExportLog::Commitments, exportRecord,
                                         ExportFolderKind::Commitments, u"COM"_s,
                                         context.isProgramBudget() ? u".xml"_s : u".XML"_s);
    // Without a path there is nothing to write to; the default outcome is returned, not the
    // refused one.
    if (run.path.isEmpty())
        return {};
    // Read again because another run may have exported some of the requests since the first check.
    // The vector must stay alive until writeAndRecord returns, as `done` points into it.
    const std::vector<CommitmentRequest> requests = ReadCommitmentRequests(budzet, requestRecords);
    const CommitmentBatch batch = batchOf(requests, refusal);
    if (!refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return refused;
    }
    return writeAndRecord(budzet, run, BatchCommitments(batch), done, options);
}

namespace {

// These are the codes for which both model and reference are compulsory. The list is repeated as
// text in the two messages of ExportSpiriCommitments and must be changed there as well.
bool needsReference(const QString& paymentCode)
{
    static const QStringList codes = {u"240"_s, u"242"_s, u"244"_s, u"247"_s, u"248"_s, u"249"_s, u"254"_s};
    return codes.contains(paymentCode.trimmed());
}

// The payment request that belongs to a commitment. `found` tells a missing request apart from one
// that exists with empty fields, as the two lead to different refusals.
struct PaymentOfCommitment {
    bool found = false;
    QString number, paymentCode, model, reference, purpose;
};

// Looks the payment up by the commitment's number and takes the lowest Record when there are
// several. Model and reference typed in the dialog replace the stored ones before the check, so a
// request without a stored model passes once a model is typed.
PaymentOfCommitment paymentOf(db::Connection& budzet, const QString& commitmentNumber, const ExportOptions& options)
{
    PaymentOfCommitment p;
    const db::ResultSet rs = budzet.query(
        u"select SifraPlacanja, Modul, GenBroj, BrojZahteva, strSvrha from priloggla where strBrojZahtevaPO="_s
        + db::sql::text(commitmentNumber) + u" order by Record limit 1"_s);
    if (rs.empty())
        return p;
    p.found = true;
    p.paymentCode = CellText(rs, 0, 0);
    p.model = PaymentModel(CellText(rs, 0, 1));
    if (!options.model.isEmpty())
        p.model = options.model;
    p.reference = options.reference.isEmpty() ? CellText(rs, 0, 2) : options.reference;
    p.number = CellText(rs, 0, 3);
    p.purpose = CellText(rs, 0, 4);
    return p;
}

// Tries three sources in order. Without sub-codes, user code U, source "04" and sub-source "00"
// give U04, as SubCode drops the zero. Otherwise the chosen evidence account is used as it is;
// failing that, source "04" gives U0401, while source "01" leaves the account empty.
QString recordingAccount(const RequestLine& line, const ExportContext& context,
                         const ExportOptions& options)
{
    QString account;
    if (options.withoutSubCodes)
        account = context.userCode + line.izf + SubCode(line.pif);
    else if (!options.evidenceAccount.isEmpty())
        account = options.evidenceAccount;
    else if (line.izf != u"01"_s)
        account = context.userCode + line.izf + u"01"_s;
    return core::StripDiacritics(account);
}

} // namespace

ExportOutcome ExportSpiriCommitments(db::Connection& budzet, const ExportContext& context, qint64 exportRecord,
                                     const QList<qint64>& requestRecords, const ExportOptions& options)
{
    ExportOutcome refused;
    refused.status = ExportStatus::Refused;
    if (RefuseWithoutDirectUserCode(context))
        return refused;
    // Checked before any request is read, since the code decides below whether payment requests
    // are needed at all.
    if (!IsCumulativeReasonCode(options.reasonCode)) {
        ui::showMessage(u"Neispravan Cumulative reason code (moze biti PO05, PO07 ili PO08)."_s);
        return refused;
    }
    const bool po07 = options.reasonCode == u"PO07"_s;

    // Under PO07 every commitment goes with its complete payment request:
    // the refusal of `requests` that do not, empty when they all do.
    const auto refusalOf = [&](const std::vector<CommitmentRequest>& requests) {
        if (!po07)
            return QString();
        QString errors;
        QString withoutPayment;
        for (const CommitmentRequest& r : requests) {
            const PaymentOfCommitment p = paymentOf(budzet, r.number, options);
            if (!p.found) {
                withoutPayment = r.number;
                continue;
            }
            const QString head = u"Zahtev za placanje preuzete obaveze "_s + p.number + u" sadrzi sledece greske: "_s;
            if (p.paymentCode.isEmpty())
                errors += head + u"Zahtev nema unesenu sifru placanja.\r\n"_s;
            if (p.purpose.isEmpty())
                errors += head + u"Zahtev nema unesenu svrhu placanja.\r\n"_s;
            if (needsReference(p.paymentCode) && p.model.isEmpty())
                errors += head + u"Za sifre placanja 240,242,244,247,248,249,254 obavezan je model poziva na broj.\r\n"_s;
            if (needsReference(p.paymentCode) && p.reference.isEmpty())
                errors += head + u"Za sifre placanja 240,242,244,247,248,249,254 obavezan je BOP (poziv na broj).\r\n"_s;
        }
        // Incomplete payments are reported together, one message per missing value, and go before
        // a missing payment request, which is mentioned only when there are no such errors.
        if (!errors.isEmpty())
            return errors + u"Operacija otkazana."_s;
        if (!withoutPayment.isEmpty())
            return u"Zahtev za preuzetu obavezu "_s + withoutPayment
                   + u" nema kreiran zahtev za placanje preuzete obaveze.\r\nUkoliko koristite PO07 obavezan "
                     "je zahtev za placanje.\r\nOperacija otkazana."_s;
        return QString();
    };
    // Refused before the file is asked for, and checked again under the
    // log's lock, where the refusal waits for the lock's end.
    if (const QString refusal = refusalOf(ReadCommitmentRequests(budzet, requestRecords)); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return refused;
    }
    ui::MessagesAfterUnit messages;
    const ExportRun run = StartExportRun(budzet, context, ExportLog::Commitments, exportRecord,
                                         ExportFolderKind::SpiriCommitments, u"COM"_s, u".xml"_s);
    if (run.path.isEmpty())
        return {};
    const std::vector<CommitmentRequest> requests = ReadCommitmentRequests(budzet, requestRecords);
    // Repeats the check on the fresh rows, as payment data may have changed since the first pass.
    // The message is queued here, not shown at once, because the run is already open.
    if (const QString refusal = refusalOf(requests); !refusal.isEmpty()) {
        ui::showAfterUnit(refusal);
        return refused;
    }

    SpiriFile file;
    file.cumulativeReasonCode = options.reasonCode;
    file.budgetYear = context.activeYear;
    file.budgetUserId = context.orgCode;
    file.writer = SpiriWriter::ExchangeForm;
    std::vector<const CommitmentRequest*> done;
    for (const CommitmentRequest& r : requests) {
        SpiriCommitment c;
        c.externalId = r.number + u'-' + QString::number(context.activeYear);
        // The recipient falls back step by step: the name on the request, then the partner's name,
        // then first name and surname, the last only if a partner row was found.
        QString recipient = r.recipientName;
        if (recipient.isEmpty())
            recipient = r.partnerName;
        if (recipient.isEmpty() && r.partnerFound)
            recipient = r.firstName + u' ' + r.surname;
        c.recipient = core::StripDiacritics(recipient);
        QString place = r.place;
        // Fills in the place only for partner codes ending in "JS" that have none stored; a stored
        // place is kept.
        if (place.isEmpty() && r.partnerCode.size() >= 2 && r.partnerCode.endsWith(u"JS"_s))
            place = u"Beograd"_s;
        c.recipientPlace = core::StripDiacritics(place);
        c.accountNumber = r.account;
        bool numeric = false;
        const qint64 type = r.docType.trimmed().toLongLong(&numeric);
        // Type 99 is written as "10"; other types only lose their leading zeros, so "05" becomes
        // "5".
        c.invoiceType = numeric && type == 99 ? u"10"_s : DocumentType(r.docType);
        const bool contract = numeric && type == 4;
        // The document number goes into exactly one of two fields. For type 4, also when stored as
        // "04", it is the contract number and the invoice number stays empty; for other types it
        // is the other way round.
        c.invoiceNumber = contract ? QString() : core::StripDiacritics(r.docNumber);
        c.contractNumber = contract ? core::StripDiacritics(r.docNumber) : QString();
        c.invoiceDate = r.created;
        c.dueDate = r.document;
        // Same lookup and same options as in the refusal check, so the values written follow the
        // rules that were checked. With other reason codes the payment part keeps its defaults.
        if (po07) {
            const PaymentOfCommitment p = paymentOf(budzet, r.number, options);
            c.payment.paymentCode = p.paymentCode;
            c.payment.creditModel = p.model;
            c.payment.creditReference = core::StripDiacritics(p.reference);
            c.payment.paymentBasis = core::StripDiacritics(p.purpose);
        }
        for (const RequestLine& l : r.lines) {
            SpiriItem item;
            item.budgetUserId = context.orgCode;
            item.program = lineProgram(l, context);
            item.project = LineProject(l.sp, l.activity, context.edition);
            item.economic = l.ek;
            item.source = l.izf;
            item.function = l.fk;
            item.amount = l.amount;
            // refusalOf does not look at dates, so in this layout an invalid one throws only here,
            // with the run open but before anything is handed to writeAndRecord.
            item.expectedPaymentDate = lineDate(r, l, context, options);
            item.urgent = options.urgent;
            item.postingAccount = l.ek2;
            item.recordingAccount = recordingAccount(l, context, options);
            c.items.push_back(item);
        }
        file.commitments.push_back(std::move(c));
        done.push_back(&r);
    }
    return writeAndRecord(budzet, run, SpiriCommitments(file), done, options);
}

} // namespace treasury
