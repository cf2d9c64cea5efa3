// The Treasury exchange window and the restitution menu through the real
// program: its own start-up hooks, the real login and the menu items.

#include "../apps/program_fixture.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "treasury/ExportRun.h"
#include "treasury/RestitucijaF.h"
#include "treasury/TrezorF.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using treasury::TfrmBrenvik_Trezor;

namespace {

/// Runs `work` on the modal dialog of class T as soon as it is shown (the
/// program may turn the event loop before), then closes it when left open.
template <class T>
void whenShown(std::function<void(T&)> work, int attempts = 2000)
{
    // The first attempt runs on the next turn of the event loop, later ones after 5 ms each, so
    // 2000 retries wait about ten seconds or more. The work is captured by value because this
    // function has long returned when the timer fires.
    QTimer::singleShot(attempts == 2000 ? 0 : 5, [work, attempts] {
        // The cast gives null both when no modal dialog is up and when the one on top is of
        // another class, so the wait goes on past a different dialog.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (attempts > 0)
                whenShown<T>(work, attempts - 1);
            else
                ADD_FAILURE() << "the dialog was not shown";
            return;
        }
        work(*dialog);
        // The work may have closed the dialog itself, by clicking its accept button for example.
        // Rejecting one left open ends its modal run, so the code that opened it can return.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

// Runs the Treasury windows inside the whole program, through its menu items and a real login.
// Tests insert commitments through the admin connection, work the exchange window, and read the
// export mark back from the database. Changes to options or users made through SQL have to be
// committed and the program's dataset refreshed before the program is asked to act on them.
class ProgramTreasury : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Gives the tests a known start with both options off; one test switches blnSpiri on
        // later.
        admin.exec(u"update opcije set blnSpiri=0, blnIzvorTrezorPutanja=0"_s);
        admin.commit();
        // The program keeps the options in a dataset that is already open, so the direct update
        // has to be read in again.
        podaci->RefreshKeepPosition(*podaci->MyOpcije);
    }

    QStringList children() const
    {
        QStringList out;
        // Tests compare the whole list, so a window that should have been closed shows up as an
        // extra title.
        for (QMdiSubWindow* w : window->mdiArea()->subWindowList())
            out << w->windowTitle();
        return out;
    }

    template <typename W>
    W* active() const
    {
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        // Null when no child window is active or when it holds another form, so callers assert on
        // the result before using it.
        return child ? qobject_cast<W*>(child->widget()) : nullptr;
    }

    // Creates a commitment with one line of the same amount, 30, and an export mark of 0. The
    // returned key is that of the header.
    qint64 commitment(const QString& number)
    {
        admin.exec(u"insert into Kor1God2024.priloggla5 (BrojZahteva, BrojDok, strDocType, dattimCreated, "
                   "dattimDokument, Iznos, RacunKomitenta, blnTrezor) values ("_s
                   + db::sql::text(number) + u", 'F-1', '05', '2024-03-01', '2024-03-31', 30, '160-12345-67', 0)"_s);
        // Read before the line is inserted, because the line refers to it as RecFin and its own
        // insert would replace the value.
        const qint64 record = static_cast<qint64>(admin.lastInsertId());
        admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, DatumPlacanja, EK, PEK, FK, IzF, PIF, "
                   "SP, Iznos, strProgram_Sifra, PASifra, EK2, hitno) values ("_s
                   + db::sql::integer(record)
                   + u", 1, '05.04', '423111', '00', '760', '01', '00', '', 30, '1801', '0002', '252111', 0)"_s);
        admin.commit();
        return record;
    }

    /// The commitments' exchange with a new export and every request
    /// ticked: what "| Eksportuj zahteve" writes next.
    TfrmBrenvik_Trezor* commitmentsTicked()
    {
        item(u"Elektronskizahtevizapreuzimanjeobaveze1"_s)->trigger();
        auto* form = active<TfrmBrenvik_Trezor>();
        if (!form)
            return nullptr;
        // The order matters: the link Label2 stays hidden until a new export exists, its first
        // click lists the requests, and ticking needs that list. The next click on the same link
        // is the export itself.
        form->NewItemRow->click();
        form->Label2->click();
        form->TickAll(true);
        return form;
    }

