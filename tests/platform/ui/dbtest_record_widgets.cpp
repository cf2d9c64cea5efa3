// The shared widgets of the record forms: the navigator moves the dataset its
// form names at the moment of the click and runs each move through the form's
// guard; a record grid makes the selected row the current record and follows
// the dataset back; the field link lets a control change only a writable
// field of an editable dataset; the navigator's and the record buttons are
// offered only while their dataset has something for them, and a form's
// "Povratak" closes the MDI frame it sits in.

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/DatasetButtons.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/RecordGrid.h"
#include "testutil/TestDb.h"
#include "testutil/WidgetApp.h"

#include <QHeaderView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

const QString kDatabase = QStringLiteral("brenvik_test_record_widgets");

// Two datasets stand over the same three rows, each with its own position, so a test can tell
// which of them a click moved. recNo() counts from 0, so the last row is 2.
class RecordWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        testutil::openScratch(dbs, conn, kDatabase, QStringLiteral(
            "create table t (Record int auto_increment primary key, Naziv varchar(20));"
            "insert into t (Naziv) values ('prvi'), ('drugi'), ('treci'); commit;"));
        for (auto* d : {&a, &b}) {
            *d = std::make_unique<db::TableDataset>(conn, QStringLiteral("MyT"), QStringLiteral("t"));
            (*d)->setSortFields(QStringLiteral("Record"));
            (*d)->open();
        }
    }

    void TearDown() override
    {
        // The datasets are destroyed while the connection they were built on is still open.
        a.reset();
        b.reset();
        conn.rollback();
        conn.disconnect();
    }

    // Finds a button by its whole label, so asking for ">" does not return ">|". A label that no
    // button has is recorded as a test failure.
    static QToolButton* button(ui::DbNavigator& nav, const char* text)
    {
        for (QToolButton* t : nav.findChildren<QToolButton*>())
            if (t->text() == QLatin1String(text))
                return t;
        ADD_FAILURE() << "no navigator button " << text;
        return nullptr;
    }

    testutil::ScratchDatabases dbs;
    db::Connection conn;
    std::unique_ptr<db::TableDataset> a;
    std::unique_ptr<db::TableDataset> b;
};

TEST_F(RecordWidgets, TheNavigatorMovesTheDatasetNamedAtTheClickThroughTheGuard)
{
    QWidget form;
    // The navigator gets a function that reads this variable, so assigning to it later changes
    // which dataset the next click moves.
    db::Dataset* target = a.get();
    int guarded = 0;
    ui::DbNavigator nav(QStringLiteral("DBNavigator1"), &form, [&] { return target; },
                        [&](const std::function<void()>& move) {
                            // The guard is handed the move as a function and decides whether it
                            // runs; this one counts it and lets it through.
                            ++guarded;
                            move();
                        });
    EXPECT_EQ(nav.objectName(), QStringLiteral("DBNavigator1"));

    button(nav, ">|")->click();
    EXPECT_EQ(a->recNo(), 2);
    button(nav, "<")->click();
    EXPECT_EQ(a->recNo(), 1);

    // The form rebinds its list: the next click moves the other dataset.
    target = b.get();
    button(nav, ">")->click();
    EXPECT_EQ(b->recNo(), 1);
    // The first dataset stays on row 1, where "<" left it, though the same navigator was clicked.
    EXPECT_EQ(a->recNo(), 1);
    button(nav, "|<")->click();
    EXPECT_EQ(b->recNo(), 0);

    // No list: nothing moves and nothing fails. A closed one offers no move.
    target = nullptr;
    // The guard runs for this click too, with no dataset behind it.
    button(nav, ">")->click();
    target = a.get();
    a->close();
    EXPECT_FALSE(button(nav, ">")->isEnabled());
    // Qt ignores click() on a disabled button, so this one never reaches the guard. That leaves
    // five of the six clicks counted: four moves and the one without a list.
    button(nav, ">")->click();
    EXPECT_FALSE(a->active());
    EXPECT_EQ(guarded, 5) << "every move runs through the form's guard";
}

