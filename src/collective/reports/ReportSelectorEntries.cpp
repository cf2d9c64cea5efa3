/*
 * Turns a click on a contract report menu item into a report selector window set up for that
 * report. A static table holds one row per menu item; InstallReportSelectorCommands attaches a
 * guarded command to the items the main menu has, and that command finds its row again by name in
 * OpenContractReport. The window is opened under the row's title and its page "0" is filled in a
 * fixed order: plain fields, contract list, status list, then the sub-kind title. The later steps
 * rely on lists and panels the earlier ones prepared.
 */
#include "collective/reports/ReportSelectorEntries.h"

#include "collective/reports/ReportSelectorWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The insurance-status list an entry shows.
enum class Statuses { None, All, CollectiveReturn };

/// One contract report item of the menus and how it sets the selector up.
struct ContractEntry {
    // Component name of the menu item, and the key of the row: OpenContractReport compares it
    // exactly, so the names must stay unique in the table.
    const char16_t* item;
    // Ends up as the window's ContractKind, where it is compared with VrstaUgovora both in the
    // list filter and in currentCalculation.
    const char16_t* kind;
    // Window title passed to Open. The selector also branches on this text to choose its search
    // and its sub-kind title, so a changed spelling here has to be changed in the title lists of
    // ReportSelectorWindow.cpp as well.
    const char16_t* title;
    // Can differ from the title: the "podeljena po PIO" rows have their own window title but share
    // the report name of the plain specification.
    const char16_t* reportName;
    // Initial text of Edit1. It may be empty where UpdateContractReportTitle writes the title from
    // the current sub-kind, as for MenuItem31 and MenuItem32.
    const char16_t* reportTitle;
    const char16_t* status; ///< the main window's status text
    // Any value but None also makes OpenContractReport run UpdateContractReportTitle at its end.
    SubKindList subKinds = SubKindList::None;
    Statuses statuses = Statuses::None;
    bool opjCheck = false;     ///< CheckBox1 shown and ticked
    bool opjChecked = false;   ///< CheckBox1 ticked, hidden
};

// Several of these texts serve as window title, report name and report title at once, and the
// window compares the title literally. They are spelled without diacritics where the window's
// lists are, so correcting the spelling in one place breaks the match.
constexpr const char16_t* kCollectiveAuthors = u"Zbirna rekapitulacija po autorima";
constexpr const char16_t* kPersonsAuthors = u"Rekapitulacija po autorima";
constexpr const char16_t* kCollectiveWork = u"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu";
constexpr const char16_t* kPersonsWork = u"Rekapitulacija po licima angazovanim po ugovoru o delu";
constexpr const char16_t* kCollectiveEngagement = u"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju";
constexpr const char16_t* kPersonsEngagement = u"Rekapitulacija po licima angazovanim po ugovoru o angazovanju";
constexpr const char16_t* kSpecification = u"Specifikacija uz poresku prijavu";
constexpr const char16_t* kSpecificationByPio = u"Specifikacija uz poresku prijavu (podeljena po PIO)";
constexpr const char16_t* kMunSpecification = u"Specifikacija M-UN/K obrasca";
constexpr const char16_t* kSpecificationStatus = u"Izveštaj: Specifikacija uz poresku prijavu";
constexpr const char16_t* kMunStatus = u"Izveštaj: M-UN ili M-UNK obrazac";
constexpr const char16_t* kMunSpecificationStatus = u"Izveštaj: Specifikacija M-UN/K obrasca";

using S = SubKindList;
using P = Statuses;

