/*
 * Maps a click in the report selector to the function that prepares the report. A static table
 * pairs an action and a test of the selector's state with a preparation, and the lookup walks it
 * from the top and hands back the first fit without running it. Some tests read the window title,
 * others the report name, in places narrowed by contract kind or sub-kind code. The texts are
 * compared exactly, case included, so a title or report name reworded elsewhere stops matching
 * here and its click finds no preparation.
 */
#include "collective/reports/ReportSelectorDispatch.h"

#include "collective/reports/ContractReportPrint.h"
#include "collective/reports/ForeignPayReportPrint.h"
#include "collective/reports/ScholarshipReportPrint.h"
#include "collective/files/ForeignPayFileExport.h"
#include "collective/reports/PayoutReportEntries.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

using A = SelectorAction;

// Shared by the three contract OPJ rows. It looks at the report name alone, so by itself it
// accepts any contract kind; the rows for "plate" and for "delo" with code "08" add their own
// conditions and must stay above the bare one.
bool contractOpj(const SelectorState& s)
{
    return s.reportName == u"OPJ obrazac"_s;
}

/// A scholarship window of one of the three kinds: `base` + " (ucenici)", ...
bool scholarshipTitle(const SelectorState& s, const QString& base)
{
    // The base must be followed by one of the three suffixes and nothing else: "OPJ-8 obrazac"
    // accepts "OPJ-8 obrazac (studenti)" but not "OPJ-8 obrazac" alone. A further kind of
    // scholarship needs its suffix added here, which covers all three scholarship rows at once.
    return s.title == base + u" (ucenici)"_s || s.title == base + u" (studenti)"_s
        || s.title == base + u" (sportisti)"_s;
}

} // namespace

