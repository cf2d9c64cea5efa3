// The table window through the real program: the year-closing lists of the
// ledger menus, the access administration, the request history and the
// printouts of the quota first-entry window, and the pickers and editing
// keys that other windows open it for.

#include "../apps/budget_line_chooser.h"
#include "../apps/program_fixture.h"

#include "budget/TabelaF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/ui/DbNavigator.h"
#include "requests/entry/CommitmentHistory.h"
#include "schema/RowRefusals.h"
#include "shell/FilterDialogs.h"
#include "testutil/BudgetLineCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Drives the table window through the program's own menu items, with a scripted prompter standing
// in for the user. SetUp seeds the accounts and classification codes and logs in; the helpers then
// write journals, open a window and return it. Answers are queued on the prompter before the
// action that asks for them, in the order the program asks, and most tests end by checking that it
// reports no problems. Journals are counted by document code and book, which shows what a command
// really wrote. The suite is run for both editions, and pb() picks the branch where they differ.
class TableWindow : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.konta (Konto, Naziv) values ('411','Plate'), ('423','Usluge'), "
                   "('423111','Usluge prevodjenja'), ('741111','Prihodi od kamata'), ('241111','Racun')"_s);
        // The classification codes, where the code lists and the budget-line chooser read them.
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Sifre programa','2001','Program 1'), ('Funkcionalne klasifikacije','912','Osnovno obrazovanje'), "
                   "('PA','0001','Aktivnost 1'), ('Sifre projekta','5001','Projekat 1')"_s);
        for (const QString& row : testutil::BudgetLineCodeRows(
                 u"Kor1God2024"_s, {u"2001"_s, u"Program 1"_s, u"912"_s, u"Osnovno obrazovanje"_s, u"0001"_s,
                                    u"Aktivnost 1"_s, u"5001"_s, u"Projekat 1"_s}))
            admin.exec(row);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    bool pb() const { return policy.isProgramBudget(); }

    /// The table window the last command left (shown past the prompt seam).
    budget::TTabelaF* lastTable(const QString& caption) const
    {
        // The first window with the caption is returned, hidden ones included, and null if there
        // is none. Two open windows with the same caption cannot be told apart here.
        for (budget::TTabelaF* t : window->findChildren<budget::TTabelaF*>())
            if (t->windowTitle() == caption)
                return t;
        return nullptr;
    }

    budget::TTabelaF* activeTable() const
    {
        // Gives null both when no child window is active and when the active one holds some other
        // widget, so callers check the result before use.
        QMdiSubWindow* child = window->mdiArea()->activeSubWindow();
        return child ? qobject_cast<budget::TTabelaF*>(child->widget()) : nullptr;
    }

    qint64 addJournal(const QString& book, const QString& code)
    {
        // The date is fixed at 30 June 2024; a test that needs another one updates the journal
        // afterwards. Nothing is committed here, that is left to the caller.
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
                   "values ("_s
                   + db::sql::text(book) + u", 1, 1, "_s + db::sql::text(code) + u", '2024-06-30', 'Nalog')"_s);
        return static_cast<qint64>(admin.lastInsertId());
    }

    void addLine(qint64 key, const QString& book, const QString& account, double debit, double credit)
    {
        // The classification is the same for each line except the activity, which is 0001 in the
        // program-budget edition and 7777 in the other. Request lines meant to meet these postings
        // must use the same pair.
        admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, "
                   "PIF, PEK, sifraDir, SifraIndir, SP, SifProj, strProgram_Sifra, PASifra) values ("_s
                   + db::sql::integer(key) + u',' + db::sql::text(book) + u',' + db::sql::text(account) + u','
                   + db::sql::number(debit) + u',' + db::sql::number(credit)
                   + u", '912', '01', '00', '00', '12345', '0000', '', '', '2001', "_s
                   + (pb() ? u"'0001'"_s : u"'7777'"_s) + u')');
    }

    /// A year of `book`: revenues on 741111, expenses on 423111, the rest on 241111.
    void yearOfBook(const QString& book, double revenues, double expenses)
    {
        // The third line balances the journal: with revenues of 1000 and expenses of 800 it debits
        // 200, so both sides come to 1000. Zero expenses leave out the second line, giving two
        // lines instead of three.
        const qint64 j = addJournal(book, u"016X3"_s);
        addLine(j, book, u"741111"_s, 0, revenues);
        if (expenses != 0)
            addLine(j, book, u"423111"_s, expenses, 0);
        addLine(j, book, u"241111"_s, revenues - expenses, 0);
        admin.commit();
    }

    int journals(const QString& code, const QString& book)
    {
        // Counts journal headers, not their lines, so one closing with several lines gives 1.
        return count(u"select count(*) from Kor1God2024.finglava where SifraDokumenta="_s + db::sql::text(code)
                     + u" and VrstaKnjige="_s + db::sql::text(book));
    }

    /// The closing list a ledger menu item opens (shown past the prompt seam).
    budget::TTabelaF* closingList(ui::ScriptedPrompter& p, const QString& itemName, const QString& caption)
    {
        // The answer is queued first because the menu item runs the window modally inside
        // trigger(). Rejected ends that run, and the window can still be found by its caption and
        // used.
        p.expectModal(QDialog::Rejected);
        item(itemName)->trigger();
        return lastTable(caption);
    }

    /// "Kreiraj" with the posting date accepted; the message that followed.
    QString create(ui::ScriptedPrompter& p, budget::TTabelaF& list)
    {
        // The order matters: the date dialog comes first and is accepted with 1, the value of
        // QDialog::Accepted, then comes the message whose text is returned.
        p.expectModal(1);
        p.expectMessage();
        list.Button1Click();
        return lastPrompt(p);
    }

    QString lastPrompt(const ui::ScriptedPrompter& p) const
    {
        // An empty text is returned when nothing was prompted, so a comparison fails instead of
        // reading past an empty list.
        return p.prompts.empty() ? QString() : p.prompts.back().text;
    }


    /// Opens the budget line 2001/912/0001 and its quota first-entry window.
    budget::TTabelaF* quotaEntry(ui::ScriptedPrompter& p)
    {
        // The line is asked for twice, once by the command that opens the appropriations and again
        // by the quota window. The program-budget edition picks it in the chooser, the other types
        // the classification 912.
        if (pb())
            programtest::chooseLine(p);
        else
            p.expectInput(u"912"_s);
        p.expectMessage();
        item(u"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1"_s)->trigger();
        if (pb())
            programtest::chooseLine(p);
        else
            p.expectInput(u"912"_s);
        item(u"Unosprvobitnekvote1"_s)->trigger();
        return activeTable();
    }
};