// Gives the table behind both the item list and the lookup, so a new report item needs just a new
// row here. Trailing members left out of a row take the defaults of ContractEntry: no sub-kinds,
// no statuses, both check box flags false.
const std::vector<ContractEntry>& entries()
{
    // Built on the first call and kept for the program's life, which lets OpenContractReport hold
    // a plain pointer to a row.
    static const std::vector<ContractEntry> rows = {
        // Author fees.
        {u"Rekapitulacijapoautorima1", u"autor", kCollectiveAuthors, kCollectiveAuthors,
         u"Rekapitulacija obračuna ugovora (autorski honorar)", u"Izveštaj: Zbirna rekapitulacija po autorima"},
        {u"Obracunpoautorima1", u"autor", kPersonsAuthors, kPersonsAuthors,
         u"Izveštaj o obračunatom i uplaćenom honoraru (autorski honorar)", u"Izveštaj: Obračun po autorima"},
        {u"OPJ2Obrazac1", u"autor", u"OPJ-2 obrazac", u"OPJ-2 obrazac", u"OPJ-2 Obrazac", u"Izveštaj: OPJ-2 Obrazac",
         S::None, P::None, true},
        {u"Specifikacijauzporeskuprijavu2", u"autor", kSpecification, kSpecification, kSpecification,
         kSpecificationStatus},
        {u"SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO1", u"autor", kSpecificationByPio, kSpecification,
         kSpecification, kSpecificationStatus, S::None, P::All},
        {u"ObrazacMUNiliMUNKnovi1", u"autor", u"M-UN obrazac", u"MUN obrazac", u"M-UN obrazac", kMunStatus, S::None,
         P::CollectiveReturn},
        {u"SpecifikacijaMUNKobrasca1", u"autor", kMunSpecification, kMunSpecification, u"M-UN obrazac",
         kMunSpecificationStatus, S::None, P::CollectiveReturn},
        // Work contracts.
        {u"MenuItem31", u"delo", kCollectiveWork, kCollectiveWork, u"", u"Izveštaj: Zbirna rekapitulacija po licima "
                                                                        u"angazovanim po ugovoru o delu",
         S::WorkContracts},
        {u"MenuItem32", u"delo", kPersonsWork, kPersonsWork, u"",
         u"Izveštaj: Obračun po licima angazovanim po ugovoru o delu", S::WorkContracts},
        {u"MenuItem34", u"delo", u"OPJ obrazac", u"OPJ obrazac", u"OPJ Obrazac", u"Izveštaj: OPJ Obrazac",
         S::WorkContracts, P::None, true},
        {u"Specifikacijauzporeskuprijavu1", u"delo", kSpecification, kSpecification, kSpecification,
         kSpecificationStatus, S::WorkContracts},
        {u"SpecifikacijauzporeskuprijavupodeljenpostatusunaPIO1", u"delo", kSpecificationByPio, kSpecification,
         kSpecification, kSpecificationStatus, S::WorkContracts, P::All},
        {u"MenuItem26", u"delo", u"M-UN obrazac", u"MUN obrazac", u"M-UN obrazac", kMunStatus, S::WorkContracts,
         P::CollectiveReturn},
        {u"MenuItem27", u"delo", kMunSpecification, kMunSpecification, u"M-UN obrazac", kMunSpecificationStatus,
         S::WorkContracts, P::CollectiveReturn},
        // Engagement contracts.
        {u"MenuItem42", u"angazovanje", kCollectiveEngagement, kCollectiveEngagement,
         u"Rekapitulacija obračuna ugovora (ugovor o angažovanju)",
         u"Izveštaj: Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju"},
        {u"MenuItem44", u"angazovanje", kPersonsEngagement, kPersonsEngagement,
         u"Izveštaj o obračunatom i uplaćenom honoraru (ugovor o angažovanju)",
         u"Izveštaj: Obračun po licima angazovanim po ugovoru o angazovanju"},
        {u"MenuItem46", u"angazovanje", u"OPJ obrazac", u"OPJ obrazac", u"OPJ-6 Obrazac", u"Izveštaj: OPJ-6 Obrazac",
         S::None, P::None, true},
        {u"Specifikacijauzporeskuprijavu3", u"angazovanje", kSpecification, kSpecification, kSpecification,
         kSpecificationStatus},
        {u"SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO2", u"angazovanje", kSpecificationByPio, kSpecification,
         kSpecification, kSpecificationStatus, S::None, P::All},
        {u"MenuItem48", u"angazovanje", u"M-UN obrazac", u"MUN obrazac", u"M-UN obrazac", kMunStatus, S::None,
         P::CollectiveReturn},
        {u"MenuItem49", u"angazovanje", kMunSpecification, kMunSpecification, u"M-UN obrazac", kMunSpecificationStatus,
         S::None, P::CollectiveReturn},
        // Salary-principle payments.
        {u"MenuItem280", u"plate", u"Zbirna rekapitulacija po angazovanim licima",
         u"Zbirna rekapitulacija po angazovanim licima", u"Rekapitulacija obračuna (plate)",
         u"Izveštaj: Zbirna rekapitulacija po angazovanim licima", S::SalaryPrinciple},
        {u"MenuItem320", u"plate", u"Rekapitulacija po angazovanim licima", u"Rekapitulacija po angazovanim licima",
         u"Rekapitulacija po angazovanim licima", u"Izveštaj: Rekapitulacija po angazovanim licima", S::SalaryPrinciple},
        {u"MenuItem322", u"plate", u"OPJ obrazac", u"OPJ obrazac", u"OPJ Obrazac", u"Izveštaj: OPJ Obrazac",
         S::SalaryPrinciple, P::None, false, true},
        {u"MenuItem323", u"plate", kSpecification, kSpecification, kSpecification, kSpecificationStatus,
         S::SalaryPrinciple},
        {u"ODobrazac1", u"plate", u"OD obrazac", u"OD obrazac", u"OD Obrazac", u"Izveštaj: OD Obrazac",
         S::SalaryPrinciple, P::None, false, true},
        {u"MenuItem325", u"plate", u"M-UN obrazac", u"MUN obrazac", u"M-UN obrazac", kMunStatus, S::SalaryPrinciple,
         P::CollectiveReturn},
        {u"MenuItem326", u"plate", kMunSpecification, kMunSpecification, u"M-UN obrazac", kMunSpecificationStatus,
         S::SalaryPrinciple, P::CollectiveReturn},
        // Bonuses.
        {u"MenuItem331", u"stimulacije", u"Zbirna rekapitulacija stimulacija po licima",
         u"Zbirna rekapitulacija stimulacija po licima", u"Rekapitulacija obračuna (stimulacije)",
         u"Izveštaj: Zbirna rekapitulacija stimulacija po licima", S::Bonuses},
    };
    return rows;
}