    int exported(const QString& number)
    {
        // Reads the mark from the database and not from the window, so it shows what was really
        // stored.
        return admin.scalar(u"select blnTrezor from Kor1God2024.priloggla5 where BrojZahteva="_s
                            + db::sql::text(number))
            .toInt();
    }
};

TEST_P(ProgramTreasury, TheExchangeWindowChoosesExportsAndEmptiesThroughItsLink)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    commitment(u"100001"_s);
    // A second request makes it possible to check that an export leaves the unticked one alone.
    commitment(u"100002"_s);
    item(u"Elektronskizahtevizapreuzimanjeobaveze1"_s)->trigger();
    EXPECT_EQ(children(), QStringList{treasury::kCommitmentExchangeCaption});
    auto* form = active<TfrmBrenvik_Trezor>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ExportKind, u"Obaveza"_s);
    EXPECT_TRUE(form->Label2->isHidden()) << "no export yet";
    QStringList titles;
    for (int c = 0; c < form->cxGrid2->model()->columnCount(); ++c)
        if (!form->cxGrid2->isColumnHidden(c))
            titles << form->cxGrid2->model()->headerData(c, Qt::Horizontal).toString();
    // Sorted because the test is about which columns are visible and not about their order.
    titles.sort();
    EXPECT_EQ(titles, QStringList({u"Datum dokumenta"_s, u"Datum kreiranja"_s, u"Folder"_s, u"Naziv fajla"_s,
                                   u"Redni broj"_s, u"Redni broj u toku dana"_s}));

    form->NewItemRow->click();
    EXPECT_FALSE(form->Label2->isHidden());
    EXPECT_EQ(form->Label2->text(), u"| Izaberite zahteve za eksport"_s);

    form->Label2->click();
    // One link carries the whole sequence, and its text tells what the next click does: choose the
    // requests, export them, then delete them from the export.
    EXPECT_EQ(form->Label2->text(), u"| Eksportuj zahteve"_s);
    EXPECT_EQ(form->Stack->currentWidget(), form->cxGrid1);
    EXPECT_FALSE(form->Label19->isEnabled());
    ASSERT_EQ(form->cxGrid1->topLevelItemCount(), 2);
    EXPECT_EQ(form->cxGrid1->topLevelItem(0)->childCount(), 1) << "the request's line";
    // Picks the second request, 100002, so that a mark on 100001 would mean the tick was ignored.
    form->cxGrid1->topLevelItem(1)->setSelected(true);
    form->pmRequests->actions().at(0)->trigger(); // "Cekiraj selektovane zahteve"
    EXPECT_EQ(form->tickedRequests().size(), 1);

    {
        // Each prompter lives in a block of its own, so its script covers a single step and does
        // not reach into the next one.
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted); // "Dodatne informacije"
        form->Label2->click();
        EXPECT_EQ(p.prompts.at(0).text, u"TfrmBrenvik_HelpPregled"_s);
    }
    EXPECT_EQ(exported(u"100001"_s), 0);
    EXPECT_EQ(exported(u"100002"_s), 1);
    EXPECT_EQ(form->Label2->text(), u"| Obrisite zahteve"_s);
    EXPECT_EQ(form->Stack->currentWidget(), form->Panel4);
    EXPECT_TRUE(form->Label19->isEnabled());
    // The editions differ in the case of the extension, which decides whether the file is found on
    // a file system that tells cases apart.
    const QString extension = policy.isProgramBudget() ? u".xml"_s : u".XML"_s;
    // The name is made of the day's folder, COM with the date, and a running number. An export
    // made on 6 May 2024 would end in 20240506/COM20240506_12345_0001 plus the extension.
    const QString file = QDir(dir.path()).filePath(u"XML izvoz/Obaveze/"_s + QDate::currentDate().toString(u"yyyyMMdd"_s)
                                                   + u"/COM"_s + QDate::currentDate().toString(u"yyyyMMdd"_s)
                                                   + u"_12345_0001"_s + extension);
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(form->WebBrowser1->toPlainText().contains(u"<COM_EXTERNAL_ID>910000224</COM_EXTERNAL_ID>"_s))
        << form->WebBrowser1->toPlainText().toStdString();
    // Comparing with the edition checks both directions: the element must be there in the program
    // budget edition and must be absent in the standard one.
    EXPECT_EQ(form->WebBrowser1->toPlainText().contains(u"PAYABLE_ECONOMIC_CODE"_s), policy.isProgramBudget());

    {
        ui::ScriptedPrompter p;
        // Answering No must leave both the link and the mark as they were.
        p.expectMessage(ui::Button::No);
        form->Label2->click();
    }
    EXPECT_EQ(form->Label2->text(), u"| Obrisite zahteve"_s);
    EXPECT_EQ(exported(u"100002"_s), 1);
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        form->Label2->click();
    }
    EXPECT_EQ(form->Label2->text(), u"| Izaberite zahteve za eksport"_s);
    // Deleting takes the mark off again, so the request can be chosen for another export.
    EXPECT_EQ(exported(u"100002"_s), 0);
    EXPECT_TRUE(form->WebBrowser1->toPlainText().isEmpty());

    // A cancelled dialog writes and marks nothing.
    form->Label2->click();
    form->TickAll(true);
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        form->Label2->click();
    }
    EXPECT_EQ(form->Label2->text(), u"| Izaberite zahteve za eksport"_s);
    // The marks are 0 or 1, so a sum of 0 means that neither request was marked.
    EXPECT_EQ(exported(u"100001"_s) + exported(u"100002"_s), 0);
}

