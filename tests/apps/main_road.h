#pragma once

// The steps of the main road through the real program, shared by the road's
// test files: the first run and first login of each edition, the firm, the
// program codes and the budget line of the road entered through their
// windows, and the small hands a user has (typing, clicking, picking).

#include "program_run_fixture.h"

#include "admin/FirIGodF.h"
#include "admin/OpcijeF.h"
#include "admin/PromSifreF.h"
#include "budget/TabelaF.h"
#include "codelists/KonstanteF.h"
#include "codelists/Univer1F.h"
#include "contracts/ContractPage.h"
#include "contracts/ContractWindows.h"
#include "contracts/LineCalculation.h"
#include "contracts/PostingTabs.h"
#include "contracts/UnosAutoriF.h"
#include "codelists/Univer2F.h"
#include "invoices/UlFaktF.h"
#include "platform/core/Money.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DatasetModel.h"
#include "requests/entry/CodeListBox.h"
#include "requests/entry/EntryLookupBox.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/posting/KonPlF.h"
#include "requests/posting/PostingParametersF.h"
#include "requests/lists/PregledF.h"
#include "requests/entry/RequestEntryForm.h"
#include "requests/data/RequestKinds.h"
#include "requests/entry/RequestLineF.h"
#include "requests/posting/SrPlF.h"
#include "requests/posting/UnosF.h"
#include "requests/posting/ZahtKnjF.h"
#include "shell/PasswordHash.h"
#include "testutil/EntryFormFill.h"
#include "treasury/TrezorF.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QXmlStreamReader>

#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>


namespace roadtest {

using namespace Qt::StringLiterals;
using apptest::ProgramRun;
using apptest::whenModal;

const QString kNewPassword = u"Prvi-2026"_s;

class MainRoad : public ProgramRun, public ::testing::WithParamInterface<core::Edition> {
protected:
    /// The road runs on the smallest screen the program is made for, with
    /// what the program installs in its application (the wheel guard, the
    /// fit of windows to the screen, Qt's texts in Serbian), as a user has it.
    void SetUp() override
    {
        testutil::widgetApp(true);
        ProgramRun::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        shell::SetupApplication(testutil::widgetApp());
    }

    /// Queues the first login of the installation's user: the login form with
    /// the password every installation starts with, the notice, and the
    /// password dialog, answered with a password of the user's own.
    static void expectFirstLogin(ui::ScriptedPrompter& p)
    {
        p.expectModalRun(); // the login form
        p.expectMessage();  // a new password is wanted
        p.expectModalRun(); // the password dialog
        whenModal<shell::TIdentifikacijaF>([](shell::TIdentifikacijaF& form) {
            auto* window = qobject_cast<shell::TGlavnaF*>(form.parentWidget());
            ASSERT_NE(window, nullptr);
            // The form says which user and password the first login takes.
            EXPECT_TRUE(form.LabelFirstLogin->isVisible());
            EXPECT_TRUE(form.LabelFirstLogin->text().contains(u"\"admin\""_s)) << form.LabelFirstLogin->text().toStdString();
            ASSERT_TRUE(window->podaci()->MyKorisnici->locate(u"KorisnickoIme"_s, u"admin"_s));
            whenModal<admin::TPromSifreF>([](admin::TPromSifreF& dialog) {
                EXPECT_EQ(dialog.Edit1->text(), u"admin"_s);
                dialog.Edit2->setText(shell::kFirstPassword);
                dialog.Edit3->setText(kNewPassword);
                dialog.Edit4->setText(kNewPassword);
                dialog.BitBtn1->click();
            });
            form.MaskEdit1->setText(shell::kFirstPassword);
            form.accept_();
        });
    }
};

// The codes of the road: a program, an activity and a budget line of the
// functional classification 090, the expense account 426111 of the
// appropriation 426, and the partner the commitment is made to.
const QString kProgram = u"0901"_s;
const QString kActivity = u"0001"_s;
const QString kFk = u"090"_s;
const QString kAccount = u"426111"_s;
/// The project a line of the standard edition names.
const QString kProject = u"0001"_s;
/// The direct budget user the road's firm is: its name, typed in the first
/// run and entered with its code in the direct users' list.
const QString kFirmName = u"Dom zdravlja Brenvik"_s;
const QString kDirectUser = u"12345"_s;

/// The edition's suffix of the pictures of the road ("pb", "standard").
inline QString shotSuffix;

/// Saves a picture of `widget` as <name>-<edition>.png when
/// BRENVIK_SCREENSHOT_DIR names a folder (scripts/screenshot-road.sh);
/// nothing otherwise.
inline void shoot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(folder + u'/' + name + u'-' + shotSuffix + u".png"_s)) << name.toStdString();
}