// The table is built on the first call and shared by later ones. The tests are plain function
// pointers, so their lambdas can't capture anything and must decide from the state they are given.
const std::vector<DispatchRow>& SelectorDispatch()
{
    // The order matters where tests overlap: the salary-principle rows come
    // before the contract names they share.
    static const std::vector<DispatchRow> rows = {
        // Foreign-currency pay.
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Rekapitulacija zaposlenih"_s; }, PrintForeignPayEmployeeRecap},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Obrazac OPJ"_s; }, PrintForeignPayOpjForm},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Obrazac OD"_s; }, PrintForeignPayOdForm},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Nalozi za placanje (devizni)"_s; }, PrintForeignPayPaymentOrders},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Devizne zarade - Rekapitulacija zaposleni"_s; }, PrintForeignPayCalculationRecap},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Devizne zarade - Rekapitulacija virmana"_s; }, PrintForeignPayTransferRecap},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"Devizne zarade - Rekapitulacija knjizenja"_s; }, PrintForeignPayPostingRecap},
        // Contracts with natural persons.
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"OD obrazac"_s; }, PrintContractOdForm},
        // Scholarships.
        {A::PrintDocument, [](const SelectorState& s) { return scholarshipTitle(s, u"Specifikacija OPJ-8 obrasca"_s); },
         PrintScholarshipOpj8Specification},
        {A::PrintDocument,
         [](const SelectorState& s) { return scholarshipTitle(s, u"Rekapitulacija stipendija po bankama"_s); },
         PrintScholarshipBankRecap},
        {A::PrintDocument, [](const SelectorState& s) { return scholarshipTitle(s, u"OPJ-8 obrazac"_s); },
         PrintScholarshipOpj8Form},
        {A::PrintDocument, [](const SelectorState& s) { return s.reportName == u"Rekapitulacija po angazovanim licima"_s; },
         PrintSalaryPrinciplePersonRecap},
        {A::PrintDocument,
         [](const SelectorState& s) { return s.reportName == u"Zbirna rekapitulacija po angazovanim licima"_s; },
         PrintSalaryPrincipleCollectiveRecap},
        {A::PrintDocument,
         [](const SelectorState& s) { return s.reportName == u"Zbirna rekapitulacija stimulacija po licima"_s; },
         PrintBonusCollectiveRecap},
        {A::PrintDocument, [](const SelectorState& s) { return contractOpj(s) && s.contractKind == u"plate"_s; },
         PrintSalaryPrincipleOpjForm},
        {A::PrintDocument,
         [](const SelectorState& s) { return s.title == u"Specifikacija uz poresku prijavu (podeljena po PIO)"_s; },
         PrintTaxReturnSpecificationByPio},
        {A::PrintDocument, [](const SelectorState& s) { return s.reportName == u"Specifikacija uz poresku prijavu"_s; },
         PrintTaxReturnSpecification},
        {A::PrintDocument, [](const SelectorState& s) { return s.reportName == u"OPJ-2 obrazac"_s; }, PrintOpj2Form},
        // The work contracts of a sub-kind with the OPJ code "08" file PP OPJ-8.
        {A::PrintDocument,
         [](const SelectorState& s) {
             // Both extra conditions are needed: kind "delo" with code "08" stops here, while
             // "delo" with another code falls through to the next row and prints OPJ-6.
             return contractOpj(s) && s.contractKind == u"delo"_s && s.subKindOpjCode == u"08"_s;
         },
         PrintContractOpj8Form},
        {A::PrintDocument, contractOpj, PrintOpj6Form},
        {A::PrintDocument,
         [](const SelectorState& s) {
             // Three report names lead to one preparation, which therefore has to tell the
             // contract kinds apart from the run it receives.
             return s.reportName == u"Zbirna rekapitulacija po autorima"_s
                 || s.reportName == u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"_s
                 || s.reportName == u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s;
         },
         PrintContractCollectiveRecap},
        {A::PrintDocument,
         [](const SelectorState& s) {
             return s.reportName == u"Rekapitulacija po autorima"_s
                 || s.reportName == u"Rekapitulacija po licima angazovanim po ugovoru o delu"_s
                 || s.reportName == u"Rekapitulacija po licima angazovanim po ugovoru o angazovanju"_s;
         },
         PrintContractPersonRecap},
        {A::PrintDocument, [](const SelectorState& s) { return s.reportName == u"Specifikacija M-UN/K obrasca"_s; },
         PrintMunkSpecification},
        {A::PrintDocument, [](const SelectorState& s) { return s.reportName == u"MUN obrazac"_s; }, PrintMunForms},
        // Payouts: the PPP form, its files and the withholding-tax certificate.
        {A::PrintPeriod, [](const SelectorState& s) { return s.title == u"Potvrda o placenom porezu po odbitku"_s; },
         RunWithholdingCertificate},
        {A::PrintPeriod, [](const SelectorState& s) { return s.title == u"PPP obrazac"_s; }, RunPppForm},
        {A::Export, [](const SelectorState& s) { return s.title == u"PPP obrazac"_s; }, RunPppCsv},
        // Cost compensations.
        {A::PrintPeriod,
         [](const SelectorState& s) {
             // Equality, not a prefix test, keeps suffixed titles out: "Rekapitulacija (sluzbeni
             // put) - trezor" fails here and reaches the " - trezor" row below.
             return s.title == u"Rekapitulacija (sluzbeni put)"_s
                 || s.title == u"Rekapitulacija (priv. automobil u sl.svrhe)"_s
                 || s.title == u"Rekapitulacija (devizne dnevnice)"_s;
         },
         RunCompensationPeriodRecap},
        {A::PrintPeriod, [](const SelectorState& s) { return s.title.endsWith(u" - po zaposlenima"_s); },
         RunCompensationEmployeesRecap},
        {A::PrintPeriod, [](const SelectorState& s) { return s.title.endsWith(u" - trezor"_s); }, RunTreasuryRecap},
        {A::Export,
         [](const SelectorState& s) {
             // The same three titles as the period recapitulation, under the export action. A
             // title added to only one of the two lists would leave the other action without a
             // preparation.
             return s.title == u"Rekapitulacija (sluzbeni put)"_s
                 || s.title == u"Rekapitulacija (priv. automobil u sl.svrhe)"_s
                 || s.title == u"Rekapitulacija (devizne dnevnice)"_s;
         },
         RunTripWorkbook},
        {A::PrintDocument,
         [](const SelectorState& s) { return s.title == u"Spisak isplacenih troskova javnog prevoza"_s; },
         RunTransportPayoutList},
        {A::PrintDocument,
         [](const SelectorState& s) {
             // The public-transport reports answer to PrintDocument, whereas the trip
             // recapitulations above answer to PrintPeriod; the same title with the other action
             // finds nothing.
             return s.title == u"Rekapitulacija obracunatih troskova po zaposlenom (javni prevoz)"_s;
         },
         RunCompensationEmployeeRecap},
        {A::PrintDocument,
         [](const SelectorState& s) { return s.title == u"Specifikacija OPJ-1 obrasca (javni prevoz)"_s; },
         RunCompensationOpj1Specification},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == u"OPJ-1 obrazac (javni prevoz)"_s; },
         RunCompensationOpj1Form},
        {A::PrintPeriod,
         [](const SelectorState& s) { return s.title.startsWith(u"OPJ-1 obrazac ("_s) && s.title.endsWith(u") - ispis"_s); },
         RunCompensationOpj1FormForPeriod},
        {A::PrintPeriod,
         [](const SelectorState& s) {
             // The public-transport title shares this prefix but has its own PrintDocument row.
             // Without the exclusion, PrintPeriod on that title would run the period
             // specification; with it, the lookup returns null.
             return s.title.startsWith(u"Specifikacija OPJ-1 obrasca ("_s)
                 && s.title != u"Specifikacija OPJ-1 obrasca (javni prevoz)"_s;
         },
         RunCompensationOpj1SpecificationForPeriod},
        // The files of a foreign-pay calculation.
        {A::PrintDocument, [](const SelectorState& s) { return s.title == kForeignPayXmlTitle; },
         RunForeignPayXmlFiles},
        {A::PrintDocument, [](const SelectorState& s) { return s.title == kForeignPayAccessTitle; },
         RunForeignPayAccessExport},
    };
    return rows;
}

// For example, title "PPP obrazac" gives RunPppForm with PrintPeriod, RunPppCsv with Export and
// null with PrintDocument, provided the report name matches no row of its own.
Preparation FindPreparation(SelectorAction action, const SelectorState& state)
{
    // The action is compared first, so a row's test is called only for its own action. Returning
    // at the first hit is what gives the table's order its meaning.
    for (const DispatchRow& row : SelectorDispatch())
        if (row.action == action && row.matches(state))
            return row.run;
    // Callers must check for null before calling the result.
    return nullptr;
}

} // namespace collective
