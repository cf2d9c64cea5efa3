// The refusals of the year's rows met on the road, in each edition, from an
// empty server and with no SQL but what the program runs, with "Aproprijacije
// i kvote (zabrana)" set in the options window: a commitment and the payment
// drawn on it, assigned and posted; a payment without commitment in December;
// a second commitment that fills January's quota. Then the commitment line
// lowered below what the payment draws, the second commitment cloned into its
// full month, a change raising the first past December's quota, the payment's
// header date moved into the full January, and, once the year is closed
// through the closing lists, a new payment request: each refused with the
// message box the user reads, pictured over its window, and nothing written
// (the requests, the kept balances and drawn amounts, and the books, as the
// server sums them, the same after the refusal as before it). The money:
// the one payment the walk pays leaves the supplier's liability account and
// card at 0,00 before the closing, and the closed year's books stay as its
// closing left them.

#include "main_road.h"

#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

/// The button of a message box that gives `answer`.
QMessageBox::StandardButton buttonGiving(ui::Button answer)
{
    switch (answer) {
    case ui::Button::Yes:
        return QMessageBox::Yes;
    case ui::Button::No:
        return QMessageBox::No;
    case ui::Button::Cancel:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

/// The program's message boxes shown as the user sees them, for its
/// lifetime: each prompt is answered by the scripted prompter `p` (which
/// checks it was expected), and a message is shown in the box the program
/// shows, kept as its text, pictured over the window it came from (when
/// BRENVIK_SCREENSHOT_DIR names a folder) and closed with the same answer.
class BoxesShown final : public ui::Prompter {
public:
    BoxesShown(ui::ScriptedPrompter& p, QWidget& window, QString shot)
        : p_(p)
        , window_(window)
        , shot_(std::move(shot))
        , previous_(ui::installPrompter(this))
    {
    }
    ~BoxesShown() override { ui::installPrompter(previous_); }
    BoxesShown(const BoxesShown&) = delete;
    BoxesShown& operator=(const BoxesShown&) = delete;

    /// The texts the boxes showed, in order.
    QStringList shown;

    ui::Button message(const QString& text, const QString& caption, ui::Buttons buttons, ui::Icon icon) override
    {
        const ui::Button answer = p_.message(text, caption, buttons, icon);
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box is shown";
                return;
            }
            shown << box->text();
            picture(*box);
            if (QAbstractButton* b = box->button(buttonGiving(answer)))
                b->click();
            else
                box->reject();
        });
        qt_.message(text, caption, buttons, icon);
        return answer;
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override
    {
        return p_.input(caption, prompt, value);
    }
    std::optional<QString> password(const QString& caption, const QString& prompt) override
    {
        return p_.password(caption, prompt);
    }
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        return p_.openFile(caption, folder, filter);
    }
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override
    {
        return p_.saveFile(caption, path, filter);
    }
    QString chooseFolder(const QString& caption, const QString& folder) override
    {
        return p_.chooseFolder(caption, folder);
    }
    std::optional<int> choose(const QString& caption, const QString& prompt, const QStringList& items,
                              int current) override
    {
        return p_.choose(caption, prompt, items, current);
    }
    int modalForm(const QString& name, const std::function<int()>& show) override { return p_.modalForm(name, show); }
    void setBusyCursor(bool busy) override { p_.setBusyCursor(busy); }
    bool busyCursor() const override { return p_.busyCursor(); }