/// Types `text` key by key into `edit`; letters beyond ASCII (š, ž, ć)
/// come as the key events of a keyboard that has them.
inline void typeInto(QWidget* edit, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// The dialog's or form's editor bound to `field`, shown on its page.
inline ui::DbLineEdit* editorOf(QWidget& form, const QString& field)
{
    for (ui::DbLineEdit* e : form.findChildren<ui::DbLineEdit*>())
        if (e->dataField().compare(field, Qt::CaseInsensitive) == 0 && e->isVisibleTo(&form))
            return e;
    return nullptr;
}

/// Whether all of `w` is on the screen inside `top`: shown, and not cut by
/// any of the widgets it sits in.
inline bool inSight(QWidget* w, QWidget* top)
{
    if (!w->isVisibleTo(top))
        return false;
    QRect r = w->rect();
    for (QWidget* at = w; at != top; at = at->parentWidget()) {
        r = QRect(at->mapToParent(r.topLeft()), r.size());
        if (!at->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

/// Brings `w` into sight as a user does: every scroll area it sits in
/// scrolled to it. Where the window is shown, the editor must then be all
/// on the screen.
inline void reach(QWidget* w)
{
    const auto scroll = [w] {
        QCoreApplication::processEvents(); // the layouts of a window just resized
        // The whole control, not only its cursor, as a user scrolls to it.
        for (QWidget* at = w->parentWidget(); at; at = at->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(at); area && area->widget()) {
                const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
                area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 2, r.height() / 2 + 2);
            }
        QCoreApplication::processEvents();
    };
    scroll();
    // A window that opened smaller than its fields is maximised, as a user
    // does with it.
    for (QWidget* at = w->parentWidget(); at; at = at->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(at)) {
            if (!inSight(w, w->window()) && !child->isMaximized()) {
                child->showMaximized();
                scroll();
            }
            break;
        }
    QWidget* top = w->window();
    if (top->isVisible()) {
        QString cut;
        QRect r = w->rect();
        for (QWidget* at = w; at != top && cut.isEmpty(); at = at->parentWidget()) {
            r = QRect(at->mapToParent(r.topLeft()), r.size());
            if (!at->parentWidget()->rect().contains(r))
                cut = QString::fromLatin1(at->parentWidget()->metaObject()->className()) + u' '
                    + at->parentWidget()->objectName() + u" of "_s + QString::number(at->parentWidget()->width())
                    + u'x' + QString::number(at->parentWidget()->height()) + u" at "_s + QString::number(r.x())
                    + u',' + QString::number(r.y());
        }
        QString chain;
        for (QWidget* at = w; at && at != top; at = at->parentWidget())
            chain += QString::fromLatin1(at->metaObject()->className()) + u':' + at->objectName() + u'('
                + QString::number(at->x()) + u',' + QString::number(at->y()) + u' ' + QString::number(at->width())
                + u'x' + QString::number(at->height()) + u") < "_s;
        EXPECT_TRUE(inSight(w, top)) << w->objectName().toStdString() << " cannot be reached on the screen: cut by "
                                     << cut.toStdString() << "\n" << chain.toStdString();
    }
}

/// Types `text` into the editor of `field`, as a user does.
inline void type(QWidget& form, const QString& field, const QString& text)
{
    ui::DbLineEdit* e = editorOf(form, field);
    ASSERT_NE(e, nullptr) << "no editor of " << field.toStdString() << " in " << form.objectName().toStdString();
    reach(e);
    e->setFocus();
    e->selectAll();
    typeInto(e, text);
}

/// Enters `value` into the field `field` of `form` through the control the
/// window shows for it, reached as a user reaches it: an edit is typed into,
/// a list of texts or of codes gets its entry chosen, a box is ticked or
/// cleared. Fails where the window shows no control of the field.
inline void fill(QWidget& form, const QString& field, const QString& value)
{
    const auto named = [&](const QString& name) { return name.compare(field, Qt::CaseInsensitive) == 0; };
    if (editorOf(form, field)) {
        type(form, field, value);
        return;
    }
    for (ui::DbComboBox* box : form.findChildren<ui::DbComboBox*>())
        if (named(box->dataField()) && box->isVisibleTo(&form)) {
            reach(box);
            const int at = box->findText(value);
            ASSERT_GE(at, 0) << value.toStdString() << " is not offered for " << field.toStdString();
            box->setCurrentIndex(at);
            Q_EMIT box->activated(at);
            return;
        }
    for (requests::CodeListBox* box : form.findChildren<requests::CodeListBox*>())
        if (box->field() && named(box->field()->name()) && box->isVisibleTo(&form)) {
            reach(box);
            const int at = box->findData(value);
            ASSERT_GE(at, 0) << value.toStdString() << " is not offered for " << field.toStdString();
            box->setCurrentIndex(at);
            Q_EMIT box->activated(at);
            return;
        }
    for (requests::EntryLookupBox* box : form.findChildren<requests::EntryLookupBox*>())
        if (named(box->objectName()) && box->isVisibleTo(&form)) {
            reach(box);
            box->choose(value);
            EXPECT_EQ(box->code(), value) << field.toStdString();
            return;
        }
    for (ui::TJRDBCheckBoxMySQL* box : form.findChildren<ui::TJRDBCheckBoxMySQL*>())
        if (named(box->dataField()) && box->isVisibleTo(&form)) {
            reach(box);
            if (box->isChecked() != (value == u"1"_s))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            EXPECT_EQ(box->isChecked(), value == u"1"_s) << field.toStdString();
            return;
        }
    ADD_FAILURE() << "the window " << form.metaObject()->className() << " shows no control of "
                  << field.toStdString();
}

inline void typeIntoCell(QTableView* grid, int row, int column, const QString& text);

/// The text `grid` shows in its dataset's current row under the column of
/// `field`; a failure and "(not shown)" when it shows no such column.
inline QString shownCell(QTableView* grid, const QString& field)
{
    auto* model = grid ? qobject_cast<ui::DatasetModel*>(grid->model()) : nullptr;
    if (!model || !model->dataset()) {
        ADD_FAILURE() << "the grid shows no dataset";
        return u"(not shown)"_s;
    }
    for (int c = 0; c < model->columnCount(); ++c)
        if (db::Field* f = model->fieldOfColumn(c);
            f && f->name().compare(field, Qt::CaseInsensitive) == 0 && !grid->isColumnHidden(c))
            return model->index(model->dataset()->recNo(), c).data(Qt::DisplayRole).toString();
    ADD_FAILURE() << field.toStdString() << " is not shown";
    return u"(not shown)"_s;
}

/// Types `text` into the cell of `grid` in the row whose `keyField` holds
/// `key` and the column of `field`, as a user does: the row scrolled to, the
/// cell clicked where the grid shows it, the digits typed and Enter.
inline void typeIntoGrid(QTableView* grid, const QString& keyField, const QString& key, const QString& field,
                         const QString& text)
{
    ASSERT_NE(grid, nullptr);
    auto* model = qobject_cast<ui::DatasetModel*>(grid->model());
    ASSERT_NE(model, nullptr) << "the grid shows no dataset";
    int keyColumn = -1, column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (db::Field* f = model->fieldOfColumn(c)) {
            if (f->name().compare(keyField, Qt::CaseInsensitive) == 0)
                keyColumn = c;
            if (f->name().compare(field, Qt::CaseInsensitive) == 0)
                column = c;
        }
    ASSERT_GE(keyColumn, 0) << keyField.toStdString();
    ASSERT_GE(column, 0) << field.toStdString();
    ASSERT_FALSE(grid->isColumnHidden(column)) << field.toStdString() << " is not shown";
    int row = -1;
    for (int r = 0; r < model->rowCount() && row < 0; ++r)
        if (model->index(r, keyColumn).data(Qt::DisplayRole).toString() == key)
            row = r;
    ASSERT_GE(row, 0) << "no row " << key.toStdString();
    typeIntoCell(grid, row, column, text);
}

/// Types `text` into the cell at `row` and `column` of `grid` as a user
/// does: the cell scrolled to and clicked where the grid shows it, the
/// first key opening its editor, the rest typed into it and Enter.
inline void typeIntoCell(QTableView* grid, int row, int column, const QString& text)
{
    const QModelIndex cell = grid->model()->index(row, column);
    const QString field = grid->model()->headerData(column, Qt::Horizontal).toString();
    const QString key = QString::number(row + 1);
    grid->scrollTo(cell);
    QCoreApplication::processEvents();
    const QRect shown = grid->visualRect(cell);
    ASSERT_TRUE(grid->viewport()->rect().contains(shown.center()))
        << field.toStdString() << " of " << key.toStdString() << " is not on the screen: cell at " << shown.x() << ","
        << shown.y() << " " << shown.width() << "x" << shown.height() << ", grid " << grid->viewport()->width() << "x"
        << grid->viewport()->height() << (grid->isVisible() ? " shown" : " hidden");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, shown.center());
    ASSERT_EQ(grid->currentIndex(), cell);
    // The first key opens the cell's editor with it, the rest are typed
    // into that editor, and Enter takes the value.
    QTest::keyClick(grid, text.front().toLatin1());
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "typing into " << field.toStdString() << " opens no editor";
    for (const QChar c : text.mid(1))
        QTest::keyClick(editor, c.toLatin1());
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

/// The button of `form` captioned `caption`.
inline QPushButton* buttonOf(QWidget& form, const QString& caption)
{
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString() << " in " << form.objectName().toStdString();
    return nullptr;
}

/// The widget of the active child window of the main window, as class W.
template <class W>
inline W* activeChild(shell::TGlavnaF& window)
{
    QCoreApplication::processEvents();
    QMdiSubWindow* child = window.mdiArea()->activeSubWindow();
    return child ? qobject_cast<W*>(child->widget()) : nullptr;
}

inline void closeChild(QWidget* form)
{
    if (auto* child = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Runs the menu item `name` of the main window.
inline void run(shell::TGlavnaF& window, const QString& name)
{
    QAction* a = window.menuItem(name);
    ASSERT_NE(a, nullptr) << name.toStdString();
    ASSERT_TRUE(a->isEnabled()) << name.toStdString();
    a->trigger();
}

/// Answers the budget-line chooser of the next command with the road's line.
inline void chooseRoadLine(ui::ScriptedPrompter& p)
{
    p.expectModalRun();
    whenModal<requests::TfHelper_KontiranjeZar>([](requests::TfHelper_KontiranjeZar& chooser) {
        for (const auto& [box, code] : {std::pair{chooser.Program, kProgram}, std::pair{chooser.FK, kFk},
                                        std::pair{chooser.PA, kActivity}}) {
            const int at = box->findData(code);
            ASSERT_GE(at, 0) << code.toStdString() << " is not offered";
            box->setCurrentIndex(at);
        }
        chooser.accept();
    });
}

/// Ticks the check box captioned `caption` of `form`, as a click does.
inline void tick(QWidget& form, const QString& caption)
{
    for (QCheckBox* box : form.findChildren<QCheckBox*>())
        if (box->text() == caption && box->isVisibleTo(&form)) {
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            EXPECT_TRUE(box->isChecked()) << caption.toStdString();
            return;
        }
    ADD_FAILURE() << "no check box " << caption.toStdString() << " in " << form.objectName().toStdString();
}

/// A new row of the code-list window `f`: "Novi", the fields typed, "Prihvati".
inline void addCodeListRow(codelists::TUniver1F& f, const std::vector<std::pair<QString, QString>>& fields)
{
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    for (const auto& [field, text] : fields)
        type(f, field, text);
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
}

class MainRoadOn : public MainRoad {
protected:
    /// The appropriations of the road's line and the amount each gets.
    using Funding = std::vector<std::pair<QString, QString>>;

    /// The firm's own data on the page "Pojedinacni prikaz" of the firm
    /// administration, as a user enters them: the direct user code picked
    /// from the direct users' list, where the user first adds the firm's own
    /// code and name, the municipality likewise, and the numbers the page
    /// requires; then "Prihvati" and "Povratak".
    void enterFirmData(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool vatPayer = false)
    {
        p.expectModalRun(); // the firm administration
        p.expectModalRun(); // "Popis direktnih korisnika"
        p.expectModalRun(); // "Popis opstina"
        whenModal<admin::TFirIGodF>([vatPayer](admin::TFirIGodF& form) {
            form.PageControl1->setCurrentIndex(1);
            if (vatPayer)
                tick(form, u"Obveznik PDV-a"_s);
            for (const auto& pick : {std::tuple{form.SpeedButton1, kDirectUser, kFirmName},
                                     std::tuple{form.SpeedButton3, u"223"_s, u"Novi Sad"_s}}) {
                const auto& [button, code, name] = pick;
                whenModal<codelists::TUniver1F>([code = code, name = name](codelists::TUniver1F& list) {
                    addCodeListRow(list, {{u"SifraGla"_s, code}, {u"Naziv"_s, name}});
                    EXPECT_EQ(list.list()->field(u"Sifra"_s).asString(), code);
                    QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
                });
                QTest::mouseClick(button, Qt::LeftButton);
            }
            for (const auto& [field, text] : {std::pair{u"Telefoni"_s, u"021 123 456"_s},
                                              std::pair{u"Email"_s, u"racunovodstvo@dzbrenvik.rs"_s},
                                              std::pair{u"MaticniBroj"_s, u"08012345"_s},
                                              std::pair{u"RegBroj"_s, u"12345678"_s},
                                              std::pair{u"SifraDelatnosti"_s, u"8621"_s},
                                              std::pair{u"ZiroRacun"_s, u"840-0000001234567-89"_s},
                                              std::pair{u"PIB"_s, u"101234567"_s}})
                type(form, field, text);
            EXPECT_EQ(form.editOf(u"NazivDir"_s)->text(), kFirmName);
            EXPECT_EQ(form.editOf(u"Naziv opstine"_s)->text(), u"Novi Sad"_s);
            shoot(form, u"road-00-firm"_s);
            QTest::mouseClick(form.BitBtn8, Qt::LeftButton); // "Prihvati"
            EXPECT_FALSE(form.acceptCaptionsRed()) << "the firm was not saved";
            QTest::mouseClick(form.BitBtn6, Qt::LeftButton); // "Povratak"
        });
        run(window, u"Administracijadirektnihkorisnikaiposlovnihgodina1"_s);
        ASSERT_EQ(p.problems(), "");
    }

    /// A new detail row under the master row `master` of the two-level
    /// code-list window `f`: "Novi", the fields typed on the record page,
    /// "Prihvati".
    static void addUniver2Row(codelists::TUniver2F& f, const QString& master,
                              const std::vector<std::pair<QString, QString>>& fields)
    {
        ASSERT_TRUE(f.GoreS()->locate(u"Sifra"_s, master)) << master.toStdString() << " is not in " << f.caption().toStdString();
        f.Novi();
        for (const auto& [field, text] : fields) {
            ui::DbLineEdit* e = f.editor(u"0"_s, field);
            ASSERT_NE(e, nullptr) << field.toStdString();
            e->setFocus();
            e->selectAll();
            typeInto(e, text);
        }
        f.Prihvati();
        EXPECT_FALSE(f.editing()) << f.caption().toStdString();
    }

public:
    /// The firm's indirect user, added under it in the list of indirect users.
    static void addIndirectUser(codelists::TUniver2F& list)
    {
        addUniver2Row(list, kDirectUser, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, u"Ambulanta Centar"_s}});
    }

protected:
    /// The program codes of the firm, entered in their code lists as a
    /// user does: the program (its number typed over the one proposed), the
    /// functional classification under it, and the activity under that.
    void enterProgramCodes(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Popissifriprograma1"_s);
        auto* programs = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(programs, nullptr) << p.problems();
        addCodeListRow(*programs, {{u"SifraGla"_s, u"901"_s}, {u"Naziv"_s, u"Socijalna zaštita"_s}});
        shoot(window, u"road-01-programs"_s);
        closeChild(programs);

        run(window, u"Funkcionalneklasifikacije1"_s);
        auto* classes = activeChild<codelists::TUniver2F>(window);
        ASSERT_NE(classes, nullptr) << p.problems();
        // The program's classification picked from the public list, which
        // gives its code and name; its name cannot be typed over.
        ASSERT_TRUE(classes->GoreS()->locate(u"Sifra"_s, kProgram));
        classes->Novi();
        ASSERT_TRUE(classes->PublicClass->isVisibleTo(classes));
        EXPECT_FALSE(classes->editor(u"0"_s, u"SifraGla"_s)->isVisibleTo(classes));
        EXPECT_TRUE(classes->editor(u"0"_s, u"Naziv"_s)->isReadOnly());
        const int at = classes->PublicClass->findData(kFk);
        ASSERT_GT(at, 0) << "the public classification is not offered";
        EXPECT_GT(classes->PublicClass->count(), 90) << "the whole public list is offered";
        classes->PublicClass->setCurrentIndex(at);
        Q_EMIT classes->PublicClass->activated(at);
        classes->Prihvati();
        EXPECT_FALSE(classes->editing());
        EXPECT_EQ(classes->UniverSource()->field(u"Sifra"_s).asString() + u' '
                      + classes->UniverSource()->field(u"Naziv"_s).asString(),
                  kFk + u" Socijalna zaštita neklasifikovana na drugom mestu"_s);
        // The window says what its two lists are.
        EXPECT_TRUE(classes->ListHint->isVisibleTo(classes) && classes->ListHint->text().startsWith(u"Gore su programi"_s));
        shoot(window, u"road-01-classes"_s);
        closeChild(classes);

        p.expectChoice(1); // the program, the first after none
        run(window, u"Programskeaktivnosti1"_s);
        auto* activities = activeChild<codelists::TUniver2F>(window);
        ASSERT_NE(activities, nullptr) << p.problems();
        addUniver2Row(*activities, kFk, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, u"Podrška korisnicima"_s}});
        shoot(window, u"road-02-activities"_s);
        closeChild(activities);
    }

    /// The project of the standard edition's lines, entered in its code list.
    void enterProject(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Sifarnikprojekata1"_s);
        auto* projects = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(projects, nullptr) << p.problems();
        addCodeListRow(*projects, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, u"Redovna delatnost"_s}});
        ASSERT_TRUE(projects->list()->locate(u"Sifra"_s, kProject)) << "the project's code is not " << kProject.toStdString();
        shoot(window, u"road-01-projects"_s);
        closeChild(projects);
    }

    /// Opens the budget line and types its appropriations and quotas into
    /// the first entries: by default 100 000,00 of source 01 for 426, all of
    /// it in January.
    void openAndFundTheLine(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb,
                            const Funding& funded = {{u"426"_s, u"100000"_s}})
    {
        window.SwitchModule(nullptr, window.menu(u"Aproprijacije"_s));
        if (pb)
            chooseRoadLine(p);
        else
            p.expectInput(kFk);
        p.expectMessage();
        run(window, u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s);
        ASSERT_EQ(p.prompts.back().text, u"Operacija uspešno okončana"_s) << p.problems();

        for (const auto& [item, column] :
             {std::pair{u"Unosprvobitneaproprijacije1"_s, u"I1"_s}, std::pair{u"Unosprvobitnekvote1"_s, u"m1"_s}}) {
            if (pb)
                chooseRoadLine(p);
            else
                p.expectInput(kFk);
            run(window, item);
            auto* table = activeChild<budget::TTabelaF>(window);
            ASSERT_NE(table, nullptr) << item.toStdString() << p.problems();
            db::Dataset* rows = table->dataSource();
            // The column reads back a large amount whole ("2.000.000,00"
            // was cut to "2.↵000.000,…").
            if (auto* shown = qobject_cast<ui::DatasetModel*>(table->DBGrid1->model()))
                for (int c = 0; c < shown->columnCount(); ++c)
                    if (db::Field* f = shown->fieldOfColumn(c);
                        f && f->name().compare(column, Qt::CaseInsensitive) == 0) {
                        EXPECT_GE(table->DBGrid1->columnWidth(c),
                                  table->DBGrid1->fontMetrics().horizontalAdvance(u"2.000.000.000,00"_s))
                            << column.toStdString();
                    }
            for (const auto& [appropriation, amount] : funded) {
                typeIntoGrid(table->DBGrid1, u"Konto"_s, appropriation, column, amount);
                ASSERT_TRUE(rows->locate(u"Konto"_s, appropriation)) << item.toStdString();
                EXPECT_EQ(rows->field(column).asMoney().text(),
                          core::Money::parse(amount).text())
                    << item.toStdString() << " " << appropriation.toStdString();
                EXPECT_EQ(rows->state(), db::Dataset::State::Browse) << "the amount typed is saved";
            }
            shoot(window, column == u"I1"_s ? u"road-03-appropriation"_s : u"road-04-quota"_s);
            closeChild(table);
        }
        EXPECT_EQ(p.problems(), "");
    }

    /// A partner with an account, from the register of legal persons.
    void enterPartner(shell::TGlavnaF& window, bool vatPayer = false)
    {
        run(window, u"MenuItem197"_s);
        auto* partners = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(partners, nullptr);
        QTest::mouseClick(partners->BitBtn1, Qt::LeftButton);
        type(*partners, u"Naziv"_s, u"Papirnica d.o.o."_s);
        type(*partners, u"ZiroRacun"_s, u"160-0000000012345-67"_s);
        if (vatPayer)
            tick(*partners, u"Obveznik PDV-a"_s);
        QTest::mouseClick(partners->BitBtn3, Qt::LeftButton);
        shoot(window, u"road-05-partner"_s);
        closeChild(partners);
    }

    /// The persons who verify and approve requests ("Overava", "Odobrava"),
    /// whom a request's header must name.
    void enterSigners(shell::TGlavnaF& window)
    {
        run(window, u"Popisovlascenihlica1"_s);
        auto* signers = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(signers, nullptr);
        addCodeListRow(*signers, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, u"Petar Petrović"_s}});
        addCodeListRow(*signers, {{u"SifraGla"_s, u"2"_s}, {u"Naziv"_s, u"Jovana Jović"_s}});
        EXPECT_EQ(signers->list()->recordCount(), 2);
        shoot(window, u"road-05-signers"_s);
        closeChild(signers);
    }

    /// Queues the line dialog of the entry form, filled with the road's line
    /// of `amount` (a commitment's due on `due`, today by default) and saved.
    static void expectLine(ui::ScriptedPrompter& p, shell::TPodaciF& podaci, int kind, bool pb, const QString& amount,
                           const QString& account = kAccount, const QDate& due = QDate::currentDate())
    {
        p.expectModalRun();
        whenModal<QDialog>([&podaci, kind, pb, amount, account, due](QDialog& dialog) {
            db::Dataset& line = *podaci.dataset(requests::Kind(kind).lineDataset);
            const QString today = due.toString(u"dd.MM"_s);
            std::vector<std::pair<QString, QString>> values = {
                {u"Opis"_s, u"Kancelarijski materijal"_s}, {u"EK"_s, account}, {u"PEK"_s, u"00"_s},
                {u"IzF"_s, u"01"_s}, {u"PIF"_s, u"00"_s}, {u"Iznos"_s, amount}};
            if (pb)
                values.insert(values.begin(), {{u"strProgram_Sifra"_s, kProgram}, {u"FK"_s, kFk},
                                               {u"PASifra"_s, kActivity}});
            else
                values.insert(values.begin(), {{u"FK"_s, kFk}, {u"SP"_s, kProject}});
            if (kind == 5) {
                values.push_back({u"DatumPlacanja"_s, today});
                values.push_back({u"EK2"_s, u"252111"_s});
            }
            // What the edition's line keeps (the standard edition's
            // commitment has no second account).
            for (const auto& [field, value] : values)
                if (line.findField(field) && line.field(field).visible)
                    fill(dialog, field, value);
            // The names beside the codes show their beginnings.
            if (auto* d = qobject_cast<requests::TUnosStavkeF*>(&dialog))
                if (QLineEdit* name = d->name(u"FK"_s)) {
                    EXPECT_FALSE(name->text().isEmpty());
                    EXPECT_EQ(name->cursorPosition(), 0) << name->text().toStdString();
                }
            shoot(dialog, kind == 5 ? u"road-07-commitment-line"_s : u"road-14-payment-over-the-rest"_s);
            if (QPushButton* save = buttonOf(dialog, u"| Snimi"_s))
                save->click();
            // A refused line is given up.
            if (dialog.isVisible())
                if (QPushButton* cancel = buttonOf(dialog, u"| Odustani"_s))
                    cancel->click();
        });
    }

    /// The first run of the edition under test with the road's firm, and
    /// its first login queued; whether the edition is the program-budget one.
    bool beginTheRoad(ui::ScriptedPrompter& p)
    {
        const bool pb = GetParam() == core::Edition::ProgramBudget;
        shotSuffix = pb ? u"pb"_s : u"standard"_s;
        firstStart(GetParam(), kFirmName);
        if (!::testing::Test::HasFatalFailure())
            expectFirstLogin(p);
        return pb;
    }

    /// The first day's start, shared by the roads: the window sized to the
    /// smallest screen the program is made for, the firm's data (a VAT payer
    /// when `vatPayer`), the program codes (program-budget edition) or the
    /// project (standard), the budget line funded, a partner and the
    /// signers. Gives the main window's caption as the firm's data left it.
    QString setUpTheRoad(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb, bool vatPayer = false,
                         const Funding& funded = {{u"426"_s, u"100000"_s}})
    {
        // On the smallest screen the program is made for, shown: what a test
        // types goes where the user sees it.
        window.resize(1366, 768);
        window.show();
        enterFirmData(p, window, vatPayer);
        if (::testing::Test::HasFatalFailure())
            return {};
        const QString caption = window.DBText1->text();
        if (pb)
            enterProgramCodes(p, window);
        else
            enterProject(p, window);
        if (::testing::Test::HasFatalFailure())
            return caption;
        openAndFundTheLine(p, window, pb, funded);
        if (::testing::Test::HasFatalFailure())
            return caption;
        enterPartner(window, vatPayer);
        enterSigners(window);
        return caption;
    }

    /// The commitment of `amount` (30 000,00) on the road's line and
    /// `account`, due on `due` (today by default), entered and locked.
    void enterCommitment(ui::ScriptedPrompter& p, shell::TPodaciF& podaci, shell::TGlavnaF& window, bool pb,
                         const QString& amount = u"30000"_s, const QString& account = kAccount,
                         const QDate& due = QDate::currentDate())
    {
        window.clickButton(u"BitBtn7"_s);
        run(window, u"MenuItem6"_s);
        auto* list = activeChild<requests::TPregledF>(window);
        ASSERT_NE(list, nullptr) << p.problems();
        list->Ins->trigger();
        auto* form = activeChild<requests::TfrmBrenvik_Unos>(window);
        ASSERT_NE(form, nullptr) << p.problems();
        testutil::FillShownHeader(*form, QDate::currentDate());
        shoot(window, u"road-06-commitment"_s);
        expectLine(p, podaci, 5, pb, amount, account, due);
        form->InsExecute();
        ASSERT_EQ(p.problems(), "");
        shoot(window, u"road-08-commitment-entered"_s);
        p.expectMessage(ui::Button::Yes); // lock it?
        form->ActExecute();
        ASSERT_EQ(p.problems(), "");
    }

    /// The payment made from the commitment, with its purpose and payment code.
    void makePayment(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        auto* list = activeChild<requests::TPregledF>(window);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->RequestKind, 5);
        EXPECT_EQ(shownCell(list->DBGrid1, u"Iznos"_s), u"30.000,00"_s) << "the commitment's amount as its list shows it";
        p.expectModalRun();
        whenModal<requests::TfrmBrenvik_HelpPregled>([](requests::TfrmBrenvik_HelpPregled& d) {
            d.cxTextEdit1->setText(u"Kancelarijski materijal"_s);
            for (int i = 0; i < d.cxLookupComboBox1->count(); ++i)
                if (d.cxLookupComboBox1->itemText(i).startsWith(u"221"_s))
                    d.cxLookupComboBox1->setCurrentIndex(i);
            shoot(d, u"road-09-payment"_s);
            d.accept();
        });
        list->Kreiraj->trigger();
        ASSERT_EQ(p.problems(), "");
        closeChild(list);
    }

    /// The payment's accounts assigned and the payment posted into new orders.
    void assignAndPost(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        window.clickButton(u"BitBtn1"_s);
        run(window, u"Prilog21"_s);
        auto* assignments = activeChild<requests::TPregledF>(window);
        ASSERT_NE(assignments, nullptr) << p.problems();
        ASSERT_EQ(assignments->GoreS()->recordCount(), 1);
        EXPECT_EQ(shownCell(assignments->DBGrid1, u"Iznos"_s), u"30.000,00"_s) << "the payment as its list shows it";
        assignments->DBGrid1DblClick();
        auto* lines = activeChild<requests::TUnosF>(window);
        ASSERT_NE(lines, nullptr) << p.problems();
        p.expectModalRun();
        p.expectMessage(ui::Button::Yes); // 1024, assign it?
        whenModal<requests::TSrPlF>([](requests::TSrPlF& d) {
            // The partner's own account is proposed as the pairing; the
            // revenue of the source is chosen with its "…" button, which
            // takes the only one the source has.
            EXPECT_EQ(d.Edit1->text(), u"252111"_s);
            d.SpeedButton6->click();
            EXPECT_EQ(d.Edit2->text(), u"791111"_s);
            shoot(d, u"road-10-assignment"_s);
            d.BitBtn2->click(); // "Kontiranje svih transakcija"
        });
        lines->assignCurrentLine();
        ASSERT_EQ(p.problems(), "");
        closeChild(assignments);

        run(window, u"Prilog22"_s);
        auto* postings = activeChild<requests::TPregledF>(window);
        ASSERT_NE(postings, nullptr) << p.problems();
        p.expectMessage(ui::Button::Yes); // 1019
        p.expectModalRun();
        whenModal<requests::TZahtKnjF>([](requests::TZahtKnjF& d) {
            shoot(d, u"road-11-posting"_s);
            d.BitBtn1->click();
        });
        postings->DBGrid1DblClick();
        ASSERT_EQ(p.problems(), "");
        closeChild(postings);
    }

    /// The card of the expense account (or of `account`) in the subsidiary
    /// ledger: its lines as the preview shows them.
    QStringList expenseCard(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& account = kAccount)
    {
        window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
        run(window, u"Karticapomocneevidencije1"_s);
        auto* card = activeChild<ledger::TIzvestajF>(window);
        EXPECT_NE(card, nullptr) << p.problems();
        if (!card)
            return {};
        card->control<QLineEdit>(u"Edit28"_s)->setText(account);
        card->setLastPreview({});
        p.expectModal(1);
        card->control<QPushButton>(u"BitBtn10"_s)->click();
        QStringList lines;
        for (int i = 0; i < card->lastPreview().pageCount(); ++i)
            lines += card->lastPreview().page(i).lines();
        shoot(window, u"road-12-card"_s);
        closeChild(card);
        return lines;
    }

    /// The payment exported to the Treasury: the file the exchange wrote,
    /// then the request's form of that export saved as `pdf`.
    QString exportPayment(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& pdf)
    {
        run(window, u"Elektronskizahtevizapla1"_s);
        auto* exchange = activeChild<treasury::TfrmBrenvik_Trezor>(window);
        EXPECT_NE(exchange, nullptr) << p.problems();
        if (!exchange)
            return {};
        exchange->NewItemRow->click();
        exchange->Label2->click(); // "Izaberite zahteve za eksport"
        exchange->TickAll(true);
        EXPECT_EQ(exchange->tickedRequests().size(), 1);
        p.expectModal(QDialog::Accepted); // "Dodatne informacije"
        exchange->Label2->click();        // "Eksportuj zahteve"
        const QString written = exchange->WebBrowser1->toPlainText();
        shoot(window, u"road-13-treasury"_s);

        p.expectModalRun(); // the Treasury's number
        whenModal<requests::TfrmBrenvik_HelpPregled>([](requests::TfrmBrenvik_HelpPregled& d) {
            d.cxTextEdit4->setText(u"T-1"_s);
            d.Label4->click();
        });
        p.expectModalRun(); // the preview, saved
        whenModal<QPrintPreviewDialog>([](QPrintPreviewDialog& preview) {
            preview.findChild<QAction*>(u"SaveAction"_s)->trigger();
        });
        p.expectFile(pdf);
        exchange->Ispisobrasca1->trigger();
        closeChild(exchange);
        return written;
    }

    /// "Aproprijacije i kvote (zabrana)" set in the options window.
    void forbidOverruns(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        run(window, u"Opcije1"_s);
        auto* options = activeChild<admin::TOpcijeF>(window);
        ASSERT_NE(options, nullptr) << p.problems();
        for (QCheckBox* box : options->findChildren<QCheckBox*>())
            if (box->text() == u"Aproprijacije i kvote (zabrana)"_s && !box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        options->BitBtn2->click();
        closeChild(options);
    }

    /// A payment without commitment of `amount` on the road's line: the
    /// refusal the line dialog shows (empty when none).
    /// The list of payments without commitment, opened from its menu item,
    /// and its entry form opened with "Ins" (nulls, and a failure, when
    /// either does not open).
    std::pair<requests::TPregledF*, requests::TfrmBrenvik_Unos*> newPaymentWithoutCommitment(ui::ScriptedPrompter& p,
                                                                                              shell::TGlavnaF& window)
    {
        window.clickButton(u"BitBtn1"_s);
        run(window, u"Prilog11"_s);
        auto* list = activeChild<requests::TPregledF>(window);
        EXPECT_NE(list, nullptr) << p.problems();
        if (!list)
            return {};
        list->Ins->trigger();
        auto* form = activeChild<requests::TfrmBrenvik_Unos>(window);
        EXPECT_NE(form, nullptr) << p.problems();
        if (!form)
            return {};
        return {list, form};
    }

    QString payWithoutCommitment(ui::ScriptedPrompter& p, shell::TPodaciF& podaci, shell::TGlavnaF& window, bool pb,
                                 const QString& amount)
    {
        auto [list, form] = newPaymentWithoutCommitment(p, window);
        if (!form)
            return {};
        testutil::FillShownHeader(*form, QDate::currentDate());
        expectLine(p, podaci, 1, pb, amount);
        p.expectMessage(); // the budget check's refusal
        const size_t before = p.prompts.size();
        form->InsExecute();
        for (size_t i = before; i < p.prompts.size(); ++i)
            if (!p.prompts[i].text.startsWith(u"T"_s)) // not a form's own name
                return p.prompts[i].text;
        return {};
    }
};

