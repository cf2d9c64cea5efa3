// The advance-closing views of the payroll form: their frame, the marks of
// an item's state, the search over the employees, the cost lines of an item
// and its final calculation.

#include "compensations/ClosingDocumentRules.h"
#include "compensations/ClosingLineRules.h"
#include "compensations/ClosingPostings.h"
#include "compensations/CommutingClosing.h"
#include "compensations/CommutingRules.h"
#include "compensations/PerDiemClosing.h"
#include "compensations/CompensationPostings.h"
#include "compensations/ClosingRecipients.h"
#include "compensations/ConstantsCheck.h"
#include "compensations/DocumentRules.h"
#include "compensations/FinalCalculation.h"
#include "compensations/RuleHelpers.h"
#include "compensations/TripDialog.h"
#include "compensations/TroskoviF.h"
#include "contracts/DateOrMonthDialog.h"
#include "contracts/PostingTabs.h"
#include "payroll/ClosingView.h"
#include "payroll/TripCostRecap.h"
#include "payroll/ZaradeF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/KeyHints.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/SearchBar.h"
#include "requests/data/BudgetChecks.h"
#include "requests/data/DraftSession.h"
#include "shell/MessageCatalogue.h"
#include "shell/FilterDialogs.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

/// Draws an item's two state columns in a closing view as marks: an empty
/// box with a green tick when the value is 1, with a red cross otherwise.
class ClosingMarkDelegate : public QStyledItemDelegate {
public:
    // The form is both the delegate's parent and its source of the view: paint asks `closing()`
    // anew for each cell, so one delegate set on the grid marks the state columns in the item view
    // and paints plainly in the older view, where `closing()` is null.
    ClosingMarkDelegate(TZaradeF* form) : QStyledItemDelegate(form), form_(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The field is found through the model rather than by a fixed column number, so the marks
        // follow `obr` and `RecFinObrPl` wherever they stand. With another kind of model the cast
        // gives null, no field is found and the cell takes the default painting.
        const auto* model = qobject_cast<const ui::DatasetModel*>(index.model());
        const db::Field* f = model ? model->fieldOfColumn(index.column()) : nullptr;
        const bool mark = f && form_->closing()
                          && (f->name().compare(u"obr"_s, Qt::CaseInsensitive) == 0
                              || f->name().compare(u"RecFinObrPl"_s, Qt::CaseInsensitive) == 0);
        if (!mark) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        // The base class is not called for a marked cell, so its background has to be filled here.
        // The selected colour repeats the `#EAEAEA` of the form's style sheet; if one changes, the
        // other must follow or the marked cells will stand out in a selected row.
        painter->fillRect(option.rect,
                          option.state & QStyle::State_Selected ? QColor(0xEA, 0xEA, 0xEA) : option.palette.base().color());
        // The box is placed from the cell's corner and does not grow with it. A cell at left 100,
        // top 40 gets a box from (110, 41) to (123, 54), since the last pixel of a `QRect` is its
        // start plus the size less one.
        const QRect box(option.rect.left() + 10, option.rect.top() + 1, 14, 14);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::gray, 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        // The displayed text is compared, not the stored number, so an empty value, 0 or 2 gets
        // the red cross just as an item not yet calculated or paid does.
        const bool done = index.data(Qt::DisplayRole).toString().trimmed() == u"1"_s;
        if (done) {
            // The tick's three points are offsets from the box's top left corner: with the box at
            // (110, 41) the line runs (113, 48), (116, 52), (122, 44).
            painter->setPen(QPen(QColor(0, 150, 0), 2));
            painter->drawPolyline(QPolygon({box.topLeft() + QPoint(3, 7), box.topLeft() + QPoint(6, 11),
                                            box.topLeft() + QPoint(12, 3)}));
        } else {
            painter->setPen(QPen(Qt::red, 2));
            // Both strokes stay three pixels inside the box. With the box from (110, 41) to (123,
            // 54) they run from (113, 44) to (120, 51) and from (120, 44) to (113, 51).
            painter->drawLine(box.topLeft() + QPoint(3, 3), box.bottomRight() - QPoint(3, 3));
            painter->drawLine(box.topRight() + QPoint(-3, 3), box.bottomLeft() + QPoint(3, -3));
        }
        painter->restore();
    }

private:
    // Not owned; as the delegate's parent the form deletes the delegate, not the reverse.
    TZaradeF* form_;
};

const QString kNoCostLine = u"U izabranoj naknadi ne postoji nijedan trošak.\r\nOperacija otkazana."_s;
const QString kNoCalculation = u"Ne postoji nijedna naknada.\r\nOperacija otkazana."_s;

// The shared guard before a current row is read: a null, closed or empty dataset gives false, so
// callers may pass `DoleS()` or a looked-up dataset without testing the pointer first, and may
// dereference it after true.
bool itemsPresent(const db::Dataset* d)
{
    return d && d->active() && d->recordCount() > 0;
}

} // namespace

const ClosingView* TZaradeF::closing() const
{
    // Both closing views look up the same caption table; `calculationClosing_` alone decides which
    // of the two methods answers. At most one of them is therefore non-null, and the slots use
    // that to tell the views apart.
    return calculationClosing_ ? nullptr : ClosingViewOfCaption(windowTitle());
}

const ClosingView* TZaradeF::calculationClosing() const
{
    return calculationClosing_ ? ClosingViewOfCaption(windowTitle()) : nullptr;
}

qint64 TZaradeF::calculationClosingHeader() const
{
    // Outside the older view the upper list does not hold calculations (in the item view it holds
    // employees), so its `Record` must not be taken for a calculation number. That case and an
    // empty list both end as 0, which callers read as "no calculation".
    const db::Dataset* header = calculationClosing() ? gore_.data() : nullptr;
    return itemsPresent(header) ? header->field(u"Record"_s).asInteger() : 0;
}

