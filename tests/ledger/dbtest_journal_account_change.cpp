// "Promeni konto" of the subsidiary journal page through the real program:
// both accounts are chosen from the analytic accounts of the chart, every
// line of the journal on the old account takes the new one, and an account
// the chart does not hold as analytic is refused with nothing written.

#include "../apps/program_fixture.h"

#include "contracts/UnosAutoriF.h"
#include "ledger/JournalPage.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

// Each test starts with one subsidiary journal of three lines open in the page. The tests act
// through the form and its mode, then read the outcome from the database with their own SQL, so a
// change seen only on screen would not pass.
class JournalAccountChange : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check is
        // what stops the seeding.
        ASSERT_FALSE(HasFatalFailure());
        // 121 is the synthetic account used as a refusal case; the other three are analytic and
        // make up the expected choice list.
        admin.exec(u"insert into Kor1God2024.konta (konto, naziv, tipkonta) values "
                   "('121', 'Novcana sredstva', 'sinteticki'), ('121111', 'Ziro racun', 'analiticki'), "
                   "('121112', 'Izdvojena sredstva', 'analiticki'), ('423111', 'Usluge prevodjenja', 'analiticki')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
        admin.exec(u"update konfiguracija.opcije set blnPKChangeKonto=1"_s);
        admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, Opis) "
                   "values ('Pomocna', 1, 1, '016X3', '2024-06-30', '')"_s);
        // The key is taken before the line inserts, because a later insert could replace the last
        // id.
        journal = static_cast<qint64>(admin.lastInsertId());
        // The old account stands on two lines with another account between them, so a change that
        // stops at the first match or touches every line shows up. The distinct debits give the
        // lines a fixed order for accounts().
        for (const auto& [account, debit] : {std::pair{u"121111"_s, 10}, std::pair{u"423111"_s, 20},
                                             std::pair{u"121111"_s, 30}})
            admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, Opis) "
                       "values ("_s
                       + db::sql::integer(journal) + u", 'Pomocna', "_s + db::sql::text(account) + u", "_s
                       + db::sql::integer(debit) + u", 0, '')"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        podaci->RefreshKeepPosition(*podaci->MyOpcije);

        window->SwitchModule(nullptr, window->menu(u"PomocnaKnjiga"_s));
        QAction* a = item(u"Pomocnaknjiga4"_s);
        ASSERT_NE(a, nullptr);
        a->trigger();
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        // A missing window and a widget of another class both end as null, so the one assertion
        // below covers both.
        form = sub ? qobject_cast<contracts::TUnosAutoriF*>(sub->widget()) : nullptr;
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->goreS()->locate(u"Record"_s, journal));
    }

    // The cast is unchecked and holds only because SetUp opened the subsidiary journal; use with
    // another page's mode would be undefined.
    ledger::JournalMode& mode() { return static_cast<ledger::JournalMode&>(form->mode()); }

    /// The accounts of the journal's lines, by debit.
    QString accounts()
    {
        return admin
            .scalar(u"select group_concat(SifraKonta order by Dug) from Kor1God2024.finstavke where RecGla="_s
                    + db::sql::integer(journal))
            .toString();
    }

    qint64 journal = 0;
    contracts::TUnosAutoriF* form = nullptr;
};

TEST_P(JournalAccountChange, BothAccountsAreChosenFromTheAnalyticAccounts)
{
    QPushButton* button = mode().frame()->changeAccount;
    EXPECT_FALSE(button->isHidden()) << "shown when blnPKChangeKonto is 1";
    // A header button: the journal is being edited.
    form->buttonIzmeni->click();
    ASSERT_TRUE(button->isEnabled());
    ui::ScriptedPrompter p;
    // Choices are positions counted from zero in the offered list: first the old account, then the
    // new one.
    p.expectChoice(0); // 121111
    p.expectChoice(1); // 121112
    button->click();
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(p.prompts.size(), 2u);
    const QStringList analytic{u"121111 - Ziro racun"_s, u"121112 - Izdvojena sredstva"_s,
                               u"423111 - Usluge prevodjenja"_s};
    EXPECT_EQ(p.prompts[0].caption, ledger::kChangeAccountCaption);
    EXPECT_EQ(p.prompts[0].items, analytic);
    EXPECT_EQ(p.prompts[1].items, analytic);
    // The lines with debits 10 and 30 moved to 121112, while the one with debit 20 kept its
    // account.
    EXPECT_EQ(accounts(), u"121112,423111,121112"_s);
}

TEST_P(JournalAccountChange, AnAccountThatIsNoAnalyticAccountIsRefusedWithNothingWritten)
{
    // The three cases are an account absent from the chart, one present but synthetic, and an
    // empty one.
    for (const QString& unknown : {u"999999"_s, u"121"_s, QString()}) {
        SCOPED_TRACE(unknown.toStdString());
        ui::ScriptedPrompter p;
        p.expectMessage();
        // The call bypasses the choice lists, which offer only analytic accounts and so could
        // never pass on these values.
        mode().ChangeAccount(*form, u"121111"_s, unknown);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, ledger::kUnknownAnalyticAccount.arg(unknown));
        // Checked in each round, so the next case is known to start from the unchanged lines.
        EXPECT_EQ(accounts(), u"121111,423111,121111"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramBudget, JournalAccountChange, ::testing::Values(core::Edition::ProgramBudget),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
