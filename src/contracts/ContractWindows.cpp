/*
 * Fits one shared entry form to five contract windows, driven by a table that gives each window
 * its caption, kind and datasets. The mode's page is created first, because configuring it binds
 * the frame made there; configuring then refreshes the datasets, connects the followers and sets
 * the list filter. After that the form hands its events to the mode, which checks an entry, posts
 * or cancels it, or rebuilds the filter from window, edition, side-list code and search text. Two
 * windows take no single entries, so many handlers return at once for them. The menu commands at
 * the end open the form with a mode for the chosen window.
 */
#include "contracts/ContractWindows.h"

#include "codelists/CodeListCommands.h"
#include "codelists/KonstanteF.h"
#include "codelists/UgovoriKnjigeF.h"
#include "contracts/ContractFormCommands.h"
#include "contracts/ContractPage.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/ContractPostingLists.h"
#include "contracts/PostingTabs.h"
#include "edition/EditionPolicy.h"
#include "requests/entry/EntryLookupBox.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

// The strings are literals of static storage, so rows hold plain pointers and nothing is freed. A
// null pointer means the window has no such thing, which the readers of `sideList` and `menu` test
// for. Captions must stay distinct, because ContractWindowOf finds a window by its caption.
struct WindowRow {
    ContractWindow window;
    const char16_t* caption;
    const char16_t* kind;
    const char16_t* sideList; ///< the data module's list of the side panel, or none
    const char16_t* lines;    ///< the data module's line dataset
    const char16_t* menu;     ///< the module's menu of its code lists and constants
};

// The size is part of the type, so a further row compiles only when the 5 is raised with it. The
// bonus window reads its lines from a dataset of its own; the other four share one.
constexpr std::array<WindowRow, 5> kWindows = {{
    {ContractWindow::Author, u"Obracun autorskih honorara", u"autor", nullptr, u"UgovoriStavkeTable",
     u"Autorski honorari"},
    {ContractWindow::Work, u"Obracun ugovora o delu", u"delo", u"UgVrste", u"UgovoriStavkeTable", u"Ugovori o delu"},
    {ContractWindow::Engagement, u"Obracun ugovora o angazovanju", u"angazovanje", nullptr, u"UgovoriStavkeTable",
     u"Ugovori o angazovanju"},
    {ContractWindow::SalaryPrinciple, u"Obracun po principu plate", u"plate", u"tabPlateKonf", u"UgovoriStavkeTable",
     nullptr},
    {ContractWindow::Bonus, u"Obracun stimulacija", u"stimulacije", u"tabStimulacijaKonf",
     u"UgovoriStavkeTable_LookUp", nullptr},
}};

// A window without a row gets the first one, the author fees, with its caption, kind and filter. A
// new enumerator therefore needs its row here before it is used.
const WindowRow& rowOf(ContractWindow window)
{
    for (const WindowRow& r : kWindows)
        if (r.window == window)
            return r;
    return kWindows.front();
}

/// The module's menu of the window's code lists and constants.
QString menuOf(ContractWindow window)
{
    const char16_t* menu = rowOf(window).menu;
    return menu ? QString::fromUtf16(menu) : QString();
}

// This one test decides several things together: that the side panel lists configurations, that
// there is no single-record entry (ContractMode::entered), and that the list ignores the search
// text. A window added here changes in all these ways.
bool hasConfigurations(ContractWindow w)
{
    return w == ContractWindow::SalaryPrinciple || w == ContractWindow::Bonus;
}

/// A dataset of the data module by name; null when this edition has none.
db::Dataset* dataset(shell::TPodaciF& podaci, const char16_t* name)
{
    return name ? podaci.dataset(QString::fromUtf16(name)) : nullptr;
}

// A null name or a dataset the data module does not have is passed over silently, so configure can
// ask for the same lists in each edition without testing for them.
void refresh(shell::TPodaciF& podaci, const char16_t* name, const QString& filter = {})
{
    if (db::Dataset* d = dataset(podaci, name))
        podaci.RefreshIfChanged(*d, filter);
}