TEST_P(TableWindow, YearClosingListsCreateAndDeleteTheBooksClosingJournalsInOrder)
{
    // Gives the auxiliary book 800 of expenses and 1000 of revenues, three lines in all, which the
    // last checks expect to find untouched.
    yearOfBook(u"Pomocna"_s, 1000, 800);
    ui::ScriptedPrompter p;
    budget::TTabelaF* first = closingList(p, u"Zatvaranjeklasa4i71"_s, u"Zatvaranje konta klase 4,7"_s);
    ASSERT_NE(first, nullptr) << p.problems();
    // The last prompt recorded is the window itself, entered under its class name.
    EXPECT_EQ(p.prompts.back().text, u"TTabelaF"_s);
    EXPECT_FALSE(first->Button1->isHidden());
    EXPECT_FALSE(first->Button2->isHidden());
    EXPECT_FALSE(first->Button3->isHidden());
    EXPECT_TRUE(first->ComboBox1->isHidden());
    EXPECT_TRUE(first->DBNavigator1->isHidden());
    EXPECT_EQ(!first->CheckBox1->isHidden(), pb()) << "only the program-budget edition closes by program";
    // Opening the list must not create anything: it is empty until "Kreiraj" is pressed.
    EXPECT_EQ(first->dataSource()->recordCount(), 0);

    // "Kreiraj" asks the posting date, writes the journal and lists its lines.
    EXPECT_EQ(create(p, *first), u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 4,5,7 i 8 - uspešno kreirani."_s)
        << p.problems();
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 1);
    db::Dataset* lines = first->dataSource();
    ASSERT_GT(lines->recordCount(), 0);
    lines->first();
    EXPECT_EQ(lines->field(u"Konto"_s).asString(), u"423111 Usluge prevodjenja"_s);
    // The expense account held a debit of 800, so the closing line brings it to zero with a credit
    // of the same amount.
    EXPECT_EQ(lines->field(u"Potrazivanje"_s).asMoney().text(), u"800,00"_s);

    // A second "Kreiraj" is the creator's refusal; nothing more is written.
    p.expectMessage();
    // Only a message is queued and no dialog, so the refusal has to come before the posting date
    // is asked for.
    first->Button1Click();
    EXPECT_EQ(lastPrompt(p), u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 4,5,7,8 - su već kreirani."_s);
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 1);

    budget::TTabelaF* second = closingList(p, u"Zatvaranjeklasa56891"_s, u"Zatvaranje konta klase 5,6,8,9"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(create(p, *second), u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 6,9 - uspešno kreirani."_s)
        << p.problems();
    ASSERT_EQ(journals(u"102X3"_s, u"Pomocna"_s), 1);

    // The closings are deleted last first.
    p.expectMessage();
    // The second closing journal exists at this point, so deleting the first one is refused and
    // its journal is still counted. The same click succeeds once 102X3 is gone.
    first->Button2Click();
    EXPECT_EQ(lastPrompt(p), u"Prvo obrišite nalog vezan za zatvaranje  - KONTA KLASE 5,6,8,9."_s);
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 1);
    p.expectMessage();
    second->Button2Click();
    EXPECT_EQ(lastPrompt(p), u"Nalozi vezani za zatvaranje godine uspešno obrisani."_s);
    EXPECT_EQ(journals(u"102X3"_s, u"Pomocna"_s), 0);
    p.expectMessage();
    first->Button2Click();
    EXPECT_EQ(lastPrompt(p), u"Nalozi vezani za zatvaranje godine uspešno obrisani."_s);
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 0);
    // Three is the number of lines yearOfBook() wrote. A larger count would mean that closing
    // lines outlived their journals.
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.finstavke where VrstaKnjige='Pomocna'"_s), 3)
        << "the year's own lines stay";
    // The open window is refreshed by the deletion as well; it does not go on showing the deleted
    // lines.
    EXPECT_EQ(first->dataSource()->recordCount(), 0);

    // F10 prints nothing in a closing list.
    EXPECT_FALSE(first->Printout().has_value());
    EXPECT_EQ(p.problems(), "");
}

