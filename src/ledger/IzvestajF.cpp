/*
 * Runs the window in which the finance reports are set up and started. Pages of controls are built
 * on first use; `request` gathers their values, and `run` hands them to the builder or exporter
 * registered under the window's caption. The caption thus selects the report, and it also decides
 * which special branches apply. The search edits filter datasets that live in the data module and
 * are shared with other windows, so `activated`, `deactivated` and `closeEvent` set and release
 * those filters. `PreviewPending` tells them that a preview took the focus and the searches must
 * stay.
 */
#include "ledger/IzvestajF.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer2F.h"
#include "edition/EditionPolicy.h"
#include "ledger/ReportPages.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/ScrollingPage.h"
#include "requests/entry/CodeListBox.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// A static inside a function exists from the first call on, so a registration works however early
// it comes. The same holds for the two maps below.
QMap<QString, ReportBuilder>& builders()
{
    static QMap<QString, ReportBuilder> map;
    return map;
}

QMap<QString, ReportBuilder>& exporters()
{
    static QMap<QString, ReportBuilder> map;
    return map;
}

QMap<QString, ReportPageFactory>& pageFactories()
{
    static QMap<QString, ReportPageFactory> map;
    return map;
}

// These texts are compared with `caption_` for equality. A letter changed here alone would drop
// the window's special handling without any error.
const QString kSubsidiaryCards = u"Kartice pomocne knjige"_s;
const QString kGeneralCards = u"Kartice glavne knjige"_s;
const QString kSubsidiaryAnalyticCards = u"Kartice pomocne knjige (sa analitikama)"_s;
const QString kPaidUnpaid = u"Pregled placenih i neplacenih zahteva po primaocima"_s;
// The resting filter of the account list: clearing an account search returns to it, not to an
// unfiltered list.
const QString kAnalyticAccounts = u"tipKonta='analiticki'"_s;

/// The analytics of the current account in a book (the analytic cards'
/// list): the distinct analytics of the account's lines with the person's
/// or partner's names; `NazivAnalitika` is the code and the name.
db::QueryDataset& analyticsList(shell::TPodaciF& podaci)
{
    // The query is created once and found by name afterwards, so windows opened later share it.
    if (auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(u"KartAn"_s)))
        return *q;
    // The second SQL line is only a placeholder condition. reloadAnalytics replaces exactly that
    // line, `sql()[1]`, so the `where` part must stay second.
    auto& q = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"KartAn"_s,
        QStringList{u"select distinct s.SifProj,z.naziv,z.prezime,z.ime from finstavke s ,zaposleni z"_s,
                    u"where (s.SifraKonta='AAAAAAAA')"_s});
    q.readOnly = true;
    q.addCalculatedField(u"NazivAnalitika"_s);
    // The name wins when it is filled; otherwise surname and first name are joined. Trimming
    // removes the blank that is left when one of those two is missing.
    q.onCalcFields = [](db::Dataset& d) {
        const QString name = d.field(u"naziv"_s).asString().trimmed();
        const QString person = (d.field(u"prezime"_s).asString() + u' ' + d.field(u"ime"_s).asString()).trimmed();
        d.field(u"NazivAnalitika"_s)
            .setValue(d.field(u"SifProj"_s).asString() + u' ' + (name.isEmpty() ? person : name));
    };
    return q;
}

/// A search edit's filter on `column` for the typed text `t`.
QString startsWith(const QString& column, const QString& t)
{
    // A dataset filter takes '*' as its wildcard, unlike the '%' of SQL. The brackets let the
    // result be joined to other conditions with "and".
    return u'(' + column + u" like "_s + db::filterText(t + u'*') + u')';
}

void setFilter(shell::TPodaciF& podaci, const QString& dataset, const QString& filter)
{
    if (db::Dataset* d = podaci.dataset(dataset))
        d->setFilter(filter);
}

} // namespace

void RegisterReportBuilder(const QString& caption, ReportBuilder builder)
{
    // A second registration under the same caption replaces the first.
    builders().insert(caption, std::move(builder));
}

ReportBuilder FindReportBuilder(const QString& caption)
{
    // An unknown caption gives an empty builder, which the callers test before use.
    return builders().value(caption);
}