/// The fields offered by the sort dialog (Ctrl+O) of the window's lists.
void markSortable(db::Dataset* d, const QStringList& fields)
{
    if (!d)
        return;
    // Names the dataset lacks are skipped, so one list of names can serve line datasets with
    // different fields.
    for (const QString& name : fields)
        if (db::Field* f = d->findField(name))
            f->tag = 1;
}

} // namespace

QString ContractCaption(ContractWindow window)
{
    return QString::fromUtf16(rowOf(window).caption);
}

// The comparison is exact, including case; any other caption gives nullopt, so the caller can tell
// a contract window from other forms.
std::optional<ContractWindow> ContractWindowOf(const QString& caption)
{
    for (const WindowRow& r : kWindows)
        if (caption == QString::fromUtf16(r.caption))
            return r.window;
    return std::nullopt;
}

QString ContractKindOf(ContractWindow window)
{
    return QString::fromUtf16(rowOf(window).kind);
}

// Builds the condition step by step. For a work window with code 3 and search 12 it is the kind
// `delo` in brackets, then `and (sifraVrstaUgovora=3)`, then `and (BrojObracuna=12)`, with the
// texts in the form filterText gives them. The author and engagement windows have no code part and
// ignore `code`.
QString ContractListFilter(ContractWindow window, core::Edition edition, const QString& code, const QString& search)
{
    const QString kind = u"VrstaUgovora="_s + db::filterText(ContractKindOf(window));
    // All configurations are listed together here, whatever `code` says. SubKindChanged returns
    // early for the same window and edition; the two conditions have to change together.
    if (window == ContractWindow::SalaryPrinciple && edition == core::Edition::Standard)
        return kind;
    if (hasConfigurations(window))
        // These lists are not narrowed by a search text.
        return kind + u" and sifraVrstaUgovora="_s + db::filterText(code);
    QString base = window == ContractWindow::Work
        ? u"("_s + kind + u") and (sifraVrstaUgovora="_s + db::filterText(code) + u')'
        : kind;
    if (search.isEmpty())
        return base;
    // Numbers are whole and positive: a text that is none finds nothing
    // (and goes nowhere near the query).
    static const QRegularExpression number(u"^[0-9]{1,9}$"_s);
    // Nine digits at most keep the number within a 32-bit integer (999999999 is below 2147483647).
    // "12" is compared as it stands, while "12a", "-5" or a ten-digit text becomes -1.
    return base + u" and (BrojObracuna="_s + (number.match(search).hasMatch() ? search : u"-1"_s) + u')';
}

// --- the mode ---------------------------------------------------------------------

bool ContractMode::entered() const
{
    return !hasConfigurations(window_);
}

// Sets `frame_`, which configure and the entry handlers use without testing it, so this must run
// before them. ShowLineNames alone tests for it.
QWidget* ContractMode::createPage(TUnosAutoriF& form)
{
    frame_ = new TFrame22(edition_);
    QWidget* page = ScrolledEntryPage(form, u"Frame221Scroll"_s, frame_, frame_->lineButtons);
    wire(form);
    return page;
}

// The form is the context of the connections made here, so they end with it. The handlers also
// hold `this`, so the mode has to live as long as they can be called.
void ContractMode::wire(TUnosAutoriF& form)
{
    TUnosAutoriF* f = &form;
    wireEntryButtons(form, *frame_);
    // `activated` reports the user's choice alone, not an index set by code. Changes that come
    // from the record reach ShowCostFields through the dataset signals connected in configure.
    QObject::connect(frame_->Vrstaobracuna, &QComboBox::activated, f,
                     [this, f] { ui::runGuarded([this, f] { ShowCostFields(*f); }); });
    // The field name is captured by value, because the loop's reference is gone by the time a
    // button is clicked.
    for (const QString& field : frame_->pickerFields())
        QObject::connect(frame_->picker(field), &QPushButton::clicked, f,
                         [f, field] { ui::runGuarded([f, field] { PickForContractPage(*f, field); }); });
}