// A closing list says what "Kreiraj" makes before it is pressed, and is left
// by "Povratak" or by Escape.
TEST_P(TableWindow, AClosingListSaysWhatItMakesAndIsLeftByPovratakOrEscape)
{
    ui::ScriptedPrompter p;
    // The window is opened afresh in each pass, since either way of leaving destroys it.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Povratak");
        budget::TTabelaF* list = closingList(p, u"Zatvaranjeklasa4i71"_s, u"Zatvaranje konta klase 4,7"_s);
        ASSERT_NE(list, nullptr) << p.problems();
        // The window has to be shown explicitly, because isVisible() is false for a child whose
        // window is not on screen.
        list->show();
        EXPECT_TRUE(list->LabelHint->isVisible());
        EXPECT_TRUE(list->LabelHint->text().startsWith(
            u"\"Kreiraj\" pravi prvi nalog zatvaranja godine pomoćne knjige (101X3): salda konta klasa 4, 5, 7 i 8 "
            "zatvara na račun rezultata 321111"_s))
            << list->LabelHint->text().toStdString();
        EXPECT_TRUE(list->ButtonPovratak->isVisible());
        // The guarded pointer becomes null when the window is destroyed, which makes it possible
        // to test for destruction and not merely for a hidden window.
        const QPointer<budget::TTabelaF> gone(list);
        // The key goes to the grid and not to the window, as it would with the focus in the list,
        // so Escape has to work from there too.
        if (escape)
            QTest::keyClick(list->DBGrid1, Qt::Key_Escape);
        else
            list->ButtonPovratak->click();
        // Deferred deletions wait for an event loop, and none runs here. They are delivered by
        // hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull()) << "the window is still there";
    }
    // Leaving the list in either way writes no closing journal.
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 0);
    EXPECT_EQ(p.problems(), "");
}