void RegisterExcelExport(const QString& caption, ReportBuilder exporter)
{
    exporters().insert(caption, std::move(exporter));
}

ReportBuilder FindExcelExport(const QString& caption)
{
    return exporters().value(caption);
}

void RegisterReportPage(const QString& name, ReportPageFactory factory)
{
    pageFactories().insert(name, std::move(factory));
}

void PreviewReport(const ReportRequest& request, const report::PageDocument& document)
{
    // The flag has to be set before the modal form opens: opening it can deactivate the report
    // window, and `deactivated` must then already know that the searches are to be kept. A request
    // without a window is previewed all the same.
    if (request.window) {
        request.window->PreviewPending = true;
        request.window->setLastPreview(document);
    }
    ui::prompter().modalForm(u"TIzvFinF"_s, [&document] {
        report::previewDocument(document);
        return 1;
    });
}

void PrintReport(const ReportRequest& request, const std::function<std::optional<report::PageDocument>()>& layOut)
{
    std::optional<report::PageDocument> doc;
    {
        // The inner block ends the busy cursor before the preview opens, so the user does not read
        // the report under a waiting cursor.
        ui::BusyCursor busy;
        doc = layOut();
    }
    // An empty result means the layout was not produced, and no preview opens.
    if (doc)
        PreviewReport(request, *doc);
}

bool CheckAccountRanges(TIzvestajF* window, const ReportRequest& request,
                        const std::vector<std::pair<QString, QString>>& pairs)
{
    // Shows the message, puts the focus into the named edit when there is a window, and returns
    // false so that the checks can return its result directly.
    const auto refuse = [window](const QString& message, const QString& edit) {
        ui::showMessage(message);
        if (window)
            if (auto* e = window->control<QLineEdit>(edit))
                e->setFocus();
        return false;
    };
    // Only a half-filled pair is refused; both ends empty pass as "no range". The focus goes to
    // the lower end whichever of the two is missing.
    for (const auto& [from, to] : pairs)
        if (request.text(from).isEmpty() != request.text(to).isEmpty())
            return refuse(u"Morate uneti konto od - do"_s, from);
    // The digits are checked for all lower ends first and then for all upper ends, so with several
    // wrong entries the focus lands on the first in that order.
    std::vector<QString> order;
    for (const auto& p : pairs)
        order.push_back(p.first);
    for (const auto& p : pairs)
        order.push_back(p.second);
    for (const QString& edit : order) {
        // Only the digits 0 to 9 pass: "4211" is accepted, "42a" or a blank inside is refused, and
        // an empty edit has nothing to refuse.
        for (const QChar ch : request.values.value(edit).toString())
            if (ch < u'0' || ch > u'9')
                return refuse(u"Unos konta nije pravilan"_s, edit);
    }
    return true;
}

TIzvestajF::TIzvestajF(shell::TPodaciF& podaci, shell::TGlavnaF* main, const QString& caption, QWidget* parent)
    : QWidget(parent), podaci_(&podaci), main_(main), caption_(caption)
{
    setObjectName(u"IzvestajF"_s);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    notebook_ = new QStackedWidget(this);
    notebook_->setObjectName(u"Notebook1"_s);
    // A page taller than the window (the filters of a program-budget
    // report on a 1366×768 screen) scrolls rather than squeezing its fields.
    layout->addWidget(new ui::ScrollingPage(notebook_, this), 1);
    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton(u"Povratak"_s, this);
    back_->setObjectName(u"BitBtn6"_s);
    excel_ = new QPushButton(u"Excel"_s, this);
    excel_->setObjectName(u"Button4"_s);
    // Hidden from the start; `showPage` only enables or disables the button and does not show it.
    excel_->hide();
    buttons->addStretch(1);
    buttons->addWidget(excel_);
    buttons->addWidget(back_);
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    connect(excel_, &QPushButton::clicked, this, &TIzvestajF::exportToExcel);
}

TIzvestajF::~TIzvestajF() = default;

bool TIzvestajF::event(QEvent* event)
{
    // The base class handles the event first. A layout request comes when a page's contents
    // change, and that is when the window may have become too narrow.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitWidthToPages();
    return handled;
}

