/*
 * Turns payment requests that are not exported yet into one batch file and marks them as exported.
 * A run is started first and gives the file path and the export row; the requests are then read,
 * mapped to payments and passed to WriteAndRecord as bytes with a callback. The callback walks the
 * same request list the file was built from, so the item rows and marks match its payments.
 */
#include "treasury/PaymentExport.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"


using namespace Qt::StringLiterals;

namespace treasury {

// Cell 0 of a head row is the record number and the named columns follow from cell 1, so changing
// the column list shifts the indexes below. The lines take one more query per request.
std::vector<PaymentRequest> ReadPaymentRequests(db::Connection& budzet, const QList<qint64>& records)
{
    std::vector<PaymentRequest> out;
    const db::ResultSet heads = UnexportedRequests(
        budzet, u"priloggla"_s, u"BrojZahteva, strBrojZahtevaPO, DatumIsplate, SifraPlacanja, Modul, GenBroj, strSvrha"_s,
        records);
    for (size_t i = 0; i < heads.rows.size(); ++i) {
        const qint64 wanted = heads.rows[i][0].toLongLong();
        PaymentRequest r;
        r.record = wanted;
        r.number = CellText(heads, i, 1);
        r.commitmentNumber = CellText(heads, i, 2);
        r.paymentDate = heads.rows[i][3].toDate();
        r.paymentCode = CellText(heads, i, 4);
        r.model = CellText(heads, i, 5);
        r.reference = CellText(heads, i, 6);
        r.purpose = CellText(heads, i, 7);
        r.lines = ReadRequestLines(budzet, u"prilogstavke"_s, wanted);
        out.push_back(std::move(r));
    }
    return out;
}

QString PaymentModel(const QString& stored)
{
    const QString model = stored.trimmed();
    if (model.isEmpty() || model == u"0"_s)
        return {};
    // Trimming comes first, so " 7 " gives "07" and "97" stays as it is. "0" has already returned
    // empty and does not become "00".
    return model.size() == 1 ? u'0' + model : model;
}

Payment BatchPaymentOf(const PaymentRequest& request, const ExportContext& context, const ExportOptions& options)
{
    Payment p;
    p.externalId = context.externalNumber(request.number);
    p.dueDate = options.changedDate ? *options.changedDate : request.paymentDate;
    p.urgent = options.urgent;
    p.paymentCode = request.paymentCode;
    p.model = PaymentModel(request.model);
    p.reference = options.reference.isEmpty() ? request.reference : options.reference;
    p.purpose = request.purpose;
    p.commitmentExternalId = context.externalNumber(request.commitmentNumber);
    const bool standard = !context.isProgramBudget();
    for (const RequestLine& l : request.lines) {
        PaymentLine line;
        line.externalId = l.ordinal;
        line.codes = LineCodesOf(l, context, options);
        line.amount = l.amount;
        // The typed evidence account is a suffix in the standard budget but the whole register
        // unit in the program budget. With user code "12345", source "01" and account "07" the
        // results are "123450107" and "07"; without an account both give "123450101".
        if (standard)
            line.registerUnit = context.userCode + l.izf
                + (options.evidenceAccount.isEmpty() ? u"01"_s : options.evidenceAccount);
        else
            line.registerUnit =
                options.evidenceAccount.isEmpty() ? context.userCode + l.izf + u"01"_s : options.evidenceAccount;
        p.lines.push_back(line);
    }
    return p;
}

ExportOutcome ExportBatchPayments(db::Connection& budzet, const ExportContext& context, qint64 exportRecord,
                                  const QList<qint64>& requestRecords, const ExportOptions& options)
{
    if (RefuseWithoutDirectUserCode(context))
        return {ExportStatus::Refused, {}, 0};
    const QString extension = context.isProgramBudget() ? u".xml"_s : u".XML"_s;
    const ExportRun run = StartExportRun(budzet, context, ExportLog::Payments, exportRecord,
                                         ExportFolderKind::Payments, u"PSO"_s, extension);
    if (run.path.isEmpty())
        return {};
    const ExportRow& row = run.row;
    const std::vector<PaymentRequest> requests = ReadPaymentRequests(budzet, requestRecords);

    PaymentBatch batch;
    batch.orgCode = context.orgCode;
    for (const PaymentRequest& r : requests)
        batch.payments.push_back(BatchPaymentOf(r, context, options));

    return WriteAndRecord(
        budzet, ExportLog::Payments, run, BatchPayments(batch).bytes(), static_cast<int>(requests.size()),
        [&](qint64 itemNumber) {
            for (const PaymentRequest& r : requests) {
                // The numbering starts at the value WriteAndRecord passes and rises by one per
                // request, in the order of the payments in the file.
                budzet.exec(u"insert into export_placanjestavke (strSifraZahteva, intEksport_Placanje_ID, intRB) "
                            "values ("_s
                            + db::sql::text(r.number) + u", "_s + db::sql::integer(row.record) + u", "_s
                            + db::sql::integer(itemNumber++) + u')');
                // GenBroj and Modul change together because the typed reference is stored under
                // model 97; without storeReference both columns keep their values.
                QString set = u"blnTrezor=1"_s;
                if (context.storeReference)
                    set += u", GenBroj="_s + db::sql::text(options.reference) + u", Modul=97"_s;
                budzet.exec(u"update priloggla set "_s + set + u" where Record="_s + db::sql::integer(r.record));
            }
        });
}

} // namespace treasury
