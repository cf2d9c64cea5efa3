// The universal code-list editor against the server: the search bar filters
// the list it shows, the buttons follow the list's state and refuse what
// they must, the picker hands back the chosen row by its mode, the lookup
// buttons of a record page write the chosen code, and the standard edition
// lacks what serves the program budget.

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "codelists/EditorWiring.h"
#include "codelists/Univer1F.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/RequiredCaption.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testutil/CodeListRows.h"
#include "testutil/CodeListWorld.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

/// Saves a picture of the window when BRENVIK_SCREENSHOT_DIR names a folder
/// (scripts/screenshot-univer1.sh); nothing otherwise.
void screenshot(QWidget& window, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The fixed size keeps the pictures comparable, and the pending events must run first so that
    // layout and painting are done before the window is grabbed.
    window.resize(640, 420);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir + u'/' + name + u".png"_s)) << name.toStdString();
}

// The two editions the editor is built for. open() takes the program budget one unless a test
// passes the other.
const edition::Policy kPB(core::Edition::ProgramBudget);
const edition::Policy kStandard(core::Edition::Standard);

// Opens editors over the datasets of a logged-in workstation and drives them through their own
// widgets. What was saved is then read from the server with count(), which does not go through the
// editor.
class Univer1Form : public codelisttest::CodeListWorld {
protected:
    // The editors work on the workstation's datasets, so they are destroyed before the base class
    // takes that world down.
    void TearDown() override
    {
        forms.clear();
        PodaciWorld::TearDown();
    }

    /// Adds a row to a code list through its dataset, as a user would.
    QString addRow(const QString& list, const QList<std::pair<QString, QVariant>>& values)
    {
        // The code is read back after post(), so a caller that sets no Sifra learns the one the
        // list gave the row. Tests use it as the expected value of a lookup or a picker.
        db::Dataset& ds = codelists::OpenCodeList(**w, list);
        ds.insert();
        for (const auto& [field, value] : values)
            ds.field(field).setValue(value);
        ds.post();
        return ds.field(u"Sifra"_s).asString();
    }

    // The editor is owned by `forms` through a pointer, so the returned reference stays valid when
    // later calls make the vector grow. configure() comes before show(), so the window appears
    // with its list and filter set.
    codelists::TUniver1F& open(const QString& title, const codelists::Univer1Setup& setup,
                               const edition::Policy& policy = kPB)
    {
        auto& f = *forms.emplace_back(std::make_unique<codelists::TUniver1F>(**w, policy, title));
        f.configure(setup);
        f.show();
        return f;
    }

    // The order of searchColumns is the order in ComboBox1: index 0 searches the code and index 1
    // the name. Tests that choose a column by number depend on it.
    static codelists::Univer1Setup setup(const QString& list, const QString& filter, const QString& extras = {})
    {
        codelists::Univer1Setup s;
        s.list = list;
        s.filter = filter;
        s.extras = extras;
        s.searchColumns = {u"Sifra"_s, u"Naziv"_s};
        return s;
    }

    /// The values of a column of the grid, top to bottom.
    static QStringList column(const codelists::TUniver1F& f, const QString& field)
    {
        // Reads through the grid's model, so it sees the rows left by the current filter in the
        // order shown. Field names compare without regard to case; an unknown field gives an empty
        // list, which looks the same as a list without rows.
        auto* model = static_cast<ui::DatasetModel*>(f.DBGrid1->model());
        QStringList out;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldOfColumn(c)->name().compare(field, Qt::CaseInsensitive) == 0)
                for (int r = 0; r < model->rowCount(); ++r)
                    out << model->index(r, c).data().toString();
        return out;
    }

    /// The banks' editor with its column filter dialog.
    codelists::TUniver1F& openBanks(shell::TFilterF& dialog)
    {
        // The editor gets the caller's dialog, so a test can script it beforehand and read
        // BaseFilter and FilterColumn afterwards.
        codelists::TUniver1F& f = open(u"Popis banaka"_s, setup(u"banke"_s, u"Status='Banke'"_s, u"bank"_s));
        f.filterDialog = &dialog;
        return f;
    }

    /// The grid column of a field; -1 when the grid has none.
    static int columnIndex(const codelists::TUniver1F& f, const QString& field)
    {
        // Unlike column(), this compares the field name with its case, and a missing column also
        // fails the test.
        auto* model = static_cast<ui::DatasetModel*>(f.DBGrid1->model());
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldOfColumn(c)->name() == field)
                return c;
        ADD_FAILURE() << "no column " << field.toStdString();
        return -1;
    }

    /// Selects the grid row whose field has the value, as a click would.
    static void pick(codelists::TUniver1F& f, const QString& field, const QString& value)
    {
        // Takes the first row with the value. The ASSERT leaves this helper and not the calling
        // test, so after a miss the test goes on with whatever row was current.
        const int row = static_cast<int>(column(f, field).indexOf(value));
        ASSERT_GE(row, 0) << value.toStdString();
        f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(row, 0));
    }

    // The name must belong to a dataset that exists by now, opened as a code list or made by the
    // test, because the result is dereferenced at once.
    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// The editor's lookup pickers transfer the row named `naziv`; `seen` gets
    /// each picker first.
    void transferFromPicker(codelists::TUniver1F& f, const QString& naziv,
                            std::function<void(codelists::TUniver1F&)> seen = {})
    {
        // A picker runs modally and blocks its caller, so the choice is queued with a zero timer
        // and happens inside the picker's own event loop. The picker is the timer's context
        // object: if it is destroyed first, the callback is dropped. `seen` runs before the row is
        // picked and sees the picker as it opened.
        f.createPicker = [this, naziv, seen](const QString& title) {
            auto picker = std::make_unique<codelists::TUniver1F>(**w, kPB, title);
            codelists::TUniver1F* raw = picker.get();
            QTimer::singleShot(0, raw, [raw, naziv, seen] {
                if (seen)
                    seen(*raw);
                pick(*raw, u"Naziv"_s, naziv);
                QTest::mouseClick(raw->BitBtn8, Qt::LeftButton);
            });
            return picker;
        };
    }

    std::vector<std::unique_ptr<codelists::TUniver1F>> forms;
};

// The search condition is joined by "and" to the list's own filter, as the lists share one table
// and are told apart by status. Without that part the firm "Kopaonik doo" would show up among the
// banks for "Ko".
TEST_F(Univer1Form, SearchingBanksByNameFiltersTheBankListOnly)
{
    for (const QString& naziv : {u"Komercijalna banka"_s, u"Intesa"_s, u"kosovska banka"_s, u"Čačanska banka"_s})
        addRow(u"banke"_s, {{u"Naziv"_s, naziv}});
    addRow(u"MyImeFirme"_s, {{u"Naziv"_s, u"Kopaonik doo"_s}}); // another list of the same table

    codelists::TUniver1F& f = open(u"Popis banaka"_s, setup(u"banke"_s, u"Status='Banke'"_s, u"bank"_s));
    EXPECT_EQ(column(f, u"Naziv"_s).size(), 4);
    f.ComboBox1->setCurrentIndex(1); // "Naziv"
    // Typed key by key, so the filter has to follow the box as the text changes. "kosovska" is
    // found too: the match ignores case.
    QTest::keyClicks(f.Edit1, u"Ko"_s);
    EXPECT_EQ(ds(u"banke"_s).filter(), u"(status='Banke') and (Naziv like 'Ko*')"_s);
    QStringList names = column(f, u"Naziv"_s);
    // Sorted here because the order of the rows is not what is checked.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Komercijalna banka"_s, u"kosovska banka"_s}));

    // "Č" is not "C": searching C finds no Čačanska.
    f.Edit1->setText(u"C"_s);
    EXPECT_TRUE(column(f, u"Naziv"_s).isEmpty());
    f.Edit1->setText(u"Č"_s);
    EXPECT_EQ(column(f, u"Naziv"_s), QStringList{u"Čačanska banka"_s});
    f.Edit1->setText(u"Ko"_s);
    screenshot(f, u"univer1-banks-list"_s);
    f.PageControl1->setCurrentIndex(1);
    screenshot(f, u"univer1-banks-record"_s);
    f.PageControl1->setCurrentIndex(0);

    // A typed quote stays part of the text; closing leaves the bare list filter.
    f.Edit1->setText(u"O'"_s);
    // The quote is doubled inside the literal, O' becoming 'O''*', so the filter stays well formed
    // and just finds nothing.
    EXPECT_EQ(ds(u"banke"_s).filter(), u"(status='Banke') and (Naziv like 'O''*')"_s);
    EXPECT_TRUE(column(f, u"Naziv"_s).isEmpty());
    // Closing takes the search part off the shared dataset and leaves the status filter, so the
    // next user of the list finds all four banks.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(ds(u"banke"_s).filter(), u"(status='Banke')"_s);
    EXPECT_EQ(ds(u"banke"_s).recordCount(), 4);
}

