#include "apps/common/ProgramHooks.h"

#include "apps/common/ContractPeriodCommands.h"
#include "apps/common/NotYetBuilt.h"
#include "apps/common/PayrollPostingCommands.h"

#include "budget/Commands.h"
#include "collective/runs/ContractRequestWindow.h"
#include "collective/runs/PersonConfigurationForm.h"
#include "codelists/Commands.h"
#include "collective/runs/CollectiveRunWindow.h"
#include "collective/reports/PayoutReportEntries.h"
#include "collective/files/PayoutWindow.h"
#include "collective/reports/ReportSelectorEntries.h"
#include "collective/runs/ForeignPayCollectiveWindow.h"
#include "collective/reports/ForeignPayReportEntries.h"
#include "collective/reports/ScholarshipReportEntries.h"
#include "collective/files/ForeignPayFileExport.h"
#include "collective/runs/NalZaPlF.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ContractListCommands.h"
#include "contracts/ContractWindows.h"
#include "contracts/PppTransfer.h"
#include "budget/ProgramCommands.h"
#include "admin/Commands.h"
#include "shell/GlavnaF.h"
#include "admin/FirIGodF.h"
#include "admin/PromSifreF.h"
#include "requests/data/RequestDatasets.h"
#include "edition/EditionPolicy.h"
#include "requests/data/ChangeRequests.h"
#include "requests/data/ExportLog.h"
#include "requests/data/ZahteviTempDM.h"
#include "ledger/Commands.h"
#include "statements/RestitutionImport.h"
#include "statements/StatementCommands.h"
#include "statements/StatementDatasets.h"
#include "payroll/ClosingView.h"
#include "payroll/ForeignPayLists.h"
#include "payroll/ForeignPayPageCommands.h"
#include "payroll/ForeignPayWindow.h"
#include "payroll/ScholarshipView.h"
#include "payroll/ZaradeDM.h"
#include "compensations/CompensationDatasets.h"
#include "statements/KonsolidacijaF.h"
#include "statements/StatementOutputs.h"
#include "compensations/CompensationListCommands.h"
#include "compensations/AdvanceWindows.h"
#include "compensations/CompensationPageCommands.h"
#include "compensations/CompensationPostingCommands.h"
#include "treasury/Commands.h"
#include "invoices/Commands.h"
#include "invoices/FaktDM.h"
#include "statements/taxforms/TaxFormCommands.h"

namespace app {

shell::StartupHooks ProgramHooks()
{
    shell::StartupHooks hooks = shell::SchemaStartupHooks();
    // The first run shows the firm and year form, whose "Nova godina" runs
    // the set-up.
    hooks.firstRun = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) { admin::RunFirstRunForm(podaci, window); };
    hooks.installCommands = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        admin::InstallCommands(podaci, window);
        codelists::InstallCommands(podaci, window);
        // The contract data, after the code lists their lookups read.
        contracts::CreateContractDatasets(podaci, window.policy().edition());
        requests::CreateRequestDatasets(podaci, window.policy());
        requests::InstallChangeRequests(podaci, window.policy().edition());
        // The draft requests' data module and the export log, after the
        // code lists that their lookups read.
        requests::TZahteviTempDM::create(podaci, window.policy().edition());
        requests::CreateExportLogDatasets(podaci);
        // The payroll data module, before the ledger menus that open its forms.
        payroll::CreatePayrollDatasets(podaci);
        // The compensation data, beside the payroll data they belong to.
        compensations::CreateCompensationDatasets(podaci, window.policy().edition());
        // The invoice data module, after the code lists its lookups read.
        invoices::CreateInvoiceDatasets(podaci);
        ledger::InstallCommands(podaci, window);
        // The budget-execution statement, consolidation and import commands.
        statements::CreateStatementDatasets(podaci);
        statements::InstallStatementCommands(podaci, window);
        // The payroll posting forms of the subsidiary ledger's "Zarade" submenu.
        InstallPayrollPostingCommands(podaci, window);
        payroll::InstallScholarshipCommands(podaci, window);
        payroll::InstallClosingCommands(podaci, window);
        budget::InstallCommands(podaci, window);
        budget::InstallProgramBudgetCommands(podaci, window);
        treasury::InstallCommands(podaci, window);
        statements::InstallRestitutionImport(podaci, window);
        invoices::InstallCommands(podaci, window);
        contracts::InstallContractCommands(podaci, window);
        collective::InstallContractRequestWindowCommands(podaci, window);
        collective::InstallPersonConfigurationCommands(podaci, window);
        contracts::InstallPppCommands(podaci, window);
        contracts::InstallContractListCommands(podaci, window);
        collective::InstallCollectiveRuns(podaci, window);
        // The contract reports of the report selector.
        collective::InstallReportSelectorCommands(podaci, window);
        InstallContractPeriodCommands(podaci, window);
        taxforms::InstallTaxFormCommands(podaci, window);
        statements::InstallStatementOutputs(podaci, window);
        statements::InstallConsolidationForm(podaci, window);
        compensations::InstallCompensationListCommands(podaci, window);
        // The foreign-pay code lists.
        payroll::InstallForeignPayListCommands(podaci, window);
        compensations::InstallAdvanceCommands(podaci, window);
        // The payouts outside contracts.
        collective::InstallPayoutCommands(podaci, window);
        // The PPP form, the certificate and the compensation reports.
        collective::InstallPayoutReportCommands(podaci, window);
        // The foreign-pay window's request and posting buttons.
        payroll::InstallForeignPayPageCommands();
        // The compensation advances' request and posting buttons.
        compensations::InstallCompensationPageCommands();
        compensations::InstallCompensationPostingCommands();
        payroll::InstallForeignPayWindow(podaci, window);
        collective::InstallForeignPayCollective(podaci, window);
        // The foreign-pay reports of the report selector.
        collective::InstallForeignPayReportCommands(podaci, window);
        collective::InstallScholarshipReportCommands(podaci, window);
        // The files of a foreign-pay calculation (the report selector).
        collective::InstallForeignPayFileExport(podaci, window);
        // The foreign payment order form and its configuration.
        collective::InstallPaymentOrderCommands(podaci, window);
        // What is not built yet offers nothing to press.
        DisableNotYetBuilt(window);
    };
    // The login's choice of firm and year when the last ones cannot be opened.
    hooks.chooseFirmYear = [](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        admin::TFirIGodF form(podaci, &window, &window);
        return form.showLoginChoice();
    };
    // The password dialog of a user who must choose a new password.
    hooks.changePassword = admin::AskPasswordChange;
    return hooks;
}

} // namespace app
