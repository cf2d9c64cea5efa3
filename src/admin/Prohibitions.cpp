/*
 * Edits one user's prohibition rows against the component catalogue, with the database work kept
 * apart from the window that drives it. Choosing a category or module filters MyKompon; its
 * current row then decides, through the signals it emits, which module of MyPPris is shown. The
 * arrow buttons insert or delete MyPPris rows for whatever is current in the two datasets, so
 * selections in the lists are passed to the datasets first. The window loads its data when it is
 * shown and calls finish() from its return button before closing.
 */
#include "admin/Prohibitions.h"

#include "platform/db/CurrentFieldText.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "admin/SqlTools.h"
#include "admin/KorisniciF.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

Prohibitions::Prohibitions(shell::TPodaciF& podaci) : podaci_(podaci)
{
    // Both signals are needed: the current component can change by a move to another row or by the
    // rows being replaced. The lambdas capture `this` without a context object, so Qt cannot drop
    // these connections by itself.
    links_ << QObject::connect(podaci_.MyKompon, &db::Dataset::scrolled, [this] { followComponent(); })
           << QObject::connect(podaci_.MyKompon, &db::Dataset::rowsReset, [this] { followComponent(); });
}

// The data module outlives this object, so a connection left in place would call followComponent()
// on a destroyed instance at the next catalogue move.
Prohibitions::~Prohibitions()
{
    for (const QMetaObject::Connection& c : links_)
        QObject::disconnect(c);
}

void Prohibitions::start()
{
    // The casts give the braced list one common element type. Both datasets are opened before
    // setCategory(), because followComponent() does nothing while MyPPris is closed.
    for (db::Dataset* d : {static_cast<db::Dataset*>(podaci_.MyKompon), static_cast<db::Dataset*>(podaci_.MyPPris)})
        if (!d->active())
            d->open();
    setCategory(kModules);
}

// Module and module list are emptied first, so the module category ends with neither, and a text
// that is neither category leaves the filters as they were. The menu category refills both and
// shows its first module at once.
void Prohibitions::setCategory(const QString& category)
{
    category_ = category;
    module_.clear();
    modules_.clear();
    if (category == kModules) {
        podaci_.MyKompon->setFilter(QStringLiteral("(Tip='TBitBtn')"));
        // Called directly so that the user's list matches the new current component even if
        // setting the filter emitted no signal.
        followComponent();
        return;
    }
    if (category != kMenus)
        return;
    podaci_.MyKompon->setFilter(QStringLiteral("Tip='TMenuItem'"));
    // The query runs on the connection itself, not through the open dataset, so its connection is
    // ensured here. The condition Modul<>'' also drops rows where Modul is null, since that
    // comparison is not true for them.
    podaci_.konfig.ensureConnected();
    // The modules are those the menu items name, in catalogue order: the
    // module buttons' captions do not name them all (one button serves the
    // several contract and compensation menus, and "Preuzimanje obaveza"
    // installs the items of "Preuzimanje obaveze").
    const db::ResultSet rs = podaci_.konfig.query(
        QStringLiteral("select Modul from kompon where Tip='TMenuItem' and Modul<>'' group by Modul order by min(Record)"));
    for (const auto& row : rs.rows)
        modules_ << row.at(0).toString();
    // value(0) gives an empty string instead of failing when no menu item names a module.
    setModule(modules_.value(0));
}

// The filter names menu items whatever the category is, so this is to be called only under the
// menu category. The window keeps to that by emptying and disabling its module combo otherwise.
void Prohibitions::setModule(const QString& module)
{
    module_ = module;
    podaci_.MyKompon->setFilter(QStringLiteral("(Tip='TMenuItem') ") + QStringLiteral("and (Modul=")
                                + db::filterText(module) + u')');
    followComponent();
}

void Prohibitions::followComponent()
{
    db::Dataset* ppris = podaci_.MyPPris;
    // While a prohibition row is being inserted or edited, the filter stays as it is, so a
    // catalogue signal arriving then cannot change the list under the unposted row.
    if (!ppris->active() || ppris->state() != db::Dataset::State::Browse)
        return;
    ppris->setFilter(QStringLiteral("Modul=")
                     + db::filterText(db::currentFieldText(podaci_.MyKompon, QStringLiteral("Modul"))));
}

