/*
 * Turns scholarship menu items into report selector windows. Two constant tables drive it: an item
 * name gives a kind and a report, and these two indices choose the window title, the list and the
 * report title. Installation hooks the items present in the main window to the opener. The opener
 * closes the other kinds' windows, switches the scholarship kind, and then opens and fills the
 * window.
 */
#include "collective/reports/ScholarshipReportEntries.h"

#include "collective/reports/ReportSelectorWindow.h"

#include "contracts/ScholarshipDatasets.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

struct ScholarshipKindWords {
    const char16_t* kind;
    const char16_t* word; ///< in the window titles: "(ucenici)"
};

// The order matters: kEntries refers to these rows by index, and the closing loop counts to 3, so
// a further kind must be added there too.
constexpr ScholarshipKindWords kKinds[] = {
    {u"ucenik", u"(ucenici)"}, {u"student", u"(studenti)"}, {u"sportista", u"(sportisti)"}};

/// One scholarship report item: the kind (index into kKinds), the report.
struct ScholarshipEntry {
    const char16_t* item;
    int kind;
    int report; ///< 0 OPJ-8 form, 1 its specifikacija, 2 by bank
};

constexpr ScholarshipEntry kEntries[] = {
    {u"ObrazacOPJ11", 0, 0},        {u"SpecifikacijaOPJ8obrsca1", 0, 1}, {u"Rekapitulacijapobankama1", 0, 2},
    {u"OPJ8Obrazac1", 1, 0},        {u"SpecifikacijaOPJ8obrasca1", 1, 1}, {u"Rekapitulacijapobankama2", 1, 2},
    {u"OPJ8Obrazac2", 2, 0},        {u"SpecifikacijaOPJ8obrasca2", 2, 1},
    {u"Rekapitulacijapobankamasportisti1", 2, 2},
};

QString titleOf(int report, int kind)
{
    // Each base ends in a space: report 1 with kind 0 gives "Specifikacija OPJ-8 obrasca
    // (ucenici)". Opening and closing both build titles here, so the two match.
    static const QString bases[] = {u"OPJ-8 obrazac "_s, u"Specifikacija OPJ-8 obrasca "_s,
                                    u"Rekapitulacija stipendija po bankama "_s};
    return bases[report] + QString::fromUtf16(kKinds[kind].word);
}

} // namespace

std::vector<QString> ScholarshipReportItems()
{
    std::vector<QString> items;
    for (const ScholarshipEntry& e : kEntries)
        items.push_back(QString::fromUtf16(e.item));
    return items;
}

TIzvestajMavoF* OpenScholarshipReport(shell::TPodaciF& podaci, shell::TGlavnaF& main, const QString& item)
{
    const ScholarshipEntry* entry = nullptr;
    for (const ScholarshipEntry& e : kEntries)
        if (item == QString::fromUtf16(e.item))
            entry = &e;
    // An unknown item leaves before any window closes or the kind changes.
    if (!entry)
        return nullptr;
    // One kind at a time: the other kinds' calculation and report windows close.
    for (int other = 0; other < 3; ++other) {
        if (other == entry->kind)
            continue;
        main.CloseMdiChild(u"Stipendije "_s + QString::fromUtf16(kKinds[other].word));
        for (int report = 0; report < 3; ++report)
            main.CloseMdiChild(titleOf(report, other));
    }
    const QString kind = QString::fromUtf16(kKinds[entry->kind].kind);
    contracts::SetScholarshipKind(podaci, kind);
    TIzvestajMavoF* w = TIzvestajMavoF::Open(main, titleOf(entry->report, entry->kind));
    // By now the other kinds' windows are closed and the kind is switched; neither is undone.
    if (!w)
        return nullptr;
    w->ContractReportName = u"OPJ-8 obrazac"_s;
    w->showPage(u"0"_s);
    w->showScholarshipList(kind);
    // Every kind's bank recapitulation carries the pupils' title, as it always has.
    static const QString reportTitles[] = {u"OPJ-8 Obrazac"_s, u"Specifikacija OPJ-8 Obrasca"_s,
                                           u"Rekapitulacija stipendija po bankama (učenici)"_s};
    w->Edit1->setText(reportTitles[entry->report]);
    if (main.Label1)
        main.Label1->setText(u"Izveštaj: "_s + reportTitles[entry->report]);
    return w;
}

void InstallScholarshipReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& main)
{
    // The handlers run after this function returns, so they hold pointers and their own copy of
    // the item; both objects must outlive the menu commands.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* m = &main;
    for (const QString& item : ScholarshipReportItems())
        if (main.menuItem(item))
            main.onMenuItem(item, ui::guarded([p, m, item] { OpenScholarshipReport(*p, *m, item); }));
}

} // namespace collective
