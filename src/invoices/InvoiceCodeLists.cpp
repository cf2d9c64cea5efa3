/*
 * Sets up four code lists that share the table `zaposleni` and are told apart by its `Status`
 * column, and ties menu items to the windows that edit them. CreateInvoiceCodeLists makes a
 * dataset for each definition and hangs the numbering, posting and deleting rules on its events.
 * InstallInvoiceCodeListCommands connects each menu item to run(), which opens the window and then
 * adapts its account panel to the list. Event and menu handlers keep pointers into the static
 * tables of definitions and commands, so those tables must not be changed once built.
 */
#include "invoices/InvoiceCodeLists.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/Univer1F.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbCheckBox.h"
#include "shell/GlavnaF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <QLabel>

#include <vector>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

using codelists::CodeListDef;

// `name` becomes the dataset's name and `status` the value its rows carry in `Status`. The two may
// differ, as with `MestoTroska` and "Mesto troska", so one cannot stand in for the other.
CodeListDef listOf(const QString& name, const QString& status, codelists::NumberScope scope, int width,
                   const QString& suffixCategory, const QString& title, codelists::DeleteRule deletion)
{
    CodeListDef d;
    d.name = name;
    d.table = u"zaposleni"_s;
    d.discColumn = u"Status"_s;
    d.discValue = status;
    d.scope = scope;
    d.width = width;
    d.suffixCategory = suffixCategory;
    d.title = title;
    d.deletion = deletion;
    d.payeesAfterPost = true;
    return d;
}

const std::vector<CodeListDef>& definitions()
{
    using S = codelists::NumberScope;
    using R = codelists::DeleteRule;
    // Static because install() keeps the address of each entry in its event handlers; a vector
    // built anew on each call would leave them dangling. The status values are repeated in the
    // filters of commands() and must agree with them, or a window would show other rows than its
    // dataset is set up for.
    static const std::vector<CodeListDef> defs = {
        listOf(u"UlPromet"_s, u"UlPromet"_s, S::SameDiscriminatorSuffix, 3, u"Vrste ulaznog prometa"_s,
               u"Vrste ul prometa"_s, R::Never),
        listOf(u"Namene"_s, u"Namene"_s, S::SameDiscriminatorSuffix, 3, u"Popis namena"_s, u"Namene"_s, R::Never),
        listOf(u"MestoTroska"_s, u"Mesto troska"_s, S::SameDiscriminatorSuffix, 5, u"Mesta troskova"_s,
               u"Mesta troskova"_s, R::Checked),
        listOf(u"AvansOS"_s, u"Avansi OS"_s, S::SameDiscriminator, 2, {}, u"Avansi osnovnih sredstava"_s, R::Free),
    };
    return defs;
}

// Every field gets its visibility set, so nothing carries over from an earlier open. Only
// `UlPromet` shows its code and name parts separately; the other lists show just the combined
// `KomNaz`.
void showFields(db::Dataset& d)
{
    static const QStringList turnover = {u"KomNaz"_s, u"Sifra"_s, u"Naziv"_s, u"Record"_s, u"SifraGla"_s,
                                         u"SifraSuf"_s};
    const bool all = d.componentName() == u"UlPromet"_s;
    for (int i = 0; i < d.fieldCount(); ++i) {
        db::Field& f = *d.fieldAt(i);
        f.visible = all ? turnover.contains(f.name(), Qt::CaseInsensitive) : f.name() == u"KomNaz"_s;
    }
}

