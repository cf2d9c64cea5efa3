// The uses of the table window that its caption selects besides the budget
// frame: pickers, grid editing of request lines, the journal picker, the
// year-closing lists' print button, the column filter and the access
// administration's module choice.

#include "budget/TabelaF.h"

#include "admin/ComponentCatalogue.h"
#include "budget/YearClosingList.h"
#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "ledger/Journals.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/ColumnFilter.h"
#include "shell/FilterDialogs.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace budget {

using namespace Qt::StringLiterals;

namespace {

// Compared with the whole window title in ComboBox1Change, so even a suffix added to the caption
// switches the module choice off.
const QString kAccessAdministration = u"Administracija pristupa modulima i menijima"_s;
const QString kCommuting = u"Prikaz obracuna naknada troskova za javni prevoz"_s;

// The column filter dialog the program shares among its windows.
shell::TFilterF* sharedFilterDialog()
{
    // Searches the application's open top-level widgets on each call instead of keeping a pointer,
    // so a destroyed dialog is never returned. The result is null when none exists, and callers
    // must test for it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<shell::TFilterF*>(w))
            return dialog;
    }
    return nullptr;
}

// A new row not yet posted counts as editing too, so cancel, insert and close treat it like a
// changed row.
bool editing(const db::Dataset& d)
{
    return d.state() == db::Dataset::State::Edit || d.state() == db::Dataset::State::Insert;
}

// A window over a query has no rows of a table to cancel or insert.
bool refusedForQuery(const db::Dataset& d)
{
    // True means the user has already been told and the caller must stop; a table passes silently
    // with false.
    if (!d.isQuery())
        return false;
    ui::showMessage(u"Ovaj pregled nije vezan za tabelu: stavke se ne mogu menjati.\r\nOperacija otkazana."_s);
    return true;
}

} // namespace

// Needs DBGrid1, its header, Button3 and ComboBox1 to exist already, since it connects to them.
// Run it once per window: a second run would connect the signals again and handle each double
// click twice.
void TTabelaF::installModes()
{
    ZahtOdustani = new QAction(u"Odustani"_s, this);
    ZahtOdustani->setObjectName(u"ZahtOdustani"_s);
    ZahtOdustani->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(ZahtOdustani, &QAction::triggered, this, [this] { ui::runGuarded([this] { ZahtOdustaniExecute(); }); });
    ZahtIns = new QAction(u"Nova stavka"_s, this);
    ZahtIns->setObjectName(u"ZahtIns"_s);
    ZahtIns->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(ZahtIns, &QAction::triggered, this, [this] { ui::runGuarded([this] { ZahtInsExecute(); }); });
    Filter = new QAction(u"Filter"_s, this);
    Filter->setObjectName(u"Filter"_s);
    Filter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(Filter, &QAction::triggered, this, [this] { ui::runGuarded([this] { FilterExecute(); }); });
    for (QAction* a : {ZahtOdustani, ZahtIns, Filter}) {
        // Limits the keys to focus inside this window. With Qt's default window-wide context, two
        // table windows in the same main window would both claim Ctrl+E and the shortcut would
        // become ambiguous. The addAction call is what makes the keys work without opening a menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(ZahtOdustani);
    PopupMenu1->addAction(ZahtIns);

    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGrid1DblClick(); }); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded([this, column] { TitleClick(column); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button3Click(); }); });
    // This signal also fires when code changes the current text, not just on a user's choice, so
    // ComboBox1Change has to check the window's use itself.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ui::runGuarded([this] { ComboBox1Change(); }); });
}

