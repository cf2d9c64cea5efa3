/*
 * Opens the payroll form as the view of one scholarship kind and ties that to three menu items. A
 * static table holds a kind's caption, report word and menu item, and its entries are handed out
 * by address, so the caption lookup, the menu handlers and the opener work on the same entry.
 * Opening closes the other kinds' windows, sets the session's kind, filters the month, header and
 * constants datasets and only then gives headers and months to the form. TZaradeF finds its kind
 * again from its window title through the same table.
 */
#include "payroll/ScholarshipView.h"

#include "codelists/KonstanteF.h"
#include "contracts/ScholarshipDatasets.h"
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
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

const ScholarshipView kScholarshipViews[] = {
    {"ucenik", "Stipendije (ucenici)", "(ucenici)", "Ucenici1"},
    {"student", "Stipendije (studenti)", "(studenti)", "Studenti1"},
    {"sportista", "Stipendije (sportisti)", "(sportisti)", "Sportisti1"},
};

QString kindFilter(const char* column, const ScholarshipView& view)
{
    // The kind goes between the quotes unescaped, which holds because the table's kinds contain no
    // quote: column vrstaugovora with the student view gives vrstaugovora='student'.
    return QString::fromLatin1(column) + u"='"_s + QString::fromLatin1(view.kind) + u'\'';
}

} // namespace

const ScholarshipView* ScholarshipViewOfCaption(const QString& caption)
{
    for (const ScholarshipView& v : kScholarshipViews)
        if (caption == QString::fromLatin1(v.caption))
            return &v;
    return nullptr;
}

TZaradeF* OpenScholarshipView(shell::TPodaciF& podaci, shell::TGlavnaF& window, const ScholarshipView& view)
{
    ui::BusyCursor busy;
    // One kind at a time: the other kinds' views and their reports close.
    for (const ScholarshipView& other : kScholarshipViews) {
        // Compared by address, so the caller must pass an entry of the table; a copy would match
        // none of them and have its own windows closed too.
        if (&other == &view)
            continue;
        const QString word = QString::fromLatin1(other.reports);
        for (const QString& caption :
             {QString::fromLatin1(other.caption), u"OPJ-8 obrazac "_s + word, u"Specifikacija OPJ-8 obrasca "_s + word,
              u"Rekapitulacija stipendija po bankama "_s + word})
            window.CloseMdiChild(caption);
    }
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        direct->locate(u"Sifra"_s, requests::ActiveDirectUser(podaci));
    }
    contracts::SetScholarshipKind(podaci, QString::fromLatin1(view.kind));
    QMdiSubWindow* sub = window.OpenMdiChild(QString::fromLatin1(view.caption), [&] { return new TZaradeF(podaci); });
    // Null when no window came back or its widget is not a TZaradeF; the months and headers are
    // then left as they were.
    auto* form = sub ? qobject_cast<TZaradeF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    db::Dataset* months = podaci.dataset(u"StipendijeMes"_s);
    db::Dataset* headers = podaci.dataset(u"StipendijeGla"_s);
    if (!months || !headers)
        return form;
    const QString holders = u"status='stipendista' and "_s + kindFilter("kategorija", view);
    podaci.RefreshIfChanged(*months, holders);
    // A filter already in place, as when the same view is brought forward again, is not set a
    // second time.
    if (months->filter() != holders)
        months->setFilter(holders);
    podaci.RefreshIfChanged(*headers, kindFilter("vrstaugovora", view));
    if (headers->filter() != kindFilter("vrstaugovora", view))
        headers->setFilter(kindFilter("vrstaugovora", view));
    codelists::EnsureConstantsDatasets(podaci);
    if (db::Dataset* constants = podaci.dataset(u"StipendijeKonst"_s)) {
        const QString row = u"Sifrarnik='Konstante' and konstante='autor'"_s;
        podaci.RefreshIfChanged(*constants, row);
        if (constants->filter() != row)
            constants->setFilter(row);
    }
    form->setGoreS(headers);
    form->setDoleS(months);
    form->DBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    form->DBGrid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    form->showScholarshipFrame();
    // Called by hand because setGoreS returns at once when the form already holds these headers,
    // and the signals it connects report only later changes.
    form->GoreSDataChange();
    return form;
}

void InstallScholarshipCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const ScholarshipView& view : kScholarshipViews) {
        // The handler runs long after this loop, so it keeps the address of a static table entry;
        // podaci and window must outlive the menu.
        const ScholarshipView* v = &view;
        window.onMenuItem(QString::fromLatin1(view.menuItem),
                          ui::guarded([p, w, v] { OpenScholarshipView(*p, *w, *v); }));
    }
}

} // namespace payroll
