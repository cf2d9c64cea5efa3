#pragma once

#include "invoices/IzvFaktF.h"
#include "platform/report/PageDocument.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace ledger {
class TIzvestajF;
struct ReportRequest;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace invoices {

/// The books and balances of invoices and advance invoices that page "4"
/// of the report window prints, by window caption, with the menu item that
/// opens each.
struct InvoiceBook {
    QString caption;
    QString menuItem;
};
const std::vector<InvoiceBook>& InvoiceBooks();

/// The documents of `table` ("ulracuni" or "ulavansi") that meet `condition`
/// (over the alias `d`), in the order they were entered, each with its
/// supplier from the partner list and its paid payments of `paymentKind`
/// ("racun" or "avans"). The payments of all of them are read in one query.
std::vector<BookDocument> ReadBookDocuments(db::Connection& connection, const QString& table,
                                            const QString& paymentKind, const QString& condition);

/// Per supplier of `table` with documents issued from `from` to `to`: the
/// invoiced amount and the paid one (invoiced less the rest unpaid after the
/// payments posted as paid), summed in cents, in the order of the supplier
/// codes; suppliers whose invoiced total is zero are left out.
std::vector<SupplierBalance> ReadSupplierBalances(db::Connection& connection, const QString& table, const QDate& from,
                                                  const QDate& to);

/// The report of a book caption from the values of page "4": the period,
/// and for the books of one group the code chosen in the page's list.
/// Nothing for a caption that is not a book.
std::optional<report::PageDocument> LayOutInvoiceBook(shell::TPodaciF& podaci, const ledger::ReportRequest& request);

/// Registers the builders of the book captions.
void RegisterInvoiceBookBuilders();

/// Opens the report window of a book caption on page "4" with the year's
/// period and, for the books of one group, the list to choose it from.
ledger::TIzvestajF* OpenInvoiceBook(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption);

} // namespace invoices