/// The signer at `at` (0 the first, 1 the second) of the signers' list the
/// picker `button` opens, taken with "Prenos".
inline void pickSigner(ui::ScriptedPrompter& p, QAbstractButton* button, int at)
{
    ASSERT_NE(button, nullptr);
    p.expectModalRun();
    whenModal<codelists::TUniver1F>([at](codelists::TUniver1F& list) {
        list.list()->first();
        if (at == 1)
            list.list()->next();
        QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
    });
    button->click();
}

/// Chooses `code` in the list box `box` as a user picks its item.
inline void pickIn(QComboBox* box, const QString& code)
{
    ASSERT_NE(box, nullptr) << code.toStdString();
    int at = box->findData(code);
    for (int i = 0; at < 0 && i < box->count(); ++i)
        if (box->itemText(i).startsWith(code))
            at = i;
    ASSERT_GE(at, 0) << code.toStdString() << " is not offered in " << box->objectName().toStdString();
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
}

/// The second day of the road: the first day's code lists, line and
/// signers, then an incoming invoice of a VAT payer (the firm and the
/// supplier marked so on their pages), its payment with every code picked or
/// typed, the payment's commitment and request generated, the invoice and
/// the request posted from the invoice's pages (the requests' own account
/// assignment refuses a request an invoice made).
class SecondDayRoad : public MainRoadOn {
protected:
    /// A row of the code list of the menu item `item`, as a user enters it;
    /// the code the list gave it.
    QString enterCodeListRow(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& item,
                             const QString& name)
    {
        run(window, item);
        auto* list = activeChild<codelists::TUniver1F>(window);
        EXPECT_NE(list, nullptr) << item.toStdString() << p.problems();
        if (!list)
            return {};
        addCodeListRow(*list, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, name}});
        const QString code = list->list()->field(u"Sifra"_s).asString();
        EXPECT_EQ(list->list()->field(u"Naziv"_s).asString(), name) << item.toStdString();
        closeChild(list);
        return code;
    }

    /// The invoice's header typed on "Pojedinacni prikaz": 12 000,00 with
    /// 2 000,00 VAT at the general rate, from the partner picked in its list,
    /// every date of it `day` (today by default).
    void enterInvoiceHeader(ui::ScriptedPrompter& p, invoices::TUlFaktF& form, const QString& kind,
                            const QString& purpose, const QDate& day = QDate::currentDate())
    {
        p.expectChoice(0); // "Novi racun"
        form.BitBtn1->click();
        ASSERT_EQ(p.problems(), "");
        const QString dated = day.toString(u"dd.MM.yyyy"_s);
        for (const QString& field : {u"DatumKnj"_s, u"DatumPrijema"_s, u"DatumIzdavanja"_s, u"DatumDPO"_s,
                                     u"DatumPDV"_s})
            type(form, field, dated);
        pickIn(form.Frame51->VrstaUlPr, kind);
        pickIn(form.Frame51->Namena, purpose);
        // The VAT amounts stay closed until a VAT payer is the supplier.
        EXPECT_FALSE(form.Frame51->vatEdits.front()->isEnabled());
        // The supplier's code typed brings its name and account; then the
        // supplier picked from the register, as most users do.
        const QString supplier
            = admin.scalar(u"select Sifra from Kor1God"_s + QString::number(apptest::firstYear())
                           + u".zaposleni where Status='komitent' and Naziv='Papirnica d.o.o.'"_s)
                  .toString();
        type(form, u"SifraPartnera"_s, supplier);
        EXPECT_EQ(form.Frame51->edit(u"DobNaziv"_s)->text(), u"Papirnica d.o.o."_s);
        EXPECT_EQ(form.Frame51->edit(u"RacunDob"_s)->text(), u"160-0000000012345-67"_s);
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
            ASSERT_TRUE(list.list()->locate(u"Naziv"_s, u"Papirnica d.o.o."_s));
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
        });
        form.Frame51->SpeedButton1->click();
        ASSERT_EQ(p.problems(), "");
        EXPECT_EQ(form.Frame51->edit(u"DobNaziv"_s)->text(), u"Papirnica d.o.o."_s);
        EXPECT_EQ(form.Frame51->edit(u"RacunDob"_s)->text(), u"160-0000000012345-67"_s);
        EXPECT_TRUE(form.Frame51->ObveznikPDV->isChecked());
        EXPECT_TRUE(form.Frame51->vatEdits.front()->isEnabled());
        EXPECT_FALSE(form.Frame51->LabelPDVZatvoren->isVisible());
        type(form, u"Rac"_s, u"840-0000001234567-89"_s);
        type(form, u"BrojDok"_s, u"77/2026"_s);
        form.Frame51->SpeedButton5->click(); // "Poziv:" by model 97
        EXPECT_FALSE(form.Frame51->edit(u"Poziv"_s)->text().isEmpty());
        type(form, u"Opis"_s, u"Papir i toneri"_s);
        // The base as the supplier's invoice shows it, first: its VAT at
        // this year's 20 %.
        type(form, u"OsnovicaOdb1"_s, u"10000"_s);
        type(form, u"Opis"_s, u"Papir i toneri"_s); // the focus leaves the base
        const auto shown = [&form](const QString& field) { return form.Frame51->edit(field)->text(); };
        EXPECT_EQ(shown(u"odb1"_s), u"2.000,00"_s);
        // Saved before its total, the invoice would carry a net below zero:
        // "Prihvati" says what to type.
        p.expectMessage();
        form.BitBtn5->click();
        ASSERT_FALSE(p.prompts.empty());
        EXPECT_TRUE(p.prompts.back().text.startsWith(u"Neto iznos (bez PDV-a) ispada -2.000,00"_s))
            << p.prompts.back().text.toStdString();
        ASSERT_EQ(form.goreS()->state(), db::Dataset::State::Insert) << "saved with a net below zero";
        // The total typed after it takes the net and the rounding along.
        type(form, u"IznosSaPDV"_s, u"12000"_s);
        type(form, u"Opis"_s, u"Papir i toneri"_s);
        EXPECT_EQ(shown(u"IznosBezPDV"_s) + u'/' + shown(u"zaokr"_s) + u'/' + shown(u"IznosPDV"_s),
                  u"10.000,00/0,00/2.000,00"_s);
        shoot(form, u"road-20-invoice"_s);
        form.BitBtn5->click(); // "Prihvati"
        ASSERT_EQ(p.problems(), "");
        ASSERT_FALSE(form.captionsRed(false));
        ASSERT_EQ(form.goreS()->state(), db::Dataset::State::Browse) << "the invoice was not saved";
    }

    /// The first day of a VAT payer's firm and supplier (setUpTheRoad), then
    /// "Fakturisanje": the kind of incoming turnover and the purpose entered
    /// in their code lists, "Ulazni racuni" opened and a new invoice's header
    /// typed, dated `day`. The invoice form; null when a step failed.
    invoices::TUlFaktF* enterTheRoadsInvoice(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb,
                                             const QDate& day = QDate::currentDate())
    {
        setUpTheRoad(p, window, pb, true);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        window.clickButton(u"BitBtn6"_s); // "Fakturisanje"
        const QString kind = enterCodeListRow(p, window, u"Vrsteulaznogprometa1"_s, u"Domaći promet"_s);
        const QString purpose = enterCodeListRow(p, window, u"Popisnamena1"_s, u"Materijal"_s);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        run(window, u"Ulazniracuni1"_s);
        auto* form = activeChild<invoices::TUlFaktF>(window);
        EXPECT_NE(form, nullptr) << p.problems();
        if (!form)
            return nullptr;
        enterInvoiceHeader(p, *form, kind, purpose, day);
        return ::testing::Test::HasFatalFailure() ? nullptr : form;
    }

    /// The invoice's payment on "Placanja", every code picked or typed,
    /// dated `day` (today by default).
    void enterInvoicePayment(ui::ScriptedPrompter& p, invoices::TUlFaktF& form, bool pb,
                             const QDate& day = QDate::currentDate())
    {
        form.PageControl1->setCurrentWidget(form.TabSheet3);
        form.Frame61->BitBtn1->click(); // "Novi"
        ASSERT_EQ(p.problems(), "");
        db::Dataset* pay = form.PlacanjaS();
        ASSERT_EQ(pay->state(), db::Dataset::State::Insert);
        EXPECT_EQ(pay->field(u"IznosSaPDV"_s).asMoney(), core::Money::fromCents(1200000));
        invoices::TFrame6& f = *form.Frame61;
        type(f, u"Datum"_s, day.toString(u"dd.MM.yyyy"_s));
        if (pb) {
            pickIn(f.lookup(u"strProgram_Sifra"_s), kProgram);
            pickIn(f.lookup(u"FK"_s), kFk);
            pickIn(f.lookup(u"strPASifra"_s), kActivity);
        } else {
            type(f, u"FK"_s, kFk);
            type(f, u"SP"_s, kProject);
        }
        // The indirect user, added in its list under the firm and taken.
        p.expectModalRun();
        whenModal<codelists::TUniver2F>([](codelists::TUniver2F& list) {
            addIndirectUser(list);
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        f.speedButton(2)->click();
        ASSERT_EQ(p.problems(), "");
        EXPECT_EQ(pay->field(u"IKNaziv"_s).asString(), u"Ambulanta Centar"_s);
        type(f, u"EK"_s, kAccount);
        type(f, u"PEK"_s, u"00"_s);
        // The closing account says what it wants, and the source proposes
        // its revenue account.
        EXPECT_FALSE(f.edit(u"KontoZatv"_s)->placeholderText().isEmpty());
        EXPECT_FALSE(f.edit(u"KontoZatv"_s)->toolTip().isEmpty());
        type(f, u"IzF"_s, u"01"_s);
        EXPECT_EQ(pay->field(u"KontoZatv"_s).asString(), u"791111"_s) << "the source's revenue account proposed";
        type(f, u"PIF"_s, u"00"_s);
        EXPECT_FALSE(pay->field(u"EKNaziv"_s).asString().isEmpty());
        EXPECT_FALSE(pay->field(u"IzFNaziv"_s).asString().isEmpty());
        type(f, u"Priprema"_s, u"Ana"_s);
        for (const auto& [button, at] : {std::pair{7, 0}, std::pair{4, 1}})
            pickSigner(p, f.speedButton(button), at);
        ASSERT_EQ(p.problems(), "");
        EXPECT_EQ(pay->field(u"overavaIme"_s).asString(), u"Petar Petrović"_s);
        EXPECT_EQ(pay->field(u"odobravaIme"_s).asString(), u"Jovana Jović"_s);
        p.expectModalRun(); // the revenue account of the source
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
            db::Dataset& accounts = *list.list();
            QStringList shown;
            for (accounts.first(); !accounts.eof(); accounts.next())
                shown << accounts.field(u"Konto"_s).asString();
            ASSERT_TRUE(accounts.locate(u"Konto"_s, u"791111"_s)) << shown.join(u',').toStdString() << " / "
                                                                  << accounts.filter().toStdString();
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
        });
        f.speedButton(11)->click();
        ASSERT_EQ(p.problems(), "");
        EXPECT_EQ(pay->field(u"KontoZatv"_s).asString(), u"791111"_s);
        pickIn(f.lookup(u"strPlac_Sifra"_s), u"221"_s);
        EXPECT_EQ(pay->field(u"strPlac_Sifra"_s).asString(), u"221"_s);
        shoot(form, u"road-21-invoice-payment"_s);
        f.BitBtn2->click(); // "Prihvati"
        ASSERT_EQ(p.problems(), "");
        ASSERT_EQ(pay->state(), db::Dataset::State::Browse) << "the payment was not saved";
    }

    /// The supplier's account changed with the "..." beside "Račun
    /// dobavljača" on the saved invoice: in the list of the supplier's
    /// further accounts (empty, saying where its card's account comes from)
    /// `account` added and taken. The message shown, if any.
    static QString changeSupplierAccount(ui::ScriptedPrompter& p, invoices::TUlFaktF& form, const QString& account,
                                         bool refused)
    {
        form.PageControl1->setCurrentWidget(form.TabSheet2);
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([account](codelists::TUniver1F& list) {
            EXPECT_EQ(list.title(), u"Racuni komitenata"_s);
            if (list.list()->isEmpty()) {
                EXPECT_TRUE(list.EmptyHint->text().contains(u"160-0000000012345-67"_s))
                    << list.EmptyHint->text().toStdString();
            }
            if (!list.list()->locate(u"Racun"_s, account))
                addCodeListRow(list, {{u"Racun"_s, account}});
            QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
        });
        if (refused)
            p.expectMessage();
        const size_t before = p.prompts.size();
        form.Frame51->SpeedButton3->click();
        EXPECT_EQ(p.problems(), "");
        return p.prompts.size() > before + 1 ? p.prompts.back().text : QString();
    }

    /// "Generisanje zahteva" of the payment: a new commitment and a new
    /// request; with `year`, both in that year's books (chosen in the years
    /// the dialogs offer) and the commitment dated `day`.
    static void generateRequest(ui::ScriptedPrompter& p, invoices::TUlFaktF& form, const QString& year = {},
                                const QDate& day = {})
    {
        p.expectModalRun(); // the commitment's choice
        p.expectModalRun(); // the request's choice
        whenModal<requests::TKonPlF>([year, day](requests::TKonPlF& commitment) {
            whenModal<requests::TKonPlF>([year](requests::TKonPlF& request) {
                if (!year.isEmpty())
                    pickIn(request.ComboBox5, year);
                request.RadioButton3->setChecked(true);
                request.BitBtn1->click();
            });
            if (!year.isEmpty())
                pickIn(commitment.ComboBox6, year);
            if (day.isValid())
                commitment.DateTimePicker1->setDate(day);
            commitment.RadioButton1->setChecked(true);
            commitment.BitBtn1->click();
        });
        form.Frame61->BitBtn5->click();
        ASSERT_EQ(p.problems(), "");
        EXPECT_FALSE(form.PlacanjaS()->field(u"ZahtevBroj"_s).asString().isEmpty());
    }

    /// The lines of a posting order shown on the invoice form, one
    /// "account:debit:credit" each, in the order of their accounts.
    static QString shownPostingLines(db::Dataset& lines)
    {
        QStringList shown;
        for (lines.first(); !lines.eof(); lines.next())
            shown << lines.field(u"SifraKonta"_s).asString() + u':' + lines.field(u"Dug"_s).asMoney().text() + u':'
                    + lines.field(u"Potrazivanje"_s).asMoney().text();
        shown.sort();
        return shown.join(u' ');
    }

    /// "Knjiženje racuna" of the invoice on its tab: the budget line of the
    /// payment proposed and taken (program-budget edition), into a new order
    /// dated `day` (today when not given).
    static void postInvoice(ui::ScriptedPrompter& p, invoices::TUlFaktF& form, bool pb, const QDate& day = {})
    {
        form.PageControl1->setCurrentWidget(form.TabSheet4);
        if (pb) {
            p.expectModalRun();
            whenModal<requests::TfHelper_KontiranjeZar>([](requests::TfHelper_KontiranjeZar& d) {
                EXPECT_EQ(d.FK->code(), kFk);
                EXPECT_EQ(d.Program->code(), kProgram);
                EXPECT_EQ(d.PA->code(), kActivity);
                d.Label4->click();
            });
        }
        p.expectModalRun();
        whenModal<requests::TKonPlF>([day](requests::TKonPlF& chooser) {
            if (day.isValid())
                chooser.DateTimePicker1->setDate(day);
            chooser.RadioButton1->setChecked(true);
            chooser.BitBtn1->click();
        });
        form.BitBtn7->click();
        ASSERT_EQ(p.problems(), "");
    }

    /// "Knjizenje zahteva" of the payment before its invoice is posted: the
    /// form says so and asks; answered No, nothing is posted. The question.
    static QString postRequestBeforeInvoice(ui::ScriptedPrompter& p, invoices::TUlFaktF& form)
    {
        form.PageControl1->setCurrentWidget(form.TabSheet3);
        p.expectMessage(ui::Button::No);
        form.Frame61->BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(form.PlacanjaS()->field(u"finBroj"_s).asInteger(), 0) << "the payment was posted";
        return p.prompts.back().text;
    }

    /// "Knjizenje zahteva" of the payment on "Placanja", into a new order
    /// dated `day` (today when not given).
    static void postRequest(ui::ScriptedPrompter& p, invoices::TUlFaktF& form, const QDate& day = {})
    {
        form.PageControl1->setCurrentWidget(form.TabSheet3);
        p.expectModalRun();
        whenModal<requests::TKonPlF>([day](requests::TKonPlF& chooser) {
            if (day.isValid())
                chooser.DateTimePicker1->setDate(day);
            chooser.RadioButton1->setChecked(true);
            chooser.BitBtn1->click();
        });
        form.Frame61->BitBtn7->click();
        ASSERT_EQ(p.problems(), "");
    }
};

