/*
 * Builds a sheet from the subsidiary-book lines of one posting order and hands it to the workbook
 * opener. One query joins the order's header with its lines; each row is copied as it came and
 * four computed cells are appended to it. Headings are laid out in the same way, query columns
 * first and the four extra titles after them, so heading and value match by position alone.
 */
#include "ledger/JournalLinesExport.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/Journals.h"
#include "ledger/NothingToPrint.h"
#include "ledger/TransactionCode.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// A column the query did not return and a NULL value both come back as an empty string, so the
// caller cannot tell them apart.
QString cell(const db::ResultSet& r, const std::vector<QVariant>& row, const QString& column)
{
    const int i = r.columnIndex(column);
    return i < 0 || row[static_cast<size_t>(i)].isNull() ? QString() : row[static_cast<size_t>(i)].toString();
}

} // namespace

CardSheet JournalLinesSheet(shell::TPodaciF& podaci, qint64 postingNumber)
{
    const db::ResultSet lines = podaci.budzet.query(
        u"select g.brojknjizenja, g.broj, s.* from finglava g, finstavke s where g.record=s.recgla "
        "and g.BrojKnjizenja="_s
        + db::sql::integer(postingNumber) + u" and s.vrstaknjige="_s + db::sql::text(kSubsidiaryBook)
        + u" order by s.Record"_s);
    CardSheet sheet;
    for (const db::ColumnInfo& c : lines.columns)
        sheet.headings << c.name;
    // These titles must keep the order in which the four values are appended to each row below.
    sheet.headings << u"Transakcija"_s << u"KontoAnalitika"_s << u"OpisCalc"_s << u"AnalitikaNaziv"_s;

    const AnalyticsNames names(podaci, u"komNaz1"_s);
    for (const auto& row : lines.rows) {
        const auto text = [&](const QString& column) { return cell(lines, row, column); };
        const QString analytic = names(text(u"SifProj"_s));
        // The labels stay even when a code is empty: program 0602, FK 130, PA 0001 and no project
        // give "Prog: 0602, FK: 130, PA: 0001, Projekat:  | ".
        const QString prefix = u"Prog: "_s + text(u"strProgram_Sifra"_s) + u", FK: "_s + text(u"FK"_s) + u", PA: "_s
            + text(u"PASifra"_s) + u", Projekat: "_s + text(u"SP"_s) + u" | "_s
            + (analytic.isEmpty() ? QString() : u"Analitika: "_s + analytic + u" | "_s);
        LineCodes l;
        l.kind = text(u"st"_s).toInt();
        l.requestNumber = text(u"BrZahteva"_s);
        l.subLine = text(u"PodRB"_s);
        l.directUser = text(u"sifraDir"_s);
        l.indirectUser = text(u"SifraIndir"_s);
        l.fk = text(u"FK"_s);
        l.account = text(u"SifraKonta"_s);
        l.budgetAccount = text(u"Konto4"_s);
        l.pek = text(u"PEK"_s);
        l.source = text(u"IzF"_s);
        l.subSource = text(u"PIF"_s);
        l.project = text(u"SP"_s);
        l.request = text(u"prilogBr"_s);
        l.description = text(u"Opis"_s);
        QVariantList values(row.begin(), row.end());
        values << prefix + TransactionCode(l, CodeLayout::Subsidiary)
               << l.account + u' ' + text(u"SifProj"_s) << prefix + l.description << analytic;
        sheet.rows.push_back(values);
    }
    return sheet;
}

void ExportJournalLinesToExcel(shell::TPodaciF& podaci, const ReportRequest& request)
{
    const QVariant order = request.values.value(u"DBGrid3"_s);
    if (!order.isValid() || order.isNull()) {
        NothingToPrint(u"nije izabran nalog za knjiženje."_s);
        return;
    }
    // The lambda holds `order` by reference, so it can be run only while this call lasts.
    OpenSheetWorkbook(request, u"Nalog"_s, [&] { return JournalLinesSheet(podaci, order.toLongLong()); });
}

} // namespace ledger