db::Dataset* ContractMode::sideList(TUnosAutoriF& form) const
{
    return dataset(form.podaci(), rowOf(window_).sideList);
}

// Gives an empty text when the side list is missing, closed or empty. Novi reads that as "no
// contract kind chosen" and refuses to start a work calculation.
QString ContractMode::currentCode(TUnosAutoriF& form) const
{
    db::Dataset* list = form.UgVrsteS();
    if (!list || !list->active() || list->isEmpty())
        return {};
    return list->field(u"Sifra"_s).asString();
}

// May run more than once on the same form: the lasting connections are made once, each marked by a
// property on the form, and the list menu is looked up before it is created. The order matters, as
// the side list has to be filled and attached before the header filter is built, since the filter
// takes its code from that list.
void ContractMode::configure(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    const bool configurations = hasConfigurations(window_);
    // Salary-principle and bonus calculations are entered by the collective
    // calculation only: no single-record page, no "Novi" and "Izmeni".
    form.PageControl1->setTabVisible(form.PageControl1->indexOf(form.TabSheet2), !configurations);
    form.NotebookPolja->setCurrentWidget(form.page());

    if (window_ == ContractWindow::SalaryPrinciple || window_ == ContractWindow::Bonus)
        refresh(podaci, u"MySifrePrograma_LookUp", u"Sifrarnik='Sifre programa'"_s);
    refresh(podaci, u"UgovoriGlTable");
    refresh(podaci, rowOf(window_).lines);
    if (window_ == ContractWindow::SalaryPrinciple) {
        refresh(podaci, u"tabPlateKonf", u"Status='PlateKonf'"_s);
    } else if (window_ == ContractWindow::Bonus) {
        refresh(podaci, u"tabStimulacijaKonf", u"Status='StimulacijaKonf'"_s);
    } else {
        // The three kinds share one set of constants.
        codelists::EnsureConstantsDatasets(podaci);
        refresh(podaci, u"KonstAutori", u"Sifrarnik='Konstante' and konstante='autor'"_s);
        refresh(podaci, u"EvidencioniRacuni_LookUp", u"Sifrarnik='Evidencioni racuni'"_s);
        refresh(podaci, u"FK_LookUp", u"Sifrarnik='Funkcionalne klasifikacije'"_s);
        refresh(podaci, u"MySifrePrograma_LookUp", u"Sifrarnik='Sifre programa'"_s);
        refresh(podaci, u"tabPB_PA_LookUp", u"Sifrarnik='PA'"_s);
        refresh(podaci, u"SP_LookUp", u"Sifrarnik='Sifre projekta'"_s);
    }

    db::Dataset* headers = dataset(podaci, u"UgovoriGlTable");
    markSortable(headers, {u"BrojObracuna"_s, u"DatumIsplate"_s, u"dtDatumPlacanja"_s, u"VrstaObracuna"_s,
                           u"ProcNormTroskova"_s, u"IK"_s, u"SifraVrstaUgovora"_s, u"Bruto"_s, u"Neto"_s});
    markSortable(dataset(podaci, rowOf(window_).lines),
                 {u"BrojDokumenta"_s, u"SifraZaposlenog"_s, u"Brojugovora"_s, u"Konto"_s, u"Iznos"_s, u"Bruto"_s,
                  u"Neto"_s});
    form.setHeaderSource(headers);
    form.setLineSource(dataset(podaci, rowOf(window_).lines));

    if (db::Dataset* side = sideList(form)) {
        if (window_ == ContractWindow::Work) {
            refresh(podaci, u"UgVrste", u"Status='UgVrste'"_s);
            // A work contract belongs to a contract kind: while there is
            // none, the panel says where one is made.
            form.SubKindHint->setText(u"Nema nijedne vrste ugovora. Unosi se u „"_s + menuOf(window_)
                                      + u"” → „Popis vrsta ugovora”."_s);
            // Without this mark each further run would add the same connections again and the
            // handler would run several times per signal. The mark is kept on the form, the
            // context object the connections end with.
            if (!form.property("subKindHintFollows").toBool()) {
                form.setProperty("subKindHintFollows", true);
                TUnosAutoriF* f = &form;
                const auto follow = [f, side] { f->SubKindHint->setVisible(!side->active() || side->isEmpty()); };
                // The braces deduce one pointer type for all entries, so only signals with the
                // same parameters can be added to this list; another one needs a connect of its
                // own.
                for (auto signal : {&db::Dataset::rowsReset, &db::Dataset::recordChanged})
                    QObject::connect(side, signal, f, follow);
            }
            // The signals report later changes only, so the present state is shown once by hand.
            form.SubKindHint->setVisible(!side->active() || side->isEmpty());
        }
        form.setSubKindSource(side, u"KomNaz"_s, 225);
        // Once more on its own row, so that the window follows it.
        if (side->active() && !side->isEmpty() && side->locate(u"Sifra"_s, side->field(u"Sifra"_s).asString()))
            SubKindChanged(form);
        form.Panel7->show();
    } else {
        form.Panel7->hide();
    }

    // Relies on the menu carrying this object name: a second run then finds it among the form's
    // children and makes no other.
    if (!form.findChild<QMenu*>(u"PopupMenu1"_s))
        CreateContractListMenu(form, window_);
    // What was made from the current calculation: its requests and the
    // posting orders of its payment and of itself.
    NarrowContractPostingLists(podaci, ContractKindOf(window_), currentCode(form));
    ShowPostingTabs(form, podaci.dataset(u"UgZaht"_s), podaci.dataset(u"ugKnj"_s), podaci.dataset(u"KnjUgObr"_s));

    if (entered()) {
        for (const auto& [field, list] : TFrame22::LookupLists())
            if (requests::EntryLookupBox* box = frame_->lookup(field))
                box->setList(podaci.dataset(list));
        frame_->bind(headers, form.UniverDS());
        frame_->showServicesTax(window_ == ContractWindow::Work);
        // Engagements and salary-principle kinds pay no services tax; the
        // health contribution is asked on every line.
        frame_->Zdravstveno->show();
        // The cost fields depend on the current header, so they follow a move to another row, a
        // change of the record and a reload alike.
        if (headers && !form.property("costFieldsFollow").toBool()) {
            form.setProperty("costFieldsFollow", true);
            TUnosAutoriF* f = &form;
            for (auto signal : {&db::Dataset::scrolled, &db::Dataset::recordChanged, &db::Dataset::rowsReset})
                QObject::connect(headers, signal, f, [this, f] { ShowCostFields(*f); });
        }
        if (db::Dataset* lines = form.UniverDS(); lines && !form.property("lineNamesFollow").toBool()) {
            form.setProperty("lineNamesFollow", true);
            TUnosAutoriF* f = &form;
            for (auto signal : {&db::Dataset::scrolled, &db::Dataset::recordChanged, &db::Dataset::rowsReset})
                QObject::connect(lines, signal, f, [this, f] { ui::runGuarded([this, f] { ShowLineNames(*f); }); });
        }
        // Forces the next call to fill the name boxes. The key ShowLineNames builds contains a
        // separator for each of its eight codes, so it can never equal "-", not even when all the
        // codes are empty.
        namesShownFor_ = u"-"_s;
        ShowLineNames(form);
    } else {
        // Salary-principle and bonus calculations come from the collective
        // calculation alone.
        frame_->bind(nullptr, nullptr);
        form.buttonNovi->setEnabled(false);
        form.buttonIzmeni->setEnabled(false);
    }
    if (configurations) {
        // The calculations above, the lines of the current one below: both
        // in a maximised window on a 1366×768 screen.
        form.gridChild->show();
        form.gridMaster->setMinimumHeight(180);
        form.gridChild->setMinimumHeight(180);
    }
    // Comes after the side list was attached and placed on its row, because currentCode reads that
    // row. The search text is not part of this filter yet.
    if (headers)
        headers->setFilter(ContractListFilter(window_, edition_, currentCode(form)));

    form.comboFilter->clear();
    form.comboFilter->addItem(u"Broj obracuna"_s);
    if (window_ == ContractWindow::Author)
        form.comboFilter->addItem(u"Proc norm troskova"_s);
    form.comboFilter->setCurrentIndex(0);

    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
    // For a work window this replaces the filter just set with one that also takes in the text
    // still standing in the search box.
    if (window_ == ContractWindow::Work || configurations)
        applyListFilter(form);
    form.showListTab();
}

