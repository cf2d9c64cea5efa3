/*
 * Carries out the commands around a contract calculation that are not plain data entry: changing
 * the payment date or OVP code of the current header row, searching contracts, copying a person's
 * last contract number, opening a page field's picker and building the grid's popup menu. The two
 * header changes share one path: currentCalculation finds the row or shows a message, and
 * ChangeCurrentCalculation edits and posts it. Pickers write into the form's header or line
 * dataset. Report items have no logic of their own: ContractReportCommand maps their text to a
 * main window action, which the menu triggers and whose enabled state it mirrors.
 */
#include "contracts/ContractFormCommands.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "contracts/ContractRecords.h"
#include "requests/data/RevenueProposal.h"
#include "contracts/ContractWindows.h"
#include "contracts/DateOrMonthDialog.h"
#include "contracts/UnosAutoriF.h"

#include "platform/db/Dataset.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/lists/TableWindow.h"
#include "shell/EditGuards.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>

#include <array>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

const QString kNoCalculation = u"Morate izabrati neki ugovor."_s;

/// The main window's command of each report item, by window: authors, work
/// contracts, engagements. "Obracun po licima angazovanim po ugovorima" of
/// the author-fee window runs the per-author calculation ("Obracun po
/// autorima"), as the other two windows run their per-person ones.
struct ReportItem {
    // The menu text doubles as the lookup key: ContractReportCommand compares it whole, and
    // CreateContractListMenu compares two of these texts to place its separators, so a changed
    // text has to be changed there as well.
    const char16_t* item;
    // Indexed 0 for authors, 1 for work contracts, 2 for engagements, as ContractReportCommand
    // computes it. Swapping two names within a row would make an item run another window's command
    // without any error.
    std::array<const char16_t*, 3> command;
};
// The order is the order in the menu, because CreateContractListMenu adds its items by walking
// this table from first to last.
constexpr std::array<ReportItem, 6> kReportItems = {{
    {u"Zbirna rekapitulacija lica angazovanih po ugovorima",
     {u"Rekapitulacijapoautorima1", u"MenuItem31", u"MenuItem42"}},
    {u"Obracun po licima angazovanim po ugovorima", {u"Obracunpoautorima1", u"MenuItem32", u"MenuItem44"}},
    {u"OPJ Obrazac", {u"OPJ2Obrazac1", u"MenuItem34", u"MenuItem46"}},
    {u"Specifikacija uz poresku prijavu (OPJ obrazac)",
     {u"Specifikacijauzporeskuprijavu2", u"Specifikacijauzporeskuprijavu1", u"Specifikacijauzporeskuprijavu3"}},
    {u"Obrazac M-UN ili M-UNK", {u"ObrazacMUNiliMUNKnovi1", u"MenuItem26", u"MenuItem48"}},
    {u"Specifikacija MUN obrasca", {u"SpecifikacijaMUNKobrasca1", u"MenuItem27", u"MenuItem49"}},
}};

/// The header table's current calculation, or null (message shown) when
/// the list is empty or closed.
db::Dataset* currentCalculation(shell::TPodaciF& podaci)
{
    db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s);
    // An unregistered, a closed and an empty table all end in the same message, so callers test
    // for null and need no message of their own.
    if (!h || !h->active() || h->isEmpty()) {
        ui::showMessage(kNoCalculation);
        return nullptr;
    }
    return h;
}

} // namespace

// Both callers in this file test for a calculation before asking the user, and this tests again
// after the answer. True means that post() returned; an exception from edit(), setValue() or
// post() leaves the function without a result.
bool ChangeCurrentCalculation(shell::TPodaciF& podaci, const QString& field, const QVariant& value)
{
    db::Dataset* h = currentCalculation(podaci);
    if (!h)
        return false;
    // A header already in edit needs no pass, since its edit has begun. The value joins that edit,
    // and the post below then saves the other pending changes of the row along with it.
    if (!TUnosAutoriF::editing(h)) {
        // The pass is for this edit alone: whatever stops the edit before
        // its guard asks, no later edit finds it.
        shell::SkipEditGuardsOnce(podaci, *h);
        // Runs when this block ends, whether edit() returned or threw, and so takes back a pass
        // that was not used. The row is identified by its Record value, or by 0 when the field is
        // absent or null.
        const auto spent = qScopeGuard([&podaci, h] {
            const db::Field* key = h->findField(u"Record"_s);
            shell::TakeSkipEditGuards(podaci, kHeaderTable, key && !key->isNull() ? key->asInteger() : 0);
        });
        h->edit();
    }
    h->field(field).setValue(value);
    h->post();
    return true;
}