// The first closing of a year that still holds an invoice not posted and a
// payment request not posted says so first, and makes nothing on "Ne".
TEST_P(TableWindow, TheYearsFirstClosingSaysWhatIsStillOpenFirst)
{
    yearOfBook(u"Pomocna"_s, 1000, 800);
    // An incoming invoice of December, entered through the invoices' list and not posted.
    db::Dataset& invoices = podaci->requiredDataset(u"UlRacun"_s);
    if (!invoices.active())
        invoices.open();
    invoices.append();
    invoices.field(u"DatumPDV"_s).setValue(QDate(2024, 12, 20));
    invoices.field(u"BrojDok"_s).setValue(u"77/2024"_s);
    // Nothing is paid on this amount, so the one invoice is listed under two headings: not posted
    // and not paid in full.
    invoices.field(u"IznosSaPDV"_s).setValue(12000.0);
    invoices.post();
    ui::ScriptedPrompter p;
    budget::TTabelaF* list = closingList(p, u"Zatvaranjeklasa4i71"_s, u"Zatvaranje konta klase 4,7"_s);
    ASSERT_NE(list, nullptr) << p.problems();
    p.expectMessage(ui::Button::No);
    list->Button1Click();
    // Two prompts are the list window and the question. A third would mean that the date dialog or
    // a message followed although the answer was "Ne".
    ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
    const QString asked = p.prompts.back().text;
    EXPECT_EQ(p.prompts.back().buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(asked.startsWith(u"U ovoj godini je još otvoreno:\r\n"_s)) << asked.toStdString();
    EXPECT_TRUE(asked.contains(u"- ulazni računi koji nisu proknjiženi: 1 (77/2024)"_s)) << asked.toStdString();
    EXPECT_TRUE(asked.contains(u"- ulazni računi koji nisu plaćeni do kraja: 1 (77/2024)"_s)) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(u"Da li ipak pravite nalog zatvaranja?"_s)) << asked.toStdString();
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 0) << "nothing made on \"Ne\"";
    // "Da" goes on to the date and the journal.
    p.expectMessage(ui::Button::Yes);
    EXPECT_EQ(create(p, *list), u"Nalozi vezani za zatvaranje godine  - KONTA KLASE 4,5,7 i 8 - uspešno kreirani."_s)
        << p.problems();
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 1);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(TableWindow, GeneralLedgerClosingNeverGroupsByProgramAndOpeningBalanceNeedsThePreviousYear)
{
    // With no expenses the book gets two lines, 500 of revenue and the balancing 500 on 241111.
    yearOfBook(u"Glavna"_s, 500, 0);
    ui::ScriptedPrompter p;
    budget::TTabelaF* general = closingList(p, u"Zatvaranjeklasa4i72"_s, u"Zatvaranje konta klase 4,7"_s);
    ASSERT_NE(general, nullptr) << p.problems();
    // Hidden in both editions, unlike in the auxiliary book, where the program-budget edition
    // shows it.
    EXPECT_TRUE(general->CheckBox1->isHidden());
    // The message is not compared. What counts is the journal found in the general ledger, and
    // that the auxiliary book gets none.
    create(p, *general);
    EXPECT_EQ(journals(u"101X3"_s, u"Glavna"_s), 1) << p.problems();
    EXPECT_EQ(journals(u"101X3"_s, u"Pomocna"_s), 0);

    // No year 2023 on the server: the opening balance is refused before its window.
    p.expectMessage();
    // Only a message is queued: the refusal comes without a modal window, and afterwards no window
    // with the caption of the opening balance may exist.
    item(u"Pocetnostanje1"_s)->trigger();
    EXPECT_EQ(lastPrompt(p), u"Nije moguće otvaranje početnog stanja, pošto u bazi ne postoji prethodna godina "
                             "[Godina 2023].\r\nPočetno stanje morate otvoriti ručno."_s);
    EXPECT_EQ(lastTable(u"Pocetno stanje"_s), nullptr);
    EXPECT_EQ(p.problems(), "");
}

TEST_P(TableWindow, TheOpeningBalanceAsksWhetherItKeepsTheSourcesOfFinancing)
{
    // The previous year closed with two groups of 241111 that differ only in the source.
    dbs.create(u"Kor1God2023"_s, u"godina.sql"_s);
    // The previous year's closing journal, as the closing writes it.
    const schema::RowWriterMark closingWriter(admin, schema::RowWriter::YearClosing);
    admin.exec(u"insert into Kor1God2023.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
               "values ('Pomocna', 9, 1, '103X3', '2023-12-31', 'Zatvaranje')"_s);
    const QString key = db::sql::integer(static_cast<qint64>(admin.lastInsertId()));
    // Source 07 is entered before 01, so the order expected below comes from the sorting in the
    // query and not from the order of entry.
    for (const char* source : {"'07'", "'01'"})
        admin.exec(u"insert into Kor1God2023.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, FK, IzF, "
                   "PIF, PEK, sifraDir, SifraIndir, SP, SifProj, strProgram_Sifra, PASifra) values ("_s
                   + key + u", 'Pomocna', '241111', 50, 0, '912', "_s + QString::fromLatin1(source)
                   + u", '00', '00', '12345', '0001', '0003', '', '2001', '0001')"_s);
    admin.commit();

    struct Case {
        bool bySources;
        QStringList lines; // account, source, credit
    };
    // The closing journal's debits come back as credits, since the opening reverses it. By sources
    // there are two lines of 50; without them the two merge into one line of 100, which carries
    // source 01.
    const Case cases[] = {
        {true, {u"241111 01 50.000"_s, u"241111 07 50.000"_s}},
        {false, {u"241111 01 100.000"_s}},
    };
    for (const Case& c : cases) {
        ui::ScriptedPrompter p;
        p.expectModal(QDialog::Rejected);
        item(u"Pocetnostanje1"_s)->trigger();
        budget::TTabelaF* list = lastTable(u"Pocetno stanje"_s);
        ASSERT_NE(list, nullptr) << p.problems();
        // The date dialog shows the box ticked; the user leaves it or clears it.
        bool shownTicked = false;
        p.expectModalRun();
        // The click below blocks while the dialog runs, so the user's part is scheduled
        // beforehand. The zero timer fires inside the dialog's own event loop, once it is the
        // active modal widget.
        QTimer::singleShot(0, [&shownTicked, &c] {
            auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            auto* box = chooser->findChild<QCheckBox*>(u"CheckBox3"_s);
            ASSERT_NE(box, nullptr);
            // The state is read before the box is changed, so the ticked default is checked in
            // both passes, including the one that clears the box.
            shownTicked = !box->isHidden() && box->isChecked() && box->text() == u"po izvorima finans."_s;
            box->setChecked(c.bySources);
            chooser->accept();
        });
        p.expectMessage();
        list->Button1Click();
        EXPECT_TRUE(shownTicked);
        EXPECT_EQ(lastPrompt(p), u"Nalog za POČETNO STANJE - uspešno kreiran."_s) << p.problems();
        QStringList lines;
        // The lines are read straight from the tables and joined into one text each, so account,
        // source and credit are compared together. The amount shows the three decimals of the
        // column.
        for (const auto& r : admin
                                 .query(u"select concat(s.SifraKonta, ' ', s.IzF, ' ', s.Potrazivanje) from "
                                        "Kor1God2024.finstavke s join Kor1God2024.finglava g on g.Record=s.RecGla "
                                        "where g.SifraDokumenta='110X3' order by s.IzF"_s)
                                 .rows)
            lines << r[0].toString();
        EXPECT_EQ(lines, c.lines) << "by sources: " << c.bySources;
        // "Obriši" empties the book's opening balance for the next case.
        p.expectMessage();
        // Without this deletion the second pass would meet the opening balance made by the first.
        list->Button2Click();
        EXPECT_EQ(journals(u"110X3"_s, u"Pomocna"_s), 0);
        list->close();
        EXPECT_EQ(p.problems(), "");
    }
    podaci->PY.disconnect();
}

