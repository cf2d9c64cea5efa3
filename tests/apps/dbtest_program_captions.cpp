// Captions as the program shows them after the real login, in both
// editions: the request lists' and drafts' columns, the request breakdown's
// prompts, the payment grid of the Treasury exchange, and the options each
// edition's options window offers.

#include "program_fixture.h"

#include "admin/OpcijeF.h"
#include "ledger/IzvestajF.h"
#include "requests/lists/PregledF.h"
#include "treasury/TrezorF.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTreeWidget>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using programtest::ProgramWorld;

// Each test opens its window from the menu with choose and reads the captions from the running
// program: field labels from the datasets, column titles from the grid models, texts from the
// widgets. All of them rely on SetUp, which turns an option on and then logs in. The helpers label
// and titles accept a null dataset or grid, so a missing one shows up as a failed comparison.
// Tests that walk through several windows close them after each case.
class ProgramCaptions : public ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so it is
        // checked here before admin is used.
        ASSERT_FALSE(HasFatalFailure());
        // The option is written and committed before the login, so the program finds it on from
        // its first reading. One of the request list cases opens an item of the PrivremeniZahtevi
        // menu.
        admin.exec(u"update opcije set privremeniZahtevi=1"_s);
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }

    static QString label(db::Dataset* d, const QString& field)
    {
        // A null dataset and an unknown field both end in the marker text: label(nullptr,
        // "finbroj") gives "<no field finbroj>", which names the field in the failure message.
        db::Field* f = d ? d->findField(field) : nullptr;
        return f ? f->displayLabel() : u"<no field "_s + field + u'>';
    }

    /// The column titles of a grid.
    static QStringList titles(QTableView* grid)
    {
        QStringList out;
        QAbstractItemModel* m = grid ? grid->model() : nullptr;
        // The model is tested in the loop condition, so a null grid or one without a model gives
        // an empty list.
        for (int c = 0; m && c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

TEST_P(ProgramCaptions, RequestListsAndDraftsCarryTheirColumnCaptions)
{
    struct Case {
        QString menu, item;
        // Selects the extra checks below: 5 adds the two payment columns, 2 adds the detail lines,
        // 1 adds nothing.
        int kind;
        QString paymentDate; ///< the caption of DatumPlacanja
    };
    const Case cases[] = {
        {u"Unos"_s, u"Prilog11"_s, 1, u"Datum isplate"_s},
        {u"Unos"_s, u"Prilog221"_s, 2, u"Datum isplate"_s},
        {u"PreuzObaveza"_s, u"MenuItem6"_s, 5, u"Datum dokumenta"_s},
        {u"PrivremeniZahtevi"_s, u"Zahtevzapreuzimanjeobavezeprivremenizahtevi1"_s, 5, u"Datum dokumenta"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        auto* list = choose<requests::TPregledF>(c.menu, c.item);
        ASSERT_NE(list, nullptr);
        db::Dataset* h = list->GoreS();
        EXPECT_EQ(label(h, u"DatumIsplate"_s), u"Ocek datum isplate"_s);
        EXPECT_EQ(label(h, u"DatumPlacanja"_s), c.paymentDate);
        EXPECT_EQ(label(h, u"finbroj"_s), u"Br knj"_s);
        if (c.kind == 5) {
            EXPECT_EQ(label(h, u"blnPlacanje"_s), u"Plac."_s);
            EXPECT_EQ(label(h, u"strZahtevZaPlacanje"_s), u"Zaht za plac"_s);
        }
        if (c.kind == 2) {
            // The details are requested before DoleS is read. Only the case of kind 2 looks at
            // them.
            list->ensureDetails();
            db::Dataset* lines = list->DoleS();
            ASSERT_NE(lines, nullptr);
            if (!lines->active())
                podaci->RefreshIfChanged(*lines);
            EXPECT_EQ(label(lines, u"Obavezaizmirenja"_s), u"Izmireno"_s);
        }
        // What the grid shows is what the fields are called.
        const QStringList shown = titles(list->DBGrid1);
        // The labels above belong to the dataset; these titles come from the grid's own model, so
        // a caption that is right on the field but never reaches the grid fails here.
        EXPECT_FALSE(shown.contains(u"Plaćanje"_s)) << shown.join(u" | "_s).toStdString();
        // The column title is demanded only while the field is visible. A hidden field is still
        // held to its label by the check above.
        if (h->findField(u"DatumIsplate"_s)->visible) {
            EXPECT_TRUE(shown.contains(u"Ocek datum isplate"_s)) << shown.join(u" | "_s).toStdString();
        }
        // The next case then starts without this case's window open.
        window->mdiArea()->closeAllSubWindows();
    }
}

/// Each benefit's calculations name their totals as the benefit's: a
/// separate-living allowance is no maternity pay, and the others' tax is the
/// social benefit's.
TEST_P(ProgramCaptions, TheBenefitCalculationsNameTheirTotalsAsTheirOwn)
{
    // The first two items expect the same pair of captions; the last two share the plain "Porez"
    // but differ in the gross total.
    const struct {
        const char16_t* item;
        const char16_t* gross;
        const char16_t* tax;
    } cases[] = {
        {u"Kontiranjenaknadezaporodiljskoodsustvo1", u"Ukupna bruto porod", u"Porez za soc. pomoc"},
        {u"Kontiranjenaknadezabolovanjepreko30dana1", u"Ukupna bruto porod", u"Porez za soc. pomoc"},
        {u"Kontiranjenaknadetroskovazaodvojenizivotodporodice1", u"Ukupna bruto odvojen zivot", u"Porez"},
        {u"Kontiranjezarada1", u"Ukupna bruto zarada", u"Porez"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.item).toStdString());
        auto* form = choose<QWidget>(u"PomocnaKnjiga"_s, QString::fromUtf16(c.item));
        ASSERT_NE(form, nullptr);
        QTableView* grid = nullptr;
        // The form may hold several grids, so the wanted one is recognised by its gross caption.
        // The first match is kept, and a form without a match leaves grid null for the assertion
        // below.
        for (QTableView* g : form->findChildren<QTableView*>())
            if (!grid && titles(g).contains(QString::fromUtf16(c.gross)))
                grid = g;
        ASSERT_NE(grid, nullptr) << "no list of the calculations";
        // QStringList::contains compares whole strings, so "Porez za soc. pomoc" does not pass for
        // "Porez", nor the other way round.
        EXPECT_TRUE(titles(grid).contains(QString::fromUtf16(c.tax))) << titles(grid).join(u" | "_s).toStdString();
        window->mdiArea()->closeAllSubWindows();
    }
}

TEST_P(ProgramCaptions, TheRequestBreakdownPromptsForTheKindAndTheGroups)
{
    auto* report = choose<ledger::TIzvestajF>(u"Unos"_s, u"Popojedinacnimzahtevima1"_s);
    ASSERT_NE(report, nullptr);
    const std::pair<QString, QString> prompts[] = {{u"Label24"_s, u"Izaberite vrstu zahteva:"_s},
                                                   {u"Label27"_s, u"Izaberite grupe za sumiranje:"_s},
                                                   {u"Label28"_s, u"Izabrane grupe:"_s}};
    for (const auto& [name, text] : prompts) {
        auto* l = report->control<QLabel>(name);
        ASSERT_NE(l, nullptr) << name.toStdString();
        EXPECT_EQ(l->text(), text);
        // isVisibleTo asks whether the label would show once the report itself is shown, so the
        // result does not depend on the state of the windows around it.
        EXPECT_TRUE(l->isVisibleTo(report)) << name.toStdString();
    }
    // The move buttons between the group lists are offered with them.
    for (const QString& name : {u"SpeedButton5"_s, u"SpeedButton8"_s}) {
        auto* b = report->control<QWidget>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisibleTo(report)) << name.toStdString();
    }
}

TEST_P(ProgramCaptions, TheExchangesPaymentGridShowsSmallAmounts)
{
    // Both rows have blnTrezor 0 and differ in blnDocPettyCash: 1 for request 000001, 0 for
    // 000002. That flag is what the "Da" and "Ne" below are expected to follow.
    admin.exec(u"insert into Kor1God2024.priloggla (BrojNaloga, BrojZahteva, Iznos, blnTrezor, blnDocPettyCash) "
               "values (1, '000001', 100, 0, 1), (2, '000002', 200, 0, 0)"_s);
    admin.commit();
    auto* exchange = choose<treasury::TfrmBrenvik_Trezor>(u"Unos"_s, u"Elektronskizahtevizapla1"_s);
    ASSERT_NE(exchange, nullptr);
    QTreeWidget* grid = exchange->cxGrid4;
    ASSERT_NE(grid, nullptr);
    // The column is looked up by its title, so its position may change freely; -1 stays when no
    // header matches.
    int column = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerItem()->text(c) == u"Mali iznosi"_s)
            column = c;
    ASSERT_GE(column, 0) << "no column \"Mali iznosi\"";
    exchange->ReloadRequests();
    // The count is asserted first because topLevelItem returns null for an index out of range.
    ASSERT_EQ(grid->topLevelItemCount(), 2);
    // The order matters too: request 000001 is expected in the first row.
    EXPECT_EQ(grid->topLevelItem(0)->text(column), u"Da"_s);
    EXPECT_EQ(grid->topLevelItem(1)->text(column), u"Ne"_s);
}

TEST_P(ProgramCaptions, TheOptionsWindowOffersOnlyTheEditionsOptions)
{
    auto* options = choose<admin::TOpcijeF>(u"Servis"_s, u"Opcije1"_s);
    ASSERT_NE(options, nullptr);
    const bool pb = policy.isProgramBudget();
    // One comparison covers both editions: with the program budget the check box must exist, in
    // the standard edition checkBoxOf must return null for the same key.
    for (const QString& key : {u"blnBrisanjeSuperA"_s, u"blnIzvorTrezorPutanja"_s, u"blnPKChangeKonto"_s,
                               u"blnRestitucija"_s, u"blnSpiri"_s})
        EXPECT_EQ(options->checkBoxOf(key) != nullptr, pb) << key.toStdString();
    // The options both editions have stay.
    for (const QString& key : {u"KratkiSaveti"_s, u"privremeniZahtevi"_s, u"AprKvZabrana"_s})
        EXPECT_NE(options->checkBoxOf(key), nullptr) << key.toStdString();
}

// The five tests above run once for each edition, ten runs in all, and editionName supplies the
// suffix of their names.
INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramCaptions,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
