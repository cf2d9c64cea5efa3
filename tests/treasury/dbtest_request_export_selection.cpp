// "Excel" of the report of paid and unpaid requests by recipient, through
// the real program's report window in both editions: which request lines and
// which recipient totals it selects for the export form, and where the
// period ends in each edition.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "treasury/RequestExportSelection.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class RequestExportSelection : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv, PIB) values ('komitent', 'P1', "
                   "'Firma A', '100')"_s);
        // A commitment request with lines expected on 10 and 31 March.
        admin.exec(u"insert into Kor1God2024.priloggla5 (brojzahteva, SifraKomitenta) values ('000001', 'P1')"_s);
        const QString commitment = QString::number(admin.lastInsertId());
        for (const auto& [line, day, source] : {std::tuple{1, u"2024-03-10"_s, u"01"_s},
                                                std::tuple{2, u"2024-03-31"_s, u"01"_s},
                                                std::tuple{3, u"2024-03-15"_s, u"04"_s}})
            admin.exec(u"insert into Kor1God2024.prilogstavke5 (RecFin, RedniBroj, DatPl, IzF, Iznos) values ("_s
                       + commitment + u',' + QString::number(line) + u',' + db::sql::text(day) + u','
                       + db::sql::text(source) + u", 100)"_s);
        // Payment requests paid out on 10 and 31 March.
        for (const auto& day : {u"2024-03-10"_s, u"2024-03-31"_s}) {
            admin.exec(u"insert into Kor1God2024.priloggla (brojzahteva, SifraKomitenta, DatumIsplate, placen) "
                       "values ('000002', 'P1', "_s
                       + db::sql::text(day) + u", 1)"_s);
            admin.exec(u"insert into Kor1God2024.prilogstavke (RecFin, RedniBroj, IzF, Iznos) values ("_s
                       + QString::number(admin.lastInsertId()) + u", 1, '01', 250)"_s);
        }
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        previous = treasury::SetPaymentExportForm(
            [this](shell::TGlavnaF&, const treasury::PaymentExportHeader& h) { handed.push_back(h); });
        f = ledger::TIzvestajF::Open(*window, u"Pregled placenih i neplacenih zahteva po primaocima"_s);
        ASSERT_NE(f, nullptr);
        f->showPage(u"1"_s);
        f->control<QDateEdit>(u"DateTimePicker8"_s)->setDate(QDate(2024, 3, 1));
        f->control<QDateEdit>(u"DateTimePicker9"_s)->setDate(QDate(2024, 3, 31));
    }
    void TearDown() override
    {
        treasury::SetPaymentExportForm(previous);
        ProgramWorld::TearDown();
    }

    bool pb() const { return GetParam() == core::Edition::ProgramBudget; }

    /// Presses "Excel" with "Bez analitika" as given; the rows of the query
    /// it selected.
    int excel(bool totals)
    {
        f->control<QCheckBox>(u"CheckBox15"_s)->setChecked(totals);
        f->control<QPushButton>(u"Button2"_s)->click();
        db::Dataset* q = podaci->dataset(totals ? u"PrimaociZaht"_s : u"qFin_EksportPlac"_s);
        return q && q->active() ? q->recordCount() : -1;
    }

    ledger::TIzvestajF* f = nullptr;
    treasury::PaymentExportForm previous;
    std::vector<treasury::PaymentExportHeader> handed;
};

TEST_P(RequestExportSelection, TheStandardEditionsLinesStopTheDayBeforeTheEndAsTheTotalsDoInBoth)
{
    // Lines: the one expected on the end date only in the program budget.
    EXPECT_EQ(excel(false), pb() ? 3 : 2);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].mode, treasury::PaymentExportMode::RequestLines);
    EXPECT_EQ(handed[0].periodFrom, u"01.03.2024"_s);
    EXPECT_EQ(handed[0].periodTo, u"31.03.2024"_s);

    // Totals: the request paid out on the end date in neither edition.
    ASSERT_EQ(excel(true), 1);
    EXPECT_EQ(podaci->dataset(u"PrimaociZaht"_s)->field(u"ukupno"_s).asMoney(), core::Money::fromAmount(250));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].mode, treasury::PaymentExportMode::RecipientTotals);
}

TEST_P(RequestExportSelection, TypedCodesNarrowTheLinesAsTextsOnly)
{
    const struct {
        const char16_t* typed;
        int programBudget, standard; ///< lines selected (the end date's only in the program budget)
    } cases[] = {
        {u"0", 3, 2},
        {u"01", 2, 1},
        {u"04", 1, 1},
        {u"0%", 0, 0}, // a percent sign is searched for, not a wildcard
        {u"0_", 0, 0},
        {u"' or '1'='1", 0, 0},
    };
    for (const auto& c : cases) {
        f->control<QLineEdit>(u"Edit8"_s)->setText(QString::fromUtf16(c.typed));
        EXPECT_EQ(excel(false), pb() ? c.programBudget : c.standard) << QString::fromUtf16(c.typed).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RequestExportSelection,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace
