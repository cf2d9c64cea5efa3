/*
 * Opens the report window of a caption and shapes one of its pages for one report by setting
 * visibility, captions, ticks and dates. An opener takes the window from TIzvestajF::Open, returns
 * null when there is none, and selects the page with showPage. Controls are found by component
 * name, and those the page lacks are skipped. One page serves several reports, so the same control
 * gets a different caption and meaning from one opener to the next. InstallReportOpeners then ties
 * the ledger and request openers to menu items, with the book, side or caption fixed in the
 * lambda.
 */
#include "ledger/ReportOpeners.h"

#include "ledger/AccountSchemes.h"

#include "codelists/CodeListCommands.h"
#include "edition/EditionPolicy.h"
#include "ledger/IzvestajF.h"
#include "ledger/ReportControls.h"
#include "ledger/Journals.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// The row of a page's grid (within `layout`) that holds `w`: its index in
/// `grid`, -1 when none.
int rowItem(QLayout* layout, QWidget* w, QGridLayout*& grid)
{
    // A parent widget may have no layout at all, which counts as not found.
    if (!layout)
        return -1;
    for (int i = 0; i < layout->count(); ++i) {
        // Items that are plain widgets, such as the captions in column 0, have no inner layout and
        // are passed over; the controls of a row sit in a box layout of their own.
        QLayout* inner = layout->itemAt(i)->layout();
        if (!inner)
            continue;
        // QLayout::indexOf sees a layout's direct items only, so this matches the grid whose line
        // holds w itself. A deeper w is left to the recursion below, which starts again with the
        // inner layout as the candidate grid.
        if (auto* g = qobject_cast<QGridLayout*>(layout); g && inner->indexOf(w) >= 0) {
            grid = g;
            return i;
        }
        // On a report page the outer vertical box fails the cast to a grid, so the search goes
        // down into the grid and matches the line there.
        if (const int found = rowItem(inner, w, grid); found >= 0)
            return found;
    }
    return -1;
}

int rowItem(QWidget* w, QGridLayout*& grid)
{
    // Widgets placed in nested layouts are children of the widget that owns the outermost one, so
    // the search begins at the parent's layout. A null w gives -1, which lets callers pass the
    // result of control() unchecked.
    return w && w->parentWidget() ? rowItem(w->parentWidget()->layout(), w, grid) : -1;
}

/// Shows or hides a control together with the caption of its row.
void showRow(QWidget* w, bool visible)
{
    if (!w)
        return;
    // The control changes even when it lies in no grid row; then just the caption is left alone.
    // Other controls of the same row keep their state and have to be hidden by name.
    w->setVisible(visible);
    QGridLayout* grid = nullptr;
    const int i = rowItem(w, grid);
    if (i < 0)
        return;
    // The item index is turned into a grid position, because the caption is found by row: it
    // stands in column 0, the line of controls in column 1.
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(i, &row, &column, &rows, &columns);
    if (QLayoutItem* caption = grid->itemAtPosition(row, 0); caption && caption->widget())
        caption->widget()->setVisible(visible);
}

/// Moves `w` to the front of the row that holds `neighbour`.
void moveBeside(QWidget* w, QWidget* neighbour)
{
    QGridLayout* grid = nullptr;
    const int i = rowItem(neighbour, grid);
    // The grid is set only when a row was found, so the index is tested before the grid is used.
    // Without a row, w stays where it was.
    if (auto* line = i < 0 ? nullptr : qobject_cast<QBoxLayout*>(grid->itemAt(i)->layout())) {
        // QWidget::setParent hides the widget it moves, so the caller has to show w again
        // afterwards, as OpenDailyTurnover does.
        w->setParent(neighbour->parentWidget());
        line->insertWidget(0, w);
    }
}

template <class T>
void show(TIzvestajF* f, const QString& name, bool visible)
{
    if (T* w = f->control<T>(name))
        w->setVisible(visible);
}

void setDate(TIzvestajF* f, const QString& name, const QDate& date)
{
    if (auto* d = f->control<QDateEdit>(name))
        d->setDate(date);
}

QDate firstOfYear(shell::TGlavnaF& window)
{
    return QDate(window.session().ActiveYear, 1, 1);
}

} // namespace

TIzvestajF* OpenDailyTurnover(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& book)
{
    ui::BusyCursor busy;
    const bool general = book == kGeneralBook;
    const bool programBudget = window.policy().edition() == core::Edition::ProgramBudget;
    // The caption is more than a title: the handler in PageBuilder::indirectUsers compares it with
    // the subsidiary book's text, so the two must stay equal.
    TIzvestajF* f = TIzvestajF::Open(
        window, general ? u"Dnevni izvestaj finansijskog prometa (glavna knjiga)"_s
                        : u"Dnevni izvestaj finansijskog prometa"_s);
    if (!f)
        return nullptr;
    if (db::Dataset* codes = podaci.dataset(u"MyGlKnjDok"_s))
        podaci.RefreshIfChanged(*codes, u"Sifrarnik='Dokument glavna knjige'"_s);
    f->showPage(u"1"_s);
    // The account choice, the start date and the program-budget group are left out, since this
    // report covers one day, taken from DateTimePicker9.
    show<QWidget>(f, u"Panel1"_s, false);
    showRow(f->control<QDateEdit>(u"DateTimePicker8"_s), false);
    show<QWidget>(f, u"GroupBox2"_s, false);
    auto* classFour = f->control<QCheckBox>(u"CheckBox8"_s);
    if (classFour) {
        classFour->setText(general ? u"samo klasa \"4\""_s : u"Samo klasa \"4\""_s);
        classFour->setChecked(false);
        classFour->show();
    }
    SetControlText(*f, u"Edit9"_s, u"Dnevni izveštaj finansijskog prometa"_s);
    SetControlText(*f, u"Label30"_s, u"Dnevni izveštaj"_s);
    if (programBudget)
        SetControlText(*f, u"Label33"_s, u"izveštaj na dan: "_s);
    // CheckBox15 is built hidden as "Bez analitika" and gets a new caption here. Its tick is not
    // touched, so an earlier choice stays when the window is reused.
    if (auto* ordinals = f->control<QCheckBox>(u"CheckBox15"_s)) {
        ordinals->setText(general ? u"redni broj"_s : u"Redni broj"_s);
        ordinals->show();
    }
    // For the general ledger the box is cleared as well as hidden, so that a tick left from before
    // cannot count unseen.
    if (auto* codesBox = f->control<QCheckBox>(u"CheckBox18"_s)) {
        codesBox->setChecked(!general);
        codesBox->setVisible(!general);
    }
    // "Sve promene" takes the place of the indirect users' "svi korisnici":
    // cleared, it offers the chooser of one document code instead.
    auto* all = f->control<QCheckBox>(u"CheckBox2"_s);
    // The property marks the box as rewired. Open may bring an existing window forward, and a
    // second pass would connect the handler again.
    if (all && !all->property("svePromene").toBool()) {
        all->setProperty("svePromene", true);
        // Panel3 is the receiver that indirectUsers gave to its connection, so naming it with a
        // null slot removes that handler and no connection made to another receiver.
        if (QWidget* users = f->control<QWidget>(u"Panel3"_s))
            QObject::disconnect(all, &QCheckBox::toggled, users, nullptr);
        moveBeside(all, f->control<QCheckBox>(u"CheckBox15"_s));
        // The window is the context object, so the connection ends with it and the captured
        // pointer is not used after its destruction.
        QObject::connect(all, &QCheckBox::toggled, f, [f](bool on) {
            for (const QString& n : {u"SpeedButton9"_s, u"Edit27"_s, u"Edit29"_s})
                show<QWidget>(f, n, !on);
        });
    }
    if (all) {
        all->setText(general ? u"sve promene"_s : u"Sve promene"_s);
        all->setChecked(true);
        all->show();
    }
    // setChecked emits toggled only when the state changes. A box that was already ticked would
    // not run the handler, so the picker and its edits are hidden here directly.
    for (const QString& n : {u"SpeedButton9"_s, u"Edit27"_s, u"Edit29"_s})
        show<QWidget>(f, n, false);
    setDate(f, u"DateTimePicker9"_s, QDate::currentDate());
    return f;
}

TIzvestajF* OpenOpenItems(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& book)
{
    ui::BusyCursor busy;
    const bool general = book == kGeneralBook;
    codelists::PositionOnOwnDirectUser(podaci);
    TIzvestajF* f = TIzvestajF::Open(window, general ? u"Popis otvorenih stavki (glavna knjiga)"_s
                                                     : u"Popis otvorenih stavki (pomocna knjiga)"_s);
    if (!f)
        return nullptr;
    // The filter is set on the data module's own dataset, so other grids over MyKonta also see
    // just the analytic accounts until the filter is changed.
    if (db::Dataset* accounts = podaci.dataset(u"MyKonta"_s)) {
        podaci.RefreshIfChanged(*accounts);
        accounts->setFilter(u"tipKonta='analiticki'"_s);
    }
    if (!general && podaci.MyAktFirma)
        podaci.RefreshIfChanged(*podaci.MyAktFirma);
    // These are the field choosers of the three searches. Going back to the first entry from
    // another one also empties the search edit beside it, through the connection made in
    // PageBuilder::search.
    for (const QString& n : {u"ComboBox12"_s, u"ComboBox14"_s, u"ComboBox1"_s})
        if (auto* c = f->control<QComboBox>(n))
            c->setCurrentIndex(0);
    f->showPage(u"0"_s);
    setDate(f, u"DateTimePicker38"_s, firstOfYear(window));
    setDate(f, u"DateTimePicker37"_s, ProposedLastDay(QDate::currentDate(), window.session().ActiveYear));
    // CheckBox19 is built as "Šifra trans." and serves here as the choice of all accounts.
    if (auto* allAccounts = f->control<QCheckBox>(u"CheckBox19"_s)) {
        allAccounts->setChecked(true);
        allAccounts->setText(u"sva konta"_s);
        allAccounts->setFixedWidth(100);
    }
    // showRow takes away the named edit and the caption. Edit19 shares the row of Edit5 and would
    // stay behind, so it is in the list of names below.
    for (const QString& n : {u"Edit5"_s, u"Edit18"_s})
        showRow(f->control<QLineEdit>(n), false);
    for (const QString& n : {u"Edit19"_s, u"Panel2"_s, u"DBGrid1"_s, u"GroupBox3"_s, u"cxLookupComboBox14"_s,
                             u"Label77"_s, u"SpeedButton10"_s, u"Edit38"_s, u"Edit39"_s, u"Edit40"_s, u"Label174"_s})
        show<QWidget>(f, n, false);
    // codeFilters hides the project row in the program-budget edition; this report asks for the
    // project code there too, so the row is shown in both editions.
    showRow(f->control<QLineEdit>(u"Edit6"_s), true);
    SetControlText(*f, u"Label172"_s, u"...do (uključujući i ovaj dan):"_s);
    SetControlText(*f, u"Label170"_s, u"Izveštaj: Popis otvorenih stavki"_s);
    SetControlText(*f, u"Edit52"_s, u"Popis otvorenih stavki"_s);
    return f;
}

TIzvestajF* OpenUnbalancedOrders(shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    TIzvestajF* f = TIzvestajF::Open(window, u"Nalozi u neravnotezi"_s);
    if (!f)
        return nullptr;
    f->showPage(u"4"_s);
    // The report reads no dates.
    setDate(f, u"DateTimePicker1"_s, firstOfYear(window));
    setDate(f, u"DateTimePicker2"_s, ProposedLastDay(QDate::currentDate(), window.session().ActiveYear));
    // showRow also hides the captions in front of the pickers, which have names of their own and
    // would otherwise remain as "...od:" and "...do:".
    showRow(f->control<QDateEdit>(u"DateTimePicker1"_s), false);
    showRow(f->control<QDateEdit>(u"DateTimePicker2"_s), false);
    SetControlText(*f, u"Label1"_s, u"Izveštaj: Spisak naloga u neravnotezi"_s);
    SetControlText(*f, u"Edit4"_s, u"Spisak naloga u neravnotezi"_s);
    return f;
}

TIzvestajF* OpenTurnoverBreakdown(shell::TGlavnaF& window, const QString& book)
{
    ui::BusyCursor busy;
    const bool general = book == kGeneralBook;
    TIzvestajF* f = TIzvestajF::Open(window, general ? u"Specifikacija finansijskog prometa - glavna knjiga"_s
                                                     : u"Specifikacija finansijskog prometa - pomocna knjiga"_s);
    if (!f)
        return nullptr;
    f->showPage(u"5"_s);
    // Going back to the first entry does not clear Edit12: ComboBox5 is the one chooser that
    // indirectUsers exempts from that.
    if (auto* c = f->control<QComboBox>(u"ComboBox5"_s))
        c->setCurrentIndex(0);
    setDate(f, u"DateTimePicker4"_s, firstOfYear(window));
    setDate(f, u"DateTimePicker3"_s, ProposedLastDay(QDate::currentDate(), window.session().ActiveYear));
    SetControlText(*f, u"Label20"_s,
            general ? u"Izveštaj: Specifikacija finansijskog prometa - glavna knjiga"_s
                    : u"Izveštaj: Specifikacija finansijskog prometa"_s);
    return f;
}

TIzvestajF* OpenContractPeriodReport(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                                     const QString& heading, const QString& title, const QString& kinds,
                                     const std::function<QString(const QString& name)>& retitle)
{
    ui::BusyCursor busy;
    TIzvestajF* f = TIzvestajF::Open(window, caption);
    if (!f)
        return nullptr;
    f->showPage(u"4"_s);
    // The clock is optional and replaces the system date when set. With active year 2025 and today
    // 31 December 2025, the end below becomes 1 January 2026. If 2026 has not begun yet, its 31
    // December is proposed and the end becomes 1 January 2027.
    const QDate today = podaci.clock ? podaci.clock().date() : QDate::currentDate();
    // The end first: each date bounds the other.
    setDate(f, u"DateTimePicker2"_s, ProposedLastDay(today, window.session().ActiveYear).addDays(1));
    setDate(f, u"DateTimePicker1"_s, firstOfYear(window));
    SetControlText(*f, u"Label3"_s, u"...do (neuključujući i ovaj dan):"_s);
    SetControlText(*f, u"Label1"_s, heading);
    SetControlText(*f, u"Edit4"_s, title);
    auto* grid = f->control<QTableView>(u"DBGrid8"_s);
    auto* all = f->control<QCheckBox>(u"CheckBox5"_s);
    // An empty `kinds`, or a name the data module does not know, leaves the list null; the window
    // then opens without the grid and without "Zbirno".
    db::Dataset* list = kinds.isEmpty() ? nullptr : podaci.dataset(kinds);
    if (grid)
        grid->setVisible(list != nullptr);
    // CheckBox5 is built ticked as "sa transakcijama", so the caption and the tick are both set
    // anew here.
    if (all) {
        all->setText(u"Zbirno"_s);
        all->setChecked(false);
        all->setVisible(list != nullptr);
    }
    if (!list || !grid)
        return f;
    podaci.RefreshIfChanged(*list, kinds == u"tabPlateKonf"_s ? u"Status='PlateKonf'"_s : u"Status='UgVrste'"_s);
    auto* model = qobject_cast<ui::DatasetModel*>(grid->model());
    // Page 4 builds this grid over UgVrste, so a new model is needed just for another dataset. The
    // test also keeps the present model when the same report is opened again.
    if (!model || model->dataset() != list) {
        model = new ui::DatasetModel(list, grid);
        ui::showRecords(grid, model);
        ui::keepSelectionOnRecord(grid, model);
    }
    if (retitle) {
        // Captured by value because the connection below outlives this call. With an inactive or
        // empty list, or one without the field Naziv, `retitle` gets an empty string and decides
        // the title itself.
        const auto apply = [f, list, retitle] {
            const db::Field* name = list->findField(u"Naziv"_s);
            SetControlText(*f, u"Edit4"_s,
                           retitle(list->active() && !list->isEmpty() && name ? name->asString() : QString()));
        };
        apply();
        QObject::connect(list, &db::Dataset::scrolled, f, apply);
    }
    return f;
}

