#include "requests/lists/RequestListOpen.h"

#include "codelists/CodeListCommands.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/PregledF.h"
#include "requests/data/RequestKinds.h"
#include "requests/lists/RequestListFilter.h"
#include "requests/lists/RequestListViews.h"
#include "requests/data/ZahteviTempDM.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QMdiSubWindow>

#include <functional>

#include <stdexcept>

namespace requests {

using namespace Qt::StringLiterals;

namespace {

void positionDirectUsers(shell::TPodaciF& podaci)
{
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        codelists::PositionOnOwnDirectUser(podaci);
    }
}

void setVisible(db::Dataset* d, const QString& field, bool on)
{
    if (!d)
        return;
    if (db::Field* f = d->findField(field))
        f->visible = on;
}

// The state columns of a view: what it shows, what it hides; the rest keep
// the visibility the last list gave them.
void applyColumns(ListColumns set, db::Dataset* header, db::Dataset* lines)
{
    const auto h = [header](const QString& f, bool on) { setVisible(header, f, on); };
    const auto l = [lines](const QString& f, bool on) { setVisible(lines, f, on); };
    switch (set) {
    case ListColumns::Unchanged:
        return;
    case ListColumns::Entry:
        h(u"ZakljNaziv"_s, true), h(u"Validate"_s, true), l(u"Validate"_s, true);
        h(u"SravnjenNaziv"_s, false), l(u"SravnjenoNaziv"_s, false), h(u"PlacenNaziv"_s, false);
        return;
    case ListColumns::EntryHeader:
        h(u"ZakljNaziv"_s, true), h(u"Validate"_s, true), h(u"PlacenNaziv"_s, false);
        return;
    case ListColumns::Assignment:
        h(u"SravnjenNaziv"_s, true), l(u"SravnjenoNaziv"_s, true);
        h(u"ZakljNaziv"_s, false), h(u"PlacenNaziv"_s, false), h(u"Validate"_s, false), l(u"Validate"_s, false);
        return;
    case ListColumns::Posting:
        h(u"PlacenNaziv"_s, true), h(u"ZakljNaziv"_s, false), h(u"SravnjenNaziv"_s, false), h(u"Validate"_s, false);
        return;
    case ListColumns::Approval:
        h(u"PlacenNaziv"_s, true), h(u"ZakljNaziv"_s, false), h(u"Validate"_s, false);
        return;
    }
}

QString splitSuffix(int kind)
{
    return kind == 2 ? QString() : QString::number(kind);
}

} // namespace

TPregledF* OpenRequestList(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                           bool fromDraftMenu)
{
    const RequestListView* view = FindRequestListView(caption);
    if (!view)
        throw std::invalid_argument("no request list " + caption.toStdString());
    ui::BusyCursor busy;
    positionDirectUsers(podaci);
    for (const QString& other : view->closes)
        window.CloseMdiChild(other);

    const bool opening = !window.childCaptions().contains(caption);
    QMdiSubWindow* child =
        window.OpenMdiChild(caption, [&podaci, &window] { return new TPregledF(podaci, &window); });
    auto* list = qobject_cast<TPregledF*>(child->widget());
    if (!list)
        throw std::logic_error("the window " + caption.toStdString() + " is no request list");
    // A list opens large enough to read its columns and a page of its rows
    // (the area keeps it inside itself); the window's own fields would ask
    // only for the three rows a list shows at the least.
    if (opening)
        child->resize(kOpenedListSize);

    // The kind's datasets: the central data module's, or the draft module's.
    const RequestKind& kind = Kind(view->kind);
    const auto dataset = [&podaci, view](const QString& name) -> db::Dataset* {
        if (!view->draft)
            return podaci.dataset(name);
        TZahteviTempDM* drafts = TZahteviTempDM::of(podaci);
        return drafts ? drafts->dataset(name) : nullptr;
    };
    db::Dataset* header = dataset(kind.headerDataset);
    db::Dataset* lines = dataset(kind.lineDataset);
    if (!header || !lines)
        throw std::logic_error("the datasets of request kind " + std::to_string(view->kind) + " are missing");
    const shell::Session& session = podaci.session();
    const QString own = OwnDocumentsCondition(session.OwnDocumentsOnly, session.UserId);
    db::Dataset* splitEK = nullptr;
    db::Dataset* splitIF = nullptr;
    if (!view->draft && view->kind <= 3) {
        splitEK = podaci.dataset(u"MyPrilogVezaEk"_s + splitSuffix(view->kind));
        splitIF = podaci.dataset(u"MyPrilogVezaIF"_s + splitSuffix(view->kind));
    }
    // The lines and split rows of the headers, made current once the headers
    // have arrived (TPregledF::openDetailsAfterHeaders).
    const auto openDetails = [&podaci, lines, splitEK, splitIF] {
        podaci.RefreshIfChanged(*lines);
        if (splitEK)
            podaci.RefreshIfChanged(*splitEK, u"Vrsta='EK'"_s);
        if (splitIF)
            podaci.RefreshIfChanged(*splitIF, u"Vrsta='IF'"_s);
    };
    if (view->view == 1 && !view->draft) {
        QStringList more;
        if (view->kind == 5)
            more = {u"MyIndirKorisnici"_s, u"MyIndirKorisnici_LookUp"_s};
        else if (view->kind == 7)
            more = {u"Apr"_s};
        else if (view->kind == 8)
            more = {u"Kvote"_s};
        for (const QString& name : more)
            if (db::Dataset* d = podaci.dataset(name))
                podaci.RefreshIfChanged(*d);
    }
    if (view->draft && view->kind == 5) {
        // The transfer of commitment drafts looks for their payment drafts.
        if (db::Dataset* payments = dataset(Kind(2).headerDataset))
            podaci.RefreshIfChanged(*payments, own);
        if (db::Dataset* paymentLines = dataset(Kind(2).lineDataset))
            podaci.RefreshIfChanged(*paymentLines);
    }
    // The headers come last: their first rows show while the rest arrives. A
    // closed header dataset opens with the list's filter at once; an open one
    // gets it below. Open lines would follow their header at once and wait for
    // every header row: they are closed and made current again once the
    // headers have arrived, unless a line is being edited.
    const bool linesBusy = lines->active() && lines->state() != db::Dataset::State::Browse;
    if (linesBusy)
        openDetails();
    else if (lines->active())
        lines->close();
    podaci.RefreshIfChanged(*header, list->listFilter());

    // What the list's columns are called.
    // (The dates, "Br knj", "Plac." and "Zaht za plac" come with the datasets.)
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"Validate", u"Ispr."}, {u"eksport", u"Eksport"}, {u"Iznos", u"Iznos"},
        {u"strBrojZahtevaDispl", u"Broj zahteva"},
    };
    for (const auto& [field, label] : labels)
        if (db::Field* f = header->findField(QString::fromUtf16(field)))
            f->setDisplayLabel(QString::fromUtf16(label));

    list->ListView = view->view;
    list->RequestKind = view->kind;
    list->Draft = view->draft;
    applyColumns(view->columns, header, view->kind <= 3 || view->draft ? lines : nullptr);
    list->setNameColumn(view->nameField, view->nameWidth);
    list->bind(header, lines, splitIF, splitEK);
    list->applyPopup(view->draft && fromDraftMenu ? view->draftMenuPopup : view->popup);
    list->Edit1Change();
    list->setNameColumn(view->nameField, view->nameWidth);
    list->ShowRequestLegend();
    list->openDetailsAfterHeaders(linesBusy ? std::function<void()>() : std::function<void()>(openDetails));
    return list;
}

} // namespace requests