void install(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds)
{
    shell::TPodaciF* p = &podaci;
    const CodeListDef* d = &def;
    ds.setFilter(codelists::DiscriminatorFilter(def));
    ds.addCalculatedField(u"KomNaz"_s).setDisplayLabel(def.title);
    ds.onCalcFields = [](db::Dataset& x) {
        // Code, space, name: a row with code "004" and name "Oprema" reads "004 Oprema".
        x.field(u"KomNaz"_s).setValue(x.field(u"Sifra"_s).asString() + u' ' + x.field(u"Naziv"_s).asString());
    };
    // Visibility and the field handlers are set again at each open. `width` is captured by value,
    // so these handlers do not depend on the definition.
    ds.afterOpen = [width = def.width](db::Dataset& x) {
        showFields(x);
        // The full code is composed from its parts, so a change to either one has to rebuild it.
        for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
            x.field(f).onChange = [width](db::Field& field) { shell::ComposeCodeOfField(field, width); };
    };
    // The general insert step runs first, then a new row of `Namene` gets `Prekidac` set to 1.
    // That is the field behind the check box "Konta za PDV", so new purposes start with it on.
    ds.afterInsert = [p, d](db::Dataset& x) {
        codelists::CodeListAfterInsert(*p, *d, x);
        if (d->name == u"Namene"_s)
            x.field(u"Prekidac"_s).setValue(1);
    };
    ds.beforePost = [p](db::Dataset& x) { p->ConventionBeforePost(x); };
    ds.afterPost = [p](db::Dataset& x) {
        p->ConventionAfterPost(x);
        // After the ordinary post step, `SviPrimaoci` is refreshed too, so that the posted change
        // is not left out of it.
        codelists::RefreshTwins(*p, {u"SviPrimaoci"_s});
    };
    ds.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    ds.beforeDelete = [p, d](db::Dataset& x) { codelists::CodeListBeforeDelete(*p, *d, x); };
    ds.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
    codelists::InstallNumberAtPost(podaci, def, ds);
}

// --- the menu commands ------------------------------------------------------------

codelists::CodeListCommand command(const QString& item, const QString& title, const QString& dataset,
                                   const QString& filter)
{
    codelists::CodeListCommand c;
    c.item = item;
    c.title = title;
    c.dataset = dataset;
    c.filter = filter;
    c.helpContext = 90;
    return c;
}

// The list is built once and stays in place, because the menu handlers hold the addresses of its
// entries. The two real estate commands name datasets that definitions() does not have; the other
// four use the datasets created here.
const std::vector<codelists::CodeListCommand>& commands()
{
    static const std::vector<codelists::CodeListCommand> list = [] {
        std::vector<codelists::CodeListCommand> v;
        v.push_back(command(u"Vrsteulaznogprometa1"_s, u"Vrste ulaznog prometa"_s, u"UlPromet"_s,
                            u"Status='UlPromet'"_s));
        v.push_back(command(u"Popisnamena1"_s, u"Popis namena"_s, u"Namene"_s, u"Status='Namene'"_s));
        v.push_back(command(u"Mestatroskova1"_s, u"Mesta troskova"_s, u"MestoTroska"_s, u"Status='Mesto troska'"_s));
        v.push_back(command(u"Popisavansaosnovnihsredstava1"_s, u"Avansi osnovnih sredstava"_s, u"AvansOS"_s,
                            u"Status='Avansi OS'"_s));
        v.push_back(command(u"Popisvrstanepokretnosti1"_s, u"Popis vrsta nepokretnosti"_s, u"tabNepokr_Vrste"_s,
                            u"Status='Nepokr vrste'"_s));
        codelists::CodeListCommand realEstate = command(u"Popisnepokretnosti1"_s, u"Popis nepokretnosti"_s,
                                                        u"tabNepokr"_s, u"Status='Nepokr'"_s);
        realEstate.page = u"Nepokretnosti"_s;
        // The three lookup lists are named with their own filters, to be refreshed before the
        // window is used. All of this must be set before push_back, which stores a copy.
        realEstate.refreshFirst = {{u"tabNepokr_Vrste_LookUp"_s, u"Status='Nepokr vrste'"_s},
                                   {u"Opstine_LookUp"_s, u"Status='Opstine'"_s},
                                   {u"tabGradovi_LookUp"_s, u"Status='Gradovi'"_s}};
        v.push_back(realEstate);
        return v;
    }();
    return list;
}

