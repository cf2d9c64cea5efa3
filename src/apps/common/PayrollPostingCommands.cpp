/*
 * Opens the payroll posting window for a payroll kind and ties the kinds to their menu items. A
 * menu handler calls OpenPayrollPosting, which refreshes the kind's header and line datasets,
 * binds them to the form and then, for kinds other than salaries, adapts the totals to a
 * compensation. The binding has to come before the adapting, because the adapting undoes part of
 * it.
 */
#include "apps/common/PayrollPostingCommands.h"

#include "payroll/PayrollKinds.h"
#include "payroll/ZaradeDM.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/DraftSession.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace app {

namespace {

/// The component names of the menu items of the "Zarade" submenu, one per
/// payroll kind, in the order of payroll::PayrollKinds().
const char* const kPayrollMenuItems[4] = {
    "Kontiranjezarada1", "Kontiranjenaknadezaporodiljskoodsustvo1", "Kontiranjenaknadezabolovanjepreko30dana1",
    "Kontiranjenaknadetroskovazaodvojenizivotodporodice1"};

/// The totals of a compensation: the first edit shows the class-4 total,
/// the gross, contribution and net-total edits are not used.
void adaptToCompensation(payroll::TZaradeF& form, const payroll::PayrollKind& kind)
{
    // Only two kinds are compared by name; any other compensation gets the label for separate
    // family life, so a new kind needs its own case here.
    const bool maternity = kind.kind == u"porodiljsko"_s;
    form.edits[0]->setDataField(u"UkupnaBrutoZarada"_s);
    form.labels[0]->setText(maternity ? u"Porodiljsko odsustvo:"_s
                            : kind.kind == u"bolPreko30Dana"_s ? u"Bolovanje preko 30 dana:"_s
                                                                : u"Odvojeni zivot od porodice:"_s);
    // These edits are detached from the dataset as well as hidden, so they no longer follow the
    // header record.
    for (int hidden : {1, 3, 9}) {
        form.edits[hidden]->setDataSource(nullptr);
        form.edits[hidden]->setVisible(false);
        form.labels[hidden]->setVisible(false);
    }
    form.labels[2]->setText(u"Neto naknada:"_s);
    form.labels[6]->setText(maternity ? u"Porez na soc. pomoć:"_s : u"Porez na soc. pomo:"_s);
    form.labels[7]->setText(u"Uk bruto por (kl 4):"_s);
    form.labels[8]->setText(maternity ? u"Ukupna bruto naknada (klasa 2):"_s : u"Ukupna bruto naknada: (klasa 2):"_s);
}

} // namespace

payroll::TZaradeF* OpenPayrollPosting(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                      const payroll::PayrollKind& kind)
{
    ui::BusyCursor busy;
    // The direct user is located before the form is created, so the form starts with that record
    // current; where the dataset does not exist the step is left out.
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        direct->locate(u"Sifra"_s, requests::ActiveDirectUser(podaci));
    }
    QMdiSubWindow* sub = window.OpenMdiChild(kind.caption, [&] { return new payroll::TZaradeF(podaci); });
    auto* form = sub ? qobject_cast<payroll::TZaradeF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    db::Dataset* header = payroll::HeaderDataset(podaci, kind);
    db::Dataset* lines = payroll::LinesDataset(podaci, kind);
    // Without both datasets the form is still returned, but unbound, so a non-null result does not
    // prove that there is data behind it.
    if (!header || !lines)
        return form;
    // The header is refreshed with the kind's own filter, so the form shows the postings of this
    // kind only.
    podaci.RefreshIfChanged(*header, kind.filter());
    podaci.RefreshIfChanged(*lines);
    form->setGoreS(header);
    form->setDoleS(lines);
    form->DBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    form->DBGrid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Binds and shows every edit, including those a compensation does not use. Running this after
    // adaptToCompensation would bring edits 1, 3 and 9 back.
    for (ui::DbLineEdit* edit : form->edits) {
        edit->setDataSource(header);
        edit->setVisible(true);
    }
    if (!kind.salaries())
        adaptToCompensation(*form, kind);
    // Page 0 keeps its index while the others are deleted below from 3 down to 1. Going upwards
    // would shift them: once page 1 was gone, index 2 would mean the old page 3. The count test
    // skips a form already reduced.
    form->PageControl1->setTabText(0, u"Popunite iznose po kontima"_s);
    // The other pages serve the scholarships and compensations; they go once.
    if (form->PageControl1->count() == 4)
        for (int page : {3, 2, 1})
            delete form->PageControl1->widget(page);
    return form;
}

void InstallPayrollPostingCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // The index pairs each kind with its name in kPayrollMenuItems, which holds four. A kind added
    // or moved there needs the same change in the array, or the loop reads past its end or opens
    // the wrong kind.
    for (size_t i = 0; i < payroll::PayrollKinds().size(); ++i) {
        // The handler keeps this pointer, so the list of kinds must stay in place for as long as
        // the menu is in use.
        const payroll::PayrollKind* kind = &payroll::PayrollKinds()[i];
        window.onMenuItem(QString::fromLatin1(kPayrollMenuItems[i]),
                          ui::guarded([p, w, kind] { OpenPayrollPosting(*p, *w, *kind); }));
    }
}

} // namespace app