// Without the firm's direct user code the export is refused before its
// additional data are asked for, and nothing is written or marked.
TEST_P(ProgramTreasury, AnExportWithoutTheFirmsDirectUserCodeIsRefusedFirst)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    commitment(u"100001"_s);
    // Changed after the login but before the exchange window is opened, so the window works with
    // the changed firm data.
    admin.exec(u"update konfiguracija.kor set SifraDir=''"_s);
    admin.commit();
    auto* form = commitmentsTicked();
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        // The script holds a message and no dialog, so asking for the additional data first would
        // be reported as a problem.
        p.expectMessage();
        form->Label2->click();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u) << "no dialog before the refusal";
        EXPECT_EQ(p.prompts[0].text, treasury::kMissingDirectUserCode);
    }
    EXPECT_EQ(exported(u"100001"_s), 0);
    // Not even the export folder exists, so the refusal has to come before any work on files.
    EXPECT_FALSE(QDir(QDir(dir.path()).filePath(u"XML izvoz"_s)).exists());
    EXPECT_TRUE(form->WebBrowser1->toPlainText().isEmpty());
}

TEST_P(ProgramTreasury, IspisObrascaAsksForTheTreasuryNumberBeforeItPrints)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    commitment(u"100001"_s);
    auto* form = commitmentsTicked();
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Accepted); // "Dodatne informacije"
        form->Label2->click();
    }
    ASSERT_EQ(form->Stack->currentWidget(), form->Panel4);
    // The export has to leave exactly one item in this grid, because the printing below starts
    // from that item.
    ASSERT_EQ(form->cxGrid3->model()->rowCount(), 1);

    // The dialog belongs to the data module and outlives its runs, which is why its panels can
    // still be checked after it has closed.
    auto& dialog = requests::TfrmBrenvik_HelpPregled::of(*podaci);
    {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        form->Ispisobrasca1->trigger();
        ASSERT_EQ(p.prompts.size(), 1u) << "a cancelled number prints nothing";
        EXPECT_EQ(p.prompts[0].text, u"TfrmBrenvik_HelpPregled"_s);
    }
    // The panel for the number is hidden again even after a cancel; otherwise it would show the
    // next time the same dialog is used for something else.
    EXPECT_FALSE(dialog.Panel8->isVisibleTo(&dialog));

    // "Ispis obrasca" answered by `answer`, its preview saved as text: the
    // text (with the prompts shown, when asked).
    const auto printed = [&](const QString& name, const std::function<void(requests::TfrmBrenvik_HelpPregled&)>& answer,
                             QStringList* shown = nullptr) {
        const QString saved = QDir(dir.path()).filePath(name);
        ui::ScriptedPrompter p;
        // Two modal runs and a file name are announced in the order in which printing asks for
        // them: the number dialog, the preview, and the name under which the preview is saved.
        p.expectModalRun();
        whenShown<requests::TfrmBrenvik_HelpPregled>([answer](requests::TfrmBrenvik_HelpPregled& d) {
            answer(d);
            d.Label4->click();
            // Scheduled after the number dialog has been accepted. The wait then repeats until the
            // preview is the active modal dialog, and whenShown closes the preview once it has
            // been saved.
            whenShown<QPrintPreviewDialog>([](QPrintPreviewDialog& preview) {
                preview.findChild<QAction*>(u"SaveAction"_s)->trigger();
            });
        });
        p.expectModalRun();
        p.expectFile(saved);
        // Returns after both dialogs have closed, so the saved file can be read right away.
        form->Ispisobrasca1->trigger();
        EXPECT_EQ(p.problems(), "");
        for (const ui::Prompt& prompt : p.prompts)
            if (shown)
                *shown << prompt.text;
        QFile text(saved);
        EXPECT_TRUE(text.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(text.readAll());
    };

    // The typed number reaches the form: the preview saved as text shows it.
    QStringList shown;
    const QString typed = printed(
        u"obrazac.txt"_s,
        [](requests::TfrmBrenvik_HelpPregled& d) {
            EXPECT_TRUE(d.Panel8->isVisibleTo(&d));
            EXPECT_TRUE(d.cxTextEdit4->text().isEmpty());
            // The field belongs to the same dialog but not to this kind of request, so it must
            // stay hidden here.
            EXPECT_FALSE(d.cxTextEdit5->isVisibleTo(&d)) << "a commitment has no commitment number";
            EXPECT_FALSE(d.cxCheckBox4->isChecked());
            EXPECT_EQ(d.Label4->text(), u"Prihvati"_s) << "a button's caption, without a bar";
            d.cxTextEdit4->setText(u"T-2024-77"_s);
        },
        &shown);
    // The number dialog, the preview form and the file name make three prompts, with the preview
    // form second.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], u"TIzvPrilogNoviF"_s);
    EXPECT_TRUE(typed.contains(u"T-2024-77"_s)) << typed.toStdString();
    // The request's number must be absent, which shows that the typed number replaces it and is
    // not printed beside it.
    EXPECT_FALSE(typed.contains(u"100001"_s)) << "the Treasury's number, not the request's own";

    // "Broj zahteva (Brenvik)" ticked: the request's own number.
    const QString own = printed(u"obrazac-broj.txt"_s,
                                [](requests::TfrmBrenvik_HelpPregled& d) { d.cxCheckBox4->setChecked(true); });
    // Nothing is typed into the number field in this run, so the request's number can get into the
    // text only through the ticked box.
    EXPECT_TRUE(own.contains(u"100001"_s)) << own.toStdString();
}