// The year's closing through the subsidiary ledger's closing lists.

/// Runs `work` on the year-closing list as soon as it is shown (a window
/// of its own, modal over the main window); closes it if `work` left it.
inline void whenClosingList(const std::function<void(budget::TTabelaF&)>& work, int quickLooks = 100)
{
    QTimer::singleShot(quickLooks > 0 ? 0 : 5, [work, quickLooks] {
        QPointer<budget::TTabelaF> list = qobject_cast<budget::TTabelaF*>(QApplication::activeModalWidget());
        if (!list) {
            whenClosingList(work, quickLooks - 1);
            return;
        }
        if (!::testing::Test::HasFatalFailure())
            work(*list);
        if (list && list->isVisible())
            list->close();
    });
}

/// Answers the date dialog of a closing journal or of the opening balance
/// with `day`.
inline void postingDay(ui::ScriptedPrompter& p, const QDate& day)
{
    p.expectModalRun();
    whenModal<requests::TKonPlF>([day](requests::TKonPlF& chooser) {
        chooser.DateTimePicker1->setDate(day);
        chooser.BitBtn1->click();
    });
}

/// The closing list of the subsidiary ledger's menu item `item`:
/// "Kreiraj" with the posting date `day`, the message it ends with, and
/// "Povratak". `before` runs on the list first (queueing what "Kreiraj"
/// asks before its date). The lines the list shows then.
inline int closeInList(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& item, const QDate& day,
                       const std::function<void(budget::TTabelaF&)>& before = {})
{
    int lines = -1;
    p.expectModalRun();
    whenClosingList([&](budget::TTabelaF& list) {
        if (before)
            before(list);
        postingDay(p, day);
        p.expectMessage(); // "… uspešno kreirani."
        list.Button1->click();
        lines = list.dataSource() ? list.dataSource()->recordCount() : -1;
        EXPECT_TRUE(list.ButtonPovratak->isVisible());
        list.ButtonPovratak->click();
    });
    run(window, item);
    EXPECT_TRUE(!p.prompts.empty() && p.prompts.back().text.contains(u"uspešno kreiran"_s)) << p.problems();
    return lines;
}