// Each navigator button is offered only while there is a row to move to,
// and follows the dataset as it moves, empties, closes, is replaced or goes.
TEST_F(RecordWidgets, TheNavigatorOffersOnlyTheMovesThatLeadSomewhere)
{
    QWidget form;
    db::Dataset* target = a.get();
    ui::DbNavigator nav(QStringLiteral("DBNavigator1"), &form, [&] { return target; });
    // Gives one sign per button, in the order of the labels: "--++" means that only the forward
    // moves are offered.
    const auto offered = [&] {
        QString out;
        for (const char* text : {"|<", "<", ">", ">|"})
            out += button(nav, text)->isEnabled() ? u'+' : u'-';
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> step;
        const char* offered; ///< "|<", "<", ">", ">|"
    };
    // Auto-increment keys start at 1, so the filter Record=0 leaves an open dataset without rows.
    auto empty = std::make_unique<db::TableDataset>(conn, QStringLiteral("MyEmpty"), QStringLiteral("t"));
    empty->setFilter(QStringLiteral("Record=0"));
    empty->open();
    // The cases run in order and each starts from the state the one before it left. A single
    // remaining row is both first and last, so it offers no move. Assigning target tells the
    // navigator nothing, so those steps call updateDatasetButtons; changes of the bound dataset
    // itself need no such call. The second list is closed on its last row but reopens on its
    // first, hence "--++".
    const Case cases[] = {
        {"first of three", [&] { a->first(); }, "--++"},
        {"second", [&] { button(nav, ">")->click(); }, "++++"},
        {"last", [&] { button(nav, ">|")->click(); }, "++--"},
        {"first again", [&] { button(nav, "|<")->click(); }, "--++"},
        {"one row left", [&] { a->setFilter(QStringLiteral("Naziv='drugi'")); }, "----"},
        {"all rows again", [&] { a->setFilter(QString()); }, "--++"},
        {"an empty list bound", [&] { target = empty.get(); ui::updateDatasetButtons(&form); }, "----"},
        {"the other list bound at its last row", [&] { b->last(); target = b.get(); ui::updateDatasetButtons(&form); },
         "++--"},
        {"closed", [&] { b->close(); }, "----"},
        {"opened again", [&] { b->open(); }, "--++"},
        {"gone", [&] { b.reset(); }, "----"},
    };
    for (const Case& c : cases) {
        c.step();
        // The case's name is added to a failure, since the sign strings repeat between cases.
        EXPECT_EQ(offered(), QString::fromLatin1(c.offered)) << c.what;
    }
}

// "Izmeni" needs a row to change, "Prihvati" and "Odustani" a record being
// inserted or edited; "Obriši" stays, for the form says why nothing goes.
TEST_F(RecordWidgets, TheRecordButtonsFollowTheStateOfTheirList)
{
    QWidget form;
    auto* bar = new QHBoxLayout(&form);
    // recordButtons fills these through the addresses it is given, so they can be read only after
    // that call.
    QPushButton *novi = nullptr, *izmeni = nullptr, *prihvati = nullptr, *obrisi = nullptr, *odustani = nullptr,
                *povratak = nullptr, *prenos = nullptr;
    db::Dataset* target = nullptr;
    ui::recordButtons(&form, bar, {&novi, &izmeni, &prihvati, &obrisi, &odustani, &povratak, &prenos},
                      [&] { return target; });
    // Gives one sign per button in the order Novi, Izmeni, Prihvati, Obriši, Odustani, Povratak.
    // Prenos is made as well but is not part of the string.
    const auto offered = [&] {
        QString out;
        for (QPushButton* button : {novi, izmeni, prihvati, obrisi, odustani, povratak})
            out += button->isEnabled() ? u'+' : u'-';
        return out;
    };
    // Without a list Novi, Obriši and Povratak are still enabled; the other three wait for a row
    // or for a record being edited.
    EXPECT_EQ(offered(), QStringLiteral("+--+-+")) << "no list yet";
    struct Case {
        const char* what;
        std::function<void()> step;
        const char* offered; ///< Novi, Izmeni, Prihvati, Obriši, Odustani, Povratak
    };
    // The steps build on one another. Edit and insert give the same "+-++++": Izmeni goes off
    // while Prihvati and Odustani come on, and cancel() reverses it. A list emptied by its filter
    // looks like a closed one, because neither has a row for Izmeni. Only the first step refreshes
    // the buttons by hand, as it changes which dataset is meant and not the dataset's state.
    const Case cases[] = {
        {"a list with rows", [&] { target = a.get(); ui::updateDatasetButtons(&form); }, "++-+-+"},
        {"editing", [&] { a->edit(); }, "+-++++"},
        {"cancelled", [&] { a->cancel(); }, "++-+-+"},
        {"inserting", [&] { a->insert(); }, "+-++++"},
        {"cancelled again", [&] { a->cancel(); }, "++-+-+"},
        {"emptied by its filter", [&] { a->setFilter(QStringLiteral("Record=0")); }, "+--+-+"},
        {"closed", [&] { a->close(); }, "+--+-+"},
    };
    for (const Case& c : cases) {
        c.step();
        EXPECT_EQ(offered(), QString::fromLatin1(c.offered)) << c.what;
    }
}

