#include "apps/common/NotYetBuilt.h"

namespace app {

const std::vector<PendingModule>& NotYetBuilt()
{
    // By module, in the order of the subsystems. Menu items of the module
    // menus are the submenus whose items the module will bring.
    static const std::vector<PendingModule> modules = {
        {QStringLiteral("ledger"),
         {// "Konsolidacija" opens the consolidation form of the statements
          QStringLiteral("Uvozizexcela1")}},
        {QStringLiteral("contracts"),
         {QStringLiteral("Obracun1"), QStringLiteral("MenuItem2"), QStringLiteral("MenuItem9"),
          QStringLiteral("MenuItem19"), QStringLiteral("MenuItem24"), QStringLiteral("MenuItem41"),
          QStringLiteral("MenuItem60"), QStringLiteral("MenuItem266"), QStringLiteral("MenuItem279"),
          QStringLiteral("MenuItem184"), QStringLiteral("MenuItem278"), QStringLiteral("MenuItem330"),
          QStringLiteral("Sifarnici3"), QStringLiteral("Unos2"), QStringLiteral("Izvestaji6")}},
        {QStringLiteral("compensations"),
         {QStringLiteral("Obracun2"), QStringLiteral("Izvestaji3"), QStringLiteral("Obracun3"),
          QStringLiteral("Izvestaji4"), QStringLiteral("Obracun4"), QStringLiteral("Izvestaji5"),
          QStringLiteral("MenuItem173"), QStringLiteral("MenuItem176"),
          // the trip data of the date-range dialog, bound to a compensation's cost item
          QStringLiteral("TOdDoF.Panel13")}},
        {QStringLiteral("payroll"),
         {QStringLiteral("Ucenici1"), QStringLiteral("Studenti1"), QStringLiteral("Sportisti1"),
          QStringLiteral("Obracun5"), QStringLiteral("Izvestaji9")}},
        {QStringLiteral("collective"),
         {// Ctrl+I of the persons under contract: a person's contract payments
          QStringLiteral("TUniver1F.Action1"),
          // the selection of plan lines of the plan page
          QStringLiteral("TUniver1F.cxButton1"), QStringLiteral("TUniver1F.cxButton2")}},
        {QStringLiteral("statements"),
         {QStringLiteral("PPPPD1"), QStringLiteral("PPPPD2"),
          // the Treasury income forms ("Obrazac 4") of the subsidiary ledger
          QStringLiteral("EksportuTrezor1")}},
    };
    return modules;
}

bool IsNotYetBuilt(const QString& component, core::Edition edition)
{
    for (const PendingModule& m : NotYetBuilt()) {
        if (m.components.contains(component))
            return true;
        if (edition == core::Edition::ProgramBudget && m.programBudgetComponents.contains(component))
            return true;
    }
    return false;
}

} // namespace app