/// The three closing journals of the subsidiary ledger on 31 December of
/// `year`; the first one's question of what the year still holds open,
/// answered "Da". The lines the closing of classes 0 to 3 lists go to
/// `closedLines` when given.
inline QString closeTheYear(ui::ScriptedPrompter& p, shell::TGlavnaF& window, int year, int* closedLines = nullptr)
{
    window.SwitchModule(nullptr, window.menu(u"PomocnaKnjiga"_s));
    const QDate last(year, 12, 31);
    QString asked;
    closeInList(p, window, u"Zatvaranjeklasa4i71"_s, last, [&](budget::TTabelaF& list) {
        // The window says what "Kreiraj" makes before it is pressed.
        EXPECT_EQ(list.windowTitle(), u"Zatvaranje konta klase 4,7"_s);
        EXPECT_TRUE(list.LabelHint->isVisible());
        EXPECT_TRUE(list.LabelHint->text().startsWith(u"\"Kreiraj\" pravi prvi nalog zatvaranja godine"_s))
            << list.LabelHint->text().toStdString();
        shoot(list, u"road-60-year-closing"_s);
        p.expectMessage(ui::Button::Yes); // what is still open
    });
    for (const auto& prompt : p.prompts)
        if (prompt.text.startsWith(u"U ovoj godini je još otvoreno"_s))
            asked = prompt.text;
    closeInList(p, window, u"Zatvaranjeklasa56891"_s, last);
    const int closed = closeInList(p, window, u"Zatvaranjeklasa01231"_s, last);
    if (closedLines)
        *closedLines = closed;
    return asked;
}