// Builds the closing controls, mostly hidden, and connects them; `showClosingFrame` and
// `showCalculationClosingFrame` then decide what is seen. Both use these controls without testing
// most of them, so this must have run before either. It creates new widgets at each call and needs
// the page control, the panels and `DBGrid2` to exist already.
void TZaradeF::buildClosingControls()
{
    // The selected row of every grid in the form's own light grey.
    setStyleSheet(u"QTableView { selection-background-color: #EAEAEA; selection-color: black; }"_s);

    Panel7 = new QWidget(this);
    Panel7->setObjectName(u"Panel7"_s);
    const ui::SearchBar search = ui::AddSearchBar(Panel7);
    comboFilter = search.comboFilter;
    editFilter = search.editFilter;
    Panel7->setVisible(false);
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
        outer->insertWidget(1, Panel7);
    // The slots run through `ui::runGuarded`, as do the other commands connected here. Choosing
    // another field reaches the employee list in two steps: `comboFilterChange` empties the text,
    // and the text's own change signal then sets the filter.
    connect(comboFilter, &QComboBox::currentIndexChanged, this,
            [this] { ui::runGuarded([this] { comboFilterChange(); }); });
    connect(editFilter, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { editFilterChange(); }); });

    // The payment postings' page.
    if (QWidget* page = PageControl1->widget(3)) {
        // The page is the fourth one (index 3). Without it `Frame121DBGrid3` stays null, which is
        // why both frame methods test the grid before giving it a model.
        auto* box = new QVBoxLayout(page);
        Frame121DBGrid3 = ui::recordGrid(u"DBGrid3"_s, page);
        Frame121DBGrid3->setObjectName(u"Frame121DBGrid3"_s);
        box->addWidget(Frame121DBGrid3);
        // A payment posting prints as its journal.
        connect(Frame121DBGrid3, &QAbstractItemView::doubleClicked, this,
                [this] { ui::runGuarded([this] { Frame121DBGrid3DblClick(); }); });
        auto* print = new QAction(u"Ispis naloga za knjizenje"_s, Frame121DBGrid3);
        print->setObjectName(u"Frame121IspisNaloga"_s);
        connect(print, &QAction::triggered, this, [this] { ui::runGuarded([this] { Frame121DBGrid3DblClick(); }); });
        Frame121DBGrid3->addAction(print);
        // With this policy Qt builds the context menu from the grid's own actions, so the print
        // action needs no menu object of its own; it runs the same slot as the double click.
        Frame121DBGrid3->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    // A view does not take ownership of its delegate; the form passed to the constructor does, as
    // parent.
    DBGrid2->setItemDelegate(new ClosingMarkDelegate(this));
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGrid2DblClick(); }); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    Vrednostiporaunima1 = PopupMenu1->addAction(u"Informacije o troskovima vezanim za naknadu"_s);
    Vrednostiporaunima1->setObjectName(u"Vrednostiporaunima1"_s);
    connect(Vrednostiporaunima1, &QAction::triggered, this, [this] { ui::runGuarded([this] { DBGrid2DblClick(); }); });
    QAction* report = PopupMenu1->addAction(u"Izvestaj - troskovi vezani za naknadu"_s);
    report->setObjectName(u"Izvestajtroskovivezanizanaknadu1"_s);
    connect(report, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { Izvestajtroskovivezanizanaknadu1Click(); }); });
    PopupMenu1->addSeparator();
    Ispravka1 = PopupMenu1->addAction(u"Ispravka"_s);
    Ispravka1->setObjectName(u"Ispravka1"_s);
    connect(Ispravka1, &QAction::triggered, this, [this] { ui::runGuarded([this] { Ispravka1Click(); }); });
    BitBtn4 = new QPushButton(u"Ispravka"_s, Panel1);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn4->setVisible(false);
    BitBtn4->setToolTip(u"Upisuje šifru izabranog zaposlenog kao primaoca zahteva i analitiku knjiženja svih "
                        "njegovih naknada službenog puta (kada je zaposlenom promenjena šifra)."_s);
    // The item's costs, which otherwise only a double click on its row reaches.
    ButtonTroskovi = new QPushButton(u"Troškovi"_s, Panel1);
    ButtonTroskovi->setObjectName(u"ButtonTroskovi"_s);
    ButtonTroskovi->setVisible(false);
    ButtonTroskovi->setToolTip(u"Stvarni troškovi izabrane naknade (kao dvoklik na red pod \"Iznosi naknade\")."_s);
    // Both buttons go in before the bar's last item, so the later one lands to the right of the
    // earlier. With five items "Troškovi" is inserted at 4, the count becomes 6, "Ispravka" is
    // inserted at 5 and the former last item ends at 6.
    if (auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout())) {
        bar->insertWidget(bar->count() - 1, ButtonTroskovi);
        bar->insertWidget(bar->count() - 1, BitBtn4);
    }
    connect(ButtonTroskovi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { DBGrid2DblClick(); }); });
    // The dataset is handed over as a function, not as a pointer, because the opener binds `DoleS`
    // separately and may replace it; a pointer taken here could be null or outdated.
    ui::enableWhile(ButtonTroskovi, ui::DatasetNeed::Row, [this] { return DoleS(); });
    ItemHints = ui::keyHintLine(TabSheet1, {{u"dvoklik ili \"Troškovi\""_s, u"stvarni troškovi naknade"_s},
                                            {u"desni klik"_s, u"izveštaj troškova, ispravka primaoca"_s}});
    ItemHints->setVisible(false);
    if (auto* page = qobject_cast<QVBoxLayout*>(TabSheet1->layout()))
        page->addWidget(ItemHints);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Ispravka1Click(); }); });
    // This button depends on the upper list, unlike "Troškovi": `Ispravka1Click` works on the
    // current employee and needs no current item.
    ui::enableWhile(BitBtn4, ui::DatasetNeed::Row, [this] { return GoreS(); });
    PromenidatumOPJ1 = PopupMenu1->addAction(u"Promeni datum OPJ"_s);
    PromenidatumOPJ1->setObjectName(u"PromenidatumOPJ1"_s);
    PromenidatumOPJ1->setVisible(false);
    connect(PromenidatumOPJ1, &QAction::triggered, this, [this] { ui::runGuarded([this] { PromenidatumOPJ1Click(); }); });
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as a table, Qt reports the position in viewport coordinates. Mapping
    // it through the grid itself would shift the menu by the height of the header.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(at)); });

    // Ctrl+Del is the form's own and deletes nothing.
    Action1 = new QAction(this);
    Action1->setObjectName(u"Action1"_s);
    Action1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The context makes the shortcut apply while the focus is on the form or on a child of it, so
    // the key pair is taken as a shortcut before a focused grid can treat it as its own. It works
    // only once the action is added to the form, as the last line here does.
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action1);
}