// Follows one editor through its states: empty list, insert, cancel, insert and save, edit, close.
// close() is refused in Insert and Edit and allowed again in Browse.
TEST_F(Univer1Form, CloseIsRefusedWhileEditingAndDeleteOfAnEmptyListGives2011)
{
    codelists::TUniver1F& f = open(u"Popis razloga"_s, setup(u"Razlozi"_s, u"Sifrarnik='Razlozi'"_s));
    db::Dataset& razlozi = ds(u"Razlozi"_s);
    // The refusal with code 2011 depends on the list being empty, so the test stops here if it is
    // not.
    ASSERT_TRUE(razlozi.isEmpty());
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"greska (kod: 2011)"_s);
        EXPECT_EQ(p.prompts[0].text, u"Ne mozete da brisete podatke iz prazne baze podataka."_s);
        EXPECT_EQ(p.problems(), "");
        // "Izmeni" on an empty list does nothing.
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(razlozi.state(), db::Dataset::State::Browse);
    }

    // "Novi": the record page, the list's controls disabled, the code typed only now.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    // The insert shows in three places that have to agree: the dataset's state, the workstation's
    // EditMode and the record page in front.
    EXPECT_EQ(razlozi.state(), db::Dataset::State::Insert);
    EXPECT_EQ((*w)->EditMode, u"insert"_s);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    // The casts give the braced list one element type. With the grid and the navigator disabled,
    // the user cannot move off the unsaved row.
    for (QWidget* c : {f.Panel3, f.DBNavigator1, static_cast<QWidget*>(f.BitBtn1), static_cast<QWidget*>(f.DBGrid1)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // The code can be typed during an insert; the same box is read-only further down, once the
    // saved row is edited.
    EXPECT_FALSE(f.DBEdit(1)->isFieldReadOnly());

    // Tried twice, because the refusal must hold on a second attempt and the red marks must not
    // switch back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(f.close());
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.captionsRed());
        EXPECT_EQ(f.BitBtn5->palette().color(QPalette::ButtonText), QColor(Qt::red));
    }
    QTest::mouseClick(f.BitBtn5, Qt::LeftButton); // "Odustani"
    // Cancelling undoes the marks and the disabled controls as well as the row, and the server
    // count below shows that nothing was stored.
    EXPECT_EQ(razlozi.state(), db::Dataset::State::Browse);
    EXPECT_FALSE(f.captionsRed());
    EXPECT_TRUE(f.Panel3->isEnabled());
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Razlozi'"_s), 0);

    // "Izmeni" keeps the code: it is never changed afterwards.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    // The name goes in through the keyboard and not through the field, so the test also covers the
    // box handing its text to the dataset before the save.
    f.DBEdit(4)->setFocus();
    QTest::keyClicks(f.DBEdit(4), u"Greska u iznosu"_s);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton); // "Prihvati"
    EXPECT_EQ(razlozi.state(), db::Dataset::State::Browse);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Naziv='Greska u iznosu'"_s), 1);
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(razlozi.state(), db::Dataset::State::Edit);
    EXPECT_EQ((*w)->EditMode, u"edit"_s);
    EXPECT_TRUE(f.DBEdit(1)->isFieldReadOnly());
    EXPECT_TRUE(f.DBEdit(2)->isFieldReadOnly());
    EXPECT_FALSE(f.close());
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(f.close());
}

// A row whose Auto field is 1 may not be deleted: the editor says so with an OK message and asks
// no question. Other rows go after a Yes.
TEST_F(Univer1Form, DeleteAsksAndRefusesAutomaticRows)
{
    addRow(u"Razlozi"_s, {{u"Naziv"_s, u"Rucni"_s}});
    addRow(u"Razlozi"_s, {{u"Naziv"_s, u"Automatski"_s}, {u"Auto"_s, 1}});
    codelists::TUniver1F& f = open(u"Popis razloga"_s, setup(u"Razlozi"_s, u"Sifrarnik='Razlozi'"_s));
    // Counted on the server, so a row that had merely left the grid would still be noticed.
    auto rows = [&] { return count(u"select count(*) from Kor1God2024.sifrarnicistalni where Sifrarnik='Razlozi'"_s); };

    // `answer` serves twice: as the button the prompter presses and as the sign of which buttons
    // to expect, Yes and No with an answer, a plain OK without.
    struct Case {
        const char* what;
        QString row;
        std::optional<ui::Button> answer; // none: no question
        QString caption;
        qint64 rowsAfter;
    };
    // The order matters because the cases share their rows. The No has to come before the Yes,
    // which removes the row both of them use; the counts run 2, 2, 1.
    const Case cases[] = {
        {"automatic row: 1010 without the question", u"Automatski"_s, std::nullopt, u"Upozorenje (kod: 1010)"_s, 2},
        {"No keeps the row", u"Rucni"_s, ui::Button::No, u"Upozorenje (kod: 1006)"_s, 2},
        {"Yes deletes it", u"Rucni"_s, ui::Button::Yes, u"Upozorenje (kod: 1006)"_s, 1},
    };
    for (const Case& c : cases) {
        pick(f, u"Naziv"_s, c.row);
        ui::ScriptedPrompter p;
        p.expectMessage(c.answer.value_or(ui::Button::Ok));
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        ASSERT_EQ(p.prompts.size(), 1u) << c.what;
        EXPECT_EQ(p.prompts[0].caption, c.caption) << c.what;
        EXPECT_EQ(p.prompts[0].buttons, c.answer ? ui::Buttons::YesNo : ui::Buttons::Ok) << c.what;
        EXPECT_EQ(rows(), c.rowsAfter) << c.what;
        EXPECT_EQ(p.problems(), "") << c.what;
    }
}

// The account is checked when "Prihvati" is pressed, before the row is posted. A refusal leaves
// the insert open with what was entered, so the user can correct the account and press again.
TEST_F(Univer1Form, PartnerAccountIsCheckedBeforeSaving)
{
    codelists::Univer1Setup s = setup(u"MyImeFirme"_s, u"status='komitent'"_s);
    s.page = u"0"_s;
    codelists::TUniver1F& f = open(u"Imenik pravnih lica"_s, s);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    db::Dataset& partners = ds(u"MyImeFirme"_s);
    partners.field(u"Naziv"_s).setValue(u"Dobavljac"_s);
    // The bank part has two digits here, and the save is refused with code 2087. With 840 in front
    // the same record passes.
    partners.field(u"ZiroRacun"_s).setValue(u"84-123-45"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"Greska (kod: 2087)"_s);
    }
    EXPECT_EQ(partners.state(), db::Dataset::State::Insert);
    EXPECT_EQ(partners.field(u"Naziv"_s).asString(), u"Dobavljac"_s);
    partners.field(u"ZiroRacun"_s).setValue(u"840-123-45"_s);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(partners.state(), db::Dataset::State::Browse);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Naziv='Dobavljac'"_s), 1);
}

// The hint is for pickers: an editor opened from the menu over the same empty list does not show
// it. Setting a transfer mode turns the window into a picker and makes the hint appear.
TEST_F(Univer1Form, APickerOverAnEmptyListSaysWhichListAndHowARowIsAddedThere)
{
    codelists::TUniver1F& f = open(u"Popis razloga"_s, setup(u"Razlozi"_s, u"Sifrarnik='Razlozi'"_s));
    ASSERT_TRUE(ds(u"Razlozi"_s).isEmpty());
    EXPECT_FALSE(f.EmptyHint->isVisible()) << "an editor opened from the menu needs no hint";
    f.setTransferMode(u"razlog u zahtev"_s);
    EXPECT_TRUE(f.EmptyHint->isVisible());
    EXPECT_EQ(f.EmptyHint->text(), codelists::EmptyPickerHint(u"Popis razloga"_s));
    EXPECT_TRUE(f.EmptyHint->text().contains(u"\"Popis razloga\""_s));
    EXPECT_TRUE(f.EmptyHint->text().contains(u"\"Novi\""_s));

    // The row added in place ends the hint.
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    f.DBEdit(4)->setFocus();
    QTest::keyClicks(f.DBEdit(4), u"Greska u iznosu"_s);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.sifrarnicistalni where Naziv='Greska u iznosu'"_s), 1);
    EXPECT_FALSE(f.EmptyHint->isVisible());
}

