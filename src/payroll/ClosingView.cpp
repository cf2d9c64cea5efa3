#include "payroll/ClosingView.h"

#include "payroll/ZaradeF.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/data/DraftSession.h"
#include "shell/GlavnaF.h"
#include "compensations/CompensationPostings.h"
#include "shell/ModuleChoice.h"
#include "shell/PodaciF.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

const ClosingView kClosingViews[] = {
    // Public transport has no item to close (its calculation is final): only
    // the older view of its calculations.
    {"prevoz", "Zatvaranje akontacija (javni prevoz)", nullptr, "Zatvaranjeakontacijastaro4", false},
    {"put", "Zatvaranje akontacija (sluzbeni put)", "Zatvaranjeakontacija21", "Zatvaranjeakontacijastaro1", true},
    {"automobil", "Zatvaranje akontacija (priv. automobil u sl.svrhe)", "Zatvaranjeakontacija5",
     "Zatvaranjeakontacijastaro2", false},
    {"devizne", "Zatvaranje akontacija (devizne dnevnice)", "Zatvaranjeakontacija4", "Zatvaranjeakontacijastaro3",
     true},
};

/// Opens `name` with `filter` unless it is open already (an open list keeps
/// the filter the kind chooser gave it).
void openList(shell::TPodaciF& podaci, const QString& name, const QString& filter = {})
{
    db::Dataset* d = podaci.dataset(name);
    if (!d)
        return;
    if (!d->active() && d->filter() != filter)
        d->setFilter(filter);
    podaci.RefreshIfChanged(*d, filter);
}

} // namespace

const ClosingView* ClosingViewOfCaption(const QString& caption)
{
    for (const ClosingView& v : kClosingViews)
        if (caption == QString::fromLatin1(v.caption))
            return &v;
    return nullptr;
}

TZaradeF* OpenClosingView(shell::TPodaciF& podaci, shell::TGlavnaF& window, const ClosingView& view)
{
    ui::BusyCursor busy;
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        direct->locate(u"Sifra"_s, requests::ActiveDirectUser(podaci));
    }
    QMdiSubWindow* sub = window.OpenMdiChild(QString::fromLatin1(view.caption), [&] { return new TZaradeF(podaci); });
    auto* form = sub ? qobject_cast<TZaradeF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    const QString kind = u"vrstaNaknade="_s + db::filterText(QString::fromLatin1(view.kind));
    openList(podaci, u"Zap"_s, u"Status= 'stalno zaposlen'"_s);
    openList(podaci, u"NaknTr"_s, kind);
    openList(podaci, u"NaknTrZatv"_s, kind);
    // The view lists the items of its own kind, whatever was chosen before.
    if (db::Dataset* items = podaci.dataset(u"NaknTrZatv"_s); items && items->filter() != kind) {
        items->setFilter(kind);
        podaci.RefreshKeepPosition(*items);
    }
    // Its requests and postings too, whatever the main window's kind.
    shell::PointClosingLists([&podaci](const QString& name) { return podaci.dataset(name); },
                             QString::fromLatin1(view.kind));
    openList(podaci, u"NaknVrednostiZatv"_s);
    if (view.tripDates)
        openList(podaci, u"EvidencioniRacuni_LookUp"_s, u"Sifrarnik='Evidencioni racuni'"_s);
    form->setGoreS(podaci.dataset(u"Zap"_s));
    // The employees are known by their names, whatever the columns of the
    // shared table: the view opened first after a start showed a partner's.
    if (auto* employees = qobject_cast<ui::DatasetModel*>(form->DBGrid1->model()))
        ui::showOnlyColumns(form->DBGrid1, employees, {u"Sifra"_s, u"Ime"_s, u"Prezime"_s});
    form->setDoleS(podaci.dataset(u"NaknTrZatv"_s));
    form->showClosingFrame();
    // The employees, their items with every column and the commands in
    // sight: the view takes the whole area (a newcomer found it opened
    // narrower than its item grid, cut at the right).
    if (QMdiArea* area = sub->mdiArea(); area && !sub->isMaximized())
        sub->setGeometry(area->viewport()->rect());
    return form;
}

TZaradeF* OpenCalculationClosingView(shell::TPodaciF& podaci, shell::TGlavnaF& window, const ClosingView& view)
{
    ui::BusyCursor busy;
    QMdiSubWindow* sub = window.OpenMdiChild(QString::fromLatin1(view.caption), [&] { return new TZaradeF(podaci); });
    auto* form = sub ? qobject_cast<TZaradeF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    // The view lists its own kind's calculations, whatever was chosen before.
    const QString kind = QString::fromLatin1(view.kind);
    if (db::Dataset* headers = podaci.dataset(u"NaknadeGla"_s)) {
        const QString filter = u"Vrsta="_s + db::filterText(kind);
        if (headers->filter() != filter)
            headers->setFilter(filter);
        podaci.RefreshIfChanged(*headers);
        if (headers->active())
            podaci.RefreshKeepPosition(*headers);
    }
    openList(podaci, u"NaknadeZatv"_s);
    db::Dataset* requests = podaci.dataset(u"NaknadeZahtZatv"_s);
    shell::PointCalculationClosingList(requests, kind);
    if (requests)
        requests->open();
    // The calculation's posting and the posting of its closing's payment.
    db::Dataset* postings = podaci.dataset(u"NaknadeKnj"_s);
    shell::PointCalculationClosingPostings(postings, kind);
    db::Dataset* payments = podaci.dataset(u"NaknadeKnjPovr"_s);
    shell::PointCalculationClosingRefunds(payments, kind);
    for (db::Dataset* d : {postings, payments})
        if (d)
            d->open();
    form->setGoreS(podaci.dataset(u"NaknadeGla"_s));
    form->setDoleS(podaci.dataset(u"NaknadeZatv"_s));
    form->showCalculationClosingFrame();
    return form;
}

void InstallClosingCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const ClosingView& view : kClosingViews) {
        const ClosingView* v = &view;
        if (view.menuItem)
            window.onMenuItem(QString::fromLatin1(view.menuItem),
                              ui::guarded([p, w, v] { OpenClosingView(*p, *w, *v); }));
        window.onMenuItem(QString::fromLatin1(view.olderItem),
                          ui::guarded([p, w, v] { OpenCalculationClosingView(*p, *w, *v); }));
    }
}

} // namespace payroll
