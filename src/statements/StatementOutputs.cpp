/*
 * Connects the report window's statement pages to the printed form, the Excel workbooks and the
 * JSON file. InstallStatementOutputs registers a builder under each page's caption; when one runs,
 * it turns the page's controls into a StatementRequest, has the user confirm the books, and only
 * then builds. Printing rebuilds the shared working statement, so building, reading and layout
 * happen under one named lock, and the preview follows once it is released. The exports hand their
 * work to ExportStatementWorkbook and ExportStatementJson and show the message of the result.
 */
#include "statements/StatementOutputs.h"

#include "statements/StatementBooks.h"
#include "statements/StatementJson.h"
#include "statements/StatementWorkbook.h"
#include "statements/WorkingStatement.h"

#include "codelists/IzvSifF.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QFileInfo>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// These texts are the keys the builders are registered under, so they have to equal the captions
// of the report window letter for letter, including the missing diacritics.
const QString kPrintCaption = u"Izvestaj o izvrsenju budzeta"_s;
const QString kGeneralPrintCaption = u"Izvestaj o izvrsenju budzeta - glavna knjiga"_s;
const QString kWorkbookCaption = u"Izvestaj o izvrsenju budzeta - izvoz u excel"_s;
const QString kGeneralWorkbookCaption = u"Izvestaj o izvrsenju budzeta - izvoz u excel (glavna knjiga)"_s;
const QString kJsonCaption = u"Izvestaj o izvrsenju budzeta - izvoz u json"_s;

/// The request of the active firm and year with the page's closing date.
StatementRequest requestOf(shell::TPodaciF& podaci, const ledger::ReportRequest& r)
{
    // The request keeps a pointer to podaci.konfig rather than a connection of its own, so it must
    // not outlive podaci.
    StatementRequest request;
    request.activeYear = podaci.session().ActiveYear;
    request.closing = r.values.value(u"DateTimePicker10"_s).toDate();
    request.konfig = &podaci.konfig;
    const db::ResultSet firm = podaci.konfig.query(
        u"select SifraDir, AdresaSedista, MaticniBroj, SifraDelatnosti, PIB, ZiroRacun from kor where Broj = "_s
        + db::sql::integer(podaci.session().ActiveFirmNumber));
    // Without a row for the active firm the request goes on with the default firm values.
    if (!firm.empty()) {
        // Values are taken by position from the select above; SifraDir fills the first two firm
        // fields, and the other five columns follow in order.
        const auto& f = firm.rows[0];
        request.firm = {f[0].toString(), f[0].toString(), f[1].toString(), f[2].toString(),
                        f[3].toString(),  f[4].toString(), f[5].toString()};
    }
    return request;
}

QString directUserName(shell::TPodaciF& podaci, const QString& code)
{
    return podaci.budzet.scalar(u"select Naziv from mydirkorisnici where Sifra = "_s + db::sql::text(code)
                                + u" limit 1"_s)
        .toString();
}

bool standard(const ledger::ReportRequest& r)
{
    return r.edition == core::Edition::Standard;
}

/// The printed statement: the working statement's rows in the three parts
/// of the form, under the header of the working statement. Built and laid
/// out under the working statement's lock, previewed after it.
void printStatement(shell::TPodaciF& podaci, const ledger::ReportRequest& r, const StatementVariant& variant)
{
    // Asked before the lock is taken, so an open question holds up nobody else; a refusal leaves
    // the working statement untouched.
    if (!ConfirmStatementBooks(podaci.budzet, requestOf(podaci, r).closing, variant.books))
        return;
    // Declared outside the locked block so that the finished pages outlive the lock, the header
    // dataset and its source.
    std::optional<report::PageDocument> document;
    {
        // Held until the layout is done: another build between BuildWorkingStatement and the
        // queries below would replace the rows being printed.
        db::NamedLock lock(podaci.budzet, kWorkingStatementLock);
        const StatementRequest request = requestOf(podaci, r);
        {
            ui::BusyCursor busy;
            BuildWorkingStatement(podaci.budzet, request, variant);
        }
        // Takes the first header of the working statement, whose DK is null; the layout below
        // selects its rows by the same DK condition.
        db::QueryDataset header(
            podaci.budzet, u"Obrazac5Zaglavlje"_s,
            {u"select * from obrazac5gla where DK is null and period = 1 order by Record limit 1"_s});
        header.open();
        report::DatasetSource headerSource(header);

        codelists::StatementSetup setup;
        setup.period = u"U periodu od "_s + header.field(u"od"_s).asDate().toString(u"dd.MM.yyyy"_s) + u" do "_s
                       + header.field(u"do"_s).asDate().toString(u"dd.MM.yyyy"_s);
        setup.budgetUser = directUserName(podaci, request.firm.directUser);
        document = LayOutStatementForm(podaci, u" and dk is null"_s, headerSource, setup);
    }
    // Works on the finished document alone, so the lock is not held while the user looks at the
    // pages.
    ledger::PreviewReport(r, *document);
}