void ChangePaymentDate(shell::TPodaciF& podaci)
{
    // Asked before the dialog opens, so that without a calculation the user gets the message at
    // once and not after choosing a date.
    if (!currentCalculation(podaci))
        return;
    TfrmBrenvik_Izbor& dialog = TfrmBrenvik_Izbor::of(podaci);
    dialog.prepareDate(u"OPJ Datum:"_s, QDateTime::currentDateTime());
    if (dialog.showModal() == QDialog::Accepted)
        ChangeCurrentCalculation(podaci, u"dtDatumPlacanja"_s, dialog.chosenDate());
}

void ChangeOvpCode(shell::TPodaciF& podaci)
{
    if (!currentCalculation(podaci))
        return;
    const std::optional<QString> code = ui::prompter().input(u"Promena sifre OVP"_s, u"Unesite sifru OVP"_s, {});
    // A cancelled prompt gives no value and an accepted blank one an empty string. Both leave the
    // calculation untouched, so this command can replace the code but not clear it.
    if (!code || code->isEmpty())
        return;
    ChangeCurrentCalculation(podaci, u"strPPP_OVP"_s, *code);
}

QString ContractSearchSql(const QString& kind, const QString& subKind)
{
    // The joins are inner ones: a calculation without lines gives no row, nor does a line whose
    // person is missing or has another status than 'autor'. `where 1=1` lets each condition after
    // it begin with `and`.
    QString sql = u"select g.record, g.BrojObracuna, g.VrstaUgovora, g.SifraVrstaUgovora, z.sifra, z.ime, "
                  "z.prezime, s.Neto\nfrom ugovorigl g join ugovoristavke s on s.RecGla=g.record\n"
                  "join zaposleni z on z.Sifra=s.SifraZaposlenog and z.status='autor'\nwhere 1=1\n"_s
        + u"and g.vrstaugovora="_s + db::sql::text(kind) + u'\n';
    // For the kind `delo` the rows must match both codes; for another kind `subKind` is ignored,
    // so callers may pass whatever they hold.
    if (kind == u"delo"_s)
        sql += u"and g.sifravrstaugovora="_s + db::sql::text(subKind) + u'\n';
    return sql + u"order by g.BrojObracuna, s.BrojDokumenta"_s;
}

void FindContract(shell::TPodaciF& podaci, QWidget* parent, ContractWindow window, const QString& subKind)
{
    if (window != ContractWindow::Author && window != ContractWindow::Work && window != ContractWindow::Engagement)
        return;
    // The search needs a dataset that takes its own SQL. If `QUg` is not registered or is of
    // another type, the cast gives null and the command ends without a message.
    auto* q = dynamic_cast<db::QueryDataset*>(podaci.dataset(u"QUg"_s));
    if (!q)
        return;
    // Closed before its statement is replaced, so that the open below fetches the rows of the new
    // SQL instead of keeping those of an earlier search.
    q->close();
    q->setSql(ContractSearchSql(ContractKindOf(window), subKind));
    {
        // The block confines the busy cursor to the query; it has to be gone when the table window
        // opens for the user.
        ui::BusyCursor busy;
        q->open();
    }
    requests::TableWindowRequest r;
    r.caption = u"Pretraga ugovora"_s;
    r.dataset = q;
    r.columns = {u"BrojObracuna"_s, u"VrstaUgovora"_s, u"SifraVrstaUgovora"_s, u"Zap"_s, u"Neto"_s};
    requests::ShowTableWindow(podaci, parent, r);
}

QString LastContractNumberOf(shell::TPodaciF& podaci, const QString& code)
{
    podaci.budzet.ensureConnected();
    return podaci.budzet
        .scalar(u"select Brojugovora from ugovoristavke where SifraZaposlenog="_s + db::sql::text(code)
                + u" order by Record desc limit 1"_s)
        .toString();
}