void ContractMode::insertOfWindowKind(TUnosAutoriF& form, db::Dataset& dataset)
{
    // A new calculation or line is of the window's kind, whichever contract
    // module was chosen last: its defaults and number follow that kind.
    QString& kind = form.podaci().session().ContractKind;
    const QString chosen = std::exchange(kind, ContractKindOf(window_));
    // Runs on every way out, also when `insert` throws, so the module chosen in the session is the
    // same after the call as before. The kind must be changed before `insert`, as the defaults and
    // the number are taken during it.
    const auto restore = qScopeGuard([&kind, chosen] { kind = chosen; });
    dataset.insert();
}

// Every question and refusal comes before the form is touched, so a cancelled start leaves the
// list usable and no half-made record behind. Only then are the browse controls locked, the header
// opened and the record inserted.
void ContractMode::Novi(TUnosAutoriF& form)
{
    if (!entered())
        return;
    shell::TPodaciF& podaci = form.podaci();
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    // A work contract's calculation is of the contract kind chosen beside
    // the list.
    if (window_ == ContractWindow::Work && currentCode(form).isEmpty()) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(u"Obračun ugovora o delu pravi se za vrstu ugovora izabranu u listi „Vrsta ugovora” (gore "
                        "desno), a nijedna nije izabrana.\r\nVrste ugovora se unose u „"_s
                        + menuOf(window_) + u"” → „Popis vrsta ugovora”.\r\nOperacija otkazana."_s);
        return;
    }
    // Constants that split the calculation over both ledgers ask for the
    // subsidiary ledger's percentages first.
    std::optional<std::array<int, 5>> percentages;
    // A missing, closed or empty constants dataset, or one without `Auto`, asks nothing;
    // `percentages` then stays empty and the new header keeps its defaults. Closing the dialog
    // without an answer ends the command.
    db::Dataset* constants = podaci.dataset(u"KonstAutori"_s);
    if (constants && constants->active() && !constants->isEmpty() && constants->findField(u"Auto"_s)
        && constants->field(u"Auto"_s).asInteger() == 1) {
        codelists::TUgovoriKnjigeF dialog(&form);
        percentages = codelists::AskPostingPercentages(dialog);
        if (!percentages)
            return;
    }
    if (const QString refusal = ContractConstantsRefusal(podaci, menuOf(window_)); !refusal.isEmpty()) {
        ui::prompter().setBusyCursor(false);
        ui::prompter().message(refusal, shell::CodedMessageCaption(2062, u"Greska"_s), ui::Buttons::Ok, ui::Icon::None);
        return;
    }
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(true);
    form.EnableItemEditing(false);
    form.showEntryTab();
    if (ui::DbLineEdit* date = frame_->edit(u"DatumIsplate"_s))
        date->setFocus();
    insertOfWindowKind(form, *headers);
    if (percentages) {
        // The answer's positions are matched to these names by index: entry 0 goes to `NetoProc`,
        // entry 4 to `PorezFondZaradaProc`. The order must therefore follow that of
        // AskPostingPercentages. The values are set after the insert, since they belong to the new
        // record and replace its defaults.
        const char16_t* fields[] = {u"NetoProc", u"DoprinosPIOProc", u"PorezDohodakProc", u"PorezUslugeProc",
                                    u"PorezFondZaradaProc"};
        for (int i = 0; i < 5; ++i)
            if (db::Field* f = headers->findField(QString::fromUtf16(fields[i])))
                f->setValue((*percentages)[i]);
    }
}