void exportWorkbook(shell::TPodaciF& podaci, const ledger::ReportRequest& r, WorkbookKind kind)
{
    // The filters come from different controls in the two editions, while the functional class and
    // evidence account are read from the same boxes in both.
    StatementRequest request = requestOf(podaci, r);
    StatementFilters& f = request.filters;
    f.functionalClass = r.text(u"Edit65"_s);
    f.evidenceAccount = r.text(u"Edit67"_s);
    if (standard(r)) {
        // The standard edition types the project code; it narrows the
        // ledger as the project box does.
        f.project = r.text(u"Edit66"_s);
    } else {
        // A lookup box without a value gives an empty string here.
        f.program = r.values.value(u"cxLookupComboBox3"_s).toString();
        f.classification = r.values.value(u"cxLookupComboBox4"_s).toString();
        f.activity = r.values.value(u"cxLookupComboBox5"_s).toString();
        f.project = r.values.value(u"cxLookupComboBox6"_s).toString();
    }
    // The books to confirm depend on the kind of workbook, so the kind must be settled before this
    // call.
    if (!ConfirmStatementBooks(podaci.budzet, request.closing, WorkbookVariant(kind).books))
        return;
    WorkbookResult result;
    {
        // The inner block ends the busy cursor before the message box opens.
        ui::BusyCursor busy;
        result = ExportStatementWorkbook(podaci.budzet, request, kind, ProgramFolder(podaci),
                                         podaci.settings().exportFolder(),
                                         directUserName(podaci, request.firm.directUser));
    }
    ui::showMessage(result.message());
}

void exportJson(shell::TPodaciF& podaci, const ledger::ReportRequest& r)
{
    // The JSON file belongs to the program-budget edition; in the standard one the button does
    // nothing.
    if (standard(r))
        return;
    StatementRequest request = requestOf(podaci, r);
    // The plan the menu command made the user choose.
    request.chosenPlan = podaci.session().BudgetPlanRecord;
    if (!ConfirmStatementBooks(podaci.budzet, request.closing, kJsonStatement.books))
        return;
    JsonResult result;
    {
        ui::BusyCursor busy;
        // The controls mean something else on this page: CheckBox10 marks the annual file instead
        // of choosing both ledgers, Edit65 holds the sequence number and Edit66 the period id,
        // which reaches the export as typed and can come back as BadPeriodId.
        result = ExportStatementJson(podaci.budzet, request, r.checked(u"CheckBox10"_s), r.text(u"Edit65"_s),
                                     r.text(u"Edit66"_s), podaci.settings().exportFolder());
    }
    ui::showMessage(result.message());
}

} // namespace

QString ProgramFolder(shell::TPodaciF& podaci)
{
    return podaci.settings().programFolder();
}