void CopyContractNumber(shell::TPodaciF& podaci, db::Dataset& lines)
{
    // A closed dataset is not asked for its fields; it ends in the same message as an absent or
    // blank person code.
    const db::Field* person = lines.active() ? lines.findField(u"SifraZaposlenog"_s) : nullptr;
    if (!person || person->asString().trimmed().isEmpty()) {
        ui::showMessage(u"Morate da fokusirate pravo polje, ili nije popunjeno vazno polje za prenos"_s);
        return;
    }
    // Unlike ChangeCurrentCalculation, this does not start an edit itself. It throws before the
    // query and the write, so a browsed line stays as it was.
    if (!TUnosAutoriF::editing(&lines))
        throw db::DbError(u"Skup podataka nije u režimu izmene"_s);
    // A person without a saved number gives an empty text, which replaces whatever the field held
    // before.
    lines.field(u"Brojugovora"_s).setValue(LastContractNumberOf(podaci, person->asString().trimmed()));
}

void PickForContractPage(TUnosAutoriF& form, const QString& field)
{
    shell::TPodaciF& podaci = form.podaci();
    // These four names go to the header; every other name goes to the line dataset. A name that no
    // branch below knows opens no picker and changes nothing.
    const bool onHeader = field == u"IK"_s || field == u"FK"_s || field == u"overava"_s || field == u"odobrava"_s;
    db::Dataset* target = onHeader ? form.goreS() : form.UniverDS();
    if (!target || !target->active())
        return;
    codelists::ClassificationPickers pickers(podaci);
    codelists::WireClassificationPickers(pickers, podaci, form.mainWindow().policy());
    db::Dataset& row = *target;
    if (field == u"SifraZaposlenog"_s) {
        pickers.PickContractPerson(row, field);
    } else if (field == u"Konto"_s || field == u"EK2"_s) {
        // Both accounts are picked the same way and differ in the request's text, but only a newly
        // taken `Konto` changes further fields of the line. A cancelled pick must skip that part,
        // or the sub-code of an unchanged account would be lost.
        const codelists::Univer1PickRequest r
            = codelists::AccountPickRequest(field == u"Konto"_s ? u"konta u UnosAut"_s : u"ek2 u UnosAut"_s);
        if (pickers.pickSingle(row, r, {}, field) && field == u"Konto"_s) {
            row.field(u"PEK"_s).setValue(QString());
            podaci.budzet.ensureConnected();
            row.field(u"SifraVrstaAnalitike"_s)
                .setValue(podaci.budzet
                              .scalar(u"select SifraVrstaAnalitike from konta where Konto="_s
                                      + db::sql::text(row.field(u"Konto"_s).asString()) + u" limit 1"_s)
                              .toString());
        }
    } else if (field == u"PEK"_s) {
        pickers.pickMasterDetail(row, u"Popis podsifri ekonomskih klasifikacija"_s, u"PEK u stavke"_s, u"PEK"_s,
                                 u"Konto"_s);
    } else if (field == u"IzF"_s) {
        // A source picked takes the place of the revenue account and the
        // sub-code of the one before; its own revenue account is proposed.
        if (pickers.PickSourceOfFinancing(row)) {
            // Emptied before the proposal is worked out: ProposedRevenueAccount is handed the row
            // itself and so finds no account left from the former source.
            row.field(u"KontoPlac"_s).setValue(QString());
            row.field(u"PIF"_s).setValue(QString());
            row.field(u"KontoPlac"_s)
                .setValue(requests::ProposedRevenueAccount(row, row.field(u"IzF"_s).asString()));
        }
    } else if (field == u"KontoPlac"_s) {
        pickers.PickRevenueAccount(row, field, db::currentFieldText(&row, u"IzF"_s));
    } else if (field == u"PIF"_s) {
        pickers.PickSourceSubcode(row);
    } else if (field == u"FK"_s) {
        pickers.PickFunctionalClass(row);
    } else if (field == u"SP"_s) {
        pickers.PickProjectCode(row);
    } else if (field == u"IK"_s) {
        pickers.pickMasterDetail(row, u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s, field, {});
    } else if (field == u"overava"_s || field == u"odobrava"_s) {
        // Both signatories are chosen from the same list of persons; `field` decides which of the
        // two columns receives the code.
        pickers.pickSingle(row,
                           codelists::CodeListPickRequest(u"popis ovlascenih lica"_s, u"OvlLica"_s, u"ovllica u unos"_s),
                           u"Sifrarnik='Ovlascena lica'"_s, field);
    } else if (field == u"strPlacanje_Sifra"_s) {
        pickers.pickSingle(row,
                           codelists::CodeListPickRequest(u"Popis sifri placanja"_s, u"SifrePlacanja"_s,
                                                          u"sifreplacanja u unos"_s),
                           u"Sifrarnik='Sifre placanja'"_s, field);
    } else if (field == u"strPlacanjeSvrha_Sifra"_s) {
        pickers.pickSingle(row,
                           codelists::CodeListPickRequest(u"Popis svrha placanja"_s, u"SvrhePlacanja"_s,
                                                          u"svrheplacanja u unos"_s),
                           u"Sifrarnik='Svrhe placanja'"_s, field);
    }
}