TEST_P(ProgramTreasury, OnlyAnAdministratorOpensTheExchangeAndOneKindIsOpenAtATime)
{
    const qint64 clerk = addUser(u"ana"_s, u"x"_s, u"operativa"_s);
    admin.commit();
    // The program holds its users in an open dataset, so the new clerk has to be read in before
    // the login can find him.
    podaci->RefreshKeepPosition(*podaci->MyKorisnici);
    ASSERT_EQ(logIn(clerk, u"x"_s), shell::Login::Result::LoggedIn);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        item(u"Elektronskizahtevizapla1"_s)->trigger();
        EXPECT_EQ(p.prompts.at(0).text, u"Samo korisnik sa rolom <administrator> može da pristupi ovom meniju."_s);
    }
    // The refusal has to come before a window is created, not after.
    EXPECT_TRUE(children().isEmpty());

    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    item(u"Elektronskizahtevizapreuzimanjeobaveze1"_s)->trigger();
    item(u"Elektronskizahtevizapla1"_s)->trigger();
    // The list holds one title although two items were chosen: opening the payments closed the
    // commitments.
    EXPECT_EQ(children(), QStringList{treasury::kPaymentExchangeCaption});
    EXPECT_EQ(active<TfrmBrenvik_Trezor>()->ExportKind, u"Placanje"_s);
    QTableView* items = active<TfrmBrenvik_Trezor>()->cxGrid3;
    int shown = 0;
    for (int c = 0; c < items->model()->columnCount(); ++c)
        shown += items->isColumnHidden(c) ? 0 : 1;
    // Hidden columns add 0 to the count, so the figure is that of the visible ones.
    EXPECT_EQ(shown, 2) << "a payment's item has no urgency and no dates";

    admin.exec(u"update opcije set blnSpiri=1"_s);
    admin.commit();
    podaci->RefreshKeepPosition(*podaci->MyOpcije);
    // Closes the window left from the step before, so that the titles checked next come from the
    // item chosen next.
    window->mdiArea()->closeAllSubWindows();
    if (policy.isProgramBudget()) {
        ui::ScriptedPrompter p;
        p.expectMessage();
        item(u"Elektronskizahtevizapla1"_s)->trigger();
        EXPECT_EQ(p.prompts.at(0).text, u"Ukoliko koristite SPIRI koristite preuzimanje obaveza za eksportovanje "
                                         "zahteva. Operacija otkazana."_s);
        EXPECT_TRUE(children().isEmpty());
    } else {
        item(u"Elektronskizahtevizapla1"_s)->trigger();
        EXPECT_EQ(children(), QStringList{treasury::kPaymentExchangeCaption}) << "the standard edition has no SPIRI";
    }
}