report::PageDocument LayOutStatementForm(shell::TPodaciF& podaci, const QString& statements,
                                         report::ReportDataSource& header, codelists::StatementSetup setup)
{
    // Builds the row source of one part. The condition text follows directly after "1=1", which is
    // why callers start it with a space.
    const auto part = [&](const QString& cut) {
        // The names are matched to the query's columns by position, so this list and the select
        // list must change together.
        auto rows = std::make_unique<report::MemoryDataSource>(
            QStringList{u"OznakaOP"_s, u"Konto"_s, u"Naziv"_s, u"kolona4"_s, u"kolona5"_s, u"kolona6"_s, u"kolona7"_s,
                        u"kolona8"_s, u"kolona9"_s, u"kolona10"_s});
        const db::ResultSet r =
            podaci.budzet.query(u"select s.oznakaop, s.konto, s.naziv, s.kolona4, s.kolona5, s.kolona6, s.kolona7, "
                                u"s.kolona8, s.kolona9, s.kolona10 from obrazac5gla g join obrazac5stavke s on "
                                u"g.record=s.recgla where 1=1"_s
                                + statements + u' ' + cut + u" order by s.oznakaOP"_s);
        for (const auto& row : r.rows)
            rows->addRow(QVariantList(row.begin(), row.end()));
        return rows;
    };
    // Part A before the transfers, part B the transfers, part C after them.
    const auto a = part(u"and oznakaOp<'5164'"_s);
    // The cuts meet without gap or overlap: 5163 is the last code of part A, 5403 the last of part
    // B and 5404 the first of part C. Codes are compared as text, which agrees with number order
    // as long as they all have four digits.
    const auto b = part(u"and (oznakaOp>='5164' and oznakaOp<'5404')"_s);
    const auto c = part(u"and oznakaOp>'5403'"_s);
    // The title and footers are set here and replace whatever the caller put in setup, which is a
    // copy.
    setup.title = u"IZVEŠTAJ O IZVRŠENJU BUDŽETA"_s;
    const QString footer = podaci.konfig.scalar(u"select footer from opcije limit 1"_s).toString();
    setup.footers = {footer, footer, footer};
    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    // The form gets plain references to the three sources, so a, b and c have to live until this
    // call returns.
    return form.Obrazac5(header, *a, *b, *c, setup);
}

// Neither argument is used: each builder receives the TPodaciF of the call that runs it.
void InstallStatementOutputs(shell::TPodaciF&, shell::TGlavnaF&)
{
    using ledger::ReportRequest;
    // The boxes in the order the button tests them: both ledgers first.
    ledger::RegisterReportBuilder(kPrintCaption, [](shell::TPodaciF& p, const ReportRequest& r) {
        // With both boxes ticked CheckBox10 wins, and the consolidation box has no effect.
        printStatement(p, r,
                       r.checked(u"CheckBox10"_s)   ? kPrintedFromBothLedgers
                       : r.checked(u"CheckBox16"_s) ? kPrintedAfterConsolidation
                                                    : kPrintedStatement);
    });
    ledger::RegisterReportBuilder(kGeneralPrintCaption, [](shell::TPodaciF& p, const ReportRequest& r) {
        printStatement(p, r, kPrintedFromGeneralLedger);
    });
    ledger::RegisterReportBuilder(kWorkbookCaption, [](shell::TPodaciF& p, const ReportRequest& r) {
        const bool std = standard(r);
        // The box order is that of the print button. WithoutTransfers serves both editions; the
        // other choices have a kind of their own for the standard edition.
        exportWorkbook(p, r,
                       r.checked(u"CheckBox10"_s)
                           ? (std ? WorkbookKind::StandardBothLedgers : WorkbookKind::BothLedgers)
                       : r.checked(u"CheckBox16"_s) ? WorkbookKind::WithoutTransfers
                       : std                        ? WorkbookKind::StandardSubsidiary
                                                    : WorkbookKind::Subsidiary);
    });
    ledger::RegisterReportBuilder(kGeneralWorkbookCaption, [](shell::TPodaciF& p, const ReportRequest& r) {
        // The general ledger's workbook looks only at the edition and ignores both boxes.
        exportWorkbook(p, r, standard(r) ? WorkbookKind::StandardGeneralLedger : WorkbookKind::GeneralLedger);
    });
    ledger::RegisterReportBuilder(kJsonCaption, exportJson);
}

} // namespace statements