// The transfer mode decides what "Prenos" copies from the current row into the Chosen values. The
// same bank gives its account for "banka u zahtev" and its code for "banka u aut".
TEST_F(Univer1Form, PickerHandsBackTheChosenRowByItsMode)
{
    addRow(u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}, {u"ZiroRacun"_s, u"100-11-22"_s}});
    const QString druga = addRow(u"banke"_s, {{u"Naziv"_s, u"Druga banka"_s}, {u"ZiroRacun"_s, u"200-33-44"_s}});
    // The 30 entered as m1 is expected back as 15 in ChosenAmount1, and konto1 comes back in
    // ChosenValue2.
    const QString austrija = addRow(u"Drzave"_s, {{u"Naziv"_s, u"Austrija"_s}, {u"konto1"_s, u"978"_s}, {u"m1"_s, 30}});
    // The amounts handed back for this advance are 1200 less 200, 1000, then 1200 less 300, 900,
    // and the full 1200.
    admin.exec(u"insert into Kor1God2024.ulavansi (IznosSaPDV, placenoOstatak, PlacOst2) values (1200, 200, 300)"_s);
    const QString avans = QString::number(admin.lastInsertId());
    // The advances are not opened through OpenCodeList, so the dataset is made here under the name
    // the editor's setup refers to.
    auto* advances = &(*w)->createDataset<db::QueryDataset>((*w)->budzet, u"NezakljAv"_s, QStringList{u"select * from ulavansi"_s});
    advances->open();

    struct Case {
        QString title, list, filter, mode, row, rowField;
        QString key, value2, value5;
        double a1, a2, a3;
    };
    // The bank's account was entered as 200-33-44 and is expected in its stored form, the middle
    // part filled to thirteen digits.
    const Case cases[] = {
        {u"Popis banaka"_s, u"banke"_s, u"Status='Banke'"_s, u"banka u zahtev"_s, u"Druga banka"_s, u"Naziv"_s,
         u"200-0000000000033-44"_s, {}, u"Druga banka"_s, 0, 0, 0}, // the account as stored
        {u"Popis banaka"_s, u"banke"_s, u"Status='Banke'"_s, u"banka u aut"_s, u"Druga banka"_s, u"Naziv"_s, druga,
         {}, {}, 0, 0, 0},
        {u"Popis drzava"_s, u"Drzave"_s, u"Status='Drzave'"_s, u"drzave u naknade"_s, u"Austrija"_s, u"Naziv"_s,
         austrija, u"978"_s, {}, 15, 0, 0},
        {u"Nezakljucani avansi"_s, u"NezakljAv"_s, {}, u"avans u avans"_s, avans, u"Record"_s, avans, {}, {},
         1000, 900, 1200},
    };
    for (const Case& c : cases) {
        codelists::Univer1Setup s = setup(c.list, c.filter);
        codelists::TUniver1F& f = open(c.title, s);
        f.setTransferMode(c.mode);
        EXPECT_TRUE(f.BitBtn8->isVisible());
        pick(f, c.rowField, c.row);
        QTest::mouseClick(f.BitBtn8, Qt::LeftButton);
        const std::string what = c.mode.toStdString();
        EXPECT_EQ(f.result(), QDialog::Accepted) << what;
        EXPECT_EQ(f.ChosenKey, c.key) << what;
        EXPECT_EQ(f.ChosenValue2, c.value2) << what;
        EXPECT_EQ(f.ChosenValue5, c.value5) << what;
        EXPECT_DOUBLE_EQ(f.ChosenAmount1, c.a1) << what;
        EXPECT_DOUBLE_EQ(f.ChosenAmount2, c.a2) << what;
        EXPECT_DOUBLE_EQ(f.ChosenAmount3, c.a3) << what;
    }

    // An unknown mode copies nothing and stays open; a row being edited keeps
    // the picker open until it is accepted or cancelled.
    codelists::TUniver1F& f = open(u"Popis banaka"_s, setup(u"banke"_s, u"Status='Banke'"_s));
    // Modes are compared with their case: the capital B alone makes this one unknown, and the
    // button then leaves the window open and ChosenKey empty.
    f.setTransferMode(u"Banka u zahtev"_s);
    QTest::mouseClick(f.BitBtn8, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.ChosenKey.isEmpty());
    f.setTransferMode(u"banka u aut"_s);
    pick(f, u"Naziv"_s, u"Prva banka"_s);
    // "Izmeni" puts the row into edit, so "Prenos" must neither close the picker nor drop the
    // change. It marks the captions red as a refused close does, and works again after "Odustani".
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(f.BitBtn8, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.captionsRed());
    QTest::mouseClick(f.BitBtn5, Qt::LeftButton);
    Q_EMIT f.DBGrid1->doubleClicked(f.DBGrid1->model()->index(0, 0)); // a double click acts as "Prenos"
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// The bank button opens a picker over the banks and writes the chosen code into the person's
// record. The record has to enter Edit for that, and nothing is stored until the user accepts.
TEST_F(Univer1Form, BankButtonOfAPersonPutsTheRecordIntoEditWithOnlyTheBankChanged)
{
    addRow(u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}});
    const QString druga = addRow(u"banke"_s, {{u"Naziv"_s, u"Druga banka"_s}});
    // The persons' dataset is made by hand over the table zaposleni, under the name the setup
    // uses; the editor's status filter then keeps the banks of the same table out.
    auto* authors = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"ZaposleniAutori"_s, u"zaposleni"_s);
    (*w)->InstallCommitConvention(*authors);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime, SifraBanke) "
               "values ('autor', '0001', 1, 'Petar', 'Petrovic', '')"_s);

    codelists::Univer1Setup s = setup(u"ZaposleniAutori"_s, u"Status='autor'"_s);
    s.page = u"4"_s;
    codelists::TUniver1F& f = open(u"Sifrarnik angazovanih lica po ugovoru"_s, s);
    QString pickerTitle, pickerMode;
    // The callback runs inside runLookup(), while the picker is open, so both strings are filled
    // by the time the call returns.
    transferFromPicker(f, u"Druga banka"_s, [&](codelists::TUniver1F& picker) {
        pickerTitle = picker.title();
        pickerMode = picker.TransferMode;
    });
    ui::ScriptedPrompter p;
    p.expectModalRun();
    ASSERT_TRUE(f.runLookup(u"Frame201buttonBankaClick"_s));
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(pickerTitle, u"Popis banaka"_s);
    EXPECT_EQ(pickerMode, u"banka u aut"_s);
    EXPECT_EQ(authors->state(), db::Dataset::State::Edit);
    // The field receives the code of the bank, not the name it was picked by.
    EXPECT_EQ(authors->field(u"SifraBanke"_s).asString(), druga);
    EXPECT_EQ(authors->field(u"Ime"_s).asString(), u"Petar"_s);
    // The record is in edit now, so the list's controls are locked just as they are after
    // "Izmeni".
    EXPECT_FALSE(f.DBGrid1->isEnabled());
    EXPECT_FALSE(f.Panel3->isEnabled());
    // The picker leaves the bank list on its own rows.
    EXPECT_EQ(ds(u"banke"_s).recordCount(), 2);
    // After the cancel the server still holds the empty SifraBanke, which shows that the lookup
    // changed the record in memory alone.
    QTest::mouseClick(f.BitBtn5, Qt::LeftButton);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='autor' and SifraBanke=''"_s), 1);
}

// Both editors get the same title and list, so a difference between them comes from the policy. In
// the standard edition the budget's controls do not exist, rather than being hidden.
TEST_F(Univer1Form, StandardEditionLacksThePlanPageTitlesAndModes)
{
    codelists::TUniver1F& pb = open(u"Programski budzet - PLANOVI"_s, setup(u"MyValute"_s, {}));
    codelists::TUniver1F& st = open(u"Programski budzet - PLANOVI"_s, setup(u"MyValute"_s, {}), kStandard);
    EXPECT_NE(pb.notebookPage(u"PB"_s), nullptr);
    EXPECT_EQ(st.notebookPage(u"PB"_s), nullptr);
    EXPECT_FALSE(st.setPage(u"PB"_s));
    EXPECT_EQ(st.findChild<QTableView*>(u"cxGrid1"_s), nullptr);

    // Controls that serve the program budget.
    const std::pair<QString, QString> pbOnly[] = {
        {u"3"_s, u"JRDBCheckBoxMySQL3"_s}, {u"2"_s, u"JRDBCheckBoxMySQL4"_s}, {u"2"_s, u"Panel5"_s}};
    for (const auto& [page, name] : pbOnly) {
        EXPECT_NE(pb.control(page, name), nullptr) << name.toStdString();
        EXPECT_EQ(st.control(page, name), nullptr) << name.toStdString();
    }
    // The functional classification of contract kinds and salary
    // configurations: header in the standard edition, lines in the other.
    const std::tuple<QString, QString, QString, QString> fk[] = {
        {u"VrsteUgovora"_s, u"cxDBLookupComboBox2"_s, u"GroupBox2"_s, u"GroupBox3"_s},
        {u"Plate"_s, u"cxDBLookupComboBox15"_s, u"GroupBox4"_s, u"GroupBox5"_s},
    };
    // Climbs from the control to the nearest group box and gives its name. A control that is
    // missing or in no group gives an empty string, so the comparison fails without a crash.
    auto group = [](QWidget* c) {
        while (c && !qobject_cast<QGroupBox*>(c))
            c = c->parentWidget();
        return c ? c->objectName() : QString();
    };
    for (const auto& [page, box, header, lines] : fk) {
        EXPECT_EQ(group(st.control(page, box)), header);
        EXPECT_EQ(group(pb.control(page, box)), lines);
        EXPECT_EQ(st.control(page, u"strPASifra"_s), nullptr);
        EXPECT_NE(pb.control(page, u"strPASifra"_s), nullptr);
    }
    // The same box exists in both editions but draws on another list, so its presence alone would
    // prove nothing.
    EXPECT_EQ(st.control(u"Plate"_s, u"cxDBLookupComboBox10"_s)->property("listSource").toString(), u"EK7_LookUp"_s);
    EXPECT_EQ(pb.control(u"Plate"_s, u"cxDBLookupComboBox10"_s)->property("listSource").toString(), u"EK_LookUp"_s);
    EXPECT_EQ(st.control(u"Plate"_s, u"konto2"_s), nullptr);

    // "Novi" of the plans hides the lines only where there are plans.
    QWidget* lines = pb.control(u"PB"_s, u"Panel6"_s);
    // The page has to be in front first: isVisible() is false for a child of a hidden page, and
    // the check after "Novi" would then pass for the wrong reason.
    pb.setPage(u"PB"_s);
    pb.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(lines->isVisible());
    pb.BitBtn1Click();
    EXPECT_FALSE(lines->isVisible());
    // Both editors and addRow() below use the one MyValute dataset, so the started insert has to
    // be cancelled before the row is added.
    pb.BitBtn5Click();

    // The modes of the foreign-pay accounts.
    addRow(u"MyValute"_s, {{u"Naziv"_s, u"Evro"_s}});
    // BitBtn8Click() returns whether the row was transferred. The foreign-pay mode is known to the
    // program budget edition and refused by the standard one.
    for (codelists::TUniver1F* f : {&pb, &st}) {
        f->TransferMode = u"konta u DevZar"_s;
        EXPECT_EQ(f->BitBtn8Click(), f == &pb);
    }
}

