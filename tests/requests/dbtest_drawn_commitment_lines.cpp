// A commitment line that a payment draws on stays what the payment drew on,
// whichever dataset writes it: it is not lowered below what is drawn, not
// retyped to another account or number, not deleted, and its commitment is
// not deleted with it; once the payment is gone all of it may be done. A
// second workstation's payment saved while the commitment list deletes the
// commitment keeps the commitment, and one saved while the deletion is
// under way is refused. Entered through the request datasets the windows
// use, in both editions, and measured as the budget check sees them.

#include "request_world.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "requests/data/BudgetChecks.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/ChangeRequests.h"
#include "requests/lists/PregledF.h"
#include "requests/lists/RequestListOpen.h"
#include "shell/GlavnaF.h"
#include "testutil/EditionName.h"
#include "testutil/Meanwhile.h"
#include "testutil/WidgetApp.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using core::Money;
using requesttest::RequestWorld;

const QString kCommitmentList = u"Tabelarni pregled - zahtev za preuzimanje obaveze"_s;
/// The commitment check's refusal, and the commitment list's.
const QString kExceeded = u"Prekoracili ste iznos obaveze.\r\nIspravite stavku <Iznos>."_s;
const QString kPaid =
    u"Na osnovu ove obaveze je kreiran zahtev za plaćanje. Prvo obrišite zahtev za plaćanje pa tek onda obavezu."_s;

class DrawnCommitmentLines : public RequestWorld, public ::testing::WithParamInterface<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        setUpEdition(GetParam());
        if (HasFatalFailure())
            return;
        requests::InstallChangeRequests(**w, GetParam());
        admin.exec(u"update konfiguracija.opcije set AprKvZabrana=1"_s);
        (*w)->MyOpcije->refresh();
        // The budget lines: 423 and 425 with program 0602 and activity 0001
        // in the program budget, alone in the standard edition; a quota of
        // 100 000,00 a month from January to April: 300 000,00 to March.
        for (const QString& account : {u"423"_s, u"425"_s})
            admin.exec(u"insert into Kor1God2024.kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, "
                       "m3TK, m4, m4TK) values ('"_s
                       + account + u"', '760', "_s + codes()
                       + u", 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000)"_s);
        payment = addHeader(2, u"000001"_s, u"2024-03-25"_s);
        withoutCommitment = addHeader(1, u"000002"_s, u"2024-03-25"_s);
        admin.commit();
    }

    bool programBudget() const { return GetParam() == core::Edition::ProgramBudget; }
    QString codes() const
    {
        return programBudget() ? u"'0602', '0001', ''"_s : u"'', '', ''"_s;
    }

    /// The budget line's codes on a request line, in the order a clerk picks them.
    void lineCodes(db::Dataset& line, const QString& account)
    {
        line.field(u"strProgram_Sifra"_s).setValue(programBudget() ? u"0602"_s : QString());
        line.field(u"FK"_s).setValue(u"760"_s);
        if (line.findField(u"PASifra"_s))
            line.field(u"PASifra"_s).setValue(programBudget() ? u"0001"_s : QString());
        line.field(u"EK"_s).setValue(account);
        line.field(u"IzF"_s).setValue(u"01"_s);
    }

    /// Commitment 500001 with line 01 of 100 000,00 and line 02 of
    /// 50 000,00, both due in March, entered through its lines' dataset.
    qint64 commitment()
    {
        const qint64 header = addHeader(5, u"500001"_s);
        openHeader(u"MyPrilogGla5"_s, header);
        db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
        for (const qint64 cents : {Q_INT64_C(10000000), Q_INT64_C(5000000)}) {
            lines.append();
            lineCodes(lines, u"423211"_s);
            lines.field(u"DatumPlacanja"_s).setValue(u"15.03"_s);
            lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(cents));
            lines.post();
        }
        return header;
    }

    /// A payment line of `cents` drawing on line 01 of 500001, saved through
    /// the payment's lines on workstation `at` (perhaps on a thread of its
    /// own: only its own data module is used).
    void draw(podacitest::Workstation& at, qint64 cents)
    {
        shell::TPodaciF& podaci = *at;
        db::Dataset& header = *podaci.dataset(u"MyPrilogGla"_s);
        db::Dataset& lines = *podaci.dataset(u"MyPrilogStavke"_s);
        podaci.RefreshIfChanged(header);
        header.refresh();
        podaci.RefreshIfChanged(lines);
        ASSERT_TRUE(header.locate(u"Record"_s, payment));
        lines.append();
        lines.field(u"BrojZahteva"_s).setValue(u"500001"_s);
        lines.field(u"PodRB"_s).setValue(u"01"_s);
        for (const QString& f : {u"IK"_s, u"PEK"_s, u"PIF"_s})
            lines.field(f).setValue(u"00"_s);
        lineCodes(lines, u"423211"_s);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(cents));
        try {
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
    }

    /// The commitment's lines as stored: "number|account|amount" by number.
    QStringList commitmentLines()
    {
        QStringList out;
        for (const auto& r : admin.query(u"select s.RedniBroj, s.EK, s.Iznos from Kor1God2024.prilogstavke5 s join "
                                         "Kor1God2024.priloggla5 g on g.Record=s.RecFin where g.BrojZahteva='500001' "
                                         "order by s.RedniBroj"_s)
                                 .rows)
            out << r[0].toString() + u'|' + r[1].toString() + u'|' + QString::number(r[2].toDouble(), 'f', 2);
        return out;
    }

    /// What is left of the budget line in March, as a payment without a
    /// commitment finds it: `left` cents pass, one cent more is refused (the
    /// line that passed is deleted again).
    void expectLeft(qint64 left)
    {
        openHeader(u"MyPrilogGla1"_s, withoutCommitment);
        db::Dataset& lines = ds(u"MyPrilogStavke1"_s);
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        lines.append();
        lineCodes(lines, u"423111"_s);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(left + 1));
        EXPECT_THROW(lines.post(), db::Abort) << "one cent more than " << left;
        lines.cancel();
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_TRUE(p.prompts.back().text.contains(u"Proracunata kvota [-0,01]\r\n"_s)) << p.prompts.back().text.toStdString();
        lines.append();
        lineCodes(lines, u"423111"_s);
        lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(left));
        lines.post();
        EXPECT_EQ(p.prompts.size(), 1u) << "what is left passes without a word";
        lines.remove();
    }

    qint64 payment = 0;
    qint64 withoutCommitment = 0;
};