// The test for an existing row reads only what the current filter lets through, that is, the
// component's own module. When the name is found, the method returns with MyPPris standing on that
// row and nothing is written.
void Prohibitions::forbidCurrent()
{
    db::Dataset* kompon = podaci_.MyKompon;
    db::Dataset* ppris = podaci_.MyPPris;
    if (!kompon->active() || kompon->isEmpty())
        return;
    // Brings the list to the current component's module before the scan; with another module's
    // rows in view, an existing prohibition would be missed and entered twice.
    followComponent();
    const QString name = db::currentFieldText(kompon, QStringLiteral("Name"));
    for (ppris->first(); !ppris->eof(); ppris->next())
        if (ppris->field(QStringLiteral("Name")).asString() == name)
            return;
    ppris->insert();
    // Only this field is assigned here; the Name that the scan compares is not set by this method.
    ppris->field(QStringLiteral("Nedostupno")).setValue(1);
    ppris->post();
}

// Covers just the rows the catalogue filter shows: all module buttons, or the menu items of one
// module. Names already forbidden are passed over, so a second run adds nothing. The catalogue is
// left at its end.
void Prohibitions::forbidAll()
{
    db::Dataset* kompon = podaci_.MyKompon;
    if (!kompon->active())
        return;
    for (kompon->first(); !kompon->eof(); kompon->next())
        forbidCurrent();
}

void Prohibitions::allowCurrent()
{
    db::Dataset* ppris = podaci_.MyPPris;
    if (ppris->active() && !ppris->isEmpty())
        ppris->remove();
}

void Prohibitions::allowAll()
{
    db::Dataset* ppris = podaci_.MyPPris;
    if (!ppris->active())
        return;
    // No cursor move is needed: each removal shortens the filtered list until it is empty.
    // Prohibitions of other modules are outside the filter and stay.
    while (!ppris->isEmpty())
        ppris->remove();
}

// The user's Record is the key the prohibition rows carry in recgla, so a Record of 7 gives the
// condition "recgla=7". Without a current user, or with a null Record, there is no key and the
// call is skipped.
void Prohibitions::finish()
{
    db::Dataset* users = podaci_.MyKorisnici;
    if (!users->active() || users->isEmpty())
        return;
    const db::Field& record = users->field(QStringLiteral("Record"));
    if (record.isNull())
        return;
    podaci_.UnlockRecordCross(QStringLiteral("korisnici1"), QStringLiteral("recgla=") + db::sql::integer(record.asInteger()),
                              std::nullopt);
}

// --- the window ----------------------------------------------------------------------------------

namespace {

// A QListView shows a single column of its model, the first unless told otherwise. The field is
// looked up by name, ignoring case, and the view is left unchanged when no column has it.
void showColumn(QListView* view, ui::DatasetModel* model, const QString& field)
{
    for (int c = 0; c < model->columnCount(); ++c)
        if (const db::Field* f = model->fieldOfColumn(c); f && f->name().compare(field, Qt::CaseInsensitive) == 0) {
            view->setModelColumn(c);
            return;
        }
}

} // namespace