// Covers the two conditions the chart of accounts combines: analytic accounts only, from the check
// box, and a prefix, from the search text.
TEST_F(Univer1Form, AccountListsFilterTheChartAndPickersStartAtTheirPrefix)
{
    // Four of the six accounts are analytic. The account 49 begins with the later prefix itself
    // but is synthetic, so the picker must leave it out.
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values "_s
               + u"('4', 'Rashodi', 'sinteticki'), ('49', 'Ostalo', 'sinteticki'), ('491111', 'A', 'analiticki'), "
                 "('492111', 'B', 'analiticki'), ('411111', 'C', 'analiticki'), ('211111', 'D', 'analiticki')"_s);
    codelists::Univer1Setup s = setup(u"MyKonta"_s, {});
    s.page = u"1"_s;
    s.searchColumns = {u"Konto"_s, u"Naziv"_s};
    // With analyticOnlyBox the check box starts checked, so the list opens on four accounts. The
    // first click clears the filter and shows six, the second brings it back.
    s.analyticOnlyBox = true;
    s.applySearch = true;
    codelists::TUniver1F& f = open(u"Kontni plan"_s, s);
    db::Dataset& konta = ds(u"MyKonta"_s);
    EXPECT_EQ(konta.filter(), u" (tipKonta='analiticki')"_s);
    EXPECT_EQ(konta.recordCount(), 4);
    f.CheckBox1->click(); // every account
    EXPECT_EQ(konta.filter(), QString());
    EXPECT_EQ(konta.recordCount(), 6);
    f.CheckBox1->click();
    EXPECT_TRUE(f.close());

    // A picker opened at "49" shows the analytic accounts beginning with it.
    s.initialSearchText = u"49"_s;
    codelists::TUniver1F& picker = open(u"Kontni plan"_s, s);
    picker.setTransferMode(u"Konto u stavke"_s);
    // Called directly so that the picker takes its initial text on activation, whatever the window
    // system does with the focus in a test run.
    picker.FormActivate();
    EXPECT_EQ(picker.Edit1->text(), u"49"_s);
    EXPECT_EQ(konta.filter(), u" (tipKonta='analiticki') and (Konto like '49*')"_s);
    EXPECT_EQ(column(picker, u"Konto"_s), (QStringList{u"491111"_s, u"492111"_s}));
    pick(picker, u"Konto"_s, u"492111"_s);
    QTest::mouseClick(picker.BitBtn8, Qt::LeftButton);
    EXPECT_EQ(picker.ChosenKey, u"492111"_s);

    // The second cursor takes the prefix into an empty search box itself.
    codelists::Univer1Setup s2 = s;
    s2.list = u"MyKonta2"_s;
    // Opened on another dataset, with a trailing space in the title. No transfer mode is set and
    // FormActivate() is not called here, yet the prefix must be in the box and two accounts in the
    // list.
    codelists::TUniver1F& second = open(u"Kontni plan "_s, s2);
    EXPECT_EQ(second.Edit1->text(), u"49"_s);
    EXPECT_EQ(ds(u"MyKonta2"_s).recordCount(), 2);
}