TEST_P(TableWindow, AccessAdministrationEditsOneModuleOfTheCatalogue)
{
    // Two entries numbered 1 and 2 in a module of their own, so the number given to a new entry
    // can be predicted.
    admin.exec(u"insert into kompon (Caption, Tip, Name, Modul, broj) values "
               "('Unos', 'TMenuItem', 'Unos1', 'Proba', 1), ('Kontiranje', 'TMenuItem', 'Sravnjivanje1', 'Proba', 2)"_s);
    admin.commit();
    ui::ScriptedPrompter p;
    // Administrators only.
    session.IsAdministrator = false;
    p.expectMessage();
    item(u"Pristupiadministrator1"_s)->trigger();
    ASSERT_EQ(p.prompts.size(), 1u);
    EXPECT_TRUE(window->childCaptions().isEmpty());
    session.IsAdministrator = true;

    item(u"Pristupiadministrator1"_s)->trigger();
    budget::TTabelaF* form = activeTable();
    ASSERT_NE(form, nullptr) << p.problems();
    EXPECT_EQ(form->windowTitle(), u"Administracija pristupa modulima i menijima"_s);
    EXPECT_EQ(form->parentWidget()->size(), QSize(787, 530));
    ASSERT_NE(form->ComboBox1->findText(u"Proba"_s), -1);
    EXPECT_EQ(form->dataSource(), podaci->QAdminPristup);

    // Choosing a module narrows the list to its entries, here the two inserted above.
    form->ComboBox1->setCurrentText(u"Proba"_s);
    db::Dataset* q = podaci->QAdminPristup;
    EXPECT_EQ(q->recordCount(), 2);
    form->EditButtons->findChild<QPushButton*>(u"NovaStavka"_s)->click();
    // The new entry is filled in before the user types: it takes the chosen module and the next
    // number, 3 after 1 and 2.
    EXPECT_EQ(q->field(u"Modul"_s).asString(), u"Proba"_s);
    EXPECT_EQ(q->field(u"broj"_s).asInteger(), 3);
    q->field(u"Caption"_s).setValue(u"Knjizenje"_s);
    q->field(u"Tip"_s).setValue(u"TMenuItem"_s);
    q->field(u"Name"_s).setValue(u"Placanje1"_s);
    form->EditButtons->findChild<QPushButton*>(u"Prihvati"_s)->click();
    // The query selects the value of broj, not a number of rows, so 3 is the stored number of the
    // new entry.
    EXPECT_EQ(count(u"select broj from kompon where Name='Placanje1' and Modul='Proba'"_s), 3);

    // The command again brings the same window forward.
    item(u"Pristupiadministrator1"_s)->trigger();
    // One caption in the list shows that the second command did not open another window.
    EXPECT_EQ(window->childCaptions(), QStringList{u"Administracija pristupa modulima i menijima"_s});
    EXPECT_EQ(p.problems(), "");
}