private:
    /// The main window, the dialog the box stands over (if it is another
    /// window) and the box, each centred over the one under it, as
    /// <shot>-<edition>.png; the first box only.
    void picture(QMessageBox& box)
    {
        const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
        if (folder.isEmpty() || shot_.isEmpty())
            return;
        QPixmap out = window_.grab();
        QPainter painter(&out);
        const auto centred = [&painter, &out](QWidget& w) {
            const QPixmap layer = w.grab();
            painter.drawPixmap((out.width() - layer.width()) / 2, (out.height() - layer.height()) / 2, layer);
        };
        if (QWidget* under = box.parentWidget() ? box.parentWidget()->window() : nullptr; under && under != &window_)
            centred(*under);
        centred(box);
        painter.end();
        EXPECT_TRUE(out.save(folder + u'/' + shot_ + u'-' + shotSuffix + u".png"_s)) << shot_.toStdString();
        shot_.clear();
    }

    ui::ScriptedPrompter& p_;
    QWidget& window_;
    QString shot_;
    ui::Prompter* previous_;
    ui::QtPrompter qt_;
};

class RoadRefusals : public MainRoadOn {
protected:
    QString year() const { return u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.'; }
    static QDate day(int month, int d) { return QDate(apptest::firstYear(), month, d); }

    /// What the refusals must leave as it is: the requests, the kept
    /// balances and drawn amounts, and the books, as the server sums them.
    QString written()
    {
        QStringList tables;
        for (const QString& t : {u"priloggla"_s, u"prilogstavke"_s, u"priloggla1"_s, u"prilogstavke1"_s,
                                 u"priloggla5"_s, u"prilogstavke5"_s, u"priloggla6"_s, u"prilogstavke6"_s,
                                 u"budzetstanje"_s, u"prilogpovuceno"_s, u"finglava"_s, u"finstavke"_s})
            tables << year() + t;
        QStringList sums;
        for (const auto& row : admin.query(u"checksum table "_s + tables.join(u", "_s)).rows) {
            EXPECT_FALSE(row[1].isNull()) << row[0].toString().toStdString() << " is not there";
            sums << row[0].toString() + u'=' + row[1].toString();
        }
        return sums.join(u' ');
    }

    /// Runs `act`, whose one message is a refusal: the box shown, pictured
    /// as `shot`; its text as the box shows it.
    QString refusal(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& shot,
                    const std::function<void()>& act)
    {
        BoxesShown boxes(p, window, shot);
        p.expectMessage();
        act();
        EXPECT_EQ(boxes.shown.size(), 1) << boxes.shown.join(u" | "_s).toStdString() << p.problems();
        return boxes.shown.value(0);
    }

    /// The road's quota of 100 000,00 spread over the year as its entry
    /// window takes it: 60 000,00 in January, 40 000,00 in December.
    void spreadTheQuota(ui::ScriptedPrompter& p, shell::TGlavnaF& window, bool pb)
    {
        window.SwitchModule(nullptr, window.menu(u"Aproprijacije"_s));
        if (pb)
            chooseRoadLine(p);
        else
            p.expectInput(kFk);
        run(window, u"Unosprvobitnekvote1"_s);
        auto* table = activeChild<budget::TTabelaF>(window);
        ASSERT_NE(table, nullptr) << p.problems();
        typeIntoGrid(table->DBGrid1, u"Konto"_s, u"426"_s, u"m1"_s, u"60000"_s);
        typeIntoGrid(table->DBGrid1, u"Konto"_s, u"426"_s, u"m12"_s, u"40000"_s);
        db::Dataset* rows = table->dataSource();
        ASSERT_TRUE(rows->locate(u"Konto"_s, u"426"_s));
        EXPECT_EQ(rows->field(u"m1"_s).asMoney().cents() + rows->field(u"m12"_s).asMoney().cents(), 10000000);
        closeChild(table);
        ASSERT_EQ(p.problems(), "");
    }

    /// A payment without commitment of 10 000,00 on the road's line, dated
    /// 10 December; its number.
    QString enterPayment(ui::ScriptedPrompter& p, shell::TPodaciF& podaci, shell::TGlavnaF& window, bool pb)
    {
        auto [list, form] = newPaymentWithoutCommitment(p, window);
        if (!form)
            return {};
        type(*form, u"DatumIsplate"_s, day(12, 10).toString(u"dd.MM.yyyy"_s));
        testutil::FillShownHeader(*form, day(12, 10));
        expectLine(p, podaci, 1, pb, u"10000"_s);
        form->InsExecute();
        EXPECT_EQ(p.problems(), "");
        const QString number = form->sources().header->field(u"BrojZahteva"_s).asString();
        closeChild(form);
        closeChild(list);
        return number;
    }

    /// The list of the menu item `item` of the module button `module`, on
    /// the request numbered `number`.
    requests::TPregledF* listOn(ui::ScriptedPrompter& p, shell::TGlavnaF& window, const QString& module,
                                const QString& item, const QString& number)
    {
        window.clickButton(module);
        run(window, item);
        auto* list = activeChild<requests::TPregledF>(window);
        EXPECT_NE(list, nullptr) << p.problems();
        if (list && !number.isEmpty()) {
            EXPECT_TRUE(list->GoreS()->locate(u"BrojZahteva"_s, number)) << number.toStdString();
        }
        return list;
    }
};

TEST_P(RoadRefusals, EachRefusalOfTheRowsReadsAsTheProgramWordsItAndWritesNothing)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    const int y = apptest::firstYear();
    bool reached = false;
    QString lowered, cloned, proposed, changed, moved, closed, owedBeforeClosing;
    std::vector<std::pair<QString, QString>> kept; // what each refusal found and left
    QString first, payment, second;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        setUpTheRoad(p, window, pb);
        if (HasFatalFailure())
            return 0;
        spreadTheQuota(p, window, pb);
        forbidOverruns(p, window);
        if (HasFatalFailure())
            return 0;
        // The first commitment, due in December, and its payment, posted.
        enterCommitment(p, podaci, window, pb, u"30000"_s, kAccount, day(12, 15));
        if (HasFatalFailure())
            return 0;
        first = activeChild<requests::TPregledF>(window)->GoreS()->field(u"BrojZahteva"_s).asString();
        makePayment(p, window);
        if (HasFatalFailure())
            return 0;
        assignAndPost(p, window);
        if (HasFatalFailure())
            return 0;
        payment = enterPayment(p, podaci, window, pb);
        // The second commitment takes all of January's quota.
        enterCommitment(p, podaci, window, pb, u"60000"_s, kAccount, day(1, 15));
        if (HasFatalFailure())
            return 0;
        auto* commitments = activeChild<requests::TPregledF>(window);
        second = commitments->GoreS()->field(u"BrojZahteva"_s).asString();
        closeChild(commitments);
        EXPECT_EQ(p.problems(), "");