void ContractMode::Izmeni(TUnosAutoriF& form)
{
    if (!entered())
        return;
    if (window_ == ContractWindow::Author)
        if (ui::DbLineEdit* date = frame_->edit(u"DatumIsplate"_s))
            date->setFocus();
    if (db::Dataset* header = form.goreS())
        header->edit();
    if (window_ == ContractWindow::Author)
        ShowCostFields(form);
}

// The loop switches all header controls alike and the lines after it narrow that again, so they
// have to stay behind it. The percentage can be typed in the author window alone, even where
// ShowCostFields shows it elsewhere.
void ContractMode::EnableHeaderEditing(TUnosAutoriF&, bool flag)
{
    if (!entered())
        return;
    for (QWidget* w : frame_->headerControls())
        w->setEnabled(flag);
    if (QWidget* percent = frame_->edit(u"ProcNormTroskova"_s))
        percent->setEnabled(flag && window_ == ContractWindow::Author);
    if (window_ == ContractWindow::Engagement) {
        // Engagements are always normed.
        frame_->Vrstaobracuna->setEnabled(false);
        // This method runs many times on one form. From a list of two entries the first call takes
        // the second away; the count test then leaves the remaining one alone.
        if (frame_->Vrstaobracuna->count() > 1)
            frame_->Vrstaobracuna->removeItem(1);
    }
}