void TTabelaF::DBGrid1DblClick()
{
    // The dataset is not owned; the QPointer turns null if it is destroyed while the window is
    // still open.
    if (!dataset_ || !dataset_->active())
        return;
    db::Dataset& d = *dataset_;
    const QString caption = windowTitle();
    if (caption == u"Pretraga ugovora"_s) {
        db::Dataset* headers = podaci_.dataset(u"UgovoriGlTable"_s);
        // Moves the shared contract headers to the double-clicked record, so the choice is passed
        // on through their current row and PickedValue stays unset.
        if (headers && headers->active() && !d.isEmpty())
            headers->locate(u"record"_s, d.field(u"record"_s).value());
        close();
    } else if (caption.startsWith(u"Pretraga deviznih"_s)) {
        close();
    } else if (caption.startsWith(u"Zahtev"_s) || caption.startsWith(u"Knjizenja"_s)) {
        // With PickKind 1 the value comes from Brojknjizenja, with any other from BrojZahteva. On
        // an empty list PickedValue keeps its earlier value and the window still closes.
        if (!d.isEmpty())
            PickedValue = d.field(PickKind == 1 ? u"Brojknjizenja"_s : u"BrojZahteva"_s).value();
        close();
    } else if (caption == kCommuting) {
        // The record is read from PrevozObr when that dataset is open, otherwise from the bound
        // one.
        db::Dataset* list = podaci_.dataset(u"PrevozObr"_s);
        db::Dataset& rows = list && list->active() ? *list : d;
        if (!rows.isEmpty())
            PickedValue = rows.field(u"record"_s).value();
        close();
    } else if (caption.startsWith(u'&')) {
        close(); // the journal's lines are set up as the window closes
    } else if (caption.startsWith(u'@') || isReposting()) {
        db::Field* field = model_ ? model_->fieldOfColumn(DBGrid1->currentIndex().column()) : nullptr;
        if (!field)
            return;
        codelists::ClassificationPickers pickers(podaci_);
        codelists::WireClassificationPickers(pickers, podaci_, edition::Policy(Edition));
        // Upper-casing makes the comparisons below independent of how the dataset spells its
        // columns: "Ik" and "IK" both open the same picker.
        const QString name = field->name().toUpper();
        // Re-posting is tested first and reacts to the new-account column alone; a double click on
        // its other columns does nothing.
        if (isReposting()) {
            if (name == u"STRKONTONOVI"_s)
                pickers.PickAccount(d, field->name());
        } else if (name == u"IK"_s) {
            pickers.PickIndirectUser(d);
        } else if (name == u"FK"_s) {
            pickers.PickFunctionalClass(d);
        } else if (name == u"EK"_s) {
            pickers.PickAccount(d, u"EK"_s);
        } else if (name == u"PEK"_s) {
            pickers.PickEconomicSubcode(d);
        } else if (name == u"IZF"_s) {
            pickers.PickSourceOfFinancing(d);
        } else if (name == u"PIF"_s) {
            pickers.PickSourceSubcode(d);
        } else if (name == u"SP"_s) {
            pickers.PickProjectCode(d);
        }
    }
}

void TTabelaF::ZahtOdustaniExecute()
{
    // The query check comes before the state check, so the user gets the message even when no edit
    // is pending.
    if (!dataset_ || refusedForQuery(*dataset_))
        return;
    if (editing(*dataset_))
        dataset_->cancel();
}

void TTabelaF::ZahtInsExecute()
{
    if (!dataset_ || refusedForQuery(*dataset_))
        return;
    // Posting is tried only when an edit is pending; otherwise the insert follows directly.
    if (editing(*dataset_) && !shell::PostWithRecovery(*dataset_))
        return;
    dataset_->insert();
}

void TTabelaF::FilterExecute()
{
    if (windowTitle() != u"Zahtevi"_s || !dataset_ || !model_)
        return;
    shell::TFilterF* dialog = sharedFilterDialog();
    db::Field* field = model_->fieldOfColumn(DBGrid1->currentIndex().column());
    if (!dialog || !field)
        return;
    // Done after the dialog and column checks, so a missing one leaves the current filter in
    // place.
    dataset_->setFilter(QString());
    dialog->prepare(dataset_.data(), BaseFilter, field->name(), field->type() == db::FieldType::Date || field->type() == db::FieldType::DateTime,
                    field->displayLabel());
    ui::prompter().modalForm(u"TFilterF"_s, [dialog] { return dialog->exec(); });
}

void TTabelaF::TitleClick(int column)
{
    if (!dataset_ || !model_)
        return;
    // Restored before the checks below, so an earlier filter's caption does not remain when no
    // dialog or field is found, nor pile up over repeated clicks.
    setWindowTitle(BaseCaption);
    shell::TFilterF* dialog = sharedFilterDialog();
    db::Field* field = model_->fieldOfColumn(column);
    if (!dialog || !field)
        return;
    setWindowTitle(shell::ColumnFilterDialog(*dialog, *field, *dataset_, BaseFilter, BaseCaption));
}

void TTabelaF::Button3Click()
{
    PrintClosingJournal(*this);
}

void TTabelaF::ComboBox1Change()
{
    if (Catalogue && windowTitle() == kAccessAdministration)
        Catalogue->setModule(ComboBox1->currentText());
}

bool TTabelaF::closeMode()
{
    const QString caption = windowTitle();
    if (caption.startsWith(u'@') && dataset_ && editing(*dataset_)) {
        // Read before posting, because a successful post ends the insert state and the difference
        // between a new and a changed row would be lost.
        const bool inserting = dataset_->state() == db::Dataset::State::Insert;
        if (!shell::PostWithRecovery(*dataset_))
            return false;
        // Written for inserted rows only; a changed row is posted without a note.
        if (inserting)
            podaci_.WriteRefreshNote(*dataset_, shell::ChangeNote, u"insert"_s, QString(), 0);
    } else if (caption.startsWith(u'&')) {
        // The journal picker leaves the lines of the chosen journal open.
        ledger::ShowLinesOfCurrentJournal(podaci_);
    }
    // Reached in every use unless posting failed. The dialog is shared among windows, so it is
    // reset here before another window uses it.
    if (shell::TFilterF* dialog = sharedFilterDialog())
        shell::ResetColumnFilterDialog(*dialog, dataset_.data());
    return true;
}

} // namespace budget