void TIzvestajF::fitWidthToPages()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Only a normal subwindow is resized: a maximized or minimized one has its size from its
    // state, and without an MDI area there is no room to measure.
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized())
        return;
    // A window not shown yet keeps the sizes its layouts had before the
    // opener showed its rows: they are asked again.
    if (!isVisible()) {
        for (QWidget* w : findChildren<QWidget*>())
            if (w->layout()) {
                w->layout()->invalidate();
                w->updateGeometry();
            }
        layout()->invalidate();
        updateGeometry();
    }
    // A main window not shown yet has not laid its area out: the screen is
    // the room then.
    QMdiArea* area = sub->mdiArea();
    const int room = area->isVisible() ? area->viewport()->width() : area->screen()->availableGeometry().width();
    // The form's own need (its layout has just been asked again), with the
    // window's frame; the window's cached hint follows a round later.
    const int frame = sub->width() - width();
    // Takes the larger need but never more than the room. With a hint of 700, a form of 820, a
    // frame of 16 and a room of 1300 this gives 836; a window at x = 600 would end at 1436 and is
    // moved to 464.
    const int wanted = std::min(std::max(sub->minimumSizeHint().width(), minimumSizeHint().width() + frame), room);
    // The window only grows, so a width the user has chosen is not taken back.
    if (wanted <= sub->width())
        return;
    sub->resize(wanted, sub->height());
    // Moved left as far as the wider window needs.
    if (sub->x() + wanted > room)
        sub->move(std::max(0, room - wanted), sub->y());
}

core::Edition TIzvestajF::edition() const
{
    // Without a main window there is no policy to ask, and the form behaves as in the
    // program-budget edition.
    return main_ ? main_->policy().edition() : core::Edition::ProgramBudget;
}

TIzvestajF* TIzvestajF::Open(shell::TGlavnaF& main, const QString& caption)
{
    QMdiSubWindow* sub = main.OpenMdiChild(caption, [&main, caption]() -> QWidget* {
        return new TIzvestajF(*main.podaci(), &main, caption);
    });
    auto* form = sub ? qobject_cast<TIzvestajF*>(sub->widget()) : nullptr;
    // The mark on the subwindow keeps a repeated Open from connecting again, which would run
    // `activated` and `deactivated` twice for each change of focus. It also limits the sizing
    // below to the first time.
    if (form && !sub->property("activationWired").toBool()) {
        sub->setProperty("activationWired", true);
        // The standard edition's pages have no program-budget group.
        const bool pb = main.policy().edition() == core::Edition::ProgramBudget;
        // These are lower limits: a subwindow that is already wider or higher keeps its size.
        sub->resize(std::max(sub->width(), 470), std::max(sub->height(), pb ? 720 : 560));
        connect(sub, &QMdiSubWindow::windowStateChanged, form,
                [form](Qt::WindowStates before, Qt::WindowStates now) {
                    // The signal also comes for maximizing and minimizing, so the states before
                    // and after are compared and only a change of the active bit counts.
                    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                        form->activated();
                    else if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                        form->deactivated();
                });
    }
    return form;
}

// Returns the page called `name`, building it the first time. A registered factory goes before the
// built-in pages; the result is null when neither makes one.
QWidget* TIzvestajF::page(const QString& name)
{
    for (int i = 0; i < notebook_->count(); ++i)
        if (notebook_->widget(i)->objectName() == name)
            return notebook_->widget(i);
    QWidget* created = nullptr;
    if (const ReportPageFactory factory = pageFactories().value(name)) {
        created = factory(*this);
    } else {
        // Created ahead of the page, so that `KartAn` can already be found by name while the page
        // is being built.
        if (name == u"0"_s)
            analyticsList(*podaci_);
        created = BuildReportPage(*this, name);
    }
    if (!created)
        return nullptr;
    // The object name is the key by which this method and `values` find the page again.
    created->setObjectName(name);
    notebook_->addWidget(created);
    if (name == u"0"_s) {
        // The analytics follow the current account.
        if (db::Dataset* accounts = podaci_->dataset(u"MyKonta"_s)) {
            // Both signals are needed: moving to another account changes the analytics, and so
            // does a new set of rows, as after a filter.
            connect(accounts, &db::Dataset::scrolled, this, &TIzvestajF::reloadAnalytics);
            connect(accounts, &db::Dataset::rowsReset, this, &TIzvestajF::reloadAnalytics);
        }
        // The account list may already stand on a row, and no signal would come for it, so the
        // first load is done here.
        reloadAnalytics();
    }
    return created;
}