// Line 01 of 100 000,00 carries a payment of 60 000,00: lowering it below
// that, retyping its account or number and deleting it are refused with
// the commitment check's and the commitment list's own words, and so is
// the commitment's deletion through its header; line 02, on which nothing
// is drawn, changes freely, and line 01 goes down to what is drawn. Once
// the payment is deleted, the commitment goes too.
TEST_P(DrawnCommitmentLines, ALineAPaymentDrawsOnIsNotLoweredBelowItRetypedNorDeleted)
{
    const qint64 header = commitment();
    draw(*w, 6000000);
    expectLeft(15000000); // 300 000 - 100 000 - 50 000

    const struct {
        const char* what;
        std::function<void(db::Dataset&)> change; ///< null: the line is deleted
        QString refusal;
    } refused[] = {
        {"lowered to 50 000,00", [](db::Dataset& l) { l.field(u"Iznos"_s).setAsMoney(Money::fromCents(5000000)); },
         kExceeded},
        {"lowered a cent below what is drawn",
         [](db::Dataset& l) { l.field(u"Iznos"_s).setAsMoney(Money::fromCents(5999999)); }, kExceeded},
        {"retyped to another account", [](db::Dataset& l) { l.field(u"EK"_s).setValue(u"425211"_s); },
         kPaid},
        {"renumbered", [](db::Dataset& l) { l.field(u"RedniBroj"_s).setValue(3); }, kPaid},
        {"deleted", {}, kPaid},
    };
    db::Dataset& lines = ds(u"MyPrilogStavke5"_s);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        openHeader(u"MyPrilogGla5"_s, header);
        ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 1));
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        if (c.change) {
            lines.edit();
            c.change(lines);
            EXPECT_THROW(lines.post(), db::Abort);
            lines.cancel();
        } else {
            EXPECT_THROW(lines.remove(), db::Abort);
        }
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.refusal);
        EXPECT_EQ(commitmentLines(), (QStringList{u"1|423211|100000.00"_s, u"2|423211|50000.00"_s}));
    }
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Ok);
        db::Dataset& headers = openHeader(u"MyPrilogGla5"_s, header);
        EXPECT_THROW(headers.remove(), db::Abort);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, kPaid);
        EXPECT_EQ(commitmentLines().size(), 2);
    }
    expectLeft(15000000);

    // Down to what is drawn; line 02 lowered, retyped and deleted.
    openHeader(u"MyPrilogGla5"_s, header);
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 1));
    lines.edit();
    lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(6000000));
    lines.post();
    ASSERT_TRUE(lines.locate(u"RedniBroj"_s, 2));
    lines.edit();
    lines.field(u"Iznos"_s).setAsMoney(Money::fromCents(100));
    lines.field(u"EK"_s).setValue(u"425211"_s);
    lines.post();
    lines.remove();
    EXPECT_EQ(commitmentLines(), QStringList{u"1|423211|60000.00"_s});
    expectLeft(24000000); // 300 000 - 60 000

    // The payment deleted, its commitment goes.
    openHeader(u"MyPrilogGla"_s, payment);
    db::Dataset& payments = ds(u"MyPrilogStavke"_s);
    ASSERT_TRUE(payments.locate(u"RedniBroj"_s, 1));
    payments.remove();
    openHeader(u"MyPrilogGla5"_s, header).remove();
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke5"_s).toInt(), 0);
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.priloggla5"_s).toInt(), 0);
}