/// The account panel of page 2: the accounts a list carries, under its captions.
void showAccounts(codelists::TUniver1F& f, const QStringList& captions, bool vatAccountsSwitch)
{
    f.control(u"2"_s, u"Panel4"_s)->setVisible(true);
    const QString labels[] = {u"LabelKonto1"_s, u"LabelKonto2"_s, u"LabelKonto3"_s};
    const QString edits[] = {u"Konto1"_s, u"Konto2"_s, u"Konto3"_s};
    // Goes through all three rows, not just those with captions, so unused ones are hidden
    // explicitly. With two captions, rows 1 and 2 are shown and relabelled and row 3 disappears; a
    // fourth caption would be ignored.
    for (int i = 0; i < 3; ++i) {
        const bool shown = i < captions.size();
        f.pageLabel(labels[i])->setVisible(shown);
        f.control(u"2"_s, edits[i])->setVisible(shown);
        if (shown)
            f.pageLabel(labels[i])->setText(captions[i]);
    }
    f.pageLabel(u"LabelKategorija"_s)->setVisible(false);
    f.control(u"2"_s, u"Kategorija"_s)->setVisible(false);
    auto* vat = f.control<ui::TJRDBCheckBoxMySQL>(u"2"_s, u"JRDBCheckBoxMySQL2"_s);
    vat->setVisible(vatAccountsSwitch);
    // The check box is bound to `Prekidac` only where it is shown; for the other lists it is
    // hidden and its binding left alone.
    if (vatAccountsSwitch) {
        vat->setDataField(u"Prekidac"_s);
        vat->setText(u"Konta za PDV"_s);
    }
}

// Items are matched by menu name, which must be spelled as in commands(). An item without a
// branch, such as `Mestatroskova1`, keeps the window as the command opened it.
void applyFurtherSettings(codelists::TUniver1F& f, const QString& item)
{
    if (item == u"Vrsteulaznogprometa1"_s)
        showAccounts(f, {u"Konto PDV (opšta stopa):"_s, u"Konto PDV (posebna stopa):"_s, u"Konto PDV (nadoknade):"_s},
                     false);
    else if (item == u"Popisnamena1"_s)
        showAccounts(f, {u"Konto avansa [klasa 1]"_s, u"Konto avansa [klasa 2]"_s}, true);
    else if (item == u"Popisavansaosnovnihsredstava1"_s)
        showAccounts(f, {u"Konto osnovnih sredst. [klasa 0]:"_s}, false);
}

void run(shell::TPodaciF& podaci, shell::TGlavnaF& window, const codelists::CodeListCommand& c)
{
    try {
        QWidget* form = codelists::RunCodeListCommand(podaci, window, c);
        // The cast gives null for a window of another class, or for no window, and the panel
        // settings are then skipped.
        if (auto* f = qobject_cast<codelists::TUniver1F*>(form))
            applyFurtherSettings(*f, c.item);
    } catch (const db::Abort&) {
        // An abort ends the command without a message. The busy cursor is switched off here
        // because the exception may have skipped the code that would have done it.
        ui::prompter().setBusyCursor(false);
    } catch (const db::DbError& e) {
        // The cursor is restored before the message is shown, so the user does not answer it under
        // a busy cursor.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
    }
}

} // namespace

// Each dataset is created under its definition's name. showFields compares that name, and the
// invoice checks ask the data module for `UlPromet`, `Namene` and `AvansOS` by the same names.
void CreateInvoiceCodeLists(shell::TPodaciF& podaci)
{
    for (const CodeListDef& def : definitions())
        install(podaci, def, podaci.createDataset<db::TableDataset>(podaci.budzet, def.name, def.table));
}

// The handlers keep plain pointers to the data module and the main window, so both must outlive
// the menu connections.
void InstallInvoiceCodeListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const codelists::CodeListCommand& c : commands()) {
        const codelists::CodeListCommand* command = &c;
        window.onMenuItem(c.item, [p, w, command] { run(*p, *w, *command); });
    }
}

} // namespace invoices