TZabraF::TZabraF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci), work_(podaci)
{
    setObjectName(QStringLiteral("ZabraF"));
    setWindowTitle(QStringLiteral("z"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Odredjivanje prava pristupa za korisnika:"), this);
    title->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    head->addWidget(title);
    head->addWidget(Label3, 1);
    layout->addLayout(head);

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Kategorija:"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({Prohibitions::kModules, Prohibitions::kMenus});
    choices->addWidget(ComboBox1, 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("Modul:"), this), 1, 0);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    choices->addWidget(ComboBox2, 1, 1);
    layout->addLayout(choices);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Raspoložive zabrane:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Izabrane zabrane:"), this), 0, 2);
    DBGrid1 = new QListView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    available_ = new ui::DatasetModel(podaci_.MyKompon, this);
    DBGrid1->setModel(available_);
    DBGrid2 = new QListView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    chosen_ = new ui::DatasetModel(podaci_.MyPPris, this);
    DBGrid2->setModel(chosen_);
    for (QListView* v : {DBGrid1, DBGrid2})
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lists->addWidget(DBGrid1, 1, 0);
    lists->addWidget(DBGrid2, 1, 2);

    auto* arrows = new QVBoxLayout;
    // Buttons appear in the order of the calls below, which is not the order of their numbers: 2,
    // 1, 3, 4 from top to bottom.
    const auto arrow = [this, arrows](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(40);
        arrows->addWidget(b);
        return b;
    };
    arrows->addStretch(1);
    SpeedButton2 = arrow("SpeedButton2", ">");
    SpeedButton1 = arrow("SpeedButton1", ">>");
    SpeedButton3 = arrow("SpeedButton3", "<");
    SpeedButton4 = arrow("SpeedButton4", "<<");
    arrows->addStretch(1);
    lists->addLayout(arrows, 1, 1);
    layout->addLayout(lists, 1);

    BitBtn6 = new QPushButton(QStringLiteral("Povratak"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setToolTip(QStringLiteral("Izlaz iz ove forme"));
    // With Escape bound to the button, the key runs finish() too; QDialog's own handling of Escape
    // would only reject the dialog.
    BitBtn6->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addWidget(BitBtn6, 0, Qt::AlignRight);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            RunShowingDbErrors([this] { categoryChanged(); });
    });
    // Clearing and refilling the combo also emits this signal, first with no current item and then
    // with the first one. The flag keeps those from resetting a module filter that setCategory()
    // has already applied.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            RunShowingDbErrors([this] { work_.setModule(ComboBox2->currentText()); });
    });
    // Connected after setModel(), which gives the view a new selection model. The work object acts
    // on the datasets' current rows, so a selected row has to be handed on; an invalid index, as
    // when the selection is lost, is ignored.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid())
                    RunShowingDbErrors([this, i] { available_->setCurrentRow(i.row()); });
            });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid())
                    RunShowingDbErrors([this, i] { chosen_->setCurrentRow(i.row()); });
            });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { RunShowingDbErrors([this] { work_.forbidCurrent(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { RunShowingDbErrors([this] { work_.forbidAll(); }); });
    connect(SpeedButton3, &QPushButton::clicked, this,
            [this] { RunShowingDbErrors([this] { work_.allowCurrent(); }); });
    connect(SpeedButton4, &QPushButton::clicked, this,
            [this] { RunShowingDbErrors([this] { work_.allowAll(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] {
        RunShowingDbErrors([this] { work_.finish(); });
        accept();
    });
    resize(640, 460);
}

void TZabraF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Label3->setText(db::currentFieldText(podaci_.MyKorisnici, QStringLiteral("KorisnickoIme")));
    RunShowingDbErrors([this] {
        work_.start();
        // Setting index 0 emits a signal only if another category was selected. It is therefore
        // silenced, and categoryChanged() is called once by hand for both cases.
        filling_ = true;
        ComboBox1->setCurrentIndex(0);
        filling_ = false;
        categoryChanged();
        showColumn(DBGrid1, available_, QStringLiteral("Caption"));
        showColumn(DBGrid2, chosen_, QStringLiteral("Caption"));
    });
}

void TZabraF::categoryChanged()
{
    // Disabled before the database work, so the combo stays unusable if setCategory() throws and
    // fillModules() is not reached.
    ComboBox2->setEnabled(false);
    work_.setCategory(ComboBox1->currentText());
    fillModules();
}

// Adding items to the empty combo selects the first, which is the module setCategory() has already
// filtered on, so combo and catalogue agree without a further call.
void TZabraF::fillModules()
{
    filling_ = true;
    ComboBox2->clear();
    ComboBox2->addItems(work_.modules());
    filling_ = false;
    ComboBox2->setEnabled(work_.category() == Prohibitions::kMenus);
}

void ShowProhibitions(shell::TPodaciF& podaci)
{
    if (!RequireAdministrator(podaci.session()))
        return;
    // The form is created inside the callback and destroyed when exec() returns, which also ends
    // its connections to the catalogue.
    ui::prompter().modalForm(QStringLiteral("TZabraF"), [&] {
        TZabraF form(podaci);
        return form.exec();
    });
}

} // namespace admin