void ContractMode::EnableItemEditing(TUnosAutoriF&, bool flag)
{
    if (!entered())
        return;
    for (QWidget* w : frame_->lineControls())
        w->setEnabled(flag);
}

void ContractMode::HeaderStateChanged(TUnosAutoriF& form, bool)
{
    if (!entered())
        return;
    // The number is typed only into a new header.
    if (ui::DbLineEdit* number = frame_->edit(u"BrojObracuna"_s))
        number->setFieldReadOnly(!(form.goreS() && form.goreS()->state() == db::Dataset::State::Insert));
}

void ContractMode::LineStateChanged(TUnosAutoriF& form, bool free)
{
    if (!entered())
        return;
    form.dbGrid1->setEnabled(free);
    // `free` alone is not enough: the button also follows `lineAccept`, so it stays off while that
    // one is disabled.
    frame_->lineNew->setEnabled(free && frame_->lineAccept->isEnabled());
}

void ContractMode::MarkUnfinished(TUnosAutoriF&, bool header)
{
    if (!entered())
        return;
    if (header)
        MarkRed(frame_->headerAccept, frame_->headerCancel, true);
    else
        MarkRed(frame_->lineAccept, frame_->lineCancel, true);
}

// Runs its checks before anything is posted, and a refusal leaves the header as it is for the user
// to correct. The search and buttons are switched off only once the entry was accepted; LineBack
// switches them on again.
void ContractMode::HeaderAccept(TUnosAutoriF& form)
{
    db::Dataset* header = form.goreS();
    if (!header)
        return;
    if (const QString refused = ContractHeaderRefusal(form.podaci(), *header, edition_); !refused.isEmpty()) {
        ui::showMessage(refused);
        return;
    }
    const db::Field* kind = header->findField(u"VrstaObracuna"_s);
    const db::Field* percent = header->findField(u"ProcNormTroskova"_s);
    // The test is for a missing value, not for zero: an empty percentage is refused, while an
    // entered 0 passes.
    if (kind && kind->asString() == u"normirani"_s && (!percent || percent->isNull())) {
        ui::prompter().message(u"Morate popuniti i procenat normiranih troskova"_s, u"Upozorenje"_s, ui::Buttons::Ok);
        return;
    }
    if (AcceptHeaderEntry(form, EntryButtons::of(*frame_)))
        EnableSearchAndButtons(form, false);
}

void ContractMode::HeaderCancel(TUnosAutoriF& form)
{
    CancelHeaderEntry(form, EntryButtons::of(*frame_));
}