void TIzvestajF::showPage(const QString& name)
{
    // When no page can be made, the page shown before and `currentPage_` stay as they are.
    if (QWidget* w = page(name)) {
        notebook_->setCurrentWidget(w);
        currentPage_ = name;
        // Once the opener has shown the page's rows (a window not shown yet
        // hears of no layout change).
        QTimer::singleShot(0, this, [this] { fitWidthToPages(); });
    }
    // A caption whose report or workbook is not built yet offers no button
    // that would do nothing.
    const bool prints = static_cast<bool>(FindReportBuilder(caption_));
    // The search covers the pages built so far; only buttons carrying the `printsReport` mark are
    // touched, so pickers and other buttons stay usable.
    for (QPushButton* b : notebook_->findChildren<QPushButton*>())
        if (b->property("printsReport").toBool())
            b->setEnabled(prints);
    excel_->setEnabled(static_cast<bool>(FindExcelExport(caption_)));
}

QVariantMap TIzvestajF::values(const QString& pageName) const
{
    QVariantMap out;
    QWidget* p = nullptr;
    // Looks among the existing pages only. A page that was never shown is not built for this and
    // gives an empty map.
    for (int i = 0; i < notebook_->count(); ++i)
        if (notebook_->widget(i)->objectName() == pageName)
            p = notebook_->widget(i);
    if (!p)
        return out;
    for (QWidget* w : p->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Qt names its own inner widgets with "qt_", such as the edit inside a spin box; they
        // would otherwise appear as controls of the page.
        if (name.isEmpty() || name.startsWith(u"qt_"_s))
            continue;
        // The first type that matches decides the form of the value: a date, a bool, a spin box's
        // number as text so that RequestText can read it, a typed text, a list box's code, a combo
        // box's index.
        if (auto* d = qobject_cast<QDateEdit*>(w))
            out.insert(name, d->date());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            out.insert(name, c->isChecked());
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            out.insert(name, QString::number(s->value()));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out.insert(name, e->text());
        else if (auto* l = qobject_cast<requests::CodeListBox*>(w))
            out.insert(name, l->code());
        else if (auto* b = qobject_cast<QComboBox*>(w))
            out.insert(name, b->currentIndex());
        else if (auto* v = qobject_cast<QTableView*>(w)) {
            // A table gives the key of its dataset's current row, using the field named in
            // `keyField`. With no open dataset, no rows or no such field the name is still
            // entered, but with an invalid value, which RequestIndex reads as nothing selected.
            auto* model = qobject_cast<ui::DatasetModel*>(v->model());
            db::Dataset* ds = model ? model->dataset() : nullptr;
            const QString key = v->property("keyField").toString();
            if (ds && ds->active() && !ds->isEmpty() && ds->findField(key))
                out.insert(name, ds->field(key).value());
            else
                out.insert(name, QVariant());
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // A list marked `chooses` is a selection and gives its row, -1 when none is current.
            // Any other list gives all its captions in order, the form that RequestItems expects.
            if (list->property("chooses").toBool()) {
                out.insert(name, list->currentRow());
            } else {
                QStringList items;
                for (int i = 0; i < list->count(); ++i)
                    items << list->item(i)->text();
                out.insert(name, items);
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && name.startsWith(u"RadioGroup"_s)) {
            // The group gives the caption of its checked button, or an empty text when none is
            // checked.
            QString chosen;
            for (QRadioButton* r : g->findChildren<QRadioButton*>())
                if (r->isChecked())
                    chosen = r->text();
            out.insert(name, chosen);
        }
    }
    return out;
}

ReportRequest TIzvestajF::request(const QString& pageName) const
{
    ReportRequest r;
    r.caption = caption_;
    r.page = pageName;
    r.values = values(pageName);
    // The method is const, but PreviewReport sets `PreviewPending` and the last preview through
    // this pointer.
    r.window = const_cast<TIzvestajF*>(this);
    r.edition = edition();
    return r;
}

void TIzvestajF::print(const QString& pageName)
{
    run(FindReportBuilder(caption_), pageName);
}

void TIzvestajF::exportToExcel()
{
    // The export takes the values of the page shown last, while `print` is told its page.
    run(FindExcelExport(caption_), currentPage_);
}

void TIzvestajF::run(const ReportBuilder& builder, const QString& pageName)
{
    if (!builder)
        return;
    // Reading the controls is inside the block as well, so an exception from either step ends as a
    // message and does not travel on into Qt's event handling. The busy cursor is switched off
    // first, since the failed step may have left it on.
    try {
        builder(*podaci_, request(pageName));
    } catch (const std::exception& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
    }
}

// Turns the text of a search edit into a filter of the dataset behind it. The edit's name picks
// the dataset and the combo box that names the column; for some edits the window's caption decides
// as well.
void TIzvestajF::searchChanged(QLineEdit* edit)
{
    const QString name = edit->objectName();
    const QString t = edit->text();
    const auto column = [this](const QString& combo) {
        auto* c = control<QComboBox>(combo);
        return c ? c->currentText() : QString();
    };
    const QString analytic = u"(tipKonta='analiticki')"_s;
    if (name == u"Edit53"_s) {
        // The analytics belong to the account, so a new account search drops the search among the
        // analytics.
        if (auto* e = control<QLineEdit>(u"Edit54"_s))
            e->clear();
        setFilter(*podaci_, u"MyKonta"_s,
                  t.isEmpty() ? kAnalyticAccounts : analytic + u" and "_s + startsWith(column(u"ComboBox12"_s), t));
    } else if (name == u"Edit54"_s) {
        // The order follows the items of `ComboBox14`. `clamp` turns -1, nothing selected, into
        // the first column.
        static const QStringList columns = {u"SifProj"_s, u"Naziv"_s, u"Prezime"_s, u"Ime"_s};
        auto* c = control<QComboBox>(u"ComboBox14"_s);
        const int i = c ? std::clamp(c->currentIndex(), 0, 3) : 0;
        setFilter(*podaci_, u"KartAn"_s, t.isEmpty() ? QString() : startsWith(columns[i], t));
    } else if (name == u"Edit28"_s) {
        if (caption_ == kSubsidiaryCards || caption_ == kGeneralCards) {
            setFilter(*podaci_, u"MyKonta"_s,
                      t.isEmpty() ? kAnalyticAccounts : analytic + u" and "_s + startsWith(column(u"ComboBox9"_s), t));
        } else if (caption_ == kPaidUnpaid) {
            // The position matches the item index of `ComboBox6`. Index 0 is an empty text, whose
            // filter is the bare wildcard and so asks for no particular status.
            static const QStringList statuses = {QString(),        u"komitent"_s,    u"primaoc"_s,
                                                 u"Banke"_s,       u"Opstine"_s,     u"autor"_s,
                                                 u"stalno zaposlen"_s, u"UlPromet"_s, u"Namene"_s,
                                                 u"Mesto troska"_s, u"Drzave"_s,      u"UgAnalitike"_s};
            auto* kinds = control<QComboBox>(u"ComboBox6"_s);
            const int i = kinds ? std::clamp(kinds->currentIndex(), 0, 11) : 0;
            QString filter = startsWith(u"status"_s, statuses[i]);
            // The typed text narrows the chosen status further. "Vrsta" is a caption without a
            // column of that name here, so it searches `Naziv`.
            if (!t.isEmpty())
                filter += u" and "_s + startsWith(column(u"ComboBox9"_s) == u"Vrsta"_s ? u"Naziv"_s
                                                                                     : column(u"ComboBox9"_s),
                                                  t);
            setFilter(*podaci_, u"SviPrimaoci"_s, filter);
        }
    } else if (name == u"Edit1"_s || name == u"Edit2"_s || name == u"Edit3"_s || name == u"Edit12"_s) {
        // The numbers do not always agree: `Edit12` takes its column from `ComboBox5`, while
        // `ComboBox12` belongs to `Edit53`.
        static const QMap<QString, QString> combos = {{u"Edit1"_s, u"ComboBox1"_s}, {u"Edit2"_s, u"ComboBox2"_s},
                                                      {u"Edit3"_s, u"ComboBox3"_s}, {u"Edit12"_s, u"ComboBox5"_s}};
        setFilter(*podaci_, u"MyIndirKorisnici"_s, t.isEmpty() ? QString() : startsWith(column(combos.value(name)), t));
    }
}

// Loads the analytics of the account on which `MyKonta` stands, taken from the book that the
// caption belongs to.
void TIzvestajF::reloadAnalytics()
{
    db::QueryDataset& list = analyticsList(*podaci_);
    db::Dataset* accounts = podaci_->dataset(u"MyKonta"_s);
    const bool subsidiary
        = caption_ == kSubsidiaryAnalyticCards || caption_ == u"Popis otvorenih stavki (pomocna knjiga)"_s;
    // Without a current account the condition asks for a placeholder account code, so the query is
    // still valid and can be opened.
    QString where = u"where (s.SifraKonta='AAAAAAAA')"_s;
    if (accounts && accounts->active() && !accounts->isEmpty())
        where = u"where s.sifproj=z.sifra and (s.SifraKonta = "_s
            + db::sql::text(accounts->field(u"Konto"_s).asString()) + u") and (s.SifProj is not null) and (s.SifProj<>'') and "_s
            + u"s.VrstaKnjige = "_s + db::sql::text(subsidiary ? u"Pomocna"_s : u"Glavna"_s);
    // The statement is changed while the query is closed, and opening it reads the new rows. Only
    // the second line is replaced; the select list stays.
    list.close();
    list.sql()[1] = where;
    list.open();
}

// Opens a picker and writes the choice into the edits beside `button`. Each button has three
// edits, for the master code, the picked code and the name, and works only under the captions
// listed for it.
void TIzvestajF::pickUser(const QString& button)
{
    QString direct, indirect, name;
    if (button == u"SpeedButton9"_s) {
        direct = u"Edit37"_s;
        indirect = u"Edit27"_s;
        name = u"Edit29"_s;
        // In the daily turnover the same button chooses a document type instead. Code and name go
        // to `Edit27` and `Edit29`, the two edits that LayOutDailyTurnover reads.
        if (caption_ == u"Dnevni izvestaj finansijskog prometa"_s) {
            if (!main_)
                return;
            const codelists::Univer1PickRequest r = codelists::CodeListPickRequest(
                u"Vrste promena u pomocnoj knjizi"_s, u"MyGlKnjDok"_s, u"promena u dnevni"_s);
            const std::optional<codelists::Univer1Pick> pick = codelists::MakeUniver1Picker(*podaci_, main_->policy())(r);
            if (pick) {
                control<QLineEdit>(indirect)->setText(pick->code);
                control<QLineEdit>(name)->setText(pick->name);
            }
            return;
        }
        if (caption_ != kSubsidiaryCards && caption_ != kGeneralCards && caption_ != kPaidUnpaid
            && caption_ != u"Kartice pomocne knjige - kumulativni izvestaj"_s
            && caption_ != u"Kartice glavne knjige - kumulativni izvestaj"_s)
            return;
    } else if (button == u"SpeedButton10"_s) {
        if (caption_ != kSubsidiaryAnalyticCards && caption_ != u"Kartice glavne knjige (sa analitikama)"_s)
            return;
        direct = u"Edit38"_s;
        indirect = u"Edit39"_s;
        name = u"Edit40"_s;
    } else if (button == u"SpeedButton11"_s) {
        if (caption_ != u"Kartice pomocne knjige - opseg"_s && caption_ != u"Kartice glavne knjige - opseg"_s)
            return;
        direct = u"Edit41"_s;
        indirect = u"Edit42"_s;
        name = u"Edit43"_s;
    } else {
        return;
    }
    db::Dataset* users = podaci_->dataset(u"MyIndirKorisnici"_s);
    // Brought up to date before the picker opens, because the name of the picked user is looked up
    // in this dataset afterwards.
    if (users)
        podaci_->RefreshIfChanged(*users);
    const codelists::Univer2List* list = codelists::FindUniver2List(u"Popis indirektnih korisnika"_s);
    if (!list)
        return;
    auto form = std::make_unique<codelists::TUniver2F>(*podaci_);
    form->hide();
    form->configure(*list);
    form->PickMode = u"IndirKor u stavke"_s;
    form->makePicker();
    // `form` keeps the ownership until the method ends, so the picked codes can still be read
    // after the dialog has closed. A cancelled dialog or an empty pick leaves the edits untouched.
    codelists::TUniver2F* f = form.get();
    if (ui::prompter().modalForm(u"TUniver2F"_s, [f] { return f->exec(); }) != QDialog::Accepted
        || f->PickedCode.isEmpty())
        return;
    control<QLineEdit>(direct)->setText(f->PickedMasterCode);
    control<QLineEdit>(indirect)->setText(f->PickedCode);
    QString picked;
    // `locate` moves the current row of the shared dataset. When the code is not found there, the
    // name edit is emptied instead of keeping the name of an earlier pick.
    if (users && users->active() && users->locate(u"Sifra"_s, f->PickedCode))
        picked = users->field(u"Naziv"_s).asString();
    control<QLineEdit>(name)->setText(picked);
}

// Keeps the search texts of the card windows when another window takes over. During a preview the
// edits and the filter are left alone, because the user comes back to the same state.
void TIzvestajF::deactivated()
{
    auto* e28 = control<QLineEdit>(u"Edit28"_s);
    auto* e53 = control<QLineEdit>(u"Edit53"_s);
    auto* e54 = control<QLineEdit>(u"Edit54"_s);
    if (caption_ == kSubsidiaryCards && e28) {
        if (!PreviewPending)
            setFilter(*podaci_, u"MyKonta"_s, QString());
        // The text is saved before the edit is cleared; the other way round an empty search would
        // be kept.
        keptSearch_[0] = e28->text();
        if (!PreviewPending)
            e28->clear();
    } else if (caption_ == kSubsidiaryAnalyticCards && e53 && e54) {
        // Slot 1 holds `Edit54` and slot 2 `Edit53`; `activated` has to read them the same way.
        keptSearch_[1] = e54->text();
        keptSearch_[2] = e53->text();
        if (!PreviewPending) {
            e54->clear();
            e53->clear();
        }
    }
}

void TIzvestajF::activated()
{
    if (caption_ != kSubsidiaryCards && caption_ != kSubsidiaryAnalyticCards)
        return;
    // The flag is used up here, so the next change of focus is treated as an ordinary one.
    if (PreviewPending) {
        // Back from the preview: the searches were kept as they were.
        PreviewPending = false;
        return;
    }
    // Another window may have changed the shared filter meanwhile. The resting filter is set
    // first, and a restored search can then narrow it.
    setFilter(*podaci_, u"MyKonta"_s, kAnalyticAccounts);
    const auto restore = [this](const QString& name, const QString& text) {
        if (auto* e = control<QLineEdit>(name); e && e->text() != text)
            e->setText(text);
    };
    if (caption_ == kSubsidiaryCards) {
        restore(u"Edit28"_s, keptSearch_[0]);
    } else {
        // `Edit53` has to come first: a change of it clears `Edit54` in searchChanged, and the
        // text restored there would be lost.
        restore(u"Edit53"_s, keptSearch_[2]);
        restore(u"Edit54"_s, keptSearch_[1]);
    }
}

void TIzvestajF::closeEvent(QCloseEvent* event)
{
    // With the flag cleared, `deactivated` takes the branch that empties the edits even if a
    // preview was still pending.
    PreviewPending = false;
    deactivated();
    if (caption_ == kSubsidiaryAnalyticCards)
        setFilter(*podaci_, u"MyIndirKorisnici"_s, QString());
    // Names without a control in this window are skipped, so one list serves all captions.
    for (const QString& name : {u"Edit53"_s, u"Edit54"_s, u"Edit13"_s, u"Edit2"_s, u"Edit28"_s, u"Edit3"_s,
                                u"Edit12"_s})
        if (auto* e = control<QLineEdit>(name))
            e->clear();
    if (caption_ == kPaidUnpaid) {
        // The filter is stored on the main window before it is removed, since the list is shared
        // and must not stay narrowed after this window has gone.
        if (db::Dataset* list = podaci_->dataset(u"SviPrimaoci"_s)) {
            if (main_)
                main_->setProperty("AnalyticsListFilter", list->filter());
            list->setFilter(QString());
        }
    }
    // The shared account list no longer follows this window.
    if (db::Dataset* accounts = podaci_->dataset(u"MyKonta"_s))
        disconnect(accounts, nullptr, this, nullptr);
    QWidget::closeEvent(event);
}

} // namespace ledger