        // 1. The first commitment's line lowered below what its payment
        //    draws, in its entry window.
        if (auto* list = listOn(p, window, u"BitBtn7"_s, u"MenuItem6"_s, first)) {
            list->DBGrid1DblClick();
            auto* form = activeChild<requests::TfrmBrenvik_Unos>(window);
            EXPECT_NE(form, nullptr) << p.problems();
            if (form) {
                p.expectModalRun();
                whenModal<QDialog>([&](QDialog& dialog) {
                    fill(dialog, u"Iznos"_s, u"20000"_s);
                    const QString before = written();
                    lowered = refusal(p, window, u"road-refusal-01-commitment-line"_s,
                                      [&] { buttonOf(dialog, u"| Snimi"_s)->click(); });
                    kept.emplace_back(before, written());
                    if (dialog.isVisible())
                        buttonOf(dialog, u"| Odustani"_s)->click();
                });
                form->EditLine();
                closeChild(form);
            }
            closeChild(list);
        }
        // 2. The second commitment cloned into its full January.
        if (auto* list = listOn(p, window, u"BitBtn7"_s, u"MenuItem6"_s, second)) {
            const QString before = written();
            cloned = refusal(p, window, u"road-refusal-02-clone"_s, [&] { list->Klon->trigger(); });
            kept.emplace_back(before, written());
            closeChild(list);
        }
        // 3. A change raising the first commitment past December's quota.
        if (auto* list = listOn(p, window, u"BitBtn7"_s, u"Zahtevzapromenupreuzeteobaveze1"_s, {})) {
            list->Ins->trigger();
            auto* form = activeChild<requests::TfrmBrenvik_Unos>(window);
            EXPECT_NE(form, nullptr) << p.problems();
            if (form) {
                testutil::FillShownHeader(*form, QDate::currentDate());
                p.expectModalRun();
                whenModal<QDialog>([&](QDialog& dialog) {
                    fill(dialog, u"BrojZahteva"_s, first);
                    // The line left, the dialog says what the commitment's
                    // line holds and what its payments draw.
                    p.expectMessage();
                    fill(dialog, u"PodRB"_s, u"01"_s);
                    fill(dialog, u"Razlog"_s, u"Povećanje obaveze"_s);
                    proposed = p.prompts.back().text;
                    // Due on the year's last day: never before the payment
                    // it would count.
                    fill(dialog, u"DatumPlacanja"_s, day(12, 31).toString(u"dd.MM"_s));
                    fill(dialog, u"Iznos"_s, u"35000"_s);
                    const QString before = written();
                    changed = refusal(p, window, u"road-refusal-03-change"_s,
                                      [&] { buttonOf(dialog, u"| Snimi"_s)->click(); });
                    kept.emplace_back(before, written());
                    if (dialog.isVisible())
                        buttonOf(dialog, u"| Odustani"_s)->click();
                });
                form->InsExecute();
                closeChild(form);
            }
            closeChild(list);
        }
        // 4. The payment's header date moved into the full January.
        if (auto* list = listOn(p, window, u"BitBtn1"_s, u"Prilog11"_s, payment)) {
            list->DBGrid1DblClick();
            auto* form = activeChild<requests::TfrmBrenvik_Unos>(window);
            EXPECT_NE(form, nullptr) << p.problems();
            if (form) {
                type(*form, u"DatumIsplate"_s, day(1, 10).toString(u"dd.MM.yyyy"_s));
                const QString before = written();
                moved = refusal(p, window, u"road-refusal-04-header-date"_s, [&] { closeChild(form); });
                kept.emplace_back(before, written());
            }
            closeChild(list);
        }
        EXPECT_EQ(p.problems(), "");
        p.reset();
        // Every liability account and card the walk touched, with what it
        // stands at (debit less credit, in cents), before the closing.
        owedBeforeClosing = admin
                                .scalar(u"select group_concat(concat(SifraKonta, '/', coalesce(SifProj, ''), "
                                        "':', b) order by SifraKonta, SifProj) from (select SifraKonta, "
                                        "SifProj, sum(round(Dug * 100)) - sum(round(Potrazivanje * 100)) b from "_s
                                        + year() + u"finstavke where SifraKonta like '2%' group by SifraKonta, "
                                                   "SifProj) o"_s)
                                .toString();