// "Povratak" of a form in the main window closes its MDI frame (not only the
// form, which would leave the frame open and empty); a form that refuses to
// close keeps both; a form of its own closes itself.
TEST(CloseWindowOf, ClosesTheFrameAFormSitsInUnlessTheFormRefuses)
{
    // This test has no fixture, so it starts the application itself before making widgets.
    testutil::widgetApp();
    class Form : public QWidget {
    public:
        bool refuse = false;

    protected:
        // Ignoring the event is how a Qt widget refuses to close; it then stays visible.
        void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
    };
    QMdiArea area;
    area.show();
    // Allocated on the heap because addSubWindow puts the form into a frame that the area owns,
    // and the form is deleted with them.
    auto* form = new Form;
    QMdiSubWindow* frame = area.addSubWindow(form);
    frame->show();
    form->refuse = true;
    ui::closeWindowOf(form);
    EXPECT_TRUE(frame->isVisible()) << "the form refused";
    // Both are checked, since the refusal must keep the form visible as well as its frame.
    EXPECT_TRUE(form->isVisible());
    form->refuse = false;
    ui::closeWindowOf(form);
    EXPECT_FALSE(frame->isVisible());

    // A form without an MDI frame: closeWindowOf has to close the form itself.
    Form alone;
    alone.show();
    ui::closeWindowOf(&alone);
    EXPECT_FALSE(alone.isVisible());
}

