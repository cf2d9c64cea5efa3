/*
 * Connects the foreign-pay report menu items to the report selector window. A static table says
 * how each item sets the window up; the install step registers a handler for each item the main
 * menu has, and the handler looks the item up again by name and opens the selector on the current
 * calculation. A new report therefore needs a row in the table, whose item name must equal the
 * menu's.
 */
#include "collective/reports/ForeignPayReportEntries.h"

#include "collective/reports/ReportSelectorWindow.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// One report item of the foreign-pay menu and how it sets the selector up.
struct ForeignPayEntry {
    const char16_t* item;
    const char16_t* title;       ///< the window title
    const char16_t* reportTitle; ///< `Edit1` (also the status text after "Izveštaj: ")
    bool allCostsBox = false;    ///< `CheckBox1` shown as "Svi troskovi (ne samo porez i dopr.)"
    bool lines = false;          ///< the employee lines beside the list
};

const std::vector<ForeignPayEntry>& entries()
{
    static const std::vector<ForeignPayEntry> rows = {
        {u"Rekapitulacijaobracuna1", u"Rekapitulacija zaposlenih", u"Rekapitulacija zaposlenih"},
        {u"Rekapitulacijapozaposlenom1", u"Devizne zarade - Rekapitulacija zaposleni",
         u"Devizne zarade - Rekapitulacija zaposleni", false, true},
        {u"Rekapitulacijavirmana1", u"Devizne zarade - Rekapitulacija virmana",
         u"Devizne zarade - Rekapitulacija virmana", true},
        {u"Rekapitulacijaknjizenje1", u"Devizne zarade - Rekapitulacija knjizenja",
         u"Devizne zarade - Rekapitulacija knjiženja", true},
        {u"Nalozizaplacanjedevizni1", u"Nalozi za placanje (devizni)", u"Nalozi za placanje (devizni)"},
        {u"ObrazacOD1", u"Obrazac OD", u"Obrazac OD"},
        {u"ObrazacOPJsaspecifikacijom1", u"Obrazac OPJ", u"Obrazac OPJ"},
    };
    return rows;
}

/// The calculation the foreign-pay window stands on, to open the report on.
qint64 currentCalculation(shell::TPodaciF& podaci)
{
    const db::Dataset* h = podaci.dataset(u"tabDevZarZagl"_s);
    // Falls back to 0 when the dataset is missing, closed or empty, so the selector can still be
    // opened without a current calculation.
    if (!h || !h->active() || h->isEmpty())
        return 0;
    const db::Field* r = h->findField(u"Record"_s);
    return r ? r->value().toLongLong() : 0;
}

TIzvestajMavoF* open(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& title, const QString& reportTitle,
                     bool allCostsBox, bool lines)
{
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, title);
    if (!w)
        return nullptr;
    // The window title goes here, not `reportTitle`. For `Rekapitulacijaknjizenje1` the two differ
    // in one letter, so they cannot be swapped.
    w->ContractReportName = title;
    w->showPage(u"0"_s);
    w->Edit1->setText(reportTitle);
    w->Button3->setVisible(false);
    w->CheckBox1->setVisible(allCostsBox);
    if (allCostsBox) {
        w->CheckBox1->setText(u"Svi troskovi (ne samo porez i dopr.)"_s);
        // The window may have been open before, so an earlier tick is cleared when the box is
        // offered again.
        w->CheckBox1->setChecked(false);
    }
    w->showForeignPayList(lines, currentCalculation(podaci));
    // The status label is optional, so it is tested before use.
    if (main.Label1)
        main.Label1->setText(u"Izveštaj: "_s + reportTitle);
    return w;
}

} // namespace

std::vector<QString> ForeignPayReportItems()
{
    std::vector<QString> items;
    for (const ForeignPayEntry& e : entries())
        items.push_back(QString::fromUtf16(e.item));
    return items;
}

TIzvestajMavoF* OpenForeignPayReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item)
{
    for (const ForeignPayEntry& e : entries())
        if (item == QString::fromUtf16(e.item))
            return open(podaci, main, QString::fromUtf16(e.title), QString::fromUtf16(e.reportTitle), e.allCostsBox,
                        e.lines);
    return nullptr;
}

void InstallForeignPayReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    // The handlers run after this function has returned, so they hold copies of these pointers and
    // of the item name. Both objects must outlive the menu handlers.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* m = &main;
    for (const QString& item : ForeignPayReportItems())
        if (main.menuItem(item))
            main.onMenuItem(item, ui::guarded([p, m, item] { OpenForeignPayReport(*p, *m, item); }));
}

} // namespace collective
