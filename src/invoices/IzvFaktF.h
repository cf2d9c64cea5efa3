#pragma once

#include "codelists/IzvSifF.h"
#include "platform/core/Money.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace invoices {

/// A paid payment printed beneath its document.
struct BookPayment {
    QDate date;
    core::Money amount;
    QString request;
    /// The request is a payment without commitment ("1" in `zahtevTabela`).
    bool withoutCommitment = false;
    qint64 postingOrder = 0;
};

/// One invoice or advance invoice of a book, with its supplier and the
/// amounts the books print.
struct BookDocument {
    qint64 record = 0;
    qint64 number = 0;
    QDate received;
    QDate issued;
    QString supplier; ///< code and name
    QString address;
    QString taxNumber;
    QString kind;     ///< kind of incoming turnover
    bool vatPayer = false;
    core::Money total, vat, exempt;
    core::Money baseNoDeduct1, vatNoDeduct1, baseNoDeduct2, vatNoDeduct2, baseNoDeduct4, vatNoDeduct4;
    core::Money baseDeduct1, vatDeduct1, baseDeduct2, vatDeduct2, baseDeduct4, vatDeduct4;
    std::vector<BookPayment> payments;
};

/// The 18 amounts of a line of the book of invoices, in print order: the
/// total, purchases from suppliers outside VAT, exempt purchases, imported
/// goods; then base and VAT of "PDV koji se ne može odbiti" for other
/// turnover, imports and farmers, the same for "PDV koji se može odbiti";
/// the VAT and the deductible VAT.
using BookLine = std::array<core::Money, 18>;
BookLine BookLineOf(const BookDocument& d);

/// The 12 amounts of a line of the book by groups, in print order.
using GroupLine = std::array<core::Money, 12>;
GroupLine GroupLineOf(const BookDocument& d);

/// A line of the supplier balances: invoiced and paid.
struct SupplierBalance {
    QString supplier; ///< code and name
    core::Money invoiced;
    core::Money paid;
};

/// A paid payment tied to a piece of real estate.
struct RealEstatePayment {
    QString supplier, realEstate, kind, city, period, account;
    QDate expected, paid;
    qint64 invoiceNumber = 0;
    core::Money amount;
};

/// The seven filters of the real-estate balances, in the order of their
/// labels: supplier, account, kind of real estate, real estate, city,
/// covered period, payment date. An empty text is a filter not set.
using RealEstateFilters = std::array<QString, 7>;

/// The printed layouts of the invoice books and balances, under the firm's
/// letterhead and the footer of the options. The form holds the rows it
/// prints, so it must outlive the layout runs of its definitions; each
/// report gets a form of its own, its totals computed from its rows.
class TIzvFaktF {
public:
    explicit TIzvFaktF(codelists::PrintFrame frame);

    /// The report title and the period printed under it.
    QString ReportTitle;
    QDate From, To;
    /// The general and the special rate of VAT over the period, as the
    /// columns of the book by groups head them ("20%", "18%/20%" where the
    /// rate changed within the period).
    QString GeneralRate = QStringLiteral("18%"), SpecialRate = QStringLiteral("8%");

    /// The book of invoices or advance invoices (landscape): per document
    /// its heading line, the 18 amounts, and its paid payments; "Sume:".
    report::ReportDefinition KnjigaUlAvansa(std::vector<BookDocument> documents);
    /// The book by groups (landscape): the 12 amounts per document and its
    /// paid payments; the title names the group (`groupCaption`, such as
    /// "Vrsta ulaznog prometa:", and `groupName`) when one is given.
    report::ReportDefinition UlPrometi(std::vector<BookDocument> documents, const QString& groupCaption,
                                       const QString& groupName);
    /// The supplier balances (portrait): invoiced, paid and their difference.
    report::ReportDefinition SaldaKupDobMavo(std::vector<SupplierBalance> balances);
    /// The real-estate balances (landscape) with the seven filter labels.
    report::ReportDefinition Nepokretnosti(std::vector<RealEstatePayment> payments, const RealEstateFilters& filters);

private:
    report::ReportDefinition start(report::PageSetup::Orientation orientation);
    void addPayments(report::ReportDefinition& def);

    codelists::TIzvSifF frame_;
    std::vector<BookDocument> documents_;
    report::MemoryDataSource rows_;
    report::MemoryDataSource payments_;
};

} // namespace invoices