TEST_P(ProgramTreasury, TheRestitutionMenuConfiguresExportsPostsAndWritesThePersons)
{
    ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    // In an edition without restitution the four menu items must not exist at all, and the rest of
    // the test has nothing to work on.
    if (!policy.hasRestitution()) {
        for (const QString& name : {u"MenuItem384"_s, u"Konfiguracija1"_s, u"IzvozfizickihlicauIsibcsv1"_s,
                                    u"Uvozpodataka3"_s})
            EXPECT_EQ(item(name), nullptr) << name.toStdString();
        return;
    }

    item(u"Konfiguracija1"_s)->trigger();
    EXPECT_EQ(children(), QStringList{u"Restitucija (Konfiguracija)"_s});
    auto* config = active<treasury::TRestitucijaKonfigF>();
    ASSERT_NE(config, nullptr);
    // control() returns a general type and static_cast checks nothing, so the type written here
    // has to match the real widget behind the name.
    static_cast<QLineEdit*>(config->control(u"ZahteviPrefiks"_s))->setText(u"5"_s);
    static_cast<QLineEdit*>(config->control(u"BrZahtevaUFajlu"_s))->setText(u"10"_s);
    auto* activity = static_cast<QComboBox*>(config->control(u"Pa"_s));
    auto* project = static_cast<QComboBox*>(config->control(u"Projekat"_s));
    activity->addItem(u"0004 Aktivnost"_s, u"0004"_s);
    project->addItem(u"7001 Projekat"_s, u"7001"_s);
    // Selects the entry just added, which is the last one whatever the list held before.
    activity->setCurrentIndex(activity->count() - 1);
    project->setCurrentIndex(project->count() - 1);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        config->Snimi->click();
        EXPECT_EQ(p.prompts.at(0).text, u"Ne mozete izabrati programsku aktivnost i projekat u isto vreme."_s);
    }
    // A refused configuration must leave no row behind, not even a partial one.
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.restitucijakonfig"_s).toInt(), 0);
    // Taking the project away leaves the activity alone, which is a permitted choice.
    project->setCurrentIndex(-1);
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        config->Snimi->click();
        EXPECT_EQ(p.prompts.at(0).text, u"Podaci uspesno snimljeni."_s);
    }
    const auto row = admin.query(u"select ZahteviPrefiks, BrZahtevaUFajlu, Pa, Projekat from "
                                 "Kor1God2024.restitucijakonfig"_s);
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][0].toInt(), 5);
    EXPECT_EQ(row.rows[0][1].toInt(), 10);
    // The stored value is the entry's data, 0004, and not its shown text "0004 Aktivnost".
    EXPECT_EQ(row.rows[0][2].toString(), u"0004"_s);
    EXPECT_EQ(row.rows[0][3].toString(), QString());

    // One resident and one non-resident, with numbers that differ in their first four digits, so
    // that the search below can tell them apart.
    admin.exec(u"insert into Kor1God2024.restitucijastavke (BrojResenja, Ime, Prezime, Rezident, Jmbg, "
               "IznosAkontacije, BrojRacunaRsd, BankaRsd) values ('R-1', 'Ana', 'Anić', 1, '0101990710011', 100, "
               "'840-12345-67', 'Banka'), ('R-2', 'Ivo', 'Ivić', 0, '0202990710022', 50, '840-2-22', 'Banka')"_s);
    admin.commit();

    item(u"MenuItem384"_s)->trigger();
    EXPECT_TRUE(children().contains(u"Restitucija pregled"_s));
    auto* view = active<treasury::TRestitucijaF>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->comboFilter->currentText(), u"Jmbg"_s);
    view->BitBtn5->click();
    EXPECT_FALSE(view->PanelEksport->isHidden());
    EXPECT_TRUE(view->PanelKnjizenje->isHidden());
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        view->BitBtn1->click();
        EXPECT_EQ(p.prompts.at(0).text, u"Operacija uspesno zavrsena."_s);
    }
    // Both persons must have received a request number that begins with 95.
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.restitucijastavke where brojZahtevaBK like '95%'"_s)
                  .toInt(),
              2);
    // Posting comes after the export, so it works on persons who already have their request
    // numbers.
    view->BitBtn4->click();
    EXPECT_FALSE(view->PanelKnjizenje->isHidden());
    {
        ui::ScriptedPrompter p;
        p.expectMessage();
        view->BitBtn7->click();
        EXPECT_EQ(p.prompts.at(0).text, u"Operacija uspesno zavrsena."_s);
    }
    EXPECT_EQ(admin.scalar(u"select count(*) from Kor1God2024.finstavke"_s).toInt(), 12);

    // The search replaces the filter; a typed quote stays a value.
    view->editFilter->setText(u"0202'"_s);
    // Typing in the search closes the posting panel. The text ends in a quote, which would break
    // the filter if it were taken as the end of the value.
    EXPECT_TRUE(view->PanelKnjizenje->isHidden());
    view->editFilter->setText(u"0202"_s);
    db::Dataset& items = podaci->requiredDataset(u"tabRestitucijaStavke"_s);
    // Of the two numbers only 0202990710022 begins with 0202.
    EXPECT_EQ(items.recordCount(), 1);

    const QString csv = QDir(dir.path()).filePath(u"lica.csv"_s);
    {
        ui::ScriptedPrompter p;
        p.expectFile(csv);
        p.expectMessage();
        item(u"IzvozfizickihlicauIsibcsv1"_s)->trigger();
        // The file name is asked for first, so the closing message is the second prompt.
        EXPECT_EQ(p.prompts.at(1).text, u"Operacija uspesno okoncana."_s);
    }
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Ana is missing because the search still narrows the shared dataset when the menu item writes
    // it. The account 840-2-22 loses its dashes, and the byte E6 is the letter ć in the Central
    // European code page, so the file is not UTF-8.
    EXPECT_EQ(f.readAll(), QByteArray("12345$Ivo Ivi\xe6$$$$0202990710022$0$0$840222$Ivo Ivi\xe6 Banka$\r\n"))
        << "the rows the view's search left";
}

// Every test of the suite runs once in each edition, and the edition's name becomes part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramTreasury,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