// The commitment list's Delete asks, checks again and deletes; another
// workstation's payment saved between the check and the deletion keeps the
// commitment (refused with the list's words), and one saved while the
// deletion is under way waits for it and is then refused by the
// commitment check's words: no payment is left drawing on a commitment
// that is gone.
TEST_P(DrawnCommitmentLines, APaymentSavedWhileTheListDeletesItsCommitmentIsNeverLeftWithoutIt)
{
    podacitest::Workstation& other = workstation(2, u"bora"_s, u"Bora Boric"_s);
    // What its data module keeps of the budget lines it holds is made here:
    // its saves run on a thread of their own.
    requests::ReleaseBudgetLines(*other);
    shell::TGlavnaF window(*policy, w->session, *settings);
    window.setPodaci(w->podaci.get());
    const auto deleteFromList = [&] {
        requests::TPregledF* list = requests::OpenRequestList(**w, window, kCommitmentList, false);
        list->Refresh->trigger();
        ASSERT_TRUE(list->GoreS()->locate(u"BrojZahteva"_s, u"500001"_s));
        list->Del->trigger();
        window.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // Saved (and committed) after the list's check, before its deletion.
    commitment();
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes); // "obrisati?"
        p.expectMessage();
        testutil::Meanwhile inside((*w)->budzet, {"from priloggla5 where record=", "for update"},
                                   [&] { draw(other, 6000000); });
        deleteFromList();
        inside.finish();
        EXPECT_TRUE(inside.ran());
        ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
        EXPECT_EQ(p.prompts[1].text, kPaid);
    }
    EXPECT_EQ(commitmentLines(), (QStringList{u"1|423211|100000.00"_s, u"2|423211|50000.00"_s}));
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 1);

    // The payment and the commitment gone; a new commitment, and a payment
    // saved while its deletion holds the commitment's rows.
    openHeader(u"MyPrilogGla"_s, payment);
    ASSERT_TRUE(ds(u"MyPrilogStavke"_s).locate(u"RedniBroj"_s, 1));
    ds(u"MyPrilogStavke"_s).remove();
    openHeader(u"MyPrilogGla5"_s, value(u"select Record from Kor1God2024.priloggla5"_s).toLongLong()).remove();
    commitment();
    bool refused = false;
    {
        ui::ScriptedPrompter p;
        p.expectMessage(ui::Button::Yes);
        p.expectMessage(); // the other workstation's refusal, once this one is done
        testutil::Meanwhile inside((*w)->budzet, {"delete from priloggla5"}, other->budzet, [&] {
            try {
                draw(other, 6000000);
            } catch (const db::Abort&) {
                refused = true;
            }
        });
        deleteFromList();
        inside.finish();
        EXPECT_TRUE(inside.ran());
        ASSERT_EQ(p.prompts.size(), 2u) << p.problems();
        EXPECT_EQ(p.prompts[1].text, kExceeded);
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(commitmentLines(), QStringList{});
    EXPECT_EQ(value(u"select count(*) from Kor1God2024.prilogstavke"_s).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, DrawnCommitmentLines,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         testutil::EditionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