TEST_P(TableWindow, RequestHistoryOfAQuotaAccountCountsTheRangeAndPrintsOneAmount)
{
    ui::ScriptedPrompter p;
    // The range dialog is made here as a child of the main window, which owns it. Its dates and
    // check box are set before each command, and accepting the queued modal makes the command work
    // with them.
    auto* range = new shell::TOdDoF(window.get());
    budget::TTabelaF* table = quotaEntry(p);
    ASSERT_NE(table, nullptr) << p.problems();
    // The history is that of the current row, so the table must stand on 423 before the command
    // runs. The requests below are entered on accounts under it.
    ASSERT_TRUE(table->dataSource()->locate(u"Konto"_s, u"423"_s));
    const QString line = pb() ? u"'2001', '0001'"_s : u"'2001', '7777'"_s;
    // A payment without commitment on each end of the range and one after it,
    // a commitment, a transfer, and a refund booked by hand.
    admin.exec(u"insert into Kor1God2024.priloggla1 (Record, BrojZahteva, DatumIsplate, DatumPlacanja) values "
               "(1, '000001', '2024-03-01', '2024-03-02'), (2, '000002', '2024-03-31', null), "
               "(3, '000003', '2024-04-01', '2024-04-01')"_s);
    for (int r = 1; r <= 3; ++r)
        admin.exec(u"insert into Kor1God2024.prilogstavke1 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, "
                   "SP, Iznos) values ("_s
                   + QString::number(r) + u", 1, '423111', '01', '912', "_s + line + u", '', 100)"_s);
    admin.exec(u"insert into Kor1God2024.priloggla5 (Record, BrojZahteva) values (1, '000010')"_s);
    // The commitment and the transfer are entered on 49423111, not on 423111. The expected totals
    // include them, so the history of 423 has to find that form as well.
    admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos, DatPl, promena) values (1, 1, '49423111', '01', '912', "_s
               + line + u", '', 40.50, '2024-03-15', 0)"_s);
    admin.exec(u"insert into Kor1God2024.priloggla3 (Record, BrojZahteva, DatumIsplate) values (1, '000020', "
               "'2024-03-20')"_s);
    admin.exec(u"insert into Kor1God2024.prilogstavke3 (RecFin, RedniBroj, EK, IzF, FK, strProgram_Sifra, PASifra, SP, "
               "Iznos) values (1, 1, '49423111', '01', '912', "_s
               + line + u", '', 9.50)"_s);
    const qint64 j = addJournal(u"Pomocna"_s, u"016X3"_s);
    // addJournal() dates the journal 30 June, which lies outside the ranges tested. Moving it to
    // 10 March brings the refund into the first two cases.
    admin.exec(u"update Kor1God2024.finglava set Datum='2024-03-10' where Record="_s + QString::number(j));
    addLine(j, u"Pomocna"_s, u"423111"_s, 0, 25);
    admin.commit();

    struct Case {
        QDate from, to;
        bool approvedOnly;
        QString total;
        int rows;
    };
    // The approved case adds up to 100 + 40,50 - 25 = 115,50 from three rows. In the last case
    // both ends are 1 April, so a range of a single day still finds its request.
    const Case cases[] = {
        // 100 + 100 + 40,50 + 9,50 - 25: both ends of March count, April not.
        {{2024, 3, 1}, {2024, 3, 31}, false, u"225,00"_s, 5},
        // Dated by the payment date: the unpaid request and the transfer drop out.
        {{2024, 3, 1}, {2024, 3, 31}, true, u"115,50"_s, 3},
        {{2024, 4, 1}, {2024, 4, 1}, false, u"100,00"_s, 1},
    };
    for (const Case& c : cases) {
        range->DateTimePicker1->setDate(c.from);
        range->DateTimePicker2->setDate(c.to);
        range->CheckBox1->setChecked(c.approvedOnly);
        // Two answers are queued because the command runs two modals in turn, the range and then
        // the report window.
        p.expectModal(QDialog::Accepted); // the range
        p.expectModal(QDialog::Accepted); // the report window
        table->KvIzvrsenjeZahtExecute();
        ASSERT_NE(table->ReportWindow, nullptr) << p.problems();
        // The total appears only in the caption, so comparing the whole caption also checks the
        // sum, the range and the wording for approved or valid requests.
        EXPECT_EQ(table->ReportWindow->windowTitle().toStdString(),
                  (u"Istorija zahteva (svi zahtevi) - FK [912] za konto [423] UKUPNO ["_s + c.total + u"], od ["_s
                   + c.from.toString(u"dd.MM.yyyy"_s) + u"] - do ["_s + c.to.toString(u"dd.MM.yyyy"_s) + u"]"_s
                   + (c.approvedOnly ? u" - samo odobreni zahtevi"_s : u" - svi validni zahtevi"_s))
                      .toStdString());
        EXPECT_EQ(table->ReportWindow->dataSource()->recordCount(), c.rows) << c.from.toString().toStdString();
        // The row details are inspected for the first case only; the others are checked by caption
        // and row count.
        if (&c != &cases[0])
            continue;
        // The refund counts as negative use, nothing as plus.
        db::Dataset& h = *table->ReportWindow->dataSource();
        bool sawRefund = false;
        for (h.first(); !h.eof(); h.next()) {
            EXPECT_EQ(h.field(u"iznosPlus"_s).asFloat(), 0);
            // Level 7 marks the refund booked by hand. Its credit of 25 appears as a use of -25,
            // which is how it lowers the total.
            if (h.field(u"nivo"_s).asString() == u"7"_s) {
                sawRefund = true;
                EXPECT_EQ(h.field(u"iznosMinus"_s).asFloat(), -25);
            }
        }
        EXPECT_TRUE(sawRefund);
    }
    budget::TTabelaF* history = table->ReportWindow;

    // F10 of the history prints one amount column, headed "Iznos", and no balance.
    const std::optional<report::PageDocument> print = history->Printout();
    ASSERT_TRUE(print.has_value());
    const QString text = print->page(0).lines().join(u'\n');
    EXPECT_TRUE(text.contains(u"Iznos"_s));
    EXPECT_FALSE(text.contains(u"Saldo"_s));
    EXPECT_FALSE(text.contains(u"Plus"_s));

    // A cancelled range opens nothing.
    p.expectModal(QDialog::Rejected);
    // The pointer still holds the window of the last case. It is cleared so that the check after
    // the cancelled range cannot be satisfied or spoiled by the old one.
    table->ReportWindow = nullptr;
    table->KvIzvrsenjeZahtExecute();
    EXPECT_EQ(table->ReportWindow, nullptr);

    // The monthly summary prints its four amounts under their titles.
    p.expectInput(u"3"_s);
    p.expectModal(QDialog::Accepted);
    table->RaspolKvotaZbirnoExecute();
    ASSERT_NE(table->ReportWindow, nullptr) << p.problems();
    const std::optional<report::PageDocument> summary = table->ReportWindow->Printout();
    ASSERT_TRUE(summary.has_value());
    const QString summaryText = summary->page(0).lines().join(u'\n');
    EXPECT_TRUE(summaryText.contains(u"Zbirni prikaz raspoloživih kvota - FK [912], za mesec [ mart]"_s));
    EXPECT_TRUE(summaryText.contains(u"Raspoloziva kvota"_s));
    EXPECT_FALSE(summaryText.contains(u"OZP"_s));
    EXPECT_EQ(p.problems(), "");
}