void TZaradeF::showClosingFrame()
{
    // Cleared before the view is asked for: `closing()` answers null while the flag is set, and
    // the method would then leave without showing anything.
    calculationClosing_ = false;
    const ClosingView* view = closing();
    if (!view)
        return;
    Panel2->setVisible(false);
    Panel3->setVisible(true);
    Panel4->setVisible(true);
    // The item's calculation: "Broj:" and the previous amount in place of
    // the month and the gross; no normed costs and no amount to pay. The
    // red amount paid out is what the closing still pays after the advance,
    // the whole net beside it.
    const QString fields[] = {u"BrojObracuna"_s,      compensations::kStillToPay, u"NeoporPrihodNeto"_s,
                              u"OporPrihodNeto"_s,    u"PrethodniIznos"_s,        u"IznosNormTroskova"_s,
                              u"OporeziviPrihod"_s,   u"PorezDohodak"_s,          u"Neto"_s};
    // Edits, labels and `fields` are matched by index, so the order of the names is the order of
    // the edits on the panel; the 9 in the condition is the length of `fields` and must change
    // with it.
    for (int i = 0; i < scholarshipEdits.size() && i < 9; ++i) {
        scholarshipEdits[i]->setDataField(fields[i]);
        scholarshipEdits[i]->setDataSource(DoleS());
        // Index 5 is `IznosNormTroskova` and index 8 is `Neto`: the two are bound like the others
        // but hidden together with their labels.
        const bool shown = i != 5 && i != 8;
        scholarshipEdits[i]->setVisible(shown);
        scholarshipLabels[i]->setVisible(shown);
    }
    scholarshipEdits[1]->setToolTip(u"Neto koji se isplaćuje po konačnom obračunu: ukupno ostvareno umanjeno za "
                                     "isplaćenu akontaciju (iznos ispod nule zaposleni vraća)."_s);
    // The whole net comes from the current item, like the edits above, so moving in the item grid
    // changes both amounts together.
    DBEditSpent->setDataSource(DoleS());
    LabelSpent->setVisible(true);
    DBEditSpent->setVisible(true);
    scholarshipLabels[0]->setText(u"Broj:"_s);
    scholarshipLabels[4]->setText(u"Prethodni iznos primanja:"_s);
    BitBtn1->setText(u"Obračunaj"_s);
    BitBtn2->setText(u"Briši obračun"_s);
    // The form's own buttons take on other work here, so their names mislead: `buttonNovi` carries
    // the payment and `buttonObrisi` its deletion, while `BitBtn1` and `BitBtn2` carry the
    // calculation and its deletion.
    buttonNovi->setText(u"Plaćanje"_s);
    buttonObrisi->setText(u"Briši plaćanje"_s);
    for (QPushButton* b : {BitBtn1, BitBtn2, buttonNovi, buttonObrisi})
        b->setVisible(true);
    BitBtn3->setText(u"Akontacija = Potrošeno"_s);
    BitBtn3->setVisible(false);
    const char* const pages[] = {"Iznosi naknade", "Zahtevi", "Knjiženje obračuna", "Knjiženje plaćanja"};
    // The captions are written as UTF-8 literals, hence `fromUtf8` for the letter ž. The double
    // limit lets a page control with fewer than four pages pass without an index out of range.
    for (int i = 0; i < PageControl1->count() && i < 4; ++i) {
        PageControl1->setTabText(i, QString::fromUtf8(pages[i]));
        PageControl1->setTabVisible(i, true);
    }
    PageControl1->setCurrentIndex(0);

    // The requests page lists them only; the calculation postings' page
    // has no posting buttons.
    Frame71->bind(podaci_.dataset(u"NaknTrZatvZaht"_s), nullptr);
    for (QWidget* w : {static_cast<QWidget*>(Frame71BitBtn5), static_cast<QWidget*>(Frame71BitBtn6),
                       static_cast<QWidget*>(Frame71BitBtn7), static_cast<QWidget*>(Frame71BitBtn8),
                       static_cast<QWidget*>(Frame71DBGrid2)})
        w->setVisible(false);
    BitBtn7->setVisible(false);
    BitBtn8->setVisible(false);
    if (db::Dataset* postings = podaci_.dataset(u"NaknTrZatvKnj"_s)) {
        // The earlier model is deleted before its successor takes the member, so switching views
        // does not pile up journal models; deleting null on the first showing does nothing. Qt
        // detaches a view from a model that is destroyed, so `DBGrid3` is not left holding it.
        delete journalModel_;
        journalModel_ = new ui::DatasetModel(postings, this);
        ui::showRecords(DBGrid3, journalModel_, ui::runGuarded);
    }
    // This model has the grid as its parent and no member of its own, so it lives as long as the
    // grid does. Both the dataset and the fourth page's grid may be absent.
    if (db::Dataset* payments = podaci_.dataset(u"NaknTrZatvPlacKnj"_s); payments && Frame121DBGrid3)
        ui::showRecords(Frame121DBGrid3, new ui::DatasetModel(payments, Frame121DBGrid3), ui::runGuarded);

    Panel7->setVisible(true);
    {
        // Filling the list changes the current index, which would run `comboFilterChange` and
        // through it the employee filter while the frame is still being set up. The blocker ends
        // with the inner block, so later choices by the user are signalled again.
        const QSignalBlocker quiet(comboFilter);
        comboFilter->clear();
        comboFilter->addItems({u"Sifra"_s, u"Ime"_s, u"Prezime"_s});
        comboFilter->setCurrentText(u"Prezime"_s);
    }
    // The command is for views with trip dates; `showCalculationClosingFrame` hides it for its own
    // view whatever the kind.
    PromenidatumOPJ1->setVisible(view->tripDates);
    BitBtn4->setVisible(true);
    ButtonTroskovi->setVisible(true);
    ItemHints->setVisible(true);
    // The items are not typed in the grid: their costs are, in their dialog.
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TZaradeF::showCalculationClosingFrame()
{
    // Set before the view is asked for, the reverse of `showClosingFrame`: from here on
    // `closing()` is null, so the double click for the costs, the employee search and the drawn
    // marks stop applying.
    calculationClosing_ = true;
    const ClosingView* view = calculationClosing();
    if (!view)
        return;
    const QString kind = QString::fromLatin1(view->kind);
    // The calculations and their lines; no item's calculation or payment.
    for (QWidget* w : {Panel2, Panel3, Panel7, static_cast<QWidget*>(buttonNovi), static_cast<QWidget*>(buttonObrisi),
                       static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(ButtonTroskovi),
                       static_cast<QWidget*>(ItemHints), static_cast<QWidget*>(Frame71BitBtn7),
                       static_cast<QWidget*>(Frame71BitBtn8), static_cast<QWidget*>(Frame71DBGrid2)})
        w->setVisible(false);
    PromenidatumOPJ1->setVisible(false);
    // Public transport and foreign per diems calculate their calculations
    // here and reset them; trips and cars arrive calculated.
    const bool commuting = kind == u"prevoz"_s;
    // `calculationClosingCalculate` and `calculationClosingReset` accept the same two kinds. A
    // kind added here has to be added there as well, or its buttons would show and do nothing.
    const bool calculates = commuting || kind == u"devizne"_s;
    BitBtn1->setText(u"Obračunaj"_s);
    BitBtn2->setText(u"Briši obračun"_s);
    BitBtn1->setVisible(calculates);
    BitBtn2->setVisible(calculates);
    // What was spent taken over from the advances.
    Panel4->setVisible(true);
    BitBtn3->setText(u"Akontacija = Potrošeno"_s);
    // The button stands hidden in the item view. Here it shows for each kind, because
    // `calculationClosingTakeOver` has a branch for public transport and one for the other kinds.
    BitBtn3->setVisible(true);
    // Every kind's calculation is posted here and taken back (a commuting
    // calculation's with its own view's posting), then the payment of the
    // closing's requests; each posting has its page.
    const char* const pages[] = {"Iznosi naknade", "Zahtevi", "Knjiženje obračuna", "Knjiženje plaćanja"};
    for (int i = 0; i < PageControl1->count() && i < 4; ++i) {
        PageControl1->setTabText(i, QString::fromUtf8(pages[i]));
        PageControl1->setTabVisible(i, true);
    }
    PageControl1->setCurrentIndex(0);
    // The requests of the whole calculation, made and deleted here.
    Frame71->bind(podaci_.dataset(u"NaknadeZahtZatv"_s), nullptr);
    // The item view hides these request controls, so they are made visible again explicitly; the
    // form may have shown that view before.
    Frame71BitBtn5->setText(u"Generisanje zahteva"_s);
    Frame71BitBtn5->setVisible(true);
    Frame71BitBtn6->setVisible(true);
    Frame71BitBtn7->setText(u"Knjiženje obračuna"_s);
    Frame71BitBtn8->setText(u"Otknjižavanje obračuna"_s);
    Frame71BitBtn7->setVisible(true);
    Frame71BitBtn8->setVisible(true);
    // The payment of the closing's requests posted, and taken back (with a
    // refund posting the earlier program made), under the list of its
    // postings.
    if (QWidget* page = PageControl1->widget(3); page && !page->isAncestorOf(BitBtn7))
        if (auto* box = qobject_cast<QVBoxLayout*>(page->layout())) {
            // Adding the buttons to a layout of this page moves them out of their former parent.
            // The ancestor test above makes that happen once: on a later showing the page already
            // contains `BitBtn7` and no second bar is added.
            auto* bar = new QHBoxLayout;
            bar->addWidget(BitBtn7);
            bar->addWidget(BitBtn8);
            bar->addStretch();
            box->addLayout(bar);
        }
    BitBtn7->setText(u"Knjiženje povraćaja"_s);
    BitBtn8->setText(u"Otknjižavanje povraćaja"_s);
    BitBtn7->setVisible(true);
    BitBtn8->setVisible(true);
    delete journalModel_;
    // Cleared at once, because the dataset may be absent; the member would otherwise keep the
    // address of the deleted model and the next showing would delete it again.
    journalModel_ = nullptr;
    if (db::Dataset* postings = podaci_.dataset(u"NaknadeKnj"_s)) {
        journalModel_ = new ui::DatasetModel(postings, this);
        ui::showRecords(DBGrid3, journalModel_, ui::runGuarded);
    } else {
        DBGrid3->setModel(nullptr);
    }
    if (db::Dataset* payments = podaci_.dataset(u"NaknadeKnjPovr"_s); payments && Frame121DBGrid3)
        ui::showRecords(Frame121DBGrid3, new ui::DatasetModel(payments, Frame121DBGrid3), ui::runGuarded);
    // The lines show who, what is typed and what the calculation made of it.
    if (db::Dataset* lines = DoleS(); lines && lines->active()) {
        // The list has two uses: it decides which fields are visible, and its order becomes the
        // order of the grid's columns further down. A name moved here moves its column.
        QStringList shown{u"SifraZaposlenog"_s};
        if (commuting)
            shown << u"Akontacija"_s;
        // A per diem's amounts first: its calculation reads them.
        for (bool perDiem : {true, false})
            for (const compensations::ClosingLineColumn& c : compensations::ClosingLineColumns())
                if (c.perDiemOnly == perDiem && compensations::TypedInClosingView(c, kind))
                    shown << QString::fromLatin1(c.name);
        // These columns are results, not input: unless one is also a typed column of the kind,
        // `lockClosingColumns` leaves it read-only.
        shown << u"BrutoUk"_s << u"Bruto"_s << u"NeoporPrihodNeto"_s << u"PorezDohodak"_s;
        if (kind == u"devizne"_s)
            shown << u"pdDnevnica"_s << u"pdSmestaj"_s;
        shown << u"Neto"_s;
        // The flag is set on the dataset's fields, for the hidden ones too, so what an earlier
        // view made visible is switched off here. Names are compared without regard to case.
        for (db::Field* f : lines->fields())
            f->visible = shown.contains(f->name(), Qt::CaseInsensitive);
        podaci_.RefreshKeepPosition(*lines);
        // Columns hidden by place for what the grid showed before; the
        // shown ones in the order above.
        if (auto* model = qobject_cast<ui::DatasetModel*>(DBGrid2->model())) {
            // A hidden column is remembered by its number, not by its field. After the visible
            // fields change, number 3 can stand for another field, so the numbers are shown again
            // and the fields' own flags are left to decide.
            for (int c = 0; c < model->columnCount(); ++c)
                DBGrid2->setColumnHidden(c, false);
            QHeaderView* header = DBGrid2->horizontalHeader();
            int place = 0;
            // The move starts from the visual place, since earlier moves have shifted the columns.
            // With model columns Neto, SifraZaposlenog, Akontacija and the wanted order
            // SifraZaposlenog, Akontacija, Neto: the code moves from 1 to 0, the advance from 2 to
            // 1, and Neto is by then at 2. A name without a column uses up no place.
            for (const QString& name : shown)
                for (int c = 0; c < model->columnCount(); ++c)
                    if (model->fieldOfColumn(c)->name().compare(name, Qt::CaseInsensitive) == 0)
                        header->moveSection(header->visualIndex(c), place++);
        }
    }
    // Undoes the `NoEditTriggers` of the item view. The double click is free to open the editor
    // because `DBGrid2DblClick` returns at once in this view. Which cells accept typing is decided
    // by the fields' read-only flags.
    DBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    lockClosingColumns();
}

void TZaradeF::lockClosingColumns()
{
    const ClosingView* view = calculationClosing();
    db::Dataset* lines = DoleS();
    if (!view || !lines)
        return;
    // As stored: a calculation calculated on another workstation is locked
    // here too.
    const qint64 header = calculationClosingHeader();
    // Without a current calculation no query is sent and nothing counts as calculated. A null
    // `obr` reads as 0, so a calculation is locked once the stored value is exactly 1.
    const bool calculated =
        header != 0
        && podaci_.budzet.scalar(u"select coalesce(obr, 0) from naknadegla where Record="_s + db::sql::integer(header))
                   .toInt()
               == 1;
    const QString kind = QString::fromLatin1(view->kind);
    // Uses the same rule, `TypedInClosingView`, as the choice of the shown columns, so a column
    // offered for typing there is one unlocked here.
    QStringList typed;
    for (const compensations::ClosingLineColumn& c : compensations::ClosingLineColumns())
        if (compensations::TypedInClosingView(c, kind))
            typed << QString::fromLatin1(c.name).toLower();
    // The flag is set on each field in both directions, so the method can run after a calculation
    // to lock and after a reset to unlock. For a calculated header even the typed columns become
    // read-only.
    for (db::Field* f : lines->fields())
        f->readOnly = calculated || !typed.contains(f->name().toLower());
}

// The common start of "Obračunaj" and "Akontacija = Potrošeno". `kind` and `header` are filled
// before the first return, and callers rely on that even after true. False means one thing: a
// calculation is current and its kind is not public transport, so the caller goes on with its own
// work.
bool TZaradeF::commutingClosingStep(bool (*step)(shell::TPodaciF&, qint64), QString& kind, qint64& header)
{
    const ClosingView* view = calculationClosing();
    header = calculationClosingHeader();
    kind = view ? QString::fromLatin1(view->kind) : QString();
    // Covers a missing view as well, since `calculationClosingHeader` gives 0 then; past this
    // point `kind` is filled from a real view.
    if (header == 0) {
        ui::showMessage(kNoCalculation);
        return true;
    }
    if (kind != u"prevoz"_s)
        return false;
    // A step that returns false changes nothing on the screen, yet the method still answers true:
    // the kind was dealt with, and the caller must not try its own branch on it.
    if (step(podaci_, header))
        afterCalculationClosingChange();
    return true;
}

void TZaradeF::calculationClosingCalculate()
{
    QString kind;
    qint64 header = 0;
    // The order of the two tests matters: the call fills `kind`, which the right-hand side then
    // reads. Trips and cars leave here without a message, as their button is hidden.
    if (commutingClosingStep(&compensations::CalculateCommutingCalculation, kind, header) || kind != u"devizne"_s)
        return;
    if (compensations::CalculatePerDiemClosing(podaci_, header))
        afterCalculationClosingChange();
}

void TZaradeF::calculationClosingReset()
{
    const qint64 header = calculationClosingHeader();
    const ClosingView* view = calculationClosing();
    // Unlike the calculation, a reset without a current calculation ends silently. The kinds are
    // the two for which `showCalculationClosingFrame` shows the button.
    if (header == 0 || !view || (QString::fromLatin1(view->kind) != u"prevoz"_s
                                 && QString::fromLatin1(view->kind) != u"devizne"_s))
        return;
    // The refusal comes before the question, so nobody is asked to confirm a reset that would then
    // be turned down.
    if (const QString refusal = compensations::ClosingResetRefusal(podaci_, header); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    // An answer other than 6 leaves the calculation as it is.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    if (compensations::ResetClosingCalculation(podaci_, header))
        afterCalculationClosingChange();
}

void TZaradeF::calculationClosingTakeOver()
{
    QString kind;
    qint64 header = 0;
    // Public transport is finished inside the call, for the whole calculation. What follows serves
    // the other kinds and works on one line, the current one in the lower grid.
    if (commutingClosingStep(&compensations::TakeOverCommutingAdvances, kind, header) || kind.isEmpty())
        return;
    // A trip: the current line's dates and places typed, then its cost
    // items spent as advanced.
    db::Dataset* line = DoleS();
    if (!itemsPresent(line)) {
        ui::showMessage(kNoCalculation);
        return;
    }
    const qint64 record = compensations::IntegerIn(*line, u"Record"_s);
    // Asks only whether a cost row exists, hence `limit 1`. The test precedes the trip dialog, so
    // dates are not typed for a line that has nothing to take over.
    if (podaci_.budzet
            .query(u"select Record from naknadetroskovi where RecGla="_s + db::sql::integer(record) + u" limit 1"_s)
            .empty()) {
        ui::showMessage(kNoCostLine);
        return;
    }
    // Read from the database, not from the grid's copy, so a line calculated on another
    // workstation is refused too. Here any value other than 0 refuses, while `lockClosingColumns`
    // looks for 1 in the header.
    if (podaci_.budzet.scalar(u"select coalesce(obr, 0) from naknadestavke where Record="_s + db::sql::integer(record))
            .toInt()
        != 0) {
        ui::showMessage(u"Obračun je već generisan.\r\nOperacija otkazana."_s);
        return;
    }
    {
        // The trip dialog lives in its own block and is gone before the take-over starts.
        // Cancelling it ends the command with the cost items untouched.
        shell::TOdDoF trip(this);
        if (!compensations::EditDocumentTrip(podaci_, trip, *line, kind))
            return;
    }
    if (!compensations::TakeOverTripAdvances(podaci_, record, kind))
        return;
    // The line is shown again before its cost items; the costs dataset may be absent or closed in
    // this view and is then passed over.
    podaci_.RefreshKeepPosition(*line);
    if (db::Dataset* costs = podaci_.dataset(u"NaknVrednostiZatv"_s); costs && costs->active())
        podaci_.RefreshKeepPosition(*costs);
}

void TZaradeF::afterCalculationClosingChange()
{
    // Datasets that are absent or closed are skipped, so a page not opened yet is not opened by
    // this. Keeping the position matters for the header above all: the lock that follows is
    // decided for the calculation current at that moment.
    for (const QString& name :
         {u"NaknadeGla"_s, u"NaknadeZatv"_s, u"NaknadeZahtZatv"_s, u"NaknadeKnj"_s, u"NaknadeKnjPovr"_s})
        if (db::Dataset* d = podaci_.dataset(name); d && d->active())
            podaci_.RefreshKeepPosition(*d);
    // Comes last, as it reads the stored state anew: after a calculation the typed columns close,
    // after a reset they open again.
    lockClosingColumns();
}

void TZaradeF::closeEvent(QCloseEvent* event)
{
    // Emptying the field is enough: its change signal runs `editFilterChange`, which puts back the
    // filter on `Status` alone. The field is null if the closing controls were not built for this
    // form.
    if (editFilter)
        editFilter->clear();
    QWidget::closeEvent(event);
}

void TZaradeF::comboFilterChange()
{
    // The clearing resets the list through the text's change signal. With the text already empty
    // Qt sends no signal and the filter stays as it was, which is right because it then contains
    // no field name.
    editFilter->clear();
}

void TZaradeF::editFilterChange()
{
    db::Dataset* employees = GoreS();
    if (!closing() || !employees)
        return;
    employees->disableControls();
    // Ties `enableControls` to the end of the method, so the early return below and an exception
    // while the filter is set both leave the list's controls enabled again.
    struct Enable {
        db::Dataset* d;
        ~Enable() { d->enableControls(); }
    } enable{employees};
    // The field is one of the list's own; the text is a quoted value whose
    // only wildcard is the one added at its end.
    const QString field = comboFilter->currentText();
    // The name goes into the filter text as it stands, so a name outside the three is turned away
    // here and the previous filter remains.
    if (!QStringList({u"Sifra"_s, u"Ime"_s, u"Prezime"_s}).contains(field))
        return;
    QString filter = u"Status= 'stalno zaposlen'"_s;
    const QString text = editFilter->text();
    // An asterisk typed by the user is dropped and one is added at the end. With Prezime chosen,
    // the text `Pe*t` becomes `Pet*` and the filter reads Status= 'stalno zaposlen' and (Prezime
    // like 'Pet*'). An empty text leaves the condition on `Status` alone.
    if (!text.isEmpty())
        filter += u" and ("_s + field + u" like "_s + db::filterText(QString(text).remove(u'*') + u'*') + u')';
    employees->setFilter(filter);
    if (employees->active())
        employees->first();
}

// Reached by the double click, the popup command and "Troškovi". It opens the same cost dialog as
// `closingCalculate`, but without the date panel, and calculates nothing: the result of the dialog
// is not looked at.
void TZaradeF::DBGrid2DblClick()
{
    const ClosingView* view = closing();
    db::Dataset* item = DoleS();
    db::Dataset* costs = podaci_.dataset(u"NaknVrednostiZatv"_s);
    if (!view || !costs)
        return;
    const QString kind = QString::fromLatin1(view->kind);
    if (itemsPresent(item))
        compensations::MonthConstants(podaci_, compensations::IntegerIn(*item, u"mesecObr"_s));
    // A missing item and an item without costs share one message. The test has to precede the
    // dialog, which is bound to the current row of both datasets.
    if (!itemsPresent(item) || !itemsPresent(costs)) {
        ui::showMessage(kNoCostLine);
        return;
    }
    compensations::TTroskoviF dialog(podaci_, requests::BudgetEdition(podaci_), this);
    dialog.TroskoviMode = 1;
    if (db::Dataset* categories = podaci_.dataset(u"NaknadeKategorije"_s))
        podaci_.RefreshIfChanged(*categories, u"Status='NaknadeKategorije'"_s);
    // The costs are read again before the dialog is bound to them, so it opens on the stored
    // values and not on what the list held earlier.
    podaci_.RefreshKeepPosition(*costs);
    dialog.setSources(item, costs);
    dialog.Akont->setFieldReadOnly(true);
    dialog.Akont->setStyleSheet(u"background: #FFFFE1"_s);
    // The dialog's calculation button is renamed to "Povratak" since here it merely closes the
    // dialog; `closingCalculate` leaves its caption alone.
    dialog.buttonObracunaj->setText(u"Povratak"_s);
    for (QWidget* w : {static_cast<QWidget*>(dialog.Kurs1Akont), static_cast<QWidget*>(dialog.Kurs2Akont),
                       static_cast<QWidget*>(dialog.SpeedButton1), static_cast<QWidget*>(dialog.SpeedButton2)})
        w->setEnabled(false);
    dialog.PanelKurs->setVisible(kind == u"devizne"_s);
    // A car's line is a distance times a rate, so the general quantity and amount labels are
    // reworded for that kind; `closingCalculate` does the same.
    if (kind == u"automobil"_s) {
        dialog.LabelKolicina->setText(u"Broj kilom.:"_s);
        dialog.LabelIznos->setText(u"Iznos po kilom.:"_s);
    }
    // The state is read from the database: an item calculated elsewhere is
    // shown view-only too.
    const qint64 record = compensations::IntegerIn(*item, u"Record"_s);
    const db::ResultSet state =
        podaci_.budzet.query(u"select obr from naknadestavke where record="_s + db::sql::integer(record));
    // A row that cannot be found counts as not calculated. `Record` and `obr` are read at each
    // opening, so the decision does not depend on when the grid was last refreshed.
    const bool calculated = !state.rows.empty() && state.rows[0][0].toLongLong() == 1;
    if (calculated)
        ui::showMessage(compensations::FrozenCostsMessage(true));
    dialog.setViewOnly(calculated);
    // The height depends on both the state and the kind: 523 for an open item, 550 for a
    // calculated one, and 50 more for `devizne`, whose exchange-rate panel is shown. A calculated
    // foreign item thus gets 550 + 50 = 600.
    const int perDiemExtra = kind == u"devizne"_s ? 50 : 0;
    dialog.resize(dialog.width(), (calculated ? 550 : 523) + perDiemExtra);
    ui::prompter().modalForm(u"TTroskoviF"_s, [&dialog] { return dialog.exec(); });
}

void TZaradeF::Ispravka1Click()
{
    const ClosingView* view = closing();
    db::Dataset* employees = GoreS();
    if (!view || !itemsPresent(employees))
        return;
    qint64 changed = 0;
    {
        // The inner block ends the busy cursor before the message appears, so the user does not
        // answer a message under a waiting cursor.
        ui::BusyCursor busy;
        changed = compensations::CorrectClosingRecipients(podaci_, compensations::IntegerIn(*employees, u"Record"_s),
                                                          QString::fromLatin1(view->kind));
    }
    // What it did, once its work is committed.
    const QString who = u"["_s + compensations::TextIn(employees, u"Sifra"_s) + u' '
        + (compensations::TextIn(employees, u"Ime"_s) + u' ' + compensations::TextIn(employees, u"Prezime"_s)).trimmed()
        + u']';
    // The count covers requests and order lines together. Zero is not an error: it means the code
    // was already in place, so a second run right after the first reports that nothing needed
    // correcting.
    ui::showMessage(changed > 0 ? u"Ispravljeno je "_s + QString::number(changed)
                                      + u" zahteva i stavki naloga: primalac i analitika naknada zaposlenog "_s + who
                                      + u" sada nose njegovu šifru."_s
                                : u"Zahtevi i nalozi naknada zaposlenog "_s + who
                                      + u" već nose njegovu šifru; nije bilo šta da se ispravi."_s);
}

void TZaradeF::Izvestajtroskovivezanizanaknadu1Click()
{
    db::Dataset* item = DoleS();
    if (!closing() || !itemsPresent(item))
        return;
    // The report covers the single current item, identified by its `Record`; without a current
    // item the command does nothing and shows no message.
    PrintTripCostRecap(podaci_, compensations::IntegerIn(*item, u"Record"_s));
}

void TZaradeF::PromenidatumOPJ1Click()
{
    db::Dataset* item = DoleS();
    if (!closing() || !item)
        return;
    if (!itemsPresent(item)) {
        ui::showMessage(u"Morate izabrati neki sluzbeni put."_s);
        return;
    }
    // The chooser is obtained by reference, not created here, so its caption and date must be
    // prepared before each showing.
    auto& chooser = contracts::TfrmBrenvik_Izbor::of(podaci_);
    chooser.prepareDate(u"OPJ Datum:"_s, QDateTime::currentDateTime());
    if (chooser.showModal() != QDialog::Accepted)
        return;
    // An item already being edited keeps that state and its unsaved values; only one that is
    // merely browsed has to be opened for editing before the field can be set.
    if (item->state() == db::Dataset::State::Browse)
        item->edit();
    item->field(u"DatumOPJ"_s).setValue(chooser.chosenDate());
    shell::PostWithRecovery(*item);
}

// The final calculation of the current item in stages: refusal and constants, the trip's dates,
// their copy into the cost lines, the settling at the advance, the review of the costs with a
// date, then the closing itself. Each stage reads what the one before stored, hence the refreshes
// between them, and leaving at a stage keeps the later ones from running.
void TZaradeF::closingCalculate()
{
    const ClosingView* view = closing();
    db::Dataset* item = DoleS();
    db::Dataset* costs = podaci_.dataset(u"NaknVrednostiZatv"_s);
    if (!view || !item || !costs)
        return;
    const QString kind = QString::fromLatin1(view->kind);
    if (!itemsPresent(item)) {
        ui::showMessage(kNoCalculation);
        return;
    }
    const qint64 record = compensations::IntegerIn(*item, u"Record"_s);
    // Asked before the first dialog and the first write, so a refused item is left untouched.
    if (const QString refusal = compensations::ClosingCalculationRefusal(podaci_, record); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    // The item's present month is used at this point because the calculation date is not known
    // yet; after the dialog the same check runs again for the month of the chosen date.
    compensations::MonthConstants(podaci_, compensations::IntegerIn(*item, u"mesecObr"_s));
    if (!compensations::CheckCompensationConstants(podaci_, kind))
        return;

    // The trip: its dates and places (and a car's kilometres) go to the
    // per-diem and car lines, which count their units from them.
    {
        shell::TOdDoF trip(this);
        if (!compensations::EditDocumentTrip(podaci_, trip, *item, kind))
            return;
    }
    podaci_.RefreshKeepPosition(*costs);
    // The loop walks through the dataset and posts rows, which would otherwise make the bound
    // controls follow each step. The guard in the block turns them on again on the early return
    // too.
    costs->disableControls();
    {
        struct Enable {
            db::Dataset* d;
            ~Enable() { d->enableControls(); }
        } enable{costs};
        for (costs->first(); !costs->eof(); costs->next()) {
            const QString category = compensations::TextIn(costs, u"SifraNaknade"_s);
            // The category code decides what a line takes from the trip: `02NK` and `06NK` get
            // dates and places, `05NK` gets these and the quantity, and a line with another code
            // is left as it was.
            const bool perDiem = category == u"02NK"_s || category == u"06NK"_s;
            const bool car = category == u"05NK"_s;
            if (!perDiem && !car)
                continue;
            costs->edit();
            for (const QString& f : {u"DatumOdl"_s, u"DatumDol"_s, u"MestoOdl"_s, u"MestoDol"_s})
                costs->field(f).setValue(item->field(f).value());
            // The item's `Kolicina` becomes the car line's `KolicinaIznos`: 240 entered for the
            // trip is 240 on the line. Per-diem lines do not get it.
            if (car)
                costs->field(u"KolicinaIznos"_s).setValue(item->field(u"Kolicina"_s).value());
            // A line that cannot be posted ends the whole command, since the settling below would
            // otherwise work from costs that do not match the trip.
            if (!shell::PostWithRecovery(*costs))
                return;
        }
    }
    try {
        // Runs after the trip is in the lines and before the dialog opens, so the user reviews
        // settled values. A refusal arrives as an exception whose text is shown, and the command
        // ends there.
        compensations::SettleClosingItemAtAdvance(podaci_, record);
    } catch (const compensations::ClosingRefused& refused) {
        ui::showMessage(refused.text);
        return;
    }
    // The settling is given the record number, not the datasets, so both are read again before the
    // dialog is bound to them.
    podaci_.RefreshKeepPosition(*item);
    podaci_.RefreshKeepPosition(*costs);

    // The costs reviewed and the calculation date chosen.
    compensations::TTroskoviF dialog(podaci_, requests::BudgetEdition(podaci_), this);
    dialog.TroskoviMode = 1;
    if (db::Dataset* categories = podaci_.dataset(u"NaknadeKategorije"_s))
        podaci_.RefreshIfChanged(*categories, u"Status='NaknadeKategorije'"_s);
    dialog.setSources(item, costs);
    // The loop above ran to the end of the costs and the refresh keeps the position, so the dialog
    // would not otherwise start on the first line.
    costs->first();
    dialog.Akont->setFieldReadOnly(true);
    dialog.Akont->setStyleSheet(u"background: #FFFFE1"_s);
    // The date panel is what sets this use of the dialog apart from `DBGrid2DblClick`: the date
    // picked in it is passed to `CloseAdvanceItem` and decides the month.
    dialog.PanelDatum->setVisible(true);
    dialog.DateTimePicker1->setDate(requests::Today(podaci_));
    if (kind == u"automobil"_s) {
        dialog.LabelKolicina->setText(u"Broj kilom.:"_s);
        dialog.LabelIznos->setText(u"Iznos po kilom.:"_s);
    }
    dialog.PanelKurs->setVisible(kind == u"devizne"_s);
    for (QWidget* w : {static_cast<QWidget*>(dialog.Kurs1Akont), static_cast<QWidget*>(dialog.Kurs2Akont),
                       static_cast<QWidget*>(dialog.SpeedButton1), static_cast<QWidget*>(dialog.SpeedButton2)})
        w->setEnabled(false);
    // Closing the dialog in another way than by accepting it ends the command before the
    // calculation, the requests and the posting are made.
    if (ui::prompter().modalForm(u"TTroskoviF"_s, [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
        return;
    // The chosen date decides the month whose constants the calculation and
    // its requests read: they are checked for that month.
    const QDate date = dialog.DateTimePicker1->date();
    // The month may differ from the one checked at the start. An item with `mesecObr` 3 and a
    // chosen date of 2 April is checked for 3 first and for 4 here, and a missing constant of
    // April stops the closing before anything is written for it.
    compensations::MonthConstants(podaci_, date.month());
    if (!compensations::CheckCompensationConstants(podaci_, kind))
        return;

    // The calculation with its dates, its requests and its posting land
    // together: a refusal or a cancelled journal leaves the item as it was.
    try {
        compensations::CloseAdvanceItem(podaci_, record, kind, requests::BudgetEdition(podaci_),
                                        compensations::DialogJournalChooser(podaci_, this), date);
    } catch (const compensations::ClosingRefused& refused) {
        // The exception can leave the work while the waiting cursor is still on, so it is switched
        // off before the message. The method does not return here: the views are refreshed after a
        // refusal as well.
        ui::prompter().setBusyCursor(false);
        ui::showMessage(refused.text);
    }
    afterClosingChange();
}

void TZaradeF::afterClosingChange()
{
    // The list takes in the items, their costs, the requests and both posting pages, because a
    // calculation, a payment and their undoing share this method. A dataset that is absent or
    // closed is skipped.
    for (const QString& name : {u"NaknTrZatv"_s, u"NaknVrednostiZatv"_s, u"NaknTr"_s, u"NaknTrZatvZaht"_s,
                                u"NaknTrZatvKnj"_s, u"NaknTrZatvPlacKnj"_s})
        if (db::Dataset* d = podaci_.dataset(name); d && d->active())
            podaci_.RefreshKeepPosition(*d);
}

// The common gate of the payment and of both undo commands. When it returns 0 the caller just
// stops, as the reason has been shown already. A value other than 0 also proves that the view and
// the current item exist, which the callers rely on when they dereference `closing()` and
// `DoleS()`.
qint64 TZaradeF::closingItem(const QString& operation)
{
    db::Dataset* item = DoleS();
    if (!closing())
        return 0;
    // Without an employee there is no item either.
    if (!itemsPresent(GoreS()) || !itemsPresent(item)) {
        ui::showMessage(kNoCalculation);
        return 0;
    }
    const qint64 record = compensations::IntegerIn(*item, u"Record"_s);
    // The operation's name is handed on as it is, so the rules can differ by operation while the
    // callers share one check.
    if (const QString refusal = compensations::ClosingOperationRefusal(podaci_, record, operation);
        !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return 0;
    }
    return record;
}

void TZaradeF::closingDeleteCalculation()
{
    // The name goes to the refusal check and the function does the work; the pair must belong
    // together, or one operation would be checked and another carried out.
    closingUndo(u"brisanje obracuna"_s, &compensations::DeleteClosingCalculation);
}

void TZaradeF::closingPay()
{
    const qint64 record = closingItem(u"placanje"_s);
    if (record == 0)
        return;
    // The constants are set to the item's own month before the payment is posted, not to the month
    // of today.
    compensations::MonthConstants(podaci_, compensations::IntegerIn(*DoleS(), u"mesecObr"_s));
    compensations::PostClosingPayment(podaci_, record, QString::fromLatin1(closing()->kind),
                                      requests::BudgetEdition(podaci_),
                                      compensations::DialogJournalChooser(podaci_, this));
    // Runs whatever came of the posting, so the lists show what is stored even when the journal
    // choice was cancelled.
    afterClosingChange();
}

void TZaradeF::closingDeletePayment()
{
    closingUndo(u"brisanje placanja"_s, &compensations::DeleteClosingPayment);
}

void TZaradeF::closingUndo(const QString& operation, bool (*undo)(shell::TPodaciF&, qint64, const QString&))
{
    const qint64 record = closingItem(operation);
    // The tests run from left to right: without an item, or after a refusal, the question is not
    // asked.
    if (record == 0 || shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    // The result of `undo` is not looked at, because the refresh that follows shows the stored
    // state in either case.
    undo(podaci_, record, QString::fromLatin1(closing()->kind));
    afterClosingChange();
}

void TZaradeF::Frame121DBGrid3DblClick()
{
    // The same grid lists the payment postings of both closing views, from a different dataset in
    // each, so the journal is taken from the one the current view bound. For a caption that is no
    // closing view null is passed on.
    printJournal(closing()              ? podaci_.dataset(u"NaknTrZatvPlacKnj"_s)
                 : calculationClosing() ? podaci_.dataset(u"NaknadeKnjPovr"_s)
                                        : nullptr);
}

} // namespace payroll