TIzvestajF* OpenContractYearReport(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                                   const QString& heading, const QString& title)
{
    ui::BusyCursor busy;
    TIzvestajF* f = TIzvestajF::Open(window, caption);
    if (!f)
        return nullptr;
    f->showPage(u"3"_s);
    setDate(f, u"DateTimePicker10"_s, podaci.clock ? podaci.clock().date() : QDate::currentDate());
    ShowControls(*f, {u"Label41"_s, u"Edit32"_s, u"Label115"_s, u"Panel4"_s, u"Label6"_s, u"CheckBox3"_s,
                      u"DBGrid4"_s, u"GroupBox1"_s},
                 false);
    SetControlText(*f, u"Label36"_s, heading);
    SetControlText(*f, u"Edit10"_s, title);
    return f;
}

TIzvestajF* OpenRequestReport(shell::TGlavnaF& window, const QString& caption)
{
    ui::BusyCursor busy;
    TIzvestajF* f = TIzvestajF::Open(window, caption);
    if (!f)
        return nullptr;
    f->showPage(u"4"_s);
    setDate(f, u"DateTimePicker1"_s, firstOfYear(window));
    setDate(f, u"DateTimePicker2"_s, ProposedLastDay(QDate::currentDate(), window.session().ActiveYear));
    // The caption column is spelled without diacritics and is compared with the window's caption;
    // the other two are shown to the user. A null title marks the breakdown, which has no title
    // row.
    static const struct {
        const char16_t* caption;
        const char16_t* heading;
        const char16_t* title;
    } kTexts[] = {
        {u"Spisak nesravnjenih zahteva", u"Izveštaj: Spisak nesravnjenih zahteva", u"Spisak nesravnjenih zahteva"},
        {u"Spisak neplacenih zahteva", u"Izveštaj: Spisak neplaćenih zahteva", u"Spisak neplaćenih zahteva"},
        {u"Spisak nezakljucanih zahteva", u"Izveštaj: Spisak nezaključanih zahteva", u"Spisak nezaključanih zahteva"},
        {u"Spisak nevalidnih zahteva", u"Izveštaj: Spisak nevalidnih zahteva", u"Spisak nevalidnih zahteva"},
        {u"Specifikacija po pojedinacnim zahtevima", u"Izveštaj: Specifikacija po pojedinačnim zahtevima", nullptr},
    };
    // A caption that is not in the table matches nothing: the window is still returned, with the
    // dates set and the texts of the page unchanged.
    for (const auto& t : kTexts) {
        if (caption != QString::fromUtf16(t.caption))
            continue;
        SetControlText(*f, u"Label1"_s, QString::fromUtf16(t.heading));
        if (t.title) {
            SetControlText(*f, u"Edit4"_s, QString::fromUtf16(t.title));
            continue;
        }
        // The breakdown asks for the request kind, the groups and the status instead of a title.
        showRow(f->control<QLineEdit>(u"Edit4"_s), false);
        // These are built hidden by page 4. "ListView4Panel" is the holder made by groupKeys, so
        // one name shows both group lists with their captions and buttons.
        for (const QString& n : {u"Label24"_s, u"ListView3"_s, u"RadioGroup1"_s, u"CheckBox7"_s, u"CheckBox5"_s,
                                 u"ListView4Panel"_s})
            show<QWidget>(f, n, true);
        if (auto* kinds = f->control<QListWidget>(u"ListView3"_s))
            kinds->setCurrentRow(0);
    }
    return f;
}

