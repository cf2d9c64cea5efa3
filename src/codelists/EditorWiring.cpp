/*
 * Fills the callback members of the two kinds of list editor with the checks, pickers, printouts
 * and outside services that the editors call without knowing them. WireUniver1 and WireUniver2 act
 * once per form, and the objects their hooks need after the call are made children of that form.
 * The modal pickers opened here live on the stack: they are wired, configured, shown, and read
 * before they go out of scope. Hooks keep the data module, and some the policy, by pointer, so
 * both must outlive whatever is wired with them.
 */
#include "codelists/EditorWiring.h"

#include "codelists/IzvSifF.h"
#include "codelists/ListPrint.h"
#include "codelists/PersonChecks.h"
#include "codelists/Univer1F.h"
#include "codelists/Univer2F.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/Prompter.h"
#include "edition/EditionPolicy.h"
#include "shell/FilterDialogs.h"
#include "shell/MenuPlace.h"
#include "shell/ModuleChoice.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QCheckBox>
#include <QObject>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

constexpr char kWired[] = "brenvikWired";

/// The text of the box of the editor's current page bound to a field.
QString boxText(const TUniver1F& form, const QString& field)
{
    QWidget* page = form.notebookPage(form.page());
    if (!page)
        return {};
    // A box matches by its object name or by its bound field, ignoring case, and the first match
    // wins. Reading the box rather than the dataset gives the text as it stands on the page, even
    // if it has not reached the record.
    for (ui::DbLineEdit* e : page->findChildren<ui::DbLineEdit*>())
        if (e->objectName().compare(field, Qt::CaseInsensitive) == 0
            || e->dataField().compare(field, Qt::CaseInsensitive) == 0)
            return e->text();
    return {};
}

// Yields an empty string for a null, closed or empty dataset and for a column it does not have, so
// callers can pass optional lists and fields unchecked.
QString currentText(const db::Dataset* ds, const QString& field)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    const db::Field* f = ds->findField(field);
    return f ? f->asString() : QString();
}

/// The settings file where Ctrl+O keeps an editor's sort orders: the one
/// the data module reads, for as long as the editor lives.
class SortSettings : public QObject {
public:
    SortSettings(QObject& owner, const shell::Settings& file) : QObject(&owner), settings(file) {}
    shell::Settings settings;
};

/// Keeps what a master-detail editor's hooks use for as long as the editor lives.
class Univer2Helpers : public QObject {
public:
    Univer2Helpers(TUniver2F& form, const edition::Policy& policy) : QObject(&form), pickers(form.podaci())
    {
        WireClassificationPickers(pickers, form.podaci(), policy);
    }
    ClassificationPickers pickers;
};

} // namespace