/// The current calculation of the contract windows, to open the report on.
qint64 currentCalculation(shell::TPodaciF& podaci, const QString& kind)
{
    // Missing, closed or empty data yields 0, which showContractList takes as "do not move to a
    // record".
    const db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s);
    if (!h || !h->active() || h->isEmpty())
        return 0;
    const db::Field* k = h->findField(u"VrstaUgovora"_s);
    const db::Field* r = h->findField(u"Record"_s);
    // The current row counts just when its VrstaUgovora equals the entry's kind. With a "delo"
    // contract current, the "delo" items open on its Record, while an "autor" item gets 0 and
    // makes no attempt to locate it.
    return k && r && k->asString() == kind ? r->value().toLongLong() : 0;
}

// Tells whether the branch list goes beside the statuses: bankaZahtev of the 'Konstante'/'autor'
// row with the lowest Record must be exactly 1.
bool branchesChosen(shell::TPodaciF& podaci)
{
    return podaci.budzet
               .scalar(u"select bankaZahtev from sifrarnici where Sifrarnik='Konstante' and Konstante='autor' "
                       "order by Record limit 1"_s)
               .toInt()
        == 1;
}

} // namespace

// Names come in table order and include items the running menu may not have; the installer checks
// for that.
std::vector<QString> ContractReportItems()
{
    std::vector<QString> items;
    for (const ContractEntry& e : entries())
        items.push_back(QString::fromUtf16(e.item));
    return items;
}

TIzvestajMavoF* OpenContractReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item)
{
    // The loop runs on after a match, so a repeated item name would make the later row win.
    const ContractEntry* entry = nullptr;
    for (const ContractEntry& e : entries())
        if (item == QString::fromUtf16(e.item))
            entry = &e;
    if (!entry)
        return nullptr;
    const QString kind = QString::fromUtf16(entry->kind);
    const QString title = QString::fromUtf16(entry->title);
    // Entries of different kinds share titles, for example "OPJ obrazac" for "delo", "angazovanje"
    // and "plate". The steps below therefore set every choice anew, and do not assume a freshly
    // built window.
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, title);
    if (!w)
        return nullptr;
    w->ContractReportName = QString::fromUtf16(entry->reportName);
    w->showPage(u"0"_s);
    // Must come before UpdateContractReportTitle, which overwrites this text for the titles it
    // knows. MenuItem34 starts with "OPJ Obrazac" and ends as "OPJ-8 Obrazac" or "OPJ-6 Obrazac".
    w->Edit1->setText(QString::fromUtf16(entry->reportTitle));
    // Ticked for either flag but visible just for opjCheck. The state reads the tick even while
    // the box is hidden, so opjChecked rows fix the choice without offering it, and rows with
    // neither flag clear it.
    w->CheckBox1->setChecked(entry->opjCheck || entry->opjChecked);
    w->CheckBox1->setVisible(entry->opjCheck);
    // Has to precede showStatusList, because it hides the status and branch panels and sets the
    // side panel by the sub-kinds alone.
    w->showContractList(kind, entry->subKinds, currentCalculation(podaci, kind));
    // The constants table is queried just for CollectiveReturn rows, as the && skips
    // branchesChosen for the others.
    if (entry->statuses != Statuses::None)
        w->showStatusList(entry->statuses == Statuses::CollectiveReturn,
                          entry->statuses == Statuses::CollectiveReturn && branchesChosen(podaci));
    // Needs the contract list from showContractList, without which it returns at once. For titles
    // it does not handle, such as "OD obrazac", the text set above stays.
    if (entry->subKinds != SubKindList::None)
        w->UpdateContractReportTitle();
    if (main.Label1)
        main.Label1->setText(QString::fromUtf16(entry->status));
    return w;
}

void InstallReportSelectorCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    // The commands outlive this call, so they keep pointers to both objects and a copy of the item
    // name. The data module and the main window must exist for as long as a menu item can be
    // clicked.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* m = &main;
    // An item the menu lacks is passed over, so the table may list more than a given menu shows.
    for (const QString& item : ContractReportItems())
        if (main.menuItem(item))
            main.onMenuItem(item, ui::guarded([p, m, item] { OpenContractReport(*p, *m, item); }));
}

} // namespace collective
