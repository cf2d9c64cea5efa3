#pragma once

// The PPP-PD return of one source, written into a copy of the program's
// template "PPP_PD.xlsx", and the lists of the documents paid that go with
// it, written as new workbooks. Every file is written whole under a
// temporary name and then renamed (office layer).
//
// @code
//   const QString out = taxforms::PppPdWorkbookPath(folder, 3, taxforms::PppPdPeriod::ofMonth(5), today);
//   taxforms::WritePppPdWorkbook(podaci.budzet, folder + "/PPP_PD.xlsx", out, 3, u"2025-05"_s, payDay, firm);
// @endcode

#include "statements/taxforms/PppPdFill.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace taxforms {

/// The template of the return, in the program's folder.
inline const QString kPppPdTemplate = QStringLiteral("PPP_PD.xlsx");

/// The active firm's fields that the return's header shows (`kor`).
struct FirmFields {
    QString pib, registrationNumber, name, municipality, phones, address, email;
    QString directUser; ///< `SifraDir`, the budget user's number
};

/// Reads the firm `number` from the catalogue's `kor`; empty fields when
/// there is no such firm.
FirmFields ReadFirmFields(db::Connection& konfig, int number);

/// The return's file: folder "PPP_PD" of `exportFolder`, in it a folder
/// named by `today` (yyyymmdd), in it "za_mesec_MM_<kind>_<today>.xlsx" by
/// month or "za_datum_placanja_dd-MM-yyyy_<kind>_<today>.xlsx" by date.
QString PppPdWorkbookPath(const QString& exportFolder, int kind, const PppPdPeriod& period, const QDate& today);

/// Fills the template with the header (A4 "1", C4 `accountingPeriod`
/// "yyyy-MM", F4 the payment date "yyyy-MM-dd", E9 "2", the firm's fields)
/// and, from row 17, one line per person and payment kind of the `kind`
/// rows of `ppp_pd`, summed and ordered by surname, first name and payment
/// kind: amounts as texts with two decimals and a point ("2500.50"), days,
/// hours and MFP 7 to 10 as numbers. Writes `outPath` (its folder and the
/// folder above made when missing; both and the file readable by their owner
/// only), never the template. Throws office::OfficeError when the
/// template cannot be read or the file written.
void WritePppPdWorkbook(db::Connection& budzet, const QString& templatePath, const QString& outPath, int kind,
                        const QString& accountingPeriod, const QDate& paymentDate, const FirmFields& firm);

/// The lists of documents paid, one per source of the month or date fills.
enum class PaymentList { Contracts, SalaryPrinciple, Compensations, Transport };

/// The list that goes with a fill of `source` (the payout sources have none).
PaymentList PaymentListOf(PppPdSource source);

/// The list's title ("Popis ugovora za placanje za mesec 05, 2025", "... za
/// datum 12.06.2025").
QString PaymentListTitle(PaymentList list, const PppPdPeriod& period, int year);

/// Writes the list as a new workbook at `path`: the title in bold in A1, the
/// headings in row 3 and the documents from row 5, each cell framed, every
/// column text and 20 wide; values as the screen shows them (amounts
/// "1.234,50", dates "dd.mm.yyyy"). Throws office::OfficeError when it
/// cannot be written.
void WritePaymentList(db::Connection& budzet, PaymentList list, const PppPdPeriod& period, int year,
                      const QString& path);

} // namespace taxforms