// One view shows partners and banks together. The kind chosen in ComboBox2 becomes the base
// filter, the search text narrows it further, and closing remembers the kind for the next opening.
TEST_F(Univer1Form, AnalyticsListSearchesWithinTheChosenKindAndRemembersIt)
{
    addRow(u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}});
    addRow(u"banke"_s, {{u"Naziv"_s, u"Druga banka"_s}});
    addRow(u"MyImeFirme"_s, {{u"Naziv"_s, u"Dobavljac"_s}});
    codelists::Univer1Setup s = setup(u"SviPrimaoci"_s, {});
    // The seven columns make "Vrsta" index 6, the entry that swaps the text box for the kind
    // chooser.
    s.searchColumns = {u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta"_s};
    codelists::TUniver1F& f = open(u"Popis analitika"_s, s);
    db::Dataset& all = ds(u"SviPrimaoci"_s);
    EXPECT_EQ(all.recordCount(), 3);

    f.ComboBox1->setCurrentIndex(6); // "Vrsta": the kind chooser replaces the text
    f.ComboBox1Change();
    EXPECT_FALSE(f.Edit1->isVisible());
    EXPECT_TRUE(f.ComboBox2->isVisible());
    f.ComboBox2->setCurrentIndex(3); // "Popis banaka"
    f.ComboBox2Change();
    // Choosing a kind puts the column chooser back on the code, so the text typed next is searched
    // among codes.
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(f.Edit1->isVisible());
    EXPECT_EQ(f.ElEdit1->text(), u"Popis banaka"_s);
    EXPECT_EQ(all.filter(), u"(status like 'Banke*')"_s);
    EXPECT_EQ(all.recordCount(), 2);
    QTest::keyClicks(f.Edit1, u"Dr"_s);
    EXPECT_EQ(all.recordCount(), 0); // the first column is the code
    f.ComboBox1->setCurrentIndex(1);
    f.ComboBox1Change();
    // "Dr" is typed again after the change of column, and the filter has 'Dr*' and not 'DrDr*':
    // changing the column emptied the box.
    QTest::keyClicks(f.Edit1, u"Dr"_s);
    EXPECT_EQ(all.filter(), u"(status like 'Banke*') and (Naziv like 'Dr*')"_s);
    EXPECT_EQ(column(f, u"Naziv"_s), QStringList{u"Druga banka"_s});

    // On closing, the index and the filter move to the workstation's EditorContext, and the
    // dataset itself is left without a filter.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(codelists::EditorContext::of(**w).analytics.AnalyticsKindIndex, 3);
    EXPECT_EQ(codelists::EditorContext::of(**w).analytics.AnalyticsListFilter, u"(status like 'Banke*')"_s);
    EXPECT_EQ(all.filter(), QString());

    // Opened again, the view starts on the banks and changes nothing.
    codelists::TUniver1F& again = open(u"Popis analitika"_s, s);
    // The view is set up from the remembered context, without touching the choosers. It is for
    // looking only: the record page is hidden and the five editing buttons are disabled.
    again.showAnalyticsView();
    EXPECT_EQ(all.filter(), u"(status like 'Banke*')"_s);
    EXPECT_EQ(all.recordCount(), 2);
    EXPECT_EQ(again.ElEdit1->text(), u"Popis banaka"_s);
    EXPECT_FALSE(again.PageControl1->isTabVisible(1));
    for (QPushButton* b : {again.BitBtn1, again.BitBtn2, again.BitBtn3, again.BitBtn4, again.BitBtn5})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// A plan line is a program, a classification and either an activity or a project. The lines on
// offer come from following recgla upwards, from an activity or project to its classification and
// on to the program.
TEST_F(Univer1Form, PlanLinesAreOfferedFromTheClassificationHierarchy)
{
    // Programs, functional classifications, activities and projects.
    auto code = [&](const QString& list, const QString& sifra, const QString& parent) {
        // Inserts a code and returns its record number as text, ready to be the parent of the next
        // one. An empty parent is stored as NULL.
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, recgla) values ("_s
                   + db::sql::text(list) + u", "_s + db::sql::text(sifra) + u", "_s
                   + (parent.isEmpty() ? u"NULL"_s : parent) + u')');
        return QString::number(admin.lastInsertId());
    };
    // F3 hangs under no program and A4 under no classification, so A3 and A4 must not be offered.
    // A2 is there twice, under F1 and under F2, and counts as two choices.
    const QString p1 = code(u"Sifre programa"_s, u"P1"_s, {});
    const QString f1 = code(u"Funkcionalne klasifikacije"_s, u"F1"_s, p1);
    const QString f2 = code(u"Funkcionalne klasifikacije"_s, u"F2"_s, p1);
    const QString f3 = code(u"Funkcionalne klasifikacije"_s, u"F3"_s, {}); // under no program
    code(u"PA"_s, u"A1"_s, f1);
    code(u"PA"_s, u"A2"_s, f2);
    code(u"PA"_s, u"A2"_s, f1); // the same activity under another classification
    code(u"PA"_s, u"A3"_s, f3);
    code(u"PA"_s, u"A4"_s, {});
    code(u"Sifre projekta"_s, u"R1"_s, f1);

    // The periods and the lines of a plan live in the configuration database, hence the other
    // connection.
    for (const auto& [name, table] : {std::pair{u"tabPB_Periodi"_s, u"sifarnici"_s},
                                      {u"tabPB_Sifarnik"_s, u"pb_sifarnik"_s}}) {
        auto* t = &(*w)->createDataset<db::TableDataset>((*w)->konfig, name, table);
        (*w)->InstallCommitConvention(*t);
    }
    // intPeriodKraj is left NULL on purpose: without the last year both buttons have to refuse.
    admin.exec(u"insert into konfiguracija.sifarnici (Sifrarnik, Sifra, Naziv, intPeriodPocetak, intPeriodKraj, "
               "intRashodiNivo, blnAktivan) values ('pb_period', '01', 'Plan', 2024, NULL, 4, 1)"_s);
    const qint64 plan = static_cast<qint64>(admin.lastInsertId());

    codelists::Univer1Setup s = setup(u"tabPB_Periodi"_s, u"Sifrarnik='pb_period'"_s);
    s.page = u"PB"_s;
    codelists::TUniver1F& f = open(u"Programski budzet - PLANOVI"_s, s);
    std::vector<codelists::PlanLineChoice> offered;
    bool offeredReadOnly = false;
    int shown = 0;
    // Stands in for the dialog and records what it would have been given, so no window opens.
    // `shown` proves that the refusals above the first choice never got this far.
    f.choosePlanLines = [&](const std::vector<codelists::PlanLineChoice>& rows, bool readOnly, qint64 planRecord) {
        EXPECT_EQ(planRecord, plan);
        offered = rows;
        offeredReadOnly = readOnly;
        ++shown;
    };
    using C = codelists::PlanLineChoice;

    // Without the last year both buttons refuse.
    for (auto click : {&codelists::TUniver1F::cxButton1Click, &codelists::TUniver1F::cxButton2Click}) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        (f.*click)();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Neko od polja je ostalo nepopunjeno."_s);
    }
    EXPECT_EQ(shown, 0);
    admin.exec(u"update konfiguracija.sifarnici set intPeriodKraj=2026"_s);
    // The last year was written by the administrator's connection, so the open dataset has to read
    // its rows again to see it.
    ds(u"tabPB_Periodi"_s).refresh();

    f.cxButton1Click();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(offeredReadOnly);
    // The activities come first, in the order they were entered, and the project follows with its
    // activity empty.
    const std::vector<C> every = {C{u"P1"_s, u"F1"_s, u"A1"_s, {}}, C{u"P1"_s, u"F2"_s, u"A2"_s, {}},
                                  C{u"P1"_s, u"F1"_s, u"A2"_s, {}}, C{u"P1"_s, u"F1"_s, {}, u"R1"_s}};
    EXPECT_EQ(offered, every);

    // A plan with lines: choosing again is read-only; adding offers the rest only.
    admin.exec(u"insert into konfiguracija.pb_sifarnik (RecGla, blnAktivan, Program, FK, PA, PR) values ("_s
               + QString::number(plan) + u", 1, 'P1', 'F2', 'A2', ''), ("_s + QString::number(plan)
               + u", 1, 'P1', 'F1', '', 'R1'), ("_s + QString::number(plan) + u", 0, 'P1', 'F1', 'A1', '')"_s);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        // Existing lines turn "choose again" into a view: the message with code 1035 comes first,
        // then the full list is shown read-only.
        f.cxButton1Click();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].caption, u"Upozoranje (kod: 1035)"_s);
    }
    EXPECT_TRUE(offeredReadOnly);
    EXPECT_EQ(offered, every);
    f.cxButton2Click();
    EXPECT_FALSE(offeredReadOnly);
    // Worked through: the lines for A2 under F2 and for R1 are active, so both drop out, and A2 is
    // not offered under F1 either. A1 has a line too, but an inactive one, and is offered again.
    EXPECT_EQ(offered, (std::vector<C>{C{u"P1"_s, u"F1"_s, u"A1"_s, {}}}));
}

// Labels and boxes of the record page depend on the row's code or category and have to change as
// the user moves through the list, without the record entering edit.
TEST_F(Univer1Form, RecordPageFollowsTheCurrentRow)
{
    auto* purposes = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"Namene"_s, u"zaposleni"_s);
    (*w)->InstallCommitConvention(*purposes);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, Konto1, Kategorija) values "
               "('Namene', '001N', 1, 'Zalihe', '123', ''), ('Namene', '004N', 4, 'Osnovna sredstva', '', ''), "
               "('NaknadeKategorije', '01', 1, 'Dnevnice', '', 'devizne dnevnice'), "
               "('NaknadeKategorije', '02', 2, 'Prevoz', '', 'javni prevoz')"_s);
    codelists::Univer1Setup s = setup(u"Namene"_s, u"Status='Namene'"_s);
    codelists::TUniver1F& f = open(u"Popis namena"_s, s);
    // isVisible() also asks the parents, so the panel and the record page are brought up first.
    // After that the answer depends on the Konto1 box itself.
    f.control(u"2"_s, u"Panel4"_s)->setVisible(true);
    f.PageControl1->setCurrentIndex(1);
    struct Case {
        QString title, filter, row, label;
        bool kontoShown;
    };
    const Case cases[] = {
        {u"Popis namena"_s, u"Status='Namene'"_s, u"004N"_s,
         u"Konto(kl.0) za osn. sreds. popuniti u [Popis avansa ulaznih racuna]."_s, false},
        {u"Popis namena"_s, u"Status='Namene'"_s, u"001N"_s, u"Konto avansa [klasa 1]"_s, true},
    };
    // The special row 004N comes first and 001N second, so the loop also checks that the box
    // returns after it was hidden.
    for (const Case& c : cases) {
        pick(f, u"Sifra"_s, c.row);
        EXPECT_EQ(f.pageLabel(u"LabelKonto1"_s)->text(), c.label) << c.row.toStdString();
        EXPECT_EQ(f.control(u"2"_s, u"Konto1"_s)->isVisible(), c.kontoShown) << c.row.toStdString();
    }

    // Cost categories: the label of the second account follows the category,
    // and "Konta za PDV" shows it or hides and clears it.
    purposes->setFilter(u"Status='NaknadeKategorije'"_s);
    codelists::TUniver1F& k = open(u"Popis kategorija naknada troskova"_s, setup(u"Namene"_s, {}));
    k.control(u"2"_s, u"Panel4"_s)->setVisible(true);
    k.PageControl1->setCurrentIndex(1);
    pick(k, u"Sifra"_s, u"01"_s);
    EXPECT_EQ(k.pageLabel(u"LabelKonto2"_s)->text(), u"Procenat neoporezivog iznosa:"_s);
    auto* kategorija = k.control<QComboBox>(u"2"_s, u"Kategorija"_s);
    EXPECT_EQ(kategorija->currentText(), u"devizne dnevnice"_s);
    pick(k, u"Sifra"_s, u"02"_s);
    EXPECT_EQ(k.pageLabel(u"LabelKonto2"_s)->text(), u"Neoporezivi iznos:"_s);
    // The category box follows the row as well; it shows the stored text, not merely a matching
    // label.
    EXPECT_EQ(kategorija->currentText(), u"javni prevoz"_s);

    // Choosing a category edits the record.
    kategorija->setCurrentIndex(1);
    // A combo box emits activated() for a user's choice but not for setCurrentIndex(), so the
    // signal is sent by hand to reach the code that edits the record.
    Q_EMIT kategorija->activated(1);
    EXPECT_EQ(purposes->state(), db::Dataset::State::Edit);
    EXPECT_EQ(purposes->field(u"kategorija"_s).asString(), u"sl. put u zemlji"_s);
    // Gives the second account a value, so that the check box has something to clear when it is
    // switched off.
    purposes->field(u"Konto2"_s).setValue(u"4229"_s);
    auto* prekidac = k.control<QCheckBox>(u"2"_s, u"JRDBCheckBoxMySQL2"_s);
    prekidac->click(); // on
    EXPECT_TRUE(k.control(u"2"_s, u"Konto2"_s)->isVisible());
    prekidac->click(); // off: hidden and cleared
    EXPECT_FALSE(k.control(u"2"_s, u"Konto2"_s)->isVisible());
    EXPECT_TRUE(purposes->field(u"Konto2"_s).asString().isEmpty());
    QTest::mouseClick(k.BitBtn5, Qt::LeftButton);
}

