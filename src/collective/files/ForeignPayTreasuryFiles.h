#pragma once

// The Treasury files of a foreign-pay calculation: the tax and contribution
// payment orders of its salary (cost kind "001TDZ", `blnPorIDopr` 1, as the
// output rebuild leaves them in `devzar_izv_virmani`), either as the pair of
// batch files, payroll commitments ("1.0prcom") and payroll payments
// ("1.0prpay"), or, with the option `blnSpiri`, as one file of the newer
// commitments format. Net salaries to the central bank and the orders of
// other cost kinds are not exported.
//
// Every file is read from one grouped query in one snapshot, laid out by the
// Treasury batch writers (two-decimal amounts exact in cents, values
// escaped, UTF-8, CR LF) and written into the folder DevZar of the program's
// folder (made when missing) as "<direct user>_BE_<yyyymmdd>_1<parameter>_01.xml"
// (commitments, both formats) or "..._2<parameter>_01.xml" (payments), under
// a temporary name and renamed when complete. The direct user and the
// parameter are reduced to their digits in the name. An existing file of
// that name is replaced only after the user agrees. A calculation without a
// non-zero order, or with a negative one, gets a message and no file.
//
// The report selector's "Kreiranje XML fajlova obracuna" runs
// CreateForeignPayXmlFiles from its "Kreiraj" button:
//
// @code
//   collective::CreateForeignPayXmlFiles(run.podaci, run.state.edition, run.state.documentKey);
// @endcode

#include "platform/core/Edition.h"
#include "treasury/CommitmentExport.h"
#include "treasury/ExportRun.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace collective {

/// The folder of the files below the export folder.
QString ForeignPayXmlFolder(const QString& exportFolder);

/// A file built from a calculation, not written yet.
struct ForeignPayXmlFile {
    QString name;     ///< the file name in the DevZar folder
    QByteArray bytes; ///< the whole file
};

/// The batch payroll commitments of calculation `calculation` (Record of
/// devzar_zagl) exported on `today`: one expenditure line per economic
/// account group, then one liability line per liability account and
/// purpose, numbered on. ORG_CODE is `context.orgCode`. Nothing (after its
/// message) when the calculation has no non-zero order, has a negative one
/// or has no direct user or parameter; nothing silently when it does not
/// exist. Throws db::DbError.
std::optional<ForeignPayXmlFile> PayrollCommitmentsFile(db::Connection& budzet, qint64 calculation,
                                                        const treasury::ExportContext& context, const QDate& today);

/// The batch payroll payments: one payment per payee group, credit model
/// "97" and `reference` (digits only, else refused with its message) as the
/// credit reference. The same refusals as PayrollCommitmentsFile.
std::optional<ForeignPayXmlFile> PayrollPaymentsFile(db::Connection& budzet, qint64 calculation,
                                                     const treasury::ExportContext& context, const QDate& today,
                                                     const QString& reference);

/// The newer commitments format under the options of its dialog: reason
/// code "PO05" (ten attributes per commitment) or "PO07" (fourteen); any
/// other code is refused with "Neispravan Cumulative reason code (moze biti
/// PO07 ili PO05).". The same refusals as PayrollCommitmentsFile.
std::optional<ForeignPayXmlFile> ForeignPayCommitmentsFile(db::Connection& budzet, qint64 calculation,
                                                           const treasury::ExportContext& context, const QDate& today,
                                                           const treasury::ExportOptions& options);

/// Writes `files` into ForeignPayXmlFolder(exportFolder): asks first for
/// every one that exists whether to replace it, and writes none unless the
/// user agrees to all; each is written under a temporary name and renamed.
/// The paths written; empty after a refusal or a failure (shown).
QStringList SaveForeignPayXmlFiles(const QString& exportFolder, const std::vector<ForeignPayXmlFile>& files);

/// The three writers: build the file and save it. The path written, empty
/// when none was.
QString WritePayrollCommitmentsXml(db::Connection& budzet, qint64 calculation, const treasury::ExportContext& context,
                                   const QDate& today);
QString WritePayrollPaymentsXml(db::Connection& budzet, qint64 calculation, const treasury::ExportContext& context,
                                const QDate& today, const QString& reference);
/// Asks the options in the parameter dialog's mode "EksportZaht"; shows
/// "XML fajl uspesno kreiran: " and the file's whole path after the file is
/// written.
QString WriteForeignPayCommitmentsXml(shell::TPodaciF& podaci, qint64 calculation,
                                      const treasury::ExportContext& context, const QDate& today);

/// The command "Kreiraj" of "Kreiranje XML fajlova obracuna" on calculation
/// `calculation` (0, an empty list: "Ne postoji nijedan obračun."). With `blnSpiri` the newer commitments
/// file alone; otherwise the parameter dialog's mode "DevZarPozivNaBroj"
/// asks the payment reference (digits only), then both batch files are
/// written together and the message names the DevZar folder. The session's
/// firm, year, options, program folder and today are read here.
void CreateForeignPayXmlFiles(shell::TPodaciF& podaci, core::Edition edition, qint64 calculation);

} // namespace collective