        // 5. The year closed through its closing lists; then a new payment.
        closeTheYear(p, window, y);
        if (HasFatalFailure())
            return 0;
        if (auto* list = listOn(p, window, u"BitBtn1"_s, u"Prilog11"_s, {})) {
            const QString before = written();
            closed = refusal(p, window, u"road-refusal-05-closed-year"_s, [&] { list->Ins->trigger(); });
            kept.emplace_back(before, written());
            if (auto* form = activeChild<requests::TfrmBrenvik_Unos>(window))
                closeChild(form);
            closeChild(list);
        }
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");

    // Each refusal as its box reads. The quota's: the line (named by its
    // program codes where the program-budget edition checks a line, by its
    // FK and account where it checks a request), then its amounts: the
    // quota up to the month, what is already used of it, this line, and the
    // rest, to the cent.
    const auto quota = [](bool byLine, const QString& month, const QString& budget, const QString& commitments,
                          const QString& payments, const QString& amount, const QString& rest) {
        return (byLine ? u"Iznos je prekoracio dozvoljenu kvotu za Program [0901], FK [090], Programska aktivnost "
                         "[0001], Projekat [] za Konto [426] zakljucno sa mesecom ["_s
                       : u"Iznos je prekoracio dozvoljenu kvotu FK [090] za konto [426] zakljucno sa mesecom ["_s)
            + month + u"]\nIznos tekuce kvote ["_s + budget
            + u"].\nIznos na osnovu transfera sredstava [0,00] do ove stavke.\nIznos na osnovu preuzetih obaveza ["_s
            + commitments
            + u"] do ove stavke.\nIznos na osnovu promena preuzetih obaveza [0,00] do ove stavke.\nIznos na osnovu "
              "placanja bez preuzete obaveze ["_s
            + payments + u"] do ove stavke.\nIznos iskljucivo iz pomocne knjige [0,00] do ove stavke.\nIznos ove "
                         "stavke ["_s
            + amount + u"].\nProracunata kvota ["_s + rest
            + u"]\nIznos prekoračuje raspoloživo, pa ništa nije napravljeno ni snimljeno.\nOperacija otkazana."_s;
    };
    EXPECT_EQ(lowered.toStdString(), "Prekoracili ste iznos obaveze.\nIspravite stavku <Iznos>.");
    // The clone of January's commitment is weighed in January, where the
    // commitment itself already takes the whole quota.
    EXPECT_EQ(cloned, quota(false, u"01"_s, u"60.000,00"_s, u"60.000,00"_s, u"0,00"_s, u"60.000,00"_s,
                            u"-60.000,00"_s));
    // The change takes the place of the first commitment's line: December
    // holds the second commitment and the payment without one besides it.
    EXPECT_TRUE(proposed.startsWith(u"Preuzeta obaveza po zahtevu br: "_s + first + u" (red.br. 01) iznosi 30.000,00."_s))
        << proposed.toStdString();
    EXPECT_EQ(changed, quota(pb, u"12"_s, u"100.000,00"_s, u"60.000,00"_s, u"10.000,00"_s, u"35.000,00"_s,
                             u"-5.000,00"_s));
    EXPECT_EQ(moved, quota(pb, u"01"_s, u"60.000,00"_s, u"60.000,00"_s, u"0,00"_s, u"10.000,00"_s, u"-10.000,00"_s));
    // The closed year's refusal: its line break written CR after LF, which
    // the box shows as an empty line.
    EXPECT_EQ(closed.toStdString(), "Kreirani su nalozi za zatvaranje godine.\n\nOperacija otkazana.");
    ASSERT_EQ(kept.size(), 5u);
    for (const auto& [before, after] : kept)
        EXPECT_EQ(after.toStdString(), before.toStdString());