TEST_F(RecordWidgets, ARecordGridSelectsWholeRowsAndKeepsTheCurrentRecordBothWays)
{
    QWidget form;
    // Without the row indicator the vertical header is hidden, and the grey selection arrives as a
    // colour in the grid's style sheet. Both are checked below.
    QTableView* grid = ui::recordGrid(QStringLiteral("DBGrid1"), &form, {.rowIndicator = false, .greySelection = true});
    EXPECT_EQ(grid->objectName(), QStringLiteral("DBGrid1"));
    EXPECT_EQ(grid->parent(), &form);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_TRUE(grid->horizontalHeader()->stretchLastSection());
    EXPECT_TRUE(grid->styleSheet().contains(QStringLiteral("#EAEAEA")));

    // The model is a child of the grid and the grid a child of the form, so both are gone before
    // TearDown destroys the dataset they show.
    auto* model = new ui::DatasetModel(a.get(), grid);
    ui::showRecords(grid, model);
    ui::keepSelectionOnRecord(grid, model);
    // Rows and recNo() both count from 0, so selecting row 2 makes the third record current. The
    // call to first() then tests the other direction, from the dataset to the grid.
    grid->selectRow(2);
    EXPECT_EQ(a->recNo(), 2) << "the selected row is the current record";
    a->first();
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the grid follows the dataset";

    // The common look keeps Qt's row indicator and a plain selection.
    QTableView plain;
    // The options not named here keep their defaults, so this also pins those down: the row
    // indicator stays and no style sheet is set.
    ui::setUpRecordGrid(&plain, {.singleSelection = false, .stretchLastColumn = false});
    EXPECT_EQ(plain.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(plain.verticalHeader()->isHidden());
    EXPECT_FALSE(plain.horizontalHeader()->stretchLastSection());
    EXPECT_TRUE(plain.styleSheet().isEmpty());
}

TEST_F(RecordWidgets, AUsersListHidesTheInternalColumnsAndTheAdministratorsTableKeepsThem)
{
    // Has the columns a user's list hides (Record, RecGla, Sifrarnik, SrkNaziv) beside those it
    // shows, with Status depending on the filter.
    conn.exec(QStringLiteral("create table z (Record int auto_increment primary key, RecGla int, Sifrarnik varchar(20), "
                             "Status varchar(20), SrkNaziv varchar(20), Sifra varchar(5), Naziv varchar(20))"));
    conn.exec(QStringLiteral("insert into z (RecGla, Sifrarnik, Status, SrkNaziv, Sifra, Naziv) values "
                             "(0, 'Razlozi', 'Namene', 'x', '001N', 'Usluge')"));
    conn.commit();
    // Joins the names of the visible columns in column order, so one comparison covers both which
    // columns are shown and their order.
    const auto shown = [](QTableView& grid, ui::DatasetModel& model) {
        QStringList names;
        for (int c = 0; c < model.columnCount(); ++c)
            if (!grid.isColumnHidden(c))
                names << model.fieldOfColumn(c)->name();
        return names.join(u',');
    };
    // Status is hidden while the filter holds it to one value, as it would read the same in each
    // row, and shown when no filter does. The third case repeats the first one's filter without
    // the user's list, so all seven columns stay.
    const struct {
        const char* what;
        QString filter;
        bool usersList;
        QString columns;
    } cases[] = {
        {"a list of one status", QStringLiteral("Status='Namene'"), true, QStringLiteral("Sifra,Naziv")},
        {"a list of every status shows it", QString(), true, QStringLiteral("Status,Sifra,Naziv")},
        {"the administrator's table", QStringLiteral("Status='Namene'"), false,
         QStringLiteral("Record,RecGla,Sifrarnik,Status,SrkNaziv,Sifra,Naziv")},
    };
    for (const auto& c : cases) {
        db::TableDataset list(conn, QStringLiteral("MyZ"), QStringLiteral("z"));
        list.setFilter(c.filter);
        list.open();
        QTableView grid;
        ui::DatasetModel model(&list);
        // showRecords both binds the model and hides the internal columns; setModel with
        // fitColumns only binds it and sets widths.
        if (c.usersList) {
            ui::showRecords(&grid, &model);
        } else {
            grid.setModel(&model);
            ui::fitColumns(&grid);
        }
        EXPECT_EQ(shown(grid, model), c.columns) << c.what;
        // Again after the dataset is opened anew.
        list.close();
        // Closing and reopening must not bring the hidden columns back, nor hide those of the
        // administrator's table.
        list.open();
        EXPECT_EQ(shown(grid, model), c.columns) << c.what;
    }
}

TEST_F(RecordWidgets, TheFieldLinkEditsOnlyWritableFieldsAndFollowsItsDataset)
{
    QObject control;
    int shown = 0;
    ui::FieldLink link(&control, [&] { ++shown; });
    // The name is given before there is a dataset. The link keeps it and finds the field once a
    // source is set.
    link.setDataField(QStringLiteral("Naziv"));
    EXPECT_EQ(link.field(), nullptr) << "unbound";
    EXPECT_FALSE(link.canEdit());

    link.setDataSource(a.get());
    ASSERT_NE(link.field(), nullptr);
    EXPECT_TRUE(link.canEdit());
    // Only the difference counts, as binding has already called the callback an unstated number of
    // times.
    const int before = shown;
    a->next();
    EXPECT_GT(shown, before) << "a move shows the field again";

    link.setReadOnly(true);
    EXPECT_FALSE(link.startEdit()) << "the control's own switch";
    // A refused startEdit() must leave the dataset as it was, and not in Edit with a control that
    // cannot change it.
    EXPECT_EQ(a->state(), db::Dataset::State::Browse);
    link.setReadOnly(false);
    EXPECT_TRUE(link.startEdit());
    EXPECT_TRUE(link.editing());
    // Back to Browse, so the checks that follow do not start in the middle of an edit.
    a->cancel();

    link.setDataField(QStringLiteral("Nema"));
    EXPECT_FALSE(link.canEdit()) << "a field the dataset lacks";
    // The valid name is put back first, so the null field below comes from the closing and not
    // from a name the dataset lacks.
    link.setDataField(QStringLiteral("Naziv"));
    a->close();
    EXPECT_EQ(link.field(), nullptr) << "a closed dataset has no field";

    // Destroys the dataset while the link is still bound to it. TearDown resets the same pointer
    // again, which does nothing once it is null.
    a.reset();
    EXPECT_EQ(link.dataSource(), nullptr) << "a destroyed dataset unbinds itself";
}

TEST(AcceptCancelRow, NamesItsButtonsAndDecidesWhatEnterDoes)
{
    testutil::widgetApp();
    QWidget dialog;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // The layout is returned without being set on the dialog, so the test holds it and frees it.
    std::unique_ptr<QHBoxLayout> row(ui::acceptCancelRow(&dialog, ok, cancel));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->objectName(), QStringLiteral("BitBtn1"));
    EXPECT_EQ(ok->text(), QStringLiteral("Prihvati"));
    EXPECT_EQ(cancel->objectName(), QStringLiteral("BitBtn2"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Odustani"));
    EXPECT_TRUE(ok->isDefault());
    // Index 0 is the stretch, which pushes the buttons to the right edge.
    EXPECT_EQ(row->indexOf(ok), 1) << "on the right, after the stretch";

    // The second call overwrites ok and cancel, so the checks below look at the new pair of
    // buttons.
    std::unique_ptr<QHBoxLayout> other(
        ui::acceptCancelRow(&dialog, ok, cancel, {.accept = "BitBtn2", .cancel = "BitBtn3", .enterAccepts = false}));
    EXPECT_EQ(ok->objectName(), QStringLiteral("BitBtn2"));
    EXPECT_EQ(cancel->objectName(), QStringLiteral("BitBtn3"));
    EXPECT_FALSE(ok->isDefault());
    // Clearing the default alone is not enough: in a QDialog, Enter also presses an auto-default
    // button, so both buttons must have that off too.
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_FALSE(cancel->autoDefault());
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