/// The taxes' recipient and the measure's recipient of the contracts: each
/// added in "Popis racuna iz javnog sektora" opened by the "..." beside its
/// field and taken with "Prenos".
inline const QString kTaxPayee = u"Porezi i doprinosi po ugovorima"_s;
inline const QString kTaxPayeeAccount = u"840-0000004848111-48"_s;
inline const QString kMeasurePayee = u"Budžet RS - umanjenje"_s;
inline const QString kMeasurePayeeAccount = u"840-0000000742341-89"_s;

/// Picks the recipient `name` for the constant `column` with its "..."
/// button, adding it with `account` in the recipients' list first.
inline void pickConstantsPayee(ui::ScriptedPrompter& p, codelists::TKonstanteF& rates, const QString& column,
                               const QString& name, const QString& account)
{
    QPushButton* button = rates.pickerButton(column);
    ASSERT_NE(button, nullptr) << column.toStdString();
    ASSERT_TRUE(button->isVisibleTo(&rates)) << column.toStdString();
    p.expectModalRun();
    whenModal<codelists::TUniver1F>([&name, &account](codelists::TUniver1F& list) {
        EXPECT_EQ(list.title(), u"Popis racuna iz javnog sektora"_s);
        addCodeListRow(list, {{u"Naziv"_s, name}, {u"ZiroRacun"_s, account}});
        EXPECT_EQ(list.list()->field(u"Naziv"_s).asString(), name);
        QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(p.problems(), "");
    EXPECT_FALSE(rates.edit(column)->text().isEmpty()) << column.toStdString();
}

/// The contract rates typed in "Konstante potrebne za obracun", with the
/// measure ("Mere Vlade RS") ticked, `more` of the page's fields typed, the
/// recipients of the taxes and of the measure picked beside their fields,
/// and accepted.
inline void enterContractRates(ui::ScriptedPrompter& p, shell::TGlavnaF& window,
                               const std::vector<std::pair<QString, QString>>& more = {})
{
    run(window, u"KOnstantepotrebnezaobracun1"_s);
    auto* rates = activeChild<codelists::TKonstanteF>(window);
    ASSERT_NE(rates, nullptr) << p.problems();
    std::vector<std::pair<QString, QString>> fields = {{u"AutoriPD"_s, u"10"_s}, {u"KorektivniFaktor"_s, u"20"_s},
                                                       {u"AutoriPIO"_s, u"25"_s}, {u"Porodiljsko"_s, u"10"_s}};
    fields.insert(fields.end(), more.begin(), more.end());
    for (const auto& [field, text] : fields) {
        ui::DbLineEdit* e = rates->edit(field);
        ASSERT_NE(e, nullptr) << field.toStdString();
        e->setFocus();
        e->selectAll();
        typeInto(e, text);
    }
    if (!rates->MereVlade->isChecked())
        QTest::mouseClick(rates->MereVlade, Qt::LeftButton, {}, QPoint(4, rates->MereVlade->height() / 2));
    EXPECT_TRUE(rates->MereVlade->isChecked());
    pickConstantsPayee(p, *rates, u"Racun1"_s, kTaxPayee, kTaxPayeeAccount);
    pickConstantsPayee(p, *rates, u"strRacunMV_Sifra"_s, kMeasurePayee, kMeasurePayeeAccount);
    if (::testing::Test::HasFatalFailure())
        return;
    // Beside each code its recipient's account.
    EXPECT_EQ(rates->lookupLabel(u"Racun1"_s)->text(), kTaxPayeeAccount);
    EXPECT_EQ(rates->lookupLabel(u"strRacunMV_Sifra"_s)->text(), kMeasurePayeeAccount);
    shoot(*rates, u"road-31-contract-rates"_s);
    rates->BitBtn7->click(); // "Prihvati"
    ASSERT_EQ(p.problems(), "");
    closeChild(rates);
}

/// A contract calculation of the road: the window it is made in and what
/// its one line pays.
struct ContractCalculation {
    QString item = u"Generisanjeautorskoghonorara1"_s; ///< the menu item of its window
    QString normed = u"20"_s;                          ///< the normed costs' percentage; empty: none asked
    QString amount = u"70000"_s;
    QString payment = contracts::kNetWithoutPension;
    QString contract = u"1/2026"_s;
    /// Queues the answers to what the generation of its requests asks (the
    /// commitment choosers); nothing by default.
    std::function<void(ui::ScriptedPrompter&)> generationAnswers;
    QString shot = u"road-32-authors-fee"_s;
};

/// A calculation made in its window: its header's indirect user and signers
/// picked from their lists, its one line for `person` entered and accepted,
/// its requests generated on the requests' page, the calculation posted and
/// then its payment, each on its date. The line's gross, net and measure as
/// the line shows them, and the number of requests the page lists.
inline QString calculateContract(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb, const QString& person,
                                 const ContractCalculation& c)
{
    run(window, c.item);
    auto* form = activeChild<contracts::TUnosAutoriF>(window);
    EXPECT_NE(form, nullptr) << p.problems();
    if (!form)
        return {};
    contracts::TFrame22& page = *static_cast<contracts::ContractMode&>(form->mode()).frame();
    form->buttonNovi->click();
    EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Insert) << p.problems();
    p.expectModalRun();
    whenModal<codelists::TUniver2F>([](codelists::TUniver2F& list) {
        MainRoadOn::addIndirectUser(list);
        QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
    });
    page.picker(u"IK"_s)->click();
    for (const auto& [field, at] : {std::pair{u"overava"_s, 0}, std::pair{u"odobrava"_s, 1}})
        pickSigner(p, page.picker(field), at);
    if (!pb) {
        page.edit(u"FK"_s)->setText(kFk);
        Q_EMIT page.edit(u"FK"_s)->textEdited(kFk);
    }
    for (const QString& date : {u"DatumIsplate"_s, u"dtDatumPlacanja"_s}) {
        ui::DbLineEdit* e = page.edit(date);
        e->setFocus();
        e->selectAll();
        typeInto(e, QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    }
    if (!c.normed.isEmpty()) {
        // A new header names no kind of calculation until the user chooses one.
        EXPECT_EQ(page.Vrstaobracuna->currentIndex(), -1);
        pickIn(page.Vrstaobracuna, u"normirani"_s);
        EXPECT_TRUE(page.edit(u"ProcNormTroskova"_s)->isVisibleTo(form));
        page.edit(u"ProcNormTroskova"_s)->setText(c.normed);
        Q_EMIT page.edit(u"ProcNormTroskova"_s)->textEdited(c.normed);
    }
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(page.edit(u"IKNaziv"_s) ? page.edit(u"IKNaziv"_s)->text() : QString(), u"Ambulanta Centar"_s);
    page.headerAccept->click();
    EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Browse) << p.problems();
    page.lineNew->click();
    db::Dataset* line = form->UniverDS();
    EXPECT_EQ(line->state(), db::Dataset::State::Insert) << p.problems();
    if (line->state() != db::Dataset::State::Insert)
        return {};
    std::vector<std::pair<QString, QString>> values = {
        {u"SifraZaposlenog"_s, person}, {u"Brojugovora"_s, c.contract}, {u"Konto"_s, u"423591"_s},
        {u"PEK"_s, u"00"_s}, {u"IzF"_s, u"01"_s}, {u"PIF"_s, u"00"_s}, {u"KontoPlac"_s, u"791111"_s},
        {u"strPlacanje_Sifra"_s, u"240"_s}, {u"Iznos"_s, c.amount}, {u"Vrstaisplate"_s, c.payment},
        {u"Zdravstveno"_s, u"1"_s}};
    if (pb) {
        values.push_back({u"strProgram_Sifra"_s, kProgram});
        values.push_back({u"strFK"_s, kFk});
        values.push_back({u"strPASifra"_s, kActivity});
    } else
        values.push_back({u"SP"_s, kProject});
    // "Broj dokumenta:" is the line's ordinal: a contract's number typed
    // there keeps its digits, never a sign, and says where it goes.
    if (ui::DbLineEdit* number = page.edit(u"BrojDokumenta"_s)) {
        QSignalSpy refused(number, &QLineEdit::inputRejected);
        number->setFocus();
        number->selectAll();
        typeInto(number, u"AH-1"_s);
        EXPECT_EQ(number->text(), u"1"_s);
        EXPECT_GT(refused.count(), 0);
        EXPECT_EQ(QToolTip::text(), contracts::kLineNumberDigitsOnly);
    }
    for (const auto& [field, value] : values)
        if (line->findField(field))
            fill(*form, field, value);
    if (line->field(u"BrojDokumenta"_s).isNull())
        line->field(u"BrojDokumenta"_s).setValue(1);
    // The line's "Prihvati" stays in sight under its fields, and a list box
    // that takes the keyboard leaves the page where it stands.
    EXPECT_TRUE(inSight(page.lineAccept, form)) << "the line's Prihvati is below the fold";
    if (auto* scroll = form->findChild<QScrollArea*>(u"Frame221Scroll"_s)) {
        for (QComboBox* box : page.findChildren<QComboBox*>()) {
            if (!inSight(box, scroll->viewport()))
                continue;
            const int at = scroll->verticalScrollBar()->value();
            box->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            EXPECT_EQ(scroll->verticalScrollBar()->value(), at) << box->objectName().toStdString();
        }
    }
    shoot(window, c.shot);
    page.lineAccept->click();
    EXPECT_EQ(line->state(), db::Dataset::State::Browse) << p.problems();
    // The line's amounts as the calculation's list of lines shows them.
    QString shown = shownCell(form->gridChild, u"Bruto"_s) + u'/' + shownCell(form->gridChild, u"Neto"_s) + u'/'
        + shownCell(form->gridChild, u"dblOdbitak"_s);
    page.lineBack->click();
    // "Generisanje zahteva na osnovu ugovora" on the requests' page.
    auto* requests = form->findChild<contracts::TFrame7*>();
    EXPECT_NE(requests, nullptr);
    if (requests) {
        if (c.generationAnswers)
            c.generationAnswers(p);
        requests->BitBtnGenerisanje->click();
        EXPECT_EQ(p.problems(), "");
        shown += u'/' + QString::number(requests->requests() ? requests->requests()->recordCount() : -1);
    }
    // The calculation posted, then its payment, each on its date.
    auto* calculation = form->findChild<contracts::TCalculationPostingPage*>();
    EXPECT_NE(calculation, nullptr);
    const auto onToday = [&p] {
        p.expectModalRun();
        whenModal<requests::TKonPlF>([](requests::TKonPlF& chooser) { chooser.BitBtn1->click(); });
    };
    if (calculation && requests) {
        onToday();
        calculation->BitBtnKnjizenje->click();
        EXPECT_EQ(p.problems(), "");
        onToday();
        requests->BitBtn7->click();
        EXPECT_EQ(p.problems(), "");
    }
    closeChild(form);
    return shown;
}

/// "Generisanje autorskog honorara": a normed calculation (20 %) and one
/// line of net 70 000,00 without the PIO contribution for `person`.
inline QString calculateAuthorsFee(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb, const QString& person)
{
    return calculateContract(p, window, pb, person, {});
}

/// Clicks the button `name` shown on the current page of `form`.
inline void clickShown(QWidget& form, const QString& name)
{
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>(name))
        if (b->isVisibleTo(&form)) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << name.toStdString() << " shown in " << form.objectName().toStdString();
}