    const QString k = year();
    // The two commitments as entered, the first drawn whole by its payment,
    // the payment without commitment still in December; no clone, no change.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(g.BrojZahteva, ':', s.Iznos, ':', s.DatumPlacanja) order by "
                           "g.BrojZahteva) from "_s
                           + k + u"priloggla5 g join "_s + k + u"prilogstavke5 s on s.RecFin=g.Record"_s)
                  .toString(),
              first + u":30000.000:15.12,"_s + second + u":60000.000:15.01"_s);
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + k + u"prilogstavke6"_s).toInt(), 0);
    EXPECT_EQ(admin.scalar(u"select concat(DatumIsplate, ':', Iznos) from "_s + k + u"priloggla1"_s).toString(),
              day(12, 10).toString(Qt::ISODate) + u":10000.000"_s);
    // The posted payment left the supplier's liability, on its account and
    // its card, at 0,00.
    const QString supplier = admin
                                 .scalar(u"select Sifra from "_s + k
                                         + u"zaposleni where Status='komitent' and Naziv='Papirnica d.o.o.'"_s)
                                 .toString();
    EXPECT_FALSE(supplier.isEmpty());
    EXPECT_EQ(owedBeforeClosing, u"252111/"_s + supplier + u":0"_s);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RoadRefusals,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);

} // namespace

} // namespace BRENVIK_UNITY_ID
} // namespace