// A click on a column title opens the filter dialog with the list's own filter as its base. Even
// when the dialog is rejected the window title must stay the same, because the list's name is
// shown from it.
TEST_F(Univer1Form, ColumnTitleFilterKeepsTheListTitle)
{
    addRow(u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}});
    // A firm in the same table as the bank. It would raise the record count to 2 if the base
    // filter were lost.
    addRow(u"MyImeFirme"_s, {{u"Naziv"_s, u"Dobavljac"_s}});
    shell::TFilterF dialog;
    codelists::TUniver1F& f = openBanks(dialog);
    const int naziv = columnIndex(f, u"Naziv"_s);
    ui::ScriptedPrompter p;
    p.expectModal(QDialog::Rejected);
    f.DBGrid1TitleClick(naziv);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(f.windowTitle(), u"Popis banaka"_s);
    EXPECT_EQ(dialog.BaseFilter, u"(status='Banke')"_s);
    EXPECT_EQ(dialog.FilterColumn, u"Naziv"_s);
    EXPECT_TRUE(f.Label16->text().startsWith(u"Popis banaka >> "_s));
    EXPECT_EQ(ds(u"banke"_s).recordCount(), 1); // the base keeps the other lists out
}

// Lookup buttons first put the record into edit and then write the chosen code into one field. For
// an account the picker also opens at the class the field needs.
TEST_F(Univer1Form, AccountLookupsEditTheAccountAndOpenTheChartAtTheirClass)
{
    admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values ('4', 'Rashodi', 'sinteticki'), "
               "('411111', 'Plate', 'analiticki'), ('211111', 'Obaveze', 'analiticki')"_s);
    const QString evro = addRow(u"MyValute"_s, {{u"Naziv"_s, u"Evro"_s}});
    auto* constants = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"tabPlate_KonstPorIDopr"_s, u"devplate_konst"_s);
    (*w)->InstallCommitConvention(*constants);
    admin.exec(u"insert into Kor1God2024.devplate_konst (strNaziv) values ('Porez')"_s);

    /// What the picker showed when it opened, and the row it chose.
    struct Seen {
        QString title, search, filter;
    };
    // Like transferFromPicker(), but it notes the title, search text and filter before a row is
    // picked, while they are as the editor set them. `seen` is held by reference and must outlive
    // the modal run.
    auto choose = [&](codelists::TUniver1F& editor, Seen& seen, const QString& field, const QString& value) {
        editor.createPicker = [&, field, value](const QString& title) {
            auto picker = std::make_unique<codelists::TUniver1F>(**w, kPB, title);
            codelists::TUniver1F* raw = picker.get();
            QTimer::singleShot(0, raw, [&, raw, field, value] {
                seen = {raw->title(), raw->Edit1->text(), raw->list()->filter()};
                pick(*raw, field, value);
                QTest::mouseClick(raw->BitBtn8, Qt::LeftButton);
            });
            return picker;
        };
    };

    // Currency of an account in browse state: "Izmeni" runs first.
    codelists::Univer1Setup s = setup(u"MyKonta"_s, {});
    s.page = u"1"_s;
    s.searchColumns = {u"Konto"_s, u"Naziv"_s};
    codelists::TUniver1F& accounts = open(u"Kontni plan"_s, s);
    // The account is in Browse at this point. The lookup has to start the edit and show the record
    // page without moving to another account.
    pick(accounts, u"Konto"_s, u"411111"_s);
    Seen currency;
    choose(accounts, currency, u"Naziv"_s, u"Evro"_s);
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        ASSERT_TRUE(accounts.runLookup(u"Frame21SpeedButton1Click"_s));
        EXPECT_EQ(p.problems(), "");
    }
    db::Dataset& konta = ds(u"MyKonta"_s);
    EXPECT_EQ(currency.title, u"Popis valuta"_s);
    EXPECT_EQ(konta.state(), db::Dataset::State::Edit);
    EXPECT_EQ(accounts.PageControl1->currentIndex(), 1);
    EXPECT_EQ(konta.field(u"Konto"_s).asString(), u"411111"_s);
    EXPECT_EQ(konta.field(u"SifraValute"_s).asString(), evro);
    // The edit is cancelled first, since an editor with an open record refuses to close.
    QTest::mouseClick(accounts.BitBtn5, Qt::LeftButton);
    EXPECT_TRUE(accounts.close());

    // The class-4 account of a foreign-pay constant: the chart opens at 4.
    codelists::Univer1Setup c = setup(u"tabPlate_KonstPorIDopr"_s, {});
    c.page = u"DevZarKonst"_s;
    codelists::TUniver1F& konst = open(u"Konstante (porezi i doprinosi)"_s, c);
    Seen klasa4;
    choose(konst, klasa4, u"Konto"_s, u"411111"_s);
    {
        ui::ScriptedPrompter p;
        p.expectModalRun();
        ASSERT_TRUE(konst.runLookup(u"fraBK_DevZarKonst2SpeedButton3Click"_s));
        EXPECT_EQ(p.problems(), "");
    }
    EXPECT_EQ(klasa4.title, u"Kontni plan"_s);
    EXPECT_EQ(klasa4.search, u"4"_s);
    // The filter has both conditions. The prefix shuts out 211111, and the synthetic account 4
    // falls to the other condition although it matches the prefix.
    EXPECT_EQ(klasa4.filter, u" (tipKonta='analiticki') and (Konto like '4*')"_s);
    EXPECT_EQ(constants->state(), db::Dataset::State::Edit);
    EXPECT_EQ(constants->field(u"strKonto4"_s).asString(), u"411111"_s);
    // Here the lookup is accepted and not cancelled, so the chosen account must arrive in the
    // table.
    QTest::mouseClick(konst.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.devplate_konst where strKonto4='411111'"_s), 1);
}

// The title identifies an editor inside the main window. Opening it again has to return the window
// that exists, and closing by title has to respect a record being edited.
TEST_F(Univer1Form, OneTitleIsOneEditorWindowThatRefusesToCloseWhileEditing)
{
    shell::Session session;
    shell::Settings mainSettings(dir.filePath(u"main.ini"_s));
    shell::TGlavnaF window(kPB, session, mainSettings);
    window.setPodaci(&**w);
    codelists::TUniver1F* first = codelists::OpenUniver1Editor(window, **w, u"Popis razloga"_s);
    ASSERT_NE(first, nullptr);
    first->configure(setup(u"Razlozi"_s, u"Sifrarnik='Razlozi'"_s));
    codelists::TUniver1F* other = codelists::OpenUniver1Editor(window, **w, u"Popis valuta"_s);
    EXPECT_NE(other, first);
    // The same pointer is expected, not just an equal title: a second window over the shared
    // dataset would compete with the first for its state.
    EXPECT_EQ(codelists::OpenUniver1Editor(window, **w, u"Popis razloga"_s), first);
    EXPECT_EQ(window.childCaptions().count(u"Popis razloga"_s), 1);

    first->BitBtn1Click();
    window.CloseMdiChild(u"Popis razloga"_s);
    // Lets the closing finish before the captions are counted; otherwise a window on its way out
    // could still be in the list.
    QApplication::processEvents();
    EXPECT_EQ(window.childCaptions().count(u"Popis razloga"_s), 1);
    EXPECT_TRUE(first->captionsRed());
    first->BitBtn5Click();
    window.CloseMdiChild(u"Popis razloga"_s);
    QApplication::processEvents();
    EXPECT_EQ(window.childCaptions().count(u"Popis razloga"_s), 0);

    // The chart of accounts takes its search text each time it is activated.
    codelists::TUniver1F* chart = codelists::OpenUniver1Editor(window, **w, u"Kontni plan"_s);
    chart->InitialSearchText = u"4"_s;
    // Another editor is opened in between, so that asking for the chart again really activates it.
    // The text set while it was open then moves into the search box.
    codelists::OpenUniver1Editor(window, **w, u"Popis valuta"_s);
    EXPECT_EQ(codelists::OpenUniver1Editor(window, **w, u"Kontni plan"_s), chart);
    EXPECT_EQ(chart->Edit1->text(), u"4"_s);
}