/// Picks the municipality entered with the firm's data ("Novi Sad") in the
/// list the picker `button` of `form` opens, with "Prenos".
inline void pickFirmsMunicipality(ui::ScriptedPrompter& p, QWidget& form, const QString& button)
{
    p.expectModalRun();
    whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
        EXPECT_TRUE(list.list()->locate(u"Naziv"_s, u"Novi Sad"_s));
        QTest::mouseClick(list.BitBtn8, Qt::LeftButton); // "Prenos"
    });
    clickShown(form, button);
}

/// Adds the road's bank in the banks' list the picker `button` of `form`
/// opens, and takes it with "Prenos".
inline void addRoadBank(ui::ScriptedPrompter& p, QWidget& form, const QString& button)
{
    p.expectModalRun();
    whenModal<codelists::TUniver1F>([](codelists::TUniver1F& list) {
        addCodeListRow(list, {{u"SifraGla"_s, u"160"_s}, {u"Naziv"_s, u"Banka Intesa"_s},
                              {u"ZiroRacun"_s, u"908-0000000016001-54"_s}});
        EXPECT_EQ(list.list()->field(u"Naziv"_s).asString(), u"Banka Intesa"_s);
        QTest::mouseClick(list.BitBtn8, Qt::LeftButton);
    });
    clickShown(form, button);
}