TEST_P(TableWindow, PickersReturnTheValueOfTheDoubleClickedRow)
{
    // One row holds a different value in each column that can be picked, so the result shows which
    // column was read: '000123', 45 or 7.
    db::QueryDataset rows(podaci->budzet, u"Proba"_s,
                          QStringList{u"select '000123' as BrojZahteva, 45 as Brojknjizenja, 7 as record"_s});
    rows.open();
    struct Case {
        QString caption;
        int pickKind;
        QVariant expected;
    };
    // The caption chooses the column, and for the postings PickKind chooses further: 1 gives the
    // posting number 45, 0 the request number. With a caption that is no picker, PickKind 1 has no
    // effect.
    const Case cases[] = {
        {u"Knjizenja (Pomocna knjiga)"_s, 1, 45},
        {u"Knjizenja (Pomocna knjiga)"_s, 0, u"000123"_s},
        {u"Zahtevi za placanje"_s, 0, u"000123"_s},
        {u"Prikaz obracuna naknada troskova za javni prevoz"_s, 0, 7},
        {u"Pregled"_s, 1, QVariant()}, // a viewer picks nothing
    };
    for (const Case& c : cases) {
        // A guarded pointer, so that the delete at the end of the pass does nothing if the window
        // has already been destroyed.
        QPointer<budget::TTabelaF> form = new budget::TTabelaF(*podaci);
        form->setWindowTitle(c.caption);
        form->PickKind = c.pickKind;
        form->setDataSource(&rows);
        form->show();
        form->DBGrid1DblClick();
        EXPECT_EQ(form->PickedValue.toString(), c.expected.toString()) << c.caption.toStdString();
        const bool closes = c.expected.isValid();
        // Picking a value closes the window, while a viewer stays open after the double click.
        EXPECT_EQ(form->isVisible(), !closes) << c.caption.toStdString();
        delete form.data();
    }
}