// A lookup box shows code and name but stores the code alone. It is checked in both directions:
// from the record to the box and from a choice to the table.
TEST_F(Univer1Form, LookupBoxesShowTheCodeOfTheirListAndWriteTheChosenOne)
{
    const QString beograd = addRow(u"MyOpstina"_s, {{u"Naziv"_s, u"Beograd"_s}});
    const QString nis = addRow(u"MyOpstina"_s, {{u"Naziv"_s, u"Nis"_s}});
    // Opened after both municipalities were added, so the box has two entries to offer.
    codelists::OpenCodeList(**w, u"Opstine_LookUp"_s);
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, SifraOpstine) values "
               "('Nepokr', '00001', 1, 'Zgrada', "_s + db::sql::text(beograd) + u")"_s);
    codelists::Univer1Setup s = setup(u"tabNepokr"_s, u"Status='Nepokr'"_s);
    s.page = u"Nepokretnosti"_s;
    codelists::TUniver1F& f = open(u"Popis nepokretnosti"_s, s);
    auto* opstina = f.control<QComboBox>(u"Nepokretnosti"_s, u"SifraOpstine"_s);
    ASSERT_NE(opstina, nullptr);
    ASSERT_EQ(opstina->count(), 2);
    // The entry's data is the bare code and its text has the code in front of the name, so
    // comparing the text alone would not show what gets stored.
    EXPECT_EQ(opstina->currentData().toString(), beograd);
    EXPECT_EQ(opstina->currentText(), beograd + u" Beograd"_s);

    const int other = opstina->findData(nis);
    opstina->setCurrentIndex(other);
    // Sent by hand, as choosing an index from code does not count as a user's choice. The record
    // enters Edit through it.
    Q_EMIT opstina->activated(other);
    db::Dataset& list = ds(u"tabNepokr"_s);
    EXPECT_EQ(list.state(), db::Dataset::State::Edit);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='Nepokr' and SifraOpstine="_s
                    + db::sql::text(nis)),
              1);
}

} // namespace

namespace {

// Runs the check of a scholarship holder directly, without saving: first with each box filled,
// then with the bank's name missing.
TEST_F(Univer1Form, AScholarshipHolderWithEveryBoxFilledIsAccepted)
{
    auto* holders = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"Stipendisti"_s, u"zaposleni"_s);
    (*w)->InstallCommitConvention(*holders);
    codelists::Univer1Setup s = setup(u"Stipendisti"_s, u"Status='stipendista'"_s);
    s.page = u"6"_s;
    codelists::TUniver1F& f = open(u"Popis stipendista (studenti)"_s, s);
    // The check comes from the wiring, not from the editor itself, so validatePersonRecord is set
    // only after this call; the ASSERT guards the calls below.
    codelists::WireUniver1(f);
    ASSERT_TRUE(f.validatePersonRecord);
    holders->insert();
    // The boxes of page "6" as the user and the look-up buttons fill them.
    const std::pair<const char16_t*, const char16_t*> boxes[] = {
        {u"ime", u"Jovan"},          {u"prezime", u"Jovanovic"},  {u"jmbg", u"0404990710055"},
        {u"sifraopstine", u"011"},   {u"Opstinanaziv", u"Beograd"}, {u"sifrabanke", u"160"},
        {u"BankaNaziv", u"Banka"},   {u"tekuciracun", u"160-1234-56"},
    };
    // The texts go into the boxes of page "6" and not into the dataset, so a box that is misnamed
    // or absent on the page stops the test.
    for (const auto& [box, text] : boxes) {
        auto* edit = f.control<ui::DbLineEdit>(u"6"_s, QString::fromUtf16(box));
        ASSERT_NE(edit, nullptr) << QString::fromUtf16(box).toStdString();
        edit->setText(QString::fromUtf16(text));
    }
    // No answer is queued for the accepted record: a message at this point would be one too many.
    // The one for the refusal is announced after the box was cleared.
    ui::ScriptedPrompter p;
    EXPECT_TRUE(f.validatePersonRecord(f));
    EXPECT_EQ(p.problems(), "");
    // Without the bank's name the holder is refused naming the bank's box by its label.
    f.control<ui::DbLineEdit>(u"6"_s, u"BankaNaziv"_s)->clear();
    p.expectMessage();
    EXPECT_FALSE(f.validatePersonRecord(f));
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_EQ(p.prompts[0].text, u"Polja čiji su nazivi obojeni ljubičasto moraju biti popunjena.\r\n"
                                 "Nije pravilno popunjeno polje <Banka>: izaberite je dugmetom „...” pored polja.\r\n"
                                 "Operacija otkazana."_s);
    // The insert was started on the dataset directly, so it is taken back the same way.
    holders->cancel();
}

// "Stalno zaposleni": a permanent employee is saved with its boxes filled and
// a JMBG no other permanent employee of the firm-year has, checked under the
// lock of the firm-year's JMBGs. While the first workstation checks, a
// second one of the same firm-year waits for it (and then finds the JMBG
// taken), one of another firm saves at once.
TEST_F(Univer1Form, APermanentEmployeeIsSavedOnceForItsJmbgInItsFirmYear)
{
    // The second firm-year needs a database of its own. The three logins then cover the same
    // firm-year twice and another firm once.
    dbs.create(u"Kor2God2024"_s, u"godina.sql"_s);
    podacitest::Workstation& sameYear = login(2, u"ivo"_s, u"Ivo Ivic"_s);
    podacitest::Workstation& otherFirm = login(3, u"eva"_s, u"Eva Evic"_s);
    otherFirm.session.ActiveFirmNumber = 2;
    ASSERT_TRUE(otherFirm->ConnectFirmYear(u"gost"_s, settings->serverName(), u"Kor2God2024"_s));
    // The codes of the municipality and the bank each firm-year's lists gave.
    std::map<const codelists::TUniver1F*, std::pair<QString, QString>> codes;
    // Builds a wired editor on a given workstation. The first one already has its code lists from
    // the fixture, so they are created for the others only. A municipality and a bank are added
    // through each workstation and their codes kept per editor, because codes of one database mean
    // nothing in another.
    const auto editor = [&](podacitest::Workstation& ws) -> codelists::TUniver1F& {
        if (&ws != w)
            codelists::CreateCodeListDatasets(*ws);
        const QStringList added = {testutil::AddCodeListRow(*ws, u"MyOpstina"_s, {{u"Naziv"_s, u"Beograd"_s}}),
                                   testutil::AddCodeListRow(*ws, u"banke"_s, {{u"Naziv"_s, u"Prva banka"_s}})};
        codelists::EnsurePermanentEmployees(*ws);
        codelists::Univer1Setup s = setup(u"ZaposleniStal"_s, u"status='stalno zaposlen'"_s);
        s.page = u"5"_s;
        auto& f = *forms.emplace_back(std::make_unique<codelists::TUniver1F>(*ws, kPB, u"Stalno zaposleni"_s));
        f.configure(s);
        f.show();
        codelists::WireUniver1(f);
        codes[&f] = {added[0], added[1]};
        return f;
    };
    codelists::TUniver1F& mine = editor(*w);
    codelists::TUniver1F& theirs = editor(sameYear);
    codelists::TUniver1F& another = editor(otherFirm);
    // "Novi", the boxes typed (the municipality and the bank by their codes,
    // as their pickers write them), "Prihvati".
    const auto enter = [&codes](codelists::TUniver1F& f, const QString& surname, const QString& jmbg) {
        // Enters an employee and presses "Prihvati" without judging the outcome, since some
        // callers expect a refusal. Whether it was saved is left to saved() and to the prompter.
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        db::Dataset& list = *f.list();
        ASSERT_EQ(list.state(), db::Dataset::State::Insert);
        const std::pair<const char16_t*, QString> fields[] = {
            {u"Ime", u"Petar"_s},  {u"Prezime", surname}, {u"JMBG", jmbg}, {u"SifraOpstine", codes[&f].first},
            {u"SifraBanke", codes[&f].second}, {u"tekuciRacun", u"160-1234-56"_s}};
        for (const auto& [field, value] : fields)
            list.field(QString::fromUtf16(field)).setValue(value);
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    };
    // Takes the database as an argument, as the same JMBG may be present in one firm-year and
    // absent in the other.
    const auto saved = [this](const QString& database, const QString& jmbg) {
        return count(u"select count(*) from "_s + database + u".zaposleni where Status='stalno zaposlen' and JMBG="_s
                     + db::sql::text(jmbg));
    };
    const QString taken = u"Već postoji zaposleno lice sa izabranim JMBG.\r\nOperacija otkazana."_s;
    {
        ui::ScriptedPrompter p;
        enter(mine, u"Petrovic"_s, u"0101980710011"_s);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(saved(u"Kor1God2024"_s, u"0101980710011"_s), 1);
        // The same JMBG again, on the same workstation: refused, nothing saved.
        p.expectMessage();
        enter(mine, u"Markovic"_s, u"0101980710011"_s);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, taken);
        EXPECT_EQ(mine.list()->state(), db::Dataset::State::Insert) << "the employee stays as typed";
        // The refused employee is still being inserted, and the next "Novi" needs a list in
        // Browse.
        QTest::mouseClick(mine.BitBtn5, Qt::LeftButton);
        EXPECT_EQ(saved(u"Kor1God2024"_s, u"0101980710011"_s), 1);
        // Boxes left empty are refused in one message, each by its label,
        // and their labels are marked.
        p.expectMessage();
        QTest::mouseClick(mine.BitBtn1, Qt::LeftButton);
        // The first name is the only box filled, so the message must name the other five and leave
        // out <Ime>.
        mine.list()->field(u"Ime"_s).setValue(u"Mara"_s);
        QTest::mouseClick(mine.BitBtn3, Qt::LeftButton);
        // The prompter is the one from the refusal above, so this message is its second and is
        // read at index 1.
        ASSERT_EQ(p.prompts.size(), 2u);
        for (const QString& gap : {u"<Prezime>."_s, u"<JMBG>: 13 cifara"_s, u"<Tekući račun>."_s, u"<Opština>: izaberite"_s,
                                   u"<Banka>: izaberite"_s})
            EXPECT_TRUE(p.prompts[1].text.contains(gap)) << gap.toStdString() << "\n" << p.prompts[1].text.toStdString();
        EXPECT_FALSE(p.prompts[1].text.contains(u"<Ime>"_s));
        // One closing sentence shows that the gaps were gathered into a single message and not
        // reported one after the other.
        EXPECT_EQ(p.prompts[1].text.count(u"Operacija otkazana."_s), 1);
        for (const QString& label : {u"Label_Prezime"_s, u"Label_SifraOpstine"_s, u"Label_tekuciRacun"_s}) {
            auto* caption = mine.control<QLabel>(u"5"_s, label);
            ASSERT_NE(caption, nullptr) << label.toStdString();
            EXPECT_EQ(caption->palette().color(QPalette::WindowText), ui::requiredCaptionColour()) << label.toStdString();
        }
        QTest::mouseClick(mine.BitBtn5, Qt::LeftButton);
        EXPECT_EQ(p.problems(), "");
    }

    const struct {
        const char* second;
        codelists::TUniver1F* editor;
        QString database;
        bool waits;             // its save would wait for the first one's check
    } cases[] = {
        {"a workstation of the same firm-year", &theirs, u"Kor1God2024"_s, true},
        {"a workstation of another firm", &another, u"Kor2God2024"_s, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // Twelve digits and the case number give the thirteen of a JMBG, 0202980710021 in the
        // first case and 0202980710022 in the second, so no case meets an employee of the other.
        const QString jmbg = u"020298071002"_s + QString::number(++n);
        // The first workstation's check lets the second one act while it holds the JMBGs.
        const auto check = mine.personRefusal;
        bool acted = false;
        // Wraps the check so that the second workstation acts in the middle of the first one's
        // save. The lock is only tried: everything runs in one thread, so a second save that
        // waited for the lock would wait for a save that cannot go on. For the other firm the lock
        // is free, and its save must go through at this very moment.
        mine.personRefusal = [&](codelists::TUniver1F& f) {
            acted = true;
            const bool free = db::NamedLock::tryAcquire(c.editor->podaci().budzet, u"zaposleni.jmbg"_s) != nullptr;
            EXPECT_EQ(!free, c.waits);
            if (free) {
                enter(*c.editor, u"Drugi"_s, jmbg);
                EXPECT_EQ(saved(c.database, jmbg), 1) << "saved while the first one checks";
            }
            return check(f);
        };
        ui::ScriptedPrompter p;
        enter(mine, u"Prvi"_s, jmbg);
        // Puts the original check back. The wrapper refers to variables of this pass of the loop
        // and must not be called after it ends.
        mine.personRefusal = check;
        EXPECT_TRUE(acted);
        EXPECT_EQ(saved(u"Kor1God2024"_s, jmbg), 1);
        if (c.waits) {
            // Once the first one is saved, the second one is refused.
            p.expectMessage();
            enter(*c.editor, u"Drugi"_s, jmbg);
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, taken);
            QTest::mouseClick(c.editor->BitBtn5, Qt::LeftButton);
        }
        // For the same firm-year this is the first workstation's employee; for the other firm it
        // is the second one's, which exists beside an employee with the same JMBG in the first
        // database.
        EXPECT_EQ(saved(c.database, jmbg), 1) << "one employee of the JMBG in each firm-year";
        EXPECT_EQ(p.problems(), "");
    }
}