TIzvestajF* OpenAccountScheme(shell::TGlavnaF& window, bool revenues)
{
    ui::BusyCursor busy;
    TIzvestajF* f = TIzvestajF::Open(window, revenues ? kRevenueSchemeCaption : kExpenseSchemeCaption);
    if (!f)
        return nullptr;
    f->showPage(u"4"_s);
    // The schemes read no parameter: no dates, no title.
    for (const QString& n : {u"DateTimePicker1"_s, u"DateTimePicker2"_s, u"Edit4"_s})
        showRow(f->control<QWidget>(n), false);
    SetControlText(*f, u"Label1"_s,
                   revenues ? u"Izveštaj: Tabelarni prikaz korespodentnih konta (prihodi)"_s
                            : u"Izveštaj: Tabelarni prikaz korespodentnih konta (rashodi)"_s);
    return f;
}

void InstallReportOpeners(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The lambdas keep plain pointers, so both objects have to live as long as the menu
    // connections.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // "Tabelarni prikaz korespodentnih konta (rashodi)" and "(prihodi)".
    RegisterAccountSchemes();
    window.onMenuItem(u"Shema1"_s, ui::guarded([w] { OpenAccountScheme(*w, false); }));
    window.onMenuItem(u"abelarniprikazkorespodentnihkontaprihodi1"_s, ui::guarded([w] { OpenAccountScheme(*w, true); }));
    // For the next two pairs of items the final digit tells the book: 1 is the subsidiary book, 2
    // the general ledger. The turnover breakdown does not follow this; both its items end in 1.
    window.onMenuItem(u"Dnevniizvestaj1"_s, ui::guarded([p, w] { OpenDailyTurnover(*p, *w, kSubsidiaryBook); }));
    window.onMenuItem(u"Dnevniizvestaj2"_s, ui::guarded([p, w] { OpenDailyTurnover(*p, *w, kGeneralBook); }));
    window.onMenuItem(u"Popisotvorenihstavki1"_s, ui::guarded([p, w] { OpenOpenItems(*p, *w, kSubsidiaryBook); }));
    window.onMenuItem(u"Popisotvorenihstavki2"_s, ui::guarded([p, w] { OpenOpenItems(*p, *w, kGeneralBook); }));
    window.onMenuItem(u"Spisaknalogauneravnotezi1"_s, ui::guarded([w] { OpenUnbalancedOrders(*w); }));
    window.onMenuItem(u"Specifikacijafinansijskogprometa1"_s,
                      ui::guarded([w] { OpenTurnoverBreakdown(*w, kSubsidiaryBook); }));
    // The request reports of the payment module's "Izvestaji o zahtevima".
    const struct {
        const char* item;
        const char16_t* caption;
    } requestReports[] = {
        {"Spisaknesravnjenihzahteva1", u"Spisak nesravnjenih zahteva"},
        {"Spisakneplacenihzahteva1", u"Spisak neplacenih zahteva"},
        {"Spisaknezakljucanihzahteva1", u"Spisak nezakljucanih zahteva"},
        {"Spisaknevalidnihzahteva1", u"Spisak nevalidnih zahteva"},
        {"Popojedinacnimzahtevima1", u"Specifikacija po pojedinacnim zahtevima"},
    };
    for (const auto& r : requestReports) {
        const QString caption = QString::fromUtf16(r.caption);
        window.onMenuItem(QString::fromLatin1(r.item), ui::guarded([w, caption] { OpenRequestReport(*w, caption); }));
    }
    window.onMenuItem(u"Specifikacijafinansijskogprometaglavnaknjiga1"_s,
                      ui::guarded([w] { OpenTurnoverBreakdown(*w, kGeneralBook); }));
}

} // namespace ledger
