// The road of a work contract through the real program, in each edition,
// from an empty server and with no SQL but what the program runs: a person
// under contract, the contract constants with the recipients of the taxes
// and of the measure picked beside their fields, the lowest amount that
// needs a commitment and the single commitment set in the options window, a
// commitment on the contracts' account entered and locked, the kind of work
// contract entered in its list, each where the work contract's window sends
// a newcomer (its empty list of kinds and its "Novi" name the list of kinds,
// then the rates of the constants); then a work contract calculated in its
// window, its requests generated with the commitment chosen for every
// request above the limit as a user answers the chooser, the calculation
// posted and its payment posted; the generated requests in their list, which
// opens large enough to read them and shows the row Ctrl+Del would delete.

#include "main_road.h"

#include <QHeaderView>
#include <QImage>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

class ContractRoad : public roadtest::SecondDayRoad {
protected:
    /// "Najnizi iznos obaveze za koji je potrebno preuzimanje obaveze:"
    /// typed and "Jedinstven zahtev za preuzimanje obaveze" ticked in the
    /// options window, and accepted.
    static void limitCommitments(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& limit)
    {
        run(window, u"Opcije1"_s);
        auto* options = activeChild<admin::TOpcijeF>(window);
        ASSERT_NE(options, nullptr) << p.problems();
        options->GranicaObaveza->setFocus();
        options->GranicaObaveza->selectAll();
        typeInto(options->GranicaObaveza, limit);
        tick(*options, u"Jedinstven zahtev za preuzimanje obaveze"_s);
        options->BitBtn2->click(); // "Prihvati"
        ASSERT_EQ(p.problems(), "");
        closeChild(options);
    }

    /// The kind of work contract, entered in "Popis vrsta ugovora".
    static void enterWorkContractKind(ui::ScriptedPrompter& p, shell::TGlavnaF& window)
    {
        window.SwitchModule(nullptr, window.menu(u"UgovorDelo"_s));
        run(window, u"Popisugovora1"_s);
        auto* kinds = activeChild<codelists::TUniver1F>(window);
        ASSERT_NE(kinds, nullptr) << p.problems();
        addCodeListRow(*kinds, {{u"SifraGla"_s, u"1"_s}, {u"Naziv"_s, u"Stručne usluge"_s}});
        EXPECT_EQ(kinds->list()->field(u"Naziv"_s).asString(), u"Stručne usluge"_s);
        closeChild(kinds);
    }
};