// The payment code shown with a constant belongs to the recipient. Choosing one must write it to
// the recipient's row, after which the constant shows it through a lookup.
TEST_F(Univer1Form, ThePaymentCodeOfAForeignPayConstantGoesToItsRecipient)
{
    const QString code = addRow(u"SifrePlacanja"_s, {{u"Naziv"_s, u"Zarade"_s}});
    admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, strSifraPlac_Sifra) "
               "values ('primaoc', '840-1', 1, 'Poreska uprava', '')"_s);
    // The constant points to its recipient by the code 840-1, the same as the Sifra inserted
    // above.
    admin.exec(u"insert into Kor1God2024.devplate_konst (strVrsta, Sifra, SifraGla, strNaziv, strJR_Sifra) "
               "values ('DevZarPorIDopr', '001', 1, 'Porez', '840-1')"_s);
    // The constants as the payroll declares them: the recipient's payment
    // code is looked up from the recipients' list.
    db::Dataset& recipients = codelists::OpenCodeList(**w, u"MyPrimaoci"_s);
    auto* constants = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"tabPlate_KonstPorIDopr"_s, u"devplate_konst"_s);
    (*w)->InstallCommitConvention(*constants);
    // The value of strJR_Sifra is searched in Sifra of the recipients, and strSifraPlac_Sifra of
    // the row found is shown. The constants' own table does not hold the payment code.
    constants->addLookupField(u"strJR_SifraPlac"_s, {&recipients, u"strJR_Sifra"_s, u"Sifra"_s, u"strSifraPlac_Sifra"_s});

    codelists::Univer1Setup s = setup(u"tabPlate_KonstPorIDopr"_s, u"strVrsta='DevZarPorIDopr'"_s);
    s.page = u"DevZarKonst"_s;
    codelists::TUniver1F& f = open(u"Konstante (devizne zarade)"_s, s);
    transferFromPicker(f, u"Zarade"_s);
    ui::ScriptedPrompter p;
    p.expectModalRun();
    ASSERT_TRUE(f.runLookup(u"fraBK_DevZarKonst2SpeedButton2Click"_s));
    EXPECT_EQ(p.problems(), "");
    // Read from the server right after the lookup, with no "Prihvati" pressed: the recipient's row
    // is saved by the lookup itself.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Status='primaoc' and strSifraPlac_Sifra="_s
                    + db::sql::text(code)),
              1);
    // Field and box must both show the new code, so the lookup value may not keep the empty one it
    // had before.
    EXPECT_EQ(constants->field(u"strJR_SifraPlac"_s).asString(), code);
    auto* box = f.control<ui::DbLineEdit>(u"DevZarKonst"_s, u"strJR_SifraPlac"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), code);
}

// A column filter joined by "ili" has to be enclosed before it is added to the list's filter.
// "and" binds more tightly than "or", so without parentheses the second half would let in rows of
// other lists.
TEST_F(Univer1Form, TheColumnFilterIliKeepsTheListsOwnRows)
{
    ui::ScriptedPrompter p;
    addRow(u"banke"_s, {{u"Naziv"_s, u"Alfa banka"_s}});
    addRow(u"banke"_s, {{u"Naziv"_s, u"Beta banka"_s}});
    addRow(u"banke"_s, {{u"Naziv"_s, u"Gama banka"_s}});
    // Rows of another list in the same table.
    addRow(u"MyImeFirme"_s, {{u"Naziv"_s, u"Alfa doo"_s}});
    addRow(u"MyImeFirme"_s, {{u"Naziv"_s, u"Zeta doo"_s}});
    shell::TFilterF dialog;
    codelists::TUniver1F& f = openBanks(dialog);
    const int naziv = columnIndex(f, u"Naziv"_s);
    p.expectModalRun();
    // Queued before the title is clicked, because the click does not return until the dialog is
    // closed. The dialog is filled, recomputed and then rejected, and the filter is still expected
    // on the list.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // "Naziv jednako Alfa ili nije jednako Gama banka".
        dialog.RadioButton2->setChecked(true);
        dialog.ComboBox2->setCurrentIndex(1);
        dialog.Edit2->setText(u"Gama banka"_s);
        dialog.Edit1->setText(u"Alfa"_s);
        dialog.recompute();
        dialog.reject();
    });
    f.DBGrid1TitleClick(naziv);
    EXPECT_EQ(p.problems(), "");
    // No name equals "Alfa", so the rows come through the second half, "not equal to Gama banka".
    // "Alfa doo" and "Zeta doo" satisfy that half too and are kept out by the status alone.
    EXPECT_EQ(column(f, u"Naziv"_s), (QStringList{u"Alfa banka"_s, u"Beta banka"_s}));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
