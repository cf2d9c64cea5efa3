/*
 * Builds the Treasury's XML files from the tax and contribution orders of one foreign-pay
 * calculation. Each file is made by one query that groups the orders and sums their amounts, a
 * loop that turns the groups into a batch, and a treasury function that turns the batch into
 * bytes. buildFile wraps this work: it refreshes the payees, opens a read-only snapshot and turns
 * a thrown refusal into a message and an empty result. Nothing reaches the disk until
 * SaveForeignPayXmlFiles, so a calculation that needs two files has both ready before either is
 * written. The export context decides between one SPIRI file and the pair of commitments and
 * payments.
 */
#include "collective/files/ForeignPayTreasuryFiles.h"

#include "collective/reports/ReportSelectorState.h"
#include "payroll/ForeignPayAccessTables.h"
#include "payroll/ForeignPayOutputs.h"
#include "platform/core/Money.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "platform/prompt/ReplaceFile.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "treasury/BatchXml.h"
#include "treasury/ExportFiles.h"
#include "treasury/ExportOptionsDialog.h"
#include "treasury/SpiriXml.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>

#include <algorithm>
#include <stdexcept>

namespace collective {

namespace {

using namespace Qt::StringLiterals;

/// A calculation whose files cannot be made; the text is shown and nothing
/// is written.
struct ForeignPayFilesRefused {
    // Holds the complete message, closing sentence included; buildFile shows it unchanged.
    QString text;
};

// Begins with a line break, so it stands on its own line under the reason it is appended to.
const QString kNoFile = u"\nXML fajl nije napravljen."_s;

// The orders of the calculation that go to the Treasury: the taxes and
// contributions of its salary.
QString ownOrders(qint64 calculation)
{
    // A piece of SQL with a leading space, to be put straight after a select list. It names the
    // table `v`, which the column names of every query here rely on. Sharing it keeps all the
    // files on the same set of orders.
    return u" from devzar_izv_virmani v where v.RecGla = %1 and v.strVrsteTr_Sifra = '001TDZ' and v.blnPorIDopr = 1"_s
        .arg(db::sql::integer(calculation));
}

// A group's amount summed exactly from the stored thousandths.
const QString kGroupSum = u"sum(cast(v.curIznos as decimal(20,3)))"_s;

bool allDigits(const QString& text)
{
    // Empty text is refused, so a caller that allows an empty reference has to test for that
    // first. Only 0 to 9 count, not the digits of other scripts that QChar::isDigit accepts.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "12-3a" becomes "123". A text without digits gives an empty one, which readHead refuses because
// file names are built from it.
QString onlyDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

// Null and empty text come out the same. The column isn't checked against the row's size, so it
// must be one the query selects.
QString textAt(const std::vector<QVariant>& row, size_t column)
{
    return row[column].isNull() ? QString() : row[column].toString();
}

// Null becomes an invalid QDate.
QDate dateAt(const std::vector<QVariant>& row, size_t column)
{
    return row[column].isNull() ? QDate() : row[column].toDate();
}

/// What the files take from the calculation's header.
struct CalculationHead {
    QString param;      ///< strParam as stored (identifiers in the files)
    QString nameUser;   ///< strDK reduced to digits (file names)
    QString nameParam;  ///< strParam reduced to digits (file names)
    QDate paymentDate;  ///< datDatumIsplate
};

/// The header of `calculation`; nullopt when there is none. Refuses a
/// header whose direct user or parameter has no digit to name a file by.
std::optional<CalculationHead> readHead(db::Connection& budzet, qint64 calculation)
{
    const db::ResultSet rs = budzet.query(u"select strDK, strParam, datDatumIsplate from devzar_zagl where Record = %1"_s.arg(
        db::sql::integer(calculation)));
    if (rs.empty())
        return std::nullopt;
    CalculationHead h;
    // The parameter is kept in two forms: trimmed as stored for the identifiers inside the files,
    // and reduced to digits for the file name.
    h.param = textAt(rs.rows[0], 1).trimmed();
    h.nameUser = onlyDigits(textAt(rs.rows[0], 0));
    h.nameParam = onlyDigits(h.param);
    h.paymentDate = dateAt(rs.rows[0], 2);
    // Thrown, not returned, so that buildFile shows the reason; the empty optional is left to mean
    // that the header wasn't found.
    if (h.nameUser.isEmpty())
        throw ForeignPayFilesRefused{u"Obračun nema šifru direktnog korisnika."_s + kNoFile};
    if (h.nameParam.isEmpty())
        throw ForeignPayFilesRefused{u"Polje [Param] mora biti broj."_s + kNoFile};
    return h;
}

QString fileName(const CalculationHead& head, const QDate& today, char kind)
{
    // The kind stands directly before the parameter without a separator: user 00123, kind 1 and
    // parameter 45 give 00123_BE_, the day as yyyyMMdd, then _145_01.xml. Kind 1 names commitments
    // and kind 2 payments, which keeps a pair made on one day apart.
    return head.nameUser + u"_BE_"_s + today.toString(u"yyyyMMdd"_s) + u'_' + QLatin1Char(kind) + head.nameParam
        + u"_01.xml"_s;
}

/// A group's sum in cents; a negative one stops the files, naming the
/// account (and the payee, where the group has one).
core::Money groupAmount(const QVariant& sum, const QString& payee, const QString& account)
{
    // The conversion to cents happens once, on the sum. Three amounts of 0.004 add up to 0.012 and
    // give 0.01, while rounding each first would give 0.00. A null sum counts as zero, and the
    // loops skip zero groups.
    const core::Money amount = sum.isNull() ? core::Money() : core::Money::fromAmount(sum.toDouble());
    // Expenditure groups have no payee, so the brackets are left out for them.
    if (amount.isNegative())
        throw ForeignPayFilesRefused{u"Zbir naloga na kontu %1%2 je negativan: %3."_s.arg(
                                         account, payee.isEmpty() ? QString() : u" ("_s + payee + u')',
                                         amount.text())
                                     + kNoFile};
    return amount;
}

// Called when no group with an amount is left. Being noreturn, it lets the callers go straight on
// to building the file.
[[noreturn]] void refuseEmpty()
{
    throw ForeignPayFilesRefused{u"Obračun nema nijedan nalog za porez i doprinose čiji je iznos različit od nule."_s
                                 + kNoFile};
}

/// Runs `build` in one snapshot of calculation `calculation` under the
/// hourglass, its orders' payees first brought to the lists as they stand;
/// a refusal is shown and gives nothing.
template <class Build>
std::optional<ForeignPayXmlFile> buildFile(db::Connection& budzet, qint64 calculation,
                                           const treasury::ExportContext& context, Build&& build)
{
    std::optional<ForeignPayXmlFile> file;
    // Only refusals are caught; database and other errors pass to the caller. The cursor and the
    // snapshot are local to this block, so both are gone before the handler shows its message.
    try {
        // Tested before any database work, so a context without the code changes nothing.
        if (treasury::RefuseWithoutDirectUserCode(context))
            return std::nullopt;
        ui::BusyCursor busy;
        // The refresh writes, so it has its own transaction, finished before the read-only
        // snapshot starts. In the other order the snapshot would still read the old payees.
        budzet.transaction([&] { payroll::RefreshForeignPayTaxPayees(budzet, calculation); });
        // The header, the orders and any further checks in `build` are read from one state of the
        // data, even when others are changing it.
        db::Transaction snapshot(budzet, db::Transaction::Kind::ReadOnlySnapshot);
        // An empty result from `build` is passed on as it is, without a message.
        file = build();
        snapshot.commit();
    } catch (const ForeignPayFilesRefused& refused) {
        ui::prompter().message(refused.text, ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
        return std::nullopt;
    }
    return file;
}

} // namespace

// Only puts the path together; the folder isn't created here.
QString ForeignPayXmlFolder(const QString& exportFolder)
{
    return QDir::toNativeSeparators(QDir(exportFolder).filePath(payroll::kForeignPayFolderName));
}

// Makes the commitments file. The same orders are read twice, once grouped as expenditure and once
// as liabilities, so both halves describe the same money from two sides.
std::optional<ForeignPayXmlFile> PayrollCommitmentsFile(db::Connection& budzet, qint64 calculation,
                                                        const treasury::ExportContext& context, const QDate& today)
{
    return buildFile(budzet, calculation, context, [&]() -> std::optional<ForeignPayXmlFile> {
        const std::optional<CalculationHead> head = readHead(budzet, calculation);
        if (!head)
            return std::nullopt;
        // Expenditure groups by economic account, then liability groups by
        // liability account, payee and purpose; both also by program and
        // program activity, which their lines carry.
        const QString orders = ownOrders(calculation);
        // The first column marks the half, 0 for expenditure and 1 for liabilities, and sorting by
        // it first puts all expenditure rows ahead. The grouping uses more columns than are
        // selected, so two rows may look alike and still be separate groups, each of which becomes
        // its own line.
        const db::ResultSet rs = budzet.query(
            u"select 0 as kind, v.strEK4 as account, v.strFK, v.strIzF, v.strProgram_Sifra, v.strPASifra,"
            " v.datDatumObr, null as payee, "_s
            + kGroupSum + orders
            + u" group by v.strParam, v.strDK, v.strFK, v.strEK4, v.strIzF, v.strModel, v.strSifraPlacanja,"
              " v.datDatumObr, v.strProgram_Sifra, v.strPASifra"
              " union all"
              " select 1, v.strEK2, v.strFK, v.strIzF, v.strProgram_Sifra, v.strPASifra, v.datDatumObr, v.strNaziv, "_s
            + kGroupSum + orders
            + u" group by v.strParam, v.strDK, v.strFK, v.strEK2, v.strIzF, v.strRacun, v.strNaziv, v.strModel,"
              " v.strProzivNaBroj, v.strSvrha, v.strSifraPlacanja, v.datDatumObr, v.strMesec, v.strProgram_Sifra,"
              " v.strPASifra"
              " order by 1, 2, 3, 4, 5, 6, 7, 8"_s);
        treasury::PayrollCommitmentBatch batch;
        // The stored parameter serves as both identifiers, with any letters or signs it has; the
        // digits-only form is for the file name.
        batch.batchId = head->param;
        batch.commitmentExternalId = head->param;
        batch.orgCode = context.orgCode;
        for (const auto& row : rs.rows) {
            // Comes before the zero test because it also rejects negative sums; one negative group
            // stops the whole file.
            const core::Money amount = groupAmount(row[8], textAt(row, 7), textAt(row, 1));
            batch.dueDate = dateAt(row, 6);
            if (amount.isZero())
                continue;
            const treasury::PayrollLine line{textAt(row, 1), textAt(row, 2), textAt(row, 3), textAt(row, 4),
                                             textAt(row, 5), amount};
            if (row[0].toInt() == 0) {
                // The first expenditure row with an amount gives the registration date; later rows
                // leave it alone.
                if (batch.expenditure.empty())
                    batch.registrationDate = dateAt(row, 6);
                batch.expenditure.push_back(line);
            } else {
                batch.liabilities.push_back(line);
            }
        }
        // Only the expenditure half is tested, since both halves come from the same orders.
        if (batch.expenditure.empty())
            refuseEmpty();
        return ForeignPayXmlFile{fileName(*head, today, '1'), treasury::BatchPayrollCommitments(batch).bytes()};
    });
}

// Makes the payments file, one payment per group of orders with an amount. The typed reference
// goes into every payment in place of the orders' own.
std::optional<ForeignPayXmlFile> PayrollPaymentsFile(db::Connection& budzet, qint64 calculation,
                                                     const treasury::ExportContext& context, const QDate& today,
                                                     const QString& reference)
{
    return buildFile(budzet, calculation, context, [&]() -> std::optional<ForeignPayXmlFile> {
        // Checked before the header is read. An empty reference is refused as well, as each
        // payment needs one here.
        if (!allDigits(reference))
            throw ForeignPayFilesRefused{requests::kForeignPayReferenceRefused + kNoFile};
        const std::optional<CalculationHead> head = readHead(budzet, calculation);
        if (!head)
            return std::nullopt;
        // strProzivNaBroj isn't part of the grouping, because the typed reference replaces it. Two
        // orders that differ only in that column, say 100.00 and 50.00, become one payment of
        // 150.00. The program and activity are left out of the grouping too.
        const db::ResultSet rs = budzet.query(
            u"select v.strEK2, v.strRacun, v.strNaziv, v.strSvrha, v.strSifraPlacanja, v.datDatumObr, "_s + kGroupSum
            + ownOrders(calculation)
            + u" group by v.strParam, v.strDK, v.strFK, v.strEK2, v.strIzF, v.strRacun, v.strNaziv, v.strModel,"
              " v.strSvrha, v.strSifraPlacanja, v.datDatumObr, v.strMesec"
              " order by v.strEK2, v.strNaziv, v.strRacun, v.strSvrha, v.strFK, v.strIzF, v.strModel,"
              " v.strSifraPlacanja, v.strMesec"_s);
        treasury::PayrollPaymentBatch batch;
        batch.batchId = head->param;
        batch.orgCode = context.orgCode;
        for (const auto& row : rs.rows) {
            const core::Money amount = groupAmount(row[6], textAt(row, 2), textAt(row, 0));
            if (amount.isZero())
                continue;
            // Still empty here means this is the first payment kept, and its order date becomes
            // the due date of the batch.
            if (batch.payments.empty())
                batch.dueDate = dateAt(row, 5);
            batch.payments.push_back({amount, textAt(row, 2), textAt(row, 1), textAt(row, 4), reference,
                                      textAt(row, 3), textAt(row, 0)});
        }
        if (batch.payments.empty())
            refuseEmpty();
        // A text coming back is the reason to stop, and the file is refused even though its
        // payments are already collected.
        if (const QString refusal = payroll::OrdersWithoutPayeeRefusal(budzet, calculation); !refusal.isEmpty())
            throw ForeignPayFilesRefused{refusal + kNoFile};
        return ForeignPayXmlFile{fileName(*head, today, '2'), treasury::BatchPayrollPayments(batch).bytes()};
    });
}

// Makes the SPIRI commitments file, with one commitment holding one item for each group of orders.
// The options typed by the user take precedence over the values stored in the orders.
std::optional<ForeignPayXmlFile> ForeignPayCommitmentsFile(db::Connection& budzet, qint64 calculation,
                                                           const treasury::ExportContext& context, const QDate& today,
                                                           const treasury::ExportOptions& options)
{
    // Stands outside buildFile, so a wrong code ends the work before payees are refreshed or
    // anything is read.
    if (options.reasonCode != u"PO07"_s && options.reasonCode != u"PO05"_s) {
        ui::showMessage(u"Neispravan Cumulative reason code (moze biti PO07 ili PO05)."_s);
        return std::nullopt;
    }
    return buildFile(budzet, calculation, context, [&]() -> std::optional<ForeignPayXmlFile> {
        // Unlike in the payments file, an empty reference is allowed: each commitment then keeps
        // the reference of its own orders.
        if (!options.reference.isEmpty() && !allDigits(options.reference))
            throw ForeignPayFilesRefused{requests::kForeignPayReferenceRefused + kNoFile};
        const std::optional<CalculationHead> head = readHead(budzet, calculation);
        if (!head)
            return std::nullopt;
        // The recipient is the payee of the order's own list ("primaoc"),
        // never a row of another list that happens to share the code.
        const QString recipient = u"(select p.%1 from zaposleni p where p.Status = 'primaoc'"
                                  " and p.Sifra = v.strPrimaoc_Sifra order by p.Record limit 1)"_s;
        // The loop reads by position: 0 to 15 are the grouped columns in the order selected, 16 is
        // the sum, 17 and 18 the recipient's name and place. A new column in the select shifts
        // these indexes. A recipient that isn't found gives nulls, which textAt turns into empty
        // texts.
        const db::ResultSet rs = budzet.query(
            u"select v.strParam, v.strFK, v.strEK2, v.strIzF, v.strRacun, v.strModel, v.strProzivNaBroj, v.strSvrha,"
            " v.strSifraPlacanja, v.datDatumObr, v.strMesec, v.strPrimaoc_Sifra, v.strEK4, v.strProgram_Sifra,"
            " v.strPASifra, v.strNaziv, "_s
            + kGroupSum + u", "_s + recipient.arg(u"Naziv"_s) + u", "_s + recipient.arg(u"Grad"_s)
            + ownOrders(calculation)
            + u" group by v.strParam, v.strDK, v.strFK, v.strEK2, v.strIzF, v.strRacun, v.strNaziv, v.strModel,"
              " v.strProzivNaBroj, v.strSvrha, v.strSifraPlacanja, v.datDatumObr, v.strMesec, v.strPrimaoc_Sifra,"
              " v.strEK4, v.strProgram_Sifra, v.strPASifra"
              " order by v.strEK2, v.strEK4, v.strPrimaoc_Sifra, v.strNaziv, v.strRacun, v.strSvrha, v.strFK,"
              " v.strIzF, v.strProgram_Sifra, v.strPASifra, v.strProzivNaBroj, v.strModel, v.strSifraPlacanja,"
              " v.strMesec"_s);

        treasury::SpiriFile file;
        file.cumulativeReasonCode = options.reasonCode;
        file.budgetYear = context.activeYear;
        file.budgetUserId = context.orgCode;
        file.writer = treasury::SpiriWriter::RestitutionOrPayroll;
        // A date typed in the options replaces the header's payment date for every commitment and
        // item.
        const QDate expected = options.changedDate ? *options.changedDate : head->paymentDate;
        int n = 0;
        for (const auto& row : rs.rows) {
            const core::Money amount = groupAmount(row[16], textAt(row, 15), textAt(row, 2));
            if (amount.isZero())
                continue;
            treasury::SpiriCommitment c;
            // `n` grows only after the zero test, so the numbers have no gaps: parameter 45 gives
            // 45-1- and 45-2-, each followed by the active year. The number keeps the identifiers
            // of one file distinct.
            c.externalId = textAt(row, 0) + u'-' + QString::number(++n) + u'-' + QString::number(context.activeYear);
            c.recipient = textAt(row, 17);
            const QString code = textAt(row, 11);
            c.recipientPlace = textAt(row, 18);
            // A stored place always wins. Only when it is empty does a payee code ending in JS,
            // such as 12JS, get this default; other codes keep an empty place.
            if (c.recipientPlace.isEmpty() && code.size() > 1 && code.endsWith(u"JS"_s))
                c.recipientPlace = u"Beograd"_s;
            c.accountNumber = textAt(row, 4);
            c.invoiceDate = dateAt(row, 9);
            c.invoiceNumber = textAt(row, 7) + u": "_s + textAt(row, 10);
            c.invoiceType = u"5"_s;
            c.dueDate = expected;
            c.payment.paymentCode = textAt(row, 8);
            // Model and reference fall back separately, so a typed model can go together with the
            // order's own reference.
            c.payment.creditModel = options.model.isEmpty() ? textAt(row, 5) : options.model;
            c.payment.creditReference = options.reference.isEmpty() ? textAt(row, 6) : options.reference;
            c.payment.paymentBasis = textAt(row, 7);

            treasury::SpiriItem item;
            item.budgetUserId = context.orgCode;
            item.program = textAt(row, 13);
            item.project = textAt(row, 14);
            item.economic = textAt(row, 12);
            item.source = textAt(row, 3);
            item.function = textAt(row, 1);
            item.amount = amount.toDouble();
            item.expectedPaymentDate = expected;
            item.urgent = options.urgent;
            item.postingAccount = textAt(row, 2);
            // A typed account is used for every source. Otherwise the account is put together from
            // user code, source and 01: user 123 with source 04 gives 1230401. Source 01 without a
            // typed account stays empty.
            QString recording = options.evidenceAccount;
            if (recording.isEmpty() && item.source != u"01"_s)
                recording = context.userCode + item.source + u"01"_s;
            item.recordingAccount = core::StripDiacritics(recording);
            c.items.push_back(item);
            file.commitments.push_back(std::move(c));
        }
        // Reached only when each group was zero or there were no orders at all; a file without
        // commitments isn't made.
        if (file.commitments.empty())
            refuseEmpty();
        return ForeignPayXmlFile{fileName(*head, today, '1'), treasury::SpiriCommitments(file).bytes()};
    });
}

// Returns the paths written, in the order of `files`. An empty list stands for a declined
// replacement as well as for a failed write; the failure has already been shown, so callers just
// stop.
QStringList SaveForeignPayXmlFiles(const QString& exportFolder, const std::vector<ForeignPayXmlFile>& files)
{
    const QDir folder(ForeignPayXmlFolder(exportFolder));
    // Every question first: a pair is replaced whole or not at all.
    for (const ForeignPayXmlFile& f : files)
        if (!ui::MayReplaceFile(folder.filePath(f.name)))
            return {};
    QStringList written;
    try {
        // The order given is the order of writing; CreateForeignPayXmlFiles passes commitments
        // before payments.
        for (const ForeignPayXmlFile& f : files) {
            const QString path = folder.filePath(f.name);
            treasury::WriteExportFile(path, f.bytes);
            written << path;
        }
    } catch (const std::runtime_error& e) {
        ui::prompter().message(QString::fromStdString(e.what()), ui::kApplicationTitle, ui::Buttons::Ok,
                               ui::Icon::Error);
        return {};
    }
    return written;
}

// Builds and saves the commitments file alone. An empty result means that no file was made,
// whether it was refused, declined or failed.
QString WritePayrollCommitmentsXml(db::Connection& budzet, qint64 calculation, const treasury::ExportContext& context,
                                   const QDate& today)
{
    const std::optional<ForeignPayXmlFile> file = PayrollCommitmentsFile(budzet, calculation, context, today);
    const QStringList written = file ? SaveForeignPayXmlFiles(context.exportFolder, {*file}) : QStringList();
    // value(0) gives an empty text for an empty list, where indexing would fail.
    return written.value(0);
}

// The counterpart for the payments file alone, with the same meaning of an empty result.
QString WritePayrollPaymentsXml(db::Connection& budzet, qint64 calculation, const treasury::ExportContext& context,
                                const QDate& today, const QString& reference)
{
    const std::optional<ForeignPayXmlFile> file = PayrollPaymentsFile(budzet, calculation, context, today, reference);
    const QStringList written = file ? SaveForeignPayXmlFiles(context.exportFolder, {*file}) : QStringList();
    return written.value(0);
}

// Asks for the export options, then builds and saves the SPIRI file. Returns its path, or an empty
// text when the user cancels or no file comes out.
QString WriteForeignPayCommitmentsXml(shell::TPodaciF& podaci, qint64 calculation,
                                      const treasury::ExportContext& context, const QDate& today)
{
    // Ends without a message, so a caller that wants one for a missing choice must give it before
    // calling.
    if (calculation == 0)
        return {};
    const std::optional<treasury::ExportOptions> options =
        treasury::AskExportOptions(podaci, treasury::ExportOptionsUse::ForeignPay, context.edition);
    if (!options)
        return {};
    const std::optional<ForeignPayXmlFile> file =
        ForeignPayCommitmentsFile(podaci.budzet, calculation, context, today, *options);
    const QString path = file ? SaveForeignPayXmlFiles(context.exportFolder, {*file}).value(0) : QString();
    if (!path.isEmpty())
        ui::showMessage(u"XML fajl uspesno kreiran: "_s + QDir::toNativeSeparators(path));
    return path;
}

// Entry point for the files of one calculation: tells the user when none is chosen, then follows
// the SPIRI path or makes the pair of files. A step that gives nothing ends the run quietly,
// because its reason was shown where it arose.
void CreateForeignPayXmlFiles(shell::TPodaciF& podaci, core::Edition edition, qint64 calculation)
{
    if (calculation == 0) {
        ui::showMessage(kNoCalculationChosen);
        return;
    }
    const treasury::ExportContext context = treasury::ReadExportContext(podaci, edition);
    const QDate today = requests::Today(podaci);
    // This path has its own options dialog and success message, so nothing more is to be done
    // after it.
    if (context.spiri) {
        WriteForeignPayCommitmentsXml(podaci, calculation, context, today);
        return;
    }
    // The dialog serves other purposes as well, so its visible panel, height and mode are set for
    // this question before it is shown.
    auto& d = requests::TfrmBrenvik_HelpPregled::of(podaci);
    d.showOnly(d.Panel15);
    d.fitHeight(80);
    d.HelpPregledMode = u"DevZarPozivNaBroj"_s;
    if (d.showModal() != QDialog::Accepted)
        return;
    // Taken as typed; PayrollPaymentsFile decides whether it is acceptable.
    const QString reference = d.cxTextEdit9->text();
    // Both files are built before the first is saved. A reference refused while building the
    // payments therefore leaves no commitments file behind without its partner.
    const std::optional<ForeignPayXmlFile> commitments = PayrollCommitmentsFile(podaci.budzet, calculation, context, today);
    if (!commitments)
        return;
    const std::optional<ForeignPayXmlFile> payments =
        PayrollPaymentsFile(podaci.budzet, calculation, context, today, reference);
    if (!payments)
        return;
    // Both go in one call, so the questions about replacing existing files are asked for the pair
    // before the first write.
    if (SaveForeignPayXmlFiles(context.exportFolder, {*commitments, *payments}).isEmpty())
        return;
    ui::showMessage(u"XML fajlovi obaveze i placanja su kreirani. Nalaze se na sledecoj putanji "_s
                    + ForeignPayXmlFolder(context.exportFolder));
}

} // namespace collective