void ContractMode::LineNew(TUnosAutoriF& form)
{
    // Switched off before the insert, so that a second click cannot start another line while this
    // one is open.
    frame_->lineNew->setEnabled(false);
    if (ui::DbLineEdit* person = frame_->edit(u"SifraZaposlenog"_s))
        person->setFocus();
    if (db::Dataset* lines = form.UniverDS())
        insertOfWindowKind(form, *lines);
}

void ContractMode::LineDelete(TUnosAutoriF& form)
{
    if (db::Dataset* lines = form.UniverDS(); lines && lines->active() && !lines->isEmpty())
        lines->remove();
}

void ContractMode::LineAccept(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return;
    // A refused line is not posted and the user can go on editing it; PostLineEntry is reached
    // only when the refusal text is empty.
    if (const QString refused = ContractLineRefusal(form.podaci(), *lines, edition_); !refused.isEmpty()) {
        ui::showMessage(refused);
        return;
    }
    PostLineEntry(form, EntryButtons::of(*frame_));
}

void ContractMode::LineCancel(TUnosAutoriF& form)
{
    CancelLineEntry(form, EntryButtons::of(*frame_));
}

// When LeaveLineEntry returns false nothing changes here, and the search and buttons stay as
// HeaderAccept left them.
void ContractMode::LineBack(TUnosAutoriF& form)
{
    if (LeaveLineEntry(form, EntryButtons::of(*frame_)))
        EnableSearchAndButtons(form, true);
}

// Shows either the percentage or the costs, never both. With "normirani" chosen the percentage
// appears and `Troskovi` is hidden; any other choice does the reverse, as does an empty list with
// no choice.
void ContractMode::ShowCostFields(TUnosAutoriF& form)
{
    if (window_ != ContractWindow::Author && window_ != ContractWindow::Work)
        return;
    const db::Dataset* header = form.goreS();
    bool normed = false;
    // The box comes before the record, because it may show a choice the record does not hold yet.
    // The record is asked only when the box has no entry selected (index -1).
    if (frame_->Vrstaobracuna->currentIndex() >= 0)
        normed = frame_->Vrstaobracuna->currentText() == u"normirani"_s;
    else if (header && header->active() && !header->isEmpty())
        normed = header->field(u"VrstaObracuna"_s).asString() == u"normirani"_s;
    frame_->percentLabel->setVisible(normed);
    frame_->edit(u"ProcNormTroskova"_s)->setVisible(normed);
    frame_->costsLabel->setVisible(!normed);
    frame_->edit(u"Troskovi"_s)->setVisible(!normed);
}

// Scrolling and each change of a line lead here, so the names are looked up only when the joined
// codes differ from those last shown. Without a current line all codes count as empty and the
// boxes are cleared.
void ContractMode::ShowLineNames(TUnosAutoriF& form)
{
    if (!frame_)
        return;
    const db::Dataset* lines = form.UniverDS();
    const bool current = lines && lines->active() && !lines->isEmpty();
    // The codes the names depend on (a sub-code's name on its parent's too).
    QString codes;
    // Each code that ContractLineNames uses has to be in this list. If one were left out, changing
    // it alone would give the same key and the old name would stay on screen.
    for (const QString& field : {u"Konto"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s, u"SP"_s, u"strPlacanje_Sifra"_s,
                                 u"strPlacanjeSvrha_Sifra"_s, u"EK2"_s}) {
        const db::Field* f = current ? lines->findField(field) : nullptr;
        // The separator keeps neighbouring codes apart: "1" and "23" would otherwise give the same
        // key as "12" and "3".
        codes += (f ? f->asString().trimmed() : QString()) + u'\x1f';
    }
    if (codes == namesShownFor_)
        return;
    // Stored before the lookup, so if that throws, the same codes do not start it again until they
    // change.
    namesShownFor_ = codes;
    const QHash<QString, QString> names
        = current ? ContractLineNames(form.podaci(), *lines, edition_) : QHash<QString, QString>();
    for (const QString& field : frame_->namedFields())
        frame_->nameBox(field)->setText(names.value(field));
}