TEST_P(ContractRoad, AWorkContractPaidThroughTheCommitmentItsRequestsChoose)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QString calculated, commitment, kindHint, kindHintAfter, kindRefusal, ratesRefusal;
    QStringList offered, rowColours;
    QSize listSize;
    int rowsShown = 0;
    int chooserCount = 0;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        setUpTheRoad(p, window, pb, false, {{u"426"_s, u"100000"_s}, {u"423"_s, u"300000"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        const QString person = enterContractPerson(p, window);
        if (::testing::Test::HasFatalFailure() || person.isEmpty())
            return 0;
        // The window of work contracts in a new year: no contract kind, and
        // the year's contract constants without their rates.
        const auto tryNewWorkContract = [&](QString& hint) {
            window.SwitchModule(nullptr, window.menu(u"UgovorDelo"_s));
            run(window, u"MenuItem13"_s);
            auto* form = activeChild<contracts::TUnosAutoriF>(window);
            EXPECT_NE(form, nullptr) << p.problems();
            if (!form)
                return QString();
            hint = form->SubKindHint->isVisibleTo(form) ? form->SubKindHint->text() : QString();
            shoot(window, hint.isEmpty() ? u"road-35-work-contract-rates"_s : u"road-34-work-contract-kinds"_s);
            p.expectMessage();
            form->buttonNovi->click();
            EXPECT_EQ(form->goreS()->state(), db::Dataset::State::Browse) << "no calculation begun";
            const QString refusal = p.prompts.empty() ? QString() : p.prompts.back().text + u'|' + p.prompts.back().caption;
            closeChild(form);
            return refusal;
        };
        kindRefusal = tryNewWorkContract(kindHint);
        enterWorkContractKind(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        ratesRefusal = tryNewWorkContract(kindHintAfter);
        enterContractRates(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        limitCommitments(p, window, u"10000"_s);
        if (::testing::Test::HasFatalFailure())
            return 0;
        enterCommitment(p, podaci, window, pb, u"150000"_s, u"423591"_s);
        if (::testing::Test::HasFatalFailure())
            return 0;
        closeChild(activeChild<QWidget>(window));
        ContractCalculation work;
        work.item = u"MenuItem13"_s;
        work.normed = {};
        work.amount = u"100000"_s;
        work.payment = contracts::kGross;
        work.contract = u"2/2026"_s;
        work.shot = u"road-33-work-contract"_s;
        // Every request above the limit asks for its commitment: the
        // commitment of the day is proposed, the user takes it.
        work.generationAnswers = [&](ui::ScriptedPrompter& prompts) {
            for (int i = 0; i < 3; ++i) {
                prompts.expectModalRun();
                whenModal<requests::TKonPlF>([&](requests::TKonPlF& chooser) {
                    ++chooserCount;
                    for (int at = 0; at < chooser.ComboBox2->count(); ++at)
                        offered << chooser.ComboBox2->itemText(at);
                    EXPECT_TRUE(chooser.RadioButton2->isChecked());
                    chooser.BitBtn1->click();
                });
            }
        };
        calculated = calculateContract(p, window, pb, person, work);
        if (::testing::Test::HasFatalFailure())
            return 0;

        // The payments with a commitment it generated, in their list.
        window.clickButton(u"BitBtn1"_s);
        run(window, u"Prilog221"_s);
        auto* payments = activeChild<requests::TPregledF>(window);
        EXPECT_NE(payments, nullptr) << p.problems();
        if (!payments)
            return 0;
        QTableView* grid = payments->DBGrid1;
        listSize = payments->parentWidget()->size();
        rowsShown = grid->viewport()->height() / std::max(1, grid->verticalHeader()->defaultSectionSize());
        const int rows = grid->model() ? grid->model()->rowCount() : 0;
        int column = 0;
        while (column < grid->model()->columnCount() && grid->isColumnHidden(column))
            ++column;
        const QImage painted = grid->viewport()->grab().toImage();
        for (int row = 0; row < rows; ++row)
            rowColours << (row == payments->GoreS()->recNo() ? u"current:"_s : QString())
                              + painted
                                    .pixelColor(grid->columnViewportPosition(column) + 2,
                                                grid->rowViewportPosition(row) + grid->rowHeight(row) / 2)
                                    .name();
        shoot(window, u"road-36-payments-with-commitment"_s);
        closeChild(payments);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    // Without a contract kind the window says where kinds are entered, and
    // "Novi" refuses saying so; with one, it names the rates it lacks and
    // where they are entered.
    EXPECT_EQ(kindHint, u"Nema nijedne vrste ugovora. Unosi se u „Ugovori o delu” → „Popis vrsta ugovora”."_s);
    EXPECT_TRUE(kindRefusal.contains(u"„Ugovori o delu” → „Popis vrsta ugovora”"_s)) << kindRefusal.toStdString();
    EXPECT_EQ(kindHintAfter, QString()) << "the hint goes once there is a kind";
    for (const char* rate : {"„Stopa poreza na dohodak:”", "„Stopa doprinosa na PIO:”", "„Stopa dopr za zdravstvo:”",
                             "„Ugovori o delu” → „Konstante potrebne za obracun”", "(kod: 2062)"})
        EXPECT_TRUE(ratesRefusal.contains(QString::fromUtf8(rate))) << rate << "\n" << ratesRefusal.toStdString();
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    EXPECT_EQ(admin.scalar(u"select concat(GranicaObaveza, '/', POJedinstven) from konfiguracija.opcije"_s).toString(),
              u"10000.000/1"_s);
    // The line as its window's list shows it (gross, net, and no measure
    // in a work contract) and the five requests its page lists.
    EXPECT_EQ(calculated.toStdString(), "83.333,33/45.833,34//5");
    // Each request above the limit asked for its commitment once, the
    // commitment of the day proposed.
    EXPECT_EQ(chooserCount, 3);
    ASSERT_EQ(offered.size(), 3);
    for (const QString& entry : offered)
        EXPECT_TRUE(entry.startsWith(u"000001  "_s) && entry.endsWith(u"150.000,00"_s))
            << "the commitment with what it was made for: " << entry.toStdString();
    // Those three draw on the chosen commitment; the two up to the limit go
    // without one. Each pays its recipient's account.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(Iznos, ':', coalesce(strBrojZahtevaPO, '-'), ':', "
                           "RacunKomitenta) order by Iznos separator ' ') from "_s
                           + y + u"priloggla"_s)
                  .toString(),
              u"16666.670:000001:"_s + kTaxPayeeAccount + u" 20833.330:000001:"_s + kTaxPayeeAccount
                  + u" 45833.340:000001:160-0000000000111-34"_s);
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(Iznos, ':', RacunKomitenta) order by Iznos separator ' ') from "_s
                           + y + u"priloggla1"_s)
                  .toString(),
              u"8333.330:"_s + kTaxPayeeAccount + u" 8333.330:"_s + kTaxPayeeAccount);
    // Their list opened large enough to read a page of them, every
    // generated row light blue but the row Ctrl+Del would delete, which
    // shows as selected.
    EXPECT_GE(listSize.width(), 900);
    EXPECT_GE(rowsShown, 10) << listSize.width() << "x" << listSize.height();
    EXPECT_EQ(rowColours, (QStringList{u"current:#eaeaea"_s, u"#a6caf0"_s, u"#a6caf0"_s}));
    // No commitment was written besides the one the user entered.
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + y + u"priloggla5"_s).toInt(), 1);
    // The calculation's order debits the gross and credits each liability;
    // the payment's order clears them, the expense paid from the source.
    EXPECT_EQ(admin.scalar(u"select group_concat(line order by n, line separator ' ') from (select min(d.BrojKnjizenja) n, "
                           "concat(d.SifraDokumenta, ':', s.SifraKonta, ':', sum(s.Dug), ':', sum(s.Potrazivanje)) line from "_s
                           + y + u"finglava d join "_s + y
                           + u"finstavke s on s.RecGla=d.Record group by d.SifraDokumenta, s.SifraKonta) o"_s)
                  .toString()
                  .toStdString(),
              "019X3:131211:100000.000:0.000 019X3:237311:0.000:45833.340 019X3:237411:0.000:25000.000 "
              "019X3:237511:0.000:20833.330 019X3:237611:0.000:8333.330 002UD:131211:0.000:100000.000 "
              "002UD:237311:45833.340:0.000 002UD:237411:25000.000:0.000 002UD:237511:20833.330:0.000 "
              "002UD:237611:8333.330:0.000 002UD:423591:100000.000:0.000 002UD:791111:0.000:100000.000");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ContractRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