TEST_P(TableWindow, EditingKeysRefuseAQueryAndFilterOnlyInTheRequestWindow)
{
    db::QueryDataset rows(podaci->budzet, u"Proba"_s, QStringList{u"select 1 as Broj"_s});
    rows.open();
    auto* form = new budget::TTabelaF(*podaci);
    form->setWindowTitle(u"Pregled"_s);
    form->setDataSource(&rows);
    ui::ScriptedPrompter p;
    // One message is queued for each command, insert and cancel. Both must refuse, and the dataset
    // must still be browsing its single row afterwards.
    p.expectMessage();
    form->ZahtInsExecute();
    p.expectMessage();
    form->ZahtOdustaniExecute();
    ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
    EXPECT_EQ(rows.state(), db::Dataset::State::Browse);
    EXPECT_EQ(rows.recordCount(), 1);
    // Ctrl+F outside the window "Zahtevi" shows nothing.
    form->FilterExecute();
    EXPECT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.problems(), "");
    // The window is deleted while the query it shows still exists; the query is a local and goes
    // at the end of the test.
    delete form;
}

// The request windows show a commitment line's history here: the program
// installs this window for them at start-up.
TEST_P(TableWindow, ACommitmentLinesHistoryOpensHereAndPrints)
{
    admin.exec(u"insert into Kor1God2024.priloggla5 (BrojNaloga, BrojZahteva, Validate, Zaklj) "
               "values (70, '000070', 1, 1)"_s);
    // The key is kept at once because further inserts follow. It links the line to its commitment
    // and finds the header again later.
    const QString commitment = QString::number(admin.lastInsertId());
    admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, EK, Iznos, DatPl, Validate) values ("_s
               + commitment + u", 3, '423111', 500, '2024-02-01', 1)"_s);
    admin.exec(u"insert into Kor1God2024.priloggla (BrojNaloga, BrojZahteva, DatumIsplate) "
               "values (71, '000071', '2024-03-01')"_s);
    // The payment points to the commitment by request number and line number as text, '03' for the
    // line stored as 3. That same text stands in the caption expected below.
    admin.exec(u"insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, BrojZahteva, PodRB, EK, Iznos) values ("_s
               + QString::number(admin.lastInsertId()) + u", 1, '000070', '03', '423111', 200)"_s);
    admin.commit();
    db::Dataset& header = *podaci->dataset(u"MyPrilogGla5"_s);
    db::Dataset& lines = *podaci->dataset(u"MyPrilogStavke5"_s);
    // Both datasets are refreshed after the commit, so the new commitment can be located. Locating
    // the header then has to leave its line in the second dataset.
    podaci->RefreshIfChanged(header);
    podaci->RefreshIfChanged(lines);
    ASSERT_TRUE(header.locate(u"Record"_s, commitment.toLongLong()));
    ASSERT_FALSE(lines.isEmpty());

    const QString caption = u"Obaveza - za zahtev [000070] redni broj [03]"_s;
    QStringList plusMinus;
    bool prints = false;
    ui::ScriptedPrompter p;
    p.expectModalRun();
    // ShowCommitmentHistory() blocks until the window is closed, so the window is inspected from a
    // timer that fires during the modal run. The results are copied into locals, because the
    // checks come after the window has been closed.
    QTimer::singleShot(0, [&] {
        budget::TTabelaF* t = lastTable(caption);
        ASSERT_NE(t, nullptr);
        db::Dataset* rows = t->dataSource();
        ASSERT_NE(rows, nullptr);
        for (rows->first(); !rows->eof(); rows->next())
            plusMinus << rows->field(u"iznosPlus"_s).asString() + u'/' + rows->field(u"iznosMinus"_s).asString();
        prints = t->Printout().has_value();
        // Closing ends the modal run; without it the call below would not return.
        t->close();
    });
    requests::ShowCommitmentHistory(*podaci, window.get(), 5, header, lines);
    EXPECT_EQ(p.problems(), "");
    // The commitment of 500 counts as plus and the payment of 200 as minus, each in a row of its
    // own.
    EXPECT_EQ(plusMinus, (QStringList{u"500/0"_s, u"0/200"_s}));
    EXPECT_TRUE(prints) << "its caption chooses the history's printout";
}

// Each test above runs once per edition, so an expectation that differs between them has to branch
// on pb().
INSTANTIATE_TEST_SUITE_P(BothEditions, TableWindow,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