void WireUniver1(TUniver1F& form)
{
    // The mark is a dynamic property on the form itself. A second pass would add another
    // SortSettings and wrap createPicker around its own wrapper.
    if (form.property(kWired).toBool())
        return;
    form.setProperty(kWired, true);
    shell::TPodaciF* podaci = &form.podaci();

    form.personRefusal = [](TUniver1F& f) {
        if (!f.list())
            return PersonRefusal{};
        // The statuses of the contract kind the user works in.
        const edition::Policy policy(f.edition().programBudget() ? core::Edition::ProgramBudget
                                                                 : core::Edition::Standard);
        // A contract kind without a menu of its own falls back to the general "Ugovori" menu, so
        // the refusal can still tell the user where the statuses are kept.
        const QString menu = shell::ModuleChoice::MenuOfContractKind(f.podaci().session().ContractKind);
        const QString statuses
            = shell::MenuItemCaptioned(policy, menu.isEmpty() ? u"Ugovori"_s : menu, u"Status osiguranika na PIO"_s);
        return PersonRecordRefusal(f.podaci().budzet, f.title(),
                                   [&f](const QString& field) { return boxText(f, field); }, *f.list(),
                                   shell::MenuPlace(policy, statuses));
    };
    form.validatePersonRecord = [](TUniver1F& f) {
        // Goes through the form's own hook instead of repeating the check, so replacing
        // personRefusal changes the validation with it.
        const PersonRefusal refusal = f.personRefusal(f);
        ShowPersonRefusal(refusal);
        return refusal.empty();
    };
    form.codeFieldExit = [](TUniver1F& f) {
        ui::DbLineEdit* code = f.DBEdit(1);
        // Returning the focus holds the user in the code box until the check for this title
        // accepts the text.
        if (code && !CheckDirectUserCode(f.title(), code->text()))
            code->setFocus();
    };
    form.userRights = [](TUniver1F& f) {
        // The service is looked up at each click, not at wiring time, so one installed after the
        // editor was opened still takes effect.
        if (const EditorServices& services = EditorContext::of(f.podaci()).services; services.showProhibitions)
            services.showProhibitions(f.podaci());
    };
    form.changePassword = [](TUniver1F& f) {
        if (const EditorServices& services = EditorContext::of(f.podaci()).services; services.passwordDialog)
            ChangeUserPassword(f.podaci(), services.passwordDialog);
    };
    form.roleRights = [](TUniver1F& f) {
        DefineRoleProhibitions(f.podaci(), {[&f] { f.BitBtn3Click(); }, [&f] { f.BitBtn2Click(); }});
    };
    form.printList = [](TUniver1F& f) {
        ListPrintRequest request;
        request.title = f.title();
        request.list = f.list();
        request.edition = f.edition().programBudget() ? core::Edition::ProgramBudget : core::Edition::Standard;
        request.analyticOnly = [&f](bool on) {
            f.CheckBox1->setChecked(on);
            f.Edit1Change();
        };
        PrintList(f.podaci(), request);
    };
    form.exportExcel = [podaci](TUniver1F&) { ExportContractPersonsToExcel(*podaci); };
    // Ctrl+I: the payments of the current person under contract; in any
    // other list nothing.
    form.personContractPayments = [podaci](TUniver1F& f) {
        const auto& show = EditorContext::of(*podaci).services.personContractPayments;
        const db::Dataset* list = f.list();
        // The window title is what identifies the list here; changing that caption elsewhere would
        // silently disable Ctrl+I.
        if (!show || f.title() != u"Sifrarnik angazovanih lica po ugovoru"_s || !list || !list->active()
            || list->isEmpty())
            return;
        QString name = currentText(list, u"KomNaz"_s);
        // Without a joined name it is built from the two parts. Trimming removes the space left
        // when one part is missing: an empty Ime and Prezime "X" give " X", then "X".
        if (name.isEmpty())
            name = (currentText(list, u"Ime"_s) + u' ' + currentText(list, u"Prezime"_s)).trimmed();
        show(*podaci, currentText(list, u"Sifra"_s), name);
    };
    form.showScheme = [podaci](const QString& konto, const QString& naziv) {
        if (const auto& show = EditorContext::of(*podaci).services.showAccountScheme)
            show(*podaci, konto, naziv);
    };
    // Read once, unlike the services above: the dialog must be in the context before an editor is
    // wired, or that editor keeps a null one.
    form.filterDialog = EditorContext::of(*podaci).services.filterDialog.data();
    // The form points into a copy of the settings held by a child object, so the pointer stays
    // valid until the form is destroyed.
    form.settings = &(new SortSettings(form, podaci->settings()))->settings;
    // Pickers of the record pages' lookup buttons are wired like their opener.
    form.createPicker = [base = form.createPicker](const QString& title) {
        // base is the hook as it was before this assignment; calling form.createPicker here would
        // recurse without end. Wiring the new picker wraps its hook in turn, so a picker opened
        // from a picker is wired as well.
        std::unique_ptr<TUniver1F> picker = base(title);
        WireUniver1(*picker);
        return picker;
    };
}

Univer1Picker MakeUniver1Picker(shell::TPodaciF& podaci, const edition::Policy& policy)
{
    // Only pointers are captured, so the returned function must not be called after the data
    // module or the policy is gone.
    shell::TPodaciF* p = &podaci;
    const edition::Policy* pol = &policy;
    return [p, pol](const Univer1PickRequest& r) -> std::optional<Univer1Pick> {
        TUniver1F picker(*p, *pol, r.caption);
        WireUniver1(picker);
        Univer1Setup s;
        s.page = r.page;
        s.list = r.dataset;
        s.refresh = false; // the caller made the list current
        s.searchColumns = r.searchColumns;
        s.searchIndex = r.selectedColumn;
        s.extras = r.extras;
        s.analyticOnlyBox = r.analyticOnlyBox;
        s.applySearch = r.analyticOnlyBox;
        picker.configure(s);
        // Comes after configure because the remembered filter is read from the list the picker was
        // given. Both values are stored before the analytics view is shown.
        if (r.analyticsView) {
            picker.analytics->AnalyticsKindIndex = r.analyticsKindIndex;
            picker.analytics->AnalyticsListFilter = picker.list() ? picker.list()->filter() : QString();
            picker.showAnalyticsView();
        }
        picker.setTransferMode(r.pickMode);
        if (picker.execPicker() != QDialog::Accepted)
            return std::nullopt;
        // The chosen values are copied out here, since the picker is destroyed on return.
        return Univer1Pick{picker.ChosenKey, picker.ChosenValue2, picker.ChosenValue3, picker.ChosenValue4,
                           picker.ChosenValue5};
    };
}