QString ContractReportCommand(ContractWindow window, const QString& item)
{
    // Turns the window into a column of kReportItems. The -1 for other windows must be caught
    // before the cast below, where it would become a huge index.
    const int column = window == ContractWindow::Author ? 0
        : window == ContractWindow::Work                ? 1
        : window == ContractWindow::Engagement          ? 2
                                                        : -1;
    if (column < 0)
        return {};
    for (const ReportItem& r : kReportItems)
        if (item == QString::fromUtf16(r.item))
            return QString::fromUtf16(r.command[static_cast<size_t>(column)]);
    return {};
}

QMenu* CreateContractListMenu(TUnosAutoriF& form, ContractWindow window)
{
    // As a child of the form the menu is deleted with it. The connections below use the menu as
    // their context, so the handlers, which hold a bare pointer to the form, end with the menu.
    auto* menu = new QMenu(&form);
    menu->setObjectName(u"PopupMenu1"_s);
    TUnosAutoriF* f = &form;
    // Adds an item whose command runs through ui::runGuarded. New items should be added through
    // this helper too, so that they are run in the same way.
    const auto add = [menu](const QString& text, std::function<void()> run) {
        QAction* a = menu->addAction(text);
        QObject::connect(a, &QAction::triggered, menu, [run = std::move(run)] { ui::runGuarded(run); });
    };
    add(u"Refresh"_s, [f] { f->RefreshExecute(); });
    add(u"Sortiranje zahteva po zeljenom polju"_s, [f] {
        f->gridMaster->setFocus();
        f->OrderExecute();
    });
    menu->addSeparator();
    QList<QAction*> reports;
    for (const ReportItem& r : kReportItems) {
        const QString item = QString::fromUtf16(r.item);
        add(item, [f, window, item] {
            // The command is looked up at the click and not when the menu is built. If the main
            // window has no such action, the item does nothing.
            if (QAction* command = f->mainWindow().menuItem(ContractReportCommand(window, item)))
                command->trigger();
        });
        // Collects the action just added, which is the last one at this moment. It must happen
        // before the separator is added below, because a separator is an action too and would be
        // collected in its place.
        reports << menu->actions().back();
        if (item == u"Obracun po licima angazovanim po ugovorima"_s)
            menu->addSeparator();
        else if (item == u"Specifikacija MUN obrasca"_s)
            menu->addSeparator();
    }
    add(u"Promena datuma placanja"_s, [f] { ChangePaymentDate(f->podaci()); });
    add(u"Promena sifre OVP"_s, [f] { ChangeOvpCode(f->podaci()); });
    // A report item is offered while the main window's command it runs is.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [f, window, reports] {
        // Done at each opening, because the main window's commands may have been enabled or
        // disabled since. An item whose command is absent is greyed out.
        for (QAction* a : reports) {
            const QAction* command = f->mainWindow().menuItem(ContractReportCommand(window, a->text()));
            a->setEnabled(command && command->isEnabled());
        }
    });
    // With this policy the grid emits a signal on a right click instead of handling the event
    // itself. For a scroll area such as a table view the position is relative to the viewport, so
    // it is mapped through the viewport and not the grid.
    form.gridMaster->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form.gridMaster, &QWidget::customContextMenuRequested, menu,
                     [menu, f](const QPoint& at) { menu->popup(f->gridMaster->viewport()->mapToGlobal(at)); });
    return menu;
}

} // namespace contracts