void ContractMode::Obrisi(TUnosAutoriF& form)
{
    DeleteAfterQuestion(form.goreS());
}

void ContractMode::applyListFilter(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    // Windows with configurations get their filter from configure and SubKindChanged, so a change
    // of the search text leaves it alone.
    if (!headers || hasConfigurations(window_))
        return;
    headers->setFilter(ContractListFilter(window_, edition_, currentCode(form), form.editFilter->text().trimmed()));
}

void ContractMode::FilterChanged(TUnosAutoriF& form, QObject* source)
{
    if (source == form.comboFilter) {
        form.editFilter->show();
        form.ComboBox2->hide();
        form.ElEdit1->hide();
        if (!form.editFilter->text().isEmpty()) {
            form.editFilter->clear(); // runs the list filter
            return;
        }
    }
    applyListFilter(form);
}

// Called by the form and by configure when another row of the side list becomes current. The
// author and engagement windows have no such list and leave at once.
void ContractMode::SubKindChanged(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers || window_ == ContractWindow::Author || window_ == ContractWindow::Engagement)
        return;
    if (window_ == ContractWindow::SalaryPrinciple && edition_ == core::Edition::Standard)
        return; // every configuration's calculations, whichever is chosen
    // Set directly, because applyListFilter at the end does nothing for these windows.
    if (hasConfigurations(window_))
        headers->setFilter(ContractListFilter(window_, edition_, currentCode(form)));
    NarrowContractPostingLists(form.podaci(), ContractKindOf(window_), currentCode(form));
    {
        // Clearing the box would otherwise run the list filter through its signal. With the signal
        // blocked, the filter runs once, below, with the new code and an empty search text.
        const QSignalBlocker quiet(form.editFilter);
        form.editFilter->clear();
    }
    applyListFilter(form);
}

void ContractMode::Find(TUnosAutoriF& form)
{
    FindContract(form.podaci(), &form, window_, currentCode(form));
}

void ContractMode::CopyIntoLine(TUnosAutoriF& form)
{
    if (window_ != ContractWindow::Author)
        return;
    if (db::Dataset* lines = form.UniverDS())
        CopyContractNumber(form.podaci(), *lines);
}

void ContractMode::EnableBrowseControls(TUnosAutoriF& form, bool flag)
{
    form.DBGrid3->setEnabled(flag);
}

// --- the commands -----------------------------------------------------------------

TUnosAutoriF* OpenContractWindow(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow, ContractWindow window)
{
    const core::Edition edition = mainWindow.policy().edition();
    // The factory captures window and edition by value, so it does not depend on the locals of
    // this call.
    return OpenDocumentForm(podaci, mainWindow, ContractCaption(window),
                            [window, edition] { return std::make_unique<ContractMode>(window, edition); });
}

// Ties each menu item to its window. Items the main window does not have are skipped, so one table
// serves menus that differ. The commands keep pointers to `podaci` and `mainWindow`, which must
// outlive them.
void InstallContractCommands(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow)
{
    const std::pair<const char*, ContractWindow> items[] = {
        {"Generisanjeautorskoghonorara1", ContractWindow::Author},
        {"MenuItem13", ContractWindow::Work},
        {"MenuItem30", ContractWindow::Engagement},
        {"MenuItem267", ContractWindow::SalaryPrinciple},
        {"MenuItem329", ContractWindow::Bonus},
    };
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &mainWindow;
    for (const auto& [name, window] : items) {
        // A plain copy for the lambda: a structured binding such as `window` cannot be captured
        // before C++20.
        const ContractWindow which = window;
        if (mainWindow.menuItem(QString::fromLatin1(name)))
            mainWindow.onMenuItem(QString::fromLatin1(name),
                                  ui::guarded([p, w, which] { OpenContractWindow(*p, *w, which); }));
    }
}

} // namespace contracts