void WireClassificationPickers(ClassificationPickers& pickers, shell::TPodaciF& podaci,
                               const edition::Policy& policy)
{
    pickers.univer1 = MakeUniver1Picker(podaci, policy);
    // Reads the memory when called, so it reports the kind and filter of the latest analytics
    // window, not those at wiring time.
    pickers.lastAnalytics = [p = &podaci] {
        const AnalyticsMemory& m = EditorContext::of(*p).analytics;
        return AnalyticsChoice{m.AnalyticsKindIndex, m.AnalyticsListFilter};
    };
}

void WireUniver2(TUniver2F& form, const edition::Policy& policy)
{
    if (form.property(kWired).toBool())
        return;
    form.setProperty(kWired, true);
    // The form owns the helpers, and form.pickers points inside them; the two therefore end
    // together.
    auto* helpers = new Univer2Helpers(form, policy);
    form.pickers = &helpers->pickers;
    shell::TPodaciF* p = &form.podaci();
    const edition::Policy* pol = &policy;
    form.accountPicker = [p, pol]() -> std::optional<std::pair<QString, QString>> {
        TUniver1F picker(*p, *pol, u"Kontni plan "_s);
        WireUniver1(picker);
        Univer1Setup s;
        s.page = u"1"_s;
        s.list = u"MyKonta2"_s;
        s.refresh = false;
        s.searchColumns = {u"Konto"_s, u"Naziv"_s};
        s.analyticOnlyBox = true;
        s.applySearch = true;
        picker.configure(s);
        picker.setTransferMode(u"kon u zatvKon"_s);
        if (picker.execPicker() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{picker.ChosenKey, picker.ChosenValue2};
    };
    form.print = [](TUniver2F& f) { PrintUniver2List(f); };
}

void PrintUniver2List(TUniver2F& form)
{
    db::Dataset* detail = form.UniverSource();
    if (!detail)
        return;
    const Univer2Print settings = Univer2PrintSettings(form.caption());
    UnivSifSetup setup;
    setup.title = settings.title.isEmpty() ? form.caption() : settings.title;
    // Each setting is applied only when it is filled in for this caption; otherwise the defaults
    // of UnivSifSetup stand.
    if (!settings.masterField.isEmpty())
        setup.directUser = currentText(form.GoreS(), settings.masterField);
    if (!settings.detailField1.isEmpty())
        setup.code.field = settings.detailField1;
    if (!settings.detailField2.isEmpty())
        setup.name.field = settings.detailField2;
    // Declared outside the block so the finished pages outlive the data source. The block ends
    // before the preview opens, which also drops the busy cursor while the user reads.
    report::PageDocument doc;
    {
        ui::BusyCursor busy;
        TIzvSifF print(ActiveFirmFrame(form.podaci()));
        // Laying out the report moves through the detail rows, so the user's place is saved first
        // and restored afterwards.
        const db::Dataset::Bookmark where = detail->bookmark();
        report::DatasetSource source(*detail);
        doc = report::ReportLayoutEngine().run(print.UnivSif(source, setup));
        detail->gotoBookmark(where);
    }
    ui::prompter().modalForm(u"TIzvSifF"_s, [&doc] {
        report::previewDocument(doc);
        return 1;
    });
}

QWidget* CreateUsersEditor(shell::TPodaciF& podaci, const edition::Policy& policy)
{
    // The stored password (a hash) is never shown, only the calculated Sifra1.
    if (db::Dataset* users = podaci.MyKorisnici)
        if (db::Field* stored = users->findField(u"Sifra"_s))
            stored->visible = false;
    auto* form = new TUniver1F(podaci, policy, u"Administracija korisnika programa"_s);
    // Hooks are set before configure, the same order as in the pickers above.
    WireUniver1(*form);
    Univer1Setup s;
    s.page = u"3"_s;
    s.dataset = podaci.MyKorisnici;
    s.refresh = false; // made current by the command
    s.searchColumns = {u"Korisnicko ime"_s};
    s.helpContext = 15;
    form->configure(s);
    return form;
}

} // namespace codelists