/// A new row begun with "Novi" on the person list that `menuItem` opens:
/// `typed` typed into its boxes, the firm's municipality picked and the
/// road's bank added and picked with the buttons named; null (a failure)
/// when the list does not open.
inline codelists::TUniver1F* beginPersonRow(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& menuItem,
                                            std::initializer_list<std::pair<QString, QString>> typed,
                                            const QString& municipalityButton, const QString& bankButton)
{
    run(window, menuItem);
    auto* list = activeChild<codelists::TUniver1F>(window);
    EXPECT_NE(list, nullptr) << p.problems();
    if (!list)
        return nullptr;
    QTest::mouseClick(list->BitBtn1, Qt::LeftButton); // "Novi"
    for (const auto& [field, text] : typed)
        type(*list, field, text);
    pickFirmsMunicipality(p, *list, municipalityButton);
    addRoadBank(p, *list, bankButton);
    return list;
}

/// "Sifrarnik angazovanih lica po ugovoru" with Ana Anić begun: her name,
/// JMBG and current account typed, the firm's municipality picked and the
/// road's bank added and picked; null (a failure) when the list does not
/// open.
inline codelists::TUniver1F* beginContractPerson(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
{
    window.SwitchModule(nullptr, window.menu(u"Ugovori"_s));
    return beginPersonRow(p, window, u"Popisautora1"_s,
                          {{u"Ime"_s, u"Ana"_s},
                           {u"Prezime"_s, u"Anić"_s},
                           {u"JMBG"_s, u"0101990710008"_s},
                           {u"Tekuciracun"_s, u"160-0000000000111-34"_s}},
                          u"buttonOpstina"_s, u"buttonBanka"_s);
}

/// "Popis stalno zaposlenih" of the business trip's menu with Marko
/// Marković begun: code, names, JMBG and current account typed, the firm's
/// municipality picked, the road's bank added and picked; null (a failure)
/// when the list does not open.
inline codelists::TUniver1F* beginTripEmployee(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
{
    return beginPersonRow(p, window, u"Popisstalnozaposlenih2"_s,
                          {{u"SifraGla"_s, u"1"_s},
                           {u"Ime"_s, u"Marko"_s},
                           {u"Prezime"_s, u"Marković"_s},
                           {u"JMBG"_s, u"0101985710012"_s},
                           {u"tekuciRacun"_s, u"160-0000000000222-11"_s}},
                          u"SpeedButton4"_s, u"SpeedButton5"_s);
}

/// A person under contract entered on "Sifrarnik angazovanih lica po
/// ugovoru": the municipality, the bank and the PIO status picked from their
/// lists, where the user first adds the bank and the status (the status
/// with its payee, added in the payees' list from the status page), and,
/// when given, the PPP-PD recipient kind picked from its list; the person's
/// code, and the names shown beside the three codes.
inline QString enterContractPerson(ui::ScriptedPrompter& p, shell::TGlavnaF& window, QStringList* shownNames = nullptr,
                                   const QString& recipientKind = {})
{
    auto* persons = beginContractPerson(p, window);
    if (!persons)
        return {};
    // The PIO status, added in its list with the payee of its account,
    // which the user adds in the payees' list opened from the status.
    p.expectModalRun();
    p.expectModalRun();
    whenModal<codelists::TUniver1F>([](codelists::TUniver1F& statuses) {
        QTest::mouseClick(statuses.BitBtn1, Qt::LeftButton);
        type(statuses, u"SifraGla"_s, u"1"_s);
        type(statuses, u"Naziv"_s, u"Zaposleni"_s);
        whenModal<codelists::TUniver1F>([](codelists::TUniver1F& payees) {
            addCodeListRow(payees, {{u"Naziv"_s, u"Republički fond PIO"_s},
                                    {u"ZiroRacun"_s, u"840-0000000711122-16"_s}});
            QTest::mouseClick(payees.BitBtn8, Qt::LeftButton);
        });
        clickShown(statuses, u"SpeedButton1"_s);
        EXPECT_EQ(statuses.list()->field(u"Racun1"_s).asString(), u"840-0000000711122-16"_s);
        QTest::mouseClick(statuses.BitBtn3, Qt::LeftButton); // "Prihvati"
        EXPECT_FALSE(statuses.editing());
        QTest::mouseClick(statuses.BitBtn8, Qt::LeftButton);
    });
    clickShown(*persons, u"buttonStatus"_s);
    if (!recipientKind.isEmpty()) {
        p.expectModalRun();
        whenModal<codelists::TUniver1F>([recipientKind](codelists::TUniver1F& kinds) {
            EXPECT_TRUE(kinds.list()->locate(u"Sifra"_s, recipientKind)) << recipientKind.toStdString();
            QTest::mouseClick(kinds.BitBtn8, Qt::LeftButton);
        });
        clickShown(*persons, u"SpeedButton2"_s);
    }
    for (const QString& name : {u"OpstinaNaziv"_s, u"BankaNaziv"_s, u"StatusNaziv"_s})
        if (ui::DbLineEdit* e = editorOf(*persons, name))
            if (shownNames)
                *shownNames << e->text();
    shoot(*persons, u"road-30-contract-person"_s);
    // The payee added from the status took the number the person's page
    // showed (the two lists share a series): the save says the code it
    // gives the person instead.
    const QString shown = persons->list()->field(u"SifraUk"_s).asString();
    p.expectMessage();
    QTest::mouseClick(persons->BitBtn3, Qt::LeftButton); // "Prihvati"
    EXPECT_FALSE(persons->editing()) << "the person was not saved";
    const QString person = persons->list()->field(u"Sifra"_s).asString();
    EXPECT_NE(person, shown);
    EXPECT_TRUE(!p.prompts.empty() && p.prompts.back().text.endsWith(u"sačuvan pod šifrom ["_s + person + u"]."_s))
        << p.problems();
    closeChild(persons);
    return person;
}


} // namespace roadtest
